// The data grid: two-line titles as painted, the title height rule, the layout file kept across a
// restart (order, widths, visibility), damaged files ignored, title sorting, the list painting and
// the cell editor.
#include "GridTestUtil.h"

#include <Gestures.h>

#include <controls/MultiTitleRxDBGrid.h>
#include <platform/Settings.h>

#include <QComboBox>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QTemporaryDir>
#include <QtTest>
#include <TestMain.h>

using namespace Qt::StringLiterals;
using gridtest::Row;

namespace {

// Runs TMultiTitleRxDBGrid over a small three-row table that init() builds afresh for each test
// and cleanup() takes down again. Tests of layout files write into folders below one temporary
// directory, which lasts for the whole run, so they use different folder names. Tests of painting
// show the grid, grab it into an image and measure pixels with the ink helpers or by sampling a
// point; the rest read the header, the model or the dataset. Most start from the four columns
// given here, whose order and widths are the numbers expected later.
QList<GridColumn> formColumns()
{
    return {
        {.fieldName = u"CD"_s, .caption = u"コード"_s, .width = 60},
        {.fieldName = u"NAME"_s, .caption = u"名称"_s, .width = 120},
        {.fieldName = u"KINGAKU"_s, .caption = u"税抜金額;消費税"_s, .width = 90, .alignment = Qt::AlignRight},
        {.fieldName = u"BIKOU"_s, .caption = u"備考"_s, .width = 100},
    };
}

// Pulls out one property in the order of the list, so a failed comparison prints the differing
// names instead of just saying that the columns differ. The two helpers below do the same for
// width and visibility.
QStringList fieldsOf(const QList<GridColumn>& cols)
{
    QStringList r;
    for (const GridColumn& c : cols)
        r << c.fieldName;
    return r;
}

QList<int> widthsOf(const QList<GridColumn>& cols)
{
    QList<int> r;
    for (const GridColumn& c : cols)
        r << c.width;
    return r;
}

QList<bool> visibilityOf(const QList<GridColumn>& cols)
{
    QList<bool> r;
    for (const GridColumn& c : cols)
        r << c.visible;
    return r;
}

bool dark(QRgb p)
{
    // All three channels must be below 110. Black text counts, while a 0xC0 (192) separator line
    // and the pale edges of smoothed letters do not.
    return qRed(p) < 110 && qGreen(p) < 110 && qBlue(p) < 110;
}

// Dark pixels of one title cell within the rows [top, bottom).
int inkBetween(const QImage& img, const QRect& section, int top, int bottom)
{
    int n = 0;
    // Rows are clamped to the image, columns are not: the section must lie within the image's
    // width.
    for (int y = std::max(top, 0); y < std::min(bottom, img.height()); ++y) {
        for (int x = section.left(); x <= section.right(); ++x)
            n += dark(img.pixel(x, y)) ? 1 : 0;
    }
    return n;
}

// Runs of pixel rows with ink, separated by at least two blank rows: the lines of text drawn.
int inkBands(const QImage& img, const QRect& section)
{
    // Starting with two blank rows already counted lets ink in the very first row open a band.
    // Ink, one blank row, ink gives one band, since a gap inside a character must not split a
    // line; with two blank rows between, it gives two.
    int bands = 0, blank = 2;
    for (int y = 0; y < img.height(); ++y) {
        if (inkBetween(img, section, y, y + 1) > 0) {
            if (blank >= 2)
                ++bands;
            blank = 0;
        } else {
            ++blank;
        }
    }
    return bands;
}

}  // namespace

class tst_MultiTitleRxDBGrid : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    // The dataset uses the connection and the connection the database, so they are declared in
    // that order: members are destroyed in reverse, which also holds if a test run ends without
    // cleanup().
    std::unique_ptr<TestDb> db_;
    std::unique_ptr<sql::Connection> conn_;
    std::unique_ptr<ClientDataSet> ds_;

    ProgramSettings settingsFor(const QString& folder, bool save = true)
    {
        // Sets just the two values these tests vary, the layout folder and whether layouts are
        // saved; the rest keep their defaults.
        ProgramSettings s;
        s.GRIDPass = folder;
        s.GridSave = save;
        return s;
    }

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void titleText_data();
    void titleText();
    void titlesPaintedInTwoLines_data();
    void titlesPaintedInTwoLines();
    void neighbouringTitlesSeparatedUnlessBorderLine();
    void titleHeightNegativeStoresZero();
    void titleHeightTakesRowHeightAtFirstLayout();
    void layoutKeptAcrossRestart();
    void layoutFileNames_data();
    void layoutFileNames();
    void damagedLayoutIgnored_data();
    void damagedLayoutIgnored();
    void noFileWithoutGridSave();
    void folderThatCannotBeCreated();
    void titleClickSorts();
    void selectedColumnNoticed();
    void popUpFlagWhileMenuRequested();
    void listPaintingColours();
    void addedStylesPaintAfterTheWindows();
    void rowColoursByFocus_data();
    void rowColoursByFocus();
    void editorTakesEnterColourAndPickList();
    void summaryRowsByKind();
};

void tst_MultiTitleRxDBGrid::initTestCase()
{
    QVERIFY(dir_.isValid());
    // Sends settings to the temporary directory on platforms where the native format is a file, so
    // a run leaves the user's own settings alone.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir_.path());
}

void tst_MultiTitleRxDBGrid::init()
{
    db_ = std::make_unique<TestDb>();
    QVERIFY(db_->isValid());
    QVERIFY_DB(conn_ = db_->connect());
    // The rows go in as A03, A01, A02, yet the tests expect A01 in row 0 of the opened dataset, so
    // insertion order must not be relied on.
    QVERIFY_DB(gridtest::createTable(*conn_, {
        {u"A03"_s, u"黑田工務店"_s, 300.0, QVariant(), 0, QVariant()},
        {u"A01"_s, u"山田建設"_s, 100.0, u"備考"_s, 0, QDate(2024, 4, 1)},
        {u"A02"_s, u"大和"_s, 200.0, QVariant(), 0, QVariant()},
    }));
    QVERIFY_DB(ds_ = gridtest::openGrid(*conn_));
}

void tst_MultiTitleRxDBGrid::cleanup()
{
    // Taken down in the reverse of the order in init(), so nothing outlives what it was opened on.
    ds_.reset();
    conn_.reset();
    db_.reset();
}

void tst_MultiTitleRxDBGrid::titleText_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("painted");
    QTest::newRow("two parts") << u"税抜金額;消費税"_s << u"税抜金額\n消費税"_s;
    // A trailing semicolon still yields the line break, with nothing after it.
    QTest::newRow("empty second line") << u"補助科目;"_s << u"補助科目\n"_s;
    // Only the first semicolon splits the caption; a later one is ordinary text in the second
    // line.
    QTest::newRow("second semicolon stays") << u"金額;税込;円"_s << u"金額\n税込;円"_s;
    QTest::newRow("one line") << u"金額"_s << u"金額"_s;
}

void tst_MultiTitleRxDBGrid::titleText()
{
    QFETCH(QString, caption);
    QFETCH(QString, painted);
    QCOMPARE(TMultiTitleRxDBGrid::titleText(caption), painted);
}

void tst_MultiTitleRxDBGrid::titlesPaintedInTwoLines_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("secondLine");
    QTest::newRow("two parts") << u"税抜金額;消費税"_s << true;
    QTest::newRow("empty second line") << u"補助科目;"_s << false;
    QTest::newRow("two semicolons") << u"金額;税込;円"_s << true;
    QTest::newRow("one line") << u"金額"_s << false;
}

void tst_MultiTitleRxDBGrid::titlesPaintedInTwoLines()
{
    QFETCH(QString, caption);
    QFETCH(bool, secondLine);
    TMultiTitleRxDBGrid grid;
    // White for both background colours and black for the text, so that dark() finds nothing but
    // letters.
    grid.TitleBackColor = grid.TitleBackColorTo = Colors::clWhite;
    grid.TitleFontColor = Colors::clBlack;
    QFont f = grid.font();
    // A fixed pixel size keeps the measurements independent of the platform's default font: two
    // lines of 12 pixels fit well within the title height of 44.
    f.setPixelSize(12);
    grid.TitleFont = f;
    grid.setTitleHeight(44);
    grid.setColumns({{.fieldName = u"NAME"_s, .caption = caption, .width = 150}});
    grid.setDataSet(ds_.get());
    grid.resize(300, 200);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));

    QHeaderView* header = grid.horizontalHeader();
    QCOMPARE(header->height(), 44);
    const QImage img = header->grab().toImage();
    // The header's own coordinates serve for the image too, because the grab covers the header
    // from its top left corner.
    const QRect section(header->sectionViewportPosition(0), 0, header->sectionSize(0), header->height());
    // The text starts at the top of the cell (two pixels below it), also a single line; each line
    // is one band of ink.
    int firstInk = 0;
    while (firstInk < img.height() && inkBetween(img, section, firstInk, firstInk + 1) == 0)
        ++firstInk;
    // With a height of 44 the first ink must lie in rows 2 to 10. A single 12-pixel line centred
    // in the cell would begin near row 16 and fail.
    QVERIFY2(firstInk >= 2 && firstInk < header->height() / 4, qPrintable(QString::number(firstInk)));
    // A caption ending in a semicolon has an empty second line, which leaves no ink and therefore
    // counts as one band.
    QCOMPARE(inkBands(img, section), secondLine ? 2 : 1);
}

void tst_MultiTitleRxDBGrid::neighbouringTitlesSeparatedUnlessBorderLine()
{
    TMultiTitleRxDBGrid grid;
    grid.TitleBackColor = grid.TitleBackColorTo = Colors::clWhite;
    grid.setTitleHeight(20);
    grid.setColumns(formColumns());
    grid.setDataSet(ds_.get());
    grid.resize(500, 200);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    QHeaderView* header = grid.horizontalHeader();
    // The rightmost pixel column of the first title: position 0 plus width 60 minus 1 gives 59.
    const int lastPixel = header->sectionViewportPosition(0) + header->sectionSize(0) - 1;

    QImage img = header->grab().toImage();
    // Sampled at half of the title height of 20. The separator is exactly one pixel wide: grey in
    // the last column, background in the one before it.
    QCOMPARE(QColor(img.pixel(lastPixel, 10)), QColor(0xC0, 0xC0, 0xC0));
    QCOMPARE(QColor(img.pixel(lastPixel - 1, 10)), QColor(Qt::white));

    // A plain member with no repaint of its own; the next grab renders the header again and so
    // picks it up.
    grid.BorderLineFlg = true;
    img = header->grab().toImage();
    QCOMPARE(QColor(img.pixel(lastPixel, 10)), QColor(Qt::white));
}

void tst_MultiTitleRxDBGrid::titleHeightNegativeStoresZero()
{
    TMultiTitleRxDBGrid grid;
    grid.setTitleHeight(32);
    QCOMPARE(grid.TitleHeight(), 32);
    // A negative height is stored as 0 and does not bring back the -1 of a grid whose height was
    // not yet set.
    grid.setTitleHeight(-5);
    QCOMPARE(grid.TitleHeight(), 0);
}

void tst_MultiTitleRxDBGrid::titleHeightTakesRowHeightAtFirstLayout()
{
    TMultiTitleRxDBGrid grid;
    // -1 stands for a height not yet chosen. The first layout replaces it with the default row
    // height, which is why it is read again only after the window is exposed.
    QCOMPARE(grid.TitleHeight(), -1);
    grid.setColumns(formColumns());
    grid.setDataSet(ds_.get());
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    QCOMPARE(grid.TitleHeight(), grid.verticalHeader()->defaultSectionSize());
    QCOMPARE(grid.horizontalHeader()->height(), grid.TitleHeight());
}

void tst_MultiTitleRxDBGrid::layoutKeptAcrossRestart()
{
    const QString folder = dir_.filePath(u"grids"_s);  // not there yet: saving creates it
    const ProgramSettings s = settingsFor(folder);
    QList<GridColumn> expected;
    {
        // This grid lives in its own scope and is gone before the second one is built, so the file
        // alone can carry the layout over.
        TMultiTitleRxDBGrid grid;
        grid.setColumns(formColumns());
        grid.setDataSet(ds_.get());
        // There is no file yet, so restoring reports false and the form's columns stay.
        QVERIFY(!grid.restoreLayout(s, u"F_test"_s));
        QHeaderView* h = grid.horizontalHeader();
        // moveSection() takes visual positions, while resizeSection() and hideSection() take
        // logical ones. After the move, logical 1 is therefore still 名称 and logical 2 still the
        // amount.
        h->moveSection(3, 0);     // 備考 first
        h->resizeSection(1, 150); // 名称 wider
        h->hideSection(2);        // 金額 hidden
        // columns() follows the visual order and includes hidden columns. The hidden amount column
        // is listed with its width of 90, although the header itself gives 0 as the size of a
        // hidden section.
        expected = grid.columns();
        QCOMPARE(fieldsOf(expected), (QStringList{u"BIKOU"_s, u"CD"_s, u"NAME"_s, u"KINGAKU"_s}));
        QCOMPARE(widthsOf(expected), (QList<int>{100, 60, 150, 90}));
        QCOMPARE(visibilityOf(expected), (QList<bool>{true, true, true, false}));
        grid.storeLayout(s, u"F_test"_s);
    }
    QVERIFY(QFile::exists(QDir(folder).filePath(u"F_test.grd"_s)));

    // The program starts again: a new grid with the form's columns.
    TMultiTitleRxDBGrid grid;
    grid.setColumns(formColumns());
    grid.setDataSet(ds_.get());
    QVERIFY(grid.restoreLayout(s, u"F_test"_s));
    QVERIFY(grid.layoutRestored());
    const QList<GridColumn> restored = grid.columns();
    // The three partial comparisons come before the full one because they say what differs; the
    // full one adds the remaining properties.
    QCOMPARE(fieldsOf(restored), fieldsOf(expected));
    QCOMPARE(widthsOf(restored), widthsOf(expected));
    QCOMPARE(visibilityOf(restored), visibilityOf(expected));
    QVERIFY(restored == expected);
    // What the view shows follows the file.
    QHeaderView* h = grid.horizontalHeader();
    // The model is addressed by logical index, so each visual position is translated first. Visual
    // 0 is 備考, 1 the code, 2 the widened name and 3 the hidden amount.
    QCOMPARE(grid.model()->headerData(h->logicalIndex(0), Qt::Horizontal).toString(), u"備考"_s);
    QCOMPARE(h->sectionSize(h->logicalIndex(2)), 150);
    QVERIFY(h->isSectionHidden(h->logicalIndex(3)));
    QCOMPARE(grid.model()->data(grid.model()->index(0, h->logicalIndex(1))).toString(), u"A01"_s);
}

void tst_MultiTitleRxDBGrid::layoutFileNames_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("name");
    QTest::newRow("one grid") << 0 << u"F_koji.grd"_s;
    QTest::newRow("first of several") << 1 << u"F_koji1.grd"_s;
    QTest::newRow("third") << 3 << u"F_koji3.grd"_s;
}

void tst_MultiTitleRxDBGrid::layoutFileNames()
{
    QFETCH(int, number);
    QFETCH(QString, name);
    // Number 0 adds no digit to the file name; a form with several grids numbers them from 1.
    QCOMPARE(TMultiTitleRxDBGrid::layoutFilePath(u"/grids"_s, u"F_koji"_s, number), u"/grids/"_s + name);
}

void tst_MultiTitleRxDBGrid::damagedLayoutIgnored_data()
{
    QTest::addColumn<QByteArray>("content");
    // The length is given because the data begins with a zero byte, at which a plain C string
    // would end.
    QTest::newRow("binary garbage") << QByteArray("\x00\x01\xFF garbage", 12);
    QTest::newRow("cut short") << QByteArray(R"({"kind":"VELNA grid layout","version":1,"columns":[{"field":"CD")");
    // Well-formed JSON with the right kind and version; only the type of the width is wrong. One
    // bad value must be enough to refuse the file.
    QTest::newRow("width not a number")
        << QByteArray(R"({"kind":"VELNA grid layout","version":1,"columns":[{"field":"CD","caption":"x","titleAlignment":1,)"
                      R"("width":"wide","visible":true,"alignment":1,"font":null,"imeMode":0,"buttonStyle":0,"readOnly":false,)"
                      R"("pickList":[],"dropDownRows":7}]})");
    // Nothing is malformed here, but applying it would leave the grid without columns, so it is
    // refused like the others.
    QTest::newRow("no columns") << QByteArray(R"({"kind":"VELNA grid layout","version":1,"columns":[]})");
    QTest::newRow("some other JSON") << QByteArray("[1,2,3]");
    QTest::newRow("empty file") << QByteArray();
}

void tst_MultiTitleRxDBGrid::damagedLayoutIgnored()
{
    QFETCH(QByteArray, content);
    const QString folder = dir_.filePath(u"damaged"_s);
    QVERIFY(QDir().mkpath(folder));
    QFile f(QDir(folder).filePath(u"F_test.grd"_s));
    // The rows of the table share one file, so each run has to cut off what the previous one
    // wrote.
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(content);
    f.close();

    TMultiTitleRxDBGrid grid;
    grid.setColumns(formColumns());
    grid.setDataSet(ds_.get());
    QVERIFY(!grid.restoreLayout(settingsFor(folder), u"F_test"_s));
    // A refused file must leave no trace: columns read before the bad spot may not have been
    // applied either.
    QVERIFY(grid.columns() == formColumns());
}

void tst_MultiTitleRxDBGrid::noFileWithoutGridSave()
{
    const QString folder = dir_.filePath(u"nosave"_s);
    QVERIFY(QDir().mkpath(folder));
    {
        TMultiTitleRxDBGrid grid;
        grid.setColumns(formColumns());
        grid.setDataSet(ds_.get());
        // 33 differs from the form's 60 for this column, so finding it again later shows that the
        // file was read.
        grid.horizontalHeader()->resizeSection(0, 33);
        // With GridSave off storeLayout() writes nothing. The second call, with it on, creates the
        // file needed below.
        grid.storeLayout(settingsFor(folder, false), u"F_test"_s);
        QVERIFY(!QFile::exists(QDir(folder).filePath(u"F_test.grd"_s)));
        // An existing file is still read.
        grid.storeLayout(settingsFor(folder, true), u"F_test"_s);
    }
    TMultiTitleRxDBGrid grid;
    grid.setColumns(formColumns());
    grid.setDataSet(ds_.get());
    // GridSave governs writing only; restoring works with it off.
    QVERIFY(grid.restoreLayout(settingsFor(folder, false), u"F_test"_s));
    QCOMPARE(grid.columns().constFirst().width, 33);
}

void tst_MultiTitleRxDBGrid::folderThatCannotBeCreated()
{
    // Regression: only one level used to be made, so a layout folder whose parent was missing (the
    // default one under the documents folder on a fresh account) never got a layout. Every level is
    // made now; a file in the way still leaves nothing written.
    const QString folder = dir_.filePath(u"missing/grids"_s);
    TMultiTitleRxDBGrid grid;
    grid.setColumns(formColumns());
    grid.setDataSet(ds_.get());
    grid.storeLayout(settingsFor(folder), u"F_test"_s);
    QVERIFY(QFile::exists(QDir(folder).filePath(u"F_test.grd"_s)));

    // A plain file sits where a directory would be needed, so the folder cannot be made.
    // storeLayout() has to come back quietly and the grid stays usable.
    QFile blocker(dir_.filePath(u"file"_s));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QString blocked = dir_.filePath(u"file/grids"_s);
    grid.storeLayout(settingsFor(blocked), u"F_test"_s);
    QVERIFY(!QDir(blocked).exists());
}

void tst_MultiTitleRxDBGrid::titleClickSorts()
{
    TMultiTitleRxDBGrid grid;
    grid.setColumns(formColumns());
    grid.setDataSet(ds_.get());
    // The last argument is the field added behind the clicked one as a tie-breaker: a click on
    // KINGAKU sorts by "KINGAKU;CD".
    grid.setTitleSort(true, QString(), u"CD"_s);
    grid.resize(500, 200);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    QSignalSpy clicks(&grid, &TMultiTitleRxDBGrid::titleBtnClick);

    QHeaderView* h = grid.horizontalHeader();
    // The middle of the third title, clear of the edges where a press would start resizing. With
    // widths of 60, 120 and 90 that is 180 + 45 = 225.
    const int x = h->sectionViewportPosition(2) + h->sectionSize(2) / 2;
    QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, QPoint(x, h->height() / 2));
    QCOMPARE(clicks.count(), 1);
    QCOMPARE(clicks.at(0).at(0).toInt(), 2);
    QCOMPARE(clicks.at(0).at(1).toString(), u"KINGAKU"_s);
    QCOMPARE(ds_->indexFieldNames(), u"KINGAKU;CD"_s);
    // A01 has the smallest amount, 100, against 200 for A02 and 300 for A03.
    QCOMPARE(grid.model()->data(grid.model()->index(0, 0)).toString(), u"A01"_s);

    const int nameX = h->sectionViewportPosition(1) + h->sectionSize(1) / 2;
    QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, QPoint(nameX, h->height() / 2));
    // A second click on another title replaces the sort field; KINGAKU does not stay behind as a
    // further key.
    QCOMPARE(ds_->indexFieldNames(), u"NAME;CD"_s);
    // Text is ordered by its Shift-JIS bytes: 山 (0x8E52) before 大 (0x91E5) before 黑 (0xFC4B).
    QCOMPARE(grid.model()->data(grid.model()->index(0, 1)).toString(), u"山田建設"_s);
    QCOMPARE(grid.model()->data(grid.model()->index(2, 1)).toString(), u"黑田工務店"_s);
    // A title click selects no column.
    QVERIFY(grid.selectionModel()->selectedColumns().isEmpty());
}

void tst_MultiTitleRxDBGrid::selectedColumnNoticed()
{
    TMultiTitleRxDBGrid grid;
    grid.setColumns(formColumns());
    grid.setDataSet(ds_.get());
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    grid.setFocus();
    // A starting cell is needed, as the arrow keys move from the current index.
    grid.setCurrentIndex(grid.model()->index(0, 0));
    QTest::keyClick(&grid, Qt::Key_Right);
    // Old_SelectedIndex is compared with the position of the field in the dataset, not with a
    // column number of the grid.
    QCOMPARE(grid.Old_SelectedIndex, ds_->fieldByName(u"NAME"_s).index());
    QTest::keyClick(&grid, Qt::Key_Down);
    // Moving down changes the row but not the column, so the remembered field stays while the
    // dataset follows to its second record.
    QCOMPARE(grid.Old_SelectedIndex, ds_->fieldByName(u"NAME"_s).index());
    QCOMPARE(ds_->recNo(), 2);
}

void tst_MultiTitleRxDBGrid::popUpFlagWhileMenuRequested()
{
    TMultiTitleRxDBGrid grid;
    grid.setColumns(formColumns());
    grid.setDataSet(ds_.get());
    grid.setContextMenuPolicy(Qt::CustomContextMenu);
    QList<bool> seen;
    // The flag is read inside the handler because it is set only for the duration of the request;
    // both checks outside expect false.
    connect(&grid, &QWidget::customContextMenuRequested, &grid, [&] { seen << grid.OnPopUpFlg(); });
    QVERIFY(!grid.OnPopUpFlg());
    QContextMenuEvent e(QContextMenuEvent::Mouse, QPoint(5, 5), grid.viewport()->mapToGlobal(QPoint(5, 5)));
    // sendEvent() delivers before it returns, so the handler has already run when seen is
    // compared.
    QApplication::sendEvent(grid.viewport(), &e);
    QCOMPARE(seen, QList<bool>{true});
    QVERIFY(!grid.OnPopUpFlg());
}

void tst_MultiTitleRxDBGrid::listPaintingColours()
{
    ProgramSettings s;
    s.GridColor = 0x00FF00;        // green
    s.SelectGridColor = 0xFF0000;  // blue ($BBGGRR)
    TMultiTitleRxDBGrid grid;
    grid.setColumns({{.fieldName = u"CD"_s, .caption = u"コード"_s, .width = 200}});
    grid.setDataSet(ds_.get());
    grid.setRowSelect(true);
    grid.setListPainting(true);
    grid.applySettings(s);
    grid.resize(300, 200);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    // Record numbers count from 1 and model rows from 0: record 3 is row 2.
    ds_->setRecNo(3);
    QCOMPARE(grid.currentIndex().row(), 2);

    const QImage img = grid.viewport()->grab().toImage();
    const auto sample = [&](int row) {
        // Ten pixels in from the right edge at mid-height, where a short code in a column 200 wide
        // leaves the background bare.
        const QRect r = grid.visualRect(grid.model()->index(row, 0));
        return QColor(img.pixel(r.right() - 10, r.center().y()));
    };
    // Rows 0 and 2 would both have the base colour; row 1 alternates. Row 2 is blue because the
    // current row's colour overrides that.
    QCOMPARE(sample(0), grid.palette().color(QPalette::Base));
    QCOMPARE(sample(1), QColor(0, 255, 0));
    QCOMPARE(sample(2), QColor(0, 0, 255));
}

// A screen's own touch runs after its window's painting, each in the order added, and stays when the
// window paints anew; the painted cell shows the last word. The scrolling half of a pair paints with
// the same styles, one added later included.
void tst_MultiTitleRxDBGrid::addedStylesPaintAfterTheWindows()
{
    TMultiTitleRxDBGrid grid;
    grid.setColumns({{.fieldName = u"CD"_s, .caption = u"コード"_s, .width = 200}});
    grid.setDataSet(ds_.get());
    QColor windowColour = Qt::green;
    // The colour is captured by reference, so changing the variable later alters what this style
    // paints. windowColour must outlive the painting of the grid.
    grid.addCellStyle([&windowColour](int, const GridColumn&, GridCellStyle& st) {
        st.background = windowColour;
        st.content = u"窓"_s;
    });
    grid.addCellStyle([](int row, const GridColumn&, GridCellStyle& st) {
        // The content is optional, so a style that adds to it starts from an empty text when no
        // earlier style has set one.
        st.content = st.content.value_or(QString()) + u"一"_s;
        if (row == 1)
            st.background = Qt::red;
    });
    grid.addCellStyle([](int row, const GridColumn&, GridCellStyle& st) {
        st.content = st.content.value_or(QString()) + u"二"_s;
        // Turns blue only if the style before has already made the row red, so a wrong order would
        // show in the pixel as well as in the text.
        if (row == 1 && st.background == QColor(Qt::red))
            st.background = Qt::blue;
    });
    const GridColumn& cd = grid.column(0);
    GridCellStyle first;
    QVERIFY(grid.styleCell(0, cd, first));
    QCOMPARE(first.content, std::optional<QString>(u"窓一二"_s));

    // Changed after the styles were added: row 0 must come out yellow, while row 1 goes from
    // yellow through red to blue in one pass.
    windowColour = Qt::yellow;
    grid.resize(300, 200);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    const QImage img = grid.viewport()->grab().toImage();
    const auto sample = [&](int row) {
        const QRect r = grid.visualRect(grid.model()->index(row, 0));
        return QColor(img.pixel(r.right() - 10, r.center().y()));
    };
    QCOMPARE(sample(0), QColor(Qt::yellow));
    QCOMPARE(sample(1), QColor(Qt::blue));

    TMultiTitleRxDBGrid half;
    half.setColumns({{.fieldName = u"CD"_s, .caption = u"コード"_s, .width = 200}});
    // The styles are shared before the third is added to the first grid. The half must still apply
    // it, which a copy of the list made at this point would not do.
    half.shareCellStyles(grid);
    grid.addCellStyle([](int, const GridColumn&, GridCellStyle& st) { st.content = st.content.value_or(QString()) + u"三"_s; });
    GridCellStyle shared;
    QVERIFY(half.styleCell(0, half.column(0), shared));
    QCOMPARE(shared.content, std::optional<QString>(u"窓一二三"_s));

    TMultiTitleRxDBGrid plain;
    plain.setColumns({{.fieldName = u"CD"_s, .caption = u"コード"_s, .width = 200}});
    GridCellStyle untouched;
    // With no styles added, styleCell() returns false and leaves the style as it was handed in.
    QVERIFY(!plain.styleCell(0, plain.column(0), untouched));
    QVERIFY(!untouched.content);
}

// Window rows (pickers, lists that colour their rows themselves): no row alternates, and the current
// row stands out only while the grid has the focus; alternating rows mark it either way.
void tst_MultiTitleRxDBGrid::rowColoursByFocus_data()
{
    QTest::addColumn<bool>("window");
    QTest::addColumn<bool>("focused");
    QTest::addColumn<QList<int>>("shades");  // per row: 0 window colour, 1 GridColor, 2 SelectGridColor
    // Row 1 is both the alternating row and the current one, and the current row's colour wins.
    // That is why shade 1 is expected in none of these rows.
    QTest::newRow("alternating, focused") << false << true << QList<int>{0, 2, 0};
    QTest::newRow("alternating, focus elsewhere") << false << false << QList<int>{0, 2, 0};
    QTest::newRow("window, focused") << true << true << QList<int>{0, 2, 0};
    // The one case where nothing stands out: a window grid without the focus paints its current
    // row like the rest.
    QTest::newRow("window, focus elsewhere") << true << false << QList<int>{0, 0, 0};
}

void tst_MultiTitleRxDBGrid::rowColoursByFocus()
{
    QFETCH(bool, window);
    QFETCH(bool, focused);
    QFETCH(QList<int>, shades);
    ProgramSettings s;
    s.GridColor = 0x00FF00;        // green
    s.SelectGridColor = 0xFF0000;  // blue ($BBGGRR)
    QWidget form;
    auto* layout = new QVBoxLayout(&form);
    auto* grid = new TMultiTitleRxDBGrid(&form);
    auto* field = new QLineEdit(&form);
    layout->addWidget(grid);
    layout->addWidget(field);
    grid->setColumns({{.fieldName = u"CD"_s, .caption = u"コード"_s, .width = 200}});
    grid->setDataSet(ds_.get());
    grid->setRowSelect(true);
    grid->setListPainting(true);
    if (window)
        grid->setRowColours(TMultiTitleRxDBGrid::RowColours::Window);
    grid->applySettings(s);
    form.resize(300, 240);
    form.show();
    form.activateWindow();
    // The focus checks below need the form to be the active window, not merely visible.
    QVERIFY(QTest::qWaitForWindowActive(&form));
    // The click makes row 1 current and gives the grid the focus. For the unfocused cases the next
    // click moves only the focus, so the current row stays.
    gesture::clickCell(grid, 1, 0);
    QVERIFY(grid->hasFocus());
    if (!focused) {
        gesture::click(field);
        QVERIFY(field->hasFocus());
    }
    const QImage img = grid->viewport()->grab().toImage();
    // Ordered so that the shade numbers of the table index it directly.
    const QList<QColor> colours{grid->palette().color(QPalette::Base), QColor(0, 255, 0), QColor(0, 0, 255)};
    for (int row = 0; row < shades.size(); ++row) {
        const QRect r = grid->visualRect(grid->model()->index(row, 0));
        QCOMPARE(QColor(img.pixel(r.right() - 10, r.center().y())), colours.at(shades.at(row)));
    }
}

void tst_MultiTitleRxDBGrid::editorTakesEnterColourAndPickList()
{
    TMultiTitleRxDBGrid grid;
    QList<GridColumn> cols = formColumns();
    // Only the fourth column gets a pick list; the name column keeps the plain line editor, so one
    // grid shows both kinds.
    cols[3].pickList = QStringList{u"至急"_s, u"通常"_s};
    cols[3].dropDownRows = 4;
    grid.setColumns(cols);
    grid.setDataSet(ds_.get());
    // Written as $BBGGRR: 88 is blue, FC green and FF red, which gives QColor(0xFF, 0xFC, 0x88)
    // below.
    grid.EnterColor = 0x88FCFF;
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    grid.setFocus();

    grid.setCurrentIndex(grid.model()->index(0, 1));
    QTest::keyClick(&grid, Qt::Key_Return);
    QVERIFY(grid.isEditing());
    // The open editor holds the focus, so it is found through the application rather than through
    // the grid.
    auto* line = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    QVERIFY(line);
    QCOMPARE(line->palette().color(QPalette::Base), QColor(0xFF, 0xFC, 0x88));
    QCOMPARE(line->text(), u"山田建設"_s);
    // NAME is VARCHAR(40): 80 bytes at most.
    QVERIFY(line->validator());
    // 41 characters of two bytes each make 82 bytes, just over the limit; 40 would fill it
    // exactly.
    QString tooLong = QString(41, QChar(u'あ'));
    int pos = 0;
    QCOMPARE(line->validator()->validate(tooLong, pos), QValidator::Invalid);
    // Closes the first editor without keeping anything, so the next Return starts from a grid that
    // is not editing.
    QTest::keyClick(line, Qt::Key_Escape);

    grid.setCurrentIndex(grid.model()->index(0, 3));
    QTest::keyClick(&grid, Qt::Key_Return);
    QWidget* focus = QApplication::focusWidget();
    // The focus may be on the combo box itself or on a child such as its line edit, so the parent
    // is tried as well.
    auto* box = qobject_cast<QComboBox*>(focus) ? qobject_cast<QComboBox*>(focus)
                                                 : qobject_cast<QComboBox*>(focus ? focus->parentWidget() : nullptr);
    QVERIFY(box);
    QCOMPARE(box->count(), 2);
    // dropDownRows sets how many entries the open list shows at once, independent of the two it
    // holds.
    QCOMPARE(box->maxVisibleItems(), 4);
}

void tst_MultiTitleRxDBGrid::summaryRowsByKind()
{
    TMultiTitleRxDBGrid grid;
    grid.setColumns(formColumns());
    grid.setDataSet(ds_.get());
    // A code made of markers in a data row does not make it a summary row.
    ds_->first();
    ds_->edit();
    ds_->fieldByName(u"NAME"_s).setValue(u"黑黑黑黑01"_s);
    ds_->post();
    // The record is still the first one, whose name now begins with markers; its SORT_ID decides,
    // not the text.
    QVERIFY(!grid.isSummaryRow());
    ds_->append();
    ds_->fieldByName(u"CD"_s).setValue(u"ZZ"_s);
    // The table's own rows are data rows; the value 3 here is what makes the appended row a
    // summary row.
    ds_->fieldByName(u"SORT_ID"_s).setValue(3);
    ds_->post();
    QVERIFY(grid.isSummaryRow());
    // A custom test replaces the built-in rule instead of adding to it. The current row still has
    // SORT_ID 3 but no longer counts, while A01 now does.
    grid.setSummaryRowTest([](const ClientDataSet& ds) { return ds.fieldByName(u"CD"_s).asString() == u"A01"_s; });
    QVERIFY(!grid.isSummaryRow());
    ds_->first();
    QVERIFY(grid.isSummaryRow());

    // Without SORT_ID the summary ids tell.
    ClientDataSet mem;
    // Built in memory without a SORT_ID field, so the rule has to fall back on the ids.
    mem.addField(FieldDef::data(u"CUST_ID"_s, FieldType::Text, 20));
    mem.addField(FieldDef::data(u"CUST_CD"_s, FieldType::Text, 20));
    mem.createDataSet();
    for (const QString& id : {u"0000000012"_s, u"9999999999"_s}) {
        mem.append();
        mem.fieldByName(u"CUST_ID"_s).setValue(id);
        mem.post();
    }
    // defaultSummaryRow() judges the record the dataset stands on, so each check moves there
    // first: the ordinary id is no summary row, the one of ten nines is.
    mem.first();
    QVERIFY(!TMultiTitleRxDBGrid::defaultSummaryRow(mem));
    mem.last();
    QVERIFY(TMultiTitleRxDBGrid::defaultSummaryRow(mem));
}

// The class with Q_OBJECT is declared in a .cpp, so the generated moc file has to be included
// here, after the class.
VELNA_TEST_MAIN(tst_MultiTitleRxDBGrid)
#include "tst_multititlerxdbgrid.moc"
