#pragma once
// The factory's receipt settings and the POS stock sync tools.

#include "core/Json.h"
#include "core/Property.h"
#include "milk/grn/Grn.h"
#include "milk/core/MilkMasterController.h"

#include <QDateTime>
#include <QHash>
#include <QVariantMap>
#include <optional>

class GrnConfigController : public MilkMasterController
{
    Q_OBJECT
    Q_PROPERTY(QVariantMap config READ config NOTIFY configChanged)
    Q_PROPERTY(bool loaded READ loaded NOTIFY configChanged)
    KV_READONLY_PROPERTY(bool, posSyncEnabled, setPosSyncFlag, false)
    KV_READONLY_PROPERTY(bool, isPosSyncRunning, setIsPosSyncRunning, false)
public:
    explicit GrnConfigController(QObject *parent = nullptr);
    explicit GrnConfigController(std::shared_ptr<MilkDistributionRepo> repo);
    void onInit();

    QVariantMap config() const { return m_config ? json::toVariant(*m_config).toMap() : QVariantMap(); }
    bool loaded() const { return m_config.has_value(); }

    QCoro::Task<> load();
    QCoro::Task<bool> save(Json changes);

    // The POS stock sync: its flag in the distribution configuration's metadata (a change is merged over
    // the metadata read just before it), the backfill and the reconciliation.
    QCoro::Task<> loadPosSync();
    QCoro::Task<bool> setPosSync(bool enabled);
    QCoro::Task<std::optional<Json>> posSyncTool(bool reconcile, Json options);

    Q_INVOKABLE void reload();
    Q_INVOKABLE void update(const QVariantMap &changes);
    Q_INVOKABLE void reloadPosSync();
    Q_INVOKABLE void setPosSyncEnabled(bool enabled);
    Q_INVOKABLE void runBackfill();
    Q_INVOKABLE void runReconcile(bool createAdjustments, double tolerance);

Q_SIGNALS:
    void configChanged();
    void saveFinished(bool ok);
    void posSyncFinished(bool ok);
    // The tool's result as the dialog shows it.
    void posSyncResult(const QString &title, const QString &text);

private:
    std::optional<Json> m_config;
    std::optional<Json> m_metadata; // the distribution configuration's metadata, last read
    QString m_metadataStore;
    bool m_saving = false;
};
