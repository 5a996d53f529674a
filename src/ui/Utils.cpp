/*
 * Holds the app's shared helpers: the loading counter, tolerant value readers and money texts,
 * rights checks, outgoing links and the sharing of invoices and files. The static functions work
 * through the single instance(), which keeps the loading count, the assigned rights and a revision
 * number that grows when the user type or those rights change. Values from QML are turned into
 * Json first, so both kinds of caller follow the same reading rules. The chat, map and app listing
 * links get their base from linkSetting(), and message sharing ends in launchWhatsapp() or the
 * external launcher.
 */
#include "ui/Utils.h"

#include "core/Clock.h"
#include "core/MoneyText.h"
#include "core/Preferences.h"
#include "core/QmlJson.h"
#include "core/TavoConfig.h"
#include "core/Toast.h"
#include "i18n/LocalString.h"
#include "net/ApiRoutes.h"
#include "net/FileUploadRepo.h"
#include "net/SessionManager.h"
#include "ui/DateTimeUtils.h"
#include "ui/ExternalLauncher.h"
#include "ui/MediaUtils.h"
#include <QFile>

#include <QDebug>
#include <QHash>
#include <QJSEngine>
#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>
#include <QUrl>
#include <QUrlQuery>
#include <cmath>
#include <stdexcept>

namespace {
const QString kColorKey = QStringLiteral("selectedColorCode");
const QString kSettingsKey = QStringLiteral("invoiceSetting");
const QString kDefaultColor = QStringLiteral("0E7CF4");

// Values set through setLinkSetting(), keyed by the enum's number. As a function static the table
// is built on first use, whatever the order in which other statics start.
QHash<int, QString> &linkOverrides()
{
    static QHash<int, QString> overrides;
    return overrides;
}

// A rights entry: add, edit, delete, view.
Json rights(bool add, bool edit, bool del, bool view)
{
    Json j = Json::object();
    j["add"] = add;
    j["edit"] = edit;
    j["delete"] = del;
    j["view"] = view;
    return j;
}

// Value forms the money and boolean readers share.
Json variantToJson(const QVariant &v)
{
    return json::fromQml(v);
}

// Encodes a value for use inside a link. "A & B" becomes "A%20%26%20B", so its "&" cannot start a
// new query item; "@" is left as it is, which keeps payee ids readable.
QString encodeValue(const QString &value)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(value, "@"));
}
} // namespace

Utils::Utils()
{
    // checkForPermission() decides by user type before it looks at the assigned rights, so a new
    // type can change its answers although the map stays the same.
    connect(&TavoConfig::instance(), &TavoConfig::userTypeChanged, this, [this] {
        ++m_permissionRevision;
        Q_EMIT permissionsChanged();
    });
}

Utils &Utils::instance()
{
    static Utils *utils = new Utils; // lives as long as the process
    return *utils;
}

Utils *Utils::create(QQmlEngine *, QJSEngine *)
{
    Utils *utils = &instance();
    // instance() gives the same object to C++ callers, so the engine must not collect it.
    QJSEngine::setObjectOwnership(utils, QJSEngine::CppOwnership);
    return utils;
}

// --- toast and loading ------------------------------------------------------------------------

void Utils::showToast(const QString &message)
{
    ToastBus::show(message);
}

void Utils::showLoading()
{
    // Counted, so overlapping tasks can each show and hide: two shows need two hides before the
    // count is back at zero.
    Utils &u = instance();
    ++u.m_loadingCount;
    Q_EMIT u.loadingChanged();
}

void Utils::hideLoading()
{
    Utils &u = instance();
    // A hide without a matching show is dropped; one can arrive late, after resetLoading() has
    // already zeroed the count.
    if (u.m_loadingCount <= 0)
        return;
    --u.m_loadingCount;
    Q_EMIT u.loadingChanged();
}

void Utils::resetLoading()
{
    Utils &u = instance();
    if (u.m_loadingCount == 0)
        return;
    u.m_loadingCount = 0;
    Q_EMIT u.loadingChanged();
}

// --- values and money -------------------------------------------------------------------------

bool Utils::parseBool(const Json &value)
{
    if (value.is_boolean())
        return value.get<bool>();
    // Only the integer 1 counts as true: 2 and -1 are false, and so is a floating-point 1.0, which
    // is not an integer here and falls through to the end.
    if (value.is_number_integer())
        return value.get<qint64>() == 1;
    if (value.is_string()) {
        const QString s = json::qs(value.get<std::string>());
        // "TRUE" and "True" pass, but the text is not trimmed, so " true" is false.
        return s.toLower() == QLatin1String("true") || s == QLatin1String("1");
    }
    return false;
}

bool Utils::parseBool(const QVariant &value)
{
    return parseBool(variantToJson(value));
}

// Reads a number as it is and a text after trimming. Text is read with a decimal point and without
// group separators: " 12.50 " gives 12.5, while "1,250" does not parse and gives 0. Null,
// booleans, lists and objects give 0 too, so callers cannot tell a missing amount from a zero one.
double Utils::parseAmount(const Json &value)
{
    if (value.is_number())
        return value.get<double>();
    if (value.is_string()) {
        bool ok = false;
        const double d = json::qs(value.get<std::string>()).trimmed().toDouble(&ok);
        return ok && std::isfinite(d) ? d : 0.0;
    }
    return 0.0;
}

double Utils::parseAmount(const QVariant &value)
{
    return parseAmount(variantToJson(value));
}

// The value passes through parseAmount() first, so null or unreadable text is formatted as zero.
QString Utils::formatCurrency(const Json &value)
{
    return moneytext::rupees(parseAmount(value));
}

QString Utils::formatCurrency(const QVariant &value)
{
    return formatCurrency(variantToJson(value));
}

QString Utils::formatIndianNumber(double amount)
{
    return moneytext::number(amount, 2, moneytext::Grouping::Indian);
}

QString Utils::formatIndianCurrency(double amount)
{
    return moneytext::rupees(amount, 2, moneytext::Grouping::Indian);
}

QString Utils::twoDecimals(double amount)
{
    // Without the finite test the text would read "nan" or "inf".
    return QString::number(std::isfinite(amount) ? amount : 0.0, 'f', 2);
}

QString Utils::localStamp(const QString &stamp)
{
    const QString t = stamp.trimmed();
    // Text without a "T" has no time to convert, so it comes back as given, untrimmed; text that
    // does not parse does too.
    if (!t.contains(QLatin1Char('T')))
        return stamp;
    QDateTime at = QDateTime::fromString(t, Qt::ISODateWithMs);
    if (!at.isValid())
        at = QDateTime::fromString(t, Qt::ISODate);
    if (!at.isValid())
        return stamp;
    // A stamp ending in "Z" is UTC, so 18:45Z becomes 00:15 of the next day on a device at
    // UTC+5:30. A stamp without an offset is already read as local time and keeps its hour.
    return DateTimeUtils::shown(at.toLocalTime(), QStringLiteral("dd MMM yyyy hh:mm a"));
}

// Gives the fewest digits that read back as the same double, with ".0" added to whole numbers: 12
// gives "12.0" and 12.5 stays "12.5". Texts with an exponent, and nan or inf, get no ending.
QString Utils::shortestNumber(double value)
{
    QString text = QString::number(value, 'g', QLocale::FloatingPointShortest);
    if (std::isfinite(value) && !text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e')))
        text += QStringLiteral(".0");
    return text;
}

QString Utils::calculateTotalPrice(const QString &price, const QString &discount, const QString &discountType,
                                   int quantity)
{
    const double p = parseAmount(Json(price.toStdString()));
    const double d = parseAmount(Json(discount.toStdString()));
    // The discount comes off each unit, before the quantity. Price 200, discount 10, quantity 3:
    // "percentage" takes 20 off each and gives "540.00"; any other type takes 10 off each and
    // gives "570.00".
    const double deduction = discountType == QLatin1String("percentage") ? d / 100.0 * p : d;
    // A discount above the price makes the unit free instead of giving a negative total.
    const double unit = std::max(0.0, p - deduction);
    return QString::number(unit * quantity, 'f', 2);
}

// --- preferences and texts --------------------------------------------------------------------

QString Utils::getSavedColor()
{
    try {
        // An absent key gives the default colour; so does a value stored under this key with
        // another type, which throws and is caught below.
        return Preferences::shared().getString(kColorKey).value_or(kDefaultColor);
    } catch (const PreferenceTypeError &) {
        return kDefaultColor;
    }
}

void Utils::saveSelectedColor(const QString &code)
{
    Preferences::shared().setString(kColorKey, code);
}

QString Utils::colorCode(const QColor &color)
{
    // The mask drops the alpha byte and the padding keeps six digits: pure blue gives "0000FF",
    // not "FF". The form has no "#", like the default colour code.
    return QStringLiteral("%1").arg(color.rgb() & 0xFFFFFF, 6, 16, QLatin1Char('0')).toUpper();
}

bool Utils::isUniversalEmail(const QString &text)
{
    // Before the "@", separators must stand singly between letters or digits, so "a..b" fails. The
    // domain needs at least one dot, and each part after its first dot is letters only, two or
    // more.
    static const QRegularExpression re(
        QStringLiteral("^[a-zA-Z0-9]+([._%+-]?[a-zA-Z0-9]+)*@[a-zA-Z0-9]+(-[a-zA-Z0-9]+)*(\\.[a-zA-Z]{2,})+$"));
    return re.match(text).hasMatch();
}

void Utils::saveStoreSettingsToPrefs(const Json &settings)
{
    Preferences::shared().setString(kSettingsKey, json::dumpText(settings));
}

QString Utils::getImageUrl(const QString &path)
{
    // No picture: nothing to load (the host's root is no image), so the placeholder shows quietly.
    if (path.trimmed().isEmpty())
        return {};
    if (path.contains(QLatin1String("http")))
        return path;
    // The two texts are joined as they are, so the slash between them has to come from one side or
    // the other.
    return ApiRoutes::imageBaseUrl() + path;
}

// --- rights -----------------------------------------------------------------------------------

bool Utils::checkForPermission(const QString &module, const QString &action)
{
    const QString type = TavoConfig::instance().userType();
    // An owner passes without a look at the assigned rights, so an empty map does not lock the
    // owner out.
    if (type == QLatin1String("OWNER"))
        return true;
    if (type == QLatin1String("STAFF") || type == QLatin1String("MANAGER"))
        return checkAssignedPermission(module, action);
    // Any other type, an empty one included, is denied.
    return false;
}

// Tries the module under both spellings from generateKeyVariants(). The first spelling with a
// non-null entry for the action decides, even when that entry is false; the other is then not
// consulted.
bool Utils::checkAssignedPermission(const QString &module, const QString &action)
{
    const Json &map = instance().m_assigned;
    // Until rights are assigned the map is empty, and staff and managers are denied everything.
    if (map.empty())
        return false;
    const std::string act = action.toStdString();
    for (const QString &key : generateKeyVariants(module)) {
        const auto it = map.find(key.toStdString());
        if (it == map.end() || !it->is_object())
            continue;
        const auto entry = it->find(act);
        // A missing or null action is not yet a refusal: the other spelling may still hold it.
        if (entry == it->end() || entry->is_null())
            continue;
        // A non-boolean entry is a malformed map: denied.
        return entry->is_boolean() && entry->get<bool>();
    }
    return false;
}

// Returns the name as asked, then the same name with its final "s" removed or added: "tables"
// gives "tables", "table", and "order" gives "order", "orders". The order matters, because
// checkAssignedPermission() stops at the first spelling that answers.
QStringList Utils::generateKeyVariants(const QString &module)
{
    if (module.endsWith(QLatin1Char('s')))
        return {module, module.left(module.size() - 1)};
    return {module, module + QLatin1Char('s')};
}

// The flags run add, edit, delete, view, so "sale" lets staff add but not view.
// checkForPermission() reads only the assigned map, so a change here takes effect once this map is
// passed to setAssignedPermissions().
const Json &Utils::staffPermission()
{
    static const Json map = [] {
        Json m = Json::object();
        m["order"] = rights(true, false, false, true);
        m["onlineorder"] = rights(true, false, false, true);
        m["kot"] = rights(true, false, false, true);
        m["pickupbill"] = rights(true, false, false, true);
        m["deliverybill"] = rights(true, false, false, true);
        m["sale"] = rights(true, false, false, false);
        m["invoice"] = rights(true, false, false, true);
        m["expense"] = rights(true, false, false, true);
        m["report"] = rights(false, false, false, false);
        m["product"] = rights(false, false, false, true);
        m["category"] = rights(false, false, false, false);
        m["contacts"] = rights(false, false, false, true);
        m["setting"] = rights(false, false, false, false);
        m["tables"] = rights(false, false, false, false);
        m["notification"] = rights(false, false, false, false);
        m["support"] = rights(false, false, false, false);
        m["bookingPrinter"] = rights(false, false, false, false);
        m["supplier"] = rights(false, false, false, false);
        m["purchase"] = rights(false, false, false, false);
        m["appointment"] = rights(false, false, false, false);
        m["salesSummary"] = rights(false, false, false, false);
        m["store"] = rights(false, false, false, true);
        m["staff"] = rights(false, false, false, true);
        m["printerSetting"] = rights(false, false, false, true);
        m["invoiceSetting"] = rights(false, false, false, true);
        m["businessCard"] = rights(false, false, false, false);
        m["promotion"] = rights(false, false, false, false);
        m["businessTools"] = rights(false, false, false, false);
        m["website"] = rights(false, false, false, true);
        m["collectRatings"] = rights(false, false, false, true);
        return m;
    }();
    return map;
}

// Lists fewer modules than the staff map. A module left out, such as "setting", is denied when
// this map is assigned, just as one whose flags are all false.
const Json &Utils::strictManagerPermission()
{
    static const Json map = [] {
        Json m = Json::object();
        m["order"] = rights(true, false, false, true);
        m["onlineorder"] = rights(true, false, false, true);
        m["sale"] = rights(true, false, false, true);
        m["invoice"] = rights(true, false, false, true);
        m["pickupbill"] = rights(true, false, false, true);
        m["deliverybill"] = rights(true, false, false, true);
        m["kot"] = rights(true, false, false, true);
        m["expense"] = rights(true, false, false, true);
        m["report"] = rights(false, false, false, true);
        m["salesSummary"] = rights(false, false, false, true);
        m["product"] = rights(true, true, true, true);
        m["category"] = rights(true, true, true, true);
        m["staff"] = rights(false, false, false, true);
        m["store"] = rights(false, false, false, true);
        m["tables"] = rights(true, true, true, true);
        m["contacts"] = rights(true, true, true, true);
        m["printerSetting"] = rights(true, true, false, true);
        return m;
    }();
    return map;
}

// QML gets a converted copy, so changes made there do not reach the shared map.
QVariantMap Utils::staffPermissionMap() const
{
    return json::toVariant(staffPermission()).toMap();
}

QVariantMap Utils::strictManagerPermissionMap() const
{
    return json::toVariant(strictManagerPermission()).toMap();
}

// The reference is to the live map: its content changes with the next setAssignedPermissions().
const Json &Utils::assignedPermissions()
{
    return instance().m_assigned;
}

void Utils::setAssignedPermissions(const Json &map)
{
    Utils &u = instance();
    // Null, a list or any other non-object becomes an empty object, which withdraws every assigned
    // right.
    const Json next = map.is_object() ? map : Json::object();
    // Assigning equal rights again sends no signal, so bindings are not evaluated for nothing.
    if (u.m_assigned == next)
        return;
    u.m_assigned = next;
    // The map and the revision are both updated before the signals go out, so a listener that
    // checks rights at once sees the new state.
    ++u.m_permissionRevision;
    Q_EMIT u.assignedPermissionsChanged();
    Q_EMIT u.permissionsChanged();
}

QVariantMap Utils::assignedPermissionsVariant() const
{
    return json::toVariant(m_assigned).toMap();
}

QString Utils::userType() const
{
    return TavoConfig::instance().userType();
}

// --- links and phone numbers ------------------------------------------------------------------

QString Utils::createUpiUrl(const QString &payeeId, const QString &payeeName, const QString &amount)
{
    return QStringLiteral("upi://pay?pa=") + encodeValue(payeeId) + QStringLiteral("&pn=") + encodeValue(payeeName) +
           QStringLiteral("&am=") + encodeValue(amount);
}

bool Utils::isUpiUrl(const QString &text)
{
    return text.startsWith(QLatin1String("upi://"));
}

std::optional<QString> Utils::getUpiId(const QString &text)
{
    if (text.isEmpty())
        return std::nullopt;
    if (!text.contains(QLatin1String("upi://")))
        return text;
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid())
        return text;
    const QUrlQuery query(url);
    if (!query.hasQueryItem(QStringLiteral("pa")))
        return std::nullopt;
    // Full decoding turns "%40" back into "@", so an id from an encoded link equals one typed by
    // hand.
    return query.queryItemValue(QStringLiteral("pa"), QUrl::FullyDecoded);
}

QVariant Utils::upiIdOf(const QString &text)
{
    const auto id = getUpiId(text);
    // An invalid QVariant reaches QML as undefined, which keeps "no id" apart from an empty one.
    return id ? QVariant(*id) : QVariant();
}

QString Utils::normalizePhoneNumber(const QString &text)
{
    static const QRegularExpression strip(QStringLiteral("[^0-9+]"));
    static const QRegularExpression mobile(QStringLiteral("^[6-9]\\d{9}$"));
    QString n = text.trimmed();
    // Stripping comes first, so the tests below see digits and plus signs only: "098-765 43210" is
    // tested as "09876543210".
    n.remove(strip);
    // A leading zero gives way to the country code: "09876543210" becomes "+919876543210". Only
    // one zero is removed.
    if (n.startsWith(QLatin1Char('0')))
        return QStringLiteral("+91") + n.mid(1);
    if (mobile.match(n).hasMatch())
        return QStringLiteral("+91") + n;
    // A number that already carries a country code stays as it is; this must come before the last
    // line, which would put a second code in front.
    if (n.startsWith(QLatin1Char('+')))
        return n;
    return QStringLiteral("+91") + n;
}

QString Utils::whatsappUrl(const QString &phone, const QString &message)
{
    QString p = phone;
    // The link takes the number without plus sign or spaces: "+91 98765 43210" becomes
    // "919876543210". The country code must already be there; normalizePhoneNumber() adds it.
    p.remove(QLatin1Char('+'));
    p.remove(QLatin1Char(' '));
    // The path is appended directly, so a host set by override or environment must end in a slash.
    return linkSetting(LinkSetting::WhatsappHost) + QStringLiteral("send/?phone=") + encodeValue(p) +
           QStringLiteral("&text=") + encodeValue(message) + QStringLiteral("&type=phone_number&app_absent=0");
}

// Reports failure with its own toast, which is why shareInvoiceMessage() and shareFileWhatsapp()
// can ignore the result.
bool Utils::launchWhatsapp(const QString &phone, const QString &message)
{
    if (ExternalLauncher::openUrl(QUrl(whatsappUrl(phone, message), QUrl::StrictMode)))
        return true;
    showToast(QStringLiteral("Whatsapp not installed"));
    return false;
}

QString Utils::googleMapsUrl(double latitude, double longitude)
{
    // Latitude comes first, and the comma stays unencoded: 12 and 77.5 give "query=12.0,77.5".
    return linkSetting(LinkSetting::MapsHost) + QStringLiteral("maps/search/?api=1&query=") + shortestNumber(latitude) +
           QLatin1Char(',') + shortestNumber(longitude);
}

// Unlike launchWhatsapp(), this throws when the link cannot be opened, so the caller has to catch
// and tell the user.
void Utils::openGoogleMapsLocation(double latitude, double longitude)
{
    const QString link = googleMapsUrl(latitude, longitude);
    if (!ExternalLauncher::openUrl(QUrl(link, QUrl::StrictMode)))
        throw std::runtime_error((QStringLiteral("Could not launch ") + link).toStdString());
}

QString Utils::generateInvoiceUrl(const QString &colorCode, const QString &invoiceId, const QString &invoiceFormat)
{
    // The colour and viewer options stand after "#", in the fragment, which a browser keeps to
    // itself and does not send to the server. A "#" within the colour code would be encoded as
    // "%23".
    return ApiRoutes::invoiceBaseUrl() + QStringLiteral("view/invoice/") + encodeValue(invoiceFormat) +
           QStringLiteral("/a4/") + encodeValue(invoiceId) + QStringLiteral("#color=") + encodeValue(colorCode) +
           QStringLiteral("&toolbar=true&enableButton=true");
}

// Looks in three places in turn: the override, the environment variable, the built-in fallback.
// The variable is read at each call, so nothing is cached.
QString Utils::linkSetting(LinkSetting setting)
{
    const auto it = linkOverrides().constFind(int(setting));
    if (it != linkOverrides().constEnd())
        return *it;
    // Stays null unless a case sets it, so a new LinkSetting value needs its own case here.
    const char *variable = nullptr;
    QString fallback;
    switch (setting) {
    case LinkSetting::WhatsappHost:
        variable = "KIRAVO_WHATSAPP_HOST";
        fallback = QStringLiteral("https://api.whatsapp.com/");
        break;
    case LinkSetting::MapsHost:
        variable = "KIRAVO_MAPS_HOST";
        fallback = QStringLiteral("https://www.google.com/");
        break;
    case LinkSetting::AppListing:
        variable = "KIRAVO_APP_LISTING_URL";
        fallback = QStringLiteral("https://www.kiravo.in/");
        break;
    // Has no built-in fallback: without an override or the variable, the result is empty.
    case LinkSetting::SupportNumber:
        variable = "KIRAVO_SUPPORT_NUMBER";
        break;
    }
    const QString env = qEnvironmentVariable(variable);
    // A variable that is set but empty counts as unset.
    return env.isEmpty() ? fallback : env;
}

void Utils::setLinkSetting(LinkSetting setting, const QString &value)
{
    // Empty text removes the override, so the environment or the fallback applies again; a setting
    // cannot be overridden with an empty value.
    if (value.isEmpty())
        linkOverrides().remove(int(setting));
    else
        linkOverrides().insert(int(setting), value);
}

// --- invoice share message ------------------------------------------------------------------------

QString Utils::invoiceShareDate(const InvoiceShare &order)
{
    // The date the order is for wins over its creation date. With neither, today is taken from the
    // app's Clock.
    const QString source = !order.forDate.isEmpty() ? order.forDate : order.createdAt;
    if (source.isEmpty())
        return DateTimeUtils::formattedDate(Clock::get().now());
    return DateTimeUtils::formattedDateStrings(source);
}

QString Utils::invoiceShareMessage(const InvoiceShare &order)
{
    const LocalString &tr = LocalString::instance();
    QString m;
    // The greeting line depends on the phone number, not the name: without a number the message
    // starts at the thanks.
    if (!order.customerPhone.isEmpty())
        m += QStringLiteral("👋 ") + tr.text(QStringLiteral("hello")) + QLatin1Char(' ') + order.customerName +
             QStringLiteral(",\n\n");
    m += QStringLiteral("🙏 ") + tr.text(QStringLiteral("thank_you_for_your_order")) + QStringLiteral(" from ") +
         order.storeName + QStringLiteral("!\n\n🧾 ") + tr.text(QStringLiteral("order_id")) + QStringLiteral(": ") +
         order.billNo + QStringLiteral("\n📅 ") + tr.text(QStringLiteral("order_date")) + QStringLiteral(": ") +
         invoiceShareDate(order) + QStringLiteral("\n");
    const QUrl link(order.invoiceLink, QUrl::StrictMode);
    // A link that parses strictly is written fully encoded; any other text is added as given, so a
    // bad link does not stop the message.
    if (link.isValid())
        m += QStringLiteral("\n📄 Download Invoice: \n") + link.toString(QUrl::FullyEncoded);
    else
        m += QStringLiteral("\n📄 Download Invoice:\n") + order.invoiceLink;
    m += QStringLiteral("    \n🚀 Manage your business smarter!  \n📲 Download Kiravo App 👇  \n🔗 ") +
         linkSetting(LinkSetting::AppListing) +
         QStringLiteral("\n\n🛍 Kiravo – Grow with Kiravo  \n⚙ Powered by Kiravo Softwares\n");
    return m;
}

void Utils::shareInvoiceMessage(const InvoiceShare &order, bool viaWhatsapp)
{
    showLoading();
    const QString message = invoiceShareMessage(order);
    // The loading state covers only the building of the text and ends before another app opens.
    hideLoading();
    // A chat needs a number, so an order without one goes to the general share even when WhatsApp
    // was asked for.
    if (viaWhatsapp && !order.customerPhone.isEmpty())
        launchWhatsapp(normalizePhoneNumber(order.customerPhone), message);
    else
        ExternalLauncher::shareText(message);
}

// --- text -----------------------------------------------------------------------------------------

QString Utils::capitalizeFirstChar(const QString &text)
{
    if (text.isEmpty())
        return text;
    // The rest keeps its case: "paid BILL" becomes "Paid BILL".
    return text.left(1).toUpper() + text.mid(1);
}

// Only parses: the URL returned is the one given, and empty or malformed text gives nullopt.
std::optional<QUrl> Utils::createDynamicLink(const QString &link)
{
    const QUrl url(link, QUrl::StrictMode);
    if (!url.isValid() || link.isEmpty())
        return std::nullopt;
    return url;
}

// --- files to support -----------------------------------------------------------------------------

QString Utils::supportCopyName(const QString &filePath)
{
    static const QRegularExpression space(QStringLiteral("\\s+"));
    QString name = filePath.section(QLatin1Char('/'), -1);
    name.remove(space);
    // A path ending in "/" leaves an empty name, and "." or ".." would name a folder, not a file
    // in the temporary folder. An ordinary path such as "/docs/my bill.pdf" gives "mybill.pdf".
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return QStringLiteral("shared_file");
    return name;
}

// Copies the file under a name without spaces, uploads the copy and opens a chat with support. The
// path is taken by value because the coroutine outlives the call; a reference could dangle once it
// suspends.
QCoro::Task<> Utils::shareFileWhatsapp(QString filePath)
{
    const QString support = linkSetting(LinkSetting::SupportNumber);
    QString message;
    try {
        QFile source(filePath);
        if (!source.open(QIODevice::ReadOnly))
            throw std::runtime_error("cannot read the file");
        const QString copy = MediaUtils::tempFolder() + QLatin1Char('/') + supportCopyName(filePath);
        QFile target(copy);
        if (!target.open(QIODevice::WriteOnly | QIODevice::Truncate) || target.write(source.readAll()) < 0)
            throw std::runtime_error("cannot write the copy");
        // Closing writes out the buffered bytes; the upload opens the copy by its path and must
        // find it complete.
        target.close();
        const QString url = co_await FileUploadRepo().uploadFile(copy);
        message = QStringLiteral("I am not able to upload the file ") + url;
    } catch (const std::exception &e) {
        // A failure to read, copy or upload ends here, so the chat below opens either way, with
        // the link or with the error text.
        qWarning().noquote() << "⚠️ Sharing a file with support failed:" << e.what();
        message = QStringLiteral("Error in uploading file !");
    }
    launchWhatsapp(support, message);
}

void Utils::installSignOutStep()
{
    // Leaves a callback for the sign-out to run, so one user's rights need not remain for the
    // next. Calling this again just replaces the callback.
    SessionManager::signOutSteps().clearPermissions = [] { clearAssignedPermissions(); };
}
