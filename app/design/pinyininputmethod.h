#pragma once

// The Chinese input method of the on-screen keyboard's zh_CN layout: letters compose
// pinyin (shown underlined in the field), the candidate bar offers characters and words
// most common first, a page at a time; space takes the first candidate, enter the letters.

#include "pinyincomposer.h"
#include "../core/appexport.h"

#include <QtQml/qqmlregistration.h>
#include <QtVirtualKeyboard/QVirtualKeyboardAbstractInputMethod>

class APP_EXPORT PinyinInputMethod : public QVirtualKeyboardAbstractInputMethod
{
    Q_OBJECT
    QML_ELEMENT

public:
    explicit PinyinInputMethod(QObject *parent = nullptr);

    // The decoder's user dictionary, in the program's data folder.
    static QString userDictionaryPath();

    QList<QVirtualKeyboardInputEngine::InputMode> inputModes(const QString &locale) override;
    bool setInputMode(const QString &locale, QVirtualKeyboardInputEngine::InputMode inputMode) override;
    bool setTextCase(QVirtualKeyboardInputEngine::TextCase textCase) override;
    bool keyEvent(Qt::Key key, const QString &text, Qt::KeyboardModifiers modifiers) override;

    QList<QVirtualKeyboardSelectionListModel::Type> selectionLists() override;
    int selectionListItemCount(QVirtualKeyboardSelectionListModel::Type type) override;
    QVariant selectionListData(QVirtualKeyboardSelectionListModel::Type type, int index,
                               QVirtualKeyboardSelectionListModel::Role role) override;
    void selectionListItemSelected(QVirtualKeyboardSelectionListModel::Type type, int index) override;

    void reset() override;
    void update() override;

private:
    void show();
    void commit(const QString &text);

    PinyinComposer m_composer;
    QStringList m_bar;
};
