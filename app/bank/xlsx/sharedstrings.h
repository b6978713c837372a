#pragma once

#include "xmlhandler.h"

#include <QString>

#include <QStringList>
#include <QVarLengthArray>

// The workbook's shared string table: item i is the text of the i-th <si>, with the
// runs of rich text joined and phonetic guides left out.
class SharedStringsParser : public XmlHandler
{
public:
    // Beyond these a table only exhausts memory: no question bank comes near them.
    static constexpr qsizetype maxStrings = 4 * 1024 * 1024;
    static constexpr qsizetype maxCharacters = 128 * 1024 * 1024;

    QStringList take() { return std::move(m_strings); }

    void startElement(QStringView name, std::span<const XmlAttribute> attributes) override;
    void endElement() override;
    void characters(QStringView text) override;

private:
    enum Kind : quint8 { Other, Table, Item, Run, Text };
    QVarLengthArray<Kind, 16> m_stack;
    QStringList m_strings;
    QString m_text;
    qsizetype m_characters = 0;
};
