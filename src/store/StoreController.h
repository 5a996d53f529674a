#pragma once
// The selected store: the signed-in user's store list, the store in use, the login data, the user type and
// staff rights it publishes for the rights check, the store settings it applies, the initialisation the
// splash awaits (with retry and a connectivity listener), the store switch's server step, deletions, the
// screen lock, and the store editor and sign-up forms with their categories, service types and pictures.
//
// Process-wide values written here: TavoConfig::userType, Utils::assignedPermissions and
// storeflags::isGstEnabled. Neighbouring features plug in through StoreController::hooks() and the
// storeSettingsApplied signal (the invoice-settings holder, the menus, the restaurant tables).

#include "core/Seam.h"
#include "core/Json.h"
#include "core/KeyedRecordModel.h"
#include "core/Property.h"
#include "store/AiController.h"
#include "store/CurrentStore.h"
#include "store/StoreCategories.h"
#include "store/StoreWrites.h"
#include "store/StoreHooks.h"
#include "catalog/GSTValueModel.h"
#include "store/StoreInitializationException.h"
#include "store/StoreModels.h"
#include "store/StoreRepo.h"
#include "store/SettingRepo.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class ConnectivitySource;
class AiController;

class StoreController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("found through the registry")

    // initialisation
    KV_READONLY_PROPERTY(bool, isInitializing, setIsInitializing, false)
    KV_READONLY_PROPERTY(bool, hasInitializationError, setHasInitializationError, false)
    KV_READONLY_PROPERTY(QString, initializationError, setInitializationError, QString())
    KV_READONLY_PROPERTY(bool, isLoading, setIsLoading, false)
    // copies of store flags
    // (the editor's switches write the three flags; nothing is sent before the save)
    KV_PROPERTY(bool, isServiceProvider, setIsServiceProvider, false)
    KV_READONLY_PROPERTY(bool, vendaloEnabled, setVendaloEnabled, true)
    KV_PROPERTY(bool, disableOrderSound, setDisableOrderSound, true)
    KV_PROPERTY(bool, enableGST, setEnableGST, false)
    KV_READONLY_PROPERTY(bool, isStoreActive, setIsStoreActive, false)
    KV_PROPERTY(QString, selectedBusinessType, setSelectedBusinessType, QString())
    KV_PROPERTY(QString, storeUrl, setStoreUrl, QString())
    // map position (the website delivery card edits them, editStoreMap saves them)
    KV_PROPERTY(QString, addressLat, setAddressLat, QString())
    KV_PROPERTY(QString, addressLng, setAddressLng, QString())
    KV_PROPERTY(QString, mapAddress, setMapAddress, QString())
    // applied store settings
    // table ordering: held by CurrentStore, shown here
    Q_PROPERTY(bool enableTableOrdering READ enableTableOrdering NOTIFY enableTableOrderingChanged)
    KV_READONLY_PROPERTY(QString, freeDeliveryAbove, setFreeDeliveryAbove, QString())
    KV_READONLY_PROPERTY(QString, selfDeliveryCharge, setSelfDeliveryCharge, QString())
    KV_READONLY_PROPERTY(QString, extraChargesAboveKM, setExtraChargesAboveKM, QString())
    KV_READONLY_PROPERTY(QString, extraChargesAboveValue, setExtraChargesAboveValue, QString())
    // how the store website lists the items: "list" or "grid"
    KV_READONLY_PROPERTY(QString, onlineStoreViewType, setOnlineStoreViewType, QStringLiteral("list"))
    // the store's bank accounts as last loaded (the payment card's link)
    KV_READONLY_PROPERTY(int, ownerBankCount, setOwnerBankCount, 0)
    // business categories and service types
    KV_PROPERTY(int, selectedCategoryId, setSelectedCategoryId, 0)
    KV_PROPERTY(QString, selectedParentCategoryId, setSelectedParentCategoryId, QStringLiteral("0"))
    KV_READONLY_PROPERTY(bool, isCategoryLoading, setIsCategoryLoading, false)
    KV_READONLY_PROPERTY(bool, isStatusUpdating, setIsStatusUpdating, false)
    // picked or generated pictures; an empty path means none
    KV_PROPERTY(QString, logoFile, setLogoFile, QString())
    KV_PROPERTY(QString, bannerFile, setBannerFile, QString())
    // store sign-up form
    KV_PROPERTY(QString, nameController, setNameController, QString())
    KV_PROPERTY(QString, referCodeController, setReferCodeController, QString())
    KV_PROPERTY(QString, addressController, setAddressController, QString())
    KV_PROPERTY(QString, emailController, setEmailController, QString())
    KV_PROPERTY(QString, websiteController, setWebsiteController, QString())
    KV_PROPERTY(QString, descriptionController, setDescriptionController, QString())
    // store editor form
    KV_PROPERTY(QString, storeNameController, setStoreNameController, QString())
    KV_PROPERTY(QString, storeAddressController, setStoreAddressController, QString())
    KV_PROPERTY(QString, storeEmailController, setStoreEmailController, QString())
    KV_PROPERTY(QString, storeWebsiteController, setStoreWebsiteController, QString())
    KV_PROPERTY(QString, storeDescriptionController, setStoreDescriptionController, QString())
    KV_PROPERTY(QString, gstNumberController, setGstNumberController, QString())
    KV_PROPERTY(QString, fssaiNumberController, setFssaiNumberController, QString())

    Q_PROPERTY(QVariantMap selectedStore READ selectedStore NOTIFY selectedStoreChanged)
    Q_PROPERTY(QVariantMap loginData READ loginData NOTIFY loginDataChanged)
    Q_PROPERTY(QVariantMap gstValue READ gstValue NOTIFY gstValueChanged)
    // The business categories, their parents and the service types as rows keyed by id: read again, the
    // rows that stay keep their delegates (a switched service type keeps its tile).
    Q_PROPERTY(KeyedRecordModel *storeCategories READ storeCategoryModel CONSTANT)
    Q_PROPERTY(KeyedRecordModel *parentCategories READ parentCategoryModel CONSTANT)
    Q_PROPERTY(KeyedRecordModel *serviceTypes READ serviceTypeModel CONSTANT)
    Q_PROPERTY(QString selectedStoreId READ selectedStoreId NOTIFY selectedStoreChanged)
    Q_PROPERTY(QString selectedStoreName READ selectedStoreName NOTIFY selectedStoreChanged)
    Q_PROPERTY(int settingsRevision READ settingsRevision NOTIFY storeSettingFlagsChanged)
    Q_PROPERTY(QVariantMap selectedStoreCategory READ selectedStoreCategory NOTIFY selectedStoreCategoryChanged)
    Q_PROPERTY(bool hasStoreBanner READ hasStoreBanner NOTIFY bannerFileChanged)
    Q_PROPERTY(bool hasStoreLogo READ hasStoreLogo NOTIFY logoFileChanged)
    Q_PROPERTY(AiController *aiController READ aiController CONSTANT)

public:
    // Steps of neighbouring features (store/StoreHooks.h).
    using Hooks = StoreHooks;
    static Hooks &hooks();

    static inline const QString kLoadFailed = QStringLiteral("Failed to load store data");
    static inline const QString kUnreachable = QStringLiteral("Could not reach the server to load the stores");

    explicit StoreController(QObject *parent = nullptr);
    ~StoreController() override;

    // Registry hooks.
    void onInit();
    void onClose();

    // --- store list and selection ----------------------------------------------------------------------
    // Loads the store list and applies the chosen store. Returns true when a non-empty list was loaded;
    // false after an empty list (the user is sent to "/phoneScreen") or a transport failure (the user
    // stays, lastLoadError() tells why). Errors reading the list or applying the store raise.
    QCoro::Task<bool> getStores();
    // Raises StoreInitializationException unless this run loaded a non-empty list.
    QCoro::Task<> initializeStores();
    QCoro::Task<bool> retryInitialization();
    QString lastLoadError() const { return m_lastLoadError; }
    // True when the last store load took the stored list (the server out of reach).
    bool storesFromStoredList() const { return m_storesFromStoredList; }
    // Asks the window for the no-internet dialog; `onSuccess` runs once its retry loaded the stores.
    void requestNoInternetDialog(std::function<void()> onSuccess);

    // The store chosen from a list: the saved id when it names one of several stores, else the first.
    static int chooseStoreIndex(const std::vector<Store> &stores, const QString &savedId);
    // The user type the saved login stands for ("" when nothing says).
    static QString userTypeOf(const LoginData &login, const QString &fallback = {})
    {
        return CurrentStore::userTypeOf(login, fallback);
    }

    // --- settings ---------------------------------------------------------------------------------------
    // Starts the settings fetch and returns at once; the settings are applied when they arrive.
    Q_INVOKABLE void getStoreSettings(const QString &storeId);
    // A flag of the last applied settings map, and saving one flag of it (the website payment card).
    Q_INVOKABLE bool storeSettingFlag(const QString &key, bool fallback) const;
    int settingsRevision() const { return current().settingsRevision(); }
    Q_INVOKABLE void saveStoreSettingFlag(const QString &key, bool value);
    // The same, awaitable (tests, callers that need the applied values).
    QCoro::Task<bool> fetchStoreSettings(QString storeId);
    void updateStoreSettingsFromData(const Json &settings);
    // Two decimals of the value's number; "" when it does not parse.
    static QString twoDecimalAmount(const Json &value);
    // The default GST rate from a settings map.
    static GSTValueModel gstValueFrom(const Json &settings);

    // --- editor form, connectivity, switch, deletion, screen lock ---------------------------------------
    Q_INVOKABLE void setData();
    void startConnectivityListener(std::function<void()> onRestored);
    void stopConnectivityListener();
    bool connectivityListenerActive() const { return !m_connectivitySource.isNull(); }
    QCoro::Task<bool> setDefaultStore(Store store);
    Q_INVOKABLE void deleteStore(const QString &ownerId);
    QCoro::Task<> deleteStoreByRelated(QString storeId);
    QCoro::Task<bool> startScreenLock();

    // --- editing and sign-up ----------------------------------------------------------------------------
    // The editor form's messages by field ("name", "address", "email"); empty when the form is valid.
    Q_INVOKABLE QVariantMap validateEditForm() const;
    // "" when valid, else the message key ("email_req", "email__not_valid").
    static QString emailError(const QString &email);
    // The e-mail field's message in the language in force ("" when valid).
    Q_INVOKABLE QString emailMessage(const QString &email) const;
    // The address as sent: spaces removed, trimmed.
    static QString normalisedEmail(const QString &email);
    // Saves the profile. On a refusal the server's message is shown and false returned; the stores are
    // reloaded only after success.
    QCoro::Task<bool> editStore();
    QCoro::Task<bool> editStoreMap();
    QCoro::Task<bool> startRegistration();
    void updateStoreStatus(bool active, const QString &storeId);
    void updateOpenCloseTime(const QString &closeTime, const QString &openTime, const QString &storeId);
    QCoro::Task<> getShopSettings();
    QCoro::Task<> updateShopSetting(qint64 id);
    QCoro::Task<bool> bulkSoftDeleteStoreData(QString storeId, QString startDate, QString endDate,
                                              QStringList types, bool resetKotAndBillSerial);
    QCoro::Task<> getCategories();
    void getParentCategories();
    QVariantMap selectedStoreCategory() const;
    StoreCategory selectedStoreCategoryRecord() const;
    // The category name of the selected store among the loaded categories ("" when not loaded).
    Q_INVOKABLE QString storeCategoryName() const;
    bool hasStoreBanner() const { return !bannerFile().isEmpty(); }
    bool hasStoreLogo() const { return !logoFile().isEmpty(); }
    Q_INVOKABLE void removeStoreBanner();
    Q_INVOKABLE void removeStoreLogo();
    // A picture chosen in the file picker; the crop step replaces it when it gives a file.
    Q_INVOKABLE void setPickedBanner(const QString &path);
    Q_INVOKABLE void setPickedLogo(const QString &path);
    // Clears the saved logo or banner of the in-memory store (the delete badges; nothing is sent).
    Q_INVOKABLE void forgetSavedLogo();
    Q_INVOKABLE void forgetSavedBanner();
    // Derives storeUrl from the store's website address through the link step (online-store screens and
    // the store tables): no address gives "", an address that is no valid URI leaves storeUrl as it is.
    Q_INVOKABLE void refreshStoreUrl();
    // The crop step: a picked or generated picture becomes the logo or banner at once, and the screens
    // are asked to crop it (cropRequested). A cropped file replaces it while it is still the one shown.
    void offerPicture(const QString &target, const QString &path);
    Q_INVOKABLE void applyCroppedPicture(const QString &target, const QString &original, const QString &cropped);

    // --- website cards ----------------------------------------------------------------------------------
    // Sets the item view ("list" or "grid") and saves it into the store settings; failures are silent.
    Q_INVOKABLE void chooseOnlineItemViewType(const QString &type);
    QCoro::Task<> saveOnlineItemViewType(QString before = {});
    // Online payment needs a bank account: the accounts are reloaded first; without one the flag stays
    // and "Kindly Add Bank First" is shown. The settings are saved in both cases.
    QCoro::Task<bool> changeOnlinePayment(bool value);
    Q_INVOKABLE void setOnlinePayment(bool value);
    // Reloads the accounts and opens the first for editing, else the add page.
    QCoro::Task<> showBankDetails();
    Q_INVOKABLE void openBankDetails();
    static inline const QString kAddBankRoute = QStringLiteral("/bankDetails");
    static inline const QString kEditBankRoute = QStringLiteral("/editBankDetailsPage");
    // A position counts when both parts are there, not empty and not "0.0".
    static bool hasLocation(const std::optional<QString> &lat, const std::optional<QString> &lng);
    Q_INVOKABLE bool storeHasLocation() const;
    // The map picker's answer ({"address", "latlng": {"latitude", "longitude"}}); false (nothing changed)
    // when it was closed without a position.
    Q_INVOKABLE bool applyPickedLocation(const QVariant &picked);
    AiController *aiController() const { return m_aiController.data(); }

    // QML entry points.
    Q_INVOKABLE void saveStore();
    Q_INVOKABLE void saveStoreMap();
    Q_INVOKABLE void registerStore();
    Q_INVOKABLE void setStoreActive(bool active);
    Q_INVOKABLE void sendOpenCloseTime(const QString &closeTime, const QString &openTime);
    Q_INVOKABLE void loadShopSettings();
    Q_INVOKABLE void toggleShopSetting(int id);
    Q_INVOKABLE void loadCategories();
    Q_INVOKABLE void loadParentCategories() { getParentCategories(); }
    Q_INVOKABLE void runBulkSoftDelete(const QString &startDate, const QString &endDate, const QStringList &types,
                                       bool resetKotAndBillSerial);
    Q_INVOKABLE void generateBanner(const QString &name, const QString &category);
    Q_INVOKABLE void generateLogo(const QString &name, const QString &category);

    // --- C++ readers ------------------------------------------------------------------------------------
    const Store &selectedStoreRecord() const { return current().record(); }
    const std::vector<Store> &storeRecords() const { return m_stores; }
    const LoginData &loginRecord() const { return current().login(); }
    const GSTValueModel &gstValueModel() const { return current().gstValue(); }
    const std::vector<StoreCategory> &storeCategoryRecords() const { return m_categories->records(); }
    const std::vector<StoreParentCategory> &parentCategoryRecords() const { return m_parentCategories; }
    const std::vector<ServiceType> &serviceTypeRecords() const { return m_serviceTypes; }
    // Replaces the selected store (sign-up, switch) and notifies.
    void setSelectedStoreRecord(const Store &store);
    void setLoginRecord(const LoginData &login);
    // Sign-out: forgets the store list, the selected store, the login record and the store flags.
    void clearSession();

    // --- QML readers ------------------------------------------------------------------------------------
    QVariantMap selectedStore() const;
    QVariantList stores() const;
    QVariantMap loginData() const;
    QVariantMap gstValue() const;
    QVariantList storeCategories() const;
    QVariantList parentCategories() const;
    QVariantList serviceTypes() const;
    KeyedRecordModel *storeCategoryModel() { return &m_storeCategoryModel; }
    KeyedRecordModel *parentCategoryModel() { return &m_parentCategoryModel; }
    KeyedRecordModel *serviceTypeModel() { return &m_serviceTypeModel; }
    QString selectedStoreId() const { return current().id(); }
    QString selectedStoreName() const { return current().name(); }
    // The service that holds the selected store (other features read it there; registered with this
    // controller).
    CurrentStore &current() const { return *m_current; }
    bool enableTableOrdering() const { return current().enableTableOrdering(); }
    void setEnableTableOrdering(bool on) { current().setEnableTableOrdering(on); }
    // The server's business categories (registered with this controller).
    StoreCategories &categories() const { return *m_categories; }
    // The store's operations other features call (registered with this controller).
    StoreWrites &writes() const { return *m_writes; }

    // QML entry points that start the operations above.
    Q_INVOKABLE void refreshStores();
    Q_INVOKABLE void retry();
    Q_INVOKABLE void switchStore(int index);
    Q_INVOKABLE void requestScreenLock();

Q_SIGNALS:
    void selectedStoreChanged();
    void enableTableOrderingChanged();
    void storesChanged();
    void loginDataChanged();
    void gstValueChanged();
    void storeCategoriesChanged();
    void parentCategoriesChanged();
    void serviceTypesChanged();
    // Screens built on the whole controller rebuild.
    void changed();
    // The settings map just fetched and applied (the seam for the invoice-settings holder).
    void storeSettingsApplied(const QVariantMap &settings);
    void storeSettingFlagsChanged();
    void retryFinished(bool ok);
    void noInternetDialogRequested();
    void screenLockFinished(bool ok);
    void selectedStoreCategoryChanged();
    void storeSaved(bool ok);
    void storeMapSaved(bool ok);
    void registrationFinished(bool ok);
    void bulkSoftDeleteFinished(bool ok);
    // A picture to crop ("logo" or "banner"; type "LOGO" or "BANNER"); see offerPicture.
    void cropRequested(const QString &target, const QString &path, const QString &type);
    // After a successful sign-up: the welcome screen opens (route or dialog, the window decides).
    void storeWelcomeRequested();

private:
    void applySelectedStore(const Store &store);

    Json editFields() const;
    FormFiles pictureFiles() const;
    QCoro::Task<> afterSave();

    QPointer<AiController> m_aiController;
    StoreRepo m_storeRepo;
    SettingRepo m_settingRepo;
    std::shared_ptr<CurrentStore> m_current;
    std::vector<Store> m_stores;
    std::shared_ptr<StoreCategories> m_categories;
    std::shared_ptr<StoreWrites> m_writes;
    std::vector<StoreParentCategory> m_parentCategories;
    std::vector<ServiceType> m_serviceTypes;
    KeyedRecordModel m_storeCategoryModel, m_parentCategoryModel, m_serviceTypeModel;
    QString m_lastLoadError;
    bool m_storesFromStoredList = false;
    QPointer<ConnectivitySource> m_connectivitySource;
    QMetaObject::Connection m_connectivityConnection;
    QStringList m_lastConnectivity;
    bool m_hasLastConnectivity = false;
    std::function<void()> m_afterRetry;
};
