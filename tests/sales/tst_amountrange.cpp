// Amounts at and beyond the money range in the sales field handlers (issue 84: a line's 数量 × 単価, a
// header amount or a receipt amount that left the range threw out of the handlers, and the screen said
// 「処理中にエラーが発生しました。」 naming nothing, with half the dependent amounts changed). An amount
// is taken when every total it feeds still fits; otherwise it is refused naming the field as the
// screens label it, and the row, the header and the totals stay as they were. Text too long for its
// column is refused by the label too.
#include "SalesEngineModules.h"

#include <QtTest>
#include <TestMain.h>

using namespace Qt::StringLiterals;

namespace {

// The largest amount whose 10 % tax, rounded, still fits beside it: 838,488,366,986,797 + 83,848,836,698,680
// = 922,337,203,685,477, the largest whole amount of the money type.
const QString kAtTaxed = u"838488366986797"_s;
const QString kBeyondTaxed = u"838488366986798"_s;
const QString kAtRange = u"922337203685477"_s;
const QString kBeyondRange = u"922337203685478"_s;

QString refusal(const QString& label)
{
    return u"「%1」の値が範囲を超えています。"_s.arg(label);
}

}  // namespace

class tst_AmountRange : public QObject {
    Q_OBJECT

    SalesEngineModules m;
    TDM_db_uriage& u() { return m.u(); }

    // Every field value of the current row of ds (in-memory and calculated ones too).
    static QVariantList rowOf(const ClientDataSet& ds)
    {
        QVariantList out;
        for (const Field* f : ds.fields())
            out << f->value();
        return out;
    }
    // The dataset a row of the table types into, opened with what it needs, on the row typed.
    ClientDataSet* prepare(const QString& where)
    {
        if (where == u"line" || where == u"header" || where == u"progress") {
            const QString id = u().INSERT_T_S_MIDASHI();
            const bool lines = where == u"line";
            u().SEIKYU_OPEN(id, lines);
            ClientDataSet* h = u().CDS_S_MIDASHI;
            SalesEngineModules::set(h, u"S_KUBUN"_s, lines ? u"一般"_s : where == u"progress" ? u"出来高"_s : QString());
            h->fieldByName(u"TAX_KUBUN"_s).setValue(u"四捨五入"_s);
            h->fieldByName(u"TAX_RITSU"_s).setValue(10);
            h->post();
            if (!lines)
                return h;
            ClientDataSet* l = u().CDS_SEIKYU;
            l->append();
            l->fieldByName(u"SU"_s).setValue(1);
            l->fieldByName(u"TANKA"_s).setValue(100);
            l->post();
            return l;
        }
        const QString id = u().INSERT_T_N_MIDASHI();
        u().NYUKIN_OPEN(id);
        SalesEngineModules::set(u().CDS_N_MIDASHI, u"CUST_ID"_s, m.world.custRound);
        u().CDS_N_MIDASHI->fieldByName(u"NYUKIN_DATE"_s).setValue(QDateTime(QDate(2024, 3, 20), QTime(0, 0)));
        u().CDS_N_MIDASHI->post();
        if (!u().N_TMP_OPEN())
            return nullptr;
        ClientDataSet* kinds = u().CDS_NYUKIN_SYU;
        kinds->append();
        kinds->fieldByName(u"N_KUBUN_ID"_s).setValue(kCash);
        kinds->fieldByName(u"NYUKIN_KOMI"_s).setValue(1000);
        kinds->post();
        if (where == u"kind")
            return kinds;
        u().N_TMP_ADD_CONTRACTS({{m.world.projectA, m.world.contractA}, {m.world.projectB, m.world.contractB}});
        ClientDataSet* t = u().CDS_N_TMP;
        t->locate(u"K_ID"_s, {m.world.contractA});
        return t;
    }

private slots:
    void init() { QVERIFY(m.setUp()); }
    void cleanup() { m.tearDown(); }

    void amounts_data()
    {
        QTest::addColumn<QString>("where");
        QTest::addColumn<QString>("before");  // "FIELD=text" typed and posted first (another row with "+")
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("refused");  // the message; empty when the amount is taken

        QTest::newRow("単価 at the range, with tax") << u"line"_s << QString() << u"TANKA"_s << kAtTaxed << QString();
        QTest::newRow("単価 beyond with its tax") << u"line"_s << QString() << u"TANKA"_s << kBeyondTaxed << refusal(u"単価"_s);
        QTest::newRow("1 × 922,337,203,685,478") << u"line"_s << QString() << u"TANKA"_s << kBeyondRange << refusal(u"単価"_s);
        QTest::newRow("単価 1e20") << u"line"_s << QString() << u"TANKA"_s << u"1e20"_s << refusal(u"単価"_s);
        QTest::newRow("10 × 1e14") << u"line"_s << u"TANKA=100000000000000"_s << u"SU"_s << u"10"_s << refusal(u"数量"_s);
        QTest::newRow("second line beyond the sum") << u"line"_s << u"+TANKA=500000000000000"_s << u"TANKA"_s
                                                    << u"500000000000000"_s << refusal(u"単価"_s);
        QTest::newRow("請求金額 at the range, with tax") << u"header"_s << QString() << u"S_SYOKEI"_s << kAtTaxed << QString();
        QTest::newRow("請求金額 beyond with its tax") << u"header"_s << QString() << u"S_SYOKEI"_s << kBeyondTaxed
                                                   << refusal(u"実質請求額"_s);
        QTest::newRow("消費税率 beyond") << u"header"_s << u"S_SYOKEI=100000000000000"_s << u"TAX_RITSU"_s << u"1000"_s
                                      << refusal(u"消費税率"_s);
        QTest::newRow("消費税 beyond beside the amount") << u"header"_s << u"S_SYOKEI=800000000000000"_s << u"S_TAX"_s
                                                << u"200000000000000"_s << refusal(u"消費税"_s);
        QTest::newRow("出来高 消費税 beyond beside the amount") << u"progress"_s << u"G_S_SYOKEI=800000000000000"_s
                                                      << u"G_S_TAX"_s << u"200000000000000"_s << refusal(u"消費税"_s);
        QTest::newRow("既収金 1e20") << u"progress"_s << u"DEKIDAKA=1"_s << u"KISYU_KIN"_s << u"1e20"_s << refusal(u"既収金"_s);
        QTest::newRow("出来高請求 at the range") << u"progress"_s << QString() << u"G_S_SYOKEI"_s << kAtTaxed << QString();
        QTest::newRow("出来高請求 beyond") << u"progress"_s << QString() << u"G_S_SYOKEI"_s << kBeyondTaxed << refusal(u"請求金額"_s);
        QTest::newRow("出来高金額 at the range") << u"progress"_s << u"DEKIDAKA=1"_s << u"DEKIDAKA_PER_KIN"_s
                                              << u"9223372036854"_s << QString();
        QTest::newRow("出来高金額 beyond as a rate") << u"progress"_s << u"DEKIDAKA=1"_s << u"DEKIDAKA_PER_KIN"_s
                                                 << u"9223372036855"_s << refusal(u"出来高金額"_s);
        QTest::newRow("入金 at the range") << u"kind"_s << QString() << u"NYUKIN_KOMI"_s << kAtRange << QString();
        QTest::newRow("入金 beyond") << u"kind"_s << QString() << u"NYUKIN_KOMI"_s << kBeyondRange << refusal(u"金額"_s);
        QTest::newRow("入金 1e20") << u"kind"_s << QString() << u"NYUKIN_KOMI"_s << u"1e20"_s << refusal(u"金額"_s);
        QTest::newRow("two 入金 lines beyond the kind's sum") << u"kind"_s << u"+NYUKIN_KOMI=900000000000000"_s
                                                         << u"NYUKIN_KOMI"_s << u"100000000000000"_s << refusal(u"金額"_s);
        QTest::newRow("工事別 at the range") << u"allocation"_s << QString() << u"K0000000001"_s << kAtRange << QString();
        QTest::newRow("工事別 beyond") << u"allocation"_s << QString() << u"K0000000001"_s << kBeyondRange << refusal(u"現金"_s);
        QTest::newRow("工事別 消費税 beyond") << u"allocation"_s << QString() << u"T0000000001"_s << kBeyondRange
                                        << refusal(u"現金（消費税）"_s);
        QTest::newRow("two 工事別 rows beyond the kind's sum")
            << u"allocation"_s << u"@K0000000001=900000000000000"_s << u"K0000000001"_s << u"100000000000000"_s
            << refusal(u"現金"_s);
    }
    void amounts()
    {
        QFETCH(QString, where);
        QFETCH(QString, before);
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(QString, refused);
        ClientDataSet* ds = prepare(where);
        QVERIFY(ds);
        if (!before.isEmpty()) {
            // "+F=v": a new row of its own; "@F=v": the other project row; "F=v": this row.
            const QString f = before.section(u'=', 0, 0), v = before.section(u'=', 1);
            if (f.startsWith(u'+')) {
                ds->append();
                if (where == u"kind")
                    ds->fieldByName(u"N_KUBUN_ID"_s).setValue(kCash);
                else
                    ds->fieldByName(u"SU"_s).setValue(1);
                SalesEngineModules::type(ds, f.mid(1), v);
                ds->post();
                ds->append();
                if (where == u"kind")
                    ds->fieldByName(u"N_KUBUN_ID"_s).setValue(kCash);
                else
                    ds->fieldByName(u"SU"_s).setValue(1);
            } else if (f.startsWith(u'@')) {
                QVERIFY(ds->locate(u"K_ID"_s, {m.world.contractB}));
                SalesEngineModules::type(ds, f.mid(1), v);
                ds->post();
                QVERIFY(ds->locate(u"K_ID"_s, {m.world.contractA}));
            } else {
                SalesEngineModules::type(ds, f, v);
                ds->post();
            }
        }
        if (ds->state() == ClientDataSet::State::Browse)
            ds->edit();
        ClientDataSet* h = ds == u().CDS_SEIKYU ? u().CDS_S_MIDASHI : nullptr;
        const QVariantList row = rowOf(*ds);
        const QVariantList header = h ? rowOf(*h) : QVariantList();
        QString told;
        try {
            ds->fieldByName(field).setText(text);
        } catch (const DataSetError& e) {
            told = e.message();
            QCOMPARE(e.fieldName(), field);
        }
        QCOMPARE(told, refused);
        if (!refused.isEmpty()) {
            // Refused whole: the row, its header and the totals as they were, still in the edit.
            QCOMPARE(rowOf(*ds), row);
            if (h)
                QCOMPARE(rowOf(*h), header);
            QVERIFY(ds->state() != ClientDataSet::State::Browse);
            return;
        }
        ds->post();
        if (where == u"line") {
            QCOMPARE(h->fieldByName(u"G_S_SYOKEI"_s).asString(), kAtTaxed);
            QCOMPARE(h->fieldByName(u"S_GOKEI"_s).asString(), kAtRange);
        } else if (where == u"header") {
            QCOMPARE(ds->fieldByName(u"S_GOKEI"_s).asString(), kAtRange);
        } else if (where == u"progress" && field == u"G_S_SYOKEI") {
            QCOMPARE(ds->fieldByName(u"G_S_GOKEI"_s).asString(), kAtRange);
        } else if (where == u"progress") {
            QCOMPARE(ds->fieldByName(u"DEKIDAKA_PER"_s).asString(), u"922337203685400"_s);
        } else {
            QCOMPARE(ds->fieldByName(field).asString(), kAtRange);
        }
    }

    // Text longer than its column is refused by the name the screen shows, not the column's.
    void lengthNamesTheLabel_data()
    {
        QTest::addColumn<QString>("where");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("label");
        QTest::newRow("invoice remark") << u"header"_s << u"BIKOU2"_s << u"備考"_s;
        QTest::newRow("kind line remark") << u"kind"_s << u"BIKOU2"_s << u"備考"_s;
        QTest::newRow("line item") << u"line"_s << u"HINMEI"_s << u"品目"_s;
    }
    void lengthNamesTheLabel()
    {
        QFETCH(QString, where);
        QFETCH(QString, field);
        QFETCH(QString, label);
        ClientDataSet* ds = prepare(where);
        QVERIFY(ds);
        Field& f = ds->fieldByName(field);
        const QString tooLong(f.size() / 2 + 1, QChar(0x5099));  // 備: two bytes each
        QString told;
        try {
            SalesEngineModules::type(ds, field, tooLong);
        } catch (const DataSetError& e) {
            told = e.message();
            QCOMPARE(e.fieldName(), field);
        }
        QCOMPARE(told, u"「%1」は %2 バイトまでです（%3 バイト）。"_s.arg(label).arg(f.size()).arg(f.size() + 2));
    }
};

VELNA_TEST_GUILESS_MAIN(tst_AmountRange)
#include "tst_amountrange.moc"
