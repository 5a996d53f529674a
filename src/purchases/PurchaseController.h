#pragma once
// The one purchase controller: the purchase being entered or edited (supplier, header fields, the line
// form, the lines, totals, other charges, discount, payment and the bill) and the purchase list (pages of
// the chosen period and search, grouped by date). Screens hold no copy of the purchase.

#include "core/KeyedRecordModel.h"
#include "core/Property.h"
#include "purchases/PurchaseModels.h"
#include "purchases/PurchaseReconcile.h"
#include "purchases/PurchaseRepo.h"

#include <QCoroTask>
#include <QJSValue>
#include <QObject>
#include <QSet>
#include <QStringList>
#include <QTimer>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <optional>

class PurchaseController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("found in the registry")
    // Header
    KV_PROPERTY(QVariantMap, selectedSupplier, setSelectedSupplier, {})
    KV_PROPERTY(QString, selectedSupplierId, setSelectedSupplierId, {})
    KV_PROPERTY(QString, purchaseDateController, setPurchaseDateController, {})
    KV_PROPERTY(QString, purchaseTimeController, setPurchaseTimeController, {})
    KV_PROPERTY(QString, purchaseInvoiceNumberController, setPurchaseInvoiceNumberController, {})
    KV_PROPERTY(QString, originalInvoiceNumberController, setOriginalInvoiceNumberController, {})
    KV_PROPERTY(QString, remarkController, setRemarkController, {})
    KV_PROPERTY(QString, paymentMode, setPaymentMode, QStringLiteral("CASH"))
    // Line form
    KV_PROPERTY(QString, quantityController, setQuantityController, {})
    KV_PROPERTY(QString, purchasePriceController, setPurchasePriceController, {})
    KV_PROPERTY(QString, taxRateController, setTaxRateController, {})
    KV_PROPERTY(QString, lineTotalController, setLineTotalController, {})
    KV_PROPERTY(QString, batchNumberController, setBatchNumberController, {})
    KV_PROPERTY(QString, manufacturingDateController, setManufacturingDateController, {})
    KV_PROPERTY(QString, expiryDateController, setExpiryDateController, {})
    KV_PROPERTY(QString, serialNumbersController, setSerialNumbersController, {})
    KV_PROPERTY(QStringList, serialNumbers, setSerialNumbers, {})
    // The line form's message when its quantity cannot be taken (empty when it can).
    KV_READONLY_PROPERTY(QString, lineError, setLineError, {})
    // Totals
    KV_PROPERTY(QString, itemTotalController, setItemTotalController, {})
    KV_PROPERTY(double, itemTotal, setItemTotal, 0)
    KV_READONLY_PROPERTY(double, itemsTotalWithTax, setItemsTotalWithTax, 0)
    KV_PROPERTY(QString, totalTaxController, setTotalTaxController, {})
    KV_PROPERTY(QString, discountController, setDiscountController, {})
    KV_PROPERTY(double, discountValue, setDiscountValue, 0)
    KV_PROPERTY(QString, discountType, setDiscountType, QStringLiteral("amount"))
    KV_READONLY_PROPERTY(double, discount, setDiscount, 0)
    KV_READONLY_PROPERTY(QStringList, chargeTypes, setChargeTypes,
                         (QStringList{"Freight", "Packing", "Loading", "Unloading", "Miscellaneous"}))
    KV_READONLY_PROPERTY(double, totalAmount, setTotalAmount, 0)
    KV_PROPERTY(QString, totalAmountController, setTotalAmountController, {})
    KV_PROPERTY(QString, amountPaidController, setAmountPaidController, {})
    // Bill
    KV_PROPERTY(QString, attachmentUrl, setAttachmentUrl, {})
    // A create whose reply was lost: the server may hold it (looked up before it is sent again).
    KV_READONLY_PROPERTY(bool, purchaseInDoubt, setPurchaseInDoubt, false)
    // The purchase in doubt is not the one in the form (a new form was started after it).
    KV_READONLY_PROPERTY(bool, doubtIsEarlier, setDoubtIsEarlier, false)
    KV_PROPERTY(QString, attachmentType, setAttachmentType, {})
    KV_READONLY_PROPERTY(bool, isUploadingBill, setIsUploadingBill, false)
    // A save is on its way; the Save button waits for it.
    KV_READONLY_PROPERTY(bool, isSaving, setIsSaving, false)
    // The entry: new or the stored purchase being edited.
    KV_READONLY_PROPERTY(bool, isEdit, setIsEdit, false)
    KV_READONLY_PROPERTY(qint64, editingPurchaseId, setEditingPurchaseId, 0)
    // Edited lines whose batch, dates or serials the stored purchase did not carry.
    KV_READONLY_PROPERTY(bool, linesMissingDetails, setLinesMissingDetails, false)
    // List
    KV_READONLY_PROPERTY(QStringList, purchaseDates, setPurchaseDates, {})
    KV_READONLY_PROPERTY(int, currentPage, setCurrentPage, 1)
    KV_READONLY_PROPERTY(int, totalPages, setTotalPages, 1)
    KV_READONLY_PROPERTY(bool, isLoadingMore, setIsLoadingMore, false)
    KV_READONLY_PROPERTY(int, totalPeriodCount, setTotalPeriodCount, 0)
    KV_READONLY_PROPERTY(double, totalPeriodAmount, setTotalPeriodAmount, 0)
    KV_READONLY_PROPERTY(bool, isFetchingPurchases, setIsFetchingPurchases, false)
    KV_PROPERTY(QString, purchaseSearchQuery, setPurchaseSearchQuery, {})
    // The list screen shows "Sync Required" once after a save changed stock.
    KV_PROPERTY(bool, syncRequired, setSyncRequired, false)
    // The stored purchase shown in the success popup (empty when none).
    KV_READONLY_PROPERTY(QVariantMap, popupPurchase, setPopupPurchase, {})
    // The form's lines and charges: a line edited changes its own row.
    Q_PROPERTY(KeyedRecordModel *products READ productRows CONSTANT)
    Q_PROPERTY(KeyedRecordModel *otherCharges READ chargeRows CONSTANT)
    // [{date, label, purchases: [stored purchase maps]}] in purchaseDates order.
    // The purchases by day ({date, label, purchases}), keyed by date: a page loaded rebuilds only the days it
    // changed, so the list keeps its place.
    Q_PROPERTY(KeyedRecordModel *groupedPurchases READ groupModel CONSTANT)

public:
    explicit PurchaseController(QObject *parent = nullptr);

    // Form
    Q_INVOKABLE bool addProduct(const QVariantMap &product);
    Q_INVOKABLE bool addVariant(const QVariantMap &product, const QVariantMap &variant);
    Q_INVOKABLE bool updateProduct(int index);
    Q_INVOKABLE void removeProduct(int index);
    Q_INVOKABLE void clearSerialControllers();
    Q_INVOKABLE void clearBatchControllers();
    Q_INVOKABLE void clearAllControllers();
    // A new purchase: the form emptied with today's date, "CASH", item total 0 and tax "0.00".
    Q_INVOKABLE void startNewPurchase();
    Q_INVOKABLE static QString formatDateOnly(const QString &text);
    Q_INVOKABLE static QString formatDateTime(const QString &iso);
    // The screen's save: its checks in order (the first failure toasts), then create or edit.
    // `checkFields`, when a function, runs the screen's field checks after the form's own (false: the
    // fields show their messages and nothing is saved).
    Q_INVOKABLE void save(const QJSValue &checkFields = QJSValue());
    QCoro::Task<bool> createPurchase(purchase::request::PurchasePayload payload);
    // Purchases an earlier run left in doubt in the store file are looked up: found or absent, the cashier
    // is told and the row ends; not decided, it stays for the next look-up.
    QCoro::Task<> resolveStoredDoubts();
    QCoro::Task<bool> editPurchase(QString id, purchase::request::PurchasePayload payload);
    Q_INVOKABLE void handleBillFilePicked(const QString &path);
    QCoro::Task<> uploadBill(QString path);
    QCoro::Task<> fetchPurchaseAndFillControllers(purchase::stored::PurchaseData purchase);
    // The supplier screen's "Purchase ID": fetch it and fill the form; purchaseOpenedForEdit then lets the
    // screen that asked open the entry over itself.
    Q_INVOKABLE void openPurchaseForEdit(const QVariant &id);
    // The card's and popup's "Edit".
    Q_INVOKABLE void editFromList(const QVariantMap &purchase);
    // The line edit dialog's fill of the line form from line `index`.
    Q_INVOKABLE void fillLineForm(int index);
    Q_INVOKABLE void fillFormForProduct(const QVariantMap &product, const QVariantMap &variant = {});
    // The device preference list of every other-charge name used.
    static constexpr const char *kChargeTypesKey = "otherChargesTypes";
    // Empties the catalogue's product search and reloads its first page.
    Q_INVOKABLE void clearSearch();
    // The time chosen in the picker ("H:mm"), written as "HH:mm".
    Q_INVOKABLE void selectCreatedAtTime(const QString &chosen);
    // Totals
    Q_INVOKABLE void calculateTotal();
    Q_INVOKABLE double calculateTotalTax();
    static double calculateItemTax(const purchase::request::PurchaseProduct &line);
    Q_INVOKABLE void calculateTotalPrice();
    Q_INVOKABLE void handleDiscount();
    // The discount dialog's submit: false (with a message) for a value that is not a number, below 0 or
    // above the item total.
    Q_INVOKABLE QString applyDiscount(const QString &text, const QString &type);
    // The discount dialog's preview on the base the discount is applied to.
    Q_INVOKABLE QVariantMap discountPreview(const QString &text, const QString &type) const;
    Q_INVOKABLE void updateAmountPaidFromCart();
    Q_INVOKABLE bool addOtherCharge(const QString &name, double amount);
    // The charge as typed: an amount above 0 by the number fields' rule, else refused in words naming the field.
    Q_INVOKABLE bool addOtherChargeText(const QString &name, const QString &amount);
    // Why the form's typed totals may not be sent ("" when they may), naming the field; `field` its key.
    QString totalsRefusal(QString *field = nullptr) const;
    Q_INVOKABLE void removeOtherCharge(int index);
    Q_INVOKABLE void itemTotalTyped(const QString &text);
    // List
    QCoro::Task<> fetchPurchases(bool isRefresh);
    Q_INVOKABLE void refresh();
    Q_INVOKABLE void loadMorePurchases();
    Q_INVOKABLE void onPurchaseSearchChanged(const QString &text);
    Q_INVOKABLE void clearPurchaseSearch();
    Q_INVOKABLE void deletePurchase(const QVariant &id);
    QCoro::Task<std::optional<purchase::stored::PurchaseData>> getPurchaseById(qint64 id);
    Q_INVOKABLE void showPurchaseSuccessPopup(const QVariantMap &purchase);
    Q_INVOKABLE void dismissPopup() { setPopupPurchase({}); }
    Q_INVOKABLE QString popupMessage() const;
    // Writes the invoice PDF of a stored purchase and opens it; the file path, empty on failure.
    // Fetches the store's logo and signature, writes the invoice and opens it.
    Q_INVOKABLE void sharePurchase(const QVariantMap &purchase);
    QCoro::Task<QString> shareInvoice(purchase::stored::PurchaseData purchase);
    // `logo` and `signature`: the pictures' bytes (empty: an empty box in their place).
    QString writeInvoicePdf(const purchase::stored::PurchaseData &purchase, const QString &dir,
                            const QByteArray &logo = {}, const QByteArray &signature = {});
    // The store's logo and its signature picture of the invoice settings, each fetched anew (empty on failure).
    static QCoro::Task<QByteArray> fetchStoreLogoBytes(QString logoPath);
    static QCoro::Task<QByteArray> fetchStoreSignatureBytes(QString signaturePath);
    static QString invoiceFileName(const std::optional<QString> &invoiceNumber, qint64 msecs);

    const QList<purchase::request::PurchaseProduct> &lines() const { return m_products; }
    // The bill editor's lines: set whole (the typed totals stay) or one replaced in its place.
    void setLines(const QList<purchase::request::PurchaseProduct> &lines);
    void replaceLine(int index, const purchase::request::PurchaseProduct &line);
    const QList<purchase::request::OtherCharge> &charges() const { return m_otherCharges; }
    // The form's figures as its fields hold them now; a create or an edit is built from these alone
    // (`purchase::request::purchasePayload`).
    purchase::request::PurchaseForm form() const;
    // Reads a whole-number quantity above 0; none otherwise.
    static std::optional<int> wholeQuantity(const QString &text);
    static double decimal(const QString &text);

    QVariantList productsModel() const;
    QVariantList otherChargesModel() const;
    QVariantList groupedPurchasesModel() const;
    KeyedRecordModel *groupModel() { return &m_groupModel; }
    KeyedRecordModel *productRows() { return &m_productRows; }
    KeyedRecordModel *chargeRows() { return &m_chargeRows; }
    // The stored purchases of the loaded pages by date key.
    const QList<QPair<QString, QList<purchase::stored::PurchaseData>>> &groups() const { return m_groups; }

Q_SIGNALS:
    void productsChanged();
    void otherChargesChanged();
    void groupedPurchasesChanged();
    // The entry is to open (edit mode as set) or to close (saved is true after a save).
    void editReady();
    void purchaseOpenedForEdit(qint64 id);
    void entryCloseRequested(bool saved);
    // A save refused for the form's field `field` ("amountPaid"): the screen puts the keys there.
    void saveRefusedAt(const QString &field);

private:
    KeyedRecordModel m_groupModel;
    KeyedRecordModel m_productRows;
    KeyedRecordModel m_chargeRows;
    std::optional<purchase::request::PurchaseProduct> lineFromForm(const QString &name, qint64 productId,
                                                                   std::optional<qint64> variantId);
    QStringList formSerials() const;
    void afterLinesChanged();
    void appendFormLine(const purchase::request::PurchaseProduct &line);
    void mergePaged(const Json &data, bool isRefresh);
    void mergeFlat(const Json &data);
    std::optional<QString> periodKey() const;
    QString storeIdNow() const;
    // The purchase a create may have made, looked up in the list to its end; empty when it cannot be read.
    // `known`: the equal purchases the server held before it was sent (never it); `quiet`: no toast.
    QCoro::Task<std::optional<purchasereconcile::Result>> lookUpSentPurchase(Json body, QSet<qint64> known,
                                                                             bool quiet = false);
    // A purchase the server holds: told, the list read again, the entry closed.
    QCoro::Task<> purchaseSaved(QString message);
    // The delete with its loading overlay; the overlay goes however the answer reads.
    QCoro::Task<> removePurchase(QString id);
    void keepDoubt(const Json &body, const QSet<qint64> &known);
    void endDoubt();

    PurchaseRepo m_repo;
    QList<purchase::request::PurchaseProduct> m_products;
    QList<purchase::request::OtherCharge> m_otherCharges;
    QList<QPair<QString, QList<purchase::stored::PurchaseData>>> m_groups;
    QTimer m_searchDebounce;
    bool m_syncingItemTotal = false;
    quint64 m_fetchGeneration = 0;
    int m_busy = 0;
    Json m_doubtBody;     // the body of the create in doubt
    qint64 m_doubtRow = 0; // its row in the store file
    QSet<qint64> m_doubtKnown; // the equal purchases on the server before it was sent
    void clearInventorySearch(bool reload);
    void saveChargeToPrefs(const QString &name);
};
