// Store editing, sign-up, status and hours, service types, table moves, bulk deletion, business
// categories and the logo and banner pictures of the store controller.

#include "core/Navigator.h"
#include "core/Toast.h"
#include "core/Json.h"
#include "core/Preferences.h"
#include "i18n/LocalString.h"
#include "net/SessionManager.h"
#include "store/StoreController.h"
#include "ui/MediaUtils.h"
#include "ui/Utils.h"

#include <QDebug>
#include <QPointer>
#include <QRegularExpression>
#include <QUrl>
#include <cmath>

using namespace json;

namespace {
QString localText(const char *key) { return LocalString::instance().tr(QString::fromLatin1(key)); }

void startTask(QCoro::Task<> task, const char *what)
{
    [](QCoro::Task<> t, QString label) -> QCoro::Task<> {
        try {
            co_await std::move(t);
        } catch (const std::exception &e) {
            qWarning().noquote() << label + ": " + QString::fromUtf8(e.what());
        }
    }(std::move(task), QString::fromLatin1(what));
}

const QRegularExpression &emailPattern()
{
    static const QRegularExpression re(QStringLiteral(
        R"re(^(([^<>()\[\]\\.,;:\s@"]+(\.[^<>()\[\]\\.,;:\s@"]+)*)|(".+"))@((\[[0-9]{1,3}\.[0-9]{1,3}\.[0-9]{1,3}\.[0-9]{1,3}\])|(([a-zA-Z\-0-9]+\.)+[a-zA-Z]{2,}))$)re"));
    return re;
}
} // namespace

// ---- form --------------------------------------------------------------------------------------

QString StoreController::normalisedEmail(const QString &email)
{
    QString text = email;
    text.remove(QRegularExpression(QStringLiteral("\\s")));
    return text.trimmed();
}

QString StoreController::emailError(const QString &email)
{
    if (email.isEmpty())
        return QStringLiteral("email_req");
    if (!emailPattern().match(normalisedEmail(email)).hasMatch())
        return QStringLiteral("email__not_valid");
    return {};
}

QString StoreController::emailMessage(const QString &email) const
{
    const QString key = emailError(email);
    return key.isEmpty() ? QString() : LocalString::instance().tr(key);
}

QVariantMap StoreController::validateEditForm() const
{
    QVariantMap errors;
    if (storeNameController().isEmpty())
        errors.insert("name", localText("name_req"));
    if (storeAddressController().isEmpty())
        errors.insert("address", localText("add_req"));
    if (const QString e = emailError(storeEmailController()); !e.isEmpty())
        errors.insert("email", LocalString::instance().tr(e));
    return errors;
}

FormFiles StoreController::pictureFiles() const
{
    FormFiles files;
    if (!logoFile().isEmpty())
        files.append({QStringLiteral("logo"), logoFile()});
    if (!bannerFile().isEmpty())
        files.append({QStringLiteral("bannerImage"), bannerFile()});
    return files;
}

Json StoreController::editFields() const
{
    Json f = Json::object();
    f["name"] = ss(storeNameController());
    f["address"] = ss(storeAddressController());
    f["addressLat"] = ss(addressLat());
    f["addressLng"] = ss(addressLng());
    f["email"] = ss(normalisedEmail(storeEmailController()));
    f["storeWebsite"] = ss(storeWebsiteController());
    f["description"] = ss(storeDescriptionController());
    f["categoryId"] = selectedCategoryId();
    f["fssaiNumber"] = ss(fssaiNumberController());
    f["gstNumber"] = ss(gstNumberController());
    f["tax"] = current().gstValue().gst_value.value_or(0);
    f["taxId"] = ss(current().gstValue().id.value_or(QString()));
    f["mapAddress"] = ss(mapAddress());
    f["isServiceProvider"] = isServiceProvider();
    f["disableOrderSound"] = disableOrderSound();
    f["enableGST"] = enableGST();
    return f;
}

QCoro::Task<> StoreController::afterSave()
{
    SessionManager session;
    session.saveHaveAnyStore();
    session.saveIsRegistered();
    Utils::showToast(localText("sto_upd"));
    co_await getStores();
}

QCoro::Task<bool> StoreController::editStore()
{
    if (!validateEditForm().isEmpty())
        co_return false;
    QPointer<StoreController> self(this);
    CreateStoreResponse answer = co_await m_storeRepo.editOwnerAndStore(editFields(), pictureFiles());
    if (!self)
        co_return false;
    if (!answer.ok()) {
        ToastBus::showAsSent(answer.message.value_or(localText("some_wrong")));
        co_return false;
    }
    // The pictures are the store's now: a later save does not send them again.
    removeStoreLogo();
    removeStoreBanner();
    try {
        co_await afterSave();
    } catch (const std::exception &e) {
        qWarning().noquote() << "Store list reload after save: " + QString::fromUtf8(e.what());
    }
    co_return true;
}

QCoro::Task<bool> StoreController::editStoreMap()
{
    Json f = Json::object();
    f["addressLat"] = ss(addressLat());
    f["addressLng"] = ss(addressLng());
    f["mapAddress"] = ss(mapAddress());
    QPointer<StoreController> self(this);
    CreateStoreResponse answer = co_await m_storeRepo.editOwnerAndStore(f, pictureFiles());
    if (!self)
        co_return false;
    if (!answer.ok()) {
        ToastBus::showAsSent(answer.message.value_or(localText("some_wrong")));
        co_return false;
    }
    // The pictures are the store's now: a later save does not send them again.
    removeStoreLogo();
    removeStoreBanner();
    try {
        co_await afterSave();
    } catch (const std::exception &e) {
        qWarning().noquote() << "Store list reload after save: " + QString::fromUtf8(e.what());
    }
    co_return true;
}

QCoro::Task<bool> StoreController::startRegistration()
{
    Preferences &prefs = Preferences::shared();
    if (selectedCategoryId() == 0) {
        Utils::showToast(localText("select_cat"));
        co_return false;
    }
    Utils::showLoading();
    const QString mobile = prefs.getString(prefkey::mobileNumber).value_or(QString());
    Json f = Json::object();
    f["name"] = ss(nameController());
    f["address"] = ss(addressController());
    f["addressLat"] = 0.0;
    f["addressLng"] = 0.0;
    f["mobile"] = ss(mobile);
    f["email"] = ss(normalisedEmail(emailController()));
    f["storeWebsite"] = ss(websiteController());
    f["description"] = ss(descriptionController());
    f["categoryId"] = selectedCategoryId();
    f["ownerName"] = ss(nameController());
    f["ownerMobile"] = ss(mobile);
    std::optional<qint64> ownerId;
    try {
        ownerId = prefs.getInt(prefkey::ownerId);
    } catch (const std::exception &) {
    }
    f["ownerId"] = ownerId ? Json(*ownerId) : Json();
    f["gstNumber"] = ss(gstNumberController());
    f["fssaiNumber"] = ss(fssaiNumberController());
    f["referCode"] = ss(referCodeController());
    f["isServiceProvider"] = isServiceProvider();
    QPointer<StoreController> self(this);
    CreateStoreResponse answer;
    try {
        answer = co_await m_storeRepo.createNewOwnerAndStore(f, pictureFiles());
    } catch (...) {
        Utils::hideLoading();
        throw;
    }
    if (!answer.ok()) {
        Utils::hideLoading();
        ToastBus::showAsSent(answer.message.value_or(localText("some_wrong")));
        co_return false;
    }
    SessionManager session;
    session.saveHaveAnyStore();
    session.saveIsRegistered();
    if (answer.refreshToken)
        session.saveRefreshToken(*answer.refreshToken);
    if (answer.authToken)
        session.saveToken(*answer.authToken);
    if (!answer.authToken && answer.data && !answer.data->idText().isEmpty()) {
        // Found after a lost reply: the session's tokens for the new store are asked for.
        QString storeId = answer.data->idText();
        const BaseResponse tokens = co_await m_storeRepo.setDefaultStore(std::move(storeId));
        if (!self) {
            Utils::hideLoading();
            co_return true;
        }
        if (tokens.ok() && tokens.data.is_object()) {
            if (const QString t = json::lenient::toString(tokens.data, "authToken"); !t.isEmpty())
                session.saveToken(t);
            if (const QString t = json::lenient::toString(tokens.data, "refreshToken"); !t.isEmpty())
                session.saveRefreshToken(t);
        }
    }
    try {
        if (answer.data && answer.data->mobile)
            prefs.setString(prefkey::mobileNumber, *answer.data->mobile);
        Utils::showToast(localText("sto_cr"));
    } catch (const std::exception &e) {
        qWarning().noquote() << "Store sign-up follow-up: " + QString::fromUtf8(e.what());
    }
    Utils::hideLoading();
    if (!self)
        co_return true;
    if (answer.data) {
        setSelectedStoreRecord(*answer.data);
        session.setSelectedStoreId(answer.data->idText());
    }
    Q_EMIT storeWelcomeRequested();
    co_return true;
}

// ---- status, hours, service types, tables, bulk deletion ---------------------------------------

void StoreController::updateStoreStatus(bool active, const QString &storeId)
{
    setIsStatusUpdating(true);
    [](QPointer<StoreController> self, bool active, QString id) -> QCoro::Task<> {
        try {
            // Computed before the await: GCC 12 mishandles ?: inside a co_await expression.
            QString status = active ? QStringLiteral("Active") : QStringLiteral("Inactive");
            BaseResponse answer = co_await StoreRepo().updateStoreStatus(std::move(status), id);
            if (!self)
                co_return;
            self->setIsStatusUpdating(false);
            if (answer.ok()) {
                self->setIsStoreActive(active);
            } else {
                self->setIsStoreActive(!active);
                ToastBus::showAsSent(answer.message.value_or(LocalString::instance().text(QStringLiteral("sto_status_fail"))));
            }
        } catch (const std::exception &e) {
            if (!self)
                co_return;
            self->setIsStatusUpdating(false);
            self->setIsStoreActive(!active);
            Utils::showToast(LocalString::instance().text(QStringLiteral("Error: ")) + QString::fromUtf8(e.what()));
        }
    }(this, active, storeId);
}

void StoreController::updateOpenCloseTime(const QString &closeTime, const QString &openTime, const QString &storeId)
{
    [](QPointer<StoreController> self, QString close, QString open, QString id) -> QCoro::Task<> {
        try {
            BaseResponse answer = co_await StoreRepo().updateOpenCloseTime(close, open, id);
            if (self && answer.ok())
                co_await self->getStores();
        } catch (const std::exception &e) {
            qWarning().noquote() << "Opening hours: " + QString::fromUtf8(e.what());
        }
    }(this, closeTime, openTime, storeId);
}

QCoro::Task<> StoreController::getShopSettings()
{
    qDebug().noquote() << "Shop setting fetching";
    if (SessionManager().getSelectedStoreId().value_or(QString()).isEmpty())
        co_return;
    QPointer<StoreController> self(this);
    try {
        BaseResponse answer = co_await m_storeRepo.getShopSettingsByStoreId();
        if (!self || !answer.ok())
            co_return;
        std::vector<ServiceType> types;
        if (answer.data.is_array())
            for (const Json &element : answer.data)
                types.push_back(ServiceType::fromJson(element));
        m_serviceTypes = std::move(types);
        Q_EMIT serviceTypesChanged();
    } catch (const std::exception &e) {
        qWarning().noquote() << "Error in fetching shop setting " + QString::fromUtf8(e.what());
    }
}

QCoro::Task<> StoreController::updateShopSetting(qint64 id)
{
    QPointer<StoreController> self(this);
    try {
        BaseResponse answer = co_await m_storeRepo.updateShopSetting(id);
        if (!self || !answer.ok())
            co_return;
        const QString name = answer.data.is_object() && answer.data.contains("name") ? textForm(answer.data["name"])
                                                                                     : QString();
        ToastBus::showAsSent(answer.message.value_or(QString()) + QStringLiteral(" for ") + name);
        co_await getShopSettings();
    } catch (const std::exception &e) {
        qWarning().noquote() << "Error " + QString::fromUtf8(e.what());
    }
}

QCoro::Task<bool> StoreController::bulkSoftDeleteStoreData(QString storeId, QString startDate, QString endDate,
                                                           QStringList types, bool resetKotAndBillSerial)
{
    Utils::showLoading();
    BaseResponse answer;
    try {
        answer = co_await m_storeRepo.bulkSoftDeleteStoreData(storeId, startDate, endDate, types,
                                                              resetKotAndBillSerial);
    } catch (...) {
        Utils::hideLoading();
        throw;
    }
    Utils::hideLoading();
    if (answer.ok()) {
        ToastBus::showAsSent(answer.message.value_or(QStringLiteral("Success")));
        co_return true;
    }
    ToastBus::showAsSent(answer.message.value_or(QStringLiteral("Failed")));
    co_return false;
}

// ---- categories --------------------------------------------------------------------------------

QCoro::Task<> StoreController::getCategories() { co_await m_categories->load(); }

void StoreController::getParentCategories()
{
    [](QPointer<StoreController> self) -> QCoro::Task<> {
        try {
            BaseResponse answer = co_await StoreRepo().getParentStoreCategories();
            if (!self)
                co_return;
            std::vector<StoreParentCategory> list;
            StoreParentCategory all;
            all.id = QStringLiteral("0");
            all.name = localText("all");
            list.push_back(all);
            if (answer.ok()) {
                if (answer.data.is_object() && answer.data.contains("data") && answer.data["data"].is_array())
                    for (const Json &e : answer.data["data"])
                        list.push_back(StoreParentCategory::fromJson(e));
            } else {
                ToastBus::showAsSent(answer.message.value_or(LocalString::instance().text(QStringLiteral("fail_to_get_cat"))));
            }
            self->m_parentCategories = std::move(list);
            self->setSelectedParentCategoryId(QStringLiteral("0"));
            Q_EMIT self->parentCategoriesChanged();
        } catch (const std::exception &e) {
            qWarning().noquote() << "Parent categories: " + QString::fromUtf8(e.what());
        }
    }(this);
}

StoreCategory StoreController::selectedStoreCategoryRecord() const
{
    for (const StoreCategory &c : m_categories->records())
        if (c.id && *c.id == selectedCategoryId())
            return c;
    StoreCategory placeholder;
    placeholder.name = localText("sel_cat");
    return placeholder;
}

QVariantMap StoreController::selectedStoreCategory() const
{
    return toVariant(selectedStoreCategoryRecord().toJson()).toMap();
}

QString StoreController::storeCategoryName() const
{
    return m_categories->nameOf(current().record().categoryId.value_or(-1));
}

// ---- pictures ----------------------------------------------------------------------------------

void StoreController::removeStoreBanner()
{
    setBannerFile(QString());
    Q_EMIT changed();
}

void StoreController::removeStoreLogo()
{
    setLogoFile(QString());
    Q_EMIT changed();
}

void StoreController::setPickedBanner(const QString &path)
{
    if (path.isEmpty()) {
        Utils::showToast(localText("no_img_sel"));
        return;
    }
    offerPicture(QStringLiteral("banner"), MediaUtils::localPathOf(path));
}

void StoreController::setPickedLogo(const QString &path)
{
    if (path.isEmpty()) {
        Utils::showToast(localText("no_img_sel"));
        return;
    }
    offerPicture(QStringLiteral("logo"), MediaUtils::localPathOf(path));
}

void StoreController::offerPicture(const QString &target, const QString &path)
{
    const bool logo = target == QLatin1String("logo");
    if (logo)
        setLogoFile(path);
    else
        setBannerFile(path);
    Q_EMIT changed();
    Q_EMIT cropRequested(logo ? QStringLiteral("logo") : QStringLiteral("banner"), path,
                         logo ? QStringLiteral("LOGO") : QStringLiteral("BANNER"));
}

void StoreController::applyCroppedPicture(const QString &target, const QString &original, const QString &cropped)
{
    // A cancelled crop keeps the uncropped picture; a picture replaced or removed meanwhile stays as it is.
    if (cropped.isEmpty())
        return;
    const QString path = MediaUtils::localPathOf(cropped);
    if (target == QLatin1String("logo")) {
        if (logoFile() == original)
            setLogoFile(path);
    } else if (bannerFile() == original) {
        setBannerFile(path);
    }
    Q_EMIT changed();
}

void StoreController::forgetSavedLogo()
{
    removeStoreLogo();
    current().mutableRecord().logo.reset();
    current().notifyChanged();
}

void StoreController::forgetSavedBanner()
{
    removeStoreBanner();
    current().mutableRecord().bannerImage.reset();
    current().notifyChanged();
}

void StoreController::refreshStoreUrl()
{
    const QString address = current().record().websiteUrl.value_or(QString());
    if (address.isEmpty()) {
        setStoreUrl(QString());
        return;
    }
    const std::optional<QUrl> link = Utils::createDynamicLink(address);
    if (!link) {
        qWarning().noquote() << "⚠️ Store link is not a valid address: " + address;
        return;
    }
    setStoreUrl(link->toString());
}

// ---- website cards -----------------------------------------------------------------------------

void StoreController::chooseOnlineItemViewType(const QString &type)
{
    if (type != QLatin1String("list") && type != QLatin1String("grid"))
        return;
    const QString before = onlineStoreViewType();
    setOnlineStoreViewType(type);
    startTask(saveOnlineItemViewType(before), "saveOnlineItemViewType");
}

// A choice the server refuses (or never answers) goes back to the one before, with the refusal's words, unless
// another choice was made meanwhile.
QCoro::Task<> StoreController::saveOnlineItemViewType(QString before)
{
    const QPointer<StoreController> self(this);
    const QString chosen = onlineStoreViewType();
    Json body = Json::object();
    body["storeId"] = ss(selectedStoreId());
    body["onlineStoreViewType"] = ss(chosen);
    BaseResponse answer;
    try {
        answer = co_await SettingRepo().updateStoreSetting(body);
    } catch (const std::exception &e) {
        qDebug().noquote() << "saveOnlineItemViewType: " + QString::fromUtf8(e.what());
        answer.status = false;
    }
    if (!self)
        co_return;
    if (answer.ok()) {
        if (hooks().websiteSettingSaved) {
            body.erase("storeId");
            hooks().websiteSettingSaved(body);
        }
        co_return;
    }
    if (!before.isEmpty() && onlineStoreViewType() == chosen)
        setOnlineStoreViewType(before);
    ToastBus::showAsSent(answer.message && !answer.message->trimmed().isEmpty() ? *answer.message : localText("some_wrong"));
}

QCoro::Task<bool> StoreController::changeOnlinePayment(bool value)
{
    QPointer<StoreController> self(this);
    QVariantList banks;
    if (hooks().loadOwnerBanks)
        banks = co_await hooks().loadOwnerBanks();
    if (!self)
        co_return false;
    setOwnerBankCount(int(banks.size()));
    const bool applied = !banks.isEmpty();
    if (!applied)
        Utils::showToast(QStringLiteral("Kindly Add Bank First"));
    saveStoreSettingFlag(QStringLiteral("enableOnlinePayment"),
                         applied ? value : storeSettingFlag(QStringLiteral("enableOnlinePayment"), false));
    co_return applied;
}

void StoreController::setOnlinePayment(bool value)
{
    [](QPointer<StoreController> self, bool v) -> QCoro::Task<> {
        try {
            if (self)
                co_await self->changeOnlinePayment(v);
        } catch (const std::exception &e) {
            qWarning().noquote() << "changeOnlinePayment: " + QString::fromUtf8(e.what());
        }
    }(this, value);
}

QCoro::Task<> StoreController::showBankDetails()
{
    QPointer<StoreController> self(this);
    QVariantList banks;
    if (hooks().loadOwnerBanks)
        banks = co_await hooks().loadOwnerBanks();
    if (!self)
        co_return;
    setOwnerBankCount(int(banks.size()));
    if (banks.isEmpty())
        Navigator::instance().toNamed(kAddBankRoute);
    else
        Navigator::instance().toNamed(kEditBankRoute, banks.first());
}

void StoreController::openBankDetails() { startTask(showBankDetails(), "showBankDetails"); }

bool StoreController::hasLocation(const std::optional<QString> &lat, const std::optional<QString> &lng)
{
    auto part = [](const std::optional<QString> &v) {
        return v && !v->trimmed().isEmpty() && v->trimmed() != QLatin1String("0.0");
    };
    return part(lat) && part(lng);
}

bool StoreController::storeHasLocation() const
{
    return hasLocation(current().record().addressLat, current().record().addressLng);
}

bool StoreController::applyPickedLocation(const QVariant &picked)
{
    const QVariantMap answer = picked.toMap();
    const QVariantMap latlng = answer.value(QStringLiteral("latlng")).toMap();
    bool latOk = false, lngOk = false;
    const double lat = latlng.value(QStringLiteral("latitude")).toDouble(&latOk);
    const double lng = latlng.value(QStringLiteral("longitude")).toDouble(&lngOk);
    if (!latOk || !lngOk || !std::isfinite(lat) || !std::isfinite(lng) || std::abs(lat) > 90 || std::abs(lng) > 180)
        return false;
    setMapAddress(answer.value(QStringLiteral("address")).toString());
    setAddressLat(QString::number(lat, 'g', 15));
    setAddressLng(QString::number(lng, 'g', 15));
    return true;
}

// ---- QML entry points --------------------------------------------------------------------------

void StoreController::saveStore()
{
    [](QPointer<StoreController> self) -> QCoro::Task<> {
        bool ok = false;
        try {
            if (self)
                ok = co_await self->editStore();
        } catch (const std::exception &e) {
            qWarning().noquote() << "editStore: " + QString::fromUtf8(e.what());
            Utils::showToast(localText("some_wrong"));
        }
        if (self)
            Q_EMIT self->storeSaved(ok);
    }(this);
}

void StoreController::saveStoreMap()
{
    [](QPointer<StoreController> self) -> QCoro::Task<> {
        bool ok = false;
        try {
            if (self)
                ok = co_await self->editStoreMap();
        } catch (const std::exception &e) {
            qWarning().noquote() << "editStoreMap: " + QString::fromUtf8(e.what());
        }
        if (self)
            Q_EMIT self->storeMapSaved(ok);
    }(this);
}

void StoreController::registerStore()
{
    [](QPointer<StoreController> self) -> QCoro::Task<> {
        bool ok = false;
        try {
            if (self)
                ok = co_await self->startRegistration();
        } catch (const std::exception &e) {
            qWarning().noquote() << "startRegistration: " + QString::fromUtf8(e.what());
            Utils::showToast(localText("some_wrong"));
        }
        if (self)
            Q_EMIT self->registrationFinished(ok);
    }(this);
}

void StoreController::setStoreActive(bool active)
{
    setIsStoreActive(active);
    updateStoreStatus(active, current().id());
}

void StoreController::sendOpenCloseTime(const QString &closeTime, const QString &openTime)
{
    updateOpenCloseTime(closeTime, openTime, current().id());
}

void StoreController::loadShopSettings() { startTask(getShopSettings(), "getShopSettings"); }

void StoreController::toggleShopSetting(int id) { startTask(updateShopSetting(id), "updateShopSetting"); }

void StoreController::loadCategories() { startTask(getCategories(), "getCategories"); }

void StoreController::runBulkSoftDelete(const QString &startDate, const QString &endDate, const QStringList &types,
                                        bool resetKotAndBillSerial)
{
    [](QPointer<StoreController> self, QString id, QString from, QString to, QStringList kinds,
       bool reset) -> QCoro::Task<> {
        bool ok = false;
        try {
            if (self)
                ok = co_await self->bulkSoftDeleteStoreData(id, from, to, kinds, reset);
        } catch (const std::exception &e) {
            qWarning().noquote() << "bulkSoftDelete: " + QString::fromUtf8(e.what());
        }
        if (self)
            Q_EMIT self->bulkSoftDeleteFinished(ok);
    }(this, current().id(), startDate, endDate, types, resetKotAndBillSerial);
}

void StoreController::generateBanner(const QString &name, const QString &category)
{
    if (name.isEmpty() || category.isEmpty()) {
        Utils::showToast(QStringLiteral("Please enter a name and category to generate the product image"));
        return;
    }
    if (m_aiController)
        startTask(m_aiController->generateBannerImage(name, category), "generateBannerImage");
}

void StoreController::generateLogo(const QString &name, const QString &category)
{
    if (name.isEmpty() || category.isEmpty()) {
        Utils::showToast(QStringLiteral("Please enter a name and category to generate the product image"));
        return;
    }
    if (m_aiController)
        startTask(m_aiController->generateLogoImage(name, category), "generateLogoImage");
}
