/*
 * Turns the table form, the staff choice and the merge selection into server requests, and starts
 * a reload of the TableService list afterwards. A write first checks its input where it has any to
 * check, then raises isBusy, builds a JSON body from the properties and awaits TableRepo. The
 * reply decides the returned bool and which message is shown or logged; an exception is caught and
 * gives false if the server had not yet accepted the write. The form properties are shared by
 * create and edit, so they must be filled before a write and are emptied by clearTable after an
 * accepted one that used the form.
 */
#include "tables/TableWrites.h"

#include "core/Json.h"
#include "core/QmlJson.h"
#include "core/Registry.h"
#include "core/Toast.h"
#include "i18n/LocalString.h"
#include "db/CreateOnce.h"
#include "net/SessionManager.h"
#include "tables/TableRepo.h"
#include "tables/TableService.h"
#include "ui/NumberRules.h"

#include <QDebug>
#include <QMetaProperty>

namespace {

QString localText(const char *key) { return LocalString::instance().text(QString::fromLatin1(key)); }

QString errorText(const std::exception &e) { return QString::fromUtf8(e.what()); }

// Read anew at each call, so a write uses the store selected at that moment. Empty when none is
// selected, which merge and unmerge refuse before sending.
QString storeId() { return SessionManager().getSelectedStoreId().value_or(QString()); }

// The server's message, shown as it sent it.
void toast(const QString &message)
{
    // A reply without a message is passed in as an empty text, and then no toast appears.
    if (!message.isEmpty())
        ToastBus::showAsSent(message);
}

Json nullIfEmpty(const QString &text) { return text.trimmed().isEmpty() ? Json() : Json(json::ss(text.trimmed())); }

// Text that isn't a whole number becomes null and not 0: " 12 " gives 12, while "12.5" and an
// empty field give null.
Json wholeOrNull(const QString &text)
{
    bool ok = false;
    const qint64 v = text.trimmed().toLongLong(&ok);
    return ok ? Json(v) : Json();
}

Json decimalOrNull(const QString &text)
{
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    return ok ? Json(v) : Json();
}

// An unset value has to reach the server as JSON null, here for a table without a category.
Json variantJson(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return Json();
    return json::fromQml(v);
}

// A number's text with one decimal place kept for whole values (50 reads 50.0).
QString decimalText(double v)
{
    QString t = QString::number(v, 'g', 15);
    // The test for "e" keeps exponent texts readable as numbers: 12.5 stays "12.5" and 1e20 stays
    // "1e+20", where an added ".0" would spoil it.
    if (!t.contains(QLatin1Char('.')) && !t.contains(QLatin1Char('e')))
        t += QStringLiteral(".0");
    return t;
}

} // namespace

TableWrites::TableWrites(TableService *tables, QObject *parent) : QObject(parent), m_tables(tables) {}

TableWrites *TableWrites::instance()
{
    if (auto *w = Registry::instance().tryFind<TableWrites>())
        return w;
    // Asking for TableService::instance() here also registers the table service if it isn't there
    // yet, so the writes and the screens share one list.
    return Registry::instance().put(std::make_unique<TableWrites>(TableService::instance()), true);
}

// The QPointer turns null when the given service is destroyed, so the choice is made at each call
// and the returned reference should not be kept across an await.
TableService &TableWrites::tables() const { return m_tables ? *m_tables : *TableService::instance(); }

// ---- the form -------------------------------------------------------------------------------------


void TableWrites::clearTable()
{
    // The types go back to the defaults their properties start with, the other fields to empty.
    // The table count, the availability switch and the chosen staff member are left as they are.
    setTableCapacityController(QString());
    setTableChargesController(QString());
    setTableNoController(QString());
    setTableNameController(QString());
    setTableChargesTaxRateController(QString());
    setTableType(QStringLiteral("NORMAL"));
    setTableChargesType(QStringLiteral("FIXED"));
    setTableCategoryId(QVariant());
}

// Fills the form from an existing table before an edit. A missing value becomes empty text, also
// for the two types, which don't fall back to NORMAL and FIXED here. The availability switch isn't
// set here, though editTable compares it with the table's status.
void TableWrites::setEditTableValues(const BulkTables &table)
{
    setTableNoController(table.tableNo ? QString::number(*table.tableNo) : QString());
    setTableCapacityController(table.tableCapacity ? QString::number(*table.tableCapacity) : QString());
    setTableChargesController(decimalText(table.tableCharges));
    setTableChargesTaxRateController(decimalText(table.tableChargesTaxRate));
    setTableNameController(table.tableName.value_or(QString()));
    setTableType(table.tableType.value_or(QString()));
    setTableChargesType(table.tableChargesType.value_or(QString()));
    setTableCategoryId(table.tableCategoryId ? QVariant(*table.tableCategoryId) : QVariant());
}

void TableWrites::setEditTableValuesFrom(const QVariant &table)
{
    try {
        // The whole table is parsed before the first setter runs, so a parse that throws leaves
        // the form as it was.
        setEditTableValues(BulkTables::fromJson(json::fromQml(table)));
    } catch (const std::exception &e) {
        qWarning().noquote() << "setEditTableValues: " + errorText(e);
    }
}

// ---- the merge selection ---------------------------------------------------------------------------

void TableWrites::startMergeSelection()
{
    // The selection is emptied before the mode is raised, so whoever reacts to isMergeMode finds
    // no ids of an earlier merge.
    setMergeSelectedTableIds({});
    setMainMergeTableId({});
    setIsMergeMode(true);
}

void TableWrites::cancelMergeSelection()
{
    setMergeSelectedTableIds({});
    setMainMergeTableId({});
    setIsMergeMode(false);
}

// Adds the table to the merge selection or takes it out again. A table already in a group, one
// with a last order and one that is reserved or unavailable are refused with a text. A table
// without an id is passed over and also gives an empty result, so empty doesn't prove that the
// selection changed.
QString TableWrites::toggleTableForMerge(const BulkTables &table)
{
    if (!table.id)
        return {};
    if (table.mergeGroup)
        return localText("tblw_merge_in_group");
    if (table.lastOrder)
        return localText("tblw_merge_has_bill");
    const QString status = table.status();
    if (status == QLatin1String("reserved") || status == QLatin1String("unavailable"))
        return localText("tblw_merge_unavailable");
    QVariantList ids = mergeSelectedTableIds();
    // Ids are stored as qint64 variants here and in the other selection methods, so that
    // contains() and the comparison with the main id work on like types.
    const QVariant id = QVariant::fromValue<qint64>(*table.id);
    if (ids.contains(id)) {
        ids.removeAll(id);
        // The main table must stay one of the selected ones. With 5 and 7 selected and 5 as main,
        // taking out 5 makes 7 the main table; taking out 7 as well leaves no main table.
        if (mainMergeTableId() == id)
            setMainMergeTableId(ids.isEmpty() ? QVariant() : ids.first());
    } else {
        ids.append(id);
        // The first table picked becomes the main one until setMainMergeTable names another.
        if (!mainMergeTableId().isValid() || mainMergeTableId().isNull())
            setMainMergeTableId(id);
    }
    setMergeSelectedTableIds(ids);
    return {};
}

void TableWrites::setMainMergeTable(qint64 id)
{
    const QVariant v = QVariant::fromValue<qint64>(id);
    // An id outside the selection is ignored, which keeps the main table among those to be merged.
    if (mergeSelectedTableIds().contains(v))
        setMainMergeTableId(v);
}

bool TableWrites::canSubmitMergeSelection() const
{
    return mergeSelectedTableIds().size() > 1 && mainMergeTableId().isValid() && !mainMergeTableId().isNull();
}

QList<BulkTables> TableWrites::selectedMergeTables() const
{
    QList<BulkTables> out;
    // The result follows the order of the loaded list, not the order of picking, and leaves out a
    // selected id that the current list doesn't hold.
    for (const BulkTables &t : tables().tableRecords())
        if (t.id && mergeSelectedTableIds().contains(QVariant::fromValue<qint64>(*t.id)))
            out.append(t);
    return out;
}

// Checks the figures in the order charge, tax rate, capacity and stops at the first refusal. The
// adding flag changes only the label used for the charge, not its rule. With an empty charge and a
// tax rate of 150, the charge is skipped and the percent rule refuses the rate under its own
// label.
QString TableWrites::figuresError(bool adding) const
{
    // The table number has its own words (the form's submit says them).
    struct Figure
    {
        QString text;
        const char *name;
        const char *rule;
        bool optional;
    };
    const Figure figures[] = {
        {tableChargesController(), adding ? "tbl_charge" : "tbl_charges", "amountOrZero", true},
        {tableChargesTaxRateController(), "tbl_charge_tax_rate", "percent", true},
        {tableCapacityController(), "tbl_capacity", "count", true},
    };
    for (const Figure &f : figures) {
        if (f.optional && f.text.trimmed().isEmpty())
            continue;
        const QString said = NumberRules::error(f.text, localText(f.name), QString::fromLatin1(f.rule));
        if (!said.isEmpty())
            return said;
    }
    return {};
}

// ---- the writes ------------------------------------------------------------------------------------

QCoro::Task<bool> TableWrites::createTable()
{
    if (const QString said = figuresError(true); !said.isEmpty()) {
        toast(said);
        co_return false;
    }
    // Raised only after the check, so a refused form returns without touching isBusy. From here on
    // the exits pass the line that lowers it.
    setIsBusy(true);
    Json body = Json::object();
    body["storeId"] = json::ss(storeId());
    body["tableNo"] = wholeOrNull(tableNoController());
    body["tableCharges"] = decimalOrNull(tableChargesController());
    body["tableType"] = json::ss(tableType());
    body["tableChargesType"] = json::ss(tableChargesType());
    body["tableChargesTaxRate"] = json::ss(tableChargesTaxRateController());
    body["tableCapacity"] = wholeOrNull(tableCapacityController());
    body["tableName"] = nullIfEmpty(tableNameController());
    body["tableCategoryId"] = variantJson(tableCategoryId());
    bool ok = false;
    try {
        // A new table goes exactly once: a lost reply is looked up before anything is sent again.
        // Named: GCC 12 destroys a closure temporary passed to a coroutine inside co_await twice.
        std::function<QCoro::Task<BaseResponse>()> post = [body]() -> QCoro::Task<BaseResponse> { co_return co_await TableRepo().createTable(body); };
        const BaseResponse r = co_await createonce::sendAsReply(
            "createTable", body, std::move(post));
        ok = r.ok();
        if (ok) {
            // The category is taken from the form now, because clearTable empties it below.
            // Without one, the reload covers all categories.
            std::optional<QString> category;
            if (tableCategoryId().isValid() && !tableCategoryId().isNull())
                category = tableCategoryId().toString();
            co_await tables().getStoreTables(true, std::move(category));
        }
        toast(r.message.value_or(QString()));
        // Only an accepted table empties the form; after a refusal or an exception the typed
        // values stay for another try.
        if (ok)
            clearTable();
    } catch (const std::exception &e) {
        qWarning().noquote() << "❌ createTable: " + errorText(e);
    }
    setIsBusy(false);
    co_return ok;
}

QString TableWrites::tableCountError() const
{
    const QString text = tableCountController();
    // Empty text is tested first because it has its own message, before the number rule is asked.
    if (text.trimmed().isEmpty())
        return localText("enr_tbl_count");
    if (const QString said = NumberRules::error(text, localText("tbl_count"), QStringLiteral("wholeQuantity")); !said.isEmpty())
        return said;
    // The server makes at most this many at once.
    return NumberRules::value(text, QStringLiteral("wholeQuantity")) > kMostTablesAtOnce ? localText("enr_vld_tbl_count") : QString();
}

QCoro::Task<bool> TableWrites::createTableByCount()
{
    if (const QString said = tableCountError(); !said.isEmpty()) {
        toast(said);
        co_return false;
    }
    setIsBusy(true);
    bool ok = false;
    try {
        Json tableCategory = variantJson(tableCategoryId());
        // Reads the same text that tableCountError has just accepted; nothing is awaited in
        // between, so the field can't change before it is read.
        const int count = tableCountController().trimmed().toInt();
        const BulkTableResponse r =
            co_await TableRepo().createTableByCount(count, std::move(tableCategory));
        ok = r.status;
        if (ok) {
            std::optional<QString> category;
            if (tableCategoryId().isValid() && !tableCategoryId().isNull())
                category = tableCategoryId().toString();
            co_await tables().getStoreTables(true, std::move(category));
            qInfo().noquote() << "Tables created: " + QString::number(r.data.size());
        }
        toast(r.message);
        if (ok)
            clearTable();
    } catch (const std::exception &e) {
        qWarning().noquote() << "❌ createTableByCount: " + errorText(e);
    }
    setIsBusy(false);
    co_return ok;
}

// Asks for one temporary table. No form figure goes into the body, so figuresError isn't called,
// yet an accepted request still empties the form.
QCoro::Task<bool> TableWrites::addTempTable()
{
    setIsBusy(true);
    Json body = Json::object();
    body["storeId"] = json::ss(storeId());
    body["numberOfTables"] = 1;
    bool ok = false;
    try {
        const BaseResponse r = co_await TableRepo().createTempTable(body);
        ok = r.ok();
        if (ok)
            co_await tables().reloadAllTables();
        toast(r.message.value_or(QString()));
        if (ok)
            clearTable();
    } catch (const std::exception &e) {
        qWarning().noquote() << "❌ addTempTable: " + errorText(e);
    }
    setIsBusy(false);
    co_return ok;
}

// The table comes by value so that the coroutine owns its copy; a reference could dangle once the
// caller moves on during an await.
QCoro::Task<bool> TableWrites::editTable(BulkTables table)
{
    if (const QString said = figuresError(false); !said.isEmpty()) {
        toast(said);
        co_return false;
    }
    setIsBusy(true);
    Json body = Json::object();
    body["storeId"] = json::ss(storeId());
    body["tableCharges"] = tableChargesController().trimmed().toDouble();
    body["tableName"] = json::ss(tableNameController());
    body["tableType"] = json::ss(tableType());
    body["tableChargesType"] = json::ss(tableChargesType());
    body["tableCapacity"] = tableCapacityController().trimmed().toLongLong();
    // Only a switch the user turned changes the status: a reserved table or one with a waiting online
    // order keeps the status the server gave it.
    if (tableAvailable() != (table.status() == QLatin1String("available")))
        body["tableStatus"] = tableAvailable() ? "available" : "unavailable";
    body["tableChargesTaxRate"] = json::ss(tableChargesTaxRateController());
    body["tableCategoryId"] = variantJson(tableCategoryId());
    bool ok = false;
    try {
        const BaseResponse r = co_await TableRepo().editTable(table, body);
        ok = r.ok();
        if (ok) {
            toast(r.message.value_or(QString()));
            clearTable();
        } else {
            qWarning().noquote() << "editTable refused: " + r.message.value_or(QString());
        }
    } catch (const std::exception &e) {
        qWarning().noquote() << "❌ editTable: " + errorText(e);
    }
    // Placed after the try block because C++ allows no co_await inside a handler. Success, refusal
    // and a caught exception thus all lead to a reload, which shows what the server really holds.
    co_await tables().reloadAllTables();
    setIsBusy(false);
    co_return ok;
}

QCoro::Task<bool> TableWrites::markTableAvailable(BulkTables table)
{
    setIsBusy(true);
    Json body = Json::object();
    body["storeId"] = json::ss(storeId());
    body["tableStatus"] = "available";
    // These keys go out as explicit nulls to empty the reservation, order and staff fields along
    // with the status change; leaving them out would not say that they should be emptied.
    for (const char *key : {"reservedOn", "lastOrderId", "assignedStaffId", "assignedStaffName"})
        body[key] = nullptr;
    bool ok = false;
    try {
        const BaseResponse r = co_await TableRepo().editTable(table, body);
        ok = r.ok();
        if (ok)
            toast(r.message.value_or(QString()));
    } catch (const std::exception &e) {
        qWarning().noquote() << "❌ markTableAvailable: " + errorText(e);
    }
    co_await tables().reloadAllTables();
    setIsBusy(false);
    co_return ok;
}

QCoro::Task<bool> TableWrites::deleteTable(BulkTables table, bool isBack)
{
    setIsBusy(true);
    bool ok = false;
    try {
        const BaseResponse r = co_await TableRepo().deleteTable(table);
        // With isBack the busy flag falls as soon as the reply is in, before the reload is
        // started. The later call covers the other case and the path through the handler.
        if (isBack)
            setIsBusy(false);
        ok = r.ok();
        if (ok)
            toast(r.message.value_or(localText("tblw_deleted")));
        else
            qWarning().noquote() << "deleteTable refused: " + r.message.value_or(QString());
    } catch (const std::exception &e) {
        qWarning().noquote() << "❌ deleteTable: " + errorText(e);
    }
    // Named first: GCC 12 mishandles temporaries built inside a co_await's arguments.
    std::optional<QString> category = table.tableCategoryId;
    // The reload is limited to the deleted table's own category, not the one in the form; a table
    // without a category reloads all.
    co_await tables().getStoreTables(true, std::move(category));
    setIsBusy(false);
    co_return ok;
}

QCoro::Task<bool> TableWrites::assignTable(BulkTables table)
{
    setIsBusy(true);
    Json body = Json::object();
    body["storeId"] = json::ss(storeId());
    // The staff member comes from selectedStaffId and not from an argument, so the caller has to
    // set that property before calling.
    body["staffId"] = selectedStaffId();
    bool ok = false;
    try {
        const BaseResponse r = co_await TableRepo().assignTable(table, body);
        ok = r.ok();
        if (ok) {
            co_await tables().reloadAllTables();
            toast(r.message.value_or(QString()));
            clearTable();
        } else {
            toast(r.message.value_or(QString()));
        }
    } catch (const std::exception &e) {
        qWarning().noquote() << "❌ assignTable: " + errorText(e);
    }
    setIsBusy(false);
    co_return ok;
}

QCoro::Task<bool> TableWrites::mergeSelectedTables()
{
    // Both checks come before isBusy is raised, so a refusal needs no clean-up and keeps the
    // selection.
    if (!canSubmitMergeSelection()) {
        ToastBus::show(localText("tblw_merge_pick_two"));
        co_return false;
    }
    const QString store = storeId();
    if (store.isEmpty()) {
        toast(localText("tblw_store_missing"));
        co_return false;
    }
    setIsBusy(true);
    Json ids = Json::array();
    // The ids are copied before the await, so a later change of the selection doesn't alter this
    // request. With 5 and 7 selected and 5 as main, the main id is 5 and the list is [5, 7]: the
    // main table is in both.
    for (const QVariant &v : mergeSelectedTableIds())
        ids.push_back(v.toLongLong());
    try {
        const BaseResponse r = co_await TableRepo().mergeTables(Json(mainMergeTableId().toLongLong()), store, ids);
        setIsBusy(false);
        if (!r.ok()) {
            toast(r.message.value_or(localText("tblw_merge_failed")));
            co_return false;
        }
        toast(r.message.value_or(localText("tblw_merged")));
        // The selection is dropped and merge mode left only after acceptance; a refused or failed
        // merge keeps both, so the user can try again.
        cancelMergeSelection();
        co_await tables().reloadAllTables();
        co_return true;
    } catch (const std::exception &e) {
        setIsBusy(false);
        toast(localText("tblw_merge_error") + errorText(e));
        co_return false;
    }
}

QCoro::Task<bool> TableWrites::unmergeTableGroup(BulkTables table)
{
    if (!table.mergeGroup) {
        toast(localText("tblw_no_group"));
        co_return false;
    }
    const QString store = storeId();
    if (store.isEmpty()) {
        toast(localText("tblw_store_missing"));
        co_return false;
    }
    const Json group = table.mergeGroup->id ? Json(json::ss(*table.mergeGroup->id)) : Json(nullptr);
    // When the group doesn't name its main table, the id of the table passed in stands in for it:
    // table 8 with such a group sends 8. If that is missing too, null is sent.
    const std::optional<qint64> mainId = table.mergeGroup->mainTableId ? table.mergeGroup->mainTableId : table.id;
    Json main = mainId ? Json(*mainId) : Json(nullptr);
    setIsBusy(true);
    try {
        const BaseResponse r = co_await TableRepo().unmergeTables(group, main, store);
        setIsBusy(false);
        if (!r.ok()) {
            toast(r.message.value_or(localText("tblw_unmerge_failed")));
            co_return false;
        }
        toast(r.message.value_or(localText("tblw_unmerged")));
        co_await tables().reloadAllTables();
        co_return true;
    } catch (const std::exception &e) {
        setIsBusy(false);
        toast(localText("tblw_unmerge_error") + errorText(e));
        co_return false;
    }
}
