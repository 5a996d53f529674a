/*
 * Fetches invoice PDFs into private cache files, then shows them in a preview or prints them. Both
 * users take a fresh file from newPrivateFile and pass it to download, which reports a problem as
 * text and success as an empty optional. InvoicePdfPreview feeds the file to a PDF document shared
 * through the QML engine and reports to its holder, while InvoicePrintService publishes progress
 * and then runs the print step. Old files are pruned by name prefix, so preview and print files
 * are counted apart.
 */
#include "invoices/InvoicePdf.h"
#include "i18n/LocalString.h"
#include "core/AppLifetime.h"

#include "core/Toast.h"
#include "core/Seam.h"

#include "core/Clock.h"
#include "invoices/InvoiceController.h"

#include <QCoroSignal>
#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPainter>
#include <QPdfDocument>
#include <QPrintDialog>
#include <QPrinter>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QtMath>

#include <algorithm>

#include "invoices/InvoiceDocuments.h"

namespace {

// One manager serves all downloads; it is made on first use and handed to deleteBeforeAppExit
// instead of being left to static destruction.
QNetworkAccessManager &network()
{
    static auto *nam = [] {
        auto *m = new QNetworkAccessManager;
        kiravo::deleteBeforeAppExit(m);
        return m;
    }();
    return *nam;
}

// Tests replace the print dialog; without a replacement the system dialog prints.
Seam<bool(const QString &, const QString &)> g_printStep("InvoicePdf.printStep", SeamBase::Optional);
Seam<bool(const QString &, const QString &)> &printStep() { return g_printStep; }

// The system print dialog, then every page drawn onto the chosen printer.
bool printWithDialog(const QString &path, const QString &documentName)
{
    QPdfDocument doc;
    if (doc.load(path) != QPdfDocument::Error::None)
        return false;
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(documentName);
    QPrintDialog dialog(&printer);
    dialog.setWindowTitle(documentName);
    if (dialog.exec() != QDialog::Accepted)
        return true; // cancelled by the user: nothing to report
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    for (int i = 0; i < doc.pageCount(); ++i) {
        // The painter already starts on the first page, so a document of three pages needs two
        // newPage() calls.
        if (i > 0)
            printer.newPage();
        const QRect target = painter.viewport();
        const QSizeF points = doc.pagePointSize(i);
        // Fits the page without distortion: 600 x 800 points in a 3000 x 5000 viewport scale by 5,
        // the smaller factor, to 3000 x 4000, leaving the rest of the sheet empty below. Rendering
        // at this size means the image is drawn pixel for pixel.
        const QSize size = points.scaled(target.size(), Qt::KeepAspectRatio).toSize();
        const QImage page = doc.render(i, size);
        painter.drawImage(QRect(target.topLeft(), size), page);
    }
    painter.end();
    return true;
}

} // namespace

namespace invoicepdf {

QString privateFolder()
{
    // Falls back to a folder under the home directory when the platform names no cache location.
    const QString base = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    const QString folder = QDir(base.isEmpty() ? QDir::homePath() + QStringLiteral("/.cache/kiravo") : base)
                               .filePath(QStringLiteral("invoices"));
    QDir().mkpath(folder);
    // Applied on each call, so a folder that already existed with wider permissions is narrowed to
    // its owner too.
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return folder;
}

QString newPrivateFile(const QString &prefix)
{
    // The X characters are replaced by a unique ending, and open() creates the file, so the name
    // is taken before the download starts. An empty result means that no file could be created.
    QTemporaryFile file(QDir(privateFolder()).filePath(prefix + QStringLiteral("XXXXXX.pdf")));
    // Without this the file would be deleted when the local object goes out of scope, and the
    // caller would hold a name with no file.
    file.setAutoRemove(false);
    if (!file.open())
        return {};
    const QString made = file.fileName();
    keepNewest(prefix, kKeptFiles, made);
    return made;
}

// Deletes the files of one prefix beyond the newest `keep` and returns how many went. The spare
// file sorts first and uses up a place: with keep 3 and the files spare, A, B, C, D from new to
// old, A and B stay, C and D are deleted and the result is 2.
int keepNewest(const QString &prefix, int keep, const QString &spare)
{
    QDir folder(privateFolder());
    QFileInfoList files = folder.entryInfoList({prefix + QStringLiteral("*.pdf")}, QDir::Files);
    std::sort(files.begin(), files.end(), [&spare](const QFileInfo &a, const QFileInfo &b) {
        const bool aSpare = a.absoluteFilePath() == spare, bSpare = b.absoluteFilePath() == spare;
        if (aSpare != bSpare)
            return aSpare;
        if (a.lastModified() != b.lastModified())
            return a.lastModified() > b.lastModified();
        // Breaks ties between equal modification times, so the order does not depend on how the
        // folder was listed.
        return a.fileName() > b.fileName();
    });
    int deleted = 0;
    // A negative `keep` counts as 0. The loop then starts at the spare itself, which is why the
    // check inside is still needed.
    for (qsizetype i = std::max(0, keep); i < files.size(); ++i) {
        if (files[i].absoluteFilePath() == spare)
            continue;
        if (QFile::remove(files[i].absoluteFilePath()))
            ++deleted;
        else
            qWarning().noquote() << "⚠️ Old invoice file not deleted: " + files[i].fileName();
    }
    return deleted;
}

std::optional<QString> checkPdf(const QString &path)
{
    QPdfDocument doc;
    const QPdfDocument::Error e = doc.load(path);
    // A file that loads but has no pages is refused too; its error is None, so it gets the default
    // text below.
    if (e == QPdfDocument::Error::None && doc.pageCount() > 0)
        return std::nullopt;
    switch (e) {
    case QPdfDocument::Error::FileNotFound:
        return QStringLiteral("file not found");
    case QPdfDocument::Error::InvalidFileFormat:
        return QStringLiteral("invalid PDF file");
    case QPdfDocument::Error::IncorrectPassword:
        return QStringLiteral("the PDF is password protected");
    default:
        return QStringLiteral("the document could not be read");
    }
}

// Returns an empty optional on success, else the reason as text. The arguments are taken by value
// because the coroutine goes on after its caller's strings may be gone.
QCoro::Task<std::optional<QString>> download(QString url, QString path, std::function<void(qint64, qint64)> progress)
{
    const QUrl address(url, QUrl::StrictMode);
    const QString scheme = address.scheme().toLower();
    if (!address.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        co_return QStringLiteral("Not a web address: ") + url;
    QNetworkRequest request(address);
    // Aborts the request when no data moves for 50 seconds; a slow transfer that keeps moving is
    // not cut off.
    request.setTransferTimeout(50'000);
    QPointer<QNetworkReply> reply = network().get(request);
    if (progress)
        QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [progress](qint64 got, qint64 total) {
            // The total is -1 when the server gives no length. Skipping it lets callers divide by
            // the total, as downloadAndPrint does.
            if (total > 0)
                progress(got, total);
        });
    // A reply that has already finished will not emit the signal again, so waiting for it here
    // would never end.
    if (!reply->isFinished())
        co_await qCoro(reply.data(), &QNetworkReply::finished);
    // The reply may be deleted during the wait, for example along with its manager; the QPointer
    // is then null.
    if (!reply)
        co_return QStringLiteral("cancelled");
    reply->deleteLater();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // Status 0 means that no HTTP answer came, as with a failed host lookup, so the network's own
    // text is used. A 404 also sets an error but has a status, and is reported as "HTTP 404".
    if (reply->error() != QNetworkReply::NoError && status == 0)
        co_return reply->errorString();
    if (status != 200)
        co_return QStringLiteral("HTTP %1").arg(status);
    // QSaveFile writes to a temporary file and puts it at `path` only on commit, so a failed write
    // does not leave a half-written file there.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(reply->readAll()) < 0 || !file.commit())
        co_return QStringLiteral("Cannot write ") + path;
    // A server can answer 200 with something else, such as an HTML page, so the content is checked
    // as well.
    co_return checkPdf(path);
}

} // namespace invoicepdf

// ---- preview ----------------------------------------------------------------------------------------

InvoicePdfPreview::InvoicePdfPreview(QObject *parent) : QObject(parent) {}

QObject *InvoicePdfPreview::holder() const { return m_holder.data(); }

void InvoicePdfPreview::setHolder(QObject *holder)
{
    auto *c = qobject_cast<InvoiceController *>(holder);
    if (c == m_holder)
        return;
    m_holder = c;
    Q_EMIT holderChanged();
}

InvoiceController *InvoicePdfPreview::target() const { return m_holder.data(); }

QObject *InvoicePdfPreview::document() const
{
    // There is no engine when this object was not created in a QML context; callers must accept
    // null.
    QQmlEngine *engine = qmlEngine(this);
    if (!engine)
        return nullptr;
    static const char *const kKey = "_kiravoInvoicePdfDocument";
    // The document is kept as a property of the engine, so the previews of one engine share it and
    // show the source that was set last.
    auto *doc = engine->property(kKey).value<QObject *>();
    if (!doc) {
        QQmlComponent component(engine);
        component.setData("import QtQuick.Pdf\nPdfDocument {}", QUrl());
        doc = component.create();
        if (!doc) {
            qWarning().noquote() << "❌ Invoice PDF document not made: " + component.errorString();
            return nullptr;
        }
        doc->setParent(engine);
        // The engine is the parent and deletes the document; C++ ownership keeps the JavaScript
        // garbage collector from taking it earlier.
        QQmlEngine::setObjectOwnership(doc, QQmlEngine::CppOwnership);
        engine->setProperty(kKey, QVariant::fromValue(doc));
    }
    return doc;
}

void InvoicePdfPreview::setUrl(const QString &url)
{
    if (url == m_url)
        return;
    m_url = url;
    Q_EMIT urlChanged();
    // The pointer is a parameter, not a capture, because captures die with the temporary lambda
    // while the coroutine is still suspended.
    [](QPointer<InvoicePdfPreview> self) -> QCoro::Task<> {
        if (self)
            co_await self->load();
    }(this);
}

QCoro::Task<> InvoicePdfPreview::load()
{
    QPointer<InvoicePdfPreview> self(this);
    // Marks this load as the latest. If address A starts as 1 and B as 2 before A is done, A finds
    // 1 != 2 after its wait and leaves the state to B.
    const quint64 generation = ++m_generation;
    const QString url = m_url;
    if (url.isEmpty()) {
        m_localFile.clear();
        Q_EMIT localFileChanged();
        co_return;
    }
    m_loading = true;
    Q_EMIT loadingChanged();
    // A file of its own per download: the kept document reloads only on a new source, and the same address
    // may give another invoice after an edit.
    QString path = invoicepdf::newPrivateFile(QStringLiteral("invoice_preview_"));
    if (path.isEmpty())
        path = QDir(invoicepdf::privateFolder()).filePath(QStringLiteral("invoice_preview_%1.pdf").arg(generation));
    const auto error = co_await invoicepdf::download(url, path);
    // Needed for the fallback name above, since newPrivateFile returns before pruning when it
    // cannot create a file.
    invoicepdf::keepNewest(QStringLiteral("invoice_preview_"), invoicepdf::kKeptFiles, path);
    // The self check must come first: the preview may have been destroyed during the download, and
    // reading m_generation would then touch freed memory.
    if (!self || generation != m_generation)
        co_return; // a newer address took over
    m_loading = false;
    Q_EMIT loadingChanged();
    if (error) {
        qWarning().noquote() << "❌ Invoice PDF not loaded: " + *error;
        if (auto *h = target())
            h->setPdfError(*error);
        co_return;
    }
    m_localFile = QUrl::fromLocalFile(path);
    // The document gets its source before localFileChanged goes out, so handlers of that signal
    // find it already switched.
    if (QObject *doc = document())
        doc->setProperty("source", m_localFile);
    Q_EMIT localFileChanged();
    if (auto *h = target())
        h->clearError();
}

// ---- download and print -----------------------------------------------------------------------------

InvoicePrintService &InvoicePrintService::instance()
{
    static auto *service = new InvoicePrintService;
    return *service;
}

InvoicePrintService *InvoicePrintService::create(QQmlEngine *, QJSEngine *)
{
    // The service is a C++ static that also runs without QML, so the engine must not delete it.
    QQmlEngine::setObjectOwnership(&instance(), QQmlEngine::CppOwnership);
    return &instance();
}

QString InvoicePrintService::targetPath() { return invoicepdf::newPrivateFile(QStringLiteral("invoice_print_")); }

void InvoicePrintService::setPrintStep(std::function<bool(const QString &, const QString &)> step)
{
    printStep() = std::move(step);
}

void InvoicePrintService::setProgress(double p)
{
    // qFuzzyCompare does not work when one value is 0, so both are shifted by 1; progress starts
    // at 0.0.
    if (qFuzzyCompare(p + 1, m_progress + 1))
        return;
    m_progress = p;
    Q_EMIT progressChanged();
}

void InvoicePrintService::setDownloading(bool d)
{
    if (d == m_downloading)
        return;
    m_downloading = d;
    Q_EMIT downloadingChanged();
}

// Runs one job from download to printing. Each return is preceded by finished(), so listeners can
// wait for that signal whether the job worked or not.
QCoro::Task<bool> InvoicePrintService::downloadAndPrint(QString url, QString fileTag)
{
    setProgress(0.0);
    setDownloading(true);
    const QString path = targetPath();
    if (path.isEmpty()) {
        qWarning().noquote() << "❌ Invoice download failed: no private file could be made";
        setDownloading(false);
        Q_EMIT finished(false);
        co_return false;
    }
    // The callback may hold `this` across the wait because the service instance is never deleted.
    const auto error = co_await invoicepdf::download(
        url, path, [this](qint64 got, qint64 total) { setProgress(double(got) / double(total)); });
    if (error) {
        qWarning().noquote() << "❌ Invoice download failed: " + *error;
        ToastBus::show(LocalString::instance().text(QStringLiteral("Could not get the invoice: ")) + *error);
        setDownloading(false);
        Q_EMIT finished(false);
        co_return false;
    }
    setProgress(1.0);
    co_await Clock::sleep(700);
    // Cleared before the print step, since the system dialog blocks here until the user closes it.
    setDownloading(false);
    const QString name = InvoiceDocuments::printDocumentName(fileTag, QString(), QDateTime::currentMSecsSinceEpoch());
    // printWithDialog also returns true when the user cancels, so finished(true) does not prove
    // that paper came out.
    const bool ok = printStep() ? printStep()(path, name) : printWithDialog(path, name);
    if (!ok)
        qWarning().noquote() << "❌ Invoice not printed: " + path;
    Q_EMIT finished(ok);
    co_return ok;
}

void InvoicePrintService::startDownloadAndPrint(const QString &url, const QString &fileTag)
{
    [](QString u, QString tag) -> QCoro::Task<> {
        // Nobody awaits this coroutine, so an exception has to be caught here to reach the log and
        // the user.
        try {
            co_await instance().downloadAndPrint(u, tag);
        } catch (const std::exception &e) {
            qWarning().noquote() << "❌ Invoice print failed: " + QString::fromUtf8(e.what());
            ToastBus::show(LocalString::instance().text(QStringLiteral("Could not print the invoice: ")) + QString::fromUtf8(e.what()));
        }
    }(url, fileTag);
}
