#pragma once
// The purchase records: the request body of a create or edit (PurchasePayload with its PurchaseProduct
// lines and charges) and the stored purchase of the replies (PurchaseData with its supplier summary,
// charges and lines). The request and reply records live in their own namespaces so that their names
// meet neither each other nor the records of the same names elsewhere.

#include "core/Json.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <functional>
#include <optional>

namespace purchase {

// The tax rate as the lines carry it: the shortest decimal, ".0" for whole values ("18.0", "12.5").
QString rateText(double rate);

namespace request {

struct OtherCharge
{
    QString name;
    double amount = 0;
    Json toJson() const;
};

struct PurchaseProduct
{
    QString productName;
    qint64 productId = 0;
    std::optional<qint64> variantId;
    std::optional<double> purchasePrice;
    QString taxRate = QStringLiteral("0.0");
    std::optional<QString> hsnSac;
    int quantity = 0;
    std::optional<double> mrp;
    std::optional<double> totalPrice;
    std::optional<QString> batchNumber;
    std::optional<QString> expiryDate;
    std::optional<QString> manufacturingDate;
    std::optional<QStringList> serialNumbers;
    // The line's quantity was a fraction in its source (a parsed bill); it cannot be sent as it is.
    bool fractionalQuantity = false;

    Json toJson() const;
    PurchaseProduct copyWithSerials(const QStringList &serials) const;
    QVariantMap toMap() const; // the screens' view of the line
};

struct PurchasePayload
{
    QString supplierId;
    double itemsAmount = 0;
    double totalTaxAmount = 0;
    std::optional<double> totalTax;
    std::optional<double> itemTotal;
    double amountPaid = 0;
    double discount = 0;
    std::optional<double> discountValue;
    QString discountType = QStringLiteral("amount");
    QList<PurchaseProduct> products;
    QList<OtherCharge> otherCharges;
    QString paymentMode = QStringLiteral("CASH");
    QString remark;
    QString purchaseDate;
    std::optional<QString> originalInvoiceNumber;
    std::optional<QString> purchaseInvoiceNumber;
    std::optional<QString> attachment;
    QString storeId;
    int totalItems = 0;

    Json toJson() const;
};

// The purchase form's figures as its fields hold them (amounts as typed): all a create or an edit is built from.
struct PurchaseForm
{
    QString supplierId;
    QString itemTotal, totalTax, totalAmount, amountPaid;
    double discount = 0;
    double discountValue = 0;
    QString discountType = QStringLiteral("amount");
    QList<PurchaseProduct> products;
    QList<OtherCharge> otherCharges;
    QString paymentMode = QStringLiteral("CASH");
    QString remark, purchaseDate, originalInvoiceNumber, purchaseInvoiceNumber, attachment;
};

// A typed amount; 0 when it reads as no finite number.
double typedAmount(const QString &text);
// The grand total the form shows (two decimals): the one amount create, edit and bill approval book.
double billTotal(const PurchaseForm &form);
// The body of a new purchase (`edit` false) or of the stored one edited, from the form's figures alone. A new
// purchase sends its texts trimmed; an edit sends the remark as typed and an empty invoice number as none.
PurchasePayload purchasePayload(const PurchaseForm &form, const QString &storeId, bool edit);

} // namespace request

namespace stored {

struct Supplier
{
    std::optional<QString> id, name, mobile, storeId, email, remark, companyName, pan, billAddress, status, gst,
        addressLine1, addressLine2, pincode, city, state, profileImg;
    std::optional<double> dueAmount;
    std::optional<QString> createdAt, updatedAt, deletedAt;
    static Supplier fromJson(const Json &j);
    Json toJson() const;
};

struct OtherCharge
{
    std::optional<QString> name;
    std::optional<double> amount;
    static OtherCharge fromJson(const Json &j);
    Json toJson() const;
};

struct Item
{
    std::optional<QString> productName;
    qint64 productId = 0;
    qint64 variantId = 0;
    int quantity = 0;
    double taxRate = 0;
    std::optional<double> mrp, totalPrice, purchasePrice, unitPrice, lineTotal;
    // Carried when the stored line has them.
    std::optional<QString> batchNumber, expiryDate, manufacturingDate, hsnSac;
    std::optional<QStringList> serialNumbers;
    static Item fromJson(const Json &j);
    Json toJson() const;
};

struct PurchaseData
{
    std::optional<qint64> id;
    std::optional<double> amount, amountPaid, discount;
    double discountValue = 0;
    bool hasDiscountValue = false;
    std::optional<QString> discountType;
    QList<Item> items;
    QList<OtherCharge> otherCharges;
    std::optional<QString> paymentMode, supplierId, remark, purchaseDate, originalInvoiceNumber,
        purchaseInvoiceNumber, attachment, storeId, referenceNo;
    std::optional<qint64> createdById;
    std::optional<QString> createdByName;
    std::optional<qint64> editedById;
    std::optional<QString> editedByName;
    std::optional<QString> createdAt, updatedAt, deletedAt;
    std::optional<Supplier> supplier;
    double itemTotal = 0;
    double totalTax = 0;

    // Raises JsonTypeError on a member of the wrong type (no partial record).
    static PurchaseData fromJson(const Json &j);
    Json toJson() const;
    QVariantMap toMap() const; // the list's and popup's view

    template <class T> static QList<T> parseList(const Json &raw, const std::function<T(const Json &)> &read);
};

} // namespace stored

} // namespace purchase
