#pragma once

#include "privatehome.h"

#include <QString>

using TestHome = PrivateHome;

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
        TestObject tc;                                                                                                 \
        QTEST_SET_MAIN_SOURCE_PATH                                                                                     \
        return QTest::qExec(&tc, argc, argv);                                                                          \
    }
