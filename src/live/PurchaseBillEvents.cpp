/*
 * Routes purchase-bill reports to a reload of the parsed bills and, for a finished or failed bill,
 * a toast. A room event is first matched by its name, with milk events passed on to their own
 * handler, and otherwise by its bill id and status. The three report handlers can also be called
 * directly, so each checks its payload again and catches its own errors. All of them do nothing
 * until the bill-reading controller is available.
 */
#include "live/PurchaseBillEvents.h"

#include "i18n/LocalString.h"
#include "live/LiveServices.h"
#include "live/MilkEvents.h"
#include "live/NotificationEvents.h"
#include "net/SocketController.h"

#include <QDebug>

namespace {
QString localText(const char *key) { return LocalString::instance().text(QString::fromLatin1(key)); }

// Keys are tried in the order given and the first one that is present and not null wins. An empty
// text counts as present and ends the search.
std::optional<QString> firstText(const Json &obj, std::initializer_list<const char *> keys)
{
    for (const char *key : keys)
        if (auto t = live::memberText(obj, key))
            return t;
    return std::nullopt;
}

} // namespace

PurchaseBillEvents::PurchaseBillEvents(SocketController *socket, std::shared_ptr<LiveServices> services,
                                       MilkEvents *milk, QObject *parent)
    : QObject(parent), m_socket(socket), m_services(std::move(services)), m_milk(milk)
{
}

// Names are compared in upper case, with and without underscores, so "purchaseBillCompleted" and
// "PURCHASE_BILL_COMPLETED" take the same path. A name that is neither a bill nor a milk event
// does not end the handling; the payload is then judged by its status.
void PurchaseBillEvents::handleRoomNotification(const Json &data, QObject *context)
{
    if (!data.is_object())
        return;
    try {
        if (const auto name = firstText(data, {"event", "type"})) {
            const QString upper = name->toUpper();
            if (upper == QLatin1String("PURCHASE_BILL_STATUS_UPDATE") ||
                upper == QLatin1String("PURCHASEBILLSTATUSUPDATE"))
                return handleStatusUpdate(data);
            if (upper == QLatin1String("PURCHASE_BILL_COMPLETED") || upper == QLatin1String("PURCHASEBILLCOMPLETED"))
                return handleCompleted(data, context);
            if (upper == QLatin1String("PURCHASE_BILL_FAILED") || upper == QLatin1String("PURCHASEBILLFAILED"))
                return handleFailed(data, context);
            // A milk event ends here even when the milk handler is gone, so its "id" and "status"
            // are never taken for those of a bill.
            if (live::isMilkDistributionEvent(*name)) {
                if (m_milk)
                    m_milk->handleMilkDistributionEvent(*name, data, context);
                return;
            }
        }
        if (!firstText(data, {"billId", "id"}))
            return;
        // Without a known name the status decides: "completed" and "failed" in any case go to
        // their handlers, any other non-empty text is a plain update, and a missing or empty
        // status does nothing.
        const QString status = live::memberText(data, "status").value_or(QString()).toUpper();
        if (status == QLatin1String("COMPLETED"))
            handleCompleted(data, context);
        else if (status == QLatin1String("FAILED"))
            handleFailed(data, context);
        else if (!status.isEmpty())
            handleStatusUpdate(data);
    } catch (const std::exception &e) {
        qWarning().noquote() << "❌ Purchase-bill room event failed:" << e.what();
    }
}

// Used as the first step of each report handler; `what` names the report in the log line that
// explains why it was dropped.
bool PurchaseBillEvents::readerReady(const Json &data, const char *what)
{
    if (!m_services->billReaderAvailable()) {
        qInfo().noquote() << "🧾" << what << "dropped: the bill-reading controller is not registered";
        return false;
    }
    if (!data.is_object()) {
        qInfo().noquote() << "🧾" << what << "payload is not an object";
        return false;
    }
    return true;
}

// Without a socket or a mounted root the toast is skipped silently; the callers have already
// started the list reload by then.
void PurchaseBillEvents::toast(QObject *context, const QString &title, const QString &text)
{
    if (m_socket && m_services->rootMounted())
        m_socket->showToastSocket(context, title, text);
}

void PurchaseBillEvents::handleStatusUpdate(const Json &data)
{
    try {
        if (!readerReady(data, "Bill status update"))
            return;
        // The id and status only prove that the report is complete. Their values are not used,
        // since the whole list is fetched again.
        if (!firstText(data, {"parsedBillId", "id"}) || !live::memberText(data, "status")) {
            qInfo().noquote() << "🧾 Bill status update without an id or a status";
            return;
        }
        m_services->fetchParsedBills(true);
    } catch (const std::exception &e) {
        qWarning().noquote() << "❌ Bill status update failed:" << e.what();
    }
}

void PurchaseBillEvents::handleCompleted(const Json &data, QObject *context)
{
    try {
        if (!readerReady(data, "Bill completion"))
            return;
        if (!firstText(data, {"billId", "id"})) {
            qInfo().noquote() << "🧾 Bill completion without a bill id";
            return;
        }
        m_services->fetchParsedBills(true);
        // The file name fills the placeholder of the translated message, with a generic translated
        // word when the payload has none.
        const QString file = live::memberText(data, "fileName").value_or(localText("pai_bill"));
        toast(context, localText("pai_bill_parsed"), localText("pai_bill_parsed_msg").arg(file));
    } catch (const std::exception &e) {
        qWarning().noquote() << "❌ Bill completion failed:" << e.what();
    }
}

void PurchaseBillEvents::handleFailed(const Json &data, QObject *context)
{
    try {
        if (!readerReady(data, "Bill failure"))
            return;
        if (!firstText(data, {"billId", "id"})) {
            qInfo().noquote() << "🧾 Bill failure without a bill id";
            return;
        }
        // Both spellings of the error key are accepted, the camel-case one first. With "fileName"
        // set to "a.pdf" and the error "unreadable", the toast text is "a.pdf: unreadable".
        const QString reason =
            firstText(data, {"errorMessage", "error_message"}).value_or(localText("pai_processing_failed"));
        m_services->fetchParsedBills(true);
        const QString file = live::memberText(data, "fileName").value_or(localText("pai_bill"));
        toast(context, localText("pai_bill_failed"), file + QStringLiteral(": ") + reason);
    } catch (const std::exception &e) {
        qWarning().noquote() << "❌ Bill failure handling failed:" << e.what();
    }
}
