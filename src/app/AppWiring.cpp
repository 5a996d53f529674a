// Connects features that meet at run time: the invoice settings feed printing, the admin PIN editor and
// the shell's header actions and the expense receipt's signature; reports and contacts print through the
// printing module.

#include "contacts/CustomerController.h"
#include "core/ControllerProviders.h"
#include "core/Registry.h"
#include "expenses/ExpenseController.h"
#include "i18n/LocalString.h"
#include "invoices/InvoiceController.h"
#include "printing/PaperSizePrintController.h"
#include "printing/PrinterManagerController.h"
#include "printing/ReceiptSettings.h"
#include "reports/SalesController.h"
#include "shell/ShellActions.h"
#include "store/StorePinSettings.h"

#include <QCoreApplication>
#include <QCoroTask>

namespace {

// Fills the hooks other features expose with lambdas that look up their controller in the registry
// when called, so no controller pointer is kept between calls. Settings flow out as a by-value
// snapshot built here, while PIN and table-ordering changes flow back into the same invoice
// controller. When a controller is absent, a hook falls back to a default, does nothing or logs a
// warning. Saving, scanning and printing are coroutines started without a waiter, so those hooks
// can return before the work ends.
ReceiptSettings receiptSettingsFrom(const InvoiceController &c)
{
    // Copied field by field: a setting added to ReceiptSettings keeps its default on receipts
    // until it gets a line here too.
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
    // An empty footer is replaced by the translated "thanks"; a footer of "Visit again" is passed
    // on as it stands.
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
void detach(QCoro::Task<> task) { QCoro::connect(std::move(task), QCoreApplication::instance(), [] {}); }

// Null while no invoice controller is registered, so callers test the result before using it.
InvoiceController *invoiceSettings() { return Registry::instance().tryFind<InvoiceController>(); }

// Calls fn at most once and before returning, so callers may capture locals by reference and move
// from them inside fn. Without a print controller the job is dropped with a warning, not queued.
template <class Fn> void withPaperSizePrinting(Fn fn)
{
    if (auto *printing = Registry::instance().tryFind<PaperSizePrintController>())
        fn(*printing);
    else
        qWarning().noquote() << "⚠️ Printing is not available";
}

void wire()
{
    ReceiptSettings::setProvider([] {
        if (auto *c = invoiceSettings())
            return receiptSettingsFrom(*c);
        // Without invoice settings a receipt still gets default settings and the same translated
        // footer.
        ReceiptSettings s;
        s.footerText = LocalString::instance().tr(QStringLiteral("thanks"));
        return s;
    });

    StorePinSettings::sink() = [](const AdminPinChange &change) {
        auto *c = invoiceSettings();
        if (!c)
            return;
        c->setEnableAdminPin(change.enableAdminPin);
        // The PIN is optional: a change that carries none leaves the PIN already held untouched.
        if (change.adminPin)
            c->setAdminPinController(*change.adminPin);
        c->setIsPinVerified(change.isPinVerified);
        // The save starts after all the setters, so it sees the new values. The controller is a
        // parameter, not a capture: a coroutine's parameters live in its frame, while captures
        // would die with this temporary lambda at its first suspension.
        detach([](InvoiceController *holder) -> QCoro::Task<> { co_await holder->saveInvoiceSetting(); }(c));
    };

    auto &shell = ShellActions::hooks();
    shell.updateInvoiceTableOrdering = [](bool on) {
        if (auto *c = invoiceSettings()) {
            c->setEnableTableOrdering(on);
            c->updateEnableTableOrdering(on);
        }
    };
    // Unlike the detached hooks, this one hands its task to the caller, who can await the reload;
    // without a controller it completes at once.
    shell.reloadInvoiceSettings = []() -> QCoro::Task<> {
        if (auto *c = invoiceSettings())
            co_await c->getInvoiceSetting();
    };
    shell.scanPrinters = [] {
        if (auto *manager = Registry::instance().tryFind<PrinterManagerController>())
            detach([](PrinterManagerController *m) -> QCoro::Task<> { co_await m->scanAllPrinterAndConnect(); }(manager));
    };

    ExpenseController::setSignatureProvider([] {
        auto *c = invoiceSettings();
        return c ? c->signatureImage() : QString();
    });

    SalesController::setZReportPrinter([](const Json &figures) {
        withPaperSizePrinting([&](PaperSizePrintController &p) {
            // The figures are copied into the coroutine's own parameter, because the caller's
            // reference may be gone before printing ends.
            detach([](PaperSizePrintController *printer, Json data) -> QCoro::Task<> {
                co_await printer->printZReportMain(std::move(data));
            }(&p, figures));
        });
    });

    CustomerController::ledgerPrinter() = [](const CustomerModel &customer, const std::vector<DueTransactions> &entries) {
        // Starts as an explicit array, so a customer with no entries yields [] rather than null.
        Json list = Json::array();
        for (const DueTransactions &e : entries)
            list.push_back(e.toJson());
        Json who = customer.toJson(); // the written form: the due is added for the statement's total
        // Set after toJson, so it holds the current due: with a due of 250, the printed customer
        // carries dueAmount 250.
        who["dueAmount"] = customer.due();
        withPaperSizePrinting([&](PaperSizePrintController &p) {
            detach([](PaperSizePrintController *printer, Json c, Json l) -> QCoro::Task<> {
                co_await printer->printLedgerDataMain(std::move(c), std::move(l));
            }(&p, std::move(who), std::move(list)));
        });
    };
}

// A namespace-scope object, constructed during static initialisation; it passes on the address of
// wire together with its place in the start-up order.
const ControllerProvider kWiring(startup_order::Late, &wire);

} // namespace
