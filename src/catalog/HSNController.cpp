/*
 * Fills two lists, GST rates and HSN search results, from the local store first and the server
 * after it, with the session's list in between for the rates. A search reads currentPage, takes a
 * new sequence number and then waits on the store or the server; a result is dropped when the
 * controller is gone or a newer search has begun. Server pages return through a callback to
 * onServerPage, which appends and stores the rows, or reads the local table when the reply failed.
 * The page must be set before a search starts.
 */
#include "catalog/HSNController.h"
#include "core/Detached.h"

#include "catalog/CatalogJson.h"
#include "catalog/HsnGstLocalStore.h"
#include "net/NetworkErrors.h"
#include "net/SessionManager.h"

#include <QCoreApplication>
#include <QPointer>
#include <cmath>

namespace {
// Rounds up so that a partly filled last page counts: 41 matches at 20 a page give ceil(2.05) = 3.
// No matches still make one page, and a page size below 1 never reaches the division.
int pagesFor(int count, int pageSize)
{
    if (count < 1 || pageSize < 1)
        return 1;
    return int(std::ceil(double(count) / pageSize));
}

QList<Json> objectsOf(const Json &list)
{
    QList<Json> out;
    if (list.is_array())
        for (const Json &item : list)
            if (item.is_object())
                out.append(item);
    return out;
}
} // namespace

HSNController::HSNController(QObject *parent)
    : QObject(parent), m_isOffline([]() -> QCoro::Task<bool> { co_return co_await isOffline(); })
{
    m_hsnRows.follow(this, &HSNController::hsnListChanged, [this] { return hsnList(); }, QStringLiteral("hsnCode"));
    m_gstRows.follow(this, &HSNController::gstListChanged, [this] { return gstListVariant(); }, QStringLiteral("gst_value"));
}

// Emptying hsnList is enough to make searchHSN load again, because its repeat check needs a filled
// list; the last query and page can stay.
void HSNController::onInit()
{
    setHsnList({});
    m_gstList.clear();
    Q_EMIT gstListChanged();
}

QVariantList HSNController::gstListVariant() const
{
    QVariantList out;
    for (const GSTValueModel &g : m_gstList)
        out.append(json::toVariant(g.toJson()));
    return out;
}

// Stops at the first source that has rates: local table, session list, server. forceRefresh only
// drops the rates held in memory; the order of the sources stays the same.
QCoro::Task<> HSNController::getAllGST(bool forceRefresh)
{
    if (!forceRefresh && !m_gstList.isEmpty())
        co_return;
    if (forceRefresh && !m_gstList.isEmpty()) {
        m_gstList.clear();
        Q_EMIT gstListChanged();
    }
    // Taken before the first wait, since the controller can be destroyed while the coroutine is
    // suspended; the pointer then reads as null.
    QPointer<HSNController> self(this);

    if (auto local = HsnGstLocalStore::current()) {
        try {
            const QList<LocalGstRate> rows = co_await local->getAllGstRates();
            if (!self)
                co_return;
            if (!rows.isEmpty()) {
                for (const LocalGstRate &row : rows) {
                    GSTValueModel g;
                    g.gst_name = catalogjson::shortest(row.gstValue) + QStringLiteral("%");
                    g.gst_value = row.gstValue;
                    g.id = QString::number(row.serverId);
                    m_gstList.append(g);
                }
                Q_EMIT gstListChanged();
                co_return;
            }
        } catch (const std::exception &) {
            // The local table is a cache: fall through to the session list and the server.
        }
    }

    try {
        const Json session = SessionManager().getGSTList();
        if (session.is_array() && !session.empty()) {
            for (const Json &item : session)
                if (item.is_object())
                    m_gstList.append(GSTValueModel::fromJson(item));
            Q_EMIT gstListChanged();
            co_return;
        }
    } catch (const std::exception &) {
        // A damaged session list counts as none.
    }

    const bool offline = co_await m_isOffline();
    if (!self || offline)
        co_return;
    const BaseResponse response = co_await m_inventoryRepo.getAllGST();
    if (!self || !response.ok())
        co_return;
    const QList<Json> items = objectsOf(response.data);
    QList<GSTValueModel> read;
    for (const Json &item : items) {
        try {
            read.append(GSTValueModel::fromJson(item));
        } catch (const JsonTypeError &) {
            // A malformed rate is skipped; the others stay usable.
        }
    }
    m_gstList.append(read);
    Q_EMIT gstListChanged();
    // Saving follows the signal, so the choices show without waiting for the write. Nothing after
    // this wait touches the controller, so it needs no further check.
    if (auto local = HsnGstLocalStore::current(); local && !items.isEmpty()) {
        try {
            co_await local->saveGstRatesFromApi(items);
        } catch (const std::exception &) {
        }
    }
}

void HSNController::appendHsn(const QList<Json> &items, bool replace)
{
    QVariantList list = replace ? QVariantList{} : hsnList();
    for (const Json &item : items)
        list.append(json::toVariant(item));
    setHsnList(list);
}

QCoro::Task<> HSNController::searchHSN(QString text)
{
    // With page 2 of a query loaded, asking for page 1 or 2 of it again does no work, while page 3
    // goes on.
    if (text == m_lastQuery && m_lastLoadedPage >= currentPage() && !hsnList().isEmpty()) {
        setIsLoading(false);
        setIsLoadingMore(false);
        co_return;
    }
    // A search that began earlier holds a smaller number and gives up when it compares the two
    // after a wait.
    const quint64 search = ++m_searchSeq;
    const int page = currentPage();
    if (page == 1) {
        setHsnList({});
        m_lastLoadedPage = 0;
        setIsLoading(true);
        setIsLoadingMore(false);
    } else {
        setIsLoadingMore(true);
    }
    QPointer<HSNController> self(this);

    if (auto local = HsnGstLocalStore::current()) {
        try {
            const int n = co_await local->searchLocalCount(text);
            const int offset = pageSize() * (page - 1);
            // The local table must reach into this page: with 45 matches and 20 a page, page 3
            // (offset 40) is read locally and page 4 (offset 60) goes to the server. With no local
            // match even page 1 does.
            if (self && search == m_searchSeq && offset < n) {
                setTotalPages(pagesFor(n, pageSize()));
                const QList<Json> rows = co_await local->searchLocal(text, pageSize(), offset);
                if (!self || search != m_searchSeq)
                    co_return;
                appendHsn(rows, page == 1);
                m_lastQuery = text;
                m_lastLoadedPage = page;
                setIsLoading(false);
                setIsLoadingMore(false);
                co_return;
            }
        } catch (const std::exception &) {
            // Fall through to the server.
        }
    }
    // The condition above is also false for a destroyed controller or an outdated search, so both
    // must be ruled out again before a member is used.
    if (!self || search != m_searchSeq)
        co_return;

    const bool offline = co_await m_isOffline();
    if (!self || search != m_searchSeq)
        co_return;
    // The last query and page are not recorded here, so the same search runs again when it is
    // repeated later.
    if (offline) {
        setIsLoading(false);
        setIsLoadingMore(false);
        co_return;
    }
    m_inventoryRepo.searchHsn(text, page, pageSize(), [self, search, text, page](const BaseResponse &response) {
        if (self)
            self->onServerPage(search, text, page, response);
    });
}

void HSNController::onServerPage(quint64 search, QString text, int page, const BaseResponse &response)
{
    // A reply to a search that a newer one replaced would mix two result lists.
    if (search != m_searchSeq)
        return;
    if (response.ok()) {
        setIsLoading(false);
        setIsLoadingMore(false);
        const Json &data = response.data;
        // A page count that is missing or not an integer counts as 1, which makes loadNextPage
        // stop.
        const Json pages = data.is_object() ? data.value("totalPages", Json(1)) : Json(1);
        setTotalPages(pages.is_number_integer() ? int(pages.get<qint64>()) : 1);
        const QList<Json> items = data.is_object() && data.contains("data") ? objectsOf(data["data"]) : QList<Json>{};
        // Appending suits page 1 too, as searchHSN emptied the list before asking.
        appendHsn(items, false);
        m_lastQuery = text;
        m_lastLoadedPage = page;
        // The detached write holds its own copy of the rows and a share of the store, so both last
        // until it ends.
        if (auto local = HsnGstLocalStore::current(); local && !items.isEmpty())
            detached::start([](std::shared_ptr<HsnGstLocalStore> store, QList<Json> rows) -> QCoro::Task<> {
                try {
                    co_await store->saveHsnFromApi(rows);
                } catch (const std::exception &) {
                }
            }(local, items));
        return;
    }
    // A refused or failed page falls back to the local table.
    detached::start([](QPointer<HSNController> self, quint64 search, QString text, int page) -> QCoro::Task<> {
        if (!HsnGstLocalStore::current()) {
            self->setHsnList({});
        } else {
            co_await self->_searchHsnLocal(text);
            if (!self || search != self->m_searchSeq)
                co_return;
            self->m_lastQuery = text;
            self->m_lastLoadedPage = page;
        }
        self->setIsLoading(false);
        self->setIsLoadingMore(false);
    }(QPointer<HSNController>(this), search, text, page));
}

QCoro::Task<> HSNController::_searchHsnLocal(QString text)
{
    auto local = HsnGstLocalStore::current();
    if (!local)
        co_return;
    QPointer<HSNController> self(this);
    try {
        const int n = co_await local->searchLocalCount(text);
        if (!self)
            co_return;
        setTotalPages(pagesFor(n, pageSize()));
        const int page = currentPage();
        const QList<Json> rows = co_await local->searchLocal(text, pageSize(), (page - 1) * pageSize());
        if (!self)
            co_return;
        appendHsn(rows, page == 1);
    } catch (const std::exception &) {
    }
}

void HSNController::getAllHSN(const QString &text)
{
    // searchHSN reads the page itself, so it has to be back at 1 before the call.
    setCurrentPage(1);
    setHsnList({});
    detached::start(searchHSN(text), QStringLiteral("HSN search"));
}

void HSNController::loadNextPage(const QString &text)
{
    if (currentPage() >= totalPages())
        return;
    setCurrentPage(currentPage() + 1);
    detached::start(searchHSN(text), QStringLiteral("HSN search"));
}

void HSNController::loadGst(bool forceRefresh)
{
    detached::start(getAllGST(forceRefresh), QStringLiteral("GST rates"));
}

void HSNController::search(const QString &text)
{
    detached::start(searchHSN(text), QStringLiteral("HSN search"));
}
