/*
 * Turns download reports and dialog clicks into property changes and signals; the dialogs watch
 * the properties, and the code running the update waits for `answered`.
 */
#include "start/NewUpdateDownloadController.h"

#include <QDebug>
#include <QQmlEngine>
#include <cmath>

NewUpdateDownloadController::NewUpdateDownloadController(QObject *parent) : QObject(parent)
{
    // Keeps the QML engine from deleting an object that C++ owns.
    QQmlEngine::setObjectOwnership(this, QQmlEngine::CppOwnership);
}

int NewUpdateDownloadController::percent() const
{
    // Rounds to the nearest whole number: 1 of 8 bytes is 12.5 and shows as 13.
    return int(std::lround(progress() * 100.0));
}

void NewUpdateDownloadController::reportProgress(qint64 received, qint64 total)
{
    setReceivedBytes(received);
    setTotalBytes(total);
    if (total <= 0)
        return;
    const int before = percent();
    setProgress(std::clamp(double(received) / double(total), 0.0, 1.0));
    // One line per whole percent (a large file reports thousands of chunks).
    if (percent() != before)
        qInfo().noquote() << QStringLiteral("⬇️ Download progress: %1").arg(percentText());
}

void NewUpdateDownloadController::ask(const InstallHandoff::Prompt &prompt)
{
    setConfirmationTitle(prompt.title);
    setConfirmationText(prompt.text);
    setConfirmationButton(prompt.button);
    setConfirmationOpen(true);
}

void NewUpdateDownloadController::answer(bool accepted)
{
    // A second click finds the dialog closed and emits nothing, so one question gets one answer.
    if (!confirmationOpen())
        return;
    setConfirmationOpen(false);
    Q_EMIT answered(accepted);
}
