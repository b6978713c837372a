#pragma once

#include <QByteArray>
#include <QList>

// Photographs for the pictures benchmarks, drawn rather than shipped.
namespace BenchPhotos {

// `count` different JPEG photographs of about `bytes` each (2400 x 1800).
QList<QByteArray> make(int count, qint64 bytes);
// The same picture with bytes of its own: a comment segment naming `index` after the
// start of the JPEG (decoders skip it; the bytes, and so the hash, differ).
QByteArray distinct(const QByteArray &jpeg, int index);

} // namespace BenchPhotos
