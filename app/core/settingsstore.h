#pragma once

#include "appexport.h"

#include <QFuture>
#include <QHash>
#include <QObject>
#include <QString>
#include <QVariant>
#include <memory>
#include <optional>

class QThread;

// The per-user key-value store behind SpUtil. Loaded whole when opened; reads are served
// from memory, writes update memory at once and reach the disk on a background thread in
// the order they were made.
class APP_EXPORT SettingsStore
{
public:
    ~SettingsStore();

    // Opens the store at the per-user location (or at path, for tests). Returns nullptr
    // and sets error when the file cannot be read. A file with lines the format does not
    // allow still opens with every key that could be read; warning then says so (the file
    // is left as it is until a save rewrites it).
    static std::unique_ptr<SettingsStore> open(QString *error, const QString &path = QString(),
                                               QString *warning = nullptr);

    // The process's store, registered once at start-up (or by a test); nullptr before.
    static SettingsStore *shared();
    static void setShared(std::unique_ptr<SettingsStore> store);

    std::optional<QVariant> value(const QString &key) const;
    QFuture<bool> setValue(const QString &key, const QVariant &value);

    // Waits until every write started so far has reached the disk.
    void sync();

    QString fileName() const { return m_fileName; }

private:
    SettingsStore() = default;

    QString m_fileName;
    QHash<QString, QVariant> m_values;
    std::unique_ptr<QThread> m_thread;
    QObject *m_worker = nullptr; // lives on m_thread
};
