#include "printing/InvoicePrinterService.h"

#include "net/ApiRoutes.h"
#include "printing/ReceiptSettings.h"

#include <QDebug>
#include <QList>
#include <QPair>
#include <QUrl>

namespace {
QString &rootOverride()
{
    static QString url;
    return url;
}

QString withSlash(QString url)
{
    if (!url.isEmpty() && !url.endsWith(QLatin1Char('/')))
        url += QLatin1Char('/');
    return url;
}
} // namespace

QString InvoicePrinterService::serviceRoot()
{
    if (!rootOverride().isEmpty())
        return withSlash(rootOverride());
    const QString env = qEnvironmentVariable("KIRAVO_INVOICE_HOST");
    return withSlash(env.isEmpty() ? ApiRoutes::invoiceBaseUrl() : env);
}

void InvoicePrinterService::setServiceRootOverride(const QString &url) { rootOverride() = url; }

QString InvoicePrinterService::baseUrl() { return serviceRoot() + QStringLiteral("api/export-esc-bytes"); }

QString InvoicePrinterService::a4printUrl() { return serviceRoot() + QStringLiteral("api/export-pdf"); }

QString InvoicePrinterService::query(const QList<QPair<QString, QString>> &pairs)
{
    auto encode = [](const QString &text) {
        QByteArray e = QUrl::toPercentEncoding(text, " ");
        e.replace(' ', '+');
        return QString::fromLatin1(e);
    };
    QStringList parts;
    for (const auto &[key, value] : pairs)
        parts << (value.isEmpty() ? encode(key) : encode(key) + QLatin1Char('=') + encode(value));
    return parts.join(QLatin1Char('&'));
}

QString InvoicePrinterService::generateA4PrintInvoiceUrl(const QString &color, const std::optional<QString> &invoiceId,
                                                         const QString &slug)
{
    const QString id = invoiceId.value_or(QString());
    QString address;
    const QUrl a4(a4printUrl());
    if (ReceiptSettings::hasProvider() && a4.isValid() && !a4.scheme().isEmpty()) {
        address = a4printUrl() + QLatin1Char('?') +
                  query({{QStringLiteral("invoiceId"), id},
                         {QStringLiteral("slug"), ReceiptSettings::current().defaultInvoiceFormat},
                         {QStringLiteral("format"), QStringLiteral("a4")},
                         {QStringLiteral("color"), QStringLiteral("FFFFFF")},
                         {QStringLiteral("toolbar"), QStringLiteral("false")},
                         {QStringLiteral("enableButton"), QStringLiteral("false")}});
    } else {
        address = baseUrl() + QLatin1Char('?') +
                  query({{QStringLiteral("invoiceId"), id},
                         {QStringLiteral("slug"), slug},
                         {QStringLiteral("format"), QStringLiteral("a5")},
                         {QStringLiteral("color"), color},
                         {QStringLiteral("toolbar"), QStringLiteral("false")},
                         {QStringLiteral("enableButton"), QStringLiteral("false")}});
    }
    qDebug().noquote() << "Generated invoice URL: " + address;
    return address;
}
