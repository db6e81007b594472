#include "XlsxModel.h"

#include <QFontDatabase>

#include <algorithm>

namespace xlsx {

QString columnName(int col)
{
    QString s;
    for (int c = col + 1; c > 0; c = (c - 1) / 26)
        s.prepend(QChar(u'A' + (c - 1) % 26));
    return s;
}

QString cellName(int row, int col) { return columnName(col) + QString::number(row + 1); }

bool parseCellName(QStringView text, int& row, int& col)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    if (i < n && text[i] == u'$')
        ++i;
    int c = 0;
    const qsizetype letters = i;
    while (i < n && i - letters < 3) {
        const QChar ch = text[i].toUpper();
        if (ch < u'A' || ch > u'Z')
            break;
        c = c * 26 + (ch.unicode() - u'A' + 1);
        ++i;
    }
    if (i == letters || c > MaxColumns)
        return false;
    if (i < n && text[i] == u'$')
        ++i;
    const qsizetype digits = i;
    qint64 r = 0;
    while (i < n && text[i].isDigit() && i - digits < 8) {
        r = r * 10 + text[i].digitValue();
        ++i;
    }
    if (i == digits || i != n || r < 1 || r > MaxRows)
        return false;
    row = int(r - 1);
    col = c - 1;
    return true;
}

QString drawingFontFamily(const QString& name)
{
    return drawingFontFamilies(name).front();
}

namespace {

const QString PGothic = QStringLiteral("BIZ UDPGothic"), Gothic = QStringLiteral("BIZ UDGothic");
const QString PMincho = QStringLiteral("BIZ UDPMincho"), Mincho = QStringLiteral("BIZ UDMincho");
const QString SansStandIn = QStringLiteral("Noto Sans CJK JP"), SerifStandIn = QStringLiteral("Noto Serif CJK JP");

}  // namespace

QStringList drawingFontFamilies(const QString& name)
{
    const QString n = name.normalized(QString::NormalizationForm_KC);  // full-width letters to ASCII
    // The Japanese faces draw in BIZ UD (fonts-morisawa-bizud-*): its character map gives each glyph
    // one code point, so a PDF's text reads back as printed. Noto CJK maps the Kangxi radicals onto the
    // ideographs' glyphs and draws proportional digits through glyphs of no code point, and the PDF
    // writer's text map then gives ⼯ for 工 and drops the digits: it only stands in for what BIZ UD lacks.
    // The "P" faces are the proportional ones, as in the Windows names.
    const bool modern = n.contains(u"メイリオ") || n.contains(u"Meiryo", Qt::CaseInsensitive) || n.contains(u"游");
    const bool proportional = n.isEmpty() || modern || QString(n).remove(u' ').contains(u"MSP", Qt::CaseInsensitive);
    if (n.contains(u"明朝") || n.contains(u"Mincho", Qt::CaseInsensitive))
        return {proportional ? PMincho : Mincho, SerifStandIn};
    if (n.isEmpty() || modern || n.contains(u"ゴシック") || n.contains(u"Gothic", Qt::CaseInsensitive))
        return {proportional ? PGothic : Gothic, SansStandIn};
    // A Latin face (the workbook's default Calibri of every header and footer, the OCR-B of forms that
    // machines read) keeps its letters and draws Japanese in BIZ UD, as the spreadsheet draws it in the
    // workbook's Japanese face: left to fontconfig, Japanese would fall to whatever covers it first.
    if (QString(n).remove(u' ').remove(u'-').compare(u"OCRB", Qt::CaseInsensitive) == 0)
        return {QStringLiteral("OCR B"), PGothic, SansStandIn};
    return {name, PGothic, SansStandIn};
}

QStringList missingFontPackages()
{
    // Asked of each family alone: listing every family reads every installed font's styles first.
    QStringList packages;
    if (!QFontDatabase::hasFamily(PGothic) || !QFontDatabase::hasFamily(Gothic))
        packages << QStringLiteral("fonts-morisawa-bizud-gothic");
    if (!QFontDatabase::hasFamily(PMincho) || !QFontDatabase::hasFamily(Mincho))
        packages << QStringLiteral("fonts-morisawa-bizud-mincho");
    return packages;
}

QString CellRange::toString() const
{
    if (row1 == row2 && col1 == col2)
        return cellName(row1, col1);
    return cellName(row1, col1) + u':' + cellName(row2, col2);
}

std::optional<CellRange> CellRange::parse(QStringView text)
{
    const qsizetype colon = text.indexOf(u':');
    CellRange r;
    if (colon < 0) {
        if (!parseCellName(text, r.row1, r.col1))
            return std::nullopt;
        r.row2 = r.row1;
        r.col2 = r.col1;
        return r;
    }
    if (!parseCellName(text.left(colon), r.row1, r.col1) || !parseCellName(text.mid(colon + 1), r.row2, r.col2))
        return std::nullopt;
    if (r.row1 > r.row2)
        std::swap(r.row1, r.row2);
    if (r.col1 > r.col2)
        std::swap(r.col1, r.col2);
    return r;
}

bool CellStyle::isDateFormat() const
{
    if (builtinFormat >= 0)
        return (builtinFormat >= 14 && builtinFormat <= 22) || (builtinFormat >= 27 && builtinFormat <= 36) ||
               (builtinFormat >= 45 && builtinFormat <= 47) || (builtinFormat >= 50 && builtinFormat <= 58);
    // Letters of dates and times outside quotes, brackets ([Red], [$-411]) and escapes.
    bool quoted = false;
    int bracket = 0;
    for (qsizetype i = 0; i < numFmt.size(); ++i) {
        const QChar ch = numFmt[i];
        if (ch == u'"')
            quoted = !quoted;
        else if (quoted)
            continue;
        else if (ch == u'\\' || ch == u'_' || ch == u'*')
            ++i;
        else if (ch == u'[')
            ++bracket;
        else if (ch == u']')
            bracket = std::max(0, bracket - 1);
        else if (bracket == 0 && QStringView(u"yYmMdDhHsSgGe").contains(ch))
            return numFmt.compare(u"General", Qt::CaseInsensitive) != 0;
    }
    return false;
}

const Cell* SheetTemplate::cellAt(int row, int col) const
{
    const quint64 key = cellKey(row, col);
    const auto it = std::lower_bound(cells.begin(), cells.end(), key,
                                     [](const std::pair<quint64, Cell>& c, quint64 k) { return c.first < k; });
    return it != cells.end() && it->first == key ? &it->second : nullptr;
}

std::optional<Cell> Page::cellAt(int row, int col) const
{
    const quint64 key = cellKey(row, col);
    if (const auto it = cells.find(key); it != cells.end())
        return it->second;
    if (const Cell* c = sheet->cellAt(row, col)) {
        if (sheet->placeholderAt.contains(key))
            return Cell{CellValue{}, c->style};
        return *c;
    }
    return std::nullopt;
}

std::vector<CellRange> Page::effectiveMerges() const
{
    std::vector<CellRange> out;
    for (const CellRange& m : sheet->merges) {
        const auto hit = [&](const CellRange& o) { return o.intersects(m); };
        if (std::none_of(merges.begin(), merges.end(), hit) && std::none_of(unmerges.begin(), unmerges.end(), hit))
            out.push_back(m);
    }
    // A later merge on the page replaces an earlier one it overlaps: overlapping merges spoil the file.
    // (Unmerges apply to the template's merges only; a page's own merges are taken back when made.)
    for (size_t i = 0; i < merges.size(); ++i) {
        bool replaced = false;
        for (size_t j = i + 1; j < merges.size() && !replaced; ++j)
            replaced = merges[j].intersects(merges[i]);
        if (!replaced)
            out.push_back(merges[i]);
    }
    return out;
}

int Page::maxRow() const
{
    int r = sheet->maxRow;
    for (const auto& [key, cell] : cells)
        r = std::max(r, keyRow(key));
    return r;
}

int Page::maxCol() const
{
    int c = sheet->maxCol;
    for (const auto& [key, cell] : cells)
        c = std::max(c, keyCol(key));
    return c;
}

bool Page::columnHidden(int col) const
{
    if (hiddenColumns.count(col))
        return true;
    for (const ColumnSpan& s : sheet->columns)
        if (col >= s.first && col <= s.last)
            return s.hidden;
    return false;
}

std::vector<ColumnSpan> Page::columnSpans() const
{
    if (hiddenColumns.empty())
        return sheet->columns;
    std::vector<ColumnSpan> out;
    std::set<int> uncovered = hiddenColumns;
    for (const ColumnSpan& s : sheet->columns) {
        ColumnSpan run = s;
        for (int c = s.first; c <= s.last; ++c) {
            const bool hide = hiddenColumns.count(c) > 0;
            uncovered.erase(c);
            if (c == run.first) {
                run.hidden = s.hidden || hide;
                continue;
            }
            if ((s.hidden || hide) != run.hidden) {
                run.last = c - 1;
                out.push_back(run);
                run = s;
                run.first = c;
                run.hidden = s.hidden || hide;
            }
        }
        run.last = s.last;
        out.push_back(run);
    }
    // Hidden columns the template gives no span keep the standard width.
    for (int c : uncovered) {
        ColumnSpan span;
        span.first = span.last = c;
        span.width = sheet->defaultColumnWidth;
        span.hidden = true;
        out.push_back(span);
    }
    std::sort(out.begin(), out.end(), [](const ColumnSpan& a, const ColumnSpan& b) { return a.first < b.first; });
    return out;
}

}  // namespace xlsx
