#pragma once

#include "../core/filepicker.h"

#include <QPointer>

class QQmlEngine;
class QQuickWindow;

// The program's file picker on Windows: Qt Quick's file dialog over the application window (the
// platform's own dialog where Qt has one, Qt's dialog otherwise).
class QuickFilePicker : public FilePicker
{
public:
    QuickFilePicker(QQmlEngine *engine, QQuickWindow *window);

    QCoro::Task<QStringList> pick(Request request) override;

private:
    QPointer<QQmlEngine> m_engine;
    QPointer<QQuickWindow> m_window;
};
