#pragma once
// The print-job dispatcher: finds the saved printers assigned a job's operation, builds the bytes once
// per paper width in use and hands them to the printer manager. Every printer of a job is sent to at
// once and on its own, so a dead printer never holds up another; a failed send is kept with its bytes
// (printer name and message) until it is retried or dismissed. Kitchen tickets arrive split by printer
// and each share goes to the printer it names.

#include "core/KeyedRecordModel.h"
#include "core/Property.h"
#include "marketplace/VendaloModels.h"
#include "orders/OrderModel.h"
#include "printing/EscPos.h"
#include "printing/LabelPrint.h"
#include "printing/PrinterModel.h"
#include "printing/PrinterWiseItem.h"

#include <QByteArray>
#include <QCoroTask>
#include <QObject>
#include <QVariantList>
#include <functional>
#include <QtQml/qqmlregistration.h>

class PrinterController;
class PrinterManagerController;

class PaperSizePrintController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("found through the registry")
    // {key, printer, message} of the sends that failed, oldest first, kept by key: a retry or dismiss takes
    // its own row away and leaves the others as drawn.
    Q_PROPERTY(KeyedRecordModel *failedPrints READ failedPrintRows CONSTANT)

public:
    explicit PaperSizePrintController(QObject *parent = nullptr);

    QVariantList paperSizeSummary() const { return m_summary; }
    void getAllPrinterPaperSize();
    QCoro::Task<> getOrderBytes(OrderModel order);
    QCoro::Task<> printerOrderMain(OrderModel order);
    QCoro::Task<> printZReportMain(Json figures);
    QCoro::Task<> printLedgerDataMain(Json customer, Json entries);
    QCoro::Task<> printBookingConfirmationMain(Json appointment);
    // Labels built once ("CPCL" exactly, else TSPL) and sent to every saved printer assigned "BARCODE",
    // with the label designer's layout unless `settings` is given. A count that is no number prints one
    // label; a count below 1 prints nothing.
    struct LabelOutcome
    {
        enum Kind { Sent, NoPrinter, Failed, BadCount };
        Kind kind = Sent;
        QStringList printers;       // sent to
        QStringList failedPrinters; // with `message` of the first failure
        QString message;            // what the user is told
    };
    QCoro::Task<LabelOutcome> startPrintingBarcodeExactMain(QString mode, LabelProduct product, QString countText,
                                                            std::optional<LabelVariant> variant = std::nullopt,
                                                            std::optional<LabelSettings> settings = std::nullopt);
    // Marketplace documents, sent to the printers assigned "VENDALO".
    QCoro::Task<> printVendaloBillMain(VendaloItem order);
    QCoro::Task<> printVendaloKotMain(QString customerName, qint64 orderId, QList<QPair<QString, qint64>> items,
                                      QStringList instructions, QString date);
    QCoro::Task<> printKotToAssignedDevices(QList<PrinterWiseItem> printerWiseItems, bool useKotPrintName);

    // The bytes of the last document-family job.
    const QByteArray &bytes58mm() const { return m_bytes58; }
    const QByteArray &bytes80mm() const { return m_bytes80; }

    // The family job: builds with `build` per width in use, sends to the printers assigned `operation`.
    using Builder = std::function<QCoro::Task<QByteArray>(PaperSize)>;
    QCoro::Task<> runFamilyJob(QString operation, QString label, Builder build);

    // One printer's part of a job.
    struct Send
    {
        PrinterModel printer;
        QByteArray bytes;
    };
    // Starts every send at once; completes when each has succeeded or been recorded as failed.
    QCoro::Task<> sendEach(QList<Send> sends);
    // Keeps a send that could not go out for Retry (the cashier sees it with the message).
    void keepFailed(const Send &send, const QString &message);
    struct Failure
    {
        Send send;
        QString message;
        quint64 ticket = 0; // the failure's own number, its row's key
    };
    static constexpr qsizetype kMaxFailures = 20; // the oldest are dropped beyond this
    const QList<Failure> &failures() const { return m_failures; }
    QVariantList failedPrintsView() const;
    KeyedRecordModel *failedPrintRows() { return &m_failedPrintRows; }
    // Sends a failed job again (it leaves the list, and comes back if it fails again).
    QCoro::Task<> retry(int index);
    Q_INVOKABLE void retryFailed(int index);
    Q_INVOKABLE void dismissFailed(int index);

Q_SIGNALS:
    void paperSizeSummaryChanged();
    void failedPrintsChanged();
    // A send to `printer` failed with `message`.
    void printFailed(const QString &printer, const QString &message);

private:
    PrinterManagerController *manager() const;
    PrinterController *printer() const;

    QCoro::Task<> sendOne(Send send);

    QVariantList m_summary;
    QList<Failure> m_failures;
    quint64 m_lastFailureTicket = 0;
    KeyedRecordModel m_failedPrintRows;
    QByteArray m_bytes58, m_bytes80;
};
