#pragma once

#include "../../bank/bankfilter.h"
#include "../../bank/question.h"
#include "../../core/appexport.h"
#include "../tabseams.h"
#include "banksynccard.h"
#include "questioneditor.h"
#include "questionlistmodel.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <optional>

class QDate;
class QTimer;
class QuestionDbService;
struct ImportOutcome;
enum class ImportMode;
struct WorkbookSave;

// The question bank tab: the list and its statistics, the editor, the import with its
// report, the export and the template, the answer counts.
class APP_EXPORT BankLogic : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the console")
    Q_PROPERTY(QuestionListModel *questionList READ questionList CONSTANT)
    Q_PROPERTY(int questionTotal READ questionTotal NOTIFY questionListChanged)
    Q_PROPERTY(int singleCount READ singleCount NOTIFY questionListChanged)
    Q_PROPERTY(int multipleCount READ multipleCount NOTIFY questionListChanged)
    Q_PROPERTY(int trueFalseCount READ trueFalseCount NOTIFY questionListChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    Q_PROPERTY(bool importing READ importing NOTIFY importingChanged)
    Q_PROPERTY(bool importPicking READ importPicking NOTIFY importingChanged)
    Q_PROPERTY(qint64 importRowsRead READ importRowsRead NOTIFY importRowsReadChanged)
    Q_PROPERTY(qint64 importPicturesRead READ importPicturesRead NOTIFY importRowsReadChanged)
    Q_PROPERTY(QuestionEditor *editor READ editor NOTIFY editorChanged)
    Q_PROPERTY(bool exporting READ exporting NOTIFY exportingChanged)
    Q_PROPERTY(QVariantMap importReport READ importReport NOTIFY importReportChanged)
    Q_PROPERTY(QString importChoiceFile READ importChoiceFile NOTIFY importChoiceChanged)
    Q_PROPERTY(bool hardestFirst READ hardestFirst WRITE setHardestFirst NOTIFY hardestFirstChanged)
    Q_PROPERTY(BankSyncCard *sync READ sync CONSTANT)
    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY filterChanged)
    Q_PROPERTY(int filterKind READ filterKind WRITE setFilterKind NOTIFY filterChanged)
    Q_PROPERTY(bool filterNeverShown READ filterNeverShown WRITE setFilterNeverShown NOTIFY filterChanged)
    Q_PROPERTY(int filterCorrectBelow READ filterCorrectBelow WRITE setFilterCorrectBelow NOTIFY filterChanged)
    Q_PROPERTY(bool filterNoExplanation READ filterNoExplanation WRITE setFilterNoExplanation NOTIFY filterChanged)
    Q_PROPERTY(bool filterAnswerProblem READ filterAnswerProblem WRITE setFilterAnswerProblem NOTIFY filterChanged)
    Q_PROPERTY(bool filtering READ filtering NOTIFY filterChanged)
    Q_PROPERTY(bool searching READ searching NOTIFY searchingChanged)
    Q_PROPERTY(int shownCount READ shownCount NOTIFY questionListChanged)
    Q_PROPERTY(QString countText READ countText NOTIFY questionListChanged)

public:
    // Follows the import that runs in this process, and shows the report of one that
    // ended while no console was open. The bank follows `sync` (the process's service when
    // none is given) whenever a source is set.
    explicit BankLogic(TabSeams seams, QObject *parent = nullptr, BankSync *sync = nullptr);

    // Following a published bank. While a source is set, adding, editing, deleting,
    // importing and clearing are refused with the reason; export and the counts stay.
    BankSyncCard *sync() const { return m_sync; }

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
    // "选择图片" / "更换图片" in the editor: picks one picture file and prepares it (off the
    // UI thread) for the question; one that cannot be used is refused with the reason.
    Q_INVOKABLE void pickEditorPicture();
    QCoro::Task<> pickEditorPictureTask();

    // "Excel 导入": picks one .xlsx, asks what to do with the bank (importChoiceFile names
    // the workbook meanwhile), imports it (the import runs on even when the console is
    // left), reloads and says how it went. Off while an import runs.
    bool importing() const;
    // The import's file dialog is open (the button is off from the tap on).
    bool importPicking() const;
    qint64 importRowsRead() const { return m_importRowsRead; }
    qint64 importPicturesRead() const { return m_importPicturesRead; }
    Q_INVOKABLE void importExcel();
    // The workbook's name while the choice is asked, "" otherwise.
    QString importChoiceFile() const;
    // The answer: "追加到题库", "跳过已有的题目", "替换整个题库" (asked again first), or none
    // (cancelled).
    Q_INVOKABLE void chooseImport(int mode); // ImportMode as a number; -1 cancels
    // Asks the choice for a picked workbook (the screenshot tool shows it this way).
    void setImportChoice(const QString &path);
    ~BankLogic() override;
    QCoro::Task<> importExcelTask();
    // Reads the running import's row count into importRowsRead (a timer does it).
    void pollImportProgress();

    // The list's order: newest first, or the lowest correct rate first.
    bool hardestFirst() const;
    void setHardestFirst(bool value);
    // Search and filters: the list shows the questions that pass all that are set (the
    // statistics stay the whole bank's). The text is looked for after a short pause in
    // typing, the other filters at once; the result of an older search never replaces
    // a newer one. A reload while filtered filters again in the same read.
    static constexpr int searchDelayMs = 180;
    QString searchText() const { return m_filter.text; }
    void setSearchText(const QString &text);
    // -1: every type; otherwise QuestionKind as a number.
    int filterKind() const { return m_filter.kind ? int(*m_filter.kind) : -1; }
    void setFilterKind(int kind);
    bool filterNeverShown() const { return m_filter.neverShown; }
    void setFilterNeverShown(bool value);
    // 0: off; otherwise a percentage (1 to 100).
    int filterCorrectBelow() const { return m_filter.correctBelow.value_or(0); }
    void setFilterCorrectBelow(int percent);
    bool filterNoExplanation() const { return m_filter.noExplanation; }
    void setFilterNoExplanation(bool value);
    bool filterAnswerProblem() const { return m_filter.answerProblem; }
    void setFilterAnswerProblem(bool value);
    bool filtering() const { return m_filter.active(); }
    const BankFilter &filter() const { return m_filter; }
    // A search is running or waiting for the pause in typing.
    bool searching() const { return m_searching; }
    int shownCount() const { return int(m_questionList->shown()); }
    // "12 题", or while filtered "共 12 题，筛选出 3 题".
    QString countText() const;
    Q_INVOKABLE void clearFilters();
    QCoro::Task<> searchTask();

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
    void importChoiceChanged();
    void hardestFirstChanged();
    void filterChanged();
    void searchingChanged();

private:
    // The save dialog for a workbook; empty when cancelled. ".xlsx" is added when missing.
    QCoro::Task<QString> pickSavePath(QString title, QString suggestedName);
    void setExporting(bool value);
    QCoro::Task<> saveWorkbook(WorkbookSave job);
    void showPendingReport();
    // A write to the whole bank ("清零统计", "清空题库"), run after a confirmation.
    using BankWrite = QCoro::Task<> (QuestionDbService::*)() const;
    void confirmBankWrite(const QString &title, const QString &message, BankWrite write, const QString &done,
                          bool guarded = false);
    QCoro::Task<> bankWriteTask(BankWrite write, QString done);
    QCoro::Task<> deleteQuestionTask(qint64 id);
    QCoro::Task<> deleteOneTask(qint64 id);
    QCoro::Task<> editQuestionTask(qint64 id);
    QCoro::Task<> loadEditorPreview(QPointer<QuestionEditor> editor, QByteArray hash);
    static QCoro::Task<> runImport(QString path, ImportMode mode, TabSeams seams);

    TabSeams m_seams;
    BankSyncCard *m_sync = nullptr;
    QuestionListModel *m_questionList = nullptr;
    QPointer<QuestionEditor> m_editor;
    QTimer *m_importPoll = nullptr;
    qint64 m_importRowsRead = 0;
    qint64 m_importPicturesRead = 0;
    int m_pendingLoads = 0;
    bool m_exporting = false;
    QVariantMap m_importReport;
    QString m_importChoice; // the workbook picked, while its mode is asked
    void filterEdited(bool typed);
    void setSearching(bool value);
    BankFilter m_filter;
    QTimer *m_searchDelay = nullptr;
    quint64 m_filterGeneration = 0; // bumped by every change of the filter
    bool m_searching = false;
};
