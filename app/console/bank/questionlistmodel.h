#pragma once

#include "../../bank/question.h"
#include "../../core/appexport.h"

#include <QAbstractListModel>
#include <QCoro/QCoroTask>
#include <QHash>
#include <QList>
#include <QSet>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <optional>

// The question bank as the bank tab lists it, newest first. It holds every question's id
// and kind (what the order and the statistics need) but the texts only of the questions
// around what is on screen: those are read by id when a row is first asked for, a page
// of rows at a time, and forgotten again far from the rows in view. A reload hands in
// the whole bank's ids and kinds with fresh copies of the texts it holds; the rows that
// changed are reported as moves of the list (inserted, removed, changed), so the view
// keeps its place and its delegates.
class APP_EXPORT QuestionListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the console")
public:
    enum Role {
        IdRole = Qt::UserRole + 1,
        LoadedRole,         // the texts are here (false: shown as a placeholder)
        SeqNumberRole,
        ChipTextRole,       // seqNumber, or "?" when empty
        TypeRole,
        KindRole,           // QuestionKind as an int
        TypeLabelRole,      // "单选" / "多选" / "判断" / the type text
        ToneRole,           // DsBadgeTone name
        ContentRole,
        OptionARole,
        OptionBRole,
        OptionCRole,
        OptionDRole,
        ShowOptionsCDRole,  // false only for true/false questions
        AnswerTextRole,     // answerText(correctAnswer, type)
        HasExplanationRole,
        HasCountsRole,      // visitors have answered it
        CountsTextRole,     // "正确率 75% · 作答 12 次" / "未作答"
        CountsToneRole,     // DsBadgeTone name by the correct rate
        PictureRole,        // the picture's hash in hex; empty when it has none
    };
    Q_ENUM(Role)

    // Reads the questions of the given ids (any order; missing ids are left out).
    using Reader = std::function<QCoro::Task<QList<Question>>(QList<qint64>)>;

    static constexpr int pageSize = 40;
    static constexpr int cacheLimit = 480;

    explicit QuestionListModel(Reader reader, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // Replaces the bank: ids and kinds in ascending id order, fresh copies of questions
    // read at the same time (normally those of cachedIds()) and the answer counts.
    // With `matches` (ascending ids), the list shows only those; the bank's size and its
    // statistics stay the whole bank's.
    void apply(const QList<qint64> &ids, const QList<QuestionKind> &kinds, QList<Question> fresh,
               QHash<qint64, AnswerCounts> counts = {}, std::optional<QList<qint64>> matches = std::nullopt);
    // Shows only the questions of `matches` (ascending ids), or, without, the whole bank.
    void setMatches(std::optional<QList<qint64>> matches);
    bool filtered() const { return m_matches.has_value(); }
    // The order: newest first (the default), or hardest first (the lowest correct rate
    // first; questions nobody has answered last, newest first).
    bool hardestFirst() const { return m_hardestFirst; }
    void setHardestFirst(bool value);
    AnswerCounts countsOf(qint64 id) const { return m_answerCounts.value(id); }
    static QString countsText(const AnswerCounts &counts);
    static QString countsTone(const AnswerCounts &counts);
    // The ids whose texts are held.
    QList<qint64> cachedIds() const;

    // The whole bank's size, and the rows the list shows.
    qint64 total() const { return m_bankIds.size(); }
    qint64 shown() const { return m_rows.size(); }
    qint64 countOf(QuestionKind kind) const;
    Q_INVOKABLE qint64 idAt(int row) const;
    // The row of an id, or -1.
    Q_INVOKABLE int rowOf(qint64 id) const;
    // The held copy of a question, if any.
    std::optional<Question> question(qint64 id) const;
    // Holds the texts of a question just stored, ahead of the reload that lists it.
    void hold(const Question &question);
    // Reads now (when not held) and returns the question; none when it is gone.
    QCoro::Task<std::optional<Question>> fetch(qint64 id);

    // The footer's answer text: "答案：正确"/"答案：错误" for true/false (by the letter A),
    // otherwise "答案：" and the answer with ";" shown as " · ".
    static QString answerText(const QString &answer, const QString &type);
    static QString typeLabel(QuestionKind kind, const QString &type);
    static QString toneName(QuestionKind kind);

signals:
    // A page of texts arrived (tests and benchmarks wait for it).
    void pageLoaded();

private:
    struct Row
    {
        qint64 id;
        QuestionKind kind;
    };

    void request(int row) const;
    QCoro::Task<> readPage(QList<qint64> ids, int page);
    void store(QList<Question> questions);
    void trimCache();
    void emitRowChanged(int row);
    // Puts `rows` in the hardest-first order and indexes them by id.
    void orderHardestFirst(QList<Row> &rows);
    // The bank's rows that the list shows, newest first.
    QList<Row> visibleRows() const;

    Reader m_reader;
    QList<Row> m_rows;                     // newest first; those that pass the filter
    QList<qint64> m_bankIds;               // the whole bank, ascending
    QList<QuestionKind> m_bankKinds;
    std::optional<QList<qint64>> m_matches; // ascending
    QHash<qint64, Question> m_cache;       // by id
    mutable QSet<int> m_pendingPages;
    mutable int m_lastAsked = 0;
    qint64 m_counts[4] = {0, 0, 0, 0};
    quint64 m_generation = 0;              // bumped by every apply
    QHash<qint64, AnswerCounts> m_answerCounts;
    bool m_hardestFirst = false;
    QHash<qint64, int> m_rowOfId;          // hardest first only: rows are not in id order
};
