#pragma once
// The stock-issue search (出庫検索): issue lines of any project that meet the conditions, each with the
// receipt line it draws on, by issue date, issue slip and line, with the sum of the issued amounts. A
// row opens the issue slip of its receipt (with the right to the stock screens); the list is printed
// as "出庫検索" and exported. Its conditions (出庫検索条件, 12 rows; every project, the stock project too)
// go with it. F_syukko_serch points at it while it exists.
#include <platform/GlobalInstance.h>
#include <controls/LineSearchWindow.h>
#include <data/LineSearches.h>

class TF_syukko_serch_sql : public LineConditionDialog {
    Q_OBJECT
public:
    explicit TF_syukko_serch_sql(QWidget* parent = nullptr);
};

class TF_syukko_serch;
extern TF_syukko_serch* F_syukko_serch;

class TF_syukko_serch : public LineSearchWindow {
    Q_OBJECT
public:
    explicit TF_syukko_serch(QWidget* parent = nullptr);

    TF_syukko_serch_sql* conditions() const { return static_cast<TF_syukko_serch_sql*>(lineConditions()); }
    static const QString& noReceipt();  // the receipt line is gone

private:
    GlobalInstance<TF_syukko_serch> global_{F_syukko_serch, this};
};
