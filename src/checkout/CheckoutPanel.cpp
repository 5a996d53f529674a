#include "checkout/CheckoutPanel.h"

#include "addons/AddOnPicker.h"
#include "auth/UserController.h"
#include "inventory/InventoryController.h"
#include "billing/BillingControllers.h"
#include "billing/CartSettingModel.h"
#include "billingscreen/BillingRules.h"
#include "cart/CartController.h"
#include "catalog/UnitHelper.h"
#include "contacts/ContactsBook.h"
#include "contacts/CustomerController.h"
#include "core/Clock.h"
#include "core/QmlJson.h"
#include "core/Registry.h"
#include "core/Toast.h"
#include "db/DatabaseService.h"
#include "db/daos/BatchDao.h"
#include "i18n/LocalString.h"
#include "invoices/InvoiceController.h"
#include "net/SessionManager.h"
#include "printing/PaperSizePrintController.h"
#include "printing/PrinterController.h"
#include "printing/PrinterManagerController.h"
#include "shell/AdminPinHelper.h"
#include "stock/BatchSelectionOrchestrator.h"
#include "sync/SyncSupport.h"
#include "ui/Utils.h"

#include <QDebug>
#include <QRegularExpression>
#include <QTime>
#include <cmath>

using cartmath::numText;
using cartmath::round2;

namespace {

const QStringList kOrderOnly{QStringLiteral("customer"),      QStringLiteral("loyaltyDiscount"),
                             QStringLiteral("amountCollect"), QStringLiteral("otherCharge"),
                             QStringLiteral("staff"),         QStringLiteral("remark"),
                             QStringLiteral("orderStatus"),   QStringLiteral("dateTimeChange")};
const QStringList kAlways{QStringLiteral("items"), QStringLiteral("summary")};

QString two(double v) { return QString::number(v, 'f', 2); }
QString rupees(double v) { return QStringLiteral("₹") + two(v); }

double readNumber(const QString &text, bool *ok = nullptr)
{
    bool good = false;
    const double v = text.trimmed().toDouble(&good);
    if (ok)
        *ok = good && std::isfinite(v);
    return good && std::isfinite(v) ? v : 0.0;
}

QVariantMap row(const QString &kind, const QString &label, const QString &value, const QString &color = {},
                bool bold = false)
{
    return {{QStringLiteral("kind"), kind},
            {QStringLiteral("label"), label},
            {QStringLiteral("value"), value},
            {QStringLiteral("color"), color},
            {QStringLiteral("bold"), bold}};
}

template <class T> T *find() { return Registry::instance().tryFind<T>(); }

QString storeIdText() { return SessionManager().getSelectedStoreId().value_or(QString()); }

} // namespace

// ---- rules -------------------------------------------------------------------------------------------------

QStringList checkout::visibleSections(const QStringList &layout, bool orderMode)
{
    QStringList out;
    for (const QString &key : layout)
        if (kAlways.contains(key) || (orderMode && kOrderOnly.contains(key)))
            out << key;
    return out;
}

QString checkout::formatUnitValue(std::optional<double> value)
{
    if (!value)
        return QStringLiteral("1");
    if (*value == std::floor(*value))
        return QString::number(qint64(*value));
    QString t = QString::number(*value, 'f', 2);
    t.remove(QRegularExpression(QStringLiteral("\\.?0+$")));
    return t.isEmpty() || t == QLatin1String("-") ? QStringLiteral("0") : t;
}

QString checkout::capitaliseWords(const QString &text)
{
    if (text.trimmed().isEmpty())
        return text;
    QStringList words = text.split(QLatin1Char(' '));
    for (QString &w : words)
        if (!w.isEmpty())
            w = w.left(1).toUpper() + w.mid(1).toLower();
    return words.join(QLatin1Char(' '));
}

QString checkout::roundOffText(double roundOffAmount)
{
    return (roundOffAmount >= 0 ? QStringLiteral("+") : QStringLiteral("-")) + rupees(std::abs(roundOffAmount));
}

double checkout::looseStep(const QString &unitName, double value, bool decrease)
{
    static const QStringList kilos{QStringLiteral("kg"), QStringLiteral("kgs"), QStringLiteral("kilogram"),
                                   QStringLiteral("kilograms"), QStringLiteral("kilo")};
    const double s = kilos.contains(unitName.trimmed().toLower()) && value < 1 ? 0.001 : 1.0;
    return decrease ? -s : s;
}

double checkout::looseNext(const QString &unitName, double value, bool decrease)
{
    const double s = looseStep(unitName, value, decrease);
    const double n = std::clamp(value + s, 0.0, 999999999.0);
    return std::abs(s) < 1 ? std::round(n * 1000) / 1000 : std::round(n * 10) / 10;
}

QString checkout::splitRefusal(const QString &cashText, double amount)
{
    bool ok = false;
    const double cash = readNumber(cashText, &ok);
    if (!ok)
        return QStringLiteral("Enter the cash amount");
    if (cash < 0)
        return QStringLiteral("Cash cannot be negative");
    if (round2(cash) > round2(amount))
        return QStringLiteral("Cash cannot be more than the amount collected");
    return {};
}

QString checkout::customerNameError(const QString &name, const QString &mobile, double collected, double grandTotal)
{
    if (collected - grandTotal >= 0 || !mobile.isEmpty() || !name.isEmpty())
        return {};
    return QStringLiteral("Amount collected is less than grand total , Customer name is required ");
}

QString checkout::customerMobileError(const QString &name, const QString &mobile, double collected, double grandTotal)
{
    if (collected - grandTotal < 0 && name.isEmpty() && mobile.isEmpty())
        return QStringLiteral("Amount collected is less than grand total, Customer Mobile is required");
    static const QRegularExpression tenDigits(QStringLiteral("^[0-9]{10}$"));
    if (!mobile.isEmpty() && !tenDigits.match(mobile).hasMatch())
        return QStringLiteral("Invalid mobile number");
    return {};
}

QString checkout::formatDate(const QDateTime &date)
{
    if (!date.isValid())
        return QStringLiteral("N/A");
    const QDate d = date.date();
    return QStringLiteral("%1/%2/%3").arg(d.day()).arg(d.month()).arg(d.year());
}

// ---- the panel ---------------------------------------------------------------------------------------------

CheckoutPanel::CheckoutPanel(QObject *parent) : QObject(parent)
{
    // The controllers the panel reads; each is made when none is registered (the first one is kept).
    if (!find<CustomerController>())
        ContactsBook::instance().customers();
    OtherChargesController::ensureRegistered();
    DiscountController::ensureRegistered();
    CartSettingController::ensureRegistered();
    if (!find<UserController>())
        Registry::instance().put(std::make_unique<UserController>(), true);
    m_cart = find<CartController>();
    connectSources();
    if (cart())
        m_details.resize(cart()->cartItems().size());
    syncLines();
}

CheckoutPanel::~CheckoutPanel()
{
    for (const auto &c : m_connections)
        QObject::disconnect(c);
}

CartController *CheckoutPanel::cart() const { return m_cart.data(); }

void CheckoutPanel::connectSources()
{
    CartController *c = cart();
    if (!c)
        return;
    auto on = [this](auto *sender, auto signal, auto slot) { m_connections << connect(sender, signal, this, slot); };
    auto totals = [this] {
        notifyTotals();
        Q_EMIT customerChanged();
    };
    on(c, &CartController::totalsCalculated, totals);
    on(c, &CartController::grandTotalChanged, totals);
    on(c, &CartController::amountCollectedChanged, totals);
    on(c, &CartController::dueAmountChanged, totals);
    on(c, &CartController::isRoundOffEnabledChanged, totals);
    on(c, &CartController::discountChanged, [this] {
        notifyTotals();
        Q_EMIT quickActionsChanged();
    });
    on(c, &CartController::cartItemsChanged, [this] {
        const int n = int(cart()->cartItems().size());
        while (m_details.size() < n)
            m_details << false;
        while (m_details.size() > n)
            m_details.removeLast();
        syncLines();
        Q_EMIT linesChanged();
        notifyTotals();
        Q_EMIT chargesChanged();
    });
    on(c, &CartController::extraChargesChanged, [this] {
        Q_EMIT chargesChanged();
        Q_EMIT quickActionsChanged();
    });
    on(c, &CartController::isOrderModeChanged, [this] {
        Q_EMIT modeChanged();
        Q_EMIT sectionsChanged();
        Q_EMIT quickActionsChanged();
        Q_EMIT linesChanged();
    });
    for (auto signal : {&CartController::showItemsChanged, &CartController::showCustomerSectionChanged,
                        &CartController::assignedStaffNameChanged, &CartController::hasChargesChanged})
        on(c, signal, [this] { Q_EMIT quickActionsChanged(); });
    on(c, &CartController::loyaltyChanged, [this] { Q_EMIT loyaltyChanged(); });
    on(c, &CartController::tablePageLeaveRequested, [this] {
        if (hasTable())
            Q_EMIT leavePageRequested();
    });
    on(c, &CartController::customerNameControllerChanged, [this] { Q_EMIT customerChanged(); });
    on(c, &CartController::customerMobileControllerChanged, [this] { Q_EMIT customerChanged(); });
    // The automatic charges follow the order type, which is chosen outside the panel.
    on(c, &CartController::customerTypeChanged, [this] {
        kvsync::startDetached(applyAutoChargesOnTypeChange(), QStringLiteral("Auto-charges"));
    });
    if (auto *settings = find<CartSettingController>())
        on(settings, &CartSettingController::layoutOrderChanged, [this] { Q_EMIT sectionsChanged(); });
    if (auto *invoice = find<InvoiceController>()) {
        on(invoice, &InvoiceController::enableCustomBillNoPrefixChanged, [this] { Q_EMIT settingsChanged(); });
        on(invoice, &InvoiceController::enableLoyaltyDiscountChanged, [this] { Q_EMIT loyaltyChanged(); });
    }
    if (auto *charges = find<OtherChargesController>())
        on(charges, &OtherChargesController::otherChargesChanged, [this] { Q_EMIT chargeDialogChanged(); });
}

void CheckoutPanel::setTable(const QVariant &table)
{
    if (m_table == table)
        return;
    m_table = table;
    Q_EMIT tableChanged();
    Q_EMIT quickActionsChanged();
}

void CheckoutPanel::setStartInOrderMode(bool v)
{
    if (m_startInOrderMode == v)
        return;
    m_startInOrderMode = v;
    Q_EMIT startInOrderModeChanged();
}

bool CheckoutPanel::orderMode() const { return cart() && cart()->isOrderMode(); }

bool CheckoutPanel::hasTable() const
{
    const QVariantMap t = m_table.toMap();
    return m_table.isValid() && !m_table.isNull() && !t.isEmpty();
}

std::optional<qint64> CheckoutPanel::tableId() const
{
    const QVariant id = m_table.toMap().value(QStringLiteral("id"));
    bool ok = false;
    const qint64 v = id.toLongLong(&ok);
    return ok && id.isValid() && !id.isNull() ? std::optional<qint64>(v) : std::nullopt;
}

qint64 CheckoutPanel::tableNo() const { return m_table.toMap().value(QStringLiteral("tableNo")).toLongLong(); }

QString CheckoutPanel::tableStatus() const { return m_table.toMap().value(QStringLiteral("tableStatus")).toString(); }

QStringList CheckoutPanel::sections() const
{
    auto *settings = find<CartSettingController>();
    // No stored layout (or none loaded yet): the default order.
    QStringList layout = settings ? settings->layoutOrder() : QStringList{};
    if (layout.isEmpty())
        layout = cartsettings::sectionKeys();
    return checkout::visibleSections(layout, orderMode());
}

void CheckoutPanel::start()
{
    CartController *c = cart();
    if (!c || m_started)
        return;
    m_started = true;
    setOrderMode(m_startInOrderMode);
    // An edit shows the order's own date; a new sale the time it is opened (the tap takes its own time).
    const QDateTime shown = c->isEditMode() && c->selectedDate().isValid() ? c->selectedDate() : Clock::get().now();
    c->setOrderDateController(shown.toString(QStringLiteral("dd-MM-yyyy")));
    kvsync::startDetached(loadTableCharge(), QStringLiteral("Table charge"));
    c->setOrderTimeController(shown.toString(QStringLiteral("hh:mm AP")));
    if (auto *printer = find<PrinterController>())
        printer->getStoreSetting(true);
    if (c->isEditMode()) {
        // The order's own payment status and amount collected stay.
        m_initialAmountCollected = c->amountCollectedController();
        c->scheduleGrandTotal(c->amountCollected());
    } else {
        kvsync::startDetached(c->applyAutoChargesOnInit(), QStringLiteral("Auto-charges on start"));
        c->setPaymentSplit({});
        const bool credit = c->paymentMethod().toUpper() == QLatin1String("CREDIT");
        c->setPaymentStatus(hasTable() || credit ? QStringLiteral("PENDING") : QStringLiteral("PAID"));
        c->scheduleGrandTotal();
    }
    Q_EMIT sectionsChanged();
    Q_EMIT linesChanged();
}

QCoro::Task<> CheckoutPanel::loadTableCharge()
{
    QPointer<CheckoutPanel> self(this);
    const std::optional<qint64> id = tableId();
    if (!hasTable() || !id || !cart())
        co_return;
    QPointer<CartController> c = cart();
    co_await c->tablecharges(QString::number(*id), storeIdText(), tableNo());
}

QCoro::Task<> CheckoutPanel::applyAutoChargesOnTypeChange()
{
    QPointer<CartController> c = cart();
    try {
        OtherChargesController *charges = OtherChargesController::ensureRegistered();
        if (charges->charges().isEmpty())
            co_await charges->fetchAllOtherCharges(storeIdText());
        if (!c)
            co_return;
        Json definitions = Json::array();
        for (const OtherCharge &d : charges->charges())
            definitions.push_back(d.toJson());
        co_await c->applyAutoChargesBasedOnCustomerType(definitions, c->customerType());
    } catch (const std::exception &e) {
        qWarning().noquote() << "❌ Error applying auto-charges on customer type change: " << e.what();
    }
}

void CheckoutPanel::setOrderMode(bool orderModeOn)
{
    CartController *c = cart();
    if (!c)
        return;
    // The KOT flag follows every switch, so the bill is never totalled as a ticket (or the reverse).
    c->setIsOrderMode(orderModeOn);
    c->setIsCreatingKot(!orderModeOn);
    c->scheduleGrandTotal();
    Q_EMIT modeChanged();
    Q_EMIT sectionsChanged();
    Q_EMIT quickActionsChanged();
}

QVariantList CheckoutPanel::quickActions() const
{
    CartController *c = cart();
    if (!c)
        return {};
    auto action = [](const QString &key, const QString &label, const QString &icon, bool on) {
        return QVariantMap{{QStringLiteral("key"), key},
                           {QStringLiteral("label"), label},
                           {QStringLiteral("icon"), icon},
                           {QStringLiteral("highlighted"), on}};
    };
    QVariantList out;
    const auto t = [](const char *key) { return LocalString::instance().text(QLatin1String(key)); };
    out << action(QStringLiteral("items"), t("items"), QStringLiteral("≡"), c->showItems());
    if (orderMode()) {
        out << action(QStringLiteral("discount"), t("discount"), QStringLiteral("%"), c->discount() > 0);
        out << action(QStringLiteral("charges"), t("charges"), QStringLiteral("₹"),
                      !c->extraCharges().isEmpty());
        out << action(QStringLiteral("customers"), t("customers"), QStringLiteral("☺"),
                      c->showCustomerSection());
        out << action(QStringLiteral("staff"), t("staff"), QStringLiteral("✦"),
                      !c->assignedStaffName().isEmpty());
    }
    if (hasTable())
        out << action(QStringLiteral("kot"), orderMode() ? t("kot") : t("cre_ord"),
                      QStringLiteral("»"), !orderMode());
    return out;
}

void CheckoutPanel::tapQuickAction(const QString &key)
{
    CartController *c = cart();
    if (!c)
        return;
    if (key == QLatin1String("items")) {
        c->setShowItems(!c->showItems());
    } else if (key == QLatin1String("discount")) {
        Q_EMIT discountDialogRequested();
    } else if (key == QLatin1String("charges")) {
        openChargeDialog();
        Q_EMIT chargesDialogRequested();
    } else if (key == QLatin1String("customers")) {
        c->setShowCustomerSection(!c->showCustomerSection());
        if (c->showCustomerSection())
            Q_EMIT customerFocusRequested();
    } else if (key == QLatin1String("staff")) {
        Q_EMIT staffDialogRequested();
    } else if (key == QLatin1String("kot") && hasTable()) {
        if (orderMode()) {
            setQuestionKind(QStringLiteral("clearForKot"));
            setQuestion(LocalString::instance().text(QStringLiteral("chk_clear_for_kot")));
        } else if (AdminPinHelper::shouldRequireAdminPinForPendingTable(tableStatus())) {
            setPinOpen(true);
        } else {
            kotToOrderFlow();
        }
    }
}

bool CheckoutPanel::submitPin(const QString &pin)
{
    if (!pinOpen())
        return false;
    if (!AdminPinHelper::validatePin(pin))
        return false;
    setPinOpen(false);
    kotToOrderFlow();
    return true;
}

void CheckoutPanel::cancelPin() { setPinOpen(false); }

void CheckoutPanel::pinAccepted()
{
    if (!pinOpen())
        return;
    setPinOpen(false);
    kotToOrderFlow();
}

void CheckoutPanel::kotToOrderFlow()
{
    CartController *c = cart();
    setOrderMode(true);
    setModeSwitches(modeSwitches() + 1);
    qDebug().noquote() << "Checkout mode switches:" << modeSwitches();
    c->setCustomerType(QStringLiteral("DINE_IN"));
    const QVariantList pending = m_table.toMap().value(QStringLiteral("pendingKots")).toList();
    if (!pending.isEmpty())
        kvsync::startDetached(loadPendingKots(), QStringLiteral("Pending KOTs"));
}

QCoro::Task<> CheckoutPanel::loadPendingKots()
{
    QPointer<CartController> c = cart();
    BulkTables t;
    try {
        t = BulkTables::fromJson(json::fromQml(m_table));
    } catch (const std::exception &e) {
        qWarning().noquote() << "❌ Table not readable:" << e.what();
        co_return;
    }
    c->setSelectedTable(t);
    Utils::showLoading();
    try {
        co_await c->addPendingKotItemsToCart(t);
    } catch (const std::exception &e) {
        qWarning().noquote() << "❌ Pending KOTs not loaded:" << e.what();
    }
    if (c)
        c->setCustomerType(QStringLiteral("DINE_IN"));
    Utils::hideLoading();
}

// "G. Total" tapped: the lines are built again from the cart's products (their prices and stock read anew).
void CheckoutPanel::tapGrandTotal()
{
    if (CartController *c = cart())
        kvsync::startDetached(c->setCartItems(), QStringLiteral("Cart lines rebuilt"));
}

void CheckoutPanel::answerQuestion(bool yes)
{
    const QString kind = questionKind();
    CartController *c = cart();
    // "No" to the discount keeps the question open until the total without the discount is known.
    const bool discountNo = kind == QLatin1String("discount") && !yes && c && m_pendingPrintIndex >= 0;
    if (!discountNo) {
        setQuestion({});
        setQuestionKind({});
    }
    if (!c)
        return;
    if (kind == QLatin1String("clearForKot")) {
        if (!yes)
            return;
        c->clearCartItems();
        setOrderMode(false);
        setModeSwitches(modeSwitches() + 1);
    } else if (kind == QLatin1String("discount")) {
        const int index = std::exchange(m_pendingPrintIndex, -1);
        if (index < 0)
            return;
        if (!yes) {
            // "No" removes the whole bill discount: its type and value too, so no later total brings it back.
            c->setDiscountType(QStringLiteral("amount"));
            c->setDiscountValue(0);
            c->setDiscountController({});
            c->updateDiscount(0);
            c->setIsLoyaltyDiscountApplied(false);
            QPointer<CheckoutPanel> self(this);
            auto go = [](QPointer<CheckoutPanel> self, QPointer<CartController> cart, int index) -> QCoro::Task<> {
                co_await cart->calculateGrandTotal();
                if (!self || !cart)
                    co_return;
                if (cart->grandTotal() < 0) {
                    // Nothing is created and the question stays for another answer.
                    self->m_pendingPrintIndex = index;
                    ToastBus::show(LocalString::instance().text(QStringLiteral("disc_more_than_total")));
                    co_return;
                }
                self->setQuestion({});
                self->setQuestionKind({});
                self->createOrderNow(index);
            };
            kvsync::startDetached(go(self, c, index), QStringLiteral("Order without discount"));
            return;
        }
        createOrderNow(index);
    }
}

// ---- customer -------------------------------------------------------------------------------------------------

QString CheckoutPanel::nameError() const
{
    CartController *c = cart();
    return c ? checkout::customerNameError(c->customerNameController(), c->customerMobileController(),
                                           c->amountCollected(), c->grandTotal())
             : QString();
}

QString CheckoutPanel::mobileError() const
{
    CartController *c = cart();
    return c ? checkout::customerMobileError(c->customerNameController(), c->customerMobileController(),
                                             c->amountCollected(), c->grandTotal())
             : QString();
}

void CheckoutPanel::validateCustomer() { setIsMobileValid(mobileError().isEmpty()); }

void CheckoutPanel::removeLoyaltyDiscount()
{
    CartController *c = cart();
    // Only a discount that loyalty applied goes; a bill discount typed by the cashier stays.
    if (c->isLoyaltyDiscountApplied())
        kvsync::startDetached(c->applyDiscount(std::nullopt, 0), QStringLiteral("Loyalty reset"));
    c->applyNextTimeDiscount(std::nullopt);
}

// Emptying the name or the mobile empties the whole customer, the previous due with it.
void CheckoutPanel::clearCustomer(CartController *c)
{
    c->setCustomerNameController({});
    c->setCustomerMobileController({});
    c->setRemarkController({});
    c->setCustomerGstEditingController({});
    c->setCustomerAddressLine1EditingController({});
    c->setDueAmount(0);
    c->scheduleGrandTotal(c->amountCollected());
}

// After a change of the customer: suggestions for what was typed; a full mobile number recomputes the
// totals and looks up the loyalty discount, anything shorter drops a loyalty discount.
void CheckoutPanel::followCustomer(CartController *c, const QString &typed)
{
    if (auto *customers = find<CustomerController>())
        customers->getCustomerSuggestions(typed);
    const bool loyalty = find<InvoiceController>() && find<InvoiceController>()->enableLoyaltyDiscount();
    if (c->customerMobileController().size() == 10) {
        c->scheduleGrandTotal(c->amountCollected());
        if (loyalty)
            kvsync::startDetached(c->fetchdiscountlist(), QStringLiteral("Loyalty lookup"));
    } else if (loyalty) {
        removeLoyaltyDiscount();
    }
    Q_EMIT customerChanged();
}

void CheckoutPanel::editCustomerName(const QString &text)
{
    CartController *c = cart();
    if (!c)
        return;
    if (text.isEmpty())
        clearCustomer(c);
    c->setCustomerNameController(text);
    followCustomer(c, text);
}

void CheckoutPanel::editCustomerMobile(const QString &text)
{
    CartController *c = cart();
    if (!c)
        return;
    if (text.isEmpty())
        clearCustomer(c);
    c->setCustomerMobileController(text);
    if (!isMobileValid())
        setIsMobileValid(true);
    followCustomer(c, text);
}

void CheckoutPanel::leaveCustomerField()
{
    CartController *c = cart();
    auto *invoice = find<InvoiceController>();
    if (c && invoice && invoice->enableLoyaltyDiscount() && c->customerMobileController().size() == 10)
        kvsync::startDetached(c->fetchdiscountlist(), QStringLiteral("Loyalty lookup"));
}

void CheckoutPanel::pickSuggestion(int index)
{
    CartController *c = cart();
    auto *customers = find<CustomerController>();
    if (!c || !customers || index < 0 || index >= int(customers->suggestions().size()))
        return;
    const CustomerModel picked = customers->suggestions()[size_t(index)];
    // Only the customer already picked (mobile and name) closes the list; a typed mobile is filled in.
    if (c->customerMobileController() == picked.mobile.value_or(QString())
        && c->customerNameController().trimmed() == picked.name.value_or(QString()).trimmed()) {
        customers->getCustomerSuggestions(QString());
        return;
    }
    c->setCustomerMobileController(picked.mobile.value_or(QString()));
    c->setCustomerAddressLine1EditingController(picked.addressLine1.value_or(QString()));
    c->setCustomerGstEditingController(picked.gstNumber.value_or(QString()));
    c->setCustomerNameController(picked.name.value_or(QString()));
    const double previous = c->dueAmount();
    c->setDueAmount(picked.due());
    customers->getCustomerSuggestions(QString());
    // A picked due (or one taken away) changes the grand total: the amount collected follows it.
    if (picked.due() != 0 || previous != 0)
        c->scheduleGrandTotal();
    auto *invoice = find<InvoiceController>();
    if (invoice && invoice->enableLoyaltyDiscount() && orderMode())
        kvsync::startDetached(c->fetchdiscountlist(), QStringLiteral("Loyalty lookup"));
    Q_EMIT customerChanged();
}

QString CheckoutPanel::loyaltyAppliedText() const
{
    CartController *c = cart();
    if (!c || !c->isLoyaltyDiscountApplied() || c->discount() <= 0)
        return {};
    return c->appliedLoyaltyDiscount().name.value_or(QString()) + QStringLiteral(" Applied - ") + rupees(c->discount()) +
           QStringLiteral(" Off");
}

QString CheckoutPanel::nextTimeText() const
{
    CartController *c = cart();
    if (!c || !c->hasNextTimeDiscount())
        return {};
    const DiscountData &d = c->nextTimeLoyaltyDiscount();
    QString t = d.name.value_or(QStringLiteral("Loyalty")) + QStringLiteral(" - ") + d.discountValueText();
    if (d.maximumDiscountAmount)
        t += QStringLiteral("  Off upto ₹") + numText(*d.maximumDiscountAmount);
    else
        t += QStringLiteral("  Off");
    return t;
}

// ---- payment -------------------------------------------------------------------------------------------------

void CheckoutPanel::selectPaymentMethod(const QString &method)
{
    CartController *c = cart();
    if (!c)
        return;
    const QString previous = c->paymentMethod();
    c->setPaymentMethod(method);
    if (method.toUpper() == QLatin1String("CREDIT")) {
        // Nothing is collected on credit, so the sale cannot be paid.
        c->setIsAmountCollected(false);
        c->setAmountCollected(0);
        c->setAmountCollectedController(QStringLiteral("0"));
        c->setPaymentStatus(QStringLiteral("PENDING"));
    } else {
        c->setIsAmountCollected(true);
        if (previous.toUpper() == QLatin1String("CREDIT")) {
            if (!hasTable())
                c->setPaymentStatus(QStringLiteral("PAID"));
            c->scheduleGrandTotal();
        }
    }
    Q_EMIT totalsChanged();
}

void CheckoutPanel::editAmountCollected(const QString &text)
{
    CartController *c = cart();
    if (!c)
        return;
    c->setAmountCollectedController(text);
    c->setAmountCollected(readNumber(text));
    Q_EMIT totalsChanged();
    Q_EMIT customerChanged();
}

void CheckoutPanel::setPaid(bool paid)
{
    CartController *c = cart();
    if (!c)
        return;
    // A credit sale is never marked paid.
    const bool credit = c->paymentMethod().toUpper() == QLatin1String("CREDIT");
    c->setPaymentStatus(paid && !credit ? QStringLiteral("PAID") : QStringLiteral("PENDING"));
}

void CheckoutPanel::setRoundOff(bool on)
{
    CartController *c = cart();
    if (!c)
        return;
    c->setIsRoundOffEnabled(on);
    kvsync::startDetached(c->calculateGrandTotal(c->amountCollected()), QStringLiteral("Round off"));
}

void CheckoutPanel::setGuests(const QString &text)
{
    bool ok = false;
    const qint64 n = text.trimmed().toLongLong(&ok);
    if (cart())
        cart()->setPax(ok ? n : 1);
}

QString CheckoutPanel::amountHint() const
{
    CartController *c = cart();
    if (!c)
        return {};
    // A total below zero is the customer's advance covering the sale: what is left of it stays with the
    // customer, so only money collected beyond a positive total is returned.
    const double d = round2(c->amountCollected() - std::max(0.0, c->grandTotal()));
    if (d == 0 || (d < 0 && c->grandTotal() <= 0))
        return {};
    return LocalString::instance().text(d > 0 ? QStringLiteral("need_to_ret") : QStringLiteral("need_to_coll")) + QStringLiteral("₹ ") +
           two(std::abs(d));
}

QString CheckoutPanel::grandTotalText() const { return cart() ? two(cart()->grandTotal()) : QStringLiteral("0.00"); }

QString CheckoutPanel::collapsedBarText() const
{
    CartController *c = cart();
    if (!c)
        return {};
    return QString::number(c->cartItems().size()) + QLatin1Char(' ') + LocalString::instance().text(QStringLiteral("items")) +
           QStringLiteral(" / ") + rupees(c->itemTotalWithoutTax());
}

QString CheckoutPanel::money(double v) const { return rupees(v); }

namespace {
QString label(const char *key) { return LocalString::instance().text(QLatin1String(key)); }
} // namespace

QVariantList CheckoutPanel::summaryRows() const
{
    CartController *c = cart();
    if (!c)
        return {};
    const bool om = orderMode();
    QVariantList rows;
    rows << row(QStringLiteral("row"), label("item_total_bt"), rupees(c->itemTotalWithoutTax()));
    if (c->productDiscount() > 0)
        rows << row(QStringLiteral("row"), label("prod_disc"), QStringLiteral("- ") + rupees(c->productDiscount()),
                    QStringLiteral("#D32F2F"));
    if (om)
        rows << row(QStringLiteral("divider"), {}, {});
    if (c->tableCharges() > 0)
        rows << row(QStringLiteral("row"), label("tbl_charge"), rupees(c->tableCharges()));
    if (om) {
        rows << row(QStringLiteral("charges"), label("other_charges"), rupees(c->totalOtherCharges()));
        QString discountLabel = label("total_disc");
        if (c->discountType() == QLatin1String("percentage") && c->discountValue() != 0)
            discountLabel += QLatin1Char(' ') + numText(c->discountValue()) + QStringLiteral("%");
        rows << row(QStringLiteral("discount"), discountLabel, QStringLiteral("- ") + rupees(c->discount()));
    }
    const double chargeTax =
        std::max(0.0, round2(c->tax() - c->baseItemTax() - c->totalAddonTax() - c->tableChargesTax()));
    if (om && c->tax() > 0)
        rows << row(QStringLiteral("divider"), {}, {});
    if (c->baseItemTax() > 0)
        rows << row(QStringLiteral("row"), label("item_tax"), rupees(c->baseItemTax()));
    if (c->totalAddonTax() > 0)
        rows << row(QStringLiteral("row"), label("addon_tax"), rupees(c->totalAddonTax()));
    if (chargeTax > 0)
        rows << row(QStringLiteral("row"), label("other_chg_tax"), rupees(chargeTax));
    if (c->tableChargesTaxRate() > 0)
        rows << row(QStringLiteral("row"), label("table_tax") + QStringLiteral(" (") + numText(c->tableChargesTaxRate()) + QStringLiteral("%)"),
                    rupees(c->tableChargesTax()));
    if (c->tax() > 0)
        rows << row(QStringLiteral("row"), label("total_tax"), rupees(c->tax()));
    if (om)
        rows << row(QStringLiteral("divider"), {}, {});
    rows << row(QStringLiteral("row"), label("sub_total_it"), rupees(c->netItemTotal() + c->tax()), {}, true);
    rows << row(QStringLiteral("divider"), {}, {});
    if (c->dueAmount() != 0)
        rows << row(QStringLiteral("due"), label("previous_due"), rupees(c->dueAmount()), QStringLiteral("#E65100"));
    if (c->isRoundOffEnabled())
        rows << row(QStringLiteral("row"), label("round_off_row"), checkout::roundOffText(c->roundOffAmount()),
                    c->roundOffAmount() > 0 ? QStringLiteral("#2E7D32") : QStringLiteral("#D32F2F"));
    rows << row(QStringLiteral("grand"), label("grand_total"), rupees(c->grandTotal()), QStringLiteral("#1565C0"), true);
    return rows;
}

void CheckoutPanel::editSplitCash(const QString &text)
{
    CartController *c = cart();
    setSplitCash(text);
    const double amount = readNumber(c->amountCollectedController());
    setSplitUpi(two(amount - readNumber(text)));
    setSplitError(checkout::splitRefusal(text, amount));
}

bool CheckoutPanel::submitSplit()
{
    CartController *c = cart();
    if (!splitOpen() || !c)
        return false;
    const double amount = readNumber(c->amountCollectedController());
    const QString refusal = checkout::splitRefusal(splitCash(), amount);
    setSplitError(refusal);
    if (!refusal.isEmpty())
        return false;
    const double cash = round2(readNumber(splitCash()));
    SplitPaymentMethod cashPart, upiPart;
    cashPart.paymentMethod = QStringLiteral("CASH");
    cashPart.amount = cash;
    upiPart.paymentMethod = QStringLiteral("UPI");
    upiPart.amount = round2(amount - cash); // the parts add up to the amount collected
    c->setPaymentSplit({cashPart, upiPart});
    setSplitOpen(false);
    const int index = std::exchange(m_pendingPrintIndex, -1);
    if (index >= 0)
        beginOrder(index);
    return true;
}

void CheckoutPanel::closeSplit()
{
    setSplitOpen(false);
    m_pendingPrintIndex = -1;
}

// ---- actions ------------------------------------------------------------------------------------------------

void CheckoutPanel::tapOrderButton(int printIndex)
{
    CartController *c = cart();
    if (!c || !c->isOrderButtonEnabled() || printIndex < 0 || printIndex > 3 || busy())
        return;
    if (!c->orderDatePicked() && !c->isEditMode()) {
        const QDateTime now = Clock::get().now();
        c->setOrderDateController(now.toString(QStringLiteral("dd-MM-yyyy")));
        c->setOrderTimeController(now.toString(QStringLiteral("hh:mm AP")));
    }
    // The form: every field's own check.
    const QString refusal = !nameError().isEmpty()             ? nameError()
                            : !mobileError().isEmpty()         ? mobileError()
                            : c->amountCollectedController().trimmed().isEmpty() ? QStringLiteral("Amount collected is required")
                                                                                  : QString();
    validateCustomer();
    if (!refusal.isEmpty()) {
        ToastBus::show(refusal);
        return;
    }
    // Amounts beyond what a shop can mean (or not numbers at all) never become an order.
    bool collectedOk = false;
    const double collected = c->amountCollectedController().trimmed().toDouble(&collectedOk);
    const QString bound = !collectedOk ? billingrules::amountBoundError(std::nan(""))
                          : !billingrules::amountBoundError(collected).isEmpty() ? billingrules::amountBoundError(collected)
                                                                                 : billingrules::amountBoundError(c->grandTotal());
    if (!bound.isEmpty()) {
        ToastBus::show(bound);
        return;
    }
    if (c->paymentMethod().toUpper() == QLatin1String("CASH + UPI")) {
        QString cash = c->amountCollectedController();
        QString upi = QStringLiteral("0");
        if (c->isEditMode() && c->amountCollectedController() == m_initialAmountCollected) {
            // The order's cash part as a cashier types it: "100", "99.5".
            const auto typed = [](double v) {
                QString t = QString::number(round2(v), 'f', 2);
                while (t.endsWith(QLatin1Char('0')))
                    t.chop(1);
                if (t.endsWith(QLatin1Char('.')))
                    t.chop(1);
                return t;
            };
            for (const SplitPaymentMethod &p : c->paymentSplit()) {
                if (p.paymentMethod.value_or(QString()).toUpper() == QLatin1String("CASH"))
                    cash = typed(p.amount.value_or(0));
                if (p.paymentMethod.value_or(QString()).toUpper() == QLatin1String("UPI"))
                    upi = numText(p.amount.value_or(0));
            }
        }
        m_pendingPrintIndex = printIndex;
        setSplitCash(cash);
        setSplitUpi(upi == QLatin1String("0") ? two(readNumber(c->amountCollectedController()) - readNumber(cash)) : upi);
        setSplitError({});
        setSplitOpen(true);
        return;
    }
    beginOrder(printIndex);
}

void CheckoutPanel::beginOrder(int printIndex)
{
    CartController *c = cart();
    bool ok = false;
    const double collected = c->amountCollectedController().trimmed().toDouble(&ok);
    if (ok)
        c->setAmountCollected(collected);
    const double d = round2(c->discount());
    if (d > 0) {
        m_pendingPrintIndex = printIndex;
        setQuestionKind(QStringLiteral("discount"));
        setQuestion(LocalString::fill(LocalString::instance().text(QStringLiteral("chk_discount_q")), two(d)));
        return;
    }
    createOrderNow(printIndex);
}

void CheckoutPanel::createOrderNow(int printIndex)
{
    CartController *c = cart();
    QPointer<CheckoutPanel> self(this);
    const bool counterSale = !hasTable();
    auto run = [](QPointer<CheckoutPanel> self, QPointer<CartController> cart, bool counter,
                  int index) -> QCoro::Task<> {
        co_await cart->createOrderButtonTap(counter, index);
        // A table's page is left after its order; a counter sale stays on the billing screen.
        if (self && !counter && cart && cart->cartItems().isEmpty())
            Q_EMIT self->leavePageRequested();
    };
    kvsync::startDetached(run(self, c, counterSale, printIndex), QStringLiteral("Create order"));
}

void CheckoutPanel::tapKotButton(bool print)
{
    CartController *c = cart();
    if (!c)
        return;
    if (!c->isOrderButtonEnabled() || busy()) {
        if (!print)
            c->setIsOrderButtonEnabled(true);
        return;
    }
    if (!Utils::checkForPermission(QStringLiteral("kot"), QStringLiteral("add"))) {
        ToastBus::show(QStringLiteral("Permission Denied"));
        return;
    }
    if (c->cartItems().isEmpty()) {
        ToastBus::show(LocalString::instance().text(QStringLiteral("pls_ad_item_to_cart")));
        return;
    }
    kvsync::startDetached(runKot(print), QStringLiteral("Create KOT"));
}

QCoro::Task<> CheckoutPanel::runKot(bool print)
{
    QPointer<CheckoutPanel> self(this);
    QPointer<CartController> c = cart();
    setBusy(true);
    Utils::showLoading();
    try {
        const BaseResponse r = co_await c->createKot();
        if (r.ok() && c) {
            const qint64 kotId = r.data.is_object() ? json::lenient::toInt(r.data, "id") : 0;
            c->setKotRemarkController({});
            c->setTableNoController({});
            co_await c->clearCart();
            if (print) {
                auto *manager = find<PrinterManagerController>();
                auto *paper = find<PaperSizePrintController>();
                if (manager && paper) {
                    const auto items = co_await manager->getPrinterItemsByKotId(kotId);
                    if (items && !items->isEmpty())
                        co_await paper->printKotToAssignedDevices(*items, false);
                }
                if (c)
                    co_await c->clearCart();
            }
        }
    } catch (const std::exception &e) {
        ToastBus::show(QStringLiteral("Failed to create KOT. Please try again."));
        qWarning().noquote() << "❌ KOT creation failed: " << e.what();
    }
    Utils::hideLoading();
    if (c)
        c->setIsOrderButtonEnabled(true);
    if (self) {
        self->setBusy(false);
        Q_EMIT self->leavePageRequested();
    }
}

// ---- staff, status, date --------------------------------------------------------------------------------------

void CheckoutPanel::pickStaff(qint64 id, const QString &name, const QString &mobile)
{
    CartController *c = cart();
    c->setStaffNameController(name + QStringLiteral("(") + mobile + QStringLiteral(")"));
    c->setAssignedStaffId(id);
    c->setAssignedStaffName(name);
}

void CheckoutPanel::removeStaff()
{
    CartController *c = cart();
    c->setStaffNameController({});
    c->setAssignedStaffId(0);
    c->setAssignedStaffName({});
}

QVariantList CheckoutPanel::statusOptions() const
{
    QStringList list{QStringLiteral("PENDING"),   QStringLiteral("ACCEPTED"),  QStringLiteral("OUT_FOR_DELIVERY"),
                     QStringLiteral("PREPARING"), QStringLiteral("DELIVERED"), QStringLiteral("COMPLETED")};
    if (cart() && cart()->isEditMode())
        list << QStringLiteral("REJECTED") << QStringLiteral("CANCELLED");
    QVariantList out;
    for (const QString &s : list)
        out << QVariantMap{{QStringLiteral("label"), s}, {QStringLiteral("text"), QString(s).replace('_', ' ')}};
    return out;
}

void CheckoutPanel::setOrderStatus(const QString &status)
{
    if (cart())
        cart()->setOrderStatus(status);
}

bool CheckoutPanel::showStatusSection() const
{
    // A numbered table's order takes the table's status; an absent number counts as a number.
    const QVariantMap t = m_table.toMap();
    return !hasTable() || (t.contains(QStringLiteral("tableNo")) && !t.value(QStringLiteral("tableNo")).isNull() && tableNo() == 0);
}

bool CheckoutPanel::showDateTimeSection() const
{
    auto *invoice = find<InvoiceController>();
    return invoice && invoice->enableCustomBillNoPrefix();
}

void CheckoutPanel::pickDate(const QDate &date)
{
    CartController *c = cart();
    setOrderDateEdited(true);
    if (!date.isValid() || !c)
        return;
    const QDateTime at(date, QTime(0, 0));
    c->setOrderDatePicked(true);
    c->setSelectedDate(at);
    c->setOrderDate(at);
    c->setOrderDateController(date.toString(QStringLiteral("yyyy-MM-dd")));
}

void CheckoutPanel::pickTime(int hour, int minute)
{
    CartController *c = cart();
    setOrderDateEdited(true);
    if (!c || hour < 0 || hour > 23 || minute < 0 || minute > 59)
        return;
    const QDateTime at(c->orderDate().date(), QTime(hour, minute));
    c->setOrderDatePicked(true);
    c->setSelectedDate(at);
    c->setOrderDate(at);
    c->setOrderTimeController(at.toString(QStringLiteral("hh:mm AP")));
}

// ---- lines ---------------------------------------------------------------------------------------------------

const Cart *CheckoutPanel::lineAt(int index) const
{
    CartController *c = cart();
    if (!c || index < 0 || index >= int(c->cartItems().size()))
        return nullptr;
    return &c->cartItems()[index];
}

QVariantMap CheckoutPanel::lineMap(const Cart &l, int index) const
{
    QVariantMap m;
    const Product &p = l.product;
    QString name = checkout::capitaliseWords(p.name.value_or(QString()));
    if (l.variant)
        name = checkout::capitaliseWords(l.variant->name.value_or(p.name.value_or(QString()))) + QStringLiteral(" (") +
               checkout::capitaliseWords(p.name.value_or(QString())) + QStringLiteral(")");
    m[QStringLiteral("name")] = name;
    const bool loose = l.isMeasured();
    m[QStringLiteral("loose")] = loose;
    m[QStringLiteral("quantityText")] = loose ? checkout::formatUnitValue(l.unitValue) + QLatin1Char(' ') + l.unitName.value_or(QString())
                                              : QString::number(l.quantity);
    m[QStringLiteral("total")] = two(l.totalAmount);
    m[QStringLiteral("remark")] = l.remark.value_or(QString());
    m[QStringLiteral("expanded")] = index < m_details.size() && m_details[index];
    // Add-ons: two shown, the rest behind "+n more".
    // The price shown is the one of the price category chosen on the billing screen, with its tax when it
    // includes tax.
    const auto *inventory = find<InventoryController>();
    const std::optional<qint64> menu = inventory && inventory->selectedMenu() != 0
                                           ? std::optional<qint64>(inventory->selectedMenu())
                                           : std::nullopt;
    auto addonText = [menu](const AddOn &a) {
        return a.name.value_or(QString()) + QStringLiteral(" (₹") + a.getDisplayPrice(a.getPriceForCategory(menu), &a) +
               QStringLiteral(") × ") + QString::number(a.selectedQuantity);
    };
    const QList<AddOn> addons = l.lineAddons();
    QStringList shown, rest;
    for (int i = 0; i < addons.size(); ++i)
        (i < 2 ? shown : rest) << addonText(addons[i]);
    m[QStringLiteral("addonText")] = shown.join(QStringLiteral(", "));
    m[QStringLiteral("addonMore")] = rest.isEmpty() ? QString() : QStringLiteral("+%1 more").arg(rest.size());
    m[QStringLiteral("addonRest")] = rest.join(QLatin1Char('\n'));
    const bool offersAddons = l.variant ? l.variant->addons && !l.variant->addons->isEmpty()
                                        : p.addons && !p.addons->isEmpty();
    m[QStringLiteral("canAddAddons")] = addons.isEmpty() && offersAddons;
    // The detail box.
    QVariantList details;
    const double price = l.priceWithOutTax;
    details << QVariantMap{{QStringLiteral("label"), QStringLiteral("Price")},
                           {QStringLiteral("value"), loose ? two(l.pricePerUnit > 0 ? l.pricePerUnit : price) +
                                                                 QStringLiteral(" per ") +
                                                                 (l.unitName.value_or(QString()).trimmed().isEmpty()
                                                                      ? QStringLiteral("unit")
                                                                      : *l.unitName)
                                                           : two(price)}};
    // A counted line's MRP, struck through beside its price when they differ.
    if (!loose) {
        const double shownPrice = price != 0 ? price
                                  : l.variant ? l.variant->price.value_or(l.variant->mrp.value_or(0))
                                              : p.price.value_or(p.mrp.value_or(0));
        const double mrp = l.variant ? l.variant->mrp.value_or(0) : p.mrp.value_or(0);
        QVariantMap first = details.first().toMap();
        first[QStringLiteral("value")] = two(shownPrice);
        if (std::abs(mrp - shownPrice) >= 0.005)
            first[QStringLiteral("struck")] = two(mrp);
        details[0] = first;
    }
    if (p.taxRateCurrent().value_or(0) > 0)
        details << QVariantMap{{QStringLiteral("label"), QStringLiteral("Tax")},
                               {QStringLiteral("value"), numText(*p.taxRateCurrent()) + QStringLiteral("% = ") +
                                                             two(l.taxAmount / (l.quantity > 0 ? double(l.quantity) : 1.0))}};
    if (l.discountValue > 0) {
        QString v = numText(l.discountValue) + QLatin1Char(' ');
        if (l.discountType != QLatin1String("amount"))
            v += QStringLiteral("% = ") + numText(l.discountValue * p.price.value_or(0) * double(l.quantity) / 100.0);
        details << QVariantMap{{QStringLiteral("label"), QStringLiteral("Discount")}, {QStringLiteral("value"), v}};
    }
    m[QStringLiteral("details")] = details;
    // Batch and serial box.
    const QStringList serials = l.serialNumbers.value_or(QStringList{});
    const bool hasBatch = l.batchNumber && !l.batchNumber->trimmed().isEmpty();
    m[QStringLiteral("showBatchBox")] = l.batchId.has_value() || !serials.isEmpty();
    QVariantList chips;
    auto chip = [&](const QString &text, const QString &color) {
        chips << QVariantMap{{QStringLiteral("text"), text}, {QStringLiteral("color"), color}};
    };
    if (p.requiresSerialNumber.value_or(false))
        chip(QStringLiteral("Serial required"), QStringLiteral("#2E7D32"));
    if (p.allowBatchSelection.value_or(false))
        chip(QStringLiteral("Batch enabled"), QStringLiteral("#EF6C00"));
    if (p.warrantyPeriodMonths.value_or(0) > 0)
        chip(QStringLiteral("Warranty %1m").arg(*p.warrantyPeriodMonths), QStringLiteral("#6A1B9A"));
    if (hasBatch)
        chip(QStringLiteral("Batch: ") + *l.batchNumber, QStringLiteral("#546E7A"));
    if (l.expiryDate)
        chip(QStringLiteral("Exp: ") + checkout::formatDate(*l.expiryDate), QStringLiteral("#546E7A"));
    if (l.manufacturingDate)
        chip(QStringLiteral("Mfg: ") + checkout::formatDate(*l.manufacturingDate), QStringLiteral("#546E7A"));
    if (!serials.isEmpty())
        chip(QStringLiteral("Serials: %1").arg(serials.size()), QStringLiteral("#2E7D32"));
    m[QStringLiteral("batchChips")] = chips;
    m[QStringLiteral("serials")] = serials;
    m[QStringLiteral("shownSerials")] = QStringList(serials.mid(0, 2));
    m[QStringLiteral("hiddenSerials")] = serials.size() > 2 ? QStringLiteral("+%1 more").arg(serials.size() - 2) : QString();
    m[QStringLiteral("canEditBatch")] = (p.requiresSerialNumber.value_or(false) || p.allowBatchSelection.value_or(false)) &&
                                        (hasBatch || !serials.isEmpty());
    return m;
}

QVariantList CheckoutPanel::lines() const
{
    return m_lineModel.maps();
}

void CheckoutPanel::notifyTotals()
{
    // One change of the cart is heard several times (its lines, the total, the grand total, the due
    // amount): the summary's rows are built again only when what they show changed.
    QVariantList shown = summaryRows();
    shown << amountHint() << grandTotalText() << collapsedBarText();
    if (m_totalsNotified && shown == m_shownTotals)
        return;
    m_shownTotals = std::move(shown);
    m_totalsNotified = true;
    Q_EMIT totalsChanged();
}

void CheckoutPanel::syncLines()
{
    static const QList<Cart> none;
    m_lineModel.sync(cart() ? cart()->cartItems() : none, m_details,
                     [this](const Cart &line, int row) { return lineMap(line, row); });
}

void CheckoutPanel::toggleDetails(int index)
{
    if (index < 0 || index >= m_details.size())
        return;
    m_details[index] = !m_details[index];
    syncLines();
    Q_EMIT linesChanged();
}

void CheckoutPanel::plus(int index)
{
    const Cart *l = lineAt(index);
    if (!l)
        return;
    if (l->product.requiresSerialNumber.value_or(false)) {
        ToastBus::show(QStringLiteral("Please add serial items from product list"));
        return;
    }
    if (cart()->cartViewMode() != 1 && l->product.isOutOfStock.value_or(false)) {
        ToastBus::show(LocalString::instance().text(QStringLiteral("out_of_stock")));
        return;
    }
    CartController::AddOptions o;
    o.selectedProductAddons = l->addons;
    o.selectedVariantAddons = l->variantAddons;
    o.batchId = l->batchId;
    o.batchNumber = l->batchNumber;
    o.expiryDate = l->expiryDate;
    o.manufacturingDate = l->manufacturingDate;
    o.serialNumbers = l->serialNumbers;
    kvsync::startDetached([](QPointer<CartController> c, Product p, std::optional<Variants> v,
                             CartController::AddOptions o) -> QCoro::Task<> { co_await c->addItem(p, v, 1, o); }(
                              cart(), l->product, l->variant, o),
                          QStringLiteral("Line plus"));
}

void CheckoutPanel::minus(int index)
{
    const Cart *l = lineAt(index);
    if (!l)
        return;
    const Cart line = *l;
    if (line.product.requiresSerialNumber.value_or(false) && line.serialNumbers && !line.serialNumbers->isEmpty())
        kvsync::startDetached(cart()->deleteItem(line.product, line.variant, line), QStringLiteral("Line delete"));
    else
        kvsync::startDetached(cart()->removeItem(line.product, line.variant, line), QStringLiteral("Line minus"));
}

void CheckoutPanel::step(int index, bool decrease)
{
    const Cart *l = lineAt(index);
    if (!l)
        return;
    const Cart line = *l;
    if (line.product.requiresSerialNumber.value_or(false)) {
        ToastBus::show(QStringLiteral("Please add serial items from product list"));
        return;
    }
    const QString unit = line.unitName.value_or(QString());
    const double v = line.unitValue;
    const double n = checkout::looseNext(unit, v, decrease);
    if (n == v)
        return;
    const double p = line.pricePerUnit > 0 ? line.pricePerUnit : line.priceWithOutTax;
    if (cart()->cartViewMode() != 1 && !decrease && line.product.isOutOfStock.value_or(false)) {
        ToastBus::show(LocalString::instance().text(QStringLiteral("out_of_stock")));
        return;
    }
    kvsync::startDetached(
        [](QPointer<CartController> c, Cart l, double v, double n, double p) -> QCoro::Task<> {
            co_await c->updateEditableUnit(l.product, l.addons.value_or(QList<AddOn>{}),
                                           l.variantAddons.value_or(QList<AddOn>{}), l.unitId,
                                           l.unitName.value_or(QString()), v, p * n, n, l.variant);
        }(cart(), line, v, n, p),
        QStringLiteral("Loose step"));
}

void CheckoutPanel::deleteLine(int index)
{
    const Cart *l = lineAt(index);
    if (!l)
        return;
    const Cart line = *l;
    kvsync::startDetached(cart()->deleteItem(line.product, line.variant, line), QStringLiteral("Line delete"));
}

void CheckoutPanel::setInstruction(int index, const QString &text)
{
    const Cart *l = lineAt(index);
    if (!l)
        return;
    const Cart line = *l;
    CartController::UpdateOptions o;
    o.selectedProductAddons = line.addons;
    o.selectedVariantAddons = line.variantAddons;
    o.taxRate = line.taxRate;
    o.discountType = line.discountType;
    o.discountValue = line.discountValue;
    o.unitId = line.unitId;
    o.batchSerial = line.batchSelection();
    kvsync::startDetached(
        [](QPointer<CartController> c, Cart l, QString text, CartController::UpdateOptions o) -> QCoro::Task<> {
            co_await c->updateQuantity(l.product, l.variant, l.quantity, text.trimmed(), l.unitValue, l.unitName, o);
        }(cart(), line, text, o),
        QStringLiteral("Special instruction"));
}

void CheckoutPanel::changeBatchSerial(int index)
{
    const Cart *l = lineAt(index);
    if (!l)
        return;
    auto change = [](QPointer<CartController> c, Cart line) -> QCoro::Task<> {
        std::optional<BatchSelectionResult> old = line.batchSelection();
        BatchCartLine request;
        request.product = line.product;
        request.quantity = line.quantity;
        request.pricePerUnit = line.priceWithOutTax;
        request.totalAmount = line.totalAmount;
        request.batchId = line.batchId;
        request.batchNumber = line.batchNumber;
        request.expiryDate = line.expiryDate;
        request.manufacturingDate = line.manufacturingDate;
        request.serialNumbers = line.serialNumbers;
        const std::optional<BatchCartLine> picked = co_await BatchSelectionOrchestrator::instance().handleChangeBatchSerial(
            request, line.variant ? line.variant->id : std::nullopt, line.product.allowBatchSelection.value_or(false),
            line.product.requiresSerialNumber.value_or(false));
        if (!picked || !c)
            co_return;
        BatchSelectionResult next{picked->batchId, picked->batchNumber, picked->expiryDate, picked->manufacturingDate,
                                  picked->serialNumbers};
        if (old && !old->hasBatch() && (!old->serialNumbers || old->serialNumbers->isEmpty()))
            old.reset();
        co_await c->replaceCartItemBatchSerial(line, next, old);
    };
    kvsync::startDetached(change(cart(), *l), QStringLiteral("Batch and serial change"));
}

QObject *CheckoutPanel::addOnPickerFor(int index, bool editing)
{
    const Cart *l = lineAt(index);
    auto *inventory = find<InventoryController>();
    if (!l || !inventory)
        return nullptr;
    const QList<AddOn> selected = editing ? l->lineAddons() : QList<AddOn>{};
    m_pickerOld.clear();
    QVariantList working;
    for (const AddOn &a : selected) {
        m_pickerOld << AddOn::fromJson(a.toJson()); // copies, so the picker never edits the line's own
        working << json::toVariant(a.toJson());
    }
    inventory->setSelectedAddOns(working);
    if (m_picker)
        m_picker->deleteLater();
    m_picker = new AddOnPicker(this);
    m_picker->setIsAdd(false);
    m_picker->setIsCartEdit(true);
    m_picker->setIsCart(true);
    m_picker->productAddons = l->variant ? l->variant->addons : l->product.addons;
    m_picker->product = l->product;
    m_picker->variant = l->variant;
    m_pickerLine = index;
    m_picker->open();
    return m_picker.data();
}

void CheckoutPanel::closeAddOnPicker(bool accepted)
{
    const Cart *l = lineAt(m_pickerLine);
    if (accepted && l && m_picker)
        kvsync::startDetached(cart()->replaceCartItemAddons(*l, m_picker->selectedAddOns(), m_pickerOld),
                              QStringLiteral("Line add-ons"));
    if (auto *inventory = find<InventoryController>())
        inventory->setSelectedAddOns({});
    m_pickerLine = -1;
    m_pickerOld.clear();
}

QVariantList CheckoutPanel::serialDetails(const QStringList &serials) const
{
    QVariantList out;
    const QString storeId = storeIdText();
    if (storeId.isEmpty())
        return out;
    try {
        SerialNumberDao dao(DatabaseService::database());
        for (const QString &s : serials) {
            QVariantMap m{{QStringLiteral("serial"), s}};
            const auto r = dao.getSerialNumberByNumber(s, storeId);
            m[QStringLiteral("found")] = r.has_value();
            QStringList lines;
            if (r) {
                if (r->imei && !r->imei->isEmpty())
                    lines << QStringLiteral("IMEI: ") + *r->imei;
                if (r->macAddress && !r->macAddress->isEmpty())
                    lines << QStringLiteral("MAC: ") + *r->macAddress;
                if (r->manufacturingDate)
                    lines << QStringLiteral("Mfg: ") + checkout::formatDate(*r->manufacturingDate);
                if (r->warrantyEndDate)
                    lines << QStringLiteral("Warranty end: ") + checkout::formatDate(*r->warrantyEndDate);
                if (!r->status.isEmpty())
                    lines << QStringLiteral("Status: ") + r->status;
            } else {
                lines << QStringLiteral("No local record");
            }
            m[QStringLiteral("lines")] = lines;
            out << m;
        }
    } catch (const std::exception &e) {
        qWarning().noquote() << "⚠️ Serial details:" << e.what();
        return {};
    }
    return out;
}

// ---- charges -------------------------------------------------------------------------------------------------

QVariantList CheckoutPanel::appliedCharges() const
{
    QVariantList out;
    if (!cart() || !orderMode())
        return out;
    for (const ExtraCharge &c : cart()->extraCharges())
        out << QVariantMap{{QStringLiteral("name"), c.name},
                           {QStringLiteral("percentage"), c.type == QLatin1String("percentage")},
                           {QStringLiteral("valueText"), numText(c.value) + QStringLiteral("%")},
                           {QStringLiteral("amountText"), c.amount == 0 ? QString() : two(c.amount)}};
    return out;
}

void CheckoutPanel::editChargeAmount(const QString &name, const QString &text)
{
    CartController *c = cart();
    for (const ExtraCharge &e : c->extraCharges())
        if (e.name == name) {
            if (e.type == QLatin1String("percentage")) {
                ToastBus::show(QStringLiteral("Percent Type Charges Can not be Edited"));
                return;
            }
            c->updateExtraCharge(e.name, e.isTaxable, readNumber(text), e.taxRate);
            return;
        }
}

void CheckoutPanel::removeCharge(const QString &name)
{
    cart()->removeExtraChargeByName(name);
    cart()->scheduleGrandTotal();
}

void CheckoutPanel::openChargeDialog()
{
    m_chargeDialogReady = false;
    m_selectedChargeIds.clear();
    Q_EMIT chargeDialogChanged();
    kvsync::startDetached(loadChargeDefinitions(), QStringLiteral("Charge definitions"));
}

QCoro::Task<> CheckoutPanel::loadChargeDefinitions()
{
    QPointer<CheckoutPanel> self(this);
    OtherChargesController *charges = OtherChargesController::ensureRegistered();
    co_await charges->fetchAllOtherCharges(storeIdText());
    if (!self || self->m_chargeDialogReady || !self->cart())
        co_return;
    QStringList names;
    for (const ExtraCharge &c : self->cart()->extraCharges())
        names << c.name.toLower().trimmed();
    self->m_selectedChargeIds.clear();
    for (const OtherCharge &d : charges->charges())
        if (d.enabled && d.id && names.contains(d.name.toLower().trimmed()))
            self->m_selectedChargeIds << *d.id;
    self->m_chargeDialogReady = true;
    Q_EMIT self->chargeDialogChanged();
}

QVariantList CheckoutPanel::chargeCards() const
{
    QVariantList out;
    auto *charges = find<OtherChargesController>();
    if (!charges || !cart())
        return out;
    QStringList inCart;
    for (const ExtraCharge &c : cart()->extraCharges())
        inCart << c.name.toLower().trimmed();
    const double base = cart()->itemTotalWithoutTax();
    for (const OtherCharge &d : charges->charges()) {
        if (!d.enabled)
            continue;
        QVariantMap m;
        m[QStringLiteral("id")] = d.id.value_or(QString());
        m[QStringLiteral("name")] = d.name;
        m[QStringLiteral("type")] = d.type.toUpper();
        m[QStringLiteral("valueText")] = d.isPercentage() ? two(d.value) + QStringLiteral("%") : rupees(d.value);
        m[QStringLiteral("taxText")] = d.isTaxable ? QStringLiteral("Tax ") + numText(d.taxRate) + QStringLiteral("%")
                                                   : QStringLiteral("No Tax");
        m[QStringLiteral("estimated")] = d.isPercentage() ? QStringLiteral("Estimated: ") + rupees(d.value * base / 100.0)
                                                          : QString();
        m[QStringLiteral("inCart")] = inCart.contains(d.name.toLower().trimmed());
        m[QStringLiteral("selected")] = d.id && m_selectedChargeIds.contains(*d.id);
        out << m;
    }
    return out;
}

void CheckoutPanel::toggleChargeSelection(const QString &id)
{
    auto *charges = find<OtherChargesController>();
    if (id.isEmpty() || !charges)
        return;
    if (m_selectedChargeIds.contains(id)) {
        m_selectedChargeIds.removeAll(id);
        for (const OtherCharge &d : charges->charges())
            if (d.id == id)
                cart()->removeExtraChargeByName(d.name);
    } else {
        m_selectedChargeIds << id;
    }
    Q_EMIT chargeDialogChanged();
}

bool CheckoutPanel::addSelectedCharges()
{
    auto *charges = find<OtherChargesController>();
    CartController *c = cart();
    if (m_selectedChargeIds.isEmpty() || !charges || !c)
        return false;
    for (const OtherCharge &d : charges->charges()) {
        if (!d.enabled || !d.id || !m_selectedChargeIds.contains(*d.id))
            continue;
        bool present = false;
        for (const ExtraCharge &e : c->extraCharges())
            present = present || e.name.toLower().trimmed() == d.name.toLower().trimmed();
        if (present)
            continue;
        const double amount = d.isPercentage() ? d.value * c->itemTotalWithoutTax() / 100.0 : d.value;
        c->addExtraCharge(d.name, d.isTaxable, d.type, amount, d.value, d.isTaxable ? d.taxRate : 0.0);
    }
    c->scheduleGrandTotal();
    return true;
}
