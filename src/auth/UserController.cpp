#include "auth/UserController.h"
#include "core/Toast.h"

#include "core/Clock.h"
#include "core/Registry.h"
#include "i18n/LocalString.h"
#include "db/CreateOnce.h"
#include "ui/DateRangeController.h"
#include "ui/Utils.h"

#include <QCoroTask>
#include <QDebug>
#include <QPointer>
#include <QTimer>

namespace {

// The module the discount center's menu entry and writes ask for.
constexpr const char *kOfferModule = "Discount_Setting";

QString localText(const char *key) { return LocalString::instance().tr(QString::fromLatin1(key)); }

Json rightsEntry(bool view, bool edit, bool del, bool add)
{
    Json entry = Json::object();
    entry["view"] = view;
    entry["edit"] = edit;
    entry["delete"] = del;
    entry["add"] = add;
    return entry;
}

bool flagOf(const Json &entry, const char *action)
{
    if (!entry.is_object() || !entry.contains(action) || !entry[action].is_boolean())
        return false;
    return entry[action].get<bool>();
}

Json sortOptionTable()
{
    const std::pair<int, const char *> names[] = {
        {1, "Name - A to Z"},          {2, "Name - Z to A"},
        {3, "Low to High Order"},      {4, "High to Low Order"},
        {5, "Created On - High to Low"}, {6, "Created On - Low to High"},
    };
    Json list = Json::array();
    for (const auto &[id, name] : names)
        list.push_back(Json{{"id", id}, {"name", name}, {"enable", id == 1}});
    return list;
}

} // namespace

Seam<StaffStoreContext()> &UserController::storeContext()
{
    static Seam<StaffStoreContext()> s("UserController.storeContext");
    return s;
}

UserController::UserController(QObject *parent) : QObject(parent), m_sortOptions(sortOptionTable())
{
    m_staffByType.emplace_back(QString(), std::vector<UserModel>{});
    m_staffOrderDayModel.follow(this, &UserController::staffOrderDataChanged, [this] { return staffOrderDays(); },
                                QStringLiteral("day"));
    m_staffGroupModel.follow(this, &UserController::staffByTypeChanged, [this] { return staffGroups(); },
                             QStringLiteral("type"));
    Registry::instance().put(std::make_unique<DateRangeController>(), true);
}

void UserController::onInit()
{
    QTimer::singleShot(0, this, [this] { onReady(); });
}

void UserController::onReady() { setCurrentPage(0); }

StaffStoreContext UserController::context() const
{
    const auto &fn = storeContext();
    return fn ? fn() : StaffStoreContext{};
}

DateRangeController *UserController::dateRange() const
{
    return Registry::instance().tryFind<DateRangeController>();
}

StaffListFilters UserController::filters() const
{
    StaffListFilters f;
    f.storeId = context().storeId.value_or(QString());
    f.sortingId = selectedSortingId();
    f.orderLessThen = orderLessThenController();
    f.orderMoreThen = orderMoreThenController();
    return f;
}

// ---- staff list ----------------------------------------------------------------------------------

void UserController::appendMember(Groups &groups, UserModel member)
{
    const QString key = member.type.value_or(kUnknownType);
    for (auto &[type, members] : groups) {
        if (type == key) {
            members.push_back(std::move(member));
            return;
        }
    }
    groups.emplace_back(key, std::vector<UserModel>{std::move(member)});
}

QCoro::Task<bool> UserController::getUsersData(bool clearExistingData, QString endDate, std::optional<QString> period,
                                               std::optional<QString> query, QString startDate)
{
    const quint64 sequence = ++m_listSequence;
    // The controller can be disposed with its route while this load waits.
    const QPointer<UserController> self(this);
    if (!context().ownerId)
        co_await Clock::sleep(5000);
    if (!self)
        co_return false;
    if (sequence != m_listSequence)
        co_return false; // a newer load started while this one waited
    const int page = currentPage();
    if (page == 0 || page == 1) {
        setIsLoading(true);
        setIsLoadingMore(false);
    } else {
        setIsLoading(false);
        setIsLoadingMore(true);
    }
    const QString keyword = query.value_or(searchText());
    const QString periodKey = period.value_or(kDefaultPeriod);
    // A failed or unreadable answer keeps the shown list whole and says so; the page number goes back to
    // the shown list's last page, so the next scroll asks for the failed page again.
    const auto failed = [this, page, clearExistingData] {
        setCurrentPage(m_shownPage.value_or(clearExistingData ? page : std::max(0, page - 1)));
        setIsLoading(false);
        setIsLoadingMore(false);
        Utils::showToast(localText("Error loading staff data"));
    };
    try {
        // The arguments built before the await: GCC 12 mishandles temporaries inside a co_await expression.
        QString pageText = QString::number(page);
        auto shownFilters = filters();
        const BaseResponse answer = co_await m_repo.getStaffData(endDate, keyword, std::move(pageText), periodKey,
                                                                startDate, std::move(shownFilters));
        if (!self)
            co_return false;
        if (sequence != m_listSequence) {
            qInfo().noquote() << "ℹ️ Dropped an older staff list answer";
            co_return false;
        }
        if (!answer.ok() || answer.data.is_null()) {
            qWarning().noquote() << "Staff list not read:" << answer.message.value_or(QString());
            failed();
            co_return false;
        }
        const Json &data = answer.data;
        json::requireObject(data, "staff list");
        // The whole page is read before anything shown changes.
        Groups next = clearExistingData ? Groups{} : m_staffByType;
        if (const Json *members = json::optArray(data, "data"))
            for (const Json &item : *members)
                appendMember(next, UserModel::fromJson(item));
        const int current = int(json::optInt(data, "currentPage").value_or(1));
        const int total = int(json::optInt(data, "totalPages").value_or(1));
        m_staffByType = std::move(next);
        m_shownPage = current;
        setCurrentPage(current);
        setTotalPages(total);
        setIsLoading(false);
        Q_EMIT staffByTypeChanged();
        setIsLoadingMore(false);
        co_return true;
    } catch (const std::exception &e) {
        qWarning().noquote() << "Error fetching staff data: " << e.what();
        if (self && sequence == m_listSequence)
            failed();
        co_return false;
    }
}

void UserController::reloadFromFirstPage(const QString &keyword)
{
    setCurrentPage(1);
    DateRangeController *range = dateRange();
    const QString start = range ? range->startDate() : QString();
    const QString end = range ? range->endDate() : QString();
    const QString period = range ? range->keyAt(range->selectedPeriodIndex()) : kDefaultPeriod;
    QCoro::connect(getUsersData(true, end, period, keyword, start), this, [](bool) {});
}

void UserController::loadMoreData()
{
    setCurrentPage(currentPage() + 1);
    if (currentPage() > totalPages())
        return;
    setIsLoading(true);
    DateRangeController *range = dateRange();
    const QString start = range ? range->startDate() : QString();
    const QString end = range ? range->endDate() : QString();
    const QString period = range ? range->keyAt(range->selectedPeriodIndex()) : kDefaultPeriod;
    QCoro::connect(getUsersData(false, end, period, std::nullopt, start), this, [](bool) {});
}

void UserController::searchByStaffName(const QString &text)
{
    setCurrentPage(1);
    reloadFromFirstPage(text);
}

void UserController::setFilterOption(int sortingId)
{
    setCurrentPage(1);
    for (Json &option : m_sortOptions)
        option["enable"] = option["id"].get<int>() == sortingId;
    Q_EMIT sortOptionsChanged();
    setSelectedSortingId(sortingId);
}

QVariantList UserController::sortOptions() const { return json::toVariant(m_sortOptions).toList(); }

QVariantList UserController::staffGroups() const
{
    QVariantList groups;
    for (const auto &[type, members] : m_staffByType) {
        QVariantList list;
        for (const UserModel &m : members)
            list.append(json::toVariant(m.toJson()));
        groups.append(QVariantMap{{QStringLiteral("type"), type}, {QStringLiteral("members"), list}});
    }
    return groups;
}

std::optional<UserModel> UserController::member(const QString &type, qint64 id) const
{
    for (const auto &[key, members] : m_staffByType) {
        if (key != type)
            continue;
        for (const UserModel &m : members)
            if (m.id == id)
                return m;
    }
    return std::nullopt;
}

QVariantMap UserController::memberMap(const QString &type, qint64 id) const
{
    const auto found = member(type, id);
    return found ? json::toVariant(found->toJson()).toMap() : QVariantMap{};
}

// ---- staff form ----------------------------------------------------------------------------------

Json UserController::staffBody() const
{
    const StaffStoreContext ctx = context();
    Json body = Json::object();
    body["name"] = json::ss(nameController());
    body["mobile"] = json::ss(mobileController());
    body["ownerId"] = ctx.ownerId ? Json(*ctx.ownerId) : Json();
    body["storeId"] = json::ss(ctx.storeId.value_or(QString()));
    body["type"] = json::ss(selectedUserType());
    body["assignedPermissions"] = m_staffPermissions.dump();
    body["isEnablePrintNotification"] = printNotificationEnabled();
    return body;
}

QCoro::Task<bool> UserController::addStaff()
{
    const StaffStoreContext ctx = context();
    const QString mobile = mobileController();
    if ((ctx.storeMobile && *ctx.storeMobile == mobile) || (ctx.loginMobile && *ctx.loginMobile == mobile)) {
        Utils::showToast(localText("cant_add_own_num"));
        co_return false;
    }
    // A new staff member goes exactly once: a lost reply is looked up before anything is sent again.
    const Json body = staffBody();
    QPointer<UserController> self(this);
    // Named: GCC 12 destroys a closure temporary passed to a coroutine inside co_await twice.
    std::function<QCoro::Task<BaseResponse>()> post = [this, body]() { return m_repo.addStaffs(body); };
    const createonce::Result once =
        co_await createonce::send("addStaff", body, std::move(post));
    if (!self)
        co_return false;
    Utils::showToast(createonce::windowText("addStaff", once, "staff_added"));
    if (!once.saved())
        co_return false;
    setNameController({});
    setMobileController({});
    reloadFromFirstPage();
    Q_EMIT formCloseRequested();
    co_return true;
}

QCoro::Task<bool> UserController::editStaff(qint64 id)
{
    BaseResponse answer;
    try {
        // Not inside ?: : GCC 12 mishandles temporaries of a co_await in a conditional expression.
        if (id > 0) {
            Json body = staffBody();
            const QString staffId = QString::number(id);
            answer = co_await m_repo.editStaffs(std::move(body), staffId);
        } else {
            answer = CustomerRepo::refusedId();
        }
    } catch (const std::exception &e) {
        qWarning().noquote() << "Error in editing staff: " << e.what();
        Utils::showToast(localText("some_wrong"));
        co_return false;
    }
    if (!answer.ok()) {
        ToastBus::showAsSent(answer.message.value_or(localText("some_wrong")));
        co_return false;
    }
    setNameController({});
    setMobileController({});
    reloadFromFirstPage();
    Utils::showToast(localText("staff_updt"));
    co_return true;
}

void UserController::addStaffAsync()
{
    QCoro::connect(addStaff(), this, [this](bool ok) { Q_EMIT staffSaved(ok, false); });
}

void UserController::editStaffAsync(qint64 id)
{
    QCoro::connect(editStaff(id), this, [this](bool ok) { Q_EMIT staffSaved(ok, true); });
}

namespace {
// Runs a member request; `onSuccess` reloads, the toast follows the answer.
QCoro::Task<> memberAction(UserController *self, QCoro::Task<BaseResponse> request, QString successToast)
{
    BaseResponse answer;
    try {
        answer = co_await std::move(request);
    } catch (const std::exception &e) {
        qWarning().noquote() << "Staff request failed: " << e.what();
        Utils::showToast(LocalString::instance().tr(QStringLiteral("some_wrong")));
        co_return;
    }
    if (answer.ok())
        self->reloadFromFirstPage();
    if (answer.ok() && !successToast.isEmpty())
        Utils::showToast(successToast);
    else
        ToastBus::showAsSent(answer.message.value_or(QString()));
}
} // namespace

void UserController::blockStaff(qint64 id)
{
    auto request = id > 0 ? m_repo.blockStaff(QString::number(id)) : []() -> QCoro::Task<BaseResponse> {
        co_return CustomerRepo::refusedId();
    }();
    QCoro::connect(memberAction(this, std::move(request), {}), this, [] {});
}

void UserController::unBlockStaff(qint64 id)
{
    auto request = id > 0 ? m_repo.unBlockStaff(QString::number(id)) : []() -> QCoro::Task<BaseResponse> {
        co_return CustomerRepo::refusedId();
    }();
    QCoro::connect(memberAction(this, std::move(request), {}), this, [] {});
}

void UserController::deleteStaff(qint64 id)
{
    auto request = id > 0 ? m_repo.deleteStaffs(QString::number(id)) : []() -> QCoro::Task<BaseResponse> {
        co_return CustomerRepo::refusedId();
    }();
    QCoro::connect(memberAction(this, std::move(request), localText("staff_del")), this, [] {});
}

void UserController::assignPermissionsForUserType(const QString &userType)
{
    const Json &table = userType == QLatin1String("MANAGER") ? Utils::strictManagerPermission()
                                                             : Utils::staffPermission();
    Json rights = Json::object();
    for (const auto &[module, flags] : table.items()) {
        if (!flags.is_object())
            continue;
        rights[module] = rightsEntry(flagOf(flags, "view"), flagOf(flags, "edit"), flagOf(flags, "delete"),
                                     flagOf(flags, "add"));
    }
    setStaffPermissions(std::move(rights));
}

void UserController::clearForm()
{
    setNameController({});
    setMobileController({});
    setSelectedUserType(QStringLiteral("STAFF"));
    setStaffPermissions(Json::object());
}

void UserController::fillForm(const QString &type, qint64 id, bool alwaysRights)
{
    const auto found = member(type, id);
    if (!found)
        return;
    setNameController(found->name.value_or(QString()));
    setMobileController(found->mobile.value_or(QString()));
    setSelectedUserType(found->type.value_or(QStringLiteral("STAFF")));
    setPrintNotificationEnabled(found->isEnablePrintNotification.value_or(false));
    Json rights = found->assignedPermission();
    if (alwaysRights || !rights.empty())
        setStaffPermissions(std::move(rights));
}

void UserController::setStaffPermissions(Json rights)
{
    m_staffPermissions = rights.is_object() ? std::move(rights) : Json::object();
    Q_EMIT staffPermissionsChanged();
}

QVariantMap UserController::staffPermissionsMap() const { return json::toVariant(m_staffPermissions).toMap(); }

QStringList UserController::permissionModules() const
{
    QStringList modules;
    for (const auto &[module, flags] : Utils::staffPermission().items())
        modules << json::qs(module);
    // The discount center's rights are in neither default map: the owner grants them here.
    modules << QString::fromLatin1(kOfferModule);
    return modules;
}

bool UserController::hasModule(const QString &module) const { return m_staffPermissions.contains(json::ss(module)); }

bool UserController::moduleAll(const QString &module) const
{
    const std::string key = json::ss(module);
    if (!m_staffPermissions.contains(key))
        return false;
    const Json &entry = m_staffPermissions[key];
    return flagOf(entry, "view") && flagOf(entry, "edit") && flagOf(entry, "delete") && flagOf(entry, "add");
}

void UserController::setModuleAll(const QString &module, bool on)
{
    m_staffPermissions[json::ss(module)] = rightsEntry(on, on, on, on);
    Q_EMIT staffPermissionsChanged();
}

bool UserController::actionFlag(const QString &module, const QString &action) const
{
    const std::string key = json::ss(module);
    if (!m_staffPermissions.contains(key))
        return false;
    return flagOf(m_staffPermissions[key], action.toLatin1().constData());
}

void UserController::setActionFlag(const QString &module, const QString &action, bool on)
{
    const std::string key = json::ss(module);
    const Json old = m_staffPermissions.contains(key) ? m_staffPermissions[key] : Json::object();
    auto pick = [&](const char *name) { return action == QLatin1String(name) ? on : flagOf(old, name); };
    m_staffPermissions[key] = rightsEntry(pick("view"), pick("edit"), pick("delete"), pick("add"));
    Q_EMIT staffPermissionsChanged();
}

bool UserController::selectAllTicked(bool everyFlag) const
{
    if (!everyFlag) {
        // The form page's rule: every module of the default map is present.
        for (const auto &[module, flags] : Utils::staffPermission().items())
            if (!m_staffPermissions.contains(module))
                return false;
        return true;
    }
    for (const QString &module : permissionModules())
        if (!moduleAll(module))
            return false;
    return true;
}

void UserController::setSelectAll(bool on)
{
    Json rights = Json::object();
    if (on)
        for (const QString &module : permissionModules())
            rights[json::ss(module)] = rightsEntry(true, true, true, true);
    setStaffPermissions(std::move(rights));
}

void UserController::resetPermissions() { setStaffPermissions(Json::object()); }

bool UserController::isOwnUser(qint64 id) const
{
    const auto loginId = context().loginId;
    return loginId && *loginId == id;
}

QString UserController::moduleTitle(const QString &module)
{
    // The module in words, in the language in force ("Online orders", not "Onlineorder").
    const QString key = QStringLiteral("staff_module_") + module;
    const QString named = LocalString::instance().tr(key);
    if (named != key)
        return named;
    QStringList words = module.split(u' ');
    for (QString &word : words)
        if (!word.isEmpty())
            word = word.left(1).toUpper() + word.mid(1).toLower();
    return words.join(u' ');
}

// ---- order history -------------------------------------------------------------------------------

QCoro::Task<> UserController::getUserOrderData(QString endDate, qint64 staffId, QString period, QString startDate,
                                               int page)
{
    const bool more = page != 1;
    more ? setIsOrdersLoadingMore(true) : setIsOrdersLoading(true);
    try {
        QString staffText = QString::number(staffId);
        QString pageText = QString::number(page);
        const StaffOrdersResponse answer =
            co_await m_repo.getUserOrderData(endDate, std::move(staffText), std::move(pageText), period, startDate);
        if (!answer.status || !answer.data) {
            ToastBus::showAsSent(answer.message);
        } else if (!more) {
            m_staffOrderData = *answer.data;
            Q_EMIT staffOrderDataChanged();
        } else if (m_staffOrderData) {
            OrderData::mergeDays(m_staffOrderData->ordersByDate, answer.data->ordersByDate);
            m_staffOrderData->currentPage = answer.data->currentPage;
            Q_EMIT staffOrderDataChanged();
        }
    } catch (const std::exception &e) {
        qWarning().noquote() << "Error in getUserOrderData: " << e.what();
        Utils::showToast(localText("some_wrong"));
    }
    more ? setIsOrdersLoadingMore(false) : setIsOrdersLoading(false);
}

void UserController::loadOrderPage(qint64 staffId, int page)
{
    DateRangeController *range = dateRange();
    const QString start = range ? range->startDate() : QString();
    const QString end = range ? range->endDate() : QString();
    const QString period = range ? range->keyAt(range->selectedPeriodIndex()) : kDefaultPeriod;
    QCoro::connect(getUserOrderData(end, staffId, period, start, page), this, [] {});
}

void UserController::clearOrderData()
{
    m_staffOrderData.reset();
    Q_EMIT staffOrderDataChanged();
}

QVariantList UserController::staffOrderDays() const
{
    QVariantList days;
    for (const auto &[day, orders] : staffOrdersByDate()) {
        QVariantList list;
        for (const Json &order : orders)
            list.append(json::toVariant(order));
        days.append(QVariantMap{{QStringLiteral("day"), day}, {QStringLiteral("orders"), list}});
    }
    return days;
}

// --- staff picker -------------------------------------------------------------------------------

StaffPickTargets &UserController::pickTargets()
{
    static StaffPickTargets t;
    return t;
}

QVariant UserController::saleStaffId() const
{
    const auto &get = pickTargets().saleStaffId;
    if (!get)
        return {};
    const std::optional<qint64> id = get();
    return id ? QVariant::fromValue(*id) : QVariant();
}

QString UserController::staffFieldText(const QVariantMap &member)
{
    return member.value(QStringLiteral("name")).toString() + QLatin1Char('(')
        + member.value(QStringLiteral("mobile")).toString() + QLatin1Char(')');
}

QCoro::Task<> UserController::pickStaffTask(QVariantMap member, bool tableMode, QVariant table)
{
    QPointer<UserController> self(this);
    const qint64 id = member.value(QStringLiteral("id")).toLongLong();
    const StaffPickTargets &t = pickTargets();
    if (tableMode) {
        if (t.assignTable) {
            try {
                co_await t.assignTable(table, id);
            } catch (const std::exception &e) {
                qWarning().noquote() << "❌ Table assignment failed:" << e.what();
            }
        } else {
            qWarning().noquote() << "⚠️ No table feature: staff not assigned";
        }
    } else if (t.setSaleStaff) {
        t.setSaleStaff(staffFieldText(member), id, member.value(QStringLiteral("name")).toString());
    } else {
        qWarning().noquote() << "⚠️ No sale in progress to take the staff member";
    }
    if (self)
        Q_EMIT staffPicked(member);
}

void UserController::pickStaff(const QVariantMap &member, bool tableMode, const QVariant &table)
{
    pickStaffTask(member, tableMode, table);
}
