// The program can end while the fonts are still being prepared on a worker thread
// (start-up stopped early and the window was closed at once): the preparation must be
// over before the application object, and the font database with it, goes.

#include "shell/appui.h"
#include "testhome.h"

#include <QGuiApplication>
#include <cstdio>

int main(int argc, char *argv[])
{
    TestHome home;
    {
        QGuiApplication app(argc, argv);
        AppUi::prepareFonts();
    }
    std::puts("ended cleanly");
    return 0;
}
