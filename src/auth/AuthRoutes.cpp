#include "auth/AuthRoutes.h"

#include "auth/AuthController.h"
#include "auth/MetaDataController.h"
#include "auth/UserController.h"
#include "core/Registry.h"
#include "core/Assembly.h"
#include "core/Modules.h"
#include "core/Preferences.h"
#include "net/ErrorLogger.h"
#include "net/SessionManager.h"
#include "store/CurrentStore.h"

namespace {

QUrl screen(const char *file) { return QUrl(QStringLiteral("qrc:/Kiravo/auth/qml/") + QLatin1String(file)); }


} // namespace

std::vector<RouteEntry> AuthRoutes::routes()
{
    return {
        {kPhone, screen("PhoneScreen.qml"), &AuthRoutes::bindPhoneScreen, {}},
        {kOtp, screen("OtpScreen.qml"), {}, {}},
        {kSignup, screen("StoreSignupStep1.qml"), &AuthRoutes::bindSignIn, {}},
        {kWelcome, screen("StoreWelcomeScreen.qml"), &AuthRoutes::bindSignIn, {}},
        {kRelatedStores, screen("RelatedStoresScreen.qml"), &AuthRoutes::bindSignIn, {}},
        {kManageStaffs, screen("ManageStaffs.qml"), &AuthRoutes::bindStaff, {}},
        {kStaffDashboard, screen("StaffListBottom.qml"), &AuthRoutes::bindStaff, {}},
    };
}

void AuthRoutes::bindSignIn()
{
    // Permanent: the controller outlives the sign-in pages it serves (their routes close mid-login).
    Registry::instance().put(std::make_unique<AuthController>(), true);
    modules::store::registerControllers();
}

void AuthRoutes::bindPhoneScreen()
{
    try {
        Preferences::shared();
        Registry &r = Registry::instance();
        r.lazyPut<SessionManager>([] { return new SessionManager; });
        bindSignIn();
        r.find<AuthController>();
    } catch (const std::exception &e) {
        ErrorLogger::logError(QStringLiteral("Phone Screen navigaton"), {}, QStringLiteral("Unknown"),
                              {{QStringLiteral("Failure"), QString::fromUtf8(e.what())}});
    } catch (...) {
        ErrorLogger::logError(QStringLiteral("Phone Screen navigaton"));
    }
}

void AuthRoutes::bindStaff()
{
    modules::store::registerControllers();
    Registry::instance().put(std::make_unique<UserController>(), true);
}

void AuthRoutes::install() { Registry::instance().put(std::make_unique<AuthController>(), true); }

void modules::auth::registerControllers() { AuthRoutes::install(); }

void modules::auth::compose(Assembly &a)
{
    a.addRoutes("auth", AuthRoutes::routes());
    UserController::storeContext() = [] {
        StaffStoreContext c;
        auto *store = CurrentStore::find();
        if (!store)
            return c;
        const Store &s = store->record();
        c.storeId = s.id;
        c.ownerId = s.ownerId;
        c.storeMobile = s.mobile;
        c.loginMobile = store->login().mobile;
        c.loginId = store->login().id;
        return c;
    };
    MetaDataController::reportContext() = [] {
        LocationReportContext c;
        if (auto *store = CurrentStore::find()) {
            c.storeOwnerId = store->record().ownerId;
            c.userType = store->login().type;
        }
        return c;
    };
}
