#pragma once
// The sale's customer as the checkout's form holds it (a service; no QML): the typed name, mobile, GST
// number, address and birthday, the customer picked from the suggestions, and the rules the form checks.
// The cart engine owns one per sale and forwards its fields to QML under their old names.

#include "core/Property.h"

#include <QObject>
#include <QString>

#include <optional>

class CustomerForm : public QObject
{
    Q_OBJECT
    KV_PROPERTY(QString, name, setName, {})
    KV_PROPERTY(QString, mobile, setMobile, {})
    KV_PROPERTY(QString, gstNumber, setGstNumber, {})
    KV_PROPERTY(QString, addressLine1, setAddressLine1, {})
    KV_PROPERTY(QString, birthday, setBirthday, {})

public:
    explicit CustomerForm(QObject *parent = nullptr) : QObject(parent) {}

    // The sale's form the cart module registers with the sale (nullptr before it is up).
    static CustomerForm *current();

    // No name and no mobile (blanks do not count).
    bool isBlank() const { return m_name.trimmed().isEmpty() && m_mobile.trimmed().isEmpty(); }
    // Ten characters typed in the mobile field: the loyalty look-up and the due follow it.
    bool hasFullMobile() const { return m_mobile.size() == 10; }
    // Empties every field.
    void clear();
    // The customer picked from the suggestions, as the form shows it.
    struct Picked
    {
        QString name, mobile, gstNumber, addressLine1;
    };
    // Fills the form with `picked` (its mobile, address, GST number, name).
    void pick(const Picked &picked);
    // The form already shows `picked` (the same mobile, the same name but for blanks).
    bool shows(const Picked &picked) const;

    // The customer whose previous due the bill carries (picked from the suggestions, or an order's or a
    // parked cart's own customer), as the form shows them now, with that due. The due is the bill's only
    // while the form still names them: a mobile or a name typed over names someone else.
    void takeDueOwner(double due);
    // The due the named customer brings: their due while the form names the owner, 0 once it names another;
    // nullopt when no due was read for a customer (nothing to follow).
    std::optional<double> dueOfNamedCustomer() const;

    // Validators of the name and the mobile against what was collected; "" when the value passes. A sale
    // paid short needs a name or a mobile; a typed mobile has ten digits.
    static QString nameError(const QString &name, const QString &mobile, double collected, double grandTotal);
    static QString mobileError(const QString &name, const QString &mobile, double collected, double grandTotal);
    QString nameError(double collected, double grandTotal) const { return nameError(m_name, m_mobile, collected, grandTotal); }
    QString mobileError(double collected, double grandTotal) const { return mobileError(m_name, m_mobile, collected, grandTotal); }

    // A booking's customer (its booking and its bill): a name of two letters or more, a ten-digit mobile not
    // starting with 0; each refusal in the language in force, "" when the value passes.
    static QString bookingNameError(const QString &name);
    static QString bookingMobileError(const QString &mobile);
    static QString bookingRefusal(const QString &name, const QString &mobile);

private:
    std::optional<Picked> m_dueOwner;
    double m_ownerDue = 0;
};
