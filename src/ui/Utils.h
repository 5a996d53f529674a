#pragma once
// Small shared operations of every screen: toast, the counted loading overlay, money and value parsing,
// the rights check with the default rights maps, payment and chat links, phone numbers.
// Every operation is a static C++ function; the process-wide instance is the QML singleton "Utils".
//
// Loading overlay: one overlay, shown while loadingCount > 0. showLoading adds one, hideLoading takes
// one away (never below 0); the overlay is not a route, so closing it never closes another dialog.

#include "core/Json.h"

#include <QColor>
#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariant>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <optional>

class QQmlEngine;
class QJSEngine;

class Utils : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(int loadingCount READ loadingCount NOTIFY loadingChanged)
    Q_PROPERTY(bool loadingVisible READ loadingVisible NOTIFY loadingChanged)
    Q_PROPERTY(QVariantMap assignedPermissions READ assignedPermissionsVariant NOTIFY assignedPermissionsChanged)
    Q_PROPERTY(QString userType READ userType NOTIFY permissionsChanged)
    Q_PROPERTY(int permissionRevision READ permissionRevision NOTIFY permissionsChanged)
public:
    enum class LinkSetting { WhatsappHost, MapsHost, AppListing, SupportNumber };

    static Utils &instance();
    static Utils *create(QQmlEngine *, QJSEngine *);

    // --- toast and loading overlay ----------------------------------------------------------
    Q_INVOKABLE static void showToast(const QString &message);
    Q_INVOKABLE static void showLoading();
    Q_INVOKABLE static void hideLoading();
    int loadingCount() const { return m_loadingCount; }
    bool loadingVisible() const { return m_loadingCount > 0; }
    // Tests and sign-out: back to no overlay.
    static void resetLoading();

    // --- values and money -------------------------------------------------------------------
    // true for a boolean true, the integer 1, a text "true" in any case or exactly "1".
    static bool parseBool(const Json &value);
    Q_INVOKABLE static bool parseBool(const QVariant &value);
    // The number in a value (number or numeric text); 0 when it does not parse.
    static double parseAmount(const Json &value);
    Q_INVOKABLE static double parseAmount(const QVariant &value);
    // "₹" and two decimals, "-" in front of negatives, no grouping: -20 -> "-₹20.00".
    static QString formatCurrency(const Json &value);
    Q_INVOKABLE static QString formatCurrency(const QVariant &value);
    // "₹" and two decimals with Indian digit groups: 1234567.891 -> "₹12,34,567.89".
    Q_INVOKABLE static QString formatIndianCurrency(double amount);
    // Two decimals with Indian digit groups, no symbol: -1234567.5 -> "-12,34,567.50".
    Q_INVOKABLE static QString formatIndianNumber(double amount);
    // Two decimals, no grouping.
    Q_INVOKABLE static QString twoDecimals(double amount);
    // A server time stamp ("2026-03-05T15:30:00.000Z") as the local "05 Mar 2026 09:00 PM"; other text as it is.
    static QString localStamp(const QString &stamp);
    // Shortest text that reads back as the same double, ".0" for whole numbers.
    Q_INVOKABLE static QString shortestNumber(double value);
    // Discounted price × quantity with two decimals; "percentage" (exactly) takes a share of the price.
    Q_INVOKABLE static QString calculateTotalPrice(const QString &price, const QString &discount,
                                                   const QString &discountType, int quantity);

    // --- small preferences and texts --------------------------------------------------------
    // "selectedColorCode", "0E7CF4" when absent.
    Q_INVOKABLE static QString getSavedColor();
    Q_INVOKABLE static void saveSelectedColor(const QString &code);
    // RRGGBB in upper case (alpha dropped).
    Q_INVOKABLE static QString colorCode(const QColor &color);
    Q_INVOKABLE static bool isUniversalEmail(const QString &text);
    static void saveStoreSettingsToPrefs(const Json &settings);
    // A path containing "http" stays; any other is put after the web-app base URL.
    Q_INVOKABLE static QString getImageUrl(const QString &path);

    // --- rights -----------------------------------------------------------------------------
    // "OWNER" passes; "MANAGER" and "STAFF" are answered from the rights map; any other user type
    // (empty or unknown) is denied.
    Q_INVOKABLE static bool checkForPermission(const QString &module, const QString &action);
    // For QML bindings: pass Utils.permissionRevision so the binding follows a change of user or rights.
    Q_INVOKABLE static bool hasPermission(const QString &module, const QString &action, int revision = 0)
    {
        Q_UNUSED(revision)
        return checkForPermission(module, action);
    }
    int permissionRevision() const { return m_permissionRevision; }
    // The rights-map lookup alone.
    Q_INVOKABLE static bool checkAssignedPermission(const QString &module, const QString &action);
    // The key spellings tried: the key, then without its trailing "s" or with one added.
    static QStringList generateKeyVariants(const QString &module);
    static const Json &staffPermission();
    static const Json &strictManagerPermission();
    Q_INVOKABLE QVariantMap staffPermissionMap() const;
    Q_INVOKABLE QVariantMap strictManagerPermissionMap() const;
    static const Json &assignedPermissions();
    // A non-object value gives the empty map.
    static void setAssignedPermissions(const Json &map);
    static void clearAssignedPermissions() { setAssignedPermissions(Json::object()); }
    QVariantMap assignedPermissionsVariant() const;
    QString userType() const;

    // --- payment links, chat, phone numbers -------------------------------------------------
    // "upi://pay?pa=…&pn=…&am=…" with every value percent-encoded; "&am=" is always present.
    Q_INVOKABLE static QString createUpiUrl(const QString &payeeId, const QString &payeeName,
                                            const QString &amount = {});
    Q_INVOKABLE static bool isUpiUrl(const QString &text);
    // The "pa" of a "upi://" link (none without one), the text itself when it is no link.
    static std::optional<QString> getUpiId(const QString &text);
    Q_INVOKABLE static QVariant upiIdOf(const QString &text);
    Q_INVOKABLE static QString normalizePhoneNumber(const QString &text);
    // WhatsApp click-to-chat link (phone without "+" and spaces, message encoded).
    Q_INVOKABLE static QString whatsappUrl(const QString &phone, const QString &message);
    // Opens the chat; on failure the toast "Whatsapp not installed". Returns whether it opened.
    Q_INVOKABLE static bool launchWhatsapp(const QString &phone, const QString &message);
    Q_INVOKABLE static QString googleMapsUrl(double latitude, double longitude);
    // Throws std::runtime_error("Could not launch " + link) when nothing opens it.
    static void openGoogleMapsLocation(double latitude, double longitude);
    // The invoice service link for an invoice (paper "a4").
    Q_INVOKABLE static QString generateInvoiceUrl(const QString &colorCode, const QString &invoiceId,
                                                  const QString &invoiceFormat);

    // --- invoice share message ---------------------------------------------------------------
    struct InvoiceShare
    {
        QString customerName;
        QString customerPhone;
        QString storeName;
        QString billNo;
        QString forDate;   // the order's "forDate" (ISO text) or empty
        QString createdAt; // the order's "createdAt" or empty
        QString invoiceLink;
    };
    // "dd MMM yyyy" of forDate, else createdAt, else now (a text that does not parse shows as it is).
    static QString invoiceShareDate(const InvoiceShare &order);
    static QString invoiceShareMessage(const InvoiceShare &order);
    // Builds the message; opens WhatsApp when asked and there is a phone, else shares it as text.
    static void shareInvoiceMessage(const InvoiceShare &order, bool viaWhatsapp);

    // Copies the file into the temporary folder (its name without whitespace), uploads the copy and opens
    // the support chat with its address, or with "Error in uploading file !" when the upload fails.
    static QCoro::Task<> shareFileWhatsapp(QString filePath);
    // The name the copy gets: the last "/" segment without whitespace ("shared_file" when nothing usable).
    static QString supportCopyName(const QString &filePath);
    // Sign-out empties the rights map.
    static void installSignOutStep();

    // --- text -------------------------------------------------------------------------------
    // First character in upper case, the rest unchanged.
    Q_INVOKABLE static QString capitalizeFirstChar(const QString &text);
    // The link as an address; none when it is not a valid one.
    static std::optional<QUrl> createDynamicLink(const QString &link);

    // Outside addresses; an override wins, then the environment variable, then the default.
    //   WhatsappHost KIRAVO_WHATSAPP_HOST https://api.whatsapp.com/ · MapsHost KIRAVO_MAPS_HOST
    //   https://www.google.com/ · AppListing KIRAVO_APP_LISTING_URL · SupportNumber KIRAVO_SUPPORT_NUMBER
    static QString linkSetting(LinkSetting setting);
    static void setLinkSetting(LinkSetting setting, const QString &value);

Q_SIGNALS:
    void loadingChanged();
    void assignedPermissionsChanged();
    void permissionsChanged();

private:
    Utils();
    int m_loadingCount = 0;
    int m_permissionRevision = 0;
    Json m_assigned = Json::object();
};
