#pragma once
// The ledger's three monthly pages, built in memory from the cost detail (CDS_GENKA_MEISAI) without a
// window: cost per account and line item or sub-account with the budget left (CDS_KAMOKU_GENKA), cost
// per vendor beside its budgets (CDS_GYOSYA_GENKA) and material quantities with average prices
// (CDS_ZAIRYO), each with its subtotal and total routine, and the filter texts that lead from a cell
// back to the cost lines behind it. Every build is one pass over the filtered cost lines; the only
// statements are the budget read and the issue's receipt line, both bound. Throws sql::DbError and
// DataSetError.
#include <platform/Money.h>

#include <QDate>
#include <QObject>
#include <QString>
#include <QStringList>
#include <optional>

class ClientDataSet;
class TDM_db_syukei;
namespace sql {
class Connection;
}

namespace daityo {

inline const QString AllChoice = QStringLiteral("<すべて>");
inline const QString AllocatedChoice = QStringLiteral("配賦共通原価");
inline const QString NoWorkTypeChoice = QStringLiteral("工種指定なし");
inline const QString LevelItem = QStringLiteral("摘要");
inline const QString LevelSubAccount = QStringLiteral("補助科目");
inline const QString LevelPart = QStringLiteral("部材");

// The ledger's months: from (sY, sM), count of them.
struct Months {
    int sY = 0, sM = 1, count = 0;
    // "yyyymm" for each month in order.
    QStringList keys() const;
};
// "2007年04月" of "200704".
QString monthTitle(const QString& key);
// "200704" of a title "2007年04月"; empty when it is none.
QString monthOfTitle(const QString& title);

// The cost-detail filter of a work-type and delivery-place choice (names quoted), empty for both
// <すべて>; the caption part of the same choice.
QString choiceFilter(const QString& workType, const QString& place);
QString choiceCaption(const QString& workType, const QString& place);

// What a drill-down hands to the cost detail.
struct Drill {
    QString filter;
    QString caption;
};

}  // namespace daityo

class TDaityoPages : public QObject {
    Q_OBJECT
public:
    TDaityoPages(sql::Connection* conn, QObject* parent);
    ~TDaityoPages() override;

    // The pages' data of the totals module, created on first use.
    static TDaityoPages& of(TDM_db_syukei& syukei);

    ClientDataSet* CDS_KAMOKU_GENKA;
    ClientDataSet* CDS_GYOSYA_GENKA;
    ClientDataSet* CDS_ZAIRYO;

    void DATASET_CLOSE();

    // --- cost by account (科目別原価推移)
    struct AccountChoice {
        QString workType = daityo::AllChoice;
        QString place = daityo::AllChoice;
        QString level = daityo::LevelItem;  // "摘要" or "補助科目"
        bool nuki = true;                   // amounts without tax shown
    };
    // Builds CDS_KAMOKU_GENKA from the cost lines; the budget is YOSAN_KOMI of the work-type grid's row
    // of the choice ("税　込　合　計" for <すべて>). The cost detail ends unfiltered.
    void KAMOKU_GENKA_OPEN(ClientDataSet& meisai, ClientDataSet* kosyuGenka, const daityo::Months& months,
                           const AccountChoice& choice);
    // Adds the sub-account (3), account (4), month total (5), tax (6), with-tax (7) and budget (8) rows to
    // the data rows of ds.
    static void CALC_KAMOKU_GENKA(ClientDataSet& ds, bool NUKI_FLG, bool ALL_FLG, const QString& LEVEL, Money YOSAN_KOMI);
    // The drill-down of the current row and a column (the 合計 column: GENKA or GENKA_KOMI); none on
    // the budget row and on the name column.
    static std::optional<daityo::Drill> kamokuDrill(const ClientDataSet& ds, const QString& field,
                                                    const AccountChoice& choice);

    // --- cost by vendor (仕入先別原価推移)
    // Builds CDS_GYOSYA_GENKA from the cost lines and the project's work-type budgets (all budgets
    // are read, also those whose vendor or account is missing from its master).
    void GYOSYA_GENKA_OPEN(ClientDataSet& meisai, ClientDataSet* kosyuGenka, const QString& kojiId,
                           const daityo::Months& months, const QString& workType, bool nuki);
    static void CALC_GYOSYA_GENKA(ClientDataSet& ds, bool nuki);
    // Only on a month or 合計 column. Vendor rows select by vendor id (labour: the account 430,
    // "（未指定）": the lines without a known vendor).
    static std::optional<daityo::Drill> gyosyaDrill(const ClientDataSet& ds, const QString& field,
                                                    const QString& workType);

    // --- materials (材料集計)
    struct MaterialChoice {
        QString workType = daityo::AllChoice;
        QString place = daityo::AllChoice;
        QString level = daityo::LevelItem;  // "摘要" or "部材"; any other adds nothing
        bool subtotals = false;             // unit-block subtotals at 部材
    };
    // Closes CDS_ZAIRYO and opens it empty with the month fields.
    void ZAIRYO_OPEN(const daityo::Months& months);
    void ZAIRYOHI_OPEN(ClientDataSet& meisai, const daityo::Months& months, const MaterialChoice& choice);
    static void CALC_ZAIRYOHI_BUNRUI(ClientDataSet& ds, bool syokei);
    static void CALC_ZAIRYOHI_HINMOKU(ClientDataSet& ds, bool syokei);
    // Average prices of every row.
    static void ZAIRYO_TANKA(ClientDataSet& ds);
    static std::optional<daityo::Drill> zairyoDrill(const ClientDataSet& ds, const QString& field,
                                                    const MaterialChoice& choice);

    // The receipt line a stock issue takes from (its first line by id), empty when none.
    QString issueReceiptLine(const QString& denpyoGroupId);

private:
    ClientDataSet* make(const QString& name);
    sql::Connection* conn_;
};
