#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

class ZipReader;

// The relationships of one part of a package (an .xlsx is one): which other parts it
// refers to, and as what.
struct PackageRelationship
{
    QString type;
    QString target;  // the part name it resolves to; empty when it cannot be followed
    QString problem; // why it cannot be followed (a lenient reading keeps it here)

    // Whether the type is this kind ("worksheet", "image", ...): transitional and strict
    // packages, and the extensions of other programs, name the types under other roots.
    bool is(QStringView kind) const;
};

struct PackageRelationships
{
    QHash<QString, PackageRelationship> byId;
    QStringList order; // the ids in document order

    // How a target that leaves the package, or is empty, is taken: as an XlsxError (the
    // parts a workbook cannot be read without), or kept as the relationship's problem
    // (pictures: the rest of the workbook is read all the same).
    enum class Targets { strict, lenient };

    // The relationships of `sourcePart` (internal targets only; the first of an id
    // counts). None when it has no relationships part.
    static PackageRelationships read(const ZipReader &zip, const QString &sourcePart, Targets targets);

    // The target of the first relationship of a kind, or empty.
    QString firstOfKind(QStringView kind) const;
};

namespace PackageParts {

// Package metadata parts are small; anything larger is not a workbook.
constexpr qint64 maxMetadataSize = 16 << 20;

// The folder of a part name, with its slash ("xl/" for "xl/workbook.xml").
QString folderOf(const QString &part);

// A relationship target as a part name: relative to the source's folder, or from the
// package root when it starts with "/"; "." and ".." resolved. XlsxError when it would
// climb above the root or names nothing.
QString resolve(const QString &sourceFolder, const QString &target);

} // namespace PackageParts
