/*
 * Loads the low-stock products through InventoryRepo and keeps them as a QVariantList. A load
 * raises the loading flag, awaits the reply, replaces the list and lowers the flag, whose changed
 * signal also announces the new list.
 */
#include "stock/LowStock.h"

#include "catalog/InventoryRepo.h"
#include "core/Registry.h"
#include "core/Toast.h"
#include "i18n/LocalString.h"
#include "sync/SyncSupport.h"

#include <QPointer>

namespace {

QCoro::Task<BaseResponse> request(std::shared_ptr<InventoryRepo> repo)
{
    // An exception becomes a response with status false, so load has one failure path.
    try {
        co_return co_await repo->getLowStockProduct();
    } catch (const std::exception &e) {
        BaseResponse r;
        r.status = false;
        r.message = QString::fromUtf8(e.what());
        co_return r;
    }
}

} // namespace

LowStock::LowStock(std::shared_ptr<InventoryRepo> repo, QObject *parent)
    : QObject(parent), m_repo(repo ? std::move(repo) : std::make_shared<InventoryRepo>())
{
}

LowStock::~LowStock() = default;

LowStock *LowStock::find() { return Registry::instance().tryFind<LowStock>(); }

void LowStock::setLoading(bool loading)
{
    m_loading = loading;
    Q_EMIT changed();
}

QCoro::Task<> LowStock::load()
{
    setLoading(true);
    QPointer<LowStock> self(this);
    const BaseResponse r = co_await request(m_repo);
    // The service may be destroyed during the await, so no member may be touched before this
    // check.
    if (!self)
        co_return;
    m_products.clear();
    if (r.ok()) {
        if (r.data.is_array())
            for (const Json &j : r.data)
                m_products.append(json::toVariant(j));
    } else {
        // The translated text replaces only a missing message; an empty one shows no toast.
        const QString message =
            r.message.value_or(LocalString::instance().tr(QStringLiteral("failed_to_get_low_stock_product")));
        if (!message.isEmpty())
            ToastBus::show(message);
    }
    setLoading(false);
}

void LowStock::loadDetached() { kvsync::startDetached(load(), QStringLiteral("Low stock")); }
