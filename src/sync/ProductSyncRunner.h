#pragma once
// The whole inventory pull behind a progress dialog: Master Data, Products, Categories, Addons and Addon
// Categories, then the catalogue screens reload. `ProductSyncButtonState` drives it for the sync button;
// `ProductSyncRunner::runSyncWithDialog` for callers without a button of their own.

#include "core/Property.h"
#include "core/Seam.h"
#include "net/BaseResponse.h"

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <optional>

// One value of a run's progress.
struct SyncProgressData
{
    int currentBatch = 0;
    int totalBatches = 0;
    int productsSynced = 0;
    bool isComplete = false;
    std::optional<QString> errorMessage;
    QString phaseLabel = QStringLiteral("Products");
    std::optional<QString> completionSummary;
};

// The observable holder the progress dialog draws.
class SyncProgressHolder : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by a sync run")
    Q_PROPERTY(int currentBatch READ currentBatch NOTIFY changed)
    Q_PROPERTY(int totalBatches READ totalBatches NOTIFY changed)
    Q_PROPERTY(int productsSynced READ productsSynced NOTIFY changed)
    Q_PROPERTY(bool isComplete READ isComplete NOTIFY changed)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY changed)
    Q_PROPERTY(bool failed READ failed NOTIFY changed)
    Q_PROPERTY(bool succeeded READ succeeded NOTIFY changed)
    Q_PROPERTY(QString phaseLabel READ phaseLabel NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString batchText READ batchText NOTIFY changed)
    Q_PROPERTY(QString detailText READ detailText NOTIFY changed)
    Q_PROPERTY(double fraction READ fraction NOTIFY changed)
    Q_PROPERTY(bool cancelled READ cancelled NOTIFY changed)
public:
    using QObject::QObject;

    const SyncProgressData &value() const { return m_value; }
    // Back to the start value (a new run).
    void reset()
    {
        m_value = SyncProgressData{};
        m_cancelled = false;
        Q_EMIT changed();
    }
    // The dialog's Cancel: the run stops at its next step (a page call waiting on the server ends at once).
    Q_INVOKABLE void cancel();
    bool cancelled() const { return m_cancelled; }
    // Fields not given keep their value; a given none counts as not given.
    void update(std::optional<int> currentBatch = {}, std::optional<int> totalBatches = {},
                std::optional<int> productsSynced = {}, std::optional<bool> isComplete = {},
                std::optional<QString> errorMessage = {}, std::optional<QString> phaseLabel = {},
                std::optional<QString> completionSummary = {});

    int currentBatch() const { return m_value.currentBatch; }
    int totalBatches() const { return m_value.totalBatches; }
    int productsSynced() const { return m_value.productsSynced; }
    bool isComplete() const { return m_value.isComplete; }
    QString errorMessage() const { return m_value.errorMessage.value_or(QString()); }
    bool failed() const { return m_value.errorMessage.has_value(); }
    bool succeeded() const { return m_value.isComplete && !failed(); }
    QString phaseLabel() const { return m_value.phaseLabel; }
    // "Sync Completed!", "Sync Failed" or "Syncing <phase>...".
    QString title() const;
    // "Batch n of m", or "Preparing sync..." before a phase reported.
    QString batchText() const;
    // The summary on success, else "<count> <phase in lower case> synced"; empty while preparing or failed.
    QString detailText() const;
    double fraction() const;

Q_SIGNALS:
    void changed();
    void cancelRequested();

private:
    SyncProgressData m_value;
    bool m_cancelled = false;
};

// How a run reaches the screen; filled in the composition root (the window's dialog).
struct SyncDialogHost
{
    // Opens the progress dialog over the holder; false when there is no window to open it in.
    Seam<bool(SyncProgressHolder *, bool withDoneAction)> openProgress{"Sync.openProgress"};
    Seam<void()> closeProgress{"Sync.closeProgress", SeamBase::Optional};
    Seam<void(const QString &)> toast{"Sync.toast", SeamBase::Optional};
};

// The window's progress dialog of a run without a button of its own (hosted by the main window).
class SyncRunnerDialog : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Found in the registry")
public:
    using QObject::QObject;
    static SyncRunnerDialog *ensureRegistered();
    // A window listens for the dialog.
    bool isHosted() const;

Q_SIGNALS:
    void openProgressRequested(SyncProgressHolder *progress, bool withDoneAction);
    void closeProgressRequested();
};

class ProductSyncButtonState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    KV_READONLY_PROPERTY(bool, isSyncing, setIsSyncing, false)
    KV_READONLY_PROPERTY(QString, lastSyncFormatted, setLastSyncFormatted, {})
    KV_READONLY_PROPERTY(int, productsCount, setProductsCount, 0)
    KV_READONLY_PROPERTY(int, categoriesCount, setCategoriesCount, 0)
    KV_READONLY_PROPERTY(int, addonsCount, setAddonsCount, 0)
    KV_READONLY_PROPERTY(int, addonCategoriesCount, setAddonCategoriesCount, 0)
    Q_PROPERTY(QString tooltip READ tooltip NOTIFY tooltipChanged)
    Q_PROPERTY(SyncProgressHolder *progress READ progress NOTIFY progressChanged)
public:
    explicit ProductSyncButtonState(QObject *parent = nullptr);

    QString tooltip() const;
    SyncProgressHolder *progress() const { return m_progress; }

    Q_INVOKABLE void loadSyncStatus();
    // The tap: nothing while a run is in progress.
    Q_INVOKABLE void tap();
    QCoro::Task<> syncProducts();

Q_SIGNALS:
    void tooltipChanged();
    void progressChanged();
    void openProgressRequested(SyncProgressHolder *progress);
    void closeProgressRequested();
    // The failure dialog with the reason (the server's own message when it gave one); "Retry" starts a
    // new run once this one has ended.
    void failureRequested(const QString &message);
    void toastRequested(const QString &message);

private:
    SyncProgressHolder *m_progress = nullptr;
};

class ProductSyncRunner
{
public:
    static SyncDialogHost &host();
    // A run's failure as the dialogs show it: the known texts and their "Network ...: " openings in the
    // session's language, anything else (the server's own words) as it came.
    static QString shownFailure(const QString &text);
    static QCoro::Task<BaseResponse> runSyncWithDialog();
};
