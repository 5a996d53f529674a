#pragma once
// What the HSN and GST look-up needs of the store database: the `gst_rates` and `hsn_codes` tables.
// The database layer provides it for the open store database; without one (no store open) the look-ups go
// to the session list and the server.

#include "core/Json.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <functional>
#include <memory>

struct LocalGstRate
{
    qint64 serverId = 0;
    double gstValue = 0;
};

class HsnGstLocalStore
{
public:
    virtual ~HsnGstLocalStore() = default;

    // Every row of gst_rates, in table order.
    virtual QCoro::Task<QList<LocalGstRate>> getAllGstRates() = 0;
    // Stores the server's GST rate objects (GSTValueModel form).
    virtual QCoro::Task<> saveGstRatesFromApi(QList<Json> rates) = 0;
    // Codes whose code or description matches the text; an empty text matches every code.
    virtual QCoro::Task<int> searchLocalCount(QString text) = 0;
    // One page of matches as {"hsnCode", "hsnDescription"} objects.
    virtual QCoro::Task<QList<Json>> searchLocal(QString text, int limit, int offset) = 0;
    // Stores the server's HSN items.
    virtual QCoro::Task<> saveHsnFromApi(QList<Json> items) = 0;

    // The store of the open store database, or nullptr when none is open.
    static void setProvider(std::function<std::shared_ptr<HsnGstLocalStore>()> provider);
    static std::shared_ptr<HsnGstLocalStore> current();
};
