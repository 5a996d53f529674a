// The other charges: added, changed and removed by name, their tax and payload, the automatic ones.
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
    name = name.trimmed();
    const QString wanted = name.toLower();
    auto it = std::find_if(m_extraCharges.begin(), m_extraCharges.end(),
                           [&](const ExtraCharge &c) { return c.name.toLower() == wanted; });
    if (it == m_extraCharges.end()) {
        m_extraCharges << ExtraCharge(name, amount, taxRate, isTaxable.value_or(false), value, type);
    } else {
        it->amount = amount;
        it->taxRate = taxRate;
        it->isTaxable = isTaxable.value_or(false);
    }
    setHasCharges(true);
    Q_EMIT extraChargesChanged();
    scheduleGrandTotal();
}

void CartController::updateExtraCharge(QString name, std::optional<bool> isTaxable, double amount, double taxRate)
{
    const QString wanted = name.toLower();
    auto it = std::find_if(m_extraCharges.begin(), m_extraCharges.end(),
                           [&](const ExtraCharge &c) { return c.name.toLower() == wanted; });
    if (it != m_extraCharges.end()) {
        it->amount = amount;
        it->taxRate = taxRate;
        it->isTaxable = isTaxable.value_or(false);
        qDebug().noquote() << "Extra charge updated:" << name << amount << taxRate;
        setTotalOtherCharges(totalExtraCharges());
        Q_EMIT extraChargesChanged();
    }
    scheduleGrandTotal();
}

void CartController::removeExtraChargeByName(QString name)
{
    const QString wanted = name.toLower().trimmed();
    m_extraCharges.erase(std::remove_if(m_extraCharges.begin(), m_extraCharges.end(),
                                        [&](const ExtraCharge &c) { return c.name.toLower().trimmed() == wanted; }),
                         m_extraCharges.end());
    setHasCharges(!m_extraCharges.isEmpty());
    Q_EMIT extraChargesChanged();
    scheduleGrandTotal();
    qDebug().noquote() << "Removed extra charge: " + wanted;
}

double CartController::calculateChargeTax(const ExtraCharge &c)
{
    return c.isTaxable && c.taxRate > 0 ? round2(c.amount * c.taxRate / 100.0) : 0.0;
}

Json CartController::buildOtherChargesPayload() const
{
    Json list = Json::array();
    for (const ExtraCharge &c : m_extraCharges) {
        const double tax = calculateChargeTax(c);
        Json j = Json::object();
        j["name"] = json::ss(c.name);
        j["value"] = c.type == QLatin1String("fixed") ? c.amount : c.value;
        j["baseAmount"] = round2(c.amount);
        j["isTaxable"] = c.isTaxable;
        j["taxRate"] = c.taxRate;
        // Money on the wire in paise: 8.79, never 8.790000000000001.
        j["taxAmount"] = round2(tax);
        j["totalAmount"] = round2(c.isTaxable ? c.amount + tax : c.amount);
        j["discountPortion"] = 0.0;
        j["type"] = json::ss(c.type);
        list.push_back(j);
    }
    return list;
}

QCoro::Task<> CartController::applyAutoChargesBasedOnCustomerType(Json definitions, QString customerType)
{
    const QString type = customerType.toUpper();
    auto present = [this](const QString &name) {
        const QString n = name.toLower().trimmed();
        return std::any_of(m_extraCharges.begin(), m_extraCharges.end(),
                           [&](const ExtraCharge &c) { return c.name.toLower().trimmed() == n; });
    };
    QList<Json> fits, misfits;
    for (const Json &d : definitions.is_array() ? definitions : Json::array()) {
        if (!json::lenient::toBool(d, "enabled") || !json::lenient::toBool(d, "autoApply"))
            continue;
        bool fit = !json::lenient::toBool(d, "applyAccordingToCustomerType");
        const Json types = d.value("customerTypes", Json::array());
        if (!types.is_array() || types.empty())
            fit = true;
        else if (!fit)
            for (const Json &t : types)
                if (t.is_string() && json::qs(t.get<std::string>()).toUpper() == type)
                    fit = true;
        (fit ? fits : misfits) << d;
    }
    for (const Json &d : misfits) {
        const QString name = json::lenient::toString(d, "name");
        if (present(name))
            removeExtraChargeByName(name);
    }
    for (const Json &d : fits) {
        const QString name = json::lenient::toString(d, "name");
        if (present(name))
            continue;
        const double value = json::lenient::toDouble(d, "value");
        const QString ctype = json::lenient::toString(d, "type", QStringLiteral("fixed")).toLower();
        const double amount = ctype == QLatin1String("percentage") ? itemTotalWithoutTax() * value / 100.0 : value;
        const bool taxable = json::lenient::toBool(d, "isTaxable");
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
    if (!list.isEmpty())
        m_availableOtherCharges = list;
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
        co_await applyAutoChargesBasedOnCustomerType(definitions, customerType());
        qDebug().noquote() << "✅ Auto-charges applied on initialization";
    } catch (const std::exception &e) {
        qWarning().noquote() << "❌ Error applying auto-charges on init: " << e.what();
    }
}
