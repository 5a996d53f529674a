#pragma once
// Key-value boxes: one JSON file per box in the app data folder, written atomically (temp + rename)
// on every change so that a crash mid-write never leaves a half-written box.

#include "core/Json.h"

#include <QHash>
#include <QString>
#include <memory>
#include <optional>

class Box
{
public:
    Box(QString name, QString filePath);

    QString name() const { return m_name; }
    bool contains(const QString &key) const;
    std::optional<Json> get(const QString &key) const;
    QStringList keys() const;
    int size() const { return int(m_values.size()); }
    // Each write reaches the disk before returning; false when it could not be saved.
    bool put(const QString &key, const Json &value);
    bool remove(const QString &key);
    bool clear();

private:
    bool save();
    QString m_name;
    QString m_path;
    Json m_values = Json::object();
};

class BoxStore
{
public:
    static BoxStore &instance();
    // Boxes live in `folder` (default: app data folder + "/boxes").
    void setFolder(const QString &folder);
    QString folder() const;
    // Opens (creating when absent) the named box; the same object on later calls.
    Box &open(const QString &name);
    bool isOpen(const QString &name) const { return m_boxes.contains(name); }
    void closeAll() { m_boxes.clear(); }

private:
    QString m_folder;
    QHash<QString, std::shared_ptr<Box>> m_boxes;
};
