// The summary rows of the man-day tables, on in-memory tables.
#include <data/DMdb_syukei.h>

#include <QtTest>
#include <TestMain.h>

namespace {

// One detail row of the input. The sub-account and line item strings serve as both id and code.
struct Line {
    const char* kamoku;
    const char* kamokuName;
    const char* hojo;
    const char* hojoName;
    const char* saimoku;
    QVariant value;  // invalid: empty
};

// TOTAL is never set here, which is why detail rows show an empty total in the expected lists
// while summary rows show 0.
std::unique_ptr<ClientDataSet> table(const QList<Line>& lines)
{
    auto ds = std::make_unique<ClientDataSet>();
    ds->addField(FieldDef::data(QStringLiteral("SORT_ID"), FieldType::Int32));
    for (const char* n : {"KAMOKU_ID", "HOJO_KAMOKU_ID", "SAIMOKU_ID", "KAMOKU_NAME", "HOJO_KAMOKU_CD",
                          "HOJO_KAMOKU_NAME", "SAIMOKU_CD", "SAIMOKU_NAME"})
        ds->addField(FieldDef::data(QString::fromLatin1(n), FieldType::Text, 100));
    ds->addField(FieldDef::data(QStringLiteral("W1"), FieldType::Double));
    ds->addField(FieldDef::data(QStringLiteral("TOTAL"), FieldType::Double));
    ds->createDataSet();
    for (const Line& l : lines) {
        ds->append();
        // 0 marks a detail row; the summary rows that CALC_NINKU adds carry 3, 4 or 5.
        ds->fieldByName(QStringLiteral("SORT_ID")).setValue(0);
        ds->fieldByName(QStringLiteral("KAMOKU_ID")).setValue(QString::fromUtf8(l.kamoku));
        ds->fieldByName(QStringLiteral("KAMOKU_NAME")).setValue(QString::fromUtf8(l.kamokuName));
        ds->fieldByName(QStringLiteral("HOJO_KAMOKU_ID")).setValue(QString::fromUtf8(l.hojo));
        ds->fieldByName(QStringLiteral("HOJO_KAMOKU_CD")).setValue(QString::fromUtf8(l.hojo));
        ds->fieldByName(QStringLiteral("HOJO_KAMOKU_NAME")).setValue(QString::fromUtf8(l.hojoName));
        ds->fieldByName(QStringLiteral("SAIMOKU_ID")).setValue(QString::fromUtf8(l.saimoku));
        ds->fieldByName(QStringLiteral("SAIMOKU_CD")).setValue(QString::fromUtf8(l.saimoku));
        ds->fieldByName(QStringLiteral("SAIMOKU_NAME")).setValue(QStringLiteral("摘要") + QString::fromUtf8(l.saimoku));
        // An invalid QVariant leaves the field empty, which is not the same as a man-day value of
        // 0.
        ds->fieldByName(QStringLiteral("W1")).setValue(l.value);
        ds->post();
    }
    return ds;
}

// Each row as "SORT_ID|SAIMOKU_ID|SAIMOKU_NAME|W1|TOTAL|KAMOKU_NAME".
QStringList rowsOf(ClientDataSet& ds)
{
    // Moves the dataset's cursor to the end. An empty amount prints as nothing, so it can be told
    // from 0. The arguments go into a single arg() call, so a percent sign inside a name is not
    // taken for a placeholder.
    QStringList out;
    for (ds.first(); !ds.eof(); ds.next())
        out << QStringLiteral("%1|%2|%3|%4|%5|%6")
                   .arg(ds.fieldByName(QStringLiteral("SORT_ID")).asString(),
                        ds.fieldByName(QStringLiteral("SAIMOKU_ID")).asString(),
                        ds.fieldByName(QStringLiteral("SAIMOKU_NAME")).asString(),
                        ds.fieldByName(QStringLiteral("W1")).asMoney().toString(),
                        ds.fieldByName(QStringLiteral("TOTAL")).asMoney().toString(),
                        ds.fieldByName(QStringLiteral("KAMOKU_NAME")).asString());
    return out;
}

}  // namespace

// Lets QList<Line> travel as a test data column. The macro specialises a Qt template, so it stands
// outside the anonymous namespace.
Q_DECLARE_METATYPE(Line)

class tst_CalcNinku : public QObject {
    Q_OBJECT
private slots:
    // In the expected rows, SORT_ID 3 sums a sub-account, 4 an account and 5 the whole table, each
    // placed after the rows it covers. The account and grand totals carry the line item that
    // opened the last sub-account, not the first one of their own range: outside S1, S2 and S3
    // below, the account total shows S2.
    void summaryRows_data()
    {
        QTest::addColumn<QList<Line>>("lines");
        QTest::addColumn<QString>("level");
        QTest::addColumn<QStringList>("want");
        // Even without detail rows the grand total is added, with amount 0 and no line item.
        QTest::newRow("empty table") << QList<Line>{} << "摘要" << QStringList{"5||合　　　　　 計|0|0|"};
        // Each value is cut to four decimals before it is added: 3 × 0.3333 = 0.9999. Adding first
        // would give 0.99999, which rounds to 1.
        QTest::newRow("thirds to the ten-thousandth")
            << QList<Line>{{"430", "労務費", "H1", "大工", "S1", 0.33333},
                           {"430", "労務費", "H1", "大工", "S2", 0.33333},
                           {"430", "労務費", "H1", "大工", "S3", 0.33333}}
            << "摘要"
            << QStringList{"0|S1|摘要S1|0.3333||労務費",     "0|S2|摘要S2|0.3333||労務費",
                           "0|S3|摘要S3|0.3333||労務費",     "3|S1|【大工　計】|0.9999|0|",
                           "4|S1|労務費　計|0.9999|0|",       "5|S1|合　　　　　 計|0.9999|0|"};
        // The empty S3 stays empty in its own row and adds nothing: HB is 2, the account 1.5 + 2 =
        // 3.5, and the grand total 3.5 + 4 = 7.5.
        QTest::newRow("two accounts, sub-accounts, an empty line item")
            << QList<Line>{{"420", "外注費", "HA", "鳶", "S1", 1.5},
                           {"420", "外注費", "HB", "左官", "S2", 2},
                           {"420", "外注費", "HB", "左官", "S3", QVariant()},
                           {"430", "労務費", "HC", "大工", "S4", 4}}
            << "摘要"
            << QStringList{"0|S1|摘要S1|1.5||外注費",       "3|S1|【鳶　計】|1.5|0|",   "0|S2|摘要S2|2||外注費",
                           "0|S3|摘要S3|||外注費",          "3|S2|【左官　計】|2|0|",   "4|S2|外注費　計|3.5|0|",
                           "0|S4|摘要S4|4||労務費",         "3|S4|【大工　計】|4|0|",   "4|S4|労務費　計|4|0|",
                           "5|S4|合　　　　　 計|7.5|0|"};
        // At this level the sub-account total bears the name alone, without the brackets and the
        // word for total; the account and grand total captions stay as they are.
        QTest::newRow("sub-account level: bare names")
            << QList<Line>{{"420", "外注費", "HA", "鳶", "S1", 1}, {"420", "外注費", "HB", "左官", "S2", 2}}
            << "補助科目"
            << QStringList{"0|S1|摘要S1|1||外注費", "3|S1|鳶|1|0|",        "0|S2|摘要S2|2||外注費",
                           "3|S2|左官|2|0|",        "4|S2|外注費　計|3|0|", "5|S2|合　　　　　 計|3|0|"};
    }
    void summaryRows()
    {
        QFETCH(QList<Line>, lines);
        QFETCH(QString, level);
        QFETCH(QStringList, want);
        auto ds = table(lines);
        // Adds the summary rows to the dataset it is given, so the same object is read back
        // afterwards.
        TDM_db_syukei::CALC_NINKU(*ds, level);
        // Compares the whole list, so an extra, missing or misplaced row fails as well as a wrong
        // figure.
        QCOMPARE(rowsOf(*ds), want);
    }

    // Checks columns that rowsOf() does not print, and tells null from an empty string, which look
    // alike in its text.
    void summaryRowsRepeatTheKeysAndLeaveNamesEmpty()
    {
        auto ds = table({{"420", "外注費", "HA", "鳶", "S1", 1}, {"420", "外注費", "HA", "鳶", "S2", 2}});
        TDM_db_syukei::CALC_NINKU(*ds, QStringLiteral("摘要"));
        // Both lines share one sub-account, so a single row has SORT_ID 3. locate() leaves the
        // cursor on it, and the field reads below depend on that.
        QVERIFY(ds->locate(QStringLiteral("SORT_ID"), {3}));
        QCOMPARE(ds->fieldByName(QStringLiteral("KAMOKU_ID")).asString(), QStringLiteral("420"));
        QCOMPARE(ds->fieldByName(QStringLiteral("HOJO_KAMOKU_CD")).asString(), QStringLiteral("HA"));
        // The total covers S1 and S2 and repeats the code of the first.
        QCOMPARE(ds->fieldByName(QStringLiteral("SAIMOKU_CD")).asString(), QStringLiteral("S1"));
        // The caption goes into SAIMOKU_NAME, while the account and sub-account names must be
        // null.
        QVERIFY(ds->fieldByName(QStringLiteral("HOJO_KAMOKU_NAME")).isNull());
        QVERIFY(ds->fieldByName(QStringLiteral("KAMOKU_NAME")).isNull());
    }
};


VELNA_TEST_GUILESS_MAIN(tst_CalcNinku)
#include "tst_calcninku.moc"
