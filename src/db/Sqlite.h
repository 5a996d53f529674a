#pragma once
// A thin RAII layer over the SQLite C API: one connection (`Database`), prepared statements
// (`Statement`) and transactions that nest as savepoints (`Transaction`). Every value is bound;
// SQL texts are fixed by the callers. Errors are raised as `DatabaseError` with SQLite's message.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace db {

// A stored value: NULL, integer, real, text or blob.
using SqlValue = std::variant<std::monostate, qint64, double, QString, QByteArray>;

inline bool isNull(const SqlValue &v)
{
    return std::holds_alternative<std::monostate>(v);
}
// The text form of a stored value, for messages ("null" for NULL).
QString sqlValueText(const SqlValue &v);

class DatabaseError : public std::runtime_error
{
public:
    explicit DatabaseError(const QString &message, int code = 1, int extendedCode = 1);
    QString message() const { return QString::fromUtf8(what()); }
    int code() const { return m_code; }
    int extendedCode() const { return m_extendedCode; }
    bool isConstraint() const;
    bool isUniqueConstraint() const;

private:
    int m_code;
    int m_extendedCode;
};

// A write refused before any SQL ran (the integrity check).
class InvalidDataError : public std::runtime_error
{
public:
    explicit InvalidDataError(const QString &message) : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromUtf8(what()); }
};

// A UNIQUE constraint met by a record that exists already, with a message for the user.
class AlreadyExistsError : public DatabaseError
{
public:
    using DatabaseError::DatabaseError;
};

// One result row: column names (shared by every row of a query) and values.
class ResultRow
{
public:
    ResultRow() = default;
    ResultRow(std::shared_ptr<const std::vector<QString>> names, std::vector<SqlValue> values)
        : m_names(std::move(names)), m_values(std::move(values))
    {
    }
    // The value under that result column name, or nullptr when the row has no such column.
    const SqlValue *find(QStringView name) const;
    const SqlValue *find(QLatin1String name) const;
    // As find(), looking first at position `hint` (a table's own select lists its columns in order).
    const SqlValue *find(QLatin1String name, int hint) const
    {
        if (m_names && hint >= 0 && hint < int(m_values.size()) && (*m_names)[hint] == name)
            return &m_values[hint];
        return find(name);
    }
    SqlValue value(QStringView name) const;
    int size() const { return int(m_values.size()); }
    const QString &name(int i) const { return (*m_names)[i]; }
    const SqlValue &at(int i) const { return m_values[i]; }

private:
    std::shared_ptr<const std::vector<QString>> m_names;
    std::vector<SqlValue> m_values;
};

class Database;

class Statement
{
public:
    Statement(Database &db, const QString &sql);
    ~Statement();
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;
    Statement(Statement &&other) noexcept;

    // Binds by 1-based position.
    void bind(int index, const SqlValue &value);
    void bindAll(const std::vector<SqlValue> &values, int first = 1);
    // The kinds bound straight (a bulk write's values without a SqlValue each).
    void bindNull(int index);
    void bindInt64(int index, qint64 value);
    void bindDouble(int index, double value);
    void bindText(int index, QStringView text);
    // Runs one step: true while a row is available, false when done. Raises on failure.
    bool step();
    // Steps until done (for writes).
    void run();
    void reset();
    // Reset without clearing bindings (every parameter is bound again before the next step).
    void rewind();

    int columnCount() const;
    QString columnName(int i) const;
    SqlValue value(int i) const;
    bool isNull(int i) const;
    // SQLITE_INTEGER, SQLITE_FLOAT, SQLITE_TEXT, SQLITE_BLOB or SQLITE_NULL.
    int type(int i) const;
    qint64 int64(int i) const;
    double real(int i) const;
    QString text(int i) const;
    // The column's text as UTF-8 bytes, valid until the next step or reset; null for NULL.
    QByteArrayView utf8(int i) const;
    ResultRow row();

    // Result column of each name in `names` (-1 when absent), computed once per key.
    const std::vector<int> &positions(const void *key, const std::vector<const char *> &names);

    bool readOnly() const;
    const std::set<std::string> &writtenTables() const { return m_written; }
    QString sql() const { return m_sql; }

private:
    friend class Database;
    Statement(Database &db, std::nullptr_t) : m_db(&db) {}
    Database *m_db;
    sqlite3_stmt *m_stmt = nullptr;
    QString m_sql;
    std::set<std::string> m_written;
    quint64 m_noted = 0; // the change generation this statement's tables were last noted in
    const void *m_positionsKey = nullptr;
    std::vector<int> m_positions;
    std::shared_ptr<const std::vector<QString>> m_names;
};

class Database
{
public:
    Database();
    ~Database();
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    // Opens (and creates) the file. Raises DatabaseError on failure.
    void open(const QString &path);
    void close();
    bool isOpen() const { return m_handle != nullptr; }
    QString path() const { return m_path; }

    // Runs SQL text without bound values (it may hold several statements).
    void execute(const QString &sql);
    // Runs one statement with bound values; returns the number of rows changed.
    int execute(const QString &sql, const std::vector<SqlValue> &binds);
    // Every result row of one statement with bound values.
    std::vector<ResultRow> query(const QString &sql, const std::vector<SqlValue> &binds = {});
    // The first column of the first row, or NULL when there is none.
    SqlValue scalar(const QString &sql, const std::vector<SqlValue> &binds = {});

    // A prepared statement kept for reuse under `key` (reset before it is handed out).
    Statement &cached(const std::string &key, const QString &sql);
    Statement &cached(const QString &sql) { return cached(sql.toStdString(), sql); }
    // The statement kept under `key` (reset), or nullptr.
    Statement *findCached(const std::string &key);
    // Insert statements kept by table, mode and the set of columns written (rewound, not cleared).
    Statement *findInsert(const void *table, int mode, quint64 columns);
    Statement &keepInsert(const void *table, int mode, quint64 columns, const QString &sql);

    qint64 lastInsertId() const;
    int changes() const;
    // The most values one statement may bind.
    int boundValueLimit() const;
    int userVersion();
    void setUserVersion(int version);
    bool inTransaction() const { return m_depth > 0; }
    int transactionDepth() const { return m_depth; }

    // Called with the names of the tables that statements changed: after each statement outside a
    // transaction, after the outermost commit inside one.
    void setChangeListener(std::function<void(const QStringList &)> listener) { m_listener = std::move(listener); }
    // Records a change for the listener, as if a statement had written these tables.
    void noteChanged(const std::set<std::string> &tables);

    sqlite3 *handle() const { return m_handle; }
    [[noreturn]] void raise(int rc, const QString &context = {}) const;

private:
    friend class Statement;
    friend class Transaction;
    static int authorize(void *self, int action, const char *a, const char *b, const char *c, const char *d);
    void finished(Statement &statement);
    void flushChanges();

    sqlite3 *m_handle = nullptr;
    QString m_path;
    int m_depth = 0;
    int m_savepoints = 0;
    Statement *m_preparing = nullptr;
    std::set<std::string> m_pending;
    std::function<void(const QStringList &)> m_listener;
    std::unordered_map<std::string, std::unique_ptr<Statement>> m_cache;
    struct InsertKey
    {
        const void *table;
        int mode;
        quint64 columns;
        bool operator==(const InsertKey &) const = default;
    };
    struct InsertKeyHash
    {
        size_t operator()(const InsertKey &k) const
        {
            return std::hash<const void *>()(k.table) ^ (std::hash<quint64>()(k.columns) * 31 + size_t(k.mode));
        }
    };
    std::unordered_map<InsertKey, std::unique_ptr<Statement>, InsertKeyHash> m_inserts;
    quint64 m_generation = 1;
};

// A transaction: the outermost one is BEGIN/COMMIT, inner ones are savepoints. Rolled back when
// destroyed without commit().
class Transaction
{
public:
    explicit Transaction(Database &db);
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;
    void commit();
    void rollback();

private:
    Database &m_db;
    QString m_savepoint;
    bool m_done = false;
};

} // namespace db
