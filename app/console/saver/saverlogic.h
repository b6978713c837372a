#pragma once

#include "../../core/appexport.h"
#include "../tabseams.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <functional>

// The screen saver tab: the switch and the two times (saved only; the home screen reads
// them when it next restarts its idle countdown) and the picture list (copied files,
// saved and pushed to the home screen).
class APP_EXPORT SaverLogic : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the console")
    Q_PROPERTY(bool isScreenOpen READ isScreenOpen NOTIFY isScreenOpenChanged)
    Q_PROPERTY(int screenBackTime READ screenBackTime NOTIFY screenBackTimeChanged)
    Q_PROPERTY(int screenSwitchTime READ screenSwitchTime NOTIFY screenSwitchTimeChanged)
    Q_PROPERTY(QStringList saverImages READ saverImages NOTIFY saverImagesChanged)
    // The wait and interval choices as { label, value } pairs ("30 秒", "1 分钟", ...).
    Q_PROPERTY(QVariantList screenBackTimeChoices READ screenBackTimeChoices CONSTANT)
    Q_PROPERTY(QVariantList screenSwitchTimeChoices READ screenSwitchTimeChoices CONSTANT)

public:
    // Follows the stored picture list from the start.
    explicit SaverLogic(TabSeams seams, QObject *parent = nullptr);

    // Shows the stored values (nothing stored is rewritten).
    void load();

    bool isScreenOpen() const { return m_isScreenOpen; }
    int screenBackTime() const { return m_screenBackTime; }
    int screenSwitchTime() const { return m_screenSwitchTime; }
    QStringList saverImages() const { return m_saverImages; }
    void setIsScreenOpen(bool value);
    void setScreenBackTime(int value);
    void setScreenSwitchTime(int value);
    void setSaverImages(const QStringList &value);

    static QVariantList screenBackTimeChoices();
    static QVariantList screenSwitchTimeChoices();
    // Each sets its field and saves it; the home screen reads them at its next activity.
    Q_INVOKABLE void toggleScreen(bool value);
    Q_INVOKABLE void updateScreenBackTime(int seconds);
    Q_INVOKABLE void updateScreenSwitchTime(int seconds);
    // Picks pictures, copies them into "screensavers" and appends them. Completes later.
    Q_INVOKABLE void pickScreenSaverImages();
    QCoro::Task<> pickScreenSaverImagesTask();
    // Removes the first entry equal to path; the copy goes too when it is the console's
    // own and nothing else names it. Completes later.
    Q_INVOKABLE void deleteScreenSaverImage(const QString &path);
    QCoro::Task<> deleteScreenSaverImageTask(QString path);
    // Changes the stored picture list: reads it again (less entries whose files are
    // gone), applies edit, saves it and hands it to every open console and to the home
    // controller when one is live. The stored list is the one truth: no console writes
    // back the copy it loaded, which a pick that ended meanwhile may have outdated.
    // Returns the new list.
    using SaverImagesEdit = std::function<void(QStringList &images)>;
    static QStringList persistSaverImages(const SaverImagesEdit &edit, HomeSync *home);

signals:
    void isScreenOpenChanged();
    void screenBackTimeChanged();
    void screenSwitchTimeChanged();
    void saverImagesChanged();

private:
    // The stored list less the entries whose files are gone.
    static QStringList storedSaverImages();

    TabSeams m_seams;
    bool m_isScreenOpen = false;
    int m_screenBackTime = 60;
    int m_screenSwitchTime = 5;
    QStringList m_saverImages;
};
