/*
 * Holds the state of one question being added or edited and decides whether it can be stored. The
 * constructor spreads a question over text controllers, a type, an answer and a picture hash; taps
 * and setters then change these and signal the view. The answer is kept either as one text or as a
 * list of letters, and panel(), derived from the type, says which of the two counts. check()
 * gathers everything back into a Question without changing the editor, so a refused save can
 * simply be tried again.
 */
#include "questioneditor.h"

#include "../../bank/answer.h"

#include <QRegularExpression>
#include <algorithm>

namespace {

// Cuts a stored answer at half- or full-width semicolons and commas: "A; B，C" gives A, B and C.
// Blank pieces are dropped but repeats stay, so "A;A" remains two entries for checkAnswer() to
// judge later.
QStringList splitLetters(const QString &answer)
{
    static const QRegularExpression separators(QStringLiteral("[;；,，]"));
    QStringList letters;
    for (const QString &piece : answer.split(separators, Qt::SkipEmptyParts)) {
        const QString letter = piece.trimmed();
        if (!letter.isEmpty())
            letters.append(letter);
    }
    return letters;
}

} // namespace

// The order of `texts` must match the indexes used by the header's getters, 0 for the number up to
// 6 for the explanation. The loop over 2 to 5 depends on it as well, to reach just the four
// options.
QuestionEditor::QuestionEditor(std::optional<Question> editing, QObject *parent)
    : QObject(parent)
    , m_editing(std::move(editing))
    , m_selectedType(QuestionType::single)
{
    const Question q = m_editing.value_or(Question());
    const QString texts[7] = {q.seqNumber,
                              q.content,
                              q.optionA,
                              q.optionB,
                              q.optionC.value_or(QString()),
                              q.optionD.value_or(QString()),
                              q.explanation.value_or(QString())};
    for (int i = 0; i < 7; ++i)
        m_fields[i] = new TextController(texts[i], this);
    for (int i = 2; i < 6; ++i) // an option filled in may be what the answer lacked
        connect(m_fields[i], &TextController::textChanged, this, [this] { setAnswerError(QString()); });
    if (!m_editing)
        return;
    m_picture = q.picture;

    m_selectedType = q.type;
    switch (kindOf(q.type)) {
    case QuestionKind::multiple:
        m_multiAnswers = splitLetters(q.correctAnswer);
        break;
    case QuestionKind::trueFalse: {
        // "对", "×", "T" and their kin show as chosen: one save stores the letter.
        const QString letter = trueFalseLetter(q.correctAnswer);
        // An unrecognised word is kept as written, so check() still hands it to checkAnswer()
        // instead of finding no answer.
        m_singleAnswer = letter.isEmpty() ? q.correctAnswer.trimmed() : letter;
        break;
    }
    case QuestionKind::single:
    case QuestionKind::other:
        m_singleAnswer = q.correctAnswer.trimmed();
        break;
    }
}

QuestionEditor::Panel QuestionEditor::panel() const
{
    switch (kindOf(m_selectedType)) {
    case QuestionKind::multiple:
        return Panel::Multiple;
    case QuestionKind::trueFalse:
        return Panel::TrueFalse;
    case QuestionKind::single:
    case QuestionKind::other:
        break;
    }
    return Panel::Single;
}

// Taps, type changes and typing in an option all call this with an empty text; the comparison
// keeps them silent when no reason was showing.
void QuestionEditor::setAnswerError(const QString &reason)
{
    if (m_answerError == reason)
        return;
    m_answerError = reason;
    emit answerErrorChanged();
}

void QuestionEditor::setSaving(bool saving)
{
    if (m_saving == saving)
        return;
    m_saving = saving;
    emit savingChanged();
}

// Busy is the OR of two flags, so the signal goes out only when the combined value flips: picking
// a file while the stored preview is still being read signals nothing.
void QuestionEditor::setPicking(bool picking)
{
    const bool busy = pictureBusy();
    m_picking = picking;
    if (pictureBusy() != busy)
        emit pictureBusyChanged();
}

void QuestionEditor::setReadingStored(bool reading)
{
    const bool busy = pictureBusy();
    m_readingStored = reading;
    if (pictureBusy() != busy)
        emit pictureBusyChanged();
}

void QuestionEditor::setStoredPreview(const QByteArray &hash, const QImage &preview)
{
    // The hash alone would not do: a picked file can have the same hash as the stored picture, and
    // its own preview must stay.
    if (hash != m_picture || m_newPicture)
        return; // replaced or removed meanwhile
    m_preview = preview;
    emit pictureChanged();
}

void QuestionEditor::setPicture(BankPicture picture, const QImage &preview)
{
    // The hash has to be copied before the next line moves `picture` away.
    m_picture = picture.hash;
    m_newPicture = std::move(picture);
    m_preview = preview;
    emit pictureChanged();
}

void QuestionEditor::removePicture()
{
    if (m_picture.isEmpty())
        return;
    m_picture.clear();
    m_newPicture.reset();
    m_preview = QImage();
    emit pictureChanged();
}

// Both answers are cleared before the first signal, so a panel switching on selectedTypeChanged
// cannot read an answer given for the former type.
void QuestionEditor::selectType(const QString &type)
{
    const bool typeChanged = type != m_selectedType;
    m_selectedType = type;
    m_singleAnswer.clear();
    m_multiAnswers.clear();
    if (typeChanged)
        emit selectedTypeChanged();
    emit answerChanged();
    setAnswerError(QString());
}

void QuestionEditor::tapAnswer(const QString &letter)
{
    if (panel() == Panel::Multiple) {
        if (!m_multiAnswers.removeOne(letter))
            m_multiAnswers.append(letter);
    } else {
        m_singleAnswer = letter;
    }
    emit answerChanged();
    setAnswerError(QString());
}

QuestionEditor::Check QuestionEditor::check() const
{
    const QString cannotSave = QStringLiteral("无法保存");
    const QString twoAnswers = QStringLiteral("多选题至少需要 2 个正确答案；如果只有一个答案，请把题型改为单选题");
    if (contentField()->text().trimmed().isEmpty())
        return {std::nullopt, cannotSave, QStringLiteral("题目内容不能为空"), false};

    QString answer;
    if (panel() == Panel::Multiple) {
        if (m_multiAnswers.size() < 2)
            return {std::nullopt, cannotSave, twoAnswers, true, true};
        // Sorting makes the stored text independent of the order of taps: C, then A, gives "A;C".
        QStringList sorted = m_multiAnswers;
        std::sort(sorted.begin(), sorted.end());
        answer = sorted.join(QLatin1Char(';'));
    } else {
        answer = m_singleAnswer;
    }
    if (answer.isEmpty())
        return {std::nullopt, cannotSave, QStringLiteral("请设置正确答案"), true, true};

    // Starting from the edited question keeps what the dialog has no field for, such as the id.
    // Options C and D and the explanation, when left blank, become present but empty texts, not
    // nullopt.
    Question q = m_editing.value_or(Question());
    q.seqNumber = seqNumberField()->text().trimmed();
    q.content = contentField()->text().trimmed();
    q.optionA = optionAField()->text().trimmed();
    q.optionB = optionBField()->text().trimmed();
    q.optionC = optionCField()->text().trimmed();
    q.optionD = optionDField()->text().trimmed();
    q.explanation = explanationField()->text().trimmed();
    q.type = m_selectedType;
    q.correctAnswer = answer;
    q.picture = m_picture;
    // A stored answer the chips cannot show ("E", "A;A", an unknown true/false word), or a
    // letter whose option was left empty: no visitor could be right on it.
    const AnswerCheck valid = checkAnswer(q);
    switch (valid.problem) {
    case AnswerProblem::none:
        return {q, {}, {}, false};
    case AnswerProblem::empty:
        return {std::nullopt, cannotSave, QStringLiteral("请设置正确答案"), true, true};
    case AnswerProblem::notTrueFalse:
        return {std::nullopt, cannotSave, QStringLiteral("请选择「正确」或「错误」"), true, true};
    case AnswerProblem::notLetters:
        return {std::nullopt, cannotSave, QStringLiteral("请在 A 到 D 中重新选择正确答案"), true, true};
    case AnswerProblem::emptyOption:
        return {std::nullopt, cannotSave,
                QStringLiteral("正确答案 %1 的选项内容为空：请填写选项 %1，或改选其他答案").arg(valid.letter), true,
                true};
    case AnswerProblem::tooFewLetters:
        break;
    }
    return {std::nullopt, cannotSave, twoAnswers, true, true};
}
