// Renders the application offscreen at a given window size and writes a PNG.
//
//   screenshot --size 1280x720 [--route /quiz] [--state NAME[:ARG]]... [--set KEY=VALUE]...
//              [--wait MS] --out FILE.png
//   screenshot --size 1280x720 --qml path/to/File.qml --out FILE.png
//
// Every run uses a private, empty home (settings, documents, logs), so it never touches
// the user's data. --set stores a setting before the UI starts ("true"/"false" and whole
// numbers are stored typed). --state applies a named state (see --list-states).

#include "shell/appui.h"
#include "shell/injection.h"
#include "core/router.h"
#include "core/settingsstore.h"
#include "bank/questiondbservice.h"
#include "services/upgradeflow.h"
#include "services/upgradeservice.h"
#include "privatehome.h"
#include "screenshotstate.h"

#include <QCommandLineParser>
#include <QCoro/QCoroTask>
#include <QGuiApplication>
#include <QImage>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>
#include <algorithm>
#include <cstdio>

namespace {

// Guesses the type of a --set value; the first rule that fits wins. "true" becomes a bool, "12" a
// whole number, "a|b" a list of two strings, and "1.5" or "True" stays text. "1|2" is not a
// number, so it becomes a list of strings.
QVariant typedValue(const QString &text)
{
    if (text == QLatin1String("true"))
        return true;
    if (text == QLatin1String("false"))
        return false;
    bool ok = false;
    const qlonglong n = text.toLongLong(&ok);
    if (ok)
        return n;
    if (text.contains(QLatin1Char('|')))
        return text.split(QLatin1Char('|'));
    return text;
}

// Prints the message and hands back exit code 2, so that callers can write "return fail(...)".
int fail(const QString &message)
{
    std::fprintf(stderr, "screenshot: %s\n", qPrintable(message));
    return 2;
}

// Loads one QML file into the window and returns its root item, or null after a load error or when
// the root is not a QQuickItem. The window's content item owns the result.
QQuickItem *loadQmlFile(QQuickWindow *window, const QString &file)
{
    QQmlEngine *engine = AppUi::createEngine(window);
    QQmlComponent component(engine, QUrl::fromUserInput(file, QDir::currentPath(), QUrl::AssumeLocalFile));
    if (component.isError()) {
        std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
        return nullptr;
    }
    // Creation is split in two so that the item already sits in the window when its bindings and
    // completion handlers run. If nothing was created the cast gives null too, and deleting null
    // does nothing.
    QObject *object = component.beginCreate(engine->rootContext());
    auto *item = qobject_cast<QQuickItem *>(object);
    if (!item) {
        delete object;
        return nullptr;
    }
    item->setParent(window->contentItem());
    item->setParentItem(window->contentItem());
    component.completeCreate();
    item->setSize(window->size());
    return item;
}

// The program always has an upgrade flow (the About tab shows it); here one whose server
// refuses at once, so the console's silent check fails quietly and nothing else runs.
void registerOfflineUpgradeFlow()
{
    UpgradeConfig config;
    config.baseUrl = QUrl(QStringLiteral("http://127.0.0.1:9"));
    UpgradeFlow::setShared(std::make_unique<UpgradeFlow>(std::make_shared<UpgradeService>(config), nullptr));
}

} // namespace

int main(int argc, char *argv[])
{
    // Must stay above the application object: it sets QT_QPA_PLATFORM, which is read when that
    // object is built.
    PrivateHome home;
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("quizmoor"));
    QGuiApplication::setOrganizationName(QStringLiteral("quizmoor"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Renders quizmoor offscreen to a PNG."));
    parser.addHelpOption();
    parser.addOption({QStringLiteral("size"), QStringLiteral("Window size WxH."), QStringLiteral("size"),
                      QStringLiteral("1280x720")});
    parser.addOption({QStringLiteral("route"), QStringLiteral("Route to open."), QStringLiteral("route"),
                      QStringLiteral("/")});
    parser.addOption({QStringLiteral("qml"), QStringLiteral("Render this QML file instead of a route."),
                      QStringLiteral("file")});
    parser.addOption({QStringLiteral("state"), QStringLiteral("Apply a named state (name or name:arg)."),
                      QStringLiteral("state")});
    parser.addOption({QStringLiteral("set"), QStringLiteral("Store a setting KEY=VALUE first."),
                      QStringLiteral("pair")});
    parser.addOption({QStringLiteral("wait"), QStringLiteral("Milliseconds to let animations settle."),
                      QStringLiteral("ms"), QStringLiteral("2500")});
    parser.addOption({QStringLiteral("out"), QStringLiteral("PNG file to write."), QStringLiteral("file")});
    parser.addOption({QStringLiteral("list-states"), QStringLiteral("List the named states.")});
    parser.process(app);

    // Answered before the other options are checked, so it works without --out.
    if (parser.isSet(QStringLiteral("list-states"))) {
        for (const QString &name : ScreenshotState::names())
            std::printf("%s\t%s\n", qPrintable(name), qPrintable(ScreenshotState::find(name)->description));
        return 0;
    }
    const QStringList size = parser.value(QStringLiteral("size")).split(QLatin1Char('x'));
    // toInt() gives 0 for text that is not a number, so "1280x" and "widexhigh" are refused here,
    // as is "1280x720x2" for having three parts.
    if (size.size() != 2 || size[0].toInt() <= 0 || size[1].toInt() <= 0)
        return fail(QStringLiteral("--size must look like 1280x720"));
    if (!parser.isSet(QStringLiteral("out")))
        return fail(QStringLiteral("--out is required"));

    // Names are looked up before any window or database exists, so a mistyped state fails at once.
    // The list keeps the command-line order, and the steps run in that order.
    QList<std::pair<const ScreenshotState *, QString>> states;
    for (const QString &request : parser.values(QStringLiteral("state"))) {
        const QString name = request.section(QLatin1Char(':'), 0, 0);
        const ScreenshotState *state = ScreenshotState::find(name);
        if (!state)
            return fail(QStringLiteral("unknown state %1 (see --list-states)").arg(name));
        // Everything after the first colon is the argument: "filter:below:40" gives the state
        // "filter" and the argument "below:40", while "drawer" gives an empty one.
        states.append({state, request.section(QLatin1Char(':'), 1)});
    }

    QQuickWindow window;
    window.resize(size[0].toInt(), size[1].toInt());
    window.setColor(Qt::white);
    ScreenshotContext context;
    context.window = &window;
    context.documents = home.documents();

    QQuickItem *root = nullptr;
    // A single file needs fonts and settings but no route. This branch does not handle --set, open
    // the question bank or run the beforeUi steps.
    if (parser.isSet(QStringLiteral("qml"))) {
        AppUi::loadFonts();
        QString error;
        if (!Injection::openSettings(&error))
            return fail(error);
        root = loadQmlFile(&window, parser.value(QStringLiteral("qml")));
        if (!root)
            return fail(QStringLiteral("cannot load ") + parser.value(QStringLiteral("qml")));
    } else {
        QString error;
        if (!Injection::openSettings(&error))
            return fail(error);
        for (const QString &pair : parser.values(QStringLiteral("set"))) {
            const qsizetype eq = pair.indexOf(QLatin1Char('='));
            // Refuses both a missing "=" and an empty key. The split is at the first "=", so
            // "a=b=c" stores "b=c" under "a".
            if (eq <= 0)
                return fail(QStringLiteral("--set wants KEY=VALUE"));
            Injection::settings()->setValue(pair.left(eq), typedValue(pair.mid(eq + 1)));
        }
        Injection::registerThemeService();
        registerOfflineUpgradeFlow();
        // Waits until the bank is open, because the beforeUi steps may write to it. A failure is
        // reported but does not end the run, so the picture can still be taken.
        const QString dbFailure = QCoro::waitFor(QuestionDbService::init(home.documents()));
        if (!dbFailure.isEmpty())
            std::fprintf(stderr, "screenshot: database: %s\n", qPrintable(dbFailure));
        // One context serves all states, so the argument is set anew before each step. Order
        // matters: in "--state bank --state counts" the second reads the questions the first has
        // saved.
        for (auto &[state, argument] : states) {
            context.argument = argument;
            if (state->beforeUi)
                state->beforeUi(context);
        }
        root = AppUi::start(&window);
        if (!root)
            return fail(QStringLiteral("the UI did not start"));
        const QString route = parser.value(QStringLiteral("route"));
        if (route != QLatin1String("/") && !Router::instance()->push(route))
            return fail(QStringLiteral("cannot open route ") + route);
    }
    context.root = root;
    window.show();

    // Timers do not fire until exec() runs, which leaves 300 ms for the window and route to appear
    // first. The lambdas refer to main's local variables, which stay alive while exec() runs.
    QTimer::singleShot(300, &app, [&] {
        for (auto &[state, argument] : states) {
            context.argument = argument;
            if (state->afterRoute)
                state->afterRoute(context);
        }
    });
    const int wait = std::max(0, parser.value(QStringLiteral("wait")).toInt());
    // Runs 500 ms before the picture when the wait allows it. With the default 2500 the steps fall
    // at 300, 2300 and 2800 ms; with a wait of 400 this one moves to 300 and the picture is taken
    // at 700.
    QTimer::singleShot(300 + std::max(0, wait - 500), &app, [&] {
        for (auto &[state, argument] : states) {
            context.argument = argument;
            if (state->beforeGrab)
                state->beforeGrab(context);
        }
    });
    int code = 0;
    QTimer::singleShot(300 + wait, &app, [&] {
        const QImage image = window.grabWindow();
        if (image.isNull() || !image.save(parser.value(QStringLiteral("out")))) {
            code = fail(QStringLiteral("cannot write ") + parser.value(QStringLiteral("out")));
        }
        // Outside the if, so a failed save ends the event loop too; the exit code is then 2.
        app.quit();
    });
    app.exec();
    return code;
}
