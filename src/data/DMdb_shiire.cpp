// Purchase data module: datasets, their fields and which handler each field of a line kind runs.
#include "DMdb_shiire.h"
#include "EntryRanges.h"

#include "SlipRules.h"

#include <data/DMdb_lookup.h>
#include <data/DMdb_m.h>

#include <QDebug>

// Starts as null and nothing in this source assigns it, so code that goes through this pointer
// depends on the module having been created and stored here first.
TDM_db_shiire* DM_db_shiire = nullptr;

namespace {

using namespace Qt::StringLiterals;

// Columns shown with up to two decimals. attachHandlers looks each one up by name and skips those
// a dataset lacks, so one list serves all line kinds.
const char* const kMoneyColumns[] = {"TANKA", "KG_TANKA", "KINGAKU", "TAX", "KINGAKU_KOMI", "SYOKEI", "SYOKEI_TAX", "SYOKEI_KOMI"};
const char* const kQuantityColumns[] = {"NAGASA", "HABA", "SU", "JYURYO"};

}  // namespace

// conn must not be null, since the initialiser list dereferences it for every query, and it must
// outlive this object because nextId still uses it later. DM_db_lookup should already exist at
// this point, otherwise the line datasets get no lookup name fields.
TDM_db_shiire::TDM_db_shiire(sql::Connection* conn, QObject* parent)
    : QObject(parent), SQLQ_TMP(*conn), SQLQ_UPDATE(*conn), SQLQ_YOTEI_SEIKYU(*conn), SQLQ_YOTEI_KESSAI(*conn),
      SQLQ_YOTEI_TEGATA(*conn), SQLQ_YOTEI_ZAN_S(*conn), SQLQ_YOTEI_ZAN_N(*conn), conn_(conn)
{
    const QString byGroup = u"SELECT * FROM T_DENPYO WHERE DENPYO_GROUP_ID = :DENPYO_GROUP_ID ORDER BY DENPYO_ID"_s;
    CDS_DENPYO = makeLineDataSet(byGroup);
    CDS_NIPPO = makeLineDataSet(byGroup);
    CDS_SYUKKO = makeLineDataSet(byGroup);
    // The three sets share one SELECT, so the kind given here is what makes their fields and
    // handlers differ.
    attachLineDataSet(CDS_DENPYO, LineKind::Purchase);
    attachLineDataSet(CDS_NIPPO, LineKind::Daily);
    attachLineDataSet(CDS_SYUKKO, LineKind::Issue);

    CDS_Q_DENPYO = new ClientDataSet(conn_, this);
    CDS_Q_DENPYO->addField(FieldDef::inMemory(u"SORT_COLUMN"_s, FieldType::Int32));
    // The source column is the name without its first four characters: "SUM_TAX" + 4 is "TAX",
    // which gives SUM(TAX). A name added here must keep the "SUM_" prefix.
    for (const char* sum : {"SUM_KINGAKU", "SUM_TAX", "SUM_KINGAKU_KOMI"})
        CDS_Q_DENPYO->addField(FieldDef::aggregate(QString::fromLatin1(sum), u"SUM(%1)"_s.arg(QString::fromLatin1(sum + 4))));
    CDS_Q_DENPYO->afterOpen.add([](ClientDataSet& ds) {
        // The display flag is ignored here, so these ids read as formatted text in every case,
        // unlike on the line datasets, where editing sees the raw id.
        for (const char* id : {"DENPYO_GROUP_ID", "KES_GROUP_ID"})
            if (Field* f = ds.field(QString::fromLatin1(id)))
                f->onGetText = [](const Field& x, bool) { return GROUP_IDGetText(x.value()); };
        for (const char* m : {"KINGAKU", "TAX", "KINGAKU_KOMI"})
            if (Field* f = ds.field(QString::fromLatin1(m)))
                f->setDisplayFormat(u",0.##"_s);
    });

    CDS_TMP = new ClientDataSet(conn_, this);
    createStockDataSets();
    createDailyDataSets();
    createPaymentDataSets();
    createLedgerDataSets();
}

TDM_db_shiire::~TDM_db_shiire() = default;

// The SELECT comes from the caller, but changes go to T_DENPYO by DENPYO_ID, so the SELECT has to
// return that column.
ClientDataSet* TDM_db_shiire::makeLineDataSet(const QString& sqlText)
{
    auto* ds = new ClientDataSet(conn_, this);
    ds->setCommandText(sqlText);
    ds->setUpdateTable(u"T_DENPYO"_s);
    ds->setKeyFields(u"DENPYO_ID"_s);
    ds->setUpdateMode(ClientDataSet::UpdateMode::WhereAll);
    return ds;
}

// The map is keyed by the dataset's address. A dataset that was never attached counts as Search,
// the kind with the fewest handlers.
LineKind TDM_db_shiire::kindOf(const ClientDataSet& ds) const
{
    return kinds_.value(&ds, LineKind::Search);
}

// Call once per dataset and before it is opened: the handlers are only put on by the afterOpen
// event, and a second call would add the same fields and subscribers again.
void TDM_db_shiire::attachLineDataSet(ClientDataSet* ds, LineKind kind)
{
    kinds_.insert(ds, kind);
    declareLineFields(ds, kind);
    ds->afterOpen.add([this, kind](ClientDataSet& d) { attachHandlers(d, kind); });
    ds->afterOpen.add(&entryranges::declare);
    // Search lines stop here and so get no new-record defaults and no post or delete processing.
    if (kind == LineKind::Search)
        return;
    ds->afterOpen.add([this](ClientDataSet& d) { CDS_DENPYOAfterOpen(d); });
    ds->onNewRecord.add([this](ClientDataSet& d) { CDS_DENPYONewRecord(d); });
    // The kind is captured because both cost kinds share one handler, which has to tell them
    // apart.
    if (kind == LineKind::Purchase || kind == LineKind::Daily)
        ds->beforePost.add([this, kind](ClientDataSet& d) { costLineBeforePost(d, kind); });
    if (kind == LineKind::Purchase) {
        ds->afterPost.add([this](ClientDataSet& d) { CDS_DENPYOAfterPost(d); });
        ds->afterDelete.add([this](ClientDataSet& d) { CDS_DENPYOAfterDelete(d); });
    }
}

void TDM_db_shiire::declareLineFields(ClientDataSet* ds, LineKind kind)
{
    struct Mem {
        const char* name;
        FieldType type;
        int size;
    };
    // These fields are held in memory only and are not columns of T_DENPYO. The size applies to
    // text; the Double fields pass 0.
    static const Mem mems[] = {
        {"DISP_CHK_FLG", FieldType::Text, 2}, {"INS_FLG", FieldType::Text, 4},
        {"SAIMOKU_CD", FieldType::Text, 40},  {"SAIMOKU_NAME", FieldType::Text, 200},
        {"HIN_CD", FieldType::Text, 40},      {"HIN_NAME", FieldType::Text, 200},
        {"ZAI_CD", FieldType::Text, 10},      {"ZAI_NAME", FieldType::Text, 200},
        {"KOJI_CD", FieldType::Text, 10},     {"KOJI_NAME_S", FieldType::Text, 400},
        {"KOSYU_CD", FieldType::Text, 10},    {"KOSYU_NAME", FieldType::Text, 200},
        {"NOHINSAKI_CD", FieldType::Text, 10}, {"NOHINSAKI_NAME", FieldType::Text, 40},
        {"TANJYU_M", FieldType::Double, 0},   {"TANJYU_M2", FieldType::Double, 0},
        {"TANJYU_PCS", FieldType::Double, 0},
    };
    for (const Mem& m : mems) {
        Field& f = ds->addField(FieldDef::inMemory(QString::fromLatin1(m.name), m.type, m.size));
        const bool saimoku = qstrcmp(m.name, "SAIMOKU_CD") == 0;
        // Both code fields get their handlers here rather than in attachHandlers, and only for
        // Purchase and Daily. On Issue and Search lines they are plain text fields with no
        // reaction to input.
        if ((saimoku || qstrcmp(m.name, "HIN_CD") == 0) && (kind == LineKind::Purchase || kind == LineKind::Daily)) {
            f.onSetText = [this, saimoku](Field& x, const QString& t) { saimoku ? SAIMOKU_CDSetText(x, t) : HIN_CDSetText(x, t); };
            f.onChange = [this, saimoku](Field& x) { saimoku ? SAIMOKU_CDChange(x) : HIN_CDChange(x); };
        }
    }
    if (DM_db_lookup) {
        // The id column has the same name in the line and in the lookup table, so key is passed
        // for both sides. Likewise name is both the new field and the column it reads.
        auto lookup = [ds](const QString& name, const QString& key, ClientDataSet* set) {
            FieldDef d = FieldDef::lookup(name, key, set, key, name);
            d.size = 40;
            ds->addField(d);
        };
        lookup(u"KAMOKU_NAME"_s, u"KAMOKU_ID"_s, DM_db_lookup->CDS_T_KAMOKU);
        lookup(u"HOJO_KAMOKU_NAME"_s, u"HOJO_KAMOKU_ID"_s, DM_db_lookup->CDS_T_HOJO_KAMOKU);
        lookup(u"TAX_NAME"_s, u"TAX_ID"_s, DM_db_lookup->CDS_T_TAX);
    }
    // The total including tax is built from the two sums and not from the KINGAKU_KOMI column:
    // lines of 1000 + 100 and 500 + 50 give 1650.
    for (const auto& [name, expression] : {std::pair{"SUM_KINGAKU", "SUM(KINGAKU)"}, std::pair{"SUM_TAX", "SUM(TAX)"},
                                           std::pair{"SUM_KINGAKU_KOMI", "SUM(KINGAKU) + SUM(TAX)"}})
        ds->addField(FieldDef::aggregate(QString::fromLatin1(name), QString::fromLatin1(expression))).setDisplayFormat(u",0.##"_s);
}

// Runs after every open. Handlers are assigned rather than added, so reopening a dataset replaces
// them instead of making them fire twice. Columns absent from the result are skipped silently, so
// a misspelt name here shows up only as a calculation that never runs.
void TDM_db_shiire::attachHandlers(ClientDataSet& ds, LineKind kind)
{
    using Handler = void (TDM_db_shiire::*)(Field&);
    auto on = [&](const char* name, Handler h) {
        // this and h are captured by value because the lambda outlives the call that creates it.
        if (Field* f = ds.field(QString::fromLatin1(name)))
            f->onChange = [this, h](Field& x) { (this->*h)(x); };
    };
    auto text = [&](const char* name, void (TDM_db_shiire::*h)(Field&, const QString&)) {
        if (Field* f = ds.field(QString::fromLatin1(name)))
            f->onSetText = [this, h](Field& x, const QString& t) { (this->*h)(x, t); };
    };
    auto shown = [&](const char* name, QString (TDM_db_shiire::*h)(const Field&) const) {
        if (Field* f = ds.field(QString::fromLatin1(name)))
            f->onGetText = [this, h](const Field& x, bool) { return (this->*h)(x); };
    };

    for (const char* m : kMoneyColumns)
        if (Field* f = ds.field(QString::fromLatin1(m))) {
            f->setDisplayFormat(u",0.##"_s);
            f->setEditFormat(u"0.##"_s);
        }
    for (const char* q : kQuantityColumns)
        if (Field* f = ds.field(QString::fromLatin1(q))) {
            f->setDisplayFormat(u",0.####"_s);
            f->setEditFormat(u"0.####"_s);
        }
    // Display gets the formatted group id, while editing gets the raw value, so what the user
    // edits is the stored id.
    for (const char* id : {"DENPYO_GROUP_ID", "KES_GROUP_ID", "SYUKKO_DENPYO_GROUP_ID"})
        if (Field* f = ds.field(QString::fromLatin1(id)))
            f->onGetText = [](const Field& x, bool display) { return display ? GROUP_IDGetText(x.value()) : x.asString(); };

    switch (kind) {
    case LineKind::Purchase:
        on("SU", &TDM_db_shiire::SU_CHANGE);
        on("TANKA", &TDM_db_shiire::CALC_KINGAKU);
        on("TANI", &TDM_db_shiire::CALC_KINGAKU);
        on("KINGAKU", &TDM_db_shiire::KINGAKU_CHANGE);
        on("TAX_RITSU", &TDM_db_shiire::CALC_TAX);
        for (const char* w : {"KASAN_JYURYO", "NAGASA", "HABA"})
            on(w, &TDM_db_shiire::CALC_JYURYO);
        text("TANI", &TDM_db_shiire::CDS_DENPYOTANISetText);
        text("TANJYU_TANI", &TDM_db_shiire::CDS_DENPYOTANJYU_TANISetText);
        break;
    // Daily lines have no weight handlers, and a changed KINGAKU goes straight to CALC_TAX instead
    // of through KINGAKU_CHANGE as in the other kinds.
    case LineKind::Daily:
        for (const char* a : {"SU", "TANKA", "NINKU_RITSU"})
            on(a, &TDM_db_shiire::CALC_KINGAKU);
        on("KINGAKU", &TDM_db_shiire::CALC_TAX);
        on("TAX_RITSU", &TDM_db_shiire::CALC_TAX);
        break;
    // Weight here follows TANJYU and TANJYU_TANI, whereas Purchase listens to KASAN_JYURYO and
    // treats TANJYU_TANI as text input. TAX_RITSU has no handler for this kind.
    case LineKind::Issue:
        on("SU", &TDM_db_shiire::SU_CHANGE);
        on("TANKA", &TDM_db_shiire::CALC_KINGAKU);
        on("TANI", &TDM_db_shiire::CALC_KINGAKU);
        on("KINGAKU", &TDM_db_shiire::KINGAKU_CHANGE);
        for (const char* w : {"NAGASA", "HABA", "TANJYU", "TANJYU_TANI"})
            on(w, &TDM_db_shiire::CALC_JYURYO);
        break;
    case LineKind::Search:
        on("SU", &TDM_db_shiire::SU_CHANGE);
        on("TANKA", &TDM_db_shiire::CALC_KINGAKU);
        on("NINKU_RITSU", &TDM_db_shiire::CALC_KINGAKU);
        on("KINGAKU", &TDM_db_shiire::KINGAKU_CHANGE);
        on("TAX_RITSU", &TDM_db_shiire::CALC_TAX);
        break;
    }
    // Shared by all four kinds, so a change of TAX leads to CALC_KINGAKU_KOMI whichever handler or
    // user input caused it.
    on("TAX_ID", &TDM_db_shiire::TAX_IDChange);
    on("TAX", &TDM_db_shiire::CALC_KINGAKU_KOMI);
    if (kind == LineKind::Search)
        return;

    if (kind == LineKind::Purchase || kind == LineKind::Daily)
        text("NOHIN_DATE", &TDM_db_shiire::NOHIN_DATESetText);
    if (kind == LineKind::Purchase || kind == LineKind::Issue) {
        on("NOHINSAKI_ID", &TDM_db_shiire::NOHINSAKI_IDChange);
        text("NOHINSAKI_ID", &TDM_db_shiire::NOHINSAKI_IDSetText);
        shown("NOHINSAKI_ID", &TDM_db_shiire::NOHINSAKI_IDGetText);
    }
    if (kind == LineKind::Purchase) {
        on("ZAI_ID", &TDM_db_shiire::ZAI_IDChange);
        text("ZAI_ID", &TDM_db_shiire::ZAI_IDSetText);
        shown("ZAI_ID", &TDM_db_shiire::ZAI_IDGetText);
    }
    on("KOJI_ID", &TDM_db_shiire::KOJI_IDChange);
    text("KOJI_ID", &TDM_db_shiire::KOJI_IDSetText);
    shown("KOJI_ID", &TDM_db_shiire::KOJI_IDGetText);
    on("KOSYU_ID", &TDM_db_shiire::KOSYU_IDChange);
    text("KOSYU_ID", &TDM_db_shiire::KOSYU_IDSetText);
    shown("KOSYU_ID", &TDM_db_shiire::KOSYU_IDGetText);
}

// ------------------------------------------------------------------------------------------------
// Ids and the values the rules read

QString TDM_db_shiire::nextId(const QString& procedure)
{
    // SQLQ_TMP is a shared member, so any earlier result is closed before the SQL is replaced. The
    // procedure name becomes part of the SQL text and is not a bound parameter; callers pass fixed
    // names.
    SQLQ_TMP.close();
    SQLQ_TMP.setSql(u"EXECUTE PROCEDURE "_s + procedure);
    SQLQ_TMP.clearParams();
    SQLQ_TMP.open(conn_->transaction());
    // The value is copied out before the query closes. No row leaves an invalid variant, which
    // raises DataSetError below, so callers never receive an empty id.
    const QVariant v = SQLQ_TMP.next() ? SQLQ_TMP.value(u"NEW_ID"_s) : QVariant();
    SQLQ_TMP.close();
    if (!v.isValid())
        throw DataSetError(u"伝票番号を取得できませんでした。"_s);
    return TDM_db_m::formatId(v.toLongLong());
}

QString TDM_db_shiire::NEW_DENPYO_ID()
{
    return nextId(u"STR_GET_DENPYO_ID"_s);
}

QString TDM_db_shiire::NEW_D_GROUP_ID()
{
    return nextId(u"STR_GET_D_GROUP_ID"_s);
}

// Must stay static, because the display lambdas call it without capturing this.
QString TDM_db_shiire::GROUP_IDGetText(const QVariant& id)
{
    return slip::groupIdText(id);
}

// Returns an invalid variant if the lookup module is missing, its company dataset is closed or
// empty, or the column does not exist.
QVariant TDM_db_shiire::companyValue(const QString& column) const
{
    ClientDataSet* ds = DM_db_lookup ? DM_db_lookup->CDS_T_KAISYA : nullptr;
    if (!ds || !ds->isActive() || ds->isEmpty())
        return {};
    const Field* f = ds->field(column);
    if (!f)
        return {};
    return f->value();  // the company table has one row
}

// Without a company row the result is an invalid QDate, so check isValid() before calculating with
// it.
QDate TDM_db_shiire::KISYU() const
{
    return companyValue(u"KISYU"_s).toDate();
}

// lookupFailed must point to a bool; it is written on every call. It separates "could not look"
// from "looked and got nothing", which an empty return value alone cannot show.
QVariant TDM_db_shiire::partnerValue(const QString& gyosyaId, const QString& column, bool* lookupFailed) const
{
    *lookupFailed = false;
    ClientDataSet* ds = DM_db_lookup ? DM_db_lookup->CDS_T_GYOSYA : nullptr;
    if (!ds || !ds->isActive()) {
        *lookupFailed = true;
        return {};
    }
    // Exceptions derived from std::exception end here: they are logged and reported through the
    // flag, so callers have to test it rather than catch.
    try {
        return ds->lookup(u"GYOSYA_ID"_s, {gyosyaId}, column);
    } catch (const std::exception& e) {
        qWarning() << "partner lookup failed:" << e.what();
        *lookupFailed = true;
        return {};
    }
}
