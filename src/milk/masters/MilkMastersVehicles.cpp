/*
 * Keeps three views of the vehicles: a paged list under the chosen filters, one opened record, and
 * the available vehicles in a model of their own. Each is filled by its own request, and the rows
 * and records pass through `readVehicleRecord`. Saving starts from the opened record: an edit is
 * accepted only once the slot holds that vehicle, and after an update both the list and the record
 * are loaded again.
 */
#include "milk/masters/MilkMasters.h"
#include "milk/core/MilkFigures.h"
#include "db/CreateTable.h"
#include "milk/core/MilkMasterController.h"
#include "milk/masters/VehicleController.h"
#include "milk/core/MilkMastersShared.h"
#include "i18n/LocalString.h"

#include <QDebug>

using namespace milk::masters;

// ---- vehicles ----------------------------------------------------------------------------------------

VehicleController::VehicleController(QObject *parent)
    : MilkMasterController(parent), m_list(makeList("id")), m_selected(new MilkRecordSlot(this))
{
    m_list->setClearOnRefresh(true);
    m_list->setTransform(milk::readVehicleRecord);
    // The filters are read at each page load, so a changed status or type takes effect with the
    // next refresh, which `applyFilters` starts.
    m_list->setLoader([this](int page) {
        Json args{{"status", filter(selectedStatus())}, {"vehicleType", filter(selectedType())}};
        return fetchPage(m_repo, QStringLiteral("getVehicles"), args, QStringLiteral("Failed to load vehicles"),
                         Shape::List, page);
    });
    m_selected->setFetch([this](QString id) { return fetchVehicle(id); });
}

QCoro::Task<std::optional<Json>> VehicleController::fetchVehicle(QString id)
{
    // Guards the stretch after the await, when the controller may already be destroyed. An empty
    // result therefore means either a failed request or a controller that is gone.
    QPointer<VehicleController> self(this);
    const Json args{{"id", json::ss(id)}};
    const Texts texts{nullptr, nullptr, "Failed to load vehicle"};
    const auto answer = co_await send(QStringLiteral("getVehicleById"), args, texts, true);
    if (!self || !answer)
        co_return std::nullopt;
    co_return milk::readVehicleRecord(answer->data);
}

VehicleController::VehicleController(std::shared_ptr<MilkDistributionRepo> repo)
    : VehicleController(static_cast<QObject *>(nullptr))
{
    m_repo = std::move(repo);
}

void VehicleController::onInit() { detached::start(getVehicles()); }

void VehicleController::loadAvailable() { detached::start(getAvailableVehicles()); }

QCoro::Task<> VehicleController::getVehicles(bool refresh)
{
    // Both values of the flag act alike: the list is refreshed on every call.
    Q_UNUSED(refresh)
    co_await m_list->refresh();
}

// Uses the same server method as the list but with a fixed AVAILABLE status, so the user's filters
// do not touch these rows.
QCoro::Task<> VehicleController::getAvailableVehicles()
{
    QPointer<VehicleController> self(this);
    const Json args{{"status", "AVAILABLE"}};
    const Texts texts{nullptr, nullptr, "Failed to load available vehicles"};
    const auto answer = co_await send(QStringLiteral("getVehicles"), args, texts, true);
    if (!self || !answer)
        co_return;
    try {
        // All rows are read before the model is touched. If one throws, the earlier rows stay, no
        // `availableChanged` goes out and the user sees the error in a toast.
        Json rows = Json::array();
        for (const Json &r : listPage(*answer, "").rows)
            rows.push_back(milk::readVehicleRecord(r));
        m_availableModel.setRecords(json::toVariant(rows).toList(), QStringLiteral("id"));
        Q_EMIT availableChanged();
    } catch (const std::exception &e) {
        toast(LocalString::instance().text(QStringLiteral("mst_error_prefix")) + QString::fromUtf8(e.what()));
    }
}

// The argument built before the await: GCC 12 mishandles temporaries inside a co_await expression.
QCoro::Task<> VehicleController::getVehicleById(qint64 id)
{
    QString key = QString::number(id);
    co_await m_selected->load(std::move(key));
}

QCoro::Task<bool> VehicleController::createVehicle(Json body)
{
    // The look-up on number, type and capacity goes with the create, as a new vehicle has no id
    // yet; the list is the only thing reloaded afterwards.
    return writeOnce(lookUpBy(createtable::kindOf("createVehicle"), QStringLiteral("getVehicles"), "data",
                              {"vehicleNumber", "vehicleType", "capacity"}),
                     QStringLiteral("createVehicle"), Json{{"body", body}}, body, Json::object(),
                     {nullptr, "Vehicle created successfully", "Failed to create vehicle"}, true,
                     [this] { return getVehicles(true); });
}

QCoro::Task<bool> VehicleController::updateVehicle(qint64 id, Json body)
{
    return write(QStringLiteral("updateVehicle"), Json{{"id", id}, {"body", body}},
                 {nullptr, "Vehicle updated successfully", "Failed to update vehicle"}, true,
                 [this, id]() -> QCoro::Task<> {
                     // Checked between the two loads, since the controller can go away while the
                     // list is refreshing.
                     QPointer<VehicleController> self(this);
                     co_await getVehicles(true);
                     if (self)
                         co_await getVehicleById(id); // the record as the server now holds it
                 });
}

void VehicleController::applyFilters() { detached::start(getVehicles(true)); }

void VehicleController::open(const QString &id)
{
    // An empty id binds the slot to nothing and sends no request. Otherwise the text goes through
    // a number and back: "42" becomes 42 and then the key "42". Text that is not a number becomes
    // 0.
    if (id.isEmpty())
        m_selected->bind(QString());
    else
        detached::start(getVehicleById(id.toLongLong()));
}

// Runs its checks before anything is sent, and each refusal shows a toast and emits
// `saveFinished(false)`, so a waiting form still gets its answer.
void VehicleController::save(const QString &id, const QVariantMap &form)
{
    // An edit must wait for its record to be in the slot; a new vehicle has none and skips this
    // check.
    if (!id.isEmpty() && !m_selected->holds(id)) {
        toast(LocalString::instance().text(QStringLiteral("mms_msg_the_vehicle_is_still_loading")));
        Q_EMIT saveFinished(false);
        return;
    }
    if (const QString refused = milk::figures::textRefusal(id.isEmpty() ? QStringLiteral("createVehicle") : QStringLiteral("updateVehicle"), form);
        !refused.isEmpty()) {
        toast(refused);
        Q_EMIT saveFinished(false);
        return;
    }
    Json body = Json::object();
    body["vehicleNumber"] = json::ss(form.value(QStringLiteral("vehicleNumber")).toString().trimmed());
    body["vehicleType"] = json::ss(form.value(QStringLiteral("vehicleType"), QStringLiteral("TRUCK")).toString());
    // Text that gives no number is sent as 0, so the key is there in every body.
    body["capacity"] = number(form.value(QStringLiteral("capacity")).toString()).value_or(0);
    body["status"] = json::ss(form.value(QStringLiteral("status"), QStringLiteral("AVAILABLE")).toString());
    QPointer<VehicleController> self(this);
    // The id decides between create and update; the guarded pointer drops the answer if the
    // controller has gone meanwhile.
    detachBool(id.isEmpty() ? createVehicle(body) : updateVehicle(id.toLongLong(), body), [self](bool ok) {
        if (self)
            Q_EMIT self->saveFinished(ok);
    });
}
