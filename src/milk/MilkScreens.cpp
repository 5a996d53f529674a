/*
 * Turns raw values into the text and colours the milk screens show, and hands QML the controllers
 * behind those screens. A number passes through numberOf, or on through the unit rules of
 * milk::quantity, and comes back as display text; stored or server wording is matched against
 * constant tables and fetched from LocalString by key. The static functions keep no state besides
 * those tables, and their unnamed int argument is there so that a QML binding passing the language
 * revision runs again when it changes. The controller getters run a binding first, then look in
 * the Registry, and mark the result as owned by C++ before QML receives it.
 */
#include "milk/MilkScreens.h"
#include "milk/core/MilkQuantity.h"
#include "core/QmlJson.h"

#include "i18n/LocalString.h"

#include "core/Registry.h"
#include "milk/MilkBindings.h"
#include "milk/core/MilkNotifications.h"
#include "milk/core/UserAccess.h"
#include "ui/DateTimeUtils.h"

#include <QColor>
#include <QHash>
#include <QLocale>
#include <QRegularExpression>
#include <QTime>
#include <algorithm>
#include <QQmlEngine>
#include <cmath>

// Builds the one instance on the first call and returns that same object to every engine asking
// later. The static initialiser runs once, and the C++ ownership mark keeps an engine from
// deleting an object that another engine may still use.
MilkScreens *MilkScreens::create(QQmlEngine *, QJSEngine *)
{
    static MilkScreens *keep = [] {
        auto *s = new MilkScreens;
        QQmlEngine::setObjectOwnership(s, QQmlEngine::CppOwnership);
        return s;
    }();
    return keep;
}

namespace {
// QML takes ownership of a parentless QObject returned from an invokable method and may
// garbage-collect it. Marking it here keeps a registered controller alive after the script drops
// its last reference. A null passes through untouched, so the getters can wrap a failed lookup.
QObject *owned(QObject *o)
{
    if (o)
        QQmlEngine::setObjectOwnership(o, QQmlEngine::CppOwnership);
    return o;
}

// The single reading of a number for this class. It goes through text, so 12.5 and " 12.5 " read
// alike, and it uses the C locale: "1,240" with its group separator is no number. "nan" and "inf"
// parse but are turned away by the finite check, so no formatter has to deal with them.
std::optional<double> numberOf(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return std::nullopt;
    bool ok = false;
    const double d = v.toString().trimmed().toDouble(&ok);
    return ok && std::isfinite(d) ? std::optional<double>(d) : std::nullopt;
}

} // namespace

// The binding has to run before the lookup because it is what registers the class. With an empty
// `binding` the call goes straight to the Registry, so the class must have been registered by an
// earlier step.
QObject *MilkScreens::controller(const QString &binding, const QString &className) const
{
    if (!binding.isEmpty())
        MilkDistributionBindings::run(binding);
    return owned(Registry::instance().get(className));
}

// Uses tryFind, so the result can be null when no access controller is registered; QML has to
// allow for that.
QObject *MilkScreens::access() const
{
    MilkDistributionBindings::initCoreDependencies();
    return owned(Registry::instance().tryFind<UserAccessController>());
}

QObject *MilkScreens::notifications() const
{
    MilkDistributionBindings::run(QStringLiteral("initMilkNotificationsBindings"));
    return owned(Registry::instance().tryFind<MilkNotificationController>());
}

QString MilkScreens::money(const QVariant &amount)
{
    // The sign before the rupee sign: "-₹409.00"; a zero is never "-₹0.00".
    const double v = numberOf(amount).value_or(0);
    // The sign is decided on the rounded digits, not on the value: -0.004 rounds to "0.00" and
    // shows as "₹0.00", while -409 gives "409.00" with "-₹" in front.
    const QString digits = QString::number(std::abs(v), 'f', 2);
    return (v < 0 && digits != QLatin1String("0.00") ? QStringLiteral("-₹") : QStringLiteral("₹")) + digits;
}

QString MilkScreens::litres(const QVariant &amount, int)
{
    return QString::number(numberOf(amount).value_or(0), 'f', 1) + QLatin1Char(' ') + milk::quantity::unitWord(QStringLiteral("L"));
}

QString MilkScreens::quantity(const QVariant &amount, const QString &unit, int)
{
    return milk::quantity::text(numberOf(amount).value_or(0), unit);
}

QString MilkScreens::load(const QVariant &lines, int) { return milk::quantity::linesLoad(json::fromQml(lines)).text(); }

// Lines win over the entry's own amount, but an empty "products" list counts as no lines and falls
// through to "amount" and "unit". An entry that is not an object reads as zero litres.
QString MilkScreens::entryQuantity(const QVariant &entry, int)
{
    const Json e = json::fromQml(entry);
    if (!e.is_object())
        return milk::quantity::text(0, QStringLiteral("L"));
    if (const auto lines = e.find("products"); lines != e.end() && lines->is_array() && !lines->empty())
        return milk::quantity::linesLoad(*lines).text();
    const auto unit = e.find("unit");
    const QString unitText = unit != e.end() && unit->is_string() ? QString::fromStdString(unit->get<std::string>()) : QString();
    const auto amount = e.find("amount");
    // A single amount goes through the same Load as a list of lines, so a pack is sized by the
    // same rule in both branches. A missing or unreadable amount adds 0, and a missing unit is
    // passed on as an empty text.
    milk::quantity::Load load;
    load.add(numberOf(amount != e.end() ? json::toVariant(*amount) : QVariant()).value_or(0), unitText, milk::quantity::packNameOf(e));
    return load.text();
}

QString MilkScreens::unitWord(const QString &unit, int) { return milk::quantity::unitWord(unit); }

QString MilkScreens::km(const QVariant &distance)
{
    const auto d = numberOf(distance);
    return d ? QString::number(*d, 'f', 2) + QStringLiteral(" km") : QString();
}

// The fraction is cut, not rounded: 45.9 shows as "45 min".
QString MilkScreens::minutes(const QVariant &value)
{
    const auto d = numberOf(value);
    return d ? QString::number(qint64(*d)) + QStringLiteral(" min") : QString();
}

// The decimals are held to 0–6, so a negative or very large argument from QML still gives a usable
// precision. With the default of 1, 12.5 shows as "12.5%".
QString MilkScreens::percent(const QVariant &value, int decimals)
{
    return QString::number(numberOf(value).value_or(0), 'f', std::clamp(decimals, 0, 6)) + QLatin1Char('%');
}

// An unknown name falls back to grey, so the result is a colour QML can parse whatever was asked
// for.
QString MilkScreens::tone(const QString &name)
{
    static const QHash<QString, QString> tones{
        {QStringLiteral("green"), QStringLiteral("#4CAF50")},  {QStringLiteral("orange"), QStringLiteral("#FF9800")},
        {QStringLiteral("red"), QStringLiteral("#F44336")},    {QStringLiteral("blue"), QStringLiteral("#2196F3")},
        {QStringLiteral("purple"), QStringLiteral("#9C27B0")}, {QStringLiteral("deepOrange"), QStringLiteral("#FF5722")},
        {QStringLiteral("grey"), QStringLiteral("#9E9E9E")},   {QStringLiteral("app"), QStringLiteral("#0E7CF4")},
        {QStringLiteral("teal"), QStringLiteral("#009688")},   {QStringLiteral("darkGreen"), QStringLiteral("#2E7D32")},
        {QStringLiteral("midGrey"), QStringLiteral("#757575")},
    };
    return tones.value(name, tones.value(QStringLiteral("grey")));
}

// Divides the alpha the colour already has instead of setting a fixed one, so a half-transparent
// colour ends at 5 %. A text QColor can't read gives full transparency, which paints nothing.
QString MilkScreens::faint(const QString &colour)
{
    QColor c(colour);
    if (!c.isValid())
        return QStringLiteral("#00000000");
    c.setAlphaF(c.alphaF() / 10);
    return c.name(QColor::HexArgb).toUpper();
}

QString MilkScreens::statusColor(const QString &status)
{
    // The demand flow's colours (created blue, waiting orange, approved green, dispatched teal, fulfilled dark
    // green, rejected red, cancelled grey), the masters' and stock's own, and mid grey for any other status.
    static const QHash<QString, const char *> table{
        {QStringLiteral("CREATED"), "blue"},       {QStringLiteral("READY_FOR_APPROVAL"), "orange"},
        {QStringLiteral("APPROVED"), "green"},     {QStringLiteral("DISPATCHED"), "teal"},
        {QStringLiteral("FULFILLED"), "darkGreen"}, {QStringLiteral("REJECTED"), "red"},
        {QStringLiteral("CANCELLED"), "grey"},     {QStringLiteral("MODIFIED"), "orange"},
        {QStringLiteral("ACTIVE"), "green"},       {QStringLiteral("AVAILABLE"), "green"},
        {QStringLiteral("COMPLETED"), "green"},    {QStringLiteral("DELIVERED"), "green"},
        {QStringLiteral("IN_USE"), "blue"},        {QStringLiteral("IN_PROGRESS"), "blue"},
        {QStringLiteral("PENDING"), "orange"},     {QStringLiteral("MAINTENANCE"), "orange"},
        {QStringLiteral("SUSPENDED"), "orange"},   {QStringLiteral("RETIRED"), "grey"},
        {QStringLiteral("DRAFT"), "grey"},         {QStringLiteral("INACTIVE"), "red"},
        {QStringLiteral("BLOCKED"), "red"},        {QStringLiteral("EXPIRED"), "red"},
        {QStringLiteral("FAILED"), "red"},
    };
    // The table's keys are upper case, hence the trim and toUpper: " approved " becomes APPROVED,
    // maps to "green" and comes out of tone as "#4CAF50". The table holds tone names, not hex
    // values, so a shade is changed in one place.
    return tone(QString::fromLatin1(table.value(status.trimmed().toUpper(), "midGrey")));
}

// The order of the tests is the rule. Held data comes first, so a reload or a failed refresh
// leaves the report on screen; loading comes before the error, so a retry hides the earlier
// failure.
QString MilkScreens::reportBodyState(bool loading, const QString &error, bool hasData)
{
    if (hasData)
        return QStringLiteral("content");
    if (loading)
        return QStringLiteral("loading");
    if (!error.isEmpty())
        return QStringLiteral("error");
    return QStringLiteral("empty");
}

bool MilkScreens::isNumber(const QString &text) { return numberOf(text).has_value(); }

// Whole numbers below 1e15 get one decimal at once. Others try growing precision until the text
// reads back as the same double: 12.25 fails with one decimal and returns "12.25" with two.
QString MilkScreens::realText(double value)
{
    if (std::isfinite(value) && std::abs(value) < 1e15 && value == std::trunc(value))
        return QString::number(value, 'f', 1);
    for (int precision = 1; precision < 17; ++precision) {
        const QString shorter = QString::number(value, 'f', precision);
        if (shorter.toDouble() == value)
            return shorter;
    }
    // Reached by values that 16 decimals can't reproduce, such as 1e-20; 17 significant digits are
    // enough to restore a double exactly.
    return QString::number(value, 'g', 17);
}

namespace {
// Day names and clock times follow the app's chosen language, not the system's; while no language
// is set they use en_US.
QLocale shownLocale()
{
    const QString locale = LocalString::instance().locale();
    return QLocale(locale.isEmpty() ? QStringLiteral("en_US") : locale);
}
} // namespace

// The length of the trimmed text tells the two forms apart: ten characters are a bare
// "2026-12-29", shown as that day without a time zone shift, since converting it could move it to
// a neighbouring day. Longer texts are moved to local time. An unreadable text comes back
// untrimmed, as it was given.
QString MilkScreens::dateTime(const QString &iso, int)
{
    const QString text = iso.trimmed();
    const auto value = DateTimeUtils::parseIso(text);
    if (!value || !value->isValid())
        return iso;
    if (text.size() == 10) // a day without a time of day
        return DateTimeUtils::shown(value->date(), QStringLiteral("dd MMM yyyy"));
    return DateTimeUtils::shown(value->toLocalTime(), QStringLiteral("dd MMM yyyy, HH:mm"));
}

QString MilkScreens::weekday(int day, int)
{
    return day >= 1 && day <= 7 ? shownLocale().standaloneDayName(day, QLocale::LongFormat) : QString();
}

// Keeping the first five characters lets "14:30:00" read as 14:30. The hour needs both digits to
// match the pattern; a text that fails is returned unchanged.
QString MilkScreens::clock(const QString &hhmm, int)
{
    const QTime time = QTime::fromString(hhmm.trimmed().left(5), QStringLiteral("HH:mm"));
    return time.isValid() ? shownLocale().toString(time, QLocale::ShortFormat) : hhmm;
}

QString MilkScreens::noticeText(const QString &text, int)
{
    // The default titles and texts of the milk events, kept in English in the stored notifications.
    static const QHash<QString, const char *> defaults{
        {QStringLiteral("Batch Expiring"), "mnt_t_batch_expiring"},
        {QStringLiteral("One or more milk batches are nearing expiry"), "mnt_m_batches_nearing"},
        {QStringLiteral("New Demand Created"), "mnt_t_demand_created"},
        {QStringLiteral("A new demand has been created"), "mnt_m_demand_created"},
        {QStringLiteral("Demand Approved"), "mnt_t_demand_approved"},
        {QStringLiteral("Your demand has been approved"), "mnt_m_demand_approved"},
        {QStringLiteral("Demand Dispatched"), "mnt_t_demand_dispatched"},
        {QStringLiteral("Your demand has been dispatched"), "mnt_m_demand_dispatched"},
        {QStringLiteral("Demand Fulfilled"), "mnt_t_demand_fulfilled"},
        {QStringLiteral("Your demand has been fulfilled"), "mnt_m_demand_fulfilled"},
        {QStringLiteral("Dispatch Created"), "mnt_t_dispatch_created"},
        {QStringLiteral("A new dispatch has been created"), "mnt_m_dispatch_created"},
        {QStringLiteral("Vehicle Departed"), "mnt_t_vehicle_departed"},
        {QStringLiteral("Vehicle has departed for delivery"), "mnt_m_vehicle_departed"},
        {QStringLiteral("Delivery Confirmed"), "mnt_t_delivery_confirmed"},
        {QStringLiteral("Delivery has been confirmed"), "mnt_m_delivery_confirmed"},
        {QStringLiteral("Low Stock Alert"), "mnt_t_low_stock"},
        {QStringLiteral("Stock is below threshold level"), "mnt_m_low_stock"},
        {QStringLiteral("Credit Limit Exceeded"), "mnt_t_credit_exceeded"},
        {QStringLiteral("Credit limit has been exceeded"), "mnt_m_credit_exceeded"},
        {QStringLiteral("Return Completed"), "mnt_t_return_completed"},
        {QStringLiteral("Return has been completed"), "mnt_m_return_completed"},
        {QStringLiteral("Expiry Wastage"), "mnt_t_expiry_wastage"},
        {QStringLiteral("Expiry wastage has been recorded"), "mnt_m_expiry_wastage"},
        {QStringLiteral("Crate Aging Warning"), "mnt_t_crate_aging"},
        {QStringLiteral("Crates approaching auto-charge; return to avoid charge"), "mnt_m_crate_aging"},
        {QStringLiteral("Demand Submitted"), "mnt_t_demand_submitted"},
        {QStringLiteral("A demand has been submitted for approval"), "mnt_m_demand_submitted"},
        {QStringLiteral("Demand Rejected"), "mnt_t_demand_rejected"},
        {QStringLiteral("Your demand has been rejected"), "mnt_m_demand_rejected"},
        {QStringLiteral("Demand Cancelled"), "mnt_t_demand_cancelled"},
        {QStringLiteral("A demand has been cancelled"), "mnt_m_demand_cancelled"},
        {QStringLiteral("Dispatch Cancelled"), "mnt_t_dispatch_cancelled"},
        {QStringLiteral("Dispatch has been cancelled"), "mnt_m_dispatch_cancelled"},
        {QStringLiteral("Trip Closed"), "mnt_t_trip_closed"},
        {QStringLiteral("Trip has been closed"), "mnt_m_trip_closed"},
        {QStringLiteral("Delivery Arrived"), "mnt_t_delivery_arrived"},
        {QStringLiteral("Driver has arrived at your location"), "mnt_m_delivery_arrived"},
        {QStringLiteral("Partial Delivery"), "mnt_t_partial_delivery"},
        {QStringLiteral("Partial delivery recorded"), "mnt_m_partial_delivery"},
        {QStringLiteral("Delivery Failed"), "mnt_t_delivery_failed"},
        {QStringLiteral("Delivery was marked as failed"), "mnt_m_delivery_failed"},
        {QStringLiteral("Return Requested"), "mnt_t_return_requested"},
        {QStringLiteral("A return has been requested"), "mnt_m_return_requested"},
        {QStringLiteral("Return Decision"), "mnt_t_return_decision"},
        {QStringLiteral("Return has been approved or rejected"), "mnt_m_return_decision"},
        {QStringLiteral("GRN Received"), "mnt_t_grn_received"},
        {QStringLiteral("GRN has been received"), "mnt_m_grn_received"},
        {QStringLiteral("Crates Auto-Charged"), "mnt_t_crates_charged"},
        {QStringLiteral("Crates were auto-charged"), "mnt_m_crates_charged"},
        {QStringLiteral("One or more batches are expiring soon"), "mnt_m_batches_expiring"},
        {QStringLiteral("Notification"), "mnt_t_notification"},
    };
    // The match is on the whole text, exact in case and spacing. A title that merely contains a
    // default, such as "Demand Approved by X", is not translated. A new default event text needs
    // its own row here and a key in the language tables.
    const auto it = defaults.constFind(text);
    return it == defaults.constEnd() ? text : LocalString::instance().text(QString::fromLatin1(*it));
}

// Tests run from the most specific to the most general: fixed names, counted states, date ranges,
// single days, then codes. The names must come before the codes, because "Pending" or "Status"
// also fits the code pattern and would then be looked up under another key. Matching uses the
// trimmed text, but a text that matches nothing is returned as it arrived.
QString MilkScreens::serverText(const QVariant &value, int)
{
    const QString text = value.toString();
    const QString bare = text.trimmed();
    if (bare.isEmpty())
        return text;
    // The names the dashboards' answers give their cards, charts, columns and periods.
    static const QHash<QString, const char *> names{
        {QStringLiteral("Total Revenue"), "md_total_revenue"},
        {QStringLiteral("Partners"), "mpt_title"},
        {QStringLiteral("Demands"), "mdm_title"},
        {QStringLiteral("Dispatches"), "mt_dispatches"},
        {QStringLiteral("Cash Collected"), "md_srv_cash_collected"},
        {QStringLiteral("Credit Used"), "md_srv_credit_used"},
        {QStringLiteral("Partner"), "md_partner"},
        {QStringLiteral("This week"), "md_srv_this_week"},
        {QStringLiteral("Now"), "md_srv_now"},
        {QStringLiteral("Last 7 days"), "lkg_last_7"},
        {QStringLiteral("Last 30 days"), "lkg_last_30"},
        {QStringLiteral("Revenue Trend"), "md_srv_revenue_trend"},
        {QStringLiteral("Demand by Partner Type"), "md_srv_demand_by_type"},
        {QStringLiteral("Route Efficiency"), "md_srv_route_efficiency"},
        {QStringLiteral("Cash Collection"), "md_card_cash_collection"},
        {QStringLiteral("Delivery Performance"), "md_srv_delivery_performance"},
        {QStringLiteral("Stock Levels"), "md_srv_stock_levels"},
        {QStringLiteral("Commission Earnings"), "md_srv_commission_earnings"},
        {QStringLiteral("Partner Performance"), "md_partner_performance"},
        {QStringLiteral("Type"), "mt_type"},
        {QStringLiteral("Revenue"), "chn_revenue"},
        {QStringLiteral("Delivery Rate"), "md_srv_delivery_rate"},
        {QStringLiteral("Commission"), "md_series_commission"},
        {QStringLiteral("Status"), "mt_status"},
        {QStringLiteral("Actions"), "mst_actions"},
        {QStringLiteral("Avg Daily"), "md_avg_daily"},
        {QStringLiteral("Best Day"), "md_best_day"},
        {QStringLiteral("Collected"), "md_card_collected"},
        {QStringLiteral("Pending"), "md_card_pending"},
    };
    const auto local = [](const char *key) { return LocalString::instance().text(QString::fromLatin1(key)); };
    if (const auto it = names.constFind(bare); it != names.constEnd())
        return local(*it);
    // "3 active" splits into the count and the state; the state picks the sentence and the count
    // fills its placeholder, so each language can put the number where it belongs.
    static const QRegularExpression counted(QStringLiteral("^(\\d+) (active|pending|in progress)$"));
    if (const auto m = counted.match(bare); m.hasMatch()) {
        const QString word = m.captured(2);
        return local(word == QLatin1String("active")    ? "md_srv_n_active"
                     : word == QLatin1String("pending") ? "md_srv_n_pending"
                                                        : "md_srv_n_in_progress")
            .arg(m.captured(1));
    }
    // Both ends go through dateTime, which sees ten characters and shows plain days: "2026-12-01
    // to 2026-12-29" gives "01 Dec 2026" and "29 Dec 2026" inside the language's range sentence.
    static const QRegularExpression range(QStringLiteral("^(\\d{4}-\\d{2}-\\d{2}) to (\\d{4}-\\d{2}-\\d{2})$"));
    if (const auto m = range.match(bare); m.hasMatch())
        return local("date_to_date").arg(dateTime(m.captured(1)), dateTime(m.captured(2)));
    // A day ("bestDay" of the revenue trend) in the language's date.
    static const QRegularExpression day(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
    if (day.match(bare).hasMatch())
        return dateTime(bare);
    static const QRegularExpression code(QStringLiteral("^[A-Za-z]+(_[A-Za-z]+)*$"));
    if (code.match(bare).hasMatch()) {
        // Only a word the tables hold as a code: a plain English word of the server ("pickup") stays.
        const QString key = QStringLiteral("mcode_") + bare.toUpper();
        // LocalString hands back the key itself when it has no entry, so a result equal to the key
        // means the word is not a known code.
        if (LocalString::instance().text(key) != key)
            return codeText(bare.toUpper());
    }
    return text;
}

// Only a rupee sign followed by a minus is taken as an advance. In "₹-1,240.50" the capture is
// "1,240.50", which is put behind a new rupee sign without the minus. The digits stay text, so the
// server's grouping is kept.
QString MilkScreens::balanceText(const QVariant &value, int revision)
{
    static const QRegularExpression advance(QStringLiteral("^₹\\s*-\\s*(\\d[\\d,]*(\\.\\d+)?)$"));
    if (const auto m = advance.match(value.toString().trimmed()); m.hasMatch())
        return LocalString::instance().text(QStringLiteral("md_balance_advance")).arg(QStringLiteral("₹") + m.captured(1));
    return serverText(value, revision);
}

// An empty code is returned early, as it would otherwise look up the bare prefix. The code is used
// in the case it is given in; serverText upper-cases before calling.
QString MilkScreens::codeText(const QString &code, int)
{
    if (code.isEmpty())
        return code;
    const QString key = QStringLiteral("mcode_") + code;
    const QString shown = LocalString::instance().text(key);
    return shown == key ? code : shown;
}
