/*
 * Loads the stores of the signed-in person, selects one and spreads its data over the app.
 * getStores() reads the list and hands the chosen store to applySelectedStore(), which fills the
 * shared CurrentStore, the rights, the user type and this object's properties and then requests
 * the store's settings. initializeStores() wraps that load and turns a failure into error state
 * plus an exception, which retryInitialization() reduces to a bool for retry(). CurrentStore,
 * StoreCategories and StoreWrites are created in the constructor, published by onInit() and
 * withdrawn by onClose(). clearSession() puts the state back for the next login.
 */
#include "store/StoreController.h"
#include "store/StoreSettingsFetch.h"
#include "core/Toast.h"

#include "core/Navigator.h"
#include "core/Preferences.h"
#include "core/Registry.h"
#include "core/StoreFlags.h"
#include "core/TavoConfig.h"
#include "i18n/LocalString.h"
#include "net/NetworkController.h"
#include "net/SessionManager.h"
#include "ui/Utils.h"

#include <QDebug>
#include <cmath>

using namespace json;

namespace {
QString localText(const char *key) { return LocalString::instance().tr(QString::fromLatin1(key)); }

// Starts a task without waiting; a failure is logged.
void start(QCoro::Task<> task, const char *what)
{
    // The task and label are passed as parameters because those are moved into the coroutine
    // frame; captures would die with this temporary lambda at the first suspension. A QCoro task
    // starts at once and goes on running after the returned Task object is dropped.
    [](QCoro::Task<> t, QString label) -> QCoro::Task<> {
        try {
            co_await std::move(t);
        } catch (const std::exception &e) {
            qWarning().noquote() << label + ": " + QString::fromUtf8(e.what());
        }
    }(std::move(task), QString::fromLatin1(what));
}
} // namespace

StoreHooks &storeHooks()
{
    // One set of hooks serves the whole process and is built on the first call, so it can be
    // filled before a controller exists.
    static StoreHooks h;
    return h;
}

StoreController::Hooks &StoreController::hooks() { return storeHooks(); }

StoreController::StoreController(QObject *parent) : QObject(parent)
{
    // The registry keeps an AI controller registered earlier.
    m_aiController = Registry::instance().put(std::make_unique<AiController>(), true);
    // A local entry heads the parent list. Its id "0" is the value StoreCategories::load() turns
    // into a request without a parent id.
    StoreParentCategory all;
    all.id = QStringLiteral("0");
    all.name = localText("all");
    m_parentCategories.push_back(all);
    connect(this, &StoreController::selectedCategoryIdChanged, this, &StoreController::selectedStoreCategoryChanged);
    const QString id = QStringLiteral("id");
    m_parentCategoryModel.follow(this, &StoreController::parentCategoriesChanged, [this] { return parentCategories(); }, id);
    m_serviceTypeModel.follow(this, &StoreController::serviceTypesChanged, [this] { return serviceTypes(); }, id);
    m_current = std::make_shared<CurrentStore>();
    CurrentStore *cur = m_current.get();
    // Other features change CurrentStore directly. Passing its signals on lets listeners of this
    // controller notice those changes too.
    connect(cur, &CurrentStore::changed, this, &StoreController::selectedStoreChanged);
    connect(cur, &CurrentStore::loginChanged, this, &StoreController::loginDataChanged);
    connect(cur, &CurrentStore::gstValueChanged, this, &StoreController::gstValueChanged);
    connect(cur, &CurrentStore::settingFlagsChanged, this, &StoreController::storeSettingFlagsChanged);
    connect(cur, &CurrentStore::settingsApplied, this, &StoreController::storeSettingsApplied);
    // The flags the store list sets are kept beside the record for other features.
    connect(this, &StoreController::enableGSTChanged, cur, [this, cur] { cur->setEnableGST(enableGST()); });
    connect(this, &StoreController::isServiceProviderChanged, cur,
            [this, cur] { cur->setIsServiceProvider(isServiceProvider()); });
    // This one runs against the direction of its neighbours: the flag's change is announced by
    // CurrentStore and only passed on here.
    connect(cur, &CurrentStore::enableTableOrderingChanged, this, &StoreController::enableTableOrderingChanged);
    connect(this, &StoreController::storeUrlChanged, cur, [this, cur] { cur->setStoreUrl(storeUrl()); });
    connect(this, &StoreController::vendaloEnabledChanged, cur, [this, cur] { cur->setVendaloEnabled(vendaloEnabled()); });
    m_categories = std::make_shared<StoreCategories>();
    StoreCategories *cats = m_categories.get();
    connect(cats, &StoreCategories::changed, this, [this] {
        Q_EMIT storeCategoriesChanged();
        Q_EMIT selectedStoreCategoryChanged();
    });
    m_storeCategoryModel.follow(this, &StoreController::storeCategoriesChanged, [this] { return storeCategories(); },
                                QStringLiteral("id"));
    connect(cats, &StoreCategories::loadingChanged, this, [this, cats] { setIsCategoryLoading(cats->isLoading()); });
    // This only stores the id for the next load; the list already held stays until load()
    // succeeds.
    connect(this, &StoreController::selectedParentCategoryIdChanged, cats,
            [this, cats] { cats->setParentId(selectedParentCategoryId()); });
    m_writes = std::make_shared<StoreWrites>(m_current);
    connect(m_writes.get(), &StoreWrites::storeSwitched, this, &StoreController::changed);
    // StoreWrites is shared and can outlive this controller, so the loader holds a QPointer and
    // reports false once the controller is gone.
    m_writes->setStoreListLoader([self = QPointer<StoreController>(this)]() -> QCoro::Task<bool> {
        if (!self)
            co_return false;
        co_return co_await self->getStores();
    });
}

StoreController::~StoreController() { stopConnectivityListener(); }

void StoreController::onInit()
{
    // Registered with this controller: other features read the selected store there.
    Registry::instance().putShared(m_current, true);
    Registry::instance().putShared(m_categories, true);
    Registry::instance().putShared(m_writes, true);
    // The saved login is read at once, so the user type never starts out as "OWNER" for a staff login.
    setLoginRecord(LoginData::fromJson(SessionManager().getUserData()));
    TavoConfig::instance().setUserType(userTypeOf(current().login(), TavoConfig::instance().userType()));
    // The last saved value serves until settings arrive; updateStoreSettingsFromData() then sets
    // and saves it anew.
    if (auto saved = SessionManager().getEnableTableOrdering())
        setEnableTableOrdering(*saved);
    // Loads that need the sign-in (and the shop settings its store) wait for them instead of being refused.
    SessionManager::whenSignedIn(this, false, [this] {
        start(getCategories(), "getCategories");
        getParentCategories();
    });
    SessionManager::whenSignedIn(this, true, [this] { start(getShopSettings(), "getShopSettings"); });
}

void StoreController::onClose()
{
    stopConnectivityListener();
    // Each service is removed only while the registry still holds this controller's own instance.
    // Without the comparison, closing an old controller would withdraw the services a newer one
    // has registered.
    if (Registry::instance().tryFind<CurrentStore>() == m_current.get())
        Registry::instance().remove<CurrentStore>(true);
    if (Registry::instance().tryFind<StoreCategories>() == m_categories.get())
        Registry::instance().remove<StoreCategories>(true);
    if (Registry::instance().tryFind<StoreWrites>() == m_writes.get())
        Registry::instance().remove<StoreWrites>(true);
}

// ---- selection rules ---------------------------------------------------------------------------

int StoreController::chooseStoreIndex(const std::vector<Store> &stores, const QString &savedId)
{
    // Returns -1 only for an empty list. Without a saved id, or with a single store, the answer is
    // 0 without a search, and a saved id that is no longer listed also falls back to 0. For stores
    // A, B and C, a saved "C" gives 2 and a saved "X" gives 0.
    if (stores.empty())
        return -1;
    if (savedId.isEmpty() || stores.size() < 2)
        return 0;
    for (size_t i = 0; i < stores.size(); ++i)
        if (stores[i].id && *stores[i].id == savedId)
            return int(i);
    return 0;
}

// ---- store list --------------------------------------------------------------------------------

QCoro::Task<bool> StoreController::getStores()
{
    // Ends in one of three ways: true with a store applied, false with the reason in
    // m_lastLoadError, or an exception that is logged and passed on. A caller has to deal with all
    // three.
    setIsLoading(true);
    m_lastLoadError.clear();
    try {
        bool unreachable = false;
        std::optional<std::vector<Store>> list = co_await m_storeRepo.getAllStores(&unreachable);
        setIsLoading(false);
        bool fromStored = false;
        if (!list && unreachable) {
            // The server out of reach: the last list read opens the store; it is read again when the
            // server answers.
            list = StoreRepo::storedStores();
            // There may be no stored list either; the list then stays unset and the next test
            // reports kUnreachable.
            fromStored = list.has_value();
        }
        if (!list) {
            // Transport failure: stay where we are and let the caller retry.
            m_lastLoadError = kUnreachable;
            co_return false;
        }
        m_storesFromStoredList = fromStored;
        // An empty list is an answer from the server or the stored copy, unlike an unset one, so
        // it leads to another screen instead of a retry in place. m_stores keeps its former
        // content.
        if (list->empty()) {
            m_lastLoadError = kLoadFailed;
            Navigator::instance().offAll(QStringLiteral("/phoneScreen"));
            co_return false;
        }
        m_stores = std::move(*list);
        Q_EMIT storesChanged();

        const QString savedId = Preferences::shared().getString(prefkey::selectedStoreId).value_or(QString());
        // chooseStoreIndex() cannot return -1 here, because an empty list has already left the
        // function; the cast to size_t relies on that.
        const Store chosen = m_stores[size_t(chooseStoreIndex(m_stores, savedId))];
        // The id is needed to save the selection and to fetch the settings, so a store without one
        // is refused before any of its data is applied. The throw lands in the handler below.
        if (!chosen.id || chosen.id->isEmpty())
            throw JsonTypeError("the chosen store has no id");
        applySelectedStore(chosen);
        // The hook receives flags that applySelectedStore() has just set, so it must come after
        // that call. changed() waits for the hook to finish.
        if (hooks().setMenuOptions)
            co_await hooks().setMenuOptions(isServiceProvider(), vendaloEnabled());
        Q_EMIT changed();
        co_return true;
    } catch (const std::exception &e) {
        qWarning().noquote() << "catchError get stores: " + QString::fromUtf8(e.what());
        // Needed when the request itself throws, since the reset after the await is then skipped.
        setIsLoading(false);
        throw;
    }
}

void StoreController::applySelectedStore(const Store &store)
{
    // The shared record is replaced before the setters below run, so a slot reacting to one of
    // their signals already reads the new store.
    current().setRecord(store);

    // The rights: the store's staff record, else the login's own (a store without staff data is not
    // taken for the owner's when a staff member signed in).
    Json rights = Json::object();
    // Three cases: staff data with permissions gives those; staff data without permissions gives
    // an empty object and does not fall back to the login; no staff data at all takes the login's
    // permissions, if it has them.
    if (store.staffData && store.staffData->assignedPermissions)
        rights = *store.staffData->assignedPermissions;
    else if (!store.staffData && current().login().staffData && current().login().staffData->assignedPermissions)
        rights = *current().login().staffData->assignedPermissions;
    Utils::setAssignedPermissions(rights);

    setDisableOrderSound(store.disableOrderSound.value_or(false));
    setEnableGST(store.enableGST.value_or(false));
    // Written after the setter so that this flag and the property hold the same value.
    storeflags::isGstEnabled() = enableGST();
    SessionManager().setSelectedStoreId(store.idText());
    // The comparison is exact: a missing status, or "active" in lower case, counts as not active.
    setIsStoreActive(store.status.value_or(QString()) == QLatin1String("Active"));
    setAddressLat(store.addressLat.value_or(QString()));
    setAddressLng(store.addressLng.value_or(QString()));
    setMapAddress(store.mapAddress.value_or(QString()));
    getStoreSettings(store.idText());
    // The login is read afresh from the session because the user type below may be worked out from
    // it.
    setLoginRecord(LoginData::fromJson(SessionManager().getUserData()));

    QString type;
    // The type in the store's own staff data wins, so one person can have different types in
    // different stores. An empty type is treated like a missing one.
    if (store.staffData && store.staffData->type && !store.staffData->type->isEmpty())
        type = *store.staffData->type;
    else
        type = userTypeOf(current().login(), TavoConfig::instance().userType());
    TavoConfig::instance().setUserType(type);

    setIsServiceProvider(store.isServiceProvider.value_or(false));
    // A store that leaves this out counts as enabled, while the other flags taken here default to
    // false.
    setVendaloEnabled(store.vendaloEnabled.value_or(true));
}

namespace {
// The no-internet card shows the failure: the store list's own reasons in the session's language.
QString shownInitializationError(const QString &reason)
{
    // The two constants are internal reasons, not texts for display, so they are matched and
    // translated here. Any other reason, such as the text of an exception, is shown unchanged.
    if (reason == StoreController::kLoadFailed)
        return LocalString::instance().text(QStringLiteral("store_load_failed"));
    if (reason == StoreController::kUnreachable)
        return LocalString::instance().text(QStringLiteral("store_load_unreachable"));
    return reason;
}
} // namespace

QCoro::Task<> StoreController::initializeStores()
{
    // The earlier failure is cleared before the load, so a retry does not show the old error while
    // it runs.
    setIsInitializing(true);
    setHasInitializationError(false);
    setInitializationError(QString());
    try {
        const bool loaded = co_await getStores();
        // A false result becomes an exception, so both kinds of failure set the same error state.
        // kLoadFailed stands in when no reason was recorded.
        if (!loaded)
            throw StoreInitializationException(
                (m_lastLoadError.isEmpty() ? kLoadFailed : m_lastLoadError).toStdString());
        setHasInitializationError(false);
        setIsInitializing(false);
    } catch (const StoreInitializationException &e) {
        setIsInitializing(false);
        // The connectivity listener calls its callback only while this flag is set, so it must be
        // raised on each failure path.
        setHasInitializationError(true);
        setInitializationError(shownInitializationError(QString::fromUtf8(e.what())));
        qWarning().noquote() << "Store initialization failed: " + QString::fromUtf8(e.what());
        throw;
    } catch (const std::exception &e) {
        setIsInitializing(false);
        setHasInitializationError(true);
        setInitializationError(shownInitializationError(QString::fromUtf8(e.what())));
        qWarning().noquote() << "Store initialization failed: " + QString::fromUtf8(e.what());
        // Other errors are wrapped in the same exception type, so callers can tell a failed start
        // by one type.
        throw StoreInitializationException(e.what());
    }
}

QCoro::Task<bool> StoreController::retryInitialization()
{
    // initializeStores() has already stored the error for display, so only the outcome is returned
    // here.
    try {
        co_await initializeStores();
        co_return true;
    } catch (const std::exception &e) {
        qWarning().noquote() << "Retry initialization failed: " + QString::fromUtf8(e.what());
        co_return false;
    }
}

void StoreController::requestNoInternetDialog(std::function<void()> onSuccess)
{
    // Kept until a retry succeeds; retry() then runs it once. A further request replaces the
    // callback of the one before.
    m_afterRetry = std::move(onSuccess);
    Q_EMIT noInternetDialogRequested();
}

// ---- settings ----------------------------------------------------------------------------------

void StoreController::getStoreSettings(const QString &storeId)
{
    // There is nothing to wait on here. fetchStoreSettings() is the form to await when the outcome
    // matters.
    storesettings::start(this, storeId, "Store settings not applied: ");
}

QCoro::Task<bool> StoreController::fetchStoreSettings(QString storeId)
{
    return storesettings::fetchInto(this, std::move(storeId));
}

QString StoreController::twoDecimalAmount(const Json &value)
{
    if (value.is_null())
        return {};
    bool ok = false;
    const double number = textForm(value).trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(number))
        return {};
    return QString::number(number, 'f', 2);
}

// Uses the "gst" object only when a tax id comes with it; otherwise the model is built from the
// plain "tax" percentage. A tax of 18 without a tax id gives value 18, the name "GST 18%" and no
// id; no tax at all gives 0 and "GST 0%". A tax id without a "gst" object is still kept as the id.
GSTValueModel StoreController::gstValueFrom(const Json &settings)
{
    const bool hasTaxId = settings.contains("taxId") && !settings["taxId"].is_null();
    const bool hasGst = settings.contains("gst") && settings["gst"].is_object();
    GSTValueModel m;
    if (hasTaxId && hasGst) {
        const Json &gst = settings["gst"];
        try {
            return GSTValueModel::fromJson(gst);
        } catch (const std::exception &) {
            // The settings are read leniently: a number where text belongs is taken as its text.
            auto text = [&](const char *key) -> std::optional<QString> {
                if (!gst.contains(key) || gst[key].is_null())
                    return std::nullopt;
                return textForm(gst[key]);
            };
            m.gst_name = text("gst_name");
            m.gst_alt_name = text("gst_alt_name");
            bool ok = false;
            const double v = text("gst_value").value_or(QString()).trimmed().toDouble(&ok);
            // A missing, non-numeric or infinite value becomes 0, so one bad field does not lose
            // the names and the id.
            m.gst_value = ok && std::isfinite(v) ? v : 0;
            m.id = text("id");
            return m;
        }
    }
    const Json tax = settings.contains("tax") ? settings["tax"] : Json();
    const QString taxText = tax.is_null() ? QStringLiteral("0") : textForm(tax);
    bool ok = false;
    const double value = taxText.trimmed().toDouble(&ok);
    m.gst_value = ok && std::isfinite(value) ? value : 0;
    m.gst_name = QStringLiteral("GST ") + taxText + QStringLiteral("%");
    if (hasTaxId)
        m.id = textForm(settings["taxId"]);
    return m;
}

void StoreController::updateStoreSettingsFromData(const Json &settings)
{
    // Anything but an object is ignored as a whole, and the settings held so far stay.
    if (!settings.is_object())
        return;
    // A missing key reads as null, which twoDecimalAmount() turns into an empty text. Amounts the
    // server leaves out are therefore cleared, not carried over from the previous store.
    auto value = [&](const char *key) { return settings.contains(key) ? settings[key] : Json(); };
    setFreeDeliveryAbove(twoDecimalAmount(value("freeDeliveryAbove")));
    setSelfDeliveryCharge(twoDecimalAmount(value("selfDeliveryCharge")));
    setExtraChargesAboveKM(twoDecimalAmount(value("extraChargesAboveKM")));
    setExtraChargesAboveValue(twoDecimalAmount(value("extraChargesAboveValue")));

    const bool tableOrdering = Utils::parseBool(value("enableTableOrdering"));
    setEnableTableOrdering(tableOrdering);
    // Saved so that onInit() can restore the switch at the next start, before settings have been
    // fetched.
    SessionManager().saveEnableTableOrdering(tableOrdering);
    if (tableOrdering && hooks().reloadStoreTables)
        hooks().reloadStoreTables();

    // Only the two known values are taken. Unlike the amounts above, a missing or unknown view
    // type leaves the present one in place.
    const Json viewType = value("onlineStoreViewType");
    if (viewType.is_string() && (viewType == "list" || viewType == "grid"))
        setOnlineStoreViewType(qs(viewType.get<std::string>()));

    current().applySettings(settings);
    current().setGstValue(gstValueFrom(settings));
    // The announcement comes last, so whoever reacts to it finds the flags, the GST value and the
    // properties already updated.
    current().announceSettings(json::toVariant(settings).toMap());
}

// ---- editor form -------------------------------------------------------------------------------

void StoreController::setData()
{
    // Missing fields are written as empty texts, and a missing category as 0, so nothing from an
    // earlier edit stays in the form.
    const Store &s = current().record();
    setStoreNameController(s.name.value_or(QString()));
    setStoreAddressController(s.address.value_or(QString()));
    setStoreEmailController(s.email.value_or(QString()));
    setStoreWebsiteController(s.websiteUrl.value_or(QString()));
    setGstNumberController(s.gstNumber.value_or(QString()));
    setFssaiNumberController(s.fssaiNumber.value_or(QString()));
    setSelectedCategoryId(int(s.categoryId.value_or(0)));
    getStoreSettings(s.idText());
}

// ---- connectivity ------------------------------------------------------------------------------

void StoreController::startConnectivityListener(std::function<void()> onRestored)
{
    // The former listener is dropped first, so at most one connection exists and a single change
    // cannot run two callbacks.
    stopConnectivityListener();
    ConnectivitySource *source = nullptr;
    // A hook that is set decides alone: if it returns null, NetworkController is not asked, and
    // nothing is listened to.
    if (hooks().connectivity)
        source = hooks().connectivity();
    else if (auto *network = Registry::instance().tryFind<NetworkController>())
        source = network->connectivity();
    if (!source)
        return;
    m_connectivitySource = source;
    // Forgetting the last state lets the first report after a start through, even if it equals the
    // one seen before.
    m_hasLastConnectivity = false;
    m_connectivityConnection = connect(source, &ConnectivitySource::connectivityChanged, this,
                                       [this, onRestored](const QStringList &kinds) {
                                           if (m_hasLastConnectivity && kinds == m_lastConnectivity)
                                               return;
                                           // Stored before the offline test on purpose. In the
                                           // sequence wifi, none, wifi the second wifi must differ
                                           // from the last stored state; if "none" were not
                                           // remembered, the return of the network would be
                                           // dropped as a repeat.
                                           m_lastConnectivity = kinds;
                                           m_hasLastConnectivity = true;
                                           if (kinds.contains(QStringLiteral("none")) || kinds.isEmpty())
                                               return;
                                           // Coming back online matters only after a failed start.
                                           // The flag stays set until initializeStores() runs
                                           // again, so a change from wifi to ethernet in the
                                           // meantime calls the callback once more.
                                           if (hasInitializationError()) {
                                               qInfo().noquote() << "Internet restored, triggering callback";
                                               if (onRestored)
                                                   onRestored();
                                           }
                                       });
}

// Can be called at any time and repeatedly, as onClose(), the destructor and each new start do;
// the connection is reset so a second call finds nothing to disconnect.
void StoreController::stopConnectivityListener()
{
    if (m_connectivityConnection)
        disconnect(m_connectivityConnection);
    m_connectivityConnection = {};
    m_connectivitySource.clear();
}

// ---- switch, deletion, screen lock -------------------------------------------------------------

QCoro::Task<bool> StoreController::setDefaultStore(Store store)
{
    co_return co_await m_writes->setDefaultStore(std::move(store));
}

void StoreController::deleteStore(const QString &ownerId)
{
    Utils::showLoading();
    // The coroutine takes the id by value and does not use the controller, so it can finish after
    // the controller is gone.
    start(
        [](QString id) -> QCoro::Task<> {
            BaseResponse answer;
            try {
                answer = co_await StoreRepo().deleteOwnerData(id);
            } catch (...) {
                // The loading display has to go on the failure path too; the rethrow then leaves
                // the logging to start().
                Utils::hideLoading();
                throw;
            }
            Utils::hideLoading();
            if (answer.ok()) {
                Utils::showToast(localText("sto_del"));
                // Logout is awaited, so the route changes only once it has finished.
                co_await SessionManager().logout();
                Navigator::instance().offAll(QStringLiteral("/splashScreen"));
            } else {
                ToastBus::showAsSent(answer.message.value_or(QString()));
            }
        }(ownerId),
        "deleteStore");
}

QCoro::Task<> StoreController::deleteStoreByRelated(QString storeId)
{
    co_await m_writes->deleteStoreByRelated(std::move(storeId));
}

QCoro::Task<bool> StoreController::startScreenLock()
{
    QString reason = localText("auth_to_show_bal");
    if (!hooks().authenticate)
        co_return false; // no authentication on this device: the switch stays as it was
    co_return co_await hooks().authenticate(std::move(reason));
}

// ---- records -----------------------------------------------------------------------------------

void StoreController::setSelectedStoreRecord(const Store &store) { current().setRecord(store); }

void StoreController::setLoginRecord(const LoginData &login) { current().setLogin(login); }

void StoreController::clearSession()
{
    // The stored list goes first: getStores() falls back to it when the server is out of reach and
    // could otherwise open the previous person's store. A property added to the store or its forms
    // needs a reset in this function as well.
    StoreRepo::forgetStoredStores();
    m_storesFromStoredList = false;
    m_stores.clear();
    Q_EMIT storesChanged();
    current().setRecord(Store());
    setLoginRecord(LoginData());
    // Every field a store form or the shell reads goes back to its start value: the next person who
    // signs in on this machine sees nothing of this one's store.
    setInitializationError(QString());
    setHasInitializationError(false);
    setIsServiceProvider(false);
    setVendaloEnabled(true);
    // With no store selected the order sound is off, while applySelectedStore() takes a missing
    // flag as sound on.
    setDisableOrderSound(true);
    setEnableGST(false);
    setIsStoreActive(false);
    setSelectedBusinessType(QString());
    setStoreUrl(QString());
    setAddressLat(QString());
    setAddressLng(QString());
    setMapAddress(QString());
    setEnableTableOrdering(false);
    setFreeDeliveryAbove(QString());
    setSelfDeliveryCharge(QString());
    setExtraChargesAboveKM(QString());
    setExtraChargesAboveValue(QString());
    setOnlineStoreViewType(QStringLiteral("list"));
    setOwnerBankCount(0);
    setSelectedCategoryId(0);
    // "0" is the id of the "all" entry. The change also reaches StoreCategories through the
    // connection made in the constructor, so its next load asks without a parent.
    setSelectedParentCategoryId(QStringLiteral("0"));
    setLogoFile(QString());
    setBannerFile(QString());
    setNameController(QString());
    setReferCodeController(QString());
    setAddressController(QString());
    setEmailController(QString());
    setWebsiteController(QString());
    setDescriptionController(QString());
    setStoreNameController(QString());
    setStoreAddressController(QString());
    setStoreEmailController(QString());
    setStoreWebsiteController(QString());
    setStoreDescriptionController(QString());
    setGstNumberController(QString());
    setFssaiNumberController(QString());
    // The GST value and the settings are held by CurrentStore, and an empty record is set above
    // without them, so both are cleared explicitly.
    current().setGstValue(GSTValueModel());
    current().clearSettings();
    m_lastLoadError.clear();
}

QVariantMap StoreController::selectedStore() const { return current().map(); }

QVariantList StoreController::stores() const
{
    // The rows are converted anew on each call, so a caller that needs several of them should keep
    // the result.
    QVariantList out;
    for (const Store &s : m_stores)
        out << toVariant(s.toJson());
    return out;
}

QVariantMap StoreController::loginData() const { return toVariant(current().login().raw).toMap(); }

QVariantMap StoreController::gstValue() const
{
    const GSTValueModel &gst = current().gstValue();
    // With none of the four fields set, as after clearSession(), the result is an empty map.
    const bool empty = !gst.gst_name && !gst.gst_alt_name && !gst.gst_value && !gst.id;
    return empty ? QVariantMap() : toVariant(gst.toJson()).toMap();
}

QVariantList StoreController::storeCategories() const
{
    QVariantList out;
    for (const StoreCategory &c : m_categories->records())
        out << toVariant(c.toJson());
    return out;
}

QVariantList StoreController::parentCategories() const
{
    QVariantList out;
    for (const StoreParentCategory &c : m_parentCategories)
        out << toVariant(c.toJson());
    return out;
}

QVariantList StoreController::serviceTypes() const
{
    QVariantList out;
    for (const ServiceType &t : m_serviceTypes) {
        QVariantMap row = toVariant(t.toJson()).toMap();
        row.insert(QStringLiteral("description"), t.description); // shown under the name
        out << row;
    }
    return out;
}

// ---- QML entry points --------------------------------------------------------------------------

void StoreController::refreshStores()
{
    // The result of getStores() is dropped here; an exception is logged by start().
    start([](QPointer<StoreController> self) -> QCoro::Task<> {
        if (self)
            co_await self->getStores();
    }(this),
          "getStores");
}

void StoreController::retry()
{
    [](QPointer<StoreController> self) -> QCoro::Task<> {
        if (!self)
            co_return;
        const bool ok = co_await self->retryInitialization();
        // The controller can be destroyed during the retry, so the pointer is tested again before
        // its signal and members are used.
        if (!self)
            co_return;
        Q_EMIT self->retryFinished(ok);
        if (ok && self->m_afterRetry) {
            // The member is emptied before the call, so the callback runs once and can itself
            // register a new one through requestNoInternetDialog().
            auto next = std::exchange(self->m_afterRetry, nullptr);
            next();
        }
    }(this);
}

void StoreController::switchStore(int index)
{
    if (index < 0 || size_t(index) >= m_stores.size())
        return;
    // The store is copied into the coroutine, so a reload that replaces m_stores during the switch
    // does not affect it.
    start([](QPointer<StoreController> self, Store store) -> QCoro::Task<> {
        if (self)
            co_await self->setDefaultStore(store);
    }(this, m_stores[size_t(index)]),
          "setDefaultStore");
}

void StoreController::requestScreenLock()
{
    [](QPointer<StoreController> self) -> QCoro::Task<> {
        // Stays false when authentication is unavailable or throws, and the signal is still sent
        // while the controller lives, so the page that asked gets its answer.
        bool ok = false;
        try {
            if (self)
                ok = co_await self->startScreenLock();
        } catch (const std::exception &e) {
            qWarning().noquote() << "Screen lock: " + QString::fromUtf8(e.what());
        }
        if (self)
            Q_EMIT self->screenLockFinished(ok);
    }(this);
}

bool StoreController::storeSettingFlag(const QString &key, bool fallback) const
{
    return current().settingFlag(key, fallback);
}

void StoreController::saveStoreSettingFlag(const QString &key, bool value)
{
    // Set locally before the request, so the switch follows the click without waiting for the
    // server.
    current().setSettingFlag(key, value);
    Json body = Json::object();
    body["storeId"] = json::ss(selectedStoreId());
    body[json::ss(key)] = value;
    start(
        [](Json b) -> QCoro::Task<> {
            BaseResponse answer = co_await SettingRepo().updateStoreSetting(b);
            if (answer.ok() && hooks().websiteSettingSaved) {
                // b is the coroutine's own copy and still whole after the request. The store id
                // only addresses the request, so it is taken out and the hook receives just the
                // changed setting.
                b.erase("storeId");
                hooks().websiteSettingSaved(b);
            }
            Utils::showToast(answer.ok() ? LocalString::instance().text(QStringLiteral("invoice_setting_saved"))
                                         : answer.message.value_or(QStringLiteral("Something Went Wrong")));
        }(body),
        "saveStoreSettingFlag");
}
