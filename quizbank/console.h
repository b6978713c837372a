#pragma once

#include <QByteArray>
#include <QString>
#include <cstdio>

// One line of text on stdout or stderr, in UTF-8.
inline void printLine(FILE *stream, const QString &text)
{
    const QByteArray bytes = text.toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
}
