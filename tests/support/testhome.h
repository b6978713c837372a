#pragma once

#include <QString>
#include <QTemporaryDir>

// A private home for one test process: HOME, the XDG folders and the documents folder
// point into a temporary directory, so no test touches the user's settings, documents
// or logs. Construct it before the Q*Application.
class TestHome
{
public:
    TestHome();
    QString path() const { return m_dir.path(); }
    QString documents() const;
    QString logs() const;

private:
    QTemporaryDir m_dir;
};

// Opens a fresh settings store inside the test home and registers it for SpUtil.
void openTestSettings();
// Forgets the registered settings store and deletes its file.
void dropTestSettings();

// The folder of committed fixtures (tests/data).
QString testDataPath(const QString &name);

// QTEST_MAIN with a private home and the offscreen platform.
#define QUIZMOOR_TEST_MAIN(TestObject)                                                                                 \
    int main(int argc, char *argv[])                                                                                   \
    {                                                                                                                  \
        TestHome home;                                                                                                 \
        QGuiApplication app(argc, argv);                                                                               \
        app.setAttribute(Qt::AA_Use96Dpi, true);                                                                       \
        TestObject tc;                                                                                                 \
        QTEST_SET_MAIN_SOURCE_PATH                                                                                     \
        return QTest::qExec(&tc, argc, argv);                                                                          \
    }
