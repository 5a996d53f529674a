/*
 * Looks a product up in the store database and gives none for a missing database, a missing row or
 * a std::exception, which only the log tells apart.
 */
#include "catalog/ProductLookup.h"

#include "catalog/LocalRepositories.h"
#include "db/DatabaseService.h"
#include "catalog/LocalProductRepository.h"

#include <QDebug>

namespace ProductLookup {

QCoro::Task<std::optional<Product>> fromStore(qint64 productServerId)
{
    try {
        if (!DatabaseService::isDatabaseInitialized()) {
            qInfo().noquote() << "ℹ️ getProductFromDb: no store database";
            co_return std::nullopt;
        }
        // Awaited inside the try, so an exception from the repository's task surfaces here and
        // reaches the handler below.
        auto p = co_await catalog::localProductRepository().getProductByServerId(productServerId);
        qInfo().noquote() << (p ? "✅ getProductFromDb: found " : "ℹ️ getProductFromDb: not stored ") +
                                 QString::number(productServerId);
        co_return p;
    } catch (const std::exception &e) {
        qWarning().noquote() << "❌ getProductFromDb error: " + QString::fromUtf8(e.what());
        co_return std::nullopt;
    }
}

} // namespace ProductLookup
