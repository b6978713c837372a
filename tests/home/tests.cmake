quizmoor_add_test(tst_splashlogic home/tst_splashlogic.cpp)
quizmoor_add_test(tst_splashpage home/tst_splashpage.cpp)
