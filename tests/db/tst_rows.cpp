// The row, companion and descriptor contract of the store tables: integrity check and its
// message, reading, time conversion, JSON and text forms, equality, UNIQUE cases.

#include "TestEnv.h"
#include "TestMain.h"
#include "db/AppDatabase.h"

#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>

using namespace db;

namespace {

// Turns name and value pairs into a row without running a query, so a reader can be given cells
// that the schema itself would refuse. The list is taken by value, which leaves the caller's copy
// usable for a second row.
ResultRow resultRow(std::vector<std::pair<QString, SqlValue>> cells)
{
    auto names = std::make_shared<std::vector<QString>>();
    std::vector<SqlValue> values;
    // Both lists grow in the same pass, so position i in the names belongs to position i in the
    // values.
    for (auto &[n, v] : cells) {
        names->push_back(n);
        values.push_back(v);
    }
    return ResultRow(names, std::move(values));
}

// Text without a zone suffix, such as "2025-03-04T10:15:30.750", parses as local time with its
// milliseconds kept. Text in another format gives an invalid QDateTime rather than an error.
QDateTime local(const char *text)
{
    return QDateTime::fromString(QLatin1String(text), Qt::ISODateWithMs);
}

} // namespace

// One database serves the whole class, and Qt Test runs the slots in the order they are declared,
// so rows written by one test are still there for the next. Tests therefore use their own server
// ids (7001, 7100, 501, 81) and look rows up by id or server id instead of counting whole tables.
class RowsTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Declared after m_dir so that it is destroyed first; the directory is removed only once the
    // database object is gone.
    std::unique_ptr<AppDatabase> m_app;

private slots:
    // Qt Test calls this once, before the first test.
    void initTestCase()
    {
        kiravo::test::isolateHome();
        AppDatabase::Options o;
        o.directory = m_dir.path();
        m_app = std::make_unique<AppDatabase>(QStringLiteral("rows"), o);
        m_app->connection();
    }

    // The table column is a label that picks a branch in integrityFailures(), not an SQL name:
    // "order" and "order0" both write to orders. The lines must be listed in the order the message
    // reports them, because the whole text is compared.
    void integrityFailures_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<bool>("inserting");
        QTest::addColumn<QStringList>("lines");
        // Two different complaints: this one is for a slot that is absent although an insert needs
        // it, the next for a slot that is present but holds null.
        const QString required = QStringLiteral("This value was required, but isn't present");
        const QString notNull = QStringLiteral(
            "This column is not nullable and doesn't have a default value. Null fields thus can't be inserted.");
        QTest::newRow("batch without server id") << "batch" << true << QStringList{"serverId: " + required};
        QTest::newRow("order without store id") << "order" << true << QStringList{"storeId: " + required};
        // The id is present here, so the "required" check is satisfied and the value 0 itself is
        // refused. The store id is filled in to keep this the only line.
        QTest::newRow("order with server id 0")
            << "order0" << true << QStringList{"serverId: An order without its server id (0) is not stored"};
        QTest::newRow("stock history without timestamp") << "history" << true << QStringList{"timestamp: " + required};
        // One write with two faults must report both, not stop at the first.
        QTest::newRow("queued edit without entity type, null status")
            << "pending" << true << QStringList{"entityType: " + required, "status: " + notNull};
        // An update leaves absent slots alone, so the missing entity type is no fault here, while
        // the present null still is.
        QTest::newRow("queued edit update with null status") << "pending" << false << QStringList{"status: " + notNull};
        // The server id is set to null in this case and is not listed, since that column accepts
        // null.
        QTest::newRow("line without six values")
            << "item" << true
            << QStringList{"orderId: " + required,     "orderServerId: " + required, "productId: " + required,
                           "productName: " + required, "quantity: " + required,      "price: " + required};
    }
    void integrityFailures()
    {
        QFETCH(QString, table);
        QFETCH(bool, inserting);
        QFETCH(QStringList, lines);
        AppDatabase &app = *m_app;
        Database &d = app.connection();
        // The write is only prepared in the branches and runs inside the try block below, after
        // the change counter has been read.
        std::function<void()> write;
        QString text;
        if (table == QLatin1String("batch")) {
            BatchesCompanion c;
            c.batchNumber = QStringLiteral("B");
            c.productId = 1;
            c.storeId = QStringLiteral("s");
            text = c.toString();
            // The companion is captured by value because it goes out of scope at the end of this
            // branch, before the lambda runs. The database outlives the call and is captured by
            // reference.
            write = [&app, c] { app.insert(app.batches(), c); };
        } else if (table.startsWith(QLatin1String("order"))) {
            OrdersCompanion c;
            // "order0" gets id 0 with a store id, "order" gets id 9 without one, so each row
            // breaks exactly one rule.
            c.serverId = table == QLatin1String("order0") ? 0 : 9;
            if (table == QLatin1String("order0"))
                c.storeId = QStringLiteral("s");
            text = c.toString();
            write = [&app, c] { app.insert(app.orders(), c); };
        } else if (table == QLatin1String("history")) {
            StockHistoryCompanion c = StockHistoryCompanion::insert(
                QStringLiteral("product"), QStringLiteral("1"), QStringLiteral("Tea"), QStringLiteral("deduct"), -1, 2,
                1, QStringLiteral("create_order"), QDateTime::currentDateTime());
            // The insert factory fills every required slot; assigning an empty Slot makes this one
            // absent again, leaving the timestamp as the single fault.
            c.timestamp = Slot<QDateTime>();
            text = c.toString();
            write = [&app, c] { app.insert(app.stockHistory(), c); };
        } else if (table == QLatin1String("pending")) {
            PendingSyncOperationsCompanion c;
            c.type = QStringLiteral("product_edit");
            // Assigning nullopt makes the slot present with a null value, which is not the same as
            // leaving it absent.
            c.status = std::nullopt;
            text = c.toString();
            // The two lambdas have different types, so both are wrapped in std::function to give
            // the conditional one common type.
            write = inserting ? std::function<void()>([&app, c] { app.insert(app.pendingSyncOperations(), c); })
                              : std::function<void()>([&app, c] {
                                    // No row with id 1 has to exist: the companion is checked
                                    // before a statement runs. Without that check the update would
                                    // simply match nothing, and the QFAIL below would report it.
                                    app.update(app.pendingSyncOperations(), c, QStringLiteral("id = ?"), {qint64(1)});
                                });
        } else {
            OrderItemsCompanion c;
            c.serverId = std::nullopt;
            text = c.toString();
            write = [&app, c] { app.insert(app.orderItems(), c); };
        }
        // SQLite's total_changes() counts rows inserted, updated or deleted since the connection
        // was opened, so an equal value afterwards means the refused write changed no row.
        const auto before = d.scalar(QStringLiteral("SELECT total_changes()"));
        try {
            write();
            QFAIL("the write should be refused");
        } catch (const InvalidDataError &e) {
            // The message is a heading that quotes the companion's text form and ends in a space
            // and a newline, then one bullet per fault, each with its own newline. For the batch
            // case that is the heading followed by a single "• serverId: ..." line.
            QString expected =
                QStringLiteral("Sorry, ") + text + QStringLiteral(" cannot be used for that because: \n");
            for (const QString &line : lines)
                expected += QStringLiteral("• ") + line + QLatin1Char('\n');
            QCOMPARE(e.message(), expected);
        }
        QCOMPARE(d.scalar(QStringLiteral("SELECT total_changes()")), before); // nothing ran
    }

    void companionsWriteOnlyPresentSlots()
    {
        AppDatabase &app = *m_app;
        // Only the two required values: defaults and NULLs elsewhere, both local times the insert time.
        const qint64 id = app.insert(app.orders(), OrdersCompanion::insert(7001, QStringLiteral("s")));
        // The insert returns the new row's id, so this query finds exactly one row and front() has
        // something to return.
        Order o = app.select<Order>(QStringLiteral("WHERE id = ?"), {id}).front();
        QCOMPARE(o.orderStatus, QStringLiteral("PENDING"));
        QCOMPARE(o.paymentStatus, QStringLiteral("PENDING"));
        QCOMPARE(o.syncStatus, QStringLiteral("synced"));
        QVERIFY(!o.grandTotal.has_value());
        // Stored times lose their milliseconds, so the value can lie up to a second in the past
        // even on a fast run; five seconds leaves room for a slow one.
        QVERIFY(qAbs(o.localCreatedAt.secsTo(QDateTime::currentDateTime())) < 5);
        QCOMPARE(o.localCreatedAt, o.localUpdatedAt);
        // An empty list would let the loop below pass without checking anything.
        QVERIFY(!o.toColumns().empty());
        // An entry holds an index into the table's column list, not a name, so the SQL name has to
        // be looked up through Order::info().
        for (const ColumnEntry &e : o.toColumns()) // a null field is left out
            QVERIFY(QLatin1String(Order::info().columns[e.column].name) != QLatin1String("grand_total"));

        // An update writes exactly its present slots; a present null writes NULL.
        OrdersCompanion change;
        change.grandTotal = 99.5;
        change.customerName = QStringLiteral("Asha");
        change.localCreatedAt = Slot<QDateTime>(); // absent: kept
        QCOMPARE(app.update(app.orders(), change, QStringLiteral("id = ?"), {id}), 1);
        OrdersCompanion clear;
        // The name was set to "Asha" just above; a present null must erase it, where an absent
        // slot would have kept it.
        clear.customerName = std::nullopt;
        app.update(app.orders(), clear, QStringLiteral("id = ?"), {id});
        const Order after = app.select<Order>(QStringLiteral("WHERE id = ?"), {id}).front();
        // The second update had no grandTotal slot, so the 99.5 from the first one must survive
        // it.
        QCOMPARE(after.grandTotal, std::optional<double>(99.5));
        QVERIFY(!after.customerName.has_value());
        QCOMPARE(after.localCreatedAt, o.localCreatedAt);

        // No present slot: no statement, 0 rows; an empty insert takes DEFAULT VALUES.
        QCOMPARE(app.update(app.orders(), OrdersCompanion(), QStringLiteral("id = ?"), {id}), 0);
        const qint64 cart = app.insert(app.cartSettingsTable(), CartSettingsTableCompanion::insert());
        QCOMPARE(cart, qint64(1)); // the row the updates address
        const auto settings = app.select<CartSettingsTableData>().front();
        QCOMPARE(settings.cartSummaryLayout, QStringLiteral("[]"));
        QVERIFY(!settings.customerTypes.has_value());
        QCOMPARE(settings.defaultTaxRate, 0.0);

        // copyWith replaces only the slots given.
        OrdersCompanion stamp;
        stamp.localUpdatedAt = QDateTime::fromSecsSinceEpoch(20);
        const OrdersCompanion copied = OrdersCompanion::insert(1, QStringLiteral("s")).copyWith(stamp);
        // value() gives an optional even for a required column, because a slot can be present and
        // hold null; hence the comparison with an optional.
        QCOMPARE(copied.serverId.value(), std::optional<qint64>(1));
        QCOMPARE(copied.localUpdatedAt.value(), std::optional<QDateTime>(QDateTime::fromSecsSinceEpoch(20)));
        QVERIFY(!copied.localCreatedAt.present());
    }

    // Covers two ways a duplicate surfaces: as the general database error with its UNIQUE flag,
    // and, for serial numbers, as a dedicated error with a readable message.
    void uniqueCases()
    {
        AppDatabase &app = *m_app;
        app.insert(app.orders(), OrdersCompanion::insert(7100, QStringLiteral("s")));
        try {
            app.insert(app.orders(), OrdersCompanion::insert(7100, QStringLiteral("s")));
            QFAIL("a second order with the same server id");
        } catch (const DatabaseError &e) {
            QVERIFY(e.isUniqueConstraint());
        }
        // Serial numbers: unique per store, whatever the product, even when marked deleted.
        auto unit = [](qint64 serverId, const char *number, qint64 product, const char *store) {
            SerialNumbersCompanion c;
            // Each unit gets a different server id (-1, -2, -3), so that a refusal can come only
            // from the serial number and not from the unique server id.
            c.serverId = serverId;
            c.serialNumber = QString::fromLatin1(number);
            c.productId = product;
            c.storeId = QString::fromLatin1(store);
            return c;
        };
        app.insert(app.serialNumbers(), unit(-1, "SN-9", 1, "s1"));
        // The same number in another store is accepted, which shows that the store is part of the
        // key.
        app.insert(app.serialNumbers(), unit(-2, "SN-9", 1, "s2"));
        app.customStatement(QStringLiteral("UPDATE serial_numbers SET deleted_at = 1 WHERE serial_number = 'SN-9'"));
        try {
            // Product 2 differs from the first unit's product 1, and that unit is now marked
            // deleted, yet its number in store s1 stays taken.
            app.insert(app.serialNumbers(), unit(-3, "SN-9", 2, "s1"));
            QFAIL("the same serial number twice in one store");
        } catch (const AlreadyExistsError &e) {
            QCOMPARE(e.message(), QStringLiteral("Serial number \"SN-9\" already exists for this store"));
        }
        // The opposite case: the serial number is new, but server id -1 already belongs to the
        // first unit.
        QVERIFY_THROWS_EXCEPTION(DatabaseError, app.insert(app.serialNumbers(), unit(-1, "SN-10", 1, "s1")));
        // Lines have no unique key besides id: INSERT OR REPLACE adds a row each time.
        auto line = OrderItemsCompanion::insert(1, 7100, 5, QStringLiteral("Tea"), 3, 12.5);
        // INSERT OR REPLACE removes only rows that clash on a primary or unique key. Server id 44
        // is not such a key and no id is given, so the second insert replaces nothing and both
        // rows remain.
        line.serverId = 44;
        app.insert(app.orderItems(), line, InsertMode::InsertOrReplace);
        app.insert(app.orderItems(), line, InsertMode::InsertOrReplace);
        QCOMPARE(int(app.select<OrderItem>(QStringLiteral("WHERE server_id = 44")).size()), 2);
    }

    void timeConversion()
    {
        AppDatabase &app = *m_app;
        BatchesCompanion b;
        b.serverId = 501;
        b.batchNumber = QStringLiteral("EXP");
        b.productId = 3;
        b.storeId = QStringLiteral("s");
        b.expiryDate = local("2025-03-04T10:15:30.750");
        const qint64 id = app.insert(app.batches(), b);
        const Batche row = app.select<Batche>(QStringLiteral("WHERE id = ?"), {id}).front();
        // The value went in with 750 ms and comes back as 10:15:30 exactly: storage keeps whole
        // seconds and cuts off the rest.
        QCOMPARE(row.expiryDate->time(), QTime(10, 15, 30));
        QCOMPARE(row.expiryDate->timeSpec(), Qt::LocalTime);
        // JSON times are in milliseconds, so a time read from whole seconds must be a multiple of
        // 1000.
        QCOMPARE(row.toJson()["expiryDate"].get<qint64>() % 1000, 0);
        QVERIFY(row.toJson()["manufacturingDate"].is_null());
        QCOMPARE(row.totalQuantity, 0.0);
        QVERIFY(row.isActive);
        QVERIFY(!row.isExpired);

        // 10 s after 1970 is 10000 in the JSON form.
        StockHistoryData h;
        h.timestamp = QDateTime::fromSecsSinceEpoch(10);
        QCOMPARE(h.toJson()["timestamp"].get<qint64>(), qint64(10000));
        QCOMPARE(h.toJson().begin().key(), std::string("id"));
        // Pins the number of keys; a field added to the JSON form means changing this figure.
        QCOMPARE(int(h.toJson().size()), 12);
    }

    void readerConversions_data()
    {
        // Holds the field name, such as isExpired; the test translates it to the SQL name
        // is_expired.
        QTest::addColumn<QString>("column");
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QString>("read"); // the row's text form entry, or "error"
        QTest::newRow("boolean 0") << "isExpired" << QVariant(qint64(0)) << "false";
        QTest::newRow("boolean 2 reads true") << "isExpired" << QVariant(qint64(2)) << "true";
        // The fraction is cut off, not rounded: 7.9 gives 7.
        QTest::newRow("integer from real") << "productId" << QVariant(7.9) << "7";
        // Text made of digits is accepted for an integer column, while the real column further
        // down refuses even "3".
        QTest::newRow("integer from digits") << "productId" << QVariant(QStringLiteral("12")) << "12";
        QTest::newRow("integer from words") << "productId" << QVariant(QStringLiteral("twelve")) << "error";
        // The text form always shows a real with a decimal part, hence "3.0" for a stored 3.
        QTest::newRow("real from integer") << "totalQuantity" << QVariant(qint64(3)) << "3.0";
        QTest::newRow("real from text") << "totalQuantity" << QVariant(QStringLiteral("3")) << "error";
        QTest::newRow("date-time from text") << "expiryDate" << QVariant(QStringLiteral("2024-01-01")) << "error";
        // Taken as seconds, this is roughly 285,000 years after 1970, more than the reader
        // accepts.
        QTest::newRow("date-time out of range") << "expiryDate" << QVariant(qint64(9000000000000LL)) << "error";
        QTest::newRow("null in non-nullable") << "storeId" << QVariant() << "error";
    }
    void readerConversions()
    {
        QFETCH(QString, column);
        QFETCH(QVariant, stored);
        QFETCH(QString, read);
        // A row the reader accepts as it stands, with nullable columns such as expiry_date left
        // out. Each data row then changes a single cell, so an error can come only from that cell.
        std::vector<std::pair<QString, SqlValue>> cells = {{"id", qint64(1)},
                                                           {"server_id", qint64(2)},
                                                           {"batch_number", QStringLiteral("B")},
                                                           {"product_id", qint64(3)},
                                                           {"store_id", QStringLiteral("s")},
                                                           {"total_quantity", 1.0},
                                                           {"available_quantity", 1.0},
                                                           {"reserved_quantity", 0.0},
                                                           {"sold_quantity", 0.0},
                                                           {"is_expired", qint64(0)},
                                                           {"is_active", qint64(1)},
                                                           {"sync_status", QStringLiteral("synced")},
                                                           {"local_created_at", qint64(10)},
                                                           {"local_updated_at", qint64(10)}};
        QString sqlName;
        // Translates the field name from the data row into the column name used in the cells, for
        // example productId into product_id.
        for (const ColumnDef &c : Batche::info().columns) {
            if (QLatin1String(c.field) == column)
                sqlName = QLatin1String(c.name);
        }
        SqlValue v;
        // The stored type is tested exactly, not by whether it could convert. Otherwise QVariant
        // would turn the text "12" into a number itself and the reader's own conversion would go
        // untested. An invalid QVariant matches no branch and leaves v as the null of the last
        // data row.
        if (stored.typeId() == QMetaType::LongLong)
            v = stored.toLongLong();
        else if (stored.typeId() == QMetaType::Double)
            v = stored.toDouble();
        else if (stored.isValid())
            v = stored.toString();
        bool replaced = false;
        for (auto &[n, value] : cells) {
            if (n == sqlName) {
                value = v;
                replaced = true;
            }
        }
        // Columns missing from the basic row, such as expiry_date, are appended; the others were
        // overwritten in place so that no name occurs twice.
        if (!replaced)
            cells.emplace_back(sqlName, v);
        // With a table prefix the reader looks for "batches.<column>".
        for (const QString &prefix : {QString(), QStringLiteral("batches")}) {
            // Rebuilt for each prefix from the untouched cells, giving "id" on the first pass and
            // "batches.id" on the second.
            std::vector<std::pair<QString, SqlValue>> used;
            for (auto &[n, value] : cells)
                used.emplace_back(prefix.isEmpty() ? n : prefix + QLatin1Char('.') + n, value);
            // The error must occur with and without the prefix, so the loop goes on instead of
            // returning.
            if (read == QLatin1String("error")) {
                QVERIFY_THROWS_EXCEPTION(DatabaseError, m_app->batches().map(resultRow(used), prefix));
                continue;
            }
            const Batche row = m_app->batches().map(resultRow(used), prefix);
            // The result is checked through the text form: a stored 7.9 in productId must show up
            // as "productId: 7".
            QVERIFY2(row.toString().contains(column + QStringLiteral(": ") + read), qPrintable(row.toString()));
            QVERIFY(!row.manufacturingDate.has_value()); // missing nullable column
        }
        // A missing nullable column reads null; without the prefix "batches.id" is not "id".
        QVERIFY_THROWS_EXCEPTION(DatabaseError, m_app->batches().map(resultRow(cells), QStringLiteral("other")));
    }

    void queuedTimesInMillisecondsReadAsSuch()
    {
        // The two times use different units on purpose. For this table the reader tells them apart
        // by the value: 1714558830123 is taken as milliseconds and 1714558830 as seconds, the same
        // moment apart from 123 ms.
        const auto row = m_app->pendingSyncOperations().map(resultRow({{"id", qint64(1)},
                                                                       {"type", QStringLiteral("t")},
                                                                       {"entity_type", QStringLiteral("e")},
                                                                       {"retry_count", qint64(0)},
                                                                       {"status", QStringLiteral("pending")},
                                                                       {"created_at", qint64(1714558830123LL)},
                                                                       {"updated_at", qint64(1714558830)}}));
        QCOMPARE(row.createdAt.toMSecsSinceEpoch(), 1714558830123LL);
        QCOMPARE(row.updatedAt.toSecsSinceEpoch(), 1714558830LL);
        // Written back, both are whole seconds.
        const auto columns = row.toColumns();
        // The index counts from the end of the list, so it depends on the column order.
        // 1714558830123 ms is written as 1714558830 s, without the 123 ms.
        QCOMPARE(columns[columns.size() - 2].value, SqlValue(qint64(1714558830)));
    }

    void textFormsAndEquality()
    {
        StockHistoryCompanion a = StockHistoryCompanion::insert(
            QStringLiteral("product"), QStringLiteral("1"), QStringLiteral("Tea"), QStringLiteral("deduct"), -2, 5, 3,
            QStringLiteral("create_order"), QDateTime::fromSecsSinceEpoch(0));
        StockHistoryCompanion b = a;
        // In a the order id is absent, in b it is present and null. An update would treat the two
        // differently, so equality and text form must tell them apart as well.
        b.orderId = std::nullopt; // present null
        QVERIFY(!(a == b));
        QVERIFY(a.toString() != b.toString());
        QVERIFY(a.toString().startsWith(QStringLiteral("StockHistoryCompanion(id: ")));
        StockHistoryCompanion c = a;
        QVERIFY(a == c);
        QCOMPARE(a.hash(), c.hash());

        // Two separate objects, so equality here has to come from comparing the fields.
        Batche r1, r2;
        r1.purchasePrice = 1.0;
        r2.purchasePrice = 1.0;
        QVERIFY(r1 == r2);
        QCOMPARE(r1.hash(), r2.hash());
        // NaN never equals itself, so a field by field comparison fails even against an exact
        // copy. That r2 still equals itself means identity is accepted without comparing fields.
        r2.purchasePrice = std::nan("");
        QVERIFY(!(r2 == Batche(r2))); // NaN equals only the same object
        QVERIFY(r2 == r2);
        QVERIFY(r1.toString().startsWith(QStringLiteral("Batche(id: 0, serverId: 0, batchNumber: , ")));
        QVERIFY(r1.toString().contains(QStringLiteral("purchasePrice: 1.0, totalQuantity: 0.0")));
        QVERIFY(r1.toString().contains(QStringLiteral("manufacturingDate: null")));
        Order o;
        // Each field prints as "name: value" and the default values add no further ": ", so this
        // counts the fields. Adding a column to the row changes the figure.
        QCOMPARE(o.toString().count(QStringLiteral(": ")), 45);
        OrderItem i;
        QCOMPARE(i.toString().count(QStringLiteral(": ")), 29);

        // Table identity: the database's descriptor equals a fresh unaliased one, not an alias copy.
        QVERIFY(m_app->orders() == OrdersTable());
        QVERIFY(!(m_app->orders() == m_app->orders().createAlias(QStringLiteral("excluded"))));
        QCOMPARE(m_app->orders().createAlias(QStringLiteral("excluded")).aliasName(), QStringLiteral("excluded"));
        // Compares addresses, not contents: repeated calls must return the same descriptor object.
        QCOMPARE(&m_app->orders(), &m_app->orders()); // made once
        QVERIFY(m_app->products().schemaText().startsWith(QStringLiteral(
            "CREATE TABLE IF NOT EXISTS \"products\" (\"id\" INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, \"server_id\" "
            "INTEGER NOT NULL UNIQUE, ")));
        // SQLite has no boolean type, so the column is an integer with a CHECK that admits only 0
        // and 1.
        QVERIFY(m_app->products().schemaText().contains(
            QStringLiteral("\"is_include_tax\" INTEGER NOT NULL DEFAULT 0 CHECK (\"is_include_tax\" IN (0, 1))")));
        // The key spans three columns, so a batch number may occur again for another product or
        // another store.
        QVERIFY(
            m_app->batches().schemaText().endsWith(QStringLiteral(", UNIQUE(batch_number, product_id, store_id));")));
    }

    void customExpressionCompanion()
    {
        AppDatabase &app = *m_app;
        app.insert(app.productCategories(),
                   ProductCategoriesCompanion::insert(81, QStringLiteral("Snacks"), QStringLiteral("s")));
        // Each expression pairs SQL text with its bound values. The first refers to the column
        // itself, so the database computes the new count from the stored one.
        const auto c =
            ProductCategoriesCompanion::custom(SqlExpr{QStringLiteral("\"product_count\" + ?"), {qint64(3)}},
                                               SqlExpr{QStringLiteral("?"), {QStringLiteral("2024-05-01T10:00:00")}});
        // Two expressions are passed but three columns are written.
        QCOMPARE(int(c.toColumns().size()), 3);
        // Bound values follow the order of the placeholders: those of the SET expressions come
        // first, then 81 for the WHERE clause.
        app.update(app.productCategories(), c, QStringLiteral("server_id = ?"), {qint64(81)});
        // Running the same companion twice takes the count from its default 0 to 3 and then 6; a
        // value worked out once beforehand would have stayed at 3.
        app.update(app.productCategories(), c, QStringLiteral("server_id = ?"), {qint64(81)});
        const auto row = app.select<ProductCategory>(QStringLiteral("WHERE server_id = 81")).front();
        QCOMPARE(row.productCount, qint64(6));
        QCOMPARE(row.lastSyncedAt, std::optional<QString>(QStringLiteral("2024-05-01T10:00:00")));
    }
};

// Because the Q_OBJECT class is defined in a .cpp file, its moc file has to be included here,
// after the class definition.
KIRAVO_TEST_MAIN(QCoreApplication, RowsTest)
#include "tst_rows.moc"
