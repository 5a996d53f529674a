/*
 * Offers QML one controller for listing, opening, filtering and saving vehicles. The three models
 * are constant properties: the objects stay the same and their contents change, so a view binds
 * once. Invokable calls return nothing and start the coroutines, whose outcome shows in the models
 * or comes as a signal.
 */
#pragma once
// The vehicles list, the vehicle opened and the available vehicles.

#include "core/Json.h"
#include "core/KeyedRecordModel.h"
#include "core/PagedListModel.h"
#include "core/Property.h"
#include "milk/core/MilkMasterController.h"
#include "milk/kit/MilkRecordSlot.h"
#include "net/BaseResponse.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <memory>

class MilkDistributionRepo;
class UserAccessController;

class VehicleController : public MilkMasterController
{
    Q_OBJECT
    Q_PROPERTY(QObject *list READ list CONSTANT)
    Q_PROPERTY(QObject *selected READ selected CONSTANT)
    Q_PROPERTY(KeyedRecordModel *availableVehicles READ availableVehicles CONSTANT)
    KV_PROPERTY(QString, selectedStatus, setSelectedStatus, QStringLiteral("ALL"))
    KV_PROPERTY(QString, selectedType, setSelectedType, QStringLiteral("ALL"))
public:
    explicit VehicleController(QObject *parent = nullptr);
    // Delegates to the constructor above and then sets the repo, so the controller has no parent
    // and its creator must own it.
    explicit VehicleController(std::shared_ptr<MilkDistributionRepo> repo);
    void onInit();

    PagedListModel *list() const { return m_list; }
    MilkRecordSlot *selected() const { return m_selected; }
    // The rows available, by id; `availableChanged` follows each load.
    KeyedRecordModel *availableVehicles() { return &m_availableModel; }

    // The flag changes nothing; each call refreshes.
    QCoro::Task<> getVehicles(bool refresh = false);
    QCoro::Task<> getAvailableVehicles();
    QCoro::Task<> getVehicleById(qint64 id);
    QCoro::Task<bool> createVehicle(Json body);
    QCoro::Task<bool> updateVehicle(qint64 id, Json body);

    Q_INVOKABLE void applyFilters();
    Q_INVOKABLE void open(const QString &id); // empty: a new vehicle
    Q_INVOKABLE void loadAvailable();
    Q_INVOKABLE void save(const QString &id, const QVariantMap &form);

Q_SIGNALS:
    // Sent only after a load that succeeded, once the model has its new rows.
    void availableChanged();
    // False also covers a save refused before anything was sent.
    void saveFinished(bool ok);

private:
    QCoro::Task<std::optional<Json>> fetchVehicle(QString id);

    PagedListModel *m_list;
    MilkRecordSlot *m_selected;
    // Held by value and handed out by address, so the pointer is good only while the controller
    // lives.
    KeyedRecordModel m_availableModel;
};
