#pragma once

// The state of the touch file picker (DsFilePicker.qml): the places (the documents folder
// and the removable drives, watched while the picker is open), the folder shown with its
// folders and the files the filter allows, the choice, the file name when saving, and the
// answer. The view only draws it and forwards taps.

#include "../core/appexport.h"
#include "../core/filepicker.h"
#include "../core/removabledrives.h"

#include <QObject>
#include <QTimer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

class APP_EXPORT FilePickerLogic : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("FilePickerLogic is made by the file picker")
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(bool saving READ saving CONSTANT)
    Q_PROPERTY(bool multiple READ multiple CONSTANT)
    Q_PROPERTY(QVariantList places READ places NOTIFY placesChanged)
    Q_PROPERTY(int currentPlace READ currentPlace NOTIFY folderChanged)
    Q_PROPERTY(QString location READ location NOTIFY folderChanged)
    Q_PROPERTY(bool canGoUp READ canGoUp NOTIFY folderChanged)
    Q_PROPERTY(QVariantList entries READ entries NOTIFY entriesChanged)
    Q_PROPERTY(int chosenCount READ chosenCount NOTIFY entriesChanged)
    Q_PROPERTY(QString fileName READ fileName WRITE setFileName NOTIFY fileNameChanged)
    Q_PROPERTY(bool replacing READ replacing NOTIFY fileNameChanged)
    Q_PROPERTY(bool canAccept READ canAccept NOTIFY acceptableChanged)
    Q_PROPERTY(QString notice READ notice NOTIFY noticeChanged)
    Q_PROPERTY(QString emptyText READ emptyText NOTIFY entriesChanged)

public:
    // Where the places come from; tests hand in temporary folders and their own drives.
    struct Places
    {
        QString documents;            // empty: the user's documents folder
        QStringList mountRoots;       // empty: RemovableDrives::defaultMountRoots()
        RemovableDrives::Enumerate volumes; // empty: RemovableDrives::mountedVolumes
        int watchIntervalMs = 1500;   // how often the drives are looked at again
    };

    FilePickerLogic(FilePicker::Request request, Places places, QObject *parent = nullptr);

    QString title() const { return m_request.title; }
    bool saving() const { return m_request.save; }
    bool multiple() const { return m_request.multiple && !m_request.save; }
    // [{name, path, drive: bool}], the documents folder first.
    QVariantList places() const;
    int currentPlace() const { return m_place; }
    // The folder shown, as "<place name> / sub / folder".
    QString location() const;
    QString folder() const { return m_folder; }
    bool canGoUp() const;
    // [{name, path, folder: bool, image: bool, detail: "12.5 KB · 2026-12-01 09:30", chosen: bool}]: the
    // folders by name, then the files the filter allows by name.
    QVariantList entries() const { return m_entries; }
    int chosenCount() const { return int(m_chosen.size()); }
    QString fileName() const { return m_fileName; }
    void setFileName(const QString &name);
    // Saving over a file that is already there.
    bool replacing() const;
    bool canAccept() const;
    QString notice() const { return m_notice; }
    // What the list says when it has no entry: that the folder holds nothing to choose, or
    // that it cannot be read.
    QString emptyText() const;

    // Where the last pick of the program's run was made: a picker asked for no folder opens
    // there while it still exists in one of the places.
    static QString rememberedFolder();
    static void forgetRememberedFolder();

    // The chosen paths when accepted now (empty when nothing can be accepted).
    QStringList answer() const;

    Q_INVOKABLE void choosePlace(int index);
    // A tap on a row: a folder opens; a file is chosen (several may be when multiple; when
    // saving, its name goes into the name field).
    Q_INVOKABLE void tapEntry(int index);
    Q_INVOKABLE void goUp();
    Q_INVOKABLE void accept();
    Q_INVOKABLE void cancel();
    // Looks at the mounted drives again (the watch timer's tick).
    Q_INVOKABLE void refreshDrives();

    // "12.5 KB" and friends.
    static QString sizeText(qint64 bytes);
    // The file name patterns of name filters such as "Excel 工作簿 (*.xlsx)".
    static QStringList patternsOf(const QStringList &nameFilters);

signals:
    void placesChanged();
    void folderChanged();
    void entriesChanged();
    void fileNameChanged();
    void acceptableChanged();
    void noticeChanged();
    // Once: the chosen paths, or none when cancelled.
    void finished(const QStringList &paths);

private:
    QString placePath(int index) const;
    void show(int place, const QString &folder);
    void list();
    void setNotice(const QString &notice);
    void finish(const QStringList &paths);

    FilePicker::Request m_request;
    Places m_config;
    QStringList m_patterns;
    QString m_documents;
    QList<RemovableDrive> m_drives;
    int m_place = 0;
    QString m_folder;
    QVariantList m_entries;
    QStringList m_chosen;
    QString m_fileName;
    QString m_notice;
    bool m_unreadable = false;
    QTimer m_watch;
    bool m_finished = false;
};
