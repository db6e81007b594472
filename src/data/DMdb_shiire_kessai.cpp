// Payment slips (支払伝票): the header, payment and discount lines of one slip in memory, the slip
// number reservation, save and delete, the figures the payment screen shows in its header, the
// discount tax split and the payment schedule's computed columns.
#include "DMdb_shiire.h"
#include "EntryRanges.h"
#include "ValidationError.h"
#include "KessaiChecks.h"

#include "ProjectLists.h"
#include "Rounding.h"
#include "RowSums.h"
#include "SlipRules.h"

#include <data/CodeEntry.h>
#include <data/DMdb_lookup.h>
#include <data/DMdb_m.h>
#include <data/DMdb_m_parts.h>
#include <data/UiHooks.h>
#include <dataset/SaveBatch.h>
#include <dataset/DataSetError.h>
#include <dataset/DisplaySuspender.h>
#include <sql/SqlError.h>

#include <QDebug>
#include <QSet>

using namespace Qt::StringLiterals;

namespace {

// Column and table names are kept as plain char literals so they can be listed in braces and
// looped over; this turns one into the QString that the dataset calls take.
QString n_DMdb_shiire_kessai(const char* s)
{
    return QString::fromLatin1(s);
}

// A payment kind's column by its id; empty when the kind or the lookup is missing.
QString kindValue(const QString& kubunId, const char* column)
{
    // A missing lookup module, a closed kind table or an absent column all give an empty string.
    // Callers compare the result with "1", so such a flag simply counts as not set and nothing is
    // thrown.
    ClientDataSet* kinds = DM_db_lookup ? DM_db_lookup->CDS_T_KESSAI_KUBUN : nullptr;
    if (kubunId.isEmpty() || !kinds || !kinds->isActive() || !kinds->field(n_DMdb_shiire_kessai(column)))
        return {};
    try {
        const QVariant v = kinds->lookup(u"KES_KUBUN_ID"_s, {kubunId}, n_DMdb_shiire_kessai(column));
        return v.isValid() && !v.isNull() ? v.toString() : QString();
    } catch (const std::exception& e) {
        qWarning() << "payment kind lookup failed:" << e.what();
        return {};
    }
}

// The general form of kindValue for any lookup set. The result is an invalid QVariant when nothing
// can be looked up and may also be a null one when the column is empty, so callers test both
// before using it.
QVariant lookupValue(ClientDataSet* set, const QString& key, const QString& id, const QString& column)
{
    if (id.isEmpty() || !set || !set->isActive() || !set->field(column))
        return {};
    try {
        return set->lookup(key, {id}, column);
    } catch (const std::exception& e) {
        qWarning() << "lookup failed:" << e.what();
        return {};
    }
}

// The sum a one-row query answers; 0 when empty.
Money sumOf(sql::Query& q, sql::Transaction* tx)
{
    q.open(tx);
    // SUM over no matching rows still answers one row, holding NULL, so having a row is not enough
    // and the value itself is tested too. Parameters must be set before the call; the query is
    // closed again so that the module's shared queries can be reopened with the next values.
    const QVariant v = q.next() ? q.value(0) : QVariant();
    q.close();
    return v.isValid() && !v.isNull() ? Money(v.toDouble()) : Money::zero();
}

// Writes a null Money as an empty field rather than as 0, so that "no figure" and "zero" stay
// distinct on the screen.
void putMoney(Field& f, Money m)
{
    if (m.isNull())
        f.clear();
    else
        f.setValue(QVariant::fromValue(m));
}

// The reading side of putMoney: for arithmetic an empty amount counts as zero.
Money moneyOf_DMdb_shiire_kessai(const Field& f)
{
    return f.isNull() ? Money::zero() : f.asMoney();
}

// Enters edit mode only from Browse, so a header the user is already editing or inserting keeps
// its pending values. The callers post afterwards, which posts those pending values along with the
// computed figures.
void editHeader(ClientDataSet& h)
{
    if (h.state() == ClientDataSet::State::Browse)
        h.edit();
}

}  // namespace

// The id that stands for "no slip". INSERT_T_KES_MIDASHI answers it instead of throwing when no
// number could be reserved, so its result has to be compared with this before a slip is opened.
const QString& TDM_db_shiire::noKesGroupId()
{
    static const QString none = u"0000000000"_s;
    return none;
}

// Discount line ids are written without padding, 12 as "12", unlike slip numbers, which go through
// formatId. Sorting them as numbers therefore needs kesNebikiOrder; as plain text "10" would come
// before "9".
QString TDM_db_shiire::KES_NEBIKI_ID_TEXT(qint64 newId)
{
    return QString::number(newId);
}

QString TDM_db_shiire::kesNebikiOrder()
{
    // Plain numbers without leading zeros: the shorter number is the smaller one.
    return u"CHAR_LENGTH(KES_NEBIKI_ID), KES_NEBIKI_ID"_s;
}

namespace {

// A dataset of one payment slip's rows: saved only as it was read, as every record is.
ClientDataSet* slipRows(sql::Connection* conn, QObject* owner, const QString& sqlText, const char* table, const char* key)
{
    // The SQL given here must have a :KES_GROUP_ID parameter, because KESSAI_OPEN sets it on each
    // of the three slip datasets before opening them.
    auto* ds = new ClientDataSet(conn, owner);
    ds->setCommandText(sqlText);
    ds->setUpdateTable(n_DMdb_shiire_kessai(table));
    ds->setKeyFields(n_DMdb_shiire_kessai(key));
    // The update compares the columns as they were read, so a row another user has changed in the
    // meantime is not overwritten. KESSAI_COMMIT relies on this to detect conflicts.
    ds->setUpdateMode(ClientDataSet::UpdateMode::WhereAll);
    return ds;
}

void moneyFormats(ClientDataSet& ds, std::initializer_list<const char*> names)
{
    // Columns the dataset does not have are skipped. Thousands are grouped for display but left
    // out in the editor, so 1,234,567 is edited as 1234567.
    for (const char* m : names)
        if (Field* f = ds.field(n_DMdb_shiire_kessai(m))) {
            f->setDisplayFormat(u",0"_s);
            f->setEditFormat(u"0"_s);
        }
}

// A lookup field whose key field has the name of the looked-up dataset's key.
void addLookup(ClientDataSet* ds, const char* name, const char* key, ClientDataSet* set, const char* result, int size)
{
    FieldDef d = FieldDef::lookup(n_DMdb_shiire_kessai(name), n_DMdb_shiire_kessai(key), set, n_DMdb_shiire_kessai(key),
                                  n_DMdb_shiire_kessai(result));
    d.size = size;
    ds->addField(d);
}

// Adds SUM_KESSAI, SUM_TAX and SUM_KESSAI_KOMI over the rows in memory. The after-post handlers
// read SUM_KESSAI_KOMI by that name, so the prefix must not change.
void addSums(ClientDataSet* ds)
{
    for (const char* a : {"KESSAI", "TAX", "KESSAI_KOMI"})
        ds->addField(FieldDef::aggregate(u"SUM_"_s + n_DMdb_shiire_kessai(a), u"SUM(%1)"_s.arg(n_DMdb_shiire_kessai(a))))
            .setDisplayFormat(u",0"_s);
}

// The code and name of a row's id in a lookup, both empty when it is not there.
QVariantList codeAndName(ClientDataSet* set, const char* key, const QString& id, const char* columns)
{
    // The columns argument has to name exactly two columns separated by a semicolon; a result of
    // any other size is dropped. Callers use value(0) and value(1), which give invalid values on
    // an empty list, so an unknown id leaves both fields empty.
    if (!set || !set->isActive())
        return {};
    const QVariantList v = set->lookup(n_DMdb_shiire_kessai(key), {id}, n_DMdb_shiire_kessai(columns)).toList();
    return v.size() == 2 ? v : QVariantList();
}

// The names of the projects and work types the discount lines were saved with.
void fillDiscountNames(ClientDataSet& ds)
{
    // The four fields exist only in memory and the query does not bring them, so they are filled
    // row by row after each open. The walk edits through a clone to leave the dataset's own cursor
    // alone, and display updates are suspended meanwhile.
    DisplaySuspender quiet(ds);
    auto walk = ds.clone(ClientDataSet::CloneMode::ResetView);
    for (walk->first(); !walk->eof(); walk->next()) {
        const QVariantList k = codeAndName(DM_db_lookup ? DM_db_lookup->CDS_T_KOJI : nullptr, "KOJI_ID",
                                           walk->fieldByName(u"KOJI_ID"_s).asString(), "KOJI_CD;KOJI_NAME_S");
        const QVariantList w = codeAndName(DM_db_lookup ? DM_db_lookup->CDS_T_KOSYU : nullptr, "KOSYU_ID",
                                           walk->fieldByName(u"KOSYU_ID"_s).asString(), "KOSYU_CD;KOSYU_NAME");
        walk->edit();
        walk->fieldByName(u"KOJI_CD"_s).setValue(k.value(0));
        walk->fieldByName(u"KOJI_NAME_S"_s).setValue(k.value(1));
        walk->fieldByName(u"KOSYU_CD"_s).setValue(w.value(0));
        walk->fieldByName(u"KOSYU_NAME"_s).setValue(w.value(1));
        walk->post();
    }
    ds.first();
}

}  // namespace

void TDM_db_shiire::createPaymentDataSets()
{
    // DM_db_lookup has to exist before this runs. The builders add their lookup fields only when
    // it does, and nothing here adds them later.
    createPaymentHeader();
    createPaymentLines();
    createDiscountLines();
    // The receipt lines handed on when the slip was opened.
    CDS_UKETE_TMP = new ClientDataSet(conn_, this);
    CDS_UKETE_TMP->addField(FieldDef::data(u"N_SYU_ID"_s, FieldType::Text, 10));
    createPaymentSchedule();
    createPaymentLists();
}

void TDM_db_shiire::createPaymentHeader()
{
    CDS_KES_MIDASHI = slipRows(conn_, this, u"SELECT * FROM T_KES_MIDASHI WHERE KES_GROUP_ID = :KES_GROUP_ID"_s, "T_KES_MIDASHI",
                               "KES_GROUP_ID");
    if (DM_db_lookup) {
        addLookup(CDS_KES_MIDASHI, "GYOSYA_CD", "GYOSYA_ID", DM_db_lookup->CDS_T_GYOSYA, "GYOSYA_CD", 10);
        addLookup(CDS_KES_MIDASHI, "GYOSYA_NAME_S", "GYOSYA_ID", DM_db_lookup->CDS_T_GYOSYA, "GYOSYA_NAME_S", 40);
    }
    // These figures are not columns of T_KES_MIDASHI. CALC_SHIIRE_KOMI fills the last three, and
    // the after-post handlers of the payment and discount lines fill NEBIKI_KOMI and SAI.
    for (const char* m : {"NEBIKI_KOMI", "SAI", "SHIIRE_KOMI", "KURIKOSHI_KOMI", "MIHARAI_KOMI"})
        CDS_KES_MIDASHI->addField(FieldDef::inMemory(n_DMdb_shiire_kessai(m), FieldType::Money));
    // The columns come from SELECT *, so formats and handlers are attached after each open, when
    // the fields are there. The handlers are assigned, not added, so reopening replaces them
    // instead of stacking them up.
    CDS_KES_MIDASHI->afterOpen.add([this](ClientDataSet& ds) {
        moneyFormats(ds, {"KESSAI", "TAX", "KESSAI_KOMI", "NEBIKI_KOMI", "SAI", "SHIIRE_KOMI", "KURIKOSHI_KOMI", "MIHARAI_KOMI"});
        // The formatted slip number is for display only; an editor gets the stored id unchanged.
        ds.fieldByName(u"KES_GROUP_ID"_s).onGetText = [](const Field& x, bool display) {
            return display ? GROUP_IDGetText(x.value()) : x.asString();
        };
        Field& g = ds.fieldByName(u"GYOSYA_ID"_s);
        g.onGetText = [this](const Field& x, bool) { return GYOSYA_IDGetText(x); };
        g.onSetText = [this](Field& x, const QString& t) { GYOSYA_IDSetText(x, t); };
        ds.fieldByName(u"KESSAI_DATE"_s).onSetText = [this](Field& x, const QString& t) { CHK_STRTODATE(x, t); };
    });
}

void TDM_db_shiire::createPaymentLines()
{
    CDS_KES_SYU = slipRows(conn_, this, u"SELECT * FROM T_KES_SYU WHERE KES_GROUP_ID = :KES_GROUP_ID ORDER BY KES_SYU_ID"_s,
                           "T_KES_SYU", "KES_SYU_ID");
    if (DM_db_lookup) {
        ClientDataSet* kinds = DM_db_lookup->CDS_T_KESSAI_KUBUN;
        addLookup(CDS_KES_SYU, "KES_KUBUN_CD", "KES_KUBUN_ID", kinds, "KES_KUBUN_CD", 10);
        addLookup(CDS_KES_SYU, "KES_KUBUN", "KES_KUBUN_ID", kinds, "KES_KUBUN", 40);
        // The kind's flags are carried into each line as lookup fields, so handlers can read them
        // from the current row. CDS_KES_SYUN_SYU_IDSetText does this with MAWASHI_FLG.
        for (const char* flag : {"MAWASHI_FLG", "SHITE_FLG", "J_DENSAI_FLG", "H_DENSAI_FLG"})
            addLookup(CDS_KES_SYU, flag, "KES_KUBUN_ID", kinds, flag, 2);
    }
    addSums(CDS_KES_SYU);
    CDS_KES_SYU->afterOpen.add(&entryranges::declare);
    CDS_KES_SYU->afterOpen.add([this](ClientDataSet& ds) {
        moneyFormats(ds, {"KESSAI", "TAX", "KESSAI_KOMI"});
        ds.fieldByName(u"KES_KUBUN_ID"_s).onChange = [this](Field& x) { CDS_KES_SYUKES_KUBUN_IDChange(x); };
        ds.fieldByName(u"KESSAI_KOMI"_s).onChange = [this](Field&) { checkPaymentTotals(); };
        dmparts::labelFields(ds, {{"KESSAI_KOMI", "金額"}, {"BIKOU", "備考"}, {"TEGATA_NO", "記録番号"}, {"TEGATA_KIJITSU", "期日"}});
        Field& note = ds.fieldByName(u"N_SYU_ID"_s);
        note.onGetText = [this](const Field& x, bool) { return CDS_KES_SYUN_SYU_IDGetText(x); };
        note.onSetText = [this](Field& x, const QString& t) { CDS_KES_SYUN_SYU_IDSetText(x, t); };
        ds.fieldByName(u"TEGATA_KIJITSU"_s).onSetText = [this](Field& x, const QString& t) { CHK_STRTODATE(x, t); };
        // The kind chosen by its name in the grid's list or typed by its code.
        if (Field* name = ds.field(u"KES_KUBUN"_s))
            name->onSetText = [](Field& x, const QString& t) {
                // KES_KUBUN is itself a lookup result, so the entry is turned into KES_KUBUN_ID
                // and the name follows from that. Text matching no kind clears the id, and
                // CDS_KES_SYU_ERROR_CHK then refuses to post the line.
                Field& id = x.dataSet().fieldByName(u"KES_KUBUN_ID"_s);
                const QVariant found = dmparts::kindOfText(DM_db_lookup ? DM_db_lookup->CDS_T_KESSAI_KUBUN : nullptr, t, "KES_KUBUN",
                                                           "KES_KUBUN_CD", "KES_KUBUN_ID");
                if (found.isValid())
                    id.setValue(found);
                else
                    id.clear();
            };
    });
    CDS_KES_SYU->beforePost.add([this](ClientDataSet& ds) { CDS_KES_SYUBeforePost(ds); });
    CDS_KES_SYU->afterPost.add([this](ClientDataSet&) { CDS_KES_SYUAfterPost(); });
    // A deleted line changes the header totals just as a posted one does, so both events run the
    // same recalculation.
    CDS_KES_SYU->afterDelete.add([this](ClientDataSet&) { CDS_KES_SYUAfterPost(); });
}

void TDM_db_shiire::createDiscountLines()
{
    CDS_KES_NEBIKI = slipRows(conn_, this, u"SELECT * FROM T_KES_NEBIKI WHERE KES_GROUP_ID = :KES_GROUP_ID ORDER BY "_s + kesNebikiOrder(),
                              "T_KES_NEBIKI", "KES_NEBIKI_ID");
    // These are plain in-memory fields, not lookups. CDS_KES_NEBIKI_ERROR_CHK reads KOJI_NAME_S,
    // so a line whose project name has not been filled in cannot be posted.
    for (const auto& [name, size] : {std::pair{"KOJI_CD", 10}, std::pair{"KOJI_NAME_S", 400}, std::pair{"KOSYU_CD", 10},
                                     std::pair{"KOSYU_NAME", 200}})
        CDS_KES_NEBIKI->addField(FieldDef::inMemory(n_DMdb_shiire_kessai(name), FieldType::Text, size));
    if (DM_db_lookup) {
        addLookup(CDS_KES_NEBIKI, "KAMOKU_NAME", "KAMOKU_ID", DM_db_lookup->CDS_T_KAMOKU, "KAMOKU_NAME", 40);
        addLookup(CDS_KES_NEBIKI, "HOJO_KAMOKU_CD", "HOJO_KAMOKU_ID", DM_db_lookup->CDS_T_HOJO_KAMOKU, "HOJO_KAMOKU_CD", 10);
        addLookup(CDS_KES_NEBIKI, "HOJO_KAMOKU_NAME", "HOJO_KAMOKU_ID", DM_db_lookup->CDS_T_HOJO_KAMOKU, "HOJO_KAMOKU_NAME", 120);
    }
    addSums(CDS_KES_NEBIKI);
    CDS_KES_NEBIKI->afterOpen.add(&entryranges::declare);
    CDS_KES_NEBIKI->afterOpen.add([this](ClientDataSet& ds) {
        moneyFormats(ds, {"KESSAI", "TAX", "KESSAI_KOMI"});
        Field& koji = ds.fieldByName(u"KOJI_ID"_s);
        koji.onGetText = [this](const Field& x, bool) { return KOJI_IDGetText(x); };
        koji.onSetText = [](Field& x, const QString& t) {
            if (!DM_db_m)
                throw std::logic_error("code entry without the main data module");
            DM_db_m->enterReference(x, t, PickerKind::KojiList, {.genkaIgai = true, .zaiko = true, .kyotsu = true});
        };
        koji.onChange = [this](Field& x) { KOJI_IDChange(x); };
        Field& kosyu = ds.fieldByName(u"KOSYU_ID"_s);
        kosyu.onGetText = [this](const Field& x, bool) { return KOSYU_IDGetText(x); };
        kosyu.onSetText = [this](Field& x, const QString& t) { KOSYU_IDSetText(x, t); };
        kosyu.onChange = [this](Field& x) { KOSYU_IDChange(x); };
        Field& hojo = ds.fieldByName(u"HOJO_KAMOKU_ID"_s);
        hojo.onGetText = [this](const Field& x, bool) { return CDS_KES_NEBIKIHOJO_KAMOKU_IDGetText(x); };
        hojo.onSetText = [this](Field& x, const QString& t) { CDS_KES_NEBIKIHOJO_KAMOKU_IDSetText(x, t); };
        hojo.onChange = [this](Field& x) { CDS_KES_NEBIKIHOJO_KAMOKU_IDChange(x); };
        // Amount and rate share one handler, which sets TAX; the change of TAX then sets KESSAI
        // through CDS_KES_NEBIKITAXChange. A tax typed by hand enters the chain at that second
        // step and is not computed again.
        ds.fieldByName(u"KESSAI_KOMI"_s).onChange = [this](Field& x) { CDS_KES_NEBIKIKESSAI_KOMIChange(x); };
        ds.fieldByName(u"TAX_RITSU"_s).onChange = [this](Field& x) { CDS_KES_NEBIKIKESSAI_KOMIChange(x); };
        ds.fieldByName(u"TAX"_s).onChange = [this](Field& x) { CDS_KES_NEBIKITAXChange(x); };
        dmparts::labelFields(ds, {{"KESSAI_KOMI", "値引金額"}, {"TAX", "税抜金額"}, {"TAX_RITSU", "税率"}});
        fillDiscountNames(ds);
    });
    CDS_KES_NEBIKI->onNewRecord.add([this](ClientDataSet& ds) { CDS_KES_NEBIKINewRecord(ds); });
    CDS_KES_NEBIKI->beforePost.add([this](ClientDataSet& ds) { CDS_KES_NEBIKIBeforePost(ds); });
    CDS_KES_NEBIKI->afterPost.add([this](ClientDataSet&) { CDS_KES_NEBIKIAfterPost(); });
    CDS_KES_NEBIKI->afterDelete.add([this](ClientDataSet&) { CDS_KES_NEBIKIAfterPost(); });
}

void TDM_db_shiire::createPaymentSchedule()
{
    CDS_KESSAI_YOTEI = new ClientDataSet(conn_, this);
    // One row per vendor, without the all-zero id. SORT_ID and KESSAI_DATE are selected as
    // constants to give each row a writable place for them; CDS_KESSAI_YOTEICalcFields later tells
    // rows apart by SORT_ID.
    CDS_KESSAI_YOTEI->setCommandText(
        u"SELECT G.GYOSYA_ID, G.GYOSYA_CD, G.GYOSYA_NAME_S, G.GYOSYA_NAME_KANA, G.KUBUN, G.SYOZOKU_ID, S.SYOZOKU_CD, "
        "S.SYOZOKU_NAME, G.SHIMEBI, G.KESSAI_TSUKI, G.KESSAIBI, G.KAISHI_ZANDAKA, CAST(0 AS INTEGER) AS SORT_ID, "
        "CAST(NULL AS TIMESTAMP) AS KESSAI_DATE "
        "FROM T_GYOSYA G LEFT JOIN T_G_SYOZOKU S ON S.SYOZOKU_ID = G.SYOZOKU_ID "
        "WHERE G.GYOSYA_ID > '0000000000' ORDER BY G.KUBUN, G.SYOZOKU_ID, G.GYOSYA_CD"_s);
    CDS_KESSAI_YOTEI->addField(FieldDef::inMemory(u"OUT_KESSAIBI"_s, FieldType::Text, 28));
    for (const char* m : {"SEIKYU", "KESSAI", "TEGATA", "GOKEI"})
        CDS_KESSAI_YOTEI->addField(FieldDef::inMemory(n_DMdb_shiire_kessai(m), FieldType::Money)).setDisplayFormat(u",0.####"_s);
    for (const char* m : {"DENPYO_Y", "DENPYO_M", "SORT_COLUMN"})
        CDS_KESSAI_YOTEI->addField(FieldDef::inMemory(n_DMdb_shiire_kessai(m), FieldType::Int32));
    for (const char* m : {"KURIKOSHI_S", "KURIKOSHI_N", "KURIKOSHI", "SYOKEI"})
        CDS_KESSAI_YOTEI->addField(FieldDef::inMemory(n_DMdb_shiire_kessai(m), FieldType::Money)).setDisplayFormat(u",0.##"_s);
    CDS_KESSAI_YOTEI->onCalcFields.add([this](ClientDataSet& ds) { CDS_KESSAI_YOTEICalcFields(ds); });

    // The schedule's sums per vendor.
    SQLQ_YOTEI_SEIKYU.setSql(u"SELECT SUM(KINGAKU_KOMI) AS KINGAKU FROM T_DENPYO WHERE GYOSYA_ID = :GYOSYA_ID "
                             "AND DENPYO_Y = :DENPYO_Y AND DENPYO_M = :DENPYO_M AND"_s + slip::vendorLineCondition());
    // The period leaves out S_DATE and includes E_DATE, which fits the balance query
    // SQLQ_YOTEI_ZAN_N with its "<= S_DATE". With S_DATE January 31 and E_DATE February 28, a
    // payment of January 31 belongs to the carried balance and one of February 28 to the period,
    // so none counts twice.
    SQLQ_YOTEI_KESSAI.setSql(u"SELECT SUM(KESSAI_KOMI) AS KINGAKU FROM T_KES_MIDASHI WHERE GYOSYA_ID = :GYOSYA_ID "
                             "AND KESSAI_DATE > :S_DATE AND KESSAI_DATE <= :E_DATE"_s);
    // Sums per vendor and due date, with both ends of the range included. A line without a due
    // date never satisfies the comparison and is left out, which is what the warning in
    // CDS_KES_SYU_ERROR_CHK tells the user.
    SQLQ_YOTEI_TEGATA.setSql(u"SELECT M.GYOSYA_ID, S.TEGATA_KIJITSU, SUM(S.KESSAI_KOMI) AS KINGAKU "
                             "FROM T_KES_SYU S JOIN T_KES_MIDASHI M ON M.KES_GROUP_ID = S.KES_GROUP_ID "
                             "JOIN T_KESSAI_KUBUN K ON K.KES_KUBUN_ID = S.KES_KUBUN_ID "
                             "WHERE S.TEGATA_KIJITSU >= :S_TEGATA_KIJITSU AND S.TEGATA_KIJITSU <= :E_TEGATA_KIJITSU "
                             "GROUP BY M.GYOSYA_ID, S.TEGATA_KIJITSU ORDER BY M.GYOSYA_ID, S.TEGATA_KIJITSU"_s);
    // This query and SQLQ_YOTEI_ZAN_N are also run by CALC_SHIIRE_KOMI, so a change to their date
    // limits alters the slip header as well as the schedule. The text ends in AND without a blank,
    // so vendorLineCondition() has to supply its own.
    SQLQ_YOTEI_ZAN_S.setSql(u"SELECT SUM(KINGAKU_KOMI) AS KURIKOSHI_S FROM T_DENPYO WHERE GYOSYA_ID = :GYOSYA_ID "
                            "AND DENPYO_DATE <= :S_DATE AND"_s + slip::vendorLineCondition());
    SQLQ_YOTEI_ZAN_N.setSql(u"SELECT SUM(KESSAI_KOMI) AS KURIKOSHI_N FROM T_KES_MIDASHI WHERE GYOSYA_ID = :GYOSYA_ID "
                            "AND KESSAI_DATE <= :S_DATE"_s);
}

void TDM_db_shiire::createPaymentLists()
{
    // The list datasets get no command text here; whoever opens one has to set it first. That is
    // why the handler below asks for each column with field() and skips those the chosen SELECT
    // does not bring.
    CDS_Q_KESSAI = new ClientDataSet(conn_, this);
    CDS_KESSAI_SYU = new ClientDataSet(conn_, this);
    CDS_KESSAI_SYU->addField(FieldDef::aggregate(u"SUM_KESSAI_KOMI"_s, u"SUM(KESSAI_KOMI)"_s)).setDisplayFormat(u",0"_s);
    CDS_KESSAI_SYU->afterOpen.add([this](ClientDataSet& ds) {
        if (Field* f = ds.field(u"KES_GROUP_ID"_s))
            f->onGetText = [](const Field& x, bool display) { return display ? GROUP_IDGetText(x.value()) : x.asString(); };
        if (Field* f = ds.field(u"GYOSYA_ID"_s)) {
            f->onGetText = [this](const Field& x, bool) { return GYOSYA_IDGetText(x); };
            f->onSetText = [this](Field& x, const QString& t) { GYOSYA_IDSetText(x, t); };
        }
    });
    CDS_SHITE = new ClientDataSet(conn_, this);
    CDS_SHITE->addField(FieldDef::aggregate(u"SUM_KESSAI_KOMI"_s, u"SUM(KESSAI_KOMI)"_s)).setDisplayFormat(u",0"_s);
    CDS_MIHARAI_ICHIRAN = new ClientDataSet(conn_, this);
}

// ---- reservation, open, save, delete ----------------------------------------------------------

QString TDM_db_shiire::INSERT_T_KES_MIDASHI()
{
    // The reservation needs a transaction of its own that is committed at once, so it is refused
    // while another one is running on this connection.
    if (conn_->inTransaction())
        return noKesGroupId();
    try {
        // A number another user is taking fails at once; the caller tries again a second later.
        sql::TransactionOptions o;
        o.wait = false;
        auto tx = conn_->startTransaction(29, o);
        sql::Query maxId(*conn_, u"SELECT MAXID FROM STR_GET_KES_GROUP_ID"_s);
        maxId.open(tx.get());
        const QVariant v = maxId.next() ? maxId.value(0) : QVariant();
        maxId.close();
        // Without a highest number yet, counting starts at 1; with MAXID 41 the new slip becomes
        // 42. The result is thus never the all-zero id that means failure.
        const qint64 next = v.isValid() && !v.isNull() ? v.toLongLong() + 1 : 1;
        const QString id = TDM_db_m::formatId(next);
        // The number is reserved by committing a header row that holds nothing but its id. The
        // slip is then opened on that row, and the row stays in the table until KESSAI_DELETE
        // removes it, even if the user enters nothing.
        sql::Query ins(*conn_, u"INSERT INTO T_KES_MIDASHI (KES_GROUP_ID) VALUES (:KES_GROUP_ID)"_s);
        ins.setParam(u"KES_GROUP_ID"_s, id);
        ins.exec(tx.get());
        tx->commit();
        return id;
    } catch (const sql::DbError& e) {
        qInfo().noquote() << "payment number reservation failed:" << e.message();
        return noKesGroupId();
    }
}

void TDM_db_shiire::KESSAI_OPEN(const QString& kesGroupId)
{
    // Closing drops unsaved edits, and the parameter has to be set before each open. The in-memory
    // figures of the header are not computed here; the SHIIRE, MIHARAI and KURIKOSHI ones need a
    // call of CALC_SHIIRE_KOMI.
    for (ClientDataSet* ds : {CDS_KES_MIDASHI, CDS_KES_SYU, CDS_KES_NEBIKI}) {
        ds->close();
        ds->setParam(u"KES_GROUP_ID"_s, kesGroupId);
        ds->open();
    }
    // Has to follow the open of CDS_KES_SYU and come before any editing: it records the receipt
    // lines the slip holds as stored, which can no longer be told once the user has changed
    // N_SYU_ID.
    UKETE_TMP_LOAD();
}

void TDM_db_shiire::UKETE_TMP_LOAD()
{
    if (CDS_UKETE_TMP->isActive())
        CDS_UKETE_TMP->emptyDataSet();
    else
        CDS_UKETE_TMP->createDataSet();
    if (!CDS_KES_SYU->isActive())
        return;
    // Each receipt line is listed once and lines without one are skipped: ids A, A and empty give
    // the single row A.
    QSet<QString> seen;
    auto walk = CDS_KES_SYU->clone(ClientDataSet::CloneMode::ResetView);
    for (walk->first(); !walk->eof(); walk->next()) {
        const QString id = walk->fieldByName(u"N_SYU_ID"_s).asString();
        if (id.isEmpty() || seen.contains(id))
            continue;
        seen.insert(id);
        CDS_UKETE_TMP->append();
        CDS_UKETE_TMP->fieldByName(u"N_SYU_ID"_s).setValue(id);
        CDS_UKETE_TMP->post();
    }
}

// Releases the receipt lines of CDS_UKETE_TMP, marks those of the endorsed-note and transferred-
// receivable lines and saves the slip's three datasets, all in one transaction. A receipt line no
// longer held (another slip took it), or a slip another user changed or deleted since it was read,
// rolls everything back and throws ApplyConflict.
bool TDM_db_shiire::KESSAI_COMMIT()
{
    SaveBatch save(*conn_, 30, u"payment save"_s);
    save.add(*CDS_KES_NEBIKI).add(*CDS_KES_SYU).add(*CDS_KES_MIDASHI);
    save.before([this](sql::Transaction& tx) { passReceiptLinesOn(tx); });
    // When the save is not done, CDS_UKETE_TMP keeps its old content, so the next attempt still
    // releases the lines that the stored slip holds.
    if (!save.run().doneOrThrow())
        return false;
    // A second save from the same screen releases what this one handed on.
    UKETE_TMP_LOAD();
    return true;
}

// Works in two passes, and their order matters. A receipt line that stays on the slip still bears
// the mark of the last save, and the second pass takes only unmarked lines, so without the release
// a repeated save would refuse itself. If the slip held A and B and now holds B and C, A and B are
// released, then B and C are marked, and A is free for another slip.
void TDM_db_shiire::passReceiptLinesOn(sql::Transaction& tx)
{
    sql::Query release(*conn_, u"UPDATE T_NYUKIN_SYU SET TEGATA_SUMI_FLG = NULL WHERE N_SYU_ID = :N_SYU_ID"_s);
    if (CDS_UKETE_TMP->isActive()) {
        auto used = CDS_UKETE_TMP->clone(ClientDataSet::CloneMode::ResetView);
        for (used->first(); !used->eof(); used->next()) {
            release.setParam(u"N_SYU_ID"_s, used->fieldByName(u"N_SYU_ID"_s).asString());
            release.exec(&tx);
        }
    }
    // An instrument is passed on once: only a line still held takes the mark. One another slip took
    // meanwhile (or that is gone) undoes the whole save.
    sql::Query mark(*conn_, u"UPDATE T_NYUKIN_SYU SET TEGATA_SUMI_FLG = :FLG WHERE N_SYU_ID = :N_SYU_ID "
                            "AND TEGATA_SUMI_FLG IS NULL"_s);
    // Walks the lines as they now stand on the screen, including those not yet saved, whereas the
    // release above went by the list taken at opening or at the last save.
    auto walk = CDS_KES_SYU->clone(ClientDataSet::CloneMode::ResetView);
    for (walk->first(); !walk->eof(); walk->next()) {
        const QString id = walk->fieldByName(u"N_SYU_ID"_s).asString();
        if (id.isEmpty())
            continue;
        const QString kind = walk->fieldByName(u"KES_KUBUN_ID"_s).asString();
        // A kind with both flags marks the line as transferred: the transfer is the last mark the
        // line takes.
        QString flag;
        if (kindValue(kind, "J_DENSAI_FLG") == u"1")
            flag = u"譲渡"_s;
        else if (kindValue(kind, "MAWASHI_FLG") == u"1")
            flag = u"回し手形"_s;
        // Kinds with neither flag do not pass the receipt on, so its line stays released.
        if (flag.isEmpty())
            continue;
        mark.setParam(u"FLG"_s, flag);
        mark.setParam(u"N_SYU_ID"_s, id);
        // The count of updated rows is the test for "still held": 0 means the line is gone or
        // already marked. That also happens when two lines of this slip name the same receipt
        // line, because the first takes the mark and the second finds none free.
        if (mark.exec(&tx) != 1) {
            qInfo().noquote() << "payment save refused: receipt line" << id << "is no longer held";
            throw ApplyConflict(u"T_NYUKIN_SYU "_s + id);
        }
    }
}

bool TDM_db_shiire::KESSAI_DELETE(const QString& kesGroupId)
{
    if (conn_->inTransaction())
        return false;
    try {
        auto tx = conn_->startTransaction(31);
        // The order is needed: the receipt lines are found through T_KES_SYU, so they must be
        // released before those rows are deleted, and the header goes last. The statements work on
        // the stored rows, not on the open datasets, and one transaction covers all five, so a
        // failure leaves the slip whole.
        for (const QString& text :
             {u"UPDATE T_DENPYO SET KES_GROUP_ID = NULL WHERE KES_GROUP_ID = :KES_GROUP_ID"_s,
              u"UPDATE T_NYUKIN_SYU SET TEGATA_SUMI_FLG = NULL WHERE N_SYU_ID IN (SELECT N_SYU_ID FROM T_KES_SYU "
              "WHERE KES_GROUP_ID = :KES_GROUP_ID AND N_SYU_ID IS NOT NULL)"_s,
              u"DELETE FROM T_KES_NEBIKI WHERE KES_GROUP_ID = :KES_GROUP_ID"_s,
              u"DELETE FROM T_KES_SYU WHERE KES_GROUP_ID = :KES_GROUP_ID"_s,
              u"DELETE FROM T_KES_MIDASHI WHERE KES_GROUP_ID = :KES_GROUP_ID"_s}) {
            sql::Query q(*conn_, text);
            q.setParam(u"KES_GROUP_ID"_s, kesGroupId);
            q.exec(tx.get());
        }
        tx->commit();
        return true;
    } catch (const sql::DbError& e) {
        qInfo().noquote() << "payment delete failed:" << e.message();
        return false;
    }
}

namespace Kessai {

bool KESSAI_REF_EXISTS(TDM_db_shiire& module, Ref ref, const QString& id)
{
    // A new Ref value needs its own case here; otherwise text stays null and the query has no SQL.
    const char* text = nullptr;
    switch (ref) {
    case Ref::Vendor: text = "SELECT COUNT(*) AS SU FROM T_GYOSYA WHERE GYOSYA_ID = :ID"; break;
    case Ref::SubAccount: text = "SELECT COUNT(*) AS SU FROM T_HOJO_KAMOKU WHERE HOJO_KAMOKU_ID = :ID"; break;
    case Ref::Project: text = "SELECT COUNT(*) AS SU FROM T_KOJI WHERE KOJI_ID = :ID"; break;
    case Ref::WorkType: text = "SELECT COUNT(*) AS SU FROM T_KOSYU WHERE KOSYU_ID = :ID"; break;
    }
    sql::Connection& conn = module.SQLQ_TMP.connection();
    sql::Query q(conn, QString::fromLatin1(text));
    q.setParam(u"ID"_s, id);
    // Runs in the connection's current transaction, so a check made during a save also sees that
    // save's own uncommitted changes.
    q.open(conn.transaction());
    const int n = q.next() ? q.value(0).toInt() : 0;
    q.close();
    return n > 0;
}

// Gives the vendor's TAX_HASU as text. An empty vendor id, a failed read and an empty column all
// come back as an empty string, so the caller cannot tell them apart and has to choose its own
// default.
QString KESSAI_TAX_KUBUN(const TDM_db_shiire& module, const QString& gyosyaId)
{
    bool failed = false;
    const QVariant v = gyosyaId.isEmpty() ? QVariant() : module.partnerValue(gyosyaId, u"TAX_HASU"_s, &failed);
    return failed || !v.isValid() || v.isNull() ? QString() : v.toString();
}

}  // namespace Kessai

// ---- line checks and posting ------------------------------------------------------------------

// A refused line is thrown as a validation error, for the screen's guard to say; a due-dated kind
// without its date is only noted, the line is posted.
bool TDM_db_shiire::CDS_KES_SYU_ERROR_CHK()
{
    // The kind is tested first because the due-date check depends on its SHITE_FLG. When the kind
    // cannot be looked up the flag reads as empty, and no warning appears.
    ClientDataSet& ds = *CDS_KES_SYU;
    const QString kind = ds.fieldByName(u"KES_KUBUN_ID"_s).asString();
    if (kind.isEmpty())
        throw ValidationError(u"支払区分を選択してください。"_s, u"KES_KUBUN_ID"_s);
    if (kindValue(kind, "SHITE_FLG") == u"1" && ds.fieldByName(u"TEGATA_KIJITSU"_s).isNull())
        UiHooks::warn(u"期日を入力してください。\r\n※ 期日を入力しないと支払予定表に表示されません。"_s);
    return true;
}

bool TDM_db_shiire::CDS_KES_NEBIKI_ERROR_CHK()
{
    ClientDataSet& ds = *CDS_KES_NEBIKI;
    // Tests the looked-up names and not only the ids, so an id that no longer resolves to a
    // project or sub-account is refused like an empty one.
    if (ds.fieldByName(u"KOJI_NAME_S"_s).asString().isEmpty())
        throw ValidationError(u"工事を指定してください。"_s, u"KOJI_ID"_s);
    if (ds.fieldByName(u"KAMOKU_ID"_s).asString().isEmpty() || ds.fieldByName(u"HOJO_KAMOKU_NAME"_s).asString().isEmpty())
        throw ValidationError(u"値引科目を指定してください。"_s, u"HOJO_KAMOKU_ID"_s);
    return true;
}

void TDM_db_shiire::CDS_KES_SYUBeforePost(ClientDataSet& ds)
{
    // The check comes first so that a refused line uses up no number. Only a line without an id
    // gets one; an edited line keeps its own, which is its key in the table.
    CDS_KES_SYU_ERROR_CHK();
    if (ds.fieldByName(u"KES_SYU_ID"_s).asString().isEmpty())
        ds.fieldByName(u"KES_SYU_ID"_s).setValue(nextId(u"STR_GET_KES_SYU_ID"_s));
    ds.fieldByName(u"KES_GROUP_ID"_s).setValue(CDS_KES_MIDASHI->fieldByName(u"KES_GROUP_ID"_s).value());
}

void TDM_db_shiire::CDS_KES_NEBIKIBeforePost(ClientDataSet& ds)
{
    CDS_KES_NEBIKI_ERROR_CHK();
    // Passing the new id through toLongLong drops leading zeros, so "0000000012" would be stored
    // as "12", the form kesNebikiOrder counts on.
    if (ds.fieldByName(u"KES_NEBIKI_ID"_s).asString().isEmpty())
        ds.fieldByName(u"KES_NEBIKI_ID"_s).setValue(KES_NEBIKI_ID_TEXT(nextId(u"STR_GET_KES_NEBIKI_ID"_s).toLongLong()));
    // The line takes its slip number from the header at every post, so the header must be open on
    // the right slip before lines are entered.
    ds.fieldByName(u"KES_GROUP_ID"_s).setValue(CDS_KES_MIDASHI->fieldByName(u"KES_GROUP_ID"_s).value());
}

// ---- field handlers ---------------------------------------------------------------------------

QString TDM_db_shiire::GYOSYA_IDGetText(const Field& field) const
{
    // The field stores the id but shows the vendor's code; an id not found in the lookup shows as
    // empty.
    const QVariant v = lookupValue(DM_db_lookup ? DM_db_lookup->CDS_T_GYOSYA : nullptr, u"GYOSYA_ID"_s, field.asString(), u"GYOSYA_CD"_s);
    return v.isValid() && !v.isNull() ? v.toString() : QString();
}

void TDM_db_shiire::GYOSYA_IDSetText(Field& field, const QString& text)
{
    if (!DM_db_m)
        throw std::logic_error("code entry without the main data module");
    DM_db_m->enterReference(field, text, PickerKind::GyosyaList, {.partners = PickerScope::Partners::Suppliers});
}

void TDM_db_shiire::CDS_KES_SYUKES_KUBUN_IDChange(Field& field)
{
    // The kind decides whether and how a receipt line is marked in passReceiptLinesOn, so a
    // receipt chosen under the old kind is dropped. The note number, due date and amount stay in
    // the line.
    field.dataSet().fieldByName(u"N_SYU_ID"_s).clear();
}

QString TDM_db_shiire::CDS_KES_SYUN_SYU_IDGetText(const Field& field) const
{
    return GROUP_IDGetText(field.value());
}

void TDM_db_shiire::CDS_KES_SYUN_SYU_IDSetText(Field& field, const QString& text)
{
    ClientDataSet& ds = field.dataSet();
    // Empty text, or a kind without MAWASHI_FLG, removes the link and with it the number, due date
    // and amount that a receipt brings. BIKOU is kept, although choosing a receipt overwrites it.
    if (ds.fieldByName(u"MAWASHI_FLG"_s).asString().isEmpty() || text.isEmpty()) {
        for (const char* f : {"N_SYU_ID", "TEGATA_NO", "TEGATA_KIJITSU", "KESSAI_KOMI"})
            ds.fieldByName(n_DMdb_shiire_kessai(f)).clear();
        return;
    }
    // The picker always shows: a note number is no code to take at once.
    CodePickRequest r;
    r.kind = PickerKind::UketeList;
    r.code = text;
    // Limits the picker to the payment date of the slip; with the header closed an invalid QDate
    // is passed.
    const QDate upTo = CDS_KES_MIDASHI->isActive() ? CDS_KES_MIDASHI->fieldByName(u"KESSAI_DATE"_s).asDate() : QDate();
    r.scope.upTo = upTo;
    r.field = &field;
    r.chosenColumns = {u"TEGATA_NO"_s, u"TEGATA_KIJITSU"_s, u"NYUKIN_KOMI"_s, u"CUST_NAME_S"_s};
    // Runs only after a choice, and every column read here must be listed in chosenColumns, or its
    // value arrives invalid and empties the field. The dataset is captured by reference, so it has
    // to outlive the request. Setting KESSAI_KOMI also triggers the range check of the totals.
    r.onChosen = [&ds](const QVariantMap& row) {
        ds.fieldByName(u"TEGATA_NO"_s).setValue(row.value(u"TEGATA_NO"_s));
        ds.fieldByName(u"TEGATA_KIJITSU"_s).setValue(row.value(u"TEGATA_KIJITSU"_s));
        ds.fieldByName(u"KESSAI_KOMI"_s).setValue(row.value(u"NYUKIN_KOMI"_s));
        ds.fieldByName(u"BIKOU"_s).setValue(row.value(u"CUST_NAME_S"_s));
    };
    // The request leaves as an exception: nothing in the line has changed yet, and the code that
    // catches it has to show the picker.
    throw r;
}

void TDM_db_shiire::CDS_KES_NEBIKIHOJO_KAMOKU_IDChange(Field& field)
{
    // The account always follows from the sub-account and is not entered itself. An unknown
    // sub-account empties KAMOKU_ID, and the line check then refuses the post.
    const QVariant parent = lookupValue(DM_db_lookup ? DM_db_lookup->CDS_T_HOJO_KAMOKU : nullptr, u"HOJO_KAMOKU_ID"_s,
                                        field.asString(), u"KAMOKU_ID"_s);
    field.dataSet().fieldByName(u"KAMOKU_ID"_s).setValue(parent.isValid() && !parent.isNull() ? parent : QVariant());
}

QString TDM_db_shiire::CDS_KES_NEBIKIHOJO_KAMOKU_IDGetText(const Field& field) const
{
    const QVariant v = lookupValue(DM_db_lookup ? DM_db_lookup->CDS_T_HOJO_KAMOKU : nullptr, u"HOJO_KAMOKU_ID"_s,
                                   field.asString(), u"HOJO_KAMOKU_CD"_s);
    return v.isValid() && !v.isNull() ? v.toString() : QString();
}

void TDM_db_shiire::CDS_KES_NEBIKIHOJO_KAMOKU_IDSetText(Field& field, const QString& text)
{
    if (!DM_db_m)
        throw std::logic_error("code entry without the main data module");
    // Any account's sub-accounts: no account chosen beforehand.
    DM_db_m->enterReference(field, text, PickerKind::HojoKamokuList);
}

// ---- figures ----------------------------------------------------------------------------------

void TDM_db_shiire::CALC_SHIIRE_KOMI()
{
    // Fills three header figures. MIHARAI_KOMI is the opening balance plus purchases less payments
    // up to the closing date; KURIKOSHI_KOMI is what remains of it without the month's own
    // purchases. With an opening of 1,000, purchases of 5,000 of which 2,000 fall in this month,
    // and payments of 3,000, MIHARAI_KOMI is 3,000 and KURIKOSHI_KOMI 1,000.
    ClientDataSet& h = *CDS_KES_MIDASHI;
    if (!h.isActive() || h.isEmpty())
        return;
    editHeader(h);
    const Field& y = h.fieldByName(u"DENPYO_Y"_s);
    const Field& m = h.fieldByName(u"DENPYO_M"_s);
    // Without year and month there is no closing date, so the figures are emptied instead of
    // keeping those of an earlier choice.
    if (y.isNull() || m.isNull()) {
        for (const char* f : {"KURIKOSHI_KOMI", "SHIIRE_KOMI", "MIHARAI_KOMI"})
            h.fieldByName(n_DMdb_shiire_kessai(f)).clear();
        h.post();
        return;
    }
    const QString vendor = h.fieldByName(u"GYOSYA_ID"_s).asString();
    sql::Transaction* tx = conn_->transaction();
    // The month's purchases go by the voucher's DENPYO_Y and DENPYO_M, while the balance queries
    // below go by dates up to the closing day.
    sql::Query q(*conn_, u"SELECT SUM(KINGAKU_KOMI) AS SHIIRE_KOMI FROM T_DENPYO WHERE GYOSYA_ID = :GYOSYA_ID "
                         "AND DENPYO_Y = :DENPYO_Y AND DENPYO_M = :DENPYO_M AND"_s + slip::vendorLineCondition());
    q.setParam(u"GYOSYA_ID"_s, vendor);
    q.setParam(u"DENPYO_Y"_s, y.asInt());
    q.setParam(u"DENPYO_M"_s, m.asInt());
    const Money shiire = sumOf(q, tx);

    bool failed = false;
    const QVariant shimebi = partnerValue(vendor, u"SHIMEBI"_s, &failed);
    // A vendor whose closing day is empty or cannot be read is treated as closing at the end of
    // the month.
    const QString day = failed || shimebi.toString().isEmpty() ? slip::MonthEnd.toString() : shimebi.toString();
    const QDate closing = CALC_END_DATE(y.asInt(), m.asInt(), day);
    SQLQ_YOTEI_ZAN_S.setParam(u"GYOSYA_ID"_s, vendor);
    SQLQ_YOTEI_ZAN_S.setParam(u"S_DATE"_s, closing);
    const Money purchases = sumOf(SQLQ_YOTEI_ZAN_S, tx);
    SQLQ_YOTEI_ZAN_N.setParam(u"GYOSYA_ID"_s, vendor);
    SQLQ_YOTEI_ZAN_N.setParam(u"S_DATE"_s, closing);
    const Money paid = sumOf(SQLQ_YOTEI_ZAN_N, tx);
    bool noOpening = false;
    const QVariant opening = partnerValue(vendor, u"KAISHI_ZANDAKA"_s, &noOpening);
    // A missing or unreadable opening balance counts as zero, so the figures are still shown.
    const Money k = noOpening || !opening.isValid() || opening.isNull() ? Money::zero() : Money(opening.toDouble());

    const Money miharai = k + purchases - paid;
    putMoney(h.fieldByName(u"SHIIRE_KOMI"_s), shiire);
    putMoney(h.fieldByName(u"MIHARAI_KOMI"_s), miharai);
    putMoney(h.fieldByName(u"KURIKOSHI_KOMI"_s), miharai - shiire);
    h.post();
}

void TDM_db_shiire::CDS_KES_SYUAfterPost()
{
    ClientDataSet& h = *CDS_KES_MIDASHI;
    if (!h.isActive() || h.isEmpty())
        return;
    // Adds up all lines afresh after every post or delete, so no old amount has to be remembered.
    // Only kinds with NEBIKI_FLG count, and SAI is what the discount lines do not yet explain:
    // 5,000 in such kinds against discount lines of 3,000 gives SAI 2,000.
    Money total = Money::zero();
    auto walk = CDS_KES_SYU->clone(ClientDataSet::CloneMode::ResetView);
    for (walk->first(); !walk->eof(); walk->next())
        if (kindValue(walk->fieldByName(u"KES_KUBUN_ID"_s).asString(), "NEBIKI_FLG") == u"1")
            total += moneyOf_DMdb_shiire_kessai(walk->fieldByName(u"KESSAI_KOMI"_s));
    const QVariant lines = CDS_KES_NEBIKI->isActive() ? CDS_KES_NEBIKI->aggregate(u"SUM_KESSAI_KOMI"_s) : QVariant();
    const Money discounts = lines.isValid() && !lines.isNull() ? Money(lines.toDouble()) : Money::zero();
    editHeader(h);
    // A zero total leaves NEBIKI_KOMI empty, while SAI is written even when it is 0.
    putMoney(h.fieldByName(u"NEBIKI_KOMI"_s), total == Money::zero() ? Money::null() : total);
    putMoney(h.fieldByName(u"SAI"_s), total - discounts);
    h.post();
}

void TDM_db_shiire::CDS_KES_NEBIKIAfterPost()
{
    ClientDataSet& h = *CDS_KES_MIDASHI;
    if (!h.isActive() || h.isEmpty())
        return;
    const QVariant lines = CDS_KES_NEBIKI->aggregate(u"SUM_KESSAI_KOMI"_s);
    const Money discounts = lines.isValid() && !lines.isNull() ? Money(lines.toDouble()) : Money::zero();
    editHeader(h);
    // The discount lines do not alter NEBIKI_KOMI, so the value last set by CDS_KES_SYUAfterPost
    // is used, with empty read as zero. SAI reaches 0 when both sides agree.
    putMoney(h.fieldByName(u"SAI"_s), moneyOf_DMdb_shiire_kessai(h.fieldByName(u"NEBIKI_KOMI"_s)) - discounts);
    h.post();
}

void TDM_db_shiire::CDS_KES_NEBIKINewRecord(ClientDataSet& ds)
{
    ds.fieldByName(u"TAX_RITSU"_s).setValue(companyValue(u"TAX_RITSU"_s));
}

void TDM_db_shiire::CDS_KES_NEBIKIKESSAI_KOMIChange(Field& field)
{
    ClientDataSet& ds = field.dataSet();
    // The handler serves both KESSAI_KOMI and TAX_RITSU, so it fetches the amount by name and does
    // not take the field passed in for it.
    Field& komi = ds.fieldByName(u"KESSAI_KOMI"_s);
    Field& tax = ds.fieldByName(u"TAX"_s);
    if (komi.isNull()) {
        tax.clear();
        return;
    }
    // The rounding rule belongs to the slip, not to the line. A closed or empty header, or one
    // without TAX_KUBUN, falls back to TaxHasuRoundoff.
    QString rule = CDS_KES_MIDASHI->isActive() && !CDS_KES_MIDASHI->isEmpty()
                       ? CDS_KES_MIDASHI->fieldByName(u"TAX_KUBUN"_s).asString()
                       : QString();
    if (rule.isEmpty())
        rule = rounding::TaxHasuRoundoff.toString();
    try {
        const Money p = komi.asMoney();
        const Money r = moneyOf_DMdb_shiire_kessai(ds.fieldByName(u"TAX_RITSU"_s));
        const Money t = rounding::taxInPrice(p, r, rule);
        // Setting TAX brings KESSAI up to date through its own change handler: for a price of
        // 1,100 with a tax of 100, KESSAI becomes 1,000.
        putMoney(tax, t);
        checkPaymentTotals();
    } catch (const std::overflow_error&) {
        throw;  // beyond the money range: the value is refused, the line stays as it was
    } catch (const std::exception& e) {
        qInfo() << "discount tax failed:" << e.what();
        komi.clear();
        tax.clear();
        ds.fieldByName(u"KESSAI"_s).clear();
    }
}

void TDM_db_shiire::CDS_KES_NEBIKITAXChange(Field& field)
{
    ClientDataSet& ds = field.dataSet();
    try {
        // Keeps KESSAI + TAX = KESSAI_KOMI, whether the tax was computed or typed. An empty tax
        // counts as zero, so the whole price becomes the net amount.
        putMoney(ds.fieldByName(u"KESSAI"_s), moneyOf_DMdb_shiire_kessai(ds.fieldByName(u"KESSAI_KOMI"_s)) - moneyOf_DMdb_shiire_kessai(field));
    } catch (const std::overflow_error&) {
        throw;  // beyond the money range: the value is refused, the line stays as it was
    } catch (const std::exception& e) {
        qInfo() << "discount amount failed:" << e.what();
        field.clear();
        ds.fieldByName(u"KESSAI"_s).clear();
    }
}

void TDM_db_shiire::checkPaymentTotals()
{
    // The sums of the absolute amounts bound every total the lines feed, whatever their kinds: the
    // discount kinds' total (NEBIKI_KOMI), the discount lines' and the difference of the two (SAI).
    const Money lines = CDS_KES_SYU->isActive() ? rowsums::absSumWithCurrent(*CDS_KES_SYU, u"KESSAI_KOMI"_s) : Money::zero();
    const Money discounts =
        CDS_KES_NEBIKI->isActive() ? rowsums::absSumWithCurrent(*CDS_KES_NEBIKI, u"KESSAI_KOMI"_s) : Money::zero();
    // The result is not needed; the addition itself is the check, since it throws
    // std::overflow_error beyond the money range. Absolute amounts are used because lines of +600
    // and -600 net to 0, yet a total over only one of their kinds can reach 600.
    [[maybe_unused]] const Money both = lines + discounts;
}

void TDM_db_shiire::CDS_KESSAI_YOTEICalcFields(ClientDataSet& ds)
{
    // Rows with SORT_ID 1 are left as they were written; the carry-over rules below apply only to
    // the others.
    if (ds.fieldByName(u"SORT_ID"_s).asInt() == 1)
        return;
    Field& kurikoshi = ds.fieldByName(u"KURIKOSHI"_s);
    Field& syokei = ds.fieldByName(u"SYOKEI"_s);
    if (!ds.fieldByName(u"DENPYO_M"_s).isNull()) {
        ds.fieldByName(u"OUT_KESSAIBI"_s).setValue(ds.fieldByName(u"KESSAI_TSUKI"_s).asString() + ds.fieldByName(u"KESSAIBI"_s).asString());
        // The carried balance is the opening balance plus earlier purchases less earlier payments
        // and keeps its sign. SYOKEI, what is left after this period's payments, stops at zero:
        // 1,000 + 5,000 - 4,000 carries 2,000, and payments of 2,500 give SYOKEI 0, not -500.
        const Money k = moneyOf_DMdb_shiire_kessai(ds.fieldByName(u"KAISHI_ZANDAKA"_s)) + moneyOf_DMdb_shiire_kessai(ds.fieldByName(u"KURIKOSHI_S"_s)) -
                        moneyOf_DMdb_shiire_kessai(ds.fieldByName(u"KURIKOSHI_N"_s));
        putMoney(kurikoshi, k);
        const Money s = k - moneyOf_DMdb_shiire_kessai(ds.fieldByName(u"KESSAI"_s));
        putMoney(syokei, s < Money::zero() ? Money::zero() : s);
    } else {
        kurikoshi.clear();
        syokei.clear();
    }
    // Computed last because it builds on SYOKEI. In a row without a month SYOKEI is empty and
    // counts as zero, so GOKEI equals TEGATA.
    putMoney(ds.fieldByName(u"GOKEI"_s), moneyOf_DMdb_shiire_kessai(syokei) + moneyOf_DMdb_shiire_kessai(ds.fieldByName(u"TEGATA"_s)));
}

void TDM_db_shiire::KESSAI_YOTEI_OPEN()
{
    // Closing first makes the query run again. The in-memory columns come back empty, so the
    // schedule's sums have to be filled in anew after each call.
    CDS_KESSAI_YOTEI->close();
    CDS_KESSAI_YOTEI->open();
}
