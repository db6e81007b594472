#include "PageRenderer.h"

#include "CellText.h"
#include "TXlsReport.h"

#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QPageSize>
#include <QPicture>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

using namespace xlsx;

namespace {

// Drawing units: hundredths of a millimetre, so that fonts can be given in whole units at any zoom.
constexpr double U = 100.0;
constexpr double MmPerPoint = 25.4 / 72.0;
constexpr double MmPerPixel = 25.4 / 96.0;
constexpr double CellPadMm = 0.55;    // text from the cell's sides, two pixels and a bit
constexpr double IndentMm = 9 * MmPerPixel;
constexpr int MaxExtraColumns = 256;  // how far drawings may stretch the used range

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
    if (i >= 8 && i < 64)
        return palette[i - 8];
    return i == 65 ? 0xFFFFFF : 0x000000;
}

QColor applyTint(QColor c, double tint)
{
    if (tint == 0)
        return c;
    float h = 0, s = 0, l = 0;
    c.getHslF(&h, &s, &l);
    l = tint < 0 ? float(l * (1 + tint)) : float(l * (1 - tint) + tint);
    return QColor::fromHslF(h, s, std::clamp(l, 0.0f, 1.0f));
}

// The colour a file names; nullopt for none and "automatic" (the caller's default).
std::optional<QColor> resolve(const Color& c)
{
    static const QRgb theme[] = {0xFFFFFF, 0x000000, 0xE7E6E6, 0x44546A, 0x4472C4, 0xED7D31,
                                 0xA5A5A5, 0xFFC000, 0x5B9BD5, 0x70AD47, 0x0563C1, 0x954F72};
    switch (c.kind) {
    case Color::Kind::Rgb:
        return applyTint(QColor::fromRgb(c.argb | 0xFF000000u), c.tint);
    case Color::Kind::Indexed:
        if (c.index == 64)
            return std::nullopt;
        return applyTint(QColor::fromRgb(indexedColour(c.index)), c.tint);
    case Color::Kind::Theme:
        if (c.index >= 0 && c.index < int(std::size(theme)))
            return applyTint(QColor::fromRgb(theme[c.index]), c.tint);
        return std::nullopt;
    default:
        return std::nullopt;
    }
}

std::optional<QColor> fillColour(const Fill& f)
{
    if (f.pattern.isEmpty() || f.pattern == u"none")
        return std::nullopt;
    const QColor fg = resolve(f.fg).value_or(QColor(Qt::black));
    if (f.pattern == u"solid")
        return fg;
    // Patterns print as the share of the foreground they show.
    const QColor bg = resolve(f.bg).value_or(QColor(Qt::white));
    double share = 0.5;
    if (f.pattern == u"darkGray")
        share = 0.75;
    else if (f.pattern == u"lightGray")
        share = 0.25;
    else if (f.pattern == u"gray125")
        share = 0.125;
    else if (f.pattern == u"gray0625")
        share = 0.0625;
    const auto mix = [share](int a, int b) { return int(std::lround(a * share + b * (1 - share))); };
    return QColor(mix(fg.red(), bg.red()), mix(fg.green(), bg.green()), mix(fg.blue(), bg.blue()));
}

double columnWidthMm(const SheetTemplate& sheet, int col)
{
    for (const ColumnSpan& s : sheet.columns)
        if (col >= s.first && col <= s.last) {
            if (s.hidden || s.width <= 0)
                return 0;
            return std::round(s.width * 7) * MmPerPixel;  // the stored width holds the 5-pixel padding
        }
    // The standard width is stored without its padding.
    const double w = sheet.defaultColumnWidth;
    const double px = std::abs(w - 8.43) < 1e-6 ? 64 : std::round(w * 7);
    return px * MmPerPixel;
}

double rowHeightMm(const SheetTemplate& sheet, int row)
{
    const auto it = sheet.rows.find(row);
    if (it == sheet.rows.end())
        return sheet.defaultRowHeight * MmPerPoint;
    if (it->second.hidden)
        return 0;
    return (it->second.height >= 0 ? it->second.height : sheet.defaultRowHeight) * MmPerPoint;
}

QSizeF paperMm(int paperSize)
{
    switch (paperSize) {
    case 1: return {215.9, 279.4};   // Letter
    case 5: return {215.9, 355.6};   // Legal
    case 8: return {297, 420};       // A3
    case 11: return {148, 210};      // A5
    case 12: return {257, 364};      // B4 (JIS)
    case 13: return {182, 257};      // B5 (JIS)
    default: return {210, 297};      // A4
    }
}

QFont drawingFont(const QString& name, double sizePt, bool bold, bool italic, bool underline, bool strike)
{
    QFont f(drawingFontFamily(name));
    f.setPixelSize(std::max(1, int(std::lround(sizePt * MmPerPoint * U))));
    f.setBold(bold);
    f.setItalic(italic);
    f.setUnderline(underline);
    f.setStrikeOut(strike);
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

QFont cellFont(const Font& font)
{
    return drawingFont(font.name, font.size > 0 ? font.size : 11, font.bold, font.italic, !font.underline.isEmpty(),
                       font.strike);
}

// Header and footer codes: &L, &C, &R sections; &P, &N, &D, &T, &A, &F fields; &&; &"font,style" and
// &nn (size) change the section's look; other codes are dropped.
struct HeaderPart {
    QString text;
    double size = 0;
    bool bold = false;
};

std::array<HeaderPart, 3> headerParts(const QString& code, int page, int pages, const QDateTime& when,
                                      const QString& sheet)
{
    std::array<HeaderPart, 3> parts;
    int section = 1;
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar c = code[i];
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
            const qsizetype end = code.indexOf(u'"', i + 1);
            const QString style = code.mid(i + 1, (end < 0 ? code.size() : end) - i - 1);
            p.bold = style.contains(u"Bold", Qt::CaseInsensitive) || style.contains(u"太字");
            i = end < 0 ? code.size() : end;
            break;
        }
        default:
            if (k.isDigit()) {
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

QPen borderPen(const QString& style, const QColor& colour, double minWidth, double& width)
{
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
    width = std::max(mm * U, minWidth);
    QPen pen(colour, width, line, Qt::FlatCap);
    return pen;
}

struct Slot {
    std::optional<Cell> cell;
    int merge = -1;  // index into the merges, -1 outside every merge
};

}  // namespace

struct PageRenderer::Geometry {
    QSizeF paper;
    PageMargins margins;
    CellRange area;
    bool empty = true;
    std::vector<double> colX, rowY;  // mm from the area's top-left corner, one more than columns/rows
    double scale = 1;
    QPointF origin;  // mm on the paper
};

PageRenderer::PageRenderer(const TXlsReport& report) : report_(report) {}

int PageRenderer::pageCount() const { return report_.pageCount(); }

QSizeF PageRenderer::paperSize(int page) const
{
    if (page < 0 || page >= report_.pageCount())
        return paperMm(9);
    const PageSetup& s = report_.page(page).pageSetup();
    const QSizeF p = paperMm(s.paperSize);
    return s.orientation == Orientation::Landscape ? p.transposed() : p;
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
    return QPageLayout(size, orientation, QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

PageRenderer::Geometry PageRenderer::geometry(const Page& page) const
{
    Geometry g;
    const SheetTemplate& sheet = *page.sheet;
    const PageSetup& setup = page.pageSetup();
    const QSizeF p = paperMm(setup.paperSize);
    g.paper = setup.orientation == Orientation::Landscape ? p.transposed() : p;
    g.margins = setup.margins;

    std::optional<CellRange> area;
    if (!sheet.printAreas.empty())
        area = CellRange::parse(sheet.printAreas.front());
    // Without a print area, what must fit the paper is the cells' columns and rows and the drawings' own
    // far corners, not the whole columns and rows a drawing reaches into (labels on a blank sheet).
    std::optional<CellRange> cellArea;
    double drawRight = 0, drawBottom = 0;
    const bool usedRange = !area.has_value();
    if (!area) {
        const int rows = page.maxRow(), cols = page.maxCol();
        if (rows >= 0 && cols >= 0)
            area = CellRange{0, 0, rows, cols};
        for (const CellRange& m : page.effectiveMerges())
            area = area ? CellRange{0, 0, std::max(area->row2, m.row2), std::max(area->col2, m.col2)} : CellRange{0, 0, m.row2, m.col2};
        cellArea = area;
        // Drawings stretch the used range to their far corner.
        for (const Drawing& d : page.drawings) {
            CellRange a = area.value_or(CellRange{0, 0, d.row, d.col});
            a.row2 = std::max(a.row2, d.row);
            a.col2 = std::max(a.col2, d.col);
            double right = d.x + d.width, bottom = d.y + d.height;
            {
                double left = 0, top = 0;
                for (int c = 0; c < d.col; ++c)
                    left += columnWidthMm(sheet, c);
                for (int r = 0; r < d.row; ++r)
                    top += rowHeightMm(sheet, r);
                drawRight = std::max(drawRight, left + right);
                drawBottom = std::max(drawBottom, top + bottom);
            }
            for (int c = d.col; right > 0 && c < d.col + MaxExtraColumns && c < MaxColumns; ++c) {
                a.col2 = std::max(a.col2, c);
                right -= columnWidthMm(sheet, c);
            }
            for (int r = d.row; bottom > 0 && r < d.row + MaxExtraColumns * 4 && r < MaxRows; ++r) {
                a.row2 = std::max(a.row2, r);
                bottom -= rowHeightMm(sheet, r);
            }
            area = a;
        }
    }
    if (!area)
        return g;
    g.area = *area;
    g.empty = false;
    g.colX.reserve(size_t(area->col2 - area->col1 + 2));
    g.colX.push_back(0);
    for (int c = area->col1; c <= area->col2; ++c)
        g.colX.push_back(g.colX.back() + columnWidthMm(sheet, c));
    g.rowY.reserve(size_t(area->row2 - area->row1 + 2));
    g.rowY.push_back(0);
    for (int r = area->row1; r <= area->row2; ++r)
        g.rowY.push_back(g.rowY.back() + rowHeightMm(sheet, r));

    double cw = g.colX.back(), ch = g.rowY.back();
    if (usedRange && !page.drawings.empty()) {
        double cellsW = 0, cellsH = 0;
        if (cellArea) {
            cellsW = g.colX[size_t(cellArea->col2 - g.area.col1 + 1)];
            cellsH = g.rowY[size_t(cellArea->row2 - g.area.row1 + 1)];
        }
        cw = std::max(cellsW, drawRight);
        ch = std::max(cellsH, drawBottom);
    }
    const double pw = std::max(1.0, g.paper.width() - g.margins.left - g.margins.right);
    const double ph = std::max(1.0, g.paper.height() - g.margins.top - g.margins.bottom);
    double s = 1;
    if (setup.fitToPage) {
        if (setup.fitToWidth > 0 && cw > 0)
            s = std::min(s, pw * setup.fitToWidth / cw);
        if (setup.fitToHeight > 0 && ch > 0)
            s = std::min(s, ph * setup.fitToHeight / ch);
    } else {
        s = std::clamp(setup.scale, 10, 400) / 100.0;
    }
    // One report page is one sheet of paper: what would spill over is shrunk instead.
    if (cw * s > pw + 1e-6)
        s = pw / cw;
    if (ch * s > ph + 1e-6)
        s = ph / ch;
    g.scale = s;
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

QRectF PageRenderer::contentRect(int page) const
{
    if (page < 0 || page >= report_.pageCount())
        return {};
    const Geometry g = geometry(report_.page(page));
    if (g.empty)
        return {};
    return QRectF(g.origin, QSizeF(g.colX.back() * g.scale, g.rowY.back() * g.scale));
}

void PageRenderer::render(QPainter& painter, int index, double pixelsPerMm, const QDateTime& printed) const
{
    if (index < 0 || index >= report_.pageCount() || pixelsPerMm <= 0)
        return;
    const Page& page = report_.page(index);
    const Geometry g = geometry(page);
    const QDateTime when = printed.isValid() ? printed : QDateTime::currentDateTime();
    const bool date1904 = report_.workbook().date1904;

    painter.save();
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.scale(pixelsPerMm / U, pixelsPerMm / U);

    // Header and footer, on the paper and at their own size.
    const CellStyle& normal = report_.style(0);
    const PageSetup& setup = page.pageSetup();
    const auto drawHeader = [&](const QString& code, bool top) {
        if (code.isEmpty())
            return;
        const auto parts = headerParts(code, index + 1, report_.pageCount(), when, page.sheet->name);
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
            const double y = top ? g.margins.header * U : (g.paper.height() - g.margins.footer) * U - h;
            const Qt::Alignment a = i == 0 ? Qt::AlignLeft : i == 1 ? Qt::AlignHCenter : Qt::AlignRight;
            painter.drawText(QRectF(left, y, right - left, h), int(a | Qt::AlignTop), part.text);
        }
    };
    drawHeader(setup.oddHeader, true);
    drawHeader(setup.oddFooter, false);

    if (g.empty) {
        painter.restore();
        return;
    }
    painter.translate(g.origin.x() * U, g.origin.y() * U);
    painter.scale(g.scale, g.scale);
    // One device pixel in content units: no line is drawn thinner.
    const double minLine = U / (pixelsPerMm * g.scale);

    const int rows = g.area.row2 - g.area.row1 + 1, cols = g.area.col2 - g.area.col1 + 1;
    const auto x = [&](int c) { return g.colX[size_t(c - g.area.col1)] * U; };
    const auto y = [&](int r) { return g.rowY[size_t(r - g.area.row1)] * U; };
    const QRectF visible = painter.clipBoundingRect().isEmpty()
                               ? QRectF(0, 0, x(g.area.col2 + 1), y(g.area.row2 + 1))
                               : painter.clipBoundingRect();

    // The cells of the area, each with its merge.
    std::vector<CellRange> merges;
    for (const CellRange& m : page.effectiveMerges())
        if (m.intersects(g.area))
            merges.push_back(CellRange{std::max(m.row1, g.area.row1), std::max(m.col1, g.area.col1),
                                       std::min(m.row2, g.area.row2), std::min(m.col2, g.area.col2)});
    std::vector<Slot> cells(size_t(rows) * size_t(cols));
    const auto slot = [&](int r, int c) -> Slot& { return cells[size_t(r - g.area.row1) * size_t(cols) + size_t(c - g.area.col1)]; };
    for (int r = g.area.row1; r <= g.area.row2; ++r)
        for (int c = g.area.col1; c <= g.area.col2; ++c)
            slot(r, c).cell = page.cellAt(r, c);
    for (size_t i = 0; i < merges.size(); ++i)
        for (int r = merges[i].row1; r <= merges[i].row2; ++r)
            for (int c = merges[i].col1; c <= merges[i].col2; ++c)
                slot(r, c).merge = int(i);
    const auto rectOf = [&](int r, int c) {
        const Slot& s = slot(r, c);
        if (s.merge >= 0) {
            const CellRange& m = merges[size_t(s.merge)];
            return QRectF(QPointF(x(m.col1), y(m.row1)), QPointF(x(m.col2 + 1), y(m.row2 + 1)));
        }
        return QRectF(QPointF(x(c), y(r)), QPointF(x(c + 1), y(r + 1)));
    };
    const auto isAnchor = [&](int r, int c) {
        const Slot& s = slot(r, c);
        return s.merge < 0 || (merges[size_t(s.merge)].row1 == r && merges[size_t(s.merge)].col1 == c);
    };

    // Fills.
    painter.setPen(Qt::NoPen);
    for (int r = g.area.row1; r <= g.area.row2; ++r)
        for (int c = g.area.col1; c <= g.area.col2; ++c) {
            const Slot& s = slot(r, c);
            if (!s.cell || !isAnchor(r, c))
                continue;
            if (const auto fill = fillColour(report_.style(s.cell->style).fill)) {
                const QRectF rect = rectOf(r, c);
                if (rect.intersects(visible))
                    painter.fillRect(rect, *fill);
            }
        }

    // Values.
    QHash<int, QFont> fonts;
    for (int r = g.area.row1; r <= g.area.row2; ++r) {
        if (y(r) > visible.bottom() || y(r + 1) < visible.top())
            continue;
        for (int c = g.area.col1; c <= g.area.col2; ++c) {
            const Slot& s = slot(r, c);
            if (!s.cell || s.cell->value.isEmpty() || !isAnchor(r, c))
                continue;
            const CellStyle& st = report_.style(s.cell->style);
            const CellText t = formatCell(s.cell->value, st, date1904);
            if (t.text.isEmpty())
                continue;
            auto fit = fonts.find(s.cell->style);
            if (fit == fonts.end())
                fit = fonts.insert(s.cell->style, cellFont(st.font));
            QFont font = *fit;
            const QRectF cell = rectOf(r, c);
            const QString& h = st.alignment.horizontal;
            Qt::Alignment align = Qt::AlignLeft;
            if (h == u"center" || h == u"centerContinuous" || h == u"distributed" ||
                (h.isEmpty() && s.cell->value.type == CellValue::Type::Boolean))
                align = Qt::AlignHCenter;
            else if (h == u"right" || (h.isEmpty() && t.numeric))
                align = Qt::AlignRight;
            const QString& v = st.alignment.vertical;
            align |= v == u"top" ? Qt::AlignTop : v == u"center" || v == u"distributed" || v == u"justify" ? Qt::AlignVCenter : Qt::AlignBottom;
            const bool multiLine = st.alignment.wrap || t.text.contains(u'\n');
            double indent = st.alignment.indent * IndentMm * U;
            QRectF box = cell.adjusted(CellPadMm * U + ((align & Qt::AlignLeft) ? indent : 0), 0,
                                       -CellPadMm * U - ((align & Qt::AlignRight) ? indent : 0), 0);
            QRectF clip = cell;
            if (!multiLine) {
                const double width = QFontMetricsF(font).horizontalAdvance(t.text);
                if (width > box.width()) {
                    if (t.numeric || st.alignment.shrink) {
                        // A number that does not fit is drawn smaller rather than cut.
                        font.setPixelSize(std::max(1, int(font.pixelSize() * box.width() / width)));
                    } else if (s.merge < 0) {
                        // Text runs on over empty neighbours, as the spreadsheet prints it.
                        const auto empty = [&](int cc) {
                            const Slot& n = slot(r, cc);
                            return n.merge < 0 && (!n.cell || n.cell->value.isEmpty());
                        };
                        double need = width - box.width();
                        const bool right = align & Qt::AlignLeft, left = align & Qt::AlignRight;
                        const bool both = align & Qt::AlignHCenter;
                        int cl = c, cr = c;
                        while (need > 0) {
                            bool grown = false;
                            if ((right || both) && cr + 1 <= g.area.col2 && empty(cr + 1)) {
                                ++cr;
                                need -= x(cr + 1) - x(cr);
                                grown = true;
                            }
                            if ((left || both) && cl - 1 >= g.area.col1 && empty(cl - 1)) {
                                --cl;
                                need -= x(cl + 1) - x(cl);
                                grown = true;
                            }
                            if (!grown)
                                break;
                        }
                        clip = QRectF(QPointF(x(cl), cell.top()), QPointF(x(cr + 1), cell.bottom()));
                        if (both) {
                            const double mid = box.center().x();
                            box = QRectF(mid - width / 2 - 1, box.top(), width + 2, box.height());
                        } else if (right) {
                            box.setRight(std::max(box.right(), box.left() + width + 1));
                        } else {
                            box.setLeft(std::min(box.left(), box.right() - width - 1));
                        }
                    }
                }
            }
            painter.save();
            painter.setClipRect(clip, Qt::IntersectClip);
            painter.setFont(font);
            painter.setPen(t.color.value_or(resolve(st.font.color).value_or(QColor(Qt::black))));
            painter.drawText(box, int(align) | (multiLine ? int(Qt::TextWordWrap) : 0), t.text);
            painter.restore();
        }
    }

    // Borders, over fills and values; inside a merged range only its outline.
    painter.setBrush(Qt::NoBrush);
    const auto line = [&](const BorderSide& side, QPointF a, QPointF b, bool vertical) {
        if (side.style.isEmpty() || side.style == u"none")
            return;
        double width = 0;
        QPen pen = borderPen(side.style, resolve(side.color).value_or(QColor(Qt::black)), minLine, width);
        if (side.style == u"double") {
            const double gap = std::max(0.25 * U, 2 * width);
            const QPointF off = vertical ? QPointF(gap / 2, 0) : QPointF(0, gap / 2);
            painter.setPen(pen);
            painter.drawLine(a - off, b - off);
            painter.drawLine(a + off, b + off);
            return;
        }
        painter.setPen(pen);
        painter.drawLine(a, b);
    };
    for (int r = g.area.row1; r <= g.area.row2; ++r) {
        if (y(r) > visible.bottom() + U || y(r + 1) < visible.top() - U)
            continue;
        for (int c = g.area.col1; c <= g.area.col2; ++c) {
            const Slot& s = slot(r, c);
            if (!s.cell)
                continue;
            const Border& b = report_.style(s.cell->style).border;
            const CellRange* m = s.merge >= 0 ? &merges[size_t(s.merge)] : nullptr;
            const double x0 = x(c), x1 = x(c + 1), y0 = y(r), y1 = y(r + 1);
            if (!m || c == m->col1)
                line(b.left, {x0, y0}, {x0, y1}, true);
            if (!m || c == m->col2)
                line(b.right, {x1, y0}, {x1, y1}, true);
            if (!m || r == m->row1)
                line(b.top, {x0, y0}, {x1, y0}, false);
            if (!m || r == m->row2)
                line(b.bottom, {x0, y1}, {x1, y1}, false);
            if (isAnchor(r, c)) {
                const QRectF rect = rectOf(r, c);
                if (b.diagonalDown)
                    line(b.diagonal, rect.topLeft(), rect.bottomRight(), false);
                if (b.diagonalUp)
                    line(b.diagonal, rect.bottomLeft(), rect.topRight(), false);
            }
        }
    }

    // Pictures, text boxes and marks, from their anchor cells.
    const auto anchorX = [&](int col) {
        if (col <= g.area.col2)
            return x(std::max(col, g.area.col1));
        double w = x(g.area.col2 + 1);
        for (int k = g.area.col2 + 1; k < col; ++k)
            w += columnWidthMm(*page.sheet, k) * U;
        return w;
    };
    const auto anchorY = [&](int row) {
        if (row <= g.area.row2)
            return y(std::max(row, g.area.row1));
        double h = y(g.area.row2 + 1);
        for (int k = g.area.row2 + 1; k < row; ++k)
            h += rowHeightMm(*page.sheet, k) * U;
        return h;
    };
    for (const Drawing& d : page.drawings) {
        const QRectF rect(anchorX(d.col) + d.x * U, anchorY(d.row) + d.y * U, d.width * U, d.height * U);
        switch (d.kind) {
        case Drawing::Kind::Picture: {
            if (d.vector && !d.vectorSize.isEmpty()) {
                painter.save();
                painter.translate(rect.topLeft());
                painter.scale(rect.width() / d.vectorSize.width(), rect.height() / d.vectorSize.height());
                // A picture plays back scaled by the device's resolution over its own: undone, so its
                // units are those of the box.
                if (const QPaintDevice* device = painter.device(); device && device->logicalDpiX() > 0)
                    painter.scale(double(d.vector->logicalDpiX()) / device->logicalDpiX(),
                                  double(d.vector->logicalDpiY()) / device->logicalDpiY());
                painter.drawPicture(0, 0, *d.vector);
                painter.restore();
                break;
            }
            const QImage image = QImage::fromData(d.png, "PNG");
            if (!image.isNull())
                painter.drawImage(rect, image);
            break;
        }
        case Drawing::Kind::TextBox: {
            painter.setPen(QPen(Qt::black, std::max(0.75 * MmPerPoint * U, minLine)));
            painter.setBrush(Qt::white);
            painter.drawRect(rect);
            painter.setBrush(Qt::NoBrush);
            double top = rect.top() + 1.3 * U;
            const QRectF inner = rect.adjusted(2.5 * U, 1.3 * U, -2.5 * U, -1.3 * U);
            painter.save();
            painter.setClipRect(rect, Qt::IntersectClip);
            for (const Drawing::Line& l : d.lines) {
                const QFont f = drawingFont(l.font, l.size, false, false, false, false);
                painter.setFont(f);
                const QRectF room(inner.left(), top, inner.width(), std::max(0.0, inner.bottom() - top));
                const QRectF used = painter.boundingRect(room, int(Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap), l.text);
                painter.drawText(room, int(Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap), l.text);
                top += std::max(used.height(), QFontMetricsF(f).height());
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
    painter.restore();
}
