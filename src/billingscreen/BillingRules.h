#pragma once
// The billing screen's decisions, free of any window: what a product card shows (price, stock badge,
// strip, background, indicators), the grid's columns, the screen title, the customer types and table
// chip of the toolbar, the held-cart list's search, order and expiry badge, and the cart signature that
// tells whether the sale in progress is already parked.

#include "cart/Cart.h"
#include "cart/HoldCart.h"
#include "orders/BulkTableResponse.h"
#include "catalog/Product.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <functional>
#include <initializer_list>
#include <optional>

namespace billingrules {

inline const QString kPink = QStringLiteral("#FACBDA");
inline const QString kAmber = QStringLiteral("#F8E7BC");
inline const QString kGreen = QStringLiteral("#43A047");
inline const QString kLightGreen = QStringLiteral("#B9F6CA");
inline const QString kWhite = QStringLiteral("#FFFFFF");

// Each blank-separated word with its first letter upper-cased and the rest lower-cased.
QString titleCase(const QString &text);
// A typed number; 0 when it reads as no finite number.
double typedNumber(const QString &text);
// The first refusal of the dialog's typed fields, each checked as typed (a text that is no number checks as NaN;
// empty ones are not checked); "" when all are fine.
QString firstBoundError(std::initializer_list<std::pair<QString, QString (*)(double)>> fields);
// Grid columns for a window width.
int gridColumns(double windowWidth);
// The variant dialog's height as a share of the window height.
double variantDialogHeightShare(int variantCount);

// ---- product card ---------------------------------------------------------------------------------
// price, else mrp, else 0.
double basePrice(const Product &product);
// The base (or a price category's price) with the product's tax added when it is marked isIncludeTax.
double displayedPrice(const Product &product, std::optional<double> categoryPrice = std::nullopt);
// "₹118.00"; a leading "-" for a negative amount.
QString formatCurrency(double amount);

bool serialBlocked(const Product &product);
bool needsBatchOrSerial(const Product &product);

double variantStock(const Product &product, const Variants &variant, const QVariantMap &stockMap);
QString totalVariantStock(const Product &product, const QVariantMap &stockMap);
// The stock text of the badge; empty for no badge.
QString productStockString(const Product &product, const QVariantMap &stockMap);

enum class Badge { None, Out, Low, Good };
Badge badgeFor(const Product &product, const QVariantMap &stockMap);
// The badge's number with one decimal ("12.0").
QString badgeText(const Product &product, const QVariantMap &stockMap);
QString badgeName(Badge badge); // "", "out", "low", "good"
// The appointment picker's strip: green when the stock is not managed, or the product is not marked out of
// stock and holds at least 1 (for stock counted per variant: a variant in stock); red otherwise.
QString pickerStripColor(const Product &product);
// The appointment picker's stock: the sum over the variants that manage their stock when any does, else the
// product's count when it manages its stock, else none. Its chip: out at 0 or below, low up to `lowLimit`.
std::optional<double> pickerStock(const Product &product);
Badge pickerBadge(double stock, double lowLimit);

QString stripColor(const Product &product);
// Light green when any line key's product part is the product's id.
QString backgroundColor(const Product &product, const QStringList &cartLineKeys);
// The same from the ids of the products with a line (the product id of each line key).
QString backgroundColorOf(const Product &product, const QSet<qint64> &productsInCart);
QSet<qint64> productsOfKeys(const QStringList &cartLineKeys);
// "favorite" always, then "editable", "batch", "serial" when they apply (at most three).
QStringList indicators(const Product &product);

// ---- toolbar --------------------------------------------------------------------------------------
bool hasTableContext(const BulkTables &table);
// Translation key of the title, or "Edit Order".
QString titleKey(bool isEditMode, bool isOrderMode, bool hasResolvedTable);
bool isDineInType(const QString &type);
QStringList offeredCustomerTypes(const QStringList &types, bool dineIn);
// "Table: " and the name or number; empty without a table.
QString tableChipText(const BulkTables &table);
// "6, 7 +2" for a merge group seen from one of its tables; empty when the group names no other table.
QString mergedTablesText(const BulkTables &table, const std::function<std::optional<qint64>(qint64)> &tableNoOf);

// ---- held carts -----------------------------------------------------------------------------------
// "EXPIRED", "Expires in 1 day", "Expires in 2 days", or "".
QString expiryBadge(int daysLeft);
bool holdCartMatches(const HoldCart &cart, const QString &search);
// sortKey "date", "name" or "total".
void sortHoldCarts(QList<HoldCart> &carts, const QString &sortKey, bool ascending);
QString holdCartTitle(const HoldCart &cart);

// ---- the cart signature ---------------------------------------------------------------------------
struct SignatureLine
{
    QString productId;
    std::optional<QString> variantId;
    qint64 quantity = 0;
    int addonsCount = 0;
    int variantAddonsCount = 0;
    bool operator==(const SignatureLine &o) const = default;
};
struct CartSignature
{
    QList<SignatureLine> items;
    int itemCount = 0;
};
CartSignature cartSignature(const QList<Cart> &lines);
CartSignature heldCartSignature(const HoldCart &cart);
bool sameSignature(const CartSignature &a, const CartSignature &b);

// What a shop can mean: a typed amount, quantity or rate beyond its bound (or not a finite number) is
// refused with the message for it; "" when it is fine.
inline constexpr double kMaxAmount = 10000000.0; // ₹1 crore per amount or line
inline constexpr double kMaxQuantity = 1000000.0;
inline constexpr double kMaxRate = 100.0; // tax rates and percentages
QString amountBoundError(double amount);
QString quantityBoundError(double quantity);
QString rateBoundError(double rate);

} // namespace billingrules
