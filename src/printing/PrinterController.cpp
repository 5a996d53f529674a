/*
 * Turns orders, kitchen tickets and test slips into print jobs, and keeps the print settings in
 * step with the selected store. On 80 mm paper with regional-language printing on, bills and
 * pickup tickets are painted and sent through printImageToPrinter; otherwise the order, or its
 * share for each printer, goes to PaperSizePrintController. Most jobs are started through startJob
 * and not awaited, so their errors are logged and toasted there. The dispatcher is resolved one
 * event-loop turn after onInit, which is why the print methods look it up again while it is unset.
 */
#include "printing/PrinterController.h"
#include "printing/PrinterControllerHelpers.h"
#include "orders/OrderPriceSummary.h"

#include "core/Clock.h"
#include "core/QmlJson.h"
#include "core/Registry.h"
#include "core/TavoConfig.h"
#include "core/Toast.h"
#include "i18n/LocalString.h"
#include "net/ApiRoutes.h"
#include "net/BaseService.h"
#include "net/ErrorLogger.h"
#include "net/HttpTypes.h"
#include "net/SessionManager.h"
#include "orders/OrderController.h"
#include "orders/OrderRepo.h"
#include "catalog/UnitHelper.h"
#include "printing/PaperSizePrintController.h"
#include "printing/PrinterManagerController.h"
#include "store/SettingRepo.h"
#include "store/CurrentStore.h"
#include "ui/DateTimeUtils.h"
#include "ui/LogoCache.h"
#include "ui/Utils.h"

#include <QBuffer>
#include <QFile>
#include <QStandardPaths>
#include <QDebug>
#include <QFont>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QJSValue>
#include <QPainter>
#include <QRegularExpression>
#include <QTextLayout>
#include <QTimer>
#include <cmath>

namespace {
// Starts a print job without waiting for it; an error inside it is logged and shown, never lost.
void startJob(QCoro::Task<> job, QString what)
{
    // The lambda captures nothing and takes the job and its name as parameters. Parameters live in
    // the coroutine's own frame, whereas captures would be gone with the temporary lambda as soon
    // as startJob returns.
    [](QCoro::Task<> task, QString name) -> QCoro::Task<> {
        QString error;
        try {
            co_await std::move(task);
        } catch (const std::exception &e) {
            error = QString::fromUtf8(e.what());
        }
        if (error.isEmpty())
            co_return;
        qWarning().noquote() << "❌ " + name + " failed: " + error;
        ErrorLogger::logError(error, QString(), name);
        ToastBus::show(LocalString::instance().text(QStringLiteral("Printing failed: ")) + error);
    }(std::move(job), std::move(what));
}

// Builds the working set of outside calls. They look up controllers, session and store at each
// call and not here, so the set can be built before any of these exist.
PrinterController::Services defaultServices()
{
    PrinterController::Services s;
    s.fetchOrder = [](qint64 id) -> QCoro::Task<std::optional<OrderModel>> {
        // A registered order controller answers first; without one the order is requested from the
        // server. A failed reply or one that is not an object gives none, and the bill painter
        // then uses the order it was handed.
        if (auto *orders = Registry::instance().tryFind<OrderController>())
            co_return co_await orders->getOrderData(id);
        const BaseResponse r = co_await OrderRepo().getOrderById(id);
        if (!r.ok() || !r.data.is_object())
            co_return std::nullopt;
        co_return OrderModel::fromJson(r.data);
    };
    // Asks for the customer's loyalty discount and returns the whole reply. It gives none without
    // a request when no store is selected or the phone is blank. A refusal shows the server's
    // message, while other failures are only logged, so the bill can go on without an offer.
    s.getDiscount = [](QString phone, double itemTotal) -> QCoro::Task<std::optional<Json>> {
        const auto storeId = SessionManager().getSelectedStoreId();
        if (!storeId || phone.trimmed().isEmpty())
            co_return std::nullopt;
        // The total is sent as text with two decimals, so 249.5 goes out as "249.50".
        QVariantMap query{{QStringLiteral("storeId"), *storeId},
                          {QStringLiteral("mobile"), phone.trimmed()},
                          {QStringLiteral("grandTotal"), QString::number(itemTotal, 'f', 2)}};
        Json body;
        try {
            const HttpResponse r = co_await BaseService().getData(ApiRoutes::getLoyaltyDiscount, true, query);
            body = r.body();
        } catch (const HttpError &e) {
            // An error status is a refusal, whatever its body says.
            const Json &err = e.failure().jsonBody;
            const QString message = err.is_object() ? json::lenient::toString(err, "message") : QString();
            if (!message.isEmpty())
                ToastBus::show(message);
            co_return std::nullopt;
        } catch (const std::exception &e) {
            qWarning().noquote() << "❌ Loyalty look-up failed:" << e.what();
            co_return std::nullopt;
        }
        // Only a boolean true counts as success. The type is checked before the value is read,
        // since a reply with another type would make the read throw.
        const bool ok = body.is_object() && body.contains("status") && body["status"].is_boolean() &&
                        body["status"].get<bool>();
        if (!ok) {
            const QString message = body.is_object() ? json::lenient::toString(body, "message") : QString();
            if (!message.isEmpty())
                ToastBus::show(message);
            co_return std::nullopt;
        }
        co_return body;
    };
    // Without the loyalty feature the offer is held here.
    static Json heldOffer = Json::object();
    // Both lambdas work on the same static, so the offer outlives any one Services object. It
    // starts as an empty object, which the bill painter treats as no offer because it has no
    // discount value.
    s.nextVisitDiscount = [] { return heldOffer; };
    s.setNextVisitDiscount = [](const Json &offer) { heldOffer = offer; };
    // With no current store an empty record is returned, so callers read blank fields and need no
    // null check.
    s.store = [] {
        auto *store = CurrentStore::find();
        return store ? store->record() : Store{};
    };
    s.isServiceProvider = [] {
        auto *store = CurrentStore::find();
        return store && store->isServiceProvider();
    };
    s.paymentText = [] { return SessionManager().getPaymentText(); };
    s.logo = [](QString url, int paperIndex) { return LogoCache::resizeImg(url, paperIndex); };
    s.webBaseUrl = [] { return ApiRoutes::imageBaseUrl(); };
    s.productWebUrl = [] { return ApiRoutes::imageBaseUrl(); };
    return s;
}

} // namespace


PrinterController::Services &PrinterController::services()
{
    // Built at the first call and handed out by reference, so a caller can replace single members.
    // A reset assigns to the same object, and references taken earlier stay valid.
    static Services s = defaultServices();
    return s;
}

void PrinterController::resetServices()
{
    // The next-visit offer keeps its home (the loyalty feature's, once the application is composed).
    const Services kept = services();
    // kept is a full copy, so the two offer functions survive this assignment and can be put back
    // after it.
    services() = defaultServices();
    services().nextVisitDiscount = kept.nextVisitDiscount;
    services().setNextVisitDiscount = kept.setNextVisitDiscount;
}

PrinterController::PrinterController(QObject *parent) : QObject(parent)
{
    // The registry owns the printer manager, not this object. The other methods therefore look it
    // up at each use and handle its absence.
    Registry::instance().put(std::make_unique<PrinterManagerController>());
}

PrinterManagerController *PrinterController::printerManagerController() const
{
    return Registry::instance().tryFind<PrinterManagerController>();
}

void PrinterController::onInit()
{
    // A zero timer runs after the current event, which lets a PaperSizePrintController registered
    // later in the same start-up still be found. With this as context, the call is dropped if the
    // controller is destroyed first.
    QTimer::singleShot(0, this, [this] {
        m_printerSize = Registry::instance().tryFind<PaperSizePrintController>();
        if (m_printerSize)
            qDebug().noquote() << "PaperSizePrintController resolved safely after frame.";
        else
            qWarning().noquote() << "❌ Cannot find PaperSizePrintController: not registered";
    });
    setConnectionType(QStringLiteral("USB"));
    // The print settings follow the selected store: loaded now and at every store change.
    if (auto *store = CurrentStore::find())
        connect(store, &CurrentStore::changed, this, [this] { getStoreSetting(); });
    // The connection above reacts only to later changes, so the first load is asked for here.
    getStoreSetting();
}

// --- settings ------------------------------------------------------------------------------------------

void PrinterController::getStoreSetting(bool)
{
    qDebug().noquote() << "getStoreSetting Printing";
    const auto storeId = SessionManager().getSelectedStoreId();
    // Without a selected store nothing is requested, and the settings in force stay as they are.
    if (!storeId)
        return;
    // The request may outlive this controller. The coroutine holds a guarded pointer and its own
    // copy of the store id, and tests the pointer before it touches any member.
    [](QPointer<PrinterController> self, QString id) -> QCoro::Task<> {
        const BaseResponse r = co_await SettingRepo().getStoreSetting(id);
        if (!self)
            co_return;
        const QString qr = r.data.is_object() ? json::lenient::toString(r.data, "paymentQrText") : QString();
        // Set even when the reply failed: the text is then empty, so the payment text of the store
        // selected before cannot stay in force.
        self->setPaymentQrText(qr);
        if (r.ok() && r.data.is_object()) {
            // The cached copy never holds the admin PIN.
            Json cached = r.data;
            cached.erase("adminPin");
            Utils::saveStoreSettingsToPrefs(cached);
            self->updateStoreSettingsFromData(r.data);
        }
    }(this, *storeId);
}

// Applies a settings reply to the live values. Most fields change only when the reply holds them;
// the bill prefix and the QR switch also have a default for a missing value.
void PrinterController::updateStoreSettingsFromData(const Json &data)
{
    if (!data.is_object())
        return;
    qDebug().noquote() << "Store settings for printing:" << data.size() << "fields";
    // Reading a missing key of a constant JSON object is undefined, so each use of this helper
    // comes after a contains check.
    auto text = [&](const char *key) { return json::textForm(data[key]); };
    setBillNoPrefix(data.contains("billNoPrefix") && !data["billNoPrefix"].is_null() ? text("billNoPrefix")
                                                                                    : QStringLiteral("BILL #"));
    if (data.contains("printerName"))
        setPrinterNameController(text("printerName"));
    // Index 0 stands for 58 mm paper and 1 for 80 mm. A text without "58" in it counts as 80 mm.
    if (data.contains("paperSize"))
        setSelectedPageSize(text("paperSize").contains(QLatin1String("58")) ? 0 : 1);
    if (data.contains("printerIp"))
        setPrinterIpController(text("printerIp"));
    if (data.contains("printerPort"))
        setPrinterPortController(text("printerPort"));
    // Applies a switch only when the reply has it as a boolean. A missing, null or text value
    // leaves the current setting alone.
    auto flag = [&](const char *key, void (PrinterController::*set)(const bool &)) {
        if (data.contains(key) && data[key].is_boolean())
            (this->*set)(data[key].get<bool>());
    };
    flag("showLogoUrl", &PrinterController::setShowLogoUrl);
    flag("hideRupeeSymbol", &PrinterController::setHideRupeeSymbol);
    flag("hideMobileNumber", &PrinterController::setHideMobileNumber);
    flag("hideGstNumber", &PrinterController::setHideGstNumber);
    flag("hideFSSAINumber", &PrinterController::setHideFSSAINumber);
    flag("hideCgstSgst", &PrinterController::setHideCgstSgst);
    // A store that never saved the switch has it on, as the invoice settings show it.
    const bool qrStored = data.contains("showInvoiceQr") && !data["showInvoiceQr"].is_null();
    // A stored value that is neither null nor boolean leaves the QR settings untouched. Past this
    // point the value is missing, null or a boolean, so the read below cannot fail on its type.
    if (qrStored && !data["showInvoiceQr"].is_boolean())
        return;
    if (!qrStored || data["showInvoiceQr"].get<bool>()) {
        setShowInvoiceQr(true);
        setPaymentQrText(json::lenient::toString(data, "paymentQrText"));
        setPaymentQrImage(json::lenient::toString(data, "paymentQrImage"));
    } else {
        // Switching the QR off clears its image but leaves the payment text as it was set.
        setShowInvoiceQr(false);
        setPaymentQrImage(QString());
    }
}

// --- test tickets --------------------------------------------------------------------------------------

QByteArray PrinterController::testTicketBytes() const
{
    // The generator stays on its 80 mm profile for both papers; the raw commands below set the
    // real print width.
    EscPosGenerator gen(PaperSize::mm80);
    const bool wide = selectedPageSize() != 0;
    const bool is80 = selectedPageSize() == 1;
    QByteArray b;
    auto raw = [&](std::initializer_list<int> v) {
        for (int x : v)
            b.append(char(x));
    };
    // Resets the printer first, so styles left by an earlier job do not carry over, and then sets
    // the left margin to zero.
    raw({27, 64});
    raw({29, 76, 0, 0});
    // The width is sent as a low and a high byte in dots: 64 + 2 × 256 = 576 for 80 mm paper, and
    // 128 + 1 × 256 = 384 in the other branch.
    if (is80)
        raw({29, 87, 64, 2});
    else
        raw({29, 87, 128, 1});
    raw({27, 97, 1});
    b += gen.text(QStringLiteral("Printer Connected "), PosStyles{true, PosAlign::center, wide ? 2 : 1, wide ? 2 : 1});
    b += gen.text(QStringLiteral("Happy Billing "), PosStyles{true, PosAlign::center, 1, wide ? 2 : 1});
    b += gen.text(QStringLiteral("Powered By Kiravo"), PosStyles::boldCenter());
    b += gen.cut();
    b += gen.beep(ReceiptSettings::current().printerBeepNumber);
    return b;
}

QByteArray PrinterController::testHeightTicketBytes(int level) const
{
    const bool is80 = selectedPageSize() == 1;
    EscPosGenerator gen(is80 ? PaperSize::mm80 : PaperSize::mm58);
    QByteArray b;
    const PosStyles style = getHeaderStyle(level);
    // The store name is wrapped at 48 characters on 80 mm paper and at 32 otherwise. Each piece is
    // printed in the header style of the level under test, followed by one blank line to make the
    // height easy to judge.
    for (const QString &line : wordWrap(services().store().name.value_or(QString()), is80 ? 48 : 32)) {
        b += gen.text(line, style);
        b += gen.emptyLines(1);
    }
    b += gen.emptyLines(4);
    return b;
}

void PrinterController::testTicket(const PrinterModelThermal &device)
{
    auto *manager = printerManagerController();
    if (!manager)
        return;
    // The device and the finished bytes are passed by value, so the send does not depend on the
    // caller's objects. A failure is only written to the log.
    [](PrinterManagerController *m, PrinterModelThermal d, QByteArray bytes) -> QCoro::Task<> {
        try {
            co_await m->printToPrinter(d, bytes);
        } catch (const std::exception &e) {
            qWarning().noquote() << "❌ Test ticket:" << e.what();
        }
    }(manager, device, testTicketBytes());
}

void PrinterController::testHeightTicket(int level)
{
    // Goes to all printers, unlike testTicket, which prints on the one device it is given.
    if (auto *manager = printerManagerController())
        manager->sendPrintTaskToAllPrinters(testHeightTicketBytes(level));
}

// --- entry points --------------------------------------------------------------------------------------

QCoro::Task<> PrinterController::printOrder(std::optional<OrderModel> order)
{
    // An order that could not be read arrives here as none, so the screen's print button reports
    // it with the general error message.
    if (!order) {
        ToastBus::show(someWrong());
        co_return;
    }
    // Both conditions are needed for the painted bill: 80 mm paper and the regional-language
    // setting. On 58 mm paper the bill goes to the dispatcher even when the setting is on.
    if (selectedPageSize() == 1 && ReceiptSettings::current().printInRegionalLanguage) {
        // The arguments built before the await: GCC 12 mishandles temporaries inside a co_await expression.
        QString phone = order->customerPhone.value_or(QString());
        // Awaited before painting, because generateBillImage reads the held offer and would
        // otherwise print the one of an earlier customer.
        co_await setNextVisitDiscount(std::move(phone), order->itemTotalBeforeBillDiscount.value_or(0));
        const QByteArray png = co_await generateBillImage(*order);
        qDebug().noquote() << "Image " << png.size() << "bytes";
        // The job is started, not awaited, so this coroutine ends while the printers are still
        // working. Empty bytes from a failed painting are stopped by the decoding step of the
        // image job.
        startJob(printImageToPrinter(png, printop::Order), QStringLiteral("Bill image print"));
        co_return;
    }
    // A bill can be printed before the deferred lookup of onInit has run, so the dispatcher is
    // looked up once more.
    if (!m_printerSize)
        m_printerSize = Registry::instance().tryFind<PaperSizePrintController>();
    if (!m_printerSize) {
        qWarning().noquote() << "⚠️ No print dispatcher yet; bill not printed";
        co_return;
    }
    startJob(m_printerSize->printerOrderMain(*order), QStringLiteral("Bill print"));
}

// Turns a QML value into an order. An empty object, a value of another kind and a conversion that
// throws all give none, so callers have a single case to handle.
std::optional<OrderModel> PrinterController::orderFromScreen(const QVariant &order)
{
    try {
        const Json json = json::fromQml(order);
        if (!json.is_object() || json.empty())
            return std::nullopt;
        return OrderModel::fromJson(json);
    } catch (const std::exception &e) {
        qWarning().noquote() << "❌ Order from the screen is unreadable:" << e.what();
        return std::nullopt;
    }
}

void PrinterController::printBill(const QVariant &order)
{
    // The small coroutine takes over the task, so this call returns to QML without waiting. A
    // missing order needs no test here because printOrder reports it.
    [](QCoro::Task<> t) -> QCoro::Task<> { co_await std::move(t); }(printOrder(orderFromScreen(order)));
}

void PrinterController::printPickupDeliveryKot(const QVariant &order)
{
    const std::optional<OrderModel> o = orderFromScreen(order);
    // Tested here, unlike in printBill, because the ticket coroutine takes a plain order and
    // cannot be handed none.
    if (!o) {
        ToastBus::show(someWrong());
        return;
    }
    [](QCoro::Task<> t) -> QCoro::Task<> { co_await std::move(t); }(startPrintingPickupDeliveryKot(*o));
}

// Builds one complete job: reset, picture, feed and cut. Scaling keeps the proportions, so a bill
// of 500 by 1000 px becomes 512 by 1024 dots, or 384 by 768 for 58 mm paper.
QByteArray PrinterController::imageJobBytes(const QImage &image, int dots)
{
    EscPosGenerator gen(PaperSize::mm80);
    QByteArray b = gen.reset();
    // At most 512 dots: inside the generator's own limit of 576.
    b += gen.image(image.scaledToWidth(dots, Qt::SmoothTransformation), PosAlign::center);
    b += gen.feed(2);
    b += gen.cut();
    return b;
}

// Sends a painted bill or ticket to the saved printers assigned to the operation. It filters them
// first, then asks which ones can print, and sends to those that answer yes. When none does, the
// jobs are kept for Retry.
QCoro::Task<> PrinterController::printImageToPrinter(QByteArray png, QString operation)
{
    QImage image;
    // Also stops the empty bytes that the bill painter returns after an error, so no blank slip is
    // printed.
    if (!image.loadFromData(png)) {
        qWarning().noquote() << "Failed to decode the image.";
        co_return;
    }
    const QPointer<PrinterController> self(this);
    auto *manager = printerManagerController();
    auto *dispatcher = m_printerSize ? m_printerSize.data() : Registry::instance().tryFind<PaperSizePrintController>();
    if (!manager || !dispatcher) {
        qWarning().noquote() << "⚠️ No print dispatcher yet; image not printed";
        co_return;
    }
    if (manager->savedPrinterList().isEmpty()) {
        ToastBus::show(QStringLiteral("No printers configured."));
        co_return;
    }
    // The printers the text road would use for this operation; a 58 mm one gets the image at its width.
    QList<PrinterModel> printers;
    for (const PrinterModel &p : manager->savedPrinterList()) {
        // The operation decides who takes part, so a printer assigned to kitchen tickets only does
        // not receive a bill.
        if (p.hasOperation(operation))
            printers << p;
        else
            qDebug().noquote() << "⚠️ Skipped " + p.name.value_or(QString()) + " — Not assigned for " + operation + " operation";
    }
    if (printers.isEmpty()) {
        qDebug().noquote() << "⚠️ No printer assigned " + operation + ". Image not printed.";
        co_return;
    }
    // Each width is built once and shared by the printers that need it, which avoids scaling the
    // picture again for every printer.
    const QByteArray job80 = imageJobBytes(image, 512);
    const QByteArray job58 = imageJobBytes(image, 384);
    auto jobFor = [&](const PrinterModel &p) {
        // A printer without a stored paper size gets the 80 mm job.
        return p.paperSize.value_or(QString()).contains(QLatin1String("58")) ? job58 : job80;
    };
    // Whether a printer can print is the printer's own answer, not a mark from the server: those not
    // known to be connected are asked, all at once.
    const QPointer<PrinterManagerController> guard(manager);
    const QPointer<PaperSizePrintController> jobs(dispatcher);
    // QCoro tasks start running when they are created, so filling this list starts all the probes
    // before the first is awaited. Three printers that each need two seconds take about two in
    // total, not six.
    std::vector<QCoro::Task<bool>> answers;
    for (const PrinterModel &p : printers)
        answers.push_back(manager->probePrinter(p));
    QList<PaperSizePrintController::Send> sends;
    // Answers were added in the order of printers, so the same index names the printer. Sorting or
    // filtering either list in between would send jobs to the wrong one.
    for (size_t i = 0; i < answers.size(); ++i)
        if (co_await std::move(answers[i]))
            sends << PaperSizePrintController::Send{printers[int(i)], jobFor(printers[int(i)])};
    // Any of the three objects may have been destroyed during the probes, so they are checked
    // before the next use.
    if (!self || !guard || !jobs)
        co_return;
    if (sends.isEmpty()) {
        // Nothing can print now: the job waits under the print failures for Retry.
        qWarning().noquote() << "⚠️ No connected printer for the image job";
        // Jobs are kept only when no printer answered, one for each assigned printer and at that
        // printer's width.
        for (const PrinterModel &p : printers)
            jobs->keepFailed(PaperSizePrintController::Send{p, jobFor(p)}, QStringLiteral("Printer not connected"));
        ToastBus::show(QStringLiteral("No printer is connected. The bill is kept for Retry."));
        co_return;
    }
    // Awaited so that an error in sending still reaches startJob, which reports it.
    co_await jobs->sendEach(sends);
}

// Fetches the order and hands it to the dispatcher. It does not look at the regional-language
// setting, so a bill printed by id does not take the painted road. A failed reply ends it without
// a message on screen.
QCoro::Task<> PrinterController::startPrintOrderbyOrderId(qint64 orderId)
{
    qDebug().noquote() << "startPrintOrderbyOrderId 1";
    try {
        const BaseResponse r = co_await OrderRepo().getOrderById(orderId);
        if (!r.ok() || !r.data.is_object())
            co_return;
        const OrderModel order = OrderModel::fromJson(r.data);
        // The order carries its store's settings (admin PIN included): only its number is logged.
        qDebug().noquote() << "orderModel" << order.id.value_or(0);
        if (!m_printerSize)
            m_printerSize = Registry::instance().tryFind<PaperSizePrintController>();
        if (m_printerSize)
            startJob(m_printerSize->printerOrderMain(order), QStringLiteral("Bill print"));
    } catch (const std::exception &e) {
        qWarning().noquote() << "error " << e.what();
    }
}

// Prints one kitchen ticket by its id. The manager divides the ticket into shares for the
// printers, and the dispatcher prints them. With either of them absent, or with no shares, nothing
// is printed.
QCoro::Task<> PrinterController::startPrintKOTbyId(qint64 kotId)
{
    ErrorLogger::logError(QStringLiteral("Start printing kotby id"), {}, QStringLiteral("KOT"));
    qDebug().noquote() << "startPrintKOTbyId";
    try {
        auto *manager = printerManagerController();
        auto *dispatcher = m_printerSize ? m_printerSize.data() : Registry::instance().tryFind<PaperSizePrintController>();
        if (!manager || !dispatcher)
            co_return;
        const auto shares = co_await manager->getPrinterItemsByKotId(kotId);
        // Started, not awaited: a dead kitchen printer never holds up what prints after it.
        if (shares && !shares->isEmpty())
            startJob(dispatcher->printKotToAssignedDevices(*shares, false), QStringLiteral("KOT print"));
    } catch (const std::exception &e) {
        qWarning().noquote() << "error " << e.what();
    }
}

QCoro::Task<> PrinterController::startPrintKOTbyOrderId(qint64 orderId)
{
    qDebug().noquote() << "startPrintKOTbyOrderId 1";
    try {
        auto *manager = printerManagerController();
        auto *dispatcher = m_printerSize ? m_printerSize.data() : Registry::instance().tryFind<PaperSizePrintController>();
        if (!manager || !dispatcher)
            co_return;
        // The same road as for a ticket id, but the shares are looked up by order, and the
        // dispatcher is called with true instead of false.
        const auto shares = co_await manager->getPrinterItemsByOrderId(orderId);
        if (shares && !shares->isEmpty())
            startJob(dispatcher->printKotToAssignedDevices(*shares, true), QStringLiteral("KOT print"));
    } catch (const std::exception &e) {
        qWarning().noquote() << "error " << e.what();
    }
}

// An order made without tickets has no KOT number of its own: its ticket carries the bill's number, as the
// painted ticket does.
void PrinterController::numberTicketsByBill(QList<PrinterWiseItem> &shares, const QString &billNo)
{
    // Works on the caller's list in place. With bill number 42, a share that has ticket number 7
    // keeps it and one without a number gets 42. The details are copied and stored back because a
    // share may have none yet.
    for (PrinterWiseItem &share : shares) {
        KotDetails details = share.kotDetails.value_or(KotDetails{});
        if (details.displayKotNos().isEmpty()) {
            details.kotNo = billNo;
            share.kotDetails = details;
        }
    }
}

// Prints the bill and the kitchen tickets of one order. The bill job is started first and not
// awaited, so a slow bill printer does not delay the tickets.
QCoro::Task<> PrinterController::startPrintingKotWithOrder(std::optional<OrderModel> order)
{
    if (!order) {
        ToastBus::show(someWrong());
        co_return;
    }
    qDebug().noquote() << "Auto print 2 " + order->customerType.value_or(QString());
    auto *manager = printerManagerController();
    auto *dispatcher = m_printerSize ? m_printerSize.data() : Registry::instance().tryFind<PaperSizePrintController>();
    if (!manager || !dispatcher)
        co_return;
    // The bill goes the road PRINT BILL takes: painted as an image on an 80 mm regional-language store.
    if (selectedPageSize() == 1 && ReceiptSettings::current().printInRegionalLanguage)
        startJob(printOrder(order), QStringLiteral("Bill print"));
    else
        startJob(dispatcher->printerOrderMain(*order), QStringLiteral("Bill print"));
    auto shares = co_await manager->getPrinterItemsByOrderId(order->id.value_or(0));
    if (!shares || shares->isEmpty())
        co_return;
    // Has to come before the dispatch below, which prints the numbers the shares hold at that
    // moment.
    numberTicketsByBill(*shares, order->billNo());
    startJob(dispatcher->printKotToAssignedDevices(*shares, true), QStringLiteral("KOT print"));
}

// Prints the kitchen ticket of an order without its bill. The painted road uses the entries
// collected here from the order itself; the other road asks the manager for each printer's shares.
QCoro::Task<> PrinterController::startPrintingPickupDeliveryKot(OrderModel order)
{
    qDebug().noquote() << "startPrintingPickupDeliveryKot:" << order.id.value_or(0);
    // Taken before any wait, so the painted ticket shows when printing was asked for and not when
    // the painting finished.
    const QDateTime now = Clock::get().now();
    const QString kotNo = order.billNo();
    const QString orderFor = order.customerType.value_or(QStringLiteral("DINE IN"));
    QList<KotImageEntry> entries;
    QHash<QString, QString> remarks;
    for (const OrderProduct &line : order.orderProducts.value_or(QList<OrderProduct>{})) {
        const QString name = line.productFullName();
        entries << KotImageEntry{name, line.addOnItems.value_or(QList<AddOn>{}), line.quantity.value_or(0)};
        remarks.insert(name, line.remark.value_or(QString()));
    }
    if (selectedPageSize() == 1 && ReceiptSettings::current().printInRegionalLanguage) {
        qDebug().noquote() << "generateKOTBytes order for: " + orderFor;
        // Named variables built before the await, for the same reason as in printOrder.
        QString createdBy = order.createdByName.value_or(QString());
        QString tableName = order.tableName();
        const QByteArray png = co_await generateKOTImage(std::move(createdBy), remarks, entries, kotNo, orderFor, now,
                                                         std::move(tableName));
        // The kitchen operation is passed, so the picture goes to the printers assigned to tickets
        // and not to those for bills.
        startJob(printImageToPrinter(png, printop::Kot), QStringLiteral("KOT image print"));
        co_return;
    }
    qDebug().noquote() << "generateKOTBytes order for kot string : " + order.kotNosString();
    auto *manager = printerManagerController();
    auto *dispatcher = m_printerSize ? m_printerSize.data() : Registry::instance().tryFind<PaperSizePrintController>();
    if (!manager || !dispatcher)
        co_return;
    auto shares = co_await manager->getPrinterItemsByOrderId(order.id.value_or(0));
    if (!shares || shares->isEmpty())
        co_return;
    // Gives shares without a ticket number the bill's number, so both roads print the same one for
    // such an order.
    numberTicketsByBill(*shares, kotNo);
    startJob(dispatcher->printKotToAssignedDevices(*shares, true), QStringLiteral("KOT print"));
}
