#pragma once
// What the cart display settings holder needs from the store database's cart settings row and from
// the server's cart settings. The database side implements CartSettingsStore on the open store file;
// while no store database is open the provider answers none.

#include <QCoroTask>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

struct CartSettingsRow
{
    bool hideAddOns = false;
    bool hidePriceCategory = false;
    bool hideOrderEditedAt = false;
    bool hideTable = false;
    bool hideBatch = false;
    bool hideSerial = false;
    bool hideTag = false;
    double defaultTaxRate = 0;
    std::optional<QString> defaultUnit; // the unit's JSON text
};

class CartSettingsStore
{
public:
    virtual ~CartSettingsStore() = default;
    // Inserts the default row when the table is empty.
    virtual QCoro::Task<> ensureRow() = 0;
    virtual QCoro::Task<std::optional<CartSettingsRow>> getSettings() = 0;
    // Stores the checkout section order and the customer types (both as JSON lists).
    virtual QCoro::Task<> updateFromApiResponse(QStringList layoutOrder, QStringList customerTypes) = 0;
};

// The server's copy: the section order ("orderPageLayout" as display-ordered keys, empty when the
// model has none) and the customer types.
struct CartServerSettings
{
    QStringList layoutOrder;
    QStringList customerTypes;
};

class CartSettingsRemote
{
public:
    virtual ~CartSettingsRemote() = default;
    // none when the answer's status is not true or it carries no settings; raises on failure.
    virtual QCoro::Task<std::optional<CartServerSettings>> getCartSettings(QString storeId) = 0;
};

namespace CartSettingsSource {
// The open store database's row access; none while no store database is open.
using StoreProvider = std::function<CartSettingsStore *()>;
void setStoreProvider(StoreProvider provider);
CartSettingsStore *store();
// The server side; none skips the server refresh.
void setRemote(CartSettingsRemote *remote);
CartSettingsRemote *remote();
// The checkout sections in their default order.
QStringList defaultLayoutOrder();
} // namespace CartSettingsSource
