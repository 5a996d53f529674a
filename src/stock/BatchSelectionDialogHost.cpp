/*
 * Turns a batch and serial request into a signal carrying a numbered token, then suspends until an
 * answer with that token is stored. openCombinedDialog and completeDialog share m_answers, and
 * dialogCompleted merely wakes the waiter to look there. presenter() wraps the same object in
 * callbacks for the orchestrator.
 */
#include "stock/BatchSelectionDialogHost.h"

#include "stock/BatchSerialDialogModels.h"

#include <QCoroSignal>
#include <QJSEngine>
#include <QJSValue>
#include <QQmlEngine>

BatchSelectionDialogHost &BatchSelectionDialogHost::instance()
{
    // Created on the heap with no delete here, so static destruction at exit does not touch it.
    static BatchSelectionDialogHost *host = new BatchSelectionDialogHost;
    return *host;
}

BatchSelectionDialogHost *BatchSelectionDialogHost::create(QQmlEngine *, QJSEngine *)
{
    // With CppOwnership the engine leaves the object alone on teardown; C++ callers keep using the
    // same instance.
    QJSEngine::setObjectOwnership(&instance(), QJSEngine::CppOwnership);
    return &instance();
}

void BatchSelectionDialogHost::completeDialog(int token, const QVariant &result)
{
    // Stored before the signal: a waiter resumed by the emit checks m_answers straight away and
    // would otherwise go back to sleep.
    m_answers.insert(token, result);
    Q_EMIT dialogCompleted(token, result);
}

QCoro::Task<std::optional<BatchSelectionResult>>
BatchSelectionDialogHost::openCombinedDialog(BatchSerialDialogRequest request)
{
    const int token = m_nextToken++;
    QVariantMap map;
    map.insert(QStringLiteral("productId"), request.productId);
    map.insert(QStringLiteral("variantId"), request.variantId ? QVariant(*request.variantId) : QVariant());
    map.insert(QStringLiteral("quantity"), request.quantity);
    map.insert(QStringLiteral("allowBatchSelection"), request.allowBatchSelection);
    map.insert(QStringLiteral("requiresSerialNumber"), request.requiresSerialNumber);
    map.insert(QStringLiteral("productName"), request.productName);
    Q_EMIT dialogRequested(token, map);
    // A launcher may answer at once, inside the request.
    while (!m_answers.contains(token))
        co_await qCoro(this, &BatchSelectionDialogHost::dialogCompleted);
    const QVariant result = m_answers.take(token);
    const QVariant value = result.canConvert<QJSValue>() ? result.value<QJSValue>().toVariant() : result;
    // An empty map counts as a closed dialog.
    if (!value.isValid() || value.isNull() || value.toMap().isEmpty())
        co_return std::nullopt;
    co_return selectionResultFromMap(value.toMap());
}

BatchSelectionPresenter BatchSelectionDialogHost::presenter()
{
    BatchSelectionPresenter p;
    p.openCombinedDialog = [](BatchSerialDialogRequest r) { return instance().openCombinedDialog(std::move(r)); };
    p.showErrorDialog = [](const BatchSerialException &e) { Q_EMIT instance().errorRequested(e.code(), e.message()); };
    p.showMessage = [](const QString &title, const QString &message) {
        Q_EMIT instance().messageRequested(title, message);
    };
    return p;
}
