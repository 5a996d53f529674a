/*
 * Loads a list page by page and keeps the rows in step with a keyed model. reload, fetchMore and a
 * paused search all end in load, which gets a page from m_loader or, without one, asks QML with a
 * signal and a request number and sleeps until answerPage or refusePage wakes it. The answer is
 * then checked, merged by id and handed to setRows. Since the model can be refreshed or destroyed
 * during that wait, load tests the generation, m_dying and a QPointer before it takes the answer.
 */
#include "core/PagedListModel.h"

#include "core/Clock.h"
#include "core/Detached.h"

#include <QCoreApplication>
#include <QJSValue>

PagedListModel::PagedListModel(QObject *parent) : KeyedRecordModel(parent)
{
    connect(this, &PagedListModel::isLoadingChanged, this, &PagedListModel::bodyStateChanged);
    connect(this, &PagedListModel::errorChanged, this, &PagedListModel::bodyStateChanged);
    connect(this, &PagedListModel::itemsChanged, this, &PagedListModel::bodyStateChanged);
}

PagedListModel::~PagedListModel()
{
    // Requests QML never answered end here, so their loads finish (and see the model gone).
    m_dying = true;
    // The keys are copied because each refusal resumes its load, which removes the request. The
    // QPointer in load is still set at this point, so m_dying is what stops the load.
    const QList<int> pending = m_asked.keys();
    for (int request : pending)
        refusePage(request, QString());
}

void PagedListModel::setIdKeyText(const QString &key)
{
    const std::string k = key.toStdString();
    if (k == m_idKey)
        return;
    m_idKey = k;
    Q_EMIT idKeyChanged();
}

QString PagedListModel::idOf(const Json &row) const
{
    if (!row.is_object())
        return {};
    const auto it = row.find(m_idKey);
    if (it == row.end() || it->is_null())
        return {};
    return json::textForm(*it);
}

std::optional<Json> PagedListModel::find(const QString &id) const
{
    for (const Json &r : m_rows)
        if (idOf(r) == id)
            return r;
    return std::nullopt;
}

void PagedListModel::setRows(std::vector<Json> rows)
{
    // A row keeps its stamp while its id and record stay, so its delegate is not rebuilt.
    QHash<QString, size_t> before;
    for (size_t i = 0; i < m_rows.size(); ++i)
        before.insert(idOf(m_rows[i]), i);
    std::vector<quint64> stamps(rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        const auto it = before.constFind(idOf(rows[i]));
        // Take ids A and B with stamps 1 and 2 and m_stamp at 2: if only B's record changed, A
        // keeps 1 and B gets 3, so only B's delegate is rebuilt.
        stamps[i] = it != before.constEnd() && m_rows[*it] == rows[i] ? m_stamps[*it] : ++m_stamp;
    }
    m_rows = std::move(rows);
    m_stamps = std::move(stamps);
    sync(
        qsizetype(m_rows.size()), [this](qsizetype i) { return idOf(m_rows[size_t(i)]); },
        [this](qsizetype i) { return m_stamps[size_t(i)]; },
        [this](qsizetype i) { return json::toVariant(m_rows[size_t(i)]).toMap(); });
    Q_EMIT itemsChanged();
}

QString PagedListModel::bodyState() const
{
    if (!m_rows.empty())
        return QStringLiteral("content");
    // Before the first finished load the list reads as loading, not empty; rows already present
    // win over both a running load and an error.
    if (isLoading() || (!m_loadedOnce && error().isEmpty()))
        return QStringLiteral("loading");
    if (!error().isEmpty())
        return QStringLiteral("error");
    return QStringLiteral("empty");
}

void PagedListModel::busy(int delta)
{
    // A refresh can overlap an older load, so a count, not a flag, tells when the last one ends.
    m_busy += delta;
    setIsLoading(m_busy > 0);
}

// Ids 7, 9, 7 come out as 7, 9, with the later 7 in the earlier one's place. A row without an id
// throws, which load turns into a failed page.
std::vector<Json> PagedListModel::dedupe(std::vector<Json> rows) const
{
    std::vector<Json> out;
    QHash<QString, size_t> at;
    for (size_t i = 0; i < rows.size(); ++i) {
        Json &r = rows[i];
        if (m_transform)
            r = m_transform(r); // a record that cannot be read fails the whole answer
        const QString id = idOf(r);
        if (id.isEmpty())
            throw JsonTypeError("record " + std::to_string(i + 1) + " has no \"" + m_idKey + "\"");
        if (const auto it = at.constFind(id); it != at.constEnd()) {
            out[*it] = std::move(r);
            continue;
        }
        at.insert(id, out.size());
        out.push_back(std::move(r));
    }
    return out;
}

// Resumes the load at once when QML answers (or the model goes).
struct PagedListModel::AnswerAwaiter
{
    PagedListModel *model;
    int request;
    // An answer given while pageWanted was being emitted is already stored, so the load must not
    // suspend.
    bool await_ready() const { return model->m_asked.value(request).answer.has_value(); }
    void await_suspend(std::coroutine_handle<> h) const { model->m_asked[request].waiting = h; }
    void await_resume() const {}
};

QCoro::Task<ListPage> PagedListModel::askQml(int page)
{
    const int request = ++m_request;
    // Entered before the signal, or an answer given inside the handler would find no request and
    // be dropped.
    m_asked.insert(request, Asked{});
    Q_EMIT pageWanted(page, request); // QML may answer at once, from the handler
    co_await AnswerAwaiter{this, request};
    ListPage answer = std::move(*m_asked[request].answer);
    m_asked.remove(request);
    co_return answer;
}

void PagedListModel::answer(int request, ListPage page)
{
    const auto it = m_asked.find(request);
    if (it == m_asked.end() || it->answer)
        return;
    it->answer = std::move(page);
    // The handle is taken out first, since resuming runs the load on and removes this entry; the
    // iterator must not be used afterwards.
    if (const std::coroutine_handle<> h = std::exchange(it->waiting, {}))
        h.resume();
}

void PagedListModel::answerPage(int request, const QVariant &data)
{
    if (!m_asked.contains(request))
        return;
    ListPage page;
    try {
        const QVariant plain = data.metaType() == QMetaType::fromType<QJSValue>() ? data.value<QJSValue>().toVariant() : data;
        page = ListPage::of(json::fromVariant(plain));
    } catch (const std::exception &e) {
        page = ListPage::refused(QStringLiteral("Error: ") + QString::fromUtf8(e.what()));
    }
    answer(request, std::move(page));
}

void PagedListModel::refusePage(int request, const QString &message) { answer(request, ListPage::refused(message)); }

QCoro::Task<bool> PagedListModel::load(int page, bool append)
{
    QPointer<PagedListModel> self(this);
    // An append borrows the current number and a refresh takes a new one: an append begun at 3
    // finds 4 after a refresh, and its rows are dropped below.
    const quint64 generation = append ? m_generation : ++m_generation;
    if (!append) {
        setError(QString());
        if (m_clearOnRefresh && !m_rows.empty())
            setRows({});
    }
    busy(+1);
    ListPage answer;
    std::optional<QString> failure; // a refusal without a text is a failure too
    try {
        if (m_loader)
            answer = co_await m_loader(page);
        else
            answer = co_await askQml(page);
        if (!answer.ok)
            failure = answer.message;
        else if (self && !m_dying)
            answer.rows = dedupe(std::move(answer.rows));
    } catch (const std::exception &e) {
        failure = QStringLiteral("Error: ") + QString::fromUtf8(e.what());
    }
    if (!self || m_dying)
        co_return false;
    // Comes before the generation check so that a superseded load also takes back its count.
    busy(-1);
    if (generation != m_generation)
        co_return false; // a newer refresh owns the list
    m_loadedOnce = true;
    if (failure) {
        setError(failure->isEmpty() ? QStringLiteral("Failed to load") : *failure);
        // bodyState also depends on m_loadedOnce, whose change is not among the signals connected
        // in the constructor.
        Q_EMIT bodyStateChanged();
        Q_EMIT failed(error());
        co_return false;
    }
    std::vector<Json> rows = std::move(answer.rows);
    if (append) {
        // A copy, because setRows compares with the old m_rows. Rows 1, 2 and a page of 2, 3 give
        // 1, 2, 3, with 2 replaced where it stands.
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
    const int answered = answer.currentPage.value_or(page);
    m_nextPage = answered + 1;
    // Page 2 of 5 makes 3 the next page; an answer lacking either number ends the paging.
    setHasMore(answer.currentPage && answer.totalPages && answered < *answer.totalPages);
    setRows(std::move(rows));
    co_return true;
}

QCoro::Task<bool> PagedListModel::refresh()
{
    m_nextPage = 1;
    return load(1, false);
}

QCoro::Task<bool> PagedListModel::loadMore()
{
    if (!hasMore() || m_appending || m_busy > 0)
        co_return false;
    QPointer<PagedListModel> self(this);
    m_appending = true;
    const bool taken = co_await load(m_nextPage, true);
    if (self)
        m_appending = false;
    co_return taken;
}

void PagedListModel::reload() { detached::start(refresh(), QStringLiteral("List reload")); }
void PagedListModel::fetchMore() { detached::start(loadMore(), QStringLiteral("List next page")); }

void PagedListModel::setSearch(const QString &text)
{
    if (text == m_search)
        return;
    m_search = text;
    Q_EMIT searchChanged();
    if (!m_searchTimer) {
        m_searchTimer = Clock::get().createTimer(this);
        m_searchTimer->setSingleShot(true);
        connect(m_searchTimer, &Timer::timeout, this, [this] { reload(); });
    }
    // Each change restarts the pause, so quick typing leads to one reload after the last change.
    m_searchTimer->stop();
    m_searchTimer->start(kSearchPauseMs);
}
