quizmoor_add_test(tst_logger core/tst_logger.cpp)
quizmoor_add_test(tst_settings core/tst_settings.cpp)
quizmoor_add_test(tst_errorhooks core/tst_errorhooks.cpp)
quizmoor_add_test(tst_notices core/tst_notices.cpp)
