#pragma once
// The thermal-printer transport the printer manager drives (discovery, connect, raw send over USB,
// Bluetooth LE and the network) and the Bluetooth LE stack it waits for. `ThermalTransport` is the real
// one: network printers by TCP (port 9100 unless the address names one), USB printers by their raw
// device node or a system print queue ("spool:<queue>"), Bluetooth LE printers by a writable GATT
// characteristic. Tests substitute their own.

#include "printing/PrinterModel.h"

#include <QByteArray>
#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QStringList>
#include <chrono>
#include <memory>

class PrinterTransport : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    // Starts discovery of the given kinds; raises std::runtime_error when a kind cannot start.
    virtual QCoro::Task<> startDiscovery(QList<ConnectionKind> kinds) = 0;
    virtual QCoro::Task<> stopDiscovery() = 0;
    virtual QCoro::Task<bool> connectDevice(PrinterDevice device) = 0;
    // Completes when the printer took every byte; raises std::runtime_error otherwise.
    virtual QCoro::Task<> send(PrinterDevice device, QByteArray bytes) = 0;

Q_SIGNALS:
    void devicesDiscovered(const QList<PrinterDevice> &devices);
};

class BluetoothLeStack
{
public:
    virtual ~BluetoothLeStack() = default;
    // The companion program that must sit beside the executable; empty when the stack runs in process.
    virtual QString companionProgram() const = 0;
    // Starts the stack; raises std::runtime_error with the stack's message on failure.
    virtual QCoro::Task<> initialize(QString companionPath) = 0;
};

// The in-process stack (QtBluetooth needs no companion program).
class InProcessBluetoothStack : public BluetoothLeStack
{
public:
    QString companionProgram() const override { return {}; }
    QCoro::Task<> initialize(QString companionPath) override;
};

class ThermalTransport : public PrinterTransport
{
    Q_OBJECT
public:
    explicit ThermalTransport(QObject *parent = nullptr);
    ~ThermalTransport() override;

    // Hosts probed on port 9100 by network discovery besides the local /24 networks.
    void setNetworkCandidates(const QStringList &hosts) { m_candidates = hosts; }
    void setProbeLocalNetworks(bool probe) { m_probeLocal = probe; }
    // How long a network connect may take, and how long a printer may take no data before the send fails.
    void setNetworkTimeouts(std::chrono::milliseconds connect, std::chrono::milliseconds stall)
    {
        m_connectTimeout = connect;
        m_stallTimeout = stall;
    }

    QCoro::Task<> startDiscovery(QList<ConnectionKind> kinds) override;
    QCoro::Task<> stopDiscovery() override;
    QCoro::Task<bool> connectDevice(PrinterDevice device) override;
    QCoro::Task<> send(PrinterDevice device, QByteArray bytes) override;

    // "host" or "host:port" of a network address; false for anything else.
    static bool splitNetworkAddress(const QString &address, QString *host, quint16 *port);

private:
    void discoverUsb();
    void discoverNetwork();
    void startBluetoothDiscovery();
    QCoro::Task<> sendTcp(QString host, quint16 port, QByteArray bytes);
    QCoro::Task<> sendBluetooth(PrinterDevice device, QByteArray bytes);

    struct Private;
    std::unique_ptr<Private> d;
    QStringList m_candidates;
    bool m_probeLocal = true;
    std::chrono::milliseconds m_connectTimeout{5000};
    std::chrono::milliseconds m_stallTimeout{10000};
};
