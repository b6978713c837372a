// The appearance tab: the background (a built-in picture or an uploaded copy) and the
// home screen's title. Each change is saved at once and pushed to the home screen.

#include "settinglogic.h"

#include "../../core/async.h"
#include "../../core/filepicker.h"
#include "../../core/homesync.h"
#include "../../core/logger.h"
#include "../../core/sputil.h"
#include "../pictures/picturecopies.h"

#include <QCoro/QCoroFuture>
#include <QDateTime>
#include <QPointer>

namespace {

const QStringList pictureFilters{QStringLiteral("图片 (*.jpg *.jpeg *.png *.JPG *.JPEG *.PNG)")};

} // namespace

void SettingLogic::updateBackground(const QString &assetName)
{
    setCurrentBG(assetName);
    SpUtil::saveCurrentBG(assetName);
    snack(QStringLiteral("设置成功"), QStringLiteral("答题背景已更新"), SnackTone::success);
    if (HomeSync *home = homeController())
        home->updateBG();
}

void SettingLogic::pickAndSaveImage()
{
    launchDetached(pickAndSaveImageTask());
}

QCoro::Task<> SettingLogic::pickAndSaveImageTask()
{
    QPointer<SettingLogic> self(this);
    const auto home = homeLookup();
    const std::shared_ptr<FilePicker> picker = filePicker();
    if (!picker)
        co_return;
    FilePicker::Request request;
    request.title = QStringLiteral("选择背景图片");
    request.nameFilters = pictureFilters;
    const QStringList chosen = co_await picker->pick(request);
    if (chosen.isEmpty())
        co_return; // cancelled

    auto copying = PictureCopies::copyIntoLater(PictureCopies::folder(QStringLiteral("backgrounds")),
                                                QStringLiteral("bg_"), PictureCopies::Naming::single,
                                                {chosen.first()}, QDateTime::currentMSecsSinceEpoch());
    const PictureCopies::Result copied = co_await copying;
    if (!copied.ok || copied.copies.isEmpty()) {
        // Nothing changes; the operator is told, the log says why.
        Logger::error(QStringLiteral("背景图片复制失败: ")
                      + (copied.error.isEmpty() ? QStringLiteral("源文件不存在") : copied.error));
        publishSnack(QStringLiteral("上传失败"), QStringLiteral("图片保存失败，请重试"), SnackTone::danger);
        co_return;
    }

    // Applied also when the console was left meanwhile: the operator chose it.
    const QString path = copied.copies.first();
    if (self)
        self->setCurrentBG(path);
    SpUtil::saveCurrentBG(path);
    if (HomeSync *live = home())
        live->updateBG();
    publishSnack(QStringLiteral("成功"), QStringLiteral("背景图片已更新"), SnackTone::success);
}

void SettingLogic::updateTitle()
{
    const QString title = m_titleController ? m_titleController->text().trimmed() : QString();
    SpUtil::saveShowTitle(title);
    snack(QStringLiteral("设置成功"), QStringLiteral("标题已更新"), SnackTone::success);
    if (HomeSync *home = homeController())
        home->updateShowTitle();
}
