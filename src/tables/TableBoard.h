#pragma once
// The table board's state and rules: the tiles of the store's tables (colours, facts, merge marks), the
// action a tap takes for each status, the pending-payment dialog, the KOT panel of a running table and
// the table picker. The screens draw what it answers; the table list belongs to `TableService`, the merge
// state and the table writes to `TableWrites`, the sale in progress to the cart
// services (`Sale`, `SalePayment`, `SaleTable`, `TableSale`).

#include "cart/OrderBodies.h"
#include "orders/BulkTableResponse.h"
#include "core/KeyedRecordModel.h"
#include "core/Property.h"

#include <QCoroTask>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <memory>

class TableService;
class TableWrites;
class Sale;
class SalePayment;
class SaleTable;
class TableSale;

class TableBoard : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Found in the registry")
    // The tiles, the merge mode's selected tiles and the picker's free tables as rows keyed by table id: a
    // reload updates a kept table's row in place, so its delegate (and a tap landing on it) survives.
    Q_PROPERTY(KeyedRecordModel *tiles READ tileModel CONSTANT)
    Q_PROPERTY(KeyedRecordModel *selectedTileModel READ selectedTileModel CONSTANT)
    Q_PROPERTY(KeyedRecordModel *availableTables READ availableTableModel CONSTANT)
    Q_PROPERTY(bool canMerge READ canMerge NOTIFY tilesChanged)
    KV_READONLY_PROPERTY(QString, blinkColour, setBlinkColour, QStringLiteral("#FFF44336"))
    // Counts seconds while the board lives: the tiles' time spent reads it, so it runs on.
    KV_READONLY_PROPERTY(int, clockTick, setClockTick, 0)

    // Pending-payment dialog state.
    Q_PROPERTY(QVariant paymentTable READ paymentTableModel NOTIFY paymentChanged)
    Q_PROPERTY(double amountDue READ amountDue NOTIFY paymentChanged)
    Q_PROPERTY(double amountCollected READ amountCollected NOTIFY paymentChanged)
    Q_PROPERTY(bool isSettled READ isSettled NOTIFY paymentChanged)
    Q_PROPERTY(QString hintKey READ hintKey NOTIFY paymentChanged)
    Q_PROPERTY(double hintAmount READ hintAmount NOTIFY paymentChanged)
    Q_PROPERTY(bool showShortfallOptions READ showShortfallOptions NOTIFY paymentChanged)
    Q_PROPERTY(bool showMakeAvailable READ showMakeAvailable NOTIFY paymentChanged)
    KV_PROPERTY(QString, cashField, setCashField, {})
    KV_PROPERTY(QString, upiField, setUpiField, {})
    // The dialog's own settlement figures: the amount typed, the method chosen, the shortfall's option
    // ("Complete Payment", "Udhaar", "Discount") and the two choices; the settlement is built from them
    // when it is sent, nothing is left on the counter's sale.
    KV_READONLY_PROPERTY(QString, collectedText, setCollectedText, {})
    KV_PROPERTY(QString, paymentMethod, setPaymentMethod, QStringLiteral("CASH"))
    KV_PROPERTY(QString, shortfallOption, setShortfallOption, {})
    KV_PROPERTY(bool, printBill, setPrintBill, false)
    KV_PROPERTY(bool, deleteTempTable, setDeleteTempTable, true)
    Q_PROPERTY(QStringList paymentMethods READ paymentMethods CONSTANT)

    // KOT panel state: the table it draws and the stepped quantities not yet sent.
    Q_PROPERTY(QVariant kotTable READ kotTableModel NOTIFY kotTableChanged)
    Q_PROPERTY(int pendingUpdates READ pendingUpdates NOTIFY pendingUpdatesChanged)

public:
    explicit TableBoard(QObject *parent = nullptr);
    ~TableBoard() override;

    // The one instance, registered on first use.
    static TableBoard *instance();

    // ---- grid --------------------------------------------------------------------------------
    struct GridShape
    {
        int columns;
        double ratio;
    };
    static GridShape gridShape(double windowWidth);
    Q_INVOKABLE static QVariantMap gridShapeFor(double windowWidth);
    // Background of a tile by status and type; `blink` is the blink colour (empty for none).
    static QString tileColour(const BulkTables &table, const QString &blink);
    static QString statusColour(const QString &status);
    static QString detailsStatusColour(const QString &status);
    // "1, 2 +3" on a main table; "→ 5" on another member; empty when none.
    QString mergeBadgeText(const BulkTables &table) const;
    QVariantList tiles() const;
    KeyedRecordModel *tileModel() { return &m_tileModel; }
    KeyedRecordModel *selectedTileModel() { return &m_selectedTileModel; }
    KeyedRecordModel *availableTableModel() { return &m_availableTableModel; }
    QVariantList availableTables() const;
    QVariantMap tileFor(const BulkTables &table) const;
    // The main table of the merge group `table` belongs to (not as its main) once the group is billed.
    std::optional<BulkTables> billedGroupMain(const BulkTables &table) const;
    Q_INVOKABLE void reload();
    Q_INVOKABLE void reloadAll();
    Q_INVOKABLE void selectCategory(const QVariant &categoryId);
    Q_INVOKABLE QString orderTimeText(const QVariant &table) const;
    // The time spent since `reservedOn` ("1m 1s"), now; `tick` only makes a binding read it again.
    Q_INVOKABLE static QString timeSpentSince(const QString &reservedOn, int tick = 0);

    // ---- actions -----------------------------------------------------------------------------
    // What a tile tap does, after the merge mode is handled: "kotView", "cart", "pinCart",
    // "pendingPayment", "confirmAccept", "billingKot", "mergeToggled" or "" (a toast or nothing).
    Q_INVOKABLE QString tapTable(const QVariant &table);
    QString handleTableAction(const BulkTables &table);
    // The menu-book icon: "kotView", "cart", "pinCart" or "".
    Q_INVOKABLE QString showKotOrNavigateToCart(const QVariant &table);
    // Loads the table into the cart and asks for its billing page in order mode.
    Q_INVOKABLE void navigateToCart(const QVariant &table);
    QCoro::Task<> navigateToCartTask(BulkTables table);
    // Starts a sale without a table: "PICKUP" or "DELIVERY"; false without the right (route opened).
    Q_INVOKABLE bool startCounterSale(const QString &customerType);
    Q_INVOKABLE void acceptOrder(const QVariant &table);
    QCoro::Task<bool> acceptOrderTask(BulkTables table);
    Q_INVOKABLE void printLastOrderBill(const QVariant &table);
    Q_INVOKABLE void printLastOrderKot(const QVariant &table);
    Q_INVOKABLE void unmerge(const QVariant &table);
    Q_INVOKABLE QString toggleMerge(const QVariant &table);
    Q_INVOKABLE void submitMerge();
    bool canMerge() const;
    Q_INVOKABLE void addTempTable();

    // ---- pending payment ---------------------------------------------------------------------
    void preparePendingPayment(const BulkTables &table);
    void syncTablePaidShortfallOption();
    Q_INVOKABLE void setAmountCollectedText(const QString &text);
    Q_INVOKABLE void editCashField(const QString &text);
    Q_INVOKABLE void editUpiField(const QString &text);
    // Why the amount collected or a part of a split payment may not be settled, naming the field ("" when each
    // is a figure of 0 or more).
    QString paymentFiguresError() const;
    // Mark as Paid: "confirmClear" (plain settle, prints when asked), "confirm" (Udhaar or Discount),
    // "billing" (the bill opens for a customer), "pinBilling" (the same behind the admin PIN) or "".
    Q_INVOKABLE QString markAsPaid();
    // Settles the table as Mark as Paid left it; with `printBill` the settled bill is printed.
    Q_INVOKABLE void settle();
    QCoro::Task<bool> settleTask();
    // The settlement Mark as Paid decided (what is collected, by which method, what is written off).
    const TableSettlement &settlement() const { return m_settlement; }
    static QStringList paymentMethods();
    Q_INVOKABLE void makePaymentTableAvailable();
    // The bill with the previous due; what the bill took already (when it was made); what it still owes
    // (the dialog opens at it); the amount typed, what is taken now.
    double amountDue() const;
    double alreadyTaken() const;
    double stillOwed() const;
    double amountCollected() const;
    bool isSettled() const;
    QString hintKey() const;
    double hintAmount() const;
    bool showShortfallOptions() const;
    bool showMakeAvailable() const;
    QVariant paymentTableModel() const;
    const std::optional<BulkTables> &paymentTable() const { return m_paymentTable; }

    // ---- KOT panel ---------------------------------------------------------------------------
    Q_INVOKABLE void openKotPanel(const QVariant &table);
    void setKotTable(const BulkTables &table);
    QVariant kotTableModel() const;
    const std::optional<BulkTables> &kotTable() const { return m_kotTable; }
    // Lines of a KOT for the panel: display texts and flags.
    Q_INVOKABLE QVariantList kotLines(int kotIndex) const;
    Q_INVOKABLE QVariantMap kotHeader(int kotIndex) const;
    static double kotPerUnitPrice(const KotItem &item);
    static double kotItemDisplayTotal(const KotItem &item, bool editableUnit, double addOnTotal);
    static bool isEditableUnitLine(const KotItem &item);
    // +1 or -1 on a line; the update is sent when that line has been left alone for `stepDelayMs`.
    Q_INVOKABLE void stepQuantity(int kotIndex, int lineIndex, int delta);
    int pendingUpdates() const { return int(m_stepTimers.size()); }
    static inline int stepDelayMs = 500;
    // The edit dialog's submit: false keeps the dialog open.
    Q_INVOKABLE bool submitLineEdit(int kotIndex, int lineIndex, const QString &quantityText,
                                    const QString &instructions);
    Q_INVOKABLE void deleteLine(int kotIndex, int lineIndex);
    QCoro::Task<bool> deleteLineTask(int kotIndex, int lineIndex);
    Q_INVOKABLE void printKot(int kotIndex);
    // The panel's buttons: "billingKot", "cart", "pinCart", "staff", "picker" or "" (denied/none).
    Q_INVOKABLE QString createKot();
    Q_INVOKABLE QString createBill();
    Q_INVOKABLE QString staffAction();
    Q_INVOKABLE void closeStaffPicker();
    Q_INVOKABLE QString changeTableAction();
    Q_INVOKABLE void makeKotTableAvailable();
    // The table picker's choice: the running order moves to `picked`.
    Q_INVOKABLE void moveTo(const QVariant &picked);
    QCoro::Task<bool> moveToTask(BulkTables picked);
    Q_INVOKABLE double kotTotal() const;

    static std::optional<BulkTables> tableFrom(const QVariant &value);

Q_SIGNALS:
    void tilesChanged();
    void paymentChanged();
    void kotTableChanged();
    void pendingUpdatesChanged();
    // The billing page for `table` (order mode: make the bill; otherwise add a KOT).
    void tableCartReady(const QVariant &table, bool isOrderMode, bool hasKots);
    void closeDialogsRequested();

private:
    TableService &tables() const;
    TableWrites &writes() const;
    // The registered sale's figures, payment and table (the cart module registers them with the engine).
    static Sale *sale();
    static SalePayment *payment();
    static SaleTable *saleTable();
    // The table sale's ticket and settlement operations.
    static TableSale *tableSale();
    // The sale's figures, payment and table are all registered (the cart module registers them together).
    static bool haveSale();
    std::optional<QString> selectedCategory() const;
    QCoro::Task<> stepTask(QString key, KOT kot, int lineIndex, std::optional<QString> remark, qint64 quantity,
                           bool overlay, qint64 shownBefore);
    void tick();
    bool anyNewOrder() const;
    void syncTileModels();

    std::optional<BulkTables> m_paymentTable;
    TableSettlement m_settlement;
    std::optional<BulkTables> m_kotTable;
    QHash<QString, QTimer *> m_stepTimers;
    QTimer m_blink;
    QTimer m_clock;
    KeyedRecordModel m_tileModel;
    KeyedRecordModel m_selectedTileModel;
    KeyedRecordModel m_availableTableModel;
};
