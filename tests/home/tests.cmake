quizmoor_add_test(tst_splashlogic home/tst_splashlogic.cpp)
quizmoor_add_test(tst_pinrecord home/tst_pinrecord.cpp)
quizmoor_add_test(tst_saverstate home/tst_saverstate.cpp)
quizmoor_add_qml_tests(home)
