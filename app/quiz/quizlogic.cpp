/*
 * Drives a quiz run from its settings to its end. onInit reads the settings and launches
 * startQuiz, which loads the questions, shows them and starts the countdown; until then current()
 * is null and the question getters return empty values. Choices pass through toggleOption and
 * checkAnswer, and nextQuestion moves on or finishes. Finishing writes both the run row and the
 * answer counts, while abandoning writes the row and leaves the counts to onClose. One flag for
 * each write lets onClose ask for both again without storing anything twice.
 */
#include "quizlogic.h"

#include "../core/async.h"
#include "../core/logger.h"
#include "../core/notices.h"
#include "../core/router.h"
#include "../core/settingkeys.h"
#include "../core/sputil.h"

#include <QPointer>
#include <algorithm>
#include <utility>

namespace {

const QString quizRoute = QStringLiteral("/quiz");

// A run log that cannot be written costs the visitor nothing: one line in the log.
QCoro::Task<> writeRun(QuestionDbService db, UsageRun run)
{
    // Launched detached, so no caller is there to catch an exception. The parameters are taken by
    // value because the controller may be gone before the write ends.
    try {
        auto writing = db.recordRuns({run});
        co_await writing;
    } catch (const std::exception &e) {
        Logger::error(QStringLiteral("答题记录未能保存: ") + QString::fromUtf8(e.what()));
    }
}

} // namespace

QuizLogic::QuizLogic(std::chrono::milliseconds tickInterval, QObject *parent)
    : Controller(parent)
{
    m_timer.setInterval(tickInterval);
    m_timer.setSingleShot(false);
    connect(&m_timer, &QTimer::timeout, this, &QuizLogic::tick);
    // A decode may finish for the next question, or after the run has moved on, so only the
    // current question's picture is announced. The viewer falls back on this same image while it
    // has no large one, and then has to be told as well.
    connect(&m_pictures, &QuizPictures::ready, this, [this](const QByteArray &hash) {
        if (const Question *q = current(); q && q->picture == hash) {
            emit pictureChanged();
            if (m_pictureOpen && m_pictures.large().isNull())
                emit viewerPictureChanged();
        }
    });
    connect(&m_pictures, &QuizPictures::largeReady, this, &QuizLogic::viewerPictureChanged);
    connect(&m_idle, &IdleReturn::promptChanged, this, &QuizLogic::idlePromptChanged);
    // On the result screen this only closes the route, since abandonRun records nothing for a
    // finished run.
    connect(&m_idle, &IdleReturn::timedOut, this, [this] { abandonRun(RunEnd::idle); });
}

QuizLogic::~QuizLogic() = default;

void QuizLogic::onInit()
{
    if (const auto bg = SpUtil::getCurrentBG()) {
        m_bgPath = *bg;
        emit bgPathChanged();
    }
    m_numQuestions = Settings::numQuestions.orDefault(SpUtil::getNumQuestions());
    m_isRandom = Settings::randomOrNot.orDefault(SpUtil::getRandomOrNot());
    // The setting is in minutes and the countdown in seconds: 10 minutes give 600.
    const qint64 minutes = Settings::quizDuration.clamped(SpUtil::getQuizDuration());
    m_remainingSeconds = int(minutes * 60);
    // Kept unchanged beside the running countdown, as recordRun needs both to work out the time
    // used.
    m_initialSeconds = m_remainingSeconds;
    emit remainingSecondsChanged();
    m_resultIdleSeconds = Settings::resultIdleTime.clamped(SpUtil::getResultIdleTime());
    // From the start: a run that never shows a question goes home too.
    m_idle.setWait(Settings::quizIdleTime.clamped(SpUtil::getQuizIdleTime()));
    // Launched after the settings are stored, because startQuiz reads m_numQuestions and
    // m_isRandom.
    launchDetached(startQuiz());
}

void QuizLogic::onClose()
{
    cancelTimer();
    m_idle.stop();
    recordRun(RunEnd::quit); // a run left without an end of its own (nothing once ended)
    recordAnswerCounts();    // an abandoned run counts what was answered
}

void QuizLogic::recordRun(RunEnd end)
{
    // m_startedAt stays invalid until questions are loaded, so a run closed while loading, or with
    // an empty bank, leaves no row.
    if (m_runRecorded || !m_startedAt.isValid())
        return;
    m_runRecorded = true;
    UsageRun run = UsageRun::startingAt(m_startedAt);
    // The time used comes from the countdown, not from a clock: 600 at the start and 540 left give
    // 60.
    run.durationSeconds = std::max(0, m_initialSeconds - m_remainingSeconds);
    run.questions = questionCount();
    run.answered = m_answeredCount;
    run.correct = m_score;
    run.end = end;
    const QuizResult result = buildResult();
    run.score = result.percent();
    // Reaching the pass rate is not enough: a run must also count as finished, which is asked only
    // after run.end is set.
    run.passed = run.finished() && result.passed();
    launchDetached(writeRun(m_db, run));
}

void QuizLogic::recordAnswerCounts()
{
    if (m_countsRecorded)
        return;
    // Set even when nothing was answered; checkAnswer refuses further answers once the run is
    // finished, so nothing can be added after finish has come through here.
    m_countsRecorded = true;
    if (m_answered.isEmpty())
        return;
    // Not waited for: the database thread writes while the screen goes on.
    launchDetached(m_db.recordAnswers(std::exchange(m_answered, {})));
}

QCoro::Task<> QuizLogic::startQuiz()
{
    // The route may close while the bank is read: the frame keeps its own service and
    // checks that the controller still exists before touching it.
    QPointer<QuizLogic> self(this);
    const QuestionDbService db = m_db;
    auto selection = db.selectQuestions(m_numQuestions, m_isRandom);
    QList<Question> picked = co_await std::move(selection);
    if (!self)
        co_return;
    if (picked.isEmpty()) {
        Notices::show(Snack{.title = QStringLiteral("提示"), .message = QStringLiteral("题库为空，请先导入题库！")});
        co_return;
    }
    // The sizes of the run's pictures, for the layout; read before the first question shows.
    QList<QByteArray> hashes;
    // Questions without a picture are left out, and a run with no pictures skips the second read.
    for (const Question &q : std::as_const(picked)) {
        if (!q.picture.isEmpty())
            hashes.append(q.picture);
    }
    if (!hashes.isEmpty()) {
        QHash<QByteArray, QSize> sizes;
        // Only a DbError is tolerated here; any other exception leaves the coroutine before a
        // question is shown.
        try {
            auto reading = db.pictureSizes(hashes);
            sizes = co_await reading;
        } catch (const DbError &) {
            sizes.clear(); // shown without their sizes: the screen gives each a square
        }
        if (!self)
            co_return;
        m_pictureSizes = std::move(sizes);
    }
    // Nothing suspends from here on, so the questions, their picture sizes and the start time
    // appear to the view together.
    m_questions = std::move(picked);
    m_startedAt = QDateTime::currentDateTime();
    preparePictures();
    emit questionsChanged();
    emit questionChanged();
    emit optionsChanged();
    emit pictureChanged();
    startTimer();
}

void QuizLogic::preparePictures()
{
    QList<QByteArray> keep;
    // Asks for the current index and the one after it: at index 3 of 10 that is 3 and 4, at index
    // 9 only 9.
    for (int i = m_currentIndex; i <= m_currentIndex + 1 && i < questionCount(); ++i)
        keep.append(m_questions[i].picture);
    m_pictures.keep(keep);
}

bool QuizLogic::hasPicture() const
{
    const Question *q = current();
    return q && !q->picture.isEmpty();
}

QSize QuizLogic::pictureSize() const
{
    const Question *q = current();
    // A picture whose size was not read gives an invalid QSize, the same as no question at all.
    return q ? m_pictureSizes.value(q->picture) : QSize();
}

QImage QuizLogic::picture() const
{
    const Question *q = current();
    return q ? m_pictures.image(q->picture) : QImage();
}

QImage QuizLogic::viewerPicture() const
{
    if (!m_pictureOpen)
        return QImage();
    const QImage large = m_pictures.large();
    return large.isNull() ? picture() : large;
}

void QuizLogic::setPictureBox(qreal width, qreal height, qreal devicePixelRatio)
{
    m_pictures.setBox(QSizeF(width, height), devicePixelRatio);
}

void QuizLogic::setViewerBox(qreal width, qreal height, qreal devicePixelRatio)
{
    // Remembered even while the viewer is closed, because openPicture decodes for this box. An
    // open viewer gets its picture decoded again at once.
    m_viewerBox = QSizeF(width, height);
    m_viewerDpr = devicePixelRatio;
    if (m_pictureOpen)
        if (const Question *q = current())
            m_pictures.showLarge(q->picture, m_viewerBox, m_viewerDpr);
}

void QuizLogic::openPicture()
{
    const Question *q = current();
    if (!q || q->picture.isEmpty() || m_isFinished)
        return;
    // Without a known box the viewer still opens and shows the card's picture; setViewerBox then
    // asks for the large one.
    if (!m_viewerBox.isEmpty())
        m_pictures.showLarge(q->picture, m_viewerBox, m_viewerDpr);
    setPictureOpen(true);
}

void QuizLogic::closePicture()
{
    setPictureOpen(false);
}

void QuizLogic::setPictureOpen(bool open)
{
    if (open == m_pictureOpen)
        return;
    m_pictureOpen = open;
    // Dropped before the signals go out, so a handler that reads the viewer's state finds it
    // already closed and without a picture.
    if (!open)
        m_pictures.dropLarge();
    emit pictureOpenChanged();
    emit viewerPictureChanged();
}

void QuizLogic::startTimer()
{
    m_timer.stop();
    m_timer.start();
}

void QuizLogic::tick()
{
    // Tested before counting down, so 00:00 stays visible for one interval: one tick takes 1 to 0,
    // and the next one ends the run.
    if (m_remainingSeconds <= 0) {
        finish(RunEnd::timeUp);
        return;
    }
    --m_remainingSeconds;
    emit remainingSecondsChanged();
}

void QuizLogic::toggleOption(const QString &letter, const QString &type)
{
    if (m_isAnswered || m_isFinished)
        return;
    // The type given is the current question's; a type text outside the three goes by
    // that question's answer.
    bool oneTouch = false;
    switch (kindOf(type)) {
    case QuestionKind::single:
    case QuestionKind::trueFalse:
        oneTouch = true;
        break;
    case QuestionKind::multiple:
        break;
    case QuestionKind::other:
        // With no current question the touch is still selected, but checkAnswer returns before
        // grading it.
        oneTouch = !current() || QuizAnswers::answeredByOneTouch(*current());
        break;
    }
    if (oneTouch) {
        // Replaces the whole selection and grades it in the same call, so no separate submit is
        // needed.
        setSelected({letter});
        checkAnswer();
        return;
    }
    // Edited as a copy, so that setSelected can compare it with the old selection and signal only
    // a real change.
    QStringList letters = m_selectedOptions;
    if (letters.contains(letter))
        letters.removeAll(letter);
    else
        letters << letter;
    setSelected(letters);
}

void QuizLogic::checkAnswer()
{
    const Question *q = current();
    // The answered check keeps a repeated submit from counting the same question and its score
    // twice.
    if (m_selectedOptions.isEmpty() || !q || m_isAnswered || m_isFinished)
        return;
    const bool correct = QuizAnswers::isCorrect(*q, m_selectedOptions);
    // Goes into the list for the database, which is emptied when written; m_answeredCount is a
    // separate number and survives that.
    m_answered.append({q->id, correct});
    ++m_answeredCount;
    if (correct) {
        ++m_score;
        emit scoreChanged();
    }
    setAnswered(true, correct);
}

void QuizLogic::nextQuestion()
{
    if (m_isFinished)
        return;
    // With 10 questions, index 8 moves on to 9, and a call at index 9 finishes the run.
    if (m_currentIndex < questionCount() - 1) {
        // Closed while the old question is still current, so its large picture is never shown over
        // the next one.
        setPictureOpen(false);
        ++m_currentIndex;
        m_selectedOptions.clear();
        m_isAnswered = false;
        m_isCorrect = false;
        preparePictures();
        // The signals wait until the index, selection and flags all belong to the new question; a
        // handler reading several properties would otherwise see a mixture of two.
        emit currentIndexChanged();
        emit selectedOptionsChanged();
        emit isAnsweredChanged();
        emit isCorrectChanged();
        emit questionChanged();
        emit optionsChanged();
        emit pictureChanged();
        return;
    }
    finish(RunEnd::allAnswered);
}

void QuizLogic::finishQuiz()
{
    finish(m_remainingSeconds <= 0 ? RunEnd::timeUp : RunEnd::allAnswered);
}

void QuizLogic::finish(RunEnd end)
{
    cancelTimer();
    // The first ending wins: a later call can change neither m_end nor the recorded row.
    if (m_isFinished)
        return;
    m_isFinished = true;
    m_end = end;
    // The result's own wait from now on; a prompt already open goes on to the end.
    m_idle.setWait(m_resultIdleSeconds);
    recordRun(end);
    setPictureOpen(false);
    m_pictures.keep({});
    recordAnswerCounts();
    // Comes last because timeUp shares this signal and reads m_end, which must be set by then.
    emit isFinishedChanged();
}

void QuizLogic::abandonRun(RunEnd reason)
{
    cancelTimer();
    m_idle.stop();
    setQuitDialogOpen(false);
    // A finished run already has its row, with its own ending.
    if (!m_isFinished)
        recordRun(reason);
    leaveQuiz();
}

void QuizLogic::quitQuiz()
{
    setQuitDialogOpen(true);
}

void QuizLogic::continueQuiz()
{
    setQuitDialogOpen(false);
}

void QuizLogic::confirmQuit()
{
    abandonRun(RunEnd::quit);
}

void QuizLogic::leaveQuiz()
{
    // Only ever close this run's own route, however often a button fires.
    Router *router = Router::instance();
    if (router->current() == quizRoute)
        router->back();
}

void QuizLogic::registerActivity()
{
    m_idle.activity();
}

QuizResult QuizLogic::buildResult() const
{
    return QuizResult::of(m_score, questionCount(), Settings::passRate.orDefault(SpUtil::getPassRate()));
}

QString QuizLogic::remainingText() const
{
    return QuizAnswers::clockText(m_remainingSeconds);
}

bool QuizLogic::isLastQuestion() const
{
    return !m_questions.isEmpty() && m_currentIndex + 1 == questionCount();
}

double QuizLogic::progress() const
{
    // Counts the current question as reached: the first of 10 gives 0.1 and the last 1.0. The
    // empty case avoids dividing by zero.
    return m_questions.isEmpty() ? 0.0 : double(m_currentIndex + 1) / double(questionCount());
}

QString QuizLogic::questionType() const
{
    const Question *q = current();
    return q ? q->type : QString();
}

QuizLogic::Kind QuizLogic::questionKind() const
{
    const Question *q = current();
    switch (q ? kindOf(q->type) : QuestionKind::other) {
    case QuestionKind::single:
        return Single;
    case QuestionKind::multiple:
        return Multiple;
    case QuestionKind::trueFalse:
        return TrueFalse;
    case QuestionKind::other:
        break;
    }
    return Other;
}

bool QuizLogic::multipleChoice() const
{
    const Question *q = current();
    // Can be true while questionKind is Other, since an unlisted type text is judged by its
    // answer.
    return q && !QuizAnswers::answeredByOneTouch(*q);
}

QString QuizLogic::questionContent() const
{
    const Question *q = current();
    return q ? q->content : QString();
}

QString QuizLogic::questionExplanation() const
{
    const Question *q = current();
    return q ? q->explanation.value_or(QString()) : QString();
}

QString QuizLogic::correctAnswerText() const
{
    const Question *q = current();
    return q ? QuizAnswers::correctAnswerText(*q) : QString();
}

QList<OptionState> QuizLogic::optionStates() const
{
    QList<OptionState> states;
    const Question *q = current();
    if (!q)
        return states;
    const QStringList correct = QuizAnswers::correctLetters(*q);
    for (const QString &letter : QuizAnswers::optionLetters(*q))
        states << QuizAnswers::optionState(letter, correct, m_selectedOptions, m_isAnswered);
    return states;
}

QVariantList QuizLogic::options() const
{
    QVariantList list;
    const Question *q = current();
    if (!q)
        return list;
    const QStringList letters = QuizAnswers::optionLetters(*q);
    const QList<OptionState> states = optionStates();
    // One index serves both lists, because optionStates walks the same optionLetters in the same
    // order.
    for (qsizetype i = 0; i < letters.size(); ++i) {
        list << QVariantMap{{QStringLiteral("letter"), letters[i]},
                            {QStringLiteral("text"), QuizAnswers::optionText(*q, letters[i])},
                            {QStringLiteral("state"), QuizAnswers::stateName(states[i])}};
    }
    return list;
}

const Question *QuizLogic::current() const
{
    if (m_currentIndex < 0 || m_currentIndex >= questionCount())
        return nullptr;
    // Points into m_questions, so use it at once and don't keep it: replacing the list would leave
    // it dangling.
    return &m_questions[m_currentIndex];
}

void QuizLogic::setSelected(QStringList letters)
{
    if (letters == m_selectedOptions)
        return;
    m_selectedOptions = std::move(letters);
    emit selectedOptionsChanged();
    emit optionsChanged();
}

void QuizLogic::setAnswered(bool answered, bool correct)
{
    // Compared before the members are overwritten. A wrong answer leaves m_isCorrect false, so
    // only isAnsweredChanged tells the view that it was graded.
    const bool answeredChanged = answered != m_isAnswered;
    const bool correctChanged = correct != m_isCorrect;
    m_isAnswered = answered;
    m_isCorrect = correct;
    if (correctChanged)
        emit isCorrectChanged();
    if (answeredChanged)
        emit isAnsweredChanged();
    // Sent regardless of the two flags, since the options are drawn from the answered state.
    emit optionsChanged();
}

void QuizLogic::setQuitDialogOpen(bool open)
{
    if (open == m_quitDialogOpen)
        return;
    m_quitDialogOpen = open;
    emit quitDialogOpenChanged();
}

void QuizLogic::cancelTimer()
{
    m_timer.stop();
}
