#pragma once
// From a mobile number to a working store: the phone and one-time password inputs, sending and
// resending the password, its validation, the session written to the preferences, the stores linked
// to the number and the next screen; also the last step of every store switch.

#include "core/Seam.h"
#include "auth/AuthRepo.h"
#include "core/KeyedRecordModel.h"
#include "core/Property.h"
#include "store/StoreModels.h"

#include <QCoroTask>
#include <QObject>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <vector>

class Preferences;

class AuthController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Registered in the controller registry")
    KV_PROPERTY(QString, phoneController, setPhoneController, {})
    KV_PROPERTY(QString, otpController, setOtpController, {})
    KV_PROPERTY(QString, otp, setOtp, {})
    KV_READONLY_PROPERTY(bool, isRelatedStoresLoading, setIsRelatedStoresLoading, false)
    // The stores of the signed-in number, keyed by id: read again, the cards that stay are kept.
    Q_PROPERTY(KeyedRecordModel *relatedStores READ relatedStoreModel CONSTANT)
    Q_PROPERTY(QVariantMap selectedStore READ selectedStoreMap NOTIFY selectedStoreChanged)
    Q_PROPERTY(QString selectedStoreId READ selectedStoreId NOTIFY selectedStoreChanged)
    Q_PROPERTY(int storeLimit READ storeLimit NOTIFY storeLimitChanged)
public:
    static inline const QString kOtpRoute = QStringLiteral("/otpScreen");
    static inline const QString kPhoneRoute = QStringLiteral("/phoneScreen");
    static inline const QString kSignupRoute = QStringLiteral("/storeSignup1");
    static inline const QString kRelatedStoresRoute = QStringLiteral("/relatedStoresScreen");
    static inline const QString kSplashRoute = QStringLiteral("/splashScreen");
    static const QStringList &knownCacheBoxes();

    // Steps owned by later features; an empty function means the step is skipped.
    struct Hooks
    {
        // The store-database steps fall back to the splash screen's when left empty.
        Seam<bool()> isDatabaseOpen{"SignIn.isDatabaseOpen"};
        Seam<QCoro::Task<>()> openDatabase{"SignIn.openDatabase", SeamBase::Optional}; // the store of "SELECTED_STORE_ID"
        Seam<QCoro::Task<>()> initializeSyncService{"SignIn.initializeSyncService", SeamBase::Optional};
        Seam<QCoro::Task<>()> loadCartSettings{"SignIn.loadCartSettings", SeamBase::Optional};
        Seam<void()> registerCartSettingController{"SignIn.registerCartSettingController", SeamBase::Optional};
        Seam<QCoro::Task<>()> refreshCartSettingsFromStoreSwitch{"SignIn.refreshCartSettingsFromStoreSwitch"};
        Seam<void(int)> setSelectedBottomIndex{"SignIn.setSelectedBottomIndex"};
        Seam<double()> windowWidth{"SignIn.windowWidth"};
    };
    static Hooks &hooks();

    explicit AuthController(QObject *parent = nullptr);
    explicit AuthController(Preferences *prefs, QObject *parent = nullptr);

    // "+91", then "+191", then "0" dropped from the front; then any other "+" with its next two characters.
    Q_INVOKABLE static QString getFormattedNumber(const QString &text);
    // The phone text trimmed, without whitespace, normalised.
    Q_INVOKABLE static QString preparedNumber(const QString &text);

    // The password screen saves the device id and token again when it opens.
    Q_INVOKABLE static void refreshDeviceIdentity();
    Q_INVOKABLE void sendOtp();
    Q_INVOKABLE void resendOtp();
    Q_INVOKABLE void validateOtp();
    QCoro::Task<> sendOtpTask();
    QCoro::Task<> resendOtpTask();
    // Returns when everything after the reply (session, stores, next screen) is done.
    QCoro::Task<> validateOtpTask();

    // The preference writes of a validated login, in order (tests read the order).
    void saveSession(const Json &data);
    void navigateToHomeScreen(const Json &data, const QString &message);
    QCoro::Task<> initializeDatabaseAfterLogin();

    Q_INVOKABLE void getRelatedStores();
    QCoro::Task<> getRelatedStoresTask();
    QCoro::Task<> navigateAfterSelectingStoreSplash(QString storeId);
    Q_INVOKABLE void switchToStore(const QString &storeId);
    QCoro::Task<> clearKnownCacheBoxes();

    // The store selection screen.
    Q_INVOKABLE void selectStore(int index);
    Q_INVOKABLE void selectStoreInUse();
    // "Continue": the default-store request, then the switch whatever it answered.
    Q_INVOKABLE void continueWithSelectedStore();
    QCoro::Task<> continueWithSelectedStoreTask();
    // Deletes a listed store, then reloads the list; an empty id is refused without a request.
    Q_INVOKABLE void deleteRelatedStore(const QString &storeId);
    QCoro::Task<> deleteRelatedStoreTask(QString storeId);
    // Sign-out from the sign-up form, awaited behind the loading overlay, then the phone screen on top.
    Q_INVOKABLE void signOutAndOpenPhone();
    QCoro::Task<> signOutAndOpenPhoneTask();
    // The still image the video host shows for a video link; empty for a link it cannot read or
    // without a thumbnail host (a run setting: KIRAVO_VIDEO_THUMBNAIL_HOST, else the video host's).
    Q_INVOKABLE static QString videoThumbnail(const QString &videoLink);
    static void setVideoThumbnailHost(const QString &host);
    Q_INVOKABLE static QString storeRole(const QVariantMap &store);
    Q_INVOKABLE static QString titleCase(const QString &text);

    const std::vector<Store> &relatedStoreRecords() const { return m_relatedStores; }
    const Store &selectedStoreRecord() const { return m_selectedStore; }
    QVariantList relatedStoresList() const;
    KeyedRecordModel *relatedStoreModel() { return &m_relatedStoreModel; }
    QVariantMap selectedStoreMap() const;
    QString selectedStoreId() const { return m_selectedStore.idText(); }
    int storeLimit() const;

Q_SIGNALS:
    void relatedStoresChanged();
    void selectedStoreChanged();
    void storeLimitChanged();
    // The validation and the store lookup have finished (tests, screens).
    void loginFinished(const QString &where);

private:
    Preferences &prefs();
    double windowWidth() const;
    void setRelatedStores(std::vector<Store> stores);
    void setSelectedStore(Store store);

    Preferences *m_prefs = nullptr;
    AuthRepo m_authRepo;
    std::vector<Store> m_relatedStores;
    KeyedRecordModel m_relatedStoreModel;
    QString m_relatedStoresMobile; // whose stores m_relatedStores holds
    Store m_selectedStore;
    quint64 m_storeListSequence = 0;
};
