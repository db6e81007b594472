/*
 * Turns a list of laid-out pages into an .xlsx file, a zip archive of XML parts with one worksheet
 * for each page. The workbook-level texts are built in a first pass over the pages, because sheet
 * names, relationship ids and content types must agree across parts. A second pass queues the
 * sheets as callbacks and adds drawings and images at once. The sheet callbacks fill one shared
 * text table, so the part holding that table is queued after them. The archive goes to a temporary
 * file that takes the target's name only after it has been closed.
 */
#include "XlsxPackageWriter.h"

#include "XlsReportError.h"
#include "XlsxSchema.h"
#include "XlsxXml.h"
#include "XlsxZip.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <algorithm>
#include <charconv>
#include <filesystem>

namespace xlsx {

namespace {

constexpr const char* MainNs = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
constexpr const char* RelNs = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
constexpr const char* PkgRelNs = "http://schemas.openxmlformats.org/package/2006/relationships";
constexpr const char* XmlHead = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
// Drawing positions and sizes in the package are whole EMU, 914400 to the inch, which makes 36000
// to the millimetre and 12700 to the point.
constexpr double EmuPerMm = 36000;
constexpr double EmuPerPoint = 12700;

// std::to_chars ignores the locale, so the decimal separator is a point even where the system uses
// a comma. It gives the shortest text that reads back as the same double, at most 24 characters,
// so the 32-byte buffer suffices and the error code is not looked at.
void appendNumber(std::string& out, double d)
{
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, d);
    out.append(buf, r.ptr);
}

// The longest 64-bit value takes 20 characters with its sign, so the buffer cannot run out.
void appendInt(std::string& out, long long v)
{
    char buf[24];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, r.ptr);
}

// Gives a sheet name in the form a reference needs: in apostrophes, with each apostrophe inside
// doubled, so O'Neil_1 becomes 'O''Neil_1'. The doubling comes before the XML escaping because it
// belongs to the reference syntax, not to the markup.
std::string quotedSheet(const QString& name)
{
    QString q = name;
    q.replace(u'\'', QStringLiteral("''"));
    std::string out;
    xml::appendEscaped(out, u'\'' + q + u'\'');
    return out;
}

// The column's width in pixels as the spreadsheet programs lay it out (maximum digit width 7 pixels).
double columnEmu(const Page& page, int col)
{
    const SheetTemplate& s = *page.sheet;
    // A column hidden by the page counts as zero wide whatever the template says about it.
    if (page.hiddenColumns.count(col))
        return 0;
    double width = s.defaultColumnWidth;
    // The first span that covers the column decides; a column outside all spans keeps the default
    // width.
    for (const ColumnSpan& c : s.columns)
        if (col >= c.first && col <= c.last) {
            width = c.hidden ? 0 : c.width;
            break;
        }
    // Width 10 gives (2560 + 18) / 256 * 7 = 70.49, cut to 70 pixels. The result is then returned
    // in EMU, 9525 to the pixel, here 666750.
    const double px = std::trunc((256 * width + std::trunc(128.0 / 7)) / 256 * 7);
    return px * 9525;
}

// Height of a row in EMU. A negative height in the template's row entry means that none is set, so
// the sheet default applies, as it does for rows without an entry.
double rowEmu(const SheetTemplate& s, int row)
{
    const auto it = s.rows.find(row);
    if (it != s.rows.end() && it->second.hidden)
        return 0;
    const double pt = it != s.rows.end() && it->second.height >= 0 ? it->second.height : s.defaultRowHeight;
    return pt * EmuPerPoint;
}

// A zero-based cell plus the distance in EMU from its top-left corner, as the drawing markup wants
// it.
struct Anchor {
    int col = 0, row = 0;
    long long colOff = 0, rowOff = 0;
};

// The anchor cell and offsets of a point x, y millimetres right of and below the top-left of a cell.
Anchor anchorAt(const Page& page, int row, int col, double xMm, double yMm)
{
    Anchor a{col, row, 0, 0};
    // Negative distances are pulled to 0, since the walk below only goes right and down.
    double x = std::max(0.0, xMm) * EmuPerMm;
    double y = std::max(0.0, yMm) * EmuPerMm;
    // Takes whole columns off the distance until the rest fits in one. With columns of 666750 EMU,
    // 25 mm is 900000 EMU: one step, then an offset of 233250. A point exactly on a border belongs
    // to the next column, and the last column of the sheet is never passed.
    for (double w = columnEmu(page, a.col); x >= w && w > 0 && a.col < MaxColumns - 1; w = columnEmu(page, a.col)) {
        x -= w;
        ++a.col;
    }
    for (double h = rowEmu(*page.sheet, a.row); y >= h && h > 0 && a.row < MaxRows - 1; h = rowEmu(*page.sheet, a.row)) {
        y -= h;
        ++a.row;
    }
    a.colOff = std::llround(x);
    a.rowOff = std::llround(y);
    return a;
}

// Writes the XML of one worksheet by laying the page's cells and settings over its sheet template.
// It keeps references to the page, the template and the text table, so all of them must outlive
// it.
class SheetWriter {
public:
    SheetWriter(const Page& page, QHash<QString, int>& strings, std::vector<QString>& stringList)
        : page_(page), s_(*page.sheet), strings_(strings), list_(stringList)
    {
    }

    // Collects the sheet's child elements as pairs of schema position and text, from the template
    // and from the page, then sorts and joins them. The order matters because the worksheet schema
    // fixes the sequence of these elements. hasDrawing must match whether the caller adds a
    // relationship part for the sheet.
    std::string write(bool hasDrawing)
    {
        out_.reserve(64 * 1024);
        out_ += XmlHead;
        out_ += "<worksheet xmlns=\"";
        out_ += MainNs;
        out_ += '"';
        // The drawing element uses the r prefix, so it must be declared, but declaring it twice
        // would make the XML malformed. The template's attributes follow unchanged and need their
        // own leading space.
        if (s_.rootAttributes.find("xmlns:r=") == std::string::npos)
            out_ += std::string(" xmlns:r=\"") + RelNs + '"';
        out_ += s_.rootAttributes;
        out_ += '>';
        const PageSetup& setup = page_.pageSetup();
        std::vector<std::pair<int, std::string>> made;
        // Fit to page takes effect through a flag in sheetPr, not through pageSetup alone. A
        // template with sheet properties supplies one text with the flag handled for fitting and
        // one without; otherwise a minimal element is made, and only when fitting is wanted.
        if (!s_.sheetPrXml.empty())
            made.emplace_back(schemaOrder("sheetPr"), setup.fitToPage ? s_.sheetPrFitXml : s_.sheetPrXml);
        else if (setup.fitToPage)
            made.emplace_back(schemaOrder("sheetPr"), "<sheetPr><pageSetUpPr fitToPage=\"1\"/></sheetPr>");
        // A page without cells may report a negative maximum; raising it to 0 keeps the reference
        // valid, as A1:A1.
        const int maxRow = std::max(0, page_.maxRow());
        const int maxCol = std::max(0, page_.maxCol());
        made.emplace_back(schemaOrder("dimension"),
                          "<dimension ref=\"A1:" + cellName(maxRow, maxCol).toStdString() + "\"/>");
        // The empty text is a marker that holds the place of the cell data in the sort. Writing
        // the data straight to out_ later avoids building and copying the largest piece of the
        // sheet.
        made.emplace_back(schemaOrder("sheetData"), std::string());  // written in place, below
        const std::vector<CellRange> merges = page_.effectiveMerges();
        if (!merges.empty()) {
            std::string m = "<mergeCells count=\"" + std::to_string(merges.size()) + "\">";
            for (const CellRange& r : merges)
                m += "<mergeCell ref=\"" + r.toString().toStdString() + "\"/>";
            made.emplace_back(schemaOrder("mergeCells"), m + "</mergeCells>");
        }
        if (setup.centerHorizontally || setup.centerVertically)
            made.emplace_back(schemaOrder("printOptions"),
                              std::string("<printOptions") + (setup.centerHorizontally ? " horizontalCentered=\"1\"" : "") +
                                  (setup.centerVertically ? " verticalCentered=\"1\"" : "") + "/>");
        made.emplace_back(schemaOrder("pageMargins"), marginsXml(setup.margins));
        made.emplace_back(schemaOrder("pageSetup"), pageSetupXml(setup));
        if (!setup.oddHeader.isEmpty() || !setup.oddFooter.isEmpty()) {
            std::string h = "<headerFooter>";
            if (!setup.oddHeader.isEmpty()) {
                h += "<oddHeader>";
                xml::appendEscaped(h, setup.oddHeader);
                h += "</oddHeader>";
            }
            if (!setup.oddFooter.isEmpty()) {
                h += "<oddFooter>";
                xml::appendEscaped(h, setup.oddFooter);
                h += "</oddFooter>";
            }
            made.emplace_back(schemaOrder("headerFooter"), h + "</headerFooter>");
        }
        // The id can be fixed because a sheet has at most one drawing part, and savePages names
        // that relationship rId1 in the sheet's own relationship part.
        if (hasDrawing)
            made.emplace_back(schemaOrder("drawing"), "<drawing r:id=\"rId1\"/>");

        // Columns the page hides replace the template's column list.
        const int colsOrder = schemaOrder("cols");
        if (!page_.hiddenColumns.empty())
            made.emplace_back(colsOrder, colsXml(page_.columnSpans()));
        // Holds pointers into made and the template's kept XML, so nothing may be added to made
        // from here on: growth would move its strings.
        std::vector<std::pair<int, const std::string*>> parts;
        for (const auto& [order, text] : s_.keptXml)
            if (order != colsOrder || page_.hiddenColumns.empty())
                parts.emplace_back(order, &text);
        for (const auto& [order, text] : made)
            parts.emplace_back(order, &text);
        // The sort is stable, so pieces with the same schema position keep their order, those of
        // the template before those made here.
        std::stable_sort(parts.begin(), parts.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        const int dataOrder = schemaOrder("sheetData");
        for (const auto& [order, text] : parts) {
            if (order == dataOrder && text->empty())
                writeSheetData();
            else
                out_ += *text;
        }
        out_ += "</worksheet>";
        // Hands the buffer over instead of copying it, so a writer is good for one call; savePages
        // makes a new one for each sheet.
        return std::move(out_);
    }

private:
    // Margins are held in millimetres and written in inches, so 12.7 mm becomes 0.5.
    static std::string marginsXml(const PageMargins& m)
    {
        std::string s = "<pageMargins left=\"";
        appendNumber(s, m.left / MmPerInch);
        s += "\" right=\"";
        appendNumber(s, m.right / MmPerInch);
        s += "\" top=\"";
        appendNumber(s, m.top / MmPerInch);
        s += "\" bottom=\"";
        appendNumber(s, m.bottom / MmPerInch);
        s += "\" header=\"";
        appendNumber(s, m.header / MmPerInch);
        s += "\" footer=\"";
        appendNumber(s, m.footer / MmPerInch);
        return s + "\"/>";
    }

    // Spans count columns from 0 and the file from 1: a span from 2 to 4 is written as min 3, max
    // 5. A negative style means none and is left out. Hidden columns are also marked as having a
    // custom width.
    static std::string colsXml(const std::vector<ColumnSpan>& spans)
    {
        std::string s = "<cols>";
        for (const ColumnSpan& c : spans) {
            s += "<col min=\"" + std::to_string(c.first + 1) + "\" max=\"" + std::to_string(c.last + 1) + "\" width=\"";
            appendNumber(s, c.width);
            s += '"';
            if (c.style >= 0)
                s += " style=\"" + std::to_string(c.style) + '"';
            if (c.hidden)
                s += " hidden=\"1\"";
            if (c.customWidth || c.hidden)
                s += " customWidth=\"1\"";
            s += "/>";
        }
        return s + "</cols>";
    }

    // The scale is kept within 10 to 400 percent, the range the format allows, so 5 is written as
    // 10. The page counts for fitting are added only when fitting is on, and the default
    // orientation is expressed by leaving the attribute out.
    static std::string pageSetupXml(const PageSetup& p)
    {
        std::string s = "<pageSetup paperSize=\"" + std::to_string(p.paperSize) + "\" scale=\"" +
                        std::to_string(std::clamp(p.scale, 10, 400)) + "\"";
        if (p.fitToPage)
            s += " fitToWidth=\"" + std::to_string(p.fitToWidth) + "\" fitToHeight=\"" + std::to_string(p.fitToHeight) +
                 "\"";
        if (p.orientation != Orientation::Default)
            s += p.orientation == Orientation::Portrait ? " orientation=\"portrait\"" : " orientation=\"landscape\"";
        return s + "/>";
    }

    // Opens the row element with the template's format for that row, if it has one; writeSheetData
    // closes it. A negative height or style means not set. A row style needs customFormat beside
    // it, or readers ignore the style.
    void rowStart(int row)
    {
        out_ += "<row r=\"";
        appendInt(out_, row + 1);
        out_ += '"';
        if (const auto it = s_.rows.find(row); it != s_.rows.end()) {
            const RowFormat& f = it->second;
            if (f.height >= 0) {
                out_ += " ht=\"";
                appendNumber(out_, f.height);
                out_ += '"';
                if (f.customHeight)
                    out_ += " customHeight=\"1\"";
            }
            if (f.hidden)
                out_ += " hidden=\"1\"";
            if (f.style >= 0) {
                out_ += " s=\"";
                appendInt(out_, f.style);
                out_ += "\" customFormat=\"1\"";
            }
        }
        out_ += '>';
    }

    // Writes one cell with zero-based row and col. The style number goes out as it stands, so it
    // must be an index into the style table given to savePages.
    void writeCell(int row, int col, const Cell& c)
    {
        // Column letters are worked out once per sheet and kept, since they are needed again in
        // each row. The list has no gaps: reaching column 5 first fills 0 to 5.
        if (col >= int(colNames_.size()))
            for (int i = int(colNames_.size()); i <= col; ++i)
                colNames_.push_back(columnName(i).toStdString());
        out_ += "<c r=\"";
        out_ += colNames_[size_t(col)];
        appendInt(out_, row + 1);
        out_ += '"';
        // Style 0 is what a cell has when the attribute is missing, so it is not written.
        if (c.style) {
            out_ += " s=\"";
            appendInt(out_, c.style);
            out_ += '"';
        }
        switch (c.value.type) {
        case CellValue::Type::Empty:
            out_ += "/>";
            return;
        case CellValue::Type::Number:
            out_ += "><v>";
            appendNumber(out_, c.value.number);
            out_ += "</v></c>";
            return;
        case CellValue::Type::Text: {
            // A text is stored once and the cell holds its index. The new index is the list's size
            // before the text is appended, so the hash and the list must grow together: with two
            // texts stored, a third gets index 2.
            auto it = strings_.constFind(c.value.text);
            if (it == strings_.constEnd()) {
                it = strings_.insert(c.value.text, int(list_.size()));
                list_.push_back(c.value.text);
            }
            out_ += " t=\"s\"><v>";
            appendInt(out_, *it);
            out_ += "</v></c>";
            return;
        }
        case CellValue::Type::Boolean:
            out_ += c.value.number != 0 ? " t=\"b\"><v>1</v></c>" : " t=\"b\"><v>0</v></c>";
            return;
        case CellValue::Type::Error:
            out_ += " t=\"e\"><v>";
            xml::appendEscaped(out_, c.value.text);
            out_ += "</v></c>";
            return;
        case CellValue::Type::Formula:
            // The text goes in without escaping, so it must already be the finished XML content of
            // the cell element.
            out_ += '>';
            out_ += c.value.text.toStdString();
            out_ += "</c>";
            return;
        }
    }

    // Merges three sources in row order: the template's cells, the cells written on the page and
    // the template's row formats. A row is written if it occurs in at least one of them, so an
    // empty row with its own height or hidden state survives. The template's cells and rows must
    // already be in ascending order, because only the page's keys are sorted here.
    void writeSheetData()
    {
        std::vector<quint64> written;
        written.reserve(page_.cells.size());
        for (const auto& [key, cell] : page_.cells)
            written.push_back(key);
        // Comparing keys as numbers has to give row order first and column order within a row, as
        // the merge and the file format need.
        std::sort(written.begin(), written.end());
        const auto& base = s_.cells;
        size_t i = 0, j = 0;
        auto rowIt = s_.rows.begin();
        out_ += "<sheetData>";
        // Greater than any valid row, so a source that has run out never gives the minimum; when
        // all three have run out, the loop ends.
        constexpr int None = MaxRows + 1;
        for (;;) {
            const int r1 = i < base.size() ? keyRow(base[i].first) : None;
            const int r2 = j < written.size() ? keyRow(written[j]) : None;
            const int r3 = rowIt != s_.rows.end() ? rowIt->first : None;
            const int row = std::min({r1, r2, r3});
            if (row == None)
                break;
            rowStart(row);
            if (r3 == row)
                ++rowIt;
            for (;;) {
                const bool hasBase = i < base.size() && keyRow(base[i].first) == row;
                const bool hasWritten = j < written.size() && keyRow(written[j]) == row;
                if (!hasBase && !hasWritten)
                    break;
                // The largest possible key stands for a source with no cell left in this row, so
                // the other one wins the comparison.
                const quint64 kb = hasBase ? base[i].first : ~0ull;
                const quint64 kw = hasWritten ? written[j] : ~0ull;
                // On equal keys the page's cell wins and the template's is skipped. With A1 and C1
                // in the template and B1 and C1 on the page, the row gets the template's A1 and
                // the page's B1 and C1.
                if (kw <= kb) {
                    writeCell(row, keyCol(kw), page_.cells.at(kw));
                    ++j;
                    if (kw == kb)
                        ++i;
                } else {
                    const Cell& c = base[i].second;
                    // Only the value is dropped; the cell's style is kept, so its borders and fill
                    // still show.
                    if (s_.placeholderAt.contains(kb))
                        writeCell(row, keyCol(kb), Cell{CellValue{}, c.style});  // unwritten placeholders print empty
                    else
                        writeCell(row, keyCol(kb), c);
                    ++i;
                }
            }
            out_ += "</row>";
        }
        out_ += "</sheetData>";
    }

    const Page& page_;
    const SheetTemplate& s_;
    // Shared by the writers of all sheets in one file: strings_ maps a text to its position in
    // list_.
    QHash<QString, int>& strings_;
    std::vector<QString>& list_;
    std::string out_;
    std::vector<std::string> colNames_;
};

// Returns the drawing part for one page and fills rels with the matching relationship part,
// replacing what was there. Image files are appended to media for the caller to store. imageCount
// runs on across the pages of a file, so image names do not collide, while shape and relationship
// ids start afresh for each page.
std::string drawingXml(const Page& page, int& imageCount, std::vector<std::pair<std::string, QByteArray>>& media,
                       std::string& rels)
{
    std::string x = XmlHead;
    x += "<xdr:wsDr xmlns:xdr=\"http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing\" "
         "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" xmlns:r=\"";
    x += RelNs;
    x += "\">";
    rels = std::string(XmlHead) + "<Relationships xmlns=\"" + PkgRelNs + "\">";
    int id = 1;
    int rel = 0;
    for (const Drawing& d : page.drawings) {
        // Shape ids begin at 2, while the visible names use id - 1 and so begin at 1.
        ++id;
        const Anchor a = anchorAt(page, d.row, d.col, d.x, d.y);
        const long long cx = std::llround(std::max(0.0, d.width) * EmuPerMm);
        const long long cy = std::llround(std::max(0.0, d.height) * EmuPerMm);
        // This kind of anchor ties only the top-left corner to a cell and gives the size outright,
        // so the shape does not stretch with columns or rows.
        x += "<xdr:oneCellAnchor><xdr:from><xdr:col>" + std::to_string(a.col) + "</xdr:col><xdr:colOff>" +
             std::to_string(a.colOff) + "</xdr:colOff><xdr:row>" + std::to_string(a.row) + "</xdr:row><xdr:rowOff>" +
             std::to_string(a.rowOff) + "</xdr:rowOff></xdr:from><xdr:ext cx=\"" + std::to_string(cx) + "\" cy=\"" +
             std::to_string(cy) + "\"/>";
        const std::string xfrm = "<a:xfrm><a:off x=\"0\" y=\"0\"/><a:ext cx=\"" + std::to_string(cx) + "\" cy=\"" +
                                 std::to_string(cy) + "\"/></a:xfrm>";
        // Left open inside the name attribute; each case below adds its own name and the closing
        // quote.
        const std::string nv = "<xdr:cNvPr id=\"" + std::to_string(id) + "\" name=\"";
        switch (d.kind) {
        case Drawing::Kind::Picture: {
            const std::string name = "image" + std::to_string(++imageCount) + ".png";
            media.emplace_back("xl/media/" + name, d.png);
            const std::string rid = "rId" + std::to_string(++rel);
            rels += "<Relationship Id=\"" + rid +
                    "\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/image\" "
                    "Target=\"../media/" + name + "\"/>";
            x += "<xdr:pic><xdr:nvPicPr>" + nv + "Picture " + std::to_string(id - 1) +
                 "\"/><xdr:cNvPicPr><a:picLocks noChangeAspect=\"1\"/></xdr:cNvPicPr></xdr:nvPicPr>"
                 "<xdr:blipFill><a:blip r:embed=\"" + rid + "\"/><a:stretch><a:fillRect/></a:stretch></xdr:blipFill>"
                 "<xdr:spPr>" + xfrm + "<a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom></xdr:spPr></xdr:pic>";
            break;
        }
        case Drawing::Kind::TextBox: {
            x += "<xdr:sp macro=\"\" textlink=\"\"><xdr:nvSpPr>" + nv + "TextBox " + std::to_string(id - 1) +
                 "\"/><xdr:cNvSpPr txBox=\"1\"/></xdr:nvSpPr><xdr:spPr>" + xfrm +
                 "<a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom><a:noFill/><a:ln><a:noFill/></a:ln></xdr:spPr>"
                 "<xdr:txBody><a:bodyPr vertOverflow=\"clip\" horzOverflow=\"clip\" wrap=\"none\" lIns=\"0\" tIns=\"0\" "
                 "rIns=\"0\" bIns=\"0\" anchor=\"t\"/><a:lstStyle/>";
            // A text body must contain at least one paragraph, so a box without lines gets an
            // empty one.
            if (d.lines.empty())
                x += "<a:p><a:endParaRPr lang=\"ja-JP\"/></a:p>";
            for (const Drawing::Line& l : d.lines) {
                std::string font;
                xml::appendEscaped(font, l.font);
                // Font sizes are in hundredths of a point: 10.5 becomes 1050. The clamp keeps to
                // the permitted range of 1 to 4000 points.
                x += "<a:p><a:r><a:rPr lang=\"ja-JP\" altLang=\"en-US\" sz=\"" +
                     std::to_string(std::clamp<long long>(std::llround(l.size * 100), 100, 400000)) + "\">";
                // The same font is named for Latin, East Asian and complex scripts, so mixed text
                // does not fall back to the theme's fonts. Without a name the attribute is left
                // out altogether.
                if (!font.empty())
                    x += "<a:latin typeface=\"" + font + "\"/><a:ea typeface=\"" + font + "\"/><a:cs typeface=\"" + font +
                         "\"/>";
                x += "</a:rPr><a:t>";
                xml::appendEscaped(x, l.text);
                x += "</a:t></a:r></a:p>";
            }
            x += "</xdr:txBody></xdr:sp>";
            break;
        }
        case Drawing::Kind::Oval: {
            // Room for six hex digits and the terminator. The mask removes the alpha byte, which
            // would otherwise make eight digits: 0xFF3366CC becomes 3366CC.
            char colour[8];
            std::snprintf(colour, sizeof colour, "%06X", unsigned(d.lineColor.argb & 0xFFFFFF));
            x += "<xdr:sp macro=\"\" textlink=\"\"><xdr:nvSpPr>" + nv + "Oval " + std::to_string(id - 1) +
                 "\"/><xdr:cNvSpPr/></xdr:nvSpPr><xdr:spPr>" + xfrm +
                 "<a:prstGeom prst=\"ellipse\"><a:avLst/></a:prstGeom><a:noFill/><a:ln w=\"" +
                 std::to_string(std::llround(d.lineWidth * EmuPerPoint)) + "\"><a:solidFill><a:srgbClr val=\"" + colour +
                 "\"/></a:solidFill></a:ln></xdr:spPr></xdr:sp>";
            break;
        }
        }
        x += "<xdr:clientData/></xdr:oneCellAnchor>";
    }
    rels += "</Relationships>";
    return x + "</xdr:wsDr>";
}

}  // namespace

// Returns one name per page, in page order, made of the template sheet's name and the page number
// counted from 1, such as Report_2. Names are compared without regard to case because spreadsheet
// programs treat Report and REPORT as the same sheet.
QStringList pageSheetNames(const std::vector<Page>& pages)
{
    QStringList names;
    QSet<QString> used;
    for (size_t i = 0; i < pages.size(); ++i) {
        const QString number = QString::number(i + 1);
        QString base = pages[i].sheet->name;
        for (int n = 0;; ++n) {
            const QString suffix = u'_' + number + (n ? u'_' + QString::number(n) : QString());
            // Sheet names are limited to 31 characters, so the base is shortened and the suffix
            // kept whole. On page 12 the suffix _12 leaves 28 characters for the base.
            const QString name = base.left(31 - suffix.size()) + suffix;
            if (!used.contains(name.toCaseFolded())) {
                used.insert(name.toCaseFolded());
                names << name;
                break;
            }
        }
    }
    return names;
}

// Saves the pages as a workbook at path, replacing an existing file. Failures are thrown:
// XlsReportError for an empty page list, a missing folder or a failed rename, and whatever
// building the archive throws.
void savePages(const WorkbookTemplate& workbook, const StyleTable& styles, const std::vector<Page>& pages,
               const QString& path)
{
    if (pages.empty())
        throw XlsReportError(QStringLiteral("保存するページがありません"));
    const QFileInfo target(path);
    if (!target.absoluteDir().exists())
        throw XlsReportError(QStringLiteral("フォルダー「%1」がありません").arg(target.absolutePath()));
    // Lies in the target's own folder so that the final rename stays on one volume. The process id
    // keeps two running programs from using the same temporary file.
    const QString temp = target.absoluteDir().filePath(
        QStringLiteral(".%1.%2.tmp").arg(target.fileName()).arg(QCoreApplication::applicationPid()));
    const QStringList names = pageSheetNames(pages);

    try {
        ZipWriter zip(temp);
        std::string types = std::string(XmlHead) +
                            "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
                            "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
                            "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
                            "<Default Extension=\"png\" ContentType=\"image/png\"/>"
                            "<Override PartName=\"/xl/workbook.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
                            "<Override PartName=\"/xl/styles.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml\"/>"
                            "<Override PartName=\"/xl/sharedStrings.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml\"/>";
        if (!workbook.themeXml.empty())
            types += "<Override PartName=\"/xl/theme/theme1.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.theme+xml\"/>";
        std::string book = std::string(XmlHead) + "<workbook xmlns=\"" + MainNs + "\" xmlns:r=\"" + RelNs + "\">" +
                           (workbook.date1904 ? "<workbookPr date1904=\"1\"/>" : "<workbookPr/>") +
                           "<bookViews><workbookView activeTab=\"0\"/></bookViews><sheets>";
        std::string bookRels = std::string(XmlHead) + "<Relationships xmlns=\"" + PkgRelNs + "\">";
        std::string definedNames;
        // Numbers the drawing parts for the content types. The second loop counts again with its
        // own variable and must skip the same pages: if pages 1 and 3 have drawings, both loops
        // give them 1 and 2.
        int drawings = 0;
        for (size_t i = 0; i < pages.size(); ++i) {
            const std::string n = std::to_string(i + 1);
            types += "<Override PartName=\"/xl/worksheets/sheet" + n +
                     ".xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>";
            book += "<sheet name=\"";
            xml::appendEscaped(book, names[qsizetype(i)]);
            book += "\" sheetId=\"" + n + "\" r:id=\"rId" + n + "\"/>";
            bookRels += "<Relationship Id=\"rId" + n +
                        "\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
                        "Target=\"worksheets/sheet" + n + ".xml\"/>";
            const SheetTemplate& s = *pages[i].sheet;
            const std::string sheetRef = quotedSheet(names[qsizetype(i)]);
            if (!s.printAreas.empty()) {
                // localSheetId is the sheet's position from 0, unlike sheetId and the relationship
                // ids, which start at 1.
                definedNames += "<definedName name=\"_xlnm.Print_Area\" localSheetId=\"" + std::to_string(i) + "\">";
                // Each area needs the sheet name of its own, so two areas read
                // 'Report_1'!A1:B9,'Report_1'!D1:E9. The new page name is used, not the
                // template's.
                for (size_t a = 0; a < s.printAreas.size(); ++a) {
                    definedNames += (a ? "," : "") + sheetRef + '!';
                    xml::appendEscaped(definedNames, s.printAreas[a]);
                }
                definedNames += "</definedName>";
            }
            if (!s.printTitles.isEmpty()) {
                definedNames += "<definedName name=\"_xlnm.Print_Titles\" localSheetId=\"" + std::to_string(i) + "\">";
                bool first = true;
                for (const QString& t : s.printTitles.split(u',')) {
                    definedNames += (first ? "" : ",") + sheetRef + '!';
                    xml::appendEscaped(definedNames, t);
                    first = false;
                }
                definedNames += "</definedName>";
            }
            if (!pages[i].drawings.empty())
                types += "<Override PartName=\"/xl/drawings/drawing" + std::to_string(++drawings) +
                         ".xml\" ContentType=\"application/vnd.openxmlformats-officedocument.drawing+xml\"/>";
        }
        const std::string count = std::to_string(pages.size());
        // Sheets take the ids 1 to the number of pages, and the other parts follow. With three
        // pages, styles get rId4, shared strings rId5 and the theme, if there is one, rId6.
        bookRels += "<Relationship Id=\"rId" + std::to_string(pages.size() + 1) +
                    "\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles\" Target=\"styles.xml\"/>"
                    "<Relationship Id=\"rId" + std::to_string(pages.size() + 2) +
                    "\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings\" Target=\"sharedStrings.xml\"/>";
        if (!workbook.themeXml.empty())
            bookRels += "<Relationship Id=\"rId" + std::to_string(pages.size() + 3) +
                        "\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/theme\" Target=\"theme/theme1.xml\"/>";
        bookRels += "</Relationships>";
        book += "</sheets>";
        if (!definedNames.empty())
            book += "<definedNames>" + definedNames + "</definedNames>";
        // Asks the program that opens the file to recalculate the formulas, since results carried
        // over from the template may not match the values now in the cells.
        book += "<calcPr calcId=\"0\" fullCalcOnLoad=\"1\"/></workbook>";
        types += "</Types>";

        zip.add("[Content_Types].xml", std::move(types));
        zip.add("_rels/.rels", std::string(XmlHead) + "<Relationships xmlns=\"" + PkgRelNs +
                                   "\"><Relationship Id=\"rId1\" "
                                   "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
                                   "Target=\"xl/workbook.xml\"/></Relationships>");
        zip.add("xl/workbook.xml", std::move(book));
        zip.add("xl/_rels/workbook.xml.rels", std::move(bookRels));
        zip.add("xl/styles.xml", styles.write());
        if (!workbook.themeXml.empty())
            zip.add("xl/theme/theme1.xml", workbook.themeXml);

        // Sheets are made while the archive is written, one at a time; their texts go to one table.
        auto strings = std::make_shared<QHash<QString, int>>();
        // Held by shared pointers because the callbacks below keep their own copies and use the
        // table after this loop has moved on.
        auto stringList = std::make_shared<std::vector<QString>>();
        int drawing = 0;
        int images = 0;
        for (size_t i = 0; i < pages.size(); ++i) {
            const Page& page = pages[i];
            const std::string n = std::to_string(i + 1);
            const bool hasDrawing = !page.drawings.empty();
            // The page is captured by reference, so pages must stay alive and unchanged until the
            // archive is closed. The table has no locking, so the callbacks must not run at the
            // same time.
            zip.addLater("xl/worksheets/sheet" + n + ".xml", [&page, strings, stringList, hasDrawing] {
                return SheetWriter(page, *strings, *stringList).write(hasDrawing);
            });
            if (!hasDrawing)
                continue;
            const std::string d = std::to_string(++drawing);
            zip.add("xl/worksheets/_rels/sheet" + n + ".xml.rels",
                    std::string(XmlHead) + "<Relationships xmlns=\"" + PkgRelNs +
                        "\"><Relationship Id=\"rId1\" "
                        "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/drawing\" "
                        "Target=\"../drawings/drawing" + d + ".xml\"/></Relationships>");
            std::vector<std::pair<std::string, QByteArray>> media;
            std::string rels;
            // Must come before the next line, since this call is what fills rels and media.
            zip.add("xl/drawings/drawing" + d + ".xml", drawingXml(page, images, media, rels));
            zip.add("xl/drawings/_rels/drawing" + d + ".xml.rels", std::move(rels));
            for (auto& [name, png] : media)
                zip.add(name, png.toStdString());
        }
        // Queued after the sheets because the table is complete only when they have all been made;
        // this relies on callbacks running in the order they were added.
        zip.addLater("xl/sharedStrings.xml", [strings, stringList] {
            std::string s = std::string(XmlHead) + "<sst xmlns=\"" + MainNs + "\" count=\"" +
                            std::to_string(stringList->size()) + "\" uniqueCount=\"" +
                            std::to_string(stringList->size()) + "\">";
            for (const QString& t : *stringList) {
                // XML readers may drop white space at the ends of a text unless told to keep it,
                // so a text such as " total" needs the attribute. Spaces in the middle do not.
                const bool keepSpace = !t.isEmpty() && (t.front().isSpace() || t.back().isSpace());
                s += keepSpace ? "<si><t xml:space=\"preserve\">" : "<si><t>";
                xml::appendEscaped(s, t);
                s += "</t></si>";
            }
            return s + "</sst>";
        });
        zip.close();
    } catch (...) {
        // The archive object is already destroyed when this handler runs, so it no longer holds
        // the file being removed. The exception is passed on unchanged.
        QFile::remove(temp);
        throw;
    }
    std::error_code ec;
    // Replaces an existing target in one step. Until then the old file is untouched, so a failed
    // save does not cost the user the previous version.
    std::filesystem::rename(QFile::encodeName(temp).toStdString(), QFile::encodeName(path).toStdString(), ec);
    if (ec) {
        QFile::remove(temp);
        throw XlsReportError(QStringLiteral("ファイル「%1」を保存できません（%2）")
                                 .arg(path, QString::fromLocal8Bit(ec.message().c_str())));
    }
}

}  // namespace xlsx
