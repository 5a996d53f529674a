/*
 * Gives the screens three fixed objects, a paged list, a record slot and a keyed model, whose
 * contents change while the pointers stay the same. The invokable methods do not wait for the
 * coroutines they start, so outcomes arrive later, for instance through saveFinished. Both filters
 * start at "ALL" and are read when the list loads.
 */
#pragma once
// The drivers list, the driver opened and the drivers available for a date and shift.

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

class DriverController : public MilkMasterController
{
    Q_OBJECT
    Q_PROPERTY(QObject *list READ list CONSTANT)
    Q_PROPERTY(QObject *selected READ selected CONSTANT)
    Q_PROPERTY(KeyedRecordModel *availableDrivers READ availableDrivers CONSTANT)
    KV_PROPERTY(QString, selectedStatus, setSelectedStatus, QStringLiteral("ALL"))
    KV_PROPERTY(QString, selectedOwnership, setSelectedOwnership, QStringLiteral("ALL"))
public:
    explicit DriverController(QObject *parent = nullptr);
    explicit DriverController(std::shared_ptr<MilkDistributionRepo> repo);
    void onInit();

    PagedListModel *list() const { return m_list; }
    MilkRecordSlot *selected() const { return m_selected; }
    // The rows available, by id; `availableChanged` follows each load.
    KeyedRecordModel *availableDrivers() { return &m_availableModel; }

    QCoro::Task<> getDrivers(bool refresh = false);
    QCoro::Task<> getAvailableDrivers(QString date, QString shift);
    QCoro::Task<> getDriverById(qint64 id);
    QCoro::Task<bool> createDriver(Json body);
    QCoro::Task<bool> updateDriver(qint64 id, Json body);

    Q_INVOKABLE void applyFilters();
    Q_INVOKABLE void open(const QString &id);
    Q_INVOKABLE void save(const QString &id, const QVariantMap &form);
    Q_INVOKABLE void loadAvailable(const QString &date, const QString &shift);

Q_SIGNALS:
    void availableChanged();
    // Also sent with false when save() refuses before any request is made.
    void saveFinished(bool ok);

private:
    // Serves as the fetch function of m_selected; an empty result makes its load() report false.
    QCoro::Task<std::optional<Json>> fetchDriver(QString id);

    PagedListModel *m_list;
    MilkRecordSlot *m_selected;
    // Held by value, so the pointer given out by availableDrivers() is valid only while the
    // controller lives.
    KeyedRecordModel m_availableModel;
};
