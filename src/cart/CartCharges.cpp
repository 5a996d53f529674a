// The other charges as the sale changes them (the list and its rules: cart/SaleCharges), the automatic ones.
#include "cart/CartController.h"
#include "billing/BillingControllers.h"
#include "net/SessionManager.h"

#include "catalog/UnitHelper.h"
#include "core/Clock.h"
#include "core/Modules.h"
#include "core/Registry.h"
#include "i18n/LocalString.h"
#include "core/Toast.h"
#include "stock/BatchSelectionOrchestrator.h"
#include "stock/StockManager.h"
#include "cart/CartStockState.h"
#include "ui/Utils.h"

#include <QCoroSignal>
#include <QCoroTimer>
#include <QTimer>
#include <QVarLengthArray>
#include <QDebug>
#include <algorithm>
#include <cmath>

using namespace cartmath;

// ---- charges -----------------------------------------------------------------------------------------

void CartController::addExtraCharge(QString name, std::optional<bool> isTaxable, QString type, double amount,
                                    double value, double taxRate)
{
    // The list changes before the flag, the signal and the scheduled total, so whoever reacts to
    // the signal already reads the new charge.
    m_charges.put(std::move(name), isTaxable, type, amount, value, taxRate);
    setHasCharges(true);
    Q_EMIT extraChargesChanged();
    scheduleGrandTotal();
}

void CartController::updateExtraCharge(QString name, std::optional<bool> isTaxable, double amount, double taxRate)
{
    // The total of the charges and the signal follow only when the update reports success; the
    // grand total is scheduled either way.
    if (m_charges.update(name, isTaxable, amount, taxRate)) {
        qDebug().noquote() << "Extra charge updated:" << name << amount << taxRate;
        setTotalOtherCharges(totalExtraCharges());
        Q_EMIT extraChargesChanged();
    }
    scheduleGrandTotal();
}

void CartController::removeExtraChargeByName(QString name)
{
    const QString wanted = name.toLower().trimmed();
    m_charges.remove(name);
    // The flag is worked out from what remains, so removing one of several charges leaves it set.
    setHasCharges(!m_charges.isEmpty());
    Q_EMIT extraChargesChanged();
    scheduleGrandTotal();
    qDebug().noquote() << "Removed extra charge: " + wanted;
}

Json CartController::buildOtherChargesPayload() const
{
    return m_charges.payload();
}

// Brings the automatic charges in line with the customer type: charges whose definition no longer
// fits go first, then the fitting ones not yet on the sale are added. The parameters are taken by
// value because a coroutine may outlive its caller's arguments.
QCoro::Task<> CartController::applyAutoChargesBasedOnCustomerType(Json definitions, QString customerType)
{
    // The lookup asks the current list on each call, so it takes account of charges added or
    // removed earlier in these loops.
    auto present = [this](const QString &name) { return m_charges.has(name); };
    const auto [fits, misfits] = SaleCharges::autoFits(definitions, customerType);
    for (const Json &d : misfits) {
        const QString name = json::lenient::toString(d, "name");
        if (present(name))
            removeExtraChargeByName(name);
    }
    for (const Json &d : fits) {
        const QString name = json::lenient::toString(d, "name");
        // A charge already on the sale is left alone, so an amount changed by hand survives
        // another run, and its percentage is not worked out again here.
        if (present(name))
            continue;
        const double value = json::lenient::toDouble(d, "value");
        const QString ctype = json::lenient::toString(d, "type", QStringLiteral("fixed")).toLower();
        // A percentage is taken from the item total before tax at this moment: 10 on 250.00 gives
        // 25.00. Other types use the value itself as the amount. Both amount and value are handed
        // on.
        const double amount = ctype == QLatin1String("percentage") ? itemTotalWithoutTax() * value / 100.0 : value;
        const bool taxable = json::lenient::toBool(d, "isTaxable");
        // A charge that is not taxable is stored with rate 0, whatever rate its definition holds.
        addExtraCharge(name, taxable, ctype, amount, value, taxable ? json::lenient::toDouble(d, "taxRate") : 0.0);
    }
    scheduleGrandTotal();
    co_return;
}

// ---- charges from the session and the store ---------------------------------------------------------------

QCoro::Task<> CartController::getOtherCharges()
{
    const Json saved = SessionManager().getOtherChargesJson();
    QList<ExtraCharge> list;
    if (saved.is_array())
        for (const Json &e : saved)
            list << extraChargeFromJson(e);
    // An empty or unreadable saved list does not replace the available charges already held.
    if (!list.isEmpty())
        m_charges.setAvailable(list);
    co_return;
}

QCoro::Task<> CartController::applyAutoChargesOnInit()
{
    try {
        // The store's definitions read again each time: a charge changed elsewhere applies with its new
        // value (a failed read keeps the ones held).
        OtherChargesController *charges = OtherChargesController::ensureRegistered();
        co_await charges->fetchAllOtherCharges(selectedStoreId());
        Json definitions = Json::array();
        for (const OtherCharge &c : charges->charges())
            definitions.push_back(c.toJson());
        // The customer type is read after the fetch has finished, so a change made while waiting
        // is the one that applies.
        co_await applyAutoChargesBasedOnCustomerType(definitions, customerType());
        qDebug().noquote() << "✅ Auto-charges applied on initialization";
    } catch (const std::exception &e) {
        // The exception ends here with a log line, so the awaiting caller continues as after a
        // success and the sale goes on without the automatic charges.
        qWarning().noquote() << "❌ Error applying auto-charges on init: " << e.what();
    }
}
