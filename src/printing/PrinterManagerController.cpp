/*
 * Keeps the saved and found printers, finds and connects devices, and sends print jobs to them.
 * Start-up runs Bluetooth first, then the saved list, then a scan, whose finds arrive through the
 * transport's devicesDiscovered signal in handleDevices. The connect results are stored by printer
 * name and decide which printers a job goes to. The work runs as coroutines on the event loop that
 * share the scan, loading and Bluetooth flags, so members can change across a co_await, and a
 * QPointer is used where the controller may be gone by then. The screen reads variant lists built
 * from the state and calls the index-based methods at the end, which start work and return at
 * once.
 */
#include "printing/PrinterManagerController.h"

#include "core/Clock.h"
#include "core/Registry.h"
#include "core/Toast.h"
#include "net/SessionManager.h"
#include "net/OutsideHosts.h"
#include "printing/PrinterController.h"
#include "printing/PrinterManagarRepo.h"
#include "i18n/LocalString.h"
#include "ui/WriteRights.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QCoroSignal>
#include <algorithm>
#include <QPointer>
#include <QTimer>
#include <stdexcept>

namespace {
// Error texts are compared with lower-case fragments such as "not found", so they are lowered
// first to make the match independent of case.
QString lower(const char *what)
{
    return QString::fromUtf8(what).toLower();
}

// Whether two network addresses reach the same printer: a discovery names one on the raw port by its host
// alone ("192.168.1.50"), the address typed in always with its port ("192.168.1.50:9100").
bool sameNetworkPrinter(const QString &a, const QString &b)
{
    // An address that can't be split into host and port matches nothing, not even itself. Hosts
    // that differ only in case count as equal.
    QString hostA, hostB;
    quint16 portA = 0, portB = 0;
    return ThermalTransport::splitNetworkAddress(a, &hostA, &portA) && ThermalTransport::splitNetworkAddress(b, &hostB, &portB)
           && portA == portB && hostA.compare(hostB, Qt::CaseInsensitive) == 0;
}

// These are factories, not objects: the transport is built on first use in thermalPrinter and the
// Bluetooth stack in startBluetooth. The entries are positional, so their order has to stay in
// line with Platform.
PrinterManagerController::Platform defaults()
{
    return {
        [] {
            auto transport = std::make_shared<ThermalTransport>();
            // A local run reaches nothing beyond loopback: no sweep of the local networks for port 9100,
            // only the raw port on loopback.
            transport->setProbeLocalNetworks(!outside_hosts::areLocal());
            if (outside_hosts::areLocal())
                transport->setNetworkCandidates({QStringLiteral("127.0.0.1")});
            return transport;
        },
        [] { return std::make_shared<InProcessBluetoothStack>(); },
        [] { return QCoreApplication::applicationDirPath(); },
    };
}

// The task is moved into the inner coroutine's frame, which keeps it alive until it ends. The
// closure passed as make lives only for this call, so it should be a plain lambda that returns a
// task, not itself a coroutine that reads its captures after a suspension.
template <class F> void detach(F &&make)
{
    // Started work runs to its end on the event loop; failures are already reported inside.
    [](auto task) -> QCoro::Task<> { co_await std::move(task); }(make());
}
} // namespace

// One Platform shared by every controller in the process, returned by reference so that its
// factories can be replaced. A replacement affects only what is created afterwards, because a
// controller keeps the transport and stack it already has.
PrinterManagerController::Platform &PrinterManagerController::platform()
{
    static Platform p = defaults();
    return p;
}

void PrinterManagerController::resetPlatform()
{
    platform() = defaults();
}

PrinterManagerController::PrinterManagerController(QObject *parent) : QObject(parent)
{
    // The found list shows which devices are saved, and under what name.
    connect(this, &PrinterManagerController::savedPrintersChanged, this, &PrinterManagerController::foundDevicesChanged);
    // Each model is tied to a change signal and to the function that builds its rows. Code that
    // alters m_savedPrinters or m_foundDevices therefore has to emit the matching signal, or the
    // screen keeps showing the old rows.
    m_savedPrinterModel.follow(this, &PrinterManagerController::savedPrintersChanged, [this] { return savedPrintersView(); },
                               QStringLiteral("name"));
    m_foundDeviceModel.follow(this, &PrinterManagerController::foundDevicesChanged, [this] { return foundDevicesView(); },
                              QStringLiteral("address"));
}

// Nothing running is cancelled here. A suspended coroutine that holds a QPointer finds it null
// when it resumes and leaves without touching members.
PrinterManagerController::~PrinterManagerController()
{
    QObject::disconnect(m_scanSubscription);
}

void PrinterManagerController::onInit()
{
    // Without a QGuiApplication, as in a console program, there are no application states to
    // follow, and pause and resume handling is simply absent.
    if (auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        connect(app, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
            // Every state other than active counts as paused, so inactive, hidden and suspended
            // all take the second branch.
            if (state == Qt::ApplicationActive)
                handleAppResumed();
            else
                handleAppPaused();
        });
    }
    // Turning this off skips the start-up work only; the state handling connected above stays.
    if (!platform().startOnInit)
        return;
    // After the first frame: the event loop runs by then.
    QTimer::singleShot(0, this, [this] {
        // The controller is passed as a parameter because parameters live in the coroutine's
        // frame, while captures would vanish with the temporary closure at the end of this
        // statement.
        [](PrinterManagerController *self) -> QCoro::Task<> {
            try {
                co_await self->initializeOnStartup();
            } catch (const std::exception &e) {
                qWarning().noquote() << "❌ Printer start-up failed:" << e.what();
            }
        }(this);
    });
}

void PrinterManagerController::onClose()
{
    cleanup();
}

QCoro::Task<> PrinterManagerController::initializeOnStartup()
{
    const QPointer<PrinterManagerController> self(this);
    const bool started = co_await initializeBluetooth();
    // Without Bluetooth the start-up ends here, with neither the saved list loaded nor a scan
    // begun.
    if (!self || !started)
        co_return;
    // Loaded before the scan so that devices can be matched with their saved records as soon as
    // they are found.
    co_await loadSavedPrinters(true);
    if (!self)
        co_return;
    co_await scanPrinters();
}

QCoro::Task<bool> PrinterManagerController::initializeBluetooth()
{
    if (isBluetoothInitialized())
        co_return true;
    if (m_bluetoothStarting) {
        // One start at a time: a later caller takes the answer of the start that runs.
        const std::optional<bool> started = co_await qCoro(this, &PrinterManagerController::bluetoothStartFinished);
        // A wait that ends without an answer counts as not started.
        co_return started.value_or(false);
    }
    m_bluetoothStarting = true;
    const QPointer<PrinterManagerController> self(this);
    const bool started = co_await startBluetooth();
    if (!self)
        co_return false;
    // Cleared before the signal goes out, so whoever reacts to a failed start can begin a new one
    // instead of waiting on this one. Both lines come after the QPointer check because they touch
    // members.
    m_bluetoothStarting = false;
    Q_EMIT bluetoothStartFinished(started);
    co_return started;
}

QCoro::Task<bool> PrinterManagerController::startBluetooth()
{
    const QPointer<PrinterManagerController> self(this);
    // The stack is created once and kept, so a later start works on the same object.
    if (!m_stack)
        m_stack = platform().bluetoothStack();
    const std::shared_ptr<BluetoothLeStack> stack = m_stack; // outlives this controller while it runs
    const QString companion = stack->companionProgram();
    // A stack that names no companion program gets an empty path, and the check for the file is
    // skipped.
    const QString path = companion.isEmpty() ? QString() : QDir(platform().applicationDir()).filePath(companion);
    if (!companion.isEmpty() && !QFile::exists(path)) {
        setIsBluetoothInitialized(false);
        ToastBus::show(QStringLiteral("BLEServer.exe is missing. Please reinstall the app."));
        co_return false;
    }
    constexpr int kAttempts = 3;
    QString message;
    // Up to three attempts with a 2-second pause between them. Three ordinary failures therefore
    // cost two pauses, 4 seconds in all, before the loop breaks.
    for (int attempt = 1;; ++attempt) {
        message.clear();
        try {
            qDebug().noquote() << "🔵 Bluetooth initialisation attempt" << attempt << "of" << kAttempts;
            co_await stack->initialize(path);
            // The pause is inside the try, and the flag is set only after it, so nobody sees
            // Bluetooth as ready during these 800 milliseconds.
            co_await Clock::sleep(800);
            if (!self)
                co_return false;
            setIsBluetoothInitialized(true);
            co_return true;
        } catch (const std::exception &e) {
            // Only the text is taken out of the handler, because C++ forbids co_await inside a
            // catch block and the retry pause below has to await.
            message = lower(e.what());
        }
        if (!self)
            co_return false;
        if (message.contains(QLatin1String("already")) || message.contains(QLatin1String("initialize"))) {
            setIsBluetoothInitialized(true);
            co_return true;
        }
        // A "not found" error ends the loop at once, since another attempt wouldn't bring the
        // program back. The message outlives the loop and picks the toast below.
        if (attempt >= kAttempts || message.contains(QLatin1String("not found")))
            break;
        co_await Clock::sleep(2000);
        if (!self)
            co_return false;
    }
    setIsBluetoothInitialized(false);
    ToastBus::show(message.contains(QLatin1String("not found"))
                       ? QStringLiteral("BLEServer.exe is missing. Please reinstall the app.")
                       : QStringLiteral("Bluetooth initialization failed. Please enable Bluetooth."));
    co_return false;
}

// Creates the transport on first use and keeps ownership in m_transport; callers get a bare
// pointer. The first use needs Bluetooth initialised, even for a USB or network printer, because
// one transport serves all kinds. Once it exists, it is returned without that check. Callers have
// to expect the throw.
PrinterTransport *PrinterManagerController::thermalPrinter()
{
    if (m_transport)
        return m_transport.get();
    if (!isBluetoothInitialized())
        throw std::runtime_error("Bluetooth not initialized");
    m_transport = platform().transport();
    if (!m_transport)
        throw std::runtime_error("No printer transport");
    return m_transport.get();
}

void PrinterManagerController::handleDevices(const QList<PrinterDevice> &devices)
{
    QList<PrinterModelThermal> made;
    for (const PrinterDevice &dev : devices) {
        // Identifies a device across the repeated reports of one scan: by its address, else by its
        // name and kind, so two nameless-address devices called "POS" are told apart if one is USB
        // and the other Bluetooth. A device with neither address nor name gives an empty key and
        // is dropped.
        const QString key = !dev.address.isEmpty()
                                ? dev.address
                                : (dev.name.isEmpty() ? QString()
                                                      : dev.name + QLatin1Char('_') + QString::number(int(dev.kind)));
        if (key.isEmpty() || m_seenKeys.contains(key))
            continue;
        m_seenKeys.insert(key);
        // A network printer already listed (typed in during the scan) is not listed again by its host alone.
        if (dev.kind == ConnectionKind::network
            && std::any_of(m_foundDevices.cbegin(), m_foundDevices.cend(), [&](const PrinterModelThermal &f) {
                   return f.device.kind == ConnectionKind::network && sameNetworkPrinter(f.device.address, dev.address);
               }))
            continue;
        if (dev.name.trimmed().isEmpty())
            continue;
        // A report doesn't tell the paper width, so 80 mm is assumed, and an unknown connection
        // state counts as not connected.
        made << PrinterModelThermal{dev, dev.connected.value_or(false), PaperWidth::mm80};
    }
    // Reports that bring nothing new end without a signal, so the list on screen isn't rebuilt for
    // them.
    if (made.isEmpty())
        return;
    m_foundDevices << made;
    Q_EMIT foundDevicesChanged();
}

QCoro::Task<> PrinterManagerController::scanPrinters()
{
    // One scan at a time: a second would clear the list and the seen keys that the first is still
    // filling.
    if (isScanning()) {
        ToastBus::show(QStringLiteral("Scan already in progress, please wait..."));
        co_return;
    }
    const QPointer<PrinterManagerController> self(this);
    if (!isBluetoothInitialized()) {
        const bool started = co_await initializeBluetooth();
        if (!self)
            co_return;
        if (!started) {
            ToastBus::show(QStringLiteral("Cannot scan. Please enable Bluetooth and restart the app."));
            co_return;
        }
    }
    setIsScanning(true);
    // The list and the seen keys are emptied together. With the keys left over, a printer from the
    // last scan would be taken for a repeat and not listed again.
    m_foundDevices.clear();
    Q_EMIT foundDevicesChanged();
    m_seenKeys.clear();
    PrinterTransport *transport = nullptr;
    std::shared_ptr<PrinterTransport> keep; // the transport outlives this controller while the scan runs
    bool failed = false;
    try {
        transport = thermalPrinter();
        // Taken after thermalPrinter, which may only just have created the transport.
        keep = m_transport;
        // Any earlier subscription goes first, so that one report isn't handled twice.
        QObject::disconnect(m_scanSubscription);
        m_scanSubscription =
            connect(transport, &PrinterTransport::devicesDiscovered, this, &PrinterManagerController::handleDevices);
    } catch (const std::exception &e) {
        qWarning().noquote() << "❌ Scan failed:" << e.what();
        failed = true;
    }
    if (!failed) {
        // The kinds are started one after the other, and each failure is kept as text, so a
        // missing USB driver, for instance, doesn't stop the Bluetooth or network search.
        const QList<ConnectionKind> usb{ConnectionKind::usb}, ble{ConnectionKind::bluetoothLe},
            network{ConnectionKind::network};
        QString usbError, bleError, networkError;
        try {
            co_await transport->startDiscovery(usb);
        } catch (const std::exception &e) {
            usbError = QString::fromUtf8(e.what());
        }
        if (!self)
            co_return;
        if (!usbError.isEmpty())
            qWarning().noquote() << "⚠️ USB discovery:" << usbError;
        // Asked again here because the flag can have changed while the USB discovery was awaited.
        if (isBluetoothInitialized()) {
            try {
                co_await transport->startDiscovery(ble);
            } catch (const std::exception &e) {
                bleError = QString::fromUtf8(e.what());
            }
            if (!self)
                co_return;
            // Only the case the user can mend gets a toast; other Bluetooth errors go to the log.
            if (bleError.toLower().contains(QLatin1String("bluetooth is turned off")))
                ToastBus::show(QStringLiteral("Bluetooth is turned off. Please enable Bluetooth."));
            else if (!bleError.isEmpty())
                qWarning().noquote() << "⚠️ Bluetooth discovery:" << bleError;
        }
        try {
            co_await transport->startDiscovery(network);
        } catch (const std::exception &e) {
            networkError = QString::fromUtf8(e.what());
        }
        if (!self)
            co_return;
        if (!networkError.isEmpty())
            qWarning().noquote() << "⚠️ Network discovery:" << networkError;
        // Devices keep arriving through the signal during these 8 seconds. Discovery is stopped
        // only afterwards.
        co_await Clock::sleep(8000);
        // The controller is gone but the discovery still runs. The transport is valid thanks to
        // keep, so it is stopped before leaving.
        if (!self) {
            co_await transport->stopDiscovery();
            co_return;
        }
        qDebug().noquote() << "🔍 Scan found" << m_foundDevices.size() << "devices";
    } else {
        ToastBus::show(QStringLiteral("Failed to scan for printers"));
    }
    if (transport) {
        bool stopFailed = false;
        // An error while stopping is swallowed so that the flag below is still cleared; otherwise
        // each later scan would be turned away as already in progress.
        try {
            co_await transport->stopDiscovery();
        } catch (...) {
            stopFailed = true;
        }
        Q_UNUSED(stopFailed)
        if (!self)
            co_return;
    }
    QObject::disconnect(m_scanSubscription);
    // Also reached when no transport could be had, so a failed scan doesn't leave the flag set.
    setIsScanning(false);
}

QCoro::Task<> PrinterManagerController::scanAllPrinterAndConnect()
{
    // The scan has to end first. What gets connected then are the saved printers, not whatever the
    // scan has found.
    co_await scanPrinters();
    co_await connectAllPrinters();
}

void PrinterManagerController::setSavedPrinterList(const QList<PrinterModel> &list)
{
    // Replaces the whole list, so indexes, pointers and iterators taken from the old one must not
    // be used afterwards. This is why the loops that await work on a copy.
    m_savedPrinters = list;
    Q_EMIT savedPrintersChanged();
    Q_EMIT printersLoaded();
}

void PrinterManagerController::setConnectionStatus(const std::optional<QString> &name, bool connected)
{
    // Marks the name as settled by a real connect, whether it succeeded or not. From then on
    // loadSavedPrinters leaves this entry alone. A printer without a name is kept under the empty
    // string.
    m_probed.insert(name.value_or(QString()));
    m_connectionStatus.insert(name.value_or(QString()), connected);
    Q_EMIT connectionStatusChanged();
    // The saved-printer cards show the state from the saved list.
    Q_EMIT savedPrintersChanged();
}

QCoro::Task<> PrinterManagerController::loadSavedPrinters(bool silent)
{
    // The saved printers are the store's: without one there is nothing to ask for, and the list stays.
    if (SessionManager().getSelectedStoreId().value_or(QString()).isEmpty()) {
        qInfo().noquote() << "🖨️ Saved printers: no store selected";
        co_return;
    }
    // Silent leaves out the loading flag and the toast for a thrown error. The toasts for an empty
    // answer and for unreadable data appear either way.
    if (!silent)
        setIsLoading(true);
    const QPointer<PrinterManagerController> self(this);
    try {
        const BaseResponse r = co_await PrinterManagarRepo().fetchPrinters();
        if (!self)
            co_return;
        if (!r.ok() || r.data.is_null()) {
            setSavedPrinterList({});
            ToastBus::show(QStringLiteral("No printers found."));
        } else {
            try {
                if (!r.data.is_array())
                    throw JsonTypeError("printer data is not a list");
                // The new list is completed before anything is stored, so one unreadable record
                // leaves the old list and states as they were.
                QList<PrinterModel> list;
                for (const Json &e : r.data)
                    list << PrinterModel::fromJson(e);
                // The server's status fills only what no connect to the printer itself has decided.
                for (const PrinterModel &p : list)
                    if (!m_probed.contains(p.name.value_or(QString())))
                        m_connectionStatus.insert(p.name.value_or(QString()), p.status.value_or(false));
                setSavedPrinterList(list);
                Q_EMIT connectionStatusChanged();
            } catch (const std::exception &e) {
                qWarning().noquote() << "❌ Printer data:" << e.what();
                ToastBus::show(QStringLiteral("Error parsing printer data."));
            }
        }
    } catch (const std::exception &e) {
        if (!silent)
            ToastBus::show(QStringLiteral("Failed to fetch printers."));
    }
    // Silent callers such as addPrinter hold the loading flag themselves, so it must not be
    // cleared under them.
    if (self && !silent)
        setIsLoading(false);
}

namespace {
// The server's list read again; each kept printer it names by id takes its record as it is now.
QCoro::Task<> readListAgain(QPointer<PrinterManagerController> self)
{
    // No value means the read failed, which is different from a list that was read and is empty.
    // After a failure the kept printers stay as they are.
    std::optional<QList<PrinterModel>> read;
    try {
        const BaseResponse r = co_await PrinterManagarRepo().fetchPrinters();
        if (r.ok() && r.data.is_array()) {
            QList<PrinterModel> list;
            for (const Json &e : r.data)
                list << PrinterModel::fromJson(e);
            read = std::move(list);
        }
    } catch (const std::exception &e) {
        qInfo().noquote() << "🖨️ Saved printers not read again for the job:" << e.what();
    }
    if (!self)
        co_return;
    if (read) {
        // Fetched after the await, so changes made to the list in the meantime are kept.
        QList<PrinterModel> kept = self->savedPrinterList();
        bool changed = false;
        for (PrinterModel &k : kept) {
            // Matched by id only, so a record without one is never refreshed. Printers new on the
            // server aren't added, and ones missing there aren't removed.
            const auto now = std::find_if(read->cbegin(), read->cend(), [&](const PrinterModel &r) { return k.id && r.id == k.id; });
            // Comparing the JSON forms avoids change signals when nothing differs.
            if (now != read->cend() && now->toJson() != k.toJson()) {
                k = *now;
                changed = true;
            }
        }
        if (changed)
            self->setSavedPrinterList(kept);
    }
    // Sent after a failed read too, so the waiting job goes on at once instead of sitting out its
    // limit.
    Q_EMIT self->readForJobEnded();
}
} // namespace

QCoro::Task<> PrinterManagerController::readAgainForJob(std::chrono::milliseconds limit)
{
    // With no store or no saved printers there is nothing to refresh, and the job isn't held up.
    if (SessionManager().getSelectedStoreId().value_or(QString()).isEmpty() || m_savedPrinters.isEmpty())
        co_return;
    // The read goes on by itself; the job waits for its end or the limit, whichever comes first.
    const QPointer<PrinterManagerController> self(this);
    detach([self] { return readListAgain(self); });
    // A read that takes longer than the limit still updates the list when it ends, only too late
    // for this job.
    co_await qCoro(this, &PrinterManagerController::readForJobEnded, limit);
}

PrinterModelThermal PrinterManagerController::createDevice(const PrinterModel &record)
{
    PrinterModelThermal d;
    const QString type = record.type.value_or(QString()).toUpper();
    // The type is compared in upper case, so "bluetooth" and "BLUETOOTH" are the same. A missing
    // or unknown type is treated as USB.
    d.device.kind = type == QLatin1String("BLUETOOTH") ? ConnectionKind::bluetoothLe
                    : type == QLatin1String("NETWORK") ? ConnectionKind::network
                                                       : ConnectionKind::usb;
    d.device.name = record.name.value_or(QString());
    d.device.address = record.address.value_or(QString()).trimmed();
    // A record may keep its port beside a bare address (as other devices save it): the printer listens there.
    QString host;
    quint16 named = 0;
    const QString port = record.port.value_or(QString()).trimmed();
    if (d.device.kind == ConnectionKind::network && !port.isEmpty() &&
        ThermalTransport::splitNetworkAddress(d.device.address, &host, &named) &&
        !d.device.address.contains(QLatin1Char(':')) &&
        ThermalTransport::splitNetworkAddress(host + QLatin1Char(':') + port, nullptr, nullptr))
        d.device.address = host + QLatin1Char(':') + port;
    d.device.vendorId = record.vendorId.value_or(QString());
    d.device.productId = record.productId.value_or(QString());
    d.isConnected = false;
    // Looking for "58" inside the text accepts both "58" and "58mm". Anything else, including no
    // size at all, means 80 mm.
    d.paperWidth = record.paperSize.value_or(QStringLiteral("80")).contains(QLatin1String("58")) ? PaperWidth::mm58
                                                                                                 : PaperWidth::mm80;
    return d;
}

// The opposite of createDevice, used to fill the dialog and to save a found device. No id is set,
// since a found device carries none. Type names are in lower case here, and the readers in this
// class raise them before comparing.
PrinterModel PrinterManagerController::reverseDevice(const PrinterModelThermal &device)
{
    PrinterModel p;
    p.name = device.device.name;
    p.address = device.device.address;
    p.productId = device.device.productId;
    p.vendorId = device.device.vendorId;
    p.type = device.device.kind == ConnectionKind::bluetoothLe ? QStringLiteral("bluetooth") : QStringLiteral("usb");
    // A printer reached by its address is saved as a network printer with its port.
    QString host;
    quint16 port = 0;
    if (device.device.kind == ConnectionKind::network &&
        ThermalTransport::splitNetworkAddress(device.device.address, &host, &port)) {
        // A network device whose address can't be split doesn't get here and keeps the type "usb"
        // set above.
        p.type = QStringLiteral("network");
        p.port = QString::number(port);
    }
    p.paperSize = device.paperWidth == PaperWidth::mm58 ? QStringLiteral("58") : QStringLiteral("80");
    return p;
}

QCoro::Task<bool> PrinterManagerController::connectPrinter(PrinterModelThermal *device)
{
    bool ok = false;
    // Copied before the await, so the comparison below uses the identity that was connected. The
    // device pointer itself has to stay valid until the task ends; the callers here keep the
    // device in their own coroutine frame.
    const PrinterDevice desc = device->device;
    try {
        ok = co_await thermalPrinter()->connectDevice(desc);
    } catch (const std::exception &e) {
        qWarning().noquote() << "❌ Connect failed:" << e.what();
        ok = false;
    }
    device->isConnected = ok;
    // The found list holds its own copies: mark the matching device too.
    for (PrinterModelThermal &found : m_foundDevices)
        if (found.device.address == desc.address && found.device.name == desc.name && &found != device)
            found.isConnected = ok;
    Q_EMIT foundDevicesChanged();
    co_return ok;
}

QCoro::Task<bool> PrinterManagerController::connectOnePrinter(PrinterModel record)
{
    const QString name = record.name.value_or(QString());
    // A printer already marked connected is neither contacted again nor announced by a toast.
    if (isConnected(record.name))
        co_return true;
    try {
        PrinterModelThermal device = createDevice(record);
        const bool ok = co_await connectPrinter(&device);
        setConnectionStatus(record.name, ok);
        ToastBus::show(ok ? QStringLiteral("Connected to ") + name
                          : QStringLiteral("Failed to connect to ") + name + QStringLiteral(". Check connection."));
        co_return ok;
    } catch (const std::exception &) {
        ToastBus::show(LocalString::instance().text(QStringLiteral("Error connecting to ")) + name);
        co_return false;
    }
}

// The quiet counterpart of connectOnePrinter: the same connect and the same record of the result,
// but no toast.
QCoro::Task<bool> PrinterManagerController::probePrinter(PrinterModel record)
{
    if (isConnected(record.name))
        co_return true;
    const QPointer<PrinterManagerController> self(this);
    PrinterModelThermal device = createDevice(record);
    const bool ok = co_await connectPrinter(&device);
    // The result is still returned to the caller when the controller has gone; only the record of
    // it is dropped.
    if (self)
        setConnectionStatus(record.name, ok);
    co_return ok;
}

QCoro::Task<> PrinterManagerController::connectAllPrinters()
{
    if (m_savedPrinters.isEmpty()) {
        qDebug().noquote() << "⚠️ No saved printers to connect";
        co_return;
    }
    // A copy, because the saved list can be replaced while a connect is awaited, which would
    // invalidate the loop.
    const QList<PrinterModel> printers = m_savedPrinters;
    int connected = 0;
    for (const PrinterModel &p : printers) {
        bool ok = isConnected(p.name);
        // One printer after the other, each with its own toast. A failure only leaves the count
        // lower, and the loop goes on.
        if (!ok)
            ok = co_await connectOnePrinter(p);
        if (ok)
            ++connected;
    }
    qDebug().noquote() << "🖨️" << connected << "of" << printers.size() << "printers connected";
}

QCoro::Task<> PrinterManagerController::printToPrinter(PrinterModelThermal device, QByteArray bytes)
{
    try {
        // Three cases: known to be disconnected means connect first, while connected and unknown
        // both go straight to send. The device is this coroutine's own copy, so its address can be
        // handed to connectPrinter.
        if (device.device.connected.has_value() && !*device.device.connected) {
            const bool connected = co_await connectPrinter(&device);
            if (!connected)
                throw std::runtime_error("Failed to connect to printer");
        }
        co_await thermalPrinter()->send(device.device, bytes);
    } catch (const std::exception &e) {
        qWarning().noquote() << "❌ Print failed on" << device.device.name << ":" << e.what();
        // Logged here, then passed on, because how a failed print is shown is the caller's
        // decision.
        throw;
    }
}

QCoro::Task<> PrinterManagerController::sendPrintTaskToAllPrinters(QByteArray bytes)
{
    if (m_savedPrinters.isEmpty()) {
        ToastBus::show(QStringLiteral("No printers configured."));
        co_return;
    }
    const QList<PrinterModel> printers = m_savedPrinters;
    // Everything the task needs comes in as a parameter and so lives in its own frame, where
    // captures would belong to the closure. Failures are turned into false inside, so one
    // printer's error can't reach the loop that collects the results.
    auto one = [](PrinterManagerController *self, PrinterModel p, QByteArray bytes) -> QCoro::Task<bool> {
        try {
            co_await self->printToPrinter(createDevice(p), bytes);
            co_return true;
        } catch (const std::exception &e) {
            qWarning().noquote() << "❌ Failed on" << p.name.value_or(QString()) << ":" << e.what();
            ToastBus::show(LocalString::instance().text(QStringLiteral("Printing failed on ")) + p.name.value_or(QString()) + QStringLiteral(": ") +
                           QString::fromUtf8(e.what()));
            co_return false;
        }
    };
    // Every printer at once: a dead one never holds up the others.
    std::vector<QCoro::Task<bool>> running;
    for (const PrinterModel &p : printers) {
        if (!isConnected(p.name)) {
            qDebug().noquote() << "⚠️ Skipped" << p.name.value_or(QString()) << "- not connected";
            continue;
        }
        // A QCoro task starts running when it is created, so the print is already under way here.
        // The loop below only collects results.
        running.push_back(one(this, p, bytes));
    }
    int printed = 0;
    for (auto &t : running)
        printed += (co_await std::move(t)) ? 1 : 0;
    // The total counts skipped printers as well: with three saved, one offline and one failing,
    // this logs 1 of 3.
    qDebug().noquote() << "🖨️ Printed to" << printed << "of" << printers.size() << "printers";
}

namespace {
// Takes a request that is already running. No value means a failed or empty answer, while an empty
// list means the server answered with no items. Only an exception while reading shows a toast; an
// answer that isn't ok returns quietly.
QCoro::Task<std::optional<QList<PrinterWiseItem>>> readShares(QCoro::Task<BaseResponse> request)
{
    try {
        const BaseResponse r = co_await std::move(request);
        if (!r.ok() || r.data.is_null())
            co_return std::nullopt;
        QList<PrinterWiseItem> items;
        if (r.data.is_array()) {
            for (const Json &e : r.data)
                items << PrinterWiseItem::fromJson(e);
        } else if (r.data.is_object()) {
            // A single object is accepted as a list of one.
            items << PrinterWiseItem::fromJson(r.data);
        } else {
            throw JsonTypeError("printer items are neither list nor object");
        }
        co_return items;
    } catch (const std::exception &e) {
        qWarning().noquote() << "❌ Printer items:" << e.what();
        ToastBus::show(QStringLiteral("Something went wrong while fetching Printer items."));
        co_return std::nullopt;
    }
}
} // namespace

QCoro::Task<std::optional<QList<PrinterWiseItem>>> PrinterManagerController::getPrinterItemsByKotId(qint64 kotId)
{
    // The temporary repo is gone after this line. The task doesn't need it, as the repo has no
    // state to refer to.
    auto request = PrinterManagarRepo().getPrinterItemsByKotId(kotId);
    co_return co_await readShares(std::move(request));
}

QCoro::Task<std::optional<QList<PrinterWiseItem>>> PrinterManagerController::getPrinterItemsByOrderId(qint64 orderId)
{
    auto request = PrinterManagarRepo().getPrinterItemsByOrderId(orderId);
    co_return co_await readShares(std::move(request));
}

namespace {
// The fields are positional, with the vendor id ahead of the product id, and a missing value
// becomes an empty text.
BluetoothPrinter identity(const PrinterModel &r)
{
    return {r.name.value_or(QString()), r.address.value_or(QString()), r.port.value_or(QString()),
            r.vendorId.value_or(QString()), r.productId.value_or(QString())};
}
} // namespace

QCoro::Task<bool> PrinterManagerController::addPrinter(PrinterModel record, PaperSize paper, QStringList operations,
                                                       QString nickName, QList<qint64> categories)
{
    setIsLoading(true);
    bool connected = false;
    try {
        const BluetoothPrinter who = identity(record);
        const QString type = record.type.value_or(QStringLiteral("bluetooth"));
        // The repo reports a refusal by toast and returns normally, so the connect and the reload
        // follow in that case too. The result of this method says whether the printer was
        // connected, not whether it was saved.
        co_await PrinterManagarRepo().addPrinter(who, type, paper, operations, categories, nickName);
        connected = co_await connectOnePrinter(record);
        // Comes after the connect, whose result is recorded by then, so the server's status in the
        // reloaded list doesn't replace it.
        co_await loadSavedPrinters(true);
    } catch (const std::exception &) {
        ToastBus::show(QStringLiteral("Failed to add printer."));
        connected = false;
    }
    setIsLoading(false);
    co_return connected;
}

QCoro::Task<bool> PrinterManagerController::editPrinter(QString printerId, PrinterModel record, PaperSize paper,
                                                        QStringList operations, QString nickName,
                                                        QList<qint64> categories)
{
    setIsLoading(true);
    bool connected = false;
    try {
        const BluetoothPrinter who = identity(record);
        const QString type = record.type.value_or(QStringLiteral("bluetooth"));
        // This call raises when the request fails, which skips the connect and the reload and ends
        // in the handler below.
        co_await PrinterManagarRepo().editPrinter(printerId, who, type, paper, operations, categories, nickName);
        connected = co_await connectOnePrinter(record);
        co_await loadSavedPrinters(false);
    } catch (const std::exception &) {
        ToastBus::show(QStringLiteral("Failed to edit printer."));
        connected = false;
    }
    setIsLoading(false);
    co_return connected;
}

QCoro::Task<> PrinterManagerController::deletePrinter(QString printerId)
{
    setIsLoading(true);
    bool confirmed = false;
    bool failed = false;
    try {
        confirmed = co_await PrinterManagarRepo().deletePrinter(printerId);
    } catch (const std::exception &) {
        failed = true;
        ToastBus::show(QStringLiteral("Failed to delete printer."));
    }
    // Three outcomes: a failed request has already shown its toast and leaves the list alone, a
    // refusal only reloads, and a confirmed delete reloads and adds its own toast.
    if (!failed) {
        co_await loadSavedPrinters(false);
        if (confirmed)
            ToastBus::show(QStringLiteral("Printer deleted successfully."));
    }
    setIsLoading(false);
}

void PrinterManagerController::handleAppPaused()
{
    // Leaving the foreground can pass through several states in a row. Those that follow within a
    // second of the first are ignored.
    if (m_isHandlingPause)
        return;
    m_isHandlingPause = true;
    // Devices found while paused are not listed; a running scan still ends as usual.
    QObject::disconnect(m_scanSubscription);
    QTimer::singleShot(1000, this, [this] { m_isHandlingPause = false; });
}

void PrinterManagerController::handleAppResumed()
{
    // Only a missing Bluetooth start is made up for. If one is already running,
    // initializeBluetooth waits for it instead of starting another.
    if (!isBluetoothInitialized())
        detach([this] { return initializeBluetooth(); });
}

QCoro::Task<> PrinterManagerController::safeStopScan()
{
    if (!isScanning())
        co_return;
    try {
        // The transport may never have been created, in which case only the subscription and the
        // flag are left to reset.
        if (m_transport)
            co_await m_transport->stopDiscovery();
    } catch (const std::exception &e) {
        qWarning().noquote() << "⚠️ Stop scan:" << QString::fromUtf8(e.what()).section(QLatin1Char('\n'), 0, 0);
    }
    QObject::disconnect(m_scanSubscription);
    setIsScanning(false);
}

void PrinterManagerController::cleanup()
{
    // Cut first, so that devices reported while the scan is being stopped no longer change the
    // list.
    QObject::disconnect(m_scanSubscription);
    if (isScanning())
        detach([this] { return safeStopScan(); });
}

bool PrinterManagerController::isDeviceSaved(const PrinterModelThermal &device) const
{
    return savedRecordOf(device) != nullptr;
}

// The pointer leads into m_savedPrinters and is valid only until that list changes, so use it at
// once and don't keep it across an await.
const PrinterModel *PrinterManagerController::savedRecordOf(const PrinterModelThermal &device) const
{
    // Without an address there is nothing to match by, and two empty addresses must not count as
    // the same printer.
    if (device.device.address.isEmpty())
        return nullptr;
    const bool network = device.device.kind == ConnectionKind::network;
    for (const PrinterModel &p : m_savedPrinters) {
        const QString address = p.address.value_or(QString());
        if (network ? !sameNetworkPrinter(address, device.device.address) : address != device.device.address)
            continue;
        const QString type = p.type.value_or(QString()).toUpper();
        const bool bluetooth = type == QLatin1String("BLUETOOTH");
        // A network printer's address is its host and port; older records of one say "USB".
        if (network ? !bluetooth
            : device.device.kind == ConnectionKind::bluetoothLe ? bluetooth
                                                                  : type == QLatin1String("USB"))
            return &p;
    }
    return nullptr;
}

QVariantList PrinterManagerController::savedPrintersView() const
{
    QVariantList out;
    for (const PrinterModel &p : m_savedPrinters) {
        // Starts from all fields of the record and adds title, connected and kind, which the
        // record itself doesn't hold in that form.
        QVariantMap m = json::toVariant(p.toJson()).toMap();
        const QString title = p.displayName();
        // No name at all: the screen titles it "Unknown Printer" in the language in force.
        m.insert(QStringLiteral("title"), title);
        m.insert(QStringLiteral("connected"), isConnected(p.name));
        // How it is reached: a network printer's record says "usb" (only Bluetooth is told apart).
        const QString type = p.type.value_or(QString()).toUpper();
        QString host;
        quint16 port = 0;
        const bool network = type != QLatin1String("BLUETOOTH")
                             && ThermalTransport::splitNetworkAddress(p.address.value_or(QString()), &host, &port);
        m.insert(QStringLiteral("kind"), network ? QStringLiteral("NETWORK") : type);
        out << m;
    }
    return out;
}

QVariantList PrinterManagerController::foundDevicesView() const
{
    QVariantList out;
    for (const PrinterModelThermal &d : m_foundDevices) {
        // A saved device goes by the name it was saved under.
        const PrinterModel *saved = savedRecordOf(d);
        // Empty for an unsaved device and also for a saved one without a name; in both cases the
        // device's own name is shown below.
        const QString savedName = saved ? saved->displayName() : QString();
        out << QVariantMap{{QStringLiteral("name"), savedName.isEmpty() ? d.device.name : savedName},
                           {QStringLiteral("address"), d.device.address},
                           {QStringLiteral("bluetooth"), d.device.kind == ConnectionKind::bluetoothLe},
                           {QStringLiteral("isConnected"), d.isConnected},
                           {QStringLiteral("saved"), saved != nullptr}};
    }
    return out;
}

QVariantMap PrinterManagerController::connectionStatusView() const
{
    QVariantMap out;
    for (auto it = m_connectionStatus.begin(); it != m_connectionStatus.end(); ++it)
        out.insert(it.key(), it.value());
    return out;
}

// Returns the printer's index in the found list, or -1 after a toast if the input is refused. The
// index holds only until the next scan clears that list.
int PrinterManagerController::addNetworkDevice(const QString &address, const QString &port)
{
    const QString host = address.trimmed();
    const QString portText = port.trimmed();
    bool portOk = portText.isEmpty();
    // A blank port means 9100. Otherwise toUInt sets portOk, so text such as "abc" is caught by
    // the check below.
    const uint portNumber = portOk ? 9100 : portText.toUInt(&portOk);
    QString h;
    quint16 p = 0;
    // A colon in the address is refused because the port has its own field. The range is checked
    // on the wider number: 70000 is turned away here instead of being cut to 16 bits.
    if (host.contains(QLatin1Char(':')) || !portOk || portNumber == 0 || portNumber > 65535 ||
        !ThermalTransport::splitNetworkAddress(host + QStringLiteral(":") + QString::number(portNumber), &h, &p)) {
        ToastBus::show(QStringLiteral("Enter the printer's IP address and port (for example 192.168.1.50 and 9100)."));
        return -1;
    }
    const QString where = QStringLiteral("%1:%2").arg(h).arg(p);
    // The name offered for it, in the language in force (a printer added again after a change of language
    // is offered in the new one).
    const QString offered = LocalString::instance().trFill(QStringLiteral("net_printer_named"), where);
    for (int i = 0; i < m_foundDevices.size(); ++i) {
        PrinterDevice &found = m_foundDevices[i].device;
        // The same address again gives the existing entry, so entering a printer twice doesn't
        // list it twice.
        if (found.address == where) {
            if (found.kind == ConnectionKind::network && found.name != offered) {
                found.name = offered;
                Q_EMIT foundDevicesChanged();
            }
            return i;
        }
        // The same printer found by its host alone: one entry, with the address as typed.
        if (found.kind == ConnectionKind::network && sameNetworkPrinter(found.address, where)) {
            found.address = where;
            found.name = offered;
            Q_EMIT foundDevicesChanged();
            return i;
        }
    }
    PrinterDevice dev;
    dev.kind = ConnectionKind::network;
    dev.name = offered;
    dev.address = where;
    m_foundDevices << PrinterModelThermal{dev, false, PaperWidth::mm80};
    Q_EMIT foundDevicesChanged();
    return int(m_foundDevices.size()) - 1;
}

void PrinterManagerController::scan()
{
    detach([this] { return scanPrinters(); });
}

void PrinterManagerController::scanAndConnect()
{
    detach([this] { return scanAllPrinterAndConnect(); });
}

void PrinterManagerController::refresh()
{
    detach([this] { return loadSavedPrinters(false); });
}

void PrinterManagerController::fetchPrinters(bool silent)
{
    detach([this, silent] { return loadSavedPrinters(silent); });
}

void PrinterManagerController::connectSaved(int index)
{
    if (index < 0 || index >= m_savedPrinters.size())
        return;
    // Copied out of the list, which may be replaced while the connect is still running.
    const PrinterModel record = m_savedPrinters[index];
    detach([this, record] { return connectOnePrinter(record); });
}

void PrinterManagerController::testSaved(int index)
{
    if (index < 0 || index >= m_savedPrinters.size())
        return;
    // Without a registered PrinterController the test does nothing. The ticket goes to a device
    // built from the record, not to an entry of the found list.
    if (auto *printer = Registry::instance().tryFind<PrinterController>())
        printer->testTicket(createDevice(m_savedPrinters[index]));
}

void PrinterManagerController::testFound(int index)
{
    if (index < 0 || index >= m_foundDevices.size())
        return;
    if (auto *printer = Registry::instance().tryFind<PrinterController>())
        printer->testTicket(m_foundDevices[index]);
}

void PrinterManagerController::deleteSaved(int index)
{
    // A printer without an id can't be named to the server, so it is left alone just like an index
    // out of range.
    if (index < 0 || index >= m_savedPrinters.size() || !m_savedPrinters[index].id)
        return;
    if (!writerights::permitted(QStringLiteral("printerSetting"), QStringLiteral("delete"), QStringLiteral("edit")))
        return;
    // The id is taken now, because after a reload the same index may stand for another printer.
    const QString id = QString::number(*m_savedPrinters[index].id);
    detach([this, id] { return deletePrinter(id); });
}

// A valid saved index wins over a found one. With neither, the dialog opens on an empty record: no
// name, 80 mm and all three operations.
QVariantMap PrinterManagerController::dialogValues(int savedIndex, int foundIndex) const
{
    PrinterModel record;
    if (savedIndex >= 0 && savedIndex < m_savedPrinters.size())
        record = m_savedPrinters[savedIndex];
    else if (foundIndex >= 0 && foundIndex < m_foundDevices.size())
        record = reverseDevice(m_foundDevices[foundIndex]);
    // An absent or empty nickname falls back to the printer's name.
    const QString nick = record.nickName.value_or(QString()).isEmpty() ? record.name.value_or(QString())
                                                                       : *record.nickName;
    QVariantList categories;
    for (qint64 c : record.categories.value_or(QList<qint64>{}))
        categories << c;
    // paperChoice 0 stands for 58 mm and 1 for 80 mm, the same coding that saveDialog reads back.
    // Operations that were stored as an empty list stay empty; only a record without any gets the
    // full set.
    return {{QStringLiteral("nickName"), nick},
            {QStringLiteral("paperChoice"), record.paperSize.value_or(QStringLiteral("80")).contains(QLatin1String("58")) ? 0 : 1},
            {QStringLiteral("operations"),
             record.assignedOperations ? *record.assignedOperations
                                       : QStringList{printop::Order, printop::Kot, printop::Report}},
            {QStringLiteral("categories"), categories}};
}

void PrinterManagerController::saveDialog(int savedIndex, int foundIndex, const QString &nickName, int paperChoice,
                                          const QStringList &operations, const QVariantList &categories)
{
    // A saved printer's change is the edit right's, a new one the add or the edit right's: nothing changes without it.
    const bool editing = savedIndex >= 0 && savedIndex < m_savedPrinters.size();
    // A refusal returns before the list is touched and without dialogSaved.
    if (!writerights::permitted(QStringLiteral("printerSetting"), QStringLiteral("edit"), editing ? QString() : QStringLiteral("add")))
        return;
    QList<qint64> ids;
    for (const QVariant &c : categories)
        ids << c.toLongLong();
    const PaperSize paper = paperChoice == 0 ? PaperSize::mm58 : PaperSize::mm80;
    if (savedIndex >= 0 && savedIndex < m_savedPrinters.size()) {
        // Jobs route by the new operations at once, before the server answers.
        m_savedPrinters[savedIndex].assignedOperations = operations;
        // Copied after the operations were set, so the request and the connect work with the new
        // ones even if the list is replaced meanwhile.
        const PrinterModel record = m_savedPrinters[savedIndex];
        // Without an id there is no server record to edit, so the new operations stay local and
        // the dialog is told it is done.
        if (!record.id) {
            Q_EMIT dialogSaved();
            return;
        }
        // The values are passed as parameters for the same reason as in onInit. dialogSaved
        // follows when editPrinter ends, after a failure as well, because editPrinter reports its
        // errors by toast.
        [](PrinterManagerController *self, QString id, PrinterModel r, PaperSize p, QStringList ops, QString nick,
           QList<qint64> cats) -> QCoro::Task<> {
            co_await self->editPrinter(id, r, p, ops, nick, cats);
            Q_EMIT self->dialogSaved();
        }(this, QString::number(*record.id), record, paper, operations, nickName, ids);
    } else if (foundIndex >= 0 && foundIndex < m_foundDevices.size()) {
        // The record comes from the found entry as it is now, and is a copy, so a new scan can
        // clear the list while the printer is being added.
        PrinterModel record = reverseDevice(m_foundDevices[foundIndex]);
        record.assignedOperations = operations;
        [](PrinterManagerController *self, PrinterModel r, PaperSize p, QStringList ops, QString nick,
           QList<qint64> cats) -> QCoro::Task<> {
            co_await self->addPrinter(r, p, ops, nick, cats);
            Q_EMIT self->dialogSaved();
        }(this, record, paper, operations, nickName, ids);
    } else {
        // Neither index points to a printer: nothing is saved, but the signal still goes out, so
        // that whatever waits for it isn't left waiting.
        Q_EMIT dialogSaved();
    }
}
