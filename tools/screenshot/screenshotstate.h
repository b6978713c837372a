#pragma once

// Named screen states for the screenshot tool. A state has up to three optional steps: one
// that runs before the UI starts (seed settings or the question bank), one that runs once
// the requested route is showing (drive its controller, open a dialog), and one that runs
// shortly before the picture is taken (for things that do not stay on screen, such as a
// notice that hides itself after two seconds). Each
// feature adds its states in a file under states/, registered with a static
// ScreenshotState object.

#include <QString>
#include <QStringList>
#include <functional>

class QQuickWindow;
class QQuickItem;

struct ScreenshotContext
{
    QQuickWindow *window = nullptr;
    QQuickItem *root = nullptr;
    QString documents;  // the private documents folder of this run
    QString argument;   // text after "name:" in --state name:argument
};

class ScreenshotState
{
public:
    using Step = std::function<void(ScreenshotContext &)>;

    ScreenshotState(const QString &name, const QString &description, Step beforeUi, Step afterRoute,
                    Step beforeGrab = nullptr);

    static const ScreenshotState *find(const QString &name);
    static QStringList names();

    QString name;
    QString description;
    Step beforeUi;
    Step afterRoute;
    Step beforeGrab;
};
