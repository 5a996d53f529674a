#pragma once
// The controller behind both shells: the home sales summary, banners, the sales of a day by payment
// category, the selected page, the in-memory cart display settings and the side menu.
//
// One instance per process (registered permanently at start-up). The side menu is rebuilt from the
// store flags, the cart display switches, the rights and the milk access; changes of the milk access
// are collected for 150 ms into one rebuild.

#include "core/Json.h"
#include "core/KeyedRecordModel.h"
#include "core/Property.h"
#include "shell/MenuOptions.h"

#include <QCoroTask>
#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <memory>

class HomeRepo;
class MilkAccessSource;
class Timer;

class HomeController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Found through the registry")

    KV_PROPERTY(bool, hideAddOns, setHideAddOns, false)
    KV_PROPERTY(bool, hidePriceCategory, setHidePriceCategory, false)
    KV_PROPERTY(bool, hideOrderEditedAt, setHideOrderEditedAt, false)
    KV_PROPERTY(bool, hideTable, setHideTable, false)
    KV_PROPERTY(bool, hideBatch, setHideBatch, false)
    KV_PROPERTY(bool, hideSerial, setHideSerial, false)
    KV_PROPERTY(bool, hideTag, setHideTag, false)
    KV_PROPERTY(double, defaultTaxRate, setDefaultTaxRate, 0)
    // The default unit as read from its JSON form (an object), or null.
    KV_PROPERTY(QVariant, defaultUnit, setDefaultUnit, QVariant())
    KV_PROPERTY(int, selectedBottomIndex, setSelectedBottomIndex, 0)
    // Whether the user may make a sale or a ticket (any bill type's or the kitchen ticket's "add" right): the
    // shell offers "Create Sale" only then. Set with each menu build.
    KV_READONLY_PROPERTY(bool, canCreateSale, setCanCreateSale, false)
    KV_PROPERTY(bool, isGridView, setIsGridView, true)
    KV_PROPERTY(bool, isPaymentCategoryLoading, setIsPaymentCategoryLoading, true)
    // {from, to, totalAmountCollected, paymentsData: [{name, amount}]}, or null.
    KV_PROPERTY(QVariant, paymentCategorySaleData, setPaymentCategorySaleData, QVariant())
    // Banner records: {id, name, mediaLink, mediaType, onClick, status, createdAt, updatedAt, deletedAt}.
    KV_PROPERTY(QVariantList, banners, setBanners, QVariantList())
    KV_PROPERTY(bool, bannersLoaded, setBannersLoaded, false)
    // The side menu's entries as rows keyed by title: a rebuild (rights or milk access arrived) changes only
    // the entries that came, went or changed, so the menu keeps its other rows and its scroll.
    Q_PROPERTY(KeyedRecordModel *menuOptions READ menuRows CONSTANT)
    // Counts the menu's rebuilds, for bindings that read an entry by its place.
    Q_PROPERTY(int menuRevision READ menuRevision NOTIFY menuOptionsChanged)
public:
    int menuRevision() const { return m_menuRevision; }
    QVariantList menuOptions() const { return m_menuOptions; }
    void setMenuOptionsList(const QVariantList &entries)
    {
        if (m_menuOptions == entries)
            return;
        m_menuOptions = entries;
        ++m_menuRevision;
        // What is remembered per entry follows the new list before its rows change, so a page kept by its entry
        // never reads another entry's choices on the way.
        Q_EMIT menuListReplaced();
        m_menuRows.setRecords(entries, QStringLiteral("title"));
        Q_EMIT menuOptionsChanged();
    }
    KeyedRecordModel *menuRows() { return &m_menuRows; }
    Q_SIGNAL void menuOptionsChanged();
    Q_SIGNAL void menuListReplaced();

private:
    QVariantList m_menuOptions;
    int m_menuRevision = 0;
    KeyedRecordModel m_menuRows;
    KV_PROPERTY(double, yesterdaySale, setYesterdaySale, 0)
    KV_PROPERTY(double, todaySale, setTodaySale, 0)
    KV_PROPERTY(double, totalDueAmount, setTotalDueAmount, 0)
    KV_PROPERTY(double, yesterdaySaleCount, setYesterdaySaleCount, 0)
    KV_PROPERTY(double, todaySaleCount, setTodaySaleCount, 0)
    KV_PROPERTY(int, customerWithDueCount, setCustomerWithDueCount, 0)
    KV_PROPERTY(bool, isHomeDataLoading, setIsHomeDataLoading, false)
    // What the figures above are: "unread" (not asked yet), "known" (read now), "kept" (the last read, kept with
    // its time in figuresAt, shown while the server cannot be read or until it answers), "unknown" (not
    // readable now and none kept: the screens show no figure rather than a zero).
    KV_READONLY_PROPERTY(QString, figuresState, setFiguresState, QStringLiteral("unread"))
    KV_READONLY_PROPERTY(QDateTime, figuresAt, setFiguresAt, QDateTime())
    // Raised when the milk access changes, so milk item pages run their check again.
    KV_READONLY_PROPERTY(int, milkAccessRevision, setMilkAccessRevision, 0)
    // The home screen's batch expiry alert: counts of the store's expired and soon-expiring batches.
    KV_READONLY_PROPERTY(int, expiredBatchCount, setExpiredBatchCount, 0)
    KV_READONLY_PROPERTY(int, expiringSoonBatchCount, setExpiringSoonBatchCount, 0)

public:
    struct ExpiringBatchCounts
    {
        int expired = 0;
        int expiringSoon = 0;
    };
    explicit HomeController(std::shared_ptr<HomeRepo> repo = {}, QObject *parent = nullptr);
    ~HomeController() override;

    // Registry start hook: loads banners and the home summary.
    void onInit();
    // Tests: no start loads.
    void setLoadOnInit(bool load) { m_loadOnInit = load; }

    // --- home data ------------------------------------------------------------------------------
    // The server's figures; when they cannot be read, the last ones kept for the store (figuresState "kept"),
    // else none ("unknown").
    QCoro::Task<> getHomeData();
    // The figures kept for the selected store at the last read, shown as "kept"; false when none.
    bool showKeptFigures();
    QCoro::Task<> getBanner();
    QCoro::Task<> getPaymentMethodCategory(QDateTime day);
    Q_INVOKABLE void refreshHomeData();
    Q_INVOKABLE void refreshPaymentMethodCategory();

    // Number readers of the summary: the value's text read as a number, 0 when it is none.
    static double parseDouble(const Json &value);
    // As parseDouble, truncated to a whole number ("4.0" gives 4).
    static int parseInt(const Json &value);

    // The sales-summary filter as query parameters (empty: no filter). Set by the reports module.
    static void setSalesFilterProvider(std::function<QVariantMap()> provider);

    // --- batch expiry alert ----------------------------------------------------------------------
    // The batch feature's look-up of the expiring batches, counted; unset: no alert.
    static void setExpiringBatchesProvider(std::function<QCoro::Task<ExpiringBatchCounts>()> provider);
    // A failed look-up shows no alert.
    QCoro::Task<> fetchExpiringBatches();
    Q_INVOKABLE void refreshExpiringBatches();
    // "<n> expired, <m> expiring soon", without the first part when nothing has expired.
    Q_INVOKABLE static QString expiryAlertLine(int expired, int expiringSoon);

    // --- cart display settings -------------------------------------------------------------------
    bool cartSettingsLoaded() const { return m_cartSettingsLoaded; }
    QCoro::Task<> loadCartSettings();
    void updateCartSettings(const QVariant &defaultUnit, bool hideAddOns, bool hideBatch, bool hideOrderEditedAt,
                            bool hidePriceCategory, double defaultTaxRate, bool hideSerial, bool hideTable,
                            bool hideTag);
    // At a store switch: forgets the loaded copy; the splash screen's load reads the new store's file
    // once it is open.
    void refreshCartSettingsFromStoreSwitch();

    // --- side menu -------------------------------------------------------------------------------
    void setMenuOptions(bool isServiceProvider, bool vendaloEnabled);
    Q_INVOKABLE void rebuildMenu() { setMenuOptions(m_isServiceProvider, m_vendaloEnabled); }
    // Sign-out: no menu until the next user's rights are known.
    void clearMenu();
    const std::vector<MenuOptions> &menuEntries() const { return m_menu; }
    // The store controller's own service-provider flag (the "Services" titles). Set when the store
    // module is wired.
    static void setStoreServiceProviderFlag(std::function<bool()> flag);
    // What a milk item's page shows now: {state: "loading"|"denied"|"screen", screen}.
    Q_INVOKABLE QVariantMap milkPageState(const QString &item, int revision = 0) const;
    // The language-table key of what the start page says a role can do here when its menu holds next to
    // nothing of its own (the dairy's driver), else "".
    Q_INVOKABLE QString roleNoticeKey(int revision = 0) const;
    int menuRebuildCount() const { return m_rebuildCount; }
    // The entry a session opens on: the first (the Dashboard) when the user may use it, else the first entry
    // with a page of its own that the user may open, else the first group (its first entry is opened), so no
    // role starts on a refusal or an empty page.
    Q_INVOKABLE int startIndex() const;
    // Shows the start entry; until the user picks another page, a menu rebuilt with other rights (they
    // arrive after the sign-in) moves it again.
    Q_INVOKABLE void openStartPage();
    bool milkMenuListenerAttached() const { return m_milkMenuListenerAttached; }

Q_SIGNALS:
    // The registry's plain update signal.
    void update();
    // The start entry was shown (a group's first entry is then opened by the shell).
    void startPageOpened(int index);

private:
    void updateSalesMetrics(const Json &map);
    void resetSalesMetrics();
    void setCartDefaults();
    void applyRow(const struct CartSettingsRow &row);
    void ensureMilkMenuRebuildListener();
    void scheduleMenuRebuild();

    std::shared_ptr<HomeRepo> m_repo;
    bool m_loadOnInit = true;
    bool m_cartSettingsLoaded = false;
    std::vector<MenuOptions> m_menu;
    bool m_milkMenuListenerAttached = false;
    QPointer<Timer> m_menuRebuildTimer;
    bool m_isRebuildingMenu = false;
    bool m_onStartPage = false;
    bool m_openingStart = false;
    bool m_isServiceProvider = false;
    bool m_vendaloEnabled = true;
    int m_rebuildCount = 0;
};
