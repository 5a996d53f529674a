#pragma once
// One product's serial numbers and batches for the serial-number management screen, and its writes
// through the serial/batch repository (each write reloads what it changed and reports the repository's
// message as a toast).

#include "core/KeyedRecordModel.h"
#include "core/Property.h"

#include <QCoroTask>
#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

class SerialNumberScreen : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    KV_PROPERTY(qint64, productId, setProductId, 0)
    KV_PROPERTY(QString, productName, setProductName, {})
    KV_READONLY_PROPERTY(bool, isLoading, setIsLoading, true)
    // The serials and the batches as rows keyed by id (a batch's row carries `linkedSerials`, how many
    // serials are in it); a reload updates a kept row in place.
    Q_PROPERTY(KeyedRecordModel *serialNumbers READ serialRows CONSTANT)
    Q_PROPERTY(KeyedRecordModel *batches READ batchRows CONSTANT)
    // The batch whose serials `focusSerials` lists (none: empty).
    KV_PROPERTY(QVariant, focusBatchId, setFocusBatchId, {})
    Q_PROPERTY(KeyedRecordModel *focusSerials READ focusSerialRows CONSTANT)
    KV_PROPERTY_MEMBERS(QVariantList, serialNumbers, setSerialNumbers, {})
    KV_PROPERTY_MEMBERS(QVariantList, batches, setBatches, {})
public:
    explicit SerialNumberScreen(QObject *parent = nullptr);

    KeyedRecordModel *serialRows() { return &m_serialRows; }
    KeyedRecordModel *batchRows() { return &m_batchRows; }
    KeyedRecordModel *focusSerialRows() { return &m_focusSerialRows; }

    QCoro::Task<> loadData();
    QCoro::Task<> loadSerialNumbers();
    QCoro::Task<> loadBatches();

    Q_INVOKABLE void load();
    Q_INVOKABLE void addSerialNumber(const QVariantMap &values);
    // False when the count is refused (the dialog stays); an empty count does nothing.
    Q_INVOKABLE bool generate(const QString &prefix, const QString &countText);
    Q_INVOKABLE void addBatch(const QVariantMap &values);
    Q_INVOKABLE void linkSerials(const QVariantList &serialIds, qint64 batchId);
    Q_INVOKABLE void unlinkSerial(qint64 serialId);
    Q_INVOKABLE void deleteSerial(qint64 serialId);
    Q_INVOKABLE void deleteBatch(qint64 batchId);

    Q_INVOKABLE static QString defaultPrefix(const QString &productName);
    // The count of a bulk generation: 1 to 1000, else none.
    static std::optional<int> parseCount(const QString &text);
    Q_INVOKABLE int linkedCount(const QVariant &batchId) const;
    // Batches a serial can move to; empty with the guard's toast shown.
    Q_INVOKABLE QVariantList linkCandidates(const QVariantMap &serial) const;
    // The chosen serial ids (in list order) not already in the batch; empty with the guard's toast shown.
    Q_INVOKABLE QVariantList idsToLink(const QVariantList &chosen, const QVariant &batchId) const;

Q_SIGNALS:
    void changed();

private:
    enum class Write { AddSerial, Generate, AddBatch, Link, Unlink, DeleteSerial, DeleteBatch };
    QCoro::Task<> runWrite(Write kind, QVariantMap args);
    void syncRows();

    KeyedRecordModel m_serialRows;
    KeyedRecordModel m_batchRows;
    KeyedRecordModel m_focusSerialRows;
};
