#pragma once

#include "fleetview.h"

#include <xlsxwriter.h>

// The fleet's health and daily use as sheets of a workbook (quizbank stats merge):
// "终端状态", every station as `quizbank dashboard` lists it, problems first; and "每日使用",
// the fleet's runs day by day for 35 days with a native chart (finished and not finished
// stacked, the pass rate as a line on its own axis).
namespace FleetSheets {

void write(lxw_workbook *workbook, const Fleet::View &fleet, lxw_format *bold, lxw_format *percent);

} // namespace FleetSheets
