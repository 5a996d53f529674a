#pragma once
// What the money sequences share, through the counter's services (tst_moneysequences) and through the window
// (tst_moneywindow): the findings of a sequence (its actions, what differed from the money model and the
// faults known), readers of the stand-in's records and of a printed bill's bytes, and the checks of an order,
// a paper bill and the Z-report against the model.

#include "MoneyModel.h"
#include "core/Json.h"

#include <QByteArray>
#include <QDateTime>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTimeZone>
#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace moneyharness {
namespace mm = moneymodel;

// ---- the stand-in's records ----------------------------------------------------------------------------

inline QString str(const Json &v) { return v.is_string() ? QString::fromStdString(v.get<std::string>()) : QString(); }
inline double num(const Json &v)
{
    if (v.is_number())
        return v.get<double>();
    if (v.is_string())
        return QString::fromStdString(v.get<std::string>()).toDouble();
    return 0;
}
// A member of an object, null when it has none (a figure the server leaves out counts as 0).
inline const Json &at(const Json &o, const std::string &key)
{
    static const Json none;
    return o.is_object() && o.contains(key) ? o[key] : none;
}
inline Json orderIn(const Json &state, qint64 id)
{
    for (const Json &o : at(state, "orders"))
        if (at(o, "id").is_number() && o["id"].get<qint64>() == id)
            return o;
    return {};
}
// The server's stock figure of an item: the product's, or the variant's that holds its own; -1 when it has none.
inline double stockIn(const Json &state, const mm::Item &i)
{
    for (const Json &p : at(state, "products"))
        if (p["id"].get<qint64>() == i.productId) {
            if (i.ownStock && i.variantId)
                for (const Json &v : at(p, "variants"))
                    if (v["id"].get<qint64>() == *i.variantId)
                        return num(v["currentStockCount"]);
            return num(p["currentStockCount"]);
        }
    return -1;
}
// A customer's due on the server: the sum of the ledger of the live customer with that mobile.
inline double dueIn(const Json &state, const QString &phone)
{
    qint64 id = -1;
    for (const Json &c : at(state, "customers"))
        if (str(c["mobile"]) == phone && at(c, "deletedAt").is_null())
            id = c["id"].get<qint64>();
    double due = 0;
    for (const Json &d : at(state, "customerDues"))
        if (d["customerId"].is_number() && d["customerId"].get<qint64>() == id)
            due += num(d["amount"]);
    return mm::paise(due);
}

// ---- the day of a sequence ----------------------------------------------------------------------------

// A sequence is held to one day: the server files each bill under the day it is made, and the sequence reads
// the day's figures (the Z-report, the Dashboard's today) for the day it started. So a sequence that could run
// past midnight starts after it: the time to wait at `now` before a sequence that may last `longestMs` is 0
// when it ends within the day, else the rest of the day and a margin.
inline qint64 waitBeforeTheDay(const QDateTime &now, qint64 longestMs, qint64 marginMs = 2000)
{
    const qint64 left = now.msecsTo(now.date().addDays(1).startOfDay(now.timeZone()));
    return left > longestMs ? 0 : left + marginMs;
}
// The longest a sequence of `actions` may take: each action twice the slowest average of an action seen so far
// in the run (`slowestMs`), and never less than 10 s.
inline qint64 longestSequence(int actions, qint64 slowestMs) { return qint64(actions) * std::max<qint64>(10000, 2 * slowestMs); }
// A figure of the Dashboard's home card for `day` ("Sale", "SaleCount"): the server gives today's and
// yesterday's by its own clock, so a day that is no longer today is read under yesterday; none for an older day.
inline std::optional<double> homeFigure(const Json &home, const char *figure, const QDate &day, const QDate &today)
{
    const std::string key = std::string(figure);
    if (day == today)
        return num(at(home, "today" + key));
    if (day.addDays(1) == today)
        return num(at(home, "yesterday" + key));
    return std::nullopt;
}

// ---- the paper -----------------------------------------------------------------------------------------

// The texts a thermal job prints, in order: each run of printable characters between control codes.
inline QStringList printedTexts(const QByteArray &job)
{
    QStringList out;
    QByteArray run;
    auto flush = [&] {
        const QString t = QString::fromUtf8(run).trimmed();
        if (!t.isEmpty())
            out << t;
        run.clear();
    };
    for (int i = 0; i < job.size(); ++i) {
        const auto c = static_cast<unsigned char>(job[i]);
        if (c == 0x1b || c == 0x1d) { // ESC and GS take their command byte and one argument byte
            flush();
            i += 2;
        } else if (c < 0x20) {
            flush();
        } else {
            run += char(c);
        }
    }
    flush();
    return out;
}
// The figure printed after a label ("GRAND TOTAL:"), or none.
inline std::optional<double> printedFigure(const QStringList &texts, const QString &label)
{
    for (int i = 0; i + 1 < texts.size(); ++i)
        if (texts[i] == label) {
            bool ok = false;
            QString v = texts[i + 1];
            v.remove(QStringLiteral("(-)")).remove(QLatin1Char(' '));
            const double d = v.toDouble(&ok);
            if (ok)
                return d;
        }
    return std::nullopt;
}

// ---- the findings of a sequence ------------------------------------------------------------------------

// A fault known and not mended yet: a difference whose label starts with `label` is reported, not failed,
// until its mend lands.
struct KnownFault
{
    const char *label;
    const char *fault;
};

class Findings
{
public:
    QStringList actions;     // what was done so far, for a failing sequence's report
    QStringList differences; // what differed from the model so far
    QStringList knownSeen;   // differences of faults known
    QStringList kinds;       // the kind of each difference, for the long run's figures
    std::vector<KnownFault> knownFaults;
    // Bills with a percentage discount so far: a difference within a paisa each is named as such.
    int percentBills = 0;

    void clear()
    {
        actions.clear();
        differences.clear();
        knownSeen.clear();
        kinds.clear();
        percentBills = 0;
    }
    // A difference, and its kind (the figure's name without the customer or item it names) for the figures.
    void note(const QString &d, QString kind = {})
    {
        const QString line = QStringLiteral("after #%1 %2 → %3").arg(actions.size()).arg(actions.value(actions.size() - 1), d);
        kind = (kind.isEmpty() ? d : kind).section(QStringLiteral(" of "), 0, 0);
        if (kind.startsWith(QLatin1String("server due")) || kind.startsWith(QLatin1String("server line")))
            kind = kind.section(QLatin1Char(' '), 0, 1);
        for (const KnownFault &k : knownFaults)
            if (d.startsWith(QLatin1String(k.label))) {
                knownSeen << line;
                kinds << QStringLiteral("known (%1): %2").arg(QString::fromLatin1(k.fault), kind);
                return;
            }
        differences << line;
        kinds << kind;
    }
    void differ(const QString &what, double app, double model)
    {
        if (mm::same(app, model))
            return;
        const QString d = QStringLiteral("%1: %2, the model %3").arg(what).arg(app, 0, 'f', 2).arg(model, 0, 'f', 2);
        if (percentBills > 0 && std::abs(app - model) <= 0.01 * percentBills + 1e-6)
            note(QStringLiteral("paisa of a percentage discount: ") + d, QStringLiteral("paisa of a percentage discount: ") + what);
        else
            note(d, what);
    }
    void differ(const QString &what, const QString &app, const QString &model)
    {
        if (app != model)
            note(QStringLiteral("%1: %2, the model %3").arg(what, app, model), what);
    }
    QString report(quint32 seed, const QString &where = {}) const
    {
        return QStringLiteral("seed %1%2\n  actions:\n    %3\n  differences:\n    %4")
            .arg(seed)
            .arg(where.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(where), actions.join(QStringLiteral("\n    ")),
                 differences.join(QStringLiteral("\n    ")));
    }

    // ---- the checks ----------------------------------------------------------------------------------

    // The order the server keeps for a bill of the model's: its figures, status, method and each line's total.
    void checkOrder(const Json &order, const mm::Kept &k)
    {
        const mm::BillOut &kept = k.out;
        const mm::BillIn &in = k.in;
        differ(QStringLiteral("server grand total"), num(at(order, "grandTotal")), kept.billTotal);
        differ(QStringLiteral("server tax"), num(at(order, "tax")), kept.tax);
        differ(QStringLiteral("server discount"), num(at(order, "discount")), kept.discount);
        differ(QStringLiteral("server amount collected"), num(at(order, "amountCollected")), kept.collected);
        differ(QStringLiteral("server payment status"), str(at(order, "paymentStatus")), QString::fromStdString(kept.status));
        differ(QStringLiteral("server payment method"), str(at(order, "paymentMethod")), QString::fromStdString(in.method));
        for (size_t i = 0; i < in.lines.size(); ++i) {
            const mm::Item &item = in.lines[i].item;
            std::optional<double> total;
            for (const Json &l : at(order, "orderProducts"))
                if (l["productId"].is_number() && l["productId"].get<qint64>() == item.productId
                    && (item.variantId ? l["variantId"].is_number() && l["variantId"].get<qint64>() == *item.variantId
                                       : at(l, "variantId").is_null()))
                    total = num(l["lineTotal"]);
            if (!total)
                note(QStringLiteral("server line of %1 missing").arg(QString::fromStdString(item.name)));
            else
                differ(QStringLiteral("server line total of %1").arg(QString::fromStdString(item.name)), *total, kept.lines[i].total);
        }
    }
    // The printed bill: its grand total, tax and round off (with its sign).
    void checkPaper(const QByteArray &job, const mm::Kept &k)
    {
        const QStringList paper = printedTexts(job);
        const auto figure = [&](const char *label, double model) {
            const auto v = printedFigure(paper, QString::fromLatin1(label));
            if (!v)
                note(QStringLiteral("paper %1 missing").arg(QString::fromLatin1(label)));
            else
                differ(QStringLiteral("paper %1").arg(QString::fromLatin1(label).chopped(1)), *v, model);
        };
        // The paper leaves out each row of 0: a bill its customer's advance pays in full prints no grand total.
        if (!mm::same(k.out.payable, 0))
            figure("GRAND TOTAL:", k.out.payable);
        else if (const auto v = printedFigure(paper, QStringLiteral("GRAND TOTAL:")))
            note(QStringLiteral("paper GRAND TOTAL: %1 printed on a bill with nothing to pay").arg(*v, 0, 'f', 2),
                 QStringLiteral("paper GRAND TOTAL printed at 0"));
        if (k.out.tax > 0)
            figure("Total Tax:", k.out.tax);
        if (k.in.roundOff && !mm::same(k.out.roundOff, 0))
            figure("Round Off:", k.out.printedRoundOff);
        // A bill settled with a write-off: what was paid and what was written off make up its grand total.
        if (k.waivedOff > 0) {
            if (k.out.collected > 0)
                figure("Amount Paid:", k.out.collected);
            figure("Waived Off:", k.waivedOff);
        } else if (const auto v = printedFigure(paper, QStringLiteral("Waived Off:"))) {
            note(QStringLiteral("paper Waived Off: %1 printed on a bill with nothing written off").arg(*v, 0, 'f', 2),
                 QStringLiteral("paper Waived Off printed at 0"));
        }
    }
    // The day's figures the Z-report moved by since `before` (the server's or the app's reading of it), against
    // the model's.
    void checkZReport(const Json &before, const Json &after, const mm::ZReport &z)
    {
        const auto moved = [&](const char *key) {
            return mm::paise(num(at(at(after, "billingSuccess"), key)) - num(at(at(before, "billingSuccess"), key)));
        };
        differ(QStringLiteral("Z bill count"), moved("orderCount"), z.orderCount);
        differ(QStringLiteral("Z grand total"), moved("grandTotal"), z.grandTotal);
        differ(QStringLiteral("Z items discount"), moved("itemsDiscount"), z.itemsDiscount);
        differ(QStringLiteral("Z orders discount"), moved("ordersDiscount"), z.ordersDiscount);
        differ(QStringLiteral("Z gross sales"), moved("grossSales"), z.grossSales);
        differ(QStringLiteral("Z cgst"), moved("cgst") + moved("sgst"), z.cgst + z.sgst);
        differ(QStringLiteral("Z round off"), moved("roundOff"), z.roundOff);
        differ(QStringLiteral("Z waived off"), moved("waivedOff"), z.waivedOff);
        differ(QStringLiteral("Z amount collected"), moved("amountCollected"), z.amountCollected);
        differ(QStringLiteral("Z previous due collected"), moved("previousDueCollected"), z.previousDueCollected);
        QSet<QString> modes;
        const Json &now = at(after, "paymentMode");
        for (auto it = now.begin(); now.is_object() && it != now.end(); ++it)
            modes << QString::fromStdString(it.key());
        for (const auto &[m, v] : z.paymentMode)
            modes << QString::fromStdString(m);
        for (const QString &m : modes) {
            const std::string key = m.toStdString();
            const double app = mm::paise(num(at(now, key)) - num(at(at(before, "paymentMode"), key)));
            const auto it = z.paymentMode.find(key);
            differ(QStringLiteral("Z payment mode %1").arg(m), app, it == z.paymentMode.end() ? 0 : it->second);
        }
    }
};

// A long run's figures: its sequences, actions and differences, and how often each kind of difference came.
struct Tally
{
    int sequences = 0, failed = 0, steps = 0, differed = 0;
    QMap<QString, int> figures;

    // A sequence done: its figures counted, its report printed when anything differed.
    void add(const Findings &f, const QString &report)
    {
        ++sequences;
        steps += int(f.actions.size());
        for (const QString &k : f.kinds)
            ++figures[k];
        if (!f.differences.isEmpty()) {
            ++failed;
            differed += int(f.differences.size());
            std::fprintf(stderr, "%s\n", qPrintable(report));
        }
    }
    void print(const char *title) const
    {
        std::printf("%s: %d sequences, %d actions, %d differences in %d sequences\n", title, sequences, steps, differed, failed);
        for (auto it = figures.cbegin(); it != figures.cend(); ++it)
            std::printf("  %4d  %s\n", it.value(), qPrintable(it.key()));
    }
};

} // namespace moneyharness
