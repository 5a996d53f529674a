/*
 * Connects the upload screen to its SpreadsheetUpload. A picked path is normalised and checked by
 * accept(), which stores it and starts the row count; upload() then relies on both the stored path
 * and that count. The long calls run as detached coroutines, so results reach the screen through
 * properties and the forwarded progress signal.
 */
#include "bulk/BulkUploadScreen.h"

#include "core/Navigator.h"
#include "core/Toast.h"
#include "i18n/LocalString.h"
#include "sync/SyncSupport.h"
#include "ui/Utils.h"

#include <QDebug>
#include <QUrl>

namespace {
QString localText(const char *key) { return LocalString::instance().tr(QString::fromLatin1(key)); }

QString localPath(const QString &path)
{
    return path.startsWith(QLatin1String("file:")) ? QUrl(path).toLocalFile() : path;
}
} // namespace

Seam<QString(const QString &)> &BulkUploadScreen::filePicker()
{
    static Seam<QString(const QString &)> seam("BulkUpload.filePicker", SeamBase::Optional);
    return seam;
}

BulkUploadScreen::BulkUploadScreen(QObject *parent) : QObject(parent)
{
    connect(&m_upload, &SpreadsheetUpload::progressChanged, this, &BulkUploadScreen::progressChanged);
    // progressText() depends on the count as well as the progress, so both signals lead to its one
    // notifier.
    connect(&m_upload, &SpreadsheetUpload::itemCountChanged, this, &BulkUploadScreen::progressChanged);
    // Uploaded: the screen closes before the catalogue is read again.
    m_upload.uploaded = [] { Navigator::instance().pop(); };
}

QString BulkUploadScreen::fileName() const { return acceptedPath().section(QLatin1Char('/'), -1); }

QString BulkUploadScreen::progressText() const
{
    if (m_upload.progress() == 100)
        return localText("bk_n_items").arg(m_upload.itemCount());
    return QString::number(m_upload.progress()) + QStringLiteral(" %");
}

bool BulkUploadScreen::isWorkbook(const QString &path) { return path.section(QLatin1Char('.'), -1).toLower() == QLatin1String("xlsx"); }

bool BulkUploadScreen::pickerReplaced() const { return bool(filePicker()); }

QString BulkUploadScreen::pickFor(const QString &purpose) const { return filePicker() ? filePicker()(purpose) : QString(); }

bool BulkUploadScreen::accept(const QString &picked)
{
    const QString path = localPath(picked);
    if (path.isEmpty())
        return true; // nothing picked: nothing happens
    if (!isWorkbook(path))
        return false;
    qInfo().noquote() << "File path: " + path;
    setAcceptedPath(path);
    m_upload.parse(path);
    return true;
}

void BulkUploadScreen::upload()
{
    if (acceptedPath().isEmpty()) {
        ToastBus::show(localText("no_file_sel"));
        return;
    }
    // A workbook that could not be read also has a count of 0 and stops here.
    if (m_upload.itemCount() < 1) {
        ToastBus::show(localText("bk_file_empty"));
        return;
    }
    if (uploading())
        return;
    setUploading(true);
    // The lambda captures nothing: parameters are copied into the coroutine and outlive this call,
    // while captures would die with the lambda. The pointer is tested again after the await
    // because the screen may have closed meanwhile.
    auto run = [](QPointer<BulkUploadScreen> self, QString path) -> QCoro::Task<> {
        if (self)
            co_await self->m_upload.upload(path);
        if (self)
            self->setUploading(false);
    };
    kvsync::startDetached(run(QPointer<BulkUploadScreen>(this), acceptedPath()), QStringLiteral("Bulk upload"));
}

bool BulkUploadScreen::share(const QString &picked)
{
    const QString path = localPath(picked);
    // Stored before the empty check, so a cancelled pick clears the earlier share path.
    setSharePath(path);
    qInfo().noquote() << "Sharing File " + path;
    if (path.isEmpty())
        return false;
    kvsync::startDetached(Utils::shareFileWhatsapp(path), QStringLiteral("Share workbook"));
    return true;
}

void BulkUploadScreen::downloadSample()
{
    m_upload.downloadSample();
}
