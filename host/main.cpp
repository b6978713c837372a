// The portable host: prepares the process, creates the engine's view hidden, shows it
// after the application's first frame and runs the message loop until it is closed.
// A Win32 host (window class, COM, console attach) sits beside this file on Windows and
// drives the same engine interface.

#include "engine.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWindow>
#include <cstdio>

namespace {

constexpr int initialX = 10;
constexpr int initialY = 10;
constexpr int initialWidth = 1280;
constexpr int initialHeight = 720;

// With QUIZMOOR_EXIT_AFTER_FIRST_FRAME set the program closes its window right after
// the first frame: the start-up self-test and the start-up benchmark use it.
bool exitAfterFirstFrame()
{
    return qEnvironmentVariableIsSet("QUIZMOOR_EXIT_AFTER_FIRST_FRAME");
}

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication::setApplicationName(QStringLiteral("quizmoor"));
    QGuiApplication::setOrganizationName(QStringLiteral("quizmoor"));
    QGuiApplication application(argc, argv);

    auto project = qmengine::projectForDataFolder(QGuiApplication::applicationDirPath() + QStringLiteral("/data"));
    QStringList arguments = QGuiApplication::arguments();
    if (!arguments.isEmpty())
        arguments.removeFirst(); // the program path
    project.entryArguments = arguments;

    qmengine::Engine *engine = qmengine::createEngine(project);
    // Qt sizes windows in logical pixels and applies the monitor's scale itself, so the
    // logical geometry below becomes (15, 15) 1920 x 1080 on a 150 % monitor.
    qmengine::ViewController *controller = qmengine::createViewController(initialWidth, initialHeight, engine);
    if (!controller)
        return 1;

    QWindow *window = qmengine::viewWindow(controller);
    window->setTitle(QStringLiteral("quizmoor"));
    if (window->visibility() == QWindow::Hidden && window->windowStates() == Qt::WindowNoState)
        window->setPosition(initialX, initialY);

    qmengine::setNextFrameCallback(qmengine::engineOf(controller), [window] {
        // The application restyles the window itself (full screen, frameless) and may
        // already have shown it; only a window that is still hidden is shown here.
        if (!window->isVisible())
            window->show();
        if (exitAfterFirstFrame()) {
            std::printf("first frame\n");
            std::fflush(stdout);
            window->close();
        }
    });
    qmengine::forceRedraw(controller);

    const int code = QGuiApplication::exec();
    qmengine::destroyViewController(controller);
    return code;
}
