#pragma once

#include "../../core/appexport.h"
#include "../tabseams.h"
#include "../textcontroller.h"
#include "../../core/settingkeys.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// The appearance tab: the background (a built-in picture or an uploaded copy), the
// home screen's title and the visitor screens' text size. Each change is saved at once
// and pushed to the home screen (the text size to every visitor screen).
class APP_EXPORT AppearanceLogic : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the console")
    Q_PROPERTY(QString currentBG READ currentBG NOTIFY currentBGChanged)
    Q_PROPERTY(TextController *titleController READ titleController CONSTANT)
    Q_PROPERTY(int textSize READ textSize NOTIFY textSizeChanged)
    // The text sizes as { label, value } pairs ("标准", "大", "特大").
    Q_PROPERTY(QVariantList textSizeChoices READ textSizeChoices CONSTANT)

public:
    explicit AppearanceLogic(TabSeams seams, QObject *parent = nullptr);

    // Shows the stored background and title (nothing stored is rewritten).
    void load();
    // The console closes: the title field goes with the next pass of the event loop.
    void release();

    QString currentBG() const { return m_currentBG; }
    void setCurrentBG(const QString &value);
    TextController *titleController() const { return m_titleController; }
    int textSize() const { return m_textSize; }
    void setTextSize(int value);
    static QVariantList textSizeChoices();

    // A built-in picture: shown, saved, announced and pushed to the home screen.
    Q_INVOKABLE void updateBackground(const QString &assetName);
    // Picks one picture, copies it into "backgrounds" and makes it the background.
    // Completes later.
    Q_INVOKABLE void pickAndSaveImage();
    QCoro::Task<> pickAndSaveImageTask();
    // Saves the title field trimmed (possibly empty) and pushes it to the home screen.
    Q_INVOKABLE void updateTitle();
    // Saves the text size (clamped to the choices) and applies it to the visitor screens.
    Q_INVOKABLE void updateTextSize(int level);

signals:
    void currentBGChanged();
    void textSizeChanged();

private:
    TabSeams m_seams;
    QString m_currentBG;
    QPointer<TextController> m_titleController;
    int m_textSize = int(Settings::textSize.defaultValue);
};
