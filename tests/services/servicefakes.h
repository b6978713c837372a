#pragma once

// Stand-ins for the installer seams in the update tests: a verifier that answers what it is
// told (and can hold its answer until released), a launcher and a URL opener that record
// what they were asked.

#include "installerseams.h"

#include <QCoro/QCoroSignal>
#include <QCoro/QCoroTask>
#include <QObject>
#include <QStringList>

struct FakeVerifier : InstallerVerifier
{
    SignatureCheck answer{true, QStringLiteral("Test Publisher"), {}};
    bool hold = false; // answer only after release()
    QStringList files;
    QObject gate;

    QCoro::Task<SignatureCheck> verify(QString file) override
    {
        files << file;
        if (hold)
            co_await qCoro(&gate, &QObject::objectNameChanged);
        co_return answer;
    }
    void release() { gate.setObjectName(QStringLiteral("go")); }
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
