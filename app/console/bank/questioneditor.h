#pragma once

#include "../../bank/bankpicture.h"
#include "../../bank/question.h"
#include "../../core/appexport.h"
#include "../textcontroller.h"

#include <QImage>
#include <QObject>
#include <QStringList>
#include <QtQml/qqmlregistration.h>
#include <optional>

// The working state of the question editor dialog while it is open: the seven text
// fields, the chosen type, the chosen answer and the picture (kept, replaced by one
// picked and prepared, or removed). Created when the dialog opens (empty
// to add a question, from the question to edit one) and deleted when it closes, which
// releases its fields. The console controller stores what save() validates.
class APP_EXPORT QuestionEditor : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Opened by the console")
    Q_PROPERTY(bool isEdit READ isEdit CONSTANT)
    Q_PROPERTY(TextController *seqNumberField READ seqNumberField CONSTANT)
    Q_PROPERTY(TextController *contentField READ contentField CONSTANT)
    Q_PROPERTY(TextController *optionAField READ optionAField CONSTANT)
    Q_PROPERTY(TextController *optionBField READ optionBField CONSTANT)
    Q_PROPERTY(TextController *optionCField READ optionCField CONSTANT)
    Q_PROPERTY(TextController *optionDField READ optionDField CONSTANT)
    Q_PROPERTY(TextController *explanationField READ explanationField CONSTANT)
    Q_PROPERTY(QString selectedType READ selectedType NOTIFY selectedTypeChanged)
    Q_PROPERTY(Panel panel READ panel NOTIFY selectedTypeChanged)
    Q_PROPERTY(QString singleAnswer READ singleAnswer NOTIFY answerChanged)
    Q_PROPERTY(QStringList multiAnswers READ multiAnswers NOTIFY answerChanged)
    // Why the answer cannot be saved, shown under the answer panel once a save was refused
    // for it; cleared by any change of the answer, the type or an option.
    Q_PROPERTY(QString answerError READ answerError NOTIFY answerErrorChanged)
    Q_PROPERTY(bool saving READ saving NOTIFY savingChanged)
    Q_PROPERTY(bool hasPicture READ hasPicture NOTIFY pictureChanged)
    // What the dialog shows of the picture (null while it is read, or without one).
    Q_PROPERTY(QImage picturePreview READ picturePreview NOTIFY pictureChanged)
    // A picked file is being read and prepared, or the stored picture read.
    Q_PROPERTY(bool pictureBusy READ pictureBusy NOTIFY pictureBusyChanged)
public:
    // The answer panel the type calls for: letter chips for one answer, letter chips
    // for several, or the true/false buttons. (Capitalised for QML.)
    enum Panel { Single, Multiple, TrueFalse };
    Q_ENUM(Panel)

    // What a save attempt found: a notice to show, or the question to store.
    struct Check
    {
        std::optional<Question> question;
        QString title;
        QString message;
        bool warning = false; // tone: warning, else danger
        bool answer = false;  // the answer is what is wrong: the panel shows why
    };

    // Add mode without a question, edit mode with one.
    explicit QuestionEditor(std::optional<Question> editing = std::nullopt, QObject *parent = nullptr);

    bool isEdit() const { return m_editing.has_value(); }
    TextController *seqNumberField() const { return m_fields[0]; }
    TextController *contentField() const { return m_fields[1]; }
    TextController *optionAField() const { return m_fields[2]; }
    TextController *optionBField() const { return m_fields[3]; }
    TextController *optionCField() const { return m_fields[4]; }
    TextController *optionDField() const { return m_fields[5]; }
    TextController *explanationField() const { return m_fields[6]; }
    QString selectedType() const { return m_selectedType; }
    Panel panel() const;
    QString singleAnswer() const { return m_singleAnswer; }
    QStringList multiAnswers() const { return m_multiAnswers; }
    QString answerError() const { return m_answerError; }
    void setAnswerError(const QString &reason);
    bool saving() const { return m_saving; }
    void setSaving(bool saving);
    const std::optional<Question> &editing() const { return m_editing; }

    bool hasPicture() const { return !m_picture.isEmpty(); }
    const QByteArray &pictureHash() const { return m_picture; }
    QImage picturePreview() const { return m_preview; }
    bool pictureBusy() const { return m_picking || m_readingStored; }
    // A picked file is being read and prepared: the question waits for it to be saved.
    bool picking() const { return m_picking; }
    void setPicking(bool picking);
    // The stored picture's preview is being read: saving does not wait for it.
    void setReadingStored(bool reading);
    // The stored picture's preview, once read.
    void setStoredPreview(const QByteArray &hash, const QImage &preview);
    // A picked picture, prepared: it replaces the one shown.
    void setPicture(BankPicture picture, const QImage &preview);
    // "移除图片": the question is saved without one.
    Q_INVOKABLE void removePicture();
    // The picture to store with the question, when one was picked.
    const std::optional<BankPicture> &newPicture() const { return m_newPicture; }

    // A tap on a type segment, the selected one included: sets the type and clears the
    // answer; the option texts stay.
    Q_INVOKABLE void selectType(const QString &type);
    // A tap on a letter chip or a true/false button: in the multiple-choice panel it
    // adds the letter (at the end) or removes it, otherwise it becomes the answer.
    Q_INVOKABLE void tapAnswer(const QString &letter);

    // The checks of a save, in order: the question text, two answers for multiple
    // choice, an answer at all, an answer a visitor can get right (checkAnswer(): a
    // letter with an option text, true/false A or B); then the question to store with
    // trimmed texts.
    Check check() const;

signals:
    void selectedTypeChanged();
    void answerChanged();
    void answerErrorChanged();
    void savingChanged();
    void pictureChanged();
    void pictureBusyChanged();

private:
    std::optional<Question> m_editing;
    TextController *m_fields[7];
    QString m_selectedType;
    QString m_singleAnswer;
    QStringList m_multiAnswers;
    QString m_answerError;
    bool m_saving = false;
    QByteArray m_picture; // the hash of the picture it shows; empty: none
    std::optional<BankPicture> m_newPicture;
    QImage m_preview;
    bool m_picking = false;
    bool m_readingStored = false;
};
