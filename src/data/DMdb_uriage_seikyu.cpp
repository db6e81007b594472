// Invoice records: header and lines of one invoice, the number reservation, save and delete, the code
// entry of customer, project and contract, the line id and the billing periods.
#include "DMdb_uriage.h"
#include "EntryRanges.h"

#include "CodeEntry.h"
#include "ProjectLists.h"
#include "SlipRules.h"

#include <data/DMdb_lookup.h>
#include <data/DMdb_m.h>
#include <data/DMdb_m_parts.h>

#include <QDebug>

using namespace Qt::StringLiterals;

namespace {

// Keeps one invoice in two linked data sets, a header row and its lines, and carries it from
// number reservation through editing to save or delete. createInvoiceDataSets builds both sets and
// hangs the change, text and post handlers on them; SEIKYU_OPEN then loads an invoice, header
// before lines. A line takes its SEIKYU_ID from the header row when it is posted, so the header
// set has to be open while lines are edited. Code entry turns typed codes into ids on the header,
// and save and delete treat header and lines as one unit.
const char* const kHeaderMoney[] = {"S_SYOKEI", "S_TAX", "S_GOKEI", "TORIKIME_KIN", "DEKIDAKA", "DEKIDAKA_PER_KIN",
                                    "KISYU_KIN", "SASHIHIKI_KIN", "G_S_SYOKEI", "G_S_TAX", "G_S_GOKEI", "DEKIDAKA_RITSU"};

}  // namespace

void TDM_db_uriage::createInvoiceDataSets()
{
    CDS_S_MIDASHI = new ClientDataSet(conn_, this);
    CDS_S_MIDASHI->setObjectName(u"CDS_S_MIDASHI"_s);
    CDS_S_MIDASHI->setCommandText(u"SELECT * FROM T_S_MIDASHI WHERE SEIKYU_ID = :SEIKYU_ID"_s);
    CDS_S_MIDASHI->setUpdateTable(u"T_S_MIDASHI"_s);
    CDS_S_MIDASHI->setKeyFields(u"SEIKYU_ID"_s);
    // Saved only while the rows are as they were read: another user's save is never overwritten.
    CDS_S_MIDASHI->setUpdateMode(ClientDataSet::UpdateMode::WhereAll);
    // K_CD and K_NAME are memory fields beside the stored K_ID. They are filled by the contract
    // handler, which is why afterOpen runs it by hand, and K_IDGetText shows K_CD in place of the
    // id.
    CDS_S_MIDASHI->addField(FieldDef::inMemory(u"K_CD"_s, FieldType::Text));
    CDS_S_MIDASHI->addField(FieldDef::inMemory(u"K_NAME"_s, FieldType::Text));
    CDS_S_MIDASHI->addField(FieldDef::calculated(u"DEKIDAKA_RITSU"_s, FieldType::Money));
    // The four lookup fields exist only if DM_db_lookup is already there when the sets are built;
    // code that reads them must allow for their absence.
    if (DM_db_lookup) {
        // The key has the same name in the header and in the looked-up set, and the field is named
        // after the column it fetches, so one name serves twice in each pair.
        auto lookup = [this](const char* name, const char* key, ClientDataSet* set, int size) {
            FieldDef d = FieldDef::lookup(QString::fromLatin1(name), QString::fromLatin1(key), set, QString::fromLatin1(key),
                                          QString::fromLatin1(name));
            d.size = size;
            CDS_S_MIDASHI->addField(d);
        };
        lookup("CUST_CD", "CUST_ID", DM_db_lookup->CDS_T_CUSTMOR, 20);
        lookup("CUST_NAME_S", "CUST_ID", DM_db_lookup->CDS_T_CUSTMOR, 80);
        lookup("KOJI_CD", "KOJI_ID", DM_db_lookup->CDS_T_KOJI, 20);
        lookup("KOJI_NAME_S", "KOJI_ID", DM_db_lookup->CDS_T_KOJI, 800);
    }
    CDS_S_MIDASHI->onCalcFields = [this](ClientDataSet& ds) { CDS_S_MIDASHICalcFields(ds); };
    // Runs at every open of the header. Handlers are attached first, so that the values K_IDChange
    // writes below already pass through them. An empty result stops before edit, as there is no
    // row to fill.
    CDS_S_MIDASHI->afterOpen = [this](ClientDataSet& ds) {
        attachHeaderHandlers(ds);
        dekidakaCalcFlg_ = false;
        if (ds.isEmpty())
            return;
        // The contract's code, name and agreed amount; its rate only on the user's change.
        ds.edit();
        K_IDChange(ds.fieldByName(u"K_ID"_s));
        ds.post();
    };
    // A new header starts with the tax rate of the first company row. With the company set closed
    // or empty, the rate is left untouched. The call to first() also moves the cursor of that
    // shared set.
    CDS_S_MIDASHI->onNewRecord = [](ClientDataSet& ds) {
        if (DM_db_lookup && DM_db_lookup->CDS_T_KAISYA->isActive() && !DM_db_lookup->CDS_T_KAISYA->isEmpty()) {
            DM_db_lookup->CDS_T_KAISYA->first();
            ds.fieldByName(u"TAX_RITSU"_s).setValue(DM_db_lookup->CDS_T_KAISYA->fieldByName(u"TAX_RITSU"_s).value());
        }
    };

    CDS_SEIKYU = new ClientDataSet(conn_, this);
    CDS_SEIKYU->setObjectName(u"CDS_SEIKYU"_s);
    // Ordering by MEISAI_ID shows the lines in the order of their numbers, whatever order the
    // database would return them in.
    CDS_SEIKYU->setCommandText(u"SELECT * FROM T_SEIKYU WHERE SEIKYU_ID = :SEIKYU_ID ORDER BY MEISAI_ID"_s);
    CDS_SEIKYU->setUpdateTable(u"T_SEIKYU"_s);
    // A line is addressed by invoice and line number together, so both must be filled before it
    // can be written; the beforePost handler sees to that.
    CDS_SEIKYU->setKeyFields(u"SEIKYU_ID;MEISAI_ID"_s);
    CDS_SEIKYU->setUpdateMode(ClientDataSet::UpdateMode::WhereAll);
    // The line commands of the entry grid mark new and checked lines; never written.
    CDS_SEIKYU->addField(FieldDef::inMemory(u"INS_FLG"_s, FieldType::Text, 4));
    CDS_SEIKYU->addField(FieldDef::inMemory(u"CHK_FLG"_s, FieldType::Text, 2));
    CDS_SEIKYU->addField(FieldDef::aggregate(u"SUM_KEI"_s, u"SUM(KEI)"_s)).setDisplayFormat(u",0.##"_s);
    CDS_SEIKYU->addField(FieldDef::aggregate(u"SUM_SYOKEI"_s, u"SUM(SYOKEI)"_s)).setDisplayFormat(u",0.##"_s);
    CDS_SEIKYU->afterOpen.add(&entryranges::declare);
    CDS_S_MIDASHI->afterOpen.add(&entryranges::declare);
    CDS_SEIKYU->afterOpen = [this](ClientDataSet& ds) {
        // Quantity and unit price share one handler, so a change to either is treated alike.
        for (const char* n : {"SU", "TANKA"})
            ds.fieldByName(QString::fromLatin1(n)).onChange = [this](Field& f) { SU_TANKAChange(f); };
        // The display format groups thousands and the edit format does not: a quantity of 1234.5
        // shows as 1,234.5 but is edited as 1234.5. Quantities show up to four decimals, unit
        // prices up to two, and the amounts below none.
        ds.fieldByName(u"SU"_s).setDisplayFormat(u",0.####"_s);
        ds.fieldByName(u"SU"_s).setEditFormat(u"0.####"_s);
        ds.fieldByName(u"TANKA"_s).setDisplayFormat(u",0.##"_s);
        ds.fieldByName(u"TANKA"_s).setEditFormat(u"0.##"_s);
        for (const char* n : {"KEI", "SYOKEI"}) {
            ds.fieldByName(QString::fromLatin1(n)).setDisplayFormat(u",0"_s);
            ds.fieldByName(QString::fromLatin1(n)).setEditFormat(u"0"_s);
        }
        ds.fieldByName(u"MEISAI_DATE"_s).onSetText = [this](Field& f, const QString& t) { CHK_STRTODATE(f, t); };
        dmparts::labelFields(ds, {{"MEISAI_DATE", "日付"}, {"HINMEI", "品目"}, {"SU", "数量"}, {"TANI", "単位"},
                                  {"TANKA", "単価"}, {"KEI", "金額"}, {"TEKIYO", "摘要"}, {"SYOKEI", "小計"}});
        syokeiCalcFlg_ = true;
    };
    CDS_SEIKYU->beforePost = [this](ClientDataSet& ds) { CDS_SEIKYUBeforePost(ds); };
    CDS_SEIKYU->afterPost = [this](ClientDataSet& ds) { CDS_SEIKYUAfterPost(ds); };
    // Deleting a line runs the same handler as posting one, so whatever follows from a changed
    // line also follows from a removed one.
    CDS_SEIKYU->afterDelete = [this](ClientDataSet& ds) { CDS_SEIKYUAfterPost(ds); };
}

// Called from the header's afterOpen, so the handlers are set again on the fields of each opened
// set. Several columns share a handler: TAX_KUBUN with TAX_RITSU, DEKIDAKA with DEKIDAKA_PER, and
// DEKIDAKA_PER_KIN with KISYU_KIN. A change to one of these handlers must suit both columns.
void TDM_db_uriage::attachHeaderHandlers(ClientDataSet& ds)
{
    using Handler = void (TDM_db_uriage::*)(Field&);
    // Skips a column the set does not have. The member pointer is captured by value because the
    // field calls the lambda long after this method has returned.
    auto on = [&](const char* name, Handler h) {
        if (Field* f = ds.field(QString::fromLatin1(name)))
            f->onChange = [this, h](Field& x) { (this->*h)(x); };
    };
    on("CUST_ID", &TDM_db_uriage::CUST_IDChange);
    on("KOJI_ID", &TDM_db_uriage::KOJI_IDChange);
    on("K_ID", &TDM_db_uriage::K_IDChange);
    on("S_SYOKEI", &TDM_db_uriage::S_SYOKEIChange);
    on("S_TAX", &TDM_db_uriage::S_TAXChange);
    on("TAX_KUBUN", &TDM_db_uriage::TAX_KUBUNChange);
    on("TAX_RITSU", &TDM_db_uriage::TAX_KUBUNChange);
    on("G_S_SYOKEI", &TDM_db_uriage::G_S_SYOKEIChange);
    on("G_S_TAX", &TDM_db_uriage::G_S_TAXChange);
    on("DEKIDAKA", &TDM_db_uriage::DEKIDAKAChange);
    on("DEKIDAKA_PER", &TDM_db_uriage::DEKIDAKAChange);
    on("DEKIDAKA_PER_KIN", &TDM_db_uriage::DEKIDAKA_PER_KINChange);
    on("KISYU_KIN", &TDM_db_uriage::DEKIDAKA_PER_KINChange);

    ds.fieldByName(u"SEIKYU_ID"_s).onGetText = [](const Field& f, bool) { return idText(f.value()); };
    ds.fieldByName(u"SEIKYU_DATE"_s).onSetText = [this](Field& f, const QString& t) { CHK_STRTODATE(f, t); };
    Field& cust = ds.fieldByName(u"CUST_ID"_s);
    // The customer, project and contract fields hold ids, but the user reads and types codes or
    // names. Each therefore needs both directions: get turns the id into text, set turns the typed
    // text back into an id.
    cust.onGetText = [this](const Field& f, bool) { return CUST_IDGetText(f); };
    cust.onSetText = [this](Field& f, const QString& t) { CUST_IDSetText(f, t); };
    Field& koji = ds.fieldByName(u"KOJI_ID"_s);
    koji.onGetText = [this](const Field& f, bool) { return KOJI_IDGetText(f); };
    koji.onSetText = [this](Field& f, const QString& t) { KOJI_IDSetText(f, t); };
    Field& k = ds.fieldByName(u"K_ID"_s);
    k.onGetText = [this](const Field& f, bool) { return K_IDGetText(f); };
    k.onSetText = [this](Field& f, const QString& t) { K_IDSetText(f, t); };
    // The check is needed because the list also names a calculated field, not only table columns.
    // Only the text is shaped here: 1234567 shows as 1,234,567 and is edited without separators.
    for (const char* m : kHeaderMoney)
        if (Field* f = ds.field(QString::fromLatin1(m))) {
            f->setDisplayFormat(u",0"_s);
            f->setEditFormat(u"0"_s);
        }
    // Labels are not unique: S_TAX and G_S_TAX carry the same one, as do KOJI_ID and KOJIMEI. Find
    // a field by its name, never by its label.
    dmparts::labelFields(ds, {{"SEIKYU_DATE", "請求日"},     {"CUST_ID", "顧客名"},        {"KOJI_ID", "工事名"},
                              {"K_ID", "請負名"},            {"S_SYOKEI", "実質請求額"},   {"S_TAX", "消費税"},
                              {"S_GOKEI", "税込合計"},       {"G_S_SYOKEI", "請求金額"},   {"G_S_TAX", "消費税"},
                              {"G_S_GOKEI", "税込合計"},     {"TAX_RITSU", "消費税率"},    {"TAX_KUBUN", "端数処理"},
                              {"BIKOU1", "備考（印刷）"},    {"BIKOU2", "備考"},           {"S_SAKI1", "請求先"},
                              {"S_SAKI2", "請求先"},         {"KEISYO", "敬称"},           {"KOJIMEI", "工事名"},
                              {"KAISYA_NAME", "自社情報"},   {"JISYA_DATA", "自社情報"},   {"LINE1", "内訳"},
                              {"LINE2", "内訳"},             {"TORIKIME_KIN", "請負金額"}, {"DEKIDAKA", "出来高累計"},
                              {"DEKIDAKA_PER", "出来高率"},  {"DEKIDAKA_PER_KIN", "出来高金額"},
                              {"KISYU_KIN", "既収金"},       {"SASHIHIKI_KIN", "金額差引"}, {"SEIKYU_NO", "請求No"},
                              {"TYUMON_NO", "注文No"}});
}

// Makes one attempt at a new invoice number; RESERVE_SEIKYU_ID wraps it with the retries.
QString TDM_db_uriage::INSERT_T_S_MIDASHI()
{
    return reserve("STR_GET_SEIKYU_ID", "T_S_MIDASHI", "SEIKYU_ID", 21, "invoice number reservation");
}

QString TDM_db_uriage::RESERVE_SEIKYU_ID()
{
    return reserveWithRetry([this] { return INSERT_T_S_MIDASHI(); });
}

// The text is built once and lives until the program ends, so the returned reference stays valid
// for callers that keep it.
const QString& TDM_db_uriage::seikyuReserveFailure()
{
    static const QString text = u"請求No取得に失敗しました。再度実行してください。"_s;
    return text;
}

bool TDM_db_uriage::SEIKYU_COMMIT()
{
    // Lines first, the header second; the header is held as read also when only lines changed: its
    // totals stand for every line, and no line is written into an invoice deleted meanwhile.
    return saveRecord(20, {CDS_SEIKYU, CDS_S_MIDASHI}, "invoice save");
}

// The header columns a caller may hand to SEIKYU_DELETE as seen values. A key outside this list
// makes the delete throw, so a list view that wants another column compared needs it added here
// first.
const QStringList& TDM_db_uriage::invoiceHeaderColumns()
{
    static const QStringList c = {u"CUST_ID"_s, u"SEIKYU_DATE"_s, u"S_SYOKEI"_s, u"S_TAX"_s, u"S_GOKEI"_s, u"BIKOU2"_s,
                                  u"KOJI_ID"_s, u"K_ID"_s, u"S_KUBUN"_s, u"G_S_SYOKEI"_s, u"G_S_TAX"_s, u"G_S_GOKEI"_s,
                                  u"N_GROUP_ID"_s};
    return c;
}

// For rows whose fields are named like the header columns: each name is paired with itself and
// passed to the overload below.
QVariantMap TDM_db_uriage::seenOf(const ClientDataSet& row, const QStringList& columns)
{
    SeenNames names;
    names.reserve(columns.size());
    for (const QString& c : columns)
        names.append({c, c});
    return seenOf(row, names);
}

// Each pair holds the field name in the shown row and the header column it stands for; the result
// is keyed by the header column. A field the row lacks is left out, so it will not be compared
// later, whereas a null value is kept as a value to compare.
QVariantMap TDM_db_uriage::seenOf(const ClientDataSet& row, const SeenNames& columns)
{
    QVariantMap seen;
    for (const auto& [shown, header] : columns)
        if (const Field* f = row.field(shown))
            seen.insert(header, f->value());
    return seen;
}

bool TDM_db_uriage::SEIKYU_DELETE(const QString& seikyuId, const QVariantMap& seen)
{
    // Checked before the transaction starts, so a wrong key, which is a programming error, touches
    // no data.
    for (auto it = seen.cbegin(); it != seen.cend(); ++it)
        if (!invoiceHeaderColumns().contains(it.key()))
            throw std::logic_error("SEIKYU_DELETE: not a header column");
    // Both deletes run on the one transaction, lines before header. An empty seen map skips the
    // comparison and deletes by id alone. Row counts are not looked at, so with an empty map an id
    // without rows still ends in true.
    return inTransaction(
        25,
        [&](sql::Transaction& tx) {
            // Another user's change since the list showed the invoice is not deleted unseen.
            if (!seen.isEmpty())
                holdAsSeen(tx, "T_S_MIDASHI", "SEIKYU_ID", seikyuId, seen);
            for (const QString& text : {u"DELETE FROM T_SEIKYU WHERE SEIKYU_ID = :SEIKYU_ID"_s,
                                        u"DELETE FROM T_S_MIDASHI WHERE SEIKYU_ID = :SEIKYU_ID"_s}) {
                sql::Query q(*conn_, text);
                q.setParam(u"SEIKYU_ID"_s, seikyuId);
                q.exec(&tx);
            }
            return true;
        },
        "invoice delete", Conflicts::Throw);
}

// Both sets are closed before the parameter changes, and the header is opened first. Without
// withLines the line set stays closed, so no lines of the previous invoice remain beside the new
// header.
void TDM_db_uriage::SEIKYU_OPEN(const QString& seikyuId, bool withLines)
{
    CDS_SEIKYU->close();
    CDS_S_MIDASHI->close();
    CDS_S_MIDASHI->setParam(u"SEIKYU_ID"_s, seikyuId);
    CDS_S_MIDASHI->open();
    if (withLines) {
        CDS_SEIKYU->setParam(u"SEIKYU_ID"_s, seikyuId);
        CDS_SEIKYU->open();
    }
}

// Only passes the arguments on: the period rule lives in slip, and a change to it belongs there.
// The same goes for CALC_END_DATE.
QDate TDM_db_uriage::CALC_START_DATE(int year, int month, const QString& closingDay)
{
    return slip::CALC_START_DATE(year, month, closingDay);
}

QDate TDM_db_uriage::CALC_END_DATE(int year, int month, const QString& closingDay)
{
    return slip::CALC_END_DATE(year, month, closingDay);
}

QString TDM_db_uriage::CUST_IDGetText(const Field& field) const
{
    return DM_db_m ? DM_db_m->referenceText(field, PickerKind::CustList) : QString();
}

void TDM_db_uriage::CUST_IDSetText(Field& field, const QString& text)
{
    DM_db_m->enterReference(field, text, PickerKind::CustList);
}

// Shows the project code found through the lookup set; an empty id returns early and costs no
// lookup.
QString TDM_db_uriage::KOJI_IDGetText(const Field& field) const
{
    const QString id = field.asString();
    if (id.isEmpty())
        return {};
    return dmparts::lookupValue(&TDM_db_lookup::CDS_T_KOJI, "KOJI_ID", id, "KOJI_CD").toString();
}

// The entry -4 stores the deleted id directly, with no lookup or picker. Other text is resolved
// together with the row's current CUST_ID, or with an empty customer if the set has no such field.
void TDM_db_uriage::KOJI_IDSetText(Field& field, const QString& text)
{
    if (dmparts::upperCode(text) == u"-4") {
        field.setValue(deletedId());
        return;
    }
    const Field* cust = field.dataSet().field(u"CUST_ID"_s);
    DM_db_m->enterReference(field, text, PickerKind::KojiList, {.custId = cust ? cust->asString() : QString()});
}

// The text comes from K_CD of the same row, not from a search by id. It is therefore right only
// after the contract handler has run for the current K_ID, and an empty id is tested first so that
// a leftover code is not shown.
QString TDM_db_uriage::K_IDGetText(const Field& field) const
{
    if (field.asString().isEmpty())
        return {};
    const Field* code = field.dataSet().field(u"K_CD"_s);
    return code ? code->asString() : QString();
}

void TDM_db_uriage::K_IDSetText(Field& field, const QString& text)
{
    // Marks the changes made in this scope as the user's, which sets them apart from the
    // K_IDChange call at opening. It has to stand before the first setValue, since that can
    // already trigger the handler.
    UserChange user(*this);
    if (dmparts::upperCode(text) == u"-4") {
        field.setValue(deletedId());
        return;
    }
    try {
        DM_db_m->CDS_KOSYUK_IDSetText(field, text);
    } catch (CodePickRequest& request) {
        // The picker's choice is the user's too: the contract handler runs again as such.
        Field* target = &field;
        // The exception is caught by reference and rethrown as the same object, so the callback
        // added here travels with it. By the time the user picks, the outer UserChange is gone,
        // hence a second one inside. The field must still exist when the callback runs, because
        // only its address is kept.
        request.onChosen = [this, target](const QVariantMap&) {
            UserChange chosen(*this);
            K_IDChange(*target);
        };
        throw;
    }
}

// Only a line without a number fetches one, so an edited line keeps its MEISAI_ID and its place in
// the order. If no number comes back, the exception leaves before the id is set. SEIKYU_ID is
// copied from the header on each post, for new and edited lines alike, which ties the line to the
// invoice now open.
void TDM_db_uriage::CDS_SEIKYUBeforePost(ClientDataSet& ds)
{
    Field& id = ds.fieldByName(u"MEISAI_ID"_s);
    if (id.isNull()) {
        const QVariant v = readValue(u"SELECT NEW_ID FROM STR_GET_MEISAI_ID"_s, {});
        if (!v.isValid() || v.isNull())
            throw sql::DbError(u"no invoice line number"_s, u"STR_GET_MEISAI_ID"_s);
        id.setValue(v.toInt());
    }
    ds.fieldByName(u"SEIKYU_ID"_s).setValue(CDS_S_MIDASHI->fieldByName(u"SEIKYU_ID"_s).value());
}
