#pragma once
// The address of an order's A4 invoice on the invoice-rendering service.

#include <QString>
#include <optional>

class InvoicePrinterService
{
public:
    // The service's root, ending in "/": the override when set, then the environment variable
    // KIRAVO_INVOICE_HOST, then the build setting (ApiRoutes::invoiceBaseUrl()).
    static QString serviceRoot();
    static void setServiceRootOverride(const QString &url);
    static QString baseUrl();    // service root + "api/export-esc-bytes"
    static QString a4printUrl(); // service root + "api/export-pdf"

    // The A4 address with the store's invoice format; without the settings holder, the A5 address with
    // the given colour and slug.
    static QString generateA4PrintInvoiceUrl(const QString &color, const std::optional<QString> &invoiceId,
                                             const QString &slug);
    // Pairs joined by "&"; an empty value gives the bare key; components percent-encoded, space as "+".
    static QString query(const QList<QPair<QString, QString>> &pairs);
};
