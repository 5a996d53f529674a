#pragma once
// The saved printer record as the server keeps it, the device as the printer transport sees it, and the
// identity bundle sent when a printer is saved.

#include "core/Json.h"

#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <optional>

// The seven print operations a saved printer may be assigned.
namespace printop {
inline const QString Order = QStringLiteral("ORDER");
inline const QString Kot = QStringLiteral("KOT");
inline const QString Report = QStringLiteral("REPORT");
inline const QString Vendalo = QStringLiteral("VENDALO");
inline const QString Appointment = QStringLiteral("APPOINTMENT");
inline const QString LedgerData = QStringLiteral("LEDGERDATA");
inline const QString Barcode = QStringLiteral("BARCODE");
const QStringList &all();
} // namespace printop

struct PrinterModel
{
    std::optional<qint64> id;
    std::optional<QString> name, nickName, type, address, productId, vendorId, port, paperSize;
    std::optional<bool> status;
    std::optional<QString> storeId;
    std::optional<qint64> ownerId, staffId;
    std::optional<QString> createdAt, updatedAt;
    Json deletedAt;
    std::optional<QStringList> assignedOperations;
    std::optional<QList<qint64>> categories;

    // Raises JsonTypeError when a text field is no string, "status" no boolean, or the value no object.
    static PrinterModel fromJson(const Json &json);
    Json toJson() const;

    bool hasOperation(const QString &operation) const
    {
        return assignedOperations && assignedOperations->contains(operation);
    }
    // The nickname when not empty, else the name.
    QString displayName() const;
};

enum class PaperWidth { mm58, mm80 };
QString paperWidthText(PaperWidth width); // "PaperWidth.mm58"

enum class ConnectionKind { usb, bluetoothLe, network };

// One device as the transport reports it.
struct PrinterDevice
{
    QString name;
    QString address;
    ConnectionKind kind = ConnectionKind::usb;
    std::optional<bool> connected; // the transport's own flag; absent for devices made from saved records
    QString vendorId;
    QString productId;

    Json toJson() const;
};

struct PrinterModelThermal
{
    PrinterDevice device;
    bool isConnected = false;
    PaperWidth paperWidth = PaperWidth::mm80;
};

struct BluetoothPrinter
{
    QString name, address, port, vendorId, productId;
};

Q_DECLARE_METATYPE(PrinterDevice)
