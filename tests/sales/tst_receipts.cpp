// Receipts of the sales data module on a real database: delete, kind-line checks and code entry, the
// allocation table (tax split by rule, balances, uncollected amounts by date, stored taxes on reopen),
// the total rows and their checks, and the allocation rows made at save.
#include "SalesEngineModules.h"

#include <data/CodeEntry.h>

#include <QtTest>
#include <TestMain.h>

using namespace Qt::StringLiterals;


// Drives a receipt the way a user would: a header is opened, kind lines are added to
// CDS_NYUKIN_SYU, and amounts are spread over contracts in CDS_N_TMP, whose derived fields and
// total rows are then read back. The small helpers in front of the slots do these steps, and
// openReceipt has to run before the others because they work on the datasets it opens. Saving is a
// sequence: CDS_NYUKIIN_MAKE_DATA turns the allocation table into T_NYUKIN rows, then
// NYUKIN_COMMIT stores them. Reads go by the current row of the shared datasets, so tests locate a
// contract or kind again before they look at its fields.
class tst_Receipts : public QObject {
    Q_OBJECT

    SalesEngineModules m;
    TDM_db_uriage& u() { return m.u(); }
    ClientDataSet* tmp() { return u().CDS_N_TMP; }
    ClientDataSet* syu() { return u().CDS_NYUKIN_SYU; }

    // A reserved receipt of the customer on that date, opened with its allocation table.
    QString openReceipt(const QDate& date, const QString& rule = u"四捨五入"_s, const QString& id = {})
    {
        // Without an id a new header is made. With one, the stored receipt is opened and the date
        // and rule arguments are ignored, since the fields below are filled for a new header only.
        const QString group = id.isEmpty() ? u().INSERT_T_N_MIDASHI() : id;
        u().NYUKIN_OPEN(group);
        ClientDataSet* h = u().CDS_N_MIDASHI;
        h->edit();
        if (id.isEmpty()) {
            h->fieldByName(u"CUST_ID"_s).setValue(m.world.custRound);
            // An empty rule is stored as null, not as an empty text, which is what the "empty
            // rule" case of taxSplit relies on.
            h->fieldByName(u"TAX_KUBUN"_s).setValue(rule.isEmpty() ? QVariant() : QVariant(rule));
            h->fieldByName(u"NYUKIN_DATE"_s).setValue(date);
        }
        h->post();
        // The allocation table is opened after the post, when customer, tax rule and date are
        // already in the header.
        u().N_TMP_OPEN();
        return group;
    }
    // Every kind gets the default due date, so a note line added here raises no missing-date
    // warning that would end up in m.warnings. Passing an invalid date leaves the field untouched.
    void kindLine(const QString& kind, double komi, const QDate& due = QDate(2024, 6, 30))
    {
        syu()->append();
        syu()->fieldByName(u"N_KUBUN_ID"_s).setValue(kind);
        syu()->fieldByName(u"NYUKIN_KOMI"_s).setValue(komi);
        if (due.isValid())
            syu()->fieldByName(u"TEGATA_KIJITSU"_s).setValue(due);
        syu()->post();
    }
    // Moves the cursor of the allocation table as well as telling whether the contract has a row;
    // the reads that follow depend on that position.
    bool toContract(const QString& kId)
    {
        return tmp()->locate(u"K_ID"_s, {kId});
    }
    // Adds a row for the contract only when it has none, so a second call for the same contract
    // changes the amount already there. The field name is "K" plus the kind id, and the matching
    // "T" and "N" fields hold tax and net. A null amount empties the cell. A failed QVERIFY in
    // here leaves only this helper; the calling test runs on.
    void allocate(const QString& kojiId, const QString& kId, const QString& kind, const QVariant& komi)
    {
        if (!toContract(kId))
            u().N_TMP_ADD_CONTRACT(kojiId, kId);
        QVERIFY(toContract(kId));
        tmp()->edit();
        tmp()->fieldByName(u"K"_s + kind).setValue(komi);
        tmp()->post();
    }
    // Searches on a clone, so the current row of the allocation table is not moved. A missing
    // total row and a null field both give NaN, which no comparison with a number accepts; a test
    // expecting 0.0 therefore demands a real zero.
    double total(TDM_db_uriage::TmpRow row, const QString& field)
    {
        auto walk = tmp()->clone(ClientDataSet::CloneMode::ResetView);
        if (!walk->locate(u"SORT_ID"_s, {int(row)}))
            return qQNaN();
        const Field& f = walk->fieldByName(field);
        return f.isNull() ? qQNaN() : f.asDouble();
    }

private slots:
    // QtTest calls this before each test function and also before each data row, so amounts
    // allocated for one row of taxSplit cannot reach the next.
    void init() { QVERIFY(m.setUp()); }
    void cleanup() { m.tearDown(); }

    void deleteUnlinksTheInvoice()
    {
        const QString receipt = fixture::addReceipt(m.conn(), m.world.custRound, QDate(2024, 3, 1), {{kCash, 1100}},
                                                    {{m.world.projectA, m.world.contractA, kCash, 1000, 100}});
        const QString other = fixture::addReceipt(m.conn(), m.world.custRound, QDate(2024, 3, 1), {{kCash, 500}});
        const QString invoice = fixture::addInvoice(m.conn(), {m.world.custRound, QDate(2024, 3, 1), 1000, 100});
        // There is no WHERE, so every invoice in the table is linked to the receipt, the one just
        // added included.
        m.exec(u"UPDATE T_S_MIDASHI SET N_GROUP_ID = :G"_s, {{u"G"_s, receipt}});
        QVERIFY(u().NYUKIN_DELETE(receipt));
        QVERIFY(m.scalar(u"SELECT N_GROUP_ID FROM T_S_MIDASHI WHERE SEIKYU_ID = :S"_s, {{u"S"_s, invoice}}).isNull());
        for (const char* table : {"T_N_MIDASHI", "T_NYUKIN_SYU", "T_NYUKIN"})
            QCOMPARE(m.scalar(u"SELECT COUNT(*) FROM %1 WHERE N_GROUP_ID = :G"_s.arg(QLatin1StringView(table)), {{u"G"_s, receipt}})
                         .toInt(),
                     0);
        // The other receipt has the same customer and date; its surviving line shows that the
        // delete goes by the group id alone.
        QCOMPARE(m.scalar(u"SELECT COUNT(*) FROM T_NYUKIN_SYU WHERE N_GROUP_ID = :G"_s, {{u"G"_s, other}}).toInt(), 1);
    }

    // A note without due date warns and posts; an electronic receivable without one does not post.
    void kindLineChecks()
    {
        openReceipt(QDate(2024, 3, 20));
        syu()->append();
        syu()->fieldByName(u"NYUKIN_KOMI"_s).setValue(1000);
        // Kind and due date are both missing here, and the missing kind is the one reported.
        QCOMPARE(validationOf([&] { syu()->post(); }), u"入金区分を選択してください。"_s);
        // A refused post leaves the line in insert state with its values, so the same line is
        // corrected and posted again below.
        QCOMPARE(syu()->state(), ClientDataSet::State::Insert);
        syu()->fieldByName(u"N_KUBUN_ID"_s).setValue(kDensai);
        QCOMPARE(validationOf([&] { syu()->post(); }), u"期日を入力してください。"_s);
        QCOMPARE(syu()->state(), ClientDataSet::State::Insert);
        syu()->fieldByName(u"N_KUBUN_ID"_s).setValue(kNote);
        syu()->post();
        // The whole list is compared: the two refusals above came as validation errors and left
        // nothing among the warnings.
        QCOMPARE(m.warnings, QStringList{u"期日を入力してください。\r\n※ 期日を入力しないと入金予定表に表示されません。"_s});
        QCOMPARE(syu()->fieldByName(u"N_SYU_ID"_s).asString().size(), 10);
        // Neither id was set by the test; the line's own id and the link to the open header are
        // filled in on the way to the post.
        QCOMPARE(syu()->fieldByName(u"N_GROUP_ID"_s).asString(), u().CDS_N_MIDASHI->fieldByName(u"N_GROUP_ID"_s).asString());
        QCOMPARE(syu()->fieldByName(u"N_KUBUN_ID"_s).text(), u"050"_s);
        // The id is stored with leading zeros but displayed as a plain number: 0000000012 would
        // show as 12.
        QCOMPARE(u().CDS_N_MIDASHI->fieldByName(u"N_GROUP_ID"_s).text(),
                 QString::number(u().CDS_N_MIDASHI->fieldByName(u"N_GROUP_ID"_s).asString().toInt()));
    }

    // Kind codes through the code entry: exact code at once (whatever its case), else the picker.
    void kindCodeEntry()
    {
        const QString mixed = fixture::addReceiptKind(m.conn(), u"ab1"_s, u"小口"_s);
        // The new kind was written straight to the database, so the lookup list is refreshed
        // before its code is looked for.
        m.lookup->refreshLookup(u"CDS_T_NYUKIN_KUBUN"_s);
        CodeResolution r = m.dm->resolveCode(PickerKind::NyukinKubunList, u"050"_s);
        QCOMPARE(r.status, CodeResolution::Status::Found);
        QCOMPARE(r.id.toString(), kNote);
        r = m.dm->resolveCode(PickerKind::NyukinKubunList, u"AB1"_s);
        QCOMPARE(r.status, CodeResolution::Status::Found);
        QCOMPARE(r.id.toString(), mixed);
        // "05" is only the beginning of "050", and a partial match is not taken as a hit.
        QCOMPARE(m.dm->resolveCode(PickerKind::NyukinKubunList, u"05"_s).status, CodeResolution::Status::NeedsPicker);
        openReceipt(QDate(2024, 3, 20));
        syu()->append();
        // Text entry takes the code but stores the id, and the kind's name follows from it.
        syu()->fieldByName(u"N_KUBUN_ID"_s).setText(u"ab1"_s);
        QCOMPARE(syu()->fieldByName(u"N_KUBUN_ID"_s).asString(), mixed);
        QCOMPARE(syu()->fieldByName(u"N_KUBUN"_s).asString(), u"小口"_s);
        bool picker = false;
        // A code that does not resolve leaves setText as an exception carrying the picker to open
        // and the text typed, so the caller can show the picker with it.
        try {
            syu()->fieldByName(u"N_KUBUN_ID"_s).setText(u"0"_s);
        } catch (const CodePickRequest& request) {
            picker = request.kind == PickerKind::NyukinKubunList && request.code == u"0";
        }
        QVERIFY(picker);
    }

    void taxSplit_data()
    {
        // Amounts include 10% tax, so the tax is komi * 10 / 110. For 1,000 that is 90.909...,
        // giving 91 rounded or raised and 90 cut. 11,000 and 990 divide evenly (1,000 and 90), so
        // raising must add nothing there.
        QTest::addColumn<QString>("rule");
        QTest::addColumn<double>("komi");
        QTest::addColumn<double>("tax");
        QTest::newRow("四捨五入 11,000") << u"四捨五入"_s << 11000.0 << 1000.0;
        QTest::newRow("四捨五入 1,000") << u"四捨五入"_s << 1000.0 << 91.0;
        QTest::newRow("切捨て 1,000") << u"切捨て"_s << 1000.0 << 90.0;
        // Cutting goes towards zero: -90.909... becomes -90, not -91.
        QTest::newRow("切捨て -1,000") << u"切捨て"_s << -1000.0 << -90.0;
        QTest::newRow("切上げ 1,000") << u"切上げ"_s << 1000.0 << 91.0;
        QTest::newRow("切上げ 990") << u"切上げ"_s << 990.0 << 90.0;
        QTest::newRow("empty rule rounds half up") << QString() << 1000.0 << 91.0;
    }
    void taxSplit()
    {
        QFETCH(QString, rule);
        QFETCH(double, komi);
        QFETCH(double, tax);
        openReceipt(QDate(2024, 3, 20), rule);
        allocate(m.world.projectA, m.world.contractA, kCash, komi);
        QVERIFY(toContract(m.world.contractA));
        QCOMPARE(SalesEngineModules::num(tmp(), u"T"_s + kCash), tax);
        // The net is what remains after the rounded tax, so net and tax add up to the amount
        // exactly: 909 + 91 = 1,000.
        QCOMPARE(SalesEngineModules::num(tmp(), u"N"_s + kCash), komi - tax);
        // The KEI fields are the row's sums over the kinds; with one kind allocated they equal
        // that kind's own figures.
        QCOMPARE(SalesEngineModules::num(tmp(), u"K_KEI"_s), komi);
        QCOMPARE(SalesEngineModules::num(tmp(), u"T_KEI"_s), tax);
        QCOMPARE(SalesEngineModules::num(tmp(), u"N_KEI"_s), komi - tax);
        // The contract has no invoices, so nothing is uncollected and the balance is the allocated
        // amount with its sign turned.
        QCOMPARE(SalesEngineModules::num(tmp(), u"ZANDAKA"_s), -komi);
    }

    void emptiedAmountAndTheBucketRow()
    {
        openReceipt(QDate(2024, 3, 20));
        allocate(m.world.projectA, m.world.contractA, kCash, 1000);
        allocate(m.world.projectA, m.world.contractA, kCash, QVariant());
        // Emptying the amount empties the tax too; a zero left behind would not pass.
        QVERIFY(tmp()->fieldByName(u"T"_s + kCash).isNull());
        QCOMPARE(SalesEngineModules::num(tmp(), u"N"_s + kCash), 0.0);
        // The contract of deleted projects has no rate and no balance.
        allocate(m.world.reservedProject, m.world.reservedContract, kCash, 5000);
        QCOMPARE(SalesEngineModules::num(tmp(), u"T"_s + kCash), 0.0);
        QVERIFY(tmp()->fieldByName(u"ZANDAKA"_s).isNull());
        QCOMPARE(tmp()->fieldByName(u"K_CD"_s).asString(), u"-4"_s);
        // It counts in the project total's amounts, not in its uncollected amount.
        QCOMPARE(total(TDM_db_uriage::TmpRow::ByProject, u"K"_s + kCash), 5000.0);
        QCOMPARE(total(TDM_db_uriage::TmpRow::ByProject, u"MINYU"_s), 0.0);
        // The 5,000 would make this -5,000 if the row took part in the balance.
        QCOMPARE(total(TDM_db_uriage::TmpRow::ByProject, u"ZANDAKA"_s), 0.0);
    }

    // The uncollected amount: invoices up to the receipt date minus other receipts up to it.
    void uncollectedFollowsTheDate()
    {
        // The figures for contract A are invoices of 110,000 on March 10 and 220,000 on March 25,
        // and another receipt of 50,000 on March 15. On March 20 that leaves 110,000 - 50,000 =
        // 60,000, and 30,000 after this receipt's own allocation.
        fixture::addInvoice(m.conn(), {m.world.custRound, QDate(2024, 3, 10), 100000, 10000, m.world.projectA, m.world.contractA});
        fixture::addInvoice(m.conn(), {m.world.custRound, QDate(2024, 3, 25), 200000, 20000, m.world.projectA, m.world.contractA});
        fixture::addReceipt(m.conn(), m.world.custRound, QDate(2024, 3, 15), {{kCash, 50000}},
                            {{m.world.projectA, m.world.contractA, kCash, 50000}});
        const QString id = openReceipt(QDate(2024, 3, 20));
        allocate(m.world.projectA, m.world.contractA, kCash, 30000);
        QCOMPARE(SalesEngineModules::num(tmp(), u"MINYU"_s), 60000.0);
        QCOMPARE(SalesEngineModules::num(tmp(), u"ZANDAKA"_s), 30000.0);
        // Saving puts this receipt's 30,000 into the database, so the next check can show that it
        // is not subtracted from its own uncollected amount.
        QVERIFY(u().CDS_NYUKIIN_MAKE_DATA());
        QVERIFY(u().NYUKIN_COMMIT());
        // The receipt itself never counts; the invoice of the receipt date does.
        u().CDS_N_MIDASHI->edit();
        // The header is still being edited and is not posted: changing the date field is enough to
        // recalculate the table, whether by text here or by value further down.
        u().CDS_N_MIDASHI->fieldByName(u"NYUKIN_DATE"_s).setText(u"2024/03/25"_s);
        QVERIFY(toContract(m.world.contractA));
        // Both invoices less the other receipt: 330,000 - 50,000 = 280,000. Counting the saved
        // receipt itself would give 250,000, which is the balance instead.
        QCOMPARE(SalesEngineModules::num(tmp(), u"MINYU"_s), 280000.0);
        QCOMPARE(SalesEngineModules::num(tmp(), u"ZANDAKA"_s), 250000.0);
        QCOMPARE(total(TDM_db_uriage::TmpRow::ByProject, u"MINYU"_s), 280000.0);
        u().CDS_N_MIDASHI->fieldByName(u"NYUKIN_DATE"_s).setValue(QDate(2024, 3, 12));
        QVERIFY(toContract(m.world.contractA));
        // On March 12 neither the second invoice nor the receipt of March 15 counts yet, leaving
        // 110,000.
        QCOMPARE(SalesEngineModules::num(tmp(), u"MINYU"_s), 110000.0);
        // A contract without invoices or receipts gives zero, not null.
        QCOMPARE(u().CDS_N_TMP_MINYU_CALC(m.world.contractB), Money::zero());
        Q_UNUSED(id);
    }

    // A saved receipt shows its stored taxes, whatever the contract's rate is now.
    void reopeningKeepsStoredTaxes()
    {
        // The stored tax of 999 is chosen to match no calculation: 11,000 gives 1,000 at 10% and
        // about 815 at 8%. Any recalculation on opening would show.
        const QString id = fixture::addReceipt(m.conn(), m.world.custRound, QDate(2024, 3, 1), {{kCash, 11000}},
                                               {{m.world.projectA, m.world.contractA, kCash, 10001, 999}});
        fixture::setContractRate(m.conn(), m.world.contractA, 8);
        openReceipt({}, {}, id);
        QVERIFY(toContract(m.world.contractA));
        QCOMPARE(SalesEngineModules::num(tmp(), u"K"_s + kCash), 11000.0);
        QCOMPARE(SalesEngineModules::num(tmp(), u"T"_s + kCash), 999.0);
        QCOMPARE(SalesEngineModules::num(tmp(), u"N"_s + kCash), 10001.0);
        QCOMPARE(tmp()->fieldByName(u"KOJI_CD"_s).asString(), u"A1"_s);
        QCOMPARE(tmp()->fieldByName(u"K_NAME"_s).asString(), u"本工事"_s);
        // Only the amounts are kept as stored; the rate shown is the contract's present one.
        QCOMPARE(SalesEngineModules::num(tmp(), u"TAX_RITSU"_s), 8.0);
        // Total rows stay after the project rows, in their order.
        QList<int> order;
        for (tmp()->first(); !tmp()->eof(); tmp()->next())
            order << tmp()->fieldByName(u"SORT_ID"_s).asInt();
        // One project row with SORT_ID 0, followed by the three total rows.
        QCOMPARE(order, (QList<int>{0, 1, 2, 3}));
        tmp()->last();
        QCOMPARE(tmp()->fieldByName(u"K_NAME"_s).asString(), u"差異"_s);
        QCOMPARE(tmp()->fieldByName(u"KOJI_CD"_s).asString(), QString(5, QChar(0x9ED1)));
        // The grid adds no rows of its own.
        const int rows = tmp()->recordCount();
        // The append may be refused by an AbortError or come to nothing quietly; what counts is
        // that no row is added and the table is back in browse state.
        try {
            tmp()->append();
        } catch (const AbortError&) {
        }
        QCOMPARE(tmp()->recordCount(), rows);
        QCOMPARE(tmp()->state(), ClientDataSet::State::Browse);
    }

    void differenceAndTheChecks()
    {
        openReceipt(QDate(2024, 3, 20));
        kindLine(kCash, 50000);
        kindLine(kNote, 30000);
        allocate(m.world.projectA, m.world.contractA, kCash, 50000);
        allocate(m.world.projectB, m.world.contractB, kNote, 20000);
        QCOMPARE(total(TDM_db_uriage::TmpRow::ByKind, u"K"_s + kNote), 30000.0);
        // The difference is allocated minus received: 20,000 - 30,000. A negative figure means
        // part of the receipt is not yet allocated.
        QCOMPARE(total(TDM_db_uriage::TmpRow::Difference, u"K"_s + kNote), -10000.0);
        QCOMPARE(total(TDM_db_uriage::TmpRow::Difference, u"K"_s + kCash), 0.0);
        QCOMPARE(total(TDM_db_uriage::TmpRow::Difference, u"K_KEI"_s), -10000.0);
        // Cash matches, but one kind being off is enough to fail the check.
        QVERIFY(!u().NYUKIN_SAI_CHK());
        allocate(m.world.projectB, m.world.contractB, kNote, 30000);
        // Raising contract B's note amount to 30,000 brings the difference to zero.
        QVERIFY(u().NYUKIN_SAI_CHK());
        // A kind line whose kind is allocated may not go; once its amounts are cleared it may.
        QVERIFY(syu()->locate(u"N_KUBUN_ID"_s, {kNote}));
        // The check concerns the current kind line, hence the locate before each call.
        QVERIFY(!u().CDS_NYUKIN_SYU_DELETE_CHK());
        // A zero is enough to count as cleared; the cell need not be null.
        allocate(m.world.projectB, m.world.contractB, kNote, 0);
        QVERIFY(syu()->locate(u"N_KUBUN_ID"_s, {kNote}));
        QVERIFY(u().CDS_NYUKIN_SYU_DELETE_CHK());
        // Two lines of one kind add up in the kind total.
        kindLine(kCash, 1000);
        QCOMPARE(total(TDM_db_uriage::TmpRow::ByKind, u"K"_s + kCash), 51000.0);
        // Allocated cash is still 50,000 against 51,000 received.
        QCOMPARE(total(TDM_db_uriage::TmpRow::Difference, u"K"_s + kCash), -1000.0);
    }

    // Three projects with two kinds each: six rows numbered from 0 in project code and kind order,
    // numbered again at the next save.
    void allocationRowsNumberedPerSave()
    {
        const QString id = openReceipt(QDate(2024, 3, 20));
        kindLine(kCash, 6000);
        kindLine(kNote, 600);
        // Projects are entered as C, A, B and the note before cash, so the expected numbering
        // cannot come from the order of entry.
        for (const auto& [koji, k] : {std::pair{m.world.projectC, m.world.contractC}, std::pair{m.world.projectA, m.world.contractA},
                                      std::pair{m.world.projectB, m.world.contractB}}) {
            allocate(koji, k, kNote, 200);
            allocate(koji, k, kCash, 2000);
        }
        // The second round must give the same ids; numbering that carried on would start at
        // 0000000006.
        for (int save = 0; save < 2; ++save) {
            QVERIFY(u().CDS_NYUKIIN_MAKE_DATA());
            // The kind lines of 6,000 and 600 equal three times 2,000 and three times 200, so the
            // difference check passes.
            QVERIFY(u().NYUKIN_SAI_CHK());
            QVERIFY(u().NYUKIN_COMMIT());
            sql::Query q(m.conn(), u"SELECT NYUKIN_ID, K_ID, N_KUBUN_ID, NYUKIN, TAX, NYUKIN_KOMI FROM T_NYUKIN "
                                   "WHERE N_GROUP_ID = :G ORDER BY NYUKIN_ID"_s);
            q.setParam(u"G"_s, id);
            q.open();
            QStringList got;
            while (q.next())
                got << u"%1 %2 %3 %4/%5/%6"_s.arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString())
                           .arg(q.value(3).toDouble())
                           .arg(q.value(4).toDouble())
                           .arg(q.value(5).toDouble());
            q.close();
            // At 10%, 2,000 splits into 1,818 and 182 (181.8 rounded), and 200 into 182 and 18
            // (18.18 rounded).
            const QStringList expected{
                u"0000000000 %1 %2 1818/182/2000"_s.arg(m.world.contractA, kCash),
                u"0000000001 %1 %2 182/18/200"_s.arg(m.world.contractA, kNote),
                u"0000000002 %1 %2 1818/182/2000"_s.arg(m.world.contractB, kCash),
                u"0000000003 %1 %2 182/18/200"_s.arg(m.world.contractB, kNote),
                u"0000000004 %1 %2 1818/182/2000"_s.arg(m.world.contractC, kCash),
                u"0000000005 %1 %2 182/18/200"_s.arg(m.world.contractC, kNote),
            };
            QCOMPARE(got, expected);
        }
    }

    // A contract deleted meanwhile stops the rows' rebuild, and the receipt's rows stay as they were.
    void deletedContractStopsTheRebuild()
    {
        const QString id = openReceipt(QDate(2024, 3, 20));
        kindLine(kCash, 3000);
        allocate(m.world.projectA, m.world.contractA, kCash, 1000);
        allocate(m.world.projectB, m.world.contractB, kCash, 2000);
        QVERIFY(u().CDS_NYUKIIN_MAKE_DATA());
        QVERIFY(u().NYUKIN_COMMIT());
        // Removed directly in the database, while the open allocation table still has its row for
        // the contract.
        m.exec(u"DELETE FROM T_KEIYAKU WHERE K_ID = :K"_s, {{u"K"_s, m.world.contractB}});
        // Gives the rebuild a real change to write, so unchanged rows afterwards mean it was
        // stopped and not that there was nothing to do.
        allocate(m.world.projectA, m.world.contractA, kCash, 1500);
        QVERIFY(!u().CDS_NYUKIIN_MAKE_DATA());
        QCOMPARE(m.warnings, QStringList{u"工事が不正です。入力しなおしてください。"_s});
        // No pending changes: the valid row of contract A was not half rebuilt before contract B
        // stopped the run.
        QCOMPARE(u().CDS_NYUKIN->changeCount(), 0);
        QCOMPARE(u().CDS_NYUKIN->recordCount(), 2);
        // Still the 1,000 + 2,000 of the first save; the new 1,500 would make it 3,500.
        QCOMPARE(m.scalar(u"SELECT SUM(NYUKIN_KOMI) FROM T_NYUKIN WHERE N_GROUP_ID = :G"_s, {{u"G"_s, id}}).toDouble(), 3000.0);
    }
};

VELNA_TEST_GUILESS_MAIN(tst_Receipts)
#include "tst_receipts.moc"
