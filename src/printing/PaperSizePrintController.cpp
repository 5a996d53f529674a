#include "printing/PaperSizePrintController.h"

#include "core/Registry.h"
#include "printing/PrinterController.h"
#include "printing/PrinterManagerController.h"
#include "ui/DateTimeUtils.h"

#include <QDateTime>
#include <QDebug>

namespace {
QCoro::Task<QByteArray> noBytes()
{
    co_return QByteArray();
}
} // namespace

PaperSizePrintController::PaperSizePrintController(QObject *parent) : QObject(parent)
{
    if (auto *m = manager())
        connect(m, &PrinterManagerController::printersLoaded, this, &PaperSizePrintController::getAllPrinterPaperSize);
}

PrinterManagerController *PaperSizePrintController::manager() const
{
    return Registry::instance().tryFind<PrinterManagerController>();
}

PrinterController *PaperSizePrintController::printer() const
{
    return Registry::instance().tryFind<PrinterController>();
}

void PaperSizePrintController::getAllPrinterPaperSize()
{
    m_summary.clear();
    QStringList order;
    QHash<QString, int> counts;
    if (auto *m = manager()) {
        for (const PrinterModel &p : m->savedPrinterList()) {
            const QString t = p.paperSize.value_or(QStringLiteral("80mm")).toLower().trimmed();
            const QString cls = t.contains(QLatin1String("58"))   ? QStringLiteral("58mm")
                                : t.contains(QLatin1String("80")) ? QStringLiteral("80mm")
                                                                   : QStringLiteral("Unknown");
            if (!counts.contains(cls))
                order << cls;
            counts[cls] += 1;
        }
    }
    for (const QString &cls : order)
        m_summary << QVariantMap{{cls, counts[cls]}};
    qDebug().noquote() << "🖨️ Paper Size Summary: " << m_summary;
    Q_EMIT paperSizeSummaryChanged();
}

QCoro::Task<> PaperSizePrintController::getOrderBytes(OrderModel order)
{
    auto *p = printer();
    Builder build = [p, order](PaperSize paper) { return p ? p->generateOrderBytes(order, paper) : noBytes(); };
    const QString none;
    co_await runFamilyJob(none, none, build);
}

QCoro::Task<> PaperSizePrintController::printerOrderMain(OrderModel order)
{
    qDebug().noquote() << "🧾 Starting printerOrderMain() for order: " + order.billNo();
    auto *p = printer();
    Builder build = [p, order](PaperSize paper) { return p ? p->generateOrderBytes(order, paper) : noBytes(); };
    const QString operation = QStringLiteral("ORDER");
    const QString label = order.billNo();
    co_await runFamilyJob(operation, label, build);
    qDebug().noquote() << "🏁 printerOrderMain() completed for order: " + order.billNo();
}

QCoro::Task<> PaperSizePrintController::printZReportMain(Json figures)
{
    qDebug().noquote() << "📊 Starting printZReportMain()";
    auto *p = printer();
    Builder build = [p, figures](PaperSize) { return p ? p->generateZReportBytes(figures) : noBytes(); };
    const QString operation = QStringLiteral("REPORT");
    const QString none;
    co_await runFamilyJob(operation, none, build);
    qDebug().noquote() << "🏁 printZReportMain() completed";
}

QCoro::Task<> PaperSizePrintController::printLedgerDataMain(Json customer, Json entries)
{
    qDebug().noquote() << "📋 Starting printLedgerDataMain()";
    auto *p = printer();
    Builder build = [p, customer, entries](PaperSize paper) {
        return p ? p->generateLedgerData(entries, customer, paper) : noBytes();
    };
    const QString operation = QStringLiteral("LEDGERDATA");
    const QString none;
    co_await runFamilyJob(operation, none, build);
    qDebug().noquote() << "🏁 printLedgerDataMain() completed";
}

QCoro::Task<> PaperSizePrintController::printBookingConfirmationMain(Json appointment)
{
    qDebug().noquote() << "📅 Starting printBookingConfirmationMain()";
    auto *p = printer();
    Builder build = [p, appointment](PaperSize paper) {
        return p ? p->generateBookingConfirmationPrint(appointment, paper) : noBytes();
    };
    const QString operation = QStringLiteral("APPOINTMENT");
    const QString none;
    co_await runFamilyJob(operation, none, build);
    qDebug().noquote() << "🏁 printBookingConfirmationMain() completed";
}

QCoro::Task<> PaperSizePrintController::startPrintingBarcodeExactMain(QString mode, LabelProduct product,
                                                                     QString countText,
                                                                     std::optional<LabelVariant> variant,
                                                                     LabelSettings settings)
{
    const QString tag = QStringLiteral("[🖨️ ExactPrint]");
    qDebug().noquote() << tag + " ▶️ Starting Exact Print Task. Mode: " + mode;
    try {
        bool ok = false;
        int count = countText.trimmed().toInt(&ok);
        if (!ok)
            count = 1;
        const LabelStore store = labels::currentStore();
        QByteArray bytes;
        if (mode == QLatin1String("CPCL")) {
            qDebug().noquote() << tag + " Generating CPCL Bytes...";
            bytes = labels::cpcl(settings, product, variant, count, store);
        } else {
            qDebug().noquote() << tag + " Generating TSPL Bytes...";
            bytes = labels::tspl(settings, product, variant, count, store);
        }
        qDebug().noquote() << tag + " Generated " + QString::number(bytes.size()) + " bytes. Sending to printer...";
        auto *m = manager();
        if (!m || m->savedPrinterList().isEmpty()) {
            qDebug().noquote() << "⚠️ No saved printers found. Printing aborted.";
            co_return;
        }
        const QList<PrinterModel> printers = m->savedPrinterList();
        qDebug().noquote() << "🖨️ Total Saved Printers: " + QString::number(printers.size());
        int printed = 0, skipped = 0, failed = 0;
        for (const PrinterModel &pr : printers) {
            const QString name = pr.name.value_or(QString());
            const QString paper = pr.paperSize.value_or(QStringLiteral("Unknown"));
            if (!pr.hasOperation(QStringLiteral("BARCODE"))) {
                qDebug().noquote() << "⏭️ Skipped " + name + " — Not assigned for BARCODE operation";
                ++skipped;
                continue;
            }
            try {
                qDebug().noquote() << "🔍 Processing printer: " + name + " | Paper: " + paper;
                const PrinterModelThermal device = PrinterManagerController::createDevice(pr);
                const bool is58 = paper.contains(QLatin1String("58"));
                if (!is58 && !paper.contains(QLatin1String("80"))) {
                    qDebug().noquote() << "⚠️ Unknown paper size '" + paper + "' for " + name + ". Skipped.";
                    ++skipped;
                    continue;
                }
                const QString width = is58 ? QStringLiteral(" (58mm)") : QStringLiteral(" (80mm)");
                if (bytes.isEmpty()) {
                    qDebug().noquote() << "⚠️ Skipped " + name + width + " — No bytes generated";
                    ++skipped;
                    continue;
                }
                qDebug().noquote() << "📤 Sending " + QString::number(bytes.size()) + " bytes to " + name + width;
                co_await m->printToPrinter(device, bytes);
                qDebug().noquote() << "✅ Successfully printed on " + name + width;
                ++printed;
            } catch (const std::exception &e) {
                qWarning().noquote() << "❌ Failed to print on " + name + ": " + QString::fromUtf8(e.what());
                ++failed;
            }
        }
        qDebug().noquote() << QStringLiteral("🏁 printBarcodeMain() completed | ✅ Success: %1 | ⏭️ Skipped: %2 | ❌ Failed: %3")
                                  .arg(printed)
                                  .arg(skipped)
                                  .arg(failed);
        qDebug().noquote() << tag + " ✅ Print task completed.";
    } catch (const std::exception &e) {
        qWarning().noquote() << tag + " ❌ Error: " + QString::fromUtf8(e.what());
    }
}

QCoro::Task<> PaperSizePrintController::runFamilyJob(QString operation, QString label, Builder build)
{
    Q_UNUSED(label)
    // Bytes are held per job: a later job never changes what an earlier one sends.
    m_bytes58.clear();
    m_bytes80.clear();
    getAllPrinterPaperSize();
    bool need58 = false, need80 = false;
    for (const QVariant &entry : std::as_const(m_summary)) {
        need58 |= entry.toMap().contains(QStringLiteral("58mm"));
        need80 |= entry.toMap().contains(QStringLiteral("80mm"));
    }
    QByteArray bytes58, bytes80;
    auto *p = printer();
    if (need58) {
        if (p)
            p->setSelectedPageSize(0);
        bytes58 = co_await build(PaperSize::mm58);
    }
    if (need80) {
        if (p)
            p->setSelectedPageSize(1);
        bytes80 = co_await build(PaperSize::mm80);
    }
    m_bytes58 = bytes58;
    m_bytes80 = bytes80;
    qDebug().noquote() << QStringLiteral("✅ Bytes generation completed | 58mm: %1 | 80mm: %2")
                              .arg(!bytes58.isEmpty() ? "true" : "false", !bytes80.isEmpty() ? "true" : "false");
    if (operation.isEmpty())
        co_return;
    auto *m = manager();
    if (!m || m->savedPrinterList().isEmpty()) {
        qDebug().noquote() << "⚠️ No saved printers found. Printing aborted.";
        co_return;
    }
    // A snapshot: a reload of the list never breaks a running job.
    const QList<PrinterModel> printers = m->savedPrinterList();
    qDebug().noquote() << "🖨️ Total Saved Printers: " + QString::number(printers.size());
    for (const PrinterModel &printerRecord : printers) {
        const QString name = printerRecord.name.value_or(QString());
        const QString paper = printerRecord.paperSize.value_or(QStringLiteral("Unknown"));
        try {
            if (!printerRecord.hasOperation(operation)) {
                qDebug().noquote() << "⚠️ Skipped " + name + " — Not assigned for " + operation + " operation";
                continue;
            }
            qDebug().noquote() << "🔍 Checking printer: " + name + " | Type: " + paper;
            const PrinterModelThermal device = PrinterManagerController::createDevice(printerRecord);
            const bool is58 = paper.contains(QLatin1String("58"));
            if (!is58 && !paper.contains(QLatin1String("80"))) {
                qDebug().noquote() << "⚠️ Unknown printer type for " + name + ". Skipped.";
                continue;
            }
            const QByteArray &bytes = is58 ? bytes58 : bytes80;
            const QString width = is58 ? QStringLiteral("58mm") : QStringLiteral("80mm");
            if (bytes.isEmpty()) {
                qDebug().noquote() << "⚠️ Skipped " + name + " (" + width + ") — No bytes generated for " + width + ".";
                continue;
            }
            qDebug().noquote() << "🟢 Sending " + width + " bytes to printer: " + name;
            co_await m->printToPrinter(device, bytes);
            qDebug().noquote() << "✅ Successfully printed on " + name + " (" + width + ")";
        } catch (const std::exception &e) {
            qWarning().noquote() << "❌ Failed to print on " + name + ": " + QString::fromUtf8(e.what());
        }
    }
}

QCoro::Task<> PaperSizePrintController::printKotToAssignedDevices(QList<PrinterWiseItem> items, bool useKotPrintName)
{
    qDebug().noquote() << "🧾 Starting printFromSocketNotification()";
    if (items.isEmpty())
        co_return;
    auto *m = manager();
    auto *p = printer();
    if (!m || m->savedPrinterList().isEmpty()) {
        qDebug().noquote() << "⚠️ No saved printers found. Printing aborted.";
        co_return;
    }
    const QList<PrinterModel> printers = m->savedPrinterList();
    qDebug().noquote() << "🖨️ Total Saved Printers: " + QString::number(printers.size());
    qDebug().noquote() << "📦 Total PrinterWiseItems received: " + QString::number(items.size());
    for (const PrinterWiseItem &item : items) {
        const QList<PrinterItem> lines = item.items.value_or(QList<PrinterItem>{});
        qDebug().noquote() << "Length if print wise item " + QString::number(lines.size());
        if (lines.isEmpty())
            continue;
        try {
            if (!item.printerId) {
                qDebug().noquote() << "⚠️ Skipped item - No printerId found in PrinterWiseItem";
                continue;
            }
            qDebug().noquote() << "🔍 Looking for printer with ID: " + QString::number(*item.printerId);
            const PrinterModel *found = nullptr;
            for (const PrinterModel &candidate : printers)
                if (candidate.id == item.printerId) {
                    found = &candidate;
                    break;
                }
            if (!found) {
                qDebug().noquote() << "⚠️ No saved printer found with ID: " + QString::number(*item.printerId) + ". Skipping...";
                continue;
            }
            const QString name = found->name.value_or(QString());
            qDebug().noquote() << "✅ Found matching printer: " + name + " (ID: " + QString::number(*item.printerId) + ")";
            if (!found->hasOperation(QStringLiteral("KOT"))) {
                qDebug().noquote() << "⚠️ Printer " + name + " is not assigned for KOT operation. Skipping...";
                continue;
            }
            const QString paper = item.paperSize ? *item.paperSize : found->paperSize.value_or(QStringLiteral("80mm"));
            qDebug().noquote() << "🖨️ Generating bytes for " + name + " | Paper: " + paper;
            const KotDetails details = item.kotDetails.value_or(KotDetails{});
            QDateTime time = QDateTime::currentDateTime();
            if (details.createdAt)
                if (const auto t = DateTimeUtils::parseIso(*details.createdAt))
                    time = t->toLocalTime();
            const QString table = !details.tableName.value_or(QString()).isEmpty() ? *details.tableName
                                                                                   : details.tableNo.value_or(QString());
            QByteArray bytes;
            if (p)
                bytes = co_await p->generateKOTBytesFromModel(
                    details.displayCreatedBy(), useKotPrintName, lines, details.displayKotNos(),
                    details.tableId ? QStringLiteral("Dine-In") : QString(),
                    paper.contains(QLatin1String("58")) ? PaperSize::mm58 : PaperSize::mm80, time,
                    details.remarks.value_or(QString()), table);
            if (bytes.isEmpty()) {
                qDebug().noquote() << "⚠️ No bytes generated for printer " + name + ". Skipping...";
                continue;
            }
            qDebug().noquote() << "🟢 Sending bytes to printer: " + name + " bytes " + QString::number(bytes.size());
            const PrinterModelThermal device = PrinterManagerController::createDevice(*found);
            co_await m->printToPrinter(device, bytes);
            qDebug().noquote() << "✅ Successfully printed on " + name;
        } catch (const std::exception &e) {
            qWarning().noquote() << "❌ Failed to print PrinterWiseItem: " + QString::fromUtf8(e.what());
        }
    }
    qDebug().noquote() << "🏁 printFromSocketNotification() completed";
}
