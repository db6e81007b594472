#include "InvoiceList.h"

#include "DMdb_uriage.h"

#include <dataset/ClientDataSet.h>

#include <QLocale>

using namespace Qt::StringLiterals;

namespace invoicelist {

namespace {

// One switched-on relation: a bound value, or whether the column is empty when there is none.
QString relation(const QString& column, const QString& param, const QString& value, bool negated, QVariantMap& params)
{
    if (value.isEmpty())
        return column + (negated ? u" IS NOT NULL "_s : u" IS NULL "_s);
    params.insert(param, value);
    return column + (negated ? u" <> :"_s : u" = :"_s) + param + u" "_s;
}

}  // namespace

QString paddedNo(const QString& typed)
{
    bool ok = false;
    const qlonglong n = QLocale::c().toLongLong(typed.trimmed().remove(u','), &ok);
    if (!ok || n < 0)
        return {};
    return u"%1"_s.arg(n, 10, 10, QLatin1Char('0'));
}

ListStatement SEIKYU_STATEMENT(const Conditions& c)
{
    ListStatement s;
    s.text = u"SELECT S.SEIKYU_ID, S.SEIKYU_DATE, S.CUST_ID, C.CUST_CD, C.CUST_NAME_S, S.KOJI_ID, KJ.KOJI_CD, "
             "KJ.KOJI_NAME_S, S.K_ID, K.K_CD, K.K_NAME, S.S_KUBUN, S.S_SYOKEI, S.S_TAX, S.S_GOKEI, S.BIKOU2, S.N_GROUP_ID "
             "FROM T_S_MIDASHI S LEFT OUTER JOIN T_CUSTMOR C ON S.CUST_ID = C.CUST_ID "
             "LEFT OUTER JOIN T_KOJI KJ ON S.KOJI_ID = KJ.KOJI_ID "
             "LEFT OUTER JOIN T_KEIYAKU K ON S.K_ID = K.K_ID WHERE S.SEIKYU_ID IS NOT NULL "_s;
    if (c.noOn) {
        // A number typed is compared as stored; what cannot be read as one matches no number.
        const QString no = c.no.trimmed().isEmpty() ? QString() : paddedNo(c.no);
        if (!c.no.trimmed().isEmpty() && no.isEmpty())
            s.text += c.noNot ? u"AND S.SEIKYU_ID IS NOT NULL "_s : u"AND S.SEIKYU_ID IS NULL "_s;
        else
            s.text += u"AND "_s + relation(u"S.SEIKYU_ID"_s, u"SEIKYU_ID"_s, no, c.noNot, s.params);
    }
    if (c.custOn)
        s.text += u"AND "_s + relation(u"S.CUST_ID"_s, u"CUST_ID"_s, c.custId, c.custNot, s.params);
    if (c.kojiOn)
        s.text += u"AND "_s + relation(u"S.KOJI_ID"_s, u"KOJI_ID"_s, c.kojiId, c.kojiNot, s.params);
    if (c.kOn)
        s.text += u"AND "_s + relation(u"S.K_ID"_s, u"K_ID"_s, c.kId, c.kNot, s.params);
    if (c.dateOn) {
        s.text += u"AND S.SEIKYU_DATE >= :S_S_DATE AND S.SEIKYU_DATE < :S_E_NEXT "_s;
        s.params.insert(u"S_S_DATE"_s, c.from.startOfDay());
        s.params.insert(u"S_E_NEXT"_s, c.to.addDays(1).startOfDay());
    }
    if (c.moneyOn) {
        if (c.lower) {
            s.text += u"AND S.S_GOKEI >= :S_KIN "_s;
            s.params.insert(u"S_KIN"_s, *c.lower);
        }
        if (c.upper) {
            s.text += u"AND S.S_GOKEI <= :E_KIN "_s;
            s.params.insert(u"E_KIN"_s, *c.upper);
        }
    }
    s.text += u"ORDER BY 2, 1"_s;
    return s;
}

void declareTotals(ClientDataSet& ds)
{
    if (ds.property("SUM_S_GOKEI").toBool())
        return;
    ds.close();
    for (const char* f : {"S_SYOKEI", "S_TAX", "S_GOKEI"})
        ds.addField(FieldDef::aggregate(u"SUM_"_s + QLatin1StringView(f), u"SUM(%1)"_s.arg(QLatin1StringView(f))))
            .setDisplayFormat(u",0"_s);
    ds.afterOpen.add([](ClientDataSet& d) {
        for (const char* f : {"S_SYOKEI", "S_TAX", "S_GOKEI"})
            if (Field* field = d.field(QString::fromLatin1(f)))
                field->setDisplayFormat(u",0"_s);
        // Invoice numbers without their leading zeros.
        if (Field* id = d.field(u"SEIKYU_ID"_s))
            id->onGetText = [](const Field& f, bool) { return TDM_db_uriage::idText(f.value()); };
    });
    ds.setProperty("SUM_S_GOKEI", true);
}

ClientDataSet* CDS_Q_SEIKYU()
{
    if (!DM_db_uriage)
        return nullptr;
    auto* ds = DM_db_uriage->findChild<ClientDataSet*>(u"CDS_Q_SEIKYU"_s, Qt::FindDirectChildrenOnly);
    if (!ds) {
        ds = new ClientDataSet(&DM_db_uriage->connection(), DM_db_uriage);
        ds->setObjectName(u"CDS_Q_SEIKYU"_s);
        ds->setCommandText(u"SELECT * FROM T_S_MIDASHI WHERE 1 = 0"_s);
    }
    return ds;
}

QString layoutOf(const QString& seikyuId)
{
    if (!DM_db_uriage || seikyuId.isEmpty())
        return {};
    sql::Query q(DM_db_uriage->connection(), u"SELECT S_KUBUN FROM T_S_MIDASHI WHERE SEIKYU_ID = :SEIKYU_ID"_s);
    q.setParam(u"SEIKYU_ID"_s, seikyuId);
    q.open();
    const QString k = q.next() ? q.value(0).toString() : QString();
    q.close();
    return k;
}

}  // namespace invoicelist

namespace invoicelist {

ContractOfCode contractOfCode(const QString& kojiId, const QString& kCd)
{
    ContractOfCode r;
    if (!DM_db_uriage || kojiId.isEmpty() || kCd.isEmpty())
        return r;
    sql::Query q(DM_db_uriage->connection(), u"SELECT K_ID, K_NAME FROM T_KEIYAKU WHERE K_CD = :K_CD AND KOJI_ID = :KOJI_ID"_s);
    q.setParam(u"K_CD"_s, kCd);
    q.setParam(u"KOJI_ID"_s, kojiId);
    q.open();
    if (q.next()) {
        r.kId = q.value(0).toString();
        r.kName = q.value(1).toString();
    }
    q.close();
    return r;
}

}  // namespace invoicelist
