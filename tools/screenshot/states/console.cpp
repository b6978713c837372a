// Console states.
//   --state drawer           the navigation drawer open (below 900 wide)
//   --state exit-confirm     the "确定退出系统？" dialog
//   --state tab:N            tab N chosen (the cross-fade finished)
//   --state bank[:N]         a bank of sample questions (12, or N) before the console opens
//   --state editor-add       the editor adding a question
//   --state editor-edit:K    the editor on the newest question of kind K (single, multiple,
//                            truefalse, other)
//   --state editor-refused[:option] a save of the open editor refused for its answer (none
//                            chosen; with option, D chosen while option D is empty)
//   --state delete-confirm   asking whether to delete the newest question
//   --state clear-confirm    asking whether to empty the bank
//   --state snack:TONE       a console notice (success, warning, danger, neutral)
//   --state counts           answer counts for the sample bank (after bank[:N])
//   --state hardest          the bank list ordered hardest first
//   --state search:TEXT      TEXT typed into the bank's search field
//   --state filter:NAME      a bank filter set: single, multiple, truefalse, never-shown,
//                            no-explanation, answer-problem, below:N (correct rate below N %)
//   --state import-report[:N] the import report with N noted rows (60 unless given)
//   --state import-choice     asking what an import does with the bank
//   --state sync-dialog[:errors] the bank sync settings dialog (with every field refused)

#include "../screenshotstate.h"

#include "bank/questiondbservice.h"
#include "bank/questionimport.h"
#include "console/bank/questioneditor.h"
#include "console/bank/questionlistmodel.h"
#include "console/bank/banklogic.h"
#include "console/shell/settinglogic.h"
#include "core/router.h"

#include <QCoro/QCoroTask>
#include <QQuickItem>
#include <QTimer>

namespace {

// Gives null when the router has no SettingLogic for this route. The steps that use it check for
// that and then leave the screen as it is, so a state can do nothing without reporting it.
SettingLogic *consoleLogic()
{
    return qobject_cast<SettingLogic *>(Router::instance()->controllerFor(QStringLiteral("/setting")));
}

// The page is found by its object name, which is the same text as its route. The search goes
// through all descendants of the root.
QObject *consolePage(const ScreenshotContext &context)
{
    return context.root ? context.root->findChild<QObject *>(QStringLiteral("/setting")) : nullptr;
}

void openDrawer(ScreenshotContext &context)
{
    // Called by name because the C++ side knows the page as a plain QObject; renaming the QML
    // function would break this without a compile error.
    if (QObject *page = consolePage(context))
        QMetaObject::invokeMethod(page, "openDrawer");
}

void confirmExit(ScreenshotContext &)
{
    if (SettingLogic *logic = consoleLogic())
        logic->confirmExit();
}

void chooseTab(ScreenshotContext &context)
{
    // A missing or non-numeric argument turns into 0.
    if (SettingLogic *logic = consoleLogic())
        logic->setCurrentTab(context.argument.toInt());
}

// Sample questions of every kind, the oldest first.
void seedBank(ScreenshotContext &context)
{
    // "bank" gives 12 questions and "bank:30" gives 30. An argument that is not a number counts as
    // 0 and saves an empty list.
    const int count = context.argument.isEmpty() ? 12 : context.argument.toInt();
    const QString contents[] = {
        QStringLiteral("发现电器着火时，下列哪一种做法是正确的？"),
        QStringLiteral("下列哪些属于安全生产“三不伤害”原则的内容？请选出全部正确的选项。"),
        QStringLiteral("使用灭火器时，应对准火焰根部喷射。"),
        QStringLiteral("在浓烟环境中疏散时，应该采取什么姿势前进？这道题的题干比较长，用来查看两行之后的省略效果是否正常显示在卡片里。"),
    };
    QList<Question> bank;
    for (int i = 0; i < count; ++i) {
        Question q;
        // Numbers are padded to two digits, "01" for the first and "12" for the twelfth. The sixth
        // is left without one, so the list also shows a question that has no number.
        q.seqNumber = i == 5 ? QString() : QStringLiteral("%1").arg(i + 1, 2, 10, QLatin1Char('0'));
        q.content = contents[i % 4];
        // Kinds repeat every four questions, so a short bank already mixes them. The default 12
        // hold five single, three multiple, three true/false and one of another type.
        switch (i % 4) {
        case 0:
            q.type = QuestionType::single;
            q.optionA = QStringLiteral("先切断电源，再用干粉灭火器扑救");
            q.optionB = QStringLiteral("直接用水扑灭");
            q.optionC = QStringLiteral("打开门窗通风");
            q.optionD = QStringLiteral("继续工作，等待他人处理");
            q.correctAnswer = QStringLiteral("A");
            q.explanation = QStringLiteral("电器火灾须先断电。");
            break;
        case 1:
            q.type = QuestionType::multiple;
            q.optionA = QStringLiteral("不伤害自己");
            q.optionB = QStringLiteral("不伤害他人");
            q.optionC = QStringLiteral("不被他人伤害");
            q.optionD = QStringLiteral("不伤害设备");
            // Several correct letters are joined with semicolons. This kind and the last one have
            // no explanation, so the bank holds questions with and without.
            q.correctAnswer = QStringLiteral("A;B;C");
            break;
        case 2:
            q.type = QuestionType::trueFalse;
            q.optionA = QStringLiteral("正确");
            q.optionB = QStringLiteral("错误");
            q.correctAnswer = QStringLiteral("A");
            q.explanation = QStringLiteral("对准火焰根部才能有效灭火。");
            break;
        default:
            // Each eighth question carries a type that is none of the three usual ones. A bank of
            // fewer than eight has none, and "editor-edit:other" then finds nothing to open.
            q.type = i % 8 == 7 ? QStringLiteral("问答题") : QuestionType::single;
            q.optionA = QStringLiteral("低姿前进，用湿毛巾捂住口鼻");
            q.optionB = QStringLiteral("直立快跑");
            q.correctAnswer = QStringLiteral("A");
            break;
        }
        bank << q;
    }
    // Blocks until the questions are stored. This step runs before the UI starts, so the console
    // finds them when it first reads the bank.
    QCoro::waitFor(QuestionDbService().saveQuestions(bank));
}

// Opens the editor empty, or on a stored question when edit is set. If no question fits the
// argument, the editor stays closed.
void openEditor(ScreenshotContext &context, bool edit)
{
    SettingLogic *logic = consoleLogic();
    if (!logic)
        return;
    if (!edit) {
        logic->bank()->showAddDialog();
        return;
    }
    const QList<Question> bank = QCoro::waitFor(QuestionDbService().getAllQuestions());
    const QString wanted = context.argument;
    // Walks from the end of the list, where the newest questions are expected, and stops at the
    // first match.
    for (auto it = bank.crbegin(); it != bank.crend(); ++it) {
        const QuestionKind kind = kindOf(it->type);
        // An empty argument means single. An unknown word matches no kind.
        const bool match = (wanted == QLatin1String("multiple") && kind == QuestionKind::multiple)
                           || (wanted == QLatin1String("truefalse") && kind == QuestionKind::trueFalse)
                           || (wanted == QLatin1String("other") && kind == QuestionKind::other)
                           || ((wanted.isEmpty() || wanted == QLatin1String("single")) && kind == QuestionKind::single);
        if (match) {
            logic->bank()->showQuestionDialog(*it);
            return;
        }
    }
}

// Works on an editor that an earlier state has opened, as in "--state editor-add --state
// editor-refused:option". The real save is called, so the picture shows the console's own refusal.
void refuseSave(ScreenshotContext &context)
{
    SettingLogic *logic = consoleLogic();
    QuestionEditor *editor = logic ? logic->bank()->editor() : nullptr;
    if (!editor)
        return;
    // Without some content the save could be refused for that instead of the answer. Text already
    // there, as after editor-edit, is kept.
    if (editor->contentField()->text().trimmed().isEmpty())
        editor->contentField()->setText(QStringLiteral("下列哪一项是长江的发源地？"));
    if (context.argument == QLatin1String("option")) {
        editor->optionDField()->setText(QString());
        // The tap below is meant for the single-choice panel, so the type is switched first if the
        // editor shows another one.
        if (editor->panel() != QuestionEditor::Single)
            editor->selectType(QuestionType::single);
        editor->tapAnswer(QStringLiteral("D"));
    }
    logic->bank()->saveQuestion();
}

void confirmDelete(ScreenshotContext &)
{
    // Takes row 0 of the list model instead of asking the database for the newest question, so the
    // result depends on the order of that list.
    if (SettingLogic *logic = consoleLogic())
        logic->bank()->deleteQuestion(logic->bank()->questionList()->idAt(0));
}

void confirmClear(ScreenshotContext &)
{
    if (SettingLogic *logic = consoleLogic())
        logic->bank()->deleteALLQuestion();
}

void showSnack(ScreenshotContext &context)
{
    SettingLogic *logic = consoleLogic();
    if (!logic)
        return;
    const QString tone = context.argument;
    // An empty or unknown tone falls through to neutral. The text below is the same for each tone.
    const auto value = tone == QLatin1String("success")  ? SettingLogic::SnackTone::success
                       : tone == QLatin1String("warning") ? SettingLogic::SnackTone::warning
                       : tone == QLatin1String("danger")  ? SettingLogic::SnackTone::danger
                                                           : SettingLogic::SnackTone::neutral;
    logic->snack(QStringLiteral("导入成功"), QStringLiteral("已成功导入 240 道题目"), value);
}

// Visitors' answers to the sample bank: the oldest answered most and worst.
void seedCounts(ScreenshotContext &)
{
    // Reads the bank as it stands, so "bank" has to come before "counts" on the command line; with
    // an empty bank there is nothing to record.
    const QList<Question> bank = QCoro::waitFor(QuestionDbService().getAllQuestions());
    QList<AnsweredQuestion> answers;
    for (qsizetype i = 0; i < bank.size(); ++i) {
        // Leaves out every fifth question: with 12 of them, those at indexes 4 and 9 keep no
        // answers.
        if (i % 5 == 4)
            continue; // never answered
        // Gives an odd number from 3 to 15. With 12 questions, index 0 gets 3 + 5 * 2 = 13
        // answers, index 5 gets 3 and index 6 gets 15.
        const int shown = 3 + int((bank.size() - i) % 7) * 2;
        for (int k = 0; k < shown; ++k)
            answers.append({bank[i].id, (k * 7 + i * 3) % 10 < int(i % 10)});
    }
    // The answers go in as one batch, and the wait ensures they are stored before the UI starts.
    QCoro::waitFor(QuestionDbService().recordAnswers(answers));
}

void orderHardestFirst(ScreenshotContext &)
{
    if (SettingLogic *logic = consoleLogic())
        logic->bank()->setHardestFirst(true);
}

void searchBank(ScreenshotContext &context)
{
    if (SettingLogic *logic = consoleLogic())
        logic->bank()->setSearchText(context.argument);
}

// Sets the one filter named by the argument; an unknown name sets none.
void filterBank(ScreenshotContext &context)
{
    SettingLogic *logic = consoleLogic();
    if (!logic)
        return;
    BankLogic *bank = logic->bank();
    const QString &name = context.argument;
    if (name == QLatin1String("single"))
        bank->setFilterKind(int(QuestionKind::single));
    else if (name == QLatin1String("multiple"))
        bank->setFilterKind(int(QuestionKind::multiple));
    else if (name == QLatin1String("truefalse"))
        bank->setFilterKind(int(QuestionKind::trueFalse));
    else if (name == QLatin1String("never-shown"))
        bank->setFilterNeverShown(true);
    else if (name == QLatin1String("no-explanation"))
        bank->setFilterNoExplanation(true);
    else if (name == QLatin1String("answer-problem"))
        bank->setFilterAnswerProblem(true);
    else if (name.startsWith(QLatin1String("below:")))
        bank->setFilterCorrectBelow(name.mid(6).toInt());
}

// Shows a made-up outcome; no workbook is read and the bank does not change. The argument sets how
// many rows are noted, while the other figures stay fixed.
void showImportReport(ScreenshotContext &context)
{
    SettingLogic *logic = consoleLogic();
    if (!logic)
        return;
    const int noted = context.argument.isEmpty() ? 60 : context.argument.toInt();
    ImportOutcome outcome;
    outcome.status = ImportOutcome::Status::imported;
    outcome.count = 236;
    using R = ImportNote::Reason;
    // One sample for each reason listed here, pairing the code with the text shown for it. Texts
    // of different lengths also show how the rows wrap or shorten.
    const std::pair<R, QString> samples[] = {
        {R::noContent, QStringLiteral("跳过：题目内容为空")},
        {R::trueFalseAnswer, QStringLiteral("跳过：判断题答案「也许」不是 A（正确）或 B（错误）")},
        {R::answerWithoutOption, QStringLiteral("答案中的 D 对应的选项为空")},
        {R::unknownType, QStringLiteral("题型「问答」不是单选题、多选题或判断题")},
        {R::duplicate, QStringLiteral("与第 12 行的题目重复")},
        {R::pictureUnreadable, QStringLiteral("图片无法读取：不是 PNG、JPEG、GIF 或 WebP 图片（J 列的图片，题目已导入，不带图片）")},
        {R::extraPicture, QStringLiteral("K 列的图片未导入：每道题只带一张图片，已用 J 列的图片")},
    };
    // Taken from the array, so a sample added above joins the cycle without further changes.
    constexpr int kinds = int(std::size(samples));
    // Row numbers go up in threes from 14, so 60 notes end at row 191. The seven reasons take
    // turns: the first four appear nine times and the others eight. A count of 0 leaves the report
    // without noted rows.
    for (int i = 0; i < noted; ++i)
        outcome.report.add({14 + i * 3, samples[i % kinds].first, samples[i % kinds].second});
    outcome.report.shortTypes = 41;
    outcome.report.trueFalseWords = 17;
    logic->bank()->showImportReport(outcome);
}

} // namespace

// Static objects like this one register themselves before main() runs. The first step given is
// beforeUi, the second afterRoute. Seeding uses the first, so the data is in place before the
// console loads; the steps that drive the console need the second, when its controller exists.
static const ScreenshotState counts(QStringLiteral("counts"), QStringLiteral("answer counts for the sample bank"),
                                    seedCounts, nullptr);
static const ScreenshotState hardest(QStringLiteral("hardest"), QStringLiteral("the bank list hardest first"), nullptr,
                                     orderHardestFirst);
static const ScreenshotState search(QStringLiteral("search"), QStringLiteral("text in the bank's search field (search:TEXT)"),
                                    nullptr, searchBank);
static const ScreenshotState filter(QStringLiteral("filter"),
                                    QStringLiteral("a bank filter (filter:single|multiple|truefalse|never-shown|"
                                                   "no-explanation|answer-problem|below:N)"),
                                    nullptr, filterBank);
static const ScreenshotState importReport(QStringLiteral("import-report"),
                                          QStringLiteral("the import report (import-report:N rows)"), nullptr,
                                          showImportReport);
static const ScreenshotState importChoice(QStringLiteral("import-choice"),
                                          QStringLiteral("asking what an import does with the bank"), nullptr,
                                          [](ScreenshotContext &) {
                                              if (SettingLogic *logic = consoleLogic())
                                                  logic->bank()->setImportChoice(QStringLiteral("/media/kiosk/U盘/题库2026.xlsx"));
                                          });
static const ScreenshotState drawer(QStringLiteral("drawer"), QStringLiteral("console with the navigation drawer open"),
                                    nullptr, openDrawer);
static const ScreenshotState exitConfirm(QStringLiteral("exit-confirm"),
                                         QStringLiteral("console asking whether to exit"), nullptr, confirmExit);
static const ScreenshotState tab(QStringLiteral("tab"), QStringLiteral("console on tab N (tab:N)"), nullptr, chooseTab);
static const ScreenshotState bank(QStringLiteral("bank"), QStringLiteral("a bank of sample questions (bank:N)"),
                                  seedBank, nullptr);
// The lambda supplies the edit flag, since a step receives nothing but the context.
static const ScreenshotState editorAdd(QStringLiteral("editor-add"), QStringLiteral("the editor adding a question"),
                                       nullptr, [](ScreenshotContext &c) { openEditor(c, false); });
static const ScreenshotState editorEdit(QStringLiteral("editor-edit"),
                                        QStringLiteral("the editor on a question (editor-edit:single|multiple|truefalse|other)"),
                                        nullptr, [](ScreenshotContext &c) { openEditor(c, true); });
static const ScreenshotState editorRefused(QStringLiteral("editor-refused"),
                                           QStringLiteral("a save of the open editor refused for its answer "
                                                          "(editor-refused[:option])"),
                                           nullptr, refuseSave);
static const ScreenshotState deleteConfirm(QStringLiteral("delete-confirm"),
                                           QStringLiteral("asking whether to delete the newest question"), nullptr,
                                           confirmDelete);
static const ScreenshotState clearConfirm(QStringLiteral("clear-confirm"), QStringLiteral("asking whether to empty the bank"),
                                          nullptr, confirmClear);
static const ScreenshotState syncDialog(
    QStringLiteral("sync-dialog"), QStringLiteral("the bank sync settings dialog (sync-dialog:errors)"), nullptr,
    [](ScreenshotContext &c) {
        SettingLogic *logic = consoleLogic();
        if (!logic)
            return;
        BankSyncCard *card = logic->bank()->sync();
        // The dialog is opened before the fields are filled, so the values below replace whatever
        // it opened with.
        card->openSettings();
        // The bad values go through the normal save, so the messages in the picture are the form's
        // own. Any other argument leaves the dialog as it opened.
        if (c.argument == QLatin1String("errors")) {
            BankSyncForm *form = card->form();
            form->url()->setText(QStringLiteral("http://bank.example.org/bank.xlsx"));
            form->publicKey()->setText(QStringLiteral("0123456789abcdef not-a-key"));
            form->bankName()->setText(QString());
            form->interval()->setText(QStringLiteral("2"));
            form->reportUrl()->setText(QStringLiteral("ftp://reports.example.org/"));
            card->saveSettings();
        }
    });
// A notice hides itself after two seconds: it is shown just before the picture is taken.
static const ScreenshotState snack(QStringLiteral("snack"), QStringLiteral("a console notice (snack:TONE)"), nullptr,
                                   nullptr, showSnack);
