#pragma once
// The user's milk access record, and the controller that asks the server whether the module is on for
// the signed-in store, loads the record and answers every milk screen's permission questions. It is
// the shell's MilkAccessSource and feeds the route guard.
//
// Access levels compare exactly as stored (UserAccess::level). isFactoryOwner: "FACTORY_OWNER";
// isFactorySide: "FACTORY_OWNER" or "ADMIN". Both are false until a record is loaded.

#include "core/Json.h"
#include "core/Property.h"
#include "shell/MilkAccessSource.h"

#include <QCoroTask>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <optional>

class MilkDistributionRepo;

struct UserAccess
{
    std::optional<QString> userType;
    std::optional<QString> accessLevel;
    std::optional<QVariantMap> permissions; // text -> bool
    std::optional<qint64> partnerId;
    std::optional<QString> partnerName;
    // The driver record a driver's user drives as (none for every other user).
    std::optional<qint64> driverId;

    // Raises JsonTypeError for a value of another type (the whole read fails).
    static UserAccess fromJson(const Json &json);
    Json toJson() const;
    QVariantMap toVariant() const;

    bool flag(const char *key) const;
    // The level exactly as stored; empty when absent.
    QString level() const;
    bool operator==(const UserAccess &o) const;
};

namespace milk {
// The session the milk state belongs to: the selected store and the signed-in user.
QString sessionKey();
QString selectedStoreId();
} // namespace milk

class UserAccessController : public MilkAccessSource
{
    Q_OBJECT
    Q_PROPERTY(QVariantMap userAccess READ userAccessMap NOTIFY accessChanged)
    Q_PROPERTY(bool isMilkDistributionEnabled READ moduleEnabled NOTIFY moduleEnabledChanged)
    Q_PROPERTY(bool isFactoryOwner READ isFactoryOwner NOTIFY accessChanged)
    Q_PROPERTY(bool isFactorySide READ isFactorySide NOTIFY accessChanged)
    KV_READONLY_PROPERTY(bool, isLoading, setIsLoading, false)
    KV_READONLY_PROPERTY(QString, errorMessage, setErrorMessage, QString())
public:
    static inline const QString kEnabledKey = QStringLiteral("MILK_DISTRIBUTION_ENABLED");

    UserAccessController();
    explicit UserAccessController(std::shared_ptr<MilkDistributionRepo> repo);
    ~UserAccessController() override;

    void onInit();

    QCoro::Task<> checkMilkDistributionEnabledTask();
    QCoro::Task<> fetchUserAccess();

    const UserAccess &userAccess() const { return m_access; }
    QVariantMap userAccessMap() const { return m_access.toVariant(); }

    Q_INVOKABLE bool canManagePartners() const { return m_access.flag("canManagePartners"); }
    Q_INVOKABLE bool canManageTerritories() const { return m_access.flag("canManageTerritories"); }
    Q_INVOKABLE bool canManageRoutes() const { return m_access.flag("canManageRoutes"); }
    Q_INVOKABLE bool canCreateDemands() const { return m_access.flag("canCreateDemands"); }
    Q_INVOKABLE bool canApproveDemands() const { return m_access.flag("canApproveDemands"); }
    Q_INVOKABLE bool canViewAllDemands() const { return m_access.flag("canViewAllDemands"); }
    bool isFactoryOwner() const { return m_access.level() == QLatin1String("FACTORY_OWNER"); }
    bool isFactorySide() const { return isFactoryOwner() || m_access.level() == QLatin1String("ADMIN"); }
    bool isAgent() const { return m_access.level() == QLatin1String("AGENT"); }

    // MilkAccessSource
    bool moduleEnabled() const override { return m_enabled; }
    std::optional<QString> accessLevel() const override { return m_access.accessLevel; }
    std::optional<QVariantMap> permissions() const override { return m_access.permissions; }
    void checkMilkDistributionEnabled() override;
    // Runs the module's binding step of that name through the runner the module's root sets (its bindings
    // table lies above this folder).
    void initBindings(const QString &name) override;
    static void setBindingRunner(std::function<bool(const QString &)> runner);

    // The preference key of the module flag for a store.
    static QString enabledKey(const QString &storeId);

private:
    void setEnabled(bool on);
    void setAccess(const UserAccess &access);
    bool savedFlag() const;
    void forgetOtherSession();
    // An answer asked for in `session` that arrives after a store or user switch: dropped.
    bool stale(const QString &session) const { return session != m_session || session != milk::sessionKey(); }
    void loads(int delta);

    std::shared_ptr<MilkDistributionRepo> m_repo;
    UserAccess m_access;
    bool m_enabled = false;
    QString m_session; // the session the flag and the record were loaded for
    int m_loads = 0;   // checks and loads out
};
