target_sources(app PRIVATE
  quiz/quizbinding.cpp quiz/quizbinding.h
  quiz/quizlogic.h)
list(APPEND APP_QML_FILES quiz/QuizPage.qml)
