#pragma once

#include <QString>
#include <QTemporaryDir>

// A private home for one process: HOME, the XDG folders and the documents folder point
// into a temporary directory, so tests, benchmarks and developer tools never touch the
// user's settings, documents or logs. Construct it first thing in main, before the
// Q*Application.
class PrivateHome
{
public:
    PrivateHome();
    ~PrivateHome();
    PrivateHome(const PrivateHome &) = delete;
    PrivateHome &operator=(const PrivateHome &) = delete;

    QString path() const { return m_dir.path(); }
    QString documents() const;
    QString logs() const;

    // The private home this process runs in, or empty when it has none.
    static QString active();
    // Whether path lies inside the active private home (false without one).
    static bool holds(const QString &path);

private:
    QTemporaryDir m_dir;
};
