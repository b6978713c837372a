/*
 * Reads the whole question bank in a coroutine, keeps it in reverse order for the page and reports
 * its size to the home controller.
 */
#include "settinglogic.h"

#include "../bank/questiondbservice.h"
#include "../core/async.h"
#include "../core/homesync.h"

#include <algorithm>

void SettingLogic::loadQuestions()
{
    launchDetached(loadQuestionsTask());
}

QCoro::Task<> SettingLogic::loadQuestionsTask()
{
    QPointer<SettingLogic> self(this);
    if (m_pendingLoads++ == 0)
        emit loadingChanged();
    // The destructor runs on each way out of the coroutine, an exception included, so the count of
    // pending loads always comes back down. With overlapping loads, loadingChanged is emitted only
    // for the first one in and the last one out.
    struct Done
    {
        QPointer<SettingLogic> logic;
        ~Done()
        {
            if (logic && --logic->m_pendingLoads == 0)
                emit logic->loadingChanged();
        }
    } done{self};

    auto reading = QuestionDbService().getAllQuestions();
    QList<Question> questions = co_await reading;
    if (!self)
        co_return;
    const qint64 total = questions.size();
    std::reverse(questions.begin(), questions.end());
    setQuestionList(std::move(questions));
    if (HomeSync *home = homeController())
        home->syncConfig(std::nullopt, total, std::nullopt);
}

void SettingLogic::setQuestionList(QList<Question> questions)
{
    m_questionList = std::move(questions);
    emit questionListChanged();
}
