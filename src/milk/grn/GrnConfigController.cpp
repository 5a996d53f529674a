/*
 * Loads and saves a store's goods receipt settings and drives the POS stock sync: its on/off flag,
 * the backfill and the reconciliation. Coroutines do the requests, and plain methods wrap them for
 * QML and report the end by signals. save refuses until load has filled m_config. The sync flag is
 * one key of a metadata object that is written back whole, so setPosSync goes through loadPosSync
 * first. Coroutines that touch the controller after a wait hold a QPointer to learn whether it
 * still exists.
 */
#include "milk/grn/GrnConfigController.h"

#include "core/QmlJson.h"
#include "i18n/LocalString.h"
#include "milk/grn/Grn.h"
#include "milk/core/MilkDistributionRepo.h"
#include "milk/core/MilkJson.h"
#include "milk/core/UserAccess.h"

#include <QDebug>
#include <QPointer>

namespace {

using milk::lenient::field;

} // namespace

using namespace milk::grn;

// ---- configuration -----------------------------------------------------------------------------------

GrnConfigController::GrnConfigController(QObject *parent) : MilkMasterController(parent) {}

// The cast picks the QObject overload; a bare nullptr would fit the shared_ptr one as well and be
// ambiguous.
GrnConfigController::GrnConfigController(std::shared_ptr<MilkDistributionRepo> repo)
    : GrnConfigController(static_cast<QObject *>(nullptr))
{
    m_repo = std::move(repo);
}

void GrnConfigController::onInit() { reload(); }

QCoro::Task<> GrnConfigController::load()
{
    QPointer<GrnConfigController> self(this);
    const Json callArgs6 = Json{{"storeId", json::ss(milk::selectedStoreId())}};
    const auto answer = co_await send(QStringLiteral("getGrnConfig"), callArgs6,
                                      {nullptr, nullptr, "Failed to load GRN config"}, true);
    // Without an answer the settings read earlier stay and no signal goes out.
    if (!self || !answer)
        co_return;
    // A record read in part keeps what was read: the form shows it and saves only what it changes.
    m_config = readConfig(answer->data);
    Q_EMIT configChanged();
}

void GrnConfigController::reload() { detached::start(load()); }

QCoro::Task<bool> GrnConfigController::save(Json changes)
{
    // The factory's side (its owner or admin); a partner user never changes the store's settings.
    const bool factory = m_access && m_access->isFactorySide();
    // m_config only opens the gate here: its content is not sent, but without a loaded record
    // nothing is saved.
    if (!m_config) {
        toast(LocalString::instance().text(QStringLiteral("mtg_load_config_failed")));
        co_return false;
    }
    // The store id, then the settings as given (a "storeId" among them wins); the record's own keys stay home.
    Json body{{"storeId", json::ss(milk::selectedStoreId())}};
    for (auto it = changes.begin(); it != changes.end(); ++it)
        body[it.key()] = it.value();
    QPointer<GrnConfigController> self(this);
    const Json callArgs7 = Json{{"body", body}};
    const bool ok = co_await write(QStringLiteral("updateGrnConfig"), callArgs7,
                                   {"Only the factory owner can change the GRN configuration",
                                    "GRN config updated successfully", "Failed to update GRN config"},
                                   factory, [this] { return load(); });
    // If the controller died during the wait the result is false, even when the server took the
    // change.
    co_return self && ok;
}

QCoro::Task<> GrnConfigController::loadPosSync()
{
    const QString store = milk::selectedStoreId();
    // Leaves quietly and keeps the last known flag, whereas setPosSync tells the user about the
    // same lack.
    if (store.isEmpty() || !m_repo)
        co_return;
    QPointer<GrnConfigController> self(this);
    try {
        const Json args{{"storeId", json::ss(store)}};
        const BaseResponse answer = co_await m_repo->call(QStringLiteral("getDistributionConfig"), args);
        // A failed read leaves m_metadata untouched. setPosSync relies on this: it empties the
        // field first, so a field still empty afterwards means the read failed.
        if (!self || !answer.ok() || !answer.data.is_object())
            co_return;
        const auto meta = answer.data.find("metadata");
        // A configuration without metadata counts as read and empty, not as failed. Switching the
        // sync on there sends just {"posInventorySyncEnabled": true}.
        m_metadata = meta != answer.data.end() && meta->is_object() ? *meta : Json::object();
        // Keeps the store the request was made for, as the selection may change during the wait.
        m_metadataStore = store;
        // Only a JSON true switches the flag on; a missing key, null or the text "true" reads as
        // off.
        setPosSyncFlag(m_metadata->value("posInventorySyncEnabled", Json(false)) == Json(true));
    } catch (const std::exception &e) {
        qInfo().noquote() << "POS sync flag not read:" << e.what();
    }
}

QCoro::Task<bool> GrnConfigController::setPosSync(bool enabled)
{
    const QString store = milk::selectedStoreId();
    if (store.isEmpty() || !m_repo) {
        toast(LocalString::instance().text(QStringLiteral("mst_store_id_not_found")));
        co_return false;
    }
    QPointer<GrnConfigController> self(this);
    try {
        // The server replaces the metadata whole: it is read again just before, so the other settings
        // (cut-offs saved on another screen meanwhile and the like) go back as they stand now.
        m_metadata.reset();
        co_await loadPosSync();
        if (!self)
            co_return false;
        // Both tests guard the write: metadata of store A must not be sent to store B, and an
        // unread one would wipe the other settings.
        if (m_metadataStore != store || !m_metadata) {
            toast(LocalString::instance().text(QStringLiteral("mtg_update_failed")));
            co_return false;
        }
        // Works on a copy, so that a refused write leaves m_metadata as it was read.
        Json metadata = *m_metadata;
        metadata["posInventorySyncEnabled"] = enabled;
        const Json args{{"storeId", json::ss(store)}, {"metadata", metadata}};
        const BaseResponse answer = co_await m_repo->call(QStringLiteral("updateDistributionConfig"), args);
        if (!self)
            co_return false;
        if (!answer.ok()) {
            toast(answer.message.value_or(QStringLiteral("Failed to update")));
            co_return false;
        }
        m_metadata = metadata;
        setPosSyncFlag(enabled);
        toast(enabled ? QStringLiteral("POS sync enabled") : QStringLiteral("POS sync disabled"));
        co_return true;
    } catch (const std::exception &e) {
        // toast belongs to the controller, so an exception that arrives after its end is dropped
        // in silence.
        if (self)
            toast(LocalString::instance().text(QStringLiteral("mst_error_prefix")) + QString::fromUtf8(e.what()));
        co_return false;
    }
}

// Returns the server's object, or nothing after a toast. A reconciliation with tolerance 0.5 sends
// storeId, tolerance and createAdjustments; a backfill sends storeId alone. The method does not
// test the running flag itself, its callers do.
QCoro::Task<std::optional<Json>> GrnConfigController::posSyncTool(bool reconcile, Json options)
{
    const QString store = milk::selectedStoreId();
    if (store.isEmpty() || !m_repo) {
        toast(LocalString::instance().text(QStringLiteral("mst_store_id_not_found")));
        co_return std::nullopt;
    }
    QPointer<GrnConfigController> self(this);
    setIsPosSyncRunning(true);
    std::optional<Json> result;
    try {
        Json args{{"storeId", json::ss(store)}};
        for (auto it = options.begin(); it != options.end(); ++it)
            args[it.key()] = it.value();
        const QString operation = reconcile ? QStringLiteral("reconcilePosSync") : QStringLiteral("backfillPosSync");
        const BaseResponse answer = co_await m_repo->call(operation, args);
        if (!self)
            co_return std::nullopt;
        if (answer.ok() && answer.data.is_object())
            result = answer.data;
        else
            toast(answer.message.value_or(reconcile ? QStringLiteral("Reconciliation failed") : QStringLiteral("Backfill failed")));
    } catch (const std::exception &e) {
        if (!self)
            co_return std::nullopt;
        toast(LocalString::instance().text(QStringLiteral("mst_error_prefix")) + QString::fromUtf8(e.what()));
    }
    // Reached after a refusal and after a caught exception too; otherwise both tools would stay
    // locked. The early returns skip it only when the controller is gone.
    setIsPosSyncRunning(false);
    co_return result;
}

void GrnConfigController::reloadPosSync() { detached::start(loadPosSync()); }

void GrnConfigController::setPosSyncEnabled(bool enabled)
{
    QPointer<GrnConfigController> self(this);
    QCoro::connect(setPosSync(enabled), this, [self](bool ok) {
        if (self)
            Q_EMIT self->posSyncFinished(ok);
    });
}

void GrnConfigController::runBackfill()
{
    // One flag serves both tools, so a backfill also holds off a reconciliation. posSyncTool sets
    // it before its first wait, hence a second tap already finds it set.
    if (isPosSyncRunning())
        return;
    QPointer<GrnConfigController> self(this);
    QCoro::connect(posSyncTool(false, Json::object()), this, [self](std::optional<Json> r) {
        if (self && r)
            Q_EMIT self->posSyncResult(LocalString::instance().text(QStringLiteral("mgr_backfill_done")), backfillText(*r));
    });
}

void GrnConfigController::runReconcile(bool createAdjustments, double tolerance)
{
    if (isPosSyncRunning())
        return;
    QPointer<GrnConfigController> self(this);
    QCoro::connect(posSyncTool(true, Json{{"tolerance", tolerance}, {"createAdjustments", createAdjustments}}), this,
                   [self](std::optional<Json> r) {
                       if (self && r)
                           Q_EMIT self->posSyncResult(LocalString::instance().text(QStringLiteral("mgr_reconcile_result")), reconcileText(*r));
                   });
}

void GrnConfigController::update(const QVariantMap &changes)
{
    // A second update during a save is dropped and gets no saveFinished of its own.
    if (m_saving)
        return;
    m_saving = true;
    QPointer<GrnConfigController> self(this);
    QCoro::connect(save(json::fromQml(changes)), this, [self](bool ok) {
        if (!self)
            return;
        // Cleared before the signal, so that a handler of saveFinished can start the next update.
        self->m_saving = false;
        Q_EMIT self->saveFinished(ok);
    });
}
