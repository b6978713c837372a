# console: the administration console. The shell (shell/) holds the page, the navigation
# and the tab switch and owns one object per tab; each tab has a folder of its own with
# its QML and its C++ together. The headers every tab shares (the text field's content,
# what a tab gets of the shell) sit here. Only the shell includes the tabs.
target_sources(app PRIVATE
  console/tabseams.h
  console/timechoices.h
  console/textcontroller.h)
foreach(part shell bank rules appearance saver pictures security about stats)
  include(console/${part}/sources.cmake)
endforeach()
