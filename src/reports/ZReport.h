#pragma once
// The Z-report's figures as the screen lists them and as the PDF document lays them out. Both read the
// payload of "sales/generateZReportJson" as received: absent or null objects are empty, figures 0.

#include "core/Json.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <optional>

namespace zreport {

// Two decimals; 0.00 for absent, null or non-numeric values (numeric text is read).
QString f2(const Json *value);
// The count as written; "0" when absent or null.
QString count(const Json *value);
// The document's value text: "0.00" for absent or null, two decimals for a number, else the value's own text.
QString fmt(const Json *value);

// What the screen shows: {empty, summary: [{kind, label, value, bold, large, tip}], hasGst, gstRows, gstTotal,
// orderTypes, paymentModes: [{label, value}], products: [{name, qty, total}], productsSubtitle, otherDetails}.
QVariantMap screenView(const Json &data);

struct Store
{
    QString name;
    QString logo;
    QString mobile;
    QString address;
    QString gstNumber;
    QString fssaiNumber;
};

struct Document
{
    struct Row
    {
        QString label;
        QString value;
        bool bold = false;
        bool ruleBefore = false;
    };
    struct Table
    {
        QStringList headers;
        QList<QStringList> rows;
        QList<double> widths; // points; empty: equal shares of the width
        double headerFontSize = 9;
        bool lastRowIsTotal = false; // drawn with a grey line along its top edge
    };
    struct Section
    {
        QString title;
        QList<Row> rows;
        std::optional<Table> table;
    };

    QString storeName; // "™" written "(TM)"
    QString address;
    QString phoneLine;
    QString gstLine;   // empty: not printed
    QString fssaiLine; // empty: not printed
    QString periodLine;
    QString generatedLine;
    QList<Section> sections;
    QString footer = QStringLiteral("Report generated via Kiravo");
};

// Raises JsonTypeError when "gstRateSummary" is not an array (the report cannot be built).
Document document(const Json &data, const Store &store);

// The proposed name of the shared report: "Z-Report_<store>-Period: <start> - <end>.pdf", cleaned.
QString reportFileName(const Json &data, const Store &store);
// "ZReport_<local time, ISO-8601 with fractional seconds>.pdf", cleaned.
QString shareFileName(const QDateTime &now);
QString sanitizeFileName(const QString &text);

// The popup's three lines.
QStringList popupLines(const Json &data, const Store &store);

} // namespace zreport
