#pragma once
// The stock-issue search (出庫検索): issue lines of any project that meet the conditions, each with the
// receipt line it draws on, by issue date, issue slip and line, with the sum of the issued amounts. A
// row opens the issue slip of its receipt (with the right to the stock screens); the list is printed
// as "出庫検索" and exported. F_syukko_serch points at it while it exists; its dialog goes with it.
#include <controls/GlobalInstance.h>
#include <controls/ListWindow.h>

class TF_syukko_serch_sql;
class TF_syukko_serch;
extern TF_syukko_serch* F_syukko_serch;

class TF_syukko_serch : public ListWindow {
    Q_OBJECT
public:
    explicit TF_syukko_serch(QWidget* parent = nullptr);

    TF_syukko_serch_sql* conditions() const;

    // The search of the dialog's conditions; a value it cannot read leaves the result closed.
    void SERCH_EXECSQL();
    void A_LOADExecute() override;
    void A_PRINTExecute() override;

    static const QString& noReceipt();  // the receipt line is gone

protected:
    void runConditions() override { SERCH_EXECSQL(); }
    void afterCommandCheck() override;

private:
    GlobalInstance<TF_syukko_serch> global_{F_syukko_serch, this};
};
