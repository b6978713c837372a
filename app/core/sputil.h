/*
 * Gives each setting a getter returning an optional and a saver returning a future, so the caller
 * decides what absence means and whether to wait for the disk. The class holds no state of its
 * own: calls go to the process-wide SettingsStore, which must be registered first. A saved value
 * is visible to its getter at once, before the future has finished.
 */
#pragma once

#include "appexport.h"

#include <QFuture>
#include <QString>
#include <QStringList>
#include <optional>

// Typed accessors for every persistent setting. Getters report a missing key (or a
// stored value of the wrong type) as absent; callers take defaults and clamps from the
// table in settingkeys.h. Savers update the in-memory copy at once and finish writing in the background.
class APP_EXPORT SpUtil
{
public:
    // Not clamped: Settings::quizDuration.clamped() turns an absent value into 10 and a stored 500
    // into 180.
    static std::optional<qint64> getQuizDuration();
    static QFuture<bool> saveQuizDuration(qint64 value);
    static std::optional<qint64> getNumQuestions();
    static QFuture<bool> saveNumQuestions(qint64 value);
    static std::optional<qint64> getPassRate();
    static QFuture<bool> savePassRate(qint64 value);
    static std::optional<bool> getRandomOrNot();
    static QFuture<bool> saveRandomOrNot(bool value);
    // Pass the result through the setting's own clamped(), which keeps 0 as never: -5 becomes 0,
    // 10 becomes 30 and 5000 becomes 3600.
    static std::optional<qint64> getQuizIdleTime();
    static QFuture<bool> saveQuizIdleTime(qint64 value);
    static std::optional<qint64> getResultIdleTime();
    static QFuture<bool> saveResultIdleTime(qint64 value);
    static std::optional<QString> getCurrentBG();
    static QFuture<bool> saveCurrentBG(const QString &value);
    // An empty title comes back as a present value, so orDefault() keeps it and falls back only
    // when the key is missing.
    static std::optional<QString> getShowTitle();
    static QFuture<bool> saveShowTitle(const QString &value);
    static std::optional<qint64> getTextSize();
    static QFuture<bool> saveTextSize(qint64 value);
    static std::optional<bool> getIsScreenOpen();
    static QFuture<bool> saveIsScreenOpen(bool value);
    static std::optional<qint64> getScreenBackTime();
    static QFuture<bool> saveScreenBackTime(qint64 value);
    static std::optional<qint64> getScreenSwitchTime();
    static QFuture<bool> saveScreenSwitchTime(qint64 value);
    // Bound to "screen_resource"; returns a fresh copy.
    static std::optional<QStringList> getStringList();
    static QFuture<bool> saveStringList(const QStringList &value);
    // This flag defaults to true, unlike the other booleans here, so reading absence as false
    // would reverse its meaning.
    static std::optional<bool> getIsStartOnBoot();
    static QFuture<bool> saveIsStartOnBoot(bool value);
    // The table entry has no default value, so the caller has to handle absence itself.
    static std::optional<QString> getDevicePassword();
    static QFuture<bool> saveDevicePassword(const QString &value);
    static std::optional<qint64> getDevicePasswordFailures();
    static QFuture<bool> saveDevicePasswordFailures(qint64 value);
    // Milliseconds since the epoch do not fit 32 bits; keep the value in a qint64.
    static std::optional<qint64> getDevicePasswordLockedAt();
    static QFuture<bool> saveDevicePasswordLockedAt(qint64 value);
    static std::optional<bool> getIstechTheme();
    static QFuture<bool> saveIstechTheme(bool value);
    static std::optional<QString> getBankSyncUrl();
    static QFuture<bool> saveBankSyncUrl(const QString &value);
    static std::optional<QString> getBankSyncPublicKey();
    static QFuture<bool> saveBankSyncPublicKey(const QString &value);
    static std::optional<QString> getBankSyncName();
    static QFuture<bool> saveBankSyncName(const QString &value);
    static std::optional<QString> getBankSyncStationName();
    static QFuture<bool> saveBankSyncStationName(const QString &value);
    static std::optional<qint64> getBankSyncInterval();
    static QFuture<bool> saveBankSyncInterval(qint64 value);
    // Counted in MiB. Convert to bytes in 64 bits: the upper limit of 4096 is 4294967296 bytes,
    // one more than an unsigned 32-bit integer holds.
    static std::optional<qint64> getBankSyncMaxSize();
    static QFuture<bool> saveBankSyncMaxSize(qint64 value);
    static std::optional<QString> getBankSyncReportUrl();
    static QFuture<bool> saveBankSyncReportUrl(const QString &value);
    static std::optional<QString> getBankSyncExtraCa();
    static QFuture<bool> saveBankSyncExtraCa(const QString &value);
    // One JSON text saved as a unit, so changing a single field means reading, editing and saving
    // the whole object.
    static std::optional<QString> getBankSyncState();
    static QFuture<bool> saveBankSyncState(const QString &value);
};
