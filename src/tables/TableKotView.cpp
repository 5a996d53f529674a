// TableBoard: the KOT panel's view of a table (its header, lines and totals as the panel shows them).
#include "tables/TableBoard.h"
#include "tables/TableBoardHelpers.h"

#include "catalog/UnitHelper.h"
#include "core/QmlJson.h"
#include "i18n/LocalString.h"
#include "orders/OrderModel.h"

#include <QDebug>
#include <cmath>

// ---- KOT panel ----------------------------------------------------------------------------------------

void TableBoard::openKotPanel(const QVariant &value)
{
    // A value that does not read as a table is ignored, and the panel keeps the table it had.
    if (const auto t = tableFrom(value))
        setKotTable(*t);
}

void TableBoard::setKotTable(const BulkTables &table)
{
    // A new table drops the stepped updates still waiting for the previous one.
    qDeleteAll(m_stepTimers);
    // Deleting the timers leaves their pointers in the container, so it is emptied before the
    // signal; a listener that looked at it in between would meet dead objects.
    m_stepTimers.clear();
    Q_EMIT pendingUpdatesChanged();
    // The table is stored before the signal, so bindings that read the model or the total again
    // already get the new one.
    m_kotTable = table;
    Q_EMIT kotTableChanged();
}

QVariant TableBoard::kotTableModel() const { return m_kotTable ? json::toVariant(m_kotTable->toJson()) : QVariant(); }

double TableBoard::kotTotal() const { return m_kotTable ? runningTotal(*m_kotTable) : 0; }

// Having a unit or a unit name is not enough: the unit must also be one that UnitHelper accepts as
// editable. Lines that pass are priced by measure and get no quantity stepper.
bool TableBoard::isEditableUnitLine(const KotItem &i)
{
    return (i.unit || (i.unitName && !i.unitName->isEmpty())) && UnitHelper::isEditableUnit(i.unitName);
}

// A positive per-unit price wins; otherwise the line's price is used, and a missing or unreadable
// one counts as 0. Per unit "0" with price "80" gives 80.
double TableBoard::kotPerUnitPrice(const KotItem &i)
{
    const auto perUnit = number(i.pricePerUnit);
    if (perUnit && *perUnit > 0)
        return *perUnit;
    return number(i.price ? i.price : std::optional<QString>(QStringLiteral("0"))).value_or(0);
}

// Tries three sources in turn: rate by measure, the stored total, then price plus add-ons. A
// measured line with no positive rate or quantity falls through to the other two.
double TableBoard::kotItemDisplayTotal(const KotItem &i, bool editableUnit, double addOnTotal)
{
    if (editableUnit) {
        const double quantity = i.unit ? *i.unit : number(i.quantity).value_or(0);
        const auto perUnit = number(i.pricePerUnit);
        // 0.5 at 200 per unit with add-ons of 20 shows 120.
        if (perUnit && *perUnit > 0 && quantity > 0)
            return *perUnit * quantity + addOnTotal;
    }
    // A positive stored total is shown as it stands, without adding the add-ons to it; only the
    // last fallback adds them.
    if (const auto total = number(i.totalAmount); total && *total > 0)
        return *total;
    return number(i.price).value_or(0) + addOnTotal;
}

// Returns an empty map when no table is open or the index is out of range, so a delegate that
// outlives its ticket reads undefined keys instead of going past the list.
QVariantMap TableBoard::kotHeader(int kotIndex) const
{
    QVariantMap m;
    if (!m_kotTable || kotIndex < 0 || kotIndex >= m_kotTable->pendingKots.size())
        return m;
    const KOT &k = m_kotTable->pendingKots[kotIndex];
    const QString status = k.kotStatus.value_or(QString()).toUpper();
    const bool hasLines = !k.kotItems.value_or(QList<KotItem>{}).isEmpty();
    // The header needs both a known creator and at least one line; the other keys are filled in
    // regardless.
    m[QStringLiteral("showHeader")] = k.createdByName.has_value() && hasLines;
    m[QStringLiteral("createdBy")] = k.createdByName.value_or(QString());
    m[QStringLiteral("kotNo")] = k.kotNo.value_or(QString());
    m[QStringLiteral("status")] = status;
    const auto at = readTime(k.createdAt);
    m[QStringLiteral("time")] = at ? jm(at->time()) : QString();
    QString remarks;
    // Only a void ticket shows its remark, cut to 20 characters plus three dots: 25 characters
    // become 23, while exactly 20 stay whole.
    if (status == QLatin1String("VOID") && k.remarks && !k.remarks->isEmpty())
        remarks = k.remarks->size() > 20 ? k.remarks->left(20) + QStringLiteral("...") : *k.remarks;
    m[QStringLiteral("remarks")] = remarks;
    if (status == QLatin1String("VOID")) {
        m[QStringLiteral("icon")] = QStringLiteral("cancel");
        m[QStringLiteral("colour")] = QStringLiteral("#CCF44336");
        m[QStringLiteral("background")] = QStringLiteral("#1AF44336");
        m[QStringLiteral("edge")] = QStringLiteral("#FFF44336");
        m[QStringLiteral("badge")] = QStringLiteral("CANCELLED");
    } else if (status == QLatin1String("COMPLETED")) {
        m[QStringLiteral("icon")] = QStringLiteral("check");
        m[QStringLiteral("colour")] = QStringLiteral("#CC4CAF50");
        m[QStringLiteral("background")] = QStringLiteral("#1A4CAF50");
        m[QStringLiteral("edge")] = QStringLiteral("#FF4CAF50");
        m[QStringLiteral("badge")] = QStringLiteral("COMPLETED");
    } else {
        // Any other status, a missing one included, is drawn as still in the kitchen, with no
        // badge and no edge colour.
        m[QStringLiteral("icon")] = QStringLiteral("kitchen");
        m[QStringLiteral("colour")] = QStringLiteral("#B3E98B11");
        m[QStringLiteral("background")] = QStringLiteral("#FFFFFFFF");
        m[QStringLiteral("edge")] = QString();
        m[QStringLiteral("badge")] = QString();
    }
    return m;
}

// Builds one map per line of the ticket, with prices already formatted and each button's
// visibility already decided, so the panel needs no rules of its own. A bad index gives an empty
// list.
QVariantList TableBoard::kotLines(int kotIndex) const
{
    QVariantList out;
    if (!m_kotTable || kotIndex < 0 || kotIndex >= m_kotTable->pendingKots.size())
        return out;
    const KOT &k = m_kotTable->pendingKots[kotIndex];
    const bool kotVoid = k.isVoid();
    const bool pendingTable = m_kotTable->status() == QLatin1String("pending");
    // The rights are the same for all lines, so they are read once before the loop.
    const bool viewKot = can("kot", "view"), editKot = can("kot", "edit"), deleteKot = can("kot", "delete");
    const QList<KotItem> items = k.kotItems.value_or(QList<KotItem>{});
    for (const KotItem &i : items) {
        const bool editable = isEditableUnitLine(i);
        // Voiding the ticket voids its lines. itemCancelled below is narrower: it marks a line
        // cancelled on its own while the ticket stands, so a void ticket does not repeat the mark
        // on each line.
        const bool voided = i.isVoid || kotVoid;
        const double addOnTotal = number(i.addOnTotal).value_or(0);
        const double total = kotItemDisplayTotal(i, editable, addOnTotal);
        QVariantMap m;
        // A measured line leaves out the count, as its amount is given under "measured"; other
        // lines read like "Tea x 2".
        m[QStringLiteral("title")] = editable ? i.name : i.name + QStringLiteral(" x ") + i.quantity;
        m[QStringLiteral("measured")] = (i.unit || (i.unitName && !i.unitName->isEmpty())) && editable
                                            ? UnitConverter::formatForDisplay(i.unit, i.unitName).trimmed()
                                            : QString();
        m[QStringLiteral("quantity")] = i.quantity.isEmpty() ? QStringLiteral("0") : i.quantity;
        m[QStringLiteral("voided")] = voided;
        m[QStringLiteral("itemCancelled")] = i.isVoid && !kotVoid;
        m[QStringLiteral("totalRight")] = pendingTable || voided;
        m[QStringLiteral("total")] = QStringLiteral("₹") + money(total);
        // The stepper changes the ticket: offered with the right to change it (the title shows the quantity).
        m[QStringLiteral("showStepper")] = !pendingTable && !voided && !editable && viewKot && editKot;
        // Editing needs only the edit right, while the stepper above also needs the view right.
        m[QStringLiteral("showEdit")] = !pendingTable && !voided && !editable && editKot;
        // Unlike the stepper and edit, delete is also offered on measured lines.
        m[QStringLiteral("showDelete")] = !pendingTable && !voided && deleteKot;
        m[QStringLiteral("hasPrice")] = i.price.has_value();
        m[QStringLiteral("unitPrice")] = editable && i.unitName && !i.unitName->isEmpty()
                                             ? QStringLiteral("₹") + money(kotPerUnitPrice(i)) + QStringLiteral(" / ") + *i.unitName
                                             : QStringLiteral("₹") + money(number(i.price).value_or(0));
        // Left blank on a pending table, where totalRight already places the total on the right.
        m[QStringLiteral("rowTotal")] = pendingTable ? QString() : QStringLiteral("₹") + money(total);
        QStringList addOns;
        for (const AddOn &a : i.addOns) {
            // A chosen variant's price replaces the add-on's own price; with neither, the base is
            // 0.
            const double base = a.variantPrice ? *a.variantPrice : a.price.value_or(0);
            addOns << a.name.value_or(QString()) + QStringLiteral("(₹") + a.getDisplayPrice(base) +
                          QStringLiteral(") × ") + QString::number(a.selectedQuantity);
        }
        m[QStringLiteral("addOns")] = addOns.isEmpty() ? QString() : QStringLiteral("Addons: [") + addOns.join(QStringLiteral(", ")) + QLatin1Char(']');
        m[QStringLiteral("remark")] = i.remark;
        // The size is read before the append, so it equals the line's position: the first line of
        // the second ticket gets "1:0". Skipping an item in this loop would break that match.
        m[QStringLiteral("key")] = QString::number(kotIndex) + QLatin1Char(':') + QString::number(out.size());
        out.append(m);
    }
    return out;
}
