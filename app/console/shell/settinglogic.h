#pragma once

#include "../../bank/question.h"
#include "../../core/controller.h"
#include "../bank/questioneditor.h"
#include "../bank/questionlistmodel.h"
#include "../textcontroller.h"
#include "../../services/upgradeflow.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <memory>
#include <optional>

class FilePicker;
class QuestionDbService;
struct ImportOutcome;
class QDate;
class HomeSync;
class QTimer;
struct WorkbookSave;

// Controller of the administration console ("/setting"). Created when the console opens
// (onInit loads the stored settings and starts the bank load) and disposed when it is
// left (onClose releases the text fields). Each tab's operations live in a file of their
// own (settinglogic_<tab>.cpp) and in their own section below; the shell's part — the
// shared fields, the tab switch, the notices and confirmations, leaving — is here and in
// settinglogic.cpp.
class APP_EXPORT SettingLogic : public Controller
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("SettingLogic is created by its route")

    // ---- Shell -------------------------------------------------------------------------
    Q_PROPERTY(int currentTab READ currentTab WRITE setCurrentTab NOTIFY currentTabChanged)
    Q_PROPERTY(QString appVersion READ appVersion CONSTANT)
    Q_PROPERTY(QString currentBG READ currentBG NOTIFY currentBGChanged)
    Q_PROPERTY(TextController *titleController READ titleController CONSTANT)
    Q_PROPERTY(TextController *passRateController READ passRateController CONSTANT)
    Q_PROPERTY(TextController *numQuestionsController READ numQuestionsController CONSTANT)
    Q_PROPERTY(TextController *quizDurationController READ quizDurationController CONSTANT)
    Q_PROPERTY(QString passRate READ passRate NOTIFY passRateChanged)
    Q_PROPERTY(QString numQuestions READ numQuestions NOTIFY numQuestionsChanged)
    Q_PROPERTY(QString quizDuration READ quizDuration NOTIFY quizDurationChanged)
    Q_PROPERTY(bool isRandom READ isRandom NOTIFY isRandomChanged)
    Q_PROPERTY(bool isStartOnBoot READ isStartOnBoot NOTIFY isStartOnBootChanged)
    Q_PROPERTY(bool isScreenOpen READ isScreenOpen NOTIFY isScreenOpenChanged)
    Q_PROPERTY(int screenBackTime READ screenBackTime NOTIFY screenBackTimeChanged)
    Q_PROPERTY(int screenSwitchTime READ screenSwitchTime NOTIFY screenSwitchTimeChanged)
    Q_PROPERTY(QStringList saverImages READ saverImages NOTIFY saverImagesChanged)
    Q_PROPERTY(TextController *currentPasswordField READ currentPasswordField CONSTANT)
    Q_PROPERTY(TextController *newPasswordField READ newPasswordField CONSTANT)
    Q_PROPERTY(TextController *confirmPasswordField READ confirmPasswordField CONSTANT)

public:
    // The tone of a console notice: its background colour.
    enum class SnackTone { success, warning, danger, neutral };
    Q_ENUM(SnackTone)

    // What the console reaches outside itself; tests replace any of them. An empty entry
    // means the program's own: the shared file picker, the live home controller found in
    // the controller registry, closing the console route, closing the application window.
    struct Seams
    {
        std::shared_ptr<FilePicker> filePicker;
        std::function<HomeSync *()> homeController;
        std::function<void()> leaveRoute;
        std::function<void()> closeWindow;
    };

    static constexpr int tabCount = 6;

    explicit SettingLogic(Seams seams = Seams(), QObject *parent = nullptr);
    ~SettingLogic() override;

    void onInit() override;
    void onClose() override;

    int currentTab() const { return m_currentTab; }
    // Any index is kept; the page shows an empty area outside 0 to 5.
    void setCurrentTab(int index);
    QString appVersion() const;
    QString currentBG() const { return m_currentBG; }
    TextController *titleController() const { return m_titleController; }
    TextController *passRateController() const { return m_passRateController; }
    TextController *numQuestionsController() const { return m_numQuestionsController; }
    TextController *quizDurationController() const { return m_quizDurationController; }
    QString passRate() const { return m_passRate; }
    QString numQuestions() const { return m_numQuestions; }
    QString quizDuration() const { return m_quizDuration; }
    bool isRandom() const { return m_isRandom; }
    bool isStartOnBoot() const { return m_isStartOnBoot; }
    bool isScreenOpen() const { return m_isScreenOpen; }
    int screenBackTime() const { return m_screenBackTime; }
    int screenSwitchTime() const { return m_screenSwitchTime; }
    QStringList saverImages() const { return m_saverImages; }
    TextController *currentPasswordField() const { return m_currentPasswordField; }
    TextController *newPasswordField() const { return m_newPasswordField; }
    TextController *confirmPasswordField() const { return m_confirmPasswordField; }
    // True once onClose has released the seven text fields.
    bool fieldsReleased() const;

    // Setters for the tabs' operations (they save the setting themselves).
    void setCurrentBG(const QString &value);
    void setPassRate(const QString &value);
    void setNumQuestions(const QString &value);
    void setQuizDuration(const QString &value);
    void setIsRandom(bool value);
    void setIsStartOnBoot(bool value);
    void setIsScreenOpen(bool value);
    void setScreenBackTime(int value);
    void setScreenSwitchTime(int value);
    void setSaverImages(const QStringList &value);

    // A notice at the top of the window for two seconds: white text and information
    // icon on the tone's colour.
    Q_INVOKABLE void snack(const QString &title, const QString &message, SnackTone tone);
    // A modal confirmation (danger tone, warning icon): "确定" runs onConfirm and then
    // closes the dialog; "取消", the close button and a click outside run nothing.
    void showConfirmDialog(const QString &message, std::function<void()> onConfirm, const QString &title);
    // Leaves the console for the home screen (the page closes its drawer first).
    Q_INVOKABLE void backHome();
    // Asks "确定退出系统？"; only "确定退出" closes the application.
    Q_INVOKABLE void confirmExit();
    Q_INVOKABLE void exitApp();

    // The live home controller, or none.
    HomeSync *homeController() const;
    // How to find it later, also after this controller is gone.
    std::function<HomeSync *()> homeLookup() const;
    // snack() without a console.
    static void publishSnack(const QString &title, const QString &message, SnackTone tone);
    std::shared_ptr<FilePicker> filePicker() const;

signals:
    void currentTabChanged();
    void currentBGChanged();
    void passRateChanged();
    void numQuestionsChanged();
    void quizDurationChanged();
    void isRandomChanged();
    void isStartOnBootChanged();
    void isScreenOpenChanged();
    void screenBackTimeChanged();
    void screenSwitchTimeChanged();
    void saverImagesChanged();

private:
    Seams m_seams;
    int m_currentTab = 0;
    QString m_currentBG;
    QString m_passRate = QStringLiteral("60");
    QString m_numQuestions = QStringLiteral("10");
    QString m_quizDuration = QStringLiteral("10");
    bool m_isRandom = false;
    bool m_isStartOnBoot = true;
    bool m_isScreenOpen = false;
    int m_screenBackTime = 60;
    int m_screenSwitchTime = 5;
    QStringList m_saverImages;
    QPointer<TextController> m_titleController;
    QPointer<TextController> m_passRateController;
    QPointer<TextController> m_numQuestionsController;
    QPointer<TextController> m_quizDurationController;
    QPointer<TextController> m_currentPasswordField;
    QPointer<TextController> m_newPasswordField;
    QPointer<TextController> m_confirmPasswordField;
    bool m_closed = false;

    // ---- Question bank tab, editor and import (settinglogic_bank.cpp) --------------------
    Q_PROPERTY(QuestionListModel *questionList READ questionList CONSTANT)
    Q_PROPERTY(int questionTotal READ questionTotal NOTIFY questionListChanged)
    Q_PROPERTY(int singleCount READ singleCount NOTIFY questionListChanged)
    Q_PROPERTY(int multipleCount READ multipleCount NOTIFY questionListChanged)
    Q_PROPERTY(int trueFalseCount READ trueFalseCount NOTIFY questionListChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    Q_PROPERTY(bool importing READ importing NOTIFY importingChanged)
    Q_PROPERTY(bool importPicking READ importPicking NOTIFY importingChanged)
    Q_PROPERTY(qint64 importRowsRead READ importRowsRead NOTIFY importRowsReadChanged)
    Q_PROPERTY(QuestionEditor *editor READ editor NOTIFY editorChanged)
    Q_PROPERTY(bool exporting READ exporting NOTIFY exportingChanged)
    Q_PROPERTY(QVariantMap importReport READ importReport NOTIFY importReportChanged)
    Q_PROPERTY(bool hardestFirst READ hardestFirst WRITE setHardestFirst NOTIFY hardestFirstChanged)

public:
    // The bank, newest first (ids and kinds of all questions, texts of those in view).
    QuestionListModel *questionList() const { return m_questionList; }
    int questionTotal() const;
    int singleCount() const;
    int multipleCount() const;
    int trueFalseCount() const;
    // A reload is running.
    bool loading() const { return m_pendingLoads > 0; }

    // Reads the whole bank and republishes it; tells the home controller the new size
    // when one is live. Completes later.
    Q_INVOKABLE void loadQuestions();
    QCoro::Task<> loadQuestionsTask();

    // Asks "清空全部题库？"; "确定" empties the bank, reloads and says so.
    Q_INVOKABLE void deleteALLQuestion();
    // Asks "删除这道题目？"; "确定" deletes it, reloads and says so.
    void deleteSingleQuestion(const Question &question);
    // A card's delete button (the question by its id).
    Q_INVOKABLE void deleteQuestion(qint64 id);

    // The question editor: open (add without a question, edit with one), save, close.
    // Saving validates, stores, reloads, closes and says so; a second save while the
    // first is being written does nothing.
    QuestionEditor *editor() const { return m_editor; }
    Q_INVOKABLE void showAddDialog();
    void showQuestionDialog(std::optional<Question> question);
    // A card's edit button (the question by its id).
    Q_INVOKABLE void editQuestion(qint64 id);
    Q_INVOKABLE void saveQuestion();
    QCoro::Task<> saveQuestionTask();
    Q_INVOKABLE void closeEditor();

    // "Excel 导入": picks one .xlsx, imports it (the import runs on even when the console
    // is left), reloads and says how it went. Off while an import runs.
    bool importing() const;
    // The import's file dialog is open (the button is off from the tap on).
    bool importPicking() const;
    qint64 importRowsRead() const { return m_importRowsRead; }
    Q_INVOKABLE void importExcel();
    QCoro::Task<> importExcelTask();
    // Reads the running import's row count into importRowsRead (a timer does it).
    void pollImportProgress();

    // The list's order: newest first, or the lowest correct rate first.
    bool hardestFirst() const;
    void setHardestFirst(bool value);
    // "清零统计": asks "清零作答统计？"; "确定" sets every question's counts to zero,
    // reloads and says so.
    Q_INVOKABLE void resetAnswerCounts();

    // The report of the last import that skipped rows or stored some with warnings, until
    // it is closed; empty otherwise. { title, subtitle, counts: [{label, count}], rows:
    // [{row: "第 N 行", text, skipped}] (the first reportRowLimit), more: notes left out }.
    static constexpr int reportRowLimit = 50;
    QVariantMap importReport() const { return m_importReport; }
    static QVariantMap reportView(const ImportOutcome &outcome);
    void showImportReport(const ImportOutcome &outcome);
    Q_INVOKABLE void closeImportReport();

    // "导出题库": asks where (proposing "题库导出_<date>.xlsx") and writes the whole bank
    // as a workbook the import reads; "下载模板": the header and one example of each type.
    // The file appears only when complete; a failure says why. Off while one runs.
    bool exporting() const { return m_exporting; }
    Q_INVOKABLE void exportBank();
    QCoro::Task<> exportBankTask();
    Q_INVOKABLE void downloadTemplate();
    QCoro::Task<> downloadTemplateTask();
    // The name the export's save dialog proposes for a date.
    static QString exportFileName(const QDate &date);

signals:
    void questionListChanged();
    void loadingChanged();
    void importingChanged();
    void importRowsReadChanged();
    void editorChanged();
    void exportingChanged();
    void importReportChanged();
    void hardestFirstChanged();

private:
    void setUpBank();
    // The save dialog for a workbook; empty when cancelled. ".xlsx" is added when missing.
    QCoro::Task<QString> pickSavePath(QString title, QString suggestedName);
    void setExporting(bool value);
    QCoro::Task<> saveWorkbook(WorkbookSave job);
    void showPendingReport();
    // A write to the whole bank ("清零统计", "清空题库"), run after a confirmation.
    using BankWrite = QCoro::Task<> (QuestionDbService::*)() const;
    void confirmBankWrite(const QString &title, const QString &message, BankWrite write, const QString &done);
    QCoro::Task<> bankWriteTask(BankWrite write, QString done);
    QCoro::Task<> deleteQuestionTask(qint64 id);
    QCoro::Task<> deleteOneTask(qint64 id);
    QCoro::Task<> editQuestionTask(qint64 id);
    static QCoro::Task<> runImport(QString path, std::function<HomeSync *()> home);

    QuestionListModel *m_questionList = nullptr;
    QPointer<QuestionEditor> m_editor;
    QTimer *m_importPoll = nullptr;
    qint64 m_importRowsRead = 0;
    int m_pendingLoads = 0;
    bool m_exporting = false;
    QVariantMap m_importReport;

    // ---- Quiz rules and start-up tab (settinglogic_quiz.cpp) -----------------------------
    Q_PROPERTY(QString startupHint READ startupHint CONSTANT)
public:
    // The note under the start-up switch: where the entry is written.
    static QString startupHint();
    // Sets isRandom and saves it; nothing is pushed.
    Q_INVOKABLE void toggleRandom(bool value);
    // A number field's whole text after an edit. Empty: nothing happens. In range: it
    // becomes the accepted text (as typed, "007" included), the number is saved, and pass
    // rate and number of questions are pushed to the home screen. Otherwise the field is
    // rolled back to the accepted text.
    Q_INVOKABLE void updatePassRate(const QString &text);
    Q_INVOKABLE void updateNumQuestions(const QString &text);
    Q_INVOKABLE void updateQuizDuration(const QString &text);
    // Puts text back into the field with the caret after its last character, unless the
    // field already holds it.
    void restoreController(TextController *field, const QString &text);
    // Pushes number of questions and pass rate to the home controller when one is live.
    void syncSplashConfig();
    // "同步配置到客户端": everything is saved already; says so.
    Q_INVOKABLE void onSyncConfig();
    // The switch moves at once; it moves back ("设置失败") when AutoStartService cannot
    // change the system. The setting is saved only after the change succeeded. Completes
    // later.
    Q_INVOKABLE void toggleStartOnBoot(bool value);
    QCoro::Task<> toggleStartOnBootTask(bool value);

private:
    struct NumberField;
    void updateNumber(const NumberField &field, const QString &text);

    // ---- Appearance tab (settinglogic_appearance.cpp) ------------------------------------
public:
    // A built-in picture: shown, saved, announced and pushed to the home screen.
    Q_INVOKABLE void updateBackground(const QString &assetName);
    // Picks one picture, copies it into "backgrounds" and makes it the background.
    // Completes later.
    Q_INVOKABLE void pickAndSaveImage();
    QCoro::Task<> pickAndSaveImageTask();
    // Saves the title field trimmed (possibly empty) and pushes it to the home screen.
    Q_INVOKABLE void updateTitle();

    // ---- Screen saver tab (settinglogic_saver.cpp) ---------------------------------------
    // The wait and interval choices as { label, value } pairs ("30 秒", "1 分钟", ...).
    Q_PROPERTY(QVariantList screenBackTimeChoices READ screenBackTimeChoices CONSTANT)
    Q_PROPERTY(QVariantList screenSwitchTimeChoices READ screenSwitchTimeChoices CONSTANT)
public:
    static QVariantList screenBackTimeChoices();
    static QVariantList screenSwitchTimeChoices();
    // Each sets its field and saves it; the home screen reads them at its next activity.
    Q_INVOKABLE void toggleScreen(bool value);
    Q_INVOKABLE void updateScreenBackTime(int seconds);
    Q_INVOKABLE void updateScreenSwitchTime(int seconds);
    // Picks pictures, copies them into "screensavers" and appends them. Completes later.
    Q_INVOKABLE void pickScreenSaverImages();
    QCoro::Task<> pickScreenSaverImagesTask();
    // Removes the first entry equal to path; the copy goes too when it is the console's
    // own and nothing else names it. Completes later.
    Q_INVOKABLE void deleteScreenSaverImage(const QString &path);
    QCoro::Task<> deleteScreenSaverImageTask(QString path);
    // Changes the stored picture list: reads it again (less entries whose files are
    // gone), applies edit, saves it and hands it to every open console and to the home
    // controller when one is live. The stored list is the one truth: no console writes
    // back the copy it loaded, which a pick that ended meanwhile may have outdated.
    // Returns the new list.
    using SaverImagesEdit = std::function<void(QStringList &images)>;
    static QStringList persistSaverImages(const SaverImagesEdit &edit, HomeSync *home);

private:
    void setUpSaver();
    // The stored list less the entries whose files are gone.
    static QStringList storedSaverImages();

    // ---- Security tab (settinglogic_security.cpp) ----------------------------------------
public:
    // Checks the three PIN fields in order (current PIN, six digits, not the PIN in force,
    // confirmation) and writes a new PIN record; the fields are emptied on success only.
    // Completes later.
    Q_INVOKABLE void changePassword();
    QCoro::Task<> changePasswordTask();

    // ---- About tab (settinglogic_about.cpp) ----------------------------------------------
    // The upgrade state lives in the shell's UpgradeFlow, which outlives this controller:
    // a download goes on when the console is left. None when the program registered none.
    Q_PROPERTY(UpgradeFlow *upgrade READ upgrade NOTIFY upgradeChanged)

public:
    UpgradeFlow *upgrade() const { return m_upgrade; }
    // The silent update check that every console visit starts without waiting.
    void startSilentUpdateCheck();
    // The console is left: the upgrade dialog goes with it, a download goes on.
    void endUpgradeVisit();

    Q_INVOKABLE void checkUpdate(bool silent = false);
    Q_INVOKABLE void showUpdateDialog();
    Q_INVOKABLE void downloadAndInstallUpgrade();
    Q_INVOKABLE void installDownloadedPackage();
    Q_INVOKABLE void cancelUpgradeDownload();
    Q_INVOKABLE void openInBrowser();

signals:
    void upgradeChanged();

private:
    QPointer<UpgradeFlow> m_upgrade;
};
