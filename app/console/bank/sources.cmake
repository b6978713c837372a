# console/bank: the question bank tab — BankLogic (the list, editor, import and its
# report, export, template, answer counts), QuestionListModel, QuestionEditor, the tab's
# toolbar, statistics row and cards with their pictures' thumbnails, the editor dialog, the import report, and the card
# and dialog of following a published bank (BankSyncCard).
# May include core/, bank/, services/ and the console's shared headers.
target_sources(app PRIVATE
  console/bank/banklogic.cpp console/bank/banklogic.h
  console/bank/banksynccard.cpp console/bank/banksynccard.h
  console/bank/questioneditor.cpp console/bank/questioneditor.h
  console/bank/questionlistmodel.cpp console/bank/questionlistmodel.h
  console/bank/questionthumbs.cpp console/bank/questionthumbs.h)
list(APPEND APP_QML_FILES
  # The tab.
  console/bank/BankQuestionCard.qml
  console/bank/BankStatsRow.qml
  console/bank/BankTab.qml
  console/bank/BankSyncStrip.qml
  console/bank/BankToolbar.qml
  console/bank/BankFilterBar.qml
  console/bank/FilterChip.qml
  console/bank/HoverLiftCard.qml
  console/bank/OptionPair.qml
  console/bank/OptionView.qml
  console/bank/WrapRow.qml
  # The question editor.
  console/bank/AnswerPanel.qml
  console/bank/EditorAnswerPanel.qml
  console/bank/EditorPicture.qml
  console/bank/Field.qml
  console/bank/JudgmentButton.qml
  console/bank/LetterChip.qml
  console/bank/OptionField.qml
  console/bank/QuestionEditorDialog.qml
  console/bank/SectionTitle.qml
  console/bank/TypeSelector.qml
  # Following a published bank.
  console/bank/BankSyncDialog.qml
  # The import's choice and report.
  console/bank/ImportChoiceDialog.qml
  console/bank/ImportReportDialog.qml)
