#pragma once
// Access objects of the GST rates, the local HSN code cache and the single cart settings row.

#include "core/Json.h"
#include "db/daos/DaoSupport.h"
#include "db/daos/Rows.h"

#include <QList>
#include <QStringList>
#include <QVariantMap>
#include <optional>

class GstRatesDao
{
public:
    explicit GstRatesDao(AppDatabase &db) : m_db(db) {}
    void saveFromApi(const QList<Json> &records);
    QList<GstRateRow> getAll();

private:
    AppDatabase &m_db;
};

class HsnCodesDao
{
public:
    explicit HsnCodesDao(AppDatabase &db) : m_db(db) {}
    // Codes or descriptions containing the trimmed, lower-cased text; maps of "hsnCode", "hsnDescription".
    QList<QVariantMap> searchLocal(const QString &text, int limit, int offset);
    qint64 searchLocalCount(const QString &text);
    void saveFromApi(const QList<Json> &records);

private:
    AppDatabase &m_db;
};

class CartSettingsError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

class CartSettingsDao
{
public:
    explicit CartSettingsDao(AppDatabase &db) : m_db(db) {}

    static const QStringList &defaultLayout();
    static const QStringList &defaultCustomerTypes();

    std::optional<CartSettingsTableRow> getSettings();
    // Creates row 1 with the defaults when missing; safe when two callers overlap.
    void ensureRow();
    // Writes row 1 (created first when missing); throws CartSettingsError when no row changed.
    void saveSettings(const QStringList &layout, const QStringList &customerTypes,
                      const std::optional<QString> &defaultUnitJson, bool hideAddOns, bool hidePriceCategory,
                      bool hideOrderEditedAt, bool hideTable, bool hideBatch, bool hideSerial, bool hideTag,
                      double defaultTaxRate);
    void updateFromApiResponse(const QStringList &layout, const QStringList &customerTypes);
    QStringList getCustomerTypes();

private:
    AppDatabase &m_db;
};
