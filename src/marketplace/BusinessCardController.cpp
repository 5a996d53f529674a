/*
 * Loads, edits and saves the texts and QR image of a store's business card, and lists the gallery
 * images offered for it. Card edits change the local properties first and are then sent to the
 * server; a saved image is followed by a fresh load, so the properties end up as the server holds
 * them. Coroutines that use their controller after a wait hold a QPointer and stop if it has been
 * destroyed. The gallery list is replaced only as a whole, and each change is announced by
 * galleryListChanged.
 */
#include "marketplace/BusinessCardController.h"

#include "core/OwnerOnly.h"

#include "core/Registry.h"
#include "i18n/LocalString.h"
#include "net/ApiRoutes.h"
#include "store/SettingRepo.h"
#include "store/CurrentStore.h"
#include "store/StoreModels.h"
#include "ui/Utils.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QPointer>
#include <QUrl>

using namespace json;

namespace {
QString localText(const char *key) { return LocalString::instance().tr(QString::fromLatin1(key)); }

// The strict reader for gallery entries: missing or null gives none, but a value of another type
// raises JsonTypeError. Compare textOr, which accepts any type.
std::optional<QString> optText(const Json &j, const char *key)
{
    const auto it = j.find(key);
    if (it == j.end() || it->is_null())
        return std::nullopt;
    if (!it->is_string())
        throw JsonTypeError(std::string("\"") + key + "\" must be a text");
    return qs(it->get<std::string>());
}

// The lenient reader for settings: a number is turned into its text form, and a missing member, a
// null or a reply that is not an object gives an empty text.
QString textOr(const Json &data, const char *key)
{
    if (!data.is_object())
        return QString();
    const auto it = data.find(key);
    if (it == data.end() || it->is_null())
        return QString();
    return it->is_string() ? qs(it->get<std::string>()) : textForm(*it);
}
} // namespace

GalleryModel GalleryModel::fromJson(const Json &j)
{
    requireObject(j, "gallery image");
    GalleryModel g;
    const auto id = j.find("id");
    if (id != j.end() && !id->is_null()) {
        if (!id->is_number_integer())
            throw JsonTypeError("gallery \"id\" must be an integer");
        g.id = id->get<qint64>();
    }
    g.image = optText(j, "image");
    // Kept as raw JSON, so a value of any type survives the round trip through toJson().
    g.categoryId = j.contains("categoryId") ? j["categoryId"] : Json(nullptr);
    g.createdAt = optText(j, "createdAt");
    g.updatedAt = optText(j, "updatedAt");
    g.deletedAt = j.contains("deletedAt") ? j["deletedAt"] : Json(nullptr);
    return g;
}

// Every key is written, with null for an absent value, so the result can be read back by
// fromJson().
Json GalleryModel::toJson() const
{
    auto text = [](const std::optional<QString> &v) { return v ? Json(ss(*v)) : Json(nullptr); };
    Json j = Json::object();
    j["id"] = id ? Json(*id) : Json(nullptr);
    j["image"] = text(image);
    j["categoryId"] = categoryId;
    j["createdAt"] = text(createdAt);
    j["updatedAt"] = text(updatedAt);
    j["deletedAt"] = deletedAt;
    return j;
}

BusinessCardController::BusinessCardController(QObject *parent) : QObject(parent) {}

void BusinessCardController::onInit() { loadSetting(); }

QString BusinessCardController::storeIdText() const
{
    auto *store = CurrentStore::find();
    return store ? store->id() : QString();
}

QString BusinessCardController::websiteUrl() const
{
    auto *store = CurrentStore::find();
    return store ? store->record().websiteUrl.value_or(QString()) : QString();
}

QCoro::Task<> BusinessCardController::loadSetting()
{
    QPointer<BusinessCardController> self(this);
    // The temporary repository lives until the end of this full expression, which includes the
    // wait.
    const BaseResponse r = co_await SettingRepo().getPromotionalSetting(storeIdText());
    if (!self)
        co_return;
    const QString website = websiteUrl();
    const bool hasWebsite = !website.isEmpty();
    if (r.ok()) {
        setBusinessNote(textOr(r.data, "businessCardText"));
        setNoteController(businessNote());
        setShareText(textOr(r.data, "businessCardShareText"));
        setShareTextController(shareText());
        setIsQrImageUnchanged(true);
        // A null image counts as not stored. The card then falls back to the default QR, whose
        // content is the store's website when it has one.
        const bool stored = r.data.is_object() && r.data.contains("businessCardImage") && !r.data["businessCardImage"].is_null();
        setIsDefaultQr(!stored);
        if (stored)
            setQrImageUrl(textOr(r.data, "businessCardImage"));
        else if (hasWebsite)
            setQrImageUrl(website);
    } else {
        // A failed load keeps the current texts and copies them back into the edit fields; only
        // the image state returns to the default.
        setIsDefaultQr(true);
        setIsQrImageUnchanged(true);
        setNoteController(businessNote());
        setShareTextController(shareText());
        if (hasWebsite)
            setQrImageUrl(website);
    }
    if (hasWebsite) {
        const QUrl url(website, QUrl::StrictMode);
        // An address that strict parsing rejects is still used as it was written, so the share
        // text does not lose its link.
        setStoreLink(url.isValid() ? url.toString() : website);
    }
}

// A text over the limit is refused before anything changes, and false tells the caller that the
// edit was not taken. The length counts UTF-16 units, so many emoji count as two.
bool BusinessCardController::noteEdited(const QString &text)
{
    if (text.size() > kNoteLimit) {
        Utils::showToast(localText("only_90_allowed"));
        return false;
    }
    setBusinessNote(text);
    setNoteController(text);
    updateBusinessNote();
    return true;
}

void BusinessCardController::messageEdited(const QString &text)
{
    setShareText(text);
    setShareTextController(text);
    updateBusinessNote();
}

// Sends both texts together whichever of them changed, and does not touch the image. It returns
// without waiting for the reply, and no toast reports the result.
void BusinessCardController::updateBusinessNote()
{
    Json fields = Json::object();
    fields["storeId"] = ss(storeIdText());
    fields["businessCardText"] = ss(businessNote());
    fields["businessCardShareText"] = ss(shareText());
    // The lambda captures nothing and takes the fields by value, so the coroutine frame owns all
    // it needs after this function has returned.
    auto send = [](Json fields) -> QCoro::Task<> { co_await SettingRepo().updatePromotionalSetting(fields); };
    send(fields);
}

void BusinessCardController::qrPicked(const QString &path)
{
    if (path.isEmpty()) {
        Utils::showToast(localText("no_img_sel"));
        return;
    }
    setQrImage(path);
    // This flag must be cleared before the update, which reads it to decide whether to send the
    // stored address or the new path.
    setIsQrImageUnchanged(false);
    // The task is not awaited; the user learns the outcome from the toast shown inside it.
    updateBusinessCardSetting();
}

QCoro::Task<bool> BusinessCardController::updateBusinessCardSetting()
{
    QPointer<BusinessCardController> self(this);
    Json fields = Json::object();
    fields["storeId"] = ss(storeIdText());
    fields["businessCardText"] = ss(businessNote());
    // An unchanged image is sent as its known address. A newly picked one is sent as its local
    // path, and "files" names the same path under the same key.
    fields["businessCardImage"] = ss(isQrImageUnchanged() ? qrImageUrl() : qrImage());
    if (!qrImage().isEmpty())
        fields["files"] = Json{{"businessCardImage", ss(qrImage())}};
    BaseResponse r;
    try {
        r = co_await SettingRepo().updatePromotionalSetting(fields);
    } catch (const std::exception &e) {
        // The response keeps its default state after an error, and the r.ok() test below handles
        // it together with a refused update.
        qWarning().noquote() << "❌ Business card setting not sent:" << e.what();
    }
    if (!self)
        co_return false;
    if (!r.ok()) {
        Utils::showToast(localText("bizz_card_sett_not_upd"));
        co_return false;
    }
    Utils::showToast(localText("bizz_card_sett_upd"));
    co_await loadSetting();
    co_return true;
}

// The link is the one set by loadSetting, so the text is complete only after a load for a store
// that has a website.
QString BusinessCardController::buildShareText() const
{
    return shareText() + QStringLiteral("\nOrder online at ") + storeLink() + QStringLiteral("\n\n")
        + QStringLiteral("\nI have created this business card using *Kiravo*.Download the app now.") + QStringLiteral("\n")
        + kAppListingLink;
}

QString BusinessCardController::cardImagePath()
{
    // The user's own folder (0700) under the per-user cache, never a fixed name in the shared temporary
    // folder (another user could place or read it there).
    const QString base = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    // If the platform reports no cache location, a folder under the user's home takes its place.
    const QString folder = QDir(base.isEmpty() ? QDir::homePath() + QStringLiteral("/.cache/kiravo") : base)
                               .filePath(QStringLiteral("share"));
    if (!ownerOnly::makeFolder(folder))
        qWarning().noquote() << "⚠️ Could not make the private share folder: " + folder;
    return QDir(folder).filePath(QStringLiteral("business_card.png"));
}

QString BusinessCardController::downloadPath()
{
    QString folder;
    // The first folder that exists or can be created is used, in the order downloads, pictures,
    // home.
    for (const auto where : {QStandardPaths::DownloadLocation, QStandardPaths::PicturesLocation, QStandardPaths::HomeLocation}) {
        folder = QStandardPaths::writableLocation(where);
        if (!folder.isEmpty() && QDir().mkpath(folder))
            break;
    }
    const QDir dir(folder);
    QString path = dir.filePath(QStringLiteral("business_card.png"));
    // Existing files are never chosen: with "business_card.png" present the result is
    // "business_card (2).png", then "(3)" and so on. The name is not reserved, so it is free only
    // at the moment of the check.
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = dir.filePath(QStringLiteral("business_card (%1).png").arg(n));
    return path;
}

void BusinessCardController::openCustomCardChat() const
{
    Utils::launchWhatsapp(kCustomCardNumber, localText("i_want_custom_vis_card"));
}

GalleryController::GalleryController(QObject *parent) : QObject(parent)
{
    m_galleryRows.follow(this, &GalleryController::galleryListChanged, [this] { return galleryVariant(); },
                         QStringLiteral("id"));
}

// The list is emptied and announced before the request, so old rows disappear at once and a failed
// load leaves an empty gallery.
void GalleryController::onInit()
{
    m_gallery.clear();
    Q_EMIT galleryListChanged();
    getBusinessCardGallery();
}

QCoro::Task<> GalleryController::getBusinessCardGallery()
{
    QPointer<GalleryController> self(this);
    const BaseResponse r = co_await SettingRepo().getBusinessCardGallery();
    if (!self || !r.ok())
        co_return;
    // Entries are collected in a local list, so one bad entry discards the whole reply and leaves
    // the shown gallery as it was. A successful reply that is not an array gives an empty gallery.
    std::vector<GalleryModel> list;
    try {
        if (r.data.is_array()) {
            for (const Json &e : r.data)
                list.push_back(GalleryModel::fromJson(e));
        }
    } catch (const std::exception &e) {
        qWarning().noquote() << "❌ Business gallery not read:" << e.what();
        co_return;
    }
    m_gallery = std::move(list);
    Q_EMIT galleryListChanged();
}

QVariantList GalleryController::galleryVariant() const
{
    QVariantList out;
    // The image is stored as a relative path and gets the base address only here; an entry without
    // one yields an empty text, not the bare base address.
    for (const auto &g : m_gallery)
        out.append(QVariantMap{{"id", g.id ? QVariant(*g.id) : QVariant()},
                               {"image", g.image ? ApiRoutes::imageBaseUrl() + *g.image : QString()}});
    return out;
}
