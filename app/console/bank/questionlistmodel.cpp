/*
 * Presents the question bank as a flat list whose rows hold just an id and a kind, while the texts
 * are read page by page when a view asks for them. A miss in data() goes through request() to
 * readPage() and store(), which fills the cache and announces the rows. apply() takes in a new
 * state of the bank, setMatches() narrows it and setHardestFirst() reorders it; each raises
 * m_generation, because page numbers then cover other questions. Rows descend by id unless hardest
 * first is on, and rowOf() depends on knowing which of the two orders holds.
 */
#include "questionlistmodel.h"

#include "../../bank/answer.h"
#include "../../bank/hardest.h"
#include "../../core/async.h"

#include <QPointer>
#include <algorithm>
#include <utility>

namespace {

// More separate runs of inserted or removed rows than this, and a reload resets the
// list instead of reporting each run.
constexpr int maxRuns = 64;

} // namespace

QuestionListModel::QuestionListModel(Reader reader, QObject *parent)
    : QAbstractListModel(parent)
    , m_reader(std::move(reader))
{}

int QuestionListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QHash<int, QByteArray> QuestionListModel::roleNames() const
{
    return {
        {IdRole, "questionId"},
        {LoadedRole, "loaded"},
        {SeqNumberRole, "seqNumber"},
        {ChipTextRole, "chipText"},
        {TypeRole, "type"},
        {KindRole, "kind"},
        {TypeLabelRole, "typeLabel"},
        {ToneRole, "tone"},
        {ContentRole, "content"},
        {OptionARole, "optionA"},
        {OptionBRole, "optionB"},
        {OptionCRole, "optionC"},
        {OptionDRole, "optionD"},
        {ShowOptionsCDRole, "showOptionsCD"},
        {AnswerTextRole, "answerText"},
        {HasExplanationRole, "hasExplanation"},
        {HasCountsRole, "hasCounts"},
        {CountsTextRole, "countsText"},
        {CountsToneRole, "countsTone"},
        {PictureRole, "picture"},
    };
}

// Roles known from the row or the answer counts are served first and never cause a read. The
// others need the cached text; on a miss the row's page is requested and a placeholder returned,
// and the view asks again once store() reports the row.
QVariant QuestionListModel::data(const QModelIndex &index, int role) const
{
    const int row = index.row();
    if (!index.isValid() || row < 0 || row >= m_rows.size())
        return {};
    const Row &r = m_rows.at(row);
    switch (role) {
    case IdRole:
        return r.id;
    case KindRole:
        return int(r.kind);
    case ToneRole:
        return toneName(r.kind);
    case ShowOptionsCDRole:
        return r.kind != QuestionKind::trueFalse;
    case HasCountsRole:
        return m_answerCounts.contains(r.id);
    case CountsTextRole:
        return countsText(m_answerCounts.value(r.id));
    case CountsToneRole:
        return countsTone(m_answerCounts.value(r.id));
    default:
        break;
    }

    const auto it = m_cache.constFind(r.id);
    if (it == m_cache.constEnd()) {
        request(row);
        switch (role) {
        case LoadedRole:
        case HasExplanationRole:
            return false;
        case TypeLabelRole:
            // The kind is enough to label the three known types before the text is there; the
            // label of any other type is its stored text, so it stays empty until then.
            return r.kind == QuestionKind::other ? QString() : typeLabel(r.kind, QString());
        default:
            return QString();
        }
    }
    // Hits move this mark too, so trimCache() keeps the texts around the place being viewed even
    // when nothing had to be read there.
    m_lastAsked = row;
    const Question &q = *it;
    switch (role) {
    case LoadedRole:
        return true;
    case SeqNumberRole:
        return q.seqNumber;
    case ChipTextRole:
        return q.seqNumber.isEmpty() ? QStringLiteral("?") : q.seqNumber;
    case TypeRole:
        return q.type;
    case TypeLabelRole:
        return typeLabel(r.kind, q.type);
    case ContentRole:
        return q.content;
    case OptionARole:
        return q.optionA;
    case OptionBRole:
        return q.optionB;
    case OptionCRole:
        return q.optionC.value_or(QString());
    case OptionDRole:
        return q.optionD.value_or(QString());
    case AnswerTextRole:
        return answerText(q.correctAnswer, q.type);
    case HasExplanationRole:
        return q.explanation.has_value() && !q.explanation->isEmpty();
    case PictureRole:
        return QString::fromLatin1(q.picture.toHex());
    default:
        return {};
    }
}

QString QuestionListModel::answerText(const QString &answer, const QString &type)
{
    if (kindOf(type) == QuestionKind::trueFalse) {
        // An answer that is neither shows as written: "答案：错误" would hide a question no
        // visitor can get right.
        const QString letter = normalizeAnswer(type, answer);
        if (letter == u"A")
            return QStringLiteral("答案：正确");
        if (letter == u"B")
            return QStringLiteral("答案：错误");
        return QStringLiteral("答案：") + letter;
    }
    QString shown = answer;
    shown.replace(QLatin1Char(';'), QStringLiteral(" · "));
    return QStringLiteral("答案：") + shown;
}

// Adding half the divisor rounds to the nearest whole percent: 2 right of 3 gives (200 + 1) / 3 =
// 67. The first test also keeps the division from meeting zero.
QString QuestionListModel::countsText(const AnswerCounts &counts)
{
    if (counts.shown <= 0)
        return QStringLiteral("未作答");
    const qint64 percent = (counts.correct * 100 + counts.shown / 2) / counts.shown;
    return QStringLiteral("正确率 %1% · 作答 %2 次").arg(percent).arg(counts.shown);
}

// Compares exact ratios by multiplying across, not the rounded percentage of countsText(): 43
// right of 54 reads as 80 % there but is "warning" here, since 215 is less than 216.
QString QuestionListModel::countsTone(const AnswerCounts &counts)
{
    if (counts.shown <= 0)
        return QStringLiteral("neutral");
    if (counts.correct * 5 >= counts.shown * 4)
        return QStringLiteral("success"); // 80 % and more
    if (counts.correct * 2 >= counts.shown)
        return QStringLiteral("warning"); // 50 % and more
    return QStringLiteral("danger");
}

// Sorts by m_answerCounts, so the new counts must be in place before the call. The id-to-row map
// is rebuilt along with it, because rowOf() cannot use a binary search in this order.
void QuestionListModel::orderHardestFirst(QList<Row> &rows)
{
    // Rows come newest first; the stable sort keeps that among equals.
    std::stable_sort(rows.begin(), rows.end(), [this](const Row &a, const Row &b) {
        return harderThan(m_answerCounts.value(a.id), m_answerCounts.value(b.id));
    });
    m_rowOfId.clear();
    m_rowOfId.reserve(rows.size());
    for (qsizetype i = 0; i < rows.size(); ++i)
        m_rowOfId.insert(rows.at(i).id, int(i));
}

void QuestionListModel::setHardestFirst(bool value)
{
    if (value == m_hardestFirst)
        return;
    beginResetModel();
    m_hardestFirst = value;
    // Pages are counted by row, so after the reorder a pending mark would stand for other
    // questions. The cached texts stay valid, being keyed by id.
    ++m_generation;
    m_pendingPages.clear();
    if (value) {
        orderHardestFirst(m_rows);
    } else {
        m_rowOfId.clear();
        // Restores the descending ids that the binary search in rowOf() needs.
        std::sort(m_rows.begin(), m_rows.end(), [](const Row &a, const Row &b) { return a.id > b.id; });
    }
    endResetModel();
}

QString QuestionListModel::typeLabel(QuestionKind kind, const QString &type)
{
    switch (kind) {
    case QuestionKind::single:
        return QStringLiteral("单选");
    case QuestionKind::multiple:
        return QStringLiteral("多选");
    case QuestionKind::trueFalse:
        return QStringLiteral("判断");
    case QuestionKind::other:
        break;
    }
    return type;
}

QString QuestionListModel::toneName(QuestionKind kind)
{
    switch (kind) {
    case QuestionKind::single:
        return QStringLiteral("brand");
    case QuestionKind::multiple:
        return QStringLiteral("warning");
    case QuestionKind::trueFalse:
        return QStringLiteral("accent");
    case QuestionKind::other:
        break;
    }
    return QStringLiteral("neutral");
}

// These totals cover the whole bank as apply() received it; a filter set through setMatches() does
// not change them. The kind's enum value serves as the index.
qint64 QuestionListModel::countOf(QuestionKind kind) const
{
    return m_counts[int(kind)];
}

// A row outside the list gives Question::autoIncrement, which here means no question.
qint64 QuestionListModel::idAt(int row) const
{
    return row >= 0 && row < m_rows.size() ? m_rows.at(row).id : Question::autoIncrement;
}

// Gives -1 for a question without a row, which includes one that is filtered out. With rows 9, 7,
// 4 a search for 7 stops at row 1; a search for 5 stops at the 4, whose id differs, and so gives
// -1.
int QuestionListModel::rowOf(qint64 id) const
{
    if (m_hardestFirst)
        return m_rowOfId.value(id, -1);
    // Ids descend down the list.
    const auto it = std::lower_bound(m_rows.cbegin(), m_rows.cend(), id,
                                     [](const Row &r, qint64 value) { return r.id > value; });
    return it != m_rows.cend() && it->id == id ? int(it - m_rows.cbegin()) : -1;
}

// Looks in the cache only: nullopt means the text is not held, not that the question does not
// exist. fetch() is the way to get it read.
std::optional<Question> QuestionListModel::question(qint64 id) const
{
    const auto it = m_cache.constFind(id);
    if (it == m_cache.constEnd())
        return std::nullopt;
    return *it;
}

// The text is kept even when the question has no row at the moment; only the notice to the view
// depends on one.
void QuestionListModel::hold(const Question &question)
{
    m_cache.insert(question.id, question);
    const int row = rowOf(question.id);
    if (row >= 0)
        emitRowChanged(row);
}

QList<qint64> QuestionListModel::cachedIds() const
{
    return m_cache.keys();
}

// Answers from the cache when it can, otherwise reads the one question. The model may be destroyed
// during the wait, so `self` is tested before it is touched, and the result is copied out first so
// that the caller gets it either way.
QCoro::Task<std::optional<Question>> QuestionListModel::fetch(qint64 id)
{
    if (auto held = question(id))
        co_return held;
    QPointer<QuestionListModel> self(this);
    auto reading = m_reader({id});
    QList<Question> read = co_await reading;
    if (read.isEmpty())
        co_return std::nullopt;
    Question q = read.first();
    if (self)
        self->store(read);
    co_return q;
}

// Marks the page as pending at once, so the many roles and rows a view asks for in one pass lead
// to a single read. Were pageSize 50, row 120 would fall on page 2, which covers rows 100 to 149
// or fewer at the end of the list.
void QuestionListModel::request(int row) const
{
    const int page = row / pageSize;
    m_lastAsked = row;
    if (m_pendingPages.contains(page) || !m_reader)
        return;
    m_pendingPages.insert(page);
    QList<qint64> ids;
    const int first = page * pageSize;
    const int last = std::min<int>(int(m_rows.size()), first + pageSize);
    ids.reserve(last - first);
    // Ids are collected now, not when the read starts, so a reorder in between does not change
    // which questions are read. Those already held are left out.
    for (int r = first; r < last; ++r) {
        if (!m_cache.contains(m_rows.at(r).id))
            ids.append(m_rows.at(r).id);
    }
    // Started from the event loop, not from inside data(): a read that completes at once
    // must not change the rows while a view is reading them.
    auto *self = const_cast<QuestionListModel *>(this);
    // With the model as context object, Qt drops the queued call if the model is destroyed first.
    QMetaObject::invokeMethod(
        self, [self, ids = std::move(ids), page]() mutable { launchDetached(self->readPage(std::move(ids), page)); },
        Qt::QueuedConnection);
}

// Reads one page and releases its pending mark. Nothing of the model may be used after the wait
// until `self` has been tested.
QCoro::Task<> QuestionListModel::readPage(QList<qint64> ids, int page)
{
    QPointer<QuestionListModel> self(this);
    const quint64 generation = m_generation;
    auto reading = m_reader(std::move(ids));
    QList<Question> read = co_await reading;
    if (!self)
        co_return;
    // After a change of generation the number may belong to a newer request for other rows, so its
    // mark is left alone. The texts are stored regardless, since store() looks up the present row
    // of each id.
    if (generation == m_generation)
        m_pendingPages.remove(page);
    store(std::move(read));
    emit pageLoaded();
}

// Caches the questions that still have a row and tells the view. The rows are sorted first because
// the reader's order need not match the list: rows 5, 3, 9, 4 become one notice for 3 to 5 and one
// for 9.
void QuestionListModel::store(QList<Question> questions)
{
    QList<int> changed;
    for (Question &q : questions) {
        const int row = rowOf(q.id);
        if (row < 0)
            continue; // gone since it was asked for
        changed.append(row);
        m_cache.insert(q.id, std::move(q));
    }
    std::sort(changed.begin(), changed.end());
    // One notice per run of neighbouring rows.
    for (qsizetype i = 0; i < changed.size();) {
        qsizetype j = i;
        while (j + 1 < changed.size() && changed.at(j + 1) == changed.at(j) + 1)
            ++j;
        emit dataChanged(index(changed.at(i)), index(changed.at(j)));
        i = j + 1;
    }
    trimCache();
}

// Cuts the cache back to three quarters of the limit, not just to the limit, so that the next page
// stored does not force another sort. Were the limit 400, 300 texts would stay. No row is reported
// as changed: a dropped text is read again when the view next asks for it.
void QuestionListModel::trimCache()
{
    if (m_cache.size() <= cacheLimit)
        return;
    // Forget the questions farthest from the last row asked for.
    QList<std::pair<int, qint64>> byDistance;
    byDistance.reserve(m_cache.size());
    for (auto it = m_cache.cbegin(); it != m_cache.cend(); ++it) {
        const int row = rowOf(it.key());
        // Texts without a row get the greatest distance and are therefore the first to go.
        byDistance.append({row < 0 ? std::numeric_limits<int>::max() : std::abs(row - m_lastAsked), it.key()});
    }
    std::sort(byDistance.begin(), byDistance.end());
    const qsizetype keep = cacheLimit * 3 / 4;
    for (qsizetype i = keep; i < byDistance.size(); ++i)
        m_cache.remove(byDistance.at(i).second);
    // Pages may be partly gone now: ask again when they are shown.
    m_pendingPages.clear();
}

// Passing no roles tells the view that any of them may have changed.
void QuestionListModel::emitRowChanged(int row)
{
    emit dataChanged(index(row), index(row));
}

// Walks the ascending bank ids backwards, which puts the newest first: ids 3, 5, 8 with matches 3
// and 8 give 8, 3. The matches must ascend for the binary search. No match list means no filter,
// while an empty one shows no rows. An id without a kind counts as `other`.
QList<QuestionListModel::Row> QuestionListModel::visibleRows() const
{
    QList<Row> rows;
    rows.reserve(m_matches ? m_matches->size() : m_bankIds.size());
    for (qsizetype i = m_bankIds.size() - 1; i >= 0; --i) {
        const qint64 id = m_bankIds.at(i);
        if (m_matches && !std::binary_search(m_matches->cbegin(), m_matches->cend(), id))
            continue;
        rows.append({id, i < m_bankKinds.size() ? m_bankKinds.at(i) : QuestionKind::other});
    }
    return rows;
}

// Resets the list instead of working out runs as apply() does, since a new filter can replace
// nearly all rows. Setting the same matches again does nothing, so the view keeps its position.
void QuestionListModel::setMatches(std::optional<QList<qint64>> matches)
{
    if (matches == m_matches)
        return;
    beginResetModel();
    ++m_generation;
    m_pendingPages.clear();
    m_matches = std::move(matches);
    m_rows = visibleRows();
    if (m_hardestFirst)
        orderHardestFirst(m_rows);
    else
        m_rowOfId.clear();
    endResetModel();
}

// Brings the list to a new state of the bank, reporting small changes as inserted and removed runs
// so that the view is not rebuilt. `ids` and `matches` must ascend and `kinds` must run parallel
// to `ids`. `fresh` carries texts already read, which then need no page read.
void QuestionListModel::apply(const QList<qint64> &ids, const QList<QuestionKind> &kinds, QList<Question> fresh,
                              QHash<qint64, AnswerCounts> counts, std::optional<QList<qint64>> matches)
{
    ++m_generation;
    // The new counts go in first because orderHardestFirst() sorts by them; the old ones are kept
    // to tell at the end whether any changed.
    QHash<qint64, AnswerCounts> oldCounts = std::exchange(m_answerCounts, std::move(counts));
    m_pendingPages.clear();

    m_bankIds = ids;
    m_bankKinds = kinds;
    m_matches = std::move(matches);
    QList<Row> next = visibleRows();
    for (qint64 &c : m_counts)
        c = 0;
    for (qsizetype i = 0; i < ids.size(); ++i)
        ++m_counts[int(i < kinds.size() ? kinds.at(i) : QuestionKind::other)];

    // Count the runs of removed and inserted rows (both lists descend).
    int runs = 0;
    {
        // Steps through both lists like a merge, adding a run whenever the direction changes.
        // Going from 9, 7, 4 to 10, 9, 4 inserts 10, keeps 9, removes 7 and keeps 4: two runs. The
        // result matters only when ids descend, as hardest first resets anyway.
        qsizetype i = 0, j = 0;
        int last = 0; // 1 removing, 2 inserting
        while (i < m_rows.size() || j < next.size()) {
            if (j == next.size() || (i < m_rows.size() && m_rows.at(i).id > next.at(j).id)) {
                runs += last != 1;
                last = 1;
                ++i;
            } else if (i == m_rows.size() || next.at(j).id > m_rows.at(i).id) {
                runs += last != 2;
                last = 2;
                ++j;
            } else {
                last = 0;
                ++i;
                ++j;
            }
        }
    }

    // The texts held: drop the questions that are gone (`ids` ascend).
    auto inNext = [&ids](qint64 id) { return std::binary_search(ids.cbegin(), ids.cend(), id); };
    // Tested against the whole bank, not the visible rows, so filtered-out questions keep their
    // texts.
    for (auto it = m_cache.begin(); it != m_cache.end();) {
        if (inNext(it.key()))
            ++it;
        else
            it = m_cache.erase(it);
    }

    if (m_hardestFirst || runs > maxRuns || m_rows.isEmpty() || next.isEmpty()) {
        // Hardest first, the order itself may change with the counts: the list is reset.
        if (m_hardestFirst)
            orderHardestFirst(next);
        // The fresh texts go in before the reset ends, so a view that reads the rows at once finds
        // them. Trimming waits until the new rows are in place, because it measures distances with
        // rowOf().
        beginResetModel();
        m_rows = std::move(next);
        for (Question &q : fresh) {
            if (inNext(q.id))
                m_cache.insert(q.id, std::move(q));
        }
        endResetModel();
        trimCache();
        return;
    }

    // Report each run as it is applied to the current rows.
    qsizetype row = 0, j = 0;
    // Turns m_rows into `next` from the top down. The rows above `row` already equal the first `j`
    // of `next`, and `row` indexes the list as it stands after the earlier steps, as Qt requires
    // for the positions reported.
    while (row < m_rows.size() || j < next.size()) {
        if (j == next.size() || (row < m_rows.size() && m_rows.at(row).id > next.at(j).id)) {
            qsizetype end = row;
            while (end < m_rows.size() && (j == next.size() || m_rows.at(end).id > next.at(j).id))
                ++end;
            // The last row given to Qt is inclusive, hence end - 1. `row` does not advance,
            // because the rows below move up into its place.
            beginRemoveRows(QModelIndex(), int(row), int(end - 1));
            m_rows.remove(row, end - row);
            endRemoveRows();
        } else if (row == m_rows.size() || next.at(j).id > m_rows.at(row).id) {
            qsizetype end = j;
            while (end < next.size() && (row == m_rows.size() || next.at(end).id > m_rows.at(row).id))
                ++end;
            // With row 2, j 2 and end 5 this announces rows 2 to 4. The blank rows are filled
            // before endInsertRows(), when views may start reading them.
            beginInsertRows(QModelIndex(), int(row), int(row + (end - j) - 1));
            m_rows.insert(row, end - j, Row{});
            for (qsizetype k = j; k < end; ++k)
                m_rows[row + (k - j)] = next.at(k);
            endInsertRows();
            row += end - j;
            j = end;
        } else {
            // The same question: its kind and texts may have changed (an edit).
            const bool kindChanged = m_rows.at(row).kind != next.at(j).kind;
            m_rows[row].kind = next.at(j).kind;
            if (kindChanged)
                emitRowChanged(int(row));
            ++row;
            ++j;
        }
    }

    // Done after the rows are final, so rowOf() gives positions the view knows. A text that was
    // not held counts as different, which replaces the placeholder; an identical one causes no
    // notice.
    for (Question &q : fresh) {
        const int r = rowOf(q.id);
        if (r < 0)
            continue;
        const auto held = m_cache.constFind(q.id);
        const bool differs = held == m_cache.constEnd() || !(*held == q);
        m_cache.insert(q.id, std::move(q));
        if (differs)
            emitRowChanged(r);
    }
    // Rows whose answer counts changed.
    if (oldCounts != m_answerCounts && !m_rows.isEmpty())
        emit dataChanged(index(0), index(int(m_rows.size()) - 1), {HasCountsRole, CountsTextRole, CountsToneRole});
    trimCache();
}
