#pragma once

// How the program meets the rest of the system over its life: one running copy per
// user (a second start hands over to it and ends), and the termination signals ending it
// the way the console's "退出系统" does.

#include "../core/appexport.h"

#include <QLockFile>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>

class QLocalServer;

class APP_EXPORT SingleInstance : public QObject
{
    Q_OBJECT
public:
    enum class Role { first, second };

    // `key` names the copy: the default is per user and per settings folder, so the same
    // user's second start finds the first, and separate homes (tests) never meet.
    explicit SingleInstance(QString key = defaultKey(), QObject *parent = nullptr);
    ~SingleInstance() override;

    static QString defaultKey();

    // First: this copy now answers later starts (raiseRequested). Second: the running copy
    // was asked to come to the front, and this one should end. When the running copy holds
    // the lock but does not answer (still starting), it is asked for up to `waitMs`.
    Role claim(int waitMs = 3000);

signals:
    // A later start asked this copy to come to the front.
    void raiseRequested();

private:
    QString m_key;
    std::unique_ptr<QLockFile> m_lock;
    QLocalServer *m_server = nullptr;
};

namespace ProcessSignals {
// SIGTERM, SIGINT and SIGHUP are handed to `onSignal` on the event loop, with the
// signal's name ("SIGTERM"), instead of ending the process on the spot. Outside Unix it
// does nothing.
APP_EXPORT void install(std::function<void(const QString &name)> onSignal);
} // namespace ProcessSignals
