// The Win32 host: prepares the process, creates its window hidden with the engine's view
// inside, shows it after the application's first frame and runs the message loop until
// the window is closed.

#include "enginewindow.h"
#include "hostsupport.h"

#include <objbase.h>
#include <windows.h>

int APIENTRY wWinMain(HINSTANCE, HINSTANCE, wchar_t *, int)
{
    hostsupport::attachOrCreateConsole();
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);

    EngineProject project = EngineProject::forDataFolder("data");
    project.arguments = hostsupport::argumentsOf(GetCommandLineW());

    EngineWindow window(project);
    if (!window.create(L"quizmoor", Point{10, 10}, Size{1280, 720}))
        return EXIT_FAILURE; // COM stays initialised: the process ends here anyway
    window.setQuitOnClose(true);
    // The station's screen stays on while the program runs.
    const hostsupport::DisplayKeptOn displayOn;

    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }

    CoUninitialize();
    return EXIT_SUCCESS;
}
