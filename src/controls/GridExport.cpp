/*
 * Exports what one or two grids show, as quoted CP932 text or as an xlsx workbook; one more text
 * export takes a dataset's marked fields. Grids are wrapped in Source entries: writeText() walks
 * the first grid's dataset into a file line by line, while writeWorkbook() first builds a table of
 * Cell values and passes it to saveSheet(), which asks for a name, writes the file and has it
 * opened. The walks run inside guardedWalk() with the display suspended, and the busy cursor is
 * restored before a dialog appears. Choosing and opening files go through replaceable functions
 * set in the constructor.
 */
#include "GridExport.h"

#include "MessageBox.h"
#include "MultiTitleRxDBGrid.h"
#include "ScreenSupport.h"
#include "SharedDialogs.h"
#include "ShellServices.h"

#include <dataset/DataSetError.h>
#include <dataset/DisplaySuspender.h>
#include <dataset/ValueText.h>
#include <platform/Cp932.h>
#include <platform/Settings.h>
#include <sql/SqlError.h>

#include <QApplication>
#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QScopeGuard>

#include <xlsxwriter.h>

#include <cmath>
#include <variant>

namespace {

// Runs a walk over a dataset for an export; a failure is logged and answered with false.
template <typename Walk>
bool guardedWalk(const char* what, Walk walk)
{
    // An AbortError gives false as well but leaves no log line, so callers still report a failure.
    // Exceptions of other types pass through to the caller.
    try {
        walk();
        return true;
    } catch (const DataSetError& e) {
        qWarning() << what << e.message();
    } catch (const DataSetLogicError& e) {
        qWarning() << what << e.what();
    } catch (const AbortError&) {
        // a hook cancelled silently
    } catch (const sql::DbError& e) {
        qWarning() << what << e.message();
    }
    return false;
}

const QString kTitle = QStringLiteral("ファイルの保存");
const QString kInUse = QStringLiteral("は他のアプリケーションで使用されているので書き込めません。");
const QString kDone = QStringLiteral("書込みが完了しました。");
const QString kFailed = QStringLiteral("書込みに失敗しました。");
const QString kTooManyRows = QStringLiteral("表示している行数が多すぎます。");
const QString kTooManyColumns = QStringLiteral("表示している列数が多すぎます。");
const QString kSavedNotOpened = QStringLiteral("Excelファイルを保存しました。\r\n%1\r\n\r\n"
                                              "このファイルを開く表計算ソフトが見つかりません。\r\n"
                                              "保存したフォルダを開きますか？");
const QString kFolderNotOpened = QStringLiteral("フォルダを開けませんでした。\r\n%1");
const QString kSavedNowhereToShow = QStringLiteral("Excelファイルを保存しました。\r\n%1\r\n\r\n"
                                                  "このファイルを開く表計算ソフトも、フォルダを表示するプログラムも"
                                                  "見つかりません。");

// A value as one field of a quoted line: line breaks removed (CR LF pairs, and the single CR or LF
// that text typed on this platform holds), double quotes doubled so that the file stays valid.
QString quoted(QString s)
{
    s.remove(QStringLiteral("\r\n"));
    s.remove(QLatin1Char('\r'));
    s.remove(QLatin1Char('\n'));
    s.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + s + QLatin1Char('"');
}

// CP932 bytes of a line; a character the code page cannot hold becomes "?", as the system's own
// conversion writes it.
QByteArray cp932Line(const QString& line)
{
    // The whole line is tried first, and the slower loop runs just when something in it cannot be
    // encoded. A surrogate pair is taken as one character of length 2, so it yields one "?" and
    // not two.
    Cp932::EncodeResult r = Cp932::encode(line);
    if (r.ok)
        return r.bytes + "\r\n";
    QByteArray out;
    for (int i = 0; i < line.size();) {
        const int len = line.at(i).isHighSurrogate() && i + 1 < line.size() ? 2 : 1;
        const Cp932::EncodeResult one = Cp932::encode(line.mid(i, len));
        out += one.ok ? one.bytes : QByteArray("?");
        i += len;
    }
    return out + "\r\n";
}

// One output column. field is null when its grid has no dataset, and the cells then come out empty
// unless a RowFields function supplies a field. The text export leaves grid null, as it does not
// ask for the grid's own drawing.
struct Column {
    GridColumn column;
    Field* field = nullptr;
    TMultiTitleRxDBGrid* grid = nullptr;  // the grid that shows it (its own drawing of the cell)
};

QString defaultChooser(const GridExport::SaveRequest& req, QWidget* parent)
{
    return SharedDialogs::saveFile(parent, {.title = req.title, .filter = req.filter, .defaultSuffix = req.defaultSuffix,
                                            .folder = req.folder, .fileName = req.fileName});
}

// ---- workbook cells ---------------------------------------------------------------------------

using Number = GridExport::Number;
using Cell = GridExport::Cell;

// Number text as a spreadsheet reads it when typed: digits with optional grouping and decimals,
// which then show in the format they were typed in. nullopt for anything else (kept as text).
std::optional<Number> numberFromText(const QString& text)
{
    // For "-1,234.50" the groups are "-", "1,234" and "50": the value is -1234.5 and the format
    // "#,##0.00". "12" gives 12 with no format. "1,23" has a wrong group and stays text. Leading
    // zeros match too, "007" giving 7, so codes must not be passed here.
    static const QRegularExpression re(QStringLiteral(R"(^(-?)(\d{1,3}(?:,\d{3})+|\d+)(?:\.(\d+))?$)"));
    const QRegularExpressionMatch m = re.match(text.trimmed());
    if (!m.hasMatch())
        return std::nullopt;
    const bool grouped = m.captured(2).contains(QLatin1Char(','));
    const QString digits = m.captured(1) + QString(m.captured(2)).remove(QLatin1Char(',')) +
                           (m.captured(3).isEmpty() ? QString() : QLatin1Char('.') + m.captured(3));
    bool ok = false;
    const double v = digits.toDouble(&ok);
    if (!ok)
        return std::nullopt;
    QString fmt = grouped ? QStringLiteral("#,##0") : QStringLiteral("0");
    if (!m.captured(3).isEmpty())
        fmt += QLatin1Char('.') + QString(m.captured(3).size(), QLatin1Char('0'));
    if (!grouped && m.captured(3).isEmpty())
        fmt.clear();
    return Number{v, fmt};
}

// Column width in the spreadsheet's character units: a full-width character takes two.
double textWidth(const QString& s)
{
    // The widest line counts. "氏名" takes 4 bytes in CP932 and "abc" takes 3, so the two on
    // separate lines measure 4. When byteLength() is negative, each UTF-16 unit counts as two.
    double w = 0;
    for (const QString& line : s.split(QLatin1Char('\n'))) {
        const int n = Cp932::byteLength(line);
        w = std::max(w, double(n < 0 ? line.size() * 2 : n));
    }
    return w;
}

// Writes the rows (the first the titles) as a workbook at path from cell A1, every column fitted to
// its content; false when it could not be written.
bool writeSheet(const QList<QList<Cell>>& rows, int columnCount, const QString& path)
{
    // No row may be longer than columnCount, because widths is indexed by the cell's column.
    // Formats and the sheet belong to the workbook and are freed by workbook_close(), which is
    // therefore called on the early way out too.
    const QByteArray nativePath = QFile::encodeName(path);
    lxw_workbook* wb = workbook_new(nativePath.constData());
    lxw_worksheet* ws = wb ? workbook_add_worksheet(wb, nullptr) : nullptr;
    if (!ws) {
        if (wb)
            workbook_close(wb);
        return false;
    }
    lxw_format* titleFormat = workbook_add_format(wb);
    format_set_text_wrap(titleFormat);
    format_set_align(titleFormat, LXW_ALIGN_VERTICAL_TOP);
    QHash<QString, lxw_format*> numberFormats;
    // One format per distinct format string is created and reused, so a long column does not add
    // one for each cell. An empty string gives null, the sheet's default format.
    const auto numberFormat = [&](const QString& f) -> lxw_format* {
        if (f.isEmpty())
            return nullptr;
        if (lxw_format* x = numberFormats.value(f))
            return x;
        lxw_format* x = workbook_add_format(wb);
        format_set_num_format(x, f.toUtf8().constData());
        numberFormats.insert(f, x);
        return x;
    };

    std::vector<double> widths(size_t(columnCount), 0.0);
    int titleLines = 1;
    for (int r = 0; r < rows.size(); ++r) {
        const QList<Cell>& row = rows.at(r);
        const bool titles = r == 0;
        for (int c = 0; c < row.size(); ++c) {
            const Cell& cell = row.at(c);
            double w = 0;
            // An empty cell (std::monostate) matches none of the three branches: nothing is
            // written and its width stays 0.
            if (const QString* s = std::get_if<QString>(&cell)) {
                const QByteArray utf8 = s->toUtf8();
                worksheet_write_string(ws, lxw_row_t(r), lxw_col_t(c), utf8.constData(), titles ? titleFormat : nullptr);
                w = textWidth(*s);
                if (titles)
                    titleLines = std::max(titleLines, int(s->count(QLatin1Char('\n'))) + 1);
            } else if (const Number* n = std::get_if<Number>(&cell)) {
                // A formatted number is measured with four decimals whatever its format shows, a
                // plain one with up to 15 significant digits: a plain 1234.5 counts as 6 plus 1.
                worksheet_write_number(ws, lxw_row_t(r), lxw_col_t(c), n->value, numberFormat(n->format));
                w = textWidth(n->format.isEmpty() ? QString::number(n->value, 'g', 15)
                                                  : QLocale::c().toString(n->value, 'f', 4)) + 1;
            } else if (const QDateTime* d = std::get_if<QDateTime>(&cell)) {
                const QDateTime& dt = *d;
                lxw_datetime x{dt.date().year(), dt.date().month(), dt.date().day(), dt.time().hour(),
                               dt.time().minute(), double(dt.time().second()) + dt.time().msec() / 1000.0};
                const bool midnight = dt.time() == QTime(0, 0);
                const QString fmt = midnight ? QStringLiteral("yyyy/mm/dd") : QStringLiteral("yyyy/mm/dd hh:mm:ss");
                worksheet_write_datetime(ws, lxw_row_t(r), lxw_col_t(c), &x, numberFormat(fmt));
                w = fmt.size();
            }
            // The loop after this one turns the widest entry w into w * 1.1 + 1.5, held between 2
            // and 255, the widest column Excel allows: 10 gives 12.5, an empty column gives 2 and
            // not 1.5, and 300 gives 255.
            widths[size_t(c)] = std::max(widths[size_t(c)], w);
        }
    }
    // Columns fitted to their content, as the spreadsheet's own fitting would.
    for (int c = 0; c < columnCount; ++c)
        worksheet_set_column(ws, lxw_col_t(c), lxw_col_t(c), std::min(255.0, std::max(2.0, widths[size_t(c)] * 1.1 + 1.5)),
                             nullptr);
    if (titleLines > 1)
        worksheet_set_row(ws, 0, 15.0 * titleLines, nullptr);
    // libxlsxwriter creates the file at this point, so a full disk or a workbook still open
    // elsewhere shows up here and not in the writes above.
    const lxw_error err = workbook_close(wb);
    if (err != LXW_NO_ERROR) {
        qWarning() << "Excel export:" << lxw_strerror(err) << path;
        return false;
    }
    return true;
}

}  // namespace

// One grid with the columns to export from it. The first source's dataset is the one walked, so a
// second grid must show the same dataset for its fields to follow the rows.
struct GridExport::Source {
    TMultiTitleRxDBGrid* grid = nullptr;
    QList<GridColumn> columns;
};

GridExport::GridExport(const ProgramSettings& settings) : settings_(settings)
{
    // The lambda reads parentWindow when it is called, so a parent set after construction is used.
    // It captures this, so a copy of chooseFile must not outlive the exporter.
    chooseFile = [this](const SaveRequest& req) { return defaultChooser(req, parentWindow); };
    openFile = [](const QUrl& url) { return ShellServices::openDocument(url.toLocalFile()); };
    openFolder = [](const QUrl& url) { return ShellServices::openFolder(url.toLocalFile()); };
    canShowFolders = [] { return ShellServices::canShowFolders(); };
    workbookFolder = ShellServices::GetMyDocFolderPath();
}

QString GridExport::startFolder() const
{
    // A folder that is not there would open the dialog in the program's working folder.
    if (!workbookFolder.isEmpty() && QDir().mkpath(workbookFolder))
        return workbookFolder;
    qWarning() << "export: cannot make" << workbookFolder;
    return ShellServices::exportFolder();
}

// Returns false on cancel, without a message, and on a write failure, after one. True means the
// file was written, even when no program could open it.
bool GridExport::saveSheet(QList<QList<Cell>> rows, int columnCount, const Heading& heading)
{
    SaveRequest req;
    req.filter = QStringLiteral("Excelファイル (*.xlsx)");
    req.defaultSuffix = QStringLiteral("xlsx");
    req.fileName = ShellServices::exportFileName(heading.title, heading.lines, QStringLiteral("xlsx"));
    req.title = kTitle;
    req.folder = startFolder();
    QString path = chooseFile ? chooseFile(req) : QString();
    if (path.isEmpty())
        return false;
    // A typed name such as "report" becomes "report.xlsx"; a name that already has a suffix is
    // used unchanged.
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".xlsx");

    Screen::BusyCursor wait;
    const bool written = writeSheet(rows, columnCount, path);
    wait.restore();
    if (!written) {
        Msg::error(kFailed, parentWindow);
        return false;
    }
    handOver(path);
    return true;
}

// lastWorkbook_ is set before anything is opened, because the file exists whatever happens next.
// Then each step is a fallback for the one before: open the file, offer its folder, say where it
// is. An unset canShowFolders counts as being able to show them.
void GridExport::handOver(const QString& path)
{
    lastWorkbook_ = path;
    if (openFile && openFile(QUrl::fromLocalFile(path)))
        return;
    // The file is fine: the user learns where it is and may look at it from its folder, when the
    // desktop has a program that shows folders.
    const QString folder = QFileInfo(path).absolutePath();
    if (canShowFolders && !canShowFolders()) {
        Msg::info(kSavedNowhereToShow.arg(QDir::toNativeSeparators(path)), parentWindow);
        return;
    }
    if (!Msg::ask(kSavedNotOpened.arg(QDir::toNativeSeparators(path)), QMessageBox::Yes, parentWindow, Msg::Icon::Information))
        return;
    if (!openFolder || !openFolder(QUrl::fromLocalFile(folder)))
        Msg::info(kFolderNotOpened.arg(QDir::toNativeSeparators(folder)), parentWindow);
}

// writeText() strips this string from the values of summary rows; writeWorkbook() leaves a summary
// row's code empty when it starts with the string twice.
QString GridExport::summaryMarker()
{
    return Cp932::decode(QByteArray("\xFC\x4B", 2));
}

// ---- text exports -----------------------------------------------------------------------------

void GridExport::CSV_EXPORT(const QString& fileName, TMultiTitleRxDBGrid* grid)
{
    if (!grid || !grid->dataSet() || !grid->dataSet()->isActive())
        return;
    writeText(fileName, {Source{grid, grid->columns()}});
}

// Only the dataset of grid1 must be open. A grid2 without a dataset does not stop the export: its
// titles are written and its cells stay empty.
void GridExport::CSV_EXPORT_FIX(const QString& fileName, TMultiTitleRxDBGrid* grid1, TMultiTitleRxDBGrid* grid2)
{
    if (!grid1 || !grid2 || !grid1->dataSet() || !grid1->dataSet()->isActive())
        return;
    writeText(fileName, {Source{grid1, grid1->columns()}, Source{grid2, grid2->columns()}});
}

void GridExport::CSV_EXPORT_FIX(const QString& fileName, TMultiTitleRxDBGrid* grid1, TMultiTitleRxDBGrid* grid2,
                                const RowFields& rowFields)
{
    if (!grid1 || !grid2 || !grid1->dataSet() || !grid1->dataSet()->isActive())
        return;
    writeText(fileName, {Source{grid1, grid1->columns()}, Source{grid2, grid2->columns()}}, rowFields);
}

// The file is opened before the walk, so one that cannot be written is reported at once. ok falls
// to false at the first short write, which ends the loop, or when guardedWalk() catches an error.
// The inner block ends the display suspension before the closing message.
void GridExport::writeText(const QString& fileName, const QList<Source>& sources, const RowFields& rowFields)
{
    SaveRequest req;
    req.filter = QStringLiteral("テキストファイル (*.txt)");
    req.defaultSuffix = QStringLiteral("txt");
    req.fileName = fileName + QLatin1String(".txt");
    req.title = kTitle;
    req.folder = startFolder();
    const QString path = chooseFile ? chooseFile(req) : QString();
    if (path.isEmpty())
        return;

    Screen::BusyCursor wait;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        wait.restore();
        Msg::error(QDir::toNativeSeparators(path) + kInUse, parentWindow);
        return;
    }
    TMultiTitleRxDBGrid* grid = sources.constFirst().grid;
    ClientDataSet& ds = *grid->dataSet();
    const QString marker = summaryMarker();
    bool ok = true;
    {
        DisplaySuspender suspend(ds);
        if (!guardedWalk("text export:", [&] {
            ds.fetchAll();
            QList<Column> cols;
            QStringList header;
            for (const Source& s : sources) {
                for (const GridColumn& c : s.columns) {
                    cols.append({c, s.grid->dataSet() ? s.grid->dataSet()->field(c.fieldName) : nullptr});
                    // The caption "A;B" is written as "AB" here, while a workbook shows it as two
                    // lines in one cell.
                    header << quoted(QString(c.caption).remove(QLatin1Char(';')));
                }
            }
            const QByteArray head = cp932Line(header.join(QLatin1Char(',')));
            ok = file.write(head) == head.size();
            ds.first();
            while (ok && !ds.eof()) {
                // The markers only order summary rows; their code is written without them.
                const bool summary = grid->isSummaryRow();
                QStringList values;
                for (const Column& c : std::as_const(cols)) {
                    const Field* f = c.field;
                    // rowFields may swap the field for this row. No answer keeps the column's own
                    // field; an answer holding null makes the value empty.
                    if (rowFields)
                        if (const std::optional<const Field*> mapped = rowFields(c.column))
                            f = *mapped;
                    QString v = f ? f->asString() : QString();
                    if (summary)
                        v.remove(marker);
                    values << quoted(v);
                }
                const QByteArray line = cp932Line(values.join(QLatin1Char(',')));
                ok = file.write(line) == line.size();
                ds.next();
            }
            ok = ok && file.flush();
        }))
            ok = false;
        file.close();
    }
    wait.restore();
    if (ok)
        Msg::info(kDone, parentWindow);
    else
        Msg::error(kFailed, parentWindow);
}

// Writes the dataset's own fields and not a grid's columns: those with tag 1, in the order of
// fields() and titled by their labels.
void GridExport::CSV_EXPORT3(const QString& fileName, ClientDataSet* dataSet)
{
    if (!dataSet || !dataSet->isActive())
        return;
    SaveRequest req;
    req.filter = QStringLiteral("テキストファイル (*.csv *.txt)");
    req.defaultSuffix = QStringLiteral("csv");
    req.fileName = fileName + QLatin1String(".csv");
    req.title = kTitle;
    req.folder = startFolder();
    const QString path = chooseFile ? chooseFile(req) : QString();
    if (path.isEmpty())
        return;

    QList<Field*> marked;
    for (Field* f : dataSet->fields())
        if (f->tag() == 1)
            marked.append(f);
    // Lines without a field are no file the import could read: nothing is written, and it is said.
    if (marked.isEmpty()) {
        qWarning() << "import file export: no field marked in" << fileName;
        Msg::error(kFailed, parentWindow);
        return;
    }

    Screen::BusyCursor wait;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        wait.restore();
        Msg::error(QDir::toNativeSeparators(path) + kInUse, parentWindow);
        return;
    }
    file.close();

    bool ok = true;
    QByteArray bytes;
    {
        DisplaySuspender suspend(*dataSet);
        if (!guardedWalk("import file export:", [&] {
            dataSet->fetchAll();
            QStringList header;
            for (const Field* f : std::as_const(marked))
                header << quoted(f->label());
            bytes += cp932Line(header.join(QLatin1Char(',')));
            dataSet->first();
            while (!dataSet->eof()) {
                QStringList values;
                for (const Field* f : std::as_const(marked)) {
                    // The time of day is dropped, leaving yyyy/MM/dd; an invalid date gives an
                    // empty field, and a null one takes the other branch.
                    if (f->type() == FieldType::Timestamp && !f->isNull()) {
                        const QDate d = f->asDate();
                        values << quoted(d.isValid() ? d.toString(QStringLiteral("yyyy/MM/dd")) : QString());
                    } else {
                        values << quoted(f->asString());
                    }
                }
                bytes += cp932Line(values.join(QLatin1Char(',')));
                dataSet->next();
            }
        }))
            ok = false;
    }
    // Written at the end in one piece: a failure leaves the file as it was.
    if (ok) {
        ok = file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size() && file.flush();
        file.close();
    }
    wait.restore();
    if (ok)
        Msg::info(kDone, parentWindow);
    else
        Msg::error(kFailed, parentWindow);
}

// ---- Excel ------------------------------------------------------------------------------------

void GridExport::EXCEL_EXPORT(TMultiTitleRxDBGrid* grid, const Heading& heading)
{
    if (!grid || !grid->dataSet() || !grid->dataSet()->isActive())
        return;
    writeWorkbook({Source{grid, grid->columns()}}, {}, heading);
}

void GridExport::EXCEL_EXPORT_FIX(TMultiTitleRxDBGrid* grid1, TMultiTitleRxDBGrid* grid2, const Heading& heading)
{
    EXCEL_EXPORT_FIX(grid1, grid2, {}, heading);
}

void GridExport::EXCEL_EXPORT_FIX(TMultiTitleRxDBGrid* grid1, TMultiTitleRxDBGrid* grid2, const RowFields& rowFields,
                                  const Heading& heading)
{
    if (!grid1 || !grid2 || !grid1->dataSet() || !grid1->dataSet()->isActive())
        return;
    writeWorkbook({Source{grid1, grid1->columns()}, Source{grid2, grid2->columns()}}, rowFields, heading);
}

// The first row holds the titles, so one row or none means there is nothing to export.
// numericColumns holds zero-based indexes. Rows may differ in length, since columnCount takes the
// longest.
void GridExport::EXCEL_EXPORT_ROWS(const QList<QStringList>& rows, const QList<int>& numericColumns,
                                   const Heading& heading)
{
    // Cleared up front, so after a cancelled or failed export it does not still name an earlier
    // workbook.
    lastWorkbook_.clear();
    if (rows.size() <= 1)
        return;
    Screen::BusyCursor wait;
    QList<QList<Cell>> cells;
    cells.reserve(rows.size());
    int columnCount = 0;
    for (int r = 0; r < rows.size(); ++r) {
        const QStringList& row = rows.at(r);
        columnCount = std::max(columnCount, int(row.size()));
        QList<Cell> out;
        out.reserve(row.size());
        for (int c = 0; c < row.size(); ++c) {
            const QString& t = row.at(c);
            // In a numeric column "1,200" becomes the number 1200 shown as "#,##0", while a text
            // such as "-" fails the pattern and stays text. The title row is never converted.
            if (t.isEmpty())
                out.append(std::monostate());
            else if (r > 0 && numericColumns.contains(c))
                // Number texts become numbers shown as they were written (grouped or plain).
                out.append(numberFromText(t) ? Cell(*numberFromText(t)) : Cell(t));
            else
                out.append(t);
        }
        cells.append(out);
    }
    wait.restore();
    saveSheet(std::move(cells), columnCount, heading);
}

// Works in four steps: fetch and check the size, build the table during one walk, put the cursor
// back, then save. The save dialog comes last, so no name is asked for and nothing is written when
// the walk fails.
void GridExport::writeWorkbook(const QList<Source>& sources, const RowFields& rowFields, const Heading& heading)
{
    lastWorkbook_.clear();
    TMultiTitleRxDBGrid* grid = sources.constFirst().grid;
    ClientDataSet& ds = *grid->dataSet();
    QList<Column> cols;
    for (const Source& s : sources) {
        for (const GridColumn& c : s.columns)
            cols.append({c, s.grid->dataSet() ? s.grid->dataSet()->field(c.fieldName) : nullptr, s.grid});
    }
    try {
        // recordCount() is tested below, so the rows are fetched first. A list of exactly
        // kMaxRecords rows, or of kMaxColumns columns, still passes.
        ds.fetchAll();
    } catch (const sql::DbError& e) {
        qWarning() << "Excel export:" << e.message();
        Msg::error(kFailed, parentWindow);
        return;
    }
    if (ds.recordCount() > kMaxRecords) {
        Msg::warn(kTooManyRows, nullptr, parentWindow);
        return;
    }
    if (cols.size() > kMaxColumns) {
        Msg::warn(kTooManyColumns, nullptr, parentWindow);
        return;
    }

    Screen::BusyCursor wait;
    const bool formatted = settings_.ExcelFormatCurrFlg;
    const QString marker2 = summaryMarker().repeated(2);
    // The sheet as a table first, then written in one go.
    QList<QList<Cell>> rows;
    bool ok = true;
    {
        DisplaySuspender suspend(ds);
        // The walk moves the cursor; the user's row is current again afterwards (the next F2 opens it).
        const ClientDataSet::Bookmark here = ds.bookmark();
        // Declared after suspend and so destroyed before it: the cursor returns to its row while
        // the display is still suspended, also when the walk failed. If the bookmark can no longer
        // be reached, the first row becomes current.
        const auto back = qScopeGuard([&] {
            if (here && !ds.gotoBookmark(here))
                ds.first();
        });
        if (!guardedWalk("Excel export:", [&] {
            rows.reserve(ds.recordCount() + 1);
            QList<Cell> header;
            for (const Column& c : std::as_const(cols))
                header.append(QString(c.column.caption).replace(QLatin1Char(';'), QLatin1Char('\n')));
            rows.append(header);
            ds.first();
            // viewRow advances together with ds.next(), because styleCell() is asked by row number
            // while the fields follow the cursor. The two must stay in step, or a row would get
            // the drawn text of another.
            for (int viewRow = 0; !ds.eof(); ++viewRow) {
                const bool summary = grid->isSummaryRow();
                QList<Cell> row;
                row.reserve(cols.size());
                for (const Column& c : std::as_const(cols)) {
                    const Field* f = c.field;
                    bool mapped = false;
                    bool mappedAmount = false;
                    // A mapped field wins over the grid's drawing, because styleCell() is asked
                    // just for unmapped columns. A mapped amount that is null is written as 0 and
                    // not left blank; a mapping to null leaves the cell empty.
                    if (rowFields)
                        if (const std::optional<const Field*> m = rowFields(c.column)) {
                            f = *m;
                            mapped = true;
                            mappedAmount = f && (f->type() == FieldType::Double || f->type() == FieldType::Money);
                        }
                    // A text the grid draws in the cell's place (a subtotal's label and figure, an
                    // amount left blank) is what the sheet shows.
                    if (GridCellStyle style; !mapped && c.grid && c.grid->styleCell(viewRow, c.column, style)) {
                        // Drawn text goes in as a number where it can, so it can still be summed:
                        // for an amount field "1,200" becomes 1200, with its format if formatted
                        // is set. Blank text makes an empty cell. A style without content falls
                        // through to the field's own value.
                        if (style.content) {
                            const bool amount = f && (f->type() == FieldType::Double || f->type() == FieldType::Money);
                            const std::optional<Number> n = amount ? numberFromText(*style.content) : std::nullopt;
                            if (style.content->trimmed().isEmpty())
                                row.append(std::monostate());
                            else if (n)
                                row.append(formatted ? *n : Number{n->value, {}});
                            else
                                row.append(*style.content);
                            continue;
                        }
                    }
                    if (!f || (f->isNull() && !mappedAmount)) {
                        row.append(std::monostate());
                        continue;
                    }
                    switch (f->type()) {
                    case FieldType::Double:
                    case FieldType::Money: {
                        // Four decimals, as amounts are kept (ties to even).
                        const double raw = f->isNull() ? 0.0 : f->asDouble();
                        // 2.34567 is scaled to 23456.7, rounded to 23457 and comes back as 2.3457.
                        // From 1e14 on, neighbouring doubles lie 0.015625 or more apart, so four
                        // decimals cannot be held and the value is left alone.
                        const double v = std::isfinite(raw) && std::fabs(raw) < 1e14
                                             ? std::nearbyint(raw * 10000.0) / 10000.0
                                             : raw;
                        if (formatted) {
                            // The field's display format is applied first and the text read back:
                            // "1,234.50" yields 1234.5 with "#,##0.00". Text with other characters
                            // in it, such as a currency sign, does not match and goes in as text.
                            const QString text = ValueText::formatNumber(v, f->displayFormat());
                            if (const std::optional<Number> n = numberFromText(text))
                                row.append(*n);
                            else
                                row.append(text);
                        } else {
                            row.append(Number{v, {}});
                        }
                        break;
                    }
                    case FieldType::Int16:
                    case FieldType::Int32:
                    case FieldType::Int64:
                        row.append(Number{double(f->asInt64()), {}});
                        break;
                    case FieldType::Timestamp:
                        row.append(f->asDateTime());
                        break;
                    default: {
                        // Codes stay text as the grid shows them; the code of a summary row (its
                        // ordering markers) stays empty.
                        const QString s = f->asString();
                        // The raw text is tested for the markers, but the display text is what
                        // gets written; an empty one makes an empty cell and not an empty string.
                        if (summary && s.startsWith(marker2))
                            row.append(std::monostate());
                        else if (const QString shown = f->displayText(); !shown.isEmpty())
                            row.append(shown);
                        else
                            row.append(std::monostate());
                        break;
                    }
                    }
                }
                rows.append(row);
                ds.next();
            }
        }))
            ok = false;
    }
    // A partly filled table is dropped here, so no incomplete workbook is written.
    if (!ok) {
        wait.restore();
        Msg::error(kFailed, parentWindow);
        return;
    }

    wait.restore();
    saveSheet(std::move(rows), int(cols.size()), heading);
}
