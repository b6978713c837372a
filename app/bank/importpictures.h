#pragma once

#include "bankpicture.h"
#include "questionimport.h"
#include "xlsx/workbookpictures.h"

#include <QFuture>
#include <QHash>
#include <QSet>
#include <deque>
#include <functional>
#include <memory>
#include <optional>

class ZipReader;

// The pictures of one import, on the thread that reads the sheet. Each row's pictures are
// found where the workbook places them (floating over the row, or in one of its cells);
// the first one of a question's row is read and prepared (BankPictures::prepare) on
// threads of their own while the sheet is read on, and the rows leave again in their
// order, each with its picture when it is ready. Only a few rows wait at a time, so
// the memory taken stays small however many pictures the workbook holds. A picture the
// bank holds already, or that an earlier row showed, is not prepared again.
class ImportPictures
{
public:
    // A row as it leaves: its question (with the picture's hash set when it shows one),
    // the picture to store with it when the bank does not hold it yet, and the notes
    // about its pictures.
    struct Row
    {
        int number = 0;
        bool filled = false;
        std::optional<Question> question;
        std::optional<BankPicture> picture;
        QList<ImportNote> notes;
    };
    using Handler = std::function<void(Row &&row)>;

    // `located` as the reader found them (it takes the floating ones as rows come);
    // `stored` gives the hashes of the pictures the bank holds (asked once, when the
    // first picture is read).
    ImportPictures(QString path, WorkbookPictures &located, std::function<QSet<QByteArray>()> stored);
    ~ImportPictures();
    ImportPictures(const ImportPictures &) = delete;
    ImportPictures &operator=(const ImportPictures &) = delete;

    // A row of the sheet (rows come in ascending order).
    void add(int number, bool filled, std::optional<Question> question, const QList<CellPicture> &cells);
    // Hands over the rows whose pictures are ready, in order; with `all`, every row,
    // waiting for their pictures.
    void deliver(const Handler &handler, bool all);
    // After the last row: the notes about pictures that no row read took (anchored
    // below the last row, or to no cell) and about picture parts that could not be read.
    QList<ImportNote> leftOver();

    // Pictures read so far, for the progress shown.
    qint64 picturesRead() const { return m_read; }

private:
    struct Job
    {
        QFuture<BankPictures::Prepared> preparing;
        bool stored = false; // the bank holds it, or a row before carried it there
    };
    struct Waiting
    {
        Row row;
        std::shared_ptr<Job> job;
        int column = 0; // of its picture
    };

    // Where the picture's bytes lead: a job (shared with earlier rows that showed the
    // same), or a problem text.
    std::shared_ptr<Job> start(const SheetPicture &picture, QByteArray *hash, QString *problem);
    void finish(Waiting &waiting);

    const QString m_path;
    WorkbookPictures &m_located;
    std::function<QSet<QByteArray>()> m_storedSource;
    std::optional<QSet<QByteArray>> m_stored;
    std::unique_ptr<ZipReader> m_zip; // opened for the first picture
    QHash<QString, QByteArray> m_hashOfPart;
    QHash<QByteArray, std::shared_ptr<Job>> m_jobs;
    QHash<QByteArray, QString> m_failed; // hash -> why it could not be prepared
    std::deque<Waiting> m_waiting;
    qint64 m_read = 0;
};
