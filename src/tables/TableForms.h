#pragma once
// The tables management screen's rules: the add/edit and bulk-creation submits with their checks, the
// tile menu and availability switch, the store's table-ordering switch, and the QR card's content and
// file names.

#include "orders/BulkTableResponse.h"
#include "core/Seam.h"

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

class TableForms : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Found in the registry")
public:
    explicit TableForms(QObject *parent = nullptr) : QObject(parent) {}
    static TableForms *instance();

    // The add/edit dialog's submit: false keeps the dialog open (a refused value, toasted).
    Q_INVOKABLE bool submitTable(bool isAdd, const QVariant &table = {});
    QCoro::Task<bool> submitTableTask(bool isAdd, std::optional<BulkTables> table);
    // The bulk dialog's submit: false keeps it open.
    Q_INVOKABLE bool submitBulk();
    QCoro::Task<bool> submitBulkTask();
    // "Create One by One": a cleared form.
    Q_INVOKABLE void startAdd();
    // The tile menu's Edit: false (toasted) when the table cannot be edited; fills the form otherwise.
    Q_INVOKABLE bool prepareEdit(const QVariant &table);
    Q_INVOKABLE bool canDelete(const QVariant &table);
    Q_INVOKABLE void deleteTable(const QVariant &table);
    // The availability switch after its confirmation.
    Q_INVOKABLE void setAvailability(const QVariant &table, bool available);
    // The store's table-ordering switch.
    Q_INVOKABLE void setTableOrdering(bool on);

    static QString qrContent(const QString &storeUrl, const BulkTables &table);
    Q_INVOKABLE QString qrContentFor(const QVariant &table) const;
    static QString qrFileName(const QString &storeName, const QString &tableText);
    Q_INVOKABLE QString qrFileNameFor(const QVariant &table) const;
    // Full paths for the card's PNG: the Downloads folder (created when missing) or the documents folder.
    Q_INVOKABLE static QString downloadPath(const QString &fileName);
    Q_INVOKABLE static QString documentsPath(const QString &fileName);
    Q_INVOKABLE static bool fileWritten(const QString &path);
    Q_INVOKABLE static void openFile(const QString &path);
    Q_INVOKABLE static void copyText(const QString &text);
    // The card grabbed into a temporary PNG, written under the table's file name in the documents folder
    // and shared with the catalogue text: {"status": "shared" | "fallback" | "failed", "path", "text"};
    // "fallback" (the share failed, the text is on the clipboard) asks for the "QR Code Ready" dialog.
    Q_INVOKABLE QVariantMap shareQr(const QString &grabbedFile, const QVariant &table);
    // The card written into the Downloads folder and opened; returns the path or "".
    Q_INVOKABLE QString downloadQr(const QString &grabbedFile, const QVariant &table);
    // Where the card is grabbed before it is written under its own name.
    Q_INVOKABLE static QString grabPath();
    // Starts the file browser at the file.
    Q_INVOKABLE static bool openFileLocation(const QString &path);
    // The system share of one file with a text and a subject (tests replace it).
    static Seam<bool(const QString &path, const QString &text, const QString &subject)> &shareFacility();

Q_SIGNALS:
    void saved(bool ok);

private:
    static void switchTableOrderingOn();
};
