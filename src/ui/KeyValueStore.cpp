/*
 * Maps QVariants onto the typed preferences: writing picks the setter by the variant's type, and
 * reading tries the typed getters in turn until one fits.
 */
#include "ui/KeyValueStore.h"

#include "core/Preferences.h"

QVariant KeyValueStore::value(const QString &key) const
{
    Preferences &p = Preferences::shared();
    if (!p.contains(key))
        return {};
    // A PreferenceTypeError only means that the entry has another type, so the next getter is
    // tried.
    try {
        if (auto d = p.getDouble(key))
            return *d;
    } catch (const PreferenceTypeError &) {
    }
    try {
        if (auto b = p.getBool(key))
            return *b;
    } catch (const PreferenceTypeError &) {
    }
    try {
        if (auto s = p.getString(key))
            return *s;
    } catch (const PreferenceTypeError &) {
    }
    return {};
}

bool KeyValueStore::setValue(const QString &key, const QVariant &value)
{
    Preferences &p = Preferences::shared();
    switch (value.typeId()) {
    case QMetaType::Bool:
        return p.setBool(key, value.toBool());
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Double:
        // Whole numbers are stored as doubles, so 5 reads back as 5.0.
        return p.setDouble(key, value.toDouble());
    default:
        return p.setString(key, value.toString());
    }
}
