/*
 * Loads paged lists and single records for the milk screens and drops answers that come too late.
 * refresh and loadMore both go through load, which calls the loader, removes duplicates and then
 * replaces or extends m_rows. List and slot each keep a generation number, read before the wait
 * and compared after it. The loader or fetch has to be set before a load: without one the list
 * shows an error, while the slot returns false.
 */
#include "milk/kit/MilkListModel.h"

#include "core/Clock.h"

#include <QCoreApplication>

#include <QDebug>
#include <QHash>

namespace milk {

Page pageOf(const Json &data)
{
    Page p;
    p.ok = true;
    const Json *list = nullptr;
    if (data.is_object()) {
        const auto it = data.find("data");
        if (it != data.end() && it->is_array())
            list = &*it;
        else if (it == data.end() || it->is_null())
            throw JsonTypeError("the answer holds no list");
        else
            throw JsonTypeError(std::string("the answer's list is ") + it->type_name());
        for (const char *key : {"currentPage", "totalPages"}) {
            // A page number that is missing or not numeric stays unset, and load then leaves
            // hasMore false.
            const auto v = data.find(key);
            if (v != data.end() && v->is_number())
                (std::string(key) == "currentPage" ? p.currentPage : p.totalPages) = int(v->get<double>());
        }
    } else if (data.is_array()) {
        list = &data;
    } else {
        throw JsonTypeError(std::string("the answer's list is ") + data.type_name());
    }
    p.rows.assign(list->begin(), list->end());
    return p;
}

} // namespace milk

MilkListModel::MilkListModel(QObject *parent) : QObject(parent)
{
    connect(this, &MilkListModel::isLoadingChanged, this, &MilkListModel::bodyStateChanged);
    connect(this, &MilkListModel::errorChanged, this, &MilkListModel::bodyStateChanged);
    connect(this, &MilkListModel::itemsChanged, this, &MilkListModel::bodyStateChanged);
}

QString MilkListModel::idOf(const Json &row) const
{
    if (!row.is_object())
        return {};
    const auto it = row.find(m_idKey);
    if (it == row.end() || it->is_null())
        return {};
    return json::textForm(*it);
}

std::optional<Json> MilkListModel::find(const QString &id) const
{
    for (const Json &r : m_rows)
        if (idOf(r) == id)
            return r;
    return std::nullopt;
}

void MilkListModel::setRows(std::vector<Json> rows)
{
    m_rows = std::move(rows);
    Q_EMIT itemsChanged();
}

QVariantList MilkListModel::items() const
{
    QVariantList out;
    out.reserve(int(m_rows.size()));
    for (const Json &r : m_rows)
        out.append(json::toVariant(r));
    return out;
}

QString MilkListModel::bodyState() const
{
    // Rows come first: a reload or an error while rows are shown is still "content". m_loadedOnce
    // makes a list that has never loaded "loading" and not "empty".
    if (!m_rows.empty())
        return QStringLiteral("content");
    if (isLoading() || (!m_loadedOnce && error().isEmpty()))
        return QStringLiteral("loading");
    if (!error().isEmpty())
        return QStringLiteral("error");
    return QStringLiteral("empty");
}

void MilkListModel::busy(int delta)
{
    m_busy += delta;
    setIsLoading(m_busy > 0);
}

std::vector<Json> MilkListModel::dedupe(std::vector<Json> rows) const
{
    std::vector<Json> out;
    QHash<QString, size_t> at;
    for (size_t i = 0; i < rows.size(); ++i) {
        Json &r = rows[i];
        if (m_transform)
            r = m_transform(r); // a record that cannot be read fails the whole answer
        // Read after the transform, so the id that counts is the one in the stored form.
        const QString id = idOf(r);
        if (id.isEmpty())
            throw JsonTypeError("record " + std::to_string(i + 1) + " has no \"" + m_idKey + "\"");
        // Rows a, b, a2, where a and a2 share an id, end as a2, b: the map gives place 0 for a2.
        if (const auto it = at.constFind(id); it != at.constEnd()) {
            out[*it] = std::move(r);
            continue;
        }
        at.insert(id, out.size());
        out.push_back(std::move(r));
    }
    return out;
}

QCoro::Task<bool> MilkListModel::load(int page, bool append)
{
    QPointer<MilkListModel> self(this);
    // A refresh takes a new number and an append borrows the current one. An append begun in
    // generation 3 is therefore dropped once a refresh has made it 4.
    const quint64 generation = append ? m_generation : ++m_generation;
    if (!append) {
        setError(QString());
        if (m_clearOnRefresh && !m_rows.empty())
            setRows({});
    }
    busy(+1);
    milk::Page answer;
    QString failure;
    try {
        // Thrown inside the try, so a missing loader ends up as the list's error text and does not
        // escape to the caller.
        if (!m_loader)
            throw std::logic_error("the list has no loader");
        answer = co_await m_loader(page);
        if (!answer.ok)
            failure = answer.message;
        else
            answer.rows = dedupe(std::move(answer.rows));
    } catch (const std::exception &e) {
        failure = QStringLiteral("Error: ") + QString::fromUtf8(e.what());
    }
    if (!self)
        co_return false;
    // Lowered before the generation check: a dropped answer must give back its count too, or
    // isLoading would stay on.
    busy(-1);
    if (generation != m_generation)
        co_return false; // a newer refresh owns the list
    m_loadedOnce = true;
    if (!failure.isNull()) {
        setError(failure.isEmpty() ? QStringLiteral("Failed to load") : failure);
        // bodyState also depends on m_loadedOnce, which has no signal of its own and changed after
        // the loading flag did.
        Q_EMIT bodyStateChanged();
        Q_EMIT failed(error());
        co_return false;
    }
    std::vector<Json> rows = std::move(answer.rows);
    if (append) {
        // Merges into the rows held now, after the wait, not those from when the request began.
        // With 1, 2, 3 shown, a page of 3 and 4 gives 1, 2, the new 3, 4.
        std::vector<Json> merged = m_rows;
        QHash<QString, size_t> at;
        for (size_t i = 0; i < merged.size(); ++i)
            at.insert(idOf(merged[i]), i);
        for (Json &r : rows) {
            const QString id = idOf(r);
            if (const auto it = at.constFind(id); it != at.constEnd())
                merged[*it] = std::move(r);
            else {
                at.insert(id, merged.size());
                merged.push_back(std::move(r));
            }
        }
        rows = std::move(merged);
    }
    // If page 2 was asked for and the server answers 3 of 5, the next page is 4 and hasMore is
    // true; an answer of 5 of 5 makes it false.
    const int answered = answer.currentPage.value_or(page);
    m_nextPage = answered + 1;
    setHasMore(answer.currentPage && answer.totalPages && answered < *answer.totalPages);
    setRows(std::move(rows));
    co_return true;
}

QCoro::Task<bool> MilkListModel::refresh()
{
    m_nextPage = 1;
    return load(1, false);
}

QCoro::Task<bool> MilkListModel::loadMore()
{
    // m_busy also keeps an append from starting during a refresh. The request is not queued, so it
    // has to be made again later.
    if (!hasMore() || m_appending || m_busy > 0)
        co_return false;
    QPointer<MilkListModel> self(this);
    m_appending = true;
    const bool taken = co_await load(m_nextPage, true);
    if (self)
        m_appending = false;
    co_return taken;
}

namespace {
// The application object is the context, so the task is not tied to the model's life; load and
// loadMore check that themselves.
void detach(QCoro::Task<bool> task) { QCoro::connect(std::move(task), QCoreApplication::instance(), [](bool) {}); }
} // namespace

void MilkListModel::reload() { detach(refresh()); }
void MilkListModel::fetchMore() { detach(loadMore()); }

void MilkListModel::setSearch(const QString &text)
{
    if (text == m_search)
        return;
    // The new text can be read at once, while the reload waits for the timer.
    m_search = text;
    Q_EMIT searchChanged();
    if (!m_searchTimer) {
        m_searchTimer = Clock::get().createTimer(this);
        m_searchTimer->setSingleShot(true);
        connect(m_searchTimer, &Timer::timeout, this, [this] { reload(); });
    }
    // Each change starts the pause anew: changes at 0, 200 and 300 ms give one reload, at about
    // 650 ms.
    m_searchTimer->stop();
    m_searchTimer->start(kSearchPauseMs);
}

// ---- the record slot ------------------------------------------------------------------------------

void MilkRecordSlot::bind(const QString &id)
{
    // Binding the same id again keeps its record, so a reload shows the old data until the new
    // arrives.
    if (id == m_id)
        return;
    ++m_generation;
    m_id = id;
    m_record.reset();
    // A fetch for the former id returns at its generation check without touching the flag, so it
    // is lowered here.
    setIsLoading(false);
    Q_EMIT recordChanged();
}

bool MilkRecordSlot::holds(const QString &id) const
{
    if (id.isEmpty())
        return true;
    return id == m_id && m_record.has_value();
}

QVariantMap MilkRecordSlot::recordMap() const { return m_record ? json::toVariant(*m_record).toMap() : QVariantMap(); }

void MilkRecordSlot::setRecord(const QString &id, const Json &record)
{
    // bind goes first because it clears the record when the id changes.
    bind(id);
    m_record = record;
    Q_EMIT recordChanged();
}

QCoro::Task<bool> MilkRecordSlot::load(QString id)
{
    bind(id);
    if (!m_fetch || id.isEmpty())
        co_return false;
    QPointer<MilkRecordSlot> self(this);
    // Read after bind, which raises the number for a new id; read earlier, it would make this load
    // drop its own answer.
    const quint64 generation = m_generation;
    setIsLoading(true);
    std::optional<Json> record;
    try {
        record = co_await m_fetch(id);
    } catch (const std::exception &e) {
        qWarning().noquote() << "❌ Record" << id << "did not load:" << e.what();
    }
    if (!self)
        co_return false;
    if (generation != m_generation)
        co_return false; // another id was asked for meanwhile
    setIsLoading(false);
    // A failed reload leaves the record already held for this id in place.
    if (!record)
        co_return false;
    m_record = std::move(record);
    Q_EMIT recordChanged();
    co_return true;
}
