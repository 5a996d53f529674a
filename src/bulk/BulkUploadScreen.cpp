#include "bulk/BulkUploadScreen.h"

#include "core/Registry.h"
#include "core/Toast.h"
#include "i18n/LocalString.h"
#include "inventory/InventoryController.h"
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
    m_inventory = Registry::instance().tryFind<InventoryController>();
    if (m_inventory) {
        connect(m_inventory, &InventoryController::uploadProgressChanged, this, &BulkUploadScreen::progressChanged);
        connect(m_inventory, &InventoryController::uploadItemCountChanged, this, &BulkUploadScreen::progressChanged);
    }
}

QString BulkUploadScreen::fileName() const { return acceptedPath().section(QLatin1Char('/'), -1); }

QString BulkUploadScreen::progressText() const
{
    if (!m_inventory)
        return {};
    if (m_inventory->uploadProgress() == 100)
        return localText("bk_n_items").arg(m_inventory->uploadItemCount());
    return QString::number(m_inventory->uploadProgress()) + QStringLiteral(" %");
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
    if (m_inventory)
        m_inventory->parseXlsxFile(path);
    return true;
}

void BulkUploadScreen::upload()
{
    if (acceptedPath().isEmpty()) {
        ToastBus::show(localText("no_file_sel"));
        return;
    }
    if (!m_inventory || m_inventory->uploadItemCount() < 1) {
        ToastBus::show(localText("bk_file_empty"));
        return;
    }
    if (uploading())
        return;
    setUploading(true);
    auto run = [](QPointer<BulkUploadScreen> self, QPointer<InventoryController> inv, QString path) -> QCoro::Task<> {
        if (inv)
            co_await inv->uploadInventory(path);
        if (self)
            self->setUploading(false);
    };
    kvsync::startDetached(run(QPointer<BulkUploadScreen>(this), m_inventory, acceptedPath()), QStringLiteral("Bulk upload"));
}

bool BulkUploadScreen::share(const QString &picked)
{
    const QString path = localPath(picked);
    setSharePath(path);
    qInfo().noquote() << "Sharing File " + path;
    if (path.isEmpty())
        return false;
    kvsync::startDetached(Utils::shareFileWhatsapp(path), QStringLiteral("Share workbook"));
    return true;
}

void BulkUploadScreen::downloadSample()
{
    if (m_inventory)
        m_inventory->downloadSampleFile();
}
