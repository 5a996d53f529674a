#pragma once
// The device's label layout: preset, barcode size, text size, gap between fields and the fields printed.
// The label designer, the free-item label page and the label printing read the same instance, so a
// label printed anywhere carries the layout on screen. Saved under six preference keys.

#include "core/Property.h"
#include "printing/LabelPrint.h"

#include <QCoroTask>
#include <QObject>
#include <QSizeF>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

class BarcodeController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("found through the registry")
    KV_READONLY_PROPERTY(QString, selectedPreset, setSelectedPreset, QStringLiteral("2 x 1 inch (50x25 mm)"))
    KV_READONLY_PROPERTY(double, labelWidth, setLabelWidth, 50)
    KV_READONLY_PROPERTY(double, labelHeight, setLabelHeight, 25)
    KV_PROPERTY(double, spacing, setSpacing, 2.0)
    KV_READONLY_PROPERTY(double, barcodeWidth, setBarcodeWidth, 35.0)
    KV_READONLY_PROPERTY(double, barcodeHeight, setBarcodeHeight, 12.0)
    // The texts of "Width (mm)" and "Height (mm)" (a change reaches the sizes only when it reads).
    KV_PROPERTY(QString, widthInput, setWidthInput, QStringLiteral("35.0"))
    KV_PROPERTY(QString, heightInput, setHeightInput, QStringLiteral("12.0"))
    KV_PROPERTY(double, fontSize, setFontSize, 8.0)
    KV_READONLY_PROPERTY(QStringList, selectedItems, setSelectedItems,
                         (QStringList{QStringLiteral("Barcode"), QStringLiteral("Product Name"), QStringLiteral("Price")}))
    // The preview's zoom (largest axis scale of the transformation).
    KV_READONLY_PROPERTY(double, zoom, setZoom, 1.0)
    // The last print's outcome, for the screen that started it.
    KV_READONLY_PROPERTY(QString, printMessage, setPrintMessage, {})
    KV_READONLY_PROPERTY(bool, printFailed, setPrintFailed, false)
    KV_READONLY_PROPERTY(bool, printing, setPrinting, false)
    Q_PROPERTY(QStringList presetNames READ presetNames CONSTANT)
    Q_PROPERTY(QStringList previewFields READ previewFields NOTIFY selectedItemsChanged)
    Q_PROPERTY(double pixelsPerMm READ pixelsPerMm CONSTANT)

public:
    static constexpr double kMinScale = 0.5;
    static constexpr double kMaxScale = 4.0;
    static constexpr int kMaxFields = 4;

    explicit BarcodeController(QObject *parent = nullptr);
    static BarcodeController *ensureRegistered();

    static QStringList presetNames();
    static QSizeF presetSize(const QString &name);
    double pixelsPerMm() const { return 3.78; }
    // The selected fields in the label's order (the printer's priority).
    QStringList previewFields() const;
    LabelSettings settings() const;

    Q_INVOKABLE void loadSettings();
    Q_INVOKABLE bool saveSettings();
    Q_INVOKABLE void updatePreset(const QString &name);
    Q_INVOKABLE void updateBarcodeWidth(const QString &text);
    Q_INVOKABLE void updateBarcodeHeight(const QString &text);
    Q_INVOKABLE void toggleItem(const QString &name);
    Q_INVOKABLE void zoomIn() { zoomBy(1.2); }
    Q_INVOKABLE void zoomOut() { zoomBy(0.8); }
    Q_INVOKABLE void resetZoom() { setZoom(1.0); }
    // Zooms by `factor` when the result stays within 0.5 … 4.0; false (nothing changes) otherwise.
    Q_INVOKABLE bool zoomBy(double factor);

    // Preview texts, the same the printed label carries.
    Q_INVOKABLE QString formattedPrice(const QVariant &price, bool includesTax, double taxRate) const;
    // The label's price: with its tax, never above the MRP.
    Q_INVOKABLE QString shelfPrice(const QVariant &price, bool includesTax, double taxRate, const QVariant &mrp) const;
    Q_INVOKABLE QString taxText(bool includesTax, double taxRate) const;
    Q_INVOKABLE QVariantMap store() const;

    // Prints `copies` labels of a product map (the card's record or a typed item) with this layout; the
    // outcome lands in printMessage / printFailed and a toast. Retry repeats the last print.
    Q_INVOKABLE void printLabel(const QString &mode, const QVariantMap &product, const QString &copies);
    Q_INVOKABLE void retryPrint();
    static LabelProduct labelProduct(const QVariantMap &product);

private:
    QString m_lastMode;
    QVariantMap m_lastProduct;
    QString m_lastCopies;
};
