/*
 * Holds the texts and the poster that the builder edits, and carries the texts to and from the
 * store's promotional setting. An edit updates the property at once, snapshots the fields and
 * restarts a timer; when that fires, sendLatest posts the snapshot and repeats while newer edits
 * are waiting. Loading uses the plain setters instead, so texts that came from the server do not
 * schedule a save. The poster and the footer take no part in saving.
 */
#include "promotions/PromoController.h"

#include "core/Json.h"
#include "core/Registry.h"
#include "net/BaseResponse.h"
#include "store/SettingRepo.h"
#include "store/CurrentStore.h"

#include <QPointer>

using namespace json;

PromoController::PromoController(QObject *parent) : QObject(parent)
{
    m_saveTimer.setSingleShot(true);
    m_saveTimer.setInterval(kSaveDelayMs);
    connect(&m_saveTimer, &QTimer::timeout, this, [this] { sendLatest(); });
}

PromoController *PromoController::ensure()
{
    if (auto *c = Registry::instance().tryFind<PromoController>())
        return c;
    // The registry takes ownership, so callers hold a plain pointer and must not delete it.
    return Registry::instance().put(std::make_unique<PromoController>(), true);
}

// Only the name is trimmed, because a space just inside the asterisks would break the bold markup
// of chat apps. Empty values keep their separators: name " Corner Shop " with nothing else starts
// "*Corner Shop* | +91 | ".
QString PromoController::footerFor(const QString &name, const QString &mobile, const QString &address,
                                   const QString &website)
{
    return QStringLiteral("*") + name.trimmed() + QStringLiteral("* | +91") + mobile + QStringLiteral(" | ") + address
        + QStringLiteral("\nOrder online at ") + website + QStringLiteral(" \n\n");
}

void PromoController::onInit()
{
    refreshFooter();
}

// With no current store the previous footer stays in place.
void PromoController::refreshFooter()
{
    if (auto *store = CurrentStore::find()) {
        const Store &s = store->record();
        setStoreShareFooter(footerFor(s.name.value_or(QString()), s.mobile.value_or(QString()),
                                      s.address.value_or(QString()), s.websiteUrl.value_or(QString())));
    }
}

QString PromoController::storeIdText() const
{
    auto *store = CurrentStore::find();
    return store ? store->id() : QString();
}

void PromoController::getBusinessCardSetting()
{
    loadSetting();
}

// A failed request, or a reply without a filled object, leaves the current texts untouched.
QCoro::Task<> PromoController::loadSetting()
{
    QPointer<PromoController> self(this);
    const QString store = storeIdText();
    SettingRepo repo;
    BaseResponse r;
    try {
        r = co_await repo.getPromotionalSetting(store);
    } catch (const std::exception &) {
        co_return;
    }
    // The controller may have been destroyed during the wait, so self is tested before any member
    // is used.
    if (!self || !r.ok() || !r.data.is_object() || r.data.empty())
        co_return;
    const auto text = [&](const char *key) { return lenient::toString(r.data, key); };
    setPromotionTitle(text("promotionTitle"));
    setPromotionDescription(text("promotionDescription"));
    setPromotionShareText(text("promotionShareText"));
    setShareTextController(promotionShareText());
    // Raised last, so a field that reacts to the new revision reads texts that are already in
    // place.
    setSettingRevision(settingRevision() + 1);
}

void PromoController::titleEdited(const QString &text)
{
    setPromotionTitle(text);
    updatePromoCardSetting();
}

void PromoController::descriptionEdited(const QString &text)
{
    setPromotionDescription(text);
    updatePromoCardSetting();
}

void PromoController::shareTextEdited(const QString &text)
{
    setPromotionShareText(text);
    setShareTextController(text);
    updatePromoCardSetting();
}

void PromoController::setTexts(const QString &title, const QString &description)
{
    setPromotionTitle(title);
    setPromotionDescription(description);
    updatePromoCardSetting();
}

// Restarting the timer puts the save 400 ms after the last edit: edits at 0 and 300 ms give one
// save at 700 ms. The store id is captured here too, so a store switch during the delay does not
// send these texts to the other store.
void PromoController::updatePromoCardSetting()
{
    // The texts as edited now: the delayed save sends these, whatever is cleared before it runs.
    m_pendingFields = Json::object();
    m_pendingFields["promotionTitle"] = ss(promotionTitle());
    m_pendingFields["promotionDescription"] = ss(promotionDescription());
    m_pendingFields["storeId"] = ss(storeIdText());
    m_pendingFields["promotionShareText"] = ss(promotionShareText());
    m_dirty = true;
    m_saveTimer.start();
}

QCoro::Task<> PromoController::sendLatest()
{
    if (m_saving || !m_dirty)
        co_return; // the update in flight sends the latest texts when it has been answered
    QPointer<PromoController> self(this);
    m_saving = true;
    while (self && m_dirty) {
        // Cleared before the request, so an edit made while it is in flight sets the flag again
        // and causes another round.
        m_dirty = false;
        // A copy of its own, since an edit during the wait replaces m_pendingFields.
        const Json fields = m_pendingFields;
        SettingRepo repo;
        try {
            co_await repo.updatePromotionalSetting(fields);
        } catch (const std::exception &) {
            // the local texts keep the user's input
        }
    }
    if (self)
        m_saving = false;
}

QString PromoController::getShareMessage() const
{
    return promotionShareText() + QStringLiteral("\n\n") + storeShareFooter();
}

// Does not go through updatePromoCardSetting, so the cleared texts are not saved over the store's
// setting.
void PromoController::clearAll()
{
    setPromotionTitle(QString());
    setPromotionDescription(QString());
    setPromotionShareText(QString());
    setShareTextController(QString());
    setPickedImage(QString());
    setIsNetworkImage(true);
}

void PromoController::showNetworkPoster(const QString &url)
{
    setIsNetworkImage(true);
    setPosterUrl(url);
    // hasPoster counts a picked image whatever isNetworkImage says, so a leftover path would
    // outlive the switch.
    setPickedImage(QString());
}

void PromoController::showPickedImage(const QString &path)
{
    setIsNetworkImage(false);
    setPickedImage(path);
}

void PromoController::removePoster()
{
    setIsNetworkImage(false);
    setPosterUrl(QString());
    setPickedImage(QString());
}

// The address counts only while isNetworkImage is true: after showPickedImage an older address may
// remain, but the picked path decides.
bool PromoController::hasPoster() const
{
    return (isNetworkImage() && !posterUrl().trimmed().isEmpty()) || !pickedImage().trimmed().isEmpty();
}
