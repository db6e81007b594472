/*
 * Builds the three payment lists from slip-search conditions: SlipSearch::build turns them into
 * clause text and parameters, using row declarations whose table aliases must match the query they
 * are appended to. byKind and dueDated only return a statement for a dataset to run. slipList does
 * the whole job itself, running two queries and filling an in-memory dataset, because its columns
 * depend on the payment kinds passed in. showLines adds the display formats to a line dataset
 * through its afterOpen event.
 */
#include "PaymentLists.h"

#include "DMdb_shiire.h"
#include "SavedSlips.h"

#include <dataset/ClientDataSet.h>
#include <dataset/DisplaySuspender.h>
#include <sql/Query.h>

#include <QHash>

using namespace Qt::StringLiterals;

namespace PaymentLists {

namespace {

using SlipSearch::Kind;
using SlipSearch::RowDecl;

// T_KES_SYU's BIKOU and TEGATA_NO in bytes (VARCHAR(100) and VARCHAR(50) of two-byte characters).
constexpr int kLineRemarkBytes = 200;
constexpr int kNoteNoBytes = 100;

// Keeps a database NULL as an empty Money instead of 0, so that "no amount" can still be told from
// an amount of zero when the totals are formed.
Money moneyAt(const sql::Query& q, int i)
{
    const QVariant v = q.value(i);
    return v.isValid() && !v.isNull() ? Money(v.toDouble()) : Money();
}

// The way back for the dataset: an empty Money becomes an empty QVariant, which leaves the cell
// blank rather than showing 0.
QVariant moneyValue(const Money& m)
{
    return m.isNull() ? QVariant() : QVariant::fromValue(m);
}

void bind(sql::Query& q, const QVariantMap& params)
{
    for (auto it = params.begin(); it != params.end(); ++it)
        q.setParam(it.key(), it.value());
}

// The headers of the list with their vendor (a slip whose vendor record is gone is listed without a
// name), the lines joined where a query sums them.
const QString kSlips = u"FROM T_KES_MIDASHI K LEFT JOIN T_GYOSYA G ON K.GYOSYA_ID = G.GYOSYA_ID "_s;
// Has to stay below kSlips, since constants of one source file are initialised in the order
// written. The inner join leaves out slips without kind lines, so they get no entry among the sums
// per kind.
const QString kSlipLines = kSlips + u"JOIN T_KES_SYU KS ON KS.KES_GROUP_ID = K.KES_GROUP_ID "_s;
// Only the slips the user saved, not a number reserved for a slip still open or never saved.
const QString kSaved = u"WHERE "_s + SavedSlips::payment(u"K"_s);

}  // namespace

const QString& totalName()
{
    static const QString t = u"合　　　　 計"_s;
    return t;
}

// Kind id "0000000004" gives the column K0000000004. slipList uses this both to define the columns
// and to find them again, so the two cannot drift apart.
QString kindField(const QString& kesKubunId)
{
    return u"K"_s + kesKubunId;
}

const QList<RowDecl>& slipRows()
{
    static const QList<RowDecl> rows{
        {.row = SlipVendor, .kind = Kind::Id, .column = u"K.GYOSYA_ID"_s, .param = u"GYOSYA_ID"_s},
        {.row = SlipMonth, .kind = Kind::Month, .column = u"K.DENPYO_Y"_s, .column2 = u"K.DENPYO_M"_s, .param = u"DENPYO_Y"_s,
         .param2 = u"DENPYO_M"_s},
        {.row = SlipDate, .kind = Kind::DateRange, .column = u"K.KESSAI_DATE"_s, .param = u"S_S_DATE"_s, .param2 = u"S_E_DATE"_s},
    };
    return rows;
}

// Works in three stages: read the slip headers, read the sums per slip and kind, then rebuild the
// dataset with one row per slip and a total row. The database work is finished before the new
// fields are defined. Bad conditions throw before the try block, so the list shown until then
// stays as it was.
void slipList(TDM_db_shiire& dm, const SlipSearch::Conditions& conditions, const QList<std::pair<QString, QString>>& kinds)
{
    // A value that cannot be read stops here, before the list is touched.
    const SlipSearch::Where w = SlipSearch::build(slipRows(), conditions);
    ClientDataSet& ds = *dm.CDS_Q_KESSAI;
    DisplaySuspender quiet(ds);
    ds.close();
    // Drops the sort order left by an earlier run while fields and rows are rebuilt; it is set
    // again once the total row has been posted.
    ds.setIndexFieldNames(QString());
    try {
        sql::Connection& conn = dm.connection();
        struct Slip {
            QVariant id, gyosyaId, gyosyaCd, name, date, year, month;
            Money komi;
        };
        std::vector<Slip> slips;
        {
            // kSaved already opens the WHERE, so the clause text from SlipSearch is appended
            // directly behind it. The rows are copied out as variants, which carries NULL names
            // and dates through to the dataset unchanged.
            sql::Query q(conn, u"SELECT K.KES_GROUP_ID, K.GYOSYA_ID, G.GYOSYA_CD, G.GYOSYA_NAME_S, K.KESSAI_DATE, K.DENPYO_Y, "
                               "K.DENPYO_M, K.KESSAI_KOMI "_s +
                                   kSlips + kSaved + w.text + u" ORDER BY K.KES_GROUP_ID"_s);
            bind(q, w.params);
            q.open();
            while (q.next())
                slips.push_back({q.value(0), q.value(1), q.value(2), q.value(3), q.value(4), q.value(5), q.value(6), moneyAt(q, 7)});
            q.close();
        }
        // The sums per slip and kind, per kind and in all: one query each, the kinds as rows.
        QHash<QString, QHash<QString, Money>> perSlip;
        {
            // Takes the same condition text and parameters as the header query, so the sums belong
            // to the same selection of slips. The result is keyed by the slip id as text, then by
            // the kind id.
            sql::Query q(conn, u"SELECT KS.KES_GROUP_ID, KS.KES_KUBUN_ID, SUM(KS.KESSAI_KOMI) "_s + kSlipLines + kSaved +
                                   w.text + u" GROUP BY KS.KES_GROUP_ID, KS.KES_KUBUN_ID"_s);
            bind(q, w.params);
            q.open();
            while (q.next())
                perSlip[q.value(0).toString()].insert(q.value(1).toString(), moneyAt(q, 2));
            q.close();
        }
        // The total row adds up the rows: each kind's column, and the slips' totals as their headers store
        // them (a slip without kind lines, from older or imported data, counts in the total like its row).
        QHash<QString, Money> perKind;
        // Starts empty, not at zero, and empty amounts are skipped. Amounts of 1000, none and 500
        // add up to 1500, while a kind with no amount on any slip never enters perKind and its
        // total cell stays blank. With no slips at all, grand stays empty too.
        Money grand;
        for (const Slip& s : slips) {
            const QHash<QString, Money> sums = perSlip.value(s.id.toString());
            for (auto it = sums.cbegin(); it != sums.cend(); ++it)
                if (!it.value().isNull())
                    perKind[it.key()] = perKind.value(it.key()).orZero() + it.value();
            if (!s.komi.isNull())
                grand = grand.orZero() + s.komi;
        }

        // The old definitions must go first, because the number and names of the kind columns
        // change with the kinds passed in.
        ds.clearFieldDefs();
        ds.addField(FieldDef::inMemory(u"SORT_ID"_s, FieldType::Int32));
        for (const char* n : {"KES_GROUP_ID", "GYOSYA_ID", "GYOSYA_CD"})
            ds.addField(FieldDef::inMemory(QString::fromLatin1(n), FieldType::Text, 10));
        ds.addField(FieldDef::inMemory(u"GYOSYA_NAME_S"_s, FieldType::Text, 40));
        ds.addField(FieldDef::inMemory(u"KESSAI_DATE"_s, FieldType::Timestamp)).setDisplayFormat(u"yyyy/mm/dd"_s);
        ds.addField(FieldDef::inMemory(u"DENPYO_Y"_s, FieldType::Int32));
        ds.addField(FieldDef::inMemory(u"DENPYO_M"_s, FieldType::Int32));
        for (const auto& k : kinds)
            ds.addField(FieldDef::inMemory(kindField(k.first), FieldType::Money)).setDisplayFormat(u",0"_s);
        ds.addField(FieldDef::inMemory(u"KESSAI_KOMI"_s, FieldType::Money)).setDisplayFormat(u",0"_s);
        ds.addField(FieldDef::inMemory(u"SORT_COLUMN"_s, FieldType::Int32));
        ds.createDataSet();
        // Only the text for display is reformatted; a caller asking for the plain text still gets
        // the id as stored.
        ds.fieldByName(u"KES_GROUP_ID"_s).onGetText = [](const Field& x, bool display) {
            return display ? TDM_db_shiire::GROUP_IDGetText(x.value()) : x.asString();
        };

        Field& fSort = ds.fieldByName(u"SORT_ID"_s);
        Field& fId = ds.fieldByName(u"KES_GROUP_ID"_s);
        Field& fGyosya = ds.fieldByName(u"GYOSYA_ID"_s);
        Field& fCd = ds.fieldByName(u"GYOSYA_CD"_s);
        Field& fName = ds.fieldByName(u"GYOSYA_NAME_S"_s);
        Field& fKomi = ds.fieldByName(u"KESSAI_KOMI"_s);
        // Runs parallel to kinds: entry i is the column of kinds[i]. Both row loops below rely on
        // that, so the two must keep the same order and length.
        std::vector<Field*> kindFields;
        for (const auto& k : kinds)
            kindFields.push_back(&ds.fieldByName(kindField(k.first)));
        for (const Slip& s : slips) {
            ds.append();
            fSort.setValue(0);
            fId.setValue(s.id);
            fGyosya.setValue(s.gyosyaId);
            fCd.setValue(s.gyosyaCd);
            fName.setValue(s.name);
            ds.fieldByName(u"KESSAI_DATE"_s).setValue(s.date);
            ds.fieldByName(u"DENPYO_Y"_s).setValue(s.year);
            ds.fieldByName(u"DENPYO_M"_s).setValue(s.month);
            const QHash<QString, Money> sums = perSlip.value(s.id.toString());
            for (size_t i = 0; i < kindFields.size(); ++i)
                kindFields[i]->setValue(moneyValue(sums.value(kinds[int(i)].first)));
            // Comes from the slip header, not from adding up the kind columns, so a slip without
            // kind lines still shows its amount.
            fKomi.setValue(moneyValue(s.komi));
            ds.post();
        }
        // Belongs to no slip: number and vendor code get a full-width space, while vendor id,
        // date, year and month are left unset. SORT_ID 1 puts it behind the slips, which have 0.
        ds.append();
        fSort.setValue(1);
        fId.setValue(u"　"_s);
        fCd.setValue(u"　"_s);
        fName.setValue(totalName());
        for (size_t i = 0; i < kindFields.size(); ++i)
            kindFields[i]->setValue(moneyValue(perKind.value(kinds[int(i)].first)));
        fKomi.setValue(moneyValue(grand));
        ds.post();
        // By number, the total row last.
        ds.setIndexFieldNames(u"SORT_ID;KES_GROUP_ID"_s);
        ds.first();
    } catch (...) {
        // A failure may come halfway through the rows, so the dataset is closed rather than left
        // showing part of a list; the caller still receives the error.
        ds.close();
        throw;
    }
}

const QList<RowDecl>& kindRows()
{
    static const QList<RowDecl> rows{
        {.row = Vendor, .kind = Kind::Id, .column = u"KM.GYOSYA_ID"_s, .param = u"GYOSYA_ID"_s},
        {.row = Month, .kind = Kind::Month, .column = u"KM.DENPYO_Y"_s, .column2 = u"KM.DENPYO_M"_s, .param = u"DENPYO_Y"_s,
         .param2 = u"DENPYO_M"_s},
        {.row = Date, .kind = Kind::DateRange, .column = u"KM.KESSAI_DATE"_s, .param = u"S_S_DATE"_s, .param2 = u"S_E_DATE"_s},
        {.row = PayKind, .kind = Kind::Id, .column = u"KS.KES_KUBUN_ID"_s, .param = u"KES_KUBUN_ID"_s},
        {.row = Remark, .kind = Kind::Remark, .column = u"KS.BIKOU"_s, .param = u"BIKOU"_s, .maxBytes = kLineRemarkBytes},
        {.row = Due, .kind = Kind::DateRange, .column = u"KS.TEGATA_KIJITSU"_s, .param = u"S_S_KIJITSU"_s,
         .param2 = u"S_E_KIJITSU"_s},
    };
    return rows;
}

// The left joins keep slips that lack lines, a vendor or a kind. A slip with lines of 3000 and
// 2000 gives two rows with those amounts; one without lines and a header total of 5000 gives a
// single row of 5000. The CASE tells them apart by the missing KES_SYU_ID. ORDER BY 1, 2 means
// slip, then line.
ListStatement byKind(const SlipSearch::Conditions& conditions)
{
    const SlipSearch::Where w = SlipSearch::build(kindRows(), conditions);
    ListStatement s;
    // A slip without kind lines (older or imported data) is one line of its header's total and no kind,
    // and a slip whose vendor record is gone is listed without a name, as in the slip list.
    s.text = u"SELECT KM.KES_GROUP_ID, KS.KES_SYU_ID, KM.KESSAI_DATE, KM.DENPYO_Y, KM.DENPYO_M, KM.GYOSYA_ID, G.GYOSYA_CD, "
             "G.GYOSYA_NAME_S, KS.KES_KUBUN_ID, KK.KES_KUBUN_CD, KK.KES_KUBUN, KS.TEGATA_KIJITSU, KS.TEGATA_NO, KS.KESSAI, "
             "KS.TAX, CASE WHEN KS.KES_SYU_ID IS NULL THEN KM.KESSAI_KOMI ELSE KS.KESSAI_KOMI END AS KESSAI_KOMI, KS.BIKOU "
             "FROM T_KES_MIDASHI KM LEFT JOIN T_GYOSYA G ON KM.GYOSYA_ID = G.GYOSYA_ID "
             "LEFT JOIN T_KES_SYU KS ON KM.KES_GROUP_ID = KS.KES_GROUP_ID "
             "LEFT JOIN T_KESSAI_KUBUN KK ON KS.KES_KUBUN_ID = KK.KES_KUBUN_ID WHERE "_s +
             SavedSlips::payment(u"KM"_s) + w.text + u" ORDER BY 1, 2"_s;
    s.params = w.params;
    return s;
}

const QList<RowDecl>& dueRows()
{
    // In the order their clauses are appended: number, vendor, due date, issue date, remark.
    static const QList<RowDecl> rows{
        {.row = No, .kind = Kind::Remark, .column = u"KS.TEGATA_NO"_s, .param = u"TEGATA_NO"_s, .maxBytes = kNoteNoBytes},
        {.row = DueVendor, .kind = Kind::Id, .column = u"KM.GYOSYA_ID"_s, .param = u"GYOSYA_ID"_s},
        {.row = DueDate, .kind = Kind::DateRange, .column = u"KS.TEGATA_KIJITSU"_s, .param = u"S_KIJITSU"_s,
         .param2 = u"E_KIJITSU"_s},
        {.row = IssueDate, .kind = Kind::DateRange, .column = u"KM.KESSAI_DATE"_s, .param = u"S_S_DATE"_s,
         .param2 = u"S_E_DATE"_s},
        {.row = DueRemark, .kind = Kind::Remark, .column = u"KS.BIKOU"_s, .param = u"BIKOU"_s, .maxBytes = kLineRemarkBytes},
    };
    return rows;
}

// Serves as the permitted set as well: dueDated passes over ids that are not in it.
const QStringList& dueKinds()
{
    static const QStringList ids{u"0000000004"_s, u"0000000005"_s, u"0000000006"_s, u"0000000010"_s, u"0000000011"_s};
    return ids;
}

ListStatement dueDated(const SlipSearch::Conditions& conditions, const QStringList& kindIds)
{
    const SlipSearch::Where w = SlipSearch::build(dueRows(), conditions);
    ListStatement s;
    s.params = w.params;
    // Only the fixed kinds, each bound; no kind ticked lists nothing.
    QStringList kinds;
    // The name is numbered by the ids accepted so far, so skipped ones leave no gap. From
    // "0000000004", "0000000099" and "0000000010" the middle id is dropped, and the others become
    // KIND0 and KIND1 in IN (:KIND0, :KIND1).
    for (const QString& id : kindIds) {
        if (!dueKinds().contains(id))
            continue;
        const QString p = u"KIND%1"_s.arg(kinds.size());
        kinds << u":"_s + p;
        s.params.insert(p, id);
    }
    // An empty IN () is not valid standard SQL, so a test that is never true stands in for it.
    const QString kindClause =
        kinds.isEmpty() ? u" AND 1 = 0"_s : u" AND KS.KES_KUBUN_ID IN ("_s + kinds.join(u", "_s) + u")"_s;
    // Inner joins throughout, unlike byKind: a line is listed only if its header, kind and vendor
    // records exist. The first test opens the WHERE, so the clauses behind it can start with AND.
    s.text = u"SELECT KS.KES_GROUP_ID, KS.KES_SYU_ID, KS.KES_KUBUN_ID, KS.TEGATA_KIJITSU, KS.TEGATA_NO, KS.KESSAI, KS.TAX, "
             "KS.KESSAI_KOMI, KS.BIKOU, KM.GYOSYA_ID, KM.KESSAI_DATE, KK.KES_KUBUN_CD, KK.KES_KUBUN, G.GYOSYA_CD, "
             "G.GYOSYA_NAME_S "
             "FROM T_KES_SYU KS JOIN T_KES_MIDASHI KM ON KS.KES_GROUP_ID = KM.KES_GROUP_ID "
             "JOIN T_KESSAI_KUBUN KK ON KS.KES_KUBUN_ID = KK.KES_KUBUN_ID "
             "JOIN T_GYOSYA G ON KM.GYOSYA_ID = G.GYOSYA_ID "
             "WHERE KS.TEGATA_KIJITSU IS NOT NULL"_s +
             w.text + kindClause + u" ORDER BY KM.KESSAI_DATE, KS.KES_GROUP_ID, KS.KES_SYU_ID"_s;
    return s;
}

void showLines(ClientDataSet& ds)
{
    // The mark is kept on the dataset itself, so calling this again for the same dataset does not
    // add a second handler.
    if (ds.property("paymentLines").toBool())
        return;
    ds.setProperty("paymentLines", true);
    // Formats are applied at each opening, not at once: on a dataset that is already open they
    // show from the next opening. A column the dataset lacks is passed over.
    ds.afterOpen.add([](ClientDataSet& d) {
        if (Field* f = d.field(u"KES_GROUP_ID"_s))
            f->onGetText = [](const Field& x, bool display) {
                return display ? TDM_db_shiire::GROUP_IDGetText(x.value()) : x.asString();
            };
        for (const char* n : {"KESSAI_DATE", "TEGATA_KIJITSU"})
            if (Field* f = d.field(QString::fromLatin1(n)))
                f->setDisplayFormat(u"yyyy/mm/dd"_s);
        for (const char* n : {"KESSAI", "TAX", "KESSAI_KOMI"})
            if (Field* f = d.field(QString::fromLatin1(n)))
                f->setDisplayFormat(u",0"_s);
    });
}

}  // namespace PaymentLists
