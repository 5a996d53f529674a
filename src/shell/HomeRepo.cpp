/*
 * Passes each home request on to a temporary StoreRepo, which lives until the awaited call has
 * finished, and reads the selected store id from the session.
 */
#include "shell/HomeRepo.h"

#include "core/Registry.h"
#include "net/SessionManager.h"
#include "store/StoreRepo.h"

QString RestHomeRepo::selectedStoreId()
{
    SessionManager *session = Registry::instance().tryFind<SessionManager>();
    SessionManager local;
    // With no SessionManager registered, a fresh local one answers instead.
    return (session ? session : &local)->getSelectedStoreId().value_or(QString());
}

// The store module's repository makes the requests.
QCoro::Task<BaseResponse> RestHomeRepo::getHomeData(QVariantMap filter)
{
    co_return co_await StoreRepo().getHomeData(std::move(filter));
}

QCoro::Task<BaseResponse> RestHomeRepo::getBanner() { co_return co_await StoreRepo().getBanner(); }

QCoro::Task<BaseResponse> RestHomeRepo::getPaymentByCategory(QVariantMap query)
{
    co_return co_await StoreRepo().getPaymentByCategory(std::move(query));
}
