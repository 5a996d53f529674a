/*
 * Holds a product's serials and batches as two lists and derives from them the three row models
 * that the screen shows. The lists' change signals run syncRows(), so the loaders set the lists
 * and leave the models to it. The invokable writes pack their arguments into a map and start
 * runWrite() without waiting for it. That coroutine calls the repository, reloads the lists its
 * kind of write affects, shows a toast and emits changed(). The coroutines keep a QPointer to the
 * screen and test it after an await, since the screen may be destroyed while a request is pending.
 */
#include "products/SerialNumberScreen.h"

#include "core/Toast.h"
#include "db/DatabaseService.h"
#include "stock/SerialBatchRepository.h"
#include "stock/SerialBatchService.h"
#include "sync/SyncSupport.h"
#include "i18n/LocalString.h"
#include "ui/NumberRules.h"

#include <QDebug>
#include <QPointer>
#include <QRegularExpression>

namespace {

// Looks the service up anew for each request and throws while there is none. Call it inside a try
// block, as the loaders and runWrite() do: their catch turns the exception into a toast.
SerialBatchRepository repository()
{
    SerialBatchService *service = DatabaseService::serialBatchServiceOrNull();
    if (!service)
        throw std::runtime_error("SerialBatchService not initialized. Call DatabaseService.initialize() first.");
    return SerialBatchRepository(*service);
}

// A missing key, a null value and a value that does not convert to a date all give nullopt, so a
// bad date is sent as no date and raises no error.
std::optional<QDateTime> dateArg(const QVariantMap &m, const char *key)
{
    const QVariant v = m.value(QString::fromLatin1(key));
    if (!v.isValid() || v.isNull())
        return std::nullopt;
    const QDateTime d = v.toDateTime();
    return d.isValid() ? std::optional<QDateTime>(d) : std::nullopt;
}

// Trims first, so a field holding nothing but spaces counts as not given: "  " gives nullopt and "
// A1 " gives "A1".
std::optional<QString> textArg(const QVariantMap &m, const char *key)
{
    const QString t = m.value(QString::fromLatin1(key)).toString().trimmed();
    return t.isEmpty() ? std::nullopt : std::optional<QString>(t);
}

} // namespace

SerialNumberScreen::SerialNumberScreen(QObject *parent) : QObject(parent)
{
    // Three signals lead to one rebuild because the models depend on each other's sources: the
    // batch rows count serials, and the focus rows need both the serials and the focused batch.
    connect(this, &SerialNumberScreen::serialNumbersChanged, this, &SerialNumberScreen::syncRows);
    connect(this, &SerialNumberScreen::batchesChanged, this, &SerialNumberScreen::syncRows);
    connect(this, &SerialNumberScreen::focusBatchIdChanged, this, &SerialNumberScreen::syncRows);
}

void SerialNumberScreen::syncRows()
{
    const QString id = QStringLiteral("id");
    m_serialRows.setRecords(serialNumbers(), id);
    QVariantList batchRows;
    for (const QVariant &b : batches()) {
        QVariantMap row = b.toMap();
        // The count is worked out here and is not part of the loaded batch, so it has to be redone
        // whenever the serials change, even if the batches did not.
        row.insert(QStringLiteral("linkedSerials"), linkedCount(row.value(id)));
        batchRows << row;
    }
    m_batchRows.setRecords(batchRows, id);
    const QVariant focus = focusBatchId();
    QVariantList inFocus;
    // With no focused batch the loop is skipped and the focus model is emptied, which also drops
    // the rows of a batch that was in focus before.
    if (focus.isValid() && !focus.isNull())
        for (const QVariant &s : serialNumbers()) {
            const QVariant b = s.toMap().value(QStringLiteral("batchId"));
            // The null tests matter: a null variant converts to 0, so an unlinked serial would
            // otherwise match a batch id of 0.
            if (b.isValid() && !b.isNull() && b.toLongLong() == focus.toLongLong())
                inFocus << s;
        }
    m_focusSerialRows.setRecords(inFocus, id);
}

// Takes at most three characters: "phone case" gives "PHO-" and the shorter "tv" gives "TV-". An
// empty name falls back to the general prefix.
QString SerialNumberScreen::defaultPrefix(const QString &productName)
{
    if (productName.isEmpty())
        return QStringLiteral("SN-");
    return productName.left(3).toUpper() + QLatin1Char('-');
}

std::optional<int> SerialNumberScreen::parseCount(const QString &text)
{
    // The pattern lets a minus sign through, and the range test below then refuses it. "2.5" and
    // "12a" already fail here.
    static const QRegularExpression whole(QStringLiteral("^-?\\d+$"));
    const QString t = text.trimmed();
    if (!whole.match(t).hasMatch())
        return std::nullopt;
    // toInt() gives 0 for a number too large for an int, so an overflowing text falls out of the 1
    // to 1000 range like any other bad count. " 25 " gives 25, "1001" gives none.
    const int n = t.toInt();
    return n >= 1 && n <= 1000 ? std::optional<int>(n) : std::nullopt;
}

// Scans the whole serial list on each call, and syncRows() calls it once per batch, so a rebuild
// costs serials times batches. A null batch id counts 0 instead of counting the unlinked serials.
int SerialNumberScreen::linkedCount(const QVariant &batchId) const
{
    if (!batchId.isValid() || batchId.isNull())
        return 0;
    int n = 0;
    for (const QVariant &s : serialNumbers()) {
        const QVariant b = s.toMap().value(QStringLiteral("batchId"));
        if (b.isValid() && !b.isNull() && b.toLongLong() == batchId.toLongLong())
            ++n;
    }
    return n;
}

// An empty result has two causes with a toast each: there are no batches at all, or nothing is
// left once the serial's own batch is taken out. An unlinked serial has no own batch, so it is
// offered each batch that has an id.
QVariantList SerialNumberScreen::linkCandidates(const QVariantMap &serial) const
{
    if (batches().isEmpty()) {
        ToastBus::show(QStringLiteral("No batches available. Add a batch first."));
        return {};
    }
    const QVariant own = serial.value(QStringLiteral("batchId"));
    QVariantList out;
    for (const QVariant &b : batches()) {
        const QVariant id = b.toMap().value(QStringLiteral("id"));
        if (!id.isValid() || id.isNull())
            continue;
        if (own.isValid() && !own.isNull() && own.toLongLong() == id.toLongLong())
            continue;
        out << b;
    }
    if (out.isEmpty())
        ToastBus::show(QStringLiteral("Serial is already linked to the only batch."));
    return out;
}

// Walks the loaded serials and not the chosen ids, so the result follows the list's order and a
// chosen id that is no longer loaded drops out. With serials 4, 7 and 9 loaded, 9 already in batch
// 2, and 9 and 4 chosen for batch 2, the result is just 4.
QVariantList SerialNumberScreen::idsToLink(const QVariantList &chosen, const QVariant &batchId) const
{
    if (chosen.isEmpty()) {
        ToastBus::show(QStringLiteral("Please select at least one serial."));
        return {};
    }
    if (!batchId.isValid() || batchId.isNull()) {
        ToastBus::show(QStringLiteral("Please select a batch."));
        return {};
    }
    QVariantList out;
    for (const QVariant &s : serialNumbers()) {
        const QVariantMap m = s.toMap();
        const qint64 id = m.value(QStringLiteral("id")).toLongLong();
        bool picked = false;
        for (const QVariant &c : chosen)
            picked = picked || c.toLongLong() == id;
        const QVariant b = m.value(QStringLiteral("batchId"));
        const bool already = b.isValid() && !b.isNull() && b.toLongLong() == batchId.toLongLong();
        if (picked && !already)
            out << id;
    }
    if (out.isEmpty())
        ToastBus::show(QStringLiteral("Selected serials are already in this batch."));
    return out;
}

void SerialNumberScreen::load() { kvsync::startDetached(loadData(), QStringLiteral("Serial numbers")); }

// Loads the serials first and the batches after them, with isLoading true until both are done. A
// failed serial load is caught inside its own loader, so the batches are still read.
QCoro::Task<> SerialNumberScreen::loadData()
{
    QPointer<SerialNumberScreen> self(this);
    setIsLoading(true);
    co_await loadSerialNumbers();
    // The await may have outlived the screen. From here on members are reached through self,
    // because using `this` after destruction would be undefined behaviour.
    if (!self)
        co_return;
    co_await self->loadBatches();
    if (self)
        self->setIsLoading(false);
}

// Any failure, whether thrown or a reply that is not a good array, shows a toast and leaves `list`
// empty. That empty list is still set below, so serials from an earlier load do not stay on
// screen.
QCoro::Task<> SerialNumberScreen::loadSerialNumbers()
{
    QPointer<SerialNumberScreen> self(this);
    QVariantList list;
    try {
        // An unsaved or unset product is refused before any request; the throw goes to the catch
        // below and is reported like a failed load.
        if (productId() <= 0)
            throw std::runtime_error("the product has no id");
        const BaseResponse r = co_await repository().getSerialNumbersForProduct(productId());
        if (r.ok() && r.data.is_array())
            list = json::toVariant(r.data).toList();
        else
            ToastBus::showAsSent(r.message.value_or(QStringLiteral("Failed to load serial numbers")));
    } catch (const std::exception &e) {
        ToastBus::show(LocalString::instance().text(QStringLiteral("Failed to load serial numbers: ")) + QString::fromUtf8(e.what()));
    }
    if (self)
        self->setSerialNumbers(list);
}

// Works as loadSerialNumbers() does, for the batches: a failure ends in a toast and an empty list.
QCoro::Task<> SerialNumberScreen::loadBatches()
{
    QPointer<SerialNumberScreen> self(this);
    QVariantList list;
    try {
        if (productId() <= 0)
            throw std::runtime_error("the product has no id");
        const BaseResponse r = co_await repository().getBatchesForProduct(productId());
        if (r.ok() && r.data.is_array())
            list = json::toVariant(r.data).toList();
        else
            ToastBus::showAsSent(r.message.value_or(QStringLiteral("Failed to load batches")));
    } catch (const std::exception &e) {
        ToastBus::show(LocalString::instance().text(QStringLiteral("Failed to load batches: ")) + QString::fromUtf8(e.what()));
    }
    if (self)
        self->setBatches(list);
}

// Takes the map by value because the coroutine reads it after the caller has returned, when a
// temporary passed by reference would be gone. The first switch picks texts and reloads, the
// second sends the request.
QCoro::Task<> SerialNumberScreen::runWrite(Write kind, QVariantMap a)
{
    QPointer<SerialNumberScreen> self(this);
    // Copied before any await, so the write keeps its product even if productId changes while the
    // request is pending.
    const qint64 product = productId();
    QString fallback, prefix;
    bool serials = false, batchList = false;
    // Sets for each kind the text shown when the reply has no message, the prefix for a thrown
    // error, and which lists to read again. Link and Unlink reload both lists and get their
    // fallback text later, since it depends on the reply.
    switch (kind) {
    case Write::AddSerial:
        fallback = QStringLiteral("Serial number added successfully"), prefix = QStringLiteral("Failed to add serial number: "), serials = true;
        break;
    case Write::Generate:
        // The count becomes part of the text: a count of 25 gives "25 serial numbers generated
        // successfully".
        fallback = a.value(QStringLiteral("count")).toString() + QStringLiteral(" serial numbers generated successfully"),
        prefix = QStringLiteral("Failed to generate serial numbers: "), serials = true;
        break;
    case Write::AddBatch:
        fallback = QStringLiteral("Batch added successfully"), prefix = QStringLiteral("Failed to add batch: "), batchList = true;
        break;
    case Write::Link:
        prefix = QStringLiteral("Failed to link serial numbers: "), serials = batchList = true;
        break;
    case Write::Unlink:
        prefix = QStringLiteral("Failed to unlink serial number: "), serials = batchList = true;
        break;
    case Write::DeleteSerial:
        fallback = QStringLiteral("Serial number deleted successfully"), prefix = QStringLiteral("Failed to delete serial number: "), serials = true;
        break;
    case Write::DeleteBatch:
        fallback = QStringLiteral("Batch deleted successfully"), prefix = QStringLiteral("Failed to delete batch: "), batchList = true;
        break;
    }
    BaseResponse r;
    try {
        if (product <= 0)
            throw std::runtime_error("the product has no id");
        SerialBatchRepository repo = repository();
        // The texts built before the await: GCC 12 mishandles temporaries inside a co_await expression.
        switch (kind) {
        case Write::AddSerial: {
            QString serial = a.value(QStringLiteral("serialNumber")).toString().trimmed();
            std::optional<QString> imei = textArg(a, "imei");
            std::optional<QString> mac = textArg(a, "macAddress");
            r = co_await repo.addSerialNumber(std::move(serial), product, a.value(QStringLiteral("purchasePrice")).toDouble(),
                                              std::move(imei), std::move(mac));
            break;
        }
        case Write::Generate: {
            // This is the prefix of the serial numbers and hides the outer `prefix` inside this
            // case. The catch below is outside that scope and still uses the error text.
            QString prefix = a.value(QStringLiteral("prefix")).toString();
            r = co_await repo.autoGenerateSerialNumbers(product, std::move(prefix),
                                                        a.value(QStringLiteral("count")).toLongLong());
            break;
        }
        case Write::AddBatch: {
            QString batchNumber = a.value(QStringLiteral("batchNumber")).toString().trimmed();
            std::optional<QDateTime> expiry = dateArg(a, "expiryDate");
            std::optional<QDateTime> made = dateArg(a, "manufacturingDate");
            r = co_await repo.addBatch(std::move(batchNumber), product, a.value(QStringLiteral("quantity")).toDouble(),
                                       a.value(QStringLiteral("purchasePrice")).toDouble(), std::move(expiry),
                                       std::move(made));
            break;
        }
        case Write::Link: {
            // Copies the variants into plain ids. An empty list is not stopped here; idsToLink()
            // is where that is caught.
            QList<qint64> ids;
            for (const QVariant &v : a.value(QStringLiteral("serialIds")).toList())
                ids << v.toLongLong();
            r = co_await repo.linkSerialsToBatch(ids, a.value(QStringLiteral("batchId")).toLongLong());
            break;
        }
        case Write::Unlink:
            r = co_await repo.unlinkSerialFromBatch(a.value(QStringLiteral("serialId")).toLongLong());
            break;
        case Write::DeleteSerial:
            r = co_await repo.deleteSerialNumber(a.value(QStringLiteral("serialId")).toLongLong());
            break;
        case Write::DeleteBatch:
            r = co_await repo.deleteBatch(a.value(QStringLiteral("batchId")).toLongLong());
            break;
        }
    } catch (const std::exception &e) {
        // A thrown error ends the write here, with no reload and no changed(). A reply that merely
        // reports failure does not throw, so it goes on to the reload and the toast below.
        if (kind == Write::AddSerial)
            qWarning().noquote() << prefix + QString::fromUtf8(e.what());
        ToastBus::show(prefix + QString::fromUtf8(e.what()));
        co_return;
    }
    // If the screen went away during the request, there is nothing to refresh and no toast is
    // shown.
    if (!self)
        co_return;
    if (serials)
        co_await self->loadSerialNumbers();
    // Tested again because the serial reload above is another await during which the screen can go
    // away.
    if (self && batchList)
        co_await self->loadBatches();
    if (kind == Write::Link)
        fallback = r.ok() ? QStringLiteral("Serial numbers linked to batch successfully") : QStringLiteral("Failed to link");
    if (kind == Write::Unlink)
        fallback = r.ok() ? QStringLiteral("Serial number unlinked from batch") : QStringLiteral("Failed to unlink");
    // A non-empty message in the reply wins over the fallback text. Only coroutine locals are used
    // here, so the toast appears even if the screen closed during the reload.
    ToastBus::showAsSent(r.message && !r.message->isEmpty() ? *r.message : LocalString::instance().text(fallback));
    // Emitted after the reloads, so a listener finds the lists already refreshed.
    if (self)
        Q_EMIT self->changed();
}

void SerialNumberScreen::addSerialNumber(const QVariantMap &values)
{
    kvsync::startDetached(runWrite(Write::AddSerial, values), QStringLiteral("Add serial number"));
}

// The checks run from cheap to strict: blank text is refused silently, then the number rule and
// the 1 to 1000 range each explain themselves in a toast. True means that the write was started,
// not that it succeeded; its outcome comes later as a toast.
bool SerialNumberScreen::generate(const QString &prefix, const QString &countText)
{
    if (countText.trimmed().isEmpty())
        return false;
    if (const QString why = numberrules::error(countText, LocalString::instance().text(QStringLiteral("num_of_serials")),
                                               numberrules::named(QStringLiteral("wholeQuantity")));
        !why.isEmpty()) {
        ToastBus::show(why);
        return false;
    }
    const auto n = parseCount(countText);
    if (!n) {
        ToastBus::show(QStringLiteral("Please enter a valid count (1-1000)"));
        return false;
    }
    kvsync::startDetached(runWrite(Write::Generate, {{QStringLiteral("prefix"), prefix}, {QStringLiteral("count"), *n}}),
                          QStringLiteral("Generate serial numbers"));
    return true;
}

void SerialNumberScreen::addBatch(const QVariantMap &values)
{
    kvsync::startDetached(runWrite(Write::AddBatch, values), QStringLiteral("Add batch"));
}

// Sends the ids as given. Leaving out serials already in the batch is the work of idsToLink(),
// which the caller runs beforehand if it wants that.
void SerialNumberScreen::linkSerials(const QVariantList &serialIds, qint64 batchId)
{
    kvsync::startDetached(
        runWrite(Write::Link, {{QStringLiteral("serialIds"), serialIds}, {QStringLiteral("batchId"), batchId}}),
        QStringLiteral("Link serial numbers"));
}

void SerialNumberScreen::unlinkSerial(qint64 serialId)
{
    kvsync::startDetached(runWrite(Write::Unlink, {{QStringLiteral("serialId"), serialId}}), QStringLiteral("Unlink"));
}

void SerialNumberScreen::deleteSerial(qint64 serialId)
{
    kvsync::startDetached(runWrite(Write::DeleteSerial, {{QStringLiteral("serialId"), serialId}}),
                          QStringLiteral("Delete serial number"));
}

void SerialNumberScreen::deleteBatch(qint64 batchId)
{
    kvsync::startDetached(runWrite(Write::DeleteBatch, {{QStringLiteral("batchId"), batchId}}),
                          QStringLiteral("Delete batch"));
}
