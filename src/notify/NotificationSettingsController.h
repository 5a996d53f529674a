#pragma once
// Per-category notification choices (alert on/off, sound, auto-print) for the signed-in user.
//
// Kept in the preferences under "notification_settings_cache", loaded from and saved to the server
// (a save sends only the categories that differ from the last loaded or saved copy). The category
// events and "notification" are registered on the SocketController's handler table, so every socket
// the controller builds carries them. Sounds, printing and local notifications go through Hooks.

#include "core/Json.h"
#include "core/Property.h"
#include "notify/NotificationRepo.h"

#include <QCoroTask>
#include <QObject>
#include <QStringList>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class Preferences;

class NotificationSettingsController : public QObject
{
    Q_OBJECT
    KV_READONLY_PROPERTY(bool, isLoading, setIsLoading, false)
    KV_READONLY_PROPERTY(bool, isSaving, setIsSaving, false)
    KV_READONLY_PROPERTY(QString, currentlyPlayingSound, setCurrentlyPlayingSound, {})
    Q_PROPERTY(QVariantMap notificationSettings READ notificationSettingsMap NOTIFY notificationSettingsChanged)
    Q_PROPERTY(QStringList categories READ categories CONSTANT)
    Q_PROPERTY(QStringList availableSounds READ availableSounds CONSTANT)

public:
    static inline const QString kCacheKey = QStringLiteral("notification_settings_cache");
    static constexpr int kPreviewMs = 3000;

    struct Hooks
    {
        std::function<void(const QString &asset, double volume)> playSound;
        std::function<void()> stopOrderSound;
        std::function<void(qint64 kotId)> printKot;     // null: no printer controller
        std::function<void(qint64 orderId)> printOrder; // null: no printer controller
        std::function<void(int id, const QString &sound, bool isOrder, const QString &name)> showNotification;
    };

    // `user` returns the login record ({"id", "type"}); `prefs` null uses the shared preferences.
    NotificationSettingsController(std::shared_ptr<NotificationRepo> repo, std::function<Json()> user,
                                   Preferences *prefs = nullptr, QObject *parent = nullptr);
    ~NotificationSettingsController() override;

    static const QStringList &categoryList();
    static QStringList categories() { return categoryList(); }
    static QStringList availableSounds();
    static QString categoryName(const QString &category);
    // The name a screen shows: the category's display name, else the category itself.
    Q_INVOKABLE QString displayName(const QString &category) const
    {
        const QString name = categoryName(category);
        return name.isEmpty() ? category : name;
    }
    static Json defaultRecord();

    void setHooks(Hooks hooks) { m_hooks = std::move(hooks); }

    // Registry hooks: defaults, a load in the background, the live-event handlers / their removal.
    void onInit();
    void onClose();

    QCoro::Task<> fetchSettings();
    QCoro::Task<> saveSettings();
    Q_INVOKABLE void reload();
    Q_INVOKABLE void save();

    Q_INVOKABLE void updateSetting(const QString &category, const QString &key, const QVariant &value);
    void updateSettingJson(const QString &category, const QString &key, const Json &value);
    Q_INVOKABLE bool hasPrintOptions(const QString &category) const;
    Q_INVOKABLE bool hasPrintOption(const QString &category, const QString &option) const;
    Q_INVOKABLE void playSoundPreview(const QString &soundName);
    Q_INVOKABLE void stopSoundPreview();

    const Json &notificationSettings() const { return m_settings; }
    const Json &savedSettings() const { return m_saved; }
    QVariantMap notificationSettingsMap() const;

    // The change records of a save, in category order (empty: nothing changed).
    Json changedRecords() const;
    // Reads the server's settings (an array of records or an object by category) into both maps.
    void parseApiResponse(const Json &data);

    void handleSocketNotification(const QString &category, const Json &payload);
    void handleGenericNotification(const Json &payload);
    // The category of a generic notification's type, or "" for none.
    static QString mapTypeToCategory(const QString &type, const Json &payload);

    static QString extractTitle(const Json &payload);
    static QString extractBody(const Json &payload);
    static std::optional<QString> extractOrderId(const Json &payload);
    static std::optional<QString> extractKotId(const Json &payload);

Q_SIGNALS:
    void notificationSettingsChanged();

private:
    void initializeDefaultSettings();
    void loadCachedSettings();
    void saveCachedSettings();
    void setupSocketListeners();
    void cancelSocketListeners();
    void handleAutoPrint(const Json &payload, const Json &record);
    Preferences &prefs();

    std::shared_ptr<NotificationRepo> m_repo;
    std::function<Json()> m_user;
    Preferences *m_prefs;
    Hooks m_hooks;
    Json m_settings = Json::object();
    Json m_saved = Json::object();
    std::vector<int> m_handlerIds;
    int m_previewGeneration = 0;
};
