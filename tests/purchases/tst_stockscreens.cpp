// The stock screens offscreen on a real database, driven by keys: the issue slip (refused and
// accepted dates, over-issue, the Up copy, Tab past the work type of 在庫), the stock list (summary
// rows, the subtotal setting, the purchase slip through its opener, the history by its hand-over)
// and the history's condition dialog.
#include "PurchaseModules.h"

#include <Gestures.h>
#include <ModalDialogs.h>
#include <controls/MessageBox.h>
#include <controls/PickerRegistry.h>
#include <controls/ScreenContext.h>
#include <masters/Fnohinsaki_list.h>
#include <masters/MasterScreens.h>
#include <masters/Ftani_list.h>
#include <platform/Colors.h>
#include <platform/Settings.h>
#include <purchases/Fsyukko_sub.h>
#include <purchases/Fzaiko.h>
#include <purchases/Fzaiko_kankyo.h>
#include <purchases/Fzaiko_rireki.h>
#include <purchases/Fzaiko_sql.h>
#include <purchases/PurchaseScreens.h>
#include <sql/Query.h>

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScopeGuard>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTest>
#include <TestMain.h>

using namespace Qt::StringLiterals;

namespace {

const QString kStock = u"0000000002"_s;

// The project picker as a user answers it: the project of the typed code is chosen.
class CodePicker : public Picker {
public:
    QHash<QString, QString> ids;
    QString typed;
    void open(const QString& text) override { typed = text; }
    void setSearchText(const QString&) override {}
    bool exec() override { return ids.contains(typed); }
    QString chosenId() const override { return ids.value(typed); }
    QVariant chosenValue(const QString&) const override { return {}; }
};

}  // namespace

class tst_StockScreens : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    ProgramSettings settings;
    PurchaseModules m;
    std::unique_ptr<Msg::Recorder> boxes;

    QString addReceipt(double su, double tanka, const QDate& day, const QString& tani = u"本"_s)
    {
        return fixture::addLine(m.dm->SQLC_DB,
                                {{u"DENPYO_GROUP_ID"_s, u"0000000900"_s}, {u"GYOSYA_ID"_s, m.world.vendorRound},
                                 {u"NOHIN_DATE"_s, day}, {u"KOJI_ID"_s, kStock}, {u"KAMOKU_ID"_s, u"410"_s},
                                 {u"SAIMOKU_ID"_s, m.world.item410}, {u"SU"_s, su}, {u"TANI"_s, tani}, {u"TANKA"_s, tanka},
                                 {u"KINGAKU"_s, su * tanka}, {u"TAX_ID"_s, u"0000000001"_s}, {u"TAX_RITSU"_s, 10},
                                 {u"NIPPO_FLG"_s, u"0"_s}});
    }
    QVariant scalar(const QString& text)
    {
        sql::Query q(m.dm->SQLC_DB, text);
        q.open();
        const QVariant v = q.next() ? q.value(0) : QVariant();
        q.close();
        return v;
    }
    static void go(LineEntryDialog* p, int row, const QString& field)
    {
        p->DBGrid1->setFocus();
        p->DBGrid1->setCurrentIndex(p->DBGrid1->model()->index(row, p->DBGrid1->logicalColumn(p->DBGrid1->columnOfField(field))));
    }
    static void typeCell(LineEntryDialog* p, int row, const QString& field, const QString& text)
    {
        go(p, row, field);
        gesture::press(Qt::Key_F2);  // opens the cell's editor (Enter on a filled cell goes on)
        QWidget* editor = QApplication::focusWidget();
        if (auto* e = qobject_cast<QLineEdit*>(editor))
            e->selectAll();
        QTest::keyClicks(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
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
    }
    void init()
    {
        QVERIFY(m.setUp());
        boxes = std::make_unique<Msg::Recorder>();
        registerPurchaseScreens();
        PickerRegistry::instance().add(
            PickerKind::KojiList,
            [this] {
                auto p = std::make_unique<CodePicker>();
                p->ids = {{u"K1"_s, m.world.project}, {u"-2"_s, kStock}};
                return std::unique_ptr<Picker>(std::move(p));
            },
            [] { return false; });
    }
    void cleanup()
    {
        boxes.reset();
        ScreenContext::setSlipOpener(ScreenContext::SlipKind::Purchase, {});
        m.tearDown();
    }

    // Ctrl+F1 sets the focused column's input method again after it was switched by hand, and adds no
    // line as F1 does; Ctrl+Shift+W is no command of the slip.
    void issueSlipInputMethodKey()
    {
        const QString r = addReceipt(10, 1000, QDate(2024, 5, 10));
        bool before = true, afterW = true, afterF1 = false;
        int lines = -1;
        testutil::whenModal<TF_syukko_sub>([&](TF_syukko_sub* p) {
            gesture::click(p->DBGrid1->viewport());
            gesture::clickCell(p->DBGrid1, 0, p->DBGrid1->logicalColumn(p->DBGrid1->columnOfField(u"SU"_s)));
            QWidget* grid = QApplication::focusWidget();
            QCOMPARE(grid, p->DBGrid1);
            auto latin = [grid] { return bool(grid->inputMethodHints() & Qt::ImhPreferLatin); };
            grid->setInputMethodHints(grid->inputMethodHints() & ~Qt::ImhPreferLatin);
            before = latin();
            gesture::press(Qt::Key_W, Qt::ControlModifier | Qt::ShiftModifier);
            afterW = latin();
            gesture::press(Qt::Key_F1, Qt::ControlModifier);
            afterF1 = latin();
            lines = p->lines().viewRowCount();
            p->EDIT_FLG = false;
            testutil::closeModal(p);
        });
        ScreenContext::openSlip(ScreenContext::SlipKind::StockIssue, nullptr, {.groupId = r});
        QVERIFY(!before);
        QVERIFY(!afterW);
        QVERIFY(afterF1);
        QCOMPARE(lines, 1);
        QCOMPARE(boxes->texts(), QStringList());
    }

    // Through the registered opener: a date before the receipt is refused by F11, the same day is
    // saved; the slip number and remainder show in the header and footer when opened again.
    void issueSlipRegisters()
    {
        const QString r = addReceipt(10, 1000, QDate(2024, 5, 10));
        bool wasNew = false;
        testutil::whenModal<TF_syukko_sub>([&](TF_syukko_sub* p) {
            wasNew = p->P_KUBUN->isNew();
            p->DBGrid1->setFocus();
            p->lines().append();
            typeCell(p, 0, u"NOHIN_DATE"_s, u"2024/05/09"_s);
            typeCell(p, 0, u"KOJI_ID"_s, u"K1"_s);
            typeCell(p, 0, u"SU"_s, u"3"_s);
            QTest::keyClick(p, Qt::Key_F11);
            typeCell(p, 0, u"NOHIN_DATE"_s, u"2024/05/10"_s);
            QTest::keyClick(p, Qt::Key_F11);
            testutil::closeModal(p);  // a failed registration must not hang the test
        });
        QVERIFY(ScreenContext::openSlip(ScreenContext::SlipKind::StockIssue, nullptr, {.groupId = r}));
        QVERIFY(wasNew);
        QVERIFY(boxes->texts().contains(u"納品日より前の出庫はできません。"_s));
        QCOMPARE(scalar(u"SELECT SYUKKO_KINGAKU FROM T_DENPYO WHERE DENPYO_ID = '%1'"_s.arg(r)).toDouble(), 3000.0);

        QStringList shown;
        QStringList notReadOnly;  // header and footer fields off the read-only colour
        testutil::whenModal<TF_syukko_sub>([&](TF_syukko_sub* p) {
            shown = {p->P_KUBUN->text(), p->E_SYUKKO_NO->text(), p->E_SYUKKO_SU->text(), p->E_ZAIKO_SU->text(), p->E_ZAIKO_KINGAKU->text()};
            const QColor readOnly = Colors::toQColor(ScreenContext::settings().ReadOnlyColor, p->palette());
            for (QLineEdit* e : {p->E_SYUKKO_NO, p->E_SYUKKO_SU, p->E_ZAIKO_SU, p->E_ZAIKO_KINGAKU})
                if (e->palette().color(QPalette::Base) != readOnly)
                    notReadOnly << e->objectName();
            testutil::closeModal(p);
        });
        openIssueSlip(nullptr, r, QString());
        const QString group = scalar(u"SELECT SYUKKO_DENPYO_GROUP_ID FROM T_DENPYO WHERE DENPYO_ID = '%1'"_s.arg(r)).toString();
        QCOMPARE(shown, (QStringList{u"修正"_s, QString::number(group.toLongLong()), u"3"_s, u"7"_s, u"7,000"_s}));
        QCOMPARE(notReadOnly, QStringList());
    }

    // A receipt without issues: the slip opens in its lines with the first one offered; the issue is
    // typed with Enter between the cells and 登録 stores it.
    void firstIssueByKeys()
    {
        const QString r = addReceipt(10, 1000, QDate(2024, 5, 10));
        QStringList opened;
        QStringList path;
        testutil::whenModal<TF_syukko_sub>([&](TF_syukko_sub* p) {
            auto field = [p] { return p->DBGrid1->fieldNameOfLogical(gesture::currentCell(p->DBGrid1).second); };
            opened << (gesture::hasFocusWithin(p->DBGrid1) ? u"grid"_s : u"elsewhere"_s)
                   << QString::number(p->lines().viewRowCount()) << field();
            gesture::enter(u"2024/05/12"_s);
            path << field();
            gesture::enter(u"K1"_s);
            path << field();
            gesture::enter(u"01"_s);
            path << field();
            gesture::press(Qt::Key_Return);  // an empty cell: Enter goes on all the same
            path << field();
            gesture::enter(u"3"_s);  // past the last column: the line is posted, a new one offered
            path << QString::number(p->lines().viewRowCount());
            if (const QString folder = qEnvironmentVariable("VELNA_SCREENSHOT_DIR"); !folder.isEmpty()) {
                QDir().mkpath(folder);
                p->grab().save(QDir(folder).filePath(u"issue-slip-first-line.png"_s));
                QTest::qWait(qEnvironmentVariableIntValue("VELNA_SCREENSHOT_HOLD"));  // time for a picture of the display
            }
            gesture::click(p->BB_COMMIT);
        });
        QVERIFY(openIssueSlip(nullptr, r, QString()));
        QCOMPARE(opened, (QStringList{u"grid"_s, u"1"_s, u"NOHIN_DATE"_s}));
        QCOMPARE(path, (QStringList{u"KOJI_ID"_s, u"KOSYU_ID"_s, u"NOHINSAKI_ID"_s, u"SU"_s, u"2"_s}));
        QCOMPARE(boxes->texts(), QStringList());
        sql::Query q(m.dm->SQLC_DB, u"SELECT NOHIN_DATE, KOJI_ID, KOSYU_ID, SU, KINGAKU FROM T_DENPYO WHERE NIPPO_FLG = '2'"_s);
        q.open();
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toDate(), QDate(2024, 5, 12));
        QCOMPARE(q.value(1).toString(), m.world.project);
        QCOMPARE(q.value(2).toString(), m.world.workType);
        QCOMPARE(q.value(3).toDouble(), 3.0);
        QCOMPARE(q.value(4).toDouble(), 3000.0);
        QVERIFY(!q.next());
        q.close();
        QCOMPARE(scalar(u"SELECT SYUKKO_SU FROM T_DENPYO WHERE DENPYO_ID = '%1'"_s.arg(r)).toDouble(), 3.0);
    }

    // Tab goes the Enter path: after the quantity the read-only 単位, 単価 and 出庫金額 are passed and the
    // next line offered. Regression: Tab stopped on them, where the digits typed next vanished.
    void tabPassesTheReadOnlyCells()
    {
        const QString r = addReceipt(10, 1000, QDate(2024, 5, 10));
        QStringList path;
        testutil::whenModal<TF_syukko_sub>([&](TF_syukko_sub* p) {
            auto at = [p] {
                return u"%1:%2"_s.arg(p->lines().currentRow()).arg(p->DBGrid1->fieldNameOfLogical(gesture::currentCell(p->DBGrid1).second));
            };
            for (const QString& typed : {u"2024/05/12"_s, u"K1"_s, u"01"_s, QString(), u"3"_s}) {
                gesture::type(typed);
                gesture::press(Qt::Key_Tab);
                path << at();
            }
            testutil::closeModal(p);
        });
        openIssueSlip(nullptr, r, QString());
        QCOMPARE(path, (QStringList{u"0:KOJI_ID"_s, u"0:KOSYU_ID"_s, u"0:NOHINSAKI_ID"_s, u"0:SU"_s, u"1:NOHIN_DATE"_s}));
    }

    // Once the offered line is dropped (Esc), each way into the empty grid offers it again: typing,
    // Enter, Down, Insert, a click and a right click (which also shows the grid's menu).
    void emptyIssueGridTakesTheFirstLine_data()
    {
        QTest::addColumn<QString>("way");
        for (const char* g : {"type", "Enter", "Down", "Insert", "click", "right click"})
            QTest::newRow(g) << QString::fromLatin1(g);
    }
    void emptyIssueGridTakesTheFirstLine()
    {
        QFETCH(QString, way);
        const QString r = addReceipt(10, 1000, QDate(2024, 5, 10));
        int emptied = -1;
        int offered = -1;
        QString field;
        bool menu = false;
        QDate typed;
        testutil::whenModal<TF_syukko_sub>([&](TF_syukko_sub* p) {
            gesture::press(Qt::Key_Escape);
            emptied = p->isVisible() ? p->lines().viewRowCount() : -1;
            TMultiTitleRxDBGrid* g = p->DBGrid1;
            const QPoint firstColumn(g->columnViewportPosition(g->logicalColumn(0)) + 10, 8);
            if (way == u"type")
                gesture::type(u"2"_s);
            else if (way == u"Enter")
                gesture::press(Qt::Key_Return);
            else if (way == u"Down")
                gesture::press(Qt::Key_Down);
            else if (way == u"Insert")
                gesture::press(Qt::Key_Insert);
            else  // through the window, as the display delivers it (a right click then asks for the menu)
                QTest::mouseClick(p->windowHandle(), way == u"click" ? Qt::LeftButton : Qt::RightButton, {},
                                  g->viewport()->mapTo(p, firstColumn));
            gesture::settle();
            offered = p->lines().viewRowCount();
            field = g->fieldNameOfLogical(gesture::currentCell(g).second);
            menu = p->PM_GRID->isVisible();
            p->PM_GRID->hide();
            if (g->isEditing())
                gesture::press(Qt::Key_Escape);
            gesture::enter(u"2024/05/12"_s);
            typed = p->lineGrid()->rows().cellValue(0, u"NOHIN_DATE"_s).toDate();
            testutil::closeModal(p);
        });
        openIssueSlip(nullptr, r, QString());
        QCOMPARE(emptied, 0);
        QCOMPARE(offered, 1);
        QCOMPARE(field, u"NOHIN_DATE"_s);
        QCOMPARE(menu, way == u"right click");
        QCOMPARE(typed, QDate(2024, 5, 12));
    }

    // F11 with more amount issued than received warns and saves nothing.
    void overIssueRefused()
    {
        const QString r = addReceipt(10, 1000, QDate(2024, 5, 10));
        bool open = false;
        testutil::whenModal<TF_syukko_sub>([&](TF_syukko_sub* p) {
            p->DBGrid1->setFocus();
            p->lines().append();
            typeCell(p, 0, u"NOHIN_DATE"_s, u"2024/05/10"_s);
            typeCell(p, 0, u"KOJI_ID"_s, u"K1"_s);
            typeCell(p, 0, u"SU"_s, u"12"_s);
            // Regression: Enter past the last column posted the line before the typed quantity.
            QCOMPARE(DM_db_shiire->CDS_ZAIKO->fieldByName(u"SYUKKO_SU"_s).asDouble(), 12.0);
            QTest::keyClick(p, Qt::Key_F11);
            open = p->isVisible();
            testutil::closeModal(p);
        });
        QVERIFY(!openIssueSlip(nullptr, r, QString()));
        QVERIFY(open);
        QVERIFY(m.warnings.contains(u"出庫超過です。"_s));
        QCOMPARE(boxes->texts().last(), TF_syukko_sub::overIssued());
        QCOMPARE(scalar(u"SELECT COUNT(*) FROM T_DENPYO WHERE NIPPO_FLG = '2'"_s).toInt(), 0);
    }

    // A receipt whose issues went past it (its purchase lowered since): its slip, opened from the
    // stock list by F2 on its row, says 「出庫超過です。」 for each line it reads, as each line's
    // posting does.
    void overIssueSaidPerLine()
    {
        const QString r = addReceipt(10, 1000, QDate(2024, 5, 10));
        for (const auto& [su, day] : {std::pair{7, 12}, std::pair{5, 14}})
            fixture::addLine(m.dm->SQLC_DB, {{u"DENPYO_GROUP_ID"_s, u"0000000950"_s}, {u"GYOSYA_ID"_s, u"0000000000"_s},
                                             {u"NOHIN_DATE"_s, QDate(2024, 5, day)}, {u"KOJI_ID"_s, m.world.project},
                                             {u"KAMOKU_ID"_s, u"410"_s}, {u"SAIMOKU_ID"_s, m.world.item410}, {u"SU"_s, su},
                                             {u"TANI"_s, u"本"_s}, {u"KINGAKU"_s, su * 1000}, {u"NIPPO_FLG"_s, u"2"_s}});
        {
            auto tx = m.dm->SQLC_DB.startTransaction(0);
            sql::Query q(m.dm->SQLC_DB, u"UPDATE T_DENPYO SET SYUKKO_DENPYO_GROUP_ID = '0000000950', SYUKKO_SU = 12, "
                                        "SYUKKO_KINGAKU = 12000 WHERE DENPYO_ID = :R"_s);
            q.setParam(u"R"_s, r);
            q.exec(tx.get());
            tx->commit();
        }
        testutil::whenModal<TF_zaiko_sql>([](TF_zaiko_sql* d) {
            d->E_DATE->setText(u"2024/05/31"_s);
            QTest::keyClick(d, Qt::Key_F8);
        });
        auto* list = new TF_zaiko;
        const QScopeGuard drop([list] { delete list; });
        list->showInMdi();
        ClientDataSet& ds = *m.shiire->CDS_Q_ZAIKO;
        QTRY_VERIFY(ds.isActive() && list->L_KIKAN->text() == u"【2024/05/31】"_s);
        QVERIFY(QTest::qWaitForWindowActive(list));
        gesture::clickCell(list->RxDBGrid1, 0, 1);
        QCOMPARE(ds.fieldByName(u"DENPYO_ID"_s).asString(), r);
        m.warnings.clear();
        QStringList saidBeforeTheSlip;
        int lines = 0;
        testutil::whenModal<TF_syukko_sub>([&](TF_syukko_sub* p) {
            saidBeforeTheSlip = m.warnings;
            lines = p->lines().recordCount();
            gesture::press(Qt::Key_F12);
        });
        gesture::press(Qt::Key_F2);
        QTRY_COMPARE(lines, 2);
        QCOMPARE(saidBeforeTheSlip, (QStringList{u"出庫超過です。"_s, u"出庫超過です。"_s}));
    }

    // Up three times in 納品先 of line 5 copies line 2 and frames it; 在庫 and Tab pass 工種.
    void upCopyAndTab()
    {
        const QString r = addReceipt(10, 1000, QDate(2024, 5, 10));
        auto exec = [this](const QString& t) {
            auto tx = m.dm->SQLC_DB.startTransaction(0);
            sql::Query q(m.dm->SQLC_DB, t);
            q.exec(tx.get());
            tx->commit();
        };
        for (int i = 1; i <= 4; ++i)
            exec(u"INSERT INTO T_NOHINSAKI (NOHINSAKI_ID, NOHINSAKI_CD, NOHINSAKI_NAME) VALUES ('000000007%1', 'N%1', '置場%1')"_s.arg(i));
        for (int i = 1; i <= 4; ++i)
            fixture::addLine(m.dm->SQLC_DB, {{u"DENPYO_GROUP_ID"_s, u"0000000950"_s}, {u"GYOSYA_ID"_s, u"0000000000"_s},
                                             {u"NOHIN_DATE"_s, QDate(2024, 5, 10 + i)}, {u"KOJI_ID"_s, m.world.project},
                                             {u"NOHINSAKI_ID"_s, u"000000007%1"_s.arg(i)}, {u"SU"_s, 1}, {u"KINGAKU"_s, 1000},
                                             {u"NIPPO_FLG"_s, u"2"_s}});
        exec(u"UPDATE T_DENPYO SET SYUKKO_DENPYO_GROUP_ID = '0000000950', SYUKKO_SU = 4, SYUKKO_KINGAKU = 4000 WHERE DENPYO_ID = '%1'"_s.arg(r));
        QString copied;
        int source = 0;
        QColor frame;
        QString afterTab;
        testutil::whenModal<TF_syukko_sub>([&](TF_syukko_sub* p) {
            p->DBGrid1->setFocus();
            p->lines().append();
            go(p, 4, u"NOHINSAKI_ID"_s);
            gesture::press(Qt::Key_F2);  // the cell's editor (Enter goes on)
            QWidget* editor = QApplication::focusWidget();
            for (int i = 0; i < 3; ++i)
                QTest::keyClick(editor, Qt::Key_Up);
            source = p->lineGrid()->navigation().copySource();
            copied = p->lines().fieldByName(u"NOHINSAKI_ID"_s).asString();
            GridCellStyle st;
            p->DBGrid1->styleCell(1, p->DBGrid1->column(p->DBGrid1->columnOfField(u"NOHINSAKI_ID"_s)), st);
            frame = st.frame;
            QTest::keyClick(editor, Qt::Key_Escape);
            go(p, 4, u"KOJI_ID"_s);
            gesture::press(Qt::Key_F2);
            QTest::keyClicks(QApplication::focusWidget(), u"-2"_s);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QTest::qWait(50);
            afterTab = p->DBGrid1->column(p->DBGrid1->currentIndex().column()).fieldName;
            testutil::closeModal(p);
        });
        openIssueSlip(nullptr, r, QString());
        QCOMPARE(source, 2);
        QCOMPARE(copied, u"0000000072"_s);
        QVERIFY(frame.isValid());
        QCOMPARE(afterTab, u"NOHINSAKI_ID"_s);
    }

    // F4 on a line's 納品先 opens the places containing the code typed in the cell (as the typed code
    // alone would open it), not all of them; the place chosen there is the line's.
    void placeListByF4ShowsTheMatchingCodesOnly()
    {
        const QString r = addReceipt(10, 1000, QDate(2024, 5, 10));
        {
            auto tx = m.dm->SQLC_DB.startTransaction(0);
            for (const auto& [n, code] : {std::pair{1, u"N1"_s}, std::pair{2, u"N12"_s}, std::pair{3, u"N2"_s}}) {
                sql::Query q(m.dm->SQLC_DB,
                             u"INSERT INTO T_NOHINSAKI (NOHINSAKI_ID, NOHINSAKI_CD, NOHINSAKI_NAME) VALUES (:I, :C, '置場')"_s);
                q.setParam(u"I"_s, u"000000008%1"_s.arg(n));
                q.setParam(u"C"_s, code);
                q.exec(tx.get());
            }
            tx->commit();
        }
        m.lookup->refreshLookup(u"CDS_T_NOHINSAKI"_s);
        registerMasterPickers();
        const auto forget = qScopeGuard([] {
            for (int k = 0; k <= int(PickerKind::NyukinKubunList); ++k)
                PickerRegistry::instance().remove(PickerKind(k));
        });
        QStringList listed;
        QString search, chosen;
        testutil::whenModal<TF_syukko_sub>([&](TF_syukko_sub* p) {
            testutil::whenModal<TF_nohinsaki_list>([&](TF_nohinsaki_list* list) {
                search = list->E_ID->text();
                ClientDataSet& rows = list->list();
                for (rows.first(); !rows.eof(); rows.next())
                    listed << rows.fieldByName(u"NOHINSAKI_CD"_s).asString();
                QVERIFY(rows.locate(u"NOHINSAKI_CD"_s, {u"N12"_s}));
                gesture::doubleClickCell(list->RxDBGrid1, rows.currentRow(), 0);
            });
            gesture::enter(u"2024/05/12"_s);
            gesture::enter(u"K1"_s);
            gesture::enter(u"01"_s);
            gesture::type(u"N1"_s);
            gesture::press(Qt::Key_F4);
            QTRY_COMPARE(QApplication::activeModalWidget(), p);
            chosen = p->lines().fieldByName(u"NOHINSAKI_ID"_s).asString();
            testutil::closeModal(p);
        });
        openIssueSlip(nullptr, r, QString());
        QCOMPARE(search, u"N1"_s);
        QCOMPARE(listed, (QStringList{u"N1"_s, u"N12"_s}));
        QCOMPARE(chosen, u"0000000082"_s);
    }

    // The list with two receipts of one group: one "計" below them; unticking the setting hides it
    // without a re-run; F3 opens the purchase slip through its opener, 履歴 the history of the row.
    void stockList()
    {
        addReceipt(2, 1000, QDate(2024, 5, 1));
        const QString second = addReceipt(3, 1500, QDate(2024, 5, 2));
        ScreenContext::SlipOpenRequest asked;
        ScreenContext::setSlipOpener(ScreenContext::SlipKind::Purchase, [&](QWidget*, const ScreenContext::SlipOpenRequest& r) {
            asked = r;
            return false;
        });
        testutil::whenModal<TF_zaiko_sql>([](TF_zaiko_sql* d) {
            d->E_DATE->setText(u"2024/05/31"_s);
            QTest::keyClick(d, Qt::Key_F8);
        });
        auto* list = new TF_zaiko;
        list->showInMdi();
        ClientDataSet& ds = *m.shiire->CDS_Q_ZAIKO;
        QTRY_VERIFY(ds.isActive() && ds.recordCount() == 4);
        QCOMPARE(list->L_KIKAN->text(), u"【2024/05/31】"_s);
        ds.setRecNo(3);
        QCOMPARE(ds.fieldByName(u"DENPYO_BIKOU"_s).asString(), u"計"_s);
        QCOMPARE(ds.fieldByName(u"ZAIKO_KINGAKU"_s).asDouble(), 6500.0);
        QCOMPARE(ds.fieldByName(u"ZAIKO_TANKA"_s).displayText(), u"1,300"_s);
        QVERIFY(!list->A_LOAD->isEnabled());

        testutil::whenModal<TF_zaiko_kankyo>([](TF_zaiko_kankyo* k) {
            k->CB_KEI->setChecked(false);
            k->BB_COMMIT->click();
        });
        list->A_KANKYO->trigger();
        QCOMPARE(ds.recordCount(), 3);
        QCOMPARE(list->settings()->value(u"KeiVisible"_s).toString(), u"False"_s);

        ds.setRecNo(2);
        QVERIFY(list->A_DENPYO->isEnabled());
        list->A_DENPYO->trigger();
        QCOMPARE(asked.focusDenpyoId, second);
        QCOMPARE(asked.groupId, u"0000000900"_s);

        list->A_ZAIKO_RIREKI->trigger();
        QVERIFY(F_zaiko_rireki);
        QTRY_COMPARE(F_zaiko_rireki->F_zaiko_rireki_sql->E_S_DATE->text(), u"2024/05/01"_s);
        QCOMPARE(F_zaiko_rireki->F_zaiko_rireki_sql->E_SAIMOKU_CD->text(), u"M1"_s);
        QTRY_COMPARE(m.shiire->CDS_ZAIKO_RIREKI->recordCount(), 3);
        delete F_zaiko_rireki;
        delete list;
    }

    // 出庫伝票 and 仕入伝票 open from a receipt row only while the list shows more than two rows: a
    // lone receipt with its total row (the subtotal hidden) leaves them off.
    void slipCommandsNeedMoreThanTwoRows_data()
    {
        QTest::addColumn<int>("receipts");
        QTest::addColumn<bool>("subtotals");
        QTest::addColumn<int>("shown");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("one receipt with its subtotal") << 1 << true << 3 << true;
        QTest::newRow("one receipt, subtotal hidden") << 1 << false << 2 << false;
        QTest::newRow("two receipts, subtotal hidden") << 2 << false << 3 << true;
    }
    void slipCommandsNeedMoreThanTwoRows()
    {
        QFETCH(int, receipts);
        QFETCH(bool, subtotals);
        QFETCH(int, shown);
        QFETCH(bool, enabled);
        for (int i = 0; i < receipts; ++i)
            addReceipt(2 + i, 1000, QDate(2024, 5, 1 + i));
        testutil::whenModal<TF_zaiko_sql>([](TF_zaiko_sql* d) {
            d->E_DATE->setText(u"2024/05/31"_s);
            QTest::keyClick(d, Qt::Key_F8);
        });
        auto* list = new TF_zaiko;
        list->showInMdi();
        ClientDataSet& ds = *m.shiire->CDS_Q_ZAIKO;
        QTRY_VERIFY(ds.isActive() && list->L_KIKAN->text() == u"【2024/05/31】"_s);
        testutil::whenModal<TF_zaiko_kankyo>([subtotals](TF_zaiko_kankyo* k) {
            k->CB_KEI->setChecked(subtotals);
            k->BB_COMMIT->click();
        });
        list->A_KANKYO->trigger();
        QCOMPARE(ds.recordCount(), shown);
        gesture::clickCell(list->RxDBGrid1, 0, 1);  // the first receipt
        QCOMPARE(ds.fieldByName(u"SORT_ID2"_s).asInt(), 0);
        QCOMPARE(list->A_LOAD->isEnabled(), enabled);
        QCOMPARE(list->A_DENPYO->isEnabled(), enabled);
        gesture::clickCell(list->RxDBGrid1, shown - 1, 1);  // the total row
        QVERIFY(!list->A_LOAD->isEnabled());
        QVERIFY(!list->A_DENPYO->isEnabled());
        delete list;
    }

    // The stock list and its history colour their rows themselves, alternating none: receipts of the
    // list on the window colour, the subtotal and total on the read-only colour; in the history the
    // opening row read-only, receipts on the grid colour. The current row is marked and framed, the
    // total and the opening row never.
    void stockRowsAndTheirFrames()
    {
        const auto restore = qScopeGuard([this, kept = settings] { settings = kept; });
        settings.SelectGridBorderColor = 0x0000FF;  // red ($BBGGRR)
        settings.SelectGridColor = 0xFF0000;        // blue
        settings.GridColor = 0x00FF00;              // green
        settings.ReadOnlyColor = 0x00FFFF;          // yellow
        const QColor frame(255, 0, 0), select(0, 0, 255), grid(0, 255, 0), readOnly(255, 255, 0);
        addReceipt(2, 1000, QDate(2024, 5, 1));
        addReceipt(3, 1500, QDate(2024, 5, 2));
        Settings::open()->remove(u"Fzaiko"_s);  // the subtotals shown, whatever an earlier test chose
        testutil::whenModal<TF_zaiko_sql>([](TF_zaiko_sql* d) {
            d->E_DATE->setText(u"2024/05/31"_s);
            QTest::keyClick(d, Qt::Key_F8);
        });
        auto* list = new TF_zaiko;
        list->resize(1000, 500);
        list->showInMdi();
        ClientDataSet& ds = *m.shiire->CDS_Q_ZAIKO;
        QTRY_VERIFY(ds.isActive() && ds.recordCount() == 4);
        // Background and top edge of a row's second cell.
        auto at = [](TMultiTitleRxDBGrid* g, int row) {
            const QImage img = g->viewport()->grab().toImage();
            const QRect r = g->visualRect(g->model()->index(row, g->logicalColumn(1)));
            return std::pair{QColor(img.pixel(r.right() - 3, r.top() + 3)), QColor(img.pixel(r.center().x(), r.top()))};
        };
        TMultiTitleRxDBGrid* g = list->RxDBGrid1;
        const QColor window = g->palette().color(QPalette::Base);
        gesture::clickCell(g, 0, 1);
        QCOMPARE(at(g, 0), std::pair(select, frame));
        QCOMPARE(at(g, 1).first, window);
        gesture::press(Qt::Key_End, Qt::ControlModifier);
        QCOMPARE(ds.fieldByName(u"SORT_ID2"_s).asInt(), 2);
        QVERIFY(at(g, 3).second != frame);
        QCOMPARE(at(g, 3).first, readOnly);

        gesture::clickCell(g, 0, 1);
        list->A_ZAIKO_RIREKI->trigger();
        QVERIFY(F_zaiko_rireki);
        ClientDataSet& history = *m.shiire->CDS_ZAIKO_RIREKI;
        QTRY_COMPARE(history.recordCount(), 3);
        F_zaiko_rireki->resize(1000, 500);
        TMultiTitleRxDBGrid* h = F_zaiko_rireki->RxDBGrid1;
        gesture::clickCell(h, 0, 1);
        QVERIFY(history.fieldByName(u"NIPPO_FLG"_s).asString().isEmpty());  // the opening row
        QCOMPARE(at(h, 0).first, readOnly);
        QVERIFY(at(h, 0).second != frame);
        QCOMPARE(at(h, 2).first, grid);
        gesture::press(Qt::Key_Down);
        QCOMPARE(at(h, 1), std::pair(select, frame));
        delete F_zaiko_rireki;
        delete list;
    }

    // Both stock condition dialogs say what to choose at their top and show no clear button that
    // would do nothing.
    void conditionDialogsSayWhatToChoose()
    {
        auto check = [](ConditionDialog* d, const QString& instruction) {
            d->show();
            QVERIFY(QTest::qWaitForWindowExposed(d));
            QLabel* top = nullptr;
            for (QLabel* l : d->findChildren<QLabel*>())
                if (l->isVisible() && l->text() == instruction)
                    top = l;
            QVERIFY2(top, qPrintable(instruction));
            // Above every field of the dialog.
            for (QLineEdit* e : d->findChildren<QLineEdit*>())
                if (e->isVisible())
                    QVERIFY(top->mapTo(d, QPoint(0, top->height())).y() <= e->mapTo(d, QPoint()).y());
            QVERIFY(!d->BB_CLEAR->isVisible());
            if (const QString folder = qEnvironmentVariable("VELNA_SCREENSHOT_DIR"); !folder.isEmpty())
                d->grab().save(QDir(folder).filePath(d->objectName() + u".png"_s));
            d->hide();
        };
        TF_zaiko_sql list;
        check(&list, u"在庫を集計する条件を指定してください。"_s);
        TF_zaiko_rireki_sql history;
        check(&history, u"入出庫履歴を表示する摘要と期間を指定してくだだい。"_s);
    }

    // The history's unit comes from the unit list by F4 in the field or by the field's button.
    void historyUnitFromItsList_data()
    {
        QTest::addColumn<bool>("byButton");
        QTest::newRow("F4") << false;
        QTest::newRow("the field's button") << true;
    }
    void historyUnitFromItsList()
    {
        QFETCH(bool, byButton);
        {
            auto tx = m.dm->SQLC_DB.startTransaction(0);
            sql::Query q(m.dm->SQLC_DB, u"INSERT INTO T_TANI (TANI) VALUES ('ケース')"_s);
            q.exec(tx.get());
            tx->commit();
        }
        registerMasterPickers();
        const auto forget = qScopeGuard([] {
            for (int k = 0; k <= int(PickerKind::NyukinKubunList); ++k)
                PickerRegistry::instance().remove(PickerKind(k));
        });
        TF_zaiko_rireki_sql d;
        QString chosen;
        testutil::whenModal<TF_zaiko_rireki_sql>([&](TF_zaiko_rireki_sql* p) {
            gesture::click(p->CheckBox2);
            QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(p->E_TANI));
            testutil::whenModal<TF_tani_list>([&](TF_tani_list* list) {
                QVERIFY(list->list().locate(u"TANI"_s, {u"ケース"_s}));
                gesture::doubleClickCell(list->RxDBGrid1, list->list().currentRow(), 0);
            });
            if (byButton)
                gesture::click(p->E_TANI->findChild<QToolButton*>());
            else
                gesture::press(Qt::Key_F4);
            QTRY_COMPARE(QApplication::activeModalWidget(), static_cast<QWidget*>(p));
            chosen = p->E_TANI->text();
            gesture::press(Qt::Key_Escape);
        });
        d.exec();
        QCOMPARE(chosen, u"ケース"_s);
        QVERIFY(!d.COMMIT_FLG);
    }

    // The line item's code is typed in capitals, ten characters at most; leaving a date field writes
    // it out in full; an end before the start is refused.
    void historyConditions()
    {
        TF_zaiko_rireki_sql d;
        QString typed;
        testutil::whenModal<TF_zaiko_rireki_sql>([&](TF_zaiko_rireki_sql* p) {
            p->E_SAIMOKU_CD->setFocus();
            QTest::keyClicks(QApplication::focusWidget(), u"m1abcdefghij"_s);
            typed = p->E_SAIMOKU_CD->text();
            p->E_SAIMOKU_CD->setText(u"M1"_s);
            p->E_S_DATE->setFocus();
            p->E_S_DATE->clear();
            QTest::keyClicks(p->E_S_DATE, u"2015/3/5"_s);
            p->E_E_DATE->setFocus();
            QCOMPARE(p->E_S_DATE->text(), u"2015/03/05"_s);
            p->E_E_DATE->setText(u"2015/03/01"_s);
            QTest::keyClick(p, Qt::Key_F8);
            testutil::closeModal(p);
        });
        d.exec();
        QCOMPARE(typed, u"M1ABCDEFGH"_s);
        QVERIFY(!d.COMMIT_FLG);
        QCOMPARE(boxes->texts(), QStringList{u"集計期間として正しくありません。"_s});
    }
};

VELNA_TEST_MAIN(tst_StockScreens)
#include "tst_stockscreens.moc"
