quizmoor_add_test(tst_quizresult quiz/tst_quizresult.cpp)
quizmoor_add_test(tst_quizlogic quiz/tst_quizlogic.cpp quiz/quizfixtures.h)
quizmoor_add_test(tst_quizpage quiz/tst_quizpage.cpp quiz/quizfixtures.h)
