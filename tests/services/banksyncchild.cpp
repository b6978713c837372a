// One bank source check in a process of its own, so that a test can kill it part-way:
//   banksyncchild --db FILE --url U --pub LINE --name NAME --ca PEM --temp DIR
// prints "stage downloading|verifying|importing" as the check reaches each stage and
// "result <words>" at the end.

#include "bank/questiondbservice.h"
#include "banksynccheck.h"
#include "core/async.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>
#include <cstdio>

namespace {

void say(const QString &line)
{
    std::fputs((line + u'\n').toUtf8().constData(), stdout);
    std::fflush(stdout);
}

QCoro::Task<> runOnce(QString db, QString url, QString pub, QString name, QString ca, QString temp)
{
    auto opening = QuestionDbService::openFile(db);
    const QString failure = co_await opening;
    if (!failure.isEmpty()) {
        say(QStringLiteral("result ") + failure);
        QCoreApplication::exit(2);
        co_return;
    }
    BankSyncConfig config;
    config.tempRoot = temp;
    BankSyncCheck check(config);
    check.onStage = [](BankSyncCheck::Stage stage) {
        static const char *names[] = {"downloading", "verifying", "importing"};
        say(QStringLiteral("stage ") + QLatin1String(names[int(stage)]));
    };
    BankSyncRequest request;
    request.workbook = QUrl(url);
    request.publicKeyLine = pub.toUtf8();
    request.bankName = name;
    request.extraCaFile = ca;
    auto running = check.run(request);
    const BankSyncOutcome outcome = co_await running;
    say(QStringLiteral("result ") + outcome.words);
    QCoreApplication::exit(outcome.result == BankSyncOutcome::Result::failed ? 1 : 0);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    for (const char *name : {"db", "url", "pub", "name", "ca", "temp"})
        parser.addOption({QString::fromLatin1(name), QString(), QStringLiteral("value")});
    parser.process(app);
    launchDetached(runOnce(parser.value(QStringLiteral("db")), parser.value(QStringLiteral("url")),
                           parser.value(QStringLiteral("pub")), parser.value(QStringLiteral("name")),
                           parser.value(QStringLiteral("ca")),
                           parser.value(QStringLiteral("temp"))));
    return app.exec();
}
