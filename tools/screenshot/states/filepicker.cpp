// The touch file picker over the current route, with sample files in the documents
// folder and two stand-in drives (a sample workbook on the first).
//   --state file-picker[:open|multiple|save|pulled]   (open unless given; pulled: the
//                                                     drive shown was just pulled out)

#include "../screenshotstate.h"

#include "core/async.h"
#include "shell/appui.h"
#include "shell/touchfilepicker.h"

#include <QDir>
#include <QFile>
#include <QQuickWindow>

namespace {

// Fills the file with the letter x, so the size is real but the contents are not a workbook or an
// image. Asking for 48 * 1024 gives 49152 bytes. The parent folder is created first because
// opening a QFile does not create it.
void write(const QString &path, int bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(QByteArray(bytes, 'x'));
}

// The picker and the request are taken by value, so they live in the coroutine's own frame. That
// keeps the picker alive while the pick is awaited, long after showPicker has returned.
QCoro::Task<> pickOnce(std::shared_ptr<TouchFilePicker> picker, FilePicker::Request request)
{
    co_await picker->pick(std::move(request));
}

void showPicker(ScreenshotContext &context)
{
    const QString mode = context.argument.isEmpty() ? QStringLiteral("open") : context.argument;
    const QString docs = context.documents;
    // The drives sit beside the documents folder, not inside it, so they do not turn up among the
    // documents.
    const QString mountRoot = QDir(docs).filePath(QStringLiteral("../media/kiosk"));
    for (const char *folder : {"2025 秋季题库", "backgrounds", "历年真题"})
        QDir().mkpath(docs + QLatin1Char('/') + QString::fromUtf8(folder));
    write(docs + QStringLiteral("/安全知识竞赛题库.xlsx"), 48 * 1024);
    write(docs + QStringLiteral("/消防演练 第二期.xlsx"), 23 * 1024);
    write(docs + QStringLiteral("/会议纪要.docx"), 1000);
    for (const char *image : {"海报一.jpg", "展厅.png", "logo-大.png"})
        write(docs + QLatin1Char('/') + QString::fromUtf8(image), 420 * 1024);
    write(mountRoot + QStringLiteral("/KINGSTON/题库 U 盘.xlsx"), 31 * 1024);
    // The second drive is an empty folder, and it gets no label below, which shows how a nameless
    // drive is listed.
    QDir().mkpath(mountRoot + QStringLiteral("/sdb1"));

    // The list is shared with the lambda below, which returns a fresh copy at each call. A drive
    // removed from it later is therefore missing from the next answer.
    auto volumes = std::make_shared<QList<MountedVolume>>(QList<MountedVolume>{
        {mountRoot + QStringLiteral("/KINGSTON"), QStringLiteral("KINGSTON")},
        {mountRoot + QStringLiteral("/sdb1"), QString()}});
    FilePickerLogic::Places places{docs, {mountRoot}, [volumes] { return *volumes; }, 300};
    auto picker = std::make_shared<TouchFilePicker>(AppUi::engine(), context.window, places);

    // The plain open request is also the fallback for an unknown mode. "multiple" and "save"
    // replace it as a whole, while "pulled" keeps it and changes just the start folder.
    FilePicker::Request request{QStringLiteral("选择 Excel 题库文件"), {QStringLiteral("Excel 工作簿 (*.xlsx)")}, false,
                                QString(), false, QString()};
    if (mode == QLatin1String("multiple"))
        request = {QStringLiteral("选择屏保图片"), {QStringLiteral("图片 (*.jpg *.jpeg *.png)")}, true, QString(), false, QString()};
    if (mode == QLatin1String("save"))
        request = {QStringLiteral("导出题库"), {QStringLiteral("Excel 工作簿 (*.xlsx)")}, false, QString(), true,
                   QStringLiteral("题库导出_20261215.xlsx")};
    // The picker has to start inside the drive that is about to vanish.
    if (mode == QLatin1String("pulled"))
        request.startFolder = mountRoot + QStringLiteral("/KINGSTON");
    // The launch comes before the removal, so the picker is started while the drive is still
    // listed. The other way round, it would be sent to a drive it had never been offered.
    launchDetached(pickOnce(picker, request));
    if (mode == QLatin1String("pulled"))
        volumes->removeFirst(); // the next look at the drives finds it gone
}

} // namespace

// This goes in the second slot, not the seeding one, because showPicker needs the engine and the
// window.
static const ScreenshotState filePicker(QStringLiteral("file-picker"),
                                        QStringLiteral("the touch file picker (file-picker:open|multiple|save|pulled)"),
                                        nullptr, showPicker);
