// General states: none yet beyond --set. Feature states live beside this file.
#include "../screenshotstate.h"

static const ScreenshotState blank(QStringLiteral("blank"), QStringLiteral("the route as it starts (no changes)"),
                                   nullptr, nullptr);
