#include "workbookparts.h"

#include "xlsxerror.h"
#include "zipreader.h"

#include <QHash>
#include <QUrl>
#include <QXmlStreamReader>

namespace {

// Package metadata parts are small; anything larger is not a workbook.
constexpr qint64 maxMetadataSize = 16 << 20;

struct Relationship
{
    QString type;
    QString target; // resolved part name
};

// A part's relationships: by id, and the ids in document order.
struct Relationships
{
    QHash<QString, Relationship> byId;
    QStringList order;

    // The target of the first relationship of a type, or empty.
    QString firstOfType(QStringView kind) const;
};

QString folderOf(const QString &part)
{
    const qsizetype slash = part.lastIndexOf(u'/');
    return slash < 0 ? QString() : part.left(slash + 1);
}

// A relationship target as a part name: relative to the source's folder, or from the
// package root when it starts with "/"; "." and ".." resolved, never above the root.
QString resolve(const QString &sourceFolder, const QString &target)
{
    const QString decoded = QUrl::fromPercentEncoding(target.toUtf8());
    const QString path = decoded.startsWith(u'/') ? decoded : sourceFolder + decoded;
    QStringList segments;
    for (const QString &segment : path.split(u'/')) {
        if (segment.isEmpty() || segment == u".")
            continue;
        if (segment == u"..") {
            if (segments.isEmpty())
                throw XlsxError(QStringLiteral("关系目标越出包: ") + target);
            segments.removeLast();
            continue;
        }
        segments.append(segment);
    }
    if (segments.isEmpty())
        throw XlsxError(QStringLiteral("关系目标为空"));
    return segments.join(u'/');
}

void checkXml(const QXmlStreamReader &xml, const QString &part)
{
    if (xml.hasError())
        throw XlsxError(part + QStringLiteral(": ") + xml.errorString());
}

// The relationships of `sourcePart` (internal targets only; the first of an id counts).
Relationships readRelationships(const ZipReader &zip, const QString &sourcePart)
{
    const QString relsPart = folderOf(sourcePart) + QStringLiteral("_rels/") +
                             sourcePart.mid(folderOf(sourcePart).size()) + QStringLiteral(".rels");
    Relationships relationships;
    if (!zip.contains(relsPart))
        return relationships;
    QXmlStreamReader xml(zip.read(relsPart, maxMetadataSize));
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement || xml.name() != u"Relationship")
            continue;
        const QXmlStreamAttributes attributes = xml.attributes();
        if (attributes.value(QLatin1String("TargetMode")) == u"External")
            continue;
        const QString id = attributes.value(QLatin1String("Id")).toString();
        const QString target = attributes.value(QLatin1String("Target")).toString();
        if (id.isEmpty() || target.isEmpty() || relationships.byId.contains(id))
            continue;
        relationships.byId.insert(
            id, {attributes.value(QLatin1String("Type")).toString(), resolve(folderOf(sourcePart), target)});
        relationships.order.append(id);
    }
    checkXml(xml, relsPart);
    return relationships;
}

bool hasType(const Relationship &relationship, QStringView kind)
{
    // Transitional and strict packages name the types under different roots.
    return relationship.type.endsWith(kind) && relationship.type.size() > kind.size() &&
           relationship.type.at(relationship.type.size() - kind.size() - 1) == u'/';
}

QString Relationships::firstOfType(QStringView kind) const
{
    for (const QString &id : order) {
        if (hasType(byId[id], kind))
            return byId[id].target;
    }
    return QString();
}

// The relationship ids of the workbook's sheets, in the workbook's order.
QStringList sheetIds(const ZipReader &zip, const QString &workbookPart)
{
    QXmlStreamReader xml(zip.read(workbookPart, maxMetadataSize));
    QStringList ids;
    bool isWorkbook = false;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == u"workbook")
            isWorkbook = true;
        if (xml.name() != u"sheet")
            continue;
        for (const QXmlStreamAttribute &attribute : xml.attributes()) {
            if (attribute.name() == u"id" && !attribute.namespaceUri().isEmpty()) {
                ids.append(attribute.value().toString());
                break;
            }
        }
    }
    checkXml(xml, workbookPart);
    if (!isWorkbook)
        throw XlsxError(workbookPart + QStringLiteral(" 不是工作簿"));
    return ids;
}

} // namespace

WorkbookParts WorkbookParts::locate(const ZipReader &zip)
{
    WorkbookParts parts;
    parts.workbook = readRelationships(zip, QString()).firstOfType(u"officeDocument");
    if (parts.workbook.isEmpty())
        throw XlsxError(QStringLiteral("包中没有工作簿"));
    if (!zip.contains(parts.workbook))
        throw XlsxError(QStringLiteral("缺少工作簿 ") + parts.workbook);

    const Relationships relationships = readRelationships(zip, parts.workbook);
    parts.sharedStrings = relationships.firstOfType(u"sharedStrings");
    for (const QString &id : sheetIds(zip, parts.workbook)) {
        const auto found = relationships.byId.constFind(id);
        if (found == relationships.byId.constEnd())
            throw XlsxError(QStringLiteral("工作表关系缺失: ") + id);
        if (!hasType(*found, u"worksheet"))
            continue; // a chart sheet or dialog sheet holds no cells
        parts.firstWorksheet = found->target;
        break;
    }
    if (!parts.firstWorksheet.isEmpty() && !zip.contains(parts.firstWorksheet))
        throw XlsxError(QStringLiteral("缺少工作表 ") + parts.firstWorksheet);
    if (!parts.sharedStrings.isEmpty() && !zip.contains(parts.sharedStrings))
        parts.sharedStrings.clear(); // a dangling table: sheets that use it fail on their indexes
    return parts;
}
