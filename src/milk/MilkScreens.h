#pragma once
// What the milk screens reach from QML: their controllers (after the feature's binding), the number
// formats and the status colours.

#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

class MilkScreens : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    static MilkScreens *create(QQmlEngine *, QJSEngine *);

    // Runs the binding (registering what is missing) and returns the registered controller of that class.
    Q_INVOKABLE QObject *controller(const QString &binding, const QString &className) const;
    Q_INVOKABLE QObject *access() const;
    Q_INVOKABLE QObject *notifications() const;

    // "₹1500.00"; "1500.5 L" (the unit's word in the language in force); "12.30 km"; "45 min"; "12.5%" (with `decimals`). A number sent as text
    // counts; nothing or no number shows as 0 ("" for distances and minutes).
    Q_INVOKABLE static QString money(const QVariant &amount);
    Q_INVOKABLE static QString litres(const QVariant &amount, int revision = 0);
    // A quantity in its own unit, the unit's word in the language in force: "18 pcs", "18.00 L", "2.50 kg"
    // (milk::quantity::text); a quantity without a unit is litres.
    Q_INVOKABLE static QString quantity(const QVariant &amount, const QString &unit, int revision = 0);
    // What lines load ("9.00 L", "9.00 L + 3 pcs": milk::quantity::linesLoad), packs by their size.
    Q_INVOKABLE static QString load(const QVariant &lines, int revision = 0);
    // The quantity of a history or summary entry: its lines' load when it carries them ("products"), else its
    // "amount" in its "unit", a pack by the size its variant's or product's name gives; in litres without a unit.
    Q_INVOKABLE static QString entryQuantity(const QVariant &entry, int revision = 0);
    // The unit's word alone ("pcs", "L", "ml").
    Q_INVOKABLE static QString unitWord(const QString &unit, int revision = 0);
    Q_INVOKABLE static QString km(const QVariant &distance);
    Q_INVOKABLE static QString minutes(const QVariant &value);
    Q_INVOKABLE static QString percent(const QVariant &value, int decimals = 1);
    // The colour of a status, case-blind: green ACTIVE/AVAILABLE/APPROVED/COMPLETED/DELIVERED, blue
    // IN_USE/IN_PROGRESS/DISPATCHED, orange PENDING/MAINTENANCE, grey RETIRED/CANCELLED/DRAFT, red
    // INACTIVE/BLOCKED/REJECTED/FAILED and every other value.
    Q_INVOKABLE static QString statusColor(const QString &status);
    // The meaning colours ("green", "orange", "red", "blue", "purple", "deepOrange", "grey", "app"), and a
    // colour at 10 % opacity ("#1A4CAF50" for "#4CAF50").
    Q_INVOKABLE static QString tone(const QString &name);
    Q_INVOKABLE static QString faint(const QString &colour);
    // The body a report shows: "loading" (loading, nothing held), "error" (an error, nothing held),
    // "empty" (nothing held) or "content".
    Q_INVOKABLE static QString reportBodyState(bool loading, const QString &error, bool hasData);
    // A number typed into a field, or none (an empty text).
    Q_INVOKABLE static bool isNumber(const QString &text);
    // The shortest text of a real number, always with a decimal point (500 gives "500.0").
    Q_INVOKABLE static QString realText(double value);
    // The first three letters of a day name.
    Q_INVOKABLE static QString dayShort(const QString &day) { return day.left(3); }
    // A status, shift, type or filter code as the tables show it ("mcode_<code>"), the code itself where
    // they have none; `revision` is LocalString.revision, so a binding follows a change of language.
    Q_INVOKABLE static QString codeText(const QString &code, int revision = 0);
    // A milk notification's title or text in the language in force when it is an event's default ("Demand
    // Approved", stored in English); a title or text the event carried stays as it is.
    Q_INVOKABLE static QString noticeText(const QString &text, int revision = 0);
    // A text of the dashboards' answers in the language in force: a fixed name the server sends (a card's,
    // chart's or column's title, a period such as "This week") by its key, "3 active" / "2 pending" and
    // "<date> to <date>" in their words, a code ("ACTIVE", "view") as codeText shows it; any other text (a
    // name, an amount, the server's own sentence) stays as it is.
    Q_INVOKABLE static QString serverText(const QVariant &text, int revision = 0);
    // A partner's balance as the server writes it ("₹1,240"): a balance below zero is money the partner paid
    // ahead, shown as that advance in words ("₹124 advance"), not as "₹-124"; any other text as serverText.
    Q_INVOKABLE static QString balanceText(const QVariant &text, int revision = 0);
    // A server's ISO date-time as the local time, in the language in force ("29 Dec 2026, 09:11"), a bare
    // date as that day ("29 Dec 2026"); a text that is no date stays as it is.
    Q_INVOKABLE static QString dateTime(const QString &iso, int revision = 0);
    // A day of the week (1 Monday … 7 Sunday) in the language in force; empty outside 1–7.
    Q_INVOKABLE static QString weekday(int day, int revision = 0);
    // A clock time "HH:mm" in the short time format of the language in force; a text that is no clock time
    // stays as it is.
    Q_INVOKABLE static QString clock(const QString &hhmm, int revision = 0);

private:
    MilkScreens() = default;
};
