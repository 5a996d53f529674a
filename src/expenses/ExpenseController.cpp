/*
 * Drives the expense screens: it loads the paged, filtered list and the categories, saves, edits
 * and deletes expenses, and prepares the receipt offered after a save. Form and filter values live
 * in properties that the coroutines read as they run. List and category reads that fail fall back
 * on the last reply kept for the store. A new expense is put on record as in doubt before it is
 * sent, so a lost reply leads to a lookup on the server instead of a blind second send. Coroutines
 * hold a QPointer to the controller where it could be destroyed while they wait.
 */
#include "expenses/ExpenseController.h"
#include "expenses/ExpenseReadsKept.h"
#include "ui/DateTimeUtils.h"
#include "ui/NumberRules.h"
#include "core/Detached.h"
#include "db/CreateOnce.h"
#include "core/AppLifetime.h"
#include "core/Clock.h"
#include "core/Preferences.h"
#include "core/Seam.h"

#include "core/QmlJson.h"
#include "core/Registry.h"
#include "core/Toast.h"
#include "db/DatabaseService.h"
#include "db/InDoubtSlot.h"
#include "db/daos/DaoSupport.h"
#include "db/daos/PendingSyncOperationsDao.h"
#include "i18n/LocalString.h"
#include "net/ApiRoutes.h"
#include "store/CurrentStore.h"
#include "ui/DateRangeController.h"
#include "ui/NumberToWord.h"
#include "ui/Utils.h"

#include <QCoreApplication>
#include <QCoroNetworkReply>
#include <QDebug>
#include <cmath>
#include <algorithm>
#include <QDesktopServices>
#include <QDir>
#include <QLocale>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QUrl>
#include <stdexcept>

using namespace json;

namespace {
// The selected store unless a test replaces it.
Seam<QVariantMap()> &storeProvider()
{
    // A function-local static is built on first use, so it does not depend on the order of static
    // initialisation. Without a current store the default gives an empty map, which storeId()
    // turns into an empty id.
    static Seam<QVariantMap()> p = [] {
        Seam<QVariantMap()> s("ExpenseController.storeProvider", SeamBase::Optional);
        s = []() -> QVariantMap {
            if (auto *store = CurrentStore::find())
                return store->map();
            return {};
        };
        return s;
    }();
    return p;
}

// The invoice settings' signature, filled in the composition root.
Seam<QString()> g_signatureProvider("ExpenseController.signatureProvider");
Seam<QString()> &signatureProvider() { return g_signatureProvider; }

// The default share handler only opens the file; the text is of use to a replacement handler
// alone.
void openWithSystem(const QString &path, const QString &text)
{
    Q_UNUSED(text);
    QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

// The system's viewer unless a test replaces it.
Seam<void(const QString &, const QString &)> &shareHandler()
{
    static Seam<void(const QString &, const QString &)> h = [] {
        Seam<void(const QString &, const QString &)> s("ExpenseController.shareHandler", SeamBase::Optional);
        s = openWithSystem;
        return s;
    }();
    return h;
}


QString localText(const char *key) { return LocalString::instance().tr(QString::fromLatin1(key)); }

QVariantMap sortOption(int id, const char *name, bool enable)
{
    return {{"id", id}, {"name", QString::fromUtf8(name)}, {"enable", enable}};
}

// The decimal of a reply value's text form.
double decimalOrThrow(const Json &obj, const char *key)
{
    const auto v = expensewire::decimalOf(obj, key);
    // Meant for figures without which the reply is rejected. The exception is caught in
    // getExpenseItems(), which for a first page then turns to the kept list.
    if (!v)
        throw JsonTypeError(std::string(key) + " is missing or not a number");
    return *v;
}

// Reads ISO with milliseconds, plain ISO, a form with a space at index 10 (right after a
// ten-character yyyy-MM-dd), and last a bare date, which gets midnight. Absent or unreadable text
// gives an invalid QDateTime, so callers have to test isValid().
QDateTime parseDateTime(const std::optional<QString> &text)
{
    if (!text)
        return {};
    QString t = text->trimmed();
    QDateTime dt = QDateTime::fromString(t, Qt::ISODateWithMs);
    if (!dt.isValid())
        dt = QDateTime::fromString(t, Qt::ISODate);
    if (!dt.isValid() && t.size() > 10 && t[10] == QLatin1Char(' '))
        dt = QDateTime::fromString(QString(t).replace(10, 1, QLatin1Char('T')), Qt::ISODateWithMs);
    if (!dt.isValid())
        dt = QDateTime(QDate::fromString(t, Qt::ISODate), QTime(0, 0));
    return dt;
}

// A missing key and a null value both come back as an empty string.
QString mapText(const QVariantMap &m, const char *key)
{
    const QVariant v = m.value(QString::fromLatin1(key));
    return v.isNull() ? QString() : v.toString();
}

// Unlike mapText(), this keeps an absent value apart from an empty text.
std::optional<QString> mapOptText(const QVariantMap &m, const char *key)
{
    const QVariant v = m.value(QString::fromLatin1(key));
    if (!v.isValid() || v.isNull())
        return std::nullopt;
    return v.toString();
}

// Fetches one URL and yields the body for status 200 only; any other outcome is logged and gives
// nullopt. The strings are taken by value because the coroutine can outlive the expression that
// started it, and references could then dangle.
QCoro::Task<std::optional<QByteArray>> plainGet(QString url, QString what)
{
    static QNetworkAccessManager *nam = [] {
        auto *m = new QNetworkAccessManager;
        // One manager serves all calls. It has no parent, so its removal is left to
        // deleteBeforeAppExit().
        kiravo::deleteBeforeAppExit(m);
        return m;
    }();
    QNetworkReply *reply = nam->get(QNetworkRequest(QUrl(url)));
    co_await qCoro(reply).waitForFinished();
    // deleteLater() acts only once control is back in the event loop. No await follows, so the
    // reads of reply below are still valid.
    reply->deleteLater();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // Status 0 means that no HTTP answer arrived. An error that has a status, such as 404, passes
    // this test and is reported by the next one with its code.
    if (reply->error() != QNetworkReply::NoError && status == 0) {
        qWarning().noquote() << "❌ Error loading store " + what + ": " + reply->errorString();
        co_return std::nullopt;
    }
    if (status != 200) {
        qWarning().noquote() << "❌ Error fetching " + what + ": Status code " + QString::number(status);
        co_return std::nullopt;
    }
    co_return reply->readAll();
}
} // namespace

ExpenseController::ExpenseController(QObject *parent) : QObject(parent)
{
    // Seeds one placeholder group, with an empty date and a default item, and its total.
    // clearLists() removes both when onInit() runs.
    m_dateWiseExpenses.push_back({QString(), {ExpenseItem()}});
    m_dateWiseTotals.push_back({QString(), 0.0});
    // Option 1 starts as the enabled one; setFilterOption() later rewrites the flags so that they
    // follow the chosen id.
    m_sortOptions = {sortOption(1, "Name - A to Z", true),           sortOption(2, "Name - Z to A", false),
                     sortOption(3, "Low to High Expense", false),    sortOption(4, "High to Low Expense", false),
                     sortOption(5, "Created On - High to Low", false), sortOption(6, "Created On - Low to High", false)};
    // The screens' models follow the lists (kept rows stay, changed ones are rebuilt in place).
    m_dateWiseModel.follow(this, &ExpenseController::dateWiseExpensesChanged, [this] { return dateWiseExpensesModel(); },
                           QStringLiteral("date"));
    m_categoryModel.follow(this, &ExpenseController::expenseCategoriesChanged, [this] { return expenseCategoriesModel(); },
                           QStringLiteral("id"));
}

void ExpenseController::setStoreProvider(std::function<QVariantMap()> provider) { storeProvider() = std::move(provider); }
void ExpenseController::setSignatureProvider(std::function<QString()> provider)
{
    signatureProvider() = std::move(provider);
}
void ExpenseController::setShareHandler(std::function<void(const QString &, const QString &)> handler)
{
    // An empty handler brings the system viewer back, so shareFile() does not end up calling an
    // empty function.
    shareHandler() = handler ? std::move(handler) : openWithSystem;
}

void ExpenseController::shareFile(const QString &path, const QString &text) { shareHandler()(path, text); }

// The provider is asked on each call, so a change of store takes effect with the next request.
// Code that needs the same store across an await has to keep its own copy.
QVariantMap ExpenseController::store() const { return storeProvider() ? storeProvider()() : QVariantMap(); }
QString ExpenseController::storeId() const { return mapText(store(), "id"); }

// Gives the key of the period chosen in the date range controller, or "today" when no such
// controller is registered or its key is empty.
QString ExpenseController::periodKey() const
{
    if (auto *range = Registry::instance().tryFind<DateRangeController>()) {
        const QString key = range->keyAt(range->selectedPeriodIndex());
        if (!key.isEmpty())
            return key;
    }
    return QString::fromUtf8("today");
}

void ExpenseController::onInit()
{
    refreshQueuedExpenses();
    clearLists();
    detached::start(getExpenseCategory());
    // Has to come before the list request, which reads currentPage() as it starts to tell a
    // restart from a further page.
    setCurrentPage(1);
    detached::start(getExpenseItems(periodKey()));
    setDateController(QDate::currentDate().toString(QString::fromUtf8("dd-MM-yyyy")));
    setSelectedDate(QDateTime::currentDateTime());
}

// Resets the search alone; sort order, category and date filters stay as they are.
void ExpenseController::onClose()
{
    setSearchController({});
    setSearchKeyword({});
}

// Both lists are emptied before the one signal goes out, because the model built in response joins
// the totals to the groups.
void ExpenseController::clearLists()
{
    m_dateWiseExpenses.clear();
    m_dateWiseTotals.clear();
    Q_EMIT dateWiseExpensesChanged();
}

// Loads the page held in currentPage() for the given period and the current filters. Page 0 or 1
// restarts the list and can end in the kept reply; a page above 1 never uses the kept reply.
QCoro::Task<> ExpenseController::getExpenseItems(QString period)
{
    // A bound that is no figure is never sent: said, naming its field, and the list stays as it is.
    for (const auto &[text, key] : {std::pair{expenseMoreThanController(), "Expense More Than"},
                                    std::pair{expenseLessThanController(), "Expense Less Than"}})
        if (!text.trimmed().isEmpty())
            if (const QString why = NumberRules::error(text, localText(key), QStringLiteral("amountOrZero")); !why.isEmpty()) {
                ToastBus::show(why);
                co_return;
            }
    // Copied, because currentPage() can change while the request is out, and the code after the
    // await has to judge the reply by the page that was asked for.
    const int page = currentPage();
    if (page == 1) {
        refreshQueuedExpenses();
        setIsLoading(true);
        setIsLoadingMore(false);
        clearLists();
    } else {
        setIsLoadingMore(true);
        setIsLoading(false);
    }
    // A first-page reply older than a later first-page request is stale: the list was restarted (page 0,
    // the sort dialog's, restarts it too).
    const quint64 generation = page <= 1 ? ++m_listGeneration : m_listGeneration;
    // Category id 0 stands for no filter and is passed as an absent value.
    const std::optional<qint64> category =
        filterCategoryId() == 0 ? std::nullopt : std::optional<qint64>(filterCategoryId());
    QPointer<ExpenseController> self(this);
    // The first page of this query, kept for the store so that it can be shown while the server cannot be read.
    const QString store = storeId();
    // The filters that shape the reply are part of the key, so a list kept for one query is not
    // shown for another. With period "today", category 0, sort 1, empty texts and page size 20 the
    // key is "list|today|0|1||||||20". The page is left out since only first pages are kept.
    // Filling all places in one arg() call keeps a "%5" typed into the search from being taken for
    // a place marker.
    const QString kept = QStringLiteral("list|%1|%2|%3|%4|%5|%6|%7|%8|%9")
                             .arg(period, QString::number(filterCategoryId()), QString::number(selectedSortId()),
                                  searchKeyword(), startDateController(), endDateController(),
                                  expenseLessThanController(), expenseMoreThanController(),
                                  QString::number(pageSize()));
    bool read = false;
    try {
        QString sort = QString::number(selectedSortId());
        const BaseResponse reply = co_await m_repository.getExpense(
            store, page, endDateController(), category, expenseLessThanController(), expenseMoreThanController(),
            pageSize(), period, searchKeyword(), std::move(sort), startDateController());
        // A stale reply leaves the loading flags alone, because they now belong to the newer
        // request.
        if (!self || generation != m_listGeneration)
            co_return;
        handleListReply(reply);
        // A refused request returns normally, without an exception, so ok() is what sends it on to
        // the kept list below.
        read = reply.ok();
        if (read && page <= 1) {
            // Kept only after handleListReply() has accepted the data, so a reply that cannot be
            // parsed does not overwrite the last good one.
            keepExpenseRead(store, kept, reply.data);
            setListAt(Clock::get().now());
            setListState(QStringLiteral("known"));
        }
    } catch (const std::exception &e) {
        if (!self)
            co_return;
        qWarning().noquote() << "🛑 Expense list failed: " + QString::fromUtf8(e.what());
        setIsLoading(false);
        setIsLoadingMore(false);
        if (currentPage() > 1)
            setCurrentPage(1);
        read = false;
    }
    if (read || page > 1)
        co_return;
    // Not read: the last list and totals known for this query, with their time, or none (never an empty list or
    // a zero shown as a fact).
    bool shown = false;
    if (const auto last = keptExpenseRead(store, kept)) {
        try {
            // The kept data is wrapped as a successful reply, so it runs through the same parsing
            // and merging as a live one.
            BaseResponse replay;
            replay.status = true;
            replay.data = last->first;
            handleListReply(replay);
            setListAt(last->second);
            setListState(QStringLiteral("kept"));
            shown = true;
        } catch (const std::exception &e) {
            qWarning().noquote() << "⚠️ The kept expense list cannot be shown:" << e.what();
        }
    }
    if (!shown) {
        clearLists();
        setTodayTotalExpense(0);
        setLastDayExpense(0);
        setTotalExpenseForPeriod(0);
        setListAt({});
        // Marks the zeros set above as placeholders: "known" stands for a live reply, "kept" for a
        // stored one and "unknown" for neither.
        setListState(QStringLiteral("unknown"));
    }
    setIsLoading(false);
    setIsLoadingMore(false);
}

// Applies one reply to the figures, the paging properties and the grouped list. It throws on
// malformed data, so it has to be called inside a try block, as getExpenseItems() does for both
// live and kept replies.
void ExpenseController::handleListReply(const BaseResponse &reply)
{
    if (!reply.ok()) {
        setIsLoading(false);
        setIsLoadingMore(false);
        if (currentPage() > 1)
            setCurrentPage(1);
        clearLists();
        return;
    }
    const Json &d = reply.data;
    setIsLoading(false);
    setIsLoadingMore(false);
    // The page number in the reply replaces the requested one, and the code below goes by it: 1
    // rebuilds the groups, while a higher number merges into them.
    if (const auto page = lenient::toOptInt(d, "currentPage"))
        setCurrentPage(int(*page));
    setTotalPages(int(lenient::toOptInt(d, "totalPages").value_or(1)));
    // The expenses come as an object keyed by date. A value of another type, such as an empty
    // array, counts as no items and not as an error.
    const Json *items = d.is_object() && d.contains("data") && d["data"].is_object() ? &d["data"] : nullptr;
    // An empty further page returns before the figures and groups are touched, so what is on
    // screen stays.
    if ((!items || items->empty()) && currentPage() > 1) {
        setCurrentPage(1);
        setIsLoadingMore(false);
        return;
    }
    // Zeroed first, so that when decimalOrThrow() rejects todayTotalExpense it is left at 0 and
    // does not show the previous query's figure.
    setTodayTotalExpense(0);
    setTotalExpenseForPeriod(0);
    setLastDayExpense(0);
    setLastDayExpense(expensewire::decimalOr0(d, "lastDayExpense"));
    setTotalExpenseForPeriod(expensewire::decimalOr0(d, "totalExpenseForPeriod"));
    setTodayTotalExpense(decimalOrThrow(d, "todayTotalExpense"));

    // The groups are parsed aside in full. A malformed item therefore throws before
    // m_dateWiseExpenses is changed.
    std::vector<DateGroup> fresh;
    if (items) {
        for (auto it = items->begin(); it != items->end(); ++it) {
            if (!it->is_array())
                throw JsonTypeError("expenses of " + it.key() + " are not a list");
            QList<ExpenseItem> list;
            for (const Json &e : *it)
                list.push_back(ExpenseItem::fromJson(e));
            fresh.push_back({qs(it.key()), list});
        }
    }
    if (currentPage() == 1) {
        m_dateWiseExpenses.clear();
        m_dateWiseTotals.clear();
    }
    for (auto &group : fresh) {
        // The date is the key by which the screen's model follows its rows, so it may occur once
        // only: a group for a known date takes the place of the old one.
        auto found = std::find_if(m_dateWiseExpenses.begin(), m_dateWiseExpenses.end(),
                                  [&](const DateGroup &g) { return g.first == group.first; });
        if (found != m_dateWiseExpenses.end())
            found->second = group.second;
        else
            m_dateWiseExpenses.push_back(std::move(group));
    }
    // The totals are a separate object keyed by the same dates; dateWiseExpensesModel() joins them
    // to the groups.
    const Json *totals = d.is_object() && d.contains("dateWiseTotal") && d["dateWiseTotal"].is_object()
                             ? &d["dateWiseTotal"]
                             : nullptr;
    if (totals && !totals->empty()) {
        if (currentPage() == 1)
            m_dateWiseTotals.clear();
        for (auto it = totals->begin(); it != totals->end(); ++it) {
            const double amount = decimalOrThrow(*it, "amount");
            const QString date = qs(it.key());
            auto found = std::find_if(m_dateWiseTotals.begin(), m_dateWiseTotals.end(),
                                      [&](const auto &t) { return t.first == date; });
            if (found != m_dateWiseTotals.end())
                found->second = amount;
            else
                m_dateWiseTotals.push_back({date, amount});
        }
    }
    Q_EMIT dateWiseExpensesChanged();
}

void ExpenseController::reloadExpenses() { detached::start(getExpenseItems(periodKey())); }

// The isLoadingMore() test keeps repeated scroll events from skipping pages. Without it, two calls
// in a row at page 2 of 5 would move on to page 4 while page 3 is still being read.
void ExpenseController::loadMoreData()
{
    if (currentPage() < totalPages() && !isLoadingMore()) {
        setCurrentPage(currentPage() + 1);
        detached::start(getExpenseItems(periodKey()));
        return;
    }
    if (currentPage() >= totalPages())
        setIsLoadingMore(false);
}

// The text becomes the search keyword of the list request; filterCategoryId() is not touched.
void ExpenseController::searchByCategory(const QString &text)
{
    setCurrentPage(1);
    setSearchKeyword(text.isEmpty() ? QString() : text);
    detached::start(getExpenseItems(periodKey()));
}

// Records the choice and goes back to page 1 without loading anything; applySort() adds the
// request.
void ExpenseController::setFilterOption(int id)
{
    for (QVariant &option : m_sortOptions) {
        QVariantMap m = option.toMap();
        m.insert(QString::fromUtf8("enable"), m.value(QString::fromUtf8("id")).toInt() == id);
        // toMap() returns a copy, so the edited map has to be written back into the list.
        option = m;
    }
    Q_EMIT sortOptionsChanged();
    setSelectedSortId(id);
    setCurrentPage(1);
}

void ExpenseController::applySortOption(int id) { detached::start(applySort(id)); }

QCoro::Task<> ExpenseController::applySort(int id)
{
    setFilterOption(id);
    // Overrides the 1 that setFilterOption() has just set, so the list request for a new sort
    // order goes out with page 0.
    setCurrentPage(0);
    m_dateWiseExpenses.clear();
    Q_EMIT dateWiseExpensesChanged();
    setIsLoading(true);
    QPointer<ExpenseController> self(this);
    co_await getExpenseItems(periodKey());
    if (self)
        setIsLoading(false);
}

QCoro::Task<> ExpenseController::getExpenseCategory()
{
    setIsCategoryLoading(true);
    // The old categories disappear as soon as the request starts, so those of a previous store are
    // not on offer while the new ones load.
    m_expenseCategories.clear();
    Q_EMIT expenseCategoriesChanged();
    QPointer<ExpenseController> self(this);
    const QString store = storeId();
    const QString kept = QStringLiteral("categories");
    // Serves the live and the kept path alike, so both give the same list: an "ALL" entry with the
    // overall total, then the server's rows. The list is returned only when complete, so a row
    // that throws leaves m_expenseCategories as it was.
    auto readList = [](const Json &data) {
        QList<ExpenseCategory> list;
        list.push_back(ExpenseCategory(QString::fromUtf8("ALL"), expensewire::decimalOf(data, "totalExpense")));
        if (const Json *rows = data.is_object() ? optArray(data, "data") : nullptr)
            for (const Json &c : *rows)
                list.push_back(ExpenseCategory::fromJson(c));
        return list;
    };
    bool read = false;
    try {
        const BaseResponse reply = co_await m_repository.getExpenseCategories(store);
        if (!self)
            co_return;
        if (reply.ok()) {
            // Parsed before it is kept, so data that cannot be read is not stored for later
            // offline use.
            m_expenseCategories = readList(reply.data);
            keepExpenseRead(store, kept, reply.data);
            setCategoriesAt(Clock::get().now());
            setCategoriesState(QStringLiteral("known"));
            read = true;
            Q_EMIT expenseCategoriesChanged();
        }
    } catch (const std::exception &e) {
        if (!self)
            co_return;
        qWarning().noquote() << "🛑 Expense categories failed: " + QString::fromUtf8(e.what());
    }
    if (!read) {
        // Not read: the last categories known for the store, so that an expense can still be given one offline.
        bool shown = false;
        if (const auto last = keptExpenseRead(store, kept)) {
            try {
                m_expenseCategories = readList(last->first);
                setCategoriesAt(last->second);
                setCategoriesState(QStringLiteral("kept"));
                shown = true;
            } catch (const std::exception &e) {
                qWarning().noquote() << "⚠️ The kept expense categories cannot be shown:" << e.what();
            }
        }
        if (!shown) {
            m_expenseCategories.clear();
            setCategoriesAt({});
            setCategoriesState(QStringLiteral("unknown"));
        }
        Q_EMIT expenseCategoriesChanged();
    }
    setIsCategoryLoading(false);
}

QCoro::Task<> ExpenseController::addExpenseCategory(QString name)
{
    QPointer<ExpenseController> self(this);
    // A new category goes exactly once: a lost reply is looked up before anything is sent again.
    const QString store = storeId();
    auto *repository = &m_repository;
    // Built before the await: GCC 12 mishandles braced temporaries inside a co_await.
    Json sent = Json::object();
    sent["name"] = json::ss(name.trimmed());
    sent["storeId"] = json::ss(store);
    // Named: GCC 12 destroys a closure temporary passed to a coroutine inside co_await twice.
    std::function<QCoro::Task<BaseResponse>()> post = [repository, name, store]() -> QCoro::Task<BaseResponse> {
        const std::optional<BaseResponse> r = co_await repository->addExpenseCategory(name, store);
        // The closure has to return a BaseResponse, so an unreadable reply is raised as an
        // exception and not passed off as an answer.
        if (!r)
            throw std::runtime_error("the category's reply could not be read");
        co_return *r;
    };
    std::optional<BaseResponse> reply;
    try {
        reply = co_await createonce::sendAsReply("addExpenseCategory", sent, std::move(post));
    } catch (const std::exception &e) {
        // The server could not be asked before the send: nothing was sent.
        qWarning().noquote() << "🛑 Add expense category not sent: " + QString::fromUtf8(e.what());
        if (self)
            ToastBus::show(localText("create_not_sent"));
        co_return;
    }
    if (!self || !reply)
        co_return;
    if (reply->ok()) {
        // An absent or empty server message falls back on a local text. The same test guards the
        // dereference, which is reached only when a message is present.
        ToastBus::showAsSent(reply->message.value_or(QString()).isEmpty() ? localText("exp_cat_added") : *reply->message);
        detached::start(getExpenseCategory());
        setCategoryNameController({});
    } else {
        ToastBus::showAsSent(reply->message.value_or(QString()).isEmpty() ? localText("some_wrong") : *reply->message);
    }
}

QCoro::Task<> ExpenseController::editExpenseCategoryName(qint64 id, QString name)
{
    QPointer<ExpenseController> self(this);
    const bool saved = co_await m_repository.editExpenseCategory(id, name);
    if (!self)
        co_return;
    // A refused change is not reported as done.
    ToastBus::show(saved ? localText("exp_cat_edited") : localText("some_wrong"));
    // Runs after a refusal too, so the list goes back to the names the server holds.
    detached::start(getExpenseCategory());
}

QCoro::Task<> ExpenseController::deleteExpenseCategory(qint64 id)
{
    QPointer<ExpenseController> self(this);
    const bool deleted = co_await m_repository.deleteExpenseCategory(id);
    if (!self)
        co_return;
    ToastBus::show(deleted ? localText("exp_cat_del") : localText("some_wrong"));
    detached::start(getExpenseCategory());
}

// The shared end of a successful add or edit. The page is set to 1 before the reload so that the
// list is rebuilt, not merged into. The receipt is made from data, the server's record, because
// clearExpenseField() has emptied the form by then.
void ExpenseController::afterSave(const Json &data)
{
    setCurrentPage(1);
    detached::start(getExpenseItems(periodKey()));
    detached::start(getExpenseCategory());
    clearExpenseField();
    // The expense is already saved here, so a record that cannot be parsed costs only the receipt.
    // The item is parsed before the coroutine starts and is handed over by value, so the receipt
    // does not depend on how long data lives.
    try {
        detached::start(createSharePrint(ExpenseItem::fromJson(data)));
    } catch (const std::exception &e) {
        qWarning().noquote() << "🛑 Saved expense unreadable: " + QString::fromUtf8(e.what());
    }
}

namespace {

constexpr auto kExpenseKind = "expense";

// A missing key, a value that is no text and an empty text all give "", so two records that both
// lack a note agree on it.
QString textIn(const Json &record, const char *key)
{
    const Json *v = record.is_object() && record.contains(key) ? &record[key] : nullptr;
    return v && v->is_string() ? QString::fromStdString(v->get<std::string>()).trimmed() : QString();
}

// Accepts numbers and numeric text, so 250 and "250.00" compare equal. A missing or null value
// gives NaN, which is unequal even to itself, so sameExpense() does not match two records merely
// because both lack a category or an amount.
double numberIn(const Json &record, const char *key)
{
    const Json *v = record.is_object() && record.contains(key) ? &record[key] : nullptr;
    if (v && v->is_number())
        return v->get<double>();
    return v && v->is_string() ? QString::fromStdString(v->get<std::string>()).toDouble() : std::nan("");
}

// An expense on the server is the one sent when name, note, category, amount (the server keeps whole
// rupees) and the moment it was added on agree.
bool sameExpense(const Json &sent, const Json &record)
{
    if (!record.is_object() || textIn(sent, "name") != textIn(record, "name") || textIn(sent, "note") != textIn(record, "note"))
        return false;
    if (numberIn(sent, "expenseCategoryId") != numberIn(record, "expenseCategoryId"))
        return false;
    // Either the exact or the rounded amount may agree: 99.50 sent matches a record of 99.50 or
    // 100, but not 99. The negated test also turns away NaN, for which both comparisons are false.
    const double a = numberIn(sent, "amount"), b = numberIn(record, "amount");
    if (!(std::abs(a - b) < 0.005 || std::abs(std::round(a) - b) < 0.005))
        return false;
    // The first 19 characters of yyyy-MM-dd HH:mm:ss reach to the seconds, so milliseconds and
    // zone in the record are ignored. Its T separator is turned into the space that the sent text
    // uses.
    return textIn(sent, "expenseAddedOn").left(19) == textIn(record, "expenseAddedOn").left(19).replace(QLatin1Char('T'), QLatin1Char(' '));
}

// The same expense whatever its time: name, note, category, amount and day.
bool sameExpenseAnyTime(const Json &sent, const Json &held)
{
    // Works on copies whose time is cut to the ten characters of the date, then leaves the
    // comparison to sameExpense(), so the rules for texts and rounded amounts stay in one place.
    Json a = sent, b = held;
    a["expenseAddedOn"] = json::ss(textIn(sent, "expenseAddedOn").left(10));
    b["expenseAddedOn"] = json::ss(textIn(held, "expenseAddedOn").left(10));
    return sameExpense(a, b);
}

} // namespace

// Collects the day's expenses page by page, 100 at a time. A refused or malformed page, an
// exception, or a day that needs more than 50 pages gives nullopt instead of a partial list,
// because an expense missing from a partial list would look as if it had not been saved.
QCoro::Task<std::optional<std::vector<Json>>> ExpenseController::expensesOfDay(QString day)
{
    QPointer<ExpenseController> self(this);
    std::vector<Json> all;
    try {
        for (int page = 1; page <= 50; ++page) {
            // The day is passed as both the end and the start date, which limits the query to that
            // one day; amount, category and keyword filters stay empty so that nothing is hidden.
            const BaseResponse r = co_await m_repository.getExpense(storeId(), page, day, std::nullopt, {}, {}, 100,
                                                                    {}, {}, QStringLiteral("1"), day);
            if (!self || !r.ok() || !r.data.is_object() || !r.data.contains("data") || !r.data["data"].is_object())
                co_return std::nullopt;
            for (const auto &[date, list] : r.data["data"].items()) {
                if (!list.is_array())
                    co_return std::nullopt;
                for (const Json &e : list)
                    all.push_back(e);
            }
            const Json *total = r.data.contains("totalPages") ? &r.data["totalPages"] : nullptr;
            // With totalPages 3 the loop goes on after pages 1 and 2 and returns at page 3. A
            // reply without a whole-number totalPages is taken as the last page.
            if (!total || !total->is_number_integer() || page >= total->get<qint64>())
                co_return all;
        }
    } catch (const std::exception &e) {
        qWarning().noquote() << "⚠️ The day's expenses could not be read:" << e.what();
    }
    co_return std::nullopt;
}

// Counts the expenses on the server that match the one sent and were not there before. nullopt
// means that the day could not be read, and callers must not take it for 0, which means that no
// match exists. The record behind found has to outlive the await; the callers pass a local of
// their own coroutine.
QCoro::Task<std::optional<int>> ExpenseController::lookUpExpense(Json sent, QSet<qint64> known, Json *found)
{
    QString day = textIn(sent, "expenseAddedOn").left(10);
    const auto list = co_await expensesOfDay(std::move(day));
    if (!list)
        co_return std::nullopt;
    int candidates = 0;
    // The order of the tests matters: ids known from before the send are skipped, the counter
    // rises only for a match, and found is tested last, so the count is right even for a null
    // pointer. With two matches the result is 2 and found holds the first.
    for (const Json &e : *list)
        if (!known.contains(qint64(numberIn(e, "id"))) && sameExpense(sent, e) && ++candidates == 1 && found)
            *found = e;
    co_return candidates;
}

// The earlier record is dropped first, so this controller tracks one doubtful expense at a time.
// The known ids are kept with the body because a later lookup needs them to leave out older,
// identical expenses.
void ExpenseController::keepExpenseDoubt(const Json &body, const QSet<qint64> &known)
{
    dropExpenseDoubt();
    m_expenseDoubt = indoubt::keep(QString::fromLatin1(kExpenseKind), body, known, "expense");
}

void ExpenseController::dropExpenseDoubt() { indoubt::forget(m_expenseDoubt, "expense"); }

// True means that the row was handed to the queue without an error. On false nothing holds the
// expense, so the caller has to leave the form filled.
bool ExpenseController::queueExpense(const Json &body)
{
    if (!DatabaseService::isDatabaseInitialized())
        return false;
    try {
        dao::Columns cols;
        // refreshQueuedExpenses() counts rows by this same type text, so the two have to change
        // together.
        cols.set("type", QStringLiteral("expense_create"))
            .set("entity_type", QStringLiteral("expense"))
            .set("payload_json", json::dumpText(body));
        PendingSyncOperationsDao(DatabaseService::database()).enqueue(cols);
    } catch (const std::exception &e) {
        qWarning().noquote() << "❌ Expense not queued: " + QString::fromUtf8(e.what());
        return false;
    }
    qInfo().noquote() << "[Expense] Not sent, the server could not be reached: queued to be sent when it answers";
    refreshQueuedExpenses();
    return true;
}

void ExpenseController::refreshQueuedExpenses()
{
    // Stays 0 when there is no database or the count fails.
    int n = 0;
    if (DatabaseService::isDatabaseInitialized()) {
        try {
            const auto rows = dao::select(DatabaseService::database(),
                                          QStringLiteral("SELECT COUNT(*) AS n FROM pending_sync_operations WHERE type = 'expense_create'"));
            n = rows.empty() ? 0 : int(rows.front().toInt(QStringLiteral("n")));
        } catch (const std::exception &e) {
            qWarning().noquote() << "⚠️ The queued expenses could not be counted: " + QString::fromUtf8(e.what());
        }
    }
    setQueuedExpenses(n);
}

// Why the typed amount cannot be an expense's (above 0, a plain number), "" when it can.
QString ExpenseController::amountError() const
{
    return numberrules::error(amountController(), localText("amt"), numberrules::named(QStringLiteral("amount")));
}

// Saves the form as a new expense while guarding against a second copy after a lost reply. An
// older doubtful expense is settled first. Then the ids already present that day are noted, the
// new expense is put on record as in doubt and sent. The outcome decides whether that record is
// dropped, the expense is queued, or the server is searched for it.
QCoro::Task<> ExpenseController::addExpenseItem()
{
    if (m_isSubmitting)
        co_return;
    // Never sent, and never thrown inside the save unsaid: the amount is refused with its reason.
    if (const QString refused = amountError(); !refused.isEmpty()) {
        ToastBus::show(refused);
        co_return;
    }
    // Set before the first await, so a second tap during the request returns at once. The early
    // returns after this point are taken only when the controller is gone, so a living one reaches
    // the reset at the end.
    m_isSubmitting = true;
    QPointer<ExpenseController> self(this);
    // Captures this without a guard, so it may be called only after self has been tested following
    // the latest await.
    auto saved = [this](const QString &text, const Json &data) {
        setSelectedCategoryId(0);
        Q_EMIT closeDialogRequested();
        ToastBus::show(text);
        afterSave(data);
    };
    try {
        // The doubt record, the lookups and the offline queue all work from this one body.
        const Json body = ExpenseRepository::expenseBody(selectedCategoryId(), amountController(), remarkController(),
                                                         expenseNameController(), selectedDate(), storeId());
        bool send = true;
        // An expense whose reply was lost (this run or an earlier one) is looked up before anything is sent.
        if (!m_expenseDoubt && DatabaseService::isDatabaseInitialized()) {
            // After a restart m_expenseDoubt is empty and the stored record is the only trace of
            // the earlier send.
            const auto rows = InDoubtDao(DatabaseService::database()).ofKind(QString::fromLatin1(kExpenseKind));
            if (!rows.empty())
                m_expenseDoubt = rows.front();
        }
        if (m_expenseDoubt) {
            // Copied, because the body is still compared after dropExpenseDoubt() has been given
            // the member.
            const InDoubtCreate doubt = *m_expenseDoubt;
            Json record;
            const auto found = co_await lookUpExpense(doubt.body, indoubt::knownIds(doubt.extra), &record);
            if (!self)
                co_return;
            if (!found) {
                // The day could not be read, so the doubt stays on record and the next attempt
                // starts with the same lookup.
                send = false;
                ToastBus::show(localText("expense_unconfirmed"));
            } else {
                // The day was read, so the doubt is settled whether it brought no match, one or
                // several.
                dropExpenseDoubt();
                if (*found > 1) {
                    send = false;
                    ToastBus::show(localText("expense_undecided"));
                } else if (*found == 1 && sameExpenseAnyTime(body, doubt.body)) {
                    // The same expense typed again (its time is the form's, a later one): it is the saved one.
                    send = false;
                    saved(localText("expense_doubt_found"), record);
                } else if (*found == 1) {
                    // The earlier one is saved and this one differs: nothing is sent until the user has seen it.
                    send = false;
                    ToastBus::show(localText("expense_doubt_found_other"));
                } else {
                    // The user was told it may be saved: it is not, and this one goes now.
                    ToastBus::show(localText("expense_doubt_not_made"));
                }
            }
        }
        if (send) {
            // The day's expenses before the send are never taken for this one.
            QString day = textIn(body, "expenseAddedOn").left(10);
            const auto before = co_await expensesOfDay(std::move(day));
            if (!self)
                co_return;
            // When the day could not be read, value_or() yields no ids and the send goes ahead; a
            // later lookup then has nothing to exclude.
            QSet<qint64> known;
            for (const Json &e : before.value_or(std::vector<Json>{}))
                known.insert(qint64(numberIn(e, "id")));
            // Put on record before the send, so that if the program ends while waiting, the next
            // run still finds something to look up.
            keepExpenseDoubt(body, known);
            const BaseResponse reply =
                co_await m_repository.addExpense(selectedCategoryId(), amountController(), remarkController(),
                                                 expenseNameController(), selectedDate(), storeId());
            if (!self)
                co_return;
            // An ok status is not enough: without a whole-number id the reply is no readable
            // expense, and control goes on to the lookup branch below.
            const bool made = reply.ok() && reply.data.is_object() && reply.data.contains("id")
                              && reply.data["id"].is_number_integer();
            if (made) {
                dropExpenseDoubt();
                // Said in the session's language (the server words it in English).
                saved(localText("exp_added"), reply.data);
            } else if (reply.neverSent) {
                // No connection was made (refused, no such host): the server holds nothing of it. It waits in the
                // offline queue, which sends it once the server answers again; without a store file the form stays.
                dropExpenseDoubt();
                if (queueExpense(body)) {
                    // afterSave() is not called here, since there is no server record to make a
                    // receipt from and the server's list has not changed.
                    setSelectedCategoryId(0);
                    Q_EMIT closeDialogRequested();
                    ToastBus::show(localText("expense_queued"));
                } else {
                    ToastBus::show(localText("expense_not_sent_unreachable"));
                }
            } else if (!reply.ok() && reply.httpStatus && *reply.httpStatus < 500) {
                // A refusal: nothing was saved.
                dropExpenseDoubt();
                ToastBus::showAsSent(reply.message.value_or(QString()));
            } else {
                // No answer, a 5xx or a 2xx without a readable expense: the server may hold it.
                qWarning().noquote() << "[Expense] The reply was lost: looking the expense up on the server";
                Json record;
                // The ids noted before the send are left out, so a single match can be taken for
                // this expense.
                const auto found = co_await lookUpExpense(body, known, &record);
                if (!self)
                    co_return;
                if (!found) {
                    // The doubt is not dropped on this path, so the next add begins by looking for
                    // this expense.
                    ToastBus::show(localText("expense_unconfirmed"));
                } else {
                    dropExpenseDoubt();
                    // One match is treated like a normal success. Several cannot be told apart,
                    // and none means that the expense was not saved; in both cases the form stays
                    // filled.
                    if (*found == 1)
                        saved(localText("exp_added"), record);
                    else if (*found > 1)
                        ToastBus::show(localText("expense_undecided"));
                    else
                        ToastBus::show(reply.serverMessage.value_or(QString()).isEmpty() ? localText("expense_not_reached")
                                                                                          : *reply.serverMessage);
                }
            }
        }
    } catch (const std::exception &e) {
        qWarning().noquote() << "🛑 Add expense failed: " + QString::fromUtf8(e.what());
    }
    // Also reached after a caught exception, when self may not have been tested since the last
    // await.
    if (self)
        m_isSubmitting = false;
}

// Shares m_isSubmitting with addExpenseItem(), so an add and an edit cannot overlap. Unlike an
// add, an edit keeps no in-doubt record and is not queued when the server cannot be reached.
QCoro::Task<> ExpenseController::editExpenseItem(qint64 id, qint64 categoryId)
{
    if (m_isSubmitting)
        co_return;
    if (const QString refused = amountError(); !refused.isEmpty()) {
        ToastBus::show(refused);
        co_return;
    }
    m_isSubmitting = true;
    QPointer<ExpenseController> self(this);
    try {
        const BaseResponse reply = co_await m_repository.editExpense(
            categoryId, amountController(), remarkController(), id, expenseNameController(), selectedDate(), storeId());
        if (!self)
            co_return;
        // Null data counts as a failure even with an ok status, because afterSave() needs the
        // saved record.
        if (!reply.ok() || reply.data.is_null()) {
            qWarning().noquote() << "❌ Edit Expense Failed: " + reply.message.value_or(QString());
            ToastBus::showAsSent(reply.message.value_or(QString()).isEmpty() ? localText("some_wrong") : *reply.message);
        } else {
            setSelectedCategoryId(0);
            Q_EMIT closeDialogRequested();
            ToastBus::show(localText("exp_upd"));
            afterSave(reply.data);
        }
    } catch (const std::exception &e) {
        qWarning().noquote() << "🛑 Edit expense failed: " + QString::fromUtf8(e.what());
    }
    if (self)
        m_isSubmitting = false;
}

QCoro::Task<> ExpenseController::deleteExpense(qint64 id)
{
    QPointer<ExpenseController> self(this);
    const BaseResponse reply = co_await m_repository.deleteExpense(id);
    if (!self)
        co_return;
    ToastBus::show(reply.ok() ? localText("exp_del")
                              : (reply.message.value_or(QString()).isEmpty() ? localText("some_wrong") : *reply.message));
    // Going back to page 1 makes the reload rebuild the list; a further page would only be merged
    // in, and the deleted expense could stay on screen.
    setCurrentPage(1);
    detached::start(getExpenseItems(periodKey()));
    detached::start(getExpenseCategory());
}

QCoro::Task<> ExpenseController::getExpenseInsights()
{
    setIsInsightsLoading(true);
    QPointer<ExpenseController> self(this);
    // A date that is not set is passed as an absent value, not as an empty text.
    auto orNull = [](const QString &t) { return t.isEmpty() ? std::nullopt : std::optional<QString>(t); };
    std::optional<ExpenseInsights> insights;
    try {
        const BaseResponse reply = co_await m_repository.getExpenseInsights(
            orNull(endDateController()), periodKey(), orNull(startDateController()), storeId());
        if (!self)
            co_return;
        if (reply.ok() && !reply.data.is_null())
            insights = ExpenseInsights::fromJson(reply.data);
    } catch (const std::exception &e) {
        if (!self)
            co_return;
        qWarning().noquote() << "Error fetching insights: " + QString::fromUtf8(e.what());
    }
    // Still empty after a refusal, null data or an exception, so figures of an earlier period are
    // not left standing under the new one.
    m_expenseInsights = insights;
    Q_EMIT expenseInsightsChanged();
    setIsInsightsLoading(false);
}

void ExpenseController::clearExpenseField()
{
    setAmountController({});
    setDateController({});
    setExpenseNameController({});
    setRemarkController({});
    setSelectedCategoryId(0);
    // Set to the current moment and not to an invalid date, so the next save has a usable one even
    // if the user picks none.
    setSelectedDate(QDateTime::currentDateTime());
    setCategoryNameController({});
}

void ExpenseController::clearExpenseCategoryField() { setCategoryNameController({}); }

// These plain functions start the coroutines and return without waiting for them; results arrive
// through properties, signals and toasts.
void ExpenseController::requestCategories() { detached::start(getExpenseCategory()); }
void ExpenseController::requestInsights() { detached::start(getExpenseInsights()); }
void ExpenseController::submitExpense() { detached::start(addExpenseItem()); }
void ExpenseController::submitEdit(qint64 id, qint64 categoryId) { detached::start(editExpenseItem(id, categoryId)); }
void ExpenseController::removeExpense(qint64 id) { detached::start(deleteExpense(id)); }
void ExpenseController::submitCategory(const QString &name) { detached::start(addExpenseCategory(name)); }
void ExpenseController::renameCategory(qint64 id, const QString &name) { detached::start(editExpenseCategoryName(id, name)); }
void ExpenseController::removeCategory(qint64 id) { detached::start(deleteExpenseCategory(id)); }

// Loads a listed expense into the form fields that editExpenseItem() later reads.
void ExpenseController::editFrom(const QVariantMap &expense)
{
    setAmountController(mapText(expense, "amount"));
    setExpenseNameController(mapText(expense, "name"));
    setRemarkController(mapText(expense, "note"));
    setSelectedCategoryId(expense.value(QString::fromUtf8("expenseCategoryId")).toInt());
    const QDateTime when = parseDateTime(mapOptText(expense, "expenseAddedOn"));
    // An unreadable date leaves both date fields as they were.
    if (when.isValid()) {
        setSelectedDate(when);
        setDateController(when.date().toString(QString::fromUtf8("dd-MM-yyyy")));
    }
}

// Accepts dd-MM-yyyy and yyyy-MM-dd. The four-digit year stands at opposite ends, so a text cannot
// fit both. Anything else gives an invalid QDate.
QDate ExpenseController::readDate(const QString &text)
{
    const QString t = text.trimmed();
    QDate day = QDate::fromString(t, QStringLiteral("dd-MM-yyyy"));
    if (!day.isValid())
        day = QDate::fromString(t, QStringLiteral("yyyy-MM-dd"));
    return day;
}

// An empty result means that the date is accepted. The tests run from empty to unreadable to out
// of range, so the message names the first problem; the first allowed day and today both pass.
QString ExpenseController::dateError(const QString &text)
{
    if (text.trimmed().isEmpty())
        return localText("ent_date");
    const QDate day = readDate(text);
    if (!day.isValid())
        return QStringLiteral("\"%1\" is not a date (dd-MM-yyyy).").arg(text.trimmed());
    if (day < firstDate() || day > QDate::currentDate())
        return QStringLiteral("Choose a date from 01-01-2021 to today.");
    return {};
}

// The typed text is stored even when it is refused, so the field keeps what the user wrote while
// selectedDate() holds on to its last valid value.
bool ExpenseController::setSelectedDateText(const QString &text)
{
    setDateController(text);
    if (!dateError(text).isEmpty())
        return false;
    // The text carries no time, so the present time of day is added to it.
    setSelectedDate(QDateTime(readDate(text), QTime::currentTime()));
    return true;
}

// ---- insights texts ------------------------------------------------------------------------------

QString ExpenseController::insightMoney(const QVariant &value)
{
    // Missing, null and non-finite values are shown as zero. NaN gives "₹0.00", and 1234.5 gives
    // "₹1234.50" without grouping.
    const double v = value.isValid() && !value.isNull() ? value.toDouble() : 0;
    return QString::fromUtf8("₹") + QString::number(std::isfinite(v) ? v : 0, 'f', 2);
}

QString ExpenseController::insightPercent(const QVariant &value)
{
    // Handles bad values as insightMoney() does, but with one decimal: 12.34 gives "12.3%".
    const double v = value.isValid() && !value.isNull() ? value.toDouble() : 0;
    return QString::number(std::isfinite(v) ? v : 0, 'f', 1) + u'%';
}

// 950 gives "950", 1500 gives "1.5K" and 250000 gives "250K". Rounding happens inside the chosen
// branch, so 99999 gives "100.0K". Negative amounts fall through to the last line and are not
// shortened.
QString ExpenseController::compactAmount(double amount)
{
    if (amount >= 100000)
        return QString::number(amount / 1000, 'f', 0) + u'K';
    if (amount >= 1000)
        return QString::number(amount / 1000, 'f', 1) + u'K';
    return QString::number(amount, 'f', 0);
}

QString ExpenseController::trendDateLabel(const QVariant &text)
{
    if (!text.isValid() || text.isNull())
        return {};
    const QString t = text.toString().trimmed();
    QDate day = QDate::fromString(t.left(10), Qt::ISODate);
    // Longer text has to be a valid ISO date-time as a whole. A good date followed by unreadable
    // characters gives an empty label, although its first ten characters could be read.
    if (t.size() > 10) {
        const QDateTime at = QDateTime::fromString(t, Qt::ISODateWithMs);
        if (!at.isValid() && !QDateTime::fromString(t, Qt::ISODate).isValid())
            day = QDate();
    }
    return day.isValid() ? DateTimeUtils::shown(day, QStringLiteral("d MMM yyyy")) : QString();
}

// Heights scale with the largest amount and colours follow the average. With amounts 100, 200 and
// 300 and an area of 120 the heights are 40, 80 and 120. The average is 200, so the limits are 140
// and 260, and the bars get "#43A047", "#FFB500" and "#E53935".
QVariantList ExpenseController::trendBars(const QVariantList &trends, double area)
{
    double max = 0, sum = 0;
    std::vector<double> amounts;
    for (const QVariant &t : trends) {
        const QVariant a = t.toMap().value(QStringLiteral("amount"));
        const double v = a.isValid() && !a.isNull() ? a.toDouble() : 0;
        amounts.push_back(v);
        max = std::max(max, v);
        sum += v;
    }
    const double average = amounts.empty() ? 0 : sum / double(amounts.size());
    // The lowest bar is 20 high, or as high as the area if that is smaller: an area of 12 gives
    // 12, a negative one 0.
    const double floor = std::min(20.0, std::max(0.0, area));
    QVariantList out;
    for (size_t i = 0; i < amounts.size(); ++i) {
        const double v = amounts[i];
        // Without a positive amount there is nothing to divide by, so the bars get the floor
        // height. The upper bound is raised to at least floor because std::clamp() is undefined
        // when its bounds cross.
        const double height = max > 0 ? std::clamp(v / max * area, floor, std::max(floor, area)) : floor;
        const QString color = v >= 1.3 * average ? QStringLiteral("#E53935")
                              : v >= 0.7 * average ? QStringLiteral("#FFB500")
                                                   : QStringLiteral("#43A047");
        out.push_back(QVariantMap{{"amount", v},
                                  {"date", trends[qsizetype(i)].toMap().value(QStringLiteral("date"))},
                                  {"height", height},
                                  {"color", color}});
    }
    return out;
}

QString ExpenseController::categoryColor(const QVariant &categoryId)
{
    static const char *palette[] = {"#0E7CF4", "#43A047", "#FFB500", "#E53935", "#2196F3"};
    if (!categoryId.isValid() || categoryId.isNull())
        return QString::fromLatin1(palette[0]);
    const qint64 id = categoryId.toLongLong();
    // The sign is dropped first, since a negative remainder would index outside the palette. Ids 7
    // and -7 both give index 2, "#FFB500". The divisor has to match the number of colours.
    return QString::fromLatin1(palette[size_t((id < 0 ? -id : id) % 5)]);
}

// ---- models for the screens ----------------------------------------------------------------------

QVariantList ExpenseController::dateWiseExpensesModel() const
{
    QVariantList out;
    for (const auto &[date, items] : m_dateWiseExpenses) {
        QVariantList list;
        for (const ExpenseItem &e : items)
            list.push_back(e.toVariant());
        // The total is the one the server gave for the date, not a sum over the items listed here;
        // a date without one shows 0.
        double total = 0;
        for (const auto &t : m_dateWiseTotals)
            if (t.first == date)
                total = t.second;
        out.push_back(QVariantMap{{"date", date}, {"total", total}, {"items", list}});
    }
    return out;
}

QVariantList ExpenseController::expenseCategoriesModel() const
{
    QVariantList out;
    for (const ExpenseCategory &c : m_expenseCategories)
        out.push_back(c.toVariant());
    return out;
}

QVariantMap ExpenseController::expenseInsightsModel() const
{
    // Gives an empty map while no insights are held.
    return m_expenseInsights ? json::toVariant(m_expenseInsights->toJson()).toMap() : QVariantMap();
}

// ---- receipt -------------------------------------------------------------------------------------

std::optional<ExpenseData> ExpenseController::receiptData(const ExpenseItem &item, const QVariantMap &store,
                                                          std::optional<QByteArray> logo,
                                                          std::optional<QByteArray> signature)
{
    const QDateTime added = parseDateTime(item.expenseAddedOn);
    const QDateTime created = parseDateTime(item.createdAt);
    // Both moments are needed, because expenseDate takes its day from one and its time from the
    // other.
    if (!added.isValid() || !created.isValid())
        return std::nullopt;
    ExpenseData d;
    d.storeName = mapText(store, "name");
    d.storeAddress = mapText(store, "address");
    d.storeMobile = mapText(store, "mobile");
    d.storeGstNumber = mapOptText(store, "gstNumber");
    d.storeFssaiNumber = mapOptText(store, "fssaiNumber");
    d.logoBytes = logo;
    // The logo takes the place of a missing signature; if both are missing the field stays empty.
    d.signatureBytes = signature ? signature : logo;
    d.expenseName = item.name.value_or(QString());
    d.expenseNote = item.note;
    // The day is the one entered for the expense, the time of day that of the record's creation.
    d.expenseDate = QDateTime(added.date(), created.time());
    const double amount = double(item.amount.value_or(0));
    // The receipt has a single line of quantity 1, so its amount equals the receipt's total. A
    // missing amount counts as 0 in both, as it does in the words.
    d.lineItems = {LineItem{item.note.value_or(QString()), 1, amount}};
    d.receiptAmount = amount;
    d.amountInWords = NumberToWord::convertNumberToWords(double(item.amount.value_or(0)));
    return d;
}

QCoro::Task<std::optional<QByteArray>> ExpenseController::fetchStoreLogoBytes(QVariantMap store)
{
    const QString logo = mapText(store, "logo");
    if (logo.isEmpty()) {
        qWarning().noquote() << "❌ Error loading store logo: no logo path";
        co_return std::nullopt;
    }
    QString what = QString::fromUtf8("logo");
    QString url = ApiRoutes::imageBaseUrl() + logo;
    co_return co_await plainGet(std::move(url), std::move(what));
}

QCoro::Task<std::optional<QByteArray>> ExpenseController::fetchStoreSignatureBytes(QString signaturePath)
{
    // A store without a signature is an ordinary case, so unlike a missing logo it is not logged.
    if (signaturePath.isEmpty())
        co_return std::nullopt;
    QString what = QString::fromUtf8("signature");
    QString url = ApiRoutes::imageBaseUrl() + signaturePath;
    co_return co_await plainGet(std::move(url), std::move(what));
}

void ExpenseController::shareExpense(const QVariantMap &expense)
{
    // The listed row goes back through JSON so that the same parser checks it. A failure is told
    // to the user here, who asked for the receipt, while afterSave() only logs it.
    try {
        detached::start(createSharePrint(ExpenseItem::fromJson(json::fromQml(expense))));
    } catch (const std::exception &e) {
        qWarning().noquote() << "🛑 Listed expense unreadable: " + QString::fromUtf8(e.what());
        ToastBus::show(localText("some_wrong"));
    }
}

QString ExpenseController::categoryTotal(const QVariant &total)
{
    if (!total.isValid() || total.isNull())
        return QString::fromUtf8("₹0");
    const QString t = Utils::shortestNumber(total.toDouble());
    // A whole number gets ".0" added, so "150" becomes "₹150.0". Text that already has a point or
    // an exponent is left alone. A missing total, handled above, is plain "₹0".
    return QString::fromUtf8("₹") + (t.contains(u'.') || t.contains(u'e') ? t : t + QStringLiteral(".0"));
}

QCoro::Task<> ExpenseController::createSharePrint(ExpenseItem item)
{
    // Tested before the downloads, because receiptData() would turn such an item down anyway.
    if (!parseDateTime(item.expenseAddedOn).isValid() || !parseDateTime(item.createdAt).isValid()) {
        qWarning().noquote() << "🛑 Saved expense without a readable date; no receipt";
        co_return;
    }
    QPointer<ExpenseController> self(this);
    // The store and the signature path are read before the first await, so a change of store
    // during the downloads cannot mix two stores on one receipt.
    const QVariantMap shop = store();
    const QString signaturePath = signatureProvider() ? signatureProvider()() : QString();
    // A failed download gives nullopt and does not stop the receipt.
    const std::optional<QByteArray> logo = co_await fetchStoreLogoBytes(shop);
    const std::optional<QByteArray> signature = co_await fetchStoreSignatureBytes(signaturePath);
    if (!self)
        co_return;
    if (const auto data = receiptData(item, shop, logo, signature))
        showExpenseSuccessPopup(*data);
}

QString ExpenseController::successText(const ExpenseData &data)
{
    // In rupees with the Indian grouping, whatever the process's locale ("₹1,850.00").
    const QString amount = QStringLiteral("₹") + QLocale(QLocale::English, QLocale::India).toString(data.receiptAmount, 'f', 2);
    // The note and the category's name, whichever the expense has.
    const QString named = QStringList{data.expenseNote.value_or(QString()).trimmed(), data.expenseName.trimmed()}
                              .filter(QRegularExpression(QStringLiteral("\\S")))
                              .join(QLatin1Char(' '));
    // The two-argument arg() fills both places at once, so a "%2" typed into the note stays plain
    // text.
    return localText("expense_popup_message").arg(named, amount);
}

QString ExpenseController::shareText(const ExpenseData &data)
{
    const LocalString &ls = LocalString::instance();
    // The translated "Expense Receipt" stands in for an absent note only; value_or() leaves an
    // empty note empty.
    return ls.text(QStringLiteral("exp_share_text"))
        .arg(data.storeName, data.expenseNote.value_or(ls.text(QStringLiteral("Expense Receipt"))), data.expenseName);
}

QString ExpenseController::receiptFileName(const QString &storeName, qint64 msecs)
{
    // The store name is outside text: only letters, digits, '-' and '_' reach the file name, so no
    // separator, dot or control character can move the file or hide its type.
    QString safe;
    // A run of spaces and dropped characters leaves a single underscore: "A & B Store" becomes
    // "A_B_Store", because the second space finds an underscore already at the end.
    for (const QChar c : storeName.trimmed()) {
        if (c.isLetterOrNumber() || c == u'-' || c == u'_')
            safe += c;
        else if (c.isSpace() && !safe.endsWith(u'_'))
            safe += u'_';
    }
    // Bounds the length of the file name whatever the store is called.
    safe = safe.left(60);
    // A name without a permitted character, such as "***", would leave a gap in the file name.
    if (safe.isEmpty())
        safe = QStringLiteral("store");
    return QString::fromUtf8("expense_receipt_") + safe + QLatin1Char('_') + QString::number(msecs) +
           QString::fromUtf8(".pdf");
}

QList<QStringList> ExpenseController::receiptRows(const ExpenseData &data)
{
    QList<QStringList> rows;
    for (int i = 0; i < data.lineItems.size(); ++i) {
        const LineItem &line = data.lineItems[i];
        const QString amount = QString::number(line.lineAmount, 'f', 2);
        qDebug().noquote() << QString::fromUtf8("Item %1 -> %2, Qty: %3, Amt: %4")
                                  .arg(i + 1)
                                  .arg(line.lineText)
                                  .arg(line.lineQuantity)
                                  .arg(line.lineAmount);
        // The cells have a fixed order: position counted from 1, text, quantity, and amount with
        // two decimals. The fallback row below has to keep to it.
        rows.push_back({QString::number(i + 1), line.lineText, QString::fromUtf8("1"), QString::fromUtf8("₹") + amount});
    }
    // receiptData() puts one line into each receipt it builds, so this serves an ExpenseData
    // filled in some other way.
    if (rows.isEmpty()) {
        qDebug().noquote() << "No items found. Using fallback description.";
        rows.push_back({QString::fromUtf8("1"), data.expenseNote.value_or(QString()), QString::fromUtf8("1"),
                        QString::fromUtf8("₹") + QString::number(data.receiptAmount, 'f', 2)});
    }
    return rows;
}

void ExpenseController::showExpenseSuccessPopup(const ExpenseData &data)
{
    // Stored before the popup is shown, because share() reads it when the user asks for the file.
    m_pendingReceipt = data;
    setSuccessMessage(successText(data));
    setSuccessVisible(true);
}

void ExpenseController::share()
{
    setSuccessVisible(false);
    // With no receipt pending the call merely closes the popup. The receipt is not cleared after
    // sharing, so a later call uses the same one until a new popup replaces it.
    if (!m_pendingReceipt)
        return;
    qDebug().noquote() << "Sharing data for Expense Category: " + m_pendingReceipt->expenseNote.value_or(QString());
    generateAndSharePDFReceipt(*m_pendingReceipt);
}
