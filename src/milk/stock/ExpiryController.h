#pragma once
// The near-expiry and wastage lists.

#include "core/Json.h"
#include "core/KeyedRecordModel.h"
#include "core/Property.h"
#include "milk/core/MilkMasterController.h"
#include "milk/core/UserAccess.h"
#include "milk/stock/MilkStock.h"

#include <QDateTime>
#include <QMap>
#include <QStringList>

class ExpiryController : public MilkMasterController
{
    Q_OBJECT
    Q_PROPERTY(KeyedRecordModel *nearExpiry READ nearExpiryModel CONSTANT)
    Q_PROPERTY(KeyedRecordModel *wastage READ wastageModel CONSTANT)
    // Litres written off over the wastage records (records in another unit are counted but not summed).
    Q_PROPERTY(double wastageLitres READ wastageLitres NOTIFY wastageChanged)
    KV_PROPERTY(int, hours, setHours, 6)
public:
    explicit ExpiryController(QObject *parent = nullptr);
    explicit ExpiryController(std::shared_ptr<MilkDistributionRepo> repo);
    void onInit();

    QVariantList nearExpiry() const { return json::toVariant(m_near).toList(); }
    QVariantList wastage() const { return json::toVariant(m_wastage).toList(); }
    KeyedRecordModel *nearExpiryModel() { return &m_nearModel; }
    KeyedRecordModel *wastageModel() { return &m_wastageModel; }
    double wastageLitres() const;

    // The window of the moment; an answer for an earlier window is dropped.
    QCoro::Task<> fetchNearExpiry();
    QCoro::Task<> fetchWastage();

    Q_INVOKABLE void reloadNearExpiry();
    Q_INVOKABLE void chooseHours(int hours);
    Q_INVOKABLE void reloadWastage();

Q_SIGNALS:
    void nearExpiryChanged();
    void wastageChanged();

private:
    Json m_near = Json::array();
    Json m_wastage = Json::array();
    quint64 m_nearToken = 0;
    KeyedRecordModel m_nearModel;
    KeyedRecordModel m_wastageModel;
};
