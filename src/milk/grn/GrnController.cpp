/*
 * Lists a store's goods receipts page by page, holds the one opened by id and carries out its
 * actions: sending an OTP, receiving, auto-receiving and forcing. Status, mode and dates go into
 * the list request, while search and dispatch narrow the rows already loaded. An action needs its
 * GRN opened first, so getGrnById comes before act. act checks side, status and mode, sends, and
 * after a receipt or a force reads the GRN and the list again. m_otpSent links sendOtp to receive,
 * and m_acting admits one action at a time.
 */
#include "milk/grn/GrnController.h"
#include "ui/DateTimeUtils.h"

#include "core/QmlJson.h"
#include "db/CreateOnce.h"
#include "i18n/LocalString.h"
#include "milk/grn/Grn.h"
#include "milk/core/MilkDistributionRepo.h"
#include "milk/core/MilkJson.h"
#include "milk/core/UserAccess.h"
#include "milk/kit/MilkDetailModel.h"
#include "net/ApiRoutes.h"

#include <QCoreApplication>
#include <QDebug>
#include <QLocale>
#include <QPointer>
#include <QUrl>

namespace {

using milk::lenient::field;
using milk::lenient::text;

// Text that fits neither ISO form, empty text included, gives an invalid time; readsAsTime and
// timeText rest on that.
QDateTime instant(const QString &iso)
{
    QDateTime t = QDateTime::fromString(iso, Qt::ISODateWithMs);
    if (!t.isValid())
        t = QDateTime::fromString(iso, Qt::ISODate);
    return t;
}

} // namespace

using namespace milk::grn;

// ---- GRNs --------------------------------------------------------------------------------------------

GrnController::GrnController(QObject *parent)
    : MilkMasterController(parent), m_list(makeList("id")), m_selected(new MilkRecordSlot(this))
{
    m_list->setClearOnRefresh(true);
    m_list->setTransform(readGrn);
    m_list->setLoader([this](int page) -> QCoro::Task<ListPage> {
        // The copy keeps the repo alive through the wait. After it the loader uses only its own
        // locals, so it needs no QPointer.
        auto repo = m_repo;
        const auto store = storeId();
        // The list shows its refusals as they are: in the session's language.
        const auto local = [](const char *key) { return LocalString::instance().text(QString::fromLatin1(key)); };
        if (!store)
            co_return ListPage{false, local("mst_store_id_not_found"), {}, {}, {}};
        Json args{{"storeId", json::ss(*store)}, {"page", page}};
        if (!canViewAllGrns()) {
            // A user of a partner lists only that partner's GRNs; a partner-side user without a partner id
            // gets none, while the factory's admin without one lists the store's.
            const auto partner = m_access ? m_access->userAccess().partnerId : std::nullopt;
            if (partner)
                args["partnerId"] = json::ss(QString::number(*partner));
            else if (!m_access || !m_access->isFactorySide())
                co_return ListPage{false, local("mst_partner_id_not_found"), {}, {}, {}};
        }
        // "ALL" stands for no filter and is not sent; the same goes for the mode below and for
        // empty dates.
        if (statusFilter() != QLatin1String("ALL"))
            args["status"] = json::ss(statusFilter());
        if (modeFilter() != QLatin1String("ALL"))
            args["mode"] = json::ss(modeFilter());
        if (!startDate().isEmpty())
            args["startDate"] = json::ss(startDate());
        if (!endDate().isEmpty())
            args["endDate"] = json::ss(endDate());
        const BaseResponse answer = co_await repo->call(QStringLiteral("getGrns"), args);
        co_return milk::pageOf(answer, local("mtg_load_grns_failed"), page);
    });
    connect(m_list, &PagedListModel::itemsChanged, this, &GrnController::rowsChanged);
    // The model follows one signal, and new items, a new search text and a new dispatch filter all
    // lead to it. Status, mode and dates are not connected here: the loader reads them at its next
    // request.
    m_rowsModel.follow(
        this, &GrnController::rowsChanged, [this] { return rows(); }, QStringLiteral("id"));
    connect(this, &GrnController::searchQueryChanged, this, [this] {
        Q_EMIT rowsChanged();
        readNextPageForSearch();
    });
    // A search covers every GRN of the list, not only the pages read so far: page after page.
    // Queued: the page that just came in has finished its load by then.
    connect(m_list, &PagedListModel::itemsChanged, this, &GrnController::readNextPageForSearch, Qt::QueuedConnection);
    connect(this, &GrnController::dispatchFilterChanged, this, &GrnController::rowsChanged);
    m_selected->setFetch([this](QString id) { return fetchGrn(id); });
}

GrnController::GrnController(std::shared_ptr<MilkDistributionRepo> repo) : GrnController(static_cast<QObject *>(nullptr))
{
    m_repo = std::move(repo);
}

void GrnController::onInit() { detached::start(getGrns()); }

std::optional<QString> GrnController::storeId() const
{
    const QString id = milk::selectedStoreId();
    return id.isEmpty() ? std::nullopt : std::optional<QString>(id);
}

bool GrnController::canViewAllGrns() const { return m_access && m_access->isFactorySide(); }

// Only a GRN received in AUTO mode and read in full qualifies. A map without "partial" counts as
// complete here, while act takes a record without it as incomplete.
bool GrnController::canRaiseDispute(const QVariantMap &grn) const
{
    return grn.value(QStringLiteral("status")).toString() == QLatin1String("RECEIVED") &&
           grn.value(QStringLiteral("mode")).toString() == QLatin1String("AUTO") &&
           !grn.value(QStringLiteral("partial")).toBool();
}

QVariantList GrnController::rows() const
{
    QVariantList out;
    // The search is trimmed and ignores case: " GRN-1 " becomes "grn-1" and also finds "GRN-10".
    // The dispatch id, in contrast, must match exactly.
    const QString search = searchQuery().trimmed().toLower();
    for (const Json &r : m_list->rows()) {
        if (!dispatchFilter().isEmpty() && json::lenient::toString(r, "dispatchId") != dispatchFilter())
            continue;
        if (!search.isEmpty() && !json::lenient::toString(r, "grnNumber").toLower().contains(search) &&
            !json::lenient::toString(r, "partnerName").toLower().contains(search) && !json::lenient::toString(r, "id").toLower().contains(search))
            continue;
        out << json::toVariant(r);
    }
    return out;
}

QCoro::Task<> GrnController::getGrns() { co_await m_list->refresh(); }

void GrnController::readNextPageForSearch()
{
    // Each page that comes in calls this again, until the list has no more, the search is cleared
    // or a page fails. Without the error test a failed page could be asked for over and over.
    if (!searchQuery().trimmed().isEmpty() && m_list->hasMore() && !m_list->isLoading() && m_list->error().isEmpty())
        m_list->fetchMore();
}

void GrnController::reload() { detached::start(getGrns()); }

QCoro::Task<std::optional<Json>> GrnController::fetchGrn(QString id)
{
    QPointer<GrnController> self(this);
    const auto store = storeId();
    if (!store) {
        toast(LocalString::instance().text(QStringLiteral("mst_store_id_not_found")));
        co_return std::nullopt;
    }
    const Json callArgs1 = Json{{"id", json::ss(id)}, {"storeId", json::ss(*store)}};
    const auto answer = co_await send(QStringLiteral("getGrnById"), callArgs1,
                                      {nullptr, nullptr, "Failed to load GRN"}, true);
    if (!self || !answer)
        co_return std::nullopt;
    Json g = readGrn(answer->data);
    // A reply with another id, or none, is dropped: asked for "41", a record "42" must not open as
    // if it were "41", since act would then work on the wrong GRN.
    if (json::lenient::toString(g, "id") != id)
        co_return std::nullopt;
    co_return g;
}

QCoro::Task<bool> GrnController::getGrnById(QString id) { co_return co_await m_selected->load(id); }

// The lambda captures nothing on purpose. It is a temporary that ends with this statement, while
// parameters are kept in the coroutine's frame until it finishes.
void GrnController::open(const QString &id) { detached::start([](GrnController *c, QString i) -> QCoro::Task<> { co_await c->getGrnById(i); }(this, id)); }

// Resolves to true when the server took the action, and to false for a refusal made here, where
// nothing is sent.
QCoro::Task<bool> GrnController::act(QString action, QString id, Json input)
{
    // Only the opened GRN can be acted on, so that the checks below read the record of that very
    // id.
    if (id.isEmpty() || !m_selected->holds(id)) {
        toast(QString::fromUtf8(MilkDetailModel::kRefusal));
        co_return false;
    }
    // A tap during a running action is dropped without a toast.
    if (m_acting)
        co_return false;
    const Json grn = *m_selected->record();
    const QString mode = json::lenient::toString(grn, "mode");
    const QString status = json::lenient::toString(grn, "status");
    const bool factory = canViewAllGrns();
    QString refusal;
    // The first test that fits gives the text, so their order matters. A factory user who tries
    // "receive" on a pending STRICT GRN is told that only the partner receives it, and the OTP
    // test is not reached. A record without a "partial" flag counts as partial and is refused.
    if (grn.value("partial", true))
        refusal = QStringLiteral("This GRN could not be read in full; open it again");
    else if (status != QLatin1String("PENDING"))
        refusal = QStringLiteral("This GRN is no longer pending");
    else if (action == QLatin1String("force") && !factory)
        refusal = QStringLiteral("Only the factory can force a GRN");
    else if (action != QLatin1String("force") && factory)
        refusal = QStringLiteral("Only the partner receives its GRN");
    // A GRN without its mode never auto-receives, which would skip its OTP.
    else if (action == QLatin1String("autoReceive") && mode != QLatin1String("AUTO"))
        refusal = QStringLiteral("Only an AUTO GRN is received without an OTP");
    else if ((action == QLatin1String("receive") || action == QLatin1String("sendOtp")) && mode != QLatin1String("STRICT"))
        refusal = QStringLiteral("Only a STRICT GRN takes an OTP");
    else if (action == QLatin1String("receive") && (!m_otpSent.contains(id) || json::lenient::toString(input, "otpCode").size() != 6))
        refusal = QStringLiteral("Enter the 6 digit OTP sent for this GRN");
    const auto store = storeId();
    // Tested last so that an earlier refusal keeps its text. Past the return below the store is
    // certain to be set, which the later uses of *store need.
    if (refusal.isEmpty() && !store)
        refusal = QStringLiteral("Store ID not found");
    if (!refusal.isEmpty()) {
        toast(refusal);
        co_return false;
    }
    QPointer<GrnController> self(this);
    // Set before the first wait, so that a second tap meets the test above.
    m_acting = true;
    Q_EMIT busyChanged();
    Json body{{"storeId", json::ss(*store)}};
    QString op;
    Texts texts;
    if (action == QLatin1String("sendOtp")) {
        op = QStringLiteral("sendGrnOtp");
        texts = {nullptr, "OTP sent successfully", "Failed to send OTP"};
    } else if (action == QLatin1String("receive")) {
        op = QStringLiteral("receiveGrn");
        body["otpCode"] = json::ss(json::lenient::toString(input, "otpCode"));
        // An absent, empty or malformed item list is left out of the body instead of being sent as
        // an empty one.
        if (const Json *items = field(input, "items"); items && items->is_array() && !items->empty())
            body["items"] = *items;
        texts = {nullptr, "GRN received successfully", "Failed to receive GRN"};
    } else if (action == QLatin1String("autoReceive")) {
        op = QStringLiteral("autoReceiveGrn");
        if (const Json *items = field(input, "items"); items && items->is_array() && !items->empty())
            body["items"] = *items;
        texts = {nullptr, "GRN auto-received successfully", "Failed to auto-receive GRN"};
    } else if (action == QLatin1String("force")) {
        op = QStringLiteral("forceGrn");
        texts = {nullptr, "GRN forced successfully", "Failed to force GRN"};
    }
    const Json callArgs2 = Json{{"id", json::ss(id)}, {"body", body}};
    bool ok = false;
    QString saidSaved = QString::fromUtf8(texts.success);
    if (op == QLatin1String("receiveGrn")) {
        // A receipt whose reply is lost is looked up (the GRN read back, received after the send) before
        // anything is sent again.
        auto repo = m_repo;
        // Captures copies and not the controller, so it can still run after the controller is
        // gone.
        const std::function<QCoro::Task<BaseResponse>()> post = [repo, callArgs2] {
            return repo->call(QStringLiteral("receiveGrn"), callArgs2);
        };
        // Holds neither the OTP nor the items: a second try with a new code carries the same
        // values here as the first.
        Json compared{{"id", json::ss(id)}, {"status", "RECEIVED"}, {"storeId", json::ss(*store)}};
        // This branch does not go through send, so it marks the controller busy itself. The -1
        // below must follow on every path where the controller still lives.
        busy(+1);
        const createonce::Result once = co_await createonce::send("receiveGrn", std::move(compared), post);
        if (!self)
            co_return false;
        busy(-1);
        ok = once.saved();
        if (once.earlier) // the earlier tap's receipt, found: nothing was sent again
            saidSaved = createonce::windowText("receiveGrn", once, texts.success);
        else if (once.outcome == createonce::Outcome::NotMade) // a lost connection's words are no refusal
            toast(LocalString::instance().text(QStringLiteral("mst_create_not_made")));
        else if (!ok)
            toast(createonce::windowText("receiveGrn", once, texts.success));
    } else {
        const auto answer = co_await send(op, callArgs2, texts, false);
        if (!self)
            co_return false;
        ok = answer.has_value();
    }
    if (ok) {
        if (action == QLatin1String("sendOtp")) {
            // receive looks for this entry. It is made only after a successful send, and a further
            // send overwrites the time.
            m_otpSent.insert(id, QDateTime::currentDateTime());
            Q_EMIT otpChanged();
            toast(QString::fromUtf8(texts.success));
        } else {
            toast(saidSaved);
            // The code has served its turn, so another receive would need a new sendOtp. For a GRN
            // without an entry this does nothing.
            m_otpSent.remove(id);
            Q_EMIT otpChanged();
            // m_acting stays set during both reads, so no further action starts on the old status.
            // The controller may end in either wait, hence the tests of self.
            co_await getGrnById(id);
            if (self)
                co_await getGrns();
        }
    }
    if (self) {
        m_acting = false;
        Q_EMIT busyChanged();
    }
    // ok tells of the action alone: a failed reading back does not turn it into false.
    co_return ok;
}

void GrnController::run(const QString &action, const QString &id, const QVariantMap &input)
{
    QPointer<GrnController> self(this);
    // Refusals end here too, so a screen gets actionFinished with false and can release its
    // button.
    QCoro::connect(act(action, id, json::fromQml(input)), this, [self, action](bool ok) {
        if (self)
            Q_EMIT self->actionFinished(action, ok);
    });
}

void GrnController::forceFromList(const QString &id)
{
    QPointer<GrnController> self(this);
    // Takes its values as parameters, which the coroutine keeps, as the lambda itself is gone when
    // this method returns. The GRN is loaded first because act refuses an id that is not the
    // opened one.
    auto task = [](QPointer<GrnController> self, QString id) -> QCoro::Task<bool> {
        // Awaited into a local: GCC 12 mishandles a co_await inside && or ||.
        if (!self)
            co_return false;
        const bool loaded = co_await self->getGrnById(id);
        if (!loaded || !self)
            co_return false;
        Json noBody = Json::object();
        co_return co_await self->act(QStringLiteral("force"), id, std::move(noBody));
    };
    QCoro::connect(task(self, id), this, [self](bool ok) {
        if (self)
            Q_EMIT self->actionFinished(QStringLiteral("force"), ok);
    });
}

// A quiet lookup: no store, a refused call, an empty list or an exception shows no toast, and
// failures come back as no id. After the wait it uses nothing of the controller.
QCoro::Task<std::optional<QString>> GrnController::grnIdByPickup(QString pickupId)
{
    try {
        Json args{{"pickupId", json::ss(pickupId)}};
        // The store is optional here, unlike in fetchGrn, and is simply left out when none is
        // selected.
        if (const auto store = storeId())
            args["storeId"] = json::ss(*store);
        const BaseResponse answer = co_await m_repo->call(QStringLiteral("getGrnByPickupId"), args);
        if (!answer.ok() || answer.data.is_null())
            co_return std::nullopt;
        const ListPage p = ListPage::of(answer.data);
        if (p.rows.empty())
            co_return std::nullopt;
        const QString id = json::lenient::toString(readGrn(p.rows.front()), "id");
        co_return id.isEmpty() ? std::nullopt : std::optional<QString>(id);
    } catch (const std::exception &e) {
        qInfo().noquote() << "Error getting GRN by pickupId: " + QString::fromUtf8(e.what());
    }
    co_return std::nullopt;
}

QVariantList GrnController::receiveItems(const QVariantList &items, const QVariantMap &entered) const
{
    // The full name is needed: unqualified, the call would find this method and not the function
    // that does the work.
    return json::toVariant(milk::grn::receiveItems(json::fromQml(items), entered)).toList();
}

QString GrnController::countdownText(const QString &until)
{
    return countdown(instant(until), QDateTime::currentDateTimeUtc());
}

QString GrnController::windowText(const QString &receivedAt, const QVariant &hours)
{
    // Hours that are null or not a number count as 0.
    return windowLeft(instant(receivedAt), hours.isNull() ? 0 : hours.toLongLong(), QDateTime::currentDateTimeUtc());
}

static bool isWebAddress(const QString &address)
{
    return address.startsWith(QLatin1String("http://"), Qt::CaseInsensitive)
        || address.startsWith(QLatin1String("https://"), Qt::CaseInsensitive);
}

// An empty address stays empty instead of turning into the bare base address. For "grn/7.jpg" a
// slash is added only when the base lacks one.
QString GrnController::photoUrl(const QString &address)
{
    if (address.isEmpty() || isWebAddress(address))
        return address;
    QString base = ApiRoutes::imageBaseUrl();
    if (!base.endsWith(QLatin1Char('/')))
        base += QLatin1Char('/');
    return base + address;
}

// Gives either the three keys of a file or the error alone. "disputes/note.PDF" yields the name
// "note.PDF" and the type "pdf", as case is ignored; every other ending counts as an image.
QVariantMap GrnController::evidencePreview(const QString &entry)
{
    if (entry.trimmed().isEmpty())
        return {{QStringLiteral("error"), QStringLiteral("the evidence entry is empty")}};
    const QString url = photoUrl(entry);
    const QUrl parsed(url, QUrl::StrictMode);
    // The finished address is tested, not the entry, because the base is part of it. Strict
    // parsing refuses an entry with a space, for instance.
    if (!isWebAddress(url) || !parsed.isValid() || parsed.host().isEmpty())
        return {{QStringLiteral("error"), QStringLiteral("no web address for \"%1\"").arg(entry)}};
    // Without a slash lastIndexOf gives -1, so mid starts at 0 and the whole entry is the name.
    const QString name = entry.mid(entry.lastIndexOf(QLatin1Char('/')) + 1);
    const bool pdf = name.toLower().endsWith(QLatin1String(".pdf"));
    return {{QStringLiteral("url"), url},
            {QStringLiteral("fileName"), name},
            {QStringLiteral("type"), pdf ? QStringLiteral("pdf") : QStringLiteral("image")}};
}

bool GrnController::readsAsTime(const QString &iso) { return instant(iso).isValid(); }

// Text that is no time comes back unchanged. A time with an offset moves to UTC, so 10:00+05:30
// shows as 04:30, while 10:00 without a zone stays 10:00.
QString GrnController::timeText(const QString &iso, bool comma)
{
    const QDateTime t = instant(iso);
    if (!t.isValid())
        return iso;
    // As written: a UTC time shows on the UTC clock.
    const QDateTime shown = t.timeSpec() == Qt::LocalTime ? t : t.toUTC();
    return DateTimeUtils::shown(shown, comma ? QStringLiteral("dd MMM yyyy, HH:mm") : QStringLiteral("dd MMM yyyy HH:mm"));
}
