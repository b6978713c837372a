#include "quickfilepicker.h"

#include <QCoro/QCoroFuture>
#include <QDir>
#include <QFileInfo>
#include <QPromise>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QStandardPaths>
#include <QUrl>
#include <memory>

namespace {

// Turns the dialog's accepted()/rejected() into one result. A dialog that is closed
// without either (a press outside it while it was still opening, for one) counts as
// cancelled, so whoever waits for it is never left waiting.
class DialogWaiter : public QObject
{
    Q_OBJECT
public:
    explicit DialogWaiter(QObject *dialog)
        : QObject(dialog)
        , m_dialog(dialog)
    {
        m_promise.start();
        connect(dialog, SIGNAL(accepted()), this, SLOT(onAccepted()));
        connect(dialog, SIGNAL(rejected()), this, SLOT(onRejected()));
        connect(dialog, SIGNAL(visibleChanged()), this, SLOT(onVisibleChanged()));
    }
    ~DialogWaiter() override { finish({}); }

    QFuture<QStringList> future() { return m_promise.future(); }

private slots:
    void onAccepted()
    {
        QStringList paths;
        for (const QUrl &url : m_dialog->property("selectedFiles").value<QList<QUrl>>()) {
            if (url.isLocalFile())
                paths.append(QDir::toNativeSeparators(url.toLocalFile()));
        }
        finish(paths);
    }
    void onRejected() { finish({}); }
    void onVisibleChanged()
    {
        if (!m_dialog || m_dialog->property("visible").toBool())
            return;
        // A dialog that answers hides first and then says how: wait for that.
        QMetaObject::invokeMethod(this, [this] { finish({}); }, Qt::QueuedConnection);
    }

private:
    void finish(const QStringList &paths)
    {
        if (m_done)
            return;
        m_done = true;
        m_promise.addResult(paths);
        m_promise.finish();
        if (m_dialog)
            m_dialog->deleteLater();
    }

    QPointer<QObject> m_dialog;
    QPromise<QStringList> m_promise;
    bool m_done = false;
};

const QByteArray dialogQml = "import QtQuick\nimport QtQuick.Dialogs\nFileDialog {}\n";

} // namespace

QuickFilePicker::QuickFilePicker(QQmlEngine *engine, QQuickWindow *window)
    : m_engine(engine)
    , m_window(window)
{}

QCoro::Task<QStringList> QuickFilePicker::pick(Request request)
{
    if (!m_engine)
        co_return QStringList();
    QQmlComponent component(m_engine);
    component.setData(dialogQml, QUrl(QStringLiteral("qrc:/Quizmoor/shell/FilePicker.qml")));
    QObject *dialog = component.create();
    if (!dialog) {
        qWarning("File dialog unavailable: %s", qPrintable(component.errorString()));
        co_return QStringList();
    }
    QString folder = request.startFolder;
    if (folder.isEmpty())
        folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    dialog->setProperty("parentWindow", QVariant::fromValue(static_cast<QWindow *>(m_window.data())));
    dialog->setProperty("title", request.title);
    dialog->setProperty("nameFilters", request.nameFilters);
    dialog->setProperty("fileMode", request.save ? 2 : request.multiple ? 1 : 0); // SaveFile, OpenFiles, OpenFile
    // Qt's own dialog (used where the platform has none) takes its texts from Qt's
    // catalogue, but labels its button "Open" also when saving.
    if (request.save)
        dialog->setProperty("acceptLabel", QStringLiteral("保存"));
    dialog->setProperty("currentFolder", QUrl::fromLocalFile(folder));
    if (request.save)
        dialog->setProperty("defaultSuffix", QFileInfo(request.suggestedName).suffix());
    if (request.save && !request.suggestedName.isEmpty())
        dialog->setProperty("selectedFile", QUrl::fromLocalFile(QDir(folder).filePath(request.suggestedName)));

    auto *waiter = new DialogWaiter(dialog);
    QFuture<QStringList> chosen = waiter->future();
    QMetaObject::invokeMethod(dialog, "open");
    const QStringList paths = co_await chosen;
    co_return paths;
}

#include "quickfilepicker.moc"
