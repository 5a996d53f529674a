/*
 * Gives each milk list a fixed lower-case name.
 */
#include "live/LiveServices.h"

QString milkListName(MilkList list)
{
    switch (list) {
    case MilkList::None:
        return QStringLiteral("none");
    case MilkList::Demands:
        return QStringLiteral("demands");
    case MilkList::Dispatches:
        return QStringLiteral("dispatches");
    case MilkList::Returns:
        return QStringLiteral("returns");
    case MilkList::Batches:
        return QStringLiteral("batches");
    }
    // Reached only by a value outside the enum, for example from a cast; the result is a null
    // string.
    return {};
}
