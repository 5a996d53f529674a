/*
 * Turns partner, policy and ledger data between server JSON and form maps, and runs the partner
 * list, detail, form, policy, ledger and product screens through one controller. The free
 * functions in milk hold no state: readers shape answers, body builders shape what is sent. The
 * controller keeps the data of one partner at a time, named by m_opened; open() clears it when the
 * id changes, and a late answer is dropped when m_opened no longer equals the id it was asked for.
 * Screen calls start coroutines that may outlive the controller, so they test a QPointer after an
 * await before touching members. Assigned products may be changed only after loadAssignedProducts
 * has read them for that same id.
 */
#include "milk/partners/Partners.h"
#include "milk/core/MilkFigures.h"
#include "milk/core/MilkMasterController.h"
#include "milk/partners/PartnerController.h"
#include "milk/core/MilkMastersShared.h"
#include "core/Registry.h"
#include "db/CreateTable.h"
#include "i18n/LocalString.h"
#include "milk/core/UserAccess.h"

#include <QDebug>
#include <QHash>
#include <QSet>
#include <algorithm>
#include <cmath>

using namespace milk::masters;

// ---- partners ----------------------------------------------------------------------------------------

namespace milk {

// Builds a new object from the keys named here, so any other key the server sends is dropped. It
// is used both as the list's row transform and for single records, which keeps a refreshed row the
// same shape as its neighbours.
Json readPartner(const Json &json)
{
    json::requireObject(json, "partner");
    Json p = Json::object();
    copyInt(json, p, "id");
    for (const char *key : {"name", "phone", "email", "address", "gstNumber", "partnerType"})
        copyText(json, p, key);
    copyDecimal(json, p, "creditLimit");
    copyInt(json, p, "crateLimit");
    copyText(json, p, "status");
    copyText(json, p, "ownershipModel");
    copyInt(json, p, "parentPartnerId");
    copyText(json, p, "code");
    copyDecimal(json, p, "currentBalance", false);
    copyDecimal(json, p, "availableCredit", false);
    // The two timestamps go through copyText like the other texts, but into a throwaway object, so
    // the returned partner holds neither of them.
    for (const char *key : {"createdAt", "updatedAt"}) {
        Json ignored = Json::object();
        copyText(json, ignored, key);
    }
    return p;
}

// Writes the fixed keys even when the partner lacks them, as null, so a reader finds the full set.
// The two balances differ: they appear only when they hold a value. A partner with just an id of 5
// gives "id": 5, twelve nulls and no balance keys.
Json partnerToJson(const Json &partner)
{
    Json out = Json::object();
    for (const char *key : {"id", "name", "phone", "email", "address", "gstNumber", "partnerType", "creditLimit", "crateLimit",
                            "status", "ownershipModel", "parentPartnerId", "code"}) {
        const auto it = partner.find(key);
        out[key] = it == partner.end() ? Json() : *it;
    }
    for (const char *key : {"currentBalance", "availableCredit"})
        if (const auto it = partner.find(key); it != partner.end() && !it->is_null())
            out[key] = *it;
    return out;
}

namespace {
// Flags that are read under their own name. Partner management is missing here because it has a
// second source key, handled in readPartnerPolicy.
const char *const kPolicyFlags[] = {"autoForceGrn", "autoForceInvoice", "canTransferToOtherPartners", "canCreateDemand",
                                    "allowDriverManagement", "allowVehicleManagement"};
// Reads the flag at key and stores it under as; the two names differ when one key stands in for
// another. A missing or null flag is stored as an explicit null, so "not told" stays distinct from
// false. Anything else that is not a boolean, such as 1 or "true", throws JsonTypeError instead of
// being converted.
void copyFlag(const Json &from, Json &to, const char *key, const char *as)
{
    const auto it = from.find(key);
    if (it == from.end() || it->is_null()) {
        to[as] = nullptr;
        return;
    }
    if (!it->is_boolean())
        throw JsonTypeError(std::string("\"") + key + "\" is not a flag");
    to[as] = *it;
}
} // namespace

// Reads the policy into a fixed set of flags and two texts. An explicit false in
// "allowPartnerManagement" counts as a value, so it wins even when "canManagePartners" is true.
// getPartnerPolicy catches what this throws and then keeps the policy marked as unread.
Json readPartnerPolicy(const Json &json)
{
    json::requireObject(json, "policy");
    Json p = Json::object();
    copyText(json, p, "grnMode");
    copyText(json, p, "invoiceTiming");
    for (const char *key : kPolicyFlags)
        copyFlag(json, p, key, key);
    // "canManagePartners" stands in only for a missing or null "allowPartnerManagement".
    const auto own = json.find("allowPartnerManagement");
    copyFlag(json, p, own == json.end() || own->is_null() ? "canManagePartners" : "allowPartnerManagement", "allowPartnerManagement");
    return p;
}

// The written policy has the same nine keys whatever the input holds; a missing one becomes null.
// "canManagePartners" is not written, since the reader has already folded it into
// "allowPartnerManagement".
Json partnerPolicyToJson(const Json &policy)
{
    Json out = Json::object();
    for (const char *key : {"grnMode", "invoiceTiming", "autoForceGrn", "autoForceInvoice", "canTransferToOtherPartners",
                            "canCreateDemand", "allowDriverManagement", "allowVehicleManagement", "allowPartnerManagement"}) {
        const auto it = policy.find(key);
        out[key] = it == policy.end() ? Json() : *it;
    }
    return out;
}

namespace {
QString formText(const QVariantMap &form, const char *key) { return form.value(QString::fromLatin1(key)).toString(); }
// An optional text left empty is sent as null, not as an empty string.
Json textOrNull(const QString &text) { return text.isEmpty() ? Json() : Json(json::ss(text)); }
QString partnerText(const char *key) { return LocalString::instance().text(QString::fromLatin1(key)); }
} // namespace

// Builds the body for both create and update from the raw form map. Missing type and status fall
// back to DISTRIBUTOR and ACTIVE, and a limit that does not parse becomes 0, so partnerFormErrors
// is the place where a badly typed limit is told to the user.
Json partnerFormBody(const QVariantMap &form)
{
    const QString type = formText(form, "partnerType").isEmpty() ? QStringLiteral("DISTRIBUTOR") : formText(form, "partnerType");
    const QString status = formText(form, "status").isEmpty() ? QStringLiteral("ACTIVE") : formText(form, "status");
    Json body = Json::object();
    body["name"] = json::ss(formText(form, "name").trimmed());
    body["phone"] = json::ss(formText(form, "phone").trimmed());
    body["email"] = textOrNull(formText(form, "email").trimmed());
    body["address"] = json::ss(formText(form, "address").trimmed());
    body["gstNumber"] = textOrNull(formText(form, "gstNumber").trimmed());
    body["partnerType"] = json::ss(type);
    body["status"] = json::ss(status);
    body["creditLimit"] = number(formText(form, "creditLimit")).value_or(0.0);
    // An agent holds no crates, so whatever the form still has in this field is ignored for that
    // type. The qint64(0) keeps both branches of the choice the same integer type.
    body["crateLimit"] = type == QLatin1String("AGENT") ? qint64(0) : integer(formText(form, "crateLimit")).value_or(0);
    body["code"] = textOrNull(formText(form, "code").trimmed());
    const QString model = formText(form, "ownershipModel");
    // Ownership belongs to booths only, and a parent only to a DISTRIBUTOR_OWNED booth. With type
    // BOOTH, that model and parent 12, both keys are sent; with any other model the parent key is
    // left out, and with type AGENT both are, even if the form still holds earlier choices.
    if (type == QLatin1String("BOOTH") && !model.isEmpty()) {
        body["ownershipModel"] = json::ss(model);
        const QVariant parent = form.value(QStringLiteral("parentPartnerId"));
        const qint64 parentId = parent.isValid() && !parent.isNull() ? parent.toLongLong() : 0;
        if (model == QLatin1String("DISTRIBUTOR_OWNED") && parentId > 0)
            body["parentPartnerId"] = parentId;
    }
    // A flag missing from the form is an invalid QVariant, which toBool reads as false, so both
    // flags are sent either way.
    body["allowDriverManagement"] = form.value(QStringLiteral("allowDriverManagement")).toBool();
    body["allowVehicleManagement"] = form.value(QStringLiteral("allowVehicleManagement")).toBool();
    return body;
}

// Returns one message per field, keyed by the form's field name; an empty map means nothing was
// refused. The phone has two messages, one for an empty field and one for any length other than
// 10.
QVariantMap partnerFormErrors(const QVariantMap &form)
{
    QVariantMap errors;
    if (formText(form, "name").isEmpty())
        errors.insert(QStringLiteral("name"), partnerText("mpt_err_name"));
    const QString phone = formText(form, "phone");
    if (phone.isEmpty())
        errors.insert(QStringLiteral("phone"), partnerText("mpt_err_phone"));
    else if (phone.size() != 10)
        errors.insert(QStringLiteral("phone"), partnerText("mpt_err_phone_digits"));
    if (formText(form, "address").isEmpty())
        errors.insert(QStringLiteral("address"), partnerText("mpt_err_address"));
    // The limits as typed: the rule's words, naming the field (an agent holds no crates).
    QVariantMap limits{{QStringLiteral("creditLimit"), form.value(QStringLiteral("creditLimit"))}};
    if (formText(form, "partnerType") != QLatin1String("AGENT"))
        limits.insert(QStringLiteral("crateLimit"), form.value(QStringLiteral("crateLimit")));
    // Each limit goes to the rule in a call of its own, so the refusal can be filed under the
    // field that caused it. An empty answer means the limit was accepted.
    for (auto it = limits.cbegin(); it != limits.cend(); ++it)
        if (const QString said = milk::figures::textRefusal(QStringLiteral("createPartner"), {{it.key(), it.value()}}); !said.isEmpty())
            errors.insert(it.key(), said);
    return errors;
}

// The amount keeps its sign: recordPayment hands over a negative one for a debit. The note key is
// left out when there is no note or it is empty.
Json ledgerPaymentArgs(qint64 partnerId, double amount, const QString &paymentMethod, const std::optional<QString> &note)
{
    Json args{{"id", partnerId}, {"amount", amount}, {"paymentMethod", json::ss(paymentMethod)}};
    if (note && !note->isEmpty())
        args["note"] = json::ss(*note);
    return args;
}

// Builds a complete policy body, filling each gap with a default. Only a missing or null flag
// takes the fallback; an explicit false stays false, which matters for "canCreateDemand", the one
// flag whose fallback is true.
Json partnerPolicyBody(const QVariantMap &form)
{
    Json body = Json::object();
    auto text = [&](const char *key, const char *fallback) {
        const QString v = formText(form, key);
        body[key] = json::ss(v.isEmpty() ? QString::fromLatin1(fallback) : v);
    };
    auto flag = [&](const char *key, bool fallback) {
        const QVariant v = form.value(QString::fromLatin1(key));
        body[key] = v.isValid() && !v.isNull() ? v.toBool() : fallback;
    };
    text("grnMode", "AUTO");
    text("invoiceTiming", "IMMEDIATE");
    flag("autoForceGrn", false);
    flag("autoForceInvoice", false);
    flag("canTransferToOtherPartners", false);
    flag("canCreateDemand", true);
    flag("allowDriverManagement", false);
    flag("allowVehicleManagement", false);
    flag("allowPartnerManagement", false);
    return body;
}

// Returns the list without the entries that match both product and variant; the input is untouched
// and every duplicate of the pair goes. For product 7 with a null variant, {7, null} and an entry
// with product 7 and no variant key are removed, while {7, 3} stays. Entries that are not objects
// are kept.
Json withoutAssigned(const Json &list, qint64 productId, const Json &variantId)
{
    // Brings ids to one form before comparing: 12 and 12.0 are equal. Null, text or a missing key
    // gives none, and two nones compare equal, which is how "no variant" matches "no variant".
    auto idOf = [](const Json &v) -> std::optional<qint64> {
        if (v.is_number_integer() || v.is_number_unsigned())
            return v.get<qint64>();
        if (v.is_number_float())
            return qint64(std::llround(v.get<double>()));
        return std::nullopt;
    };
    const std::optional<qint64> variant = idOf(variantId);
    Json out = Json::array();
    for (const Json &e : list) {
        const bool same = e.is_object() && idOf(e.value("productId", Json())) == std::optional<qint64>(productId)
                          && idOf(e.value("variantId", Json())) == variant;
        if (!same)
            out.push_back(e);
    }
    return out;
}

// Applies the agent rule to a body from any caller, not just one built by partnerFormBody, and
// also switches the crate limit off. Both createPartner and updatePartner pass their body through
// here before sending.
Json partnerBody(Json body)
{
    if (body.is_object() && body.contains("partnerType") && body["partnerType"] == "AGENT") {
        body["crateLimit"] = 0;
        body["crateLimitEnabled"] = false;
    }
    return body;
}

} // namespace milk

// The three models rebuild from their member lists on partnerDataChanged, so code that changes
// m_ledger, m_assigned or m_history must emit that signal for the screen to follow.
PartnerController::PartnerController(QObject *parent)
    : MilkMasterController(parent), m_list(makeList("id")), m_selected(new MilkRecordSlot(this))
{
    m_ledgerModel.follow(
        this, &PartnerController::partnerDataChanged, [this] { return ledgerEntries(); }, QStringLiteral("id"));
    m_assignedModel.follow(
        this, &PartnerController::partnerDataChanged, [this] { return partnerAssignedProducts(); },
        QStringLiteral("productId"));
    m_historyModel.follow(
        this, &PartnerController::partnerDataChanged, [this] { return historyEntries(); }, QStringLiteral("id"));
    m_list->setClearOnRefresh(true);
    m_list->setTransform(milk::readPartner);
    // The loader reads the filters and the search text when a page is asked for, not when it is
    // set up. A caller that changes a filter must therefore do so before starting the load.
    m_list->setLoader([this](int page) {
        Json args{{"type", filter(selectedType())},
                  {"status", filter(selectedStatus())},
                  {"ownership", filter(selectedOwnership())},
                  {"page", page}};
        if (!m_list->search().isEmpty())
            args["search"] = json::ss(m_list->search());
        return fetchPage(m_repo, QStringLiteral("getPartners"), args, QStringLiteral("Failed to load partners"),
                         Shape::Paged, page);
    });
    // The lambda only forwards to a member coroutine, which takes the id by value and so owns its
    // copy while it is suspended.
    m_selected->setFetch([this](QString id) { return fetchPartner(id); });
}

// Fetches one partner for the record slot; none stands for a failed request. The texts carry no
// permission or success message, only the one for failure.
QCoro::Task<std::optional<Json>> PartnerController::fetchPartner(QString id)
{
    QPointer<PartnerController> self(this);
    const Json args{{"id", id.toLongLong()}};
    const Texts texts{nullptr, nullptr, "Failed to load partner"};
    const auto answer = co_await send(QStringLiteral("getPartnerById"), args, texts, true);
    if (!self)
        co_return std::nullopt;
    if (!answer) {
        // The user's own partner record failing asks for the access again.
        if (m_access && m_access->userAccess().partnerId == id.toLongLong()) {
            // After this await nothing of this controller is used, so no second check of self is
            // needed before returning.
            UserAccessController *access = m_access;
            co_await access->checkMilkDistributionEnabledTask();
        }
        co_return std::nullopt;
    }
    co_return milk::readPartner(answer->data);
}

// Delegates to the main constructor for the models and the loader, then replaces the repository.
// The loader reads m_repo at each call, so setting it afterwards is early enough.
PartnerController::PartnerController(std::shared_ptr<MilkDistributionRepo> repo)
    : PartnerController(static_cast<QObject *>(nullptr))
{
    m_repo = std::move(repo);
}

// Loads the first page only for a user who may manage partners; testing here avoids the permission
// message that getPartners would give on a screen merely being opened.
void PartnerController::onInit()
{
    if (m_access && m_access->canManagePartners())
        detached::start(getPartners());
}

// One entry point for both a fresh start and scrolling: with refresh set, or with no rows yet, it
// reloads the list; otherwise it asks for more. The permission is tested again here because writes
// and filter changes come in this way too.
QCoro::Task<> PartnerController::getPartners(bool refresh)
{
    if (!permitted(m_access && m_access->canManagePartners(), "You do not have permission to manage partners"))
        co_return;
    if (refresh || m_list->rows().empty())
        co_await m_list->refresh();
    else
        co_await m_list->loadMore();
}

void PartnerController::loadFirstPage() { detached::start(getPartners(true)); }
void PartnerController::applyFilters() { detached::start(getPartners(true)); }

// The filters and the search are reset before the load starts, because the loader picks them up
// from the properties. One request then covers all four changes.
void PartnerController::clearFilters()
{
    setSelectedType(QStringLiteral("ALL"));
    setSelectedStatus(QStringLiteral("ALL"));
    setSelectedOwnership(QStringLiteral("ALL"));
    m_list->setSearch(QString());
    detached::start(getPartners(true));
}

// Makes id the current partner. The loaders call this first, so loads started for the same partner
// leave each other's results alone: a repeated id returns at once and clears nothing. Callers that
// want a clean start for the same partner must reset their own parts afterwards, as openDetail and
// openForm do.
void PartnerController::open(qint64 id)
{
    if (id == m_opened)
        return;
    // Everything shown for the previous partner goes: nothing of it may pass for this one's.
    m_opened = id;
    m_policy = Json();
    m_credit.reset();
    m_ledger = Json::array();
    m_history = Json::array();
    m_assigned = Json::array();
    m_catalog = Json::array();
    // With no id here, assignedChangeRefused turns down every change until the new partner's list
    // has been read. Otherwise an edit could send the just emptied list and wipe the partner's
    // products.
    setAssignedId(0);
    setFormLoadedId(0);
    setLedgerTotalOutstanding(0.0);
    m_selected->bind(QString::number(id));
    Q_EMIT partnerDataChanged();
}

QCoro::Task<> PartnerController::getPartnerById(qint64 id)
{
    open(id);
    // The argument built before the await: GCC 12 mishandles temporaries inside a co_await expression.
    QString key = QString::number(id);
    co_await m_selected->load(std::move(key));
}

QVariantMap PartnerController::partnerPolicy() const
{
    return m_policy.is_object() ? json::toVariant(m_policy).toMap() : QVariantMap();
}

// The "available" key separates "no credit figures" from figures that are zero; the other keys are
// there only when a load succeeded and the server sent them.
QVariantMap PartnerController::credit() const
{
    if (!m_credit)
        return {{QStringLiteral("available"), false}};
    QVariantMap m = json::toVariant(*m_credit).toMap();
    m.insert(QStringLiteral("available"), true);
    return m;
}

// Loads the credit figures, for one store when given. A failure clears earlier figures and is only
// logged, so the screen shows credit as unavailable without a toast.
QCoro::Task<> PartnerController::loadPartnerCreditInfo(qint64 id, std::optional<QString> storeId)
{
    open(id);
    QPointer<PartnerController> self(this);
    Json args{{"id", id}};
    if (storeId)
        args["storeId"] = json::ss(*storeId);
    std::optional<Json> credit;
    setIsCreditLoading(true);
    try {
        const BaseResponse answer = co_await m_repo->call(QStringLiteral("getPartnerCreditInfo"), args);
        if (answer.ok() && answer.data.is_object()) {
            Json c = Json::object();
            for (const char *key : {"currentBalance", "availableCredit", "creditLimit", "creditLimitPercentage"})
                copyDecimal(answer.data, c, key, false);
            // Assigned only once all the keys are copied: if one of them throws, credit stays none
            // and no half-read set is shown.
            credit = c;
        }
    } catch (const std::exception &e) {
        qWarning().noquote() << "❌ Partner credit:" << e.what();
    }
    if (!self)
        co_return;
    // The loading flag drops before the test for the current partner, so an answer that arrives
    // after the user moved on still ends the loading state. The other loaders here keep the same
    // order.
    setIsCreditLoading(false);
    if (m_opened != id)
        co_return; // another partner was opened meanwhile
    m_credit = credit;
    Q_EMIT partnerDataChanged();
}

// Clears the ledger and its total and announces it before asking, so old entries are not on screen
// beside the loading sign. The new entries and total are gathered in locals and shown together at
// the end.
QCoro::Task<> PartnerController::loadPartnerLedger(qint64 id)
{
    open(id);
    QPointer<PartnerController> self(this);
    Json entries = Json::array();
    double total = 0.0;
    m_ledger = Json::array();
    setLedgerTotalOutstanding(0.0);
    setIsLedgerLoading(true);
    Q_EMIT partnerDataChanged();
    try {
        const Json args{{"id", id}};
        const BaseResponse answer = co_await m_repo->call(QStringLiteral("getPartnerLedger"), args);
        if (answer.ok() && answer.data.is_object()) {
            // An entry that is not an object becomes an empty one, so the number of rows still
            // equals what the server sent.
            if (answer.data.contains("entries") && answer.data["entries"].is_array())
                for (const Json &e : answer.data["entries"])
                    entries.push_back(e.is_object() ? e : Json::object());
            total = json::lenient::toDouble(answer.data, "totalOutstanding");
        }
    } catch (const std::exception &) {
        toast(LocalString::instance().text(QStringLiteral("mms_msg_failed_to_load_ledger")));
    }
    if (!self)
        co_return;
    setIsLedgerLoading(false);
    if (m_opened != id)
        co_return;
    m_ledger = entries;
    setLedgerTotalOutstanding(total);
    Q_EMIT partnerDataChanged();
}

// Unlike the ledger, the earlier history stays visible while the request runs. It is then replaced
// by what was gathered, which is an empty list after a failure.
QCoro::Task<> PartnerController::loadPartnerHistory(qint64 id)
{
    open(id);
    QPointer<PartnerController> self(this);
    Json entries = Json::array();
    setIsHistoryLoading(true);
    try {
        const Json args{{"id", id}};
        const BaseResponse answer = co_await m_repo->call(QStringLiteral("getPartnerHistory"), args);
        if (answer.ok() && answer.data.is_object() && answer.data.contains("history") && answer.data["history"].is_array())
            for (const Json &e : answer.data["history"])
                entries.push_back(e.is_object() ? e : Json::object());
    } catch (const std::exception &) {
        toast(LocalString::instance().text(QStringLiteral("mms_msg_failed_to_load_history")));
    }
    if (!self)
        co_return;
    setIsHistoryLoading(false);
    if (m_opened != id)
        co_return;
    m_history = entries;
    Q_EMIT partnerDataChanged();
}

// Reads the policy and records in m_policyFor whose it is. openPolicy depends on that mark to
// decide whether the form may be filled.
QCoro::Task<> PartnerController::getPartnerPolicy(qint64 id)
{
    open(id);
    QPointer<PartnerController> self(this);
    const Json args{{"id", id}};
    const Texts texts{nullptr, nullptr, "Failed to load policy"};
    // Reset before the request, so that a failed read cannot pass for an earlier successful one of
    // the same partner.
    m_policyFor = 0;
    const auto answer = co_await send(QStringLiteral("getPartnerPolicy"), args, texts, true);
    if (!self || m_opened != id || !answer)
        co_return;
    try {
        m_policy = milk::readPartnerPolicy(answer->data);
    } catch (const std::exception &e) {
        // An unreadable policy is no policy: the form stays unread and saves nothing over it.
        const QString message = QStringLiteral("Error: ") + QString::fromUtf8(e.what());
        setErrorMessage(message);
        toast(message);
        co_return;
    }
    m_policyFor = id;
    Q_EMIT partnerDataChanged();
}

// Loads the list that add, pick and remove later change and send back whole. Entries that are not
// objects are left out of it.
QCoro::Task<> PartnerController::loadAssignedProducts(qint64 id)
{
    open(id);
    QPointer<PartnerController> self(this);
    Json list = Json::array();
    bool read = false;
    setIsAssignedProductsLoading(true);
    try {
        const Json args{{"id", id}};
        const BaseResponse answer = co_await m_repo->call(QStringLiteral("getPartnerAssignedProducts"), args);
        if (answer.ok() && answer.data.is_object()) {
            // Tells an empty list that was really read from a list that could not be read. Both
            // leave m_assigned empty, but only the first sets assignedId, so a partner without
            // products can get a first one while a failed load blocks all changes.
            read = true;
            if (answer.data.contains("assignedProducts") && answer.data["assignedProducts"].is_array())
                for (const Json &e : answer.data["assignedProducts"])
                    if (e.is_object())
                        list.push_back(e);
        }
    } catch (const std::exception &) {
    }
    if (!self)
        co_return;
    setIsAssignedProductsLoading(false);
    if (m_opened != id)
        co_return;
    m_assigned = list;
    // Only a list read for this partner may be changed and sent back.
    setAssignedId(read ? id : 0);
    Q_EMIT partnerDataChanged();
}

// Creates through writeOnce, which gets a way to look the partner up in the list by name, phone,
// type and code. The body is fixed in sent first, so the look-up compares what actually goes out,
// including the agent's changed crate fields.
QCoro::Task<bool> PartnerController::createPartner(Json body)
{
    const Json sent = milk::partnerBody(std::move(body));
    // The look-up reads page 1 of a search for the sent name, independent of the filters and
    // search set on the screen.
    Json listArgs{{"page", 1}};
    if (sent.contains("name"))
        listArgs["search"] = sent["name"];
    return writeOnce(lookUpBy(createtable::kindOf("createPartner"), QStringLiteral("getPartners"), "data",
                              {"name", "phone", "partnerType", "code"}),
                     QStringLiteral("createPartner"), Json{{"body", sent}}, sent, listArgs,
                     {"You do not have permission to create partners", "Partner created successfully",
                      "Failed to create partner"},
                     m_access && m_access->canManagePartners(), [this] { return getPartners(true); });
}

// Hands over the reload as a callback, which brings the list back to its first page. The record
// open on the detail screen is not part of this; savePartner reloads that one.
QCoro::Task<bool> PartnerController::updatePartner(qint64 id, Json body)
{
    return write(QStringLiteral("updatePartner"), Json{{"id", id}, {"body", milk::partnerBody(std::move(body))}},
                 {"You do not have permission to update partners", "Partner updated successfully",
                  "Failed to update partner"},
                 m_access && m_access->canManagePartners(), [this] { return getPartners(true); });
}

QCoro::Task<bool> PartnerController::deletePartner(qint64 id)
{
    return write(QStringLiteral("deletePartner"), Json{{"id", id}},
                 {"You do not have permission to delete partners", "Partner deleted successfully",
                  "Failed to delete partner"},
                 m_access && m_access->canManagePartners(), [this] { return getPartners(true); });
}

// The list's card of one partner read again in place: its pages and the scroll stay.
QCoro::Task<> PartnerController::refreshListRow(qint64 id)
{
    QPointer<PartnerController> self(this);
    std::optional<Json> fresh;
    const Json args{{"id", id}};
    try {
        // The local shared_ptr keeps the repository alive while the call is out, even if the
        // controller is destroyed meanwhile.
        std::shared_ptr<MilkDistributionRepo> repo = m_repo;
        const BaseResponse answer = co_await repo->call(QStringLiteral("getPartnerById"), args);
        if (answer.ok() && answer.data.is_object())
            fresh = milk::readPartner(answer.data);
    } catch (const std::exception &e) {
        qInfo().noquote() << "Partner card not read again:" << e.what();
    }
    if (!self || !fresh)
        co_return;
    // The rows are copied after the await, so pages loaded while the request ran are not lost. If
    // the partner is not among the loaded rows, nothing is replaced.
    std::vector<Json> rows = m_list->rows();
    for (Json &row : rows)
        if (const auto it = row.find("id"); it != row.end() && it->is_number_integer() && it->get<qint64>() == id)
            row = *fresh;
    m_list->setRows(std::move(rows));
}

namespace {
// A ledger entry carries no id: it is told apart by its moment, figures and texts.
MilkMasterController::OnceLookUp ledgerPaymentLookUp()
{
    MilkMasterController::OnceLookUp lookUp;
    lookUp.kind = createtable::kindOf("recordPartnerLedgerPayment");
    lookUp.listOp = QStringLiteral("getPartnerLedger");
    lookUp.rowsKey = "entries";
    // Joins the four values into one text to tell entries apart. The balance after the entry helps
    // to separate two payments of equal amount.
    lookUp.key = [](const Json &e) {
        return QStringList{json::lenient::toString(e, "createdAt"), json::lenient::toString(e, "entryType"),
                           json::lenient::toString(e, "amount"), json::lenient::toString(e, "balanceAfter")}
            .join(QLatin1Char('|'));
    };
    // Decides whether a ledger entry is the payment that was sent. Entry amounts are matched as
    // positive figures, and the sign sent is matched by the type: -250 fits an ADJUSTMENT of
    // 250.00, not a PAYMENT of 250.00. The difference must stay under 0.005, so 250.004 still
    // matches and 250.01 does not.
    lookUp.same = [](const Json &sent, const Json &e) {
        if (!e.is_object())
            return false;
        const double amount = sent.value("amount", 0.0);
        const Json a = e.value("amount", Json());
        if (!a.is_number() || std::abs(std::abs(amount) - a.get<double>()) >= 0.005)
            return false;
        if (json::lenient::toString(e, "entryType") != QLatin1String(amount > 0 ? "PAYMENT" : "ADJUSTMENT"))
            return false;
        // The texts, when the entry carries them.
        for (const char *k : {"paymentMethod", "note"})
            if (e.contains(k) && !e[k].is_null() && json::lenient::toString(e, k) != json::lenient::toString(sent, k))
                return false;
        return true;
    };
    // An ok status is not enough here: the answer must also hold a numeric "currentBalance".
    lookUp.made = [](const BaseResponse &r) {
        return r.ok() && r.data.is_object() && r.data.contains("currentBalance") && r.data["currentBalance"].is_number();
    };
    return lookUp;
}
} // namespace

// Sends the payment, then reads the ledger, the credit and the list card again, one after another.
// The recording flag stays set until the last of these ends, so recordPayment refuses a second
// payment while the figures are still being renewed. The outcome toast also waits until then.
QCoro::Task<bool> PartnerController::recordPartnerLedgerPayment(qint64 id, std::optional<QString> note,
                                                                QString paymentMethod, double amount)
{
    QPointer<PartnerController> self(this);
    setIsRecordingPayment(true);
    const Json args = milk::ledgerPaymentArgs(id, amount, paymentMethod, note);
    const OnceLookUp lookUp = ledgerPaymentLookUp();
    // The copy used for comparison names a note even when there is none, as an empty text, while
    // the request itself leaves that key out.
    Json sent{{"partnerId", id}, {"amount", amount}, {"paymentMethod", json::ss(paymentMethod)},
              {"note", json::ss(note.value_or(QString()))}};
    const Json ledgerArgs = Json{{"id", id}};
    const OnceResult once = co_await sendOnce(lookUp, QStringLiteral("recordPartnerLedgerPayment"), args, sent, ledgerArgs);
    if (!self)
        co_return false;
    const bool ok = once.saved();
    // The doubt's own outcomes are told by sendOnce.
    const QString failure = once.outcome == Once::Refused
                                ? once.answer.message.value_or(QStringLiteral("Failed to record payment"))
                                : QString();
    // The ledger is read again only while this partner is still open. loadPartnerLedger calls
    // open(id), so without the test it would pull the screen back from a partner opened meanwhile.
    // The same test is repeated before the credit load, as the user may move on during the
    // ledger's await.
    if (ok && m_opened == id) {
        co_await loadPartnerLedger(id);
        // The balance shown beside the ledger follows the payment too.
        if (self && m_opened == id)
            co_await loadPartnerCreditInfo(id, milk::selectedStoreId());
    }
    if (!self)
        co_return false;
    if (ok)
        co_await refreshListRow(id);
    if (!self)
        co_return false;
    setIsRecordingPayment(false);
    if (ok || !failure.isEmpty())
        toast(ok ? once.savedText(QStringLiteral("Payment recorded successfully")) : failure);
    co_return ok;
}

// The policy is read back through getPartnerPolicy rather than taken from the body, so m_policy
// holds what the server stored.
QCoro::Task<bool> PartnerController::updatePartnerPolicy(qint64 id, Json body)
{
    return write(QStringLiteral("updatePartnerPolicy"), Json{{"id", id}, {"body", std::move(body)}},
                 {"You do not have permission to update policy", "Policy updated successfully", "Failed to update policy"},
                 m_access && m_access->canManagePartners(), [this, id] { return getPartnerPolicy(id); });
}

// Loads the products offered for this partner. A missing or null "items" is an empty catalogue,
// but a wrong kind of list or a single bad item rejects the whole answer, so no partial catalogue
// is shown.
QCoro::Task<> PartnerController::loadPartnerProductCatalog(qint64 id)
{
    open(id);
    QPointer<PartnerController> self(this);
    Json items = Json::array();
    QString failure;
    setIsProductCatalogLoading(true);
    try {
        const Json args{{"id", id}};
        const BaseResponse answer = co_await m_repo->call(QStringLiteral("getPartnerProducts"), args);
        if (answer.ok() && answer.data.is_object()) {
            const Json list = answer.data.value("items", Json());
            if (!list.is_null() && !list.is_array())
                throw JsonTypeError(std::string("\"items\" is not a list"));
            if (list.is_array())
                for (const Json &e : list) {
                    if (!e.is_object())
                        throw JsonTypeError(std::string("an item is not a map"));
                    items.push_back(e);
                }
        } else {
            failure = answer.message.value_or(QStringLiteral("Failed to load partner products"));
        }
    } catch (const std::exception &e) {
        items = Json::array();
        failure = QStringLiteral("Error: ") + QString::fromUtf8(e.what());
    }
    if (!self)
        co_return;
    setIsProductCatalogLoading(false);
    if (m_opened != id)
        co_return;
    if (!failure.isEmpty())
        toast(failure);
    m_catalog = items;
    Q_EMIT partnerDataChanged();
}

// Replaces the partner's whole list with the given one, so the caller must start from the complete
// current list. The list is copied into the request because it is needed again afterwards: on
// success it becomes m_assigned without another read, and only the catalogue is loaded again.
QCoro::Task<bool> PartnerController::updateAssignedProducts(qint64 id, Json list)
{
    if (!permitted(m_access && m_access->canManagePartners(), "You do not have permission to update partners"))
        co_return false;
    QPointer<PartnerController> self(this);
    bool ok = false;
    QString message;
    try {
        Json args{{"id", id}};
        args["body"] = Json{{"assignedProducts", list}};
        const BaseResponse answer = co_await m_repo->call(QStringLiteral("updatePartnerAssignedProducts"), args);
        ok = answer.ok();
        message = answer.message.value_or(ok ? QStringLiteral("Assigned products updated")
                                             : QStringLiteral("Failed to update assigned products"));
    } catch (const std::exception &e) {
        message = QStringLiteral("Error: ") + QString::fromUtf8(e.what());
    }
    if (!self)
        co_return false;
    toast(message);
    if (ok && m_opened == id) {
        m_assigned = list;
        Q_EMIT partnerDataChanged();
        co_await loadPartnerProductCatalog(id);
    }
    co_return ok;
}

// Clears the ledger and history even when the same partner is opened again, where open() returns
// early and keeps them. The record and the credit then load independently, in whatever order their
// answers arrive.
void PartnerController::openDetail(qint64 id)
{
    open(id);
    m_ledger = Json::array();
    m_history = Json::array();
    Q_EMIT partnerDataChanged();
    detached::start(getPartnerById(id));
    detached::start(loadPartnerCreditInfo(id, milk::selectedStoreId()));
}

// Runs the form's four loads in sequence and sets formLoadedId last, so the form fills once from
// all of them and not piece by piece. Opening another partner during any await skips the remaining
// steps.
QCoro::Task<> PartnerController::formLoads(qint64 id)
{
    QPointer<PartnerController> self(this);
    co_await getPartnerById(id);
    if (self && m_opened == id)
        co_await loadAssignedProducts(id);
    if (self && m_opened == id)
        co_await loadPartnerProductCatalog(id);
    if (self && m_opened == id)
        co_await getPartnerPolicy(id);
    if (self && m_opened == id)
        setFormLoadedId(id);
}

// An id of 0 or less is a new partner, which has nothing to load.
void PartnerController::openForm(qint64 id)
{
    if (id <= 0)
        return;
    open(id);
    // The form fills once, from this visit's answers.
    setFormLoadedId(0);
    detached::start(formLoads(id));
}

void PartnerController::openPolicy(qint64 id)
{
    open(id);
    // Needed besides open(), which leaves the mark in place when the same partner is opened again.
    setFormLoadedId(0);
    QPointer<PartnerController> self(this);
    QCoro::connect(getPartnerPolicy(id), this, [self, id] {
        // Only a policy read for this id fills the form; after a failed read nothing can be saved over it.
        if (self && self->m_opened == id && self->m_policyFor == id)
            self->setFormLoadedId(id);
    });
}

void PartnerController::loadLedger(qint64 id) { detached::start(loadPartnerLedger(id)); }
void PartnerController::loadHistory(qint64 id) { detached::start(loadPartnerHistory(id)); }

// Saves the form as an update for a positive id and as a new partner otherwise. The saving flag is
// shared with savePolicy and removePartner, so one of these three runs at a time; a call made
// meanwhile returns without a signal, whereas a record that is not loaded gives
// saveFinished(false).
void PartnerController::savePartner(qint64 id, const QVariantMap &form)
{
    if (isSaving())
        return;
    // An edit saves onto the record loaded for this id, never onto one that failed to load.
    if (id > 0 && (m_opened != id || !m_selected->holds(QString::number(id)))) {
        toast(LocalString::instance().text(QStringLiteral("mpt_not_loaded")));
        Q_EMIT saveFinished(false);
        return;
    }
    setIsSaving(true);
    Json body = milk::partnerFormBody(form);
    QPointer<PartnerController> self(this);
    detachBool(id > 0 ? updatePartner(id, std::move(body)) : createPartner(std::move(body)), [self, id](bool ok) {
        if (!self)
            return;
        self->setIsSaving(false);
        // The detail under the form shows the record as saved.
        if (ok && id > 0 && self->m_opened == id)
            detachBool(self->m_selected->load(QString::number(id)));
        Q_EMIT self->saveFinished(ok);
    });
}

void PartnerController::savePolicy(qint64 id, const QVariantMap &form)
{
    if (isSaving())
        return;
    setIsSaving(true);
    QPointer<PartnerController> self(this);
    detachBool(updatePartnerPolicy(id, milk::partnerPolicyBody(form)), [self](bool ok) {
        if (!self)
            return;
        self->setIsSaving(false);
        Q_EMIT self->policySaveFinished(ok);
    });
}

void PartnerController::removePartner(qint64 id)
{
    if (isSaving())
        return;
    setIsSaving(true);
    QPointer<PartnerController> self(this);
    detachBool(deletePartner(id), [self](bool ok) {
        if (!self)
            return;
        self->setIsSaving(false);
        Q_EMIT self->deleteFinished(ok);
    });
}

// Turns the typed amount and the chosen type into one signed figure. The text is checked by the
// figures rule first; if the rule has no objection but the text is still not a number, the general
// message is shown instead.
void PartnerController::recordPayment(qint64 id, const QString &amount, const QString &type, const QString &method,
                                      const QString &note)
{
    if (isRecordingPayment())
        return;
    const std::optional<double> value = number(amount);
    if (const QString refused = milk::figures::textRefusal(QStringLiteral("recordPartnerLedgerPayment"), {{QStringLiteral("amount"), amount}});
        !refused.isEmpty() || !value) {
        toast(refused.isEmpty() ? LocalString::instance().text(QStringLiteral("mms_msg_enter_a_valid_amount_positive_number")) : refused);
        return;
    }
    // A debit travels as a negative amount: "125.5" with DEBIT is sent as -125.5, and the ledger
    // look-up then expects an ADJUSTMENT of 125.5.
    const double sent = type == QLatin1String("DEBIT") ? -*value : *value;
    const QString trimmed = note.trimmed();
    QPointer<PartnerController> self(this);
    detachBool(recordPartnerLedgerPayment(id, trimmed.isEmpty() ? std::nullopt : std::optional<QString>(trimmed),
                                          method, sent),
               [self, id](bool ok) {
                   if (self)
                       Q_EMIT self->paymentFinished(id, ok);
               });
}

// Common end of add, pick and remove. The finished signal carries true only when the save
// succeeded and the values were typed in, so the input fields are emptied after a typed add and
// kept after a failure, a pick or a removal.
void PartnerController::sendAssigned(qint64 id, Json list, bool clearFields)
{
    setIsAssignedSaving(true);
    QPointer<PartnerController> self(this);
    detachBool(updateAssignedProducts(id, std::move(list)), [self, id, clearFields](bool ok) {
        if (!self)
            return;
        self->setIsAssignedSaving(false);
        Q_EMIT self->assignedFinished(id, ok && clearFields);
    });
}

// Gate for changes to the assigned list: returns true, after telling the user why, when the change
// must not go on. The callers build their list from m_assigned only after passing it.
bool PartnerController::assignedChangeRefused(qint64 id)
{
    if (id <= 0 || assignedId() != id) {
        toast(LocalString::instance().text(QStringLiteral("mpt_not_loaded")));
        return true;
    }
    // A change built while another is out would start from the list before it and undo it.
    if (isAssignedSaving()) {
        toast(LocalString::instance().text(QStringLiteral("mpt_assigned_saving")));
        return true;
    }
    return false;
}

void PartnerController::addAssigned(qint64 id, const QString &productId, const QString &variantId)
{
    if (assignedChangeRefused(id))
        return;
    const std::optional<qint64> product = integer(productId);
    if (!product) {
        toast(LocalString::instance().text(QStringLiteral("mms_msg_enter_valid_product_id")));
        return;
    }
    // An empty variant field means the product without a variant and is sent as null.
    const std::optional<qint64> variant = variantId.trimmed().isEmpty() ? std::nullopt : integer(variantId);
    // Works on a copy: m_assigned changes only after the server accepts, so a refused save leaves
    // the shown list as it was.
    Json list = m_assigned;
    list.push_back(Json{{"productId", *product}, {"variantId", variant ? Json(*variant) : Json()}});
    sendAssigned(id, std::move(list), true);
}

// Same as addAssigned for an entry picked from a list: the ids come as values, not typed text, and
// there are no input fields to clear afterwards.
void PartnerController::pickAssigned(qint64 id, const QVariant &productId, const QVariant &variantId)
{
    if (assignedChangeRefused(id))
        return;
    Json list = m_assigned;
    const Json variant = variantId.isValid() && !variantId.isNull() ? Json(variantId.toLongLong()) : Json();
    list.push_back(Json{{"productId", productId.toLongLong()}, {"variantId", variant}});
    sendAssigned(id, std::move(list), false);
}

void PartnerController::removeAssigned(qint64 id, const QVariant &productId, const QVariant &variantId)
{
    // A list not read for this partner ends the removal without a message, since the first two
    // tests return before assignedChangeRefused can toast. A save still in progress does get its
    // message.
    if (id <= 0 || assignedId() != id || assignedChangeRefused(id))
        return;
    const Json variant = variantId.isValid() && !variantId.isNull() ? Json(variantId.toLongLong()) : Json();
    sendAssigned(id, milk::withoutAssigned(m_assigned, productId.toLongLong(), variant), false);
}

