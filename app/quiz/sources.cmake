# quiz: one quiz run (QuizLogic), the quiz screen and the result. May include core/,
# bank/ and design/.
target_sources(app PRIVATE
  quiz/idlereturn.cpp quiz/idlereturn.h
  quiz/quizanswers.cpp quiz/quizanswers.h
  quiz/quizbinding.cpp quiz/quizbinding.h
  quiz/quizlogic.cpp quiz/quizlogic.h
  quiz/quizpictures.cpp quiz/quizpictures.h
  quiz/quizresult.cpp quiz/quizresult.h)
list(APPEND APP_QML_FILES
  quiz/CorrectAnswerLine.qml
  quiz/CountdownChip.qml
  quiz/ExplanationPanel.qml
  quiz/IdlePrompt.qml
  quiz/OptionList.qml
  quiz/OptionTile.qml
  quiz/PictureViewer.qml
  quiz/QuestionCard.qml
  quiz/QuestionPicture.qml
  quiz/QuitDialog.qml
  quiz/QuizBackground.qml
  quiz/QuizBottomArea.qml
  quiz/QuizLoading.qml
  quiz/QuizPage.qml
  quiz/QuizTopBar.qml
  quiz/QuizView.qml
  quiz/ResultBadge.qml
  quiz/ResultView.qml
  quiz/ScoreRing.qml
  quiz/StatLine.qml)
