// Projects, folders, work types with their budget lines, contract lines, the summary rows of the
// project form and the project merge: routines and dataset handlers of the main data module.
#include "DMdb_lookup.h"
#include "EntryRanges.h"
#include "DMdb_m.h"
#include "ValidationError.h"

#include <dataset/DisplaySuspender.h>
#include <dataset/ValueText.h>

#include <QDebug>

#include <stdexcept>

namespace {

// Subtotal, tax and total rows of one group (kinds 1, 2, 3), placed in front of the row bm, or at the
// end when bm is 0; without tax only the total.
template <typename Write>
void insertSummaryRows(ClientDataSet& ds, ClientDataSet::Bookmark bm, bool taxExcluded, Write write)
{
    // Going back to bm before each insert keeps the rows in the order 1, 2, 3: every new row lands
    // directly in front of bm and so behind the ones already placed. Inserting from wherever the
    // last post left the cursor would not guarantee that.
    auto place = [&] {
        if (bm) {
            ds.gotoBookmark(bm);
            ds.insert();
        } else {
            ds.append();
        }
    };
    // With taxExcluded the loop runs over kinds 1, 2 and 3; without it, it starts at 3 and writes
    // one row. Each row is posted before the next is placed, so write only has to fill fields and
    // must not post itself.
    for (int kind = taxExcluded ? 1 : 3; kind <= 3; ++kind) {
        place();
        write(kind);
        ds.post();
    }
}


// Stands for "no id": reserveKosyu returns it on failure, and CALC_KOSYU_KANRI uses it as the
// project id when there is no row to take one from.
const QString kNoId_DMdb_m_projects = QStringLiteral("0000000000");

// Labels of the summary rows; the mix of ideographic (U+3000) and plain spaces is part of the text.
const QString kSubtotal = QStringLiteral(u"\u5C0F\u3000\u3000\u3000\u3000 \u8A08");       // 小　　　　 計
const QString kTax = QStringLiteral(u"\u6D88\u3000 \u8CBB\u3000 \u7A0E");                 // 消　 費　 税
const QString kTotal = QStringLiteral(u"\u5408\u3000\u3000\u3000\u3000 \u8A08");          // 合　　　　 計
const QString kProjectSubtotal = QStringLiteral(u"\u5DE5\u3000 \u4E8B\u3000 \u8A08");     // 工　 事　 計
const QString kProjectTotal = QStringLiteral(u"\u7A0E\u3000\u8FBC\u3000\u5408\u3000\u8A08");  // 税　込　合　計
// Five times the last character of code page 932 (0xFC 0x4B): sorts after every code in byte order.
const QString kLastCode = QStringLiteral(u"\u9ED1\u9ED1\u9ED1\u9ED1\u9ED1");
// The three ids ascend in the order of the rows they mark: subtotal, tax, total. The total id also
// serves as the contract id of the project's own summary rows.
const QString kSubtotalId = QStringLiteral("9999999997");
const QString kTaxId = QStringLiteral("9999999998");
const QString kTotalId = QStringLiteral("9999999999");

// Money of a field with null read as 0.
// Marks the clearing of a line's amounts for its duration, also when a handler throws.
class AmountClearing {
public:
    // The destructor sets the flag to false rather than to its former value, so two of these must
    // not overlap on one flag. The amount handlers ensure this by returning while the flag is set,
    // before they create one.
    explicit AmountClearing(bool& flag) : flag_(flag) { flag_ = true; }
    ~AmountClearing() { flag_ = false; }
    // A copy would reset the flag when it is destroyed, while the original's clearing is still
    // running.
    AmountClearing(const AmountClearing&) = delete;
    AmountClearing& operator=(const AmountClearing&) = delete;

private:
    bool& flag_;
};

// Lets sums and tax calculations run without null checks. The amount handlers call it inside a try
// block, because an amount out of range is reported as std::overflow_error.
Money moneyOrZero(const Field& f)
{
    return f.asMoney().orZero();
}

// The rounding rule (TAX_HASU) of a partner looked up in a lookup dataset; a partner that cannot be
// found, has no rule or whose lookup fails rounds to the nearest.
rounding::TaxRounding partnerRule(ClientDataSet* lookup, const QString& keyField, const QString& id)
{
    // Runs inside change handlers, so no std::exception from the lookup may get out: the user's
    // entry goes on with the default rounding and only the log tells of the failure.
    try {
        if (!lookup || !lookup->isActive() || id.isEmpty())
            return rounding::MissingPartnerRounding;
        const QVariant rule = lookup->lookup(keyField, {id}, QStringLiteral("TAX_HASU"));
        if (ValueText::isNull(rule))
            return rounding::MissingPartnerRounding;
        return rounding::taxRoundingOf(rule.toString());
    } catch (const std::exception& e) {
        qWarning() << "tax rule lookup failed:" << e.what();
        return rounding::MissingPartnerRounding;
    }
}

// The company's current tax rate, null when the company record is not loaded.
QVariant companyTaxRate()
{
    // The module, an open dataset and a row are all checked before the field is read. Callers pass
    // the null on to TAX_RITSU, where moneyOrZero later reads it as a rate of 0.
    if (!DM_db_lookup || !DM_db_lookup->CDS_T_KAISYA->isActive() || DM_db_lookup->CDS_T_KAISYA->isEmpty())
        return {};
    return DM_db_lookup->CDS_T_KAISYA->fieldByName(QStringLiteral("TAX_RITSU")).value();
}

// Taking a member pointer instead of a dataset pointer puts off the access to the lookup module
// until the call, so the absence of the module gives nullptr and not a crash.
ClientDataSet* lookupSet(ClientDataSet* TDM_db_lookup::*member)
{
    return DM_db_lookup ? DM_db_lookup->*member : nullptr;
}

// A value written as text; null becomes an empty text, not NULL.
QString textOf(const QVariant& v)
{
    // Two cases need the second check on the next line: a null variant, and a variant that is not
    // null but whose text is a null QString. Both would otherwise reach the database as NULL.
    const QString s = ValueText::isNull(v) ? QString() : v.toString();
    return s.isNull() ? QStringLiteral("") : s;
}

// The ratio as the allocation table stores it: the shortest decimal text of at most 15 significant
// digits with a point ("12.5", "100"); an empty sum is an empty text.
QString ratioText_DMdb_m_projects(const QVariant& sum)
{
    // Fifteen digits hide the binary noise of a sum of doubles: 0.1 + 0.2 is stored as "0.3" and
    // not as 0.30000000000000004.
    return ValueText::isNull(sum) ? QStringLiteral("") : QString::number(sum.toDouble(), 'g', 15);
}

}  // namespace

// ------------------------------------------------------------------------------------------------
// Dataset set-up

void TDM_db_m::initProjectDataSets()
{
    using Lookups = TDM_db_lookup;

    // Lookup fields name the lookup module's datasets, which exist only once it does: they are declared
    // again at every open.
    CDS_KOJI->beforeOpen.add([](ClientDataSet& ds) {
        // Each entry adds one display field. The first reads: take this row's CUST_ID, find it in
        // CDS_T_CUSTMOR and show that row's CUST_CD. CDS_T_GYOSYA serves three different keys of
        // the project: EIGYO_ID, TANTO_ID and GIJYUTSUSYA_ID.
        const struct {
            const char* name;
            const char* key;
            ClientDataSet* Lookups::*set;
            // Can differ from the project's own key column: KOJI_KUBUN_ID is searched as
            // KOJI_KUBUN_ID1, and TANTO_ID as GYOSYA_ID.
            const char* lookupKey;
            const char* result;
        } defs[] = {
            {"CUST_CD", "CUST_ID", &Lookups::CDS_T_CUSTMOR, "CUST_ID", "CUST_CD"},
            {"CUST_NAME", "CUST_ID", &Lookups::CDS_T_CUSTMOR, "CUST_ID", "CUST_NAME"},
            {"CUST_NAME_S", "CUST_ID", &Lookups::CDS_T_CUSTMOR, "CUST_ID", "CUST_NAME_S"},
            {"TYUMONSYA_KUBUN_NAME", "TYUMONSYA_KUBUN_ID", &Lookups::CDS_T_TYUMONSYA_KUBUN, "TYUMONSYA_KUBUN_ID", "TYUMONSYA_KUBUN_NAME"},
            {"KOJI_KUBUN_NAME1", "KOJI_KUBUN_ID", &Lookups::CDS_T_KOJI_KUBUN, "KOJI_KUBUN_ID1", "KOJI_KUBUN_NAME1"},
            {"EIGYO_CD", "EIGYO_ID", &Lookups::CDS_T_GYOSYA, "GYOSYA_ID", "GYOSYA_CD"},
            {"EIGYO_NAME_S", "EIGYO_ID", &Lookups::CDS_T_GYOSYA, "GYOSYA_ID", "GYOSYA_NAME_S"},
            {"TANTO_CD", "TANTO_ID", &Lookups::CDS_T_GYOSYA, "GYOSYA_ID", "GYOSYA_CD"},
            {"TANTO_NAME_S", "TANTO_ID", &Lookups::CDS_T_GYOSYA, "GYOSYA_ID", "GYOSYA_NAME_S"},
            {"GIJYUTSUSYA_CD", "GIJYUTSUSYA_ID", &Lookups::CDS_T_GYOSYA, "GYOSYA_ID", "GYOSYA_CD"},
            {"GIJYUTSUSYA_NAME_S", "GIJYUTSUSYA_ID", &Lookups::CDS_T_GYOSYA, "GYOSYA_ID", "GYOSYA_NAME_S"},
            {"JYUTYU_KUBUN_CD", "JYUTYU_KUBUN_ID", &Lookups::CDS_T_JYUTYU_KUBUN, "JYUTYU_KUBUN_ID", "JYUTYU_KUBUN_CD"},
            {"JYUTYU_KUBUN", "JYUTYU_KUBUN_ID", &Lookups::CDS_T_JYUTYU_KUBUN, "JYUTYU_KUBUN_ID", "JYUTYU_KUBUN"},
            {"K_FOLDER_NAME", "K_FOLDER_ID", &Lookups::CDS_T_K_FOLDER, "K_FOLDER_ID", "K_FOLDER_NAME"},
        };
        // lookupSet turns the member pointer into the dataset at this moment, which is why the
        // loop belongs in beforeOpen and not in the set-up itself.
        for (const auto& d : defs)
            ds.addField(FieldDef::lookup(QString::fromLatin1(d.name), QString::fromLatin1(d.key), lookupSet(d.set),
                                         QString::fromLatin1(d.lookupKey), QString::fromLatin1(d.result)));
    });
    // Typed dates go through CHK_STRTODATE instead of being assigned as text. The handlers are
    // attached after each open, when the fields can be found by name.
    CDS_KOJI->afterOpen.add([this](ClientDataSet& ds) {
        for (const char* name : {"KOKI_S", "KOKI_E"})
            ds.fieldByName(QString::fromLatin1(name)).onSetText = [this](Field& f, const QString& text) { CHK_STRTODATE(f, text); };
    });

    CDS_K_FOLDER->onNewRecord.add([this](ClientDataSet& ds) { CDS_K_FOLDERNewRecord(ds); });
    // The project list's contract sums, as the list shows them.
    CDS_Q_KOJI->afterOpen.add([](ClientDataSet& ds) {
        // field() is used with a null check where other handlers use fieldByName, so a list opened
        // without these sums is accepted.
        for (const char* name : {"UKEOI_TOTAL", "U_TAX_TOTAL"})
            if (Field* f = ds.field(QString::fromLatin1(name)))
                f->setDisplayFormat(QStringLiteral(",0"));
    });

    CDS_KOSYU->beforeOpen.add([](ClientDataSet& ds) {
        ds.addField(FieldDef::lookup(QStringLiteral("KOJI_NAME_S"), QStringLiteral("KOJI_ID"), lookupSet(&Lookups::CDS_T_KOJI),
                                     QStringLiteral("KOJI_ID"), QStringLiteral("KOJI_NAME_S")));
        // K_CD and K_NAME are not columns of the work type. CDS_KOSYUK_IDChange fills them from
        // T_KEIYAKU whenever K_ID changes, and CDS_KOSYUAfterOpen does it once after the open.
        ds.addField(FieldDef::inMemory(QStringLiteral("K_CD"), FieldType::Text, 10));
        ds.addField(FieldDef::inMemory(QStringLiteral("K_NAME"), FieldType::Text, 200));
    });
    CDS_KOSYU->afterOpen.add([this](ClientDataSet& ds) { CDS_KOSYUAfterOpen(ds); });

    CDS_KOSYU_YOSAN->beforeOpen.add([](ClientDataSet& ds) {
        // This name is more than display: CDS_KOSYU_YOSANBeforePost refuses a line whose
        // GYOSYA_NAME_S is empty, so removing the field or closing its lookup stops lines from
        // being posted. The same holds for KAMOKU_NAME below.
        FieldDef vendorName = FieldDef::lookup(QStringLiteral("GYOSYA_NAME_S"), QStringLiteral("GYOSYA_ID"),
                                               lookupSet(&Lookups::CDS_T_GYOSYA), QStringLiteral("GYOSYA_ID"),
                                               QStringLiteral("GYOSYA_NAME_S"));
        vendorName.size = 80;
        ds.addField(vendorName);
        ds.addField(FieldDef::lookup(QStringLiteral("GYOSYA_CD"), QStringLiteral("GYOSYA_ID"), lookupSet(&Lookups::CDS_T_GYOSYA),
                                     QStringLiteral("GYOSYA_ID"), QStringLiteral("GYOSYA_CD")));
        FieldDef accountName = FieldDef::lookup(QStringLiteral("KAMOKU_NAME"), QStringLiteral("KAMOKU_ID"),
                                                lookupSet(&Lookups::CDS_T_KAMOKU), QStringLiteral("KAMOKU_ID"),
                                                QStringLiteral("KAMOKU_NAME"));
        accountName.size = 40;
        ds.addField(accountName);
        // The three sums run over the budget lines and are read by CDS_KOSYU_YOSANAfterPost, which
        // copies them into the work type's YOSAN, TAX and YOSAN_KOMI.
        ds.addField(FieldDef::aggregate(QStringLiteral("SUM_YOSAN"), QStringLiteral("SUM(YOSAN)")));
        ds.addField(FieldDef::aggregate(QStringLiteral("SUM_TAX"), QStringLiteral("SUM(TAX)")));
        ds.addField(FieldDef::aggregate(QStringLiteral("SUM_YOSAN_KOMI"), QStringLiteral("SUM(YOSAN_KOMI)")));
    });
    CDS_KOSYU_YOSAN->afterOpen.add(&entryranges::declare);
    CDS_KOSYU_YOSAN->afterOpen.add([this](ClientDataSet& ds) {
        // Amounts are calculated in a chain: a change of YOSAN or TAX_RITSU sets TAX, and a change
        // of TAX sets YOSAN_KOMI. As one handler serves two fields, it reads both from the dataset
        // and does not rely on the field it is given.
        auto amountChange = [this](Field& f) { CDS_KOSYU_YOSANYOSANChange(f); };
        ds.fieldByName(QStringLiteral("YOSAN")).onChange = amountChange;
        ds.fieldByName(QStringLiteral("TAX_RITSU")).onChange = amountChange;
        // Hooked to TAX itself, so a tax corrected by hand also reaches YOSAN_KOMI.
        ds.fieldByName(QStringLiteral("TAX")).onChange = [this](Field& f) { CDS_KOSYU_YOSANTAXChange(f); };
        for (const char* name : {"YOSAN", "TAX", "YOSAN_KOMI"}) {
            Field& f = ds.fieldByName(QString::fromLatin1(name));
            f.setDisplayFormat(QStringLiteral(",0"));
            f.setEditFormat(QStringLiteral("0"));
        }
    });
    CDS_KOSYU_YOSAN->onNewRecord.add([this](ClientDataSet& ds) { CDS_KOSYU_YOSANNewRecord(ds); });
    CDS_KOSYU_YOSAN->beforePost.add([this](ClientDataSet& ds) { CDS_KOSYU_YOSANBeforePost(ds); });
    CDS_KOSYU_YOSAN->afterPost.add([this](ClientDataSet& ds) { CDS_KOSYU_YOSANAfterPost(ds); });
    // A deleted line changes the sums just as a posted one does, so the same handler brings the
    // header up to date.
    CDS_KOSYU_YOSAN->afterDelete.add([this](ClientDataSet& ds) { CDS_KOSYU_YOSANAfterPost(ds); });

    CDS_UKEOI->beforeOpen.add([](ClientDataSet& ds) {
        ds.addField(FieldDef::lookup(QStringLiteral("K_KUBUN_CD"), QStringLiteral("K_KUBUN_ID"), lookupSet(&Lookups::CDS_T_KEIYAKU_KUBUN),
                                     QStringLiteral("K_KUBUN_ID"), QStringLiteral("K_KUBUN_CD")));
        ds.addField(FieldDef::lookup(QStringLiteral("K_KUBUN"), QStringLiteral("K_KUBUN_ID"), lookupSet(&Lookups::CDS_T_KEIYAKU_KUBUN),
                                     QStringLiteral("K_KUBUN_ID"), QStringLiteral("K_KUBUN")));
    });
    CDS_UKEOI->afterOpen.add(&entryranges::declare);
    CDS_UKEOI->afterOpen.add([this](ClientDataSet& ds) {
        ds.fieldByName(QStringLiteral("K_DATE")).onSetText = [this](Field& f, const QString& text) { CHK_STRTODATE(f, text); };
        // The same chain as on budget lines: K_MONEY or TAX_RITSU sets TAX, and TAX sets
        // K_MONEY_KOMI.
        auto amountChange = [this](Field& f) { CDS_UKEOIK_MONEYChange(f); };
        ds.fieldByName(QStringLiteral("K_MONEY")).onChange = amountChange;
        ds.fieldByName(QStringLiteral("TAX_RITSU")).onChange = amountChange;
        ds.fieldByName(QStringLiteral("TAX")).onChange = [this](Field& f) { CDS_UKEOITAXChange(f); };
        for (const char* name : {"K_MONEY", "TAX", "K_MONEY_KOMI"})
            ds.fieldByName(QString::fromLatin1(name)).setDisplayFormat(QStringLiteral(",0"));
    });
    CDS_UKEOI->onNewRecord.add([this](ClientDataSet& ds) { CDS_UKEOINewRecord(ds); });

    // The merge dialog's lists show code and name of the projects they hold.
    for (ClientDataSet* list : {CDS_MOTO_KOJI, CDS_SAKI_KOJI}) {
        // Both lists are keyed by KOJI_ID, the one column KOJI_GAPPEI reads from them; the two
        // fields added here are for display.
        list->beforeOpen.add([](ClientDataSet& ds) {
            ds.addField(FieldDef::lookup(QStringLiteral("KOJI_CD"), QStringLiteral("KOJI_ID"), lookupSet(&Lookups::CDS_T_KOJI),
                                         QStringLiteral("KOJI_ID"), QStringLiteral("KOJI_CD")));
            ds.addField(FieldDef::lookup(QStringLiteral("KOJI_NAME_S"), QStringLiteral("KOJI_ID"), lookupSet(&Lookups::CDS_T_KOJI),
                                         QStringLiteral("KOJI_ID"), QStringLiteral("KOJI_NAME_S")));
        });
    }
}

// ------------------------------------------------------------------------------------------------
// Shared steps

bool TDM_db_m::execRoutine(int transactionId, const QString& sqlText, const QVariantMap& params)
{
    // Runs one statement in a transaction of its own, so it refuses to start inside another one.
    // True means that the statement ran and was committed, not that a row matched: an unknown id
    // also gives true.
    if (SQLC_DB.inTransaction())
        return false;
    try {
        auto tx = SQLC_DB.startTransaction(transactionId);
        // SQLQ_DELETE is shared with the project merge. Closing it and clearing its parameters
        // keeps values of an earlier statement out of this one.
        SQLQ_DELETE.close();
        SQLQ_DELETE.setSql(sqlText);
        SQLQ_DELETE.clearParams();
        for (auto it = params.begin(); it != params.end(); ++it)
            SQLQ_DELETE.setParam(it.key(), it.value());
        SQLQ_DELETE.exec(tx.get());
        // Reached only when exec did not throw; on a database error the transaction ends without a
        // commit.
        tx->commit();
        return true;
    } catch (const sql::DbError& e) {
        // Only database errors become false. Other exceptions pass through to the caller.
        qInfo().noquote() << "statement" << transactionId << "failed:" << e.message();
        return false;
    }
}

// Takes the next work type id and inserts a row with it at once, in one transaction, so the number
// is occupied before the user has entered anything. The caller gets the id of a row that already
// exists, or kNoId_DMdb_m_projects when nothing was reserved, and must check for the latter.
QString TDM_db_m::reserveKosyu(const QString& KOJI_ID)
{
    if (SQLC_DB.inTransaction())
        return kNoId_DMdb_m_projects;
    try {
        auto tx = SQLC_DB.startTransaction(15);
        SQLQ_TMP.close();
        SQLQ_TMP.setSql(QStringLiteral("EXECUTE PROCEDURE STR_GET_KOSYU_ID"));
        SQLQ_TMP.clearParams();
        SQLQ_TMP.open(tx.get());
        // An invalid value stands for "the procedure returned no row".
        const QVariant maxId = SQLQ_TMP.next() ? SQLQ_TMP.value(QStringLiteral("MAXID")) : QVariant();
        SQLQ_TMP.close();
        // The procedure delivers the highest id in use, hence the + 1: 41 gives 42. Without a row
        // the count starts at 1, and a NULL, which converts to 0, also gives 1.
        const QString id = formatId(maxId.isValid() ? maxId.toLongLong() + 1 : 1);
        SQLQ_KOSYU_INSERT.clearParams();
        SQLQ_KOSYU_INSERT.setParam(QStringLiteral("KOJI_ID"), KOJI_ID);
        SQLQ_KOSYU_INSERT.setParam(QStringLiteral("KOSYU_ID"), id);
        // The code starts out equal to the id.
        SQLQ_KOSYU_INSERT.setParam(QStringLiteral("KOSYU_CD"), id);
        SQLQ_KOSYU_INSERT.exec(tx.get());
        // The id is handed out only after the commit; before that, the row holding it could still
        // be lost.
        tx->commit();
        return id;
    } catch (const sql::DbError& e) {
        // The error may have come while the query was open, and SQLQ_TMP is used by other routines
        // of this module.
        SQLQ_TMP.close();
        qInfo().noquote() << "reservation 15 failed:" << e.message();
        return kNoId_DMdb_m_projects;
    }
}

// ------------------------------------------------------------------------------------------------
// Projects and folders

QString TDM_db_m::INSERT_T_KOJI()
{
    // Projects use the general reservation, which is told the procedure, the insert statement and
    // the two columns. Work types have their own in reserveKosyu because their row also needs the
    // id of its project.
    return reserveRoutine(12, QStringLiteral("STR_GET_KOJI_ID"), SQLQ_KOJI_INSERT, QStringLiteral("KOJI_ID"), QStringLiteral("KOJI_CD"));
}

bool TDM_db_m::KOJI_COMMIT()
{
    // A save needs a loaded project, since the customer and project ids for the statement below
    // are read from its current row.
    if (SQLC_DB.inTransaction() || !CDS_KOJI->isActive() || CDS_KOJI->isEmpty())
        return false;
    // Every invoice header of the project carries the project's customer: an empty text when it has none.
    const QVariantMap params{{QStringLiteral("CUST_ID"), textOf(CDS_KOJI->fieldByName(QStringLiteral("CUST_ID")).value())},
                             {QStringLiteral("KOJI_ID"), textOf(CDS_KOJI->fieldByName(QStringLiteral("KOJI_ID")).value())}};
    // The customer update is handed over together with the dataset, in one call, so that project
    // and invoice headers are saved under the same result. False leaves before the lookup refresh.
    if (!saveRoutine(13, {CDS_KOJI}, {{QStringLiteral("UPDATE T_S_MIDASHI SET CUST_ID = :CUST_ID WHERE KOJI_ID = :KOJI_ID"), params}}))
        return false;
    // Refreshed only after the commit: a refresh error cannot undo a good save.
    try {
        // Work types and the merge dialog show project codes and names from CDS_T_KOJI, which
        // would still hold the old ones.
        if (DM_db_lookup)
            DM_db_lookup->refreshLookup(QStringLiteral("CDS_T_KOJI"));
    } catch (const std::exception& e) {
        qWarning() << "lookup refresh after the project save failed:" << e.what();
    }
    return true;
}

// Dependent rows are listed first and the project last. Each statement uses the parameter
// :KOJI_ID, which must match the name given as the third argument, so a statement added to the
// list has to use it as well.
bool TDM_db_m::KOJI_DELETE(const QString& KOJI_ID)
{
    // The allocation ratios go with the project: left behind they would still take a share of the
    // common cost for a project that no longer exists.
    return deleteRoutine(14,
                         {QStringLiteral("DELETE FROM T_KEIYAKU WHERE KOJI_ID = :KOJI_ID"),
                          QStringLiteral("DELETE FROM T_KOSYU WHERE KOJI_ID = :KOJI_ID"),
                          QStringLiteral("DELETE FROM T_KOSYU_YOSAN WHERE KOJI_ID = :KOJI_ID"),
                          QStringLiteral("DELETE FROM T_HAIFU WHERE KOJI_ID = :KOJI_ID"),
                          QStringLiteral("DELETE FROM T_KOJI WHERE KOJI_ID = :KOJI_ID")},
                         QStringLiteral("KOJI_ID"), KOJI_ID);
}

// Writes straight to the table and not through CDS_KOJI, so an open project dataset does not
// notice the new folder by itself.
bool TDM_db_m::KOJI_K_FOLDER_UPDATE(const QString& KOJI_ID, const QString& K_FOLDER_ID)
{
    return execRoutine(5, QStringLiteral("UPDATE T_KOJI SET K_FOLDER_ID = :K_FOLDER_ID WHERE KOJI_ID = :KOJI_ID"),
                       {{QStringLiteral("K_FOLDER_ID"), K_FOLDER_ID}, {QStringLiteral("KOJI_ID"), KOJI_ID}});
}

// Removes the folder's own row and nothing else. Projects and subfolders that refer to it keep
// their K_FOLDER_ID and P_LINK_ID; the two update routines beside this one are the means to move
// them.
bool TDM_db_m::K_FOLDER_DELETE(const QString& K_FOLDER_ID)
{
    return execRoutine(5, QStringLiteral("DELETE FROM T_K_FOLDER WHERE K_FOLDER_ID = :K_FOLDER_ID"),
                       {{QStringLiteral("K_FOLDER_ID"), K_FOLDER_ID}});
}

// Parent and depth are written together because a new parent usually means a new depth. One call
// changes one folder: folders further down keep their NODE_LEVEL until they are given their own
// call.
bool TDM_db_m::K_FOLDER_P_LINK_UPDATE(const QString& K_FOLDER_ID, const QString& P_LINK_ID, int NODE_LEVEL)
{
    return execRoutine(5,
                       QStringLiteral("UPDATE T_K_FOLDER SET  P_LINK_ID = :P_LINK_ID,  NODE_LEVEL = :NODE_LEVEL "
                                      "WHERE K_FOLDER_ID = :K_FOLDER_ID"),
                       {{QStringLiteral("P_LINK_ID"), P_LINK_ID},
                        {QStringLiteral("NODE_LEVEL"), NODE_LEVEL},
                        {QStringLiteral("K_FOLDER_ID"), K_FOLDER_ID}});
}

void TDM_db_m::CDS_K_FOLDERNewRecord(ClientDataSet& ds)
{
    // The generator's value as it comes: it is used up even when the folder is never saved.
    SQLSP_K_FOLDER_ID.close();
    // Executed without a transaction of its own and without parameters, once for each new record.
    SQLSP_K_FOLDER_ID.clearParams();
    SQLSP_K_FOLDER_ID.open();
    // Unlike the procedure in reserveKosyu, this one returns an id that is already new, so nothing
    // is added to it.
    const QVariant newId = SQLSP_K_FOLDER_ID.next() ? SQLSP_K_FOLDER_ID.value(QStringLiteral("NEW_ID")) : QVariant();
    SQLSP_K_FOLDER_ID.close();
    // Thrown before any field is set, so a folder never gets an id made from a missing value.
    if (!newId.isValid())
        throw sql::DbError(QStringLiteral("STR_GET_K_FOLDER_ID returned no id"), QStringLiteral("new folder"));
    const QString id = formatId(newId.toLongLong());
    // Id, code and LINK_ID start with the same value. The code can be edited later, while
    // subfolders refer to their parent through a link id.
    ds.fieldByName(QStringLiteral("K_FOLDER_ID")).setValue(id);
    ds.fieldByName(QStringLiteral("K_FOLDER_CD")).setValue(id);
    ds.fieldByName(QStringLiteral("LINK_ID")).setValue(id);
}

// ------------------------------------------------------------------------------------------------
// Work types and budget lines

QString TDM_db_m::INSERT_T_KOSYU(const QString& KOJI_ID)
{
    return reserveKosyu(KOJI_ID);
}

bool TDM_db_m::KOSYU_COMMIT()
{
    // Header and lines go in one call, so the totals stored in the header match the stored lines.
    // CDS_KOSYU must have been posted by then, because CDS_KOSYU_YOSANAfterPost leaves it in edit
    // state.
    return saveRoutine(16, {CDS_KOSYU, CDS_KOSYU_YOSAN});
}

bool TDM_db_m::KOSYU_DELETE(const QString& KOSYU_ID)
{
    // Budget lines first, then the work type they belong to.
    return deleteRoutine(17,
                         {QStringLiteral("DELETE FROM T_KOSYU_YOSAN WHERE KOSYU_ID = :KOSYU_ID"),
                          QStringLiteral("DELETE FROM T_KOSYU WHERE KOSYU_ID = :KOSYU_ID")},
                         QStringLiteral("KOSYU_ID"), KOSYU_ID);
}

void TDM_db_m::CDS_KOSYUAfterOpen(ClientDataSet& ds)
{
    // Attached before the first fill below and for every later choice of another contract.
    ds.fieldByName(QStringLiteral("K_ID")).onChange = [this](Field& f) { CDS_KOSYUK_IDChange(f); };
    for (const char* name : {"YOSAN", "TAX", "YOSAN_KOMI"})
        ds.fieldByName(QString::fromLatin1(name)).setDisplayFormat(QStringLiteral(",0"));
    // An empty dataset has no row to put into edit state.
    if (ds.isEmpty())
        return;
    // The contract's code and name show as soon as the work type is open.
    ds.edit();
    // Called directly because K_ID itself does not change here. Only the row that is current after
    // the open is filled, and the post returns the dataset to browsing.
    CDS_KOSYUK_IDChange(ds.fieldByName(QStringLiteral("K_ID")));
    ds.post();
}

// Copies code and name of the chosen contract into the two in-memory fields. It reads the table
// and not the contract dataset, so it works when no contracts are loaded, but sees saved contracts
// only.
void TDM_db_m::CDS_KOSYUK_IDChange(Field& field)
{
    ClientDataSet& ds = field.dataSet();
    Field& kCd = ds.fieldByName(QStringLiteral("K_CD"));
    Field& kName = ds.fieldByName(QStringLiteral("K_NAME"));
    // Without a contract both fields are emptied; otherwise the previous contract's code and name
    // would stay visible.
    if (field.isNull()) {
        kCd.clear();
        kName.clear();
        return;
    }
    SQLQ_TMP.close();
    SQLQ_TMP.setSql(QStringLiteral("SELECT K_CD, K_NAME, K_MONEY FROM T_KEIYAKU WHERE K_ID = :K_ID"));
    SQLQ_TMP.clearParams();
    SQLQ_TMP.setParam(QStringLiteral("K_ID"), field.asString());
    // Both stay invalid when no contract has this id, and assigning them below then empties the
    // fields instead of keeping the old texts.
    QVariant cd, name;
    try {
        SQLQ_TMP.open();
        if (SQLQ_TMP.next()) {
            cd = SQLQ_TMP.value(QStringLiteral("K_CD"));
            name = SQLQ_TMP.value(QStringLiteral("K_NAME"));
        }
        SQLQ_TMP.close();
    } catch (...) {
        // The shared query must not stay open after an error. The error itself goes on to the
        // caller.
        SQLQ_TMP.close();
        throw;
    }
    // Assigned only after the query is closed, so anything these assignments set off can use
    // SQLQ_TMP.
    kCd.setValue(cd);
    kName.setValue(name);
}

void TDM_db_m::CDS_KOSYU_YOSANNewRecord(ClientDataSet& ds)
{
    // Assigned even when unknown: the assignment runs the tax handler, which starts the line empty.
    ds.fieldByName(QStringLiteral("TAX_RITSU")).setValue(companyTaxRate());
}

// Checks the line, refuses a second one for the same vendor and account, and then fills in missing
// parent ids. Any throw stops the post, and the field name in the error tells which entry is
// meant.
void TDM_db_m::CDS_KOSYU_YOSANBeforePost(ClientDataSet& ds)
{
    // The name is tested and not the id: it is empty both when no vendor was entered and when the
    // id is unknown to the lookup, so one test covers both.
    const QString vendorName = ds.fieldByName(QStringLiteral("GYOSYA_NAME_S")).asString();
    if (vendorName.isEmpty())
        throw ValidationError(QStringLiteral("発注先を指定してください。"), QStringLiteral("GYOSYA_ID"));
    const QString accountName = ds.fieldByName(QStringLiteral("KAMOKU_NAME")).asString();
    if (accountName.isEmpty())
        throw ValidationError(QStringLiteral("科目を指定してください。"), QStringLiteral("KAMOKU_ID"));
    // Every other line as it stands in memory, unsaved lines included; the line being posted is
    // recognised by identity, not by position.
    const QString vendor = ds.fieldByName(QStringLiteral("GYOSYA_ID")).asString();
    // Ids are compared, not names, so two vendors with the same short name do not count as
    // duplicates.
    const QString account = ds.fieldByName(QStringLiteral("KAMOKU_ID")).asString();
    // Only an edited line already has a row in the dataset that the loop could meet. For a new
    // line the value is 0 and no row is skipped.
    const ClientDataSet::Bookmark self = ds.state() == ClientDataSet::State::Edit ? ds.bookmark() : 0;
    // The walk needs a cursor of its own: moving ds in the middle of its own post would leave the
    // line being posted.
    auto others = ds.clone(ClientDataSet::CloneMode::ResetView);
    for (others->first(); !others->eof(); others->next()) {
        if (self && others->bookmark() == self)
            continue;
        // Only the pair must be unique: one vendor may appear with several accounts, and one
        // account with several vendors.
        if (others->fieldByName(QStringLiteral("GYOSYA_ID")).asString() == vendor &&
            others->fieldByName(QStringLiteral("KAMOKU_ID")).asString() == account) {
            throw ValidationError(vendorName + QStringLiteral("　") + accountName + QStringLiteral("　は既に入力されています。"),
                                  QStringLiteral("GYOSYA_ID"));
        }
    }
    // Ids already set are kept; missing ones come from the open work type. KOJI_DELETE and
    // KOSYU_DELETE find budget lines by these columns, so a line without them would be left
    // behind.
    Field& koji = ds.fieldByName(QStringLiteral("KOJI_ID"));
    if (koji.isNull() && CDS_KOSYU->isActive() && !CDS_KOSYU->isEmpty())
        koji.setValue(CDS_KOSYU->fieldByName(QStringLiteral("KOJI_ID")).value());
    Field& kosyu = ds.fieldByName(QStringLiteral("KOSYU_ID"));
    if (kosyu.isNull() && CDS_KOSYU->isActive() && !CDS_KOSYU->isEmpty())
        kosyu.setValue(CDS_KOSYU->fieldByName(QStringLiteral("KOSYU_ID")).value());
}

// Runs after a post and after a delete, and rewrites the header from the sums of all lines instead
// of adding a difference, so repeated calls do no harm.
void TDM_db_m::CDS_KOSYU_YOSANAfterPost(ClientDataSet& ds)
{
    // The header's totals follow the lines; the form posts the header before saving.
    if (!CDS_KOSYU->isActive() || CDS_KOSYU->isEmpty())
        return;
    // A header already being edited or inserted is left in that state, together with the user's
    // pending entries. A header in browse state is put into edit and stays there after this
    // handler.
    if (CDS_KOSYU->state() == ClientDataSet::State::Browse)
        CDS_KOSYU->edit();
    CDS_KOSYU->fieldByName(QStringLiteral("YOSAN")).setValue(ds.aggregate(QStringLiteral("SUM_YOSAN")));
    CDS_KOSYU->fieldByName(QStringLiteral("TAX")).setValue(ds.aggregate(QStringLiteral("SUM_TAX")));
    CDS_KOSYU->fieldByName(QStringLiteral("YOSAN_KOMI")).setValue(ds.aggregate(QStringLiteral("SUM_YOSAN_KOMI")));
}

void TDM_db_m::CDS_KOSYU_YOSANYOSANChange(Field& field)
{
    ClientDataSet& ds = field.dataSet();
    Field& yosan = ds.fieldByName(QStringLiteral("YOSAN"));
    Field& tax = ds.fieldByName(QStringLiteral("TAX"));
    Field& komi = ds.fieldByName(QStringLiteral("YOSAN_KOMI"));
    // Clearing YOSAN runs this handler again; that nested run must not start another clearing.
    if (clearingAmounts_)
        return;
    auto clearAll = [&] {
        // The flag stays set over all three clears. Each clear can run a change handler, and
        // without the flag the one for TAX would write YOSAN_KOMI again from amounts that are half
        // cleared.
        const AmountClearing clearing(clearingAmounts_);
        yosan.clear();
        tax.clear();
        komi.clear();
    };
    // Declared outside the try block because converting the fields can already overflow, before
    // any tax is calculated; both stages end in the same clearing.
    Money amount, rate;
    try {
        amount = moneyOrZero(yosan);
        // The rate is kept as a percentage to four places (8.125 stays 8.125), as on contracts.
        rate = moneyOrZero(ds.fieldByName(QStringLiteral("TAX_RITSU")));
    } catch (const std::overflow_error&) {
        clearAll();
        return;
    }
    // The rule of the vendor set when the amount or the rate is entered.
    const rounding::TaxRounding rule =
        partnerRule(lookupSet(&TDM_db_lookup::CDS_T_GYOSYA), QStringLiteral("GYOSYA_ID"), ds.fieldByName(QStringLiteral("GYOSYA_ID")).asString());
    // A line without an amount gets no tax at all. Since moneyOrZero reads null as 0, the
    // calculation would otherwise enter a tax of 0.
    if (yosan.isNull()) {
        tax.clear();
        return;
    }
    try {
        // Setting TAX starts the next link of the chain: 1,200 at a rate of 10 gives TAX 120, and
        // CDS_KOSYU_YOSANTAXChange then sets YOSAN_KOMI to 1,320.
        tax.setValue(QVariant::fromValue(rounding::taxByRule(amount, rate, rule)));
    } catch (const std::overflow_error&) {
        // Amount and rate were readable, but their tax is out of range. The line is emptied as a
        // whole, so no amount stands there without its tax.
        clearAll();
    }
}

void TDM_db_m::CDS_KOSYU_YOSANTAXChange(Field& field)
{
    ClientDataSet& ds = field.dataSet();
    Field& komi = ds.fieldByName(QStringLiteral("YOSAN_KOMI"));
    // During a clearing the sum must not be written back.
    if (clearingAmounts_)
        return;
    try {
        // Uses the tax as it stands, calculated or typed: with YOSAN 1,200 and a tax corrected to
        // 121 the result is 1,321. A null on either side counts as 0.
        komi.setValue(QVariant::fromValue(moneyOrZero(ds.fieldByName(QStringLiteral("YOSAN"))) + moneyOrZero(field)));
    } catch (const std::overflow_error&) {
        // Here only the sum is out of range, so the amount and the tax the user entered are kept.
        komi.clear();
    }
}

// ------------------------------------------------------------------------------------------------
// Contract lines

void TDM_db_m::CDS_UKEOINewRecord(ClientDataSet& ds)
{
    // The assignment also runs CDS_UKEOIK_MONEYChange. Because that handler reads a null K_MONEY
    // as 0, a new contract starts with calculated amounts, whereas a budget line without an amount
    // has no tax.
    ds.fieldByName(QStringLiteral("TAX_RITSU")).setValue(companyTaxRate());
}

void TDM_db_m::CDS_UKEOIK_MONEYChange(Field& field)
{
    ClientDataSet& ds = field.dataSet();
    // The customer of the contract's own project, also when no project form holds it.
    const QString customer = UKEOI_PROJECT(ds.fieldByName(QStringLiteral("KOJI_ID")).asString()).custId;
    // A contract follows the customer's rounding rule, a budget line the vendor's. An empty
    // customer id, as for a contract without a known project, gives the default rounding.
    const rounding::TaxRounding rule = partnerRule(lookupSet(&TDM_db_lookup::CDS_T_CUSTMOR), QStringLiteral("CUST_ID"), customer);
    Field& tax = ds.fieldByName(QStringLiteral("TAX"));
    // Set while the amounts are being cleared below; going on would calculate a tax from the
    // emptied amount.
    if (clearingAmounts_)
        return;
    try {
        const Money amount = moneyOrZero(ds.fieldByName(QStringLiteral("K_MONEY")));
        const Money rate = moneyOrZero(ds.fieldByName(QStringLiteral("TAX_RITSU")));
        // Runs CDS_UKEOITAXChange, which completes K_MONEY_KOMI: 50,000 at a rate of 10 gives TAX
        // 5,000 and K_MONEY_KOMI 55,000.
        tax.setValue(QVariant::fromValue(rounding::taxByRule(amount, rate, rule)));
    } catch (const std::overflow_error&) {
        // A rate or amount beyond any real value leaves the contract without amounts, as a budget
        // line does; the nested runs caused by the clearing stop at the guard above.
        const AmountClearing clearing(clearingAmounts_);
        ds.fieldByName(QStringLiteral("K_MONEY")).clear();
        tax.clear();
        ds.fieldByName(QStringLiteral("K_MONEY_KOMI")).clear();
    }
}

void TDM_db_m::CDS_UKEOITAXChange(Field& field)
{
    ClientDataSet& ds = field.dataSet();
    Field& komi = ds.fieldByName(QStringLiteral("K_MONEY_KOMI"));
    if (clearingAmounts_)
        return;
    try {
        // The same addition as on budget lines, repeated for each change of TAX, so a tax typed by
        // hand is included.
        komi.setValue(QVariant::fromValue(moneyOrZero(ds.fieldByName(QStringLiteral("K_MONEY"))) + moneyOrZero(field)));
    } catch (const std::overflow_error&) {
        komi.clear();
    }
}

// Delivers customer, KANSEI and end date of a project from the loaded project if it is the one
// asked for, otherwise from the table. With an empty or unknown id, found stays false and the
// other members keep their defaults, so callers must look at found before they rely on them.
TDM_db_m::UkeoiProject TDM_db_m::UKEOI_PROJECT(const QString& kojiId)
{
    UkeoiProject p;
    if (kojiId.isEmpty())
        return p;
    // The loaded project comes first because it may hold changes not yet saved: a customer just
    // chosen on the form already decides the rounding of its contracts.
    if (CDS_KOJI->isActive() && !CDS_KOJI->isEmpty() && CDS_KOJI->fieldByName(QStringLiteral("KOJI_ID")).asString() == kojiId) {
        p.found = true;
        p.custId = CDS_KOJI->fieldByName(QStringLiteral("CUST_ID")).asString();
        p.kansei = CDS_KOJI->fieldByName(QStringLiteral("KANSEI")).asString();
        const Field& end = CDS_KOJI->fieldByName(QStringLiteral("KOKI_E"));
        // A missing end date is an invalid QDate in both branches, so callers need only one test.
        p.kokiE = end.isNull() ? QDate() : end.asDate();
        return p;
    }
    // Uses the shared query, so this function must not be called while another routine is still
    // reading rows from SQLQ_TMP.
    SQLQ_TMP.close();
    SQLQ_TMP.setSql(QStringLiteral("SELECT CUST_ID, KANSEI, KOKI_E FROM T_KOJI WHERE KOJI_ID = :KOJI_ID"));
    SQLQ_TMP.clearParams();
    SQLQ_TMP.setParam(QStringLiteral("KOJI_ID"), kojiId);
    try {
        SQLQ_TMP.open();
        if (SQLQ_TMP.next()) {
            p.found = true;
            p.custId = SQLQ_TMP.value(QStringLiteral("CUST_ID")).toString();
            p.kansei = SQLQ_TMP.value(QStringLiteral("KANSEI")).toString();
            const QVariant end = SQLQ_TMP.value(QStringLiteral("KOKI_E"));
            p.kokiE = end.isNull() ? QDate() : end.toDate();
        }
        SQLQ_TMP.close();
    } catch (...) {
        // Leaves the shared query closed for the next user before the error goes on.
        SQLQ_TMP.close();
        throw;
    }
    return p;
}

bool TDM_db_m::UKEOI_DELETE(const QString& K_ID)
{
    // Deletes the contract's row alone. A work type that still names this K_ID then finds no
    // contract in CDS_KOSYUK_IDChange and shows an empty code and name.
    return deleteRoutine(26, {QStringLiteral("DELETE FROM T_KEIYAKU WHERE K_ID = :K_ID")}, QStringLiteral("K_ID"), K_ID);
}

// ------------------------------------------------------------------------------------------------
// Summary rows of the project form

void TDM_db_m::CALC_UKEOI_KANRI(bool taxExcluded)
{
    // Goes through the rows once, adds them up per contract and for the project, and puts a
    // contract's summary rows in front of the next contract's first row. Rows of one contract must
    // stand together, as a group ends whenever K_ID changes. Run it once per load: summary rows
    // from an earlier run would be added up like ordinary ones.
    ClientDataSet& ds = *CDS_KOJI_SEIKYU;
    // Lasts until the function returns, so the cursor moves and half-filled rows are not shown.
    DisplaySuspender hold(ds);

    // Money columns: every floating-point column; X and X_KOMI are twins.
    std::vector<Field*> money;
    // The kind test leaves out fields that hold no value of their own, such as lookups, which
    // could not be written in a summary row.
    for (Field* f : ds.fields())
        if ((f->type() == FieldType::Double || f->type() == FieldType::Money) &&
            (f->kind() == FieldKind::Data || f->kind() == FieldKind::InMemory))
            money.push_back(f);
    const QString komi = QStringLiteral("_KOMI");
    // Holds for each column X the index of X_KOMI, or -1. With X at position 0 and X_KOMI at 1,
    // twin[0] is 1 and twin[1] stays -1, because _KOMI columns are skipped as starting points.
    std::vector<int> twin(money.size(), -1);
    for (size_t i = 0; i < money.size(); ++i) {
        if (money[i]->name().endsWith(komi))
            continue;
        for (size_t j = 0; j < money.size(); ++j)
            if (money[j]->name() == money[i]->name() + komi)
                twin[i] = int(j);
    }
    // The sums must start from an explicit zero: a default-made Money is null, which writeRow uses
    // to mean "leave the column empty".
    auto zeros = [&] { return std::vector<Money>(money.size(), Money::zero()); };

    Field& kId = ds.fieldByName(QStringLiteral("K_ID"));
    Field& kCd = ds.fieldByName(QStringLiteral("K_CD"));
    Field& kKubunId = ds.fieldByName(QStringLiteral("K_KUBUN_ID"));
    Field& kKubunCd = ds.fieldByName(QStringLiteral("K_KUBUN_CD"));
    Field& seikyuId = ds.fieldByName(QStringLiteral("SEIKYU_ID"));
    Field& sortId = ds.fieldByName(QStringLiteral("SORT_ID"));
    Field& syokeiId = ds.fieldByName(QStringLiteral("SYOKEI_ID"));
    Field& kName = ds.fieldByName(QStringLiteral("K_NAME"));

    struct Group {
        QVariant kId, kCd, kKubunId, kKubunCd;
    };
    // kind: 1 subtotal, 2 tax, 3 total
    auto writeRow = [&](const Group& g, const std::vector<Money>& sums, int kind, int sort, const QString& label) {
        kId.setValue(g.kId);
        kCd.setValue(g.kCd);
        kKubunId.setValue(g.kKubunId);
        kKubunCd.setValue(g.kKubunCd);
        // The row kind is stored twice, as a reserved id here and as a number in SYOKEI_ID.
        seikyuId.setValue(kind == 1 ? kSubtotalId : kind == 2 ? kTaxId : kTotalId);
        sortId.setValue(sort);
        syokeiId.setValue(kind);
        kName.setValue(label);
        // With sums of 1,000 in X and 1,100 in X_KOMI, column X shows 1,000 as subtotal, 1,100 -
        // 1,000 = 100 as tax and 1,100 as total. X_KOMI shows its own sum of 1,100 in every kind
        // of row.
        for (size_t c = 0; c < money.size(); ++c) {
            const bool isKomi = money[c]->name().endsWith(komi);
            Money v;
            if (kind == 1 || isKomi)
                v = sums[c];
            else if (twin[c] >= 0)
                v = kind == 2 ? sums[size_t(twin[c])] - sums[c] : sums[size_t(twin[c])];
            // Still null for a column without a twin in the tax and total rows. It stays empty
            // there, since its tax share cannot be derived.
            if (!v.isNull())
                money[c]->setValue(QVariant::fromValue(v));
        }
    };
    // Rows of one group (contract or project) in front of the row bm, or at the end when bm is 0.
    auto addRows = [&](const Group& g, const std::vector<Money>& sums, int firstSort, const QString& subtotalLabel,
                       const QString& totalLabel, ClientDataSet::Bookmark bm) {
        // Sort numbers follow the kind: a contract's rows get 3, 4 and 5, the project's 6, 7 and
        // 8. When only the total is written it keeps its own number, 5 or 8.
        insertSummaryRows(ds, bm, taxExcluded, [&](int kind) {
            writeRow(g, sums, kind, firstSort + kind - 1, kind == 1 ? subtotalLabel : kind == 2 ? kTax : totalLabel);
        });
    };

    std::vector<Money> group = zeros(), project = zeros();
    Group current;
    // Counted before any row is added, so the loop covers the loaded rows and not the summary
    // rows.
    const int n = ds.recordCount();
    ds.first();
    for (int i = 0; i < n; ++i) {
        const ClientDataSet::Bookmark bm = ds.bookmark();
        const Group row{kId.value(), kCd.value(), kKubunId.value(), kKubunCd.value()};
        // The first row only opens a group; there is nothing to close yet.
        if (i == 0) {
            current = row;
        } else if (row.kId.toString() != current.kId.toString()) {
            // The finished contract's rows go in front of bm, the first row of the next contract.
            // The current row's ids were copied beforehand, because inserting moves the cursor
            // that the field references read from.
            addRows(current, group, 3, kSubtotal, kTotal, bm);
            group = zeros();
            current = row;
            // Back to the row that started the new group; otherwise the loop below would add up
            // the summary row just written.
            ds.gotoBookmark(bm);
        }
        for (size_t c = 0; c < money.size(); ++c) {
            const Money v = moneyOrZero(*money[c]);
            // Each row counts towards its contract and the project in the same pass. Only the
            // contract's sums are reset at a group change.
            group[c] += v;
            project[c] += v;
        }
        ds.next();
    }
    // The last contract has no following row to trigger its summary, so it is closed here at the
    // end of the dataset.
    if (n > 0)
        addRows(current, group, 3, kSubtotal, kTotal, 0);
    // Written even for an empty dataset, then with zero sums. The highest id and code keep these
    // rows behind every contract when sorted by them.
    addRows(Group{kTotalId, kLastCode, kTotalId, kLastCode}, project, 6, kProjectSubtotal, kProjectTotal, 0);
}

void TDM_db_m::CALC_KOSYU_KANRI(bool taxExcluded)
{
    // Works like CALC_UKEOI_KANRI, with the same demands: rows of one contract stand together, and
    // one run per load. The difference is that tax comes from columns of its own, K_TAX and TAX,
    // instead of from _KOMI twins, and that a profit is calculated.
    ClientDataSet& ds = *CDS_KOJI_KOSYU;
    DisplaySuspender hold(ds);

    Field& kosyuId = ds.fieldByName(QStringLiteral("KOSYU_ID"));
    Field& kosyuCd = ds.fieldByName(QStringLiteral("KOSYU_CD"));
    Field& kojiId = ds.fieldByName(QStringLiteral("KOJI_ID"));
    Field& kId = ds.fieldByName(QStringLiteral("K_ID"));
    Field& kCd = ds.fieldByName(QStringLiteral("K_CD"));
    Field& kName = ds.fieldByName(QStringLiteral("K_NAME"));
    Field& sortId = ds.fieldByName(QStringLiteral("SORT_ID"));
    Field& syokeiId = ds.fieldByName(QStringLiteral("SYOKEI_ID"));
    Field& kMoney = ds.fieldByName(QStringLiteral("K_MONEY"));
    Field& kTaxF = ds.fieldByName(QStringLiteral("K_TAX"));
    Field& kMoneyKomi = ds.fieldByName(QStringLiteral("K_MONEY_KOMI"));
    Field& yosan = ds.fieldByName(QStringLiteral("YOSAN"));
    Field& tax = ds.fieldByName(QStringLiteral("TAX"));
    Field& yosanKomi = ds.fieldByName(QStringLiteral("YOSAN_KOMI"));
    Field& rieki = ds.fieldByName(QStringLiteral("RIEKI"));
    Field& riekiKomi = ds.fieldByName(QStringLiteral("RIEKI_KOMI"));

    // k and kt add up K_MONEY and K_TAX, y and yt add up YOSAN and TAX. They start at zero because
    // a default-made Money is null.
    struct Sums {
        Money k = Money::zero(), kt = Money::zero(), y = Money::zero(), yt = Money::zero();
    };
    struct Group {
        QVariant kId, kCd, kosyuCd;
    };
    // Replaced by the project id of the first row; this value remains only when there are no rows.
    QVariant koji = kNoId_DMdb_m_projects;
    auto put = [](Field& f, Money v) { f.setValue(QVariant::fromValue(v)); };
    auto writeRow = [&](const Group& g, const Sums& s, int kind, int sort, const QString& label) {
        kosyuId.setValue(kind == 1 ? kSubtotalId : kind == 2 ? kTaxId : kTotalId);
        kosyuCd.setValue(g.kosyuCd);
        kojiId.setValue(koji);
        kId.setValue(g.kId);
        kCd.setValue(g.kCd);
        sortId.setValue(sort);
        syokeiId.setValue(kind);
        kName.setValue(label);
        // With k 1,000, kt 100, y 800 and yt 80, the subtotal row shows 1,000, 800 and a profit of
        // 200, the tax row 100, 80 and 20, and the total row 1,100, 880 and 220.
        if (kind == 1) {
            put(kMoney, s.k);
            put(yosan, s.y);
            put(rieki, s.k - s.y);
        } else if (kind == 2) {
            put(kMoney, s.kt);
            put(yosan, s.yt);
            put(rieki, s.kt - s.yt);
        } else {
            // The total includes tax, so the plain and the _KOMI columns get the same figures
            // here. In the other two rows the _KOMI columns are not written.
            const Money k = s.k + s.kt, y = s.y + s.yt;
            put(kMoney, k);
            put(kMoneyKomi, k);
            put(yosan, y);
            put(yosanKomi, y);
            put(rieki, k - y);
            put(riekiKomi, k - y);
        }
    };
    auto addRows = [&](const Group& g, const Sums& s, int firstSort, const QString& subtotalLabel, const QString& totalLabel,
                       ClientDataSet::Bookmark bm) {
        insertSummaryRows(ds, bm, taxExcluded, [&](int kind) {
            writeRow(g, s, kind, firstSort + kind - 1, kind == 1 ? subtotalLabel : kind == 2 ? kTax : totalLabel);
        });
    };

    Sums group, project;
    Group current;
    const int n = ds.recordCount();
    ds.first();
    for (int i = 0; i < n; ++i) {
        const ClientDataSet::Bookmark bm = ds.bookmark();
        // A contract's summary rows carry the KOSYU_CD of its first work type, because the group
        // is taken from the row that opened it.
        const Group row{kId.value(), kCd.value(), kosyuCd.value()};
        if (i == 0) {
            // Read once: all summary rows get the project id of the first row.
            koji = kojiId.value();
            current = row;
        } else if (row.kId.toString() != current.kId.toString()) {
            addRows(current, group, 3, kSubtotal, kTotal, bm);
            group = Sums();
            current = row;
            // The insertions moved the cursor, and the amounts below must come from the row that
            // opened the new group.
            ds.gotoBookmark(bm);
        }
        // All four are read before any is added, with empty amounts counting as 0, for instance
        // for a work type without a budget.
        const Money k = moneyOrZero(kMoney), kt = moneyOrZero(kTaxF), y = moneyOrZero(yosan), yt = moneyOrZero(tax);
        group.k += k;
        group.kt += kt;
        group.y += y;
        group.yt += yt;
        project.k += k;
        project.kt += kt;
        project.y += y;
        project.yt += yt;
        ds.next();
    }
    if (n > 0)
        addRows(current, group, 3, kSubtotal, kTotal, 0);
    // The project's rows come last and are added even when there is no work type, then with zeros
    // and the placeholder project id.
    addRows(Group{kTotalId, kLastCode, kLastCode}, project, 6, kProjectSubtotal, kProjectTotal, 0);
}

// ------------------------------------------------------------------------------------------------
// Project merge

bool TDM_db_m::KOJI_GAPPEI(bool deleteSource)
{
    // Moves everything from the source projects to the target, combines their allocation ratios
    // and numbers values that now occur twice. All of it happens in one transaction, so a failure
    // at any step returns false.
    if (SQLC_DB.inTransaction())
        return false;
    if (!CDS_SAKI_KOJI->isActive() || CDS_SAKI_KOJI->isEmpty())
        return false;
    // The target is the current row of CDS_SAKI_KOJI; other rows of that list are not considered.
    const QString target = CDS_SAKI_KOJI->fieldByName(QStringLiteral("KOJI_ID")).asString();
    if (target.isEmpty())
        return false;
    QStringList sources;
    if (CDS_MOTO_KOJI->isActive()) {
        // Read through a clone, so the list in the dialog keeps its position. All ids are
        // collected before the first change to the database.
        auto list = CDS_MOTO_KOJI->clone(ClientDataSet::CloneMode::ResetView);
        for (list->first(); !list->eof(); list->next())
            sources << list->fieldByName(QStringLiteral("KOJI_ID")).asString();
    }

    // Does the same as execRoutine but inside the caller's transaction; execRoutine would refuse
    // to run while one is open, and it would commit each statement separately.
    auto run = [this](sql::Transaction* tx, const QString& sqlText, const QVariantMap& params) {
        SQLQ_DELETE.close();
        SQLQ_DELETE.setSql(sqlText);
        SQLQ_DELETE.clearParams();
        for (auto it = params.begin(); it != params.end(); ++it)
            SQLQ_DELETE.setParam(it.key(), it.value());
        SQLQ_DELETE.exec(tx);
    };
    const QString T = QStringLiteral("T");
    const QString S = QStringLiteral("S");

    try {
        auto tx = SQLC_DB.startTransaction(14);
        for (const QString& source : std::as_const(sources)) {
            // A project listed on both sides must be skipped: with deleteSource set, its own
            // record would be deleted after the merge.
            if (source == target)
                continue;
            const QVariantMap ids{{T, target}, {S, source}};
            for (const char* table : {"T_KOSYU", "T_KOSYU_YOSAN", "T_KEIYAKU", "T_S_MIDASHI", "T_NYUKIN", "T_DENPYO", "T_KES_NEBIKI"})
                run(tx.get(), QStringLiteral("UPDATE %1 SET KOJI_ID = :T WHERE KOJI_ID = :S").arg(QString::fromLatin1(table)), ids);

            // Allocation ratios of both projects become one row per month and line item. A ratio left
            // empty counts as none rather than failing the whole merge on its conversion.
            struct Ratio {
                QVariant date, saimoku, sum, flag;
            };
            // The rows are held in memory because the DELETE below removes them from the table
            // before the combined ones are written. If the source has 30 and the target 20 for the
            // same month and line item, one row with 50 remains.
            QList<Ratio> ratios;
            CDS_TMP->close();
            CDS_TMP->setCommandText(QStringLiteral(
                "SELECT  SYUKEI_DATE,  SAIMOKU_ID,  SUM(CAST(NULLIF(TRIM(HAIFU_RITSU), '') AS DOUBLE PRECISION)) AS HAIFU_RITSU,  "
                "MAX(CHANGE_FLG) AS CHANGE_FLG FROM  T_HAIFU WHERE  KOJI_ID = :S OR  KOJI_ID = :T GROUP BY  SYUKEI_DATE, SAIMOKU_ID "));
            CDS_TMP->clearParams();
            CDS_TMP->setParam(S, source);
            CDS_TMP->setParam(T, target);
            CDS_TMP->open();
            for (CDS_TMP->first(); !CDS_TMP->eof(); CDS_TMP->next())
                ratios << Ratio{CDS_TMP->fieldByName(QStringLiteral("SYUKEI_DATE")).value(),
                                CDS_TMP->fieldByName(QStringLiteral("SAIMOKU_ID")).value(),
                                CDS_TMP->fieldByName(QStringLiteral("HAIFU_RITSU")).value(),
                                CDS_TMP->fieldByName(QStringLiteral("CHANGE_FLG")).value()};
            CDS_TMP->close();
            // Both projects' rows go, so the inserts below cannot leave a second row for the same
            // month and line item.
            run(tx.get(), QStringLiteral("DELETE FROM T_HAIFU WHERE  KOJI_ID = :T OR  KOJI_ID = :S"), ids);
            for (const Ratio& r : std::as_const(ratios)) {
                // The time of day is cut off to midnight, and a missing date stays NULL.
                const QVariant date = ValueText::isNull(r.date) ? QVariant() : QVariant(QDateTime(r.date.toDateTime().date(), QTime(0, 0)));
                run(tx.get(),
                    QStringLiteral("INSERT INTO T_HAIFU (SYUKEI_DATE, SAIMOKU_ID, KOJI_ID, HAIFU_RITSU, CHANGE_FLG ) "
                                   "VALUES (:SYUKEI_DATE, :SAIMOKU_ID, :KOJI_ID, :HAIFU_RITSU, :CHANGE_FLG)"),
                    {{QStringLiteral("SYUKEI_DATE"), date},
                     {QStringLiteral("SAIMOKU_ID"), textOf(r.saimoku)},
                     {QStringLiteral("KOJI_ID"), target},
                     {QStringLiteral("HAIFU_RITSU"), ratioText_DMdb_m_projects(r.sum)},
                     {QStringLiteral("CHANGE_FLG"), textOf(r.flag)}});
            }

            // Comes after the rows have been moved. Without deleteSource the source project's
            // record stays, but the rows moved above already belong to the target.
            if (deleteSource)
                run(tx.get(), QStringLiteral("DELETE FROM T_KOJI WHERE KOJI_ID = :KOJI_ID"), {{QStringLiteral("KOJI_ID"), source}});
        }

        // Values now duplicated within the target get "(n)" on every row of their group, in key order.
        const struct {
            const char* table;
            const char* column;
            const char* key;
        } unique[] = {{"T_KEIYAKU", "K_CD", "K_ID"},
                      {"T_KEIYAKU", "K_NAME", "K_ID"},
                      {"T_KOSYU", "KOSYU_CD", "KOSYU_ID"},
                      {"T_KOSYU", "KOSYU_NAME", "KOSYU_ID"}};
        // Each entry is handled on its own. Table and column names cannot be bound as parameters
        // and are put into the text from the fixed list above, while all values are bound.
        for (const auto& u : unique) {
            const QString table = QString::fromLatin1(u.table);
            const QString column = QString::fromLatin1(u.column);
            const QString key = QString::fromLatin1(u.key);
            QStringList duplicated;
            SQLQ_TMP.close();
            SQLQ_TMP.setSql(QStringLiteral("SELECT  %1,  COUNT(*) AS SU FROM  %2 WHERE  KOJI_ID = :T GROUP BY  %1 ").arg(column, table));
            SQLQ_TMP.clearParams();
            SQLQ_TMP.setParam(T, target);
            // Opened in the merge's transaction, so the rows moved a moment ago are counted with
            // the target's.
            SQLQ_TMP.open(tx.get());
            while (SQLQ_TMP.next()) {
                const QVariant v = SQLQ_TMP.value(0);
                // Rows without a value do not count as duplicates of each other and stay as they
                // are.
                if (!ValueText::isNull(v) && SQLQ_TMP.value(1).toLongLong() >= 2)
                    duplicated << v.toString();
            }
            SQLQ_TMP.close();
            for (const QString& value : std::as_const(duplicated)) {
                // The keys are collected before the first update, because each update changes the
                // very column this query selects by. A code "A" on three rows becomes "A(1)",
                // "A(2)" and "A(3)", the lowest key getting 1.
                QStringList keys;
                CDS_TMP->close();
                CDS_TMP->setCommandText(QStringLiteral("SELECT  %1 FROM  %2 WHERE  KOJI_ID = :T AND  %3 = :V ORDER BY  %1 ").arg(key, table, column));
                CDS_TMP->clearParams();
                CDS_TMP->setParam(T, target);
                CDS_TMP->setParam(QStringLiteral("V"), value);
                CDS_TMP->open();
                for (CDS_TMP->first(); !CDS_TMP->eof(); CDS_TMP->next())
                    keys << CDS_TMP->fieldByName(key).asString();
                CDS_TMP->close();
                // A value that no longer fits its column with the suffix fails here, and so does the merge.
                for (int n = 0; n < keys.size(); ++n)
                    run(tx.get(), QStringLiteral("UPDATE %1 SET %2 = :V WHERE  KOJI_ID = :T AND  %3 = :ID").arg(table, column, key),
                        {{QStringLiteral("V"), QStringLiteral("%1(%2)").arg(value).arg(n + 1)},
                         {T, target},
                         {QStringLiteral("ID"), keys.at(n)}});
            }
        }
        // The only commit of the merge: until here nothing is final, including the deletion of
        // source projects.
        tx->commit();
    } catch (const std::exception& e) {
        // Either shared dataset may have been open when the error came, and both are used
        // elsewhere in the module.
        SQLQ_TMP.close();
        CDS_TMP->close();
        qInfo() << "project merge rolled back:" << e.what();
        return false;
    }

    // The list is shown on the target once the merge is committed.
    try {
        if (CDS_Q_KOJI->isActive()) {
            // The target is made the current row first, since the row shown until now may belong
            // to a source project that no longer exists.
            CDS_Q_KOJI->locate(QStringLiteral("KOJI_ID"), {target});
            CDS_Q_KOJI->refresh();
        }
    } catch (const std::exception& e) {
        // The merge is already committed, so a failed refresh is only logged and the result stays
        // true.
        qWarning() << "project list refresh after the merge failed:" << e.what();
    }
    return true;
}
