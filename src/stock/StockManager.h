#pragma once
// The stock engine: the units stock is counted and compared in, the checks before a cart change, and the
// local stock movements after the server accepted an order, an order edit or an order deletion. Every
// operation is static; nothing is kept between calls.

#include "catalog/AddOn.h"
#include "catalog/Product.h"
#include "catalog/UnitHelper.h"
#include "catalog/Variants.h"
#include "core/Json.h"
#include "catalog/LocalProductRepository.h"
#include "orders/Kot.h"
#include "orders/OrderModel.h"
#include "orders/OrderProduct.h"

#include <QCoroTask>
#include <QList>
#include <QPair>
#include <QSet>
#include <QString>
#include <optional>
#include <utility>

class StockCatalogue;

// The cart state a check reads. The maps keep the cart's order: line key -> quantity, line key -> add-ons.
// A product line's key starts with "<productId>_", a variant line's with "<productId>_<variantId>_".
struct StockCheckCart
{
    QList<QPair<QString, qint64>> cartProductItem;
    QList<QPair<QString, qint64>> cartVariantItem;
    QList<QPair<QString, QList<AddOn>>> cartProductAddons;
    QList<QPair<QString, QList<AddOn>>> cartVariantAddons;
    std::optional<QList<KOT>> kotItems; // the selected table's pending KOTs

    static qint64 quantityOf(const QList<QPair<QString, qint64>> &items, const QString &key);
};

// The add-ons chosen for the line under test, besides the cart state.
struct StockCheckInputs
{
    StockCheckCart cart;
    std::optional<QList<AddOn>> selectedProductAddons;
    std::optional<QList<AddOn>> selectedVariantAddons;
};

// What an add-on test answers: a message for the caller to show, and the verdict.
struct AddonVerdict
{
    std::optional<QString> message;
    bool passed = true;
};

// Add-on id -> quantity already taken, in the order ids were first met.
class AddonUsage
{
public:
    void add(qint64 id, double quantity);
    double value(qint64 id) const;
    bool contains(qint64 id) const;
    const QList<qint64> &ids() const { return m_ids; }

private:
    QList<qint64> m_ids;
    QList<double> m_values;
};

// One sold line as the stock movements read it (the cart line's product, variant, count, unit and add-ons).
struct StockCartLine
{
    Product product;
    std::optional<Variants> variant;
    qint64 quantity = 0;
    std::optional<QString> unitName;
    std::optional<double> unitValue;           // weight of a loose item per count; 1 when absent
    std::optional<QList<AddOn>> addons;        // of a line without variant
    std::optional<QList<AddOn>> variantAddons; // of a variant line
};
using StockCartLines = QList<std::optional<StockCartLine>>;

class StockManager
{
public:
    static constexpr double kUnlimitedStock = 999999;

    // ---- units -------------------------------------------------------------------------------
    static QString resolveProductUnitForStock(const Product &product, const Variants *variant, const UnitList &units);
    // The unit a sold line's stock moves in: the product's (or variant's) unit as the store's units name it, else
    // as its own unit record or unit name says; when nothing names it (a product listed by its unit's id alone,
    // before the till has read the store's units), the unit the line was sold in, so that a weighed line moves by
    // its weight and never by its grams.
    static QString lineStockUnit(const Product &product, const Variants *variant, const UnitList &units,
                                 const std::optional<QString> &soldUnit);
    static UnitList getUnitListForValidation();
    static QCoro::Task<UnitList> getUnitListForStockValidationAsync();
    static QString getUnitNameFromDb(qint64 productId, std::optional<qint64> variantId = std::nullopt);
    // (base unit, main unit): both present or both absent.
    static std::pair<std::optional<UnitModel>, std::optional<UnitModel>>
    resolveMainAndBaseUnit(const Product &product, const Variants *variant, const UnitList &units);
    static QString getStorageUnitName(const Product &product, const Variants *variant, const UnitList &units);
    static QString getComparisonUnitName(const Product &product, const Variants *variant, const UnitList &units);
    static std::optional<QString> inferStorageUnitFromBaseAndFactor(const QString &unitName, double factor);
    static double getFactorToCanonicalBase(const QString &unitName, const UnitList &units);
    static double convertToBaseUnit(const QString &fromUnit, const QString &toUnit, const UnitList &units,
                                    double value);
    static double calculateUnitMultiplier(const Product &product, const UnitList &units,
                                          std::optional<QString> cartUnit, std::optional<double> cartUnitValue,
                                          const Variants *variant);

    // ---- checks before a cart change -----------------------------------------------------------
    static QCoro::Task<bool> validateStock(bool isUpdate, int orderType, Product product, std::optional<QString> unit,
                                           std::optional<double> unitValue, std::optional<Variants> variant,
                                           double existingQty, double qtyToAdd, StockCheckInputs inputs = {});
    static QCoro::Task<bool> validateStockWithReservedQty(Product product, QString unitName,
                                                          std::optional<Variants> variant, double reservedCartQty,
                                                          double targetTotalQty, StockCheckInputs inputs = {});
    static double getEffectiveAvailableStock(const Product &product, const UnitList &units, const QString &unitName,
                                             const Variants *variant, double reservedCartQty);
    static bool validateStockForEdit(const Product &product, std::optional<QString> unit,
                                     std::optional<double> unitValue, const Variants *variant, double newTargetQty,
                                     double sentQty);
    static double getAvailableStock(const Product &product, const Variants *variant);
    // The available stock converted from the storage unit to the comparison unit.
    static double availableInComparisonUnit(const Product &product, const Variants *variant, const UnitList &units);
    static void logStockCheck(const QString &operation, bool passed, qint64 productId, const QString &reason,
                              const QString &stage, std::optional<qint64> variantId = std::nullopt,
                              std::optional<double> requestedQty = std::nullopt,
                              std::optional<double> availableStock = std::nullopt);
    // The log block's text (eleven lines).
    static QString stockCheckText(const QString &operation, bool passed, qint64 productId, const QString &reason,
                                  const QString &stage, std::optional<qint64> variantId,
                                  std::optional<double> requestedQty, std::optional<double> availableStock);

    // ---- add-on checks -------------------------------------------------------------------------
    static AddonUsage calculateExistingAddonUsage(const StockCheckCart &cart);
    static AddonVerdict validateAddons(const QList<AddOn> &addOns, const std::optional<AddonUsage> &usage,
                                       const QString &label, double productQty);
    static AddonVerdict validateAddonStockWithReservedQty(const QList<AddOn> &addOns, const StockCheckCart &cart,
                                                          double reservedCartQty, double targetTotalQty,
                                                          const Product &product, const Variants *variant);

    // ---- movements after orders ---------------------------------------------------------------
    // The stock an order just made moves (its lines', then their add-ons'), after the moves queued before
    // it: a second sale's figures are read once the first's are written. Returns at once, and the first
    // move waits for the event loop's next turn (the rest of the caller's step, the answer's handling, is
    // not held by it); the moves run in slices of a few milliseconds, so the window draws on (the invoice
    // among it) while a long bill moves.
    static void queueAfterOrder(StockCartLines lines, Json replyData);
    // Ends once every queued order's moves have ended (at once when none is queued).
    static QCoro::Task<> afterOrdersDone();
    // The longest one slice of an order's moves holds the event loop, in ms (tests set 0: a slice a figure).
    static qint64 &moveSliceMs();
    // Each line's product figure moves down by what it sold, in slices (see queueAfterOrder); every figure's
    // history row and new value are written together.
    static QCoro::Task<> updateStockAfterOrder(StockCartLines lines, Json replyData);
    static QCoro::Task<> updateAddonStockAfterOrder(StockCartLines lines, Json replyData);
    static QCoro::Task<> restoreStockForOrderProducts(QList<OrderProduct> lines);
    static QCoro::Task<> updateStockAfterOrderEdit(StockCartLines lines, std::optional<OrderModel> previous,
                                                   qint64 orderId);
    static QCoro::Task<> updateAddonStockAfterOrderEdit(StockCartLines lines, std::optional<OrderModel> previous,
                                                        qint64 orderId);

    static void applyStockUpdatesToMemory(StockCatalogue *catalogue, const QList<StockUpdate> &updates);
    static QCoro::Task<> syncAddOnsListFromDb(QSet<qint64> addonIds);
    static QCoro::Task<> propagateAddonMasterStockToProductList(StockCatalogue *catalogue, QSet<qint64> addonIds);

    // ---- shared rules -------------------------------------------------------------------------
    static bool isStockManaged(const Product &product, const Variants *variant);
    static QString stockKey(const Product &product, const Variants *variant);
    // (product id, variant id) of a stock key; none without an integer product id.
    static std::optional<std::pair<qint64, std::optional<qint64>>> parseStockKey(const QString &key);
    // "<product>" or "<product> - <variant>".
    static QString historyItemName(const Product &product, const Variants *variant);

private:
    static QCoro::Task<> restoreAddonStockForProduct(OrderProduct line);
    static QCoro::Task<UnitList> movementUnits(StockCatalogue *catalogue);
};
