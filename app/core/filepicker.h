#pragma once

#include "appexport.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>
#include <memory>

// The platform's file-open and file-save dialogs behind one small interface: the program uses the
// system's dialog on Windows and its own touch-sized picker elsewhere (set up by the shell),
// tests hand controllers a fake that returns chosen paths.
class APP_EXPORT FilePicker
{
public:
    struct Request
    {
        QString title;
        QStringList nameFilters; // "Excel 工作簿 (*.xlsx)"
        bool multiple = false;
        QString startFolder;     // empty: the documents folder
        bool save = false;       // a save dialog for one file, proposing suggestedName
        QString suggestedName;
    };

    virtual ~FilePicker() = default;
    // The chosen local file paths; empty when the user cancelled.
    virtual QCoro::Task<QStringList> pick(Request request) = 0;

    // The picker of the program (none until the UI has started).
    static std::shared_ptr<FilePicker> shared();
    static void setShared(std::shared_ptr<FilePicker> picker);
};
