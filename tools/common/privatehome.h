#pragma once

#include <QString>
#include <QTemporaryDir>

// A private home for one process: HOME, the XDG folders and the documents folder point
// into a temporary directory, so tests and developer tools never touch the user's
// settings, documents or logs. Construct it before the Q*Application.
class PrivateHome
{
public:
    PrivateHome();
    QString path() const { return m_dir.path(); }
    QString documents() const;
    QString logs() const;

private:
    QTemporaryDir m_dir;
};
