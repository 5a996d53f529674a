// The invoice module's place in the application: the settings holder at its start-up slot, the admin PIN
// settings it gives the shell, the invoice screen route and the main menu's "Invoice Settings" page.

#include "core/ControllerProviders.h"
#include "core/Registry.h"
#include "core/RouteProviders.h"
#include "invoices/InvoiceController.h"
#include "shell/AdminPinHelper.h"
#include "shell/ShellRoutes.h"

namespace {

QUrl screen(const char *file) { return QUrl(QStringLiteral("qrc:/Kiravo/invoices/qml/") + QLatin1String(file)); }

void registerHolder() { Registry::instance().put(std::make_unique<InvoiceController>(), true); }

struct PinSeam
{
    PinSeam()
    {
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
};

std::vector<RouteEntry> routes()
{
    return {{QStringLiteral("/invoiceSettings"), screen("InvoiceSettings.qml"), &registerHolder, {}}};
}

const PinSeam kPinSeam;
const ControllerProvider kHolder(startup_order::InvoiceSettings, &registerHolder);
const RouteProvider kRoutes(&routes);
const ShellPage kPage(QStringLiteral("InvoiceSettingsPage"), screen("InvoiceSettingsPage.qml"));

} // namespace
