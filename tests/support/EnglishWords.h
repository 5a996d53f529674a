#pragma once
// What a screen shows in a language other than English: the visible texts (labels, field texts and
// hints) under an item, and the words among them that belong to the English table but to no text of
// the language in force (so "GST" or "KOT", which the Hindi table writes too in its translated texts,
// pass; a text the table only copies from English lets nothing through), names aside.

#include "i18n/LocalString.h"

#include <QFile>
#include <QHash>
#include <QQuickItem>
#include <QLocale>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <algorithm>
#include <utility>

namespace kiravo::test {

// The words of a table's texts; with `unlike`, only of the texts that differ from that table's.
inline QSet<QString> tableWords(const LocalString::Table &table, const LocalString::Table *unlike = nullptr)
{
    static const QRegularExpression word(QStringLiteral("[A-Za-z]{2,}"));
    QSet<QString> out;
    for (auto e = table.begin(); e != table.end(); ++e) {
        if (unlike && unlike->value(e.key()) == e.value())
            continue;
        for (auto it = word.globalMatch(e.value()); it.hasNext();)
            out.insert(it.next().captured().toLower());
    }
    return out;
}

// The English table and `locale`'s; null where there is none.
inline std::pair<const LocalString::Table *, const LocalString::Table *> englishAndOwnTables(const QString &locale)
{
    const LocalString::Table *en = nullptr, *own = nullptr;
    for (const auto &[code, table] : LocalString::instance().tables()) {
        if (code == QLatin1String("en_US"))
            en = &table;
        else if (code == locale)
            own = &table;
    }
    return {en, own};
}

inline void visibleTexts(QQuickItem *item, QStringList &out, int depth = 0)
{
    if (!item || !item->isVisible() || item->opacity() <= 0.01 || depth > 80)
        return;
    for (const char *prop : {"text", "placeholderText"}) {
        const QVariant v = item->property(prop);
        if (v.typeId() == QMetaType::QString && !v.toString().trimmed().isEmpty())
            out << v.toString();
    }
    // An item that draws several texts as one picture lists them.
    if (const QVariant v = item->property("texts"); v.typeId() == QMetaType::QStringList)
        out << v.toStringList();
    for (QQuickItem *child : item->childItems())
        visibleTexts(child, out, depth + 1);
}

// "text: word" for every English word shown under `root`; `names` (lower case) are let through.
inline QStringList englishWordsShown(QQuickItem *root, const QString &locale, const QSet<QString> &names = {})
{
    const auto [enTable, ownTable] = englishAndOwnTables(locale);
    const LocalString::Table *en = enTable, *own = ownTable;
    if (!en || !own)
        return {QStringLiteral("no table for ") + locale};
    const QSet<QString> english = tableWords(*en);
    QSet<QString> local = tableWords(*own, en);
    // The language's own clock markers (Hindi writes "3:00 PM" in Latin letters too).
    const QLocale clock(locale);
    local << clock.amText().toLower() << clock.pmText().toLower();
    static const QRegularExpression word(QStringLiteral("[A-Za-z]{2,}"));
    QStringList texts, found;
    visibleTexts(root, texts);
    for (const QString &t : std::as_const(texts))
        for (auto it = word.globalMatch(t); it.hasNext();) {
            const QString w = it.next().captured().toLower();
            if (english.contains(w) && !local.contains(w) && !names.contains(w))
                found << t + QStringLiteral(": ") + w;
        }
    found.removeDuplicates();
    return found;
}

} // namespace kiravo::test

namespace kiravo::test {

// The texts a stand-in feature file writes into its answers: every quoted literal of the file (the
// server's own words, which no language table translates), the fixed pieces of its template literals
// ("${n} active" gives "active"), and each code with its underscores as spaces, as a status chip shows it.
inline QStringList quotedTexts(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // (No raw strings here: moc reads this header.) Template literals first (their placeholders may hold quotes of their own), then the plain ones.
    static const QRegularExpression templated(QStringLiteral("`([^`\\n]*)`"));
    // Every literal, short ones too ('1' beside 'Main Hall'), so the quotes pair as the source does; the short
    // ones are dropped below.
    static const QRegularExpression quoted(QStringLiteral("\"([^\"\\n]*)\"|'([^'\\n]*)'"));
    static const QRegularExpression placeholder(QStringLiteral("\\$\\{[^}]*\\}"));
    QString source = QString::fromUtf8(file.readAll());
    QStringList texts;
    for (auto it = templated.globalMatch(source); it.hasNext();) {
        const QString t = it.next().captured(1);
        texts << t;
        // a quoted text inside a placeholder (`${a ? 'Name' : …}`)
        for (auto inner = quoted.globalMatch(t); inner.hasNext();) {
            const QRegularExpressionMatch m = inner.next();
            texts << (m.captured(1).isEmpty() ? m.captured(2) : m.captured(1));
        }
    }
    source.remove(templated);
    for (auto it = quoted.globalMatch(source); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        texts << (m.captured(1).isEmpty() ? m.captured(2) : m.captured(1));
    }
    QStringList out;
    for (const QString &text : std::as_const(texts)) {
        for (const QString &piece : text.split(placeholder, Qt::SkipEmptyParts)) {
            const QString t = piece.trimmed();
            if (t.size() < 2)
                continue;
            out << t;
            if (t.contains(QLatin1Char('_')))
                out << QString(t).replace(QLatin1Char('_'), QLatin1Char(' '));
        }
    }
    return out;
}

// As englishWordsShown, with the server's texts taken out of each shown text first (longest first), so
// "Sharma Dairy Distributors" beside a label leaves only the label to look at.
inline QStringList englishWordsBeyond(QQuickItem *root, const QString &locale, QStringList serverTexts)
{
    const auto [enTable, ownTable] = englishAndOwnTables(locale);
    const LocalString::Table *en = enTable, *own = ownTable;
    if (!en || !own)
        return {QStringLiteral("no table for ") + locale};
    std::sort(serverTexts.begin(), serverTexts.end(), [](const QString &a, const QString &b) { return a.size() > b.size(); });
    const QSet<QString> english = tableWords(*en);
    QSet<QString> local = tableWords(*own, en);
    // The language's own clock markers (Hindi writes "3:00 PM" in Latin letters too).
    const QLocale clock(locale);
    local << clock.amText().toLower() << clock.pmText().toLower();
    static const QRegularExpression word(QStringLiteral("[A-Za-z]{2,}"));
    QStringList texts, found;
    visibleTexts(root, texts);
    for (const QString &t : std::as_const(texts)) {
        QString rest = t;
        for (const QString &s : std::as_const(serverTexts)) {
            if (s.size() >= 4)
                rest.replace(s, QStringLiteral(" "));
            else // a short piece ("to") only as a word of its own
                rest.replace(QRegularExpression(QStringLiteral("\\b") + QRegularExpression::escape(s) + QStringLiteral("\\b")),
                             QStringLiteral(" "));
        }
        for (auto it = word.globalMatch(rest); it.hasNext();) {
            const QString w = it.next().captured().toLower();
            if (english.contains(w) && !local.contains(w))
                found << t + QStringLiteral(": ") + w;
        }
    }
    found.removeDuplicates();
    return found;
}

// The texts under `root` that are a bare code ("DAMAGE") the language's table writes in its own words
// (`mcode_` keys): a fixed choice shown raw, which the server's texts would otherwise let through.
inline QStringList codesShownRaw(QQuickItem *root, const QString &locale)
{
    const auto [enTable, ownTable] = englishAndOwnTables(locale);
    const LocalString::Table *en = enTable, *own = ownTable;
    if (!en || !own || !root)
        return {};
    static const QRegularExpression bare(QStringLiteral("^[A-Z][A-Z_]+$"));
    QStringList texts, found;
    visibleTexts(root, texts);
    for (const QString &t : std::as_const(texts)) {
        const QString code = t.trimmed();
        const QString key = QStringLiteral("mcode_") + code;
        if (bare.match(code).hasMatch() && en->contains(key) && own->contains(key) && own->value(key) != en->value(key)
            && own->value(key) != code)
            found << t + QStringLiteral(": a code shown raw");
    }
    found.removeDuplicates();
    return found;
}

// englishWordsBeyond over a screen and every open popup of its window, each finding led by `what`.
inline QStringList englishWordsOnScreen(QObject *window, QQuickItem *page, const QString &what, const QString &locale,
                                        const QStringList &serverTexts)
{
    QStringList found;
    if (!page)
        found << what + QStringLiteral(": not shown");
    for (const QString &f : englishWordsBeyond(page, locale, serverTexts))
        found << what + QStringLiteral(": ") + f;
    for (QObject *o : window->findChildren<QObject *>())
        if (o->inherits("QQuickPopup") && o->property("opened").toBool())
            if (auto *content = qobject_cast<QQuickItem *>(o->property("contentItem").value<QObject *>()))
                for (const QString &f : englishWordsBeyond(content, locale, serverTexts))
                    found << what + QStringLiteral(" (popup): ") + f;
    return found;
}


} // namespace kiravo::test

namespace kiravo::test {

// Latin words a Hindi or Bengali screen shows that an English dictionary (or the English table) also holds,
// each a name, a code or a brand word the language writes so too, with why. Every other such word fails.
inline const QHash<QString, QString> kLanguageNames{
    {QStringLiteral("upi"), QStringLiteral("the payment network's name")},
    {QStringLiteral("gst"), QStringLiteral("the tax's name")},
    {QStringLiteral("cgst"), QStringLiteral("the tax's name")},
    {QStringLiteral("sgst"), QStringLiteral("the tax's name")},
    {QStringLiteral("igst"), QStringLiteral("the tax's name")},
    {QStringLiteral("kot"), QStringLiteral("the kitchen ticket's code, printed so")},
    {QStringLiteral("hsn"), QStringLiteral("the tax code's name")},
    {QStringLiteral("otp"), QStringLiteral("the one-time password's code")},
    {QStringLiteral("whatsapp"), QStringLiteral("a brand")},
    {QStringLiteral("kiravo"), QStringLiteral("the application's name")},
    {QStringLiteral("am"), QStringLiteral("the clock's marker, which Hindi and Bengali write in Latin too")},
    {QStringLiteral("pm"), QStringLiteral("the clock's marker, which Hindi and Bengali write in Latin too")},
    {QStringLiteral("grn"), QStringLiteral("the goods receipt's code, printed so")},
    {QStringLiteral("qr"), QStringLiteral("the code's name")},
    {QStringLiteral("pos"), QStringLiteral("the point of sale's code")},
    {QStringLiteral("url"), QStringLiteral("a web address's name")},
    {QStringLiteral("ifsc"), QStringLiteral("the bank branch code's name")},
    {QStringLiteral("fssai"), QStringLiteral("the food licence's name")},
    {QStringLiteral("mrp"), QStringLiteral("the printed price's code (maximum retail price)")},
    {QStringLiteral("id"), QStringLiteral("the code's name")},
    {QStringLiteral("usb"), QStringLiteral("the port's name")},
    {QStringLiteral("pdf"), QStringLiteral("the file kind's name")},
    {QStringLiteral("mb"), QStringLiteral("the unit of a download's speed")},
    {QStringLiteral("ai"), QStringLiteral("the purchase and poster tools' name")},
    {QStringLiteral("ctrl"), QStringLiteral("the key's name as printed on the keyboard")},
    {QStringLiteral("google"), QStringLiteral("a brand")},
    {QStringLiteral("paytm"), QStringLiteral("a brand")},
    {QStringLiteral("phonepe"), QStringLiteral("a brand")},
    {QStringLiteral("dunzo"), QStringLiteral("a brand")},
    {QStringLiteral("swiggy"), QStringLiteral("a brand")},
    {QStringLiteral("zomato"), QStringLiteral("a brand")},
    {QStringLiteral("vendalo"), QStringLiteral("a brand")},
    {QStringLiteral("youtube"), QStringLiteral("a brand")},
    {QStringLiteral("mm"), QStringLiteral("the unit of a label's size, as the label printer names it")},
    {QStringLiteral("apt"), QStringLiteral("the booking number's prefix, as the server numbers bookings (APT1001)")},
};

// Debian's English word list (the wamerican package, which scripts/setup installs), folded to lower case and
// without possessives: a word it holds reads as English to anyone, whatever table it came from. Empty when
// the list is missing (a check built on it must fail then, not pass).
inline const QSet<QString> &dictionaryWords()
{
    static const QSet<QString> words = [] {
        QSet<QString> out;
        QFile file(QStringLiteral("/usr/share/dict/american-english"));
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
            return out;
        while (!file.atEnd()) {
            const QString w = QString::fromUtf8(file.readLine()).trimmed();
            if (w.size() >= 2 && !w.contains(QLatin1Char('\'')))
                out.insert(w.toLower());
        }
        return out;
    }();
    return words;
}

// What in one shown text of a Hindi or Bengali screen a reader takes for English or for the code's own
// words: a word the dictionary knows or one of the English table's own words (its abbreviations, "Qty",
// which no dictionary lists), unless `allowed` (lower case: names, codes and brand words) holds it; a camelCase
// or snake_case identifier ("isIncludeTax", "sel_cat"); an ISO date or time ("2026-12-01", "14:05:33").
inline QStringList dictionaryFindings(const QString &text, const QSet<QString> &allowed,
                                      const QSet<QString> &englishTableWords)
{
    static const QRegularExpression identifier(
        QStringLiteral("(?<![A-Za-z0-9_])([a-z]+[A-Z][A-Za-z0-9]*|[A-Za-z][A-Za-z0-9]*_[A-Za-z0-9_]*[A-Za-z0-9])(?![A-Za-z0-9_])"));
    static const QRegularExpression isoDate(QStringLiteral("(?<![\\d-])\\d{4}-(0[1-9]|1[0-2])-(0[1-9]|[12]\\d|3[01])(?!\\d)"));
    static const QRegularExpression isoTime(QStringLiteral("(?<![\\d:])([01]\\d|2[0-3]):[0-5]\\d:[0-5]\\d(\\.\\d+)?(Z|[+-]\\d{2}:?\\d{2})?(?![\\d:])"));
    static const QRegularExpression word(QStringLiteral("[A-Za-z]{2,}"));
    QStringList found;
    if (const auto m = isoDate.match(text); m.hasMatch())
        found << QStringLiteral("an ISO date \"") + m.captured() + '"';
    if (const auto m = isoTime.match(text); m.hasMatch())
        found << QStringLiteral("an ISO time \"") + m.captured() + '"';
    QString rest = text;
    for (auto it = identifier.globalMatch(text); it.hasNext();) {
        const QString id = it.next().captured(1);
        if (allowed.contains(id.toLower()))
            continue;
        found << QStringLiteral("an identifier \"") + id + '"';
        rest.replace(id, QStringLiteral(" "));
    }
    // A code of letters and figures (a registration number "KA01AB1234", a coupon "SAVE20") is no word.
    static const QRegularExpression code(QStringLiteral("(?<![A-Za-z0-9])(?=[A-Za-z]*\\d)(?=\\d*[A-Za-z])[A-Za-z0-9]{3,}(?![A-Za-z0-9])"));
    rest.replace(code, QStringLiteral(" "));
    const QSet<QString> &dictionary = dictionaryWords();
    for (auto it = word.globalMatch(rest); it.hasNext();) {
        const QString w = it.next().captured();
        const QString lower = w.toLower();
        if (allowed.contains(lower))
            continue;
        if (dictionary.contains(lower) || englishTableWords.contains(lower))
            found << QStringLiteral("an English word \"") + w + '"';
    }
    found.removeDuplicates();
    return found;
}

} // namespace kiravo::test

namespace kiravo::test {

// dictionaryFindings over every shown text under `page` and the open popups of `window`, the server's texts
// (its records and messages) taken out first, each finding led by `what`.
inline QStringList dictionaryWordsOnScreen(QObject *window, QQuickItem *page, const QString &what,
                                           QStringList serverTexts, const QSet<QString> &allowed)
{
    std::sort(serverTexts.begin(), serverTexts.end(), [](const QString &a, const QString &b) { return a.size() > b.size(); });
    const auto [enTable, ownTable] = englishAndOwnTables(QStringLiteral("en_US"));
    const QSet<QString> english = enTable ? tableWords(*enTable) : QSet<QString>{};
    QStringList texts;
    if (page)
        visibleTexts(page, texts);
    for (QObject *o : window->findChildren<QObject *>())
        if (o->inherits("QQuickPopup") && o->property("opened").toBool())
            if (auto *content = qobject_cast<QQuickItem *>(o->property("contentItem").value<QObject *>()))
                visibleTexts(content, texts);
    texts.removeDuplicates();
    static const QRegularExpression markup(QStringLiteral("<[^>]*>"));
    QStringList found;
    for (const QString &t : std::as_const(texts)) {
        QString rest = t;
        rest.remove(markup);
        if (dictionaryFindings(rest, allowed, english).isEmpty())
            continue;
        for (const QString &s : std::as_const(serverTexts))
            if (s.size() >= 4)
                rest.replace(s, QStringLiteral(" "), Qt::CaseInsensitive);
        for (const QString &f : dictionaryFindings(rest, allowed, english))
            found << what + QStringLiteral(": ") + f + QStringLiteral(" in \"") + t + '"';
    }
    // A figure in litres with the Latin "L" beside it ("500.00 L", "0.0 L"): the tables word the unit.
    static const QRegularExpression latinLitre(QStringLiteral("(?<![A-Za-z0-9.])\\d+(?:[.,]\\d+)?\\s?L(?![A-Za-z0-9])"));
    for (const QString &t : std::as_const(texts)) {
        QString rest = t;
        rest.remove(markup);
        for (const QString &s : std::as_const(serverTexts))
            if (s.size() >= 4)
                rest.replace(s, QStringLiteral(" "), Qt::CaseInsensitive);
        if (const auto m = latinLitre.match(rest); m.hasMatch())
            found << what + QStringLiteral(": a Latin litre unit \"") + m.captured() + QStringLiteral("\" in \"") + t + '"';
    }
    return found;
}

} // namespace kiravo::test

namespace kiravo::test {

// An English text of the tables as the words it names: lower case, "_" and "-" as spaces, placeholders as "#",
// without articles and the words of politeness, each word in its singular and its full spelling ("Qty" is
// "quantity", "Batches" "batch"), words that name one thing as one ("Remove" is "delete"). Two texts whose words
// differ so name different things, and a language gives them different words.
inline QSet<QString> namedWords(const QString &english)
{
    static const QHash<QString, QString> spelled{
        {"qty", "quantity"}, {"amt", "amount"}, {"canceled", "cancelled"}, {"disc", "discount"}, {"inv", "invoice"},
        {"temp", "temperature"}, {"req", "requested"}, {"logout", "log out"}, {"addons", "add on"}, {"addon", "add on"},
        {"config", "configuration"}, {"info", "information"}, {"min", "minute"}, {"na", "not available"},
        {"unavailable", "not available"}, {"pvt", "private"}, {"ltd", "limited"}, {"cont", "continue"},
        {"tod", "today"}, {"ytd", "yesterday"}, {"sal", "sale"}, {"alternative", "alternate"}, {"ons", "on"},
        {"d", "detail"}};
    // Words of one thing, each with the word it is read as.
    static const QHash<QString, QString> oneThing{
        {"remove", "delete"}, {"dismiss", "delete"}, {"pick", "select"}, {"percentage", "percent"}, {"overall", "total"},
        {"udhaar", "credit"}, {"error", "failed"}, {"could", "failed"}, {"invalid", "valid"}, {"proceed", "continue"},
        {"finish", "complete"}, {"configuration", "setting"}, {"mode", "method"}, {"greater", "above"}, {"exceed", "above"},
        {"than", "above"}, {"more", "above"}, {"comment", "remark"}, {"preview", "view"}, {"fulfilled", "completed"}};
    static const QSet<QString> stop{"a", "an", "the", "of", "to", "in", "on", "for", "is", "are", "be", "please", "your",
                                    "this", "that", "it", "by", "with", "and", "you", "do", "want", "sure"};
    static const QRegularExpression placeholder(QStringLiteral("%\\d|%s"));
    static const QRegularExpression other(QStringLiteral("[^a-z0-9# ]"));
    QString text = english.toLower();
    text.replace(QLatin1Char('_'), QLatin1Char(' ')).replace(QLatin1Char('-'), QLatin1Char(' ')).replace(QStringLiteral("(s)"), QStringLiteral("s"));
    text.replace(placeholder, QStringLiteral(" # ")).replace(other, QStringLiteral(" "));
    auto singular = [](QString w) {
        if (w.size() > 3 && w.endsWith(QLatin1String("ies")))
            return w.chopped(3) + QLatin1Char('y');
        if (w.size() > 4 && (w.endsWith(QLatin1String("ches")) || w.endsWith(QLatin1String("shes")) || w.endsWith(QLatin1String("xes"))))
            return w.chopped(2);
        if (w.size() > 3 && w.endsWith(QLatin1Char('s')) && !w.endsWith(QLatin1String("ss")))
            return w.chopped(1);
        return w;
    };
    QSet<QString> out;
    for (const QString &word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        for (const QString &piece : spelled.value(word, word).split(QLatin1Char(' '))) {
            const QString w = singular(spelled.value(singular(piece), singular(piece)));
            if (!stop.contains(w))
                out.insert(oneThing.value(w, w));
        }
    return out;
}

} // namespace kiravo::test
