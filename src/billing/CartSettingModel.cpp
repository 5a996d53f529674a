/*
 * Converts the cart settings between JSON and typed records, and the checkout section order
 * between numbered positions and an ordered list of keys. Reading is strict about types but
 * tolerant of absence: a missing key gives a default or an unset value, while a wrong type raises
 * and no record is returned. CartSettingModel delegates its nested blocks to OrderPageLayout,
 * OtherCharges and ChargeItem in both directions. The section key list ties the layout code
 * together, since its order decides which field a key belongs to and what the default positions
 * are.
 */
#include "billing/CartSettingModel.h"

#include <algorithm>

namespace {

// Treats a missing key and an explicit null alike. The pointer refers into `obj`, so it is valid
// only while that object lives unchanged.
const Json *present(const Json &obj, const char *key)
{
    auto it = obj.find(key);
    return it == obj.end() || it->is_null() ? nullptr : &*it;
}

bool flag(const Json &obj, const char *key) { return json::optBool(obj, key).value_or(false); }

// A missing or null list gives an empty one, but a null inside a list raises: ["PICKUP", null] is
// rejected as a whole.
QStringList textList(const Json &obj, const char *key)
{
    QStringList out;
    const Json *v = present(obj, key);
    if (!v)
        return out;
    if (!v->is_array())
        throw JsonTypeError(std::string("\"") + key + "\" is not a list");
    for (const Json &e : *v) {
        if (!e.is_string())
            throw JsonTypeError(std::string("\"") + key + "\" holds a value that is not text");
        out << json::qs(e.get<std::string>());
    }
    return out;
}

Json listJson(const QStringList &list)
{
    Json a = Json::array();
    for (const QString &s : list)
        a.push_back(json::ss(s));
    return a;
}

template <class T> Json orNull(const std::optional<T> &v) { return v ? Json(*v) : Json(nullptr); }
// Text needs its own overload because it must pass through json::ss. Being a non-template, it is
// preferred over the template above for an optional QString.
Json orNull(const std::optional<QString> &v) { return v ? Json(json::ss(*v)) : Json(nullptr); }

} // namespace

const QStringList &cartsettings::masterCustomerTypes()
{
    static const QStringList types{"PICKUP",         "DINE_IN",     "DELIVERY",  "ZOMATO",   "SWIGGY",
                                   "ZOMATO_DINE_IN", "SWIGGY_DINE_IN", "APPOINTMENT", "RETAIL", "WHOLESALE",
                                   "IN_STORE",       "HOME_VISIT",  "CONSULTATION", "OTHERS"};
    return types;
}

const QStringList &cartsettings::sectionKeys()
{
    // The order here must match the field array in OrderPageLayout::slot entry for entry. Swapping
    // two keys in one place only would silently exchange their positions, and an extra key here
    // would index past that array.
    static const QStringList keys{"customer", "items", "summary",     "loyaltyDiscount", "amountCollect",
                                  "otherCharge", "staff", "remark", "orderStatus", "dateTimeChange"};
    return keys;
}

// ---- OrderPageLayout ---------------------------------------------------------------------------

std::optional<qint64> *OrderPageLayout::slot(const QString &key)
{
    // The pointers refer to this very object, so callers can read or write a section through its
    // key. The key match is case-sensitive, and an unknown key gives null, which callers taking
    // outside text must check.
    std::optional<qint64> *fields[] = {&customer, &items,  &summary, &loyaltyDiscount, &amountCollect,
                                      &otherCharge, &staff, &remark, &orderStatus, &dateTimeChange};
    const qsizetype i = cartsettings::sectionKeys().indexOf(key);
    return i < 0 ? nullptr : fields[i];
}

OrderPageLayout OrderPageLayout::fromJson(const Json &json)
{
    json::requireObject(json, "orderPageLayout");
    OrderPageLayout l;
    // The slot is dereferenced unchecked because the keys come from the same list slot searches.
    // The temporary Latin-1 copy of the key lives until the statement ends, long enough for the
    // lookup.
    for (const QString &key : cartsettings::sectionKeys())
        *l.slot(key) = json::optInt(json, key.toLatin1().constData());
    return l;
}

Json OrderPageLayout::toJson() const
{
    Json j = Json::object();
    // slot is not a const method, so constness is cast away; the fields are only read here, and
    // that must stay so.
    auto *self = const_cast<OrderPageLayout *>(this);
    for (const QString &key : cartsettings::sectionKeys())
        j[json::ss(key)] = orNull(*self->slot(key));
    return j;
}

OrderPageLayout OrderPageLayout::defaults() { return fromLayoutOrderList(cartsettings::sectionKeys()); }

QStringList OrderPageLayout::toLayoutOrderList(const std::optional<OrderPageLayout> &layout)
{
    // Only a missing layout falls back to the default order. A layout that is present but has no
    // positions gives an empty list, so no section is listed.
    if (!layout)
        return cartsettings::sectionKeys();
    OrderPageLayout copy = *layout;
    QList<QPair<QString, qint64>> pairs;
    for (const QString &key : cartsettings::sectionKeys())
        if (const auto &pos = *copy.slot(key))
            pairs.append({key, *pos});
    // Only relative order matters, so gaps are harmless. With customer 1, items 5 and staff 5 the
    // result is customer, items, staff: the tie keeps the key order because the sort is stable.
    std::stable_sort(pairs.begin(), pairs.end(), [](const auto &a, const auto &b) { return a.second < b.second; });
    QStringList out;
    for (const auto &p : pairs)
        out << p.first;
    return out;
}

OrderPageLayout OrderPageLayout::fromLayoutOrderList(const QStringList &order)
{
    OrderPageLayout l;
    // An unknown text still uses up its index: ["items", "foo", "customer"] gives items 1 and
    // customer 3. Sections not named stay unset and so drop out of the list built from this
    // layout.
    for (qsizetype i = 0; i < order.size(); ++i)
        if (auto *s = l.slot(order[i]))
            *s = i + 1;
    return l;
}

// ---- charge options ----------------------------------------------------------------------------

ChargeItem ChargeItem::fromJson(const Json &json)
{
    json::requireObject(json, "charge");
    ChargeItem c;
    c.name = json::optString(json, "name");
    // An "amount" of 0 counts as given and does not fall through to "value". Since toJson writes
    // only "amount", {"value": 12.5} is written back as {"amount": 12.5}.
    if (auto a = json::optDouble(json, "amount"))
        c.amount = *a;
    else
        c.amount = json::optDouble(json, "value").value_or(0.0);
    c.customerTypes = textList(json, "customerTypes");
    return c;
}

Json ChargeItem::toJson() const
{
    Json j = Json::object();
    j["name"] = orNull(name);
    j["amount"] = amount;
    j["customerTypes"] = listJson(customerTypes);
    return j;
}

OtherCharges OtherCharges::fromJson(const Json &json)
{
    json::requireObject(json, "otherCharges");
    OtherCharges o;
    // The switches are stored as set values even when absent from the input, so a block that was
    // read writes false where an untouched one writes null.
    o.enabled = flag(json, "enabled");
    o.autoApply = flag(json, "autoApply");
    o.applyAccordingToCustomerType = flag(json, "applyAccordingToCustomerType");
    if (const Json *list = present(json, "chargesList")) {
        if (!list->is_array())
            throw JsonTypeError("\"chargesList\" is not a list");
        for (const Json &e : *list)
            o.chargesList.append(ChargeItem::fromJson(e));
    }
    return o;
}

Json OtherCharges::toJson() const
{
    Json j = Json::object();
    j["enabled"] = orNull(enabled);
    j["autoApply"] = orNull(autoApply);
    j["applyAccordingToCustomerType"] = orNull(applyAccordingToCustomerType);
    Json list = Json::array();
    for (const ChargeItem &c : chargesList)
        list.push_back(c.toJson());
    j["chargesList"] = std::move(list);
    return j;
}

// ---- CartSettingModel --------------------------------------------------------------------------

CartSettingModel CartSettingModel::fromJson(const Json &json)
{
    json::requireObject(json, "cart settings");
    CartSettingModel m;
    m.hideAddOns = flag(json, "hideAddOns");
    m.hidePriceCategory = flag(json, "hidePriceCategory");
    m.hideOrderEditedAt = flag(json, "hideOrderEditedAt");
    m.hideTable = flag(json, "hideTable");
    m.hideBatch = flag(json, "hideBatch");
    m.hideSerial = flag(json, "hideSerial");
    m.hideTag = flag(json, "hideTag");
    m.defaultTaxRate = json::optDouble(json, "defaultTaxRate").value_or(0.0);
    if (const Json *unit = present(json, "defaultUnit")) {
        json::requireObject(*unit, "defaultUnit");
        m.defaultUnit = UnitModel::fromJson(*unit);
    }
    // These two stay unset when absent, so toJson can write null again, while showItemImage below
    // collapses to false.
    m.showDiscount = json::optBool(json, "showDiscount");
    m.enableGST = json::optBool(json, "enableGST");
    m.showItemImage = flag(json, "showItemImage");
    m.customerTypes = textList(json, "customerTypes");
    m.defaultCustomerType = json::optString(json, "defaultCustomerType");
    m.customerTypeDynamic = textList(json, "customerTypeDynamic");
    if (const Json *charges = present(json, "otherCharges"))
        m.otherCharges = OtherCharges::fromJson(*charges);
    else
        m.otherCharges.enabled = false;
    // A missing layout is left unset here. The default order is supplied later, by
    // toLayoutOrderList when listing and by CartSettingRepo::toPutBody when saving.
    if (const Json *layout = present(json, "orderPageLayout"))
        m.orderPageLayout = OrderPageLayout::fromJson(*layout);
    return m;
}

Json CartSettingModel::toJson() const
{
    Json j = Json::object();
    j["hideAddOns"] = hideAddOns;
    j["hidePriceCategory"] = hidePriceCategory;
    j["hideOrderEditedAt"] = hideOrderEditedAt;
    j["hideTable"] = hideTable;
    j["hideBatch"] = hideBatch;
    j["hideSerial"] = hideSerial;
    j["hideTag"] = hideTag;
    j["defaultTaxRate"] = defaultTaxRate;
    j["defaultUnit"] = defaultUnit ? defaultUnit->toJson() : Json(nullptr);
    j["showDiscount"] = orNull(showDiscount);
    j["enableGST"] = orNull(enableGST);
    j["showItemImage"] = orNull(showItemImage);
    j["customerTypes"] = listJson(customerTypes);
    j["defaultCustomerType"] = orNull(defaultCustomerType);
    j["customerTypeDynamic"] = listJson(customerTypeDynamic);
    j["otherCharges"] = otherCharges.toJson();
    j["orderPageLayout"] = orderPageLayout ? orderPageLayout->toJson() : Json(nullptr);
    return j;
}

// Not the same as reading an empty object, which gives empty customer type lists, no default type,
// no layout and unset showDiscount and enableGST. The lists are Qt's implicitly shared copies, so
// editing them leaves the master list unchanged.
CartSettingModel CartSettingModel::defaults()
{
    CartSettingModel m;
    m.showDiscount = true;
    m.enableGST = true;
    m.showItemImage = false;
    m.customerTypes = cartsettings::masterCustomerTypes();
    m.defaultCustomerType = QStringLiteral("PICKUP");
    m.customerTypeDynamic = cartsettings::masterCustomerTypes();
    m.otherCharges.enabled = false;
    m.otherCharges.autoApply = false;
    m.otherCharges.applyAccordingToCustomerType = false;
    m.orderPageLayout = OrderPageLayout::defaults();
    return m;
}
