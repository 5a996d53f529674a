/*
 * Loads, opens and saves drivers through named operations of the repository. The constructor gives
 * the list its loader and the slot its fetch function, and both pass what they receive through
 * milk::readDriverRecord. Creating and updating are each given a follow-up that loads the list
 * again, and the one for an update also reloads the driver itself. Code that uses the controller
 * after a wait checks a QPointer first, since the controller may be gone by then.
 */
#include "milk/masters/MilkMasters.h"
#include "db/CreateTable.h"
#include "milk/masters/DriverController.h"
#include "milk/core/MilkMasterController.h"
#include "milk/core/MilkMastersShared.h"
#include "i18n/LocalString.h"

#include <QDebug>

using namespace milk::masters;

// ---- drivers -----------------------------------------------------------------------------------------

DriverController::DriverController(QObject *parent)
    : MilkMasterController(parent), m_list(makeList("id")), m_selected(new MilkRecordSlot(this))
{
    m_list->setClearOnRefresh(true);
    m_list->setTransform(milk::readDriverRecord);
    // Reads the filters at each call, so a changed filter takes effect with the next load without
    // setting the loader again.
    m_list->setLoader([this](int page) {
        Json args{{"status", filter(selectedStatus())}, {"ownership", filter(selectedOwnership())}};
        return fetchPage(m_repo, QStringLiteral("getDrivers"), args, QStringLiteral("Failed to load drivers"),
                         Shape::List, page);
    });
    m_selected->setFetch([this](QString id) { return fetchDriver(id); });
}

QCoro::Task<std::optional<Json>> DriverController::fetchDriver(QString id)
{
    QPointer<DriverController> self(this);
    const Json args{{"id", json::ss(id)}};
    const Texts texts{nullptr, nullptr, "Failed to load driver"};
    const auto answer = co_await send(QStringLiteral("getDriverById"), args, texts, true);
    if (!self || !answer)
        co_return std::nullopt;
    // A JsonTypeError from a malformed record is not caught here; it passes through the slot's
    // co_await, where MilkRecordSlot::load() logs it and returns false.
    co_return milk::readDriverRecord(answer->data);
}

DriverController::DriverController(std::shared_ptr<MilkDistributionRepo> repo)
    : DriverController(static_cast<QObject *>(nullptr))
{
    // The delegated constructor has already installed the loader by now; this order works because
    // the loader reads m_repo only when it runs.
    m_repo = std::move(repo);
}

void DriverController::onInit() { detached::start(getDrivers()); }

QCoro::Task<> DriverController::getDrivers(bool refresh)
{
    Q_UNUSED(refresh)
    co_await m_list->refresh();
}

QCoro::Task<> DriverController::getAvailableDrivers(QString date, QString shift)
{
    QPointer<DriverController> self(this);
    const Json args{{"date", json::ss(date)}, {"shift", json::ss(shift)}};
    const Texts texts{nullptr, nullptr, "Failed to load available drivers"};
    const auto answer = co_await send(QStringLiteral("getAvailableDrivers"), args, texts, true);
    if (!self || !answer)
        co_return;
    try {
        // The payload itself is the list (an object is not unwrapped).
        if (!answer->data.is_array())
            throw JsonTypeError("the available drivers are not a list");
        // All rows are read before the model is touched, so one malformed driver leaves the former
        // rows in place and only the message appears.
        Json rows = Json::array();
        for (const Json &r : answer->data)
            rows.push_back(milk::readDriverRecord(r));
        m_availableModel.setRecords(json::toVariant(rows).toList(), QStringLiteral("id"));
        Q_EMIT availableChanged();
    } catch (const std::exception &e) {
        toast(LocalString::instance().text(QStringLiteral("mst_error_prefix")) + QString::fromUtf8(e.what()));
    }
}

// The argument built before the await: GCC 12 mishandles temporaries inside a co_await expression.
QCoro::Task<> DriverController::getDriverById(qint64 id)
{
    QString key = QString::number(id);
    co_await m_selected->load(std::move(key));
}

QCoro::Task<bool> DriverController::createDriver(Json body)
{
    return writeOnce(lookUpBy(createtable::kindOf("createDriver"), QStringLiteral("getDrivers"), "data",
                              {"name", "phone", "licenseNumber", "ownership"}),
                     QStringLiteral("createDriver"), Json{{"body", body}}, body, Json::object(),
                     {nullptr, "Driver created successfully", "Failed to create driver"}, true,
                     [this] { return getDrivers(true); });
}

QCoro::Task<bool> DriverController::updateDriver(qint64 id, Json body)
{
    return write(QStringLiteral("updateDriver"), Json{{"id", id}, {"body", body}},
                 {nullptr, "Driver updated successfully", "Failed to update driver"}, true,
                 [this, id]() -> QCoro::Task<> {
                     // The closure must live until this coroutine ends, because id is read from it
                     // after the first wait. The QPointer guards only against the loss of the
                     // controller.
                     QPointer<DriverController> self(this);
                     co_await getDrivers(true);
                     if (self)
                         co_await getDriverById(id);
                 });
}

void DriverController::applyFilters() { detached::start(getDrivers(true)); }

void DriverController::open(const QString &id)
{
    // An empty id stands for a new driver: the slot is emptied and nothing is fetched. Otherwise
    // the slot is bound to the decimal text of the number, so after open("12") has loaded,
    // holds("12") succeeds.
    if (id.isEmpty())
        m_selected->bind(QString());
    else
        detached::start(getDriverById(id.toLongLong()));
}

void DriverController::loadAvailable(const QString &date, const QString &shift) { detached::start(getAvailableDrivers(date, shift)); }

void DriverController::save(const QString &id, const QVariantMap &form)
{
    // An edit needs the loaded record of this very id, so it is refused while that driver is
    // loading or another is held.
    if (!id.isEmpty() && !m_selected->holds(id)) {
        toast(LocalString::instance().text(QStringLiteral("mms_msg_the_driver_is_still_loading")));
        Q_EMIT saveFinished(false);
        return;
    }
    Json body = Json::object();
    body["name"] = json::ss(form.value(QStringLiteral("name")).toString().trimmed());
    body["phone"] = json::ss(form.value(QStringLiteral("phone")).toString().trimmed());
    const QString licence = form.value(QStringLiteral("licenseNumber")).toString().trimmed();
    // A blank licence is sent as null, not as an empty text.
    body["licenseNumber"] = licence.isEmpty() ? Json() : Json(json::ss(licence));
    // The default applies only when the key is absent; a status given as empty text is sent empty.
    body["status"] = json::ss(form.value(QStringLiteral("status"), QStringLiteral("ACTIVE")).toString());
    body["ownership"] = json::ss(form.value(QStringLiteral("ownership"), QStringLiteral("FACTORY_OWNED")).toString());
    QPointer<DriverController> self(this);
    detachBool(id.isEmpty() ? createDriver(body) : updateDriver(id.toLongLong(), body), [self](bool ok) {
        if (self)
            Q_EMIT self->saveFinished(ok);
    });
}
