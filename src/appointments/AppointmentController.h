#pragma once
// The appointment feature's state: the five status lists with their loading flags, the date range and
// search of the appointments screen, and the booking form of the summary panel (type, date, times,
// service address, booking amount, amount collected, remark, print switch). The booking's customer,
// items, staff and payment live in the sale's services (cart/Sale, SalePayment, SaleTable,
// checkout/CustomerForm); attachments in AttachmentController.

#include "appointments/AppointmentModels.h"
#include "appointments/AppointmentRepo.h"
#include "catalog/AddOn.h"
#include "catalog/Product.h"
#include "core/KeyedRecordModel.h"
#include "core/Property.h"

#include <QCoroTask>
#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QTime>
#include <QTimer>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <optional>

class CustomerForm;
class Sale;
class SalePayment;
class SaleTable;
struct Cart;

class AppointmentController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("found in the registry")
    // Each status's bookings keyed by id: a list read again rebuilds only the bookings that changed.
    Q_PROPERTY(KeyedRecordModel *pendingAppointments READ pendingRows CONSTANT)
    Q_PROPERTY(KeyedRecordModel *scheduledAppointments READ scheduledRows CONSTANT)
    Q_PROPERTY(KeyedRecordModel *completedAppointments READ completedRows CONSTANT)
    Q_PROPERTY(KeyedRecordModel *canceledAppointments READ canceledRows CONSTANT)
    Q_PROPERTY(KeyedRecordModel *missedAppointments READ missedRows CONSTANT)
    KV_READONLY_PROPERTY(bool, isPendingLoading, setIsPendingLoading, false)
    KV_READONLY_PROPERTY(bool, isScheduledLoading, setIsScheduledLoading, false)
    KV_READONLY_PROPERTY(bool, isCompletedLoading, setIsCompletedLoading, false)
    KV_READONLY_PROPERTY(bool, isCanceledLoading, setIsCanceledLoading, false)
    KV_READONLY_PROPERTY(bool, isMissedLoading, setIsMissedLoading, false)
    // booking form
    KV_PROPERTY(QString, addressLine1Controller, setAddressLine1Controller, {})
    KV_PROPERTY(QString, addressLine2Controller, setAddressLine2Controller, {})
    KV_PROPERTY(QString, bookingAmount, setBookingAmount, {})
    KV_PROPERTY(QString, bookingAmountController, setBookingAmountController, {})
    KV_PROPERTY(QString, addressLine1, setAddressLine1, {})
    KV_PROPERTY(QString, addressLine2, setAddressLine2, {})
    Q_PROPERTY(QStringList appointmentTypes READ appointmentTypes CONSTANT)
    KV_PROPERTY(bool, printBookingConfirmation, setPrintBookingConfirmation, false)
    KV_PROPERTY(QString, latitude, setLatitude, {})
    KV_PROPERTY(QString, longitude, setLongitude, {})
    KV_PROPERTY(QString, city, setCity, {})
    KV_PROPERTY(QString, state, setState, {})
    KV_PROPERTY(QString, pincode, setPincode, {})
    KV_PROPERTY(QString, country, setCountry, {})
    KV_PROPERTY(QString, selectedAppointmentType, setSelectedAppointmentType, QStringLiteral("IN_STORE"))
    KV_PROPERTY(QDateTime, selectedAppointmentDate, setSelectedAppointmentDate, QDateTime::currentDateTime())
    KV_PROPERTY(QTime, selectedStartTimeOfAppointment, setSelectedStartTimeOfAppointment, QTime::currentTime())
    KV_PROPERTY(QTime, selectedEndTimeOfAppointment, setSelectedEndTimeOfAppointment, QTime::currentTime())
    KV_PROPERTY(QString, appointmentTypeController, setAppointmentTypeController, {})
    KV_READONLY_PROPERTY(double, balanceAmount, setBalanceAmount, 0)
    KV_PROPERTY(QString, amountCollectedController, setAmountCollectedController, {})
    KV_PROPERTY(double, amountCollected, setAmountCollected, 0)
    KV_PROPERTY(QString, descriptionController, setDescriptionController, {})
    // filter
    KV_READONLY_PROPERTY(QString, startDate, setStartDate, {})
    KV_READONLY_PROPERTY(QString, endDate, setEndDate, {})
    KV_READONLY_PROPERTY(QString, searchQuery, setSearchQuery, {})
    KV_PROPERTY(QString, searchController, setSearchController, {})
    // a save is running: further taps are ignored
    KV_READONLY_PROPERTY(bool, isSaving, setIsSaving, false)
    // the question asked before a booking replaces a sale in progress ("" when none is open)
    KV_READONLY_PROPERTY(QString, parkQuestion, setParkQuestion, {})
    // the card's question before a booking is cancelled or deleted ("" when none is open)
    KV_READONLY_PROPERTY(QString, confirmQuestion, setConfirmQuestion, {})
    // Texts for the screens: the form's date "yyyy-MM-dd" and the times "HH:mm" (24-hour).
    Q_PROPERTY(QString dateText READ dateText WRITE setDateText NOTIFY selectedAppointmentDateChanged)
    Q_PROPERTY(QString startTimeText READ startTimeText WRITE setStartTimeText NOTIFY selectedStartTimeOfAppointmentChanged)
    Q_PROPERTY(QString endTimeText READ endTimeText WRITE setEndTimeText NOTIFY selectedEndTimeOfAppointmentChanged)
    Q_PROPERTY(QString dateRangeLabel READ dateRangeLabel NOTIFY endDateChanged)

public:
    // The sale services a booking's totals and bodies read.
    struct SaleParts
    {
        const Sale &sale;
        const SalePayment &payment;
        const SaleTable &table;
        const CustomerForm &customer;
        // The registered ones; none while any of them is missing.
        static std::optional<SaleParts> current();
    };

    explicit AppointmentController(QObject *parent = nullptr);
    ~AppointmentController() override;

    void onInit();
    void onClose();

    static QStringList appointmentTypes();

    // ---- lists ---------------------------------------------------------------------------------
    const QList<appointment::Appointment> &list(const QString &status) const;
    QVariantList pendingModel() const { return model(m_pending); }
    QVariantList scheduledModel() const { return model(m_scheduled); }
    QVariantList completedModel() const { return model(m_completed); }
    QVariantList canceledModel() const { return model(m_canceled); }
    QVariantList missedModel() const { return model(m_missed); }
    KeyedRecordModel *pendingRows() { return &m_rows[0]; }
    KeyedRecordModel *scheduledRows() { return &m_rows[1]; }
    KeyedRecordModel *completedRows() { return &m_rows[2]; }
    KeyedRecordModel *canceledRows() { return &m_rows[3]; }
    KeyedRecordModel *missedRows() { return &m_rows[4]; }
    QCoro::Task<> getPendingAppointment() { return fetchStatus(QStringLiteral("pending")); }
    QCoro::Task<> getScheduledAppointment() { return fetchStatus(QStringLiteral("scheduled")); }
    QCoro::Task<> getCompletedAppointment() { return fetchStatus(QStringLiteral("completed")); }
    QCoro::Task<> getCanceledAppointment() { return fetchStatus(QStringLiteral("canceled")); }
    QCoro::Task<> getMissedAppointment() { return fetchStatus(QStringLiteral("missed")); }
    QCoro::Task<> fetchStatus(QString status);
    QCoro::Task<> fetchAllAppointments();
    Q_INVOKABLE void reloadStatus(const QString &status);
    Q_INVOKABLE void reloadAll();
    Q_INVOKABLE void setDateRangeFilter(const QDate &start, const QDate &end);
    Q_INVOKABLE void setDateRangeTexts(const QString &start, const QString &end);
    Q_INVOKABLE void onSearchChanged(const QString &text);
    Q_INVOKABLE void clearSearch();
    QString dateRangeLabel() const;
    // "Today", "Yesterday", "5 days ago", "dd MMM yyyy" or "dd MMM - dd MMM yyyy".
    static QString formatDateRange(const QDate &start, const QDate &end, const QDate &today);

    // ---- one booking ---------------------------------------------------------------------------
    QCoro::Task<std::optional<appointment::Appointment>> getAppointmentById(QString referenceId);
    QCoro::Task<> changeStatus(QString status, QString appointmentId);
    QCoro::Task<> deleteBooking(QString appointmentId);
    // The card's actions (each reloads the lists it touches).
    Q_INVOKABLE void accept(const QString &appointmentId, bool fromNotification = false);
    Q_INVOKABLE void cancel(const QString &appointmentId);
    Q_INVOKABLE void remove(const QString &appointmentId);
    // The card asks first (confirmQuestion, shown by the picker host, so it outlives a notification
    // dialog closed before the question); "Yes" cancels or deletes, "No" changes nothing.
    Q_INVOKABLE void askCancel(const QString &appointmentId);
    Q_INVOKABLE void askDelete(const QString &appointmentId);
    Q_INVOKABLE void answerConfirm(bool yes);
    Q_INVOKABLE void print(const QString &referenceId);

    // ---- the booking form ----------------------------------------------------------------------
    QCoro::Task<BaseResponse> createBooking();
    QCoro::Task<BaseResponse> editBooking(QString identifier);
    // The summary panel's save (create, edit or bill by mode); taps while one runs are ignored.
    Q_INVOKABLE void save(const QString &mode, const QString &appointmentId);
    void clearData();
    Q_INVOKABLE void clearAddress();
    void initAddress(const appointment::Appointment &a);
    Q_INVOKABLE void chooseType(const QString &type);
    // The summary's grand-total watcher: the balance, and the amount collected until the cashier types one.
    Q_INVOKABLE void followGrandTotal(double grandTotal);
    Q_INVOKABLE void typeAmountCollected(const QString &text);
    Q_INVOKABLE void resetAmountCollected() { m_amountTyped = false; }
    // The summary panel opened in a mode: a booking is priced as a ticket (the cart's KOT mode: no bill
    // discount, no extra charges) until a save has been answered; the bill looks the loyalty discounts up.
    // Closed, the KOT mode the panel set is switched off again, so the next counter sale is no ticket.
    Q_INVOKABLE void summaryOpened(const QString &mode);
    Q_INVOKABLE void summaryClosed();
    // The payment strip: CREDIT collects nothing; any other method follows the balance again.
    Q_INVOKABLE void choosePayment(const QString &method);
    // The split dialog: UPI = source − cash (2 decimals); SUBMIT stores {CASH, UPI}. False for text that is no
    // number, and, with a toast, for a negative part or parts that do not add up to the source amount.
    Q_INVOKABLE static QString splitUpi(const QString &source, const QString &cash);
    // Why the split cannot be taken (empty when it can, or while a part is no number yet).
    Q_INVOKABLE static QString splitRefusal(const QString &cash, const QString &upi, const QString &source);
    Q_INVOKABLE bool submitSplit(const QString &cash, const QString &upi, const QString &source);
    Q_INVOKABLE void setStartTime(int hour, int minute) { setSelectedStartTimeOfAppointment(QTime(hour, minute)); }
    Q_INVOKABLE void setEndTime(int hour, int minute) { setSelectedEndTimeOfAppointment(QTime(hour, minute)); }
    QString dateText() const { return selectedAppointmentDate().toString(QStringLiteral("yyyy-MM-dd")); }
    void setDateText(const QString &t);
    QString startTimeText() const { return selectedStartTimeOfAppointment().toString(QStringLiteral("HH:mm")); }
    void setStartTimeText(const QString &t);
    QString endTimeText() const { return selectedEndTimeOfAppointment().toString(QStringLiteral("HH:mm")); }
    void setEndTimeText(const QString &t);
    // "hh:mm AM" as the tiles show it.
    Q_INVOKABLE static QString twelveHour(const QString &hhmm);
    // A typed time of day ("09:05", "14:30:00", "10:15 PM") as "HH:mm"; "" when it reads as none.
    Q_INVOKABLE static QString clockText(const QString &typed);
    Q_INVOKABLE static QString bookingAmountError(const QString &text);
    // The summary's totals block for the booking modes or the bill: maps of "kind" ("row", "divider",
    // "discount" and "charges" with an edit button, "charge" with a remove button, "booking", "due"),
    // "label", "value", "color", "bold" and, for "charge", "name". The grand total is the screen's own row.
    // While the cart is a ticket (its KOT mode) the discount and charge figures stay out.
    // The bill's "booking" row (the booking amount paid) follows the sub-total.
    static QVariantList summaryRows(const SaleParts &sale, bool billing, const QString &bookingAmount = {});
    Q_INVOKABLE QVariantList totalsRows(bool billing) const;
    // A line's details box: "Price" (the catalogue's price, else its MRP), "Tax" ("<rate>% = <tax on that
    // price>") when the product is taxed and, on the bill, "Discount"; maps of "label" and "value".
    static QVariantList lineDetails(const Cart &line, bool billing);
    Q_INVOKABLE QVariantList lineDetailsAt(int index, bool billing) const;
    Q_INVOKABLE static QString addressError(const QString &text);
    Q_INVOKABLE static QString amountCollectedError(const QString &text);

    // ---- starting or loading a booking ---------------------------------------------------------
    // A new booking ("create"), or a stored one to edit ("edit") or bill ("bill"). A sale in progress is
    // asked about first (parkQuestion); "Yes" parks it as a held cart. openPickerRequested follows.
    Q_INVOKABLE void startBooking(const QString &mode, const QVariantMap &appointment = {});
    Q_INVOKABLE void answerPark(bool yes);
    // Loads a stored booking into the sale; false (with a toast) when its date is unreadable, before the
    // cart was touched.
    QCoro::Task<bool> addAppointmentItemToCart(appointment::Appointment a);

    // ---- pure helpers (tested) -----------------------------------------------------------------
    static std::optional<QTime> parseTimeOfDay(const std::optional<QString> &text);
    // The refusal of a customer name and mobile ("" when they pass).
    static QString customerRefusal(const QString &name, const QString &mobile);
    // The customer fields' own checks ("" when the text passes), shown under the fields as the user types.
    Q_INVOKABLE static QString nameError(const QString &text);
    Q_INVOKABLE static QString mobileError(const QString &text);
    // One booking item per cart line; `edit` puts "remark" after "tax".
    static Json bookingItems(const Sale &sale, bool edit, bool gstEnabled);
    Json createBody(const SaleParts &sale, const QStringList &attachmentUrls, const QString &storeId,
                    bool gstEnabled) const;
    Json editBody(const SaleParts &sale, const QStringList &attachmentUrls, bool gstEnabled) const;
    // The line values of one booked item (unit 0 when missing, 1 when not a number; quantity 1 likewise).
    struct BookedItem
    {
        qint64 productId = -1;
        std::optional<QString> remark;
        std::optional<QString> variantId;
        double price = 0, unit = 0, quantity = 1;
        QString unitName;
        QList<AddOn> addons;
    };
    static BookedItem readBookedItem(const Json &item);
    // The add-on part of a line key: "_<id>" once per selected quantity, ids sorted.
    static QString addOnKeyPart(const QList<AddOn> &addons);

    // The product look-up of a booking load (the store database by default).
    static void setProductLookup(std::function<QCoro::Task<std::optional<Product>>(qint64)> lookup);
    // Where getAppointmentById reads a booking (the server by default); tests replace it.
    static void setBookingLookup(std::function<QCoro::Task<std::optional<appointment::Appointment>>(QString)> lookup);
    QCoro::Task<std::optional<appointment::Appointment>> fetchFromServer(QString referenceId);

Q_SIGNALS:
    void listsChanged();
    // The picker and summary are to open: mode "create", "edit" or "bill".
    void openPickerRequested(const QString &mode, const QString &appointmentId);
    // A save went through: the picker closes.
    void saveFinished(bool ok);
    // A card's accept, cancel or delete has been answered and its lists read again.
    void bookingsChanged();
    // The notification dialog showing a card is to close.
    void notificationCloseRequested();

private:
    // The five statuses' models, in the order of the properties.
    KeyedRecordModel m_rows[5];
    QVariantList model(const QList<appointment::Appointment> &l) const;
    QList<appointment::Appointment> &listRef(const QString &status);
    void setLoading(const QString &status, bool on);
    QString selectedStoreId() const;
    // The registered sale's figures, payment and table (the cart module registers them together).
    static Sale *sale();
    static SalePayment *payment();
    static SaleTable *saleTable();
    QCoro::Task<QStringList> attachmentsToSend();
    QString m_loadedReference; // the booking loaded for an edit or a bill
    QCoro::Task<> printAfterSave(QString referenceId);
    QCoro::Task<> afterSuccess(bool edit);
    QCoro::Task<> saveRun(QString mode, QString appointmentId);
    QCoro::Task<> startRun(QString mode, QVariantMap appointment);
    QCoro::Task<> proceed(QString mode, QVariantMap appointment);
    QCoro::Task<> openSummaryRun(QString mode);
    QCoro::Task<> setSummaryKot(bool on);
    Json commonBody(const SaleParts &sale, const QStringList &urls, bool edit, bool gstEnabled) const;

    AppointmentRepo m_repo;
    QList<appointment::Appointment> m_pending, m_scheduled, m_completed, m_canceled, m_missed;
    QHash<QString, quint64> m_generation;
    QTimer m_searchDebounce;
    bool m_amountTyped = false;
    bool m_summaryKot = false;
    QString m_parkMode;
    QString m_confirmAction, m_confirmId;
    QVariantMap m_parkAppointment;
};
