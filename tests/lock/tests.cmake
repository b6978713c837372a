quizmoor_add_test(tst_pinrecord lock/tst_pinrecord.cpp)
quizmoor_add_qml_tests(lock)
quizmoor_add_test(tst_pinlockout lock/tst_pinlockout.cpp)
