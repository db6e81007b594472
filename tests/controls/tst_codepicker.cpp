// Code entry from a widget: the data module resolves the typed code; one it hands up opens the
// registered picker of its kind with the code, and the choice (or its absence) lands in the field.
#include "../data/DataModulesFixture.h"

#include <controls/CodeEntry.h>
#include <controls/PickerRegistry.h>
#include <sql/Query.h>

#include <QtTest>
#include <functional>
#include <TestMain.h>

// Named, not anonymous: the test class below holds these types.
namespace codepicker_test {

// Types codes through CodeEntry::setText into dataset fields and checks whether a picker opened,
// what it was asked, and what the field holds afterwards. Factories registered once build
// FakePickers, which write their calls to the test object's log and count themselves in its live
// counter. Each test sets answer, which stands for the user while the picker's exec runs. Before
// each test the log and answer are cleared and the rows rebuilt; afterwards live must be back at
// zero.
struct PickerLog {
    PickerKind kind;
    QString listMode, opened, searchText;
    bool shown = false;
};

// A picker that records what the code entry asks of it and lets the test answer the show.
class FakePicker : public Picker {
public:
    // index_ is taken from the log's size before the body appends, so it names this picker's own
    // entry: 0 for the first picker, 1 for the next. An index stays valid when the list grows,
    // where a pointer to the entry might not.
    FakePicker(PickerKind kind, QList<PickerLog>& log, int& live, std::function<bool(FakePicker&)>& answer)
        : log_(log), live_(live), answer_(answer), index_(int(log.size()))
    {
        log_.append({kind, {}, {}, {}, false});
        ++live_;
    }
    ~FakePicker() override { --live_; }
    void setListMode(const QString& mode) override { log_[index_].listMode = mode; }
    void open(const QString& text) override { log_[index_].opened = text; }
    void setSearchText(const QString& text) override { log_[index_].searchText = text; }
    bool exec() override
    {
        log_[index_].shown = true;
        // With no answer set this returns false, as if the user closed the picker without a
        // choice. The test before the call matters, since calling an empty std::function throws.
        return answer_ && answer_(*this);
    }
    QString chosenId() const override { return id; }
    QVariant chosenValue(const QString& column) const override { return values.value(column); }

    QString id;
    QVariantMap values;

private:
    QList<PickerLog>& log_;
    int& live_;
    // A reference, because the factories are registered before any test has assigned its answer; a
    // copy could miss the one the current test sets.
    std::function<bool(FakePicker&)>& answer_;
    int index_;
};

}  // namespace codepicker_test
using namespace codepicker_test;

// QObject has to stay the first base, as moc requires it. The db and dm used below come from the
// fixture base.
class tst_CodePicker : public QObject, DataModulesFixture {
    Q_OBJECT

    QList<PickerLog> log;
    int live = 0;
    std::function<bool(FakePicker&)> answer;

    void exec(const QString& sqlText)
    {
        auto c = db->connect();
        sql::Query q(*c, sqlText);
        q.exec();
    }
    static QString id(int n) { return TDM_db_m::formatId(n); }

private slots:
    void initTestCase()
    {
        // The lambdas capture kind by value because they outlive the loop. The last one reports
        // whether a picker is alive, and both kinds share the one counter, so an open picker of
        // either kind counts for both.
        for (PickerKind kind : {PickerKind::JyutyuKubunList, PickerKind::SaimokuList})
            PickerRegistry::instance().add(
                kind, [this, kind] { return std::make_unique<FakePicker>(kind, log, live, answer); }, [this] { return live > 0; });
    }
    void init()
    {
        log.clear();
        answer = nullptr;
        QVERIFY(setUpModules(true));
        exec(QStringLiteral("DELETE FROM T_JYUTYU_KUBUN"));
        // Gives ids 1 to 3 the codes 10, 20 and 30. The code also fills the second %2, so row 2 is
        // named 受注20 and 受注 begins all three names without being a code.
        for (int i = 1; i <= 3; ++i)
            exec(QStringLiteral("INSERT INTO T_JYUTYU_KUBUN (JYUTYU_KUBUN_ID, JYUTYU_KUBUN_CD, JYUTYU_KUBUN) VALUES ('%1', '%2', '受注%2')")
                     .arg(id(i), QString::number(i * 10)));
        exec(QStringLiteral("INSERT INTO T_KOJI (KOJI_ID, KOJI_CD) VALUES ('0000000101', 'K101')"));
        // id(101) must format to the same text as the key '0000000101' inserted above, or the
        // dataset opens without the row to edit.
        dm->CDS_KOJI->setParam(QStringLiteral("KOJI_ID"), id(101));
        dm->CDS_KOJI->open();
        dm->CDS_KOJI->edit();
    }
    void cleanup()
    {
        tearDownModules();
        QCOMPARE(live, 0);  // every picker freed
    }

    // Only "20" equals a stored code, so it alone resolves without a picker, to id 2. "受注" and "9"
    // equal none of 10, 20 and 30 and go to the picker. The chosen column holds an id, not a code.
    void referenceEntry_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("chosen");  // the picker's choice; empty: closed without one
        QTest::addColumn<bool>("shown");
        QTest::addColumn<QVariant>("stored");
        QTest::newRow("exact code: no picker") << "20" << "" << false << QVariant(id(2));
        QTest::newRow("picker choice stored") << "受注" << id(3) << true << QVariant(id(3));
        QTest::newRow("picker closed: cleared") << "9" << "" << true << QVariant();
        QTest::newRow("empty: cleared") << "" << "" << false << QVariant();
    }
    void referenceEntry()
    {
        QFETCH(QString, typed);
        QFETCH(QString, chosen);
        QFETCH(bool, shown);
        QFETCH(QVariant, stored);
        Field& kind = dm->CDS_KOJI->fieldByName(QStringLiteral("JYUTYU_KUBUN_ID"));
        // Starts from a filled field, so that the cleared cases show a value really being removed.
        kind.setValue(id(1));
        int liveWhileShown = 0;
        // Runs inside the picker's exec. It notes how many pickers are alive at that moment, and
        // an empty chosen makes it return false, the closing without a choice.
        answer = [&](FakePicker& p) {
            liveWhileShown = live;
            p.id = chosen;
            return !chosen.isEmpty();
        };
        CodeEntry::setText(kind, typed);
        QCOMPARE(log.size(), shown ? 1 : 0);
        QCOMPARE(liveWhileShown, shown ? 1 : 0);
        if (shown) {
            QCOMPARE(log.first().kind, PickerKind::JyutyuKubunList);
            QCOMPARE(log.first().opened, typed);
            QCOMPARE(log.first().searchText, typed);
            QVERIFY(log.first().shown);
        }
        QCOMPARE(kind.value(), stored);
    }

    void costItemCodeTakesTheChosenRowsCode()
    {
        exec(QStringLiteral("INSERT INTO T_SAIMOKU (SAIMOKU_ID, SAIMOKU_CD, SAIMOKU_NAME, KAMOKU_ID) VALUES ('0000000021', 'S10', '型枠工', '430')"));
        exec(QStringLiteral("INSERT INTO T_BIKOU (BIKOU_ID, BIKOU_NAME) VALUES ('0000000001', '雨天')"));
        ClientDataSet& remark = *dm->CDS_BIKOU;
        remark.setParam(QStringLiteral("BIKOU_ID"), id(1));
        remark.open();
        remark.edit();
        // Supplies only the code column and leaves the picker's id empty. The id 21 and the name
        // 型枠工 expected below therefore have to come from the T_SAIMOKU row with code S10.
        answer = [](FakePicker& p) {
            p.values.insert(QStringLiteral("SAIMOKU_CD"), QStringLiteral("S10"));
            return true;
        };
        CodeEntry::setText(remark.fieldByName(QStringLiteral("SAIMOKU_CD")), QStringLiteral("工"));
        QCOMPARE(log.size(), 1);
        QCOMPARE(log.first().listMode, QStringLiteral("部材登録"));
        QCOMPARE(log.first().searchText, QStringLiteral("工"));
        QCOMPARE(remark.fieldByName(QStringLiteral("SAIMOKU_CD")).asString(), QStringLiteral("S10"));
        QCOMPARE(remark.fieldByName(QStringLiteral("SAIMOKU_ID")).asString(), id(21));
        QCOMPARE(remark.fieldByName(QStringLiteral("SAIMOKU_NAME")).asString(), QStringLiteral("型枠工"));
        remark.cancel();
    }

    void costItemCodeTypedWhileItsPickerIsOpenIsDropped()
    {
        exec(QStringLiteral("INSERT INTO T_BIKOU (BIKOU_ID, BIKOU_NAME) VALUES ('0000000001', '雨天')"));
        ClientDataSet& remark = *dm->CDS_BIKOU;
        remark.setParam(QStringLiteral("BIKOU_ID"), id(1));
        remark.open();
        remark.edit();
        ClientDataSet& part = *dm->CDS_HINMEI;
        part.setParam(QStringLiteral("HIN_ID"), id(41));
        part.open();
        part.append();
        // Enters a second code, on another dataset, while the first picker is still inside exec
        // and live is 1. The single log entry shows that no second picker was built, and the other
        // field stays null. Returning false then leaves the first field empty too.
        answer = [&](FakePicker&) {
            CodeEntry::setText(remark.fieldByName(QStringLiteral("SAIMOKU_CD")), QStringLiteral("zz"));
            return false;
        };
        CodeEntry::setText(part.fieldByName(QStringLiteral("SAIMOKU_CD")), QStringLiteral("x"));
        QCOMPARE(log.size(), 1);
        QVERIFY(remark.fieldByName(QStringLiteral("SAIMOKU_CD")).isNull());
        QVERIFY(part.fieldByName(QStringLiteral("SAIMOKU_CD")).isNull());
        part.cancel();
        remark.cancel();
    }
};

VELNA_TEST_MAIN(tst_CodePicker)
#include "tst_codepicker.moc"
