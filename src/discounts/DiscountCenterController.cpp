/*
 * Holds the list of discount offers and the form that creates or edits one, between the screen and
 * the repository. The calls meant for the screen check write rights where something is stored or
 * deleted, start a coroutine, and report through signals or toasts. Conditions and rules are JSON
 * drafts, each list paired by position with a list of draft keys that identify rows and typed
 * mistakes. A save first checks the form, then sends the offer, then its conditions and rules
 * under the offer's id, and finally reads the list again. Coroutines that touch the controller
 * after a wait first check that it still exists.
 */
#include "discounts/DiscountCenterController.h"
#include "core/Detached.h"
#include "discounts/DiscountFields.h"

#include "core/QmlJson.h"
#include "core/Registry.h"
#include "core/Toast.h"
#include "i18n/LocalString.h"
#include "db/CreateOnce.h"
#include "store/CurrentStore.h"
#include "ui/NumberRules.h"
#include "ui/WriteRights.h"

#include <QCoreApplication>
#include <QPointer>
#include <QRegularExpression>
#include <cmath>

using namespace json;
using namespace discountfields;

namespace {
// The provider sits in a function-local static and is returned by reference, so setting it
// replaces the one used by each controller in the program. By default it asks for the current
// store and gives a null text when there is none.
std::function<QString()> &storeIdProvider()
{
    static std::function<QString()> p = [] {
        if (auto *store = CurrentStore::find())
            return store->id();
        return QString();
    };
    return p;
}

// Blank text, words, "inf" and "nan" become JSON null, which stands for "no limit given"; " 12.5 "
// becomes 12.5.
Json nullableReal(const QString &text)
{
    bool ok = false;
    const double d = text.trimmed().toDouble(&ok);
    return ok && std::isfinite(d) ? Json(d) : Json();
}

// A fraction does not count as a whole number: "3" gives 3, while "3.5" and blank text give null.
Json nullableInt(const QString &text)
{
    bool ok = false;
    const qint64 n = text.trimmed().toLongLong(&ok);
    return ok ? Json(n) : Json();
}

// A typed text decoded as JSON when it decodes, else the text itself.
// A comparing condition (">=", "<=") holds one value: a number, or a text that is not blank (a time).
bool comparedWithoutValue(const Json &c)
{
    // List operators are left alone, even with an empty list. A change of type to BILL_AMOUNT
    // leaves ">=" with the value [], which is neither a number nor a text, so the draft counts as
    // unfinished until something is typed.
    const Json op = keyOf(c, "operator");
    if (op != Json(">=") && op != Json("<="))
        return false;
    const Json v = keyOf(c, "value");
    return !v.is_number() && !(v.is_string() && !qs(v.get<std::string>()).trimmed().isEmpty());
}

Json decodedOrText(const QString &text)
{
    // A failed parse comes back as a discarded value and not as an exception. So "250" becomes a
    // number and "[]" an empty array, while "10:30" is no JSON and stays a text.
    Json v = json::parse(text.toUtf8());
    return v.is_discarded() ? Json(ss(text)) : v;
}

// Copies three keys and drops the rest, so ids and other fields the server adds to a stored
// condition do not go back with the next save. Null values get the same defaults a new draft
// starts with.
Json conditionOf(const Json &c)
{
    Json out = Json::object();
    const Json type = keyOf(c, "condition_type");
    const Json op = keyOf(c, "operator");
    const Json value = keyOf(c, "value");
    out["condition_type"] = type.is_null() ? Json("PRODUCT") : type;
    out["operator"] = op.is_null() ? Json("IN") : op;
    out["value"] = value.is_null() ? Json::array() : value;
    return out;
}

// Keeps the four keys the form edits. A null quantity becomes 1, but a null free product stays
// null, because that means none is chosen.
Json ruleOf(const Json &r)
{
    Json out = Json::object();
    const Json buy = keyOf(r, "buy_qty");
    const Json get = keyOf(r, "get_qty");
    const Json combo = keyOf(r, "combo_product_ids");
    out["buy_qty"] = buy.is_null() ? Json(1) : buy;
    out["get_qty"] = get.is_null() ? Json(1) : get;
    out["free_product_id"] = keyOf(r, "free_product_id");
    out["combo_product_ids"] = combo.is_null() ? Json::array() : combo;
    return out;
}

// The total is read through its text, so the number 25 and the text "25" both count. A reply
// without a pagination object, or with an unreadable total, gives 0, which totalPages() shows as
// one page.
int totalOf(const Json &data)
{
    const Json pagination = keyOf(data, "pagination");
    if (!pagination.is_object())
        return 0;
    bool ok = false;
    const int n = textOf(keyOf(pagination, "total")).toInt(&ok);
    return ok ? n : 0;
}

// Anything but an array gives an empty list, so a list not filled yet shows no rows.
QVariantList variants(const Json &list)
{
    QVariantList out;
    if (list.is_array())
        for (const Json &e : list)
            out.push_back(toVariant(e));
    return out;
}

} // namespace

// Ties each row model to the signal of its list and to the function that builds its rows. Offers
// and coupons are told apart by the server's id; drafts have no id of their own yet, so they use
// the draft key made here.
DiscountCenterController::DiscountCenterController(QObject *parent) : QObject(parent)
{
    const QString id = QStringLiteral("id");
    m_offerRows.follow(this, &DiscountCenterController::offersChanged, [this] { return offersModel(); }, id);
    m_couponRows.follow(this, &DiscountCenterController::couponsChanged, [this] { return couponsModel(); }, id);
    const QString key = QStringLiteral("draftKey");
    m_conditionRows.follow(this, &DiscountCenterController::conditionsChanged, [this] { return conditionsModel(); }, key);
    m_ruleRows.follow(this, &DiscountCenterController::rulesChanged, [this] { return rulesModel(); }, key);
}

// Keys come from a counter that is not set back, not even when the form is cleared, so a new draft
// does not take the key of an earlier one and cannot inherit its row or its refused text.
void DiscountCenterController::renewDraftKeys(std::vector<quint64> &keys, size_t count)
{
    keys.clear();
    for (size_t i = 0; i < count; ++i)
        keys.push_back(m_nextDraftKey++);
}

QVariantList DiscountCenterController::keyedDrafts(const Json &drafts, const std::vector<quint64> &keys)
{
    QVariantList out;
    if (!drafts.is_array())
        return out;
    for (size_t i = 0; i < drafts.size(); ++i) {
        QVariantMap row = toVariant(drafts[i]).toMap();
        // The fallback "at2" for a draft without a key cannot clash with a real key, which is made
        // of digits alone.
        row.insert(QStringLiteral("draftKey"), i < keys.size() ? QString::number(keys[i]) : QStringLiteral("at%1").arg(i));
        out.push_back(row);
    }
    return out;
}

void DiscountCenterController::setStoreIdProvider(std::function<QString()> provider)
{
    // An empty function is accepted too; storeId() then answers "null" and the store counts as
    // invalid.
    storeIdProvider() = std::move(provider);
}

// Wants the plain 8-4-4-4-12 form of hexadecimal digits, without braces. An empty text and the
// word "null" both fail, which is how the requests here notice that no store is chosen.
bool DiscountCenterController::isValidStoreId(const QString &text)
{
    static const QRegularExpression uuid(QStringLiteral(
        "^[0-9a-fA-F]{8}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{12}$"));
    return uuid.match(text).hasMatch();
}

QString DiscountCenterController::defaultSimulatorPayload()
{
    return QStringLiteral("{\n  \"customer_id\": null,\n  \"customer_type\": \"WALKIN\",\n  \"coupon_code\": null,\n"
                          "  \"items\": []\n}");
}

// Accepts an id as a number or as text, so 12, "12" and 12.0 all give 12. No id is an empty
// optional and not 0; callers that need a number turn it into 0 themselves.
std::optional<qint64> DiscountCenterController::readId(const Json &value)
{
    if (value.is_number_integer())
        return value.get<qint64>();
    if (value.is_null())
        return std::nullopt;
    bool ok = false;
    const qint64 n = textOf(value).trimmed().toLongLong(&ok);
    if (ok)
        return n;
    if (value.is_number_float()) {
        // A fraction such as 12.5 is refused instead of being cut to 12. The bound lies just under
        // 2^53, up to which a double holds each whole number exactly.
        const double d = value.get<double>();
        if (d == std::floor(d) && std::fabs(d) < 9e15)
            return static_cast<qint64>(d);
    }
    return std::nullopt;
}

QString DiscountCenterController::storeId() const
{
    const QString id = storeIdProvider() ? storeIdProvider()() : QString();
    // A null text turns into the word "null" and an empty one stays empty; isValidStoreId()
    // refuses both.
    return id.isNull() ? QStringLiteral("null") : id.trimmed();
}

// Both lists are requested side by side; neither waits for the other, and a failure of one does
// not hold the other back.
void DiscountCenterController::onInit()
{
    detached::start(fetchOffers());
    detached::start(fetchCoupons());
}

int DiscountCenterController::totalPages() const
{
    // Guards the division below and keeps at least one page, so page 1 is valid for an empty list
    // too.
    if (pageSize() <= 0 || offerTotal() <= 0)
        return 1;
    // Rounds up: 41 offers at 20 a page give (41 + 19) / 20 = 3.
    return (offerTotal() + pageSize() - 1) / pageSize();
}

QVariantList DiscountCenterController::offersModel() const { return variants(m_offers); }
QVariantList DiscountCenterController::couponsModel() const { return variants(m_coupons); }
QVariantList DiscountCenterController::conditionsModel() const { return keyedDrafts(m_conditions, m_conditionKeys); }
QVariantList DiscountCenterController::rulesModel() const { return keyedDrafts(m_rules, m_ruleKeys); }

// An empty result means the form holds a new offer; this decides between add and edit, both for
// the right that is asked and for the request that is sent.
std::optional<qint64> DiscountCenterController::editingOffer() const { return variantId(editingOfferId()); }

QCoro::Task<> DiscountCenterController::fetchOffers(bool showLoader)
{
    const QString store = storeId();
    if (!isValidStoreId(store))
        co_return;
    // The controller may be destroyed while the request is out. The pointer lives in the coroutine
    // and turns null then, so it has to be tested before any member is used again.
    QPointer<DiscountCenterController> self(this);
    if (showLoader)
        setOffersLoading(true);
    const std::optional<QString> type = typeFilter().isEmpty() ? std::nullopt : std::optional<QString>(typeFilter());
    // Three cases: an unset filter asks for both kinds of offer, true for active ones and false
    // for inactive ones. Testing toBool() alone would turn "unset" into "inactive".
    const std::optional<bool> active =
        activeFilter().isValid() && !activeFilter().isNull() ? std::optional<bool>(activeFilter().toBool()) : std::nullopt;
    const int page = offerPage();
    const int limit = pageSize();
    const QString search = offerSearchController();
    const BaseResponse reply = co_await m_repo.getOffers(store, page, limit, search, type, active);
    if (!self)
        co_return;
    if (showLoader)
        setOffersLoading(false);
    // On failure the old rows and the old total stay in place, so the list does not go blank.
    if (!reply.ok()) {
        showText(messageOr(reply, QStringLiteral("Failed to fetch offers")));
        co_return;
    }
    m_offers = listOf(keyOf(reply.data, "rows"));
    Q_EMIT offersChanged();
    setOfferTotal(totalOf(reply.data));
}

QCoro::Task<> DiscountCenterController::nextOfferPage()
{
    // Uses the total of the last successful read; on the last page nothing is sent.
    if (offerPage() >= totalPages())
        co_return;
    // The page is set first because fetchOffers() reads it from the property when it builds its
    // request.
    setOfferPage(offerPage() + 1);
    co_await fetchOffers();
}

QCoro::Task<> DiscountCenterController::prevOfferPage()
{
    if (offerPage() <= 1)
        co_return;
    setOfferPage(offerPage() - 1);
    co_await fetchOffers();
}

// Builds the body for both create and update from the form as it stands. It checks nothing itself:
// createOffer() has to refuse bad figures beforehand.
Json DiscountCenterController::offerRecord() const
{
    Json o = Json::object();
    o["store_id"] = ss(storeId());
    o["name"] = ss(nameController().trimmed());
    o["type"] = ss(offerType());
    o["value_type"] = ss(valueType());
    // Text that is no number would silently become 0 here, which is why offerFiguresError() runs
    // before this record is built.
    o["value"] = valueController().trimmed().toDouble();
    o["max_discount"] = nullableReal(maxDiscountController());
    o["min_order_value"] = nullableReal(minOrderValueController());
    const Json priority = nullableInt(priorityController());
    // A blank priority is sent as 100, the same figure a cleared form shows, and not as null like
    // the blank limits.
    o["priority"] = priority.is_null() ? Json(100) : priority;
    o["allow_stacking"] = allowStacking();
    o["exclusive"] = exclusive();
    o["auto_apply"] = autoApply();
    o["is_active"] = isActive();
    o["start_date"] = nullableText(startDateController());
    o["end_date"] = nullableText(endDateController());
    o["start_time"] = nullableText(startTimeController());
    o["end_time"] = nullableText(endTimeController());
    o["usage_limit"] = nullableInt(usageLimitController());
    o["per_user_limit"] = nullableInt(perUserLimitController());
    o["conditions"] = m_conditions;
    o["rules"] = m_rules;
    o["coupons"] = Json::array();
    return o;
}

// Saves the form, as a new offer or over the one being edited. True means the form is done with;
// false means it should stay open, either because nothing was stored or because the offer was
// stored without some of its parts. The checks run first and stop at the first refusal, so a
// refused form sends nothing.
QCoro::Task<bool> DiscountCenterController::createOffer()
{
    if (!isValidStoreId(storeId())) {
        showText(kBadStore);
        co_return false;
    }
    if (nameController().trimmed().isEmpty()) {
        showText(QStringLiteral("Offer name is required"));
        co_return false;
    }
    if (const QString refused = offerFiguresError(); !refused.isEmpty()) {
        ToastBus::show(refused);
        co_return false;
    }
    const double value = valueController().trimmed().toDouble();
    // Exactly 100 passes and 100.5 is refused. The limit holds for percentages alone; a fixed
    // amount may be larger.
    if (valueType() == QLatin1String("PERCENT") && value > 100) {
        showText(QStringLiteral("A percentage cannot be above 100"));
        co_return false;
    }
    for (const Json &c : m_conditions) {
        if (comparedWithoutValue(c)) {
            showText(LocalString::instance().tr(QStringLiteral("disc_cond_value_req")));
            co_return false;
        }
    }
    QPointer<DiscountCenterController> self(this);
    // Set before the first wait, so that saveOffer() ignores a second press while the offer is
    // being sent.
    setOfferSaving(true);
    // Record and id are taken once, before the wait: what is typed while the request is out does
    // not change what is being sent or which offer it goes to.
    const Json record = offerRecord();
    const std::optional<qint64> editing = editingOffer();
    BaseResponse reply;
    if (editing) {
        const qint64 editingId = *editing;
        reply = co_await m_repo.updateOffer(record, editingId);
    } else {
        // A new offer goes exactly once: a reply without the offer (lost, unreadable, a 5xx, "status": false,
        // or a success naming no offer) is looked up among the store's offers, those listed before the send
        // left out, before anything is sent again.
        // Named: GCC 12 destroys a closure temporary passed to a coroutine inside co_await twice.
        std::function<QCoro::Task<BaseResponse>()> post = [this, record]() { return m_repo.createOffer(record); };
        const createonce::Result once = co_await createonce::send("createOffer", record, std::move(post));
        if (!self)
            co_return false;
        reply = once.answer;
        // The server said it saved the offer (a success without it): its own words stay.
        const bool saidSaved = once.answer.ok();
        if (once.outcome == createonce::Outcome::Found) {
            reply.status = true;
            // Wrapped like the answer to a normal create, so that the id is read further down in
            // one way for both.
            reply.data = Json{{"offer", once.record}};
            if (!saidSaved)
                reply.message = createonce::windowText("createOffer", once, "");
        } else if (saidSaved && once.outcome != createonce::Outcome::Made) {
            // Said saved, but not found (or not checkable yet): nothing is sent again and no id is guessed.
            reply.data = Json::object();
        } else if (!once.saved()) {
            // Not stored as far as can be told, so it is handled as a failure whatever the
            // answer's own status was. A refusal keeps the server's words, as they say what to
            // correct; other outcomes get a text of their own.
            reply.status = false;
            if (once.outcome != createonce::Outcome::Refused)
                reply.message = createonce::windowText("createOffer", once, "");
        }
    }
    if (!self)
        co_return false;
    setOfferSaving(false);
    if (!reply.ok()) {
        showText(messageOr(reply, QStringLiteral("Failed to create offer")));
        co_return false;
    }
    std::optional<qint64> id = editing;
    if (!id) {
        const Json offer = keyOf(reply.data, "offer");
        // The id may stand inside an "offer" object or directly in the data: {"offer": {"id": 7}}
        // and {"id": 7} both give 7.
        id = readId(keyOf(offer.is_object() ? offer : reply.data, "id"));
    }
    // Copied because two waits follow, during which the drafts in the form can change; both
    // requests then belong to the same state of the form.
    const Json conditions = m_conditions;
    const Json rules = m_rules;
    QStringList lost;
    // Conditions and rules go in requests of their own, which need the offer's id and so come
    // after it. If the conditions fail the rules are still sent, and `lost` gathers what did not
    // arrive.
    if (id) {
        const qint64 offerId = *id;
        const BaseResponse c = co_await m_repo.updateOfferConditions(conditions, offerId);
        if (!self)
            co_return false;
        if (!c.ok())
            lost << QStringLiteral("conditions");
        const BaseResponse r = co_await m_repo.updateOfferRules(offerId, rules);
        if (!self)
            co_return false;
        if (!r.ok())
            lost << QStringLiteral("rules");
    } else if (!conditions.empty() || !rules.empty()) {
        // Without an id there is nothing to attach the drafts to. An offer that has no drafts
        // loses nothing and counts as fully saved.
        lost << QStringLiteral("conditions") << QStringLiteral("rules");
    }
    const QString saved = messageOr(reply, editing ? QStringLiteral("Offer updated") : QStringLiteral("Offer created"));
    if (!lost.isEmpty()) {
        // The offer itself is stored: keep the form on it so the missing parts can be sent again.
        if (id)
            setEditingOfferId(QVariant::fromValue(*id));
        if (!id) {
            // Stored, but not found again: the form closes (a second Save would create it twice).
            showText(LocalString::instance().tr(QStringLiteral("disc_saved_no_id")));
            co_await fetchOffers(false);
            co_return true;
        }
        // One sentence per case, so each language words it whole.
        const QString key = lost.size() > 1 ? QStringLiteral("disc_lost_both")
                            : lost.first() == QLatin1String("rules") ? QStringLiteral("disc_lost_rules")
                                                                     : QStringLiteral("disc_lost_conditions");
        // With one part lost the key names that part, with two it names both. The server's own
        // success text is not shown in this case.
        ToastBus::show(key);
        co_await fetchOffers(false);
        co_return false;
    }
    showText(saved);
    // Nothing of the controller is used after this wait, so no further test of `self` is needed.
    co_await fetchOffers(false);
    co_return true;
}

// Fills the form from a server record or a list row, replacing what was in it. Absent values get
// the defaults of a new offer where the form needs one (priority 100, type ITEM, value type
// PERCENT).
void DiscountCenterController::loadOfferForEdit(const Json &o)
{
    // Refusals belong to the drafts that are about to be replaced; they go first, along with the
    // texts that caused them.
    m_typedRefusals.clear();
    setEditingOfferId(idVariant(readId(keyOf(o, "id"))));
    setNameController(textOf(keyOf(o, "name")));
    setValueController(textOf(keyOf(o, "value")));
    const Json priority = keyOf(o, "priority");
    setPriorityController(priority.is_null() ? QStringLiteral("100") : textOf(priority));
    setMaxDiscountController(textOf(keyOf(o, "max_discount")));
    setMinOrderValueController(textOf(keyOf(o, "min_order_value")));
    setStartDateController(textOf(keyOf(o, "start_date")));
    setEndDateController(textOf(keyOf(o, "end_date")));
    setStartTimeController(textOf(keyOf(o, "start_time")));
    setEndTimeController(textOf(keyOf(o, "end_time")));
    setUsageLimitController(textOf(keyOf(o, "usage_limit")));
    setPerUserLimitController(textOf(keyOf(o, "per_user_limit")));
    const Json type = keyOf(o, "type");
    const Json valueType = keyOf(o, "value_type");
    setOfferType(type.is_null() ? QStringLiteral("ITEM") : textOf(type));
    setValueType(valueType.is_null() ? QStringLiteral("PERCENT") : textOf(valueType));
    // Reads anything but a JSON true as off, so a null, a 1 or the text "true" leaves the switch
    // off.
    auto isTrue = [&](const char *key) {
        const Json v = keyOf(o, key);
        return v.is_boolean() && v.get<bool>();
    };
    setAutoApply(isTrue("auto_apply"));
    setIsActive(isTrue("is_active"));
    setAllowStacking(isTrue("allow_stacking"));
    setExclusive(isTrue("exclusive"));
    // The list may come under either of two names. The second is looked at when the first is null;
    // an empty array under the first name counts as an answer.
    Json conditions = keyOf(o, "discount_offer_conditions");
    if (conditions.is_null())
        conditions = keyOf(o, "conditions");
    Json rules = keyOf(o, "discount_offer_rules");
    if (rules.is_null())
        rules = keyOf(o, "rules");
    m_conditions = Json::array();
    for (const Json &c : listOf(conditions))
        m_conditions.push_back(conditionOf(c));
    m_rules = Json::array();
    for (const Json &r : listOf(rules))
        m_rules.push_back(ruleOf(r));
    // The keys must match the new drafts before the signals go out, since the row models build
    // their rows from both lists.
    renewDraftKeys(m_conditionKeys, m_conditions.size());
    renewDraftKeys(m_ruleKeys, m_rules.size());
    Q_EMIT conditionsChanged();
    Q_EMIT rulesChanged();
}

QCoro::Task<bool> DiscountCenterController::loadOfferDetailForEdit(qint64 id)
{
    QPointer<DiscountCenterController> self(this);
    const BaseResponse reply = co_await m_repo.getOfferById(id);
    if (!self)
        co_return false;
    // Returns before the form is touched, so a failed load leaves the former contents and the
    // former editing id in place.
    if (!reply.ok() || !reply.data.is_object())
        co_return false;
    loadOfferForEdit(reply.data);
    co_return true;
}

// The offer is taken by value: the coroutine keeps its own copy, and the caller's row may vanish
// while the request is out.
QCoro::Task<> DiscountCenterController::deleteOffer(Json offer)
{
    const qint64 id = readId(keyOf(offer, "id")).value_or(0);
    // A row without a readable id gives 0, and nothing is sent for it, not even a message.
    if (id <= 0)
        co_return;
    QPointer<DiscountCenterController> self(this);
    const BaseResponse reply = co_await m_repo.deleteOffer(id);
    if (!self)
        co_return;
    if (!reply.ok()) {
        showText(messageOr(reply, QStringLiteral("Failed to delete offer")));
        co_return;
    }
    showText(messageOr(reply, QStringLiteral("Offer deleted")));
    // Reads the list again without the loading state, so the rows stay visible while they are
    // refreshed.
    co_await fetchOffers(false);
}

QCoro::Task<int> DiscountCenterController::getLinkedCouponCountForOffer(Json offer)
{
    const qint64 id = readId(keyOf(offer, "id")).value_or(0);
    const QString store = storeId();
    if (id <= 0 || !isValidStoreId(store))
        co_return 0;
    const std::optional<qint64> discountId = id;
    const std::optional<QString> noSearch;
    // Asks for the first page with a single row: the total in the pagination gives the count, so
    // the coupons themselves need not be loaded.
    const BaseResponse reply = co_await m_repo.getCoupons(store, 1, 1, discountId, noSearch);
    // A failed request gives 0 as well, so the caller cannot tell it from an offer with no
    // coupons.
    if (!reply.ok())
        co_return 0;
    const Json pagination = keyOf(reply.data, "pagination");
    if (pagination.is_object())
        co_return totalOf(reply.data);
    const Json rows = keyOf(reply.data, "rows");
    // Without pagination the rows that came are counted, and as one row was asked for, the figure
    // then says little more than whether there is a coupon.
    co_return rows.is_array() ? int(rows.size()) : 0;
}

QCoro::Task<> DiscountCenterController::toggleOfferStatus(Json offer)
{
    const qint64 id = readId(keyOf(offer, "id")).value_or(0);
    if (id <= 0)
        co_return;
    const Json active = keyOf(offer, "is_active");
    // The new state is the opposite of what the given row says, not of what the server holds now.
    // A missing or non-boolean flag counts as off, so the offer is switched on.
    const bool next = !(active.is_boolean() && active.get<bool>());
    QPointer<DiscountCenterController> self(this);
    const BaseResponse reply = co_await m_repo.setOfferActive(next, id);
    if (!self)
        co_return;
    if (!reply.ok()) {
        showText(messageOr(reply, QStringLiteral("Failed to update status")));
        co_return;
    }
    showText(messageOr(reply, QStringLiteral("Offer status updated")));
    co_await fetchOffers(false);
}

// Returns the first refusal as a text ready to show, or an empty text when the figures pass. It
// looks at the form's own fields first and then at the texts refused earlier in rule and condition
// drafts.
QString DiscountCenterController::offerFiguresError() const
{
    const LocalString &l = LocalString::instance();
    struct Typed { QString text; const char *label; const char *rule; bool optional; };
    // Each row gives the text, the label to translate, the number rule and whether blank is
    // allowed. The discount value is the one field that must be filled; a blank optional field is
    // skipped, not judged.
    const Typed fields[] = {{valueController(), "Discount Value *", "amount", false},
                            {priorityController(), "Priority", "count", true},
                            {maxDiscountController(), "Max Discount Cap", "amountOrZero", true},
                            {minOrderValueController(), "Min Order Value", "amountOrZero", true},
                            {usageLimitController(), "Usage Limit", "wholeQuantity", true},
                            {perUserLimitController(), "Per User Limit", "wholeQuantity", true}};
    for (const Typed &f : fields) {
        if (f.optional && f.text.trimmed().isEmpty())
            continue;
        if (QString e = NumberRules::error(f.text, l.tr(QString::fromLatin1(f.label)), QString::fromLatin1(f.rule)); !e.isEmpty())
            return e;
    }
    // Looks refusals up through the keys of the drafts that exist now, rules before conditions. A
    // refusal left by a removed draft is therefore not found and cannot block the save.
    for (const auto *keys : {&m_ruleKeys, &m_conditionKeys})
        for (const quint64 key : *keys)
            for (const char *field : {"buy_qty", "get_qty", "value"})
                if (const auto it = m_typedRefusals.constFind(QString::number(key) + u'/' + QLatin1String(field));
                    it != m_typedRefusals.cend())
                    return it.value();
    return {};
}

void DiscountCenterController::keepRefusal(quint64 draftKey, const char *field, const QString &refusal)
{
    // Stored under the draft's key and not its position, for instance "7/buy_qty", so removing an
    // earlier row does not move the refusal to another draft.
    const QString key = QString::number(draftKey) + u'/' + QLatin1String(field);
    if (refusal.isEmpty())
        m_typedRefusals.remove(key);
    else
        m_typedRefusals.insert(key, refusal);
}

// Returns the form to a new offer. Clearing the editing id matters most: with it left in place,
// the next save would overwrite the offer edited before.
void DiscountCenterController::resetCreateForm()
{
    m_typedRefusals.clear();
    setEditingOfferId({});
    setNameController({});
    setValueController({});
    setMaxDiscountController({});
    setMinOrderValueController({});
    setStartDateController({});
    setEndDateController({});
    setStartTimeController({});
    setEndTimeController({});
    setUsageLimitController({});
    setPerUserLimitController({});
    setPriorityController(QStringLiteral("100"));
    setOfferType(QStringLiteral("ITEM"));
    setValueType(QStringLiteral("PERCENT"));
    // A new offer applies by itself but starts inactive, so it has no effect until it is switched
    // on.
    setAutoApply(true);
    setIsActive(false);
    setAllowStacking(false);
    setExclusive(false);
    m_conditions = Json::array();
    m_rules = Json::array();
    m_conditionKeys.clear();
    m_ruleKeys.clear();
    // Sent once both the drafts and their keys are empty, so the row models do not see one list
    // without the other.
    Q_EMIT conditionsChanged();
    Q_EMIT rulesChanged();
}

void DiscountCenterController::addConditionDraft()
{
    Json c = Json::object();
    c["condition_type"] = "PRODUCT";
    c["operator"] = "IN";
    c["value"] = Json::array();
    m_conditions.push_back(c);
    // Added at the same position as the draft and before the signal; otherwise the new row would
    // be built with the fallback key.
    m_conditionKeys.push_back(m_nextDraftKey++);
    Q_EMIT conditionsChanged();
}

void DiscountCenterController::removeConditionDraft(int index)
{
    if (index < 0 || index >= int(m_conditions.size()))
        return;
    // Draft and key leave at the same index. Removing the draft alone would give each later draft
    // its neighbour's key, and with it the neighbour's refused text.
    m_conditions.erase(m_conditions.begin() + index);
    if (size_t(index) < m_conditionKeys.size())
        m_conditionKeys.erase(m_conditionKeys.begin() + index);
    Q_EMIT conditionsChanged();
}

// An empty optional leaves its field as it was, so a caller can change one part without knowing
// the others. The position is checked here again, though most callers have done so, because the
// index comes from the screen.
void DiscountCenterController::updateConditionDraft(int index, std::optional<QString> conditionType,
                                                    std::optional<QString> operatorValue, std::optional<QString> rawValue)
{
    if (index < 0 || index >= int(m_conditions.size()))
        return;
    Json c = m_conditions[size_t(index)];
    if (conditionType)
        c["condition_type"] = ss(*conditionType);
    if (operatorValue)
        c["operator"] = ss(*operatorValue);
    // The text is decoded, so callers hand over lists as JSON: "[\"12\"]" is stored as an array
    // and "250" as a number.
    if (rawValue)
        c["value"] = decodedOrText(*rawValue);
    m_conditions[size_t(index)] = c;
    Q_EMIT conditionsChanged();
}

void DiscountCenterController::addRuleDraft()
{
    Json r = Json::object();
    // A new rule starts as buy one, get one, with no free product and no combination chosen.
    r["buy_qty"] = 1;
    r["get_qty"] = 1;
    r["free_product_id"] = nullptr;
    r["combo_product_ids"] = Json::array();
    m_rules.push_back(r);
    m_ruleKeys.push_back(m_nextDraftKey++);
    Q_EMIT rulesChanged();
}

void DiscountCenterController::removeRuleDraft(int index)
{
    if (index < 0 || index >= int(m_rules.size()))
        return;
    // As with conditions, the key has to go together with its draft.
    m_rules.erase(m_rules.begin() + index);
    if (size_t(index) < m_ruleKeys.size())
        m_ruleKeys.erase(m_ruleKeys.begin() + index);
    Q_EMIT rulesChanged();
}

// An empty optional means "leave it", so it cannot also mean "none"; the free product has a flag
// of its own for that.
void DiscountCenterController::updateRuleDraft(int index, std::optional<qint64> buyQty, std::optional<qint64> getQty,
                                               std::optional<qint64> freeProductId, bool clearFreeProductId,
                                               std::optional<QList<qint64>> comboProductIds)
{
    if (index < 0 || index >= int(m_rules.size()))
        return;
    Json r = m_rules[size_t(index)];
    if (buyQty)
        r["buy_qty"] = *buyQty;
    if (getQty)
        r["get_qty"] = *getQty;
    // Clearing wins when both the flag and an id are given.
    if (clearFreeProductId)
        r["free_product_id"] = nullptr;
    else if (freeProductId)
        r["free_product_id"] = *freeProductId;
    // A given but empty list replaces the old combination with none; a list that is not given
    // keeps it.
    if (comboProductIds) {
        Json ids = Json::array();
        for (qint64 id : *comboProductIds)
            ids.push_back(id);
        r["combo_product_ids"] = ids;
    }
    m_rules[size_t(index)] = r;
    Q_EMIT rulesChanged();
}

// --- the screen's calls -------------------------------------------------------------------------

void DiscountCenterController::reloadOffers(bool fromFirstPage)
{
    // Used when the result may have fewer pages than before, as after a new filter: page 5 of the
    // old list might not exist in the new one. The page must be set before the request reads it.
    if (fromFirstPage)
        setOfferPage(1);
    detached::start(fetchOffers());
}

void DiscountCenterController::showNextOfferPage() { detached::start(nextOfferPage()); }
void DiscountCenterController::showPrevOfferPage() { detached::start(prevOfferPage()); }

void DiscountCenterController::saveOffer()
{
    // A second press while the offer is being sent is dropped without a signal, so
    // offerSaveFinished belongs to the press that started the save.
    if (offerSaving())
        return;
    // The right asked for follows the form's state: changing a stored offer needs "edit", a new
    // one needs "add".
    if (!writerights::permitted(QStringLiteral("Discount_Setting"), editingOffer() ? QStringLiteral("edit") : QStringLiteral("add")))
        return;
    // Bound to this object, so the callback does not run once the controller is gone.
    QCoro::connect(createOffer(), this, [this](bool saved) { Q_EMIT offerSaveFinished(saved); });
}

void DiscountCenterController::openOffer(const QVariant &rowValue)
{
    const Json row = fromQml(rowValue);
    const qint64 id = readId(keyOf(row, "id")).value_or(0);
    // A row without a usable id cannot be asked for at the server, so the form is filled from the
    // row itself and opens at once.
    if (id < 1) {
        loadOfferForEdit(row);
        Q_EMIT offerOpened(true);
        return;
    }
    QCoro::connect(loadOfferDetailForEdit(id), this, [this](bool loaded) {
        // The form still holds whatever was loaded before: never open it on another offer.
        if (!loaded)
            showText(QStringLiteral("The offer could not be loaded"));
        Q_EMIT offerOpened(loaded);
    });
}

// Deletes nothing: it counts the coupons tied to the offer and hands the row back with the count,
// so that the screen can ask before it calls removeOffer().
void DiscountCenterController::askDeleteOffer(const QVariant &rowValue)
{
    if (!writerights::permitted(QStringLiteral("Discount_Setting"), QStringLiteral("delete")))
        return;
    const Json row = fromQml(rowValue);
    QCoro::connect(getLinkedCouponCountForOffer(row), this,
                   [this, rowValue](int count) { Q_EMIT linkedCouponsCounted(rowValue, count); });
}

void DiscountCenterController::removeOffer(const QVariant &row)
{
    // The right is tested again here, as this call can be made without askDeleteOffer() before it.
    if (writerights::permitted(QStringLiteral("Discount_Setting"), QStringLiteral("delete")))
        detached::start(deleteOffer(fromQml(row)));
}

void DiscountCenterController::switchOffer(const QVariant &row)
{
    if (writerights::permitted(QStringLiteral("Discount_Setting"), QStringLiteral("edit")))
        detached::start(toggleOfferStatus(fromQml(row)));
}

// The order in both lists matters: the first entry is what a condition gets when its operator does
// not fit its type or is left blank. Types not named here are handled as lists.
QStringList DiscountCenterController::operatorsFor(const QString &type)
{
    static const QStringList compare{QStringLiteral(">="), QStringLiteral("<=")};
    static const QStringList list{QStringLiteral("IN"), QStringLiteral("NOT_IN")};
    if (type == QLatin1String("TIME") || type == QLatin1String("BILL_AMOUNT") || type == QLatin1String("QUANTITY"))
        return compare;
    return list;
}

void DiscountCenterController::setConditionType(int index, const QString &typeText)
{
    if (index < 0 || index >= int(m_conditions.size()))
        return;
    const QString type = typeText.isEmpty() ? QStringLiteral("PRODUCT") : typeText;
    const QString op = textOf(keyOf(m_conditions[size_t(index)], "operator"));
    const QStringList allowed = operatorsFor(type);
    std::optional<QString> newOp;
    // An operator that fits the new type is kept: from QUANTITY to TIME a "<=" stays, while from
    // PRODUCT to QUANTITY an "IN" becomes ">=".
    if (!allowed.contains(op.isEmpty() ? QStringLiteral("IN") : op))
        newOp = allowed.first();
    // The value starts again empty: what was typed for the old type no longer counts.
    if (size_t(index) < m_conditionKeys.size())
        keepRefusal(m_conditionKeys[size_t(index)], "value", {});
    // "[]" decodes to an empty array. For a comparing type that counts as no value, so the save is
    // refused until one is typed.
    updateConditionDraft(index, type, newOp, QStringLiteral("[]"));
}

void DiscountCenterController::setConditionOperator(int index, const QString &op)
{
    if (index < 0 || index >= int(m_conditions.size()))
        return;
    const QString type = textOf(keyOf(m_conditions[size_t(index)], "condition_type"));
    // Changes the operator and leaves the value. A blank operator becomes the first one allowed
    // for the condition's type.
    updateConditionDraft(index, std::nullopt, op.isEmpty() ? operatorsFor(type).first() : op, std::nullopt);
}

void DiscountCenterController::applyConditionInput(int index, const QString &text, const QString &op)
{
    if (index < 0 || index >= int(m_conditions.size()))
        return;
    // A compared quantity or amount is a figure of its rule; a time or a list is a text.
    const QString type = textOf(keyOf(m_conditions[size_t(index)], "condition_type"));
    // The operator comes from the caller and the type from the draft. A figure is what remains
    // once lists and times are taken out.
    const bool figure = op != QLatin1String("IN") && op != QLatin1String("NOT_IN") && type != QLatin1String("TIME");
    const bool quantity = type == QLatin1String("QUANTITY");
    // Blank text clears the refusal, since an empty field is no wrong number; a comparison left
    // without a value is caught separately in createOffer().
    if (size_t(index) < m_conditionKeys.size())
        keepRefusal(m_conditionKeys[size_t(index)], "value",
                    !figure || text.trimmed().isEmpty()
                        ? QString()
                        : NumberRules::error(text, LocalString::instance().tr(quantity ? QStringLiteral("Quantity") : QStringLiteral("Bill Amount")),
                                             quantity ? QStringLiteral("quantity") : QStringLiteral("amountOrZero")));
    if (op == QLatin1String("IN") || op == QLatin1String("NOT_IN")) {
        Json list = Json::array();
        // "12, 15,,18" becomes the texts "12", "15" and "18": blanks around a piece are cut and
        // empty pieces dropped.
        for (const QString &piece : text.split(QLatin1Char(',')))
            if (!piece.trimmed().isEmpty())
                list.push_back(ss(piece.trimmed()));
        updateConditionDraft(index, std::nullopt, std::nullopt, qs(list.dump()));
        return;
    }
    // The text is stored even when it was refused above, so the row goes on showing what was
    // typed; the kept refusal stops the save. "250" is stored as a number and "10:30" as a text.
    updateConditionDraft(index, std::nullopt, std::nullopt, text.trimmed());
}

// Brings a stored value into one form: an array gives its entries that are not blank, null gives
// an empty list, and a single text is split at commas, so "a, b" gives "a" and "b".
QStringList DiscountCenterController::toStringList(const QVariant &value)
{
    const Json v = fromQml(value);
    QStringList out;
    if (v.is_array()) {
        for (const Json &e : v) {
            const QString t = textOf(e);
            if (!t.trimmed().isEmpty())
                out << t;
        }
        return out;
    }
    if (v.is_null())
        return out;
    for (const QString &piece : textOf(v).trimmed().split(QLatin1Char(',')))
        if (!piece.trimmed().isEmpty())
            out << piece.trimmed();
    return out;
}

void DiscountCenterController::toggleConditionValue(int index, const QString &code)
{
    if (index < 0 || index >= int(m_conditions.size()))
        return;
    QStringList values = toStringList(toVariant(keyOf(m_conditions[size_t(index)], "value")));
    // Removing takes out repeats as well, and adding puts the code at the end, so the other codes
    // keep their order.
    if (values.contains(code))
        values.removeAll(code);
    else
        values << code;
    setConditionValues(index, values);
}

void DiscountCenterController::setConditionValues(int index, const QStringList &values)
{
    // Entries are written as texts, also those that were numbers before: [5] with "7" added
    // becomes ["5", "7"]. The list passes through JSON text because updateConditionDraft() takes
    // the value in that form.
    Json list = Json::array();
    for (const QString &v : values)
        list.push_back(ss(v));
    updateConditionDraft(index, std::nullopt, std::nullopt, qs(list.dump()));
}

void DiscountCenterController::setRuleNumber(int index, const QString &key, const QString &text, const QString &name)
{
    // Two keys are accepted here; another key changes nothing, so a wrong name cannot add a field
    // to the rule.
    if (index < 0 || index >= int(m_rules.size()) || (key != QLatin1String("buy_qty") && key != QLatin1String("get_qty")))
        return;
    const QString label = !name.isEmpty() ? name
                          : LocalString::instance().tr(key == QLatin1String("buy_qty") ? QStringLiteral("Buy Qty") : QStringLiteral("Get Qty"));
    const QString refused = NumberRules::error(text, label, QStringLiteral("wholeQuantity"));
    // Recorded before the return below and also when the text is fine, because an accepted number
    // has to clear the refusal left by an earlier one. The draft itself keeps its last good number
    // while a refusal stands.
    if (size_t(index) < m_ruleKeys.size())
        keepRefusal(m_ruleKeys[size_t(index)], key == QLatin1String("buy_qty") ? "buy_qty" : "get_qty", refused);
    if (!refused.isEmpty())
        return; // a text the rule refuses writes nothing: the save says why
    const qint64 n = qint64(NumberRules::value(text, QStringLiteral("wholeQuantity")));
    if (key == QLatin1String("buy_qty"))
        updateRuleDraft(index, n, std::nullopt, std::nullopt, false, std::nullopt);
    else if (key == QLatin1String("get_qty"))
        updateRuleDraft(index, std::nullopt, n, std::nullopt, false, std::nullopt);
}

void DiscountCenterController::setRuleFreeProduct(int index, const QString &id)
{
    // An empty id means that no free product is chosen, and it clears the field.
    if (id.isEmpty()) {
        updateRuleDraft(index, std::nullopt, std::nullopt, std::nullopt, true, std::nullopt);
        return;
    }
    bool ok = false;
    const qint64 n = id.toLongLong(&ok);
    // An id that is not a whole number changes nothing; the product chosen before stays.
    if (ok)
        updateRuleDraft(index, std::nullopt, std::nullopt, n, false, std::nullopt);
}

void DiscountCenterController::setRuleComboProducts(int index, const QStringList &ids)
{
    QList<qint64> out;
    for (const QString &id : ids) {
        bool ok = false;
        const qint64 n = id.toLongLong(&ok);
        // Ids that are not whole numbers are left out and the rest kept in order: "4", "x", "9"
        // gives 4 and 9. If none remains, the combination becomes empty.
        if (ok)
            out << n;
    }
    updateRuleDraft(index, std::nullopt, std::nullopt, std::nullopt, false, out);
}
