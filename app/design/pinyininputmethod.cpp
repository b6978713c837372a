/*
 * Turns key presses into a pinyin composition and fills the keyboard's candidate list. Key and
 * selection events change m_composer, then end either in show(), which copies its preedit and bar
 * out to the field and the list, or in commit(), which empties the list and hands text to the
 * input context. m_bar is a snapshot of the composer's bar and the list callbacks read only that,
 * so code that changes it has to emit selectionListChanged afterwards.
 */
#include "pinyininputmethod.h"

#include "pinyindecoder.h"

#include <QStandardPaths>
#include <QtVirtualKeyboard/QVirtualKeyboardInputContext>

using Type = QVirtualKeyboardSelectionListModel::Type;
using Role = QVirtualKeyboardSelectionListModel::Role;

PinyinInputMethod::PinyinInputMethod(QObject *parent)
    : QVirtualKeyboardAbstractInputMethod(parent)
{
    // The result is not kept: keyEvent() asks isOpen() for each letter, so without a dictionary
    // letters are reported as unhandled.
    PinyinDecoder::open(userDictionaryPath());
}

QString PinyinInputMethod::userDictionaryPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) + QStringLiteral("/pinyin_user.dat");
}

QList<QVirtualKeyboardInputEngine::InputMode> PinyinInputMethod::inputModes(const QString &)
{
    return {QVirtualKeyboardInputEngine::InputMode::Pinyin};
}

bool PinyinInputMethod::setInputMode(const QString &, QVirtualKeyboardInputEngine::InputMode)
{
    // A mode change drops the composition, whereas update() commits its letters.
    reset();
    return true;
}

bool PinyinInputMethod::setTextCase(QVirtualKeyboardInputEngine::TextCase)
{
    return true;
}

bool PinyinInputMethod::keyEvent(Qt::Key key, const QString &text, Qt::KeyboardModifiers modifiers)
{
    Q_UNUSED(modifiers);
    // Text that is not exactly one character gives a null QChar, which fails the range test below.
    // A shifted N becomes n and composes as usual.
    const QChar c = text.size() == 1 ? text.at(0).toLower() : QChar();
    if (key >= Qt::Key_A && key <= Qt::Key_Z && c >= u'a' && c <= u'z' && PinyinDecoder::isOpen()) {
        m_composer.type(c);
        show();
        return true;
    }
    if (!m_composer.composing())
        return false;
    switch (key) {
    case Qt::Key_Backspace:
        m_composer.backspace();
        show();
        return true;
    case Qt::Key_Space:
        commit(m_composer.commitBest());
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        commit(m_composer.commitLetters());
        return true;
    case Qt::Key_Apostrophe:
        // A typed break keeps syllables apart: xi'an is two, while xian can also be read as one.
        m_composer.type(u'\'');
        show();
        return true;
    default:
        // A digit or a mark ends the word with its best reading, then goes in itself.
        commit(m_composer.commitBest());
        return false;
    }
}

QList<Type> PinyinInputMethod::selectionLists()
{
    return {Type::WordCandidateList};
}

int PinyinInputMethod::selectionListItemCount(Type type)
{
    return type == Type::WordCandidateList ? int(m_bar.size()) : 0;
}

QVariant PinyinInputMethod::selectionListData(Type type, int index, Role role)
{
    // QList::at() needs a valid index, so other list types and positions outside the bar go to the
    // base class.
    if (type != Type::WordCandidateList || index < 0 || index >= m_bar.size())
        return QVirtualKeyboardAbstractInputMethod::selectionListData(type, index, role);
    switch (role) {
    case Role::Display:
        return m_bar.at(index);
    case Role::WordCompletionLength:
        return 0;
    case Role::Dictionary:
        return int(QVirtualKeyboardSelectionListModel::DictionaryType::Default);
    case Role::CanRemoveSuggestion:
        return false;
    }
    return {};
}

void PinyinInputMethod::selectionListItemSelected(Type type, int index)
{
    if (type != Type::WordCandidateList)
        return;
    // A non-empty result is finished text. An empty one means the composition goes on, so the
    // preedit and the bar are shown again.
    const QString done = m_composer.choose(index);
    if (!done.isEmpty())
        commit(done);
    else
        show();
}

void PinyinInputMethod::reset()
{
    // Composer and snapshot are emptied before the signals, since a view may read the list while
    // they are being emitted.
    m_composer.reset();
    m_bar.clear();
    emit selectionListChanged(Type::WordCandidateList);
    emit selectionListActiveItemChanged(Type::WordCandidateList, -1);
}

void PinyinInputMethod::update()
{
    // The field's cursor moved or the focus changed: what was composed goes in as it is.
    if (m_composer.composing())
        commit(m_composer.commitLetters());
}

void PinyinInputMethod::show()
{
    if (QVirtualKeyboardInputContext *context = inputContext())
        context->setPreeditText(m_composer.preedit());
    m_bar = m_composer.bar();
    emit selectionListChanged(Type::WordCandidateList);
    // The first candidate of a new search is the one space would take.
    const bool firstIsCandidate = !m_bar.isEmpty() && m_bar.constFirst() != PinyinComposer::previousPage;
    // -1 highlights nothing. It serves an empty bar and a later page, whose first entry is the
    // previous-page mark and not a word.
    emit selectionListActiveItemChanged(Type::WordCandidateList, firstIsCandidate ? 0 : -1);
}

// Leaves m_composer alone: callers pass text they have just taken from it with commitBest(),
// commitLetters() or choose().
void PinyinInputMethod::commit(const QString &text)
{
    m_bar.clear();
    emit selectionListChanged(Type::WordCandidateList);
    emit selectionListActiveItemChanged(Type::WordCandidateList, -1);
    if (QVirtualKeyboardInputContext *context = inputContext())
        context->commit(text);
}
