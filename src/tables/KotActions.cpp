/*
 * Holds the list of running tickets and keeps it in step with the server: a load replaces the
 * whole list, replaceKot swaps a ticket in place, and an accepted removal of items starts a new
 * load without waiting for it. Listeners learn of changes through the signals, on failure as well
 * as on success.
 */
#include "tables/KotActions.h"

#include "core/Registry.h"
#include "core/Toast.h"
#include "i18n/LocalString.h"
#include "net/SessionManager.h"
#include "orders/OrderRepo.h"
#include "sync/SyncSupport.h"
#include "tables/TableService.h"

#include <QDebug>

namespace {

QString localText(const char *key) { return LocalString::instance().text(QString::fromLatin1(key)); }

// A 2xx answer whose body says "status": false is a refusal.
bool accepted(const BaseResponse &r)
{
    // Just a boolean false refuses: an answer without "status", or with a text or null there,
    // still counts as accepted.
    return r.ok() && !(r.data.is_object() && r.data.contains("status") && r.data["status"].is_boolean() &&
                       !r.data["status"].get<bool>());
}

BaseResponse envelope(bool ok, const QString &text, Json data = nullptr)
{
    BaseResponse r;
    r.status = ok;
    r.message = text;
    r.data = std::move(data);
    return r;
}

} // namespace

KotActions *KotActions::instance()
{
    if (auto *k = Registry::instance().tryFind<KotActions>())
        return k;
    return Registry::instance().put(std::make_unique<KotActions>(), true);
}

QCoro::Task<> KotActions::loadKotList()
{
    setIsKotListLoading(true);
    try {
        // The argument built before the await: GCC 12 mishandles temporaries inside a co_await expression.
        QString store = SessionManager().getSelectedStoreId().value_or(QString());
        const KotResponse r = co_await OrderRepo().getKOTList(std::move(store));
        // Either level may be absent; both cases give an empty list, not the one from the load
        // before.
        m_kotList = r.data && r.data->data ? *r.data->data : QList<KOT>{};
    } catch (const std::exception &e) {
        m_kotList.clear();
        qWarning().noquote() << "❌ KOT list:" << e.what();
    }
    // Reached after a failure too, so a listener waiting for the end of a load is not left
    // hanging. The loading flag drops last, after both signals.
    Q_EMIT kotListChanged();
    Q_EMIT kotListLoaded();
    setIsKotListLoading(false);
}

void KotActions::replaceKot(const KOT &kot)
{
    // A ticket whose id is not in the list is not added, yet the signal below still goes out.
    for (KOT &k : m_kotList)
        if (k.id == kot.id)
            k = kot;
    Q_EMIT kotListChanged();
}

QCoro::Task<BaseResponse> KotActions::deleteKotItems(qint64 kotId, std::optional<qint64> variantId, qint64 productId,
                                                     qint64 quantity)
{
    const BaseResponse r = co_await OrderRepo().deleteKotItems(kotId, variantId, productId, quantity);
    if (accepted(r)) {
        kvsync::startDetached(loadKotList(), QStringLiteral("KOT list"));
        if (auto *tables = Registry::instance().tryFind<TableService>())
            kvsync::startDetached(tables->reloadStoreTables(), QStringLiteral("Store tables"));
        ToastBus::show(localText("kot_deleted"));
        co_return envelope(true, localText("kot_deleted"), r.data);
    }
    const QString text = localText("kot_not_deleted").toUpper();
    ToastBus::show(text);
    co_return envelope(false, text);
}
