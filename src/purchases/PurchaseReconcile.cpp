/*
 * Decides whether a sent purchase matches a record, comparing supplier, day, amounts, invoice
 * numbers and lines instead of an id. samePurchase is the core test; readPage runs it over a page
 * of records, and sameBody reshapes a second request body into a record to reuse it. The helpers
 * accept numbers and texts alike, so 5 and "5" agree.
 */
#include "purchases/PurchaseReconcile.h"

#include <algorithm>
#include <cmath>
#include <tuple>

namespace purchasereconcile {
namespace {

// Empty stands for missing, null or any other type. Integers print plainly and fractions with
// three decimals, so 12.5 gives "12.500".
QString textOf(const Json &obj, const char *key)
{
    if (!obj.is_object() || !obj.contains(key))
        return {};
    const Json &v = obj[key];
    if (v.is_string())
        return QString::fromStdString(v.get<std::string>()).trimmed();
    if (v.is_number_integer())
        return QString::number(v.get<qint64>());
    if (v.is_number())
        return QString::number(v.get<double>(), 'f', 3);
    return {};
}

std::optional<double> numberOf(const Json &obj, const char *key)
{
    if (!obj.is_object() || !obj.contains(key))
        return std::nullopt;
    const Json &v = obj[key];
    if (v.is_number())
        return v.get<double>();
    if (v.is_string()) {
        bool ok = false;
        const double d = QString::fromStdString(v.get<std::string>()).trimmed().toDouble(&ok);
        if (ok)
            return d;
    }
    return std::nullopt;
}

// Two missing values do not match. 118.5 and 118.504 do, 118.5 and 118.51 do not.
bool near(std::optional<double> a, std::optional<double> b)
{
    return a && b && std::abs(*a - *b) < 0.005;
}

using Line = std::tuple<qint64, qint64, qint64>;
// Unset means there is no such array, which lets samePurchase try another key.
std::optional<QList<Line>> linesOf(const Json &purchase, const char *key)
{
    if (!purchase.is_object() || !purchase.contains(key) || !purchase[key].is_array())
        return std::nullopt;
    QList<Line> out;
    for (const Json &l : purchase[key]) {
        if (!l.is_object())
            return QList<Line>{};
        // Missing fields become -1. Quantities are held in thousandths, so 1.5 is 1500 and
        // compares exactly.
        out << Line{qint64(numberOf(l, "productId").value_or(-1)), qint64(numberOf(l, "variantId").value_or(-1)),
                    qint64(std::llround(numberOf(l, "quantity").value_or(-1) * 1000))};
    }
    // Sorting makes line order irrelevant, while repeated lines still count.
    std::sort(out.begin(), out.end());
    return out;
}

} // namespace

bool samePurchase(const Json &sent, const Json &record)
{
    if (!record.is_object())
        return false;
    if (record.contains("deletedAt") && !record["deletedAt"].is_null())
        return false;
    const QString supplier = textOf(sent, "supplierId");
    if (supplier.isEmpty() || supplier != textOf(record, "supplierId"))
        return false;
    // Ten characters cover the day of an ISO date, so the time is ignored.
    const QString day = textOf(sent, "purchaseDate").left(10);
    if (day.isEmpty() || day != textOf(record, "purchaseDate").left(10))
        return false;
    if (!near(numberOf(sent, "totalItemsAmount"), numberOf(record, "amount")))
        return false;
    if (!near(numberOf(sent, "amountPaid"), numberOf(record, "amountPaid")))
        return false;
    // Absent, null and blank numbers all read as empty and therefore agree.
    for (const char *key : {"originalInvoiceNumber", "purchaseInvoiceNumber"})
        if (textOf(sent, key) != textOf(record, key))
            return false;
    const auto sentLines = linesOf(sent, "products");
    auto recordLines = linesOf(record, "items");
    if (!recordLines)
        recordLines = linesOf(record, "products");
    return recordLines && sentLines == recordLines;
}

bool sameBody(const Json &a, const Json &b)
{
    if (!b.is_object())
        return false;
    Json record = b;
    // samePurchase looks for the total under the record's name. With items erased, it compares
    // products instead.
    record["amount"] = b.value("totalItemsAmount", Json());
    record.erase("items");
    return samePurchase(a, record);
}

// Unset means the reply has neither known shape, which differs from a page without matches.
std::optional<Page> readPage(const Json &sent, const Json &data, int page, int pageSize)
{
    Page out;
    int records = 0;
    auto look = [&](const Json &list) {
        if (!list.is_array())
            return false;
        for (const Json &record : list) {
            ++records;
            if (samePurchase(sent, record))
                out.matches << record;
        }
        return true;
    };
    if (data.is_array()) {
        look(data);
        // A bare array has no page count, so a full page implies more: 20 of 20 is not last, 19
        // is.
        out.last = records < pageSize;
        return out;
    }
    if (!data.is_object() || !data.contains("data") || !data["data"].is_object() || !data.contains("totalPages")
        || !data["totalPages"].is_number_integer())
        return std::nullopt;
    // Here the records are grouped in several lists; one group that is no array rejects the whole
    // page.
    for (const auto &[day, list] : data["data"].items())
        if (!look(list))
            return std::nullopt;
    out.last = page >= data["totalPages"].get<qint64>();
    return out;
}

std::optional<QString> keywordOf(const Json &sent)
{
    // The original number wins when both are filled.
    for (const char *key : {"originalInvoiceNumber", "purchaseInvoiceNumber"}) {
        const QString t = textOf(sent, key);
        if (!t.isEmpty())
            return t;
    }
    return std::nullopt;
}

} // namespace purchasereconcile
