# The console's tests follow its folders: the shell, then one folder per tab. A tab's
# C++ tests build that tab's object alone (consoletesting.h's TabFixture); what needs the
# whole console goes through SettingLogic (ConsoleFixture) or the page.
quizmoor_add_qml_tests(console)
quizmoor_add_test(tst_settinglogic console/shell/tst_settinglogic.cpp console/consoletesting.h)
quizmoor_add_test(tst_settingtabspage console/shell/tst_settingtabspage.cpp console/consoletesting.h)
quizmoor_add_qml_tests(console/shell)
quizmoor_add_test(tst_consolebank console/bank/tst_consolebank.cpp console/consoletesting.h)
target_link_libraries(tst_consolebank PRIVATE banktesting)
quizmoor_add_test(tst_banksynccard console/bank/tst_banksynccard.cpp console/consoletesting.h)
target_link_libraries(tst_banksynccard PRIVATE banktesting)
quizmoor_add_qml_tests(console/bank)
foreach(t rules/tst_rulestab appearance/tst_appearancetab pictures/tst_pictures saver/tst_savertab
          security/tst_securitytab)
  get_filename_component(name ${t} NAME)
  quizmoor_add_test(${name} console/${t}.cpp console/tabtesting.h console/consoletesting.h)
endforeach()
# The About tab meets the upgrade flow: it uses the services' test server and installer.
quizmoor_add_test(tst_aboutconsole console/about/tst_aboutconsole.cpp console/consoletesting.h)
target_link_libraries(tst_aboutconsole PRIVATE servicestesting)
quizmoor_add_test(tst_statstab console/stats/tst_statstab.cpp console/consoletesting.h)
