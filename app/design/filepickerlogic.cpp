/*
 * Holds the state of one file picking session: taps and a timer go in, a folder listing, a choice
 * and a single answer come out. The folder shown is changed only by show(), which drops the choice
 * and the notice and has list() read the folder from disk. Place 0 is the documents folder and
 * place i is m_drives[i - 1], so m_place has to be put right whenever the drive list changes.
 * refreshDrives() does that, run by the timer, by accept() and when a tapped folder is gone.
 * Accepting and cancelling both end in finish(), which emits the answer once and stops the timer.
 */
#include "filepickerlogic.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>

namespace {

QString clean(const QString &path)
{
    return QDir::cleanPath(path);
}

// Goes by the suffix after the last dot, in any case ("a.JPG" counts); the file's content is not
// read.
bool isImage(const QFileInfo &info)
{
    static const QStringList suffixes{QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("png"),
                                      QStringLiteral("bmp"), QStringLiteral("gif"), QStringLiteral("webp")};
    return suffixes.contains(info.suffix().toLower());
}

// The slash keeps siblings apart: "/media/usb2" does not lie within "/media/usb". The comparison
// is textual, so both paths must be cleaned first.
bool within(const QString &path, const QString &root)
{
    return path == root || path.startsWith(root + QLatin1Char('/'));
}

// Shared by all pickers of the process and kept in memory only. finish() sets it when an answer
// holds paths.
QString g_remembered;

} // namespace

// The order matters: show() lists the folder through m_patterns, and placePath() reads m_drives,
// so both are filled before the start folder is looked for. Empty settings get their defaults
// before the drives are first enumerated.
FilePickerLogic::FilePickerLogic(FilePicker::Request request, Places places, QObject *parent)
    : QObject(parent)
    , m_request(std::move(request))
    , m_config(std::move(places))
{
    m_documents = clean(m_config.documents.isEmpty()
                            ? QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)
                            : m_config.documents);
    if (m_config.mountRoots.isEmpty())
        m_config.mountRoots = RemovableDrives::defaultMountRoots();
    if (!m_config.volumes)
        m_config.volumes = &RemovableDrives::mountedVolumes;
    m_patterns = patternsOf(m_request.nameFilters);
    m_fileName = m_request.save ? m_request.suggestedName : QString();
    m_drives = RemovableDrives::under(m_config.mountRoots, m_config.volumes());

    // Opens where asked (or, asked for no folder, where the last pick was made) when that
    // lies in one of the places, else in the documents folder.
    int place = 0;
    QString folder = m_documents;
    const QString wanted = m_request.startFolder.isEmpty() ? g_remembered : m_request.startFolder;
    const QString start = clean(wanted);
    if (!wanted.isEmpty() && QFileInfo(start).isDir()) {
        // Counts down over place numbers, not list indexes: with two drives i is 2, 1, then 0 for
        // the documents folder. A drive mounted below the documents folder is thus recognised as
        // the drive.
        for (int i = int(m_drives.size()); i >= 0; --i) { // the drives first: the more specific
            if (within(start, clean(placePath(i)))) {
                place = i;
                folder = start;
                break;
            }
        }
    }
    show(place, folder);

    m_watch.setInterval(m_config.watchIntervalMs);
    connect(&m_watch, &QTimer::timeout, this, &FilePickerLogic::refreshDrives);
    m_watch.start();
}

// Place 1 is m_drives[0]. A number outside the list answers the documents folder, so callers get a
// usable path for any index.
QString FilePickerLogic::placePath(int index) const
{
    if (index <= 0 || index > m_drives.size())
        return m_documents;
    return m_drives[index - 1].path;
}

QVariantList FilePickerLogic::places() const
{
    QVariantList list{QVariantMap{{QStringLiteral("name"), QStringLiteral("文档")},
                                  {QStringLiteral("path"), m_documents},
                                  {QStringLiteral("drive"), false}}};
    for (const RemovableDrive &drive : m_drives)
        list.append(QVariantMap{{QStringLiteral("name"), drive.name},
                                {QStringLiteral("path"), drive.path},
                                {QStringLiteral("drive"), true}});
    return list;
}

// Relies on m_folder starting with the cleaned root of its place. For a drive named "STICK" at
// "/media/STICK" and the folder "/media/STICK/a/b", the rest is "/a/b" and the text "STICK / a /
// b".
QString FilePickerLogic::location() const
{
    const QString root = clean(placePath(m_place));
    QString text = m_place == 0 ? QStringLiteral("文档") : m_drives[m_place - 1].name;
    const QString rest = m_folder.mid(root.size());
    for (const QString &part : rest.split(QLatin1Char('/'), Qt::SkipEmptyParts))
        text += QStringLiteral(" / ") + part;
    return text;
}

// Both sides are cleaned paths, so a trailing slash in a drive's path cannot make the root look
// like a subfolder.
bool FilePickerLogic::canGoUp() const
{
    return m_folder != clean(placePath(m_place));
}

// The choice is cleared before list() marks the entries. The notice is cleared too, so a caller
// with something to say must call setNotice() after show().
void FilePickerLogic::show(int place, const QString &folder)
{
    m_place = place;
    m_folder = clean(folder);
    m_chosen.clear();
    setNotice(QString());
    list();
    emit folderChanged();
}

// m_unreadable dates from the last list(), so the text belongs to the entries now shown.
QString FilePickerLogic::emptyText() const
{
    return m_unreadable ? QStringLiteral("无法读取此文件夹（没有访问权限）") : QStringLiteral("此文件夹中没有可选的文件");
}

QString FilePickerLogic::rememberedFolder()
{
    return g_remembered;
}

void FilePickerLogic::forgetRememberedFolder()
{
    g_remembered.clear();
}

// Reads the folder in two passes so that folders come before files whatever their names. Hidden
// entries are left out, because QDir::Hidden is not asked for.
void FilePickerLogic::list()
{
    m_entries.clear();
    const QFileInfo info(m_folder);
    // On Unix a folder needs the read right to list its names and the execute right to reach what
    // is inside. A folder that does not exist is not marked unreadable.
    m_unreadable = info.isDir() && !(info.isReadable() && info.isExecutable());
    QDir dir(m_folder);
    const QDir::SortFlags order = QDir::Name | QDir::IgnoreCase | QDir::LocaleAware;
    for (const QFileInfo &info : dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, order)) {
        m_entries.append(QVariantMap{{QStringLiteral("name"), info.fileName()},
                                     {QStringLiteral("path"), info.absoluteFilePath()},
                                     {QStringLiteral("folder"), true},
                                     {QStringLiteral("detail"), info.lastModified().toString(QStringLiteral("yyyy-MM-dd HH:mm"))},
                                     {QStringLiteral("chosen"), false}});
    }
    // Set only after the folder pass, since QDir applies name filters to QDir::Dirs as well and
    // "*.xlsx" would hide nearly every subfolder. QDir matches them without regard to case by
    // default.
    dir.setNameFilters(m_patterns.isEmpty() ? QStringList{QStringLiteral("*")} : m_patterns);
    for (const QFileInfo &info : dir.entryInfoList(QDir::Files, order)) {
        const QString path = info.absoluteFilePath();
        m_entries.append(QVariantMap{{QStringLiteral("name"), info.fileName()},
                                     {QStringLiteral("path"), path},
                                     {QStringLiteral("folder"), false},
                                     {QStringLiteral("image"), isImage(info)},
                                     {QStringLiteral("detail"), sizeText(info.size()) + QStringLiteral(" · ")
                                                                    + info.lastModified().toString(QStringLiteral("yyyy-MM-dd HH:mm"))},
                                     {QStringLiteral("chosen"), m_chosen.contains(path)}});
    }
    emit entriesChanged();
    emit acceptableChanged();
}

// Stores the name as typed; canAccept() and answer() trim it, so spaces can be typed without the
// field being rewritten. The early return ends the echo when the view writes back the value it was
// just given.
void FilePickerLogic::setFileName(const QString &name)
{
    if (name == m_fileName)
        return;
    m_fileName = name;
    emit fileNameChanged();
    emit acceptableChanged();
}

// Asks about the path answer() would give, so typing "plan" under the filter "*.xlsx" checks for
// "plan.xlsx".
bool FilePickerLogic::replacing() const
{
    return saving() && canAccept() && QFileInfo::exists(answer().value(0));
}

// For saving, the name must be a plain one: separators of either kind, "." and ".." are refused,
// because answer() appends it to m_folder.
bool FilePickerLogic::canAccept() const
{
    if (!saving())
        return !m_chosen.isEmpty();
    const QString name = m_fileName.trimmed();
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..")
        && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'));
}

QStringList FilePickerLogic::answer() const
{
    if (!canAccept())
        return {};
    if (!saving()) {
        QStringList paths;
        for (const QString &path : m_chosen)
            paths.append(QDir::toNativeSeparators(path));
        return paths;
    }
    QString name = m_fileName.trimmed();
    // A name without the filter's extension gets it.
    bool matches = m_patterns.isEmpty();
    // The converted wildcard is anchored, so the whole name has to match. "Plan.XLSX" satisfies
    // "*.xlsx" and stays as it is.
    for (const QString &pattern : m_patterns) {
        const QRegularExpression re(QRegularExpression::wildcardToRegularExpression(pattern),
                                    QRegularExpression::CaseInsensitiveOption);
        matches = matches || re.match(name).hasMatch();
    }
    // With no patterns matches is already true, so first() is not reached on an empty list. "plan"
    // with "*.xlsx" gets mid(1), ".xlsx", and becomes "plan.xlsx"; a first pattern not starting
    // with "*." adds nothing.
    if (!matches && m_patterns.first().startsWith(QLatin1String("*.")))
        name += m_patterns.first().mid(1);
    return {QDir::toNativeSeparators(m_folder + QLatin1Char('/') + name)};
}

// The upper bound is inclusive because place 0 comes before the drives. Choosing the current place
// again leads back to its root and reads it anew.
void FilePickerLogic::choosePlace(int index)
{
    if (index < 0 || index > m_drives.size())
        return;
    show(index, placePath(index));
}

void FilePickerLogic::tapEntry(int index)
{
    if (index < 0 || index >= m_entries.size())
        return;
    QVariantMap entry = m_entries[index].toMap();
    const QString path = entry.value(QStringLiteral("path")).toString();
    if (entry.value(QStringLiteral("folder")).toBool()) {
        // The listing may be older than the disk, so the folder is checked before it is opened.
        if (QFileInfo(path).isDir())
            show(m_place, path);
        else
            refreshDrives(); // gone meanwhile: the drive may have been pulled
        return;
    }
    if (saving()) {
        setFileName(entry.value(QStringLiteral("name")).toString());
        return;
    }
    if (multiple()) {
        // removeOne() answers false when the path was not chosen, so one tap adds it and the next
        // takes it away.
        if (!m_chosen.removeOne(path))
            m_chosen.append(path);
    } else {
        m_chosen = QStringList{path};
    }
    // Only the marks change, so the entries are rewritten in place without reading the disk.
    // toMap() yields a copy, which has to be stored back into the list.
    for (QVariant &item : m_entries) {
        QVariantMap map = item.toMap();
        map.insert(QStringLiteral("chosen"), m_chosen.contains(map.value(QStringLiteral("path")).toString()));
        item = map;
    }
    emit entriesChanged();
    emit acceptableChanged();
}

// canGoUp() stops this at the root of the place, so going up cannot leave it.
void FilePickerLogic::goUp()
{
    if (canGoUp())
        show(m_place, QFileInfo(m_folder).path());
}

void FilePickerLogic::accept()
{
    refreshDrives(); // a drive pulled a moment ago takes its files with it
    // When files are being chosen, a fallback to another folder in refreshDrives() has emptied
    // m_chosen, and canAccept() then turns the tap down.
    if (m_finished || !canAccept())
        return;
    finish(answer());
}

// An empty list stands for cancelled and leaves the remembered folder unchanged.
void FilePickerLogic::cancel()
{
    finish({});
}

// Compares the mounted drives with the known ones and keeps the picker on its drive, or moves it
// when the drive or folder is gone.
void FilePickerLogic::refreshDrives()
{
    if (m_finished)
        return;
    const QList<RemovableDrive> drives = RemovableDrives::under(m_config.mountRoots, m_config.volumes());
    // Taken before m_drives is replaced, because m_place still indexes the old list.
    const QString shownRoot = m_place > 0 ? m_drives[m_place - 1].path : QString();
    const QString shownName = m_place > 0 ? m_drives[m_place - 1].name : QString();
    if (drives != m_drives) {
        m_drives = drives;
        emit placesChanged();
        setNotice(QString()); // an earlier removal's notice is old news now
    }
    // The drive is found again by its path. With drives A and B and B shown as place 2, pulling A
    // makes B place 1; the folder, entries and choice stay.
    if (m_place > 0) {
        int index = -1;
        for (int i = 0; i < m_drives.size(); ++i)
            if (m_drives[i].path == shownRoot)
                index = i + 1;
        if (index < 0 || !QFileInfo(shownRoot).isDir()) {
            show(0, m_documents);
            // Has to follow show(), which clears the notice.
            setNotice(QStringLiteral("“%1”已移除，已回到“文档”").arg(shownName));
            return;
        }
        if (index != m_place) {
            m_place = index;
            emit folderChanged();
        }
    }
    // The folder shown went away (deleted, or its drive went and came back elsewhere).
    if (!QFileInfo(m_folder).isDir()) {
        // The place itself may still be there: its root is shown then, and the documents folder as
        // place 0 otherwise.
        const QString root = clean(placePath(m_place));
        show(QFileInfo(root).isDir() ? m_place : 0, QFileInfo(root).isDir() ? root : m_documents);
        setNotice(QStringLiteral("文件夹已不存在，已回到上级位置"));
    }
}

void FilePickerLogic::setNotice(const QString &notice)
{
    if (notice == m_notice)
        return;
    m_notice = notice;
    emit noticeChanged();
}

// m_finished is set before the signal goes out, so a second accept or cancel, even from a
// connected slot, does not emit again.
void FilePickerLogic::finish(const QStringList &paths)
{
    if (m_finished)
        return;
    m_finished = true;
    m_watch.stop();
    if (!paths.isEmpty())
        g_remembered = m_folder;
    emit finished(paths);
}

// unit starts at -1 since the first division already means KB, index 0. 1536 gives "1.5 KB" and
// 20480 "20 KB", the decimal being kept below 10 only. Division stops at TB, however large the
// value.
QString FilePickerLogic::sizeText(qint64 bytes)
{
    if (bytes < 1024)
        return QStringLiteral("%1 B").arg(bytes);
    const char *const units[] = {"KB", "MB", "GB", "TB"};
    double value = double(bytes);
    int unit = -1;
    while (value >= 1024 && unit < 3) {
        value /= 1024;
        ++unit;
    }
    return QStringLiteral("%1 %2").arg(value, 0, 'f', value < 10 ? 1 : 0).arg(QLatin1String(units[unit]));
}

QStringList FilePickerLogic::patternsOf(const QStringList &nameFilters)
{
    QStringList patterns;
    static const QRegularExpression inParens(QStringLiteral("\\(([^)]*)\\)"));
    for (const QString &filter : nameFilters) {
        const QRegularExpressionMatch match = inParens.match(filter);
        const QString list = match.hasMatch() ? match.captured(1) : filter;
        for (const QString &pattern : list.split(QLatin1Char(' '), Qt::SkipEmptyParts))
            if (pattern != QLatin1String("*") && pattern != QLatin1String("*.*"))
                patterns.append(pattern);
    }
    return patterns;
}
