#pragma once
// Draws one filled page of a report as it prints: the one code path of the preview, the printer and
// PDF. The sheet's paper (A4, B4 …) and orientation give the page; margins, centring, the scale or the
// fit to width place the print area (or the used cells) on it; column widths follow the spreadsheet
// (7 pixels a character at 96 dpi, the padding included in the stored width) and row heights are in
// points. Cells draw their fill, value in its number format (CellText.h), font (template names mapped to
// the installed faces), alignment, wrap and borders; merged ranges draw as one cell; pictures, text
// boxes and marks are drawn where the report put them; header and footer take &D, &T, &P and &N.
// A page never spills onto a second sheet of paper: a print area larger than the printable area at its
// scale is shrunk until it fits. Text that does not fit its cell runs on over empty neighbours as the
// spreadsheet prints it; where they are taken it is drawn smaller down to a legible minimum, then
// wrapped where the cell is tall enough for more lines. Nothing throws.
//
// Drawing goes in two steps: the page's layout (where each value and shape goes, at which size) and
// the painting of it. The layout is also the page model the tests read.
#include <QDateTime>
#include <QFont>
#include <QList>
#include <QPageLayout>
#include <QRectF>
#include <QSizeF>

#include <memory>
#include <thread>
#include <vector>

class QPainter;
class TXlsReport;
class TextLayouts;

namespace xlsx {
struct Page;
}

// What a page draws, in millimetres on the paper.
struct PageModel {
    struct Text {
        int row = -1, col = -1;  // the cell (a merged range's first), -1 for a text box's line
        int drawing = -1;        // the text box (index into the page's drawings), -1 for a cell
        QString text;
        QRectF cell;             // the cell, merged range or text box
        QRectF box;              // where the text is laid out
        double points = 0;       // the font size drawn, at the page's scale of 100 %
        double templatePoints = 0;  // the size the cell's style or the text box's line asks for
        bool wrapped = false;    // broken into lines to fit
    };
    struct Shape {
        int drawing = 0;
        QRectF rect;
        bool outlined = false;   // a frame is drawn round it
        bool filled = false;     // its inside is painted over
    };
    QList<Text> texts;
    QList<Shape> shapes;         // text boxes and ovals
    // The text drawn in a cell (or at a text box's line), null when none.
    const Text* at(int row, int col) const;
};

class PageRenderer {
public:
    // The smallest size text is shrunk to before it is wrapped or cut (points).
    static constexpr double MinTextPoints = 6.0;

    explicit PageRenderer(const TXlsReport& report);
    ~PageRenderer();
    PageRenderer(const PageRenderer&) = delete;
    PageRenderer& operator=(const PageRenderer&) = delete;

    int pageCount() const;
    // The paper of a page (0-based) in millimetres, its orientation applied.
    QSizeF paperSize(int page) const;
    // The paper's name as the preview shows it: "A4 210 x 297 mm", "B4 257 x 364 mm".
    QString paperName(int page) const;
    // The paper as a layout without margins (the renderer places the content itself).
    QPageLayout pageLayout(int page) const;

    // Draws the page with the paper's top-left corner at the painter's origin, pixelsPerMm device
    // pixels (in the painter's current coordinates) per millimetre. Lines are at least one device pixel
    // wide. The date and time of &D and &T are those of `printed` (now when it is invalid).
    void render(QPainter& painter, int page, double pixelsPerMm, const QDateTime& printed = {}) const;

    // The scale the page's content is drawn at (1 = 100 %), and its area on the paper in millimetres.
    double contentScale(int page) const;
    QRectF contentRect(int page) const;

    // The texts and shapes of a page as render() draws them.
    PageModel model(int page) const;

    struct Geometry;
    struct Grid;
    struct TextRun;
    struct ShapeRun;

private:
    Geometry geometry(const xlsx::Page& page) const;
    void drawHeaderFooter(QPainter& painter, int index, const Geometry& g, const QDateTime& when) const;
    void drawFills(QPainter& painter, const Grid& grid, const QRectF& visible) const;
    std::vector<TextRun> cellTexts(const Grid& grid, const QRectF& visible, TextLayouts* layouts) const;
    void drawBorders(QPainter& painter, const Grid& grid, const QRectF& visible, double minLine) const;
    std::vector<ShapeRun> shapes(const xlsx::Page& page, const Grid& grid) const;
    void drawShapes(QPainter& painter, const std::vector<ShapeRun>& runs, double minLine) const;

    // The texts laid out so far, for pages drawn on the thread that made the renderer.
    TextLayouts* layouts() const;

    const TXlsReport& report_;
    const std::thread::id owner_;
    const std::unique_ptr<TextLayouts> layouts_;
};
