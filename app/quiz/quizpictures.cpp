/*
 * Keeps a small set of decoded pictures, filled through m_decoder and delivered on this object's
 * thread. keep and setBox work on m_entries, showLarge on m_large, and all of them go through
 * decode. It stamps the entry with a new token and accepts a result only while that token still
 * stands, so late results can't replace newer ones.
 */
#include "quizpictures.h"

#include "../bank/bankpicture.h"
#include "../bank/questiondbservice.h"

#include <QtConcurrent/QtConcurrentRun>
#include <cmath>

namespace {

QFuture<QImage> readAndDecode(QByteArray hash, QSize box)
{
    // The task owns its copies of hash and box, so it doesn't depend on the object that asked.
    return QtConcurrent::run([hash = std::move(hash), box] {
        QImage image = BankPictures::decode(QuestionDbService::readPictureNow(hash, false), box);
        // In the form the scene graph takes without converting it on the UI thread.
        if (!image.isNull())
            image.convertTo(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
        return image;
    });
}

// A ratio the screen did not give (unset, zero or not a number) counts as 1.
qreal sane(qreal dpr)
{
    return std::isfinite(dpr) && dpr > 0 ? dpr : 1;
}

QSize devicePixels(const QSizeF &box, qreal dpr)
{
    // Rounded up, so a fraction still gets its pixel: 100.5 at ratio 1.25 is 125.625 and becomes
    // 126.
    return QSize(int(std::ceil(box.width() * dpr)), int(std::ceil(box.height() * dpr)));
}

} // namespace

QuizPictures::QuizPictures(Decoder decoder, QObject *parent)
    : QObject(parent)
    , m_decoder(decoder ? std::move(decoder) : Decoder(&readAndDecode))
{
}

void QuizPictures::decode(Entry &entry, const QSize &box, qreal dpr, bool large)
{
    entry.box = box;
    entry.token = m_nextToken++;
    // Copied because the entry may be erased or moved within the hash before the result arrives;
    // the continuation looks it up again.
    const QByteArray hash = entry.hash;
    const quint64 token = entry.token;
    // The continuation runs on this object's thread, and not at all once it is gone.
    m_decoder(hash, box).then(this, [this, hash, token, dpr, large](QImage image) {
        Entry *target = large ? &m_large : nullptr;
        if (!large) {
            const auto it = m_entries.find(hash);
            target = it == m_entries.end() ? nullptr : &*it;
        }
        // If a new box turns token 5 into 6, the result for 5 is dropped here.
        if (!target || target->hash != hash || target->token != token)
            return; // let go of, or asked for again meanwhile
        // Makes the image draw at its logical size: 600 pixels at ratio 2 cover 300.
        image.setDevicePixelRatio(dpr);
        target->image = std::move(image);
        if (large)
            emit largeReady();
        else
            emit ready(hash);
    });
}

void QuizPictures::setBox(const QSizeF &box, qreal devicePixelRatio)
{
    devicePixelRatio = sane(devicePixelRatio);
    const QSize pixels = devicePixels(box, devicePixelRatio);
    // A changed ratio alone still decodes again, since each image carries its ratio.
    if (pixels.isEmpty() || (pixels == m_box && qFuzzyCompare(devicePixelRatio, m_dpr)))
        return;
    m_box = pixels;
    m_dpr = devicePixelRatio;
    for (Entry &entry : m_entries)
        decode(entry, m_box, m_dpr, false);
}

void QuizPictures::keep(const QList<QByteArray> &hashes)
{
    for (auto it = m_entries.begin(); it != m_entries.end();) {
        if (hashes.contains(it.key()))
            ++it;
        else
            it = m_entries.erase(it);
    }
    for (const QByteArray &hash : hashes) {
        // Also covers two neighbouring questions sharing a picture, which is decoded once.
        if (hash.isEmpty() || m_entries.contains(hash))
            continue;
        Entry &entry = m_entries[hash];
        entry.hash = hash;
        // Without a box the entry waits with a null image until setBox decodes it.
        if (!m_box.isEmpty())
            decode(entry, m_box, m_dpr, false);
    }
}

QImage QuizPictures::image(const QByteArray &hash) const
{
    const auto it = m_entries.constFind(hash);
    return it == m_entries.constEnd() ? QImage() : it->image;
}

void QuizPictures::showLarge(const QByteArray &hash, const QSizeF &box, qreal devicePixelRatio)
{
    devicePixelRatio = sane(devicePixelRatio);
    const QSize pixels = devicePixels(box, devicePixelRatio);
    if (hash.isEmpty() || pixels.isEmpty())
        return;
    if (m_large.hash == hash && m_large.box == pixels)
        return;
    // Another picture must not show the previous one meanwhile; the same picture in a new box
    // keeps its old image.
    if (m_large.hash != hash)
        m_large.image = QImage();
    m_large.hash = hash;
    decode(m_large, pixels, devicePixelRatio, true);
}

void QuizPictures::dropLarge()
{
    // Resets the token to 0, which decode never hands out, so a pending result finds no match.
    m_large = Entry();
}
