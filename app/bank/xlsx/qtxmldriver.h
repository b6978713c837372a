#pragma once

#include "xmlhandler.h"

#include <QByteArray>
#include <QString>
#include <QXmlStreamReader>

// Feeds an XmlHandler from Qt's XML reader, chunk by chunk: the reference tokenizer,
// complete in what it accepts (any encoding, DTDs, CDATA...). A parse error, a
// truncated document or nesting deeper than any workbook needs is an XlsxError.
class QtXmlDriver
{
public:
    QtXmlDriver(const QString &partName, XmlHandler &handler);

    void feed(const QByteArray &chunk);
    // After the last chunk: the document must be complete.
    void finish();

private:
    void pump();
    [[noreturn]] void fail(const QString &what) const;

    QXmlStreamReader m_xml;
    QString m_part;
    XmlHandler &m_handler;
    int m_depth = 0;
    bool m_ended = false;
};
