/*
 * Checks the unitweight functions, mostly table-driven: a data slot fills rows of input and
 * expected result, and the slot of the same name runs once per row. The central path feeds up to
 * eight values into a TMathsParser, evaluates a formula over the names a to h and rounds the
 * result to a number of digits. The evaluator carries state between calls, so each test that uses
 * it builds and configures its own. The remaining tests cover plain text mappings for units and
 * part name masks.
 */
#include "data/MathsParser.h"
#include "data/UnitWeight.h"

#include <QTest>
#include <TestMain.h>

using namespace Qt::StringLiterals;
using unitweight::Result;

// Lets the status be a column type in compute_data. The macro specialises a Qt template, so it has
// to stand outside the anonymous namespace.
Q_DECLARE_METATYPE(Result::Status)

namespace {

// Configured as the main data module's evaluator is.
void configureAsDataModule(TMathsParser& mp)
{
    // Variable numbers start at 1 and string positions at 0, hence mid(i - 1, 1): variable 1 is
    // named a, variable 8 is named h.
    const QString names = u"abcdefgh"_s;
    for (int i = 1; i <= 8; ++i)
        mp.setVariableName(i, names.mid(i - 1, 1));
    // compute_data compares complete error messages, so every evaluator here needs the same
    // language setting.
    mp.setLanguage(1);
}

}  // namespace

// Qt Test finds the slots by name, so a test and its _data partner must be renamed together.
class tst_UnitWeight : public QObject {
    Q_OBJECT

private slots:
    void roundToSignificant_data();
    void roundToSignificant();
    void compute_data();
    void compute();
    void emptyFormulaStillTakesTheValues();
    void fieldForUnit_data();
    void fieldForUnit();
    void costItemUnit_data();
    void costItemUnit();
    void partNameMask_data();
    void partNameMask();
};

void tst_UnitWeight::roundToSignificant_data()
{
    QTest::addColumn<double>("r");
    QTest::addColumn<int>("keta");
    QTest::addColumn<double>("expected");

    QTest::newRow("56.088, 3") << 56.088 << 3 << 56.1;
    QTest::newRow("1234.5, 3") << 1234.5 << 3 << 1230.0;
    // 1250 is 12.5 hundreds, exactly halfway, and goes to the even 12. The next row is 13.5
    // hundreds and goes to the even 14.
    QTest::newRow("1250, 2: tie to even, down") << 1250.0 << 2 << 1200.0;
    QTest::newRow("1350, 2: tie to even, up") << 1350.0 << 2 << 1400.0;
    QTest::newRow("12.25, 3: tie below the point") << 12.25 << 3 << 12.2;
    QTest::newRow("12.375, 3") << 12.375 << 3 << 12.4;
    QTest::newRow("999.96, 3 carries to 1000") << 999.96 << 3 << 1000.0;
    QTest::newRow("one") << 1.0 << 3 << 1.0;
    QTest::newRow("large") << 123456789.0 << 3 << 123000000.0;
    QTest::newRow("more digits asked than held") << 2.355 << 10 << 2.355;
    // Below 1 the digit count becomes decimals, raised by the zeros after the point in the
    // four-decimal text. Here the text 0.0123 has one zero, so 3 + 1 = 4 decimals give 0.0123.
    QTest::newRow("0.0123456, 3") << 0.0123456 << 3 << 0.0123;
    QTest::newRow("0.12345678, 3") << 0.12345678 << 3 << 0.123;
    QTest::newRow("0.000123456, 3") << 0.000123456 << 3 << 0.000123;
    QTest::newRow("0.5, 3") << 0.5 << 3 << 0.5;
    QTest::newRow("zero") << 0.0 << 3 << 0.0;
    QTest::newRow("below 0.00005 the text is 0") << 0.00004 << 3 << 0.0;
    // Every zero of the four-decimal text counts, inner ones too: the weights on file were made so.
    QTest::newRow("0.1005, 3 keeps four digits") << 0.1005 << 3 << 0.1005;
    // The text 0.3001 holds two zeros, so 3 + 2 = 5 decimals keep 0.30009. The result is rounded
    // from the number itself; taken from the text it would be 0.3001.
    QTest::newRow("0.30009, 3: text 0.3001") << 0.30009 << 3 << 0.30009;
    // Negative results take the branch below 1: decimals from the text, not significant digits.
    QTest::newRow("negative") << -5.55555 << 3 << -5.556;
}

void tst_UnitWeight::roundToSignificant()
{
    QFETCH(double, r);
    QFETCH(int, keta);
    QFETCH(double, expected);
    // QCOMPARE on doubles allows a tiny relative difference, which absorbs binary noise but still
    // tells 0.30009 from 0.3001.
    QCOMPARE(unitweight::roundToSignificant(r, keta), expected);
}

void tst_UnitWeight::compute_data()
{
    QTest::addColumn<QString>("formula");
    QTest::addColumn<QVariantList>("values");
    QTest::addColumn<int>("keta");
    QTest::addColumn<Result::Status>("status");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("error");

    const QVariant null;
    QTest::newRow("a*b, 3 digits") << u"a*b"_s << QVariantList{12.3, 4.56} << 3 << Result::Status::Computed << 56.1
                                   << QString();
    // Ten digits are requested so that the final rounding cannot hide the cut of the input to four
    // decimals.
    QTest::newRow("values keep four decimals") << u"a"_s << QVariantList{1.23456} << 10 << Result::Status::Computed
                                               << 1.2346 << QString();
    QTest::newRow("null counts as 0") << u"a+b*c"_s << QVariantList{5.5, null, 7} << 3 << Result::Status::Computed
                                      << 5.5 << QString();
    QTest::newRow("all eight variables") << u"a+b+c+d+e+f+g+h"_s << QVariantList{1, 2, 3, 4, 5, 6, 7, 8} << 3
                                         << Result::Status::Computed << 36.0 << QString();
    // 50 * 6 * 7.85 / 1000 is 2.355, which two digits turn into 2.4.
    QTest::newRow("flat bar 50x6 kg/m") << u"a*b*7.85/1000"_s << QVariantList{50, 6} << 2 << Result::Status::Computed
                                        << 2.4 << QString();
    QTest::newRow("no formula") << QString() << QVariantList{1, 2} << 3 << Result::Status::NoFormula << 0.0
                                << QString();
    QTest::newRow("unknown name") << u"a*z"_s << QVariantList{1, 2} << 3 << Result::Status::Failed << 0.0
                                  << u"誤った表記が見られます。修正して下さい。"_s;
    QTest::newRow("open bracket") << u"(a*b"_s << QVariantList{1, 2} << 3 << Result::Status::Failed << 0.0
                                  << u"括弧の数が一致していません。式を再点検してください。"_s;
    // The null b counts as 0, so the division fails. The message comes back in the result instead
    // of an exception leaving compute.
    QTest::newRow("division by an empty value") << u"a/b"_s << QVariantList{1, null} << 3
                                                << Result::Status::Failed << 0.0
                                                << u"Floating point division by zero"_s;
    QTest::newRow("value beyond money") << u"a"_s << QVariantList{1e16} << 3 << Result::Status::Failed << 0.0
                                        << u"Invalid floating point operation"_s;
}

void tst_UnitWeight::compute()
{
    QFETCH(QString, formula);
    QFETCH(QVariantList, values);
    QFETCH(int, keta);
    QFETCH(Result::Status, status);
    QFETCH(double, value);
    QFETCH(QString, error);

    // A new evaluator for each row keeps the formula and values of one row from reaching the next.
    TMathsParser mp;
    configureAsDataModule(mp);
    std::array<QVariant, 8> vals;
    // A row may list at most eight values, as the index is not checked. Places left unfilled stay
    // invalid variants, the same as a null in the row.
    for (int i = 0; i < values.size(); ++i)
        vals[i] = values[i];

    const Result got = unitweight::compute(mp, formula, vals, keta);
    QCOMPARE(got.status, status);
    QCOMPARE(got.value, value);
    QCOMPARE(got.error, error);
}

// Even with no formula, compute must hand the values to the evaluator before it returns NoFormula;
// returning earlier would leave old values in place.
void tst_UnitWeight::emptyFormulaStillTakesTheValues()
{
    TMathsParser mp;
    configureAsDataModule(mp);
    mp.setExpression(u"a*b"_s);
    std::array<QVariant, 8> vals;
    vals[0] = 3.0;
    // The fifth decimal shows that values are rounded on this path too: 4.00004 is held as 4.0,
    // and the old formula a*b then gives 12.
    vals[1] = 4.00004;
    QCOMPARE(unitweight::compute(mp, QString(), vals, 3).status, Result::Status::NoFormula);
    // The evaluator keeps its last formula and now holds this part's values.
    QCOMPARE(mp.V1(), 3.0);
    QCOMPARE(mp.V2(), 4.0);
    QCOMPARE(mp.Value(), 12.0);
}

void tst_UnitWeight::fieldForUnit_data()
{
    QTest::addColumn<QString>("unit");
    QTest::addColumn<QString>("field");

    QTest::newRow("kg/m") << u"kg/m"_s << u"TANJYU_M"_s;
    QTest::newRow("kg/m2") << u"kg/m2"_s << u"TANJYU_M2"_s;
    QTest::newRow("kg/pcs") << u"kg/pcs"_s << u"TANJYU_PCS"_s;
    // The match is exact: another case, a trailing space or an unlisted unit gives an empty field
    // name, not an error.
    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("other case") << u"KG/M"_s << QString();
    QTest::newRow("trailing space") << u"kg/m "_s << QString();
    QTest::newRow("kg") << u"kg"_s << QString();
}

void tst_UnitWeight::fieldForUnit()
{
    QFETCH(QString, unit);
    QFETCH(QString, field);
    QCOMPARE(unitweight::fieldForUnit(unit), field);
}

void tst_UnitWeight::costItemUnit_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QVariant>("stored");

    // Four forms of k times four forms of g, half-width and full-width in either case, make 16
    // spellings; two single-character signs complete the list.
    const QStringList kilograms = {
        u"kg"_s, u"KG"_s, u"Kg"_s, u"kG"_s, u"ｋｇ"_s, u"ＫＧ"_s, u"Ｋｇ"_s, u"ｋＧ"_s, u"ｋg"_s,
        u"ｋG"_s, u"Ｋg"_s, u"ＫG"_s, u"kｇ"_s, u"kＧ"_s, u"Kｇ"_s, u"KＧ"_s, u"㎏"_s, u"㌔"_s,
    };
    for (const QString& k : kilograms)
        QTest::addRow("%s", qPrintable(k)) << k << QVariant(u"kg"_s);

    // Anything outside the kilogram list is stored as typed: full-width letters are not narrowed
    // and the leading space in " kg" is not trimmed.
    QTest::newRow("t") << u"t"_s << QVariant(u"t"_s);
    QTest::newRow("full-width t") << u"ｔ"_s << QVariant(u"ｔ"_s);
    QTest::newRow("kgs") << u"kgs"_s << QVariant(u"kgs"_s);
    QTest::newRow("kg with a space") << u" kg"_s << QVariant(u" kg"_s);
    QTest::newRow("m2") << u"m2"_s << QVariant(u"m2"_s);
    QTest::newRow("empty clears") << QString() << QVariant();
}

void tst_UnitWeight::costItemUnit()
{
    QFETCH(QString, typed);
    QFETCH(QVariant, stored);
    const QVariant got = unitweight::costItemUnit(typed);
    // An invalid variant and an empty string both convert to empty text, so validity is compared
    // separately to prove that empty input clears the value.
    QCOMPARE(got.isValid(), stored.isValid());
    QCOMPARE(got.toString(), stored.toString());
}

void tst_UnitWeight::partNameMask_data()
{
    QTest::addColumn<bool>("maskOn");
    QTest::addColumn<bool>("costItemKnown");
    QTest::addColumn<QString>("hinNameMask");
    QTest::addColumn<QString>("mask");

    // The suffix ;1;_ is added only to a mask that exists. With an empty mask, the switch off or
    // the cost item unknown, the result is wholly empty.
    QTest::newRow("on, cost item known") << true << true << u"H-000x000"_s << u"H-000x000;1;_"_s;
    QTest::newRow("on, cost item without mask") << true << true << QString() << QString();
    QTest::newRow("switch off") << false << true << u"H-000x000"_s << QString();
    QTest::newRow("cost item unknown") << true << false << u"H-000x000"_s << QString();
}

void tst_UnitWeight::partNameMask()
{
    QFETCH(bool, maskOn);
    QFETCH(bool, costItemKnown);
    QFETCH(QString, hinNameMask);
    QFETCH(QString, mask);
    QCOMPARE(unitweight::partNameMask(maskOn, costItemKnown, hinNameMask), mask);
}

// The class with Q_OBJECT is defined in this source file, so its moc output has to be included
// after the class definition.
VELNA_TEST_GUILESS_MAIN(tst_UnitWeight)
#include "tst_unitweight.moc"
