// Code-entry fields of slip lines: typed codes become ids through the master pickers, ids show their
// codes, and a chosen master fills the line's names and values (line item, part, worker price).
#include "DMdb_shiire.h"

#include "SlipRules.h"

#include <data/DMdb_list.h>
#include <data/DMdb_lookup.h>
#include <data/CodeEntry.h>
#include <data/DMdb_m.h>
#include <data/ProjectLists.h>

#include <dataset/DisplaySuspender.h>

#include <QDebug>

#include <memory>
#include <set>

namespace {

using namespace Qt::StringLiterals;

QString name(const char* s)
{
    return QString::fromLatin1(s);
}

// Typed codes go through the main data module's code entry, which throws for the picker.
TDM_db_m& codes()
{
    if (!DM_db_m)
        throw std::logic_error("code entry without the main data module");
    return *DM_db_m;
}

// ---- lookups ------------------------------------------------------------------------------------

// The result fields of the lookup's row with those keys; empty when there is none or it cannot be asked.
QVariantList lookupRow(ClientDataSet* TDM_db_lookup::*set, const QString& keys, const QVariantList& values,
                       const QString& results)
{
    // The set is passed as a pointer to member, so callers can name a table even while
    // DM_db_lookup is null.
    ClientDataSet* ds = DM_db_lookup ? DM_db_lookup->*set : nullptr;
    if (!ds || !ds->isActive())
        return {};
    try {
        const QVariant v = ds->lookup(keys, values, results);
        if (!v.isValid())
            return {};
        // One result column arrives as a bare value, several as a list. Both are returned as a
        // list: "KOJI_CD" gives one entry, "KOJI_CD;KOJI_NAME_S" two, which is what the callers'
        // size checks rely on.
        return results.contains(u';') ? v.toList() : QVariantList{v};
    } catch (const std::exception& e) {
        qWarning() << "lookup failed:" << e.what();
        return {};
    }
}

// The field holds an id and the user sees its code. An id without a row, or a lookup that fails,
// shows as blank rather than as the raw id.
QString codeOf(const Field& field, ClientDataSet* TDM_db_lookup::*set, const char* id, const char* code)
{
    if (field.asString().isEmpty())
        return {};
    const QVariantList r = lookupRow(set, name(id), {field.asString()}, name(code));
    return r.isEmpty() ? QString() : r.first().toString();
}

// Copies the code and name belonging to the id in this field into the neighbouring columns of the
// same line. Both are written in every case, so an emptied or unknown id cannot leave the previous
// master's name standing. Both columns must exist in the dataset, unlike with setIfPresent.
void fillCodeName(Field& field, ClientDataSet* TDM_db_lookup::*set, const char* id, const char* code, const char* nameColumn)
{
    ClientDataSet& ds = field.dataSet();
    QVariantList r;
    if (!field.asString().isEmpty())
        r = lookupRow(set, name(id), {field.asString()}, name(code) + u';' + name(nameColumn));
    ds.fieldByName(name(code)).setValue(r.size() == 2 ? r.at(0) : QVariant());
    ds.fieldByName(name(nameColumn)).setValue(r.size() == 2 ? r.at(1) : QVariant());
}

// For columns that not every line dataset has; an absent one is skipped. An invalid QVariant is
// passed to empty the column.
void setIfPresent(ClientDataSet& ds, const char* column, const QVariant& v)
{
    if (Field* f = ds.field(name(column)))
        f->setValue(v);
}

// Restores CALC_STOP as it was when a walk ends, also after an error.
struct CalcStopScope {
    TDM_db_shiire& m;
    bool before;
    // The earlier state is taken before the switch is set, so a scope opened inside an already
    // stopped walk leaves it stopped at its end.
    explicit CalcStopScope(TDM_db_shiire& dm) : m(dm), before(dm.CALC_STOP()) { m.SetCALC_STOP(true); }
    ~CalcStopScope() { m.SetCALC_STOP(before); }
};

}  // namespace

// ---- delivery place, material, project, work type ----------------------------------------------

QString TDM_db_shiire::NOHINSAKI_IDGetText(const Field& field) const
{
    return codeOf(field, &TDM_db_lookup::CDS_T_NOHINSAKI, "NOHINSAKI_ID", "NOHINSAKI_CD");
}

void TDM_db_shiire::NOHINSAKI_IDSetText(Field& field, const QString& text)
{
    // The text is a code while the field holds an id, so it is not stored directly: enterReference
    // resolves it with the picker kind given here. The other reference fields below work the same
    // way.
    codes().enterReference(field, text, PickerKind::NohinsakiList);
}

void TDM_db_shiire::NOHINSAKI_IDChange(Field& field)
{
    fillCodeName(field, &TDM_db_lookup::CDS_T_NOHINSAKI, "NOHINSAKI_ID", "NOHINSAKI_CD", "NOHINSAKI_NAME");
}

QString TDM_db_shiire::ZAI_IDGetText(const Field& field) const
{
    return codeOf(field, &TDM_db_lookup::CDS_T_ZAISHITSU, "ZAI_ID", "ZAI_CD");
}

void TDM_db_shiire::ZAI_IDSetText(Field& field, const QString& text)
{
    codes().enterReference(field, text, PickerKind::ZaishitsuList);
}

void TDM_db_shiire::ZAI_IDChange(Field& field)
{
    fillCodeName(field, &TDM_db_lookup::CDS_T_ZAISHITSU, "ZAI_ID", "ZAI_CD", "ZAI_NAME");
}

QString TDM_db_shiire::KOJI_IDGetText(const Field& field) const
{
    return codeOf(field, &TDM_db_lookup::CDS_T_KOJI, "KOJI_ID", "KOJI_CD");
}

void TDM_db_shiire::KOJI_IDSetText(Field& field, const QString& text)
{
    // Daily-report lines never go to stock.
    const bool daily = kindOf(field.dataSet()) == LineKind::Daily;
    codes().enterReference(field, text, PickerKind::KojiList, {.genkaIgai = true, .zaiko = !daily, .kyotsu = true});
}

void TDM_db_shiire::KOJI_IDChange(Field& field)
{
    ClientDataSet& ds = field.dataSet();
    // A new project always drops the work type of the old one.
    setIfPresent(ds, "KOSYU_ID", {});
    // Code and name are emptied here as well as the id, so the result does not depend on
    // KOSYU_IDChange running.
    setIfPresent(ds, "KOSYU_CD", {});
    setIfPresent(ds, "KOSYU_NAME", {});
    fillCodeName(field, &TDM_db_lookup::CDS_T_KOJI, "KOJI_ID", "KOJI_CD", "KOJI_NAME_S");
}

QString TDM_db_shiire::KOSYU_IDGetText(const Field& field) const
{
    return codeOf(field, &TDM_db_lookup::CDS_T_KOSYU, "KOSYU_ID", "KOSYU_CD");
}

void TDM_db_shiire::KOSYU_IDSetText(Field& field, const QString& text)
{
    // The line's current project goes along with the code, because a work type belongs to one
    // project.
    codes().enterReference(field, text, PickerKind::KosyuList, {.kojiId = field.dataSet().fieldByName(u"KOJI_ID"_s).asString()});
}

void TDM_db_shiire::KOSYU_IDChange(Field& field)
{
    ClientDataSet& ds = field.dataSet();
    QVariantList r;
    // fillCodeName searches by one key only, hence the separate lookup. With the project as part
    // of the key, a work type of another project finds no row and its code and name are emptied.
    // KOJI_ID must therefore be set before KOSYU_ID.
    if (!field.asString().isEmpty())
        r = lookupRow(&TDM_db_lookup::CDS_T_KOSYU, u"KOJI_ID;KOSYU_ID"_s,
                      {ds.fieldByName(u"KOJI_ID"_s).asString(), field.asString()}, u"KOSYU_CD;KOSYU_NAME"_s);
    ds.fieldByName(u"KOSYU_CD"_s).setValue(r.size() == 2 ? r.at(0) : QVariant());
    ds.fieldByName(u"KOSYU_NAME"_s).setValue(r.size() == 2 ? r.at(1) : QVariant());
}

// ---- line item and part --------------------------------------------------------------------------

void TDM_db_shiire::SAIMOKU_CDSetText(Field& field, const QString& text)
{
    // A slip line offers every line item (no caller's restriction).
    codes().enterCode(field, text, PickerKind::SaimokuList, u"SAIMOKU_CD"_s);
}

void TDM_db_shiire::HIN_CDSetText(Field& field, const QString& text)
{
    // A materials line offers the parts of its line item.
    ClientDataSet& ds = field.dataSet();
    // Only account 410 passes its line item on; for other accounts lineItemId stays empty.
    codes().enterCode(field, text, PickerKind::HinmeiList1, u"HIN_CD"_s,
                      {.lineItemId = ds.fieldByName(u"KAMOKU_ID"_s).asString() == u"410" ? ds.fieldByName(u"SAIMOKU_ID"_s).asString() : QString()});
}

void TDM_db_shiire::SAIMOKU_CDChange(Field& field)
{
    // Code and master values can be written together under either flag without the master being
    // read again over them.
    if (calcFieldFlg_ || calcStop_)
        return;
    ClientDataSet& ds = field.dataSet();
    const QString code = field.asString();
    if (code.isEmpty()) {
        // The unit and the price are not in this list: emptying the code leaves both as they are.
        for (const char* c : {"KAMOKU_ID", "HOJO_KAMOKU_ID", "SAIMOKU_ID", "SAIMOKU_NAME", "TAX_ID"})
            setIfPresent(ds, c, {});
        return;
    }
    sql::Query q(*conn_, u"SELECT * FROM T_SAIMOKU WHERE SAIMOKU_CD = :SAIMOKU_CD"_s);
    q.setParam(u"SAIMOKU_CD"_s, code);
    q.open(conn_->transaction());
    const bool found = q.next();
    // A code without a master row gives empty texts, so the loop below blanks the columns of the
    // previous item instead of keeping them.
    auto text = [&](const char* c) { return found ? q.value(name(c)).toString() : u""_s; };
    const QVariantMap item{{u"KAMOKU_ID"_s, text("KAMOKU_ID")},      {u"HOJO_KAMOKU_ID"_s, text("HOJO_KAMOKU_ID")},
                           {u"SAIMOKU_ID"_s, text("SAIMOKU_ID")},    {u"SAIMOKU_NAME"_s, text("SAIMOKU_NAME")},
                           {u"TAX_ID"_s, text("TAX_ID")},            {u"TANI"_s, text("TANI")}};
    // The price is read along with the texts while the row is still open; after the close only
    // these copies are used.
    const QVariant itemPrice = found ? q.value(u"TANKA"_s) : QVariant();
    q.close();
    for (const char* c : {"KAMOKU_ID", "HOJO_KAMOKU_ID", "SAIMOKU_ID", "SAIMOKU_NAME", "TAX_ID", "TANI"})
        setIfPresent(ds, c, item.value(name(c)));
    Field& tanka = ds.fieldByName(u"TANKA"_s);
    // A price already on the line wins over the master's: a line at 500 stays at 500 when another
    // item is chosen. Daily lines may still be overwritten below.
    if (tanka.isNull())
        tanka.setValue(itemPrice);
    // From here on only daily lines are concerned, and the worker's rates replace the price even
    // if one was already there.
    if (kindOf(ds) != LineKind::Daily)
        return;

    // The worker's own rate for the item, an empty one too (the price is emptied); without a rate of
    // the item the worker's day rate where there is one; else the item's price stays.
    sql::Query w(*conn_, u"SELECT JIKYU FROM T_GYOSYA_KAMOKU WHERE GYOSYA_ID = :GYOSYA_ID AND SAIMOKU_ID = :SAIMOKU_ID"_s);
    w.setParam(u"GYOSYA_ID"_s, gyosyaId_);
    w.setParam(u"SAIMOKU_ID"_s, item.value(u"SAIMOKU_ID"_s));
    w.open(conn_->transaction());
    // Whether a row exists is kept apart from its value, because a row with an empty JIKYU and no
    // row at all lead to different prices.
    const bool itemRate = w.next();
    const QVariant rate = itemRate ? w.value(u"JIKYU"_s) : QVariant();
    w.close();
    // Take an empty price filled with the item's 1500. A row with 2000 gives 2000 and a row
    // without a rate empties the price. With no row, a day rate of 1800 gives 1800, and without a
    // day rate 1500 stays.
    if (itemRate) {
        if (rate.isValid())
            tanka.setValue(rate);
        else
            tanka.clear();
        // Without this return the day rate would refill a price that was just emptied on purpose
        // of the item's row.
        return;
    }
    sql::Query g(*conn_, u"SELECT NIPPO_TANKA1 FROM T_GYOSYA WHERE GYOSYA_ID = :GYOSYA_ID"_s);
    g.setParam(u"GYOSYA_ID"_s, gyosyaId_);
    g.open(conn_->transaction());
    const QVariant dayRate = g.next() ? g.value(u"NIPPO_TANKA1"_s) : QVariant();
    g.close();
    if (dayRate.isValid())
        tanka.setValue(dayRate);
}

void TDM_db_shiire::HIN_CDChange(Field& field)
{
    if (calcFieldFlg_ || calcStop_)
        return;
    ClientDataSet& ds = field.dataSet();
    // One list serves both emptying and copying, so a column added here is covered in both cases.
    // TANJYU is not in it: it is emptied with the code, but choosing a part does not set it here.
    static const char* const copied[] = {"HIN_ID", "HIN_NAME", "KASAN_JYURYO", "TANJYU_M", "TANJYU_M2", "TANJYU_PCS", "TANJYU_TANI"};
    const QString code = field.asString();
    if (code.isEmpty()) {
        for (const char* c : copied)
            setIfPresent(ds, c, {});
        setIfPresent(ds, "TANJYU", {});
        return;
    }
    sql::Query q(*conn_, u"SELECT * FROM T_HINMEI WHERE HIN_CD = :HIN_CD"_s);
    q.setParam(u"HIN_CD"_s, code);
    q.open(conn_->transaction());
    const bool found = q.next();
    QVariantList values;
    // The values are gathered in the order of the list, since the loop below pairs them by index.
    // An unknown code gathers invalid values, which empty every listed column the line has.
    for (const char* c : copied)
        values << (found ? q.value(name(c)) : QVariant());
    q.close();
    for (int i = 0; i < int(std::size(copied)); ++i)
        setIfPresent(ds, copied[i], values.at(i));
}

// ---- work type of the line's project ---------------------------------------------------------------

bool TDM_db_shiire::KOSYU_ID_CHK(ClientDataSet& ds)
{
    // True when the work type belongs to the line's project. An unknown work type yields an empty
    // project, so it passes only on a line whose KOJI_ID is empty too.
    sql::Query q(*conn_, u"SELECT KOJI_ID FROM T_KOSYU WHERE KOSYU_ID = :KOSYU_ID"_s);
    q.setParam(u"KOSYU_ID"_s, ds.fieldByName(u"KOSYU_ID"_s).asString());
    q.open(conn_->transaction());
    const QString koji = q.next() ? q.value(u"KOJI_ID"_s).toString() : QString();
    q.close();
    return koji == ds.fieldByName(u"KOJI_ID"_s).asString();
}

int TDM_db_shiire::KOSYU_ID_CHK_ALL(ClientDataSet& ds)
{
    // Empties the work type of every line whose project does not own it and returns how many lines
    // were changed. The ids are collected first and resolved in batches, so the walk at the end
    // needs no query per line.
    if (!ds.isActive() || ds.isEmpty())
        return 0;
    // A line still being edited is posted first, so its values take part in the check.
    ds.post();
    std::set<QString> ids;
    {
        // The clone has its own cursor, so collecting the ids does not move the current line of
        // ds.
        auto all = ds.clone(ClientDataSet::CloneMode::ResetView);
        for (all->first(); !all->eof(); all->next())
            if (const QString k = all->fieldByName(u"KOSYU_ID"_s).asString(); !k.isEmpty())
                ids.insert(k);
    }
    if (ids.empty())
        return 0;
    QHash<QString, QString> projectOf;
    const std::vector<QString> list(ids.begin(), ids.end());
    constexpr size_t chunk = 200;
    // 450 distinct ids make three queries of 200, 200 and 50 parameters. The parameter names start
    // again at K0 in each one, matching the query object created anew per round.
    for (size_t from = 0; from < list.size(); from += chunk) {
        QStringList names;
        sql::Query q(*conn_);
        QVariantMap params;
        for (size_t i = from; i < std::min(list.size(), from + chunk); ++i) {
            const QString p = u"K%1"_s.arg(i - from);
            names << u":"_s + p;
            params.insert(p, list[i]);
        }
        q.setSql(u"SELECT KOSYU_ID, KOJI_ID FROM T_KOSYU WHERE KOSYU_ID IN (%1)"_s.arg(names.join(u", "_s)));
        for (auto it = params.begin(); it != params.end(); ++it)
            q.setParam(it.key(), it.value());
        q.open(conn_->transaction());
        while (q.next())
            projectOf.insert(q.value(0).toString(), q.value(1).toString());
        q.close();
    }
    int changed = 0;
    // The amount and tax calculations do not read the work type, so they can stay off while lines
    // are edited. Both scopes end by themselves, also when a post throws.
    CalcStopScope stop(*this);
    DisplaySuspender quiet(ds);
    const ClientDataSet::Bookmark here = ds.bookmark();
    for (ds.first(); !ds.eof(); ds.next()) {
        const QString k = ds.fieldByName(u"KOSYU_ID"_s).asString();
        // An id that no query returned maps to an empty project and so counts as foreign on any
        // line that has a project.
        if (k.isEmpty() || projectOf.value(k) == ds.fieldByName(u"KOJI_ID"_s).asString())
            continue;
        ds.edit();
        // KOSYU_IDChange does not look at calcStop_, so where it is attached it still empties the
        // code and name along with the id.
        ds.fieldByName(u"KOSYU_ID"_s).clear();
        ds.post();
        ++changed;
    }
    // The walk leaves the cursor at the end; this returns to the line that was current before.
    if (here)
        ds.gotoBookmark(here);
    return changed;
}
