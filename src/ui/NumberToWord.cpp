/*
 * Turns a rupee amount into words by splitting it into whole rupees and paise and spelling both
 * with integerWords(). That function cuts a number into crore, lakh, thousand and a rest, and
 * hands the groups to threeDigits() and twoDigits(). The helpers work in lower case and return
 * empty text for 0, which lets callers leave out empty parts; capitals are added once, at the end.
 */
#include "ui/NumberToWord.h"

#include <QJSEngine>
#include <QStringList>
#include <cmath>

namespace {
// The index is the number itself. Entry 0 is empty so that a zero adds no word.
const char *const kOnes[] = {"",         "one",     "two",     "three",     "four",     "five",    "six",
                             "seven",    "eight",   "nine",    "ten",       "eleven",   "twelve",  "thirteen",
                             "fourteen", "fifteen", "sixteen", "seventeen", "eighteen", "nineteen"};
const char *const kTens[] = {"", "", "twenty", "thirty", "forty", "fifty", "sixty", "seventy", "eighty", "ninety"};

// `n` must be from 0 to 99, as it indexes the tables directly. Below 20 the words are irregular
// and come whole from kOnes, so the first two entries of kTens are not used.
QString twoDigits(int n)
{
    if (n < 20)
        return QString::fromLatin1(kOnes[n]);
    QString s = QString::fromLatin1(kTens[n / 10]);
    if (n % 10)
        s += QLatin1Char(' ') + QString::fromLatin1(kOnes[n % 10]);
    return s;
}

// Up to 1,999 (the crore group), ones word of the hundreds.
QString threeDigits(qint64 n)
{
    QString s;
    if (n >= 100) {
        // The hundreds are not limited to one digit: 1250 gives 12 and 50, "twelve hundred and
        // fifty".
        const qint64 hundreds = n / 100;
        s = (hundreds < 20 ? QString::fromLatin1(kOnes[hundreds]) : NumberToWord::integerWords(hundreds)) +
            QStringLiteral(" hundred");
        if (n % 100)
            s += QStringLiteral(" and ");
    }
    if (n % 100)
        s += twoDigits(int(n % 100));
    return s;
}

QString capitalizeWords(const QString &text)
{
    QStringList words = text.trimmed().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (QString &w : words)
        w = w.left(1).toUpper() + w.mid(1).toLower();
    return words.join(QLatin1Char(' '));
}
} // namespace

NumberToWord *NumberToWord::create(QQmlEngine *, QJSEngine *)
{
    static NumberToWord *n = new NumberToWord; // lives as long as the process
    QJSEngine::setObjectOwnership(n, QJSEngine::CppOwnership);
    return n;
}

// `n` must not be negative. 12,345,678 splits into 1 crore, 23 lakh, 45 thousand and 678; groups
// that are 0 are left out.
QString NumberToWord::integerWords(qint64 n)
{
    QStringList parts;
    const qint64 crore = n / 10'000'000;
    const qint64 lakh = (n / 100'000) % 100;
    const qint64 thousand = (n / 1'000) % 100;
    const qint64 rest = n % 1'000;
    // From 2,000 crore on, the count is spelled by this same function: 25,000 crore becomes
    // "twenty five thousand crore". The recursion ends because the count is ten million times
    // smaller than `n`.
    if (crore)
        parts << (crore < 2000 ? threeDigits(crore) : integerWords(crore)) + QStringLiteral(" crore");
    if (lakh)
        parts << threeDigits(lakh) + QStringLiteral(" lakh");
    if (thousand)
        parts << threeDigits(thousand) + QStringLiteral(" thousand");
    if (rest)
        parts << threeDigits(rest);
    return parts.join(QLatin1Char(' '));
}

QString NumberToWord::convertNumberToWords(double amount)
{
    if (amount == 0)
        return QStringLiteral("Zero Rupees");
    // Converting an infinity or NaN to qint64 is undefined, so it has to be turned away before the
    // split.
    if (!std::isfinite(amount))
        return {};
    amount = std::fabs(amount);
    const qint64 rupees = qint64(std::floor(amount));
    // Rounded, not cut off: 0.29 * 100 is slightly below 29 in a double and would otherwise lose a
    // paisa.
    const qint64 paise = qint64(std::llround((amount - double(rupees)) * 100));
    QString text;
    const QString rupeeWords = integerWords(rupees);
    // Below one rupee this part stays empty, so 0.5 gives "Fifty Paise" without a leading "And".
    if (!rupeeWords.isEmpty())
        text = rupeeWords + QStringLiteral(" rupee") + (rupees >= 2 ? QStringLiteral("s") : QString());
    if (paise > 0) {
        if (!text.isEmpty())
            text += QStringLiteral(" and ");
        text += integerWords(paise) + QStringLiteral(" paise");
    }
    return capitalizeWords(text);
}
