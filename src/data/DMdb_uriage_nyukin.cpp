// Receipt records: header, kind lines and allocation rows of one receipt, the number reservation, save
// and delete, and the checks, numbering and code entry of the kind lines.
#include "DMdb_uriage.h"
#include "EntryRanges.h"

#include "CodeEntry.h"
#include "DMdb_uriage_p.h"
#include "RowSums.h"

#include <data/DMdb_lookup.h>
#include <data/DMdb_m.h>
#include <data/DMdb_m_parts.h>
#include <data/UiHooks.h>
#include <data/ValidationError.h>

using namespace Qt::StringLiterals;

namespace {

// Amounts show with thousands separators but are edited as bare digits, so 1234567 reads 1,234,567
// until the cell is edited. A column that the set does not have is passed over.
void receiptAmountFormats(ClientDataSet& ds)
{
    for (const char* n : {"NYUKIN", "TAX", "NYUKIN_KOMI"})
        if (Field* f = ds.field(QString::fromLatin1(n))) {
            f->setDisplayFormat(u",0"_s);
            f->setEditFormat(u"0"_s);
        }
}

// Adds one running total per amount column, named SUM_ plus the column. NYUKIN_SUMS_SET looks up
// the totals of CDS_NYUKIN by exactly these names, so a total renamed here has to be renamed there
// too.
void addReceiptSums(ClientDataSet* ds)
{
    for (const char* n : {"NYUKIN", "TAX", "NYUKIN_KOMI"})
        ds->addField(FieldDef::aggregate(u"SUM_"_s + QString::fromLatin1(n), u"SUM(%1)"_s.arg(QString::fromLatin1(n))))
            .setDisplayFormat(u",0.##"_s);
}

}  // namespace

// Kind ids are ten-character texts whose leading zeros count: compare them as text, since the bare
// text 4 would not match. Each of the three functions builds its text once and returns a reference
// that stays valid until the program ends.
const QString& TDM_db_uriage::kindNote()
{
    static const QString id = u"0000000004"_s;
    return id;
}

const QString& TDM_db_uriage::kindFactoring()
{
    static const QString id = u"0000000005"_s;
    return id;
}

const QString& TDM_db_uriage::kindDensai()
{
    static const QString id = u"0000000010"_s;
    return id;
}

// Builds the three sets of one receipt, all bound to the same N_GROUP_ID parameter, and hangs the
// entry rules on them. Nothing is read here; NYUKIN_OPEN supplies the number and opens them, and
// the afterOpen handlers run at that point.
void TDM_db_uriage::createReceiptDataSets()
{
    auto make = [this](const char* name, const QString& sqlText, const QString& table, const QString& keys) {
        auto* ds = new ClientDataSet(conn_, this);
        ds->setObjectName(QString::fromLatin1(name));
        ds->setCommandText(sqlText);
        ds->setUpdateTable(table);
        ds->setKeyFields(keys);
        // Saved only while the rows are as they were read: another user's save is never overwritten.
        ds->setUpdateMode(ClientDataSet::UpdateMode::WhereAll);
        return ds;
    };
    CDS_N_MIDASHI = make("CDS_N_MIDASHI", u"SELECT * FROM T_N_MIDASHI WHERE N_GROUP_ID = :N_GROUP_ID"_s, u"T_N_MIDASHI"_s,
                         u"N_GROUP_ID"_s);
    // The key is the receipt number together with the line number; with N_SYU_ID alone an update
    // could reach a line of another receipt that has the same number.
    CDS_NYUKIN_SYU = make("CDS_NYUKIN_SYU", u"SELECT * FROM T_NYUKIN_SYU WHERE N_GROUP_ID = :N_GROUP_ID ORDER BY N_SYU_ID"_s,
                          u"T_NYUKIN_SYU"_s, u"N_GROUP_ID;N_SYU_ID"_s);
    CDS_NYUKIN = make("CDS_NYUKIN", u"SELECT * FROM T_NYUKIN WHERE N_GROUP_ID = :N_GROUP_ID ORDER BY NYUKIN_ID"_s,
                      u"T_NYUKIN"_s, u"N_GROUP_ID;NYUKIN_ID"_s);
    // Names and flags are looked up in the lists of DM_db_lookup, which may be absent. The sets
    // then lack these fields, which is why the N_KUBUN handler below is attached only if the field
    // is found.
    if (DM_db_lookup) {
        auto lookup = [](ClientDataSet* ds, const char* name, const char* key, ClientDataSet* set, int size) {
            FieldDef d = FieldDef::lookup(QString::fromLatin1(name), QString::fromLatin1(key), set, QString::fromLatin1(key),
                                          QString::fromLatin1(name));
            d.size = size;
            ds->addField(d);
        };
        lookup(CDS_N_MIDASHI, "CUST_CD", "CUST_ID", DM_db_lookup->CDS_T_CUSTMOR, 20);
        lookup(CDS_N_MIDASHI, "CUST_NAME_S", "CUST_ID", DM_db_lookup->CDS_T_CUSTMOR, 80);
        lookup(CDS_NYUKIN_SYU, "N_KUBUN_CD", "N_KUBUN_ID", DM_db_lookup->CDS_T_NYUKIN_KUBUN, 20);
        lookup(CDS_NYUKIN_SYU, "N_KUBUN", "N_KUBUN_ID", DM_db_lookup->CDS_T_NYUKIN_KUBUN, 80);
        for (const char* flag : {"NEBIKI_FLG", "UKETE_FLG", "DENSAI_FLG"})
            lookup(CDS_NYUKIN_SYU, flag, "N_KUBUN_ID", DM_db_lookup->CDS_T_NYUKIN_KUBUN, 4);
    }
    addReceiptSums(CDS_NYUKIN_SYU);
    addReceiptSums(CDS_NYUKIN);

    CDS_N_MIDASHI->afterOpen = [this](ClientDataSet& ds) {
        receiptAmountFormats(ds);
        ds.fieldByName(u"N_GROUP_ID"_s).onGetText = [](const Field& f, bool) { return idText(f.value()); };
        Field& cust = ds.fieldByName(u"CUST_ID"_s);
        cust.onGetText = [this](const Field& f, bool) { return CUST_IDGetText(f); };
        cust.onSetText = [this](Field& f, const QString& t) { CUST_IDSetText(f, t); };
        Field& date = ds.fieldByName(u"NYUKIN_DATE"_s);
        date.onSetText = [this](Field& f, const QString& t) { CHK_STRTODATE(f, t); };
        date.onChange = [this](Field& f) { CDS_N_MIDASHINYUKIN_DATEChange(f); };
        dmparts::labelFields(ds, {{"NYUKIN_DATE", "入金日"}, {"CUST_ID", "顧客名"}, {"BIKOU2", "備考"}});
    };
    CDS_NYUKIN_SYU->afterOpen.add(&entryranges::declare);
    CDS_NYUKIN_SYU->afterOpen = [this](ClientDataSet& ds) {
        receiptAmountFormats(ds);
        Field& kind = ds.fieldByName(u"N_KUBUN_ID"_s);
        kind.onGetText = [this](const Field& f, bool) { return N_KUBUN_IDGetText(f); };
        kind.onSetText = [this](Field& f, const QString& t) { N_KUBUN_IDSetText(f, t); };
        ds.fieldByName(u"TEGATA_KIJITSU"_s).onSetText = [this](Field& f, const QString& t) { CHK_STRTODATE(f, t); };
        kind.onChange = [this](Field& f) { CDS_NYUKIN_SYUNYUKIN_KOMIChange(f); };
        dmparts::labelFields(ds, {{"N_KUBUN_ID", "入金区分"}, {"TEGATA_NO", "記録番号"}, {"TEGATA_KIJITSU", "期日"},
                                  {"NYUKIN_KOMI", "金額"}, {"BIKOU2", "備考"}});
        ds.fieldByName(u"NYUKIN_KOMI"_s).onChange = [this](Field& f) { CDS_NYUKIN_SYUNYUKIN_KOMIChange(f); };
        // The kind chosen by its name in the slip's list or typed by its code; other text is looked
        // for in the kinds' list, as a code typed into the kind is.
        if (Field* name = ds.field(u"N_KUBUN"_s))
            name->onSetText = [this](Field& f, const QString& t) {
                Field& id = f.dataSet().fieldByName(u"N_KUBUN_ID"_s);
                const QVariant found = dmparts::kindOfText(DM_db_lookup ? DM_db_lookup->CDS_T_NYUKIN_KUBUN : nullptr, t, "N_KUBUN",
                                                           "N_KUBUN_CD", "N_KUBUN_ID");
                // There are three outcomes: a kind that was found sets its id, blank text clears
                // the id, and other text goes through N_KUBUN_IDSetText. Only the id is changed;
                // the name shown follows from it by lookup.
                if (found.isValid())
                    id.setValue(found);
                else if (t.trimmed().isEmpty())
                    id.clear();
                else
                    N_KUBUN_IDSetText(id, t.trimmed());
            };
        syokeiCalcFlg_ = true;
        CDS_NYUKIN_SYUAfterPost();
    };
    // A new line starts with 0 in NYUKIN and TAX, not null; NYUKIN_KOMI is not given a value here.
    CDS_NYUKIN_SYU->onNewRecord = [](ClientDataSet& ds) {
        ds.fieldByName(u"NYUKIN"_s).setValue(0);
        ds.fieldByName(u"TAX"_s).setValue(0);
    };
    CDS_NYUKIN_SYU->beforePost = [this](ClientDataSet& ds) { CDS_NYUKIN_SYUBeforePost(ds); };
    CDS_NYUKIN_SYU->afterPost = [this](ClientDataSet&) { CDS_NYUKIN_SYUAfterPost(); };
    CDS_NYUKIN_SYU->afterDelete = [this](ClientDataSet&) { CDS_NYUKIN_SYUAfterPost(); };
    CDS_NYUKIN->afterOpen = [](ClientDataSet& ds) { receiptAmountFormats(ds); };
}

QString TDM_db_uriage::INSERT_T_N_MIDASHI()
{
    return reserve("STR_GET_N_GROUP_ID", "T_N_MIDASHI", "N_GROUP_ID", 22, "receipt number reservation");
}

QString TDM_db_uriage::RESERVE_N_GROUP_ID()
{
    return reserveWithRetry([this] { return INSERT_T_N_MIDASHI(); });
}

const QString& TDM_db_uriage::nyukinReserveFailure()
{
    static const QString text = u"入金No取得に失敗しました。再度実行してください。"_s;
    return text;
}

bool TDM_db_uriage::NYUKIN_COMMIT()
{
    // The header holds the receipt's totals: held as read also when they did not change, and no line
    // is written into a receipt deleted meanwhile.
    return saveRecord(23, {CDS_NYUKIN, CDS_NYUKIN_SYU, CDS_N_MIDASHI}, "receipt save");
}

// The header's totals come from the allocation rows in CDS_NYUKIN, not from the kind lines.
// NYUKIN_COMMIT does not call this itself, so run it after the last change of the rows and before
// the save.
void TDM_db_uriage::NYUKIN_SUMS_SET()
{
    rowsums::putSums(*CDS_N_MIDASHI, *CDS_NYUKIN, {{"SUM_NYUKIN", "NYUKIN"}, {"SUM_TAX", "TAX"}, {"SUM_NYUKIN_KOMI", "NYUKIN_KOMI"}});
}

// This is also the list of names NYUKIN_DELETE accepts in `seen`: a column missing here cannot be
// compared before a delete.
const QStringList& TDM_db_uriage::receiptHeaderColumns()
{
    static const QStringList c = {u"CUST_ID"_s, u"NYUKIN_DATE"_s, u"NYUKIN"_s, u"TAX"_s, u"NYUKIN_KOMI"_s, u"BIKOU2"_s,
                                  u"TAX_KUBUN"_s, u"DENPYO_GROUP_ID"_s};
    return c;
}

// Deletes a receipt with its lines and allocation rows in one transaction. `seen` holds header
// values as the caller last showed them; an empty map skips the comparison and deletes whatever is
// stored now.
bool TDM_db_uriage::NYUKIN_DELETE(const QString& nGroupId, const QVariantMap& seen)
{
    // Checked before the transaction starts, so a wrong column name throws with nothing touched.
    // It signals a mistake in the calling code, not in the user's entry.
    for (auto it = seen.cbegin(); it != seen.cend(); ++it)
        if (!receiptHeaderColumns().contains(it.key()))
            throw std::logic_error("NYUKIN_DELETE: not a header column");
    return inTransaction(
        24,
        [&](sql::Transaction& tx) {
            // Another user's change since the list showed the receipt is not deleted unseen.
            if (!seen.isEmpty())
                holdAsSeen(tx, "T_N_MIDASHI", "N_GROUP_ID", nGroupId, seen);
            // The invoices this receipt was entered from lose their link; the purchase slip entered
            // with it stays.
            for (const QString& text : {u"UPDATE T_S_MIDASHI SET N_GROUP_ID = NULL WHERE N_GROUP_ID = :N_GROUP_ID"_s,
                                        u"DELETE FROM T_NYUKIN WHERE N_GROUP_ID = :N_GROUP_ID"_s,
                                        u"DELETE FROM T_NYUKIN_SYU WHERE N_GROUP_ID = :N_GROUP_ID"_s,
                                        u"DELETE FROM T_N_MIDASHI WHERE N_GROUP_ID = :N_GROUP_ID"_s}) {
                // The statements run in list order on the same transaction: the links first, then
                // the dependent rows, the header last, so that no row is left pointing at a header
                // already gone.
                sql::Query q(*conn_, text);
                q.setParam(u"N_GROUP_ID"_s, nGroupId);
                q.exec(&tx);
            }
            return true;
        },
        "receipt delete", Conflicts::Throw);
}

// Loads one receipt. All three sets are closed before the first gets the new number, so rows of
// two receipts do not stand open side by side. The header opens first, because the lines take
// their receipt number from it when they are posted.
void TDM_db_uriage::NYUKIN_OPEN(const QString& nGroupId)
{
    for (ClientDataSet* ds : {CDS_NYUKIN, CDS_NYUKIN_SYU, CDS_N_MIDASHI})
        ds->close();
    for (ClientDataSet* ds : {CDS_N_MIDASHI, CDS_NYUKIN, CDS_NYUKIN_SYU}) {
        ds->setParam(u"N_GROUP_ID"_s, nGroupId);
        ds->open();
    }
}

// Checks the current kind line and either returns true or throws; it never returns false. The
// ValidationError names the field to correct. A kind with both flags set and no due date first
// warns and is then refused.
bool TDM_db_uriage::CDS_NYUKIN_SYU_ERROR_CHK()
{
    ClientDataSet& ds = *CDS_NYUKIN_SYU;
    if (ds.fieldByName(u"N_KUBUN_ID"_s).asString().isEmpty())
        throw ValidationError(u"入金区分を選択してください。"_s, u"N_KUBUN_ID"_s);
    const QString kindId = ds.fieldByName(u"N_KUBUN_ID"_s).asString();
    // Reads a flag of the chosen kind straight from the kinds' list. Without the list it gives an
    // empty text, which matches no flag, so only the check for a missing kind remains.
    auto flag = [&](const char* column) {
        if (!DM_db_lookup)
            return QString();
        return DM_db_lookup->CDS_T_NYUKIN_KUBUN->lookup(u"N_KUBUN_ID"_s, {kindId}, QString::fromLatin1(column)).toString();
    };
    const bool noDate = ds.fieldByName(u"TEGATA_KIJITSU"_s).isNull();
    // A note without due date may be saved; it only stays out of the receipt schedule.
    if (noDate && flag("UKETE_FLG") == u"1")
        UiHooks::warn(u"期日を入力してください。\r\n※ 期日を入力しないと入金予定表に表示されません。"_s);
    if (noDate && flag("DENSAI_FLG") == u"1")
        throw ValidationError(u"期日を入力してください。"_s, u"TEGATA_KIJITSU"_s);
    return true;
}

// The check comes first: when it throws, neither number has been set on the line.
void TDM_db_uriage::CDS_NYUKIN_SYUBeforePost(ClientDataSet& ds)
{
    CDS_NYUKIN_SYU_ERROR_CHK();
    // Only a line without a number gets one, so that an edited line keeps its key and updates its
    // own row instead of turning into another.
    if (ds.fieldByName(u"N_SYU_ID"_s).asString().isEmpty())
        ds.fieldByName(u"N_SYU_ID"_s).setValue(nextSyuId());
    ds.fieldByName(u"N_GROUP_ID"_s).setValue(CDS_N_MIDASHI->fieldByName(u"N_GROUP_ID"_s).value());
}

void TDM_db_uriage::CDS_NYUKIN_SYUNYUKIN_KOMIChange(Field& field)
{
    ClientDataSet& ds = field.dataSet();
    const QString kind = ds.fieldByName(u"N_KUBUN_ID"_s).asString();
    // Row 01 of the allocation table: the lines' sum per kind and in all; row 02: the allocation less it.
    const Money all = rowsums::sumWithCurrent(ds, u"NYUKIN_KOMI"_s);
    const Money ofKind = rowsums::sumWithCurrent(
        ds, u"NYUKIN_KOMI"_s, [&kind](const ClientDataSet& row) { return row.fieldByName(u"N_KUBUN_ID"_s).asString() == kind; });
    if (!CDS_N_TMP->isActive())
        return;
    auto walk = CDS_N_TMP->clone(ClientDataSet::CloneMode::ResetView);
    if (!walk->locate(u"SORT_ID"_s, {int(TmpRow::ByProject)}))
        return;
    if (const Field* k = walk->field(nTmpField('K', kind))) {
        [[maybe_unused]] const Money difference = uriage::amount(*k).orZero() - ofKind;
    }
    [[maybe_unused]] const Money total = uriage::amount(walk->fieldByName(u"K_KEI"_s)).orZero() - all;
}

QString TDM_db_uriage::N_KUBUN_IDGetText(const Field& field) const
{
    return DM_db_m ? DM_db_m->referenceText(field, PickerKind::NyukinKubunList) : QString();
}

void TDM_db_uriage::N_KUBUN_IDSetText(Field& field, const QString& text)
{
    DM_db_m->enterReference(field, text, PickerKind::NyukinKubunList);
}
