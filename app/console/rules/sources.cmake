# console/rules: the quiz rules and start-up tab — RulesLogic (random order, the three
# number fields, start with the system) and its QML.
# May include core/, services/ and the console's shared headers.
target_sources(app PRIVATE
  console/rules/ruleslogic.cpp console/rules/ruleslogic.h)
list(APPEND APP_QML_FILES
  console/rules/NumberField.qml
  console/rules/QuizRulesTab.qml
  console/rules/StartupCard.qml)
