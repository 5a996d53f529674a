#pragma once
// The keyboard-wedge scanner: a scanner types its code as keys in quick succession and ends it with
// Enter. Watching every key press of the application (whatever has the focus), a run of keys each at
// most `gapMs` after the one before, at least `minLength` long and ended by Enter, is a scan. The Enter
// that ends a scan is swallowed (a dialog's default button never sees it), and the field that had the
// focus gets back the text it held before the run, and hears of it as of an edit (`textEdited`), so
// a field that saves on every keystroke saves its old text again and a scan leaves no digits behind.
// Slower typing is never touched, and so is typing into a text field of a dialog. While not `active` (another page covers the billing screen) it
// watches nothing.
//
// Also here: reading a weighing-scale barcode (prefix, item code, weight or price, check digit).

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <functional>
#include <optional>

class BarcodeWedge : public QObject
{
    Q_OBJECT
public:
    explicit BarcodeWedge(QObject *parent = nullptr);
    ~BarcodeWedge() override;

    // Watches the application's key presses until stopped or destroyed.
    void start();
    void stop();

    void setActive(bool active);
    bool isActive() const { return m_active; }

    int gapMs = 100;
    int minLength = 6; // the shortest retail codes (EAN-8, UPC-E) have 8
    // The clock in milliseconds (tests step it by hand).
    std::function<qint64()> now;

    // Feeds one key as the event filter does; true when the key ends a scan (and is swallowed). `at` is
    // the key's input time in ms (the event's timestamp, so a busy event loop does not stretch the
    // gaps); below 0 the clock is read. A key the window system marks auto-repeat (a scanner's second equal
    // digit in quick succession is marked so) extends a run already going, but never starts one.
    bool feedKey(int key, const QString &text, QObject *focus, qint64 at = -1, bool autoRepeat = false);
    // True while the field's text is put back as a scan ends (its `textEdited` is being heard).
    bool restoring() const { return m_restoring; }
    // True while a run of three keys or more, the last at a scanner's pace, has not ended: what the keys
    // type may still be a scan's digits (no typist keeps that pace).
    static constexpr int kScannerPaceMs = 35;
    bool inBurst() const { return m_buffer.size() >= 3 && m_lastGap >= 0 && m_lastGap <= kScannerPaceMs; }
    // True while a run of one or two digits has begun at a scanner's pace: a scanner's next digits may
    // follow within `kScannerPaceMs` (a typist's next key comes later).
    bool burstMayStart() const;
    // A text input inside a popup (a dialog's field): never a scan target. A field of the counter the
    // wedge serves (`scope`, the billing page shown inside a dialog, as an order's edit is) is its own.
    static bool isDialogTextField(QObject *focus, const QObject *scope = nullptr);
    // The focus lies inside another counter than `scope` (an edit's billing page over the sale's): its
    // keys are that counter's scans, not this one's.
    static bool isOtherCounter(QObject *focus, const QObject *scope);
    // The billing screen the wedge serves; none: every counter's keys are its own.
    void setScope(QObject *scope) { m_scope = scope; }

Q_SIGNALS:
    void scanned(const QString &code);
    // An Enter ended a run that was no scan; it is heard before the focused item gets the Enter.
    void runEnded();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QString m_buffer;
    qint64 m_last = -1;
    qint64 m_lastGap = -1; // between the run's last two keys
    QPointer<QObject> m_focus;
    QPointer<QObject> m_scope;
    QVariant m_focusText; // the focused field's text when the run began
    bool m_started = false;
    bool m_active = true;
    bool m_restoring = false;
    QElapsedTimer m_clock;
};

// A weighing-scale label: "<prefix><item code><value><check digit>", the value in grams (weight) or in
// paise (price).
struct ScaleBarcodeRule
{
    QString prefix;        // empty: the store reads no scale labels
    int itemCodeLength = 5;
    int valueLength = 5;
    bool valueIsPrice = false;

    // From the store settings ("weighingScalePrefix", "weighingScaleItemCodeLength",
    // "weighingScaleValueLength", "weighingScaleValueType" "weight" | "price").
    static ScaleBarcodeRule fromSettings(const QVariantMap &settings);
    static ScaleBarcodeRule &current();
};

struct ScaleBarcode
{
    QString itemCode;           // leading zeros kept
    std::optional<double> kilograms;
    std::optional<double> amount;
};
// The label read by the rule; none when the code does not carry the prefix or has the wrong length.
std::optional<ScaleBarcode> parseScaleBarcode(const QString &code, const ScaleBarcodeRule &rule);
