#pragma once
// The invoice settings the printed documents read, with their defaults. The settings holder of the
// invoice screens supplies them through `ReceiptSettings::setProvider`; without a provider the
// defaults apply.

#include <QString>
#include <QStringList>
#include <functional>

struct ReceiptSettings
{
    bool printInRegionalLanguage = false;
    QString printStoreLogoUrl;
    bool showLogoUrl = false;
    int billHeaderFontSize = 33;
    int billNormalFontSize = 25;
    bool headerNotesBelowAddressEnable = false;
    QString headerNotesBelowAddress;
    bool headerNoteBold = false;
    QString alternateMobile;
    bool hideMobileNumber = false;
    bool hideFSSAINumber = false;
    bool hideGstNumber = false;
    bool hideRupeeSymbol = false;
    bool enableBillNo = true;
    QString billNoLabel;
    bool enableKotNo = true;
    QString kotNoLabel;
    QStringList thermalItemFieldSequence{QStringLiteral("Items"), QStringLiteral("Qty"), QStringLiteral("Price"),
                                         QStringLiteral("Amount")};
    bool enableWordWrap = false;
    bool hideCgstSgst = false;
    bool hideAmountPaid = false;
    bool showPaymentMethod = false;
    bool showPaymentStatus = false;
    bool showBillStatus = false;
    bool enableLoyaltyDiscount = false;
    bool showInvoiceQr = true;
    QString paymentQrText;
    bool enableAlternateQrString = false;
    QString alternateQrString;
    int qrSize = 5;
    QString footerText; // the provider fills the translated "thanks" when the store has none
    bool belowFooterNotesEnable = false;
    QString belowFooterNotes;
    bool belowFooterNotesBold = false;
    bool enablePoweredByKiravo = true;
    int billHeight = 80;
    int printerBeepNumber = 0;
    QString defaultInvoiceFormat;

    // The settings in force (the provider's, else the defaults with the translated footer).
    static ReceiptSettings current();
    static void setProvider(std::function<ReceiptSettings()> provider);
    // Whether a provider is set (the settings holder is registered).
    static bool hasProvider();
};
