/*
 * Drives three settings areas of billing: the cart settings, the store's extra charges and the
 * loyalty schemes. Each controller is created once through ensureRegistered and then shared
 * through the registry. The cart settings are edited in memory, written to the local database,
 * passed to the HomeController and finally sent to the server. Charges live on the server: writes
 * run through one shared routine that handles busy flags, messages and, where asked, the reload.
 * Loyalty schemes are fetched and spread over two sets of form fields. UI calls start detached
 * tasks, and results come back as signals and toasts.
 */
#include "billing/BillingControllers.h"
#include "db/CreateOnce.h"
#include "cart/Sale.h"

#include "catalog/InventoryRepo.h"
#include "core/QmlJson.h"
#include "core/Registry.h"
#include "db/DatabaseService.h"
#include "db/daos/GstRatesDao.h"
#include "net/SessionManager.h"
#include "shell/HomeController.h"
#include "sync/SyncSupport.h"
#include "ui/NumberRules.h"
#include "ui/Utils.h"
#include "i18n/LocalString.h"

#include <QDebug>
#include <QPointer>

namespace {
void toast(const QString &text) { Utils::showToast(text); }
// An empty message counts as missing, so the user does not get a blank toast when a reply carries
// "" as its message.
QString text(const std::optional<QString> &m, const char *fallback)
{
    return m && !m->isEmpty() ? *m : QString::fromUtf8(fallback);
}
} // namespace

// ---- cart settings ------------------------------------------------------------------------------

CartSettingController::CartSettingController(QObject *parent)
    : QObject(parent), m_repo(std::make_shared<CartSettingRepo>())
{
}

// Returns the controller already registered, or creates, connects and loads a new one. Repeated
// calls therefore neither reload the settings nor connect the signals twice.
CartSettingController *CartSettingController::ensureRegistered()
{
    auto &registry = Registry::instance();
    if (auto *c = registry.tryFind<CartSettingController>())
        return c;
    // Kept for the session (a registration made while the sign-in screen is current would be that screen's, and go
    // with it: the Additional Settings page then found no controller and waited for ever).
    auto *c = registry.put(std::make_unique<CartSettingController>(), true);
    // The cart offers the customer types of the settings as loaded and after every save.
    auto reloadCart = [] { Sale::reloadCustomerTypes(); };
    // Both connections must exist before onInit(): the load contains no co_await, so it can finish
    // and signal isLoaded within that call, and a later connection would miss it.
    QObject::connect(c, &CartSettingController::settingsSaved, c, reloadCart);
    QObject::connect(c, &CartSettingController::isLoadedChanged, c, reloadCart);
    c->onInit();
    return c;
}

void CartSettingController::onInit()
{
    kvsync::startDetached(loadSettingsForEditing(), QStringLiteral("Cart settings load"));
}

// Besides supplying captions, the keys serve as the list of known sections: loadSettingsForEditing
// drops stored keys that are not in here. A QMap iterates in key order, so the display order has
// to come from layoutOrder().
const QMap<QString, QString> &CartSettingController::layoutLabels()
{
    static const QMap<QString, QString> labels{{"customer", "Customer Details"},
                                               {"items", "Cart Items List"},
                                               {"summary", "Order Summary"},
                                               {"loyaltyDiscount", "Loyalty Points / Discount"},
                                               {"amountCollect", "Payment Collection"},
                                               {"otherCharge", "Other Charges"},
                                               {"staff", "Staff Selection"},
                                               {"remark", "Order Remarks"},
                                               {"orderStatus", "Order Status"},
                                               {"dateTimeChange", "Date & Time Settings"}};
    return labels;
}

QVariantMap CartSettingController::layoutLabelsVariant() const
{
    QVariantMap m;
    for (auto it = layoutLabels().begin(); it != layoutLabels().end(); ++it)
        m.insert(it.key(), it.value());
    return m;
}

// Gives an empty map until a load has set m_settings, so a caller sees no switch values before
// then.
QVariantMap CartSettingController::settingsVariant() const
{
    return m_settings ? json::toVariant(m_settings->toJson()).toMap() : QVariantMap();
}

// Builds the editable copy from two sources: section order and customer types come from the
// database row, the switches, tax rate and unit from the HomeController. Whatever fails, it ends
// with usable settings and isLoaded set, so a page waiting for that flag can open.
QCoro::Task<> CartSettingController::loadSettingsForEditing()
{
    try {
        CartSettingsDao dao(DatabaseService::database());
        // Called before getSettings() so that there is a row to read on a first start.
        dao.ensureRow();
        const auto row = dao.getSettings();
        QStringList order;
        if (row) {
            // Text that is no JSON array leaves the order empty, as does an array without a known
            // key; the default section order below then takes over.
            const Json stored = json::parse(row->cartSummaryLayout);
            if (stored.is_array())
                for (const Json &k : stored)
                    if (k.is_string() && layoutLabels().contains(json::qs(k.get<std::string>())))
                        order << json::qs(k.get<std::string>());
        }
        if (order.isEmpty())
            order = cartsettings::sectionKeys();
        setLayoutOrder(order);

        // The model is filled as a local copy and assigned to m_settings at the end, so an error
        // on the way does not leave half-filled settings behind. Without a registered
        // HomeController the copy keeps the model's default values.
        CartSettingModel copy;
        if (auto *home = Registry::instance().tryFind<HomeController>()) {
            copy.hideAddOns = home->hideAddOns();
            copy.hidePriceCategory = home->hidePriceCategory();
            copy.hideOrderEditedAt = home->hideOrderEditedAt();
            copy.hideTable = home->hideTable();
            copy.hideBatch = home->hideBatch();
            copy.hideSerial = home->hideSerial();
            copy.hideTag = home->hideTag();
            copy.defaultTaxRate = home->defaultTaxRate();
            const QVariant unit = home->defaultUnit();
            // The unit is optional: an invalid or null value leaves it unset rather than going
            // through UnitModel::fromJson.
            if (unit.isValid() && !unit.isNull())
                copy.defaultUnit = UnitModel::fromJson(json::fromQml(unit));
        }
        QStringList types;
        // Has its own handler so that a failed read of the types costs just the types. Without it
        // the outer handler would also replace the section order and switches with defaults.
        try {
            types = dao.getCustomerTypes();
        } catch (const std::exception &e) {
            qWarning().noquote() << "⚠️ Reading customer types failed: " + QString::fromUtf8(e.what());
        }
        // A failed read and an empty stored list end alike here, with the full master list
        // selected.
        if (types.isEmpty())
            types = cartsettings::masterCustomerTypes();
        setSelectedCustomerTypes(types);
        copy.customerTypes = types;
        // Settings are put in place and announced before isLoaded is set, so code that reacts to
        // isLoaded finds m_settings filled.
        m_settings = copy;
        Q_EMIT settingsChanged();
        setIsLoaded(true);
    } catch (const std::exception &e) {
        qWarning().noquote() << "⚠️ Cart settings load failed: " + QString::fromUtf8(e.what());
        // The fallback still sets isLoaded, with default settings and the default section order,
        // so the page becomes usable instead of waiting.
        m_settings = CartSettingModel();
        Q_EMIT settingsChanged();
        setLayoutOrder(cartsettings::sectionKeys());
        setIsLoaded(true);
    }
    co_return;
}

// One setter serves all the boolean switches: the caller passes a pointer to the member to change.
// Before a load it does nothing, and the change stays in memory until saveSettings() writes it.
void CartSettingController::setSwitch(bool CartSettingModel::*field, bool value)
{
    if (!m_settings)
        return;
    (*m_settings).*field = value;
    Q_EMIT settingsChanged();
}

void CartSettingController::updateDefaultTaxRate(double rate)
{
    if (!m_settings)
        return;
    m_settings->defaultTaxRate = rate;
    Q_EMIT settingsChanged();
}

// Keeps the text as typed even when it is invalid, so taxRateError() can report it. The model's
// rate moves on valid input alone: after "5" and then an invalid text, the rate is still 5 while
// the error shows.
void CartSettingController::typeDefaultTaxRate(const QString &text)
{
    m_taxRateText = text;
    if (taxRateError().isEmpty())
        updateDefaultTaxRate(NumberRules::value(text, QStringLiteral("percent")));
}

QString CartSettingController::taxRateError() const
{
    // Blank text is no error. That also lets settings be saved when the tax field was never typed
    // in.
    if (m_taxRateText.trimmed().isEmpty())
        return {};
    return NumberRules::error(m_taxRateText, LocalString::instance().tr(QStringLiteral("default_tax_rate")), QStringLiteral("percent"));
}

void CartSettingController::updateDefaultUnit(const QVariant &unit)
{
    if (!m_settings)
        return;
    // An empty map is treated like null and clears the unit, so a picker can pass an empty choice
    // to remove the default.
    if (unit.isValid() && !unit.isNull() && !unit.toMap().isEmpty())
        m_settings->defaultUnit = UnitModel::fromJson(json::fromQml(unit));
    else
        m_settings->defaultUnit.reset();
    Q_EMIT settingsChanged();
}

// The chosen types are held twice, in the selectedCustomerTypes property and in m_settings. Each
// method that changes the choice must update both; before a load there is no m_settings, so the
// property alone changes.
void CartSettingController::toggleCustomerType(const QString &type)
{
    QStringList types = selectedCustomerTypes();
    // A newly ticked type goes to the end of the list, so the order reflects the ticking and not
    // the master list.
    if (types.contains(type))
        types.removeAll(type);
    else
        types.append(type);
    setSelectedCustomerTypes(types);
    if (m_settings) {
        m_settings->customerTypes = types;
        Q_EMIT settingsChanged();
    }
}

void CartSettingController::selectAllCustomerTypes()
{
    setSelectedCustomerTypes(cartsettings::masterCustomerTypes());
    if (m_settings) {
        m_settings->customerTypes = cartsettings::masterCustomerTypes();
        Q_EMIT settingsChanged();
    }
}

void CartSettingController::deselectAllCustomerTypes()
{
    // Clears the property first, then the model's copy if one exists, so that both hold the same
    // choice when settingsChanged is emitted.
    setSelectedCustomerTypes({});
    if (m_settings) {
        m_settings->customerTypes.clear();
        Q_EMIT settingsChanged();
    }
}

// newIndex is the gap to drop into, counted while the item is still in its old place. An oldIndex
// outside the list is ignored.
void CartSettingController::reorderLayoutItem(int oldIndex, int newIndex)
{
    QStringList order = layoutOrder();
    if (oldIndex < 0 || oldIndex >= order.size())
        return;
    const QString key = order.takeAt(oldIndex);
    // Taking the item out shifts later gaps down by one. With [a,b,c,d], moving 0 to 3 removes a,
    // inserts at 2 and gives [b,c,a,d]; moving 3 to 1 needs no shift and gives [a,d,b,c].
    int at = oldIndex < newIndex ? newIndex - 1 : newIndex;
    // Keeps the insert inside the shortened list: moving 0 to 9 in a list of four gives 8, is cut
    // to 3 and appends the item.
    at = std::clamp(at, 0, int(order.size()));
    order.insert(at, key);
    setLayoutOrder(order);
}

// Resets the values in memory; the database and the server keep the old ones until the settings
// are saved.
void CartSettingController::resetToDefaults()
{
    if (m_settings) {
        m_settings->hideAddOns = m_settings->hidePriceCategory = m_settings->hideOrderEditedAt = false;
        m_settings->hideTable = m_settings->hideBatch = m_settings->hideSerial = m_settings->hideTag = false;
        m_settings->defaultTaxRate = 0;
        // The typed text has to go along with the rate: an invalid text left behind would still
        // make taxRateError() report an error and block the next save.
        m_taxRateText.clear();
        m_settings->defaultUnit.reset();
        Q_EMIT settingsChanged();
    }
    selectAllCustomerTypes();
    setLayoutOrder(cartsettings::sectionKeys());
    toast(QStringLiteral("Settings reset to defaults"));
}

// Saves in two stages, local database first and server second. An error in the first stage skips
// the server; one in the second leaves the local values in place. Both are shown to the user and
// thrown on, which is how save() learns of them.
QCoro::Task<> CartSettingController::saveSettings()
{
    if (!m_settings) {
        toast(QStringLiteral("No settings to save"));
        co_return;
    }
    // Checked before anything is written, because an invalid text leaves the previous rate in the
    // model, and saving that would not match what the field shows.
    if (const QString said = taxRateError(); !said.isEmpty()) {
        toast(said);
        co_return;
    }
    CartSettingModel &s = *m_settings;
    try {
        s.customerTypes = selectedCustomerTypes();
        // The unit is stored as JSON text, and no unit is passed as an empty optional rather than
        // as an empty text.
        const std::optional<QString> unitJson =
            s.defaultUnit ? std::optional<QString>(json::dumpText(s.defaultUnit->toJson())) : std::nullopt;
        CartSettingsDao(DatabaseService::database())
            .saveSettings(layoutOrder(), s.customerTypes, unitJson, s.hideAddOns, s.hidePriceCategory,
                          s.hideOrderEditedAt, s.hideTable, s.hideBatch, s.hideSerial, s.hideTag, s.defaultTaxRate);
        // Passes the saved values to the running app, from which loadSettingsForEditing reads them
        // back. The flags are positional booleans in a different order from the database call
        // above, so a mix-up would compile without complaint.
        if (auto *home = Registry::instance().tryFind<HomeController>()) {
            const QVariant unit = s.defaultUnit ? json::toVariant(s.defaultUnit->toJson()) : QVariant();
            home->updateCartSettings(unit, s.hideAddOns, s.hideBatch, s.hideOrderEditedAt, s.hidePriceCategory,
                                     s.defaultTaxRate, s.hideSerial, s.hideTable, s.hideTag);
        }
    } catch (const std::exception &e) {
        qWarning().noquote() << "❌ Saving cart settings failed: " + QString::fromUtf8(e.what());
        toast(QStringLiteral("Failed to save settings"));
        // Thrown on so that the server request below is not sent when the local write or the
        // hand-over to the HomeController failed.
        throw;
    }
    // The store's settings live on the server: only its confirmation makes the save a success.
    std::optional<QString> refusal;
    // Errors are collected in `refusal` instead of leaving at once, because the signals below must
    // go out whether or not the server accepted. An empty refusal text still counts as a refusal,
    // since the test is on the optional.
    try {
        const QString storeId = SessionManager().getSelectedStoreId().value_or(QString());
        // With no store selected there is no server copy to update, so the request is skipped and
        // the local save counts as the success.
        if (!storeId.isEmpty()) {
            // The layout must be set on the model before managedPutBody(s) builds the request body
            // from that same model.
            s.orderPageLayout = OrderPageLayout::fromLayoutOrderList(layoutOrder());
            const BaseResponse r = co_await m_repo->saveCartSettings(storeId, CartSettingRepo::managedPutBody(s));
            if (!r.ok())
                refusal = r.message.value_or(QString());
        }
    } catch (const std::exception &e) {
        refusal = QString::fromUtf8(e.what());
    }
    // Sent even after a refusal, since the local values have changed by then; settingsSaved also
    // makes the cart reload its customer types.
    Q_EMIT settingsChanged();
    Q_EMIT settingsSaved();
    if (refusal) {
        qWarning().noquote() << "⚠️ Cart settings saved locally; backend sync failed: " + *refusal;
        // The reason is appended when there is one, as in "Failed to save settings: reason"; an
        // empty one leaves the plain sentence without a trailing colon.
        toast(LocalString::instance().text(QStringLiteral("Failed to save settings")) + (refusal->isEmpty() ? QString() : QStringLiteral(": ") + *refusal));
        throw std::runtime_error("cart settings refused by the server");
    }
    toast(QStringLiteral("Settings saved successfully"));
}

// Runs saveSettings() in the background and turns its outcome into saveFinished(ok), so the UI
// needs no task of its own. A call during a running save is ignored.
void CartSettingController::save()
{
    if (isSaving())
        return;
    setIsSaving(true);
    // The controller is passed as a parameter because coroutine parameters are copied into the
    // coroutine's frame. A captured pointer would live in the temporary closure, which is gone
    // once this statement ends.
    QCoro::Task<> task = [](QPointer<CartSettingController> self) -> QCoro::Task<> {
        bool ok = true;
        try {
            co_await self->saveSettings();
        } catch (const std::exception &) {
            // Nothing is shown here, as saveSettings() has already told the user before throwing.
            ok = false;
        }
        if (!self)
            co_return;
        self->setIsSaving(false);
        Q_EMIT self->saveFinished(ok);
    }(QPointer<CartSettingController>(this));
    kvsync::startDetached(std::move(task), QStringLiteral("Cart settings save"));
}

// ---- other charges ------------------------------------------------------------------------------

OtherChargesController::OtherChargesController(QObject *parent)
    : QObject(parent), m_repo(std::make_shared<OtherChargeRepo>())
{
    // Ties the row model to the charge list: it refreshes from otherChargesVariant() on
    // otherChargesChanged and matches rows by "id". Code that changes m_charges must therefore
    // emit that signal, or the view keeps the old rows.
    m_chargeRows.follow(this, &OtherChargesController::otherChargesChanged, [this] { return otherChargesVariant(); },
                        QStringLiteral("id"));
}

OtherChargesController *OtherChargesController::ensureRegistered()
{
    auto &registry = Registry::instance();
    if (auto *c = registry.tryFind<OtherChargesController>())
        return c;
    return registry.put(std::make_unique<OtherChargesController>(), true);
}

QString OtherChargesController::selectedStoreId() { return InventoryRepo::selectedStoreId().value_or(QString()); }

QVariantList OtherChargesController::otherChargesVariant() const
{
    QVariantList out;
    for (const OtherCharge &c : m_charges)
        out.append(json::toVariant(c.toJson()));
    return out;
}

// Loads the store's charges and replaces the list on success. Errors do not leave this method:
// they end up in errorMessage and a toast, and the loading flag is cleared afterwards. On a
// failure the previous list stays.
QCoro::Task<> OtherChargesController::fetchAllOtherCharges(QString storeId)
{
    setIsLoading(true);
    setErrorMessage(QString());
    try {
        if (storeId.isEmpty()) {
            setErrorMessage(QStringLiteral("Store ID is required"));
            toast(QStringLiteral("Store ID is required"));
        } else {
            const BaseResponse r = co_await m_repo->getAllOtherCharges(storeId);
            if (r.ok() && !r.data.is_null()) {
                // Three reply shapes are accepted: a bare list, {"data": [...]} and
                // {"otherCharges": [...]}, with "data" tried first. An object holding neither
                // counts as an empty list and clears the shown charges.
                Json list = Json::array();
                if (r.data.is_array())
                    list = r.data;
                else if (r.data.is_object() && r.data.contains("data") && !r.data["data"].is_null())
                    list = r.data["data"];
                else if (r.data.is_object() && r.data.contains("otherCharges") && !r.data["otherCharges"].is_null())
                    list = r.data["otherCharges"];
                // Needed because the wrapped value may itself be an object or a text; looping over
                // that would give misleading items instead of a clear error.
                if (!list.is_array())
                    throw JsonTypeError("the charges are not a list");
                // Parsed into a separate list first, so one unreadable charge raises an error
                // before m_charges is touched.
                QList<OtherCharge> charges;
                for (const Json &e : list)
                    charges.append(OtherCharge::fromJson(e));
                m_charges = charges;
                Q_EMIT otherChargesChanged();
                setErrorMessage(QString());
            } else {
                const QString t = text(r.message, "Failed to fetch other charges");
                setErrorMessage(t);
                toast(t);
            }
        }
    } catch (const std::exception &e) {
        setErrorMessage(QStringLiteral("An error occurred: ") + QString::fromUtf8(e.what()));
        toast(QStringLiteral("Failed to load other charges"));
        qWarning().noquote() << "❌ Other charges load failed: " + QString::fromUtf8(e.what());
    }
    setIsLoading(false);
}

// Common path of create, update, delete and status change. The caller supplies the setter of its
// busy flag and a callable that performs the request; `refresh` asks for a reload after success.
// The callable is taken by value, so it and its captures stay in this coroutine's frame while the
// request is awaited.
template <class Call>
QCoro::Task<bool> OtherChargesController::write(void (OtherChargesController::*busy)(const bool &), Call call,
                                                const char *successText, const char *failureText, QString storeId,
                                                bool refresh)
{
    (this->*busy)(true);
    setErrorMessage(QString());
    // Stays false on a missing store id, a refusal and an exception alike, so callers need to test
    // one value.
    bool ok = false;
    try {
        if (storeId.isEmpty()) {
            setErrorMessage(QStringLiteral("Store ID is required"));
            toast(QStringLiteral("Store ID is required"));
        } else {
            const BaseResponse r = co_await call();
            if (r.ok()) {
                toast(text(r.message, successText));
                // The reload handles its own errors, so a write that went through still returns
                // true when the following reload fails; errorMessage then describes the reload.
                // The busy flag stays on until the reload is done.
                if (refresh)
                    co_await fetchAllOtherCharges(storeId);
                ok = true;
            } else {
                const QString t = text(r.message, failureText);
                setErrorMessage(t);
                toast(t);
            }
        }
    } catch (const std::exception &e) {
        setErrorMessage(QStringLiteral("An error occurred: ") + QString::fromUtf8(e.what()));
        toast(QString::fromUtf8(failureText));
        qWarning().noquote() << "❌ Other charge write failed: " + QString::fromUtf8(e.what());
    }
    (this->*busy)(false);
    co_return ok;
}

// Wraps the create request in createonce::send and then passes the whole thing to write() as if it
// were an ordinary request, so messages, busy flag and reload match the other writes.
QCoro::Task<bool> OtherChargesController::createOtherCharge(OtherCharge charge, QString storeId)
{
    const Json body = charge.toRequestBody();
    // A new charge goes exactly once: a lost, unreadable or 5xx reply is looked up in the store's charges
    // before anything is sent again.
    auto once = [this, body, storeId]() -> QCoro::Task<BaseResponse> {
        // The store id is added to this copy alone. The request itself sends the plain body and
        // gets the store id as a separate argument.
        Json sent = body;
        sent["storeId"] = json::ss(storeId);
        auto repo = m_repo;
        // Named: GCC 12 destroys a closure temporary passed to a coroutine inside co_await twice.
        std::function<QCoro::Task<BaseResponse>()> post = [repo, storeId, body]() { return repo->createOtherCharge(storeId, body); };
        const createonce::Result r = co_await createonce::send("createOtherCharge", sent, std::move(post));
        // In these two cases the server's own answer is at hand and is passed on. The other
        // outcomes have to be turned into a BaseResponse, because write() decides by ok() and the
        // message.
        if (r.outcome == createonce::Outcome::Made || r.outcome == createonce::Outcome::Refused)
            co_return r.answer;
        BaseResponse out;
        // Whether the charge counts as created is taken from r.saved(), and the found record
        // becomes the data of the answer.
        out.status = r.saved();
        out.message = createonce::windowText("createOtherCharge", r, "");
        out.data = r.record;
        co_return out;
    };
    co_return co_await write(&OtherChargesController::setIsCreating, once, "Other charge created successfully",
                             "Failed to create other charge", storeId, true);
}

// Stops before any request when the charge has no id, as there would be nothing to address on the
// server.
QCoro::Task<bool> OtherChargesController::updateOtherCharge(OtherCharge charge, QString storeId)
{
    if (!charge.id || charge.id->isEmpty()) {
        setErrorMessage(QStringLiteral("Charge ID is required for update"));
        toast(QStringLiteral("Charge ID is required"));
        co_return false;
    }
    const Json body = charge.toRequestBody(true);
    const QString id = *charge.id;
    // The request lambda captures this coroutine's locals by reference. That holds because write()
    // is awaited here, which keeps the frame alive; starting it detached would leave the
    // references dangling.
    co_return co_await write(
        &OtherChargesController::setIsUpdating, [&] { return m_repo->updateOtherCharge(storeId, id, body); },
        "Other charge updated successfully", "Failed to update other charge", storeId, true);
}

QCoro::Task<bool> OtherChargesController::deleteOtherCharge(QString chargeId, QString storeId)
{
    co_return co_await write(
        &OtherChargesController::setIsDeleting, [&] { return m_repo->deleteOtherCharge(storeId, chargeId); },
        "Other charge deleted successfully", "Failed to delete other charge", storeId, true);
}

// Asks write() for no reload and changes the one charge in memory instead, which saves a second
// request after a simple switch. After a refusal the list stays as it was.
QCoro::Task<bool> OtherChargesController::toggleOtherChargeStatus(QString chargeId, bool enabled, QString storeId)
{
    const bool ok = co_await write(
        &OtherChargesController::setIsTogglingStatus,
        [&] { return m_repo->toggleOtherChargeStatus(storeId, chargeId, enabled); }, "Status updated successfully",
        "Failed to update status", storeId, false);
    if (ok) {
        // Searches after the request has returned, so it works on the list as it is then. A charge
        // without an id does not match, and if the charge is no longer listed nothing is changed
        // or signalled.
        for (OtherCharge &c : m_charges)
            if (c.id == chargeId) {
                c.enabled = enabled;
                Q_EMIT otherChargesChanged();
                break;
            }
    }
    co_return ok;
}

// Converts the form's map into a charge. Missing keys fall back to type "fixed" and enabled, with
// the other flags off and the numbers 0.
OtherCharge OtherChargesController::chargeFromVariant(const QVariantMap &m)
{
    OtherCharge c;
    const QString id = m.value(QStringLiteral("id")).toString();
    // An empty id must stay unset rather than become "": submitCharge tells a new charge from an
    // existing one by whether the id is set.
    if (!id.isEmpty())
        c.id = id;
    c.name = m.value(QStringLiteral("name")).toString().trimmed();
    c.value = m.value(QStringLiteral("value")).toDouble();
    c.type = m.value(QStringLiteral("type"), QStringLiteral("fixed")).toString();
    c.enabled = m.value(QStringLiteral("enabled"), true).toBool();
    c.autoApply = m.value(QStringLiteral("autoApply")).toBool();
    c.applyAccordingToCustomerType = m.value(QStringLiteral("applyAccordingToCustomerType")).toBool();
    c.customerTypes = m.value(QStringLiteral("customerTypes")).toStringList();
    c.isTaxable = m.value(QStringLiteral("isTaxable")).toBool();
    c.taxRate = m.value(QStringLiteral("taxRate")).toDouble();
    return c;
}

void OtherChargesController::load()
{
    kvsync::startDetached(fetchAllOtherCharges(selectedStoreId()), QStringLiteral("Other charges load"));
}

namespace {
// Waits for a write and passes its result on as writeFinished, which gives the three UI calls
// below one common signal. The task is taken by value so that it lives in this frame until it has
// finished.
QCoro::Task<> report(OtherChargesController *self, QCoro::Task<bool> task)
{
    const bool ok = co_await std::move(task);
    Q_EMIT self->writeFinished(ok);
}
} // namespace

// One entry point for both forms of the dialog: a charge with an id is updated, one without is
// created. The store id is read at the moment of the call, so a store switch during the request
// does not redirect it.
void OtherChargesController::submitCharge(const QVariantMap &charge)
{
    const OtherCharge c = chargeFromVariant(charge);
    auto task = c.id ? updateOtherCharge(c, selectedStoreId()) : createOtherCharge(c, selectedStoreId());
    kvsync::startDetached(report(this, std::move(task)), QStringLiteral("Other charge save"));
}

void OtherChargesController::removeCharge(const QString &chargeId)
{
    kvsync::startDetached(report(this, deleteOtherCharge(chargeId, selectedStoreId())),
                          QStringLiteral("Other charge delete"));
}

// The shown state follows the server: the row changes once the request has succeeded, not when the
// switch is touched.
void OtherChargesController::setChargeEnabled(const QString &chargeId, bool enabled)
{
    kvsync::startDetached(report(this, toggleOtherChargeStatus(chargeId, enabled, selectedStoreId())),
                          QStringLiteral("Other charge status"));
}

// ---- loyalty ------------------------------------------------------------------------------------

DiscountController::DiscountController(QObject *parent) : QObject(parent), m_repo(std::make_shared<DiscountRepo>())
{
    m_all.message = QStringLiteral("message");
    m_lookup.message = QStringLiteral("message");
}

// Loads the schemes as part of the first registration; later calls return the existing controller
// with whatever it holds.
DiscountController *DiscountController::ensureRegistered()
{
    auto &registry = Registry::instance();
    if (auto *c = registry.tryFind<DiscountController>())
        return c;
    auto *c = registry.put(std::make_unique<DiscountController>(), true);
    c->onInit();
    return c;
}

// Starts the first load in the background. A failure here is just logged, since the user did not
// ask for this load.
void DiscountController::onInit()
{
    QCoro::Task<> task = [](DiscountController *self) -> QCoro::Task<> {
        try {
            co_await self->getAllDiscount();
        } catch (const std::exception &e) {
            qWarning().noquote() << "❌ Loyalty schemes load failed: " + QString::fromUtf8(e.what());
        }
    }(this);
    kvsync::startDetached(std::move(task), QStringLiteral("Loyalty schemes load"));
}

// Fetches the store's schemes and replaces m_all with the answer, successful or not. Success goes
// on to fill the form fields; a refusal shows the server's message and leaves the fields alone.
// Exceptions pass to the caller.
QCoro::Task<> DiscountController::getAllDiscount()
{
    // Before a store is chosen there are no schemes to load (and nothing to tell the user).
    if (InventoryRepo::selectedStoreId().value_or(QString()).isEmpty()) {
        qInfo().noquote() << "Loyalty schemes: no store selected yet";
        co_return;
    }
    // The argument built before the await: GCC 12 mishandles temporaries inside a co_await expression.
    QString store = InventoryRepo::selectedStoreId().value_or(QString());
    m_all = co_await m_repo->getAllDiscountData(std::move(store));
    Q_EMIT allDiscountsChanged();
    if (m_all.status)
        setControllers();
    else
        toast(m_all.message);
}

// Looks up the discount for a customer's mobile number and bill total. The answer is kept in
// m_lookup and signalled in both cases, but the caller gets a value on success alone; otherwise
// the message is shown and the result is empty.
QCoro::Task<std::optional<GetDiscount>> DiscountController::getDiscount(QString mobile, double grandTotal)
{
    QString store = InventoryRepo::selectedStoreId().value_or(QString());
    m_lookup = co_await m_repo->getDiscountData(std::move(store), mobile, grandTotal);
    Q_EMIT discountLookupChanged();
    if (m_lookup.status)
        co_return m_lookup;
    toast(m_lookup.message);
    co_return std::nullopt;
}

void DiscountController::resetDiscountFields()
{
    setFirstNameController(QString());
    setSecondNameController(QString());
}

void DiscountController::resetSecondDiscountFields()
{
    setSecondNameController(QString());
    setSecondValueController(QString());
    setSecondMaxDiscountController(QString());
    setSecondRepeatCycleController(QString());
    setSecondExpiryController(QString());
}

// Copies the first two schemes of m_all into the form's two sets of fields, by position in the
// list. Further schemes stay in m_all without a form field. It must run after m_all has been
// replaced, as getAllDiscount does.
void DiscountController::setControllers()
{
    const QList<DiscountData> &list = m_all.data.discounts;
    if (list.isEmpty()) {
        resetDiscountFields();
        return;
    }
    // Converts a scheme once for both sets and hands the results to the given setter as eleven
    // positional arguments. Their order must match both lambdas below; several neighbours share a
    // type, so a swap would still compile. A maximum of 50 becomes "50.00", a missing repeat cycle
    // the text "null", and the type index is 0 for "REPEAT" and 1 for anything else, including no
    // type.
    const auto fill = [](const DiscountData &d, auto &&set) {
        set(d.name.value_or(QString()), d.discountType.value_or(QString()),
            Utils::shortestNumber(d.discountValue.value_or(0)),
            QString::number(d.maximumDiscountAmount.value_or(0), 'f', 2), d.id.value_or(0),
            d.status == QStringLiteral("ACTIVE"), Utils::shortestNumber(d.minimumAmountForDiscount.value_or(0)),
            d.repeatCycle ? QString::number(*d.repeatCycle) : QStringLiteral("null"), d.expiryDate.value_or(QString()),
            d.type == QStringLiteral("REPEAT") ? 0 : 1, d.discountTC.value_or(QString()));
    };
    fill(list[0], [this](QString name, QString type, QString value, QString max, qint64 id, bool active, QString min,
                         QString cycle, QString expiry, int typeIndex, QString terms) {
        setFirstNameController(name);
        setFirstDiscountType(type);
        setFirstValueController(value);
        setFirstMaxDiscountController(max);
        setFirstDiscountId(id);
        setFirstActive(active);
        setFirstMinAmountController(min);
        setFirstRepeatCycleController(cycle);
        setFirstExpiryController(expiry);
        setFirstTypeIndex(typeIndex);
        setFirstTermsController(terms);
    });
    // With a single scheme the second name, value, maximum, cycle and expiry are emptied, so they
    // do not show values from an earlier, longer list.
    if (list.size() < 2) {
        resetSecondDiscountFields();
        return;
    }
    fill(list[1], [this](QString name, QString type, QString value, QString max, qint64 id, bool active, QString min,
                         QString cycle, QString expiry, int typeIndex, QString terms) {
        setSecondNameController(name);
        setSecondDiscountType(type);
        setSecondValueController(value);
        setSecondMaxDiscountController(max);
        setSecondDiscountId(id);
        setSecondActive(active);
        setSecondMinAmountController(min);
        setSecondRepeatCycleController(cycle);
        setSecondExpiryController(expiry);
        setSecondTypeIndex(typeIndex);
        setSecondTermsController(terms);
    });
}

// Replaces the whole record and then signals, so a reader reacting to the signal gets the new
// values from nextVisitDiscountVariant().
void DiscountController::setNextVisitDiscount(DiscountData d)
{
    m_nextVisit = std::move(d);
    Q_EMIT nextVisitDiscountChanged();
}

QVariantMap DiscountController::nextVisitDiscountVariant() const { return json::toVariant(m_nextVisit.toJson()).toMap(); }
