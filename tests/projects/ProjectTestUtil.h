#pragma once
// Shared set-up of the project screen tests: the data modules over a private test database (the empty
// company or the sample company), the pickers the project dialog reaches for code entry (the work-type
// picker of this folder, the order-kind picker of the masters, and in place of the customer, employee
// and contract pickers, which other folders bring, a list that takes an exact code and shows nothing), and builders that write rows through parameters.
#include "../masters/MasterTestUtil.h"

#include <controls/PickerRegistry.h>
#include <masters/MasterScreens.h>
#include <projects/ProjectScreens.h>

namespace projecttest {

using namespace mastertest;

// A picker of exact codes: the list holds the row whose code is the text; it is never shown.
class ExactCodePicker : public Picker {
public:
    // The table and column names become part of the SQL text, so they must be fixed identifiers
    // and not typed input.
    ExactCodePicker(ClientDataSet* list, QString table, QString codeColumn, QString idColumn)
        : list_(list), table_(std::move(table)), code_(std::move(codeColumn)), id_(std::move(idColumn))
    {
    }
    // Closes the list and drops its old parameters before the new command, as the dataset is
    // shared and may still hold another query. The typed code is bound as :C; only the names are
    // put into the text.
    void open(const QString& text) override
    {
        list_->close();
        list_->clearParams();
        list_->setCommandText(QStringLiteral("SELECT * FROM %1 WHERE %2 = :C").arg(table_, code_));
        list_->setParam(QStringLiteral("C"), text);
        list_->open();
    }
    void setSearchText(const QString&) override {}
    // Chooses the row of exactly the typed code, as a user would.
    bool exec() override { return !list_->isEmpty(); }
    QString chosenId() const override { return list_->isEmpty() ? QString() : list_->fieldByName(id_).asString(); }
    QVariant chosenValue(const QString& column) const override
    {
        return list_->isEmpty() ? QVariant() : list_->fieldByName(column).value();
    }

private:
    // Borrowed from the data module, not owned; it must outlive the picker.
    ClientDataSet* list_;
    QString table_, code_, id_;
};

class ProjectEnv : public mastertest::Env {
public:
    // Returns false as soon as the folder, the database or the lookups are not usable. The order
    // matters: settings first, then the connection, then the modules that read through it.
    bool start(TestDb::Kind kind = TestDb::Kind::Company)
    {
        if (!dir.isValid())
            return false;
        // Both formats are redirected before the clear below, which would otherwise empty the
        // settings of the user running the tests.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.path());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir.path());
        Settings::open()->clear();
        settings.GRIDPass = dir.filePath(QStringLiteral("grids"));
        settings.GridSave = true;
        ScreenContext::setSettings(&settings);
        db = std::make_unique<TestDb>(kind);
        if (!db->isValid())
            return false;
        dm = std::make_unique<TDM_db_m>();
        // The global only borrows the module, which the unique_ptr owns; the screens and pickers
        // reach it through this pointer.
        DM_db_m = dm.get();
        dm->SQLC_DB.setParams(db->params());
        dm->SQLC_DB.connect();
        lookup = std::make_unique<TDM_db_lookup>();
        DM_db_lookup = lookup.get();
        lookup->setConnection(&dm->SQLC_DB);
        lists = std::make_unique<TDM_db_list>(&dm->SQLC_DB);
        DM_db_list = lists.get();
        if (!lookup->Master_Open())
            return false;
        PickerRegistry& r = PickerRegistry::instance();
        registerMasterPickers(r);
        registerProjectPickers(r);
        // The factory reads DM_db_list when a picker is made, not when it is registered, so it
        // follows the module that is current then.
        r.add(PickerKind::CustList,
              [] { return std::make_unique<ExactCodePicker>(DM_db_list->CDS_CUST_LIST, QStringLiteral("T_CUSTMOR"),
                                                            QStringLiteral("CUST_CD"), QStringLiteral("CUST_ID")); },
              [] { return false; });
        // The contract picker comes with the sales screens; a typed contract code is taken as it is here.
        r.add(PickerKind::UkeoiList,
              [] { return std::make_unique<ExactCodePicker>(DM_db_list->CDS_UKEOI_LIST, QStringLiteral("T_KEIYAKU"),
                                                            QStringLiteral("K_CD"), QStringLiteral("K_ID")); },
              [] { return false; });
        r.add(PickerKind::GyosyaList,
              [] { return std::make_unique<ExactCodePicker>(DM_db_list->CDS_GYOSYA_LIST, QStringLiteral("T_GYOSYA"),
                                                            QStringLiteral("GYOSYA_CD"), QStringLiteral("GYOSYA_ID")); },
              [] { return false; });
        return true;
    }

    // Lookup datasets read again after rows were written behind their back.
    void refreshLookups()
    {
        // Only these lookups are read again; a builder for a further lookup table needs its
        // dataset added here.
        for (const char* name : {"CDS_T_CUSTMOR", "CDS_T_GYOSYA", "CDS_T_KEIYAKU_KUBUN", "CDS_T_KOJI", "CDS_T_KOSYU"})
            lookup->refreshLookup(QString::fromLatin1(name));
    }

    // The one name fills both the full and the short name column. The default rule rounds half up.
    void customer(const QString& id, const QString& code, const QString& name, const QString& rule = QStringLiteral("四捨五入"))
    {
        exec(QStringLiteral("INSERT INTO T_CUSTMOR (CUST_ID, CUST_CD, CUST_NAME, CUST_NAME_S, TAX_HASU) VALUES (:I, :C, :N, :N, :R)"),
             {{QStringLiteral("I"), id}, {QStringLiteral("C"), code}, {QStringLiteral("N"), name}, {QStringLiteral("R"), rule}});
    }
    void vendor(const QString& id, const QString& code, const QString& name, const QString& rule)
    {
        exec(QStringLiteral("INSERT INTO T_GYOSYA (GYOSYA_ID, GYOSYA_CD, GYOSYA_NAME, GYOSYA_NAME_S, TAX_HASU) VALUES (:I, :C, :N, :N, :R)"),
             {{QStringLiteral("I"), id}, {QStringLiteral("C"), code}, {QStringLiteral("N"), name}, {QStringLiteral("R"), rule}});
    }
    void contractKind(const QString& id, const QString& code, const QString& name)
    {
        exec(QStringLiteral("INSERT INTO T_KEIYAKU_KUBUN (K_KUBUN_ID, K_KUBUN_CD, K_KUBUN) VALUES (:I, :C, :N)"),
             {{QStringLiteral("I"), id}, {QStringLiteral("C"), code}, {QStringLiteral("N"), name}});
    }
    // An empty customer is stored as NULL, not as an empty id. Order kind, start date and the
    // unfinished state are fixed, so tests needing others must update the row.
    void project(const QString& id, const QString& code, const QString& name, const QString& cust = {})
    {
        exec(QStringLiteral("INSERT INTO T_KOJI (KOJI_ID, KOJI_CD, KOJI_NAME_S, CUST_ID, JYUTYU_KUBUN_ID, KOKI_S, KANSEI, JV) "
                            "VALUES (:I, :C, :N, :U, '0000000001', '2024-05-01', '未成', 'でない')"),
             {{QStringLiteral("I"), id}, {QStringLiteral("C"), code}, {QStringLiteral("N"), name},
              {QStringLiteral("U"), cust.isEmpty() ? QVariant() : QVariant(cust)}});
    }
    // The tax is taken as given and not worked out from the fixed rate of 10; only the total is
    // derived. 1000000 with tax 100000 stores 1100000.
    void contract(const QString& id, const QString& code, const QString& koji, const QString& kind, const QDate& date,
                  double money, double tax, const QString& name = QStringLiteral("本体工事"))
    {
        exec(QStringLiteral("INSERT INTO T_KEIYAKU (K_ID, K_CD, KOJI_ID, K_NAME, K_KUBUN_ID, K_DATE, K_MONEY, TAX, K_MONEY_KOMI, TAX_RITSU) "
                            "VALUES (:I, :C, :K, :N, :B, :D, :M, :T, :MT, 10)"),
             {{QStringLiteral("I"), id}, {QStringLiteral("C"), code}, {QStringLiteral("K"), koji}, {QStringLiteral("N"), name},
              {QStringLiteral("B"), kind}, {QStringLiteral("D"), QDateTime(date, QTime(0, 0))}, {QStringLiteral("M"), money},
              {QStringLiteral("T"), tax}, {QStringLiteral("MT"), money + tax}});
    }
    // An empty kId is stored as NULL, giving a work type that belongs to the project but to no
    // contract.
    void workType(const QString& id, const QString& code, const QString& koji, const QString& kId, const QString& name,
                  double yosan, double tax)
    {
        exec(QStringLiteral("INSERT INTO T_KOSYU (KOSYU_ID, KOSYU_CD, KOJI_ID, K_ID, KOSYU_NAME, YOSAN, TAX, YOSAN_KOMI) "
                            "VALUES (:I, :C, :K, :KI, :N, :Y, :T, :YT)"),
             {{QStringLiteral("I"), id}, {QStringLiteral("C"), code}, {QStringLiteral("K"), koji},
              {QStringLiteral("KI"), kId.isEmpty() ? QVariant() : QVariant(kId)}, {QStringLiteral("N"), name},
              {QStringLiteral("Y"), yosan}, {QStringLiteral("T"), tax}, {QStringLiteral("YT"), yosan + tax}});
    }
    // Takes the amounts before and after tax and stores the difference as the tax: 1000 and 1100
    // give 100. Unlike in workType, an empty kId is bound as it is.
    void invoice(const QString& id, const QString& koji, const QString& kId, const QDate& date, double syokei, double gokei)
    {
        exec(QStringLiteral("INSERT INTO T_S_MIDASHI (SEIKYU_ID, KOJI_ID, K_ID, SEIKYU_DATE, S_SYOKEI, S_TAX, S_GOKEI) "
                            "VALUES (:I, :K, :KI, :D, :S, :T, :G)"),
             {{QStringLiteral("I"), id}, {QStringLiteral("K"), koji}, {QStringLiteral("KI"), kId},
              {QStringLiteral("D"), QDateTime(date, QTime(0, 0))}, {QStringLiteral("S"), syokei},
              {QStringLiteral("T"), gokei - syokei}, {QStringLiteral("G"), gokei}});
    }
};

}  // namespace projecttest
