#pragma once
// The process-wide language choice among English, Hindi and Bengali, kept under the preference
// "selectedLanguage" as a locale text ("hi_IN").
//
// Registering it runs onInit(), which restores the stored choice into selectedLocale and, when a choice
// was stored, makes it the language in force of LocalString (without one the device's language stays).
// selectLanguage() stores and applies a choice and asks every screen to be rebuilt
// (LocalString::rebuildRequested).

#include "core/Property.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

class LanguageSelectionController : public QObject
{
    Q_OBJECT
    KV_READONLY_PROPERTY(QString, selectedLocale, setSelectedLocale, QStringLiteral("en_US"))
    Q_PROPERTY(QString locale READ locale NOTIFY selectedLocaleChanged)
    // The native name of the selected locale, "English" for one that is not offered.
    Q_PROPERTY(QString selectedNativeName READ selectedNativeName NOTIFY selectedLocaleChanged)
    // Locale text to the language's name in its own script.
    Q_PROPERTY(QVariantMap nativeNames READ nativeNamesMap CONSTANT)
    // [{locale, name, nativeName}] in display order.
    Q_PROPERTY(QVariantList languages READ languageList CONSTANT)

public:
    struct Language
    {
        QString locale;
        QString name; // in English
    };

    static inline const QString kPreferenceKey = QStringLiteral("selectedLanguage");
    static inline const QString kDefaultLocale = QStringLiteral("en_US");

    static const QList<Language> &languages();
    static const QHash<QString, QString> &nativeNames();
    // The locale a stored text restores to: its first two "_"-separated pieces, en_US with fewer.
    static QString restoredLocale(const QString &stored);

    explicit LanguageSelectionController(QObject *parent = nullptr);

    // Registry initialisation hook: restores the stored choice.
    void onInit();

    QString locale() const { return selectedLocale(); }
    QString selectedNativeName() const;
    QVariantMap nativeNamesMap() const;
    QVariantList languageList() const;

    Q_INVOKABLE bool isSelected(const QString &locale) const;
    // Stores the choice, selects it and makes it the language in force; the screen stays open.
    Q_INVOKABLE void selectLanguage(const QString &locale);
};
