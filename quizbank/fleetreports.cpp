/*
 * Reads what the publisher's commands need: the enrolled keys, the published workbook and the
 * stations' reports. readInputs() comes first and fills the key list and the workbook's data;
 * openAll() then runs open() on the report files in parallel and passes each result to the caller.
 * A refused report is handed over too, with its reason in `why`, so one bad file does not stop the
 * rest. QuestionSlots stands apart and maps content hashes to small consecutive numbers.
 */
#include "fleetreports.h"

#include "bank/bankstatement.h"
#include "bank/questionimport.h"
#include "console.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <QtConcurrent/QtConcurrentMap>
#include <algorithm>
#include <array>

namespace FleetReports {

namespace {

// `hex` is 32 checked lower-case hex digits.
QuestionSlots::Key keyOf(const QString &hex)
{
    // Built at compile time. A character that is no lower-case hex digit has the value 0 and is
    // not reported, so the check must come before.
    static constexpr std::array<quint8, 128> value = [] {
        std::array<quint8, 128> table{};
        for (int c = 0; c < 10; ++c)
            table['0' + c] = quint8(c);
        for (int c = 0; c < 6; ++c)
            table['a' + c] = quint8(10 + c);
        return table;
    }();
    const QChar *digits = hex.constData();
    QuestionSlots::Key key;
    // Each digit moves the number up by 4 bits, so 16 digits fill 64: "a3" gives 10, then 10 * 16
    // + 3 = 163. Exactly 32 digits must be there, as the length is not checked.
    for (int i = 0; i < 16; ++i)
        key.high = (key.high << 4) | value[digits[i].unicode() & 0x7f];
    for (int i = 16; i < 32; ++i)
        key.low = (key.low << 4) | value[digits[i].unicode() & 0x7f];
    return key;
}

} // namespace

// Lives in the namespace of Key so that QHash finds it by argument lookup. Without the
// multiplication, keys with equal halves would all cancel to 0.
size_t qHash(const QuestionSlots::Key &key, size_t seed)
{
    return size_t(key.low ^ (key.high * 0x9e3779b97f4a7c15ULL)) ^ seed; // the bits of a SHA-256
}

QuestionSlots::QuestionSlots(const QList<Question> &questions)
{
    m_slotOfRow.reserve(questions.size());
    for (const Question &question : questions) {
        const Key key = keyOf(StationReport::contentHash(question));
        // Slots are numbered by first appearance: rows A, B, A get 0, 1, 0 and the count is 2.
        auto it = m_slotOf.constFind(key);
        if (it == m_slotOf.cend())
            it = m_slotOf.insert(key, m_count++);
        m_slotOfRow.append(*it);
    }
}

qsizetype QuestionSlots::find(const QString &hash) const
{
    return m_slotOf.value(keyOf(hash), -1);
}

QString shown(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

bool namesAnInput(const QString &out, const QStringList &inputs)
{
    // The canonical path resolves links and "..", so two spellings of one file compare equal. It
    // is empty for a file that does not exist yet, and such an output cannot be an input.
    const QString target = QFileInfo(out).canonicalFilePath();
    if (target.isEmpty())
        return false;
    for (const QString &input : inputs) {
        if (!input.isEmpty() && QFileInfo(input).canonicalFilePath() == target) {
            printLine(stderr, QStringLiteral("输出文件不能是要读取的文件: ") + shown(out));
            return true;
        }
    }
    return false;
}

void warnUnauthenticated()
{
    printLine(stderr, QStringLiteral("提示：未提供已登记终端的公钥（--keys），统计未经认证，任何能写入上报目录的人都可以伪造"));
}

std::optional<QHash<QString, QByteArray>> readEnrolled(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > maxReportSize) {
        printLine(stderr, QStringLiteral("无法读取终端公钥列表: ") + shown(path));
        return std::nullopt;
    }
    QHash<QString, QByteArray> keys;
    int number = 0;
    for (const QByteArray &raw : file.readAll().split('\n')) {
        // Blank lines and comments count too, so the number printed matches the one in an editor.
        ++number;
        const QByteArray line = raw.trimmed();
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        // "<id> <key>", then anything (a station's name, say).
        const QList<QByteArray> words = line.simplified().split(' ');
        const std::optional<BankSignature::PublicKey> key =
            words.size() >= 2 ? BankSignature::readPublicKey(words[0] + ' ' + words[1]) : std::nullopt;
        // One bad line refuses the whole list; skipping it would make that station look as if it
        // were not enrolled.
        if (!key) {
            printLine(stderr, QStringLiteral("%1 第 %2 行不是终端公钥").arg(shown(path)).arg(number));
            return std::nullopt;
        }
        // When an id appears twice, the later line wins.
        keys.insert(QString::fromLatin1(key->id), key->key);
    }
    return keys;
}

int readInputs(const QString &book, const QStringList &reports, const QString &out, const QString &keys,
               Enrolled *enrolled, Published *published)
{
    if (namesAnInput(out, reports + QStringList{book, keys}))
        return 1;
    if (!keys.isEmpty()) {
        *enrolled = readEnrolled(keys);
        // Has to stop here: an empty `enrolled` means "do not authenticate" to open(), so going on
        // would accept unsigned reports.
        if (!*enrolled)
            return 1;
    } else {
        warnUnauthenticated();
    }
    return readPublished(book, published);
}

int readPublished(const QString &book, Published *published)
{
    QFile file(book);
    if (!file.open(QIODevice::ReadOnly)) {
        printLine(stderr, QStringLiteral("无法读取文件: ") + shown(book));
        return 1;
    }
    // The hash covers the file's bytes, so saving the workbook again can change it even when the
    // questions stay the same.
    QCryptographicHash sha(QCryptographicHash::Sha256);
    sha.addData(&file);
    published->sha256 = QString::fromLatin1(sha.result().toHex());
    try {
        published->questions = QuestionImport::readQuestions(book);
    } catch (const std::exception &e) {
        printLine(stderr, QStringLiteral("文件解析失败，请确保是标准的 .xlsx 文件"));
        printLine(stderr, QStringLiteral("(") + QString::fromUtf8(e.what()) + QStringLiteral(")"));
        return 1;
    }
    if (published->questions.isEmpty()) {
        printLine(stderr, QStringLiteral("未在 Excel 中找到有效题目数据"));
        return 3;
    }
    // The statement beside it names the bank and its newest serial (the publisher's own
    // file: read, not verified).
    QFile sig(book + QStringLiteral(".sig"));
    // A missing, oversized or unreadable statement is no error; the name stays empty and the
    // serial 0.
    if (sig.open(QIODevice::ReadOnly) && sig.size() <= BankStatement::maxSize) {
        if (const std::optional<BankStatement> statement = BankStatement::read(sig.readAll())) {
            published->bankName = statement->name;
            published->newestSerial = statement->serial;
        }
    }
    return 0;
}

Opened open(const QString &file, const Enrolled &enrolled)
{
    Opened opened;
    opened.file = file;
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly)) {
        opened.why = QStringLiteral("无法读取文件");
        return opened;
    }
    if (in.size() > maxReportSize) {
        opened.why = QStringLiteral("文件过大（超过 %1 MiB）").arg(maxReportSize >> 20);
        return opened;
    }
    // As long as it was: what it grew by meanwhile is not read.
    const QByteArray document = in.read(in.size());
    bool isSigned = false;
    QString signedWhy;
    const std::optional<SignedReport> sealed = SignedReport::open(document, &isSigned, &signedWhy);
    // A document that is signed but does not verify is refused even without a key list, instead of
    // being read as an unsigned one.
    if (isSigned && !sealed) {
        opened.why = signedWhy;
        return opened;
    }
    if (enrolled) {
        if (!sealed) {
            opened.why = QStringLiteral("未签名");
            return opened;
        }
        const auto key = enrolled->constFind(sealed->stationId);
        if (key == enrolled->cend()) {
            opened.why = QStringLiteral("终端 %1 未登记").arg(sealed->stationId);
            return opened;
        }
        // The report brings its own key, so a valid signature shows only that the sender holds
        // that key. This comparison ties it to the enrolled station.
        if (*key != sealed->key.key) {
            opened.why = QStringLiteral("签名与登记的终端公钥不符");
            return opened;
        }
    }
    // When parsing fails, fromJson() leaves the reason in `why`.
    std::optional<StationReport> report =
        StationReport::fromJson(sealed ? QByteArrayView(sealed->report) : QByteArrayView(document), &opened.why);
    if (!report)
        return opened;
    // The id in the signed envelope and the one inside the report must agree, since the key was
    // looked up by the first and the file name is checked against the second.
    if (sealed && report->stationId != sealed->stationId) {
        opened.why = QStringLiteral("统计中的终端编号与签名不符");
        return opened;
    }
    // The file's name is the station's: one station cannot stand in for another under a
    // name of its own choosing.
    const QString expected = report->stationId + QStringLiteral(".json");
    if (QFileInfo(file).fileName() != expected) {
        opened.why = QStringLiteral("文件名与终端编号不符（应为 %1）").arg(expected);
        return opened;
    }
    opened.report = std::move(*report);
    return opened;
}

void openAll(const QStringList &files, const Enrolled &enrolled, const std::function<void(Opened &&)> &take)
{
    // The batch limits how many parsed reports are in memory at once. With 8 threads it is 32, so
    // 100 files go as 32, 32, 32 and 4.
    const qsizetype batch = 4 * std::max(1, QThread::idealThreadCount());
    for (qsizetype from = 0; from < files.size(); from += batch) {
        // blockingMapped() keeps the order of the input and returns when the batch is finished;
        // `take` then runs on the calling thread.
        QList<Opened> opened = QtConcurrent::blockingMapped<QList<Opened>>(
            files.mid(from, batch), [&enrolled](const QString &file) { return open(file, enrolled); });
        for (Opened &one : opened)
            take(std::move(one));
    }
}

} // namespace FleetReports
