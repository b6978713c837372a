/*
 * Pairs a workbook's pictures with the question rows they sit on, as a queue between the reader of
 * the sheet and the consumer of its rows. add() queues a row and, through start(), reads and
 * hashes its leftmost picture on the calling thread, leaving the preparation to the pool;
 * deliver() takes rows from the front and lets finish() settle each picture. Jobs and failures are
 * kept by hash, so equal bytes share one outcome. leftOver() comes after the last add(), since it
 * takes the floating pictures that remain.
 */
#include "importpictures.h"

#include "xlsx/xlsxerror.h"
#include "xlsx/zipreader.h"

#include <QThread>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>
#include <climits>

namespace {

// The threads that prepare pictures: one per core, apart from the shared pool (whose
// threads the database and the application use).
QThreadPool &picturePool()
{
    static QThreadPool *pool = [] {
        auto *p = new QThreadPool;
        p->setMaxThreadCount(std::max(1, QThread::idealThreadCount()));
        // Idle threads end after five seconds. The pool itself is never deleted, so no destructor
        // waits for its threads at process exit.
        p->setExpiryTimeout(5000);
        return p;
    }();
    return *pool;
}

// Rows that may wait for their pictures at once: enough to keep every core busy.
qsizetype maxWaiting()
{
    // With 8 threads 18 rows may wait, with one thread 4.
    return std::max<qsizetype>(4, 2 * picturePool().maxThreadCount() + 2);
}

using Reason = ImportNote::Reason;

QString where(int column)
{
    return column > 0 ? WorkbookPictures::columnName(column) + QStringLiteral(" 列的图片") : QStringLiteral("图片");
}

QString where(const SheetPicture &picture)
{
    return where(picture.column);
}

ImportNote unreadable(int row, int column, const QString &problem)
{
    // arg() applies to the last literal only, so a "%1" inside `problem` is left as it is.
    return {row, Reason::pictureUnreadable,
            QStringLiteral("图片无法读取：") + problem + QStringLiteral("（%1，题目已导入，不带图片）").arg(where(column))};
}

} // namespace

ImportPictures::ImportPictures(QString path, WorkbookPictures &located, std::function<QSet<QByteArray>()> stored)
    : m_path(std::move(path))
    , m_located(located)
    , m_storedSource(std::move(stored))
{
}

ImportPictures::~ImportPictures()
{
    // A reading that stops part way leaves no preparation running on its data.
    for (Waiting &waiting : m_waiting) {
        if (waiting.job)
            waiting.job->preparing.waitForFinished();
    }
}

void ImportPictures::add(int number, bool filled, std::optional<Question> question, const QList<CellPicture> &cells)
{
    Waiting waiting{{number, filled, std::move(question), std::nullopt, {}}, nullptr};
    Row &row = waiting.row;

    // Floating pictures of rows the sheet does not list belong to no question.
    QList<SheetPicture> candidates;
    // Covers rows the sheet skipped: when row 7 follows row 4, a picture anchored at row 6 becomes
    // a note that travels with row 7 but names row 6.
    for (SheetPicture &picture : m_located.takeFloatingUpTo(number)) {
        if (picture.row == number) {
            candidates.append(std::move(picture));
        } else {
            row.notes.append({picture.row, Reason::pictureWithoutQuestion,
                              picture.row == 0 ? QStringLiteral("图片没有固定在单元格上，未导入")
                                               : QStringLiteral("图片所在的行没有题目，未导入")});
        }
    }
    for (const CellPicture &cell : cells) {
        if (std::optional<SheetPicture> picture = m_located.inCell(cell, number))
            candidates.append(std::move(*picture));
    }
    // Stable, so within one column a floating picture stays ahead of one in the cell. With
    // pictures in columns 5 and 3, column 3 is tried and column 5 only gets a note.
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const SheetPicture &a, const SheetPicture &b) { return a.column < b.column; });

    for (qsizetype i = 0; i < candidates.size(); ++i) {
        const SheetPicture &picture = candidates[i];
        if (!row.question) {
            row.notes.append({number, Reason::pictureWithoutQuestion,
                              number == 1 ? where(picture) + QStringLiteral("在表头行，未导入")
                                          : where(picture) + QStringLiteral("所在的行没有题目内容，未导入")});
        } else if (i > 0) {
            row.notes.append({number, Reason::extraPicture,
                              where(picture) + QStringLiteral("未导入：每道题只带一张图片，已用 %1")
                                                   .arg(where(candidates.first()))});
        } else if (!picture.problem.isEmpty()) {
            row.notes.append(unreadable(number, picture.column, picture.problem));
        } else {
            QByteArray hash;
            QString problem;
            waiting.job = start(picture, &hash, &problem);
            waiting.column = picture.column;
            // The text decides, not the job: start() also returns no job when the bank already
            // holds the picture, and the question must still get its hash then.
            if (!problem.isEmpty())
                row.notes.append(unreadable(number, picture.column, problem));
            else
                row.question->picture = hash;
        }
    }
    m_waiting.push_back(std::move(waiting));
}

// The part name leads to the hash without reading the part again, and the hash leads to the job
// even when two parts hold the same bytes. A part that cannot be read is not remembered, so each
// row showing it tries again.
std::shared_ptr<ImportPictures::Job> ImportPictures::start(const SheetPicture &picture, QByteArray *hash,
                                                           QString *problem)
{
    ++m_read;
    auto known = m_hashOfPart.constFind(picture.part);
    if (known != m_hashOfPart.constEnd()) {
        *hash = *known;
    } else {
        QByteArray bytes;
        try {
            if (!m_zip)
                m_zip = std::make_unique<ZipReader>(ZipReader::openFile(m_path));
            bytes = m_zip->read(picture.part, BankPictures::maxSourceBytes);
        } catch (const XlsxError &) {
            *problem = QStringLiteral("图片文件已损坏或过大");
            return nullptr;
        }
        *hash = BankPictures::hashOf(bytes);
        m_hashOfPart.insert(picture.part, *hash);
        if (!m_stored)
            m_stored = m_storedSource();
        if (m_stored->contains(*hash) || m_jobs.contains(*hash) || m_failed.contains(*hash)) {
            // Shown before: by the bank or an earlier row.
        } else {
            auto job = std::make_shared<Job>();
            job->preparing = QtConcurrent::run(&picturePool(), &BankPictures::prepare, bytes);
            m_jobs.insert(*hash, job);
            return job;
        }
    }
    // Hashes enter m_failed only in finish(), so this catches rows added after the failure; those
    // queued before it are caught in deliver().
    if (const auto failed = m_failed.constFind(*hash); failed != m_failed.constEnd()) {
        *problem = *failed;
        return nullptr;
    }
    return m_jobs.value(*hash); // none when the bank holds it
}

void ImportPictures::finish(Waiting &waiting)
{
    const std::shared_ptr<Job> job = std::move(waiting.job);
    if (!job || !waiting.row.question)
        return;
    Question &question = *waiting.row.question;
    if (job->stored)
        return; // a row before carried it to the bank
    // Blocks until the pool is done. The result is fetched once per job: the future is emptied
    // below, and from then on `stored` or m_failed keeps other rows away from it.
    const BankPictures::Prepared prepared = job->preparing.result();
    job->preparing = {}; // its pixels are let go of once they are on their way
    if (!prepared.picture) {
        m_failed.insert(question.picture, prepared.problem);
        m_jobs.remove(question.picture);
        waiting.row.notes.append(unreadable(waiting.row.number, waiting.column, prepared.problem));
        question.picture.clear();
        return;
    }
    job->stored = true;
    waiting.row.picture = prepared.picture;
}

void ImportPictures::deliver(const Handler &handler, bool all)
{
    while (!m_waiting.empty()) {
        Waiting &front = m_waiting.front();
        const bool ready = !front.job || front.job->stored || front.job->preparing.isFinished();
        // An unfinished front row holds back finished ones behind it, which keeps the order. Once
        // more than maxWaiting() rows are queued, finish() blocks on the front one instead of
        // letting the queue grow.
        if (!ready && !all && qsizetype(m_waiting.size()) <= maxWaiting())
            return;
        // Must come before finish(): the failed job's future is already emptied while its `stored`
        // is still false, so finish() would ask an empty future for a result.
        if (front.job && !front.job->stored && front.row.question && m_failed.contains(front.row.question->picture)) {
            // An earlier row found this picture unreadable.
            front.row.notes.append(
                unreadable(front.row.number, front.column, m_failed.value(front.row.question->picture)));
            front.row.question->picture.clear();
            front.job.reset();
        }
        finish(front);
        // `front` refers into the deque, so the row is moved out before the pop. Already removed,
        // it is not delivered twice if the handler throws.
        Row row = std::move(front.row);
        m_waiting.pop_front();
        handler(std::move(row));
    }
}

QList<ImportNote> ImportPictures::leftOver()
{
    QList<ImportNote> notes;
    for (const QString &problem : m_located.problems())
        notes.append({0, Reason::pictureUnreadable, QStringLiteral("工作簿的图片部分无法读取：") + problem});
    for (const SheetPicture &picture : m_located.takeFloatingUpTo(INT_MAX)) {
        notes.append({picture.row, Reason::pictureWithoutQuestion,
                      picture.row == 0 ? QStringLiteral("图片没有固定在单元格上，未导入")
                                       : QStringLiteral("图片所在的行没有题目，未导入")});
    }
    return notes;
}
