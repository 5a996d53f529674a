/*
 * Counts a workbook's rows on a worker thread and sends the workbook to the server. parse() runs
 * countRows(), which opens the zip, resolves the sheet name to a part through the workbook's XML,
 * and scans that part for its highest row number. Reports come back as queued calls, checked
 * against a generation number. upload() is a coroutine whose callbacks may end the object's life,
 * so it goes through a guarded pointer after waiting.
 */
#include "bulk/SpreadsheetUpload.h"

#include "catalog/CatalogCategories.h"
#include "catalog/CatalogWrites.h"
#include "catalog/InventoryRepo.h"
#include "core/Toast.h"
#include "i18n/LocalString.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QThread>
#include <QXmlStreamReader>
#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipfileinfo.h>

namespace {

QString localText(const char *key) { return LocalString::instance().tr(QString::fromLatin1(key)); }

QString errorText(const std::exception &e) { return QString::fromUtf8(e.what()); }

void toast(const QString &message)
{
    if (!message.isEmpty())
        ToastBus::show(message);
}

// The highest row number a cell of the sheet names ("A12" → 12), from the sheet's XML.
int highestUsedRow(const QByteArray &sheetXml)
{
    QXmlStreamReader xml(sheetXml);
    int highest = 0;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        // Both row and cell numbers are read, and a missing one converts to 0, which leaves the
        // maximum alone. Gaps count: a sheet with just rows 1 and 5 gives 5.
        if (xml.name() == QLatin1String("row")) {
            highest = std::max(highest, xml.attributes().value(QLatin1String("r")).toInt());
        } else if (xml.name() == QLatin1String("c")) {
            const QStringView ref = xml.attributes().value(QLatin1String("r"));
            // Skips the column letters: for "AB12" i stops at 2 and the rest converts to 12.
            qsizetype i = 0;
            while (i < ref.size() && ref[i].isLetter())
                ++i;
            highest = std::max(highest, ref.mid(i).toInt());
        }
    }
    // The loop also ends on malformed XML, so without this check a partly read sheet would pass as
    // a smaller count.
    if (xml.hasError())
        throw std::runtime_error("the sheet is not readable: " + xml.errorString().toStdString());
    return highest;
}

// One part of the workbook, unpacked in memory; a part larger than the limit is refused whatever its
// header claims (the reading stops one block past the limit).
QByteArray zipEntry(QuaZip &zip, const QString &name)
{
    if (!zip.setCurrentFile(name))
        return {};
    QuaZipFileInfo64 info;
    // Refuses early on the declared size; the check inside the loop enforces the limit on the
    // bytes really unpacked.
    if (zip.getCurrentFileInfo(&info) && info.uncompressedSize > quint64(SpreadsheetUpload::kMaxPart))
        throw std::runtime_error("a part of the workbook is too large");
    QuaZipFile file(&zip);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QByteArray out;
    char block[64 * 1024];
    for (;;) {
        const qint64 n = file.read(block, sizeof block);
        if (n < 0)
            throw std::runtime_error("the workbook is damaged");
        if (n == 0)
            break;
        out.append(block, n);
        if (out.size() > SpreadsheetUpload::kMaxPart)
            throw std::runtime_error("a part of the workbook is too large");
    }
    if (file.getZipError() != UNZ_OK)
        throw std::runtime_error("the workbook is damaged");
    return out;
}

// The path of the sheet named `sheetName` inside the workbook, or empty.
QString sheetPath(QuaZip &zip, const QString &sheetName)
{
    QString relationId;
    {
        QXmlStreamReader xml(zipEntry(zip, QStringLiteral("xl/workbook.xml")));
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isStartElement() && xml.name() == QLatin1String("sheet") &&
                xml.attributes().value(QLatin1String("name")) == sheetName) {
                // The relation id is a prefixed attribute, normally "r:id". name() leaves out the
                // prefix, so the match works whatever prefix the workbook uses, and "sheetId" does
                // not match.
                for (const auto &a : xml.attributes())
                    if (a.name() == QLatin1String("id"))
                        relationId = a.value().toString();
            }
        }
    }
    if (relationId.isEmpty())
        return {};
    QXmlStreamReader xml(zipEntry(zip, QStringLiteral("xl/_rels/workbook.xml.rels")));
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("Relationship") &&
            xml.attributes().value(QLatin1String("Id")) == relationId) {
            QString target = xml.attributes().value(QLatin1String("Target")).toString();
            // Zip entry names have no leading slash. "/xl/worksheets/sheet1.xml" loses its slash,
            // while "worksheets/sheet1.xml" is relative to the workbook's folder and gains "xl/".
            if (target.startsWith(QLatin1Char('/')))
                return target.mid(1);
            return QStringLiteral("xl/") + target;
        }
    }
    return {};
}

} // namespace

SpreadsheetUpload::SpreadsheetUpload(std::shared_ptr<InventoryRepo> repo, QObject *parent)
    : QObject(parent), m_repo(repo ? std::move(repo) : std::make_shared<InventoryRepo>())
{
}

SpreadsheetUpload::~SpreadsheetUpload() = default;

void SpreadsheetUpload::setProgress(int progress)
{
    // Signals go out just for a real change, so repeated reports of the same value do not wake the
    // bindings.
    if (m_progress == progress)
        return;
    m_progress = progress;
    Q_EMIT progressChanged();
}

void SpreadsheetUpload::setItemCount(int count)
{
    if (m_itemCount == count)
        return;
    m_itemCount = count;
    Q_EMIT itemCountChanged();
}

int SpreadsheetUpload::countRows(const QString &path, const QString &sheetName, const std::function<void(int)> &progress)
{
    auto step = [&](int p) {
        if (progress)
            progress(p);
    };
    QFile file(path);
    // Opened once by itself so that an unreadable file gets a different error from one that is not
    // a zip.
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("the file cannot be read");
    file.close();
    step(10);
    QuaZip zip(path);
    if (!zip.open(QuaZip::mdUnzip))
        throw std::runtime_error("the file is not a workbook");
    step(20);
    const QString sheet = sheetPath(zip, sheetName);
    // A workbook without the named sheet counts as 0 rows and is not an error.
    const int rows = sheet.isEmpty() ? 0 : highestUsedRow(zipEntry(zip, sheet));
    step(30);
    return rows;
}

void SpreadsheetUpload::parse(const QString &path)
{
    setProgress(0);
    // Each parse takes a new number. If a second one starts while the first runs, the first's
    // reports carry 1 while the member holds 2, and they are dropped.
    const int generation = ++m_generation;
    QPointer<SpreadsheetUpload> self(this);
    // Progress and the result come back to this thread; a superseded parse reports nothing.
    auto report = [self, generation](std::function<void(SpreadsheetUpload *)> apply) {
        // Posted to the application object because this one may be destroyed while the worker
        // runs. The pointer and the generation are tested on the receiving thread, where
        // m_generation is also changed.
        QMetaObject::invokeMethod(qApp, [self, generation, apply] {
            if (self && self->m_generation == generation)
                apply(self);
        }, Qt::QueuedConnection);
    };
    // The worker gets copies of the path and the reporter and never touches this object directly,
    // so destruction need not wait for it.
    QThread *worker = QThread::create([path, report] {
        int rows = 0;
        try {
            rows = countRows(path, QStringLiteral("Sheet1"),
                             [&](int p) { report([p](SpreadsheetUpload *u) { u->setProgress(p); }); });
        } catch (const std::exception &e) {
            qWarning().noquote() << "❌ parseXlsxFile: " + QString::fromUtf8(e.what());
            // An exception must not leave the thread function, as that would end the program; a
            // failed read finishes like an empty sheet.
            rows = 0;
        }
        report([rows](SpreadsheetUpload *u) {
            // The count is set before progress reaches 100, so whoever reacts to 100 already sees
            // the new count.
            u->setItemCount(rows);
            u->setProgress(100);
        });
    });
    // The thread has no parent and deletes itself once finished.
    QObject::connect(worker, &QThread::finished, worker, &QObject::deleteLater);
    worker->start();
}

QCoro::Task<bool> SpreadsheetUpload::upload(QString path)
{
    // The owner may destroy this object while the coroutine is suspended, so members are reached
    // through this pointer after the first await.
    QPointer<SpreadsheetUpload> self(this);
    try {
        if (!QFileInfo(path).isReadable())
            throw std::runtime_error("The file cannot be read");
        QString store = CatalogWrites::storeId();
        const BaseResponse r = co_await m_repo->uploadInventory(path, std::move(store));
        if (!r.ok()) {
            // A refusal without words still says the upload failed.
            const QString said = r.message.value_or(QString()).trimmed();
            toast(said.isEmpty() ? localText("fail_to_upload_inv") : said);
            co_return false;
        }
        // Prefers the number of entries the server returned; otherwise uses the local row count,
        // or 0 when the object is gone.
        const qsizetype uploaded = r.data.is_array() ? qsizetype(r.data.size()) : (self ? self->itemCount() : 0);
        toast(localText("bk_n_items_uploaded").arg(uploaded));
        if (!self)
            co_return true;
        // This callback may destroy the object, as the upload screen closes its page here, which
        // is why self is tested again just below.
        if (self->uploaded)
            self->uploaded();
        // A copy: the owner may go while the catalogue is read again.
        const std::function<QCoro::Task<>()> changed = self ? self->catalogueChanged : nullptr;
        if (changed) {
            co_await changed();
        } else {
            // Either registered object may be absent, and its reload is then skipped. Categories
            // are awaited before the listing is read.
            if (auto *categories = CatalogCategories::find())
                co_await categories->load(true);
            const auto *writes = CatalogWrites::find();
            if (const auto reload = writes ? writes->hooks.reloadListingFromServer : nullptr)
                co_await reload();
        }
        co_return true;
    } catch (const std::exception &e) {
        qWarning().noquote() << "❌ uploadInventory: " + errorText(e);
        toast(localText("fail_to_upload_inv") + QStringLiteral(": ") + errorText(e));
        co_return false;
    }
}

void SpreadsheetUpload::downloadSample()
{
    try {
        m_repo->downloadSampleFile();
    } catch (const std::exception &e) {
        // A failure here is logged without a toast.
        qWarning().noquote() << "❌ downloadSampleFile: " + errorText(e);
    }
}
