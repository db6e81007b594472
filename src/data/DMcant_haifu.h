#pragma once
// The common cost that no allocation project takes (created seventh at start-up, on DM_db_m's
// business connection): per account, for one month or cumulatively up to it, what hand-set ratios
// leave and the rows without a basis, from the same rule as the shares (CostRun). So the shares of
// all allocation projects plus these figures make the common cost. Throws sql::DbError and, for a
// stored ratio that is no number, DataSetError; the properties are then zero.
#include "CostAmounts.h"

#include <sql/Connection.h>
#include <sql/Query.h>

#include <QDate>
#include <QObject>

class TDM_cant_haifu : public QObject {
    Q_OBJECT
public:
    explicit TDM_cant_haifu(sql::Connection* conn, QObject* parent = nullptr);

    Money G410 = Money::zero(), G420 = Money::zero(), G430 = Money::zero(), G450 = Money::zero();
    Money G410_KOMI = Money::zero(), G420_KOMI = Money::zero(), G430_KOMI = Money::zero(), G450_KOMI = Money::zero();
    // The main window's setting: which sums form the automatic basis, so which basis sums to 0.
    QString HaifuTaxFlg = costing::TaxIncludedBasis;
    // The first day of the last run: the month's, or the first common posting month's, or 1899-01-01.
    QDate S_DATE;

    sql::Query SQLQ_GENKA_KIKAN;   // first and last month of the common lines
    sql::Query SQLQ_NEBIKI_KIKAN;  // the same of the common payment discounts

    costing::Amounts amounts() const;
    void setAmounts(const costing::Amounts& a);

    // TANGETSU_FLG: the month (E_Y, E_M) alone; otherwise every month up to it.
    void CANT_HAIFU(quint16 E_Y, quint16 E_M, bool TANGETSU_FLG);

private:
    sql::Connection* conn_;
};

extern TDM_cant_haifu* DM_cant_haifu;
