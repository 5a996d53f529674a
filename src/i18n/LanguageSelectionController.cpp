/*
 * Keeps one locale text in step across the stored preference, the selectedLocale property and
 * LocalString. At start onInit() reads the preference and passes it to LocalString only if there
 * is one; later selectLanguage() writes it, updates the property and then switches LocalString.
 * Incoming locale texts are first cut to at most two "_" pieces, so isSelected() compares like
 * with like.
 */
#include "i18n/LanguageSelectionController.h"

#include "core/Preferences.h"
#include "i18n/LocalString.h"

#include <optional>

namespace {

// "hi_IN_x" -> "hi_IN"; a text without "_" stays as it is.
QString localeText(const QString &text)
{
    const QStringList parts = text.split(QLatin1Char('_'));
    return parts.size() < 2 ? text : parts[0] + QLatin1Char('_') + parts[1];
}

std::optional<QString> storedChoice()
{
    try {
        return Preferences::shared().getString(LanguageSelectionController::kPreferenceKey);
    } catch (const std::exception &) {
        return std::nullopt; // a value of another type counts as none
    }
}

} // namespace

const QList<LanguageSelectionController::Language> &LanguageSelectionController::languages()
{
    static const QList<Language> offered{
        {QStringLiteral("en_US"), QStringLiteral("English")},
        {QStringLiteral("hi_IN"), QStringLiteral("Hindi")},
        {QStringLiteral("bn_IN"), QStringLiteral("Bengali")},
    };
    return offered;
}

const QHash<QString, QString> &LanguageSelectionController::nativeNames()
{
    static const QHash<QString, QString> names{
        {QStringLiteral("en_US"), QStringLiteral("English")},
        {QStringLiteral("hi_IN"), QStringLiteral("हिंदी")},
        {QStringLiteral("bn_IN"), QStringLiteral("বাংলা")},
    };
    return names;
}

QString LanguageSelectionController::restoredLocale(const QString &stored)
{
    // Stricter than localeText(), which would let "hi" through: a stored "hi" gives en_US, while
    // "hi_IN_x" gives "hi_IN".
    return stored.split(QLatin1Char('_')).size() < 2 ? kDefaultLocale : localeText(stored);
}

LanguageSelectionController::LanguageSelectionController(QObject *parent) : QObject(parent) {}

void LanguageSelectionController::onInit()
{
    const std::optional<QString> stored = storedChoice();
    setSelectedLocale(restoredLocale(stored.value_or(kDefaultLocale)));
    // Tests the stored value, not the restored one: an unusable stored text still puts en_US in
    // force, whereas no stored text leaves LocalString on the device's language.
    if (stored)
        LocalString::instance().setLocale(selectedLocale());
}

QString LanguageSelectionController::selectedNativeName() const
{
    return nativeNames().value(selectedLocale(), QStringLiteral("English"));
}

QVariantMap LanguageSelectionController::nativeNamesMap() const
{
    QVariantMap map;
    for (auto it = nativeNames().begin(); it != nativeNames().end(); ++it)
        map.insert(it.key(), it.value());
    return map;
}

QVariantList LanguageSelectionController::languageList() const
{
    QVariantList list;
    for (const Language &language : languages()) {
        // The native name is looked up by locale, so a language added to languages() but not to
        // nativeNames() would be listed with an empty one.
        list.append(QVariantMap{{QStringLiteral("locale"), language.locale},
                                {QStringLiteral("name"), language.name},
                                {QStringLiteral("nativeName"), nativeNames().value(language.locale)}});
    }
    return list;
}

bool LanguageSelectionController::isSelected(const QString &locale) const
{
    return localeText(locale) == selectedLocale();
}

void LanguageSelectionController::selectLanguage(const QString &locale)
{
    const QString text = localeText(locale);
    try {
        // The choice is applied below even when this throws, so it then holds only for the running
        // process.
        Preferences::shared().setString(kPreferenceKey, text); // a failed write is not reported
    } catch (const std::exception &) {
    }
    setSelectedLocale(text);
    LocalString::instance().updateLocale(text);
}
