#pragma once

// A small embedding interface for the UI engine. The host program talks to the engine
// only through these calls, so a native host (Win32 window) and the portable host use
// the same sequence: create engine, create view controller, embed its window, wait for
// the first frame, run the message loop, destroy.

#include <QString>
#include <QStringList>
#include <functional>

class QWindow;

namespace qmengine {

struct Project
{
    QString assetsPath;     // data/ + "/app_assets" equivalent: folder of packaged assets
    QString icuDataPath;    // kept for parity with native hosts; Qt brings its own ICU
    QString appLibraryPath; // the application library to load
    QStringList entryArguments;
};

// Builds the project for a data folder: assets, ICU data and the application library.
Project projectForDataFolder(const QString &dataFolder);

struct Engine;
struct ViewController;

// Loads the application library. Returns nullptr (with a reason on stderr) when it
// cannot be loaded or has no entry point.
Engine *createEngine(const Project &project);

// Creates the view (hidden, size in logical pixels) and runs the application's entry
// point in it. Takes ownership of the engine. Returns nullptr and writes
// "Failed to create view controller." to stderr when that fails.
ViewController *createViewController(int width, int height, Engine *engine);

QWindow *viewWindow(ViewController *controller);
Engine *engineOf(ViewController *controller);

// Runs the callback once, after the next frame has been drawn.
void setNextFrameCallback(Engine *engine, std::function<void()> callback);
void forceRedraw(ViewController *controller);
void reloadSystemFonts(Engine *engine);

// Destroys the view and ends the engine.
void destroyViewController(ViewController *controller);

} // namespace qmengine
