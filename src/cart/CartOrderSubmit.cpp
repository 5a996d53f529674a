// The order road: CREATE and UPDATE of a sale and an appointment, the question it waits on, the
// sale in doubt and its look-up, the invoice, printing and the reloads after.
#include "cart/OrderSubmission.h"
#include "cart/Sale.h"
#include "cart/SaleActions.h"
#include "cart/SalePayment.h"
#include "cart/SaleTable.h"
#include "cart/TableSale.h"
#include "checkout/CustomerForm.h"
#include "cart/PerformanceLog.h"
#include "cart/HeldCarts.h"
#include "contacts/CustomerController.h"
#include "catalog/CatalogListing.h"
#include "catalog/CatalogUnits.h"

#include "catalog/InventoryRepo.h"
#include "catalog/ProductLookup.h"
#include "catalog/UnitHelper.h"
#include "core/Clock.h"
#include "core/Registry.h"
#include "core/Toast.h"
#include "db/CreateOnce.h"
#include "db/DatabaseService.h"
#include "db/daos/InDoubtDao.h"
#include "db/daos/SyncIdMappingDao.h"
#include "db/repositories/LocalOrderRepository.h"
#include "db/repositories/OrderRecord.h"
#include "i18n/LocalString.h"
#include "invoices/InvoiceController.h"
#include "net/ApiRoutes.h"
#include "net/BaseService.h"
#include "net/ErrorLogger.h"
#include "net/HttpTypes.h"
#include "net/SessionManager.h"
#include "notify/NotifySetup.h"
#include "orders/OrderController.h"
#include "orders/OrderJson.h"
#include "orders/OrderRepo.h"
#include <QDate>
#include <QCryptographicHash>
#include <QSet>
#include <QUuid>
#include "printing/PrinterController.h"
#include "shell/HomeController.h"
#include "stock/StockManager.h"
#include "tables/TableService.h"

#include <algorithm>
#include "store/StoreRepo.h"
#include "ui/NumberRules.h"
#include "ui/Utils.h"
#include "cart/CartRequests.h"

#include <QCoreApplication>
#include <QLocale>
#include <QThread>
#include <QCoroSignal>
#include <qcoro/qcorotimer.h>
#include <QDir>
#include <QElapsedTimer>
#include <QMetaMethod>
#include <QPointer>
#include <QFile>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QSysInfo>
#include <climits>

using namespace cartmath;
using namespace cartrequests;

OrderSubmission::OrderSubmission(std::shared_ptr<Sale> sale, std::shared_ptr<SalePayment> payment,
                                 std::shared_ptr<SaleTable> table, std::shared_ptr<CustomerForm> customer,
                                 QObject *parent)
    : QObject(parent), m_sale(std::move(sale)), m_payment(std::move(payment)), m_table(std::move(table)),
      m_customer(std::move(customer))
{
}

OrderSubmission::~OrderSubmission() = default;

OrderSubmission *OrderSubmission::current() { return Registry::instance().tryFind<OrderSubmission>(); }

SaleActions &OrderSubmission::engine() const
{
    if (!m_sale->actions())
        throw std::runtime_error("the sale's engine is gone");
    return *m_sale->actions();
}

void OrderSubmission::forgetOrderKey()
{
    m_orderKey.clear();
    m_orderFingerprint.clear();
}

bool OrderSubmission::invoiceWatched() const
{
    static const QMetaMethod requested = QMetaMethod::fromSignal(&OrderSubmission::invoiceRequested);
    return isSignalConnected(requested);
}

// ---- order road ----------------------------------------------------------------------------------------

QCoro::Task<bool> OrderSubmission::checkForAmountCollected()
{
    const bool hasText = !m_payment->amountCollectedController().isEmpty();
    if (hasText && m_payment->amountCollected() != 0 && m_payment->amountCollected() == m_sale->grandTotal())
        co_return true;
    if (m_payment->amountCollected() > m_sale->grandTotal())
        co_return true;
    const QString question = m_payment->amountCollected() != 0 && hasText
                                 ? localText("udhaar_q_less").arg(numText(m_payment->amountCollected()), numText(m_sale->grandTotal()))
                                 : localText("udhaar_q_zero");
    co_await Clock::sleep(400);
    setConfirmationQuestion(question);
    const bool yes = co_await qCoro(this, &OrderSubmission::confirmationAnswered);
    setConfirmationQuestion({});
    co_return yes;
}

void OrderSubmission::answerConfirmation(bool yes)
{
    if (!confirmationQuestion().isEmpty())
        Q_EMIT confirmationAnswered(yes);
}

void OrderSubmission::closeInvoice()
{
    if (invoiceOpen()) {
        setInvoiceOpen(false);
        Q_EMIT invoiceClosed();
    }
}

// The invoice view for the order; waits until it is closed when a screen shows it (nothing listens in a
// test of the engine alone).
QCoro::Task<> OrderSubmission::showInvoice(OrderModel order, bool wasEditMode)
{
    const bool shown = invoiceWatched();
    QPointer<OrderSubmission> self(this);
    setInvoiceOpen(shown);
    // (the lines stay in C++: the view reads them row by row)
    if (m_invoice)
        m_invoice->deleteLater();
    m_invoice = new InvoiceOrder(std::move(order), this);
    Q_EMIT invoiceRequested(m_invoice, wasEditMode);
    if (shown && invoiceOpen())
        co_await qCoro(this, &OrderSubmission::invoiceClosed);
    if (self && wasEditMode)
        Q_EMIT self->editBillingCloseRequested();
}

QList<std::optional<StockCartLine>> OrderSubmission::stockLines() const
{
    QList<std::optional<StockCartLine>> out;
    for (const Cart &l : m_sale->cartItems()) {
        StockCartLine s;
        s.product = l.product;
        s.variant = l.variant;
        s.quantity = l.quantity;
        s.unitName = l.unitName;
        s.unitValue = l.unitValue;
        s.addons = l.addons;
        s.variantAddons = l.variantAddons;
        out << s;
    }
    return out;
}

void OrderSubmission::queueStockAfterOrder(const Json &data)
{
    StockManager::queueAfterOrder(stockLines(), data);
}

QCoro::Task<BaseResponse> OrderSubmission::createOrder()
{
    // A change still being worked into the totals (a charge applied a moment before the tap, after its await)
    // is taken in before the bill is judged: an amount that only followed the total shown follows the new one
    // (else the bill went out with the charge, its old total collected and a balance no one owes), a typed one
    // stays, and a split keeps the parts the cashier gave.
    {
        const bool typed = std::abs(m_payment->amountCollected() - m_sale->grandTotal()) > 0.005
                           || m_payment->paymentMethod().toUpper() == QLatin1String("CASH + UPI");
        co_await engine().recomputeTotals(typed ? std::optional<double>(m_payment->amountCollected()) : std::nullopt);
    }
    const QString heldId = engine().restoredHeldCart();
    if (m_sale->grandTotal() < 0 && m_payment->dueAmount() >= 0)
        co_return cartresp::failure(localText("gr_tot_neg"));
    const double pending = std::max(0.0, m_sale->grandTotal() - m_payment->amountCollected());
    const bool needCustomer = m_payment->amountCollected() == 0 || m_payment->dueAmount() > 0.01 || pending > 0.01;
    const bool noCustomer = m_customer->isBlank();
    if (needCustomer && noCustomer)
        co_return cartresp::failure(m_payment->dueAmount() > 0.01 || pending > 0.01
                                           ? QStringLiteral("Customer is required when there is a due amount")
                                           : LocalString::instance().text(QStringLiteral("Enter customer details")));
    if (!noCustomer && m_payment->amountCollected() < m_sale->grandTotal()) {
        if (!co_await checkForAmountCollected())
            co_return cartresp::failure(LocalString::instance().text(QStringLiteral("Amount Collected is invalid")));
    }
    // The date fields are read only when the cashier picked a date or time (the tap set the time otherwise).
    if (m_payment->orderDatePicked())
        if (const auto d = parseOrderDate(m_payment->orderDateController(), m_payment->orderTimeController())) {
            m_payment->setSelectedDate(*d);
            m_payment->setOrderDate(*d);
        }
    // Lines, charges and validations above read the totals as they stood; the body reads them recomputed.
    Json items = buildOrderBody()["items"];
    Json charges = m_sale->charges().payload();
    co_await engine().recomputeTotals(m_payment->amountCollected());
    // (the lines are not built again: the recomputed totals change only the rest of the body)
    OrderBodySale rest = bodySale();
    rest.lines.clear();
    Json body = orderbodies::order(rest);
    body["items"] = std::move(items);
    body["otherCharges"] = charges;
    // A product or variant made offline carries its temporary (negative) id until the push learns the
    // server's: the sale names the server's record, and waits while the server has none yet.
    if (const QString waiting = mapTemporaryIds(body); !waiting.isEmpty())
        co_return cartresp::failure(localText("order_product_not_synced").arg(waiting));
    // One key per sale (a server that knows the key answers a repeat with the first order). The body
    // without its date (which the clock moves) identifies the sale.
    Json date = std::exchange(body["forDate"], Json(nullptr));
    const QByteArray fingerprint = QCryptographicHash::hash(QByteArray::fromStdString(body.dump()),
                                                            QCryptographicHash::Sha256);
    body["forDate"] = std::move(date);
    QPointer<OrderSubmission> self(this);
    auto endDoubt = [this] {
        forgetDoubt();
        m_orderKey.clear();
        m_orderFingerprint.clear();
        m_orderInDoubtBody = nullptr;
        setOrderInDoubt(false);
        setOrderNotReached(false);
    };
    BaseResponse r;
    bool known = false; // r holds the order found on the server
    if (orderInDoubt()) {
        // The last create may have reached the server: it is looked up before anything is sent again.
        const auto found = co_await lookUpSentOrder(m_orderInDoubtBody, m_orderSentAt);
        if (!self)
            co_return cartresp::failure(QString());
        if (!found) {
            setOrderNotReached(false);
            co_return cartresp::failure(localText("order_unconfirmed"));
        }
        const bool sameSale = fingerprint == m_orderFingerprint;
        if (found->match == orderreconcile::Match::Found) {
            if (!sameSale) {
                const QString bill = orderjson::safeString(found->order, "billNo");
                endDoubt();
                co_return cartresp::failure(localText("order_found_changed").arg(bill));
            }
            r = cartresp::success(QStringLiteral("Order created successfully"), found->order);
            known = true;
        } else if (found->match == orderreconcile::Match::Undecided) {
            setConfirmationQuestion(localText("order_check_confirm"));
            const bool again = co_await qCoro(this, &OrderSubmission::confirmationAnswered);
            if (!self)
                co_return cartresp::failure(QString());
            setConfirmationQuestion({});
            if (!again)
                co_return cartresp::failure(localText("order_not_sent_again"));
        }
        // Not on the server: the same sale goes again with its first date; a changed cart is a new sale.
        if (!known && sameSale)
            body["forDate"] = m_orderInDoubtBody["forDate"];
        else if (!known)
            endDoubt();
    }
    if (m_orderKey.isEmpty() || fingerprint != m_orderFingerprint) {
        m_orderKey = QUuid::createUuid().toByteArray(QUuid::WithoutBraces);
        m_orderFingerprint = fingerprint;
    }
    if (!known) {
        // Kept in the store file before it is sent: an app that ends meanwhile looks it up at its next start.
        keepDoubt(body);
        BaseService::setNextIdempotencyKey(m_orderKey);
        r = co_await OrderRepo().createOrder(body);
        if (!self)
            co_return r;
        if (!r.ok() && r.neverSent) {
            // No connection was made: the server holds nothing of this send. The cart stays; the next tap sends it.
            endDoubt();
            co_return cartresp::failure(localText("order_not_sent_unreachable"));
        }
        // A create is in doubt when the server may hold it: no answer (a drop, a time-out), a 5xx, or a
        // 2xx whose order cannot be read.
        const bool readable = r.ok() && r.data.is_object() && r.data.contains("id") && r.data["id"].is_number_integer();
        // A 2xx that says "status": false without a readable order is in doubt too (the server may hold it).
        const bool saidFalse = !r.ok() && r.httpStatus && *r.httpStatus >= 200 && *r.httpStatus < 300;
        const bool inDoubt = r.ok() ? !readable : (!r.httpStatus || *r.httpStatus >= 500 || saidFalse);
        if (inDoubt) {
            qWarning().noquote() << "[Order] The create's reply was lost (" + cartresp::messageOf(r)
                                        + "): looking the sale up on the server";
            m_orderInDoubtBody = body;
            setOrderNotReached(false);
            setOrderInDoubt(true);
            const auto found = co_await lookUpSentOrder(body, m_orderSentAt);
            if (!self)
                co_return cartresp::failure(QString());
            if (found && found->match == orderreconcile::Match::Found) {
                r = cartresp::success(QStringLiteral("Order created successfully"), found->order);
            } else {
                if (!found)
                    co_return cartresp::failure(localText("order_unconfirmed"));
                // Two sales alike on the server: which is this one is the cashier's to tell (asked at the next tap).
                if (found->match == orderreconcile::Match::Undecided)
                    co_return cartresp::failure(localText("order_undecided"));
                // Every page read and the sale is not there: the banner says so (looked up again before a resend).
                setOrderNotReached(true);
                // Not on the server: a refusal in the 2xx body shows as the server wrote it.
                const QString said = cartresp::messageOf(r);
                co_return cartresp::failure(saidFalse && !said.isEmpty() ? said : localText("order_not_reached"));
            }
        }
    }
    if (r.ok()) {
        endDoubt();
        m_restoredCart = false;
        queueStockAfterOrder(r.data);
        if (!heldId.isEmpty()) {
            try {
                co_await engine().dropRestoredHeldCart(heldId);
                qDebug().noquote() << "[HoldCart] Hold cart " + heldId + " deleted after order creation";
            } catch (const std::exception &e) {
                qWarning().noquote() << "[HoldCart] Error deleting hold cart after order creation: " << e.what();
            }
        }
        co_return r;
    }
    // An answer that refused the order ends its key.
    endDoubt();
    if (cartresp::messageOf(r).isEmpty())
        throw std::runtime_error("order reply without a message");
    co_return cartresp::failure(cartresp::messageOf(r));
}

QString OrderSubmission::mapTemporaryIds(Json &body)
{
    if (!body.contains("items") || !body["items"].is_array())
        return {};
    std::optional<SyncIdMappingDao> ids;
    for (Json &line : body["items"]) {
        for (const auto &[key, kind] : {std::pair{"productId", "product"}, std::pair{"variantId", "variant"}}) {
            if (!line.is_object() || !line.contains(key) || !line[key].is_number_integer() || line[key].get<qint64>() >= 0)
                continue;
            if (!DatabaseService::isDatabaseInitialized())
                return orderjson::safeString(line, "name");
            if (!ids)
                ids.emplace(DatabaseService::database());
            const std::optional<qint64> server = ids->serverIdFor(QString::fromLatin1(kind), line[key].get<qint64>());
            if (!server)
                return orderjson::safeString(line, "name");
            line[key] = *server;
            if (std::string_view(key) == "productId" && line.contains("id") && line["id"].is_number_integer() && line["id"].get<qint64>() < 0)
                line["id"] = *server;
        }
    }
    return {};
}

bool OrderSubmission::keepsRestoredCart() const
{
    return m_restoredCart && !m_sale->cartItems().isEmpty();
}

void OrderSubmission::keepDoubt(const Json &body)
{
    forgetDoubt();
    try {
        Json extra = Json::object();
        extra["cart"] = engine().heldFormOfSale().toJson();
        extra["fingerprint"] = m_orderFingerprint.toHex().toStdString();
        // The look-up reads the orders made since then only (the row keeps the moment it was written).
        m_orderSentAt = QDateTime::currentDateTimeUtc();
        m_orderDoubtRow = InDoubtDao(DatabaseService::database()).put(QStringLiteral("order"), body, extra);
    } catch (const std::exception &e) {
        qWarning().noquote() << "⚠️ [Order] The sale being sent could not be kept in the store file:" << e.what();
    }
}

void OrderSubmission::forgetDoubt()
{
    if (!m_orderDoubtRow)
        return;
    try {
        InDoubtDao(DatabaseService::database()).remove(std::exchange(m_orderDoubtRow, 0));
    } catch (const std::exception &e) {
        qWarning().noquote() << "⚠️ [Order] The sale's doubt could not be cleared from the store file:" << e.what();
    }
}

namespace {

// The lines of a parked cart as the stock movements read them (products no longer stored are left out).
QCoro::Task<StockCartLines> stockLinesOf(HoldCart cart)
{
    StockCartLines out;
    for (const HoldCartItem &i : cart.items) {
        const qint64 pid = i.productId.trimmed().toLongLong();
        if (pid == 0)
            continue;
        const std::optional<Product> product = co_await ProductLookup::fromStore(pid);
        if (!product)
            continue;
        StockCartLine line;
        line.product = *product;
        if (i.variantId)
            for (const Variants &v : product->variantsValue())
                if (v.id && *v.id == i.variantId->toLongLong())
                    line.variant = v;
        line.quantity = i.quantity;
        line.unitName = i.unitName;
        line.unitValue = i.unitValue;
        line.addons = line.variant ? std::nullopt : i.addons;
        line.variantAddons = line.variant ? i.variantAddons : std::nullopt;
        out << line;
    }
    co_return out;
}

} // namespace

QCoro::Task<> OrderSubmission::resolveStoredDoubts()
{
    if (m_resolvingStored || !DatabaseService::isDatabaseInitialized())
        co_return;
    std::vector<InDoubtCreate> rows;
    try {
        rows = InDoubtDao(DatabaseService::database()).ofKind(QStringLiteral("order"));
    } catch (const std::exception &e) {
        qWarning().noquote() << "⚠️ [Order] The sales in doubt could not be read:" << e.what();
        co_return;
    }
    // The one this run is sending or has in doubt is its own.
    std::erase_if(rows, [this](const InDoubtCreate &r) { return r.id == m_orderDoubtRow; });
    std::vector<InDoubtCreate> tickets;
    try {
        tickets = InDoubtDao(DatabaseService::database()).ofKind(QStringLiteral("kot"));
    } catch (const std::exception &e) {
        qWarning().noquote() << "⚠️ [KOT] The tickets in doubt could not be read:" << e.what();
    }
    const QSet<qint64> own = engine().ticketDoubtRows();
    std::erase_if(tickets, [&own](const InDoubtCreate &r) { return own.contains(r.id); });
    if (rows.empty() && tickets.empty())
        co_return;
    QPointer<OrderSubmission> self(this);
    m_resolvingStored = true;
    setStoredDoubtNotice({});
    // Each finding is toasted and kept for the first screen (several are shown together).
    const auto tell = [this](const QString &text) {
        setStoredDoubtNotice(storedDoubtNotice().isEmpty() ? text : storedDoubtNotice() + QStringLiteral("\n\n") + text);
        ToastBus::show(text);
    };
    try {
        for (const InDoubtCreate &row : rows) {
            qInfo().noquote() << QStringLiteral("[Order] A sale from an earlier run is in doubt (#%1): looking it up").arg(row.id);
            const auto found = co_await lookUpSentOrder(row.body, row.createdAt);
            if (!self)
                co_return;
            std::optional<HoldCart> held;
            try {
                if (row.extra.is_object() && row.extra.contains("cart"))
                    held = HoldCart::fromJson(row.extra["cart"]);
            } catch (const std::exception &e) {
                qWarning().noquote() << "⚠️ [Order] The cart of the sale in doubt cannot be read:" << e.what();
            }
            auto drop = [&] {
                try {
                    InDoubtDao(DatabaseService::database()).remove(row.id);
                } catch (const std::exception &e) {
                    qWarning().noquote() << "⚠️ [Order] The sale's doubt could not be cleared:" << e.what();
                }
            };
            if (found && found->match == orderreconcile::Match::Found) {
                drop();
                try {
                    DatabaseService::localOrderRepository().saveOrder(mirror::OrderModel::fromJson(found->order, true));
                } catch (const std::exception &e) {
                    qWarning().noquote() << "❌ Local order save failed for the order found on the server:" << e.what();
                }
                // The sale happened: the stock it sold moves as after any sale.
                if (held) {
                    try {
                        const StockCartLines lines = co_await stockLinesOf(*held);
                        if (!self)
                            co_return;
                        co_await StockManager::updateStockAfterOrder(lines, found->order);
                        co_await StockManager::updateAddonStockAfterOrder(lines, found->order);
                    } catch (const std::exception &e) {
                        qWarning().noquote() << "⚠️ [Order] Stock after the sale found at start:" << e.what();
                    }
                    if (!self)
                        co_return;
                }
                const QString bill = orderjson::safeString(found->order, "billNo");
                tell(localText("order_doubt_found").arg(bill));
                continue;
            }
            const bool absent = found && found->match == orderreconcile::Match::NotFound;
            const bool undecided = found && found->match == orderreconcile::Match::Undecided;
            // The cart comes back where the cashier sells, when that is free; else an absent sale is parked and
            // one not yet decided stays in the store file for the next look-up.
            const bool intoCart = held && m_sale->cartItems().isEmpty() && !orderInDoubt() && !m_sale->isEditMode();
            if (held && intoCart) {
                co_await engine().restoreHeldForm(*held);
                if (!self)
                    co_return;
                m_restoredCart = true;
            }
            QString shown;
            if (absent) {
                drop();
                if (held && !intoCart) {
                    HeldCarts::add(*held);
                    engine().recountHeldCarts();
                }
                shown = localText(intoCart ? "order_doubt_absent" : "order_doubt_absent_held");
            } else if (intoCart) {
                // Looked up again before the cart is sent again.
                m_orderInDoubtBody = row.body;
                m_orderDoubtRow = row.id;
                m_orderSentAt = row.createdAt;
                m_orderFingerprint = QByteArray::fromHex(QByteArray::fromStdString(row.extra.value("fingerprint", std::string())));
                m_orderKey = QUuid::createUuid().toByteArray(QUuid::WithoutBraces);
                setOrderInDoubt(true);
                shown = localText(undecided ? "order_doubt_undecided" : "order_doubt_unchecked");
            } else {
                shown = localText(undecided ? "order_doubt_undecided_pending" : "order_doubt_pending");
            }
            tell(shown);
        }
    } catch (const std::exception &e) {
        qWarning().noquote() << "⚠️ [Order] The sales in doubt could not be resolved:" << e.what();
    }
    // Tickets an earlier run left in doubt: found or absent, the cashier is told (the kitchen has it, or it
    // is to be sent again); not decided, the row stays for the next look-up.
    for (const InDoubtCreate &row : tickets) {
        // The tickets the server held before it was sent are never taken for it.
        const QSet<qint64> known = TableSale::knownKotIds(row.extra);
        const auto found = co_await engine().lookUpTicket(row.body, row.createdAt, known);
        if (!self)
            co_return;
        const QString name = orderjson::safeString(row.body, "tableName");
        const QString table = name.isEmpty() ? QString::number(json::lenient::toInt(row.body, "tableNo")) : name;
        if (!found || found->match == orderreconcile::Match::Undecided) {
            tell(localText(found ? "kot_doubt_undecided" : "kot_doubt_pending").arg(table));
            continue;
        }
        try {
            InDoubtDao(DatabaseService::database()).remove(row.id);
        } catch (const std::exception &e) {
            qWarning().noquote() << "⚠️ [KOT] The ticket's doubt could not be cleared:" << e.what();
        }
        tell(localText(found->match == orderreconcile::Match::Found ? "kot_doubt_found" : "kot_doubt_absent").arg(table));
    }
    m_resolvingStored = false;
}

QCoro::Task<std::optional<orderreconcile::Result>> OrderSubmission::lookUpSentOrder(Json body, QDateTime sentAt)
{
    QPointer<OrderSubmission> self(this);
    setOrderConfirming(true);
    ToastBus::show(localText("order_confirming"));
    std::optional<orderreconcile::Result> out;
    // The window (the sale's day and type) is read newest first, each read reaching as far again as the
    // ones before it, until it is covered or a read is older than the send (the orders after it were made
    // before the sale left); a page that cannot be read, or a window longer than the reads, leaves the sale
    // unchecked (never absent).
    constexpr int kMaxReads = 100;
    orderreconcile::Result all;
    QSet<QString> seen;
    bool complete = false;
    qint64 covered = 0;
    std::optional<qint64> slack;
    try {
        for (int reads = 0; reads < kMaxReads && self; ++reads) {
            const orderreconcile::Read next = orderreconcile::nextRead(covered);
            QVariantMap query = orderreconcile::listQuery(body, storeId());
            query.insert(QStringLiteral("page"), next.page);
            query.insert(QStringLiteral("pageSize"), next.pageSize);
            const HttpResponse reply =
                co_await BaseService().getDataKeepingBody(ApiRoutes::getOrderDateWise, true, query);
            // The first answer tells how far the server's clock is behind this one.
            if (!slack)
                slack = orderreconcile::slackFrom(reply.header("Date"), QDateTime::currentDateTimeUtc());
            const auto read = orderreconcile::readPageText(body, reply.raw, next.page, next.pageSize);
            covered += next.pageSize;
            if (!read) {
                qWarning().noquote() << QStringLiteral("[Order] The order list could not be read (page %1, %2 a page)")
                                            .arg(next.page)
                                            .arg(next.pageSize);
                break;
            }
            // Sales made meanwhile move records to later pages: each record counts once.
            for (const Json &m : read->matches) {
                const QString id = QString::fromStdString(m.value("id", Json(nullptr)).dump());
                if (seen.contains(id))
                    continue;
                seen.insert(id);
                if (++all.candidates == 1)
                    all.order = m;
            }
            if (read->last || orderreconcile::olderThanSend(*read, sentAt, *slack)) {
                complete = true;
                break;
            }
        }
    } catch (const std::exception &e) {
        qWarning().noquote() << "[Order] The order list could not be read: " << e.what();
    }
    if (complete) {
        all.match = all.candidates == 1 ? orderreconcile::Match::Found
                    : all.candidates == 0 ? orderreconcile::Match::NotFound
                                          : orderreconcile::Match::Undecided;
        if (all.match != orderreconcile::Match::Found)
            all.order = nullptr;
        // Read as a create's reply, which names the order's id "orderId" too.
        if (all.match == orderreconcile::Match::Found
            && (!all.order.contains("orderId") || !all.order["orderId"].is_number_integer()))
            all.order["orderId"] = all.order["id"];
        out = all;
    } else if (self) {
        qWarning().noquote() << "[Order] The look-up could not cover the sale's day: not checked";
    }
    if (self)
        setOrderConfirming(false);
    if (out)
        qDebug().noquote() << QStringLiteral("[Order] Look-up of the sale in doubt: %1 candidate(s)").arg(out->candidates);
    co_return out;
}

QCoro::Task<> OrderSubmission::handlePrinting(OrderModel order, int printMode)
{
    PerformanceLog::line(QStringLiteral("Printing Started for Type: %1").arg(printMode));
    auto *printer = Registry::instance().tryFind<PrinterController>();
    if (!printer) {
        qWarning().noquote() << "❌ Print failed: no printer controller";
        co_return;
    }
    QElapsedTimer timer;
    timer.start();
    // Printing runs on while the sale goes on; a print failure never fails the order.
    switch (printMode) {
    case 0:
        startDetached(printer->printOrder(order), this);
        break;
    case 1:
        startDetached(printer->startPrintingKotWithOrder(order), this);
        break;
    case 2:
        startDetached(printer->startPrintKOTbyOrderId(order.id.value_or(0)), this);
        break;
    case 3:
        qDebug().noquote() << "No Print Requested";
        break;
    default:
        qWarning().noquote() << "⚠️ Unknown print mode";
        break;
    }
    PerformanceLog::line(QStringLiteral("Printing Operation: %1ms").arg(timer.elapsed()));
    co_return;
}

QCoro::Task<> OrderSubmission::refreshAppData(bool isFromCartPage, bool hasCustomer)
{
    QPointer<OrderSubmission> self(this);
    PerformanceLog::line(QStringLiteral("Refreshing App Data..."));
    QElapsedTimer timer;
    timer.start();
    auto *listing = CatalogListing::find();
    if (listing)
        listing->setSelectedCategoryId(0);
    m_sale->m_charges.clear();
    m_sale->m_cartProducts.clear();
    m_table->clearSelectedKots();
    m_sale->setGrandTotal(0);
    m_payment->setAssignedStaffName({});
    m_payment->setAssignedStaffId(0);
    m_table->setSelectedTable(BulkTables{});
    // The reloads start together; the step ends when all of them have ended.
    std::vector<QCoro::Task<>> reloads;
    if (auto *orders = Registry::instance().tryFind<OrderController>()) {
        orders->setSelectedOrderTypeIndex(0);
        orders->setCurrentPage(1);
        orders->setOnlineCurrentPage(1);
        reloads.push_back(orders->getTodayProductSaleData());
        reloads.push_back(orders->getOrders());
        reloads.push_back(orders->getOnlineOrders());
        reloads.push_back(orders->getOrdersDateWiseBillingAndOnlineTotal());
        startDetached(orders->getSelectedPeriodData(std::nullopt, std::nullopt), this);
    }
    if (listing)
        reloads.push_back(listing->getProductList(false, 1));
    if (auto *tables = Registry::instance().tryFind<TableService>())
        reloads.push_back(tables->reloadStoreTables());
    if (auto *home = Registry::instance().tryFind<HomeController>())
        reloads.push_back(home->getHomeData());
    reloads.push_back(engine().reloadTickets());
    if (hasCustomer)
        if (auto *customers = Registry::instance().tryFind<CustomerController>())
            customers->getCustomerList();
    if (isFromCartPage)
        startDetached(engine().applyAutoCharges(), this);
    bool allSucceeded = true;
    for (QCoro::Task<> &reload : reloads) {
        try {
            co_await std::move(reload);
        } catch (const std::exception &e) {
            allSucceeded = false;
            qWarning().noquote() << "Error refreshing app data: " << e.what();
        }
    }
    if (self && allSucceeded)
        PerformanceLog::line(QStringLiteral("App Data Refreshed Successfully - Time: %1ms").arg(timer.elapsed()));
}

QCoro::Task<> OrderSubmission::handleOrderSuccess(bool isFromCartPage, bool wasEditMode, bool hasCustomer,
                                                 BaseResponse response, int printMode)
{
    QPointer<OrderSubmission> self(this);
    QElapsedTimer total;
    total.start();
    PerformanceLog::line(QStringLiteral("_handleOrderSuccess STARTED"));
    QElapsedTimer phase;
    phase.start();
    // Each phase's time since the last one.
    const auto phaseDone = [&](const char *name) {
        PerformanceLog::line(QString::fromUtf8(name) + QStringLiteral(": %1ms").arg(phase.restart()));
    };
    // The server's message, in the language's words where the tables hold it.
    ToastBus::showAsSent(cartresp::messageOf(response));
    playAudioSafely(QStringLiteral("sound/printer_sound.wav"), 1.0);
    OrderModel order = OrderModel::fromJson(response.data, true);
    phaseDone("UI Updates & Model Parsing");
    co_await handlePrinting(order, printMode);
    phaseDone("Parallel Operations Start");
    co_await m_sale->clearCart();
    phaseDone("Cart Clearing");
    Utils::hideLoading();
    if (!isFromCartPage && !wasEditMode)
        Q_EMIT tablePageLeaveRequested();
    // (the cleared cart left edit mode already)
    m_sale->exitEditMode();
    setIsOrderButtonEnabled(true);
    // The emptied cart is drawn in a frame of its own before the invoice is made (one frame held both).
    co_await QCoro::sleepFor(std::chrono::milliseconds(0));
    if (!self)
        co_return;
    // The reloads wait for the invoice to close (its view reads the order, not the lists).
    try {
        co_await showInvoice(std::move(order), wasEditMode);
    } catch (const std::exception &e) {
        qWarning().noquote() << "Error in invoice dialog: " << e.what();
    }
    if (!self)
        co_return;
    phaseDone("Dialog Display");
    try {
        co_await refreshAppData(isFromCartPage, hasCustomer);
    } catch (const std::exception &e) {
        qWarning().noquote() << "Error refreshing app data: " << e.what();
    }
    phaseDone("Data Refresh");
    PerformanceLog::line(QStringLiteral("_handleOrderSuccess COMPLETED - Total: %1ms").arg(total.elapsed()));
}

QString OrderSubmission::amountCollectedError(const QString &text)
{
    if (text.trimmed().isEmpty())
        return {};
    return NumberRules::error(text, localText("amt_coll"), QStringLiteral("amountOrZero"));
}

QString OrderSubmission::paymentFiguresError() const
{
    if (const QString said = amountCollectedError(m_payment->amountCollectedController()); !said.isEmpty())
        return said;
    const numberrules::Rule rule = numberrules::named(QStringLiteral("amountOrZero"));
    if (m_payment->paymentMethod().toUpper() == QLatin1String("CASH + UPI"))
        for (const SplitPaymentMethod &part : m_payment->paymentSplit())
            if (const QString said = numberrules::refusal(part.amount.value_or(0), part.paymentMethod.value_or(QString()), rule);
                !said.isEmpty())
                return said;
    return {};
}

QCoro::Task<> OrderSubmission::createOrderButtonTap(bool isFromCartPage, int printMode)
{
    // A second tap while a request is out sends nothing.
    if (!isOrderButtonEnabled())
        co_return;
    QElapsedTimer total;
    total.start();
    PerformanceLog::systemInfo();
    PerformanceLog::line(QStringLiteral("createOrderButtonTap STARTED"));
    if (!Utils::checkForPermission(orderPermissionModule(), QStringLiteral("add"))) {
        ToastBus::show(QStringLiteral("Permission Denied"));
        PerformanceLog::line(QStringLiteral("createOrderButtonTap ENDED (Permission Denied) - Total: %1ms").arg(total.elapsed()));
        co_return;
    }
    if (const QString said = paymentFiguresError(); !said.isEmpty()) {
        ToastBus::show(said);
        co_return;
    }
    if (auto *invoice = Registry::instance().tryFind<InvoiceController>())
        invoice->setIsPinVerified(false);
    if (m_payment->amountCollected() == 0 && m_customer->mobile().isEmpty() && m_customer->name().isEmpty()) {
        ToastBus::show(localText("enter_customer_details"));
        PerformanceLog::line(QStringLiteral("createOrderButtonTap ENDED (Validation Failed) - Total: %1ms").arg(total.elapsed()));
        co_return;
    }
    PerformanceLog::line(QStringLiteral("Validation & Permission Logic: %1ms").arg(total.elapsed()));
    setIsOrderButtonEnabled(false);
    Utils::showLoading();
    const bool wasEditMode = m_sale->isEditMode();
    const bool hasCustomer = !m_customer->isBlank();
    // A new order takes the time of the tap unless the cashier picked a date or time.
    if (!wasEditMode && !m_payment->orderDatePicked()) {
        const QDateTime now = Clock::get().now();
        m_payment->setSelectedDate(now);
        m_payment->setOrderDate(now);
    }
    try {
        QElapsedTimer api;
        api.start();
        // (two awaits in one conditional expression miscompile with GCC 12)
        BaseResponse r;
        if (wasEditMode)
            r = co_await editOrder();
        else
            r = co_await createOrder();
        PerformanceLog::line(QStringLiteral("API Call (%1): %2ms").arg(wasEditMode ? "Edit" : "Create").arg(api.elapsed()));
        if (!r.ok()) {
            Utils::hideLoading();
            setIsOrderButtonEnabled(true);
            ToastBus::showAsSent(cartresp::messageOf(r));
            PerformanceLog::line(QStringLiteral("createOrderButtonTap ENDED (API Failed) - Total: %1ms").arg(total.elapsed()));
            co_return;
        }
        QElapsedTimer success;
        success.start();
        co_await handleOrderSuccess(isFromCartPage, wasEditMode, hasCustomer, r, printMode);
        // The server holds the order now: a failed local copy is logged, never reported as a failed sale.
        try {
            // An edit's reply names the order "id" (editOrder kept it already), a new order's "orderId".
            DatabaseService::localOrderRepository().saveOrder(
                mirror::OrderModel::fromJson(r.data, !wasEditMode || (r.data.is_object() && r.data.contains("orderId"))));
            qDebug().noquote() << "✅ Order saved to local DB immediately: " << json::lenient::toInt(r.data, "id");
        } catch (const std::exception &e) {
            if (wasEditMode)
                qWarning().noquote() << QStringLiteral("⚠️ Error saving edited order to local DB: ") + QString::fromUtf8(e.what());
            else
                qWarning().noquote() << "❌ Local order save failed after the server accepted the order:" << e.what();
            ErrorLogger::logError(QStringLiteral("Local order save failed: ") + QString::fromUtf8(e.what()), {},
                                  QStringLiteral("createOrderButtonTap"));
        }
        PerformanceLog::line(QStringLiteral("_handleOrderSuccess: %1ms").arg(success.elapsed()));
        PerformanceLog::line(QStringLiteral("createOrderButtonTap COMPLETED - Total: %1ms").arg(total.elapsed()));
    } catch (const std::exception &e) {
        Utils::hideLoading();
        setIsOrderButtonEnabled(true);
        ToastBus::show(LocalString::instance().text(QStringLiteral("store_something_went_wrong")));
        qWarning().noquote() << "❌ Order road failed:" << e.what();
        PerformanceLog::line(QStringLiteral("createOrderButtonTap ENDED (Exception) - Total: %1ms").arg(total.elapsed()));
    }
}

// The edit body carries no line names, and the reply's lines may come back as they were sent: a line
// without a name takes it from the order being edited (the same order product), else from the cart's line
// of the same product and variant, so the bill and the invoice name every line.
void OrderSubmission::nameEditedLines(Json &order) const
{
    if (!order.is_object() || !order.contains("orderProducts") || !order["orderProducts"].is_array())
        return;
    const auto idOf = [](const Json &v) -> std::optional<qint64> {
        if (v.is_number_integer())
            return v.get<qint64>();
        if (v.is_string()) {
            bool ok = false;
            const qint64 n = json::qs(v.get<std::string>()).toLongLong(&ok);
            return ok ? std::optional<qint64>(n) : std::nullopt;
        }
        return std::nullopt;
    };
    const QList<OrderProduct> before =
        m_sale->m_orderBeingEdited ? m_sale->m_orderBeingEdited->orderProducts.value_or(QList<OrderProduct>{}) : QList<OrderProduct>{};
    for (Json &line : order["orderProducts"]) {
        if (!line.is_object())
            continue;
        const Json name = line.value("productName", Json());
        if (name.is_string() && !name.get<std::string>().empty())
            continue;
        const std::optional<qint64> id = idOf(line.value("id", Json()));
        const std::optional<qint64> product = idOf(line.value("productId", Json()));
        const std::optional<qint64> variant = idOf(line.value("variantId", Json()));
        QString found, variantName;
        for (const OrderProduct &p : before)
            if (id && p.id == id && p.productNameRaw) {
                found = *p.productNameRaw;
                variantName = p.variantName.value_or(QString());
            }
        if (found.isEmpty())
            for (const Cart &l : m_sale->cartItems())
                if (l.product.id == product && (l.variant ? l.variant->id : std::nullopt) == variant) {
                    found = l.product.name.value_or(QString());
                    variantName = l.variant ? l.variant->name.value_or(QString()) : QString();
                    break;
                }
        if (found.isEmpty())
            continue;
        line["productName"] = json::ss(found);
        if (!variantName.isEmpty() && !line.value("variantName", Json()).is_string())
            line["variantName"] = json::ss(variantName);
    }
}

QCoro::Task<BaseResponse> OrderSubmission::editOrder()
{
    // As at creation: a grand total below 0 is refused only when the bill itself is, not when the customer's
    // advance (a negative previous due) covers it.
    if (m_sale->grandTotal() < 0 && m_payment->dueAmount() >= 0)
        co_return cartresp::failure(localText("gr_tot_neg"));
    if (!co_await checkForAmountCollected())
        co_return cartresp::failure(LocalString::instance().text(QStringLiteral("Amount Collected is Invalid")));
    // An edit keeps the order's own date unless the cashier picked another.
    if (m_payment->orderDatePicked()) {
        if (const auto d = parseOrderDate(m_payment->orderDateController(), m_payment->orderTimeController())) {
            m_payment->setSelectedDate(*d);
            m_payment->setOrderDate(*d);
            qDebug().noquote() << "Formatted Date and Time: " + d->toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
        } else {
            qDebug().noquote() << "❌ Could not parse date: " + m_payment->orderDateController() + QLatin1Char(' ') + m_payment->orderTimeController();
        }
    }
    // A line's unit id is the store unit of its name: the units are read before the body (in the first
    // session nothing may have loaded them yet).
    QPointer<OrderSubmission> self(this);
    if (UnitHelper::storeUnits().isEmpty())
        if (auto *units = CatalogUnits::find())
            co_await units->reload();
    if (!self)
        co_return cartresp::failure(LocalString::instance().text(QStringLiteral("store_something_went_wrong")));
    const Json body = buildEditBody();
    qDebug().noquote() << "editOrder body: " + json::dumpText(body);
    BaseResponse r;
    bool inDoubt = false;
    try {
        r = co_await cartSend(BaseService().postData(body, ApiRoutes::editOrder, true));
        // No answer (a drop, a time-out) or a 5xx: the server may have saved the edit.
        inDoubt = !r.ok() && (!r.httpStatus || *r.httpStatus >= 500);
    } catch (const std::exception &e) {
        qWarning().noquote() << "[Order] The edit's reply cannot be read:" << e.what();
        inDoubt = true;
    }
    if (!self)
        co_return cartresp::failure(QString());
    if (inDoubt) {
        // The order is read back: the edit is saved when the server's order is the edited one.
        const qint64 id = json::lenient::toInt(body, "orderId");
        std::optional<Json> stored;
        try {
            const BaseResponse again = co_await OrderRepo().getOrderById(id);
            if (again.ok() && again.data.is_object())
                stored = again.data;
        } catch (const std::exception &e) {
            qWarning().noquote() << "[Order] The edited order could not be read back:" << e.what();
        }
        if (!self)
            co_return cartresp::failure(QString());
        if (!stored)
            co_return cartresp::failure(localText("edit_unconfirmed"));
        if (!orderreconcile::sameEdit(body, *stored))
            co_return cartresp::failure(localText("edit_not_reached"));
        qInfo().noquote() << "[Order] The edit whose reply was lost is on the server";
        r = cartresp::success(QStringLiteral("Order updated successfully"), *stored);
    }
    if (r.ok() && !cartresp::accepted(r))
        r = cartresp::failure(cartresp::messageOf(r));
    if (r.ok())
        nameEditedLines(r.data);
    if (r.ok()) {
        // The edited order is the one the sale held: a reply that names no order id prints, shows and
        // saves that one (never order 0).
        const Json held = body.value("orderId", Json());
        if (!r.data.is_object())
            r.data = Json::object();
        const Json named = r.data.value("orderId", Json());
        if (!named.is_number_integer() || named.get<qint64>() <= 0)
            r.data["orderId"] = held;
        const Json own = r.data.value("id", Json());
        if (!own.is_number_integer() || own.get<qint64>() <= 0)
            r.data["id"] = held;
    }
    if (r.ok()) {
        try {
            co_await StockManager::updateStockAfterOrderEdit(stockLines(), m_sale->m_orderBeingEdited, m_table->tableOrderId());
            co_await StockManager::updateAddonStockAfterOrderEdit(stockLines(), m_sale->m_orderBeingEdited, m_table->tableOrderId());
        } catch (const std::exception &e) {
            qWarning().noquote() << "⚠️ Stock after edit:" << e.what();
        }
        m_sale->m_orderBeingEdited.reset();
        m_payment->setAssignedStaffName({});
        m_payment->setAssignedStaffId(0);
        // The edit's reply names the order "id": read without the creation flag.
        if (r.data.is_object()) {
            try {
                DatabaseService::localOrderRepository().saveOrder(mirror::OrderModel::fromJson(r.data, false));
            } catch (const std::exception &e) {
                qWarning().noquote() << QStringLiteral("⚠️ Error saving edited order to local DB: ") + QString::fromUtf8(e.what());
            }
        }
    }
    co_return r;
}

QCoro::Task<> OrderSubmission::createAppointmentOrder(QString appointmentId, QString amountCollectedText,
                                                     QStringList attachmentUrls, bool printBill)
{
    qDebug().noquote() << "Creating booking order";
    const QString heldId = engine().restoredHeldCart();
    if (m_sale->grandTotal() < 0 && m_payment->dueAmount() >= 0) {
        ToastBus::show(localText("gr_tot_neg"));
        co_return;
    }
    const QString name = m_customer->name().trimmed();
    const QString mobile = m_customer->mobile().trimmed();
    const QString refusal = CustomerForm::bookingRefusal(name, mobile);
    if (!refusal.isEmpty()) {
        ToastBus::show(refusal);
        co_return;
    }
    Utils::showLoading();
    try {
        const Json body = buildAppointmentBody(appointmentId, amountCollectedText, attachmentUrls);
        // The booking's bill goes exactly once: a lost, unreadable, 5xx or "status": false reply is looked up
        // in the day's appointment orders (those listed before the send left out) before anything is sent again.
        Json sent = Json::object();
        sent["appointmentId"] = body.value("appointmentId", Json());
        sent["storeId"] = body.value("storeId", Json());
        sent["day"] = json::ss(QDate::currentDate().toString(Qt::ISODate));
        // Named: GCC 12 destroys a closure temporary passed to a coroutine inside co_await twice.
        std::function<QCoro::Task<BaseResponse>()> post = [body]() -> QCoro::Task<BaseResponse> {
            co_return co_await cartSend(BaseService().postData(body, ApiRoutes::createOrderFromAppointment, true));
        };
        const createonce::Result once = co_await createonce::send("createAppointmentOrder", sent, std::move(post));
        Utils::hideLoading();
        BaseResponse r = once.answer;
        if (once.outcome == createonce::Outcome::Found) {
            r.status = true;
            r.data = once.record;
            r.message = createonce::windowText("createAppointmentOrder", once, "");
        }
        if (!once.saved() || !cartresp::accepted(r)) {
            const QString said = once.outcome == createonce::Outcome::Refused ? cartresp::messageOf(r)
                                                                              : createonce::windowText("createAppointmentOrder", once, "");
            ToastBus::show(said.isEmpty() ? localText("appt_order_failed") : said);
            co_return;
        }
        // The appointment reply names the order "id" only; the order readers of a created order read "orderId".
        Json made = r.data;
        if (made.is_object() && !made.contains("orderId") && made.contains("id"))
            made["orderId"] = made["id"];
        queueStockAfterOrder(made);
        if (!heldId.isEmpty()) {
            try {
                co_await engine().dropRestoredHeldCart(heldId);
                qDebug().noquote() << "[HoldCart] ✅ Hold cart " + heldId + " deleted after appointment order creation";
            } catch (const std::exception &e) {
                qWarning().noquote() << "[HoldCart] ⚠️ Error deleting hold cart after appointment order creation: "
                                        + QString::fromUtf8(e.what());
            }
        }
        const QString said = cartresp::messageOf(r);
        ToastBus::show(said.isEmpty() ? localText("appt_order_created") : said);
        const bool hasCustomer = !name.isEmpty() || !mobile.isEmpty();
        startDetached(performAppointmentBackgroundTasks(made, hasCustomer, printBill), this);
        m_table->clearSelectedKots();
        m_sale->setGrandTotal(0);
        m_sale->m_charges.clear();
        m_payment->setPaymentSplit({});
        m_payment->setAssignedStaffName({});
        m_payment->setAssignedStaffId(0);
        m_sale->m_cartProducts.clear();
        // Cleared before the invoice shows: the booking screen reads an empty cart as the order made.
        QPointer<OrderSubmission> self(this);
        co_await m_sale->clearCart();
        if (!self)
            co_return;
        co_await showInvoice(OrderModel::fromJson(made, true), false);
        qDebug().noquote() << "ℹ️ Returned from Invoice Settings";
        if (self)
            if (auto *home = Registry::instance().tryFind<HomeController>())
                co_await home->getHomeData();
        co_return;
    } catch (const std::exception &e) {
        Utils::hideLoading();
        qDebug().noquote() << "🔴 Error: " + QString::fromUtf8(e.what());
        ToastBus::show(localText("appt_order_error") + QString::fromUtf8(e.what()));
    }
}

// After an appointment order, without the caller waiting: the local copy, the bill when the booking form's
// Print box is ticked, and the screens' data read again.
QCoro::Task<> OrderSubmission::performAppointmentBackgroundTasks(Json data, bool hasCustomer, bool printBill)
{
    qDebug().noquote() << "🔄 Starting Background Tasks...";
    try {
        try {
            DatabaseService::localOrderRepository().saveOrder(mirror::OrderModel::fromJson(data, true));
        } catch (const std::exception &e) {
            qWarning().noquote() << "⚠️ Local DB Error: " + QString::fromUtf8(e.what());
            throw;
        }
        if (auto *printer = Registry::instance().tryFind<PrinterController>(); printer && printBill)
            startDetached(printer->printOrder(OrderModel::fromJson(data, true)), this);
        if (auto *orders = Registry::instance().tryFind<OrderController>()) {
            startDetached(orders->getTodayProductSaleData(), this);
            startDetached(orders->getOrders(), this);
            startDetached(orders->getOnlineOrders(), this);
            startDetached(orders->getOrdersDateWiseBillingAndOnlineTotal(), this);
        }
        if (auto *home = Registry::instance().tryFind<HomeController>())
            startDetached(home->getHomeData(), this);
        if (auto *listing = CatalogListing::find())
            startDetached(listing->getProductList(false, 1), this);
        if (auto *tables = Registry::instance().tryFind<TableService>())
            startDetached(tables->reloadStoreTables(), this);
        if (hasCustomer)
            if (auto *customers = Registry::instance().tryFind<CustomerController>())
                customers->getCustomerList();
        qDebug().noquote() << "✅ All Background Tasks Completed";
    } catch (const std::exception &e) {
        qWarning().noquote() << "⚠️ Error in background tasks: " + QString::fromUtf8(e.what());
    }
    co_return;
}
