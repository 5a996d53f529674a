#pragma once
// Staff of the selected store: the member list (paged, grouped by user type, searched, sorted and
// filtered by order count over the shared period), the staff form with its rights grid, and one
// member's order history merged over pages.

#include "core/Seam.h"
#include "auth/CustomerRepo.h"
#include "auth/UserModel.h"
#include "core/KeyedRecordModel.h"
#include "core/Property.h"

#include <QCoroTask>
#include <QObject>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

class DateRangeController;

// What the staff feature reads of the selected store and the signed-in user.
struct StaffStoreContext
{
    std::optional<QString> storeId;
    std::optional<qint64> ownerId;
    std::optional<QString> storeMobile;
    std::optional<QString> loginMobile;
    std::optional<qint64> loginId;
};

// Where a member picked in the staff picker goes: the sale in progress or a restaurant table. Both
// belong to features outside the staff module, which fill these in.
struct StaffPickTargets
{
    // The sale's staff member id, or none.
    Seam<std::optional<qint64>()> saleStaffId{"Staff.saleStaffId"};
    // The sale's staff field text, staff id and staff name.
    Seam<void(const QString &fieldText, qint64 id, const QString &name)> setSaleStaff{"Staff.setSaleStaff"};
    // Assigns the member to the table (sends it, reports the answer and reloads the tables).
    Seam<QCoro::Task<>(const QVariant &table, qint64 staffId)> assignTable{"Staff.assignTable"};
};

class UserController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Registered in the controller registry")
    // The members by staff type, one row per type (keyed by it): a reload or a later page keeps the list's place.
    Q_PROPERTY(KeyedRecordModel *staffGroups READ staffGroupModel CONSTANT)
    Q_PROPERTY(int groupCount READ groupCount NOTIFY staffByTypeChanged)
    Q_PROPERTY(QVariantMap staffPermissions READ staffPermissionsMap NOTIFY staffPermissionsChanged)
    Q_PROPERTY(QVariantList sortOptions READ sortOptions NOTIFY sortOptionsChanged)
    Q_PROPERTY(bool hasOrderData READ hasOrderData NOTIFY staffOrderDataChanged)
    Q_PROPERTY(QString totalSalesResult READ totalSalesResult NOTIFY staffOrderDataChanged)
    Q_PROPERTY(qint64 totalOrderItems READ totalOrderItems NOTIFY staffOrderDataChanged)
    Q_PROPERTY(int orderCurrentPage READ orderCurrentPage NOTIFY staffOrderDataChanged)
    Q_PROPERTY(int orderTotalPages READ orderTotalPages NOTIFY staffOrderDataChanged)
    // The staff member's orders by day ({day, orders}), kept by day: a page loaded rebuilds only its days.
    Q_PROPERTY(KeyedRecordModel *staffOrderDays READ staffOrderDayModel CONSTANT)
    Q_PROPERTY(QStringList permissionModules READ permissionModules CONSTANT)
    KV_READONLY_PROPERTY(bool, isLoading, setIsLoading, false)
    KV_READONLY_PROPERTY(bool, isLoadingMore, setIsLoadingMore, false)
    KV_PROPERTY(QString, nameController, setNameController, {})
    KV_PROPERTY(QString, mobileController, setMobileController, {})
    KV_PROPERTY(bool, printNotificationEnabled, setPrintNotificationEnabled, false)
    KV_PROPERTY(QString, orderLessThenController, setOrderLessThenController, {})
    KV_PROPERTY(QString, orderMoreThenController, setOrderMoreThenController, {})
    KV_PROPERTY(QString, selectedUserType, setSelectedUserType, QStringLiteral("STAFF"))
    KV_PROPERTY(QString, searchText, setSearchText, {})
    KV_READONLY_PROPERTY(int, selectedSortingId, setSelectedSortingId, 1)
    KV_READONLY_PROPERTY(bool, isOrdersLoading, setIsOrdersLoading, false)
    KV_READONLY_PROPERTY(bool, isOrdersLoadingMore, setIsOrdersLoadingMore, false)
    KV_PROPERTY(int, currentPage, setCurrentPage, 1)
    KV_READONLY_PROPERTY(int, totalPages, setTotalPages, 10)
public:
    using Groups = std::vector<std::pair<QString, std::vector<UserModel>>>;

    static inline const QString kUnknownType = QStringLiteral("UNKNOWN");
    static inline const QString kDefaultPeriod = QStringLiteral("lastMonth");

    // Where the selected store and login data come from (the store controller in the app).
    static Seam<StaffStoreContext()> &storeContext();

    explicit UserController(QObject *parent = nullptr);

    // Registry hook: one event-loop turn later, the first page to ask for is 0.
    void onInit();
    void onReady();

    // --- staff list -----------------------------------------------------------------------------
    // Loads page `currentPage`; true when a page was read. A page answer that arrives after a newer
    // load was started is dropped (false).
    QCoro::Task<bool> getUsersData(bool clearExistingData = false, QString endDate = {},
                                   std::optional<QString> period = std::nullopt,
                                   std::optional<QString> query = std::nullopt, QString startDate = {});
    // The reload from page 1 over the shared period, replacing the list.
    Q_INVOKABLE void reloadFromFirstPage(const QString &keyword = QString());
    Q_INVOKABLE void loadMoreData();
    Q_INVOKABLE void searchByStaffName(const QString &text);
    Q_INVOKABLE void setFilterOption(int sortingId);

    const Groups &staffByType() const { return m_staffByType; }
    KeyedRecordModel *staffGroupModel() { return &m_staffGroupModel; }
    KeyedRecordModel *staffOrderDayModel() { return &m_staffOrderDayModel; }
    QVariantList staffGroups() const;
    int groupCount() const { return int(m_staffByType.size()); }
    // The member of a group by id, or none.
    std::optional<UserModel> member(const QString &type, qint64 id) const;
    Q_INVOKABLE QVariantMap memberMap(const QString &type, qint64 id) const;
    QVariantList sortOptions() const;

    // --- staff picker ---------------------------------------------------------------------------
    static StaffPickTargets &pickTargets();
    // The sale's staff member id (the picker's radio buttons), or null.
    Q_INVOKABLE QVariant saleStaffId() const;
    // "name(mobile)": the sale's staff field for a picked member.
    Q_INVOKABLE static QString staffFieldText(const QVariantMap &member);
    // Table mode assigns the member to `table`; otherwise the member becomes the sale's staff member.
    // `staffPicked` follows once done.
    Q_INVOKABLE void pickStaff(const QVariantMap &member, bool tableMode, const QVariant &table = {});
    QCoro::Task<> pickStaffTask(QVariantMap member, bool tableMode, QVariant table);

    // --- staff form -----------------------------------------------------------------------------
    QCoro::Task<bool> addStaff();
    QCoro::Task<bool> editStaff(qint64 id);
    Q_INVOKABLE void addStaffAsync();
    Q_INVOKABLE void editStaffAsync(qint64 id);
    Q_INVOKABLE void blockStaff(qint64 id);
    Q_INVOKABLE void unBlockStaff(qint64 id);
    Q_INVOKABLE void deleteStaff(qint64 id);
    Q_INVOKABLE void assignPermissionsForUserType(const QString &userType);
    // Empties name, mobile and rights, and sets the type back to "STAFF" (the print switch stays).
    Q_INVOKABLE void clearForm();
    // Fills the form from a listed member (rights only when the member has any, unless `alwaysRights`).
    Q_INVOKABLE void fillForm(const QString &type, qint64 id, bool alwaysRights = true);

    const Json &staffPermissionsJson() const { return m_staffPermissions; }
    void setStaffPermissions(Json rights);
    QVariantMap staffPermissionsMap() const;
    QStringList permissionModules() const;
    Q_INVOKABLE bool hasModule(const QString &module) const;
    Q_INVOKABLE bool moduleAll(const QString &module) const;
    Q_INVOKABLE void setModuleAll(const QString &module, bool on);
    Q_INVOKABLE bool actionFlag(const QString &module, const QString &action) const;
    Q_INVOKABLE void setActionFlag(const QString &module, const QString &action, bool on);
    // `everyFlag` true: every template module present with all flags on; false: the module count only.
    Q_INVOKABLE bool selectAllTicked(bool everyFlag = true) const;
    Q_INVOKABLE void setSelectAll(bool on);
    Q_INVOKABLE void resetPermissions();
    Q_INVOKABLE bool isOwnUser(qint64 id) const;
    // Name with every word capitalised and the rest lower case ("salesSummary" -> "Salessummary").
    Q_INVOKABLE static QString moduleTitle(const QString &module);
    // The staff body sent by add and edit.
    Json staffBody() const;

    // --- order history --------------------------------------------------------------------------
    QCoro::Task<> getUserOrderData(QString endDate, qint64 staffId, QString period, QString startDate, int page = 1);
    Q_INVOKABLE void loadOrderPage(qint64 staffId, int page);
    Q_INVOKABLE void clearOrderData();
    const std::optional<OrderData> &staffOrderData() const { return m_staffOrderData; }
    const OrdersByDate &staffOrdersByDate() const { return m_staffOrderData ? m_staffOrderData->ordersByDate : m_noDays; }
    bool hasOrderData() const { return m_staffOrderData.has_value(); }
    QString totalSalesResult() const { return m_staffOrderData ? m_staffOrderData->totalSalesResult : QString(); }
    qint64 totalOrderItems() const { return m_staffOrderData ? m_staffOrderData->totalItems : 0; }
    int orderCurrentPage() const { return m_staffOrderData ? int(m_staffOrderData->currentPage) : 0; }
    int orderTotalPages() const { return m_staffOrderData ? int(m_staffOrderData->totalPages) : 0; }
    QVariantList staffOrderDays() const;

    DateRangeController *dateRange() const;

Q_SIGNALS:
    void staffByTypeChanged();
    void staffPermissionsChanged();
    void sortOptionsChanged();
    void staffOrderDataChanged();
    // A member was added: the form it came from closes.
    void formCloseRequested();
    // addStaffAsync / editStaffAsync finished.
    void staffSaved(bool ok, bool edited);
    // pickStaff finished: the picker's dialog closes.
    void staffPicked(const QVariantMap &member);

private:
    StaffListFilters filters() const;
    StaffStoreContext context() const;
    static void appendMember(Groups &groups, UserModel member);

    Groups m_staffByType;
    KeyedRecordModel m_staffGroupModel;
    KeyedRecordModel m_staffOrderDayModel;
    Json m_staffPermissions = Json::object();
    Json m_sortOptions;
    std::optional<OrderData> m_staffOrderData;
    OrdersByDate m_noDays;
    CustomerRepo m_repo;
    quint64 m_listSequence = 0;
    // The page the shown list was last read up to (none before a first read).
    std::optional<int> m_shownPage;
};
