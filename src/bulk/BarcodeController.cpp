/*
 * Holds one label layout in its properties, filled from the preferences at construction and handed
 * out as a copy by settings(). Edits stay in memory until saveSettings() writes them. A print goes
 * to the registered PaperSizePrintController in a detached coroutine, which reports back through
 * the print properties if this object still exists.
 */
#include "bulk/BarcodeController.h"

#include "core/Preferences.h"
#include "core/Registry.h"
#include "core/Toast.h"
#include "i18n/LocalString.h"
#include "printing/PaperSizePrintController.h"
#include "sync/SyncSupport.h"

#include <QPointer>
#include <cmath>

namespace {

// The language table's text of `key` (never `tr`, which is Qt's inside a Q_OBJECT class).
QString localText(const char *key) { return LocalString::instance().text(QString::fromLatin1(key)); }

// Sizes are in millimetres, width first. The name is also what the preferences store, so renaming
// an entry makes a saved choice of it unknown to presetSize().
const QList<QPair<QString, QSizeF>> &presets()
{
    static const QList<QPair<QString, QSizeF>> table{
        {QStringLiteral("2 x 1 inch (50x25 mm)"), {50, 25}},   {QStringLiteral("2 x 2 inch (50x50 mm)"), {50, 50}},
        {QStringLiteral("3 x 1 inch (75x25 mm)"), {75, 25}},   {QStringLiteral("3 x 2 inch (75x50 mm)"), {75, 50}},
        {QStringLiteral("4 x 1 inch (100x25 mm)"), {100, 25}}, {QStringLiteral("4 x 2 inch (100x50 mm)"), {100, 50}},
        {QStringLiteral("4 x 6 inch (100x150 mm)"), {100, 150}},
    };
    return table;
}

// Whole values keep one decimal, matching the input fields' defaults: 35 gives "35.0", 12.5 gives
// "12.5".
QString decimalText(double v)
{
    if (v == std::floor(v) && std::fabs(v) < 1e15)
        return QString::number(v, 'f', 1);
    return QString::number(v, 'g', QLocale::FloatingPointShortest);
}

std::optional<double> readNumber(const QString &text)
{
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

// Reads through the text, so a number and a typed " 12.5 " both work. Missing or unreadable gives
// nullopt rather than 0, which keeps an unknown price apart from a price of zero.
std::optional<double> numberOf(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return std::nullopt;
    bool ok = false;
    const double d = v.toString().trimmed().toDouble(&ok);
    return ok ? std::optional<double>(d) : std::nullopt;
}

// An empty string still counts as present; only an invalid or null value gives nullopt.
std::optional<QString> textOf(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return std::nullopt;
    return v.toString();
}

const QString kPreset = QStringLiteral("preset");
const QString kBarW = QStringLiteral("bar_w");
const QString kBarH = QStringLiteral("bar_h");
const QString kFontSize = QStringLiteral("font_size");
const QString kSpacing = QStringLiteral("spacing");
const QString kSelectedItems = QStringLiteral("selected_items");

} // namespace

BarcodeController::BarcodeController(QObject *parent) : QObject(parent) { loadSettings(); }

BarcodeController *BarcodeController::ensureRegistered()
{
    auto &registry = Registry::instance();
    BarcodeController *c = registry.tryFind<BarcodeController>();
    if (!c)
        c = registry.put(std::make_unique<BarcodeController>(), true);
    return c;
}

QStringList BarcodeController::presetNames()
{
    QStringList out;
    for (const auto &p : presets())
        out << p.first;
    return out;
}

// An unknown name gives a default QSizeF, whose sides are -1, so callers test isEmpty().
QSizeF BarcodeController::presetSize(const QString &name)
{
    for (const auto &p : presets())
        if (p.first == name)
            return p.second;
    return {};
}

// Sorts a copy, so selectedItems keeps the order of choosing. The sort is stable: fields of equal
// priority stay in that order.
QStringList BarcodeController::previewFields() const
{
    QStringList fields = selectedItems();
    std::stable_sort(fields.begin(), fields.end(),
                     [](const QString &a, const QString &b) { return labels::itemPriority(a) < labels::itemPriority(b); });
    return fields;
}

LabelSettings BarcodeController::settings() const
{
    LabelSettings s;
    s.labelWidth = labelWidth();
    s.labelHeight = labelHeight();
    s.spacing = spacing();
    s.barWidth = barcodeWidth();
    s.barHeight = barcodeHeight();
    s.fontSize = fontSize();
    s.selectedItems = selectedItems();
    return s;
}

// Each value is checked on its own, so a bad one leaves just its own field as it was. Barcode
// sizes must be above zero, while text size and spacing are pulled into range: a stored font size
// of 20 becomes 16, a spacing of -3 becomes 0.
void BarcodeController::loadSettings()
{
    // A stored value of another type is ignored like a missing one.
    auto read = [](auto getter) {
        try {
            return getter();
        } catch (const std::exception &) {
            return decltype(getter())();
        }
    };
    Preferences &prefs = Preferences::shared();
    if (auto preset = read([&] { return prefs.getString(kPreset); }); preset && !presetSize(*preset).isEmpty())
        updatePreset(*preset);
    if (auto w = read([&] { return prefs.getDouble(kBarW); }); w && std::isfinite(*w) && *w > 0) {
        setBarcodeWidth(*w);
        setWidthInput(decimalText(*w));
    }
    if (auto h = read([&] { return prefs.getDouble(kBarH); }); h && std::isfinite(*h) && *h > 0) {
        setBarcodeHeight(*h);
        setHeightInput(decimalText(*h));
    }
    // The finite test comes first because NaN compares false with both bounds and would pass
    // through clamp unchanged.
    if (auto f = read([&] { return prefs.getDouble(kFontSize); }); f && std::isfinite(*f))
        setFontSize(std::clamp(*f, 4.0, 16.0));
    if (auto s = read([&] { return prefs.getDouble(kSpacing); }); s && std::isfinite(*s))
        setSpacing(std::clamp(*s, 0.0, 20.0));
    if (auto items = read([&] { return prefs.getStringList(kSelectedItems); }); items && !items->isEmpty())
        setSelectedItems(*items);
}

bool BarcodeController::saveSettings()
{
    Preferences &prefs = Preferences::shared();
    bool ok = prefs.setString(kPreset, selectedPreset());
    // The write stands left of "&& ok", so it runs even after an earlier one failed; the other way
    // round, the first failure would skip the rest.
    ok = prefs.setDouble(kBarW, barcodeWidth()) && ok;
    ok = prefs.setDouble(kBarH, barcodeHeight()) && ok;
    ok = prefs.setDouble(kFontSize, fontSize()) && ok;
    ok = prefs.setDouble(kSpacing, spacing()) && ok;
    ok = prefs.setStringList(kSelectedItems, selectedItems()) && ok;
    if (!ok)
        ToastBus::show(localText("bk_label_not_saved"));
    return ok;
}

// An unknown name changes nothing, so the preset's name and the label's size stay in step.
void BarcodeController::updatePreset(const QString &name)
{
    const QSizeF size = presetSize(name);
    if (size.isEmpty())
        return;
    setSelectedPreset(name);
    setLabelWidth(size.width());
    setLabelHeight(size.height());
}

// The text is kept as typed, even when it gives no usable width. With 35 in use, "abc" or "0"
// shows in the field and the width stays 35; " 40 " sets it to 40.
void BarcodeController::updateBarcodeWidth(const QString &text)
{
    setWidthInput(text);
    if (auto v = readNumber(text); v && *v > 0)
        setBarcodeWidth(*v);
}

void BarcodeController::updateBarcodeHeight(const QString &text)
{
    setHeightInput(text);
    if (auto v = readNumber(text); v && *v > 0)
        setBarcodeHeight(*v);
}

void BarcodeController::toggleItem(const QString &name)
{
    if (name == QLatin1String("Barcode")) {
        ToastBus::show(localText("bk_barcode_compulsory"));
        return;
    }
    // Removal is tested before the limit, so a chosen field can be dropped when the label is full.
    // "Barcode" counts towards kMaxFields: with it selected, three other fields fit.
    QStringList items = selectedItems();
    if (items.contains(name)) {
        items.removeAll(name);
    } else if (items.size() >= kMaxFields) {
        ToastBus::show(localText("bk_max_fields"));
        return;
    } else {
        items << name;
    }
    setSelectedItems(items);
}

// A step past the range is refused, not cut to the limit: at 3.5, a factor of 1.2 would give 4.2,
// so the zoom stays 3.5. The two buttons are not exact inverses, as 1.0 × 1.2 × 0.8 is 0.96.
bool BarcodeController::zoomBy(double factor)
{
    const double next = zoom() * factor;
    if (next < kMinScale || next > kMaxScale)
        return false;
    setZoom(next);
    return true;
}

QString BarcodeController::formattedPrice(const QVariant &price, bool includesTax, double taxRate) const
{
    return labels::formattedPrice(price.toString(), includesTax, taxRate);
}

// An MRP that is missing or not a number is passed on as 0.
QString BarcodeController::shelfPrice(const QVariant &price, bool includesTax, double taxRate, const QVariant &mrp) const
{
    bool ok = false;
    const double m = mrp.toString().toDouble(&ok);
    return labels::shelfPrice(price.toString(), includesTax, taxRate, ok ? m : 0);
}

// A rate of 18 gives "incl. (18.0%)" or " + (18.0%)".
QString BarcodeController::taxText(bool includesTax, double taxRate) const
{
    return (includesTax ? QStringLiteral("incl. (") : QStringLiteral(" + (")) + decimalText(taxRate) + QStringLiteral("%)");
}

QVariantMap BarcodeController::store() const
{
    const LabelStore s = labels::currentStore();
    return {{QStringLiteral("name"), s.name}, {QStringLiteral("mobile"), s.mobile}};
}

LabelProduct BarcodeController::labelProduct(const QVariantMap &m)
{
    LabelProduct p;
    p.name = textOf(m.value(QStringLiteral("name")));
    p.barcode = textOf(m.value(QStringLiteral("barcode")));
    p.unitName = textOf(m.value(QStringLiteral("unitName")));
    p.price = numberOf(m.value(QStringLiteral("price")));
    p.mrp = numberOf(m.value(QStringLiteral("mrp")));
    p.taxRate = numberOf(m.value(QStringLiteral("taxRate")));
    // Set only when the map holds a value, so an absent flag is not turned into false here.
    if (m.contains(QStringLiteral("isIncludeTax")) && !m.value(QStringLiteral("isIncludeTax")).isNull())
        p.isIncludeTax = m.value(QStringLiteral("isIncludeTax")).toBool();
    return p;
}

void BarcodeController::printLabel(const QString &mode, const QVariantMap &product, const QString &copies)
{
    // Remembered before the dispatcher is looked up, so a print refused for want of one can still
    // be retried.
    m_lastMode = mode;
    m_lastProduct = product;
    m_lastCopies = copies;
    auto *dispatcher = Registry::instance().tryFind<PaperSizePrintController>();
    if (!dispatcher) {
        setPrintFailed(true);
        setPrintMessage(localText("bk_print_not_set_up"));
        ToastBus::show(printMessage());
        return;
    }
    setPrinting(true);
    setPrintMessage({});
    // Everything the coroutine needs comes in as a by-value parameter, which its frame keeps.
    // Captures would live in the lambda object, which is gone once printLabel() returns while the
    // print is still waiting.
    auto run = [](QPointer<BarcodeController> self, QPointer<PaperSizePrintController> d, QString mode,
                  LabelProduct product, QString copies) -> QCoro::Task<> {
        // Named, not defaulted inside the co_await (GCC 12).
        const std::optional<LabelVariant> noVariant;
        const std::optional<LabelSettings> layout;
        if (!d)
            co_return;
        const PaperSizePrintController::LabelOutcome out =
            co_await d->startPrintingBarcodeExactMain(mode, product, copies, noVariant, layout);
        // The controller may have been destroyed during the await, so it is tested again before
        // its properties are set.
        if (!self)
            co_return;
        self->setPrinting(false);
        self->setPrintFailed(out.kind != PaperSizePrintController::LabelOutcome::Sent);
        self->setPrintMessage(out.message);
        // A failed send is told by the dispatcher itself.
        if (out.kind != PaperSizePrintController::LabelOutcome::Failed)
            ToastBus::showAsSent(out.message);
    };
    kvsync::startDetached(run(QPointer<BarcodeController>(this), dispatcher, mode, labelProduct(product), copies),
                          QStringLiteral("Label print"));
}

// Does nothing while no mode is remembered. The members are passed by reference and assigned to
// themselves in printLabel(), which leaves Qt's value types unchanged.
void BarcodeController::retryPrint()
{
    if (!m_lastMode.isEmpty())
        printLabel(m_lastMode, m_lastProduct, m_lastCopies);
}
