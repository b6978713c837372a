// The question bank tab: the list and its statistics, the editor, the import with its
// report, the export and the template, the answer counts.

#include "banklogic.h"

#include "../../bank/bankpicture.h"
#include "../../bank/questiondbservice.h"
#include "../../bank/questionexport.h"
#include "../../bank/questionimport.h"
#include "../../core/async.h"
#include "../../core/filepicker.h"
#include "../../core/homesync.h"
#include "../../core/logger.h"
#include "../../services/banksync.h"

#include <QCoro/QCoroFuture>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

namespace {

// The import running in this process. It belongs to no console: leaving the console
// does not stop it, and a console opened meanwhile shows it and reloads when it ends.
class RunningImport : public QObject
{
    Q_OBJECT
public:
    // Created on the first call and never deleted, so it outlives each BankLogic that connects to
    // it.
    static RunningImport &instance()
    {
        static RunningImport *running = new RunningImport;
        return *running;
    }

    // An import counts as running exactly while the progress object is held. start sets it, finish
    // drops it.
    bool active() const { return m_progress != nullptr; }
    // The file dialog of an import is open: no second one, no second import.
    bool picking() const { return m_picking; }
    // A real change makes each open BankLogic look at both flags again; setting the same value
    // emits nothing.
    void setPicking(bool value)
    {
        if (m_picking == value)
            return;
        m_picking = value;
        emit changed();
    }
    // A relaxed load is enough because the number is only displayed and no other data is read on
    // the strength of it. With no import running it is 0.
    qint64 rowsRead() const { return m_progress ? m_progress->rowsRead.load(std::memory_order_relaxed) : 0; }
    qint64 picturesRead() const
    {
        return m_progress ? m_progress->picturesRead.load(std::memory_order_relaxed) : 0;
    }

    // Takes over from the open dialog. Both members change before the one signal, so no listener
    // sees a moment in which the import is neither being picked nor running.
    void start(std::shared_ptr<ImportProgress> progress)
    {
        m_picking = false;
        m_progress = std::move(progress);
        emit changed();
    }
    // The order matters: active() must be false before changed, so that listeners stop polling,
    // and the report must be in place before finished, whose handler takes it.
    void finish(bool stored, std::optional<ImportOutcome> report)
    {
        m_progress.reset();
        m_report = std::move(report);
        emit changed();
        emit finished(stored);
    }
    // The report of the import that ended last, once: the console that shows it takes it.
    std::optional<ImportOutcome> takeReport() { return std::exchange(m_report, std::nullopt); }

signals:
    void changed();
    // The import ended; `stored` when questions were added to the bank.
    void finished(bool stored);

private:
    // Up from the tap on import through the file dialog and the choice of mode, until that ends in
    // a cancel, a started import or the question about replacing the bank.
    bool m_picking = false;
    // Shared with runImport, which hands the same object to importWorkbook.
    std::shared_ptr<ImportProgress> m_progress;
    // Waits here until a console takes it. The end of the next import overwrites it, with nothing
    // if that import has no report.
    std::optional<ImportOutcome> m_report;
};

// The bank size for the home screen after a change made while no console listens.
QCoro::Task<> pushBankSize(std::function<HomeSync *()> home)
{
    // Touches no console object, so it can run after the console is gone. home is called only once
    // the count is in and so yields the home screen of that moment, or null when there is none.
    auto counting = QuestionDbService().countQuestions();
    const qint64 total = co_await counting;
    if (HomeSync *h = home())
        h->syncConfig(std::nullopt, total, std::nullopt);
}

const QString fileFilter = QStringLiteral("Excel 工作簿 (*.xlsx)");
// The extensions are listed in both cases because a file dialog may match them case-sensitively.
const QString pictureFilter =
    QStringLiteral("图片 (*.png *.jpg *.jpeg *.gif *.webp *.PNG *.JPG *.JPEG *.GIF *.WEBP)");
// The editor's preview of a picture, in pixels: enough for its box on any screen.
const QSize previewBox(480, 360);

} // namespace

// One workbook written where the administrator chooses: the export or the template.
struct WorkbookSave
{
    QString dialogTitle;
    // Only a proposal: the name chosen in the dialog may differ, and pickSavePath adds the
    // extension when it lacks one.
    QString suggestedName;
    // Called with the final path after the dialog. The written flag of its outcome decides between
    // the failure and the success notice.
    std::function<QCoro::Task<ExportOutcome>(QString path)> write;
    QString failureTitle;
    QString successTitle;
    // Called only for a written file, with the bare file name and not the whole path.
    std::function<QString(const ExportOutcome &, const QString &fileName)> successMessage;
};

// Wires up the sync card that decides whether edits are allowed, the list model, the search pause
// and the import shared by the whole process. Each connection has this as its context, so Qt drops
// it when the console is destroyed.
BankLogic::BankLogic(TabSeams seams, QObject *parent, BankSync *sync)
    : QObject(parent)
    , m_seams(std::move(seams))
{
    // A caller may pass its own sync. The shared instance can be null too, which is why the
    // pointer is tested again before connecting.
    if (!sync)
        sync = BankSync::instance();
    m_sync = new BankSyncCard(m_seams, sync, this);
    if (sync)
        connect(sync, &BankSync::bankReplaced, this, &BankLogic::loadQuestions);
    // A source set while the editor is open: the edit cannot be stored any more.
    connect(m_sync, &BankSyncCard::stateChanged, this, [this] {
        if (m_sync->managed())
            closeEditor();
    });
    // The model calls this with the ids whose texts it needs. The lambda captures nothing, so it
    // does not depend on the console's state.
    m_questionList = new QuestionListModel(
        [](QList<qint64> ids) -> QCoro::Task<QList<Question>> {
            auto reading = QuestionDbService().getQuestionsByIds(std::move(ids));
            co_return co_await reading;
        },
        this);
    m_searchDelay = new QTimer(this);
    // Starting a running timer begins its interval again, so with each keystroke restarting it the
    // search runs once typing has paused for searchDelayMs.
    m_searchDelay->setSingleShot(true);
    m_searchDelay->setInterval(searchDelayMs);
    connect(m_searchDelay, &QTimer::timeout, this, [this] { launchDetached(searchTask()); });
    m_importPoll = new QTimer(this);
    // The import's counters are plain atomics that announce nothing, so they are looked at ten
    // times a second while it runs.
    m_importPoll->setInterval(100);
    connect(m_importPoll, &QTimer::timeout, this, &BankLogic::pollImportProgress);
    RunningImport &running = RunningImport::instance();
    connect(&running, &RunningImport::changed, this, [this] {
        if (RunningImport::instance().active())
            m_importPoll->start();
        else
            m_importPoll->stop();
        // Needed at the end above all: the timer has just been stopped and the counters read 0, so
        // this call is what resets the displayed numbers.
        pollImportProgress();
        emit importingChanged();
    });
    // loadQuestions only launches its task, so the report does not wait for the reload. With
    // several consoles open, the first one to get this signal takes the report and the others find
    // none.
    connect(&running, &RunningImport::finished, this, [this](bool stored) {
        if (stored)
            loadQuestions();
        showPendingReport();
    });
    // An import started before this console existed has already sent its changed signal, so the
    // timer has to be started by hand.
    if (running.active())
        m_importPoll->start();
    showPendingReport(); // an import that ended while no console was open
}

void BankLogic::showPendingReport()
{
    if (const std::optional<ImportOutcome> outcome = RunningImport::instance().takeReport())
        showImportReport(*outcome);
}

void BankLogic::showImportReport(const ImportOutcome &outcome)
{
    m_importReport = reportView(outcome);
    emit importReportChanged();
}

// Turns the outcome into a plain map for the view: one counts entry for each reason that occurred,
// the notes up to reportRowLimit, and the number of notes left out.
QVariantMap BankLogic::reportView(const ImportOutcome &outcome)
{
    const ImportReport &report = outcome.report;
    QVariantList counts;
    qsizetype warnings = 0;
    qsizetype skipped = 0;
    // Walks the reasons by number, which relies on them running from 0 to reasonCount - 1 without
    // gaps. Each count goes into exactly one sum: 3 notes of a skipping reason and 2 of another
    // give skipped = 3 and warnings = 2.
    for (int r = 0; r < ImportNote::reasonCount; ++r) {
        const auto reason = ImportNote::Reason(r);
        if (report.count(reason) == 0)
            continue;
        if (ImportNote::skipped(reason))
            skipped += report.count(reason);
        else
            warnings += report.count(reason);
        counts << QVariantMap{{QStringLiteral("label"), ImportNote::label(reason)},
                              {QStringLiteral("count"), report.count(reason)},
                              {QStringLiteral("skipped"), ImportNote::skipped(reason)}};
    }
    QVariantList rows;
    for (qsizetype i = 0; i < report.notes.size() && i < reportRowLimit; ++i) {
        const ImportNote &note = report.notes[i];
        rows << QVariantMap{{QStringLiteral("row"), QStringLiteral("第 %1 行").arg(note.row)},
                            {QStringLiteral("text"), note.text},
                            {QStringLiteral("skipped"), note.skipped()}};
    }
    // Parts that are zero are left out. With 40 questions, 3 skipped and 2 warnings it reads "已导入
    // 40 道题目，跳过 3 行，2 处需要检查", followed by the conversion text if there is one.
    QString subtitle = QStringLiteral("已导入 %1 道题目").arg(outcome.count);
    if (skipped > 0)
        subtitle += QStringLiteral("，跳过 %1 行").arg(skipped);
    if (warnings > 0)
        subtitle += QStringLiteral("，%1 处需要检查").arg(warnings);
    if (const QString converted = report.conversionText(); !converted.isEmpty())
        subtitle += QStringLiteral("；") + converted;
    // For "more", a list shorter than the limit would give a negative difference, which qMax turns
    // into 0; five notes beyond the limit give 5.
    return {{QStringLiteral("title"), QStringLiteral("导入报告")},
            {QStringLiteral("subtitle"), subtitle},
            {QStringLiteral("counts"), counts},
            {QStringLiteral("rows"), rows},
            {QStringLiteral("more"), qMax<qsizetype>(0, report.notes.size() - reportRowLimit)}};
}

void BankLogic::closeImportReport()
{
    // An empty map stands for no report, so closing twice emits nothing the second time.
    if (m_importReport.isEmpty())
        return;
    m_importReport.clear();
    emit importReportChanged();
}

// ---- The list --------------------------------------------------------------------------

int BankLogic::questionTotal() const
{
    return int(m_questionList->total());
}

int BankLogic::singleCount() const
{
    return int(m_questionList->countOf(QuestionKind::single));
}

int BankLogic::multipleCount() const
{
    return int(m_questionList->countOf(QuestionKind::multiple));
}

int BankLogic::trueFalseCount() const
{
    return int(m_questionList->countOf(QuestionKind::trueFalse));
}

void BankLogic::loadQuestions()
{
    launchDetached(loadQuestionsTask());
}

// Reloads may overlap, and m_pendingLoads counts them. Two overlapping ones take it through 0, 1,
// 2, 1, 0, and loadingChanged is emitted only when the first begins and the last ends.
QCoro::Task<> BankLogic::loadQuestionsTask()
{
    QPointer<BankLogic> self(this);
    if (m_pendingLoads++ == 0)
        emit loadingChanged();
    // The destructor runs on each way out of the coroutine, the early co_return and an exception
    // included, so the count cannot stay up. Its QPointer covers a console destroyed during the
    // wait.
    struct Done
    {
        QPointer<BankLogic> logic;
        ~Done()
        {
            if (logic && --logic->m_pendingLoads == 0)
                emit logic->loadingChanged();
        }
    } done{self};

    // The whole bank's ids and kinds, fresh copies of the texts the list holds and, while
    // filtered, the questions that pass.
    const quint64 generation = m_filterGeneration;
    auto reading = QuestionDbService().getBankView(m_questionList->cachedIds(), m_filter);
    BankView view = co_await reading;
    if (!self)
        co_return;
    // Counts the whole bank, not the filtered part, because the home screen is told the bank's
    // size.
    const qint64 total = view.ids.size();
    // The filter changed meanwhile: its own search brings its questions.
    const bool current = generation == m_filterGeneration;
    // Three cases: an unchanged filter uses the matches read with the view, a filter changed
    // during the wait empties a filtered list for now, and an unfiltered list keeps nullopt, which
    // means no restriction.
    std::optional<QList<qint64>> matches;
    if (current)
        matches = std::move(view.matches);
    else if (m_questionList->filtered())
        matches = QList<qint64>(); // nothing until the newer search is in
    m_questionList->apply(view.ids, view.kinds, std::move(view.questions), std::move(view.counts),
                          std::move(matches));
    emit questionListChanged();
    if (HomeSync *home = m_seams.home())
        home->syncConfig(std::nullopt, total, std::nullopt);
}

// ---- Search and filters ----------------------------------------------------------------

void BankLogic::filterEdited(bool typed)
{
    // The raised number makes searches and reloads that are still waiting drop their matches when
    // they come back.
    ++m_filterGeneration;
    emit filterChanged();
    if (typed) {
        // Shown from the first keystroke, although the query itself starts only after the pause.
        setSearching(true);
        m_searchDelay->start();
    } else {
        // The search launched here reads the whole of m_filter, including text typed a moment ago,
        // so a pending timer would only repeat it.
        m_searchDelay->stop();
        launchDetached(searchTask());
    }
}

void BankLogic::setSearching(bool value)
{
    if (m_searching == value)
        return;
    m_searching = value;
    emit searchingChanged();
}

void BankLogic::setSearchText(const QString &text)
{
    if (text == m_filter.text)
        return;
    // Blanks at either end do not change the search. Going from "map" to "map " keeps the text as
    // typed and tells the view, but starts no query and leaves the generation alone.
    const bool sameSearch = text.trimmed() == m_filter.text.trimmed();
    m_filter.text = text;
    if (sameSearch) {
        emit filterChanged();
        return;
    }
    // Emptied: the list comes back at once, without the pause.
    filterEdited(!text.trimmed().isEmpty());
}

void BankLogic::setFilterKind(int kind)
{
    // A number outside the range, such as -1, means no restriction by kind. The check takes other
    // as the highest value of the enum.
    const std::optional<QuestionKind> value =
        kind >= 0 && kind <= int(QuestionKind::other) ? std::optional(QuestionKind(kind)) : std::nullopt;
    if (value == m_filter.kind)
        return;
    m_filter.kind = value;
    filterEdited(false);
}

void BankLogic::setFilterNeverShown(bool value)
{
    if (value == m_filter.neverShown)
        return;
    m_filter.neverShown = value;
    filterEdited(false);
}

void BankLogic::setFilterCorrectBelow(int percent)
{
    // Zero or less switches the condition off and anything above 100 counts as 100: 60 stays 60,
    // 150 becomes 100, -5 gives nullopt. Since the comparison comes after this, going from 100 to
    // 150 starts no search.
    const std::optional<int> value = percent > 0 ? std::optional(std::min(percent, 100)) : std::nullopt;
    if (value == m_filter.correctBelow)
        return;
    m_filter.correctBelow = value;
    filterEdited(false);
}

void BankLogic::setFilterNoExplanation(bool value)
{
    if (value == m_filter.noExplanation)
        return;
    m_filter.noExplanation = value;
    filterEdited(false);
}

void BankLogic::setFilterAnswerProblem(bool value)
{
    if (value == m_filter.answerProblem)
        return;
    m_filter.answerProblem = value;
    filterEdited(false);
}

void BankLogic::clearFilters()
{
    if (m_filter == BankFilter())
        return;
    // One assignment clears all conditions together, so a single search follows instead of one for
    // each setter.
    m_filter = BankFilter();
    filterEdited(false);
}

QString BankLogic::countText() const
{
    if (!m_questionList->filtered())
        return QStringLiteral("%1 题").arg(m_questionList->total());
    return QStringLiteral("共 %1 题，筛选出 %2 题").arg(m_questionList->total()).arg(m_questionList->shown());
}

// Works on copies of the filter and its generation, since both may change during the wait. With no
// active condition there is nothing to wait for: matches stays nullopt and the list shows the
// whole bank again.
QCoro::Task<> BankLogic::searchTask()
{
    QPointer<BankLogic> self(this);
    const quint64 generation = m_filterGeneration;
    const BankFilter filter = m_filter;
    std::optional<QList<qint64>> matches;
    if (filter.active()) {
        setSearching(true);
        try {
            auto searching = QuestionDbService().searchQuestions(filter);
            matches = co_await searching;
        } catch (const DbError &e) {
            // The failure of an outdated search stays silent, because the newer one now owns the
            // searching flag. After a reported failure the list keeps the matches it had.
            if (self && generation == m_filterGeneration) {
                setSearching(false);
                m_seams.notify(QStringLiteral("搜索失败"), QString::fromUtf8(e.what()), NoticeTone::danger);
            }
            co_return;
        }
        if (!self || generation != m_filterGeneration)
            co_return; // a newer search is on its way
    }
    m_questionList->setMatches(std::move(matches));
    setSearching(false);
    emit questionListChanged();
}

// ---- Answer counts ---------------------------------------------------------------------

bool BankLogic::hardestFirst() const
{
    return m_questionList->hardestFirst();
}

void BankLogic::setHardestFirst(bool value)
{
    if (value == hardestFirst())
        return;
    m_questionList->setHardestFirst(value);
    emit hardestFirstChanged();
}

void BankLogic::resetAnswerCounts()
{
    confirmBankWrite(QStringLiteral("清零作答统计？"),
                     QStringLiteral("将把所有题目的作答次数和正确率清零，题目本身不受影响，操作无法恢复。"),
                     &QuestionDbService::resetAnswerCounts, QStringLiteral("作答统计已清零"));
}

// After the confirmation: the write, then (if the console is still there) the reload and
// the notice.
// `guarded`: a write to the questions, refused when a source took the bank meanwhile.
void BankLogic::confirmBankWrite(const QString &title, const QString &message, BankWrite write, const QString &done,
                                 bool guarded)
{
    // The confirmation may be answered after the console was left; the QPointer is null then and
    // nothing is written.
    QPointer<BankLogic> self(this);
    m_seams.confirm(title, message, [self, write, done, guarded] {
        if (self && (!guarded || self->m_sync->allowEdit()))
            launchDetached(self->bankWriteTask(write, done));
    });
}

QCoro::Task<> BankLogic::bankWriteTask(BankWrite write, QString done)
{
    QPointer<BankLogic> self(this);
    // Copied before the wait, because the home screen must still be reachable when this object is
    // gone.
    auto home = m_seams.home;
    const QuestionDbService service;
    // Calls whichever member function was passed, for example deleteAllQuestions. The service is a
    // local of the coroutine and so lives until the write is done.
    auto writing = (service.*write)();
    co_await writing;
    if (!self) {
        // The console was left meanwhile: the home screen still learns the bank's size.
        co_await pushBankSize(home);
        co_return;
    }
    // The reload also sends the bank's size to the home screen, so pushBankSize is needed only on
    // the path without a console.
    loadQuestions();
    m_seams.notify(QStringLiteral("提示"), done, NoticeTone::neutral);
}

// ---- Deleting --------------------------------------------------------------------------

void BankLogic::deleteALLQuestion()
{
    // Asked before the dialog opens and, through the last argument of confirmBankWrite, once more
    // when it is confirmed.
    if (!m_sync->allowEdit())
        return;
    confirmBankWrite(QStringLiteral("清空全部题库？"), QStringLiteral("将删除数据库中存储的所有题目，操作无法恢复。"),
                     &QuestionDbService::deleteAllQuestions, QStringLiteral("题库已清空"), true);
}

void BankLogic::deleteQuestion(qint64 id)
{
    if (!m_sync->allowEdit())
        return;
    launchDetached(deleteQuestionTask(id));
}

// The question is fetched first because the confirmation names its seqNumber. If it is not found,
// the task ends without a dialog.
QCoro::Task<> BankLogic::deleteQuestionTask(qint64 id)
{
    QPointer<BankLogic> self(this);
    auto fetching = m_questionList->fetch(id);
    const std::optional<Question> question = co_await fetching;
    if (self && question)
        deleteSingleQuestion(*question);
}

void BankLogic::deleteSingleQuestion(const Question &question)
{
    QPointer<BankLogic> self(this);
    const qint64 id = question.id;
    m_seams.confirm(QStringLiteral("删除这道题目？"),
                    QStringLiteral("题目【") + question.seqNumber + QStringLiteral("】删除后不可恢复。"), [self, id] {
                        if (self)
                            launchDetached(self->deleteOneTask(id));
                    });
}

QCoro::Task<> BankLogic::deleteOneTask(qint64 id)
{
    if (!m_sync->allowEdit())
        co_return; // a source was set while the confirmation was open
    QPointer<BankLogic> self(this);
    auto home = m_seams.home;
    auto deleting = QuestionDbService().deleteQuestion(id);
    co_await deleting;
    if (!self) {
        co_await pushBankSize(home);
        co_return;
    }
    loadQuestions();
    m_seams.notify(QStringLiteral("已删除"), QStringLiteral("题目数据已移除"), NoticeTone::neutral);
}

// ---- The editor ------------------------------------------------------------------------

void BankLogic::showAddDialog()
{
    if (!m_sync->allowEdit())
        return;
    showQuestionDialog(std::nullopt);
}

void BankLogic::editQuestion(qint64 id)
{
    if (!m_sync->allowEdit())
        return;
    launchDetached(editQuestionTask(id));
}

// The editor opens only when the question has arrived, and not at all if it was not found. If
// another editor was opened during the wait, showQuestionDialog turns this one away.
QCoro::Task<> BankLogic::editQuestionTask(qint64 id)
{
    QPointer<BankLogic> self(this);
    auto fetching = m_questionList->fetch(id);
    const std::optional<Question> question = co_await fetching;
    if (self && question)
        showQuestionDialog(question);
}

void BankLogic::showQuestionDialog(std::optional<Question> question)
{
    if (m_editor)
        return; // one editor at a time
    // An empty optional opens the editor for a new question. The editor is a child of this object,
    // so it is deleted with the console even if closeEditor is not called.
    m_editor = new QuestionEditor(std::move(question), this);
    emit editorChanged();
    if (m_editor->hasPicture())
        launchDetached(loadEditorPreview(m_editor.data(), m_editor->pictureHash()));
}

// The hash comes by value and the pool thread gets its own copy, so the reading and decoding do
// not depend on an editor that may be closed meanwhile.
QCoro::Task<> BankLogic::loadEditorPreview(QPointer<QuestionEditor> editor, QByteArray hash)
{
    editor->setReadingStored(true);
    auto decoding = QtConcurrent::run([hash] {
        return BankPictures::decode(QuestionDbService::readPictureNow(hash, false), previewBox);
    });
    const QImage preview = co_await decoding;
    if (!editor)
        co_return; // the dialog was closed meanwhile
    editor->setReadingStored(false);
    editor->setStoredPreview(hash, preview);
}

void BankLogic::pickEditorPicture()
{
    // The picking flag stays up from the file dialog until the picture is prepared. It keeps out a
    // second dialog, and saveQuestionTask refuses to save while it is set.
    if (!m_editor || m_editor->picking())
        return;
    launchDetached(pickEditorPictureTask());
}

QCoro::Task<> BankLogic::pickEditorPictureTask()
{
    QPointer<QuestionEditor> editor = m_editor.data();
    std::shared_ptr<FilePicker> picker = m_seams.filePicker();
    if (!picker || !editor)
        co_return;
    // A copy held by the coroutine, so the notice after the waits needs nothing from this object.
    const auto notify = m_seams.notify;
    editor->setPicking(true);
    QStringList paths;
    try {
        auto picking = picker->pick({QStringLiteral("选择题目图片"), {pictureFilter}, false, QString(), false, QString()});
        paths = co_await picking;
    } catch (...) {
        // If the flag stayed up, this editor would refuse both another pick and a save.
        if (editor)
            editor->setPicking(false);
        throw;
    }
    if (paths.isEmpty() || !editor) {
        if (editor)
            editor->setPicking(false);
        co_return;
    }
    // Read, checked, scaled and encoded afresh as the import does, on a pool thread.
    auto preparing = QtConcurrent::run([path = paths.first()] {
        BankPictures::Prepared prepared = BankPictures::prepareFile(path);
        QImage preview;
        if (prepared.picture)
            preview = BankPictures::decode(prepared.picture->data, previewBox);
        // Without a usable picture the preview stays a null image, and the problem text in
        // prepared says why.
        return std::pair{std::move(prepared), preview};
    });
    auto [prepared, preview] = co_await preparing;
    if (!editor)
        co_return; // the dialog was closed meanwhile
    // Lowered before the result is judged, so another picture can be picked right after a refusal.
    // A refused file leaves the editor's current picture as it was.
    editor->setPicking(false);
    if (!prepared.picture) {
        notify(QStringLiteral("无法使用该图片"), prepared.problem, NoticeTone::danger);
        co_return;
    }
    editor->setPicture(std::move(*prepared.picture), preview);
}

void BankLogic::closeEditor()
{
    QuestionEditor *editor = m_editor;
    if (!editor)
        return;
    // The view is told first and lets go of the editor while it still exists. deleteLater then
    // puts the deletion off to the event loop, and tasks that are still waiting see their QPointer
    // turn null.
    m_editor = nullptr;
    emit editorChanged();
    editor->deleteLater(); // releases its fields
}

void BankLogic::saveQuestion()
{
    launchDetached(saveQuestionTask());
}

QCoro::Task<> BankLogic::saveQuestionTask()
{
    QPointer<QuestionEditor> editor = m_editor.data();
    // A second tap while the first save is being written does nothing, nor one while a
    // picked picture is still being prepared.
    if (!editor || editor->saving() || editor->picking() || !m_sync->allowEdit())
        co_return;
    const QuestionEditor::Check check = editor->check();
    if (!check.question) {
        // A problem with the answer is also shown at the answer field; other problems appear only
        // in the notice.
        if (check.answer)
            editor->setAnswerError(check.message);
        m_seams.notify(check.title, check.message, check.warning ? NoticeTone::warning : NoticeTone::danger);
        co_return;
    }
    // Read now because the editor may be deleted by the time the write ends, when the choice of
    // notice still depends on it.
    const bool adding = !editor->isEdit();
    QPointer<BankLogic> self(this);
    auto home = m_seams.home;
    // Raised before the first wait, so a second tap already finds saving() true.
    editor->setSaving(true);
    QList<Question> saved;
    try {
        // Stays empty unless a picture was newly picked; one that is already stored is not sent
        // again.
        QList<BankPicture> pictures;
        if (editor->newPicture())
            pictures.append(*editor->newPicture());
        auto saving = QuestionDbService().saveQuestions({*check.question}, std::move(pictures));
        saved = co_await saving;
    } catch (...) {
        // The dialog stays open as it was; the failure goes to the error capture.
        if (editor)
            editor->setSaving(false);
        throw;
    }
    if (!self) {
        // The console was left while the question was written.
        co_await pushBankSize(home);
        co_return;
    }
    // The card shows with the reload, without waiting for its texts to be read again.
    for (const Question &q : saved)
        m_questionList->hold(q);
    loadQuestions();
    // The administrator may have closed this editor and opened another during the write, and that
    // one must stay open. If both pointers are null they compare equal, and closeEditor then
    // returns at once.
    if (m_editor == editor)
        closeEditor();
    if (adding)
        m_seams.notify(QStringLiteral("创建成功"), QStringLiteral("新题目已添加"), NoticeTone::success);
    else
        m_seams.notify(QStringLiteral("保存成功"), QStringLiteral("题目已同步至数据库"), NoticeTone::success);
}

// ---- The import ------------------------------------------------------------------------

bool BankLogic::importing() const
{
    // Asks the state of the process, not of this console, so each open console gives the same
    // answer.
    return RunningImport::instance().active();
}

void BankLogic::pollImportProgress()
{
    const qint64 rows = RunningImport::instance().rowsRead();
    const qint64 pictures = RunningImport::instance().picturesRead();
    // Emits only when one of the numbers has moved, so polling ten times a second costs the view
    // nothing while the import is between rows.
    if (rows == m_importRowsRead && pictures == m_importPicturesRead)
        return;
    m_importRowsRead = rows;
    m_importPicturesRead = pictures;
    emit importRowsReadChanged();
}

bool BankLogic::importPicking() const
{
    return RunningImport::instance().picking();
}

void BankLogic::importExcel()
{
    if (importing() || importPicking() || !m_sync->allowEdit())
        return;
    launchDetached(importExcelTask());
}

// Does not import by itself. After a file is picked it leaves the choice of mode open and the
// picking flag up; chooseImport, or the destructor if the console is left, takes it from there.
QCoro::Task<> BankLogic::importExcelTask()
{
    std::shared_ptr<FilePicker> picker = m_seams.filePicker();
    if (!picker)
        co_return;
    RunningImport &running = RunningImport::instance();
    // Busy from the tap: the dialog is open.
    running.setPicking(true);
    const QPointer<BankLogic> self(this);
    QStringList paths;
    try {
        auto picking =
            picker->pick({QStringLiteral("选择 Excel 题库文件"), {fileFilter}, false, QString(), false, QString()});
        paths = co_await picking;
    } catch (...) {
        // The flag belongs to the process: left up, it would keep the import blocked in consoles
        // opened later as well.
        running.setPicking(false);
        throw;
    }
    // Without a console there is nobody to ask for the mode, so a file picked after it was left is
    // dropped.
    if (paths.isEmpty() || !self) {
        running.setPicking(false);
        co_return;
    }
    // A source may have taken the bank while the picker was open.
    if (!BankSyncCard::editable()) {
        running.setPicking(false);
        self->m_seams.notify(BankSyncCard::managedReason(), QStringLiteral("导入已取消"), NoticeTone::warning);
        co_return;
    }
    // Still busy: the choice of what to do with the bank is asked now.
    self->setImportChoice(paths.first());
}

QString BankLogic::importChoiceFile() const
{
    return m_importChoice.isEmpty() ? QString() : QFileInfo(m_importChoice).fileName();
}

void BankLogic::setImportChoice(const QString &path)
{
    if (m_importChoice == path)
        return;
    // A non-empty path is what marks the choice as open: chooseImport and the destructor both go
    // by it.
    m_importChoice = path;
    emit importChoiceChanged();
}

BankLogic::~BankLogic()
{
    // Left while the choice was open: nothing was imported, the button comes back.
    if (!m_importChoice.isEmpty())
        RunningImport::instance().setPicking(false);
}

// Ends the open choice. An invalid mode, a bank that may not be edited now or a running import
// cancels it, replace asks once more, and the other modes start the import directly.
void BankLogic::chooseImport(int mode)
{
    if (m_importChoice.isEmpty())
        return;
    // Copied before the member is emptied. Emptying it first also makes a second call return at
    // the top, so one choice cannot start two imports.
    const QString path = m_importChoice;
    setImportChoice(QString());
    RunningImport &running = RunningImport::instance();
    // The range check relies on append being the lowest and replace the highest mode; a number
    // outside it, such as -1, works as a cancel.
    if (mode < int(ImportMode::append) || mode > int(ImportMode::replace) || !BankSyncCard::editable() || importing()) {
        running.setPicking(false);
        return;
    }
    // The import and the confirmation get their own copy, as both may outlast this console.
    const TabSeams seams = m_seams;
    const auto chosen = ImportMode(mode);
    if (chosen != ImportMode::replace) {
        launchDetached(runImport(path, chosen, seams)); // busy from here to its end
        return;
    }
    // Asked again; the button is back meanwhile, and a "确定" after another import began
    // does nothing.
    running.setPicking(false);
    const int total = questionTotal();
    m_seams.confirm(QStringLiteral("替换整个题库？"),
                    QStringLiteral("题库中现有的 ") + QString::number(total) + QStringLiteral(" 道题目将全部换成「") +
                        QFileInfo(path).fileName() +
                        QStringLiteral("」中的题目，操作无法恢复；未改动的题目保留作答统计。"),
                    [path, seams] {
                        // Asks the state of the process and the static editable(), not the
                        // console, so the answer still counts when the console was left while the
                        // question was open.
                        if (!RunningImport::instance().active() && !RunningImport::instance().picking() &&
                            BankSyncCard::editable())
                            launchDetached(runImport(path, ImportMode::replace, seams));
                    });
}

// Uses no member of a console, because the import may end after the console that started it. Path,
// mode and seams are copies held by the coroutine.
QCoro::Task<> BankLogic::runImport(QString path, ImportMode mode, TabSeams seams)
{
    auto progress = std::make_shared<ImportProgress>();
    RunningImport &running = RunningImport::instance();
    running.start(progress); // the dialog, if any, is closed now
    ImportOutcome outcome;
    try {
        auto importing = QuestionImport::importWorkbook(path, progress, mode);
        outcome = co_await importing;
    } catch (const std::exception &e) {
        // Turning the exception into an outcome makes sure finish below is reached; otherwise the
        // import would count as running until the program ends.
        outcome = ImportOutcome{ImportOutcome::Status::couldNotParse, 0, QString::fromUtf8(e.what()), {}};
    }
    const bool stored = outcome.status == ImportOutcome::Status::imported;
    // The detail goes to the log only; the notice takes its words from title() and message().
    if (!outcome.detail.isEmpty())
        Logger::info(QStringLiteral("Excel 导入失败: ") + outcome.detail);
    // A report when rows were skipped or stored with warnings (and something was read).
    std::optional<ImportOutcome> report;
    if (outcome.status != ImportOutcome::Status::couldNotParse && !outcome.report.isEmpty())
        report = outcome;
    running.finish(stored, std::move(report)); // open consoles reload and show the report
    seams.notify(outcome.title(), outcome.message(),
                 stored                                                 ? NoticeTone::success
                 : outcome.status == ImportOutcome::Status::noValidRows ? NoticeTone::warning
                                                                        : NoticeTone::danger);
    // Open consoles send the size with their own reload, but there may be none, so it is sent from
    // here as well.
    if (stored)
        co_await pushBankSize(seams.home);
}

// ---- Export and template ---------------------------------------------------------------

QString BankLogic::exportFileName(const QDate &date)
{
    // The date takes a fixed eight digits, year first, so exports sort by day when sorted by name.
    return QStringLiteral("题库导出_") + date.toString(QStringLiteral("yyyyMMdd")) + QStringLiteral(".xlsx");
}

void BankLogic::setExporting(bool value)
{
    if (m_exporting == value)
        return;
    m_exporting = value;
    emit exportingChanged();
}

// Gives an empty string when there is no picker, the dialog was cancelled or the chosen path is
// empty; saveWorkbook treats all three as a cancel.
QCoro::Task<QString> BankLogic::pickSavePath(QString title, QString suggestedName)
{
    std::shared_ptr<FilePicker> picker = m_seams.filePicker();
    if (!picker)
        co_return QString();
    FilePicker::Request request{title, {fileFilter}, false, QString(), true, suggestedName};
    auto picking = picker->pick(request);
    const QStringList paths = co_await picking;
    if (paths.isEmpty() || paths.first().isEmpty())
        co_return QString();
    QString path = paths.first();
    // Only the part after the last dot counts, in either case: "bank.XLSX" is kept, "bank" becomes
    // "bank.xlsx" and "bank.xls" becomes "bank.xls.xlsx".
    if (QFileInfo(path).suffix().compare(QStringLiteral("xlsx"), Qt::CaseInsensitive) != 0)
        path += QStringLiteral(".xlsx");
    co_return path;
}

void BankLogic::exportBank()
{
    // The export and the template share this flag, so while one is being saved the other is
    // refused too.
    if (m_exporting)
        return;
    launchDetached(exportBankTask());
}

QCoro::Task<> BankLogic::exportBankTask()
{
    auto saving = saveWorkbook(
        {QStringLiteral("导出题库"), exportFileName(QDate::currentDate()), &QuestionExport::exportBank,
         QStringLiteral("导出失败"), QStringLiteral("导出成功"), [](const ExportOutcome &outcome, const QString &file) {
             return QStringLiteral("已导出 ") + QString::number(outcome.count) + QStringLiteral(" 道题目到 ") + file;
         }});
    co_await saving;
}

void BankLogic::downloadTemplate()
{
    if (m_exporting)
        return;
    launchDetached(downloadTemplateTask());
}

QCoro::Task<> BankLogic::downloadTemplateTask()
{
    // Takes the same path as the export with another writer. The outcome's count is ignored, since
    // the message needs only the file name.
    auto saving = saveWorkbook({QStringLiteral("下载导入模板"), QStringLiteral("题库导入模板.xlsx"),
                                &QuestionExport::writeTemplate, QStringLiteral("保存失败"),
                                QStringLiteral("模板已保存"), [](const ExportOutcome &, const QString &file) {
                                    return file + QStringLiteral("：照示例填写后用「Excel 导入」导入");
                                }});
    co_await saving;
}

// Asks where, writes (on when the console is left: the notice needs no console) and
// says how it went. The console's buttons are off meanwhile.
QCoro::Task<> BankLogic::saveWorkbook(WorkbookSave job)
{
    QPointer<BankLogic> self(this);
    const auto notify = m_seams.notify;
    setExporting(true);
    auto picking = pickSavePath(job.dialogTitle, job.suggestedName);
    const QString path = co_await picking;
    if (path.isEmpty()) {
        // A cancelled dialog gives no notice; the buttons just come back.
        if (self)
            self->setExporting(false);
        co_return;
    }
    // job was passed by value and lives in the coroutine, so the writer and the texts are still
    // there after the waits.
    auto writing = job.write(path);
    const ExportOutcome outcome = co_await writing;
    if (self)
        self->setExporting(false);
    // A write that reports failure through its outcome is both logged and shown, with the same
    // title and error text.
    if (!outcome.written) {
        Logger::error(job.failureTitle + QStringLiteral(": ") + outcome.error);
        notify(job.failureTitle, outcome.error, NoticeTone::danger);
        co_return;
    }
    notify(job.successTitle, job.successMessage(outcome, QFileInfo(path).fileName()), NoticeTone::success);
}

#include "banklogic.moc"
