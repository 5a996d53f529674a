#pragma once
// The one owner of the store's printers: the saved records fetched from the server, a connection state
// per printer name, the devices found by the last scan; discovery, connection, sending, and the add,
// edit and delete of saved printers.

#include <chrono>
#include "core/KeyedRecordModel.h"
#include "core/Property.h"
#include "printing/EscPos.h"
#include "printing/PrinterModel.h"
#include "printing/PrinterTransport.h"
#include "printing/PrinterWiseItem.h"

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QObject>
#include <QVariantList>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <optional>
#include <QtQml/qqmlregistration.h>

class PrinterManagerController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("found through the registry")

    KV_READONLY_PROPERTY(bool, isLoading, setIsLoading, false)
    KV_READONLY_PROPERTY(bool, isScanning, setIsScanning, false)
    KV_READONLY_PROPERTY(bool, isBluetoothInitialized, setIsBluetoothInitialized, false)
    // The saved printers (keyed by name) and the devices found (keyed by address): a connection or a scan
    // result changes only its own row.
    Q_PROPERTY(KeyedRecordModel *savedPrinters READ savedPrinterModel CONSTANT)
    Q_PROPERTY(KeyedRecordModel *foundDevices READ foundDeviceModel CONSTANT)
    Q_PROPERTY(QVariantMap connectionStatus READ connectionStatusView NOTIFY connectionStatusChanged)

public:
    // What the controller runs on; tests substitute fakes.
    struct Platform
    {
        std::function<std::shared_ptr<PrinterTransport>()> transport;
        std::function<std::shared_ptr<BluetoothLeStack>()> bluetoothStack;
        std::function<QString()> applicationDir;
        // Whether registration starts the Bluetooth stack, the fetch and the first scan.
        bool startOnInit = true;
    };
    static Platform &platform();
    static void resetPlatform();

    explicit PrinterManagerController(QObject *parent = nullptr);
    ~PrinterManagerController() override;

    void onInit();
    void onClose();

    QCoro::Task<> initializeOnStartup();
    // Starts the Bluetooth stack once: callers while a start runs wait for its answer.
    QCoro::Task<bool> initializeBluetooth();
    // Raises std::runtime_error("Bluetooth not initialized") before the stack runs.
    PrinterTransport *thermalPrinter();

    QCoro::Task<> scanPrinters();
    QCoro::Task<> scanAllPrinterAndConnect();
    // The saved printers from the server (the screens call `fetchPrinters`, which starts it).
    QCoro::Task<> loadSavedPrinters(bool silent = false);
    static PrinterModelThermal createDevice(const PrinterModel &record);
    static PrinterModel reverseDevice(const PrinterModelThermal &device);
    QCoro::Task<bool> connectPrinter(PrinterModelThermal *device);
    QCoro::Task<bool> connectOnePrinter(PrinterModel record);
    QCoro::Task<> connectAllPrinters();
    // Whether the printer answers now (no toast); its connection entry follows the answer.
    QCoro::Task<bool> probePrinter(PrinterModel record);
    // Raises when sending fails.
    QCoro::Task<> printToPrinter(PrinterModelThermal device, QByteArray bytes);
    QCoro::Task<> sendPrintTaskToAllPrinters(QByteArray bytes);
    QCoro::Task<std::optional<QList<PrinterWiseItem>>> getPrinterItemsByKotId(qint64 kotId);
    QCoro::Task<std::optional<QList<PrinterWiseItem>>> getPrinterItemsByOrderId(qint64 orderId);
    QCoro::Task<bool> addPrinter(PrinterModel record, PaperSize paper, QStringList operations, QString nickName,
                                 QList<qint64> categories);
    QCoro::Task<bool> editPrinter(QString printerId, PrinterModel record, PaperSize paper, QStringList operations,
                                  QString nickName, QList<qint64> categories);
    QCoro::Task<> deletePrinter(QString printerId);

    // Pause and resume of the application.
    void handleAppPaused();
    void handleAppResumed();

    // For a print job: the server's list is read again, waited for at most `limit`, and each kept printer the
    // server names by id takes its record as it is now (a paper or operations changed on another device).
    // Printers it does not name are kept; a list not read in time leaves the kept one.
    QCoro::Task<> readAgainForJob(std::chrono::milliseconds limit);
    const QList<PrinterModel> &savedPrinterList() const { return m_savedPrinters; }
    void setSavedPrinterList(const QList<PrinterModel> &list);
    const QList<PrinterModelThermal> &foundDeviceList() const { return m_foundDevices; }
    bool isConnected(const std::optional<QString> &name) const { return m_connectionStatus.value(name.value_or(QString()), false); }
    void setConnectionStatus(const std::optional<QString> &name, bool connected);
    // Whether a found device is one of the saved printers (same address, type naming its kind).
    bool isDeviceSaved(const PrinterModelThermal &device) const;
    // The saved record of a found device (its address and way of connection), or none.
    const PrinterModel *savedRecordOf(const PrinterModelThermal &device) const;

    QVariantList savedPrintersView() const;
    QVariantList foundDevicesView() const;
    KeyedRecordModel *savedPrinterModel() { return &m_savedPrinterModel; }
    KeyedRecordModel *foundDeviceModel() { return &m_foundDeviceModel; }
    QVariantMap connectionStatusView() const;

    // Screen actions (started without waiting).
    Q_INVOKABLE void scan();
    Q_INVOKABLE void scanAndConnect();
    Q_INVOKABLE void refresh();
    Q_INVOKABLE void connectSaved(int index);
    Q_INVOKABLE void testSaved(int index);
    Q_INVOKABLE void testFound(int index);
    Q_INVOKABLE void deleteSaved(int index);
    // The dialog's values for a saved printer (index >= 0) or a found device (found >= 0).
    Q_INVOKABLE QVariantMap dialogValues(int savedIndex, int foundIndex) const;
    // Saves the dialog: edit of a saved printer, or add of a found device. Emits dialogSaved when done.
    Q_INVOKABLE void saveDialog(int savedIndex, int foundIndex, const QString &nickName, int paperChoice,
                                const QStringList &operations, const QVariantList &categories);
    Q_INVOKABLE QStringList operationNames() const { return printop::all(); }
    // A network printer typed in by address and port, listed with the found devices; its index there,
    // or -1 (with a toast) when the address or port is not one.
    Q_INVOKABLE int addNetworkDevice(const QString &address, const QString &port);
    // Starts `loadSavedPrinters` (screens, when they open).
    Q_INVOKABLE void fetchPrinters(bool silent = false);

Q_SIGNALS:
    void savedPrintersChanged();
    void foundDevicesChanged();
    void connectionStatusChanged();
    // Printer lists were (re)loaded: the dispatcher rebuilds its paper summary.
    void printersLoaded();
    // A read of the list for a print job ended (read or not).
    void readForJobEnded();
    void dialogSaved();
    // The running start of the Bluetooth stack ended (whether it started).
    void bluetoothStartFinished(bool started);

private:
    KeyedRecordModel m_savedPrinterModel;
    KeyedRecordModel m_foundDeviceModel;
    void handleDevices(const QList<PrinterDevice> &devices);
    // Up to three attempts 2 s apart; a "not found" stack ends them at once.
    QCoro::Task<bool> startBluetooth();
    QCoro::Task<> safeStopScan();
    void cleanup();

    QList<PrinterModel> m_savedPrinters;
    QHash<QString, bool> m_connectionStatus;
    QSet<QString> m_probed; // names whose entry a connect attempt decided
    QList<PrinterModelThermal> m_foundDevices;
    std::shared_ptr<PrinterTransport> m_transport;
    std::shared_ptr<BluetoothLeStack> m_stack;
    QMetaObject::Connection m_scanSubscription;
    QSet<QString> m_seenKeys;
    bool m_isHandlingPause = false;
    bool m_bluetoothStarting = false;
};
