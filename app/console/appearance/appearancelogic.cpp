// The appearance tab: the background (a built-in picture or an uploaded copy), the
// home screen's title and the visitor screens' text size. Each change is saved at once
// and pushed to the home screen (the text size to every visitor screen).

#include "appearancelogic.h"

#include "../../core/async.h"
#include "../../core/filepicker.h"
#include "../../core/homesync.h"
#include "../../core/logger.h"
#include "../../core/settingkeys.h"
#include "../../core/sputil.h"
#include "../../core/visitortextsize.h"
#include "../pictures/picturecopies.h"

#include <QCoro/QCoroFuture>
#include <QDateTime>
#include <QPointer>

namespace {

const QStringList pictureFilters{QStringLiteral("图片 (*.jpg *.jpeg *.png *.JPG *.JPEG *.PNG)")};

} // namespace

AppearanceLogic::AppearanceLogic(TabSeams seams, QObject *parent)
    : QObject(parent)
    , m_seams(std::move(seams))
    , m_currentBG(Settings::currentBackground.defaultValue())
    , m_titleController(new TextController(QString(), this))
{
}

void AppearanceLogic::load()
{
    if (const auto bg = SpUtil::getCurrentBG())
        setCurrentBG(*bg);
    m_titleController->setText(Settings::showTitle.orDefault(SpUtil::getShowTitle()));
    setTextSize(int(Settings::textSize.clamped(SpUtil::getTextSize())));
}

void AppearanceLogic::release()
{
    if (m_titleController)
        m_titleController->deleteLater();
}

void AppearanceLogic::setCurrentBG(const QString &value)
{
    if (m_currentBG == value)
        return;
    m_currentBG = value;
    emit currentBGChanged();
}

void AppearanceLogic::setTextSize(int value)
{
    if (m_textSize == value)
        return;
    m_textSize = value;
    emit textSizeChanged();
}

QVariantList AppearanceLogic::textSizeChoices()
{
    QVariantList choices;
    for (std::size_t level = 0; level < Settings::textSizeLabels.size(); ++level) {
        choices.append(QVariantMap{{QStringLiteral("label"), QString::fromUtf8(Settings::textSizeLabels[level])},
                                   {QStringLiteral("value"), int(level)}});
    }
    return choices;
}

void AppearanceLogic::updateTextSize(int level)
{
    const int clamped = int(Settings::textSize.clamp(level));
    setTextSize(clamped);
    SpUtil::saveTextSize(clamped);
    m_seams.notify(QStringLiteral("设置成功"), QStringLiteral("字体大小已更新"), NoticeTone::success);
    // Every visitor screen reads it from the design tokens: the home screen under the
    // console redraws now, a quiz started later starts with it.
    VisitorTextSize::instance()->reload();
}

void AppearanceLogic::updateBackground(const QString &assetName)
{
    setCurrentBG(assetName);
    SpUtil::saveCurrentBG(assetName);
    m_seams.notify(QStringLiteral("设置成功"), QStringLiteral("答题背景已更新"), NoticeTone::success);
    if (HomeSync *home = m_seams.home())
        home->updateBG();
}

void AppearanceLogic::pickAndSaveImage()
{
    launchDetached(pickAndSaveImageTask());
}

QCoro::Task<> AppearanceLogic::pickAndSaveImageTask()
{
    QPointer<AppearanceLogic> self(this);
    const TabSeams seams = m_seams;
    const std::shared_ptr<FilePicker> picker = seams.filePicker();
    if (!picker)
        co_return;
    FilePicker::Request request;
    request.title = QStringLiteral("选择背景图片");
    request.nameFilters = pictureFilters;
    const QStringList chosen = co_await picker->pick(request);
    if (chosen.isEmpty())
        co_return; // cancelled

    auto copying = PictureCopies::copyIntoLater(PictureCopies::folder(QStringLiteral("backgrounds")),
                                                QStringLiteral("bg_"), PictureCopies::Naming::single, {chosen.first()},
                                                QDateTime::currentMSecsSinceEpoch());
    const PictureCopies::Result copied = co_await copying;
    if (!copied.ok || copied.copies.isEmpty()) {
        // Nothing changes; the operator is told, the log says why.
        Logger::error(QStringLiteral("背景图片复制失败: ") +
                      (copied.error.isEmpty() ? QStringLiteral("源文件不存在") : copied.error));
        seams.notify(QStringLiteral("上传失败"), QStringLiteral("图片保存失败，请重试"), NoticeTone::danger);
        co_return;
    }

    // Applied also when the console was left meanwhile: the operator chose it.
    const QString path = copied.copies.first();
    if (self)
        self->setCurrentBG(path);
    SpUtil::saveCurrentBG(path);
    if (HomeSync *live = seams.home())
        live->updateBG();
    seams.notify(QStringLiteral("成功"), QStringLiteral("背景图片已更新"), NoticeTone::success);
}

void AppearanceLogic::updateTitle()
{
    const QString title = m_titleController ? m_titleController->text().trimmed() : QString();
    SpUtil::saveShowTitle(title);
    m_seams.notify(QStringLiteral("设置成功"), QStringLiteral("标题已更新"), NoticeTone::success);
    if (HomeSync *home = m_seams.home())
        home->updateShowTitle();
}
