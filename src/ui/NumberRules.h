#pragma once
// The rules of the app's number fields: one reader of a typed amount, quantity, percentage, count or limit,
// and the words that refuse it, naming the field. A typed number is plain decimal digits with at most one
// point and, where the rule lets it be negative, a leading minus; blanks around it are let through. Anything
// else (an exponent, a hexadecimal or an Indian script's digits, "Infinity", "NaN", a second point, a line
// break) is no number, said so with the field's name, and never sent.
//
// QML: `NumberRules.error(text, fieldName, "amount")` is "" when the rule takes the text; `NumberRules.value`
// the number it takes.

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <optional>

namespace numberrules {

struct Rule
{
    bool zero = false;     // may be 0
    bool negative = false; // may be below 0
    bool fraction = true;  // may have decimals
    double max = 1e9;      // the largest it may be
};

// The named rules: "amount" (above 0), "amountOrZero" (0 or more), "signedAmount" (any sign), "quantity"
// (above 0, decimals), "count" (a whole number, 0 or more), "signedWhole" (a whole number of any sign), "wholeQuantity" (a whole number above 0),
// "percent" (0 to 100), "distance" (0 or more), "stock" (a quantity of 0 or more). An unknown name is "amountOrZero".
Rule named(const QString &name);

// The number a text reads as under the rule's form (sign, decimals), before its bounds; none for no number.
std::optional<double> read(const QString &text, const Rule &rule);

// "" when the rule takes the text, else why not, naming the field by its label without a required field's " *". An
// empty text is refused as missing.
QString error(const QString &text, const QString &field, const Rule &rule);

// Whether a figure already read may be sent under the rule: a finite number within its bounds. A service asks it of
// the figure a request body would carry, whatever screen gave it.
bool sendable(double value, const Rule &rule);

// The words that refuse a figure that may not be sent, naming the field ("" when it may be sent).
QString refusal(double value, const QString &field, const Rule &rule);

} // namespace numberrules

class NumberRules : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;
    Q_INVOKABLE static QString error(const QString &text, const QString &field, const QString &rule);
    // The number the rule takes (0 when it refuses the text).
    Q_INVOKABLE static double value(const QString &text, const QString &rule);
};
