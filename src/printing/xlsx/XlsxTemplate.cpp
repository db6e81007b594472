/*
 * Reads a workbook file into the template data that pages are made from, or makes up a blank one.
 * The package's relationships lead to the workbook part, and that part's relationships lead to the
 * shared strings, styles, theme and worksheets. Strings are loaded before any sheet, because text
 * cells hold only positions in that list. For each worksheet a reader walks the parts once: some
 * become fields, some are kept as XML with their place in the prescribed order, and cells are
 * searched for placeholders. Print areas and titles are added last, as they stand in the workbook
 * part but belong to sheets.
 */
#include "XlsxTemplate.h"

#include "XlsReportError.h"
#include "XlsxSchema.h"
#include "XlsxXml.h"
#include "XlsxZip.h"

#include <QFileInfo>

#include <algorithm>
#include <map>

namespace xlsx {

namespace {


// "xl/worksheets/../media/x.png" → "xl/media/x.png"; an absolute target starts at the package root.
std::string resolvePart(const std::string& base, const std::string& target)
{
    // With an empty base, as for the package's own relationships, rfind gives npos and npos + 1 is
    // 0, so the target is taken as it stands.
    std::string path = target.rfind('/', 0) == 0 ? target.substr(1) : base.substr(0, base.rfind('/') + 1) + target;
    std::vector<std::string> parts;
    size_t start = 0;
    // The end moves one past the separator, so the loop also ends after the last segment: for
    // "a/b" start goes 0, 2, 4.
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos)
            end = path.size();
        const std::string seg = path.substr(start, end - start);
        if (seg == "..") {
            // Steps above the package root are ignored.
            if (!parts.empty())
                parts.pop_back();
        } else if (!seg.empty() && seg != ".") {
            parts.push_back(seg);
        }
        start = end + 1;
    }
    std::string out;
    for (const std::string& p : parts)
        out += (out.empty() ? "" : "/") + p;
    return out;
}

// One entry of a .rels part. The target is a full part name within the package, except for
// external targets, which stay as written.
struct Relationship {
    std::string type;  // the last segment of the type URI ("worksheet", "styles", …)
    std::string target;
};

// Relationships of one part, by id. A part without a .rels file has none, which is not an error.
std::map<std::string, Relationship> readRelationships(const ZipReader& zip, const std::string& part,
                                                      const QString& label)
{
    // The file lies in a _rels folder beside its part: "xl/workbook.xml" gives
    // "xl/_rels/workbook.xml.rels", and the empty name, standing for the package itself, gives
    // "_rels/.rels".
    const size_t slash = part.rfind('/');
    const std::string relsName =
        (slash == std::string::npos ? std::string() : part.substr(0, slash + 1)) + "_rels/" +
        part.substr(slash == std::string::npos ? 0 : slash + 1) + ".rels";
    std::map<std::string, Relationship> out;
    if (!zip.contains(relsName))
        return out;
    pugi::xml_document doc;
    xml::parse(doc, zip.read(relsName), label + u' ' + QString::fromStdString(relsName));
    xml::forEach(doc.document_element(), "Relationship", [&](const pugi::xml_node& n) {
        std::string type = n.attribute("Type").value();
        // Comparing only the last segment makes the type independent of the namespace in front of
        // it, which differs between variants of the format.
        type = type.substr(type.rfind('/') + 1);
        std::string target = n.attribute("Target").value();
        if (std::string(n.attribute("TargetMode").value()) != "External")
            target = resolvePart(part, target);
        out[n.attribute("Id").value()] = {type, target};
    });
    return out;
}

// Cells refer to a string by its position, so every si adds one entry, even an empty one.
// Formatted runs are joined into plain text; their fonts are not kept.
std::vector<QString> readSharedStrings(const std::string& data, const QString& part)
{
    pugi::xml_document doc;
    xml::parse(doc, data, part);
    std::vector<QString> out;
    xml::forEach(doc.document_element(), "si", [&](const pugi::xml_node& si) {
        QString s;
        for (pugi::xml_node c = si.first_child(); c; c = c.next_sibling()) {
            // Phonetic guides (rPh) are not part of the text.
            if (xml::is(c, "t"))
                s += xml::text(c);
            else if (xml::is(c, "r"))
                s += xml::text(xml::child(c, "t"));
        }
        out.push_back(s);
    });
    return out;
}

// Joins the text of a cell that carries its string itself, in the same way as a shared one. A
// missing is element gives an empty string.
QString inlineText(const pugi::xml_node& is)
{
    QString s;
    for (pugi::xml_node c = is.first_child(); c; c = c.next_sibling()) {
        if (xml::is(c, "t"))
            s += xml::text(c);
        else if (xml::is(c, "r"))
            s += xml::text(xml::child(c, "t"));
    }
    return s;
}

// Fills one SheetTemplate from one worksheet part. It appends to the lists of the sheet, so use a
// reader once with a new sheet; the sheet and the strings are held by reference and must outlive
// it.
class SheetReader {
public:
    SheetReader(SheetTemplate& sheet, const std::vector<QString>& strings, const QString& label)
        : s_(sheet), strings_(strings), label_(label)
    {
    }

    void read(const std::string& data, const std::string& part)
    {
        pugi::xml_document doc;
        xml::parse(doc, data, label_ + u' ' + QString::fromStdString(part));
        const pugi::xml_node root = doc.document_element();
        for (pugi::xml_attribute a = root.first_attribute(); a; a = a.next_attribute()) {
            // The namespaces of the sheet's own parts that pages copy (x14ac:dyDescent, mc:Ignorable …).
            const std::string name = a.name();
            // Kept XML may use these prefixes, and a page that copies it without their
            // declarations would not be well-formed.
            if (name.rfind("xmlns:", 0) == 0 || name == "mc:Ignorable")
                s_.rootAttributes += " " + name + "=\"" + escaped(a.value()) + "\"";
        }
        for (pugi::xml_node n = root.first_child(); n; n = n.next_sibling()) {
            if (n.type() != pugi::node_element)
                continue;
            const std::string_view name = xml::localName(n.name());
            // The position in the prescribed order: sheetFormatPr is 3, cols is 4. An unknown name
            // gives -1 and is not kept.
            const int order = schemaOrder(name);
            if (name == "sheetPr")
                readSheetPr(n);
            else if (name == "sheetFormatPr") {
                // The format puts this element before cols, so the default width set here is
                // already in place when columns without a width are read.
                s_.defaultRowHeight = n.attribute("defaultRowHeight").as_double(s_.defaultRowHeight);
                // An explicit default width wins; otherwise it is worked out from the base width,
                // for example 10 gives 10.71.
                if (pugi::xml_attribute w = n.attribute("defaultColWidth"))
                    s_.defaultColumnWidth = w.as_double();
                else if (pugi::xml_attribute b = n.attribute("baseColWidth"))
                    s_.defaultColumnWidth = b.as_double() + 0.71;
                keep(order, n);
            } else if (name == "sheetViews") {
                pugi::xml_document copy;
                copy.append_copy(n);
                // The selection mark is noted once for the sheet and taken out of the copy. If
                // each page made from it carried the mark, the spreadsheet program would open them
                // as a selected group.
                for (pugi::xml_node v = copy.first_child().first_child(); v; v = v.next_sibling()) {
                    s_.tabSelected = s_.tabSelected || xml::flag(v.attribute("tabSelected"));
                    v.remove_attribute("tabSelected");
                }
                keep(order, copy.first_child());
            } else if (name == "cols") {
                // Read into spans for the code that needs widths, and also kept as XML for the
                // page to copy.
                readColumns(n);
                keep(order, n);
            } else if (name == "sheetData")
                readCells(n);
            else if (name == "mergeCells")
                xml::forEach(n, "mergeCell", [&](const pugi::xml_node& m) {
                    // A reference that cannot be parsed is skipped. Merges are stored only as
                    // ranges, not as XML.
                    if (const auto r = CellRange::parse(QString::fromUtf8(m.attribute("ref").value())))
                        s_.merges.push_back(*r);
                });
            else if (name == "printOptions") {
                s_.setup.centerHorizontally = xml::flag(n.attribute("horizontalCentered"));
                s_.setup.centerVertically = xml::flag(n.attribute("verticalCentered"));
            } else if (name == "pageMargins") {
                PageMargins& m = s_.setup.margins;
                // The file gives inches, the model holds millimetres; a missing attribute takes
                // the usual default in inches before it is converted.
                m.left = n.attribute("left").as_double(0.7) * MmPerInch;
                m.right = n.attribute("right").as_double(0.7) * MmPerInch;
                m.top = n.attribute("top").as_double(0.75) * MmPerInch;
                m.bottom = n.attribute("bottom").as_double(0.75) * MmPerInch;
                m.header = n.attribute("header").as_double(0.3) * MmPerInch;
                m.footer = n.attribute("footer").as_double(0.3) * MmPerInch;
            } else if (name == "pageSetup") {
                PageSetup& p = s_.setup;
                p.paperSize = n.attribute("paperSize").as_int(9);
                const std::string o = n.attribute("orientation").value();
                // A missing or other value stays Default, so it can be told from an explicit
                // portrait.
                p.orientation = o == "portrait" ? Orientation::Portrait
                                : o == "landscape" ? Orientation::Landscape
                                                   : Orientation::Default;
                p.scale = n.attribute("scale").as_int(100);
                // Fit counts are stored even if the sheet does not use them; whether it does is
                // decided by fitToPage in sheetPr.
                p.fitToWidth = n.attribute("fitToWidth").as_int(1);
                p.fitToHeight = n.attribute("fitToHeight").as_int(1);
            } else if (name == "headerFooter") {
                // Only the header and footer for odd pages are taken into the page setup.
                s_.setup.oddHeader = xml::text(xml::child(n, "oddHeader"));
                s_.setup.oddFooter = xml::text(xml::child(n, "oddFooter"));
            } else if (order >= 0 && !dropped(name)) {
                // Everything else that has a place in the order and does not depend on other parts
                // is copied unchanged, conditional formatting and data validations for instance.
                keep(order, n);
            }
        }
    }

private:
    static std::string escaped(const char* v)
    {
        std::string out;
        xml::appendEscaped(out, v, std::strlen(v));
        return out;
    }

    // Parts that refer to relationships of the template (its drawings, links, tables, controls) or
    // that the pages make anew: not copied.
    static bool dropped(std::string_view name)
    {
        static constexpr std::string_view names[] = {"dimension", "hyperlinks", "drawing", "legacyDrawing",
                                                     "legacyDrawingHF", "drawingHF", "picture", "oleObjects",
                                                     "controls", "tableParts", "extLst", "webPublishItems"};
        return std::find(std::begin(names), std::end(names), name) != std::end(names);
    }

    // Stores text and not a node, because the parsed document is gone when read returns. The order
    // goes with it so that a page can fit its own parts in between.
    void keep(int order, const pugi::xml_node& n) { s_.keptXml.emplace_back(order, xml::nodeXml(n)); }

    // Prepares sheetPr in two versions, without and with fitToPage, so that a page can pick one
    // without editing XML. Not called for a sheet that has no sheetPr.
    void readSheetPr(const pugi::xml_node& n)
    {
        pugi::xml_document copy;
        pugi::xml_node pr = copy.append_copy(n);
        pugi::xml_node fit = xml::child(pr, "pageSetUpPr");
        // Has to be read before the attribute is removed below.
        s_.setup.fitToPage = fit && xml::flag(fit.attribute("fitToPage"));
        // pageSetUpPr is the last child the format allows in sheetPr, so appending puts it in the
        // right place.
        if (!fit)
            fit = pr.append_child("pageSetUpPr");
        fit.remove_attribute("fitToPage");
        // Serialised between removing and adding the attribute: each version is a snapshot of the
        // same node, so these steps cannot be swapped.
        s_.sheetPrXml = xml::nodeXml(pr);
        fit.append_attribute("fitToPage") = "1";
        s_.sheetPrFitXml = xml::nodeXml(pr);
    }

    void readColumns(const pugi::xml_node& n)
    {
        xml::forEach(n, "col", [&](const pugi::xml_node& c) {
            ColumnSpan span;
            // The file counts columns from 1 and includes both ends: min 2 and max 4 become 1 to
            // 3. Without max the span is the one column.
            span.first = c.attribute("min").as_int(1) - 1;
            span.last = c.attribute("max").as_int(span.first + 1) - 1;
            span.width = c.attribute("width").as_double(s_.defaultColumnWidth);
            span.customWidth = xml::flag(c.attribute("customWidth"));
            span.hidden = xml::flag(c.attribute("hidden"));
            // -1 means that the columns have no style, as distinct from style 0.
            span.style = c.attribute("style") ? c.attribute("style").as_int() : -1;
            // Spans that start before the first column or run backwards are left out.
            if (span.first >= 0 && span.last >= span.first)
                s_.columns.push_back(span);
        });
    }

    void readCells(const pugi::xml_node& data)
    {
        int row = -1;
        for (pugi::xml_node r = data.first_child(); r; r = r.next_sibling()) {
            if (r.type() != pugi::node_element || !xml::is(r, "row"))
                continue;
            // A row without a number follows the one before it; starting from -1, the first such
            // row is 0.
            row = r.attribute("r") ? r.attribute("r").as_int() - 1 : row + 1;
            if (row < 0 || row >= MaxRows)
                throw XlsReportError(QStringLiteral("%1 のシート「%2」に読めない行番号があります").arg(label_, s_.name));
            RowFormat f;
            f.height = r.attribute("ht").as_double(-1);
            f.customHeight = xml::flag(r.attribute("customHeight"));
            f.hidden = xml::flag(r.attribute("hidden"));
            // The style of a row counts only together with customFormat; without that flag the s
            // attribute is ignored.
            if (xml::flag(r.attribute("customFormat")))
                f.style = r.attribute("s").as_int(-1);
            // Rows that say nothing beyond their number get no entry.
            if (f.height >= 0 || f.hidden || f.style >= 0)
                s_.rows[row] = f;
            int col = -1;
            for (pugi::xml_node c = r.first_child(); c; c = c.next_sibling()) {
                if (c.type() != pugi::node_element || !xml::is(c, "c"))
                    continue;
                int cr = row;
                if (pugi::xml_attribute ref = c.attribute("r")) {
                    // Sets col, from which a following cell without a reference counts on: after
                    // C5 (column 2) comes column 3. The row in the reference goes into cr and is
                    // not used; the row element decides.
                    if (!parseCellName(QString::fromLatin1(ref.value()), cr, col))
                        throw XlsReportError(QStringLiteral("%1 のシート「%2」に読めないセル番地「%3」があります")
                                                 .arg(label_, s_.name, QString::fromUtf8(ref.value())));
                } else {
                    ++col;
                }
                readCell(c, row, col);
            }
        }
        // Puts the cells in key order, whatever order the file lists them in.
        std::sort(s_.cells.begin(), s_.cells.end(),
                  [](const auto& a, const auto& b) { return a.first < b.first; });
    }

    // Stores one cell with its style and typed value. A cell without a value is stored as well,
    // since its style still matters.
    void readCell(const pugi::xml_node& c, int row, int col)
    {
        Cell cell;
        cell.style = c.attribute("s").as_int(0);
        const std::string t = c.attribute("t").value();
        const pugi::xml_node v = xml::child(c, "v");
        // Looked at before the type, because a formula cell also carries the type and cached value
        // of its last result; that result is not kept.
        if (const pugi::xml_node f = xml::child(c, "f")) {
            // Kept as written (shared formulas refer to their first cell): the page writes it back.
            cell.value.type = CellValue::Type::Formula;
            cell.value.text = QString::fromStdString(xml::nodeXml(f));
        } else if (t == "s") {
            // A missing index becomes the largest number and so fails the range check below, like
            // any index past the end.
            const size_t i = size_t(v.text().as_ullong(~0ull));
            if (i >= strings_.size())
                throw XlsReportError(QStringLiteral("%1 のシート「%2」のセル %3 が存在しない文字列を指しています")
                                         .arg(label_, s_.name, cellName(row, col)));
            cell.value = CellValue::ofText(strings_[i]);
        } else if (t == "inlineStr") {
            cell.value = CellValue::ofText(inlineText(xml::child(c, "is")));
        } else if (t == "str" || t == "d") {
            // A date written as ISO text stays text; it is not turned into a number.
            cell.value = CellValue::ofText(xml::text(v));
        } else if (t == "b") {
            cell.value = {CellValue::Type::Boolean, v.text().as_double(), {}};
        } else if (t == "e") {
            cell.value = {CellValue::Type::Error, 0, xml::text(v)};
        } else if (v) {
            // Reached for numbers, whose type attribute may be missing.
            cell.value = CellValue::ofNumber(v.text().as_double());
        }
        const quint64 key = cellKey(row, col);
        // A placeholder is two asterisks and a field name; other text that happens to start so stays text.
        const QString name = cell.value.type == CellValue::Type::Text ? cell.value.text.trimmed() : QString();
        // Surrounding spaces are trimmed first. "**total" is a placeholder; "**" alone is too
        // short, and "** see note" contains spaces, so both stay ordinary text.
        if (name.size() > 2 && name.startsWith(u"**") && std::none_of(name.begin(), name.end(), [](QChar ch) { return ch.isSpace(); })) {
            // A field is looked up by name and has one position, so a second cell with the same
            // name is reported with both addresses.
            if (const auto it = s_.placeholders.constFind(name); it != s_.placeholders.constEnd())
                throw XlsReportError(
                    QStringLiteral("テンプレート「%1」のシート「%2」でプレースホルダー「%3」が %4 と %5 の二か所にあります")
                        .arg(label_, s_.name, name, cellName(keyRow(*it), keyCol(*it)), cellName(row, col)));
            // The two maps mirror each other, name to cell and cell to name; whoever changes one
            // has to change the other.
            s_.placeholders.insert(name, key);
            s_.placeholderAt.insert(key, name);
        }
        // Cells that hold only a style also extend the used area.
        s_.maxRow = std::max(s_.maxRow, row);
        s_.maxCol = std::max(s_.maxCol, col);
        // Moves the cell away, so it has to stay the last step that touches it.
        s_.cells.emplace_back(key, std::move(cell));
    }

    SheetTemplate& s_;
    const std::vector<QString>& strings_;
    QString label_;
};

}  // namespace

// A short name for error messages; an empty path stands for the blank workbook.
QString WorkbookTemplate::label() const { return path.isEmpty() ? QStringLiteral("(白紙)") : QFileInfo(path).fileName(); }

std::shared_ptr<const SheetTemplate> WorkbookTemplate::sheet(const QString& name) const
{
    // Names are compared exactly, including case; without a match the result is null and the
    // caller has to check it.
    for (const auto& s : sheets)
        if (s->name == name)
            return s;
    return nullptr;
}

// Loads the whole template into memory; no result keeps the file open. Throws if the package, a
// part it needs or a cell cannot be read.
WorkbookTemplate readTemplate(const QString& path)
{
    WorkbookTemplate wb;
    wb.path = path;
    const QString label = wb.label();
    const ZipReader zip(path);

    // The usual name serves as a fallback when the package's relationships do not name a main
    // part.
    std::string workbookPart = "xl/workbook.xml";
    for (const auto& [id, rel] : readRelationships(zip, "", label))
        if (rel.type == "officeDocument")
            workbookPart = rel.target;
    // Also catches other zip files, which open without trouble but hold no workbook.
    if (!zip.contains(workbookPart))
        throw XlsReportError(QStringLiteral("テンプレートファイル「%1」はExcelブックではありません").arg(label));
    pugi::xml_document book;
    xml::parse(book, zip.read(workbookPart), label + u' ' + QString::fromStdString(workbookPart));
    const pugi::xml_node root = book.document_element();
    wb.date1904 = xml::flag(xml::child(root, "workbookPr").attribute("date1904"));
    const auto rels = readRelationships(zip, workbookPart, label);

    // Stays empty if the workbook has no shared strings; a cell that refers to one then raises the
    // error in the sheet reader.
    std::vector<QString> strings;
    for (const auto& [id, rel] : rels) {
        if (rel.type == "sharedStrings" && zip.contains(rel.target))
            strings = readSharedStrings(zip.read(rel.target), label + u' ' + QString::fromStdString(rel.target));
        else if (rel.type == "styles" && zip.contains(rel.target)) {
            try {
                // The style table does not know which file it reads, so the label is put before
                // its message here.
                wb.styles.read(zip.read(rel.target));
            } catch (const XlsReportError& e) {
                throw XlsReportError(label + u' ' + e.message());
            }
        } else if (rel.type == "theme" && zip.contains(rel.target))
            wb.themeXml = zip.read(rel.target);
    }

    // Held as changeable pointers until the defined names are worked in; the finished template
    // gets them as const.
    std::vector<std::shared_ptr<SheetTemplate>> sheets;
    xml::forEach(xml::child(root, "sheets"), "sheet", [&](const pugi::xml_node& n) {
        auto s = std::make_shared<SheetTemplate>();
        s->name = xml::text(n.attribute("name"));
        s->index = int(sheets.size());
        const auto rel = rels.find(xml::attr(n, "id").value());
        // Chart sheets and dialog sheets hold no cells to fill.
        if (rel == rels.end() || rel->second.type != "worksheet")
            return;
        // A sheet that is listed but absent is an error, unlike the optional parts above, which
        // are skipped.
        if (!zip.contains(rel->second.target))
            throw XlsReportError(QStringLiteral("テンプレートファイル「%1」のシート「%2」がありません").arg(label, s->name));
        SheetReader(*s, strings, label).read(zip.read(rel->second.target), rel->second.target);
        sheets.push_back(std::move(s));
    });
    // Print areas and repeated titles are names local to their sheet ("'明細'!$A$1:$L$50").
    xml::forEach(xml::child(root, "definedNames"), "definedName", [&](const pugi::xml_node& n) {
        const std::string name = n.attribute("name").value();
        const pugi::xml_attribute local = n.attribute("localSheetId");
        if (!local || (name != "_xlnm.Print_Area" && name != "_xlnm.Print_Titles"))
            return;
        int ordinal = local.as_int();
        if (ordinal < 0 || ordinal >= int(sheets.size()))
            return;
        QStringList refs;
        // One name may list several ranges: "'A'!$A$1:$C$9,'A'!$E$1:$G$9" gives $A$1:$C$9 and
        // $E$1:$G$9. Without an exclamation mark lastIndexOf gives -1, and mid(0) takes the whole
        // part.
        for (const QString& part : xml::text(n).split(u',', Qt::SkipEmptyParts)) {
            const qsizetype bang = part.lastIndexOf(u'!');
            refs << part.mid(bang + 1).trimmed();
        }
        // Areas stay separate entries; titles for columns and rows are joined again into one text
        // such as "$A:$B,$1:$3".
        if (name == "_xlnm.Print_Area")
            sheets[size_t(ordinal)]->printAreas.assign(refs.begin(), refs.end());
        else
            sheets[size_t(ordinal)]->printTitles = refs.join(u',');
    });
    wb.sheets.assign(sheets.begin(), sheets.end());
    return wb;
}

// Gives a report without a template the same structure as a read one: a single empty sheet and a
// single style.
WorkbookTemplate blankWorkbook()
{
    WorkbookTemplate wb;
    CellStyle normal;
    normal.font.name = QStringLiteral("ＭＳ Ｐゴシック");
    normal.font.charset = 128;
    normal.font.family = 3;
    // Makes this style number 0, which cells without a style of their own fall back to, and its
    // font the default font of the workbook.
    wb.styles.reset(normal);
    auto s = std::make_shared<SheetTemplate>();
    s->name = QStringLiteral("Sheet1");
    s->defaultRowHeight = 13.5;
    s->setup.orientation = Orientation::Portrait;
    wb.sheets.push_back(std::move(s));
    return wb;
}

}  // namespace xlsx
