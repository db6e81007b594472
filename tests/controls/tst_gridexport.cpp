// The grid exports: the text files byte for byte (CP932, CR LF, quotes, summary rows), the import
// file of marked fields, the workbook read back from its XML parts, and the worksheet limits.
#include "GridTestUtil.h"

#include <controls/GridExport.h>
#include <controls/MessageBox.h>
#include <controls/MultiTitleRxDBGrid.h>
#include <controls/ShellServices.h>
#include <dataset/DisplaySuspender.h>
#include <platform/Settings.h>

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>

#include <zip.h>
#include <TestMain.h>

using namespace Qt::StringLiterals;

namespace {

// Exports a grid through GridExport and reads the written files back: text files are compared byte
// by byte with golden files, workbooks are unzipped and their XML is parsed into cells. Before
// each test init() fills a table, adds a total row in memory and replaces the callbacks of
// export_, so that it opens no dialog and starts no program. What the callbacks were asked
// collects in requests_, opened_ and folders_; a test steers their answers through answer_,
// bookCancelled_, openResult_ and folderResult_. The reading helpers give back empty results
// instead of reporting an error themselves.
QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Gives the whole entry or nothing: the buffer has the uncompressed size from zip_stat(), and a
// short or failed read yields an empty array, not a truncated part. A missing entry is no error
// either. The archive stays open and belongs to the caller.
QByteArray zipEntry(zip_t* z, const char* name)
{
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat(z, name, 0, &st) != 0)
        return {};
    zip_file_t* f = zip_fopen(z, name, 0);
    if (!f)
        return {};
    QByteArray b(qsizetype(st.size), '\0');
    const zip_int64_t n = zip_fread(f, b.data(), st.size);
    zip_fclose(f);
    return n == zip_int64_t(st.size) ? b : QByteArray();
}

// The number format of each cell style (index of cellXfs → format code; built-in formats by id).
QStringList styleFormats(const QString& path)
{
    int err = 0;
    zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &err);
    if (!z)
        return {};
    const QByteArray styles = zipEntry(z, "xl/styles.xml");
    zip_close(z);
    // Built-in formats are not declared in the part, so the two that the tests meet are entered
    // beforehand. An id that is neither declared nor listed here gives an empty string.
    QHash<int, QString> codes{{0, u"General"_s}, {3, u"#,##0"_s}};
    QStringList out;
    // The part also has xf elements under cellStyleXfs. A cell's style number counts only those
    // inside cellXfs, so taking in the others would shift the index.
    bool inXfs = false;
    QXmlStreamReader x(styles);
    while (!x.atEnd()) {
        x.readNext();
        // One pass is enough because the declared formats stand before cellXfs in the part: each
        // code is known when the xf that uses it is read.
        if (x.isStartElement() && x.name() == "numFmt"_L1)
            codes.insert(x.attributes().value("numFmtId"_L1).toInt(), x.attributes().value("formatCode"_L1).toString());
        else if (x.isStartElement() && x.name() == "cellXfs"_L1)
            inXfs = true;
        else if (x.isEndElement() && x.name() == "cellXfs"_L1)
            inXfs = false;
        else if (inXfs && x.isStartElement() && x.name() == "xf"_L1)
            out << codes.value(x.attributes().value("numFmtId"_L1).toInt());
    }
    return out;
}

// Numbers are kept as the digits of the file, so a test can tell 1235 from 1234.5678 without
// rounding. The style is an index into the list from styleFormats(). Looking up an absent cell
// gives these defaults, so a test for an empty cell has to use contains().
struct SheetCell {
    QString value;
    bool text = false;  // a string cell (else a number, a date serial)
    int style = 0;
};

// The first worksheet of a workbook: cell reference ("C2") → value, strings resolved.
QHash<QString, SheetCell> readSheet(const QString& path, int* rowCount = nullptr)
{
    QHash<QString, SheetCell> cells;
    int err = 0;
    zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &err);
    if (!z)
        return cells;
    // Both parts are read before parsing, and the strings are parsed first, since a text cell
    // holds only an index into them.
    const QByteArray shared = zipEntry(z, "xl/sharedStrings.xml");
    const QByteArray sheet = zipEntry(z, "xl/worksheets/sheet1.xml");
    zip_close(z);

    QStringList strings;
    QXmlStreamReader sx(shared);
    QString current;
    bool inSi = false;
    while (!sx.atEnd()) {
        sx.readNext();
        // A shared string may be split into several runs, each with its own t element. They are
        // joined until si closes, so one si gives one entry and the indexes stay right.
        if (sx.isStartElement() && sx.name() == "si"_L1) {
            inSi = true;
            current.clear();
        } else if (sx.isStartElement() && sx.name() == "t"_L1 && inSi) {
            // Carriage returns are escaped in the part as _x000D_, as the spreadsheet writes them.
            current += sx.readElementText().replace(u"_x000D_"_s, u"\r"_s);
        } else if (sx.isEndElement() && sx.name() == "si"_L1) {
            strings << current;
            inSi = false;
        }
    }

    QXmlStreamReader x(sheet);
    QString ref, type;
    int style = 0, rows = 0;
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement() && x.name() == "row"_L1) {
            // Counts the row elements present, not the highest row number.
            ++rows;
        } else if (x.isStartElement() && x.name() == "c"_L1) {
            // The opening tag only supplies reference, type and style; the cell is stored when its
            // v element comes. A formatted cell without a value therefore never enters the map,
            // which is what the checks for empty cells rely on.
            ref = x.attributes().value("r"_L1).toString();
            type = x.attributes().value("t"_L1).toString();
            style = x.attributes().value("s"_L1).toInt();
        } else if (x.isStartElement() && x.name() == "v"_L1) {
            const QString v = x.readElementText();
            SheetCell c;
            c.style = style;
            // With type s the v element is a position in the shared strings, so 0 means the first
            // string. Other content is kept as written and counts as not text.
            if (type == "s"_L1) {
                c.value = strings.value(v.toInt());
                c.text = true;
            } else {
                c.value = v;
            }
            cells.insert(ref, c);
        }
    }
    if (rowCount)
        *rowCount = rows;
    return cells;
}

}  // namespace

class tst_GridExport : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    // Each of these needs the one before it: the connection its database, the dataset the
    // connection, the grid the dataset. cleanup() lets them go from the end.
    std::unique_ptr<TestDb> db_;
    std::unique_ptr<sql::Connection> conn_;
    std::unique_ptr<ClientDataSet> ds_;
    std::unique_ptr<TMultiTitleRxDBGrid> grid_;
    ProgramSettings settings_;
    std::unique_ptr<GridExport> export_;
    QList<GridExport::SaveRequest> requests_;
    // The path given to the text exports when they ask for a file; empty means that the user
    // cancelled.
    QString answer_;
    bool bookCancelled_ = false;  // the workbook's dialog: else its proposal is taken
    QList<QUrl> opened_;
    bool openResult_ = true;
    QList<QUrl> folders_;
    bool folderResult_ = true;

    // The order gives the worksheet columns A to E. The list brings the special cases along: a
    // caption with a semicolon for a title of two lines, and a hidden column that still has to be
    // exported.
    static QList<GridColumn> listColumns()
    {
        return {
            {.fieldName = u"CD"_s, .caption = u"コード"_s, .width = 60},
            {.fieldName = u"NAME"_s, .caption = u"名称"_s, .width = 120},
            {.fieldName = u"KINGAKU"_s, .caption = u"金額;税込"_s, .width = 90, .alignment = Qt::AlignRight},
            {.fieldName = u"BIKOU"_s, .caption = u"備考"_s, .width = 100, .visible = false},
            {.fieldName = u"D"_s, .caption = u"登録日"_s, .width = 80},
        };
    }
    // The path of the source tree is compiled in, so the golden files are found from whatever
    // folder the test is started in.
    QString golden(const QString& name) const { return QStringLiteral(VELNA_TEST_SOURCE_DIR "/controls/golden/") + name; }

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void csvExportMatchesGolden();
    void csvExportFixJoinsBothGrids();
    void csvExport3MatchesGolden();
    void cancelWritesNothing_data();
    void cancelWritesNothing();
    void fileThatCannotBeCreated_data();
    void fileThatCannotBeCreated();
    void closedDataSetIsNotExported();
    void workbookHoldsTheGrid_data();
    void workbookHoldsTheGrid();
    void workbookOfBothGrids();
    void rowLimit();
    void columnLimit();
    void withoutSpreadsheetTheFileIsShownWhereItIs_data();
    void withoutSpreadsheetTheFileIsShownWhereItIs();
    void withoutAFileManagerTheFolderIsNotOffered();
    void workbooksGoToTheDocuments();
    void workbookAskedForWithItsHeading();
    void importFileWithoutFieldsIsRefused();
    void desktopProgramOpensTheWorkbook();
    void composedSheet();
};

void tst_GridExport::initTestCase()
{
    QVERIFY(dir_.isValid());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir_.path());
    // Workbooks go to the temporary folder: keep them inside the test's own.
    qputenv("TMPDIR", QFile::encodeName(dir_.path()));
}

void tst_GridExport::init()
{
    db_ = std::make_unique<TestDb>();
    QVERIFY(db_->isValid());
    QVERIFY_DB(conn_ = db_->connect());
    // The rows are inserted out of order: 0012 comes last here but sorts first. In the worksheet
    // it stands in row 2, A01 in row 3, A02 in row 4 and A03 in row 5, with the total in row 6.
    // Between them they cover a time of day, quotes, a line break, a zero, nulls and leading
    // zeros.
    QVERIFY_DB(gridtest::createTable(*conn_, {
        {u"A01"_s, u"山田建設"_s, 1500.0, u"備考あり"_s, 0, QDateTime(QDate(2024, 4, 1), QTime(10, 30))},
        {u"A02"_s, u"株式会社\"大和\""_s, 2000.5, u"一行目\r\n二行目"_s, 0, QVariant()},
        {u"A03"_s, u"黑田工務店"_s, 0.0, QVariant(), 0, QVariant()},
        {u"0012"_s, u"東京設備"_s, 1234.5678, QVariant(), 0, QVariant()},
    }));
    QVERIFY_DB(ds_ = gridtest::openGrid(*conn_));
    ds_->fieldByName(u"KINGAKU"_s).setDisplayFormat(u",0"_s);
    // The total row is made in memory; its code sorts last through its markers.
    ds_->append();
    ds_->fieldByName(u"CD"_s).setValue(GridExport::summaryMarker().repeated(4) + u"01"_s);
    ds_->fieldByName(u"NAME"_s).setValue(u"合　　　計"_s);
    // The sum of the four amounts: 1500 + 2000.5 + 0 + 1234.5678.
    ds_->fieldByName(u"KINGAKU"_s).setValue(4735.0678);
    ds_->fieldByName(u"SORT_ID"_s).setValue(3);
    ds_->post();
    // Back to the start, so that csvExportMatchesGolden() can see the export move the dataset to
    // its last record.
    ds_->first();

    grid_ = std::make_unique<TMultiTitleRxDBGrid>();
    grid_->setColumns(listColumns());
    grid_->setDataSet(ds_.get());

    settings_ = ProgramSettings();
    export_ = std::make_unique<GridExport>(settings_);
    requests_.clear();
    opened_.clear();
    openResult_ = true;
    answer_ = dir_.filePath(u"out.txt"_s);
    // The folder is shared by all tests; a file left by an earlier one could pass for the output
    // of an export that wrote nothing.
    QFile::remove(answer_);
    bookCancelled_ = false;
    export_->chooseFile = [this](const GridExport::SaveRequest& r) {
        requests_ << r;
        // A workbook gets the proposed folder and name, as if the user had just confirmed the
        // dialog. The suffix tells its request from those of the text exports, which receive
        // answer_.
        if (r.defaultSuffix == u"xlsx")
            return bookCancelled_ ? QString() : QDir(r.folder).filePath(r.fileName);
        return answer_;
    };
    export_->openFile = [this](const QUrl& url) {
        opened_ << url;
        return openResult_;
    };
    folders_.clear();
    folderResult_ = true;
    export_->openFolder = [this](const QUrl& url) {
        folders_ << url;
        return folderResult_;
    };
    // A fixed answer, so the tests do not depend on whether the machine has a file manager.
    export_->canShowFolders = [] { return true; };
    // Keeps the workbooks out of the real documents folder, which is where a new GridExport
    // starts.
    export_->workbookFolder = dir_.filePath(u"documents/VELNA"_s);
}

// The callbacks of export_ refer to this object and the grid shows ds_, so users go before what
// they use and the database goes last.
void tst_GridExport::cleanup()
{
    export_.reset();
    grid_.reset();
    ds_.reset();
    conn_.reset();
    db_.reset();
}

void tst_GridExport::csvExportMatchesGolden()
{
    Msg::Recorder rec;
    export_->CSV_EXPORT(u"工事一覧"_s, grid_.get());
    QCOMPARE(requests_.size(), 1);
    QCOMPARE(requests_.at(0).fileName, u"工事一覧.txt"_s);
    QCOMPARE(requests_.at(0).folder, export_->workbookFolder);  // where every export starts
    QCOMPARE(requests_.at(0).defaultSuffix, u"txt"_s);
    QCOMPARE(requests_.at(0).title, u"ファイルの保存"_s);
    QVERIFY(requests_.at(0).filter.contains(u"*.txt"_s));
    // Hidden columns too; "金額;税込" as one run; the quote doubled; the line break gone; the total
    // row's code without its markers, while 黑 in a name stays; CP932 with CR LF.
    QCOMPARE(readFile(answer_), readFile(golden(u"csv_export.txt"_s)));
    QCOMPARE(rec.texts(), QStringList{u"書込みが完了しました。"_s});
    QCOMPARE(rec.last().icon, Msg::Icon::Information);
    // The dataset is left on its last record.
    QCOMPARE(ds_->recNo(), ds_->recordCount());
}

void tst_GridExport::csvExportFixJoinsBothGrids()
{
    // Frozen columns beside scrolling ones, over one dataset.
    const QList<GridColumn> all = listColumns();
    TMultiTitleRxDBGrid frozen, scrolling;
    // The five columns are split two and three. Comparing with the golden file of the single grid
    // proves that both halves end up on the same line and in the same order.
    frozen.setColumns(all.mid(0, 2));
    frozen.setDataSet(ds_.get());
    scrolling.setColumns(all.mid(2));
    scrolling.setDataSet(ds_.get());
    Msg::Recorder rec;
    export_->CSV_EXPORT_FIX(u"工事一覧"_s, &frozen, &scrolling);
    QCOMPARE(readFile(answer_), readFile(golden(u"csv_export.txt"_s)));
    QCOMPARE(rec.texts(), QStringList{u"書込みが完了しました。"_s});
}

void tst_GridExport::csvExport3MatchesGolden()
{
    std::unique_ptr<ClientDataSet> ds;
    // A dataset of its own: it lacks the total row that init() appended to ds_, and the tags set
    // here do not reach the fixture's fields.
    QVERIFY_DB(ds = gridtest::openGrid(*conn_));
    const QList<std::pair<QString, QString>> marked{
        {u"CD"_s, u"コード"_s}, {u"NAME"_s, u"名称"_s}, {u"BIKOU"_s, u"備考"_s}, {u"D"_s, u"登録日"_s}};
    for (const auto& [name, label] : marked) {
        // Tag 1 marks a field for the import file. KINGAKU is left unmarked and so has to be
        // missing from the output.
        ds->fieldByName(name).setTag(1);
        ds->fieldByName(name).setLabel(label);
    }
    answer_ = dir_.filePath(u"import.csv"_s);
    Msg::Recorder rec;
    export_->CSV_EXPORT3(u"得意先"_s, ds.get());
    QCOMPARE(requests_.size(), 1);
    QCOMPARE(requests_.at(0).fileName, u"得意先.csv"_s);
    QCOMPARE(requests_.at(0).defaultSuffix, u"csv"_s);
    QCOMPARE(requests_.at(0).folder, export_->workbookFolder);
    // Only the marked fields, in field order; dates as yyyy/mm/dd without their time; quotes doubled.
    QCOMPARE(readFile(answer_), readFile(golden(u"csv_export3.csv"_s)));
    QCOMPARE(rec.texts(), QStringList{u"書込みが完了しました。"_s});
}

void tst_GridExport::cancelWritesNothing_data()
{
    QTest::addColumn<int>("routine");
    // The number picks the routine in the test body; fileThatCannotBeCreated_data() takes over the
    // same rows.
    QTest::newRow("CSV_EXPORT") << 0;
    QTest::newRow("CSV_EXPORT3") << 1;
}

void tst_GridExport::cancelWritesNothing()
{
    QFETCH(int, routine);
    answer_.clear();
    Msg::Recorder rec;
    if (routine == 0)
        export_->CSV_EXPORT(u"x"_s, grid_.get());
    else
        export_->CSV_EXPORT3(u"x"_s, ds_.get());
    // The question was asked once, so the silence checked next comes from the cancel and not from
    // an export that stopped earlier.
    QCOMPARE(requests_.size(), 1);
    QVERIFY(rec.boxes().isEmpty());
    QCOMPARE(QDir(dir_.path()).entryList(QDir::Files).filter(u".txt"_s).size(), 0);
}

void tst_GridExport::fileThatCannotBeCreated_data()
{
    cancelWritesNothing_data();
}

void tst_GridExport::fileThatCannotBeCreated()
{
    QFETCH(int, routine);
    // A folder where the file should be: it cannot be opened for writing.
    answer_ = dir_.filePath(u"taken"_s);
    // Opening a folder for writing fails whatever rights the user has, which a write-protected
    // file would not guarantee.
    QVERIFY(QDir().mkpath(answer_));
    // Without a marked field CSV_EXPORT3 fails for another reason and with another message, as
    // importFileWithoutFieldsIsRefused() shows. The tag lets it get as far as opening the file.
    ds_->fieldByName(u"CD"_s).setTag(1);
    Msg::Recorder rec;
    if (routine == 0)
        export_->CSV_EXPORT(u"x"_s, grid_.get());
    else
        export_->CSV_EXPORT3(u"x"_s, ds_.get());
    QCOMPARE(rec.texts(), QStringList{QDir::toNativeSeparators(answer_) +
                                      u"は他のアプリケーションで使用されているので書き込めません。"_s});
    QCOMPARE(rec.last().icon, Msg::Icon::Critical);
    // The failure path has to take back the wait cursor too, or it would stay over the whole
    // application.
    QCOMPARE(QApplication::overrideCursor(), nullptr);
}

void tst_GridExport::closedDataSetIsNotExported()
{
    ds_->close();
    Msg::Recorder rec;
    export_->CSV_EXPORT(u"x"_s, grid_.get());
    export_->CSV_EXPORT3(u"x"_s, ds_.get());
    export_->EXCEL_EXPORT(grid_.get());
    // The exports have to stop before asking for a file: with a closed dataset there is no
    // question, no box and nothing opened.
    QVERIFY(requests_.isEmpty());
    QVERIFY(opened_.isEmpty());
    QVERIFY(rec.boxes().isEmpty());
}

void tst_GridExport::workbookHoldsTheGrid_data()
{
    QTest::addColumn<bool>("formatted");
    QTest::addColumn<QString>("amount");  // 1234.5678 shown as ",0"
    QTest::newRow("plain decimals") << false << u"1234.5678"_s;
    // With the flag set the amount is stored as the screen rounds it, 1235 for 1234.5678. It
    // remains a number and has no grouping comma in its value.
    QTest::newRow("screen format") << true << u"1235"_s;
}

void tst_GridExport::workbookHoldsTheGrid()
{
    QFETCH(bool, formatted);
    QFETCH(QString, amount);
    settings_.ExcelFormatCurrFlg = formatted;
    Msg::Recorder rec;
    export_->EXCEL_EXPORT(grid_.get());
    QVERIFY(rec.boxes().isEmpty());
    const QString path = export_->lastWorkbook();
    QCOMPARE(QFileInfo(path).absolutePath(), dir_.filePath(u"documents/VELNA"_s));
    QVERIFY(path.endsWith(u".xlsx"_s));
    // Exactly one open request, for the file just written, and in the form of a file URL.
    QCOMPARE(opened_, QList<QUrl>{QUrl::fromLocalFile(path)});

    int rows = 0;
    const QHash<QString, SheetCell> cells = readSheet(path, &rows);
    // One title row, four records and the total row.
    QCOMPARE(rows, 6);
    QCOMPARE(cells.value(u"A1"_s).value, u"コード"_s);
    // The semicolon in the caption separates the lines of the title, so the cell gets a line break
    // in its place. The text export joins the same caption into one run.
    QCOMPARE(cells.value(u"C1"_s).value, u"金額\n税込"_s);
    QCOMPARE(cells.value(u"D1"_s).value, u"備考"_s);  // hidden, still exported
    // Codes stay text with their leading zeros.
    QCOMPARE(cells.value(u"A2"_s).value, u"0012"_s);
    QVERIFY(cells.value(u"A2"_s).text);
    QCOMPARE(cells.value(u"C2"_s).value, amount);
    QVERIFY(!cells.value(u"C2"_s).text);
    QCOMPARE(cells.value(u"B4"_s).value, u"株式会社\"大和\""_s);
    QCOMPARE(cells.value(u"D4"_s).value, u"一行目\r\n二行目"_s);
    QCOMPARE(cells.value(u"C5"_s).value, u"0"_s);
    // 2024/04/01 10:30 as a date serial.
    QCOMPARE(cells.value(u"E3"_s).value.toDouble(), 45383.4375);
    // A null date leaves no cell at all; a stored zero would show up as a date.
    QVERIFY(!cells.contains(u"E4"_s));
    // The total row: its code stays empty, the rest is there.
    QVERIFY(!cells.contains(u"A6"_s));
    QCOMPARE(cells.value(u"B6"_s).value, u"合　　　計"_s);
    // The total follows the same rule as the other amounts: 4735.0678 is rounded to 4735 only in
    // the screen format.
    QCOMPARE(cells.value(u"C6"_s).value, formatted ? u"4735"_s : u"4735.0678"_s);
}

void tst_GridExport::workbookOfBothGrids()
{
    const QList<GridColumn> all = listColumns();
    TMultiTitleRxDBGrid frozen, scrolling;
    // Split after the first column this time, so the second grid must start at B. B1 and E1 check
    // its titles and B3 its records: the grids are laid side by side, not one below the other.
    frozen.setColumns(all.mid(0, 1));
    frozen.setDataSet(ds_.get());
    scrolling.setColumns(all.mid(1));
    scrolling.setDataSet(ds_.get());
    export_->EXCEL_EXPORT_FIX(&frozen, &scrolling);
    const QHash<QString, SheetCell> cells = readSheet(export_->lastWorkbook());
    QCOMPARE(cells.value(u"A1"_s).value, u"コード"_s);
    QCOMPARE(cells.value(u"B1"_s).value, u"名称"_s);
    QCOMPARE(cells.value(u"E1"_s).value, u"登録日"_s);
    QCOMPARE(cells.value(u"B3"_s).value, u"山田建設"_s);
}

void tst_GridExport::rowLimit()
{
    // A worksheet holds the title row and 65,535 records.
    ClientDataSet mem;
    mem.addField(FieldDef::data(u"CD"_s, FieldType::Text, 20));
    mem.addField(FieldDef::data(u"KINGAKU"_s, FieldType::Double));
    mem.createDataSet();
    TMultiTitleRxDBGrid grid;
    grid.setColumns({{.fieldName = u"CD"_s, .caption = u"コード"_s}, {.fieldName = u"KINGAKU"_s, .caption = u"金額"_s}});
    grid.setDataSet(&mem);
    {
        // The grid is already attached, so its display is suspended while the records are
        // appended. The block ends the suspension before the export begins.
        DisplaySuspender quiet(mem);
        for (int i = 1; i <= GridExport::kMaxRecords; ++i) {
            mem.append();
            mem.fieldByName(u"CD"_s).setValue(QString::number(i));
            mem.fieldByName(u"KINGAKU"_s).setValue(double(i));
            mem.post();
        }
    }
    Msg::Recorder rec;
    export_->EXCEL_EXPORT(&grid);
    QVERIFY(rec.boxes().isEmpty());
    int rows = 0;
    const QHash<QString, SheetCell> cells = readSheet(export_->lastWorkbook(), &rows);
    // 65,535 records and the title row make 65,536 rows, so record 65535 stands in the last one.
    QCOMPARE(rows, 65536);
    QCOMPARE(cells.value(u"A65536"_s).value, u"65535"_s);
    QCOMPARE(cells.value(u"B65536"_s).value, u"65535"_s);

    // One record more than the limit. The export now has to stop with a warning and to empty
    // lastWorkbook(), so that the path of the earlier, successful export is not taken for this
    // one.
    mem.append();
    mem.fieldByName(u"CD"_s).setValue(u"65536"_s);
    mem.post();
    opened_.clear();
    export_->EXCEL_EXPORT(&grid);
    QCOMPARE(rec.texts(), QStringList{u"表示している行数が多すぎます。"_s});
    QCOMPARE(rec.last().icon, Msg::Icon::Warning);
    QVERIFY(opened_.isEmpty());
    QVERIFY(export_->lastWorkbook().isEmpty());
}

void tst_GridExport::columnLimit()
{
    QList<GridColumn> cols;
    // All columns show the same field, as only their number matters here.
    for (int i = 0; i < GridExport::kMaxColumns; ++i)
        cols.append({.fieldName = u"CD"_s, .caption = u"C%1"_s.arg(i)});
    TMultiTitleRxDBGrid grid;
    grid.setColumns(cols);
    grid.setDataSet(ds_.get());
    Msg::Recorder rec;
    export_->EXCEL_EXPORT(&grid);
    QVERIFY(rec.boxes().isEmpty());
    // Column IV is number 9 × 26 + 22 = 256. Finding the first record's code there shows that the
    // columns reach that far.
    QCOMPARE(readSheet(export_->lastWorkbook()).value(u"IV2"_s).value, u"0012"_s);

    cols.append({.fieldName = u"NAME"_s, .caption = u"名称"_s});
    grid.setColumns(cols);
    // Emptied so that the last check speaks only of the refused export and not of the one before.
    opened_.clear();
    export_->EXCEL_EXPORT(&grid);
    QCOMPARE(rec.texts(), QStringList{u"表示している列数が多すぎます。"_s});
    QVERIFY(opened_.isEmpty());
}

void tst_GridExport::withoutSpreadsheetTheFileIsShownWhereItIs_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("folderOpens");
    QTest::addColumn<int>("folders");
    QTest::addColumn<int>("boxes");
    // Declining gives one box and no call for the folder. Accepting gives one call, and a second
    // box only if that call fails.
    QTest::newRow("folder not wanted") << int(QMessageBox::No) << true << 0 << 1;
    QTest::newRow("folder opened") << int(QMessageBox::Yes) << true << 1 << 1;
    QTest::newRow("folder cannot be opened") << int(QMessageBox::Yes) << false << 1 << 2;
}

// No program takes the workbook: no error, but where the file was saved, and its folder on request.
void tst_GridExport::withoutSpreadsheetTheFileIsShownWhereItIs()
{
    QFETCH(int, answer);
    QFETCH(bool, folderOpens);
    QFETCH(int, folders);
    QFETCH(int, boxes);
    openResult_ = false;
    folderResult_ = folderOpens;
    Msg::Recorder rec;
    // Has to be set beforehand, because the question is asked and answered inside EXCEL_EXPORT().
    rec.answer(QMessageBox::StandardButton(answer));
    export_->EXCEL_EXPORT(grid_.get());
    const QString path = export_->lastWorkbook();
    // The workbook stays on disk although nothing could open it; the message only says where it
    // is.
    QVERIFY(QFile::exists(path));
    QCOMPARE(rec.boxes().size(), boxes);
    // The question comes first in the record. When the folder cannot be opened either, the notice
    // about that is the last box.
    const Msg::Box asked = rec.boxes().constFirst();
    QCOMPARE(asked.icon, Msg::Icon::Information);
    QCOMPARE(asked.buttons, QMessageBox::Yes | QMessageBox::No);
    QCOMPARE(asked.text, u"Excelファイルを保存しました。\r\n%1\r\n\r\nこのファイルを開く表計算ソフトが見つかりません。\r\n"
                         "保存したフォルダを開きますか？"_s.arg(QDir::toNativeSeparators(path)));
    QCOMPARE(folders_.size(), folders);
    // The folder that holds the workbook is opened, not the workbook itself.
    if (folders > 0)
        QCOMPARE(folders_.constFirst(), QUrl::fromLocalFile(QFileInfo(path).absolutePath()));
    if (boxes > 1) {
        QCOMPARE(rec.last().text, u"フォルダを開けませんでした。\r\n"_s + QDir::toNativeSeparators(QFileInfo(path).absolutePath()));
        QCOMPARE(rec.last().icon, Msg::Icon::Information);
    }
}

// Neither a spreadsheet program nor a file manager: the folder is not offered (はい did nothing and
// said nothing); the box says where the file is and why nothing opens.
void tst_GridExport::withoutAFileManagerTheFolderIsNotOffered()
{
    openResult_ = false;
    export_->canShowFolders = [] { return false; };
    Msg::Recorder rec;
    export_->EXCEL_EXPORT(grid_.get());
    const QString path = export_->lastWorkbook();
    QVERIFY(QFile::exists(path));
    QCOMPARE(rec.boxes().size(), 1);
    QCOMPARE(rec.last().icon, Msg::Icon::Information);
    // Only OK is left: with no way to show a folder there is nothing to answer yes or no to.
    QCOMPARE(rec.last().buttons, QMessageBox::Ok);
    QCOMPARE(rec.last().text, u"Excelファイルを保存しました。\r\n%1\r\n\r\nこのファイルを開く表計算ソフトも、"
                              "フォルダを表示するプログラムも見つかりません。"_s.arg(QDir::toNativeSeparators(path)));
    QVERIFY(folders_.isEmpty());
    // The program's own question goes to the desktop's tables: on this machine it names no file
    // manager, and the default export asks nothing it cannot do.
    GridExport plain(settings_);
    // Asks an object whose callbacks were not replaced, so this compares the default itself and
    // not the answer given to export_ above.
    QCOMPARE(plain.canShowFolders(), ShellServices::canShowFolders());
}

void tst_GridExport::workbooksGoToTheDocuments()
{
    // Not the temporary folder: the dialog starts in the documents folder, made when missing.
    QCOMPARE(GridExport(settings_).workbookFolder, ShellServices::GetMyDocFolderPath());
    QCOMPARE(GridExport(settings_).workbookFolder, ShellServices::exportFolder());
    // Neither level of this path exists yet, so the export has to create the folder together with
    // its parent.
    export_->workbookFolder = dir_.filePath(u"fresh/documents"_s);
    QVERIFY(!QFileInfo::exists(export_->workbookFolder));
    Msg::Recorder rec;
    export_->EXCEL_EXPORT(grid_.get());
    QVERIFY(rec.boxes().isEmpty());
    QCOMPARE(requests_.size(), 1);
    QCOMPARE(requests_.first().folder, export_->workbookFolder);
    QVERIFY(QFileInfo(export_->workbookFolder).isDir());
    QCOMPARE(opened_.size(), 1);
}

// F8 asks where the workbook goes, proposing the report's name and what its conditions hold; the
// sheet holds the table alone: titles in row 1, records from row 2, nothing above or below; a cancel
// writes nothing.
void tst_GridExport::workbookAskedForWithItsHeading()
{
    const GridExport::Heading heading{u"工事一覧"_s, {u"【2025/04/01～2026/03/31】"_s, u"得意先：　天城総合建設"_s}};
    Msg::Recorder rec;
    bookCancelled_ = true;
    // Earlier tests may have left workbooks in this folder, so it is compared before and after the
    // cancel instead of being expected empty.
    const QStringList before = QDir(export_->workbookFolder).entryList(QDir::Files);
    export_->EXCEL_EXPORT(grid_.get(), heading);
    QCOMPARE(requests_.size(), 1);
    QVERIFY(export_->lastWorkbook().isEmpty());
    QVERIFY(opened_.isEmpty());
    QCOMPARE(QDir(export_->workbookFolder).entryList(QDir::Files), before);

    bookCancelled_ = false;
    export_->EXCEL_EXPORT(grid_.get(), heading);
    QVERIFY(rec.boxes().isEmpty());
    QCOMPARE(requests_.size(), 2);
    const GridExport::SaveRequest& asked = requests_.last();
    // The report's name comes first, then the period without brackets and slashes, so 2025/04/01
    // becomes 20250401, then the customer without the label before the colon. Underscores join the
    // parts. A slash could not stand in a file name.
    QCOMPARE(asked.fileName, u"工事一覧_20250401～20260331_天城総合建設.xlsx"_s);
    QCOMPARE(asked.defaultSuffix, u"xlsx"_s);
    QVERIFY(asked.filter.contains(u"*.xlsx"_s));
    QCOMPARE(asked.title, u"ファイルの保存"_s);
    const QString path = export_->lastWorkbook();
    QCOMPARE(path, QDir(export_->workbookFolder).filePath(asked.fileName));
    QCOMPARE(opened_, QList<QUrl>{QUrl::fromLocalFile(path)});
    int rows = 0;
    const QHash<QString, SheetCell> cells = readSheet(path, &rows);
    QCOMPARE(cells.value(u"A1"_s).value, u"コード"_s);
    QCOMPARE(cells.value(u"C1"_s).value, u"金額\n税込"_s);
    QCOMPARE(cells.value(u"A2"_s).value, u"0012"_s);
    // The heading goes into the proposed name alone, so the sheet has no row beyond the titles and
    // the records.
    QCOMPARE(rows, 1 + ds_->recordCount());
    for (const SheetCell& c : cells)
        QVERIFY2(!c.value.contains(u"天城総合建設"_s) && c.value != u"工事一覧"_s, qPrintable(c.value));
    // Without a report's name: its kind and today's date, as a PDF is named.
    export_->EXCEL_EXPORT(grid_.get());
    QCOMPARE(requests_.last().fileName, u"帳票_"_s + QDate::currentDate().toString(u"yyyyMMdd"_s) + u".xlsx"_s);
}

// An import file of no field would hold only empty lines, which no import reads: it is not written,
// and the export says it failed instead of "書込みが完了しました。".
void tst_GridExport::importFileWithoutFieldsIsRefused()
{
    std::unique_ptr<ClientDataSet> ds;
    QVERIFY_DB(ds = gridtest::openGrid(*conn_));
    answer_ = dir_.filePath(u"import.csv"_s);
    QFile kept(answer_);
    // Known content of six bytes that must survive. Opening the file for writing would already
    // truncate it, so the export has to look for marked fields before it touches the file.
    QVERIFY(kept.open(QIODevice::WriteOnly) && kept.write("kept\r\n") == 6);
    kept.close();
    Msg::Recorder rec;
    export_->CSV_EXPORT3(u"社員"_s, ds.get());
    QCOMPARE(rec.texts(), QStringList{u"書込みに失敗しました。"_s});
    QCOMPARE(rec.last().icon, Msg::Icon::Critical);
    QCOMPARE(readFile(answer_), QByteArray("kept\r\n"));
    QCOMPARE(QApplication::overrideCursor(), nullptr);
}

// Issue 95: 「このファイルを開く表計算ソフトが見つかりません。」 with a spreadsheet program installed: the
// export asked xdg-mime, which names nothing without a default or a built cache (or is missing). The
// desktop's own tables are read: the program whose entry declares the type gets the workbook.
void tst_GridExport::desktopProgramOpensTheWorkbook()
{
    const QString data = dir_.filePath(u"xdg/data"_s), config = dir_.filePath(u"xdg/config"_s);
    const QString program = dir_.filePath(u"xdg/calc"_s), seen = dir_.filePath(u"xdg/seen.txt"_s);
    QVERIFY(QDir().mkpath(data + u"/applications"_s) && QDir().mkpath(config));
    {
        QFile p(program);
        QVERIFY(p.open(QIODevice::WriteOnly));
        // A shell script plays the spreadsheet program: it writes its first argument to a file,
        // where the test can read what was handed over.
        p.write(QByteArray("#!/bin/sh\necho \"$1\" > '") + QFile::encodeName(seen) + "'\n");
        p.close();
        // Without the execute right the desktop entry would point to a program that cannot be
        // started.
        p.setPermissions(p.permissions() | QFileDevice::ExeOwner);
        QFile e(data + u"/applications/calc.desktop"_s);
        QVERIFY(e.open(QIODevice::WriteOnly));
        // %U asks for URLs and not for paths, which is why the comparison at the end expects a
        // file URL. The MimeType line declares the workbook type for this program.
        e.write(u"[Desktop Entry]\nType=Application\nName=Calc\nExec=%1 %U\n"
                "MimeType=application/vnd.openxmlformats-officedocument.spreadsheetml.sheet;\n"_s.arg(program).toUtf8());
        // The user's choice among whatever else the machine may declare for the type.
        QFile d(config + u"/mimeapps.list"_s);
        QVERIFY(d.open(QIODevice::WriteOnly));
        d.write("[Default Applications]\napplication/vnd.openxmlformats-officedocument.spreadsheetml.sheet=calc.desktop\n");
    }
    const QList<QByteArray> vars{"XDG_DATA_HOME", "XDG_DATA_DIRS", "XDG_CONFIG_HOME", "XDG_CONFIG_DIRS", "XDG_CURRENT_DESKTOP"};
    QHash<QByteArray, QByteArray> saved;
    for (const QByteArray& v : vars)
        saved.insert(v, qgetenv(v.constData()));
    // Restores the environment even when a failed check returns early, so the later tests of this
    // process do not see these folders. The lambda refers to vars and saved, so both have to be
    // declared before it.
    const auto restore = qScopeGuard([&] {
        for (const QByteArray& v : vars)
            qputenv(v.constData(), saved.value(v));
    });
    qputenv("XDG_DATA_HOME", QFile::encodeName(data));
    // The system's folders stay: the type of a file is known from them.
    qputenv("XDG_DATA_DIRS", QFile::encodeName(dir_.filePath(u"xdg/none"_s)) + ":/usr/local/share:/usr/share");
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config));
    qputenv("XDG_CONFIG_DIRS", QFile::encodeName(dir_.filePath(u"xdg/none"_s)));
    qputenv("XDG_CURRENT_DESKTOP", "openbox");

    // A separate object whose openFile and canShowFolders keep their defaults, since the real way
    // of finding a program is under test. Only the folder and the file question are replaced,
    // which avoids a dialog.
    GridExport desktop(settings_);
    desktop.workbookFolder = export_->workbookFolder;
    desktop.chooseFile = export_->chooseFile;
    Msg::Recorder rec;
    desktop.EXCEL_EXPORT(grid_.get(), {u"工事一覧"_s, {}});
    QVERIFY2(rec.boxes().isEmpty(), qPrintable(rec.texts().join(u'|')));
    QVERIFY(!desktop.lastWorkbook().isEmpty());
    // The script runs as a process of its own and may finish after the export has returned, so its
    // output is waited for.
    QTRY_VERIFY(QFileInfo(seen).size() > 0);
    QFile f(seen);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // trimmed() removes the newline that echo adds. The file name is Japanese and percent-encoded
    // in the URL, so the expected text has to be encoded in the same way.
    QCOMPARE(QString::fromUtf8(f.readAll()).trimmed(), QUrl::fromLocalFile(desktop.lastWorkbook()).toString(QUrl::FullyEncoded));
}

VELNA_TEST_MAIN(tst_GridExport)
#include "tst_gridexport.moc"

// A sheet a screen composes: in the numeric columns "1,234" is the number 1234 shown grouped and
// "1234" the plain number; codes elsewhere stay text with their zeros.
void tst_GridExport::composedSheet()
{
    // The first row holds the titles, and the last argument lists the numeric columns counted from
    // zero, so 1 is column B. Column A is not listed and keeps 0012 as text.
    export_->EXCEL_EXPORT_ROWS({{u"コード"_s, u"金額"_s}, {u"0012"_s, u"1,234"_s}, {u"0013"_s, u"1234"_s}, {u"0014"_s, u"12.5"_s}}, {1});
    const QString path = export_->lastWorkbook();
    QVERIFY(!path.isEmpty());
    const QHash<QString, SheetCell> cells = readSheet(path);
    const QStringList formats = styleFormats(path);
    QCOMPARE(cells.value(u"A2"_s).value, u"0012"_s);
    QVERIFY(cells.value(u"A2"_s).text);
    QCOMPARE(cells.value(u"B2"_s).value, u"1234"_s);
    QVERIFY(!cells.value(u"B2"_s).text);
    // The comma in the composed text is not stored. It only chooses the grouped format, which is
    // found by looking up the cell's style number in the list from styleFormats().
    QCOMPARE(formats.value(cells.value(u"B2"_s).style), u"#,##0"_s);
    QCOMPARE(cells.value(u"B3"_s).value, u"1234"_s);
    QCOMPARE(formats.value(cells.value(u"B3"_s).style), u"General"_s);
    // A decimal part is kept as it was composed, with no rounding to a whole number.
    QCOMPARE(cells.value(u"B4"_s).value, u"12.5"_s);
}
