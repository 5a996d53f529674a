#pragma once
// The Z-report as an A4 PDF (drawn from zreport::Document), and the Download action: logo, document,
// the "Z-Report Generated" popup and the hand-over to the share function and the print dialog.

#include "core/Property.h"
#include "reports/ZReport.h"

#include <QByteArray>
#include <QCoroTask>
#include <QObject>
#include <QStringList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <optional>

struct ZReportPdf
{
    QByteArray bytes;
    int pages = 0;
};

// A4 portrait, 24-point margins, content flowing over as many pages as it needs.
ZReportPdf generateZReportPdf(const zreport::Document &document, const QByteArray &logo = {});

class ZReportExporter : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    KV_READONLY_PROPERTY(QStringList, popupLines, setPopupLines, {})
    KV_READONLY_PROPERTY(bool, hasDocument, setHasDocument, false)

public:
    using ShareFn = std::function<bool(const QByteArray &pdf, const QString &fileName)>;
    using PrintFn = std::function<bool(const QByteArray &pdf, const QString &jobName)>;
    using StoreFn = std::function<zreport::Store()>;
    using LogoFn = std::function<QCoro::Task<std::optional<QByteArray>>(zreport::Store)>;

    explicit ZReportExporter(QObject *parent = nullptr);

    // Desktop stand-ins by default: share saves under the proposed name and opens the file, print shows the
    // system print dialog; the store comes from the store controller, the logo from the web host.
    static void setShareFunction(ShareFn fn);
    static void setPrintFunction(PrintFn fn);
    static void setStoreProvider(StoreFn fn);
    static void setLogoFetcher(LogoFn fn);

    static zreport::Store selectedStore();
    // The user's Downloads folder, else Documents; empty when neither can be made.
    static QString userFolder();
    // Writes the PDF there under `fileName`, or "name (2).pdf" and on when taken; the path, empty on failure.
    static QString saveToUserFolder(const QByteArray &pdf, const QString &fileName);
    // Plain GET of the configured web host followed by the logo path; none without a path or on any failure.
    static QCoro::Task<std::optional<QByteArray>> fetchStoreLogoBytes(zreport::Store store);

    // The whole Download action; failures end in the toast "Error creating Z-Report PDF: ...".
    QCoro::Task<> createSharePrintZReport(Json data);
    // Download of the sales controller's current Z-report.
    Q_INVOKABLE void download();
    // The popup's actions on the last document.
    Q_INVOKABLE void sharePdf();
    Q_INVOKABLE void printPdf();

    const QByteArray &lastPdf() const { return m_pdf; }

Q_SIGNALS:
    void popupRequested();
    void popupClosed();

private:
    QByteArray m_pdf;
};
