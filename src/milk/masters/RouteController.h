#pragma once
// The routes list, the route opened with its stops, and the stops' edits and order.

#include "core/Json.h"
#include "core/PagedListModel.h"
#include "core/Property.h"
#include "milk/core/MilkMasterController.h"
#include "milk/masters/MilkMasters.h"
#include "milk/kit/MilkRecordSlot.h"
#include "net/BaseResponse.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <memory>

class MilkDistributionRepo;
class UserAccessController;

class RouteController : public MilkMasterController
{
    Q_OBJECT
    Q_PROPERTY(QObject *list READ list CONSTANT)
    Q_PROPERTY(QObject *route READ route CONSTANT)
    Q_PROPERTY(QObject *stops READ stops CONSTANT)
    KV_PROPERTY(QString, selectedShift, setSelectedShift, QStringLiteral("ALL"))
    KV_PROPERTY(QString, selectedStatus, setSelectedStatus, QStringLiteral("ALL"))
public:
    explicit RouteController(QObject *parent = nullptr);
    explicit RouteController(std::shared_ptr<MilkDistributionRepo> repo);
    void onInit();

    PagedListModel *list() const { return m_list; }
    MilkRecordSlot *route() const { return m_route; }
    PagedListModel *stops() const { return m_stops; }
    QString stopsRouteId() const { return m_stopsRouteId; }

    QCoro::Task<> getRoutes(bool refresh = false);
    QCoro::Task<> getRouteById(QString id);
    QCoro::Task<> getRouteStops(QString routeId);
    QCoro::Task<bool> createRoute(Json body);
    QCoro::Task<bool> updateRoute(QString id, Json body);
    QCoro::Task<bool> createRouteStop(QString routeId, Json body);
    QCoro::Task<bool> updateRouteStop(QString routeId, QString stopId, Json body, bool reload = true);
    QCoro::Task<bool> deleteRouteStop(QString routeId, QString stopId);
    // Renumbers the stops 1..n in the given order, one after another; false (naming the stops that
    // were not saved) when any failed.
    QCoro::Task<bool> updateRouteStopSequence(QString routeId, std::vector<Json> stops);

    Q_INVOKABLE void applyFilters();
    Q_INVOKABLE void clearFilters();
    Q_INVOKABLE bool canManage() const;
    Q_INVOKABLE void openRoute(const QString &routeId); // route and stops of that id
    Q_INVOKABLE void saveRoute(const QString &routeId, const QVariantMap &form);
    // A stop's add, edit and delete answer saveFinished; a tap while one is out is ignored.
    Q_INVOKABLE void addStop(const QString &routeId, const QVariantMap &form);
    Q_INVOKABLE void editStop(const QString &routeId, const QString &stopId, const QVariantMap &form);
    Q_INVOKABLE void removeStop(const QString &routeId, const QString &stopId);
    // Moves a stop and renumbers; the new order shows at once.
    Q_INVOKABLE void moveStop(const QString &routeId, int from, int to);

Q_SIGNALS:
    void saveFinished(bool ok);

private:
    QCoro::Task<std::optional<Json>> fetchRoute(QString id);

    PagedListModel *m_list;
    MilkRecordSlot *m_route;
    PagedListModel *m_stops;
    QString m_stopsRouteId;
    bool m_stopSaving = false; // a stop's add, edit or delete is out: another tap is ignored
};
