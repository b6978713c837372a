# console: the administration console (SettingLogic, SettingPage, bank tab, editor,
# settings tabs). May include core/, bank/, design/, lock/ and services/.
# SettingLogic's operations for each tab live in settinglogic_<tab>.cpp.
target_sources(app PRIVATE
  console/settingbinding.cpp console/settingbinding.h
  console/settinglogic.cpp console/settinglogic.h
  console/settinglogic_about.cpp
  console/settinglogic_appearance.cpp
  console/settinglogic_bank.cpp
  console/questioneditor.cpp console/questioneditor.h
  console/questionlistmodel.cpp console/questionlistmodel.h
  console/settinglogic_quiz.cpp
  console/settinglogic_saver.cpp
  console/settinglogic_security.cpp
  console/picturecopies.cpp console/picturecopies.h
  console/picturethumbs.cpp console/picturethumbs.h
  console/textcontroller.h)
list(APPEND APP_QML_SINGLETONS console/ConsoleTabs.qml)
list(APPEND APP_QML_FILES
  # The shell.
  console/CenterColumn.qml
  console/ConsoleSidebar.qml
  console/ConsoleTabs.qml
  console/ConsoleTopBar.qml
  console/LiveClock.qml
  console/PanelHeader.qml
  console/SettingPage.qml
  console/SettingRow.qml
  console/SidebarItem.qml
  console/TabArea.qml
  console/WrapRow.qml
  # The question bank tab.
  console/BankQuestionCard.qml
  console/BankStatsRow.qml
  console/BankTab.qml
  console/BankToolbar.qml
  console/HoverLiftCard.qml
  console/OptionPair.qml
  console/OptionView.qml
  # The question editor.
  console/AnswerPanel.qml
  console/EditorAnswerPanel.qml
  console/Field.qml
  console/JudgmentButton.qml
  console/LetterChip.qml
  console/OptionField.qml
  console/ImportReportDialog.qml
  console/QuestionEditorDialog.qml
  console/SectionTitle.qml
  console/TypeSelector.qml
  # Shared by the settings tabs.
  console/ConsoleTextField.qml
  console/PanelCard.qml
  console/PictureTile.qml
  # Quiz rules and start-up.
  console/NumberField.qml
  console/QuizRulesTab.qml
  console/StartupCard.qml
  # Appearance.
  console/AppearanceTab.qml
  console/BackgroundPreviewCard.qml
  console/BgCard.qml
  console/BgGrid.qml
  console/TitleCard.qml
  # Screen saver.
  console/SaverGrid.qml
  console/SaverImageCard.qml
  console/SaverImagesCard.qml
  console/SaverTab.qml
  # Security.
  console/PwdField.qml
  console/SecurityTab.qml)
