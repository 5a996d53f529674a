#include "printing/PaperSizePrintController.h"

#include "bulk/BarcodeController.h"

#include "core/Registry.h"
#include "core/Toast.h"
#include "i18n/LocalString.h"
#include "net/ErrorLogger.h"
#include "printing/PrinterController.h"
#include "printing/PrinterManagerController.h"
#include "ui/DateTimeUtils.h"

#include <QDateTime>
#include <algorithm>
#include <QDebug>
#include <QPointer>

namespace {

// The language table's text of `key` (never `tr`, which is Qt's inside a Q_OBJECT class).
QString localText(const char *key) { return LocalString::instance().text(QString::fromLatin1(key)); }
QCoro::Task<QByteArray> noBytes()
{
    co_return QByteArray();
}
// The bill's bytes; an order that cannot be read back is a failed build (its reset and beep are no bill).
QCoro::Task<QByteArray> billBytes(QPointer<PrinterController> p, OrderModel order, PaperSize paper)
{
    if (!p)
        co_return QByteArray();
    const std::optional<QByteArray> b = co_await p->orderReceiptBytes(std::move(order), paper);
    if (!b)
        throw std::runtime_error(localText("bill_not_read").toStdString());
    co_return *b;
}
} // namespace

PaperSizePrintController::PaperSizePrintController(QObject *parent) : QObject(parent)
{
    m_failedPrintRows.follow(this, &PaperSizePrintController::failedPrintsChanged, [this] { return failedPrintsView(); },
                             QStringLiteral("key"));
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
    QPointer<PrinterController> p = printer();
    Builder build = [p, order](PaperSize paper) { return billBytes(p, order, paper); };
    const QString operation = QStringLiteral("ORDER");
    const QString label = order.billNo();
    co_await runFamilyJob(operation, label, build);
    qDebug().noquote() << "🏁 printerOrderMain() completed for order: " + order.billNo();
}

QCoro::Task<> PaperSizePrintController::printZReportMain(Json figures)
{
    qDebug().noquote() << "📊 Starting printZReportMain()";
    // A report asked for by its Print button: without a printer assigned reports, say so.
    const auto *m = manager();
    const QList<PrinterModel> saved = m ? m->savedPrinterList() : QList<PrinterModel>{};
    if (std::none_of(saved.cbegin(), saved.cend(), [](const PrinterModel &r) { return r.hasOperation(QStringLiteral("REPORT")); })) {
        ToastBus::show(LocalString::instance().text(QStringLiteral("no_report_printer")));
        co_return;
    }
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

QCoro::Task<> PaperSizePrintController::printVendaloBillMain(VendaloItem order)
{
    qDebug().noquote() << "🛒 Starting printVendaloBillMain()";
    auto *p = printer();
    Builder build = [p, order](PaperSize paper) { return p ? p->generateOrderBytesForVendalo(order, paper) : noBytes(); };
    co_await runFamilyJob(QStringLiteral("VENDALO"), QString(), build);
    qDebug().noquote() << "🏁 printVendaloBillMain() completed";
}

QCoro::Task<> PaperSizePrintController::printVendaloKotMain(QString customerName, qint64 orderId,
                                                            QList<QPair<QString, qint64>> items, QStringList instructions,
                                                            QString date)
{
    qDebug().noquote() << "🛒 Starting printVendaloKotMain()";
    auto *p = printer();
    Builder build = [p, customerName, orderId, items, instructions, date](PaperSize paper) {
        return p ? p->generateSampleBytesForVendaloKOT(orderId, date, customerName, items, instructions, paper) : noBytes();
    };
    co_await runFamilyJob(QStringLiteral("VENDALO"), QString(), build);
    qDebug().noquote() << "🏁 printVendaloKotMain() completed";
}

QCoro::Task<PaperSizePrintController::LabelOutcome>
PaperSizePrintController::startPrintingBarcodeExactMain(QString mode, LabelProduct product, QString countText,
                                                        std::optional<LabelVariant> variant,
                                                        std::optional<LabelSettings> settings)
{
    const QString tag = QStringLiteral("[🖨️ ExactPrint]");
    qDebug().noquote() << tag + " ▶️ Starting Exact Print Task. Mode: " + mode;
    LabelOutcome outcome;
    try {
        bool ok = false;
        int count = countText.trimmed().toInt(&ok);
        if (!ok)
            count = 1;
        if (count < 1) {
            outcome.kind = LabelOutcome::BadCount;
            outcome.message = localText("bk_copies_min");
            co_return outcome;
        }
        const LabelSettings layout = settings ? *settings : BarcodeController::ensureRegistered()->settings();
        const LabelStore store = labels::currentStore();
        QByteArray bytes;
        if (mode == QLatin1String("CPCL")) {
            qDebug().noquote() << tag + " Generating CPCL Bytes...";
            bytes = labels::cpcl(layout, product, variant, count, store);
        } else {
            qDebug().noquote() << tag + " Generating TSPL Bytes...";
            bytes = labels::tspl(layout, product, variant, count, store);
        }
        qDebug().noquote() << tag + " Generated " + QString::number(bytes.size()) + " bytes. Sending to printer...";
        const QPointer<PaperSizePrintController> self(this);
        auto *m = manager();
        const QList<PrinterModel> printers = m ? m->savedPrinterList() : QList<PrinterModel>{};
        int skipped = 0;
        QList<Send> sends;
        for (const PrinterModel &pr : printers) {
            const QString name = pr.name.value_or(QString());
            const QString paper = pr.paperSize.value_or(QStringLiteral("Unknown"));
            if (!pr.hasOperation(QStringLiteral("BARCODE"))) {
                qDebug().noquote() << "⏭️ Skipped " + name + " — Not assigned for BARCODE operation";
                ++skipped;
                continue;
            }
            const bool is58 = paper.contains(QLatin1String("58"));
            if (!is58 && !paper.contains(QLatin1String("80"))) {
                qDebug().noquote() << "⚠️ Unknown paper size '" + paper + "' for " + name + ". Skipped.";
                ++skipped;
                continue;
            }
            if (bytes.isEmpty()) {
                ++skipped;
                continue;
            }
            qDebug().noquote() << "📤 Sending " + QString::number(bytes.size()) + " bytes to " + name;
            sends << Send{pr, bytes};
        }
        if (sends.isEmpty()) {
            outcome.kind = LabelOutcome::NoPrinter;
            outcome.message = localText("bk_no_label_printer");
            qDebug().noquote() << "⚠️ No printer assigned BARCODE. Printing aborted.";
            co_return outcome;
        }
        const qsizetype before = m_failures.size();
        co_await sendEach(sends);
        if (!self)
            co_return outcome;
        const qsizetype failed = self->m_failures.size() - before;
        for (qsizetype i = before; i < self->m_failures.size(); ++i) {
            const PrinterModel &pr = self->m_failures[i].send.printer;
            outcome.failedPrinters << (pr.displayName().isEmpty() ? pr.name.value_or(QString()) : pr.displayName());
            if (outcome.message.isEmpty())
                outcome.message = LocalString::fill(localText("printing_failed_on"), outcome.failedPrinters.last()) +
                                  QStringLiteral(": ") + self->m_failures[i].message;
        }
        for (const Send &s : std::as_const(sends)) {
            const QString name = s.printer.displayName().isEmpty() ? s.printer.name.value_or(QString()) : s.printer.displayName();
            if (!outcome.failedPrinters.contains(name))
                outcome.printers << name;
        }
        outcome.kind = failed > 0 ? LabelOutcome::Failed : LabelOutcome::Sent;
        if (failed == 0)
            outcome.message = localText("bk_labels_sent") + outcome.printers.join(QStringLiteral(", "));
        qDebug().noquote() << QStringLiteral("🏁 printBarcodeMain() completed | ✅ Success: %1 | ⏭️ Skipped: %2 | ❌ Failed: %3")
                                  .arg(sends.size() - failed)
                                  .arg(skipped)
                                  .arg(failed);
    } catch (const std::exception &e) {
        qWarning().noquote() << tag + " ❌ Error: " + QString::fromUtf8(e.what());
        outcome.kind = LabelOutcome::Failed;
        outcome.message = localText("bk_printing_failed") + LocalString::instance().text(QString::fromUtf8(e.what()));
    }
    co_return outcome;
}

QCoro::Task<> PaperSizePrintController::runFamilyJob(QString operation, QString label, Builder build)
{
    // A job that sends reads the printers as the server has them now: a paper changed on another device
    // gets its own bill.
    if (!operation.isEmpty()) {
        const QPointer<PaperSizePrintController> guard(this);
        if (auto *m = manager())
            co_await m->readAgainForJob(std::chrono::milliseconds(2000));
        if (!guard)
            co_return;
    }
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
    const QPointer<PaperSizePrintController> self(this);
    QPointer<PrinterController> p = printer();
    QString buildError;
    try {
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
    } catch (const std::exception &e) {
        buildError = QString::fromUtf8(e.what());
    }
    if (!buildError.isEmpty()) {
        // A build that fails prints nothing of the job, and says so.
        const QString what = label.isEmpty() ? operation : operation + QStringLiteral(" ") + label;
        qWarning().noquote() << "❌ Print build failed (" + what + "): " + buildError;
        ErrorLogger::logError(buildError, QString(), QStringLiteral("Print build ") + what);
        ToastBus::show(LocalString::instance().text(QStringLiteral("Printing failed: ")) + buildError);
        co_return;
    }
    if (!self)
        co_return;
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
    // The list read while the bill was built may name a paper the job did not build (a printer changed to
    // 58 mm on another device): that paper's bill is built now, not skipped.
    for (const bool narrow : {true, false}) {
        const bool wanted = std::any_of(printers.begin(), printers.end(), [&](const PrinterModel &r) {
            const QString paper = r.paperSize.value_or(QString());
            return r.hasOperation(operation) && paper.contains(QLatin1String(narrow ? "58" : "80"));
        });
        if (!wanted || !(narrow ? bytes58 : bytes80).isEmpty() || (narrow ? need58 : need80))
            continue;
        try {
            if (p)
                p->setSelectedPageSize(narrow ? 0 : 1);
            // Computed before the await: GCC 12 mishandles ?: and && inside a co_await expression.
            const PaperSize size = narrow ? PaperSize::mm58 : PaperSize::mm80;
            QByteArray built = co_await build(size);
            (narrow ? bytes58 : bytes80) = std::move(built);
        } catch (const std::exception &e) {
            qWarning().noquote() << "❌ Print build failed: " + QString::fromUtf8(e.what());
        }
        if (!self)
            co_return;
        (narrow ? m_bytes58 : m_bytes80) = narrow ? bytes58 : bytes80;
    }
    QList<Send> sends;
    for (const PrinterModel &printerRecord : printers) {
        const QString name = printerRecord.name.value_or(QString());
        const QString paper = printerRecord.paperSize.value_or(QStringLiteral("Unknown"));
        if (!printerRecord.hasOperation(operation)) {
            qDebug().noquote() << "⚠️ Skipped " + name + " — Not assigned for " + operation + " operation";
            continue;
        }
        qDebug().noquote() << "🔍 Checking printer: " + name + " | Type: " + paper;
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
        sends << Send{printerRecord, bytes};
    }
    co_await sendEach(sends);
}

QCoro::Task<> PaperSizePrintController::sendOne(Send send)
{
    const QString name = send.printer.displayName().isEmpty() ? send.printer.name.value_or(QString())
                                                              : send.printer.displayName();
    QString message;
    try {
        auto *m = manager();
        if (!m)
            throw std::runtime_error("Printing is not set up");
        co_await m->printToPrinter(PrinterManagerController::createDevice(send.printer), send.bytes);
        qDebug().noquote() << "✅ Successfully printed on " + name;
        co_return;
    } catch (const std::exception &e) {
        // A printer's own message ("Failed to connect to printer") shows in the language in force.
        message = LocalString::instance().text(QString::fromUtf8(e.what()));
    }
    qWarning().noquote() << "❌ Failed to print on " + name + ": " + message;
    keepFailed(send, message);
    ToastBus::show(LocalString::instance().text(QStringLiteral("Printing failed on ")) + name + QStringLiteral(": ") + message);
}

void PaperSizePrintController::keepFailed(const Send &send, const QString &message)
{
    const QString name = send.printer.displayName().isEmpty() ? send.printer.name.value_or(QString())
                                                              : send.printer.displayName();
    m_failures << Failure{send, message, ++m_lastFailureTicket};
    // A printer that stays down under automatic printing must not pile up jobs without end.
    while (m_failures.size() > kMaxFailures)
        m_failures.removeFirst();
    Q_EMIT failedPrintsChanged();
    Q_EMIT printFailed(name, message);
}

QCoro::Task<> PaperSizePrintController::sendEach(QList<Send> sends)
{
    // Coroutines start at once: all sends are under way before the first is awaited.
    std::vector<QCoro::Task<>> running;
    running.reserve(sends.size());
    for (const Send &s : sends)
        running.push_back(sendOne(s));
    for (auto &t : running)
        co_await std::move(t);
}

QVariantList PaperSizePrintController::failedPrintsView() const
{
    QVariantList out;
    for (const Failure &f : m_failures) {
        const QString name = f.send.printer.displayName().isEmpty() ? f.send.printer.name.value_or(QString())
                                                                    : f.send.printer.displayName();
        out << QVariantMap{{QStringLiteral("key"), QString::number(f.ticket)},
                           {QStringLiteral("printer"), name},
                           {QStringLiteral("message"), f.message}};
    }
    return out;
}

QCoro::Task<> PaperSizePrintController::retry(int index)
{
    if (index < 0 || index >= m_failures.size())
        co_return;
    const Send send = m_failures.takeAt(index).send;
    Q_EMIT failedPrintsChanged();
    co_await sendOne(send);
}

void PaperSizePrintController::retryFailed(int index)
{
    [](QCoro::Task<> t) -> QCoro::Task<> { co_await std::move(t); }(retry(index));
}

void PaperSizePrintController::dismissFailed(int index)
{
    if (index < 0 || index >= m_failures.size())
        return;
    m_failures.removeAt(index);
    Q_EMIT failedPrintsChanged();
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
    QList<Send> sends;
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
            QString createdBy = details.displayCreatedBy();
            QString kotNos = details.displayKotNos();
            QString orderType = details.tableId ? QStringLiteral("Dine-In") : QString();
            const PaperSize size = paper.contains(QLatin1String("58")) ? PaperSize::mm58 : PaperSize::mm80;
            QString remarks = details.remarks.value_or(QString());
            if (p)
                bytes = co_await p->generateKOTBytesFromModel(std::move(createdBy), useKotPrintName, lines,
                                                              std::move(kotNos), std::move(orderType), size, time,
                                                              std::move(remarks), table);
            if (bytes.isEmpty()) {
                qDebug().noquote() << "⚠️ No bytes generated for printer " + name + ". Skipping...";
                continue;
            }
            qDebug().noquote() << "🟢 Sending bytes to printer: " + name + " bytes " + QString::number(bytes.size());
            sends << Send{*found, bytes};
        } catch (const std::exception &e) {
            qWarning().noquote() << "❌ Failed to print PrinterWiseItem: " + QString::fromUtf8(e.what());
        }
    }
    co_await sendEach(sends);
    qDebug().noquote() << "🏁 printFromSocketNotification() completed";
}
