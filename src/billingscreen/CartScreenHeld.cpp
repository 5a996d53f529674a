// The billing screen's held carts: holding the cart, the held carts' rows and preview, restore, delete,
// rename.
#include "billingscreen/CartScreenModel.h"
#include "ui/DateTimeUtils.h"

#include "billingscreen/BillingRules.h"
#include "cart/CartStockState.h"
#include "cart/Sale.h"
#include "cart/SaleHolding.h"
#include "checkout/CustomerForm.h"
#include "catalog/PriceTaxUtils.h"
#include "catalog/UnitHelper.h"
#include "core/Navigator.h"
#include "core/QmlJson.h"
#include "core/Registry.h"
#include "core/StartupTrace.h"
#include "db/AppDatabase.h"
#include "db/CatalogueChanges.h"
#include "db/DatabaseService.h"
#include "db/daos/PendingSyncOperationsDao.h"
#include "db/daos/PriceCategoryPricesDao.h"
#include "i18n/LocalString.h"
#include "stock/BatchSelectionOrchestrator.h"
#include "sync/SyncSupport.h"
#include "ui/Utils.h"

#include <QDebug>
#include <QFileInfo>
#include <QFuture>
#include <QPromise>
#include <QThread>
#include <QCoroFuture>
#include <QJSValue>
#include <QLocale>
#include <QRegularExpression>

#include "billingscreen/CartScreenTasks.h"

using namespace cartscreentasks;

// ---- holding ------------------------------------------------------------------------------------

bool CartScreenModel::isCartAlreadyHeld() const
{
    // An empty cart is never a duplicate, and without a holding or sale there is nothing to
    // compare.
    if (!m_holding || !m_sale || m_sale->cartItems().isEmpty())
        return false;
    try {
        // The cart's signature is made once and compared with each held cart's; the first equal
        // one settles the answer.
        const auto mine = billingrules::cartSignature(m_sale->cartItems());
        for (const HoldCart &held : m_holding->heldCarts())
            if (billingrules::sameSignature(mine, billingrules::heldCartSignature(held)))
                return true;
    } catch (const std::exception &e) {
        // A failed comparison is logged and answered with false, so it does not keep the user from
        // holding the cart.
        qWarning().noquote() << "Error checking if cart is already held: " + QString::fromUtf8(e.what());
    }
    return false;
}

// Answers with a word that tells the screen what to do next: "empty" and "editing" are refusals
// already explained by a toast, "duplicate" stops before holding, and the rest come from
// holdAgain().
QString CartScreenModel::holdTapped()
{
    if (!m_holding || !m_sale || m_sale->cartItems().isEmpty()) {
        Utils::showToast(LocalString::instance().text(QStringLiteral("No Item Selected, Double Tap to See the List of Items")));
        return QStringLiteral("empty");
    }
    // A bill being edited is refused before the duplicate test, so it cannot reach the holding at
    // all.
    if (m_sale->isEditMode()) {
        Utils::showToast(LocalString::instance().text(QStringLiteral("hold_refused_editing")));
        return QStringLiteral("editing");
    }
    if (isCartAlreadyHeld())
        return QStringLiteral("duplicate");
    return holdAgain();
}

// Holds without looking for duplicates, so it can also go on after holdTapped() has answered
// "duplicate". It returns "name" when the customer form has no name, and holdWithName() can then
// take one.
QString CartScreenModel::holdAgain()
{
    const CustomerForm *customer = CustomerForm::current();
    if (!m_holding || !customer)
        return QStringLiteral("empty");
    const QString name = customer->name().trimmed();
    if (name.isEmpty())
        return QStringLiteral("name");
    // The holding is started and not waited for: "held" means it was begun, and a later failure
    // does not change the answer.
    detach(m_holding->holdCurrentCart(name), "Hold cart");
    return QStringLiteral("held");
}

void CartScreenModel::holdWithName(const QString &name)
{
    if (!m_holding)
        return;
    const QString trimmed = name.trimmed();
    // A blank name is passed as no name, not as an empty one, so the cart is held unnamed.
    detach(m_holding->holdCurrentCart(trimmed.isEmpty() ? std::nullopt : std::optional<QString>(trimmed)), "Hold cart");
}

void CartScreenModel::clearCartConfirmed()
{
    if (!m_sale)
        return;
    // While editing or in order mode the cart is cleared by a task that is not waited for;
    // otherwise the items are cleared directly in this call.
    if (Sale::isEditing() || m_isOrderMode)
        detach(m_sale->clearCart(), "Clear cart");
    else
        m_sale->clearCartItems();
}

// ---- held carts ---------------------------------------------------------------------------------

int CartScreenModel::cleanupExpiredCarts()
{
    if (!m_holding)
        return 0;
    const int removed = m_holding->cleanupExpiredCarts();
    if (removed > 0)
        qInfo().noquote() << "Cleaned up " + QString::number(removed) + " expired cart(s) on dialog open";
    return removed;
}

namespace {
// Always two decimals, so 12.5 is shown as ₹12.50.
QString money(double v) { return QStringLiteral("₹") + QString::number(v, 'f', 2); }
QString dayText(const QDateTime &t)
{
    // The time is turned to local before its date is taken. At an offset of +5:30, a cart held at
    // 20:00 UTC belongs to the next day, and comparing the UTC date would name the wrong one.
    const QDate d = t.toLocalTime().date(), today = QDate::currentDate();
    if (d == today)
        return LocalString::instance().tr(QStringLiteral("today"));
    if (d == today.addDays(-1))
        return LocalString::instance().tr(QStringLiteral("ytd"));
    return DateTimeUtils::shown(d, QStringLiteral("dd MMM yyyy"));
}
// A held cart's text in the language in force; "%s" in it takes `value`.
QString hc(const char *key, const QString &value = {})
{
    return LocalString::fill(LocalString::instance().text(QString::fromLatin1(key)), value);
}
QString code(const QString &c)
{
    return LocalString::instance().codeText(c, c);
}
} // namespace

// Filters first and sorts the matches after, then builds one row for each. Amounts and days are
// already text, so sorting has to be done here and not on the finished rows.
QVariantList CartScreenModel::heldCartRows(const QString &search, const QString &sortKey, bool ascending) const
{
    QVariantList out;
    if (!m_holding)
        return out;
    QList<HoldCart> carts;
    for (const HoldCart &c : m_holding->heldCarts())
        if (billingrules::holdCartMatches(c, search))
            carts << c;
    billingrules::sortHoldCarts(carts, sortKey, ascending);
    for (const HoldCart &c : carts) {
        // The same number of days feeds the badge and the expired flag, so the two are based on
        // one reading. 0 days left already counts as expired.
        const int days = SaleHolding::getCartDaysUntilExpiration(c.createdAt);
        QVariantList chips;
        // Captures the list by reference and appends to it, so the order of the calls below is the
        // order of the chips.
        const auto chip = [&](const QString &colour, const QString &text) {
            chips << QVariantMap{{"colour", colour}, {"text", text}};
        };
        if (c.customerName && !c.customerName->isEmpty())
            chip(QStringLiteral("#1E88E5"), *c.customerName);
        if (c.staffName && !c.staffName->isEmpty())
            chip(QStringLiteral("#FB8C00"), *c.staffName);
        if (c.paymentMethod && !c.paymentMethod->isEmpty())
            chip(QStringLiteral("#43A047"), code(*c.paymentMethod));
        // A count or discount of 0 gets no chip, just like an unset one.
        if (c.pax && *c.pax > 0)
            chip(QStringLiteral("#8E24AA"), hc("hc_pax", QString::number(*c.pax)));
        if (c.billDiscount && *c.billDiscount > 0)
            chip(QStringLiteral("#E53935"), hc("hc_off", money(*c.billDiscount)));
        if (c.extraCharges && !c.extraCharges->isEmpty())
            chip(QStringLiteral("#00897B"), hc("hc_charges", QString::number(c.extraCharges->size())));
        out << QVariantMap{{"id", c.id},
                           {"title", billingrules::holdCartTitle(c)},
                           {"name", c.name.value_or(QString())},
                           {"items", hc("hc_items_n", QString::number(c.totalItemsCount()))},
                           {"badge", billingrules::expiryBadge(days)},
                           {"expired", days <= 0},
                           {"chips", chips},
                           {"day", dayText(c.createdAt)},
                           {"total", hc("hc_total_n", money(c.estimatedGrandTotal()))}};
    }
    return out;
}

QVariantMap CartScreenModel::heldCartPreview(const QString &id) const
{
    if (!m_holding)
        return {};
    for (const HoldCart &c : m_holding->heldCarts()) {
        // The first cart with the id is previewed and the loop ends with it; an unknown id falls
        // through to an empty map.
        if (c.id != id)
            continue;
        QVariantList sections;
        const auto row = [](const QString &label, const QString &value) {
            return QVariantMap{{"label", label}, {"value", value}};
        };
        sections << QVariantMap{{"title", hc("hc_info")},
                                {"rows", QVariantList{row(hc("hc_name"), c.name.value_or(hc("hc_unnamed"))),
                                                      row(hc("hc_items"), hc("hc_items_lower", QString::number(c.totalItemsCount()))),
                                                      row(hc("hc_created"), dayText(c.createdAt)),
                                                      row(hc("hc_total"), money(c.estimatedGrandTotal()))}}};
        // The customer section depends on a name or a mobile number. A tax number or address alone
        // does not open it, but is listed once the section is there.
        if (c.customerName || c.customerMobile) {
            QVariantList rows;
            // Pairs each label with its optional value, so unset fields give no row. Only the
            // customer type is a code and goes through code(); the others are shown as stored.
            for (const auto &[label, value] :
                 {std::pair{"hc_name", c.customerName}, std::pair{"hc_mobile", c.customerMobile},
                  std::pair{"hc_gst", c.customerGst}, std::pair{"hc_address", c.customerAddress},
                  std::pair{"hc_type", c.customerType}})
                if (value)
                    rows << row(hc(label), QLatin1String(label) == QLatin1String("hc_type") ? code(*value) : *value);
            sections << QVariantMap{{"title", hc("hc_customer")}, {"rows", rows}};
        }
        if (c.staffName)
            sections << QVariantMap{{"title", hc("hc_staff")}, {"rows", QVariantList{row(hc("hc_name"), *c.staffName)}}};
        QVariantList items;
        for (const HoldCartItem &i : c.items)
            items << row(QString::number(i.quantity) + "x " + i.name, money(i.totalAmount));
        // Counts the entries, not the pieces: one entry with a quantity of 3 counts as 1 here.
        sections << QVariantMap{{"title", hc("hc_items_count", QString::number(c.items.size()))}, {"rows", items}};
        if (c.billDiscount && *c.billDiscount > 0) {
            QVariantList rows{row(hc("hc_bill_discount"), "- " + money(*c.billDiscount))};
            if (c.billDiscountType)
                rows << row(hc("hc_type"), *c.billDiscountType == QStringLiteral("percentage") ? hc("hc_percentage") : hc("hc_fixed"));
            // For a percentage the value is a rate, so 10 gets a percent sign; otherwise it is
            // money and reads ₹10.00. An unset type is treated as money.
            if (c.billDiscountValue)
                rows << row(hc("hc_value"), c.billDiscountType == QStringLiteral("percentage")
                                         ? cartmath::numText(*c.billDiscountValue) + "%"
                                         : money(*c.billDiscountValue));
            sections << QVariantMap{{"title", hc("hc_discount")}, {"rows", rows}};
        }
        if (c.extraCharges && !c.extraCharges->isEmpty()) {
            QVariantList rows;
            for (const ExtraCharge &e : *c.extraCharges)
                rows << row(e.name, money(e.amount));
            sections << QVariantMap{{"title", hc("hc_extra_charges")}, {"rows", rows}};
        }
        if (c.paymentMethod) {
            // The main method comes first, followed by a row for each split part. Without split
            // parts only the first row is shown, and a part without an amount shows ₹0.00.
            QVariantList rows{row(hc("hc_method"), code(*c.paymentMethod))};
            for (const SplitPaymentMethod &s : c.splitPaymentMethods.value_or(QList<SplitPaymentMethod>{}))
                rows << row(code(s.paymentMethod.value_or(QString())), money(s.amount.value_or(0)));
            sections << QVariantMap{{"title", hc("hc_payment")}, {"rows", rows}};
        }
        if (c.cartRemark && !c.cartRemark->isEmpty())
            sections << QVariantMap{{"title", hc("hc_remarks")}, {"rows", QVariantList{row(QString(), *c.cartRemark)}}};
        return QVariantMap{{"id", c.id}, {"sections", sections}};
    }
    return {};
}

// Runs a held-cart change of the cart and tells the list when it is done (the task starts on the call).
void CartScreenModel::changeHeldCarts(QCoro::Task<> change, const char *label)
{
    // The change is moved into the coroutine as a parameter, and the screen is held weakly because
    // it may close before the change ends.
    detach([](QPointer<CartScreenModel> self, QCoro::Task<> change) -> QCoro::Task<> {
        // The signal below is sent only after a change that ended normally; an exception here
        // leaves the coroutine before it.
        co_await std::move(change);
        if (self)
            Q_EMIT self->heldCartsChanged();
    }(QPointer<CartScreenModel>(this), std::move(change)), label);
}

void CartScreenModel::restoreHeldCart(const QString &id)
{
    // Without a holding no task is made and no signal is sent; the three delete methods below
    // follow the same rule.
    if (m_holding)
        changeHeldCarts(m_holding->restoreHeldCartById(id), "Restore held cart");
}

void CartScreenModel::deleteHeldCart(const QString &id)
{
    if (m_holding)
        changeHeldCarts(m_holding->deleteHeldCartById(id), "Delete held cart");
}

void CartScreenModel::deleteHeldCarts(const QStringList &ids)
{
    if (m_holding)
        changeHeldCarts(m_holding->deleteMultipleHeldCarts(ids), "Delete held carts");
}

void CartScreenModel::deleteAllHeldCarts()
{
    if (m_holding)
        changeHeldCarts(m_holding->deleteAllHeldCarts(), "Delete all held carts");
}

bool CartScreenModel::renameHeldCart(const QString &id, const QString &name)
{
    // Spaces alone count as no name. The refusal comes before the holding is touched, so the cart
    // keeps its old name.
    if (name.trimmed().isEmpty()) {
        Utils::showToast(LocalString::instance().text(QStringLiteral("Please enter a cart name")));
        return false;
    }
    if (!m_holding)
        return false;
    // This change is a direct call and not a task, so the signal is sent here without
    // changeHeldCarts(). It is sent whether or not a held cart has the id.
    m_holding->updateHeldCartName(id, name.trimmed());
    Q_EMIT heldCartsChanged();
    return true;
}
