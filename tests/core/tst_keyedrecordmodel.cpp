// The keyed record list model: rows diffed by key under QAbstractItemModelTester, which checks every signal
// and row count against the model's own answers.
#include "core/KeyedRecordModel.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

namespace {
using Spans = QList<QPair<int, int>>;

// The stamp travels beside the record and is not part of it, so a test can move the stamp without
// the content or the content without the stamp. The key doubles as the record's "id" field.
struct Item
{
    QString key;
    quint64 stamp;
    int value;
};

QVariantMap recordOf(const Item &it)
{
    return {{QStringLiteral("id"), it.key}, {QStringLiteral("value"), it.value}};
}

void syncTo(KeyedRecordModel &m, const QList<Item> &items)
{
    // The model asks for key, stamp and record separately, so it can leave the record callback
    // alone for a row it keeps; rowsBuilt() shows whether it did. The callbacks hold the caller's
    // list by reference and are good only while that list lives.
    m.sync(
        items.size(), [&](qsizetype i) { return items[i].key; }, [&](qsizetype i) { return items[i].stamp; },
        [&](qsizetype i) { return recordOf(items[i]); });
}

QStringList keys(const KeyedRecordModel &m)
{
    QStringList out;
    for (int i = 0; i < m.rowCount(); ++i)
        out << m.get(i).value(QStringLiteral("id")).toString();
    return out;
}

// dataChanged(index, index), rowsInserted/rowsRemoved(parent, first, last): the rows each names.
Spans spans(const QSignalSpy &spy)
{
    Spans out;
    for (const auto &args : spy) {
        // The first argument tells the signals apart: dataChanged starts with the index of a real
        // row, while inserts and removes start with the parent, which is invalid for top-level
        // rows. A change of row 2 gives (2, 2); an insert with an invalid parent, 0 and 1 gives
        // (0, 1).
        const QModelIndex first = args[0].value<QModelIndex>();
        if (first.isValid())
            out << qMakePair(first.row(), args[1].value<QModelIndex>().row());
        else
            out << qMakePair(args[1].toInt(), args[2].toInt());
    }
    return out;
}
} // namespace

class KeyedRecordModelTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void diffsByKey_data()
    {
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QStringList>("after");
        // Both span columns hold inclusive row ranges. Removed rows are numbered as in the old
        // list, inserted ones as in the new list.
        QTest::addColumn<Spans>("removed");
        QTest::addColumn<Spans>("inserted");
        QTest::newRow("append") << QStringList{"a", "b"} << QStringList{"a", "b", "c"} << Spans{} << Spans{{2, 2}};
        QTest::newRow("prepend") << QStringList{"a", "b"} << QStringList{"z", "a", "b"} << Spans{} << Spans{{0, 0}};
        QTest::newRow("middle out") << QStringList{"a", "b", "c", "d"} << QStringList{"a", "d"} << Spans{{1, 2}} << Spans{};
        QTest::newRow("replace one") << QStringList{"a", "b", "c"} << QStringList{"a", "x", "c"} << Spans{{1, 1}}
                                     << Spans{{1, 1}};
        QTest::newRow("from empty") << QStringList{} << QStringList{"a", "b"} << Spans{} << Spans{{0, 1}};
        QTest::newRow("to empty") << QStringList{"a", "b"} << QStringList{} << Spans{{0, 1}} << Spans{};
        // The first and last keys differ, so there is no common head or tail. All three rows go
        // and come back, even b, which stands at row 1 in both lists.
        QTest::newRow("reorder") << QStringList{"a", "b", "c"} << QStringList{"c", "b", "a"} << Spans{{0, 2}}
                                 << Spans{{0, 2}};
        QTest::newRow("same") << QStringList{"a", "b"} << QStringList{"a", "b"} << Spans{} << Spans{};
        // Equal keys are matched by position: the two old rows form the common head, and the third
        // "a" is an insert at row 2.
        QTest::newRow("duplicate keys") << QStringList{"a", "a"} << QStringList{"a", "a", "a"} << Spans{} << Spans{{2, 2}};
    }
    // Kept rows keep their place and are not rebuilt when their stamp stays; what changed between the common
    // head and tail is removed and inserted; the model never resets.
    void diffsByKey()
    {
        QFETCH(QStringList, before);
        QFETCH(QStringList, after);
        QFETCH(Spans, removed);
        QFETCH(Spans, inserted);
        KeyedRecordModel m;
        QAbstractItemModelTester tester(&m, QAbstractItemModelTester::FailureReportingMode::QtTest);
        // The stamp is fixed and the value follows from the key, so equal keys give equal records
        // and a kept row has no reason to be rebuilt. Keys must not be empty, because front() is
        // read.
        const auto items = [](const QStringList &ks) {
            QList<Item> out;
            for (const QString &k : ks)
                out << Item{k, 7, int(k.front().unicode())};
            return out;
        };
        syncTo(m, items(before));
        QCOMPARE(keys(m), before);
        // The spies and the rowsBuilt() figure are taken after the first sync, so they cover the
        // second one only.
        QSignalSpy removes(&m, &QAbstractItemModel::rowsRemoved), inserts(&m, &QAbstractItemModel::rowsInserted),
            changes(&m, &QAbstractItemModel::dataChanged), resets(&m, &QAbstractItemModel::modelReset),
            counts(&m, &KeyedRecordModel::countChanged);
        const qint64 built = m.rowsBuilt();
        syncTo(m, items(after));
        QCOMPARE(keys(m), after);
        QCOMPARE(spans(removes), removed);
        QCOMPARE(spans(inserts), inserted);
        QVERIFY(changes.isEmpty());
        QVERIFY(resets.isEmpty());
        qint64 insertedRows = 0;
        // Spans are inclusive, so {0, 1} counts as two built rows.
        for (const auto &s : inserted)
            insertedRows += s.second - s.first + 1;
        QCOMPARE(m.rowsBuilt() - built, insertedRows);
        // "reorder" removes and inserts three rows, yet the size stays 3 and countChanged must
        // stay silent.
        QCOMPARE(counts.size(), before.size() == after.size() ? 0 : 1);
        QCOMPARE(m.property("count").toInt(), after.size());
    }

    // A kept row is rebuilt when its stamp moves, or always when its stamp is 0; the others are not.
    void rebuildsChangedRowsOnly()
    {
        KeyedRecordModel m;
        QAbstractItemModelTester tester(&m, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QList<Item> items{{"a", 1, 1}, {"b", 1, 2}, {"c", 0, 3}};
        syncTo(m, items);
        QSignalSpy changes(&m, &QAbstractItemModel::dataChanged);
        items[0].stamp = 2;
        items[0].value = 10;
        const qint64 built = m.rowsBuilt();
        syncTo(m, items);
        QCOMPARE(m.rowsBuilt() - built, 2); // a (new stamp) and c (unstamped)
        // Row b lies between the two changed rows, so they are reported as two spans and not as
        // one from 0 to 2.
        QCOMPARE(spans(changes), (Spans{{0, 0}, {2, 2}}));
        QCOMPARE(changes.first().at(2).value<QList<int>>(), QList<int>{KeyedRecordModel::RecordRole});
        QCOMPARE(m.get(0).value("value").toInt(), 10);
        QCOMPARE(m.data(m.index(0), KeyedRecordModel::RecordRole).toMap(), m.get(0));
        QCOMPARE(m.records().size(), 3);
    }

    // Whole records: a kept row changes when its map does; out-of-range and other roles read as empty.
    void setRecordsComparesValues()
    {
        KeyedRecordModel m;
        QAbstractItemModelTester tester(&m, QAbstractItemModelTester::FailureReportingMode::QtTest);
        const auto rec = [](const QString &id, int v) { return QVariantMap{{"id", id}, {"v", v}}; };
        m.setRecords({rec("1", 1), rec("2", 2), rec("3", 3)}, QStringLiteral("id"));
        QSignalSpy changes(&m, &QAbstractItemModel::dataChanged), inserts(&m, &QAbstractItemModel::rowsInserted);
        // No stamps are given here; only record 2 differs from the stored map, so only row 1 may
        // be announced.
        m.setRecords({rec("1", 1), rec("2", 20), rec("3", 3)}, QStringLiteral("id"));
        QCOMPARE(spans(changes), (Spans{{1, 1}}));
        QVERIFY(inserts.isEmpty());
        QCOMPARE(m.get(1).value("v").toInt(), 20);
        QVERIFY(m.get(3).isEmpty());
        QVERIFY(m.get(-1).isEmpty());
        QVERIFY(!m.data(m.index(0), Qt::DisplayRole).isValid());
        QCOMPARE(m.roleNames().value(KeyedRecordModel::RecordRole), QByteArray("record"));
        QCOMPARE(m.rowCount(m.index(0)), 0);
    }
};

QTEST_GUILESS_MAIN(KeyedRecordModelTest)
#include "tst_keyedrecordmodel.moc"
