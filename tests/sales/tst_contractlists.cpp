// The contract picker's and the receipt-kind picker's statements run against a real database, the
// contract codes numbered per project, and the contract's tax by the rounding rule of its own
// project's customer.
#include "../data/DataModulesFixture.h"

#include <FixtureRows.h>
#include <PurchaseFixture.h>
#include <SalesFixture.h>
#include <TestDb.h>
#include <data/ContractLists.h>
#include <data/ProjectRecords.h>
#include <dataset/ClientDataSet.h>
#include <sql/Query.h>

#include <QtTest>
#include <TestMain.h>

using namespace Qt::StringLiterals;
using ContractLists::UkeoiConditions;

// Checks the list statements, the contract numbering and the tax calculation, with the modules set
// up afresh for each test function and data row. Before each one, init seeds projects K1 to K6,
// whose readings, end dates and contract names differ so that a wrong filter changes the listed
// codes. The picker tests turn conditions into a ListStatement, run it through the connection c
// and compare the codes read back, order included. The numbering and tax tests add their own
// projects on top of that stock.
class tst_ContractLists : public QObject, DataModulesFixture {
    Q_OBJECT

    std::unique_ptr<sql::Connection> c;
    // Read by contract() at each call, so init has to set it before the first contract is added;
    // left empty, the seeded contracts would drop out of the picker's lists.
    QString kind;
    QHash<QString, QString> projects;  // by code

    // Returns the new id and also files it under its code, where a repeated code would replace the
    // earlier id. Without kokiE the project gets a null end date.
    QString project(const QString& code, const QString& kana, const QString& cust, const QString& kansei = u"未成"_s,
                    const QDate& kokiE = {})
    {
        const QString id = fixture::addProject(*c, code, u"工事"_s + code, QDate(2024, 4, 1), kokiE, kansei);
        fixture::setProjectReading(*c, id, kana);
        // The numbering test passes an empty customer, and its projects then stay without one.
        if (!cust.isEmpty())
            fixture::setProjectCustomer(*c, id, cust);
        projects.insert(code, id);
        return id;
    }
    QString contract(const QString& koji, const QString& code, const QString& name = u"本体工事"_s)
    {
        return fixture::addContract(*c, {.kojiId = koji, .code = code, .name = name, .date = QDate(2024, 5, 1),
                                         .money = 1000, .tax = 100, .kubunId = kind});
    }
    // The codes the statement lists, in its order.
    QStringList codes(const ListStatement& s)
    {
        // The values travel as named parameters beside the text, so all of them are bound before
        // the query opens.
        sql::Query q(*c, s.text);
        for (auto it = s.params.begin(); it != s.params.end(); ++it)
            q.setParam(it.key(), it.value());
        q.open();
        QStringList r;
        while (q.next())
            r << q.value(u"K_CD"_s).toString();
        return r;
    }

private slots:
    void init()
    {
        QVERIFY(setUpModules(true));
        c = db->connect();
        fixture::setCompany(*c, 10);
        kind = fixture::addContractKind(*c, u"1"_s, u"本体"_s);
        const QString custA = fixture::addCustomer(*c, {.code = u"CA"_s, .name = u"甲建設"_s});
        const QString custB = fixture::addCustomer(*c, {.code = u"CB"_s, .name = u"乙建設"_s});
        contract(project(u"K1"_s, u"ばらえん"_s, custA), u"A1"_s);
        // The lookup relies on the line before having filed K1; for an unknown code, operator[]
        // would quietly insert an empty id.
        contract(projects[u"K1"_s], u"50%"_s, u"追加"_s);
        // K2 is the one completed project and the one with an end date, so the 完成 rows can list
        // nothing but B1.
        contract(project(u"K2"_s, u"ぱんや"_s, custB, u"完成"_s, QDate(2024, 6, 30)), u"B1"_s);
        contract(project(u"K3"_s, u"をかだ"_s, custB), u"C1"_s);
        contract(project(u"K4"_s, u"んまや"_s, custB), u"D1"_s);
        contract(project(u"K5"_s, u"はなだ"_s, custB), u"E1"_s, u"追加5000"_s);
        contract(project(u"K6"_s, u"さくら"_s, custB), u"F1"_s);
        // Without a kind a contract is never listed, but for the common one on request.
        fixture::addContract(*c, {.kojiId = u"0000000000"_s, .code = u"0"_s, .name = u"共通"_s}, u"0000000000"_s);
    }
    void cleanup()
    {
        // The connection was obtained from the fixture's db, so it is released before the fixture
        // is torn down.
        c.reset();
        projects.clear();
        tearDownModules();
    }

    // Qt Test calls a data function before init runs, when no project exists yet. The rows
    // therefore name projects by code, and the test looks up the id.
    void pickerConditions_data()
    {
        QTest::addColumn<QString>("koji");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("kansei");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<int>("kanaTab");
        QTest::addColumn<bool>("kyotsu");
        QTest::addColumn<QStringList>("expected");
        const QDate end(2025, 3, 31);
        // Codes sort as text within a project, which puts 50% ahead of A1. An empty text or kansei
        // and tab 0 mean no restriction.
        QTest::newRow("everything, by project then code") << QString() << QString() << QString() << end << 0 << false
                                                          << QStringList{u"50%"_s, u"A1"_s, u"B1"_s, u"C1"_s, u"D1"_s, u"E1"_s, u"F1"_s};
        QTest::newRow("one project") << u"K1"_s << QString() << QString() << end << 0 << false << QStringList{u"50%"_s, u"A1"_s};
        // As a LIKE wildcard the percent sign would also let in E1, whose name 追加5000 contains 50.
        QTest::newRow("50% only where it is written") << QString() << u"50%"_s << QString() << end << 0 << false
                                                      << QStringList{u"50%"_s};
        QTest::newRow("project name") << QString() << u"工事K6"_s << QString() << end << 0 << false << QStringList{u"F1"_s};
        // K1 reads ばらえん, K2 ぱんや and K5 はなだ, so voiced and half-voiced initials have to fall under
        // the plain kana's tab.
        QTest::newRow("tab は with ば and ぱ") << QString() << QString() << QString() << end << 6 << false
                                              << QStringList{u"50%"_s, u"A1"_s, u"B1"_s, u"E1"_s};
        QTest::newRow("tab わ with を and ん") << QString() << QString() << QString() << end << 10 << false
                                              << QStringList{u"C1"_s, u"D1"_s};
        // These projects have no end date, yet they are listed although a period is set.
        QTest::newRow("未成") << QString() << QString() << u"未成"_s << end << 0 << false
                            << QStringList{u"50%"_s, u"A1"_s, u"C1"_s, u"D1"_s, u"E1"_s, u"F1"_s};
        QTest::newRow("完成 in the period") << QString() << QString() << u"完成"_s << end << 0 << false << QStringList{u"B1"_s};
        // K2 ends on 2024-06-30. With the period closing on 06-29 it drops out, and no other
        // project is 完成.
        QTest::newRow("完成 a day after the period") << QString() << QString() << u"完成"_s << QDate(2024, 6, 29) << 0 << false
                                                << QStringList{};
        // The other filters still apply to ordinary contracts: of K1's two, the text A keeps A1
        // and removes 50%. The common contract passes them all and comes first.
        QTest::newRow("common contract whatever the filters") << u"K1"_s << u"A"_s << u"未成"_s << end << 6 << true
                                                               << QStringList{u"0"_s, u"A1"_s};
    }
    void pickerConditions()
    {
        QFETCH(QString, koji);
        QFETCH(QString, text);
        QFETCH(QString, kansei);
        QFETCH(QDate, to);
        QFETCH(int, kanaTab);
        QFETCH(bool, kyotsu);
        QFETCH(QStringList, expected);
        UkeoiConditions cond;
        cond.kojiId = koji.isEmpty() ? QString() : projects.value(koji);
        cond.text = text;
        // The condition expects this literal for all states; the rows leave it empty for short.
        cond.kansei = kansei.isEmpty() ? u"<すべて>"_s : kansei;
        cond.from = QDate(2024, 4, 1);
        cond.to = to;
        cond.kanaTab = kanaTab;
        cond.kyotsu = kyotsu;
        QStringList got;
        QVERIFY_DB(got = codes(ContractLists::UKEOI_LIST_STATEMENT(cond)));
        QCOMPARE(got, expected);
    }

    void pickerOfOneCustomer()
    {
        UkeoiConditions cond;
        // init keeps the customer ids in local variables, so the id is read back by code. K1 is
        // the only project of CA.
        cond.custId = env(u"SELECT CUST_ID FROM T_CUSTMOR WHERE CUST_CD = 'CA'"_s).toString();
        // The extra parentheses keep the macro from splitting the braced list at its comma.
        QCOMPARE(codes(ContractLists::UKEOI_LIST_STATEMENT(cond)), (QStringList{u"50%"_s, u"A1"_s}));
    }

    // Codes of the project's other contracts, as a number, plus one: nothing when one is no number.
    void numbering_data()
    {
        QTest::addColumn<QStringList>("same");   // codes in the project
        QTest::addColumn<QStringList>("other");  // codes in another project
        QTest::addColumn<int>("renumbered");     // index into same of the contract numbered, -1: a new one
        QTest::addColumn<QString>("expected");   // empty: refused
        QTest::newRow("no other contract") << QStringList{} << QStringList{} << -1 << u"1"_s;
        // The codes count as the numbers 1 and 2, so the next is 3, without the leading zeros.
        QTest::newRow("001 and 002") << QStringList{u"001"_s, u"002"_s} << QStringList{} << -1 << u"3"_s;
        // The contract being numbered is left out: the highest of 1 and 2 gives 3 again. Counting
        // itself, it would move to 4.
        QTest::newRow("contract 3 of 1, 2, 3") << QStringList{u"1"_s, u"2"_s, u"3"_s} << QStringList{} << 2 << u"3"_s;
        QTest::newRow("A1 in the project") << QStringList{u"1"_s, u"A1"_s} << QStringList{} << -1 << QString();
        // A code that is no number blocks only its own project, so the highest here is 1 and the
        // next 2.
        QTest::newRow("A1 in another project") << QStringList{u"1"_s} << QStringList{u"A1"_s} << -1 << u"2"_s;
    }
    void numbering()
    {
        QFETCH(QStringList, same);
        QFETCH(QStringList, other);
        QFETCH(int, renumbered);
        QFETCH(QString, expected);
        const QString p = project(u"N1"_s, u"な"_s, QString());
        const QString q = project(u"N2"_s, u"な"_s, QString());
        QStringList ids;
        for (const QString& code : same)
            ids << contract(p, code, u"名"_s + code);
        for (const QString& code : other)
            contract(q, code, u"名"_s + code);
        // An empty id stands for a new contract, which leaves none of the project's codes out. An
        // empty optional becomes the empty string that the refused row expects.
        const std::optional<qint64> max = ProjectRecords::UKEOI_MAX_CODE(renumbered < 0 ? QString() : ids.at(renumbered), p);
        QCOMPARE(max ? QString::number(*max + 1) : QString(), expected);
    }

    // 1,000,001 at 10 %: the customer of the contract's own project rounds, also while the project form
    // holds another project.
    void taxByTheContractsOwnCustomer_data()
    {
        QTest::addColumn<QString>("rule");
        QTest::addColumn<bool>("formHoldsAnother");
        QTest::addColumn<double>("tax");
        // The exact tax is 100000.1, so rounding up gives 100001 while the other two rules give
        // 100000.
        QTest::newRow("切上げ") << u"切上げ"_s << false << 100001.0;
        QTest::newRow("四捨五入") << u"四捨五入"_s << false << 100000.0;
        QTest::newRow("切捨て") << u"切捨て"_s << false << 100000.0;
        // Rounding by the form's customer would give 100000, so 100001 shows that the contract's
        // own customer was used.
        QTest::newRow("切上げ, the form on a 四捨五入 project") << u"切上げ"_s << true << 100001.0;
    }
    void taxByTheContractsOwnCustomer()
    {
        QFETCH(QString, rule);
        QFETCH(bool, formHoldsAnother);
        QFETCH(double, tax);
        const QString cust = fixture::addCustomer(*c, {.code = u"R1"_s, .name = u"丸め"_s, .taxHasu = rule});
        const QString other = fixture::addCustomer(*c, {.code = u"R2"_s, .name = u"四捨五入"_s});
        const QString p = project(u"T1"_s, u"た"_s, cust);
        const QString q = project(u"T2"_s, u"た"_s, other);
        QVERIFY(lookup->Master_Open());
        // Puts the other customer's project into the project dataset, as an open project form
        // would.
        if (formHoldsAnother) {
            dm->CDS_KOJI->setParam(u"KOJI_ID"_s, q);
            dm->CDS_KOJI->open();
            QCOMPARE(dm->CDS_KOJI->recordCount(), 1);
        }
        ClientDataSet& ds = *dm->CDS_UKEOI;
        ds.setParam(u"K_ID"_s, QString());
        ds.open();
        ds.append();
        // The rate is already there on the appended row, before a project or an amount is entered.
        QCOMPARE(ds.fieldByName(u"TAX_RITSU"_s).asDouble(), 10.0);
        // The project goes in before the amount, so the customer whose rule applies is known when
        // the amount brings in the tax.
        ds.fieldByName(u"KOJI_ID"_s).setValue(p);
        ds.fieldByName(u"K_MONEY"_s).setValue(1000001);
        QCOMPARE(ds.fieldByName(u"TAX"_s).asDouble(), tax);
        QCOMPARE(ds.fieldByName(u"K_MONEY_KOMI"_s).asDouble(), 1000001 + tax);
        QCOMPARE(ds.fieldByName(u"K_MONEY"_s).displayText(), u"1,000,001"_s);
        // A tax typed by hand changes the total only.
        ds.fieldByName(u"TAX"_s).setText(u"5"_s);
        // The amount stays as it was and the total becomes 1000001 + 5; the typed tax is not
        // calculated over.
        QCOMPARE(ds.fieldByName(u"K_MONEY"_s).asDouble(), 1000001.0);
        QCOMPARE(ds.fieldByName(u"K_MONEY_KOMI"_s).asDouble(), 1000006.0);
        // The appended row was never posted, and cancelling discards it before the dataset closes.
        ds.cancel();
        ds.close();
        dm->CDS_KOJI->close();
    }

    // The kind search: a prefix of the code, whatever the letter case it is stored in.
    void kindSearch_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("expected");
        // Upper case sorts before lower case, hence X9 ahead of x1. The kinds are inserted in
        // another order, so the sorting has to come from the statement.
        QTest::newRow("everything") << QString() << QStringList{u"051"_s, u"09"_s, u"X9"_s, u"x1"_s};
        QTest::newRow("prefix") << u"0"_s << QStringList{u"051"_s, u"09"_s};
        // Both 09 and X9 contain a 9, but no code begins with it.
        QTest::newRow("not inside") << u"9"_s << QStringList{};
        QTest::newRow("lower-case code by upper case") << u"X"_s << QStringList{u"X9"_s, u"x1"_s};
        // Taken as a LIKE wildcard, the underscore would match any first character and list all
        // four kinds.
        QTest::newRow("underscore literal") << u"_"_s << QStringList{};
    }
    void kindSearch()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, expected);
        // Kinds already in the table would show up in the expected lists, so it is emptied first.
        QVERIFY_DB(fixture::rows::exec(*c, u"DELETE FROM T_NYUKIN_KUBUN"_s, {}));
        fixture::addReceiptKind(*c, u"09"_s, u"現金"_s);
        fixture::addReceiptKind(*c, u"051"_s, u"でんさい"_s);
        fixture::addReceiptKind(*c, u"x1"_s, u"小文字"_s);
        fixture::addReceiptKind(*c, u"X9"_s, u"大文字"_s);
        const ListStatement s = ContractLists::NYUKIN_KUBUN_LIST_STATEMENT(text);
        sql::Query q(*c, s.text);
        for (auto it = s.params.begin(); it != s.params.end(); ++it)
            q.setParam(it.key(), it.value());
        q.open();
        QStringList got;
        while (q.next())
            got << q.value(u"N_KUBUN_CD"_s).toString();
        QCOMPARE(got, expected);
    }

private:
    // Gives the first column of the first row, or an invalid QVariant when there is no row. It
    // sits outside the private slots because Qt Test would run a slot as a test.
    QVariant env(const QString& sqlText)
    {
        sql::Query q(*c, sqlText);
        q.open();
        return q.next() ? q.value(0) : QVariant();
    }
};

VELNA_TEST_MAIN(tst_ContractLists)
#include "tst_contractlists.moc"
