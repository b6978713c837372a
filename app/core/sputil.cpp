/*
 * Translates between the untyped values of the shared settings store and the typed accessors of
 * SpUtil. Getters go through one of four readers, which check the stored type and turn whatever
 * does not fit into an absent value; savers all go through save(). Nothing here applies defaults
 * or ranges: a duration saved as 500 reads back as 500, and only the caller's clamped() makes it
 * 180. The store has to be registered before the first call.
 */
#include "sputil.h"

#include "settingkeys.h"
#include "settingsstore.h"

namespace {

// Stops a debug build when no store is registered. Release builds drop the assertion and return
// nullptr, so each caller below checks for it.
SettingsStore *store()
{
    SettingsStore *s = SettingsStore::shared();
    Q_ASSERT_X(s, "SpUtil", "settings read before start-up opened the store");
    return s;
}

QFuture<bool> save(const QString &key, const QVariant &value)
{
    if (SettingsStore *s = store())
        return s->setValue(key, value);
    // With no store the caller still gets a finished future, holding false, instead of one that
    // never completes.
    return QtFuture::makeReadyFuture(false);
}

// The INI file keeps every scalar as text, so values read back from disk arrive as
// strings; values saved during this run arrive typed. Both are accepted, anything else
// counts as absent.
std::optional<qint64> readInt(const QString &key)
{
    SettingsStore *s = store();
    const auto v = s ? s->value(key) : std::nullopt;
    if (!v)
        return std::nullopt;
    switch (v->typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return v->toLongLong();
    case QMetaType::QString:
    case QMetaType::QByteArray: {
        bool ok = false;
        // The whole trimmed text must be a decimal integer: " 15 " gives 15, while "15s", "12.5"
        // and an empty text fail and count as absent, so the caller's default applies.
        const qint64 n = v->toString().trimmed().toLongLong(&ok);
        return ok ? std::optional<qint64>(n) : std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

// Compares the text itself because QVariant::toBool() would take nearly any non-empty string as
// true. The match is case-sensitive: "True" and "1" count as absent.
std::optional<bool> readBool(const QString &key)
{
    SettingsStore *s = store();
    const auto v = s ? s->value(key) : std::nullopt;
    if (!v)
        return std::nullopt;
    if (v->typeId() == QMetaType::Bool)
        return v->toBool();
    if (v->typeId() == QMetaType::QString) {
        const QString t = v->toString().trimmed();
        if (t == QLatin1String("true"))
            return true;
        if (t == QLatin1String("false"))
            return false;
    }
    return std::nullopt;
}

// An empty text is a value and is returned as such, not as absent. A hand-edited line with an
// unquoted comma is loaded by QSettings as a list, so it counts as absent here.
std::optional<QString> readString(const QString &key)
{
    SettingsStore *s = store();
    const auto v = s ? s->value(key) : std::nullopt;
    if (!v || v->typeId() != QMetaType::QString)
        return std::nullopt;
    return v->toString();
}

// QSettings writes an empty list to an INI file as an invalid value. A list saved empty therefore
// reads as empty during this run and as absent after a restart, so callers need to treat the two
// alike.
std::optional<QStringList> readList(const QString &key)
{
    SettingsStore *s = store();
    const auto v = s ? s->value(key) : std::nullopt;
    if (!v)
        return std::nullopt;
    if (v->typeId() == QMetaType::QStringList)
        return v->toStringList();
    // A one-element list comes back from the INI file as a plain string.
    if (v->typeId() == QMetaType::QString)
        return QStringList{v->toString()};
    if (v->typeId() == QMetaType::QVariantList) {
        QStringList out;
        for (const QVariant &e : v->toList()) {
            // One element that is not a string makes the whole list absent; a shortened list would
            // hide that something was lost.
            if (e.typeId() != QMetaType::QString)
                return std::nullopt;
            out << e.toString();
        }
        return out;
    }
    return std::nullopt;
}

} // namespace

// The pair macros take the key for getter and saver from the same table entry, so the two cannot
// drift apart. They use nothing but its key member, which is why IntSetting, IdleTimeSetting and
// KeyOnly entries all fit the integer pair.
#define QM_INT_PAIR(Get, Save, Setting)                                                                                \
    std::optional<qint64> SpUtil::Get() { return readInt(QLatin1String((Setting).key)); }                              \
    QFuture<bool> SpUtil::Save(qint64 value) { return save(QLatin1String((Setting).key), value); }
#define QM_BOOL_PAIR(Get, Save, Setting)                                                                               \
    std::optional<bool> SpUtil::Get() { return readBool(QLatin1String((Setting).key)); }                               \
    QFuture<bool> SpUtil::Save(bool value) { return save(QLatin1String((Setting).key), value); }
#define QM_STRING_PAIR(Get, Save, Setting)                                                                             \
    std::optional<QString> SpUtil::Get() { return readString(QLatin1String((Setting).key)); }                          \
    QFuture<bool> SpUtil::Save(const QString &value) { return save(QLatin1String((Setting).key), value); }

// The macro chosen for a line fixes the stored type and has to match the declaration in the
// header. A setting switched to another kind finds its old values unreadable, unless their text
// also parses as the new type.
QM_INT_PAIR(getQuizDuration, saveQuizDuration, Settings::quizDuration)
QM_INT_PAIR(getNumQuestions, saveNumQuestions, Settings::numQuestions)
QM_INT_PAIR(getPassRate, savePassRate, Settings::passRate)
QM_BOOL_PAIR(getRandomOrNot, saveRandomOrNot, Settings::randomOrNot)
QM_INT_PAIR(getQuizIdleTime, saveQuizIdleTime, Settings::quizIdleTime)
QM_INT_PAIR(getResultIdleTime, saveResultIdleTime, Settings::resultIdleTime)
QM_STRING_PAIR(getCurrentBG, saveCurrentBG, Settings::currentBackground)
QM_STRING_PAIR(getShowTitle, saveShowTitle, Settings::showTitle)
QM_INT_PAIR(getTextSize, saveTextSize, Settings::textSize)
QM_BOOL_PAIR(getIsScreenOpen, saveIsScreenOpen, Settings::screenSaverOpen)
QM_INT_PAIR(getScreenBackTime, saveScreenBackTime, Settings::screenBackTime)
QM_INT_PAIR(getScreenSwitchTime, saveScreenSwitchTime, Settings::screenSwitchTime)
QM_BOOL_PAIR(getIsStartOnBoot, saveIsStartOnBoot, Settings::startOnBoot)
QM_STRING_PAIR(getDevicePassword, saveDevicePassword, Settings::devicePassword)
QM_INT_PAIR(getDevicePasswordFailures, saveDevicePasswordFailures, Settings::devicePasswordFailures)
QM_INT_PAIR(getDevicePasswordLockedAt, saveDevicePasswordLockedAt, Settings::devicePasswordLockedAt)
QM_BOOL_PAIR(getIstechTheme, saveIstechTheme, Settings::techTheme)
QM_STRING_PAIR(getBankSyncUrl, saveBankSyncUrl, Settings::bankSyncUrl)
QM_STRING_PAIR(getBankSyncPublicKey, saveBankSyncPublicKey, Settings::bankSyncPublicKey)
QM_STRING_PAIR(getBankSyncName, saveBankSyncName, Settings::bankSyncName)
QM_STRING_PAIR(getBankSyncStationName, saveBankSyncStationName, Settings::bankSyncStationName)
QM_INT_PAIR(getBankSyncInterval, saveBankSyncInterval, Settings::bankSyncInterval)
QM_INT_PAIR(getBankSyncMaxSize, saveBankSyncMaxSize, Settings::bankSyncMaxSize)
QM_STRING_PAIR(getBankSyncReportUrl, saveBankSyncReportUrl, Settings::bankSyncReportUrl)
QM_STRING_PAIR(getBankSyncExtraCa, saveBankSyncExtraCa, Settings::bankSyncExtraCa)
QM_STRING_PAIR(getBankSyncState, saveBankSyncState, Settings::bankSyncState)

std::optional<QStringList> SpUtil::getStringList()
{
    return readList(QLatin1String(Settings::screenResource.key));
}

// Replaces the stored list as a whole; adding one picture means reading the list, changing the
// copy and saving it again.
QFuture<bool> SpUtil::saveStringList(const QStringList &value)
{
    return save(QLatin1String(Settings::screenResource.key), value);
}
