/*
 * Finds the pictures of a workbook and the cells they belong to, without loading any image data.
 * WorkbookPictures::read() goes through three independent sources: the drawing gives a list sorted
 * by cell, the cell images a table by id, and the rich values a list by value metadata. Each
 * picture found carries either the part that holds it or a problem text. Afterwards the caller
 * goes down the sheet, taking floating pictures with takeFloatingUpTo() in ascending row order and
 * looking up those placed in cells with inCell().
 */
#include "workbookpictures.h"

#include "packagerelationships.h"
#include "workbookparts.h"
#include "xlsxerror.h"
#include "zipreader.h"

#include <QXmlStreamReader>
#include <algorithm>
#include <climits>

namespace {

using Targets = PackageRelationships::Targets;

// The picture parts are read as they inflate; a drawing of tens of thousands of pictures
// stays within this.
constexpr qint64 maxPartXml = qint64(256) << 20;
// More pictures than a sheet has rows are not kept.
constexpr qsizetype maxPictures = 1 << 20;

// Hands every token of a part to `token`, reading it as it inflates. XlsxError when it
// is not well-formed XML or larger than maxPartXml.
template<typename Token> void parse(const ZipReader &zip, const QString &part, Token token)
{
    // The reader is fed chunk by chunk, and drain() passes on the tokens complete so far. Text may
    // reach the callback in several tokens, which is why the callbacks append it.
    QXmlStreamReader xml;
    qint64 total = 0;
    auto drain = [&] {
        while (!xml.atEnd()) {
            xml.readNext();
            // Checked before the callback, so that the token reported at an error or at the end of
            // a chunk is not handled as content.
            if (xml.hasError())
                break;
            token(xml);
        }
    };
    zip.stream(part, [&](const QByteArray &chunk) {
        total += chunk.size();
        // Counts inflated bytes and stops before the chunk that passes the limit is parsed.
        if (total > maxPartXml)
            throw XlsxError(QStringLiteral("部件过大 ") + part);
        xml.addData(chunk);
        drain();
        // Running out of data here just means that the document goes on in the next chunk; the
        // reader resumes after addData(). After the last chunk the same error means a truncated
        // part, and the check below throws it.
        if (xml.hasError() && xml.error() != QXmlStreamReader::PrematureEndOfDocumentError)
            throw XlsxError(part + QStringLiteral(": ") + xml.errorString());
    });
    if (xml.hasError())
        throw XlsxError(part + QStringLiteral(": ") + xml.errorString());
}

// The value of the attribute with this local name in a namespace (r:embed, r:id).
QStringView qualified(const QXmlStreamReader &xml, QStringView localName)
{
    for (const QXmlStreamAttribute &attribute : xml.attributes()) {
        // An attribute without a prefix has no namespace, so a plain id is passed over in favour
        // of r:id, whatever the prefix is.
        if (attribute.name() == localName && !attribute.namespaceUri().isEmpty())
            return attribute.value();
    }
    return {};
}

// Where a relationship of an image leads: its part, or why not.
SheetPicture follow(const ZipReader &zip, const PackageRelationships &relationships, const QString &id)
{
    // Exactly one of part and problem is filled. The order of the tests matters: found may be used
    // only once it is known not to be the end, and the target only once the relationship has no
    // problem and is an image.
    SheetPicture picture;
    const auto found = relationships.byId.constFind(id);
    if (id.isEmpty() || found == relationships.byId.constEnd()) {
        picture.problem = QStringLiteral("图片的引用无效");
    } else if (!found->problem.isEmpty()) {
        picture.problem = QStringLiteral("图片的位置指向工作簿之外");
    } else if (!found->is(u"image")) {
        picture.problem = QStringLiteral("引用的不是图片");
    } else if (!zip.contains(found->target)) {
        picture.problem = QStringLiteral("工作簿中缺少图片文件");
    } else {
        picture.part = found->target;
    }
    return picture;
}

SheetPicture linked()
{
    // For an image that is only linked: it is reported rather than dropped.
    SheetPicture picture;
    picture.problem = QStringLiteral("图片链接到外部文件，未嵌入工作簿");
    return picture;
}

// The drawing: one picture per image of each anchor (a group may hold several), the
// first branch of alternate content only.
QList<SheetPicture> readDrawing(const ZipReader &zip, const QString &part)
{
    const PackageRelationships relationships = PackageRelationships::read(zip, part, Targets::lenient);
    QList<SheetPicture> pictures;
    int anchorDepth = -1; // depth of the open anchor element, -1 outside one
    bool absolute = false;
    bool inFrom = false;
    int cellField = 0; // 1 reading <row>, 2 reading <col> of <from>
    QString text;
    int row = 0, column = 0;
    int skipDepth = -1; // inside an alternate content's fallback
    int depth = 0;
    QList<SheetPicture> anchorPictures;
    parse(zip, part, [&](QXmlStreamReader &xml) {
        if (xml.isStartElement()) {
            // Counted even inside a skipped fallback, since its end is recognised by depth.
            ++depth;
            const QStringView name = xml.name();
            if (skipDepth >= 0)
                return;
            if (name == u"Fallback") {
                skipDepth = depth;
                return;
            }
            if (anchorDepth < 0) {
                if (name == u"twoCellAnchor" || name == u"oneCellAnchor" || name == u"absoluteAnchor") {
                    anchorDepth = depth;
                    absolute = name == u"absoluteAnchor";
                    // -1 means not given; an anchor that leaves either one so ends up without a
                    // cell.
                    row = column = -1;
                    anchorPictures.clear();
                }
                return;
            }
            // The anchor's end corner has row and col elements too; accepting them only inside
            // from keeps the start cell. Depth is compared relative to the anchor, so an anchor
            // nested more deeply works as well.
            if (name == u"from" && depth == anchorDepth + 1) {
                inFrom = true;
            } else if (inFrom && (name == u"row" || name == u"col")) {
                cellField = name == u"row" ? 1 : 2;
                text.clear();
            } else if (name == u"blip") {
                const QStringView embed = qualified(xml, u"embed");
                // An embedded image wins when the blip also has a link.
                if (!embed.isEmpty())
                    anchorPictures.append(follow(zip, relationships, embed.toString()));
                else if (!qualified(xml, u"link").isEmpty())
                    anchorPictures.append(linked());
            }
        } else if (xml.isCharacters()) {
            if (cellField != 0)
                text += xml.text();
        } else if (xml.isEndElement()) {
            // ended is the depth of the element being closed, the same number it had when it was
            // opened.
            const int ended = depth--;
            if (skipDepth >= 0) {
                if (ended == skipDepth)
                    skipDepth = -1;
                return;
            }
            if (cellField != 0) {
                bool ok = false;
                const int value = text.trimmed().toInt(&ok);
                // The upper bound keeps the + 1 below from overflowing. A value that is not a
                // usable number leaves -1 in place.
                if (ok && value >= 0 && value < INT_MAX - 1)
                    (cellField == 1 ? row : column) = value;
                cellField = 0;
            } else if (inFrom && ended == anchorDepth + 1) {
                inFrom = false;
            } else if (ended == anchorDepth) {
                anchorDepth = -1;
                for (SheetPicture &picture : anchorPictures) {
                    if (pictures.size() >= maxPictures)
                        break;
                    // The drawing counts from 0 and SheetPicture from 1: row 4, col 1 becomes row
                    // 5, column 2 (B5). Row and column 0 mean no cell. The pictures of a group all
                    // get the anchor's cell.
                    const bool placed = !absolute && row >= 0 && column >= 0;
                    picture.row = placed ? row + 1 : 0;
                    picture.column = placed ? column + 1 : 0;
                    pictures.append(std::move(picture));
                }
            }
        }
    });
    // takeFloatingUpTo() relies on ascending rows. Pictures without a cell come first as row 0,
    // and those sharing a cell keep the drawing's order.
    std::stable_sort(pictures.begin(), pictures.end(), [](const SheetPicture &a, const SheetPicture &b) {
        return a.row != b.row ? a.row < b.row : a.column < b.column;
    });
    return pictures;
}

// WPS's cell images: each picture's name is the id that DISPIMG(...) names.
QHash<QString, SheetPicture> readCellImages(const ZipReader &zip, const QString &part)
{
    const PackageRelationships relationships = PackageRelationships::read(zip, part, Targets::lenient);
    QHash<QString, SheetPicture> images;
    QString name;
    parse(zip, part, [&](QXmlStreamReader &xml) {
        if (xml.isStartElement() && xml.name() == u"cellImage") {
            // Cleared so that an image without a name of its own does not take the previous one's.
            name.clear();
        } else if (xml.isStartElement() && xml.name() == u"cNvPr") {
            name = xml.attributes().value(QLatin1String("name")).toString();
        } else if (xml.isStartElement() && xml.name() == u"blip" && !name.isEmpty() && !images.contains(name) &&
                   images.size() < maxPictures) {
            const QStringView embed = qualified(xml, u"embed");
            // With neither embed nor link, follow() gets an empty id and returns a picture with a
            // problem.
            images.insert(name, embed.isEmpty() && !qualified(xml, u"link").isEmpty()
                                    ? linked()
                                    : follow(zip, relationships, embed.toString()));
        }
    });
    return images;
}

// Excel's pictures in cells: a cell's vm names a block of value metadata, whose record
// names a block of the "XLRICHVALUE" future metadata, whose index names a rich value;
// a rich value of an image structure holds the index of a relationship to the picture.
QList<std::optional<SheetPicture>> readRichValues(const ZipReader &zip, const WorkbookParts &parts)
{
    // The metadata: type names, the rich value index of each future block, and for each
    // value block its type (1-based) and future block (0-based).
    QStringList types;
    QHash<QString, QList<int>> future;
    QString futureName;
    struct ValueBlock
    {
        // Types count from 1, so 0 marks a block whose record has not been read yet and matches no
        // type.
        int type = 0;
        int index = -1;
    };
    QList<ValueBlock> valueBlocks;
    bool inValueMetadata = false;
    bool inFuture = false;
    parse(zip, parts.cellMetadata, [&](QXmlStreamReader &xml) {
        const QStringView name = xml.name();
        if (xml.isStartElement()) {
            const QXmlStreamAttributes attributes = xml.attributes();
            if (name == u"metadataType") {
                types.append(attributes.value(QLatin1String("name")).toString());
            } else if (name == u"futureMetadata") {
                inFuture = true;
                futureName = attributes.value(QLatin1String("name")).toString();
            } else if (name == u"bk" && inFuture) {
                // A block is added before its content is known, so that later blocks keep their
                // positions even when this one names no rich value.
                future[futureName].append(-1);
            } else if (name == u"rvb" && inFuture && !future[futureName].isEmpty()) {
                future[futureName].last() = attributes.value(QLatin1String("i")).toInt();
            } else if (name == u"valueMetadata") {
                inValueMetadata = true;
            } else if (name == u"bk" && inValueMetadata && valueBlocks.size() < maxPictures) {
                // Added even if no record follows, since a cell's vm is a position in this list.
                valueBlocks.append(ValueBlock{});
            } else if (name == u"rc" && inValueMetadata && !valueBlocks.isEmpty() && valueBlocks.last().type == 0) {
                valueBlocks.last() = {attributes.value(QLatin1String("t")).toInt(),
                                      attributes.value(QLatin1String("v")).toInt()};
            }
        } else if (xml.isEndElement()) {
            if (name == u"futureMetadata")
                inFuture = false;
            else if (name == u"valueMetadata")
                inValueMetadata = false;
        }
    });

    // The structures: where each keeps the picture's relationship index, if it does.
    struct Structure
    {
        int keys = 0;
        int image = -1;
    };
    QList<Structure> structures;
    parse(zip, parts.richStructures, [&](QXmlStreamReader &xml) {
        if (!xml.isStartElement())
            return;
        if (xml.name() == u"s" && structures.size() < maxPictures) {
            structures.append(Structure{});
        } else if (xml.name() == u"k" && !structures.isEmpty()) {
            Structure &last = structures.last();
            // The key's position is remembered because the rich values list their v elements in
            // the order of the keys: if it is the second k, image is 1 and the second v holds the
            // index.
            if (xml.attributes().value(QLatin1String("n")) == u"_rvRel:LocalImageIdentifier" && last.image < 0)
                last.image = last.keys;
            ++last.keys;
        }
    });

    // The rich values: each one's structure and, when it is an image, its relationship index.
    QList<int> relIndex; // per rich value, -1 when not an image
    int structure = -1;
    int valuePosition = 0;
    bool inValue = false;
    QString text;
    parse(zip, parts.richValues, [&](QXmlStreamReader &xml) {
        if (xml.isStartElement() && xml.name() == u"rv") {
            structure = xml.attributes().value(QLatin1String("s")).toInt();
            valuePosition = 0;
            if (relIndex.size() < maxPictures)
                relIndex.append(-1);
        } else if (xml.isStartElement() && xml.name() == u"v") {
            inValue = true;
            text.clear();
        } else if (xml.isCharacters() && inValue) {
            text += xml.text();
        } else if (xml.isEndElement() && xml.name() == u"v") {
            inValue = false;
            // Also -1 when the value names a structure that does not exist; it then counts as no
            // image.
            const int key = structure >= 0 && structure < structures.size() ? structures[structure].image : -1;
            if (key >= 0 && valuePosition == key && !relIndex.isEmpty())
                relIndex.last() = text.trimmed().toInt();
            ++valuePosition;
        }
    });

    // The relationships of the rich values, in order, and where they lead.
    QStringList relIds;
    parse(zip, parts.richValueRels, [&](QXmlStreamReader &xml) {
        // An id that is missing is still appended as an empty text, because the rich values refer
        // to these entries by position.
        if (xml.isStartElement() && xml.name() == u"rel" && relIds.size() < maxPictures)
            relIds.append(qualified(xml, u"id").toString());
    });
    const PackageRelationships relationships =
        PackageRelationships::read(zip, parts.richValueRels, Targets::lenient);

    // Follows the chain for every block. With vm 1, block 0 might hold type 1 and index 0; if
    // types[0] is XLRICHVALUE, richFuture[0] gives the rich value, relIndex of that the
    // relationship, and relIds its id.
    QList<std::optional<SheetPicture>> byValueMetadata;
    const QList<int> richFuture = future.value(QStringLiteral("XLRICHVALUE"));
    for (const ValueBlock &block : std::as_const(valueBlocks)) {
        // Stays empty when the metadata does not lead to an image, but is appended all the same,
        // so that entry vm - 1 belongs to vm.
        std::optional<SheetPicture> picture;
        if (block.type >= 1 && block.type <= types.size() && types[block.type - 1] == u"XLRICHVALUE" &&
            block.index >= 0 && block.index < richFuture.size()) {
            const int value = richFuture[block.index];
            if (value >= 0 && value < relIndex.size() && relIndex[value] >= 0) {
                const int rel = relIndex[value];
                picture = rel < relIds.size() ? follow(zip, relationships, relIds[rel])
                                              : SheetPicture{0, 0, {}, QStringLiteral("图片的引用无效")};
            }
        }
        byValueMetadata.append(picture);
    }
    return byValueMetadata;
}

} // namespace

WorkbookPictures WorkbookPictures::read(const ZipReader &zip, const WorkbookParts &parts)
{
    WorkbookPictures pictures;
    // A source that fails adds its message to m_problems and leaves its own member empty, as the
    // assignment is not reached; the others are still read. Exceptions other than XlsxError pass
    // through.
    auto attempt = [&pictures](auto &&read) {
        try {
            read();
        } catch (const XlsxError &e) {
            pictures.m_problems.append(QString::fromUtf8(e.what()));
        }
    };
    if (!parts.drawing.isEmpty())
        attempt([&] { pictures.m_floating = readDrawing(zip, parts.drawing); });
    if (!parts.cellImages.isEmpty())
        attempt([&] { pictures.m_cellImages = readCellImages(zip, parts.cellImages); });
    if (!parts.richValues.isEmpty())
        attempt([&] { pictures.m_richValues = readRichValues(zip, parts); });
    return pictures;
}

QList<SheetPicture> WorkbookPictures::takeFloatingUpTo(int row)
{
    // m_nextFloating moves past what was taken, so no picture is handed out twice. With pictures
    // in rows 0, 3 and 7, asking for 3 gives the first two, 5 gives none and 7 the last. Pictures
    // without a cell come with the first call.
    QList<SheetPicture> taken;
    while (m_nextFloating < m_floating.size() && m_floating[m_nextFloating].row <= row)
        taken.append(std::move(m_floating[m_nextFloating++]));
    return taken;
}

std::optional<SheetPicture> WorkbookPictures::inCell(const CellPicture &cell, int row) const
{
    std::optional<SheetPicture> picture;
    // An id takes precedence over value metadata. An unknown id gives a picture with a problem,
    // while metadata out of range or not leading to an image gives nothing.
    if (!cell.imageId.isEmpty()) {
        const auto found = m_cellImages.constFind(cell.imageId);
        picture = found != m_cellImages.constEnd()
                      ? *found
                      : SheetPicture{0, 0, {}, QStringLiteral("找不到单元格引用的图片 ") + cell.imageId};
    } else if (cell.valueMetadata >= 1 && cell.valueMetadata <= m_richValues.size()) {
        picture = m_richValues[cell.valueMetadata - 1];
    }
    if (picture) {
        // Set on a copy: the stored pictures have no position, and several cells may show the same
        // one.
        picture->row = row;
        picture->column = cell.column;
    }
    return picture;
}

QString WorkbookPictures::columnName(int column)
{
    QString name;
    // Letters stand for 1 to 26 with no zero, hence the n - 1. Column 28 gives B (27 % 26 = 1),
    // then n = 27 / 26 = 1 gives A: AB. Zero or a negative column gives an empty name.
    for (int n = column; n > 0; n = (n - 1) / 26)
        name.prepend(QChar(u'A' + (n - 1) % 26));
    return name;
}
