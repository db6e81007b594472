// The line grids of the payment slip and the receipt slip, both grids of each, driven by keys sent to
// whatever holds the focus: the same key paths give the same results on every grid (the first line of
// an empty grid, one Enter moving on from an empty cell, Tab past the last column, a refused line said
// at once and kept, a page that cannot be left, F3 and F8 on the grid the user is in), an untouched new
// slip closes without a question, the slip is disabled while it is registered, and the footer figures
// follow every posted line. Regression (issue 82): the second grids were built by hand and disagreed.
#include "../sales/SalesEngineModules.h"

#include <PurchaseFixture.h>
#include <data/DMdb_shiire.h>

#include <Gestures.h>
#include <ModalDialogs.h>
#include <controls/FrozenGridPair.h>
#include <controls/MessageBox.h>
#include <controls/PickerRegistry.h>
#include <controls/ScreenContext.h>
#include <controls/ScreenSupport.h>
#include <payments/Fkessai_sub.h>
#include <platform/Settings.h>
#include <sales/ContractScreens.h>
#include <sales/Fminyukin_list.h>
#include <sales/Fnyukin_sub.h>

#include <QComboBox>
#include <QKeySequence>
#include <QScopeGuard>
#include <QLineEdit>
#include <QSettings>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <TestMain.h>

using namespace Qt::StringLiterals;

namespace {

// Counts how often a window was disabled and enabled again.
class EnabledWatch : public QObject {
public:
    QStringList seen;
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::EnabledChange)
            seen << (static_cast<QWidget*>(o)->isEnabled() ? u"on"_s : u"off"_s);
        return false;
    }
};

// A list as a user answers it: the row of id is chosen, whatever text the list started from.
class ChoosingPicker : public Picker {
public:
    ChoosingPicker(QString column, QString id, QStringList* started) : column_(std::move(column)), id_(std::move(id)), started_(started) {}
    void open(const QString& text) override { *started_ << text; }
    void setSearchText(const QString&) override {}
    bool exec() override { return true; }
    QString chosenId() const override { return id_; }
    QVariant chosenValue(const QString& column) const override { return column == column_ ? QVariant(id_) : QVariant(); }

private:
    QString column_, id_;
    QStringList* started_;
};

}  // namespace

class tst_SlipGrids : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    ProgramSettings settings;
    SalesEngineModules m;
    std::unique_ptr<TDM_db_shiire> shiire;
    fixture::PurchaseWorld pw;
    QString hojo;  // a discount sub-account, code "91"
    std::unique_ptr<Msg::Recorder> boxes;

    // ---- the two slips, opened as their callers open them

    std::unique_ptr<LineEntryDialog> openNew(const QString& slip)
    {
        if (slip == u"payment") {
            auto d = std::make_unique<TF_kessai_sub>();
            d->SetKEY_ID(shiire->INSERT_T_KES_MIDASHI());
            d->SetKEY_2(pw.vendorRound);
            d->SetDENPYO_Y(2024);
            d->SetDENPYO_M(4);
            d->SetKESSAI_DATE(QDate(2024, 4, 30));
            d->P_KUBUN->setNew();
            return d;
        }
        auto d = std::make_unique<TF_nyukin_sub>();
        d->KEY_ID = m.u().INSERT_T_N_MIDASHI();
        d->CUST_ID = m.world.custRound;
        d->NyukinDate = QDate(2024, 4, 15);
        d->P_KUBUN->setNew();
        return d;
    }
    static void showActive(LineEntryDialog* d)
    {
        d->show();
        d->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(d));
        if (auto* p = qobject_cast<TF_kessai_sub*>(d))
            QTRY_VERIFY_WITH_TIMEOUT(!p->Timer1->isActive(), 1000);  // the payment date follows the vendor
        gesture::settle();
    }
    static void close(LineEntryDialog* d)
    {
        d->EDIT_FLG = false;
        testutil::closeModal(d);
        d->hide();
    }
    static QString focusName()
    {
        QWidget* f = QApplication::focusWidget();
        return f ? QString::fromLatin1(f->metaObject()->className()) + u' ' + f->objectName() : u"(none)"_s;
    }
    static bool isPayment(const LineEntryDialog* d) { return qobject_cast<const TF_kessai_sub*>(d); }
    static TMultiTitleRxDBGrid* entryGrid(LineGrid* g) { return g->scrollGrid() ? g->scrollGrid() : g->grid(); }
    static int col(TMultiTitleRxDBGrid* g, const QString& field) { return g->logicalColumn(g->columnOfField(field)); }
    static QString field(TMultiTitleRxDBGrid* g) { return g->fieldNameOfLogical(gesture::currentCell(g).second); }
    static QString amountField(const LineEntryDialog* d) { return isPayment(d) ? u"KESSAI_KOMI"_s : u"NYUKIN_KOMI"_s; }
    // The page of a grid shown by its tab's Alt key, as a user does.
    static void page(LineEntryDialog* d, int n)
    {
        closeList();
        const char* keys = isPayment(d) ? "SK" : "SU";
        gesture::press(Qt::Key(Qt::Key_A + (keys[n] - 'A')), Qt::AltModifier);
        gesture::settle();
    }
    static QTabWidget* pages(LineEntryDialog* d) { return d->findChild<QTabWidget*>(u"PageControl1"_s); }
    static QString sum(QWidget* w, const QString& name)
    {
        const QList<QLineEdit*> boxes = w->findChildren<QLineEdit*>(name);
        return boxes.isEmpty() ? u"(none)"_s : boxes.first()->text();
    }
    // Closes a drop-down list that is open (the kind list a new line opens) as Esc does.
    static void closeList()
    {
        gesture::settle();
        if (QWidget* popup = QApplication::activePopupWidget()) {
            QTest::keyClick(popup, Qt::Key_Escape);
            gesture::settle();
        }
    }
    // The kind list of the current line's kind cell, opened by Alt+Down: the kind chosen by Enter,
    // which leaves the cell.
    static void chooseKind(TMultiTitleRxDBGrid* g, const QString& kind)
    {
        closeList();  // the list the kind of a line without one drops by itself
        gesture::press(Qt::Key_Down, Qt::AltModifier);
        QTRY_VERIFY_WITH_TIMEOUT(g->isEditing(), 1000);
        auto* box = qobject_cast<QComboBox*>(g->indexWidget(g->currentIndex()));
        QVERIFY(box);
        QTRY_VERIFY_WITH_TIMEOUT(box->view()->isVisible(), 1000);
        const int at = box->findText(kind);
        QVERIFY(at >= 0);
        box->view()->setCurrentIndex(box->model()->index(at, 0));
        QTest::keyClick(box->view(), Qt::Key_Return);
    }
    static void typeCell(TMultiTitleRxDBGrid* g, int row, const QString& f, const QString& text)
    {
        closeList();
        gesture::clickCell(g, row, col(g, f));
        closeList();
        gesture::type(text);
        gesture::press(Qt::Key_Return);
    }
    // A line of the first grid: its kind from the list, its amount; posted by Down, which offers the next.
    static void firstLine(LineEntryDialog* d, const QString& kind, const QString& amount)
    {
        TMultiTitleRxDBGrid* g = d->DBGrid1;
        ClientDataSet& ds = d->lines();
        closeList();
        if (g->model()->rowCount() == 0) {
            gesture::click(g->viewport());  // the empty grid offers its line, on the kind
        } else if (ds.state() != ClientDataSet::State::Insert) {
            gesture::clickCell(g, g->model()->rowCount() - 1, col(g, amountField(d)));
            gesture::press(Qt::Key_Down);
            gesture::clickCell(g, ds.currentRow(), col(g, isPayment(d) ? u"KES_KUBUN"_s : u"N_KUBUN"_s));
        } else {
            gesture::clickCell(g, ds.currentRow(), col(g, isPayment(d) ? u"KES_KUBUN"_s : u"N_KUBUN"_s));
        }
        chooseKind(g, kind);
        typeCell(g, ds.currentRow(), amountField(d), amount);
        gesture::press(Qt::Key_Down);
    }
    // A discount line of project K1 on sub-account 91; posted by Down.
    void discountLine(TF_kessai_sub* d, const QString& amount)
    {
        TMultiTitleRxDBGrid* g = d->RxDBGrid1;
        if (g->model()->rowCount() == 0)
            gesture::click(g->viewport());
        const int row = d->discounts().currentRow();
        typeCell(g, row, u"HOJO_KAMOKU_ID"_s, u"91"_s);
        typeCell(g, row, u"KOJI_ID"_s, u"K1"_s);
        typeCell(g, row, u"KESSAI_KOMI"_s, amount);
        gesture::press(Qt::Key_Down);
    }
    // A posted line of 500 on a grid (0: the payments or kinds, 1: the discounts, on their page).
    void postedLine(LineEntryDialog* d, int grid)
    {
        if (grid == 0) {
            firstLine(d, u"現金"_s, u"500"_s);
            return;
        }
        page(d, 1);
        discountLine(static_cast<TF_kessai_sub*>(d), u"500"_s);
    }
    // Invoices of custRound waiting for their money: A1 220,000 and B1 110,000.
    void openContracts()
    {
        const fixture::SalesWorld& w = m.world;
        fixture::addInvoice(m.conn(), {w.custRound, QDate(2024, 3, 1), 200000, 20000, w.projectA, w.contractA});
        fixture::addInvoice(m.conn(), {w.custRound, QDate(2024, 3, 1), 100000, 10000, w.projectB, w.contractB});
        m.lookup->refreshLookup(u"CDS_T_KOJI"_s);
    }
    // The allocation's row of a contract, or of a total row by its kind.
    static int allocationRow(TF_nyukin_sub* d, const QString& kId)
    {
        ClientDataSet& t = d->allocation();
        for (int r = 0; r < t.viewRowCount(); ++r)
            if (t.cellValue(r, t.fieldByName(u"K_ID"_s).index()).toString() == kId)
                return r;
        return -1;
    }
    static int totalRow(TF_nyukin_sub* d, TDM_db_uriage::TmpRow kind)
    {
        ClientDataSet& t = d->allocation();
        for (int r = 0; r < t.viewRowCount(); ++r)
            if (t.cellValue(r, t.fieldByName(u"SORT_ID"_s).index()).toInt() == int(kind))
                return r;
        return -1;
    }
    static double allocated(TF_nyukin_sub* d, int row, const QString& f)
    {
        ClientDataSet& t = d->allocation();
        const QVariant v = t.cellValue(row, t.fieldByName(f).index());
        return v.metaType() == QMetaType::fromType<Money>() ? v.value<Money>().orZero().toDouble() : v.toDouble();
    }
    // A receipt with a cash line of amount and the open contracts read in on its project page.
    std::unique_ptr<TF_nyukin_sub> receiptWithAllocation(const QString& amount)
    {
        openContracts();
        auto owned = openNew(u"receipt"_s);
        std::unique_ptr<TF_nyukin_sub> d(static_cast<TF_nyukin_sub*>(owned.release()));
        showActive(d.get());
        firstLine(d.get(), u"現金"_s, amount);
        boxes->answer(QMessageBox::Yes);  // the bulk read of the open contracts
        page(d.get(), 1);
        return d;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.path());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir.path());
        settings.GRIDPass = dir.filePath(u"grids"_s);
        settings.GridSave = false;
        ScreenContext::setSettings(&settings);
        ScreenContext::setFiscalStart([] { return QDate(2024, 1, 1); });
    }
    void init()
    {
        QVERIFY(m.setUp());
        pw = fixture::buildPurchaseWorld(m.conn());
        shiire = std::make_unique<TDM_db_shiire>(&m.conn());
        DM_db_shiire = shiire.get();
        hojo = fixture::addSubAccount(m.conn(), u"410"_s, u"91"_s, u"材料値引"_s);
        for (const char* l : {"CDS_T_GYOSYA", "CDS_T_HOJO_KAMOKU", "CDS_T_KOJI", "CDS_T_KOSYU", "CDS_T_KAISYA"})
            m.lookup->refreshLookup(QString::fromLatin1(l));
        boxes = std::make_unique<Msg::Recorder>();
        settings.EnterKeyCopyFlg = false;
        Settings::open()->remove(u"Fkessai_sub"_s);
        Settings::open()->remove(u"Fnyukin_sub"_s);
    }
    void cleanup()
    {
        boxes.reset();
        DM_db_shiire = nullptr;
        shiire.reset();
        m.tearDown();
    }

    // An empty grid offers its first line when it is clicked: on the first column that takes typing.
    // A kind list does not open by itself (issue 94: it opened on every new line and took the keys
    // typed next); Alt+Down opens it, and on the payments' kind F4 too. The allocation takes its rows
    // from the commands only.
    void firstLineOfAnEmptyGrid_data()
    {
        QTest::addColumn<QString>("slip");
        QTest::addColumn<int>("grid");
        QTest::addColumn<int>("lines");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QStringList>("listKeys");  // the keys that open the column's list
        QTest::addColumn<bool>("dropsList");        // the kind of a line without one drops its list
        QTest::newRow("payment lines") << u"payment"_s << 0 << 1 << u"KES_KUBUN"_s << QStringList{u"Alt+Down"_s, u"F4"_s} << true;
        QTest::newRow("discount lines") << u"payment"_s << 1 << 1 << u"HOJO_KAMOKU_ID"_s << QStringList{} << false;
        QTest::newRow("kind lines") << u"receipt"_s << 0 << 1 << u"N_KUBUN"_s << QStringList{u"Alt+Down"_s} << true;
        QTest::newRow("allocation") << u"receipt"_s << 1 << 3 << QString() << QStringList{} << false;
    }
    void firstLineOfAnEmptyGrid()
    {
        QFETCH(QString, slip);
        QFETCH(int, grid);
        QFETCH(int, lines);
        auto d = openNew(slip);
        showActive(d.get());
        if (grid == 1)
            page(d.get(), 1);
        LineGrid* g = d->lineGrids().value(grid);
        QVERIFY(g);
        gesture::click(entryGrid(g)->viewport());
        QFETCH(QString, column);
        QFETCH(QStringList, listKeys);
        QCOMPARE(g->lines().viewRowCount(), lines);
        if (!column.isEmpty())
            QCOMPARE(field(entryGrid(g)), column);
        gesture::settle(20);
        QFETCH(bool, dropsList);
        QCOMPARE(bool(QApplication::activePopupWidget()), dropsList);
        if (dropsList) {
            closeList();
            gesture::press(Qt::Key_Escape);  // the cell's editor
        }
        for (const QString& keys : listKeys) {
            const QKeyCombination key = QKeySequence(keys)[0];
            gesture::press(key.key(), key.keyboardModifiers());
            QTRY_VERIFY_WITH_TIMEOUT(entryGrid(g)->isEditing(), 1000);
            auto* box = qobject_cast<QComboBox*>(entryGrid(g)->indexWidget(entryGrid(g)->currentIndex()));
            QVERIFY(box);
            QTRY_VERIFY_WITH_TIMEOUT(box->view()->isVisible(), 1000);
            closeList();
            gesture::press(Qt::Key_Escape);  // the cell's editor
            QVERIFY(!entryGrid(g)->isEditing());
        }
        close(d.get());
    }

    // One Enter on an empty cell moves on (issue 83, item 8: it opened the cell's editor, and the amount
    // typed next went into the wrong column).
    void enterOnAnEmptyCell_data()
    {
        QTest::addColumn<QString>("slip");
        QTest::addColumn<int>("grid");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::newRow("payment lines") << u"payment"_s << 0 << u"TEGATA_KIJITSU"_s << u"KESSAI_KOMI"_s;
        QTest::newRow("discount lines") << u"payment"_s << 1 << u"KOSYU_ID"_s << u"KESSAI_KOMI"_s;
        QTest::newRow("kind lines") << u"receipt"_s << 0 << u"TEGATA_KIJITSU"_s << u"NYUKIN_KOMI"_s;
    }
    void enterOnAnEmptyCell()
    {
        QFETCH(QString, slip);
        QFETCH(int, grid);
        QFETCH(QString, from);
        QFETCH(QString, to);
        auto d = openNew(slip);
        showActive(d.get());
        LineGrid* g = d->lineGrids().value(grid);
        TMultiTitleRxDBGrid* view = g->grid();
        if (grid == 0) {
            gesture::click(view->viewport());
            chooseKind(view, u"現金"_s);
        } else {
            page(d.get(), 1);
            gesture::click(view->viewport());
            gesture::enter(u"91"_s);
            gesture::enter(u"K1"_s);
        }
        closeList();
        gesture::clickCell(view, 0, col(view, from));
        gesture::press(Qt::Key_Return);
        QCOMPARE(field(view), to);
        QVERIFY(!view->isEditing());
        gesture::enter(u"1000"_s);
        QCOMPARE(g->rows().cellValue(0, to).toDouble(), 1000.0);
        QVERIFY(g->rows().cellValue(0, from).isNull());
        close(d.get());
    }

    // With Enter-copy on, one Enter on the empty amount of a new line takes the line above's and moves on.
    void enterCopiesTheLineAbove_data()
    {
        QTest::addColumn<QString>("slip");
        QTest::addColumn<int>("grid");
        QTest::addColumn<QString>("amount");
        QTest::newRow("payment lines") << u"payment"_s << 0 << u"KESSAI_KOMI"_s;
        QTest::newRow("discount lines") << u"payment"_s << 1 << u"KESSAI_KOMI"_s;
        QTest::newRow("kind lines") << u"receipt"_s << 0 << u"NYUKIN_KOMI"_s;
    }
    void enterCopiesTheLineAbove()
    {
        QFETCH(QString, slip);
        QFETCH(int, grid);
        QFETCH(QString, amount);
        settings.EnterKeyCopyFlg = true;
        auto d = openNew(slip);
        showActive(d.get());
        LineGrid* g = d->lineGrids().value(grid);
        postedLine(d.get(), grid);
        closeList();
        TMultiTitleRxDBGrid* view = g->grid();
        QCOMPARE(gesture::currentCell(view).first, 1);  // the line Down offered
        gesture::clickCell(view, 1, col(view, amount));
        closeList();
        gesture::press(Qt::Key_Return);
        QCOMPARE(g->rows().cellValue(1, amount).toDouble(), 500.0);
        QVERIFY(field(view) != amount);
        close(d.get());
    }

    // Tab in the last column goes on as Enter does (issue 83, item 8: it went back to the first column
    // of the same line): the line is posted and the next one offered on its first column.
    void tabInTheLastColumn_data()
    {
        QTest::addColumn<QString>("slip");
        QTest::addColumn<int>("grid");
        QTest::addColumn<QString>("first");
        QTest::newRow("payment lines") << u"payment"_s << 0 << u"KES_KUBUN"_s;
        QTest::newRow("discount lines") << u"payment"_s << 1 << u"HOJO_KAMOKU_ID"_s;
        QTest::newRow("kind lines") << u"receipt"_s << 0 << u"N_KUBUN"_s;
    }
    void tabInTheLastColumn()
    {
        QFETCH(QString, slip);
        QFETCH(int, grid);
        QFETCH(QString, first);
        auto d = openNew(slip);
        showActive(d.get());
        LineGrid* g = d->lineGrids().value(grid);
        postedLine(d.get(), grid);
        TMultiTitleRxDBGrid* view = g->grid();
        const QString remark = view->column(view->columnCount() - 1).fieldName;
        closeList();
        gesture::clickCell(view, 0, col(view, remark));
        gesture::type(u"memo"_s);
        gesture::press(Qt::Key_Tab);
        closeList();
        QCOMPARE(g->lines().state(), ClientDataSet::State::Insert);  // the next line, offered
        QCOMPARE(g->rows().cellValue(0, remark).toString(), u"memo"_s);
        QCOMPARE(gesture::currentCell(view).first, 1);
        QCOMPARE(field(view), first);
        close(d.get());
    }

    // A new line nobody typed into goes round alike by Tab and by Enter, with Enter-copy on: past its
    // last column it is the same untouched line again, on its first column, and nothing is said. The
    // first line has no line above to copy from, so Enter leaves it untouched as Tab does.
    void untouchedLineGoesRound_data()
    {
        QTest::addColumn<QString>("slip");
        QTest::addColumn<int>("grid");
        QTest::addColumn<int>("key");
        for (const auto& [name, key] : {std::pair{"Tab", Qt::Key_Tab}, std::pair{"Enter", Qt::Key_Return}}) {
            QTest::addRow("payment lines, %s", name) << u"payment"_s << 0 << int(key);
            QTest::addRow("discount lines, %s", name) << u"payment"_s << 1 << int(key);
            QTest::addRow("kind lines, %s", name) << u"receipt"_s << 0 << int(key);
        }
    }
    void untouchedLineGoesRound()
    {
        QFETCH(QString, slip);
        QFETCH(int, grid);
        QFETCH(int, key);
        settings.EnterKeyCopyFlg = true;
        auto d = openNew(slip);
        showActive(d.get());
        if (grid == 1)
            page(d.get(), 1);
        LineGrid* g = d->lineGrids().value(grid);
        TMultiTitleRxDBGrid* view = g->grid();
        gesture::click(view->viewport());
        closeList();
        const QString first = field(view);
        boxes->clear();
        int steps = 0;
        do {
            gesture::press(Qt::Key(key));
            closeList();
        } while (++steps < 20 && field(view) != first && boxes->texts().isEmpty());
        QCOMPARE(boxes->texts(), QStringList{});
        QVERIFY(steps > 2);
        QCOMPARE(field(view), first);
        QCOMPARE(gesture::currentCell(view).first, 0);
        QCOMPARE(g->lines().viewRowCount(), 1);
        QCOMPARE(g->lines().state(), ClientDataSet::State::Insert);
        QVERIFY(!g->lines().isModified());
        close(d.get());
    }

    // Ctrl+F1 sets the focused column's input method again after it was switched by hand, on both
    // grids of the payment slip; Ctrl+Shift+W is no command of the slip.
    void inputMethodKey_data()
    {
        QTest::addColumn<int>("grid");
        QTest::addColumn<QString>("column");
        QTest::addColumn<bool>("closed");
        QTest::newRow("payment amount") << 0 << u"KESSAI_KOMI"_s << true;
        QTest::newRow("payment remark") << 0 << u"BIKOU"_s << false;
        QTest::newRow("discount amount") << 1 << u"KESSAI_KOMI"_s << true;
    }
    void inputMethodKey()
    {
        QFETCH(int, grid);
        QFETCH(QString, column);
        QFETCH(bool, closed);
        auto d = openNew(u"payment"_s);
        showActive(d.get());
        if (grid == 1)
            page(d.get(), 1);
        TMultiTitleRxDBGrid* view = d->lineGrids().value(grid)->grid();
        gesture::click(view->viewport());
        closeList();
        gesture::clickCell(view, 0, col(view, column));
        closeList();
        QCOMPARE(QApplication::focusWidget(), view);
        auto latin = [view] { return bool(view->inputMethodHints() & Qt::ImhPreferLatin); };
        // The mode the other way round, as the user's own switch leaves it.
        view->setInputMethodHints(closed ? view->inputMethodHints() & ~Qt::ImhPreferLatin : view->inputMethodHints() | Qt::ImhPreferLatin);
        gesture::press(Qt::Key_W, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(latin(), !closed);
        gesture::press(Qt::Key_F1, Qt::ControlModifier);
        QCOMPARE(latin(), closed);
        QCOMPARE(boxes->texts(), QStringList());
        close(d.get());
    }

    // A line its check refuses is said at once as a warning, on every grid, and stays as typed; a page
    // is not left while its line is refused (both inside the slip's guard).
    void refusedLineIsSaid_data()
    {
        QTest::addColumn<QString>("slip");
        QTest::addColumn<int>("grid");
        QTest::addColumn<QString>("message");
        QTest::newRow("payment lines") << u"payment"_s << 0 << u"支払区分を選択してください。"_s;
        QTest::newRow("discount lines") << u"payment"_s << 1 << u"工事を指定してください。"_s;
        QTest::newRow("kind lines") << u"receipt"_s << 0 << u"入金区分を選択してください。"_s;
    }
    void refusedLineIsSaid()
    {
        QFETCH(QString, slip);
        QFETCH(int, grid);
        QFETCH(QString, message);
        auto d = openNew(slip);
        showActive(d.get());
        if (grid == 1)
            page(d.get(), 1);
        LineGrid* g = d->lineGrids().value(grid);
        TMultiTitleRxDBGrid* view = g->grid();
        gesture::click(view->viewport());
        closeList();
        typeCell(view, 0, grid == 0 ? amountField(d.get()) : u"KESSAI_KOMI"_s, u"700"_s);
        boxes->clear();
        gesture::press(Qt::Key_Down);
        QCOMPARE(boxes->texts(), QStringList{message});
        QCOMPARE(boxes->last().icon, Msg::Icon::Warning);
        QCOMPARE(g->lines().state(), ClientDataSet::State::Insert);
        QCOMPARE(g->lines().viewRowCount(), 1);

        boxes->clear();
        page(d.get(), grid == 0 ? 1 : 0);
        QCOMPARE(pages(d.get())->currentIndex(), grid);
        QCOMPARE(boxes->texts(), QStringList{message});
        close(d.get());
    }

    // F3 acts on the grid the user is in and asks that grid's question, on a new line nobody typed
    // into too. F8 copies from the line above in the grid the user is in.
    void deleteAndCopyOnTheGridInUse_data()
    {
        QTest::addColumn<QString>("slip");
        QTest::addColumn<int>("grid");
        QTest::addColumn<QString>("question");
        QTest::newRow("payment lines") << u"payment"_s << 0 << u"選択している支払を削除してよろしいですか？"_s;
        QTest::newRow("discount lines") << u"payment"_s << 1 << u"選択している値引を削除してよろしいですか？"_s;
        QTest::newRow("kind lines") << u"receipt"_s << 0 << u"選択している入金を削除してよろしいですか？"_s;
    }
    void deleteAndCopyOnTheGridInUse()
    {
        QFETCH(QString, slip);
        QFETCH(int, grid);
        QFETCH(QString, question);
        auto d = openNew(slip);
        showActive(d.get());
        LineGrid* g = d->lineGrids().value(grid);
        postedLine(d.get(), grid);
        TMultiTitleRxDBGrid* view = g->grid();
        const QString amount = grid == 0 ? amountField(d.get()) : u"KESSAI_KOMI"_s;
        closeList();
        QCOMPARE(g->lines().viewRowCount(), 2);  // the posted line and the one Down offered
        boxes->clear();
        boxes->answer(QMessageBox::Yes);
        gesture::press(Qt::Key_F3);
        QCOMPARE(boxes->texts(), QStringList{question});
        QCOMPARE(g->lines().viewRowCount(), 1);

        gesture::press(Qt::Key_Down);
        gesture::clickCell(view, 1, col(view, amount));
        gesture::press(Qt::Key_F8);
        QCOMPARE(g->rows().cellValue(1, amount).toDouble(), 500.0);

        boxes->clear();
        boxes->answer(QMessageBox::Yes);
        gesture::press(Qt::Key_F3);  // the copied line is something to lose
        QCOMPARE(boxes->texts(), QStringList{question});
        QCOMPARE(g->lines().viewRowCount(), 1);
        QCOMPARE(g->lines().recordCount(), 1);
        close(d.get());
    }

    // The allocation takes its rows from the commands only: a total row takes no typing and no F3,
    // a contract row goes after its question; one Enter on an empty amount moves to the next row.
    void allocationRowsByCommandsOnly()
    {
        auto d = receiptWithAllocation(u"1000"_s);
        const QString cash = u"K"_s + kCash;
        TMultiTitleRxDBGrid* g = d->RxDBGrid2;
        QCOMPARE(d->allocation().recordCount(), 5);  // two contracts, three total rows
        const int total = totalRow(d.get(), TDM_db_uriage::TmpRow::ByKind);
        gesture::clickCell(g, total, col(g, cash));
        gesture::type(u"9"_s);
        QVERIFY(!g->isEditing());
        boxes->clear();
        gesture::press(Qt::Key_F3);
        QVERIFY(boxes->boxes().isEmpty());
        QCOMPARE(d->allocation().recordCount(), 5);

        const int a = allocationRow(d.get(), m.world.contractA);
        gesture::clickCell(g, a, col(g, cash));
        gesture::press(Qt::Key_Return);
        QCOMPARE(gesture::currentCell(g).first, a + 1);
        QCOMPARE(field(g), cash);
        gesture::enter(u"400"_s);
        QCOMPARE(allocated(d.get(), a + 1, cash), 400.0);
        QCOMPARE(allocated(d.get(), a, cash), 0.0);

        boxes->answer(QMessageBox::Yes);
        gesture::clickCell(g, a, col(g, cash));
        gesture::press(Qt::Key_F3);
        QCOMPARE(boxes->texts(), QStringList{u"選択している工事を削除してよろしいですか？"_s});
        QCOMPARE(d->allocation().recordCount(), 4);
        close(d.get());
    }

    // F4 on the header's code opens the list of its kind at the code shown; the choice goes into the
    // header (the receipt's customer went to its kind lines and was lost), its name follows, and it
    // is a change a cancel asks about.
    void headerPickerStoresTheChoice_data()
    {
        QTest::addColumn<QString>("slip");
        QTest::newRow("payment's vendor") << u"payment"_s;
        QTest::newRow("receipt's customer") << u"receipt"_s;
    }
    void headerPickerStoresTheChoice()
    {
        QFETCH(QString, slip);
        const bool payment = slip == u"payment";
        const QString chosen = payment ? pw.vendorTrunc : m.world.custTrunc;
        const QString column = payment ? u"GYOSYA_ID"_s : u"CUST_ID"_s;
        QStringList started;
        PickerRegistry::instance().add(payment ? PickerKind::GyosyaList : PickerKind::CustList,
                                       [&] { return std::make_unique<ChoosingPicker>(column, chosen, &started); }, [] { return false; });
        const auto forget = qScopeGuard([payment] { PickerRegistry::instance().remove(payment ? PickerKind::GyosyaList : PickerKind::CustList); });
        auto d = openNew(slip);
        showActive(d.get());
        QCOMPARE(gesture::focused()->objectName(), payment ? u"E_GYOSYA_CD"_s : u"DBE_CUST_ID"_s);
        gesture::press(Qt::Key_F4);
        QCOMPARE(started.value(0), payment ? u"V1"_s : u"C1"_s);
        ClientDataSet& h = payment ? static_cast<TF_kessai_sub*>(d.get())->header() : static_cast<TF_nyukin_sub*>(d.get())->header();
        QCOMPARE(h.fieldByName(column).asString(), chosen);
        QCOMPARE(qobject_cast<QLineEdit*>(gesture::focused())->text(), payment ? u"V2"_s : u"C2"_s);
        QVERIFY(boxes->texts().isEmpty());
        boxes->answer(QMessageBox::No);
        gesture::press(Qt::Key_F12);
        QCOMPARE(boxes->texts(), QStringList{u"中止してよろしいですか？\r\n\r\n※現在編集中の内容は破棄されます。"_s});
        close(d.get());
    }

    // An untouched new slip closes without a question and gives its number back; one with a line asks
    // (the presets and figures written while it opened are nothing to lose).
    void untouchedNewSlipAsksNothing_data()
    {
        QTest::addColumn<QString>("slip");
        QTest::newRow("payment") << u"payment"_s;
        QTest::newRow("receipt") << u"receipt"_s;
    }
    void untouchedNewSlipAsksNothing()
    {
        QFETCH(QString, slip);
        auto d = openNew(slip);
        const QString id = d->KEY_ID;
        showActive(d.get());
        gesture::click(d->DBGrid1->viewport());  // the line an empty grid offers is no change either
        closeList();
        gesture::press(Qt::Key_F12);
        QCOMPARE(boxes->texts(), QStringList());
        QVERIFY(!d->isVisible());
        const QString table = slip == u"payment" ? u"T_KES_MIDASHI WHERE KES_GROUP_ID"_s : u"T_N_MIDASHI WHERE N_GROUP_ID"_s;
        QCOMPARE(m.scalar(u"SELECT COUNT(*) FROM %1 = :G"_s.arg(table), {{u"G"_s, id}}).toInt(), 0);

        auto typed = openNew(slip);
        showActive(typed.get());
        firstLine(typed.get(), u"現金"_s, u"500"_s);
        boxes->answer(QMessageBox::No);
        gesture::press(Qt::Key_F12);
        QCOMPARE(boxes->texts(), QStringList{u"中止してよろしいですか？\r\n\r\n※現在編集中の内容は破棄されます。"_s});
        QVERIFY(typed->isVisible());
        close(typed.get());
    }

    // F11 registers with the slip disabled while the save runs, and enabled again afterwards.
    void registerDisablesTheSlip_data()
    {
        QTest::addColumn<QString>("slip");
        QTest::newRow("payment") << u"payment"_s;
        QTest::newRow("receipt") << u"receipt"_s;
    }
    void registerDisablesTheSlip()
    {
        QFETCH(QString, slip);
        std::unique_ptr<LineEntryDialog> d;
        if (slip == u"payment") {
            d = openNew(slip);
            showActive(d.get());
            firstLine(d.get(), u"現金"_s, u"500"_s);
            boxes->answer(QMessageBox::Yes);  // payments other than the month's purchases
        } else {
            d = receiptWithAllocation(u"500"_s);
            auto* r = static_cast<TF_nyukin_sub*>(d.get());
            typeCell(r->RxDBGrid2, allocationRow(r, m.world.contractA), u"K"_s + kCash, u"500"_s);
        }
        EnabledWatch watch;
        d->installEventFilter(&watch);
        showActive(d.get());
        gesture::press(Qt::Key_F11);
        QVERIFY2(d->COMMIT_FLG, qPrintable(boxes->texts().join(u" | "_s)));
        QCOMPARE(watch.seen, (QStringList{u"off"_s, u"on"_s}));
    }

    // The payment slip's footers follow every posted line of both grids: 合計 under the payments,
    // ① (the discount-kind payments), ② (the discount lines) and their difference under the discounts.
    void paymentFootersFollowEveryLine()
    {
        auto owned = openNew(u"payment"_s);
        auto* d = static_cast<TF_kessai_sub*>(owned.get());
        showActive(d);
        firstLine(d, u"値引"_s, u"10000"_s);
        QCOMPARE(sum(d->P_BOTTOM, u"SUM_KESSAI_KOMI"_s), u"10,000"_s);
        QCOMPARE(d->E_NEBIKI_KOMI->text(), u"10,000"_s);
        QCOMPARE(d->E_SAI->text(), u"10,000"_s);
        page(d, 1);
        discountLine(d, u"4000"_s);
        QCOMPARE(d->E_NEBIKI_SUM->text(), u"4,000"_s);
        QCOMPARE(d->E_SAI->text(), u"6,000"_s);
        page(d, 0);
        typeCell(d->RxDBGrid3, 0, u"KESSAI_KOMI"_s, u"12000"_s);
        gesture::press(Qt::Key_Down);  // the changed line posted
        QCOMPARE(sum(d->P_BOTTOM, u"SUM_KESSAI_KOMI"_s), u"12,000"_s);
        QCOMPARE(d->E_NEBIKI_KOMI->text(), u"12,000"_s);
        QCOMPARE(d->E_SAI->text(), u"8,000"_s);
        close(d);
    }

    // The receipt's 合計 follows every posted kind line, and with it the 区分別合計 row of the allocation;
    // each amount allocated moves the project total and the difference at once.
    void receiptFiguresFollowEveryLine()
    {
        auto d = receiptWithAllocation(u"33000"_s);
        QCOMPARE(sum(d->P_BOTTOM, u"SUM_NYUKIN_KOMI"_s), u"33,000"_s);
        const QString cash = u"K"_s + kCash;
        QCOMPARE(allocated(d.get(), totalRow(d.get(), TDM_db_uriage::TmpRow::ByKind), cash), 33000.0);
        QCOMPARE(allocated(d.get(), totalRow(d.get(), TDM_db_uriage::TmpRow::Difference), cash), -33000.0);
        typeCell(d->RxDBGrid2, allocationRow(d.get(), m.world.contractA), cash, u"33000"_s);
        QCOMPARE(allocated(d.get(), totalRow(d.get(), TDM_db_uriage::TmpRow::ByProject), cash), 33000.0);
        QCOMPARE(allocated(d.get(), totalRow(d.get(), TDM_db_uriage::TmpRow::Difference), cash), 0.0);

        page(d.get(), 0);
        typeCell(d->RxDBGrid3, 0, u"NYUKIN_KOMI"_s, u"44000"_s);
        gesture::press(Qt::Key_Down);
        QCOMPARE(sum(d->P_BOTTOM, u"SUM_NYUKIN_KOMI"_s), u"44,000"_s);
        QCOMPARE(allocated(d.get(), totalRow(d.get(), TDM_db_uriage::TmpRow::ByKind), cash), 44000.0);
        QCOMPARE(allocated(d.get(), totalRow(d.get(), TDM_db_uriage::TmpRow::Difference), cash), -11000.0);
        close(d.get());
    }

    // Regression (issue 94): the second page was out of reach of the keys. Its Alt key left the focus
    // on the tabs (F4 and typing went nowhere), and Enter from the header's last field went past the
    // page's grid to 登録. Both put the keys into the grid of the page shown; back on the first page
    // they are in its lines.
    void secondPageByKeys_data()
    {
        QTest::addColumn<QString>("slip");
        QTest::newRow("payment's discounts") << u"payment"_s;
        QTest::newRow("receipt's allocation") << u"receipt"_s;
    }
    void secondPageByKeys()
    {
        QFETCH(QString, slip);
        auto d = openNew(slip);
        showActive(d.get());
        TMultiTitleRxDBGrid* second = entryGrid(d->lineGrids().value(1));
        boxes->answer(QMessageBox::No);  // the receipt's bulk read
        page(d.get(), 1);
        QCOMPARE(pages(d.get())->currentIndex(), 1);
        QVERIFY2(gesture::hasFocusWithin(second), qPrintable(focusName()));
        page(d.get(), 0);
        QVERIFY2(gesture::hasFocusWithin(d->DBGrid1), qPrintable(focusName()));
        page(d.get(), 1);
        gesture::click(d->findChild<QWidget*>(isPayment(d.get()) ? u"E_KESSAI_DATE"_s : u"DBE_NYUKIN_DATE"_s));
        gesture::press(Qt::Key_Return);
        QVERIFY2(gesture::hasFocusWithin(second), qPrintable(focusName()));
        QVERIFY(d->isVisible());
        close(d.get());
    }

    // Regression (issue 94): F4 on the discount page did nothing. It opens the list of the cell the page
    // starts on, and the choice goes into the line.
    void f4OnTheDiscountPage()
    {
        QStringList started;
        PickerRegistry::instance().add(PickerKind::HojoKamokuList,
                                       [&] { return std::make_unique<ChoosingPicker>(u"HOJO_KAMOKU_ID"_s, hojo, &started); },
                                       [] { return false; });
        const auto forget = qScopeGuard([] { PickerRegistry::instance().remove(PickerKind::HojoKamokuList); });
        auto owned = openNew(u"payment"_s);
        auto* d = static_cast<TF_kessai_sub*>(owned.get());
        showActive(d);
        page(d, 1);
        gesture::press(Qt::Key_F4);
        QCOMPARE(started.size(), 1);
        QCOMPARE(d->discounts().fieldByName(u"HOJO_KAMOKU_ID"_s).asString(), hojo);
        QVERIFY(gesture::hasFocusWithin(d->RxDBGrid1));
        QCOMPARE(field(d->RxDBGrid1), u"KOJI_ID"_s);
        close(d);
    }

    // Regression (issue 94): an amount typed after 残高リスト had added a contract was lost. The keys are
    // on the new row's first amount, and what is typed there is kept.
    void amountAfterTheBalanceList()
    {
        registerContractScreens(PickerRegistry::instance());
        openContracts();
        auto owned = openNew(u"receipt"_s);
        auto* d = static_cast<TF_nyukin_sub*>(owned.get());
        showActive(d);
        firstLine(d, u"現金"_s, u"500"_s);
        boxes->answer(QMessageBox::No);  // no bulk read
        page(d, 1);
        testutil::whenModal<TF_minyukin_list>([&](TF_minyukin_list* list) {
            QVERIFY(list->list().locate(u"K_ID"_s, {m.world.contractB}));
            gesture::clickCell(list->RxDBGrid1, list->list().currentRow(), 0);
            gesture::press(Qt::Key_Return);
        });
        gesture::press(Qt::Key_M, Qt::AltModifier);
        gesture::settle(20);
        const QString cash = u"K"_s + kCash;
        const int b = allocationRow(d, m.world.contractB);
        QVERIFY(b >= 0);
        QVERIFY2(gesture::hasFocusWithin(d->RxDBGrid2), qPrintable(focusName()));
        QCOMPARE(gesture::currentCell(d->RxDBGrid2).first, b);
        QCOMPARE(field(d->RxDBGrid2), cash);
        gesture::enter(u"500"_s);
        QCOMPARE(allocated(d, b, cash), 500.0);
        QCOMPARE(allocated(d, totalRow(d, TDM_db_uriage::TmpRow::Difference), cash), 0.0);
        close(d);
    }

    // Regression (issue 83, item 12): an electronic receivable without its due date was refused only
    // at F11; leaving its line by the arrow keys or a click now says why it stays.
    void densaiWithoutDueDateSaidOnLeaving()
    {
        auto d = openNew(u"receipt"_s);
        showActive(d.get());
        firstLine(d.get(), u"現金"_s, u"500"_s);
        TMultiTitleRxDBGrid* g = d->DBGrid1;
        closeList();
        gesture::clickCell(g, 1, col(g, u"N_KUBUN"_s));
        chooseKind(g, u"でんさい"_s);
        typeCell(g, 1, u"NYUKIN_KOMI"_s, u"800"_s);
        boxes->clear();
        gesture::press(Qt::Key_Up);
        gesture::settle(10);
        QCOMPARE(boxes->texts(), QStringList{u"期日を入力してください。"_s});
        QCOMPARE(d->lines().currentRow(), 1);
        boxes->clear();
        gesture::clickCell(g, 0, col(g, u"BIKOU2"_s));
        gesture::settle(10);
        QCOMPARE(boxes->texts(), QStringList{u"期日を入力してください。"_s});
        QCOMPARE(d->lines().currentRow(), 1);
        close(d.get());
    }

    // Entering the kind of a line without one drops the kinds' list by itself (receipt and payment
    // Parts); a line with a kind does not. Enter from the kind goes on to the very next cell, whatever
    // the kind (issue 94 had it pass 記録番号 and 期日, which the Parts do not).
    void kindListOnEntry_data()
    {
        QTest::addColumn<QString>("slip");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("next");
        QTest::newRow("payment lines") << u"payment"_s << u"KES_KUBUN"_s << u"N_SYU_ID"_s;
        QTest::newRow("kind lines") << u"receipt"_s << u"N_KUBUN"_s << u"TEGATA_NO"_s;
    }
    void kindListOnEntry()
    {
        QFETCH(QString, slip);
        QFETCH(QString, kind);
        QFETCH(QString, next);
        auto d = openNew(slip);
        showActive(d.get());
        TMultiTitleRxDBGrid* g = d->DBGrid1;
        gesture::click(g->viewport());
        QCOMPARE(field(g), kind);
        QTRY_VERIFY_WITH_TIMEOUT(QApplication::activePopupWidget(), 1000);
        auto* box = qobject_cast<QComboBox*>(g->indexWidget(g->currentIndex()));
        QVERIFY(box);
        // The list takes the keys: the first kind, chosen by Enter, which goes on to the next cell
        // (the editor stayed open on the list, and what was typed next searched the kinds).
        QCOMPARE(gesture::focused()->window(), QApplication::activePopupWidget());
        const QString first = box->itemText(0);
        gesture::press(Qt::Key_Home);
        gesture::press(Qt::Key_Return);
        QCOMPARE(d->lines().fieldByName(kind).asString(), first);
        QCOMPARE(field(g), next);
        QVERIFY(!QApplication::activePopupWidget());
        QVERIFY(!g->isEditing());
        // Back on the kind of a line that has one: no list.
        gesture::clickCell(g, 0, col(g, amountField(d.get())));
        gesture::clickCell(g, 0, col(g, kind));
        gesture::settle(20);
        QVERIFY(!QApplication::activePopupWidget());
        close(d.get());
    }

    // Regression (issue 100): Alt+Down on a kind cell holding 振込 opened the list on 現金, so Down ×2
    // and Enter chose 小切手. The list opens on the cell's value: two below 振込 is 手形.
    void kindListOpensOnTheCellsValue()
    {
        auto d = openNew(u"payment"_s);
        showActive(d.get());
        TMultiTitleRxDBGrid* g = d->DBGrid1;
        gesture::click(g->viewport());
        chooseKind(g, u"振込"_s);
        closeList();
        gesture::clickCell(g, 0, col(g, u"KES_KUBUN"_s));
        closeList();
        QCOMPARE(d->lines().fieldByName(u"KES_KUBUN"_s).asString(), u"振込"_s);
        gesture::press(Qt::Key_Down, Qt::AltModifier);
        QTRY_VERIFY_WITH_TIMEOUT(QApplication::activePopupWidget(), 1000);
        gesture::pressTimes(Qt::Key_Down, 2);
        gesture::press(Qt::Key_Return);
        QCOMPARE(d->lines().fieldByName(u"KES_KUBUN"_s).asString(), u"手形"_s);
        close(d.get());
    }

    // Regression (issue 100): Enter after the last contract's amount moved onto the total rows, where
    // the digits typed next vanished. The total rows are out of the Enter path: the cursor stays on the
    // contract, and what is typed next is its amount.
    void enterStaysOffTheTotalRows()
    {
        auto d = receiptWithAllocation(u"1000"_s);
        const QString cash = u"K"_s + kCash;
        TMultiTitleRxDBGrid* g = d->RxDBGrid2;
        const int b = allocationRow(d.get(), m.world.contractB);
        QVERIFY(b >= 0);
        QVERIFY(d->allocation().viewRowCount() > b + 1);  // total rows below it
        gesture::clickCell(g, b, col(g, cash));
        gesture::enter(u"300"_s);
        QCOMPARE(gesture::currentCell(g).first, b);
        QCOMPARE(allocated(d.get(), b, cash), 300.0);
        gesture::enter(u"7"_s);
        QCOMPARE(gesture::currentCell(g).first, b);
        QCOMPARE(allocated(d.get(), b, cash), 7.0);
        close(d.get());
    }

    // Tab on the project rows goes as Enter does: from a contract's amount past the read-only 入金合計
    // and 繰越残高 to the next contract's amount; from the fixed columns, which take no typing, on to
    // the row's amount. What is typed next is that amount. Regression: Tab stopped on each read-only
    // cell of both grids, where the digits typed vanished.
    void tabOnTheProjectRows_data()
    {
        QTest::addColumn<bool>("fromFixed");
        QTest::addColumn<int>("down");  // rows below contract A's
        QTest::newRow("amount to the next contract's") << false << 1;
        QTest::newRow("fixed columns to the amount") << true << 0;
    }
    void tabOnTheProjectRows()
    {
        QFETCH(bool, fromFixed);
        QFETCH(int, down);
        auto d = receiptWithAllocation(u"1000"_s);
        const QString cash = u"K"_s + kCash;
        const int a = allocationRow(d.get(), m.world.contractA);
        QVERIFY(a >= 0);
        if (fromFixed)
            gesture::clickCell(d->RxDBGrid1, a, col(d->RxDBGrid1, u"KOJI_ID"_s));
        else
            gesture::clickCell(d->RxDBGrid2, a, col(d->RxDBGrid2, cash));
        gesture::press(Qt::Key_Tab);
        QVERIFY(gesture::hasFocusWithin(d->RxDBGrid2));
        QCOMPARE(gesture::currentCell(d->RxDBGrid2).first, a + down);
        QCOMPARE(field(d->RxDBGrid2), cash);
        gesture::enter(u"7"_s);
        QCOMPARE(allocated(d.get(), a + down, cash), 7.0);
        close(d.get());
    }

    // With kind lines and nothing allocated, F11 says 「「工事別内訳」を入力してください。」 first and only
    // then shows the project page, whose bulk-read question follows.
    void nothingAllocatedSaidBeforeTheBulkRead()
    {
        auto owned = openNew(u"receipt"_s);
        auto* d = static_cast<TF_nyukin_sub*>(owned.get());
        showActive(d);
        firstLine(d, u"現金"_s, u"1000"_s);
        closeList();
        boxes->clear();
        boxes->answer(QMessageBox::Ok);
        boxes->answer(QMessageBox::No);
        gesture::press(Qt::Key_F11);
        QCOMPARE(boxes->texts(), (QStringList{u"「工事別内訳」を入力してください。"_s, u"未入金残高のある工事を一括で読み込みますか？"_s}));
        QCOMPARE(pages(d)->currentIndex(), 1);
        QVERIFY(!d->COMMIT_FLG);
        close(d);
    }
};

VELNA_TEST_MAIN(tst_SlipGrids)
#include "tst_slipgrids.moc"
