// The field-table record reader and writer: a small record read from JSON by key, from a row by column
// position (each stored kind against each member type), and written back.

#include "TestMain.h"
#include "core/FieldTable.h"

#include <QtTest>

namespace {

// The optionals let a field hold no value, which the expected strings show as null. note has no
// optional because Json has a null of its own.
struct Rec
{
    std::optional<qint64> id;
    std::optional<QString> name;
    std::optional<double> price;
    std::optional<bool> active;
    Json note;
    std::optional<QString> kind;
};

std::optional<bool> flagOnly(const Json &obj, const char *key)
{
    return json::optBool(obj, key);
}
// FlagField takes a reader that is handed the default, unlike the other typed fields, whose
// readers return an optional. An absent flag therefore becomes def here, so {} gives active =
// true.
bool flagOr(const Json &obj, const char *key, bool def)
{
    return flagOnly(obj, key).value_or(def);
}
// An absent key and an explicit null both come back as a null Json; any other value is passed on
// with its type unchanged.
Json rawOf(const Json &obj, const char *key)
{
    const auto it = obj.find(key);
    return it == obj.end() ? Json(nullptr) : *it;
}

// Each entry pairs a JSON key with a column name and a member. Entry order is relied on elsewhere:
// the indexes into columnNames, the positions vector and the key order in the expected strings all
// follow it. kind has nullptr for its column, so a row read leaves it at "plain".
const fieldtable::Table<Rec> &table()
{
    using namespace fieldtable;
    static const Table<Rec> t{
        {"id", "server_id", IntField<Rec>{&Rec::id, json::optInt}},
        {"name", "name", TextField<Rec>{&Rec::name, json::optString}},
        {"price", "price", NumberField<Rec>{&Rec::price, json::optDouble, 1.5}},
        {"active", "is_active", FlagField<Rec>{&Rec::active, flagOr, true}},
        {"note", "note", RawField<Rec>{&Rec::note, rawOf}},
        {"kind", nullptr, TextField<Rec>{&Rec::kind, json::optString, QStringLiteral("plain")}},
    };
    return t;
}

// A row of values by column position: nullopt is NULL, a QByteArray a blob.
using Value = std::variant<std::monostate, qint64, double, QString, QByteArray>;
// kind() casts the variant index straight to fieldtable::Kind, so the order of alternatives in
// Value must match that enum: NULL 0, integer 1, real 2, text 3, blob 4. The getters do not
// convert; std::get throws std::bad_variant_access on another type, so kind() has to be checked
// first.
struct Row
{
    std::vector<Value> values;
    fieldtable::Kind kind(int i) const { return fieldtable::Kind(values[size_t(i)].index()); }
    qint64 integer(int i) const { return std::get<qint64>(values[size_t(i)]); }
    double real(int i) const { return std::get<double>(values[size_t(i)]); }
    QString text(int i) const { return std::get<QString>(values[size_t(i)]); }
};

// Records are compared through this compact dump, which makes null, 2 and 2.0 distinguishable in
// one string.
QString written(const Rec &r)
{
    Json out = Json::object();
    fieldtable::writeJson(table(), r, out);
    return QString::fromStdString(out.dump());
}

} // namespace

// Needed for a vector of Value to be a test data column and be fetched with QFETCH; the macro has
// to stand at global scope.
Q_DECLARE_METATYPE(std::vector<Value>)

class FieldTableTest : public QObject
{
    Q_OBJECT
private slots:
    void columnNamesFollowTheTable()
    {
        const auto names = fieldtable::columnNames(table());
        QCOMPARE(names.size(), table().size());
        QCOMPARE(QByteArray(names[3]), QByteArray("is_active"));
        // Index 5 is kind, which has no column. It still takes a slot, so the names stay aligned
        // with the table's indexes.
        QCOMPARE(QByteArray(names[5]), QByteArray(""));
    }

    void readsJsonByKey_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("expected");
        QTest::newRow("every key")
            << R"({"id": 4, "name": "Tea", "price": 2, "active": false, "note": [1], "kind": "odd"})"
            << R"({"id":4,"name":"Tea","price":2.0,"active":false,"note":[1],"kind":"odd"})";
        // id, name and note have no default in the table, so they end as null, while price, active
        // and kind get 1.5, true and "plain".
        QTest::newRow("absent keys take their defaults")
            << "{}" << R"({"id":null,"name":null,"price":1.5,"active":true,"note":null,"kind":"plain"})";
        QTest::newRow("nulls as absent") << R"({"name": null, "price": null, "note": null})"
                                          << R"({"id":null,"name":null,"price":1.5,"active":true,"note":null,"kind":"plain"})";
        QTest::newRow("text where a number is read") << R"({"price": "2"})" << "<error>";
        QTest::newRow("number where text is read") << R"({"name": 5})" << "<error>";
    }
    void readsJsonByKey()
    {
        QFETCH(QString, input);
        QFETCH(QString, expected);
        Rec r;
        try {
            fieldtable::readJson(table(), Json::parse(input.toStdString()), r);
        } catch (const std::exception &) {
            // Checks both directions: a throw fails a case that expects a record, and a successful
            // read fails a case that expects "<error>", since a dump never equals that text.
            QCOMPARE(QStringLiteral("<error>"), expected);
            return;
        }
        QCOMPARE(written(r), expected);
    }

    // Columns at positions of their own order; a field whose column the row lacks takes its default.
    void readsColumnsByPosition_data()
    {
        QTest::addColumn<std::vector<Value>>("values");
        QTest::addColumn<QString>("expected");
        // Row order: name, note, is_active, price, server_id.
        QTest::newRow("usual kinds") << std::vector<Value>{QStringLiteral("Tea"), QStringLiteral("n"), qint64(0),
                                                            qint64(3), qint64(9)}
                                     << R"({"id":9,"name":"Tea","price":3.0,"active":false,"note":"n","kind":"plain"})";
        QTest::newRow("NULLs") << std::vector<Value>{Value{}, Value{}, Value{}, Value{}, Value{}}
                               << R"({"id":null,"name":null,"price":1.5,"active":true,"note":null,"kind":"plain"})";
        // An empty QString is still text by its variant index, so name becomes "" and not null.
        // The flag 7 reads as true because it is nonzero.
        QTest::newRow("a real price, a real note") << std::vector<Value>{QString(), 2.5, qint64(7), 0.25, qint64(1)}
                                                    << R"({"id":1,"name":"","price":0.25,"active":true,"note":2.5,"kind":"plain"})";
        QTest::newRow("text in a number column")
            << std::vector<Value>{QStringLiteral("Tea"), Value{}, Value{}, QStringLiteral("3"), qint64(1)} << "<not plain>";
        // The stored kind decides, not the value: 1.0 is refused although it is a whole number.
        QTest::newRow("real in an integer column")
            << std::vector<Value>{QStringLiteral("Tea"), Value{}, Value{}, Value{}, 1.0} << "<not plain>";
        QTest::newRow("real in a flag column")
            << std::vector<Value>{QStringLiteral("Tea"), Value{}, 1.0, Value{}, qint64(1)} << "<not plain>";
        QTest::newRow("number in a text column")
            << std::vector<Value>{qint64(5), Value{}, Value{}, Value{}, qint64(1)} << "<not plain>";
        // The blob sits in the note column, which accepts text and reals in the cases above but
        // raises NotPlain for a blob.
        QTest::newRow("blob kept as received") << std::vector<Value>{QStringLiteral("Tea"), QByteArray("x"), Value{},
                                                                      Value{}, qint64(1)}
                                               << "<not plain>";
    }
    void readsColumnsByPosition()
    {
        QFETCH(std::vector<Value>, values);
        QFETCH(QString, expected);
        // One entry per table field, in table order, giving its column in the row: id reads column
        // 4, name 0, price 3, active 2, note 1. The -1 marks kind as having no column.
        const std::vector<int> positions{4, 0, 3, 2, 1, -1};
        Rec r;
        try {
            fieldtable::readColumns(table(), positions, Row{values}, r);
        } catch (const fieldtable::NotPlain &) {
            QCOMPARE(QStringLiteral("<not plain>"), expected);
            return;
        }
        QCOMPARE(written(r), expected);
    }

    // What the writer writes, the JSON reader reads back to the same record.
    void writtenJsonReadsBack()
    {
        // price, active and kind are set away from their defaults, so a field lost on the way
        // would come back as 1.5, true or "plain" and show up in the comparison.
        Rec r;
        r.id = 12;
        r.name = QStringLiteral("चाय");
        r.price = 0.1;
        r.active = false;
        r.note = Json::parse(R"({"a": [1, 2]})");
        r.kind = QStringLiteral("odd");
        Json out = Json::object();
        fieldtable::writeJson(table(), r, out);
        Rec back;
        fieldtable::readJson(table(), out, back);
        QCOMPARE(written(back), written(r));
        // Compared with the literal itself, because two dumps could agree even if both had damaged
        // the non-ASCII text in the same way.
        QCOMPARE(back.name.value(), QStringLiteral("चाय"));
    }
};


KIRAVO_TEST_MAIN(QCoreApplication, FieldTableTest)
#include "tst_fieldtable.moc"
