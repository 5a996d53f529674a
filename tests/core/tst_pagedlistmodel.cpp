// The paged list as an item model: pages, refreshes and failures under QAbstractItemModelTester (every signal
// and row count checked against the model's own answers), rows rebuilt only when their record changed, and
// the pages QML answers (late answers dropped, a model gone with a page outstanding).
#include "Await.h"
#include "core/PagedListModel.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

using kiravo::test::await;

namespace {
using Spans = QList<QPair<int, int>>;

// One answer: ids with a version each ("a1" is id a, version 1), and the page figures.
struct Answer
{
    // An id is exactly one character and the rest is the version, because pageOf cuts each text
    // after its first character.
    QStringList rows;
    int page = 1;
    int pages = 1;
    // Says how the test asks for this answer: true through refresh(), false through loadMore().
    bool refresh = true;
};

ListPage pageOf(const Answer &a)
{
    ListPage p{true, {}, {}, a.page, a.pages};
    for (const QString &r : a.rows)
        p.rows.push_back(Json{{"id", json::ss(r.left(1))}, {"v", json::ss(r.mid(1))}});
    return p;
}

QStringList shown(const PagedListModel &m)
{
    // Puts id and version back together through data(), so the rows can be compared in the
    // notation the answers use.
    QStringList out;
    for (int i = 0; i < m.rowCount(); ++i) {
        const QVariantMap r = m.data(m.index(i), KeyedRecordModel::RecordRole).toMap();
        out << r.value("id").toString() + r.value("v").toString();
    }
    return out;
}

Spans spans(const QSignalSpy &spy)
{
    Spans out;
    for (const auto &args : spy) {
        // A valid first index means dataChanged, whose two indexes give the rows. An invalid one
        // is the parent of an insert or remove, and the rows follow as two integers.
        const QModelIndex first = args[0].value<QModelIndex>();
        if (first.isValid())
            out << qMakePair(first.row(), args[1].value<QModelIndex>().row());
        else
            out << qMakePair(args[1].toInt(), args[2].toInt());
    }
    return out;
}
} // namespace

// These declarations let answers travel as QTest data columns. They must stand at global scope,
// which is why they follow the closed namespace.
Q_DECLARE_METATYPE(Answer)
Q_DECLARE_METATYPE(QList<Answer>)

class PagedListModelTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void pagesAsRows_data()
    {
        QTest::addColumn<QList<Answer>>("before");
        QTest::addColumn<Answer>("next");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<Spans>("changed");
        QTest::addColumn<Spans>("inserted");
        QTest::addColumn<Spans>("removed");
        QTest::addColumn<bool>("hasMore");
        // Page 1 of 3 with two rows; refresh keeps its default of true, so the rows that start
        // from it load it as a first page.
        const Answer first{{"a1", "b1"}, 1, 3};
        QTest::newRow("next page appends") << QList<Answer>{first} << Answer{{"c1", "d1"}, 2, 3, false}
                                           << QStringList{"a1", "b1", "c1", "d1"} << Spans{} << Spans{{2, 3}} << Spans{}
                                           << true;
        // Id b already stands at row 1, so its new version changes that row and only c is
        // inserted, at row 2. The answer is page 2 of 2, so nothing more is left to load.
        QTest::newRow("a row again on the next page is updated in place")
            << QList<Answer>{first} << Answer{{"b2", "c1"}, 2, 2, false} << QStringList{"a1", "b2", "c1"} << Spans{{1, 1}}
            << Spans{{2, 2}} << Spans{} << false;
        // The list held a, b and c from two pages. The refresh answers page 1 of 1 with a and b
        // alone, so row 2 is removed and the two unchanged rows are not rebuilt.
        QTest::newRow("a refresh keeps unchanged rows")
            << QList<Answer>{first, Answer{{"c1"}, 2, 3, false}} << Answer{{"a1", "b1"}, 1, 1}
            << QStringList{"a1", "b1"} << Spans{} << Spans{} << Spans{{2, 2}} << false;
        QTest::newRow("a refresh rebuilds a changed row only")
            << QList<Answer>{first} << Answer{{"a1", "b3"}, 1, 3} << QStringList{"a1", "b3"} << Spans{{1, 1}} << Spans{}
            << Spans{} << true;
        // a1 takes row 0 and b1 row 1; a2 then replaces a1 where it stands. Two rows are inserted
        // in one span, and the overwritten version never shows as a change.
        QTest::newRow("within one answer the last of an id wins at the first's place")
            << QList<Answer>{} << Answer{{"a1", "b1", "a2"}, 1, 1} << QStringList{"a2", "b1"} << Spans{} << Spans{{0, 1}}
            << Spans{} << false;
        QTest::newRow("a new row first") << QList<Answer>{first} << Answer{{"z1", "a1", "b1"}, 1, 1}
                                         << QStringList{"z1", "a1", "b1"} << Spans{} << Spans{{0, 0}} << Spans{} << false;
    }
    void pagesAsRows()
    {
        QFETCH(QList<Answer>, before);
        QFETCH(Answer, next);
        QFETCH(QStringList, rows);
        QFETCH(Spans, changed);
        QFETCH(Spans, inserted);
        QFETCH(Spans, removed);
        QFETCH(bool, hasMore);
        PagedListModel m;
        QAbstractItemModelTester tester(&m, QAbstractItemModelTester::FailureReportingMode::QtTest);
        Answer current;
        int asked = 0;
        // The loader reads current when it runs, so current has to be set before each request. It
        // also notes the page number it was asked for.
        m.setLoader([&](int page) -> QCoro::Task<ListPage> {
            asked = page;
            co_return pageOf(current);
        });
        for (const Answer &a : before) {
            current = a;
            QVERIFY(await(a.refresh ? m.refresh() : m.loadMore()));
            QCOMPARE(asked, a.page); // a next page is the one after the page answered
        }
        // Spies and the build count start after the earlier pages are in, so only the step under
        // test is measured.
        QSignalSpy changes(&m, &QAbstractItemModel::dataChanged), inserts(&m, &QAbstractItemModel::rowsInserted),
            removes(&m, &QAbstractItemModel::rowsRemoved), resets(&m, &QAbstractItemModel::modelReset);
        const qint64 built = m.rowsBuilt();
        current = next;
        QVERIFY(await(next.refresh ? m.refresh() : m.loadMore()));
        QCOMPARE(asked, next.page);
        QCOMPARE(shown(m), rows);
        QCOMPARE(spans(changes), changed);
        QCOMPARE(spans(inserts), inserted);
        QCOMPARE(spans(removes), removed);
        QVERIFY(resets.isEmpty());
        qint64 rebuilt = 0;
        // Changed and inserted rows are the ones that may be built; a removal builds nothing. A
        // change of {1, 1} and an insert of {2, 2} make two.
        for (const auto &s : changed + inserted)
            rebuilt += s.second - s.first + 1;
        QCOMPARE(m.rowsBuilt() - built, rebuilt);
        QCOMPARE(m.hasMore(), hasMore);
        QCOMPARE(m.items(), m.records());
        QCOMPARE(m.property("count").toInt(), rows.size());
        QCOMPARE(m.bodyState(), QStringLiteral("content"));
    }

    // A failed answer changes no row: a refusal, a record without an id, an answer without a list.
    void aFailedAnswerChangesNoRow_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QString>("error");
        // The error counts records from 1: {"name":"n"} is the second one. The valid record before
        // it must not reach the list either.
        QTest::newRow("no id") << QByteArray(R"({"data":[{"id":"x"},{"name":"n"}]})") << "Error: record 2 has no \"id\"";
        QTest::newRow("no list") << QByteArray(R"({"data":null})") << "Error: the answer holds no list";
        QTest::newRow("list of another kind") << QByteArray(R"({"data":{"id":1}})") << "Error: the answer's list is object";
        QTest::newRow("not a list") << QByteArray(R"("rows")") << "Error: the answer's list is string";
        // A null byte array makes the loader return a refusal with an empty text, and the model
        // then shows its own wording.
        QTest::newRow("a refusal without a text") << QByteArray() << "Failed to load";
    }
    void aFailedAnswerChangesNoRow()
    {
        QFETCH(QByteArray, data);
        QFETCH(QString, error);
        PagedListModel m;
        QAbstractItemModelTester tester(&m, QAbstractItemModelTester::FailureReportingMode::QtTest);
        // The good answer is page 1 of 2, so hasMore is true and the later loadMore() has a page
        // to ask for.
        QByteArray answer = R"({"data":[{"id":"a"},{"id":"b"}],"currentPage":1,"totalPages":2})";
        m.setLoader([&](int) -> QCoro::Task<ListPage> {
            co_return answer.isNull() ? ListPage::refused(QString()) : ListPage::of(json::parse(answer));
        });
        QVERIFY(await(m.refresh()));
        QSignalSpy changes(&m, &QAbstractItemModel::dataChanged), inserts(&m, &QAbstractItemModel::rowsInserted),
            removes(&m, &QAbstractItemModel::rowsRemoved), failed(&m, &PagedListModel::failed);
        answer = data;
        // The bad answer goes through both ways of loading, which is why two failures are expected
        // and the two rows must still be there.
        QVERIFY(!await(m.loadMore()));
        QVERIFY(!await(m.refresh()));
        QCOMPARE(m.error(), error);
        QCOMPARE(failed.size(), 2);
        QCOMPARE(m.rowCount(), 2);
        QVERIFY(changes.isEmpty() && inserts.isEmpty() && removes.isEmpty());
        QCOMPARE(m.bodyState(), QStringLiteral("content"));
    }

    // Without a loader the pages come from QML: only the latest refresh's answer lands, whatever the order
    // the answers come in; an answer for a request never made, or answered twice, is ignored.
    void pagesAnsweredFromQml_data()
    {
        QTest::addColumn<bool>("lateFirst");
        QTest::newRow("the older answer comes last") << true;
        QTest::newRow("the older answer comes first") << false;
    }
    void pagesAnsweredFromQml()
    {
        QFETCH(bool, lateFirst);
        PagedListModel m;
        QAbstractItemModelTester tester(&m, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy wanted(&m, &PagedListModel::pageWanted);
        const QVariantMap older{{"data", QVariantList{QVariantMap{{"id", "old"}}}}};
        const QVariantMap newer{{"data", QVariantList{QVariantMap{{"id", "new"}}}}, {"currentPage", 1}, {"totalPages", 2}};
        m.reload();
        m.reload();
        // Each reload asks at once, even while the other is unanswered. The signal carries the
        // page and a request number, and the answers are matched by that number.
        QCOMPARE(wanted.size(), 2);
        QCOMPARE(wanted[0][0].toInt(), 1);
        const int first = wanted[0][1].toInt(), second = wanted[1][1].toInt();
        QVERIFY(first != second);
        // A request number the model did not hand out; the load must go on as if nothing had come.
        m.answerPage(4711, older); // never asked
        if (!lateFirst)
            m.answerPage(first, older);
        QVERIFY(m.isLoading());
        m.answerPage(second, newer);
        // The same request answered again with the older record. If it were taken, row 0 would
        // read "old".
        m.answerPage(second, older); // answered already
        if (lateFirst) {
            QVERIFY(m.isLoading()); // the older one is still out
            m.answerPage(first, older);
        }
        // The load may finish in a later turn of the event loop, so the check is repeated until it
        // holds.
        QTRY_VERIFY(!m.isLoading());
        QCOMPARE(m.get(0).value("id").toString(), QStringLiteral("new"));
        QCOMPARE(m.rowCount(), 1);
        QVERIFY(m.hasMore());
        // The newer answer said page 1 of 2, so page 2 is requested, and its refusal must leave
        // the one row alone.
        m.fetchMore();
        QCOMPARE(wanted.size(), 3);
        QCOMPARE(wanted[2][0].toInt(), 2);
        m.refusePage(wanted[2][1].toInt(), QStringLiteral("offline"));
        QTRY_COMPARE(m.error(), QStringLiteral("offline"));
        QCOMPARE(m.rowCount(), 1);
    }

    // A model destroyed while QML owes it a page: the load ends (false) and nothing is touched after.
    void destroyedWithAPageOutstanding()
    {
        // Made on the heap so that the test can end its life in the middle of a load.
        auto *m = new PagedListModel;
        QSignalSpy wanted(m, &PagedListModel::pageWanted);
        // The request is signalled before refresh() returns, so the page is already outstanding
        // when the model is deleted. The task lives on in the test and must still finish.
        auto task = m->refresh();
        QCOMPARE(wanted.size(), 1);
        delete m;
        QVERIFY(!await(std::move(task)));
    }
};

QTEST_GUILESS_MAIN(PagedListModelTest)
#include "tst_pagedlistmodel.moc"
