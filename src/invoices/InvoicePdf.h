#pragma once
// Rendered invoices from the invoice service: the preview's download (the viewer shows local files) and
// the download-and-print of the A4 invoice. Both use a plain GET without the REST client's headers or
// token, and check that what arrived is a readable PDF.
//
//   InvoicePdfPreview { url: holder.invoiceUrl; holder: holder }    // then PdfMultiPageView { document: document }

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <optional>

class InvoiceController;
class QQmlEngine;
class QJSEngine;

namespace invoicepdf {
// Downloads `url` into `path`; progress(received, total) on each report with a known total. The error
// text, or none when the file holds a PDF that opens.
QCoro::Task<std::optional<QString>> download(QString url, QString path,
                                             std::function<void(qint64, qint64)> progress = {});
// None when the file opens as a PDF, else why it does not.
std::optional<QString> checkPdf(const QString &path);
// The user's own folder for invoice files (created readable by the user only), in the per-user cache.
QString privateFolder();
// A new, unique, empty file "<prefix>XXXXXX.pdf" in privateFolder(); empty when it cannot be made. The
// files of that prefix are kept to the newest kKeptFiles (the new one among them).
QString newPrivateFile(const QString &prefix);
inline constexpr int kKeptFiles = 10;
// Deletes the files "<prefix>*.pdf" of privateFolder() but the `keep` last changed (the newest first; `spare`
// is never deleted). The number deleted.
int keepNewest(const QString &prefix, int keep, const QString &spare = {});
} // namespace invoicepdf

class InvoicePdfPreview : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString url READ url WRITE setUrl NOTIFY urlChanged)
    Q_PROPERTY(QObject *holder READ holder WRITE setHolder NOTIFY holderChanged)
    Q_PROPERTY(QUrl localFile READ localFile NOTIFY localFileChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    // The PdfDocument every preview of the engine shows, given each downloaded file. Qt 6.4's PdfDocument
    // warns "postEvent: Unexpected null receiver" when a source is set before any page of it was drawn, so
    // a document made per preview warned on every opening; the one kept document warns once.
    Q_PROPERTY(QObject *document READ document CONSTANT)
public:
    explicit InvoicePdfPreview(QObject *parent = nullptr);

    QString url() const { return m_url; }
    void setUrl(const QString &url);
    QObject *holder() const;
    void setHolder(QObject *holder);
    QUrl localFile() const { return m_localFile; }
    bool loading() const { return m_loading; }
    QObject *document() const;

    // Loads the current address (tests await it).
    QCoro::Task<> load();

Q_SIGNALS:
    void urlChanged();
    void holderChanged();
    void localFileChanged();
    void loadingChanged();

private:
    InvoiceController *target() const;

    QString m_url;
    QPointer<InvoiceController> m_holder;
    QUrl m_localFile;
    bool m_loading = false;
    quint64 m_generation = 0;
};

class InvoicePrintService : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    // Shared by every invoice page: 0.0 to 1.0.
    Q_PROPERTY(double progress READ progress NOTIFY progressChanged)
    Q_PROPERTY(bool downloading READ downloading NOTIFY downloadingChanged)
public:
    static InvoicePrintService &instance();
    static InvoicePrintService *create(QQmlEngine *, QJSEngine *);

    double progress() const { return m_progress; }
    bool downloading() const { return m_downloading; }

    // A new file of the user's own for each download (see invoicepdf::newPrivateFile).
    static QString targetPath();
    // Downloads the invoice and opens the system print dialog with it. False (logged) on failure.
    QCoro::Task<bool> downloadAndPrint(QString url, QString fileTag);
    Q_INVOKABLE void startDownloadAndPrint(const QString &url, const QString &fileTag);
    // The step after the download: the system print dialog for the file (tests replace it).
    static void setPrintStep(std::function<bool(const QString &path, const QString &documentName)> step);

Q_SIGNALS:
    void progressChanged();
    void downloadingChanged();
    void finished(bool ok);

private:
    InvoicePrintService() = default;
    void setProgress(double p);
    void setDownloading(bool d);

    double m_progress = 0;
    bool m_downloading = false;
};
