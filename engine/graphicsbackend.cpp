/*
 * Settles the choice in stages: an environment override ends it at once, otherwise the probe's
 * renderer name is matched against known CPU rasterizers. An empty name stands for "no usable
 * OpenGL" and leads to the software scene graph as well. Only a software result changes a Qt Quick
 * setting; the other outcomes differ just in the log line.
 */
#include "graphicsbackend.h"

#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QQuickWindow>
#include <QSGRendererInterface>

namespace graphicsbackend {

bool isSoftwareRasterizer(const QString &renderer)
{
    static const char *const rasterizers[] = {
        "llvmpipe", "softpipe", "swiftshader", "swrast", "microsoft basic render driver", "gdi generic",
    };
    const QString name = renderer.toLower();
    for (const char *r : rasterizers) {
        // A substring match, because drivers put more text around the name; the entries must stay
        // lower case, as "GDI Generic" arrives here as "gdi generic".
        if (name.contains(QLatin1String(r)))
            return true;
    }
    return false;
}

QString probeOpenGLRenderer()
{
    QOpenGLContext context;
    if (!context.create())
        return QString();
    QOffscreenSurface surface;
    surface.setFormat(context.format());
    surface.create();
    if (!surface.isValid() || !context.makeCurrent(&surface))
        return QString();
    // glGetString answers only while the context is current, so the name is copied into a QString
    // before doneCurrent().
    const auto *name = reinterpret_cast<const char *>(context.functions()->glGetString(GL_RENDERER));
    const QString renderer = name ? QString::fromLatin1(name).trimmed() : QString();
    context.doneCurrent();
    return renderer;
}

Choice choose(const std::function<QString()> &probe)
{
    Choice choice;
    for (const char *variable : {"QT_QUICK_BACKEND", "QSG_RHI_BACKEND"}) {
        const QString value = qEnvironmentVariable(variable);
        // A variable set to nothing counts as unset. With an override the probe is skipped, so
        // renderer stays empty and software false, whatever backend the variable names.
        if (!value.isEmpty()) {
            choice.logLine = QStringLiteral("图形渲染: 按环境变量 %1=%2").arg(QLatin1String(variable), value);
            return choice;
        }
    }
    choice.renderer = probe ? probe() : QString();
    if (choice.renderer.isEmpty()) {
        choice.software = true;
        choice.logLine = QStringLiteral("图形渲染: 软件场景图（无法使用 OpenGL）");
    } else if (isSoftwareRasterizer(choice.renderer)) {
        choice.software = true;
        choice.logLine = QStringLiteral("图形渲染: 软件场景图（OpenGL 渲染器为软件光栅化: %1）").arg(choice.renderer);
    } else {
        choice.logLine = QStringLiteral("图形渲染: 默认后端（OpenGL 渲染器: %1）").arg(choice.renderer);
    }
    if (choice.software)
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    return choice;
}

} // namespace graphicsbackend
