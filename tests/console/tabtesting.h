#pragma once

// What the settings tabs' tests share: pictures to pick, the documents folders the
// console copies into, and a database and settings of their own per test.

#include "consoletesting.h"

#include "bank/questiondbservice.h"
#include "core/controllerregistry.h"
#include "lock/pinrecord.h"
#include "testhome.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QStandardPaths>
#include <QTemporaryDir>

inline QString documentsFolder(const QString &name)
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)).filePath(name);
}

inline bool writeFile(const QString &path, const QByteArray &content = QByteArrayLiteral("picture"))
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

inline bool pinMatches(const QString &text)
{
    return PinRecord::check(text).result();
}

// A segmented choice's items as "label=value".
inline QStringList choiceLabels(const QVariantList &choices)
{
    QStringList out;
    for (const QVariant &c : choices) {
        const QVariantMap item = c.toMap();
        out << item.value(QStringLiteral("label")).toString() + u'=' + item.value(QStringLiteral("value")).toString();
    }
    return out;
}

inline QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A PNG that declares width × height (8-bit RGBA) but carries a single row: decoding it
// at full size would need width × height × 4 bytes.
inline QByteArray pngDeclaring(quint32 width, quint32 height)
{
    const auto crc32 = [](const QByteArray &bytes) {
        quint32 crc = 0xFFFFFFFFu;
        for (const char c : bytes) {
            crc ^= quint8(c);
            for (int k = 0; k < 8; ++k)
                crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        }
        return ~crc;
    };
    const auto be32 = [](quint32 v) {
        const char bytes[4] = {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
        return QByteArray(bytes, 4);
    };
    const auto chunk = [&](const QByteArray &type, const QByteArray &data) {
        return be32(quint32(data.size())) + type + data + be32(crc32(type + data));
    };
    QByteArray header = be32(width) + be32(height);
    header += QByteArray("\x08\x06\x00\x00\x00", 5);
    const QByteArray row(1 + 4 * qsizetype(width), '\0');
    const QByteArray zlibStream = qCompress(row).mid(4); // without Qt's length prefix
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header) + chunk("IDAT", zlibStream) +
           chunk("IEND", QByteArray());
}

// A small real picture (PNG) that carries tag in a text chunk, so copies of different
// sources can be told apart by their bytes.
inline QByteArray pictureBytes(const QString &tag)
{
    QImage image(8, 6, QImage::Format_RGB32);
    image.fill(QColor(0x2E64F0));
    image.setText(QStringLiteral("tag"), tag);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

inline bool waitForSnacks(const SnackSpy &snacks, qsizetype count)
{
    return QTest::qWaitFor([&] { return snacks.count() >= count; }, 5000);
}

// The part of a tab test class that holds its files: the database (opened once), the
// picked files, and a clean settings store and documents folder before each test.
class TabTestFiles
{
protected:
    QTemporaryDir m_dbDir;
    QTemporaryDir m_sources;

    // A picked file holding a real picture tagged with tag.
    QString source(const QString &name, const QString &tag = QStringLiteral("picture"))
    {
        return rawSource(name, pictureBytes(tag));
    }
    // A picked file holding exactly content.
    QString rawSource(const QString &name, const QByteArray &content)
    {
        const QString path = m_sources.filePath(name);
        writeFile(path, content);
        return path;
    }

    QString openDatabase() { return QCoro::waitFor(QuestionDbService::init(m_dbDir.path())); }

    static void resetStores()
    {
        dropTestSettings();
        openTestSettings();
        ControllerRegistry::instance().clear();
        for (const QString &folder : {QStringLiteral("backgrounds"), QStringLiteral("screensavers")}) {
            QDir(documentsFolder(folder)).removeRecursively();
            QFile::remove(documentsFolder(folder));
        }
    }
};
