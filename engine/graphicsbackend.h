#pragma once

// Which scene graph the engine's view renders with. Qt's default on Linux is OpenGL; on a
// machine without a GPU that means a software rasterizer (llvmpipe and its kin) drawing
// every frame of the whole window, far dearer than Qt's own software scene graph, which
// redraws only what changed. So before the first window exists the engine asks OpenGL
// who renders, and takes the software scene graph when that is a software rasterizer or
// when there is no OpenGL at all. An operator's own choice (QT_QUICK_BACKEND or
// QSG_RHI_BACKEND in the environment) is left alone.

#include <QString>
#include <functional>

namespace graphicsbackend {

struct Choice
{
    bool software = false;  // the software scene graph was chosen here
    QString renderer;       // the OpenGL renderer's name; empty when not asked or no OpenGL
    QString logLine;        // one line for the application log: the choice and the renderer
};

// Is this OpenGL renderer (GL_RENDERER) a rasterizer running on the CPU?
bool isSoftwareRasterizer(const QString &renderer);

// The OpenGL renderer's name, from a throwaway context; empty when none can be made.
QString probeOpenGLRenderer();

// Decides, and applies a software choice to Qt Quick. Call before the first QQuickWindow
// is created. `probe` is the renderer question (tests pass their own).
Choice choose(const std::function<QString()> &probe = probeOpenGLRenderer);

} // namespace graphicsbackend
