/*
 * Drives the checkout side of a sale: it turns the shared sale, payment, table and customer
 * objects into rows, texts and flags for a view, and turns taps and typing back into changes on
 * them. The figures live in the current Sale and SalePayment, whose signals connectSources passes
 * on as the panel's own. An order goes from tapOrderButton through the field checks, the cash and
 * UPI split when that method is chosen, and the discount question of beginOrder to createOrderNow.
 * m_pendingPrintIndex carries the tapped print index across those two dialogs. Slow work runs as
 * detached coroutines, which keep QPointers to what may be gone when they resume.
 */
#include "checkout/CheckoutPanel.h"

#include "auth/UserController.h"
#include "billing/BillingControllers.h"
#include "billing/CartSettingModel.h"
#include "billingscreen/BillingRules.h"
#include "cart/OrderSubmission.h"
#include "cart/SaleLoyalty.h"
#include "cart/Sale.h"
#include "cart/SalePayment.h"
#include "cart/SaleTable.h"
#include "cart/TableSale.h"
#include "checkout/CustomerForm.h"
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
#include "ui/NumberRules.h"
#include "ui/Utils.h"
#include "checkout/CheckoutFormat.h"

#include <QDebug>
#include <QRegularExpression>
#include <QTime>
#include <cmath>

using cartmath::numText;
using cartmath::round2;
using namespace checkoutfmt;

namespace {
// Longer than the gap a scanner leaves between its keys (the wedge's 100 ms).
constexpr int kCustomerSearchPauseMs = 250;

// Sections that need order mode. visibleSections drops a key found neither here nor in kAlways, so
// a new section has to join one of the two lists to be seen.
const QStringList kOrderOnly{QStringLiteral("customer"),      QStringLiteral("loyaltyDiscount"),
                             QStringLiteral("amountCollect"), QStringLiteral("otherCharge"),
                             QStringLiteral("staff"),         QStringLiteral("remark"),
                             QStringLiteral("orderStatus"),   QStringLiteral("dateTimeChange")};
const QStringList kAlways{QStringLiteral("items"), QStringLiteral("summary")};

} // namespace

// ---- rules -------------------------------------------------------------------------------------------------

QStringList checkout::visibleSections(const QStringList &layout, bool orderMode)
{
    // The layout decides the order and the lists only filter it: a layout of staff, items gives
    // both in order mode and items alone otherwise.
    QStringList out;
    for (const QString &key : layout)
        if (kAlways.contains(key) || (orderMode && kOrderOnly.contains(key)))
            out << key;
    return out;
}

// A missing value reads as "1". Whole numbers lose their decimals (2.0 gives "2") and the others
// keep at most two without trailing zeros: 2.5 goes through "2.50" to "2.5", and 0.75 stays
// "0.75".
QString checkout::formatUnitValue(std::optional<double> value)
{
    if (!value)
        return QStringLiteral("1");
    if (*value == std::floor(*value))
        return QString::number(qint64(*value));
    // Two fixed decimals guarantee a point in the text, so the pattern cannot eat zeros of the
    // whole part: 99.999 becomes "100.00" and then "100".
    QString t = QString::number(*value, 'f', 2);
    t.remove(QRegularExpression(QStringLiteral("\\.?0+$")));
    return t.isEmpty() || t == QLatin1String("-") ? QStringLiteral("0") : t;
}

// Upper-cases the first letter of each space-separated word and lower-cases the rest, so "raVI
// kumar" becomes "Ravi Kumar". Blank text comes back as it was.
QString checkout::capitaliseWords(const QString &text)
{
    if (text.trimmed().isEmpty())
        return text;
    // Runs of spaces split into empty parts, which are skipped below but joined again, so the
    // spacing of the text survives.
    QStringList words = text.split(QLatin1Char(' '));
    for (QString &w : words)
        if (!w.isEmpty())
            w = w.left(1).toUpper() + w.mid(1).toLower();
    return words.join(QLatin1Char(' '));
}

// The round-off as the bill applies it: what rounding added to the unrounded total ("+") or took off it ("-"),
// so the rows above it and it add up to the grand total; `roundOffAmount` is the unrounded total less the
// rounded one (601.12 billed as 601.00: "-₹0.12").
QString checkout::roundOffText(double roundOffAmount)
{
    // A round-off of exactly zero gets the plus, because minus zero still compares as not below
    // zero. The sign is put in front of the absolute amount, ahead of the currency mark.
    const double applied = -roundOffAmount;
    return (applied >= 0 ? QStringLiteral("+") : QStringLiteral("-")) + rupees(std::abs(applied));
}

// Returns the signed step for a loose quantity: 0.001 for a kilo unit below 1, and 1 for
// everything else. Case and outer spaces of the unit name don't matter, so " KG" counts as a kilo.
double checkout::looseStep(const QString &unitName, double value, bool decrease)
{
    static const QStringList kilos{QStringLiteral("kg"), QStringLiteral("kgs"), QStringLiteral("kilogram"),
                                   QStringLiteral("kilograms"), QStringLiteral("kilo")};
    // The limit is strict: 0.999 kg moves by 0.001, while 1 kg already moves by a whole unit.
    const double s = kilos.contains(unitName.trimmed().toLower()) && value < 1 ? 0.001 : 1.0;
    return decrease ? -s : s;
}

// Applies looseStep once and keeps the result between 0 and 999999999: 0.25 kg stepped up gives
// 0.251, and 0.5 of a non-kilo unit stepped down gives 0 and not a negative quantity.
double checkout::looseNext(const QString &unitName, double value, bool decrease)
{
    const double s = looseStep(unitName, value, decrease);
    const double n = std::clamp(value + s, 0.0, 999999999.0);
    // Rounding clears the binary residue of the addition. The precision goes with the step, since
    // a step of 0.001 would vanish if only one decimal were kept.
    return std::abs(s) < 1 ? std::round(n * 1000) / 1000 : std::round(n * 10) / 10;
}

// Returns the message that refuses the cash part of a split, or an empty string when it is
// acceptable. Both editSplitCash and submitSplit use it, so the text shown while typing and the
// final check agree.
QString checkout::splitRefusal(const QString &cashText, double amount)
{
    const auto text = [](const char *key) { return LocalString::instance().text(QLatin1String(key)); };
    // The number rule speaks first, so the value below is read only from text that passed it.
    if (const QString said = NumberRules::error(cashText, text("cash"), QStringLiteral("amountOrZero")); !said.isEmpty())
        return said;
    const double cash = NumberRules::value(cashText, QStringLiteral("amountOrZero"));
    // Both sides are rounded to two decimals, so a binary residue cannot refuse cash equal to the
    // amount. Equality is allowed and leaves nothing for UPI.
    if (round2(cash) > round2(amount))
        return text("split_cash_above");
    return {};
}

// Day, month and year without padding, so 5 March 2024 reads "5/3/2024"; an invalid date reads
// "N/A".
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
    m_sale = Sale::current();
    // Every start of this single-shot timer begins the wait again, so a burst of keys leads to one
    // search, for the text that followCustomer last stored in m_customerTyped.
    m_customerSearch = new QTimer(this);
    m_customerSearch->setSingleShot(true);
    m_customerSearch->setInterval(kCustomerSearchPauseMs);
    connect(m_customerSearch, &QTimer::timeout, this, [this] {
        if (auto *customers = find<CustomerController>())
            customers->getCustomerSuggestions(m_customerTyped);
    });
    connectSources();
    // One flag for each cart line. The linesChanged handler in connectSources keeps the two
    // lengths equal from here on.
    if (hasSale())
        m_details.resize(sale()->cartItems().size());
    syncLines();
    // Each row model gets the signal to follow, a function that builds its rows, and the field
    // that identifies a row.
    m_quickActionRows.follow(this, &CheckoutPanel::quickActionsChanged, [this] { return quickActions(); },
                             QStringLiteral("key"));
    // Summary rows carry no field that is unique, since several of them are dividers with empty
    // labels, so their position is added to serve as the key.
    m_summaryRowModel.follow(this, &CheckoutPanel::totalsChanged, [this] {
        QVariantList rows = summaryRows();
        for (qsizetype i = 0; i < rows.size(); ++i) {
            QVariantMap row = rows[i].toMap();
            row.insert(QStringLiteral("position"), QString::number(i));
            rows[i] = row;
        }
        return rows;
    }, QStringLiteral("position"));
    m_appliedChargeRows.follow(this, &CheckoutPanel::chargesChanged, [this] { return appliedCharges(); },
                               QStringLiteral("name"));
    m_chargeCardRows.follow(this, &CheckoutPanel::chargeDialogChanged, [this] { return chargeCards(); },
                            QStringLiteral("id"));
}

// Cuts the collected connections while the panel's members still exist. QObject's own destructor
// would do it only after they are destroyed, and the handlers read members such as m_details.
CheckoutPanel::~CheckoutPanel()
{
    for (const auto &c : m_connections)
        QObject::disconnect(c);
}

// The guard that methods here use before they reach for the sale or its payment. m_sale is taken
// in the constructor and turns null when that object is destroyed.
bool CheckoutPanel::hasSale() const { return !m_sale.isNull(); }

// These accessors have to work without an instance: the coroutine lambdas in answerQuestion and
// createOrderNow call sale() although they capture nothing.
Sale *CheckoutPanel::sale() { return Sale::current(); }
SalePayment *CheckoutPanel::payment() { return SalePayment::current(); }
SaleTable *CheckoutPanel::saleTable() { return SaleTable::current(); }
TableSale *CheckoutPanel::tableSale() { return TableSale::current(); }

void CheckoutPanel::connectSources()
{
    // The constructor is what calls this, so the sale has to exist by then for the panel to follow
    // it.
    if (!hasSale())
        return;
    // Connects and also records the connection in m_connections, which the destructor goes
    // through. A connection made without this helper would miss that clean-up.
    auto on = [this](auto *sender, auto signal, auto slot) { m_connections << connect(sender, signal, this, slot); };
    // Customer listeners are told too, because nameError and mobileError depend on the amount
    // collected and the grand total: a changed total can make a name required or optional.
    auto totals = [this] {
        notifyTotals();
        Q_EMIT customerChanged();
    };
    Sale *figures = sale();
    SalePayment *paid = payment();
    on(figures, &Sale::totalsCalculated, totals);
    on(figures, &Sale::grandTotalChanged, totals);
    on(paid, &SalePayment::amountCollectedChanged, totals);
    on(paid, &SalePayment::dueAmountChanged, totals);
    on(figures, &Sale::isRoundOffEnabledChanged, totals);
    // The discount quick action is highlighted while the discount is above zero, so the actions
    // are refreshed along with the totals.
    on(figures, &Sale::discountChanged, [this] {
        notifyTotals();
        Q_EMIT quickActionsChanged();
    });
    // Brings the flags and the line rows up to date first and only then emits, so listeners that
    // read them back find the new state.
    on(figures, &Sale::linesChanged, [this] {
        const int n = int(sale()->cartItems().size());
        // Only the length is adjusted: going from 3 to 5 lines appends two false flags, and going
        // from 5 to 3 drops the last two.
        while (m_details.size() < n)
            m_details << false;
        while (m_details.size() > n)
            m_details.removeLast();
        syncLines();
        Q_EMIT linesChanged();
        notifyTotals();
        Q_EMIT chargesChanged();
    });
    // The sale emptied (billed, cleared, parked, or made ready for an order's edit): the panel's own part of it
    // starts afresh with the next one (the customer's further fields folded, the charges' estimates of nothing).
    on(figures, &Sale::cleared, [this] {
        setShowMoreCustomerDetails(false);
        setIsMobileValid(true);
        setOrderDateEdited(false);
        Q_EMIT chargeDialogChanged();
    });
    on(figures, &Sale::chargesChanged, [this] {
        Q_EMIT chargesChanged();
        Q_EMIT quickActionsChanged();
    });
    // The mode decides which sections and which quick actions exist, so a switch made directly on
    // the sale has to refresh them as setOrderMode does.
    on(figures, &Sale::isOrderModeChanged, [this] {
        Q_EMIT modeChanged();
        Q_EMIT sectionsChanged();
        Q_EMIT quickActionsChanged();
        Q_EMIT linesChanged();
    });
    // These three signals feed the highlights of the items, customers and staff actions. The loop
    // needs them to have the same signature, since the braced list holds one pointer type.
    for (auto signal : {&SalePayment::showItemsChanged, &SalePayment::showCustomerSectionChanged,
                        &SalePayment::assignedStaffNameChanged})
        on(paid, signal, [this] { Q_EMIT quickActionsChanged(); });
    on(figures, &Sale::hasChargesChanged, [this] { Q_EMIT quickActionsChanged(); });
    on(paid, &SalePayment::loyaltyChanged, [this] { Q_EMIT loyaltyChanged(); });
    // A counter sale has no table page to leave, so the request counts only while a table is set.
    on(OrderSubmission::current(), &OrderSubmission::tablePageLeaveRequested, [this] {
        if (hasTable())
            Q_EMIT leavePageRequested();
    });
    on(CustomerForm::current(), &CustomerForm::nameChanged, [this] { Q_EMIT customerChanged(); });
    on(CustomerForm::current(), &CustomerForm::mobileChanged, [this] { Q_EMIT customerChanged(); });
    // A sale cleared (billed, emptied, parked) starts the next one as the panel's start does: with the
    // automatic charges of its order type.
    on(figures, &Sale::cleared, [this] {
        // This is a second handler on the same signal. Qt runs direct connections in the order
        // they were made, so the resets above come before the charges are applied.
        kvsync::startDetached(sale()->applyAutoChargesOnInit(), QStringLiteral("Auto-charges on a new sale"));
    });
    // The automatic charges follow the order type, which is chosen outside the panel.
    on(paid, &SalePayment::customerTypeChanged, [this] {
        kvsync::startDetached(applyAutoChargesOnTypeChange(), QStringLiteral("Auto-charges"));
    });
    if (auto *settings = find<CartSettingController>())
        on(settings, &CartSettingController::layoutOrderChanged, [this] { Q_EMIT sectionsChanged(); });
    // The constructor doesn't create this controller, unlike the settings and charges ones, so the
    // panel has to work when it is absent.
    if (auto *invoice = find<InvoiceController>()) {
        on(invoice, &InvoiceController::enableCustomBillNoPrefixChanged, [this] { Q_EMIT settingsChanged(); });
        on(invoice, &InvoiceController::enableLoyaltyDiscountChanged, [this] { Q_EMIT loyaltyChanged(); });
    }
    if (auto *charges = find<OtherChargesController>())
        on(charges, &OtherChargesController::otherChargesChanged, [this] { Q_EMIT chargeDialogChanged(); });
}

// The early return keeps an unchanged table from signalling again. Quick actions follow the table
// because the "kot" action exists only with one.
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

bool CheckoutPanel::orderMode() const { return hasSale() && sale()->isOrderMode(); }

// A table counts as present only when the variant holds a map with at least one entry, so an empty
// map from the view means a counter sale.
bool CheckoutPanel::hasTable() const
{
    const QVariantMap t = m_table.toMap();
    return m_table.isValid() && !m_table.isNull() && !t.isEmpty();
}

// Empty when the id is missing, null or not a number, which keeps such cases apart from a real id
// of 0.
std::optional<qint64> CheckoutPanel::tableId() const
{
    const QVariant id = m_table.toMap().value(QStringLiteral("id"));
    bool ok = false;
    const qint64 v = id.toLongLong(&ok);
    return ok && id.isValid() && !id.isNull() ? std::optional<qint64>(v) : std::nullopt;
}

// Gives 0 for a missing or non-numeric entry as well as for a real 0, which is why
// showStatusSection also looks at the entry itself.
qint64 CheckoutPanel::tableNo() const { return m_table.toMap().value(QStringLiteral("tableNo")).toLongLong(); }

QString CheckoutPanel::tableStatus() const { return m_table.toMap().value(QStringLiteral("tableStatus")).toString(); }

QStringList CheckoutPanel::sections() const
{
    auto *settings = find<CartSettingController>();
    // No stored layout (or none loaded yet): the default order.
    QStringList layout = settings ? settings->layoutOrder() : QStringList{};
    // Even the default order goes through visibleSections below, so the mode decides what is seen
    // in either case.
    if (layout.isEmpty())
        layout = cartsettings::sectionKeys();
    return checkout::visibleSections(layout, orderMode());
}

// Prepares the payment fields and totals when the panel opens. It does nothing without a sale and
// runs once until restart clears m_started, so a repeated call cannot reset a payment status the
// cashier has already changed.
void CheckoutPanel::start()
{
    if (!hasSale() || m_started)
        return;
    m_started = true;
    setOrderMode(m_startInOrderMode);
    // An edit shows the order's own date; a new sale the time it is opened (the tap takes its own time).
    const QDateTime shown =
        sale()->isEditMode() && payment()->selectedDate().isValid() ? payment()->selectedDate() : Clock::get().now();
    // Both fields are filled from the single moment in shown, so date and time cannot fall on
    // different sides of midnight.
    payment()->setOrderDateController(shown.toString(QStringLiteral("dd-MM-yyyy")));
    kvsync::startDetached(loadTableCharge(), QStringLiteral("Table charge"));
    payment()->setOrderTimeController(shown.toString(QStringLiteral("hh:mm AP")));
    if (auto *printer = find<PrinterController>())
        printer->getStoreSetting(true);
    // An edit must keep what the order already has, while a new sale gets its automatic charges,
    // no split, and a status worked out from table and payment method.
    if (sale()->isEditMode()) {
        // The order's own payment status and amount collected stay.
        m_initialAmountCollected = payment()->amountCollectedController();
        // Passing the amount keeps it as it is. The call without an argument, used for a new sale
        // below, lets the amount collected follow the total.
        sale()->scheduleGrandTotal(payment()->amountCollected());
    } else {
        kvsync::startDetached(sale()->applyAutoChargesOnInit(), QStringLiteral("Auto-charges on start"));
        payment()->setPaymentSplit({});
        const bool credit = payment()->paymentMethod().toUpper() == QLatin1String("CREDIT");
        // A table's order and a credit sale start as PENDING, since nothing has been paid yet; a
        // cash sale at the counter starts as PAID.
        payment()->setPaymentStatus(hasTable() || credit ? QStringLiteral("PENDING") : QStringLiteral("PAID"));
        sale()->scheduleGrandTotal();
    }
    Q_EMIT sectionsChanged();
    Q_EMIT linesChanged();
}

// Clearing the flag first is what lets start run its whole set-up again.
void CheckoutPanel::restart()
{
    m_started = false;
    start();
}

// Asks for the charges of the current table, and ends quietly when there is no table, no numeric
// id or no TableSale to ask.
QCoro::Task<> CheckoutPanel::loadTableCharge()
{
    QPointer<CheckoutPanel> self(this);
    const std::optional<qint64> id = tableId();
    TableSale *table = tableSale();
    if (!hasTable() || !id || !table)
        co_return;
    // The arguments built before the await: GCC 12 mishandles temporaries inside a co_await expression.
    QString tableId = QString::number(*id);
    QString store = storeIdText();
    co_await table->tablecharges(std::move(tableId), std::move(store), tableNo());
}

// Applies the charge definitions that suit the payment's customer type. connectSources starts it
// on every change of that type, so setting the type in code, as kotToOrderFlow does, can trigger
// it too.
QCoro::Task<> CheckoutPanel::applyAutoChargesOnTypeChange()
{
    // Taken before the first wait, so the result below can be tied to the sale that was current
    // when the type changed.
    QPointer<Sale> kept = m_sale;
    try {
        OtherChargesController *charges = OtherChargesController::ensureRegistered();
        // The definitions are fetched only when none are loaded, so a later change of type
        // normally applies them without waiting for a fetch.
        if (charges->charges().isEmpty())
            co_await charges->fetchAllOtherCharges(storeIdText());
        // The charges go to the sale that asked for them, and only while its payment is still there.
        SalePayment *paid = payment();
        if (!kept || !paid)
            co_return;
        Json definitions = Json::array();
        for (const OtherCharge &d : charges->charges())
            definitions.push_back(d.toJson());
        // Read after the wait, so if the type changed again during the fetch the newest one is
        // applied.
        QString type = paid->customerType();
        co_await kept->applyAutoChargesBasedOnCustomerType(std::move(definitions), std::move(type));
    } catch (const std::exception &e) {
        // The error ends here; the change of customer type that started this stays in force.
        qWarning().noquote() << "❌ Error applying auto-charges on customer type change: " << e.what();
    }
}

// Switches between order mode and KOT mode on the sale, recalculates the total and tells the view.
// start, kotToOrderFlow and the "clearForKot" answer all come through here.
void CheckoutPanel::setOrderMode(bool orderModeOn)
{
    if (!hasSale())
        return;
    // The KOT flag follows every switch, so the bill is never totalled as a ticket (or the reverse).
    sale()->setIsOrderMode(orderModeOn);
    saleTable()->setIsCreatingKot(!orderModeOn);
    sale()->scheduleGrandTotal();
    Q_EMIT modeChanged();
    Q_EMIT sectionsChanged();
    Q_EMIT quickActionsChanged();
}

// Builds the buttons for the current mode and table. The keys must match the strings that
// tapQuickAction compares, since a key it doesn't know is ignored.
QVariantList CheckoutPanel::quickActions() const
{
    if (!hasSale())
        return {};
    auto action = [](const QString &key, const QString &label, const QString &icon, bool on) {
        return QVariantMap{{QStringLiteral("key"), key},
                           {QStringLiteral("label"), label},
                           {QStringLiteral("icon"), icon},
                           {QStringLiteral("highlighted"), on}};
    };
    QVariantList out;
    const auto t = [](const char *key) { return LocalString::instance().text(QLatin1String(key)); };
    out << action(QStringLiteral("items"), t("items"), QStringLiteral("≡"), payment()->showItems());
    // Discount, charges, customer and staff belong to a bill, so KOT mode doesn't offer them. Each
    // highlight tells that something is set or open: a discount of 5 lights the first one.
    if (orderMode()) {
        out << action(QStringLiteral("discount"), t("discount"), QStringLiteral("%"), sale()->discount() > 0);
        out << action(QStringLiteral("charges"), t("charges"), QStringLiteral("₹"),
                      !sale()->extraCharges().isEmpty());
        out << action(QStringLiteral("customers"), t("customers"), QStringLiteral("☺"),
                      payment()->showCustomerSection());
        out << action(QStringLiteral("staff"), t("staff"), QStringLiteral("✦"),
                      !payment()->assignedStaffName().isEmpty());
    }
    // One key serves both directions: in order mode the button is labelled for going to the KOT,
    // and in KOT mode for creating the order, where it is also highlighted.
    if (hasTable())
        out << action(QStringLiteral("kot"), orderMode() ? t("kot") : t("cre_ord"),
                      QStringLiteral("»"), !orderMode());
    return out;
}

// Runs the action for a key from quickActions. Some toggle a flag on the payment, others only ask
// the view to open a dialog, and "kot" switches the mode, possibly after a question or a PIN.
void CheckoutPanel::tapQuickAction(const QString &key)
{
    if (!hasSale())
        return;
    if (key == QLatin1String("items")) {
        payment()->setShowItems(!payment()->showItems());
    } else if (key == QLatin1String("discount")) {
        Q_EMIT discountDialogRequested();
    } else if (key == QLatin1String("charges")) {
        // The dialog's own state is prepared before the view is asked to show it.
        openChargeDialog();
        Q_EMIT chargesDialogRequested();
    } else if (key == QLatin1String("customers")) {
        payment()->setShowCustomerSection(!payment()->showCustomerSection());
        // Reads the flag after the toggle, so the focus is requested only when the section has
        // just been opened and not when it was closed.
        if (payment()->showCustomerSection())
            Q_EMIT customerFocusRequested();
    } else if (key == QLatin1String("staff")) {
        Q_EMIT staffDialogRequested();
    } else if (key == QLatin1String("kot") && hasTable()) {
        if (orderMode()) {
            // Going back to KOT mode empties the cart, so the cashier is asked first and
            // answerQuestion does the work. The kind is set before the text, so a question on show
            // already has its kind.
            setQuestionKind(QStringLiteral("clearForKot"));
            setQuestion(LocalString::instance().text(QStringLiteral("chk_clear_for_kot")));
        } else if (AdminPinHelper::shouldRequireAdminPinForPendingTable(tableStatus())) {
            // The mode stays as it is until submitPin or pinAccepted finishes the switch;
            // cancelPin leaves everything untouched.
            setPinOpen(true);
        } else {
            kotToOrderFlow();
        }
    }
}

// Returns true only when the PIN was accepted and the switch made. After a wrong PIN the dialog
// stays open for another try.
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

// Finishes the same switch as submitPin. Closing the dialog first makes a repeated call do
// nothing, so the mode switch is not counted twice.
void CheckoutPanel::pinAccepted()
{
    if (!pinOpen())
        return;
    setPinOpen(false);
    kotToOrderFlow();
}

// Turns a table from taking KOTs to billing. The mode changes first, then the order becomes
// DINE_IN, and the table's pending KOTs are loaded only when its map lists some.
void CheckoutPanel::kotToOrderFlow()
{
    if (!hasSale())
        return;
    setOrderMode(true);
    setModeSwitches(modeSwitches() + 1);
    qDebug().noquote() << "Checkout mode switches:" << modeSwitches();
    payment()->setCustomerType(QStringLiteral("DINE_IN"));
    const QVariantList pending = m_table.toMap().value(QStringLiteral("pendingKots")).toList();
    if (!pending.isEmpty())
        kvsync::startDetached(loadPendingKots(), QStringLiteral("Pending KOTs"));
}

// Fills the cart with the items of the table's pending KOTs. The table arrives as a QML value and
// is converted first; if that fails the method ends before the loading indicator is shown, so
// there is nothing to hide.
QCoro::Task<> CheckoutPanel::loadPendingKots()
{
    QPointer<Sale> kept = m_sale;
    BulkTables t;
    try {
        t = BulkTables::fromJson(json::fromQml(m_table));
    } catch (const std::exception &e) {
        qWarning().noquote() << "❌ Table not readable:" << e.what();
        co_return;
    }
    // The selected table is set before the load, so code that runs during the load finds this
    // table there.
    saleTable()->setSelectedTable(t);
    Utils::showLoading();
    try {
        // The exception is caught here and not at the end, so hideLoading below is reached after a
        // failure as well.
        co_await sale()->addPendingKotItemsToCart(t);
    } catch (const std::exception &e) {
        qWarning().noquote() << "❌ Pending KOTs not loaded:" << e.what();
    }
    // Set again after the wait, so the order is DINE_IN whatever happened to the type in the
    // meantime, but only while the sale still exists.
    if (kept)
        payment()->setCustomerType(QStringLiteral("DINE_IN"));
    Utils::hideLoading();
}

// "G. Total" tapped: the lines are built again from the cart's products (their prices and stock read anew).
void CheckoutPanel::tapGrandTotal()
{
    if (hasSale())
        kvsync::startDetached(sale()->setCartItems(), QStringLiteral("Cart lines rebuilt"));
}

// Handles yes and no for the two kinds of question: emptying the cart for KOT mode, and keeping or
// dropping the discount before an order.
void CheckoutPanel::answerQuestion(bool yes)
{
    // Copied because the stored kind may be cleared a few steps further down, before the branches
    // that depend on it.
    const QString kind = questionKind();
    // "No" to the discount keeps the question open until the total without the discount is known.
    const bool discountNo = kind == QLatin1String("discount") && !yes && hasSale() && m_pendingPrintIndex >= 0;
    if (!discountNo) {
        setQuestion({});
        setQuestionKind({});
    }
    if (!hasSale())
        return;
    if (kind == QLatin1String("clearForKot")) {
        if (!yes)
            return;
        // The cart is emptied while still in order mode, so the lines of the bill don't carry over
        // into the KOT.
        sale()->clearCartItems();
        setOrderMode(false);
        setModeSwitches(modeSwitches() + 1);
    } else if (kind == QLatin1String("discount")) {
        // Taking the index out makes one answer start at most one order: while the total is being
        // awaited it is -1, and a second answer returns below.
        const int index = std::exchange(m_pendingPrintIndex, -1);
        if (index < 0)
            return;
        if (!yes) {
            // "No" removes the whole bill discount: its type and value too, so no later total brings it back.
            sale()->setDiscountType(QStringLiteral("amount"));
            sale()->setDiscountValue(0);
            sale()->setDiscountController({});
            sale()->updateDiscount(0);
            payment()->setIsLoyaltyDiscountApplied(false);
            QPointer<CheckoutPanel> self(this);
            // The coroutine takes everything as parameters. They are copied into its frame,
            // whereas captures would be lost with the lambda object when this method returns,
            // before the coroutine has finished.
            auto go = [](QPointer<CheckoutPanel> self, QPointer<Sale> s, int index) -> QCoro::Task<> {
                // The check below needs the total without the discount, so it waits for the
                // calculation instead of scheduling one.
                co_await s->calculateGrandTotal();
                if (!self || !s)
                    co_return;
                if (sale()->grandTotal() < 0) {
                    // Nothing is created and the question stays for another answer.
                    self->m_pendingPrintIndex = index;
                    ToastBus::show(LocalString::instance().text(QStringLiteral("disc_more_than_total")));
                    co_return;
                }
                self->setQuestion({});
                self->setQuestionKind({});
                self->createOrderNow(index);
            };
            kvsync::startDetached(go(self, sale(), index), QStringLiteral("Order without discount"));
            return;
        }
        createOrderNow(index);
    }
}

// ---- customer -------------------------------------------------------------------------------------------------

QString CheckoutPanel::nameError() const
{
    // Whether a name is needed depends on the money too, so the form is given the amount collected
    // and the grand total. An empty text means no error.
    return hasSale() ? CustomerForm::current()->nameError(payment()->amountCollected(), sale()->grandTotal()) : QString();
}

QString CheckoutPanel::mobileError() const
{
    return hasSale() ? CustomerForm::current()->mobileError(payment()->amountCollected(), sale()->grandTotal()) : QString();
}

// Stores the result of the mobile check as a flag. editCustomerMobile lifts it again while the
// number is being corrected.
void CheckoutPanel::validateCustomer() { setIsMobileValid(mobileError().isEmpty()); }

// Drops the loyalty results when the mobile number is no longer complete. The offer for the next
// visit goes in any case.
void CheckoutPanel::removeLoyaltyDiscount()
{
    SaleLoyalty *loyalty = SaleLoyalty::current();
    // Only a discount that loyalty applied goes; a bill discount typed by the cashier stays.
    if (payment()->isLoyaltyDiscountApplied())
        kvsync::startDetached(loyalty->applyDiscount(std::nullopt, 0), QStringLiteral("Loyalty reset"));
    loyalty->applyNextTimeDiscount(std::nullopt);
}

// Emptying the name or the mobile empties the whole customer, the previous due with it.
void CheckoutPanel::clearCustomer()
{
    // Called when either field is emptied, before the new text is set, so the other field and the
    // GST number, address and remark don't stay behind from the former customer.
    CustomerForm *form = CustomerForm::current();
    form->setName({});
    form->setMobile({});
    payment()->setRemarkController({});
    form->setGstNumber({});
    form->setAddressLine1({});
    payment()->setDueAmount(0);
    // The due is gone from the total, but the amount collected is passed on so that it stays as it
    // was.
    sale()->scheduleGrandTotal(payment()->amountCollected());
}

// After a change of the customer: suggestions for what was typed; a full mobile number recomputes the
// totals and looks up the loyalty discount, anything shorter drops a loyalty discount.
void CheckoutPanel::followCustomer(const QString &typed)
{
    // Searched once the keys pause longer than a scanner's gap; an emptied field clears at once.
    m_customerTyped = typed;
    if (typed.isEmpty()) {
        // A search still waiting from earlier keys would otherwise refill the list just after it
        // is emptied.
        m_customerSearch->stop();
        if (auto *customers = find<CustomerController>())
            customers->getCustomerSuggestions(typed);
    } else {
        m_customerSearch->start();
    }
    // The previous due is the named customer's: typed over to another, theirs goes from the bill.
    const std::optional<double> due = CustomerForm::current()->dueOfNamedCustomer();
    // No value means there is nothing to change. A due of 0 reported while the bill still carries
    // 120 makes this true, and the 120 leaves the bill.
    const bool dueMoved = due && *due != payment()->dueAmount();
    if (dueMoved)
        payment()->setDueAmount(*due);
    // A due come or gone changes the grand total: the amount collected follows it.
    if (dueMoved)
        sale()->scheduleGrandTotal();
    const bool loyalty = find<InvoiceController>() && find<InvoiceController>()->enableLoyaltyDiscount();
    if (CustomerForm::current()->hasFullMobile()) {
        // Skipped when the due has moved, because the amount collected is then meant to follow the
        // new total and passing the old amount here would hold it back.
        if (!dueMoved)
            sale()->scheduleGrandTotal(payment()->amountCollected());
        if (loyalty)
            kvsync::startDetached(SaleLoyalty::current()->fetchdiscountlist(), QStringLiteral("Loyalty lookup"));
    } else if (loyalty) {
        removeLoyaltyDiscount();
    }
    Q_EMIT customerChanged();
}

// Emptying the field clears the whole customer first; setting the name and followCustomer then run
// in either case, so the suggestions are cleared as well.
void CheckoutPanel::editCustomerName(const QString &text)
{
    if (!hasSale())
        return;
    if (text.isEmpty())
        clearCustomer();
    CustomerForm::current()->setName(text);
    followCustomer(text);
}

void CheckoutPanel::editCustomerMobile(const QString &text)
{
    if (!hasSale())
        return;
    if (text.isEmpty())
        clearCustomer();
    CustomerForm::current()->setMobile(text);
    // The error goes away as soon as the number is edited; validateCustomer puts it back when an
    // order is tapped and the number is still refused.
    if (!isMobileValid())
        setIsMobileValid(true);
    followCustomer(text);
}

// Looks up loyalty discounts again when the field is left, provided loyalty is enabled and the
// mobile number is complete.
void CheckoutPanel::leaveCustomerField()
{
    auto *invoice = find<InvoiceController>();
    if (hasSale() && invoice && invoice->enableLoyaltyDiscount() && CustomerForm::current()->hasFullMobile())
        kvsync::startDetached(SaleLoyalty::current()->fetchdiscountlist(), QStringLiteral("Loyalty lookup"));
}

// Takes over a customer from the suggestion list. An index outside the current list is ignored, as
// the list may have shrunk since the view showed it.
void CheckoutPanel::pickSuggestion(int index)
{
    auto *customers = find<CustomerController>();
    if (!hasSale() || !customers || index < 0 || index >= int(customers->suggestions().size()))
        return;
    // A copy, because the list is searched anew below while the picked due is still being read.
    const CustomerModel picked = customers->suggestions()[size_t(index)];
    const CustomerForm::Picked shown{picked.name.value_or(QString()), picked.mobile.value_or(QString()),
                                     picked.gstNumber.value_or(QString()), picked.addressLine1.value_or(QString())};
    // Only the customer already picked (mobile and name) closes the list; a typed mobile is filled in.
    if (CustomerForm::current()->shows(shown)) {
        customers->getCustomerSuggestions(QString());
        return;
    }
    CustomerForm::current()->pick(shown);
    CustomerForm::current()->takeDueOwner(picked.due());
    // Read before it is overwritten: going from a customer who owes 50 to one who owes nothing
    // also needs a new total, which the new due of 0 alone would not show.
    const double previous = payment()->dueAmount();
    payment()->setDueAmount(picked.due());
    customers->getCustomerSuggestions(QString());
    // A picked due (or one taken away) changes the grand total: the amount collected follows it.
    if (picked.due() != 0 || previous != 0)
        sale()->scheduleGrandTotal();
    auto *invoice = find<InvoiceController>();
    if (invoice && invoice->enableLoyaltyDiscount() && orderMode())
        kvsync::startDetached(SaleLoyalty::current()->fetchdiscountlist(), QStringLiteral("Loyalty lookup"));
    Q_EMIT customerChanged();
}

// Empty unless a loyalty discount is in force and above zero, so a discount typed by the cashier
// gets no loyalty text.
QString CheckoutPanel::loyaltyAppliedText() const
{
    if (!hasSale() || !payment()->isLoyaltyDiscountApplied() || sale()->discount() <= 0)
        return {};
    const LocalString &words = LocalString::instance();
    return payment()->appliedLoyaltyDiscount().name.value_or(QString()) + words.text(QStringLiteral(" Applied - ")) +
           rupees(sale()->discount()) + words.text(QStringLiteral(" Off"));
}

// Describes the offer for the next visit. With no name, a fixed amount of 50 and no maximum, it
// starts "Loyalty - ₹50.00" and ends with the word for off.
QString CheckoutPanel::nextTimeText() const
{
    if (!hasSale() || !payment()->hasNextTimeDiscount())
        return {};
    const DiscountData &d = payment()->nextTimeLoyaltyDiscount();
    // A rate in its shortest form, money with two decimals.
    const bool percent = d.discountType == QStringLiteral("PERCENT");
    QString t = d.name.value_or(QStringLiteral("Loyalty")) + QStringLiteral(" - ")
                + (percent || !d.discountValue ? d.discountValueText() : QStringLiteral("₹") + two(*d.discountValue));
    if (d.maximumDiscountAmount)
        t += LocalString::instance().text(QStringLiteral("  Off upto ")) + QStringLiteral("₹") + two(*d.maximumDiscountAmount);
    else
        t += LocalString::instance().text(QStringLiteral("  Off"));
    return t;
}

// ---- payment -------------------------------------------------------------------------------------------------

void CheckoutPanel::selectPaymentMethod(const QString &method)
{
    if (!hasSale())
        return;
    // Read before the new method is stored, since leaving CREDIT needs more than a change between
    // two other methods.
    const QString previous = payment()->paymentMethod();
    payment()->setPaymentMethod(method);
    if (method.toUpper() == QLatin1String("CREDIT")) {
        // Nothing is collected on credit, so the sale cannot be paid.
        payment()->setIsAmountCollected(false);
        payment()->setAmountCollected(0);
        payment()->setAmountCollectedController(QStringLiteral("0"));
        payment()->setPaymentStatus(QStringLiteral("PENDING"));
    } else {
        payment()->setIsAmountCollected(true);
        // Credit had set the amount to 0, so the total is scheduled without an amount and the
        // collected amount follows it again. A table's order keeps its status. Going from cash to
        // UPI changes neither status nor amount.
        if (previous.toUpper() == QLatin1String("CREDIT")) {
            if (!hasTable())
                payment()->setPaymentStatus(QStringLiteral("PAID"));
            sale()->scheduleGrandTotal();
        }
    }
    Q_EMIT totalsChanged();
}

void CheckoutPanel::editAmountCollected(const QString &text)
{
    if (!hasSale())
        return;
    // The text is kept as typed beside the number read from it, because tapOrderButton later
    // checks the text itself.
    payment()->setAmountCollectedController(text);
    payment()->setAmountCollected(NumberRules::value(text, QStringLiteral("amountOrZero")));
    Q_EMIT totalsChanged();
    Q_EMIT customerChanged();
}

void CheckoutPanel::setPaid(bool paid)
{
    if (!hasSale())
        return;
    // A credit sale is never marked paid.
    const bool credit = payment()->paymentMethod().toUpper() == QLatin1String("CREDIT");
    payment()->setPaymentStatus(paid && !credit ? QStringLiteral("PAID") : QStringLiteral("PENDING"));
}

void CheckoutPanel::setRoundOff(bool on)
{
    if (!hasSale())
        return;
    // An amount the cashier typed stays; one that only followed the total follows the rounded total. The
    // amount may still be the total before a change being worked in (a discount applied a moment ago): kept,
    // it was an advance the customer never gave.
    const double collected = payment()->amountCollected();
    // Compared before the switch changes the total. With a total of 601.12, a collected 601.12
    // counts as following and becomes 601.00, while a collected 500 counts as typed and is passed
    // on.
    const bool typed = std::abs(collected - sale()->grandTotal()) > 0.005;
    sale()->setIsRoundOffEnabled(on);
    kvsync::startDetached(sale()->calculateGrandTotal(typed ? std::optional<double>(collected) : std::nullopt),
                          QStringLiteral("Round off"));
}

// Returns whether the text was acceptable, so the view can keep its editor open after a refusal.
// Text that fails the whole-quantity rule is reported and the old number stays.
bool CheckoutPanel::setGuests(const QString &text)
{
    const QString said = NumberRules::error(text, LocalString::instance().text(QStringLiteral("od_guests")), QStringLiteral("wholeQuantity"));
    if (!said.isEmpty()) {
        ToastBus::show(said);
        return false;
    }
    if (hasSale())
        payment()->setPax(qint64(NumberRules::value(text, QStringLiteral("wholeQuantity"))));
    return true;
}

// Tells the cashier what to give back or still collect: 500 collected on a total of 450 gives ₹
// 50.00 to return, and 400 gives ₹ 50.00 to collect. It is empty when the two match.
QString CheckoutPanel::amountHint() const
{
    if (!hasSale())
        return {};
    // A total below zero is the customer's advance covering the sale: what is left of it stays with the
    // customer, so only money collected beyond a positive total is returned.
    const double d = round2(payment()->amountCollected() - std::max(0.0, sale()->grandTotal()));
    if (d == 0 || (d < 0 && sale()->grandTotal() <= 0))
        return {};
    return LocalString::instance().text(d > 0 ? QStringLiteral("need_to_ret") : QStringLiteral("need_to_coll")) + QStringLiteral("₹ ") +
           two(std::abs(d));
}

QString CheckoutPanel::grandTotalText() const { return hasSale() ? two(sale()->grandTotal()) : QStringLiteral("0.00"); }

// The number counts cart lines, not quantities: one line of 5 pieces counts as 1.
QString CheckoutPanel::collapsedBarText() const
{
    if (!hasSale())
        return {};
    return QString::number(sale()->cartItems().size()) + QLatin1Char(' ') + LocalString::instance().text(QStringLiteral("items")) +
           QStringLiteral(" / ") + rupees(sale()->itemTotalWithoutTax());
}

QString CheckoutPanel::money(double v) const { return rupees(v); }

namespace {
QString label(const char *key) { return LocalString::instance().text(QLatin1String(key)); }
} // namespace

// Builds the bill from top to bottom as the view shows it. Rows whose amount is zero are mostly
// left out, and the divider positions depend on the mode, so a new row should go next to the
// amounts it belongs with.
QVariantList CheckoutPanel::summaryRows() const
{
    if (!hasSale())
        return {};
    const bool om = orderMode();
    QVariantList rows;
    rows << row(QStringLiteral("row"), label("item_total_bt"), rupees(sale()->itemTotalWithoutTax()));
    if (sale()->productDiscount() > 0)
        rows << row(QStringLiteral("row"), label("prod_disc"), QStringLiteral("- ") + rupees(sale()->productDiscount()),
                    QStringLiteral("#D32F2F"));
    if (om)
        rows << row(QStringLiteral("divider"), {}, {});
    if (saleTable()->tableCharges() > 0)
        rows << row(QStringLiteral("row"), label("tbl_charge"), rupees(saleTable()->tableCharges()));
    if (om) {
        rows << row(QStringLiteral("charges"), label("other_charges"), rupees(sale()->totalOtherCharges()));
        QString discountLabel = label("total_disc");
        // The rate is named only for a percentage discount, so a value of 10 adds "10%" to the
        // label while a fixed amount shows only the money.
        if (sale()->discountType() == QLatin1String("percentage") && sale()->discountValue() != 0)
            discountLabel += QLatin1Char(' ') + numText(sale()->discountValue()) + QStringLiteral("%");
        rows << row(QStringLiteral("discount"), discountLabel, QStringLiteral("- ") + rupees(sale()->discount()));
    }
    // Tax on other charges is what remains of the total tax: 30 in all less 18 on items, 5 on
    // addons and 2 on the table leaves 5. Rounding and the floor of 0 keep a tiny remainder from
    // showing as a row.
    const double chargeTax =
        std::max(0.0, round2(sale()->tax() - sale()->baseItemTax() - sale()->totalAddonTax() - saleTable()->tableChargesTax()));
    if (om && sale()->tax() > 0)
        rows << row(QStringLiteral("divider"), {}, {});
    if (sale()->baseItemTax() > 0)
        rows << row(QStringLiteral("row"), label("item_tax"), rupees(sale()->baseItemTax()));
    if (sale()->totalAddonTax() > 0)
        rows << row(QStringLiteral("row"), label("addon_tax"), rupees(sale()->totalAddonTax()));
    if (chargeTax > 0)
        rows << row(QStringLiteral("row"), label("other_chg_tax"), rupees(chargeTax));
    // This row depends on the rate and not on the amount, as its label quotes the rate.
    if (saleTable()->tableChargesTaxRate() > 0)
        rows << row(QStringLiteral("row"),
                    label("table_tax") + QStringLiteral(" (") + numText(saleTable()->tableChargesTaxRate()) +
                        QStringLiteral("%)"),
                    rupees(saleTable()->tableChargesTax()));
    if (sale()->tax() > 0)
        rows << row(QStringLiteral("row"), label("total_tax"), rupees(sale()->tax()));
    if (om)
        rows << row(QStringLiteral("divider"), {}, {});
    rows << row(QStringLiteral("row"), label("sub_total_it"), rupees(sale()->netItemTotal() + sale()->tax()), {}, true);
    rows << row(QStringLiteral("divider"), {}, {});
    // Tested against zero and not for being positive, so a customer's advance, which is a negative
    // due, is shown too.
    if (payment()->dueAmount() != 0)
        rows << row(QStringLiteral("due"), label("previous_due"), rupees(payment()->dueAmount()),
                    QStringLiteral("#E65100"));
    // A positive round-off amount was taken off the bill, so its text has a minus and it is green;
    // an amount added, or zero, is red.
    if (sale()->isRoundOffEnabled())
        rows << row(QStringLiteral("row"), label("round_off_row"), checkout::roundOffText(sale()->roundOffAmount()),
                    sale()->roundOffAmount() > 0 ? QStringLiteral("#2E7D32") : QStringLiteral("#D32F2F"));
    rows << row(QStringLiteral("grand"), label("grand_total"), rupees(sale()->grandTotal()), QStringLiteral("#1565C0"),
                true);
    return rows;
}

// Keeps the UPI part as the rest while cash is typed: with 500 collected, cash of 200 shows
// 300.00. The error is renewed with every key and clears itself once the cash is acceptable.
void CheckoutPanel::editSplitCash(const QString &text)
{
    if (!hasSale())
        return;
    setSplitCash(text);
    const double amount = readNumber(payment()->amountCollectedController());
    setSplitUpi(two(amount - readNumber(text)));
    setSplitError(checkout::splitRefusal(text, amount));
}

// Stores the two parts and carries on with the order that opened the dialog. It returns false and
// leaves the dialog open when the cash is refused.
bool CheckoutPanel::submitSplit()
{
    if (!splitOpen() || !hasSale())
        return false;
    const double amount = readNumber(payment()->amountCollectedController());
    const QString refusal = checkout::splitRefusal(splitCash(), amount);
    setSplitError(refusal);
    if (!refusal.isEmpty())
        return false;
    // Rounded before the subtraction, so the UPI part is worked out from exactly the cash that is
    // stored.
    const double cash = round2(readNumber(splitCash()));
    SplitPaymentMethod cashPart, upiPart;
    cashPart.paymentMethod = QStringLiteral("CASH");
    cashPart.amount = cash;
    upiPart.paymentMethod = QStringLiteral("UPI");
    upiPart.amount = round2(amount - cash); // the parts add up to the amount collected
    payment()->setPaymentSplit({cashPart, upiPart});
    setSplitOpen(false);
    // The index is taken out and beginOrder gets it; without a waiting order the split is only
    // saved.
    const int index = std::exchange(m_pendingPrintIndex, -1);
    if (index >= 0)
        beginOrder(index);
    return true;
}

// Gives up the waiting order as well, so a split submitted later cannot start it.
void CheckoutPanel::closeSplit()
{
    setSplitOpen(false);
    m_pendingPrintIndex = -1;
}

// ---- actions ------------------------------------------------------------------------------------------------

void CheckoutPanel::tapOrderButton(int printIndex)
{
    // Print indexes run from 0 to 3. The enabled flag and busy keep a second tap from starting
    // another order while one is being worked on.
    if (!hasSale() || !OrderSubmission::current()->isOrderButtonEnabled() || printIndex < 0 || printIndex > 3 || busy())
        return;
    // The fields take the time of the tap and not of the opening, unless a date was picked or an
    // existing order is being edited.
    if (!payment()->orderDatePicked() && !sale()->isEditMode()) {
        const QDateTime now = Clock::get().now();
        payment()->setOrderDateController(now.toString(QStringLiteral("dd-MM-yyyy")));
        payment()->setOrderTimeController(now.toString(QStringLiteral("hh:mm AP")));
    }
    // The form: every field's own check.
    // The typed amount first: the name's and mobile's checks read what it collects.
    const QString amount = OrderSubmission::amountCollectedError(payment()->amountCollectedController());
    // The first message found is the one shown: amount, charges, name, mobile, and last an amount
    // left blank.
    const QString refusal = !amount.isEmpty()          ? amount
                            : !chargesError().isEmpty() ? chargesError()
                            : !nameError().isEmpty()   ? nameError()
                            : !mobileError().isEmpty() ? mobileError()
                            : payment()->amountCollectedController().trimmed().isEmpty()
                                ? LocalString::instance().text(QStringLiteral("amt_coll_req"))
                                : QString();
    // Runs whichever message won, so the mobile field is marked even when the toast is about
    // something else.
    validateCustomer();
    if (!refusal.isEmpty()) {
        ToastBus::show(refusal);
        return;
    }
    // Amounts beyond what a shop can mean (or not numbers at all) never become an order.
    bool collectedOk = false;
    const double collected = payment()->amountCollectedController().trimmed().toDouble(&collectedOk);
    // Text that isn't a number is handed on as NaN, so the bound check supplies the message in
    // that case too. After that the amount collected and the size of the total are tested in turn.
    const QString bound = !collectedOk ? billingrules::amountBoundError(std::nan(""))
                          : !billingrules::amountBoundError(collected).isEmpty()
                              ? billingrules::amountBoundError(collected)
                              // A negative total (an advance beyond the sale) is the order road's to judge.
                              : billingrules::amountBoundError(std::abs(sale()->grandTotal()));
    if (!bound.isEmpty()) {
        ToastBus::show(bound);
        return;
    }
    if (payment()->paymentMethod().toUpper() == QLatin1String("CASH + UPI")) {
        // The dialog starts with the whole amount as cash. The UPI text of "0" is a marker that is
        // replaced below by the difference.
        QString cash = payment()->amountCollectedController();
        QString upi = QStringLiteral("0");
        // A saved split is offered again only while the amount is the one start recorded; once the
        // cashier has changed it, the old parts would no longer add up.
        if (sale()->isEditMode() && payment()->amountCollectedController() == m_initialAmountCollected) {
            // The order's cash part as a cashier types it: "100", "99.5".
            const auto typed = [](double v) {
                // The zeros are removed only down to the point, so "100.00" becomes "100." and
                // then "100", with its own zeros intact.
                QString t = QString::number(round2(v), 'f', 2);
                while (t.endsWith(QLatin1Char('0')))
                    t.chop(1);
                if (t.endsWith(QLatin1Char('.')))
                    t.chop(1);
                return t;
            };
            for (const SplitPaymentMethod &p : payment()->paymentSplit()) {
                if (p.paymentMethod.value_or(QString()).toUpper() == QLatin1String("CASH"))
                    cash = typed(p.amount.value_or(0));
                if (p.paymentMethod.value_or(QString()).toUpper() == QLatin1String("UPI"))
                    upi = numText(p.amount.value_or(0));
            }
        }
        m_pendingPrintIndex = printIndex;
        setSplitCash(cash);
        // The saved UPI part is used when there is one; otherwise it is the amount less the cash,
        // which is 0.00 while everything is offered as cash.
        setSplitUpi(upi == QLatin1String("0")
                        ? two(readNumber(payment()->amountCollectedController()) - readNumber(cash))
                        : upi);
        setSplitError({});
        setSplitOpen(true);
        // The order is not lost here: submitSplit picks up the stored index and calls beginOrder.
        return;
    }
    beginOrder(printIndex);
}

// The last step before creation, reached directly or from submitSplit. It stores the amount from
// the text field and asks about the discount if there is one.
void CheckoutPanel::beginOrder(int printIndex)
{
    if (!hasSale())
        return;
    bool ok = false;
    const double collected = payment()->amountCollectedController().trimmed().toDouble(&ok);
    if (ok)
        payment()->setAmountCollected(collected);
    // Rounded first, so a residue such as 0.004 doesn't raise the question.
    const double d = round2(sale()->discount());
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
    QPointer<OrderSubmission> submission = OrderSubmission::current();
    QPointer<CheckoutPanel> self(this);
    // Settled before the wait, so the order stays a table's or a counter's order even if the table
    // changes meanwhile.
    const bool counterSale = !hasTable();
    // As in answerQuestion, parameters replace captures because the coroutine outlives this
    // lambda. An emptied cart is the sign that the order went through; with lines left, the page
    // stays open.
    auto run = [](QPointer<CheckoutPanel> self, QPointer<OrderSubmission> submission, bool counter,
                  int index) -> QCoro::Task<> {
        co_await submission->createOrderButtonTap(counter, index);
        // A table's page is left after its order; a counter sale stays on the billing screen.
        if (self && !counter && submission && sale()->cartItems().isEmpty())
            Q_EMIT self->leavePageRequested();
    };
    kvsync::startDetached(run(self, submission, counterSale, printIndex), QStringLiteral("Create order"));
}

void CheckoutPanel::tapKotButton(bool print)
{
    if (!hasSale())
        return;
    if (!OrderSubmission::current()->isOrderButtonEnabled() || busy()) {
        if (!print)
            OrderSubmission::current()->setIsOrderButtonEnabled(true);
        return;
    }
    // Permission is checked before the cart, so a user without it gets that message even when the
    // cart is empty.
    if (!Utils::checkForPermission(QStringLiteral("kot"), QStringLiteral("add"))) {
        ToastBus::show(QStringLiteral("Permission Denied"));
        return;
    }
    if (sale()->cartItems().isEmpty()) {
        ToastBus::show(LocalString::instance().text(QStringLiteral("pls_ad_item_to_cart")));
        return;
    }
    kvsync::startDetached(runKot(print), QStringLiteral("Create KOT"));
}

// Creates the KOT, empties the cart and prints on request. The end of the method runs after
// success and after an exception, so the loading indicator and busy never stay on because of an
// error.
QCoro::Task<> CheckoutPanel::runKot(bool print)
{
    QPointer<CheckoutPanel> self(this);
    QPointer<Sale> kept = m_sale;
    setBusy(true);
    Utils::showLoading();
    bool made = false;
    try {
        BaseResponse r;
        if (TableSale *kots = tableSale())
            r = co_await kots->createKot();
        // Settled before any printing, so an exception from the printer still counts the KOT as
        // made and the page is left.
        made = r.ok();
        if (r.ok() && kept) {
            // A response without a data object gives 0 as the KOT id.
            const qint64 kotId = r.data.is_object() ? json::lenient::toInt(r.data, "id") : 0;
            saleTable()->setKotRemarkController({});
            saleTable()->setTableNoController({});
            co_await sale()->clearCart();
            if (print) {
                auto *manager = find<PrinterManagerController>();
                auto *paper = find<PaperSizePrintController>();
                if (manager && paper) {
                    // The printer items are looked up by the KOT's id and not from the cart, which
                    // has already been emptied.
                    const auto items = co_await manager->getPrinterItemsByKotId(kotId);
                    if (items && !items->isEmpty())
                        co_await paper->printKotToAssignedDevices(*items, false);
                }
                // Asked again because the sale may have been destroyed during the waits for the
                // printer.
                if (kept)
                    co_await sale()->clearCart();
            }
        }
    } catch (const std::exception &e) {
        ToastBus::show(LocalString::instance().text(QStringLiteral("Failed to create KOT. Please try again.")));
        qWarning().noquote() << "❌ KOT creation failed: " << e.what();
    }
    Utils::hideLoading();
    // The shared button state goes back as long as the sale exists, even if the panel is gone; the
    // panel's own state below needs the panel itself.
    if (kept)
        OrderSubmission::current()->setIsOrderButtonEnabled(true);
    if (self) {
        self->setBusy(false);
        // A ticket that was not made keeps the table's lines on the screen.
        if (made)
            Q_EMIT self->leavePageRequested();
    }
}

// ---- staff, status, date --------------------------------------------------------------------------------------

void CheckoutPanel::pickStaff(qint64 id, const QString &name, const QString &mobile)
{
    if (!hasSale())
        return;
    // The shown text joins name and mobile as "name(mobile)", while the name alone is stored
    // separately; quickActions uses that one for its highlight.
    payment()->setStaffNameController(name + QStringLiteral("(") + mobile + QStringLiteral(")"));
    payment()->setAssignedStaffId(id);
    payment()->setAssignedStaffName(name);
}

void CheckoutPanel::removeStaff()
{
    if (!hasSale())
        return;
    // Resets the same three fields that pickStaff sets, with 0 standing for nobody.
    payment()->setStaffNameController({});
    payment()->setAssignedStaffId(0);
    payment()->setAssignedStaffName({});
}

QVariantList CheckoutPanel::statusOptions() const
{
    QStringList list{QStringLiteral("PENDING"),   QStringLiteral("ACCEPTED"),  QStringLiteral("OUT_FOR_DELIVERY"),
                     QStringLiteral("PREPARING"), QStringLiteral("DELIVERED"), QStringLiteral("COMPLETED")};
    // Rejecting or cancelling makes sense only for an order that already exists, so these two
    // appear only in an edit.
    if (hasSale() && sale()->isEditMode())
        list << QStringLiteral("REJECTED") << QStringLiteral("CANCELLED");
    // Each status in the language in force, as the status card shows the chosen one.
    QVariantList out;
    // "label" holds the code itself and "text" its translated form. Without its underscores,
    // OUT_FOR_DELIVERY is passed along as "OUT FOR DELIVERY".
    for (const QString &s : list)
        out << QVariantMap{{QStringLiteral("label"), s},
                           {QStringLiteral("text"), LocalString::instance().codeText(s, QString(s).replace('_', ' '), 0)}};
    return out;
}

void CheckoutPanel::setOrderStatus(const QString &status)
{
    if (hasSale())
        payment()->setOrderStatus(status);
}

bool CheckoutPanel::showStatusSection() const
{
    // A numbered table's order takes the table's status; an absent number counts as a number.
    const QVariantMap t = m_table.toMap();
    // Shown without a table, or for a table whose number is present and 0. A table numbered 5
    // hides the section, and so does one with no number entry.
    return !hasTable() || (t.contains(QStringLiteral("tableNo")) && !t.value(QStringLiteral("tableNo")).isNull() && tableNo() == 0);
}

bool CheckoutPanel::showDateTimeSection() const
{
    auto *invoice = find<InvoiceController>();
    return invoice && invoice->enableCustomBillNoPrefix();
}

// Stores a picked date at midnight; pickTime can then put an hour on it.
void CheckoutPanel::pickDate(const QDate &date)
{
    setOrderDateEdited(true);
    if (!date.isValid() || !hasSale())
        return;
    const QDateTime at(date, QTime(0, 0));
    // This flag stops tapOrderButton from replacing the picked date with the time of the tap.
    payment()->setOrderDatePicked(true);
    payment()->setSelectedDate(at);
    payment()->setOrderDate(at);
    payment()->setOrderDateController(date.toString(QStringLiteral("yyyy-MM-dd")));
}

// Puts a time on the order's current date. Values outside 0 to 23 and 0 to 59 are ignored, because
// QTime would become invalid with them.
void CheckoutPanel::pickTime(int hour, int minute)
{
    setOrderDateEdited(true);
    if (!hasSale() || hour < 0 || hour > 23 || minute < 0 || minute > 59)
        return;
    const QDateTime at(payment()->orderDate().date(), QTime(hour, minute));
    payment()->setOrderDatePicked(true);
    payment()->setSelectedDate(at);
    payment()->setOrderDate(at);
    // Shown on a twelve-hour clock, so 14:05 reads "02:05 PM".
    payment()->setOrderTimeController(at.toString(QStringLiteral("hh:mm AP")));
}
