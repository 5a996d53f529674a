#pragma once
// The translation tables and the text lookup.
//
// A key resolves in the language in force, then in English ("en_US"), then to the key itself, so plain
// English texts passed as keys show unchanged. The tables are read once per lookup object from
// ":/resources/i18n/<en|hi|bn>.json".
//
// QML (singleton "LocalString"): pass the revision so the binding follows a language change:
//     text: LocalString.tr("ch_lang", LocalString.revision)
//     text: LocalString.trFill("log_as", mobile, LocalString.revision)

#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <utility>
#include <vector>

class QQmlEngine;
class QJSEngine;

class LocalString : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString locale READ locale NOTIFY languageChanged)
    Q_PROPERTY(int revision READ revision NOTIFY languageChanged)
public:
    using Table = QHash<QString, QString>;
    // Locale text ("hi_IN") to table, in registration order.
    using Tables = std::vector<std::pair<QString, Table>>;

    static inline const QString kFallbackLocale = QStringLiteral("en_US");

    // The three tables, "en_US", "hi_IN", "bn_IN" in that order, read anew on each call.
    static Tables keys();
    // The process-wide lookup: the tables of keys(), the device's language in force.
    static LocalString &instance();
    static LocalString *create(QQmlEngine *, QJSEngine *);
    // The operating system's locale as text ("hi_IN", "en_IN"; "C" for the C locale).
    static QString deviceLocale();
    // Replaces every "%s" in `text` with `value`.
    static QString fill(QString text, const QString &value);

    // Not default-constructible, so QML takes the process-wide instance from create().
    LocalString(Tables tables, const QString &locale, QObject *parent = nullptr);

    // The text of `key` in the language in force (see the header comment for the chain).
    QString text(const QString &key) const;
    // `revision` is ignored; QML passes LocalString.revision so its binding re-evaluates.
    Q_INVOKABLE QString tr(const QString &key, int revision = 0) const;
    Q_INVOKABLE QString trFill(const QString &key, const QString &value, int revision = 0) const;
    // The shown name of a code the server sends (a payment method, an order type: "CASH", "ONLINE_DELIVERY"):
    // the table's text when the language in force words it otherwise, else `english`, the caller's own form.
    Q_INVOKABLE QString codeText(const QString &code, const QString &english, int revision = 0) const;
    // The table key that names a server code ("UPI" -> "upi"); empty for a code without one.
    static QString codeKey(const QString &code);
    // Whether `text` comes from the tables: a key of any table, or a text of the language in force or of English
    // (a caller that looked its key up already), its "%s" and "%1" … filled in any way. The toast layer asks it of
    // every text the app itself shows (a server's message shown as sent is not asked).
    Q_INVOKABLE bool isTableText(const QString &text) const;
    // A server's message as the window shows it: a key in its words; a text that is one of the English table's
    // own texts ("Tables merged successfully") in the language in force's words for it, and one that fills an
    // English text's numbered places ("Demand submission cutoff has passed (03:30).") in the language's text
    // filled with the same values; any other as sent.
    Q_INVOKABLE QString sentText(const QString &message, int revision = 0) const;

    const Tables &tables() const { return m_tables; }
    QString locale() const { return m_locale; }
    int revision() const { return m_revision; }
    // Makes `locale` ("bn_IN") the language in force; an empty text means none (keys show as they are).
    void setLocale(const QString &locale);
    // setLocale, then asks for every screen to be built again (rebuildRequested, from the event loop).
    void updateLocale(const QString &locale);

Q_SIGNALS:
    void languageChanged();
    void rebuildRequested();

private:
    void resolve();

    Tables m_tables;
    QString m_locale;
    int m_revision = 0;
    // Tables consulted in order for the language in force, the English table last.
    std::vector<const Table *> m_chain;
    // isTableText's reading of a table: its texts, and those with placeholders as patterns.
    struct TableTexts
    {
        QSet<QString> whole;
        std::vector<QRegularExpression> filled;
    };
    mutable QHash<const Table *, TableTexts> m_tableTexts;
    // sentText's reading of the English table: each text (trimmed) -> the first key, in key order, giving it.
    mutable QHash<QString, QString> m_englishKeys;
    // ... and its texts with numbered places ("%1"), as patterns that take the values back, the most written
    // text first (so "Item %1: accepted + rejected cannot exceed requested" wins over "Item %1: %2").
    struct FilledText
    {
        QRegularExpression pattern;
        QString key;
        QList<int> places; // the place each captured value fills, in the order they stand
        qsizetype written = 0;
    };
    mutable std::vector<FilledText> m_englishFilled;
};
