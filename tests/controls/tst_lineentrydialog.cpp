// The line-entry dialog base through a probe slip on T_DENPYO, driven by keys: insert keeps the line
// order, the Up copy, the Enter path, the close box after a failed save, the check marks, the data
// grid's Down and Esc on the last and a new line, Enter on a filled cell and after a picker.
#include <Gestures.h>
#include <ModalDialogs.h>
#include <TestDb.h>
#include <controls/LineEntryDialog.h>
#include <controls/LineNavigation.h>
#include <controls/MessageBox.h>
#include <controls/ScreenContext.h>
#include <data/DMdb_lookup.h>
#include <data/DMdb_m.h>
#include <platform/Settings.h>
#include <sql/Query.h>

#include <QDir>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <TestMain.h>

using namespace Qt::StringLiterals;

namespace {

// The one slip group of all test lines. addLines writes it, openLines binds it, beforePost stamps
// it on new lines and storedRemarks filters by it, so a line stored under another group would drop
// out of both the dialog and the checks.
const QString kGroup = u"0000000500"_s;

// A slip of remarks, quantities and prices; the amount follows quantity × price.
class ProbeSlip : public LineEntryDialog {
    Q_OBJECT
public:
    // Read by the save callback at each call, so a test may set it after construction. While true,
    // the save returns false before applyUpdates is reached and the changes stay pending in the
    // dataset.
    bool failSave = false;
    // Counts the attempts to save, refused ones included, because the callback increments it
    // before it looks at failSave.
    int saves = 0;

    // The base is constructed before failSave and saves get their initial values, so declaration()
    // may only keep the pointer to this for later calls and must not read members through it.
    explicit ProbeSlip(ClientDataSet* lines, QList<LineGrid::CellStyle> styles = {})
        : LineEntryDialog(nullptr, {.form = u"F_probe_sub"_s, .caption = u"仕入伝票"_s, .dataset = lines, .settingsGroup = u"Fprobe_sub"_s},
                          declaration(lines, this, std::move(styles)))
    {
        lineGrid()->column({u"DISP_CHK_FLG"_s, u"確;認"_s, 22});
        // The date's picker stands for any picker: it sets a value and moves on.
        LineColumn date{u"NOHIN_DATE"_s, u"納品日"_s, 80, Qt::AlignHCenter};
        // Order matters: the open editor goes first so that its text can't compete with the picked
        // date, then the value is set, and only then does the cursor leave the cell. The line is
        // left unposted.
        date.picker = [this] {
            lineGrid()->dropEditor();
            ClientDataSet& l = this->lines();
            // On a new line, or one already being edited, the dataset takes values as it is; only
            // a browsed line has to be switched to edit before setValue.
            if (l.state() == ClientDataSet::State::Browse)
                l.edit();
            l.fieldByName(u"NOHIN_DATE"_s).setValue(QDate(2024, 4, 15));
            lineGrid()->navigation().moveToNextColumn();
        };
        lineGrid()->column(date);
        lineGrid()->column({.field = u"DENPYO_BIKOU"_s, .caption = u"備考"_s, .width = 180, .ime = Ime::Configurable, .imeLabel = u"備考(&B)"_s});
        lineGrid()->column({u"SU"_s, u"数量"_s, 50, Qt::AlignRight});
        lineGrid()->column({u"TANI"_s, u"単位"_s, 40});
        lineGrid()->column({u"TANKA"_s, u"単価"_s, 70, Qt::AlignRight});
        LineColumn amount{u"TAX"_s, u"税抜金額;消費税"_s, 90, Qt::AlignRight};
        // One column shows two fields on two lines: the amount above and the tax below, or the two
        // subtotal fields on a subtotal row. For the first line of addLines these are the values
        // 100 and 10.
        amount.draw = [this](int row, GridCellStyle& st) {
            const bool subtotal = lineGrid()->rows().isSubtotal(row);
            st.content = lineGrid()->rows().cellText(row, subtotal ? u"SYOKEI"_s : u"KINGAKU"_s);
            st.secondLine = lineGrid()->rows().cellText(row, subtotal ? u"SYOKEI_TAX"_s : u"TAX"_s);
            st.firstLineColor = Qt::blue;
        };
        lineGrid()->column(amount);
        // Enter from the quantity passes the unit only when the line has one. With an empty unit
        // it stops there, which enterOnFilledCellAndAfterPicker relies on when it expects TANI
        // between SU and TANKA.
        lineGrid()->skip({u"TANI"_s, u"SU"_s, [](const ClientDataSet& r) { return !r.fieldByName(u"TANI"_s).asString().isEmpty(); }});
        auto* number = new QLineEdit(this);
        number->setObjectName(u"VNE_D_GROUP_ID"_s);
        number->setReadOnly(true);
        number->setText(u"500"_s);
        addRow(u"伝票No"_s, number);
    }

    // Static because it runs while the base class is still being built. The self pointer is only
    // captured by the save callback, which first uses it when a save is asked for.
    static Lines declaration(ClientDataSet* ds, ProbeSlip* self, QList<LineGrid::CellStyle> styles)
    {
        Lines l;
        l.shape.cellStyles = std::move(styles);
        l.footer.sums = {{u"税抜金額"_s, u"SUM_KINGAKU"_s}};
        // Copying the remark from a line above brings that line's unit along, since the two belong
        // together.
        l.rules.copyAlso = {{u"DENPYO_BIKOU"_s, {u"TANI"_s}}};
        // The && keeps applyUpdates from running when failSave is set, so a refused save leaves
        // the database untouched.
        l.save = [ds, self] {
            ++self->saves;
            return !self->failSave && ds->applyUpdates().ok();
        };
        // An empty text lets the delete go on to its question; any other text refuses it and is
        // shown in place of the question. subtotalAndGuardedDelete checks both ways.
        l.rules.deleteGuard = [](const ClientDataSet& r) {
            return r.fieldByName(u"SYUKKO_DENPYO_GROUP_ID"_s).isNull() ? QString() : u"この仕入には出庫データがあるので削除できません。"_s;
        };
        return l;
    }

    // Closes before binding the group and opening again, because a test may hand the same dataset
    // to a second dialog, as oneGridKeepsItsLayoutUnderTheFormsName does, and the query has to run
    // afresh with its parameter.
    void openLines() override
    {
        lines().close();
        lines().setParam(u"DENPYO_GROUP_ID"_s, kGroup);
        lines().open();
    }
};

// A slip with four sums in its footer and a window as narrow as the caller asks.
class ProbeFooter : public LineEntryDialog {
    Q_OBJECT
public:
    // Needs no pointer to itself in the declaration: its save callback touches no state and
    // reports success without writing anything.
    explicit ProbeFooter(ClientDataSet* lines)
        : LineEntryDialog(nullptr, {.form = u"F_probe_footer"_s, .caption = u"労務費差額表"_s, .dataset = lines, .settingsGroup = u"Fprobe_footer"_s},
                          declaration())
    {
        lineGrid()->column({u"DENPYO_BIKOU"_s, u"備考"_s, 120});
        lineGrid()->column({u"SU"_s, u"数量"_s, 60, Qt::AlignRight});
        lineGrid()->column({u"KINGAKU"_s, u"金額"_s, 90, Qt::AlignRight});
    }
    static Lines declaration()
    {
        Lines l;
        l.size = QSize(1014, 560);
        // The minimum has to stay below 446, the narrowest width footerFitsTheWidth asks for;
        // otherwise the resize would stop short and the own-row layout would not be reached.
        l.minimum = QSize(300, 300);
        // Each sum names an aggregate field of the dataset. init() adds only SUM_KINGAKU, so a
        // test using this slip adds SUM_SU, SUM_TANKA and SUM_TAX before it builds the dialog.
        l.footer.sums = {{u"入力労務費"_s, u"SUM_KINGAKU"_s}, {u"支払給与"_s, u"SUM_SU"_s}, {u"支払賞与"_s, u"SUM_TANKA"_s}, {u"差額"_s, u"SUM_TAX"_s}};
        l.save = [] { return true; };
        return l;
    }
    void openLines() override
    {
        lines().close();
        lines().setParam(u"DENPYO_GROUP_ID"_s, kGroup);
        lines().open();
    }
};

}  // namespace

// Each test gets a new database, data modules, dataset and box recorder from init(), while the
// temporary folder and the settings live for the whole run, so a setting changed by one test holds
// for the next ones. Most dialog tests register a callback with whenModal, then call exec(), which
// blocks until the callback closes the dialog; results are collected in locals and compared
// afterwards.
class tst_LineEntryDialog : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    // Handed to ScreenContext by pointer, so the tests switch options such as GridSave directly on
    // this object.
    ProgramSettings settings;
    std::unique_ptr<TestDb> db;
    std::unique_ptr<TDM_db_m> dm;
    std::unique_ptr<TDM_db_lookup> lookup;
    std::unique_ptr<ClientDataSet> ds;
    std::unique_ptr<Msg::Recorder> boxes;
    // The ids of the lines in the order addLines stored them; ids.at(1) is the line shown at row 1
    // when the dialog opens.
    QStringList ids;

    // Stores one line per remark with values that follow from its position: the third gets id 103,
    // quantity 3, price 100, amount 300 and tax 30. The unit is not set. Numbering starts at 101
    // in each call, so a second call in one test would repeat the ids.
    void addLines(const QStringList& remarks)
    {
        // A connection of its own, apart from the data module's. Each row is committed, so that
        // the dialog's query on the other connection can see it.
        auto c = db->connect();
        for (int i = 0; i < remarks.size(); ++i) {
            auto tx = c->startTransaction(0);
            sql::Query q(*c, u"INSERT INTO T_DENPYO (DENPYO_ID, DENPYO_GROUP_ID, NOHIN_DATE, DENPYO_BIKOU, SU, TANKA, KINGAKU, TAX, NIPPO_FLG) "
                             "VALUES (:I, :G, '2024-04-10', :B, :S, 100, :K, :T, '0')"_s);
            ids << TDM_db_m::formatId(101 + i);
            q.setParam(u"I"_s, ids.last());
            q.setParam(u"G"_s, kGroup);
            q.setParam(u"B"_s, remarks.at(i));
            q.setParam(u"S"_s, i + 1);
            q.setParam(u"K"_s, 100 * (i + 1));
            q.setParam(u"T"_s, 10 * (i + 1));
            q.exec(tx.get());
            tx->commit();
        }
    }
    // Reads the database over a fresh connection rather than the dataset, so it sees what was
    // really committed. Sorting by id makes the result a check of the stored line order too.
    QStringList storedRemarks()
    {
        auto c = db->connect();
        sql::Query q(*c, u"SELECT DENPYO_BIKOU FROM T_DENPYO WHERE DENPYO_GROUP_ID = :G ORDER BY DENPYO_ID"_s);
        q.setParam(u"G"_s, kGroup);
        q.open();
        QStringList out;
        while (q.next())
            out << q.value(0).toString();
        return out;
    }
    // Puts the grid's cursor on the row and column of the field.
    static void go(ProbeSlip* p, int row, const QString& field)
    {
        // The focus comes first because the tests send their keys to the grid right after this.
        // The field's column is then translated to the grid's logical column, which is what the
        // model index needs.
        p->DBGrid1->setFocus();
        p->DBGrid1->setCurrentIndex(p->DBGrid1->model()->index(row, p->DBGrid1->logicalColumn(p->DBGrid1->columnOfField(field))));
    }
    static QString remarkAt(ClientDataSet& d, int row) { return d.cellText(row, d.fieldByName(u"DENPYO_BIKOU"_s).index(), false); }

private slots:
    // Redirects both settings formats before a test builds a screen, because QSettings::setPath
    // does not affect QSettings objects that already exist. Layout saving starts switched off so
    // that column widths don't carry over from one test to the next.
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.path());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir.path());
        settings.GRIDPass = dir.filePath(u"grids"_s);
        settings.GridSave = false;
        ScreenContext::setSettings(&settings);
    }
    // The order follows the dependencies: the database, then the connected data module, then the
    // lookups and the dataset, which both work on that module's connection. The global module
    // pointers are set here and cleared in cleanup().
    void init()
    {
        ids.clear();
        db = std::make_unique<TestDb>();
        QVERIFY(db->isValid());
        dm = std::make_unique<TDM_db_m>();
        DM_db_m = dm.get();
        dm->SQLC_DB.setParams(db->params());
        QVERIFY_DB(dm->SQLC_DB.connect());
        lookup = std::make_unique<TDM_db_lookup>();
        DM_db_lookup = lookup.get();
        lookup->setConnection(&dm->SQLC_DB);
        QVERIFY(lookup->Master_Open());
        ds = std::make_unique<ClientDataSet>(&dm->SQLC_DB);
        // The lines are shown in the order of their ids. A line inserted in the middle can
        // therefore keep its place after a reload only if the values move between the ids, which
        // insertMovesValuesDown checks.
        ds->setCommandText(u"SELECT * FROM T_DENPYO WHERE DENPYO_GROUP_ID = :DENPYO_GROUP_ID ORDER BY DENPYO_ID"_s);
        ds->setUpdateTable(u"T_DENPYO"_s);
        ds->setKeyFields(u"DENPYO_ID"_s);
        // The check mark and the new-line mark exist in the dataset only, not as columns of the
        // table.
        ds->addField(FieldDef::inMemory(u"DISP_CHK_FLG"_s, FieldType::Text, 2));
        ds->addField(FieldDef::inMemory(u"INS_FLG"_s, FieldType::Text, 4));
        ds->addField(FieldDef::aggregate(u"SUM_KINGAKU"_s, u"SUM(KINGAKU)"_s));
        // Marks a line as new when it is created. This must not count as a change by the user:
        // deleteOfAnUntouchedLineAsks expects isModified() to be false right after Down has added
        // a line.
        ds->onNewRecord = [](ClientDataSet& d) { d.fieldByName(u"INS_FLG"_s).setValue(u"新"_s); };
        // Takes an id only for a line that has none, so an edited line keeps its own. Doing this
        // at post means that a new line dropped before it is posted uses up no number.
        ds->beforePost = [this](ClientDataSet& d) {
            if (d.fieldByName(u"DENPYO_ID"_s).asString().isEmpty()) {
                sql::Query q(dm->SQLC_DB, u"EXECUTE PROCEDURE STR_GET_DENPYO_ID"_s);
                q.open();
                // The cursor stands before the first row after open(), so next() is needed before
                // the id can be read.
                q.next();
                d.fieldByName(u"DENPYO_ID"_s).setValue(TDM_db_m::formatId(q.value(0).toLongLong()));
            }
            d.fieldByName(u"DENPYO_GROUP_ID"_s).setValue(kGroup);
        };
        // Takes the place of real message boxes: tests queue answers in the order the boxes will
        // appear and later compare the recorded texts.
        boxes = std::make_unique<Msg::Recorder>();
    }
    // Tears down in reverse dependency order. The dataset and the lookups use the connection
    // inside dm, so they go before it, and the global pointers are cleared before the modules
    // behind them are destroyed. The database goes last.
    void cleanup()
    {
        boxes.reset();
        ds.reset();
        DM_db_lookup = nullptr;
        DM_db_m = nullptr;
        lookup.reset();
        dm.reset();
        db.reset();
    }

    // An empty "from" means that no column is current yet, and an empty "to" means that Enter
    // finds no further column in the line.
    void enterPath_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<bool>("hasUnit");
        QTest::addColumn<bool>("reserved");
        QTest::addColumn<bool>("subtotal");
        QTest::addColumn<QString>("to");
        QTest::newRow("date passes the account") << "NOHIN_DATE" << false << false << false << "SAIMOKU_CD";
        // Shows that skips chain: TAX is passed when coming from TANKA, TAX_RITSU when coming from
        // TAX, so Enter lands on KOJI_ID, three columns on.
        QTest::newRow("price passes amount and rate") << "TANKA" << false << false << false << "KOJI_ID";
        QTest::newRow("quantity to unit") << "SU" << false << false << false << "TANI";
        QTest::newRow("quantity passes a filled unit") << "SU" << true << false << false << "TANKA";
        // KOSYU_ID is the last column, so once it is skipped nothing is left to go to.
        QTest::newRow("reserved project has no work type") << "KOJI_ID" << false << true << false << "";
        QTest::newRow("project to work type") << "KOJI_ID" << false << false << false << "KOSYU_ID";
        // The check column is first and read-only, so an ordinary line starts at the date, while
        // the subtotal row in the next case does stop on the check column.
        QTest::newRow("start passes the check column") << "" << false << false << false << "NOHIN_DATE";
        QTest::newRow("subtotal row stops on it") << "" << false << false << true << "DISP_CHK_FLG";
    }
    // Tests the path rule as a plain function of column names, read-only flags and skips, without
    // opening a dialog or a grid.
    void enterPath()
    {
        QFETCH(QString, from);
        QFETCH(bool, hasUnit);
        QFETCH(bool, reserved);
        QFETCH(bool, subtotal);
        QFETCH(QString, to);
        const QStringList fields{u"DISP_CHK_FLG"_s, u"NOHIN_DATE"_s, u"HOJO_KAMOKU_NAME"_s, u"SAIMOKU_CD"_s, u"DENPYO_BIKOU"_s,
                                 u"SU"_s, u"TANI"_s, u"TANKA"_s, u"TAX"_s, u"TAX_RITSU"_s, u"KOJI_ID"_s, u"KOSYU_ID"_s};
        QList<bool> readOnly(fields.size(), false);
        readOnly[0] = true;
        // Each skip names the column to pass and the column it is passed from. The record
        // conditions given here are not what decides; the callback below answers for them from the
        // test data, so no record is needed.
        const QList<LineEntryDialog::EnterSkip> skips{
            {u"HOJO_KAMOKU_NAME"_s, u"NOHIN_DATE"_s}, {u"TAX"_s, u"TANKA"_s}, {u"TAX_RITSU"_s, u"TAX"_s},
            {u"TANI"_s, u"SU"_s, [](const ClientDataSet&) { return true; }},
            {u"KOSYU_ID"_s, u"KOJI_ID"_s, [](const ClientDataSet&) { return true; }}};
        // indexOf gives -1 for the empty start name, which stands for the position before the
        // first column.
        const int target = LineNavigation::enterTarget(fields, readOnly, int(fields.indexOf(from)), skips, subtotal,
                                                        [&](const LineEntryDialog::EnterSkip& s) {
                                                            if (s.column == u"TANI")
                                                                return hasUnit;
                                                            if (s.column == u"KOSYU_ID")
                                                                return reserved;
                                                            // The account, tax and rate columns carry no
                                                            // condition, so their skips hold in every case.
                                                            return true;
                                                        });
        // value() returns an empty string for an index outside the list, which makes "no target"
        // comparable with the empty "to".
        QCOMPARE(fields.value(target), to);
    }

    // The one grid of a slip keeps its layout as "<form>.grd"; a layout it stored before as
    // "<form>1.grd" is taken until then.
    void oneGridKeepsItsLayoutUnderTheFormsName()
    {
        addLines({u"A"_s});
        QDir grids(settings.GRIDPass);
        QVERIFY(grids.mkpath(u"."_s));
        // The layout folder is shared by the whole run, so leftovers of this form are removed
        // first; a stray file would spoil the exists() checks below.
        for (const QString& name : grids.entryList({u"F_probe_sub*.grd"_s}))
            QVERIFY(grids.remove(name));
        // On for the first round only. The second round runs with saving off, which shows that
        // reading a stored layout and renaming its file do not depend on this option.
        settings.GridSave = true;
        // Opens a new slip on the same dataset, lets the caller look at or change the grid, and
        // closes it with F12. The two rounds share nothing but the files on disk.
        auto closeOnce = [&](const std::function<void(ProbeSlip*)>& atOpen) {
            ProbeSlip d(ds.get());
            d.P_KUBUN->setChange();
            // Has to be registered before exec(), which does not return until the dialog is
            // closed; the callback must therefore end by closing it.
            testutil::whenModal<ProbeSlip>([&](ProbeSlip* p) {
                atOpen(p);
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_F12);
            });
            d.exec();
        };
        int stored = 0;
        closeOnce([&](ProbeSlip* p) {
            const int column = p->DBGrid1->columnOfField(u"DENPYO_BIKOU"_s);
            // A width that differs from the declared one, so that the same width in the second
            // round can only come from the stored file.
            stored = p->DBGrid1->columnWidth(p->DBGrid1->logicalColumn(column)) + 37;
            p->DBGrid1->setColumnWidth(p->DBGrid1->logicalColumn(column), stored);
        });
        settings.GridSave = false;
        QVERIFY(grids.exists(u"F_probe_sub.grd"_s));
        QVERIFY(!grids.exists(u"F_probe_sub1.grd"_s));
        // Stored under the old name only: the slip opens with it.
        QVERIFY(grids.rename(u"F_probe_sub.grd"_s, u"F_probe_sub1.grd"_s));
        int opened = 0;
        closeOnce([&](ProbeSlip* p) {
            opened = p->DBGrid1->columnWidth(p->DBGrid1->logicalColumn(p->DBGrid1->columnOfField(u"DENPYO_BIKOU"_s)));
        });
        QCOMPARE(opened, stored);
        // Taken over under the new name.
        QVERIFY(grids.exists(u"F_probe_sub.grd"_s));
        QVERIFY(!grids.exists(u"F_probe_sub1.grd"_s));
    }

    // F1 on line 2 of 3 opens a blank line there; the values move down, and after registering a
    // reload by id shows the user's order.
    void insertMovesValuesDown()
    {
        addLines({u"A"_s, u"B"_s, u"C"_s});
        ProbeSlip d(ds.get());
        d.P_KUBUN->setChange();
        // Opens the dialog with the cursor on the line of this id, here row 1.
        d.FocusDenpyoId = ids.at(1);
        bool committed = false;
        testutil::whenModal<ProbeSlip>([&](ProbeSlip* p) {
            QCOMPARE(p->lines().currentRow(), 1);
            QVERIFY(p->DBGrid1->hasFocus());
            QTest::keyClick(p->DBGrid1, Qt::Key_F1);
            QCOMPARE(p->lines().viewRowCount(), 4);
            QCOMPARE(p->lines().currentRow(), 1);
            QVERIFY(remarkAt(p->lines(), 1).isEmpty());
            QCOMPARE(remarkAt(p->lines(), 2), u"B"_s);
            QCOMPARE(remarkAt(p->lines(), 3), u"C"_s);
            // The blank row counts as the new line, although the lines below it have changed
            // places.
            QVERIFY(p->lineGrid()->rows().isNewLine(1));
            go(p, 1, u"DENPYO_BIKOU"_s);
            QTest::keyClicks(p->DBGrid1, u"X"_s);
            // The typed character has opened a cell editor that now holds the focus, so Enter goes
            // to the focused widget and not to the grid.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            QTest::keyClick(p->DBGrid1, Qt::Key_F11);
            committed = p->COMMIT_FLG;
        });
        d.exec();
        QVERIFY(committed);
        // Sorted by id, X comes second, so it was stored under the second-lowest id while B and C
        // moved on to later ones.
        QCOMPARE(storedRemarks(), (QStringList{u"A"_s, u"X"_s, u"B"_s, u"C"_s}));
    }

    // Up three times while editing a cell of line 5 takes line 2's value (and its unit with it).
    void upCopiesFromLinesAbove()
    {
        addLines({u"L1"_s, u"L2"_s, u"L3"_s, u"L4"_s, u"L5"_s});
        ProbeSlip d(ds.get());
        d.P_KUBUN->setChange();
        d.FocusDenpyoId = ids.at(4);
        QString edited;
        testutil::whenModal<ProbeSlip>([&](ProbeSlip* p) {
            go(p, 4, u"DENPYO_BIKOU"_s);
            QTest::keyClick(p->DBGrid1, Qt::Key_F2);  // opens the editor (Enter on a filled cell goes on)
            QVERIFY(p->DBGrid1->isEditing());
            QWidget* editor = QApplication::focusWidget();
            for (int i = 0; i < 3; ++i)
                QTest::keyClick(editor, Qt::Key_Up);
            QCOMPARE(p->lineGrid()->navigation().copySource(), 2);
            edited = qobject_cast<QLineEdit*>(editor)->text();
            QTest::keyClick(editor, Qt::Key_Up);
            QTest::keyClick(editor, Qt::Key_Up);
            QTest::keyClick(editor, Qt::Key_Up);
            QTest::keyClick(editor, Qt::Key_Up);
            QCOMPARE(p->lineGrid()->navigation().copySource(), 1);  // the first line is as far as it goes
            QTest::keyClick(editor, Qt::Key_Down);
            QTest::keyClick(editor, Qt::Key_Down);
            QCOMPARE(p->lineGrid()->navigation().copySource(), 2);
            QTest::keyClick(editor, Qt::Key_Return);
            // Enter ends the copy, so the next cell starts again from its own line.
            QCOMPARE(p->lineGrid()->navigation().copyDepth(), 0);
            testutil::closeModal(p);
        });
        d.exec();
        QCOMPARE(edited, u"L2"_s);
        // Read from the dataset, since the dialog is closed here without registering.
        QCOMPARE(remarkAt(*ds, 4), u"L2"_s);
    }

    // Regression: the close box, Yes and a failing save closed the dialog and lost the lines; it
    // now stays open with them.
    void closeBoxYesFailedSaveStaysOpen()
    {
        addLines({u"A"_s});
        ProbeSlip d(ds.get());
        d.P_KUBUN->setChange();
        d.failSave = true;
        bool stillOpen = false;
        QString kept;
        // Answers in the order of the boxes: Yes to the question about saving, then Ok to the
        // error message.
        boxes->answer(QMessageBox::Yes);
        boxes->answer(QMessageBox::Ok);
        testutil::whenModal<ProbeSlip>([&](ProbeSlip* p) {
            go(p, 0, u"DENPYO_BIKOU"_s);
            QTest::keyClicks(p->DBGrid1, u"Z"_s);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            // The boxes are answered by the recorder, so close() returns here with the save
            // already tried and refused, and visibility can be checked at once.
            p->close();
            stillOpen = p->isVisible();
            kept = remarkAt(p->lines(), 0);
            testutil::closeModal(p);
        });
        d.exec();
        QCOMPARE(boxes->texts(), (QStringList{u"内容を保存しますか？"_s, u"登録エラーが発生しました。"_s}));
        // One attempt only: the closeModal that ends the test must not try to save again.
        QCOMPARE(d.saves, 1);
        QVERIFY(stillOpen);
        QCOMPARE(kept, u"Z"_s);
        QCOMPARE(storedRemarks(), QStringList{u"A"_s});
    }

    // F5 adds a subtotal row after the current line, Enter on it moves down; F3 asks, and refuses a
    // receipt that issues draw on.
    void subtotalAndGuardedDelete()
    {
        addLines({u"A"_s, u"B"_s, u"C"_s});
        ProbeSlip d(ds.get());
        d.P_KUBUN->setChange();
        d.FocusDenpyoId = ids.at(1);
        // One answer is enough, as only the first F3 asks; the second is refused before any
        // question.
        boxes->answer(QMessageBox::Yes);
        testutil::whenModal<ProbeSlip>([&](ProbeSlip* p) {
            // From row 1 the subtotal lands on row 2 and pushes C down to row 3, which makes four
            // rows.
            QTest::keyClick(p->DBGrid1, Qt::Key_F5);
            QCOMPARE(p->lines().viewRowCount(), 4);
            QVERIFY(p->lineGrid()->rows().isSubtotal(2));
            QCOMPARE(remarkAt(p->lines(), 3), u"C"_s);
            go(p, 2, u"DENPYO_BIKOU"_s);
            QTest::keyClicks(p->DBGrid1, u"Q"_s);  // a subtotal row takes no typing
            QVERIFY(!p->DBGrid1->isEditing());
            QTest::keyClick(p->DBGrid1, Qt::Key_Return);
            QCOMPARE(p->lines().currentRow(), 3);
            QTest::keyClick(p->DBGrid1, Qt::Key_F3);
            QCOMPARE(p->lines().viewRowCount(), 3);
            // Gives the line that is current after the delete an issue group, which is the
            // condition the delete guard looks at.
            p->lines().edit();
            p->lines().fieldByName(u"SYUKKO_DENPYO_GROUP_ID"_s).setValue(u"0000000009"_s);
            p->lines().post();
            QTest::keyClick(p->DBGrid1, Qt::Key_F3);
            QCOMPARE(p->lines().viewRowCount(), 3);
            testutil::closeModal(p);
        });
        d.exec();
        QCOMPARE(boxes->texts(), (QStringList{u"この行を削除してよろしいですか？"_s, u"この仕入には出庫データがあるので削除できません。"_s}));
    }

    // F3 on a new line nobody typed into asks as on any line: No keeps it, Yes drops it.
    void deleteOfAnUntouchedLineAsks()
    {
        addLines({u"A"_s, u"B"_s});
        ProbeSlip d(ds.get());
        d.P_KUBUN->setChange();
        d.FocusDenpyoId = ids.at(1);
        // Each F3 uses up one answer, first No and then Yes.
        boxes->answer(QMessageBox::No);
        boxes->answer(QMessageBox::Yes);
        QList<int> rows;
        bool offered = false, kept = false;
        testutil::whenModal<ProbeSlip>([&](ProbeSlip* p) {
            ClientDataSet& l = p->lines();
            gesture::clickCell(p->DBGrid1, 1, p->DBGrid1->logicalColumn(p->DBGrid1->columnOfField(u"DENPYO_BIKOU"_s)));
            gesture::press(Qt::Key_Down);
            // Both conditions matter: the line is still an unposted insert, and nothing in it
            // counts as typed.
            offered = l.state() == ClientDataSet::State::Insert && !l.isModified();
            rows << l.viewRowCount();
            gesture::press(Qt::Key_F3);
            kept = l.state() == ClientDataSet::State::Insert;
            rows << l.viewRowCount();
            gesture::press(Qt::Key_F3);
            rows << l.viewRowCount();
            testutil::closeModal(p);
        });
        d.exec();
        QVERIFY(offered);
        QVERIFY(kept);
        QCOMPARE(boxes->texts(), (QStringList{u"この行を削除してよろしいですか？"_s, u"この行を削除してよろしいですか？"_s}));
        // Three rows after Down, still three after No, two after Yes.
        QCOMPARE(rows, (QList<int>{3, 3, 2}));
    }

    // The footer of sums at the default width keeps each caption beside its value; where the width is
    // short the captions go above the values; where even that does not fit beside the buttons the sums
    // take a row of their own. Never does a value hide under a button or lose its digits.
    void footerFitsTheWidth_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("above");
        QTest::addColumn<bool>("ownRow");
        // The same width as the size declared by ProbeFooter.
        QTest::newRow("default width") << 1014 << false << false;
        QTest::newRow("short") << 820 << true << false;
        QTest::newRow("narrow") << 446 << true << true;
    }
    void footerFitsTheWidth()
    {
        QFETCH(int, width);
        QFETCH(bool, above);
        QFETCH(bool, ownRow);
        addLines({u"給与"_s});
        // The aggregates for the other footer boxes must be in the dataset before the dialog is
        // built and opened.
        for (const char* f : {"SU", "TANKA"})
            ds->addField(FieldDef::aggregate(u"SUM_"_s + QLatin1String(f), u"SUM(%1)"_s.arg(QLatin1String(f))));
        ds->addField(FieldDef::aggregate(u"SUM_TAX"_s, u"SUM(TAX)"_s));
        {
            auto c = db->connect();
            // Long values, one of them negative, so that a box that is too narrow would cut off
            // digits and fail the width check.
            sql::Query q(*c, u"UPDATE T_DENPYO SET KINGAKU = 123456789, TAX = -98765432 WHERE DENPYO_GROUP_ID = :G"_s);
            q.setParam(u"G"_s, kGroup);
            q.exec();
        }
        // Shown with show() rather than exec(), so the test can resize and measure the window
        // directly, without a callback.
        ProbeFooter d(ds.get());
        d.P_KUBUN->setChange();
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        d.resize(width, 560);
        // A resize may take effect only after the window system has handled it, so the width is
        // polled before anything is measured.
        QTRY_COMPARE(d.width(), width);
        gesture::settle(20);
        QCOMPARE(d.findChild<QLineEdit*>(u"SUM_KINGAKU"_s)->text(), u"123,456,789"_s);
        // geometry() is relative to the button's parent. Adding the parent's origin gives dialog
        // coordinates, the same as for the boxes and captions below, so that the rectangles can be
        // compared.
        const QRect commit = d.BB_COMMIT->geometry().translated(d.BB_COMMIT->parentWidget()->mapTo(&d, QPoint()));
        QRect footer;
        for (const char* f : {"SUM_KINGAKU", "SUM_SU", "SUM_TANKA", "SUM_TAX"}) {
            auto* box = d.findChild<QLineEdit*>(QString::fromLatin1(f));
            auto* label = d.findChild<QLabel*>(u"L_"_s + QLatin1String(f));
            QVERIFY(box && label && box->isVisible() && label->isVisible());
            const QRect b(box->mapTo(&d, QPoint()), box->size());
            const QRect l(label->mapTo(&d, QPoint()), label->size());
            // The field name is passed as the message, so a failure tells which of the sums is
            // misplaced.
            QVERIFY2(d.rect().contains(b) && d.rect().contains(l), f);
            QVERIFY2(!b.intersects(commit) && !l.intersects(commit), f);
            QVERIFY2(!b.intersects(l), f);
            // The caption is whole, the value shows all its digits.
            QVERIFY2(label->width() >= label->fontMetrics().horizontalAdvance(label->text()), f);
            // Asks for 6 pixels more than the text itself, as the frame and margins take part of
            // the box.
            QVERIFY2(box->fontMetrics().horizontalAdvance(box->text()) + 6 <= box->width(), f);
            if (above)
                QVERIFY2(l.bottom() < b.top() && l.left() < b.right() && b.left() < l.right(), f);
            else
                QVERIFY2(l.right() < b.left() && qAbs(l.center().y() - b.center().y()) <= 2, f);
            // Collects the area of all captions and values for the position check after the loop.
            footer |= b | l;
        }
        QCOMPARE(d.sumsLayout(), ownRow ? LineEntryDialog::SumsLayout::OwnRow
                                 : above ? LineEntryDialog::SumsLayout::Stacked
                                         : LineEntryDialog::SumsLayout::Beside);
        // On a row of its own the footer stands above the buttons; else beside them.
        QCOMPARE(footer.bottom() < commit.top(), ownRow);
        // Pictures are written only when this variable names a folder; without it the test just
        // checks the layout.
        const QString folder = qEnvironmentVariable("VELNA_SCREENSHOT_DIR");
        if (!folder.isEmpty())
            d.grab().save(QDir(folder).filePath(u"line_entry_footer_%1.png"_s.arg(width)));
        testutil::closeModal(&d);
    }

    // The data grid's line keys: Down on the last line adds one (a new line nobody typed in stays the
    // last), Esc drops a new line nobody typed in and leaves the dialog open; a typed one is kept.
    void downAndEscOnNewLines()
    {
        addLines({u"A"_s, u"B"_s});
        ProbeSlip d(ds.get());
        d.P_KUBUN->setChange();
        d.FocusDenpyoId = ids.at(1);
        QList<int> rows;
        QString column;
        bool open = false;
        testutil::whenModal<ProbeSlip>([&](ProbeSlip* p) {
            ClientDataSet& l = p->lines();
            gesture::clickCell(p->DBGrid1, 1, p->DBGrid1->logicalColumn(p->DBGrid1->columnOfField(u"DENPYO_BIKOU"_s)));
            gesture::press(Qt::Key_Down);
            rows << l.viewRowCount() << l.currentRow();
            // The new line is expected to open in the column the cursor was in, not in the first
            // one.
            column = p->DBGrid1->fieldNameOfLogical(gesture::currentCell(p->DBGrid1).second);
            gesture::press(Qt::Key_Down);
            rows << l.viewRowCount();
            gesture::press(Qt::Key_Escape);
            rows << l.viewRowCount() << l.currentRow();
            open = p->isVisible();
            gesture::press(Qt::Key_Down);
            gesture::enter(u"C"_s);
            gesture::press(Qt::Key_Down);  // the typed line is posted, a new one follows
            rows << l.viewRowCount();
            gesture::press(Qt::Key_Escape);
            rows << l.viewRowCount();
            gesture::press(Qt::Key_F11);
        });
        d.exec();
        // Traced: Down gives 3 rows with row 2 current, a second Down adds nothing, Esc goes back
        // to 2 rows with row 1 current. After C is typed, Down makes 4 rows and Esc leaves 3.
        QCOMPARE(rows, (QList<int>{3, 2, 3, 2, 1, 4, 3}));
        QCOMPARE(column, u"DENPYO_BIKOU"_s);
        QVERIFY(open);
        // Unlike F3, Esc drops an untouched line without asking.
        QCOMPARE(boxes->texts(), QStringList());
        QVERIFY(d.COMMIT_FLG);
        QCOMPARE(storedRemarks(), (QStringList{u"A"_s, u"B"_s, u"C"_s}));
    }

    // Enter on a cell that holds a value goes on to the next column, and so does one Enter on an empty
    // one, so that the price typed next lands in 単価 (regression, issue 83 item 8: it opened the empty
    // cell's editor and the price went into 単位); after a picker the grid has the focus on the next
    // cell and Enter goes on from there, so the quantity typed next lands in 数量, not in the remark the
    // picker moved to.
    void enterOnFilledCellAndAfterPicker()
    {
        settings.EnterKeyCopyFlg = false;  // Enter on an empty cell copies nothing from above
        addLines({u"A"_s});
        ProbeSlip d(ds.get());
        d.P_KUBUN->setChange();
        d.FocusDenpyoId = ids.at(0);
        QStringList path;
        bool gridFocused = false;
        QVariant price;
        testutil::whenModal<ProbeSlip>([&](ProbeSlip* p) {
            auto field = [p] { return p->DBGrid1->fieldNameOfLogical(gesture::currentCell(p->DBGrid1).second); };
            // Adds a star when the cell is in edit mode. The expected path has none, so Enter must
            // arrive at each of these cells without opening its editor.
            auto mark = [p] { return p->DBGrid1->isEditing() ? u"*"_s : QString(); };
            gesture::clickCell(p->DBGrid1, 0, p->DBGrid1->logicalColumn(p->DBGrid1->columnOfField(u"DENPYO_BIKOU"_s)));
            gesture::press(Qt::Key_Return);
            path << field() + mark();
            gesture::press(Qt::Key_Return);  // 数量 holds 1
            path << field() + mark();
            gesture::press(Qt::Key_Return);  // 単位 is empty
            path << field() + mark();
            gesture::enter(u"1000"_s);
            price = p->lines().fieldByName(u"TANKA"_s).value();
            // On the only line, Down adds a second one at row 1, which the picker part works on.
            gesture::press(Qt::Key_Down);
            gesture::clickCell(p->DBGrid1, 1, p->DBGrid1->logicalColumn(p->DBGrid1->columnOfField(u"NOHIN_DATE"_s)));
            // Opens the editor on the date, so that F4 runs the picker while an editor is still
            // active.
            gesture::type(u"4"_s);
            gesture::press(Qt::Key_F4);
            path << field();
            gridFocused = p->DBGrid1->hasFocus();
            // The picker moved on to the remark, which is empty; Enter passes it and goes to the
            // quantity.
            gesture::press(Qt::Key_Return);
            path << field();
            gesture::enter(u"3"_s);
            gesture::press(Qt::Key_F11);
        });
        d.exec();
        QCOMPARE(path, (QStringList{u"SU"_s, u"TANI"_s, u"TANKA"_s, u"DENPYO_BIKOU"_s, u"SU"_s}));
        QCOMPARE(price.toDouble(), 1000.0);
        QVERIFY(gridFocused);
        QVERIFY(d.COMMIT_FLG);
        auto c = db->connect();
        // Leaves out the line from addLines, so the single row read is the new one.
        sql::Query q(*c, u"SELECT NOHIN_DATE, DENPYO_BIKOU, SU FROM T_DENPYO WHERE DENPYO_GROUP_ID = :G AND DENPYO_ID <> :A"_s);
        q.setParam(u"G"_s, kGroup);
        q.setParam(u"A"_s, ids.at(0));
        q.open();
        QVERIFY(q.next());
        // The picked date was stored, so the 4 typed before it was dropped.
        QCOMPARE(q.value(0).toDate(), QDate(2024, 4, 15));
        QCOMPARE(q.value(1).toString(), QString());
        QCOMPARE(q.value(2).toDouble(), 3.0);
    }

    // The declared cell styles come after the line's colours and the column's own painting, each in
    // its turn on what the one before set.
    void cellStylesRunInTheirOrder()
    {
        addLines({u"A"_s, u"B"_s});
        // Wraps a style so that it acts on the amount column only; all other columns pass through
        // unchanged, which the remark cell checks at the end.
        const auto onAmount = [](auto touch) {
            return [touch](TMultiTitleRxDBGrid*, int row, const GridColumn& c, GridCellStyle& st) {
                if (c.fieldName == u"TAX")
                    touch(row, st);
            };
        };
        // The first style appends to the content that the column's own draw has set, so it gives
        // the expected text only when it runs after that draw.
        ProbeSlip d(ds.get(), {onAmount([](int, GridCellStyle& st) {
                                   st.content = st.content.value_or(QString()) + u"円"_s;
                                   st.firstLineColor = Qt::darkGreen;
                               }),
                               onAmount([](int row, GridCellStyle& st) {
                                   // Looks for the green set by the first style. If this ran
                                   // earlier it would find another colour, and the yellow
                                   // background would be missing.
                                   if (row == 1 && st.firstLineColor == QColor(Qt::darkGreen))
                                       st.background = Qt::yellow;
                               })});
        d.P_KUBUN->setChange();
        testutil::whenModal<ProbeSlip>([&](ProbeSlip* p) {
            TMultiTitleRxDBGrid* g = p->DBGrid1;
            const GridColumn amount = g->column(g->columnOfField(u"TAX"_s));
            GridCellStyle first, second, remark;
            // Calls the paint hook directly with empty styles, so the result can be compared
            // without painting a window.
            g->OnDrawColumnCell(0, amount, first);
            g->OnDrawColumnCell(1, amount, second);
            g->OnDrawColumnCell(1, g->column(g->columnOfField(u"DENPYO_BIKOU"_s)), remark);
            const LineRows& rows = p->lineGrid()->rows();
            QCOMPARE(first.content, std::optional<QString>(rows.cellText(0, u"KINGAKU"_s) + u"円"_s));
            // The tax line comes from the column's own draw and must survive the styles, which
            // don't touch it.
            QCOMPARE(first.secondLine, rows.cellText(0, u"TAX"_s));
            QCOMPARE(first.firstLineColor, QColor(Qt::darkGreen));
            QVERIFY(first.background != QColor(Qt::yellow));
            QCOMPARE(second.content, std::optional<QString>(rows.cellText(1, u"KINGAKU"_s) + u"円"_s));
            QCOMPARE(second.background, QColor(Qt::yellow));
            QVERIFY(!remark.content);
            QVERIFY(remark.background != QColor(Qt::yellow));
            testutil::closeModal(p);
        });
        d.exec();
    }

    // Writes a picture of the dialog when the folder variable is set. In any case it checks that a
    // mark set on the current line is still there after the post.
    void picture()
    {
        addLines({u"鉄筋 D13 定尺"_s, u"型枠材"_s, u"生コン 21-18-20"_s});
        ProbeSlip d(ds.get());
        d.P_KUBUN->setChange();
        d.FocusDenpyoId = ids.at(2);
        testutil::whenModal<ProbeSlip>([&](ProbeSlip* p) {
            QTest::keyClick(p->DBGrid1, Qt::Key_F5);
            p->lineGrid()->setChecks(LineEntryDialog::CheckScope::Line, true);
            p->lines().post();
            const QString folder = qEnvironmentVariable("VELNA_SCREENSHOT_DIR");
            if (!folder.isEmpty()) {
                QDir().mkpath(folder);
                p->grab().save(QDir(folder).filePath(u"line_entry_dialog.png"_s));
            }
            // Accepts the mark on either row, as the cursor may be on the line or on the subtotal
            // that F5 added below it.
            QVERIFY(p->lineGrid()->rows().isChecked(2) || p->lineGrid()->rows().isChecked(3));
            testutil::closeModal(p);
        });
        d.exec();
    }
};

// The moc include has to follow in this source file because the classes with Q_OBJECT are defined
// here and not in a header.
VELNA_TEST_MAIN(tst_LineEntryDialog)
#include "tst_lineentrydialog.moc"
