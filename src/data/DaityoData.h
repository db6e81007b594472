#pragma once
// The construction ledger's datasets and the routines that fill them from the ledger's conditions
// (project, end month or cumulative, tax mode, allocation), without a window: the header record with
// its derived figures, the contract grid, the work-type cost grid, the invoice and receipt lines and
// the cost detail (every line behind the figures, the project's payment discounts and, with
// allocation, its share of each common line by the engine's allocation rule). Every statement binds
// its values. Lives as a child of the totals data module (TDaityoData::of). Throws sql::DbError for
// database failures and DataSetError for a hand-set ratio that is no number.
#include "CostAmounts.h"

#include <dataset/ClientDataSet.h>
#include <platform/Cp932.h>

#include <QDate>
#include <QObject>
#include <QStringList>
#include <memory>

class TDM_db_syukei;
namespace costing {
class CostRun;
}

namespace daityo {

// Summary rows sort after every code.
inline QString highCode()
{
    return Cp932::highCode();
}
inline const QString NoEnd = QStringLiteral("2100/12/31");

struct Conditions {
    QString kojiId;
    bool cumulative = true;
    int endYear = 0;
    int endMonth = 0;
    bool taxIncluded = false;  // 税込み
    bool allocate = true;      // 共通原価を配賦する
    // 2100/12/31 when cumulative, else the last day of the end month.
    QDate endDate() const;
};

// The project's first and last month and their count; first year 1899 when nothing is posted.
struct Period {
    int sY = 1899, sM = 1, eY = 1899, eM = 1;
    int count = 0;
    bool empty() const { return sY == 1899; }
};

// Months from (sY, sM) to (eY, eM), both included; 0 when the end precedes the start.
int monthCount(int sY, int sM, int eY, int eM);

// A text value of a filter, quoted with its single quotes doubled.
QString quoted(const QString& text);

}  // namespace daityo

class TDaityoData : public QObject {
    Q_OBJECT
public:
    TDaityoData(sql::Connection* conn, TDM_db_syukei* syukei);
    ~TDaityoData() override;

    // The ledger's data of the totals module, created on first use.
    static TDaityoData& of(TDM_db_syukei& syukei);

    ClientDataSet* CDS_DAITYO;
    ClientDataSet* CDS_KOJI_SEIKYU;
    ClientDataSet* CDS_KOSYU_GENKA;
    ClientDataSet* CDS_GENKA_MEISAI;
    ClientDataSet* CDS_KOJI_SEIKYU_MEISAI;

    struct Kind {
        QString id, cd, name;
    };
    // The contract and receipt kinds as the last build of the invoice and receipt lines read them.
    QList<Kind> contractKinds, receiptKinds;

    // --- a whole run (the ledger's totalling): every dataset above but the invoice and receipt lines
    struct RunResult {
        daityo::Period period;
        QStringList deliveryPlaces;  // "<すべて>" and the names
        QStringList workTypes;       // "<すべて>" and every row's name
    };
    RunResult run(const daityo::Conditions& c);

    // --- the steps
    void DATASET_CLOSE();
    void DAITYO_OPEN(const daityo::Conditions& c);
    daityo::Period CALC_DENPYO_KIKAN(const daityo::Conditions& c);
    QStringList NOHINSAKI_READ(const daityo::Conditions& c);
    void KOJI_SEIKYU_OPEN(const daityo::Conditions& c);
    QStringList KOSYU_GENKA_OPEN(const daityo::Conditions& c, const daityo::Period& p);
    void GENKA_MEISAI_OPEN(const daityo::Conditions& c, const daityo::Period& p);
    // Appends the project's share of every common line and common discount of the months.
    void CDS_GENKA_MEISAI_SYUKEI(quint16 S_Y, quint16 S_M, quint16 E_Y, quint16 E_M, const QString& KOJI_ID,
                                 const QString& HAIFU_FLG);
    void GENKA_MEISAI_FILTER_ON(const QString& filter);
    void GENKA_MEISAI_FILTER_OFF();
    // MEISAI_KINGAKU, MEISAI_TAX, MEISAI_KINGAKU_KOMI of the header from the visible cost-detail rows.
    void GENKA_MEISAI_TOTAL_CALC();
    // The cost detail's order after a load (title sorts change it).
    static const QString GenkaMeisaiOrder;

    void KOJI_SEIKYU_MEISAI_OPEN(const daityo::Conditions& c);
    void CALC_KOJI_SEIKYU_MEISAI(bool nuki);

    // The project of a code: id and short name; empty id when unknown or reserved.
    struct Project {
        QString id, name;
    };
    Project findProject(const QString& code);
    QString projectCode(const QString& kojiId);

private:
    // One read of the cost model for the work-type grid and the allocated rows of a run; the
    // allocation basis only when the project takes a share.
    const costing::CostRun& costRun(const QString& kojiId, costing::MonthRange range, bool withCommon);
    ClientDataSet* make(const QString& name);
    void deriveHeader(ClientDataSet& ds);
    void readKinds();

    sql::Connection* conn_;
    TDM_db_syukei* syukei_;
    std::unique_ptr<costing::CostRun> run_;
    bool runWithCommon_ = false;
    QString runProject_;
    QString runTaxBasis_;
};
