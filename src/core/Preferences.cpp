/*
 * Keeps the store as one JSON object in memory and mirrors it to disk. The constructor prepares
 * the folder and the sealing box, then load fills the object with credentials already opened, so
 * the getters need no decryption. The typed setters convert their value and hand it to set, which
 * changes memory, rewrites the whole file through save and then emits valueChanged. Sealing
 * happens on a copy inside save.
 */
#include "core/Preferences.h"

#include "core/SecretBox.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

namespace {
// Shared ownership lets a holder of sharedPtr() keep the old store after resetShared. A reference
// from shared() lasts only as long as some pointer still holds that store.
std::shared_ptr<Preferences> g_shared;

// The message names the key and the JSON type found but leaves out the value, so a mistyped
// credential does not end up in an error text.
[[noreturn]] void typeError(const QString &key, const char *expected, const Json &got)
{
    throw PreferenceTypeError("preference \"" + key.toStdString() + "\": expected " + expected + ", found " +
                              got.type_name());
}
} // namespace

const QSet<QString> &Preferences::encryptedKeys()
{
    static const QSet<QString> keys{QStringLiteral("TOKEN"), QStringLiteral("REFRESH_TOKEN")};
    return keys;
}

QString Preferences::defaultPath()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).filePath("preferences.json");
}

Preferences &Preferences::shared() { return *sharedPtr(); }

std::shared_ptr<Preferences> Preferences::sharedPtr()
{
    if (!g_shared)
        g_shared = std::make_shared<Preferences>(defaultPath());
    return g_shared;
}

void Preferences::resetShared(const QString &filePath)
{
    g_shared = std::make_shared<Preferences>(filePath.isEmpty() ? defaultPath() : filePath);
}

// The order matters: the folder must exist before the box is made over it, and load needs the box
// to open sealed values. The folder is limited to its owner.
Preferences::Preferences(const QString &filePath, QObject *parent) : QObject(parent), m_path(filePath)
{
    const QString folder = QFileInfo(m_path).absolutePath();
    QDir().mkpath(folder);
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    m_box = std::make_unique<SecretBox>(folder);
    load();
}

// Defined here because the header only forward-declares SecretBox, and unique_ptr needs the
// complete type to delete it.
Preferences::~Preferences() = default;

void Preferences::load()
{
    // Starting from an empty object makes a reload forget values that are no longer on disk. A
    // missing or unreadable file therefore also leaves the store empty.
    m_values = Json::object();
    QFile f(m_path);
    if (!f.exists())
        return;
    if (!f.open(QIODevice::ReadOnly)) {
        qWarning().noquote() << "⚠️ Preferences unreadable:" << m_path;
        return;
    }
    const Json stored = json::parse(f.readAll());
    if (!stored.is_object()) {
        // Keep the damaged file aside instead of overwriting it silently.
        qWarning().noquote() << "⚠️ Preferences file is damaged; starting empty:" << m_path;
        // QFile::copy refuses to overwrite, so an older damaged copy has to go first. Only the
        // latest one is kept.
        QFile::remove(m_path + ".damaged");
        QFile::copy(m_path, m_path + ".damaged");
        return;
    }
    for (auto it = stored.begin(); it != stored.end(); ++it) {
        const QString key = json::qs(it.key());
        // A non-text value under a credential key is not treated as sealed and passes through
        // unchanged, as it does in save.
        if (encryptedKeys().contains(key) && it.value().is_string()) {
            const QString sealed = json::qs(it.value().get<std::string>());
            if (auto plain = m_box->open(sealed))
                m_values[it.key()] = json::ss(*plain);
            else
                qWarning().noquote() << "⚠️ Stored credential cannot be opened; dropped:" << key;
            continue;
        }
        m_values[it.key()] = it.value();
    }
}

void Preferences::reload() { load(); }

bool Preferences::save()
{
    // Built apart from m_values so that sealed text goes to the file while readers keep the plain
    // value.
    Json out = Json::object();
    for (auto it = m_values.begin(); it != m_values.end(); ++it) {
        if (encryptedKeys().contains(json::qs(it.key())) && it.value().is_string()) {
            const QString sealed = m_box->seal(json::qs(it.value().get<std::string>()));
            if (sealed.isEmpty()) {
                qWarning().noquote() << "❌ Credential not saved: no encryption key";
                continue; // never write a credential in the clear
            }
            out[it.key()] = json::ss(sealed);
        } else {
            out[it.key()] = it.value();
        }
    }
    // QSaveFile writes to a temporary file and replaces the real one at commit, so a failed write
    // leaves the previous file whole.
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly)) {
        qWarning().noquote() << "❌ Preferences not saved:" << file.errorString();
        return false;
    }
    // Set before the first byte is written, so the temporary file is already private when it
    // receives the content.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    file.write(QByteArray::fromStdString(out.dump(1)));
    // The result of write is not checked above because QSaveFile remembers a write error and makes
    // commit fail.
    if (!file.commit()) {
        qWarning().noquote() << "❌ Preferences not saved:" << file.errorString();
        return false;
    }
    QFile::setPermissions(m_path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return true;
}

// The signal comes after the save and is emitted even when that failed, since memory already holds
// the new value. Setting an equal value also writes and emits.
bool Preferences::set(const QString &key, Json value)
{
    m_values[json::ss(key)] = std::move(value);
    const bool ok = save();
    Q_EMIT valueChanged(key);
    return ok;
}

// True for a key stored as JSON null as well, although the typed getters return nothing for it.
bool Preferences::contains(const QString &key) const { return m_values.contains(json::ss(key)); }

QStringList Preferences::keys() const
{
    QStringList out;
    for (auto it = m_values.begin(); it != m_values.end(); ++it)
        out << json::qs(it.key());
    return out;
}

std::optional<QString> Preferences::getString(const QString &key) const
{
    auto it = m_values.find(json::ss(key));
    if (it == m_values.end() || it->is_null())
        return std::nullopt;
    if (!it->is_string())
        typeError(key, "text", *it);
    return json::qs(it->get<std::string>());
}

std::optional<bool> Preferences::getBool(const QString &key) const
{
    auto it = m_values.find(json::ss(key));
    if (it == m_values.end() || it->is_null())
        return std::nullopt;
    if (!it->is_boolean())
        typeError(key, "boolean", *it);
    return it->get<bool>();
}

// Only a number stored as an integer passes: 5 is returned, while 5.0 raises PreferenceTypeError.
std::optional<qint64> Preferences::getInt(const QString &key) const
{
    auto it = m_values.find(json::ss(key));
    if (it == m_values.end() || it->is_null())
        return std::nullopt;
    if (!it->is_number_integer())
        typeError(key, "integer", *it);
    return it->get<qint64>();
}

// Takes integers too, so a stored 5 reads as 5.0.
std::optional<double> Preferences::getDouble(const QString &key) const
{
    auto it = m_values.find(json::ss(key));
    if (it == m_values.end() || it->is_null())
        return std::nullopt;
    if (!it->is_number())
        typeError(key, "number", *it);
    return it->get<double>();
}

// One element that is not text rejects the whole list: ["a", 1] raises instead of returning "a".
// The error then reports the type found as array, because it describes the list and not the
// element.
std::optional<QStringList> Preferences::getStringList(const QString &key) const
{
    auto it = m_values.find(json::ss(key));
    if (it == m_values.end() || it->is_null())
        return std::nullopt;
    if (!it->is_array())
        typeError(key, "list of texts", *it);
    QStringList out;
    for (const auto &v : *it) {
        if (!v.is_string())
            typeError(key, "list of texts", *it);
        out << json::qs(v.get<std::string>());
    }
    return out;
}

bool Preferences::setString(const QString &key, const QString &value) { return set(key, json::ss(value)); }
bool Preferences::setBool(const QString &key, bool value) { return set(key, value); }
bool Preferences::setInt(const QString &key, qint64 value) { return set(key, value); }
bool Preferences::setDouble(const QString &key, double value) { return set(key, value); }

bool Preferences::setStringList(const QString &key, const QStringList &value)
{
    Json arr = Json::array();
    for (const QString &s : value)
        arr.push_back(json::ss(s));
    return set(key, std::move(arr));
}

// An absent key counts as success, with no disk write and no signal.
bool Preferences::remove(const QString &key)
{
    if (!m_values.contains(json::ss(key)))
        return true;
    m_values.erase(json::ss(key));
    const bool ok = save();
    Q_EMIT valueChanged(key);
    return ok;
}

bool Preferences::clear()
{
    m_values = Json::object();
    return save();
}
