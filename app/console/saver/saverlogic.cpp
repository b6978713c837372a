// The screen saver tab: the switch and the two times (saved only; the home screen reads
// them when it next restarts its idle countdown) and the picture list (copied files,
// saved and pushed to the home screen).

#include "saverlogic.h"

#include "../../core/async.h"
#include "../../core/filepicker.h"
#include "../../core/homesync.h"
#include "../../core/logger.h"
#include "../../core/settingkeys.h"
#include "../../core/sputil.h"
#include "../pictures/picturecopies.h"
#include "../timechoices.h"

#include <QCoro/QCoroFuture>
#include <QDateTime>
#include <QFileInfo>

namespace {

const QString saverFolderName = QStringLiteral("screensavers");

// The stored picture list, changed only through SaverLogic::persistSaverImages. Open
// consoles follow it.
class SaverImageList : public QObject
{
    Q_OBJECT
public:
    static SaverImageList &instance()
    {
        static auto *list = new SaverImageList;
        return *list;
    }

signals:
    void changed(const QStringList &images);
};

} // namespace

QVariantList SaverLogic::screenBackTimeChoices()
{
    return timeChoices(Settings::screenBackTimeChoices);
}

QVariantList SaverLogic::screenSwitchTimeChoices()
{
    return timeChoices(Settings::screenSwitchTimeChoices);
}

void SaverLogic::toggleScreen(bool value)
{
    setIsScreenOpen(value);
    SpUtil::saveIsScreenOpen(value);
}

void SaverLogic::updateScreenBackTime(int seconds)
{
    setScreenBackTime(seconds);
    SpUtil::saveScreenBackTime(seconds);
}

void SaverLogic::updateScreenSwitchTime(int seconds)
{
    setScreenSwitchTime(seconds);
    SpUtil::saveScreenSwitchTime(seconds);
}

void SaverLogic::pickScreenSaverImages()
{
    launchDetached(pickScreenSaverImagesTask());
}

QCoro::Task<> SaverLogic::pickScreenSaverImagesTask()
{
    const TabSeams seams = m_seams;
    const std::shared_ptr<FilePicker> picker = seams.filePicker();
    if (!picker)
        co_return;
    FilePicker::Request request;
    request.title = QStringLiteral("选择屏保图片");
    request.nameFilters = {QStringLiteral("图片 (*.jpg *.jpeg *.png *.bmp *.webp *.JPG *.JPEG *.PNG *.BMP *.WEBP)")};
    request.multiple = true;
    const QStringList chosen = co_await picker->pick(request);
    if (chosen.isEmpty())
        co_return; // cancelled

    // One time stamp names every copy of this pick.
    auto copying =
        PictureCopies::copyIntoLater(PictureCopies::folder(saverFolderName), QStringLiteral("saver_"),
                                     PictureCopies::Naming::indexed, chosen, QDateTime::currentMSecsSinceEpoch());
    const PictureCopies::Result copied = co_await copying;
    if (!copied.ok) {
        Logger::error(QStringLiteral("屏保图片复制失败: ") + copied.error);
        seams.notify(QStringLiteral("上传失败"), QStringLiteral("图片保存失败，请重试"), NoticeTone::danger);
        co_return;
    }
    if (copied.copies.isEmpty())
        co_return; // every picked file had vanished

    // Also when the console was left meanwhile: the pictures are kept all the same.
    persistSaverImages([&](QStringList &images) { images += copied.copies; }, seams.home());
    seams.notify(QStringLiteral("上传成功"), QStringLiteral("已添加 %1 张屏保图片").arg(copied.copies.size()),
                 NoticeTone::success);
}

void SaverLogic::deleteScreenSaverImage(const QString &path)
{
    launchDetached(deleteScreenSaverImageTask(path));
}

QCoro::Task<> SaverLogic::deleteScreenSaverImageTask(QString path)
{
    const auto notify = m_seams.notify;
    const QStringList images = persistSaverImages([&](QStringList &stored) { stored.removeOne(path); }, m_seams.home());

    // The copy goes with its entry when the console made it (a file directly inside the
    // saver folder) and nothing else still names it. Anything else is the operator's
    // own file and is left alone.
    const bool ours = PictureCopies::isDirectlyInside(path, PictureCopies::folder(saverFolderName)) &&
                      QFileInfo(path).fileName().startsWith(QLatin1String("saver_"));
    const bool stillNamed = images.contains(path) || SpUtil::getCurrentBG() == path;
    if (ours && !stillNamed && QFileInfo::exists(path)) {
        auto removing = PictureCopies::removeLater(path);
        const bool removed = co_await removing;
        if (!removed)
            Logger::info(QStringLiteral("屏保图片文件未能删除: ") + path);
    }
    notify(QStringLiteral("已移除"), QStringLiteral("该图片已从屏保中删除"), NoticeTone::neutral);
}

SaverLogic::SaverLogic(TabSeams seams, QObject *parent)
    : QObject(parent)
    , m_seams(std::move(seams))
{
    connect(&SaverImageList::instance(), &SaverImageList::changed, this, &SaverLogic::setSaverImages);
}

void SaverLogic::load()
{
    setIsScreenOpen(Settings::screenSaverOpen.orDefault(SpUtil::getIsScreenOpen()));
    setScreenBackTime(int(Settings::screenBackTime.orDefault(SpUtil::getScreenBackTime())));
    setScreenSwitchTime(int(Settings::screenSwitchTime.orDefault(SpUtil::getScreenSwitchTime())));
    setSaverImages(storedSaverImages());
}

void SaverLogic::setIsScreenOpen(bool value)
{
    if (m_isScreenOpen == value)
        return;
    m_isScreenOpen = value;
    emit isScreenOpenChanged();
}

void SaverLogic::setScreenBackTime(int value)
{
    if (m_screenBackTime == value)
        return;
    m_screenBackTime = value;
    emit screenBackTimeChanged();
}

void SaverLogic::setScreenSwitchTime(int value)
{
    if (m_screenSwitchTime == value)
        return;
    m_screenSwitchTime = value;
    emit screenSwitchTimeChanged();
}

void SaverLogic::setSaverImages(const QStringList &value)
{
    if (m_saverImages == value)
        return;
    m_saverImages = value;
    emit saverImagesChanged();
}

QStringList SaverLogic::storedSaverImages()
{
    QStringList images;
    for (const QString &path : SpUtil::getStringList().value_or(QStringList())) {
        if (QFileInfo::exists(path))
            images.append(path);
    }
    return images;
}

QStringList SaverLogic::persistSaverImages(const SaverImagesEdit &edit, HomeSync *home)
{
    QStringList images = storedSaverImages();
    edit(images);
    SpUtil::saveStringList(images);
    emit SaverImageList::instance().changed(images);
    if (home)
        home->syncScreenSaverImages(images);
    return images;
}

#include "saverlogic.moc"
