#pragma once

// The main window: starts the engine with the project, embeds the engine's view as its
// child and shows itself after the first frame.

#include "engine.h"
#include "win32window.h"

#include <string>
#include <vector>

// What the engine is started with; paths relative to the executable's folder, UTF-8.
struct EngineProject
{
    std::string assetsPath;
    std::string icuDataPath;
    std::string appLibraryPath;
    std::vector<std::string> arguments;

    // "data" + "\app_assets", "\icudtl.dat", "\app.so".
    static EngineProject forDataFolder(const std::string &dataFolder);
};

class EngineWindow : public Win32Window
{
public:
    explicit EngineWindow(const EngineProject &project);
    ~EngineWindow() override;

protected:
    bool onCreate() override;
    void onDestroy() override;
    LRESULT handleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) override;

private:
    void releaseController();

    EngineProject m_project;
    QmViewController *m_controller = nullptr;
};
