#include "invoices/InvoiceController.h"
#include "core/Seam.h"

#include "core/Registry.h"
#include "core/Toast.h"
#include "i18n/LocalString.h"
#include "net/ApiRoutes.h"
#include "net/SessionManager.h"
#include "store/CurrentStore.h"
#include "ui/LogoCache.h"
#include "ui/NumberRules.h"
#include "ui/Utils.h"

#include <QDebug>
#include <QPointer>

using namespace json;

namespace {

Seam<int()> g_paperIndexProvider("InvoiceController.paperIndexProvider");
Seam<int()> &paperIndexProvider() { return g_paperIndexProvider; }

QString &imageHostOverride()
{
    static QString root;
    return root;
}

const Json *valueOf(const Json &data, const char *key)
{
    auto it = data.find(key);
    if (it == data.end() || it->is_null())
        return nullptr;
    return &*it;
}

// A switch value: booleans, "true"/"false" and 0/1; anything else reads as nothing.
std::optional<bool> flagOf(const Json *v)
{
    if (!v)
        return std::nullopt;
    if (v->is_boolean())
        return v->get<bool>();
    if (v->is_number_integer()) {
        const auto n = v->get<qint64>();
        if (n == 0 || n == 1)
            return n == 1;
    }
    if (v->is_string()) {
        const QString t = qs(v->get<std::string>()).trimmed().toLower();
        if (t == QLatin1String("true"))
            return true;
        if (t == QLatin1String("false"))
            return false;
    }
    return std::nullopt;
}

// Whole numbers, numeric texts and fractions (truncated); anything else reads as nothing.
std::optional<int> intOf(const Json *v)
{
    if (!v)
        return std::nullopt;
    if (v->is_number_integer())
        return int(v->get<qint64>());
    if (v->is_number_float()) {
        const double d = v->get<double>();
        if (std::isfinite(d))
            return int(d);
    }
    if (v->is_string()) {
        bool ok = false;
        const int n = qs(v->get<std::string>()).trimmed().toInt(&ok);
        if (ok)
            return n;
    }
    return std::nullopt;
}

// Texts as they are, numbers and switches written out; lists and maps read as nothing.
std::optional<QString> textOf(const Json *v)
{
    if (!v || v->is_object() || v->is_array())
        return std::nullopt;
    return textForm(*v);
}

QStringList sequenceOf(const Json *v)
{
    const QStringList fallback = InvoiceController::defaultFieldSequence();
    Json list;
    if (!v)
        return fallback;
    if (v->is_array()) {
        list = *v;
    } else if (v->is_string()) {
        try {
            list = json::parse(qs(v->get<std::string>()));
        } catch (const std::exception &) {
            return fallback;
        }
        if (!list.is_array())
            return fallback;
    } else {
        return fallback;
    }
    QStringList out;
    for (const Json &e : list)
        out << (e.is_null() ? QStringLiteral("null") : textForm(e));
    return out;
}

const CurrentStore *storeController() { return CurrentStore::find(); }

// The number a serial field holds; 0 when it holds none.
qint64 serialOf(const QString &text)
{
    bool ok = false;
    const qint64 n = text.trimmed().toLongLong(&ok);
    return ok ? n : 0;
}

} // namespace

InvoiceController::InvoiceController(QObject *parent) : QObject(parent)
{
    // The template rows follow the list by slug (a missing or repeated slug by its place).
    connect(this, &InvoiceController::invoiceFormatsChanged, this, [this] {
        QStringList keys;
        for (const InvoiceFormat &f : m_invoiceFormats) {
            const QString slug = f.slugText();
            keys << (slug.isEmpty() || keys.contains(slug) ? slug + QLatin1Char('#') + QString::number(keys.size()) : slug);
        }
        m_invoiceFormatRows->sync(
            qsizetype(m_invoiceFormats.size()), [&](qsizetype i) { return keys[i]; },
            [this](qsizetype i) { return quint64(qHash(QString::fromStdString(m_invoiceFormats[size_t(i)].toJson().dump()))) | 1; },
            [this](qsizetype i) { return m_invoiceFormats[size_t(i)].toVariant(); });
    });
    setFooterText(LocalString::instance().tr(QStringLiteral("thanks")));
    setBelowFooterNotes(LocalString::instance().tr(QString()));
}

QStringList InvoiceController::defaultFieldSequence()
{
    return {QStringLiteral("Items"), QStringLiteral("Qty"), QStringLiteral("Price"), QStringLiteral("Amount")};
}

const QStringList &InvoiceController::orderTypeList()
{
    static const QStringList types{"PICKUP", "DINE_IN",     "DELIVERY", "ZOMATO", "SWIGGY",   "ZOMATO_DINE_IN",
                                   "SWIGGY_DINE_IN", "OTHERS", "APPOINTMENT", "RETAIL", "WHOLESALE"};
    return types;
}

QVariantList InvoiceController::invoiceColorList() const
{
    QVariantList out;
    for (const QColor &c : invoicecolors::all())
        out << QVariant::fromValue(c);
    return out;
}

void InvoiceController::onInit()
{
    m_invoiceFormats.clear();
    Q_EMIT invoiceFormatsChanged();
    if (auto *store = CurrentStore::find()) {
        // The store's settings as fetched for the chosen store: the form then holds them, so SUBMIT may
        // send it (it refuses only while the form holds defaults).
        connect(store, &CurrentStore::settingsApplied, this, [this](const QVariantMap &settings) {
            updateStoreSettingsFromData(json::fromVariant(settings));
            setIsSettingLoaded(true);
        });
    }
    getAllInvoiceFormats();
    // Before a store is chosen there is nothing to load; the store's settings arrive when it is.
    if (!settingsStoreId().isEmpty())
        refreshInvoiceSetting();
}

// ---- loading ------------------------------------------------------------------------------------

QString InvoiceController::settingsStoreId()
{
    const auto saved = SessionManager().getSelectedStoreId();
    if (saved && !saved->isEmpty())
        return *saved;
    const CurrentStore *store = storeController();
    if (store && store->record().storeId)
        return QString::number(*store->record().storeId);
    return {};
}

QString InvoiceController::selectedStoreIdText() const
{
    const CurrentStore *store = storeController();
    if (store && store->record().storeId)
        return QString::number(*store->record().storeId);
    return {};
}

QCoro::Task<> InvoiceController::getInvoiceSetting()
{
    QPointer<InvoiceController> self(this);
    const BaseResponse r = co_await m_settingRepo.getStoreSetting(settingsStoreId());
    if (!self)
        co_return;
    if (r.ok() && !r.data.is_null()) {
        Json cached = r.data;
        if (cached.is_object())
            cached.erase("adminPin");
        Utils::saveStoreSettingsToPrefs(cached);
        updateStoreSettingsFromData(r.data);
        setIsSettingLoaded(true);
        co_return;
    }
    ToastBus::showAsSent(r.message && !r.message->isEmpty() ? *r.message : LocalString::instance().text(QStringLiteral("inv_faild_to_load")));
}

void InvoiceController::refreshInvoiceSetting()
{
    [](QPointer<InvoiceController> self) -> QCoro::Task<> {
        try {
            if (self)
                co_await self->getInvoiceSetting();
        } catch (const std::exception &e) {
            qWarning().noquote() << "❌ Invoice settings not loaded: " + QString::fromUtf8(e.what());
        }
    }(this);
}

void InvoiceController::updateStoreSettingsFromData(const Json &data)
{
    [](QPointer<InvoiceController> self, Json map) -> QCoro::Task<> {
        try {
            if (self)
                co_await self->updateStoreSettingsFromDataAsync(std::move(map));
        } catch (const std::exception &e) {
            qWarning().noquote() << "❌ Invoice settings not applied: " + QString::fromUtf8(e.what());
        }
    }(this, data);
}

QCoro::Task<> InvoiceController::updateStoreSettingsFromDataAsync(Json data)
{
    if (!data.is_object())
        co_return;
    auto v = [&](const char *key) { return valueOf(data, key); };
    auto flag = [&](const char *key, void (InvoiceController::*set)(const bool &)) {
        if (const auto f = flagOf(v(key)))
            (this->*set)(*f);
    };
    auto flagElseFalse = [&](const char *key, void (InvoiceController::*set)(const bool &)) {
        (this->*set)(flagOf(v(key)).value_or(false));
    };
    auto text = [&](const char *key, void (InvoiceController::*set)(const QString &)) {
        if (const auto t = textOf(v(key)))
            (this->*set)(*t);
    };
    auto number = [&](const char *key, void (InvoiceController::*set)(const int &)) {
        if (const auto n = intOf(v(key)))
            (this->*set)(*n);
    };
    auto link = [&](const char *key, void (InvoiceController::*set)(const QString &)) {
        if (!data.contains(key))
            return;
        (this->*set)(textOf(v(key)).value_or(QString()));
    };

    text("footerText", &InvoiceController::setFooterText);
    text("storeTermsAndCondition", &InvoiceController::setStoreTermsAndCondition);
    text("bankDetails", &InvoiceController::setBankDetails);
    text("defaultOrderType", &InvoiceController::setDefaultOrderType);
    flag("enableWordWrap", &InvoiceController::setEnableWordWrap);
    text("alternateMobile", &InvoiceController::setAlternateMobileController);
    text("headerNotesBelowAddress", &InvoiceController::setHeaderNotesBelowAddressController);
    text("adminPin", &InvoiceController::setAdminPinController);
    text("footerText", &InvoiceController::setFooterTextController);
    text("belowFooterNotes", &InvoiceController::setBelowFooterNotesController);
    flag("showLogoUrl", &InvoiceController::setShowLogoUrl);
    flag("enableA4Logo", &InvoiceController::setEnableA4Logo);
    flag("headerNotesBelowAddressEnable", &InvoiceController::setHeaderNotesBelowAddressEnable);
    flag("belowFooterNotesEnable", &InvoiceController::setBelowFooterNotesEnable);
    flag("belowFooterNotesBold", &InvoiceController::setBelowFooterNotesBold);
    flag("headerNoteBold", &InvoiceController::setHeaderNoteBold);
    flagElseFalse("onlyKot", &InvoiceController::setOnlyKot);
    flagElseFalse("onlyBill", &InvoiceController::setOnlyBill);
    flagElseFalse("showPaymentStatus", &InvoiceController::setShowPaymentStatus);
    flagElseFalse("hideOrderType", &InvoiceController::setHideOrderType);
    flagElseFalse("showBillStatus", &InvoiceController::setShowBillStatus);
    flagElseFalse("showPaymentMethod", &InvoiceController::setShowPaymentMethod);
    flag("showInvoiceQr", &InvoiceController::setShowInvoiceQr);
    link("signatureImage", &InvoiceController::setSignatureImage);
    link("printStoreLogoUrl", &InvoiceController::setPrintStoreLogoUrl);
    link("a4logo", &InvoiceController::setA4Logo);
    flag("hideRupeeSymbol", &InvoiceController::setHideRupeeSymbol);
    flag("hideMobileNumber", &InvoiceController::setHideMobileNumber);
    flag("hideGstNumber", &InvoiceController::setHideGstNumber);
    flag("hideFSSAINumber", &InvoiceController::setHideFSSAINumber);
    flag("hideCgstSgst", &InvoiceController::setHideCgstSgst);
    flag("dontShowDecimal", &InvoiceController::setDontShowDecimal);
    flag("enableTableOrdering", &InvoiceController::setEnableTableOrdering);
    if (const auto f = flagOf(v("enableTableOrdering")))
        m_serverTableOrdering = *f;
    setAutoPrint(flagOf(v("autoPrint")).value_or(true));
    flag("enableLoyaltyDiscount", &InvoiceController::setEnableLoyaltyDiscount);
    flag("enableAdminPin", &InvoiceController::setEnableAdminPin);
    flag("printLoyaltyDiscount", &InvoiceController::setPrintLoyaltyDiscount);
    flag("printInRegionalLanguage", &InvoiceController::setPrintInRegionalLanguage);
    flag("hideAmountPaid", &InvoiceController::setHideAmountPaid);
    flag("hideAmountReturned", &InvoiceController::setHideAmountReturned);
    flag("enableBillNo", &InvoiceController::setEnableBillNo);
    flag("enableKotNo", &InvoiceController::setEnableKotNo);
    flag("enableCustomBillNoPrefix", &InvoiceController::setEnableCustomBillNoPrefix);
    text("onlineStoreViewType", &InvoiceController::setOnlineStoreViewType);
    number("billHeaderFontSize", &InvoiceController::setBillHeaderFontSize);
    number("billNormalFontSize", &InvoiceController::setBillNormalFontSize);
    number("qrSize", &InvoiceController::setQrSize);
    flag("enablePoweredByKiravo", &InvoiceController::setEnablePoweredByKiravo);
    flag("enableKotReset", &InvoiceController::setEnableKotReset);
    flag("enableBillReset", &InvoiceController::setEnableBillReset);
    number("billHeight", &InvoiceController::setBillHeight);
    flag("enableCashOnDelivery", &InvoiceController::setEnableCashOnDelivery);
    flag("enableOnlinePayment", &InvoiceController::setEnableOnlinePayment);

    // Payment UPI id.
    const QString upi = textOf(v("paymentQrText")).value_or(QString());
    setPaymentQrText(upi);
    setPaymentQrTextController(upi);
    if (!upi.isEmpty()) {
        if (auto *session = ServiceLocator::instance().get<SessionManager>())
            session->setPaymentText(upi);
    }

    setThermalItemFieldSequence(sequenceOf(v("thermalItemFieldSequence")));

    // Payment QR image: the stored link; a picked QR file is dropped by every load.
    setPaymentQrImageLink(textOf(v("paymentQrImage")).value_or(QString()));
    setPaymentQrImageFile(QString());

    // Numbers, labels, prefixes and serials.
    const QString prefix = textOf(v("billNoPrefix")).value_or(QString());
    setBillNoPrefix(prefix);
    setBillNoPrefixController(prefix);
    number("storeBillSerial", &InvoiceController::setStoreBillSerial);
    setStoreBillSerialController(QString::number(storeBillSerial()));
    if (const auto label = textOf(v("billNoLabel"))) {
        setBillNoLabel(*label);
        setBillNoLabelController(*label);
    }
    if (const auto label = textOf(v("kotNoLabel"))) {
        setKotNoLabelController(*label);
        setKotNoLabel(*label);
    }
    if (const auto p = textOf(v("kotNoPrefix"))) {
        setKotNoPrefix(*p);
        setKotNoPrefixController(*p);
    }
    if (const Json *serial = v("kotNoSerial"))
        setKotNoSerialController(textForm(*serial));
    setPrinterBeepNumber(intOf(v("printerBeepNumber")).value_or(3));
    setPrinterBeepNumberController(QString::number(printerBeepNumber()));

    // Default template.
    if (const auto slug = textOf(v("defaultInvoiceFormat"))) {
        setDefaultInvoiceFormat(*slug);
        if (!m_invoiceFormats.empty()) {
            auto it = std::find_if(m_invoiceFormats.begin(), m_invoiceFormats.end(),
                                   [&](const InvoiceFormat &f) { return f.slugText() == *slug; });
            setSelectedInvoiceFormat(it != m_invoiceFormats.end() ? *it : m_invoiceFormats.front());
        }
    }

    // Alternate QR text, read only together with its switch.
    if (const auto f = flagOf(v("enableAlternateQrString"))) {
        setEnableAlternateQrString(*f);
        const QString alt = textOf(v("alternateQrString")).value_or(QString());
        setAlternateQrString(alt);
        setAlternateQrStringController(alt);
    }

    if (const Json *reset = v("kotResetTime"))
        setKotResetTime(textForm(*reset));
    setKotResetTimeController(kotResetTime());

    co_await loadImages(++m_loadGeneration);
}

QCoro::Task<> InvoiceController::loadImages(quint64 generation)
{
    Q_UNUSED(generation)
    QPointer<InvoiceController> self(this);
    const int paper = paperIndexProvider() ? paperIndexProvider()() : 1;
    const CurrentStore *store = storeController();
    const QString logo = store ? store->record().logo.value_or(QString()) : QString();
    if (!logo.isEmpty()) {
        QString logoUrl = imageHostRoot() + logo;
        auto image = co_await LogoCache::resizeImg(std::move(logoUrl), paper);
        if (!self)
            co_return;
        m_storeLogoImage = std::move(image);
        Q_EMIT imagesChanged();
    }
    const QString printLogo = printStoreLogoUrl();
    if (!printLogo.isEmpty()) {
        QString printLogoUrl = imageHostRoot() + printLogo;
        auto image = co_await LogoCache::resizeImg(std::move(printLogoUrl), paper);
        if (!self)
            co_return;
        m_printLogoImage = std::move(image);
        Q_EMIT imagesChanged();
    }
}

void InvoiceController::setPaperIndexProvider(std::function<int()> provider)
{
    paperIndexProvider() = std::move(provider);
}

QString InvoiceController::imageHostRoot()
{
    return imageHostOverride().isEmpty() ? ApiRoutes::imageBaseUrl() : imageHostOverride();
}

void InvoiceController::setImageHostOverride(const QString &root) { imageHostOverride() = root; }

// ---- table ordering, online item view ---------------------------------------------------------------

void InvoiceController::updateEnableTableOrdering(bool value)
{
    [](QPointer<InvoiceController> self, bool on) -> QCoro::Task<> {
        try {
            if (self)
                co_await self->updateEnableTableOrderingAsync(on);
        } catch (const std::exception &e) {
            qWarning().noquote() << "❌ Table setting not saved: " + QString::fromUtf8(e.what());
        }
    }(this, value);
}

QCoro::Task<> InvoiceController::updateEnableTableOrderingAsync(bool value)
{
    QPointer<InvoiceController> self(this);
    // The callers may have set the switch already: the value before it is the server's, else the other one.
    const bool before = m_serverTableOrdering.value_or(!value);
    const quint64 send = ++m_tableOrderingSends;
    setEnableTableOrdering(value);
    SessionManager().saveEnableTableOrdering(value);
    Json fields = Json::object();
    fields["storeId"] = ss(selectedStoreIdText());
    fields["enableTableOrdering"] = value;
    BaseResponse r;
    try {
        r = co_await m_settingRepo.updateStoreSetting(fields);
    } catch (const std::exception &e) {
        qWarning().noquote() << "❌ Table setting not sent: " + QString::fromUtf8(e.what());
        r.status = false;
    }
    if (!self)
        co_return;
    if (r.ok()) {
        m_serverTableOrdering = value;
        refreshInvoiceSetting();
        ToastBus::show(LocalString::instance().tr(QStringLiteral("table_setting_updated")));
        co_return;
    }
    // Refused or unanswered: the switch, the stored preference and the store's flag go back to the
    // server's value (a newer switch sent meanwhile stands).
    if (send == m_tableOrderingSends) {
        setEnableTableOrdering(before);
        SessionManager().saveEnableTableOrdering(before);
        if (CurrentStore *store = CurrentStore::find())
            store->setEnableTableOrdering(before);
    }
    ToastBus::showAsSent(r.message && !r.message->trimmed().isEmpty() ? *r.message : QStringLiteral("Something Went Wrong"));
}

QCoro::Task<bool> InvoiceController::resetBillAndKotSerial()
{
    QPointer<InvoiceController> self(this);
    Json fields = Json::object();
    fields["storeId"] = ss(selectedStoreIdText());
    fields["storeBillSerial"] = 1;
    fields["kotNoSerial"] = 1;
    BaseResponse r;
    try {
        r = co_await m_settingRepo.updateStoreSetting(fields);
    } catch (const std::exception &e) {
        qWarning().noquote() << "❌ Serial reset not sent: " + QString::fromUtf8(e.what());
        r.status = false;
    }
    if (!self)
        co_return false;
    if (!r.ok()) {
        ToastBus::showAsSent(r.message && !r.message->isEmpty() ? *r.message : QStringLiteral("Something Went Wrong"));
        co_return false;
    }
    setStoreBillSerial(1);
    setStoreBillSerialController(QStringLiteral("1"));
    setKotNoSerialController(QStringLiteral("1"));
    ToastBus::show(LocalString::instance().text(QStringLiteral("Bill & KOT serial reset")));
    refreshInvoiceSetting();
    co_return true;
}

void InvoiceController::startResetBillAndKotSerial()
{
    [](QPointer<InvoiceController> self) -> QCoro::Task<> {
        if (!self)
            co_return;
        const bool ok = co_await self->resetBillAndKotSerial();
        if (self)
            Q_EMIT self->serialResetFinished(ok);
    }(this);
}

QCoro::Task<> InvoiceController::saveOnlineItemViewType()
{
    try {
        Json fields = Json::object();
        fields["storeId"] = ss(selectedStoreIdText());
        fields["onlineStoreViewType"] = ss(onlineStoreViewType());
        co_await m_settingRepo.updateStoreSetting(fields);
    } catch (const std::exception &) {
        // Not reported.
    }
}

void InvoiceController::startSaveOnlineItemViewType()
{
    [](QPointer<InvoiceController> self) -> QCoro::Task<> {
        if (self)
            co_await self->saveOnlineItemViewType();
    }(this);
}

// ---- saving -------------------------------------------------------------------------------------------

InvoiceController::SaveForm InvoiceController::buildSaveForm()
{
    SaveForm form;
    Json &f = form.fields;
    f["storeId"] = ss(selectedStoreIdText());
    f["footerText"] = ss(footerText());
    f["showLogoUrl"] = showLogoUrl();
    f["enableWordWrap"] = enableWordWrap();
    f["enableA4Logo"] = enableA4Logo();
    f["showInvoiceQr"] = showInvoiceQr();
    f["paymentQrText"] = ss(paymentQrText());
    f["storeTermsAndCondition"] = ss(storeTermsAndCondition());
    f["defaultInvoiceFormat"] = ss(defaultInvoiceFormat());
    f["hideRupeeSymbol"] = hideRupeeSymbol();
    f["hideCgstSgst"] = hideCgstSgst();
    f["hideMobileNumber"] = hideMobileNumber();
    f["hideGstNumber"] = hideGstNumber();
    f["hideFSSAINumber"] = hideFSSAINumber();
    f["dontShowDecimal"] = dontShowDecimal();
    f["autoPrint"] = autoPrint();
    f["bankDetails"] = ss(bankDetails());
    f["alternateMobile"] = ss(alternateMobileController());
    f["headerNotesBelowAddress"] = ss(headerNotesBelowAddressController());
    f["adminPin"] = ss(adminPinController());
    f["headerNotesBelowAddressEnable"] = headerNotesBelowAddressEnable();
    f["enableLoyaltyDiscount"] = enableLoyaltyDiscount();
    f["enableAdminPin"] = enableAdminPin();
    f["printLoyaltyDiscount"] = printLoyaltyDiscount();
    f["headerNoteBold"] = headerNoteBold();
    f["defaultOrderType"] = ss(defaultOrderType());
    f["printInRegionalLanguage"] = printInRegionalLanguage();
    f["onlyKot"] = onlyKot();
    f["showPaymentStatus"] = showPaymentStatus();
    f["hideOrderType"] = hideOrderType();
    f["showBillStatus"] = showBillStatus();
    f["showPaymentMethod"] = showPaymentMethod();
    f["onlyBill"] = onlyBill();
    f["billNoPrefix"] = ss(billNoPrefixController());
    f["kotNoLabel"] = ss(kotNoLabelController());
    f["billNoLabel"] = ss(billNoLabelController());
    f["enableBillNo"] = enableBillNo();
    f["enableKotNo"] = enableKotNo();
    f["kotNoPrefix"] = ss(kotNoPrefixController());
    f["kotNoSerial"] = serialOf(kotNoSerialController());
    f["storeBillSerial"] = serialOf(storeBillSerialController());
    f["printerBeepNumber"] = ss(printerBeepNumberController());
    f["belowFooterNotes"] = ss(belowFooterNotesController());
    f["belowFooterNotesBold"] = belowFooterNotesBold();
    f["belowFooterNotesEnable"] = belowFooterNotesEnable();
    f["hideAmountReturned"] = hideAmountReturned();
    f["hideAmountPaid"] = hideAmountPaid();
    f["billHeaderFontSize"] = billHeaderFontSize();
    f["qrSize"] = qrSize();
    f["billNormalFontSize"] = billNormalFontSize();
    f["billHeight"] = billHeight();
    f["enableCashOnDelivery"] = enableCashOnDelivery();
    f["enableOnlinePayment"] = enableOnlinePayment();
    f["enablePoweredByKiravo"] = enablePoweredByKiravo();
    f["enableKotReset"] = enableKotReset();
    f["enableBillReset"] = enableBillReset();
    f["enableAlternateQrString"] = enableAlternateQrString();
    f["alternateQrString"] = ss(alternateQrStringController());
    f["onlineStoreViewType"] = ss(onlineStoreViewType());
    f["kotResetTime"] = ss(kotResetTimeController());
    Json sequence = Json::array();
    for (const QString &s : thermalItemFieldSequence())
        sequence.push_back(ss(s));
    f["thermalItemFieldSequence"] = ss(json::dumpText(sequence));

    // Each image says what the user wants of it: a picked file replaces it, the stored path keeps it, and an
    // empty text removes it (the editor's delete button empties the stored path).
    struct Image
    {
        const char *key;
        QString file;
        QString stored;
        void (InvoiceController::*setLink)(const QString &);
    };
    const Image images[] = {
        {"signatureImage", signatureImageFile(), signatureImage(), &InvoiceController::setSignatureImage},
        {"paymentQrImage", paymentQrImageFile(), paymentQrImageLink(), &InvoiceController::setPaymentQrImageLink},
        {"printStoreLogoUrl", invoiceLogoFile(), printStoreLogoUrl(), &InvoiceController::setPrintStoreLogoUrl},
        {"a4logo", a4LogoFile(), a4Logo(), &InvoiceController::setA4Logo},
    };
    for (const Image &image : images) {
        if (image.file.isEmpty()) {
            f[image.key] = ss(image.stored);
        } else {
            form.files.append({QString::fromLatin1(image.key), image.file});
            (this->*image.setLink)(image.file);
        }
    }
    return form;
}

QString InvoiceController::serialsError() const
{
    const LocalString &l = LocalString::instance();
    const std::pair<QString, const char *> serials[] = {{storeBillSerialController(), "bill_no_serial"},
                                                        {kotNoSerialController(), "kot_no_serial"}};
    for (const auto &[text, name] : serials)
        if (!text.trimmed().isEmpty())
            if (const QString said = NumberRules::error(text, l.tr(QString::fromLatin1(name)), QStringLiteral("wholeQuantity"));
                !said.isEmpty())
                return said;
    return {};
}

QCoro::Task<bool> InvoiceController::saveInvoiceSetting()
{
    QPointer<InvoiceController> self(this);
    if (!isSettingLoaded()) {
        // The fields still hold defaults (empty PIN, serials from 1): sending them would overwrite the store's.
        ToastBus::show(kNotLoadedYet);
        refreshInvoiceSetting();
        co_return false;
    }
    if (const QString said = serialsError(); !said.isEmpty()) {
        ToastBus::show(said);
        co_return false;
    }
    Utils::showLoading();
    bool accepted = false;
    QString toast = QStringLiteral("Something Went Wrong");
    try {
        SaveForm form = buildSaveForm();
        const BaseResponse r = co_await m_settingRepo.updateStoreSetting(form.fields, form.files);
        if (r.ok()) {
            accepted = true;
            toast = LocalString::instance().text(QStringLiteral("invoice_setting_saved"));
        } else if (r.message && !r.message->isEmpty()) {
            toast = *r.message;
        }
    } catch (const std::exception &e) {
        qWarning().noquote() << "❌ Invoice settings not saved: " + QString::fromUtf8(e.what());
    }
    ToastBus::show(toast);
    if (accepted && self)
        refreshInvoiceSetting();
    Utils::hideLoading();
    co_return accepted;
}

void InvoiceController::startSaveInvoiceSetting()
{
    [](QPointer<InvoiceController> self) -> QCoro::Task<> {
        if (!self)
            co_return;
        const bool ok = co_await self->saveInvoiceSetting();
        if (self)
            Q_EMIT self->invoiceSettingSaved(ok);
    }(this);
}

// ---- picked images ----------------------------------------------------------------------------------

void InvoiceController::setPickedImage(const QString &key, const QString &path)
{
    if (key == QLatin1String("a4logo"))
        setA4LogoFile(path);
    else if (key == QLatin1String("signatureImage"))
        setSignatureImageFile(path);
    else if (key == QLatin1String("printStoreLogoUrl"))
        setInvoiceLogoFile(path);
    else if (key == QLatin1String("paymentQrImage"))
        setPaymentQrImageFile(path);
}

void InvoiceController::clearImage(const QString &key)
{
    setPickedImage(key, QString());
    if (key == QLatin1String("a4logo"))
        setA4Logo(QString());
    else if (key == QLatin1String("signatureImage"))
        setSignatureImage(QString());
    else if (key == QLatin1String("printStoreLogoUrl"))
        setPrintStoreLogoUrl(QString());
    else if (key == QLatin1String("paymentQrImage"))
        setPaymentQrImageLink(QString());
    else if (key == QLatin1String("paymentQrText"))
        setPaymentQrText(QString());
}

QCoro::Task<QString> InvoiceController::scanQr(QString file)
{
    const BaseResponse r = co_await m_settingRepo.getQrCode(file);
    if (!r.ok() || r.data.is_null())
        co_return QString();
    co_return textForm(r.data);
}

QCoro::Task<> InvoiceController::applyPickedQrImage(QString picked, QString stored)
{
    QPointer<InvoiceController> self(this);
    setPaymentQrImageFile(stored.isEmpty() ? picked : stored);
    const QString decoded = co_await scanQr(picked);
    if (!self)
        co_return;
    setPaymentQrText(decoded);
    if (decoded.isEmpty())
        ToastBus::show(LocalString::instance().tr(QStringLiteral("qr_not_recognized")));
    const auto upi = Utils::getUpiId(decoded);
    if (!upi)
        co_return;
    setPaymentQrText(*upi);
    setPaymentQrTextController(*upi);
}

void InvoiceController::pickQRImageFile(const QString &picked, const QString &stored)
{
    [](QPointer<InvoiceController> self, QString p, QString s) -> QCoro::Task<> {
        try {
            if (self)
                co_await self->applyPickedQrImage(p, s);
        } catch (const std::exception &e) {
            qWarning().noquote() << "❌ QR picture not read: " + QString::fromUtf8(e.what());
        }
    }(this, picked, stored);
}

// ---- templates ----------------------------------------------------------------------------------------

QCoro::Task<> InvoiceController::getAllInvoiceFormatsAsync(std::optional<QString> orderId)
{
    QPointer<InvoiceController> self(this);
    const QString storeId = selectedStoreIdText();
    if (storeId.isEmpty())
        co_return;
    const BaseResponse r = co_await m_settingRepo.getAllInvoiceFormats(orderId, storeId);
    if (!self)
        co_return;
    if (!r.ok()) {
        ToastBus::showAsSent(r.message && !r.message->trimmed().isEmpty() ? *r.message : QStringLiteral("Something Went Wrong"));
        co_return;
    }
    m_invoiceFormats = InvoiceFormat::listFromJson(r.data);
    Q_EMIT invoiceFormatsChanged();
    if (m_invoiceFormats.empty())
        co_return;
    // The list shows the store's default template; fetching the list never changes that default.
    const QString current = defaultInvoiceFormat();
    auto it = std::find_if(m_invoiceFormats.begin(), m_invoiceFormats.end(),
                           [&](const InvoiceFormat &f) { return f.slugText() == current; });
    setSelectedInvoiceFormat(it != m_invoiceFormats.end() ? *it : m_invoiceFormats.front());
    co_await getInvoiceSetting();
}

void InvoiceController::getAllInvoiceFormats(const QString &orderId)
{
    [](QPointer<InvoiceController> self, std::optional<QString> id) -> QCoro::Task<> {
        try {
            if (self)
                co_await self->getAllInvoiceFormatsAsync(id);
        } catch (const std::exception &e) {
            qWarning().noquote() << "❌ Invoice formats not loaded: " + QString::fromUtf8(e.what());
        }
    }(this, orderId.isEmpty() ? std::nullopt : std::optional<QString>(orderId));
}

bool InvoiceController::chooseInvoiceFormat(int index)
{
    if (index < 0 || index >= int(m_invoiceFormats.size()))
        return false;
    const InvoiceFormat &f = m_invoiceFormats[size_t(index)];
    if (!f.selectable())
        return false;
    setSelectedInvoiceFormat(f);
    setDefaultInvoiceFormat(f.slugText());
    return true;
}

void InvoiceController::setSelectedInvoiceFormat(const InvoiceFormat &f)
{
    m_selectedInvoiceFormat = f;
    Q_EMIT selectedInvoiceFormatChanged();
}
