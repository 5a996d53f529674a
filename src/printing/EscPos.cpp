/*
 * Builds the ESC/POS command bytes for receipts, tickets, images and QR codes. Nothing is sent to
 * a device here: the methods return bytes, and the caller must send them in the order they were
 * made, because the generator remembers the style it last emitted and leaves out commands that
 * would change nothing. reset() brings the printer and that memory to the same state, so it
 * belongs at the start of a job. Table rows go from row() through splitCell() to rowLine(), which
 * places each cell by dot position.
 */
#include "printing/EscPos.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {
constexpr char ESC = 0x1B;
constexpr char GS = 0x1D;
constexpr char LF = 0x0A;
constexpr char kLatin1Table = 16; // WPC1252

// Keeps the low byte of each value, so command letters, numbers and flags can be mixed in one
// list.
QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray out;
    out.reserve(int(values.size()));
    for (int v : values)
        out.append(char(v & 0xFF));
    return out;
}

// Dots per character at normal width: on 58 mm paper 384 / 32 = 12 for font A and 384 / 42 = 9 for
// font B, the remainder dropped. rowLine() measures its cells with this.
int charDots(PaperSize paper, PosFont font)
{
    const int dots = paper == PaperSize::mm58 ? 384 : 576;
    const int chars = font == PosFont::fontA ? (paper == PaperSize::mm58 ? 32 : 48) : (paper == PaperSize::mm58 ? 42 : 64);
    return dots / chars;
}
} // namespace

EscPosGenerator::EscPosGenerator(PaperSize paper) : m_paper(paper) {}

int EscPosGenerator::charsPerLine(PosFont font) const
{
    if (font == PosFont::fontB)
        return m_paper == PaperSize::mm58 ? 42 : 64;
    return m_paper == PaperSize::mm58 ? 32 : 48;
}

// Gives one byte per kept UTF-16 unit: a character above U+00FF becomes one '?', a surrogate pair
// two. rowLine() counts units to measure a cell and relies on this.
QByteArray EscPosGenerator::latin1(const QString &text)
{
    QByteArray out;
    out.reserve(text.size());
    for (QChar c : text) {
        const ushort u = c.unicode();
        // Control codes from outside text would be printer commands: a tab is a space, the rest are dropped.
        if (u == '\t')
            out.append(' ');
        else if (u < 0x20 || (u >= 0x7F && u < 0xA0))
            continue;
        else
            out.append(u < 256 ? char(u) : '?');
    }
    return out;
}

// The printer forgets its styles on ESC @, so the remembered style goes back to the defaults with
// it. The character table must be selected again after that command, or bytes above 0x7F could
// print as other characters.
QByteArray EscPosGenerator::reset()
{
    m_current = PosStyles{};
    m_known = true;
    return bytes({ESC, '@', ESC, 't', kLatin1Table, ESC, 'M', 0});
}

QByteArray EscPosGenerator::setCharSize(int height, int width)
{
    // The command takes each factor less one, width in the high four bits: height 2 and width 3
    // give 0x21. The clamped values are the ones remembered.
    const int h = std::clamp(height, 1, 8) - 1;
    const int w = std::clamp(width, 1, 8) - 1;
    m_current.height = h + 1;
    m_current.width = w + 1;
    return bytes({GS, '!', (w << 4) | h});
}

QByteArray EscPosGenerator::setAlign(PosAlign align)
{
    m_current.align = align;
    return bytes({ESC, 'a', align == PosAlign::left ? 0 : align == PosAlign::center ? 1 : 2});
}

// Emits only what differs from the remembered style, or everything while the printer's state is
// unknown.
QByteArray EscPosGenerator::setStyles(const PosStyles &s)
{
    QByteArray out;
    if (!m_known || s.bold != m_current.bold) {
        m_current.bold = s.bold;
        out += bytes({ESC, 'E', s.bold ? 1 : 0});
    }
    if (!m_known || s.align != m_current.align)
        out += setAlign(s.align);
    if (!m_known || s.font != m_current.font) {
        m_current.font = s.font;
        out += bytes({ESC, 'M', s.font == PosFont::fontA ? 0 : 1});
    }
    if (!m_known || s.height != m_current.height || s.width != m_current.width)
        out += setCharSize(s.height, s.width);
    // Set last, so that every comparison above still sees the unknown state and sends its command.
    m_known = true;
    return out;
}

QByteArray EscPosGenerator::text(const QString &text, const PosStyles &styles, int linesAfter)
{
    QByteArray out = setStyles(styles);
    out += latin1(text);
    // One line feed ends the text itself; linesAfter adds blank lines, and a negative count adds
    // none.
    out += QByteArray(1 + std::max(0, linesAfter), LF);
    return out;
}

// Prints one physical line. Column widths are twelfths of the paper, and cells must have an entry
// for every column.
QByteArray EscPosGenerator::rowLine(const QList<PosColumn> &columns, const QList<QString> &cells)
{
    QByteArray out;
    int startTwelfths = 0;
    const int dots = widthDots();
    for (int i = 0; i < columns.size(); ++i) {
        const PosColumn &col = columns[i];
        const QString &cell = cells[i];
        const int colStart = dots * startTwelfths / 12;
        const int colEnd = dots * (startTwelfths + col.width) / 12;
        // Advanced before the empty-cell check, so a skipped cell still keeps its space and later
        // columns stay in place.
        startTwelfths += col.width;
        if (cell.isEmpty())
            continue;
        // For a right-aligned cell "12.50" in font A, 5 * 12 = 60 dots; in a column from dot 192
        // to 384 it starts at 324. Text wider than its column starts at the column's left edge.
        const int textDots = int(cell.size()) * charDots(m_paper, col.styles.font) * std::max(1, col.styles.width);
        int pos = colStart;
        if (col.styles.align == PosAlign::right)
            pos = std::max(colStart, colEnd - textDots);
        else if (col.styles.align == PosAlign::center)
            pos = std::max(colStart, colStart + (colEnd - colStart - textDots) / 2);
        // The alignment is already worked out in the position. Left is sent for every cell because
        // the printer's own alignment would shift the whole line, and it takes effect only at a
        // line's start.
        PosStyles s = col.styles;
        s.align = PosAlign::left;
        out += setStyles(s);
        // Absolute position in dots, low byte first: 324 is sent as 0x44, 0x01.
        out += bytes({ESC, '$', pos & 0xFF, (pos >> 8) & 0xFF});
        out += latin1(cell);
    }
    out += LF;
    return out;
}

// The capacity must be at least 1, or the cutting loop below would never end; row() guarantees
// that.
QStringList EscPosGenerator::splitCell(const QString &text, int capacity)
{
    // Lines of at most `capacity` characters, broken at a blank where the words fit; a word longer than a
    // line is cut.
    if (text.size() <= capacity)
        return text.isEmpty() ? QStringList{} : QStringList{text};
    QStringList lines;
    QString line;
    auto flush = [&] {
        if (!line.isEmpty())
            lines << line;
        line.clear();
    };
    // A label ("MRP:") stays on the line of the figure after it, when the two fit on one line.
    QStringList words = text.split(QLatin1Char(' '));
    // With a capacity of 8, "MRP:" and "120" become the single word "MRP: 120", which the wrapping
    // below cannot separate.
    for (int i = 0; i + 1 < words.size(); ++i) {
        if (words[i].size() > 1 && words[i].endsWith(QLatin1Char(':')) && !words[i + 1].isEmpty() &&
            words[i].size() + 1 + words[i + 1].size() <= capacity) {
            words[i] += QLatin1Char(' ') + words[i + 1];
            words.removeAt(i + 1);
        }
    }
    for (const QString &word : std::as_const(words)) {
        if (line.isEmpty() && word.isEmpty())
            continue;
        if (!line.isEmpty() && line.size() + 1 + word.size() <= capacity) {
            line += QLatin1Char(' ') + word;
            continue;
        }
        flush();
        QString rest = word;
        // With a capacity of 5, "ABCDEFGHIJKL" gives "ABCDE" and "FGHIJ"; the rest, "KL", stays
        // open so the next word can join it.
        while (rest.size() > capacity) {
            lines << rest.left(capacity);
            rest = rest.mid(capacity);
        }
        line = rest;
    }
    flush();
    return lines;
}

QByteArray EscPosGenerator::row(const QList<PosColumn> &columns)
{
    // Split each cell at its column's capacity; the row prints as many lines as its longest cell needs.
    QList<QStringList> pieces;
    int lines = 1;
    for (const PosColumn &col : columns) {
        // With 32 characters to the line, a column of width 3 holds 32 * 3 / 12 = 8. The minimum
        // of 1 keeps very narrow columns printable.
        const int capacity = std::max(1, charsPerLine(col.styles) * col.width / 12);
        QStringList parts = splitCell(col.text, capacity);
        if (parts.isEmpty())
            parts << QString();
        lines = std::max(lines, int(parts.size()));
        pieces << parts;
    }
    QByteArray out;
    for (int line = 0; line < lines; ++line) {
        QList<QString> cells;
        // Cells with fewer pieces are padded with empty strings, so every column keeps its index
        // in rowLine().
        for (const QStringList &parts : pieces)
            cells << (line < parts.size() ? parts[line] : QString());
        out += rowLine(columns, cells);
    }
    return out;
}

// The length follows the style last set, so a rule after large text has a different character
// count than one after normal text.
QByteArray EscPosGenerator::hr(char ch)
{
    const int n = charsPerLine(m_current);
    return QByteArray(n, ch) + QByteArray(1, LF);
}

QByteArray EscPosGenerator::emptyLines(int n)
{
    return QByteArray(std::max(0, n), LF);
}

QByteArray EscPosGenerator::feed(int n)
{
    // The count travels in one byte, hence the limit of 255.
    return bytes({ESC, 'd', std::clamp(n, 0, 255)});
}

QByteArray EscPosGenerator::cut()
{
    // The cutter sits beyond the print head, so the paper is fed first; otherwise the cut would go
    // through the last lines.
    return QByteArray(5, LF) + bytes({GS, 'V', 48});
}

// A count below 1 sends nothing, and one above 9 is held at 9.
QByteArray EscPosGenerator::beep(int n)
{
    if (n < 1)
        return {};
    return bytes({ESC, 'B', std::min(n, 9), 9});
}

// Returns a grey copy of the image, laid over white, with its contrast stretched to the full
// range. A null image comes back as it is.
QImage EscPosGenerator::inkLevels(const QImage &source)
{
    if (source.isNull())
        return source;
    QImage flat(source.size(), QImage::Format_RGB32);
    flat.fill(Qt::white);
    QPainter painter(&flat);
    painter.drawImage(0, 0, source);
    painter.end();
    QImage grey = flat.convertToFormat(QImage::Format_Grayscale8);
    int darkest = 255;
    int lightest = 0;
    for (int y = 0; y < grey.height(); ++y) {
        const uchar *line = grey.constScanLine(y);
        for (int x = 0; x < grey.width(); ++x) {
            darkest = std::min<int>(darkest, line[x]);
            lightest = std::max<int>(lightest, line[x]);
        }
    }
    if (lightest - darkest < 16)
        return grey; // one flat grey: nothing to stretch
    // With greys from 200 to 255, a pixel of 228 becomes 28 * 255 / 55 = 129. The early return
    // above also keeps the divisor from being zero.
    for (int y = 0; y < grey.height(); ++y) {
        uchar *line = grey.scanLine(y);
        for (int x = 0; x < grey.width(); ++x)
            line[x] = uchar((line[x] - darkest) * 255 / (lightest - darkest));
    }
    return grey;
}

QByteArray EscPosGenerator::image(const QImage &source, PosAlign align)
{
    if (source.isNull())
        return {};
    QImage img = source;
    if (img.hasAlphaChannel()) {
        // Transparent parts are paper: drawn over white, not read as the black of their colour value.
        QImage flat(img.size(), QImage::Format_RGB32);
        flat.fill(Qt::white);
        QPainter painter(&flat);
        painter.drawImage(0, 0, img);
        painter.end();
        img = flat;
    }
    img = img.convertToFormat(QImage::Format_Grayscale8);
    // Only images wider than the paper are scaled, keeping their proportions; smaller ones keep
    // their size.
    if (img.width() > widthDots())
        img = img.scaledToWidth(widthDots(), Qt::SmoothTransformation);
    const int w = img.width();
    const int h = img.height();
    // The levels are stretched from the darkest to the lightest grey, so a pale logo (its darkest grey
    // lighter than the half-way threshold) still prints its shape; a black-on-white image is unchanged.
    int darkest = 255;
    int lightest = 0;
    for (int y = 0; y < h; ++y) {
        const uchar *line = img.constScanLine(y);
        for (int x = 0; x < w; ++x) {
            darkest = std::min<int>(darkest, line[x]);
            lightest = std::max<int>(lightest, line[x]);
        }
    }
    // Greys from 200 to 255 give a threshold of 228, so the 200s print. An almost flat image uses
    // 128 and comes out all black or all blank.
    const int threshold = lightest - darkest < 16 ? 128 : (darkest + lightest + 1) / 2;
    // Rounded up to whole bytes: 10 dots take 2 bytes, and the unused bits stay 0, which is white.
    const int rowBytes = (w + 7) / 8;
    // Sent even if unchanged, and remembered, so the next setStyles() can restore the text's
    // alignment.
    QByteArray out = setAlign(align);
    // The header gives the width in bytes but the height in dots, each low byte first; exactly
    // rowBytes * h bytes must follow.
    out += bytes({GS, 'v', '0', 0, rowBytes & 0xFF, (rowBytes >> 8) & 0xFF, h & 0xFF, (h >> 8) & 0xFF});
    QByteArray raster(rowBytes * h, '\0');
    for (int y = 0; y < h; ++y) {
        const uchar *line = img.constScanLine(y);
        for (int x = 0; x < w; ++x) {
            // The leftmost dot is the highest bit: x = 9 sets 0x40 in the row's second byte.
            if (line[x] < threshold)
                raster[y * rowBytes + x / 8] = char(uchar(raster[y * rowBytes + x / 8]) | (0x80 >> (x % 8)));
        }
    }
    out += raster;
    return out;
}

QByteArray EscPosGenerator::qrcode(const QString &text, PosAlign align, int moduleSize)
{
    const QByteArray data = latin1(text);
    // The length also counts the three bytes 49, 80, 48 before the data: 300 bytes of text give
    // 303, sent as 0x2F, 0x01.
    const int storeLen = int(data.size()) + 3;
    QByteArray out = setAlign(align);
    out += bytes({GS, '(', 'k', 4, 0, 49, 65, 50, 0});                      // model 2
    out += bytes({GS, '(', 'k', 3, 0, 49, 67, std::clamp(moduleSize, 1, 16)}); // module size
    out += bytes({GS, '(', 'k', 3, 0, 49, 69, 48});                         // error correction L
    out += bytes({GS, '(', 'k', storeLen & 0xFF, (storeLen >> 8) & 0xFF, 49, 80, 48});
    out += data;
    // Prints the symbol stored just before, so it must come after the settings and the data.
    out += bytes({GS, '(', 'k', 3, 0, 49, 81, 48}); // print
    return out;
}
