#pragma once
// Datasets behind the modal picker lists of masters, projects, contracts and receivables. Each picker
// sets its own filtered SQL before opening; what a caller restricts a picker to is an argument of that
// picker, never state kept here.
#include "MasterTable.h"

#include <dataset/ClientDataSet.h>
#include <sql/Connection.h>
#include <sql/Query.h>

#include <QObject>
#include <memory>

class TDM_db_list : public QObject {
    Q_OBJECT
public:
    explicit TDM_db_list(sql::Connection* conn, QObject* parent = nullptr);
    ~TDM_db_list() override;

    ClientDataSet* CDS_HINMEI_LIST;
    ClientDataSet* CDS_G_SYOZOKU_LIST;
    ClientDataSet* CDS_C_SYOZOKU_LIST;
    ClientDataSet* CDS_GYOSYA_LIST;
    ClientDataSet* CDS_ZAISHITSU_LIST;
    ClientDataSet* CDS_KOJI_LIST;
    ClientDataSet* CDS_KOSYU_LIST;
    ClientDataSet* CDS_CUST_LIST;
    ClientDataSet* CDS_UKEOI_LIST;
    ClientDataSet* CDS_NYUKIN_KUBUN_LIST;
    ClientDataSet* CDS_MINYUKIN_LIST;
    ClientDataSet* CDS_UKETE_LIST;
    ClientDataSet* CDS_DENSAI_LIST;
    ClientDataSet* CDS_HOJO_KAMOKU_LIST;
    ClientDataSet* CDS_SAIMOKU_LIST;
    ClientDataSet* CDS_TANI_LIST;
    ClientDataSet* CDS_K_KUBUN_LIST;
    ClientDataSet* CDS_S_HINMEI_LIST;
    ClientDataSet* CDS_G_KAMOKU_LIST;
    ClientDataSet* CDS_NOHINSAKI_LIST;
    ClientDataSet* CDS_SHIKI_LIST;
    ClientDataSet* CDS_BIKOU_LIST;
    ClientDataSet* CDS_KOSYU_NAME_LIST;
    ClientDataSet* CDS_JYUTYU_KUBUN_LIST;
    ClientDataSet* CDS_K_NAME_LIST;

    sql::Query SQLQ_TMP;

    // The item-name list: the names kept in T_S_HINMEI, or in history mode each name and unit pair of
    // the invoice lines once (with a placeholder id), narrowed to the names beginning with text.
    static ListStatement S_HINMEI_LIST_STATEMENT(bool history, const QString& text);

    // Not yet invoiced and not yet received, except on the screen's total rows.
    void CDS_MINYUKIN_LISTCalcFields(ClientDataSet& ds);
    // A receipt line id shown without leading zeros; empty or not a number shows empty.
    static QString CDS_UKETE_LISTN_SYU_IDGetText(const QVariant& value);

private:
    ClientDataSet* make(const QString& name, const QString& sqlText);
};

extern TDM_db_list* DM_db_list;
