// The engine over Qt: a QGuiApplication (created here unless the process already has
// one), the application library loaded from data/, and one QQuickWindow as the view the
// application fills.

#include "engine.h"

#include "appentry.h"
#include "embedding.h"
#include "graphicsbackend.h"
#include "plugins.h"
#include "toplevelrequests.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLibrary>
#include <QPointer>
#include <QQuickWindow>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>

struct QmPluginRegistrar
{
    QmEngine *engine = nullptr;
    std::string name;
    bool registered = false;
};

struct QmEngine
{
    std::unique_ptr<QGuiApplication> ownApplication;
    QString assetsPath;
    QString icuDataPath;
    QString appLibraryPath;
    QStringList arguments;
    std::unique_ptr<QLibrary> library;
    QuizmoorAppMain entry = nullptr;
    QmNextFrameCallback nextFrame = nullptr;
    void *nextFrameData = nullptr;
    QPointer<QQuickWindow> window;
    QMetaObject::Connection frameConnection;
    std::map<std::string, std::unique_ptr<QmPluginRegistrar>> registrars;
    Embedding *embedding = nullptr;

    void armNextFrame()
    {
        QObject::disconnect(frameConnection);
        if (!window || !nextFrame)
            return;
        // frameSwapped may come from the render thread; the window as context queues the
        // callback onto the engine's thread.
        frameConnection = QObject::connect(window, &QQuickWindow::frameSwapped, window, [this] {
            QObject::disconnect(frameConnection);
            const QmNextFrameCallback callback = nextFrame;
            void *data = nextFrameData;
            nextFrame = nullptr;
            nextFrameData = nullptr;
            if (callback)
                callback(data);
        });
    }
};

// The controller's view and its native window are the same object to the host.
struct QmView
{
    QmViewController *controller = nullptr;
};

struct QmViewController
{
    std::unique_ptr<QmEngine> engine;
    std::unique_ptr<QQuickWindow> window;
    Embedding embedding;
    QmView view;
};

namespace {

// The process's program name for Qt's own argument list; the entry-point arguments are
// the application's, not Qt's.
int qtArgc = 1;
char qtProgramName[] = "quizmoor";
char *qtArgv[] = {qtProgramName, nullptr};

QString fromUtf8(const char *text)
{
    return text ? QString::fromUtf8(text) : QString();
}

QString resolved(const QString &path)
{
    if (path.isEmpty() || QDir::isAbsolutePath(path))
        return path;
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + QLatin1Char('/') + path);
}

QmViewController *fromView(QmView *view)
{
    return view ? view->controller : nullptr;
}

#ifndef Q_OS_WIN
// The platform plug-in that Qt will take: QT_QPA_PLATFORM, or the one Qt picks by itself
// from the session (Wayland when WAYLAND_DISPLAY is set, X otherwise).
bool hasDisplay()
{
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (!platform.isEmpty() && !platform.startsWith("xcb") && !platform.startsWith("wayland"))
        return true; // offscreen, vnc, eglfs, linuxfb...: no display server needed
    return !qgetenv("DISPLAY").isEmpty() || !qgetenv("WAYLAND_DISPLAY").isEmpty();
}

const char *const noDisplayText =
    "quizmoor: no display to show the station on (neither DISPLAY nor WAYLAND_DISPLAY reaches one).\n"
    "quizmoor：没有可用的显示（请在图形会话中启动，或使用 quizmoor-kiosk 开机进入答题终端）。\n";

// Qt ends the process with abort() when its platform plug-in cannot reach the display;
// while the application object is made, that becomes the same clear message and exit 1.
void onQtMessageWhileStarting(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    std::fprintf(stderr, "%s\n", qPrintable(message));
    if (type == QtFatalMsg) {
        std::fputs(noDisplayText, stderr);
        std::fflush(stderr);
        std::_Exit(1);
    }
}
#endif

void failController()
{
    std::fprintf(stderr, "Failed to create view controller.\n");
    std::fflush(stderr);
}

} // namespace

extern "C" {

QmEngine *qm_engine_create(const QmEngineProject *project)
{
    if (!project)
        return nullptr;
    auto engine = std::make_unique<QmEngine>();
    if (!QCoreApplication::instance()) {
#ifndef Q_OS_WIN
        if (!hasDisplay()) {
            std::fputs(noDisplayText, stderr);
            return nullptr;
        }
        const QtMessageHandler previous = qInstallMessageHandler(&onQtMessageWhileStarting);
        // No keyboard comes with the system here: the program brings its own (Qt Virtual
        // Keyboard with its pinyin input method), unless QUIZMOOR_KEYBOARD=system. Windows
        // has its touch keyboard for every program.
        if (qEnvironmentVariable("QUIZMOOR_KEYBOARD") != QLatin1String("system")) {
            qputenv("QT_IM_MODULE", "qtvirtualkeyboard");
            // The panel lives in the program's own window, not in one of the keyboard's.
            qputenv("QT_VIRTUALKEYBOARD_DESKTOP_DISABLE", "1");
        }
#endif
        QCoreApplication::setApplicationName(QStringLiteral("quizmoor"));
        QCoreApplication::setOrganizationName(QStringLiteral("quizmoor"));
        engine->ownApplication = std::make_unique<QGuiApplication>(qtArgc, qtArgv);
#ifndef Q_OS_WIN
        qInstallMessageHandler(previous);
#endif
    }
    engine->assetsPath = resolved(fromUtf8(project->assetsPath));
    engine->icuDataPath = resolved(fromUtf8(project->icuDataPath)); // Qt brings its own ICU
    engine->appLibraryPath = resolved(fromUtf8(project->appLibraryPath));
    for (int i = 0; i < project->argumentCount && project->arguments; ++i)
        engine->arguments << fromUtf8(project->arguments[i]);

    if (!QFileInfo::exists(engine->appLibraryPath)) {
        std::fprintf(stderr, "Application library not found: %s\n", qPrintable(engine->appLibraryPath));
        return nullptr;
    }
    engine->library = std::make_unique<QLibrary>(engine->appLibraryPath);
    if (!engine->library->load()) {
        std::fprintf(stderr, "Cannot load the application library: %s\n", qPrintable(engine->library->errorString()));
        return nullptr;
    }
    engine->entry = reinterpret_cast<QuizmoorAppMain>(engine->library->resolve(quizmoorAppMainSymbol));
    if (!engine->entry) {
        std::fprintf(stderr, "The application library has no entry point.\n");
        return nullptr;
    }
    return engine.release();
}

QmViewController *qm_view_controller_create(int width, int height, QmEngine *engine)
{
    std::unique_ptr<QmEngine> owned(engine);
    if (!owned || !owned->entry) {
        failController();
        return nullptr;
    }
    // Decided before the first window exists; the view keeps what it was created with.
    static const graphicsbackend::Choice graphics = graphicsbackend::choose();
    auto controller = std::make_unique<QmViewController>();
    controller->engine = std::move(owned);
    controller->window = std::make_unique<QQuickWindow>();
    controller->window->resize(width, height);
    controller->view.controller = controller.get();
    controller->embedding.view = controller->window.get();
    QmEngine *e = controller->engine.get();
    e->window = controller->window.get();
    e->embedding = &controller->embedding;
    e->armNextFrame();

    QuizmoorAppContext context;
    context.window = controller->window.get();
    context.assetsPath = e->assetsPath;
    context.arguments = e->arguments;
    context.graphicsNote = graphics.logLine;
    if (e->entry(&context) != 0) {
        failController();
        qm_view_controller_destroy(controller.release());
        return nullptr;
    }
    return controller.release();
}

void qm_view_controller_destroy(QmViewController *controller)
{
    if (!controller)
        return;
    controller->embedding.requests.reset();
    controller->window.reset();
    controller->embedding.hostWindow.reset();
    // The application library stays loaded: objects it created may still be queued for
    // deletion until the event loop ends. The application object, when the engine made
    // it, goes last.
    std::unique_ptr<QGuiApplication> application = std::move(controller->engine->ownApplication);
    controller->engine.reset();
    delete controller;
}

QmEngine *qm_view_controller_get_engine(QmViewController *controller)
{
    return controller ? controller->engine.get() : nullptr;
}

QmView *qm_view_controller_get_view(QmViewController *controller)
{
    return controller && controller->window ? &controller->view : nullptr;
}

void *qm_view_get_native_window(QmView *view)
{
    QmViewController *controller = fromView(view);
    return controller ? embedding::nativeWindow(controller->embedding) : nullptr;
}

bool qm_view_controller_handle_top_level_window_message(QmViewController *controller, void *window, unsigned message,
                                                        uintptr_t wparam, intptr_t lparam, intptr_t *result)
{
    if (!controller || !result)
        return false;
    return embedding::handleTopLevelMessage(controller->embedding, window, message, wparam, lparam, result);
}

void qm_engine_set_next_frame_callback(QmEngine *engine, QmNextFrameCallback callback, void *userData)
{
    if (!engine)
        return;
    engine->nextFrame = callback;
    engine->nextFrameData = userData;
    engine->armNextFrame();
}

void qm_view_controller_force_redraw(QmViewController *controller)
{
    if (!controller || !controller->window)
        return;
    embedding::adoptHost(controller->embedding);
    controller->window->update();
}

void qm_engine_reload_system_fonts(QmEngine *engine)
{
    // Qt's platform integration refreshes its font database when the system's font set
    // changes; a redraw makes the view pick up the new families.
    if (engine && engine->window)
        engine->window->update();
}

QmPluginRegistrar *qm_engine_get_plugin_registrar(QmEngine *engine, const char *pluginName)
{
    if (!engine || !pluginName)
        return nullptr;
    auto &slot = engine->registrars[pluginName];
    if (!slot) {
        slot = std::make_unique<QmPluginRegistrar>();
        slot->engine = engine;
        slot->name = pluginName;
    }
    return slot.get();
}

unsigned qm_get_dpi_for_monitor(void *monitor)
{
    return embedding::dpiForMonitor(monitor);
}

void qm_resync_output_streams(void)
{
    embedding::resyncOutputStreams();
}

void qm_view_set_title(QmView *view, const char *title)
{
    if (QmViewController *controller = fromView(view))
        controller->window->setTitle(fromUtf8(title));
}

void qm_view_place(QmView *view, int x, int y)
{
    QmViewController *controller = fromView(view);
    if (!controller)
        return;
    QQuickWindow *window = controller->window.get();
    if (window->visibility() == QWindow::Hidden && window->windowStates() == Qt::WindowNoState)
        window->setPosition(x, y);
}

void qm_view_show(QmView *view)
{
    QmViewController *controller = fromView(view);
    if (controller && !controller->window->isVisible())
        controller->window->show();
}

void qm_view_close(QmView *view)
{
    if (QmViewController *controller = fromView(view))
        controller->window->close();
}

int qm_engine_run_event_loop(QmEngine *engine)
{
    if (!engine || !QCoreApplication::instance())
        return 1;
    return QCoreApplication::exec();
}

// With the Qt engine the plug-ins' facilities are served in-process; registration turns
// them on for the engine.

static void markRegistered(QmPluginRegistrar *registrar)
{
    if (registrar)
        registrar->registered = true;
}

void qm_file_selector_plugin_register(QmPluginRegistrar *registrar)
{
    markRegistered(registrar);
}

void qm_embedded_db_plugin_register(QmPluginRegistrar *registrar)
{
    markRegistered(registrar);
}

void qm_screen_info_plugin_register(QmPluginRegistrar *registrar)
{
    markRegistered(registrar);
}

void qm_window_manager_plugin_register(QmPluginRegistrar *registrar)
{
    markRegistered(registrar);
    if (registrar && registrar->engine->embedding)
        registrar->engine->embedding->forwardRequests = true;
}

} // extern "C"
