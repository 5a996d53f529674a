#pragma once
// The print controller: the print settings copied from the store settings (above all the paper index),
// the text layout helpers of every ESC/POS document, the receipt and kitchen-ticket builders, the test
// tickets and the print entry points.

#include "core/Seam.h"
#include "core/Json.h"
#include "core/Property.h"
#include "marketplace/VendaloModels.h"
#include "orders/OrderModel.h"
#include "printing/EscPos.h"
#include "printing/PrinterModel.h"
#include "printing/PrinterWiseItem.h"
#include "printing/ReceiptSettings.h"
#include "store/StoreModels.h"

#include <QCoroTask>
#include <QDateTime>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QVariantMap>
#include <functional>
#include <optional>
#include <QtQml/qqmlregistration.h>

#include "printing/PaperSizePrintController.h"

class PrinterManagerController;

class PrinterController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("found through the registry")

    KV_PROPERTY(QString, printerNameController, setPrinterNameController, QString())
    KV_PROPERTY(int, selectedPageSize, setSelectedPageSize, 0)
    KV_PROPERTY(QString, connectionType, setConnectionType, QStringLiteral("USB"))
    KV_PROPERTY(bool, showInvoiceQr, setShowInvoiceQr, false)
    KV_PROPERTY(bool, showLogoUrl, setShowLogoUrl, false)
    KV_PROPERTY(bool, hideRupeeSymbol, setHideRupeeSymbol, false)
    KV_PROPERTY(bool, hideMobileNumber, setHideMobileNumber, false)
    KV_PROPERTY(bool, hideGstNumber, setHideGstNumber, false)
    KV_PROPERTY(bool, hideFSSAINumber, setHideFSSAINumber, false)
    KV_PROPERTY(bool, hideCgstSgst, setHideCgstSgst, false)
    KV_PROPERTY(QString, paymentQrImage, setPaymentQrImage, QString())
    KV_PROPERTY(QString, paymentQrText, setPaymentQrText, QString())
    KV_PROPERTY(QString, billNoPrefix, setBillNoPrefix, QString())
    KV_PROPERTY(QString, printerPortController, setPrinterPortController, QString())
    KV_PROPERTY(QString, printerIpController, setPrinterIpController, QString())
    KV_PROPERTY(bool, printEnabled, setPrintEnabled, true)

public:
    // What the builders read from neighbouring features; each has a working default.
    struct Services
    {
        // The order as the server holds it now; none when it cannot be fetched.
        Seam<QCoro::Task<std::optional<OrderModel>>(qint64 orderId)> fetchOrder{"Printer.fetchOrder"};
        // The loyalty service's answer for a customer and bill total before tax (its "nextTimeDiscount"
        // list); none when refused.
        Seam<QCoro::Task<std::optional<Json>>(QString phone, double itemTotal)> getDiscount{"Printer.getDiscount"};
        // The next-visit offer the receipt prints, kept where the loyalty feature keeps it (one copy);
        // an empty object for none.
        Seam<Json()> nextVisitDiscount{"Printer.nextVisitDiscount"};
        Seam<void(const Json &offer)> setNextVisitDiscount{"Printer.setNextVisitDiscount"};
        // The selected store and whether it sells services.
        Seam<Store()> store{"Printer.store"};
        Seam<bool()> isServiceProvider{"Printer.isServiceProvider"};
        // The saved payment text (UPI id or link).
        Seam<std::optional<QString>()> paymentText{"Printer.paymentText"};
        // A logo image fitted to the paper's logo box; none on failure.
        Seam<QCoro::Task<std::optional<QImage>>(QString url, int paperIndex)> logo{"Printer.logo"};
        // Base of logo paths, and the public address used as the QR fallback.
        Seam<QString()> webBaseUrl{"Printer.webBaseUrl"};
        Seam<QString()> productWebUrl{"Printer.productWebUrl"};
    };
    static Services &services();
    static void resetServices();

    explicit PrinterController(QObject *parent = nullptr);

    void onInit();

    // --- settings -----------------------------------------------------------------------------------
    Q_INVOKABLE void getStoreSetting(bool forceUpdate = false);
    void updateStoreSettingsFromData(const Json &data);
    PaperSizePrintController *printerSizeController() const { return m_printerSize; }
    void setPrinterSizeController(PaperSizePrintController *c) { m_printerSize = c; }

    // --- layout helpers -------------------------------------------------------------------------------
    static bool isPureAscii(const QString &text);
    static QStringList wordWrap(const QString &text, int width);
    int getColumnWidthForPrinter(const QString &label) const { return columnWidth(label, selectedPageSize()); }
    static int columnWidth(const QString &label, int pageIndex);
    static QStringList normalizeAndSplitNewlines(const QString &text);
    static QByteArray printTextWithNewlines(EscPosGenerator &gen, const QString &text, const PosStyles &styles,
                                            std::optional<int> wrapWidth = std::nullopt);
    // The Devanagari and Bengali faces bundled under :/resources/fonts/noto, loaded once; their families.
    static QStringList loadPrintFonts();
    // The font text images are drawn in (Latin first, then Devanagari and Bengali faces).
    static QFont imageFont(int fontWeight, int fontSize);
    static QImage textToImage(const QString &text, int fontWeight, Qt::Alignment align, int maxWidth, int fontSize);
    static QByteArray printImageTextWithNewlines(EscPosGenerator &gen, const QString &text, int maxWidth,
                                                 int fontWeight, Qt::Alignment textAlign, int fontSize,
                                                 PosAlign imageAlign);
    // A row of columns; a row with any cell outside printable ASCII is drawn as one image, each cell in
    // its column, so text in any script prints.
    static QByteArray safeRow(EscPosGenerator &gen, const QList<PosColumn> &columns);
    static QByteArray anyScriptRow(EscPosGenerator &gen, const QList<PosColumn> &columns); // safeRow without the reset
    static QImage rowImage(const QList<PosColumn> &columns, int widthDots, int fontSize);
    // Text without control codes (line breaks kept).
    static QString withoutControls(const QString &text);
    static QList<QList<PosColumn>> createRowsWithNewlines(const QList<PosColumn> &columns);
    static PosStyles getHeaderStyle(int level);
    static int getQrSize(int n);
    static int calculateEmptyLines(int height);
    static QByteArray addGap(int dots = 4);
    static QString amount(double value); // two decimals, no grouping
    // A label or footer the store's settings hold in the tables' English ("KOT No", "Thank you, visit again!",
    // the server's defaults) in the session's language; `usual` is the key tried first. Any other text as typed.
    static QString inLanguage(const QString &text, const QString &usual = {});
    static QString normalizeForComparison(const QString &text);
    // What a line's price is for: its count, or the whole measure of a weighed or measured line.
    static double lineQuantity(const OrderProduct &line);
    static QString quantityText(double quantity); // 2, 1.25
    // The line's amount as the sale computed it: unit price (after its discount) × quantity.
    static double lineAmount(const OrderProduct &line, double unitPrice);
    // The item total the bill shows: the order's, else the sum of its lines.
    static double itemTotalOf(const OrderModel &order);

    // --- receipt ------------------------------------------------------------------------------------
    QCoro::Task<QByteArray> generateOrderBytes(OrderModel order, PaperSize paper);
    // The bill's bytes, or nothing when the order cannot be read back (a job of a reset and a beep
    // prints no bill).
    QCoro::Task<std::optional<QByteArray>> orderReceiptBytes(OrderModel order, PaperSize paper);
    QByteArray getGstPriceSummaryBytes(OrderModel &order, EscPosGenerator &gen, bool is80,
                                       const ReceiptSettings &settings) const;
    QCoro::Task<> setNextVisitDiscount(QString phone, double itemTotal = 0);
    // The amount the receipt prints as GRAND TOTAL (rounded total and previous due), which the QR asks for.
    static double printedGrandTotal(const OrderModel &order);
    Json nextVisitDiscount() const { return services().nextVisitDiscount(); }
    void setNextVisitDiscountValue(const Json &offer) { services().setNextVisitDiscount(offer); }

    // --- kitchen ticket -----------------------------------------------------------------------------
    QCoro::Task<QByteArray> generateKOTBytesFromModel(QString createdBy, bool fullName, QList<PrinterItem> lines,
                                                      QString kotNos, QString orderType, PaperSize paper,
                                                      QDateTime time, QString remarks, QString table);

    // --- side documents ------------------------------------------------------------------------------
    // The Z-report for the paper the paper index selects.
    QCoro::Task<QByteArray> generateZReportBytes(Json figures);
    // A customer's due ledger: entries {"id","orderId","amount","note","createdAt"} and the customer
    // {"name","mobile","addressLine1","dueAmount"}.
    QCoro::Task<QByteArray> generateLedgerData(Json entries, Json customer, PaperSize paper);
    // The appointment booking slip, and its job on the printers assigned appointments.
    QCoro::Task<QByteArray> generateBookingConfirmationPrint(Json appointment, PaperSize paper);
    Q_INVOKABLE void printBookingConformation(const QVariantMap &appointment);
    static QImage createMultiLineLogo(const QString &text);
    // Text the printer's code table can take: unchanged when Latin-1, else stripped to ASCII.
    static QString sanitizeTextForPrinting(const QString &text);

    // --- test tickets -------------------------------------------------------------------------------
    QByteArray testTicketBytes() const;
    QByteArray testHeightTicketBytes(int level) const;
    void testTicket(const PrinterModelThermal &device);
    Q_INVOKABLE void testHeightTicket(int level);

    // --- entry points (started without waiting) -------------------------------------------------------
    // Screen actions: the order as the screen holds it (a JSON map).
    Q_INVOKABLE void printBill(const QVariant &order);
    Q_INVOKABLE void printPickupDeliveryKot(const QVariant &order);
    static std::optional<OrderModel> orderFromScreen(const QVariant &order);
    QCoro::Task<> printOrder(std::optional<OrderModel> order);
    // Raster-prints a finished image on the printers assigned `operation` (ORDER for a bill, KOT for a
    // kitchen ticket), as the text road does: never on a printer not assigned it.
    QCoro::Task<> printImageToPrinter(QByteArray png, QString operation);
    // Shares of an order made without tickets get the bill's number as their KOT number.
    static void numberTicketsByBill(QList<PrinterWiseItem> &shares, const QString &billNo);
    // The raster job: 512 dots wide (80 mm), or `dots` wide for a narrower paper.
    static QByteArray imageJobBytes(const QImage &image, int dots = 512);
    QCoro::Task<> startPrintOrderbyOrderId(qint64 orderId);
    QCoro::Task<> startPrintKOTbyId(qint64 kotId);
    QCoro::Task<> startPrintKOTbyOrderId(qint64 orderId);
    QCoro::Task<> startPrintingKotWithOrder(std::optional<OrderModel> order);
    // One order line on the painted kitchen ticket.
    struct KotImageEntry
    {
        QString name;
        QList<AddOn> addOns;
        qint64 quantity = 0;
    };
    // The order's kitchen ticket: painted and raster-printed on 80 mm regional-language stores, else the
    // server's printer shares as text.
    QCoro::Task<> startPrintingPickupDeliveryKot(OrderModel order);
    QCoro::Task<QByteArray> generateKOTImage(QString createdByName, QHash<QString, QString> remarks,
                                             QList<KotImageEntry> items, QString kotNo, QString orderFor,
                                             QDateTime printedAt, QString tableName);
    // The bill painted as one PNG image (regional-language bills on 80 mm paper); empty on failure.
    QCoro::Task<QByteArray> generateBillImage(OrderModel order);
    // The order's date (local time): ISO text with or without zone, "yyyy-MM-dd HH:mm:ss", a date; now when empty.
    static QDateTime billDateTime(const QString &text);
    static void saveBillScratch(const QByteArray &png);
    // The receipt QR's text and caption: the payment link for the printed amount, else the store's site.
    QPair<QString, QString> qrContent(const OrderModel &order, const ReceiptSettings &st) const;

    // --- marketplace orders ------------------------------------------------------------------------------
    QCoro::Task<QByteArray> generateOrderBytesForVendalo(VendaloItem order, PaperSize paper);
    // Laid out for the width given (never the shared paper index, which other jobs write).
    QCoro::Task<QByteArray> generateSampleBytesForVendaloKOT(qint64 orderId, QString date, QString customerName,
                                                             QList<QPair<QString, qint64>> items, QStringList instructions,
                                                             PaperSize paper);
    static QStringList printAddress(const QString &address);
    // "dd/MM/yyyy h:mm AM" of the time as written (no zone conversion); the text itself when unreadable.
    static QString vendaloDateText(const QString &createdAt);
    QCoro::Task<> startPrintingVendaloBill(VendaloItem order);
    // Raises when printing is not set up.
    QCoro::Task<> startPrintingVendaloKot(qint64 orderId, QString date, QString customerName,
                                          QList<QPair<QString, qint64>> items, QStringList instructions);

    PrinterManagerController *printerManagerController() const;

private:
    QCoro::Task<QByteArray> buildOrderBytes(OrderModel order, PaperSize paper, bool *fetched);
    QCoro::Task<QByteArray> itemLines(EscPosGenerator &gen, OrderModel &order, PaperSize paper,
                                      const ReceiptSettings &settings, int pageIndex);
    QByteArray qrBlock(EscPosGenerator &gen, const OrderModel &order, const ReceiptSettings &settings) const;
    QByteArray offerBlock(EscPosGenerator &gen, const OrderModel &order, const ReceiptSettings &settings) const;

    QPointer<PaperSizePrintController> m_printerSize;
};
