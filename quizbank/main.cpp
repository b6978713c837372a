// quizbank: the question bank from the command line, for administrators who provision
// kiosks from scripts. The same import and database code as the program.
//
//   quizbank [--db FILE] import BOOK.xlsx   stores the questions of the workbook, prints how many
//            [--report]                     ... or, instead, the import report as JSON lines
//   quizbank [--db FILE] count              prints how many questions the bank holds
//   quizbank [--db FILE] list               prints every question as one JSON object a line, in id order
//   quizbank [--db FILE] export OUT.xlsx    writes the whole bank as a workbook the import reads
//   quizbank [--db FILE] usage --from DATE  writes the run log's days from DATE to DATE (YYYY-MM-DD) as a
//            --to DATE --out OUT.xlsx       workbook with charts, prints how many runs they hold
//   quizbank template OUT.xlsx              writes the header, the examples and how to fill them
//   quizbank keygen DIR                     writes a publisher's key pair: DIR/publisher.key (secret,
//                                           owner-only, never overwritten) and DIR/publisher.pub
//   quizbank sign BOOK.xlsx --key FILE      writes BOOK.xlsx.sig, the signed statement of this version
//            [--name NAME] [--serial N]     (bank name, serial: one above the last, publication time,
//            [--valid-days D]               expiry: 7 days, the workbook's SHA-256; see BankStatement)
//   quizbank redate BOOK.xlsx --key FILE    the same workbook signed again: next serial, new expiry
//   quizbank verify BOOK.xlsx --pub FILE    prints what BOOK.xlsx.sig says and checks it
//   quizbank station-key [--remake]         prints this station's public key line, for enrolment
//   quizbank stats merge REPORT.json...     merges the answer counts stations reported into a
//            --book BOOK.xlsx --out OUT     workbook: the book's questions hardest first (see statsmerge.h);
//            [--keys STATIONS.txt]          with the enrolled stations' keys, only their signed reports
//            [--interval MINUTES]           (and health and daily use sheets, see fleetsheets.h)
//   quizbank dashboard REPORT.json...       writes one self-contained HTML page of the whole fleet
//            --book BOOK.xlsx --out PAGE    (see dashboard.h)
//            [--keys STATIONS.txt] [--interval MINUTES]
//
// Exit codes: 0 done; 1 the workbook could not be read or the bank not written, or a key or
// signature could not be written, read or verified (the reason on stderr); 2 wrong usage;
// 3 the workbook holds no question; 4 the bank cannot be opened; 5 (stats merge) written,
// but reports that could not be read were left out (each named on stderr).

#include "bank/banksignature.h"
#include "bank/dbworker.h"
#include "bank/questiondbservice.h"
#include "bank/questionexport.h"
#include "bank/questionimport.h"
#include "bank/usageexport.h"
#include "console.h"
#include "dashboard.h"
#include "jsonlines.h"
#include "publish.h"
#include "statsmerge.h"

#include "buildconfig.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <cstdio>
#include <optional>

namespace {

enum Exit { done = 0, failed = 1, usage = 2, noQuestions = 3, noDatabase = 4 };

// The import report as JSON lines: one summary object (questions stored, the count of
// each reason and of the short forms taken as the full ones), then one object per noted row in row order.
void printReport(const ImportOutcome &outcome)
{
    QJsonObject summary{{QStringLiteral("imported"), outcome.count}};
    for (int r = 0; r < ImportNote::reasonCount; ++r)
        summary.insert(ImportNote::key(ImportNote::Reason(r)), outcome.report.counts[r]);
    summary.insert(QStringLiteral("shortTypes"), outcome.report.shortTypes);
    summary.insert(QStringLiteral("trueFalseWords"), outcome.report.trueFalseWords);
    QByteArray out = QJsonDocument(summary).toJson(QJsonDocument::Compact) + '\n';
    for (const ImportNote &note : outcome.report.notes) {
        const QJsonObject line{{QStringLiteral("row"), note.row},
                               {QStringLiteral("reason"), ImportNote::key(note.reason)},
                               {QStringLiteral("skipped"), note.skipped()},
                               {QStringLiteral("message"), note.text}};
        out += QJsonDocument(line).toJson(QJsonDocument::Compact) + '\n';
    }
    std::fwrite(out.constData(), 1, size_t(out.size()), stdout);
}

int reportImport(const ImportOutcome &outcome, bool report)
{
    if (report && outcome.status != ImportOutcome::Status::couldNotParse &&
        outcome.status != ImportOutcome::Status::notStored)
        printReport(outcome);
    switch (outcome.status) {
    case ImportOutcome::Status::imported:
        if (!report)
            printLine(stdout, QString::number(outcome.count));
        return done;
    case ImportOutcome::Status::noValidRows:
        printLine(stderr, outcome.message());
        return noQuestions;
    case ImportOutcome::Status::couldNotParse:
    case ImportOutcome::Status::notStored:
        break;
    }
    printLine(stderr, outcome.message());
    if (!outcome.detail.isEmpty())
        printLine(stderr, QStringLiteral("(") + outcome.detail + QStringLiteral(")"));
    return failed;
}

QCoro::Task<int> listQuestions()
{
    auto reading = QuestionDbService().getAllQuestions();
    const QList<Question> questions = co_await reading;
    QByteArray out;
    for (const Question &q : questions) {
        out += questionJson(q);
        out += '\n';
        if (out.size() > (1 << 20)) {
            std::fwrite(out.constData(), 1, size_t(out.size()), stdout);
            out.clear();
        }
    }
    std::fwrite(out.constData(), 1, size_t(out.size()), stdout);
    co_return done;
}

int reportExport(const ExportOutcome &outcome)
{
    if (!outcome.written) {
        printLine(stderr, QStringLiteral("导出失败: ") + outcome.error);
        return failed;
    }
    printLine(stdout, QString::number(outcome.count));
    return done;
}

// The dates of `usage`: from and to, both YYYY-MM-DD.
struct UsageRange
{
    QDate first;
    QDate last;
};

QCoro::Task<int> writeUsage(UsageRange range, QString out)
{
    auto exporting = UsageExport::exportRange(std::move(out), range.first, range.last);
    const UsageExport::Outcome outcome = co_await exporting;
    if (!outcome.written) {
        printLine(stderr, QStringLiteral("导出失败: ") + outcome.error);
        co_return failed;
    }
    printLine(stdout, QString::number(outcome.runs));
    co_return done;
}

QCoro::Task<int> run(QString database, QString command, QStringList arguments, bool report, UsageRange range = {},
                     QString out = {})
{
    auto opening = database.isEmpty() ? QuestionDbService::init() : QuestionDbService::openFile(database);
    // An import starts reading the workbook while the bank opens; what it asks of the
    // bank comes after the opening on the database thread.
    std::optional<QCoro::Task<ImportOutcome>> importing;
    if (command == u"import")
        importing.emplace(QuestionImport::importWorkbook(arguments.constFirst()));
    const QString failure = co_await opening;
    if (!failure.isEmpty()) {
        if (importing)
            co_await *importing; // ends without a bank; the opening's failure is the one told
        printLine(stderr, QStringLiteral("数据库初始化失败: ") + failure);
        co_return noDatabase;
    }
    try {
        if (importing) {
            const ImportOutcome outcome = co_await *importing;
            co_return reportImport(outcome, report);
        }
        if (command == u"export") {
            auto exporting = QuestionExport::exportBank(arguments.constFirst());
            co_return reportExport(co_await exporting);
        }
        if (command == u"usage") {
            auto writing = writeUsage(range, std::move(out));
            co_return co_await writing;
        }
        if (command == u"count") {
            auto counting = QuestionDbService().countQuestions();
            printLine(stdout, QString::number(co_await counting));
            co_return done;
        }
        auto listing = listQuestions();
        co_return co_await listing;
    } catch (const DbError &e) {
        printLine(stderr, QString::fromUtf8(e.what()));
        co_return failed;
    }
}

int keygen(const QString &folder)
{
    const QString failure = BankSignature::writeKeyPair(folder, BankSignature::generate());
    if (!failure.isEmpty()) {
        printLine(stderr, failure);
        return failed;
    }
    printLine(stdout, QDir(folder).filePath(QStringLiteral("publisher.pub")));
    return done;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("quizbank"));
    QCoreApplication::setApplicationVersion(QString::fromLatin1(buildconfig::versionText));
    // Questions this tool writes wait for the bank's search index; the program takes
    // them when it next opens the bank. Indexing here would only lengthen every command.
    DbWorker::setIndexing(false);

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Question bank of quizmoor from the command line.\n\n"
                       "  import BOOK.xlsx  store the questions of the workbook's first sheet, print how many\n"
                       "  count             print how many questions the bank holds\n"
                       "  list              print every question as one JSON object a line, in id order\n"
                       "  export OUT.xlsx   write the whole bank as a workbook the import reads, print how many\n"
                       "  template OUT.xlsx write the header row, example questions and a sheet of instructions\n"
                       "  keygen DIR        write a publisher's key pair: DIR/publisher.key (secret) and DIR/publisher.pub\n"
                       "  sign BOOK.xlsx    with --key: write BOOK.xlsx.sig, the signed statement of this version:\n"
                       "                    the bank's name (--name, or the one in the .sig beside it), a serial\n"
                       "                    (--serial, or one above the .sig beside it), the publication time, the\n"
                       "                    expiry (--valid-days, 7) and the workbook's SHA-256\n"
                       "  redate BOOK.xlsx  with --key: sign the same workbook again with the next serial and a new\n"
                       "                    expiry (a daily timer keeps the stations' statement fresh)\n"
                       "  verify BOOK.xlsx  with --pub: print what BOOK.xlsx.sig says and check it\n"
                       "  station-key       print this station's public key line for the publisher's list of\n"
                       "                    enrolled stations (--remake: make a new key first)\n"
                       "  stats merge REPORT.json...  with --book and --out: merge the stations' answer counts into\n"
                       "                    a workbook of BOOK's questions, hardest first, with the stations' health\n"
                       "                    and daily use; with --keys, only the signed reports of the enrolled stations\n"
                       "  dashboard REPORT.json...    with --book and --out: write one HTML page of the whole fleet\n"
                       "                    (stations, problems first; use day by day; hardest questions)\n"
                       "  usage             with --from, --to and --out: write the run log of those days as a\n"
                       "                    workbook with charts, print how many runs they hold\n\n"
                       "Exit codes: 0 done, 1 workbook unreadable or not written, or bank not written, or a key or\n"
                       "signature not written, unreadable or not valid, 2 wrong usage,\n"
                       "3 no question in the workbook, 4 bank cannot be opened,\n"
                       "5 stats written, but reports left out (each named on stderr)."));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption dbOption(
        QStringLiteral("db"), QStringLiteral("Use the bank in FILE instead of default.sqlite in the documents folder."),
        QStringLiteral("FILE"));
    parser.addOption(dbOption);
    const QCommandLineOption reportOption(
        QStringLiteral("report"),
        QStringLiteral("import: print the import report as JSON lines (a summary, then one line per row that was "
                       "skipped or stored with a warning) instead of the count."));
    parser.addOption(reportOption);
    const QCommandLineOption keyOption(QStringLiteral("key"), QStringLiteral("sign: the publisher's secret key file."),
                                       QStringLiteral("FILE"));
    parser.addOption(keyOption);
    const QCommandLineOption pubOption(QStringLiteral("pub"), QStringLiteral("verify: the publisher's public key file."),
                                       QStringLiteral("FILE"));
    parser.addOption(pubOption);
    const QCommandLineOption nameOption(QStringLiteral("name"),
                                        QStringLiteral("sign: the bank's name; verify: the name it must carry."),
                                        QStringLiteral("NAME"));
    parser.addOption(nameOption);
    const QCommandLineOption serialOption(QStringLiteral("serial"), QStringLiteral("sign: the version's serial."),
                                          QStringLiteral("N"));
    parser.addOption(serialOption);
    const QCommandLineOption daysOption(QStringLiteral("valid-days"),
                                        QStringLiteral("sign, redate: days until the statement expires (7)."),
                                        QStringLiteral("DAYS"), QStringLiteral("7"));
    parser.addOption(daysOption);
    const QCommandLineOption remakeOption(QStringLiteral("remake"), QStringLiteral("station-key: make a new key."));
    parser.addOption(remakeOption);
    const QCommandLineOption keysOption(
        QStringLiteral("keys"),
        QStringLiteral("stats merge, dashboard: the enrolled stations' public key lines, one a line; reports of others "
                       "are left out."),
        QStringLiteral("FILE"));
    parser.addOption(keysOption);
    const QCommandLineOption intervalOption(
        QStringLiteral("interval"),
        QStringLiteral("stats merge, dashboard: the stations' check interval in minutes (15); a station silent for a "
                       "day and two intervals is flagged."),
        QStringLiteral("MINUTES"), QStringLiteral("15"));
    parser.addOption(intervalOption);
    const QCommandLineOption bookOption(QStringLiteral("book"),
                                        QStringLiteral("stats merge: the workbook the stations follow."),
                                        QStringLiteral("BOOK.xlsx"));
    parser.addOption(bookOption);
    const QCommandLineOption outOption(QStringLiteral("out"),
                                       QStringLiteral("stats merge, usage: the workbook to write; dashboard: the page."),
                                       QStringLiteral("OUT.xlsx"));
    parser.addOption(outOption);
    const QCommandLineOption fromOption(QStringLiteral("from"), QStringLiteral("usage: the first day (YYYY-MM-DD)."),
                                        QStringLiteral("DATE"));
    parser.addOption(fromOption);
    const QCommandLineOption toOption(QStringLiteral("to"), QStringLiteral("usage: the last day (YYYY-MM-DD)."),
                                      QStringLiteral("DATE"));
    parser.addOption(toOption);
    parser.addPositionalArgument(QStringLiteral("command"),
                                 QStringLiteral("import, count, list, export, template, keygen, sign, redate, verify, "
                                                "station-key, stats merge, dashboard or usage"));
    parser.process(app);

    QStringList arguments = parser.positionalArguments();
    const QString command = arguments.isEmpty() ? QString() : arguments.takeFirst();
    const bool oneArgument = command == u"import" || command == u"export" || command == u"template" ||
                             command == u"keygen" || command == u"sign" || command == u"redate" || command == u"verify";
    const bool merge = command == u"stats" && arguments.size() >= 2 && arguments.constFirst() == u"merge";
    const bool dashboard = command == u"dashboard" && !arguments.isEmpty();
    const bool fleet = merge || dashboard;
    const bool usageCommand = command == u"usage" && arguments.isEmpty();
    const bool signing = command == u"sign" || command == u"redate";
    const bool valid = (oneArgument && arguments.size() == 1) ||
                       ((command == u"count" || command == u"list" || command == u"station-key") && arguments.isEmpty()) ||
                       fleet || usageCommand;
    bool daysOk = false;
    const qint64 days = parser.value(daysOption).toLongLong(&daysOk);
    bool intervalOk = false;
    const qint64 interval = parser.value(intervalOption).toLongLong(&intervalOk);
    intervalOk = intervalOk && interval >= 1 && interval <= 1440;
    bool serialOk = true;
    const qint64 serial = parser.isSet(serialOption) ? parser.value(serialOption).toLongLong(&serialOk) : 0;
    if (!valid || (parser.isSet(reportOption) && command != u"import") || parser.isSet(keyOption) != signing ||
        parser.isSet(pubOption) != (command == u"verify") || parser.isSet(bookOption) != fleet ||
        parser.isSet(outOption) != (fleet || usageCommand) || (parser.isSet(keysOption) && !fleet) ||
        (parser.isSet(intervalOption) && !fleet) || !intervalOk ||
        parser.isSet(fromOption) != usageCommand || parser.isSet(toOption) != usageCommand ||
        (parser.isSet(nameOption) && command != u"sign" && command != u"verify") ||
        (parser.isSet(serialOption) && command != u"sign") || (parser.isSet(daysOption) && !signing) ||
        (parser.isSet(remakeOption) && command != u"station-key") || !daysOk || !serialOk) {
        printLine(stderr, parser.helpText());
        return usage;
    }
    // The publisher's commands need no bank.
    if (command == u"keygen")
        return keygen(arguments.constFirst());
    if (command == u"sign") {
        Publish::SignOptions options;
        options.name = parser.value(nameOption);
        if (parser.isSet(serialOption))
            options.serial = serial;
        options.validDays = days;
        return Publish::sign(arguments.constFirst(), parser.value(keyOption), options);
    }
    if (command == u"redate")
        return Publish::redate(arguments.constFirst(), parser.value(keyOption), days);
    if (command == u"verify")
        return Publish::verify(arguments.constFirst(), parser.value(pubOption), parser.value(nameOption));
    if (command == u"station-key")
        return Publish::stationKey(parser.isSet(remakeOption));
    if (merge) {
        const int code = StatsMerge::run(parser.value(bookOption), arguments.mid(1), parser.value(outOption),
                                         parser.value(keysOption), interval);
        std::fflush(stdout);
        return code;
    }
    if (dashboard) {
        const int code = Dashboard::run(parser.value(bookOption), arguments, parser.value(outOption),
                                        parser.value(keysOption), interval);
        std::fflush(stdout);
        return code;
    }
    if (command == u"import" && !QFileInfo(arguments.constFirst()).isFile()) {
        printLine(stderr, QStringLiteral("找不到文件: ") + arguments.constFirst());
        return failed;
    }
    if (command == u"template") // needs no bank
        return reportExport(QCoro::waitFor(QuestionExport::writeTemplate(arguments.constFirst())));
    UsageRange range;
    if (usageCommand) {
        range = {QDate::fromString(parser.value(fromOption), Qt::ISODate),
                 QDate::fromString(parser.value(toOption), Qt::ISODate)};
        const QString invalid = UsageExport::checkRange(range.first, range.last);
        if (!invalid.isEmpty()) {
            printLine(stderr, invalid + QStringLiteral("（日期写作 YYYY-MM-DD）"));
            return usage;
        }
    }
    const QString database = parser.isSet(dbOption) ? QFileInfo(parser.value(dbOption)).absoluteFilePath() : QString();
    const int code = QCoro::waitFor(
        run(database, command, arguments, parser.isSet(reportOption), range, parser.value(outOption)));
    std::fflush(stdout);
    return code;
}
