/*
 * Keeps the help page's FAQ lists, contact details, app versions and download links up to date,
 * and sends the contact request. onInit empties the lists, subscribes to the selected store and
 * starts polling; each poll runs fetch, whose answer applyHelpData spreads over the properties. A
 * store change refills the contact fields and also fetches while all lists are still empty.
 * Network work runs in coroutines that can outlive the controller, so those that touch it after an
 * await hold a QPointer and check it first.
 */
#include "help/HelpSupportController.h"
#include "ui/DateTimeUtils.h"

#include "core/Clock.h"
#include "core/Modules.h"
#include "core/Registry.h"
#include "core/TavoConfig.h"
#include "net/SessionManager.h"
#include "i18n/LocalString.h"
#include "store/SettingRepo.h"
#include "store/CurrentStore.h"
#include "store/StoreModels.h"
#include "ui/Utils.h"

#include <QDebug>
#include <QDesktopServices>
#include <QLocale>
#include <QPointer>
#include <QUrl>

using namespace json;

namespace {
// Strict on purpose: missing or null is "no text", but a number or an object raises instead of
// being shown as text.
std::optional<QString> faqText(const Json &j, const char *key)
{
    const auto it = j.find(key);
    if (it == j.end() || it->is_null())
        return std::nullopt;
    if (!it->is_string())
        throw JsonTypeError(std::string("FAQ \"") + key + "\" must be a text, found " + typeName(*it));
    return qs(it->get<std::string>());
}

// The list is built completely before it is returned, so one malformed entry raises and the
// caller's current list stays as it was.
std::vector<Faq> faqList(const Json &data, const char *key)
{
    std::vector<Faq> out;
    const auto it = data.find(key);
    if (it == data.end() || it->is_null())
        return out;
    if (!it->is_array())
        throw JsonTypeError(std::string("\"") + key + "\" must be a list");
    for (const Json &e : *it)
        out.push_back(Faq::fromJson(e));
    return out;
}

// More lenient than faqText: a value that is not a string is turned into text by textForm, and a
// missing or null one becomes empty.
QString textOf(const Json &data, const char *key)
{
    const auto it = data.find(key);
    if (it == data.end() || it->is_null())
        return QString();
    return it->is_string() ? qs(it->get<std::string>()) : textForm(*it);
}

bool flagOf(const Json &data, const char *key)
{
    const auto it = data.find(key);
    return it == data.end() ? false : HelpSupportController::parseBool(*it);
}

QVariant opt(const std::optional<QString> &v) { return v ? QVariant(*v) : QVariant(); }
} // namespace

// Every field may be missing or null, but a present one must have the right type. An id of 7 is
// taken; "7" or 7.5 raises JsonTypeError.
Faq Faq::fromJson(const Json &j)
{
    requireObject(j, "FAQ");
    Faq f;
    const auto id = j.find("id");
    if (id != j.end() && !id->is_null()) {
        if (!id->is_number_integer())
            throw JsonTypeError("FAQ \"id\" must be an integer");
        f.id = id->get<qint64>();
    }
    f.title = faqText(j, "title");
    f.description = faqText(j, "description");
    f.media = faqText(j, "media");
    f.type = faqText(j, "type");
    f.createdAt = faqText(j, "createdAt");
    f.updatedAt = faqText(j, "updatedAt");
    // Kept as raw JSON of whatever type the server sent, so toJson can write it back unchanged.
    f.deletedAt = j.contains("deletedAt") ? j["deletedAt"] : Json(nullptr);
    return f;
}

// Writes every key, with null for an absent value, so fromJson reads the result back to the same
// entry.
Json Faq::toJson() const
{
    auto text = [](const std::optional<QString> &v) { return v ? Json(ss(*v)) : Json(nullptr); };
    Json j = Json::object();
    j["id"] = id ? Json(*id) : Json(nullptr);
    j["title"] = text(title);
    j["description"] = text(description);
    j["media"] = text(media);
    j["type"] = text(type);
    j["createdAt"] = text(createdAt);
    j["updatedAt"] = text(updatedAt);
    j["deletedAt"] = deletedAt;
    return j;
}

// The form QML sees. Absent texts become empty strings, but an absent type stays an invalid
// QVariant, so the two cases can still be told apart there.
QVariantMap Faq::toVariant() const
{
    return {{"id", id ? QVariant(*id) : QVariant()},
            {"title", title.value_or(QString())},
            {"description", description.value_or(QString())},
            {"media", media.value_or(QString())},
            {"type", opt(type)}};
}

HelpSupportController::HelpSupportController(QObject *parent) : QObject(parent)
{
    // Shows the running app's own version until the server's answer replaces it in applyHelpData.
    setVersion(TavoConfig::kAppVersion);
    const QString id = QStringLiteral("id");
    // Each model is tied to its list's change signal and gets its rows from the lambda, so a list
    // that is replaced without emitting its signal would leave the model stale.
    m_videoFaqModel.follow(this, &HelpSupportController::videoFaqListChanged, [this] { return videoFaqVariant(); }, id);
    m_textFaqModel.follow(this, &HelpSupportController::textFaqListChanged, [this] { return textFaqVariant(); }, id);
    m_imageFaqModel.follow(this, &HelpSupportController::imageFaqListChanged, [this] { return imageFaqVariant(); }, id);
}

QVariantList HelpSupportController::variantOf(const std::vector<Faq> &list)
{
    QVariantList out;
    for (const auto &f : list)
        out.append(f.toVariant());
    return out;
}

// The signals follow once all three lists are empty, so no listener sees a mix of old and cleared
// lists.
void HelpSupportController::onInit()
{
    m_videoFaqList.clear();
    m_textFaqList.clear();
    m_imageFaqList.clear();
    Q_EMIT videoFaqListChanged();
    Q_EMIT textFaqListChanged();
    Q_EMIT imageFaqListChanged();
    listenToSelectedStore();
    startPolling();
}

void HelpSupportController::onClose()
{
    // The timer is absent if polling never began. deleteLater leaves it alive until control is
    // back in the event loop, and the null pointer makes isPolling answer false at once.
    if (m_pollTimer) {
        m_pollTimer->stop();
        m_pollTimer->deleteLater();
        m_pollTimer = nullptr;
    }
    disconnect(m_storeSubscription);
}

bool HelpSupportController::isPolling() const { return m_pollTimer && m_pollTimer->isActive(); }

void HelpSupportController::startPolling()
{
    // A second call must not create another timer, which would double the requests.
    if (m_isPollingStarted)
        return;
    m_isPollingStarted = true;
    // The first request goes out at once; the timer's first tick comes only after kRefreshMs.
    getHelpAndSupport();
    m_pollTimer = Clock::get().createTimer(this);
    connect(m_pollTimer, &Timer::timeout, this, [this] {
        qInfo().noquote() << "🔁 Auto refreshing Help & Support API";
        fetch(std::nullopt);
    });
    m_pollTimer->start(kRefreshMs);
}

void HelpSupportController::getHelpAndSupport(const QString &referencePage)
{
    // An empty page name means "no reference page" and is passed on as an absent value.
    fetch(referencePage.isEmpty() ? std::nullopt : std::optional<QString>(referencePage));
}

// Callers start this without awaiting it, so nobody would receive an exception from the request;
// failures are therefore logged here and the values already shown stay.
QCoro::Task<> HelpSupportController::fetch(std::optional<QString> referencePage)
{
    QPointer<HelpSupportController> self(this);
    // Asked before the sign-in the server answers 401: the store chosen after it asks again.
    if (SessionManager().getToken().value_or(QString()).isEmpty()) {
        qInfo().noquote() << "Help & Support waits for the sign-in";
        co_return;
    }
    // The loading state appears only while there are no text FAQs, so periodic refreshes do not
    // make a filled page flicker.
    if (m_textFaqList.empty())
        setIsLoading(true);
    try {
        const BaseResponse r = co_await SettingRepo().getHelpAndSupport(referencePage);
        // Must come before any member is touched, since the controller may have been destroyed
        // during the await.
        if (!self)
            co_return;
        setIsLoading(false);
        if (!r.ok()) {
            qWarning().noquote() << "API Error: " + r.message.value_or(QString());
            co_return;
        }
        // Null data is read as an empty object, which empties the lists and texts and sets the
        // flags to false.
        applyHelpData(r.data.is_null() ? Json::object() : r.data);
    } catch (const std::exception &e) {
        if (self)
            setIsLoading(false);
        qWarning().noquote() << "Repository Error: " + QString::fromUtf8(e.what());
    }
}

// Each list is replaced and announced before the next one is read. A malformed list raises at its
// turn, and everything after it keeps its earlier value.
void HelpSupportController::applyHelpData(const Json &data)
{
    requireObject(data, "help data");
    m_textFaqList = faqList(data, "textFaq");
    Q_EMIT textFaqListChanged();
    m_videoFaqList = faqList(data, "videoFaq");
    Q_EMIT videoFaqListChanged();
    m_imageFaqList = faqList(data, "imageFaq");
    Q_EMIT imageFaqListChanged();
    setHelpSupportEmail(textOf(data, "helpSupportEmail"));
    setHelpSupportNumber(textOf(data, "helpSupportNumber"));
    setVersion(textOf(data, "windowsAppVersion"));
    setWindowsAppVersion(textOf(data, "windowsAppVersion"));
    setWindowsAppLink(textOf(data, "windowsAppLink"));
    setPrinterConnectionYoutubeLink(textOf(data, "printerConnectionYoutubeLink"));
    setAndroidVersion(textOf(data, "androidVersion"));
    setAndroidForceUpdate(flagOf(data, "androidForceUpdate"));
    setIosVersion(textOf(data, "iosVersion"));
    setIosForceUpdate(flagOf(data, "iosForceUpdate"));
    setMacOsVersion(textOf(data, "macOsVersion"));
    setMacOsForceUpdate(flagOf(data, "macOsForceUpdate"));
    setWindowsForceUpdate(flagOf(data, "windowsForceUpdate"));
    setAndroidStoreLink(textOf(data, "androidStoreLink"));
    setAndroidApkLink(textOf(data, "androidApkLink"));
    setIosStoreLink(textOf(data, "iosStoreLink"));
    setIosTestflightLink(textOf(data, "iosTestflightLink"));
    setMacOsStoreLink(textOf(data, "macOsStoreLink"));
    setMacOsDmgLink(textOf(data, "macOsDmgLink"));
    setReleaseMessage(textOf(data, "releaseMessage"));
}

// Accepts the forms a flag may arrive in: null is false, a boolean is itself, and of the texts
// only "1" and "true" in any letter case are true, so "TRUE" passes and "yes" does not.
bool HelpSupportController::parseBool(const Json &value)
{
    if (value.is_null())
        return false;
    if (value.is_boolean())
        return value.get<bool>();
    if (value.is_string()) {
        const QString t = qs(value.get<std::string>());
        return t.toLower() == QLatin1String("true") || t == QLatin1String("1");
    }
    return true;
}

void HelpSupportController::listenToSelectedStore()
{
    modules::store::registerControllers();
    auto *store = CurrentStore::find();
    if (!store)
        return;
    // Drops an earlier subscription, so calling this again does not handle each store change
    // twice.
    disconnect(m_storeSubscription);
    m_storeSubscription = connect(store, &CurrentStore::changed, this, [this, store] {
        setData(store->record());
        // Covers the fetch that was skipped before sign-in: choosing a store then loads the help
        // data. Once any list has entries, a store change only updates the contact fields.
        if (m_textFaqList.empty() && m_videoFaqList.empty() && m_imageFaqList.empty())
            fetch(std::nullopt);
    });
}

// Overwrites name, address, email and mobile, also with an empty text when the store lacks one, so
// nothing of the previous store remains. Last name, pincode and message are left as typed.
void HelpSupportController::setData(const Store &store)
{
    setBookingFirstNameController(store.name.value_or(QString()));
    setBookingAddressController(store.address.value_or(QString()));
    setBookingEmailController(store.email.value_or(QString()));
    setBookingMobileController(store.mobile.value_or(QString()));
    qInfo().noquote() << "store.name: " + store.name.value_or(QString());
}

void HelpSupportController::clearData()
{
    setBookingAddressController({});
    setBookingDateTimeController({});
    setBookingEmailController({});
    setBookingFirstNameController({});
    setBookingLastNameController({});
    setBookingMessageController({});
    setBookingMobileController({});
    setBookingPincodeController({});
}

// Trims only the copies that are sent; the form fields keep what the user typed.
Json HelpSupportController::contactUsBody() const
{
    const QString message = bookingMessageController().trimmed();
    Json b = Json::object();
    b["firstName"] = ss(bookingFirstNameController().trimmed());
    b["lastName"] = ss(bookingLastNameController().trimmed());
    b["email"] = ss(bookingEmailController().trimmed());
    b["mobileNumber"] = ss(bookingMobileController().trimmed());
    // A message of nothing but spaces is empty after trimming and is replaced by the default.
    b["message"] = ss(message.isEmpty() ? kDefaultMessage : message);
    b["sourceType"] = "Mobile App";
    b["latitude"] = ss(bookingPincodeController().trimmed());
    b["longitude"] = "";
    b["mapAddress"] = ss(bookingAddressController().trimmed());
    b["appointmentDateTime"] = ss(m_appointmentDateTime);
    return b;
}

// Tells the user about success or a refusal that has a message; a silent refusal or an exception
// is only logged. After the await no member is used, so the controller may be gone by then.
QCoro::Task<bool> HelpSupportController::requestContactUs()
{
    try {
        const BaseResponse r = co_await SettingRepo().requestContactUs(contactUsBody());
        if (r.ok()) {
            Utils::showToast(LocalString::instance().text(QStringLiteral("hs_requested")));
            co_return true;
        }
        if (r.message && !r.message->isEmpty())
            Utils::showToast(*r.message);
        else
            qWarning().noquote() << "Error: contact request refused without a message";
    } catch (const std::exception &e) {
        qWarning().noquote() << "Error: " + QString::fromUtf8(e.what());
    }
    co_return false;
}

// Entry point for QML, which gets the result through the callback since it cannot await the task.
void HelpSupportController::submitContactUs(const QJSValue &done)
{
    QPointer<HelpSupportController> self(this);
    // The lambda captures nothing and takes its values as parameters: parameters are copied into
    // the coroutine's frame, while captures would die with the lambda when this method returns.
    auto run = [](QPointer<HelpSupportController> self, QJSValue done) -> QCoro::Task<> {
        Utils::showLoading();
        bool ok = false;
        if (self)
            ok = co_await self->requestContactUs();
        // Reached after a failure too, because requestContactUs turns exceptions into false;
        // otherwise the loading overlay would stay up.
        Utils::hideLoading();
        // The callback is optional, and it is skipped when the controller was destroyed in the
        // meantime.
        if (self && done.isCallable())
            done.call({QJSValue(ok)});
    };
    // The task is not kept: a QCoro task starts running at once and carries on without its handle.
    run(self, done);
}

// Stores the same moment twice: a readable text for the form and a fixed format for the request
// body.
void HelpSupportController::setAppointment(const QDate &date, int hour, int minute)
{
    const QTime time(hour, minute);
    setBookingDateTimeController(date.toString(QStringLiteral("dd-MM-yyyy")) + QLatin1Char(' ')
                                 + DateTimeUtils::shown(QDateTime(date, time), QStringLiteral("h:mm a")));
    // 5 March 2025 at 14:30 becomes "2025-03-05T14:30:00"; the seconds are a literal 00, as the
    // picker gives none.
    m_appointmentDateTime = QDateTime(date, time).toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:00"));
}

void HelpSupportController::openEmail() const
{
    QDesktopServices::openUrl(QUrl(QStringLiteral("mailto: ") + helpSupportEmail()));
}

void HelpSupportController::openWhatsApp() const
{
    Utils::launchWhatsapp(helpSupportNumber(), QStringLiteral("Hi, I need help?"));
}

// Creates the controller right away, unlike the expense controllers, which wait for their first
// use.
void modules::help::registerControllers() { Registry::instance().put(std::make_unique<HelpSupportController>(), true); }
