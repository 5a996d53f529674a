/*
 * Takes one GRN's dispute from screen to server and back: open binds m_dispute to the GRN and
 * fetches it, addPhoto uploads evidence into m_photos, and run starts a raise, resolve or reopen.
 * Changes to m_photos are followed by photosChanged, which feeds the keyed photo model. Evidence
 * must finish uploading first, as raise refuses while isUploading holds. The controller may be
 * destroyed while a request runs, so code that resumes checks a QPointer before it touches
 * members.
 */
#include "milk/grn/GrnDisputeController.h"

#include "core/Registry.h"
#include "core/Seam.h"
#include "core/Toast.h"
#include "core/QmlJson.h"
#include "i18n/LocalString.h"
#include "milk/grn/Grn.h"
#include "milk/core/MilkDistributionRepo.h"
#include "milk/core/MilkJson.h"
#include "milk/core/UserAccess.h"
#include "net/FileUploadRepo.h"

#include <QPointer>
#include <algorithm>

namespace {


using UploadSig = QCoro::Task<std::optional<QString>>(QString);
Seam<UploadSig> &uploaderSeam()
{
    // One seam serves the whole process, so setUploader replaces the upload for every controller.
    static Seam<UploadSig> seam = [] {
        Seam<UploadSig> s("GrnDispute.uploader", Seam<UploadSig>::Optional);
        // The result has three meanings that addPhoto tells apart: an address is a finished
        // upload, nullopt a failure still to be told, and an empty string a failure whose toast
        // was shown here. Returning nullopt from the catch would show two toasts.
        s = [](QString path) -> QCoro::Task<std::optional<QString>> {
            FileUploadRepo repo;
            try {
                const QString url = co_await repo.uploadFile(path);
                co_return url.isEmpty() ? std::nullopt : std::optional<QString>(url);
            } catch (const std::exception &e) {
                ToastBus::show(LocalString::instance().text(QStringLiteral("mst_photo_upload_error")) + QString::fromUtf8(e.what()));
                co_return std::optional<QString>(QString());
            }
        };
        return s;
    }();
    return seam;
}

} // namespace

using namespace milk::grn;

// ---- disputes ----------------------------------------------------------------------------------------

GrnDisputeController::GrnDisputeController(QObject *parent) : MilkMasterController(parent), m_dispute(new MilkRecordSlot(this))
{
    // The rows are reread from photos() on photosChanged, so a change to m_photos without that
    // signal would not reach the view.
    m_photosModel.follow(
        this, &GrnDisputeController::photosChanged, [this] { return photos(); }, QStringLiteral("path"));
    // An empty result tells the slot that the load failed, and it then keeps the record it held.
    // The slot also drops an answer that comes after another GRN was bound.
    m_dispute->setFetch([this](QString grnId) -> QCoro::Task<std::optional<Json>> {
        QPointer<GrnDisputeController> self(this);
        const Json callArgs3 = Json{{"id", json::ss(grnId)}};
        const auto answer = co_await send(QStringLiteral("getDispute"), callArgs3,
                                          {nullptr, nullptr, "Failed to load dispute"}, true);
        if (!self || !answer)
            co_return std::nullopt;
        co_return readDispute(answer->data);
    });
}

GrnDisputeController::GrnDisputeController(std::shared_ptr<MilkDistributionRepo> repo)
    : GrnDisputeController(static_cast<QObject *>(nullptr))
{
    m_repo = std::move(repo);
}

void GrnDisputeController::setUploader(Uploader uploader) { uploaderSeam() = std::move(uploader); }

QVariantList GrnDisputeController::photos() const
{
    QVariantList out;
    for (const Photo &p : m_photos)
        out << QVariantMap{{QStringLiteral("path"), p.path}, {QStringLiteral("url"), p.url},
                           {QStringLiteral("uploading"), p.uploading}};
    return out;
}

bool GrnDisputeController::isUploading() const
{
    return std::any_of(m_photos.begin(), m_photos.end(), [](const Photo &p) { return p.uploading; });
}

void GrnDisputeController::open(const QString &grnId)
{
    // Compared before the load, which binds the new id. Photos picked for GRN 7 go when GRN 8 is
    // opened, while opening 7 again keeps them.
    if (m_dispute->recordId() != grnId)
        clearPhotos();
    // The lambda captures nothing because it is a temporary: captures would die with it while the
    // coroutine is suspended, whereas parameters live in the coroutine's frame.
    detached::start([](GrnDisputeController *c, QString id) -> QCoro::Task<> { co_await c->m_dispute->load(id); }(this, grnId));
}

void GrnDisputeController::addPhoto(const QString &path)
{
    if (path.isEmpty())
        return;
    // Listed as uploading before the upload starts, so isUploading already holds back a raise.
    m_photos.append({path, QString(), true});
    Q_EMIT photosChanged();
    QPointer<GrnDisputeController> self(this);
    const auto upload = uploaderSeam().function();
    QCoro::connect(upload(path), this, [self, path](std::optional<QString> url) {
        if (!self)
            return;
        // The photo keeps its own address; one removed meanwhile is gone for good.
        for (int i = 0; i < self->m_photos.size(); ++i) {
            // The uploading test skips a finished photo of the same path: with [a done, a
            // uploading] the answer goes to the second.
            if (self->m_photos[i].path != path || !self->m_photos[i].uploading)
                continue;
            if (url && !url->isEmpty()) {
                self->m_photos[i] = {path, *url, false};
                toast(LocalString::instance().text(QStringLiteral("mst_photo_uploaded")));
            } else {
                // A failed photo leaves the list, so a photo that is no longer uploading has a
                // non-empty address. raise relies on this when it sends the urls.
                self->m_photos.removeAt(i);
                // An empty address: the error was told already.
                if (!url)
                    toast(LocalString::instance().text(QStringLiteral("mst_photo_upload_failed")));
            }
            break;
        }
        Q_EMIT self->photosChanged();
    });
}

void GrnDisputeController::removePhoto(const QString &path)
{
    for (int i = 0; i < m_photos.size(); ++i)
        if (m_photos[i].path == path) {
            m_photos.removeAt(i);
            break;
        }
    Q_EMIT photosChanged();
}

void GrnDisputeController::clearPhotos()
{
    m_photos.clear();
    Q_EMIT photosChanged();
}

QCoro::Task<bool> GrnDisputeController::raise(QString grnId, Json body)
{
    if (isUploading()) {
        toast(LocalString::instance().text(QStringLiteral("mtg_wait_photos")));
        co_return false;
    }
    const QString store = milk::selectedStoreId();
    if (store.isEmpty()) {
        toast(LocalString::instance().text(QStringLiteral("mst_store_id_not_found")));
        co_return false;
    }
    Json photos = Json::array();
    for (const Photo &p : std::as_const(m_photos))
        photos.push_back(json::ss(p.url));
    // The selected store replaces a storeId the caller put in the body. Without photos,
    // evidencePhotos is not added.
    body["storeId"] = json::ss(store);
    if (!photos.empty())
        body["evidencePhotos"] = photos;
    const Json callArgs4 = Json{{"id", json::ss(grnId)}, {"body", body}};
    co_return co_await sendFixed(QStringLiteral("raiseDispute"), callArgs4, {nullptr, "Dispute raised successfully", "Failed to raise dispute"});
}

QCoro::Task<bool> GrnDisputeController::sendFixed(QString operation, Json args, Texts texts)
{
    QPointer<GrnDisputeController> self(this);
    // This counter is separate from isBusy, which reads m_acting: calling raise or reopen
    // directly, not through run, leaves isBusy unchanged.
    busy(+1);
    const auto answer = co_await send(operation, std::move(args), texts, false);
    // With the controller gone there is no counter to lower, and the result is false even if the
    // server took the request.
    if (!self)
        co_return false;
    // The success text is the client's own, whatever the reply's message says.
    if (answer)
        toast(QString::fromUtf8(texts.success));
    busy(-1);
    co_return answer.has_value();
}

QCoro::Task<bool> GrnDisputeController::resolve(QString grnId, Json input)
{
    static constexpr const char *kRefusal = "Only the factory owner can resolve disputes";
    const bool factory = m_access && m_access->isFactorySide();
    if (!permitted(factory, kRefusal))
        co_return false;
    if (milk::selectedStoreId().isEmpty()) {
        toast(LocalString::instance().text(QStringLiteral("mst_store_id_not_found")));
        co_return false;
    }
    // Fields missing from the input become empty text, false or an empty list.
    const Json body = resolveBody(milk::selectedStoreId(), json::textForm(input.value("resolution", Json(""))),
                                  json::textForm(input.value("resolutionNotes", Json(""))), input.value("adjustStock", false) == Json(true),
                                  input.value("items", Json::array()), input.value("reopenDisabled", false) == Json(true));
    QPointer<GrnDisputeController> self(this);
    busy(+1);
    const Json callArgs5 = Json{{"id", json::ss(grnId)}, {"body", body}};
    const Texts texts{nullptr, nullptr, "Failed to resolve dispute"};
    const auto answer = co_await send(QStringLiteral("resolveDispute"), callArgs5, texts, false);
    if (!self)
        co_return false;
    // The success text is made from the server's data, so resolve sends for itself and does not
    // use sendFixed, which needs a fixed text.
    if (answer)
        toast(resolveToast(answer->data));
    busy(-1);
    co_return answer.has_value();
}

QVariantList GrnDisputeController::adjustmentItems(const QVariantList &items, const QVariantMap &rejected, const QVariantMap &reasons) const
{
    // The qualified name is needed: inside the class, plain adjustmentItems would find this method
    // and not the free function.
    return json::toVariant(milk::grn::adjustmentItems(json::fromQml(items), rejected, reasons)).toList();
}

double GrnDisputeController::receivedOf(const QVariantMap &item) { return milk::grn::receivedOf(json::fromQml(item)); }

QCoro::Task<bool> GrnDisputeController::reopen(QString grnId)
{
    if (milk::selectedStoreId().isEmpty()) {
        toast(LocalString::instance().text(QStringLiteral("mst_store_id_not_found")));
        co_return false;
    }
    // Here storeId sits beside id, whereas raise puts it inside body.
    const Json args{{"id", json::ss(grnId)}, {"storeId", json::ss(milk::selectedStoreId())}};
    co_return co_await sendFixed(QStringLiteral("reopenDispute"), args, {nullptr, "Dispute reopened successfully", "Failed to reopen dispute"});
}

void GrnDisputeController::run(const QString &action, const QString &grnId, const QVariantMap &input)
{
    // A call made while another action runs, or without a GRN id, is dropped with no
    // actionFinished, so a caller must not count on that signal.
    if (m_acting || grnId.isEmpty())
        return;
    // Set before the task is made, because a QCoro task starts running when it is called, not when
    // it is connected.
    m_acting = true;
    Q_EMIT busyChanged();
    const Json body = json::fromQml(input);
    // A name other than "raise" or "resolve" leads to reopen, which takes no input.
    QCoro::Task<bool> task = action == QLatin1String("raise")     ? raise(grnId, body)
                             : action == QLatin1String("resolve") ? resolve(grnId, body)
                                                                  : reopen(grnId);
    QPointer<GrnDisputeController> self(this);
    QCoro::connect(std::move(task), this, [self, action](bool ok) {
        if (!self)
            return;
        // Lowered before actionFinished, so a handler of that signal can start the next action.
        self->m_acting = false;
        Q_EMIT self->busyChanged();
        // A failed raise keeps its photos, so it can be tried again without a new upload.
        if (ok && action == QLatin1String("raise"))
            self->clearPhotos();
        // The GRN's status moved with its dispute: the list shows it.
        if (ok)
            if (auto *grns = Registry::instance().tryFind<GrnController>())
                grns->reload();
        Q_EMIT self->actionFinished(action, ok);
    });
}
