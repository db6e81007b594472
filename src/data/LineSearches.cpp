#include "LineSearches.h"

#include "DMdb_shiire.h"
#include "SlipRules.h"
#include "ValidationError.h"

#include <dataset/ClientDataSet.h>

using namespace Qt::StringLiterals;

namespace SlipSearch {

namespace {

RowDecl value(int row, Kind kind, const QString& column, const QString& param, Empty empty = Empty::NullUnlessNot,
              bool notKeeps = false, bool atMostKeeps = false, const QString& label = {})
{
    RowDecl r;
    r.row = row;
    r.kind = kind;
    r.column = column;
    r.param = param;
    r.empty = empty;
    r.notKeepsEmpty = notKeeps;
    r.atMostKeepsEmpty = atMostKeeps;
    r.label = label;
    return r;
}

// A number row: empty asks for an empty column only under "である"; "でない" and "以下" keep empty columns.
RowDecl amount(int row, const QString& column, const QString& param, const QString& label)
{
    return value(row, Kind::Number, column, param, Empty::NotNullUnlessIs, true, true, label);
}

RowDecl dates(int row)
{
    RowDecl r = value(row, Kind::DateRange, u"D.NOHIN_DATE"_s, u"S_DATE"_s);
    r.param2 = u"E_DATE"_s;
    return r;
}

RowDecl slipNo(int row, const QString& label)
{
    return value(row, Kind::SlipNo, u"D.DENPYO_GROUP_ID"_s, u"DENPYO_GROUP_ID"_s, Empty::NullUnlessNot, false, false, label);
}

// The joins of the masters every line search shows by name.
const QString kMasterJoins =
    u"LEFT OUTER JOIN T_GYOSYA G ON D.GYOSYA_ID = G.GYOSYA_ID "
    "LEFT OUTER JOIN T_KOSYU KS ON D.KOSYU_ID = KS.KOSYU_ID "
    "LEFT OUTER JOIN T_NOHINSAKI N ON D.NOHINSAKI_ID = N.NOHINSAKI_ID "
    "LEFT OUTER JOIN T_KAMOKU KM ON D.KAMOKU_ID = KM.KAMOKU_ID "
    "LEFT OUTER JOIN T_HOJO_KAMOKU HKM ON D.HOJO_KAMOKU_ID = HKM.HOJO_KAMOKU_ID "
    "LEFT OUTER JOIN T_SAIMOKU S ON D.SAIMOKU_ID = S.SAIMOKU_ID "
    "LEFT OUTER JOIN T_ZAISHITSU Z ON D.ZAI_ID = Z.ZAI_ID "
    "LEFT OUTER JOIN T_HINMEI H ON D.HIN_ID = H.HIN_ID "_s;

ClientDataSet* searchDataSet(TDM_db_shiire& dm, const QString& name, const QStringList& sums,
                             const QMap<QString, QString>& formats)
{
    if (auto* ds = dm.findChild<ClientDataSet*>(name, Qt::FindDirectChildrenOnly))
        return ds;
    auto* ds = new ClientDataSet(&dm.connection(), &dm);
    ds->setObjectName(name);
    ds->addField(FieldDef::inMemory(u"SORT_COLUMN"_s, FieldType::Int32));
    for (const QString& sum : sums) {
        const QString column = sum.mid(4);
        ds->addField(FieldDef::aggregate(sum, u"SUM(%1)"_s.arg(column))).setDisplayFormat(formats.value(sum, u",0"_s));
    }
    ds->afterOpen.add([formats](ClientDataSet& d) {
        for (const char* id : {"DENPYO_GROUP_ID", "KES_GROUP_ID", "SYUKKO_DENPYO_GROUP_ID"})
            if (Field* f = d.field(QString::fromLatin1(id)))
                f->onGetText = [](const Field& x, bool display) {
                    return display ? TDM_db_shiire::GROUP_IDGetText(x.value()) : x.asString();
                };
        for (auto it = formats.begin(); it != formats.end(); ++it)
            if (!it.key().startsWith(u"SUM_"_s))
                if (Field* f = d.field(it.key()))
                    f->setDisplayFormat(it.value());
        if (Field* f = d.field(u"NOHIN_DATE"_s))
            f->setDisplayFormat(u"yyyy/mm/dd"_s);
    });
    return ds;
}

}  // namespace

namespace Issue {

const QList<RowDecl>& rows()
{
    static const QList<RowDecl> t = [] {
        QList<RowDecl> r;
        r << dates(Date);
        r << slipNo(No, u"出庫伝票No"_s);
        r << value(Account, Kind::Id, u"D.KAMOKU_ID"_s, u"KAMOKU_ID"_s);
        r << value(SubAccount, Kind::Id, u"D.HOJO_KAMOKU_ID"_s, u"HOJO_KAMOKU_ID"_s);
        r << value(Item, Kind::Id, u"D.SAIMOKU_ID"_s, u"SAIMOKU_ID"_s);
        r << amount(Quantity, u"D.SU"_s, u"SU"_s, u"数量"_s);
        RowDecl unit = value(Unit, Kind::Text, u"D.TANI"_s, u"TANI"_s, Empty::NullUnlessNot, true);
        unit.maxBytes = kUnitBytes;
        r << unit;
        r << amount(UnitPrice, u"D.TANKA"_s, u"TANKA"_s, u"単価"_s);
        r << amount(Amount, u"D.KINGAKU"_s, u"KINGAKU"_s, u"金額"_s);
        r << value(Project, Kind::Id, u"D.KOJI_ID"_s, u"KOJI_ID"_s);
        r << value(WorkType, Kind::Id, u"D.KOSYU_ID"_s, u"KOSYU_ID"_s, Empty::NullUnlessNot, true);
        r << value(Place, Kind::Id, u"D.NOHINSAKI_ID"_s, u"NOHINSAKI_ID"_s, Empty::NullUnlessNot, true);
        return r;
    }();
    return t;
}

ListStatement search(const Conditions& conditions)
{
    const Where w = build(rows(), conditions);
    ListStatement s;
    s.text =
        u"SELECT D.DENPYO_ID, D.DENPYO_GROUP_ID, D.NOHIN_DATE, D.NIPPO_FLG, D.GYOSYA_ID, G.GYOSYA_CD, G.GYOSYA_NAME_S, "
        "D.KOJI_ID, K.KOJI_CD, K.KOJI_NAME_S, D.KOSYU_ID, KS.KOSYU_CD, KS.KOSYU_NAME, D.NOHINSAKI_ID, N.NOHINSAKI_CD, "
        "N.NOHINSAKI_NAME, D.KAMOKU_ID, KM.KAMOKU_NAME, D.HOJO_KAMOKU_ID, HKM.HOJO_KAMOKU_NAME, D.SAIMOKU_ID, "
        "S.SAIMOKU_CD, S.SAIMOKU_NAME, D.ZAI_ID, Z.ZAI_CD, Z.ZAI_NAME, D.HIN_ID, H.HIN_CD, H.HIN_NAME, D.TAX_ID, D.SU, "
        "D.JYURYO, D.TANI, D.TANKA, D.KINGAKU, D.TAX, D.KINGAKU_KOMI, D.CHK_FLG, D.KES_GROUP_ID, "
        "D.SYUKKO_DENPYO_GROUP_ID, DN.DENPYO_ID AS SHIIRE_DENPYO_ID, D.DENPYO_BIKOU "
        "FROM T_DENPYO D "
        // The receipt line the issue slip draws on: the one that names the issue slip.
        "LEFT OUTER JOIN T_DENPYO DN ON D.DENPYO_GROUP_ID = DN.SYUKKO_DENPYO_GROUP_ID "
        "LEFT OUTER JOIN T_KOJI K ON D.KOJI_ID = K.KOJI_ID "_s +
        kMasterJoins + u"WHERE D.NIPPO_FLG = '2'"_s + w.text + u" ORDER BY 3, 2, 1"_s;
    s.params = w.params;
    return s;
}

ClientDataSet* dataSet(TDM_db_shiire& dm)
{
    return searchDataSet(dm, u"CDS_SYUKKO_SERCH"_s, {u"SUM_KINGAKU"_s, u"SUM_TAX"_s, u"SUM_KINGAKU_KOMI"_s},
                         {{u"SU"_s, u",0.####"_s},
                          {u"JYURYO"_s, u",0.####"_s},
                          {u"TANKA"_s, u",0.##"_s},
                          {u"KINGAKU"_s, u",0.##"_s},
                          {u"TAX"_s, u",0.##"_s},
                          {u"KINGAKU_KOMI"_s, u",0.##"_s}});
}

}  // namespace Issue

namespace Daily {

const QList<RowDecl>& rows()
{
    static const QList<RowDecl> t = [] {
        QList<RowDecl> r;
        RowDecl month = value(Month, Kind::Month, u"D.DENPYO_Y"_s, u"DENPYO_Y"_s);
        month.column2 = u"D.DENPYO_M"_s;
        month.param2 = u"DENPYO_M"_s;
        r << month;
        r << dates(Date);
        r << slipNo(No, u"日報No"_s);
        r << value(Worker, Kind::Id, u"D.GYOSYA_ID"_s, u"GYOSYA_ID"_s);
        r << value(Account, Kind::Id, u"D.KAMOKU_ID"_s, u"KAMOKU_ID"_s);
        r << value(SubAccount, Kind::Id, u"D.HOJO_KAMOKU_ID"_s, u"HOJO_KAMOKU_ID"_s);
        r << value(Item, Kind::Id, u"D.SAIMOKU_ID"_s, u"SAIMOKU_ID"_s);
        r << value(Customer, Kind::Id, u"K.CUST_ID"_s, u"CUST_ID"_s);
        r << amount(Hours, u"D.SU"_s, u"SU"_s, u"時間"_s);
        r << amount(Factor, u"D.NINKU_RITSU"_s, u"NINKU_RITSU"_s, u"係数"_s);
        r << amount(UnitPrice, u"D.TANKA"_s, u"TANKA"_s, u"単価"_s);
        r << amount(Amount, u"D.KINGAKU"_s, u"KINGAKU"_s, u"金額"_s);
        r << amount(Tax, u"D.TAX"_s, u"TAX"_s, u"消費税"_s);
        r << amount(AmountWithTax, u"D.KINGAKU_KOMI"_s, u"KINGAKU_KOMI"_s, u"税込金額"_s);
        r << amount(ManDays, u"D.NINKU"_s, u"NINKU"_s, u"人工"_s);
        r << value(Project, Kind::Id, u"D.KOJI_ID"_s, u"KOJI_ID"_s);
        r << value(WorkType, Kind::Id, u"D.KOSYU_ID"_s, u"KOSYU_ID"_s, Empty::NullUnlessNot, true);
        RowDecl closing;
        closing.row = AfterClosing;
        closing.kind = Kind::Choice;
        closing.firstChoice = u"である"_s;
        closing.whenFirst = u"D.SHIMEGO_FLG = '1'"_s;
        closing.otherwise = u"D.SHIMEGO_FLG IS NULL"_s;
        r << closing;
        RowDecl remark = value(Remark, Kind::Remark, u"D.DENPYO_BIKOU"_s, u"DENPYO_BIKOU"_s);
        remark.maxBytes = kRemarkBytes;
        r << remark;
        return r;
    }();
    return t;
}

ListStatement search(const Conditions& conditions)
{
    const Where w = build(rows(), conditions);
    ListStatement s;
    s.text =
        u"SELECT D.DENPYO_ID, D.DENPYO_GROUP_ID, D.NOHIN_DATE, D.DENPYO_Y, D.DENPYO_M, D.NIPPO_FLG, D.GYOSYA_ID, "
        "G.GYOSYA_CD, G.GYOSYA_NAME_S, K.CUST_ID, C.CUST_CD, C.CUST_NAME_S, D.KOJI_ID, K.KOJI_CD, K.KOJI_NAME_S, "
        "D.KOSYU_ID, KS.KOSYU_CD, KS.KOSYU_NAME, D.NOHINSAKI_ID, N.NOHINSAKI_CD, N.NOHINSAKI_NAME, D.KAMOKU_ID, "
        "KM.KAMOKU_NAME, D.HOJO_KAMOKU_ID, HKM.HOJO_KAMOKU_NAME, D.SAIMOKU_ID, S.SAIMOKU_CD, S.SAIMOKU_NAME, "
        "D.ZAI_ID, Z.ZAI_CD, Z.ZAI_NAME, D.HIN_ID, H.HIN_CD, H.HIN_NAME, D.TAX_ID, D.SU, D.TANI, D.TANKA, D.KINGAKU, "
        "D.TAX, D.KINGAKU_KOMI, D.NINKU_RITSU, D.NINKU, D.CHK_FLG, D.KES_GROUP_ID, D.SYUKKO_DENPYO_GROUP_ID, "
        "D.SHIMEGO_FLG, D.DENPYO_BIKOU, D.KAKO_SU, D.KAKO_TANI "
        "FROM T_DENPYO D INNER JOIN T_KOJI K ON D.KOJI_ID = K.KOJI_ID "
        "LEFT OUTER JOIN T_CUSTMOR C ON K.CUST_ID = C.CUST_ID "_s +
        kMasterJoins + u"WHERE D.NIPPO_FLG = '1' AND D.SYOKEI_FLG IS NULL"_s + w.text + u" ORDER BY 3, 2, 1"_s;
    s.params = w.params;
    return s;
}

ClientDataSet* dataSet(TDM_db_shiire& dm)
{
    return searchDataSet(dm, u"CDS_NIPPO_SERCH"_s,
                         {u"SUM_SU"_s, u"SUM_NINKU"_s, u"SUM_KINGAKU"_s, u"SUM_TAX"_s, u"SUM_KINGAKU_KOMI"_s},
                         {{u"SU"_s, u",0.00##"_s},
                          {u"NINKU"_s, u",0.0"_s},
                          {u"TANKA"_s, u",0.##"_s},
                          {u"KINGAKU"_s, u",0.##"_s},
                          {u"TAX"_s, u",0.##"_s},
                          {u"KINGAKU_KOMI"_s, u",0.##"_s},
                          {u"KAKO_SU"_s, u",0.####"_s},
                          {u"SUM_SU"_s, u",0.00##"_s},
                          {u"SUM_NINKU"_s, u",0.0"_s}});
}

QString refusal(const BulkChange& change)
{
    if (change.item && change.kamokuId == u"410"_s)
        return u"「材料費」の摘要は指定できません。"_s;
    if (change.project && change.kojiId == slip::KojiStock)
        return u"「在庫」は指定できません。"_s;
    if (change.workType && !change.project)
        return u"工事名を指定してください。"_s;
    return {};
}

BulkOutcome bulkChange(TDM_db_shiire& dm, ClientDataSet& lines, const BulkChange& change)
{
    const QString refused = refusal(change);
    if (!refused.isEmpty())
        throw ValidationError(refused);
    // Only the three columns a daily-report line may take from here.
    BulkChange c = change;
    c.place = false;
    c.remark = false;
    return SlipSearch::bulkChange(dm, lines, c);
}

}  // namespace Daily

}  // namespace SlipSearch
