#include "db/daos/GstRatesDao.h"

#include "db/daos/AddonMasterDao.h"

#include <QDebug>

using namespace dao;

namespace {

const Json *find(const Json &o, const char *key)
{
    auto it = o.find(key);
    return it == o.end() || it->is_null() ? nullptr : &*it;
}

QString encodeList(const QStringList &list)
{
    Json arr = Json::array();
    for (const QString &s : list)
        arr.push_back(json::ss(s));
    return json::dumpText(arr);
}

} // namespace

void GstRatesDao::saveFromApi(const QList<Json> &records)
{
    for (const Json &r : records) {
        if (!r.is_object())
            continue;
        const Json *id = find(r, "id");
        if (!id)
            continue;
        auto serverId = id->is_number_integer() ? std::optional<qint64>(id->get<qint64>()) : parseInt(textOf(*id));
        if (!serverId)
            continue;
        const Json *value = find(r, "gst_value");
        const double gst = parseDouble(value ? textOf(*value) : QStringLiteral("0")).value_or(0.0);
        const Json *store = find(r, "storeId");
        exec(m_db,
             "INSERT INTO gst_rates (server_id, gst_value, store_id) VALUES (?, ?, ?) ON CONFLICT(server_id) "
             "DO UPDATE SET gst_value = excluded.gst_value, store_id = excluded.store_id",
             {*serverId, gst, store ? QVariant(textOf(*store)) : QVariant()});
    }
}

QList<GstRateRow> GstRatesDao::getAll()
{
    QList<GstRateRow> out;
    for (const auto &r : select(m_db, "SELECT * FROM gst_rates"))
        out.append(readRow<GstRateRow>(r));
    return out;
}

// ---- HsnCodesDao -------------------------------------------------------------------------------

QList<QVariantMap> HsnCodesDao::searchLocal(const QString &text, int limit, int offset)
{
    const QString t = text.trimmed().toLower();
    std::vector<ResultRow> rows;
    if (t.isEmpty()) {
        rows = select(m_db, "SELECT * FROM hsn_codes LIMIT ? OFFSET ?", {limit, offset});
    } else {
        const QString pattern = QLatin1Char('%') + t + QLatin1Char('%');
        rows = select(m_db,
                      "SELECT * FROM hsn_codes WHERE LOWER(hsn_code) LIKE ? OR (hsn_description IS NOT NULL AND "
                      "LOWER(hsn_description) LIKE ?) LIMIT ? OFFSET ?",
                      {pattern, pattern, limit, offset});
    }
    QList<QVariantMap> out;
    for (const auto &r : rows)
        out.append(QVariantMap{{QStringLiteral("hsnCode"), r.toText(QStringLiteral("hsn_code"))},
                               {QStringLiteral("hsnDescription"), r.value(QStringLiteral("hsn_description"))}});
    return out;
}

qint64 HsnCodesDao::searchLocalCount(const QString &text)
{
    const QString t = text.trimmed().toLower();
    std::optional<ResultRow> row;
    if (t.isEmpty()) {
        row = selectOne(m_db, "SELECT COUNT(*) AS c FROM hsn_codes");
    } else {
        const QString pattern = QLatin1Char('%') + t + QLatin1Char('%');
        row = selectOne(m_db,
                        "SELECT COUNT(*) AS c FROM hsn_codes WHERE LOWER(hsn_code) LIKE ? OR (hsn_description IS NOT "
                        "NULL AND LOWER(hsn_description) LIKE ?)",
                        {pattern, pattern});
    }
    return row ? row->toInt(QStringLiteral("c")) : 0;
}

void HsnCodesDao::saveFromApi(const QList<Json> &records)
{
    for (const Json &r : records) {
        if (!r.is_object())
            continue;
        const Json *code = find(r, "hsnCode");
        if (!code)
            code = find(r, "hsn_code");
        const Json *desc = find(r, "hsnDescription");
        if (!desc)
            desc = find(r, "hsn_description");
        const QString codeText = code ? textOf(*code) : QString();
        if (codeText.isEmpty())
            continue;
        exec(m_db,
             "INSERT INTO hsn_codes (hsn_code, hsn_description) VALUES (?, ?) ON CONFLICT(hsn_code) "
             "DO UPDATE SET hsn_description = excluded.hsn_description",
             {codeText, desc ? QVariant(textOf(*desc)) : QVariant()});
    }
}

// ---- CartSettingsDao ---------------------------------------------------------------------------

const QStringList &CartSettingsDao::defaultLayout()
{
    static const QStringList l{"customer",     "items",       "summary", "loyaltyDiscount", "amountCollect",
                               "otherCharge",  "staff",       "remark",  "orderStatus",     "dateTimeChange"};
    return l;
}

const QStringList &CartSettingsDao::defaultCustomerTypes()
{
    static const QStringList l{"PICKUP",         "DINE_IN",     "DELIVERY",  "ZOMATO",    "SWIGGY",
                               "ZOMATO_DINE_IN", "SWIGGY_DINE_IN", "APPOINTMENT", "RETAIL", "WHOLESALE",
                               "IN_STORE",       "HOME_VISIT",  "CONSULTATION", "OTHERS"};
    return l;
}

std::optional<CartSettingsTableRow> CartSettingsDao::getSettings()
{
    auto r = selectOne(m_db, "SELECT * FROM cart_settings_table ORDER BY id LIMIT 1");
    if (!r)
        return std::nullopt;
    return readRow<CartSettingsTableRow>(*r);
}

void CartSettingsDao::ensureRow()
{
    if (getSettings())
        return;
    // Row 1 by key: an overlapping second call is ignored instead of adding a second row.
    const qint64 n = exec(m_db,
                          "INSERT OR IGNORE INTO cart_settings_table (id, cart_summary_layout, customer_types) "
                          "VALUES (1, ?, ?)",
                          {encodeList(defaultLayout()), encodeList(defaultCustomerTypes())});
    if (n > 0)
        qInfo().noquote() << "✅ Created default cart settings row with all defaults";
}

void CartSettingsDao::saveSettings(const QStringList &layout, const QStringList &customerTypes,
                                   const std::optional<QString> &defaultUnitJson, bool hideAddOns,
                                   bool hidePriceCategory, bool hideOrderEditedAt, bool hideTable, bool hideBatch,
                                   bool hideSerial, bool hideTag, double defaultTaxRate)
{
    ensureRow();
    const qint64 n = exec(m_db,
                          "UPDATE cart_settings_table SET hide_add_ons = ?, hide_price_category = ?, "
                          "hide_order_edited_at = ?, hide_table = ?, hide_batch = ?, hide_serial = ?, hide_tag = ?, "
                          "default_tax_rate = ?, default_unit = ?, cart_summary_layout = ?, customer_types = ? "
                          "WHERE id = 1",
                          {hideAddOns ? 1 : 0, hidePriceCategory ? 1 : 0, hideOrderEditedAt ? 1 : 0, hideTable ? 1 : 0,
                           hideBatch ? 1 : 0, hideSerial ? 1 : 0, hideTag ? 1 : 0, defaultTaxRate,
                           defaultUnitJson ? QVariant(*defaultUnitJson) : QVariant(), encodeList(layout),
                           encodeList(customerTypes)});
    if (n == 0)
        throw CartSettingsError("Cart settings were not saved: the settings row is missing");
}

void CartSettingsDao::updateFromApiResponse(const QStringList &layout, const QStringList &customerTypes)
{
    ensureRow();
    const qint64 n = exec(m_db, "UPDATE cart_settings_table SET cart_summary_layout = ?, customer_types = ? WHERE id = 1",
                          {encodeList(layout), encodeList(customerTypes)});
    if (n == 0)
        throw CartSettingsError("Cart settings were not saved: the settings row is missing");
}

QStringList CartSettingsDao::getCustomerTypes()
{
    try {
        auto r = selectOne(m_db, "SELECT customer_types FROM cart_settings_table WHERE id = 1");
        if (!r)
            return {};
        const QString text = r->toText(QStringLiteral("customer_types"));
        if (text.isEmpty())
            return {};
        const Json arr = json::parse(text);
        if (arr.is_discarded() || !arr.is_array())
            throw std::runtime_error("customer types are not a JSON list");
        QStringList out;
        for (const Json &e : arr) {
            if (!e.is_string())
                throw std::runtime_error("a customer type is not a text");
            out << json::qs(e.get<std::string>());
        }
        return out;
    } catch (const std::exception &e) {
        qInfo().noquote() << "⚠️ Error reading customer types: " + QString::fromUtf8(e.what());
        return {};
    }
}
