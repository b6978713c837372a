#pragma once

#include "../core/appexport.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <functional>
#include <memory>

class ProcessRunner;

// One way of starting with the system. Its calls block (child processes, files) and run on
// the service's own worker thread, one at a time; none of them throws: every failure is
// one "[AutoStart] " line on the debug console and a false answer.
class APP_EXPORT AutoStartBackend
{
public:
    virtual ~AutoStartBackend() = default;
    virtual bool isEnabled() = 0;
    virtual bool setEnabled(bool enabled) = 0;
    // Desired on: written every time. Off: removed only when present.
    virtual bool ensureApplied(bool desired);
    // Where the entry is written, as the console names it to the administrator; empty
    // when there is nothing to name.
    virtual QString location() const { return QString(); }
};

// Switches starting with the system on and off for the current user. Every call completes
// later on the calling thread's event loop without blocking it.
class APP_EXPORT AutoStartService
{
public:
    // Completes with true when the system now matches desired. With desired true the entry
    // is written every time, which corrects a stored path after a move or an update.
    static QCoro::Task<bool> ensureApplied(bool desired);
    static QCoro::Task<bool> isEnabled();
    // True only when, afterwards, the entry's presence equals enabled.
    static QCoro::Task<bool> setEnabled(bool enabled);

    // The backend in use; the platform's own unless one was set.
    static std::shared_ptr<AutoStartBackend> backend();
    static void setBackend(std::shared_ptr<AutoStartBackend> backend);

    // Where the "[AutoStart] " lines go: stderr unless set (tests collect them).
    using ConsoleSink = std::function<void(const QString &line)>;
    static void setConsoleSink(ConsoleSink sink);
    static void console(const QString &line);

    // The resolved path of the running executable.
    static QString executablePath();
};

// The per-user Run value "CorvaneZudavoviz", kept by the system's reg tool (Windows).
class APP_EXPORT RegAutoStart : public AutoStartBackend
{
public:
    using PathSource = std::function<QString()>;
    RegAutoStart(std::shared_ptr<ProcessRunner> runner, PathSource executablePath = &AutoStartService::executablePath);

    bool isEnabled() override;
    bool setEnabled(bool enabled) override;
    bool ensureApplied(bool desired) override;
    QString location() const override;

private:
    template<class F> bool withEnvironment(F &&f);
    std::shared_ptr<ProcessRunner> m_runner;
    PathSource m_path;
};

// An XDG autostart entry, <config>/autostart/CorvaneZudavoviz.desktop, whose Exec names
// the executable (Linux desktops).
class APP_EXPORT XdgAutoStart : public AutoStartBackend
{
public:
    using PathSource = std::function<QString()>;
    // configDir defaults to the user's configuration folder (XDG_CONFIG_HOME).
    explicit XdgAutoStart(QString configDir = QString(), PathSource executablePath = &XdgAutoStart::launcherPath);

    // What the entry starts: the launcher that started this program when there is one
    // (the package's /usr/bin/quizmoor says so in QUIZMOOR_LAUNCHER), so the entry names a
    // path that stays put across upgrades; the executable otherwise.
    static QString launcherPath();

    QString entryPath() const;
    // The entry's text for an executable path; empty when the path cannot be written safely.
    // TryExec names the same path: desktops skip the entry once the program is gone.
    static QByteArray entryText(const QString &executablePath);

    bool isEnabled() override;
    bool setEnabled(bool enabled) override;
    // The entry's file, under "~" when it is in the home folder.
    QString location() const override;

private:
    QString m_configDir;
    PathSource m_path;
};

// In memory, for tests and tools: remembers the state and counts the calls; can be told
// to fail.
class APP_EXPORT MemoryAutoStart : public AutoStartBackend
{
public:
    bool enabled = false;
    bool failWrites = false;
    int writes = 0;
    int queries = 0;

    bool isEnabled() override;
    bool setEnabled(bool enabled) override;
};
