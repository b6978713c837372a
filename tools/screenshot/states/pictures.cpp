// Questions with pictures: a bank of four, each with a picture drawn here (a traffic sign,
// a landscape, a tall extinguisher, a warning sign), for the quiz and the console.
//   --state picture-bank              the bank (before the UI; with --route /quiz or /setting)
//   --state quiz-picture              the first question, its picture decoded
//   --state quiz-picture-answered     the first question answered wrongly, explanation open
//   --state quiz-picture-tall         the third question (a tall picture)
//   --state quiz-picture-open         the first picture opened over the whole screen
//   --state editor-picture            the editor on the newest question with a picture
#include "../screenshotstate.h"
#include "samples.h"

#include "bank/bankpicture.h"
#include "bank/questiondbservice.h"
#include "bank/questionexport.h"
#include "console/bank/banklogic.h"
#include "console/bank/questioneditor.h"
#include "console/shell/settinglogic.h"
#include "core/router.h"
#include "quiz/quizlogic.h"

#include <QBuffer>
#include <QCoro/QCoroTask>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <cstdio>

namespace {

// Encodes in memory, without a file. The format is named explicitly because a buffer has no
// extension to derive it from.
QByteArray png(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "png");
    return bytes;
}

// The wide picture of the set, 1600 by 1000. Shapes are painted from back to front: sky, sun, far
// hills, near hills, house. Changing that order would hide the nearer ones.
QByteArray landscape()
{
    QImage image(1600, 1000, QImage::Format_RGB32);
    QPainter p(&image);
    QLinearGradient sky(0, 0, 0, 1000);
    sky.setColorAt(0, QColor(0x7F, 0xB8, 0xE8));
    // The sky reaches its palest colour at y = 600 and keeps it below that, where the hills cover
    // most of it.
    sky.setColorAt(0.6, QColor(0xDD, 0xEE, 0xF8));
    p.fillRect(image.rect(), sky);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xFF, 0xE0, 0x8A));
    p.drawEllipse(QPointF(1250, 220), 90, 90);
    // The curve is the ridge line. The two lines after it run down to the bottom corners, and
    // filling closes the shape back to its start at (0, 700).
    QPainterPath far;
    far.moveTo(0, 700);
    far.cubicTo(300, 420, 600, 520, 900, 610);
    far.cubicTo(1150, 500, 1400, 430, 1600, 560);
    far.lineTo(1600, 1000);
    far.lineTo(0, 1000);
    p.setBrush(QColor(0x5B, 0x8C, 0x6E));
    p.drawPath(far);
    // This ridge starts lower, at y = 830, so a strip of the far hills stays visible above it.
    QPainterPath near;
    near.moveTo(0, 830);
    near.cubicTo(400, 720, 900, 900, 1600, 760);
    near.lineTo(1600, 1000);
    near.lineTo(0, 1000);
    p.setBrush(QColor(0x3E, 0x6B, 0x48));
    p.drawPath(near);
    // The wall spans x 700 to 820 and the roof 680 to 840, an overhang of 20 on each side. The
    // roof's base at y = 645 lies 5 below the wall's top edge, so no gap shows between them.
    p.setBrush(QColor(0xB0, 0x4A, 0x3A));
    p.drawRect(QRectF(700, 640, 120, 90));
    p.setBrush(QColor(0x6D, 0x2E, 0x25));
    QPolygonF roof;
    roof << QPointF(680, 645) << QPointF(760, 585) << QPointF(840, 645);
    p.drawPolygon(roof);
    return png(image);
}

// The tall picture of the set, 600 by 1000, for checking how a portrait shape fits the layout. It
// has an opaque background, unlike the warning sign.
QByteArray extinguisher()
{
    QImage image(600, 1000, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(0xF4, 0xF1, 0xEC));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xC8, 0x1E, 0x1E));
    p.drawRoundedRect(QRectF(190, 260, 220, 640), 90, 90);
    p.setBrush(QColor(0x22, 0x22, 0x22));
    p.drawRect(QRectF(260, 170, 80, 100));
    p.drawRoundedRect(QRectF(230, 140, 200, 40), 12, 12);
    // The hose is an open curve that should only be stroked. With a brush still set, the area
    // between its ends would be filled too. The pen is switched off again afterwards so that the
    // label gets no outline.
    p.setPen(QPen(QColor(0x22, 0x22, 0x22), 18, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    QPainterPath hose;
    hose.moveTo(420, 170);
    hose.cubicTo(520, 200, 520, 500, 440, 560);
    p.drawPath(hose);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xF2, 0xF2, 0xF2));
    p.drawRoundedRect(QRectF(220, 420, 160, 200), 14, 14);
    return png(image);
}

// The picture with a transparent background, so whatever lies behind it shows around the triangle.
QByteArray warning()
{
    QImage image(800, 700, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QPolygonF triangle;
    triangle << QPointF(400, 40) << QPointF(760, 660) << QPointF(40, 660);
    // Half of the 44 wide outline falls outside the triangle, so its lower edge reaches 660 + 22 =
    // 682, still within the height of 700. A larger pen or triangle could be cut off at the
    // border.
    p.setPen(QPen(QColor(0x1A, 0x1A, 0x1A), 44, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(QColor(0xF7, 0xC5, 0x00));
    p.drawPolygon(triangle);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x1A, 0x1A, 0x1A));
    // The bar starts at 372 and is 56 wide, which centres it on x = 400, in line with the dot
    // below and the tip above.
    p.drawRoundedRect(QRectF(372, 220, 56, 260), 24, 24);
    p.drawEllipse(QPointF(400, 560), 36, 36);
    return png(image);
}

// Fixes the first argument to "P" for this bank; the sample bank of the quiz states passes "S".
Question with(const QString &type, const QString &content, const QStringList &options, const QString &answer,
              const QString &explanation)
{
    return sampleQuestion(QStringLiteral("P"), type, content, options, answer, explanation);
}

// Prepares all pictures first and touches the database only afterwards, so a picture that cannot
// be prepared leaves the existing bank as it was.
void seedPictureBank(ScreenshotContext &)
{
    // Entry i belongs to question i below. The loop runs over the questions, so a new question
    // needs its picture added here at the same position.
    const QByteArray sources[] = {QuestionExport::templatePicture(), landscape(), extinguisher(), warning()};
    QList<Question> bank = {
        with(QuestionType::single, QStringLiteral("图中交通标志的含义是？"),
             {QStringLiteral("禁止驶入"), QStringLiteral("禁止停车"), QStringLiteral("禁止鸣喇叭"), QStringLiteral("限制速度")},
             QStringLiteral("A"), QStringLiteral("红色圆形、中间一道白色横杠的标志表示禁止一切车辆驶入。")),
        with(QuestionType::single, QStringLiteral("图中的景物位于园区哪一处？"),
             {QStringLiteral("东湖"), QStringLiteral("西山"), QStringLiteral("南坡"), QStringLiteral("北谷")},
             QStringLiteral("B"), QStringLiteral("西山脚下的红顶小屋是园区的标志性建筑。")),
        with(QuestionType::trueFalse, QStringLiteral("图中的灭火器可以用来扑灭带电设备的初起火灾。"),
             {QStringLiteral("正确"), QStringLiteral("错误")}, QStringLiteral("A"),
             QStringLiteral("二氧化碳灭火器不导电，适用于带电设备的初起火灾。")),
        with(QuestionType::multiple, QStringLiteral("看到图中的标志时，下列哪些做法是正确的？"),
             {QStringLiteral("提高警惕，注意周围环境"), QStringLiteral("加速通过"), QStringLiteral("按提示减速慢行"),
              QStringLiteral("无视标志")},
             QStringLiteral("A;C"), QStringLiteral("黄色三角形是警告标志，提醒注意前方危险。")),
    };
    QList<BankPicture> pictures;
    for (int i = 0; i < bank.size(); ++i) {
        const BankPictures::Prepared prepared = BankPictures::prepare(sources[i]);
        if (!prepared.picture) {
            std::fprintf(stderr, "screenshot: cannot prepare a picture: %s\n", qPrintable(prepared.problem));
            return;
        }
        // The hash is the link between the two lists: the question stores it, and the picture
        // itself is saved alongside under the same value.
        bank[i].picture = prepared.picture->hash;
        pictures.append(*prepared.picture);
    }
    try {
        // The old questions go first, so the bank ends up with exactly these four and the states
        // can count on their positions. waitFor blocks until the task is done and rethrows its
        // exception, which brings a database error to the handler below.
        QCoro::waitFor(QuestionDbService().deleteAllQuestions());
        QCoro::waitFor(QuestionDbService().saveQuestions(bank, pictures));
    } catch (const std::exception &e) {
        std::fprintf(stderr, "screenshot: cannot seed the bank: %s\n", e.what());
    }
}

// Opens the run and waits until the current question's picture is decoded, since a screenshot
// taken earlier would miss it. Returns null when no run could be opened, so callers check before
// going on.
QuizLogic *runWithPicture()
{
    QuizLogic *logic = openQuizRun("open --route /quiz with --state picture-bank");
    if (logic)
        settle([logic] { return !logic->picture().isNull(); });
    return logic;
}

// Seeding is all this state does. It has to be combined with the states below, which expect the
// bank to be filled already.
const ScreenshotState bank(QStringLiteral("picture-bank"), QStringLiteral("four questions with pictures in the bank"),
                           seedPictureBank, nullptr);

// The returned run is not needed, because waiting for the picture is the whole step.
const ScreenshotState first(QStringLiteral("quiz-picture"), QStringLiteral("quiz: the first question with its picture"),
                            nullptr, [](ScreenshotContext &) { runWithPicture(); });

const ScreenshotState answered(QStringLiteral("quiz-picture-answered"),
                               QStringLiteral("quiz: the first picture question answered wrongly"), nullptr,
                               [](ScreenshotContext &) {
                                   // The right answer to the first question is A, so B is wrong.
                                   // It is a single-choice question, and no separate check call is
                                   // made for it.
                                   if (QuizLogic *logic = runWithPicture())
                                       logic->toggleOption(QStringLiteral("B"), logic->questionType());
                               });

// Depends on the tall picture being the third question of the bank.
const ScreenshotState tall(QStringLiteral("quiz-picture-tall"), QStringLiteral("quiz: the question with a tall picture"),
                           nullptr, [](ScreenshotContext &) {
                               QuizLogic *logic = runWithPicture();
                               // Two rounds lead from the first question to the third: i = 0 moves
                               // to the second, i = 1 to the third. The null test sits in the loop
                               // condition, so a missing run skips the loop altogether.
                               for (int i = 0; logic && i < 2; ++i) {
                                   logic->toggleOption(QStringLiteral("B"), logic->questionType());
                                   logic->nextQuestion();
                               }
                               // The earlier wait covered the first question's picture only; after
                               // moving on, the new one has to be waited for again.
                               if (logic)
                                   settle([logic] { return !logic->picture().isNull(); });
                           });

// Opens the viewer only after the card's picture has been decoded, because the wait below compares
// the two.
const ScreenshotState open(QStringLiteral("quiz-picture-open"),
                           QStringLiteral("quiz: the first picture opened over the whole screen"), nullptr,
                           [](ScreenshotContext &) {
                               if (QuizLogic *logic = runWithPicture()) {
                                   logic->openPicture();
                                   const QImage card = logic->picture();
                                   // Copies of a QImage share one cacheKey, so equal keys mean the
                                   // viewer still shows the card's image. The wait ends when the
                                   // viewer holds a different one. The card image is captured by
                                   // value, which keeps its key valid during the wait.
                                   settle([logic, card] {
                                       return logic->viewerPicture().cacheKey() != card.cacheKey();
                                   });
                               }
                           });

const ScreenshotState editor(QStringLiteral("editor-picture"),
                             QStringLiteral("the editor on the newest question with a picture"), nullptr,
                             [](ScreenshotContext &) {
                                 // Null unless the console is the controller at "/setting", and
                                 // then the state does nothing.
                                 auto *logic = qobject_cast<SettingLogic *>(
                                     Router::instance()->controllerFor(QStringLiteral("/setting")));
                                 if (!logic)
                                     return;
                                 const QList<Question> all = QCoro::waitFor(QuestionDbService().getAllQuestions());
                                 // Walks the list from its end, taking the last entry as the
                                 // newest, and stops at the first question with a picture. With
                                 // the picture bank that is the fourth one, the warning sign. If
                                 // no question has a picture, no editor is opened.
                                 for (auto it = all.crbegin(); it != all.crend(); ++it) {
                                     if (it->picture.isEmpty())
                                         continue;
                                     logic->bank()->showQuestionDialog(*it);
                                     QuestionEditor *editor = logic->bank()->editor();
                                     // A missing editor also ends the wait, because no preview
                                     // could ever arrive then.
                                     settle([editor] { return !editor || !editor->picturePreview().isNull(); });
                                     return;
                                 }
                             });

} // namespace
