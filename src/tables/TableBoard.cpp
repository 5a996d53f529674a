/*
 * Turns the table records of TableService into tile maps for QML and works out what a tap on a
 * table leads to: accepting an order, opening its tickets, settling its bill or starting a cart.
 * Such calls return a short step name like "pendingPayment" for the caller to act on, while slow
 * work runs as detached tasks that report through signals. Settling has a fixed order:
 * preparePendingPayment fills the fields, markAsPaid checks them and stores the settlement, settle
 * sends it. Ticket edits work on the copy in m_kotTable, so their tasks check after the await that
 * the board and that copy still exist.
 */
#include "tables/TableBoard.h"
#include "ui/DateTimeUtils.h"
#include "tables/TableBoardHelpers.h"

#include "auth/UserController.h"
#include "cart/Sale.h"
#include "cart/SalePayment.h"
#include "cart/SaleTable.h"
#include "cart/TableSale.h"
#include "catalog/UnitConverter.h"
#include "catalog/UnitHelper.h"
#include "core/Navigator.h"
#include "core/QmlJson.h"
#include "core/Registry.h"
#include "core/Toast.h"
#include "i18n/LocalString.h"
#include "orders/OrderController.h"
#include "orders/OrderModel.h"
#include "orders/OrderPriceSummary.h"
#include "orders/OrderScreens.h"
#include "printing/PaperSizePrintController.h"
#include "printing/PrinterController.h"
#include "printing/PrinterManagerController.h"
#include "shell/AdminPinHelper.h"
#include "shell/HomeController.h"
#include "store/CurrentStore.h"
#include "store/StoreWrites.h"
#include "sync/SyncSupport.h"
#include "tables/TableFields.h"
#include "tables/TableService.h"
#include "tables/TableWrites.h"
#include "ui/NumberRules.h"
#include "ui/Utils.h"

#include <QDebug>
#include <cmath>

double tablefiles::runningTotal(const BulkTables &table) { return tablefields::runningTotal(table); }

namespace {

QString translated(const char *key) { return LocalString::instance().tr(QString::fromLatin1(key)); }

void denied() { Navigator::instance().toNamed(Navigator::kPermissionDenied); }


// Rounds to two decimals, halves away from zero, which takes binary residue out of sums before
// they are compared or sent: 0.1 + 0.2 becomes 0.3.
double round2(double v) { return std::round(v * 100.0) / 100.0; }

// Text that is not a whole number gives 0: " 3 " reads as 3, while "2.5" and an empty text read as
// 0. A caller cannot tell a typed 0 from unreadable text by the result.
qint64 wholeOr0(const QString &text)
{
    bool ok = false;
    const qint64 v = text.trimmed().toLongLong(&ok);
    return ok ? v : 0;
}

double numberOr0(const QString &text)
{
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    return ok ? v : 0.0;
}

// A plain decimal text: 500 reads 500.0, 12.5 reads 12.5.
QString plainDecimal(double v)
{
    // Fifteen significant digits keep binary residue out of the text, so 0.1 + 0.2 shows as 0.3. A
    // value in exponent form gets no ".0", which would make it unreadable as a number.
    QString t = QString::number(v, 'g', 15);
    if (!t.contains(QLatin1Char('.')) && !t.contains(QLatin1Char('e')))
        t += QStringLiteral(".0");
    return t;
}

// A name or a phone is enough, and blanks count as neither. This decides whether a shortfall can
// be left on the customer's account.
bool hasCustomer(const OrderModel &o)
{
    return !o.customerName.value_or(QString()).trimmed().isEmpty() ||
           !o.customerPhone.value_or(QString()).trimmed().isEmpty();
}

// A value of another JSON type, null included, reads as an empty text, so callers can fall back to
// a default method.
QString textOf(const Json &v) { return v.is_string() ? json::qs(v.get<std::string>()) : QString(); }

// The open bill as the settlement leaves it: collected, paid by the chosen method, less what was written off.
OrderModel settledBill(const OrderModel &open, const TableSettlement &s)
{
    // Works on a JSON record of the order, so the open order itself stays unchanged and the fields
    // not overwritten here carry over to the settled one.
    Json j = OrderScreens::recordOf(open);
    j["amountCollected"] = s.amountCollected;
    j["paymentMethod"] = json::ss(s.paymentMethod);
    j["paymentStatus"] = "PAID";
    j["status"] = "COMPLETED";
    j["paymentSplit"] = orderbodies::settlementSplit(s);
    // The write-off as the server keeps it: beside the bill, which keeps its own discount and total, so the paper
    // reads the grand total, what was paid and what was written off, as a reprint of the bill does.
    if (s.writeOff != 0)
        j["waivedOff"] = round2(s.writeOff);
    return OrderModel::fromJson(j);
}

} // namespace

TableBoard::TableBoard(QObject *parent) : QObject(parent)
{
    // Gets its interval here but does not run yet; it is started when a table with a new order
    // turns up. The one-second clock below runs from the start.
    m_blink.setInterval(300);
    connect(&m_blink, &QTimer::timeout, this, &TableBoard::tick);
    m_clock.setInterval(1000);
    connect(&m_clock, &QTimer::timeout, this, [this] { setClockTick(clockTick() + 1); });
    m_clock.start();
    // First, so a reader woken by `tilesChanged` finds the rows in step.
    connect(this, &TableBoard::tilesChanged, this, &TableBoard::syncTileModels);
    // The activity test keeps a table change in the middle of blinking from setting the colour
    // back to red and restarting the interval.
    connect(&tables(), &TableService::tablesChanged, this, [this] {
        Q_EMIT tilesChanged();
        if (anyNewOrder() && !m_blink.isActive()) {
            setBlinkColour(QStringLiteral("#FFF44336"));
            m_blink.start();
        }
    });
    TableWrites &w = writes();
    // The merge mode and selection live in TableWrites, not in the table records, yet they decide
    // a tile's border and selected flag. Without these connections the tiles would keep their old
    // look until the tables change.
    connect(&w, &TableWrites::mergeSelectedTableIdsChanged, this, &TableBoard::tilesChanged);
    connect(&w, &TableWrites::isMergeModeChanged, this, &TableBoard::tilesChanged);
    connect(&w, &TableWrites::mainMergeTableIdChanged, this, &TableBoard::tilesChanged);
    // Covers tables that were loaded before this board was made, for which no change signal may
    // follow.
    syncTileModels();
}

// The step timers are made without a parent, so the ones still waiting in the map have to be
// deleted here.
TableBoard::~TableBoard() { qDeleteAll(m_stepTimers); }

TableBoard *TableBoard::instance()
{
    if (auto *b = Registry::instance().tryFind<TableBoard>())
        return b;
    return Registry::instance().put(std::make_unique<TableBoard>(), true);
}

TableService &TableBoard::tables() const { return *TableService::instance(); }
TableWrites &TableBoard::writes() const { return *TableWrites::instance(); }

Sale *TableBoard::sale() { return Sale::current(); }
SalePayment *TableBoard::payment() { return SalePayment::current(); }
SaleTable *TableBoard::saleTable() { return SaleTable::current(); }
// The three parts of the sale are looked up again on each call, so the answer holds for the moment
// only: a task that awaits in between has to ask again, as navigateToCartTask does.
bool TableBoard::haveSale() { return sale() && payment() && saleTable(); }
TableSale *TableBoard::tableSale() { return TableSale::current(); }

// An invalid, a null and an empty id all mean that no category is chosen.
std::optional<QString> TableBoard::selectedCategory() const
{
    const QVariant id = tables().selectedTableCategoryId();
    if (!id.isValid() || id.isNull() || id.toString().isEmpty())
        return std::nullopt;
    return id.toString();
}

std::optional<BulkTables> TableBoard::tableFrom(const QVariant &value)
{
    const QVariantMap map = value.toMap();
    if (map.isEmpty())
        return std::nullopt;
    // The loaded record keeps the server's object as it came.
    if (auto *tables = Registry::instance().tryFind<TableService>(); tables && map.value(QStringLiteral("id")).isValid()) {
        // An id the service does not hold falls through to the map itself, so a table known only
        // from QML still resolves. If that cannot be parsed either, the result is none and the
        // callers here stop without an action.
        if (auto t = tables->findTableById(map.value(QStringLiteral("id")).toLongLong()))
            return t;
    }
    try {
        return BulkTables::fromJson(json::fromQml(value));
    } catch (const std::exception &e) {
        qWarning().noquote() << "⚠️ Not a table: " + QString::fromUtf8(e.what());
        return std::nullopt;
    }
}

// ---- grid ---------------------------------------------------------------------------------------------

TableBoard::GridShape TableBoard::gridShape(double w)
{
    // The tests run from narrow to wide and each limit belongs to the wider step: 479 gives 3
    // columns, 480 gives 4 and 1500 gives 8.
    if (w < 480)
        return {3, 0.59};
    if (w < 900)
        return {4, 0.8};
    if (w < 1050)
        return {5, 0.83};
    if (w < 1300)
        return {6, 0.85};
    if (w < 1500)
        return {7, 0.95};
    return {8, 0.89};
}

QVariantMap TableBoard::gridShapeFor(double windowWidth)
{
    const GridShape s = gridShape(windowWidth);
    return {{QStringLiteral("columns"), s.columns}, {QStringLiteral("ratio"), s.ratio}};
}

QString TableBoard::tileColour(const BulkTables &t, const QString &blink)
{
    const QString s = t.status();
    // Temporary tables have a palette of their own and leave before the "new_order" test, so they
    // do not take the blink colour; tileFor sets "blinks" to match.
    if (t.isTemp()) {
        if (s == QLatin1String("available"))
            return QStringLiteral("#FFE3F2FD");
        if (s == QLatin1String("occupied"))
            return QStringLiteral("#FFE8EAF6");
        if (s == QLatin1String("pending"))
            return QStringLiteral("#FFFFEBEE");
        return QStringLiteral("#FFF3E5F5");
    }
    if (s == QLatin1String("available"))
        return QStringLiteral("#FFC8E6C9");
    if (s == QLatin1String("occupied"))
        return QStringLiteral("#FFFFE0B2");
    if (s == QLatin1String("pending"))
        return QStringLiteral("#FFFFCDD2");
    // An empty blink colour gives the resting blue. tileFor passes an empty one, so a tile's
    // stored colour does not change with each step of the blinking.
    if (s == QLatin1String("new_order"))
        return blink.isEmpty() ? QStringLiteral("#FFBBDEFB") : blink;
    if (s == QLatin1String("unavailable"))
        return QStringLiteral("#FFE0E0E0");
    return QStringLiteral("#FFFFFFFF");
}

QString TableBoard::statusColour(const QString &status)
{
    // Lower-casing makes "Pending" and "pending" alike. A status not named below, "new_order"
    // among them, gets the blue at the end.
    const QString s = status.toLower();
    if (s == QLatin1String("occupied"))
        return QStringLiteral("#FFE65100");
    if (s == QLatin1String("available"))
        return QStringLiteral("#FF1B5E20");
    if (s == QLatin1String("pending") || s == QLatin1String("unavailable"))
        return QStringLiteral("#FFB71C1C");
    return QStringLiteral("#FF0E7CF4");
}

QString TableBoard::detailsStatusColour(const QString &status)
{
    const QString s = status.toLower();
    if (s == QLatin1String("occupied"))
        return QStringLiteral("#FFFF9800");
    if (s == QLatin1String("available"))
        return QStringLiteral("#FF4CAF50");
    if (s == QLatin1String("unavailable") || s == QLatin1String("pending"))
        return QStringLiteral("#FFF44336");
    return QStringLiteral("#FF0E7CF4");
}

QString TableBoard::mergeBadgeText(const BulkTables &t) const
{
    if (!t.mergeGroup)
        return {};
    // The id stands in when the table is not loaded or has no number, so a badge does not lose a
    // member.
    auto numberOf = [&](qint64 id) {
        const auto found = tables().findTableById(id);
        return found && found->tableNo ? QString::number(*found->tableNo) : QString::number(id);
    };
    const MergeGroup &g = *t.mergeGroup;
    if (g.isMainTable) {
        // The ids are counted with the main table among them, so fewer than 2 means there is no
        // other table to name.
        if (g.mergedTableIds.size() < 2)
            return {};
        QStringList others;
        for (qint64 id : g.mergedTableIds)
            if (!t.id || id != *t.id)
                others << numberOf(id);
        QString text = others.mid(0, 2).join(QStringLiteral(", "));
        // With ids 1 to 5 on main table 1 and numbers equal to the ids, two of the four others are
        // named and 5 - 3 = 2 are counted, which gives "2, 3 +2". The 3 stands for the main table
        // and the two named ones.
        if (g.mergedTableIds.size() > 3)
            text += QStringLiteral(" +") + QString::number(g.mergedTableIds.size() - 3);
        return text;
    }
    if (!g.mainTableId)
        return {};
    return QStringLiteral("→ ") + numberOf(*g.mainTableId);
}


// The bill of an order as every order screen shows it: rounded, without the previous due.
static double billOf(const OrderModel &o) { return OrderPriceSummary::of(o).grandTotal; }

QString TableBoard::orderTimeText(const QVariant &table) const
{
    const auto t = tableFrom(table);
    if (!t || !t->lastOrder)
        return {};
    auto when = readTime(t->lastOrder->forDate ? t->lastOrder->forDate : t->lastOrder->createdAt);
    // An order dated by its day alone was placed at its creation's time, as its bill and order list say.
    const QString day = t->lastOrder->forDate.value_or(QString()).trimmed();
    // Ten characters are a year, month and day without a time. If the creation time cannot be
    // read, the value stays as it was parsed.
    if (day.size() == 10 && when)
        if (const auto created = readTime(t->lastOrder->createdAt))
            when = QDateTime(when->date(), created->time());
    // An unreadable or absent time falls back to now, which then shows as a time of today. Today's
    // orders show the time alone, others get the day in front of it.
    const QDateTime at = when.value_or(QDateTime::currentDateTime());
    if (at.date() == QDate::currentDate())
        return jm(at.time());
    return DateTimeUtils::shown(at.date(), QStringLiteral("d MMM")) + QStringLiteral(", ") + jm(at.time());
}

// Gives the main table only for another member of its group, and only while that main table is
// loaded, pending and has an order. In all other cases the result is none and the callers go on
// with the table itself. A table that names itself as its main is ruled out as well.
std::optional<BulkTables> TableBoard::billedGroupMain(const BulkTables &t) const
{
    if (!t.mergeGroup || t.mergeGroup->isMainTable || !t.mergeGroup->mainTableId || t.mergeGroup->mainTableId == t.id)
        return std::nullopt;
    auto main = tables().findTableById(t.mergeGroup->mainTableId);
    if (!main || main->status() != QLatin1String("pending") || !main->lastOrder)
        return std::nullopt;
    return main;
}

QVariantMap TableBoard::tileFor(const BulkTables &table) const
{
    // A merged table billed with its group shows the group's bill, never its own billed tickets.
    BulkTables shown = table;
    // The status, the order and the order's id are replaced together, so the tile cannot mix two
    // bills. The id, number and merge group stay the table's own, and the tile keeps its badge as
    // a merged member.
    if (const auto main = billedGroupMain(table)) {
        shown.tableStatus = main->tableStatus;
        shown.lastOrder = main->lastOrder;
        shown.lastOrderId = main->lastOrderId;
    }
    const BulkTables &t = shown;
    const TableWrites &w = writes();
    const QString s = t.status();
    const bool mergeMode = w.isMergeMode();
    // Outside merge mode a selection that is still stored marks no tile.
    const bool selected = mergeMode && t.id && w.mergeSelectedTableIds().contains(QVariant::fromValue<qint64>(*t.id));
    QVariantMap m;
    const Json json = t.toJson();
    m[QStringLiteral("table")] = json::toVariant(json);
    m[QStringLiteral("id")] = t.id ? QVariant(*t.id) : QVariant();
    m[QStringLiteral("status")] = s;
    m[QStringLiteral("statusLabel")] = t.tableStatus.toUpper();
    m[QStringLiteral("hasName")] = t.tableName && !t.tableName->trimmed().isEmpty();
    m[QStringLiteral("name")] = t.tableName.value_or(QString()).toUpper();
    m[QStringLiteral("number")] = t.tableNo ? QString::number(*t.tableNo) : QStringLiteral("!");
    m[QStringLiteral("text")] = t.tableText().isEmpty() ? QStringLiteral("!") : t.tableText();
    m[QStringLiteral("capacity")] = t.tableCapacity.value_or(0);
    m[QStringLiteral("isTemp")] = t.isTemp();
    m[QStringLiteral("blinks")] = s == QLatin1String("new_order") && !t.isTemp();
    m[QStringLiteral("colour")] = tileColour(t, QString());
    m[QStringLiteral("statusColour")] = statusColour(s);
    m[QStringLiteral("detailsStatusColour")] = detailsStatusColour(s);
    m[QStringLiteral("selected")] = selected;
    // A selection wins over the group's border. A group's main table gets the same blue and width
    // as a selected tile, its other members a paler blue.
    QString border = QStringLiteral("#34000000");
    int width = 1;
    if (selected) {
        border = QStringLiteral("#FF0E7CF4");
        width = 2;
    } else if (t.mergeGroup) {
        border = t.mergeGroup->isMainTable ? QStringLiteral("#FF0E7CF4") : QStringLiteral("#FFB5CEE9");
        width = 2;
    }
    m[QStringLiteral("borderColour")] = border;
    m[QStringLiteral("borderWidth")] = width;
    m[QStringLiteral("mergeRole")] = t.mergeGroup ? (t.mergeGroup->isMainTable ? QStringLiteral("main") : QStringLiteral("merged")) : QString();
    m[QStringLiteral("mergeBadge")] = mergeBadgeText(t);
    m[QStringLiteral("showMenuBook")] = s == QLatin1String("occupied") || s == QLatin1String("pending");
    m[QStringLiteral("showPrint")] = s == QLatin1String("pending") && t.lastOrder != nullptr;
    // Splitting is offered on the main table alone, and just as long as the group has no order
    // yet.
    m[QStringLiteral("showSplit")] = t.mergeGroup && t.mergeGroup->isMainTable && !t.lastOrder;
    m[QStringLiteral("showRunningTotal")] = t.tableStatus == QLatin1String("occupied");
    m[QStringLiteral("runningTotal")] = money(runningTotal(t));
    m[QStringLiteral("timeSpent")] = t.timeSpent().value_or(QString());
    m[QStringLiteral("tableType")] = t.tableType.value_or(QStringLiteral("-"));
    // A charge of 50 with the type "hour" reads "50.0/ hour"; a charge of zero or less gives an
    // empty text.
    m[QStringLiteral("charge")] = t.tableCharges > 0 ? plainDecimal(t.tableCharges) + QStringLiteral("/ ") +
                                                           t.tableChargesType.value_or(QString())
                                                     : QString();
    // The facts row.
    QVariantList facts;
    auto fact = [&](const char *icon, const QString &text, const char *colour) {
        facts.append(QVariantMap{{QStringLiteral("icon"), QString::fromLatin1(icon)},
                                 {QStringLiteral("text"), text},
                                 {QStringLiteral("colour"), QString::fromLatin1(colour)}});
    };
    if (t.tableStatus == QLatin1String("pending") && t.lastOrder) {
        const QString bill = t.lastOrder->billNo();
        if (!bill.isEmpty())
            fact("receipt", bill, "#FF0E7CF4");
        fact("cart", QStringLiteral("₹") + money(billOf(*t.lastOrder)), "#FFB71C1C");
    }
    if (const auto spent = t.timeSpent(); spent && !spent->isEmpty()) {
        fact("clock", *spent, "#FF424242");
        // The tile counts on from the occupancy's start.
        QVariantMap live = facts.last().toMap();
        live.insert(QStringLiteral("since"), t.reservedOn.value_or(QString()));
        // toMap returned a copy, so the extended map has to be put back into the list, or "since"
        // would be lost.
        facts.last() = live;
    }
    // Without an order the tile shows the time the table was reserved, and no such fact when that
    // time cannot be read. With an order, the order's time takes its place.
    if (!t.lastOrder) {
        if (const auto at = readTime(t.reservedOn))
            fact("event", jm(at->time()), "#FF424242");
    } else {
        fact("clockFilled", orderTimeText(json::toVariant(json)), "#FF424242");
    }
    if (t.assignedStaffId.value_or(0) > 0 && t.assignedStaffName)
        fact("person", *t.assignedStaffName, "#FF424242");
    m[QStringLiteral("facts")] = facts;
    // The details dialog.
    QString createdBy;
    // Stays empty without an assigned staff id. An id without a name shows "-", and a name equal
    // to the store's shows as OWNER; a store that is not found leaves the name as it is.
    if (t.assignedStaffId.value_or(0) > 0) {
        auto *store = CurrentStore::find();
        if (!t.assignedStaffName)
            createdBy = QStringLiteral("-");
        else if (store && *t.assignedStaffName == store->name())
            createdBy = QStringLiteral("OWNER");
        else
            createdBy = *t.assignedStaffName;
    }
    m[QStringLiteral("createdBy")] = createdBy;
    m[QStringLiteral("billNo")] = t.lastOrder ? t.lastOrder->billNo() : QString();
    m[QStringLiteral("billAmount")] = t.lastOrder ? plainDecimal(billOf(*t.lastOrder)) : QString();
    // Unlike "billAmount" above, this stays empty when the order carries no grand total of its
    // own, though both show the same rounded bill.
    m[QStringLiteral("totalBill")] = t.lastOrder && t.lastOrder->grandTotal ? money(billOf(*t.lastOrder)) : QString();
    m[QStringLiteral("hasLastOrder")] = t.lastOrder != nullptr;
    m[QStringLiteral("reservedAt")] = readTime(t.reservedOn) ? jm(readTime(t.reservedOn)->time()) : QString();
    return m;
}

QVariantList TableBoard::tiles() const
{
    QVariantList out;
    for (const BulkTables &t : tables().tableRecords())
        out.append(tileFor(t));
    return out;
}

void TableBoard::syncTileModels()
{
    // The selected rows are picked out of the list made for the board, so both models show the
    // same state of a table. The three models are keyed by the table's id.
    const QVariantList all = tiles();
    QVariantList selected;
    for (const QVariant &tile : all)
        if (tile.toMap().value(QStringLiteral("selected")).toBool())
            selected.append(tile);
    const QString key = QStringLiteral("id");
    m_tileModel.setRecords(all, key);
    m_selectedTileModel.setRecords(selected, key);
    m_availableTableModel.setRecords(availableTables(), key);
}

QVariantList TableBoard::availableTables() const
{
    QVariantList out;
    for (const BulkTables &t : tables().tableRecords())
        if (t.status() == QLatin1String("available"))
            out.append(tileFor(t));
    return out;
}

bool TableBoard::anyNewOrder() const
{
    for (const BulkTables &t : tables().tableRecords())
        if (t.status() == QLatin1String("new_order"))
            return true;
    return false;
}

// Builds a bare table with nothing but the start time set, so a ticking text follows the same
// timeSpent rule as the tile. The unnamed number has no part in the result.
QString TableBoard::timeSpentSince(const QString &reservedOn, int)
{
    BulkTables t;
    t.reservedOn = reservedOn;
    return t.timeSpent().value_or(QString());
}

// Runs every 300 ms while blinking. It stops its own timer once no table has a new order and
// clears the colour, so the tiles fall back to their resting blue. The colours go red, orange,
// green and back to red; any other value, the empty one included, starts again at red.
void TableBoard::tick()
{
    if (!anyNewOrder()) {
        m_blink.stop();
        setBlinkColour(QString());
        return;
    }
    const QString c = blinkColour();
    if (c == QLatin1String("#FFF44336"))
        setBlinkColour(QStringLiteral("#FFFF9800"));
    else if (c == QLatin1String("#FFFF9800"))
        setBlinkColour(QStringLiteral("#FF4CAF50"));
    else
        setBlinkColour(QStringLiteral("#FFF44336"));
}

void TableBoard::reload() { detach(tables().reloadStoreTables(), "Store tables"); }

void TableBoard::reloadAll() { detach(tables().getStoreTables(true), "Store tables"); }

void TableBoard::selectCategory(const QVariant &categoryId)
{
    // Null and empty ids are both stored as an invalid value, which selectedCategory reads as no
    // category. The choice is stored before the reload starts.
    tables().setSelectedTableCategoryId(categoryId.isNull() || categoryId.toString().isEmpty() ? QVariant() : categoryId);
    reload();
}

// ---- actions ------------------------------------------------------------------------------------------

QString TableBoard::tapTable(const QVariant &value)
{
    const auto t = tableFrom(value);
    if (!t)
        return {};
    // In merge mode a tap changes the selection and nothing else: the table's status is not acted
    // on, and a refused toggle returns the same step name after its toast.
    if (TableWrites &w = writes(); w.isMergeMode()) {
        const QString refusal = w.toggleTableForMerge(*t);
        if (!refusal.isEmpty())
            ToastBus::show(refusal);
        return QStringLiteral("mergeToggled");
    }
    // A merged table billed with its group is settled through the group's main table.
    const BulkTables target = billedGroupMain(*t).value_or(*t);
    // The sale learns of the table before the status is acted on. The branch for available tables
    // sets it a second time, because it clears the cart in between.
    if (SaleTable *st = saleTable())
        st->setSelectedTable(target);
    return handleTableAction(target);
}

QString TableBoard::toggleMerge(const QVariant &value)
{
    const auto t = tableFrom(value);
    if (!t)
        return {};
    // The refusal is returned as well as shown. An empty result means that the toggle was taken,
    // or that the value was no table.
    const QString refusal = writes().toggleTableForMerge(*t);
    if (!refusal.isEmpty())
        ToastBus::show(refusal);
    return refusal;
}

void TableBoard::submitMerge() { detach(drop(writes().mergeSelectedTables()), "Merge tables"); }

bool TableBoard::canMerge() const { return writes().canSubmitMergeSelection(); }

void TableBoard::addTempTable() { detach(drop(writes().addTempTable()), "Temporary table"); }

void TableBoard::unmerge(const QVariant &value)
{
    const auto t = tableFrom(value);
    if (t)
        detach(drop(writes().unmergeTableGroup(*t)), "Unmerge tables");
}

// Maps the table's status to the next step. An empty result leaves the caller nothing to open: a
// right is missing, the table is reserved or unavailable, the status is unknown, or a new order
// came without its record.
QString TableBoard::handleTableAction(const BulkTables &t)
{
    const QString s = t.status();
    if (s == QLatin1String("new_order"))
        return t.lastOrder ? QStringLiteral("confirmAccept") : QString();
    if (s == QLatin1String("occupied"))
        return showKotOrNavigateToCart(json::toVariant(t.toJson()));
    if (s == QLatin1String("pending")) {
        if (!can("order", "add"))
            return {};
        // Filled before the step name is returned, so the payment dialog finds its amounts, method
        // and shortfall option in place.
        preparePendingPayment(t);
        return QStringLiteral("pendingPayment");
    }
    if (s == QLatin1String("available")) {
        if (haveSale()) {
            // Cleared before the table is set: clearing forgets the sale's table.
            detach(sale()->clearCart(), "Clear cart");
            saleTable()->setSelectedTable(t);
        }
        if (auto *home = Registry::instance().tryFind<HomeController>())
            home->setIsGridView(true);
        // The last argument says whether the table already has open tickets.
        Q_EMIT tableCartReady(json::toVariant(t.toJson()), false, !t.pendingKots.isEmpty());
        return QStringLiteral("billingKot");
    }
    if (s == QLatin1String("reserved"))
        ToastBus::show(translated("tbl_reserved"));
    else if (s == QLatin1String("unavailable"))
        ToastBus::show(translated("tbl_not_avl"));
    return {};
}

QString TableBoard::showKotOrNavigateToCart(const QVariant &value)
{
    const auto t = tableFrom(value);
    if (!t)
        return {};
    if (SaleTable *st = saleTable())
        st->setSelectedTable(*t);
    // The right to view tickets comes first and leads to the panel without touching the cart.
    // Without it, the right to add orders leads to the cart. "pinCart" returns before the cart is
    // loaded, so navigateToCart is still to be called once the pin is accepted.
    if (can("kot", "view")) {
        setKotTable(*t);
        return QStringLiteral("kotView");
    }
    if (can("order", "add")) {
        if (AdminPinHelper::shouldRequireAdminPinForPendingTable(t->tableStatus))
            return QStringLiteral("pinCart");
        navigateToCart(json::toVariant(t->toJson()));
        return QStringLiteral("cart");
    }
    ToastBus::show(QStringLiteral("Permission Denied"));
    return {};
}

void TableBoard::navigateToCart(const QVariant &value)
{
    if (const auto t = tableFrom(value))
        detach(navigateToCartTask(*t), "Open table cart");
}

// Takes the table by value: the task goes on after its caller has returned, so a reference to the
// caller's record could dangle. The cart is cleared first, then the sale is bound to the table,
// then the lines of the open tickets are added.
QCoro::Task<> TableBoard::navigateToCartTask(BulkTables table)
{
    QPointer<TableBoard> self(this);
    if (!haveSale())
        co_return;
    co_await sale()->clearCart();
    // Asked again because the sale's parts may have gone while the cart was being cleared.
    if (!haveSale())
        co_return;
    payment()->setCustomerType(QStringLiteral("DINE_IN"));
    saleTable()->setSelectedTable(table);
    Utils::showLoading();
    bool loaded = true;
    try {
        co_await sale()->addPendingKotItemsToCart(table);
    } catch (const std::exception &e) {
        // Refused (a line's product is gone, said in a toast) or unreadable: the bill is not opened part-filled.
        qWarning().noquote() << "❌ Table cart not loaded: " + QString::fromUtf8(e.what());
        loaded = false;
    }
    // Stands after the catch, so the overlay goes away on success and failure alike, even if the
    // board is gone. Just the signal needs the board and a complete load.
    Utils::hideLoading();
    if (self && loaded)
        Q_EMIT tableCartReady(json::toVariant(table.toJson()), true, !table.pendingKots.isEmpty());
}

bool TableBoard::startCounterSale(const QString &customerType)
{
    // Any type other than PICKUP is checked against the delivery right.
    const bool pickup = customerType == QLatin1String("PICKUP");
    if (!can(pickup ? "pickupbill" : "deliverybill", "add")) {
        denied();
        return false;
    }
    if (haveSale()) {
        detach(sale()->clearCart(), "Clear cart");
        sale()->clearCustomerData();
        payment()->setCustomerType(customerType);
        // An empty record unties the sale from the table tapped last, so the counter sale is not
        // booked on it. It has to follow clearCart and the customer's data, which prepare an empty
        // sale.
        saleTable()->setSelectedTable(BulkTables{});
        payment()->setOrderStatus(QStringLiteral("COMPLETED"));
    }
    if (auto *home = Registry::instance().tryFind<HomeController>())
        home->setIsGridView(true);
    // Goes out with no table and no open tickets, and also when there is no sale to prepare.
    Q_EMIT tableCartReady(QVariant(), true, false);
    return true;
}

void TableBoard::acceptOrder(const QVariant &value)
{
    if (const auto t = tableFrom(value))
        detach(drop(acceptOrderTask(*t)), "Accept online order");
}

QCoro::Task<bool> TableBoard::acceptOrderTask(BulkTables table)
{
    QPointer<TableBoard> self(this);
    auto *orders = Registry::instance().tryFind<OrderController>();
    if (!orders || !table.lastOrderId || !table.lastOrder)
        co_return false;
    // An accept changes the order's status only: its payment (method, collected, split) stays the server's.
    QCoro::Task<bool> sent = orders->acceptOrder(*table.lastOrderId);
    const bool ok = co_await std::move(sent);
    // Once the board is gone its signals and services are left alone, but the caller still gets
    // the server's answer.
    if (!self)
        co_return ok;
    // The dialogs close whether the accept worked or not; the ticket is printed and the tables are
    // reloaded on success alone.
    Q_EMIT closeDialogsRequested();
    if (ok) {
        if (auto *printer = Registry::instance().tryFind<PrinterController>())
            detach(printer->startPrintingPickupDeliveryKot(*table.lastOrder), "Online order KOT");
        detach(tables().reloadStoreTables(), "Store tables");
    }
    co_return ok;
}

void TableBoard::printLastOrderBill(const QVariant &value)
{
    const auto t = tableFrom(value);
    auto *printer = Registry::instance().tryFind<PrinterController>();
    if (t && t->lastOrder && printer)
        detach(printer->printOrder(*t->lastOrder), "Print bill");
}

void TableBoard::printLastOrderKot(const QVariant &value)
{
    const auto t = tableFrom(value);
    auto *printer = Registry::instance().tryFind<PrinterController>();
    if (t && t->lastOrder && printer)
        detach(printer->startPrintingPickupDeliveryKot(*t->lastOrder), "Print KOT");
}

// ---- pending payment ----------------------------------------------------------------------------------

void TableBoard::preparePendingPayment(const BulkTables &table)
{
    // Stored first, because stillOwed below reads m_paymentTable. Clearing the settlement keeps
    // the figures of a table paid earlier from being sent for this one.
    m_paymentTable = table;
    m_settlement = TableSettlement{};
    const OrderModel *o = table.lastOrder.get();
    // The field opens at what the bill still owes: the cashier takes it, or types what was handed over instead.
    setCollectedText(plainDecimal(stillOwed()));
    const QString method = o ? textOf(o->paymentMethod) : QString();
    setPaymentMethod(method.isEmpty() ? QStringLiteral("CASH") : method);
    const QList<SplitPaymentMethod> split = o ? o->splitPaymentMethod() : QList<SplitPaymentMethod>{};
    // The split fields: the order's parts, else everything in cash.
    if (!split.isEmpty()) {
        for (const SplitPaymentMethod &p : split) {
            const QString amount = plainDecimal(p.amount.value_or(0));
            if (p.paymentMethod.value_or(QString()) == QLatin1String("CASH"))
                setCashField(amount);
            else
                setUpiField(amount);
        }
    } else {
        // An order without parts that owes 500 opens with 500.0 in cash and 0 in UPI.
        setCashField(collectedText());
        setUpiField(QStringLiteral("0"));
    }
    // Has to follow the collected amount, from which it tells whether the bill is settled.
    syncTablePaidShortfallOption();
    Q_EMIT paymentChanged();
}

double TableBoard::amountDue() const
{
    if (!m_paymentTable || !m_paymentTable->lastOrder)
        return 0;
    // The bill with the previous due, as the order's price summary shows it.
    return OrderPriceSummary::of(*m_paymentTable->lastOrder).payable;
}

double TableBoard::alreadyTaken() const
{
    if (!m_paymentTable || !m_paymentTable->lastOrder)
        return 0;
    // A missing or negative amount counts as nothing taken, so it cannot lower what the settlement
    // reports.
    return std::max(0.0, round2(m_paymentTable->lastOrder->amountCollected.value_or(0)));
}

double TableBoard::stillOwed() const
{
    if (!m_paymentTable || !m_paymentTable->lastOrder)
        return 0;
    // Less what was taken with the bill, let off or paid ahead: none of it is asked for again.
    return OrderPriceSummary::of(*m_paymentTable->lastOrder).remainingDue;
}

double TableBoard::amountCollected() const { return numberOr0(collectedText()); }

// Collecting what is owed or more settles the bill; the difference above it is change to return.
bool TableBoard::isSettled() const { return amountCollected() - stillOwed() > -1; }

QString TableBoard::hintKey() const
{
    // Keeps the same one-rupee margin as isSettled: with 500 owed, 499.5 and 500.5 give no hint,
    // 499 asks to collect 1 and 501 asks to return 1.
    const double d = amountCollected() - stillOwed();
    if (d <= -1)
        return QStringLiteral("need_to_coll");
    if (d >= 1)
        return QStringLiteral("need_to_ret");
    return {};
}

// To the paisa: what is to be collected is what a write-off would let off.
double TableBoard::hintAmount() const { return round2(std::abs(stillOwed() - amountCollected())); }

bool TableBoard::showShortfallOptions() const { return !isSettled(); }

bool TableBoard::showMakeAvailable() const
{
    // One of the two is enough: no open tickets, or a total of zero despite open tickets.
    return m_paymentTable && (m_paymentTable->pendingKots.isEmpty() || m_paymentTable->grandTotal() == 0);
}

QVariant TableBoard::paymentTableModel() const
{
    return m_paymentTable ? json::toVariant(m_paymentTable->toJson()) : QVariant();
}

void TableBoard::syncTablePaidShortfallOption()
{
    // Runs whenever the collected amount changes. A settled bill forces "Complete Payment". On a
    // short one a chosen "Discount" survives further typing, while any other choice is reset: to
    // "Udhaar" when the order names a customer, else to empty, so that markAsPaid makes the
    // cashier choose.
    const QString current = shortfallOption();
    if (isSettled()) {
        setShortfallOption(QStringLiteral("Complete Payment"));
        return;
    }
    const bool customer = m_paymentTable && m_paymentTable->lastOrder && hasCustomer(*m_paymentTable->lastOrder);
    if (current == QLatin1String("Discount"))
        return;
    setShortfallOption(customer ? QStringLiteral("Udhaar") : QString());
}

void TableBoard::setAmountCollectedText(const QString &text)
{
    setCollectedText(text);
    // A new amount starts the split afresh, all of it in cash, since the old parts no longer add
    // up to it.
    setCashField(text);
    setUpiField(QStringLiteral("0"));
    syncTablePaidShortfallOption();
    Q_EMIT paymentChanged();
}

void TableBoard::editCashField(const QString &text)
{
    setCashField(text);
    // The other part takes the rest of the collected amount: with 500 collected, typing 200 as
    // cash leaves 300 for UPI. Typing 600 leaves -100, which markAsPaid refuses for a payment in
    // two parts.
    setUpiField(money(amountCollected() - numberOr0(text)));
}

void TableBoard::editUpiField(const QString &text)
{
    setUpiField(text);
    // Sets the cash field directly and not through editCashField, which would write the UPI field
    // again while it is being typed in.
    setCashField(money(amountCollected() - numberOr0(text)));
}

QString TableBoard::paymentFiguresError() const
{
    // Errors are told one at a time: the amount first, then cash, then UPI. The two part fields
    // are checked for the "CASH + UPI" method alone, so leftover text in them does not block a
    // payment by one method.
    const QString amount = NumberRules::error(collectedText(), translated("amt_coll"), QStringLiteral("amountOrZero"));
    if (!amount.isEmpty() || paymentMethod().toUpper() != QLatin1String("CASH + UPI"))
        return amount;
    const QString cash = NumberRules::error(cashField(), translated("cash").toUpper(), QStringLiteral("amountOrZero"));
    return cash.isEmpty() ? NumberRules::error(upiField(), translated("upi"), QStringLiteral("amountOrZero")) : cash;
}

// Checks the figures, stores the settlement in m_settlement and names the dialog that comes next.
// Nothing is sent here; settle does that after the confirmation. An empty result means that there
// is no table to pay or that the payment was refused, and m_settlement is then left as it was.
QString TableBoard::markAsPaid()
{
    if (!m_paymentTable)
        return {};
    if (!can("order", "add")) {
        denied();
        return {};
    }
    // The typed figures, read by the shared rule with the fields' own names: none it refuses is settled.
    if (const QString why = paymentFiguresError(); !why.isEmpty()) {
        ToastBus::show(why);
        return {};
    }
    const QString option = shortfallOption();
    const bool settled = isSettled();
    // A short bill needs a decision on where the rest goes: onto the customer's account or written
    // off. An empty option, as set for a bill without a customer, ends here.
    if (!settled && option != QLatin1String("Udhaar") && option != QLatin1String("Discount")) {
        ToastBus::show(translated("sel_udhaar_or_disc"));
        return {};
    }
    TableSettlement s;
    s.paymentMethod = paymentMethod();
    s.deleteTempTable = deleteTempTable();
    const double owed = stillOwed(), collected = amountCollected();
    // Change handed back is not kept: what is taken now is at most what is owed. The settlement says what the
    // bill took in all, with what it took when it was made.
    const double takenNow = round2(std::min(collected, owed));
    // With 200 taken earlier, 300 owed and 500 handed over, takenNow is 300 and the settlement
    // reports 500; the other 200 is change.
    s.amountCollected = round2(alreadyTaken() + takenNow);
    const bool twoParts = paymentMethod().toUpper() == QLatin1String("CASH + UPI");
    const auto part = [](const QString &method, double amount) {
        SplitPaymentMethod p;
        p.paymentMethod = method;
        p.amount = amount;
        p.remarks = QString();
        return p;
    };
    // Stays empty for CREDIT, which also keeps the earlier parts from being added further down.
    QList<SplitPaymentMethod> parts;
    if (twoParts) {
        // The margin of half a paisa in the test below takes up binary residue only: 200 + 300
        // against 500 passes, and a difference of 0.01 is refused.
        const double cash = numberOr0(cashField()), upi = numberOr0(upiField());
        // The two parts must make up the amount collected, neither below zero.
        if (cash < 0 || upi < 0 || std::abs(round2(cash + upi) - round2(collected)) > 0.005) {
            ToastBus::show(translated("split_must_add_up"));
            return {};
        }
        parts = {part(QStringLiteral("CASH"), cash), part(QStringLiteral("UPI"), upi)};
    } else if (paymentMethod().toUpper() != QLatin1String("CREDIT")) {
        // One method: what is taken now is taken with it.
        parts = {part(paymentMethod(), takenNow)};
    }
    // What the bill took when it was made stays among the parts, under the method it was taken with, so they
    // make up what it took in all (a part taken in cash is not counted as UPI because the rest came by UPI).
    if (const OrderModel *o = m_paymentTable->lastOrder.get(); o && alreadyTaken() > 0 && !parts.isEmpty()) {
        // An order without recorded parts counts its earlier amount as one part under the order's
        // own method, or CASH when it names none.
        QList<SplitPaymentMethod> earlier = o->splitPaymentMethod();
        if (earlier.isEmpty()) {
            const QString method = textOf(o->paymentMethod);
            earlier = {part(method.isEmpty() ? QStringLiteral("CASH") : method, alreadyTaken())};
        }
        for (const SplitPaymentMethod &p : earlier) {
            // Methods are compared without regard to case. An earlier 200 in CASH and 300 in CASH
            // now become one part of 500, while 200 in CASH and 300 by UPI stay two. The search
            // runs anew for each earlier part, because adding to the list can invalidate
            // iterators.
            auto same = std::find_if(parts.begin(), parts.end(), [&](const SplitPaymentMethod &q) {
                return q.paymentMethod.value_or(QString()).toUpper() == p.paymentMethod.value_or(QString()).toUpper();
            });
            if (same != parts.end())
                same->amount = round2(same->amount.value_or(0) + p.amount.value_or(0));
            else
                parts << p;
        }
    }
    // One method for all of it needs no split; a split's empty parts are left out, apart from the two a
    // "CASH + UPI" payment always names.
    if (!twoParts)
        parts.erase(std::remove_if(parts.begin(), parts.end(), [](const SplitPaymentMethod &p) {
                        return std::abs(p.amount.value_or(0)) < 0.005;
                    }), parts.end());
    // Example for the single part: UPI is chosen, nothing is taken now and 200 came in CASH
    // earlier. The UPI part of 0 was dropped above, CASH 200 is left, and the settlement's method
    // becomes CASH.
    if (twoParts || parts.size() > 1)
        s.split = parts;
    else if (parts.size() == 1)
        s.paymentMethod = parts.first().paymentMethod.value_or(s.paymentMethod); // nothing taken now: the bill's own
    // What is still owed, to the paisa.
    const double shortfall = std::max(0.0, round2(owed - takenNow));
    // With 300 owed and 299.5 collected, the shortfall of 0.5 is written off without asking for a
    // choice. At 299 the bill no longer counts as settled and goes on below.
    if (settled) {
        // Settled within a rupee: the few paise short are let off, nothing is left owing.
        s.writeOff = shortfall;
        m_settlement = s;
        setShortfallOption(QStringLiteral("Complete Payment"));
        return QStringLiteral("confirmClear");
    }
    const OrderModel *o = m_paymentTable->lastOrder.get();
    if (option == QLatin1String("Udhaar")) {
        // Left on the customer's account: nothing written off.
        m_settlement = s;
        // A debt needs someone who owes it. Without a name or phone on the order the cashier is
        // sent to billing, by way of the pin where the table's status asks for it, and the
        // confirmation is not offered.
        if (!o || !hasCustomer(*o)) {
            // Editing a waiting bill is guarded like the other pending-table actions.
            if (AdminPinHelper::shouldRequireAdminPinForPendingTable(m_paymentTable->tableStatus))
                return QStringLiteral("pinBilling");
            return QStringLiteral("billing");
        }
        return QStringLiteral("confirm");
    }
    // Discount: exactly what is owed is written off. Writing part of the bill off changes the bill: the
    // order's edit right, as the server asks.
    if (shortfall > 0 && !can("order", "edit")) {
        denied();
        return {};
    }
    // Just "Discount" gets this far: the check near the top lets no other option pass on a short
    // bill, and "Udhaar" has returned. With 300 owed and 250 taken, 50 is written off.
    s.writeOff = shortfall;
    m_settlement = s;
    return QStringLiteral("confirm");
}

QStringList TableBoard::paymentMethods() { return SalePayment::paymentMethods(); }

void TableBoard::settle() { detach(drop(settleTask()), "Settle table"); }

// Sends the settlement stored by markAsPaid. Without a sale for tables or a prepared table it
// returns false and sends nothing.
QCoro::Task<bool> TableBoard::settleTask()
{
    QPointer<TableBoard> self(this);
    QPointer<TableSale> ts = tableSale();
    if (!ts || !m_paymentTable)
        co_return false;
    // Both are copied, because another table may be prepared while the request is on its way.
    const BulkTables table = *m_paymentTable;
    const TableSettlement settlement = m_settlement;
    // The bill printed at settlement carries what was settled, so it shows no due once paid.
    std::optional<OrderModel> settled;
    if (printBill() && table.lastOrder)
        settled = settledBill(*table.lastOrder, settlement);
    QCoro::Task<bool> sent = ts->markTablePaid(table, settlement);
    const bool ok = co_await std::move(sent);
    // Printed only after the server has taken the payment, and even if the board is gone by then.
    // The board check below covers the option and the dialogs, which are reset and closed on a
    // refusal too.
    if (ok && settled)
        if (auto *printer = Registry::instance().tryFind<PrinterController>())
            detach(printer->printOrder(*settled), "Print bill");
    if (self) {
        setShortfallOption(QStringLiteral("Complete Payment"));
        Q_EMIT closeDialogsRequested();
    }
    co_return ok;
}

void TableBoard::makePaymentTableAvailable()
{
    if (!can("order", "add")) {
        denied();
        return;
    }
    if (m_paymentTable)
        detach(drop(writes().markTableAvailable(*m_paymentTable)), "Make table available");
}

// ---- KOT panel: its lines and edits (its view in TableKotView.cpp) ------------------------------------

void TableBoard::stepQuantity(int kotIndex, int lineIndex, int delta)
{
    // Shows the new quantity at once but sends quick taps as one update: each tap restarts the
    // line's timer, and stepTask goes out when it has run down.
    if (!can("kot", "edit")) {
        denied();
        return;
    }
    if (!m_kotTable || kotIndex < 0 || kotIndex >= m_kotTable->pendingKots.size())
        return;
    KOT &k = m_kotTable->pendingKots[kotIndex];
    if (!k.kotItems || lineIndex < 0 || lineIndex >= k.kotItems->size())
        return;
    KotItem &line = (*k.kotItems)[lineIndex];
    // Lines are told apart by position: "0:2" is the third line of the first ticket.
    const QString key = QString::number(kotIndex) + QLatin1Char(':') + QString::number(lineIndex);
    const qint64 quantity = wholeOr0(line.quantity);
    // A step down from 1 would reach 0, so 1 is the lowest quantity to be reached here. Unreadable
    // text counts as 0 and cannot be stepped down either.
    if (delta < 0 && quantity < 2) {
        ToastBus::show(LocalString::instance().text(QStringLiteral("Quantity cannot be less than 1")));
        return;
    }
    // What the server holds: the quantity before the first of this line's waiting steps.
    QTimer *timer = m_stepTimers.value(key);
    // From 3, three quick taps up show 4, 5 and 6 while the base stays 3, so one update raises 3
    // to 6. Taking the shown quantity on the last tap would give 5.
    const qint64 base = timer ? timer->property("base").toLongLong() : quantity;
    const qint64 next = quantity + (delta > 0 ? 1 : -1);
    line.quantity = QString::number(next);
    Q_EMIT kotTableChanged();
    // Each line waits on its own timer: a tap on another line leaves this one's update alone.
    if (!timer) {
        timer = new QTimer;
        timer->setSingleShot(true);
        timer->setProperty("base", base);
        m_stepTimers.insert(key, timer);
        Q_EMIT pendingUpdatesChanged();
    }
    // The direction of the last tap decides whether the update runs under the loading overlay.
    timer->setProperty("plus", delta > 0);
    timer->setInterval(stepDelayMs);
    // The connection of the tap before has to go first; otherwise one timeout would run the
    // handler once per tap.
    QObject::disconnect(timer, nullptr, this, nullptr);
    connect(timer, &QTimer::timeout, this, [this, key, kotIndex, lineIndex] {
        // Taken out of the map before the update starts, so a later tap makes a new timer with a
        // new base, and stepTask can tell by the key that further steps are waiting.
        QTimer *t = m_stepTimers.take(key);
        if (!t || !m_kotTable || kotIndex >= m_kotTable->pendingKots.size())
            return;
        const qint64 base = t->property("base").toLongLong();
        const bool plus = t->property("plus").toBool();
        t->deleteLater();
        Q_EMIT pendingUpdatesChanged();
        KOT sent = m_kotTable->pendingKots[kotIndex];
        if (!sent.kotItems || lineIndex >= sent.kotItems->size())
            return;
        // Read before the copy's quantity is set back to the base below. The ticket on show keeps
        // the wanted quantity, as only the copy is changed.
        const qint64 wanted = wholeOr0((*sent.kotItems)[lineIndex].quantity);
        const std::optional<QString> remark = (*sent.kotItems)[lineIndex].remark;
        // The update compares with what the server holds, so a raise is checked against the stock.
        (*sent.kotItems)[lineIndex].quantity = QString::number(base);
        detach(stepTask(key, sent, lineIndex, remark, wanted, plus, base), "KOT quantity");
    });
    timer->start();
}

QCoro::Task<> TableBoard::stepTask(QString key, KOT kot, int lineIndex, std::optional<QString> remark,
                                   qint64 quantity, bool overlay, qint64 shownBefore)
{
    Q_UNUSED(key);
    QPointer<TableBoard> self(this);
    QPointer<TableSale> c = tableSale();
    if (!c)
        co_return;
    if (overlay)
        Utils::showLoading();
    const qint64 kotId = kot.id.value_or(0);
    const BaseResponse r = co_await c->updateKot(kot, lineIndex, remark, quantity, false);
    if (overlay)
        Utils::hideLoading();
    if (!self || !self->m_kotTable)
        co_return;
    // The ticket is looked up again by its id, since the panel's copy may have changed during the
    // request. The line is still addressed by its position, hence the new range check.
    for (KOT &k : self->m_kotTable->pendingKots) {
        if (k.id.value_or(0) != kotId || !k.kotItems || lineIndex >= k.kotItems->size())
            continue;
        KotItem &line = (*k.kotItems)[lineIndex];
        // On success the total follows the quantity now on show: a price of 50 and a quantity of 4
        // give 200. After a refusal the old quantity comes back, unless a newer timer waits for
        // this line; then the later taps stay on show and their own update decides.
        if (r.ok()) {
            const double price = number(line.price).value_or(0);
            line.totalAmount = QString::number(price * double(wholeOr0(line.quantity)));
        } else if (!self->m_stepTimers.contains(key)) {
            // A refused update leaves the line as the server holds it.
            line.quantity = QString::number(shownBefore);
        }
    }
    Q_EMIT self->kotTableChanged();
}

// False means that the typed quantity was refused, with a toast. True covers the rest: an update
// was started, nothing had changed, or the line or the sale is not there.
bool TableBoard::submitLineEdit(int kotIndex, int lineIndex, const QString &quantityText, const QString &instructions)
{
    if (!m_kotTable || kotIndex < 0 || kotIndex >= m_kotTable->pendingKots.size())
        return true;
    const KOT &k = m_kotTable->pendingKots[kotIndex];
    if (!k.kotItems || lineIndex < 0 || lineIndex >= k.kotItems->size())
        return true;
    const KotItem &line = (*k.kotItems)[lineIndex];
    // A whole number above 0 as typed; 0 is told as the line's delete.
    const bool zero = NumberRules::error(quantityText, {}, QStringLiteral("count")).isEmpty() &&
                      NumberRules::value(quantityText, QStringLiteral("count")) == 0;
    if (const QString said = NumberRules::error(quantityText, translated("quantity_lbl"), QStringLiteral("wholeQuantity"));
        !said.isEmpty() && !zero) {
        ToastBus::show(said);
        return false;
    }
    const qint64 q = wholeOr0(quantityText);
    if (q == 0) {
        ToastBus::show(LocalString::instance().text(QStringLiteral("Item Quantity can not be 0 or delete the item")));
        return false;
    }
    TableSale *c = tableSale();
    if (!c)
        return true;
    const qint64 current = wholeOr0(line.quantity);
    if (q == current && instructions == line.remark)
        return true;
    // An unchanged quantity is passed on as none, so an edit of the instructions alone alters
    // neither the quantity nor the total. With 2 on the line, typing 5 passes 5 and typing 2
    // passes none.
    const std::optional<qint64> entered = q == current ? std::nullopt : std::optional<qint64>(q);
    QPointer<TableBoard> self(this);
    // The lambda captures nothing and takes its values as parameters: these are kept in the
    // coroutine's own frame, whereas captures would die with the lambda object when this function
    // returns, before the answer arrives.
    auto task = [](QPointer<TableBoard> self, QPointer<TableSale> c, KOT kot, int index, QString remark,
                   std::optional<qint64> entered) -> QCoro::Task<> {
        const BaseResponse r = co_await c->updateKot(kot, index, remark, entered, entered.has_value());
        if (!self || !self->m_kotTable || !r.ok())
            co_return;
        // The copy on show is changed after the server took the edit, not before as in
        // stepQuantity, so a refusal needs no way back.
        for (KOT &k : self->m_kotTable->pendingKots) {
            if (k.id != kot.id || !k.kotItems || index >= k.kotItems->size())
                continue;
            KotItem &line = (*k.kotItems)[index];
            line.remark = remark;
            if (entered) {
                line.quantity = QString::number(*entered);
                line.totalAmount = QString::number(number(line.price).value_or(0) * double(*entered));
            }
        }
        Q_EMIT self->kotTableChanged();
    };
    detach(task(self, c, k, lineIndex, instructions, entered), "KOT line edit");
    sale()->setSpecialInstructions(QString());
    return true;
}

void TableBoard::deleteLine(int kotIndex, int lineIndex) { detach(drop(deleteLineTask(kotIndex, lineIndex)), "KOT line delete"); }

QCoro::Task<bool> TableBoard::deleteLineTask(int kotIndex, int lineIndex)
{
    QPointer<TableBoard> self(this);
    QPointer<TableSale> c = tableSale();
    if (!c || !can("kot", "delete") || !m_kotTable || kotIndex < 0 || kotIndex >= m_kotTable->pendingKots.size())
        co_return false;
    // Copied before the await: `line` below refers into this copy and stays valid even if the
    // panel's ticket changes during the request.
    const KOT kot = m_kotTable->pendingKots[kotIndex];
    if (!kot.kotItems || lineIndex < 0 || lineIndex >= kot.kotItems->size())
        co_return false;
    const KotItem &line = (*kot.kotItems)[lineIndex];
    bool ok = false;
    const qint64 variant = line.variantId ? line.variantId->toLongLong(&ok) : 0;
    // An absent or unreadable variant id goes as none, so the product is not looked for under
    // variant 0.
    const std::optional<qint64> variantId = ok ? std::optional<qint64>(variant) : std::nullopt;
    const BaseResponse r = co_await c->deleteKotById(kot.id.value_or(0), variantId, line.productId.toLongLong(),
                                                     wholeOr0(line.quantity));
    if (!self || !r.ok() || !self->m_kotTable)
        co_return false;
    // The line leaves the panel only after the server has taken the delete. The ticket is matched
    // by id and the position is checked again, as the panel may have changed in the meantime.
    for (KOT &k : self->m_kotTable->pendingKots)
        if (k.id == kot.id && k.kotItems && lineIndex < k.kotItems->size())
            k.kotItems->removeAt(lineIndex);
    Q_EMIT self->kotTableChanged();
    co_return true;
}

void TableBoard::printKot(int kotIndex)
{
    if (!m_kotTable || kotIndex < 0 || kotIndex >= m_kotTable->pendingKots.size())
        return;
    // Just the id is handed on: what gets printed is fetched by that id and not read from the
    // panel's copy.
    const qint64 id = m_kotTable->pendingKots[kotIndex].id.value_or(0);
    // Takes the id as a parameter and captures nothing, for the same reason as the task in
    // submitLineEdit.
    auto task = [](qint64 id) -> QCoro::Task<> {
        auto *manager = Registry::instance().tryFind<PrinterManagerController>();
        if (!manager)
            co_return;
        const auto items = co_await manager->getPrinterItemsByKotId(id);
        if (!items || items->isEmpty())
            co_return;
        if (auto *paper = Registry::instance().tryFind<PaperSizePrintController>())
            co_await paper->printKotToAssignedDevices(*items, false);
    };
    detach(task(id), "Print KOT");
}

// Starts a new ticket for the panel's table: the cart is emptied, then the sale is tied to the
// table again, in that order because clearing forgets the table. The ticket itself is not made
// here; the signal and the returned step lead on to the cart.
QString TableBoard::createKot()
{
    if (!m_kotTable)
        return {};
    if (!can("kot", "add")) {
        denied();
        return {};
    }
    if (haveSale()) {
        detach(sale()->clearCart(), "Clear cart");
        // A ticket is a sale: back from invoice mode, so its lines are stock-checked again.
        sale()->setCartViewMode(0);
        saleTable()->setSelectedTable(*m_kotTable);
    }
    if (auto *home = Registry::instance().tryFind<HomeController>())
        home->setIsGridView(true);
    Utils::hideLoading();
    Q_EMIT tableCartReady(json::toVariant(m_kotTable->toJson()), false, !m_kotTable->pendingKots.isEmpty());
    return QStringLiteral("billingKot");
}

QString TableBoard::createBill()
{
    if (!m_kotTable)
        return {};
    if (!can("order", "add")) {
        denied();
        return {};
    }
    // Returns before the cart is loaded, so nothing of the bill is opened until the pin has been
    // accepted.
    if (AdminPinHelper::shouldRequireAdminPinForPendingTable(m_kotTable->tableStatus))
        return QStringLiteral("pinCart");
    detach(navigateToCartTask(*m_kotTable), "Open table cart");
    return QStringLiteral("cart");
}

QString TableBoard::staffAction()
{
    if (!m_kotTable)
        return {};
    if (auto *users = Registry::instance().tryFind<UserController>())
        detach(drop(users->getUsersData()), "Staff list");
    if (!can("kot", "edit")) {
        denied();
        return {};
    }
    // The picker opens on the person assigned now; 0 stands for nobody, the value closeStaffPicker
    // sets as well.
    writes().setSelectedStaffId(int(m_kotTable->assignedStaffId.value_or(0)));
    return QStringLiteral("staff");
}

void TableBoard::closeStaffPicker()
{
    writes().setSelectedStaffId(0);
}

QString TableBoard::changeTableAction()
{
    if (!can("kot", "edit")) {
        denied();
        return {};
    }
    return QStringLiteral("picker");
}

void TableBoard::makeKotTableAvailable()
{
    // The right is accepted under either name, "table" or "tables"; only a user with neither is
    // denied.
    if (!can("table", "add") && !can("tables", "add")) {
        denied();
        return;
    }
    if (m_kotTable)
        detach(drop(writes().markTableAvailable(*m_kotTable)), "Make table available");
}

void TableBoard::moveTo(const QVariant &picked)
{
    if (const auto t = tableFrom(picked))
        detach(drop(moveToTask(*t)), "Move table");
}

QCoro::Task<bool> TableBoard::moveToTask(BulkTables picked)
{
    QPointer<TableBoard> self(this);
    auto *store = StoreWrites::find();
    if (!store || !m_kotTable)
        co_return false;
    // Copied, because the panel's table may change while the move is on its way.
    const BulkTables from = *m_kotTable;
    // The ids built before the await: GCC 12 mishandles temporaries inside a co_await expression.
    QString pickedId = QString::number(picked.id.value_or(0));
    QString fromId = QString::number(from.id.value_or(0));
    const bool ok = co_await store->moveTable(picked.tableNo.value_or(0), std::move(pickedId), from.tableNo.value_or(0),
                                              std::move(fromId));
    if (!self)
        co_return ok;
    // Follows a refused move as well: the dialogs close and the tables are loaded again under the
    // chosen category, so the board shows what the server holds in both cases.
    Q_EMIT closeDialogsRequested();
    // Named first: GCC 12 mishandles temporaries built inside a co_await's arguments.
    const std::optional<QString> category = selectedCategory();
    co_await tables().getStoreTables(false, category);
    co_return ok;
}
