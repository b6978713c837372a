#pragma once

#include "../core/filepicker.h"
#include "../design/filepickerlogic.h"

#include <QPointer>

class QQmlEngine;
class QQuickWindow;

// The program's file picker where the platform has no file dialog of its own (Linux): the
// touch-sized DsFilePicker over the application window, with the documents folder and the
// removable drives as its places.
class APP_EXPORT TouchFilePicker : public FilePicker
{
public:
    TouchFilePicker(QQmlEngine *engine, QQuickWindow *window, FilePickerLogic::Places places = {});

    QCoro::Task<QStringList> pick(Request request) override;

private:
    QPointer<QQmlEngine> m_engine;
    QPointer<QQuickWindow> m_window;
    FilePickerLogic::Places m_places;
};
