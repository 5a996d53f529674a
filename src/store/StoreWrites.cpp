/*
 * Carries out store operations for other features by passing them to the store repository and
 * telling the user the outcome. The selected store comes from the shared CurrentStore, which
 * setDefaultStore also updates, and list reloading is delegated to a loader supplied from outside.
 */
#include "store/StoreWrites.h"
#include "core/Toast.h"

#include "core/Json.h"
#include "core/Registry.h"
#include "i18n/LocalString.h"
#include "net/SessionManager.h"
#include "store/CurrentStore.h"
#include "ui/Utils.h"

StoreWrites::StoreWrites(std::shared_ptr<CurrentStore> current, QObject *parent)
    : QObject(parent), m_current(std::move(current))
{
}

StoreWrites *StoreWrites::find() { return Registry::instance().tryFind<StoreWrites>(); }

QCoro::Task<bool> StoreWrites::setDefaultStore(Store store)
{
    // Record first, then signal, so listeners already see the new store. Both precede the request,
    // and a refusal does not restore the earlier selection.
    m_current->setRecord(store);
    Q_EMIT storeSwitched();
    QString storeId = store.idText();
    BaseResponse answer = co_await m_repo.setDefaultStore(std::move(storeId));
    ToastBus::showAsSent(answer.message.value_or(QString()));
    if (!answer.ok())
        co_return false;
    SessionManager session;
    // Each token is checked on its own: one that is absent or not text leaves the saved one
    // untouched.
    if (answer.data.is_object()) {
        if (answer.data.contains("authToken") && answer.data["authToken"].is_string())
            session.saveToken(json::qs(answer.data["authToken"].get<std::string>()));
        if (answer.data.contains("refreshToken") && answer.data["refreshToken"].is_string())
            session.saveRefreshToken(json::qs(answer.data["refreshToken"].get<std::string>()));
    }
    co_return true;
}

QCoro::Task<> StoreWrites::deleteStoreByRelated(QString storeId)
{
    Utils::showLoading();
    BaseResponse answer;
    try {
        answer = co_await m_repo.deleteStoreData(storeId);
    } catch (...) {
        // The loading indicator must come down before the exception travels on, as the normal hide
        // below is then skipped.
        Utils::hideLoading();
        throw;
    }
    Utils::hideLoading();
    Utils::showToast(answer.ok() ? LocalString::instance().tr(QStringLiteral("sto_del"))
                                 : answer.message.value_or(QString()));
}

QCoro::Task<bool> StoreWrites::moveTable(qint64 newTableNo, QString newTableId, qint64 tableNo, QString tableId)
{
    // The argument built before the await: GCC 12 mishandles temporaries inside a co_await expression.
    const QString storeId = m_current->id();
    BaseResponse answer = co_await m_repo.moveTable(storeId, newTableNo, tableNo, tableId, newTableId);
    if (answer.ok()) {
        if (answer.message)
            Utils::showToast(*answer.message);
        co_return true;
    }
    if (answer.message)
        ToastBus::showAsSent(answer.message->toUpper());
    co_return false;
}

QCoro::Task<bool> StoreWrites::reloadStores()
{
    // No loader set reads as "nothing loaded", since calling an empty std::function would throw.
    if (!m_loadStores)
        co_return false;
    co_return co_await m_loadStores();
}
