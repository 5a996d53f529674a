/*
 * Holds the parsed bills, the picked files and the selected bill in memory, and keeps them in step
 * with the server through m_repo. A server call first resolves the store, then awaits a
 * BaseResponse, and code that touches members afterwards checks a QPointer, since the controller
 * may be gone by then. List loads also carry a generation number, so that just the newest one
 * writes the list. The QML-facing calls start their coroutines detached and return at once;
 * results arrive through properties and signals, and many failures as toasts. Code that changes
 * m_bills or m_files must emit the matching signal, because the row models follow it.
 */
#include "purchases/PurchaseAIController.h"

#include "db/CreateOnce.h"
#include "purchases/PurchaseControllerSupport.h"

#include "core/Toast.h"
#include "net/SessionManager.h"
#include "purchases/ParsedBillEditor.h"

#include "i18n/LocalString.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFileInfo>
#include <QPointer>
#include <QUrl>
#include <QCoroTimer>
#include <chrono>

using namespace json;
using namespace purchaseai;

namespace {
QString localText(const char *key) { return LocalString::instance().text(QString::fromLatin1(key)); }
void toast(const QString &t) { ToastBus::show(t); }
// Suspends the calling coroutine while the event loop keeps running, so the object that waits can
// be destroyed meanwhile; callers test their QPointer again afterwards.
QCoro::Task<> pause(int ms) { co_await QCoro::sleepFor(std::chrono::milliseconds(ms)); }
} // namespace

PurchaseAIController::PurchaseAIController(QObject *parent) : QObject(parent)
{
    // Rows are matched by the "id" entry of each bill's map, and the files below by "file", so
    // these keys must stay in what toMap() returns.
    m_billRows.follow(this, &PurchaseAIController::parsedBillsChanged, [this] { return parsedBillsModel(); },
                      QStringLiteral("id"));
    m_fileRows.follow(this, &PurchaseAIController::selectedFilesChanged, [this] { return selectedFilesModel(); },
                      QStringLiteral("file"));
    // Starting a running timer restarts it, so only the last keystroke of a burst loads: keys at
    // 0, 200 and 400 ms give one reload at about 900 ms.
    m_searchDebounce.setSingleShot(true);
    m_searchDebounce.setInterval(kSearchPauseMs);
    connect(&m_searchDebounce, &QTimer::timeout, this, [this] { detachFetch(true); });
    // The first load once the event loop runs.
    QTimer::singleShot(0, this, [this] { detachFetch(false); });
}

// A missing id and an empty one both become nullopt, so callers need a single test. The session is
// asked anew on every call, so a store switch counts from the next request on.
std::optional<QString> PurchaseAIController::storeId() const
{
    const auto id = SessionManager().getSelectedStoreId();
    if (!id || id->isEmpty())
        return std::nullopt;
    return id;
}

namespace {
// The server's message, or the fallback's text when it sent none or an empty one (never an empty toast).
QString messageOr(const BaseResponse &r, const char *fallback)
{
    // A message of blanks alone counts as empty and gives way to the fallback.
    const QString m = r.message.value_or(QString()).trimmed();
    return m.isEmpty() ? localText(fallback) : m;
}
} // namespace

// Sorts an exception's text by keywords, ignoring case. The network words are tested first, so
// "Network permission denied" gives the network text. Being static, it also works in a coroutine
// whose controller is already gone.
QString PurchaseAIController::friendlyError(const QString &error, const QString &fallback)
{
    const QString e = error.toLower();
    if (e.contains(QLatin1String("socket")) || e.contains(QLatin1String("timeout")) || e.contains(QLatin1String("network")))
        return localText("pai_network_issue");
    if (e.contains(QLatin1String("permission")))
        return localText("pai_permission_missing");
    return fallback;
}

QVariantList PurchaseAIController::parsedBillsModel() const
{
    QVariantList out;
    for (const ParsedBill &b : m_bills)
        out.append(b.toMap());
    return out;
}

QVariantList PurchaseAIController::selectedFilesModel() const
{
    QVariantList out;
    for (const FileModel &f : m_files)
        out.append(f.toMap());
    return out;
}

void PurchaseAIController::detachFetch(bool isRefresh) { detached::start(fetchParsedBills(isRefresh)); }

QCoro::Task<> PurchaseAIController::fetchParsedBills(bool isRefresh)
{
    // Becomes null if the controller is destroyed while the request is under way.
    QPointer<PurchaseAIController> self(this);
    // Each load takes the next number, and after the await it may write only if its number is
    // still the latest. If load 4 is waiting when load 5 starts, the reply to 4 is dropped and 5
    // alone fills the list.
    const quint64 generation = ++m_generation;
    // A refresh empties the list before the request, so bills of the old search or filter are not
    // shown while the new ones load.
    if (isRefresh) {
        setCurrentPage(1);
        m_bills.clear();
        Q_EMIT parsedBillsChanged();
    }
    const int page = currentPage();
    // Decides between appending and replacing. Page 3 without refresh appends; page 1 replaces the
    // list even when isRefresh is false, as in the first load.
    const bool more = page > 1 && !isRefresh;
    // Both flags are written each time, which also clears one left set by a load that this one
    // supersedes.
    setIsLoading(!more);
    setIsLoadingMore(more);
    // Lowers the flags only for the newest load; an older one that ends late must not hide the
    // progress of its successor.
    auto finish = [self, generation] {
        if (self && generation == self->m_generation) {
            self->setIsLoading(false);
            self->setIsLoadingMore(false);
        }
    };
    const auto store = storeId();
    if (!store) {
        toast(localText("pai_store_id_not_found"));
        finish();
        co_return;
    }
    // Without a filter the status stays unset and the repo leaves it out of the query, which asks
    // for bills of every status.
    std::optional<ParsedBillStatus> status;
    if (!statusFilter().isEmpty())
        status = statusFromString(statusFilter());
    try {
        // Arguments built before the await: GCC 12 mishandles temporaries inside a co_await expression.
        const std::optional<QString> query = searchQuery().isEmpty() ? std::nullopt : std::optional(searchQuery());
        const BaseResponse r = co_await m_repo.getParsedBills(query, page, status, *store);
        // The pointer is tested first because the generation is read through it. A superseded load
        // leaves without finish(), since the flags now belong to the newer one.
        if (!self || generation != self->m_generation)
            co_return; // a newer reload answers
        if (r.ok() && r.data.is_object()) {
            QList<ParsedBill> read;
            if (const Json *rows = optArray(r.data, "rows"))
                for (const Json &row : *rows)
                    read.append(ParsedBill::fromJson(row));
            if (more) {
                // A page that overlaps what is shown (bills added meanwhile) adds each bill once.
                for (const ParsedBill &b : std::as_const(read)) {
                    // Bills are compared by id against the list as it grows, so a repeat within
                    // the page is skipped too. If a new bill pushes the 20th onto page 2, that
                    // bill comes again there and is not added twice.
                    const bool known = std::any_of(m_bills.cbegin(), m_bills.cend(), [&](const ParsedBill &x) { return x.id == b.id; });
                    if (!known)
                        m_bills.append(b);
                }
            } else {
                m_bills = read;
            }
            // A reply without a page count means one page, which makes loadMore() stop.
            setTotalPages(int(optInt(r.data, "totalPages").value_or(1)));
            Q_EMIT parsedBillsChanged();
        } else if (!more) {
            // A refused first page leaves an empty list, while a refused later page below keeps
            // the bills already shown.
            m_bills.clear();
            Q_EMIT parsedBillsChanged();
            toast(messageOr(r, "pai_fetch_failed"));
        } else {
            // Takes back the step made by loadMore(), so the next call asks for the same page
            // again: from page 2 it goes to 3, fails, returns to 2 and later tries 3 once more.
            setCurrentPage(page - 1);
            toast(messageOr(r, "pai_fetch_failed"));
        }
    } catch (const std::exception &e) {
        qWarning().noquote() << "Error fetching parsed bills:" << e.what();
        // The failure of a superseded load is logged but not shown, as its successor will report
        // its own result.
        if (!self || generation != self->m_generation)
            co_return;
        if (more)
            setCurrentPage(page - 1);
        toast(friendlyError(QString::fromUtf8(e.what()), localText("pai_load_unable")));
    }
    finish();
}

void PurchaseAIController::loadMore()
{
    // QCoro tasks run at once up to their first suspension, so a loading flag is already set when
    // this method returns, and a second call during the request stops here.
    if (isLoading() || isLoadingMore() || currentPage() >= totalPages())
        return;
    // The page must be raised before the fetch starts, because the fetch reads currentPage() to
    // choose the page and to decide that it appends.
    setCurrentPage(currentPage() + 1);
    detachFetch(false);
}

void PurchaseAIController::onSearchChanged(const QString &text)
{
    // The text is stored at once and only the reload waits, so a load started by something else
    // during the pause already uses it.
    setSearchQuery(text);
    m_searchDebounce.start();
}

void PurchaseAIController::clearSearch()
{
    // Stops a pending pause, which would otherwise start a second refresh after the one below.
    m_searchDebounce.stop();
    setSearchQuery({});
    detachFetch(true);
}

void PurchaseAIController::setStatusFilterText(const QString &wire)
{
    // Passes the text through the enum, so the stored filter is a wire text that statusWire()
    // produces. Empty is kept apart because it means no filter.
    setStatusFilter(wire.isEmpty() ? QString() : statusWire(statusFromString(wire)));
    setCurrentPage(1);
    detachFetch(true);
}

void PurchaseAIController::selectBill(const QString &id)
{
    // A bill in the list is shown from memory without a request.
    for (const ParsedBill &b : std::as_const(m_bills))
        if (b.id == id) {
            setSelectedBill(b.toMap());
            return;
        }
    // Clears the previous selection first, so the old bill is not shown under the new choice while
    // the request runs. If that request fails, the selection stays empty.
    setSelectedBill({});
    detached::start(fetchBillById(id));
}

QCoro::Task<> PurchaseAIController::fetchBillById(QString id)
{
    QPointer<PurchaseAIController> self(this);
    const auto store = storeId();
    if (!store)
        co_return;
    try {
        const BaseResponse r = co_await m_repo.getParsedBillById(id, *store);
        // Failures here raise no toast; an exception is only logged.
        if (self && r.ok())
            self->setSelectedBill(ParsedBill::fromJson(r.data).toMap());
    } catch (const std::exception &e) {
        qWarning().noquote() << "Error fetching parsed bill:" << e.what();
    }
}

void PurchaseAIController::deleteBill(const QString &id)
{
    // The lambda captures nothing and takes its values as parameters, which are copied into the
    // coroutine frame. Captures would live in the closure object, which dies when this method
    // returns while the request is still waiting.
    auto run = [](QPointer<PurchaseAIController> self, QString id) -> QCoro::Task<> {
        const auto store = self->storeId();
        if (!store) {
            toast(localText("pai_store_info_na"));
            co_return;
        }
        try {
            const BaseResponse r = co_await self->m_repo.deleteParsedBill(id, *store);
            if (!self)
                co_return;
            if (r.ok()) {
                // The bill goes from the list only after the server agreed, and no reload follows.
                // A selection of the same bill is cleared too, so that a deleted bill does not
                // stay open.
                self->m_bills.removeIf([&](const ParsedBill &b) { return b.id == id; });
                Q_EMIT self->parsedBillsChanged();
                if (self->selectedBill().value(QStringLiteral("id")).toString() == id)
                    self->setSelectedBill({});
                toast(messageOr(r, "pai_bill_deleted"));
            } else {
                toast(messageOr(r, "pai_delete_failed"));
            }
        } catch (const std::exception &e) {
            toast(friendlyError(QString::fromUtf8(e.what()), localText("pai_delete_unable")));
        }
    };
    detached::start(run(QPointer(this), id));
}

void PurchaseAIController::retryProcessing(const QString &id)
{
    auto run = [](QPointer<PurchaseAIController> self, QString id) -> QCoro::Task<> {
        const auto store = self->storeId();
        if (!store) {
            toast(localText("pai_store_id_not_found"));
            co_return;
        }
        try {
            const BaseResponse r = co_await self->m_repo.retryProcessing(id, *store);
            if (!self)
                co_return;
            if (r.ok()) {
                toast(localText("pai_retried"));
                // Shows the bill as pending right away; the refresh one second later replaces this
                // local guess with the status the server reports.
                self->updateBillStatus(id, QStringLiteral("PENDING"));
                co_await pause(1000);
                if (self)
                    self->detachFetch(true);
            } else {
                toast(messageOr(r, "pai_retry_failed"));
            }
        } catch (const std::exception &e) {
            toast(friendlyError(QString::fromUtf8(e.what()), localText("pai_retry_unable")));
        }
    };
    detached::start(run(QPointer(this), id));
}

// Changes the status in memory only and sends nothing. An id that is not listed changes nothing
// and emits no signal.
void PurchaseAIController::updateBillStatus(const QString &id, const QString &wire)
{
    for (ParsedBill &b : m_bills)
        if (b.id == id) {
            b = b.copyWith(std::nullopt, statusFromString(wire));
            Q_EMIT parsedBillsChanged();
            if (selectedBill().value(QStringLiteral("id")).toString() == id)
                setSelectedBill(b.toMap());
            return;
        }
}

void PurchaseAIController::replaceBill(const ParsedBill &bill)
{
    for (ParsedBill &b : m_bills)
        if (b.id == bill.id) {
            b = bill;
            Q_EMIT parsedBillsChanged();
            // Leaves the loop but not the method: the selected bill may have been fetched by id
            // without being in the list, so it is updated separately below.
            break;
        }
    if (selectedBill().value(QStringLiteral("id")).toString() == bill.id)
        setSelectedBill(bill.toMap());
}

QCoro::Task<bool> PurchaseAIController::updateParsedBill(QString id, Json changes)
{
    QPointer<PurchaseAIController> self(this);
    // Cleared at the start, so that updateError() is empty after a success and never repeats the
    // reason of an earlier failure.
    m_updateError.clear();
    const auto store = storeId();
    if (!store) {
        m_updateError = localText("pai_store_id_not_found");
        toast(m_updateError);
        co_return false;
    }
    QString error;
    try {
        const BaseResponse r = co_await m_repo.updateParsedBill(id, *store, changes);
        if (!self)
            co_return false;
        if (r.ok() && r.data.is_object()) {
            // Stores the bill from the reply rather than merging the changes locally, so values
            // the server set itself are shown as well.
            self->replaceBill(ParsedBill::fromJson(r.data));
            co_return true;
        }
        const QString message = r.message.value_or(QString()).trimmed();
        error = message.isEmpty() ? localText("pai_update_failed") : message;
    } catch (const std::exception &e) {
        error = friendlyError(QString::fromUtf8(e.what()), localText("pai_save_unable"));
    }
    // Both a refusal and an exception arrive here after the await, so the controller must be
    // tested before its error member is written.
    if (!self)
        co_return false;
    m_updateError = error;
    toast(error);
    co_return false;
}

QCoro::Task<bool> PurchaseAIController::approveAndCreatePurchase(QString id, Json purchase)
{
    QPointer<PurchaseAIController> self(this);
    // Failures of an approval go to this property instead of a toast, and an old one is removed
    // before the new attempt.
    setApprovalError({});
    // Read at send time: a store switch since the editor opened counts.
    const auto store = storeId();
    if (!store) {
        setApprovalError(localText("pai_store_not_selected"));
        co_return false;
    }
    // Overwrites any store id in the body, so that body and query name the same store. The
    // purchase is a copy, so the caller's object keeps its own value.
    purchase["storeId"] = ss(*store);
    try {
        // The purchase is made once: a lost reply is looked up (the bill read back) before it is sent again.
        auto *repo = &m_repo;
        // Built before the await: GCC 12 mishandles braced temporaries inside a co_await.
        Json sent = Json::object();
        // Holds just the bill's id and the status an approval leads to; the purchase itself
        // travels inside the post function below.
        sent["billId"] = ss(id);
        sent["status"] = "APPROVED";
        // Named: GCC 12 destroys a closure temporary passed to a coroutine inside co_await twice.
        std::function<QCoro::Task<BaseResponse>()> post = [repo, id, purchase, s = *store]() { return repo->approveAndCreatePurchase(id, purchase, s); };
        const createonce::Result once = co_await createonce::send(
            "approveAndCreatePurchase", sent, std::move(post));
        if (!self)
            co_return false;
        if (once.saved()) {
            self->updateBillStatus(id, QStringLiteral("APPROVED"));
            co_return true;
        }
        const BaseResponse &r = once.answer;
        qWarning().noquote() << "Error approving purchase:" << r.message.value_or(QString());
        // Only a definite refusal shows the server's own message; for other outcomes createonce
        // supplies the text.
        self->setApprovalError(once.outcome == createonce::Outcome::Refused
                                   ? r.message.value_or(localText("pai_create_from_bill_unable"))
                                   : createonce::windowText("approveAndCreatePurchase", once, ""));
    } catch (const std::exception &e) {
        if (self)
            self->setApprovalError(friendlyError(QString::fromUtf8(e.what()),
                                                 localText("pai_create_unable")));
    }
    co_return false;
}

void PurchaseAIController::addFiles(const QVariantList &urls)
{
    for (const QVariant &v : urls) {
        QString path = v.toString();
        if (path.startsWith(QLatin1String("file:")))
            path = QUrl(path).toLocalFile();
        if (path.isEmpty())
            continue;
        FileModel f;
        f.file = path;
        f.type = path.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive) ? FileType::pdf : FileType::image;
        // Only images get a preview path; for a PDF it is left at its default.
        if (f.type == FileType::image)
            f.previewPath = path;
        m_files.append(f);
    }
    // Emitted once for the whole batch rather than per file.
    Q_EMIT selectedFilesChanged();
}

void PurchaseAIController::removeFile(int index)
{
    // An index outside the list, such as -1 or one kept from before a removal, is ignored.
    if (index < 0 || index >= m_files.size())
        return;
    m_files.removeAt(index);
    Q_EMIT selectedFilesChanged();
}

void PurchaseAIController::clearSelectedFiles()
{
    m_files.clear();
    Q_EMIT selectedFilesChanged();
}

QCoro::Task<> PurchaseAIController::uploadSelectedFiles()
{
    QPointer<PurchaseAIController> self(this);
    if (m_files.isEmpty()) {
        toast(localText("pai_select_files"));
        co_return;
    }
    // The flag is raised with no await in between, so two calls cannot both pass this test.
    if (isUploading())
        co_return;
    setIsUploading(true);
    const auto store = storeId();
    if (!store) {
        toast(localText("pai_store_id_not_found"));
        setIsUploading(false);
        co_return;
    }
    // The paths are copied before the await, so the request does not depend on m_files, which can
    // change while it runs.
    QStringList paths;
    for (const FileModel &f : std::as_const(m_files))
        paths.append(f.file);
    try {
        const BaseResponse r = co_await m_repo.uploadBills(paths, *store);
        if (!self)
            co_return;
        if (r.ok()) {
            toast(localText("pai_uploaded"));
            // The files are dropped only after the server took them; after a refusal or an
            // exception they stay picked for another try. The uploading flag stays up through the
            // pause below, until the refresh has begun.
            self->clearSelectedFiles();
            co_await pause(1000);
            if (!self)
                co_return;
            self->detachFetch(true);
        } else {
            toast(messageOr(r, "pai_upload_failed"));
        }
    } catch (const std::exception &e) {
        qWarning().noquote() << "Error uploading files:" << e.what();
        toast(friendlyError(QString::fromUtf8(e.what()), localText("pai_upload_unable")));
    }
    if (self)
        self->setIsUploading(false);
}

void PurchaseAIController::startUpload()
{
    auto run = [](QPointer<PurchaseAIController> self) -> QCoro::Task<> {
        co_await self->uploadSelectedFiles();
        // Success is read from the file list, which the upload empties only after an accepted
        // reply. Clearing the list in the failure branches would therefore report a failed upload
        // as done.
        if (self)
            Q_EMIT self->uploadFinished(self->m_files.isEmpty());
    };
    detached::start(run(QPointer(this)));
}

// The store comes from the caller here, and the parameter hides the member function of the same
// name. Failures give an empty array, so the caller gets an array in every case and cannot tell a
// failure from no match.
QCoro::Task<Json> PurchaseAIController::findSimilarProducts(QString itemName, int limit, QString storeId, QString supplierId)
{
    try {
        const BaseResponse r = co_await m_repo.findSimilarProducts(itemName, limit, storeId, supplierId);
        if (r.ok() && r.data.is_array())
            co_return r.data;
    } catch (const std::exception &e) {
        qWarning().noquote() << "Error finding similar products:" << e.what();
    }
    co_return Json::array();
}

QCoro::Task<Json> PurchaseAIController::findSimilarSuppliers(Json supplierData)
{
    try {
        // The arguments built before the await: GCC 12 mishandles temporaries inside a co_await expression.
        QString store = storeId().value_or(QString());
        const BaseResponse r = co_await m_repo.findSimilarSuppliers(std::move(store), supplierData);
        if (r.ok() && r.data.is_array())
            co_return r.data;
    } catch (const std::exception &e) {
        qWarning().noquote() << "Error finding similar suppliers:" << e.what();
    }
    co_return Json::array();
}

QCoro::Task<QList<SmartSuggestion>> PurchaseAIController::getSmartSuggestions(QString billId, QString itemName,
                                                                              std::optional<double> itemPrice,
                                                                              int itemQuantity, QString supplierId,
                                                                              bool includeAnalysis, int limit)
{
    QList<SmartSuggestion> out;
    try {
        // The repo takes these arguments in another order than this method. Quantity and limit are
        // both int, so swapping them would compile without an error.
        const BaseResponse r = co_await m_repo.getSmartSuggestions(billId, includeAnalysis, itemName, itemPrice, itemQuantity,
                                                                   limit, storeId(), supplierId);
        if (!r.ok()) {
            qWarning().noquote() << "Failed to get smart suggestions:" << r.message.value_or(QString());
            co_return out;
        }
        out = SmartSuggestionsResponse::fromJson(r.data).suggestions;
    } catch (const std::exception &e) {
        qWarning().noquote() << "Failed to get smart suggestions:" << e.what();
    }
    co_return out;
}

// Feedback is reported to the log and the return value only, so a failure here shows no toast.
QCoro::Task<bool> PurchaseAIController::recordMappingFeedback(MappingFeedback feedback)
{
    try {
        QString store = storeId().value_or(QString());
        const BaseResponse r = co_await m_repo.recordMappingFeedback(feedback, std::move(store));
        if (r.ok())
            qInfo().noquote() << "Mapping feedback recorded successfully";
        co_return r.ok();
    } catch (const std::exception &e) {
        qWarning().noquote() << "Error recording mapping feedback:" << e.what();
    }
    co_return false;
}

QObject *PurchaseAIController::openEditor(const QString &billId)
{
    std::optional<ParsedBill> bill;
    for (const ParsedBill &b : std::as_const(m_bills))
        if (b.id == billId)
            bill = b;
    // The list is searched first; the selection serves for a bill fetched by id that is on none of
    // the loaded pages.
    if (!bill && selectedBill().value(QStringLiteral("id")).toString() == billId)
        bill = ParsedBill::fromJson(fromVariant(selectedBill()));
    if (!bill)
        return nullptr;
    // Comes after the bill was found, so an unknown id leaves an open editor as it is. The editor
    // works on its own copy, which list reloads do not replace.
    closeEditor();
    m_editor = new ParsedBillEditor(*bill, this, this);
    m_editor->start();
    return m_editor;
}

void PurchaseAIController::closeEditor()
{
    if (!m_editor)
        return;
    // finish() must run while the editor still exists. Deletion then waits for the event loop, so
    // calls still on the stack can return, and clearing the pointer at once makes a second close
    // do nothing.
    m_editor->finish();
    m_editor->deleteLater();
    m_editor = nullptr;
}
