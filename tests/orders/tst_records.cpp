// Reading and writing the order records: the lenient readers, a partly unreadable order keeping what it read,
// the derived display values, the order line and the kitchen order tickets.

#include "TestMain.h"
#include "orders/Kot.h"
#include "orders/OrderModel.h"

#include <QCoreApplication>
#include <QTest>
#include <cmath>

namespace {
// Fixtures are written with ' for " and ` for an escaped quote inside a JSON text.
std::string q(const char *text)
{
    // Walks to the terminating NUL. An apostrophe cannot stand as data in a fixture, since each
    // one becomes a quote; a backtick becomes a backslash and a quote, so '[{`amount`: 2}]' ends
    // up as one JSON string that itself holds JSON.
    std::string out;
    for (const char *c = text; *c; ++c) {
        if (*c == '\'')
            out += '"';
        else if (*c == '`')
            out += "\\\"";
        else
            out += *c;
    }
    return out;
}

// A malformed fixture throws here, before the reader under test is reached.
Json j(const char *text)
{
    return Json::parse(q(text));
}
} // namespace

// Each test slot feeds small JSON fixtures to the readers and checks what was kept, defaulted or
// refused; a slot named X_data supplies the rows that X runs over.
class OrderRecordsTest : public QObject
{
    Q_OBJECT

private slots:
    void safeReaders_data()
    {
        // The value is JSON text, so the quotes inside a row decide its kind: 42 is a number, "\"
        // 42 \"" a string.
        QTest::addColumn<QString>("value");
        QTest::addColumn<qint64>("asInt");
        QTest::addColumn<QString>("asString");
        QTest::newRow("integer") << "42" << qint64(42) << "42";
        QTest::newRow("padded text") << "\" 42 \"" << qint64(42) << "42";
        // The integer reader takes 12.0 as unreadable and gives 0, while the text reader keeps the
        // decimal.
        QTest::newRow("whole float") << "12.0" << qint64(0) << "12.0";
        QTest::newRow("fraction text") << "\"12.5\"" << qint64(0) << "12.5";
        QTest::newRow("NULL text") << "\"NULL\"" << qint64(0) << "NULL";
        // Hexadecimal text is accepted as an integer: 0x1f is 31.
        QTest::newRow("hex") << "\"0x1f\"" << qint64(31) << "0x1f";
        // Too large for qint64: the integer reads as 0, not as the nearest limit, and the text
        // keeps every digit.
        QTest::newRow("beyond 64 bits") << "\"99999999999999999999\"" << qint64(0) << "99999999999999999999";
        QTest::newRow("null") << "null" << qint64(0) << "";
    }
    void safeReaders()
    {
        QFETCH(QString, value);
        QFETCH(qint64, asInt);
        QFETCH(QString, asString);
        const Json v = Json::parse(value.toStdString());
        QCOMPARE(OrderModel::safeInt(&v), asInt);
        QCOMPARE(OrderModel::safeString(&v), asString);
    }

    void safeDoubleFailsOnlyOnNonNumbers()
    {
        // Blank text and a null pointer count as 0 and numeric text is converted, but a thousands
        // separator or a boolean throws. That throw is what cuts a reading short in
        // unreadableValueKeepsEarlierFields.
        const Json blank = "   ", text = "99.5", letters = "1,200", flag = true;
        QCOMPARE(OrderModel::safeDouble(&blank), 0.0);
        QCOMPARE(OrderModel::safeDouble(&text), 99.5);
        QCOMPARE(OrderModel::safeDouble(nullptr), 0.0);
        QVERIFY_THROWS_EXCEPTION(std::exception, OrderModel::safeDouble(&letters));
        QVERIFY_THROWS_EXCEPTION(std::exception, OrderModel::safeDouble(&flag));
    }

    void emptyObjectAndPlaceholder()
    {
        // Two kinds of empty order are told apart: one read from {} has its defaults filled in (id
        // 0, empty bill number, empty line list), one merely constructed has not.
        const OrderModel m = OrderModel::fromJson(Json::object());
        QCOMPARE(m.id, qint64(0));
        QCOMPARE(m.tableNo, qint64(0));
        QCOMPARE(m.grandTotal, 0.0);
        QCOMPARE(*m.discountType, QString("amount"));
        QCOMPARE(m.paymentStatus(), QString("PENDING"));
        QCOMPARE(m.billNo(), QString());
        QVERIFY(!m.storeId);
        QVERIFY(!m.hasNewTotals);
        QVERIFY(m.orderProducts->isEmpty());
        QVERIFY(!m.orderStatusHistory);
        QCOMPARE(m.roundedGrandTotal(), 0.0);

        // An order that was only constructed answers the text "null" as its bill number, and its
        // rounded total follows grandTotal.
        OrderModel placeholder;
        QCOMPARE(placeholder.billNo(), QString("null"));
        QCOMPARE(placeholder.orderStatus(), QString("PENDING"));
        placeholder.grandTotal = 50;
        QCOMPARE(placeholder.roundedGrandTotal(), 50.0);
        // An unset id is written as null and the missing bill number as the text "null", while
        // unset lists and nested records leave their keys out altogether.
        const Json written = OrderModel().toJson();
        QVERIFY(written["id"].is_null());
        QCOMPARE(written["billNo"], Json("null"));
        QCOMPARE(written["totalTax"], Json(0.0));
        QVERIFY(!written.contains("otherCharges") && !written.contains("orderProducts") && !written.contains("tableData"));
    }

    // A value that cannot be read ends the reading there; what came before stays.
    void unreadableValueKeepsEarlierFields()
    {
        // The total '1,200' throws inside the reader. The id was read before it and stays; the
        // total itself and the discount after it stay unset.
        OrderModel m = OrderModel::fromJson(j("{'id': 9, 'grandTotal': '1,200', 'discount': 5}"));
        QCOMPARE(m.id, qint64(9));
        QVERIFY(!m.grandTotal);
        QVERIFY(!m.discount);

        // A numeric storeId stops this reading: the total before it is kept, and customerName
        // still holds its empty starting text, not 'Anu'.
        m = OrderModel::fromJson(j("{'id': 3, 'grandTotal': 80, 'storeId': 15, 'customerName': 'Anu'}"));
        QCOMPARE(m.grandTotal, 80.0);
        QVERIFY(!m.storeId);
        QVERIFY(!m.discountType);
        QCOMPARE(*m.customerName, QString());

        // With the second argument true, orderId wins over id: 7, not 3.
        m = OrderModel::fromJson(j("{'orderId': 7, 'id': 3}"), true);
        QCOMPARE(m.id, qint64(7));
        // The leniency needs an object to start from; any array at the top throws.
        QVERIFY_THROWS_EXCEPTION(std::exception, OrderModel::fromJson(Json::array()));
    }

    void customerTaxAndKotFields()
    {
        const OrderModel m = OrderModel::fromJson(j("{"
"            'customerName': ' Anu ', 'walkin_customer': {'name': ' Ravi ', 'mobile': '98', 'dueAmount': '250'},"
"            'totalTax': 18, 'cgstAmount': null, 'kotNos': null, 'KotNo': ['12', '13'],"
"            'orderStatusHistory': [{'status': 'ACCEPTED'}, 5, {'id': '5'}, {'status': 'REJECTED', 'reason': 'closed'}],"
"            'orderSnapshot': {'mergedTableContext': {'mainTableId': '7', 'mergedTableIds': [3, '4', 'x', 0, -2]}},"
"            'mergedTableContext': {'mainTableId': 1}}"));
        // The order's own name wins over the walk-in customer's and keeps its blanks; the phone,
        // which the order lacks, comes from the walk-in customer.
        QCOMPARE(*m.customerName, QString(" Anu "));
        QCOMPARE(*m.customerPhone, QString("98"));
        QCOMPARE(*m.walkin_customer->dueAmount, 250.0);
        // With cgstAmount null the total tax of 18 is split in halves, 9 and 9, and none goes to
        // IGST.
        QCOMPARE(m.cgstAmount, 9.0);
        QCOMPARE(m.sgstAmount, 9.0);
        QCOMPARE(m.igstAmount, 0.0);
        // kotNos is null, so the numbers come from the KotNo key.
        QCOMPARE(m.kotNos, QStringList({"12", "13"}));
        // Two of four entries survive: the bare 5 and the entry without a status are dropped,
        // which leaves REJECTED as the last one.
        QCOMPARE(m.orderStatusHistory->size(), 2);
        QCOMPARE(*m.lastOrderStatusValue()->reason, QString("closed"));
        // The context inside orderSnapshot wins over the top-level one, which names table 1. Of
        // the merged ids, 'x' is no number and 0 and -2 are not positive, so 3 and 4 remain.
        QCOMPARE(m.mainTableId(), qint64(7));
        QCOMPARE(m.mergedTableIds(), QList<qint64>({3, 4}));

        // A number among the kotNos ends the reading, so the valid history after it is not read.
        const OrderModel bad = OrderModel::fromJson(j("{'kotNos': [12], 'orderStatusHistory': [{'status': 'A'}]}"));
        QVERIFY(bad.kotNos.isEmpty());
        QVERIFY(!bad.orderStatusHistory);
    }

    void otherCharges_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("count");
        // The second charge has the amount 'abc' and is dropped, hence a count of 1 from a list of
        // two.
        const QString list = QString::fromStdString(q("[{'name': 'Packing', 'amount': '20', 'isTaxable': 'TRUE'}, {'name': 'x', 'amount': 'abc'}]"));
        QTest::newRow("list") << list << 1;
        // The same list as one JSON string, and in the next row as a string inside a string: the
        // parser must unwrap both.
        QTest::newRow("text") << QString::fromStdString(Json(list.toStdString()).dump()) << 1;
        QTest::newRow("text twice") << QString::fromStdString(Json(Json(list.toStdString()).dump()).dump()) << 1;
        QTest::newRow("empty list text") << "\"[]\"" << 0;
        QTest::newRow("object") << "{}" << 0;
        QTest::newRow("null") << "null" << 0;
    }
    void otherCharges()
    {
        QFETCH(QString, value);
        QFETCH(int, count);
        const QList<ExtraCharge> charges = OrderModel::parseOtherCharges(Json::parse(value.toStdString()));
        QCOMPARE(charges.size(), count);
        // Rows without a charge have no first element to look at. 'TRUE' as text counts as true, a
        // missing type becomes "fixed" and a missing tax rate 0.
        if (count) {
            QCOMPARE(charges[0].amount, 20.0);
            QVERIFY(charges[0].isTaxable);
            QCOMPARE(charges[0].type, QString("fixed"));
            QCOMPARE(charges[0].taxRate, 0.0);
        }
    }

    void derivedTexts()
    {
        OrderModel m = OrderModel::fromJson(j("{'grandTotal': 105, 'amountCollected': 100, 'roundOff': 0.5,"
"            'kotNos': [' 12', '12 ', '13'], 'tableNo': 0,"
"            'orderProducts': [{'taxRate': 18}, {'taxRate': 18}, {'taxRate': 5}, {'taxRate': 0}],"
"            'paymentSplit': '[{`paymentMethod`: `CASH`, `amount`: 500}, {`amount`: 2}, {`paymentMethod`: `UPI`, `amount`: 99.5}]'}"));
        // 105 less the 100 collected; the round-off of 0.5 does not enter.
        QCOMPARE(m.dueAmount(), 5.0);
        // The numbers are trimmed before they are compared, so ' 12' and '12 ' print as one.
        QCOMPARE(m.kotNosString(), QString("12,13"));
        QCOMPARE(m.tableName(), QString("0"));
        // CGST is half of each line's rate: 18 gives 9.0 and 5 gives 2.5; the rate 0 is left out.
        QCOMPARE(m.getCGST(), QString("CGST @ 9.0%, 2.5%")); // each rate once
        // A whole amount prints without decimals, another with two. The split without a method is
        // left out of the text but still counts among the three entries.
        QCOMPARE(m.paymentMethodsString(), QString("CASH (500), UPI (99.50)"));
        QCOMPARE(m.splitPaymentMethod().size(), 3);
        // Beyond two numbers only the rest's count is printed: three give "1,2 +1".
        m.kotNos = {"1", "2", "3"};
        QCOMPARE(m.kotNosString(), QString("1,2 +1"));
        m.orderProducts->clear();
        QCOMPARE(m.getSGST(), QString("SGST @ 0%"));

        // Text that is not JSON gives no splits and an empty text; the order's plain paymentMethod
        // does not step in.
        const OrderModel notJson = OrderModel::fromJson(j("{'paymentSplit': 'not json', 'paymentMethod': 'CASH'}"));
        QVERIFY(notJson.splitPaymentMethod().isEmpty());
        QCOMPARE(notJson.paymentMethodsString(), QString());
    }

    void staffName_data()
    {
        QTest::addColumn<QString>("customerType");
        QTest::addColumn<QString>("creator");
        QTest::addColumn<QString>("expected");
        // An online order names no staff, and neither does a creator called "owner"; an ordinary
        // name on a dine-in order is shown.
        QTest::newRow("online") << "ONLINE_DELIVERY" << "Ravi" << "";
        QTest::newRow("dine in") << "DINE_IN" << "Ravi" << "Ravi";
        QTest::newRow("owner") << "DINE_IN" << "owner" << "";
    }
    void staffName()
    {
        QFETCH(QString, customerType);
        QFETCH(QString, creator);
        QFETCH(QString, expected);
        // The provider is static and outlives this row, so it is cleared at the end.
        OrderModel::setSelectedStoreNameProvider([] { return QStringLiteral("Kiravo Demo Mart"); });
        Json o = Json::object();
        o["customerType"] = customerType.toStdString();
        o["createdByName"] = creator.toStdString();
        QCOMPARE(OrderModel::fromJson(o).assignedStaffName(), expected);
        // An assigned name equal to the store's name counts as no staff, and the creator's name
        // does not take its place.
        o["assignedStaffName"] = "Kiravo Demo Mart";
        QCOMPARE(OrderModel::fromJson(o).assignedStaffName(), QString());
        OrderModel::setSelectedStoreNameProvider({});
    }

    void totalOtherChargesFollowsFormat()
    {
        // A null nonTaxableItemTotal marks the older format: the charges are summed, 10 + 5 = 15,
        // and the stated 99 is ignored. When the key holds a number, even 0, the stated total is
        // used.
        const OrderModel old = OrderModel::fromJson(
            j("{'nonTaxableItemTotal': null, 'totalOtherCharges': 99, 'otherCharges': [{'amount': 10}, {'amount': 5}]}"));
        QCOMPARE(old.totalOtherCharges(), 15.0);
        const OrderModel fresh = OrderModel::fromJson(j("{'nonTaxableItemTotal': 0, 'totalOtherCharges': 99}"));
        QCOMPARE(fresh.totalOtherCharges(), 99.0);
    }

    // A copy made through toJson keeps amounts, lines, charges and nested records.
    void copyThroughJson()
    {
        const OrderModel first = OrderModel::fromJson(j("{'id': 4, 'grandTotal': 250, 'billNo': 'B-4',"
"            'status': 'COMPLETED', 'customerGSTIN': ' 29ABC ', 'otherCharges': [{'name': 'Packing', 'amount': 10}],"
"            'orderProducts': [{'id': 1, 'productName': 'tea', 'quantity': 2, 'price': 40}],"
"            'store': {'id': '3f2c9a1e-7b4d-4c8e-9a61-2d5e8f0b7c11', 'name': 'Mart', 'store_setting': {'autoPrint': true, 'adminPin': '1234'}},"
"            'shippingAddress': {'id': 1, 'latitude': 12, 'longitude': 77.5, 'customer_name': 'A', 'address': 'x',"
"                'address_2': 'y', 'city': 'c', 'pincode': '5', 'state': 's', 'country': 'IN', 'isDefault': true,"
"                'phone': '9', 'createdAt': '2024-04-01T09:30:00Z', 'updatedAt': '2024-04-01T09:30:00'}}"));
        // What toJson leaves out is lost to the copy: COMPLETED comes back as PENDING.
        const OrderModel copy = OrderModel::fromJson(first.toJson());
        QCOMPARE(copy.id, qint64(4));
        QCOMPARE(copy.grandTotal, 250.0);
        QCOMPARE(copy.billNo(), QString("B-4"));
        QCOMPARE(copy.orderStatus(), QString("PENDING"));
        QVERIFY(copy.hasNewTotals);
        QCOMPARE(*copy.customerGst, QString("29ABC"));
        QCOMPARE(copy.otherCharges->size(), 1);
        QCOMPARE(copy.orderProducts->size(), 1);
        QCOMPARE(copy.orderProducts->first().quantity, qint64(2));
        QCOMPARE(copy.store->store_setting->adminPin(), QString("1234"));
        // The settings are written in full, 64 keys, though the fixture gave two.
        QCOMPARE(copy.store->store_setting->toJson().size(), size_t(64));
        const Json address = copy.shippingAddress->toJson();
        // Both dates gain milliseconds, but only the one read with a Z is written with a Z; a wall
        // time stays a wall time.
        QCOMPARE(address["createdAt"], Json("2024-04-01T09:30:00.000Z"));
        QCOMPARE(address["updatedAt"], Json("2024-04-01T09:30:00.000"));
        QCOMPARE(address["latitude"], Json(12.0));
    }

    void nestedRecordsAreStrict()
    {
        // One wrong kind inside a nested record drops the whole record, not just the field.
        QVERIFY(!OrderModel::fromJson(j("{'store': {'id': 12}}")).store);
        QVERIFY(!OrderModel::fromJson(j("{'store': {'addressLat': 12.5}}")).store);
        QVERIFY(!OrderModel::fromJson(j("{'walkin_customer': {'dueAmount': 'abc'}}")).walkin_customer);
        // Everything an address needs except the phone, so the missing phone alone causes the
        // throw.
        const Json noPhone = j("{'id': 1, 'latitude': 1, 'longitude': 1, 'customer_name': 'A', 'address': 'x',"
"            'address_2': 'y', 'city': 'c', 'pincode': '5', 'state': 's', 'country': 'IN', 'isDefault': true,"
"            'createdAt': '2024-04-01T09:30:00Z', 'updatedAt': '2024-04-01T09:30:00Z'}");
        QVERIFY_THROWS_EXCEPTION(std::exception, ShippingAddress::fromJson(noPhone));
        Json bad = noPhone;
        bad["phone"] = "9";
        // deletedAt is lenient: text that is no date leaves it unset and the address is still
        // read.
        bad["deletedAt"] = "someday";
        QVERIFY(!ShippingAddress::fromJson(bad).deletedAt);
        QCOMPARE(*StoreSetting::fromJson(j("{'freeDeliveryAbove': 50}")).number("freeDeliveryAbove"), 50.0);
    }

    void lineReading_data()
    {
        // Every expected value is text, with "absent" for a field left unset, so that unset and 0
        // stay distinct.
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("expected");
        // Quantities are cut towards zero: 2.75 gives 2 and -1.5 gives -1.
        QTest::newRow("quantity text cut") << "{'quantity': '2.75'}" << "quantity" << "2";
        QTest::newRow("negative quantity") << "{'quantity': -1.5}" << "quantity" << "-1";
        QTest::newRow("no quantity") << "{}" << "quantity" << "0";
        QTest::newRow("no unit") << "{}" << "unit" << "1";
        QTest::newRow("empty price") << "{'price': ''}" << "price" << "absent";
        QTest::newRow("letters tax rate") << "{'taxRate': 'abc'}" << "taxRate" << "0";
        QTest::newRow("id text") << "{'id': '12'}" << "id" << "12";
        // The text '12.0' is no whole number and leaves the id unset, while the number 12.9 is cut
        // to 12.
        QTest::newRow("id 12.0 text") << "{'id': '12.0'}" << "id" << "absent";
        QTest::newRow("id 12.9") << "{'id': 12.9}" << "id" << "12";
        QTest::newRow("unit id number") << "{'unitId': 5.0}" << "unitId" << "5.0";
        QTest::newRow("remarks fallback") << "{'remarks': 'spicy'}" << "remark" << "spicy";
        QTest::newRow("hsn from product") << "{'product': {'hsnCode': '0902'}}" << "hsn" << "0902";
        // A numeric hsn ends the reading of the line, so the description after it is absent.
        QTest::newRow("hsn number stops") << "{'hsn': 902, 'description': 'd'}" << "description" << "absent";
        QTest::newRow("serials text") << "{'serialNumbers': '[1, 2]'}" << "serialNumbers" << "1,2";
        QTest::newRow("serials number") << "{'serialNumbers': 4}" << "serialNumbers" << "absent";
        // Text that is not JSON gives an empty list, whereas a bare number leaves the list absent.
        QTest::newRow("serials not json") << "{'serialNumbers': 'abc'}" << "serialNumbers" << "";
    }
    void lineReading()
    {
        QFETCH(QString, line);
        QFETCH(QString, field);
        QFETCH(QString, expected);
        const OrderProduct p = OrderProduct::fromJson(j(line.toUtf8().constData()));
        auto num = [](const std::optional<double> &v) { return v ? QString::number(*v) : QString("absent"); };
        QString got;
        if (field == "quantity")
            got = p.quantity ? QString::number(*p.quantity) : "absent";
        else if (field == "unit")
            got = num(p.unit);
        else if (field == "price")
            got = num(p.price);
        else if (field == "taxRate")
            got = num(p.taxRate);
        else if (field == "id")
            got = p.id ? QString::number(*p.id) : "absent";
        else if (field == "unitId")
            got = p.unitId.value_or("absent");
        else if (field == "remark")
            got = p.remark.value_or("absent");
        else if (field == "hsn")
            got = p.hsn.value_or("absent");
        else if (field == "description")
            got = p.description.value_or("absent");
        else if (field == "serialNumbers")
            got = p.serialNumbers ? p.serialNumbers->join(',') : "absent";
        QCOMPARE(got, expected);
    }

    void lineValues()
    {
        OrderProduct p = OrderProduct::fromJson(j("{'totalAfterTax': 0, 'unitName': 'kg', 'unit': 0.5,"
"            'pricePerUnit': 200, 'quantity': 2, 'discount': 10, 'discountType': 'Percentage', 'taxRate': 5,"
"            'igst': 0, 'cgst': 9, 'sgst': 9, 'serialNumbers': [],"
"            'extraFields': '[{`name`: `Size`, `value`: `XL`}]'}"));
        // A totalAfterTax of 0 counts as not given, so it is worked out: 0.5 x 200 x 2 = 200, less
        // 10 % is 180, plus 5 % tax is 189.
        QCOMPARE(p.displayTotalAfterTax(), 189.0);
        QCOMPARE(p.extraFieldNames(), QString("\nSize - XL"));
        QCOMPARE(*p.discountType(), QString("percentage"));
        const Json out = p.toJson();
        // A zero IGST and an empty serial list are not written.
        QVERIFY(!out.contains("igst") && out.contains("cgst") && !out.contains("serialNumbers"));
        // The text is written as it came; only discountType() lowers its case.
        QCOMPARE(out["discountType"], Json("Percentage"));
        // A flat discount of 1000 on a line of 200 stops at 0 instead of going negative.
        p.discount = 1000;
        p.discountTypeRaw = "amount";
        QCOMPARE(p.displayTotalAfterTax(), 0.0);
        // The extra fields are not part of the written line, and mrp() equals the price when no
        // MRP was read.
        const OrderProduct back = OrderProduct::fromJson(out);
        QVERIFY(back.extraFields().isEmpty());
        QCOMPARE(back.mrp(), back.price);
    }

    void kotTickets()
    {
        const KOT ok = KOT::fromJson(j("{'id': 1, 'kotNo': 'K1', 'kotStatus': 'void',"
"            'kotItems': '[{`totalAmount`: `120.50`}, {`price`: 30}, {`name`: `x`}]'}"));
        QCOMPARE(ok.kotItems->size(), 3);
        // 120.50 from totalAmount and 30 from price; the third line has neither and adds nothing.
        QCOMPARE(ok.totalAmount(), 150.5);
        QVERIFY(ok.isVoid());
        QVERIFY(KOT::fromJson(Json::object()).kotItems->isEmpty());
        // Written as it is read: the lines as one JSON text, whole again when read back (also through a
        // KOT page).
        const Json written = ok.toJson();
        QVERIFY(written["kotItems"].is_string());
        const KOT again = KOT::fromJson(written);
        QVERIFY(again.kotItems);
        QCOMPARE(again.kotItems->size(), 3);
        QCOMPARE(again.totalAmount(), 150.5);
        KotPage written2;
        written2.data = QList<KOT>{ok};
        const KotPage pageAgain = KotPage::fromJson(written2.toJson());
        QVERIFY(pageAgain.data && pageAgain.data->size() == 1);
        QCOMPARE(pageAgain.data->first().totalAmount(), 150.5);

        // Here kotItems is a real list, not JSON text, which ends the reading: kotNo stays and the
        // items remain absent.
        const KOT listItems = KOT::fromJson(j("{'id': 1, 'kotNo': 'K1', 'kotItems': []}"));
        QCOMPARE(listItems.kotNo, QString("K1"));
        QVERIFY(!listItems.kotItems);
        // A text id stops the ticket at its first field, so not even kotNo is read.
        QVERIFY(!KOT::fromJson(j("{'id': '1', 'kotNo': 'K1'}")).kotNo);
        // isRunning must be a boolean; 1 stops the reading before tableId.
        const KOT running = KOT::fromJson(j("{'id': 1, 'createdByName': 'A', 'isRunning': 1, 'tableId': 4}"));
        QCOMPARE(running.createdByName, QString("A"));
        QVERIFY(!running.tableId);
        // One entry that is no object empties the whole list.
        QVERIFY(KotItem::parseItems("[{\"name\": \"a\"}, 5]").isEmpty());

        const KotItem item = KotItem::fromJson(j("{'quantity': 2}"));
        QCOMPARE(item.quantity, QString("2"));
        QCOMPARE(item.productId, QString("null"));
        QCOMPARE(*KotItem::fromJson(j("{'name': 5}")).pricePerUnit, QString("0"));

        // A reply without data has no page, one with an empty list has an empty page, and a status
        // that is no boolean throws.
        QVERIFY(!KotResponse::fromJson(j("{'status': true}")).data);
        const KotResponse page = KotResponse::fromJson(j("{'status': true, 'data': {'data': []}}"));
        QVERIFY(page.data && page.data->data->isEmpty());
        QVERIFY_THROWS_EXCEPTION(std::exception, KotResponse::fromJson(j("{'status': 'yes'}")));
    }
};

KIRAVO_TEST_MAIN(QCoreApplication, OrderRecordsTest)
#include "tst_records.moc"
