/*
 * Starts an installer by handing it to a configured runner program, detached from this process,
 * and opens addresses through the desktop.
 */
#include "installerseams.h"

#include <QDesktopServices>
#include <QProcess>
#include <QUrl>

LaunchResult RunnerLauncher::startDetached(const QString &program, const QStringList &arguments)
{
    if (m_runner.isEmpty())
        return {LaunchResult::Outcome::unsupportedPlatform, QStringLiteral("安装包是 Windows 程序，当前系统无法运行")};
    QProcess process;
    process.setProgram(m_runner);
    // The installer's path becomes the runner's first argument, with the installer's own arguments
    // after it.
    process.setArguments(QStringList{program} + arguments);
    // The null devices keep the detached program off this process's terminal.
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    if (!process.startDetached())
        return {LaunchResult::Outcome::failed, process.errorString()};
    return {LaunchResult::Outcome::started, QString()};
}

QCoro::Task<> DesktopUrlOpener::open(QString url)
{
    QDesktopServices::openUrl(QUrl(url));
    co_return;
}
