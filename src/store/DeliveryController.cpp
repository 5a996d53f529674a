/*
 * Loads the delivery charges from the store settings, holds them as texts for the form and posts
 * them back in one body. Both save paths end in updateDeliverySettings, which builds the body from
 * the properties as they stand, so a new value must be set before it is called. The form's save
 * checks the amounts first. The repo turns failures into a BaseResponse; the controller shows the
 * outcome as a toast and reloads after a success.
 */
#include "store/DeliveryController.h"
#include "store/StoreSettingsFetch.h"

#include "core/Registry.h"
#include "net/ApiRoutes.h"
#include "net/BaseService.h"
#include "net/HttpTypes.h"
#include "store/SettingRepo.h"
#include "store/StoreController.h"
#include "store/StoreRepo.h"
#include "ui/Utils.h"
#include "ui/NumberRules.h"
#include "core/Toast.h"
#include "i18n/LocalString.h"

#include <QDebug>
#include <QPointer>

using namespace json;

QCoro::Task<BaseResponse> DeliveryRepo::updateDeliverySettings(Json body)
{
    qDebug().noquote() << "🚀 updateDeliverySettings API called";
    try {
        HttpResponse reply = co_await BaseService().postData(body, ApiRoutes::updateDeliveryCharge, true);
        co_return BaseResponse::fromJson(reply.body());
    } catch (const HttpError &e) {
        qWarning().noquote() << "❌ Delivery settings request failed: "
                                    + storewire::failureMessage(e.failure()).value_or(QString());
        // An HTTP failure keeps the envelope built from it; other standard exceptions become
        // status false with their own text, so the caller has one shape to check.
        co_return storewire::failureEnvelope(e.failure());
    } catch (const std::exception &e) {
        qWarning().noquote() << "❌ Exception occurred: " + QString::fromUtf8(e.what());
        BaseResponse r;
        r.status = false;
        r.message = QString::fromUtf8(e.what());
        co_return r;
    }
}

DeliveryController::DeliveryController(QObject *parent) : QObject(parent) {}

void DeliveryController::onInit() { setAllValues(); }

void DeliveryController::setAllValues()
{
    if (auto *store = Registry::instance().tryFind<StoreController>())
        getStoreSettings(store->selectedStoreId());
}

void DeliveryController::getStoreSettings(const QString &storeId)
{
    storesettings::start(this, storeId, "Delivery settings: ");
}

QCoro::Task<bool> DeliveryController::fetchStoreSettings(QString storeId)
{
    return storesettings::fetchInto(this, std::move(storeId));
}

void DeliveryController::updateStoreSettingsFromData(const Json &settings)
{
    // A missing key reads as a null Json, so an absent amount becomes whatever twoDecimalAmount
    // makes of null and does not keep its old text.
    auto value = [&](const char *key) { return settings.contains(key) ? settings[key] : Json(); };
    setFreeDeliveryAbove(StoreController::twoDecimalAmount(value("freeDeliveryAbove")));
    setSelfDeliveryCharge(StoreController::twoDecimalAmount(value("selfDeliveryCharge")));
    setExtraChargesAboveKM(StoreController::twoDecimalAmount(value("extraChargesAboveKM")));
    setExtraChargesAboveValue(StoreController::twoDecimalAmount(value("extraChargesAboveValue")));
    const Json flag = value("isDeliveryEnable");
    // Only a real boolean moves the switch: with "true" as text, 1 or a missing key it keeps its
    // present state.
    if (flag.is_boolean())
        setIsDeliveryEnable(flag.get<bool>());
}

Json DeliveryController::deliveryBody(const QString &storeId) const
{
    Json body = Json::object();
    body["storeId"] = ss(storeId);
    body["freeDeliveryAbove"] = ss(freeDeliveryAbove());
    body["selfDeliveryCharge"] = ss(selfDeliveryCharge());
    body["extraChargesAboveKM"] = ss(extraChargesAboveKM());
    body["extraChargesAboveValue"] = ss(extraChargesAboveValue());
    body["isDeliveryEnable"] = isDeliveryEnable();
    return body;
}

QCoro::Task<> DeliveryController::updateDeliverySettings(QString storeId)
{
    qDebug().noquote() << "🚀 updateDeliverySettings called with storeId: " + storeId;
    if (storeId.isEmpty()) {
        qDebug().noquote() << "❌ Store ID is empty, returning without update.";
        co_return;
    }
    // The controller may be gone when the reply comes; testing self after the wait keeps
    // setAllValues from running on a destroyed object.
    QPointer<DeliveryController> self(this);
    try {
        BaseResponse answer = co_await DeliveryRepo().updateDeliverySettings(deliveryBody(storeId));
        // A reply with no status is neither success nor refusal: the throw lands in the catch
        // below and shows the error toast.
        if (!answer.status.has_value())
            throw std::runtime_error("reply without status");
        if (answer.ok()) {
            Utils::showToast(QStringLiteral("Delivery Settings Updated Successfully"));
            // The store controller is asked for the saved store's settings, while setAllValues
            // reloads this form for the selected store, whose id may differ from storeId.
            if (auto *store = Registry::instance().tryFind<StoreController>())
                store->getStoreSettings(storeId);
            if (self)
                self->setAllValues();
        } else {
            qWarning().noquote() << "❌ Failed to Update Delivery Settings: " + answer.message.value_or(QString());
            Utils::showToast(QStringLiteral("Failed to Update Delivery Settings"));
        }
    } catch (const std::exception &e) {
        qWarning().noquote() << "❌ Exception in updateDeliverySettings: " + QString::fromUtf8(e.what());
        Utils::showToast(QStringLiteral("Error updating delivery settings"));
    }
}

QString DeliveryController::chargesError() const
{
    const LocalString &l = LocalString::instance();
    const struct { QString text; const char *label; const char *rule; } fields[] = {
        {freeDeliveryAbove(), "From Above The Order Value", "amountOrZero"},
        {selfDeliveryCharge(), "Delivery Charges", "amountOrZero"},
        {extraChargesAboveKM(), "Distance(in kms)", "distance"},
        {extraChargesAboveValue(), "charges", "amountOrZero"},
    };
    // The first refused field ends the check, so one message is shown at a time in table order: a
    // bad order value hides a bad distance.
    for (const auto &f : fields) {
        // A value the store never had stays empty, as it was loaded.
        if (f.text.isEmpty())
            continue;
        const QString refused = numberrules::error(f.text, l.tr(QString::fromLatin1(f.label)),
                                                   numberrules::named(QString::fromLatin1(f.rule)));
        if (!refused.isEmpty())
            return refused;
    }
    return {};
}

void DeliveryController::save()
{
    // A charge that is no amount is refused with the field's name: nothing is sent and the form stays.
    if (const QString refused = chargesError(); !refused.isEmpty()) {
        ToastBus::show(refused);
        return;
    }
    // The lambda captures nothing: its arguments are copied into the coroutine frame and outlive
    // the temporary lambda, which captures would not.
    [](QPointer<DeliveryController> self) -> QCoro::Task<> {
        // With no store controller the id is empty; updateDeliverySettings then returns at once
        // without a toast, and saveFinished is still emitted.
        const QString id = Registry::instance().tryFind<StoreController>()
            ? Registry::instance().tryFind<StoreController>()->selectedStoreId()
            : QString();
        if (self)
            co_await self->updateDeliverySettings(id);
        // A failed save gets here too, because updateDeliverySettings turns standard exceptions
        // into a toast.
        if (self)
            Q_EMIT self->saveFinished();
    }(this);
}

void DeliveryController::saveDeliverySwitch(bool on, const QString &storeId)
{
    // Set before the request, as deliveryBody reads the property: switching on sends
    // isDeliveryEnable true together with the four amounts held at that moment.
    setIsDeliveryEnable(on);
    [](QPointer<DeliveryController> self, QString id) -> QCoro::Task<> {
        if (self)
            co_await self->updateDeliverySettings(id);
        if (self)
            Q_EMIT self->deliverySwitchSaved();
    }(this, storeId);
}
