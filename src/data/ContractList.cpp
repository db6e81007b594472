/*
 * Builds the SELECT behind the contract list and prepares the dataset that shows it. The statement
 * grows in a fixed order: joins and the reserved-project filter, then the dialog's conditions
 * through WhereClause, then the sort. The first declareTotals call closes the dataset, so it
 * belongs before the list is opened.
 */
#include "ContractList.h"

#include "WhereClause.h"

#include <dataset/ClientDataSet.h>

using namespace Qt::StringLiterals;

namespace ukeoi {

ListStatement UKEOI_STATEMENT(const Conditions& c)
{
    ListStatement s;
    // Outer joins keep a contract whose kind, project or customer row is missing. A null KOJI_ID
    // fails the <> tests, so such a contract is left out.
    s.text = u"SELECT K.*, KK.K_KUBUN, C.CUST_ID, C.CUST_CD, C.CUST_NAME_S, KJ.KOJI_CD, KJ.KOJI_NAME1, KJ.KOJI_NAME2, "
             "KJ.KOJI_NAME_S FROM T_KEIYAKU K "
             "LEFT OUTER JOIN T_KEIYAKU_KUBUN KK ON K.K_KUBUN_ID = KK.K_KUBUN_ID "
             "LEFT OUTER JOIN T_KOJI KJ ON K.KOJI_ID = KJ.KOJI_ID "
             "LEFT OUTER JOIN T_CUSTMOR C ON KJ.CUST_ID = C.CUST_ID "
             "WHERE K.KOJI_ID <> '-000000001' AND K.KOJI_ID <> '0000000000' AND K.KOJI_ID <> '0000000001' "
             "AND K.KOJI_ID <> '0000000002' "_s;
    WhereClause(s)
        .typed(u"KJ.KOJI_CD"_s, u"KOJI_CD"_s, c.code)
        .id(u"KJ.CUST_ID"_s, u"CUST_ID"_s, c.cust)
        .id(u"KJ.KOJI_ID"_s, u"KOJI_ID"_s, c.koji)
        .days(u"K.K_DATE"_s, u"S_S_DATE"_s, u"S_E_NEXT"_s, c.date)
        .bounds(u"K.K_MONEY"_s, u"S_KIN"_s, u"E_KIN"_s, c.money);
    s.text += u"ORDER BY K.K_DATE, K.KOJI_ID, K.K_CD"_s;
    return s;
}

void declareTotals(ClientDataSet& ds)
{
    // The dataset outlives the list window: the field is declared by the first window only.
    if (ds.property("SUM_K_MONEY").toBool())
        return;
    ds.close();
    ds.addField(FieldDef::aggregate(u"SUM_K_MONEY"_s, u"SUM(K_MONEY)"_s)).setDisplayFormat(u",0"_s);
    // Amounts with thousands separators.
    ds.afterOpen.add([](ClientDataSet& d) {
        for (const char* f : {"K_MONEY", "TAX", "K_MONEY_KOMI"})
            if (Field* field = d.field(QString::fromLatin1(f)))
                field->setDisplayFormat(u",0"_s);
    });
    // Set last, so that a call that threw is repeated in full; once set, it keeps afterOpen from
    // collecting a second handler.
    ds.setProperty("SUM_K_MONEY", true);
}

}  // namespace ukeoi
