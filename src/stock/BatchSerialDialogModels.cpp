/*
 * Holds the state behind the combined batch and serial dialog, its two lists and a few stock form
 * rules. The batch list loads and sorts batches, picks the first unexpired one and reports it; the
 * serial list loads, checks and collects numbers up to the quantity. Both report result maps,
 * which CombinedBatchSerialState merges, moving from selection (step 0) to verification (step 1)
 * and then emitting finished. Loads run detached, so after a wait they check a shared alive flag
 * before touching their object. State changes are announced through changed.
 */
#include "stock/BatchSerialDialogModels.h"
#include "core/Detached.h"

#include "stock/BatchSelectionOrchestrator.h"

#include "core/Clock.h"
#include "db/tables/TableSupport.h"
#include "i18n/LocalString.h"
#include "ui/Utils.h"
#include "ui/NumberRules.h"

#include <QCoreApplication>
#include <QDebug>
#include <algorithm>

namespace {


// Turns a loosely typed value into an id: "12" becomes 12, while null or "abc" becomes none.
// Callers therefore can't tell a bad id from a missing one.
std::optional<qint64> idOf(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return std::nullopt;
    bool ok = false;
    const qint64 id = v.toLongLong(&ok);
    return ok ? std::optional<qint64>(id) : std::nullopt;
}

std::optional<QDateTime> dateOf(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return std::nullopt;
    const QDateTime d = v.toDateTime();
    return d.isValid() ? std::optional<QDateTime>(d) : std::nullopt;
}

// Integer division cuts towards zero: 36 hours ahead is 1, 12 hours ago is 0 and 36 hours ago is
// -1. A result of 0 can thus mean either just before or just after expiry.
qint64 wholeDaysLeft(const QDateTime &expiry)
{
    return QDateTime::currentDateTime().msecsTo(expiry) / (24LL * 3600 * 1000);
}

// These keys name both the rows shown and the entries in m_checklist; the two must agree or a tick
// would not be found.
const char *kBatchCheck = "batch_number_matches";
const char *kSerialCheck = "serial_numbers_match";
const char *kExpiryCheck = "expiry_date_matches";
const char *kConditionCheck = "product_condition_ok";

// The dialog's text `key` in the language in force, its "%s" filled with `value` when given.
QString batchDialogText(const char *key, const std::optional<QString> &value = std::nullopt)
{
    const QString text = LocalString::instance().text(QString::fromUtf8(key));
    return value ? LocalString::fill(text, *value) : text;
}

QVariantMap freshChecklist()
{
    return {{QLatin1String(kBatchCheck), false},
            {QLatin1String(kSerialCheck), false},
            {QLatin1String(kExpiryCheck), false},
            {QLatin1String(kConditionCheck), false}};
}

} // namespace

// Unset fields are left out instead of being stored as null. A result with nothing set gives an
// empty map, which the dialog host reads as a closed dialog.
QVariantMap selectionResultToMap(const BatchSelectionResult &r)
{
    QVariantMap m;
    if (r.batchId)
        m.insert(QStringLiteral("batchId"), *r.batchId);
    if (r.batchNumber)
        m.insert(QStringLiteral("batchNumber"), *r.batchNumber);
    if (r.expiryDate)
        m.insert(QStringLiteral("expiryDate"), *r.expiryDate);
    if (r.manufacturingDate)
        m.insert(QStringLiteral("manufacturingDate"), *r.manufacturingDate);
    if (r.serialNumbers)
        m.insert(QStringLiteral("serialNumbers"), *r.serialNumbers);
    return m;
}

// Reverses selectionResultToMap. Ids and dates that cannot be read become unset, whereas a present
// serialNumbers key gives a list even when it is empty.
BatchSelectionResult selectionResultFromMap(const QVariantMap &map)
{
    BatchSelectionResult r;
    r.batchId = idOf(map.value(QStringLiteral("batchId")));
    if (map.contains(QStringLiteral("batchNumber")) && !map.value(QStringLiteral("batchNumber")).isNull())
        r.batchNumber = map.value(QStringLiteral("batchNumber")).toString();
    r.expiryDate = dateOf(map.value(QStringLiteral("expiryDate")));
    r.manufacturingDate = dateOf(map.value(QStringLiteral("manufacturingDate")));
    if (map.contains(QStringLiteral("serialNumbers")))
        r.serialNumbers = map.value(QStringLiteral("serialNumbers")).toStringList();
    return r;
}

// ---- combined dialog ------------------------------------------------------------------------

CombinedBatchSerialState::CombinedBatchSerialState(QObject *parent) : QObject(parent), m_checklist(freshChecklist())
{
    // The rows are tied to changed, with checks() as their source and "key" as their identity, so
    // a method that alters the checklist has to emit changed.
    m_checkRows.follow(this, &CombinedBatchSerialState::changed, [this] { return checks(); }, QStringLiteral("key"));
    // Forwarded so that whoever listens to changed also hears of new inputs.
    connect(this, &CombinedBatchSerialState::inputsChanged, this, &CombinedBatchSerialState::changed);
}

// The number of serials must equal the quantity exactly: with 3 wanted, both 2 and 4 fail. An
// unset list counts as 0. A requirement that is switched off is not tested.
bool CombinedBatchSerialState::canConfirm() const
{
    if (m_allowBatch && !batchChosen())
        return false;
    if (m_requiresSerial && m_selection.serialNumbers.value_or(QStringList{}).size() != m_quantity)
        return false;
    return true;
}

QString CombinedBatchSerialState::title() const
{
    // The verification step overrides the titles that depend on what is being selected.
    if (m_step == 1)
        return batchDialogText("Product Verification");
    if (m_allowBatch && m_requiresSerial)
        return batchDialogText("Select Batch & Serial Numbers");
    if (m_allowBatch)
        return batchDialogText("Select Batch");
    if (m_requiresSerial)
        return batchDialogText("Select Serial Numbers");
    return batchDialogText("Selection");
}

// Tests the same conditions as canConfirm in the same order, so the text is empty when confirming
// is possible. With both missing, the batch is asked for first. Change the two methods together.
QString CombinedBatchSerialState::hint() const
{
    if (m_allowBatch && !batchChosen())
        return batchDialogText("Please select a batch");
    if (m_requiresSerial && m_selection.serialNumbers.value_or(QStringList{}).size() != m_quantity)
        return batchDialogText("Please select %s serial numbers", QString::number(m_quantity));
    return {};
}

// Batch fields come from the batch list's own report and serials from the merged selection.
BatchSelectionResult CombinedBatchSerialState::finalResult() const
{
    BatchSelectionResult r;
    r.batchId = m_selectedBatch.batchId;
    r.batchNumber = m_selectedBatch.batchNumber;
    r.expiryDate = m_selectedBatch.expiryDate;
    r.manufacturingDate = m_selectedBatch.manufacturingDate;
    r.serialNumbers = m_selection.serialNumbers;
    return r;
}

// Builds rows just for what the result contains, plus the condition row, which is always there.
// One serial is quoted in its text; for 3 the text gives the count instead.
QVariantList CombinedBatchSerialState::checks() const
{
    const BatchSelectionResult r = finalResult();
    QVariantList out;
    auto item = [&](const char *key, const QString &title, const QString &description) {
        out.append(QVariantMap{{QStringLiteral("key"), QLatin1String(key)},
                               {QStringLiteral("title"), title},
                               {QStringLiteral("description"), description},
                               {QStringLiteral("checked"), m_checklist.value(QLatin1String(key)).toBool()}});
    };
    const QStringList serials = r.serialNumbers.value_or(QStringList{});
    if (r.hasBatch())
        item(kBatchCheck, batchDialogText("Batch number matches the product label"),
             batchDialogText("Verify the batch number on the product matches \"%s\"", *r.batchNumber));
    if (!serials.isEmpty())
        item(kSerialCheck, batchDialogText("Serial number(s) match"),
             serials.size() == 1 ? batchDialogText("Verify the serial number matches \"%s\"", serials.first())
                                 : batchDialogText("Verify all %s serial numbers match", QString::number(serials.size())));
    if (r.expiryDate)
        item(kExpiryCheck, batchDialogText("Expiry date matches"),
             batchDialogText("Verify the expiry date matches \"%s\"", formatDate(*r.expiryDate)));
    item(kConditionCheck, batchDialogText("Product is in good condition"),
         batchDialogText("Check for physical damage, proper packaging, and overall condition"));
    return out;
}

// A check without a row counts as passed. The conditions must match those in checks(): demanding a
// tick for a row that is not shown would block the dialog for good.
bool CombinedBatchSerialState::isVerificationComplete() const
{
    const BatchSelectionResult r = finalResult();
    auto ticked = [this](const char *key) { return m_checklist.value(QLatin1String(key)).toBool(); };
    const bool batch = !r.hasBatch() || ticked(kBatchCheck);
    const bool serial = r.serialNumbers.value_or(QStringList{}).isEmpty() || ticked(kSerialCheck);
    const bool expiry = !r.expiryDate || ticked(kExpiryCheck);
    return batch && serial && expiry && ticked(kConditionCheck);
}

void CombinedBatchSerialState::onBatchSelected(const QVariantMap &result)
{
    const BatchSelectionResult r = selectionResultFromMap(result);
    m_selectedBatch = r;
    // Serials belong to m_selection alone. The numbers already chosen there are not touched by
    // this method; SerialListSelector drops its own when its batch id changes and reports that.
    m_selectedBatch.serialNumbers.reset();
    m_selection.batchId = r.batchId;
    m_selection.batchNumber = r.batchNumber;
    m_selection.expiryDate = r.expiryDate;
    m_selection.manufacturingDate = r.manufacturingDate;
    Q_EMIT changed();
}

void CombinedBatchSerialState::onSerialSelected(const QVariantMap &result)
{
    const BatchSelectionResult r = selectionResultFromMap(result);
    // The batch list's values win over those in the serial report. That report carries no dates,
    // so taking it as it is would lose the expiry and manufacturing dates.
    m_selection.batchId = m_selectedBatch.batchId ? m_selectedBatch.batchId : r.batchId;
    m_selection.batchNumber = m_selectedBatch.batchNumber ? m_selectedBatch.batchNumber : r.batchNumber;
    m_selection.expiryDate = m_selectedBatch.expiryDate ? m_selectedBatch.expiryDate : r.expiryDate;
    m_selection.manufacturingDate =
        m_selectedBatch.manufacturingDate ? m_selectedBatch.manufacturingDate : r.manufacturingDate;
    m_selection.serialNumbers = r.serialNumbers;
    Q_EMIT changed();
}

void CombinedBatchSerialState::handleConfirm()
{
    if (m_processing || !canConfirm())
        return;
    m_step = 1;
    // Ticks start afresh on each entry to verification, so those given for an earlier selection do
    // not count for a new one.
    m_checklist = freshChecklist();
    Q_EMIT changed();
}

void CombinedBatchSerialState::toggleCheck(const QString &key)
{
    // A key not yet in the map reads as false and therefore becomes true.
    m_checklist.insert(key, !m_checklist.value(key).toBool());
    Q_EMIT changed();
}

void CombinedBatchSerialState::setCheck(const QString &key, bool value)
{
    m_checklist.insert(key, value);
    Q_EMIT changed();
}

void CombinedBatchSerialState::handleVerified()
{
    if (m_processing || !isVerificationComplete())
        return;
    // Set before the delay, so that a second press or a step back during it is ignored.
    m_processing = true;
    Q_EMIT changed();
    // The result is taken now and carried by value; a change of selection within the 500 ms does
    // not alter what finished delivers.
    const QVariantMap result = finalResultMap();
    Clock::singleShot(500, this, [this, result] { Q_EMIT finished(result); });
}

void CombinedBatchSerialState::handleBackToSelection()
{
    if (m_processing)
        return;
    m_step = 0;
    Q_EMIT changed();
}

// Up to 5 days is red, 6 to 30 orange, 31 and more green. Past dates are red too, including those
// of the last 24 hours, for which the day count is 0.
QString CombinedBatchSerialState::expiryColor(const QDateTime &expiry)
{
    const qint64 days = wholeDaysLeft(expiry);
    if (days < 0 || days <= 5)
        return QStringLiteral("red");
    if (days <= 30)
        return QStringLiteral("orange");
    return QStringLiteral("green");
}

// No leading zeros: 5 March 2025 reads 5/3/2025. An invalid date gives an empty text.
QString CombinedBatchSerialState::formatDate(const QDateTime &date)
{
    return date.isValid() ? date.toString(QStringLiteral("d/M/yyyy")) : QString();
}

// ---- batch list -----------------------------------------------------------------------------

BatchListSelector::BatchListSelector(QObject *parent) : QObject(parent)
{
    connect(this, &BatchListSelector::inputsChanged, this, &BatchListSelector::changed);
    m_batchRows.follow(this, &BatchListSelector::changed, [this] { return batches(); }, QStringLiteral("id"));
}

// Loads still waiting hold the same flag. Clearing it tells them that the object is gone, so they
// return without using its members.
BatchListSelector::~BatchListSelector()
{
    *m_alive = false;
}

QString BatchListSelector::quantityText(double v)
{
    return db::realText(v);
}

QVariantList BatchListSelector::batches() const
{
    QVariantList out;
    // The index is the position in m_all, not in the visible list, because handleBatchSelection
    // looks it up there. With an expired batch at 0, the first row shown carries index 1.
    for (int i = 0; i < m_all.size(); ++i) {
        const Batch &b = m_all.at(i);
        if (b.isExpired())
            continue;
        QVariantMap m{{QStringLiteral("index"), i},
                      {QStringLiteral("id"), b.id ? QVariant(*b.id) : QVariant()},
                      {QStringLiteral("batchNumber"), b.batchNumber.value_or(QString())},
                      {QStringLiteral("availableText"), quantityText(b.availableQty)},
                      {QStringLiteral("expiringSoon"), b.isExpiringSoon()},
                      {QStringLiteral("isAuto"), m_auto && m_auto->id == b.id},
                      {QStringLiteral("isSelected"), m_selected && m_selected->id == b.id}};
        // expiryText and daysLeft are absent for a batch without an expiry date, so readers of the
        // row must allow for missing keys.
        if (b.expiryDate) {
            m.insert(QStringLiteral("expiryText"), CombinedBatchSerialState::formatDate(*b.expiryDate));
            m.insert(QStringLiteral("daysLeft"), wholeDaysLeft(*b.expiryDate));
        }
        if (b.manufacturingDate)
            m.insert(QStringLiteral("manufacturingText"), CombinedBatchSerialState::formatDate(*b.manufacturingDate));
        out.append(m);
    }
    return out;
}

// Gives an invalid variant both when nothing is selected and when the selected batch has no id.
QVariant BatchListSelector::selectedBatchId() const
{
    return m_selected && m_selected->id ? QVariant(*m_selected->id) : QVariant();
}

QVariant BatchListSelector::autoSelectedBatchId() const
{
    return m_auto && m_auto->id ? QVariant(*m_auto->id) : QVariant();
}

void BatchListSelector::start()
{
    // The timer is made once and reused if start runs again.
    if (!m_limit) {
        m_limit = Clock::get().createTimer(this);
        m_limit->setSingleShot(true);
        connect(m_limit, &Timer::timeout, this, [this] {
            // A timeout that fires after the load has ended must not overwrite its outcome. The
            // request itself is not cancelled: a reply that comes later still goes through
            // applyBatches, which clears this error.
            if (!m_loading)
                return;
            m_loading = false;
            m_error = QStringLiteral("Request timed out. Please try again.");
            Q_EMIT changed();
        });
    }
    // Started before the load, because a cached list can be applied within the call below; the
    // stop at the end of load would then come too early for a timer started afterwards.
    m_limit->start(kFirstLoadLimitMs);
    loadBatches(false);
}

void BatchListSelector::loadBatches(bool retry)
{
    // Nobody awaits the task, so load has to turn its failures into m_error itself.
    detached::start(load(retry));
}

QCoro::Task<> BatchListSelector::load(bool retry)
{
    // A copy of the shared flag, taken before the first wait, stays readable after the object has
    // been destroyed.
    auto alive = m_alive;
    // A retry clears the old error and shows loading again. It does not restart the first-load
    // timer.
    if (retry) {
        m_error.clear();
        m_loading = true;
        Q_EMIT changed();
    }
    // The timeout type derives from BatchSelectionError, so its handler has to stand first or the
    // general one would take it.
    try {
        QList<Batch> list =
            co_await BatchSelectionService::instance().getAvailableBatches(m_productId, idOf(m_variantId));
        if (!*alive)
            co_return;
        applyBatches(std::move(list));
    } catch (const BatchSelectionTimeout &) {
        if (!*alive)
            co_return;
        m_loading = false;
        m_error = QStringLiteral("Request timed out. Please check your connection.");
        Q_EMIT changed();
    } catch (const BatchSelectionError &e) {
        if (!*alive)
            co_return;
        m_loading = false;
        m_error = QString::fromUtf8(e.what());
        Q_EMIT changed();
    } catch (...) {
        if (!*alive)
            co_return;
        // Shape errors arrive here; their text is internal, so a fixed sentence is shown.
        m_loading = false;
        m_error = QStringLiteral("Failed to load batches. Please try again.");
        Q_EMIT changed();
    }
    // Stops the limit after success and failure alike.
    if (*alive && m_limit)
        m_limit->stop();
}

// Orders the batches by earliest expiry, then selects and reports the first unexpired one. A
// reload therefore replaces a batch chosen by hand with the automatic one.
void BatchListSelector::applyBatches(QList<Batch> list)
{
    // Dated batches come before undated ones, and equal ones keep the order in which they were
    // delivered. No date, 10 May, 3 April becomes 3 April, 10 May, no date.
    std::stable_sort(list.begin(), list.end(), [](const Batch &a, const Batch &b) {
        if (a.expiryDate.has_value() != b.expiryDate.has_value())
            return a.expiryDate.has_value();
        return a.expiryDate && *a.expiryDate < *b.expiryDate;
    });
    m_all = list;
    // The automatic choice skips expired batches, which the list does not show.
    m_auto.reset();
    for (const Batch &b : m_all)
        if (!b.isExpired()) {
            m_auto = b;
            break;
        }
    m_selected = m_auto;
    m_loading = false;
    m_error.clear();
    // Announced before the report, so a listener to batchSelected already finds the new list and
    // selection. When no unexpired batch exists, nothing is reported.
    Q_EMIT changed();
    if (m_auto)
        report(*m_auto);
}

void BatchListSelector::handleBatchSelection(int index)
{
    // An index from an older, longer list is ignored instead of reading past the end.
    if (index < 0 || index >= m_all.size())
        return;
    m_selected = m_all.at(index);
    Q_EMIT changed();
    report(*m_selected);
}

void BatchListSelector::report(const Batch &b)
{
    BatchSelectionResult r;
    r.batchId = b.id;
    // A missing number is sent as an empty text. hasBatch() is then false, and the verification
    // step shows no batch row.
    r.batchNumber = b.batchNumber.value_or(QString());
    r.expiryDate = b.expiryDate;
    r.manufacturingDate = b.manufacturingDate;
    Q_EMIT batchSelected(selectionResultToMap(r));
}

// ---- serial list ----------------------------------------------------------------------------

SerialListSelector::SerialListSelector(QObject *parent) : QObject(parent)
{
    connect(this, &SerialListSelector::inputsChanged, this, &SerialListSelector::changed);
    m_serialRows.follow(this, &SerialListSelector::changed, [this] { return availableSerials(); },
                        QStringLiteral("serialNumber"));
}

// Same signal to waiting coroutines as in the batch list: load, validate and unlink test the flag
// after their waits.
SerialListSelector::~SerialListSelector()
{
    *m_alive = false;
}

std::optional<qint64> SerialListSelector::optId(const QVariant &v) const
{
    return idOf(v);
}

QVariantList SerialListSelector::availableSerials() const
{
    QVariantList out;
    for (const SerialAvailability &s : m_available) {
        const bool chosen = m_selected.contains(s.serialNumber);
        // At the limit only unchosen numbers are disabled, so a chosen one can still be released
        // to make room.
        out.append(QVariantMap{{QStringLiteral("id"), s.id},
                               {QStringLiteral("serialNumber"), s.serialNumber},
                               {QStringLiteral("chosen"), chosen},
                               {QStringLiteral("disabled"), !chosen && limitReached()}});
    }
    return out;
}

void SerialListSelector::setInputs(const QVariant &batchId, const QString &batchNumber, bool enabled)
{
    // Compared as ids, so that 7 and "7", or two kinds of empty value, do not count as a change.
    const bool batchChanged = idOf(batchId) != idOf(m_batchId);
    // Repeated calls with the same values do nothing, which spares a request. The first call
    // passes in any case, since nothing has been loaded yet.
    if (m_started && !batchChanged && batchNumber == m_batchNumber && enabled == m_enabled)
        return;
    // Read before m_started is set; on the first call an existing selection is kept.
    const bool first = !m_started;
    m_started = true;
    m_batchId = batchId;
    m_batchNumber = batchNumber;
    m_enabled = enabled;
    if (!enabled) {
        m_loading = false;
        Q_EMIT changed();
        return;
    }
    // Serial numbers of another batch do not stay chosen; the dialog hears of it.
    if (!first && batchChanged && !m_selected.isEmpty()) {
        // Cleared and reported before the new load starts, so the dialog does not go on counting
        // numbers of the previous batch while it waits.
        m_selected.clear();
        notifyParent();
    }
    loadSerialNumbers();
}

void SerialListSelector::loadSerialNumbers()
{
    // Needed again here because this method is also called outside setInputs, after an unlink for
    // instance.
    if (!m_enabled) {
        m_loading = false;
        Q_EMIT changed();
        return;
    }
    detached::start(load());
}

QCoro::Task<> SerialListSelector::load()
{
    auto alive = m_alive;
    // The old list stays in m_available while loading and also if the load fails; just the loading
    // and error state change.
    m_loading = true;
    m_error.clear();
    Q_EMIT changed();
    try {
        QList<SerialAvailability> list = co_await BatchSelectionService::instance().getAvailableSerialNumbersForProduct(
            m_productId, idOf(m_variantId), idOf(m_batchId));
        if (!*alive)
            co_return;
        applySerials(std::move(list));
    } catch (const std::exception &e) {
        if (!*alive)
            co_return;
        m_loading = false;
        m_error = QString::fromUtf8(e.what());
        Q_EMIT changed();
    }
}

// Replaces the offered numbers and leaves the chosen ones as they are.
void SerialListSelector::applySerials(QList<SerialAvailability> list)
{
    m_available = std::move(list);
    m_loading = false;
    Q_EMIT changed();
}

void SerialListSelector::notifyParent()
{
    BatchSelectionResult r;
    r.batchId = idOf(m_batchId);
    if (!m_batchNumber.isEmpty())
        r.batchNumber = m_batchNumber;
    // Set even when empty: the dialog then replaces its old numbers with an empty list and its
    // count falls to 0.
    r.serialNumbers = m_selected;
    Q_EMIT changed();
    Q_EMIT serialSelected(selectionResultToMap(r));
}

void SerialListSelector::toggleSerial(const QString &serial)
{
    if (!m_enabled)
        return;
    // Removing works at the limit as well. With a limit of 2 and A and B chosen, C is refused
    // without a report, while A can be taken out.
    if (m_selected.contains(serial))
        m_selected.removeAll(serial);
    else if (!limitReached())
        m_selected.append(serial);
    else
        return;
    notifyParent();
}

void SerialListSelector::clearSelection()
{
    m_selected.clear();
    notifyParent();
}

void SerialListSelector::validateAndAddSerial(const QString &typed)
{
    const QString serial = typed.trimmed();
    // One check at a time: validate sets m_validating before its first wait, so a second entry is
    // dropped until the first is done.
    if (serial.isEmpty() || m_validating || !m_enabled)
        return;
    detached::start(validate(serial));
}

QCoro::Task<> SerialListSelector::validate(QString serial)
{
    auto alive = m_alive;
    m_validating = true;
    Q_EMIT changed();
    // Duplicates and a full selection are settled locally, without a request to the server.
    if (m_selected.contains(serial)) {
        Utils::showToast(QStringLiteral("Serial number already selected"));
    } else if (m_selected.size() >= m_quantity) {
        Utils::showToast(LocalString::instance().trFill(QStringLiteral("Maximum %s serial numbers allowed"), QString::number(m_quantity)));
    } else {
        try {
            const Json answer = co_await BatchSelectionService::instance().validateSerialNumber(
                m_productId, serial, idOf(m_variantId), idOf(m_batchId));
            if (!*alive)
                co_return;
            // Strict comparison with true: a missing field or the text "true" counts as no.
            const bool valid = answer.value("isValid", Json()) == Json(true);
            const bool belongs = answer.value("belongsToBatch", Json()) == Json(true);
            if (!valid) {
                const Json message = answer.value("message", Json());
                Q_EMIT validationFailed(serial, message.is_null() ? QStringLiteral("Serial number is not valid")
                                                                  : json::textForm(message));
            } else if (hasBatch() && !belongs) {
                const Json info = answer.value("serialInfo", Json());
                // Sorts out what to tell the user: no batch gives "No batch", a batch without a
                // number "Different batch", otherwise the number itself. The number typed is not
                // added in any of these cases.
                const bool serialHasBatch = info.is_object() && info.value("hasBatch", Json()) == Json(true);
                QString belongsTo = QStringLiteral("No batch");
                if (serialHasBatch) {
                    const Json number = info.value("batchNumber", Json());
                    belongsTo = number.is_null() ? QStringLiteral("Different batch") : json::textForm(number);
                }
                Q_EMIT batchMismatch(serial, belongsTo, serialHasBatch);
            } else {
                // Added before the signals, so their listeners already see it among the chosen
                // numbers.
                m_selected.append(serial);
                Q_EMIT serialAccepted(serial);
                notifyParent();
            }
        } catch (const std::exception &e) {
            if (!*alive)
                co_return;
            Utils::showToast(LocalString::instance().text(QStringLiteral("Validation failed: ")) + QString::fromUtf8(e.what()));
        }
    }
    if (!*alive)
        co_return;
    // Accepted, refused and failed checks all arrive here. Leaving the flag set would block
    // further entries.
    m_validating = false;
    Q_EMIT changed();
}

void SerialListSelector::unlinkSerial(int serialId, const QString &serial)
{
    detached::start(unlink(serialId, serial));
}

QCoro::Task<> SerialListSelector::unlink(int serialId, QString serial)
{
    auto alive = m_alive;
    bool done = false;
    try {
        done = co_await BatchSelectionService::instance().unlinkSerialFromBatch(serialId);
    } catch (...) {
        // The service returns false for transport failures but lets other exceptions through; both
        // are treated as not done.
        done = false;
    }
    if (!*alive)
        co_return;
    if (!done) {
        Utils::showToast(QStringLiteral("Failed to unlink serial"));
        co_return;
    }
    // The selection is corrected and reported first, then the list is fetched again, since the
    // number's link to its batch has changed on the server.
    m_selected.removeAll(serial);
    notifyParent();
    loadSerialNumbers();
    Utils::showToast(QStringLiteral("Serial unlinked from batch"));
}

// ---- shared rules ---------------------------------------------------------------------------

QString StockUi::expiryState(const QDateTime &expiry)
{
    if (!expiry.isValid())
        return {};
    const QDateTime now = QDateTime::currentDateTime();
    if (expiry < now)
        return QStringLiteral("expired");
    // 2592000 seconds are 30 days of 86400. A date exactly 30 days ahead is already "fresh".
    if (expiry < now.addSecs(2'592'000))
        return QStringLiteral("expiringSoon");
    return QStringLiteral("fresh");
}

// Two digits for day and month: 5 March 2025 reads 05/03/2025.
QString StockUi::formatTwoDigitDate(const QDateTime &date)
{
    return date.isValid() ? date.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

QString StockUi::formatYmd(const QDateTime &date)
{
    return date.isValid() ? date.toString(QStringLiteral("yyyy-MM-dd")) : QString();
}

QString StockUi::expiringAlertText(const QVariantList &batches)
{
    const QDateTime now = QDateTime::currentDateTime();
    int expired = 0;
    for (const QVariant &v : batches) {
        const QDateTime d = v.toMap().value(QStringLiteral("expiryDate")).toDateTime();
        if (d.isValid() && d < now)
            ++expired;
    }
    // Whatever has not expired counts as expiring soon, entries without a date included. Five
    // batches with two past dates give "2 expired, 3 expiring soon".
    const int soon = int(batches.size()) - expired;
    if (expired >= 1)
        return QStringLiteral("%1 expired, %2 expiring soon").arg(expired).arg(soon);
    return QStringLiteral("%1 expiring soon").arg(soon);
}

int StockUi::warrantyMonths(const QString &text)
{
    // Months are a whole number of 0 or more; anything else (none typed, "-5", "1e3") is the usual 12.
    if (text.trimmed().isEmpty() || !NumberRules::error(text, {}, QStringLiteral("count")).isEmpty())
        return 12;
    return int(NumberRules::value(text, QStringLiteral("count")));
}

// Returns the error text, or an empty one when the price is acceptable. A blank price passes, and
// addSerialValues then stores it as 0.
QString StockUi::serialPriceCheck(const QString &text)
{
    return text.trimmed().isEmpty() ? QString()
                                    : numberrules::error(text, LocalString::instance().tr(QStringLiteral("Purchase Price")),
                                                         numberrules::named(QStringLiteral("amountOrZero")));
}

QString StockUi::quantityCheck(const QString &text)
{
    // A batch holds a quantity above 0: never a negative or an empty batch.
    return numberrules::error(text, LocalString::instance().tr(QStringLiteral("Quantity")),
                              numberrules::named(QStringLiteral("quantity")));
}

// An empty map means that the input was refused; otherwise it holds number, quantity and price,
// plus those dates that could be read.
QVariantMap StockUi::addBatchValues(const QString &batchNumber, const QString &manufacturing, const QString &expiry,
                                    const QString &quantity, const QString &purchasePrice)
{
    if (batchNumber.isEmpty() || quantity.isEmpty())
        return {};
    // A quantity that is not a number above 0 keeps the dialog open too.
    if (!quantityCheck(quantity).isEmpty())
        return {};
    const double qty = NumberRules::value(quantity, QStringLiteral("quantity"));
    // A price is a figure of 0 or more ("1e5", "inf" or "0x10" is none); left empty it is 0.
    const numberrules::Rule priceRule = numberrules::named(QStringLiteral("amountOrZero"));
    if (!purchasePrice.trimmed().isEmpty() && !numberrules::error(purchasePrice, QString(), priceRule).isEmpty())
        return {};
    const double price = numberrules::read(purchasePrice, priceRule).value_or(0.0);
    QVariantMap out{{QStringLiteral("batchNumber"), batchNumber.trimmed()},
                    {QStringLiteral("quantity"), qty},
                    {QStringLiteral("purchasePrice"), price}};
    // Reads ISO dates and sets midnight: "2025-03-05" is accepted. A text in another form gives an
    // invalid date, and its key is left out below.
    auto date = [](const QString &text) {
        return QDateTime(QDate::fromString(text.trimmed(), Qt::ISODate), QTime(0, 0));
    };
    if (!manufacturing.trimmed().isEmpty() && date(manufacturing).isValid())
        out.insert(QStringLiteral("manufacturingDate"), date(manufacturing));
    if (!expiry.trimmed().isEmpty() && date(expiry).isValid())
        out.insert(QStringLiteral("expiryDate"), date(expiry));
    return out;
}

// Requires a serial number and an acceptable price, else returns an empty map. The IMEI and MAC
// texts are trimmed but not checked for form, and blank ones get no key.
QVariantMap StockUi::addSerialValues(const QString &serial, const QString &imei, const QString &mac,
                                     const QString &purchasePrice)
{
    if (serial.trimmed().isEmpty())
        return {};
    // A price is a figure of 0 or more ("1e5", "inf" or "0x10" is none); left empty it is 0.
    if (!serialPriceCheck(purchasePrice).isEmpty())
        return {};
    const double price = NumberRules::value(purchasePrice, QStringLiteral("amountOrZero"));
    QVariantMap out{{QStringLiteral("serialNumber"), serial.trimmed()}, {QStringLiteral("purchasePrice"), price}};
    if (!imei.trimmed().isEmpty())
        out.insert(QStringLiteral("imei"), imei.trimmed());
    if (!mac.trimmed().isEmpty())
        out.insert(QStringLiteral("macAddress"), mac.trimmed());
    return out;
}

QVariantList StockUi::availableBatches(const QVariantList &batches)
{
    QVariantList out;
    // Taken once, so all batches are measured against the same moment.
    const QDateTime now = QDateTime::currentDateTime();
    for (const QVariant &v : batches) {
        const QVariantMap m = v.toMap();
        const QDateTime expiry = m.value(QStringLiteral("expiryDate")).toDateTime();
        // An undated batch stays as long as it has stock. A missing availableQuantity reads as 0
        // and drops the batch; so does an expiry date in the past.
        if (m.value(QStringLiteral("availableQuantity")).toDouble() > 0 && !(expiry.isValid() && expiry < now))
            out.append(m);
    }
    return out;
}

// Uses the orchestrator's table, so titles for the codes are kept in one place.
QString StockUi::errorTitle(const QString &code)
{
    return BatchSerialErrorHandler::titleFor(code);
}

bool StockUi::errorOffersRetry(const QString &code)
{
    return BatchSerialErrorHandler::offersRetry(code);
}
