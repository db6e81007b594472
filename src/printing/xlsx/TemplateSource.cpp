/*
 * Turns a JSON description of a workbook into an .xlsx file through libxlsxwriter. buildTemplate
 * parses the text and passes its root object to a Builder, which owns the open workbook and adds
 * the sheets in the order of the array. Within a sheet the named formats come first, because cells
 * and merges refer to them by name; then page setup, column widths, row heights and cells, with
 * merges last. Errors travel as exceptions, and the Builder's destructor then closes the book.
 */
#include "TemplateSource.h"

#include "XlsxModel.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <map>
#include <stdexcept>
#include <xlsxwriter.h>

namespace xlsx {

namespace {

// Errors leave as std::runtime_error with the message in UTF-8. Callers rely on this not
// returning: they use the iterator or optional they have just tested without an else.
[[noreturn]] void fail(const QString& message) { throw std::runtime_error(message.toStdString()); }

uint8_t borderStyle(const QString& name, const QString& where)
{
    static const std::map<QString, uint8_t> styles{
        {QStringLiteral("none"), LXW_BORDER_NONE},     {QStringLiteral("thin"), LXW_BORDER_THIN},
        {QStringLiteral("medium"), LXW_BORDER_MEDIUM}, {QStringLiteral("dashed"), LXW_BORDER_DASHED},
        {QStringLiteral("dotted"), LXW_BORDER_DOTTED}, {QStringLiteral("thick"), LXW_BORDER_THICK},
        {QStringLiteral("double"), LXW_BORDER_DOUBLE}, {QStringLiteral("hair"), LXW_BORDER_HAIR}};
    const auto it = styles.find(name);
    if (it == styles.end())
        fail(QStringLiteral("%1: unknown border \"%2\"").arg(where, name));
    return it->second;
}

lxw_color_t colour(const QJsonValue& v, const QString& where)
{
    const QString s = v.toString();
    bool ok = false;
    // "#FF8000" gives 0xFF8000. The length test below refuses short forms such as "#F80", and a
    // JSON value that is not a string arrives as an empty text and fails too.
    const uint rgb = s.startsWith(u'#') ? s.mid(1).toUInt(&ok, 16) : 0;
    if (!ok || s.size() != 7)
        fail(QStringLiteral("%1: colour \"%2\" is not #RRGGBB").arg(where, s));
    return rgb;
}

class Builder {
public:
    explicit Builder(const QString& path)
    {
        lxw_workbook_options options{};
        // Cells stay in memory until the book is closed, so they can be written in any order. The
        // constant-memory mode needs rows in ascending order, but QJsonObject hands out its keys
        // sorted as text, with "A10" before "A2".
        options.constant_memory = LXW_FALSE;
        book_ = workbook_new_opt(QFile::encodeName(path).constData(), &options);
        if (!book_)
            fail(QStringLiteral("cannot create %1").arg(path));
    }
    ~Builder()
    {
        // The book is still set here when something threw before build closed it; workbook_close
        // is also what frees it.
        if (book_)
            workbook_close(book_);
    }

    void build(const QJsonObject& root)
    {
        // Must be set before the first sheet, since format falls back on these values for the font
        // name and size.
        defaults_ = root.value(u"font").toObject();
        for (const QJsonValue& v : root.value(u"sheets").toArray())
            sheet(v.toObject());
        const lxw_error e = workbook_close(book_);
        // workbook_close has freed the book whether or not it succeeded, so the pointer is dropped
        // before the error is raised; otherwise the destructor would close it a second time.
        book_ = nullptr;
        if (e != LXW_NO_ERROR)
            fail(QStringLiteral("cannot write the workbook: %1").arg(QString::fromUtf8(lxw_strerror(e))));
    }

private:
    lxw_format* format(const QJsonObject& f, const QString& where)
    {
        lxw_format* x = workbook_add_format(book_);
        // The format's own font wins, then the default one; if both are missing, the library's
        // font stays.
        const QString font = f.value(u"font").toString(defaults_.value(u"name").toString());
        if (!font.isEmpty()) {
            format_set_font_name(x, font.toUtf8().constData());
            // Japanese fonts carry the Shift-JIS character set so that the spreadsheet picks them.
            bool ascii = true;
            // One character from 0x80 up in the font's name is enough to count as Japanese here;
            // the cell's text plays no part.
            for (QChar c : font)
                ascii = ascii && c.unicode() < 0x80;
            if (!ascii) {
                format_set_font_charset(x, 128);
                format_set_font_family(x, 3);
            }
        }
        format_set_font_size(x, f.value(u"size").toDouble(defaults_.value(u"size").toDouble(11)));
        if (f.value(u"bold").toBool())
            format_set_bold(x);
        if (f.value(u"italic").toBool())
            format_set_italic(x);
        if (f.value(u"underline").toBool())
            format_set_underline(x, LXW_UNDERLINE_SINGLE);
        if (f.contains(u"color"))
            format_set_font_color(x, colour(f.value(u"color"), where));
        if (f.contains(u"fill")) {
            // A solid pattern is painted in its foreground colour, so the fill colour goes there
            // and not into the background.
            format_set_pattern(x, LXW_PATTERN_SOLID);
            format_set_fg_color(x, colour(f.value(u"fill"), where));
        }
        if (f.contains(u"numFormat"))
            format_set_num_format(x, f.value(u"numFormat").toString().toUtf8().constData());
        static const std::map<QString, uint8_t> aligns{
            {QStringLiteral("left"), LXW_ALIGN_LEFT},       {QStringLiteral("center"), LXW_ALIGN_CENTER},
            {QStringLiteral("right"), LXW_ALIGN_RIGHT},     {QStringLiteral("fill"), LXW_ALIGN_FILL},
            {QStringLiteral("justify"), LXW_ALIGN_JUSTIFY}, {QStringLiteral("distributed"), LXW_ALIGN_DISTRIBUTED},
            {QStringLiteral("centerAcross"), LXW_ALIGN_CENTER_ACROSS}};
        static const std::map<QString, uint8_t> valigns{{QStringLiteral("top"), LXW_ALIGN_VERTICAL_TOP},
                                                        {QStringLiteral("center"), LXW_ALIGN_VERTICAL_CENTER},
                                                        {QStringLiteral("bottom"), LXW_ALIGN_VERTICAL_BOTTOM}};
        if (f.contains(u"align")) {
            const auto it = aligns.find(f.value(u"align").toString());
            if (it == aligns.end())
                fail(QStringLiteral("%1: unknown align").arg(where));
            format_set_align(x, it->second);
        }
        if (f.contains(u"valign")) {
            const auto it = valigns.find(f.value(u"valign").toString());
            if (it == valigns.end())
                fail(QStringLiteral("%1: unknown valign").arg(where));
            // The same call serves both directions: the library tells vertical constants from
            // horizontal ones, so this does not undo the align set above.
            format_set_align(x, it->second);
        }
        if (f.value(u"wrap").toBool())
            format_set_text_wrap(x);
        if (f.contains(u"indent"))
            format_set_indent(x, uint8_t(f.value(u"indent").toInt()));
        // The four sides together come first, so that a single side can differ: "border" thin with
        // "bottom" double gives three thin sides and a double one. In the reverse order "border"
        // would overwrite the side.
        if (f.contains(u"border"))
            format_set_border(x, borderStyle(f.value(u"border").toString(), where));
        if (f.contains(u"top"))
            format_set_top(x, borderStyle(f.value(u"top").toString(), where));
        if (f.contains(u"bottom"))
            format_set_bottom(x, borderStyle(f.value(u"bottom").toString(), where));
        if (f.contains(u"left"))
            format_set_left(x, borderStyle(f.value(u"left").toString(), where));
        if (f.contains(u"right"))
            format_set_right(x, borderStyle(f.value(u"right").toString(), where));
        if (f.contains(u"borderColor"))
            format_set_border_color(x, colour(f.value(u"borderColor"), where));
        return x;
    }

    static CellRange rangeOf(const QString& text, const QString& where)
    {
        const auto r = CellRange::parse(text);
        if (!r)
            fail(QStringLiteral("%1: \"%2\" is no cell or range").arg(where, text));
        return *r;
    }

    // "A" or "B:D" → first and last column; "7" or "7:50" → first and last row (0-based).
    static std::pair<int, int> span(const QString& text, bool columns, const QString& where)
    {
        const QStringList parts = text.split(u':');
        std::pair<int, int> out{-1, -1};
        for (int i = 0; i < parts.size() && i < 2; ++i) {
            // A column gets a "1" appended so that parseCellName can read it: "B:D" is tried as
            // "B1" and "D1" and gives 1 and 3. Rows are numbers less one, so "7:50" gives 6 and
            // 49, and row "0" becomes -1 and fails the test below.
            int row = 0, col = 0;
            bool ok = false;
            int v = -1;
            if (columns && parseCellName(parts[i] + u'1', row, col))
                v = col;
            else if (!columns && (v = parts[i].toInt(&ok) - 1, ok))
                ;
            else
                v = -1;
            if (v < 0)
                fail(QStringLiteral("%1: \"%2\" is no %3").arg(where, text, columns ? QStringLiteral("column") : QStringLiteral("row")));
            (i == 0 ? out.first : out.second) = v;
        }
        // A single part such as "B" stands for a span of one, so its end is its start.
        if (out.second < 0)
            out.second = out.first;
        return out;
    }

    void write(lxw_worksheet* ws, int row, int col, const QJsonValue& v, lxw_format* f, const QString& where)
    {
        lxw_error e = LXW_NO_ERROR;
        // The JSON type decides the cell type, so "12" in quotes stays text. Null and missing
        // values still write a blank cell, because its borders and fill would otherwise be absent
        // from the sheet.
        if (v.isString())
            e = worksheet_write_string(ws, lxw_row_t(row), lxw_col_t(col), v.toString().toUtf8().constData(), f);
        else if (v.isDouble())
            e = worksheet_write_number(ws, lxw_row_t(row), lxw_col_t(col), v.toDouble(), f);
        else if (v.isBool())
            e = worksheet_write_boolean(ws, lxw_row_t(row), lxw_col_t(col), v.toBool(), f);
        else if (f)
            e = worksheet_write_blank(ws, lxw_row_t(row), lxw_col_t(col), f);
        if (e != LXW_NO_ERROR)
            fail(QStringLiteral("%1: %2").arg(where, QString::fromUtf8(lxw_strerror(e))));
    }

    void sheet(const QJsonObject& s)
    {
        const QString name = s.value(u"name").toString();
        lxw_worksheet* ws = workbook_add_worksheet(book_, name.toUtf8().constData());
        // The library gives no sheet for a name that is too long, already used or contains
        // characters a sheet name may not have.
        if (!ws)
            fail(QStringLiteral("sheet \"%1\": the name cannot be used").arg(name));
        // Format names belong to one sheet; the same name in another sheet is a separate format.
        std::map<QString, lxw_format*> formats;
        const QJsonObject fs = s.value(u"formats").toObject();
        for (auto it = fs.begin(); it != fs.end(); ++it)
            formats[it.key()] = format(it.value().toObject(), name + u'/' + it.key());
        // Cells without a format of their own still print in the template's font.
        lxw_format* plain = format(QJsonObject{}, name);
        const auto formatOf = [&](const QJsonValue& v, const QString& where) -> lxw_format* {
            // A cell that names no format gets the plain one, while a misspelt name stops the
            // build instead of passing unnoticed.
            if (v.isNull() || v.isUndefined())
                return plain;
            const auto it = formats.find(v.toString());
            if (it == formats.end())
                fail(QStringLiteral("%1: unknown format \"%2\"").arg(where, v.toString()));
            return it->second;
        };

        if (s.contains(u"paper"))
            worksheet_set_paper(ws, uint8_t(s.value(u"paper").toInt()));
        const QString orientation = s.value(u"orientation").toString();
        if (orientation == u"landscape")
            worksheet_set_landscape(ws);
        else if (orientation == u"portrait")
            worksheet_set_portrait(ws);
        if (s.contains(u"scale"))
            worksheet_set_print_scale(ws, uint16_t(s.value(u"scale").toInt()));
        // Placed after the scale because each of the two calls switches the other off: with both
        // in the source, fitting wins. A missing "fitToHeight" gives 0, which leaves the number of
        // pages downwards open.
        if (s.contains(u"fitToWidth"))
            worksheet_fit_to_pages(ws, uint16_t(s.value(u"fitToWidth").toInt()), uint16_t(s.value(u"fitToHeight").toInt()));
        if (s.contains(u"margins")) {
            const QJsonArray m = s.value(u"margins").toArray();
            if (m.size() != 6)
                fail(QStringLiteral("sheet \"%1\": margins need six values").arg(name));
            // The source gives millimetres and the library wants inches, so 12.7 becomes 0.5. The
            // six values are left, right, top, bottom, header and footer.
            constexpr double inch = 25.4;
            worksheet_set_margins(ws, m[0].toDouble() / inch, m[1].toDouble() / inch, m[2].toDouble() / inch,
                                  m[3].toDouble() / inch);
            lxw_header_footer_options h{};
            // The library takes the header and footer margins only together with their texts, so
            // with "margins" given the texts are set in this branch.
            h.margin = m[4].toDouble() / inch;
            lxw_header_footer_options f{};
            f.margin = m[5].toDouble() / inch;
            worksheet_set_header_opt(ws, s.value(u"header").toString().toUtf8().constData(), &h);
            worksheet_set_footer_opt(ws, s.value(u"footer").toString().toUtf8().constData(), &f);
        } else {
            if (s.contains(u"header"))
                worksheet_set_header(ws, s.value(u"header").toString().toUtf8().constData());
            if (s.contains(u"footer"))
                worksheet_set_footer(ws, s.value(u"footer").toString().toUtf8().constData());
        }
        if (s.contains(u"printArea")) {
            const CellRange r = rangeOf(s.value(u"printArea").toString(), name);
            worksheet_print_area(ws, lxw_row_t(r.row1), lxw_col_t(r.col1), lxw_row_t(r.row2), lxw_col_t(r.col2));
        }
        if (s.contains(u"printTitles")) {
            const auto rows = span(s.value(u"printTitles").toString(), false, name);
            worksheet_repeat_rows(ws, lxw_row_t(rows.first), lxw_row_t(rows.second));
        }
        const QJsonObject columns = s.value(u"columns").toObject();
        for (auto it = columns.begin(); it != columns.end(); ++it) {
            const auto c = span(it.key(), true, name);
            // The plain format covers the cells of these columns that the source does not list.
            worksheet_set_column(ws, lxw_col_t(c.first), lxw_col_t(c.second), it.value().toDouble(), plain);
        }
        const QJsonObject rows = s.value(u"rows").toObject();
        for (auto it = rows.begin(); it != rows.end(); ++it) {
            const auto r = span(it.key(), false, name);
            // Rows get a height but no format, because a row's format would take precedence over
            // the plain one of the columns. The key "7:9" sets rows 6 to 8.
            for (int row = r.first; row <= r.second; ++row)
                worksheet_set_row(ws, lxw_row_t(row), it.value().toDouble(), nullptr);
        }
        const QJsonObject cells = s.value(u"cells").toObject();
        for (auto it = cells.begin(); it != cells.end(); ++it) {
            const QString where = name + u'!' + it.key();
            const CellRange r = rangeOf(it.key(), where);
            QJsonValue value = it.value();
            lxw_format* f = plain;
            // A cell is either a bare value or an array of value and format name. at() gives an
            // undefined value past the end, so an array without a second element falls back to the
            // plain format.
            if (value.isArray()) {
                const QJsonArray a = value.toArray();
                value = a.at(0);
                f = formatOf(a.at(1), where);
            }
            // With a range as key the value goes into its top-left cell and the others become
            // blanks in the same format: "B2:D2" writes the text to B2 and formatted blanks to C2
            // and D2.
            for (int row = r.row1; row <= r.row2; ++row)
                for (int col = r.col1; col <= r.col2; ++col)
                    write(ws, row, col, row == r.row1 && col == r.col1 ? value : QJsonValue(), f, where);
        }
        const QJsonObject merges = s.value(u"merges").toObject();
        for (auto it = merges.begin(); it != merges.end(); ++it) {
            const QString where = name + u'!' + it.key();
            const CellRange r = rangeOf(it.key(), where);
            // Merges take an array of text and format name; a bare string turns into an empty
            // array and leaves the merged range without text.
            const QJsonArray a = it.value().toArray();
            const QString text = a.at(0).toString();
            // The merge writes the text to the first cell and blanks to the rest, so it replaces
            // what the cells above put there. The library refuses a range of a single cell.
            if (worksheet_merge_range(ws, lxw_row_t(r.row1), lxw_col_t(r.col1), lxw_row_t(r.row2), lxw_col_t(r.col2),
                                      text.toUtf8().constData(), formatOf(a.at(1), where)) != LXW_NO_ERROR)
                fail(QStringLiteral("%1: the range cannot be merged").arg(where));
        }
    }

    lxw_workbook* book_ = nullptr;
    QJsonObject defaults_;
};

}  // namespace

void buildTemplate(const QByteArray& json, const QString& outputPath)
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(json, &error);
    // Tested before the Builder exists, so a source that does not parse leaves the output path
    // untouched.
    if (doc.isNull() || !doc.isObject())
        fail(QStringLiteral("the source is not a JSON object: %1 at %2").arg(error.errorString()).arg(error.offset));
    Builder(outputPath).build(doc.object());
}

}  // namespace xlsx
