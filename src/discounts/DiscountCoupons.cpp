// DiscountCenterController: the coupons (the list page by page, the form, save and delete) and the offer
// simulator, with their screen calls.
#include "discounts/DiscountCenterController.h"
#include "core/Detached.h"
#include "db/CreateOnce.h"
#include "discounts/DiscountFields.h"
#include "ui/WriteRights.h"

#include <QPointer>

using namespace json;
using namespace discountfields;

QCoro::Task<> DiscountCenterController::fetchCoupons(bool showLoader)
{
    const QString store = storeId();
    if (!isValidStoreId(store))
        co_return;
    QPointer<DiscountCenterController> self(this);
    if (showLoader)
        setCouponsLoading(true);
    const int page = couponPage();
    const int limit = pageSize();
    const std::optional<qint64> anyOffer;
    const std::optional<QString> search = couponSearchController();
    const BaseResponse reply = co_await m_repo.getCoupons(store, page, limit, anyOffer, search);
    if (!self)
        co_return;
    if (showLoader)
        setCouponsLoading(false);
    if (!reply.ok()) {
        showText(messageOr(reply, QStringLiteral("Failed to fetch coupons")));
        co_return;
    }
    m_coupons = listOf(keyOf(reply.data, "rows"));
    Q_EMIT couponsChanged();
}

QCoro::Task<> DiscountCenterController::nextCouponPage()
{
    setCouponPage(couponPage() + 1);
    co_await fetchCoupons();
}

QCoro::Task<> DiscountCenterController::prevCouponPage()
{
    if (couponPage() <= 1)
        co_return;
    setCouponPage(couponPage() - 1);
    co_await fetchCoupons();
}

void DiscountCenterController::loadCouponForEdit(const QVariant &coupon)
{
    const Json c = fromQml(coupon);
    setEditingCouponId(idVariant(readId(keyOf(c, "id"))));
    setCouponCodeController(textOf(keyOf(c, "code")));
    setCouponOfferId(idVariant(readId(keyOf(c, "discount_id"))));
    setCouponExpiryController(textOf(keyOf(c, "expiry_date")));
}

void DiscountCenterController::resetCouponForm()
{
    setEditingCouponId({});
    setCouponOfferId({});
    setCouponCodeController({});
    setCouponExpiryController({});
}

QCoro::Task<bool> DiscountCenterController::saveCoupon()
{
    const QString store = storeId();
    if (!isValidStoreId(store)) {
        showText(kBadStore);
        co_return false;
    }
    const QString code = couponCodeController().trimmed();
    if (code.isEmpty()) {
        showText(QStringLiteral("Coupon code is required"));
        co_return false;
    }
    const std::optional<qint64> offerId = variantId(couponOfferId());
    if (!offerId || *offerId <= 0) {
        showText(QStringLiteral("Valid Offer ID is required"));
        co_return false;
    }
    const std::optional<qint64> editing = variantId(editingCouponId());
    Json body = Json::object();
    body["store_id"] = ss(store);
    if (editing)
        body["discount_id"] = *offerId;
    body["code"] = ss(code);
    body["expiry_date"] = nullableText(couponExpiryController());
    QPointer<DiscountCenterController> self(this);
    setCouponSaving(true);
    BaseResponse reply;
    if (editing) {
        const qint64 couponId = *editing;
        reply = co_await m_repo.updateCoupon(body, couponId);
    } else {
        // A new coupon goes exactly once: a lost reply is looked up before anything is sent again.
        const qint64 linkedOffer = *offerId;
        // Named: GCC 12 destroys a closure temporary passed to a coroutine inside co_await twice.
        std::function<QCoro::Task<BaseResponse>()> post = [this, body, linkedOffer]() { return m_repo.createCouponForOffer(body, linkedOffer); };
        const createonce::Result once = co_await createonce::send(
            "createCouponForOffer", body, std::move(post));
        if (!self)
            co_return false;
        reply = once.answer;
        if (once.outcome == createonce::Outcome::Found) {
            reply.status = true;
            reply.data = once.record;
            reply.message = createonce::windowText("createCouponForOffer", once, "");
        } else if (!once.saved()) {
            reply.status = false;
            if (once.outcome != createonce::Outcome::Refused)
                reply.message = createonce::windowText("createCouponForOffer", once, "");
        }
    }
    if (!self)
        co_return false;
    setCouponSaving(false);
    if (!reply.ok()) {
        showText(messageOr(reply, QStringLiteral("Failed to save coupon")));
        co_return false;
    }
    showText(messageOr(reply, editing ? QStringLiteral("Coupon updated") : QStringLiteral("Coupon created")));
    co_await fetchCoupons(false);
    co_return true;
}

QCoro::Task<> DiscountCenterController::deleteCoupon(Json coupon)
{
    const qint64 id = readId(keyOf(coupon, "id")).value_or(0);
    if (id <= 0)
        co_return;
    QPointer<DiscountCenterController> self(this);
    const BaseResponse reply = co_await m_repo.deleteCoupon(id);
    if (!self)
        co_return;
    if (!reply.ok()) {
        showText(messageOr(reply, QStringLiteral("Failed to delete coupon")));
        co_return;
    }
    showText(messageOr(reply, QStringLiteral("Coupon deleted")));
    co_await fetchCoupons(false);
}

QCoro::Task<> DiscountCenterController::simulate()
{
    const QString store = storeId();
    if (!isValidStoreId(store)) {
        showText(kBadStore);
        co_return;
    }
    Json payload = json::parse(simulatorController().trimmed().toUtf8());
    if (payload.is_discarded()) {
        showText(QStringLiteral("Invalid simulator JSON"));
        co_return;
    }
    if (!payload.is_object()) {
        showText(QStringLiteral("Simulator payload must be a JSON object"));
        co_return;
    }
    payload["store_id"] = ss(store);
    QPointer<DiscountCenterController> self(this);
    setSimulating(true);
    const BaseResponse reply = co_await m_repo.simulateDiscounts(payload);
    if (!self)
        co_return;
    setSimulating(false);
    Json shown = Json::object();
    shown["status"] = reply.status ? Json(*reply.status) : Json();
    shown["message"] = reply.message ? Json(ss(*reply.message)) : Json();
    shown["data"] = reply.data;
    setSimulationResult(qs(shown.dump(2)));
}

// --- the screen's calls -------------------------------------------------------------------------

void DiscountCenterController::reloadCoupons(bool fromFirstPage)
{
    if (fromFirstPage)
        setCouponPage(1);
    detached::start(fetchCoupons());
}

void DiscountCenterController::showNextCouponPage() { detached::start(nextCouponPage()); }
void DiscountCenterController::showPrevCouponPage() { detached::start(prevCouponPage()); }

void DiscountCenterController::submitCoupon()
{
    if (couponSaving())
        return;
    if (!writerights::permitted(QStringLiteral("Discount_Setting"), variantId(editingCouponId()) ? QStringLiteral("edit") : QStringLiteral("add")))
        return;
    QCoro::connect(saveCoupon(), this, [this](bool saved) { Q_EMIT couponSaveFinished(saved); });
}

void DiscountCenterController::removeCoupon(const QVariant &row)
{
    if (writerights::permitted(QStringLiteral("Discount_Setting"), QStringLiteral("delete")))
        detached::start(deleteCoupon(fromQml(row)));
}

void DiscountCenterController::runSimulation()
{
    if (simulating())
        return;
    detached::start(simulate());
}
