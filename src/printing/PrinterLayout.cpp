// PrinterController: the text and row layout of the ESC/POS tickets (wrapping, images of non-ASCII text, rows, styles).
#include "printing/PrinterController.h"
#include "i18n/LocalString.h"

#include <QBuffer>
#include <QDebug>
#include <QFont>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QPainter>
#include <QRegularExpression>
#include <QTextLayout>
#include <cmath>

// --- layout helpers --------------------------------------------------------------------------------------

bool PrinterController::isPureAscii(const QString &text)
{
    for (QChar c : text) {
        const ushort u = c.unicode();
        if (!((u >= 32 && u <= 126) || u == 9 || u == 10 || u == 13))
            return false;
    }
    return true;
}

QStringList PrinterController::wordWrap(const QString &text, int width)
{
    QStringList lines;
    if (text.isEmpty())
        return lines;
    QString current;
    for (const QString &word : text.split(QLatin1Char(' '))) {
        const int needed = current.isEmpty() ? int(word.size()) : int(current.size() + 1 + word.size());
        if (width >= needed) {
            current = current.isEmpty() ? word : current + QLatin1Char(' ') + word;
        } else {
            if (!current.isEmpty())
                lines << current;
            current = word;
        }
    }
    if (!current.isEmpty())
        lines << current;
    return lines;
}

int PrinterController::columnWidth(const QString &label, int pageIndex)
{
    qDebug().noquote() << "Feilds is A " + label;
    const bool is58 = pageIndex == 0;
    if (label == QLatin1String("Qty"))
        return is58 ? 2 : 1;
    if (label == QLatin1String("Items") || label == QLatin1String("Services"))
        return is58 ? 4 : 6;
    if (label == QLatin1String("Price"))
        return is58 ? 3 : 2;
    if (label == QLatin1String("Amount"))
        return 3;
    return 1;
}

QStringList PrinterController::normalizeAndSplitNewlines(const QString &input)
{
    if (input.isEmpty())
        return {QString()};
    QString t = input;
    t.replace(QStringLiteral("\\r\\n"), QStringLiteral("\n"));
    t.replace(QStringLiteral("\\n\\r"), QStringLiteral("\n"));
    t.replace(QStringLiteral("\\r"), QStringLiteral("\n"));
    t.replace(QStringLiteral("\\n"), QStringLiteral("\n"));
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    static const QRegularExpression runs(QStringLiteral("\n{3,}"));
    t.replace(runs, QStringLiteral("\n\n"));
    static const QRegularExpression controls(QStringLiteral("[\\x00-\\x08\\x0B\\x0C\\x0E-\\x1F]"));
    QStringList lines = t.split(QLatin1Char('\n'));
    for (QString &l : lines)
        l.remove(controls);
    return lines;
}

QByteArray PrinterController::printTextWithNewlines(EscPosGenerator &gen, const QString &text,
                                                    const PosStyles &styles, std::optional<int> wrapWidth)
{
    const QStringList lines = normalizeAndSplitNewlines(text);
    if (text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r')) || text.contains(QLatin1String("\\n")) ||
        text.contains(QLatin1String("\\r"))) {
        QString visible = text;
        visible.replace(QLatin1Char('\n'), QStringLiteral("\\n")).replace(QLatin1Char('\r'), QStringLiteral("\\r"));
        qDebug().noquote() << "📝 Text with breaks:" << visible << "lines:" << lines.size();
    }
    QByteArray out;
    for (QString line : lines) {
        line.remove(QLatin1Char('\n')).remove(QLatin1Char('\r'));
        if (line.isEmpty()) {
            out += gen.emptyLines(1);
            continue;
        }
        if (!wrapWidth) {
            out += gen.text(line, styles);
            out += gen.reset();
            continue;
        }
        for (const QString &piece : wordWrap(line, *wrapWidth))
            out += piece.isEmpty() ? gen.emptyLines(1) : gen.text(piece, styles);
    }
    return out;
}

QStringList PrinterController::loadPrintFonts()
{
    // Indic text on paper never depends on the fonts the machine happens to have.
    static const QStringList families = [] {
        QStringList out;
        for (const char *file : {"NotoSansDevanagari-Regular.ttf", "NotoSansDevanagari-Bold.ttf",
                                 "NotoSansBengali-Regular.ttf", "NotoSansBengali-Bold.ttf"}) {
            const QString path = QStringLiteral(":/resources/fonts/noto/") + QLatin1String(file);
            const int id = QFontDatabase::addApplicationFont(path);
            if (id < 0) {
                qWarning().noquote() << "❌ Print font missing:" << path;
                continue;
            }
            for (const QString &f : QFontDatabase::applicationFontFamilies(id))
                if (!out.contains(f))
                    out << f;
        }
        return out;
    }();
    return families;
}

QFont PrinterController::imageFont(int fontWeight, int fontSize)
{
    loadPrintFonts();
    QFont font;
    font.setFamilies({QStringLiteral("Roboto Mono"), QStringLiteral("DejaVu Sans Mono"),
                      QStringLiteral("Noto Sans Devanagari"), QStringLiteral("Noto Sans Bengali"),
                      QStringLiteral("Noto Sans")});
    font.setPixelSize(std::max(1, fontSize));
    font.setWeight(QFont::Weight(std::clamp(fontWeight, 100, 900)));
    font.setStyleHint(QFont::Monospace);
    return font;
}

QImage PrinterController::textToImage(const QString &rawText, int fontWeight, Qt::Alignment align, int maxWidth,
                                      int fontSize)
{
    const QString text = withoutControls(rawText);
    const QFont font = imageFont(fontWeight, fontSize);
    QTextLayout layout(text, font);
    QTextOption option(align);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    qreal y = 0;
    qreal widest = 0;
    while (true) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(maxWidth);
        line.setPosition(QPointF(0, y));
        y += line.height();
        widest = std::max(widest, line.naturalTextWidth());
    }
    layout.endLayout();
    const int w = std::clamp(int(std::ceil(widest)), 1, std::max(1, maxWidth));
    const int h = std::max(1, int(std::ceil(y)));
    // Lay out again at the final width so alignment is relative to the image.
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setPen(Qt::black);
    QTextLayout final(text, font);
    final.setTextOption(option);
    final.beginLayout();
    qreal fy = 0;
    while (true) {
        QTextLine line = final.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(w);
        line.setPosition(QPointF(0, fy));
        fy += line.height();
    }
    final.endLayout();
    final.draw(&painter, QPointF(0, 0));
    painter.end();
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    QImage decoded;
    decoded.loadFromData(png, "PNG");
    return decoded.convertToFormat(QImage::Format_Grayscale8);
}

QByteArray PrinterController::printImageTextWithNewlines(EscPosGenerator &gen, const QString &input, int maxWidth,
                                                         int fontWeight, Qt::Alignment textAlign, int fontSize,
                                                         PosAlign imageAlign)
{
    QString t = input;
    t.replace(QStringLiteral("\\n"), QStringLiteral("\n")).replace(QStringLiteral("\\r"), QStringLiteral("\r"));
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QByteArray out;
    for (QString line : t.split(QLatin1Char('\n'))) {
        line.remove(QLatin1Char('\n')).remove(QLatin1Char('\r'));
        if (line.isEmpty())
            continue;
        out += gen.image(textToImage(line, fontWeight, textAlign, maxWidth, fontSize), imageAlign);
    }
    out += gen.reset();
    return out;
}

QList<QList<PosColumn>> PrinterController::createRowsWithNewlines(const QList<PosColumn> &columns)
{
    QList<QStringList> split;
    int rows = 0;
    for (const PosColumn &c : columns) {
        QString t = c.text;
        t.replace(QStringLiteral("\\n"), QStringLiteral("\n")).replace(QStringLiteral("\\r"), QStringLiteral("\r"));
        t.remove(QLatin1Char('\r'));
        split << t.split(QLatin1Char('\n'));
        rows = std::max(rows, int(split.back().size()));
    }
    QList<QList<PosColumn>> out;
    for (int k = 0; k < rows; ++k) {
        QList<PosColumn> row;
        for (int i = 0; i < columns.size(); ++i)
            row << PosColumn{k < split[i].size() ? split[i][k] : QString(), columns[i].width, columns[i].styles};
        out << row;
    }
    return out;
}

QString PrinterController::withoutControls(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        const ushort u = c.unicode();
        if (u == '\t')
            out += QLatin1Char(' ');
        else if (u == '\n' || !(u < 0x20 || (u >= 0x7F && u < 0xA0)))
            out += c;
    }
    return out;
}

QImage PrinterController::rowImage(const QList<PosColumn> &columns, int widthDots, int fontSize)
{
    QList<QPair<int, QImage>> cells;
    int height = 1;
    int start = 0;
    for (const PosColumn &c : columns) {
        const int x0 = widthDots * start / 12;
        const int x1 = widthDots * (start + c.width) / 12;
        start += c.width;
        const QString text = withoutControls(c.text).trimmed();
        if (text.isEmpty() || x1 <= x0)
            continue;
        const Qt::Alignment align = c.styles.align == PosAlign::right    ? Qt::AlignRight
                                    : c.styles.align == PosAlign::center ? Qt::AlignHCenter
                                                                         : Qt::AlignLeft;
        const QImage img = textToImage(text, c.styles.bold ? 700 : 400, align, x1 - x0, fontSize);
        const int x = c.styles.align == PosAlign::right    ? x1 - img.width()
                      : c.styles.align == PosAlign::center ? x0 + (x1 - x0 - img.width()) / 2
                                                           : x0;
        cells << qMakePair(x, img);
        height = std::max(height, img.height());
    }
    QImage row(widthDots, height, QImage::Format_Grayscale8);
    row.fill(Qt::white);
    QPainter p(&row);
    for (const auto &[x, img] : cells)
        p.drawImage(x, 0, img);
    p.end();
    return row;
}

QByteArray PrinterController::safeRow(EscPosGenerator &gen, const QList<PosColumn> &columns)
{
    QByteArray out = anyScriptRow(gen, columns);
    out += gen.reset(); // after the row: the generator's style state follows the bytes
    return out;
}

QString PrinterController::inLanguage(const QString &text, const QString &usual)
{
    LocalString &tables = LocalString::instance();
    if (text.trimmed().isEmpty() || tables.locale() == LocalString::kFallbackLocale)
        return text;
    auto plain = [](QString t) {
        t = t.trimmed().toLower();
        while (t.endsWith(QLatin1Char(':')) || t.endsWith(QLatin1Char('.')))
            t.chop(1);
        return t.trimmed();
    };
    const QString wanted = plain(text);
    for (const auto &[code, table] : tables.tables()) {
        if (code != LocalString::kFallbackLocale)
            continue;
        if (!usual.isEmpty() && plain(table.value(usual)) == wanted)
            return tables.text(usual);
        for (auto it = table.begin(); it != table.end(); ++it)
            if (plain(it.value()) == wanted) {
                const QString own = tables.text(it.key());
                if (!own.isEmpty() && own != it.key())
                    return own;
            }
    }
    return text;
}

QByteArray PrinterController::anyScriptRow(EscPosGenerator &gen, const QList<PosColumn> &columns)
{
    QByteArray out;
    const bool multiline = std::any_of(columns.begin(), columns.end(),
                                       [](const PosColumn &c) { return c.text.contains(QLatin1Char('\n')); });
    const QList<QList<PosColumn>> rows = multiline ? createRowsWithNewlines(columns) : QList<QList<PosColumn>>{columns};
    const int fontSize = gen.paper() == PaperSize::mm58 ? 20 : 24;
    for (const auto &row : rows) {
        // The printer's code table is Latin-1: only text outside it needs drawing.
        const bool ascii = std::all_of(row.begin(), row.end(), [](const PosColumn &c) {
            return std::all_of(c.text.begin(), c.text.end(), [](QChar ch) { return ch.unicode() < 256; });
        });
        if (ascii)
            out += gen.row(row);
        else
            out += gen.image(rowImage(row, gen.widthDots(), fontSize), PosAlign::left);
    }
    return out;
}

PosStyles PrinterController::getHeaderStyle(int level)
{
    PosStyles s{true, PosAlign::center};
    struct Size { int h, w; PosFont f; };
    static const Size sizes[] = {{1, 1, PosFont::fontB}, {1, 1, PosFont::fontA}, {2, 1, PosFont::fontB},
                                 {1, 2, PosFont::fontB}, {2, 1, PosFont::fontA}, {1, 2, PosFont::fontA},
                                 {2, 2, PosFont::fontB}};
    const Size z = level >= 1 && level <= 7 ? sizes[level - 1] : Size{2, 2, PosFont::fontA};
    s.height = z.h;
    s.width = z.w;
    s.font = z.f;
    return s;
}

int PrinterController::getQrSize(int n)
{
    return n >= 1 && n <= 8 ? n : 5;
}

int PrinterController::calculateEmptyLines(int height)
{
    return std::clamp(height, 0, 400) / 40;
}

QByteArray PrinterController::addGap(int dots)
{
    QByteArray out;
    out.append(char(27)).append(char(74)).append(char(std::clamp(dots, 0, 255)));
    return out;
}

QString PrinterController::amount(double value)
{
    if (!std::isfinite(value) || std::fabs(value) < 0.005)
        return QStringLiteral("0.00");
    return QString::number(value, 'f', 2);
}

QString PrinterController::normalizeForComparison(const QString &text)
{
    QString t = text.trimmed();
    static const QRegularExpression ws(QStringLiteral("\\s+"));
    t.remove(ws);
    return t.toLower();
}
