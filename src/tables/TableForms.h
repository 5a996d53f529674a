#pragma once
// The tables management screen's rules: the add/edit and bulk-creation submits with their checks, the
// tile menu and availability switch, the store's table-ordering switch, and the QR card's content and
// file names.

#include "orders/BulkTableResponse.h"

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QVariant>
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

Q_SIGNALS:
    void saved(bool ok);

private:
    static void switchTableOrderingOn();
};
