#pragma once
// Restaurant tables as the table list requests answer them. The record keeps the server's object as
// received; `id` names the table in paths.

#include "core/Json.h"

#include <QList>
#include <QString>
#include <optional>

struct BulkTables
{
    std::optional<qint64> id;
    Json raw = Json::object();

    // Raises JsonTypeError when the value is not an object or "id" is not an integer.
    static BulkTables fromJson(const Json &json);
    Json toJson() const { return raw; }
};

struct BulkTableResponse
{
    bool status = false;
    QString message;
    QList<BulkTables> data;

    // "data" must be a list of objects, "status" a flag and "message" text; otherwise JsonTypeError.
    static BulkTableResponse fromJson(const Json &json);
    static BulkTableResponse failed(const QString &message) { return {false, message, {}}; }
};
