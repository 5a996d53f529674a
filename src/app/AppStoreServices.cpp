#include "app/AppStoreServices.h"

#include "app/SplashController.h"
#include "auth/AuthController.h"
#include "auth/DeviceAuth.h"
#include "core/Registry.h"
#include "net/NoInternetController.h"
#include "net/SessionManager.h"
#include "shell/HomeController.h"
#include "store/StoreController.h"
#include "store/StoreRepo.h"
#include "store/StoreScreens.h"

#include <QDebug>
#include <QPointer>

namespace startup {

void installStoreServices()
{
    SplashServices &s = SplashController::services();
    s.initializeStores = []() -> QCoro::Task<> {
        StoreController *store = Registry::instance().find<StoreController>();
        co_await store->initializeStores();
    };
    s.storesFromStoredList = [] {
        auto *store = Registry::instance().tryFind<StoreController>();
        return store && store->storesFromStoredList();
    };
    s.startConnectivityListener = [](std::function<void()> onReconnect) {
        if (auto *store = Registry::instance().tryFind<StoreController>())
            store->startConnectivityListener(std::move(onReconnect));
    };
    s.showNoInternetDialog = [](std::function<void()> onSuccess) {
        if (auto *card = Registry::instance().tryFind<NoInternetController>()) {
            card->setRetryFunction([]() -> QCoro::Task<bool> {
                StoreController *store = Registry::instance().tryFind<StoreController>();
                if (!store)
                    co_return false;
                co_return co_await store->retryInitialization();
            });
            card->show(std::move(onSuccess));
            // The server answering again retries by itself, without waiting for a press.
            if (SplashController::services().whenServerAnswers)
                SplashController::services().whenServerAnswers([card = QPointer<NoInternetController>(card)] {
                    if (card)
                        card->retry();
                });
        } else if (auto *store = Registry::instance().tryFind<StoreController>()) {
            store->requestNoInternetDialog(std::move(onSuccess));
        }
    };

    SessionManager::signOutSteps().clearUserState = [] {
        if (auto *store = Registry::instance().tryFind<StoreController>())
            store->clearSession();
        if (auto *home = Registry::instance().tryFind<HomeController>())
            home->clearMenu();
    };
    // The next person signs in with empty fields, not the previous user's number and code.
    SessionManager::signOutSteps().clearSignInFields = [] {
        if (auto *auth = Registry::instance().tryFind<AuthController>()) {
            auth->setPhoneController(QString());
            auth->setOtpController(QString());
        }
    };
    SessionManager::signOutSteps().serverLogout = []() -> QCoro::Task<BaseResponse> {
        co_return co_await StoreRepo().authLogout();
    };

    StoreScreens::screenLockMirror() = [](bool enabled) { SplashController::setScreenLockEnabled(enabled); };

    // The screen lock: the account password checked by the system. Without a method, after a cancel or a
    // failed check, nothing passes.
    SplashController::services().authenticate = [](const QString &reason) -> QCoro::Task<bool> {
        co_return co_await DeviceAuth::authenticate(reason);
    };
    StoreController::hooks().authenticate = [](const QString &reason) -> QCoro::Task<bool> {
        if (!SplashController::services().authenticate)
            co_return false;
        try {
            co_return co_await SplashController::services().authenticate(reason);
        } catch (const DeviceAuthError &e) {
            qWarning().noquote() << "⚠️ Device authentication:" << e.what();
            co_return false;
        }
    };
}

} // namespace startup
