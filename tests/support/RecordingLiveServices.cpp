/*
 * Stands in for live services in tests by logging calls instead of doing the work. Each service
 * method passes its name and arguments to record, which appends them to calls and then throws if
 * the name is listed in failing. Tests set failing and the canned results beforehand, then read
 * the log through callNames or callsNamed.
 */
#include "RecordingLiveServices.h"

#include <stdexcept>

QStringList RecordingLiveServices::callNames() const
{
    QStringList names;
    for (const Call &c : calls)
        names << c.name;
    return names;
}

// Keeps call order and repeats; a name that was not called gives an empty list.
QList<RecordingLiveServices::Call> RecordingLiveServices::callsNamed(const QString &name) const
{
    QList<Call> out;
    for (const Call &c : calls)
        if (c.name == name)
            out << c;
    return out;
}

void RecordingLiveServices::record(const QString &name, Json args)
{
    // Logged before the failure check, so a call made to fail still shows up in the log.
    calls.append({name, std::move(args)});
    if (failing.contains(name))
        throw std::runtime_error(name.toStdString() + " failed");
}

QCoro::Task<> RecordingLiveServices::printKotById(qint64 kotId)
{
    record(QStringLiteral("printKotById"), Json{{"kotId", kotId}});
    // Makes this a coroutine: a throw from record is held in the task and surfaces when it is
    // awaited, whereas the plain functions below throw straight at their caller.
    co_return;
}

QCoro::Task<> RecordingLiveServices::printOrderById(qint64 orderId)
{
    record(QStringLiteral("printOrderById"), Json{{"orderId", orderId}});
    co_return;
}

QCoro::Task<> RecordingLiveServices::reloadStoreTables()
{
    record(QStringLiteral("reloadStoreTables"));
    co_return;
}

QCoro::Task<std::optional<Json>> RecordingLiveServices::appointmentById(QString reference)
{
    record(QStringLiteral("appointmentById"), Json{{"reference", json::ss(reference)}});
    co_return appointment;
}

QCoro::Task<> RecordingLiveServices::reloadNewMarketplaceOrders()
{
    record(QStringLiteral("reloadNewMarketplaceOrders"));
    co_return;
}

QCoro::Task<> RecordingLiveServices::fetchMarketplaceOrder(QString orderId)
{
    record(QStringLiteral("fetchMarketplaceOrder"), Json{{"orderId", json::ss(orderId)}});
    co_return;
}

void RecordingLiveServices::startOrderSound(const QString &assetPath)
{
    record(QStringLiteral("startOrderSound"), Json{{"path", json::ss(assetPath)}});
}

void RecordingLiveServices::stopOrderSound()
{
    record(QStringLiteral("stopOrderSound"));
}

QCoro::Task<> RecordingLiveServices::downloadReport(QUrl url, QString fileName)
{
    record(QStringLiteral("downloadReport"), Json{{"url", json::ss(url.toString())}, {"fileName", json::ss(fileName)}});
    co_return;
}

void RecordingLiveServices::resetMarketplaceOrder()
{
    record(QStringLiteral("resetMarketplaceOrder"));
    // Reached only when record returns, so a forced failure leaves the id as it was.
    marketplaceOrderId = 0;
}

void RecordingLiveServices::fetchParsedBills(bool refresh)
{
    record(QStringLiteral("fetchParsedBills"), Json{{"refresh", refresh}});
}

bool RecordingLiveServices::saveMilkNotification(const Json &notification)
{
    record(QStringLiteral("saveMilkNotification"), notification);
    return milkRecordsRead;
}

QCoro::Task<> RecordingLiveServices::reloadMilkList(MilkList list)
{
    // Checked before recording, so a reload of an absent list throws without leaving an entry in
    // calls.
    if (!milkLists.contains(list))
        throw std::runtime_error("no controller for the " + milkListName(list).toStdString() + " list");
    record(QStringLiteral("reloadMilkList"), Json{{"list", json::ss(milkListName(list))}});
    co_return;
}
