// Slip-line arithmetic, closing periods and the delivery-day shorthand, through the purchase data
// module's real handlers on lines of CDS_DENPYO and CDS_NIPPO.
#include "PurchaseModules.h"

#include <platform/DateFormat.h>
#include <data/SlipRules.h>

#include <data/CodeEntry.h>
#include <data/ProjectLists.h>
#include <data/Rounding.h>

#include <QTest>
#include <TestMain.h>

using namespace Qt::StringLiterals;

// Each test opens a new slip, appends a line and feeds its fields through the data set, so the
// change handlers do the calculating and the test reads the resulting fields back. The modules in
// m are shared by all tests, but Qt Test runs init() and cleanup() around every data row, so each
// row starts on a fresh setup. Slots ending in _data only supply rows and run before init(), so
// they can't rely on the fixture's ids. Weights, period ends and group id text are checked by
// calling their functions directly.
class tst_SlipArithmetic : public QObject {
    Q_OBJECT

    PurchaseModules m;

    // Picks the fixture vendor whose rounding rule is wanted. Any text that is not one of the
    // three named rules, including a misspelt one, ends at the round-up vendor.
    QString vendor(const QString& rule) const
    {
        if (rule == QStringLiteral("四捨五入"))
            return m.world.vendorRound;
        if (rule == QStringLiteral("切捨て"))
            return m.world.vendorTrunc;
        if (rule == QStringLiteral("非課税"))
            return m.world.vendorTaxFree;
        return m.world.vendorCeil;
    }
    // Comparing as text with four decimals makes the numeric type inside the variant irrelevant
    // and keeps an absent value ("null") apart from a real zero ("0.0000").
    static QString text(const QVariant& v) { return v.isValid() ? QString::number(v.toDouble(), 'f', 4) : QStringLiteral("null"); }
    // A picker request's scope in words: its list mode and the reserved projects it offers.
    static QString scopeText(const PickerScope& s)
    {
        // The names are collected in the fixed order of the list below, so expected texts must
        // follow it: with only the first and third flags set the result ends in "原価以外,全工事共通".
        QStringList reserved;
        for (const auto& [on, name] : {std::pair{s.genkaIgai, u"原価以外"_s}, std::pair{s.zaiko, u"在庫"_s}, std::pair{s.kyotsu, u"全工事共通"_s}})
            if (on)
                reserved << name;
        return PickerScope::partnersText(s.partners) + PickerScope::callerText(s.caller) + s.lineItemId + reserved.join(u',');
    }

private slots:
    void init() { QVERIFY(m.setUp()); }
    void cleanup() { m.tearDown(); }

    void amountAndTax_data()
    {
        QTest::addColumn<QString>("rule");
        QTest::addColumn<QString>("su");
        QTest::addColumn<QString>("tanka");
        // The three result columns are QVariant so that a row can expect "no value" as well as a
        // number.
        QTest::addColumn<QVariant>("kingaku");
        QTest::addColumn<QVariant>("tax");
        QTest::addColumn<QVariant>("komi");
        // The rule goes through fromUtf8 because it is Japanese text; quantity and price are plain
        // ASCII digits.
        auto row = [](const char* name, const char* rule, const char* su, const char* tanka, QVariant k, QVariant t, QVariant c) {
            QTest::newRow(name) << QString::fromUtf8(rule) << QString::fromLatin1(su) << QString::fromLatin1(tanka) << k << t << c;
        };
        // 3 × 333.33 = 999.99, which gives 1000 here and 999 when truncated. Tax is taken from the
        // amount already rounded: 10% of 999 is 99.9, truncated to 99, so that total is 1098.
        row("3x333.33 round", "四捨五入", "3", "333.33", 1000.0, 100.0, 1100.0);
        row("3x333.33 truncate", "切捨て", "3", "333.33", 999.0, 99.0, 1098.0);
        row("3x333.33 ceil", "切上げ", "3", "333.33", 1000.0, 100.0, 1100.0);
        // The product is -20.8. Rounding gives -21, and the tax of -2.1 becomes -2. Truncation
        // moves toward zero, and rounding up moves toward plus infinity, so both give -20;
        // rounding away from zero would fail the third of these rows.
        row("-2x10.4 round", "四捨五入", "-2", "10.4", -21.0, -2.0, -23.0);
        row("-2x10.4 truncate", "切捨て", "-2", "10.4", -20.0, -2.0, -22.0);
        row("-2x10.4 ceil", "切上げ", "-2", "10.4", -20.0, -2.0, -22.0);
        // A missing price and a missing quantity are treated differently: without a price the
        // amount and tax stay null while the total is 0, but an empty quantity counts as 0 and
        // gives 0 in all three.
        row("empty price", "四捨五入", "5", "", QVariant(), QVariant(), 0.0);
        row("empty quantity", "四捨五入", "", "100", 0.0, 0.0, 0.0);
        // 10% of 1005 is 100.5, an exact tie: it goes up to 101 here, where rounding to even would
        // give 100.
        row("1005 round", "四捨五入", "1", "1005", 1005.0, 101.0, 1106.0);
        row("1005 truncate", "切捨て", "1", "1005", 1005.0, 100.0, 1105.0);
        row("1005 ceil", "切上げ", "1", "1005", 1005.0, 101.0, 1106.0);
        // Here the vendor alone removes the tax. The test still finds a rate of 10 on the line, so
        // the zero does not come from the rate.
        row("tax-free vendor", "非課税", "1", "1005", 1005.0, 0.0, 1005.0);
    }
    void amountAndTax()
    {
        QFETCH(QString, rule);
        QFETCH(QString, su);
        QFETCH(QString, tanka);
        QFETCH(QVariant, kingaku);
        QFETCH(QVariant, tax);
        QFETCH(QVariant, komi);
        ClientDataSet* ds = m.shiire->CDS_DENPYO;
        // The vendor must be on the slip before the line is calculated, since its rounding rule
        // decides amount and tax.
        m.openNewSlip(ds, vendor(rule));
        ds->append();
        // Setting the tax kind also fills the rate, so it comes before quantity and price and the
        // rate is in place when they are typed.
        ds->fieldByName(QStringLiteral("TAX_ID")).setValue(QStringLiteral("0000000001"));
        QCOMPARE(ds->fieldByName(QStringLiteral("TAX_RITSU")).asDouble(), 10.0);  // the company's rate, not the kind's 8
        PurchaseModules::type(ds, QStringLiteral("SU"), su);
        PurchaseModules::type(ds, QStringLiteral("TANKA"), tanka);
        QCOMPARE(text(ds->fieldByName(QStringLiteral("KINGAKU")).value()), text(kingaku));
        QCOMPARE(text(ds->fieldByName(QStringLiteral("TAX")).value()), text(tax));
        QCOMPARE(text(ds->fieldByName(QStringLiteral("KINGAKU_KOMI")).value()), text(komi));
        // An empty price or quantity is ordinary input, not a failed calculation, so no row may
        // raise a warning.
        QVERIFY(m.warnings.isEmpty());
    }

    // A rate with three decimals: the line's tax is the company-wide rule's (amount × rate / 100, then
    // rounded), the figure the cost reports compute from the same line.
    void threeDecimalRate()
    {
        ClientDataSet* ds = m.shiire->CDS_DENPYO;
        m.openNewSlip(ds, m.world.vendorRound);
        ds->append();
        ds->fieldByName(QStringLiteral("TAX_ID")).setValue(QStringLiteral("0000000001"));
        // Typed after the tax kind, because choosing a kind writes its own rate into this field.
        PurchaseModules::type(ds, QStringLiteral("TAX_RITSU"), QStringLiteral("8.125"));
        PurchaseModules::type(ds, QStringLiteral("SU"), QStringLiteral("1"));
        PurchaseModules::type(ds, QStringLiteral("TANKA"), QStringLiteral("100000"));
        // 100000 × 8.125 / 100 = 8125. A rate cut to two decimals would give 8120 or 8130. The
        // shared function's result is itself pinned to 8125 below, so the line and the function
        // can't agree on a wrong figure.
        const Money expected = rounding::taxByRule(Money(100000), Money(8.125), QStringLiteral("四捨五入"));
        QCOMPARE(expected, Money(8125));
        QCOMPARE(ds->fieldByName(QStringLiteral("TAX")).asMoney(), expected);
        QCOMPARE(ds->fieldByName(QStringLiteral("KINGAKU_KOMI")).asMoney(), Money(108125));
    }

    // A tax kind named 非課税 gives no tax and rate 0 whatever the vendor.
    void taxFreeKind()
    {
        ClientDataSet* ds = m.shiire->CDS_DENPYO;
        m.openNewSlip(ds, m.world.vendorRound);
        ds->append();
        PurchaseModules::type(ds, QStringLiteral("SU"), QStringLiteral("2"));
        PurchaseModules::type(ds, QStringLiteral("TANKA"), QStringLiteral("500"));
        // The kind is set last on purpose: the amount of 2 × 500 = 1000 already stands, so the
        // change of kind itself has to bring rate, tax and total up to date.
        ds->fieldByName(QStringLiteral("TAX_ID")).setValue(QStringLiteral("0000000002"));
        QCOMPARE(ds->fieldByName(QStringLiteral("TAX_RITSU")).asDouble(), 0.0);
        QCOMPARE(ds->fieldByName(QStringLiteral("TAX")).asDouble(), 0.0);
        QCOMPARE(ds->fieldByName(QStringLiteral("KINGAKU_KOMI")).asDouble(), 1000.0);
    }

    // Typed codes on a line: taken at once when exact, otherwise handed to the picker with the
    // restriction of the line's kind (daily lines never offer 在庫; a work type only of the line's project).
    void typedCodes_data()
    {
        QTest::addColumn<bool>("daily");
        QTest::addColumn<QString>("project");  // "", "own" or "other"
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        // Without the "pick:" prefix this is either a symbolic name that the test turns into a
        // fixture id, or the literal value the field must hold.
        QTest::addColumn<QString>("expected");  // "pick:<list mode or project>" when the picker is asked
        QTest::newRow("project lower-case") << false << "" << "KOJI_ID" << "k1" << "project";
        // The short codes stand for reserved projects: "-2" is stored as 0000000002 and "-3" as
        // 0000000000. The next row types the same "-2" on a daily line, where it is not accepted
        // and the picker opens without 在庫.
        QTest::newRow("stock on a purchase") << false << "" << "KOJI_ID" << "-2" << "0000000002";
        QTest::newRow("stock on a daily line") << true << "" << "KOJI_ID" << "-2" << "pick:原価以外,全工事共通";
        QTest::newRow("common on a daily line") << true << "" << "KOJI_ID" << "-3" << "0000000000";
        // This row and the next type the same code "01"; only the project already on the line
        // decides which work type is stored.
        QTest::newRow("work type of own project") << false << "own" << "KOSYU_ID" << "01" << "workType";
        QTest::newRow("work type of other project") << false << "other" << "KOSYU_ID" << "01" << "otherWorkType";
        QTest::newRow("unknown work type") << false << "own" << "KOSYU_ID" << "99" << "pick:project";
        QTest::newRow("line item") << false << "" << "SAIMOKU_CD" << "m1" << "M1";
        // Nothing after the prefix means an unrestricted request: the scope's text must come out
        // empty.
        QTest::newRow("unknown line item") << false << "" << "SAIMOKU_CD" << "ZZ" << "pick:";
        // The project is filled in first, so this shows that empty text removes an existing value
        // and does not ask the picker.
        QTest::newRow("empty clears") << false << "own" << "KOJI_ID" << "" << "";
    }
    void typedCodes()
    {
        QFETCH(bool, daily);
        QFETCH(QString, project);
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(QString, expected);
        // Resolves the symbolic names of the rows to ids now that init() has run; the rows were
        // built before it.
        const QHash<QString, QString> keys{{u"project"_s, m.world.project},   {u"workType"_s, m.world.workType},
                                           {u"otherWorkType"_s, m.world.otherWorkType}};
        ClientDataSet* ds = daily ? m.shiire->CDS_NIPPO : m.shiire->CDS_DENPYO;
        m.openNewSlip(ds, daily ? m.world.worker : m.world.vendorRound);
        ds->append();
        // The project has to be on the line before a work type is typed, since the code is looked
        // up within that project.
        if (!project.isEmpty())
            ds->fieldByName(u"KOJI_ID"_s).setValue(project == u"own" ? m.world.project : m.world.otherProject);
        try {
            // A code that can't be settled at once leaves the setter as a CodePickRequest
            // exception, so the catch block is the picker path and the code after it the direct
            // path.
            ds->fieldByName(field).setText(text);
        } catch (const CodePickRequest& r) {
            QVERIFY2(expected.startsWith(u"pick:"), qPrintable(u"picker asked for "_s + r.code));
            // Drops the five characters of "pick:" and keeps the list mode or project name.
            const QString scope = expected.mid(5);
            // The request carries the code in upper case, whatever was typed.
            QCOMPARE(r.code, text.toUpper());
            // Compares addresses: the request must point at the very field that was typed into, so
            // that the choice can be written back there.
            QCOMPARE(r.field, &ds->fieldByName(field));
            // A work type request is limited by project id, other fields by list mode and reserved
            // projects, so each is checked against its own part of the scope.
            if (field == u"KOSYU_ID")
                QCOMPARE(r.scope.kojiId, keys.value(scope));
            else
                QCOMPARE(scopeText(r.scope), scope);
            return;
        }
        // Reached only when nothing was thrown; a row that expected the picker must fail here with
        // a clear message.
        QVERIFY2(!expected.startsWith(u"pick:"), "the picker was not asked");
        // Text that is not a key of the map is taken as the literal expected value, such as "M1"
        // or "".
        QCOMPARE(ds->fieldByName(field).asString(), keys.value(expected, expected));
    }

    // The price applies to each hour: 8 × 1.5 × 2000 = 24000, not the 1.5 man-days × 2000 = 3000.
    void dailyManDays()
    {
        ClientDataSet* ds = m.shiire->CDS_NIPPO;
        m.openNewSlip(ds, m.world.worker);
        ds->append();
        PurchaseModules::type(ds, QStringLiteral("SU"), QStringLiteral("8"));
        PurchaseModules::type(ds, QStringLiteral("NINKU_RITSU"), QStringLiteral("1.5"));
        PurchaseModules::type(ds, QStringLiteral("TANKA"), QStringLiteral("2000"));
        QCOMPARE(ds->fieldByName(QStringLiteral("NINKU")).asDouble(), 1.5);
        QCOMPARE(ds->fieldByName(QStringLiteral("KINGAKU")).asDouble(), 24000.0);
    }

    // Regression: an amount that cannot be computed (no hours per man-day) used to empty quantity,
    // price and factor without a word; now the user's values stay and a warning says why.
    void amountFailureWarnsAndKeepsInput()
    {
        fixture::setCompany(m.dm->SQLC_DB, 10, 0);
        // The company row was changed directly in the database, so the lookup copy has to be
        // reloaded before the handlers use it.
        m.lookup->refreshLookup(QStringLiteral("CDS_T_KAISYA"));
        ClientDataSet* ds = m.shiire->CDS_NIPPO;
        m.openNewSlip(ds, m.world.worker);
        ds->append();
        PurchaseModules::type(ds, QStringLiteral("SU"), QStringLiteral("8"));
        PurchaseModules::type(ds, QStringLiteral("TANKA"), QStringLiteral("2000"));
        // Must precede last(), which may not be called on an empty list.
        QVERIFY(!m.warnings.isEmpty());
        QCOMPARE(m.warnings.last(), TDM_db_shiire::amountFailureText());
        QCOMPARE(ds->fieldByName(QStringLiteral("SU")).asDouble(), 8.0);
        QCOMPARE(ds->fieldByName(QStringLiteral("TANKA")).asDouble(), 2000.0);
        // The failed amount is null rather than 0, so it can't pass for a calculated figure.
        QVERIFY(ds->fieldByName(QStringLiteral("KINGAKU")).isNull());
    }

    // The length is in millimetres: 1.5 kg/m × 2.1 m = 3.15 kg a piece, 12.6 kg for four, stored
    // as the whole number 13.
    void weightOfLine()
    {
        ClientDataSet* ds = m.shiire->CDS_DENPYO;
        m.openNewSlip(ds, m.world.vendorRound);
        ds->append();
        PurchaseModules::type(ds, QStringLiteral("TANJYU_TANI"), QStringLiteral("kg/m"));
        ds->fieldByName(QStringLiteral("TANJYU")).setValue(1.5);
        ds->fieldByName(QStringLiteral("SU")).setValue(4);
        ds->fieldByName(QStringLiteral("NAGASA")).setValue(2100);
        QCOMPARE(ds->fieldByName(QStringLiteral("JYURYO")).asDouble(), 13.0);
        // Units are matched with case: "kg/M" is not accepted, and the field ends up empty instead
        // of keeping the earlier "kg/m".
        PurchaseModules::type(ds, QStringLiteral("TANJYU_TANI"), QStringLiteral("kg/M"));
        QVERIFY(ds->fieldByName(QStringLiteral("TANJYU_TANI")).isNull());
    }

    void weight_data()
    {
        QTest::addColumn<QString>("unit");
        QTest::addColumn<double>("added");
        QTest::addColumn<double>("tanjyu");
        QTest::addColumn<double>("nagasa");
        QTest::addColumn<double>("haba");
        QTest::addColumn<double>("su");
        QTest::addColumn<QVariant>("jyuryo");
        QTest::newRow("kg/m 1.5 x 2100 x 4") << "kg/m" << 0.0 << 1.5 << 2100.0 << 0.0 << 4.0 << QVariant(13.0);
        QTest::newRow("kg/pcs 3.14159 x 10") << "kg/pcs" << 0.0 << 3.14159 << 0.0 << 0.0 << 10.0 << QVariant(31.0);
        // Totals are whole kilograms and exact halves go to the even neighbour: 122.5 gives 122
        // and 2.5 gives 2, while 2.5 × 3 = 7.5 gives 8.
        QTest::newRow("kg/pcs 122.5 tie to even") << "kg/pcs" << 0.0 << 122.5 << 0.0 << 0.0 << 1.0 << QVariant(122.0);
        QTest::newRow("kg/pcs 2.5 x 1") << "kg/pcs" << 0.0 << 2.5 << 0.0 << 0.0 << 1.0 << QVariant(2.0);
        QTest::newRow("kg/pcs 2.5 x 3") << "kg/pcs" << 0.0 << 2.5 << 0.0 << 0.0 << 3.0 << QVariant(8.0);
        // The added weight belongs to the piece, not the line: 10 × 1 m × 0.5 m = 5, plus 1 is 6,
        // times 2 is 12. Added once per line it would give 11.
        QTest::newRow("kg/m2 with added") << "kg/m2" << 1.0 << 10.0 << 1000.0 << 500.0 << 2.0 << QVariant(12.0);
        QTest::newRow("kg/pcs 1234.6 whole") << "kg/pcs" << 0.0 << 1234.6 << 0.0 << 0.0 << 1.0 << QVariant(1235.0);
        // An unknown unit yields an invalid variant, not a weight of 0.
        QTest::newRow("unknown unit") << "t" << 0.0 << 5.0 << 0.0 << 0.0 << 3.0 << QVariant();
    }
    void weight()
    {
        QFETCH(QString, unit);
        QFETCH(double, added);
        QFETCH(double, tanjyu);
        QFETCH(double, nagasa);
        QFETCH(double, haba);
        QFETCH(double, su);
        QFETCH(QVariant, jyuryo);
        QCOMPARE(slip::totalWeight(unit, added, tanjyu, nagasa, haba, su), jyuryo);
    }

    void pieceWeightBelowOne()
    {
        QCOMPARE(slip::roundPieceWeight(0.1005), 0.1005);  // every 0 after the first character keeps a decimal
        // One zero follows the first character, so four decimals remain; from the last case,
        // 12.345 keeps just one.
        QCOMPARE(slip::roundPieceWeight(0.01234), 0.0123);
        QCOMPARE(slip::roundPieceWeight(12.345), 12.3);
    }

    // The different spellings of the kilogram, full width, mixed or the single sign, are stored as
    // "kg". Only the whole text counts: "kgs" stays as typed. Empty text is stored as no value.
    void unitTexts_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QVariant>("stored");
        QTest::newRow("full width") << QStringLiteral("ＫＧ") << QVariant(QStringLiteral("kg"));
        QTest::newRow("mixed") << QStringLiteral("Kｇ") << QVariant(QStringLiteral("kg"));
        QTest::newRow("sign") << QStringLiteral("㎏") << QVariant(QStringLiteral("kg"));
        QTest::newRow("other") << QStringLiteral("kgs") << QVariant(QStringLiteral("kgs"));
        QTest::newRow("empty") << QString() << QVariant();
    }
    void unitTexts()
    {
        QFETCH(QString, typed);
        QFETCH(QVariant, stored);
        ClientDataSet* ds = m.shiire->CDS_DENPYO;
        m.openNewSlip(ds, m.world.vendorRound);
        ds->append();
        PurchaseModules::type(ds, QStringLiteral("TANI"), typed);
        QCOMPARE(ds->fieldByName(QStringLiteral("TANI")).value(), stored);
    }

    void periods_data()
    {
        QTest::addColumn<bool>("end");
        QTest::addColumn<int>("year");
        QTest::addColumn<int>("month");
        QTest::addColumn<QString>("day");
        QTest::addColumn<QDate>("expected");
        // A closing day beyond the month's length falls back to the last day, here the 29th in a
        // leap year.
        QTest::newRow("end 2024/2 30") << true << 2024 << 2 << "30" << QDate(2024, 2, 29);
        QTest::newRow("end 2023/2 30") << true << 2023 << 2 << "30" << QDate(2023, 2, 28);
        QTest::newRow("end 2024/4 31") << true << 2024 << 4 << "31" << QDate(2024, 4, 30);
        QTest::newRow("end 2024/4 month end") << true << 2024 << 4 << "末日" << QDate(2024, 4, 30);
        // A period starts the day after the previous month's closing day: closing on the 20th,
        // January 2024 begins on 21 December 2023.
        QTest::newRow("start 2024/1 20") << false << 2024 << 1 << "20" << QDate(2023, 12, 21);
        // The previous month's closing day is cut to its length before the day is added: 30
        // becomes 29 February, so the start is 1 March. With 28, in the next row, it is 29
        // February.
        QTest::newRow("start 2024/3 30") << false << 2024 << 3 << "30" << QDate(2024, 3, 1);
        QTest::newRow("start 2024/3 28") << false << 2024 << 3 << "28" << QDate(2024, 2, 29);
        QTest::newRow("start 2024/3 month end") << false << 2024 << 3 << "末日" << QDate(2024, 3, 1);
        // A closing day that can't be read counts as the month end.
        QTest::newRow("end unreadable day") << true << 2024 << 6 << "" << QDate(2024, 6, 30);
    }
    void periods()
    {
        QFETCH(bool, end);
        QFETCH(int, year);
        QFETCH(int, month);
        QFETCH(QString, day);
        QFETCH(QDate, expected);
        QCOMPARE(end ? TDM_db_shiire::CALC_END_DATE(year, month, day) : TDM_db_shiire::CALC_START_DATE(year, month, day), expected);
    }

    void paymentDate_data()
    {
        QTest::addColumn<QString>("tsuki");
        QTest::addColumn<QString>("day");
        QTest::addColumn<int>("year");
        QTest::addColumn<int>("month");
        QTest::addColumn<QDate>("expected");
        // The month offset carries over the year: December plus one is January 2025. In the next
        // row November plus three is February 2025, whose month end is the 28th.
        QTest::newRow("翌月 10 of 2024/12") << "翌月" << "10" << 2024 << 12 << QDate(2025, 1, 10);
        QTest::newRow("3ヶ月後 month end of 2024/11") << "3ヶ月後" << "末日" << 2024 << 11 << QDate(2025, 2, 28);
    }
    void paymentDate()
    {
        QFETCH(QString, tsuki);
        QFETCH(QString, day);
        QFETCH(int, year);
        QFETCH(int, month);
        QFETCH(QDate, expected);
        fixture::VendorRow v{QStringLiteral("P1"), QStringLiteral("支払先")};
        v.kessaiTsuki = tsuki;
        v.kessaibi = day;
        const QString id = fixture::addVendor(m.dm->SQLC_DB, v);
        // The vendor was just inserted through the database, so the lookup needs a reload before
        // its payment terms can be found.
        m.lookup->refreshLookup(QStringLiteral("CDS_T_GYOSYA"));
        // Lies far from every expected date, so a fallback to today can't be mistaken for a
        // calculated date.
        const QDate today(2030, 1, 1);
        QCOMPARE(m.shiire->CALC_KESSAI_DATE(id, year, month, today), expected);
        QCOMPARE(m.shiire->CALC_KESSAI_DATE(QString(), year, month, today), today);
        // Regression (issue 85): a vendor id without a vendor record read as empty terms and gave the
        // month end; it has no terms, so the date is today, as for no vendor.
        QCOMPARE(m.shiire->CALC_KESSAI_DATE(QStringLiteral("0000009999"), year, month, today), today);
    }

    void deliveryDay_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QDate>("expected");
        QTest::addColumn<bool>("refused");
        QTest::newRow("25 in the first month") << "25" << QDate(2024, 4, 25) << false;
        QTest::newRow("10 in the closing month") << "10" << QDate(2024, 5, 10) << false;
        QTest::newRow("full date") << "2024/05/01" << QDate(2024, 5, 1) << false;
        // As every date field reads them: a short year, month and day of this year.
        QTest::newRow("short year") << "15/3/10" << QDate(2015, 3, 10) << false;
        QTest::newRow("month and day") << "3/10" << QDate(QDate::currentDate().year(), 3, 10) << false;
        QTest::newRow("no such day") << "3/40" << QDate() << true;
        // April has no 31st, and 31 May lies after the period's end on the 20th, so no date fits
        // and the text is refused.
        QTest::newRow("31 in April") << "31" << QDate() << true;
        QTest::newRow("not a day") << "abc" << QDate() << true;
        QTest::newRow("empty") << "" << QDate() << false;
    }
    void deliveryDay()
    {
        QFETCH(QString, typed);
        QFETCH(QDate, expected);
        QFETCH(bool, refused);
        ClientDataSet* ds = m.shiire->CDS_DENPYO;
        // The period spans two months, which is what gives a bare day its month: 21 to 30 belong
        // to April, 1 to 20 to May. A complete date is not held to the period, as the 2015 row
        // shows.
        m.openNewSlip(ds, m.world.vendorRound, QDate(2024, 4, 21), QDate(2024, 5, 20));
        ds->append();
        const QString message = validationOf([&] { PurchaseModules::type(ds, QStringLiteral("NOHIN_DATE"), typed); });
        QCOMPARE(message.isEmpty(), !refused);
        if (refused)
            QCOMPARE(message, DateFormat::refusal(true));
        // Checked for refused input too: the new line's date must still be empty, which reads as
        // an invalid QDate.
        QCOMPARE(ds->fieldByName(QStringLiteral("NOHIN_DATE")).asDate(), expected);
    }

    // Leading zeros are dropped for display; an empty id or one that is not a number shows as
    // empty text.
    void groupIdText()
    {
        QCOMPARE(TDM_db_shiire::GROUP_IDGetText(QStringLiteral("0000000123")), QStringLiteral("123"));
        QCOMPARE(TDM_db_shiire::GROUP_IDGetText(QString()), QString());
        QCOMPARE(TDM_db_shiire::GROUP_IDGetText(QStringLiteral("A12")), QString());
    }

};

// The moc include after this line is needed because the Q_OBJECT class is defined in this .cpp and
// not in a header.
VELNA_TEST_GUILESS_MAIN(tst_SlipArithmetic)
#include "tst_sliparithmetic.moc"
