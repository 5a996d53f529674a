// The composition root: every feature's routes, pages and seams (composeApplication), the start-up
// controllers in the start-up order (registerStartupControllers), and the connections between features
// that meet at run time (the invoice settings feed printing, the admin PIN editor, the shell's header
// actions and the expense receipt; reports and contacts print through the printing module).

#include "app/Composition.h"
#include "core/Detached.h"

#include "app/AppLiveServices.h"
#include "app/AppStoreServices.h"
#include "app/PageRoutes.h"
#include "app/SplashController.h"
#include "app/Startup.h"
#include "auth/AuthController.h"
#include "auth/AuthRoutes.h"
#include "auth/MetaDataController.h"
#include "auth/UserController.h"
#include "addons/AddOnsController.h"
#include "cart/CartController.h"
#include "cart/Sale.h"
#include "cart/SalePayment.h"
#include "catalog/CatalogCategories.h"
#include "billingscreen/CartScreenModel.h"
#include "catalog/BatchRepo.h"
#include "catalog/HSNController.h"
#include "catalog/InventoryRepo.h"
#include "contacts/CustomerController.h"
#include "core/Assembly.h"
#include "core/Modules.h"
#include "core/Registry.h"
#include "core/Seam.h"
#include "db/DatabaseService.h"
#include "expenses/ExpenseController.h"
#include "i18n/LanguageSelectionController.h"
#include "i18n/LocalString.h"
#include "invoices/InvoiceController.h"
#include "invoices/InvoiceOrder.h"
#include "live/LiveHandlers.h"
#include "net/BaseService.h"
#include "ui/WriteRights.h"
#include "net/NetworkBannerController.h"
#include "net/NetworkController.h"
#include "net/NoInternetController.h"
#include "net/SocketController.h"
#include "notify/NotificationController.h"
#include "notify/LocalNotifications.h"
#include "notify/NotifySetup.h"
#include "marketplace/VendaloController.h"
#include "orders/OrderController.h"
#include "orders/OrderModel.h"
#include "orders/OrderScreens.h"
#include "app/StoreDatabaseServices.h"
#include "catalog/LocalProductRepository.h"
#include "inventory/InventoryController.h"
#include "stock/InventoryStockCatalogue.h"
#include "net/SessionManager.h"
#include "printing/PrinterController.h"
#include "billing/BillingControllers.h"
#include "billing/DiscountModels.h"
#include "store/StoreScreens.h"
#include "sync/ProductSyncRunner.h"
#include "sync/QueueLinkWatch.h"
#include "tables/TableService.h"
#include "printing/PaperSizePrintController.h"
#include "printing/PrinterManagerController.h"
#include "printing/ReceiptSettings.h"
#include "reports/SalesController.h"
#include "shell/HomeController.h"
#include "shell/ShellActions.h"
#include "shell/UpdateAnnouncement.h"
#include "start/StartRoutes.h"
#include "store/CurrentStore.h"
#include "store/StoreController.h"
#include "store/StorePinSettings.h"
#include "ui/DateRangeController.h"
#include "ui/DownloadController.h"
#include "ui/Utils.h"
#include "ui/Theme.h"

#include <QCoreApplication>
#include <QCoroTask>

namespace {

ReceiptSettings receiptSettingsFrom(const InvoiceController &c)
{
    ReceiptSettings s;
    s.printInRegionalLanguage = c.printInRegionalLanguage();
    s.printStoreLogoUrl = c.printStoreLogoUrl();
    s.showLogoUrl = c.showLogoUrl();
    s.billHeaderFontSize = c.billHeaderFontSize();
    s.billNormalFontSize = c.billNormalFontSize();
    s.headerNotesBelowAddressEnable = c.headerNotesBelowAddressEnable();
    s.headerNotesBelowAddress = c.headerNotesBelowAddressController();
    s.headerNoteBold = c.headerNoteBold();
    s.alternateMobile = c.alternateMobileController();
    s.hideMobileNumber = c.hideMobileNumber();
    s.hideFSSAINumber = c.hideFSSAINumber();
    s.hideGstNumber = c.hideGstNumber();
    s.hideRupeeSymbol = c.hideRupeeSymbol();
    s.enableBillNo = c.enableBillNo();
    s.billNoLabel = c.billNoLabel();
    s.enableKotNo = c.enableKotNo();
    s.kotNoLabel = c.kotNoLabel();
    s.thermalItemFieldSequence = c.thermalItemFieldSequence();
    s.enableWordWrap = c.enableWordWrap();
    s.hideCgstSgst = c.hideCgstSgst();
    s.hideAmountPaid = c.hideAmountPaid();
    s.showPaymentMethod = c.showPaymentMethod();
    s.showPaymentStatus = c.showPaymentStatus();
    s.showBillStatus = c.showBillStatus();
    s.enableLoyaltyDiscount = c.enableLoyaltyDiscount();
    s.showInvoiceQr = c.showInvoiceQr();
    s.paymentQrText = c.paymentQrText();
    s.enableAlternateQrString = c.enableAlternateQrString();
    s.alternateQrString = c.alternateQrString();
    s.qrSize = c.qrSize();
    s.footerText = c.footerText().isEmpty() ? LocalString::instance().tr(QStringLiteral("thanks")) : c.footerText();
    s.belowFooterNotesEnable = c.belowFooterNotesEnable();
    s.belowFooterNotes = c.belowFooterNotesController();
    s.belowFooterNotesBold = c.belowFooterNotesBold();
    s.enablePoweredByKiravo = c.enablePoweredByKiravo();
    s.billHeight = c.billHeight();
    s.printerBeepNumber = c.printerBeepNumber();
    s.defaultInvoiceFormat = c.defaultInvoiceFormat();
    return s;
}

// Runs a task to its end without a waiter.

InvoiceController *invoiceSettings() { return Registry::instance().tryFind<InvoiceController>(); }

template <class Fn> void withPaperSizePrinting(Fn fn)
{
    if (auto *printing = Registry::instance().tryFind<PaperSizePrintController>())
        fn(*printing);
    else
        qWarning().noquote() << "⚠️ Printing is not available";
}

void wireFeatures()
{
    // The sale reads the store's charges (billing's list), the loyalty switch (invoice settings) and look-up
    // (discounts), the chosen customer types (cart settings), and clears the customer search with the sale.
    auto &cart = CartController::hooks();
    cart.storeCharges = [](QString storeId) -> QCoro::Task<Json> {
        OtherChargesController *charges = OtherChargesController::ensureRegistered();
        co_await charges->fetchAllOtherCharges(storeId);
        Json definitions = Json::array();
        for (const OtherCharge &c : charges->charges())
            definitions.push_back(c.toJson());
        co_return definitions;
    };
    cart.clearCustomerSuggestions = [] {
        if (auto *customers = Registry::instance().tryFind<CustomerController>())
            customers->clearCustomerSuggestions();
    };
    cart.loyaltyEnabled = [] {
        auto *invoice = Registry::instance().tryFind<InvoiceController>();
        return invoice && invoice->enableLoyaltyDiscount();
    };
    cart.loyaltyLookUp = [](QString mobile, double amount) -> QCoro::Task<std::optional<GetDiscount>> {
        auto *discounts = Registry::instance().tryFind<DiscountController>();
        if (!discounts)
            discounts = DiscountController::ensureRegistered();
        co_return co_await discounts->getDiscount(std::move(mobile), amount);
    };
    cart.customerTypes = [] {
        auto *settings = Registry::instance().tryFind<CartSettingController>();
        return settings ? settings->selectedCustomerTypes() : QStringList{};
    };
    // The receipt's next-visit offer is the loyalty controller's `nextVisitDiscount`: printing sets it
    // and prints it from there.
    PrinterController::services().setNextVisitDiscount = [](const Json &offer) {
        DiscountData d;
        if (offer.is_object() && !offer.empty()) {
            try {
                d = DiscountData::fromJson(offer);
            } catch (const std::exception &e) {
                qWarning().noquote() << "⚠️ Next-visit offer unreadable: " + QString::fromUtf8(e.what());
            }
        }
        if (auto *c = DiscountController::ensureRegistered())
            c->setNextVisitDiscount(d);
    };
    PrinterController::services().nextVisitDiscount = []() -> Json {
        auto *c = Registry::instance().tryFind<DiscountController>();
        if (!c || !c->nextVisitDiscount().discountValue)
            return Json::object();
        return c->nextVisitDiscount().toJson();
    };
    ReceiptSettings::setProvider([] {
        if (auto *c = invoiceSettings())
            return receiptSettingsFrom(*c);
        ReceiptSettings s;
        s.footerText = LocalString::instance().tr(QStringLiteral("thanks"));
        return s;
    });

    StorePinSettings::sink() = [](const AdminPinChange &change) {
        auto *c = invoiceSettings();
        if (!c)
            return;
        c->setEnableAdminPin(change.enableAdminPin);
        if (change.adminPin)
            c->setAdminPinController(*change.adminPin);
        c->setIsPinVerified(change.isPinVerified);
        detached::start([](InvoiceController *holder) -> QCoro::Task<> { co_await holder->saveInvoiceSetting(); }(c));
    };

    // The website cards save their settings on their own; the invoice settings hold the whole map and
    // send it back with every full save, so they take each saved value.
    StoreController::hooks().websiteSettingSaved = [](const Json &saved) {
        auto *c = invoiceSettings();
        if (!c || !saved.is_object())
            return;
        for (const auto &[key, value] : saved.items()) {
            if (key == "enableCashOnDelivery" && value.is_boolean())
                c->setEnableCashOnDelivery(value.get<bool>());
            else if (key == "enableOnlinePayment" && value.is_boolean())
                c->setEnableOnlinePayment(value.get<bool>());
            else if (key == "onlineStoreViewType" && value.is_string())
                c->setOnlineStoreViewType(json::qs(value.get<std::string>()));
            else
                qWarning().noquote() << "⚠️ Website setting not held by the invoice settings:" << json::qs(key);
        }
    };

    auto &shell = ShellActions::hooks();
    // The shell's "Create Sale" and sign-out empty the sale in progress.
    shell.clearCart = [] {
        if (Sale *sale = Sale::current())
            sale->emptySale();
    };
    shell.updateInvoiceTableOrdering = [](bool on) {
        if (auto *c = invoiceSettings()) {
            c->setEnableTableOrdering(on);
            c->updateEnableTableOrdering(on);
        }
    };
    shell.reloadInvoiceSettings = []() -> QCoro::Task<> {
        if (auto *c = invoiceSettings())
            co_await c->getInvoiceSetting();
    };
    shell.scanPrinters = [] {
        if (auto *manager = Registry::instance().tryFind<PrinterManagerController>())
            detached::start([](PrinterManagerController *m) -> QCoro::Task<> { co_await m->scanAllPrinterAndConnect(); }(manager));
    };

    ExpenseController::setSignatureProvider([] {
        auto *c = invoiceSettings();
        return c ? c->signatureImage() : QString();
    });

    SalesController::setZReportPrinter([](const Json &figures) {
        withPaperSizePrinting([&](PaperSizePrintController &p) {
            detached::start([](PaperSizePrintController *printer, Json data) -> QCoro::Task<> {
                co_await printer->printZReportMain(std::move(data));
            }(&p, figures));
        });
    });

    // The staff picker in sale mode gives the sale its staff member.
    UserController::pickTargets().saleStaffId = []() -> std::optional<qint64> {
        auto *payment = SalePayment::current();
        return payment && payment->assignedStaffId() ? std::optional<qint64>(payment->assignedStaffId()) : std::nullopt;
    };
    UserController::pickTargets().setSaleStaff = [](const QString &fieldText, qint64 id, const QString &name) {
        if (auto *payment = SalePayment::current()) {
            payment->setStaffNameController(fieldText);
            payment->setAssignedStaffId(id);
            payment->setAssignedStaffName(name);
        }
    };
    // A pull without a button of its own shows its progress in the window's dialog.
    ProductSyncRunner::host().openProgress = [](SyncProgressHolder *progress, bool withDoneAction) {
        auto *dialog = Registry::instance().tryFind<SyncRunnerDialog>();
        if (!dialog || !dialog->isHosted())
            return false;
        Q_EMIT dialog->openProgressRequested(progress, withDoneAction);
        return true;
    };
    ProductSyncRunner::host().closeProgress = [] {
        if (auto *dialog = Registry::instance().tryFind<SyncRunnerDialog>())
            Q_EMIT dialog->closeProgressRequested();
    };
    // A sale's stock change reloads the stock of the add-ons it used.
    InventoryStockCatalogue::addonStockRefresh() = [](QSet<qint64> ids) -> QCoro::Task<> {
        if (auto *addons = Registry::instance().tryFind<AddOnsController>())
            co_await addons->refreshAddonsStockFromDb(QList<qint64>(ids.cbegin(), ids.cend()));
    };

    CustomerController::ledgerPrinter() = [](const CustomerModel &customer, const std::vector<DueTransactions> &entries) {
        Json list = Json::array();
        for (const DueTransactions &e : entries)
            list.push_back(e.toJson());
        Json who = customer.toJson(); // the written form: the due is added for the statement's total
        who["dueAmount"] = customer.due();
        withPaperSizePrinting([&](PaperSizePrintController &p) {
            detached::start([](PaperSizePrintController *printer, Json c, Json l) -> QCoro::Task<> {
                co_await printer->printLedgerDataMain(std::move(c), std::move(l));
            }(&p, std::move(who), std::move(list)));
        });
    };
}

// Readers of the selected store and its settings that lower layers need.
void wireStoreReaders()
{
    OrderModel::setSelectedStoreNameProvider([] {
        auto *store = Registry::instance().tryFind<StoreController>();
        return store ? store->selectedStoreName() : QString();
    });
    // Receipts and invoices print on the paper the printer settings chose.
    InvoiceController::setPaperIndexProvider([] {
        auto *printer = Registry::instance().tryFind<PrinterController>();
        return printer ? printer->selectedPageSize() : 1;
    });
    // A tapped card of the billing screen plays its sound; the restaurant tables play the order sound for
    // a new online order and switch table ordering off when the store has no table.
    CartScreenModel::hooks().playSound = [](const QString &asset, double volume) { playAudioSafely(asset, volume); };
    // An invoice's order as the order screens hold it (its status, history and tickets with it).
    InvoiceOrder::screensMap() = [](const OrderModel &order) { return OrderScreens::mapOf(order); };
    TableService::hooks().playSound = [](const QString &asset, double volume) { playAudioSafely(asset, volume); };
    TableService::hooks().setTableOrdering = [](bool on) {
        if (auto *store = CurrentStore::find())
            store->setEnableTableOrdering(on);
    };
    // A notification of a new order shows it: the bill list back on page 1, the online-orders tab, the
    // online orders and the store's tables reloaded (the order controller made when none is registered).
    setOrderListRefresh([] {
        Registry &r = Registry::instance();
        if (!r.tryFind<SessionManager>())
            r.putShared(std::make_shared<SessionManager>());
        auto *orders = r.tryFind<OrderController>();
        if (!orders)
            orders = r.put(std::make_unique<OrderController>());
        orders->setCurrentPage(1);
        orders->setTabIndex(1);
        detached::start(orders->getOnlineOrders());
        if (auto *tables = r.tryFind<TableService>())
            detached::start(tables->getStoreTables());
    });
    // The store settings reload the restaurant tables when table ordering turns on; the connectivity
    // listener follows the network controller's source.
    StoreController::hooks().reloadStoreTables = [] {
        if (auto *tables = Registry::instance().tryFind<TableService>())
            detached::start(tables->reloadStoreTables());
    };
    StoreController::hooks().connectivity = []() -> ConnectivitySource * {
        auto *network = Registry::instance().tryFind<NetworkController>();
        return network ? network->connectivity() : nullptr;
    };
    // The master-data refresh of the splash reloads the price categories from the server.
    SplashController::services().refreshPriceCategories = []() -> QCoro::Task<> {
        if (auto *priceCategories = CatalogPriceCategories::find())
            co_await priceCategories->load(true);
    };
    // The home screen's expiry alert: the store's batches expiring within 30 days.
    HomeController::setExpiringBatchesProvider([]() -> QCoro::Task<HomeController::ExpiringBatchCounts> {
        const BatchResponse answer = co_await BatchRepo().getExpiringBatches();
        HomeController::ExpiringBatchCounts counts;
        if (!answer.status || !answer.data)
            co_return counts;
        for (const Batch &b : *answer.data)
            (b.isExpired() ? counts.expired : counts.expiringSoon) += 1;
        co_return counts;
    });
}

} // namespace

namespace kiravo {

void composeApplication()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    Assembly &a = Assembly::instance();
    a.addRoutes("app", PageRoutes::appRoutes());
    // The desktop settings' language page is the same screen.
    a.addShellPage("app", QStringLiteral("LanguageSelectionScreen"), QUrl(QStringLiteral("qrc:/Kiravo/i18n/qml/LanguageSelectionScreen.qml")));
    a.addRoutes("start", StartRoutes::routes());
    modules::database::compose(a);
    installStoreDatabaseServices();
    orderservices::install(std::make_shared<StoreOrderServices>());
    modules::stock::compose(a);
    modules::sync::compose(a);
    modules::inventory::compose(a);
    modules::addons::compose(a);
    modules::producteditor::compose(a);
    modules::products::compose(a);
    modules::bulk::compose(a);
    modules::billing::compose(a);
    modules::billingscreen::compose(a);
    modules::shell::compose(a);
    modules::auth::compose(a);
    modules::store::compose(a);
    modules::notify::compose(a);
    modules::printing::compose(a);
    modules::invoices::compose(a);
    modules::contacts::compose(a);
    modules::orders::compose(a);
    modules::reports::compose(a);
    modules::expenses::compose(a);
    modules::appointments::compose(a);
    modules::discounts::compose(a);
    modules::promotions::compose(a);
    modules::purchases::compose(a);
    modules::marketplace::compose(a);
    modules::tables::compose(a);
    modules::milk::compose(a);
    startup::installStoreServices();
    installSocketSignOutStep();
    Utils::installSignOutStep();
    // Every write asks the rights table before it is sent.
    BaseService::setWriteRefusal(&writerights::refusal);
    // The root-page choice (desktop shell from 600 logical pixels) reads the main window's width.
    auto windowWidth = [] { return Theme::instance().windowSize().width(); };
    SplashController::services().windowWidth = windowWidth;
    AuthController::hooks().windowWidth = windowWidth;
    wireFeatures();
    wireStoreReaders();
}

void registerStartupControllers()
{
    Registry &r = Registry::instance();
    // The HTTP service (lazy).
    r.lazyPut<BaseService>([] { return new BaseService; });
    // The selected store, before any screen opens.
    modules::store::registerControllers();
    modules::billingscreen::registerControllers();
    // Sign-in (permanent).
    modules::auth::registerControllers();
    // The shells' controllers live for the whole process.
    r.put(std::make_unique<HomeController>(), true);
    r.put(std::make_unique<UpdateAnnouncement>(), true);
    // The catalogue's REST repository (for the whole run) and the HSN/GST look-up (built on first use).
    r.put(std::make_unique<InventoryRepo>(), true);
    r.lazyPut<HSNController>([] { return new HSNController; }, true);
    modules::cart::registerControllers();
    modules::billing::registerControllers();
    modules::tables::registerControllers();
    modules::inventory::registerControllers();
    modules::addons::registerControllers();
    modules::products::registerControllers();
    // The order lists and sales figures.
    if (auto *orders = r.put(std::make_unique<OrderController>(), true))
        orders->onInit();
    modules::printing::registerPrinter();
    modules::printing::registerPrinterManager();
    modules::printing::registerPaperSize();
    modules::bulk::registerControllers();
    modules::invoices::registerControllers();
    // Every live-event controller (the shell builds a new one after sign-out) gets the notification,
    // purchase-bill and milk handlers.
    SocketController::setSetupHook(
        [](SocketController &live) { installLiveHandlers(live, std::make_shared<AppLiveServices>()); });
    r.put(std::make_unique<SocketController>(), true);
    // The appointment controller, with the live channel that shows its bookings.
    modules::appointments::registerControllers();
    r.put(std::make_unique<DateRangeController>());
    r.lazyPut<NotificationController>([] { return new NotificationController; });
    r.put(std::make_unique<DownloadController>());
    r.put(std::make_unique<LanguageSelectionController>());
    // The translation tables: the process-wide instance, shared with the registry.
    r.putShared(std::shared_ptr<LocalString>(&LocalString::instance(), [](LocalString *) {}));
    r.put(std::make_unique<NetworkBannerController>());
    r.put(std::make_unique<NetworkController>(), true);
    // A store's counter open (its store file) sells offline under the offline strip: no dialog covers it.
    NetworkController::setDialogWanted([] { return !DatabaseService::isDatabaseInitialized(); });
    r.put(std::make_unique<NoInternetController>());
    BaseService::setResponseTimeSink(&NetworkController::reportApiResponseTime);
    // The live channel tries again whenever a connection comes back.
    if (auto *network = r.tryFind<NetworkController>(); network && network->connectivity()) {
        QObject::connect(network->connectivity(), &ConnectivitySource::connectivityChanged, network,
                         [](const QStringList &kinds) {
                             if (kinds.isEmpty())
                                 return;
                             if (auto *live = Registry::instance().tryFind<SocketController>())
                                 live->onConnectivityRestored();
                         });
    }
    // And when the server answers again after a time without it (the live channel may have stopped retrying
    // meanwhile, with the device's own connection never lost).
    QObject::connect(&QueueLinkWatch::instance(), &QueueLinkWatch::onlineChanged, &QueueLinkWatch::instance(), [](bool online) {
        if (!online)
            return;
        if (auto *live = Registry::instance().tryFind<SocketController>())
            live->onConnectivityRestored();
    });
    modules::sync::registerControllers();
    modules::help::registerControllers();
    modules::marketplace::registerControllers();
    modules::reports::registerControllers();
    modules::marketplace::registerLazyControllers();
}

QStringList compositionErrors()
{
    // Seam holders built on first use: touched here so that the ones nothing filled are listed too.
    (void)AuthController::hooks();
    (void)ShellActions::hooks();
    (void)InventoryController::hooks();
    (void)CartScreenModel::hooks();
    (void)CartController::hooks();
    (void)StoreController::hooks();
    (void)PrinterController::services();
    (void)LocalProductRepository::hooks();
    (void)SplashController::services();
    (void)startup::hooks();
    (void)SessionManager::signOutSteps();
    (void)UserController::storeContext();
    (void)MetaDataController::reportContext();
    (void)StoreScreens::screenLockMirror();
    (void)StorePinSettings::sink();
    (void)CustomerController::ledgerPrinter();
    (void)ProductSyncRunner::host();
    (void)UserController::pickTargets();
    (void)VendaloController::printing();
    QStringList errors = Assembly::instance().errors();
    for (const QString &seam : Seams::missing())
        errors.append(QStringLiteral("seam \"%1\" is not filled").arg(seam));
    return errors;
}

} // namespace kiravo
