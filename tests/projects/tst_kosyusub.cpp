// The work-type dialog and the work-type picker driven by keys over a real database: the tax of a
// budget line by the vendor's rounding rule and the totals saved with the work type, its checks, the
// cancelled new work type, and the picker's list, new entry and deletion refusals.
#include "ProjectTestUtil.h"

#include <Gestures.h>

#include <QDir>
#include <projects/Fkosyu_list.h>
#include <projects/Fkosyu_sub.h>
#include <QDir>
#include <controls/PickerRegistry.h>
#include <QTimer>
#include <QComboBox>
#include <QDialog>
#include <TestMain.h>
#include <platform/Settings.h>
#include <QSettings>

using namespace Qt::StringLiterals;
using namespace projecttest;

class TestKosyuSub : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void budgetTaxByVendorRule_data();
    void budgetTaxByVendorRule();
    void budgetGridByKeys();
    void checks_data();
    void checks();
    void cancellingNewWorkTypeDeletesIt();
    void escAsksAsTheCloseBox();
    void pickerListsOneProject();
    void pickerRefusesDeletingUsedWorkType();
    void budgetLineShowsTheVendorName();
    void f4OnTypedVendorOpensOnePicker();
    void f4OnAccountOpensItsList();
    void keysRightAfterAClick();
    void budgetRefusalPutsTheKeysInItsCell();
    void budgetCellRefusesOutOfRange_data();
    void budgetCellRefusesOutOfRange();
    void budgetGridAsDrawn();
    void dialogKeepsItsWidth_data();
    void dialogKeepsItsWidth();
    void tabFollowsTheEnterPath();

private:
    std::unique_ptr<ProjectEnv> env;
    std::unique_ptr<TF_kosyu_sub> dialog;
    TF_kosyu_sub* openNew();
    // F2 opens the cell's editor, the text is typed, Enter hands it over.
    void typeCell(TMultiTitleRxDBGrid* grid, int column, const QString& text);
};

void TestKosyuSub::init()
{
    env = std::make_unique<ProjectEnv>();
    QVERIFY(env->start());
    env->exec(u"UPDATE T_KAISYA SET TAX_RITSU = 10"_s);
    env->customer(id(501), u"C1"_s, u"東雲建設"_s);
    env->contractKind(id(91), u"91"_s, u"本体"_s);
    env->project(id(100), u"0777"_s, u"既存の工事"_s, id(501));
    env->contract(id(1), u"01"_s, id(100), id(91), QDate(2024, 6, 10), 1000000, 100000);
    env->vendor(id(601), u"V1"_s, u"切捨て工業"_s, u"切捨て"_s);
    env->vendor(id(602), u"V2"_s, u"四捨五入建材"_s, u"四捨五入"_s);
    env->vendor(id(603), u"V3"_s, u"切上げ電設"_s, u"切上げ"_s);
    env->refreshLookups();
    env->lookup->refreshLookup(u"CDS_T_KAISYA"_s);
}

void TestKosyuSub::cleanup()
{
    dialog.reset();
    env.reset();
}

TF_kosyu_sub* TestKosyuSub::openNew()
{
    const QString kosyuId = env->dm->INSERT_T_KOSYU(id(100));
    dialog = std::make_unique<TF_kosyu_sub>();
    dialog->KEY_ID = kosyuId;
    dialog->P_KUBUN->setNew();
    Msg::Recorder boxes;
    showActive(dialog.get());
    [&] { QVERIFY2(boxes.boxes().isEmpty(), qPrintable(boxes.texts().join(u" | "_s))); }();
    return dialog.get();
}

void TestKosyuSub::typeCell(TMultiTitleRxDBGrid* grid, int column, const QString& text)
{
    grid->setFocus();
    grid->setCurrentIndex(grid->model()->index(grid->currentIndex().row() < 0 ? 0 : grid->currentIndex().row(), column));
    press(grid, Qt::Key_F2);  // opens the editor (Enter goes on to the next column)
    QWidget* editor = QApplication::focusWidget();
    QVERIFY(editor && editor != grid);
    if (auto* line = qobject_cast<QLineEdit*>(editor))
        line->selectAll();
    keyIn(editor, text);
    QTest::keyClick(editor, Qt::Key_Return);
    // The delegate hands the text over through a queued call.
    QApplication::processEvents();
}

// A budget line's vendor shows its code and, below it in blue, its short name.
void TestKosyuSub::budgetLineShowsTheVendorName()
{
    TF_kosyu_sub* d = openNew();
    typeCell(d->RxDBGrid1, 0, u"外注費"_s);
    typeCell(d->RxDBGrid1, 1, u"V2"_s);
    typeCell(d->RxDBGrid1, 2, u"14400"_s);
    TMultiTitleRxDBGrid* g = d->RxDBGrid1;
    GridCellStyle st;
    st.text = Qt::black;
    g->styleCell(0, g->column(g->columnOfField(u"GYOSYA_ID"_s)), st);
    QCOMPARE(st.secondLine, u"四捨五入建材"_s);
    QCOMPARE(st.secondLineColor, QColor(Qt::blue));
    QCOMPARE(g->model()->index(0, g->logicalColumn(g->columnOfField(u"GYOSYA_ID"_s))).data().toString(), u"V2"_s);
    // Two lines of the grid's font fit the row.
    QVERIFY(g->rowHeight(0) >= 2 * QFontInfo(g->font()).pixelSize() + 4);
    if (const QString folder = qEnvironmentVariable("VELNA_SCREENSHOT_DIR"); !folder.isEmpty())
        d->grab().save(QDir(folder).filePath(u"work_type_budget.png"_s));
}

namespace {

// The vendor list as a modal window of its own: it counts its showings and the text each started
// from, and is left by Esc after a moment, as a user does.
class ModalVendorPicker : public ExactCodePicker {
public:
    ModalVendorPicker(QStringList* started)
        : ExactCodePicker(DM_db_list->CDS_GYOSYA_LIST, u"T_GYOSYA"_s, u"GYOSYA_CD"_s, u"GYOSYA_ID"_s), started_(started)
    {
    }
    void open(const QString& text) override
    {
        text_ = text;
        ExactCodePicker::open(text);
    }
    bool exec() override
    {
        *started_ << text_;
        QDialog window;
        window.setWindowTitle(u"発注先リスト"_s);
        QTimer::singleShot(50, &window, [&window] { QTest::keyClick(&window, Qt::Key_Escape); });
        window.exec();
        return false;
    }

private:
    QStringList* started_;
    QString text_;
};

}  // namespace

// Regression (issue 83, item 6): "1" typed into the open 発注先 cell and F4 opened two vendor lists,
// the cell handing its text to the field's own code entry as the first list took the focus. One F4
// opens one list, started from the typed text.
void TestKosyuSub::f4OnTypedVendorOpensOnePicker()
{
    QStringList started;
    PickerRegistry::instance().add(PickerKind::GyosyaList, [&started] { return std::make_unique<ModalVendorPicker>(&started); },
                                   [] { return false; });
    TF_kosyu_sub* d = openNew();
    Msg::Recorder boxes;
    TMultiTitleRxDBGrid* g = d->RxDBGrid1;
    gesture::click(g->viewport());  // the empty budget offers its first line
    gesture::clickCell(g, 0, g->logicalColumn(g->columnOfField(u"GYOSYA_ID"_s)));
    gesture::type(u"1"_s);
    QVERIFY(g->isEditing());
    gesture::press(Qt::Key_F4);
    gesture::settle(100);
    QCOMPARE(started, QStringList{u"1"_s});
    QVERIFY2(boxes.texts().isEmpty(), qPrintable(boxes.texts().join(u" | "_s)));
}

void TestKosyuSub::budgetTaxByVendorRule_data()
{
    QTest::addColumn<QString>("vendor");
    QTest::addColumn<double>("tax");
    QTest::newRow("切捨て") << u"V1"_s << 1000.0;
    QTest::newRow("四捨五入") << u"V2"_s << 1000.0;
    QTest::newRow("any other rule rounds up") << u"V3"_s << 1001.0;
}

void TestKosyuSub::budgetTaxByVendorRule()
{
    QFETCH(QString, vendor);
    QFETCH(double, tax);
    TF_kosyu_sub* d = openNew();
    QCOMPARE(d->DBE_CD->text(), QString());  // the placeholder code is not offered
    type(d->DBE_CD, u"1"_s);
    type(d->DBE_KOSYU_NAME, u"仮設工事"_s);
    type(d->DBE_K_ID, u"01"_s);
    d->DBE_KOSYU_BIKOU->setFocus();
    QCOMPARE(d->DBE_K_NAME->text(), u"本体工事"_s);
    typeCell(d->RxDBGrid1, 0, u"外注費"_s);
    typeCell(d->RxDBGrid1, 1, vendor);
    typeCell(d->RxDBGrid1, 2, u"10001"_s);
    ClientDataSet& lines = *env->dm->CDS_KOSYU_YOSAN;
    QCOMPARE(lines.fieldByName(u"KAMOKU_ID"_s).asString(), u"420"_s);
    QCOMPARE(lines.fieldByName(u"TAX_RITSU"_s).asDouble(), 10.0);
    QCOMPARE(lines.fieldByName(u"GYOSYA_ID"_s).text(), vendor);
    QCOMPARE(lines.fieldByName(u"YOSAN"_s).asDouble(), 10001.0);
    QCOMPARE(lines.fieldByName(u"TAX"_s).asDouble(), tax);
    QCOMPARE(lines.fieldByName(u"YOSAN_KOMI"_s).asDouble(), 10001.0 + tax);
    Msg::Recorder boxes;
    press(d->DBE_CD, Qt::Key_F11);
    QVERIFY2(boxes.boxes().isEmpty(), qPrintable(boxes.texts().join(u" | "_s)));
    QVERIFY(d->COMMIT_FLG);
    // The header carries the sums of its lines; every line the work type's contract.
    const QVariantMap p{{u"I"_s, d->KEY_ID}};
    QCOMPARE(env->value(u"SELECT YOSAN FROM T_KOSYU WHERE KOSYU_ID = :I"_s, p).toDouble(), 10001.0);
    QCOMPARE(env->value(u"SELECT TAX FROM T_KOSYU WHERE KOSYU_ID = :I"_s, p).toDouble(), tax);
    QCOMPARE(env->value(u"SELECT YOSAN_KOMI FROM T_KOSYU WHERE KOSYU_ID = :I"_s, p).toDouble(), 10001.0 + tax);
    QCOMPARE(env->value(u"SELECT SUM(TAX) FROM T_KOSYU_YOSAN WHERE KOSYU_ID = :I"_s, p).toDouble(), tax);
    QCOMPARE(env->value(u"SELECT K_ID FROM T_KOSYU_YOSAN WHERE KOSYU_ID = :I"_s, p).toString(), id(1));
    QCOMPARE(env->value(u"SELECT KOSYU_CD FROM T_KOSYU WHERE KOSYU_ID = :I"_s, p).toString(), u"1"_s);
}

// The budget grid by keys: Enter goes on from cell to cell (not into the same cell's editor), F4
// in the open editor of 発注先 opens the vendor picker, the totals follow the unposted line, Enter
// past the last column (税込金額, 税率) and Down on the last, still unposted line each add a line, and
// F11 stores both lines (the untouched new one is left out).
void TestKosyuSub::budgetGridByKeys()
{
    TF_kosyu_sub* d = openNew();
    Msg::Recorder boxes;
    type(d->DBE_CD, u"1"_s);
    type(d->DBE_KOSYU_NAME, u"仮設工事"_s);
    type(d->DBE_K_ID, u"01"_s);
    TMultiTitleRxDBGrid* g = d->RxDBGrid1;
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, QPoint(g->columnViewportPosition(0) + 10, 8));
    gesture::settle();
    QVERIFY(gesture::hasFocusWithin(g));
    auto field = [g] { return g->fieldNameOfLogical(gesture::currentCell(g).second); };
    QStringList path{field()};
    gesture::press(Qt::Key_F2);  // the account list, then the name as the input method commits it
    keyIn(gesture::focused(), u"外注費"_s);
    gesture::press(Qt::Key_Return);
    path << field();
    gesture::type(u"V2"_s);
    gesture::press(Qt::Key_F4);  // in the open cell editor
    path << field() + (g->hasFocus() ? QString() : u" (grid not focused)"_s);
    gesture::enter(u"10001"_s);
    path << field() + (g->isEditing() ? u"*"_s : QString());
    const QStringList typedTotals{d->E_SUM_YOSAN->text(), d->E_SUM_TAX->text(), d->E_SUM_YOSAN_KOMI->text()};
    gesture::pressTimes(Qt::Key_Return, 2);  // 税込金額, 税率
    path << QString::number(gesture::currentCell(g).first) + u":"_s + field();
    gesture::press(Qt::Key_F2);  // the account list, then the name as the input method commits it
    keyIn(gesture::focused(), u"外注費"_s);
    gesture::press(Qt::Key_Return);
    gesture::enter(u"V3"_s);
    gesture::enter(u"500"_s);
    gesture::press(Qt::Key_Down);  // the second line is not posted yet
    path << QString::number(env->dm->CDS_KOSYU_YOSAN->viewRowCount());
    QVERIFY2(boxes.texts().isEmpty(), qPrintable(boxes.texts().join(u" | "_s) + u" / "_s + path.join(u","_s)));
    QCOMPARE(path, (QStringList{u"KAMOKU_ID"_s, u"GYOSYA_ID"_s, u"YOSAN"_s, u"TAX"_s, u"1:KAMOKU_ID"_s, u"3"_s}));
    QCOMPARE(typedTotals, (QStringList{u"10,001"_s, u"1,000"_s, u"11,001"_s}));
    QCOMPARE(d->E_SUM_YOSAN->text(), u"10,501"_s);
    if (const QString folder = qEnvironmentVariable("VELNA_SCREENSHOT_DIR"); !folder.isEmpty()) {
        QDir().mkpath(folder);
        d->grab().save(QDir(folder).filePath(u"work-type-budget-by-keys.png"_s));
        QTest::qWait(qEnvironmentVariableIntValue("VELNA_SCREENSHOT_HOLD"));  // time for a picture of the display
    }
    gesture::press(Qt::Key_F11);
    QVERIFY2(boxes.boxes().isEmpty(), qPrintable(boxes.texts().join(u" | "_s)));
    QVERIFY(d->COMMIT_FLG);
    const QVariantMap p{{u"I"_s, d->KEY_ID}};
    QCOMPARE(env->value(u"SELECT COUNT(*) FROM T_KOSYU_YOSAN WHERE KOSYU_ID = :I"_s, p).toInt(), 2);
    QCOMPARE(env->value(u"SELECT YOSAN FROM T_KOSYU_YOSAN WHERE KOSYU_ID = :I AND GYOSYA_ID = '%1'"_s.arg(id(602)), p).toDouble(), 10001.0);
    QCOMPARE(env->value(u"SELECT YOSAN FROM T_KOSYU_YOSAN WHERE KOSYU_ID = :I AND GYOSYA_ID = '%1'"_s.arg(id(603)), p).toDouble(), 500.0);
    QCOMPARE(env->value(u"SELECT YOSAN FROM T_KOSYU WHERE KOSYU_ID = :I"_s, p).toDouble(), 10501.0);
}

void TestKosyuSub::checks_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("contract");
    QTest::addColumn<QString>("message");
    QTest::newRow("no code") << QString() << u"仮設工事"_s << u"01"_s << u"CodeNoを入力して下さい。"_s;
    QTest::newRow("no name") << u"5"_s << QString() << u"01"_s << u"工種名を入力してください。"_s;
    QTest::newRow("no contract") << u"5"_s << u"仮設工事"_s << QString() << u"請負伝票を選択してください。"_s;
    QTest::newRow("code of another work type") << u"2"_s << u"仮設工事"_s << u"01"_s << u"No： 2 はすでに登録されています。"_s;
    QTest::newRow("name of another work type") << u"5"_s << u"屋根工事"_s << u"01"_s << u"屋根工事 はすでに登録されています。"_s;
}

void TestKosyuSub::checks()
{
    QFETCH(QString, code);
    QFETCH(QString, name);
    QFETCH(QString, contract);
    QFETCH(QString, message);
    env->workType(id(12), u"2"_s, id(100), id(1), u"屋根工事"_s, 0, 0);
    // The same name in another project does not count.
    env->project(id(101), u"0888"_s, u"別の工事"_s);
    env->workType(id(13), u"5"_s, id(101), QString(), u"仮設工事"_s, 0, 0);
    TF_kosyu_sub* d = openNew();
    type(d->DBE_CD, code);
    type(d->DBE_KOSYU_NAME, name);
    type(d->DBE_K_ID, contract);
    Msg::Recorder boxes;
    press(d->DBE_KOSYU_NAME, Qt::Key_F11);
    QCOMPARE(boxes.texts(), QStringList{message});
    QVERIFY(d->isVisible());
}

void TestKosyuSub::cancellingNewWorkTypeDeletesIt()
{
    TF_kosyu_sub* d = openNew();
    const QString kosyuId = d->KEY_ID;
    QCOMPARE(env->value(u"SELECT COUNT(*) FROM T_KOSYU WHERE KOSYU_ID = :I"_s, {{u"I"_s, kosyuId}}).toInt(), 1);
    Msg::Recorder boxes;
    press(d->DBE_CD, Qt::Key_F12);
    QVERIFY(boxes.boxes().isEmpty());  // nothing typed: no question
    QCOMPARE(env->value(u"SELECT COUNT(*) FROM T_KOSYU WHERE KOSYU_ID = :I"_s, {{u"I"_s, kosyuId}}).toInt(), 0);
}

// Esc closes as the close box does: it asks whether to save; キャンセル keeps the dialog, いいえ
// discards the new work type.
void TestKosyuSub::escAsksAsTheCloseBox()
{
    TF_kosyu_sub* d = openNew();
    const QString kosyuId = d->KEY_ID;
    Msg::Recorder boxes;
    boxes.answer(QMessageBox::Cancel);
    QVERIFY(QApplication::focusWidget() && d->isAncestorOf(QApplication::focusWidget()));
    press(QApplication::focusWidget(), Qt::Key_Escape);
    QCOMPARE(boxes.texts(), QStringList{Msg::kSaveText});
    QVERIFY(d->isVisible());
    boxes.answer(QMessageBox::No);
    press(QApplication::focusWidget(), Qt::Key_Escape);
    QTRY_VERIFY(!d->isVisible());
    QCOMPARE(env->value(u"SELECT COUNT(*) FROM T_KOSYU WHERE KOSYU_ID = :I"_s, {{u"I"_s, kosyuId}}).toInt(), 0);
}

void TestKosyuSub::pickerListsOneProject()
{
    env->workType(id(11), u"10"_s, id(100), id(1), u"仮設工事"_s, 0, 0);
    env->workType(id(12), u"2"_s, id(100), id(1), u"屋根工事"_s, 0, 0);
    env->project(id(101), u"0888"_s, u"別の工事"_s);
    env->workType(id(13), u"1"_s, id(101), QString(), u"仮設工事"_s, 0, 0);
    // Code entry: the picker registered by kind takes an exact first row without showing itself.
    auto picker = PickerRegistry::instance().create(PickerKind::KosyuList);
    picker->setKojiId(id(100));
    picker->open(u"2"_s);
    QCOMPARE(columnOf(*env->lists->CDS_KOSYU_LIST, u"KOSYU_CD"_s), QStringList{u"2"_s});
    picker.reset();

    TF_kosyu_list list;
    list.KOJI_ID = id(100);
    list.KOSYU_LIST_OPEN(QString());
    QCOMPARE(columnOf(list.list(), u"KOSYU_CD"_s), (QStringList{u"10"_s, u"2"_s}));
    QVERIFY(list.A_INSERT->isEnabled());
    // Reserved projects list their own work types and take no new ones.
    TF_kosyu_list reserved;
    reserved.KOJI_ID = u"0000000000"_s;
    reserved.KOSYU_LIST_OPEN(QString());
    QVERIFY(!reserved.A_INSERT->isEnabled());
}

void TestKosyuSub::pickerRefusesDeletingUsedWorkType()
{
    env->workType(id(11), u"1"_s, id(100), id(1), u"仮設工事"_s, 0, 0);
    env->exec(u"INSERT INTO T_KOSYU_YOSAN (KOSYU_ID, KAMOKU_ID, GYOSYA_ID, KOJI_ID, YOSAN) VALUES (:I, '420', :G, :P, 100)"_s,
              {{u"I"_s, id(11)}, {u"G"_s, id(601)}, {u"P"_s, id(100)}});
    env->workType(id(12), u"2"_s, id(100), id(1), u"屋根工事"_s, 0, 0);
    env->exec(u"INSERT INTO T_KES_NEBIKI (KES_GROUP_ID, KES_NEBIKI_ID, KOSYU_ID) VALUES ('0000000001', '0000000001', :I)"_s,
              {{u"I"_s, id(12)}});
    TF_kosyu_list list;
    list.KOJI_ID = id(100);
    QVERIFY(showActive(&list));
    list.KOSYU_LIST_OPEN(QString());
    list.RxDBGrid1->setFocus();
    Msg::Recorder boxes;
    list.list().locate(u"KOSYU_ID"_s, {id(12)});
    press(list.RxDBGrid1, Qt::Key_F3);
    QCOMPARE(boxes.texts(), QStringList{u"支払値引が発生しているので削除できません。"_s});
    // Budget lines alone do not keep a work type: they go with it.
    boxes.clear();
    boxes.answer(QMessageBox::Yes);
    list.list().locate(u"KOSYU_ID"_s, {id(11)});
    press(list.RxDBGrid1, Qt::Key_F3);
    QCOMPARE(boxes.texts(), QStringList{u"選択している工種を削除してよろしいですか？"_s});
    QCOMPARE(env->value(u"SELECT COUNT(*) FROM T_KOSYU_YOSAN WHERE KOSYU_ID = :I"_s, {{u"I"_s, id(11)}}).toInt(), 0);
    QCOMPARE(env->value(u"SELECT COUNT(*) FROM T_KOSYU WHERE KOSYU_ID = :I"_s, {{u"I"_s, id(11)}}).toInt(), 0);
}



// Regression (issue 94): F4 on a budget line's 科目 did nothing. It opens the column's list of the
// accounts, and the account chosen there is the line's.
void TestKosyuSub::f4OnAccountOpensItsList()
{
    TF_kosyu_sub* d = openNew();
    TMultiTitleRxDBGrid* g = d->RxDBGrid1;
    gesture::click(g->viewport());  // the empty budget offers its first line, on 科目
    QCOMPARE(g->fieldNameOfLogical(g->currentIndex().column()), u"KAMOKU_ID"_s);
    gesture::press(Qt::Key_F4);
    QTRY_VERIFY_WITH_TIMEOUT(g->isEditing(), 1000);
    auto* box = qobject_cast<QComboBox*>(g->indexWidget(g->currentIndex()));
    QVERIFY(box);
    QTRY_VERIFY_WITH_TIMEOUT(box->view()->isVisible(), 1000);
    const int at = box->findText(u"外注費"_s);
    QVERIFY(at >= 0);
    QCOMPARE(gesture::focused(), box->view());
    for (int i = 0; i <= box->count() && box->view()->currentIndex().row() != at; ++i)
        gesture::press(box->view()->currentIndex().row() < at ? Qt::Key_Down : Qt::Key_Up);
    QCOMPARE(box->view()->currentIndex().row(), at);
    // Enter on the list takes the account and goes on, as Enter in any cell being typed (the editor
    // stayed open on the list, and the vendor's code typed next searched the accounts).
    gesture::press(Qt::Key_Return);
    QCOMPARE(env->dm->CDS_KOSYU_YOSAN->fieldByName(u"KAMOKU_ID"_s).asString(), u"420"_s);
    QCOMPARE(g->fieldNameOfLogical(g->currentIndex().column()), u"GYOSYA_ID"_s);
    QVERIFY(!g->isEditing());
    gesture::enter(u"V2"_s);
    QCOMPARE(env->dm->CDS_KOSYU_YOSAN->fieldByName(u"GYOSYA_ID"_s).asString(), id(602));
}

// Regression (issue 94): keys typed right after a click on a budget cell were lost. They go into the
// cell clicked, as into any cell: the first click into the empty budget, and a click on a line's cell.
void TestKosyuSub::keysRightAfterAClick()
{
    TF_kosyu_sub* d = openNew();
    TMultiTitleRxDBGrid* g = d->RxDBGrid1;
    Msg::Recorder boxes;
    auto field = [g] { return g->fieldNameOfLogical(g->currentIndex().column()); };
    auto column = [g](const QString& f) { return g->logicalColumn(g->columnOfField(f)); };
    ClientDataSet& lines = *env->dm->CDS_KOSYU_YOSAN;
    gesture::click(d->DBE_KOSYU_BIKOU);
    gesture::click(g->viewport());  // the empty budget offers its first line, on 科目
    gesture::type(u"外注費"_s);
    gesture::press(Qt::Key_Return);
    QCOMPARE(field(), u"GYOSYA_ID"_s);
    gesture::enter(u"V2"_s);
    gesture::enter(u"12000"_s);
    QCOMPARE(lines.fieldByName(u"KAMOKU_ID"_s).asString(), u"420"_s);
    QCOMPARE(lines.fieldByName(u"YOSAN"_s).asDouble(), 12000.0);
    gesture::clickCell(g, 0, column(u"GYOSYA_ID"_s));
    gesture::clickCell(g, 0, column(u"YOSAN"_s));
    gesture::type(u"15000"_s);
    gesture::press(Qt::Key_Return);
    QCOMPARE(lines.fieldByName(u"YOSAN"_s).asDouble(), 15000.0);
    QVERIFY2(boxes.texts().isEmpty(), qPrintable(boxes.texts().join(u" | "_s)));
}


// Regression: a second budget line with only its account, then F11: 「発注先を指定してください。」 left
// the focus on 登録 and the next keys were lost. The warning puts the keys into the vendor cell of
// that line, and the code typed there is the line's vendor.
void TestKosyuSub::budgetRefusalPutsTheKeysInItsCell()
{
    TF_kosyu_sub* d = openNew();
    Msg::Recorder boxes;
    type(d->DBE_CD, u"1"_s);
    type(d->DBE_KOSYU_NAME, u"仮設工事"_s);
    type(d->DBE_K_ID, u"01"_s);
    TMultiTitleRxDBGrid* g = d->RxDBGrid1;
    gesture::click(g->viewport());  // the empty grid offers its first line, on its account
    QCOMPARE(g->fieldNameOfLogical(gesture::currentCell(g).second), u"KAMOKU_ID"_s);
    gesture::press(Qt::Key_F2);
    keyIn(gesture::focused(), u"外注費"_s);
    gesture::press(Qt::Key_Return);
    gesture::enter(u"V2"_s);
    gesture::enter(u"10000"_s);
    gesture::press(Qt::Key_Down);  // a second line
    gesture::clickCell(g, 1, 0);
    gesture::press(Qt::Key_F2);
    keyIn(gesture::focused(), u"外注費"_s);
    gesture::press(Qt::Key_Return);
    gesture::press(Qt::Key_F11);
    QCOMPARE(boxes.texts(), QStringList{u"発注先を指定してください。"_s});
    QVERIFY(!d->COMMIT_FLG);
    QCOMPARE(gesture::focused(), static_cast<QWidget*>(g));
    QCOMPARE(gesture::currentCell(g).first, 1);
    QCOMPARE(g->fieldNameOfLogical(gesture::currentCell(g).second), u"GYOSYA_ID"_s);
    gesture::enter(u"V3"_s);
    gesture::press(Qt::Key_F11);
    QCOMPARE(boxes.texts(), QStringList{u"発注先を指定してください。"_s});
    QVERIFY(d->COMMIT_FLG);
    const QVariantMap p{{u"I"_s, d->KEY_ID}};
    QCOMPARE(env->value(u"SELECT COUNT(*) FROM T_KOSYU_YOSAN WHERE KOSYU_ID = :I AND GYOSYA_ID = '%1'"_s.arg(id(603)), p).toInt(), 1);
}

// A budget cell refuses what its field refuses, by the field's name, as an edit box does: a tax rate
// is a percentage; the value typed before stays.
void TestKosyuSub::budgetCellRefusesOutOfRange_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");
    QTest::newRow("tax rate beyond 100") << u"TAX_RITSU"_s << u"1500000"_s << u"「税率」の値が範囲を超えています。"_s;
    QTest::newRow("negative tax rate") << u"TAX_RITSU"_s << u"-1"_s << u"「税率」の値が範囲を超えています。"_s;
    QTest::newRow("budget beyond an amount") << u"YOSAN"_s << u"1e16"_s << u"「実行予算」の値が範囲を超えています。"_s;
    QTest::newRow("tax rate of 100") << u"TAX_RITSU"_s << u"100"_s << QString();
}

void TestKosyuSub::budgetCellRefusesOutOfRange()
{
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QString, message);
    TF_kosyu_sub* d = openNew();
    Msg::Recorder boxes;
    TMultiTitleRxDBGrid* g = d->RxDBGrid1;
    gesture::click(g->viewport());  // the empty grid offers its first line, on its account
    QCOMPARE(g->fieldNameOfLogical(gesture::currentCell(g).second), u"KAMOKU_ID"_s);
    gesture::press(Qt::Key_F2);
    keyIn(gesture::focused(), u"外注費"_s);
    gesture::press(Qt::Key_Return);
    gesture::enter(u"V2"_s);
    gesture::enter(u"10000"_s);
    ClientDataSet& ds = *env->dm->CDS_KOSYU_YOSAN;
    const QVariant before = ds.fieldByName(field).value();
    gesture::clickCell(g, 0, g->logicalColumn(g->columnOfField(field)));
    gesture::type(typed);
    gesture::press(Qt::Key_Return);
    QCOMPARE(boxes.texts(), message.isEmpty() ? QStringList() : QStringList{message});
    if (!message.isEmpty())
        QCOMPARE(ds.fieldByName(field).value(), before);
    else  // the last column: Enter went on to a new line
        QCOMPARE(ds.cellValue(0, ds.fieldByName(field).index()).toDouble(), typed.toDouble());
}

// The budget as it is drawn: five columns; the 税込金額 cell edits the line's tax and draws the amount
// with tax in blue on top and the tax below it, each only when it is not 0, so a new line draws
// neither.
void TestKosyuSub::budgetGridAsDrawn()
{
    TF_kosyu_sub* d = openNew();
    Msg::Recorder boxes;
    TMultiTitleRxDBGrid* g = d->RxDBGrid1;
    QStringList titles;
    for (const GridColumn& c : g->columns())
        titles << c.caption;
    QCOMPARE(titles, (QStringList{u"科目"_s, u"発注先"_s, u"実行予算"_s, u"税込金額"_s, u"税率"_s}));
    auto drawn = [g] {
        GridCellStyle st;
        st.text = Qt::black;
        g->styleCell(0, g->column(g->columnOfField(u"TAX"_s)), st);
        return QStringList{st.content.value_or(u"(own text)"_s), st.firstLineColor.name(), st.secondLine};
    };
    gesture::click(g->viewport());  // the empty budget offers its first line, on 科目
    const QStringList onNewLine = drawn();
    gesture::press(Qt::Key_F2);
    keyIn(gesture::focused(), u"外注費"_s);
    gesture::press(Qt::Key_Return);
    gesture::enter(u"V2"_s);
    gesture::enter(u"10001"_s);
    QCOMPARE(g->fieldNameOfLogical(gesture::currentCell(g).second), u"TAX"_s);
    const QStringList typed = drawn();
    gesture::enter(u"0"_s);  // the tax typed over
    ClientDataSet& lines = *env->dm->CDS_KOSYU_YOSAN;
    QCOMPARE(lines.fieldByName(u"TAX"_s).asDouble(), 0.0);
    QCOMPARE(lines.fieldByName(u"YOSAN_KOMI"_s).asDouble(), 10001.0);
    const QString blue = QColor(Qt::blue).name();
    QCOMPARE(onNewLine, (QStringList{QString(), blue, QString()}));
    QCOMPARE(typed, (QStringList{u"11,001"_s, blue, u"1,000"_s}));
    QCOMPARE(drawn(), (QStringList{u"10,001"_s, blue, QString()}));
    QVERIFY2(boxes.texts().isEmpty(), qPrintable(boxes.texts().join(u" | "_s)));
}

// The dialog is as wide as its budget and never wider or narrower; its height is the one stored at
// the last closing (561 before any).
void TestKosyuSub::dialogKeepsItsWidth_data()
{
    QTest::addColumn<QVariant>("storedWidth");
    QTest::addColumn<QVariant>("storedHeight");
    QTest::addColumn<int>("height");
    QTest::newRow("nothing stored") << QVariant() << QVariant() << 561;
    QTest::newRow("stored size") << QVariant(900) << QVariant(600) << 600;
}

void TestKosyuSub::dialogKeepsItsWidth()
{
    QFETCH(QVariant, storedWidth);
    QFETCH(QVariant, storedHeight);
    QFETCH(int, height);
    if (storedWidth.isValid()) {
        const std::unique_ptr<QSettings> s = Settings::open();
        s->setValue(u"Fkosyu_sub/Width"_s, storedWidth);
        s->setValue(u"Fkosyu_sub/Height"_s, storedHeight);
    }
    TF_kosyu_sub* d = openNew();
    QCOMPARE(d->size(), QSize(497, height));
    QCOMPARE(d->minimumWidth(), 497);
    QCOMPARE(d->maximumWidth(), 497);
    QVERIFY(!(d->windowFlags() & Qt::WindowMaximizeButtonHint));
    // The totals fit that width, each with room for an amount of ten figures.
    for (QLineEdit* box : {d->E_SUM_YOSAN, d->E_SUM_TAX, d->E_SUM_YOSAN_KOMI}) {
        QVERIFY(box->isVisible());
        QVERIFY2(box->mapTo(d, QPoint(box->width(), 0)).x() <= d->width(), qPrintable(box->objectName()));
        QVERIFY(box->width() >= box->fontMetrics().horizontalAdvance(u"99,999,999"_s) + 8);
    }
}

// Tab goes the Enter path: from 税込金額 (the tax) to 税率, from 税率 to the next line; Shift+Tab goes
// back the same way.
void TestKosyuSub::tabFollowsTheEnterPath()
{
    TF_kosyu_sub* d = openNew();
    Msg::Recorder boxes;
    TMultiTitleRxDBGrid* g = d->RxDBGrid1;
    gesture::click(g->viewport());  // the empty budget offers its first line
    typeCell(g, 0, u"外注費"_s);
    typeCell(g, 1, u"V2"_s);
    typeCell(g, 2, u"10000"_s);
    auto at = [g] { return u"%1:%2"_s.arg(gesture::currentCell(g).first).arg(g->fieldNameOfLogical(gesture::currentCell(g).second)); };
    gesture::clickCell(g, 0, g->logicalColumn(g->columnOfField(u"TAX"_s)));
    QStringList path;
    gesture::press(Qt::Key_Tab);
    path << at();
    gesture::press(Qt::Key_Tab);
    path << at();
    gesture::press(Qt::Key_Backtab, Qt::ShiftModifier);  // the untouched new line is dropped
    path << at();
    gesture::press(Qt::Key_Backtab, Qt::ShiftModifier);
    path << at();
    QCOMPARE(path, (QStringList{u"0:TAX_RITSU"_s, u"1:KAMOKU_ID"_s, u"0:TAX_RITSU"_s, u"0:TAX"_s}));
    QCOMPARE(env->dm->CDS_KOSYU_YOSAN->viewRowCount(), 1);
    QVERIFY2(boxes.texts().isEmpty(), qPrintable(boxes.texts().join(u" | "_s)));
}

VELNA_TEST_MAIN(TestKosyuSub)
#include "tst_kosyusub.moc"

