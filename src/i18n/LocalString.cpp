/*
 * Turns keys into display text through per-language tables read from resources, and works
 * backwards from finished texts to their keys. The locale in force is resolved into an ordered
 * chain of tables, and text() takes the first table that has the key; the other lookups build on
 * it. The chain and a cache hold pointers into m_tables, so the tables must stay unchanged after
 * construction. A language change rebuilds the chain first and signals afterwards. The
 * reverse-lookup caches are filled on first use and outlive language changes, because they depend
 * on the tables alone.
 */
#include "i18n/LocalString.h"
#include "i18n/LookupRecord.h"

#include <QHash>

#include <QFile>
#include <QJSEngine>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QMetaObject>
#include <QtDebug>
#include <algorithm>

namespace {

// A missing file or one whose root is not an object gives an empty table after a warning, so
// lookups move on to the next table in the chain instead of failing.
LocalString::Table readTable(const QString &code)
{
    LocalString::Table table;
    QFile file(QStringLiteral(":/resources/i18n/%1.json").arg(code));
    if (!file.open(QIODevice::ReadOnly)) {
        qWarning().noquote() << "Translation table missing:" << file.fileName();
        return table;
    }
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &error);
    if (!doc.isObject()) {
        qWarning().noquote() << "Translation table unreadable:" << file.fileName() << error.errorString();
        return table;
    }
    const QJsonObject object = doc.object();
    table.reserve(object.size());
    // A value that is not a string becomes an empty text. The key still counts as present, so
    // text() returns that empty text rather than trying the next table.
    for (auto it = object.begin(); it != object.end(); ++it)
        table.insert(it.key(), it.value().toString());
    return table;
}

} // namespace

LocalString::Tables LocalString::keys()
{
    Tables tables;
    tables.emplace_back(QStringLiteral("en_US"), readTable(QStringLiteral("en")));
    tables.emplace_back(QStringLiteral("hi_IN"), readTable(QStringLiteral("hi")));
    tables.emplace_back(QStringLiteral("bn_IN"), readTable(QStringLiteral("bn")));
    return tables;
}

LocalString &LocalString::instance()
{
    static LocalString *lookup = new LocalString(keys(), deviceLocale()); // lives as long as the process
    return *lookup;
}

LocalString *LocalString::create(QQmlEngine *, QJSEngine *)
{
    LocalString *lookup = &instance();
    // Without this the QML engine could take ownership and delete an object that C++ code goes on
    // using through instance().
    QJSEngine::setObjectOwnership(lookup, QJSEngine::CppOwnership);
    return lookup;
}

QString LocalString::deviceLocale()
{
    return QLocale::system().name();
}

// Every "%s" gets the same value; a text without one comes back unchanged.
QString LocalString::fill(QString text, const QString &value)
{
    return text.replace(QLatin1String("%s"), value);
}

LocalString::LocalString(Tables tables, const QString &locale, QObject *parent)
    : QObject(parent), m_tables(std::move(tables)), m_locale(locale)
{
    // Must follow the move into m_tables, since the chain stores addresses of the tables held
    // there.
    resolve();
}

// Builds the lookup order: the exact locale, then tables of the same language, then the fallback.
// With the three tables of keys(), "hi_IN" gives hi_IN then the fallback, and "en_GB" finds en_US
// by its prefix. A bare "hi" also reaches hi_IN, as its prefix is "hi_". An empty locale leaves
// the chain empty, so text() returns the keys themselves.
void LocalString::resolve()
{
    m_chain.clear();
    if (m_locale.isEmpty())
        return;
    const QStringList parts = m_locale.split(QLatin1Char('_'));
    const QString exact = parts.value(0) + QLatin1Char('_') + parts.value(1);
    const QString prefix = parts.value(0) + QLatin1Char('_');
    auto addWhere = [this](auto &&accept) {
        for (const auto &[name, table] : m_tables) {
            // A table can pass more than one of the three tests; the search keeps it at its first,
            // highest place.
            if (accept(name) && std::find(m_chain.begin(), m_chain.end(), &table) == m_chain.end())
                m_chain.push_back(&table);
        }
    };
    addWhere([&](const QString &name) { return name == exact; });
    addWhere([&](const QString &name) { return name.startsWith(prefix); });
    addWhere([](const QString &name) { return name == kFallbackLocale; });
}

namespace {
QSet<QString> *g_recorded = nullptr; // lookuprecord::start
} // namespace

// The set is borrowed, not copied: it must stay alive until recording is pointed elsewhere or
// stopped with null.
void lookuprecord::start(QSet<QString> *keys) { g_recorded = keys; }

QString LocalString::text(const QString &key) const
{
    // Noted before the lookup, so keys that no table holds are recorded too.
    if (g_recorded)
        g_recorded->insert(key);
    for (const Table *table : m_chain) {
        auto it = table->constFind(key);
        if (it != table->constEnd())
            return it.value();
    }
    // Returning the key marks a miss; codeText() relies on this to tell that there is no wording.
    return key;
}

QString LocalString::tr(const QString &key, int) const
{
    return text(key);
}

// Puts a ready-made message into the language in force by trying, in turn, the message as a key,
// as a whole English text, and as an English text with its numbered places filled in. The cheap
// exact lookups come before the patterns, and a message that fits none is returned untouched.
QString LocalString::sentText(const QString &message, int) const
{
    for (const Table *table : m_chain)
        if (table->contains(message))
            return text(message);
    if (m_englishKeys.isEmpty())
        for (const auto &[name, table] : m_tables) {
            if (name != kFallbackLocale)
                continue;
            QStringList keys = table.keys();
            // Hash order is not stable, so the keys are sorted: when two keys share an English
            // text, the alphabetically first one is kept on every run.
            std::sort(keys.begin(), keys.end());
            for (const QString &key : std::as_const(keys))
                if (const QString english = table.value(key).trimmed(); !english.isEmpty() && !m_englishKeys.contains(english))
                    m_englishKeys.insert(english, key);
        }
    const auto it = m_englishKeys.constFind(message.trimmed());
    if (it != m_englishKeys.constEnd())
        return text(it.value());
    if (m_englishFilled.empty())
        for (const auto &[name, table] : m_tables) {
            if (name != kFallbackLocale)
                continue;
            static const QRegularExpression place(QStringLiteral("%([1-9])"));
            static const QRegularExpression letter(QStringLiteral("\\p{L}"));
            for (auto e = table.begin(); e != table.end(); ++e) {
                const QString english = e.value().trimmed();
                // Only numbered places, and words around them: "%1 %2" or a "%s" text would take any message.
                if (!place.match(english).hasMatch() || english.contains(QLatin1String("%s")))
                    continue;
                // Builds a pattern that captures the filled-in values. "Only %1 left of %2"
                // becomes "^Only (.+?) left of (.+?)$" (escapes left out), with places {1, 2} and
                // written = 5 + 9 + 0 = 14 fixed characters. The places are kept in order of
                // appearance, because a text may name %2 before %1.
                FilledText f;
                f.key = e.key();
                QString pattern = QStringLiteral("^");
                qsizetype at = 0;
                for (auto m = place.globalMatch(english); m.hasNext();) {
                    const auto hit = m.next();
                    const QString piece = english.mid(at, hit.capturedStart() - at);
                    f.written += piece.size();
                    pattern += QRegularExpression::escape(piece) + QStringLiteral("(.+?)");
                    f.places << hit.captured(1).toInt();
                    at = hit.capturedEnd();
                }
                pattern += QRegularExpression::escape(english.mid(at)) + QStringLiteral("$");
                f.written += english.size() - at;
                if (!letter.match(QString(english).remove(place)).hasMatch())
                    continue;
                f.pattern = QRegularExpression(pattern, QRegularExpression::DotMatchesEverythingOption);
                m_englishFilled.push_back(std::move(f));
            }
            // The text with the most fixed characters is tried first, so the closest fit wins.
            // "Order 7 not found" fits both "Order %1" (6) and "Order %1 not found" (16); the
            // longer one captures "7" instead of "7 not found". Equal lengths go by key, to keep
            // the result independent of hash order.
            std::sort(m_englishFilled.begin(), m_englishFilled.end(), [](const FilledText &a, const FilledText &b) {
                return a.written != b.written ? a.written > b.written : a.key < b.key;
            });
        }
    const QString bare = message.trimmed();
    for (const FilledText &f : m_englishFilled) {
        const auto m = f.pattern.match(bare);
        if (!m.hasMatch())
            continue;
        // Ten slots let the place digit 1 to 9 serve directly as the index; slot 0 stays empty. A
        // place that the English text lacks is filled with nothing.
        QStringList values(10);
        for (int i = 0; i < f.places.size(); ++i)
            values[f.places[i]] = m.captured(i + 1);
        // The language's text with each place filled in one pass (a value holding "%2" stays as it is).
        const QString words = text(f.key);
        static const QRegularExpression place(QStringLiteral("%([1-9])"));
        QString shown;
        qsizetype at = 0;
        // Values go in by number, not position, so a translation may reorder them: with values 3
        // and 10 captured for %1 and %2, "%2 / %1" gives "10 / 3".
        for (auto p = place.globalMatch(words); p.hasNext();) {
            const auto hit = p.next();
            shown += words.mid(at, hit.capturedStart() - at) + values[hit.captured(1).toInt()];
            at = hit.capturedEnd();
        }
        return shown + words.mid(at);
    }
    return message;
}

// Tells whether a shown text comes from the tables: as a key of any of them, or as a wording,
// plain or filled in, of the language in force or English. Blank text never counts.
bool LocalString::isTableText(const QString &shown) const
{
    const QString text = shown.trimmed();
    if (text.isEmpty())
        return false;
    for (const auto &[name, table] : m_tables)
        if (table.contains(shown) || table.contains(text))
            return true;
    // The texts of the language in force and of English, each as is and, with placeholders, as a pattern.
    static const QRegularExpression placeholder(QStringLiteral("%s|%\\d"));
    // The chain is empty when the locale is, so English is added here if it is not already in it.
    std::vector<const Table *> chain = m_chain;
    for (const auto &[name, table] : m_tables)
        if (name == kFallbackLocale && std::find(chain.begin(), chain.end(), &table) == chain.end())
            chain.push_back(&table);
    for (const Table *table : chain) {
        // The texts and patterns of a table are prepared once and cached under its address, so
        // switching languages back and forth does not rebuild them.
        auto it = m_tableTexts.find(table);
        if (it == m_tableTexts.end()) {
            TableTexts k;
            for (auto e = table->begin(); e != table->end(); ++e) {
                const QString value = e.value().trimmed();
                k.whole.insert(value);
                // A text of placeholders alone ("%1 %2") would take any text.
                static const QRegularExpression letter(QStringLiteral("\\p{L}"));
                if (!placeholder.match(value).hasMatch() || !letter.match(QString(value).remove(placeholder)).hasMatch())
                    continue;
                // Each placeholder becomes ".*", so "Only %1 left" also accepts an empty value,
                // unlike the patterns of sentText(), which need at least one character.
                QStringList pieces;
                for (const QString &piece : value.split(placeholder))
                    pieces << QRegularExpression::escape(piece);
                k.filled.emplace_back(QStringLiteral("^") + pieces.join(QStringLiteral(".*")) + QStringLiteral("$"),
                                      QRegularExpression::DotMatchesEverythingOption);
            }
            it = m_tableTexts.insert(table, std::move(k));
        }
        // ... and in capitals, as some screens show a text ("PLEASE ENTER TABLE NO.").
        if (it->whole.contains(text) || (text == text.toUpper() && it->whole.contains(text.toLower())))
            return true;
        // The lookup above only finds wordings that are all lower case; "Please enter table no."
        // needs this case-blind scan. Scripts without capitals equal their own upper case, so
        // their texts are scanned as well.
        if (text == text.toUpper())
            for (const QString &value : it->whole)
                if (value.compare(text, Qt::CaseInsensitive) == 0)
                    return true;
        // The patterns do respect case, so a filled-in text shown in capitals is not matched to a
        // mixed-case wording.
        for (const QRegularExpression &re : it->filled)
            if (re.match(text).hasMatch())
                return true;
    }
    return false;
}

// Maps a server code or name to its table key, ignoring case and outer spaces: " Dine in " becomes
// "DINE_IN" and gives "dine_in". An unknown code gives an empty string, which codeText() takes as
// having no key.
QString LocalString::codeKey(const QString &code)
{
    static const QHash<QString, QString> kKeys{
        {QStringLiteral("CASH"), QStringLiteral("cash")},
        {QStringLiteral("CARD"), QStringLiteral("card")},
        {QStringLiteral("UPI"), QStringLiteral("upi")},
        {QStringLiteral("CREDIT"), QStringLiteral("credit")},
        {QStringLiteral("CHEQUE"), QStringLiteral("cheque")},
        {QStringLiteral("DINE_IN"), QStringLiteral("dine_in")},
        {QStringLiteral("TAKE_AWAY"), QStringLiteral("take_away")},
        {QStringLiteral("PICKUP"), QStringLiteral("appt_type_PICKUP")},
        {QStringLiteral("DELIVERY"), QStringLiteral("appt_type_DELIVERY")},
        {QStringLiteral("ONLINE_DELIVERY"), QStringLiteral("code_online_delivery")},
        {QStringLiteral("ONLINE_PICKUP"), QStringLiteral("code_online_pickup")},
        {QStringLiteral("ONLINE_DINE_IN"), QStringLiteral("code_online_dine_in")},
        {QStringLiteral("PENDING"), QStringLiteral("pending")},
        {QStringLiteral("ACCEPTED"), QStringLiteral("accepted")},
        {QStringLiteral("CONFIRMED"), QStringLiteral("confirmed")},
        {QStringLiteral("PREPARING"), QStringLiteral("preparing")},
        {QStringLiteral("READY"), QStringLiteral("ready")},
        {QStringLiteral("OUT_FOR_DELIVERY"), QStringLiteral("code_out_for_delivery")},
        {QStringLiteral("DELIVERED"), QStringLiteral("delivered")},
        {QStringLiteral("COMPLETED"), QStringLiteral("completed")},
        {QStringLiteral("CANCELLED"), QStringLiteral("cancelled")},
        {QStringLiteral("REJECTED"), QStringLiteral("rejected")},
        {QStringLiteral("RETURNED"), QStringLiteral("returned")},
        {QStringLiteral("PAID"), QStringLiteral("code_paid")},
        {QStringLiteral("PARTIAL"), QStringLiteral("code_partial")},
        // The orders list's filter chips.
        {QStringLiteral("ALL"), QStringLiteral("all")},
        {QStringLiteral("CASH_+_UPI"), QStringLiteral("pai_cash_upi")},
        {QStringLiteral("OTHER"), QStringLiteral("ct_others")},
        {QStringLiteral("OTHERS"), QStringLiteral("ct_others")},
        {QStringLiteral("ZOMATO"), QStringLiteral("zomato")},
        {QStringLiteral("SWIGGY"), QStringLiteral("swiggy")},
        {QStringLiteral("ZOMATO_DINE_IN"), QStringLiteral("ct_zomato_dine_in")},
        {QStringLiteral("SWIGGY_DINE_IN"), QStringLiteral("ct_swiggy_dine_in")},
        {QStringLiteral("APPOINTMENT"), QStringLiteral("ct_appointment")},
        {QStringLiteral("RETAIL"), QStringLiteral("ct_retail")},
        {QStringLiteral("WHOLESALE"), QStringLiteral("ct_wholesale")},
        // An order's type: placed on the store's website.
        {QStringLiteral("WEB"), QStringLiteral("code_web")},
        // The staff list's user types.
        {QStringLiteral("STAFF"), QStringLiteral("staff")},
        {QStringLiteral("MANAGER"), QStringLiteral("manager")},
        // A saved printer's connection type.
        {QStringLiteral("NETWORK"), QStringLiteral("Network")},
        {QStringLiteral("BLUETOOTH"), QStringLiteral("bt")},
        // The server's business categories and their parents, by name (the sign-up picker, the store editor).
        {QStringLiteral("KIRANA_STORE"), QStringLiteral("store_cat_kirana_store")},
        {QStringLiteral("ELECTRONICS"), QStringLiteral("store_cat_electronics")},
        {QStringLiteral("SUPERMARKET"), QStringLiteral("store_cat_supermarket")},
        {QStringLiteral("RESTAURANT"), QStringLiteral("store_cat_restaurant")},
        {QStringLiteral("CAFE"), QStringLiteral("store_cat_cafe")},
        {QStringLiteral("FOOD_&_BEVERAGE"), QStringLiteral("store_cat_food_beverage")},
    };
    return kKeys.value(code.trimmed().toUpper().replace(QLatin1Char(' '), QLatin1Char('_')));
}

// Picks between the table's wording and the caller's English text. The English text is used when
// the code is unknown or has no wording; a wording that differs in more than case, underscores or
// spacing wins over it.
QString LocalString::codeText(const QString &code, const QString &english, int) const
{
    const QString key = codeKey(code);
    if (key.isEmpty())
        return english;
    const QString shown = text(key);
    auto plain = [](QString t) { return t.replace(QLatin1Char('_'), QLatin1Char(' ')).simplified().toLower(); };
    if (shown.isEmpty() || shown == key)
        return english;
    if (plain(shown) != plain(english))
        return shown;
    // The caller's casing ("CASH" on a chip, "Dine In" on a tile) is kept where the table words it the same, but
    // a name every table writes alike ("UPI") is shown as written, never as the caller cased it ("Upi").
    for (const auto &[name, table] : m_tables) {
        const auto it = table.constFind(key);
        // One table that words the key differently is enough to keep the caller's casing; tables
        // without the key have no say.
        if (it != table.constEnd() && it.value() != shown)
            return english;
    }
    return shown;
}

QString LocalString::trFill(const QString &key, const QString &value, int) const
{
    return fill(text(key), value);
}

void LocalString::setLocale(const QString &locale)
{
    // Setting the same locale again is silent: no new revision and no signal.
    if (locale == m_locale)
        return;
    m_locale = locale;
    // The chain and the revision are updated before the signal, so a listener that calls text() at
    // once gets the new language.
    resolve();
    ++m_revision;
    Q_EMIT languageChanged();
}

void LocalString::updateLocale(const QString &locale)
{
    setLocale(locale);
    // Sent even if the locale did not change. Queued, so it arrives from the event loop after the
    // caller has finished, not in the middle of the handler that made the choice.
    QMetaObject::invokeMethod(
        this, [this] { Q_EMIT rebuildRequested(); }, Qt::QueuedConnection);
}
