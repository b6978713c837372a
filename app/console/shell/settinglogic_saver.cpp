// The screen saver tab: the switch and the two times (saved only; the home screen reads
// them when it next restarts its idle countdown) and the picture list (copied files,
// saved and pushed to the home screen).

#include "settinglogic.h"

#include "../../core/async.h"
#include "../../core/filepicker.h"
#include "../../core/homesync.h"
#include "../../core/logger.h"
#include "../../core/settingkeys.h"
#include "../../core/sputil.h"
#include "../pictures/picturecopies.h"

#include <QCoro/QCoroFuture>
#include <QDateTime>
#include <QFileInfo>

namespace {

const QString saverFolderName = QStringLiteral("screensavers");

template<std::size_t N>
QVariantList choicesOf(const std::array<qint64, N> &seconds)
{
    QVariantList choices;
    for (const qint64 s : seconds) {
        const QString label = s >= 60 && s % 60 == 0 ? QStringLiteral("%1 分钟").arg(s / 60)
                                                      : QStringLiteral("%1 秒").arg(s);
        choices.append(QVariantMap{{QStringLiteral("label"), label}, {QStringLiteral("value"), int(s)}});
    }
    return choices;
}

// The stored picture list, changed only through SettingLogic::persistSaverImages. Open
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

QVariantList SettingLogic::screenBackTimeChoices()
{
    return choicesOf(Settings::screenBackTimeChoices);
}

QVariantList SettingLogic::screenSwitchTimeChoices()
{
    return choicesOf(Settings::screenSwitchTimeChoices);
}

void SettingLogic::toggleScreen(bool value)
{
    setIsScreenOpen(value);
    SpUtil::saveIsScreenOpen(value);
}

void SettingLogic::updateScreenBackTime(int seconds)
{
    setScreenBackTime(seconds);
    SpUtil::saveScreenBackTime(seconds);
}

void SettingLogic::updateScreenSwitchTime(int seconds)
{
    setScreenSwitchTime(seconds);
    SpUtil::saveScreenSwitchTime(seconds);
}

void SettingLogic::pickScreenSaverImages()
{
    launchDetached(pickScreenSaverImagesTask());
}

QCoro::Task<> SettingLogic::pickScreenSaverImagesTask()
{
    const auto home = homeLookup();
    const std::shared_ptr<FilePicker> picker = filePicker();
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
    auto copying = PictureCopies::copyIntoLater(PictureCopies::folder(saverFolderName), QStringLiteral("saver_"),
                                                PictureCopies::Naming::indexed, chosen,
                                                QDateTime::currentMSecsSinceEpoch());
    const PictureCopies::Result copied = co_await copying;
    if (!copied.ok) {
        Logger::error(QStringLiteral("屏保图片复制失败: ") + copied.error);
        publishSnack(QStringLiteral("上传失败"), QStringLiteral("图片保存失败，请重试"), SnackTone::danger);
        co_return;
    }
    if (copied.copies.isEmpty())
        co_return; // every picked file had vanished

    // Also when the console was left meanwhile: the pictures are kept all the same.
    persistSaverImages([&](QStringList &images) { images += copied.copies; }, home());
    publishSnack(QStringLiteral("上传成功"), QStringLiteral("已添加 %1 张屏保图片").arg(copied.copies.size()),
                 SnackTone::success);
}

void SettingLogic::deleteScreenSaverImage(const QString &path)
{
    launchDetached(deleteScreenSaverImageTask(path));
}

QCoro::Task<> SettingLogic::deleteScreenSaverImageTask(QString path)
{
    const QStringList images =
        persistSaverImages([&](QStringList &stored) { stored.removeOne(path); }, homeController());

    // The copy goes with its entry when the console made it (a file directly inside the
    // saver folder) and nothing else still names it. Anything else is the operator's
    // own file and is left alone.
    const bool ours = PictureCopies::isDirectlyInside(path, PictureCopies::folder(saverFolderName))
        && QFileInfo(path).fileName().startsWith(QLatin1String("saver_"));
    const bool stillNamed = images.contains(path) || SpUtil::getCurrentBG() == path;
    if (ours && !stillNamed && QFileInfo::exists(path)) {
        auto removing = PictureCopies::removeLater(path);
        const bool removed = co_await removing;
        if (!removed)
            Logger::info(QStringLiteral("屏保图片文件未能删除: ") + path);
    }
    publishSnack(QStringLiteral("已移除"), QStringLiteral("该图片已从屏保中删除"), SnackTone::neutral);
}

void SettingLogic::setUpSaver()
{
    connect(&SaverImageList::instance(), &SaverImageList::changed, this, &SettingLogic::setSaverImages);
}

QStringList SettingLogic::storedSaverImages()
{
    QStringList images;
    for (const QString &path : SpUtil::getStringList().value_or(QStringList())) {
        if (QFileInfo::exists(path))
            images.append(path);
    }
    return images;
}

QStringList SettingLogic::persistSaverImages(const SaverImagesEdit &edit, HomeSync *home)
{
    QStringList images = storedSaverImages();
    edit(images);
    SpUtil::saveStringList(images);
    emit SaverImageList::instance().changed(images);
    if (home)
        home->syncScreenSaverImages(images);
    return images;
}

#include "settinglogic_saver.moc"
