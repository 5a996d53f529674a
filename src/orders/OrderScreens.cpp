/*
 * Turns order fields and whole order records into the choices, colours, texts and figures that QML
 * order screens show. The small rules take plain strings and numbers and keep no state. The record
 * functions take an order as a variant map, parse it through orderOf into an OrderModel and
 * compute from that. recordOf and mapOf go the other way, so a model can become a map and be
 * parsed again. viewOf adds the derived values to that map under "view", and orderOf drops them
 * again before parsing.
 */
#include "orders/OrderScreens.h"
#include "core/QmlJson.h"

#include "catalog/UnitConverter.h"
#include "catalog/UnitHelper.h"
#include "core/Registry.h"
#include "tables/TableService.h"
#include "i18n/LocalString.h"
#include "orders/OrderPriceSummary.h"
#include "shell/AdminPinHelper.h"
#include "ui/DateTimeUtils.h"

#include <QJSEngine>
#include <cmath>
#include <QLocale>
#include <QQmlEngine>

namespace {
QString upper(const QString &s)
{
    return s.trimmed().toUpper();
}
// Matches the two dine-in codes exactly, so "dine_in" or "DINE IN" is not dine-in here.
bool isDineIn(const QString &customerType)
{
    return customerType == QLatin1String("DINE_IN") || customerType == QLatin1String("ONLINE_DINE_IN");
}
// Shortest decimal form with at least one decimal digit: 5 → "5.0", 2.5 → "2.5".
QString shortDecimal(double v)
{
    // Fifteen significant digits hide binary noise: 0.1 + 0.2 prints as "0.3". From 1e15 on the
    // result has an exponent, and the test below keeps ".0" from being added after it.
    QString t = QString::number(v, 'g', 15);
    if (!t.contains(QLatin1Char('.')) && !t.contains(QLatin1Char('e')))
        t += QStringLiteral(".0");
    return t;
}
QString money(double v)
{
    return OrderScreens::formatCurrency(v);
}
} // namespace

OrderScreens &OrderScreens::instance()
{
    // Created on the first call and never deleted, so C++ callers and the QML engine share one
    // object that stays valid through shutdown.
    static OrderScreens *screens = new OrderScreens;
    return *screens;
}

OrderScreens *OrderScreens::create(QQmlEngine *, QJSEngine *)
{
    // Without C++ ownership the engine would treat the singleton as its own and delete it, leaving
    // instance() with a dangling reference.
    QJSEngine::setObjectOwnership(&instance(), QJSEngine::CppOwnership);
    return &instance();
}

// The web-shop test comes first, so a web order gets its chip even with a table number or a
// finished status. For other orders a table number other than 0 is enough for "none". For example,
// type "web" with an empty status gives "acceptDecline", while a non-web "READY" order gives
// "fullChip" at table 0 and "none" at table 5.
QString OrderScreens::statusAction(const QString &orderType, const QString &status, qint64 tableNo)
{
    const QString s = status.isEmpty() ? QStringLiteral("PENDING") : upper(status);
    if (upper(orderType) == QLatin1String("WEB"))
        return s == QLatin1String("PENDING") ? QStringLiteral("acceptDecline") : QStringLiteral("lightChip");
    if (s == QLatin1String("COMPLETED") || s == QLatin1String("DELIVERED") || tableNo != 0)
        return QStringLiteral("none");
    return QStringLiteral("fullChip");
}

QString OrderScreens::acceptPrint(const QString &customerType, bool printOrder, bool printKot)
{
    // A pickup order looks at printOrder alone; printKot has no effect on it. Types outside the
    // three online ones tested here end in "none" whatever the flags say.
    if (customerType == QLatin1String("ONLINE_PICKUP"))
        return printOrder ? QStringLiteral("receipt") : QStringLiteral("none");
    if (customerType == QLatin1String("ONLINE_DINE_IN") || customerType == QLatin1String("ONLINE_DELIVERY")) {
        if (printOrder && printKot)
            return QStringLiteral("receiptAndKot");
        if (printKot)
            return QStringLiteral("kot");
        if (printOrder)
            return QStringLiteral("receipt");
    }
    return QStringLiteral("none");
}

QString OrderScreens::reprint(const QString &customerType, qint64 tableNo, bool onlyKot, bool onlyBill)
{
    // Equal flags mean no restriction: both off and both on ask for the same full print.
    const bool both = onlyKot == onlyBill;
    if (isDineIn(customerType)) {
        // A dine-in order with a table prints the receipt alone, whatever the flags. Without a
        // table only a pure "only bill" setting narrows the print, so onlyKot by itself still
        // gives "receiptAndKot".
        if (tableNo != 0 || (onlyBill && !onlyKot))
            return QStringLiteral("receipt");
        return QStringLiteral("receiptAndKot");
    }
    if (both)
        return QStringLiteral("receiptAndKot");
    return onlyBill ? QStringLiteral("receipt") : QStringLiteral("kot");
}

bool OrderScreens::canSelectForDeletion(const QString &status)
{
    // Only an empty status becomes PENDING. Case and outer spaces don't matter, so " completed "
    // counts as finished.
    const QString s = status.isEmpty() ? QStringLiteral("PENDING") : upper(status);
    return s == QLatin1String("COMPLETED") || s == QLatin1String("DELIVERED") || s == QLatin1String("CANCELLED");
}

bool OrderScreens::deletionNeedsPin()
{
    return AdminPinHelper::shouldRequireAdminPinForAction();
}

bool OrderScreens::canEdit(const QString &status, const QString &customerType)
{
    const QString s = status.isEmpty() ? QStringLiteral("PENDING") : upper(status);
    // Underscores become spaces in a copy, so "DINE_IN" and "dine in" compare alike. The
    // comparison covers the whole text: "ONLINE_DINE_IN" becomes "ONLINE DINE IN", does not match,
    // and stays editable even while pending.
    QString type = customerType;
    type.replace(QLatin1Char('_'), QLatin1Char(' '));
    return !(s == QLatin1String("PENDING") && upper(type) == QLatin1String("DINE IN"));
}

bool OrderScreens::canAssignTable(const QString &customerType, const QString &createdAt, const QDateTime &now)
{
    // Searching for "DINE" catches both DINE_IN and ONLINE_DINE_IN. An order without a type is
    // refused too, as is one whose creation time cannot be parsed.
    if (customerType.isEmpty() || upper(customerType).contains(QLatin1String("DINE")))
        return false;
    const auto created = DateTimeUtils::parseIso(createdAt);
    if (!created)
        return false;
    // The limit is 21600 seconds and is itself excluded: 21599 seconds of age passes, 21600 does
    // not. A creation time later than now gives a negative count and passes.
    return created->secsTo(now) < 6 * 3600;
}

QString OrderScreens::listStatusColor(const QString &status)
{
    // The status is compared as written, without trimming or upper-casing. Whatever is in neither
    // list turns red, and that includes PENDING and the empty status that stands for it.
    const QString s = status.isEmpty() ? QStringLiteral("PENDING") : status;
    static const QStringList blue{"CONFIRMED", "ACCEPTED", "PREPARING", "READY", "OUT_FOR_DELIVERY"};
    static const QStringList green{"DELIVERED", "COMPLETED", "ONLINE", "PAID"};
    if (blue.contains(s))
        return QStringLiteral("#0E7CF4");
    if (green.contains(s))
        return QStringLiteral("#43A047");
    return QStringLiteral("#F44336");
}

QString OrderScreens::badgeColor(const QString &status)
{
    // The default is put in before normalising, so an empty status gets the PENDING colour, while
    // one made only of spaces trims to nothing and gets the grey fallback. badgeIcon follows the
    // same steps.
    const QString s = upper(status.isEmpty() ? QStringLiteral("PENDING") : status);
    static const QHash<QString, QString> colors{
        {"PENDING", "#FFB500"},   {"ACCEPTED", "#EC7138"},  {"PREPARING", "#FFC107"}, {"OUT_FOR_DELIVERY", "#9C27B0"},
        {"DELIVERED", "#43A047"}, {"COMPLETED", "#43A047"}, {"REJECTED", "#F44336"},  {"CANCELLED", "#F44336"}};
    return colors.value(s, QStringLiteral("#C4C4C4"));
}

QString OrderScreens::badgeIcon(const QString &status)
{
    const QString s = upper(status.isEmpty() ? QStringLiteral("PENDING") : status);
    static const QHash<QString, QString> icons{
        {"PENDING", "⏳"},   {"ACCEPTED", "✓"},  {"PREPARING", "🍳"}, {"OUT_FOR_DELIVERY", "🛵"},
        {"DELIVERED", "✔"}, {"COMPLETED", "✔"}, {"REJECTED", "✋"},  {"CANCELLED", "✕"}};
    // A status missing from the table, such as CONFIRMED or READY, shows a question mark.
    return icons.value(s, QStringLiteral("?"));
}

QString OrderScreens::timelineColor(const QString &status)
{
    static const QHash<QString, QString> colors{
        {"PENDING", "#FF9800"},   {"ACCEPTED", "#2196F3"},  {"OUT_FOR_DELIVERY", "#9C27B0"}, {"COMPLETED", "#4CAF50"},
        {"DELIVERED", "#388E3C"}, {"CANCELLED", "#F44336"}, {"REJECTED", "#F44336"},         {"PREPARING", "#FFC107"}};
    // The timeline looks the status up exactly as given. An empty status is therefore not taken as
    // PENDING and gets the neutral grey, with the matching "●" from timelineIcon.
    return colors.value(status, QStringLiteral("#9E9E9E"));
}

QString OrderScreens::timelineIcon(const QString &status)
{
    static const QHash<QString, QString> icons{
        {"PENDING", "⏳"},   {"ACCEPTED", "✓"},   {"OUT_FOR_DELIVERY", "🛵"}, {"COMPLETED", "▣"},
        {"DELIVERED", "✔"}, {"CANCELLED", "✕"}, {"REJECTED", "✋"},          {"PREPARING", "🍳"}};
    return icons.value(status, QStringLiteral("●"));
}

QString OrderScreens::dialogStatusColor(const QString &status)
{
    static const QHash<QString, QString> colors{
        {"PENDING", "#FF9800"},   {"ACCEPTED", "#2196F3"},  {"PREPARING", "#FFC107"}, {"OUT_FOR_DELIVERY", "#9C27B0"},
        {"DELIVERED", "#43A047"}, {"COMPLETED", "#43A047"}, {"REJECTED", "#F44336"},  {"CANCELLED", "#F44336"}};
    // The dialog ignores case but does not trim, and an empty status takes the fallback here as
    // well.
    return colors.value(status.toUpper(), QStringLiteral("#9E9E9E"));
}

QString OrderScreens::dialogStatusIcon(const QString &status)
{
    static const QHash<QString, QString> icons{
        {"PENDING", "⏳"},   {"ACCEPTED", "✓"},  {"PREPARING", "🍳"}, {"OUT_FOR_DELIVERY", "🛵"},
        {"DELIVERED", "✔"}, {"COMPLETED", "☑"}, {"REJECTED", "✋"},  {"CANCELLED", "✕"}};
    return icons.value(status.toUpper(), QStringLiteral("●"));
}

QStringList OrderScreens::cancelReasons()
{
    return {QStringLiteral("Item is out of stock."),
            QStringLiteral("Delivery address is out of service area."),
            QStringLiteral("Unable to contact the customer."),
            QStringLiteral("Store is currently too busy."),
            QStringLiteral("Pricing or item information was incorrect."),
            QStringLiteral("Customer requested cancellation."),
            QStringLiteral("Payment not received or failed."),
            QStringLiteral("Suspected fraudulent order."),
            QStringLiteral("Incomplete or invalid customer details."),
            QStringLiteral("Store is closed (Holiday/Emergency)."),
            QStringLiteral("Technical issue with the order system."),
            QStringLiteral("Other")};
}

OrderModel OrderScreens::orderOf(const QVariantMap &order)
{
    // Works on a copy, so the caller's map keeps its "view". Removing the key lets the output of
    // viewOf be passed to any function here that takes an order map.
    QVariantMap plain = order;
    plain.remove(QStringLiteral("view"));
    return OrderModel::fromJson(json::fromQml(plain));
}

// Starts from the model's own written form, adds the fields listed below, then removes totals that
// were absent. The removals must come last because they undo keys that toJson may have written. A
// record with the new totals but no non-taxable figure gets 0 there, which keeps it recognisable
// as the newer kind.
Json OrderScreens::recordOf(const OrderModel &o)
{
    Json j = o.toJson();
    if (o.m_status)
        j["status"] = o.m_status->toStdString();
    // The payment status as the model works it out goes in first, so the key is there even when
    // the record had none.
    j["paymentStatus"] = o.paymentStatus().toStdString();
    if (o.editedByName)
        j["editedByName"] = o.editedByName->toStdString();
    if (o.orderStatusHistory) {
        Json history = Json::array();
        for (const OrderStatusHistory &h : *o.orderStatusHistory)
            history.push_back(h.toJson());
        j["orderStatusHistory"] = history;
    }
    if (o.mergedTableContext)
        j["mergedTableContext"] = *o.mergedTableContext;
    // Written even when there are no KOT numbers, as an empty array.
    Json kots = Json::array();
    for (const QString &k : o.kotNos)
        kots.push_back(k.toStdString());
    j["kotNos"] = kots;
    // The record's own payment status, when present, replaces the worked-out one. This has to stay
    // after the first assignment.
    if (o.m_paymentStatus)
        j["paymentStatus"] = o.m_paymentStatus->toStdString();
    // Totals the record did not carry stay absent, so it reads back as the same generation of record.
    if (!o.hasNewTotals)
        j.erase("nonTaxableItemTotal");
    else if (!o.nonTaxableItemTotal)
        j["nonTaxableItemTotal"] = 0;
    if (!o.itemTotalBeforeBillDiscount)
        j.erase("itemTotalBeforeBillDiscount");
    if (!o.taxableItemTotal)
        j.erase("taxableItemTotal");
    if (!o.m_roundedGrandTotal)
        j.erase("roundedGrandTotal");
    return j;
}

QVariantMap OrderScreens::mapOf(const OrderModel &o)
{
    return json::toVariant(recordOf(o)).toMap();
}

// A store bill takes its day from forDate and its time from the creation: a bill for 5 March
// created on 6 March at 2:30 PM reads "05 Mar" with "02:30 PM". Without a forDate both parts come
// from the creation. An online order uses the creation stamp alone.
QString OrderScreens::listDateText(const QVariantMap &order, bool online)
{
    const QString created = order.value(QStringLiteral("createdAt")).toString();
    if (online)
        return dateTimeText(created);
    const QString forDate = order.value(QStringLiteral("forDate")).toString();
    return dateText(!forDate.isEmpty() ? forDate : created) + QLatin1Char(' ') + timeText(created);
}

// The result is the caller's map with one added key. An earlier "view" is overwritten, not nested,
// and is not read, because orderOf drops it. The "raw" values and the list texts come from the map
// itself, the others from the parsed model, so a status missing from the record stays missing in
// "raw" even if the model supplies one.
QVariantMap OrderScreens::viewOf(const QVariantMap &order)
{
    const OrderModel o = orderOf(order);
    QVariantMap out = order;
    out.insert(QStringLiteral("view"),
               QVariantMap{{"billNo", o.billNoRaw.value_or(QString())},
                           {"tableName", o.tableName()},
                           {"assignedStaffName", o.assignedStaffName()},
                           // each method in the language in force ("CASH (100)" was English on a Bengali row)
                           {"paymentMethodsString", o.paymentMethodsString([](const QString &code) {
                                return LocalString::instance().codeText(code, code);
                            })},
                           {"status", o.orderStatus()},
                           {"paymentStatus", o.paymentStatus()},
                           {"itemCount", o.orderProducts ? int(o.orderProducts->size()) : 0},
                           {"tableNo", o.tableNo.value_or(0)},
                           // What the customer pays, as the price summary shows it.
                           {"payable", OrderPriceSummary::of(o).payable},
                           // The bill's own total (the previous due left out): the list and the header.
                           {"grandTotal", OrderPriceSummary::of(o).grandTotal},
                           {"customerTypeText", o.customerType.value_or(QString()).replace(QLatin1Char('_'), QLatin1Char(' '))},
                           // A list row's date line and status colour (English dates, so no language
                           // change makes them stale): made once, not parsed again each time a row is drawn.
                           {"listDateText", listDateText(order, false)},
                           {"listOnlineDateText", listDateText(order, true)},
                           {"listStatusColor", listStatusColor(order.value(QStringLiteral("status")).toString())},
                           // The record's own values a list row shows, so that a row needs no copy of the record.
                           {"raw", QVariantMap{{"id", order.value(QStringLiteral("id"))},
                                               {"billNo", order.value(QStringLiteral("billNo"))},
                                               {"orderType", order.value(QStringLiteral("orderType"))},
                                               {"createdAt", order.value(QStringLiteral("createdAt"))},
                                               {"forDate", order.value(QStringLiteral("forDate"))},
                                               {"customerType", order.value(QStringLiteral("customerType"))},
                                               {"status", order.value(QStringLiteral("status"))}}}});
    return out;
}

QVariantList OrderScreens::priceSummaryLines(const QVariantMap &order)
{
    const OrderModel o = orderOf(order);
    // The summary decides which rows there are; this only supplies the money format, so the rows
    // look like the other amounts on the screens.
    return OrderPriceSummary::of(o).detailLines(o, [](double v) { return money(v); });
}

QVariantMap OrderScreens::mergedTables(const QVariantMap &order)
{
    const OrderModel o = orderOf(order);
    const QList<qint64> ids = o.mergedTableIds();
    if (ids.isEmpty())
        return {{"merged", false}, {"names", QString()}};
    // The main table is left out of the names, since they describe the others in the group. The
    // order's own table number stands in when no main table is recorded. With neither known, every
    // id is listed.
    const std::optional<qint64> main = o.mainTableId() ? o.mainTableId() : o.tableNo;
    // The table service may not be registered, and a table may not be loaded; in both cases the id
    // itself is shown. With ids 4, 7 and 9, main table 4 and only table 7 loaded as "T7", the
    // names read "T7, 9".
    auto *tables = Registry::instance().tryFind<TableService>();
    QStringList names;
    for (qint64 id : ids) {
        if (main && id == *main)
            continue;
        const auto table = tables ? tables->findTableById(id) : std::nullopt;
        const QString name = table ? table->tableText() : QString::number(id);
        // A loaded table with an empty text is skipped, which avoids a stray comma in the joined
        // names.
        if (!name.isEmpty())
            names << name;
    }
    return {{"merged", true}, {"names", names.join(QStringLiteral(", "))}};
}

QVariantMap OrderScreens::priceFigures(const QVariantMap &order)
{
    const OrderPriceSummary s = OrderPriceSummary::of(orderOf(order));
    // "owed" is rounded to two decimals and never drops below zero. A grand total of 500 with 20
    // waived and 100 paid ahead owes 380; an advance of 600 on the same bill owes 0, not a
    // negative sum.
    return {{"items", s.items},     {"discount", s.discount},     {"netTotal", s.netTotal},
            {"totalTax", s.totalTax}, {"roundOff", s.roundOff},   {"grandTotal", s.grandTotal},
            {"payable", s.payable}, {"paid", s.paid},             {"remainingDue", s.remainingDue},
            {"returnAmount", s.returnAmount}, {"previousDue", s.previousDue},
            // What a payment of the bill must reach: its total less what it was let off or paid ahead (a
            // settlement's write-off, a booking's advance), which is never asked for again.
            {"owed", std::max(0.0, std::round((s.grandTotal - s.waivedOff - s.advancePaid) * 100) / 100)}};
}

// Returns one map per product in the order's own sequence, and an empty list when the order has no
// products. Callers may rely on the position matching the order line.
QVariantList OrderScreens::lineViews(const QVariantMap &order)
{
    const OrderModel o = orderOf(order);
    QVariantList out;
    for (const OrderProduct &l : o.orderProducts.value_or(QList<OrderProduct>{})) {
        QStringList parts;
        if (UnitHelper::isEditableUnit(l.unitName)) {
            const double unit = l.unit.value_or(1);
            // The recorded price per unit wins. Otherwise it is worked out from the price: 90 for
            // 1.5 units gives 60 per unit. A unit of zero or less uses the price undivided, which
            // avoids a division by zero.
            const double perUnit = l.pricePerUnit ? *l.pricePerUnit
                                                  : (unit > 0 ? l.price.value_or(0) / unit : l.price.value_or(0));
            parts << shortDecimal(unit) + QStringLiteral(" × ") + UnitConverter::formatForDisplay(perUnit, l.unitName, 2);
        } else {
            parts << QString::number(l.quantity.value_or(0)) + QStringLiteral(" × ") + money(l.price.value_or(0));
        }
        // The test also guards the dereference: a missing rate counts as 0, fails the comparison
        // and is never read.
        if (l.taxRate.value_or(0) > 0)
            parts << LocalString::instance().text(QStringLiteral("od_tax")) + QLatin1Char(' ') + shortDecimal(*l.taxRate) + QStringLiteral("%");
        // Only a percentage discount gets the sign: 10 shows as "10.0%", while a fixed amount of
        // 10 shows as a bare "10.0". A missing or zero discount adds no part.
        if (l.discount.value_or(0) > 0)
            parts << LocalString::instance().text(QStringLiteral("od_disc")) + QLatin1Char(' ') + shortDecimal(*l.discount)
                         + (l.discountType().value_or(QString()).toLower() == QLatin1String("percentage")
                                ? QStringLiteral("%")
                                : QString());
        QVariantList addOns;
        // An add-on's price starts from its variant price, then its own price, then 0, before
        // getDisplayPrice has its say.
        for (const AddOn &a : l.addOnItems.value_or(QList<AddOn>{}))
            addOns << QVariantMap{{"name", a.name.value_or(QString())},
                                  {"quantity", a.selectedQuantity},
                                  {"price", a.getDisplayPrice(a.variantPrice.value_or(a.price.value_or(0)))}};
        // "total" is text with two decimals and no currency sign, unlike the amounts inside
        // "detail", so the screen has to add the sign itself.
        out << QVariantMap{{"name", l.productFullName()},
                           {"total", QString::number(l.displayTotalAfterTax(), 'f', 2)},
                           {"detail", parts.join(QStringLiteral("  •  "))},
                           {"hsn", l.hsn.value_or(QString())},
                           {"batch", l.batchNumber.value_or(QString())},
                           {"serials", l.serialNumbers ? int(l.serialNumbers->size()) : 0},
                           {"addOns", addOns},
                           {"remark", l.remark.value_or(QString())}};
    }
    return out;
}

QString OrderScreens::formatCurrency(double value)
{
    // The digits are made from the absolute value so that the minus can go after the currency
    // sign: -12.5 gives "₹-12.50".
    const QString digits = QString::number(std::abs(value), 'f', 2);
    return value < 0 ? QStringLiteral("₹-") + digits : QStringLiteral("₹") + digits;
}

QString OrderScreens::dayLabel(const QString &dateKey)
{
    return DateTimeUtils::formattedDateInEnglish(dateKey);
}

QString OrderScreens::dateTimeText(const QString &timestamp)
{
    const auto t = DateTimeUtils::parseIso(timestamp);
    // An unreadable stamp is shown as it came, so the user still sees something.
    return t ? DateTimeUtils::shown(*t, QStringLiteral("dd MMM yyyy hh:mm a")) : timestamp;
}

QString OrderScreens::timeText(const QString &timestamp)
{
    const auto t = DateTimeUtils::parseIso(timestamp);
    // Unlike the date functions this gives an empty text for an unreadable stamp. Callers append
    // the time to a date, and echoing the stamp would put the whole of it after the day.
    return t ? DateTimeUtils::shown(*t, QStringLiteral("hh:mm a")) : QString();
}

QString OrderScreens::orderDateTimeText(const QVariantMap &order)
{
    const QString forDate = order.value(QStringLiteral("forDate")).toString().trimmed();
    const QString created = order.value(QStringLiteral("createdAt")).toString().trimmed();
    if (forDate.isEmpty())
        return dateTimeText(created);
    // Ten characters that form a valid ISO date mean a day without a time, such as "2024-03-05",
    // and only then is the time borrowed from the creation. A forDate with its own time, or one
    // with no creation to borrow from, is formatted alone below.
    if (forDate.size() == 10 && QDate::fromString(forDate, Qt::ISODate).isValid() && !created.isEmpty())
        return dateText(forDate) + QLatin1Char(' ') + timeText(created);
    return dateTimeText(forDate);
}

QString OrderScreens::dateText(const QString &timestamp)
{
    const auto t = DateTimeUtils::parseIso(timestamp);
    return t ? DateTimeUtils::shown(*t, QStringLiteral("dd MMM yyyy")) : timestamp;
}
