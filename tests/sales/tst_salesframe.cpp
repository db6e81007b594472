// What the sales dialogs need of the shared bases, on small dialogs of their own: a new record that
// always asks before a cancel, a dataset whose changes count only beyond those made while opening, a
// record that may not be changed closing without a question, and the condition dialogs' amount
// fields, inert F11 and sample period.
#include "ContractTestUtil.h"

#include <controls/ConditionDialog.h>

#include <TestMain.h>

using namespace Qt::StringLiterals;
using namespace contracttest;

// An edit dialog over the receipt kinds, with a list it edits itself while opening.
class ProbeSlip : public EditDialog {
    Q_OBJECT
public:
    ProbeSlip(bool askWhenNew, bool readOnly)
        : EditDialog(nullptr, {.form = u"F_probe_slip"_s, .caption = u"伝票"_s, .dataset = DM_db_m->CDS_NYUKIN_KUBUN,
                               .keyField = u"N_KUBUN_ID"_s, .idProcedure = u"STR_GET_N_KUBUN_ID"_s,
                               .table = u"T_NYUKIN_KUBUN"_s, .codeField = u"N_KUBUN_CD"_s, .askCancelWhenNew = askWhenNew}),
          readOnly_(readOnly)
    {
        DBE_CD = addEdit(u"DBE_CD"_s, u"CodeNo"_s, u"N_KUBUN_CD"_s, QString(), imClose);
        countChangesFrom(DM_db_list->CDS_NYUKIN_KUBUN_LIST);
    }
    DBEdit* DBE_CD = nullptr;

protected:
    void afterOpen() override
    {
        // The opening spreads something over the list, as the receipt slip spreads its amounts.
        ClientDataSet& table = *DM_db_list->CDS_NYUKIN_KUBUN_LIST;
        table.close();
        table.open();
        table.first();
        table.edit();
        table.fieldByName(u"BIKOU"_s).setValue(u"開いたときの配分"_s);
        table.post();
        if (readOnly_) {
            A_COMMIT->setEnabled(false);
            BB_COMMIT->setEnabled(false);
        }
    }

private:
    bool readOnly_;
};

class ProbeAmounts : public ConditionDialog {
    Q_OBJECT
public:
    ProbeAmounts() : ConditionDialog(nullptr, {.form = u"F_probe_sales_sql"_s, .caption = u"抽出条件"_s})
    {
        period(u"期間"_s);
        field(u"KINGAKU"_s, u"金額"_s, FieldKind::Amount);
        field(u"SU"_s, u"件数"_s, FieldKind::Number);
        presetPeriod();
    }
};

class tst_SalesFrame : public QObject {
    Q_OBJECT

    std::unique_ptr<ContractEnv> env;

private slots:
    void init()
    {
        env = std::make_unique<ContractEnv>();
        QVERIFY_DB(QVERIFY(env->start()));
    }
    void cleanup()
    {
        ScreenContext::setSampleData({});
        env->lists->CDS_NYUKIN_KUBUN_LIST->close();
        env.reset();
    }

    // F12 on an untouched new record: the invoices ask all the same, the others close quietly.
    void cancelOfAnUntouchedNewRecord_data()
    {
        QTest::addColumn<bool>("askWhenNew");
        QTest::newRow("new invoice") << true;
        QTest::newRow("other dialog") << false;
    }
    void cancelOfAnUntouchedNewRecord()
    {
        QFETCH(bool, askWhenNew);
        ProbeSlip d(askWhenNew, false);
        d.P_KUBUN->setNew();
        QVERIFY(showActive(&d));
        Msg::Recorder boxes;
        boxes.answer(QMessageBox::No);
        press(d.DBE_CD, Qt::Key_F12);
        QCOMPARE(boxes.boxes().size(), askWhenNew ? 1 : 0);
        QCOMPARE(d.isVisible(), askWhenNew);
    }

    // Changes the opening made count for nothing; one more after it makes the cancel ask.
    void changesBeyondTheOpening()
    {
        ProbeSlip d(false, false);
        d.KEY_ID = u"0000000010"_s;
        d.P_KUBUN->setChange();
        QVERIFY(showActive(&d));
        QVERIFY(env->lists->CDS_NYUKIN_KUBUN_LIST->changeCount() > 0);
        QVERIFY(!d.isDirty());
        ClientDataSet& table = *env->lists->CDS_NYUKIN_KUBUN_LIST;
        table.last();
        table.edit();
        table.fieldByName(u"BIKOU"_s).setValue(u"利用者の配分"_s);
        table.post();
        QVERIFY(d.isDirty());
        Msg::Recorder boxes;
        boxes.answer(QMessageBox::No);
        press(d.DBE_CD, Qt::Key_F12);
        QCOMPARE(boxes.texts(), QStringList{u"中止してよろしいですか？\r\n\r\n※現在編集中の内容は破棄されます。"_s});
        QVERIFY(d.isVisible());
    }

    void closeBoxOfARecordThatMayNotChange()
    {
        ProbeSlip d(false, true);
        d.KEY_ID = u"0000000010"_s;
        d.P_KUBUN->setChange();
        QVERIFY(showActive(&d));
        type(d.DBE_CD, u"999"_s);
        Msg::Recorder boxes;
        d.close();
        QVERIFY2(boxes.boxes().isEmpty(), qPrintable(boxes.texts().join(u" | "_s)));
        QVERIFY(!d.isVisible());
        QCOMPARE(env->value(u"SELECT N_KUBUN_CD FROM T_NYUKIN_KUBUN WHERE N_KUBUN_ID = '0000000010'"_s).toString(), u"051"_s);
    }

    // Amounts are shown with separators and edited as digits; F11 does nothing; the sample
    // database presets March 2015.
    void conditionFields()
    {
        ScreenContext::setSampleData([] { return true; });
        ProbeAmounts d;
        QVERIFY(showActive(&d));
        QCOMPARE(d.periodFrom()->text(), u"2015/03/01"_s);
        QLineEdit* amount = d.fieldEdit(u"KINGAKU"_s);
        QLineEdit* number = d.fieldEdit(u"SU"_s);
        amount->setFocus();
        QTest::keyClicks(amount, u"12a34-567"_s);
        QCOMPARE(amount->text(), u"1234567"_s);
        number->setFocus();
        QCOMPARE(amount->text(), u"1,234,567"_s);
        amount->setFocus();
        QCOMPARE(amount->text(), u"1234567"_s);
        QTest::keyClick(amount, Qt::Key_Backspace);
        QCOMPARE(amount->text(), u"123456"_s);
        number->setFocus();
        QTest::keyClicks(number, u"x12"_s);
        QCOMPARE(number->text(), u"12"_s);
        QCOMPARE(amount->text(), u"123,456"_s);
        QCOMPARE(d.values().fields.value(u"KINGAKU"_s).toDouble(), 123456.0);
        press(number, Qt::Key_F11);
        QVERIFY(d.isVisible());
        QVERIFY(!d.COMMIT_FLG);
    }
};

VELNA_TEST_MAIN(tst_SalesFrame)
#include "tst_salesframe.moc"
