/*
 * Reads batches through BatchRepo, keeps the answers in m_batches and m_expiring, and turns them
 * into the rows that QML shows. The load functions and submitCreate start a coroutine and return
 * at once; after its await the coroutine stores the result and then emits a change signal, on
 * which the row models rebuild from the stored lists. The new-batch form lives beside them: the
 * pick functions set the dates, validateBatchInputs checks them with the price, and createBatch
 * sends the form, appends the new batch and clears the fields. Code that runs after an await goes
 * through a QPointer where it touches the controller.
 */
#include "products/BatchController.h"

#include "catalog/BatchRepo.h"
#include "core/Clock.h"
#include "core/Registry.h"
#include "core/Toast.h"
#include "i18n/LocalString.h"
#include "sync/SyncSupport.h"
#include "ui/NumberRules.h"
#include <cmath>

#include <QDebug>
#include <QPointer>

namespace {

// Day and month are padded to two digits and the year is added as a plain number, so day 5 of
// month 3 starts with "05/03/".
QString shown(const QDateTime &d)
{
    return d.date().toString(QStringLiteral("dd/MM/")) + QString::number(d.date().year());
}

QVariantList views(const QList<Batch> &list)
{
    QVariantList out;
    for (const Batch &b : list)
        out << BatchController::batchView(b);
    return out;
}

} // namespace

BatchController::BatchController(QObject *parent) : QObject(parent)
{
    // The key is copied into the filter lambda below, which outlives this constructor.
    const QString id = QStringLiteral("id");
    m_batchRows.follow(this, &BatchController::batchesChanged, [this] { return batchesView(); }, id);
    m_expiringRows.follow(this, &BatchController::expiringBatchesChanged, [this] { return expiringView(); }, id);
    m_availableRows.follow(this, &BatchController::batchesChanged, [this] { return availableView(); }, id);
    m_shownRows.follow(this, &BatchController::batchesChanged, [this] { return filteredBatches(listFilter()); }, id);
    // The filter can change while the batches stay as they are, and then batchesChanged is not
    // emitted. Without this connection the shown rows would keep the previous filter's batches
    // until the next read.
    connect(this, &BatchController::listFilterChanged, this,
            [this, id] { m_shownRows.setRecords(filteredBatches(listFilter()), id); });
}

// The registry is asked first, so repeated calls give back the registered controller and its
// loaded lists instead of a second, empty one.
BatchController *BatchController::ensureRegistered()
{
    auto &registry = Registry::instance();
    BatchController *c = registry.tryFind<BatchController>();
    if (!c)
        c = registry.put(std::make_unique<BatchController>(), true);
    return c;
}

void BatchController::onInit() { qInfo().noquote() << "📦 BatchController initialized"; }

// Goes through filtered(), so this list and the list screen's "available" filter follow one rule:
// stock above 0 and not expired.
QList<Batch> BatchController::availableBatches() const { return filtered(m_batches, QStringLiteral("available")); }

int BatchController::expiredBatchesCount() const
{
    return int(std::count_if(m_batches.begin(), m_batches.end(), [](const Batch &b) { return b.isExpired(); }));
}

double BatchController::totalAvailableQuantity() const
{
    double sum = 0;
    for (const Batch &b : m_batches)
        sum += b.availableQty;
    return sum;
}

// Starts from the batch's own JSON and then adds the values worked out by Batch's methods. An
// insert replaces a JSON entry of the same name, so the inserts must come after the conversion.
QVariantMap BatchController::batchView(const Batch &b)
{
    QVariantMap m = json::toVariant(b.toJson()).toMap();
    m.insert(QStringLiteral("availableQuantity"), b.availableQty);
    m.insert(QStringLiteral("reservedQuantity"), b.reservedQuantity);
    m.insert(QStringLiteral("soldQuantity"), b.soldQuantity);
    m.insert(QStringLiteral("displayName"), b.displayName());
    m.insert(QStringLiteral("isExpired"), b.isExpired());
    m.insert(QStringLiteral("isExpiringSoon"), b.isExpiringSoon());
    m.insert(QStringLiteral("hasStock"), b.hasStock());
    m.insert(QStringLiteral("formattedManufacturingDate"), b.formattedManufacturingDate().value_or(QString()));
    // With no expiry date the map is left with whatever toJson gave for this key.
    if (b.expiryDate)
        m.insert(QStringLiteral("expiryDate"), *b.expiryDate);
    return m;
}

// Keeps the order of the input. An expired batch with 5 units left is dropped by "available" and
// by "expiringSoon", and is found under "expired" and "all".
QList<Batch> BatchController::filtered(const QList<Batch> &batches, const QString &filter)
{
    QList<Batch> out;
    for (const Batch &b : batches) {
        // A filter name that matches no branch, "all" among them, leaves this true and lets the
        // batch through.
        bool keep = true;
        if (filter == QLatin1String("available"))
            keep = b.availableQty > 0 && !b.isExpired();
        else if (filter == QLatin1String("expiringSoon"))
            keep = b.isExpiringSoon() && !b.isExpired();
        else if (filter == QLatin1String("expired"))
            keep = b.isExpired();
        if (keep)
            out << b;
    }
    return out;
}

// Tests the same names as filtered(), so a filter added there needs its own text here or it falls
// to the general one.
QString BatchController::emptyText(const QString &filter)
{
    if (filter == QLatin1String("available"))
        return LocalString::instance().text(QStringLiteral("No batches with available stock"));
    if (filter == QLatin1String("expiringSoon"))
        return LocalString::instance().text(QStringLiteral("No batches expiring soon"));
    if (filter == QLatin1String("expired"))
        return LocalString::instance().text(QStringLiteral("No expired batches"));
    return LocalString::instance().text(QStringLiteral("No batches found for this product"));
}

// With product-wise stock, variant 7 becomes no variant, and the batch then belongs to the product
// as a whole.
std::optional<qint64> BatchController::targetVariant(bool isProductWiseStock, std::optional<qint64> variantId)
{
    return isProductWiseStock ? std::nullopt : variantId;
}

QVariantList BatchController::batchesView() const { return views(m_batches); }
QVariantList BatchController::expiringView() const { return views(m_expiring); }
QVariantList BatchController::availableView() const { return views(availableBatches()); }
QVariantList BatchController::filteredBatches(const QString &filter) const { return views(filtered(m_batches, filter)); }

namespace {
// A read that failed (as against an answer of no batches) is said, never shown as an empty list.
void sayBatchReadFailed(const QString &why)
{
    // The exact reason goes to the log only; the user sees one fixed, translated text.
    qWarning().noquote() << "❌ Batches not read: " + why;
    ToastBus::show(LocalString::instance().tr(QStringLiteral("batches_load_failed")));
}
} // namespace

// An answer has three outcomes: a list, a "not available" message that counts as an empty list,
// and a failure. The first two replace m_batches, while a failure leaves it alone unless it holds
// another target's batches.
QCoro::Task<> BatchController::fetchBatchesByProduct(qint64 productId, std::optional<qint64> variantId)
{
    // The controller may be destroyed while the request is under way. QPointer then turns null,
    // which is why the code after the await uses self and not this.
    QPointer<BatchController> self(this);
    setIsLoading(true);
    qInfo().noquote() << "📦 Fetching batches of product " + QString::number(productId) + ", variant " +
                             (variantId ? QString::number(*variantId) : QStringLiteral("none"));
    // Unset means the read failed, while a set but empty list means there are no batches. The two
    // must stay apart, as they lead to different branches below.
    std::optional<QList<Batch>> list;
    QString why;
    try {
        // The temporary repo lives until the whole await expression ends, so it is still there
        // when the answer comes.
        const BatchResponse r = co_await BatchRepo().getBatchesByProduct(productId, variantId);
        if (r.status && r.data)
            list = *r.data;
        else if (r.message && r.message->contains(QLatin1String("not available")))
            list = QList<Batch>{}; // no batch tracking on this server: there are none to show
        else
            why = r.message.value_or(QStringLiteral("no batch list in the answer"));
    } catch (const std::exception &e) {
        why = QString::fromUtf8(e.what());
    }
    if (!self)
        co_return;
    const BatchOwner owner{productId, variantId};
    if (list) {
        // The list and its owner are set before the signal, because the row models read m_batches
        // while handling it.
        self->m_batches = *list;
        self->m_batchesOwner = owner;
        self->setBatchesLoadFailed(false);
        Q_EMIT self->batchesChanged();
    } else {
        // Another product's batches are not this one's: they go, and the screen says the read failed.
        if (self->m_batchesOwner != owner && !self->m_batches.isEmpty()) {
            // If product 8 fails to load while product 5's batches are held, those are dropped. If
            // product 5 itself fails on a reload, its list stays. The variant is part of the
            // comparison, so product 5 with variant 2 and product 5 without one are different
            // owners.
            self->m_batches.clear();
            self->m_batchesOwner.reset();
            Q_EMIT self->batchesChanged();
        }
        self->setBatchesLoadFailed(true);
        sayBatchReadFailed(why);
    }
    self->setIsLoading(false);
}

// Works like fetchBatchesByProduct, but the request names no product, so there is no owner to
// compare.
QCoro::Task<> BatchController::fetchExpiringBatches()
{
    QPointer<BatchController> self(this);
    setIsLoadingExpiring(true);
    std::optional<QList<Batch>> list;
    QString why;
    try {
        const BatchResponse r = co_await BatchRepo().getExpiringBatches();
        if (r.status && r.data)
            list = *r.data;
        else
            why = r.message.value_or(QStringLiteral("no batch list in the answer"));
    } catch (const std::exception &e) {
        why = QString::fromUtf8(e.what());
    }
    if (!self)
        co_return;
    if (list) {
        self->m_expiring = *list;
        self->setExpiringLoadFailed(false);
        Q_EMIT self->expiringBatchesChanged();
    } else {
        // m_expiring is not touched here, so the rows of the last good read stay beside the
        // failure flag.
        self->setExpiringLoadFailed(true);
        sayBatchReadFailed(why);
    }
    self->setIsLoadingExpiring(false);
}

// Uses no member after the await, so it needs no QPointer of its own. An answer that is not ok
// gives an empty list, and array entries that are not objects are skipped.
QCoro::Task<QList<BatchHistoryItem>> BatchController::getBatchHistory(qint64 batchId)
{
    QList<BatchHistoryItem> out;
    try {
        const BaseResponse r = co_await BatchRepo().getBatchHistory(batchId);
        if (r.ok() && r.data.is_array())
            for (const Json &j : r.data)
                if (j.is_object())
                    out << BatchHistoryItem::fromJson(j);
    } catch (const std::exception &e) {
        qWarning().noquote() << "❌ Error fetching batch history: " + QString::fromUtf8(e.what());
        // Parsing may throw halfway through the array. The items already taken are dropped, so a
        // caller never gets part of a history.
        out.clear();
    }
    co_return out;
}

// The checks run in a fixed order and stop at the first broken rule, so one message is shown at a
// time. A date that was not picked is not checked.
std::optional<QString> BatchController::validateBatchInputs() const
{
    const QDateTime now = Clock::get().now();
    // pickManufacturingDate does not compare with the clock, so a future date is stopped here.
    if (m_mfg && *m_mfg > now)
        return QStringLiteral("Manufacturing date cannot be in the future");
    // The two pick functions already keep the dates in this order; the rule is checked again
    // before anything is sent.
    if (m_mfg && m_expiry && *m_expiry < *m_mfg)
        return QStringLiteral("Expiry date must be after manufacturing date");
    // A price is a figure of 0 or more by the number fields' rule ("1e5" or "0x10" was read as one).
    const QString price = purchasePriceText().trimmed();
    // The price is optional: a blank or spaces-only field passes, and createBatch then leaves
    // purchasePrice unset.
    if (!price.isEmpty())
        if (const QString why = numberrules::error(price, LocalString::instance().tr(QStringLiteral("Purchase Price")),
                                                   numberrules::named(QStringLiteral("amountOrZero")));
            !why.isEmpty())
            return why;
    return std::nullopt;
}

QCoro::Task<std::optional<Batch>> BatchController::createBatch(qint64 productId, std::optional<qint64> variantId,
                                                               double initialQuantity)
{
    // Whatever road asked for it, a batch is made with a quantity above 0.
    if (!(initialQuantity > 0) || !std::isfinite(initialQuantity)) {
        // The negated test above also refuses NaN, for which any comparison is false, and isfinite
        // refuses infinity. Returning here leaves isCreating untouched.
        ToastBus::show(numberrules::error(QString::number(initialQuantity), LocalString::instance().tr(QStringLiteral("Initial Quantity")),
                                          numberrules::named(QStringLiteral("quantity"))));
        co_return std::nullopt;
    }
    if (auto message = validateBatchInputs()) {
        ToastBus::show(*message);
        co_return std::nullopt;
    }
    QPointer<BatchController> self(this);
    setIsCreating(true);
    NewBatch nb;
    nb.productId = productId;
    nb.variantId = variantId;
    nb.initialQuantity = initialQuantity;
    // The form is copied into the request before the await, so typing in the fields while the
    // request runs does not change what is sent.
    const QString number = batchNumberText().trimmed();
    if (!number.isEmpty())
        nb.batchNumber = number;
    if (const QString price = purchasePriceText().trimmed(); !price.isEmpty())
        nb.purchasePrice = NumberRules::value(price, QStringLiteral("amountOrZero"));
    nb.expiryDate = m_expiry;
    nb.manufacturingDate = m_mfg;
    std::optional<Batch> made;
    try {
        const BaseResponse r = co_await BatchRepo().createBatch(nb);
        if (r.ok() && r.data.is_object()) {
            // If 12 units were asked for and the parsed record has 0 for both quantities, 12
            // become available. If its initialQuantity is 10, that figure wins and 10 become
            // available.
            made = Batch::fromJson(r.data);
            // The created record carries no quantities: a new batch has its whole initial quantity available.
            if (made->availableQty == 0)
                made->availableQty = made->initialQuantity > 0 ? made->initialQuantity : initialQuantity;
            ToastBus::show(QStringLiteral("Batch created successfully"));
        } else {
            ToastBus::showAsSent(r.message.value_or(QStringLiteral("Failed to create batch")));
        }
    } catch (const std::exception &e) {
        qWarning().noquote() << "❌ Error creating batch: " + QString::fromUtf8(e.what());
        ToastBus::show(QStringLiteral("Error creating batch"));
    }
    // The batch exists even though the controller is gone, so the caller is still told of it.
    if (!self)
        co_return made;
    if (made) {
        // The new batch joins the list without another read. The form is cleared only on success,
        // so after a failure the user can correct or resend what was typed.
        self->m_batches.append(*made);
        Q_EMIT self->batchesChanged();
        self->clearBatchForm();
    }
    self->setIsCreating(false);
    co_return made;
}

// The texts and the stored dates must go together. If only the texts were cleared, the next batch
// would be sent with dates the form no longer shows.
void BatchController::clearBatchForm()
{
    setBatchNumberText({});
    setManufacturingDateText({});
    setExpiryDateText({});
    setPurchasePriceText({});
    setInitialQuantityText({});
    m_mfg.reset();
    m_expiry.reset();
}

// Stores the date first and undoes it on a conflict. With expiry on the 10th, picking the 12th
// leaves the field empty, even if an accepted date stood there before.
void BatchController::pickManufacturingDate(const QDateTime &date)
{
    m_mfg = date;
    setManufacturingDateText(shown(date));
    if (m_expiry && date > *m_expiry) {
        ToastBus::show(QStringLiteral("Manufacturing date cannot be after expiry date"));
        m_mfg.reset();
        setManufacturingDateText({});
    }
}

void BatchController::pickExpiryDate(const QDateTime &date)
{
    // Tested before anything is stored, unlike in pickManufacturingDate, so a refused date changes
    // neither m_expiry nor its text.
    if (m_mfg && date < *m_mfg) {
        ToastBus::show(QStringLiteral("Expiry date must be after manufacturing date"));
        return;
    }
    m_expiry = date;
    setExpiryDateText(shown(date));
}

// Stores nothing itself. The range ends at the present moment, in line with the rule in
// validateBatchInputs, and the picker opens on the date chosen earlier if there is one.
void BatchController::selectManufacturingDate()
{
    const QDateTime now = Clock::get().now();
    Q_EMIT datePickerRequested(QStringLiteral("manufacturing"), QStringLiteral("Select Manufacturing Date"),
                               QDateTime(QDate(2000, 1, 1), QTime(0, 0)), now, m_mfg.value_or(now));
}

// The range starts now, so the picker is not asked to offer dates already past. With no earlier
// choice it opens 365 days ahead.
void BatchController::selectExpiryDate()
{
    const QDateTime now = Clock::get().now();
    Q_EMIT datePickerRequested(QStringLiteral("expiry"), QStringLiteral("Select Expiry Date"), now,
                               QDateTime(QDate(2100, 1, 1), QTime(0, 0)), m_expiry.value_or(now.addDays(365)));
}

void BatchController::loadBatches(qint64 productId, const QVariant &variantId)
{
    // An undefined value from QML arrives as an invalid QVariant and null as a null one; both mean
    // no variant. Without this test toLongLong would turn them into variant 0.
    const std::optional<qint64> v =
        variantId.isValid() && !variantId.isNull() ? std::optional<qint64>(variantId.toLongLong()) : std::nullopt;
    kvsync::startDetached(fetchBatchesByProduct(productId, v), QStringLiteral("Batches"));
}

void BatchController::loadExpiringBatches()
{
    kvsync::startDetached(fetchExpiringBatches(), QStringLiteral("Expiring batches"));
}

void BatchController::loadHistory(qint64 batchId)
{
    // The values are passed as parameters and not captured. A coroutine copies its parameters into
    // its own frame, while captures would die with the temporary lambda at the end of this
    // statement.
    kvsync::startDetached([](QPointer<BatchController> self, qint64 id) -> QCoro::Task<> {
        if (!self)
            co_return;
        const QList<BatchHistoryItem> items = co_await self->getBatchHistory(id);
        QVariantList out;
        for (const BatchHistoryItem &i : items)
            out << json::toVariant(i.toJson());
        // Checked again because the controller may have gone during the await. The signal carries
        // the batch id so that a receiver can tell the answers of several requests apart.
        if (self)
            Q_EMIT self->historyReady(id, out);
    }(this, batchId), QStringLiteral("Batch history"));
}

// True means only that the request was started; whether the batch was made comes later through
// created(). The checks are made here as well as in createBatch so that the form gets a refusal at
// once.
bool BatchController::submitCreate(qint64 productId, const QVariant &variantId)
{
    if (const QString why = numberrules::error(initialQuantityText(), LocalString::instance().tr(QStringLiteral("Initial Quantity")),
                                               numberrules::named(QStringLiteral("quantity")));
        !why.isEmpty()) {
        ToastBus::show(why);
        return false;
    }
    if (auto message = validateBatchInputs()) {
        ToastBus::show(*message);
        return false;
    }
    // The text is turned into a number only after the rule above has accepted it.
    const double qty = NumberRules::value(initialQuantityText(), QStringLiteral("quantity"));
    const std::optional<qint64> v =
        variantId.isValid() && !variantId.isNull() ? std::optional<qint64>(variantId.toLongLong()) : std::nullopt;
    kvsync::startDetached([](QPointer<BatchController> self, qint64 pid, std::optional<qint64> vid,
                             double q) -> QCoro::Task<> {
        if (!self)
            co_return;
        // By the time created() is emitted, createBatch has already updated the list and, on
        // success, cleared the form.
        const std::optional<Batch> made = co_await self->createBatch(pid, vid, q);
        if (self)
            Q_EMIT self->created(made.has_value());
    }(this, productId, v, qty), QStringLiteral("Create batch"));
    return true;
}

// Only judges the text and changes no stock. An empty message from the rule means the quantity is
// accepted.
bool BatchController::checkStockChange(const QString &quantity) const
{
    // A quantity above 0 by the number fields' rule ("1e5" or "0x10" was read as one).
    const QString why = numberrules::error(quantity, LocalString::instance().text(QStringLiteral("mst_quantity")),
                                           numberrules::named(QStringLiteral("quantity")));
    if (!why.isEmpty())
        ToastBus::show(why);
    return why.isEmpty();
}

// The sign comes from the type alone: STOCK_IN and PURCHASE get a plus, and any other type, an
// empty one included, gets a minus. A STOCK_OUT of 5 is shown as "-5.0".
QVariantMap BatchController::historyRow(const QVariantMap &item)
{
    const QString type = item.value(QStringLiteral("type")).toString();
    const bool in = type == QLatin1String("STOCK_IN") || type == QLatin1String("PURCHASE");
    const QString sign = in ? QStringLiteral("+") : QStringLiteral("-");
    const QVariant q = item.value(QStringLiteral("quantity"));
    QString created = item.value(QStringLiteral("createdAt")).toString();
    // Cuts the fraction of a second and what follows it, so a time ending in "T10:20:30.123Z" ends
    // in " 10:20:30". Text without a dot is kept whole apart from the T.
    created = created.section(QLatin1Char('.'), 0, 0).replace(QLatin1Char('T'), QLatin1Char(' '));
    return {{QStringLiteral("title"), type.isEmpty() ? QStringLiteral("Unknown") : type},
            {QStringLiteral("subtitle"), created},
            {QStringLiteral("amount"), sign + (q.isValid() && !q.isNull() ? QString::number(q.toDouble(), 'f', 1)
                                                                          : QStringLiteral("0.0"))},
            {QStringLiteral("incoming"), in}};
}
