/*
 * Runs SQL through SQLite, turns rows and errors into C++ values, and tracks which tables each
 * write touched. A Statement compiles its text with Database::m_preparing pointed at itself, so
 * that the authorizer callback can add table names to its m_written. When step() reaches the end,
 * finished() copies them to m_pending, and flushChanges() hands them to the listener, at once
 * outside a transaction or after the outermost COMMIT. m_generation moves on at a flush or an
 * outermost rollback, which lets a statement report once per transaction. Statements point back at
 * their Database, so it must outlive them.
 */
#include "db/Sqlite.h"

#include <QScopeGuard>
#include <QStringEncoder>
#include <QVarLengthArray>

#include <sqlite3.h>

#include <cstring>

namespace db {

// The case numbers follow the order of types in SqlValue, here and in Statement::bind(), so all
// three must change together.
QString sqlValueText(const SqlValue &v)
{
    switch (v.index()) {
    case 0:
        return QStringLiteral("null");
    case 1:
        return QString::number(std::get<qint64>(v));
    case 2:
        // 17 significant digits are enough to read the same double back: 0.1 gives
        // 0.10000000000000001, while 2.5 stays 2.5.
        return QString::number(std::get<double>(v), 'g', 17);
    case 3:
        return std::get<QString>(v);
    default:
        return QString::fromUtf8(std::get<QByteArray>(v));
    }
}

DatabaseError::DatabaseError(const QString &message, int code, int extendedCode)
    : std::runtime_error(message.toStdString()), m_code(code), m_extendedCode(extendedCode)
{
}

// Compares the primary code, the low byte of the extended one: a UNIQUE failure is 2067, and 2067
// & 0xff is 19, SQLITE_CONSTRAINT. step() and raise() do that masking before they throw.
bool DatabaseError::isConstraint() const
{
    return m_code == SQLITE_CONSTRAINT;
}
bool DatabaseError::isUniqueConstraint() const
{
    return m_extendedCode == SQLITE_CONSTRAINT_UNIQUE || m_extendedCode == SQLITE_CONSTRAINT_PRIMARYKEY;
}

// A case-sensitive search from the left: when a join yields two columns called id, the first wins.
// The pointer goes into this row and dies with it.
const SqlValue *ResultRow::find(QStringView name) const
{
    if (!m_names)
        return nullptr;
    for (size_t i = 0; i < m_values.size(); ++i) {
        if ((*m_names)[i] == name)
            return &m_values[i];
    }
    return nullptr;
}

const SqlValue *ResultRow::find(QLatin1String name) const
{
    if (!m_names)
        return nullptr;
    for (size_t i = 0; i < m_values.size(); ++i) {
        if ((*m_names)[i] == name)
            return &m_values[i];
    }
    return nullptr;
}

// A missing column and a stored NULL both come back as NULL here; find() tells them apart.
SqlValue ResultRow::value(QStringView name) const
{
    const SqlValue *v = find(name);
    return v ? *v : SqlValue{};
}

// --- Statement ------------------------------------------------------------------------------

Statement::Statement(Database &db, const QString &sql) : m_db(&db), m_sql(sql)
{
    if (!db.m_handle)
        throw DatabaseError(QStringLiteral("The database is not open"), SQLITE_MISUSE, SQLITE_MISUSE);
    const QByteArray utf8 = sql.toUtf8();
    // Set for this call alone: left behind, it would collect another statement's tables here or
    // point at a destroyed object.
    db.m_preparing = this;
    const int rc = sqlite3_prepare_v2(db.m_handle, utf8.constData(), int(utf8.size()), &m_stmt, nullptr);
    db.m_preparing = nullptr;
    // A constructor that throws gets no destructor call, so the handle is let go here; finalizing
    // nullptr does nothing.
    if (rc != SQLITE_OK) {
        sqlite3_finalize(m_stmt);
        m_stmt = nullptr;
        db.raise(rc);
    }
}

Statement::~Statement()
{
    if (m_stmt)
        sqlite3_finalize(m_stmt);
}

// m_noted and the cached positions start empty in the new object, which costs one repeat of that
// work. Clearing the other handle keeps it from being finalized twice.
Statement::Statement(Statement &&other) noexcept
    : m_db(other.m_db), m_stmt(other.m_stmt), m_sql(std::move(other.m_sql)), m_written(std::move(other.m_written)),
      m_names(std::move(other.m_names))
{
    other.m_stmt = nullptr;
}

// SQLite refuses an index outside the statement's parameters, and also a bind on a statement that
// was stepped and not reset; both end in raise().
void Statement::bind(int index, const SqlValue &value)
{
    int rc = SQLITE_OK;
    switch (value.index()) {
    case 0:
        rc = sqlite3_bind_null(m_stmt, index);
        break;
    case 1:
        rc = sqlite3_bind_int64(m_stmt, index, std::get<qint64>(value));
        break;
    case 2:
        rc = sqlite3_bind_double(m_stmt, index, std::get<double>(value));
        break;
    case 3:
        bindText(index, std::get<QString>(value));
        return;
    default: {
        const QByteArray &b = std::get<QByteArray>(value);
        // SQLITE_TRANSIENT makes SQLite copy the bytes at once, so the value may go away before
        // step().
        rc = sqlite3_bind_blob(m_stmt, index, b.constData(), int(b.size()), SQLITE_TRANSIENT);
        break;
    }
    }
    if (rc != SQLITE_OK)
        m_db->raise(rc);
}

void Statement::bindNull(int index)
{
    if (const int rc = sqlite3_bind_null(m_stmt, index); rc != SQLITE_OK)
        m_db->raise(rc);
}

void Statement::bindInt64(int index, qint64 value)
{
    if (const int rc = sqlite3_bind_int64(m_stmt, index, value); rc != SQLITE_OK)
        m_db->raise(rc);
}

void Statement::bindDouble(int index, double value)
{
    if (const int rc = sqlite3_bind_double(m_stmt, index, value); rc != SQLITE_OK)
        m_db->raise(rc);
}

// UTF-8 made on the stack for the usual short texts (SQLite copies it).
void Statement::bindText(int index, QStringView text)
{
    // A UTF-16 unit needs at most three UTF-8 bytes (a surrogate pair needs four for its two
    // units), so the buffer cannot overflow. Up to 341 units, 1023 bytes, stay on the stack. A
    // null text is bound as empty text, not as NULL.
    QVarLengthArray<char, 1024> utf8(text.size() * 3);
    const char *end = QStringEncoder(QStringEncoder::Utf8).appendToBuffer(utf8.data(), text);
    const int rc = sqlite3_bind_text(m_stmt, index, utf8.constData(), int(end - utf8.constData()), SQLITE_TRANSIENT);
    if (rc != SQLITE_OK)
        m_db->raise(rc);
}

void Statement::bindAll(const std::vector<SqlValue> &values, int first)
{
    for (size_t i = 0; i < values.size(); ++i)
        bind(first + int(i), values[i]);
}

bool Statement::step()
{
    m_db->m_preparing = this; // a re-prepare after a schema change reports its tables here
    const int rc = sqlite3_step(m_stmt);
    m_db->m_preparing = nullptr;
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE) {
        // Reached only at the end of the results, so a write that returns rows must be stepped to
        // its end for the listener to hear of it.
        m_db->finished(*this);
        return false;
    }
    // Code and message are copied before the reset, which may change the connection's error state.
    const int ext = sqlite3_extended_errcode(m_db->m_handle);
    const QString msg = QString::fromUtf8(sqlite3_errmsg(m_db->m_handle));
    sqlite3_reset(m_stmt);
    throw DatabaseError(msg, rc & 0xff, ext);
}

void Statement::run()
{
    while (step()) {
    }
}

void Statement::rewind()
{
    // Old bindings survive, so a parameter that is not bound again keeps the previous run's value.
    sqlite3_reset(m_stmt);
}

void Statement::reset()
{
    sqlite3_reset(m_stmt);
    sqlite3_clear_bindings(m_stmt);
}

int Statement::columnCount() const
{
    return sqlite3_column_count(m_stmt);
}
QString Statement::columnName(int i) const
{
    return QString::fromUtf8(sqlite3_column_name(m_stmt, i));
}
bool Statement::isNull(int i) const
{
    return sqlite3_column_type(m_stmt, i) == SQLITE_NULL;
}
qint64 Statement::int64(int i) const
{
    return sqlite3_column_int64(m_stmt, i);
}
double Statement::real(int i) const
{
    return sqlite3_column_double(m_stmt, i);
}

int Statement::type(int i) const
{
    return sqlite3_column_type(m_stmt, i);
}

QByteArrayView Statement::utf8(int i) const
{
    const auto *p = reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, i));
    // The text call comes first because it may convert the value to UTF-8, and the byte count must
    // be that of the converted text. The integer 42 gives two bytes.
    return p ? QByteArrayView(p, sqlite3_column_bytes(m_stmt, i)) : QByteArrayView();
}

QString Statement::text(int i) const { return QString::fromUtf8(utf8(i)); } // NULL: a null text

SqlValue Statement::value(int i) const
{
    switch (sqlite3_column_type(m_stmt, i)) {
    case SQLITE_INTEGER:
        return qint64(sqlite3_column_int64(m_stmt, i));
    case SQLITE_FLOAT:
        return sqlite3_column_double(m_stmt, i);
    case SQLITE_TEXT:
        return text(i);
    case SQLITE_BLOB: {
        // A zero-length blob comes as a null pointer with size 0, which makes an empty QByteArray.
        const auto *p = static_cast<const char *>(sqlite3_column_blob(m_stmt, i));
        return QByteArray(p, sqlite3_column_bytes(m_stmt, i));
    }
    default:
        return SqlValue{};
    }
}

ResultRow Statement::row()
{
    const int n = columnCount();
    // A kept statement re-prepared after a schema change may have other columns.
    if (!m_names || int(m_names->size()) != n) {
        auto names = std::make_shared<std::vector<QString>>();
        names->reserve(n);
        for (int i = 0; i < n; ++i)
            names->push_back(columnName(i));
        // A new list replaces the old one instead of changing it, because rows handed out earlier
        // still share the old one.
        m_names = std::move(names);
    }
    std::vector<SqlValue> values;
    values.reserve(n);
    for (int i = 0; i < n; ++i)
        values.push_back(value(i));
    return ResultRow(m_names, std::move(values));
}

// Remembers one key at a time; another key computes anew and overwrites the returned vector. For
// columns id, name, price and names {price, tax, id} the result is {2, -1, 0}.
const std::vector<int> &Statement::positions(const void *key, const std::vector<const char *> &names)
{
    if (m_positionsKey == key && m_positions.size() == names.size())
        return m_positions;
    m_positionsKey = key;
    m_positions.assign(names.size(), -1);
    const int n = columnCount();
    for (size_t i = 0; i < names.size(); ++i) {
        for (int j = 0; j < n; ++j) {
            if (std::strcmp(sqlite3_column_name(m_stmt, j), names[i]) == 0) {
                m_positions[i] = j;
                break;
            }
        }
    }
    return m_positions;
}

bool Statement::readOnly() const
{
    return sqlite3_stmt_readonly(m_stmt) != 0;
}

// --- Database -------------------------------------------------------------------------------

Database::Database() = default;

Database::~Database()
{
    close();
}

namespace {
// SQLite's memory statistics (sqlite3_memory_used, unused here) take a global lock around every one of its
// allocations: about a tenth of a catalogue replace. Off before the library's first use, which this
// library's loading precedes; later it is refused and changes nothing.
const int g_noMemoryStatistics = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
} // namespace

void Database::open(const QString &path)
{
    // The old connection goes first, so a failed open leaves the database closed, not on the old
    // file.
    close();
    const QByteArray utf8 = path.toUtf8();
    sqlite3 *h = nullptr;
    // A Database is used by one thread at a time (its statement cache and transaction depth are not
    // shared; a worker opens its own), so the connection takes no lock around every column read.
    const int rc = sqlite3_open_v2(utf8.constData(), &h,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    // SQLite usually gives a handle even when opening fails; it holds the message and must still
    // be closed afterwards.
    if (rc != SQLITE_OK) {
        const QString msg = h ? QString::fromUtf8(sqlite3_errmsg(h)) : QString::fromUtf8(sqlite3_errstr(rc));
        sqlite3_close_v2(h);
        throw DatabaseError(msg + QStringLiteral(" (") + path + QStringLiteral(")"), rc, rc);
    }
    m_handle = h;
    m_path = path;
    // From here on result codes carry their extended part, hence the & 0xff in step() and raise().
    sqlite3_extended_result_codes(h, 1);
    sqlite3_set_authorizer(h, &Database::authorize, this);
}

void Database::close()
{
    // Kept statements are finalized before the connection, since sqlite3_close_v2() would
    // otherwise keep it alive until the last one is gone.
    m_cache.clear();
    m_inserts.clear();
    if (m_handle) {
        sqlite3_close_v2(m_handle);
        m_handle = nullptr;
    }
    m_depth = 0;
    m_pending.clear();
}

// Reports the connection's latest error, so it must follow the failing call directly, before other
// SQLite work replaces the message.
void Database::raise(int rc, const QString &context) const
{
    QString msg = m_handle ? QString::fromUtf8(sqlite3_errmsg(m_handle)) : QString::fromUtf8(sqlite3_errstr(rc));
    if (!context.isEmpty())
        msg = context + QStringLiteral(": ") + msg;
    const int ext = m_handle ? sqlite3_extended_errcode(m_handle) : rc;
    throw DatabaseError(msg, rc & 0xff, ext);
}

// SQLite calls this while compiling, with the table name in `a` for the three write actions.
// Trigger bodies are compiled along, so an INSERT whose trigger updates a second table records
// both. Tables named sqlite_ are SQLite's own, such as sqlite_master, which CREATE TABLE writes.
// The result is SQLITE_OK throughout, so nothing is refused.
int Database::authorize(void *self, int action, const char *a, const char *, const char *, const char *)
{
    auto *db = static_cast<Database *>(self);
    if (!db->m_preparing || !a)
        return SQLITE_OK;
    if (action == SQLITE_INSERT || action == SQLITE_UPDATE || action == SQLITE_DELETE) {
        if (std::strncmp(a, "sqlite_", 7) != 0)
            db->m_preparing->m_written.insert(a);
    }
    return SQLITE_OK;
}

// A write that matched no row is not reported. Inside a transaction the first report sets m_noted
// and later ones return early: of 1000 successful runs of one kept insert, one reaches
// noteChanged(). m_noted starts at 0 and m_generation at 1, so a fresh statement does not count as
// noted.
void Database::finished(Statement &statement)
{
    if (statement.m_written.empty() || statement.m_noted == m_generation || sqlite3_changes(m_handle) == 0)
        return;
    noteChanged(statement.m_written);
    if (m_depth > 0)
        statement.m_noted = m_generation; // noted until the transaction ends
}

void Database::noteChanged(const std::set<std::string> &tables)
{
    m_pending.insert(tables.begin(), tables.end());
    if (m_depth == 0)
        flushChanges();
}

void Database::flushChanges()
{
    if (m_pending.empty())
        return;
    ++m_generation;
    QStringList names;
    for (const auto &t : m_pending)
        names << QString::fromStdString(t);
    // Emptied before the listener runs, so that writes made by the listener start a new set.
    m_pending.clear();
    if (m_listener)
        m_listener(names);
}

void Database::execute(const QString &sql)
{
    if (!m_handle)
        throw DatabaseError(QStringLiteral("The database is not open"), SQLITE_MISUSE, SQLITE_MISUSE);
    // Statement by statement, so that the change listener sees every write.
    const QByteArray utf8 = sql.toUtf8();
    const char *tail = utf8.constData();
    const char *end = tail + utf8.size();
    while (tail && tail < end) {
        sqlite3_stmt *raw = nullptr;
        // Gives the authorizer a place to record tables before the handle exists, and finalizes
        // the handle at the end of each turn, also when run() throws. Statements that ran earlier
        // in the text are not undone by a later failure.
        Statement holder(*this, nullptr);
        m_preparing = &holder;
        const int rc = sqlite3_prepare_v2(m_handle, tail, int(end - tail), &raw, &tail);
        m_preparing = nullptr;
        if (rc != SQLITE_OK) {
            sqlite3_finalize(raw);
            raise(rc);
        }
        if (!raw)
            break; // only blanks or comments left
        holder.m_stmt = raw;
        holder.run();
    }
}

int Database::execute(const QString &sql, const std::vector<SqlValue> &binds)
{
    Statement st(*this, sql);
    st.bindAll(binds);
    st.run();
    // SQLite counts the latest INSERT, UPDATE or DELETE, so after another kind of statement this
    // is an older number.
    return changes();
}

std::vector<ResultRow> Database::query(const QString &sql, const std::vector<SqlValue> &binds)
{
    // A short read is prepared once and kept (the per-row look-ups of a catalogue read repeat the same
    // few texts); long texts (lists of bound values) are prepared each time. Its own key space: a
    // statement handed out by cached() may be mid-iteration.
    const bool keep = binds.size() <= 16 && sql.size() <= 600 &&
                      QStringView(sql).trimmed().left(6).compare(QLatin1String("SELECT"), Qt::CaseInsensitive) == 0;
    std::optional<Statement> own;
    Statement *st = nullptr;
    if (keep) {
        st = &cached("query:" + sql.toStdString(), sql);
    } else {
        own.emplace(*this, sql);
        st = &*own;
    }
    // Declared after `own`, so it runs before that statement is destroyed. A kept SELECT left
    // unfinished by an exception would hold its read transaction open.
    const auto done = qScopeGuard([st] { st->reset(); });
    st->bindAll(binds);
    std::vector<ResultRow> rows;
    while (st->step())
        rows.push_back(st->row());
    return rows;
}

SqlValue Database::scalar(const QString &sql, const std::vector<SqlValue> &binds)
{
    Statement st(*this, sql);
    st.bindAll(binds);
    if (st.step())
        return st.value(0);
    return SqlValue{};
}

// An existing key wins and `sql` is then ignored, so a key must stand for one text. Asking again
// resets the statement under whoever still steps it. The map holds pointers, so the reference
// survives its growth, but not close().
Statement &Database::cached(const std::string &key, const QString &sql)
{
    auto it = m_cache.find(key);
    if (it == m_cache.end())
        it = m_cache.emplace(key, std::make_unique<Statement>(*this, sql)).first;
    else
        it->second->reset();
    return *it->second;
}

Statement *Database::findCached(const std::string &key)
{
    auto it = m_cache.find(key);
    if (it == m_cache.end())
        return nullptr;
    it->second->reset();
    return it->second.get();
}

// The table is matched by address, so callers must pass the same pointer each time.
Statement *Database::findInsert(const void *table, int mode, quint64 columns)
{
    auto it = m_inserts.find(InsertKey{table, mode, columns});
    if (it == m_inserts.end())
        return nullptr;
    it->second->rewind();
    return it->second.get();
}

Statement &Database::keepInsert(const void *table, int mode, quint64 columns, const QString &sql)
{
    auto &slot = m_inserts[InsertKey{table, mode, columns}];
    slot = std::make_unique<Statement>(*this, sql);
    return *slot;
}

qint64 Database::lastInsertId() const
{
    return sqlite3_last_insert_rowid(m_handle);
}
int Database::boundValueLimit() const
{
    // A negative limit changes nothing and returns the current one.
    return sqlite3_limit(m_handle, SQLITE_LIMIT_VARIABLE_NUMBER, -1);
}

int Database::changes() const
{
    return sqlite3_changes(m_handle);
}

int Database::userVersion()
{
    const SqlValue v = scalar(QStringLiteral("PRAGMA user_version;"));
    return std::holds_alternative<qint64>(v) ? int(std::get<qint64>(v)) : 0;
}

void Database::setUserVersion(int version)
{
    // PRAGMA takes no bound value; the number is formatted from an int.
    execute(QStringLiteral("PRAGMA user_version = %1;").arg(version));
}

// --- Transaction ----------------------------------------------------------------------------

Transaction::Transaction(Database &db) : m_db(db)
{
    if (db.m_depth == 0) {
        db.execute(QStringLiteral("BEGIN"));
    } else {
        // The counter only grows, so nested savepoints have distinct names and ROLLBACK TO finds
        // the right one.
        m_savepoint = QStringLiteral("kv_sp_%1").arg(++db.m_savepoints);
        db.execute(QStringLiteral("SAVEPOINT ") + m_savepoint);
    }
    // Counted after the SQL succeeded: if that throws, no destructor runs to take the count back.
    ++db.m_depth;
}

Transaction::~Transaction()
{
    if (!m_done) {
        try {
            rollback();
        } catch (...) {
        }
    }
}

void Transaction::commit()
{
    if (m_done)
        return;
    if (m_savepoint.isEmpty()) {
        // If COMMIT throws, for instance on a busy database, m_done is still false and the
        // destructor rolls back.
        m_db.execute(QStringLiteral("COMMIT"));
        m_done = true;
        // Set before the listener runs, so that its own writes count as outside a transaction.
        m_db.m_depth = 0;
        m_db.flushChanges();
    } else {
        // The table names stay in m_pending, since an outer rollback can still undo these writes.
        m_db.execute(QStringLiteral("RELEASE ") + m_savepoint);
        m_done = true;
        --m_db.m_depth;
    }
}

void Transaction::rollback()
{
    if (m_done)
        return;
    // Set first, so that the destructor does not repeat a rollback that failed.
    m_done = true;
    if (!m_db.m_handle)
        return;
    if (m_savepoint.isEmpty()) {
        m_db.m_depth = 0;
        m_db.m_pending.clear();
        // The pending names were just dropped, so statements noted in this transaction must be
        // able to report again.
        ++m_db.m_generation;
        // Some errors, a full disk among them, can make SQLite roll back by itself, and ROLLBACK
        // without an open transaction fails.
        if (!sqlite3_get_autocommit(m_db.m_handle))
            m_db.execute(QStringLiteral("ROLLBACK"));
    } else {
        --m_db.m_depth;
        // ROLLBACK TO undoes the work but leaves the savepoint on SQLite's stack; RELEASE takes it
        // off.
        m_db.execute(QStringLiteral("ROLLBACK TO ") + m_savepoint);
        m_db.execute(QStringLiteral("RELEASE ") + m_savepoint);
    }
}

} // namespace db
