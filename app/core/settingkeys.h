#pragma once

// Every persistent setting in one table: its key, its type, the value a reader uses when
// the key is absent, and the range readers clamp to. SpUtil binds its accessors to these
// keys; controllers and the console take defaults, clamps and choices from here and
// nowhere else.

#include <QString>
#include <algorithm>
#include <array>
#include <optional>

namespace Settings {

struct IntSetting
{
    const char *key;
    qint64 defaultValue;
    qint64 min;
    qint64 max;

    constexpr qint64 orDefault(std::optional<qint64> stored) const { return stored.value_or(defaultValue); }
    constexpr qint64 clamp(qint64 value) const { return std::clamp(value, min, max); }
    // Absent → default, then into range.
    constexpr qint64 clamped(std::optional<qint64> stored) const { return clamp(orDefault(stored)); }
};

struct BoolSetting
{
    const char *key;
    bool defaultValue;

    constexpr bool orDefault(std::optional<bool> stored) const { return stored.value_or(defaultValue); }
};

struct TextSetting
{
    const char *key;
    const char *defaultUtf8;

    QString defaultValue() const { return QString::fromUtf8(defaultUtf8); }
    QString orDefault(const std::optional<QString> &stored) const { return stored.value_or(defaultValue()); }
};

// Seconds where 0 means never: anything else is clamped into min..max.
struct IdleTimeSetting
{
    const char *key;
    qint64 defaultValue;
    qint64 min;
    qint64 max;

    constexpr qint64 orDefault(std::optional<qint64> stored) const { return stored.value_or(defaultValue); }
    // Absent → default; 0 or less → 0 (never); otherwise into range.
    constexpr qint64 clamped(std::optional<qint64> stored) const
    {
        const qint64 value = orDefault(stored);
        return value <= 0 ? 0 : std::clamp(value, min, max);
    }
};

struct KeyOnly
{
    const char *key;
};

// Minutes one run may take.
inline constexpr IntSetting quizDuration{"QUIZ_DURATION", 10, 1, 180};
// Questions per run. The quiz and the home screen use the stored value as it is; the
// console shows and writes it within the range.
inline constexpr IntSetting numQuestions{"NUM_QUESTIONS", 10, 1, 999};
// Pass mark in percent; like numQuestions, only the console clamps it.
inline constexpr IntSetting passRate{"PASS_RATE", 60, 1, 100};
inline constexpr BoolSetting randomOrNot{"RANDOM_OR_NOT", false};
// Seconds without a touch before a quiz in progress, and a result, ask "还在吗？" and then
// go home by themselves; 0: never. The console offers the choices.
inline constexpr IdleTimeSetting quizIdleTime{"QUIZ_IDLE_TIME", 90, 30, 3600};
inline constexpr std::array<qint64, 5> quizIdleTimeChoices{0, 60, 90, 180, 300};
inline constexpr IdleTimeSetting resultIdleTime{"RESULT_IDLE_TIME", 60, 15, 3600};
inline constexpr std::array<qint64, 5> resultIdleTimeChoices{0, 30, 60, 120, 300};
// A packaged picture ("assets/...") or the full path of a copied one.
inline constexpr TextSetting currentBackground{"CURRENT_BG", "assets/images/1.jpg"};
// May be stored empty; an empty title is shown empty.
inline constexpr TextSetting showTitle{"SHOW_TITLE", "Corvane互动答题系统"};
// Text size of the visitor screens (home, quiz, result), by its place in the choices:
// 0 标准 (as designed), 1 大, 2 特大. The console keeps its own size.
inline constexpr IntSetting textSize{"TEXT_SIZE", 0, 0, 2};
inline constexpr std::array<const char *, 3> textSizeLabels{"标准", "大", "特大"};
inline constexpr BoolSetting screenSaverOpen{"is_screen_open", false};
// Seconds of inactivity before the screen saver; the console offers the choices.
inline constexpr IntSetting screenBackTime{"screen_backTime", 60, 10, 3600};
inline constexpr std::array<qint64, 4> screenBackTimeChoices{30, 60, 180, 300};
// Seconds each saver picture stays on screen.
inline constexpr IntSetting screenSwitchTime{"screen_switchtime", 5, 2, 60};
inline constexpr std::array<qint64, 4> screenSwitchTimeChoices{3, 5, 8, 10};
// Full paths of the saver pictures in display order; absent reads as empty.
inline constexpr KeyOnly screenResource{"screen_resource"};
inline constexpr BoolSetting startOnBoot{"is_start_on_boot", true};
// The administrator PIN record; absent means the factory PIN of the build.
inline constexpr KeyOnly devicePassword{"device_password"};
// Kept with the PIN record: wrong PINs entered in a row in the PIN dialog, and when the
// dialog was last locked because of them (milliseconds since the epoch). Never the digits.
inline constexpr KeyOnly devicePasswordFailures{"device_password_failures"};
inline constexpr KeyOnly devicePasswordLockedAt{"device_password_locked_at"};
inline constexpr BoolSetting techTheme{"is_tech_theme", false};

// Following a bank published for many stations. Provisioning scripts may write these.
// The https address of the signed workbook; empty or absent: the bank is edited here.
inline constexpr TextSetting bankSyncUrl{"BANK_SYNC_URL", ""};
// The publisher's public key line ("<key id> <base64 key>", as publisher.pub holds it).
inline constexpr TextSetting bankSyncPublicKey{"BANK_SYNC_PUBLIC_KEY", ""};
// The bank's name as its publisher signs it: a statement for a bank of another name (the
// same publisher's other bank) is refused.
inline constexpr TextSetting bankSyncName{"BANK_SYNC_NAME", ""};
// The station's name in its reports ("3号馆东门"), for the publisher's overview; may be empty.
inline constexpr TextSetting bankSyncStationName{"BANK_SYNC_STATION_NAME", ""};
// Minutes between two checks of the source.
inline constexpr IntSetting bankSyncInterval{"BANK_SYNC_INTERVAL", 15, 5, 1440};
// The largest signed workbook a station downloads, in MiB (a bank with pictures is large).
inline constexpr IntSetting bankSyncMaxSize{"BANK_SYNC_MAX_SIZE_MB", 256, 1, 4096};
// Where the station puts its answer counts (https, HTTP PUT); empty: no reports.
inline constexpr TextSetting bankSyncReportUrl{"BANK_SYNC_REPORT_URL", ""};
// For trials and tests only: a PEM file of certificates trusted besides the system's.
inline constexpr TextSetting bankSyncExtraCa{"BANK_SYNC_EXTRA_CA", ""};
// Written by the station itself, never by hand (the station's own key is a file of its
// own, see StationKey; the statement of the version the bank holds is in the bank):
// One JSON object, so that a restart continues where the last check ended: "memory" (the
// highest version accepted per publisher key and bank name, the statement's validators for
// conditional requests, a signed workbook that could not be imported), "lastCheckAt" (ms
// since the epoch), "lastResult", "lastCheckFailed", "failures" (in a row), "importNotes"
// and "notedRows" (what the last replacement skipped), "reported" and "reportedAt" (a
// fingerprint of the last report the server accepted, its times left out, and when).
inline constexpr KeyOnly bankSyncState{"BANK_SYNC_STATE"};

} // namespace Settings
