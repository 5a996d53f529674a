#pragma once
// The store's cart settings: seven visibility switches, default tax rate and unit (store database only),
// the allowed customer types and the checkout section order (store database and server), and display
// options only the server keeps.

#include "catalog/UnitModel.h"
#include "core/Json.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace cartsettings {
// The 14 customer types, in master order.
const QStringList &masterCustomerTypes();
// The 10 checkout section keys, in their default order.
const QStringList &sectionKeys();
} // namespace cartsettings

// Position (1-based) of each checkout section; a section without one is not shown.
struct OrderPageLayout
{
    std::optional<qint64> customer, items, summary, loyaltyDiscount, amountCollect, otherCharge, staff, remark,
        orderStatus, dateTimeChange;

    // Each key an integer or null; anything else raises JsonTypeError.
    static OrderPageLayout fromJson(const Json &json);
    Json toJson() const;
    // Positions 1..10 in the default order.
    static OrderPageLayout defaults();

    // Keys with a position, by position (stable: ties keep the field order); none: the default order.
    static QStringList toLayoutOrderList(const std::optional<OrderPageLayout> &layout);
    // Each key at its index + 1 (a repeated key keeps its last position); unknown texts ignored.
    static OrderPageLayout fromLayoutOrderList(const QStringList &order);

private:
    std::optional<qint64> *slot(const QString &key);
};

struct ChargeItem
{
    std::optional<QString> name;
    double amount = 0; // "amount", else "value", else 0
    QStringList customerTypes;

    static ChargeItem fromJson(const Json &json);
    Json toJson() const;
};

// The charge options block of the cart settings (read and written, acted on by nothing).
struct OtherCharges
{
    std::optional<bool> enabled;
    std::optional<bool> autoApply;
    std::optional<bool> applyAccordingToCustomerType;
    QList<ChargeItem> chargesList;

    static OtherCharges fromJson(const Json &json);
    Json toJson() const;
};

struct CartSettingModel
{
    bool hideAddOns = false;
    bool hidePriceCategory = false;
    bool hideOrderEditedAt = false;
    bool hideTable = false;
    bool hideBatch = false;
    bool hideSerial = false;
    bool hideTag = false;
    double defaultTaxRate = 0;
    std::optional<UnitModel> defaultUnit;
    std::optional<bool> showDiscount;
    std::optional<bool> enableGST;
    std::optional<bool> showItemImage;
    QStringList customerTypes;
    std::optional<QString> defaultCustomerType;
    QStringList customerTypeDynamic;
    OtherCharges otherCharges;
    std::optional<OrderPageLayout> orderPageLayout;

    // Strict: a value of the wrong type raises JsonTypeError.
    static CartSettingModel fromJson(const Json &json);
    Json toJson() const;
    // The built-in defaults (fresh lists).
    static CartSettingModel defaults();
};
