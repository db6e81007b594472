#include "ReceiptLists.h"

#include "DMdb_uriage.h"
#include "SavedSlips.h"

#include <dataset/ClientDataSet.h>
#include <dataset/DisplaySuspender.h>
#include <sql/Query.h>

#include <QHash>

#include <array>
#include <memory>

using namespace Qt::StringLiterals;

namespace ReceiptLists {

using SlipSearch::Kind;
using SlipSearch::RowDecl;

namespace {

RowDecl slipNo(int row, const QString& column)
{
    return RowDecl{.row = row, .kind = Kind::SlipNo, .column = column, .param = u"N_GROUP_ID"_s, .label = u"入金No"_s};
}
RowDecl id(int row, const QString& column, const QString& param)
{
    return RowDecl{.row = row, .kind = Kind::Id, .column = column, .param = param};
}
RowDecl dates(int row, const QString& column, const QString& from, const QString& to)
{
    return RowDecl{.row = row, .kind = Kind::DateRange, .column = column, .param = from, .param2 = to};
}

// Receipt numbers show without their leading zeros; the total row's blank stays blank.
void plainNumbers(ClientDataSet& ds, const QString& field)
{
    if (Field* f = ds.field(field))
        f->onGetText = [](const Field& x, bool display) {
            return display ? TDM_db_uriage::idText(x.value()) : x.asString();
        };
}

void amounts(ClientDataSet& ds, const QStringList& fields)
{
    for (const QString& n : fields)
        if (Field* f = ds.field(n))
            f->setDisplayFormat(u",0"_s);
}

void days(ClientDataSet& ds, const QStringList& fields)
{
    for (const QString& n : fields)
        if (Field* f = ds.field(n))
            f->setDisplayFormat(u"yyyy/mm/dd"_s);
}

// A result dataset under the data module: its sort column and sums, made once.
ClientDataSet* resultDataSet(TDM_db_uriage& dm, const QString& name, const QStringList& sums,
                             const std::function<void(ClientDataSet&)>& afterOpen)
{
    if (auto* ds = dm.findChild<ClientDataSet*>(name, Qt::FindDirectChildrenOnly))
        return ds;
    auto* ds = new ClientDataSet(&dm.connection(), &dm);
    ds->setObjectName(name);
    ds->addField(FieldDef::inMemory(u"SORT_COLUMN"_s, FieldType::Int32));
    for (const QString& sum : sums)
        ds->addField(FieldDef::aggregate(sum, u"SUM(%1)"_s.arg(sum.mid(4)))).setDisplayFormat(u",0"_s);
    ds->afterOpen.add([afterOpen](ClientDataSet& d) { afterOpen(d); });
    return ds;
}

ListStatement withWhere(const QString& select, const SlipSearch::Where& w, const QString& tail)
{
    return {select + w.text + tail, w.params};
}

}  // namespace

// ------------------------------------------------------------------------------------------------
// 入金

const QList<RowDecl>& nyukinRows()
{
    static const QList<RowDecl> rows{slipNo(NyukinNo, u"N.N_GROUP_ID"_s), id(NyukinCust, u"N.CUST_ID"_s, u"CUST_ID"_s),
                                     dates(NyukinDate, u"N.NYUKIN_DATE"_s, u"S_S_DATE"_s, u"S_E_DATE"_s)};
    return rows;
}

SlipSearch::Where nyukinWhere(const Conditions& c)
{
    return SlipSearch::build(nyukinRows(), c);
}

ListStatement nyukinRowsStatement(const Conditions& c)
{
    // Each receipt with its kind lines (none: one row with null kind), a receipt's rows together.
    return withWhere(u"SELECT N.N_GROUP_ID, N.CUST_ID, N.NYUKIN_DATE, N.NYUKIN_KOMI, C.CUST_CD, C.CUST_NAME_S, "
                     "NS.N_KUBUN_ID, NS.NYUKIN_KOMI FROM T_N_MIDASHI N "
                     "LEFT OUTER JOIN T_CUSTMOR C ON N.CUST_ID = C.CUST_ID "
                     "LEFT OUTER JOIN T_NYUKIN_SYU NS ON NS.N_GROUP_ID = N.N_GROUP_ID WHERE "_s +
                         SavedSlips::receipt(u"N"_s),
                     nyukinWhere(c), u" ORDER BY N.NYUKIN_DATE, N.N_GROUP_ID"_s);
}

QString kindField(const QString& kindId)
{
    return u"K"_s + kindId;
}

const QString& totalNumber()
{
    static const QString s = u"　"_s;
    return s;
}

const QString& totalName()
{
    static const QString s = u"合　　　　 計"_s;
    return s;
}

ClientDataSet* nyukinDataSet(TDM_db_uriage& dm)
{
    if (auto* ds = dm.findChild<ClientDataSet*>(u"CDS_Q_NYUKIN"_s, Qt::FindDirectChildrenOnly))
        return ds;
    auto* ds = new ClientDataSet(&dm.connection(), &dm);
    ds->setObjectName(u"CDS_Q_NYUKIN"_s);
    return ds;
}

void loadNyukin(TDM_db_uriage& dm, const Conditions& c, const QStringList& kindIds)
{
    ClientDataSet& ds = *nyukinDataSet(dm);
    DisplaySuspender quiet(ds);
    ds.close();
    ds.setIndexFieldNames(QString());
    // Built before anything runs: a value that cannot be read leaves the list closed.
    const ListStatement rowsSql = nyukinRowsStatement(c);
    try {
        // One pass over the receipts joined with their kind lines, in list order: a receipt's lines come
        // together, and are summed per kind as they pass. The total row adds up the rows: each kind's
        // column, and the receipts' totals as their headers store them (a receipt without kind lines, from
        // older or imported data, counts in the total like its row).
        struct Receipt {
            QString id, custId, custCd, custName;
            QVariant date, komi;
            std::vector<Money> kinds;
        };
        QHash<QString, int> kindIndex;
        for (int i = 0; i < kindIds.size(); ++i)
            kindIndex.insert(kindIds[i], i);
        std::vector<Receipt> receipts;
        std::vector<Money> kindTotals(size_t(kindIds.size()), Money::null());
        Money grandTotal = Money::null();
        {
            sql::Query q(dm.connection(), rowsSql.text);
            for (auto it = rowsSql.params.begin(); it != rowsSql.params.end(); ++it)
                q.setParam(it.key(), it.value());
            q.open();
            while (q.next()) {
                const QString id = q.value(0).toString();
                if (receipts.empty() || receipts.back().id != id)
                    receipts.push_back({id, q.value(1).toString(), q.value(4).toString(), q.value(5).toString(),
                                        q.value(2), q.value(3),
                                        std::vector<Money>(size_t(kindIds.size()), Money::null())});
                const QVariant v = q.value(7);
                if (v.isNull())
                    continue;
                const Money m(v.toDouble());
                const auto k = kindIndex.constFind(q.value(6).toString());
                if (k == kindIndex.constEnd())
                    continue;
                Money& t = kindTotals[size_t(*k)];
                t = t.isNull() ? m : t + m;
                Money& line = receipts.back().kinds[size_t(*k)];
                line = line.isNull() ? m : line + m;
            }
            q.close();
        }

        ds.clearFieldDefs();
        ds.addField(FieldDef::inMemory(u"SORT_ID"_s, FieldType::Int32));
        ds.addField(FieldDef::inMemory(u"N_GROUP_ID"_s, FieldType::Text, 20));
        ds.addField(FieldDef::inMemory(u"CUST_ID"_s, FieldType::Text, 20));
        ds.addField(FieldDef::inMemory(u"NYUKIN_DATE"_s, FieldType::Timestamp)).setDisplayFormat(u"yyyy/mm/dd"_s);
        for (const QString& k : kindIds)
            ds.addField(FieldDef::inMemory(kindField(k), FieldType::Money)).setDisplayFormat(u",0"_s);
        ds.addField(FieldDef::inMemory(u"NYUKIN_KOMI"_s, FieldType::Money)).setDisplayFormat(u",0"_s);
        ds.addField(FieldDef::inMemory(u"CUST_CD"_s, FieldType::Text, 20));
        ds.addField(FieldDef::inMemory(u"CUST_NAME_S"_s, FieldType::Text, 80));
        ds.addField(FieldDef::inMemory(u"SORT_COLUMN"_s, FieldType::Int32));
        ds.createDataSet();
        plainNumbers(ds, u"N_GROUP_ID"_s);

        // By field index: SORT_ID, N_GROUP_ID, CUST_ID, NYUKIN_DATE, the kinds, NYUKIN_KOMI, CUST_CD,
        // CUST_NAME_S (SORT_COLUMN stays null); the total row last.
        const int kinds = int(kindIds.size());
        const int komiAt = 4 + kinds;
        for (const Receipt& r : receipts)
            if (!r.komi.isNull()) {
                const Money komi(r.komi.toDouble());
                grandTotal = grandTotal.isNull() ? komi : grandTotal + komi;
            }
        auto text = [](const QString& s) { return s.isEmpty() ? QVariant() : QVariant(s); };
        auto money = [](const Money& m) { return m.isNull() ? QVariant() : QVariant::fromValue(m); };
        ds.appendRows(int(receipts.size()) + 1, [&](int i, ClientDataSet::RowFill& row) {
            if (size_t(i) == receipts.size()) {
                row.set(0, 1);
                row.set(1, totalNumber());
                row.set(komiAt + 2, totalName());
                for (int k = 0; k < kinds; ++k)
                    row.set(4 + k, money(kindTotals[size_t(k)]));
                row.set(komiAt, money(grandTotal));
                return;
            }
            const Receipt& r = receipts[size_t(i)];
            row.set(0, 0);
            row.set(1, r.id);
            row.set(2, text(r.custId));
            row.set(3, r.date);
            for (int k = 0; k < kinds; ++k)
                row.set(4 + k, money(r.kinds[size_t(k)]));
            row.set(komiAt, r.komi.isNull() ? QVariant() : QVariant::fromValue(Money(r.komi.toDouble())));
            row.set(komiAt + 1, text(r.custCd));
            row.set(komiAt + 2, text(r.custName));
        });
        ds.first();
    } catch (...) {
        ds.close();
        throw;
    }
}

// ------------------------------------------------------------------------------------------------
// 債権管理表

const QList<RowDecl>& uketeRows()
{
    static const QList<RowDecl> rows{
        RowDecl{.row = UketeNo, .kind = Kind::Text, .column = u"NS.TEGATA_NO"_s, .param = u"TEGATA_NO"_s},
        id(UketeCust, u"NM.CUST_ID"_s, u"CUST_ID"_s),
        dates(UketeDue, u"NS.TEGATA_KIJITSU"_s, u"S_KIJITSU"_s, u"E_KIJITSU"_s),
        dates(UketeDate, u"NM.NYUKIN_DATE"_s, u"S_S_DATE"_s, u"E_S_DATE"_s)};
    return rows;
}

const QStringList& outcomes()
{
    static const QStringList s{u"<すべて>"_s, u"未決済"_s, u"割引"_s, u"満期"_s, u"譲渡"_s, u"回し手形"_s};
    return s;
}

ListStatement uketeStatement(const UketeConditions& c)
{
    SlipSearch::Where w = SlipSearch::build(uketeRows(), c.rows);
    QString text =
        u"SELECT NS.N_GROUP_ID, NS.N_SYU_ID, NS.N_KUBUN_ID, NS.TEGATA_KIJITSU, NS.TEGATA_NO, NS.TEGATA_SUMI_FLG, "
        "NS.NYUKIN, NS.TAX, NS.NYUKIN_KOMI, NS.BIKOU2, NM.CUST_ID, NM.NYUKIN_DATE, NK.N_KUBUN_CD, NK.N_KUBUN, "
        "NK.UKETE_FLG, NK.DENSAI_FLG, C.CUST_CD, C.CUST_NAME_S "
        "FROM T_NYUKIN_SYU NS JOIN T_N_MIDASHI NM ON NS.N_GROUP_ID = NM.N_GROUP_ID "
        "JOIN T_NYUKIN_KUBUN NK ON NS.N_KUBUN_ID = NK.N_KUBUN_ID JOIN T_CUSTMOR C ON NM.CUST_ID = C.CUST_ID "
        "WHERE NS.TEGATA_KIJITSU IS NOT NULL"_s;
    if (c.outcome == u"未決済") {
        text += u" AND "_s + TDM_db_uriage::heldCondition(u"NS.TEGATA_SUMI_FLG"_s);
    } else if (!c.outcome.isEmpty() && c.outcome != outcomes().first()) {
        text += u" AND NS.TEGATA_SUMI_FLG = :TEGATA_SUMI_FLG"_s;
        w.params.insert(u"TEGATA_SUMI_FLG"_s, c.outcome);
    }
    text += w.text;
    // The instruments by their fixed kind ids; none ticked lists nothing.
    QStringList kinds;
    if (c.tegata)
        kinds << u"'"_s + TDM_db_uriage::kindNote() + u"'"_s;
    if (c.factoring)
        kinds << u"'"_s + TDM_db_uriage::kindFactoring() + u"'"_s;
    if (c.densai)
        kinds << u"'"_s + TDM_db_uriage::kindDensai() + u"'"_s;
    text += kinds.isEmpty() ? u" AND 1 = 0"_s : u" AND NS.N_KUBUN_ID IN ("_s + kinds.join(u", "_s) + u")"_s;
    text += u" ORDER BY NM.NYUKIN_DATE, NS.N_GROUP_ID, NS.N_SYU_ID"_s;
    return {text, w.params};
}

ClientDataSet* uketeDataSet(TDM_db_uriage& dm)
{
    return resultDataSet(dm, u"CDS_UKETE"_s, {u"SUM_NYUKIN_KOMI"_s}, [](ClientDataSet& d) {
        plainNumbers(d, u"N_GROUP_ID"_s);
        amounts(d, {u"NYUKIN"_s, u"TAX"_s, u"NYUKIN_KOMI"_s});
        days(d, {u"TEGATA_KIJITSU"_s, u"NYUKIN_DATE"_s});
    });
}

// ------------------------------------------------------------------------------------------------
// 工事別入金表

const QList<RowDecl>& kojiRows()
{
    static const QList<RowDecl> rows{slipNo(KojiNo, u"N.N_GROUP_ID"_s), id(KojiCust, u"NM.CUST_ID"_s, u"CUST_ID"_s),
                                     id(KojiKubun, u"N.N_KUBUN_ID"_s, u"N_KUBUN_ID"_s),
                                     dates(KojiDate, u"NM.NYUKIN_DATE"_s, u"S_S_DATE"_s, u"S_E_DATE"_s),
                                     id(KojiContract, u"N.K_ID"_s, u"K_ID"_s), id(KojiProject, u"N.KOJI_ID"_s, u"KOJI_ID"_s)};
    return rows;
}

namespace {

// Whether a row narrows the rows to few: a period, or "である" on an id or number.
bool narrows(const Conditions& c, int row)
{
    const auto it = c.constFind(row);
    if (it == c.cend() || !it->on)
        return false;
    return row == KojiDate || it->relation == Relation::Is;
}

}  // namespace

ListStatement kojiStatement(const Conditions& c)
{
    // The allocation rows with their receipt headers; the masters' codes and names are the dataset's
    // (kojiDataSet), read once per open rather than looked up by key for every row. The outer join fixes
    // the order, whatever the index statistics say, and the test that the other side was found keeps
    // exactly the rows the inner join kept: the allocation rows lead when a project or contract is
    // asked for (their indexes find a few rows), or a number or kind without a period or customer; else
    // the headers lead, through the date or customer index.
    const bool linesLead = narrows(c, KojiProject) || narrows(c, KojiContract) ||
                           ((narrows(c, KojiNo) || narrows(c, KojiKubun)) && !narrows(c, KojiDate) && !narrows(c, KojiCust));
    const QString from = linesLead
                             ? u"FROM T_NYUKIN N LEFT JOIN T_N_MIDASHI NM ON NM.N_GROUP_ID = N.N_GROUP_ID "_s
                             : u"FROM T_N_MIDASHI NM LEFT JOIN T_NYUKIN N ON N.N_GROUP_ID = NM.N_GROUP_ID "_s;
    const QString found = linesLead ? u"NM.N_GROUP_ID IS NOT NULL"_s : u"N.N_GROUP_ID IS NOT NULL"_s;
    return withWhere(u"SELECT N.N_GROUP_ID, N.NYUKIN_ID, N.KOJI_ID, N.K_ID, N.NEBIKI_FLG, N.N_KUBUN_ID, N.NYUKIN, "
                     "N.TAX, N.NYUKIN_KOMI, N.BIKOU2, NM.CUST_ID, NM.NYUKIN_DATE "_s +
                         from + u"WHERE "_s + found,
                     SlipSearch::build(kojiRows(), c), QString());
}

const QString& kojiOrder()
{
    static const QString s = u"NYUKIN_DATE;N_GROUP_ID;NYUKIN_ID"_s;
    return s;
}

namespace {

// The code and name of each row of a master, by its id as the database compares ids (trailing blanks
// ignored).
class MasterNames {
public:
    struct Names {
        QVariant cd, name;
    };
    MasterNames(QString table, QString id, QString cdField, QString nameField)
        : table_(std::move(table)), id_(std::move(id)), cdField_(std::move(cdField)), nameField_(std::move(nameField))
    {
    }
    void read(sql::Connection& conn)
    {
        rows_.clear();
        sql::Query q(conn, u"SELECT %1, %2, %3 FROM %4"_s.arg(id_, cdField_, nameField_, table_));
        q.open();
        while (q.next())
            rows_.insert(idKey(q.value(0)), {q.value(1), q.value(2)});
        q.close();
    }
    void clear() { rows_.clear(); }
    // Nullptr when the row's id is null or names no row of the master.
    const Names* find(const QVariant& id) const
    {
        if (id.isNull())
            return nullptr;
        const auto it = rows_.constFind(idKey(id));
        return it == rows_.cend() ? nullptr : &*it;
    }
    const QString& idField() const { return id_; }
    const QString& cdField() const { return cdField_; }
    const QString& nameField() const { return nameField_; }

private:
    static QString idKey(const QVariant& v)
    {
        QString s = v.toString();
        qsizetype n = s.size();
        while (n > 0 && s.at(n - 1) == u' ')
            --n;
        s.truncate(n);
        return s;
    }
    QString table_, id_, cdField_, nameField_;
    QHash<QString, Names> rows_;
};

// The four masters of 工事別入金表 and the fields their names fill.
struct KojiMasters {
    MasterNames koji{u"T_KOJI"_s, u"KOJI_ID"_s, u"KOJI_CD"_s, u"KOJI_NAME_S"_s};
    MasterNames keiyaku{u"T_KEIYAKU"_s, u"K_ID"_s, u"K_CD"_s, u"K_NAME"_s};
    MasterNames cust{u"T_CUSTMOR"_s, u"CUST_ID"_s, u"CUST_CD"_s, u"CUST_NAME_S"_s};
    MasterNames kubun{u"T_NYUKIN_KUBUN"_s, u"N_KUBUN_ID"_s, u"N_KUBUN_CD"_s, u"N_KUBUN"_s};
    std::array<MasterNames*, 4> all() { return {&cust, &koji, &keiyaku, &kubun}; }
    // Per master of all(): the row's id field and the code and name fields, found at the first row of
    // an open (the result's fields live from open to close).
    struct Slots {
        Field *id = nullptr, *cd = nullptr, *name = nullptr;
    };
    std::array<Slots, 4> fields{};
    bool resolved = false;
};

}  // namespace

ClientDataSet* kojiDataSet(TDM_db_uriage& dm)
{
    if (auto* ds = dm.findChild<ClientDataSet*>(u"CDS_Q_NYUKIN_KOJI"_s, Qt::FindDirectChildrenOnly))
        return ds;
    ClientDataSet* ds = resultDataSet(dm, u"CDS_Q_NYUKIN_KOJI"_s, {u"SUM_NYUKIN"_s, u"SUM_TAX"_s, u"SUM_NYUKIN_KOMI"_s},
                                      [](ClientDataSet& d) {
                                          // The rows' order is made here: the database would sort the wide
                                          // rows whole, which costs more than reading them.
                                          d.setIndexFieldNames(kojiOrder());
                                          plainNumbers(d, u"N_GROUP_ID"_s);
                                          amounts(d, {u"NYUKIN"_s, u"TAX"_s, u"NYUKIN_KOMI"_s});
                                          days(d, {u"NYUKIN_DATE"_s});
                                      });
    auto masters = std::make_shared<KojiMasters>();
    for (MasterNames* m : masters->all()) {
        ds->addField(FieldDef::calculated(m->cdField(), FieldType::Text));
        ds->addField(FieldDef::calculated(m->nameField(), FieldType::Text));
    }
    ds->beforeOpen.add([masters](ClientDataSet& d) {
        masters->resolved = false;
        for (MasterNames* m : masters->all())
            m->read(*d.connection());
    });
    ds->afterClose.add([masters](ClientDataSet&) {
        masters->resolved = false;
        for (MasterNames* m : masters->all())
            m->clear();
    });
    auto resolve = [masters](ClientDataSet& d) {
        if (masters->resolved)
            return;
        const auto all = masters->all();
        for (size_t i = 0; i < all.size(); ++i)
            masters->fields[i] = {&d.fieldByName(all[i]->idField()), &d.fieldByName(all[i]->cdField()),
                                  &d.fieldByName(all[i]->nameField())};
        masters->resolved = true;
    };
    ds->onCalcFields.add([masters, resolve](ClientDataSet& d) {
        resolve(d);
        const auto all = masters->all();
        for (size_t i = 0; i < all.size(); ++i) {
            const KojiMasters::Slots& f = masters->fields[i];
            const MasterNames::Names* n = all[i]->find(f.id->value());
            f.cd->setValue(n ? n->cd : QVariant());
            f.name->setValue(n ? n->name : QVariant());
        }
    });
    // As the inner joins kept them: rows whose project, contract, customer and kind are all found.
    ds->acceptRow = [masters, resolve](ClientDataSet& d) {
        resolve(d);
        const auto all = masters->all();
        for (size_t i = 0; i < all.size(); ++i)
            if (!all[i]->find(masters->fields[i].id->value()))
                return false;
        return true;
    };
    return ds;
}

// ------------------------------------------------------------------------------------------------
// 区分別入金表

const QList<RowDecl>& syuRows()
{
    static const QList<RowDecl> rows{
        slipNo(SyuNo, u"NM.N_GROUP_ID"_s), id(SyuCust, u"NM.CUST_ID"_s, u"CUST_ID"_s),
        id(SyuKubun, u"NS.N_KUBUN_ID"_s, u"N_KUBUN_ID"_s),
        dates(SyuDate, u"NM.NYUKIN_DATE"_s, u"S_S_DATE"_s, u"S_E_DATE"_s),
        // The remark as typed: "を含む" matches its "%" and "_" literally.
        RowDecl{.row = SyuBikou, .kind = Kind::Remark, .column = u"NS.BIKOU2"_s, .param = u"BIKOU"_s},
        dates(SyuDue, u"NS.TEGATA_KIJITSU"_s, u"S_S_KIJITSU"_s, u"S_E_KIJITSU"_s)};
    return rows;
}

ListStatement syuStatement(const Conditions& c)
{
    // A receipt without kind lines (older or imported data) is one line of its header's total and no
    // kind, as the other receipt lists count it.
    return withWhere(
        u"SELECT NM.N_GROUP_ID, NS.N_SYU_ID, NS.N_KUBUN_ID, NS.TEGATA_KIJITSU, NS.TEGATA_NO, NS.TEGATA_SUMI_FLG, "
        "NS.NYUKIN, NS.TAX, CASE WHEN NS.N_SYU_ID IS NULL THEN NM.NYUKIN_KOMI ELSE NS.NYUKIN_KOMI END AS NYUKIN_KOMI, "
        "NS.BIKOU2, NM.CUST_ID, NM.NYUKIN_DATE, NK.N_KUBUN_CD, NK.N_KUBUN, NK.NEBIKI_FLG, C.CUST_CD, C.CUST_NAME_S "
        "FROM T_N_MIDASHI NM LEFT JOIN T_NYUKIN_SYU NS ON NS.N_GROUP_ID = NM.N_GROUP_ID "
        "LEFT JOIN T_NYUKIN_KUBUN NK ON NS.N_KUBUN_ID = NK.N_KUBUN_ID JOIN T_CUSTMOR C ON NM.CUST_ID = C.CUST_ID "
        "WHERE 1 = 1"_s,
        SlipSearch::build(syuRows(), c), u" ORDER BY NM.NYUKIN_DATE, NM.N_GROUP_ID, NS.N_KUBUN_ID, NS.N_SYU_ID"_s);
}

ClientDataSet* syuDataSet(TDM_db_uriage& dm)
{
    return resultDataSet(dm, u"CDS_Q_NYUKIN_SYU"_s, {u"SUM_NYUKIN_KOMI"_s}, [](ClientDataSet& d) {
        plainNumbers(d, u"N_GROUP_ID"_s);
        amounts(d, {u"NYUKIN"_s, u"TAX"_s, u"NYUKIN_KOMI"_s});
        days(d, {u"TEGATA_KIJITSU"_s, u"NYUKIN_DATE"_s});
    });
}

}  // namespace ReceiptLists
