#pragma once
// ESC/POS byte builder for 58 mm and 80 mm thermal paper: styles, text, rows of columns in twelfths of
// the line, rules, raster images, QR codes, feeds, cuts and the buzzer. Text goes out as Latin-1; callers
// draw any other text as an image first.

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>
#include <algorithm>

enum class PaperSize { mm58, mm80 };
enum class PosAlign { left, center, right };
enum class PosFont { fontA, fontB };

struct PosStyles
{
    bool bold = false;
    PosAlign align = PosAlign::left;
    int height = 1; // 1 or 2 (3 on the opening size command)
    int width = 1;
    PosFont font = PosFont::fontA;

    bool operator==(const PosStyles &) const = default;
    static PosStyles boldLeft() { return {true}; }
    static PosStyles boldCenter() { return {true, PosAlign::center}; }
    static PosStyles boldRight() { return {true, PosAlign::right}; }
    static PosStyles plainCenter() { return {false, PosAlign::center}; }
    static PosStyles plainRight() { return {false, PosAlign::right}; }
};

struct PosColumn
{
    QString text;
    int width = 12; // twelfths of the line
    PosStyles styles;
};

class EscPosGenerator
{
public:
    explicit EscPosGenerator(PaperSize paper);

    PaperSize paper() const { return m_paper; }
    int widthDots() const { return m_paper == PaperSize::mm58 ? 384 : 576; }
    // Characters per line of a font at width 1.
    int charsPerLine(PosFont font = PosFont::fontA) const;
    // Characters per line in a style (a double width halves it).
    int charsPerLine(const PosStyles &styles) const { return charsPerLine(styles.font) / std::max(1, styles.width); }

    // ESC @, the Latin-1 code table and font A; the style state goes back to the default.
    QByteArray reset();
    // The style commands that differ from the current state.
    QByteArray setStyles(const PosStyles &styles);
    // The character size command (GS !) for any size 1..8.
    QByteArray setCharSize(int height, int width);
    // The text in the style, then line feeds (at least one).
    QByteArray text(const QString &text, const PosStyles &styles = {}, int linesAfter = 0);
    // One row of columns; a cell longer than its column continues on the next printed line.
    QByteArray row(const QList<PosColumn> &columns);
    // A cell's text as lines of at most `capacity` characters, broken at blanks where the words fit.
    static QStringList splitCell(const QString &text, int capacity);
    // A rule of `ch` across the line in the current font.
    QByteArray hr(char ch = '-');
    QByteArray emptyLines(int n);
    // ESC d n.
    QByteArray feed(int n);
    // Five line feeds and GS V 48 (full cut).
    QByteArray cut();
    // ESC B n 9 for n beeps (at most 9); nothing below 1.
    QByteArray beep(int n);
    // A raster image (GS v 0, normal density) placed by alignment; dark pixels print.
    QByteArray image(const QImage &image, PosAlign align = PosAlign::center);
    // The image in greys over white paper, its levels stretched from its darkest to its lightest grey:
    // painted into a black-and-white bill, a pale or coloured logo keeps its shape in ink.
    static QImage inkLevels(const QImage &image);
    // Stores and prints a QR code (GS ( k), model 2, error correction L; text as Latin-1.
    QByteArray qrcode(const QString &text, PosAlign align = PosAlign::center, int moduleSize = 5);

    // Latin-1 bytes of the text; control codes never pass (a tab becomes a space).
    static QByteArray latin1(const QString &text);

private:
    QByteArray setAlign(PosAlign align);
    QByteArray rowLine(const QList<PosColumn> &columns, const QList<QString> &cells);

    PaperSize m_paper;
    PosStyles m_current;
    bool m_known = false; // whether m_current reflects the printer's state
};
