#pragma once

#include "../../core/appexport.h"
#include "../tabseams.h"
#include "../textcontroller.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// The quiz rules and start-up tab: the random switch, the three number fields (each edit
// is checked, saved and shown by the home screen at once: pass rate and number of
// questions pushed, the duration read again), the two idle times (saved; each run reads
// them as it starts) and start with the system.
class APP_EXPORT RulesLogic : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the console")
    Q_PROPERTY(TextController *passRateController READ passRateController CONSTANT)
    Q_PROPERTY(TextController *numQuestionsController READ numQuestionsController CONSTANT)
    Q_PROPERTY(TextController *quizDurationController READ quizDurationController CONSTANT)
    Q_PROPERTY(QString passRate READ passRate NOTIFY passRateChanged)
    Q_PROPERTY(QString numQuestions READ numQuestions NOTIFY numQuestionsChanged)
    Q_PROPERTY(QString quizDuration READ quizDuration NOTIFY quizDurationChanged)
    Q_PROPERTY(bool isRandom READ isRandom NOTIFY isRandomChanged)
    // Seconds before a quiz left alone, and a result, go home (0: never), and the choices
    // as { label, value } pairs ("关闭", "1 分钟", ...).
    Q_PROPERTY(int quizIdleTime READ quizIdleTime NOTIFY quizIdleTimeChanged)
    Q_PROPERTY(int resultIdleTime READ resultIdleTime NOTIFY resultIdleTimeChanged)
    Q_PROPERTY(QVariantList quizIdleTimeChoices READ quizIdleTimeChoices CONSTANT)
    Q_PROPERTY(QVariantList resultIdleTimeChoices READ resultIdleTimeChoices CONSTANT)
    Q_PROPERTY(bool isStartOnBoot READ isStartOnBoot NOTIFY isStartOnBootChanged)
    Q_PROPERTY(QString startupHint READ startupHint CONSTANT)

public:
    explicit RulesLogic(TabSeams seams, QObject *parent = nullptr);

    // Shows the stored values (nothing stored is rewritten).
    void load();
    // The console closes: the fields go with the next pass of the event loop.
    void release();

    TextController *passRateController() const { return m_passRateController; }
    TextController *numQuestionsController() const { return m_numQuestionsController; }
    TextController *quizDurationController() const { return m_quizDurationController; }
    QString passRate() const { return m_passRate; }
    QString numQuestions() const { return m_numQuestions; }
    QString quizDuration() const { return m_quizDuration; }
    bool isRandom() const { return m_isRandom; }
    int quizIdleTime() const { return m_quizIdleTime; }
    int resultIdleTime() const { return m_resultIdleTime; }
    static QVariantList quizIdleTimeChoices();
    static QVariantList resultIdleTimeChoices();
    bool isStartOnBoot() const { return m_isStartOnBoot; }
    void setPassRate(const QString &value);
    void setNumQuestions(const QString &value);
    void setQuizDuration(const QString &value);
    void setIsRandom(bool value);
    void setQuizIdleTime(int value);
    void setResultIdleTime(int value);
    void setIsStartOnBoot(bool value);

    // The note under the start-up switch: where the entry is written.
    static QString startupHint();
    // Sets isRandom and saves it; nothing is pushed.
    Q_INVOKABLE void toggleRandom(bool value);
    // Each sets its field and saves it (a choice: 0 or within the setting's range).
    Q_INVOKABLE void updateQuizIdleTime(int seconds);
    Q_INVOKABLE void updateResultIdleTime(int seconds);
    // A number field's whole text after an edit. Empty: nothing happens. In range: it
    // becomes the accepted text (as typed, "007" included), the number is saved, and pass
    // rate and number of questions are pushed to the home screen, the duration is read
    // again by it. Otherwise the field is
    // rolled back to the accepted text.
    Q_INVOKABLE void updatePassRate(const QString &text);
    Q_INVOKABLE void updateNumQuestions(const QString &text);
    Q_INVOKABLE void updateQuizDuration(const QString &text);
    // Puts text back into the field with the caret after its last character, unless the
    // field already holds it.
    static void restoreController(TextController *field, const QString &text);
    // Pushes number of questions and pass rate to the home controller when one is live.
    void syncSplashConfig();
    // "同步配置到客户端": everything is saved already; says so.
    Q_INVOKABLE void onSyncConfig();
    // The switch moves at once; it moves back ("设置失败") when AutoStartService cannot
    // change the system. The setting is saved only after the change succeeded. Completes
    // later.
    Q_INVOKABLE void toggleStartOnBoot(bool value);
    QCoro::Task<> toggleStartOnBootTask(bool value);

signals:
    void passRateChanged();
    void numQuestionsChanged();
    void quizDurationChanged();
    void isRandomChanged();
    void quizIdleTimeChanged();
    void resultIdleTimeChanged();
    void isStartOnBootChanged();

private:
    struct NumberField;
    // True when the text was accepted and saved.
    bool updateNumber(const NumberField &field, const QString &text);

    TabSeams m_seams;
    QPointer<TextController> m_passRateController;
    QPointer<TextController> m_numQuestionsController;
    QPointer<TextController> m_quizDurationController;
    QString m_passRate = QStringLiteral("60");
    QString m_numQuestions = QStringLiteral("10");
    QString m_quizDuration = QStringLiteral("10");
    bool m_isRandom = false;
    int m_quizIdleTime = 90;
    int m_resultIdleTime = 60;
    bool m_isStartOnBoot = true;
};
