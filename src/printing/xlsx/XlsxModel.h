#pragma once
// The in-memory form of a workbook template and of the pages made from it: cells, styles, page
// setup and drawings. Read by XlsxTemplate, written by XlsxPackageWriter, drawn by the preview.
#include <QByteArray>
#include <QHash>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

class QPicture;

namespace xlsx {

// Rows and columns are 0-based here; "A1" is row 0, column 0.
constexpr int MaxRows = 1048576;
constexpr int MaxColumns = 16384;
constexpr double MmPerInch = 25.4;

inline quint64 cellKey(int row, int col) { return (quint64(quint32(row)) << 14) | quint32(col); }
inline int keyRow(quint64 key) { return int(key >> 14); }
inline int keyCol(quint64 key) { return int(key & 0x3FFF); }

QString columnName(int col);                      // 0 → "A", 26 → "AA"
QString cellName(int row, int col);               // (6, 1) → "B7"
bool parseCellName(QStringView text, int& row, int& col);  // "B7", "$B$7"; false when it is none

// The installed families that draw a font the templates name as Windows names it, first choice first:
// the Japanese Gothic and Mincho faces ("ＭＳ Ｐゴシック", "MS Mincho") map to BIZ UD, proportional or
// fixed as named, with Noto CJK behind it; other names are kept, with BIZ UD Gothic behind them for
// Japanese.
QStringList drawingFontFamilies(const QString& name);
QString drawingFontFamily(const QString& name);  // the first of them
// The Debian packages of the BIZ UD faces that this machine lacks, none when it has them all (Japanese
// then falls to Noto CJK, whose text a PDF gives back as other characters). Needs a QGuiApplication.
QStringList missingFontPackages();

struct CellRange {
    int row1 = 0, col1 = 0, row2 = 0, col2 = 0;  // inclusive, row1 <= row2, col1 <= col2
    bool intersects(const CellRange& o) const
    {
        return row1 <= o.row2 && o.row1 <= row2 && col1 <= o.col2 && o.col1 <= col2;
    }
    bool contains(int r, int c) const { return r >= row1 && r <= row2 && c >= col1 && c <= col2; }
    bool operator==(const CellRange&) const = default;
    QString toString() const;  // "A1:E1"
    static std::optional<CellRange> parse(QStringView text);
};

// A colour as the file states it: an ARGB value, a theme colour with tint, a palette index or "auto".
struct Color {
    enum class Kind : quint8 { None, Rgb, Theme, Indexed, Auto };
    Kind kind = Kind::None;
    quint32 argb = 0;
    int index = 0;  // theme or palette index
    double tint = 0;
    static Color rgb(quint32 rgb) { return {Kind::Rgb, 0xFF000000u | rgb, 0, 0}; }
    bool operator==(const Color&) const = default;
};

struct Font {
    QString name = QStringLiteral("Calibri");
    double size = 11;
    bool bold = false;
    bool italic = false;
    bool strike = false;
    QString underline;  // "", "single", "double", …
    Color color;
    int family = 0;
    int charset = -1;
    QString scheme;  // "minor", "major" or ""
    bool operator==(const Font&) const = default;
};

struct Fill {
    QString pattern = QStringLiteral("none");  // "none", "solid", "gray125", …
    Color fg;
    Color bg;
    bool operator==(const Fill&) const = default;
};

struct BorderSide {
    QString style;  // "" none, "thin", "medium", "hair", "double", …
    Color color;
    bool operator==(const BorderSide&) const = default;
};

struct Border {
    BorderSide left, right, top, bottom, diagonal;
    bool diagonalUp = false;
    bool diagonalDown = false;
    bool operator==(const Border&) const = default;
};

struct Alignment {
    QString horizontal;  // "", "left", "center", "right", "centerContinuous", …
    QString vertical;    // "", "top", "center", "bottom"
    bool wrap = false;
    bool shrink = false;
    int indent = 0;
    int rotation = 0;
    bool operator==(const Alignment&) const = default;
};

// The look of one cell (an entry of cellXfs). numFmt is the format code; builtinFormat keeps the id of a
// built-in format whose code depends on the reader's locale (-1 otherwise).
struct CellStyle {
    QString numFmt = QStringLiteral("General");
    int builtinFormat = -1;
    Font font;
    Fill fill;
    Border border;
    Alignment alignment;
    bool locked = true;
    bool hidden = false;
    bool operator==(const CellStyle&) const = default;
    bool isDateFormat() const;
};

struct CellValue {
    enum class Type : quint8 { Empty, Text, Number, Boolean, Error, Formula };
    Type type = Type::Empty;
    double number = 0;
    QString text;  // Text, Error (its code), Formula (its expression without "=")

    static CellValue ofText(const QString& s) { return {Type::Text, 0, s}; }
    static CellValue ofNumber(double d) { return {Type::Number, d, {}}; }
    bool isEmpty() const { return type == Type::Empty; }
    bool operator==(const CellValue&) const = default;
};

struct Cell {
    CellValue value;
    int style = 0;  // index into the report's style table
};

enum class Orientation : quint8 { Default, Portrait, Landscape };

struct PageMargins {  // millimetres
    double left = 17.78, right = 17.78, top = 19.05, bottom = 19.05, header = 7.62, footer = 7.62;
    bool operator==(const PageMargins&) const = default;
};

struct PageSetup {
    int paperSize = 9;  // 9 A4, 12 B4 (JIS)
    Orientation orientation = Orientation::Default;
    int scale = 100;        // percent, when not fitted
    bool fitToPage = false;  // fit to fitToWidth pages wide and fitToHeight high (0: any number)
    int fitToWidth = 1;
    int fitToHeight = 1;
    bool centerHorizontally = false;
    bool centerVertically = false;
    PageMargins margins;
    QString oddHeader;  // header and footer in the spreadsheet's codes (&L, &C, &R, &D, &P …)
    QString oddFooter;
    bool operator==(const PageSetup&) const = default;
};

struct ColumnSpan {  // <col min max width>, 0-based and inclusive
    int first = 0, last = 0;
    double width = 0;  // characters
    bool customWidth = false;
    bool hidden = false;
    int style = -1;
};

struct RowFormat {
    double height = -1;  // points; -1 the default
    bool customHeight = false;
    bool hidden = false;
    int style = -1;  // row style (an index into the style table) or -1
};

// One template sheet: what every page made from it starts with. Shared, never changed after loading.
struct SheetTemplate {
    QString name;
    int index = 0;  // position in the workbook
    std::vector<std::pair<quint64, Cell>> cells;  // sorted by key (row, then column)
    QHash<QString, quint64> placeholders;  // "**KIN" → its cell
    QHash<quint64, QString> placeholderAt;
    std::map<int, RowFormat> rows;
    std::vector<ColumnSpan> columns;
    double defaultRowHeight = 15;  // points
    double defaultColumnWidth = 8.43;  // characters
    std::vector<CellRange> merges;
    PageSetup setup;
    std::vector<QString> printAreas;  // "$A$1:$L$50" without the sheet
    QString printTitles;               // "$1:$3" or "" (repeated rows/columns, without the sheet)
    int maxRow = -1, maxCol = -1;      // the used range of the cells
    // Parts of the sheet's XML that pages copy as they are, by their position in the worksheet schema.
    std::vector<std::pair<int, std::string>> keptXml;
    std::string sheetPrXml;     // <sheetPr> without the page-fit flag, or empty
    std::string sheetPrFitXml;  // the same with it
    std::string rootAttributes; // namespace declarations the kept parts need
    bool tabSelected = false;

    const Cell* cellAt(int row, int col) const;
};

// A drawing placed on a page. Positions are millimetres from the top-left corner of the anchor cell.
struct Drawing {
    enum class Kind : quint8 { Picture, TextBox, Oval };
    struct Line {
        QString text;
        QString font;
        double size = 11;
    };
    Kind kind = Kind::Picture;
    int row = 0, col = 0;
    double x = 0, y = 0, width = 0, height = 0;
    QByteArray png;         // Picture: what the saved workbook holds
    // Picture: when set, print and PDF draw these vector commands instead, their vectorSize units
    // stretched over the drawing's box.
    std::shared_ptr<const QPicture> vector;
    QSizeF vectorSize;
    std::vector<Line> lines;  // TextBox
    double lineWidth = 0.75;  // Oval: points
    Color lineColor = Color::rgb(0x000000);
};

// A page: its template sheet, shared, and what was done to it. Cells that no write reached are read
// through to the template; a placeholder that no write reached reads empty and keeps its style.
struct Page {
    std::shared_ptr<const SheetTemplate> sheet;
    std::unordered_map<quint64, Cell> cells;  // written cells
    std::vector<CellRange> merges;            // merged on this page
    std::vector<CellRange> unmerges;          // template merges undone on this page
    std::set<int> hiddenColumns;              // template columns this page does not print
    std::optional<PageSetup> setup;           // copied from the sheet on the first change
    std::vector<Drawing> drawings;
    bool closed = false;

    const PageSetup& pageSetup() const { return setup ? *setup : sheet->setup; }
    PageSetup& editSetup()
    {
        if (!setup)
            setup = sheet->setup;
        return *setup;
    }
    // The cell as it prints; nullptr where neither the template nor a write put anything.
    std::optional<Cell> cellAt(int row, int col) const;
    std::vector<CellRange> effectiveMerges() const;
    // Whether the column prints at no width, by the template or by this page; the page's column spans,
    // the template's split where the page hides columns.
    bool columnHidden(int col) const;
    std::vector<ColumnSpan> columnSpans() const;
    int maxRow() const;
    int maxCol() const;
};

}  // namespace xlsx
