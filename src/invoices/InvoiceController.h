#pragma once
// The selected store's receipt, KOT and invoice settings: one process-wide holder that printing, billing,
// the tables and the invoice screens read field by field when they need them. Screens edit the values
// in place (printing sees a change at once); saveInvoiceSetting() sends them all with any picked images
// and reloads; each load replaces the values with the server's.
//
// Text-field values are plain texts named ...Controller (what a save sends). Picked image files are local
// paths, empty when nothing is picked. The admin PIN (adminPinController) is never logged and never cached.

#include "core/Json.h"
#include "core/KeyedRecordModel.h"
#include "core/Property.h"
#include "invoices/InvoiceFormat.h"
#include "store/SettingRepo.h"

#include <QCoroTask>
#include <QImage>
#include <QObject>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <optional>
#include <vector>

class InvoiceController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("found through the registry")

    KV_PROPERTY(bool, isPinVerified, setIsPinVerified, false)
    KV_PROPERTY(QString, footerText, setFooterText, QString())
    KV_PROPERTY(QString, storeTermsAndCondition, setStoreTermsAndCondition, QString())
    KV_PROPERTY(int, printerBeepNumber, setPrinterBeepNumber, 0)
    KV_PROPERTY(QString, bankDetails, setBankDetails, QString())
    KV_PROPERTY(QString, paymentQrText, setPaymentQrText, QString())
    KV_PROPERTY(QString, billNoPrefix, setBillNoPrefix, QString())
    KV_PROPERTY(QString, kotNoLabel, setKotNoLabel, QString())
    KV_PROPERTY(QString, billNoLabel, setBillNoLabel, QString())
    KV_PROPERTY(int, storeBillSerial, setStoreBillSerial, 0)
    KV_PROPERTY(QString, defaultOrderType, setDefaultOrderType, QStringLiteral("PICKUP"))
    // Description of the last PDF load failure; null when none.
    KV_READONLY_PROPERTY(QVariant, pdfError, setPdfErrorValue, QVariant())
    // True once the store's settings came from the server: a save before that would send defaults.
    KV_READONLY_PROPERTY(bool, isSettingLoaded, setIsSettingLoaded, false)
    KV_PROPERTY(bool, enableWordWrap, setEnableWordWrap, false)
    KV_PROPERTY(QString, invoiceUrl, setInvoiceUrl, QString())
    KV_PROPERTY(QString, paymentQrTextController, setPaymentQrTextController, QString())
    KV_PROPERTY(QString, alternateMobileController, setAlternateMobileController, QString())
    KV_PROPERTY(QString, headerNotesBelowAddressController, setHeaderNotesBelowAddressController, QString())
    KV_PROPERTY(QString, adminPinController, setAdminPinController, QString())
    KV_PROPERTY(QString, footerTextController, setFooterTextController, QString())
    KV_PROPERTY(QString, billNoPrefixController, setBillNoPrefixController, QString())
    KV_PROPERTY(QString, storeBillSerialController, setStoreBillSerialController, QString())
    KV_PROPERTY(QString, belowFooterNotesController, setBelowFooterNotesController, QString())
    KV_PROPERTY(QString, kotNoPrefixController, setKotNoPrefixController, QString())
    KV_PROPERTY(QString, kotNoSerialController, setKotNoSerialController, QString())
    KV_PROPERTY(QString, kotResetTimeController, setKotResetTimeController, QStringLiteral("00:00"))
    KV_PROPERTY(QString, kotResetTime, setKotResetTime, QStringLiteral("00:00"))
    KV_PROPERTY(QStringList, thermalItemFieldSequence, setThermalItemFieldSequence, defaultFieldSequence())
    KV_PROPERTY(QString, kotNoLabelController, setKotNoLabelController, QStringLiteral("KOT No."))
    KV_PROPERTY(QString, billNoLabelController, setBillNoLabelController, QStringLiteral("Bill No."))
    KV_PROPERTY(bool, showLogoUrl, setShowLogoUrl, false)
    KV_PROPERTY(bool, enableA4Logo, setEnableA4Logo, true)
    KV_PROPERTY(bool, headerNotesBelowAddressEnable, setHeaderNotesBelowAddressEnable, false)
    KV_PROPERTY(QString, belowFooterNotes, setBelowFooterNotes, QString())
    KV_PROPERTY(bool, belowFooterNotesEnable, setBelowFooterNotesEnable, false)
    KV_PROPERTY(bool, belowFooterNotesBold, setBelowFooterNotesBold, false)
    KV_PROPERTY(bool, headerNoteBold, setHeaderNoteBold, false)
    KV_PROPERTY(bool, onlyKot, setOnlyKot, false)
    KV_PROPERTY(bool, onlyBill, setOnlyBill, false)
    KV_PROPERTY(bool, showPaymentStatus, setShowPaymentStatus, false)
    KV_PROPERTY(bool, hideOrderType, setHideOrderType, false)
    KV_PROPERTY(bool, showBillStatus, setShowBillStatus, false)
    KV_PROPERTY(bool, showPaymentMethod, setShowPaymentMethod, false)
    KV_PROPERTY(bool, showInvoiceQr, setShowInvoiceQr, true)
    KV_PROPERTY(QString, signatureImageFile, setSignatureImageFile, QString())
    KV_PROPERTY(QString, paymentQrImageFile, setPaymentQrImageFile, QString())
    KV_PROPERTY(QString, invoiceLogoFile, setInvoiceLogoFile, QString())
    KV_PROPERTY(QString, a4LogoFile, setA4LogoFile, QString())
    KV_PROPERTY(QString, signatureImage, setSignatureImage, QString())
    KV_PROPERTY(QString, paymentQrImageLink, setPaymentQrImageLink, QString())
    KV_PROPERTY(QString, printStoreLogoUrl, setPrintStoreLogoUrl, QString())
    KV_PROPERTY(QString, a4Logo, setA4Logo, QString())
    KV_PROPERTY(QString, defaultInvoiceFormat, setDefaultInvoiceFormat,
                QStringLiteral("GST/tax Invoice (Compliance Focus)"))
    KV_PROPERTY(bool, hideRupeeSymbol, setHideRupeeSymbol, false)
    KV_PROPERTY(bool, hideMobileNumber, setHideMobileNumber, false)
    KV_PROPERTY(bool, hideGstNumber, setHideGstNumber, false)
    KV_PROPERTY(bool, hideFSSAINumber, setHideFSSAINumber, false)
    KV_PROPERTY(bool, hideCgstSgst, setHideCgstSgst, false)
    KV_PROPERTY(bool, dontShowDecimal, setDontShowDecimal, false)
    KV_PROPERTY(bool, enableTableOrdering, setEnableTableOrdering, false)
    KV_PROPERTY(bool, autoPrint, setAutoPrint, true)
    KV_PROPERTY(int, selectedColorIndex, setSelectedColorIndex, 1)
    KV_PROPERTY(bool, enableLoyaltyDiscount, setEnableLoyaltyDiscount, false)
    KV_PROPERTY(bool, enableAdminPin, setEnableAdminPin, false)
    KV_PROPERTY(bool, printLoyaltyDiscount, setPrintLoyaltyDiscount, false)
    KV_PROPERTY(bool, printInRegionalLanguage, setPrintInRegionalLanguage, false)
    KV_PROPERTY(bool, hideAmountPaid, setHideAmountPaid, false)
    KV_PROPERTY(bool, hideAmountReturned, setHideAmountReturned, false)
    KV_PROPERTY(bool, enableBillNo, setEnableBillNo, true)
    KV_PROPERTY(bool, enableKotNo, setEnableKotNo, true)
    KV_PROPERTY(QString, kotNoPrefix, setKotNoPrefix, QString())
    KV_PROPERTY(bool, enableCustomBillNoPrefix, setEnableCustomBillNoPrefix, false)
    KV_PROPERTY(QString, onlineStoreViewType, setOnlineStoreViewType, QStringLiteral("list"))
    KV_PROPERTY(int, billHeaderFontSize, setBillHeaderFontSize, 33)
    KV_PROPERTY(int, billNormalFontSize, setBillNormalFontSize, 25)
    KV_PROPERTY(int, qrSize, setQrSize, 5)
    KV_PROPERTY(bool, enablePoweredByKiravo, setEnablePoweredByKiravo, true)
    KV_PROPERTY(bool, enableKotReset, setEnableKotReset, false)
    KV_PROPERTY(bool, enableBillReset, setEnableBillReset, false)
    KV_PROPERTY(int, billHeight, setBillHeight, 80)
    KV_PROPERTY(bool, enableCashOnDelivery, setEnableCashOnDelivery, true)
    KV_PROPERTY(bool, enableOnlinePayment, setEnableOnlinePayment, false)
    KV_PROPERTY(bool, enableAlternateQrString, setEnableAlternateQrString, false)
    KV_PROPERTY(QString, alternateQrString, setAlternateQrString, QString())
    KV_PROPERTY(QString, alternateQrStringController, setAlternateQrStringController, QString())
    KV_PROPERTY(QString, selectedPaperSize, setSelectedPaperSize, QStringLiteral("a4"))
    KV_PROPERTY(QString, printerBeepNumberController, setPrinterBeepNumberController, QStringLiteral("0"))
    // The PIN entry widget's name for the stored PIN (the same value as adminPinController).
    Q_PROPERTY(QString adminPin READ adminPinController WRITE setAdminPinController NOTIFY adminPinControllerChanged)
    // The store's templates as the server lists them: a row's record is the template's map.
    Q_PROPERTY(KeyedRecordModel *invoiceFormats READ invoiceFormatRows CONSTANT)
    Q_PROPERTY(QVariantMap selectedInvoiceFormat READ selectedInvoiceFormatMap NOTIFY selectedInvoiceFormatChanged)
    Q_PROPERTY(QStringList orderTypes READ orderTypes CONSTANT)
    Q_PROPERTY(QVariantList invoiceColors READ invoiceColorList CONSTANT)
    Q_PROPERTY(bool hasStoreLogoImage READ hasStoreLogoImage NOTIFY imagesChanged)
    Q_PROPERTY(bool hasPrintLogoImage READ hasPrintLogoImage NOTIFY imagesChanged)

public:
    explicit InvoiceController(QObject *parent = nullptr);

    static QStringList defaultFieldSequence();
    static const QStringList &orderTypeList();
    QStringList orderTypes() const { return orderTypeList(); }
    QVariantList invoiceColorList() const;

    // Registry hook: empties the templates, starts the template and settings loads, follows the
    // store controller's applied settings.
    void onInit();

    // --- loading ---------------------------------------------------------------------------------
    // The saved selected store id, else the selected store's storeId.
    static QString settingsStoreId();
    // Fetches and applies the selected store's settings; every field but the two images holds the new
    // value when it completes (the image step runs on).
    QCoro::Task<> getInvoiceSetting();
    Q_INVOKABLE void refreshInvoiceSetting();
    // Applies a settings map; returns once the fields are set, the images follow in the background.
    void updateStoreSettingsFromData(const Json &data);
    // The same, awaiting the image step as well (tests).
    QCoro::Task<> updateStoreSettingsFromDataAsync(Json data);

    // --- serials ------------------------------------------------------------------------------------
    // Starts the bill and KOT numbering again from 1 (only those two settings are sent), then reloads.
    QCoro::Task<bool> resetBillAndKotSerial();
    Q_INVOKABLE void startResetBillAndKotSerial();
    Q_SIGNAL void serialResetFinished(bool ok);

    // --- table ordering, online item view -------------------------------------------------------
    Q_INVOKABLE void updateEnableTableOrdering(bool value);
    QCoro::Task<> updateEnableTableOrderingAsync(bool value);
    QCoro::Task<> saveOnlineItemViewType();
    Q_INVOKABLE void startSaveOnlineItemViewType();

    // --- PDF preview state ------------------------------------------------------------------------
    Q_INVOKABLE void setPdfError(const QString &text) { setPdfErrorValue(text); }
    Q_INVOKABLE void clearError() { setPdfErrorValue(QVariant()); }

    // --- saving ------------------------------------------------------------------------------------
    // The form's text parts, in order, and its file parts (picked images). Linked fields of picked images
    // take the local path (the editor then shows the picked file).
    struct SaveForm
    {
        Json fields = Json::object();
        FormFiles files;
    };
    SaveForm buildSaveForm();
    // Refused (false, with a toast, nothing sent) until the settings were loaded once.
    QCoro::Task<bool> saveInvoiceSetting();
    // Why a typed bill or KOT serial may not be saved, naming the field ("" for a whole number above 0, or left
    // empty). The save asks it before anything is sent.
    Q_INVOKABLE QString serialsError() const;
    static inline const QString kNotLoadedYet = QStringLiteral("Invoice settings are not loaded yet. Please try again.");
    // Starts a save without waiting (QML).
    Q_INVOKABLE void startSaveInvoiceSetting();
    // Emitted when a save started from QML ends.
    Q_SIGNAL void invoiceSettingSaved(bool ok);

    // --- picked images --------------------------------------------------------------------------
    // Sets the picked file of "a4logo", "signatureImage", "printStoreLogoUrl" or "paymentQrImage".
    Q_INVOKABLE void setPickedImage(const QString &key, const QString &path);
    // Removes the picked file and the stored link of an image slot.
    Q_INVOKABLE void clearImage(const QString &key);
    // The payment QR picture: `picked` is the file as chosen (read for its QR), `stored` the file kept
    // (the crop, or the pick when the crop was cancelled).
    QCoro::Task<> applyPickedQrImage(QString picked, QString stored);
    Q_INVOKABLE void pickQRImageFile(const QString &picked, const QString &stored);
    // The QR text of a picture, read by the server; empty when it cannot be read.
    QCoro::Task<QString> scanQr(QString file);

    // --- templates ---------------------------------------------------------------------------------
    QCoro::Task<> getAllInvoiceFormatsAsync(std::optional<QString> orderId = std::nullopt);
    // `orderId` empty: no order id.
    Q_INVOKABLE void getAllInvoiceFormats(const QString &orderId = QString());
    const std::vector<InvoiceFormat> &invoiceFormatRecords() const { return m_invoiceFormats; }
    KeyedRecordModel *invoiceFormatRows() const { return m_invoiceFormatRows; }
    const InvoiceFormat &selectedInvoiceFormatRecord() const { return m_selectedInvoiceFormat; }
    QVariantMap selectedInvoiceFormatMap() const { return m_selectedInvoiceFormat.toVariant(); }
    // Chooses the template at `index` of the list (a template that cannot be chosen is ignored).
    Q_INVOKABLE bool chooseInvoiceFormat(int index);

    // --- logos for printing ------------------------------------------------------------------------
    const std::optional<QImage> &storeLogoImage() const { return m_storeLogoImage; }
    const std::optional<QImage> &printLogoImage() const { return m_printLogoImage; }
    bool hasStoreLogoImage() const { return m_storeLogoImage.has_value(); }
    bool hasPrintLogoImage() const { return m_printLogoImage.has_value(); }
    // The paper index the logos are fitted for (0: 58 mm, else 80 mm); printing may set the provider.
    static void setPaperIndexProvider(std::function<int()> provider);
    // The host root stored images are fetched from (the production host unless overridden; tests).
    static QString imageHostRoot();
    static void setImageHostOverride(const QString &root);

Q_SIGNALS:
    void invoiceFormatsChanged();
    void selectedInvoiceFormatChanged();
    void imagesChanged();

private:
    QCoro::Task<> loadImages(quint64 generation);
    void setSelectedInvoiceFormat(const InvoiceFormat &f);
    QString selectedStoreIdText() const;

    SettingRepo m_settingRepo;
    // Table ordering as the server last said it (read or saved), and the number of the latest switch sent:
    // a refused switch goes back to the server's value unless a newer one was sent since.
    std::optional<bool> m_serverTableOrdering;
    quint64 m_tableOrderingSends = 0;
    std::vector<InvoiceFormat> m_invoiceFormats;
    KeyedRecordModel *m_invoiceFormatRows = new KeyedRecordModel(this);
    InvoiceFormat m_selectedInvoiceFormat;
    std::optional<QImage> m_storeLogoImage;
    std::optional<QImage> m_printLogoImage;
    quint64 m_loadGeneration = 0;
};
