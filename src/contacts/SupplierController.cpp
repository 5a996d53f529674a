/*
 * Keeps one page of suppliers, the selected supplier, the text of the supplier form and the due
 * dialog's state, and carries each change to the server through m_supplierRepo. Coroutines do the
 * work; the plain void methods start them and, where a screen waits for the end, answer with a
 * signal. A loaded page goes through setSupplierResponse, whose signal makes the keyed row model
 * read its rows again. Creating, editing or deleting a supplier reloads the page afterwards. A new
 * due payment is recorded as in doubt before it is sent and stays so until an answer or a look-up
 * settles it, so the same payment is not booked twice.
 */
#include "contacts/SupplierController.h"

#include "ui/NumberRules.h"

#include "contacts/CustomerModel.h"
#include "core/Clock.h"
#include "core/Registry.h"
#include "core/Toast.h"
#include "db/CreateTable.h"
#include "db/DatabaseService.h"
#include "db/InDoubtSlot.h"
#include "i18n/LocalString.h"
#include "db/CreateOnce.h"
#include "net/FileUploadRepo.h"
#include "net/SessionManager.h"
#include "ui/DateRangeController.h"
#include "ui/DateTimeUtils.h"
#include "ui/Utils.h"

#include <QDebug>
#include <QPointer>
#include <QRegularExpression>
#include <cmath>

namespace {

void toast(const std::optional<QString> &message, const QString &fallback)
{
    // An absent message and an empty one both give way to the fallback, so a server that answers
    // without text never produces a blank toast.
    ToastBus::show(message && !message->isEmpty() ? *message : fallback);
}

// Blank text turns into an absent value, which toJson writes as null: "  " gives nothing, " Pune "
// gives "Pune".
std::optional<QString> trimmedOrAbsent(const QString &text)
{
    const QString t = text.trimmed();
    return t.isEmpty() ? std::nullopt : std::optional<QString>(t);
}

double decimalOrZero(const QString &text)
{
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    return ok && std::isfinite(v) ? v : 0;
}

} // namespace

// The function is held in a static and handed out by reference, so assigning to the result changes
// the uploader for every later call.
SupplierController::Uploader &SupplierController::uploader()
{
    static Uploader upload = [](QString path) -> QCoro::Task<QString> {
        // The repo is a local of the coroutine, so it lives in the coroutine frame until the
        // awaited upload has ended.
        FileUploadRepo repo;
        co_return co_await repo.uploadFile(path);
    };
    return upload;
}

SupplierController::SupplierController(QObject *parent) : QObject(parent)
{
    setDueDateController(today());
    // The struct starts with zeros, while the controller's own paging starts at page 1 of 1; these
    // two lines make both agree before the first load.
    m_supplierResponse.totalPages = 1;
    m_supplierResponse.currentPage = 1;
    // The model calls the lambda for its rows when supplierResponseChanged fires and matches old
    // and new rows by "id". Code that alters m_supplierResponse.data must therefore emit that
    // signal, or the table keeps the old rows.
    m_supplierModel.follow(this, &SupplierController::supplierResponseChanged, [this] { return suppliersVariant(); },
                           QStringLiteral("id"));
}

SupplierController::~SupplierController() = default;

QString SupplierController::today() { return Clock::get().now().date().toString(QStringLiteral("dd-MM-yyyy")); }

void SupplierController::onInit()
{
    setCurrentPage(1);
    // The lookup may come back empty if the range controller is not registered yet;
    // getAllSuppliers tries again at each load until it has one.
    m_dateRangeController = Registry::instance().tryFind<DateRangeController>();
    loadSuppliers();
}

void SupplierController::onClose()
{
    // A search still waiting for its pause would otherwise start a load after the page has closed,
    // as this object lives on.
    if (m_searchDebounce)
        m_searchDebounce->stop();
    setSearchController({});
}

// ---- supplier page -----------------------------------------------------------------------------

void SupplierController::setSupplierResponse(SupplierResponse response)
{
    m_supplierResponse = std::move(response);
    // The copy is made before the signal, so a listener that reads supplierList() sees the same
    // page as one that reads supplierResponse().
    m_supplierList = m_supplierResponse.data;
    Q_EMIT supplierResponseChanged();
}

// Reads the current page with the shared period and the search text as filters. It catches
// standard exceptions itself and reports failure by returning no page, so callers can await it
// without a try block of their own.
QCoro::Task<std::optional<SupplierResponse>> SupplierController::getAllSuppliers(bool isCreatePurchase,
                                                                                 bool isPagination)
{
    if (isPagination)
        setIsLoadingMore(true);
    else
        setIsLoading(true);

    // The three filters start empty and at most one kind is filled: "custom" gives the two dates,
    // "overall" leaves everything empty, and another key is passed on as the period name.
    QString period, startDate, endDate;
    if (!m_dateRangeController)
        m_dateRangeController = Registry::instance().tryFind<DateRangeController>();
    if (m_dateRangeController) {
        const QString key = m_dateRangeController->keyAt(m_dateRangeController->selectedPeriodIndex());
        if (key == QLatin1String("custom")) {
            const QString start = m_dateRangeController->startDateText();
            const QString end = m_dateRangeController->endDateText();
            // Either end of a custom range may be missing; an empty text stays empty and is not
            // given to the date conversion.
            startDate = start.isEmpty() ? QString() : DateTimeUtils::formatDDMMYYToServer(start);
            endDate = end.isEmpty() ? QString() : DateTimeUtils::formatDDMMYYToServer(end);
        } else if (key != QLatin1String("overall")) {
            period = key;
        }
    }
    // Copied before the await, so the request keeps the text it was started with even if the user
    // types on.
    const QString keyword = searchQuery();

    std::optional<SupplierResponse> page;
    try {
        // Arguments built before the await: GCC 12 mishandles temporaries inside a co_await expression.
        const QString periodKey = isCreatePurchase ? QString() : period;
        // When choosing for a purchase the named period is dropped, so suppliers are not narrowed
        // by it; the dates of a custom range are still sent.
        const BaseResponse r = co_await m_supplierRepo.getAllSuppliersByStoreId(endDate, keyword, currentPage(), pageSize(),
                                                                                periodKey, startDate);
        if (r.ok() && !r.data.is_null()) {
            // The strict read comes before any setter. If it throws, paging and rows stay as they
            // were and the old page remains on show.
            SupplierResponse read = SupplierResponse::fromJson(r.data);
            // The paging values are set before setSupplierResponse, so whoever reacts to
            // supplierResponseChanged already finds the numbers that belong to the new rows.
            setTotalPages(int(read.totalPages));
            setTotalItems(int(read.totalItems));
            setCurrentPage(int(read.currentPage));
            setSupplierResponse(read);
            page = std::move(read);
        } else {
            toast(r.message, QStringLiteral("Failed to fetch suppliers"));
        }
    } catch (const std::exception &e) {
        qWarning().noquote() << "❌ supplier page unreadable:" << e.what();
    }
    // Reached after success, refusal and a caught exception alike. Both flags are cleared, so
    // there is no need to know here which one was set.
    setIsLoading(false);
    setIsLoadingMore(false);
    co_return page;
}

void SupplierController::loadSuppliers(bool isCreatePurchase, bool isPagination)
{
    // The result is ignored because getAllSuppliers has already stored the page and shown any
    // message; the connect call only runs the task to its end.
    QCoro::connect(getAllSuppliers(isCreatePurchase, isPagination), this, [](const auto &) {});
}

// Each change of text replaces the waiting timer, so one load follows the last keystroke. With
// changes at 0, 200 and 400 ms the load starts at about 900 ms.
void SupplierController::onSearchChanged(const QString &text, bool isCreatePurchase)
{
    setSearchQuery(text);
    if (m_searchDebounce) {
        m_searchDebounce->stop();
        // Deleted later and not at once, since this can be reached while the old timer still has
        // events under way.
        m_searchDebounce->deleteLater();
    }
    Timer *timer = Clock::get().createTimer(this);
    timer->setSingleShot(true);
    connect(timer, &Timer::timeout, this, [this, timer, isCreatePurchase] {
        // The timer works once and then removes itself; m_searchDebounce is a QPointer and turns
        // null when that happens.
        timer->deleteLater();
        // A new search has its own page count, so staying on, say, page 4 of the former list could
        // ask for a page the result does not have.
        setCurrentPage(1);
        loadSuppliers(isCreatePurchase);
    });
    m_searchDebounce = timer;
    timer->start(kSearchPauseMs);
}

void SupplierController::clearSearch()
{
    setSearchController({});
    setSearchQuery({});
    setCurrentPage(1);
    loadSuppliers();
}

// Unlike clearSearch, this leaves the page number and the rows alone.
void SupplierController::clearSearchText()
{
    setSearchController({});
    setSearchQuery({});
}

QVariantList SupplierController::suppliersVariant() const
{
    QVariantList out;
    for (const Supplier &s : m_supplierResponse.data)
        out.append(s.toVariantMap());
    return out;
}

// ---- selected supplier -------------------------------------------------------------------------

void SupplierController::setSelectedSupplier(const std::optional<Supplier> &supplier)
{
    // The record and its three figures are replaced together, with the signal last, so a listener
    // sees figures of the new supplier. A missing figure, or no supplier at all, counts as 0.
    m_selectedSupplier = supplier;
    setPurchaseAmount(supplier ? supplier->purchaseAmount.value_or(0) : 0);
    setPurchaseCount(supplier ? int(supplier->purchaseCount.value_or(0)) : 0);
    setDueAmount(supplier ? supplier->dueAmount.value_or(0) : 0);
    Q_EMIT selectedSupplierChanged();
}

void SupplierController::selectSupplierAt(int index)
{
    // The index comes from the view and may be -1 or refer to a row that a reload has removed;
    // such a call changes nothing.
    if (index >= 0 && index < int(m_supplierResponse.data.size()))
        setSelectedSupplier(m_supplierResponse.data[size_t(index)]);
}

QVariantMap SupplierController::selectedSupplierVariant() const
{
    return m_selectedSupplier ? m_selectedSupplier->toVariantMap() : QVariantMap();
}

// A refused answer returns false and leaves the selection alone. An answer that cannot be read
// throws out of fromJson, which refreshSupplier catches; other callers must be ready for it.
QCoro::Task<bool> SupplierController::getSupplierById(QString supplierId)
{
    const BaseResponse r = co_await m_supplierRepo.getSupplierById(supplierId);
    if (!r.ok())
        co_return false;
    const Supplier fresh = Supplier::fromJson(r.data);
    setSelectedSupplier(fresh);
    // The supplier's row in the table shows the same figures.
    for (Supplier &row : m_supplierResponse.data)
        if (row.id == fresh.id) {
            row = fresh;
            // The list copy is renewed with the row, since it holds its own Supplier objects and
            // would otherwise keep the old figures.
            m_supplierList = m_supplierResponse.data;
            Q_EMIT supplierResponseChanged();
            break;
        }
    co_return true;
}

void SupplierController::refreshSupplier(const QString &supplierId)
{
    // The lambda captures nothing and takes the controller and id as parameters. Parameters are
    // copied into the coroutine frame, while captures would vanish with the closure as soon as
    // this method returns.
    auto run = [](SupplierController *self, QString id) -> QCoro::Task<bool> {
        try {
            co_return co_await self->getSupplierById(id);
        } catch (const std::exception &e) {
            qWarning().noquote() << "❌ supplier unreadable:" << e.what();
            co_return false;
        }
    };
    QCoro::connect(run(this, supplierId), this, [this](bool ok) { Q_EMIT supplierRefreshed(ok); });
}

// ---- supplier form -----------------------------------------------------------------------------

void SupplierController::fetchSupplierAndFillControllers(const Supplier &s)
{
    // Absent values become empty text, so nothing of a supplier shown earlier stays behind in
    // these fields.
    setNameController(s.name);
    setMobileController(s.mobile);
    setEmailController(s.email);
    setCompanyNameController(s.companyName.value_or(QString()));
    setPanController(s.pan.value_or(QString()));
    setBillAddressController(s.billAddress.value_or(QString()));
    setStatusController(s.status.value_or(QString()));
    setGstController(s.gst.value_or(QString()));
    setAddressLine1Controller(s.addressLine1.value_or(QString()));
    setAddressLine2Controller(s.addressLine2.value_or(QString()));
    setPincodeController(s.pincode.value_or(QString()));
    setCityController(s.city.value_or(QString()));
    setStateController(s.state.value_or(QString()));
    setRemarkController(s.remark.value_or(QString()));
    setOpeningBalanceController(Utils::shortestNumber(s.openingBalance.value_or(0)));
}

void SupplierController::fillFormFromSelected()
{
    if (m_selectedSupplier)
        fetchSupplierAndFillControllers(*m_selectedSupplier);
}

void SupplierController::fillFormFromIndex(int index)
{
    if (index >= 0 && index < int(m_supplierResponse.data.size()))
        fetchSupplierAndFillControllers(m_supplierResponse.data[size_t(index)]);
}

// Builds the record for a new supplier: blank optional fields become absent, while name, mobile,
// email and pincode stay as text even when empty.
Supplier SupplierController::formSupplier() const
{
    Supplier s;
    s.name = nameController().trimmed();
    s.mobile = mobileController().trimmed();
    s.email = emailController().trimmed();
    s.pincode = pincodeController().trimmed();
    s.addressLine1 = trimmedOrAbsent(addressLine1Controller());
    s.remark = trimmedOrAbsent(remarkController());
    s.companyName = trimmedOrAbsent(companyNameController());
    s.pan = trimmedOrAbsent(panController());
    s.billAddress = trimmedOrAbsent(billAddressController());
    s.status = trimmedOrAbsent(statusController());
    s.gst = trimmedOrAbsent(gstController());
    s.city = trimmedOrAbsent(cityController());
    s.state = trimmedOrAbsent(stateController());
    s.openingBalance = decimalOrZero(openingBalanceController());
    // The store comes from the session and not from the form, so the supplier belongs to the store
    // selected at the moment of saving.
    s.storeId = SessionManager().getSelectedStoreId();
    return s;
}

// Unlike formSupplier, a blank field is sent here as empty text and not as null, so emptying a
// remark reaches the server as "". The store id is not part of an edit.
Json SupplierController::editBody() const
{
    Json j = Json::object();
    j["name"] = json::ss(nameController().trimmed());
    j["mobile"] = json::ss(mobileController().trimmed());
    j["email"] = json::ss(emailController().trimmed());
    j["companyName"] = json::ss(companyNameController().trimmed());
    j["pan"] = json::ss(panController().trimmed());
    j["billAddress"] = json::ss(billAddressController().trimmed());
    j["status"] = json::ss(statusController().trimmed());
    j["gst"] = json::ss(gstController().trimmed());
    j["addressLine1"] = json::ss(addressLine1Controller().trimmed());
    j["addressLine2"] = json::ss(addressLine2Controller().trimmed());
    j["pincode"] = json::ss(pincodeController().trimmed());
    j["city"] = json::ss(cityController().trimmed());
    j["state"] = json::ss(stateController().trimmed());
    j["remark"] = json::ss(remarkController().trimmed());
    j["openingBalance"] = decimalOrZero(openingBalanceController());
    return j;
}

// Returns true only when the supplier is known to be saved. Each way out before that returns
// false, and supplierSaved passes the result on to the page.
QCoro::Task<bool> SupplierController::createSupplier()
{
    // A figure the rule refuses is never read as another ("1e309", "0x10"): said, and nothing is sent.
    if (const QString said = fieldError(QStringLiteral("openingBalance"), openingBalanceController().trimmed()); !said.isEmpty()) {
        Utils::showToast(said);
        co_return false;
    }
    try {
        // A new supplier goes exactly once: a lost reply is looked up before anything is sent again.
        const Json body = formSupplier().toJson();
        // The controller may be destroyed while the send is awaited; the pointer then turns null,
        // and the check after the await ends the coroutine before it touches a member.
        QPointer<SupplierController> self(this);
        // Named: GCC 12 destroys a closure temporary passed to a coroutine inside co_await twice.
        std::function<QCoro::Task<BaseResponse>()> post = [this, body]() { return m_supplierRepo.createSupplier(body); };
        const createonce::Result once =
            co_await createonce::send("createSupplier", body, std::move(post));
        if (!self)
            co_return false;
        // This covers every outcome that does not prove the supplier exists. The form keeps its
        // text, so the user can try again.
        if (!once.saved()) {
            toast(createonce::windowText("createSupplier", once, "some_wrong"), QStringLiteral("Something went wrong. Please try again."));
            co_return false;
        }
        // The server's own message exists only when this send made the supplier; for the other
        // saved outcomes the text comes from windowText.
        toast(once.outcome == createonce::Outcome::Made ? once.answer.message
                                                         : std::optional<QString>(createonce::windowText("createSupplier", once, "")),
              QStringLiteral("Supplier created successfully"));
        // The list is reloaded before the page is told to close, so the user returns to rows read
        // after the save.
        co_await getAllSuppliers();
        Q_EMIT pageCloseRequested();
        co_return true;
    } catch (const std::exception &e) {
        qWarning().noquote() << "❌ supplier creation failed:" << e.what();
        co_return false;
    }
}

// Applies the same opening balance check as creation, before the loading display appears, so an
// early return has nothing to hide again.
QCoro::Task<bool> SupplierController::editSupplier(QString supplierId)
{
    if (const QString said = fieldError(QStringLiteral("openingBalance"), openingBalanceController().trimmed()); !said.isEmpty()) {
        Utils::showToast(said);
        co_return false;
    }
    Utils::showLoading();
    bool ok = false;
    try {
        const BaseResponse r = co_await m_supplierRepo.editSupplier(supplierId, editBody());
        if (r.ok()) {
            toast(r.message, QStringLiteral("Supplier updated successfully"));
            co_await getAllSuppliers();
            // Set after the reload, but not dependent on it: getAllSuppliers handles its own
            // failure, so a saved edit is still reported as saved when the list cannot be read.
            ok = true;
        } else {
            toast(r.message, QStringLiteral("Failed to update supplier"));
        }
    } catch (const std::exception &e) {
        ToastBus::show(LocalString::instance().text(QStringLiteral("Error Updating supplier: ")) + QString::fromUtf8(e.what()));
    }
    // Stands after the try block so that success, refusal and a caught exception all take the
    // loading display away.
    Utils::hideLoading();
    co_return ok;
}

// Follows the pattern of editSupplier: the reload happens only after the server agrees, so a
// refused delete leaves the row in the table.
QCoro::Task<bool> SupplierController::deleteSupplier(QString supplierId)
{
    Utils::showLoading();
    bool ok = false;
    try {
        const BaseResponse r = co_await m_supplierRepo.deleteSupplier(supplierId);
        if (r.ok()) {
            toast(r.message, QStringLiteral("Supplier deleted successfully"));
            co_await getAllSuppliers();
            ok = true;
        } else {
            toast(r.message, QStringLiteral("Failed to delete supplier"));
        }
    } catch (const std::exception &e) {
        ToastBus::show(LocalString::instance().text(QStringLiteral("Error deleting supplier: ")) + QString::fromUtf8(e.what()));
    }
    Utils::hideLoading();
    co_return ok;
}

void SupplierController::createSupplierAsync()
{
    // The second argument tells the receiver whether the supplier is new; editSupplierAsync emits
    // the same signal with false. The callback is tied to this object and is not run once it is
    // gone.
    QCoro::connect(createSupplier(), this, [this](bool ok) { Q_EMIT supplierSaved(ok, true); });
}

void SupplierController::editSupplierAsync(const QString &supplierId)
{
    QCoro::connect(editSupplier(supplierId), this, [this](bool ok) { Q_EMIT supplierSaved(ok, false); });
}

void SupplierController::deleteSupplierAsync(const QString &supplierId)
{
    QCoro::connect(deleteSupplier(supplierId), this, [this](bool ok) { Q_EMIT supplierDeleted(ok); });
}

void SupplierController::clearAllFields()
{
    setNameController({});
    setMobileController({});
    setEmailController({});
    setAddressLine1Controller({});
    setRemarkController({});
    setGstController({});
    setOpeningBalanceController({});
    setCompanyNameController({});
    setPanController({});
    setBillAddressController({});
    setStatusController({});
    setPincodeController({});
    setCityController({});
    setStateController({});
}

// Does not trim, so callers pass trimmed text, as createSupplier does. Name and mobile are
// required; the other fields are checked only when filled, and a field name not listed here
// passes.
QString SupplierController::fieldError(const QString &field, const QString &text)
{
    static const QRegularExpression email(QStringLiteral(
        R"(^(([^<>()\[\]\\.,;:\s@"]+(\.[^<>()\[\]\\.,;:\s@"]+)*)|(".+"))@((\[[0-9]{1,3}\.[0-9]{1,3}\.[0-9]{1,3}\.[0-9]{1,3}\])|(([a-zA-Z\-0-9]+\.)+[a-zA-Z]{2,}))$)"));
    // Fifteen characters: two digits, ten in the shape of a PAN, one from 1-9 or A-Z, a fixed Z,
    // and a last digit or letter. "27ABCDE1234F1Z5" matches; lower case does not.
    static const QRegularExpression gst(
        QStringLiteral("^[0-9]{2}[A-Z]{5}[0-9]{4}[A-Z]{1}[1-9A-Z]{1}Z[0-9A-Z]{1}$"));
    // Five capitals, four digits, one capital, as in "ABCDE1234F".
    static const QRegularExpression pan(QStringLiteral("^[A-Z]{5}[0-9]{4}[A-Z]{1}$"));
    LocalString &l = LocalString::instance();
    if (field == QLatin1String("name"))
        return text.isEmpty() ? l.tr(QStringLiteral("name_is_req")) : QString();
    if (field == QLatin1String("mobile")) {
        if (text.isEmpty())
            return l.tr(QStringLiteral("mob_num_req"));
        return text.length() != 10 ? l.tr(QStringLiteral("ten_dig_num")) : QString();
    }
    // Must stay below the name and mobile checks, which treat empty text as an error; from here on
    // empty means an optional field left out.
    if (text.isEmpty())
        return {};
    if (field == QLatin1String("openingBalance"))
        return numberrules::error(text, l.tr(QStringLiteral("Opening Balance")), numberrules::named(QStringLiteral("signedAmount")));
    if (field == QLatin1String("email"))
        return email.match(text).hasMatch() ? QString() : l.tr(QStringLiteral("Invalid email"));
    if (field == QLatin1String("pincode"))
        return text.length() != 6 ? l.tr(QStringLiteral("PIN code must be 6 digits")) : QString();
    if (field == QLatin1String("gst"))
        return gst.match(text).hasMatch() ? QString() : l.tr(QStringLiteral("Please enter a valid GST number"));
    if (field == QLatin1String("pan"))
        return pan.match(text).hasMatch() ? QString() : l.tr(QStringLiteral("Please enter a valid PAN number"));
    if (field == QLatin1String("remark"))
        return text.length() > 200 ? l.tr(QStringLiteral("Remark cannot be more than 200 characters")) : QString();
    return {};
}

// ---- due entries -------------------------------------------------------------------------------

QCoro::Task<std::optional<SupplierDueResponse>> SupplierController::getSupplierDue(QString supplierId)
{
    try {
        const BaseResponse r = co_await m_supplierRepo.getSupplierDues(supplierId);
        // A successful answer without data counts as a failure, so the caller can tell it from a
        // supplier with no entries.
        if (r.ok() && !r.data.is_null())
            co_return SupplierDueResponse::fromJson(r.data);
        toast(r.message, QStringLiteral("Failed to fetch supplier dues"));
    } catch (const std::exception &e) {
        qWarning().noquote() << "❌ supplier dues unreadable:" << e.what();
    }
    co_return std::nullopt;
}

void SupplierController::loadSupplierDue(const QString &supplierId)
{
    QCoro::connect(getSupplierDue(supplierId), this,
                   [this, supplierId](const std::optional<SupplierDueResponse> &dues) {
                       if (!dues) {
                           // A null variant means the read failed, while a supplier without
                           // entries gives an empty list. The page can tell the two apart.
                           Q_EMIT supplierDueReady(supplierId, QVariant());
                           return;
                       }
                       QVariantList groups;
                       // A list of maps is used and not one map keyed by heading, because
                       // QVariantMap sorts its keys and would lose the server's order.
                       for (const auto &[heading, entries] : dues->data) {
                           QVariantList list;
                           for (const SupplierDue &d : entries)
                               list.append(d.toVariantMap());
                           groups.append(QVariantMap{{"heading", heading}, {"entries", list}});
                       }
                       Q_EMIT supplierDueReady(supplierId, groups);
                   });
}

namespace {

// Payments in doubt are stored and read back under this one kind, so a change of the text would
// leave rows saved earlier unfound.
constexpr const char *kSupplierDueKind = createtable::kindOf("createSupplierDue");

QString supplierText(const char *key) { return LocalString::instance().text(QString::fromLatin1(key)); }

double dueAmountOf(const Json &v)
{
    if (v.is_number())
        return v.get<double>();
    if (v.is_string())
        return QString::fromStdString(v.get<std::string>()).toDouble();
    // Anything that is neither number nor text becomes NaN, which compares as unequal to every
    // amount and so can never match a payment.
    return std::nan("");
}

// A due entry is the payment sent when supplier, amount, method and remark agree.
bool sameSupplierDue(const Json &sent, const Json &entry)
{
    if (!entry.is_object() || json::lenient::toString(entry, "supplierId") != json::lenient::toString(sent, "supplierId"))
        return false;
    const double a = dueAmountOf(sent.value("amount", Json())), b = dueAmountOf(entry.value("amount", Json()));
    // Written as a negated "less than" on purpose: with NaN the comparison is false and the entry
    // is rejected, whereas a plain ">= 0.005" would let it through. 250 and 250.004 match, 250 and
    // 250.01 do not.
    if (!(std::abs(a - b) < 0.005))
        return false;
    return json::lenient::toString(entry, "paymentMethod") == json::lenient::toString(sent, "paymentMethod")
           && json::lenient::toString(entry, "remark").trimmed() == json::lenient::toString(sent, "remark").trimmed();
}

} // namespace

// Returns raw entries, so a member that the strict SupplierDue reader would refuse does not spoil
// a look-up. No value means the list could not be read; an empty vector means it was read and
// holds nothing.
QCoro::Task<std::optional<std::vector<Json>>> SupplierController::readDues(QString supplierId)
{
    std::optional<std::vector<Json>> out;
    const BaseResponse r = co_await m_supplierRepo.getSupplierDues(supplierId);
    const Json *days = r.ok() && r.data.is_object() && r.data.contains("data") ? &r.data["data"] : nullptr;
    if (!days || !days->is_object())
        co_return out;
    std::vector<Json> all;
    for (auto it = days->begin(); it != days->end(); ++it) {
        // One group of the wrong shape makes the whole read fail. A partial list could hide the
        // payment and lead to it being sent again.
        if (!it.value().is_array())
            co_return out;
        for (const Json &e : it.value())
            all.push_back(e);
    }
    out = std::move(all);
    co_return out;
}

// Takes its arguments by value because they must outlive the await; the caller's doubt record may
// change in the meantime. The result has three meanings: no value is undecided, 0 is not there, 1
// or more is booked.
QCoro::Task<std::optional<int>> SupplierController::lookUpDue(Json sent, QSet<qint64> known)
{
    QString supplierId = json::lenient::toString(sent, "supplierId");
    const auto dues = co_await readDues(std::move(supplierId));
    if (!dues)
        co_return std::nullopt;
    // Adds 1 for each entry that is both new and alike. If id 7 was there before and id 9 has the
    // same content, only 9 counts.
    int candidates = 0;
    for (const Json &e : *dues)
        candidates += !known.contains(json::lenient::toInt(e, "id")) && sameSupplierDue(sent, e);
    co_return candidates;
}

// Works in three stages: settle a payment left in doubt, record this one as in doubt and send it,
// then interpret the answer. The order matters, since each stage relies on the one before to avoid
// a double booking.
QCoro::Task<> SupplierController::createSupplierDue(double amount, QString dueDate, QString paymentMethod,
                                                    QString remark, QString supplierId)
{
    if (isDueUpdating())
        co_return;
    // Set before the first await, so a second call that arrives while this one is suspended is
    // turned away.
    setIsDueUpdating(true);
    QPointer<SupplierController> self(this);
    Json sent = Json::object();
    sent["supplierId"] = json::ss(supplierId);
    sent["amount"] = amount;
    sent["paymentMethod"] = json::ss(paymentMethod);
    sent["remark"] = json::ss(remark);
    sent["dueDate"] = json::ss(dueDate);
    const QString kind = QString::fromLatin1(kSupplierDueKind);
    // A payment whose reply was lost (this run or an earlier one) is looked up before anything is sent.
    if (!m_dueDoubt && DatabaseService::isDatabaseInitialized()) {
        try {
            // Storage is asked only when memory holds no doubt, which is how a payment from an
            // earlier run is picked up. A failed read is logged and the new payment still goes
            // ahead.
            const auto rows = InDoubtDao(DatabaseService::database()).ofKind(kind);
            if (!rows.empty())
                m_dueDoubt = rows.front();
        } catch (const std::exception &e) {
            qWarning().noquote() << "⚠️ The supplier payments in doubt could not be read:" << e.what();
        }
    }
    if (m_dueDoubt) {
        // A copy, because the body is still compared after m_dueDoubt has been handed to forget.
        const InDoubtCreate doubt = *m_dueDoubt;
        const auto found = co_await lookUpDue(doubt.body, indoubt::knownIds(doubt.extra));
        if (!self)
            co_return;
        // The earlier payment can be neither confirmed nor ruled out, so nothing new is sent. The
        // doubt stays and the next attempt looks it up again.
        if (!found) {
            toast(supplierText("supplier_due_unconfirmed"), QStringLiteral("Failed"));
            setIsDueUpdating(false);
            co_return;
        }
        indoubt::forget(m_dueDoubt, "supplier payment");
        // Same body and found means the user is repeating a payment that did arrive: 500 in cash
        // whose reply was lost, submitted again, ends here as a success. If any member differs,
        // the due date included, it is another payment and is sent below.
        if (*found >= 1 && doubt.body == sent) {
            setAttachmentUrl({});
            toast(supplierText("supplier_due_found"), QStringLiteral("Success"));
            setIsDueUpdating(false);
            co_return;
        }
    }
    // The supplier's entries before the send are never taken for this one.
    const auto before = co_await readDues(supplierId);
    if (!self)
        co_return;
    // The ids present before the send let a later look-up tell a new entry from an older one with
    // the same amount, method and remark.
    QSet<qint64> known;
    if (before)
        for (const Json &e : *before)
            known.insert(json::lenient::toInt(e, "id"));
    // Recorded before the request leaves. If the program ends while waiting, the next run finds
    // the row and checks it first.
    m_dueDoubt = indoubt::keep(kind, sent, known, "supplier payment");
    const BaseResponse r =
        co_await m_supplierRepo.createSupplierDue(amount, attachmentUrl(), dueDate, paymentMethod, remark, supplierId);
    if (!self)
        co_return;
    // "status": true is the server saying it booked the payment.
    if (r.ok()) {
        // The server has answered, so no doubt remains. The attachment is cleared only with a
        // booked payment, so after a failure it is still there for another try.
        indoubt::forget(m_dueDoubt, "supplier payment");
        setAttachmentUrl({});
        toast(r.message, QStringLiteral("Success"));
    } else if (!r.ok() && r.httpStatus && *r.httpStatus < 500) {
        // A refusal: nothing was saved.
        indoubt::forget(m_dueDoubt, "supplier payment");
        toast(r.message, QStringLiteral("Failed"));
    } else {
        // No answer, a 5xx or a 2xx without a readable entry: the server may hold the payment.
        const auto found = co_await lookUpDue(sent, known);
        if (!self)
            co_return;
        // The look-up failed too, so the doubt is kept on purpose and decided at the next attempt.
        if (!found) {
            toast(supplierText("supplier_due_unconfirmed"), QStringLiteral("Failed"));
        } else {
            // The list was read, so the payment is settled either way: found means booked, not
            // found means the user may send it again.
            indoubt::forget(m_dueDoubt, "supplier payment");
            if (*found >= 1) {
                setAttachmentUrl({});
                // No message is passed because the one in r belongs to the failed answer and would
                // contradict the success.
                toast(std::nullopt, QStringLiteral("Success"));
            } else {
                toast(supplierText("supplier_due_not_reached"), QStringLiteral("Failed"));
            }
        }
    }
    // Submitting is possible again only now, after any look-up has finished.
    setIsDueUpdating(false);
}

QCoro::Task<> SupplierController::editSupplierDue(QString dueId, QString dueDate, QString paymentMethod,
                                                  QString remark, double amount)
{
    if (isDueUpdating())
        co_return;
    setIsDueUpdating(true);
    BaseResponse r;
    try {
        r = co_await m_supplierRepo.editSupplierDue(attachmentUrl(), dueId, dueDate, paymentMethod, remark, amount);
    } catch (...) {
        // The flag is released before the exception goes on; otherwise every later due write would
        // be turned away by the guard above.
        setIsDueUpdating(false);
        throw;
    }
    if (r.ok()) {
        // Cleared on success only, so a refused edit can be sent again with the same attachment.
        setAttachmentUrl({});
        toast(r.message, QStringLiteral("Success"));
    } else {
        toast(r.message, QStringLiteral("Failed"));
    }
    setIsDueUpdating(false);
}

QCoro::Task<> SupplierController::deleteSupplierDue(QString dueId)
{
    const BaseResponse r = co_await m_supplierRepo.deleteSupplierDue(dueId);
    // The outcome is told by the toast alone; dueDeleteFinished carries no result and follows a
    // refusal as well.
    toast(r.message, r.ok() ? QStringLiteral("Success") : QStringLiteral("Failed"));
}

void SupplierController::submitNewDue(double amount, const QString &dueDate, const QString &paymentMethod,
                                      const QString &remark, const QString &supplierId)
{
    // createSupplierDue has the same guard, but it would return at once and the callback would
    // emit dueWriteFinished while the first write is still running. Checking here prevents that
    // early signal.
    if (isDueUpdating())
        return;
    // Despite its name, refuseDueAmount returns true when the amount may be sent. On false it has
    // already shown the reason, and no signal follows.
    if (!refuseDueAmount(amount))
        return;
    QCoro::connect(createSupplierDue(amount, dueDate, paymentMethod, remark, supplierId), this,
                   [this] { Q_EMIT dueWriteFinished(); });
}

void SupplierController::submitEditedDue(const QString &dueId, const QString &dueDate, const QString &paymentMethod,
                                         const QString &remark, double amount)
{
    if (isDueUpdating())
        return;
    if (!refuseDueAmount(amount))
        return;
    // Wraps the edit so that the exception it rethrows ends in a log line and a toast. The task
    // then completes normally and dueWriteFinished is emitted after a failure too.
    auto run = [](SupplierController *self, QString id, QString date, QString method, QString note,
                  double value) -> QCoro::Task<> {
        try {
            co_await self->editSupplierDue(id, date, method, note, value);
        } catch (const std::exception &e) {
            qWarning().noquote() << "❌ supplier due edit failed:" << e.what();
            ToastBus::show(QStringLiteral("Failed"));
        }
    };
    QCoro::connect(run(this, dueId, dueDate, paymentMethod, remark, amount), this,
                   [this] { Q_EMIT dueWriteFinished(); });
}

void SupplierController::removeDue(const QString &dueId)
{
    QCoro::connect(deleteSupplierDue(dueId), this, [this] { Q_EMIT dueDeleteFinished(); });
}

QCoro::Task<> SupplierController::handleAttachmentPicked(QString filePath)
{
    setIsAttachmentUploading(true);
    setAttachmentFile(filePath);
    const qsizetype dot = filePath.lastIndexOf(u'.');
    // The type is judged by the file name alone: "bill.PDF" gives "pdf", and a name without a dot
    // gives empty text, which is not accepted.
    const QString ext = dot < 0 ? QString() : filePath.mid(dot + 1).toLower();
    // Stays empty for a refused type, a failed upload and an upload that returns nothing, so one
    // check below covers all three.
    QString address;
    try {
        if (ext == QLatin1String("jpg") || ext == QLatin1String("jpeg") || ext == QLatin1String("png")
            || ext == QLatin1String("pdf")) {
            address = co_await uploader()(filePath);
        } else {
            ToastBus::show(QStringLiteral("Unsupported file type"));
        }
    } catch (const std::exception &e) {
        qWarning().noquote() << "❌ attachment upload failed:" << e.what();
        address.clear();
    }
    if (!address.isEmpty()) {
        setAttachmentUrl(address);
        setAttachmentExtension(ext);
        ToastBus::show(QStringLiteral("Attachment uploaded successfully"));
    } else {
        ToastBus::show(QStringLiteral("Attachment upload failed"));
    }
    // Cleared after both outcomes, so the dialog does not stay in its uploading state.
    setIsAttachmentUploading(false);
}

void SupplierController::attachmentPicked(const QString &filePath)
{
    QCoro::connect(handleAttachmentPicked(filePath), this, [] {});
}

// The user types an amount without a direction and payIn supplies the sign: "250" becomes 250 when
// the supplier pays and -250 otherwise.
double SupplierController::signedDueAmount(const QString &text, bool payIn)
{
    const double v = roundTwoDecimals(NumberRules::value(text, QStringLiteral("amount")));
    // Reads as (-v) == 0, so a zero paid out is returned as -0.0 explicitly and other amounts are
    // negated and rounded again.
    return payIn ? v : -v == 0 ? -0.0 : roundTwoDecimals(-v);
}

// A due amount the write may not send (none, below a paisa, too large, no finite number) is said, naming the field.
bool SupplierController::refuseDueAmount(double amount)
{
    // The sign only tells the direction, so the rule is applied to the size: -250 is checked as
    // 250.
    const QString refused =
        numberrules::refusal(roundTwoDecimals(std::fabs(amount)), LocalString::instance().text(QStringLiteral("upd_due")),
                             numberrules::named(QStringLiteral("amount")));
    if (!refused.isEmpty())
        ToastBus::show(refused);
    return refused.isEmpty();
}

// The sign is dropped because signedDueAmount adds it again from payIn; -250 and 250 show the same
// text.
QString SupplierController::amountFieldText(double amount) { return Utils::shortestNumber(std::fabs(amount)); }
