#pragma once
// The print-job dispatcher: finds the saved printers assigned a job's operation, builds the bytes once
// per paper width in use and hands them to the printer manager printer by printer. Kitchen tickets
// arrive split by printer and each share goes to the printer it names.

#include "core/Property.h"
#include "orders/OrderModel.h"
#include "printing/EscPos.h"
#include "printing/LabelPrint.h"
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
    Q_PROPERTY(QVariantList paperSizeSummary READ paperSizeSummary NOTIFY paperSizeSummaryChanged)

public:
    explicit PaperSizePrintController(QObject *parent = nullptr);

    QVariantList paperSizeSummary() const { return m_summary; }
    void getAllPrinterPaperSize();
    QCoro::Task<> getOrderBytes(OrderModel order);
    QCoro::Task<> printerOrderMain(OrderModel order);
    QCoro::Task<> printZReportMain(Json figures);
    QCoro::Task<> printLedgerDataMain(Json customer, Json entries);
    QCoro::Task<> printBookingConfirmationMain(Json appointment);
    // Labels built once ("CPCL" exactly, else TSPL) and sent to every saved printer assigned "BARCODE".
    QCoro::Task<> startPrintingBarcodeExactMain(QString mode, LabelProduct product, QString countText,
                                                std::optional<LabelVariant> variant = std::nullopt,
                                                LabelSettings settings = {});
    QCoro::Task<> printKotToAssignedDevices(QList<PrinterWiseItem> printerWiseItems, bool useKotPrintName);

    // The bytes of the last document-family job.
    const QByteArray &bytes58mm() const { return m_bytes58; }
    const QByteArray &bytes80mm() const { return m_bytes80; }

    // The family job: builds with `build` per width in use, sends to the printers assigned `operation`.
    using Builder = std::function<QCoro::Task<QByteArray>(PaperSize)>;
    QCoro::Task<> runFamilyJob(QString operation, QString label, Builder build);

Q_SIGNALS:
    void paperSizeSummaryChanged();

private:
    PrinterManagerController *manager() const;
    PrinterController *printer() const;

    QVariantList m_summary;
    QByteArray m_bytes58, m_bytes80;
};
