// The shared form helpers: date normalising, the fiscal-start and member-range checks, window and
// grid fitting, width conversion, input-method modes and the focus colour of entry fields.
#include <controls/MessageBox.h>
#include <controls/ShellServices.h>

#include <QColorDialog>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QInputMethodQueryEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QtTest>
#include <stdexcept>
#include <TestMain.h>

using namespace Qt::StringLiterals;

// Pins down the results of the ShellServices form helpers, from plain text and number functions to
// those that act on live widgets. Qt Test runs a slot ending in _data before the slot of the same
// name, which then runs once per row and fetches its columns by name, so the column names and
// types in both must agree. The pure functions are checked through such tables, the widget helpers
// through real windows that must be exposed or active before focus is moved. The tests share only
// the temporary directory, which holds the redirected settings and one written file.
class tst_ShellServices : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;

private slots:
    void initTestCase();

    void getDateStr_data();
    void getDateStr();
    void getDateStrUsesThisYear();
    void kisyuCheck_data();
    void kisyuCheck();
    void kisyuCheckQuietWhenAsked();
    void canEdit_data();
    void canEdit();
    void canEditRefusesNonNumbers();
    void formPosition_data();
    void formPosition();
    void formPositionMovesWindow();
    void fitColumnWidth_data();
    void fitColumnWidth();
    void gridColumnNarrowedInView();
    void zenkakuToHankaku_data();
    void zenkakuToHankaku();
    void hankakuToZenkaku_data();
    void hankakuToZenkaku();
    void imeModes();
    void imesetAppliesHints();
    void imesetOffTakesNoInputMethodText();
    void focusColour();
    void customColours();
    void folders();
    void exportFileName_data();
    void exportFileName();
    void longExportNamesStayApart();
};

// Qt Test calls this slot before the others, which matters because QSettings::setPath affects only
// settings objects created after it. From here on, user-scope settings in the native format go to
// the temporary directory instead of the real profile of whoever runs the tests.
void tst_ShellServices::initTestCase()
{
    // Without a valid directory the settings path would be meaningless. A failure in initTestCase
    // stops the remaining tests from running.
    QVERIFY(dir_.isValid());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir_.path());
}

void tst_ShellServices::getDateStr_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    QTest::newRow("padded") << u"2024/1/5"_s << u"2024/01/05"_s;
    QTest::newRow("already padded") << u"2024/01/05"_s << u"2024/01/05"_s;
    QTest::newRow("blanks around parts") << u" 2024 / 1 /5 "_s << u"2024/01/05"_s;
    QTest::newRow("two-digit year, this century") << u"24/1/5"_s << u"2024/01/05"_s;
    QTest::newRow("two-digit year, last century") << u"80/12/31"_s << u"1980/12/31"_s;
    // With 2025 as the reference year, two digits fall in the hundred years from 1975 to 2074. 75
    // is the lowest that goes to 19xx, and 74 in the next row the highest that goes to 20xx.
    QTest::newRow("two-digit year at the window's start") << u"75/1/1"_s << u"1975/01/01"_s;
    QTest::newRow("two-digit year before it") << u"74/1/1"_s << u"2074/01/01"_s;
    QTest::newRow("year 0 of two digits") << u"0/1/1"_s << u"2000/01/01"_s;
    QTest::newRow("month and day only") << u"3/9"_s << u"2025/03/09"_s;
    QTest::newRow("leap day") << u"2024/2/29"_s << u"2024/02/29"_s;
    // From here on the text is no date the helper accepts, and the rule is that it comes back
    // exactly as typed, neither emptied nor partly normalised. 2024/2/30 therefore keeps its
    // unpadded month.
    QTest::newRow("impossible date") << u"2024/2/30"_s << u"2024/2/30"_s;
    QTest::newRow("month 13") << u"2024/13/1"_s << u"2024/13/1"_s;
    QTest::newRow("letters") << u"abc"_s << u"abc"_s;
    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("dashes") << u"2024-01-05"_s << u"2024-01-05"_s;
    QTest::newRow("one number") << u"20240105"_s << u"20240105"_s;
    QTest::newRow("trailing text") << u"2024/1/5x"_s << u"2024/1/5x"_s;
    QTest::newRow("five-digit year") << u"12024/1/5"_s << u"12024/1/5"_s;
    QTest::newRow("full-width digits") << u"２０２４/1/5"_s << u"２０２４/1/5"_s;
}

void tst_ShellServices::getDateStr()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    // The reference day is passed in so that the rows do not depend on the clock: "3/9" has no
    // year and takes 2025 from this date.
    QCOMPARE(ShellServices::GetDateStr(text, QDate(2025, 6, 15)), expected);
}

// Covers the call without a reference day, where the year has to come from the current date. 12/31
// exists in every year, which 2/29 would not.
void tst_ShellServices::getDateStrUsesThisYear()
{
    const int year = QDate::currentDate().year();
    QCOMPARE(ShellServices::GetDateStr(u"12/31"_s), u"%1/12/31"_s.arg(year, 4, 10, QLatin1Char('0')));
}

void tst_ShellServices::kisyuCheck_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QDate>("kisyu");
    QTest::addColumn<bool>("ok");

    QTest::newRow("equal to the fiscal start") << QDate(2024, 4, 1) << QDate(2024, 4, 1) << true;
    QTest::newRow("one day earlier") << QDate(2024, 3, 31) << QDate(2024, 4, 1) << false;
    QTest::newRow("later") << QDate(2025, 1, 1) << QDate(2024, 4, 1) << true;
    // A null fiscal start means there is no limit, so even a date in 1900 passes.
    QTest::newRow("no fiscal start") << QDate(1900, 1, 1) << QDate() << true;
    // A null date is refused as soon as there is a fiscal start to compare it with.
    QTest::newRow("no date") << QDate() << QDate(2024, 4, 1) << false;
}

void tst_ShellServices::kisyuCheck()
{
    QFETCH(QDate, date);
    QFETCH(QDate, kisyu);
    QFETCH(bool, ok);
    // The recorder has to exist before the call, since the boxes the check raises are read back
    // from it afterwards.
    Msg::Recorder boxes;
    QCOMPARE(ShellServices::KISYU_CHECK(date, true, kisyu), ok);
    if (ok) {
        QVERIFY(boxes.boxes().isEmpty());
        return;
    }
    QCOMPARE(boxes.boxes().size(), 1);
    const Msg::Box b = boxes.last();
    QCOMPARE(b.icon, Msg::Icon::Warning);
    QCOMPARE(b.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    // The fiscal start is written out in the expected text, so each row that expects a refusal
    // must use 2024-04-01 as its kisyu.
    QCOMPARE(b.text, u"期首より前のデータは登録・変更・削除できません。\r\n\r\n期首：　2024/04/01"_s);
}

void tst_ShellServices::kisyuCheckQuietWhenAsked()
{
    Msg::Recorder boxes;
    // The second argument governs only the message: the date is still refused, but no box appears.
    QVERIFY(!ShellServices::KISYU_CHECK(QDate(2020, 1, 1), false, QDate(2024, 4, 1)));
    QVERIFY(boxes.boxes().isEmpty());
}

void tst_ShellServices::canEdit_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<qint64>("member");
    QTest::addColumn<bool>("editable");

    // Member M owns the ids above M x 100000 up to and including (M + 1) x 100000. For member 3
    // that is 300001 to 400000, so 300000 and 400001 on either side are refused.
    QTest::newRow("M x 100000") << u"0000300000"_s << qint64(3) << false;
    QTest::newRow("M x 100000 + 1") << u"0000300001"_s << qint64(3) << true;
    QTest::newRow("(M + 1) x 100000") << u"0000400000"_s << qint64(3) << true;
    QTest::newRow("(M + 1) x 100000 + 1") << u"0000400001"_s << qint64(3) << false;
    QTest::newRow("no leading zeros") << u"350000"_s << qint64(3) << true;
    // The id is compared as a signed number: member 0 owns 1 to 100000, and -1 lies below that.
    QTest::newRow("negative id") << u"-000000001"_s << qint64(0) << false;
    QTest::newRow("first id of member 0") << u"0000000001"_s << qint64(0) << true;
    // The same formula holds for a negative member: for -1 the range runs from -99999 to 0, which
    // contains -1.
    QTest::newRow("negative member") << u"-000000001"_s << qint64(-1) << true;
}

void tst_ShellServices::canEdit()
{
    QFETCH(QString, id);
    QFETCH(qint64, member);
    QFETCH(bool, editable);
    QCOMPARE(ShellServices::CAN_EDIT(id, member), editable);
    QVERIFY(ShellServices::CAN_EDIT(id, std::nullopt));  // no member number: everything is editable
}

void tst_ShellServices::canEditRefusesNonNumbers()
{
    // An id that is not wholly a number throws instead of counting as not editable, so a caller
    // that passes a member number must be ready for the exception. An empty id is treated the same
    // way.
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, ShellServices::CAN_EDIT(u"12a"_s, qint64(1)));
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, ShellServices::CAN_EDIT(QString(), qint64(1)));
    // With no member number the answer is given without the id having to be a number, so "abc"
    // raises nothing.
    QVERIFY(ShellServices::CAN_EDIT(u"abc"_s, std::nullopt));
}

void tst_ShellServices::formPosition_data()
{
    QTest::addColumn<QRect>("frame");
    QTest::addColumn<QPoint>("expected");

    const QRect r(0, 0, 400, 300);
    QTest::newRow("on screen") << r.translated(100, 50) << QPoint(100, 50);
    QTest::newRow("far left") << r.translated(-5000, 50) << QPoint(0, 50);
    QTest::newRow("partly left, still visible") << r.translated(-300, 50) << QPoint(-300, 50);
    // Horizontally a window is moved only when it lies wholly outside. At x = -400 a width of 400
    // puts the right edge at 0, which still passes; at -401 it is -1 and x becomes 0.
    QTest::newRow("right edge just at 0") << r.translated(-400, 50) << QPoint(-400, 50);
    QTest::newRow("right edge left of 0") << r.translated(-401, 50) << QPoint(0, 50);
    QTest::newRow("right of the desktop") << r.translated(1921, 50) << QPoint(0, 50);
    // The far limit is inclusive too: x = 1920 on a desktop 1920 wide stays, 1921 goes back to 0.
    QTest::newRow("at the desktop's right edge") << r.translated(1920, 50) << QPoint(1920, 50);
    // The top edge is treated more strictly than the left: a single pixel above the desktop
    // already resets y to 0, while x may be negative as long as part of the width remains. Each
    // axis is corrected alone, so x keeps its 100 here.
    QTest::newRow("above") << r.translated(100, -1) << QPoint(100, 0);
    QTest::newRow("below") << r.translated(100, 1081) << QPoint(100, 0);
    QTest::newRow("both off") << r.translated(-5000, -5000) << QPoint(0, 0);
}

void tst_ShellServices::formPosition()
{
    QFETCH(QRect, frame);
    QFETCH(QPoint, expected);
    QCOMPARE(ShellServices::FORM_POSITION_CHK(frame, QSize(1920, 1080)), expected);
}

void tst_ShellServices::formPositionMovesWindow()
{
    QWidget w;
    w.resize(300, 200);
    w.move(-5000, 40);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // The overload for a widget works out the position and applies it itself. The right edge is at
    // about -4700, so x becomes 0, while y = 40 is within the desktop and stays.
    ShellServices::FORM_POSITION_CHK(&w);
    QCOMPARE(w.pos(), QPoint(0, 40));
}

void tst_ShellServices::fitColumnWidth_data()
{
    using Columns = QList<ShellServices::GridColumn>;
    QTest::addColumn<Columns>("columns");
    QTest::addColumn<QString>("field");
    QTest::addColumn<bool>("borderLine");
    QTest::addColumn<int>("target");  // -1: nothing changes
    QTest::addColumn<int>("width");

    // Each column is given as field name, present width and whether it is visible. The width
    // expected for the target is what the grid leaves after the scroll bar and the other visible
    // columns.
    const Columns three = {{u"CD"_s, 100, true}, {u"NAME"_s, 500, true}, {u"KANA"_s, 150, true}};
    // grid 600, scroll bar 20: 600 - 20 - 250 = 330
    QTest::newRow("narrowed") << three << u"NAME"_s << false << 1 << 330;
    // with lines: 600 - 20 - (101 + 151) - 1 = 327
    QTest::newRow("with grid lines") << three << u"NAME"_s << true << 1 << 327;
    QTest::newRow("never widened") << three << u"CD"_s << false << -1 << 0;
    QTest::newRow("unknown field") << three << u"NONE"_s << false << -1 << 0;
    const Columns hidden = {{u"CD"_s, 100, true}, {u"NAME"_s, 500, true}, {u"KANA"_s, 150, false}};
    // KANA is hidden, so its 150 is not subtracted: 600 - 20 - 100 = 480.
    QTest::newRow("hidden columns take no room") << hidden << u"NAME"_s << false << 1 << 480;
    const Columns wide = {{u"CD"_s, 400, true}, {u"NAME"_s, 500, true}, {u"KANA"_s, 400, true}};
    // The other columns need 800 of the 580 available, so the remainder is negative. The helper
    // then returns no result rather than a zero or negative width.
    QTest::newRow("no room left") << wide << u"NAME"_s << false << -1 << 0;
    const Columns twice = {{u"NAME"_s, 100, true}, {u"CD"_s, 50, true}, {u"NAME"_s, 500, true}};
    // When two columns share a field name, the later one is fitted and the earlier counts as an
    // ordinary neighbour: 600 - 20 - (100 + 50) = 430.
    QTest::newRow("last of two matches") << twice << u"NAME"_s << false << 2 << 430;
}

void tst_ShellServices::fitColumnWidth()
{
    using Columns = QList<ShellServices::GridColumn>;
    QFETCH(Columns, columns);
    QFETCH(QString, field);
    QFETCH(bool, borderLine);
    QFETCH(int, target);
    QFETCH(int, width);
    const auto fit = ShellServices::fitColumnWidth(columns, field, 600, 20, borderLine);
    // A target of -1 stands for an empty optional; the width column is not looked at in those
    // rows.
    QCOMPARE(fit.has_value(), target >= 0);
    if (fit) {
        QCOMPARE(fit->first, target);
        QCOMPARE(fit->second, width);
    }
}

void tst_ShellServices::gridColumnNarrowedInView()
{
    QStandardItemModel model(3, 3);
    QTableView grid;
    grid.setModel(&model);
    // The row header is hidden so that the three columns and the scroll bar are all that share the
    // 600 pixels.
    grid.verticalHeader()->hide();
    grid.resize(600, 300);
    grid.horizontalHeader()->resizeSection(0, 100);
    grid.horizontalHeader()->resizeSection(1, 800);
    grid.horizontalHeader()->resizeSection(2, 100);
    const QStringList fields = {u"CD"_s, u"NAME"_s, u"KANA"_s};
    // The view's columns carry no field names of their own, so the helper asks this callback.
    // value() yields an empty string for an index outside the list instead of failing.
    const auto fieldOf = [&](int c) { return fields.value(c); };

    // A field that no column has must leave the widths untouched; this runs first, while column 1
    // still has its 800.
    ShellServices::GRID_COLWIDTH_CONTROL(&grid, u"NONE"_s, fieldOf);
    QCOMPARE(grid.horizontalHeader()->sectionSize(1), 800);

    ShellServices::GRID_COLWIDTH_CONTROL(&grid, u"NAME"_s, fieldOf);
    // The scroll bar's width depends on the style in use, so it is asked for here rather than
    // written as a number. The 200 below is the sum of the two outer columns.
    const int scrollBar = grid.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &grid);
    QCOMPARE(grid.horizontalHeader()->sectionSize(1), 600 - scrollBar - 200);
}

void tst_ShellServices::zenkakuToHankaku_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    QTest::newRow("letters and digits") << u"ＡＢＣ１２３"_s << u"ABC123"_s;
    QTest::newRow("lower case and symbols") << u"ａｚ！＃（）－＝"_s << u"az!#()-="_s;
    QTest::newRow("space") << u"Ａ　Ｂ"_s << u"A B"_s;
    QTest::newRow("katakana") << u"アイウエオン"_s << u"ｱｲｳｴｵﾝ"_s;
    QTest::newRow("small kana and long mark") << u"キャッシュー"_s << u"ｷｬｯｼｭｰ"_s;
    // One voiced character becomes two, the base kana and a separate mark, so five characters turn
    // into ten. Callers cannot count on the length being kept.
    QTest::newRow("voiced kana grow") << u"ガギグゲゴ"_s << u"ｶﾞｷﾞｸﾞｹﾞｺﾞ"_s;
    QTest::newRow("semi-voiced kana") << u"パピプペポ"_s << u"ﾊﾟﾋﾟﾌﾟﾍﾟﾎﾟ"_s;
    QTest::newRow("vu") << u"ヴ"_s << u"ｳﾞ"_s;
    QTest::newRow("punctuation") << u"「テスト」、。・"_s << u"｢ﾃｽﾄ｣､｡･"_s;
    // Both characters end up as a backslash, so this step loses information: the way back yields
    // only the full-width yen sign.
    QTest::newRow("yen and backslash") << u"￥＼"_s << u"\\\\"_s;
    QTest::newRow("quotes") << u"’”“"_s << u"'\"\""_s;
    QTest::newRow("hiragana and kanji stay") << u"あいう工事"_s << u"あいう工事"_s;
    // These have no half-width counterpart and pass through unchanged rather than being dropped or
    // replaced by a similar kana.
    QTest::newRow("kana without a half-width form stay") << u"ヵヶヮ"_s << u"ヵヶヮ"_s;
    QTest::newRow("half-width stays") << u"ABC ｱｲｳ"_s << u"ABC ｱｲｳ"_s;
    QTest::newRow("empty") << QString() << QString();
}

void tst_ShellServices::zenkakuToHankaku()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(ShellServices::ZENKAKU_TO_HANKAKU(text), expected);
}

void tst_ShellServices::hankakuToZenkaku_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    QTest::newRow("letters and digits") << u"ABC123"_s << u"ＡＢＣ１２３"_s;
    QTest::newRow("symbols") << u"az!#()-=~"_s << u"ａｚ！＃（）－＝～"_s;
    QTest::newRow("space") << u"A B"_s << u"Ａ　Ｂ"_s;
    QTest::newRow("katakana") << u"ｱｲｳｴｵﾝ"_s << u"アイウエオン"_s;
    // The base and its mark are read as a pair and joined, so the converter has to look one
    // character ahead: ten characters become five.
    QTest::newRow("voiced marks join") << u"ｶﾞｷﾞｸﾞｹﾞｺﾞ"_s << u"ガギグゲゴ"_s;
    QTest::newRow("semi-voiced marks join") << u"ﾊﾟﾋﾟﾌﾟﾍﾟﾎﾟ"_s << u"パピプペポ"_s;
    QTest::newRow("vu") << u"ｳﾞ"_s << u"ヴ"_s;
    // A mark after a kana that has no such voiced form stays a character of its own, in its
    // full-width shape, and so does a mark with nothing before it.
    QTest::newRow("mark that cannot join") << u"ｱﾞﾏﾟ"_s << u"ア゛マ゜"_s;
    QTest::newRow("lone marks") << u"ﾞﾟ"_s << u"゛゜"_s;
    QTest::newRow("punctuation") << u"｢ﾃｽﾄ｣､｡･ｰ"_s << u"「テスト」、。・ー"_s;
    QTest::newRow("yen, quotes") << u"\\\"'"_s << u"￥”’"_s;
    QTest::newRow("full-width stays") << u"あいう工事ＡＢ"_s << u"あいう工事ＡＢ"_s;
}

void tst_ShellServices::hankakuToZenkaku()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(ShellServices::HANKAKU_TO_ZENKAKU(text), expected);
    // A free-word search matches either width: converting back gives the half-width text again.
    QCOMPARE(ShellServices::HANKAKU_TO_ZENKAKU(ShellServices::ZENKAKU_TO_HANKAKU(expected)), expected);
}

void tst_ShellServices::imeModes()
{
    QWidget w;
    auto* code = new QLineEdit(&w);
    auto* name = new QComboBox(&w);
    // Only an editable combo box has a line edit; without this, name->lineEdit() further down
    // would be null.
    name->setEditable(true);
    auto* memo = new QPlainTextEdit(&w);
    auto* label = new QLabel(&w);
    ShellServices::setImeMode(code, imClose);
    ShellServices::setImeMode(name, imOpen);

    QCOMPARE(ShellServices::GetImeMode(code), imClose);
    QCOMPARE(ShellServices::GetImeMode(name), imOpen);
    QCOMPARE(ShellServices::GetImeMode(name->lineEdit()), imOpen);  // the box's own editor
    QCOMPARE(ShellServices::GetImeMode(memo), imDontCare);          // never set
    ShellServices::setImeMode(label, imOpen);
    QCOMPARE(ShellServices::GetImeMode(label), imDontCare);  // not an edit control
    QCOMPARE(ShellServices::GetImeMode(nullptr), imDontCare);

    // The model is declared before the grid and so is destroyed after it. The grid in turn is
    // declared after its parent w, so it is gone before w deletes its remaining children.
    QStandardItemModel model(2, 3);
    QTableView grid(&w);
    grid.setModel(&model);
    // A grid's mode is kept per column and follows the current cell: the row plays no part, and
    // column 0, which was given none, reads as imDontCare.
    ShellServices::setColumnImeMode(&grid, 1, imOpen);
    ShellServices::setColumnImeMode(&grid, 2, imClose);
    grid.setCurrentIndex(model.index(0, 1));
    QCOMPARE(ShellServices::GetImeMode(&grid), imOpen);
    grid.setCurrentIndex(model.index(1, 2));
    QCOMPARE(ShellServices::GetImeMode(&grid), imClose);
    grid.setCurrentIndex(model.index(1, 0));
    QCOMPARE(ShellServices::GetImeMode(&grid), imDontCare);
}

void tst_ShellServices::imesetAppliesHints()
{
    QWidget w;
    auto* code = new QLineEdit(&w);
    // A hint set by the form itself, there to show that switching modes changes the Latin
    // preference alone and does not overwrite the whole set.
    code->setInputMethodHints(Qt::ImhNoPredictiveText);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // Imeset is handed the window, not the field, so the field gets the focus before the calls
    // whose effect is read from it.
    code->setFocus();

    ShellServices::Imeset(&w, imClose);
    QVERIFY(code->inputMethodHints() & Qt::ImhPreferLatin);
    QVERIFY(code->inputMethodHints() & Qt::ImhNoPredictiveText);  // other hints stay
    // imDontCare leaves the mode as it was: the Latin preference set by imClose remains until
    // imOpen removes it.
    ShellServices::Imeset(&w, imDontCare);
    QVERIFY(code->inputMethodHints() & Qt::ImhPreferLatin);
    ShellServices::Imeset(&w, imOpen);
    QVERIFY(!(code->inputMethodHints() & Qt::ImhPreferLatin));
    QVERIFY(code->inputMethodHints() & Qt::ImhNoPredictiveText);
}

// Regression: "off" only changed the hints, which fcitx5 ignores, so a code typed with the input
// method on came out full-width. The field now answers that it takes no input-method text.
void tst_ShellServices::imesetOffTakesNoInputMethodText()
{
    QWidget w;
    auto* code = new QLineEdit(&w);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    code->setFocus();
    // Asks the field the question an input method asks before it delivers text, so the test sees
    // the field's answer rather than a stored flag.
    auto enabled = [code] {
        QInputMethodQueryEvent q(Qt::ImEnabled);
        QCoreApplication::sendEvent(code, &q);
        return q.value(Qt::ImEnabled).toBool();
    };
    // Checked first so that the later false is known to come from Imeset and not from the way the
    // field started out.
    QVERIFY(enabled());
    ShellServices::Imeset(&w, imClose);
    QVERIFY(!enabled());
    ShellServices::Imeset(&w, imDontCare);
    QVERIFY(!enabled());
    ShellServices::Imeset(&w, imOpen);
    QVERIFY(enabled());
}

void tst_ShellServices::focusColour()
{
    // The shell goes on using this object, as the change of EnterColor further down shows, so the
    // settings must outlive it; declaring them first ensures that.
    ProgramSettings settings;
    // Colours are stored as 0xBBGGRR, with red in the lowest byte: 0x88FCFF is red FF, green FC,
    // blue 88.
    settings.EnterColor = 0x88FCFF;
    ShellServices shell(settings);

    QWidget w;
    auto* layout = new QVBoxLayout(&w);
    auto* a = new QLineEdit(&w);
    auto* b = new QComboBox(&w);
    auto* shown = new QLineEdit(&w);  // display only
    shown->setReadOnly(true);
    // The read-only field carries a palette of its own, which the focus handling must neither
    // replace on entry nor reset on leaving.
    QPalette ro = shown->palette();
    ro.setColor(QPalette::Base, Colors::toQColor(settings.ReadOnlyColor));
    shown->setPalette(ro);
    for (QWidget* f : {static_cast<QWidget*>(a), static_cast<QWidget*>(b), static_cast<QWidget*>(shown)})
        layout->addWidget(f);
    ShellServices::setImeMode(a, imClose);
    shell.useFocusColour(&w);
    w.show();
    // Focus changes reach the fields only in an active window, so being exposed would not be
    // enough here.
    QVERIFY(QTest::qWaitForWindowActive(&w));

    const QColor enter(0xFF, 0xFC, 0x88);
    // Taken from the application's palette for this kind of widget, since the field's own palette
    // is about to change.
    const QColor window = QApplication::palette(a).color(QPalette::Base);
    // If the theme's base colour equalled the highlight, the later checks that the colour is taken
    // back would prove nothing.
    QVERIFY(window != enter);

    a->setFocus(Qt::TabFocusReason);
    QCOMPARE(a->palette().color(QPalette::Base), enter);
    // The mode follows once the focus has settled.
    QTRY_VERIFY(a->inputMethodHints() & Qt::ImhPreferLatin);
    // The imClose given to the field before the window was shown now holds without any call to
    // Imeset: entering the field is enough, and it refuses input-method text.
    QInputMethodQueryEvent query(Qt::ImEnabled);
    QCoreApplication::sendEvent(a, &query);
    QVERIFY(!query.value(Qt::ImEnabled).toBool());

    b->setFocus(Qt::TabFocusReason);
    QCOMPARE(a->palette().color(QPalette::Base), window);
    QCOMPARE(b->palette().color(QPalette::Base), enter);
    // A combo box is coloured in two palette roles, Base and Button, and both must return to
    // normal on leaving.
    QCOMPARE(b->palette().color(QPalette::Button), enter);

    shown->setFocus(Qt::TabFocusReason);
    QCOMPARE(b->palette().color(QPalette::Button), QApplication::palette(b).color(QPalette::Button));
    QCOMPARE(shown->palette().color(QPalette::Base), Colors::toQColor(settings.ReadOnlyColor));

    // Changing the setting takes effect at the next entry.
    settings.EnterColor = 0x0000FF;
    a->setFocus(Qt::TabFocusReason);
    QCOMPARE(a->palette().color(QPalette::Base), QColor(Qt::red));
    // Leaving the read-only field must not put the default base colour over the one it was given.
    QCOMPARE(shown->palette().color(QPalette::Base), Colors::toQColor(settings.ReadOnlyColor));

    // Windows that did not ask for it are left alone.
    QWidget other;
    auto* c = new QLineEdit(&other);
    other.show();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    c->setFocus(Qt::TabFocusReason);
    QCOMPARE(c->palette().color(QPalette::Base), window);
}

void tst_ShellServices::customColours()
{
    ProgramSettings settings;
    // The custom colours are strings of hex digits in the order blue, green, red, so "0000FF" is
    // red. Slots 0 and 15 are the two ends of the dialog's sixteen.
    settings.PColor[0] = u"0000FF"_s;
    settings.PColor[15] = u"00FF00"_s;
    ShellServices shell(settings);
    shell.loadCustomColors();
    QCOMPARE(QColorDialog::customColor(0), QColor(Qt::red));
    // A slot with no stored colour is loaded as white.
    QCOMPARE(QColorDialog::customColor(1), QColor(Qt::white));
    QCOMPARE(QColorDialog::customColor(15), QColor(Qt::green));

    // QColorDialog keeps its custom colours for the whole application, so this stands for a user's
    // choice without opening a dialog. Storing reverses the bytes: 12, 34, 56 becomes "563412".
    QColorDialog::setCustomColor(1, QColor(0x12, 0x34, 0x56));
    shell.storeCustomColors();
    QCOMPARE(settings.PColor[1], u"563412"_s);
    QCOMPARE(settings.PColor[0], u"0000FF"_s);
}

void tst_ShellServices::folders()
{
    const QString docs = ShellServices::GetMyDocFolderPath();
    QVERIFY(!docs.isEmpty());
    // The two folder helpers differ: the documents path comes without a trailing slash, the
    // temporary path with one, so a caller adds a separator only to the first.
    QVERIFY(!docs.endsWith(u'/'));
    const QString tmp = ShellServices::GetTmpFolderPath();
    QVERIFY(tmp.endsWith(u'/'));
    QVERIFY(QDir(tmp).exists());
    QVERIFY(!ShellServices::GetProductVersion().isEmpty());
}

// The one name every saved report proposes (F8, PDF(&E), the PDF printer, Excel保存): the report, then
// the values its conditions hold, never a caption or a note; dates as yyyyMMdd.
void tst_ShellServices::exportFileName_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("conditions");
    QTest::addColumn<QString>("name");
    // Names with no usable condition end in the current date, so it is worked out here and not
    // written into the rows.
    const QString today = QDate::currentDate().toString(u"yyyyMMdd"_s);
    // Text starting with ※ counts as a note and is left out; the brackets round the period and the
    // slashes in its dates go as well.
    QTest::newRow("a note beside the list")
        << u"支払予定表"_s << QStringList{u"【2015/04/01～2015/04/30】"_s, u"※支払済金額は締め日翌日から支払予定日までに支払った金額"_s}
        << u"支払予定表_20150401～20150430.pdf"_s;
    // The words before the full-width colon are a caption and are dropped, and dates written with
    // 年月日 shrink to the same eight digits as those with slashes.
    QTest::newRow("a caption in the heading")
        << u"完成工事集計表"_s << QStringList{u"集計期間：2015年04月01日～2016年03月31日"_s, u"【税抜き】"_s}
        << u"完成工事集計表_20150401～20160331_税抜き.pdf"_s;
    // Each caption goes but its value stays, and the full-width space inside the project's text
    // becomes an ordinary one.
    QTest::newRow("captions of a page's choices")
        << u"科目別原価推移"_s << QStringList{u"26003　本社ビル改修工事"_s, u"工種：すべて"_s, u"表示レベル：摘要"_s}
        << u"科目別原価推移_26003 本社ビル改修工事_すべて_摘要.pdf"_s;
    // A month without a day gives six digits, with the month padded: 2015年2月 becomes 201502.
    QTest::newRow("a month of the conditions")
        << u"仕入伝票一覧表"_s << QStringList{u"2015年2月"_s} << u"仕入伝票一覧表_201502.pdf"_s;
    // Repeats are found after the clean-up, so the period in brackets and the bare one count as
    // equal. The first occurrence sets the order.
    QTest::newRow("shown above the list and held by the conditions")
        << u"仕入帳"_s << QStringList{u"山田建設"_s, u"【2015/01/01～2015/01/31】"_s, u"2015/01/01～2015/01/31"_s, u"山田建設"_s}
        << u"仕入帳_山田建設_20150101～20150131.pdf"_s;
    QTest::newRow("an invoice") << u"請求書"_s << QStringList{u"302"_s, u"天城総合建設"_s} << u"請求書_302_天城総合建設.pdf"_s;
    // The colon between digits does not cut off the 8 as a caption; it is only replaced by an
    // underscore.
    QTest::newRow("a time is no caption") << u"日報"_s << QStringList{u"8:30"_s} << u"日報_8_30.pdf"_s;
    // A note and a lone full-width blank leave nothing to name the file by, so the date takes
    // their place. With no title either, as in the next row, 帳票 stands in for it.
    QTest::newRow("no conditions") << u"社員一覧表"_s << QStringList{u"※注記"_s, u"　"_s} << u"社員一覧表_"_s + today + u".pdf"_s;
    QTest::newRow("no report") << QString() << QStringList() << u"帳票_"_s + today + u".pdf"_s;
}

void tst_ShellServices::exportFileName()
{
    QFETCH(QString, title);
    QFETCH(QStringList, conditions);
    QFETCH(QString, name);
    QCOMPARE(ShellServices::exportFileName(title, conditions, u"pdf"_s), name);
}

// A name no file system takes (255 bytes) is cut; two that differ only past the cut stay apart.
void tst_ShellServices::longExportNamesStayApart()
{
    // Six characters of three UTF-8 bytes each, twenty times over, make 360 bytes. That alone
    // passes the limit, so the month that tells the two names apart lies beyond the cut.
    const QString shared = QString(u"長い工事名称"_s).repeated(20);
    const QString a = ShellServices::exportFileName(u"工事一覧表"_s, {shared, u"2015/01"_s}, u"xlsx"_s);
    const QString b = ShellServices::exportFileName(u"工事一覧表"_s, {shared, u"2015/02"_s}, u"xlsx"_s);
    // Measured in UTF-8 bytes, not in characters, because that is how the file system's limit
    // counts.
    QVERIFY(a.toUtf8().size() <= 255);
    QVERIFY(b.toUtf8().size() <= 255);
    QVERIFY(a.startsWith(u"工事一覧表_長い工事名称"_s));
    // The cut has to come out of the middle: the title in front and the extension at the end both
    // survive.
    QVERIFY(a.endsWith(u".xlsx"_s));
    QVERIFY(a != b);
    // Creating the file shows that a real file system takes the shortened name, which the length
    // check alone would not.
    QFile f(QDir(dir_.path()).filePath(a));
    QVERIFY2(f.open(QIODevice::WriteOnly), qPrintable(f.errorString()));
}

// The moc include that follows is needed because the Q_OBJECT class is declared in this source
// file and not in a header.
VELNA_TEST_MAIN(tst_ShellServices)
#include "tst_shellservices.moc"
