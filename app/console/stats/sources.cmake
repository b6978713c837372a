# console/stats: the statistics tab ("数据统计") — StatsLogic (the period, the figures and
# charts of the run log, the hardest questions, the export and the reset), the period's
# days and the view's lists, and the tab's QML. May include core/, bank/ and the console's
# shared headers.
target_sources(app PRIVATE
  console/stats/statslogic.cpp console/stats/statslogic.h
  console/stats/statsperiod.cpp console/stats/statsperiod.h
  console/stats/statsview.cpp console/stats/statsview.h)
list(APPEND APP_QML_FILES
  console/stats/ChartCard.qml
  console/stats/FigureCard.qml
  console/stats/FigureGrid.qml
  console/stats/HardestList.qml
  console/stats/StatsTab.qml
  console/stats/StatsToolbar.qml)
