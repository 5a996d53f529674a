/*
 * Holds the state behind the home screen: sales figures, banners, payment totals, cart display
 * settings and the side menu. The loaders are coroutines that await a repository or store and then
 * write the properties; after the wait they check that the controller still exists. Figures that
 * are read are also kept per store in the preferences and shown again when a later request fails.
 * The menu is rebuilt from the rights, the hide settings and the milk module's access, while the
 * page shown is held in place. The providers other modules plug in are stored here as well,
 * including those behind MilkAccessSource and CartSettingsSource.
 */
#include "shell/HomeController.h"
#include "core/Seam.h"

#include "core/Clock.h"
#include "core/Preferences.h"
#include "core/Registry.h"
#include "net/SessionManager.h"
#include "shell/CartSettingsSource.h"
#include "shell/HomeRepo.h"
#include "shell/MilkAccessSource.h"
#include "tables/KotActions.h"
#include "ui/Utils.h"

#include <QDebug>
#include <QDateTime>
#include <algorithm>
#include <cmath>

namespace {
Seam<QVariantMap()> g_salesFilterProvider("HomeController.salesFilterProvider");
Seam<QVariantMap()> &salesFilterProvider() { return g_salesFilterProvider; }
Seam<bool()> g_storeServiceProviderFlag("HomeController.storeServiceProviderFlag");
Seam<bool()> &storeServiceProviderFlag() { return g_storeServiceProviderFlag; }
Seam<MilkAccessSource *()> g_milkProvider("HomeController.milkProvider");
Seam<MilkAccessSource *()> &milkProvider() { return g_milkProvider; }

// A static inside the function exists from the first call on, so a provider can be set during
// start-up regardless of the order in which other globals are created.
CartSettingsSource::StoreProvider &cartStoreProvider()
{
    static CartSettingsSource::StoreProvider provider;
    return provider;
}
CartSettingsRemote *&cartRemote()
{
    // Not owned: whoever sets the remote has to keep it alive, or set another, for as long as cart
    // settings may be loaded.
    static CartSettingsRemote *remote = nullptr;
    return remote;
}

QVariantMap salesFilter()
{
    const auto &provider = salesFilterProvider();
    return provider ? provider() : QVariantMap();
}

// The listed keys are put into the map even when the item lacks them, with an invalid value, so
// the view can read them without testing. An item that is not an object becomes an empty map and
// still takes its place in the list.
QVariant bannerOf(const Json &item)
{
    QVariantMap m;
    if (!item.is_object())
        return m;
    for (const char *key : {"id", "name", "mediaLink", "mediaType", "onClick", "status", "createdAt", "updatedAt",
                            "deletedAt"}) {
        const auto it = item.find(key);
        m.insert(QString::fromLatin1(key), it == item.end() ? QVariant() : json::toVariant(*it));
    }
    return m;
}

// {from, to, totalAmountCollected, paymentsData: [{name, amount}]} read leniently.
QVariant paymentCategoryOf(const Json &data)
{
    // The caller catches this and shows no payment data, which keeps a malformed answer apart from
    // a day with a total of 0.
    if (!data.is_object())
        throw JsonTypeError(std::string("payment category data is ") + data.type_name());
    QVariantMap m;
    m.insert(QStringLiteral("from"), json::lenient::toString(data, "from"));
    m.insert(QStringLiteral("to"), json::lenient::toString(data, "to"));
    m.insert(QStringLiteral("totalAmountCollected"), json::lenient::toDouble(data, "totalAmountCollected"));
    QVariantList payments;
    // A missing list or one of another type gives no payments, and entries that are not objects
    // are left out; the total above is still shown.
    if (const auto it = data.find("paymentsData"); it != data.end() && it->is_array()) {
        for (const Json &p : *it) {
            if (!p.is_object())
                continue;
            payments.append(QVariantMap{{QStringLiteral("name"), json::lenient::toString(p, "name")},
                                        {QStringLiteral("amount"), json::lenient::toDouble(p, "amount")}});
        }
    }
    m.insert(QStringLiteral("paymentsData"), payments);
    return m;
}
} // namespace

// --- access providers ----------------------------------------------------------------------------

MilkAccessSource *MilkAccessSource::current()
{
    const auto &provider = milkProvider();
    return provider ? provider() : nullptr;
}
void MilkAccessSource::setProvider(std::function<MilkAccessSource *()> provider)
{
    milkProvider() = std::move(provider);
}

namespace {
Seam<QCoro::Task<HomeController::ExpiringBatchCounts>()> g_expiringBatchesProvider("HomeController.expiringBatchesProvider");
Seam<QCoro::Task<HomeController::ExpiringBatchCounts>()> &expiringBatchesProvider() { return g_expiringBatchesProvider; }
} // namespace

void HomeController::setExpiringBatchesProvider(std::function<QCoro::Task<ExpiringBatchCounts>()> provider)
{
    expiringBatchesProvider() = std::move(provider);
}

QCoro::Task<> HomeController::fetchExpiringBatches()
{
    const auto provider = expiringBatchesProvider();
    // Without a provider the counts keep their present values; a provider that fails sets both to
    // 0.
    if (!provider)
        co_return;
    QPointer<HomeController> self(this);
    ExpiringBatchCounts counts;
    try {
        counts = co_await provider();
    } catch (const std::exception &e) {
        qWarning().noquote() << "❌ Expiring batches:" << e.what();
        counts = {};
    }
    if (!self)
        co_return;
    // Negative counts are shown as 0.
    setExpiredBatchCount(std::max(0, counts.expired));
    setExpiringSoonBatchCount(std::max(0, counts.expiringSoon));
}

void HomeController::refreshExpiringBatches() { fetchExpiringBatches(); }

QString HomeController::expiryAlertLine(int expired, int expiringSoon)
{
    QString line;
    // The expired part appears only above 0, the other part in every case: 2 and 5 give "2
    // expired, 5 expiring soon", 0 and 5 give "5 expiring soon".
    if (expired > 0)
        line = QString::number(expired) + QStringLiteral(" expired, ");
    return line + QString::number(expiringSoon) + QStringLiteral(" expiring soon");
}

namespace {
Seam<MilkAccessSource *()> g_milkFactory("HomeController.milkFactory");
Seam<MilkAccessSource *()> &milkFactory() { return g_milkFactory; }
} // namespace

void MilkAccessSource::setFactory(std::function<MilkAccessSource *()> factory) { milkFactory() = std::move(factory); }

// Asks for the registered source first and runs the factory only when there is none. The result is
// not stored here, so a second call runs the factory again unless current() has an answer by then.
MilkAccessSource *MilkAccessSource::ensureRegistered()
{
    if (MilkAccessSource *registered = current())
        return registered;
    const auto &factory = milkFactory();
    return factory ? factory() : nullptr;
}

void CartSettingsSource::setStoreProvider(StoreProvider provider) { cartStoreProvider() = std::move(provider); }
CartSettingsStore *CartSettingsSource::store()
{
    const auto &provider = cartStoreProvider();
    return provider ? provider() : nullptr;
}
void CartSettingsSource::setRemote(CartSettingsRemote *remote) { cartRemote() = remote; }
CartSettingsRemote *CartSettingsSource::remote() { return cartRemote(); }
QStringList CartSettingsSource::defaultLayoutOrder()
{
    // Also written to the store database by loadCartSettings when the server's settings carry no
    // order.
    return {QStringLiteral("customer"),     QStringLiteral("items"),          QStringLiteral("summary"),
            QStringLiteral("loyaltyDiscount"), QStringLiteral("amountCollect"), QStringLiteral("otherCharge"),
            QStringLiteral("staff"),        QStringLiteral("remark"),         QStringLiteral("orderStatus"),
            QStringLiteral("dateTimeChange")};
}

void HomeController::setSalesFilterProvider(std::function<QVariantMap()> provider)
{
    salesFilterProvider() = std::move(provider);
}
void HomeController::setStoreServiceProviderFlag(std::function<bool()> flag)
{
    storeServiceProviderFlag() = std::move(flag);
}

// --- controller ----------------------------------------------------------------------------------

HomeController::HomeController(std::shared_ptr<HomeRepo> repo, QObject *parent)
    : QObject(parent), m_repo(repo ? std::move(repo) : std::make_shared<RestHomeRepo>())
{
    // Tells the user's own page change from the one made by openStartPage. Once the user has
    // chosen a page, m_onStartPage is false and later menu rebuilds keep that page instead of
    // opening the start page again.
    connect(this, &HomeController::selectedBottomIndexChanged, this, [this] {
        if (!m_openingStart)
            m_onStartPage = false;
    });
    // A loaded list of open tickets that is not empty shows the home screen as the grid.
    KotActions *kots = KotActions::instance();
    // Only switches the grid on: an empty list leaves the view as it is.
    connect(kots, &KotActions::kotListLoaded, this, [this, kots] {
        if (!kots->kotList().isEmpty())
            setIsGridView(true);
    });
}

HomeController::~HomeController() = default;

void HomeController::onInit()
{
    if (!m_loadOnInit)
        return;
    setBanners({});
    // Before sign-in there is nothing to ask for (and an unauthorised answer would end the session);
    // the shells load the figures, and with them the banners, when they open.
    SessionManager *session = Registry::instance().tryFind<SessionManager>();
    // Used when no session manager is registered, so the stored token can still be read.
    SessionManager local;
    if ((session ? session : &local)->getToken().value_or(QString()).isEmpty())
        return;
    showKeptFigures(); // the last ones known, with their time, until the server answers
    // The pointer is a parameter, not a capture: parameters are kept in the coroutine, while
    // captures would be gone with the temporary lambda at the first suspension.
    [](QPointer<HomeController> self) -> QCoro::Task<> {
        if (!self)
            co_return;
        // Both requests are started before either is awaited, so they run side by side and the
        // wait is that of the slower one.
        auto banners = self->getBanner();
        auto home = self->getHomeData();
        co_await std::move(banners);
        co_await std::move(home);
    }(this);
}

void HomeController::refreshHomeData()
{
    // The flag is also set after a failed load, so a refresh asks for banners only while none of
    // the loads has finished.
    if (!m_bannersLoaded)
        getBanner();
    getHomeData();
}
void HomeController::refreshPaymentMethodCategory() { getPaymentMethodCategory(Clock::get().now()); }

double HomeController::parseDouble(const Json &value)
{
    if (value.is_null())
        return 0;
    if (value.is_number())
        return value.get<double>();
    bool ok = false;
    const double d = json::textForm(value).trimmed().toDouble(&ok);
    return ok && std::isfinite(d) ? d : 0;
}

int HomeController::parseInt(const Json &value)
{
    const double d = parseDouble(value);
    // Converting a double outside the range of int is undefined in C++, so such values become 0:
    // 2147483648 gives 0. Fractions are cut towards zero, 3.9 to 3 and -3.9 to -3.
    if (!std::isfinite(d) || std::fabs(d) > 2147483647.0)
        return 0;
    return int(std::trunc(d));
}

namespace {
// The last figures read, per store: {"<store>": {"at": ISO time, "data": the summary}}.
const QString kKeptFiguresKey = QStringLiteral("homeFiguresKept");

QString selectedStore()
{
    return SessionManager().getSelectedStoreId().value_or(QString());
}

// Gives an object in every case: absent, unreadable or non-object text counts as nothing kept.
// Callers can look up a store directly, and the next keepFigures replaces text that could not be
// used.
Json keptFigures()
{
    try {
        const QString text = Preferences::shared().getString(kKeptFiguresKey).value_or(QString());
        if (!text.isEmpty()) {
            Json all = json::parse(text);
            if (all.is_object())
                return all;
        }
    } catch (const std::exception &e) {
        qWarning().noquote() << "⚠️ The kept home figures cannot be read:" << e.what();
    }
    return Json::object();
}

void keepFigures(const Json &data)
{
    const QString store = selectedStore();
    // Without a selected store there is no key to file the figures under.
    if (store.isEmpty())
        return;
    try {
        // The whole object is read, one store's entry replaced and everything written back, so the
        // figures of the other stores remain.
        Json all = keptFigures();
        // The time is written in UTC, so it stays right when the device's time zone changes;
        // showKeptFigures turns it back into local time.
        all[store.toStdString()] = Json{{"at", Clock::get().now().toUTC().toString(Qt::ISODate).toStdString()}, {"data", data}};
        Preferences::shared().setString(kKeptFiguresKey, json::dumpText(all));
    } catch (const std::exception &e) {
        qWarning().noquote() << "⚠️ The home figures could not be kept:" << e.what();
    }
}
} // namespace

// Puts the selected store's kept figures on screen and tells whether it did. The early returns
// change nothing, so the caller decides what to show instead.
bool HomeController::showKeptFigures()
{
    const Json all = keptFigures();
    const std::string store = selectedStore().toStdString();
    // The object is const, and operator[] on a const Json must not be used with a missing key, so
    // contains() has to come first.
    if (store.empty() || !all.contains(store) || !all[store].is_object())
        return false;
    const Json &kept = all[store];
    const QDateTime at = QDateTime::fromString(QString::fromStdString(kept.value("at", std::string())), Qt::ISODate);
    // Figures without a valid time are not used, because the screen could not say how old they
    // are.
    if (!at.isValid() || !kept.contains("data") || !kept["data"].is_object())
        return false;
    try {
        updateSalesMetrics(kept["data"]);
    } catch (const std::exception &) {
        resetSalesMetrics();
        return false;
    }
    setFiguresAt(at.toLocalTime());
    // Set only after the figures and their time, when nothing can fail any more.
    setFiguresState(QStringLiteral("kept"));
    return true;
}

// Ends in one of three states: "known" for a fresh answer, "kept" for stored figures with their
// time, "unknown" when there are neither. An answer that is not ok and an exception take the same
// way to the stored figures.
QCoro::Task<> HomeController::getHomeData()
{
    QPointer<HomeController> self(this);
    // Its own reference keeps the repository alive until the answer arrives, even if the
    // controller is destroyed in the meantime.
    std::shared_ptr<HomeRepo> repo = m_repo;
    setIsHomeDataLoading(true);
    bool read = false;
    try {
        BaseResponse answer = co_await repo->getHomeData(salesFilter());
        if (!self)
            co_return;
        if (answer.ok() && answer.data.is_object()) {
            updateSalesMetrics(answer.data);
            keepFigures(answer.data);
            setFiguresAt(Clock::get().now());
            setFiguresState(QStringLiteral("known"));
            // Set last, so an exception in any step above leaves it false and the kept figures are
            // tried.
            read = true;
        }
    } catch (const std::exception &e) {
        qWarning().noquote() << "❌ Error fetching home data: " << e.what();
    }
    if (!self)
        co_return;
    // Not read: the last figures known, with their time, or none (never a zero shown as a fact).
    if (!read && !showKeptFigures()) {
        // The zeros only clear the properties; the "unknown" state and the empty time tell the
        // view that they are not figures.
        resetSalesMetrics();
        setFiguresAt({});
        setFiguresState(QStringLiteral("unknown"));
    }
    setIsHomeDataLoading(false);
}

void HomeController::updateSalesMetrics(const Json &map)
{
    if (!map.is_object())
        throw JsonTypeError(std::string("home data is ") + map.type_name());
    // A missing key reads as null and so becomes 0. The six values are replaced together, and a
    // figure left out of the answer does not keep its old value.
    auto at = [&](const char *key) -> Json {
        const auto it = map.find(key);
        return it == map.end() ? Json() : *it;
    };
    setYesterdaySale(parseDouble(at("yesterdaySale")));
    setTodaySale(parseDouble(at("todaySale")));
    setTotalDueAmount(parseDouble(at("totalDueAmount")));
    setYesterdaySaleCount(parseDouble(at("yesterdaySaleCount")));
    setTodaySaleCount(parseDouble(at("todaySaleCount")));
    setCustomerWithDueCount(parseInt(at("customerWithDueCount")));
}

void HomeController::resetSalesMetrics()
{
    setYesterdaySale(0);
    setTodaySale(0);
    setTotalDueAmount(0);
    setYesterdaySaleCount(0);
    setTodaySaleCount(0);
    setCustomerWithDueCount(0);
}

QCoro::Task<> HomeController::getBanner()
{
    QPointer<HomeController> self(this);
    std::shared_ptr<HomeRepo> repo = m_repo;
    // Lowered during the request while the old banners stay in place; the list is exchanged once
    // at the end.
    setBannersLoaded(false);
    QVariantList list;
    try {
        BaseResponse answer = co_await repo->getBanner();
        if (answer.ok() && answer.data.is_array())
            for (const Json &item : answer.data)
                list.append(bannerOf(item));
    } catch (const std::exception &e) {
        qWarning().noquote() << "❌ Error fetching banners: " << e.what();
        // An exception halfway through leaves no partial list. The banners are then empty but
        // count as loaded.
        list.clear();
    }
    if (!self)
        co_return;
    setBanners(list);
    setBannersLoaded(true);
}

QCoro::Task<> HomeController::getPaymentMethodCategory(QDateTime day)
{
    QPointer<HomeController> self(this);
    std::shared_ptr<HomeRepo> repo = m_repo;
    setIsPaymentCategoryLoading(true);
    QVariant result;
    try {
        QVariantMap query{{QStringLiteral("startDate"), day.date().toString(QStringLiteral("yyyy-MM-dd"))},
                          {QStringLiteral("endDate"), QString()},
                          {QStringLiteral("storeId"), RestHomeRepo::selectedStoreId()}};
        const QVariantMap filter = salesFilter();
        // The filter is inserted after the defaults and wins on equal keys: a filter with its own
        // "startDate" replaces the given day.
        for (auto it = filter.cbegin(); it != filter.cend(); ++it)
            query.insert(it.key(), it.value());
        BaseResponse answer = co_await repo->getPaymentByCategory(query);
        // Turned into an exception so that a refused or malformed answer is logged and cleared in
        // one place below.
        if (!answer.ok() || !answer.data.is_object())
            throw std::runtime_error(answer.message.value_or(QStringLiteral("no answer")).toStdString());
        const Json &body = answer.data;
        const auto status = body.find("status");
        // Only the boolean true counts; text "true" or the number 1 leaves the result empty
        // without an error. With a true status but no "data", paymentCategoryOf gets null and
        // raises.
        if (status != body.end() && status->is_boolean() && status->get<bool>())
            result = paymentCategoryOf(body.contains("data") ? body["data"] : Json());
    } catch (const std::exception &e) {
        qWarning().noquote() << "❌ Error fetching payment category: " << e.what();
        result = QVariant();
    }
    if (!self)
        co_return;
    // An invalid value replaces the old data after a failure, so figures from an earlier request
    // do not stay on screen for another day.
    setPaymentCategorySaleData(result);
    setIsPaymentCategoryLoading(false);
    Q_EMIT update();
}

// --- cart display settings -----------------------------------------------------------------------

void HomeController::setCartDefaults()
{
    // Sets the properties only; the store database is not written.
    setHideAddOns(false);
    setHidePriceCategory(false);
    setHideOrderEditedAt(false);
    setHideTable(false);
    setHideBatch(false);
    setHideSerial(false);
    setHideTag(false);
    setDefaultTaxRate(0.0);
    setDefaultUnit(QVariant());
}

void HomeController::applyRow(const CartSettingsRow &row)
{
    setHideAddOns(row.hideAddOns);
    setHidePriceCategory(row.hidePriceCategory);
    setHideOrderEditedAt(row.hideOrderEditedAt);
    setHideTable(row.hideTable);
    setHideBatch(row.hideBatch);
    setHideSerial(row.hideSerial);
    setHideTag(row.hideTag);
    setDefaultTaxRate(row.defaultTaxRate);
    // Stays invalid, meaning no default unit, unless the text holds a JSON object. An array or
    // broken text is only logged, and the other settings from the row, already set above, remain
    // in effect.
    QVariant unit;
    if (row.defaultUnit && !row.defaultUnit->isEmpty()) {
        const Json parsed = json::parse(*row.defaultUnit);
        if (parsed.is_object())
            unit = json::toVariant(parsed);
        else
            qWarning().noquote() << "⚠️ Error parsing defaultUnit: "
                                 << (parsed.is_discarded() ? QStringLiteral("not valid JSON")
                                                           : QStringLiteral("not a unit object"));
    }
    setDefaultUnit(unit);
}

QCoro::Task<> HomeController::loadCartSettings()
{
    // One successful or defaulted load lasts until refreshCartSettingsFromStoreSwitch clears the
    // flag.
    if (m_cartSettingsLoaded) {
        qInfo().noquote() << "ℹ️ Cart settings already loaded, skipping";
        co_return;
    }
    CartSettingsStore *dao = CartSettingsSource::store();
    // Returns with the flag still down, so a later call loads the settings once the database is
    // open.
    if (!dao) {
        qWarning().noquote() << "⚠️ AppDatabase not available yet, cannot load cart settings";
        co_return;
    }
    QPointer<HomeController> self(this);
    try {
        // Comes before the server's part so that the table has a row when the layout is written to
        // it.
        co_await dao->ensureRow();
        // The inner try keeps a server failure away from the outer one: offline, the settings are
        // still read from the local row instead of falling back to the defaults.
        try {
            const QString storeId = RestHomeRepo::selectedStoreId();
            CartSettingsRemote *remote = CartSettingsSource::remote();
            if (!storeId.isEmpty() && remote) {
                std::optional<CartServerSettings> server = co_await remote->getCartSettings(storeId);
                if (server) {
                    const QStringList layout =
                        server->layoutOrder.isEmpty() ? CartSettingsSource::defaultLayoutOrder() : server->layoutOrder;
                    // Only the section order and the customer types come from the server. The hide
                    // flags, tax rate and unit are taken from the database row read below.
                    co_await dao->updateFromApiResponse(layout, server->customerTypes);
                    qInfo().noquote() << "✅ Cart settings synced from API for store " + storeId;
                }
            }
        } catch (const std::exception &e) {
            qWarning().noquote() << "⚠️ Cart settings API sync skipped or failed: " << e.what();
        }
        std::optional<CartSettingsRow> row = co_await dao->getSettings();
        if (!row) {
            qWarning().noquote() << "⚠️ No cart settings found after ensureRow(), retrying...";
            co_await dao->ensureRow();
            row = co_await dao->getSettings();
        }
        // Up to here the coroutine has used the store and locals, not the controller, so this
        // check is enough before the first member is written.
        if (!self)
            co_return;
        if (!row) {
            qWarning().noquote() << "⚠️ No cart settings found in database after retry, using explicit defaults";
            setCartDefaults();
            // Defaults count as loaded as well, so later calls skip the database until the store
            // is switched.
            m_cartSettingsLoaded = true;
            qInfo().noquote() << "✅ Cart settings initialized with defaults";
            co_return;
        }
        applyRow(*row);
        m_cartSettingsLoaded = true;
        qInfo().noquote() << "✅ Cart settings loaded into HomeController";
    } catch (const std::exception &e) {
        qWarning().noquote() << "❌ Error loading cart settings: " << e.what();
        // The exception may have come out of a wait during which the controller was destroyed, so
        // the check is repeated here.
        if (!self)
            co_return;
        setCartDefaults();
        m_cartSettingsLoaded = true;
        qInfo().noquote() << "✅ Cart settings initialized with defaults after error";
    }
}

void HomeController::updateCartSettings(const QVariant &defaultUnit, bool hideAddOns, bool hideBatch,
                                        bool hideOrderEditedAt, bool hidePriceCategory, double defaultTaxRate,
                                        bool hideSerial, bool hideTable, bool hideTag)
{
    // Changes the properties in memory, without writing to the database or touching the loaded
    // flag. The menu is not rebuilt here; the new hide values reach it at the next setMenuOptions.
    setHideAddOns(hideAddOns);
    setHidePriceCategory(hidePriceCategory);
    setHideOrderEditedAt(hideOrderEditedAt);
    setHideTable(hideTable);
    setHideBatch(hideBatch);
    setHideSerial(hideSerial);
    setHideTag(hideTag);
    setDefaultTaxRate(defaultTaxRate);
    setDefaultUnit(defaultUnit);
    qInfo().noquote() << "✅ Cart settings updated in HomeController (in-memory)";
}

void HomeController::refreshCartSettingsFromStoreSwitch()
{
    // The previous store's database is still open here: reading or writing now would mix the two
    // stores' files. The splash screen loads again once the new store's database is open.
    m_cartSettingsLoaded = false;
}

// --- side menu -----------------------------------------------------------------------------------

namespace {
// The rights that make a sale or a ticket: each bill type's and the kitchen ticket's "add".
constexpr const char *kSaleRights[] = {"order", "pickupbill", "deliverybill", "kot"};
} // namespace

void HomeController::setMenuOptions(bool isServiceProvider, bool vendaloEnabled)
{
    qInfo().noquote() << "📋 Configuring menu options" << "isServiceProvider:" << isServiceProvider
                      << "vendaloEnabled:" << vendaloEnabled
                      << "rights:" << json::dumpText(Utils::assignedPermissions());
    // Remembered for scheduleMenuRebuild, which calls this method again later with the same two
    // values.
    m_isServiceProvider = isServiceProvider;
    m_vendaloEnabled = vendaloEnabled;
    // Tried at every build because the milk source may be registered only after the first menu was
    // made.
    ensureMilkMenuRebuildListener();

    MenuInputs in;
    in.isServiceProvider = isServiceProvider;
    in.vendaloEnabled = vendaloEnabled;
    const auto &flag = storeServiceProviderFlag();
    // Without a provider for the store's own flag the argument stands in for it.
    in.storeIsServiceProvider = flag ? flag() : isServiceProvider;
    in.hideTable = hideTable();
    in.hideAddOns = hideAddOns();
    in.hidePriceCategory = hidePriceCategory();
    in.hasRight = [](const QString &m, const QString &a) { return Utils::checkForPermission(m, a); };
    if (MilkAccessSource *milk = MilkAccessSource::current())
        in.milk = milk->snapshot();

    // The entry shown before the rebuild, by its title: the page follows it to its new place.
    const int shown = selectedBottomIndex();
    // The index can lie outside the menu, for example after clearMenu has emptied it. The title is
    // then empty and no entry is followed below.
    const QString shownTitle = shown >= 0 && std::size_t(shown) < m_menu.size() ? m_menu[std::size_t(shown)].title : QString();
    m_menu = SideMenu::build(in);
    ++m_rebuildCount;
    // One "add" right among those listed is enough.
    setCanCreateSale(std::any_of(std::begin(kSaleRights), std::end(kSaleRights),
                                 [&in](const char *m) { return in.hasRight(QLatin1String(m), QStringLiteral("add")); }));
    // An entry that came or went above the one shown (the appointments of a store made a service store) does not
    // move the user to the page that now holds its place: the index follows the entry, set before the list is
    // given out so no binding reads the new list at the old place (that page would be built for nothing).
    bool followed = false;
    // On the start page nothing is followed, since openStartPage chooses again from the new menu
    // further down.
    if (!m_onStartPage && !shownTitle.isEmpty()) {
        const auto it = std::find_if(m_menu.begin(), m_menu.end(), [&](const MenuOptions &e) { return e.title == shownTitle; });
        if (it != m_menu.end() && int(it - m_menu.begin()) != shown) {
            // Example: the page shown is entry 3 and a new entry appears above it, so the index
            // becomes 4. The member is written directly because the setter would send its signal
            // while the old list is still out. If the title is gone, the index stays as it was.
            m_selectedBottomIndex = int(it - m_menu.begin());
            followed = true;
        }
    }
    setMenuOptionsList(SideMenu::toVariantList(m_menu));
    // The signal left out above is sent now, when list and index fit together.
    if (followed)
        Q_EMIT selectedBottomIndexChanged();
    if (m_onStartPage)
        openStartPage();
    Q_EMIT update();
}

int HomeController::startIndex() const
{
    // The first page the role may open (the menu leaves out what it may not), else the first group with
    // entries; never the sign-out (the last entry).
    for (std::size_t i = 0; i + 1 < m_menu.size(); ++i)
        if (!m_menu[i].denied && m_menu[i].hasPage() && !m_menu[i].hasSubMenu())
            return int(i);
    for (std::size_t i = 0; i + 1 < m_menu.size(); ++i)
        if (!m_menu[i].denied && m_menu[i].hasSubMenu())
            return int(i);
    return 0;
}

void HomeController::openStartPage()
{
    const int start = startIndex();
    // The flag is up only while the index is set, so the handler from the constructor does not
    // take this change for the user's. startPageOpened follows even when the index was already
    // right.
    m_openingStart = true;
    setSelectedBottomIndex(start);
    m_openingStart = false;
    m_onStartPage = true;
    Q_EMIT startPageOpened(start);
}

void HomeController::clearMenu()
{
    // The index of the page shown is not changed here; only the menu, the sale right and the two
    // remembered inputs are reset.
    setCanCreateSale(false);
    m_isServiceProvider = false;
    m_vendaloEnabled = true;
    m_menu.clear();
    setMenuOptionsList(QVariantList());
    Q_EMIT update();
}

void HomeController::ensureMilkMenuRebuildListener()
{
    if (m_milkMenuListenerAttached)
        return;
    MilkAccessSource *milk = MilkAccessSource::current();
    // The attached flag stays false without a source, so the next build tries again. Once it is
    // set, further builds add no second connection, which would count every change twice.
    if (!milk)
        return;
    m_milkMenuListenerAttached = true;
    auto changed = [this] {
        // The revision rises at once, so bindings that pass it are evaluated again immediately,
        // while the menu itself waits for the timer.
        setMilkAccessRevision(milkAccessRevision() + 1);
        scheduleMenuRebuild();
    };
    connect(milk, &MilkAccessSource::moduleEnabledChanged, this, changed);
    connect(milk, &MilkAccessSource::accessChanged, this, changed);
}

void HomeController::scheduleMenuRebuild()
{
    // Each request cancels the one before, so a burst gives a single rebuild 150 ms after the
    // last: requests at 0, 100 and 200 ms rebuild once at 350 ms.
    if (m_menuRebuildTimer) {
        m_menuRebuildTimer->stop();
        m_menuRebuildTimer->deleteLater();
    }
    Timer *timer = Clock::get().createTimer(this);
    timer->setSingleShot(true);
    m_menuRebuildTimer = timer;
    connect(timer, &Timer::timeout, this, [this, timer] {
        // Compared first, so that a timer which has already been replaced does not clear the
        // pointer to its successor.
        if (m_menuRebuildTimer == timer)
            m_menuRebuildTimer = nullptr;
        timer->deleteLater();
        if (m_isRebuildingMenu)
            return;
        m_isRebuildingMenu = true;
        // Lowers the flag when the handler is left in any way, including by an exception;
        // otherwise later rebuilds would be skipped for good.
        struct Reset
        {
            bool &flag;
            ~Reset() { flag = false; }
        } reset{m_isRebuildingMenu};
        setMenuOptions(m_isServiceProvider, m_vendaloEnabled);
    });
    timer->start(150);
}

QString HomeController::roleNoticeKey(int revision) const
{
    Q_UNUSED(revision)
    const MilkAccessSource *milk = MilkAccessSource::current();
    // The notice is shown only with the module on and the access level "DRIVER"; other cases
    // return an empty key.
    if (!milk || !milk->moduleEnabled())
        return {};
    return milk->snapshot().level() == QLatin1String("DRIVER") ? QStringLiteral("milk_driver_home_note") : QString();
}

QVariantMap HomeController::milkPageState(const QString &item, int revision) const
{
    Q_UNUSED(revision)
    std::optional<MilkMenuAccess> access;
    MilkAccessSource *milk = MilkAccessSource::current();
    // Without a source the access stays unset, and pageState decides what that means for the page.
    if (milk)
        access = milk->snapshot();
    const MilkMenu::PageState s = MilkMenu::pageState(item, access);
    // Each drawing of the page registers its feature's controllers (the module keeps existing ones).
    for (const QString &binding : s.bindings)
        milk->initBindings(binding);
    // The kind is used as the index, so its values must stay in step with the order of these
    // texts.
    static const char *names[] = {"loading", "denied", "screen"};
    return {{QStringLiteral("state"), QString::fromLatin1(names[s.kind])}, {QStringLiteral("screen"), s.screen}};
}
