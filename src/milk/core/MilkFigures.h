#pragma once
// The figures the milk forms send, each with the number rule of its field (ui/NumberRules): which write carries
// it, under which body key, and the label its refusal names. The client asks every write's body before it is
// sent (`bodyRefusal`, from MilkDistributionRepo::call): a figure the rule refuses (below 0, 0 where it must be
// above, a fraction where it must be whole, beyond the bound, no finite number) is refused on the device in the
// rule's words, whatever screen built the body, and nothing is sent. A controller that is handed the typed text
// asks the text itself (`textRefusal`) before it reads a number out of it.

#include "core/Json.h"

#include <QString>
#include <QVariantMap>
#include <vector>

namespace milk::figures {

struct Figure
{
    const char *field;      // the form field's objectName (a repeated field's prefix, "deliverQty_")
    const char *operations; // the writes that carry it, space-separated operation names
    const char *key;        // its body key, wherever it sits in the body (a line's "quantity" too)
    const char *rule;       // NumberRules' rule
    const char *label;      // the language key of the field's label
    bool optional = false;  // may be left out (empty text, null, absent)
    const char *wireRule = nullptr; // the rule of the figure sent, where it is not the typed one's (a debit sent below 0)
};

const std::vector<Figure> &table();

// The words of the field's label in the language in force, without a required field's " *".
QString label(const Figure &f);

// "" when every figure of the operation in `body` is one its rule takes, else the first refusal, naming the field.
QString bodyRefusal(const QString &operation, const Json &body);

// "" when every figure of the operation in a form of typed texts (keys as the body's) is one its rule takes.
QString textRefusal(const QString &operation, const QVariantMap &form);

} // namespace milk::figures
