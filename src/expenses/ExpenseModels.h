/*
 * Declares the plain value records that carry expense data between the server's JSON, the
 * controller and the receipt. Most come with a fromJson and toJson pair; the expense and the
 * category add toVariant for the screens. Optional members keep "not sent" apart from a real
 * value, while plain doubles start at 0 and lose that difference. LineItem and ExpenseData have no
 * JSON form and only gather what a receipt shows.
 */
#pragma once
// Wire records of the expense endpoints (expenses, categories, insights) and the receipt's data.

#include "core/Json.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariantMap>
#include <optional>
#include <utility>
#include <vector>

namespace expensewire {
// The decimal of a value's text form: absent, null or not numeric gives std::nullopt.
std::optional<double> decimalOf(const Json &obj, const char *key);
// As decimalOf, 0 when absent.
double decimalOr0(const Json &obj, const char *key);
// Both overloads give JSON null for an empty optional.
Json optToJson(const std::optional<QString> &v);
Json optToJson(const std::optional<qint64> &v);
} // namespace expensewire

// One expense. Every typed field is optional, so a partial reply can still be read, and users must
// test a field or supply a default.
struct ExpenseItem
{
    std::optional<qint64> id;
    std::optional<QString> name;
    std::optional<QString> note;
    // Whole units only; the integer type leaves no room for a fraction.
    std::optional<qint64> amount;
    std::optional<qint64> expenseCategoryId;
    std::optional<QString> type;
    std::optional<QString> status;
    std::optional<QString> storeId;
    // Raw JSON of any type, null when absent; deletedAt is the same.
    Json image;
    std::optional<QString> expenseAddedOn;
    std::optional<QString> createdAt;
    // This name and editedByName are read from replies and given to the screens, but toJson does
    // not write them.
    std::optional<QString> createdByName;
    std::optional<QString> editedByName;
    std::optional<QString> updatedAt;
    Json deletedAt;

    // Raises JsonTypeError for a value of the wrong JSON type (a fractional amount included).
    static ExpenseItem fromJson(const Json &json);
    Json toJson() const;
    QVariantMap toVariant() const;
};

// A category with its total and count. Read those two through totalAmount() and count(), which
// turn an unset value into 0.
struct ExpenseCategory
{
    std::optional<qint64> id; // read from "expenseCategoryId"
    std::optional<QString> name;
    std::optional<QString> status;
    // Set whenever fromJson succeeds; it can be empty only in a category built in code.
    std::optional<double> m_totalAmount;
    std::optional<qint64> m_count;
    std::optional<QString> storeId;
    std::optional<QString> createdAt;
    std::optional<QString> updatedAt;
    Json deletedAt;

    ExpenseCategory() = default;
    // Makes a category that did not come from a reply. Its id is 0 and not empty, so toVariant and
    // toJson give 0 instead of null. Without a total, totalAmount() is 0.
    explicit ExpenseCategory(const QString &categoryName, std::optional<double> total = std::nullopt)
        : id(0), name(categoryName), m_totalAmount(total)
    {
    }
    // Raises JsonTypeError for a missing or non-numeric "totalAmount" and for wrongly typed values.
    static ExpenseCategory fromJson(const Json &json);
    Json toJson() const;
    double totalAmount() const { return m_totalAmount.value_or(0.0); }
    qint64 count() const { return m_count.value_or(0); }
    QVariantMap toVariant() const;
};

// One row of a receipt; a line left at its defaults counts as quantity 1 with amount 0.
struct LineItem
{
    QString lineText;
    int lineQuantity = 1;
    double lineAmount = 0.0;
};

// Everything a receipt needs in one value, so it can be produced without going back to the expense
// or the store. The optional members may be missing, and code that draws them has to test each one
// first.
struct ExpenseData
{
    QString storeName;
    QString storeAddress;
    QString storeMobile;
    std::optional<QString> storeGstNumber;
    std::optional<QString> storeFssaiNumber;
    // Image bytes held by value; nullopt means there is no picture to draw.
    std::optional<QByteArray> logoBytes;
    std::optional<QByteArray> signatureBytes;
    QString expenseName;
    std::optional<QString> expenseNote;
    QDateTime expenseDate;
    QList<LineItem> lineItems;
    // Held apart from lineItems and amountInWords; nothing in this struct keeps the three in step,
    // so whoever changes one must set the others.
    double receiptAmount = 0.0;
    QString amountInWords;
};

// ---- insights ------------------------------------------------------------------------------------

struct ExpenseSummary
{
    // Empty when the count was not sent, whereas the amounts below then read 0.
    std::optional<qint64> totalTransactions;
    double totalAmount = 0, averageExpense = 0, highestExpense = 0, lowestExpense = 0, medianExpense = 0;
    static ExpenseSummary fromJson(const Json &json);
    Json toJson() const;
};

// fromJson fills this by member position, so reordering the members means changing it too.
struct TrendCategory
{
    std::optional<qint64> categoryId;
    std::optional<QString> categoryName;
    double amount = 0;
    static TrendCategory fromJson(const Json &json);
    Json toJson() const;
};

struct ExpenseTrend
{
    std::optional<QString> date;
    double amount = 0;
    std::optional<qint64> count;
    double averageAmount = 0;
    // nullopt when no list was sent, empty when the list had no entries.
    std::optional<std::vector<TrendCategory>> categories;
    static ExpenseTrend fromJson(const Json &json);
    Json toJson() const;
};

struct CategoryBreakdown
{
    std::optional<qint64> categoryId;
    std::optional<QString> categoryName;
    double totalAmount = 0, percentage = 0;
    std::optional<qint64> transactionCount;
    double averageAmount = 0;
    static CategoryBreakdown fromJson(const Json &json);
    Json toJson() const;
};

struct PeriodData
{
    double total = 0;
    std::optional<qint64> count;
    double average = 0;
    std::optional<QString> startDate, endDate;
    static PeriodData fromJson(const Json &json);
    Json toJson() const;
};

struct PeriodChange
{
    // Keep percentage before amount: fromJson relies on this order, and the compiler would not
    // notice a swap.
    double percentage = 0, amount = 0;
    std::optional<QString> trend;
    std::optional<qint64> countChange;
    static PeriodChange fromJson(const Json &json);
    Json toJson() const;
};

struct ExpenseComparison
{
    // The order matters here too, as both periods share a type.
    std::optional<PeriodData> currentPeriod, previousPeriod;
    std::optional<PeriodChange> change;
    static ExpenseComparison fromJson(const Json &json);
    Json toJson() const;
};

struct TopExpense
{
    std::optional<qint64> id;
    std::optional<QString> name;
    double amount = 0;
    std::optional<QString> categoryName, date, note;
    static TopExpense fromJson(const Json &json);
    Json toJson() const;
};

// Keys in reply order.
using DecimalMap = std::vector<std::pair<QString, double>>;

struct SpendingPatterns
{
    // A vector of pairs does not sort its keys or reject duplicates, and finding a key means a
    // linear search.
    std::optional<DecimalMap> byDayOfWeek, byTimeOfDay, byMonth;
    std::optional<QString> mostActiveDay, mostActiveTime;
    static SpendingPatterns fromJson(const Json &json);
    Json toJson() const;
};

// The root of the insights reply. Each section can be absent independently of the others, so test
// each before use.
struct ExpenseInsights
{
    std::optional<ExpenseSummary> summary;
    std::optional<std::vector<ExpenseTrend>> trends;
    std::optional<std::vector<CategoryBreakdown>> categoryBreakdown;
    std::optional<ExpenseComparison> comparison;
    std::optional<std::vector<TopExpense>> topExpenses;
    std::optional<SpendingPatterns> spendingPatterns;
    // Raises JsonTypeError on any type mismatch.
    static ExpenseInsights fromJson(const Json &json);
    Json toJson() const;
};
