#pragma once

#include "../../core/appexport.h"
#include "../tabseams.h"
#include "../textcontroller.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <functional>

class BankSync;

// The fields of the "题库同步设置" dialog while it is open, and why each is refused.
class APP_EXPORT BankSyncForm : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the bank tab")
    Q_PROPERTY(TextController *url READ url CONSTANT)
    Q_PROPERTY(TextController *publicKey READ publicKey CONSTANT)
    Q_PROPERTY(TextController *bankName READ bankName CONSTANT)
    Q_PROPERTY(TextController *interval READ interval CONSTANT)
    Q_PROPERTY(TextController *reportUrl READ reportUrl CONSTANT)
    Q_PROPERTY(QString urlError READ urlError NOTIFY errorsChanged)
    Q_PROPERTY(QString publicKeyError READ publicKeyError NOTIFY errorsChanged)
    Q_PROPERTY(QString bankNameError READ bankNameError NOTIFY errorsChanged)
    Q_PROPERTY(QString intervalError READ intervalError NOTIFY errorsChanged)
    Q_PROPERTY(QString reportUrlError READ reportUrlError NOTIFY errorsChanged)
    // A source is stored: the dialog offers to stop following it.
    Q_PROPERTY(bool following READ following CONSTANT)

public:
    // The fields filled from the stored settings.
    explicit BankSyncForm(QObject *parent = nullptr);

    TextController *url() const { return m_url; }
    TextController *publicKey() const { return m_publicKey; }
    TextController *bankName() const { return m_bankName; }
    TextController *interval() const { return m_interval; }
    TextController *reportUrl() const { return m_reportUrl; }
    QString urlError() const { return m_urlError; }
    QString publicKeyError() const { return m_publicKeyError; }
    QString bankNameError() const { return m_bankNameError; }
    QString intervalError() const { return m_intervalError; }
    QString reportUrlError() const { return m_reportUrlError; }
    bool following() const { return m_following; }

    // What is wrong with each entry, "" when it may be stored.
    static QString checkUrl(const QString &text);
    static QString checkPublicKey(const QString &text);
    static QString checkBankName(const QString &text);
    static QString checkInterval(const QString &text);
    static QString checkReportUrl(const QString &text);

    // Checks every field, shows what is wrong; true when all may be stored.
    bool validate();

signals:
    void errorsChanged();

private:
    TextController *m_url;
    TextController *m_publicKey;
    TextController *m_bankName;
    TextController *m_interval;
    TextController *m_reportUrl;
    QString m_urlError;
    QString m_publicKeyError;
    QString m_bankNameError;
    QString m_intervalError;
    QString m_reportUrlError;
    bool m_following = false;
};

// The bank tab's "题库同步" card: whether the bank follows a published source, which signed
// version the bank holds, what the last check did, "立即检查", this station's id and key for
// the publisher to enrol, and the dialog that sets the source. While a source is set the
// bank belongs to it (`managed`), and so it does while a check still runs after the source
// was removed: the tab's editing is off.
class APP_EXPORT BankSyncCard : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the bank tab")
    Q_PROPERTY(bool managed READ managed NOTIFY stateChanged)
    Q_PROPERTY(bool checking READ checking NOTIFY stateChanged)
    Q_PROPERTY(QString source READ source NOTIFY stateChanged)
    // "「安全知识」第 12 版 · 共 120 道题", or "尚未同步".
    Q_PROPERTY(QString versionText READ versionText NOTIFY stateChanged)
    // "发布于 2026-12-17 21:00 · 有效期至 2026-12-24 21:00", or "".
    Q_PROPERTY(QString publishedText READ publishedText NOTIFY stateChanged)
    // "上次更新有 3 行未导入或带提示：内容为空（已跳过） 2 行，…", or "".
    Q_PROPERTY(QString importNotesText READ importNotesText NOTIFY stateChanged)
    // This station's id and public key line (what the publisher enrols).
    Q_PROPERTY(QString stationId READ stationId NOTIFY stateChanged)
    Q_PROPERTY(QString stationKeyLine READ stationKeyLine NOTIFY stateChanged)
    // "2026-12-15 21:18 · 已是最新", or "尚未检查".
    Q_PROPERTY(QString lastCheckText READ lastCheckText NOTIFY stateChanged)
    Q_PROPERTY(bool lastCheckFailed READ lastCheckFailed NOTIFY stateChanged)
    // A source with a report address is set: the answer counts leave this machine.
    Q_PROPERTY(bool reporting READ reporting NOTIFY stateChanged)
    Q_PROPERTY(BankSyncForm *form READ form NOTIFY formChanged)

public:
    // Follows the process's sync service when there is one (`service` for tests).
    explicit BankSyncCard(TabSeams seams, BankSync *service, QObject *parent = nullptr);

    // The text the tab shows for everything it refuses while a source is set.
    static QString managedReason();
    // The bank may be edited here: no source is set and no check is still running.
    static bool editable();

    bool managed() const;
    bool checking() const;
    QString source() const;
    QString versionText() const;
    QString publishedText() const;
    QString importNotesText() const;
    QString stationId() const;
    QString stationKeyLine() const;
    QString lastCheckText() const;
    bool lastCheckFailed() const;
    bool reporting() const;
    BankSyncForm *form() const { return m_form; }

    // The tab asks before every edit: true when it may go on, else says why.
    bool allowEdit();

    Q_INVOKABLE void checkNow();
    Q_INVOKABLE void openSettings();
    Q_INVOKABLE void closeSettings();
    // Stores the dialog's fields when they are all fit, tells the service, closes.
    Q_INVOKABLE void saveSettings();
    // Asks "停用题库同步？"; "确定" removes the source and hands the bank back to editing
    // (once a check that is running has ended).
    Q_INVOKABLE void stopFollowing();
    // Asks first; makes a new station key (stations cloned from one disk image).
    Q_INVOKABLE void remakeStationKey();

    // "yyyy-MM-dd HH:mm" of a time in milliseconds since the epoch, local time.
    static QString timeText(qint64 msSinceEpoch);

signals:
    void stateChanged();
    void formChanged();

private:
    void settingsStored();

    TabSeams m_seams;
    QPointer<BankSync> m_service;
    QPointer<BankSyncForm> m_form;
};
