#pragma once
// Draws one filled page of a report as it prints: the one code path of the preview, the printer and
// PDF. The sheet's paper (A4, B4 …) and orientation give the page; margins, centring, the scale or the
// fit to width place the print area (or the used cells) on it; column widths follow the spreadsheet
// (7 pixels a character at 96 dpi, the padding included in the stored width) and row heights are in
// points. Cells draw their fill, value in its number format (CellText.h), font (template names mapped to
// the installed faces), alignment, wrap and borders; merged ranges draw as one cell; pictures, text
// boxes and marks are drawn where the report put them; header and footer take &D, &T, &P and &N.
// A page never spills onto a second sheet of paper: a print area larger than the printable area at its
// scale is shrunk until it fits. Nothing throws.
#include <QDateTime>
#include <QPageLayout>
#include <QRectF>
#include <QSizeF>

class QPainter;
class TXlsReport;

namespace xlsx {
struct Page;
}

class PageRenderer {
public:
    explicit PageRenderer(const TXlsReport& report);

    int pageCount() const;
    // The paper of a page (0-based) in millimetres, its orientation applied.
    QSizeF paperSize(int page) const;
    // The paper as a layout without margins (the renderer places the content itself).
    QPageLayout pageLayout(int page) const;

    // Draws the page with the paper's top-left corner at the painter's origin, pixelsPerMm device
    // pixels (in the painter's current coordinates) per millimetre. Lines are at least one device pixel
    // wide. The date and time of &D and &T are those of `printed` (now when it is invalid).
    void render(QPainter& painter, int page, double pixelsPerMm, const QDateTime& printed = {}) const;

    // The scale the page's content is drawn at (1 = 100 %), and its area on the paper in millimetres.
    double contentScale(int page) const;
    QRectF contentRect(int page) const;

private:
    struct Geometry;
    Geometry geometry(const xlsx::Page& page) const;

    const TXlsReport& report_;
};
