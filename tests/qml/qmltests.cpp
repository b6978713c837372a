// Runs one tst_*.qml file (given with -input) against the application's QML module,
// in a private home with the application fonts loaded.

#include "shell/appui.h"
#include "testhome.h"

#include <QQmlEngine>
#include <QtQuickTest>

class Setup : public QObject
{
    Q_OBJECT
public slots:
    void applicationAvailable()
    {
        AppUi::loadFonts();
        openTestSettings();
    }
    void qmlEngineAvailable(QQmlEngine *engine) { engine->addImportPath(QStringLiteral("qrc:/")); }
};

int main(int argc, char *argv[])
{
    TestHome home;
    QTEST_SET_MAIN_SOURCE_PATH
    Setup setup;
    return quick_test_main_with_setup(argc, argv, "qmltests", nullptr, &setup);
}

#include "qmltests.moc"
