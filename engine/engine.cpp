#include "engine.h"

#include "appentry.h"

#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <QPointer>
#include <QQuickWindow>
#include <cstdio>
#include <memory>

namespace qmengine {

struct Engine
{
    Project project;
    std::unique_ptr<QLibrary> library;
    QuizmoorAppMain entry = nullptr;
    std::function<void()> nextFrame;
    QPointer<QQuickWindow> window;
    QMetaObject::Connection frameConnection;

    void armNextFrame()
    {
        if (!window || !nextFrame)
            return;
        QObject::disconnect(frameConnection);
        frameConnection = QObject::connect(window, &QQuickWindow::frameSwapped, window, [this] {
            QObject::disconnect(frameConnection);
            auto callback = std::move(nextFrame);
            nextFrame = nullptr;
            if (callback)
                callback();
        });
    }
};

struct ViewController
{
    std::unique_ptr<Engine> engine;
    std::unique_ptr<QQuickWindow> window;
};

Project projectForDataFolder(const QString &dataFolder)
{
    Project p;
    p.assetsPath = dataFolder;
    p.icuDataPath = dataFolder + QStringLiteral("/icudtl.dat");
    p.appLibraryPath = dataFolder + QStringLiteral("/libapp.so");
    return p;
}

Engine *createEngine(const Project &project)
{
    auto engine = std::make_unique<Engine>();
    engine->project = project;
    if (!QFileInfo::exists(project.appLibraryPath)) {
        std::fprintf(stderr, "Application library not found: %s\n", qPrintable(project.appLibraryPath));
        return nullptr;
    }
    engine->library = std::make_unique<QLibrary>(project.appLibraryPath);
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

ViewController *createViewController(int width, int height, Engine *engine)
{
    if (!engine || !engine->entry) {
        std::fprintf(stderr, "Failed to create view controller.\n");
        std::fflush(stderr);
        delete engine;
        return nullptr;
    }
    auto controller = std::make_unique<ViewController>();
    controller->engine.reset(engine);
    controller->window = std::make_unique<QQuickWindow>();
    controller->window->resize(width, height);
    engine->window = controller->window.get();
    engine->armNextFrame();

    QuizmoorAppContext context;
    context.window = controller->window.get();
    context.assetsPath = engine->project.assetsPath;
    context.arguments = engine->project.entryArguments;
    if (engine->entry(&context) != 0) {
        std::fprintf(stderr, "Failed to create view controller.\n");
        std::fflush(stderr);
        return nullptr;
    }
    return controller.release();
}

QWindow *viewWindow(ViewController *controller)
{
    return controller ? controller->window.get() : nullptr;
}

Engine *engineOf(ViewController *controller)
{
    return controller ? controller->engine.get() : nullptr;
}

void setNextFrameCallback(Engine *engine, std::function<void()> callback)
{
    if (!engine)
        return;
    engine->nextFrame = std::move(callback);
    engine->armNextFrame();
}

void forceRedraw(ViewController *controller)
{
    if (controller && controller->window)
        controller->window->update();
}

void reloadSystemFonts(Engine *engine)
{
    // Qt's platform integration refreshes its font database when the system's font set
    // changes; a redraw makes the view pick up the new families.
    if (engine && engine->window)
        engine->window->update();
}

void destroyViewController(ViewController *controller)
{
    if (!controller)
        return;
    controller->window.reset();
    // The application library stays loaded: objects it created may still be queued for
    // deletion until the event loop ends.
    controller->engine.reset();
    delete controller;
}

} // namespace qmengine
