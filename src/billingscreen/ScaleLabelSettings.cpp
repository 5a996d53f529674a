/*
 * Turns one of two setting sources, this device's preferences or the store's own map, into the
 * rule held by ScaleBarcodeRule::current(). Preference keys carry the selected store's id, and the
 * saved values are read back under the names the store's map uses, so both go through
 * fromSettings(). The store's last map sits in a function static outside any object, so a later
 * save() or applySaved() weighs it again.
 */
#include "billingscreen/ScaleLabelSettings.h"

#include "billingscreen/BarcodeWedge.h"
#include "core/Preferences.h"
#include "i18n/LocalString.h"
#include "net/SessionManager.h"

namespace {
QString key(const char *name)
{
    return QStringLiteral("scaleLabel.") + SessionManager().getSelectedStoreId().value_or(QString()) +
           QLatin1Char('.') + QLatin1String(name);
}

// A setting that was never saved is left out of the map. A read that throws ends the reading, and
// what was gathered before it is still returned.
QVariantMap savedSettings()
{
    Preferences &p = Preferences::shared();
    QVariantMap m;
    try {
        if (const auto v = p.getString(key("prefix")))
            m.insert(QStringLiteral("weighingScalePrefix"), *v);
        if (const auto v = p.getInt(key("itemCodeLength")))
            m.insert(QStringLiteral("weighingScaleItemCodeLength"), int(*v));
        if (const auto v = p.getInt(key("valueLength")))
            m.insert(QStringLiteral("weighingScaleValueLength"), int(*v));
        if (const auto v = p.getBool(key("valueIsPrice")))
            m.insert(QStringLiteral("weighingScaleValueType"), *v ? QStringLiteral("price") : QStringLiteral("weight"));
    } catch (const std::exception &) {
    }
    return m;
}

QVariantMap &storeSettings()
{
    static QVariantMap last;
    return last;
}

// One source gives the whole rule; the two are never merged. A store prefix of blanks trims to
// empty and counts as none.
void applyRule()
{
    const QVariantMap &store = storeSettings();
    const bool storeNamesOne = !store.value(QStringLiteral("weighingScalePrefix")).toString().trimmed().isEmpty();
    ScaleBarcodeRule::current() = ScaleBarcodeRule::fromSettings(storeNamesOne ? store : savedSettings());
}
} // namespace

ScaleLabelSettings::ScaleLabelSettings(QObject *parent) : QObject(parent)
{
    const ScaleBarcodeRule rule = ScaleBarcodeRule::fromSettings(savedSettings());
    m_prefix = rule.prefix;
    m_itemCodeLength = rule.itemCodeLength;
    m_valueLength = rule.valueLength;
    m_valueIsPrice = rule.valueIsPrice;
}

bool ScaleLabelSettings::save()
{
    const QString prefix = m_prefix.trimmed();
    bool digits = true;
    for (QChar c : prefix)
        digits = digits && c.isDigit();
    // Prefix "21" with lengths 5 and 5 gives 2 + 5 + 5 + 1 = 13 and passes; with 9 and 9 it gives
    // 21 and is refused. An empty prefix skips this limit.
    const int total = int(prefix.size()) + m_itemCodeLength + m_valueLength + 1;
    if (!digits || m_itemCodeLength < 1 || m_itemCodeLength > 11 || m_valueLength < 1 || m_valueLength > 11 ||
        (!prefix.isEmpty() && total > 20)) {
        m_error = LocalString::instance().text(QStringLiteral("scale_label_invalid"));
        Q_EMIT changed();
        return false;
    }
    Preferences &p = Preferences::shared();
    const bool ok = p.setString(key("prefix"), prefix) && p.setInt(key("itemCodeLength"), m_itemCodeLength) &&
                    p.setInt(key("valueLength"), m_valueLength) && p.setBool(key("valueIsPrice"), m_valueIsPrice);
    m_error = ok ? QString() : LocalString::instance().text(QStringLiteral("scale_label_not_saved"));
    m_prefix = prefix;
    applyRule();
    Q_EMIT changed();
    return ok;
}

void ScaleLabelSettings::applySaved() { applyRule(); }

void ScaleLabelSettings::applyStoreSettings(const QVariantMap &settings)
{
    storeSettings() = settings;
    applyRule();
}
