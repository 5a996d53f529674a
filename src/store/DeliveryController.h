#pragma once
// Self-delivery pricing of the selected store: four amounts held as texts and the on/off flag, loaded
// from the store settings and saved with one request ("storeSetting/updateDeliveryCharge").

#include "core/Json.h"
#include "core/Property.h"
#include "net/BaseResponse.h"

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class DeliveryRepo
{
public:
    // Never raises: a failure becomes status false with the server's or the failure's message.
    QCoro::Task<BaseResponse> updateDeliverySettings(Json body);
};

class DeliveryController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("found through the registry")
    KV_PROPERTY(QString, freeDeliveryAbove, setFreeDeliveryAbove, QStringLiteral("0"))
    KV_PROPERTY(QString, selfDeliveryCharge, setSelfDeliveryCharge, QStringLiteral("0"))
    KV_PROPERTY(QString, extraChargesAboveKM, setExtraChargesAboveKM, QStringLiteral("0"))
    KV_PROPERTY(QString, extraChargesAboveValue, setExtraChargesAboveValue, QStringLiteral("0"))
    KV_PROPERTY(bool, isDeliveryEnable, setIsDeliveryEnable, false)
public:
    explicit DeliveryController(QObject *parent = nullptr);
    void onInit();

    Q_INVOKABLE void setAllValues();
    Q_INVOKABLE void getStoreSettings(const QString &storeId);
    QCoro::Task<bool> fetchStoreSettings(QString storeId);
    void updateStoreSettingsFromData(const Json &settings);
    // The save body, keys in order: storeId, the four amounts (as held), isDeliveryEnable.
    Json deliveryBody(const QString &storeId) const;
    QCoro::Task<> updateDeliverySettings(QString storeId);
    // The form's save: saves, then signals saveFinished (the form closes whatever the outcome).
    Q_INVOKABLE void save();
    // Why a typed charge or distance cannot be saved, naming its field ("" when all can).
    Q_INVOKABLE QString chargesError() const;
    // The website card's switch: takes the value, saves, then signals deliverySwitchSaved.
    Q_INVOKABLE void saveDeliverySwitch(bool on, const QString &storeId);
    // An emptied field holds "0".
    Q_INVOKABLE static QString fieldValue(const QString &typed) { return typed.isEmpty() ? QStringLiteral("0") : typed; }

Q_SIGNALS:
    void saveFinished();
    void deliverySwitchSaved();
};
