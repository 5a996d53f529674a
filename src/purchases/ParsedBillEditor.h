#pragma once
// The review of one parsed bill: it fills the shared purchase form from what the server read, links the
// bill to one of the store's suppliers (automatically at 0.85 and above, by a candidate's "Select" or the
// supplier search), maps each line to a catalogue product (automatically at 0.7 and above for lines the
// user has neither mapped nor edited, from the candidates under a line, or by hand with AI suggestions and
// feedback), and approves the bill into a purchase. Made by PurchaseAIController::openEditor for one
// opening of the editor dialog.

#include "catalog/CatalogListing.h"
#include "core/KeyedRecordModel.h"
#include "core/Property.h"
#include "purchases/ParsedBill.h"
#include "purchases/PurchaseModels.h"

#include <QCoroTask>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QVariantList>
#include <QVariantMap>
#include <optional>

class PurchaseAIController;
class PurchaseController;

struct ProductMappingInfo
{
    QString productName;
    std::optional<QString> variantName;
    bool isAutoMapped = false;
    std::optional<int> confidence;
};

class ParsedBillEditor : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QVariantMap bill READ billMap CONSTANT)
    Q_PROPERTY(QObject *purchase READ purchaseObject CONSTANT)
    // [{index, productName, shownName, fromName, productId, mapped, quantity, purchasePrice, taxRate,
    //   totalPrice, fractional, variantName, chip, panel ("checking", "suggestions", "none", ""), candidates}]
    // Kept by the line's index: a line mapped or edited changes its own row.
    Q_PROPERTY(KeyedRecordModel *lines READ lineRows CONSTANT)
    // The supplier search field writes these; a supplier with an id links the bill.
    KV_PROPERTY(QVariantMap, selectedSupplier, setSelectedSupplier, {})
    KV_PROPERTY(QString, selectedSupplierId, setSelectedSupplierId, {})
    KV_READONLY_PROPERTY(QVariantMap, linkedSupplier, setLinkedSupplier, {})
    // The seller as printed on the bill: {name, phone, gst, address}; empty when the bill has none.
    KV_READONLY_PROPERTY(QVariantMap, seller, setSeller, {})
    Q_PROPERTY(KeyedRecordModel *supplierSuggestions READ supplierSuggestionsRows CONSTANT)
    KV_PROPERTY_MEMBERS(QVariantList, supplierSuggestions, setSupplierSuggestions, {})
    KV_READONLY_PROPERTY(bool, isLoadingSupplierSuggestions, setIsLoadingSupplierSuggestions, false)
    KV_READONLY_PROPERTY(bool, isLoadingAutoMappings, setIsLoadingAutoMappings, false)
    Q_PROPERTY(KeyedRecordModel *smartSuggestions READ smartSuggestionsRows CONSTANT)
    KV_PROPERTY_MEMBERS(QVariantList, smartSuggestions, setSmartSuggestions, {})
    KV_READONLY_PROPERTY(bool, isLoadingSuggestions, setIsLoadingSuggestions, false)
    KV_READONLY_PROPERTY(QString, suggestionsError, setSuggestionsError, {})
    KV_READONLY_PROPERTY(int, mappingLineIndex, setMappingLineIndex, -1)
    KV_READONLY_PROPERTY(QString, mappingFrom, setMappingFrom, {})
    KV_READONLY_PROPERTY(QString, submitError, setSubmitError, {})
    KV_READONLY_PROPERTY(bool, isSubmitting, setIsSubmitting, false)
    // The mapping dialog's product search: its results page by page (the catalogue's name search).
    Q_PROPERTY(KeyedRecordModel *mappingResults READ mappingResultsRows CONSTANT)
    KV_PROPERTY_MEMBERS(QVariantList, mappingResults, setMappingResults, {})
    KV_READONLY_PROPERTY(bool, isMappingSearching, setIsMappingSearching, false)
    KV_READONLY_PROPERTY(int, mappingSearchPage, setMappingSearchPage, 1)
    KV_READONLY_PROPERTY(int, mappingSearchTotalPages, setMappingSearchTotalPages, 1)

public:
    static constexpr double kSupplierLinkAt = 0.85;
    static constexpr double kAutoMapAt = 0.7;

    ParsedBillEditor(purchaseai::ParsedBill bill, PurchaseAIController *ai, QObject *parent = nullptr);

    void start();
    void finish();

    QVariantMap billMap() const { return m_billMap; }
    QObject *purchaseObject() const;
    QVariantList linesModel() const;
    KeyedRecordModel *lineRows() { return &m_lineRows; }
    KeyedRecordModel *supplierSuggestionsRows() { return &m_supplierRows; }
    KeyedRecordModel *smartSuggestionsRows() { return &m_smartRows; }
    KeyedRecordModel *mappingResultsRows() { return &m_mappingRows; }
    const QMap<int, ProductMappingInfo> &mappings() const { return m_mappings; }

    // The parsed items as purchase lines (a fraction is cut and marks its line).
    static QList<purchase::request::PurchaseProduct> linesFromParsed(const purchaseai::ParsedData &data);
    // The invoice date as yyyy-MM-dd; today for a date that is absent or not ISO-8601.
    static QString purchaseDateOf(const std::optional<QString> &invoiceDate);
    // Candidates best first: similar products, then AI suggestions not already taken (same product and variant).
    static QVariantList mergeCandidates(const Json &similar, const QList<purchaseai::SmartSuggestion> &ai);
    static double normalisedConfidence(const QVariant &confidence);
    static QString friendlySubmitError(const QString &message);
    static QString sellerText(const Json &seller, std::initializer_list<const char *> keys);
    // Digits only, the last 10 when there are more.
    static QString sellerMobile(const QString &phone);

    QCoro::Task<> findSupplierSuggestions();
    QCoro::Task<> applySupplierSuggestion(QVariantMap candidate, bool isAuto);
    QCoro::Task<> findProductAutoMappings();
    QCoro::Task<> tryAutoMapProduct(int index);
    QCoro::Task<> saveAndApprove();
    Json updateBody() const;
    Json approvalBody() const;

    Q_INVOKABLE void selectSupplierSuggestion(int index);
    // The seller card's "Add New Supplier": the supplier form filled from the seller block.
    Q_INVOKABLE void prefillSupplierForm();
    // After the supplier form closed with a new supplier: the one of the seller's name is linked.
    Q_INVOKABLE void linkCreatedSupplier();
    Q_INVOKABLE void useCandidate(int lineIndex, int candidateIndex);
    Q_INVOKABLE void openMapping(int lineIndex);
    // Every change of the search text: page 1 of the name search (nothing for an empty text).
    Q_INVOKABLE void searchMappingProducts(const QString &text);
    // Near the end of the results: the next page, while one is left and none is loading.
    Q_INVOKABLE void loadMoreMappingProducts();
    Q_INVOKABLE void acceptSuggestion(int suggestionIndex);
    Q_INVOKABLE void mapToProduct(const QVariantMap &product);
    Q_INVOKABLE void mapToVariant(const QVariantMap &product, const QVariantMap &variant);
    // A new catalogue product from line `index`: the product form filled from its parsed item (false, with
    // a message, when the line has none); then the line mapped to the product the editor saved.
    Q_INVOKABLE bool prefillNewProduct(int index);
    Q_INVOKABLE void mapToNewProduct(int index, qint64 productId, const QString &name);
    Q_INVOKABLE void removeLine(int index);
    // The line dialog changed line `index`: the automatic pass leaves it alone from now on.
    Q_INVOKABLE void markEdited(int index);
    Q_INVOKABLE void approve();

Q_SIGNALS:
    void linesChanged();
    void mappingDone();
    // The purchase was created: the editor and the viewer close, the page asks for a sync.
    void approved();

private:
    QCoro::Task<> linkSupplierById(QString id, bool runMapping, bool isAuto);
    QCoro::Task<> fetchSmartSuggestions(QString itemName, std::optional<double> price, int quantity);
    QCoro::Task<> sendFeedback(purchaseai::MappingFeedback feedback);
    purchase::request::PurchaseProduct remapped(int index, qint64 productId, std::optional<qint64> variantId) const;
    void setMapping(int index, const ProductMappingInfo &info);
    QString supplierId() const;
    void onSupplierPicked();

    purchaseai::ParsedBill m_bill;
    QVariantMap m_billMap;
    PurchaseAIController *m_ai;
    PurchaseController *m_purchase;
    QVariantMap m_previousSupplier;
    QMap<int, ProductMappingInfo> m_mappings;
    KeyedRecordModel m_lineRows;
    KeyedRecordModel m_supplierRows;
    KeyedRecordModel m_smartRows;
    KeyedRecordModel m_mappingRows;
    QSet<int> m_edited;
    bool m_holdLines = false; // the purchase's line changes are not relayed as the lines' (start fills them)
    // Per line index: the candidates of the last candidate pass (best first).
    QList<QVariantMap> m_autoMappings;
    QSet<int> m_checked;
    QList<purchaseai::SmartSuggestion> m_smart;
    QCoro::Task<> runMappingSearch(QString text, int page, quint64 generation);
    QString m_mappingText;
    quint64 m_mappingGeneration = 0;
    // The mapping search's own listing (the shared one, which the product list and the counter show, keeps
    // its search and page); shared with a search still running.
    std::shared_ptr<CatalogListing> m_mappingListing;
};
