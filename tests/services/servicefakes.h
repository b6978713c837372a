#pragma once

// Stand-ins for the installer seams in the update tests: a verifier that answers what it is
// told (and can hold its answer until released), a launcher and a URL opener that record
// what they were asked.

#include "installerseams.h"

#include <QCoro/QCoroFuture>
#include <QCoro/QCoroTask>
#include <QPromise>
#include <QStringList>
#include <functional>

struct FakeVerifier : InstallerVerifier
{
    SignatureCheck answer{true, QStringLiteral("Test Publisher"), {}};
    bool hold = false; // answer only after release()
    QStringList files;
    std::function<void(const QString &)> meanwhile; // runs while the file is being verified

    FakeVerifier() { m_gate.start(); }

    QCoro::Task<SignatureCheck> verify(QString file) override
    {
        files << file;
        if (meanwhile)
            meanwhile(file);
        // A held answer comes from the event loop once release() opens the gate.
        if (hold)
            co_await m_gate.future();
        co_return SignatureCheck(answer); // a copy: QCoro moves from an lvalue co_returned
    }
    void release() { m_gate.finish(); }

private:
    QPromise<void> m_gate;
};

struct RecordingLauncher : InstallerLauncher
{
    LaunchResult answer{LaunchResult::Outcome::started, {}};
    QList<QStringList> starts; // program followed by its arguments

    LaunchResult startDetached(const QString &program, const QStringList &arguments) override
    {
        starts << (QStringList{program} + arguments);
        return answer;
    }
};

struct RecordingOpener : UrlOpener
{
    QStringList opened;
    QCoro::Task<> open(QString url) override
    {
        opened << url;
        co_return;
    }
};

inline const QStringList installerSwitches{"/VERYSILENT", "/SUPPRESSMSGBOXES", "/NORESTART", "/CLOSEAPPLICATIONS"};
