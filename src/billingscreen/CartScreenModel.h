#pragma once
// The billing screen's state over the application's cart and catalogue: the toolbar (title, table chip,
// customer types), the price-category bar, the categories, the search (local index first, the server
// only on a miss and debounced), paging, the grid, the add flows of a card, the scanner, holding the
// cart with its duplicate check, and the close reset. It reads the catalogue's services (listing,
// categories, price categories, add-on selection) and the sale (`Sale`, its line changes through
// `Sale::actions()`), its payment (`SalePayment`), table (`SaleTable`) and held carts (`SaleHolding`).

#include "billingscreen/BarcodeWedge.h"
#include "billingscreen/ProductGridModel.h"
#include "billingscreen/ProductSearchIndex.h"
#include "orders/BulkTableResponse.h"
#include "catalog/Product.h"
#include "core/KeyedRecordModel.h"
#include "core/Seam.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <optional>

class AddOnSelection;
class CatalogCategories;
class CatalogListing;
class CatalogPriceCategories;
class Sale;
class SaleHolding;
class SalePayment;
class SaleTable;

class CartScreenModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(bool isOrderMode READ isOrderMode WRITE setIsOrderMode NOTIFY argumentsChanged)
    // The appointment picker: the grid's cards take its colours.
    Q_PROPERTY(bool appointment READ appointment WRITE setAppointment NOTIFY argumentsChanged)
    Q_PROPERTY(QVariant table READ table WRITE setTable NOTIFY argumentsChanged)
    Q_PROPERTY(ProductGridModel *grid READ grid CONSTANT)
    Q_PROPERTY(QString title READ title NOTIFY toolbarChanged)
    Q_PROPERTY(bool isEditMode READ isEditMode NOTIFY toolbarChanged)
    Q_PROPERTY(bool hasResolvedTable READ hasResolvedTable NOTIFY toolbarChanged)
    Q_PROPERTY(QString tableChipText READ tableChipText NOTIFY toolbarChanged)
    Q_PROPERTY(QString mergedTablesText READ mergedTablesText NOTIFY toolbarChanged)
    Q_PROPERTY(bool showCustomerTypes READ showCustomerTypes NOTIFY toolbarChanged)
    // The customer-type chips keyed by type: a choice changes the two chips whose mark moved, so the row keeps
    // its scroll.
    Q_PROPERTY(KeyedRecordModel *customerTypeChips READ customerTypeChipModel CONSTANT)
    // The price-category chips and the category column, keyed by id: a choice changes the two rows whose
    // mark moved, so the column keeps its scroll and its keyboard row.
    Q_PROPERTY(KeyedRecordModel *priceChips READ priceChipModel CONSTANT)
    Q_PROPERTY(KeyedRecordModel *categories READ categoryModel CONSTANT)
    Q_PROPERTY(QString searchText READ searchText NOTIFY searchTextChanged)
    Q_PROPERTY(int holdCartCount READ holdCartCount NOTIFY holdCountChanged)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY listingStateChanged)
    Q_PROPERTY(bool isLoadingMore READ isLoadingMore NOTIFY listingStateChanged)
    Q_PROPERTY(int searchIndexSize READ searchIndexSize NOTIFY searchIndexChanged)
    // The scanner listens only while the screen is the page on top.
    Q_PROPERTY(bool scannerActive READ scannerActive WRITE setScannerActive NOTIFY scannerActiveChanged)
    // The screen's own item: its fields are the scanner's even inside a dialog, another counter's are not.
    Q_PROPERTY(QObject *scannerScope READ scannerScope WRITE setScannerScope NOTIFY scannerScopeChanged)
    // Whether the screen is shown: a hidden one's grid waits for the listing until it shows again.
    Q_PROPERTY(bool shown READ shown WRITE setShown NOTIFY shownChanged)

public:
    // Seams of other modules.
    struct Hooks
    {
        // The tap of a card or a variant row.
        Seam<void(const QString &asset, double volume)> playSound{"BillingScreen.playSound"};
        // Called on the index's worker once it has read the store's rows (a test holds the build there).
        Seam<void()> indexRead{"BillingScreen.indexRead", Seam<void()>::Optional};
    };
    static Hooks &hooks();

    explicit CartScreenModel(QObject *parent = nullptr);
    ~CartScreenModel() override;

    bool isOrderMode() const { return m_isOrderMode; }
    void setIsOrderMode(bool v);
    bool appointment() const { return m_appointment; }
    void setAppointment(bool v);
    QVariant table() const { return m_tableArg; }
    void setTable(const QVariant &table);
    ProductGridModel *grid() { return &m_grid; }

    QString title() const;
    bool isEditMode() const;
    bool hasResolvedTable() const { return resolvedTable().has_value(); }
    QString tableChipText() const;
    QString mergedTablesText() const;
    // The merge group of the resolved table: {main, others} (table numbers as text); empty without a
    // main table.
    Q_INVOKABLE QVariantMap mergedTablesInfo() const;
    bool showCustomerTypes() const;
    QVariantList customerTypeChips() const;
    QVariantList priceChips() const;
    QVariantList categories() const;
    KeyedRecordModel *priceChipModel() { return &m_priceChipModel; }
    KeyedRecordModel *customerTypeChipModel() { return &m_customerTypeChipModel; }
    KeyedRecordModel *categoryModel() { return &m_categoryModel; }
    QString searchText() const { return m_searchText; }
    int holdCartCount() const;
    bool isLoading() const;
    bool isLoadingMore() const;
    int searchIndexSize() const { return index().size(); }
    bool scannerActive() const { return m_scanner.isActive(); }
    QObject *scannerScope() const { return m_scannerScope; }
    void setScannerScope(QObject *scope)
    {
        if (scope == m_scannerScope)
            return;
        m_scannerScope = scope;
        m_scanner.setScope(scope);
        Q_EMIT scannerScopeChanged();
    }
    bool shown() const { return m_shown; }
    void setShown(bool shown);
    void setScannerActive(bool active)
    {
        if (active == m_scanner.isActive())
            return;
        m_scanner.setActive(active);
        Q_EMIT scannerActiveChanged();
    }

    std::optional<BulkTables> resolvedTable() const;
    bool useDineInTypes() const;

    // ---- the screen's life -------------------------------------------------------------------------
    Q_INVOKABLE void open();
    // The screen kept and shown again for a new sale: what open() reads and shows afresh, without making
    // anything again.
    Q_INVOKABLE void reopen();
    // Whether the last reopen() kept the listing shown (the grid is put back at its top instead).
    Q_INVOKABLE bool listingKept() const;
    Q_INVOKABLE void afterFirstFrame();
    // The catalogue's first page, read after the screen's first frame (the opening's longest piece of
    // work otherwise); a search typed or scanned since the opening keeps its own listing.
    Q_INVOKABLE void showFirstPage();
    // The system back: staff, bill discount and the search are reset; the sale stays.
    Q_INVOKABLE void closeReset();
    // After the product editor opened from the toolbar closes: the listing from the start.
    Q_INVOKABLE void refreshAfterEditor();
    // The saved printers, fetched once the hosting page is shown.
    Q_INVOKABLE void fetchPrinters();

    // ---- bars and search ---------------------------------------------------------------------------
    Q_INVOKABLE void selectCategory(const QVariant &id);
    Q_INVOKABLE void selectPriceCategory(int id);
    // The appointment picker's menu change: the cart's lines go first. True when the cart holds a product
    // line (a line without a variant), which the picker asks about before it switches.
    Q_INVOKABLE bool menuSwitchNeedsQuestion(int id) const;
    Q_INVOKABLE void switchMenuClearingCart(int id);
    Q_INVOKABLE void selectCustomerType(const QString &type);
    Q_INVOKABLE int customerTypePosition() const;
    Q_INVOKABLE void setSearch(const QString &text);
    // Searches run so far (what a scan's digits must not add to).
    int searchesRun() const { return m_searchesRun; }
    // Whether a search waits on its timer (a typist's pause or the server's turn).
    bool searchPending() const { return m_burstSearch.isActive() || m_serverSearch.isActive(); }
    Q_INVOKABLE void clearSearch();
    Q_INVOKABLE void onScrolled(double position, double maxExtent);
    Q_INVOKABLE int columnsFor(double windowWidth) const;
    // Debounce of the server fallback, in ms.
    int serverSearchDelayMs = 350;
    // After a scan's line is drawn, the grid's listing comes back (a frame at 60 Hz).
    static constexpr int kListingAfterScanMs = 16;

    // ---- adding ------------------------------------------------------------------------------------
    Q_INVOKABLE void tapProduct(int row);
    Q_INVOKABLE void longPressProduct(int row);
    Q_INVOKABLE void pencilProduct(int row);
    // One fewer of the product's first plain line (the "-" key).
    Q_INVOKABLE void decreaseProduct(int row);
    Q_INVOKABLE void toggleFavorite(int row);
    Q_INVOKABLE QVariantList variantRows(int row) const;
    Q_INVOKABLE void addVariant(int row, const QVariant &variantId);
    Q_INVOKABLE void pencilVariant(int row, const QVariant &variantId);
    Q_INVOKABLE void removeVariant(int row, const QVariant &variantId);
    Q_INVOKABLE QString productName(int row) const;
    // The cart lines of one variant (loose units, add-ons): {key, title, quantity, addons}, by unit name
    // and size.
    Q_INVOKABLE QVariantList variantLineEntries(int row, const QVariant &variantId) const;
    Q_INVOKABLE void removeLine(const QString &key);
    // The add-on picker closed with "ADD".
    Q_INVOKABLE void addOnsAccepted();
    // A scan (also what the scanner calls).
    Q_INVOKABLE void handleScan(const QString &code);

    // ---- holding -----------------------------------------------------------------------------------
    // "empty" (toast shown), "duplicate" (ask), "name" (ask for a name) or "held".
    Q_INVOKABLE QString holdTapped();
    // After "Hold Again": "name" or "held".
    Q_INVOKABLE QString holdAgain();
    Q_INVOKABLE void holdWithName(const QString &name);
    Q_INVOKABLE void clearCartConfirmed();
    bool isCartAlreadyHeld() const;

    // ---- held carts --------------------------------------------------------------------------------
    // Removes the carts whose life is over; the number removed.
    Q_INVOKABLE int cleanupExpiredCarts();
    // The stored carts matching the search, in the chosen order, as the dialog's cards show them.
    Q_INVOKABLE QVariantList heldCartRows(const QString &search, const QString &sortKey, bool ascending) const;
    Q_INVOKABLE QVariantMap heldCartPreview(const QString &id) const;
    Q_INVOKABLE void restoreHeldCart(const QString &id);
    Q_INVOKABLE void deleteHeldCart(const QString &id);
    Q_INVOKABLE void deleteHeldCarts(const QStringList &ids);
    Q_INVOKABLE void deleteAllHeldCarts();
    // False (and a toast) for an empty name.
    Q_INVOKABLE bool renameHeldCart(const QString &id, const QString &name);

    BarcodeWedge &scanner() { return m_scanner; }
    static ProductSearchIndex &index();
    // Keeps the shared index in step with the store's catalogue (installed once).
    static void followCatalogue();
    static QCoro::Task<> rebuildIndex(bool force = false);

Q_SIGNALS:
    void argumentsChanged();
    void toolbarChanged();
    void chipsChanged();
    void searchTextChanged();
    void holdCountChanged();
    void listingStateChanged();
    void searchIndexChanged();
    void scannerActiveChanged();
    void scannerScopeChanged();
    void shownChanged();
    void variantDialogRequested(int row);
    void weightDialogRequested(QObject *dialog);
    void unitDialogRequested(QObject *dialog);
    void addOnPickerRequested(QObject *picker);
    void customerTypeScrollRequested(int position);
    void heldCartsChanged();
    // The debounced server search of a query the index did not find.
    void serverSearchStarted(const QString &query);

private:
    KeyedRecordModel m_priceChipModel;
    KeyedRecordModel m_customerTypeChipModel;
    KeyedRecordModel m_categoryModel;
    void changeHeldCarts(QCoro::Task<> change, const char *label);
    void startOpening();
    QCoro::Task<> runLocalSearch(QList<qint64> ids, quint64 ticket);
    // The selected category and price category, as the listing applies them.
    ProductSearchIndex::Scope searchScope();
    // Whether a full pull has filled the local catalogue (else a local result may be partial).
    bool localCatalogueComplete();
    QCoro::Task<> runScan(QString code, bool listingDeferred);
    // The listing of the whole catalogue from its first page (an emptied search).
    void reloadListing();
    // Keeps the listing of the empty search as the field leaves it (a scan's first key).
    void keepListing();
    // The listing of the empty search back: the one kept if it still holds, else read again.
    void showEmptyListing();
    // The same after the frame that shows a scan's line (unless the listing changes before).
    void showEmptyListingAfterScan();
    QCoro::Task<> addWithChoices(Product product, std::optional<Variants> variant, QList<AddOn> addons);
    QCoro::Task<> openLooseEditor(Product product, std::optional<Variants> variant);
    void openAddOnPicker(const Product &product, const std::optional<Variants> &variant);
    void handleAddItem(const Product &product, const Variants &variant);
    std::optional<Product> productAt(int row) const;
    std::optional<Variants> variantOf(const Product &p, const QVariant &variantId) const;
    void syncGrid();
    void syncCartKeys();
    void playTap();
    QString trText(const QString &key) const;

    // The sale and its owners, found together (the screen reads all of them or none): the payment state,
    // the table of an edit, the held carts.
    QPointer<Sale> m_sale;
    QPointer<SalePayment> m_payment;
    QPointer<SaleTable> m_tableState;
    QPointer<SaleHolding> m_holding;
    // The catalogue's services, found together (the screen reads all of them or none).
    QPointer<CatalogListing> m_listing;
    QPointer<CatalogCategories> m_categories;
    QPointer<CatalogPriceCategories> m_priceCategories;
    QPointer<AddOnSelection> m_addOns;
    // The category records the chips were last built from (the chips change only when they do).
    QVariantList m_categoryRecords;
    QVariantList m_shownCategories; // the category bar's entries, read again when the catalogue changes
    static bool hasLocalProducts(qint64 categoryId);
    ProductGridModel m_grid;
    BarcodeWedge m_scanner;
    QPointer<QObject> m_scannerScope;
    QTimer m_serverSearch;
    // A search typed during a fast run of keys waits for the run's end: a scanner's digits search nothing.
    QTimer m_burstSearch;
    QString m_burstText;
    QVariant m_tableArg;
    std::optional<BulkTables> m_table;
    bool m_isOrderMode = true;
    bool m_appointment = false;
    QString m_searchText;
    quint64 m_searchTicket = 0;
    int m_searchesRun = 0;
    // The field was typed into (or scanned into) since the opening.
    bool m_typedSinceOpen = false;
    bool m_shown = true;
    bool m_listingKept = false; // opened again on the listing it was left on: no first page to read
    bool m_gridStale = false; // the listing moved while the screen was hidden
    void runSearch(const QString &text);
    bool m_localHits = false;
    bool m_catalogueComplete = false;
    // The search field emptied as a scan ended: its listing is read only if the scan shows no product.
    bool m_listingDeferred = false;
    // The listing of the empty search as the field left it, with what it was read for; dropped with any
    // catalogue write.
    struct KeptListing
    {
        QList<Product> products;
        QVariantMap stockMap;
        int currentPage = 1;
        int totalPages = 1;
        qint64 categoryId = 0;
        int menu = 0;
    };
    std::optional<KeptListing> m_keptListing;
    // A scan's listing is to come back (showEmptyListingAfterScan).
    bool m_listingDue = false;
    QSet<qint64> m_menuProducts;
    // The records read for the hits of the search being typed, until it ends (cleared, a scan, another
    // category) or they are written: a keystroke that finds them again reads nothing.
    QHash<qint64, Product> m_typingRecords;
    std::optional<Product> m_addOnProduct;
    std::optional<Variants> m_addOnVariant;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
