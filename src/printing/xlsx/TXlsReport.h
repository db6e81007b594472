#pragma once
// TXlsReport fills a workbook template page by page: a page copies a named sheet of the template (shared,
// copy-on-write), data goes into the cells that hold "**FIELD" placeholders and those right of and below
// them, and the pages are kept in memory, where the preview and the tests read them, until saveAs writes
// them as one .xlsx workbook. Owned by the preview of one report. Every failure throws XlsReportError,
// whose message names the template, the sheet and the placeholder or cell.
//
// The print hosts call the control by the names below; both sets of names map to one method.
//
// | hosts' name (dispatch id)                      | method                                  |
// |------------------------------------------------|-----------------------------------------|
// | FileName (100)                                 | setFileName(path)                       |
// | Book.BeginReport (500) = Book.Start (103, 500) | beginReport()                           |
// | Book.BeginBlank(97) (502)                      | beginBlank()                            |
// | Pages.Begin (700) = Pages.Open (107, 700)      | openPage(sheet, copy)                   |
// | Pages.End (701) = Pages.Close (701)            | closePage()                             |
// | Pages.Count (703)                              | pageCount()                             |
// | Setup.Paper(o, s, p) (800)                     | setPaper(o, s, p)                       |
// | Setup.Margins(l, r, t, b, h, f) (801)          | setMargins(l, r, t, b, h, f)            |
// | Setup.Setting802 (802)                         | setFitToWidth(pages)                    |
// | Setup.PageTexts (804) = Pages.Setup 804        | setPageTexts(a, b, c)                   |
// | Cell(name, x, y) (104)                         | cell(name, x, y)                        |
// | Cell.Value (402)                               | XlsCell::setValue(…)                    |
// | Attr.NumberFormat (600)                        | XlsRange::setNumberFormat(code)         |
// | Attr.Setting612 (612)                          | XlsRange::setSetting612(value)          |
// | Attr.Color (613) = Cell.Format 613             | XlsRange::setColor(palette)             |
// | Attr.Setting614 (614) = Cell.Format 614        | XlsRange::setSetting614(value)          |
// | Attr.Setting615 (615) = Cell.Format 615        | XlsRange::setSetting615(value)          |
// | Range(x1, y1, x2, y2) (105)                    | range(x1, y1, x2, y2)                   |
// | Attr.Flag619 (619)                             | XlsRange::setMerged(on)                 |
// | Drawing.AddPicture (900) = Cell.InsertPicture  | XlsRange::insertPicture(img, x, y, w, h)|
// | Drawing.AddShape (908)                         | XlsRange::addTextBox(x, y, w, h)        |
// | Drawing.AddText (909)                          | XlsRange::addText(text, font, size)     |
// | Drawing.AddShapeEx (910)                       | XlsRange::addOval(x, y, w, h)           |
// | View (108), Display (106)                      | the preview's, not the control's        |
//
// Meanings fixed here (the hosts pass only values):
// - 613 takes the palette number of the settings' total-row colour (合計行の色): 22 #C0C0C0, 23 #808080,
//   26 #FFFFCC, 31 #CCCCFF, 41 #CCFFFF, 42 #CCFFCC; 0 and any other number paint nothing (never black).
// - 612 0x11000000 gives a light grey fill (#D9D9D9); other values change nothing.
// - 614 22 bold and centred, 23 bold, 1 indented one step; 615 1 bold; other values change nothing.
// - 619 True merges the range (merges it overlaps give way), False undoes the merges it overlaps.
// - 800 Paper(orientation, scale, paper): orientation 2 upright, 1 landscape, 0 as the sheet has it; scale
//   in percent (10 to 400, printing at that size, no fitting); paper 9 A4, 12 B4.
// - 801 Margins in millimetres: left, right, top, bottom, header, footer.
// - 802 the page is fitted to that many pages wide (0: no fitting, printed at its scale).
// - 804 the first text is the header's left part, the third its right part, the second the footer's
//   centre; "&D" in them is the date (and &P, &N, &T the page, page count and time); any other "&" is text.
// - 900 places the picture x, y mm from the cell's top-left corner, w × h mm (0: the picture's own size).
// - 908 adds a text box x, y mm from the top-left of the range (mm, w × h); 909 appends a line in its own
//   font and size to the text box added last on the page; 910 draws an oval outline (the mark that
//   singles out words on a form), x, y, w × h mm from the cell; its further values are not used.
// - An unwritten placeholder prints empty and keeps its format; a template cell of text that is not a
//   placeholder keeps its text.
#include "XlsReportError.h"
#include "XlsxModel.h"
#include "XlsxTemplate.h"

#include <platform/Money.h>

#include <QColor>
#include <QDate>
#include <QDateTime>
#include <QImage>
#include <QPicture>
#include <QString>
#include <QVariant>

#include <optional>
#include <vector>

class TXlsReport;

// A block of cells of one page (Range, or one cell through Cell): formats, merge and drawings. A handle
// made for a page works only while that page is open.
class XlsRange {
public:
    void setNumberFormat(const QString& code);  // 600
    void setSetting612(qint64 value);           // 612
    void setColor(int palette);                 // 613
    void setSetting614(int value);              // 614
    void setSetting615(int value);              // 615
    void setMerged(bool on);                    // 619
    // The range's columns print at no width on this page (its print area and page width follow), or
    // print again as the template has them. Kept hidden in the saved workbook.
    void setColumnsHidden(bool on);

    void insertPicture(const QImage& picture, double xMm, double yMm, double widthMm, double heightMm);  // 900
    // 900 for a picture drawn as vectors (a chart): printed and exported to PDF as drawn, kept in the
    // workbook as a PNG at twice `pixels`; `pixels` is the picture's own size, in its units.
    void insertPicture(const QPicture& picture, const QSize& pixels, double xMm, double yMm, double widthMm,
                       double heightMm);
    void addTextBox(double xMm, double yMm, double widthMm, double heightMm);                            // 908
    void addText(const QString& text, const QString& font, double size);                                // 909
    void addOval(double xMm, double yMm, double widthMm, double heightMm);                               // 910

    int row() const { return area_.row1; }     // 0-based, the top-left cell
    int column() const { return area_.col1; }
    xlsx::CellRange area() const { return area_; }

protected:
    XlsRange(TXlsReport* report, int page, xlsx::CellRange area) : report_(report), page_(page), area_(area) {}
    xlsx::Page& page() const;
    template <typename F>
    void forEachCell(F f) const;
    void restyle(xlsx::StyleTable::Change change, quint32 argb = 0, const QString& numFmt = {});
    void addShape(xlsx::Drawing::Kind kind, double xMm, double yMm, double widthMm, double heightMm);

    TXlsReport* report_;
    int page_;
    xlsx::CellRange area_;
    QString label_;  // how the caller named it, for messages
    friend class TXlsReport;
};

// One cell of the current page, found from a placeholder or an A1 address.
class XlsCell : public XlsRange {
public:
    void setValue(const QString& text);  // line breaks ("\n") wrap the cell
    void setValue(const char* text) { setValue(QString::fromUtf8(text)); }
    void setValue(int value) { setNumber(value); }
    void setValue(qint64 value) { setNumber(double(value)); }
    void setValue(double value) { setNumber(value); }
    void setValue(Money amount);  // the amount as a number; null empties the cell
    void setValue(QDate date);    // a date serial, in a date format unless the cell has one
    void setValue(const QDateTime& time);
    void setValue(const QVariant& value);
    void clear();

    QString address() const { return xlsx::cellName(area_.row1, area_.col1); }
    const xlsx::CellValue value() const;

private:
    using XlsRange::XlsRange;
    void setNumber(double value);
    void put(const xlsx::CellValue& v, std::optional<xlsx::StyleTable::Change> change = std::nullopt);
    friend class TXlsReport;
};

class TXlsReport {
public:
    TXlsReport();

    void setFileName(const QString& path) { fileName_ = path; }  // 100
    const QString& fileName() const { return fileName_; }
    void beginReport();          // 500: reads the template of fileName(); throws when it cannot
    void beginBlank(int kind = 97);  // 502: a workbook without template, one sheet "Sheet1" on upright A4

    void openPage(const QString& sheet, const QString& copy = QStringLiteral("1"));  // 700 (copy is not used)
    void closePage();     // 701
    int pageCount() const { return int(pages_.size()); }  // 703
    bool isPageOpen() const { return current_ >= 0; }

    void setPaper(int orientation, int scale, int paperSize);                        // 800
    void setMargins(double left, double right, double top, double bottom, double header, double footer);  // 801
    void setFitToWidth(int pages);                                                   // 802
    void setPageTexts(const QString& first, const QString& second, const QString& third);  // 804

    // The cell x columns right of and y rows below the cell holding the placeholder ("**KIN") or at the
    // address ("G5") on the current page.
    XlsCell cell(const QString& name, int x = 0, int y = 0);
    // Columns x1..x2 and rows y1..y2 (0-based, absolute) of the current page.
    XlsRange range(int x1, int y1, int x2, int y2);

    void saveAs(const QString& path) const;

    // What tests and the preview read.
    const std::vector<xlsx::Page>& pages() const { return pages_; }
    const xlsx::Page& page(int index) const { return pages_.at(size_t(index)); }
    const xlsx::CellStyle& style(int index) const { return styles_.at(index); }
    const xlsx::WorkbookTemplate& workbook() const { return workbook_; }
    QStringList pageSheetNames() const;

    // The fill of a total-row palette number (613); none for 0 and unknown numbers.
    static std::optional<QColor> paletteColor(int palette);

private:
    friend class XlsRange;
    friend class XlsCell;
    xlsx::Page& openedPage(int page, const QString& what);
    int baseStyle(const xlsx::Page& page, int row, int col) const;
    // The style a cell not yet written takes: the template cell's (templateCell), else its row's or column's.
    static int templateStyle(const xlsx::Page& page, int row, int col, const xlsx::Cell* templateCell);
    xlsx::Cell& writableCell(xlsx::Page& page, int row, int col);
    QString where() const;

    QString fileName_;
    xlsx::WorkbookTemplate workbook_;
    xlsx::StyleTable styles_;
    std::vector<xlsx::Page> pages_;
    int current_ = -1;
    bool started_ = false;
};
