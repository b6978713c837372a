quizmoor_add_test(tst_answer bank/tst_answer.cpp)
quizmoor_add_test(tst_questiondb bank/tst_questiondb.cpp bank/banktesting.h)
quizmoor_add_test(tst_questiondbopen bank/tst_questiondbopen.cpp bank/banktesting.h)
