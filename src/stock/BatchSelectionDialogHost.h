#pragma once
// Where the batch selection orchestrator meets the window: it asks for the combined dialog and the error
// dialogs by signal, and the window's launcher answers with the dialog's result. One dialog at a time;
// each request carries a token that its answer repeats.

#include "stock/BatchSelectionOrchestrator.h"

#include <QHash>
#include <QObject>
#include <QVariant>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

class BatchSelectionDialogHost : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    static BatchSelectionDialogHost &instance();
    static BatchSelectionDialogHost *create(QQmlEngine *, QJSEngine *);

    // The presenter that goes through this host (the product comes from the inventory catalogue).
    static BatchSelectionPresenter presenter();

    // The launcher's answer: the dialog's result map, or undefined when it was closed.
    Q_INVOKABLE void completeDialog(int token, const QVariant &result);

    QCoro::Task<std::optional<BatchSelectionResult>> openCombinedDialog(BatchSerialDialogRequest request);

Q_SIGNALS:
    // {"productId", "variantId", "quantity", "allowBatchSelection", "requiresSerialNumber", "productName"}
    void dialogRequested(int token, const QVariantMap &request);
    void dialogCompleted(int token, const QVariant &result);
    void errorRequested(const QString &code, const QString &message);
    void messageRequested(const QString &title, const QString &message);

private:
    // Private and explicit: a public default constructor (an inherited QObject one is public) makes the QML
    // engine build a singleton of its own instead of calling create(), and the launcher listens to that one.
    BatchSelectionDialogHost() = default;
    int m_nextToken = 1;
    QHash<int, QVariant> m_answers;
};
