#pragma once
// What a screen shows in a language other than English: the visible texts (labels, field texts and
// hints) under an item, and the words among them that belong to the English table but to no text of
// the language in force (so "GST" or "KOT", which the Hindi table writes too in its translated texts,
// pass; a text the table only copies from English lets nothing through), names aside.

#include "i18n/LocalString.h"

#include <QQuickItem>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>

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

inline void visibleTexts(QQuickItem *item, QStringList &out, int depth = 0)
{
    if (!item || !item->isVisible() || item->opacity() <= 0.01 || depth > 80)
        return;
    for (const char *prop : {"text", "placeholderText"}) {
        const QVariant v = item->property(prop);
        if (v.typeId() == QMetaType::QString && !v.toString().trimmed().isEmpty())
            out << v.toString();
    }
    for (QQuickItem *child : item->childItems())
        visibleTexts(child, out, depth + 1);
}

// "text: word" for every English word shown under `root`; `names` (lower case) are let through.
inline QStringList englishWordsShown(QQuickItem *root, const QString &locale, const QSet<QString> &names = {})
{
    const LocalString::Table *en = nullptr, *own = nullptr;
    for (const auto &[code, table] : LocalString::instance().tables()) {
        if (code == QLatin1String("en_US"))
            en = &table;
        else if (code == locale)
            own = &table;
    }
    if (!en || !own)
        return {QStringLiteral("no table for ") + locale};
    const QSet<QString> english = tableWords(*en), local = tableWords(*own, en);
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
