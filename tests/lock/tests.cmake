quizmoor_add_test(tst_pinrecord lock/tst_pinrecord.cpp)
quizmoor_add_qml_tests(lock)
