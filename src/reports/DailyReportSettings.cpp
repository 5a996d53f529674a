/*
 * Loads, edits, checks and saves the daily report schedule. Report types and settings arrive
 * through two separate coroutines, and whichever ends last, normalizeSelectedReportTypesToValues
 * brings the selection to the server's values. Edits touch only the controller's properties;
 * saving validates them, gathers them with currentSettings and posts the whole record. After a
 * wait the coroutines test a QPointer before they use the controller again, since it may have been
 * destroyed meanwhile.
 */
#include "reports/DailyReportSettings.h"
#include "core/Toast.h"

#include "core/Registry.h"
#include "i18n/LocalString.h"
#include "net/ApiRoutes.h"
#include "net/BaseService.h"
#include "net/HttpTypes.h"
#include "net/SessionManager.h"
#include "orders/OrderRepo.h"
#include "store/CurrentStore.h"
#include "ui/Utils.h"
#include "ui/WriteRights.h"

#include <QCoroTask>
#include <QDebug>
#include <QPointer>
#include <QHash>
#include <QRegularExpression>
#include <QSet>

namespace {
const QRegularExpression &timePattern()
{
    // Accepts "09:30" and "23:59" but not "9:30" or "24:00". The \z end anchor is stricter than $,
    // which would also match before a trailing newline.
    static const QRegularExpression re(QStringLiteral("^([01][0-9]|2[0-3]):([0-5][0-9])\\z"));
    return re;
}
const QRegularExpression &mobilePattern()
{
    // Digits only, so a leading plus sign, spaces and dashes are refused.
    static const QRegularExpression re(QStringLiteral("^[0-9]{10,15}\\z"));
    return re;
}
const QRegularExpression &emailPattern()
{
    // Plain ASCII only. The part after the last dot takes letters, digits and underscores but no
    // hyphen, and a plus sign is refused everywhere.
    static const QRegularExpression re(QStringLiteral("^[A-Za-z0-9_.-]+@[A-Za-z0-9_.-]+\\.[A-Za-z0-9_]+\\z"));
    return re;
}

bool matches(const QRegularExpression &re, const QString &text)
{
    return re.match(text).hasMatch();
}

QString localText(const char *key)
{
    return LocalString::instance().tr(QString::fromLatin1(key));
}

QStringList textList(const Json &obj, const char *key)
{
    // A missing key or a value that is not an array gives an empty list. Entries that are not text
    // are converted, not dropped.
    QStringList out;
    const auto it = obj.find(key);
    if (it == obj.end() || !it->is_array())
        return out;
    for (const Json &v : *it)
        out << json::textForm(v);
    return out;
}

bool strictTrue(const Json &obj, const char *key)
{
    const auto it = obj.find(key);
    // Only the JSON literal true counts; 1 and "true" both read as false.
    return it != obj.end() && it->is_boolean() && it->get<bool>();
}

Json jsonList(const QStringList &list)
{
    Json a = Json::array();
    for (const QString &s : list)
        a.push_back(json::ss(s));
    return a;
}

BaseResponse failedWith(std::optional<QString> message)
{
    BaseResponse r;
    r.status = false;
    r.message = std::move(message);
    return r;
}

BaseResponse accepted(const HttpResponse &reply)
{
    const Json body = reply.body();
    BaseResponse r;
    // Success rests on the request not having raised. Only "message" and "data" are taken from the
    // body, and a message that is not text is ignored.
    r.status = true;
    if (body.is_object()) {
        if (const auto it = body.find("message"); it != body.end() && it->is_string())
            r.message = json::qs(it->get<std::string>());
        if (const auto it = body.find("data"); it != body.end())
            r.data = *it;
    }
    return r;
}

QStringList dedupe(const QStringList &in)
{
    // Keeps the first of each entry and the order: email, whatsapp, email becomes email, whatsapp.
    // The repeated search is meant for short lists.
    QStringList out;
    for (const QString &s : in)
        if (!out.contains(s))
            out << s;
    return out;
}
} // namespace

// ---- record -----------------------------------------------------------------------------------

DailyReportSettings DailyReportSettings::fromJson(const Json &json)
{
    DailyReportSettings s;
    if (!json.is_object())
        return s;
    // A missing or null id stays unset, and toJson writes an unset id back as null.
    if (const auto it = json.find("storeId"); it != json.end() && !it->is_null())
        s.storeId = json::textForm(*it);
    s.enabled = strictTrue(json, "enabled");
    if (const auto it = json.find("time"); it != json.end() && !it->is_null()) {
        const QString t = json::textForm(*it);
        // A missing, null or empty time keeps the default "09:00". Other text is taken as it is
        // and first checked by validateBeforeSave.
        if (!t.isEmpty())
            s.time = t;
    }
    s.reportTypes = textList(json, "reportTypes");
    s.channels = textList(json, "channels");
    s.emails = textList(json, "emails");
    s.mobileNumbers = textList(json, "mobileNumbers");
    s.reportAutoDailyIncludeExcel = strictTrue(json, "reportAutoDailyIncludeExcel");
    return s;
}

Json DailyReportSettings::toJson() const
{
    Json o = Json::object();
    o["storeId"] = storeId ? Json(json::ss(*storeId)) : Json();
    o["enabled"] = enabled;
    o["time"] = json::ss(time);
    o["reportTypes"] = jsonList(reportTypes);
    o["channels"] = jsonList(channels);
    o["emails"] = jsonList(emails);
    o["mobileNumbers"] = jsonList(mobileNumbers);
    o["reportAutoDailyIncludeExcel"] = reportAutoDailyIncludeExcel;
    return o;
}

// ---- requests ---------------------------------------------------------------------------------

QCoro::Task<BaseResponse> DailyReportSettingsRepo::getDailyReportSettings(QString storeId)
{
    QVariantMap query;
    query.insert(QStringLiteral("storeId"), storeId);
    try {
        const HttpResponse reply = co_await BaseService().getData(ApiRoutes::getDailyReportSettings, true, query);
        qDebug().noquote() << QStringLiteral("Response of the report settings: ") + json::dumpText(reply.body());
        co_return accepted(reply);
    } catch (const HttpError &e) {
        co_return failedWith(requestErrorMessage(e.failure()));
    } catch (const std::exception &e) {
        co_return failedWith(QString::fromUtf8(e.what()));
    }
}

QCoro::Task<BaseResponse> DailyReportSettingsRepo::upsertDailyReportSettings(Json body)
{
    // The key below can only be added to an object, so a body of another kind is replaced by an
    // empty one.
    if (!body.is_object())
        body = Json::object();
    if (!body.contains("reportAutoDailyIncludeExcel"))
        body["reportAutoDailyIncludeExcel"] = false;
    try {
        co_return accepted(co_await BaseService().postData(body, ApiRoutes::upsertDailyReportSettings, true));
    } catch (const HttpError &e) {
        co_return failedWith(requestErrorMessage(e.failure()));
    } catch (const std::exception &e) {
        co_return failedWith(QString::fromUtf8(e.what()));
    }
}

// ---- controller -------------------------------------------------------------------------------

DailyReportSettingsController::DailyReportSettingsController(QObject *parent) : QObject(parent)
{
    // The row model is fed from the reportTypes property and rebuilt on its change signal. The raw
    // rows hold just name and value, so the lambda adds the "tileKey" field by which the model
    // tells rows apart.
    m_reportTypeRows.follow(
        this, &DailyReportSettingsController::reportTypesChanged,
        [this] {
            QVariantList rows = reportTypes();
            for (QVariant &v : rows) {
                QVariantMap r = v.toMap();
                r.insert(QStringLiteral("tileKey"), tileKey(r));
                // toMap returned a copy, so the extended map has to be written back into the list.
                v = r;
            }
            return rows;
        },
        QStringLiteral("tileKey"));
}

void DailyReportSettingsController::onInit()
{
    QCoro::connect(loadInitialData(), this, [] {});
}

QString DailyReportSettingsController::storeId()
{
    // The current store wins when it has an id, then the id selected in the session. With neither,
    // the result is an empty string.
    auto *stores = CurrentStore::find();
    if (stores && !stores->id().isEmpty())
        return stores->id();
    SessionManager session;
    return session.getSelectedStoreId().value_or(QString());
}

QCoro::Task<> DailyReportSettingsController::loadInitialData()
{
    QPointer<DailyReportSettingsController> self(this);
    setIsLoading(true);
    // Both tasks are created before the first wait. QCoro tasks start at once, so the two requests
    // overlap and isLoading stays true until both have ended.
    auto types = loadReportTypes();
    auto settings = loadDailyReportSettings();
    co_await types;
    co_await settings;
    if (!self)
        co_return;
    // Each loader has normalized already; this last pass runs with both results in place.
    // Repeating it is harmless, because entries that are already values stay as they are.
    normalizeSelectedReportTypesToValues();
    setIsLoading(false);
}

QCoro::Task<> DailyReportSettingsController::loadReportTypes()
{
    QPointer<DailyReportSettingsController> self(this);
    BaseResponse r;
    try {
        r = co_await OrderRepo().getReportTypes();
    } catch (const std::exception &e) {
        qWarning().noquote() << QStringLiteral("❌ report types: ") + QString::fromUtf8(e.what());
        co_return;
    }
    // A failed or oddly shaped answer leaves the types loaded earlier in place.
    if (!self || !r.ok() || !r.data.is_array())
        co_return;
    // Gathered in a local list first, so a record that raises halfway leaves the published types
    // unchanged.
    QList<ReportTypes> types;
    try {
        for (const Json &t : r.data)
            types << ReportTypes::fromJson(t);
    } catch (const std::exception &e) {
        qWarning().noquote() << QStringLiteral("❌ report types: ") + QString::fromUtf8(e.what());
        co_return;
    }
    applyReportTypes(types);
    normalizeSelectedReportTypesToValues();
}

QCoro::Task<> DailyReportSettingsController::loadDailyReportSettings()
{
    QPointer<DailyReportSettingsController> self(this);
    const BaseResponse r = co_await m_repo.getDailyReportSettings(storeId());
    // On failure the properties keep their present values, edits included; nothing is reset to
    // defaults.
    if (!self || !r.ok() || !r.data.is_object())
        co_return;
    const DailyReportSettings s = DailyReportSettings::fromJson(r.data);
    setEnabled(s.enabled);
    setTimeValue(s.time);
    setSelectedReportTypes(s.reportTypes);
    // Duplicates must go because toggleChannel removes one copy at a time: with "email" listed
    // twice, one tap would leave it selected.
    setSelectedChannels(dedupe(s.channels));
    setEmails(s.emails);
    setMobileNumbers(s.mobileNumbers);
    setIncludeExcel(s.reportAutoDailyIncludeExcel);
    // Does nothing while the report types are still unknown; loadReportTypes then makes the same
    // call once it has them.
    normalizeSelectedReportTypesToValues();
}

void DailyReportSettingsController::getDailyReportSettings()
{
    QCoro::connect(loadDailyReportSettings(), this, [] {});
}

void DailyReportSettingsController::applyReportTypes(const QList<ReportTypes> &types)
{
    // The records are kept for normalizing the selection, while the property carries plain name
    // and value maps for the tiles. Absent texts become empty ones.
    m_types = types;
    QVariantList rows;
    for (const ReportTypes &t : types)
        rows << QVariantMap{{QStringLiteral("name"), t.name.value_or(QString())},
                            {QStringLiteral("value"), t.value.value_or(QString())}};
    setReportTypes(rows);
}

void DailyReportSettingsController::normalizeSelectedReportTypesToValues()
{
    // Without known types there is nothing to map to, so the selection is left exactly as it was.
    if (selectedReportTypes().isEmpty() || m_types.isEmpty())
        return;
    QSet<QString> values;
    QHash<QString, QString> byName;
    for (const ReportTypes &t : m_types) {
        const QString name = t.name.value_or(QString()).trimmed();
        const QString value = t.value.value_or(QString()).trimmed();
        if (!value.isEmpty())
            values.insert(value);
        // A name is usable only when it leads to a value. If two types share a name, the later one
        // wins.
        if (!name.isEmpty() && !value.isEmpty())
            byName.insert(name, value);
    }
    QStringList out;
    for (const QString &raw : selectedReportTypes()) {
        QString entry = raw.trimmed();
        if (entry.isEmpty())
            continue;
        // An entry that is already a value is never reinterpreted as a name. With a type named
        // "Sales Report" of value "sales", the selection "Sales Report", "sales", "other" becomes
        // "sales", "other": the name is mapped, the repeat dropped and the unknown entry kept.
        if (!values.contains(entry) && byName.contains(entry))
            entry = byName.value(entry);
        if (!out.contains(entry))
            out << entry;
    }
    setSelectedReportTypes(out);
}

// Shared by both recipient kinds; the email flag picks which list and which error are set. The
// list is a copy, published through its setter only after the checks pass.
bool DailyReportSettingsController::addRecipient(const QString &text, QStringList list,
                                                 const QRegularExpression &pattern, const char *maxKey,
                                                 const char *invalidKey, bool email)
{
    const QString entry = text.trimmed();
    // Blank input is turned down silently, and an error already shown stays.
    if (entry.isEmpty())
        return false;
    auto setError = [&](const QString &e) { email ? setEmailError(e) : setMobileError(e); };
    // Checked before format and duplicates, so with four entries even a repeated or malformed one
    // gets the limit message.
    if (list.size() >= 4) {
        setError(localText(maxKey));
        return false;
    }
    if (!matches(pattern, entry)) {
        setError(localText(invalidKey));
        return false;
    }
    // A duplicate counts as success: the list stays the same, the error is cleared and true is
    // returned.
    if (!list.contains(entry))
        list << entry;
    email ? setEmails(list) : setMobileNumbers(list);
    setError({});
    return true;
}

bool DailyReportSettingsController::addEmail(const QString &text)
{
    return addRecipient(text, emails(), emailPattern(), "max_4_emails_allowed", "enter_valid_email", true);
}

bool DailyReportSettingsController::addMobileNumber(const QString &text)
{
    return addRecipient(text, mobileNumbers(), mobilePattern(), "max_4_mobiles_allowed", "mobile_digits_only_10_15",
                        false);
}

void DailyReportSettingsController::removeEmail(const QString &text)
{
    QStringList l = emails();
    // Needs the exact stored text, since nothing is trimmed here; text that is not in the list
    // changes nothing.
    l.removeOne(text);
    setEmails(l);
}

void DailyReportSettingsController::removeMobileNumber(const QString &text)
{
    QStringList l = mobileNumbers();
    l.removeOne(text);
    setMobileNumbers(l);
}

void DailyReportSettingsController::toggleChannel(const QString &channel)
{
    QStringList l = selectedChannels();
    // removeOne reports whether it found the entry, so the one call both tests and deselects; only
    // an absent channel is added.
    if (!l.removeOne(channel))
        l << channel;
    setSelectedChannels(l);
}

// The key has to be the text held in the selection. After normalizing that is the type's value,
// which tileKey also prefers.
void DailyReportSettingsController::toggleReportType(const QString &key)
{
    QStringList l = selectedReportTypes();
    if (!l.removeOne(key))
        l << key;
    setSelectedReportTypes(l);
}

bool DailyReportSettingsController::validateBeforeSave()
{
    // All four errors are cleared first so that none from an earlier attempt lingers. The checks
    // then stop at the first failure, so one problem is shown at a time.
    setReportTypeError({});
    setChannelError({});
    setEmailError({});
    setMobileError({});
    // The time has no error property of its own, so this failure is shown as a toast.
    if (!matches(timePattern(), time())) {
        Utils::showToast(localText("time_should_be_hhmm"));
        return false;
    }
    if (selectedReportTypes().isEmpty()) {
        setReportTypeError(localText("select_at_least_one_report_type"));
        return false;
    }
    if (selectedChannels().isEmpty()) {
        setChannelError(localText("select_at_least_one_channel"));
        return false;
    }
    // A recipient is required only for a selected channel; an empty email list is fine when only
    // "whatsapp" is chosen.
    if (selectedChannels().contains(QStringLiteral("email")) && emails().isEmpty()) {
        setEmailError(localText("add_at_least_one_email"));
        return false;
    }
    if (selectedChannels().contains(QStringLiteral("whatsapp")) && mobileNumbers().isEmpty()) {
        setMobileError(localText("add_at_least_one_mobile"));
        return false;
    }
    // Both lists are checked in full, even for a channel that is off: entries loaded from the
    // server never passed addRecipient, and both lists are sent.
    for (const QString &e : emails())
        if (!matches(emailPattern(), e)) {
            setEmailError(localText("one_or_more_emails_invalid"));
            return false;
        }
    for (const QString &m : mobileNumbers())
        if (!matches(mobilePattern(), m)) {
            setMobileError(localText("one_or_more_mobiles_invalid"));
            return false;
        }
    return true;
}

DailyReportSettings DailyReportSettingsController::currentSettings() const
{
    DailyReportSettings s;
    // Resolved at the moment of the call, not remembered from the loaded record.
    s.storeId = storeId();
    s.enabled = enabled();
    s.time = time();
    s.reportTypes = selectedReportTypes();
    s.channels = selectedChannels();
    s.emails = emails();
    s.mobileNumbers = mobileNumbers();
    s.reportAutoDailyIncludeExcel = includeExcel();
    return s;
}

QCoro::Task<BaseResponse> DailyReportSettingsController::saveSettingsTask()
{
    QPointer<DailyReportSettingsController> self(this);
    // Without the right the permission page opens and nothing is sent.
    if (!writerights::permitted(QStringLiteral("report"), QStringLiteral("edit")))
        co_return failedWith(std::nullopt);
    // This exit and the one above come before isSaving is set, so neither can leave the flag on.
    // Their answer has no message, as the user has already been told.
    if (!validateBeforeSave())
        co_return failedWith(std::nullopt);
    setIsSaving(true);
    Json settings = currentSettings().toJson();
    // The repository turns standard exceptions into a failed answer, so a failed request still
    // reaches the line that clears isSaving.
    const BaseResponse r = co_await m_repo.upsertDailyReportSettings(std::move(settings));
    // The answer is still returned when the controller is gone, but no member is touched.
    if (!self)
        co_return r;
    setIsSaving(false);
    ToastBus::showAsSent(r.message && !r.message->isEmpty() ? *r.message : QStringLiteral("Something went wrong"));
    co_return r;
}

void DailyReportSettingsController::saveSettings()
{
    QCoro::connect(saveSettingsTask(), this, [](const BaseResponse &) {});
}

QVariantMap DailyReportSettingsController::pickerStart() const
{
    const QStringList parts = time().split(QLatin1Char(':'));
    bool okHour = false;
    bool okMinute = false;
    // Hour and minute fall back separately: "18:05" gives 18 and 5, "ab:30" gives 9 and 30, and
    // "18" gives 18 and 0.
    int hour = parts.value(0).toInt(&okHour);
    int minute = parts.size() > 1 ? parts.value(1).toInt(&okMinute) : 0;
    return {{QStringLiteral("hour"), okHour ? hour : 9}, {QStringLiteral("minute"), okMinute ? minute : 0}};
}

QString DailyReportSettingsController::timeText(int hour, int minute)
{
    // Pads both numbers to two digits, as timePattern demands: 9 and 5 give "09:05". Ranges are
    // not checked here.
    return QStringLiteral("%1:%2").arg(hour, 2, 10, QLatin1Char('0')).arg(minute, 2, 10, QLatin1Char('0'));
}

QString DailyReportSettingsController::tileLabel(const QVariantMap &type)
{
    const QString name = type.value(QStringLiteral("name")).toString().trimmed();
    return name.isEmpty() ? type.value(QStringLiteral("value")).toString().trimmed() : name;
}

QString DailyReportSettingsController::tileKey(const QVariantMap &type)
{
    // The value comes first so that the key equals the normalized selection entry. A type without
    // a value is keyed by its name, and one with neither gets an empty key.
    const QString value = type.value(QStringLiteral("value")).toString().trimmed();
    return value.isEmpty() ? type.value(QStringLiteral("name")).toString().trimmed() : value;
}
