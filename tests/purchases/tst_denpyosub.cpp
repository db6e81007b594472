// The purchase slip dialog on a real database, driven by keys: the header's vendor and input period,
// the checks before a registration, amounts, line order, subtotal rows, copies from lines above, the
// Enter path, the tax-exclusive price, slips before the fiscal start, copied slips and row colours.
#include "PurchaseModules.h"

#include <Gestures.h>
#include <ModalDialogs.h>
#include <controls/GridExport.h>
#include <controls/ImeColumnsDialog.h>
#include <controls/MessageBox.h>
#include <controls/MonthSpins.h>
#include <controls/PickerRegistry.h>
#include <controls/PrintRequest.h>
#include <controls/Rights.h>
#include <controls/SharedDialogs.h>
#include <controls/ShellServices.h>
#include <controls/ScreenContext.h>
#include <controls/ScreenSupport.h>
#include <data/ProjectLists.h>
#include <data/SlipRules.h>
#include <platform/DateFormat.h>
#include <platform/Settings.h>
#include <masters/Fsaimoku_list.h>
#include <masters/MasterScreens.h>
#include <purchases/Fdenpyo_kankyo.h>
#include <purchases/Fdenpyo_sub.h>
#include <purchases/Ftanka_nuki_calc.h>
#include <purchases/PurchaseScreens.h>
#include <sql/Query.h>

#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QListWidget>
#include <QPushButton>
#include <QScopeGuard>
#include <QVBoxLayout>
#include <QFileInfo>
#include <QHeaderView>
#include <QUrl>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <controls/ColourSwatch.h>
#include <TestMain.h>

using namespace Qt::StringLiterals;

namespace {

struct LineRow {
    QDate day;            // invalid: a subtotal row
    double su = 1;
    double tanka = 100;
    QString bikou = {};
    double taxRitsu = 10;
};

// The line-item list as a user answers it: the item "M1" is chosen whatever was typed before.
class ItemPicker : public Picker {
public:
    void open(const QString&) override {}
    void setSearchText(const QString&) override {}
    bool exec() override { return true; }
    QString chosenId() const override { return {}; }
    QVariant chosenValue(const QString& column) const override { return column == u"SAIMOKU_CD" ? QVariant(u"M1"_s) : QVariant(); }
};

}  // namespace

// A list of its own window, as the real pickers are: shown modally it takes the focus, Enter chooses
// its one row. Records the scope each opening was given.
class ModalPicker : public Picker {
public:
    ModalPicker(QString id, QList<PickerScope>* scopes) : id_(std::move(id)), scopes_(scopes) {}
    void setScope(const PickerScope& scope) override { *scopes_ << scope; }
    void open(const QString&) override {}
    void setSearchText(const QString&) override {}
    bool exec() override
    {
        QDialog box(QApplication::activeWindow());
        auto* list = new QListWidget(&box);
        list->addItem(id_);
        list->setCurrentRow(0);
        auto* ok = new QPushButton(u"OK"_s, &box);
        ok->setDefault(true);
        QObject::connect(ok, &QPushButton::clicked, &box, &QDialog::accept);
        auto* l = new QVBoxLayout(&box);
        l->addWidget(list);
        l->addWidget(ok);
        list->setFocus();
        testutil::whenModal<QDialog>([](QDialog* shown) {
            QVERIFY(shown->isAncestorOf(QApplication::focusWidget()));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        });
        return box.exec() == QDialog::Accepted;
    }
    QString chosenId() const override { return id_; }
    QVariant chosenValue(const QString&) const override { return id_; }

private:
    QString id_;
    QList<PickerScope>* scopes_;
};

class tst_DenpyoSub : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    ProgramSettings settings;
    PurchaseModules m;
    std::unique_ptr<Msg::Recorder> boxes;

    sql::Connection& db() { return m.dm->SQLC_DB; }

    QString addVendor(const fixture::VendorRow& row)
    {
        const QString id = fixture::addVendor(db(), row);
        m.lookup->refreshLookup(u"CDS_T_GYOSYA"_s);
        return id;
    }

    // A stored slip of the vendor for the month; each line on item M1 and project K1 (or kojiId).
    QString addSlip(const QString& vendor, int year, int month, const QList<LineRow>& rows, const QString& kojiId = {},
                    const QVariantMap& extra = {})
    {
        const QString group = m.shiire->NEW_D_GROUP_ID();
        for (const LineRow& s : rows) {
            QVariantMap c{{u"DENPYO_GROUP_ID"_s, group}, {u"GYOSYA_ID"_s, vendor}, {u"DENPYO_Y"_s, year},
                          {u"DENPYO_M"_s, month}, {u"NIPPO_FLG"_s, u"0"_s},
                          {u"DENPYO_DATE"_s, QDateTime(slip::monthEnd(QDate(year, month, 1)), QTime())}};
            if (s.day.isValid()) {
                const double kingaku = s.su * s.tanka;
                c.insert(QVariantMap{{u"NOHIN_DATE"_s, QDateTime(s.day, QTime())}, {u"SAIMOKU_ID"_s, m.world.item410},
                          {u"KAMOKU_ID"_s, u"410"_s}, {u"TAX_ID"_s, u"0000000001"_s},
                          {u"KOJI_ID"_s, kojiId.isEmpty() ? m.world.project : kojiId}, {u"SU"_s, s.su},
                          {u"TANI"_s, u"kg"_s}, {u"TANKA"_s, s.tanka}, {u"KINGAKU"_s, kingaku}, {u"TAX_RITSU"_s, s.taxRitsu},
                          {u"TAX"_s, std::round(kingaku * s.taxRitsu / 100)}, {u"DENPYO_BIKOU"_s, s.bikou},
                          {u"SYUKEI_DATE"_s, QDateTime(slip::monthEnd(s.day), QTime())}});
                c.insert(extra);
            } else {
                c.insert(u"SYOKEI_FLG"_s, u"1"_s);
            }
            fixture::addLine(db(), c);
        }
        return group;
    }

    QVariant scalar(const QString& text, const QVariantMap& params = {})
    {
        sql::Query q(db(), text);
        for (auto it = params.begin(); it != params.end(); ++it)
            q.setParam(it.key(), it.value());
        q.open();
        const QVariant v = q.next() ? q.value(0) : QVariant();
        q.close();
        return v;
    }
    void exec(const QString& text, const QVariantMap& params = {})
    {
        auto tx = db().startTransaction(1);
        sql::Query q(db(), text);
        for (auto it = params.begin(); it != params.end(); ++it)
            q.setParam(it.key(), it.value());
        q.exec(tx.get());
        tx->commit();
    }
    QStringList storedRemarks(const QString& group)
    {
        sql::Query q(db(), u"SELECT DENPYO_BIKOU FROM T_DENPYO WHERE DENPYO_GROUP_ID = :G ORDER BY DENPYO_ID"_s);
        q.setParam(u"G"_s, group);
        q.open();
        QStringList out;
        while (q.next())
            out << q.value(0).toString();
        return out;
    }

    // The dialog shown and active (not modal, so that the test drives it directly).
    std::unique_ptr<TF_denpyo_sub> open(const QString& group = {}, bool copy = false)
    {
        auto d = std::make_unique<TF_denpyo_sub>();
        if (group.isEmpty() || copy) {
            d->P_KUBUN->setNew();
            if (copy)
                d->DenpyoGroupId = group;
        } else {
            m.shiire->SetDENPYO_GROUP_ID(group);
            d->P_KUBUN->setChange();
        }
        return d;
    }
    // A new slip of 2024/05, shown, V1 entered as its vendor by keys and Enter on to its lines.
    std::unique_ptr<TF_denpyo_sub> newSlipOnItsLines()
    {
        auto d = open();
        d->DefYear = 2024;
        d->DefMonth = 5;
        showActive(d.get());
        gesture::settle(10);
        gesture::enter(u"V1"_s);
        gesture::pressTimes(Qt::Key_Return, 2);
        return d;
    }
    static void showActive(TF_denpyo_sub* d)
    {
        d->show();
        d->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(d));
    }
    static void go(TF_denpyo_sub* d, int row, const QString& field)
    {
        d->DBGrid1->setFocus();
        d->DBGrid1->setCurrentIndex(d->DBGrid1->model()->index(row, d->DBGrid1->logicalColumn(d->DBGrid1->columnOfField(field))));
    }
    // Types into the current cell (the first key opens its editor) and leaves it with Enter.
    static void typeCell(TF_denpyo_sub* d, const QString& t)
    {
        QTest::keyClicks(d->DBGrid1, t.left(1));
        QTest::keyClicks(QApplication::focusWidget(), t.mid(1));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    }
    static int col(TF_denpyo_sub* d, const QString& f) { return d->DBGrid1->logicalColumn(d->DBGrid1->columnOfField(f)); }
    static QString field(TF_denpyo_sub* d) { return d->DBGrid1->fieldNameOfLogical(d->DBGrid1->currentIndex().column()); }
    static QString text(TF_denpyo_sub* d, int row, const QString& f) { return d->lineGrid()->rows().cellText(row, f); }
    static QString footer(TF_denpyo_sub* d, const QString& name) { return d->P_BOTTOM->findChild<QLineEdit*>(name)->text(); }
    static GridCellStyle paint(TF_denpyo_sub* d, int row, const QString& f)
    {
        GridCellStyle st;
        d->DBGrid1->styleCell(row, d->DBGrid1->column(d->DBGrid1->columnOfField(f)), st);
        return st;
    }
    static void close(TF_denpyo_sub* d)
    {
        d->EDIT_FLG = false;
        testutil::closeModal(d);
        d->hide();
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
        ScreenContext::setFiscalStart([] { return DM_db_shiire ? DM_db_shiire->KISYU() : QDate(); });
    }
    void init()
    {
        QVERIFY(m.setUp());
        boxes = std::make_unique<Msg::Recorder>();
        settings.EnterKeyCopyFlg = false;
    }
    void cleanup()
    {
        boxes.reset();
        m.tearDown();
    }

    // The header's period follows the purchase month and the vendor's closing day; 締後伝票 takes the
    // days after the closing, and clears itself for a vendor closing at the month end.
    void inputPeriod_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("after");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<bool>("checked");
        QTest::newRow("closing on the 20th") << "V1" << false << "2024/02/21" << "2024/03/20" << false;
        QTest::newRow("after the closing") << "V1" << true << "2024/03/21" << "2024/03/31" << true;
        QTest::newRow("month end has no after") << "V3" << true << "2024/03/01" << "2024/03/31" << false;
    }
    void inputPeriod()
    {
        QFETCH(QString, code);
        QFETCH(bool, after);
        auto d = open();
        showActive(d.get());
        // Before a vendor: this year and month, the calendar month.
        const QDate today = QDate::currentDate();
        QCOMPARE(d->VNE_Y->value(), today.year());
        QCOMPARE(d->VNE_M->value(), today.month());
        QCOMPARE(d->VNE_S_DATE->text(), QDate(today.year(), today.month(), 1).toString(u"yyyy/MM/dd"_s));
        QCOMPARE(d->VNE_E_DATE->text(), slip::monthEnd(today).toString(u"yyyy/MM/dd"_s));
        d->VNE_Y->setValue(2024);
        d->VNE_M->setValue(3);
        QTest::keyClicks(d->VNE_GYOSYA_ID, code.toLower());
        QCOMPARE(d->VNE_GYOSYA_ID->text(), code);
        if (after)
            QTest::mouseClick(d->CB_SHIMEGO, Qt::LeftButton, {}, QPoint(5, d->CB_SHIMEGO->height() / 2));
        QTEST(d->VNE_S_DATE->text(), "from");
        QTEST(d->VNE_E_DATE->text(), "to");
        QTEST(d->CB_SHIMEGO->isChecked(), "checked");
        const QColor red(Qt::red);
        QCOMPARE(d->VNE_S_DATE->palette().color(QPalette::Text) == red, d->CB_SHIMEGO->isChecked());
        QCOMPARE(m.shiire->INPUT_E_DATE().toString(u"yyyy/MM/dd"_s), d->VNE_E_DATE->text());
        close(d.get());
    }

    // An employee's code is no vendor: 【非課税】, no name, and F11 asks for a vendor. An unknown code
    // falls back to the month end and 外税.
    void vendorCodes()
    {
        auto d = open();
        d->DefYear = 2024;
        d->DefMonth = 5;
        showActive(d.get());
        QTest::keyClicks(d->VNE_GYOSYA_ID, u"W1"_s);
        QVERIFY(d->L_TANKA_TAX_KUBUN->isVisible());
        QVERIFY(d->E_GYOSYA_NAME->text().isEmpty());
        QVERIFY(m.shiire->GYOSYA_ID().isEmpty());
        ClientDataSet& ds = d->lines();
        ds.append();
        ds.fieldByName(u"NOHIN_DATE"_s).setValue(QDate(2024, 5, 10));
        PurchaseModules::type(&ds, u"SAIMOKU_CD"_s, u"M1"_s);
        ds.fieldByName(u"KOJI_ID"_s).setValue(m.world.project);
        ds.post();
        QTest::keyClick(d.get(), Qt::Key_F11);
        QCOMPARE(boxes->texts(), QStringList{u"仕入先を選択してください。"_s});
        QVERIFY(d->isVisible());

        d->VNE_GYOSYA_ID->clear();
        QTest::keyClicks(d->VNE_GYOSYA_ID, u"V1"_s);
        QCOMPARE(d->E_GYOSYA_NAME->text(), u"四捨五入商店"_s);
        QCOMPARE(d->VNE_SHIMEBI->text(), u"20"_s);
        QTest::keyClicks(d->VNE_GYOSYA_ID, u"X"_s);
        QVERIFY(d->E_GYOSYA_NAME->text().isEmpty());
        QCOMPARE(d->VNE_SHIMEBI->text(), u"末日"_s);
        QCOMPARE(d->E_TANKA_TAX_KUBUN->text(), u"外税"_s);
        QVERIFY(!d->L_TANKA_TAX_KUBUN->isVisible());
        close(d.get());
    }

    // F11 checks every ordinary line against the period (a subtotal row has no date to check).
    void periodCheckOnRegister_data()
    {
        QTest::addColumn<QList<LineRow>>("rows");
        QTest::addColumn<QString>("message");
        QTest::newRow("line after the closing")
            << QList<LineRow>{{QDate(2024, 5, 10)}, {QDate(2024, 5, 25)}}
            << u"納品日が入力対象期間外です。訂正するか伝票を起票し直して下さい。\r\n\r\n入力対象期間：　2024/04/21 ～ 2024/05/20"_s;
        QTest::newRow("subtotal row without date") << QList<LineRow>{{QDate(2024, 5, 10)}, {QDate()}} << QString();
    }
    void periodCheckOnRegister()
    {
        QFETCH(QList<LineRow>, rows);
        QFETCH(QString, message);
        const QString group = addSlip(m.world.vendorRound, 2024, 5, rows);
        auto d = open(group);
        showActive(d.get());
        QTest::keyClick(d.get(), Qt::Key_F11);
        QCOMPARE(boxes->texts(), message.isEmpty() ? QStringList() : QStringList{message});
        QCOMPARE(d->COMMIT_FLG, message.isEmpty());
        if (!message.isEmpty())
            QCOMPARE(d->lines().currentRow(), 1);  // the offending line
        close(d.get());
    }

    // Another user changes or deletes a line of the slip while it is open here: the registration is
    // refused with the conflict sentence every save uses, and the other user's change stands.
    void conflictWithAnotherUser_data()
    {
        QTest::addColumn<QString>("other");
        QTest::addColumn<QString>("stored");  // the first line's remark afterwards; "<none>": gone
        QTest::newRow("line changed") << u"UPDATE T_DENPYO SET DENPYO_BIKOU = '他の人' WHERE DENPYO_ID = :ID"_s << u"他の人"_s;
        QTest::newRow("line deleted") << u"DELETE FROM T_DENPYO WHERE DENPYO_ID = :ID"_s << u"<none>"_s;
        QTest::newRow("slip deleted") << u"DELETE FROM T_DENPYO WHERE DENPYO_GROUP_ID = :G"_s << u"<none>"_s;
    }
    void conflictWithAnotherUser()
    {
        QFETCH(QString, other);
        QFETCH(QString, stored);
        const QString group = addSlip(m.world.vendorRound, 2024, 5, {{QDate(2024, 5, 10), 1, 100, u"L1"_s}, {QDate(2024, 5, 11), 2, 100, u"L2"_s}});
        const QString first = scalar(u"SELECT MIN(DENPYO_ID) FROM T_DENPYO WHERE DENPYO_GROUP_ID = :G"_s, {{u"G"_s, group}}).toString();
        auto d = open(group);
        showActive(d.get());
        // The other user, on a connection of its own.
        {
            sql::Connection otherPc(db().params());
            QVERIFY_DB(otherPc.connect());
            auto tx = otherPc.startTransaction(1);
            sql::Query q(otherPc, other);
            if (other.contains(u":ID"_s))
                q.setParam(u"ID"_s, first);
            else
                q.setParam(u"G"_s, group);
            QVERIFY_DB(q.exec(tx.get()));
            tx->commit();
        }
        go(d.get(), 0, u"DENPYO_BIKOU"_s);
        typeCell(d.get(), u"MINE"_s);
        QTest::keyClick(d.get(), Qt::Key_F11);
        QCOMPARE(boxes->texts(), QStringList{Screen::conflictText()});
        QVERIFY(!d->COMMIT_FLG);
        const QVariant now = scalar(u"SELECT DENPYO_BIKOU FROM T_DENPYO WHERE DENPYO_ID = :ID"_s, {{u"ID"_s, first}});
        QCOMPARE(now.isValid() ? now.toString() : u"<none>"_s, stored);
        QVERIFY(!db().inTransaction());
        close(d.get());
    }

    // 登録 [F11] while a cell is being typed, and another user deleted the slip's line meanwhile: the
    // conflict is said in its box, answered by Enter, and the keys are back in that cell, with what was
    // typed, not on 登録.
    void keysBackToTheCellAfterAConflict()
    {
        const QString group = addSlip(m.world.vendorRound, 2024, 5, {{QDate(2024, 5, 10), 1, 100, u"L1"_s}, {QDate(2024, 5, 11), 2, 100, u"L2"_s}});
        auto d = open(group);
        showActive(d.get());
        {
            sql::Connection otherPc(db().params());
            QVERIFY_DB(otherPc.connect());
            auto tx = otherPc.startTransaction(1);
            sql::Query q(otherPc, u"DELETE FROM T_DENPYO WHERE DENPYO_GROUP_ID = :G"_s);
            q.setParam(u"G"_s, group);
            QVERIFY_DB(q.exec(tx.get()));
            tx->commit();
        }
        go(d.get(), 1, u"DENPYO_BIKOU"_s);
        QTest::keyClicks(d->DBGrid1, u"M"_s);
        QTest::keyClicks(QApplication::focusWidget(), u"INE"_s);
        QVERIFY(d->DBGrid1->isAncestorOf(QApplication::focusWidget()));  // the cell's editor
        boxes.reset();
        QStringList said;
        testutil::answerBoxesByKey(said, 1);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F11);
        QTRY_COMPARE(said.size(), 1);
        QVERIFY2(said.first().startsWith(u"登録が競合しました。"_s), qPrintable(said.first()));
        QVERIFY(!d->COMMIT_FLG);
        QTRY_VERIFY(d->isActiveWindow());
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(d->DBGrid1));
        QCOMPARE(d->DBGrid1->currentIndex().row(), 1);
        QCOMPARE(field(d.get()), u"DENPYO_BIKOU"_s);
        QCOMPARE(text(d.get(), 1, u"DENPYO_BIKOU"_s), u"MINE"_s);
        close(d.get());
    }

    // Typed lines: the amount and tax in the footer; F1 and Ctrl+Shift+Up rearrange, F11 saves at the
    // end of the period, a work type of another project on any line is emptied, and reopening shows the
    // same lines in the same order.
    void typeSaveReopen()
    {
        auto d = open();
        d->DefYear = 2024;
        d->DefMonth = 5;
        showActive(d.get());
        QTest::keyClicks(d->VNE_GYOSYA_ID, u"V1"_s);
        ClientDataSet& ds = d->lines();
        for (const QString& remark : {u"A"_s, u"B"_s, u"C"_s}) {
            ds.append();
            ds.fieldByName(u"NOHIN_DATE"_s).setValue(QDate(2024, 5, 10));
            PurchaseModules::type(&ds, u"SAIMOKU_CD"_s, u"M1"_s);
            ds.fieldByName(u"KOJI_ID"_s).setValue(m.world.project);
            ds.fieldByName(u"DENPYO_BIKOU"_s).setValue(remark);
            ds.post();
        }
        // Line A: 3 × 333.33 typed in the grid.
        go(d.get(), 0, u"SU"_s);
        typeCell(d.get(), u"3"_s);
        QCOMPARE(field(d.get()), u"TANKA"_s);  // the unit came with the item
        typeCell(d.get(), u"333.33"_s);
        QCOMPARE(field(d.get()), u"KOJI_ID"_s);
        for (int r : {1, 2}) {
            ds.setCurrentRow(r);
            ds.edit();
            ds.fieldByName(u"TANKA"_s).clear();
            ds.post();
        }
        QCOMPARE(footer(d.get(), u"SUM_KINGAKU"_s), u"1,000"_s);
        QCOMPARE(footer(d.get(), u"SUM_TAX"_s), u"100"_s);
        QCOMPARE(footer(d.get(), u"SUM_KINGAKU_KOMI"_s), u"1,100"_s);
        // A work type of another project on line B (the cursor elsewhere when F11 runs).
        m.shiire->SetCALC_STOP(true);
        ds.setCurrentRow(1);
        ds.edit();
        ds.fieldByName(u"KOSYU_ID"_s).setValue(m.world.otherWorkType);
        ds.post();
        m.shiire->SetCALC_STOP(false);
        // F1 before C, then C's blank line takes "N"; C moves up above B.
        go(d.get(), 2, u"DENPYO_BIKOU"_s);
        QTest::keyClick(d->DBGrid1, Qt::Key_F1);
        ds.fieldByName(u"NOHIN_DATE"_s).setValue(QDate(2024, 5, 11));
        PurchaseModules::type(&ds, u"SAIMOKU_CD"_s, u"M1"_s);
        ds.fieldByName(u"KOJI_ID"_s).setValue(m.world.project);
        ds.fieldByName(u"DENPYO_BIKOU"_s).setValue(u"N"_s);
        ds.post();
        go(d.get(), 3, u"DENPYO_BIKOU"_s);
        QTest::keyClick(d->DBGrid1, Qt::Key_Up, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(ds.currentRow(), 2);
        go(d.get(), 0, u"DENPYO_BIKOU"_s);
        QTest::keyClick(d->DBGrid1, Qt::Key_F11);
        QCOMPARE(boxes->texts(), QStringList());
        QVERIFY(d->COMMIT_FLG);
        const QString group = m.shiire->DENPYO_GROUP_ID();
        QCOMPARE(storedRemarks(group), (QStringList{u"A"_s, u"B"_s, u"C"_s, u"N"_s}));
        QCOMPARE(scalar(u"SELECT COUNT(*) FROM T_DENPYO WHERE DENPYO_GROUP_ID = :G AND KOSYU_ID IS NOT NULL"_s, {{u"G"_s, group}}).toInt(), 0);
        QCOMPARE(scalar(u"SELECT MAX(DENPYO_DATE) FROM T_DENPYO WHERE DENPYO_GROUP_ID = :G"_s, {{u"G"_s, group}}).toDate(), QDate(2024, 5, 20));
        d.reset();

        auto again = open(group);
        showActive(again.get());
        QStringList shown;
        for (int r = 0; r < again->lines().viewRowCount(); ++r)
            shown << text(again.get(), r, u"DENPYO_BIKOU"_s);
        QCOMPARE(shown, (QStringList{u"A"_s, u"B"_s, u"C"_s, u"N"_s}));
        QCOMPARE(text(again.get(), 0, u"KOJI_NAME_S"_s), u"駅前ビル新築"_s);
        QCOMPARE(again->VNE_GYOSYA_ID->text(), u"V1"_s);
        QCOMPARE(footer(again.get(), u"SUM_KINGAKU"_s), u"1,000"_s);
        close(again.get());
    }

    // A new slip by keys alone: the vendor code and Enter through year and month land in the lines on
    // a first line (not in the footer); the cells typed with Enter between them, the item picked by F4
    // and Enter past the remark the picker moved to; F11 stores the line.
    void newSlipByKeys()
    {
        PickerRegistry::instance().add(PickerKind::SaimokuList, [] { return std::unique_ptr<Picker>(new ItemPicker); },
                                       [] { return false; });
        auto d = open();
        d->DefYear = 2024;
        d->DefMonth = 5;
        showActive(d.get());
        gesture::settle(10);
        QCOMPARE(gesture::focused(), static_cast<QWidget*>(d->VNE_GYOSYA_ID));
        gesture::enter(u"V1"_s);
        QCOMPARE(d->E_GYOSYA_NAME->text(), u"四捨五入商店"_s);
        gesture::pressTimes(Qt::Key_Return, 2);  // year, month
        QVERIFY(gesture::hasFocusWithin(d->DBGrid1));
        QCOMPARE(d->lines().viewRowCount(), 1);
        QCOMPARE(field(d.get()), u"NOHIN_DATE"_s);
        QStringList path;
        gesture::enter(u"2024/05/10"_s);
        path << field(d.get());
        gesture::type(u"m"_s);
        gesture::press(Qt::Key_F4);
        path << field(d.get()) + (d->DBGrid1->hasFocus() ? QString() : u" (grid not focused)"_s);
        gesture::press(Qt::Key_Return);
        path << field(d.get());
        gesture::enter(u"3"_s);
        path << field(d.get());
        gesture::enter(u"120"_s);
        path << field(d.get());
        gesture::enter(u"K1"_s);
        path << field(d.get());
        if (const QString folder = qEnvironmentVariable("VELNA_SCREENSHOT_DIR"); !folder.isEmpty()) {
            QDir().mkpath(folder);
            d->grab().save(QDir(folder).filePath(u"purchase-slip-by-keys.png"_s));
            QTest::qWait(qEnvironmentVariableIntValue("VELNA_SCREENSHOT_HOLD"));  // time for a picture of the display
        }
        QCOMPARE(path, (QStringList{u"SAIMOKU_CD"_s, u"DENPYO_BIKOU"_s, u"SU"_s, u"TANKA"_s, u"KOJI_ID"_s, u"KOSYU_ID"_s}));
        gesture::press(Qt::Key_F11);
        QCOMPARE(boxes->texts(), QStringList());
        QVERIFY(d->COMMIT_FLG);
        const QString group = m.shiire->DENPYO_GROUP_ID();
        sql::Query q(db(), u"SELECT NOHIN_DATE, SAIMOKU_ID, DENPYO_BIKOU, SU, TANI, TANKA, KINGAKU, KOJI_ID, GYOSYA_ID "
                           "FROM T_DENPYO WHERE DENPYO_GROUP_ID = :G"_s);
        q.setParam(u"G"_s, group);
        q.open();
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toDate(), QDate(2024, 5, 10));
        QCOMPARE(q.value(1).toString(), m.world.item410);
        QVERIFY(q.value(2).toString().isEmpty());
        QCOMPARE(q.value(3).toDouble(), 3.0);
        QCOMPARE(q.value(4).toString(), u"kg"_s);
        QCOMPARE(q.value(5).toDouble(), 120.0);
        QCOMPARE(q.value(6).toDouble(), 360.0);
        QCOMPARE(q.value(7).toString(), m.world.project);
        QCOMPARE(q.value(8).toString(), m.world.vendorRound);
        QVERIFY(!q.next());
    }

    // A line typed with Tab between the cells goes the Enter path: past 科目, the filled unit, 消費税 and
    // 税率; Shift+Tab goes back column by column, the read-only check column out of it. Regression: Tab
    // went to every next column and no skip held; Shift+Tab stopped on the check column.
    void tabFollowsTheEnterPath()
    {
        auto d = newSlipOnItsLines();
        QCOMPARE(field(d.get()), u"NOHIN_DATE"_s);
        QStringList path;
        for (const QString& typed : {u"2024/05/10"_s, u"M1"_s, QString(), u"3"_s, u"120"_s, u"K1"_s}) {
            gesture::type(typed);
            gesture::press(Qt::Key_Tab);
            path << field(d.get());
        }
        QCOMPARE(path, (QStringList{u"SAIMOKU_CD"_s, u"DENPYO_BIKOU"_s, u"SU"_s, u"TANKA"_s, u"KOJI_ID"_s, u"KOSYU_ID"_s}));
        QCOMPARE(d->lines().fieldByName(u"KINGAKU"_s).asDouble(), 360.0);
        QStringList back;
        for (int i = 0; i < 2; ++i) {
            gesture::clickCell(d->DBGrid1, 0, col(d.get(), i == 0 ? u"SAIMOKU_CD"_s : u"NOHIN_DATE"_s));
            gesture::press(Qt::Key_Backtab, Qt::ShiftModifier);
            back << u"%1:%2"_s.arg(d->lines().currentRow()).arg(field(d.get()));
        }
        QCOMPARE(back, (QStringList{u"0:HOJO_KAMOKU_NAME"_s, u"0:NOHIN_DATE"_s}));
        close(d.get());
    }

    // Regression (issue 83, item 7): 納品日 dropped "3/10" and "15/3/10" without a word, though the
    // header's dates take them. The cell reads them as every date field does; text that is no date is
    // said at once and stays in the cell.
    void deliveryDateTypedAsEveryDate()
    {
        auto d = open();
        d->DefYear = 2024;
        d->DefMonth = 5;
        showActive(d.get());
        gesture::settle(10);
        gesture::enter(u"V1"_s);
        gesture::pressTimes(Qt::Key_Return, 2);  // year, month
        QCOMPARE(field(d.get()), u"NOHIN_DATE"_s);
        ClientDataSet& ds = d->lines();
        gesture::enter(u"3/10"_s);
        QCOMPARE(ds.fieldByName(u"NOHIN_DATE"_s).asDate(), QDate(QDate::currentDate().year(), 3, 10));
        QCOMPARE(field(d.get()), u"SAIMOKU_CD"_s);
        gesture::clickCell(d->DBGrid1, 0, d->DBGrid1->logicalColumn(d->DBGrid1->columnOfField(u"NOHIN_DATE"_s)));
        gesture::enter(u"15/3/10"_s);
        QCOMPARE(ds.fieldByName(u"NOHIN_DATE"_s).asDate(), QDate(2015, 3, 10));
        QVERIFY(boxes->texts().isEmpty());
        gesture::clickCell(d->DBGrid1, 0, d->DBGrid1->logicalColumn(d->DBGrid1->columnOfField(u"NOHIN_DATE"_s)));
        gesture::enter(u"3/40"_s);
        QCOMPARE(boxes->texts(), QStringList{DateFormat::refusal(true)});
        QCOMPARE(field(d.get()), u"NOHIN_DATE"_s);
        QVERIFY(d->DBGrid1->isEditing());
        QCOMPARE(qobject_cast<QLineEdit*>(QApplication::focusWidget())->text(), u"3/40"_s);
        QCOMPARE(ds.fieldByName(u"NOHIN_DATE"_s).asDate(), QDate(2015, 3, 10));
        close(d.get());
    }

    // Subtotal rows sum their group; F8 below one copies from the line above it; Up three times in line 5
    // copies line 2; checking a subtotal row checks its group; a rate other than the company's is red.
    void subtotalsCopiesChecks()
    {
        const QString group = addSlip(m.world.vendorRound, 2024, 5,
                                      {{QDate(2024, 5, 1), 1, 100, u"L1"_s}, {QDate(2024, 5, 2), 1, 200, u"L2"_s, 8},
                                       {QDate(2024, 5, 3), 1, 300, u"L3"_s, 0}, {QDate(2024, 5, 4), 1, 400, u"L4"_s},
                                       {QDate(2024, 5, 5), 1, 500, u"L5"_s}});
        auto d = open(group);
        showActive(d.get());
        ClientDataSet& ds = d->lines();
        QVERIFY(paint(d.get(), 1, u"TAX_RITSU"_s).text == QColor(Qt::red));
        QVERIFY(paint(d.get(), 2, u"TAX_RITSU"_s).text != QColor(Qt::red));
        QVERIFY(paint(d.get(), 0, u"TAX_RITSU"_s).text != QColor(Qt::red));

        go(d.get(), 4, u"DENPYO_BIKOU"_s);
        QTest::keyClick(d->DBGrid1, Qt::Key_F2);  // opens the editor (Enter on a filled cell goes on)
        QVERIFY(d->DBGrid1->isEditing());
        QWidget* editor = QApplication::focusWidget();
        for (int i = 0; i < 3; ++i)
            QTest::keyClick(editor, Qt::Key_Up);
        QCOMPARE(qobject_cast<QLineEdit*>(editor)->text(), u"L2"_s);
        QCOMPARE(d->lineGrid()->navigation().copySource(), 2);
        QVERIFY(paint(d.get(), 1, u"DENPYO_BIKOU"_s).frame.isValid());
        QTest::keyClick(editor, Qt::Key_Escape);

        go(d.get(), 2, u"DENPYO_BIKOU"_s);
        QTest::keyClick(d->DBGrid1, Qt::Key_F5);
        go(d.get(), 5, u"DENPYO_BIKOU"_s);
        QTest::keyClick(d->DBGrid1, Qt::Key_F5);
        QVERIFY(d->lineGrid()->rows().isSubtotal(3) && d->lineGrid()->rows().isSubtotal(6));
        QCOMPARE(ds.cellValue(3, ds.fieldByName(u"SYOKEI"_s).index()).toDouble(), 600.0);
        QCOMPARE(ds.cellValue(6, ds.fieldByName(u"SYOKEI"_s).index()).toDouble(), 900.0);
        QCOMPARE(paint(d.get(), 3, u"TAX"_s).content.value_or(QString()), u"600"_s);
        QCOMPARE(paint(d.get(), 3, u"DENPYO_BIKOU"_s).content.value_or(QString()), u"【小　　計】 "_s);

        settings.EnterKeyCopyFlg = true;  // F8 stays in the column
        go(d.get(), 4, u"DENPYO_BIKOU"_s);
        QTest::keyClick(d->DBGrid1, Qt::Key_F8);
        QCOMPARE(ds.fieldByName(u"DENPYO_BIKOU"_s).asString(), u"L3"_s);
        ds.post();

        go(d.get(), 3, u"DISP_CHK_FLG"_s);
        QTest::keyClick(d->DBGrid1, Qt::Key_Return);
        for (int r = 0; r < 7; ++r)
            QCOMPARE(d->lineGrid()->rows().isChecked(r), r <= 3);
        // A click on a line's check cell toggles that line alone.
        go(d.get(), 4, u"DISP_CHK_FLG"_s);
        const QRect cell = d->DBGrid1->visualRect(d->DBGrid1->currentIndex());
        QTest::mouseClick(d->DBGrid1->viewport(), Qt::LeftButton, {}, cell.center());
        for (int r = 0; r < 7; ++r)
            QCOMPARE(d->lineGrid()->rows().isChecked(r), r <= 4);
        close(d.get());
    }

    // With Enter-copy on, Enter through a new line fills its empty cells from the line above and passes
    // the account, the amount, the rate, a filled unit and, for a reserved project, the work type.
    void enterCopiesThroughNewLine_data()
    {
        QTest::addColumn<QString>("kojiId");
        QTest::addColumn<QStringList>("path");
        const QStringList common{u"NOHIN_DATE"_s, u"SAIMOKU_CD"_s, u"DENPYO_BIKOU"_s, u"SU"_s, u"TANKA"_s, u"KOJI_ID"_s};
        QTest::newRow("project with work types") << QString() << common + QStringList{u"KOSYU_ID"_s, u"NOHINSAKI_ID"_s};
        for (const char* reserved : {"0000000000", "0000000001", "0000000002"})
            QTest::newRow(reserved) << QString::fromLatin1(reserved) << common + QStringList{u"NOHINSAKI_ID"_s};
    }
    void enterCopiesThroughNewLine()
    {
        QFETCH(QString, kojiId);
        QFETCH(QStringList, path);
        settings.EnterKeyCopyFlg = true;
        const QString group = addSlip(m.world.vendorRound, 2024, 5, {{QDate(2024, 5, 7), 2, 150, u"上"_s}}, kojiId);
        auto d = open(group);
        showActive(d.get());
        ClientDataSet& ds = d->lines();
        ds.append();
        go(d.get(), 1, u"NOHIN_DATE"_s);
        QStringList visited{field(d.get())};
        // One Enter a cell (regression, issue 83 item 8: the first opened the empty cell's editor).
        for (int i = 1; i < path.size(); ++i) {
            gesture::press(Qt::Key_Return);
            visited << field(d.get());
        }
        QCOMPARE(visited, path);
        // The item brought its own unit and price; the cells left empty took the line above's.
        for (const char* f : {"NOHIN_DATE", "SAIMOKU_CD", "DENPYO_BIKOU", "SU", "KOJI_ID"})
            QCOMPARE(text(d.get(), 1, QString::fromLatin1(f)), text(d.get(), 0, QString::fromLatin1(f)));
        close(d.get());
    }

    // For a vendor quoting with tax, entering an empty price cell opens 税抜単価計算 beside it; the
    // tax is taken out by the vendor's rule.
    void taxExclusivePrice_data()
    {
        QTest::addColumn<QString>("rule");
        QTest::addColumn<double>("rate");
        QTest::addColumn<QString>("tax");
        QTest::addColumn<double>("price");
        QTest::newRow("8 %, rounded") << "四捨五入" << 8.0 << "80" << 1000.0;
        QTest::newRow("10 %, truncated") << "切捨て" << 10.0 << "98" << 982.0;
        QTest::newRow("10 %, rounded up") << "切上げ" << 10.0 << "99" << 981.0;
    }
    void taxExclusivePrice()
    {
        QFETCH(QString, rule);
        QFETCH(double, rate);
        QFETCH(QString, tax);
        fixture::VendorRow v{u"U1"_s, u"内税商店"_s, rule, u"末日"_s, u"内税"_s};
        const QString vendor = addVendor(v);
        const QString group = addSlip(vendor, 2024, 5, {{QDate(2024, 5, 7), 1, 100, u"X"_s, rate}});
        m.shiire->SetCALC_STOP(true);
        auto d = open(group);
        showActive(d.get());
        m.shiire->SetCALC_STOP(false);
        ClientDataSet& ds = d->lines();
        ds.edit();
        ds.fieldByName(u"TANKA"_s).clear();
        ds.fieldByName(u"TAX_RITSU"_s).setValue(rate);
        ds.post();
        QString shownTax;
        testutil::whenModal<TF_tanka_nuki_calc>([&](TF_tanka_nuki_calc* c) {
            QTest::keyClicks(c->VNE_KOMI, u"1,080"_s);  // the comma is dropped
            QCOMPARE(c->VNE_KOMI->text(), u"1080"_s);
            shownTax = c->VNE_TAX->text();
            QTest::keyClick(c->VNE_KOMI, Qt::Key_Return);
        });
        go(d.get(), 0, u"SU"_s);
        QTest::keyClick(d->DBGrid1, Qt::Key_Tab);  // past the filled unit
        QCOMPARE(field(d.get()), u"TANKA"_s);
        QTRY_VERIFY(!ds.fieldByName(u"TANKA"_s).isNull());
        QCOMPARE(shownTax, tax);
        QTEST(ds.fieldByName(u"TANKA"_s).asDouble(), "price");

        // F4 on the filled price: typed and emptied again, OK leaves the price empty.
        d->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(d.get()));
        go(d.get(), 0, u"TANKA"_s);
        testutil::whenModal<TF_tanka_nuki_calc>([&](TF_tanka_nuki_calc* c) {
            QTest::keyClicks(c->VNE_KOMI, u"5"_s);
            QTest::keyClick(c->VNE_KOMI, Qt::Key_Backspace);
            QTest::mouseClick(c->findChild<QPushButton*>(u"BB_OK"_s), Qt::LeftButton);
        });
        QTest::keyClick(d->DBGrid1, Qt::Key_F4);
        QVERIFY(ds.fieldByName(u"TANKA"_s).isNull());
        close(d.get());
    }

    // A slip of a month before the fiscal start opens with 登録 disabled and closes without a question.
    // Regression (issue 85): a slip stored without its purchase month (older or imported data) opened
    // showing 2000年1月 and would have stored it. It opens empty there, registering asks for the month,
    // and the month typed is what is stored.
    void slipWithoutPurchaseMonthOpensEmpty()
    {
        const QString group = addSlip(m.world.vendorRound, 2024, 5, {{QDate(2024, 5, 10)}});
        exec(u"UPDATE T_DENPYO SET DENPYO_Y = NULL, DENPYO_M = NULL WHERE DENPYO_GROUP_ID = :G"_s, {{u"G"_s, group}});
        auto d = open(group);
        showActive(d.get());
        QVERIFY(MonthSpins::isEmpty(d->VNE_Y) && MonthSpins::isEmpty(d->VNE_M));
        QCOMPARE(d->VNE_Y->text().trimmed(), QString());
        gesture::press(Qt::Key_F11);
        QCOMPARE(boxes->texts(), QStringList{u"仕入年月が不正です。"_s});
        QVERIFY(!d->COMMIT_FLG);

        QCOMPARE(QApplication::focusWidget(), d->VNE_Y);
        gesture::press(Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(gesture::focused(), u"2024"_s);
        gesture::press(Qt::Key_Tab);
        gesture::press(Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(gesture::focused(), u"5"_s);
        gesture::settle();
        QCOMPARE(d->VNE_S_DATE->text(), u"2024/04/21"_s);
        gesture::press(Qt::Key_F11);
        QVERIFY(d->COMMIT_FLG);
        sql::Query q(db(), u"SELECT DISTINCT DENPYO_Y * 100 + DENPYO_M FROM T_DENPYO WHERE DENPYO_GROUP_ID = :G"_s);
        q.setParam(u"G"_s, group);
        q.open();
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), 202405);
        close(d.get());
    }

    void beforeFiscalStartIsReadOnly()
    {
        const QString group = addSlip(m.world.vendorRound, 2024, 3, {{QDate(2024, 3, 10)}});
        auto d = open(group);
        showActive(d.get());
        QVERIFY(!d->A_COMMIT->isEnabled());
        QVERIFY(!d->BB_COMMIT->isEnabled());
        d->close();
        QVERIFY(!d->isVisible());
        QCOMPARE(boxes->texts(), QStringList());
    }

    // A copy of a slip with a receipt that issues draw on: a new slip whose receipt has no issue link,
    // and the original keeps its own.
    void copyDropsStockLinks()
    {
        const QVariantMap links{{u"SYUKKO_DENPYO_GROUP_ID"_s, u"0000000777"_s}, {u"SYUKKO_SU"_s, 1.0},
                                {u"SYUKKO_KINGAKU"_s, 50.0}, {u"SYUKKO_JYURYO"_s, 1.0}};
        const QString source = addSlip(m.world.vendorRound, 2024, 5, {{QDate(2024, 5, 7), 2, 50, u"在庫品"_s}},
                                       u"0000000002"_s, links);
        m.shiire->SetGYOSYA_ID(m.world.vendorRound);
        auto d = open(source, true);
        d->DefYear = 2024;
        d->DefMonth = 5;
        showActive(d.get());
        QCOMPARE(d->lines().viewRowCount(), 1);
        QCOMPARE(text(d.get(), 0, u"SAIMOKU_CD"_s), u"M1"_s);
        QCOMPARE(text(d.get(), 0, u"KOJI_NAME_S"_s), u"在庫"_s);
        QVERIFY(d->lines().fieldByName(u"SYUKKO_DENPYO_GROUP_ID"_s).isNull());
        QTest::keyClick(d->DBGrid1, Qt::Key_F11);
        QCOMPARE(boxes->texts(), QStringList());
        QVERIFY(d->COMMIT_FLG);
        const QString copy = m.shiire->DENPYO_GROUP_ID();
        QVERIFY(copy != source);
        QCOMPARE(storedRemarks(copy), QStringList{u"在庫品"_s});
        QVERIFY(scalar(u"SELECT SYUKKO_DENPYO_GROUP_ID FROM T_DENPYO WHERE DENPYO_GROUP_ID = :G"_s, {{u"G"_s, copy}}).isNull());
        QVERIFY(scalar(u"SELECT SYUKKO_SU FROM T_DENPYO WHERE DENPYO_GROUP_ID = :G"_s, {{u"G"_s, copy}}).isNull());
        QCOMPARE(scalar(u"SELECT SYUKKO_DENPYO_GROUP_ID FROM T_DENPYO WHERE DENPYO_GROUP_ID = :G"_s, {{u"G"_s, source}}).toString(),
                 u"0000000777"_s);
        // F3 on a receipt issues draw on is refused.
        const QString again = source;
        auto view = open(again);
        showActive(view.get());
        go(view.get(), 0, u"DENPYO_BIKOU"_s);
        QTest::keyClick(view->DBGrid1, Qt::Key_F3);
        QCOMPARE(boxes->texts(), QStringList{TF_denpyo_sub::stockRefusal()});
        QCOMPARE(view->lines().viewRowCount(), 1);
        close(view.get());
    }

    // 初期化 then キャンセル keeps the colours; 初期化 then OK stores the defaults and the grid paints
    // with them at once.
    void rowColours()
    {
        settings.InsRecColor = 0x123456;
        settings.RecSumColor = 0x654321;
        auto d = open();
        d->DefYear = 2024;
        d->DefMonth = 5;
        showActive(d.get());
        d->lines().append();
        for (const bool ok : {false, true}) {
            testutil::whenModal<TF_denpyo_kankyo>([ok](TF_denpyo_kankyo* k) {
                QCOMPARE(k->P_INSRECCOLOR->colour(), TColor(0x123456));
                QTest::mouseClick(k->findChild<QPushButton*>(u"BB_INI"_s), Qt::LeftButton);
                QCOMPARE(k->P_INSRECCOLOR->colour(), TColor(0xEEEFFF));
                QTest::mouseClick(ok ? k->BB_COMMIT : k->BB_CANCEL, Qt::LeftButton);
            });
            d->A_DENPYO_KANKYO->trigger();
            QCOMPARE(settings.InsRecColor, ok ? TColor(0xEEEFFF) : TColor(0x123456));
            QCOMPARE(settings.RecSumColor, ok ? TColor(0xFFE8F2) : TColor(0x654321));
        }
        const auto stored = Settings::open();
        QCOMPARE(stored->value(u"Kankyo/InsRecColor"_s).toLongLong(), 0xEEEFFFLL);
        QCOMPARE(stored->value(u"Kankyo/RecSumChkColor"_s).toLongLong(), 0xFFE8F2LL);
        QVERIFY(stored->contains(u"PColor/ColorP"_s));
        QCOMPARE(ProgramSettings::color(settings.InsRecColor), paint(d.get(), 0, u"SU"_s).background);
        close(d.get());
    }

    // Other screens open slips through the registered opener: an existing slip on the line asked for,
    // a new one with the vendor and month preset; F12 without changes closes at once, unregistered.
    void openerOpensSlips()
    {
        registerPurchaseScreens();
        const QString group = addSlip(m.world.vendorRound, 2024, 5, {{QDate(2024, 5, 1), 1, 100, u"L1"_s}, {QDate(2024, 5, 2), 1, 100, u"L2"_s}});
        const QString second = scalar(u"SELECT MAX(DENPYO_ID) FROM T_DENPYO WHERE DENPYO_GROUP_ID = :G"_s, {{u"G"_s, group}}).toString();
        QString seen;
        testutil::whenModal<TF_denpyo_sub>([&](TF_denpyo_sub* d) {
            seen = d->P_KUBUN->text() + u"|"_s + d->VNE_D_GROUP_ID->text() + u"|"_s + d->VNE_GYOSYA_ID->text() + u"|"_s +
                   QString::number(d->lines().currentRow());
            QTest::keyClick(d, Qt::Key_F12);
            QVERIFY(!d->isVisible());
        });
        QVERIFY(!ScreenContext::openSlip(ScreenContext::SlipKind::Purchase, nullptr,
                                         {.groupId = group, .focusDenpyoId = second, .kubun = u"修正"_s}));
        QCOMPARE(seen, u"修正|"_s + slip::groupIdText(group) + u"|V1|1"_s);
        QCOMPARE(boxes->texts(), QStringList());

        testutil::whenModal<TF_denpyo_sub>([&](TF_denpyo_sub* d) {
            seen = d->P_KUBUN->text() + u"|"_s + d->E_GYOSYA_NAME->text() + u"|"_s + d->VNE_S_DATE->text();
            QTest::keyClick(d, Qt::Key_F12);
            QVERIFY(!d->isVisible());
        });
        QVERIFY(!ScreenContext::openSlip(ScreenContext::SlipKind::Purchase, nullptr,
                                         {.presetCode = u"V1"_s, .presetDate = QDate(2024, 6, 1)}));
        QCOMPARE(seen, u"新規|四捨五入商店|2024/05/21"_s);
        ScreenContext::setSlipOpener(ScreenContext::SlipKind::Purchase, {});
    }

    // Ctrl+F1 sets the focused column's input method again after it was switched by hand, and adds no
    // line as F1 does; Ctrl+Shift+W is no command of the slip.
    void inputMethodKey()
    {
        auto d = open();
        showActive(d.get());
        gesture::click(d->DBGrid1->viewport());
        gesture::clickCell(d->DBGrid1, 0, col(d.get(), u"SU"_s));
        QWidget* grid = QApplication::focusWidget();
        QCOMPARE(grid, d->DBGrid1);
        auto closed = [grid] { return bool(grid->inputMethodHints() & Qt::ImhPreferLatin); };
        grid->setInputMethodHints(grid->inputMethodHints() & ~Qt::ImhPreferLatin);
        gesture::press(Qt::Key_W, Qt::ControlModifier | Qt::ShiftModifier);
        QVERIFY(!closed());
        gesture::press(Qt::Key_F1, Qt::ControlModifier);
        QVERIFY(closed());
        QCOMPARE(d->lines().viewRowCount(), 1);
        QCOMPARE(boxes->texts(), QStringList());
        close(d.get());
    }

    // IME設定: the boxes show the stored columns, はい (Enter on a box) stores "ON"/"OFF" for all six.
    void inputMethodColumns()
    {
        Settings::open()->setValue(u"Fdenpyo_sub/KOJI_ID"_s, u"ON"_s);
        auto d = open();
        showActive(d.get());
        testutil::whenModal<ImeColumnsDialog>([](ImeColumnsDialog* box) {
            QVERIFY(box->box(u"KOJI_ID"_s)->isChecked());
            QVERIFY(!box->box(u"TANI"_s)->isChecked());
            gesture::press(Qt::Key_D, Qt::AltModifier);  // 工事名(&D)
            gesture::press(Qt::Key_B, Qt::AltModifier);  // 備考(&B)
            QTRY_VERIFY(!box->box(u"KOJI_ID"_s)->isChecked() && box->box(u"DENPYO_BIKOU"_s)->isChecked());
            QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(box->box(u"DENPYO_BIKOU"_s)));
            gesture::press(Qt::Key_Return);  // はい(&Y), the default
        });
        gesture::press(Qt::Key_C, Qt::AltModifier);  // 設定(&C)
        gesture::chooseInMenu(d->PM_SETTEI, d->A_IME_KANKYO);
        QTRY_VERIFY(!QApplication::activeModalWidget());
        const auto s = Settings::open();
        QStringList stored;
        for (const QString& f : {u"SAIMOKU_CD"_s, u"DENPYO_BIKOU"_s, u"TANI"_s, u"KOJI_ID"_s, u"KOSYU_ID"_s, u"NOHINSAKI_ID"_s})
            stored << s->value(u"Fdenpyo_sub/"_s + f).toString();
        QCOMPARE(stored, (QStringList{u"OFF"_s, u"ON"_s, u"OFF"_s, u"OFF"_s, u"OFF"_s, u"OFF"_s}));
        close(d.get());
    }

    // 支払伝票: refused without the payment right; a new payment through the payment screen's opener
    // shows 【同時支払】, registering writes its number on every line, and the reopened slip opens
    // that payment for correction.
    void paymentWithSlip()
    {
        const QString group = addSlip(m.world.vendorRound, 2024, 5, {{QDate(2024, 5, 2)}, {QDate(2024, 5, 8)}});
        QList<ScreenContext::SlipOpenRequest> asked;
        ScreenContext::setSlipOpener(ScreenContext::SlipKind::Payment, [&](QWidget*, const ScreenContext::SlipOpenRequest& r) {
            asked << r;
            if (r.kubun != u"新規")
                return false;
            // The payment screen saves its slip through the data module.
            TDM_db_shiire& s = *m.shiire;
            s.KESSAI_OPEN(r.groupId);
            s.CDS_KES_MIDASHI->edit();
            s.CDS_KES_MIDASHI->fieldByName(u"GYOSYA_ID"_s).setValue(r.presetId);
            s.CDS_KES_MIDASHI->fieldByName(u"KESSAI_DATE"_s).setValue(QDateTime(r.paymentDate, QTime()));
            s.CDS_KES_MIDASHI->post();
            s.CDS_KES_SYU->append();
            s.CDS_KES_SYU->fieldByName(u"KES_KUBUN_ID"_s).setValue(u"0000000001"_s);
            s.CDS_KES_SYU->fieldByName(u"KESSAI_KOMI"_s).setValue(220);
            s.CDS_KES_SYU->post();
            return s.KESSAI_COMMIT();
        });
        QAction denied;
        denied.setEnabled(false);
        Rights::setCommandLookup([&denied](const QString& name) { return name == u"A_SHIHARAI_ICHIRAN"_s ? &denied : nullptr; });
        auto d = open(group);
        showActive(d.get());
        d->A_KESSAI->trigger();
        QCOMPARE(boxes->texts(), QStringList{u"実行する権限がありません。"_s});
        QVERIFY(asked.isEmpty());

        Rights::setCommandLookup({});
        boxes->clear();
        go(d.get(), 1, u"DENPYO_BIKOU"_s);
        d->A_KESSAI->trigger();
        QCOMPARE(asked.size(), 1);
        QCOMPARE(asked.at(0).presetId, m.world.vendorRound);
        QCOMPARE(asked.at(0).presetDate, QDate(2024, 5, 1));
        QCOMPARE(asked.at(0).paymentDate, QDate(2024, 5, 8));
        const QString payment = asked.at(0).groupId;
        QCOMPARE(payment, u"0000000001"_s);
        QVERIFY(!d->L_KESSAI->isHidden());
        QCOMPARE(d->L_KESSAI->text(), u"【同時支払】"_s);
        if (const QString folder = qEnvironmentVariable("VELNA_SCREENSHOT_DIR"); !folder.isEmpty()) {
            QDir().mkpath(folder);
            d->grab().save(QDir(folder).filePath(u"purchase_slip_payment.png"_s));
        }
        QTest::keyClick(d.get(), Qt::Key_F11);
        QVERIFY(d->COMMIT_FLG);
        QCOMPARE(scalar(u"SELECT COUNT(*) FROM T_DENPYO WHERE DENPYO_GROUP_ID = :G AND KES_GROUP_ID = :K"_s,
                        {{u"G"_s, group}, {u"K"_s, payment}}).toInt(), 2);
        QCOMPARE(scalar(u"SELECT KESSAI_KOMI FROM T_KES_SYU WHERE KES_GROUP_ID = :K"_s, {{u"K"_s, payment}}).toDouble(), 220.0);
        close(d.get());

        auto again = open(group);
        showActive(again.get());
        QVERIFY(!again->L_KESSAI->isHidden());
        again->A_KESSAI->trigger();
        QCOMPARE(asked.size(), 2);
        QCOMPARE(asked.at(1).groupId, payment);
        QCOMPARE(asked.at(1).kubun, u"修正"_s);
        close(again.get());
        // A payment screen already open refuses a second.
        ScreenContext::setSlipOpenCheck(ScreenContext::SlipKind::Payment, [] { return true; });
        auto third = open(group);
        showActive(third.get());
        boxes->clear();
        third->A_KESSAI->trigger();
        QCOMPARE(boxes->texts(), QStringList{u"すでに支払伝票画面が開かれています。"_s});
        QCOMPARE(asked.size(), 2);
        close(third.get());
        ScreenContext::setSlipOpenCheck(ScreenContext::SlipKind::Payment, {});
        ScreenContext::setSlipOpener(ScreenContext::SlipKind::Payment, {});
    }

    // While the payment slip is only its stand-in, the 支払伝票 button says so and reserves no payment
    // number: ten clicks leave T_KES_MIDASHI as it was, and the real screen's path still reserves one.
    void paymentStandInWritesNothing()
    {
        const QString group = addSlip(m.world.vendorRound, 2024, 5, {{QDate(2024, 5, 2)}});
        registerPurchaseScreens();
        QVERIFY(ScreenContext::hasSlipOpener(ScreenContext::SlipKind::Payment));
        const auto headers = [this] { return scalar(u"SELECT COUNT(*) FROM T_KES_MIDASHI"_s).toInt(); };
        const int before = headers();
        auto d = open(group);
        showActive(d.get());
        QWidget* button = d->ToolBar1->widgetForAction(d->A_KESSAI);
        QVERIFY(button && button->isVisible() && button->isEnabled());
        for (int i = 0; i < 10; ++i)
            gesture::click(button);
        QCOMPARE(headers(), before);
        QCOMPARE(boxes->texts(), QStringList(10, u"この機能はまだ利用できません。"_s));
        QVERIFY(d->L_KESSAI->isHidden());

        // A payment screen registered over the stand-in gets its reserved number again.
        QStringList asked;
        ScreenContext::setSlipOpener(ScreenContext::SlipKind::Payment, [&](QWidget*, const ScreenContext::SlipOpenRequest& r) {
            asked << r.groupId;
            return false;
        });
        gesture::click(button);
        QCOMPARE(asked.size(), 1);
        QCOMPARE(headers(), before + 1);
        close(d.get());
        for (auto k : {ScreenContext::SlipKind::Purchase, ScreenContext::SlipKind::StockIssue, ScreenContext::SlipKind::Payment})
            ScreenContext::setSlipOpener(k, {});
    }

    // F9: the check list with the slip number, vendor and input period, the lines as in memory; the
    // cursor comes back to its line.
    void checkList()
    {
        const QString group = addSlip(m.world.vendorRound, 2024, 3, {{QDate(2024, 3, 2)}, {QDate(2024, 3, 8)}, {QDate(2024, 3, 9)}});
        exec(u"UPDATE T_DENPYO SET DENPYO_GROUP_ID = '0000000123' WHERE DENPYO_GROUP_ID = :G"_s, {{u"G"_s, group}});
        RecordingPrintHost printer;
        PrintHostOpener::install(&printer);
        auto d = open(u"0000000123"_s);
        showActive(d.get());
        go(d.get(), 1, u"DENPYO_BIKOU"_s);
        const QString line = d->lines().fieldByName(u"DENPYO_ID"_s).asString();
        QTest::keyClick(d->DBGrid1, Qt::Key_F9);
        PrintHostOpener::install(nullptr);
        QCOMPARE(printer.requests.size(), 1);
        const PrintRequest& r = printer.requests.first();
        QCOMPARE(r.REPORT_NAME, u"仕入伝票チェックリスト"_s);
        QCOMPARE(r.PARAM_1, u"伝票No. 123"_s);
        QCOMPARE(r.PARAM_2, u"V1 四捨五入商店"_s);
        QCOMPARE(r.PARAM_3, u"2024年3月分　（2024/02/21～2024/03/20）"_s);
        QCOMPARE(r.rows.size(), 3);
        QCOMPARE(d->lines().fieldByName(u"DENPYO_ID"_s).asString(), line);
        close(d.get());
    }

    // エクスポート and インポート through the shared dialogs: the file name from the slip number, the
    // documents folder first (where every save starts), the last paths kept under the form's key; the
    // new slip takes the lines.
    void textFileCommands()
    {
        const QString group = addSlip(m.world.vendorRound, 2024, 5, {{QDate(2024, 5, 2), 3, 100, u"引用\"符"_s}, {QDate(2024, 5, 8)}});
        const QString path = dir.filePath(u"slip.txt"_s);
        QList<SharedDialogs::FileRequest> saves, opens;
        SharedDialogs::answers().saveFile = [&](const SharedDialogs::FileRequest& r) { saves << r; return path; };
        SharedDialogs::answers().openFile = [&](const SharedDialogs::FileRequest& r) { opens << r; return path; };
        auto d = open(group);
        showActive(d.get());
        d->A_EXPORT->trigger();
        QCOMPARE(boxes->texts(), QStringList{u"データのエクスポートが完了しました。"_s});
        QCOMPARE(saves.size(), 1);
        QCOMPARE(saves.at(0).fileName, u"伝票No"_s + slip::groupIdText(group) + u".txt"_s);
        QCOMPARE(saves.at(0).folder, ShellServices::exportFolder());
        QCOMPARE(Settings::open()->value(u"F_denpyo_sub/ExportPath"_s).toString(), path);
        close(d.get());

        auto fresh = open();
        showActive(fresh.get());
        boxes->clear();
        boxes->answer(QMessageBox::Yes);
        fresh->A_IMPORT->trigger();
        QCOMPARE(boxes->texts(), QStringList{u"データをインポートします。よろしいですか？"_s});
        QCOMPARE(opens.size(), 1);
        QCOMPARE(fresh->lines().recordCount(), 2);
        QCOMPARE(text(fresh.get(), 0, u"DENPYO_BIKOU"_s), u"引用\"符"_s);
        QCOMPARE(Settings::open()->value(u"F_denpyo_sub/ImportPath"_s).toString(), path);
        SharedDialogs::answers() = {};
        close(fresh.get());
    }

    // Excel: the 19 columns handed to the desktop as a workbook.
    void excelCommand()
    {
        const QString group = addSlip(m.world.vendorRound, 2024, 5, {{QDate(2024, 5, 2), 1, 1234}});
        QStringList opened;
        GridExport& out = ScreenContext::exporter();
        QTemporaryDir books;
        out.workbookFolder = books.path();
        out.chooseFile = [](const GridExport::SaveRequest& r) { return QDir(r.folder).filePath(r.fileName); };
        out.openFile = [&opened](const QUrl& u) {
            opened << u.toLocalFile();
            return true;
        };
        auto d = open(group);
        showActive(d.get());
        d->A_EXCEL->trigger();
        QCOMPARE(opened.size(), 1);
        QCOMPARE(opened.at(0), out.lastWorkbook());
        QVERIFY(QFileInfo(out.lastWorkbook()).size() > 0);
        QFile::remove(out.lastWorkbook());
        close(d.get());
    }

    // The dialog with a sample slip: several lines, a subtotal row and a checked line.
    // Regression (issue 94): an existing line's amount changed by keys left the footer on the old
    // figure until the next post (the post was announced before the sums' cache knew of it).
    void footerFollowsAChangedLine()
    {
        const QString group = addSlip(m.world.vendorRound, 2024, 5, {{QDate(2024, 5, 10), 1, 1500000}, {QDate(2024, 5, 11), 2, 100}});
        auto d = open(group);
        showActive(d.get());
        QCOMPARE(footer(d.get(), u"SUM_KINGAKU"_s), u"1,500,200"_s);
        gesture::clickCell(d->DBGrid1, 0, col(d.get(), u"TANKA"_s));
        gesture::enter(u"1600000"_s);
        gesture::press(Qt::Key_Down);  // the line is posted as the cursor leaves it
        QCOMPARE(d->lines().state(), ClientDataSet::State::Browse);
        QCOMPARE(footer(d.get(), u"SUM_KINGAKU"_s), u"1,600,200"_s);
        QCOMPARE(footer(d.get(), u"SUM_KINGAKU_KOMI"_s), u"1,760,220"_s);
        close(d.get());
    }

    // Regression (issue 94): a reopened slip showed its lines' 材質 and 部材 blank, though stored.
    void gradeAndPartShowWhatIsStored()
    {
        exec(u"INSERT INTO T_ZAISHITSU (ZAI_ID, ZAI_CD, ZAI_NAME) VALUES ('00007', 'SS4', '一般構造用圧延鋼材')"_s);
        exec(u"INSERT INTO T_HINMEI (HIN_ID, HIN_CD, HIN_NAME, SAIMOKU_ID) VALUES ('00009', 'H-200', 'H形鋼 200', :S)"_s,
             {{u"S"_s, m.world.item410}});
        m.lookup->refreshLookup(u"CDS_T_ZAISHITSU"_s);
        const QString group = addSlip(m.world.vendorRound, 2024, 5, {{QDate(2024, 5, 10)}, {QDate(2024, 5, 11)}}, {},
                                      {{u"ZAI_ID"_s, u"00007"_s}, {u"HIN_ID"_s, u"00009"_s}});
        auto d = open(group);
        showActive(d.get());
        for (int row : {0, 1}) {
            GridCellStyle grade = paint(d.get(), row, u"ZAI_ID"_s);
            QCOMPARE(grade.content.value_or(QString()), u"SS4"_s);
            QCOMPARE(grade.secondLine, u"一般構造用圧延鋼材"_s);
            GridCellStyle part = paint(d.get(), row, u"HIN_CD"_s);
            QCOMPARE(part.content.value_or(QString()), u"H-200"_s);
            QCOMPARE(part.secondLine, u"H形鋼 200"_s);
        }
        close(d.get());
    }

    // Regression (issue 94): an unknown project code left by Tab and chosen in the list put the focus
    // on the header's 仕入先 (the cell's editor, which had it, went away while the list was up); it
    // stays in the line, on the next cell, as it does after Enter.
    void pickerAfterAnUnknownCodeKeepsTheLine_data()
    {
        QTest::addColumn<Qt::Key>("key");
        QTest::newRow("Tab") << Qt::Key_Tab;
        QTest::newRow("Enter") << Qt::Key_Return;
    }
    void pickerAfterAnUnknownCodeKeepsTheLine()
    {
        QFETCH(Qt::Key, key);
        QList<PickerScope> modes;
        const QString project = m.world.project;
        PickerRegistry::instance().add(PickerKind::KojiList, [&] { return std::unique_ptr<Picker>(new ModalPicker(project, &modes)); },
                                       [] { return false; });
        const QString group = addSlip(m.world.vendorRound, 2024, 5, {{QDate(2024, 5, 10)}}, m.world.otherProject);
        auto d = open(group);
        showActive(d.get());
        gesture::clickCell(d->DBGrid1, 0, col(d.get(), u"KOJI_ID"_s));
        gesture::type(u"ZZ9"_s);
        gesture::press(key);
        gesture::settle(50);
        QCOMPARE(modes.size(), 1);
        QCOMPARE(d->lines().fieldByName(u"KOJI_ID"_s).asString(), project);
        QVERIFY2(gesture::hasFocusWithin(d->DBGrid1),
                 qPrintable(QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : u"(none)"_s));
        QCOMPARE(field(d.get()), u"KOSYU_ID"_s);
        gesture::type(u"01"_s);  // the next keys go on in the line
        gesture::press(Qt::Key_Return);
        QCOMPARE(d->lines().fieldByName(u"KOSYU_ID"_s).asString(), m.world.workType);
        PickerRegistry::instance().remove(PickerKind::KojiList);
        close(d.get());
    }

    // The project list of F4 starts on the projects in progress (未成) when the cell holds no code;
    // a code typed before F4 is looked for among all of them.
    void projectListStartsInProgress_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("kansei");
        QTest::newRow("nothing typed") << QString() << 1;
        QTest::newRow("a code typed") << u"K"_s << 0;
    }
    void projectListStartsInProgress()
    {
        QFETCH(QString, typed);
        QList<PickerScope> modes;
        PickerRegistry::instance().add(PickerKind::KojiList,
                                       [&] { return std::unique_ptr<Picker>(new ModalPicker(m.world.project, &modes)); },
                                       [] { return false; });
        auto d = open();
        d->DefYear = 2024;
        d->DefMonth = 5;
        showActive(d.get());
        gesture::settle(10);
        gesture::enter(u"V1"_s);
        gesture::pressTimes(Qt::Key_Return, 2);
        QVERIFY(gesture::hasFocusWithin(d->DBGrid1));
        gesture::clickCell(d->DBGrid1, 0, col(d.get(), u"KOJI_ID"_s));
        gesture::type(typed);
        gesture::press(Qt::Key_F4);
        QCOMPARE(modes.size(), 1);
        const PickerScope scope = modes.value(0);
        QTEST(scope.progress == PickerScope::Progress::InProgress ? 1 : 0, "kansei");
        QVERIFY(scope.genkaIgai && scope.zaiko && scope.kyotsu);
        PickerRegistry::instance().remove(PickerKind::KojiList);
        close(d.get());
    }

    // The line item's list by F4 opens on the items containing the code typed in the cell (as the
    // typed code alone would open it), not on all of them; the item chosen there is the line's.
    void itemListByF4ShowsTheMatchingCodesOnly()
    {
        QVERIFY_DB(fixture::addItem(db(), u"M12"_s, u"丸鋼"_s, u"410"_s));
        QVERIFY_DB(fixture::addItem(db(), u"M2"_s, u"平鋼"_s, u"410"_s));
        registerMasterPickers();
        const auto forget = qScopeGuard([] {
            for (int k = 0; k <= int(PickerKind::NyukinKubunList); ++k)
                PickerRegistry::instance().remove(PickerKind(k));
        });
        const QString group = addSlip(m.world.vendorRound, 2024, 5, {{QDate(2024, 5, 10)}});
        auto d = open(group);
        showActive(d.get());
        QStringList listed;
        QString search;
        testutil::whenModal<TF_saimoku_list>([&](TF_saimoku_list* list) {
            search = list->E_ID->text();
            ClientDataSet& rows = list->list();
            for (rows.first(); !rows.eof(); rows.next())
                listed << rows.fieldByName(u"SAIMOKU_CD"_s).asString();
            QVERIFY(rows.locate(u"SAIMOKU_CD"_s, {u"M12"_s}));
            gesture::doubleClickCell(list->RxDBGrid1, rows.currentRow(), 0);
        });
        gesture::clickCell(d->DBGrid1, 0, col(d.get(), u"SAIMOKU_CD"_s));
        gesture::type(u"M1"_s);
        gesture::press(Qt::Key_F4);
        gesture::settle(50);
        QCOMPARE(search, u"M1"_s);
        QCOMPARE(listed, (QStringList{u"M1"_s, u"M12"_s}));
        QCOMPARE(d->lines().fieldByName(u"SAIMOKU_CD"_s).asString(), u"M12"_s);
        QVERIFY(gesture::hasFocusWithin(d->DBGrid1));
        close(d.get());
    }

    // F4 in the 摘要 cell opens the cost-item list in the purchase slip's mode, which leaves out the
    // labour account; the pick lands in the cell.
    void lineItemListOpensInThePurchaseMode()
    {
        QList<PickerScope> modes;
        PickerRegistry::instance().add(PickerKind::SaimokuList, [&] { return std::unique_ptr<Picker>(new ModalPicker(u"M1"_s, &modes)); },
                                       [] { return false; });
        auto d = newSlipOnItsLines();
        gesture::clickCell(d->DBGrid1, 0, col(d.get(), u"SAIMOKU_CD"_s));
        gesture::press(Qt::Key_F4);
        gesture::settle(50);
        QCOMPARE(modes.size(), 1);
        QCOMPARE(modes.value(0).caller, PickerScope::CostCaller::PurchaseSlip);
        QCOMPARE(d->lines().fieldByName(u"SAIMOKU_ID"_s).asString(), m.world.item410);
        PickerRegistry::instance().remove(PickerKind::SaimokuList);
        close(d.get());
    }

    void picture()
    {
        const QString group = addSlip(m.world.vendorRound, 2024, 5,
                                      {{QDate(2024, 5, 2), 120, 95, u"D13 定尺"_s}, {QDate(2024, 5, 8), 40, 110, u"D16"_s},
                                       {QDate()}, {QDate(2024, 5, 15), 3, 12000, u"現場搬入"_s, 8},
                                       {QDate(2024, 5, 18), 1, 25000, u"加工費"_s}});
        {
            const auto s = Settings::open();
            s->setValue(u"Fdenpyo_sub/Width"_s, 1014);
            s->setValue(u"Fdenpyo_sub/Height"_s, 728);
        }
        auto d = open(group);
        showActive(d.get());
        QCOMPARE(d->size(), QSize(1014, 728));  // the stored size, not the layout's
        m.shiire->SetSYOKEI_CALC_FLG(true);
        m.shiire->CALC_DENPYO_SYOKEI();
        go(d.get(), 1, u"DISP_CHK_FLG"_s);
        QTest::keyClick(d->DBGrid1, Qt::Key_Return);
        d->lines().post();
        go(d.get(), 3, u"DENPYO_BIKOU"_s);
        d->DBGrid1->scrollToTop();
        QVERIFY(d->lineGrid()->rows().isChecked(1) && d->lineGrid()->rows().isSubtotal(2));
        const QString folder = qEnvironmentVariable("VELNA_SCREENSHOT_DIR");
        if (!folder.isEmpty()) {
            QDir().mkpath(folder);
            d->grab().save(QDir(folder).filePath(u"purchase_slip.png"_s));
            TF_denpyo_kankyo colours(d.get());
            colours.show();
            colours.grab().save(QDir(folder).filePath(u"purchase_slip_colours.png"_s));
            colours.hide();
            d->F_tanka_nuki_calc->show();
            QTest::keyClicks(d->F_tanka_nuki_calc->VNE_KOMI, u"1080"_s);
            d->F_tanka_nuki_calc->grab().save(QDir(folder).filePath(u"purchase_slip_net_price.png"_s));
            d->F_tanka_nuki_calc->hide();
        }
        close(d.get());
    }

    // Regression (issue 100): vendor and Enter ×4 passed 納品日 (the first column, which a line cannot
    // do without) and landed on 摘要. The fourth Enter opens 納品日's editor; the date typed there is the
    // line's, and Enter then goes on past 科目.
    // Regression: the slip's one grid kept its layout as "F_denpyo_sub1.grd", where a screen with one
    // grid keeps "<form>.grd". A layout kept under the former name is taken over, not lost.
    void layoutFileOfItsOneGrid()
    {
        const QDir grids(settings.GRIDPass);
        QVERIFY(QDir().mkpath(grids.path()));
        const QString kept = grids.filePath(u"F_denpyo_sub.grd"_s);
        const QString former = grids.filePath(u"F_denpyo_sub1.grd"_s);
        QFile::remove(kept);
        QFile::remove(former);
        int width = 0;
        {
            // The layout as the program stored it before: 単位 widened.
            auto d = open();
            showActive(d.get());
            width = d->DBGrid1->columnWidth(col(d.get(), u"TANI"_s)) + 41;
            d->DBGrid1->horizontalHeader()->resizeSection(col(d.get(), u"TANI"_s), width);
            QVERIFY(d->DBGrid1->saveLayoutFile(former));
            close(d.get());
        }
        settings.GridSave = true;
        const auto off = qScopeGuard([this] { settings.GridSave = false; });
        auto d = open();
        showActive(d.get());
        QCOMPARE(d->DBGrid1->columnWidth(col(d.get(), u"TANI"_s)), width);
        gesture::press(Qt::Key_F12);
        QTRY_VERIFY(!d->isVisible());
        QVERIFY(QFile::exists(kept));
        QVERIFY(!QFile::exists(former));
        // The next opening reads it under its own name.
        auto again = open();
        showActive(again.get());
        QCOMPARE(again->DBGrid1->columnWidth(col(again.get(), u"TANI"_s)), width);
        close(again.get());
    }

    void enterStopsOnAnEmptyDeliveryDate()
    {
        auto d = open();
        d->DefYear = 2024;
        d->DefMonth = 5;
        showActive(d.get());
        gesture::settle(10);
        QCOMPARE(gesture::focused(), static_cast<QWidget*>(d->VNE_GYOSYA_ID));
        gesture::enter(u"V1"_s);
        gesture::pressTimes(Qt::Key_Return, 3);
        QCOMPARE(d->lines().currentRow(), 0);
        QCOMPARE(field(d.get()), u"NOHIN_DATE"_s);
        QVERIFY(d->DBGrid1->isEditing());
        gesture::enter(u"2024/05/10"_s);
        QCOMPARE(d->lines().fieldByName(u"NOHIN_DATE"_s).asDate(), QDate(2024, 5, 10));
        QCOMPARE(field(d.get()), u"SAIMOKU_CD"_s);
        close(d.get());
    }

    // A new line starts on 納品日; with the Enter-copy setting it carries the line above's date and is
    // still a line nobody typed into: F11 drops it and stores the first line alone.
    void newLineStartsOnTheDeliveryDate_data()
    {
        QTest::addColumn<bool>("copy");
        QTest::newRow("Enter-copy on") << true;
        QTest::newRow("Enter-copy off") << false;
    }
    void newLineStartsOnTheDeliveryDate()
    {
        QFETCH(bool, copy);
        settings.EnterKeyCopyFlg = copy;
        const QString group = addSlip(m.world.vendorRound, 2024, 5, {{QDate(2024, 5, 7), 2, 150, u"上"_s}});
        auto d = open(group);
        showActive(d.get());
        go(d.get(), 0, u"NOHINSAKI_ID"_s);
        gesture::press(Qt::Key_Return);  // past the last column Enter takes
        QCOMPARE(d->lines().viewRowCount(), 2);
        QCOMPARE(d->lines().currentRow(), 1);
        QCOMPARE(field(d.get()), u"NOHIN_DATE"_s);
        QCOMPARE(text(d.get(), 1, u"NOHIN_DATE"_s), copy ? text(d.get(), 0, u"NOHIN_DATE"_s) : QString());
        gesture::press(Qt::Key_F11);
        QCOMPARE(boxes->texts(), QStringList());
        QVERIFY(d->COMMIT_FLG);
        QCOMPARE(scalar(u"SELECT COUNT(*) FROM T_DENPYO WHERE DENPYO_GROUP_ID = :G"_s, {{u"G"_s, group}}).toInt(), 1);
    }

    // Regression (issue 100): after 「納品日を指定してください。」 the focus stayed where F11 had put it and
    // the date typed next went elsewhere. The warning puts the keys into the line's 納品日 cell.
    void missingDeliveryDatePutsTheKeysInItsCell()
    {
        PickerRegistry::instance().add(PickerKind::SaimokuList, [] { return std::unique_ptr<Picker>(new ItemPicker); },
                                       [] { return false; });
        auto d = newSlipOnItsLines();
        gesture::clickCell(d->DBGrid1, 0, col(d.get(), u"SAIMOKU_CD"_s));
        gesture::type(u"m"_s);
        gesture::press(Qt::Key_F4);
        QCOMPARE(field(d.get()), u"DENPYO_BIKOU"_s);
        gesture::press(Qt::Key_F11);
        QCOMPARE(boxes->texts(), QStringList{u"納品日を指定してください。"_s});
        QVERIFY(!d->COMMIT_FLG);
        QCOMPARE(gesture::focused(), static_cast<QWidget*>(d->DBGrid1));
        QCOMPARE(field(d.get()), u"NOHIN_DATE"_s);
        gesture::enter(u"2024/05/12"_s);
        QCOMPARE(d->lines().fieldByName(u"NOHIN_DATE"_s).asDate(), QDate(2024, 5, 12));
        close(d.get());
    }

    // A cell refuses what its field refuses, by the field's name (a tax rate is a percentage; numbers
    // stay within an amount); the line keeps its value and the cell what was typed.
    void cellRefusesOutOfRange_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        QTest::newRow("tax rate 1500000") << u"TAX_RITSU"_s << u"1500000"_s << u"「税率」の値が範囲を超えています。"_s;
        QTest::newRow("tax rate -5") << u"TAX_RITSU"_s << u"-5"_s << u"「税率」の値が範囲を超えています。"_s;
        QTest::newRow("quantity beyond an amount") << u"SU"_s << u"1e16"_s << u"「数量」の値が範囲を超えています。"_s;
        QTest::newRow("tax rate 8") << u"TAX_RITSU"_s << u"8"_s << QString();
    }
    void cellRefusesOutOfRange()
    {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, message);
        const QString group = addSlip(m.world.vendorRound, 2024, 5, {{QDate(2024, 5, 7), 2, 150, u"上"_s}});
        auto d = open(group);
        showActive(d.get());
        const QVariant tax = d->lines().fieldByName(u"TAX"_s).value();
        const QVariant before = d->lines().fieldByName(field).value();
        gesture::clickCell(d->DBGrid1, 0, col(d.get(), field));
        gesture::enter(typed);
        QCOMPARE(boxes->texts(), message.isEmpty() ? QStringList() : QStringList{message});
        if (message.isEmpty()) {
            QCOMPARE(d->lines().fieldByName(field).asDouble(), typed.toDouble());
        } else {
            QCOMPARE(d->lines().fieldByName(field).value(), before);
            QCOMPARE(d->lines().fieldByName(u"TAX"_s).value(), tax);
            QVERIFY(d->DBGrid1->isEditing());
        }
        close(d.get());
    }

    // Regression (issue 101): F8 in 税抜単価計算 closed the dialog and left the price as it was (the
    // copy gave up while the grid had no focus). It copies the line above's price.
    void f8InTheTaxExclusivePriceCopiesTheLineAbove()
    {
        const QString group = addSlip(m.world.vendorRound, 2024, 5, {{QDate(2024, 5, 7), 2, 150, u"上"_s}, {QDate(2024, 5, 8), 1, 90, u"下"_s}});
        auto d = open(group);
        showActive(d.get());
        gesture::clickCell(d->DBGrid1, 1, col(d.get(), u"TANKA"_s));
        bool shown = false;
        testutil::whenModal<TF_tanka_nuki_calc>([&](TF_tanka_nuki_calc*) {
            shown = true;
            gesture::press(Qt::Key_F8);
        });
        gesture::press(Qt::Key_F4);
        QTRY_VERIFY(shown);
        gesture::settle(10);
        QCOMPARE(d->lines().currentRow(), 1);
        QCOMPARE(d->lines().fieldByName(u"TANKA"_s).asDouble(), 150.0);
        QCOMPARE(text(d.get(), 0, u"TANKA"_s), text(d.get(), 1, u"TANKA"_s));
        close(d.get());
    }

    // F8 where the focus is once 税抜単価計算 is up (its price box): the dialog coming up by itself on
    // the empty price of a vendor quoting with tax, and F4 over a price being typed.
    void f8WhereTheFocusIsWhenThePriceDialogComesUp_data()
    {
        QTest::addColumn<bool>("typing");
        QTest::newRow("by itself on the empty price") << false;
        QTest::newRow("F4 while typing the price") << true;
    }
    void f8WhereTheFocusIsWhenThePriceDialogComesUp()
    {
        QFETCH(bool, typing);
        fixture::VendorRow v{u"U2"_s, u"内税商店"_s, u"四捨五入"_s, u"末日"_s, u"内税"_s};
        const QString vendor = addVendor(v);
        const QString group = addSlip(vendor, 2024, 5, {{QDate(2024, 5, 7), 2, 150, u"上"_s}, {QDate(2024, 5, 8), 1, 90, u"下"_s}});
        if (!typing)
            exec(u"UPDATE T_DENPYO SET TANKA = NULL, KINGAKU = NULL WHERE DENPYO_GROUP_ID = :G AND DENPYO_BIKOU = '下'"_s, {{u"G"_s, group}});
        auto d = open(group);
        showActive(d.get());
        QWidget* focusInDialog = nullptr;
        testutil::whenModal<TF_tanka_nuki_calc>([&](TF_tanka_nuki_calc*) {
            focusInDialog = gesture::focused();
            gesture::press(Qt::Key_F8);
        });
        if (typing) {
            gesture::clickCell(d->DBGrid1, 1, col(d.get(), u"TANKA"_s));
            gesture::press(Qt::Key_5);
            gesture::press(Qt::Key_F4);
        } else {
            gesture::clickCell(d->DBGrid1, 1, col(d.get(), u"TANI"_s));
            gesture::press(Qt::Key_Tab);
        }
        QTRY_VERIFY(focusInDialog);
        QCOMPARE(focusInDialog, d->F_tanka_nuki_calc->VNE_KOMI);
        gesture::settle(10);
        QCOMPARE(d->lines().currentRow(), 1);
        QCOMPARE(d->lines().fieldByName(u"TANKA"_s).asDouble(), 150.0);
        close(d.get());
    }
};

VELNA_TEST_MAIN(tst_DenpyoSub)
#include "tst_denpyosub.moc"
