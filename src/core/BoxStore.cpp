/*
 * BoxStore hands out one Box per name, and each Box holds its whole content in memory, read once
 * when it is built. Reads never touch the disk, while each change rewrites the complete file. The
 * store owns the boxes, so a reference from `open` is valid only until `setFolder` or `closeAll`.
 */
#include "core/BoxStore.h"

#include "core/OwnerOnly.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QRegularExpression>
#include <QStandardPaths>

Box::Box(QString name, QString filePath) : m_name(std::move(name)), m_path(std::move(filePath))
{
    QFile f(m_path);
    // A missing or unopenable file just leaves the box empty.
    if (!f.exists() || !f.open(QIODevice::ReadOnly))
        return;
    const Json stored = json::parse(f.readAll());
    if (stored.is_object()) {
        m_values = stored;
    } else {
        // The box starts empty and its next save replaces the damaged file, hence the copy.
        // QFile::copy does not overwrite, so an older copy must be removed first.
        qWarning().noquote() << "⚠️ Box file is damaged; kept aside:" << m_path;
        QFile::remove(m_path + ".damaged");
        QFile::copy(m_path, m_path + ".damaged");
    }
}

bool Box::contains(const QString &key) const { return m_values.contains(json::ss(key)); }

std::optional<Json> Box::get(const QString &key) const
{
    auto it = m_values.find(json::ss(key));
    if (it == m_values.end())
        return std::nullopt;
    return *it;
}

QStringList Box::keys() const
{
    QStringList out;
    for (auto it = m_values.begin(); it != m_values.end(); ++it)
        out << json::qs(it.key());
    return out;
}

bool Box::put(const QString &key, const Json &value)
{
    // Memory changes before the save, so after a false result the box still returns the new value
    // although the disk has the old one.
    m_values[json::ss(key)] = value;
    return save();
}

bool Box::remove(const QString &key)
{
    m_values.erase(json::ss(key));
    return save();
}

bool Box::clear()
{
    m_values = Json::object();
    return save();
}

bool Box::save()
{
    QSaveFile out(m_path);
    if (!out.open(QIODevice::WriteOnly)) {
        qWarning().noquote() << "❌ Box not saved:" << m_name << out.errorString();
        return false;
    }
    out.write(json::dump(m_values));
    // commit also fails if an earlier write did, which is why the result of write is not checked;
    // the previous file then stays in place.
    if (!out.commit()) {
        qWarning().noquote() << "❌ Box not saved:" << m_name << out.errorString();
        return false;
    }
    return true;
}

BoxStore &BoxStore::instance()
{
    static BoxStore store;
    return store;
}

void BoxStore::setFolder(const QString &folder)
{
    m_folder = folder;
    m_boxes.clear();
}

QString BoxStore::folder() const
{
    if (!m_folder.isEmpty())
        return m_folder;
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).filePath("boxes");
}

Box &BoxStore::open(const QString &name)
{
    auto it = m_boxes.find(name);
    if (it != m_boxes.end())
        return **it;
    const QString dir = folder();
    ownerOnly::makeFolder(dir); // cached store and user records: this user's only
    // Box names are fixed in code; keep them to safe file names all the same.
    QString file = name;
    // For example, "store list/1" is kept in "store_list_1.json"; the map is still keyed by the
    // unchanged name.
    file.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_.-]")), QStringLiteral("_"));
    auto box = std::make_shared<Box>(name, QDir(dir).filePath(file + ".json"));
    m_boxes.insert(name, box);
    return *box;
}
