/*
 * Checks what was typed in the table dialogs, starts the writes, and produces the QR card's text
 * and files. The typed values live in the shared TableWrites object, so the submits read them from
 * there and take only the mode and the table as arguments. A submit answers at once with whether
 * the input was accepted; the write then runs detached and its outcome arrives through the saved
 * signal. The QR methods build a file name, copy the grabbed picture to it, and then share or open
 * that copy.
 */
#include "tables/TableForms.h"

#include "cart/Sale.h"
#include "core/Navigator.h"
#include "core/Registry.h"
#include "core/TavoConfig.h"
#include "core/Toast.h"
#include "i18n/LocalString.h"
#include "invoices/InvoiceController.h"
#include "store/CurrentStore.h"
#include "sync/SyncSupport.h"
#include "tables/TableBoard.h"
#include "tables/TableBoardHelpers.h"
#include "tables/TableWrites.h"
#include "ui/ExternalLauncher.h"
#include "ui/MediaUtils.h"
#include "ui/Utils.h"
#include "ui/WriteRights.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QPointer>
#include <QGuiApplication>
#include <QStandardPaths>
#include <QUrl>

namespace {

QString translated(const char *key) { return LocalString::instance().tr(QString::fromLatin1(key)); }

bool can(const char *action) { return Utils::checkForPermission(QStringLiteral("tables"), QString::fromLatin1(action)); }


TableWrites &writes() { return *TableWrites::instance(); }

// Guards editing and deleting: a table in one of these two states is refused by prepareEdit and
// canDelete. A missing status does not count as busy.
bool busyTable(const BulkTables &t)
{
    return t.tableStatus == QLatin1String("occupied") || t.tableStatus == QLatin1String("pending");
}

} // namespace

// The first call creates the object and hands it to the registry; later calls find that one, so
// listeners to saved share a single sender.
TableForms *TableForms::instance()
{
    if (auto *f = Registry::instance().tryFind<TableForms>())
        return f;
    return Registry::instance().put(std::make_unique<TableForms>(), true);
}

// Called once a creation has been awaited. With no store, or with ordering already on, it returns
// early, so the invoice controller is not told again about a state that has not changed.
void TableForms::switchTableOrderingOn()
{
    auto *store = CurrentStore::find();
    if (!store || store->enableTableOrdering())
        return;
    store->setEnableTableOrdering(true);
    if (auto *invoices = Registry::instance().tryFind<InvoiceController>()) {
        invoices->setEnableTableOrdering(true);
        invoices->updateEnableTableOrdering(true);
    }
}

void TableForms::startAdd()
{
    writes().clearTable();
}

// Runs the checks in order and stops at the first failure with one toast. True means the input was
// accepted and the write started, not that the table was stored.
bool TableForms::submitTable(bool isAdd, const QVariant &table)
{
    const TableWrites &w = writes();
    bool ok = false;
    // A typed figure that is no number is refused, never sent as "no charge" or "no capacity": said naming the field.
    if (const QString said = w.figuresError(isAdd); !said.isEmpty()) {
        ToastBus::show(said);
        return false;
    }
    // Blank capacity is allowed: the conversion leaves ok false, so the upper limit below is
    // skipped as well. "-1" and "abc" fail the first test, "51" fails the second, and "50" passes.
    const QString capacityText = w.tableCapacityController().trimmed();
    const qint64 capacity = capacityText.toLongLong(&ok);
    if (!capacityText.isEmpty() && (!ok || capacity < 0)) {
        ToastBus::show(translated("enr_vld_tbl_capacity"));
        return false;
    }
    if (ok && capacity > 50) {
        ToastBus::show(translated("tbl_cap_error"));
        return false;
    }
    // Charges and tax rate share one rule: blank passes, while text that is no number or a
    // negative figure is refused.
    for (const QString &amount : {w.tableChargesController().trimmed(), w.tableChargesTaxRateController().trimmed()}) {
        const double v = amount.toDouble(&ok);
        if (!amount.isEmpty() && (!ok || v < 0)) {
            ToastBus::show(translated("mpk_enter_valid_amount"));
            return false;
        }
    }
    // The table number is required only when adding. A blank one fails the conversion and is
    // refused there, zero is accepted, and an edit does not look at the number here.
    if (isAdd) {
        const qint64 number = w.tableNoController().trimmed().toLongLong(&ok);
        if (!ok) {
            ToastBus::show(translated("enr_tbl_no").toUpper());
            return false;
        }
        if (number < 0) {
            ToastBus::show(translated("tbl_no_negative"));
            return false;
        }
    }
    // The table is converted before the coroutine starts, so the task holds its own copy and does
    // not depend on the caller's variant. When adding, that value goes unused.
    detach(drop(submitTableTask(isAdd, TableBoard::tableFrom(table))), "Save table");
    return true;
}

// Every path ends in saved, so a listener also hears about a refused permission or an edit without
// a table; both report false.
QCoro::Task<bool> TableForms::submitTableTask(bool isAdd, std::optional<BulkTables> table)
{
    // The object may be destroyed while the write is awaited. The guarded pointer turns null in
    // that case, and the signal is then skipped instead of being sent from a dead object.
    QPointer<TableForms> self(this);
    bool ok = false;
    if (isAdd) {
        ok = co_await writes().createTable();
        switchTableOrderingOn();
    } else if (!can("edit")) {
        ToastBus::show(translated("permission_denied"));
    } else if (table) {
        ok = co_await writes().editTable(*table);
    }
    if (self)
        Q_EMIT saved(ok);
    co_return ok;
}

// Only the count is checked here. As with submitTable, true closes the dialog before the tables
// exist, and the result follows through saved.
bool TableForms::submitBulk()
{
    if (const QString said = writes().tableCountError(); !said.isEmpty()) {
        ToastBus::show(said);
        return false;
    }
    detach(drop(submitBulkTask()), "Create tables");
    return true;
}

QCoro::Task<bool> TableForms::submitBulkTask()
{
    QPointer<TableForms> self(this);
    const bool ok = co_await writes().createTableByCount();
    switchTableOrderingOn();
    // Clearing the cart is started but not awaited, so saved can reach its listeners before the
    // cart has finished clearing.
    detach(Sale::clear(), "Clear cart");
    // Blanks the shared count field, so the bulk dialog does not come up with the previous number.
    writes().setTableCountController(QString());
    if (self)
        Q_EMIT saved(ok);
    co_return ok;
}

// Three things can refuse the edit: a value that is no table, which is silent, then a busy table
// and a missing right, which are both toasted.
bool TableForms::prepareEdit(const QVariant &value)
{
    const auto t = TableBoard::tableFrom(value);
    if (!t)
        return false;
    if (busyTable(*t)) {
        ToastBus::show(QStringLiteral("Table is not available to edit"));
        return false;
    }
    TableWrites &w = writes();
    w.setEditTableValues(*t);
    // The switch follows the record's status. Busy tables have already been turned away, so any
    // remaining status other than "available" shows it as off.
    w.setTableAvailable(t->tableStatus == QLatin1String("available"));
    if (!can("edit")) {
        ToastBus::show(translated("permission_denied"));
        return false;
    }
    return true;
}

// Only answers the question and changes nothing. The busy test comes before the permission test,
// so a user who fails both sees the busy message.
bool TableForms::canDelete(const QVariant &value)
{
    const auto t = TableBoard::tableFrom(value);
    if (!t)
        return false;
    if (busyTable(*t)) {
        ToastBus::show(QStringLiteral("Table is not available to edit"));
        return false;
    }
    if (!can("delete")) {
        ToastBus::show(translated("permission_denied"));
        return false;
    }
    return true;
}

// Call canDelete first: this method checks only that the value reads as a table, then starts the
// delete without waiting for it.
void TableForms::deleteTable(const QVariant &value)
{
    const auto t = TableBoard::tableFrom(value);
    if (t)
        detach(drop(writes().deleteTable(*t)), "Delete table");
}

// Availability is sent as an ordinary table edit, with the shared form filled from the record, so
// whatever the form held before is replaced.
void TableForms::setAvailability(const QVariant &value, bool available)
{
    const auto t = TableBoard::tableFrom(value);
    if (!t)
        return;
    TableWrites &w = writes();
    w.setTableAvailable(available);
    w.setEditTableValues(*t);
    detach(drop(w.editTable(*t)), "Table availability");
}

void TableForms::setTableOrdering(bool on)
{
    // Tested before anything is touched, so a user without the right leaves the store, the invoice
    // controller and the cart as they were.
    if (!writerights::permitted(QStringLiteral("tables"), QStringLiteral("edit")))
        return;
    if (auto *store = CurrentStore::find())
        store->setEnableTableOrdering(on);
    // The flag is held by both the store and the invoice controller. Change them together, or the
    // two would disagree about whether tables take orders.
    if (auto *invoices = Registry::instance().tryFind<InvoiceController>()) {
        invoices->setEnableTableOrdering(on);
        invoices->updateEnableTableOrdering(on);
    }
    // The cart is emptied for either direction of the switch, again without waiting for it to
    // finish.
    detach(Sale::clear(), "Clear cart");
}

// Table 7 gives the store address followed by "?tableNo=7"; a table without a number gets the word
// "null" in that place.
QString TableForms::qrContent(const QString &storeUrl, const BulkTables &table)
{
    return storeUrl + QStringLiteral("?tableNo=") + (table.tableNo ? QString::number(*table.tableNo) : QStringLiteral("null"));
}

// A value that is no table gives an empty string. A missing store only leaves the address part
// blank, so the query part is still returned.
QString TableForms::qrContentFor(const QVariant &value) const
{
    const auto t = TableBoard::tableFrom(value);
    auto *store = CurrentStore::find();
    return t ? qrContent(store ? store->storeUrl() : QString(), *t) : QString();
}

QString TableForms::qrFileName(const QString &storeName, const QString &tableText)
{
    // The joined name is cleaned as a whole, because both the store name and the table text may
    // hold characters that Windows forbids in file names. "A/B Cafe" with "T1" becomes "A_B
    // Cafe_T1_qr_code"; the extension is added later by the path methods.
    QString name = storeName + QLatin1Char('_') + tableText + QStringLiteral("_qr_code");
    for (QChar c : QStringLiteral("<>:\"/\\|?*"))
        name.replace(c, QLatin1Char('_'));
    return name;
}

QString TableForms::qrFileNameFor(const QVariant &value) const
{
    const auto t = TableBoard::tableFrom(value);
    auto *store = CurrentStore::find();
    return t ? qrFileName(store ? store->name() : QString(), t->tableText()) : QString();
}

QString TableForms::downloadPath(const QString &fileName)
{
    // The profile's own Downloads folder is preferred; where the variable is unset, Qt's download
    // location is used.
    const QString profile = qEnvironmentVariable("USERPROFILE");
    const QString folder = profile.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::DownloadLocation)
                                             : QDir(profile).filePath(QStringLiteral("Downloads"));
    QDir().mkpath(folder);
    return QDir(folder).filePath(fileName + QStringLiteral(".png"));
}

QString TableForms::documentsPath(const QString &fileName)
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // Creates missing parent folders too. Without this, opening the file for writing would fail on
    // a profile that lacks the folder.
    QDir().mkpath(folder);
    return QDir(folder).filePath(fileName + QStringLiteral(".png"));
}

// A file of zero length counts as not written, so an empty leftover is not reported as a saved
// card.
bool TableForms::fileWritten(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() && info.size() > 0;
}

void TableForms::openFile(const QString &path) { QDesktopServices::openUrl(QUrl::fromLocalFile(path)); }

void TableForms::copyText(const QString &text)
{
    // The cast gives null when there is no application object or it is not a GUI one, and the text
    // is then dropped silently.
    if (auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        app->clipboard()->setText(text);
}

namespace {
QString qrText(const char *key) { return LocalString::instance().text(QString::fromLatin1(key)); }

// A file that cannot be opened and an empty one both come back as no bytes, which the callers
// treat as a failed capture.
QByteArray readGrab(const QString &grabbedFile)
{
    QFile f(grabbedFile);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Writes the bytes, replacing a file of that name; false when the file is not there whole afterwards.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile::remove(path);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        return false;
    f.close();
    return TableForms::fileWritten(path);
}
} // namespace

Seam<bool(const QString &, const QString &, const QString &)> &TableForms::shareFacility()
{
    // Built once on first use and returned by reference, so assigning another function replaces
    // the share for the whole process. The default ignores the third argument, the subject.
    static Seam<bool(const QString &, const QString &, const QString &)> f = [] {
        Seam<bool(const QString &, const QString &, const QString &)> s("TableForms.shareFacility", SeamBase::Optional);
        s = [](const QString &path, const QString &text, const QString &) { return ExternalLauncher::shareFile(path, text); };
        return s;
    }();
    return f;
}

// The result starts as "failed" and is filled in as steps succeed. The picture is written before
// sharing because the share takes a path, not bytes.
QVariantMap TableForms::shareQr(const QString &grabbedFile, const QVariant &value)
{
    qInfo().noquote() << "🔹 Starting table QR share...";
    QVariantMap result{{QStringLiteral("status"), QStringLiteral("failed")}, {QStringLiteral("path"), QString()},
                       {QStringLiteral("text"), QString()}};
    const auto t = TableBoard::tableFrom(value);
    const QByteArray png = readGrab(grabbedFile);
    if (!t || png.isEmpty()) {
        Utils::showToast(qrText("qr_error_occurred"));
        qInfo().noquote() << "🔹 Share process finished.";
        return result;
    }
    qInfo().noquote() << QStringLiteral("✅ QR captured, size: %1 bytes").arg(png.size());
    const QString path = documentsPath(qrFileNameFor(value));
    qInfo().noquote() << "📁 Folder: " + QFileInfo(path).absolutePath();
    if (!writeFile(path, png)) {
        Utils::showToast(qrText("qr_not_saved"));
        qInfo().noquote() << "🔹 Share process finished.";
        return result;
    }
    qInfo().noquote() << "✅ File written: " + path + QStringLiteral(" (%1 bytes)").arg(QFileInfo(path).size());
    auto *store = CurrentStore::find();
    const QString text = TavoConfig::getCatalogText(qrContentFor(value));
    const QString subject = QStringLiteral("Scan QR Code for ") + (store ? store->name() : QString())
                            + QStringLiteral(" Store");
    // Path and text are set before the share is tried, so a caller still gets them when it fails.
    // "failed" with a path therefore means the card was saved but neither shared nor copied as
    // text.
    result[QStringLiteral("path")] = QDir::toNativeSeparators(path);
    result[QStringLiteral("text")] = text;
    if (shareFacility()(path, text, subject)) {
        Utils::showToast(qrText("qr_shared_ok"));
        result[QStringLiteral("status")] = QStringLiteral("shared");
    } else {
        qWarning().noquote() << "❌ Share error: the system share did not take the file";
        auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance());
        if (app && app->clipboard()) {
            app->clipboard()->setText(text);
            result[QStringLiteral("status")] = QStringLiteral("fallback");
        } else {
            Utils::showToast(qrText("qr_saved_docs"));
        }
    }
    qInfo().noquote() << "🔹 Share process finished.";
    return result;
}

// An empty return means nothing usable was written, and a toast has already said whether the
// capture or the saving failed.
QString TableForms::downloadQr(const QString &grabbedFile, const QVariant &value)
{
    const auto t = TableBoard::tableFrom(value);
    const QByteArray png = readGrab(grabbedFile);
    if (!t || png.isEmpty()) {
        Utils::showToast(qrText("qr_capture_failed"));
        return {};
    }
    const QString path = downloadPath(qrFileNameFor(value));
    if (!writeFile(path, png)) {
        Utils::showToast(qrText("qr_download_failed"));
        return {};
    }
    // Opened only after the write was confirmed. The path is returned whether or not a viewer took
    // the file.
    ExternalLauncher::openLocalFile(path);
    Utils::showToast(LocalString::fill(qrText("qr_saved_downloads"), t->tableText()));
    return path;
}

// The name is fixed, so each grab uses the same file; shareQr or downloadQr must copy it out
// before the next one.
QString TableForms::grabPath() { return MediaUtils::grabFile(QStringLiteral("table_qr_grab.png")); }

bool TableForms::openFileLocation(const QString &path)
{
#ifdef Q_OS_WIN
    // Explorer opens the folder with the file selected; on other systems only the folder is
    // opened. True says the launch succeeded, not that a window is showing.
    return QProcess::startDetached(QStringLiteral("explorer"), {QStringLiteral("/select,"), QDir::toNativeSeparators(path)});
#else
    return ExternalLauncher::openUrl(QUrl::fromLocalFile(QFileInfo(path).absolutePath()));
#endif
}
