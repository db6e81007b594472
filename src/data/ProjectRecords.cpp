/*
 * Fills two of the main data module's client datasets for one project and answers smaller
 * questions, such as greatest codes and place names, through that module's one scratch query. The
 * two open functions follow one path: close the dataset, set statement and parameters, open,
 * format the amounts, then hand the rows to the module's calculation. The contract and invoice
 * table also takes in receipts, which are first read into a list and then merged row by row. The
 * scratch query is shared state, so its rows must be used up before another piece of code needs
 * it. The list functions touch no database; they only return text and parameters.
 */
#include "ProjectRecords.h"

#include "DMdb_lookup.h"
#include "DMdb_m.h"
#include "DMdb_uriage.h"
#include "SearchText.h"

#include <dataset/DisplaySuspender.h>
#include <sql/Query.h>

#include <QDebug>
#include <QRegularExpression>

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

// Fetches the module anew at each call. The exception is a std::logic_error, not an sql::DbError,
// so the handlers in the code-numbering functions let it pass instead of reporting a missing
// number.
TDM_db_m& dm()
{
    if (!DM_db_m)
        throw std::logic_error("project records without the main data module");
    return *DM_db_m;
}

// The main module's scratch query, closed again when the scope is left.
class Scratch_ProjectRecords {
public:
    // Holds a reference to the module's own query, not a copy. Two of these alive at once would
    // close each other's results, so keep each in the smallest scope that reads it.
    Scratch_ProjectRecords() : q_(dm().SQLQ_TMP)
    {
        q_.close();
        q_.clearParams();
    }
    ~Scratch_ProjectRecords() { q_.close(); }
    Scratch_ProjectRecords(const Scratch_ProjectRecords&) = delete;
    Scratch_ProjectRecords& operator=(const Scratch_ProjectRecords&) = delete;

    // The returned query is the shared one: its rows last until the next run() or the end of this
    // object. Parameters are cleared after the new text is set, so none is left over from the
    // statement before.
    sql::Query& run(const QString& sqlText, const QVariantMap& params = {})
    {
        q_.close();
        q_.setSql(sqlText);
        q_.clearParams();
        for (auto it = params.begin(); it != params.end(); ++it)
            q_.setParam(it.key(), it.value());
        q_.open();
        return q_;
    }
    // Gives an invalid QVariant when there is no row. An aggregate such as MAX does return a row
    // over an empty set, but with a null value; both turn into 0 or an empty string in the
    // callers' conversions.
    QVariant first(const QString& sqlText, const QVariantMap& params = {})
    {
        sql::Query& q = run(sqlText, params);
        return q.next() ? q.value(0) : QVariant();
    }

private:
    sql::Query& q_;
};

// Ids become parts of column names ("KEIYAKU0000000001"): only plain ids qualify.
bool plainId(const QString& id)
{
    static const QRegularExpression re(u"^[0-9A-Za-z_]{1,20}$"_s);
    return re.match(id).hasMatch();
}

QStringList kindIds(ClientDataSet* kinds, const QString& idField)
{
    QStringList ids;
    if (!kinds || !kinds->isActive())
        return ids;
    // The walk runs on a clone, so the cursor of the shared lookup dataset, which other code may
    // be showing, stays where it is.
    auto all = kinds->clone(ClientDataSet::CloneMode::ResetView);
    for (all->first(); !all->eof(); all->next()) {
        const QString id = all->fieldByName(idField).asString();
        // An id that fails the test is left out silently. It then gets no column, and the code
        // that fills the columns has to cope with a missing field.
        if (plainId(id))
            ids << id;
    }
    return ids;
}

// Works on the fields of an open dataset, so it is called after open(); in-memory amount columns
// are covered as well.
void moneyFormat(ClientDataSet& ds)
{
    for (Field* f : ds.fields())
        if (f->type() == FieldType::Double || f->type() == FieldType::Money)
            f->setDisplayFormat(u",0"_s);
}

// Trims blanks and control characters at both ends.
QString trimmedText(const QString& s)
{
    qsizetype b = 0, e = s.size();
    auto blank = [](QChar c) { return c.isSpace() || c.category() == QChar::Other_Control; };
    while (b < e && blank(s.at(b)))
        ++b;
    while (e > b && blank(s.at(e - 1)))
        --e;
    return s.mid(b, e - b);
}

// Shared by the greatest code and the code width, so both look at the same set of projects. It
// starts with a blank because it is glued to the end of a select list, and it needs KOJI_ID bound.
const QString kNumberedRows = u" FROM T_KOJI WHERE KOJI_ID <> :KOJI_ID AND KOJI_ID <> '0000000000' "
                              u"AND KOJI_ID <> '0000000001' AND KOJI_ID <> '0000000002'"_s;

}  // namespace

namespace ProjectRecords {

void KOSYU_OPEN(const QString& kojiId, bool taxExcluded)
{
    ClientDataSet& ds = *dm().CDS_KOJI_KOSYU;
    ds.close();
    // Without an index the rows keep the order of the statement.
    ds.setIndexFieldNames(QString());
    // The sort goes by column position: 6 is the contract code, 1 puts a contract (0) before its
    // work types (1), and 3 orders the work types by their own code. Adding or moving a column in
    // either half shifts these numbers. The left join keeps work types that belong to no contract;
    // their contract code is null.
    ds.setCommandText(
        u"SELECT CAST(0 AS SMALLINT) AS SORT_ID, T_KEIYAKU.K_ID AS KOSYU_ID, T_KEIYAKU.K_CD AS KOSYU_CD, "
        u"T_KEIYAKU.KOJI_ID, T_KEIYAKU.K_ID, T_KEIYAKU.K_CD, T_KEIYAKU.K_NAME, T_KEIYAKU.K_MONEY, "
        u"T_KEIYAKU.TAX AS K_TAX, T_KEIYAKU.K_MONEY_KOMI, CAST(NULL AS VARCHAR(100)) AS KOSYU_NAME, "
        u"CAST(NULL AS DOUBLE PRECISION) AS YOSAN, CAST(NULL AS DOUBLE PRECISION) AS TAX, "
        u"CAST(NULL AS DOUBLE PRECISION) AS YOSAN_KOMI, CAST(NULL AS DOUBLE PRECISION) AS RIEKI, "
        u"CAST(NULL AS DOUBLE PRECISION) AS RIEKI_KOMI, T_KEIYAKU.K_BIKOU AS KOSYU_BIKOU, "
        u"CAST(0 AS INTEGER) AS SYOKEI_ID FROM T_KEIYAKU WHERE T_KEIYAKU.KOJI_ID = :KOJI_ID1 "
        u"UNION ALL "
        u"SELECT CAST(1 AS SMALLINT) AS SORT_ID, T_KOSYU.KOSYU_ID, T_KOSYU.KOSYU_CD, T_KOSYU.KOJI_ID, "
        u"T_KOSYU.K_ID, T_KEIYAKU.K_CD, CAST(NULL AS VARCHAR(100)) AS K_NAME, "
        u"CAST(NULL AS DOUBLE PRECISION) AS K_MONEY, CAST(NULL AS DOUBLE PRECISION) AS K_TAX, "
        u"CAST(NULL AS DOUBLE PRECISION) AS K_MONEY_KOMI, T_KOSYU.KOSYU_NAME, T_KOSYU.YOSAN, T_KOSYU.TAX, "
        u"T_KOSYU.YOSAN_KOMI, CAST(NULL AS DOUBLE PRECISION) AS RIEKI, CAST(NULL AS DOUBLE PRECISION) AS RIEKI_KOMI, "
        u"T_KOSYU.KOSYU_BIKOU, CAST(0 AS INTEGER) AS SYOKEI_ID "
        u"FROM T_KOSYU LEFT OUTER JOIN T_KEIYAKU ON T_KOSYU.K_ID = T_KEIYAKU.K_ID "
        u"WHERE T_KOSYU.KOJI_ID = :KOJI_ID2 ORDER BY 6, 1, 3"_s);
    ds.clearParams();
    // Each half of the union has its own parameter name, and both must be given the same project.
    ds.setParam(u"KOJI_ID1"_s, kojiId);
    ds.setParam(u"KOJI_ID2"_s, kojiId);
    ds.open();
    moneyFormat(ds);
    dm().CALC_KOSYU_KANRI(taxExcluded);
}

void KOJI_SEIKYU_OPEN(const QString& kojiId, bool taxExcluded)
{
    ClientDataSet& ds = *dm().CDS_KOJI_SEIKYU;
    ds.close();
    ds.setIndexFieldNames(QString());
    // The kinds can differ from one open to the next, so the old columns go before new ones are
    // added, and this must be done before open().
    ds.clearFieldDefs();
    // Without the lookup module the list is empty: the rows still load, only the columns per kind
    // are missing.
    const QStringList contractKinds = kindIds(DM_db_lookup ? DM_db_lookup->CDS_T_KEIYAKU_KUBUN : nullptr, u"K_KUBUN_ID"_s);
    const QStringList receiptKinds = kindIds(DM_db_lookup ? DM_db_lookup->CDS_T_NYUKIN_KUBUN : nullptr, u"N_KUBUN_ID"_s);
    // The amounts per kind are columns named after the kinds: built in memory, not in the statement.
    for (const QString& id : contractKinds)
        for (const QString& suffix : {QString(), u"_KOMI"_s})
            ds.addField(FieldDef::inMemory(u"KEIYAKU"_s + id + suffix, FieldType::Double));
    for (const QString& id : receiptKinds)
        for (const QString& suffix : {QString(), u"_KOMI"_s})
            ds.addField(FieldDef::inMemory(u"NYUKIN"_s + id + suffix, FieldType::Double));
    // Sorted by kind code, contract code, SYOKEI_ID, date, SORT_ID and slip id, again by position.
    // On equal dates a contract (0) thus stands before an invoice (1). The inner joins leave out
    // contracts whose kind is not in T_KEIYAKU_KUBUN, along with their invoices.
    ds.setCommandText(
        u"SELECT K.K_ID, K.K_CD, K.K_ID AS SEIKYU_ID, K.K_DATE AS SEIKYU_DATE, K.K_NAME, K.K_DATE, K.K_KUBUN_ID, "
        u"KK.K_KUBUN_CD, KK.K_KUBUN, K.K_BIKOU, CAST(NULL AS VARCHAR(20)) AS S_KUBUN, CAST(0 AS INTEGER) AS SORT_ID, "
        u"CAST(0 AS INTEGER) AS SYOKEI_ID, K.K_MONEY AS KEIYAKU, K.K_MONEY_KOMI AS KEIYAKU_KOMI, "
        u"CAST(NULL AS DOUBLE PRECISION) AS SEIKYU, CAST(NULL AS DOUBLE PRECISION) AS SEIKYU_KOMI, "
        u"CAST(NULL AS DOUBLE PRECISION) AS NYUKIN, CAST(NULL AS DOUBLE PRECISION) AS NYUKIN_KOMI "
        u"FROM T_KEIYAKU K, T_KEIYAKU_KUBUN KK WHERE K.K_KUBUN_ID = KK.K_KUBUN_ID AND K.KOJI_ID = :KOJI_ID1 "
        u"UNION ALL "
        u"SELECT S.K_ID, K.K_CD, S.SEIKYU_ID, S.SEIKYU_DATE, K.K_NAME, K.K_DATE, K.K_KUBUN_ID, KK.K_KUBUN_CD, "
        u"KK.K_KUBUN, S.BIKOU2 AS K_BIKOU, S.S_KUBUN, CAST(1 AS INTEGER) AS SORT_ID, CAST(0 AS INTEGER) AS SYOKEI_ID, "
        u"CAST(NULL AS DOUBLE PRECISION) AS KEIYAKU, CAST(NULL AS DOUBLE PRECISION) AS KEIYAKU_KOMI, "
        u"S.S_SYOKEI AS SEIKYU, S.S_GOKEI AS SEIKYU_KOMI, CAST(NULL AS DOUBLE PRECISION) AS NYUKIN, "
        u"CAST(NULL AS DOUBLE PRECISION) AS NYUKIN_KOMI "
        u"FROM T_S_MIDASHI S, T_KEIYAKU K, T_KEIYAKU_KUBUN KK WHERE S.K_ID = K.K_ID AND K.K_KUBUN_ID = KK.K_KUBUN_ID "
        u"AND S.KOJI_ID = :KOJI_ID2 ORDER BY 8, 2, 13, 4, 12, 3"_s);
    ds.clearParams();
    ds.setParam(u"KOJI_ID1"_s, kojiId);
    ds.setParam(u"KOJI_ID2"_s, kojiId);
    ds.open();
    moneyFormat(ds);

    // Plain copies of the values, so that the scratch query can be closed before the dataset is
    // edited.
    struct Receipt {
        QString group, kId, kind;
        QVariant nyukin, nyukinKomi, date, kCd, kName, kKubunId, kKubunCd, kKubun;
    };
    QList<Receipt> receipts;
    {
        Scratch_ProjectRecords q;
        // One row per receipt line, by contract, then date, then slip. This order matters below:
        // new rows go after the contract's last row, so its receipts end up in date order.
        sql::Query& r = q.run(
            u"SELECT N.N_GROUP_ID, N.K_ID, N.N_KUBUN_ID, N.NYUKIN, N.NYUKIN_KOMI, NM.NYUKIN_DATE, K.K_CD, K.K_NAME, "
            u"K.K_KUBUN_ID, KK.K_KUBUN_CD, KK.K_KUBUN FROM T_NYUKIN N, T_N_MIDASHI NM, T_KEIYAKU K, T_KEIYAKU_KUBUN KK "
            u"WHERE N.N_GROUP_ID = NM.N_GROUP_ID AND N.K_ID = K.K_ID AND K.K_KUBUN_ID = KK.K_KUBUN_ID "
            u"AND N.KOJI_ID = :KOJI_ID ORDER BY 2, 6, 1"_s,
            {{u"KOJI_ID"_s, kojiId}});
        while (r.next())
            receipts << Receipt{r.value(u"N_GROUP_ID"_s).toString(), r.value(u"K_ID"_s).toString(),
                                r.value(u"N_KUBUN_ID"_s).toString(), r.value(u"NYUKIN"_s), r.value(u"NYUKIN_KOMI"_s),
                                r.value(u"NYUKIN_DATE"_s), r.value(u"K_CD"_s), r.value(u"K_NAME"_s),
                                r.value(u"K_KUBUN_ID"_s), r.value(u"K_KUBUN_CD"_s), r.value(u"K_KUBUN"_s)};
    }

    // Stays in force to the end of the function, so the merge and the calculation are both
    // covered.
    DisplaySuspender hold(ds);
    // Each row's contract amount in the pair of its kind.
    for (ds.first(); !ds.eof(); ds.next()) {
        const QString kind = ds.fieldByName(u"K_KUBUN_ID"_s).asString();
        Field* plain = ds.field(u"KEIYAKU"_s + kind);
        Field* komi = ds.field(u"KEIYAKU"_s + kind + u"_KOMI"_s);
        // A kind whose id was refused as a column name, or that the lookup does not hold, has no
        // pair; the row keeps its amount in KEIYAKU only.
        if (!plain || !komi)
            continue;
        ds.edit();
        plain->setValue(ds.fieldByName(u"KEIYAKU"_s).value());
        komi->setValue(ds.fieldByName(u"KEIYAKU_KOMI"_s).value());
        ds.post();
    }

    // A null amount leaves the field as it is, so a total with nothing to add stays null rather
    // than becoming 0. A slip with 1000 of one kind and 500 of another for the same contract takes
    // NYUKIN from null to 1000, then to 1500.
    auto addTo = [](Field& f, const QVariant& v) {
        if (v.isNull() || !v.isValid())
            return;
        f.setValue(QVariant::fromValue(f.asMoney().orZero() + Money(v.toDouble())));
    };
    for (const Receipt& r : std::as_const(receipts)) {
        // Receipt rows carry the slip's N_GROUP_ID in SEIKYU_ID. SORT_ID 2 is part of the key so
        // that an invoice with the same number is not taken for the receipt. Further lines of the
        // same slip and contract find the row made by the first.
        const bool found = ds.locate(u"SORT_ID;SYOKEI_ID;SEIKYU_ID;K_ID"_s, {2, 0, r.group, r.kId});
        if (!found) {
            // After the contract's other rows (its receipts so far included), else at the end.
            int last = 0;
            for (ds.first(); !ds.eof(); ds.next())
                if (ds.fieldByName(u"K_ID"_s).asString() == r.kId)
                    last = ds.recNo();
            // insert() puts the new row before the current one, hence the step to the next record.
            // With the contract's last row at 5 of 8, the cursor goes to 6 and the receipt becomes
            // row 6. If the last row is 8, or the contract has no row (0), it is appended.
            if (last > 0 && last < ds.recordCount()) {
                ds.setRecNo(last + 1);
                ds.insert();
            } else {
                ds.append();
            }
            ds.fieldByName(u"K_ID"_s).setValue(r.kId);
            ds.fieldByName(u"K_CD"_s).setValue(r.kCd);
            ds.fieldByName(u"SEIKYU_ID"_s).setValue(r.group);
            ds.fieldByName(u"SEIKYU_DATE"_s).setValue(r.date);
            ds.fieldByName(u"K_NAME"_s).setValue(r.kName);
            ds.fieldByName(u"K_KUBUN_ID"_s).setValue(r.kKubunId);
            ds.fieldByName(u"K_KUBUN_CD"_s).setValue(r.kKubunCd);
            ds.fieldByName(u"K_KUBUN"_s).setValue(r.kKubun);
            ds.fieldByName(u"SORT_ID"_s).setValue(2);
            ds.fieldByName(u"SYOKEI_ID"_s).setValue(0);
        } else {
            ds.edit();
        }
        // A receipt kind without a column is still counted in the totals that follow.
        if (Field* plain = ds.field(u"NYUKIN"_s + r.kind))
            plain->setValue(r.nyukin);
        if (Field* komi = ds.field(u"NYUKIN"_s + r.kind + u"_KOMI"_s))
            komi->setValue(r.nyukinKomi);
        addTo(ds.fieldByName(u"NYUKIN"_s), r.nyukin);
        addTo(ds.fieldByName(u"NYUKIN_KOMI"_s), r.nyukinKomi);
        ds.post();
    }
    // Comes last, when the contract amounts per kind and the receipts are in the rows.
    dm().CALC_UKEOI_KANRI(taxExcluded);
}

QVariantMap KOJI_SEIKYU_SEEN(const QString& kojiId)
{
    const ClientDataSet& row = *dm().CDS_KOJI_SEIKYU;
    // A closed or empty dataset has no current row to read, and a SYOKEI_ID other than 0 marks a
    // summary row, which stands for no slip.
    if (!row.isActive() || row.isEmpty() || row.fieldByName(u"SYOKEI_ID"_s).asInt() != 0)
        return {};
    const int sortId = row.fieldByName(u"SORT_ID"_s).asInt();
    if (sortId == 2)
        return TDM_db_uriage::seenOf(row, TDM_db_uriage::SeenNames{{u"SEIKYU_DATE"_s, u"NYUKIN_DATE"_s}});
    if (sortId != 1)
        return {};
    // Each pair gives the row's column first and the header's second, undoing the aliases of the
    // statement that filled the row: BIKOU2 was selected as K_BIKOU, S_SYOKEI as SEIKYU.
    QVariantMap seen = TDM_db_uriage::seenOf(row, TDM_db_uriage::SeenNames{{u"SEIKYU_DATE"_s, u"SEIKYU_DATE"_s},
                                                                           {u"K_ID"_s, u"K_ID"_s},
                                                                           {u"S_KUBUN"_s, u"S_KUBUN"_s},
                                                                           {u"K_BIKOU"_s, u"BIKOU2"_s},
                                                                           {u"SEIKYU"_s, u"S_SYOKEI"_s},
                                                                           {u"SEIKYU_KOMI"_s, u"S_GOKEI"_s}});
    // The dataset has no project column, so the id comes from the caller, who must pass the
    // project the rows were opened for.
    seen.insert(u"KOJI_ID"_s, kojiId);
    return seen;
}

QStringList PLACES(const QString& column)
{
    // A column name cannot be bound as a parameter and goes into the statement as text, so only
    // these two names get through.
    if (column != u"KOJI_BASYO1"_s && column != u"KOJI_BASYO2"_s)
        throw std::logic_error("no place column of that name");
    Scratch_ProjectRecords q;
    sql::Query& r = q.run(u"SELECT DISTINCT %1 FROM T_KOJI ORDER BY 1"_s.arg(column));
    QStringList out;
    while (r.next()) {
        const QString s = trimmedText(r.value(0).toString());
        // DISTINCT compares the stored text, so "東京" and "東京 " can both arrive. Trimming makes
        // them equal, and the neighbour already taken is not added again.
        if (!s.isEmpty() && (out.isEmpty() || out.last() != s))
            out << s;
    }
    return out;
}

// Codes "0007" and "0012" give 12. A result of 0 means no numbered project yet, while an empty
// optional means the number could not be worked out; callers must keep the two apart.
std::optional<qint64> KOJI_MAX_CODE(const QString& kojiId)
{
    Scratch_ProjectRecords q;
    try {
        return q.first(u"SELECT MAX(CAST(KOJI_CD AS INTEGER)) AS MAX_CD"_s + kNumberedRows, {{u"KOJI_ID"_s, kojiId}})
            .toLongLong();
    } catch (const sql::DbError& e) {
        // A code that is not a whole number makes the cast fail.
        qInfo().noquote() << "project code numbering refused:" << e.message();
        return std::nullopt;
    }
}

// Compares as text, with no cast that could fail. For "0007" and "0012" the width is 4; for "99"
// and "100" it is 2, because "99" is the greater text. Without rows it is 0.
int KOJI_CODE_WIDTH(const QString& kojiId)
{
    Scratch_ProjectRecords q;
    return int(q.first(u"SELECT MAX(KOJI_CD) AS MAX_CD"_s + kNumberedRows, {{u"KOJI_ID"_s, kojiId}}).toString().size());
}

// The record being edited is left out, so its own present code does not push the number up. Codes
// count within one project, and no ids are reserved here.
std::optional<qint64> KOSYU_MAX_CODE(const QString& kosyuId, const QString& kojiId)
{
    Scratch_ProjectRecords q;
    try {
        return q.first(u"SELECT MAX(CAST(KOSYU_CD AS INTEGER)) AS MAX_CD FROM T_KOSYU WHERE KOSYU_ID <> :KOSYU_ID "
                       u"AND KOJI_ID = :KOJI_ID"_s,
                       {{u"KOSYU_ID"_s, kosyuId}, {u"KOJI_ID"_s, kojiId}})
            .toLongLong();
    } catch (const sql::DbError& e) {
        qInfo().noquote() << "work-type code numbering refused:" << e.message();
        return std::nullopt;
    }
}

// Works as KOSYU_MAX_CODE does, on the contracts of the project.
std::optional<qint64> UKEOI_MAX_CODE(const QString& kId, const QString& kojiId)
{
    Scratch_ProjectRecords q;
    try {
        return q.first(u"SELECT MAX(CAST(K_CD AS INTEGER)) AS MAX_CD FROM T_KEIYAKU WHERE K_ID <> :K_ID AND KOJI_ID = :KOJI_ID"_s,
                       {{u"K_ID"_s, kId}, {u"KOJI_ID"_s, kojiId}})
            .toLongLong();
    } catch (const sql::DbError& e) {
        qInfo().noquote() << "contract code numbering refused:" << e.message();
        return std::nullopt;
    }
}

ListStatement KOSYU_LIST_STATEMENT(const QString& kojiId, const QString& text)
{
    ListStatement s;
    s.text = u"SELECT T_KOSYU.*, T_KOJI.KOJI_NAME_S FROM T_KOSYU LEFT OUTER JOIN T_KOJI ON T_KOSYU.KOJI_ID = T_KOJI.KOJI_ID "
             u"WHERE T_KOSYU.KOJI_ID = :KOJI_ID"_s;
    s.params.insert(u"KOJI_ID"_s, kojiId);
    if (!text.isEmpty()) {
        SearchText::check(text);
        // The brackets hold the OR together; without them a match on the name would bring in work
        // types of other projects. Each LIKE has its own parameter, though both get the same
        // pattern.
        s.text += u" AND ("_s + SearchText::like(u"T_KOSYU.KOSYU_CD"_s, u"S1"_s) + u" OR "_s +
                  SearchText::like(u"T_KOSYU.KOSYU_NAME"_s, u"S2"_s) + u')';
        s.params.insert(u"S1"_s, SearchText::containsPattern(text));
        s.params.insert(u"S2"_s, SearchText::containsPattern(text));
    }
    // Added last because the search condition, when there is one, must stand before the sort.
    s.text += u" ORDER BY T_KOSYU.KOSYU_CD"_s;
    return s;
}

ListStatement UKEOI_LIST_STATEMENT(const QString& kojiId, const QString& text)
{
    ListStatement s;
    // The left join lists a contract even when its kind is not found, with empty kind columns,
    // whereas KOJI_SEIKYU_OPEN leaves such a contract out.
    s.text = u"SELECT U.*, K.KOJI_CD, K.KOJI_NAME_S, B.K_KUBUN_CD, B.K_KUBUN FROM T_KEIYAKU U "
             u"INNER JOIN T_KOJI K ON K.KOJI_ID = U.KOJI_ID LEFT OUTER JOIN T_KEIYAKU_KUBUN B ON B.K_KUBUN_ID = U.K_KUBUN_ID "
             u"WHERE U.KOJI_ID = :KOJI_ID"_s;
    s.params.insert(u"KOJI_ID"_s, kojiId);
    if (!text.isEmpty()) {
        SearchText::check(text);
        s.text += u" AND ("_s + SearchText::like(u"U.K_CD"_s, u"S1"_s) + u" OR "_s + SearchText::like(u"U.K_NAME"_s, u"S2"_s) +
                  u" OR "_s + SearchText::like(u"K.KOJI_NAME_S"_s, u"S3"_s) + u')';
        // These names must match the ones given to SearchText::like above; another searched column
        // needs an entry in both places.
        for (const char* p : {"S1", "S2", "S3"})
            s.params.insert(QString::fromLatin1(p), SearchText::containsPattern(text));
    }
    s.text += u" ORDER BY B.K_KUBUN_CD, U.K_CD"_s;
    return s;
}

}  // namespace ProjectRecords
