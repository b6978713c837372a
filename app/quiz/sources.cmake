target_sources(app PRIVATE
  quiz/quizanswers.cpp quiz/quizanswers.h
  quiz/quizbinding.cpp quiz/quizbinding.h
  quiz/quizlogic.cpp quiz/quizlogic.h
  quiz/quizresult.cpp quiz/quizresult.h)
list(APPEND APP_QML_FILES quiz/QuizPage.qml)
