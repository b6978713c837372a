#pragma once

// Fakes and helpers for the console's tests: a console controller built with fake seams
// (file picker, home controller, start with the system, leaving, closing the window), a
// home controller that records what it is told, and spies on the notices and
// confirmations it publishes.

#include "console/settinglogic.h"
#include "core/controller.h"
#include "core/controllerregistry.h"
#include "core/filepicker.h"
#include "core/homesync.h"
#include "core/notices.h"

#include <QCoro/QCoroFuture>
#include <QPromise>
#include <QSignalSpy>
#include <QTest>
#include <memory>

// A file picker that answers with the paths it was given (empty: cancelled) and
// records the requests.
class FakePicker : public FilePicker
{
public:
    QStringList answer;
    QList<Request> requests;

    QCoro::Task<QStringList> pick(Request request) override
    {
        requests.append(request);
        co_return answer;
    }
};

// A home controller that records the console's pushes.
class FakeHome : public Controller, public HomeSync
{
    Q_OBJECT
public:
    QList<qint64> totals;
    std::optional<qint64> numQuestions;
    std::optional<qint64> passRate;
    int configPushes = 0;
    int bgUpdates = 0;
    int titleUpdates = 0;
    QList<QStringList> saverPushes;

    void syncConfig(std::optional<qint64> numQ, std::optional<qint64> questionTotal,
                    std::optional<qint64> rate) override
    {
        ++configPushes;
        if (numQ)
            numQuestions = numQ;
        if (questionTotal)
            totals.append(*questionTotal);
        if (rate)
            passRate = rate;
    }
    void updateBG() override { ++bgUpdates; }
    void updateShowTitle() override { ++titleUpdates; }
    void syncScreenSaverImages(const QStringList &paths) override { saverPushes.append(paths); }

    // Registers a factory and creates the controller, as the home route does.
    static FakeHome *registerLive()
    {
        ControllerRegistry::instance().lazyPut<FakeHome>([] { return new FakeHome; });
        return ControllerRegistry::instance().find<FakeHome>();
    }
};

// Every snack published while it lives.
class SnackSpy
{
public:
    SnackSpy()
        : m_spy(Notices::instance(), &Notices::snackRequested)
    {}
    qsizetype count() const { return m_spy.count(); }
    QVariantMap last() const { return m_spy.isEmpty() ? QVariantMap() : m_spy.last().at(0).toMap(); }
    QString lastTitle() const { return last().value(QStringLiteral("title")).toString(); }
    QString lastMessage() const { return last().value(QStringLiteral("message")).toString(); }
    QColor lastBackground() const { return last().value(QStringLiteral("background")).value<QColor>(); }
    QStringList titles() const
    {
        QStringList t;
        for (const auto &args : m_spy)
            t << args.at(0).toMap().value(QStringLiteral("title")).toString();
        return t;
    }

private:
    QSignalSpy m_spy;
};

// Every confirmation requested while it lives.
class ConfirmSpy
{
public:
    ConfirmSpy()
        : m_spy(Notices::instance(), &Notices::confirmRequested)
    {}
    qsizetype count() const { return m_spy.count(); }
    int lastId() const { return m_spy.isEmpty() ? -1 : m_spy.last().at(0).toInt(); }
    QVariantMap lastRequest() const { return m_spy.isEmpty() ? QVariantMap() : m_spy.last().at(1).toMap(); }

private:
    QSignalSpy m_spy;
};

inline void answerAllConfirmations(bool confirmed)
{
    for (int id : Notices::pendingConfirmations())
        Notices::instance()->answer(id, confirmed);
}

// Start with the system, answering at once or when the test says so; records the calls.
class FakeAutoStart
{
public:
    QList<bool> calls;
    bool answerAtOnce = true;
    bool answer = true;

    QCoro::Task<bool> setEnabled(bool enabled)
    {
        calls.append(enabled);
        if (answerAtOnce)
            co_return answer;
        auto promise = std::make_shared<QPromise<bool>>();
        promise->start();
        m_pending.append(promise);
        auto future = promise->future();
        const bool result = co_await future;
        co_return result;
    }
    qsizetype pendingCount() const { return m_pending.size(); }
    // Answers the oldest pending call.
    void answerNext(bool result)
    {
        const auto promise = m_pending.takeFirst();
        promise->addResult(result);
        promise->finish();
    }

private:
    QList<std::shared_ptr<QPromise<bool>>> m_pending;
};

// A console controller with fake seams, initialised as its route would.
class ConsoleFixture
{
public:
    enum HomeChoice { ownHome, registryHome };

    std::shared_ptr<FakePicker> picker = std::make_shared<FakePicker>();
    FakeHome home;
    FakeAutoStart autoStart;
    int routeLeaves = 0;
    int windowCloses = 0;
    std::unique_ptr<SettingLogic> logic;

    explicit ConsoleFixture(HomeChoice choice = ownHome, bool init = true)
    {
        SettingLogic::Seams seams;
        seams.filePicker = picker;
        if (choice == ownHome)
            seams.homeController = [this]() -> HomeSync * { return &home; };
        seams.leaveRoute = [this] { ++routeLeaves; };
        seams.closeWindow = [this] { ++windowCloses; };
        seams.setStartOnBoot = [this](bool enabled) { return autoStart.setEnabled(enabled); };
        logic = std::make_unique<SettingLogic>(std::move(seams));
        if (init)
            logic->onInit();
    }

    // Waits until no bank load is running (onInit starts one).
    bool waitLoaded(int timeoutMs = 5000)
    {
        return QTest::qWaitFor([this] { return !logic->loading(); }, timeoutMs);
    }
};
