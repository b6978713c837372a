#pragma once

#include "../bank/question.h"
#include "../core/controller.h"
#include "textcontroller.h"
#include "../services/upgradeflow.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QStringList>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <memory>

class FilePicker;
class HomeSync;

// Controller of the administration console ("/setting"). Created when the console opens
// (onInit loads the stored settings and starts the bank load) and disposed when it is
// left (onClose releases the text fields). Each tab's operations live in a file of their
// own (settinglogic_<tab>.cpp) and in their own section below; the shell's part — the
// shared fields, the tab switch, the notices and confirmations, leaving — is here and in
// settinglogic.cpp.
class APP_EXPORT SettingLogic : public Controller
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("SettingLogic is created by its route")

    // ---- Shell -------------------------------------------------------------------------
    Q_PROPERTY(int currentTab READ currentTab WRITE setCurrentTab NOTIFY currentTabChanged)
    Q_PROPERTY(QString appVersion READ appVersion CONSTANT)
    Q_PROPERTY(QString currentBG READ currentBG NOTIFY currentBGChanged)
    Q_PROPERTY(TextController *titleController READ titleController CONSTANT)
    Q_PROPERTY(TextController *passRateController READ passRateController CONSTANT)
    Q_PROPERTY(TextController *numQuestionsController READ numQuestionsController CONSTANT)
    Q_PROPERTY(TextController *quizDurationController READ quizDurationController CONSTANT)
    Q_PROPERTY(QString passRate READ passRate NOTIFY passRateChanged)
    Q_PROPERTY(QString numQuestions READ numQuestions NOTIFY numQuestionsChanged)
    Q_PROPERTY(QString quizDuration READ quizDuration NOTIFY quizDurationChanged)
    Q_PROPERTY(bool isRandom READ isRandom NOTIFY isRandomChanged)
    Q_PROPERTY(bool isStartOnBoot READ isStartOnBoot NOTIFY isStartOnBootChanged)
    Q_PROPERTY(bool isScreenOpen READ isScreenOpen NOTIFY isScreenOpenChanged)
    Q_PROPERTY(int screenBackTime READ screenBackTime NOTIFY screenBackTimeChanged)
    Q_PROPERTY(int screenSwitchTime READ screenSwitchTime NOTIFY screenSwitchTimeChanged)
    Q_PROPERTY(QStringList saverImages READ saverImages NOTIFY saverImagesChanged)
    Q_PROPERTY(TextController *currentPasswordField READ currentPasswordField CONSTANT)
    Q_PROPERTY(TextController *newPasswordField READ newPasswordField CONSTANT)
    Q_PROPERTY(TextController *confirmPasswordField READ confirmPasswordField CONSTANT)

public:
    // The tone of a console notice: its background colour.
    enum class SnackTone { success, warning, danger, neutral };
    Q_ENUM(SnackTone)

    // What the console reaches outside itself; tests replace any of them. An empty entry
    // means the program's own: the shared file picker, the live home controller found in
    // the controller registry, closing the console route, closing the application window.
    struct Seams
    {
        std::shared_ptr<FilePicker> filePicker;
        std::function<HomeSync *()> homeController;
        std::function<void()> leaveRoute;
        std::function<void()> closeWindow;
    };

    static constexpr int tabCount = 6;

    explicit SettingLogic(Seams seams = Seams(), QObject *parent = nullptr);
    ~SettingLogic() override;

    void onInit() override;
    void onClose() override;

    int currentTab() const { return m_currentTab; }
    // Any index is kept; the page shows an empty area outside 0 to 5.
    void setCurrentTab(int index);
    QString appVersion() const;
    QString currentBG() const { return m_currentBG; }
    TextController *titleController() const { return m_titleController; }
    TextController *passRateController() const { return m_passRateController; }
    TextController *numQuestionsController() const { return m_numQuestionsController; }
    TextController *quizDurationController() const { return m_quizDurationController; }
    QString passRate() const { return m_passRate; }
    QString numQuestions() const { return m_numQuestions; }
    QString quizDuration() const { return m_quizDuration; }
    bool isRandom() const { return m_isRandom; }
    bool isStartOnBoot() const { return m_isStartOnBoot; }
    bool isScreenOpen() const { return m_isScreenOpen; }
    int screenBackTime() const { return m_screenBackTime; }
    int screenSwitchTime() const { return m_screenSwitchTime; }
    QStringList saverImages() const { return m_saverImages; }
    TextController *currentPasswordField() const { return m_currentPasswordField; }
    TextController *newPasswordField() const { return m_newPasswordField; }
    TextController *confirmPasswordField() const { return m_confirmPasswordField; }
    // True once onClose has released the seven text fields.
    bool fieldsReleased() const;

    // Setters for the tabs' operations (they save the setting themselves).
    void setCurrentBG(const QString &value);
    void setPassRate(const QString &value);
    void setNumQuestions(const QString &value);
    void setQuizDuration(const QString &value);
    void setIsRandom(bool value);
    void setIsStartOnBoot(bool value);
    void setIsScreenOpen(bool value);
    void setScreenBackTime(int value);
    void setScreenSwitchTime(int value);
    void setSaverImages(const QStringList &value);

    // A notice at the top of the window for two seconds: white text and information
    // icon on the tone's colour.
    Q_INVOKABLE void snack(const QString &title, const QString &message, SnackTone tone);
    // A modal confirmation (danger tone, warning icon): "确定" runs onConfirm and then
    // closes the dialog; "取消", the close button and a click outside run nothing.
    void showConfirmDialog(const QString &message, std::function<void()> onConfirm, const QString &title);
    // Leaves the console for the home screen (the page closes its drawer first).
    Q_INVOKABLE void backHome();
    // Asks "确定退出系统？"; only "确定退出" closes the application.
    Q_INVOKABLE void confirmExit();
    Q_INVOKABLE void exitApp();

    // The live home controller, or none.
    HomeSync *homeController() const;
    std::shared_ptr<FilePicker> filePicker() const;

signals:
    void currentTabChanged();
    void currentBGChanged();
    void passRateChanged();
    void numQuestionsChanged();
    void quizDurationChanged();
    void isRandomChanged();
    void isStartOnBootChanged();
    void isScreenOpenChanged();
    void screenBackTimeChanged();
    void screenSwitchTimeChanged();
    void saverImagesChanged();

private:
    Seams m_seams;
    int m_currentTab = 0;
    QString m_currentBG;
    QString m_passRate = QStringLiteral("60");
    QString m_numQuestions = QStringLiteral("10");
    QString m_quizDuration = QStringLiteral("10");
    bool m_isRandom = false;
    bool m_isStartOnBoot = true;
    bool m_isScreenOpen = false;
    int m_screenBackTime = 60;
    int m_screenSwitchTime = 5;
    QStringList m_saverImages;
    QPointer<TextController> m_titleController;
    QPointer<TextController> m_passRateController;
    QPointer<TextController> m_numQuestionsController;
    QPointer<TextController> m_quizDurationController;
    QPointer<TextController> m_currentPasswordField;
    QPointer<TextController> m_newPasswordField;
    QPointer<TextController> m_confirmPasswordField;
    bool m_closed = false;

    // ---- Question bank tab (settinglogic_bank.cpp) ---------------------------------------
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)

public:
    // Reads the whole bank and republishes it newest first; tells the home controller
    // the new size when one is live. Completes later.
    Q_INVOKABLE void loadQuestions();
    QCoro::Task<> loadQuestionsTask();
    // A reload is running.
    bool loading() const { return m_pendingLoads > 0; }
    // The bank as last loaded, newest first.
    const QList<Question> &questionList() const { return m_questionList; }

signals:
    void loadingChanged();
    void questionListChanged();

private:
    void setQuestionList(QList<Question> questions);

    QList<Question> m_questionList;
    int m_pendingLoads = 0;

    // ---- Quiz rules and start-up tab (settinglogic_quiz.cpp) -----------------------------

    // ---- Appearance tab (settinglogic_appearance.cpp) ------------------------------------

    // ---- Screen saver tab (settinglogic_saver.cpp) ---------------------------------------

    // ---- Security tab (settinglogic_security.cpp) ----------------------------------------

    // ---- About tab (settinglogic_about.cpp) ----------------------------------------------
    // The upgrade state lives in the shell's UpgradeFlow, which outlives this controller:
    // a download goes on when the console is left. None when the program registered none.
    Q_PROPERTY(UpgradeFlow *upgrade READ upgrade NOTIFY upgradeChanged)

public:
    UpgradeFlow *upgrade() const { return m_upgrade; }
    // The silent update check that every console visit starts without waiting.
    void startSilentUpdateCheck();
    // The console is left: the upgrade dialog goes with it, a download goes on.
    void endUpgradeVisit();

    Q_INVOKABLE void checkUpdate(bool silent = false);
    Q_INVOKABLE void showUpdateDialog();
    Q_INVOKABLE void downloadAndInstallUpgrade();
    Q_INVOKABLE void installDownloadedPackage();
    Q_INVOKABLE void cancelUpgradeDownload();
    Q_INVOKABLE void openInBrowser();

signals:
    void upgradeChanged();

private:
    QPointer<UpgradeFlow> m_upgrade;
};
