#include "appui.h"

#include "quickfilepicker.h"
#include "touchfilepicker.h"
#include "routes.h"
#include "../core/firstframe.h"
#include "../core/router.h"
#include "../design/appthemedata.h"

#include <QFontDatabase>
#include <QFuture>
#include <QtConcurrent/QtConcurrentRun>
#include <QPointer>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

namespace {
QQmlEngine *g_engine = nullptr;
}

namespace {

QFuture<void> g_fontsPrepared;
bool g_fontsStarted = false;

void registerFonts()
{
    QFontDatabase::addApplicationFont(QStringLiteral(":/fonts/MaterialIcons-Regular.ttf"));
    // Reading the system's font configuration and listing its families is the slow part
    // of the first text layout.
    QFontDatabase::families();
}

void waitForFonts()
{
    g_fontsPrepared.waitForFinished();
}

} // namespace

void AppUi::prepareFonts()
{
    // QFontDatabase is thread-safe.
    if (g_fontsStarted)
        return;
    g_fontsStarted = true;
    g_fontsPrepared = QtConcurrent::run(&registerFonts);
    // The font database goes with the application object, before Qt waits for its
    // worker threads, and the program may end while this still runs (start-up stopped,
    // the window closed at once): the application object's end waits for it first.
    if (QCoreApplication::instance())
        qAddPostRoutine(&waitForFonts);
}

void AppUi::loadFonts()
{
    static bool loaded = false;
    if (loaded)
        return;
    loaded = true;
    if (g_fontsStarted)
        g_fontsPrepared.waitForFinished();
    else
        registerFonts();
    // The application theme: Quick Controls style, palette, font and its fallbacks.
    AppThemeData::light().apply();
}

namespace {

// The texts of Qt's own file dialog that Qt's Chinese catalogue leaves out. Asked after
// the catalogues, so theirs win where they have one.
class MissingQtTexts : public QTranslator
{
public:
    using QTranslator::QTranslator;
    bool isEmpty() const override { return false; }
    QString translate(const char *context, const char *sourceText, const char *, int) const override
    {
        if (qstrcmp(context, "FileDialog") != 0)
            return QString();
        if (qstrcmp(sourceText, "File name") == 0)
            return QStringLiteral("文件名");
        if (qstrcmp(sourceText, "Filter") == 0)
            return QStringLiteral("文件类型");
        return QString();
    }
};

} // namespace

int AppUi::loadQtTranslations(const QString &folder)
{
    const QString from = folder.isEmpty() ? QLibraryInfo::path(QLibraryInfo::TranslationsPath) : folder;
    const QLocale chinese(QLocale::Chinese, QLocale::SimplifiedChineseScript, QLocale::China);
    // Installed first: the translator installed last is asked first.
    static MissingQtTexts *gaps = nullptr;
    if (!gaps) {
        gaps = new MissingQtTexts(QCoreApplication::instance());
        QCoreApplication::installTranslator(gaps);
    }
    int loaded = 0;
    for (const QString &catalogue : {QStringLiteral("qt"), QStringLiteral("qtdeclarative")}) {
        auto *translator = new QTranslator(QCoreApplication::instance());
        if (translator->load(chinese, catalogue, QStringLiteral("_"), from) && QCoreApplication::installTranslator(translator))
            ++loaded;
        else
            delete translator;
    }
    return loaded;
}

QQmlEngine *AppUi::createEngine(QObject *parent)
{
    auto *engine = new QQmlEngine(parent);
    engine->addImportPath(QStringLiteral("qrc:/"));
    return engine;
}

QQmlEngine *AppUi::engine()
{
    return g_engine;
}

QQuickItem *AppUi::start(QQuickWindow *window)
{
    // Entrances start with the window's first frame; what it does not need comes after.
    FirstFrame::instance()->awaitFrame(window);
    loadFonts();
    if (!g_engine)
        g_engine = createEngine();
    Router::instance()->setRoutes(Routes::routePage());

    QQmlComponent component(g_engine, QUrl(QStringLiteral("qrc:/Quizmoor/shell/Main.qml")));
    if (component.isError()) {
        qCritical("%s", qPrintable(component.errorString()));
        return nullptr;
    }
    QObject *object = component.beginCreate(g_engine->rootContext());
    auto *root = qobject_cast<QQuickItem *>(object);
    if (!root) {
        delete object;
        qCritical("The root of the UI is not an item");
        return nullptr;
    }
    root->setParent(window->contentItem());
    root->setParentItem(window->contentItem());
    component.completeCreate();
#ifdef Q_OS_WIN
    FilePicker::setShared(std::make_shared<QuickFilePicker>(g_engine, window));
#else
    // No file dialog fit for a touch screen here: the program's own.
    FilePicker::setShared(std::make_shared<TouchFilePicker>(g_engine, window));
#endif
    // The screens and the QML engine end with the event loop, while the application
    // object still exists: the engine's picture-loading thread is stopped and joined
    // before Qt's own shut-down, not raced by it. The routes still open close after
    // their pages, as when they are left: their controllers' onClose runs and the
    // controllers go with the deletions the event loop's end still delivers.
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, qApp, [root = QPointer<QQuickItem>(root)] {
        FilePicker::setShared(nullptr);
        delete root.data();
        delete g_engine;
        g_engine = nullptr;
        Router::instance()->reset();
    });
    Router::instance()->push(Routes::initialRoute());
    return root;
}
