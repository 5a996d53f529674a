#pragma once
// The printer REST calls: the saved printers of the selected store, the per-printer split of kitchen
// tickets, and adding, editing and deleting a saved printer. No state; each call stands alone.

#include "net/BaseResponse.h"
#include "printing/EscPos.h"
#include "printing/PrinterModel.h"

#include <QCoroTask>
#include <QList>
#include <QStringList>

class PrinterManagarRepo
{
public:
    QCoro::Task<BaseResponse> fetchPrinters();
    QCoro::Task<BaseResponse> getPrinterItemsByKotId(qint64 kotId);
    QCoro::Task<BaseResponse> getPrinterItemsByOrderId(qint64 orderId);
    // Never raises; the outcome is a toast.
    QCoro::Task<> addPrinter(BluetoothPrinter printer, QString type, PaperSize paperSize, QStringList operations,
                             QList<qint64> categories, QString nickName);
    // Raises std::runtime_error("Failed to update printer: ...") when the request fails.
    QCoro::Task<> editPrinter(QString printerId, BluetoothPrinter printer, QString type, PaperSize paperSize,
                              QStringList operations, QList<qint64> categories, QString nickName);
    // Whether the server confirmed; raises std::runtime_error("Failed to delete printer: ...") on failure.
    QCoro::Task<bool> deletePrinter(QString printerId);

    // The add and edit body (13 keys, in order).
    static Json printerBody(const BluetoothPrinter &printer, const QString &type, PaperSize paperSize,
                            const QStringList &operations, const QList<qint64> &categories, const QString &nickName);
};
