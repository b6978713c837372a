// The portable host: prepares the process, creates the engine's view hidden, shows it
// after the application's first frame and runs the event loop until it is closed. The
// Win32 host (win32/) drives the same engine calls with a native window of its own.

#include "engine.h"
#include "plugins.h"

#include "buildconfig.h"

#include <cstdio>
#include <cstring>
#include <ctime>
#include <cstdlib>
#include <vector>

namespace {

constexpr int initialX = 10;
constexpr int initialY = 10;
constexpr int initialWidth = 1280;
constexpr int initialHeight = 720;

// With QUIZMOOR_EXIT_AFTER_FIRST_FRAME set the program closes its window right after
// the first frame: the start-up self-test and the start-up benchmark use it.
bool exitAfterFirstFrame()
{
    return std::getenv("QUIZMOOR_EXIT_AFTER_FIRST_FRAME") != nullptr;
}

void onFirstFrame(void *data)
{
    QmView *view = static_cast<QmView *>(data);
    // The application restyles the window itself (full screen, frameless) and may
    // already have shown it; only a window that is still hidden is shown here.
    qm_view_show(view);
    if (exitAfterFirstFrame()) {
        // With the processor time used so far (all threads), for the start-up benchmark.
        std::printf("first frame (cpu %.1f ms)\n", 1000.0 * double(std::clock()) / CLOCKS_PER_SEC);
        std::fflush(stdout);
        qm_view_close(view);
    }
}

const char *const helpText =
    "Usage: quizmoor [--help | --version]\n"
    "\n"
    "The quiz station: full screen, the home screen first. Visitors take timed quizzes;\n"
    "the administrator's console opens from a hidden corner of the home screen after the PIN.\n"
    "A second start by the same user brings the running one to the front.\n"
    "SIGTERM, SIGINT and SIGHUP end it as its \"exit\" button does.\n"
    "\n"
    "  --help     print this text and exit\n"
    "  --version  print the version and exit\n"
    "\n"
    "Exit codes: 0 ended normally (or handed over to the running copy), 1 it could not start\n"
    "(no display, or its data/ folder is missing or broken). Other arguments are ignored.\n"
    "See quizmoor(1).\n";

// The host's own options; anything else goes to the application, which ignores it. Answers the exit code
// when the program ends here, -1 to go on.
int handleOptions(int argc, char *argv[])
{
    for (int i = 1; i < argc; ++i) {
        const char *arg = argv[i];
        if (std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0) {
            std::fputs(helpText, stdout);
            return 0;
        }
        if (std::strcmp(arg, "--version") == 0) {
            std::printf("quizmoor %s\n", buildconfig::versionText);
            return 0;
        }
    }
    return -1;
}

} // namespace

int main(int argc, char *argv[])
{
    if (const int code = handleOptions(argc, argv); code >= 0)
        return code;
    // Relative paths are the engine's: it takes them from the executable's folder.
    std::vector<const char *> arguments(argv + (argc > 0 ? 1 : 0), argv + argc); // without the program path
    QmEngineProject project{};
    project.assetsPath = "data";
    project.icuDataPath = "data/icudtl.dat";
    project.appLibraryPath = "data/libapp.so";
    project.argumentCount = static_cast<int>(arguments.size());
    project.arguments = arguments.data();

    // Qt sizes windows in logical pixels and applies the monitor's scale itself, so the
    // logical geometry below becomes (15, 15) 1920 x 1080 on a 150 % monitor.
    QmViewController *controller = qm_view_controller_create(initialWidth, initialHeight, qm_engine_create(&project));
    if (!controller)
        return 1;
    QmEngine *engine = qm_view_controller_get_engine(controller);
    QmView *view = qm_view_controller_get_view(controller);

    qm_file_selector_plugin_register(qm_engine_get_plugin_registrar(engine, QM_PLUGIN_FILE_SELECTOR));
    qm_embedded_db_plugin_register(qm_engine_get_plugin_registrar(engine, QM_PLUGIN_EMBEDDED_DB));
    qm_screen_info_plugin_register(qm_engine_get_plugin_registrar(engine, QM_PLUGIN_SCREEN_INFO));
    qm_window_manager_plugin_register(qm_engine_get_plugin_registrar(engine, QM_PLUGIN_WINDOW_MANAGER));

    qm_view_set_title(view, "quizmoor");
    qm_view_place(view, initialX, initialY);
    qm_engine_set_next_frame_callback(engine, onFirstFrame, view);
    qm_view_controller_force_redraw(controller);

    const int code = qm_engine_run_event_loop(engine);
    qm_view_controller_destroy(controller);
    return code;
}
