#pragma once
// A booking of a service store as the server sends it (lists, one booking, the printed confirmation),
// with its walk-in customer, service address and payments. Reading is tolerant of numbers sent as
// text, lists sent as JSON text and single values where lists are expected.

#include "core/Json.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace appointment {

struct BookingPayment
{
    qint64 id = 0;
    QString bookingId;
    QString paymentMethod;
    double amountPaid = 0;
    QString remarks;
    QString createdAt;
    QString updatedAt;
    std::optional<QString> deletedAt;

    static BookingPayment fromJson(const Json &j);
    Json toJson() const;
    // null → 0; numbers as they are; numeric text parsed (0 when it does not parse); anything else 0.
    static double parseDouble(const Json &v);
};

struct WalkinCustomer
{
    qint64 id = 0;
    QString name;
    std::optional<QString> email;
    QString mobile;
    QString storeId;
    std::optional<QString> deviceToken;
    double dueAmount = 0;
    QString type;
    std::optional<QString> addressLine1, addressLine2;
    std::optional<double> latitude, longitude;
    std::optional<QString> gstNumber;
    std::optional<qint64> createdById;
    std::optional<QString> createdByName;
    std::optional<qint64> editedById;
    std::optional<QString> editedByName;
    std::optional<QString> tags, birthday, gender, anniversary;
    QDateTime createdAt, updatedAt;
    std::optional<QDateTime> deletedAt;

    static WalkinCustomer fromJson(const Json &j);
    Json toJson() const;
    // As BookingPayment::parseDouble, but none where that gives 0 for a missing or unreadable value.
    static std::optional<double> parseOptionalDouble(const Json &v);
};

struct ShippingAddress
{
    qint64 id = 0;
    std::optional<double> latitude, longitude;
    QString customerName;
    std::optional<QString> lastName;
    QString address;
    std::optional<QString> address2;
    QString city, pincode, state, country;
    bool isDefault = false;
    std::optional<QString> addressType, email, phone;
    QDateTime createdAt, updatedAt;
    std::optional<QDateTime> deletedAt;

    static ShippingAddress fromJson(const Json &j);
    Json toJson() const;
};

struct Appointment
{
    QString id;
    QString storeId;
    QString customerId;
    QString appointmentType;
    std::optional<qint64> shippingAddressId;
    QString appointmentDate;
    QString appointmentStartTime;
    std::optional<QString> appointmentEndTime;
    QString status;
    QString description;
    std::optional<qint64> duration;
    double bookingAmount = 0;
    QString paymentStatus;
    QString paymentMode;
    QList<Json> productItems; // each the map the server sent
    QString bookedbyName;
    qint64 bookedbyId = 0;
    QString assignedStaffName;
    qint64 assignedStaffId = 0;
    QString referenceId;
    QString createdAt;
    QString updatedAt;
    std::optional<QString> deletedAt;
    WalkinCustomer walkinCustomer;
    std::optional<ShippingAddress> shippingAddress;
    QStringList attachmentUrls;
    std::optional<QList<BookingPayment>> bookingPayments;
    double subTotal = 0, totalTax = 0, totalDiscount = 0, otherCharges = 0, grandTotal = 0;
    std::optional<Json> store; // the store record's own map

    // Raises JsonTypeError when a key holds the wrong kind of value or a nested date is unreadable.
    static Appointment fromJson(const Json &j);
    // The 33 keys in order; "productItems" as one JSON text.
    Json toJson() const;
    // The form the screens read: as toJson, with "productItems" as a list.
    Json screenJson() const;
    // "CASH (200.00) + UPI (150.00)": payments above 0 that are not deleted.
    QString paymentSummary() const;

    static QList<Json> parseProductItems(const Json &v);
    static QStringList parseAttachments(const Json &v);
    static std::optional<QList<BookingPayment>> parseBookingPayments(const Json &v);
};

// The status list code of a status text: pending -1, scheduled 0, completed 1, canceled 2, missed 3, else 999.
int tabStatusOf(const QString &status);

} // namespace appointment
