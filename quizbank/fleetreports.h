#pragma once

#include "bank/question.h"
#include "bank/stationreport.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

// The stations' reports as the publisher's commands (stats merge, dashboard) read them:
// authenticated against the enrolled stations' keys when a list is given, each refused one
// named with the reason.
namespace FleetReports {

constexpr qint64 maxReportSize = qint64(16) << 20;

// The enrolled stations: station id -> public key. None: reports are not authenticated.
using Enrolled = std::optional<QHash<QString, QByteArray>>;

// Reads the list of enrolled stations' key lines (one a line, as the console and
// `quizbank station-key` show them; anything after the key, blank lines and lines starting
// with "#" are passed over); none with the reason printed on stderr.
std::optional<QHash<QString, QByteArray>> readEnrolled(const QString &path);

// One report file, read.
struct Opened
{
    QString file;
    QString why; // empty when it was taken
    StationReport report;
};

// Reads and checks one file; safe on any thread. A report counts when: it is at most
// maxReportSize (refused before it is read), it is signed by its own key (or, without a
// list of enrolled stations, unsigned), its station is enrolled under that key (with a
// list), and its file is named after its station ("<station id>.json").
Opened open(const QString &file, const Enrolled &enrolled);

// Opens every file on all cores, a few at a time, and hands them over in order.
void openAll(const QStringList &files, const Enrolled &enrolled, const std::function<void(Opened &&)> &take);

// The questions of a workbook by their content hash (StationReport::contentHash): copies of
// one question share a slot, as stations count them together.
class QuestionSlots
{
public:
    explicit QuestionSlots(const QList<Question> &questions);
    qsizetype count() const { return m_count; }
    qsizetype slotOfRow(qsizetype row) const { return m_slotOfRow[row]; }
    // The slot of a report entry's hash (32 checked hex digits), or -1 when the workbook
    // has no such question.
    qsizetype find(const QString &hash) const;

    // A hash as two numbers: quicker to look up than its hex text.
    struct Key
    {
        quint64 high = 0;
        quint64 low = 0;
        bool operator==(const Key &) const = default;
    };

private:
    QHash<Key, qsizetype> m_slotOf;
    QList<qsizetype> m_slotOfRow;
    qsizetype m_count = 0;
};

size_t qHash(const QuestionSlots::Key &key, size_t seed = 0);

// What the published workbook is: its questions, its hash and the statement beside it.
struct Published
{
    QList<Question> questions;
    QString sha256;
    QString bankName; // from BOOK.xlsx.sig, "" when there is none
    qint64 newestSerial = 0;
};

// Reads the workbook the stations follow and the statement beside it (the publisher's own
// file: read, not verified). Returns quizbank's exit code: 0 read; 1 unreadable; 3 no
// question in it (the reason printed).
int readPublished(const QString &book, Published *published);

// The output replaces whatever file it names: true (the reason printed) when that is one
// of the inputs.
bool namesAnInput(const QString &out, const QStringList &inputs);

// What stderr says first when reports are not authenticated.
void warnUnauthenticated();

// What stats merge and dashboard read before the reports: refuses an output that names an
// input, reads the enrolled stations' keys (none, with the warning, when `keys` is empty)
// and the published workbook. Returns quizbank's exit code: 0 read; 1 or 3 (the reason
// printed).
int readInputs(const QString &book, const QStringList &reports, const QString &out, const QString &keys,
               Enrolled *enrolled, Published *published);

// A path as the operator's system writes it.
QString shown(const QString &path);

} // namespace FleetReports
