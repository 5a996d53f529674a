// The checkout panel's other charges: those applied, their amounts, the charge dialog's cards and choice.
#include "checkout/CheckoutPanel.h"

#include "billing/BillingControllers.h"
#include "billing/CartSettingModel.h"
#include "billingscreen/BillingRules.h"
#include "cart/Sale.h"
#include "cart/SalePayment.h"
#include "cart/SaleTable.h"
#include "catalog/UnitHelper.h"
#include "core/Clock.h"
#include "core/QmlJson.h"
#include "core/Registry.h"
#include "core/Toast.h"
#include "db/DatabaseService.h"
#include "db/daos/BatchDao.h"
#include "i18n/LocalString.h"
#include "net/SessionManager.h"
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

// ---- charges -------------------------------------------------------------------------------------------------

QVariantList CheckoutPanel::appliedCharges() const
{
    // The list stays empty without a sale or outside order mode. A zero amount gives an empty
    // amountText, so 12.5 shows as "12.50" and 0 as nothing.
    QVariantList out;
    if (!sale() || !orderMode())
        return out;
    for (const ExtraCharge &c : sale()->extraCharges())
        out << QVariantMap{{QStringLiteral("name"), c.name},
                           {QStringLiteral("percentage"), c.type == QLatin1String("percentage")},
                           {QStringLiteral("valueText"), numText(c.value) + QStringLiteral("%")},
                           {QStringLiteral("amountText"), c.amount == 0 ? QString() : two(c.amount)}};
    return out;
}

// Finds the charge by its exact name and either refuses the text, leaving the sale's amount as it
// was, or hands the parsed amount to the sale. A refusal is kept in m_refusedCharges under the
// charge's name, where chargesError picks it up.
void CheckoutPanel::editChargeAmount(const QString &name, const QString &text)
{
    if (!sale())
        return;
    for (const ExtraCharge &e : sale()->extraCharges())
        if (e.name == name) {
            // A percentage charge's amount follows from its rate, so an attempt to type one is
            // answered with a toast and changes nothing.
            if (e.type == QLatin1String("percentage")) {
                ToastBus::show(LocalString::instance().text(QStringLiteral("Percent Type Charges Can not be Edited")));
                return;
            }
            // The charge's own name names the field.
            if (const QString said = text.trimmed().isEmpty() ? QString()
                                     : NumberRules::error(text, e.name.trimmed(), QStringLiteral("amountOrZero"));
                !said.isEmpty()) {
                m_refusedCharges.insert(e.name, said);
                return;
            }
            m_refusedCharges.remove(e.name);
            sale()->updateExtraCharge(e.name, e.isTaxable, NumberRules::value(text, QStringLiteral("amountOrZero")), e.taxRate);
            // The update may change the list this loop walks, so the loop must not go on after it.
            return;
        }
}

// Walks the sale's charges and not the map, so a refusal kept for a charge that has left the sale
// does not count. With several refusals the first in the sale's order is returned.
QString CheckoutPanel::chargesError() const
{
    if (!sale())
        return {};
    for (const ExtraCharge &e : sale()->extraCharges())
        if (const QString said = m_refusedCharges.value(e.name); !said.isEmpty())
            return said;
    return {};
}

void CheckoutPanel::removeCharge(const QString &name)
{
    // The refusal goes with the charge: left behind, it would show up again once a charge of the
    // same name was added.
    m_refusedCharges.remove(name);
    sale()->removeExtraChargeByName(name);
    sale()->scheduleGrandTotal();
}

void CheckoutPanel::openChargeDialog()
{
    // Readiness and ticks are reset and announced before the fetch starts, so listeners see an
    // unready dialog with no ticks while the definitions load.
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
    // The panel can be destroyed during the await, so self is tested before any member is read. A
    // load that finds the dialog already ready stops here: after two quick openings, the later one
    // to finish would otherwise wipe ticks made in between.
    if (!self || self->m_chargeDialogReady || !sale())
        co_return;
    QStringList names;
    for (const ExtraCharge &c : sale()->extraCharges())
        names << c.name.toLower().trimmed();
    self->m_selectedChargeIds.clear();
    // Definitions and sale charges are matched by lower-cased, trimmed name, so " Packing" and
    // "packing" are the same charge. A definition without an id cannot be ticked, as the selection
    // holds ids.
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
    if (!charges || !sale())
        return out;
    QStringList inCart;
    for (const ExtraCharge &c : sale()->extraCharges())
        inCart << c.name.toLower().trimmed();
    const double base = sale()->itemTotalWithoutTax();
    for (const OtherCharge &d : charges->charges()) {
        if (!d.enabled)
            continue;
        QVariantMap m;
        m[QStringLiteral("id")] = d.id.value_or(QString());
        m[QStringLiteral("name")] = d.name;
        const auto t = [](const char *key) { return LocalString::instance().text(QLatin1String(key)); };
        m[QStringLiteral("type")] = d.isPercentage() ? t("oc_percentage").toUpper() : t("charge_type_fixed");
        m[QStringLiteral("valueText")] = d.isPercentage() ? two(d.value) + QStringLiteral("%") : rupees(d.value);
        m[QStringLiteral("taxText")] = d.isTaxable ? t("tax") + QLatin1Char(' ') + numText(d.taxRate) + QStringLiteral("%")
                                                   : t("oc_no_tax");
        m[QStringLiteral("noTax")] = !d.isTaxable;
        // A value of 5 on an untaxed item total of 200 gives 5 * 200 / 100 = 10, the same sum
        // addSelectedCharges uses.
        m[QStringLiteral("estimated")] = d.isPercentage() ? t("oc_estimated") + QLatin1Char(' ') + rupees(d.value * base / 100.0)
                                                          : QString();
        // This flag comes from the sale and "selected" from the ticks, so a newly ticked card is
        // selected but not yet in the cart.
        m[QStringLiteral("inCart")] = inCart.contains(d.name.toLower().trimmed());
        m[QStringLiteral("selected")] = d.id && m_selectedChargeIds.contains(*d.id);
        out << m;
    }
    return out;
}

// Ticking only remembers the id until addSelectedCharges runs, while unticking also takes the
// charge off the sale at once.
void CheckoutPanel::toggleChargeSelection(const QString &id)
{
    auto *charges = find<OtherChargesController>();
    if (id.isEmpty() || !charges)
        return;
    if (m_selectedChargeIds.contains(id)) {
        m_selectedChargeIds.removeAll(id);
        for (const OtherCharge &d : charges->charges())
            if (d.id == id)
                sale()->removeExtraChargeByName(d.name);
    } else {
        m_selectedChargeIds << id;
    }
    Q_EMIT chargeDialogChanged();
}

// Returns false when nothing is ticked or the controller or sale is missing. It returns true even
// when the ticked charges were already on the sale and nothing was added.
bool CheckoutPanel::addSelectedCharges()
{
    auto *charges = find<OtherChargesController>();
    if (m_selectedChargeIds.isEmpty() || !charges || !sale())
        return false;
    for (const OtherCharge &d : charges->charges()) {
        if (!d.enabled || !d.id || !m_selectedChargeIds.contains(*d.id))
            continue;
        bool present = false;
        for (const ExtraCharge &e : sale()->extraCharges())
            present = present || e.name.toLower().trimmed() == d.name.toLower().trimmed();
        if (present)
            continue;
        // A percentage of 5 on a total of 200 passes amount 10 and value 5; a fixed charge of 30
        // passes 30 for both.
        const double amount = d.isPercentage() ? d.value * sale()->itemTotalWithoutTax() / 100.0 : d.value;
        sale()->addExtraCharge(d.name, d.isTaxable, d.type, amount, d.value, d.isTaxable ? d.taxRate : 0.0);
    }
    sale()->scheduleGrandTotal();
    return true;
}
