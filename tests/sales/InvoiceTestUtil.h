#pragma once
// Shared set-up of the invoice form tests: the contract screens' environment with the sales data
// module and the sales screens registered, a contract of the 四捨五入 customer's project at 8 %
// (the company is at 10 %), and builders of invoices and their lines written through parameters.
#include "ContractTestUtil.h"

#include <data/DMdb_uriage.h>
#include <sales/SalesScreens.h>
#include <sales/SalesSlips.h>

namespace invoicetest {

using namespace contracttest;

class InvoiceEnv : public ContractEnv {
public:
    std::unique_ptr<TDM_db_uriage> uriage;
    QString contract8;   // 01 本体工事 of roundProject, 1,000,000 at 8 %
    QString contractC;   // 01 of ceilProject

    bool start()
    {
        if (!ContractEnv::start())
            return false;
        uriage = std::make_unique<TDM_db_uriage>(&dm->SQLC_DB);
        DM_db_uriage = uriage.get();
        uriage->reservationWait = [] {};
        registerSalesScreens();
        exec(QStringLiteral("UPDATE T_KOJI SET KOJI_NAME1 = '倉庫', KOJI_NAME2 = '改修工事' WHERE KOJI_ID = :K"),
             {{QStringLiteral("K"), roundProject}});
        contract8 = id(1);
        contract(contract8, QStringLiteral("01"), roundProject, id(91), QDate(2024, 5, 1), 1000000, 80000);
        exec(QStringLiteral("UPDATE T_KEIYAKU SET TAX_RITSU = 8 WHERE K_ID = :K"), {{QStringLiteral("K"), contract8}});
        contractC = id(2);
        contract(contractC, QStringLiteral("01"), ceilProject, id(91), QDate(2024, 5, 1), 500000, 50000, QStringLiteral("別棟工事"));
        refreshLookups();
        return true;
    }
    // The sample company's database (its invoices of 2015) with the sales screens.
    bool startSample()
    {
        if (!ProjectEnv::start(TestDb::Kind::Sample))
            return false;
        registerContractScreens(PickerRegistry::instance());
        uriage = std::make_unique<TDM_db_uriage>(&dm->SQLC_DB);
        DM_db_uriage = uriage.get();
        uriage->reservationWait = [] {};
        registerSalesScreens();
        return true;
    }
    ~InvoiceEnv()
    {
        DM_db_uriage = nullptr;
        uriage.reset();
    }

    // An invoice header of the general layout (or sKubun) with its customer, project and contract.
    void header(const QString& seikyuId, const QString& cust, const QString& koji, const QString& kId, const QVariant& date,
                const QString& sKubun = QStringLiteral("一般"))
    {
        exec(QStringLiteral("INSERT INTO T_S_MIDASHI (SEIKYU_ID, CUST_ID, KOJI_ID, K_ID, SEIKYU_DATE, S_KUBUN, TAX_KUBUN, TAX_RITSU) "
                            "VALUES (:I, :C, :K, :KI, :D, :S, '四捨五入', 10)"),
             {{QStringLiteral("I"), seikyuId}, {QStringLiteral("C"), cust}, {QStringLiteral("K"), koji},
              {QStringLiteral("KI"), kId}, {QStringLiteral("D"), date.isValid() ? QVariant(QDateTime(date.toDate(), QTime(0, 0))) : QVariant()},
              {QStringLiteral("S"), sKubun}});
    }
    // A line: its item name and amount, or a subtotal line.
    void line(const QString& seikyuId, int meisaiId, const QString& hinmei, const QVariant& kei, bool subtotal = false)
    {
        exec(QStringLiteral("INSERT INTO T_SEIKYU (SEIKYU_ID, MEISAI_ID, HINMEI, KEI, SYOKEI_FLG) VALUES (:I, :M, :H, :K, :F)"),
             {{QStringLiteral("I"), seikyuId}, {QStringLiteral("M"), meisaiId},
              {QStringLiteral("H"), hinmei.isEmpty() ? QVariant() : QVariant(hinmei)}, {QStringLiteral("K"), kei},
              {QStringLiteral("F"), subtotal ? QVariant(1) : QVariant()}});
    }
    QStringList lineValues(const QString& seikyuId, const QString& column) const
    {
        auto c = db->connect();
        sql::Query q(*c, QStringLiteral("SELECT %1 FROM T_SEIKYU WHERE SEIKYU_ID = :I ORDER BY MEISAI_ID").arg(column));
        q.setParam(QStringLiteral("I"), seikyuId);
        q.open();
        QStringList r;
        while (q.next())
            r << q.value(0).toString();
        return r;
    }
};

}  // namespace invoicetest
