#pragma once
// The per-user key-value preferences store: one JSON file in the app data folder (mode 0600) with an
// in-memory view that changes as soon as a value is set or removed. Credential keys ("TOKEN",
// "REFRESH_TOKEN") are sealed with SecretBox on disk; readers see plain values.

#include "core/Json.h"

#include <QObject>
#include <QSet>
#include <QString>
#include <memory>
#include <optional>

class SecretBox;

class PreferenceTypeError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

class Preferences : public QObject
{
    Q_OBJECT
public:
    static const QSet<QString> &encryptedKeys();

    // The process-wide store (created on first use in the app data folder).
    static Preferences &shared();
    static std::shared_ptr<Preferences> sharedPtr();
    // Replaces the process-wide store with one over `filePath` (tests; empty = default path).
    static void resetShared(const QString &filePath = {});
    static QString defaultPath();

    explicit Preferences(const QString &filePath, QObject *parent = nullptr);
    ~Preferences() override;

    QString filePath() const { return m_path; }
    bool contains(const QString &key) const;
    QStringList keys() const;

    // Typed reads: nothing when absent; PreferenceTypeError when the stored value has another type.
    std::optional<QString> getString(const QString &key) const;
    std::optional<bool> getBool(const QString &key) const;
    std::optional<qint64> getInt(const QString &key) const;
    std::optional<double> getDouble(const QString &key) const;
    std::optional<QStringList> getStringList(const QString &key) const;

    // Writes go to memory at once and to disk before returning; false when the disk write failed.
    bool setString(const QString &key, const QString &value);
    bool setBool(const QString &key, bool value);
    bool setInt(const QString &key, qint64 value);
    bool setDouble(const QString &key, double value);
    bool setStringList(const QString &key, const QStringList &value);
    bool remove(const QString &key);
    bool clear();

    // Reads the file again (tests use it to check what is on disk).
    void reload();

Q_SIGNALS:
    void valueChanged(const QString &key);

private:
    bool set(const QString &key, Json value);
    bool save();
    void load();

    QString m_path;
    Json m_values = Json::object(); // plain values
    std::unique_ptr<SecretBox> m_box;
};
