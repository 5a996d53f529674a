/*
 * Loads the purchase list from the repository and keeps it in m_groups, a list of date keys with
 * their purchases. Refreshing, clearing the search, loading a further page and a successful delete
 * all end in fetchPurchases(), which picks the merge by the shape of the reply: mergePaged() for
 * an object, mergeFlat() for a plain array. The coroutines share the page number, the busy count
 * and m_fetchGeneration, which decides whose reply may still be merged. The remaining functions
 * read a single purchase or turn the controller's state into variant maps for QML.
 */
#include "purchases/PurchaseController.h"
#include "purchases/PurchaseControllerSupport.h"

#include "core/QmlJson.h"
#include "core/Registry.h"
#include "ui/DateRangeController.h"
#include "ui/Utils.h"
#include "ui/WriteRights.h"

#include <QLocale>
#include <QPointer>
#include <algorithm>

using namespace purchase;
using purchase::request::PurchasePayload;
using purchase::request::PurchaseProduct;
using purchase::stored::PurchaseData;
using namespace purchase::controller_detail;

// ---- list ------------------------------------------------------------------------------------------

std::optional<QString> PurchaseController::periodKey() const
{
    // No range controller, an index outside the keys, "custom" and "overall" all end the same way:
    // nullopt, so the request names no period.
    auto *range = Registry::instance().tryFind<DateRangeController>();
    if (!range)
        return std::nullopt;
    const QStringList keys = range->periodKeys();
    const int i = range->selectedPeriodIndex();
    if (i < 0 || i >= keys.size())
        return std::nullopt;
    const QString k = keys.at(i);
    if (k == QLatin1String("custom") || k == QLatin1String("overall"))
        return std::nullopt;
    return k;
}

void PurchaseController::refresh() { detached::start(fetchPurchases(true)); }

// Each call takes the next generation, and a reply is merged only while its number is still the
// newest. If generation 4 is under way when 5 starts, the reply to 4 is dropped whenever it
// arrives, yet it still lowers m_busy below.
QCoro::Task<> PurchaseController::fetchPurchases(bool isRefresh)
{
    // The controller may be destroyed while the request is awaited; no member may be touched after
    // the await until this pointer has been tested.
    QPointer<PurchaseController> self(this);
    // A newer fetch supersedes an older one still on its way.
    const quint64 generation = ++m_fetchGeneration;
    // The page has to be 1 before the request is built, because the request reads currentPage().
    // The old groups go at once, so a refresh that fails leaves an empty list.
    if (isRefresh) {
        setCurrentPage(1);
        m_groups.clear();
        setPurchaseDates({});
        setTotalPeriodCount(0);
        setTotalPeriodAmount(0);
        Q_EMIT groupedPurchasesChanged();
    }
    // Counts overlapping fetches: with two under way the first to finish leaves 1 and the
    // indicator stays on, and the second turns it off.
    ++m_busy;
    if (!isLoadingMore())
        setIsFetchingPurchases(true);
    try {
        // Arguments built before the await: GCC 12 mishandles temporaries inside a co_await expression.
        const std::optional<QString> query =
            purchaseSearchQuery().isEmpty() ? std::nullopt : std::optional<QString>(purchaseSearchQuery());
        const auto period = periodKey();
        const BaseResponse r = co_await m_repo.getAllPurchaseByStoreId(query, currentPage(), period);
        if (self && generation == m_fetchGeneration) {
            if (r.data.is_array())
                mergeFlat(r.data);
            else if (r.data.is_object())
                mergePaged(r.data, isRefresh);
        }
    } catch (const std::exception &e) {
        // Failures of the request and type errors thrown by the merges both end here. The code
        // after the catch still runs, so m_busy is lowered on failure too.
        qWarning() << "fetchPurchases error:" << e.what();
    }
    if (!self)
        co_return;
    if (--m_busy <= 0) {
        m_busy = 0;
        setIsFetchingPurchases(false);
    }
    Q_EMIT groupedPurchasesChanged();
}

// Counters that are missing or of the wrong type keep their earlier value; the groups are read
// from the inner "data" object, whose keys are dates and whose values are lists of purchases.
void PurchaseController::mergePaged(const Json &d, bool isRefresh)
{
    if (d.contains("totalPages") && d["totalPages"].is_number_integer())
        setTotalPages(d["totalPages"].get<int>());
    if (d.contains("totalPeriodCount") && d["totalPeriodCount"].is_number())
        setTotalPeriodCount(int(d["totalPeriodCount"].get<double>()));
    if (d.contains("totalPeriodAmount") && d["totalPeriodAmount"].is_number())
        setTotalPeriodAmount(d["totalPeriodAmount"].get<double>());
    if (d.contains("currentPage") && d["currentPage"].is_number_integer())
        setCurrentPage(d["currentPage"].get<int>());
    const Json data = d.value("data", Json());
    // Without data the counters above still count, but the groups and purchaseDates stay as they
    // are.
    if (data.is_null())
        return;
    if (!data.is_object())
        throw JsonTypeError("purchase list data is not an object");
    if (isRefresh)
        m_groups.clear();
    for (auto it = data.begin(); it != data.end(); ++it) {
        if (!it.value().is_array())
            throw JsonTypeError("purchase group is not a list");
        const QString key = json::qs(it.key());
        auto g = std::find_if(m_groups.begin(), m_groups.end(), [&](const auto &x) { return x.first == key; });
        if (g == m_groups.end()) {
            m_groups.append({key, {}});
            g = m_groups.end() - 1;
        }
        // Pages can overlap: a purchase added between two requests pushes the last one of page 1
        // onto page 2. An id already in its day is skipped and the first copy stays.
        for (const Json &e : it.value()) {
            const PurchaseData p = PurchaseData::fromJson(e);
            const bool dup = std::any_of(g->second.cbegin(), g->second.cend(), [&](const PurchaseData &x) { return x.id == p.id; });
            if (!dup)
                g->second.append(p);
        }
    }
    // Keys are compared as text, largest first, which is newest first for dates written year
    // first. purchaseDates is built after the sort so that both share one order.
    std::sort(m_groups.begin(), m_groups.end(), [](const auto &a, const auto &b) { return a.first > b.first; });
    QStringList dates;
    for (const auto &g : std::as_const(m_groups))
        dates << g.first;
    setPurchaseDates(dates);
}

// Days keep the order in which the reply first names them. Ids are not compared here, so the
// groups must be empty beforehand, as a refresh leaves them.
void PurchaseController::mergeFlat(const Json &data)
{
    for (const Json &e : data) {
        const PurchaseData p = PurchaseData::fromJson(e);
        // createdAt counts only when purchaseDate is absent; one that is present but empty goes
        // under "Unknown". The key is the text before the first space, which cuts off a time
        // written after it.
        QString text = p.purchaseDate.value_or(p.createdAt.value_or(QString()));
        QString key = text.section(' ', 0, 0);
        if (key.isEmpty())
            key = QStringLiteral("Unknown");
        auto g = std::find_if(m_groups.begin(), m_groups.end(), [&](const auto &x) { return x.first == key; });
        if (g == m_groups.end())
            m_groups.append({key, {p}});
        else
            g->second.append(p);
    }
    QStringList dates;
    for (const auto &g : std::as_const(m_groups))
        dates << g.first;
    setPurchaseDates(dates);
}

void PurchaseController::loadMorePurchases()
{
    if (isLoadingMore() || currentPage() >= totalPages())
        return;
    // Both values are set before the call because fetchPurchases() runs up to its first await at
    // once and reads them: the flag keeps the main indicator off, the page number goes into the
    // request. On page 2 of 3 this asks for page 3, after which the guard above stops further
    // loads.
    setIsLoadingMore(true);
    setCurrentPage(currentPage() + 1);
    QPointer<PurchaseController> self(this);
    QCoro::connect(fetchPurchases(false), this, [self] {
        if (self)
            self->setIsLoadingMore(false);
    });
}

void PurchaseController::onPurchaseSearchChanged(const QString &text)
{
    setPurchaseSearchQuery(text);
    // Starting a running timer begins its wait anew, so quick typing puts off the timeout until a
    // pause.
    m_searchDebounce.start();
}

void PurchaseController::clearPurchaseSearch()
{
    setPurchaseSearchQuery({});
    setCurrentPage(1);
    detached::start(fetchPurchases(true));
}

void PurchaseController::deletePurchase(const QVariant &id)
{
    if (!writerights::permitted(QStringLiteral("purchase"), QStringLiteral("delete")))
        return;
    detached::start(removePurchase(id.toString()));
}

QCoro::Task<> PurchaseController::removePurchase(QString id)
{
    QPointer<PurchaseController> self(this);
    Utils::showLoading();
    BaseResponse r;
    QString error;
    try {
        r = co_await m_repo.deletePurchase(id);
    } catch (const std::exception &e) {
        // A refusal the client cannot read (its message is no text): refused all the same, with its description.
        qWarning().noquote() << "[Purchase] The delete's answer cannot be read:" << e.what();
        error = QString::fromUtf8(e.what()).trimmed();
        r = BaseResponse();
        // A blank exception text leaves `error` empty; the false status then leads to the general
        // failure toast.
        r.status = false;
    }
    // Done before the test of `self`, so the overlay comes down even if the controller is gone.
    Utils::hideLoading();
    if (!self)
        co_return;
    if (!error.isEmpty()) {
        toast(LocalString::instance().text(QStringLiteral("purchase_delete_error")) + error);
    } else if (r.ok()) {
        toast(r.message.value_or(QString()).isEmpty() ? QStringLiteral("Purchase deleted successfully") : *r.message);
        // The first page is read anew instead of taking out one row, which brings the period's
        // count and amount up to date as well.
        detached::start(self->fetchPurchases(true));
    } else {
        toast(r.message.value_or(QString()).isEmpty() ? QStringLiteral("Failed to delete purchase") : *r.message);
    }
}

// Nullopt stands for both "not found" and "could not be read"; the difference shows only in the
// log, so the caller has to tell the user.
QCoro::Task<std::optional<PurchaseData>> PurchaseController::getPurchaseById(qint64 id)
{
    try {
        const BaseResponse r = co_await m_repo.getPurchaseById(id);
        if (r.data.is_object())
            co_return PurchaseData::fromJson(r.data);
        qDebug() << "Purchase" << id << "not found";
    } catch (const std::exception &e) {
        qWarning() << "Purchase" << id << "could not be read:" << e.what();
    }
    co_return std::nullopt;
}

void PurchaseController::showPurchaseSuccessPopup(const QVariantMap &purchase) { setPopupPurchase(purchase); }

QString PurchaseController::popupMessage() const
{
    const QVariantMap p = popupPurchase();
    const QVariantMap s = p.value("supplier").toMap();
    const QString name = s.value("name").toString().isEmpty() ? QStringLiteral("NA") : s.value("name").toString();
    const QString inv = p.value("purchaseInvoiceNumber").toString();
    const double amount = p.value("amount").toDouble();
    // The three texts are put in by one arg() call, so a "%1" inside a supplier's name is not
    // replaced in turn. The amount has the same form in every locale: 1234.5 becomes "1,234.50".
    return LocalString::instance()
        .text(QStringLiteral("purchase_popup_message"))
        .arg(name, inv, QLocale(QLocale::English, QLocale::UnitedStates).toString(amount, 'f', 2));
}

// ---- models ----------------------------------------------------------------------------------------

QVariantList PurchaseController::productsModel() const
{
    QVariantList out;
    for (const PurchaseProduct &l : m_products) {
        // A line is its product, variant and batch (two lines of one batch are told apart by place).
        QVariantMap m = l.toMap();
        // Product 12, variant 5 and batch "B7" give "12/5/B7"; with neither variant nor batch the
        // key is "12//", as the slashes stay.
        m.insert(QStringLiteral("lineKey"), QString::number(l.productId) + u'/'
                                                 + (l.variantId ? QString::number(*l.variantId) : QString()) + u'/'
                                                 + l.batchNumber.value_or(QString()));
        out.append(m);
    }
    return out;
}

QVariantList PurchaseController::otherChargesModel() const
{
    QVariantList out;
    for (const auto &c : m_otherCharges)
        out.append(QVariantMap{{"name", c.name}, {"amount", c.amount}});
    return out;
}

QVariantList PurchaseController::groupedPurchasesModel() const
{
    QVariantList out;
    for (const auto &g : m_groups) {
        QVariantList list;
        for (const PurchaseData &p : g.second)
            list.append(p.toMap());
        out.append(QVariantMap{{"date", g.first}, {"label", formatDateOnly(g.first)}, {"purchases", list}});
    }
    return out;
}
