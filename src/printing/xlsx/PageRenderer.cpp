/*
 * Turns a report page into marks on paper, or into a description of them. Both paths reduce the
 * page to a Geometry in millimetres, index its cells in a Grid working in hundredths of a
 * millimetre, and build TextRun and ShapeRun records with the final fonts and boxes. render()
 * paints header and footer, fills, texts, borders and drawings in that order, while model()
 * converts the records back to paper millimetres. Page indexes are 0-based here. The text layout
 * cache is handed out only on the thread that built the renderer; other threads measure and draw
 * directly.
 */
#include "PageRenderer.h"

#include "CellText.h"
#include "TXlsReport.h"
#include "TextLayouts.h"

#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QPageSize>
#include <QPicture>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <optional>

using namespace xlsx;

namespace {

// Drawing units: hundredths of a millimetre, so that fonts can be given in whole units at any zoom.
constexpr double U = 100.0;
constexpr double MmPerPoint = 25.4 / 72.0;
// Pixels here are the 96 per inch in which column widths are counted, not the device's: 64 of them
// make 16.93 mm on any printer.
constexpr double MmPerPixel = 25.4 / 96.0;
constexpr double CellPadMm = 0.55;    // text from the cell's sides, two pixels and a bit
// One indent step is nine of those pixels, about 2.38 mm, added on the side the text is aligned
// to.
constexpr double IndentMm = 9 * MmPerPixel;
// Bounds the walk in geometry() that lays a drawing's width over the columns. Hidden columns take
// nothing off the remaining width, so the walk needs a limit of its own. Rows are allowed four
// times as many.
constexpr int MaxExtraColumns = 256;  // how far drawings may stretch the used range

// Gives a colour for whatever index comes in, so callers need no range check. The special case of
// index 64 is sorted out in resolve() before this is called.
QRgb indexedColour(int i)
{
    static const QRgb palette[56] = {
        0x000000, 0xFFFFFF, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0xFF00FF, 0x00FFFF, 0x800000, 0x008000, 0x000080,
        0x808000, 0x800080, 0x008080, 0xC0C0C0, 0x808080, 0x9999FF, 0x993366, 0xFFFFCC, 0xCCFFFF, 0x660066, 0xFF8080,
        0x0066CC, 0xCCCCFF, 0x000080, 0xFF00FF, 0xFFFF00, 0x00FFFF, 0x800080, 0x800000, 0x008080, 0x0000FF, 0x00CCFF,
        0xCCFFFF, 0xCCFFCC, 0xFFFF99, 0x99CCFF, 0xFF99CC, 0xCC99FF, 0xFFCC99, 0x3366FF, 0x33CCCC, 0x99CC00, 0xFFCC00,
        0xFF9900, 0xFF6600, 0x666699, 0x969696, 0x003366, 0x339966, 0x003300, 0x333300, 0x993300, 0x993366, 0x333399,
        0x333333};
    if (i >= 0 && i < 8)
        return palette[i];
    // Indexes from 8 up address the same 56 entries shifted by eight, so 8 gives the same entry as
    // 0, and 63 reaches the last one, palette[55].
    if (i >= 8 && i < 64)
        return palette[i - 8];
    // Past the table 65 gives white, and what remains, negative indexes included, gives black.
    return i == 65 ? 0xFFFFFF : 0x000000;
}

QColor applyTint(QColor c, double tint)
{
    // An untinted colour skips the trip through HSL and so keeps its exact RGB values.
    if (tint == 0)
        return c;
    float h = 0, s = 0, l = 0;
    c.getHslF(&h, &s, &l);
    l = tint < 0 ? float(l * (1 + tint)) : float(l * (1 - tint) + tint);
    // The clamp matters because fromHslF answers an invalid colour for a lightness outside 0 to 1,
    // which a tint beyond -1 or 1 would produce.
    return QColor::fromHslF(h, s, std::clamp(l, 0.0f, 1.0f));
}

// The colour a file names; nullopt for none and "automatic" (the caller's default).
std::optional<QColor> resolve(const Color& c)
{
    // Theme colours come from this fixed table, indexed directly by the theme number; no palette
    // of the workbook is consulted here.
    static const QRgb theme[] = {0xFFFFFF, 0x000000, 0xE7E6E6, 0x44546A, 0x4472C4, 0xED7D31,
                                 0xA5A5A5, 0xFFC000, 0x5B9BD5, 0x70AD47, 0x0563C1, 0x954F72};
    switch (c.kind) {
    case Color::Kind::Rgb:
        // The alpha byte is overridden, so a colour stored with alpha 00 still prints opaque.
        return applyTint(QColor::fromRgb(c.argb | 0xFF000000u), c.tint);
    case Color::Kind::Indexed:
        // Left to the caller because the default depends on the use: text, borders and a pattern's
        // foreground fall back to black, a pattern's background to white.
        if (c.index == 64)
            return std::nullopt;
        return applyTint(QColor::fromRgb(indexedColour(c.index)), c.tint);
    case Color::Kind::Theme:
        if (c.index >= 0 && c.index < int(std::size(theme)))
            return applyTint(QColor::fromRgb(theme[c.index]), c.tint);
        // A theme index outside the table counts as no colour at all, so the caller's default
        // applies rather than a wrong entry.
        return std::nullopt;
    default:
        return std::nullopt;
    }
}

// The flat colour that stands for a cell's fill, or nullopt when nothing is to be painted.
// Patterns are not drawn as dots or hatching but blended into one colour.
std::optional<QColor> fillColour(const Fill& f)
{
    if (f.pattern.isEmpty() || f.pattern == u"none")
        return std::nullopt;
    const QColor fg = resolve(f.fg).value_or(QColor(Qt::black));
    if (f.pattern == u"solid")
        return fg;
    // Patterns print as the share of the foreground they show.
    const QColor bg = resolve(f.bg).value_or(QColor(Qt::white));
    // Pattern names not listed below, hatchings among them, print as an even mix of both colours.
    double share = 0.5;
    if (f.pattern == u"darkGray")
        share = 0.75;
    else if (f.pattern == u"lightGray")
        share = 0.25;
    else if (f.pattern == u"gray125")
        share = 0.125;
    else if (f.pattern == u"gray0625")
        share = 0.0625;
    // Blends one channel and rounds it. For lightGray with black on white the result is 0 * 0.25 +
    // 255 * 0.75 = 191.25, so 191.
    const auto mix = [share](int a, int b) { return int(std::lround(a * share + b * (1 - share))); };
    return QColor(mix(fg.red(), bg.red()), mix(fg.green(), bg.green()), mix(fg.blue(), bg.blue()));
}

// Width of a column by the template alone. The first span holding the column decides; a column in
// no span takes the sheet's default width.
double columnWidthMm(const SheetTemplate& sheet, int col)
{
    for (const ColumnSpan& s : sheet.columns)
        if (col >= s.first && col <= s.last) {
            // Zero width is how a hidden column is expressed from here on: its two edges coincide,
            // and the text pass skips cells without width.
            if (s.hidden || s.width <= 0)
                return 0;
            // Rounded to whole pixels before conversion, at seven pixels a character: a stored
            // width of 9.14 gives 63.98, so 64 pixels or 16.93 mm.
            return std::round(s.width * 7) * MmPerPixel;  // the stored width holds the 5-pixel padding
        }
    // The standard width is stored without its padding.
    const double w = sheet.defaultColumnWidth;
    // Seven pixels a character would make 59 of the usual 8.43, so that value is recognised, with
    // a small tolerance for its floating-point form, and given 64 pixels directly.
    const double px = std::abs(w - 8.43) < 1e-6 ? 64 : std::round(w * 7);
    return px * MmPerPixel;
}

// Adds the columns hidden on this one page to those the template hides. Layout code should measure
// through this overload, or its edges would disagree with the page's own columns.
double columnWidthMm(const Page& page, int col)
{
    return page.hiddenColumns.count(col) ? 0 : columnWidthMm(*page.sheet, col);
}

// Rows are stored in points and come back in millimetres: 15 points give 5.29 mm. A row without an
// entry takes the sheet's default height.
double rowHeightMm(const SheetTemplate& sheet, int row)
{
    const auto it = sheet.rows.find(row);
    if (it == sheet.rows.end())
        return sheet.defaultRowHeight * MmPerPoint;
    if (it->second.hidden)
        return 0;
    // A negative height means the row entry carries none of its own, while a height of 0 is kept
    // and collapses the row.
    return (it->second.height >= 0 ? it->second.height : sheet.defaultRowHeight) * MmPerPoint;
}

// The papers a sheet's page setup names by code, portrait; any other code prints on A4.
struct PaperKind {
    // Points at a string literal, so the struct can be copied freely and owns nothing.
    const char* name;
    QSizeF mm;
};
// pageLayout() switches over the same codes to pick Qt's page sizes. A paper added here must be
// added there too, or the device's sheet and the layout computed for it would differ.
PaperKind paperKind(int paperSize)
{
    switch (paperSize) {
    case 1: return {"Letter", {215.9, 279.4}};
    case 5: return {"Legal", {215.9, 355.6}};
    case 8: return {"A3", {297, 420}};
    case 11: return {"A5", {148, 210}};
    case 12: return {"B4", {257, 364}};  // JIS
    case 13: return {"B5", {182, 257}};  // JIS
    default: return {"A4", {210, 297}};
    }
}

QSizeF paperMm(int paperSize)
{
    return paperKind(paperSize).mm;
}

// Builds a font whose pixel is one drawing unit, 0.01 mm, because the painter is scaled by U
// before text is drawn. Eleven points become 11 * 0.3528 * 100, rounded to 388 pixels.
QFont drawingFont(const QString& name, double sizePt, bool bold, bool italic, bool underline, bool strike)
{
    QFont f;
    f.setFamilies(drawingFontFamilies(name));
    // At least one pixel, since QFont refuses a pixel size of zero or less.
    f.setPixelSize(std::max(1, int(std::lround(sizePt * MmPerPoint * U))));
    f.setBold(bold);
    f.setItalic(italic);
    f.setUnderline(underline);
    f.setStrikeOut(strike);
    // Without hinting the glyph advances grow almost in proportion to the size, which the
    // shrinking in fitText() and cellTexts() relies on.
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

// A missing or negative size falls back to 11 points, and a non-empty underline kind is drawn as
// Qt's plain underline.
QFont cellFont(const Font& font)
{
    return drawingFont(font.name, font.size > 0 ? font.size : 11, font.bold, font.italic, !font.underline.isEmpty(),
                       font.strike);
}

// Header and footer codes: &L, &C, &R sections; &P, &N, &D, &T, &A, &F fields; &&; &"font,style" and
// &nn (size) change the section's look; other codes are dropped.
struct HeaderPart {
    // One look for a whole section: size and bold are kept once, so a later code also restyles the
    // text before it. A size of 0 stands for the workbook's normal font size.
    QString text;
    double size = 0;
    bool bold = false;
};

// Splits a header or footer code into its left, centre and right texts with the fields filled in.
// "&L&14Page &P/&N" on page 2 of 5 puts "Page 2/5" at size 14 in the left part and leaves the
// other two empty.
std::array<HeaderPart, 3> headerParts(const QString& code, int page, int pages, const QDateTime& when,
                                      const QString& sheet)
{
    std::array<HeaderPart, 3> parts;
    // Text before a section code belongs to the centre.
    int section = 1;
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar c = code[i];
        // Ordinary characters are copied as they are, and so is an ampersand at the very end,
        // which has no code letter after it.
        if (c != u'&' || i + 1 >= code.size()) {
            parts[size_t(section)].text += c;
            continue;
        }
        const QChar k = code[++i];
        HeaderPart& p = parts[size_t(section)];
        switch (k.toUpper().unicode()) {
        case u'L': section = 0; break;
        case u'C': section = 1; break;
        case u'R': section = 2; break;
        case u'P': p.text += QString::number(page); break;
        case u'N': p.text += QString::number(pages); break;
        case u'D': p.text += when.date().toString(QStringLiteral("yyyy/MM/dd")); break;
        case u'T': p.text += when.time().toString(QStringLiteral("H:mm")); break;
        case u'A': p.text += sheet; break;
        case u'&': p.text += u'&'; break;
        case u'"': {
            // The font name is not applied; the quoted text is just searched for a bold style.
            // When the closing quote is missing, the rest of the code is taken as the quoted text
            // and nothing after it prints.
            const qsizetype end = code.indexOf(u'"', i + 1);
            const QString style = code.mid(i + 1, (end < 0 ? code.size() : end) - i - 1);
            p.bold = style.contains(u"Bold", Qt::CaseInsensitive) || style.contains(u"太字");
            i = end < 0 ? code.size() : end;
            break;
        }
        default:
            if (k.isDigit()) {
                // Reads the run of digits and leaves i on the last one, so that the loop's own
                // step moves to the character behind the size.
                qsizetype j = i;
                while (j < code.size() && code[j].isDigit())
                    ++j;
                p.size = code.mid(i, j - i).toDouble();
                i = j - 1;
            }
            break;
        }
    }
    return parts;
}

// Pen for a border style, in content units. The width is also handed back because a double border
// spaces its two lines by it.
QPen borderPen(const QString& style, const QColor& colour, double minWidth, double& width)
{
    // Styles without a branch below, thin among them, keep this solid 0.2 mm line.
    double mm = 0.2;
    Qt::PenStyle line = Qt::SolidLine;
    if (style == u"hair") {
        mm = 0.1;
        line = Qt::DotLine;
    } else if (style == u"dotted") {
        line = Qt::DotLine;
    } else if (style == u"dashed") {
        line = Qt::DashLine;
    } else if (style == u"dashDot" || style == u"slantDashDot") {
        line = Qt::DashDotLine;
    } else if (style == u"dashDotDot") {
        line = Qt::DashDotDotLine;
    } else if (style == u"medium") {
        mm = 0.45;
    } else if (style == u"mediumDashed") {
        mm = 0.45;
        line = Qt::DashLine;
    } else if (style == u"mediumDashDot") {
        mm = 0.45;
        line = Qt::DashDotLine;
    } else if (style == u"mediumDashDotDot") {
        mm = 0.45;
        line = Qt::DashDotDotLine;
    } else if (style == u"thick") {
        mm = 0.7;
    } else if (style == u"double") {
        mm = 0.15;
    }
    // Keeps a line at least one device pixel wide. On a 96 dpi device at scale 1 a pixel is about
    // 26.5 units, so a hair line of 10 units is raised to that; at 600 dpi a pixel is 4.2 units
    // and the 10 stay.
    width = std::max(mm * U, minWidth);
    // Flat caps end a line exactly at the cell's corner. Qt measures dash patterns in pen widths,
    // so a thicker pen also gets longer dashes.
    QPen pen(colour, width, line, Qt::FlatCap);
    return pen;
}

}  // namespace

struct PageRenderer::Geometry {
    // Already turned for landscape, unlike the portrait sizes in paperKind().
    QSizeF paper;
    PageMargins margins;
    CellRange area;
    // While this is true, the edge vectors hold nothing and the area means nothing; code must test
    // it before building a Grid or reading back().
    bool empty = true;
    std::vector<double> colX, rowY;  // mm from the area's top-left corner, one more than columns/rows
    // Applied on top of colX and rowY, which stay unscaled. The origin is already in paper
    // millimetres and must not be scaled again.
    double scale = 1;
    QPointF origin;  // mm on the paper
};

// Remembers the constructing thread as the owner of the layout cache; build the renderer on the
// thread that is to benefit from it.
PageRenderer::PageRenderer(const TXlsReport& report)
    : report_(report), owner_(std::this_thread::get_id()), layouts_(std::make_unique<TextLayouts>())
{
}

PageRenderer::~PageRenderer() = default;

// Keeps the cache to one thread without a lock. The workers of a page pipeline get nullptr here,
// and cellTexts() and render() then use plain font metrics and drawText instead.
TextLayouts* PageRenderer::layouts() const
{
    return std::this_thread::get_id() == owner_ ? layouts_.get() : nullptr;
}

int PageRenderer::pageCount() const { return report_.pageCount(); }

// Size in millimetres as the sheet lies, width and height swapped for landscape. An index outside
// the report answers A4 portrait.
QSizeF PageRenderer::paperSize(int page) const
{
    if (page < 0 || page >= report_.pageCount())
        return paperMm(9);
    const PageSetup& s = report_.page(page).pageSetup();
    const QSizeF p = paperMm(s.paperSize);
    return s.orientation == Orientation::Landscape ? p.transposed() : p;
}

// Names the paper with its portrait measures whatever the page's orientation, as in "A4 210 x 297
// mm".
QString PageRenderer::paperName(int page) const
{
    const PaperKind k = paperKind(page >= 0 && page < report_.pageCount() ? report_.page(page).pageSetup().paperSize : 9);
    return QStringLiteral("%1 %2 x %3 mm").arg(QLatin1String(k.name)).arg(k.mm.width()).arg(k.mm.height());
}

QPageLayout PageRenderer::pageLayout(int page) const
{
    const PageSetup* s = page >= 0 && page < report_.pageCount() ? &report_.page(page).pageSetup() : nullptr;
    QPageSize size;
    switch (s ? s->paperSize : 9) {
    case 12: size = QPageSize(QPageSize::JisB4); break;
    case 13: size = QPageSize(QPageSize::JisB5); break;
    case 8: size = QPageSize(QPageSize::A3); break;
    case 11: size = QPageSize(QPageSize::A5); break;
    case 1: size = QPageSize(QPageSize::Letter); break;
    case 5: size = QPageSize(QPageSize::Legal); break;
    default: size = QPageSize(QPageSize::A4); break;
    }
    const auto orientation = s && s->orientation == Orientation::Landscape ? QPageLayout::Landscape : QPageLayout::Portrait;
    // The layout has no margins because geometry() applies the sheet's own; margins set here as
    // well could shift the content twice.
    return QPageLayout(size, orientation, QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

// Finds what part of the sheet prints, where its column and row edges lie, and the scale and
// position that put it on one sheet of paper. It is worked out afresh on each call and touches no
// member state.
PageRenderer::Geometry PageRenderer::geometry(const Page& page) const
{
    Geometry g;
    const SheetTemplate& sheet = *page.sheet;
    const PageSetup& setup = page.pageSetup();
    const QSizeF p = paperMm(setup.paperSize);
    g.paper = setup.orientation == Orientation::Landscape ? p.transposed() : p;
    g.margins = setup.margins;

    std::optional<CellRange> area;
    // The first print area alone is read. With one in force, the drawings neither stretch the area
    // nor count in the fitting.
    if (!sheet.printAreas.empty())
        area = CellRange::parse(sheet.printAreas.front());
    // Without a print area, what must fit the paper is the cells' columns and rows and the drawings' own
    // far corners, not the whole columns and rows a drawing reaches into (labels on a blank sheet).
    std::optional<CellRange> cellArea;
    double drawRight = 0, drawBottom = 0;
    // Must be noted before area is filled in below, because the scaling further down still has to
    // know which case applied.
    const bool usedRange = !area.has_value();
    if (!area) {
        // A used range starts at the first row and column even when those are blank, so leading
        // empty cells keep their space on the paper.
        const int rows = page.maxRow(), cols = page.maxCol();
        if (rows >= 0 && cols >= 0)
            area = CellRange{0, 0, rows, cols};
        for (const CellRange& m : page.effectiveMerges())
            area = area ? CellRange{0, 0, std::max(area->row2, m.row2), std::max(area->col2, m.col2)} : CellRange{0, 0, m.row2, m.col2};
        cellArea = area;
        // Drawings stretch the used range to their far corner.
        for (const Drawing& d : page.drawings) {
            // With no cells at all the range starts as the drawing's anchor cell stretched back to
            // the first cell, which lets a sheet of labels alone still print.
            CellRange a = area.value_or(CellRange{0, 0, d.row, d.col});
            a.row2 = std::max(a.row2, d.row);
            a.col2 = std::max(a.col2, d.col);
            double right = d.x + d.width, bottom = d.y + d.height;
            {
                // The drawing's far corner from the sheet's top-left corner: the columns and rows
                // before the anchor, then the offset and size. Hidden ones add nothing.
                double left = 0, top = 0;
                for (int c = 0; c < d.col; ++c)
                    left += columnWidthMm(page, c);
                for (int r = 0; r < d.row; ++r)
                    top += rowHeightMm(sheet, r);
                drawRight = std::max(drawRight, left + right);
                drawBottom = std::max(drawBottom, top + bottom);
            }
            // Spends the drawing's reach column by column. Anchored in column 2 with offset 5 and
            // width 40 mm over columns of 16.93 mm, the 45 mm last through columns 2, 3 and 4, so
            // the range ends at column 4.
            for (int c = d.col; right > 0 && c < d.col + MaxExtraColumns && c < MaxColumns; ++c) {
                a.col2 = std::max(a.col2, c);
                right -= columnWidthMm(page, c);
            }
            for (int r = d.row; bottom > 0 && r < d.row + MaxExtraColumns * 4 && r < MaxRows; ++r) {
                a.row2 = std::max(a.row2, r);
                bottom -= rowHeightMm(sheet, r);
            }
            area = a;
        }
    }
    // Paper and margins are already filled in at this point, so a page without content can still
    // print its header and footer.
    if (!area)
        return g;
    g.area = *area;
    g.empty = false;
    // Running sums: edge i is the left side of the area's column i, and the last entry is the full
    // width. A hidden column shows as two equal edges.
    g.colX.reserve(size_t(area->col2 - area->col1 + 2));
    g.colX.push_back(0);
    for (int c = area->col1; c <= area->col2; ++c)
        g.colX.push_back(g.colX.back() + columnWidthMm(page, c));
    g.rowY.reserve(size_t(area->row2 - area->row1 + 2));
    g.rowY.push_back(0);
    for (int r = area->row1; r <= area->row2; ++r)
        g.rowY.push_back(g.rowY.back() + rowHeightMm(sheet, r));

    // The extent that has to fit the paper. It starts as whole columns and rows and is narrowed
    // next when drawings stretched the range into columns they only partly cover.
    double cw = g.colX.back(), ch = g.rowY.back();
    if (usedRange && !page.drawings.empty()) {
        double cellsW = 0, cellsH = 0;
        if (cellArea) {
            // The extra 1 picks the right edge of the last cell column rather than its left. The
            // range starts at column 0 in this case, so these edges and the drawings' corners
            // share one origin.
            cellsW = g.colX[size_t(cellArea->col2 - g.area.col1 + 1)];
            cellsH = g.rowY[size_t(cellArea->row2 - g.area.row1 + 1)];
        }
        cw = std::max(cellsW, drawRight);
        ch = std::max(cellsH, drawBottom);
    }
    // At least 1 mm of room remains, so margins larger than the paper cannot give a zero or
    // negative scale.
    const double pw = std::max(1.0, g.paper.width() - g.margins.left - g.margins.right);
    const double ph = std::max(1.0, g.paper.height() - g.margins.top - g.margins.bottom);
    double s = 1;
    // Fitting can shrink but not enlarge, as s starts at 1. A width or height count of 0 sets no
    // limit that way: with 190 mm of room, 300 mm of columns and one page wide, s becomes 0.633.
    if (setup.fitToPage) {
        if (setup.fitToWidth > 0 && cw > 0)
            s = std::min(s, pw * setup.fitToWidth / cw);
        if (setup.fitToHeight > 0 && ch > 0)
            s = std::min(s, ph * setup.fitToHeight / ch);
    } else {
        // The scale is a percentage, held between 10 and 400 before it becomes a factor.
        s = std::clamp(setup.scale, 10, 400) / 100.0;
    }
    // One report page is one sheet of paper: what would spill over is shrunk instead.
    if (cw * s > pw + 1e-6)
        s = pw / cw;
    // Tested with the scale the width may just have reduced. Since s can only fall here, the width
    // keeps fitting. For content of 250 x 300 mm in 190 x 277 mm, the width gives 0.76 and the
    // height then needs 228 mm, so nothing more is taken off.
    if (ch * s > ph + 1e-6)
        s = ph / ch;
    g.scale = s;
    // Centring shares out what the scaled content leaves free: 100 mm in 190 mm of room moves 45
    // mm in from the left margin.
    g.origin = QPointF(g.margins.left + (setup.centerHorizontally ? (pw - cw * s) / 2 : 0),
                       g.margins.top + (setup.centerVertically ? (ph - ch * s) / 2 : 0));
    return g;
}

double PageRenderer::contentScale(int page) const
{
    if (page < 0 || page >= report_.pageCount())
        return 1;
    return geometry(report_.page(page)).scale;
}

// Covers the whole columns and rows of the area, in paper millimetres. It can be larger than the
// extent the scale was fitted to, when a drawing reaches only partly into the last column or row.
QRectF PageRenderer::contentRect(int page) const
{
    if (page < 0 || page >= report_.pageCount())
        return {};
    const Geometry g = geometry(report_.page(page));
    if (g.empty)
        return {};
    return QRectF(g.origin, QSizeF(g.colX.back() * g.scale, g.rowY.back() * g.scale));
}


// The cells of a page's area, each with its merged range, in content units (U a millimetre).
struct PageRenderer::Grid {
    struct Slot {
        // Unset where the page has no cell; such a slot has neither style nor text and is passed
        // over by the drawing steps.
        std::optional<Cell> cell;
        int merge = -1;  // index into merges, -1 outside every merge
    };
    // Both are references, so page and geometry must outlive the grid, and the geometry must not
    // be empty.
    const Page& page;
    const Geometry& g;
    std::vector<CellRange> merges;
    std::vector<Slot> places;
    int cols = 0;

    Grid(const Page& p, const Geometry& geometry) : page(p), g(geometry)
    {
        const CellRange& a = g.area;
        // Has to be set before slot() is first called, as it is the row stride of places.
        cols = a.col2 - a.col1 + 1;
        // Merges are cut to the area so that marking their cells below stays inside places. A
        // merge starting outside the area is then anchored at its first cell inside.
        for (const CellRange& m : page.effectiveMerges())
            if (m.intersects(a))
                merges.push_back(CellRange{std::max(m.row1, a.row1), std::max(m.col1, a.col1), std::min(m.row2, a.row2),
                                           std::min(m.col2, a.col2)});
        places.resize(size_t(a.row2 - a.row1 + 1) * size_t(cols));
        for (int r = a.row1; r <= a.row2; ++r)
            for (int c = a.col1; c <= a.col2; ++c)
                slot(r, c).cell = page.cellAt(r, c);
        for (size_t i = 0; i < merges.size(); ++i)
            for (int r = merges[i].row1; r <= merges[i].row2; ++r)
                for (int c = merges[i].col1; c <= merges[i].col2; ++c)
                    slot(r, c).merge = int(i);
    }
    // Row after row, counted from the area's corner. There is no range check: row and column must
    // lie inside the area.
    Slot& slot(int r, int c) { return places[size_t(r - g.area.row1) * size_t(cols) + size_t(c - g.area.col1)]; }
    const Slot& slot(int r, int c) const
    {
        return places[size_t(r - g.area.row1) * size_t(cols) + size_t(c - g.area.col1)];
    }
    // Edges rather than cells, so one past the last column or row is valid and gives the far side.
    double x(int c) const { return g.colX[size_t(c - g.area.col1)] * U; }
    double y(int r) const { return g.rowY[size_t(r - g.area.row1)] * U; }
    // A cell inside a merge answers the rectangle of the whole merge, whichever of its cells is
    // asked.
    QRectF rectOf(int r, int c) const
    {
        const Slot& s = slot(r, c);
        if (s.merge >= 0) {
            const CellRange& m = merges[size_t(s.merge)];
            return QRectF(QPointF(x(m.col1), y(m.row1)), QPointF(x(m.col2 + 1), y(m.row2 + 1)));
        }
        return QRectF(QPointF(x(c), y(r)), QPointF(x(c + 1), y(r + 1)));
    }
    // True for the one cell that speaks for its range. Fills, texts and diagonals go through this
    // test, so a merge gets them once.
    bool isAnchor(int r, int c) const
    {
        const Slot& s = slot(r, c);
        return s.merge < 0 || (merges[size_t(s.merge)].row1 == r && merges[size_t(s.merge)].col1 == c);
    }
    // Whether text may run over this cell. Merged cells do not qualify even when blank; a cell
    // with a style but no value does.
    bool emptyAt(int r, int c) const
    {
        const Slot& n = slot(r, c);
        return n.merge < 0 && (!n.cell || n.cell->value.isEmpty());
    }
    // Where drawings are anchored: a column or row past the area still counts its width or height.
    double anchorX(int col) const
    {
        // An anchor left of a print area is moved to its left edge; one right of it is measured on
        // beyond the area in the loop below. anchorY() does the same for rows.
        if (col <= g.area.col2)
            return x(std::max(col, g.area.col1));
        double w = x(g.area.col2 + 1);
        for (int k = g.area.col2 + 1; k < col; ++k)
            w += columnWidthMm(page, k) * U;
        return w;
    }
    double anchorY(int row) const
    {
        if (row <= g.area.row2)
            return y(std::max(row, g.area.row1));
        double h = y(g.area.row2 + 1);
        for (int k = g.area.row2 + 1; k < row; ++k)
            h += rowHeightMm(*page.sheet, k) * U;
        return h;
    }
};

// One text as it is drawn, in content units.
struct PageRenderer::TextRun {
    // Row and col are set for a cell's text and drawing for a text box line; the other kind stays
    // at -1, which tells the two apart.
    int row = -1, col = -1, drawing = -1;
    QString text;
    // The cell is the full, possibly merged rectangle; box is where the text is aligned, inside
    // the padding; clip is where ink is allowed, wider than the cell when text runs over
    // neighbours.
    QRectF cell, box, clip;
    QFont font;
    // The size before fitting, kept so that model() can report how far a text was shrunk.
    double templatePixels = 0;
    int flags = 0;
    QColor colour;
    // Set when fitting put the text on more lines than it came with, or left the breaking to the
    // word wrap.
    bool wrapped = false;
};

// A text box or an oval, in content units, with the texts of a text box.
struct PageRenderer::ShapeRun {
    int drawing = 0;
    // Points into the page's drawings and stays valid only as long as that list is unchanged.
    const Drawing* source = nullptr;
    QRectF rect;
    bool outlined = false, filled = false;
    std::vector<TextRun> lines;
};

namespace {

// The legible minimum in content units. It is compared before the page's scale is applied, so text
// on a shrunk page can end up smaller on paper.
constexpr double MinTextPixels = PageRenderer::MinTextPoints * MmPerPoint * U;
constexpr double LinePadMm = 0.3;  // a block of lines keeps off the cell's top and bottom borders

QFont withPixels(QFont f, double pixels)
{
    // Cuts the fraction off instead of rounding, so a size computed to fit is not raised past its
    // room.
    f.setPixelSize(std::max(1, int(pixels)));
    return f;
}

// The size of text laid out as it is drawn; with wrap, broken into lines `width` wide.
QSizeF textSize(const QFont& font, const QString& text, double width, bool wrap)
{
    const QFontMetricsF m(font);
    // A single line needs no layout, just its advance and the font's line height.
    if (!wrap && !text.contains(u'\n'))
        return {m.horizontalAdvance(text), m.height()};
    const int flags = int(Qt::AlignLeft | Qt::AlignTop) | (wrap ? int(Qt::TextWordWrap) : 0);
    return m.boundingRect(QRectF(0, 0, std::max(1.0, width), 1e9), flags, text).size();
}

// The largest pixel size from `low` to `high` at which the text fits the box, -1 when even `low` does not.
double largestFitting(const QFont& font, const QString& text, const QSizeF& room, bool wrap, double low, double high)
{
    // The half unit of slack, 0.005 mm, absorbs rounding in the metrics.
    const auto fits = [&](double px) {
        const QSizeF s = textSize(withPixels(font, px), text, room.width(), wrap);
        return s.width() <= room.width() + 0.5 && s.height() <= room.height() + 0.5;
    };
    if (!fits(low))
        return -1;
    if (fits(high))
        return high;
    // Halves the interval while lo is known to fit and hi known not to, down to one pixel. The
    // answer is therefore a size that passed the test, provided smaller text fits wherever larger
    // does.
    double lo = low, hi = high;
    while (hi - lo > 1) {
        const double mid = std::floor((lo + hi) / 2);
        (fits(mid) ? lo : hi) = mid;
    }
    return lo;
}

// A text that is too wide for its room: drawn smaller down to the legible minimum on one line, else
// wrapped at the largest size whose lines fit the cell's height, else at the minimum, cut at the edge.
void fitText(PageRenderer::TextRun& run, double roomWidth, double lineWidth)
{
    // Called with text known to be wider than its room. roomWidth counts the empty neighbours it
    // may run over; lineWidth is the cell's own width, since wrapped text stays at home.
    const double px = run.font.pixelSize();
    // A font already below the minimum keeps its size as the lower bound, so fitting does not
    // enlarge it.
    const double floor = std::min(px, MinTextPixels);
    const double width = QFontMetricsF(run.font).horizontalAdvance(run.text);
    double smaller = px * roomWidth / width;
    // Hinting-free advances scale almost linearly: one check makes sure of it.
    if (smaller >= floor) {
        // Takes off at most three more pixels if the estimate is still too wide. A 388 pixel text
        // 5000 wide in a room of 4000 starts from 310.4, set as 310.
        for (int i = 0; i < 3 && QFontMetricsF(withPixels(run.font, smaller)).horizontalAdvance(run.text) > roomWidth; ++i)
            smaller -= 1;
        if (smaller >= floor) {
            run.font = withPixels(run.font, smaller);
            return;
        }
    }
    const QSizeF block(lineWidth, run.box.height() - 2 * LinePadMm * U);
    const double minLine = QFontMetricsF(withPixels(run.font, floor)).height();
    // Wrapping pays only if two lines at the smallest size fit the height; otherwise the text
    // stays on one line and the clip cuts it.
    if (block.height() >= 2 * minLine) {
        const double wrapped = largestFitting(run.font, run.text, block, true, floor, px);
        // When even the smallest size overflows in height, the text is wrapped at that size and
        // the clip takes the rest.
        run.font = withPixels(run.font, wrapped > 0 ? wrapped : floor);
        run.flags |= int(Qt::TextWordWrap);
        run.wrapped = true;
        return;
    }
    run.font = withPixels(run.font, floor);
}

// Where a reader accepts a line break in a heading: before the index. After a space or a closing or
// separating mark, before an opening one, and where a word of kana gives way to one of kanji (でんさい|譲渡,
// 支払い|金額) or kanji to katakana; never inside a word of one script, a number or a number and its unit
// (2015年01月), nor between a label and the number after it (FAX 049-000-1201).
enum class Script { Other, Hiragana, Katakana, Kanji };
// Sorts a character for breakBefore(). The middle dot U+30FB is kept out of katakana because it
// separates words, and the repetition mark U+3005 counts as kanji so that it stays with the
// character it repeats.
Script scriptOf(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= 0x3041 && u <= 0x309F)
        return Script::Hiragana;
    if ((u >= 0x30A0 && u <= 0x30FF && u != 0x30FB) || (u >= 0xFF66 && u <= 0xFF9F))
        return Script::Katakana;
    if ((u >= 0x4E00 && u <= 0x9FFF) || (u >= 0x3400 && u <= 0x4DBF) || u == 0x3005)
        return Script::Kanji;
    return Script::Other;
}

// Looks at the characters on both sides of i, so i must be at least 1 and inside the text.
bool breakBefore(const QString& text, qsizetype i)
{
    static const QString after = QStringLiteral("、。，．・；）］】」』〉》,;)]");
    static const QString before = QStringLiteral("（［【「『〈《([");
    const QChar p = text.at(i - 1), c = text.at(i);
    // A space, digit or closing mark may not start a line even after a mark that allows a break,
    // which keeps "FAX 049" together.
    if (p.isSpace() || after.contains(p) || before.contains(c))
        return !c.isSpace() && !c.isDigit() && !after.contains(c);
    // Kanji followed by hiragana is not a break, since the kana usually ends the word: 支払い金額 can
    // break before 金 but not before い.
    const Script a = scriptOf(p), b = scriptOf(c);
    return (b == Script::Kanji && (a == Script::Hiragana || a == Script::Katakana)) ||
           (a == Script::Kanji && b == Script::Katakana);
}

// The text's lines at the font when broken only where a reader accepts it, each within width; nullopt
// when a word is wider or a line would hold a single character.
std::optional<QStringList> readerLines(const QFont& font, const QString& text, double width)
{
    const QFontMetricsF m(font);
    QStringList lines;
    for (const QString& paragraph : text.split(u'\n')) {
        QStringList words;
        qsizetype from = 0;
        // Cuts the paragraph into unbreakable pieces. An empty paragraph still gives one empty
        // piece, so blank lines survive.
        for (qsizetype i = 1; i < paragraph.size(); ++i)
            if (breakBefore(paragraph, i)) {
                words << paragraph.mid(from, i - from);
                from = i;
            }
        words << paragraph.mid(from);
        QString line;
        for (const QString& w : std::as_const(words)) {
            const QString joined = line + w;
            // Fills lines greedily. Joined text is measured trimmed, so a space at the line's end
            // does not count; a first word is taken even when too wide and is caught by the check
            // at the end.
            if (line.isEmpty() || m.horizontalAdvance(joined.trimmed()) <= width) {
                line = joined;
                continue;
            }
            lines << line.trimmed();
            line = w;
        }
        lines << line.trimmed();
    }
    for (const QString& l : std::as_const(lines))
        if (m.horizontalAdvance(l) > width || (lines.size() > 1 && l.size() == 1))
            return std::nullopt;
    return lines;
}

// A heading in a cell that wraps: at its own size when its lines fit; else drawn smaller on the lines
// it has, down to the legible minimum, unless that takes it below four fifths of its size and breaking
// it where a reader accepts it keeps it larger; else broken where a reader accepts it; else in lines
// wherever they break, at the largest size that fits or the minimum.
void fitLines(PageRenderer::TextRun& run, const QSizeF& room)
{
    // The room passed in has the top and bottom line padding already taken off. The caller has set
    // the word wrap flag, so this function chooses only size and line breaks.
    const double px = run.font.pixelSize();
    const double floor = std::min<double>(px, MinTextPixels);
    // The lines the text brings along; more than this number after fitting means it was wrapped.
    const int given = int(run.text.count(u'\n')) + 1;
    const auto asGiven = [&](double size) {
        const QFont f = withPixels(run.font, size);
        const QFontMetricsF m(f);
        for (const QString& l : run.text.split(u'\n'))
            if (m.horizontalAdvance(l) > room.width() + 0.5)
                return false;
        // A single line may use the full cell height, so the padding is added back for it; several
        // lines must keep clear of the borders.
        return m.height() * given <= (given > 1 ? room.height() : room.height() + 2 * LinePadMm * U) + 0.5;
    };
    if (asGiven(px))
        return;
    double smaller = 0;
    if (asGiven(floor)) {
        // The same halving as in largestFitting(), but with the text's own line breaks kept.
        double lo = floor, hi = px;
        while (hi - lo > 1) {
            const double mid = std::floor((lo + hi) / 2);
            (asGiven(mid) ? lo : hi) = mid;
        }
        smaller = lo;
        // From 388 pixels the limit is 310.4: a fit at 320 is taken at once, while one at 280
        // first has to compete with breaking the lines.
        if (smaller >= 0.8 * px) {
            run.font = withPixels(run.font, smaller);
            return;
        }
    }
    // Tries sizes downwards and stops at the one the unbroken lines would reach, so breaking is
    // chosen only when it gives larger text.
    for (double size = px; size >= floor && size > smaller; size -= 1) {
        const QFont f = withPixels(run.font, size);
        const std::optional<QStringList> lines = readerLines(f, run.text, room.width());
        if (lines && QFontMetricsF(f).height() * lines->size() <= room.height() + 0.5) {
            run.font = f;
            // The breaks are written into the text, so measuring and drawing later meet the same
            // lines.
            run.text = lines->join(u'\n');
            run.wrapped = lines->size() > given;
            return;
        }
    }
    if (smaller > 0) {
        run.font = withPixels(run.font, smaller);
        return;
    }
    // No sensible break worked, so the word wrap may break wherever Qt allows. If that does not
    // fit either, the minimum size is used and the clip cuts it.
    const double fits = largestFitting(run.font, run.text, room, true, floor, px);
    run.font = withPixels(run.font, fits > 0 ? fits : floor);
    run.wrapped = true;
}

}  // namespace

// Must run before the painter is moved and scaled to the content, as its positions are paper
// coordinates and its fonts ignore the sheet's scale.
void PageRenderer::drawHeaderFooter(QPainter& painter, int index, const Geometry& g, const QDateTime& when) const
{
    const Page& page = report_.page(index);
    const CellStyle& normal = report_.style(0);
    const PageSetup& setup = page.pageSetup();
    const auto draw = [&](const QString& code, bool top) {
        if (code.isEmpty())
            return;
        // Pages are numbered within the whole report, so printing only a part of it does not
        // change the numbers or the total.
        const auto parts = headerParts(code, index + 1, report_.pageCount(), when, page.sheet->name);
        // The three parts share the full width between the margins and differ by alignment alone;
        // long ones can run into each other.
        const double left = g.margins.left * U, right = (g.paper.width() - g.margins.right) * U;
        for (int i = 0; i < 3; ++i) {
            const HeaderPart& part = parts[size_t(i)];
            if (part.text.isEmpty())
                continue;
            const QFont f = drawingFont(normal.font.name, part.size > 0 ? part.size : normal.font.size, part.bold, false,
                                        false, false);
            painter.setFont(f);
            painter.setPen(Qt::black);
            const double h = QFontMetricsF(f).height() * (part.text.count(u'\n') + 1);
            // A header hangs down from its margin, while a footer stands on its own: its height is
            // subtracted, so extra lines grow upwards.
            const double y = top ? g.margins.header * U : (g.paper.height() - g.margins.footer) * U - h;
            const Qt::Alignment a = i == 0 ? Qt::AlignLeft : i == 1 ? Qt::AlignHCenter : Qt::AlignRight;
            painter.drawText(QRectF(left, y, right - left, h), int(a | Qt::AlignTop), part.text);
        }
    };
    draw(setup.oddHeader, true);
    draw(setup.oddFooter, false);
}

void PageRenderer::drawFills(QPainter& painter, const Grid& grid, const QRectF& visible) const
{
    const CellRange& a = grid.g.area;
    painter.setPen(Qt::NoPen);
    for (int r = a.row1; r <= a.row2; ++r)
        for (int c = a.col1; c <= a.col2; ++c) {
            const Grid::Slot& s = grid.slot(r, c);
            // A merge is painted once over its full rectangle, with the fill of its anchor cell.
            if (!s.cell || !grid.isAnchor(r, c))
                continue;
            if (const auto fill = fillColour(report_.style(s.cell->style).fill)) {
                const QRectF rect = grid.rectOf(r, c);
                if (rect.intersects(visible))
                    painter.fillRect(rect, *fill);
            }
        }
}

// Decides for each visible cell how its text looks and where it goes, without drawing. render()
// passes the visible part and model() the whole area, so the fitting rules live in one place.
std::vector<PageRenderer::TextRun> PageRenderer::cellTexts(const Grid& grid, const QRectF& visible,
                                                         TextLayouts* layouts) const
{
    const auto advance = [layouts](const QFont& font, const QString& text) {
        return layouts ? layouts->advance(font, text) : QFontMetricsF(font).horizontalAdvance(text);
    };
    const CellRange& a = grid.g.area;
    const bool date1904 = report_.workbook().date1904;
    std::vector<TextRun> runs;
    // Fonts are built once per style index and call. Runs get copies, so shrinking one text leaves
    // the others of that style alone.
    QHash<int, QFont> fonts;
    for (int r = a.row1; r <= a.row2; ++r) {
        // Rows out of sight are skipped by their own edges, before any of their texts is formatted
        // or measured.
        if (grid.y(r) > visible.bottom() || grid.y(r + 1) < visible.top())
            continue;
        for (int c = a.col1; c <= a.col2; ++c) {
            const Grid::Slot& s = grid.slot(r, c);
            if (!s.cell || s.cell->value.isEmpty() || !grid.isAnchor(r, c))
                continue;
            // A hidden column or row prints nothing of its cells, not even text running over.
            const QRectF box = grid.rectOf(r, c);
            if (box.width() <= 0 || box.height() <= 0)
                continue;
            const CellStyle& st = report_.style(s.cell->style);
            const CellText t = formatCell(s.cell->value, st, date1904);
            if (t.text.isEmpty())
                continue;
            // Keyed by the cell's style index, which determines the font fully.
            auto fit = fonts.find(s.cell->style);
            if (fit == fonts.end())
                fit = fonts.insert(s.cell->style, cellFont(st.font));
            TextRun run;
            run.row = r;
            run.col = c;
            run.text = t.text;
            run.font = *fit;
            run.templatePixels = fit->pixelSize();
            run.cell = box;
            // A colour from the number format wins over the font's, and black serves when neither
            // names one.
            run.colour = t.color.value_or(resolve(st.font.color).value_or(QColor(Qt::black)));
            const QString& h = st.alignment.horizontal;
            Qt::Alignment align = Qt::AlignLeft;
            // Without a horizontal setting the value decides: booleans are centred, numbers and
            // dates go right, other text left.
            if (h == u"center" || h == u"centerContinuous" || h == u"distributed" ||
                (h.isEmpty() && s.cell->value.type == CellValue::Type::Boolean))
                align = Qt::AlignHCenter;
            else if (h == u"right" || (h.isEmpty() && t.numeric))
                align = Qt::AlignRight;
            const QString& v = st.alignment.vertical;
            // Bottom is the default, and unknown names end up there too.
            align |= v == u"top"                                              ? Qt::AlignTop
                     : v == u"center" || v == u"distributed" || v == u"justify" ? Qt::AlignVCenter
                                                                                : Qt::AlignBottom;
            const bool multiLine = st.alignment.wrap || t.text.contains(u'\n');
            run.flags = int(align) | (multiLine ? int(Qt::TextWordWrap) : 0);
            const double indent = st.alignment.indent * IndentMm * U;
            // Indent counts on the aligned side and is ignored for centred text. Left aligned with
            // two steps, the text starts 55 + 476 = 531 units from the cell's edge.
            run.box = run.cell.adjusted(CellPadMm * U + ((align & Qt::AlignLeft) ? indent : 0), 0,
                                        -CellPadMm * U - ((align & Qt::AlignRight) ? indent : 0), 0);
            run.clip = run.cell;
            if (multiLine) {
                // A block of two or more lines keeps off the borders.
                fitLines(run, QSizeF(run.box.width(), run.box.height() - 2 * LinePadMm * U));
                const QSizeF need = textSize(run.font, run.text, run.box.width(), true);
                // More than one and a half line heights means at least two lines. fitLines() has
                // already kept this padding free, so the adjusted box still holds the block.
                if (need.height() > 1.5 * QFontMetricsF(run.font).height())
                    run.box.adjust(0, LinePadMm * U, 0, -LinePadMm * U);
                runs.push_back(std::move(run));
                continue;
            }
            const double width = advance(run.font, run.text);
            if (width <= run.box.width()) {
                runs.push_back(std::move(run));
                continue;
            }
            // This shrinking has no legible minimum: a number with digits cut off would read as a
            // different number.
            if (t.numeric || st.alignment.shrink) {
                // A number that does not fit is drawn smaller rather than cut.
                run.font = withPixels(run.font, run.font.pixelSize() * run.box.width() / width);
                runs.push_back(std::move(run));
                continue;
            }
            // Text runs on over empty neighbours, as the spreadsheet prints it, but never across a ruled
            // line between cells: there it keeps to its cell.
            const bool right = align & Qt::AlignLeft, left = align & Qt::AlignRight, both = align & Qt::AlignHCenter;
            // Tells whether a line is drawn between leftCol and the column after it. Either
            // neighbour's style can hold that line, so both are asked; both columns must lie
            // inside the area.
            const auto ruled = [&](int leftCol) {
                const auto side = [&](int col, bool rightSide) {
                    const Grid::Slot& n = grid.slot(r, col);
                    if (!n.cell)
                        return false;
                    const Border& b = report_.style(n.cell->style).border;
                    const QString& line = rightSide ? b.right.style : b.left.style;
                    return !line.isEmpty() && line != u"none";
                };
                return side(leftCol, true) || side(leftCol + 1, false);
            };
            // Width still missing. In a column of 1693 units the box is 1583 wide, so a text of
            // 3000 lacks 1417, and one empty neighbour of the same width covers it.
            double need = width - run.box.width();
            int cl = c, cr = c;
            // Text in a merge stays in it. Elsewhere the range grows a column at a time, on both
            // sides per round for centred text, until the text fits or nothing more is free.
            while (s.merge < 0 && need > 0) {
                bool grown = false;
                // The range test comes first because emptyAt() and ruled() read the neighbour's
                // slot unchecked.
                if ((right || both) && cr + 1 <= a.col2 && grid.emptyAt(r, cr + 1) && !ruled(cr)) {
                    ++cr;
                    need -= grid.x(cr + 1) - grid.x(cr);
                    grown = true;
                }
                if ((left || both) && cl - 1 >= a.col1 && grid.emptyAt(r, cl - 1) && !ruled(cl - 1)) {
                    --cl;
                    need -= grid.x(cl + 1) - grid.x(cl);
                    grown = true;
                }
                if (!grown)
                    break;
            }
            // The cell's padded width plus the full widths of the columns gained, 1583 + 1693 =
            // 3276 in that example.
            const double room = run.box.width() + (grid.x(cr + 1) - grid.x(cl)) - run.cell.width();
            if (need > 0)
                fitText(run, room, run.box.width());
            if (!run.wrapped && (cl != c || cr != c)) {
                // Measured again, since fitText() may have made the font smaller.
                const double drawn = advance(run.font, run.text);
                run.clip = QRectF(QPointF(grid.x(cl), run.cell.top()), QPointF(grid.x(cr + 1), run.cell.bottom()));
                if (both) {
                    // Centred text stays centred on its own cell, however unevenly the neighbours
                    // were taken. The extra unit on each side keeps rounding from cutting it.
                    const double mid = run.box.center().x();
                    run.box = QRectF(mid - drawn / 2 - 1, run.box.top(), drawn + 2, run.box.height());
                } else if (right) {
                    // The box grows away from the aligned edge, so the text starts where it would
                    // without running over; the padding there is kept.
                    run.box.setRight(std::max(run.box.right(), run.box.left() + drawn + 1));
                } else {
                    run.box.setLeft(std::min(run.box.left(), run.box.right() - drawn - 1));
                }
            }
            runs.push_back(std::move(run));
        }
    }
    return runs;
}

// Cells are drawn row by row with their own borders, so on a shared edge the line of the cell to
// the right or below lies on top.
void PageRenderer::drawBorders(QPainter& painter, const Grid& grid, const QRectF& visible, double minLine) const
{
    const CellRange& a = grid.g.area;
    painter.setBrush(Qt::NoBrush);
    const auto line = [&](const BorderSide& side, QPointF from, QPointF to, bool vertical) {
        if (side.style.isEmpty() || side.style == u"none")
            return;
        double width = 0;
        QPen pen = borderPen(side.style, resolve(side.color).value_or(QColor(Qt::black)), minLine, width);
        painter.setPen(pen);
        if (side.style == u"double") {
            // The distance between the two lines' centres. At the usual 15 units of width it is
            // 30, which leaves a white gap as wide as one line.
            const double gap = std::max(0.25 * U, 2 * width);
            const QPointF off = vertical ? QPointF(gap / 2, 0) : QPointF(0, gap / 2);
            painter.drawLine(from - off, to - off);
            painter.drawLine(from + off, to + off);
            return;
        }
        painter.drawLine(from, to);
    };
    for (int r = a.row1; r <= a.row2; ++r) {
        // One millimetre of tolerance, because a border is centred on the edge and half of it lies
        // outside the row.
        if (grid.y(r) > visible.bottom() + U || grid.y(r + 1) < visible.top() - U)
            continue;
        for (int c = a.col1; c <= a.col2; ++c) {
            const Grid::Slot& s = grid.slot(r, c);
            if (!s.cell)
                continue;
            const Border& b = report_.style(s.cell->style).border;
            // Within a merge just the outer sides are drawn, each from the style of the cell lying
            // on that side and not from the anchor's.
            const CellRange* m = s.merge >= 0 ? &grid.merges[size_t(s.merge)] : nullptr;
            const double x0 = grid.x(c), x1 = grid.x(c + 1), y0 = grid.y(r), y1 = grid.y(r + 1);
            if (!m || c == m->col1)
                line(b.left, {x0, y0}, {x0, y1}, true);
            if (!m || c == m->col2)
                line(b.right, {x1, y0}, {x1, y1}, true);
            if (!m || r == m->row1)
                line(b.top, {x0, y0}, {x1, y0}, false);
            if (!m || r == m->row2)
                line(b.bottom, {x0, y1}, {x1, y1}, false);
            if (grid.isAnchor(r, c)) {
                // Diagonals cross the whole merged rectangle, from the anchor's style.
                const QRectF rect = grid.rectOf(r, c);
                if (b.diagonalDown)
                    line(b.diagonal, rect.topLeft(), rect.bottomRight(), false);
                if (b.diagonalUp)
                    line(b.diagonal, rect.bottomLeft(), rect.topRight(), false);
            }
        }
    }
}

// Places the page's drawings in content units, in their stored order, which is also the order they
// are painted in. The list matches page.drawings entry by entry.
std::vector<PageRenderer::ShapeRun> PageRenderer::shapes(const Page& page, const Grid& grid) const
{
    std::vector<ShapeRun> runs;
    for (size_t i = 0; i < page.drawings.size(); ++i) {
        const Drawing& d = page.drawings[i];
        ShapeRun run;
        run.drawing = int(i);
        run.source = &d;
        // Offset and size are millimetres from the corner of the anchor cell, so a drawing follows
        // its cell when columns or rows before it change.
        run.rect = QRectF(grid.anchorX(d.col) + d.x * U, grid.anchorY(d.row) + d.y * U, d.width * U, d.height * U);
        if (d.kind == Drawing::Kind::Oval) {
            run.outlined = true;
        } else if (d.kind == Drawing::Kind::TextBox) {
            // A text box is its lines alone, one below the other from its top-left corner, unwrapped and
            // cut at its edges, as the saved workbook holds it: no frame, no fill, no inner margin (labels
            // on pre-cut stock keep their own margins).
            double top = run.rect.top();
            for (const Drawing::Line& l : d.lines) {
                TextRun line;
                line.drawing = int(i);
                line.text = l.text;
                line.font = drawingFont(l.font, l.size, false, false, false, false);
                line.templatePixels = line.font.pixelSize();
                line.cell = run.rect;
                line.clip = run.rect;
                line.flags = int(Qt::AlignLeft | Qt::AlignTop);
                line.colour = Qt::black;
                // Taken before any shrinking, so a line made smaller to fit keeps its original
                // spacing and the lines below do not move up.
                const double height = QFontMetricsF(line.font).height();
                line.box = QRectF(run.rect.left(), top, run.rect.width(), height);
                if (QFontMetricsF(line.font).horizontalAdvance(l.text) > run.rect.width()) {
                    const double px = line.font.pixelSize();
                    const double width = QFontMetricsF(line.font).horizontalAdvance(l.text);
                    // Shrinks to the box's width but not below the legible minimum, nor below the
                    // line's own size when that is already smaller; the rest is cut by the clip.
                    line.font = withPixels(line.font, std::max(std::min(px, MinTextPixels), px * run.rect.width() / width));
                }
                top += height;
                run.lines.push_back(std::move(line));
            }
        }
        runs.push_back(std::move(run));
    }
    return runs;
}

void PageRenderer::drawShapes(QPainter& painter, const std::vector<ShapeRun>& runs, double minLine) const
{
    for (const ShapeRun& run : runs) {
        const Drawing& d = *run.source;
        const QRectF& rect = run.rect;
        switch (d.kind) {
        case Drawing::Kind::Picture: {
            // Recorded commands are preferred over the PNG as they stay sharp at any resolution.
            // An empty size would divide by zero in the scaling, so such a picture uses its PNG.
            if (d.vector && !d.vectorSize.isEmpty()) {
                painter.save();
                painter.translate(rect.topLeft());
                painter.scale(rect.width() / d.vectorSize.width(), rect.height() / d.vectorSize.height());
                // A picture plays back scaled by the device's resolution over its own: undone, so its
                // units are those of the box.
                if (const QPaintDevice* device = painter.device(); device && device->logicalDpiX() > 0)
                    painter.scale(double(d.vector->logicalDpiX()) / device->logicalDpiX(),
                                  double(d.vector->logicalDpiY()) / device->logicalDpiY());
                // A picture plays from a read position of its own: each drawing plays a copy of the
                // commands, so that pages drawn at once on several threads never share one.
                QPicture own;
                own.setData(d.vector->data(), d.vector->size());
                painter.drawPicture(0, 0, own);
                painter.restore();
                break;
            }
            // Stretched to the drawing's rectangle whatever its own proportions. Data that does
            // not decode leaves the place blank.
            const QImage image = QImage::fromData(d.png, "PNG");
            if (!image.isNull())
                painter.drawImage(rect, image);
            break;
        }
        case Drawing::Kind::TextBox: {
            painter.save();
            painter.setClipRect(rect, Qt::IntersectClip);
            for (const TextRun& line : run.lines) {
                painter.setFont(line.font);
                painter.setPen(line.colour);
                painter.drawText(line.box, line.flags, line.text);
            }
            painter.restore();
            break;
        }
        case Drawing::Kind::Oval: {
            painter.save();
            painter.setRenderHint(QPainter::Antialiasing, true);
            painter.setPen(QPen(resolve(d.lineColor).value_or(QColor(Qt::black)),
                                std::max(d.lineWidth * MmPerPoint * U, minLine)));
            painter.setBrush(Qt::NoBrush);
            painter.drawEllipse(rect);
            painter.restore();
            break;
        }
        }
    }
}

// The painter comes back as it was given, so pages can be drawn one after another with it. Each
// drawing step relies on the coordinates set up by the one before.
void PageRenderer::render(QPainter& painter, int index, double pixelsPerMm, const QDateTime& printed) const
{
    if (index < 0 || index >= report_.pageCount() || pixelsPerMm <= 0)
        return;
    const Page& page = report_.page(index);
    const Geometry g = geometry(page);

    painter.save();
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    // From here a unit is 0.01 mm of paper. At 600 dpi a millimetre is 23.62 pixels, so a unit is
    // 0.236 pixels.
    painter.scale(pixelsPerMm / U, pixelsPerMm / U);
    // Header and footer, on the paper and at their own size.
    drawHeaderFooter(painter, index, g, printed.isValid() ? printed : QDateTime::currentDateTime());
    if (g.empty) {
        painter.restore();
        return;
    }
    // Moves to the content's corner first and scales second; the other way round the margins would
    // shrink with the page.
    painter.translate(g.origin.x() * U, g.origin.y() * U);
    painter.scale(g.scale, g.scale);
    // One device pixel in content units: no line is drawn thinner.
    const double minLine = U / (pixelsPerMm * g.scale);
    const Grid grid(page, g);
    // An empty clip rectangle is taken as no clip, and the whole area is drawn. Otherwise the clip
    // comes in content units and limits fills, texts and borders.
    const QRectF visible = painter.clipBoundingRect().isEmpty()
                               ? QRectF(0, 0, grid.x(g.area.col2 + 1), grid.y(g.area.row2 + 1))
                               : painter.clipBoundingRect();

    drawFills(painter, grid, visible);
    TextLayouts* const layouts = this->layouts();
    // On a PDF a clip is exact, so a text inside its cell needs none; a raster device snaps a clip to
    // whole pixels (and with it the edge of a glyph at the cell's border), so there every text keeps it.
    const bool exactClips = painter.paintEngine() && painter.paintEngine()->type() == QPaintEngine::Pdf;
    // Keeps the fonts and pens set by the loop from reaching the borders and drawings after it.
    painter.save();
    for (const TextRun& run : cellTexts(grid, visible, layouts)) {
        painter.setFont(run.font);
        painter.setPen(run.colour);
        // On a thread without the cache there is no measured extent to compare, so the clip is set
        // for every text.
        if (!layouts) {
            painter.save();
            painter.setClipRect(run.clip, Qt::IntersectClip);
            painter.drawText(run.box, run.flags, run.text);
            painter.restore();
            continue;
        }
        // A text inside its cell needs no clip of its own: on a PDF each clip is a path and a fresh
        // graphics state, most of a page's drawing.
        const auto extent = exactClips ? layouts->extent(painter, run.box, run.flags, run.text) : std::nullopt;
        // No extent, because the device is not a PDF or none was given, means clipping; so does
        // text reaching beyond its clip.
        const bool clip = !extent || !run.clip.contains(*extent);
        if (clip) {
            painter.save();
            painter.setClipRect(run.clip, Qt::IntersectClip);
        }
        layouts->draw(painter, run.box, run.flags, run.text);
        if (clip)
            painter.restore();
    }
    painter.restore();
    // Borders over fills and values; inside a merged range only its outline.
    drawBorders(painter, grid, visible, minLine);
    // Pictures, text boxes and marks, from their anchor cells.
    drawShapes(painter, shapes(page, grid), minLine);
    painter.restore();
}

// Describes the texts and shapes as render() would place them, without a painter. Headers,
// footers, fills, borders and pictures are left out.
PageModel PageRenderer::model(int index) const
{
    PageModel out;
    if (index < 0 || index >= report_.pageCount())
        return out;
    const Page& page = report_.page(index);
    const Geometry g = geometry(page);
    if (g.empty)
        return out;
    const Grid grid(page, g);
    // Content units to paper millimetres: x = 1000 at scale 0.8 with an origin of 10 mm gives 10 +
    // 10 * 0.8 = 18 mm.
    const auto onPaper = [&](const QRectF& r) {
        return QRectF(g.origin + r.topLeft() / U * g.scale, r.size() / U * g.scale);
    };
    const auto text = [&](const TextRun& run) {
        PageModel::Text t;
        t.row = run.row;
        t.col = run.col;
        t.drawing = run.drawing;
        t.text = run.text;
        t.cell = onPaper(run.cell);
        t.box = onPaper(run.box);
        // Point sizes are those before the page's scale, 388 pixels giving 11 again; multiply by
        // contentScale() for the size on paper.
        t.points = run.font.pixelSize() / (MmPerPoint * U);
        t.templatePoints = run.templatePixels / (MmPerPoint * U);
        t.wrapped = run.wrapped;
        return t;
    };
    // The whole area counts as visible, so no row is skipped.
    const QRectF all(0, 0, grid.x(g.area.col2 + 1), grid.y(g.area.row2 + 1));
    for (const TextRun& run : cellTexts(grid, all, layouts()))
        out.texts << text(run);
    for (const ShapeRun& run : shapes(page, grid)) {
        if (run.source->kind == Drawing::Kind::Picture)
            continue;
        out.shapes << PageModel::Shape{run.drawing, onPaper(run.rect), run.outlined, run.filled};
        for (const TextRun& line : run.lines)
            out.texts << text(line);
    }
    return out;
}

// A merged range is found under its anchor's row and column alone. Cells without printed text give
// nullptr, and the pointer holds as long as texts is not changed.
const PageModel::Text* PageModel::at(int row, int col) const
{
    for (const Text& t : texts)
        if (t.row == row && t.col == col)
            return &t;
    return nullptr;
}
