// The billing configuration's entry points into the composition root: the server side of the home
// controller's cart-settings refresh, the cart settings controller made after the home controller has
// loaded the cart settings (splash and sign-in), the menu's "Charges Settings" and "Additional Settings"
// pages (compose); the other-charges and loyalty controllers (start-up, after the cart).

#include "core/StartupSeams.h"
#include "billing/BillingControllers.h"
#include "core/Assembly.h"
#include "core/Modules.h"
#include "core/Registry.h"
#include "shell/CartSettingsSource.h"

namespace {
QUrl screen(const char *file) { return QUrl(QStringLiteral("qrc:/Kiravo/billing/qml/") + QLatin1String(file)); }

CartSettingRepo &cartSettingsRemote()
{
    static CartSettingRepo repo;
    return repo;
}
} // namespace

void modules::billing::compose(Assembly &a)
{
    CartSettingsSource::setRemote(&cartSettingsRemote());
    // Each start and sign-in reads the settings of the store now open into the kept controller.
    startup::splashServices().registerCartSettingController = [] {
        if (auto *kept = Registry::instance().tryFind<CartSettingController>())
            kept->onInit();
        else
            CartSettingController::ensureRegistered();
    };
    a.addShellPage("billing", QStringLiteral("OtherChargesListScreen"), screen("OtherChargesListScreen.qml"));
    a.addShellPage("billing", QStringLiteral("CartSettingScreen"), screen("CartSettingScreen.qml"));
}

void modules::billing::registerControllers()
{
    OtherChargesController::ensureRegistered();
    DiscountController::ensureRegistered();
}
