#pragma once
// The store database's copy of a catalogue product, by its server id (a service; no QML). Never raises:
// no database, no row or a failed read gives none.

#include "catalog/Product.h"

#include <QCoroTask>
#include <optional>

namespace ProductLookup {

QCoro::Task<std::optional<Product>> fromStore(qint64 productServerId);

} // namespace ProductLookup
