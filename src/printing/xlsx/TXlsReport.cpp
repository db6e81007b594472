/*
 * Builds a report in memory as a list of pages, each laid over one sheet of a workbook template,
 * and hands them to savePages as one .xlsx file. beginReport or beginBlank comes first, then
 * openPage, then writes through the handles that cell and range return. A handle keeps a page
 * number, an area and a label; its writes go back to the report's page and style table, and page()
 * refuses a page other than the current one. Cells are copied from the sheet on their first write,
 * so the template data stays as it was read.
 */
#include "TXlsReport.h"

#include "XlsxPackageWriter.h"

#include <QBuffer>
#include <QPainter>

#include <cmath>

using namespace xlsx;

namespace {

constexpr qint64 LightGrey612 = 0x11000000;
constexpr quint32 LightGrey = 0xD9D9D9;

// "&" starts a code in header and footer texts; only the codes the hosts mean are kept.
QString headerText(const QString& text)
{
    // A plain "&" is doubled, so "A&B" becomes "A&&B", while "Page &P" passes through as it is.
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'&' && i + 1 < text.size() && QStringView(u"DPNT").contains(text[i + 1])) {
            out += c;
            out += text[++i];
        } else if (c == u'&') {
            out += u"&&";
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace

TXlsReport::TXlsReport() = default;

std::optional<QColor> TXlsReport::paletteColor(int palette)
{
    switch (palette) {
    case 22: return QColor(0xC0, 0xC0, 0xC0);
    case 23: return QColor(0x80, 0x80, 0x80);
    case 26: return QColor(0xFF, 0xFF, 0xCC);
    case 31: return QColor(0xCC, 0xCC, 0xFF);
    case 41: return QColor(0xCC, 0xFF, 0xFF);
    case 42: return QColor(0xCC, 0xFF, 0xCC);
    default: return std::nullopt;
    }
}

void TXlsReport::beginReport()
{
    if (fileName_.isEmpty())
        throw XlsReportError(QStringLiteral("テンプレートファイルが指定されていません"));
    // Read into a local first: if readTemplate throws, the report that was there before keeps its
    // workbook, styles and pages.
    WorkbookTemplate wb = readTemplate(fileName_);
    workbook_ = std::move(wb);
    styles_ = workbook_.styles;
    pages_.clear();
    current_ = -1;
    started_ = true;
}

void TXlsReport::beginBlank(int)
{
    workbook_ = blankWorkbook();
    styles_ = workbook_.styles;
    pages_.clear();
    current_ = -1;
    started_ = true;
}

QString TXlsReport::where() const
{
    QString s = QStringLiteral("テンプレート「%1」").arg(workbook_.label());
    if (current_ >= 0)
        s += QStringLiteral("のシート「%1」").arg(pages_[size_t(current_)].sheet->name);
    return s;
}

void TXlsReport::openPage(const QString& sheet, const QString&)
{
    if (!started_)
        throw XlsReportError(QStringLiteral("帳票が開始されていません（シート「%1」）").arg(sheet));
    // The sheet is looked up before the current page is closed, so an unknown name throws and
    // leaves that page open for writing.
    auto s = workbook_.sheet(sheet);
    if (!s)
        throw XlsReportError(QStringLiteral("テンプレート「%1」にシート「%2」がありません").arg(workbook_.label(), sheet));
    closePage();
    Page p;
    p.sheet = std::move(s);
    pages_.push_back(std::move(p));
    // Handles hold this index and not a pointer, because pages_ may move its elements when it
    // grows.
    current_ = int(pages_.size()) - 1;
}

void TXlsReport::closePage()
{
    if (current_ >= 0)
        pages_[size_t(current_)].closed = true;
    current_ = -1;
}

Page& TXlsReport::openedPage(int page, const QString& what)
{
    // Handles pass the page they were made for, the setup calls pass current_ itself. With page 1
    // open, a handle of page 0 throws. The test for a negative number is needed because -1 equals
    // current_ when no page is open.
    if (page < 0 || page != current_)
        throw XlsReportError(QStringLiteral("ページが開かれていないため %1 に書き込めません（テンプレート「%2」）")
                                 .arg(what, workbook_.label()));
    return pages_[size_t(page)];
}

void TXlsReport::setPaper(int orientation, int scale, int paperSize)
{
    PageSetup& s = openedPage(current_, QStringLiteral("用紙設定")).editSetup();
    s.orientation = orientation == 2 ? Orientation::Portrait
                    : orientation == 1 ? Orientation::Landscape
                                       : s.orientation;
    if (scale > 0)
        s.scale = std::clamp(scale, 10, 400);
    if (paperSize > 0)
        s.paperSize = paperSize;
}

void TXlsReport::setMargins(double left, double right, double top, double bottom, double header, double footer)
{
    PageSetup& s = openedPage(current_, QStringLiteral("余白")).editSetup();
    s.margins = PageMargins{std::max(0.0, left),   std::max(0.0, right),  std::max(0.0, top),
                            std::max(0.0, bottom), std::max(0.0, header), std::max(0.0, footer)};
}

void TXlsReport::setFitToWidth(int pages)
{
    PageSetup& s = openedPage(current_, QStringLiteral("用紙設定")).editSetup();
    s.fitToPage = pages > 0;
    // With pages 0 the flag goes off and the stored width stays at 1. A height of 0 leaves the
    // number of pages downwards open.
    s.fitToWidth = std::max(pages, 1);
    s.fitToHeight = 0;
}

void TXlsReport::setPageTexts(const QString& first, const QString& second, const QString& third)
{
    PageSetup& s = openedPage(current_, QStringLiteral("ヘッダー・フッター")).editSetup();
    // Both texts are rebuilt on each call, so an empty argument removes its part. The position
    // codes "&L", "&R" and "&C" are added outside headerText, which would double their "&".
    s.oddHeader.clear();
    if (!first.isEmpty())
        s.oddHeader += QStringLiteral("&L") + headerText(first);
    if (!third.isEmpty())
        s.oddHeader += QStringLiteral("&R") + headerText(third);
    s.oddFooter = second.isEmpty() ? QString() : QStringLiteral("&C") + headerText(second);
}

XlsCell TXlsReport::cell(const QString& name, int x, int y)
{
    // The message is made only when it is needed: this runs for every cell of a report.
    Page& p = current_ >= 0 ? pages_[size_t(current_)] : openedPage(current_, QStringLiteral("セル「%1」").arg(name));
    int row = 0, col = 0;
    if (name.startsWith(u"**")) {
        const auto it = p.sheet->placeholders.constFind(name);
        if (it == p.sheet->placeholders.constEnd())
            throw XlsReportError(QStringLiteral("%1にプレースホルダー「%2」がありません").arg(where(), name));
        row = keyRow(*it);
        col = keyCol(*it);
    } else if (!parseCellName(name, row, col)) {
        throw XlsReportError(QStringLiteral("%1にプレースホルダー「%2」がありません").arg(where(), name));
    }
    // Added in 64 bits so that a huge offset cannot wrap round and pass the range test. "G5" is
    // row 4, column 6 counted from 0; with x 2 and y 1 it gives row 5, column 8, which is "I6".
    const qint64 r = qint64(row) + y, c = qint64(col) + x;
    if (r < 0 || r >= MaxRows || c < 0 || c >= MaxColumns)
        throw XlsReportError(QStringLiteral("%1のセル「%2」から (%3, %4) 離れたセルはシートの外です")
                                 .arg(where(), name)
                                 .arg(x)
                                 .arg(y));
    XlsCell cell(this, current_, CellRange{int(r), int(c), int(r), int(c)});
    cell.label_ = name;
    return cell;
}

XlsRange TXlsReport::range(int x1, int y1, int x2, int y2)
{
    openedPage(current_, QStringLiteral("範囲"));
    if (std::min({x1, y1, x2, y2}) < 0 || std::max(x1, x2) >= MaxColumns || std::max(y1, y2) >= MaxRows)
        throw XlsReportError(QStringLiteral("%1の範囲 (%2, %3)-(%4, %5) はシートの外です")
                                 .arg(where())
                                 .arg(x1)
                                 .arg(y1)
                                 .arg(x2)
                                 .arg(y2));
    // The corners may come in either order: range(3, 5, 1, 2) covers rows 2 to 5 and columns 1 to
    // 3. CellRange takes the row first, the arguments the column.
    XlsRange r(this, current_, CellRange{std::min(y1, y2), std::min(x1, x2), std::max(y1, y2), std::max(x1, x2)});
    r.label_ = r.area_.toString();
    return r;
}

int TXlsReport::baseStyle(const Page& page, int row, int col) const
{
    if (const auto it = page.cells.find(cellKey(row, col)); it != page.cells.end())
        return it->second.style;
    return templateStyle(page, row, col, page.sheet->cellAt(row, col));
}

// Looks for a style in the order cell, row, column, and ends at 0. A row style below 0 means the
// row has none, and the search goes on to the columns. The first column span that holds col ends
// the search, with a negative style read as 0.
int TXlsReport::templateStyle(const Page& page, int row, int col, const Cell* templateCell)
{
    if (templateCell)
        return templateCell->style;
    // A cell outside the template's cells takes its row's or column's format, as the spreadsheet shows it.
    if (const auto r = page.sheet->rows.find(row); r != page.sheet->rows.end() && r->second.style >= 0)
        return r->second.style;
    for (const ColumnSpan& s : page.sheet->columns)
        if (col >= s.first && col <= s.last)
            return std::max(0, s.style);
    return 0;
}

Cell& TXlsReport::writableCell(Page& page, int row, int col)
{
    const quint64 key = cellKey(row, col);
    // An entry that exists is left alone, so later writes build on earlier ones. setColor on a
    // "**KIN" cell creates it empty in the template's style and paints it; setValue then finds
    // that entry and fills in the value without losing the paint.
    const auto [it, added] = page.cells.try_emplace(key);
    if (added) {
        // A cell's first write starts from the template's cell: its style, and its text unless it is a
        // placeholder.
        const Cell* t = page.sheet->cellAt(row, col);
        it->second.style = templateStyle(page, row, col, t);
        if (t && !page.sheet->placeholderAt.contains(key))
            it->second.value = t->value;
    }
    return it->second;
}

QStringList TXlsReport::pageSheetNames() const { return xlsx::pageSheetNames(pages_); }

void TXlsReport::saveAs(const QString& path) const
{
    if (!started_ || pages_.empty())
        throw XlsReportError(QStringLiteral("保存するページがありません（テンプレート「%1」）").arg(workbook_.label()));
    savePages(workbook_, styles_, pages_, path);
}

// Ranges and cells.

Page& XlsRange::page() const { return report_->openedPage(page_, label_); }

template <typename F>
void XlsRange::forEachCell(F f) const
{
    // Asked once before the loop, so a closed page throws before a cell is touched. Both ends of
    // the area are included, and blank cells in it get an entry on the page too.
    Page& p = page();
    for (int r = area_.row1; r <= area_.row2; ++r)
        for (int c = area_.col1; c <= area_.col2; ++c)
            f(report_->writableCell(p, r, c));
}

void XlsRange::restyle(StyleTable::Change change, quint32 argb, const QString& numFmt)
{
    forEachCell([&](Cell& c) { c.style = report_->styles_.derive(c.style, change, argb, numFmt); });
}

void XlsRange::setNumberFormat(const QString& code) { restyle(StyleTable::Change::NumberFormat, 0, code); }

void XlsRange::setSetting612(qint64 value)
{
    // Checks that the page is open even when the value changes nothing, so a stale handle shows up
    // whatever value it is given.
    page();
    if (value == LightGrey612)
        restyle(StyleTable::Change::Fill, LightGrey);
}

void XlsRange::setColor(int palette)
{
    page();
    // rgb() carries an alpha byte: palette 22 gives 0xFFC0C0C0, and the mask leaves 0xC0C0C0.
    if (const auto c = TXlsReport::paletteColor(palette))
        restyle(StyleTable::Change::Fill, c->rgb() & 0xFFFFFF);
}

void XlsRange::setSetting614(int value)
{
    page();
    if (value == 22)
        restyle(StyleTable::Change::BoldCentred);
    else if (value == 23)
        restyle(StyleTable::Change::Bold);
    else if (value == 1)
        restyle(StyleTable::Change::Indent);
}

void XlsRange::setSetting615(int value)
{
    page();
    if (value == 1)
        restyle(StyleTable::Change::Bold);
}

void XlsRange::setMerged(bool on)
{
    Page& p = page();
    auto& merges = p.merges;
    // Merges made on this page within the range go; a new one replaces those it overlaps.
    merges.erase(std::remove_if(merges.begin(), merges.end(), [&](const CellRange& m) { return m.intersects(area_); }),
                 merges.end());
    if (on) {
        if (area_.row1 != area_.row2 || area_.col1 != area_.col2)
            merges.push_back(area_);
    } else {
        // p.merges holds the merges made on this page, so the area is recorded as well, to cover
        // those that came with the sheet.
        p.unmerges.push_back(area_);
    }
}

void XlsRange::setColumnsHidden(bool on)
{
    Page& p = page();
    for (int c = area_.col1; c <= area_.col2; ++c) {
        if (on)
            p.hiddenColumns.insert(c);
        else
            p.hiddenColumns.erase(c);
    }
}

void XlsRange::insertPicture(const QImage& picture, double xMm, double yMm, double widthMm, double heightMm)
{
    Page& p = page();
    if (picture.isNull())
        throw XlsReportError(QStringLiteral("%1のセル「%2」に貼る図がありません").arg(report_->where(), label_));
    Drawing d;
    d.kind = Drawing::Kind::Picture;
    d.row = area_.row1;
    d.col = area_.col1;
    d.x = xMm;
    d.y = yMm;
    // An image without a resolution counts as 3780 dots a metre, about 96 dpi. If the caller
    // passes width 0, 756 pixels then give 756 * 1000 / 3780 = 200 mm.
    const double dpmX = picture.dotsPerMeterX() > 0 ? picture.dotsPerMeterX() : 3780;
    const double dpmY = picture.dotsPerMeterY() > 0 ? picture.dotsPerMeterY() : 3780;
    d.width = widthMm > 0 ? widthMm : picture.width() * 1000.0 / dpmX;
    d.height = heightMm > 0 ? heightMm : picture.height() * 1000.0 / dpmY;
    QBuffer buffer(&d.png);
    buffer.open(QIODevice::WriteOnly);
    if (!picture.save(&buffer, "PNG"))
        throw XlsReportError(QStringLiteral("%1のセル「%2」の図を保存できません").arg(report_->where(), label_));
    p.drawings.push_back(std::move(d));
}

void XlsRange::insertPicture(const QPicture& picture, const QSize& pixels, double xMm, double yMm, double widthMm,
                             double heightMm)
{
    if (pixels.isEmpty())
        throw XlsReportError(QStringLiteral("%1のセル「%2」に貼る図がありません").arg(report_->where(), label_));
    // The workbook's copy: the same drawing at twice its size, so that it stays sharp on paper.
    QImage image(pixels * 2, QImage::Format_ARGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        // With equal dpi on both sides the factor is 2, matching the doubled image. The resolution
        // must be set after this: QImage derives its logical dpi from it, and 6000 dots a metre
        // would count as about 152 dpi here and change the factor.
        painter.scale(2.0 * picture.logicalDpiX() / image.logicalDpiX(), 2.0 * picture.logicalDpiY() / image.logicalDpiY());
        painter.drawPicture(0, 0, picture);
    }
    // 3 pixels a millimetre, as the chart was drawn, doubled.
    image.setDotsPerMeterX(6000);
    image.setDotsPerMeterY(6000);
    // A size of 0 or less falls back to 3 pixels a millimetre: 300 pixels give 100 mm, the same as
    // 600 image pixels at 6000 a metre.
    insertPicture(image, xMm, yMm, widthMm > 0 ? widthMm : pixels.width() / 3.0, heightMm > 0 ? heightMm : pixels.height() / 3.0);
    Drawing& d = page().drawings.back();
    d.vector = std::make_shared<const QPicture>(picture);
    d.vectorSize = QSizeF(pixels);
}

void XlsRange::addTextBox(double xMm, double yMm, double widthMm, double heightMm)
{
    addShape(Drawing::Kind::TextBox, xMm, yMm, widthMm, heightMm);
}

void XlsRange::addText(const QString& text, const QString& font, double size)
{
    Page& p = page();
    // Searches the whole page from the newest drawing back, so the text box may lie outside this
    // handle's area, and pictures or ovals added after it are passed over.
    for (auto it = p.drawings.rbegin(); it != p.drawings.rend(); ++it)
        if (it->kind == Drawing::Kind::TextBox) {
            it->lines.push_back(Drawing::Line{text, font, size > 0 ? size : 11});
            return;
        }
    throw XlsReportError(QStringLiteral("%1に文字を追加するテキストボックスがありません").arg(report_->where()));
}

void XlsRange::addOval(double xMm, double yMm, double widthMm, double heightMm)
{
    addShape(Drawing::Kind::Oval, xMm, yMm, widthMm, heightMm);
}

void XlsRange::addShape(Drawing::Kind kind, double xMm, double yMm, double widthMm, double heightMm)
{
    Page& p = page();
    Drawing d;
    d.kind = kind;
    d.row = area_.row1;
    d.col = area_.col1;
    d.x = xMm;
    d.y = yMm;
    d.width = widthMm;
    d.height = heightMm;
    p.drawings.push_back(std::move(d));
}

const CellValue XlsCell::value() const
{
    // Reading does not go through page(), so a cell of a closed page can still be read. at()
    // throws if the page number no longer exists, and a cell without content gives an empty
    // CellValue.
    const auto c = report_->pages_.at(size_t(page_)).cellAt(area_.row1, area_.col1);
    return c ? c->value : CellValue{};
}

void XlsCell::put(const CellValue& v, std::optional<StyleTable::Change> change)
{
    Cell& c = report_->writableCell(page(), area_.row1, area_.col1);
    c.value = v;
    if (change)
        c.style = report_->styles_.derive(c.style, *change);
}

void XlsCell::setNumber(double value)
{
    if (!std::isfinite(value))
        throw XlsReportError(QStringLiteral("%1のセル「%2」に数値でない値は書けません").arg(report_->where(), label_));
    put(CellValue::ofNumber(value));
}

void XlsCell::setValue(const QString& text)
{
    if (text.isEmpty())
        return clear();
    QString t = text;
    // The pairs go first: if the single "\r" were replaced before them, "a\r\nb" would end up with
    // two line breaks.
    if (t.contains(u'\r'))
        t.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    put(CellValue::ofText(t), t.contains(u'\n') ? std::optional(StyleTable::Change::Wrap) : std::nullopt);
}

void XlsCell::setValue(Money amount)
{
    if (amount.isNull())
        return clear();
    setNumber(amount.toDouble());
}

void XlsCell::setValue(QDate date)
{
    if (!date.isValid())
        return clear();
    // The cell holds the days since the epoch: 2024-01-01 gives 45292, or 43830 in a 1904
    // workbook. 1899-12-30 allows for the 29 February 1900 that spreadsheets count although it did
    // not exist, so serials match from 1 March 1900 on.
    const QDate epoch = report_->workbook_.date1904 ? QDate(1904, 1, 1) : QDate(1899, 12, 30);
    put(CellValue::ofNumber(double(epoch.daysTo(date))), StyleTable::Change::DateFormat);
}

void XlsCell::setValue(const QDateTime& time)
{
    if (!time.isValid())
        return clear();
    const QDate epoch = report_->workbook_.date1904 ? QDate(1904, 1, 1) : QDate(1899, 12, 30);
    // The time is a fraction of a day: 18:00 adds 64800000 / 86400000 = 0.75.
    const double serial = double(epoch.daysTo(time.date())) + time.time().msecsSinceStartOfDay() / 86400000.0;
    put(CellValue::ofNumber(serial), StyleTable::Change::DateFormat);
}

void XlsCell::setValue(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return clear();
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::Long:
        return setNumber(double(value.toLongLong()));
    case QMetaType::Double:
    case QMetaType::Float:
        return setNumber(value.toDouble());
    case QMetaType::QDate:
        return setValue(value.toDate());
    case QMetaType::QDateTime:
        return setValue(value.toDateTime());
    default:
        break;
    }
    // The id of a custom type is given at run time, so Money cannot be a case label in the switch
    // above.
    if (value.metaType() == QMetaType::fromType<Money>())
        return setValue(value.value<Money>());
    setValue(value.toString());
}

// Emptying is a write too: the cell keeps its entry and its style on the page, so a fixed text of
// the template does not come back.
void XlsCell::clear() { put(CellValue{}); }
