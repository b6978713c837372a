/*
 * Turns the .rels part belonging to a package part into a lookup of its internal targets. read()
 * derives that part's name, streams its XML and passes targets through resolve(), which throws on
 * one it cannot follow; the mode decides whether the exception ends the reading or becomes text in
 * the entry. firstOfKind() then walks the separate id list, because the hash keeps no order.
 */
#include "packagerelationships.h"

#include "xlsxerror.h"
#include "zipreader.h"

#include <QUrl>
#include <QXmlStreamReader>

QString PackageParts::folderOf(const QString &part)
{
    const qsizetype slash = part.lastIndexOf(u'/');
    return slash < 0 ? QString() : part.left(slash + 1);
}

QString PackageParts::resolve(const QString &sourceFolder, const QString &target)
{
    // Decoded before the split, so an encoded slash or dot counts like a plain one in the checks
    // below.
    const QString decoded = QUrl::fromPercentEncoding(target.toUtf8());
    const QString path = decoded.startsWith(u'/') ? decoded : sourceFolder + decoded;
    // "xl/worksheets/" with "../media/a.png" stacks xl and worksheets, drops worksheets at "..",
    // and ends as "xl/media/a.png".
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

bool PackageRelationship::is(QStringView kind) const
{
    // The slash before the kind keeps a longer name with the same ending from matching; the size
    // test keeps that index from going negative.
    return type.endsWith(kind) && type.size() > kind.size() && type.at(type.size() - kind.size() - 1) == u'/';
}

PackageRelationships PackageRelationships::read(const ZipReader &zip, const QString &sourcePart, Targets targets)
{
    const QString folder = PackageParts::folderOf(sourcePart);
    // "xl/workbook.xml" gives "xl/_rels/workbook.xml.rels".
    const QString relsPart = folder + QStringLiteral("_rels/") + sourcePart.mid(folder.size()) + QStringLiteral(".rels");
    PackageRelationships relationships;
    if (!zip.contains(relsPart))
        return relationships;
    QXmlStreamReader xml(zip.read(relsPart, PackageParts::maxMetadataSize));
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
        PackageRelationship relationship{attributes.value(QLatin1String("Type")).toString(), {}, {}};
        try {
            relationship.target = PackageParts::resolve(folder, target);
        } catch (const XlsxError &e) {
            if (targets == Targets::strict)
                throw;
            relationship.problem = QString::fromUtf8(e.what());
        }
        relationships.byId.insert(id, relationship);
        relationships.order.append(id);
    }
    // A parse error also ends the loop above, so it must be told apart from a normal end here; it
    // throws in either mode.
    if (xml.hasError())
        throw XlsxError(relsPart + QStringLiteral(": ") + xml.errorString());
    return relationships;
}

QString PackageRelationships::firstOfKind(QStringView kind) const
{
    for (const QString &id : order) {
        const PackageRelationship &relationship = byId[id];
        // An entry with a problem has no target, so a later usable one of the same kind is taken.
        if (relationship.is(kind) && relationship.problem.isEmpty())
            return relationship.target;
    }
    return QString();
}
