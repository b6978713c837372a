#include "workbookparts.h"

#include "packagerelationships.h"
#include "xlsxerror.h"
#include "zipreader.h"

#include <QXmlStreamReader>

namespace {

using Targets = PackageRelationships::Targets;

// The relationship ids of the workbook's sheets, in the workbook's order.
QStringList sheetIds(const ZipReader &zip, const QString &workbookPart)
{
    QXmlStreamReader xml(zip.read(workbookPart, PackageParts::maxMetadataSize));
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
    if (xml.hasError())
        throw XlsxError(workbookPart + QStringLiteral(": ") + xml.errorString());
    if (!isWorkbook)
        throw XlsxError(workbookPart + QStringLiteral(" 不是工作簿"));
    return ids;
}

// The part a relationship of this kind names when it exists, else `usual` when the
// package holds that (some writers leave the relationship out); empty otherwise.
QString pictureParts(const ZipReader &zip, const PackageRelationships &relationships, QStringView kind,
                     const QString &usual)
{
    const QString named = relationships.firstOfKind(kind);
    if (!named.isEmpty())
        return zip.contains(named) ? named : QString();
    return zip.contains(usual) ? usual : QString();
}

} // namespace

WorkbookParts WorkbookParts::locate(const ZipReader &zip)
{
    WorkbookParts parts;
    parts.workbook = PackageRelationships::read(zip, QString(), Targets::strict).firstOfKind(u"officeDocument");
    if (parts.workbook.isEmpty())
        throw XlsxError(QStringLiteral("包中没有工作簿"));
    if (!zip.contains(parts.workbook))
        throw XlsxError(QStringLiteral("缺少工作簿 ") + parts.workbook);

    const PackageRelationships relationships = PackageRelationships::read(zip, parts.workbook, Targets::strict);
    parts.sharedStrings = relationships.firstOfKind(u"sharedStrings");
    for (const QString &id : sheetIds(zip, parts.workbook)) {
        const auto found = relationships.byId.constFind(id);
        if (found == relationships.byId.constEnd())
            throw XlsxError(QStringLiteral("工作表关系缺失: ") + id);
        if (!found->is(u"worksheet"))
            continue; // a chart sheet or dialog sheet holds no cells
        parts.firstWorksheet = found->target;
        break;
    }
    if (!parts.firstWorksheet.isEmpty() && !zip.contains(parts.firstWorksheet))
        throw XlsxError(QStringLiteral("缺少工作表 ") + parts.firstWorksheet);
    if (!parts.sharedStrings.isEmpty() && !zip.contains(parts.sharedStrings))
        parts.sharedStrings.clear(); // a dangling table: sheets that use it fail on their indexes
    if (parts.firstWorksheet.isEmpty())
        return parts;

    // Where pictures may come from. A picture part that cannot be followed costs the
    // pictures, never the questions.
    const QString folder = PackageParts::folderOf(parts.workbook);
    parts.drawing =
        PackageRelationships::read(zip, parts.firstWorksheet, Targets::lenient).firstOfKind(u"drawing");
    if (!parts.drawing.isEmpty() && !zip.contains(parts.drawing))
        parts.drawing.clear();
    parts.cellImages = pictureParts(zip, relationships, u"cellImage", folder + QStringLiteral("cellimages.xml"));
    parts.richValues =
        pictureParts(zip, relationships, u"rdRichValue", folder + QStringLiteral("richData/rdrichvalue.xml"));
    if (!parts.richValues.isEmpty()) {
        parts.cellMetadata = pictureParts(zip, relationships, u"sheetMetadata", folder + QStringLiteral("metadata.xml"));
        parts.richStructures = pictureParts(zip, relationships, u"rdRichValueStructure",
                                            folder + QStringLiteral("richData/rdrichvaluestructure.xml"));
        parts.richValueRels = pictureParts(zip, relationships, u"richValueRel",
                                           folder + QStringLiteral("richData/richValueRel.xml"));
        if (parts.cellMetadata.isEmpty() || parts.richStructures.isEmpty() || parts.richValueRels.isEmpty())
            parts.richValues.clear(); // the chain to a picture is broken: nothing to find
    }
    return parts;
}
