#include "printing/PrinterTransport.h"
#include "i18n/LocalString.h"

#include <QBluetoothDeviceDiscoveryAgent>
#include <QBluetoothDeviceInfo>
#include <QCoroProcess>
#include <QCoroSignal>
#include <QCoroAbstractSocket>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QLowEnergyController>
#include <QNetworkInterface>
#include <QPointer>
#include <QPrinterInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTcpSocket>
#include <QTimer>
#include <chrono>
#include <stdexcept>

using namespace std::chrono_literals;

namespace {
constexpr quint16 kRawPort = 9100;
const QString kSpoolPrefix = QStringLiteral("spool:");

// Raw printer device nodes only: a saved address never names another file.
bool isPrinterNode(const QString &path)
{
    static const QRegularExpression node(QStringLiteral(R"(^/dev/(usb/)?lp\d{1,3}$)"));
    return node.match(path).hasMatch();
}

std::runtime_error failure(const QString &text)
{
    return std::runtime_error(text.toStdString());
}

QString sysfsText(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()).trimmed() : QString();
}
} // namespace

QCoro::Task<> InProcessBluetoothStack::initialize(QString)
{
    co_return;
}

struct ThermalTransport::Private
{
    QPointer<QBluetoothDeviceDiscoveryAgent> agent;
    QList<QPointer<QTcpSocket>> probes;
    bool discovering = false;
};

ThermalTransport::ThermalTransport(QObject *parent) : PrinterTransport(parent), d(std::make_unique<Private>()) {}

ThermalTransport::~ThermalTransport() = default;

bool ThermalTransport::splitNetworkAddress(const QString &address, QString *host, quint16 *port)
{
    static const QRegularExpression form(QStringLiteral(R"(^(\d{1,3}(?:\.\d{1,3}){3}|[A-Za-z0-9-]+(?:\.[A-Za-z0-9-]+)+)(?::(\d{1,5}))?$)"));
    const auto m = form.match(address.trimmed());
    if (!m.hasMatch())
        return false;
    const uint p = m.captured(2).isEmpty() ? kRawPort : m.captured(2).toUInt();
    if (p == 0 || p > 65535)
        return false;
    if (host)
        *host = m.captured(1);
    if (port)
        *port = quint16(p);
    return true;
}

QCoro::Task<> ThermalTransport::startDiscovery(QList<ConnectionKind> kinds)
{
    d->discovering = true;
    for (ConnectionKind kind : kinds) {
        if (kind == ConnectionKind::usb)
            discoverUsb();
        else if (kind == ConnectionKind::network)
            discoverNetwork();
        else
            startBluetoothDiscovery();
    }
    co_return;
}

void ThermalTransport::discoverUsb()
{
    QList<PrinterDevice> found;
    const QDir dir(QStringLiteral("/dev/usb"));
    for (const QString &node : dir.entryList({QStringLiteral("lp*")}, QDir::System)) {
        PrinterDevice dev;
        dev.kind = ConnectionKind::usb;
        dev.address = dir.filePath(node);
        const QString sys = QStringLiteral("/sys/class/usbmisc/%1/device/../").arg(node);
        dev.name = sysfsText(sys + QStringLiteral("product"));
        if (dev.name.isEmpty())
            dev.name = QStringLiteral("USB Printer ") + node;
        dev.vendorId = sysfsText(sys + QStringLiteral("idVendor"));
        dev.productId = sysfsText(sys + QStringLiteral("idProduct"));
        dev.connected = QFile::exists(dev.address);
        found << dev;
    }
    for (const QString &queue : QPrinterInfo::availablePrinterNames()) {
        PrinterDevice dev;
        dev.kind = ConnectionKind::usb;
        dev.name = queue;
        dev.address = kSpoolPrefix + queue;
        dev.connected = true;
        found << dev;
    }
    if (!found.isEmpty())
        Q_EMIT devicesDiscovered(found);
}

void ThermalTransport::discoverNetwork()
{
    QStringList hosts = m_candidates;
    if (m_probeLocal) {
        for (const QNetworkInterface &iface : QNetworkInterface::allInterfaces()) {
            if (!(iface.flags() & QNetworkInterface::IsUp) || (iface.flags() & QNetworkInterface::IsLoopBack))
                continue;
            for (const QNetworkAddressEntry &e : iface.addressEntries()) {
                const QHostAddress ip = e.ip();
                if (ip.protocol() != QAbstractSocket::IPv4Protocol || e.prefixLength() < 24)
                    continue;
                const quint32 base = ip.toIPv4Address() & 0xFFFFFF00u;
                for (quint32 h = 1; h < 255; ++h)
                    if ((base | h) != ip.toIPv4Address())
                        hosts << QHostAddress(base | h).toString();
            }
        }
    }
    for (const QString &host : hosts) {
        QString h;
        quint16 port = kRawPort;
        if (!splitNetworkAddress(host, &h, &port))
            continue;
        auto *socket = new QTcpSocket(this);
        d->probes << socket;
        const QString address = port == kRawPort ? h : QStringLiteral("%1:%2").arg(h).arg(port);
        connect(socket, &QTcpSocket::connected, this, [this, socket, address] {
            PrinterDevice dev;
            dev.kind = ConnectionKind::network;
            dev.name = LocalString::instance().trFill(QStringLiteral("net_printer_named"), address);
            dev.address = address;
            dev.connected = false;
            socket->abort();
            socket->deleteLater();
            if (d->discovering)
                Q_EMIT devicesDiscovered({dev});
        });
        connect(socket, &QTcpSocket::errorOccurred, socket, &QObject::deleteLater);
        QTimer::singleShot(1500, socket, [socket] { socket->abort(); socket->deleteLater(); });
        socket->connectToHost(h, port);
    }
}

void ThermalTransport::startBluetoothDiscovery()
{
    if (!d->agent) {
        d->agent = new QBluetoothDeviceDiscoveryAgent(this);
        connect(d->agent, &QBluetoothDeviceDiscoveryAgent::deviceDiscovered, this, [this](const QBluetoothDeviceInfo &info) {
            if (!(info.coreConfigurations() & QBluetoothDeviceInfo::LowEnergyCoreConfiguration))
                return;
            PrinterDevice dev;
            dev.kind = ConnectionKind::bluetoothLe;
            dev.name = info.name();
            dev.address = info.address().isNull() ? info.deviceUuid().toString() : info.address().toString();
            dev.connected = false;
            Q_EMIT devicesDiscovered({dev});
        });
    }
    d->agent->start(QBluetoothDeviceDiscoveryAgent::LowEnergyMethod);
    if (d->agent->error() == QBluetoothDeviceDiscoveryAgent::PoweredOffError)
        throw failure(QStringLiteral("Bluetooth is turned off"));
    if (d->agent->error() != QBluetoothDeviceDiscoveryAgent::NoError)
        throw failure(d->agent->errorString());
}

QCoro::Task<> ThermalTransport::stopDiscovery()
{
    d->discovering = false;
    if (d->agent && d->agent->isActive())
        d->agent->stop();
    for (const auto &probe : std::as_const(d->probes))
        if (probe) {
            probe->abort();
            probe->deleteLater();
        }
    d->probes.clear();
    co_return;
}

QCoro::Task<bool> ThermalTransport::connectDevice(PrinterDevice device)
{
    QString host;
    quint16 port = kRawPort;
    if (device.kind != ConnectionKind::bluetoothLe && splitNetworkAddress(device.address, &host, &port)) {
        QTcpSocket socket;
        const bool ok = co_await qCoro(socket).connectToHost(host, port, QIODevice::ReadWrite, QAbstractSocket::AnyIPProtocol, 3s);
        socket.abort();
        co_return ok;
    }
    if (device.address.startsWith(kSpoolPrefix))
        co_return QPrinterInfo::availablePrinterNames().contains(device.address.mid(kSpoolPrefix.size()));
    if (device.kind == ConnectionKind::bluetoothLe) {
        try {
            const QByteArray nothing;
            co_await sendBluetooth(device, nothing);
            co_return true;
        } catch (const std::exception &) {
            co_return false;
        }
    }
    QFile node(device.address);
    co_return isPrinterNode(device.address) && node.open(QIODevice::WriteOnly | QIODevice::Append);
}

QCoro::Task<> ThermalTransport::sendTcp(QString host, quint16 port, QByteArray bytes)
{
    QTcpSocket socket;
    const QString where = QStringLiteral("%1:%2").arg(host).arg(port);
    if (!co_await qCoro(socket).connectToHost(host, port, QIODevice::ReadWrite, QAbstractSocket::AnyIPProtocol,
                                              m_connectTimeout))
        throw failure(QStringLiteral("Cannot reach printer at ") + where + QStringLiteral(": ") + socket.errorString());
    // Bytes the socket handed to the network; a job is done only when all of them went.
    qint64 written = 0;
    QObject::connect(&socket, &QTcpSocket::bytesWritten, &socket, [&written](qint64 n) { written += n; });
    qint64 at = 0;
    while (at < bytes.size()) {
        const qint64 n = socket.write(bytes.constData() + at, bytes.size() - at);
        if (n < 0)
            throw failure(QStringLiteral("Printer at ") + where + QStringLiteral(" failed: ") + socket.errorString());
        at += n;
    }
    auto closedMidJob = [&] {
        return failure(QStringLiteral("Printer at ") + where + QStringLiteral(" closed the connection mid-job (") +
                       QString::number(written) + QStringLiteral(" of ") + QString::number(bytes.size()) +
                       QStringLiteral(" bytes sent): ") + socket.errorString());
    };
    // Every wait must see progress: a printer that takes nothing for the stall time fails the job.
    while (written < bytes.size()) {
        if (socket.state() != QAbstractSocket::ConnectedState)
            throw closedMidJob();
        if (!co_await qCoro(socket).waitForBytesWritten(m_stallTimeout)) {
            if (socket.state() != QAbstractSocket::ConnectedState || socket.error() != QAbstractSocket::UnknownSocketError)
                throw closedMidJob();
            throw failure(QStringLiteral("Printer at ") + where + QStringLiteral(" stopped taking data"));
        }
    }
    socket.disconnectFromHost();
    if (socket.state() != QAbstractSocket::UnconnectedState)
        co_await qCoro(socket).waitForDisconnected(2s);
}

QCoro::Task<> ThermalTransport::sendBluetooth(PrinterDevice device, QByteArray bytes)
{
    const QBluetoothDeviceInfo info(QBluetoothAddress(device.address), device.name, 0);
    std::unique_ptr<QLowEnergyController> ctl(QLowEnergyController::createCentral(info));
    ctl->connectToDevice();
    if (!co_await qCoro(ctl.get(), &QLowEnergyController::connected, 8s))
        throw failure(QStringLiteral("Bluetooth printer did not connect: ") + ctl->errorString());
    ctl->discoverServices();
    co_await qCoro(ctl.get(), &QLowEnergyController::discoveryFinished, 8s);
    for (const QBluetoothUuid &uuid : ctl->services()) {
        std::unique_ptr<QLowEnergyService> service(ctl->createServiceObject(uuid));
        if (!service)
            continue;
        service->discoverDetails();
        while (service->state() != QLowEnergyService::RemoteServiceDiscovered &&
               service->state() != QLowEnergyService::InvalidService) {
            if (!co_await qCoro(service.get(), &QLowEnergyService::stateChanged, 5s))
                break;
        }
        for (const QLowEnergyCharacteristic &c : service->characteristics()) {
            const auto props = c.properties();
            if (!(props & (QLowEnergyCharacteristic::Write | QLowEnergyCharacteristic::WriteNoResponse)))
                continue;
            const auto mode = (props & QLowEnergyCharacteristic::WriteNoResponse) ? QLowEnergyService::WriteWithoutResponse
                                                                                   : QLowEnergyService::WriteWithResponse;
            for (qsizetype at = 0; at < bytes.size(); at += 100) {
                service->writeCharacteristic(c, bytes.mid(at, 100), mode);
                if (mode == QLowEnergyService::WriteWithResponse)
                    co_await qCoro(service.get(), &QLowEnergyService::characteristicWritten, 3s);
            }
            ctl->disconnectFromDevice();
            co_return;
        }
    }
    ctl->disconnectFromDevice();
    throw failure(QStringLiteral("Bluetooth printer has no writable characteristic"));
}

QCoro::Task<> ThermalTransport::send(PrinterDevice device, QByteArray bytes)
{
    QString host;
    quint16 port = kRawPort;
    if (device.kind != ConnectionKind::bluetoothLe && splitNetworkAddress(device.address, &host, &port)) {
        co_await sendTcp(host, port, bytes);
        co_return;
    }
    if (device.kind == ConnectionKind::bluetoothLe) {
        co_await sendBluetooth(device, bytes);
        co_return;
    }
    if (device.address.startsWith(kSpoolPrefix)) {
        // Raw job to a system queue; the queue name is one argument, never shell text.
        if (!QPrinterInfo::availablePrinterNames().contains(device.address.mid(kSpoolPrefix.size())))
            throw failure(QStringLiteral("No such print queue"));
        QProcess lp;
        lp.start(QStringLiteral("lp"), {QStringLiteral("-d"), device.address.mid(kSpoolPrefix.size()),
                                        QStringLiteral("-o"), QStringLiteral("raw")});
        if (!co_await qCoro(lp).waitForStarted(5s))
            throw failure(QStringLiteral("Cannot start the print spooler"));
        lp.write(bytes);
        lp.closeWriteChannel();
        co_await qCoro(lp).waitForFinished(15s);
        if (lp.exitStatus() != QProcess::NormalExit || lp.exitCode() != 0)
            throw failure(QStringLiteral("The print spooler refused the job"));
        co_return;
    }
    QFile node(device.address);
    if (!isPrinterNode(device.address) || !node.open(QIODevice::WriteOnly | QIODevice::Append))
        throw failure(QStringLiteral("Cannot open printer device ") + device.address);
    if (node.write(bytes) != bytes.size())
        throw failure(QStringLiteral("Printer device took only part of the job"));
    node.close();
}
