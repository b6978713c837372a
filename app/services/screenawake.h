#pragma once

// Keeps the display on while the program runs: the desktop's screen saver, blanking and
// power saving would otherwise turn the station's attract screen black. The program's own
// screen saver is not involved. Several ways exist; the first that takes hold is kept
// until the program ends, and the log names it once.

#include "../core/appexport.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <memory>
#include <vector>

// One way of keeping the display on. Destroying a held one lets the display sleep again.
class APP_EXPORT DisplayHold
{
public:
    virtual ~DisplayHold() = default;
    // Named in the log line.
    virtual QString name() const = 0;
    // True once the display is kept on this way.
    virtual QCoro::Task<bool> take() = 0;
};

class APP_EXPORT ScreenAwake
{
public:
    using Ways = std::vector<std::unique_ptr<DisplayHold>>;

    // Tries the ways in order; keeps the first that takes hold and drops the others.
    // Logs "屏幕常亮: <name>" or, when none takes hold, "屏幕常亮: 无可用方式".
    static QCoro::Task<> start(Ways ways);
    // Lets the display sleep again (also at exit).
    static void release();
    // The name of the way held, empty when none.
    static QString held();

    // The ways of this platform, best first.
    static Ways platformWays();
};
