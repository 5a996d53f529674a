#pragma once
// The two dialogs that sell a product by a typed measure, each the state of one opening:
// - WeightDialogModel: kilogram and gram products, built up by weight or by amount with presets, written
//   as one measured line (quantity 1, the weight in the chosen unit, the amount of the piece);
// - UnitDialogModel: other editable units (and a typed price for any product): quantity, price per unit
//   and total in a chosen unit.
// Both work on their own copy of the product: the catalogue listing never carries a weighed price.

#include "cart/Cart.h"
#include "catalog/Product.h"
#include "catalog/UnitHelper.h"
#include "core/Property.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <optional>

// What an edited line hands to a dialog.
struct LooseEditArgs
{
    bool isEdit = false;
    std::optional<Cart> line;
    QList<AddOn> addOns;
    QString cartUnitName;
    std::optional<double> initialPricePerUnit, initialQuantityInUnit, initialTotalAmount;
    double totalWeightGram = 0;
};

class WeightDialogModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Opened by the billing screen")

    KV_READONLY_PROPERTY(QString, selectedUnit, setSelectedUnit, QStringLiteral("KG"))
    KV_READONLY_PROPERTY(QStringList, unitOptions, setUnitOptions, {})
    KV_READONLY_PROPERTY(QString, priceText, setPriceText, {})
    KV_READONLY_PROPERTY(QString, weightText, setWeightText, {})
    KV_READONLY_PROPERTY(QString, amountText, setAmountText, {})
    KV_PROPERTY(QString, remarkText, setRemarkText, {})
    KV_READONLY_PROPERTY(QString, amountLabel, setAmountLabel, QStringLiteral("0"))
    KV_READONLY_PROPERTY(double, totalWeightInGrams, setTotalWeightInGrams, 0)
    KV_READONLY_PROPERTY(QVariantMap, weightCounts, setWeightCounts, {})
    KV_READONLY_PROPERTY(QVariantMap, amountCounts, setAmountCounts, {})
    KV_READONLY_PROPERTY(QString, customWeightLabel, setCustomWeightLabel, QStringLiteral("Custom"))
    KV_READONLY_PROPERTY(QString, customAmountLabel, setCustomAmountLabel, QStringLiteral("Custom"))
    KV_PROPERTY(bool, customShown, setCustomShown, false)
    Q_PROPERTY(QString bannerText READ bannerText NOTIFY changed)
    Q_PROPERTY(bool canUpdate READ canUpdate NOTIFY changed)
    Q_PROPERTY(bool showSelectAddons READ showSelectAddons CONSTANT)
    // The custom section's tip is the product dialog's; the variant dialog has none.
    Q_PROPERTY(bool showTip READ showTip NOTIFY changed)
    Q_PROPERTY(bool weightPresetsShown READ weightPresetsShown NOTIFY changed)
    Q_PROPERTY(QString priceLabel READ priceLabel NOTIFY changed)
    Q_PROPERTY(QString productName READ productName CONSTANT)
    Q_PROPERTY(QVariantList weightPresets READ weightPresets CONSTANT)
    Q_PROPERTY(QVariantList amountPresets READ amountPresets CONSTANT)

public:
    explicit WeightDialogModel(QObject *parent = nullptr);

    // Reads the stored copy of the product; none (and a console line) when it is not stored.
    static QCoro::Task<WeightDialogModel *> openForNew(Product product, std::optional<Variants> variant,
                                                       QObject *parent);
    // A weighing-scale label: the weight or the amount it carries, written through the dialog's checks.
    static QCoro::Task<> addScaleLine(Product product, std::optional<Variants> variant,
                                      std::optional<double> kilograms, std::optional<double> amount);

    void setup(const Product &product, const std::optional<Variants> &variant, const Product &baseProduct,
               const UnitList &units, const LooseEditArgs &args = {});

    QString bannerText() const;
    bool canUpdate() const { return totalWeightInGrams() != 0 && amountLabel().toDouble() != 0; }
    bool showSelectAddons() const;
    bool showTip() const { return !m_variant; }
    bool weightPresetsShown() const;
    QString priceLabel() const;
    QString productName() const;
    static QVariantList weightPresets();
    static QVariantList amountPresets();

    Q_INVOKABLE void addWeight(double grams, const QString &key = {});
    Q_INVOKABLE void addPrice(double amount, const QString &key = {});
    Q_INVOKABLE void typePrice(const QString &text);
    Q_INVOKABLE void typeWeight(const QString &text);
    Q_INVOKABLE void typeAmount(const QString &text);
    Q_INVOKABLE void changeUnit(const QString &unit);
    // False, said in the rule's words naming the field, when the text is no figure its rule takes: nothing is added.
    Q_INVOKABLE bool addCustomPrice(const QString &text);
    Q_INVOKABLE bool addCustomWeight(const QString &text);
    // The typed weight, amount and price per unit on the shared rule: the first refusal, naming the field ("" when
    // all are taken; a field not yet worked out is not asked). Update asks it before anything is written.
    Q_INVOKABLE QString fieldsError() const;
    // "Update" (false) and "Select Addons" (true).
    Q_INVOKABLE void submit(bool withAddons);
    Q_INVOKABLE void addOnsAccepted();
    QCoro::Task<bool> update(bool withAddons);

    // The price per selected unit the dialog starts from (catalogue or edited line).
    double basePricePerSelectedUnit(const QString &unit, double factor) const;
    const Product &product() const { return m_product; }
    const std::optional<Variants> &variant() const { return m_variant; }
    double factor(const QString &unit) const { return UnitHelper::getGramsPerUnit(unit, m_units); }

Q_SIGNALS:
    void changed();
    void finished();
    void addOnPickerRequested(QObject *picker);

private:
    void updatePriceAndWeight(std::optional<double> amount, std::optional<double> grams);
    void count(bool weight, const QString &key, bool up);
    QCoro::Task<bool> writeLine(QList<AddOn> addons);
    std::optional<QString> unitIdFor(const QString &unit) const;

    Product m_product;
    std::optional<Variants> m_variant;
    Product m_base;
    std::optional<Variants> m_catalogVariant;
    UnitList m_units;
    LooseEditArgs m_args;
    std::optional<double> m_catalogPrice;
    QString m_baseUnitName, m_baseUnitTrimmed;
    std::optional<QString> m_cartUnitName;
};

class UnitDialogModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Opened by the billing screen")

    KV_READONLY_PROPERTY(QString, selectedUnit, setSelectedUnit, {})
    KV_READONLY_PROPERTY(QString, quantityText, setQuantityText, QStringLiteral("0"))
    KV_READONLY_PROPERTY(QString, priceText, setPriceText, {})
    KV_READONLY_PROPERTY(QString, totalText, setTotalText, QStringLiteral("0"))
    KV_PROPERTY(QString, remarkText, setRemarkText, {})
    KV_READONLY_PROPERTY(QString, convertPreview, setConvertPreview, {})
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QStringList unitChoices READ unitChoices NOTIFY changed)
    Q_PROPERTY(bool unitsTappable READ isEditableFlow NOTIFY changed)
    Q_PROPERTY(QString badgeText READ badgeText NOTIFY changed)
    Q_PROPERTY(bool showAddons READ showAddons CONSTANT)
    Q_PROPERTY(QString productName READ productName CONSTANT)

public:
    explicit UnitDialogModel(QObject *parent = nullptr);

    static QCoro::Task<UnitDialogModel *> openForNew(Product product, std::optional<Variants> variant,
                                                     QObject *parent);
    void setup(const Product &product, const std::optional<Variants> &variant, const Product &baseProduct,
               const UnitList &units, const LooseEditArgs &args = {});

    QString title() const { return m_args.isEdit ? QStringLiteral("Edit Unit") : QStringLiteral("Add Unit"); }
    QStringList unitChoices() const;
    bool isEditableFlow() const;
    QString badgeText() const;
    bool showAddons() const;
    QString productName() const;
    double gramsPerUnit() const { return m_gramsPerUnit; }

    Q_INVOKABLE void typeQuantity(const QString &text);
    Q_INVOKABLE void typePrice(const QString &text);
    Q_INVOKABLE void typeTotal(const QString &text);
    // The typed quantity, price per unit and total on the shared rule: the first refusal, naming the field ("" when
    // all are taken). Update asks it before anything is written.
    Q_INVOKABLE QString fieldsError() const;
    Q_INVOKABLE void plus() { step(+1); }
    Q_INVOKABLE void minus() { step(-1); }
    Q_INVOKABLE void changeUnit(const QString &unit);
    Q_INVOKABLE void submit(bool openAddons);
    Q_INVOKABLE void addOnsAccepted();
    QCoro::Task<bool> update(bool openAddons);

    // Whole numbers without decimals, others in their shortest text.
    static QString formatQtyForInput(double value);

Q_SIGNALS:
    void changed();
    void finished();
    void addOnPickerRequested(QObject *picker);

private:
    void syncGramsPerUnit();
    double calculateBasePrice() const;
    double convertFrom(double price, const QString &unit) const;
    void updateAmountFromQuantity();
    void updateQuantityFromAmount();
    void step(int delta);
    QString catalogueUnitName() const;
    void scheduleConvertPreview();
    QCoro::Task<> fetchConvertPreview();
    QCoro::Task<> fetchCompatibleUnits();
    QCoro::Task<bool> writeLine(double quantity, double total, std::optional<double> typedPrice, QList<AddOn> addons);

    Product m_product;
    std::optional<Variants> m_variant;
    Product m_base;
    std::optional<Variants> m_matched;
    UnitList m_units;
    LooseEditArgs m_args;
    std::optional<double> m_basePrice;
    QString m_baseUnitName, m_storedUnitName, m_startUnitName;
    double m_gramsPerUnit = 1;
    QTimer m_convertTimer;
    struct Pending
    {
        double quantity = 0, total = 0;
        std::optional<double> price;
    };
    std::optional<Pending> m_pending;
};
