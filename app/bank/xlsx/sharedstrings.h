#pragma once

#include "xmlhandler.h"

#include <QString>
#include <QVarLengthArray>

class SharedStringTable;

// Parses the workbook's shared string table into a SharedStringTable: item i is the
// text of the i-th <si>, with the runs of rich text joined and phonetic guides left out.
class SharedStringsParser : public XmlHandler
{
public:
    // Past these a table only exhausts memory: no question bank comes near them.
    static constexpr qsizetype maxCharacters = 128 * 1024 * 1024;

    // The first `skip` items are not appended: they are in the table already, from a
    // reading that stopped part way (see XlsxReader).
    explicit SharedStringsParser(SharedStringTable &table, qsizetype skip = 0);

    void startElement(QStringView name, std::span<const XmlAttribute> attributes) override;
    void endElement() override;
    void characters(QStringView text) override;
    // The text of an item is decoded straight into the table.
    char16_t *textRoom(qsizetype units) override;

private:
    enum Kind : quint8 { Other, Table, Item, Run, Text };
    SharedStringTable *m_table;
    qsizetype m_skip;
    qsizetype m_items = 0;
    QVarLengthArray<Kind, 16> m_stack;
    // The text of the current item is built in the table itself.
    bool m_null = true; // no text at all yet (a null text, as the reference reader sees it)
    qsizetype m_characters = 0;
};
