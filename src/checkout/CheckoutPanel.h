#pragma once
// The state and actions of the billing screen's checkout panel: which sections show in which order,
// the quick actions, the order/KOT mode switch, the customer block with its loyalty lookup, the payment
// and amount collected with the cash/UPI split, the extra charges and their selection dialog, staff,
// remark, status and date, the line list and the create/print/KOT actions. Every value it changes lives
// in the sale's services or a shared controller; the panel keeps only what one shown panel owns.

#include "catalog/AddOn.h"
#include "core/KeyedRecordModel.h"
#include "core/Property.h"

#include <QCoroTask>
#include <QDate>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <optional>

class AddOnPicker;
class Sale;
class SalePayment;
class SaleTable;
class TableSale;
struct Cart;

// Pure rules of the panel, kept apart so that they can be checked on their own.
namespace checkout {
// The sections shown for a layout: in order mode every known key, in KOT mode only "items" and
// "summary"; unknown keys show nothing; a key listed twice shows twice.
QStringList visibleSections(const QStringList &layout, bool orderMode);
// none → "1"; whole → its integer; else two decimals without trailing zeros ("2.5", 0.004 → "0").
QString formatUnitValue(std::optional<double> value);
// Each blank-separated word with its first character in upper case and the rest in lower case.
QString capitaliseWords(const QString &text);
// The round-off row: the sign of (unrounded - rounded), "₹" and the absolute amount.
QString roundOffText(double roundOffAmount);
// One step of a loose line: 0.001 for kilograms below 1, else 1 (negative for a decrease).
double looseStep(const QString &unitName, double value, bool decrease);
// The next value of a loose line after one step, clamped and rounded.
double looseNext(const QString &unitName, double value, bool decrease);
// The cash/UPI split: empty when 0 ≤ cash ≤ amount, else the message why it is refused.
QString splitRefusal(const QString &cashText, double amount);
// "dd/M/yyyy" without leading zeros; "N/A" for none.
QString formatDate(const QDateTime &date);
} // namespace checkout

class CheckoutPanel : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    // set by the screen
    Q_PROPERTY(QVariant table READ table WRITE setTable NOTIFY tableChanged)
    Q_PROPERTY(bool startInOrderMode READ startInOrderMode WRITE setStartInOrderMode NOTIFY startInOrderModeChanged)

    Q_PROPERTY(bool orderMode READ orderMode NOTIFY modeChanged)
    Q_PROPERTY(bool hasTable READ hasTable NOTIFY tableChanged)
    Q_PROPERTY(QStringList sections READ sections NOTIFY sectionsChanged)
    // The panel's rows as models (keyed by action, position, charge name and charge id): a change re-reads
    // only the rows that changed, and the other delegates stay as they are.
    Q_PROPERTY(KeyedRecordModel *quickActions READ quickActionRows CONSTANT)
    Q_PROPERTY(KeyedRecordModel *summaryRows READ summaryRowModel CONSTANT)
    Q_PROPERTY(QString amountHint READ amountHint NOTIFY totalsChanged)
    Q_PROPERTY(QString grandTotalText READ grandTotalText NOTIFY totalsChanged)
    Q_PROPERTY(QString collapsedBarText READ collapsedBarText NOTIFY totalsChanged)
    // The line list the panel shows: only changed lines are rebuilt.
    Q_PROPERTY(KeyedRecordModel *lineModel READ lineModel CONSTANT)
    Q_PROPERTY(KeyedRecordModel *appliedCharges READ appliedChargeRows CONSTANT)
    Q_PROPERTY(KeyedRecordModel *chargeCards READ chargeCardRows CONSTANT)
    Q_PROPERTY(int selectedChargeCount READ selectedChargeCount NOTIFY chargeDialogChanged)
    Q_PROPERTY(QString loyaltyAppliedText READ loyaltyAppliedText NOTIFY loyaltyChanged)
    Q_PROPERTY(QString nextTimeText READ nextTimeText NOTIFY loyaltyChanged)
    // The order statuses: a fixed handful.
    Q_PROPERTY(QVariantList statusOptions READ statusOptions CONSTANT)
    Q_PROPERTY(bool showStatusSection READ showStatusSection NOTIFY tableChanged)
    Q_PROPERTY(bool showDateTimeSection READ showDateTimeSection NOTIFY settingsChanged)
    Q_PROPERTY(QString nameError READ nameError NOTIFY customerChanged)
    Q_PROPERTY(QString mobileError READ mobileError NOTIFY customerChanged)
    KV_READONLY_PROPERTY(bool, isMobileValid, setIsMobileValid, true)
    KV_PROPERTY(bool, showMoreCustomerDetails, setShowMoreCustomerDetails, false)
    KV_READONLY_PROPERTY(bool, orderDateEdited, setOrderDateEdited, false)
    KV_READONLY_PROPERTY(int, modeSwitches, setModeSwitches, 0)
    // the question the panel waits on: "" when none, with its kind ("clearForKot", "discount")
    KV_READONLY_PROPERTY(QString, question, setQuestion, {})
    KV_READONLY_PROPERTY(QString, questionKind, setQuestionKind, {})
    // the cash/UPI split dialog
    KV_READONLY_PROPERTY(bool, splitOpen, setSplitOpen, false)
    KV_READONLY_PROPERTY(QString, splitCash, setSplitCash, {})
    KV_READONLY_PROPERTY(QString, splitUpi, setSplitUpi, {})
    KV_READONLY_PROPERTY(QString, splitError, setSplitError, {})
    KV_READONLY_PROPERTY(bool, pinOpen, setPinOpen, false)
    KV_READONLY_PROPERTY(bool, busy, setBusy, false)

public:
    explicit CheckoutPanel(QObject *parent = nullptr);
    ~CheckoutPanel() override;

    QVariant table() const { return m_table; }
    void setTable(const QVariant &table);
    bool startInOrderMode() const { return m_startInOrderMode; }
    void setStartInOrderMode(bool v);

    bool orderMode() const;
    bool hasTable() const;
    QStringList sections() const;
    QVariantList quickActions() const;
    QVariantList summaryRows() const;
    QString amountHint() const;
    QString grandTotalText() const;
    QString collapsedBarText() const;
    QVariantList lines() const;
    KeyedRecordModel *lineModel() { return &m_lineModel; }
    KeyedRecordModel *quickActionRows() { return &m_quickActionRows; }
    KeyedRecordModel *summaryRowModel() { return &m_summaryRowModel; }
    KeyedRecordModel *appliedChargeRows() { return &m_appliedChargeRows; }
    KeyedRecordModel *chargeCardRows() { return &m_chargeCardRows; }
    QVariantList appliedCharges() const;
    QVariantList chargeCards() const;
    int selectedChargeCount() const { return int(m_selectedChargeIds.size()); }
    QString loyaltyAppliedText() const;
    QString nextTimeText() const;
    QVariantList statusOptions() const;
    bool showStatusSection() const;
    bool showDateTimeSection() const;
    QString nameError() const;
    QString mobileError() const;

    // Start steps (once, when the panel is shown) and the end.
    Q_INVOKABLE void start();
    // The panel kept and shown again for a new sale: its start steps again (the time of this opening, the
    // order type's automatic charges, no split).
    Q_INVOKABLE void restart();

    // Mode: order mode bills the sale, KOT mode sends new lines to the kitchen.
    Q_INVOKABLE void setOrderMode(bool orderMode);
    Q_INVOKABLE void tapQuickAction(const QString &key);
    Q_INVOKABLE void answerQuestion(bool yes);
    Q_INVOKABLE void tapGrandTotal();
    // The admin PIN for leaving KOT mode on a pending table; false for a wrong PIN.
    Q_INVOKABLE bool submitPin(const QString &pin);
    Q_INVOKABLE void cancelPin();
    // The PIN dialog answered true (it checked the PIN itself): leave KOT mode.
    Q_INVOKABLE void pinAccepted();

    // Customer block.
    Q_INVOKABLE void editCustomerName(const QString &text);
    Q_INVOKABLE void editCustomerMobile(const QString &text);
    Q_INVOKABLE void leaveCustomerField();
    Q_INVOKABLE void pickSuggestion(int index);
    Q_INVOKABLE void validateCustomer();

    // Payment.
    Q_INVOKABLE void selectPaymentMethod(const QString &method);
    Q_INVOKABLE void editAmountCollected(const QString &text);
    Q_INVOKABLE void setPaid(bool paid);
    Q_INVOKABLE void setRoundOff(bool on);
    // The number of guests typed: a whole number above 0, else refused with the field's name and the number kept.
    Q_INVOKABLE bool setGuests(const QString &text);
    Q_INVOKABLE void editSplitCash(const QString &text);
    Q_INVOKABLE bool submitSplit();
    Q_INVOKABLE void closeSplit();

    // Actions: order buttons 0 "PRINT BILL", 1 "PRINT BOTH", 2 "PRINT KOT", 3 "CREATE".
    Q_INVOKABLE void tapOrderButton(int printIndex);
    Q_INVOKABLE void tapKotButton(bool print);

    // Staff, status, date.
    Q_INVOKABLE void pickStaff(qint64 id, const QString &name, const QString &mobile);
    Q_INVOKABLE void removeStaff();
    Q_INVOKABLE void setOrderStatus(const QString &status);
    Q_INVOKABLE void pickDate(const QDate &date);
    Q_INVOKABLE void pickTime(int hour, int minute);
    Q_INVOKABLE void markDateEdited() { setOrderDateEdited(true); }

    // Lines, by position.
    Q_INVOKABLE void plus(int index);
    Q_INVOKABLE void minus(int index);
    Q_INVOKABLE void step(int index, bool decrease);
    // A quantity typed between − and +: false (with a message, the line unchanged) when it is refused: a text that is
    // no figure above 0 (NumberRules' "quantity") in the rule's words naming the field, then the line's own limits.
    Q_INVOKABLE bool typeQuantity(int index, const QString &text);
    // The figure of a typed quantity: the text without a loose line's own unit ("1.5 KG" is "1.5"), as the rule reads it.
    Q_INVOKABLE QString quantityFigure(int index, const QString &text) const;
    Q_INVOKABLE void deleteLine(int index);
    Q_INVOKABLE void setInstruction(int index, const QString &text);
    Q_INVOKABLE void toggleDetails(int index);
    Q_INVOKABLE void changeBatchSerial(int index);
    // The add-on picker for a line (its add-ons preselected when editing); null for a missing line.
    Q_INVOKABLE QObject *addOnPickerFor(int index, bool editing);
    // The picker closed: with `accepted` the line takes the picked add-ons.
    Q_INVOKABLE void closeAddOnPicker(bool accepted);
    // The local rows of serial numbers, one map per serial ({"serial", "found", "lines"}); empty when the
    // store database cannot be read.
    Q_INVOKABLE QVariantList serialDetails(const QStringList &serials) const;

    // Charges.
    // A typed fixed charge: applied once the shared rule takes it (0 or more; empty is 0); a text it refuses is
    // kept as the charge's refusal, naming it, and the order button says it before anything is sent.
    Q_INVOKABLE void editChargeAmount(const QString &name, const QString &text);
    QString chargesError() const;
    Q_INVOKABLE void removeCharge(const QString &name);
    Q_INVOKABLE void openChargeDialog();
    Q_INVOKABLE void toggleChargeSelection(const QString &id);
    // Adds the selected definitions; false (dialog stays open) when none is selected.
    Q_INVOKABLE bool addSelectedCharges();

    // The first line of one total recalculation's results.
    Q_INVOKABLE QString money(double v) const;

Q_SIGNALS:
    void tableChanged();
    void startInOrderModeChanged();
    void modeChanged();
    void sectionsChanged();
    void quickActionsChanged();
    void totalsChanged();
    void linesChanged();
    void chargesChanged();
    void chargeDialogChanged();
    void loyaltyChanged();
    void settingsChanged();
    void customerChanged();
    // Requests the screen answers with its dialogs.
    void discountDialogRequested();
    void chargesDialogRequested();
    void staffDialogRequested();
    void customerFocusRequested();
    void leavePageRequested();
    void editLineRequested(int index);

private:
    // The sale the panel was made for is still there (its payment, table and forms are registered with it).
    bool hasSale() const;
    // The registered sale's figures, payment and table.
    static Sale *sale();
    static SalePayment *payment();
    static SaleTable *saleTable();
    static TableSale *tableSale();
    void connectSources();
    void kotToOrderFlow();
    void beginOrder(int printIndex);
    void createOrderNow(int printIndex);
    QCoro::Task<> runKot(bool print);
    QCoro::Task<> loadPendingKots();
    QCoro::Task<> applyAutoChargesOnTypeChange();
    QCoro::Task<> loadTableCharge();
    QCoro::Task<> loadChargeDefinitions();
    void removeLoyaltyDiscount();
    void clearCustomer();
    void followCustomer(const QString &typed);
    const Cart *lineAt(int index) const;
    QVariantMap lineMap(const Cart &line, int index) const;
    QString tableStatus() const;
    qint64 tableNo() const;
    std::optional<qint64> tableId() const;

    QPointer<Sale> m_sale;
    // The customer search waits for a pause in the keys: a scanner's run into a customer field is no name.
    QTimer *m_customerSearch = nullptr;
    QString m_customerTyped;
    QVariant m_table;
    bool m_startInOrderMode = true;
    bool m_started = false;
    int m_pendingPrintIndex = -1;
    QHash<QString, QString> m_refusedCharges; // a charge's name, the refusal of its typed amount
    QString m_initialAmountCollected = QStringLiteral("0");
    QList<bool> m_details;
    KeyedRecordModel m_lineModel;
    KeyedRecordModel m_quickActionRows, m_summaryRowModel, m_appliedChargeRows, m_chargeCardRows;
    void syncLines();
    // totalsChanged when the summary's rows, the amount hint, the grand total or the collapsed bar changed.
    void notifyTotals();
    QVariantList m_shownTotals;
    bool m_totalsNotified = false;
    QStringList m_selectedChargeIds;
    bool m_chargeDialogReady = false;
    QList<QMetaObject::Connection> m_connections;
    QPointer<AddOnPicker> m_picker;
    int m_pickerLine = -1;
};
