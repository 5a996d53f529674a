// The billing configuration's place in the application: the other-charges and loyalty controllers at
// their start-up slots, the cart settings controller after the home controller has loaded the cart
// settings (splash and sign-in), the server side of the home controller's cart settings refresh, and the
// menu's "Charges Settings" and "Additional Settings" pages.

#include "app/SplashController.h"
#include "billing/BillingControllers.h"
#include "core/ControllerProviders.h"
#include "shell/CartSettingsSource.h"
#include "shell/ShellRoutes.h"

namespace {

QUrl screen(const char *file) { return QUrl(QStringLiteral("qrc:/Kiravo/billing/qml/") + QLatin1String(file)); }

CartSettingRepo &cartSettingsRemote()
{
    static CartSettingRepo repo;
    return repo;
}

const bool kSeams = [] {
    CartSettingsSource::setRemote(&cartSettingsRemote());
    SplashController::services().registerCartSettingController = [] { CartSettingController::ensureRegistered(); };
    return true;
}();

const ControllerProvider kCharges(startup_order::Cart + 1, [] { OtherChargesController::ensureRegistered(); });
const ControllerProvider kDiscount(startup_order::Discount, [] { DiscountController::ensureRegistered(); });
const ShellPage kChargesPage(QStringLiteral("OtherChargesListScreen"), screen("OtherChargesListScreen.qml"));
const ShellPage kSettingsPage(QStringLiteral("CartSettingScreen"), screen("CartSettingScreen.qml"));

} // namespace
