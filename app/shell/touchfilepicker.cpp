#include "touchfilepicker.h"

#include <QCoro/QCoroSignal>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <memory>

TouchFilePicker::TouchFilePicker(QQmlEngine *engine, QQuickWindow *window, FilePickerLogic::Places places)
    : m_engine(engine)
    , m_window(window)
    , m_places(std::move(places))
{}

QCoro::Task<QStringList> TouchFilePicker::pick(Request request)
{
    if (!m_engine || !m_window)
        co_return QStringList();
    // The state lives as long as this call and is deleted after its view.
    std::unique_ptr<FilePickerLogic, void (*)(QObject *)> logic(new FilePickerLogic(request, m_places),
                                                               [](QObject *o) { o->deleteLater(); });
    QQmlComponent component(m_engine, QUrl(QStringLiteral("qrc:/Quizmoor/design/DsFilePicker.qml")));
    QObject *view = component.isError() ? nullptr : component.beginCreate(m_engine->rootContext());
    if (!view) {
        qWarning("File picker unavailable: %s", qPrintable(component.errorString()));
        co_return QStringList();
    }
    // Over the window's contents: the popup finds the window's overlay through its parent.
    view->setParent(m_window->contentItem());
    view->setProperty("parent", QVariant::fromValue(m_window->contentItem()));
    component.setInitialProperties(view, {{QStringLiteral("logic"), QVariant::fromValue(logic.get())}});
    component.completeCreate();
    QMetaObject::invokeMethod(view, "open");
    // The window may take the view with it first.
    const QPointer<QObject> shown(view);
    const QStringList paths = co_await qCoro(logic.get(), &FilePickerLogic::finished);
    if (shown)
        shown->deleteLater(); // before the state, whose deletion is posted on return
    co_return paths;
}
