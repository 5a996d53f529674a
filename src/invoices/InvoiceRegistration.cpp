// The invoice module's place in the application: the settings holder at its start-up slot, the admin PIN
// settings it gives the shell, the invoice screen route and the main menu's "Invoice Settings" page.

#include "core/Assembly.h"
#include "core/Modules.h"
#include "core/Registry.h"
#include "invoices/InvoiceController.h"
#include "shell/AdminPinHelper.h"
#include "shell/ShellRoutes.h"

namespace {

QUrl screen(const char *file) { return QUrl(QStringLiteral("qrc:/Kiravo/invoices/qml/") + QLatin1String(file)); }

void registerHolder() { Registry::instance().put(std::make_unique<InvoiceController>(), true); }

std::vector<RouteEntry> routes()
{
    return {{QStringLiteral("/invoiceSettings"), screen("InvoiceSettings.qml"), &registerHolder, {}}};
}

} // namespace

void modules::invoices::registerControllers() { registerHolder(); }

void modules::invoices::compose(Assembly &a)
{
    a.addRoutes("invoices", routes());
    a.addShellPage("invoices", QStringLiteral("InvoiceSettingsPage"), screen("InvoiceSettingsPage.qml"));
    // The admin PIN prompt of the shell reads and confirms the PIN held by the invoice settings.
    AdminPinHelper::setSettingsProvider([] {
        AdminPinSettings s;
        if (auto *c = Registry::instance().tryFind<InvoiceController>()) {
            s.enableAdminPin = c->enableAdminPin();
            s.adminPin = c->adminPinController();
        }
        return s;
    });
    AdminPinHelper::setVerifiedSink([](bool verified) {
        if (auto *c = Registry::instance().tryFind<InvoiceController>())
            c->setIsPinVerified(verified);
    });
}
