/*
 * Recognises barcode scans in the application's key stream and splits weighing-scale labels into
 * item code and weight or price. The event filter hands key presses to feedKey, which gathers a
 * run in m_buffer and remembers the focused field and its text from before the run. Enter closes
 * the run: a scan restores that text and emits the code, anything else passes through. Keys meant
 * for a dialog field or another counter drop the run before feedKey sees them. Label parsing is
 * separate and depends on nothing but the rule it is given.
 */
#include "billingscreen/BarcodeWedge.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QQuickItem>
#include <QWindow>

BarcodeWedge::BarcodeWedge(QObject *parent) : QObject(parent)
{
    m_clock.start();
    // Runs on the wedge's own timer, and is read when feedKey gets no input time.
    now = [this] { return m_clock.elapsed(); };
}

BarcodeWedge::~BarcodeWedge() { stop(); }

void BarcodeWedge::start()
{
    if (m_started || !QCoreApplication::instance())
        return;
    // A filter on the application object sees the events of every object in its thread, so focus
    // does not matter. The m_started guard keeps it to one installation.
    QCoreApplication::instance()->installEventFilter(this);
    m_started = true;
}

void BarcodeWedge::stop()
{
    if (!m_started)
        return;
    // The destructor also comes through here, possibly after the application object has gone.
    if (QCoreApplication::instance())
        QCoreApplication::instance()->removeEventFilter(this);
    m_started = false;
}

void BarcodeWedge::setActive(bool active)
{
    if (m_active == active)
        return;
    m_active = active;
    // A run must not span a switch: digits typed before it would otherwise join those typed after
    // it.
    m_buffer.clear();
    m_focus = nullptr;
    m_focusText = {};
    m_last = -1;
}

bool BarcodeWedge::feedKey(int key, const QString &text, QObject *focus, qint64 at, bool autoRepeat)
{
    const qint64 t = at >= 0 ? at : now();
    if (autoRepeat && (m_buffer.isEmpty() || m_last < 0 || t - m_last > gapMs))
        return false; // a held key, not a scan's digit
    // A pause ends the run silently. With a gap of 100 ms, a key 100 ms after the last still
    // belongs to it, and one at 101 ms starts afresh.
    if (m_last >= 0 && t - m_last > gapMs) {
        m_buffer.clear();
        m_focus = nullptr;
        m_focusText = {};
    }
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        const QString code = m_buffer;
        // Eight digits followed by Enter 20 ms later are a scan. If Enter comes 150 ms later, the
        // buffer was already cleared above, so code is empty and neither signal is emitted.
        const bool scan = code.size() >= minLength && m_last >= 0 && t - m_last <= gapMs;
        // Restores only a field that still exists, still has the focus and whose text has changed.
        // m_focusText is invalid when the object has no "text" property.
        if (scan && m_focus && m_focus == focus && m_focusText.isValid()
            && m_focus->property("text") != m_focusText) {
            m_restoring = true;
            m_focus->setProperty("text", m_focusText);
            // The field's own edit handler saves the restored text where it saved the typed keys.
            if (m_focus->metaObject()->indexOfSignal("textEdited()") >= 0)
                QMetaObject::invokeMethod(m_focus, "textEdited");
            m_restoring = false;
        }
        // The run is cleared before either signal goes out, so a handler that asks inBurst or
        // feeds another key finds no run in progress.
        m_buffer.clear();
        m_focus = nullptr;
        m_focusText = {};
        m_last = -1;
        m_lastGap = -1;
        if (!scan) {
            if (!code.isEmpty())
                Q_EMIT runEnded();
            return false;
        }
        Q_EMIT scanned(code);
        return true;
    }
    if (text.isEmpty() || !text.at(0).isPrint())
        return false; // modifiers and navigation keys neither extend nor break a run
    if (m_buffer.isEmpty()) {
        // The filter runs before the key is delivered, so this is the text without the run's first
        // character.
        m_focus = focus;
        m_focusText = focus ? focus->property("text") : QVariant();
    }
    // The first key has no predecessor; -1 keeps it from counting as a fast gap in inBurst.
    m_lastGap = m_buffer.isEmpty() ? -1 : t - m_last;
    m_buffer += text;
    m_last = t;
    return false;
}

// One digit qualifies because its gap is -1. Two digits 20 ms apart qualify too, but at 60 ms they
// do not.
bool BarcodeWedge::burstMayStart() const
{
    if (m_buffer.isEmpty() || m_buffer.size() >= 3 || m_lastGap > kScannerPaceMs)
        return false;
    for (QChar c : m_buffer)
        if (!c.isDigit())
            return false;
    return true;
}

bool BarcodeWedge::isDialogTextField(QObject *focus, const QObject *scope)
{
    auto *item = qobject_cast<QQuickItem *>(focus);
    // The cursorPosition property is what marks an item as a text input here.
    if (!item || item->metaObject()->indexOfProperty("cursorPosition") < 0)
        return false;
    // Walks outwards, so whichever is met first decides: the scope makes the field the counter's
    // own, a popup makes it a dialog's.
    for (QQuickItem *up = item->parentItem(); up; up = up->parentItem()) {
        if (scope && up == scope)
            return false;
        if (qstrcmp(up->metaObject()->className(), "QQuickPopupItem") == 0)
            return true;
    }
    return false;
}

bool BarcodeWedge::isOtherCounter(QObject *focus, const QObject *scope)
{
    auto *item = qobject_cast<QQuickItem *>(focus);
    if (!item || !scope)
        return false;
    // The nearest enclosing match decides, starting with the focused item itself, so a scope
    // nested inside another cart screen keeps its own keys.
    for (QQuickItem *up = item; up; up = up->parentItem()) {
        if (up == scope)
            return false;
        if (up->objectName() == QLatin1String("cartScreen"))
            return true;
    }
    return false;
}

bool BarcodeWedge::eventFilter(QObject *watched, QEvent *event)
{
    // A key reaches the window first, then the focused item: look at it once, at the window.
    if (m_active && event->type() == QEvent::KeyPress && watched->isWindowType()) {
        auto *key = static_cast<QKeyEvent *>(event);
        QObject *focus = QGuiApplication::focusObject();
        // A text field of a dialog over the counter (a held cart's name) takes what is typed, however fast.
        if (isDialogTextField(focus, m_scope) || isOtherCounter(focus, m_scope)) {
            m_buffer.clear();
            m_focus = nullptr;
            m_focusText = {};
            m_last = -1;
            return QObject::eventFilter(watched, event);
        }
        // A timestamp of 0 means none was given, and feedKey then reads the clock.
        const qint64 at = key->timestamp() ? qint64(key->timestamp()) : -1;
        if (feedKey(key->key(), key->text(), focus, at, key->isAutoRepeat()))
            return true;
    }
    return QObject::eventFilter(watched, event);
}

// ---- weighing-scale labels ------------------------------------------------------------------------

ScaleBarcodeRule ScaleBarcodeRule::fromSettings(const QVariantMap &s)
{
    ScaleBarcodeRule r;
    r.prefix = s.value(QStringLiteral("weighingScalePrefix")).toString().trimmed();
    // Accepts lengths from 1 to 11; a missing, non-numeric or other value such as 12 gives the
    // fallback.
    const auto positive = [&](const char *key, int fallback) {
        bool ok = false;
        const int v = s.value(QLatin1String(key)).toInt(&ok);
        return ok && v > 0 && v < 12 ? v : fallback;
    };
    r.itemCodeLength = positive("weighingScaleItemCodeLength", 5);
    r.valueLength = positive("weighingScaleValueLength", 5);
    r.valueIsPrice = s.value(QStringLiteral("weighingScaleValueType")).toString().compare(
                         QLatin1String("price"), Qt::CaseInsensitive) == 0;
    return r;
}

// One rule shared by all callers and changed through the reference. Until a prefix is set,
// parseScaleBarcode reads no labels with it.
ScaleBarcodeRule &ScaleBarcodeRule::current()
{
    static ScaleBarcodeRule rule;
    return rule;
}

namespace {
bool eanCheckDigitOk(const QString &code)
{
    int sum = 0;
    const int n = int(code.size());
    // Weights alternate 3, 1, 3 from the digit left of the check digit. For 2100042012509 the sum
    // is 31, so the check digit is 10 - 1 = 9; the outer modulo turns 10 into 0.
    for (int i = n - 2, weight = 3; i >= 0; --i, weight = weight == 3 ? 1 : 3)
        sum += code.at(i).digitValue() * weight;
    return (10 - sum % 10) % 10 == code.at(n - 1).digitValue();
}
} // namespace

std::optional<ScaleBarcode> parseScaleBarcode(const QString &code, const ScaleBarcodeRule &rule)
{
    if (rule.prefix.isEmpty() || !code.startsWith(rule.prefix))
        return std::nullopt;
    // The extra 1 is the check digit: prefix "21" with two lengths of 5 expects 13 digits.
    const qsizetype expected = rule.prefix.size() + rule.itemCodeLength + rule.valueLength + 1;
    if (code.size() != expected)
        return std::nullopt;
    for (QChar c : code)
        if (!c.isDigit())
            return std::nullopt;
    // The check digit is verified for the two EAN lengths; at other lengths it is just skipped
    // over.
    if ((expected == 13 || expected == 8) && !eanCheckDigitOk(code))
        return std::nullopt;
    ScaleBarcode out;
    out.itemCode = code.mid(rule.prefix.size(), rule.itemCodeLength);
    // In 2100042012509 the item code is 00042 and the value 01250: 1.25 kg, or 12.50 as a price.
    const double value = code.mid(rule.prefix.size() + rule.itemCodeLength, rule.valueLength).toDouble();
    if (rule.valueIsPrice)
        out.amount = value / 100.0;
    else
        out.kilograms = value / 1000.0;
    return out;
}
