#pragma once

#include "../core/appexport.h"

#include <QByteArray>
#include <QFuture>
#include <QHash>
#include <QImage>
#include <QList>
#include <QObject>
#include <QSize>
#include <functional>

// The pictures of one quiz run, decoded off the UI thread before they are shown: the
// current question's and the next one's, each to fit the box the screen gives pictures
// (in device pixels), and the current one once more to fit the whole window when the
// visitor opens it. Only those are held: memory stays flat however long the run.
class APP_EXPORT QuizPictures : public QObject
{
    Q_OBJECT
public:
    // Reads a stored picture and decodes it to fit `box`; runs off the UI thread.
    using Decoder = std::function<QFuture<QImage>(QByteArray hash, QSize box)>;

    // Without a decoder, pictures are read from the bank and decoded on the shared pool.
    explicit QuizPictures(Decoder decoder = {}, QObject *parent = nullptr);

    // The box pictures are decoded to fit (logical pixels and the screen's pixel ratio);
    // a change decodes the held ones again (they stay shown meanwhile).
    void setBox(const QSizeF &box, qreal devicePixelRatio);
    // Keeps exactly these pictures (empty hashes are skipped): decodes what is missing
    // and lets go of the others.
    void keep(const QList<QByteArray> &hashes);
    // The decoded picture; null while it is being decoded or when it cannot be.
    QImage image(const QByteArray &hash) const;

    // The picture for the viewer, decoded to fit `box`; dropped by dropLarge().
    void showLarge(const QByteArray &hash, const QSizeF &box, qreal devicePixelRatio);
    void dropLarge();
    QImage large() const { return m_large.image; }

    // How many pictures are held (tests and the benchmark).
    int held() const { return int(m_entries.size()) + (m_large.hash.isEmpty() ? 0 : 1); }

signals:
    void ready(const QByteArray &hash);
    void largeReady();

private:
    struct Entry
    {
        QByteArray hash;
        QSize box; // device pixels it was (or is being) decoded for
        QImage image;
        quint64 token = 0;
    };
    void decode(Entry &entry, const QSize &box, qreal dpr, bool large);

    Decoder m_decoder;
    QSize m_box;
    qreal m_dpr = 1;
    QHash<QByteArray, Entry> m_entries;
    Entry m_large;
    quint64 m_nextToken = 1;
};
