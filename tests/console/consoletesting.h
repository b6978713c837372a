#pragma once

// Fakes and helpers for the console's tests: a console controller built with fake seams
// (file picker, home controller, leaving, closing the window; start with the system
// through the service's real worker over a gated backend), a home controller that records
// what it is told, and spies on the notices and confirmations it publishes.

#include "console/about/aboutlogic.h"
#include "console/appearance/appearancelogic.h"
#include "console/bank/banklogic.h"
#include "console/rules/ruleslogic.h"
#include "console/saver/saverlogic.h"
#include "console/security/securitylogic.h"
#include "console/shell/settinglogic.h"
#include "core/controller.h"
#include "core/controllerregistry.h"
#include "core/filepicker.h"
#include "core/homesync.h"
#include "core/notices.h"

#include "services/autostartservice.h"

#include <QCoro/QCoroSignal>
#include <QMutex>
#include <QSignalSpy>
#include <QTest>
#include <QWaitCondition>
#include <memory>

// Lets a test keep a fake dialog open until it answers.
class PickerGate : public QObject
{
    Q_OBJECT
signals:
    void released();
};

// A file picker that answers with the paths it was given (empty: cancelled) and
// records the requests. While held, a dialog stays open until release().
class FakePicker : public FilePicker
{
public:
    QStringList answer;
    QList<Request> requests;
    bool held = false;

    void release() { emit m_gate.released(); }

    QCoro::Task<QStringList> pick(Request request) override
    {
        requests.append(request);
        if (held)
            co_await qCoro(&m_gate, &PickerGate::released);
        co_return QStringList(answer); // a copy: QCoro moves from an lvalue co_returned
    }

private:
    PickerGate m_gate;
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
    int durationUpdates = 0;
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
    void updateQuizDuration() override { ++durationUpdates; }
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

// A start-with-the-system backend behind the real AutoStartService: it answers at once, or
// holds the service's worker until the test answers, so a test decides when the system's
// answer arrives. Records the calls. Its calls run on the service's worker thread.
class FakeAutoStart : public AutoStartBackend
{
public:
    ~FakeAutoStart() override { release(); }

    void setAnswerAtOnce(bool atOnce, bool answer = true)
    {
        QMutexLocker lock(&m_mutex);
        m_atOnce = atOnce;
        m_answer = answer;
    }
    QList<bool> calls() const
    {
        QMutexLocker lock(&m_mutex);
        return m_calls;
    }
    int pendingCount() const
    {
        QMutexLocker lock(&m_mutex);
        return m_waiting;
    }
    // Waits until a call is held, then answers it.
    bool answerNext(bool result, int timeoutMs = 5000)
    {
        if (!QTest::qWaitFor([this] { return pendingCount() > 0; }, timeoutMs))
            return false;
        QMutexLocker lock(&m_mutex);
        m_answers.append(result);
        m_changed.wakeAll();
        return true;
    }
    // Lets every held call go with false (never leaves the worker blocked).
    void release()
    {
        QMutexLocker lock(&m_mutex);
        m_released = true;
        m_changed.wakeAll();
    }

    bool isEnabled() override
    {
        QMutexLocker lock(&m_mutex);
        return m_enabled;
    }
    bool setEnabled(bool enabled) override
    {
        QMutexLocker lock(&m_mutex);
        m_calls.append(enabled);
        bool result = m_answer;
        if (!m_atOnce) {
            ++m_waiting;
            while (m_answers.isEmpty() && !m_released)
                m_changed.wait(&m_mutex);
            --m_waiting;
            result = m_answers.isEmpty() ? false : m_answers.takeFirst();
        }
        if (result)
            m_enabled = enabled;
        return result;
    }

private:
    mutable QMutex m_mutex;
    QWaitCondition m_changed;
    QList<bool> m_calls;
    QList<bool> m_answers;
    bool m_atOnce = true;
    bool m_answer = true;
    bool m_enabled = true;
    bool m_released = false;
    int m_waiting = 0;
};

// A console controller with fake seams, initialised as its route would.
class ConsoleFixture
{
public:
    enum HomeChoice { ownHome, registryHome };

    std::shared_ptr<FakePicker> picker = std::make_shared<FakePicker>();
    FakeHome home;
    std::shared_ptr<FakeAutoStart> autoStart = std::make_shared<FakeAutoStart>();
    int routeLeaves = 0;
    int windowCloses = 0;
    std::unique_ptr<SettingLogic> logic;

    explicit ConsoleFixture(HomeChoice choice = ownHome, bool init = true)
    {
        AutoStartService::setBackend(autoStart);
        AutoStartService::setConsoleSink([](const QString &) {});
        SettingLogic::Seams seams;
        seams.filePicker = picker;
        if (choice == ownHome)
            seams.homeController = [this]() -> HomeSync * { return &home; };
        seams.leaveRoute = [this] { ++routeLeaves; };
        seams.closeWindow = [this] { ++windowCloses; };
        logic = std::make_unique<SettingLogic>(std::move(seams));
        if (init)
            logic->onInit();
    }

    ~ConsoleFixture()
    {
        logic.reset();
        autoStart->release();
        AutoStartService::setBackend(nullptr);
        AutoStartService::setConsoleSink(nullptr);
    }

    // Waits until no bank load is running (onInit starts one).
    bool waitLoaded(int timeoutMs = 5000)
    {
        return QTest::qWaitFor([this] { return !logic->bank()->loading(); }, timeoutMs);
    }
};

// One tab's object alone, as the console creates it: the shell's notices and
// confirmations, a fake picker and a fake home (or the registry's), a fake start-up
// backend. load() does what the console's opening does for that tab; leave() is the
// console going away.
template<typename Tab>
class TabFixture
{
public:
    std::shared_ptr<FakePicker> picker = std::make_shared<FakePicker>();
    FakeHome home;
    std::shared_ptr<FakeAutoStart> autoStart = std::make_shared<FakeAutoStart>();
    std::unique_ptr<Tab> tab;

    explicit TabFixture(ConsoleFixture::HomeChoice choice = ConsoleFixture::ownHome, bool init = true)
    {
        AutoStartService::setBackend(autoStart);
        AutoStartService::setConsoleSink([](const QString &) {});
        SettingLogic::Seams seams;
        seams.filePicker = picker;
        if (choice == ConsoleFixture::ownHome)
            seams.homeController = [this]() -> HomeSync * { return &home; };
        tab = std::make_unique<Tab>(SettingLogic::tabSeams(seams));
        if (init)
            load();
    }

    ~TabFixture()
    {
        tab.reset();
        autoStart->release();
        AutoStartService::setBackend(nullptr);
        AutoStartService::setConsoleSink(nullptr);
    }

    void load()
    {
        if constexpr (requires(Tab &t) { t.load(); })
            tab->load();
        if constexpr (requires(Tab &t) { t.loadQuestions(); })
            tab->loadQuestions();
    }

    // Waits until no bank load is running (load() starts one).
    bool waitLoaded(int timeoutMs = 5000)
    {
        return QTest::qWaitFor([this] { return !tab->loading(); }, timeoutMs);
    }

    void leave()
    {
        if constexpr (requires(Tab &t) { t.release(); })
            tab->release();
        tab.reset();
    }
};
