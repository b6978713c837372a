/*
 * Pulls tokens from a QXmlStreamReader and pushes them to the handler as calls. Each feed() adds a
 * chunk and pumps until the reader runs dry or the document ends; finish() then turns an
 * incomplete document into an error.
 */
#include "qtxmldriver.h"

#include "xlsxerror.h"
#include "xmllimits.h"

#include <QVarLengthArray>

QtXmlDriver::QtXmlDriver(const QString &partName, XmlHandler &handler)
    : m_part(partName)
    , m_handler(handler)
{
    m_xml.setNamespaceProcessing(true);
}

void QtXmlDriver::feed(const QByteArray &chunk)
{
    if (m_ended)
        return; // whatever follows the document is not read
    m_xml.addData(chunk);
    pump();
}

void QtXmlDriver::pump()
{
    // Not atEnd(): it stays set after running out of data, while readNext() resumes.
    while (!m_ended) {
        switch (m_xml.readNext()) {
        case QXmlStreamReader::Invalid:
            // Running out of data is reported as an error too, but only means that the next chunk
            // is awaited.
            if (m_xml.error() != QXmlStreamReader::PrematureEndOfDocumentError)
                fail(m_xml.errorString());
            return;
        case QXmlStreamReader::StartElement: {
            if (++m_depth > XmlLimits::maxDepth)
                fail(QStringLiteral("嵌套过深"));
            const QXmlStreamAttributes attributes = m_xml.attributes();
            QVarLengthArray<XmlAttribute, 8> list;
            // Attributes keep their prefix, so "r:id" stays distinct from "id"; the element name
            // is passed without one.
            for (const QXmlStreamAttribute &a : attributes)
                list.append({a.qualifiedName(), a.value()});
            m_handler.startElement(m_xml.name(), std::span<const XmlAttribute>(list.data(), list.size()));
            break;
        }
        case QXmlStreamReader::EndElement:
            --m_depth;
            m_handler.endElement();
            break;
        case QXmlStreamReader::Characters:
            m_handler.characters(m_xml.text());
            break;
        case QXmlStreamReader::EndDocument:
            m_ended = true;
            break;
        default:
            break;
        }
    }
}

void QtXmlDriver::finish()
{
    // In a truncated document the premature-end error that pump() let pass is still set, and is
    // reported here.
    if (m_xml.hasError() || !m_ended)
        fail(m_xml.hasError() ? m_xml.errorString() : QStringLiteral("文档不完整"));
}

void QtXmlDriver::fail(const QString &what) const
{
    throw XlsxError(m_part + QStringLiteral(": ") + what);
}
