#pragma once
// What the invoice page draws and requests, computed apart from the screens: the invoice service
// addresses, the on-screen receipt's item table and text lines, the sample order of the settings mode,
// and the rows of the collapsible GST price summary.
//
// The invoice service host is InvoicePrinterService::serviceRoot(). Query values are percent-encoded.

#include "core/Json.h"
#include "invoices/InvoiceOrder.h"
#include "orders/OrderModel.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <optional>

class QQmlEngine;
class QJSEngine;

// The settings the price summary follows.
struct SummarySettings
{
    bool hideCgstSgst = false;
    bool hideAmountPaid = false;
    bool showPaymentMethod = false;
    bool showPaymentStatus = false;
    bool showBillStatus = false;
    bool hideAmountReturned = false;
    bool hideRupeeSymbol = false;
};

// One line of the price summary: a row (label, value), a divider, a heading or a caption.
struct SummaryLine
{
    enum Kind { Row, Divider, ThickDivider, Heading, Caption };
    Kind kind = Row;
    QString label;
    QString value;
    bool bold = false;
    QString color; // empty: default
    int fontSize = 13;
    QVariantMap toVariant() const;
};

class InvoiceDocuments : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    static InvoiceDocuments &instance();
    static InvoiceDocuments *create(QQmlEngine *, QJSEngine *);

    // --- invoice service ---------------------------------------------------------------------------
    static QString serviceBaseUrl();
    static void setServiceBaseOverride(const QString &url);
    // The export request: a sample (or an empty invoice id) asks for "sample-" + store id.
    Q_INVOKABLE static QString generateInvoiceUrlPdf(const QString &colorCode, const QString &paperSize,
                                                     const QString &invoiceId, bool sample, const QString &slug,
                                                     const QString &storeId);
    // The preview address of the invoice page: empty without a store id; slug, paper and colour fall back
    // to "quick-retail-sales-invoice", "a4" and "FFFFFF"; an invoice id that is empty or "null" asks for
    // the sample.
    Q_INVOKABLE static QString finalInvoiceUrl(const QString &colorCode, const QString &paperSize,
                                               const QString &slug, const QString &invoiceId,
                                               const QString &storeId);
    // The A4 print address (InvoicePrinterService): the export for the invoice in "a4" and "FFFFFF" with
    // the store's template; the colour and slug serve the fallback address only.
    Q_INVOKABLE static QString a4PrintInvoiceUrl(const QString &colorCode, const QString &invoiceId,
                                                 const QString &slug);
    Q_INVOKABLE static QString colorCodeString(const QColor &color);

    // --- receipt -------------------------------------------------------------------------------------
    // Escaped and real line breaks turned into lines.
    Q_INVOKABLE static QStringList textLines(const QString &text);
    // The list after dropping the entry at `oldIndex` at `newIndex` (positions from 0; the row count for
    // below the last row). Out-of-range positions leave the list as it is.
    Q_INVOKABLE static QStringList reorder(const QStringList &list, int oldIndex, int newIndex);
    // The width share of an item-table column.
    Q_INVOKABLE static double columnWidth(const QString &name);
    // The sample order of the settings mode.
    static Json sampleOrderJson();
    Q_INVOKABLE static QVariantMap sampleOrder();
    // The order map as an invoice (the sample order's when empty), owned by the caller's engine.
    Q_INVOKABLE static InvoiceOrder *invoiceOf(const QVariantMap &order);
    // The item table: {"columns": [{"name", "title", "width", "alignEnd"}], "rows": [[cell...]]}, one
    // cell per column: {"text", "bold", "remark", "batch", "serials", "description", "alignEnd"}.
    static QVariantMap itemTable(const OrderModel &order, const QStringList &sequence, bool hideRupeeSymbol,
                                 bool isServiceProvider);
    // The table's heads, and one line's cells (InvoiceLineTable makes its rows with these).
    static QVariantList itemColumns(const QStringList &sequence, bool isServiceProvider);
    static QVariantList itemCells(const OrderProduct &line, const QStringList &sequence, bool hideRupeeSymbol);
    Q_INVOKABLE static QVariantMap itemTableOf(const QVariantMap &order, const QStringList &sequence,
                                               bool hideRupeeSymbol, bool isServiceProvider);
    // "₹" and two decimals (no sign when hidden); unreadable amounts count as 0.
    Q_INVOKABLE static QString formatAmount(double amount, bool hideRupeeSymbol);
    // The print document name: "Invoice_" + tag + "_" + ms + ".pdf".
    Q_INVOKABLE static QString printDocumentName(const QString &billNo, const QString &invoiceId, qint64 msSinceEpoch);
    // "51% Complete" style progress text (rounded), or the completion text at 1.0 and above.
    Q_INVOKABLE static QString progressText(double progress);
    // "dd MMM yyyy hh:mm a" of forDate, else createdAt, else now, as received (no time-zone change); a
    // text that does not read as a date is shown as it is.
    Q_INVOKABLE static QString receiptDate(const QString &forDate, const QString &createdAt);
    // A stored picture on the running environment's web host (a full address stays as it is).
    Q_INVOKABLE static QString runningImageUrl(const QString &link);
    // The receipt logo: the receipt logo on the running host, else the store logo on the production host,
    // else empty.
    Q_INVOKABLE static QString receiptLogoUrl(const QString &printStoreLogoUrl, const QString &storeLogo);
    // The receipt QR: {"image": stored QR picture address or "", "text": the text to encode or ""}.
    Q_INVOKABLE static QVariantMap receiptQr(bool enableAlternate, const QString &alternate, const QString &qrImageLink,
                                             const QString &paymentQrText, const QString &websiteUrl);
    // Parses the order map as an order record and gives its bill number (the sample's when empty).
    Q_INVOKABLE static QString billNoOf(const QVariantMap &order);

    // Shares the order's invoice message (WhatsApp to the customer's phone when asked and known, else
    // the share sheet), with the invoice link in the holder's chosen colour and template.
    Q_INVOKABLE static void shareInvoice(const QVariantMap &order, bool viaWhatsapp);

    // --- price summary -------------------------------------------------------------------------------
    static double addonTax(const OrderModel &order);
    static QList<SummaryLine> summaryLines(const OrderModel &order, const SummarySettings &settings, bool expanded);
    static QVariantList summaryLinesOf(const OrderModel &order, const QVariantMap &settings, bool expanded);
    // `settings` holds the SummarySettings fields by name.
    Q_INVOKABLE static QVariantList summaryLinesOf(const QVariantMap &order, const QVariantMap &settings,
                                                   bool expanded);

private:
    InvoiceDocuments() = default;
};
