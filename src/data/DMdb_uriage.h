#pragma once
// The sales data module (created after the totals modules at start-up, on DM_db_m's business
// connection): invoices, receipts and their allocation to contracts, receivable instruments, and the
// sales reports' computations. The sales screens bind to it; the project form calls its reservations
// and deletes. Shows nothing: line rules throw ValidationError, warnings that let a line pass go
// through UiHooks, save and delete routines answer false after a rollback.
#include "ReceiptSchedule.h"

#include <dataset/ClientDataSet.h>
#include <platform/GlobalInstance.h>
#include <platform/Money.h>
#include <sql/Connection.h>
#include <sql/Query.h>

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QStringList>
#include <initializer_list>
#include <functional>

class ClientDataSet;
class RunProgress;

class TDM_db_uriage;
extern TDM_db_uriage* DM_db_uriage;

class TDM_db_uriage : public QObject {
    Q_OBJECT
public:
    explicit TDM_db_uriage(sql::Connection* conn, QObject* parent = nullptr);

    sql::Connection& connection() const { return *conn_; }

    // --- sales ledger
    // CDS_URIAGETYO: one customer's sales ledger, rebuilt by URIAGETYO_CALC (the ledger screen, and the
    // print host once per customer of the receivables list); CDS_URIKAKE_ICHIRAN: every customer's
    // receivables over a period with the total row, rebuilt by URIKAKE_ICHIRAN_CALC. Both are built in
    // memory from narrow queries with bound values (SalesLedger.h); database errors pass to the caller
    // and leave the dataset closed.
    ClientDataSet* const CDS_URIAGETYO = salesLedgerDataSet(this, "CDS_URIAGETYO");
    ClientDataSet* const CDS_URIKAKE_ICHIRAN = salesLedgerDataSet(this, "CDS_URIKAKE_ICHIRAN");
    // The ledger of CUST_ID from the day of S_DATE to the day of E_DATE, both included (times cut off);
    // with taxRows each invoice shows its subtotal and a tax row. Ends on the last row.
    void URIAGETYO_CALC(const QString& CUST_ID, bool taxRows, const QDateTime& S_DATE, const QDateTime& E_DATE);
    // The header of the slip on CDS_URIAGETYO's current row as that row shows it, under the header's
    // column names (SEIKYU_DELETE, NYUKIN_DELETE): the ledger's customer, the date and, of an invoice,
    // its project, contract, layout, remark and the amount the row shows (subtotal, tax or total). A
    // text the row shows empty is left out (stored as null or as ''), and so is a receipt line's amount
    // (the header holds the sum of all lines). Empty on the opening row.
    QVariantMap URIAGETYO_SEEN() const;
    // The same ledger in a dataset of its own (the batch print): CDS_URIAGETYO stays as it is.
    std::unique_ptr<ClientDataSet> URIAGETYO_COPY(const QString& CUST_ID, bool taxRows, const QDateTime& S_DATE,
                                                  const QDateTime& E_DATE);
    void calcSalesLedger(ClientDataSet& ds, const QString& CUST_ID, bool taxRows, const QDateTime& S_DATE,
                         const QDateTime& E_DATE);
    // Every customer's carried-in balance, invoices, receipts per kind (kinds: id and name in column
    // order; NYUKIN1 … NYUKINn) and closing balance from S_DATE to E_DATE, the total row last (SORT_ID
    // 1, customers by code); hideEmpty leaves out the customers with nothing but zeros. Ends on the first row.
    void URIKAKE_ICHIRAN_CALC(const QDate& S_DATE, const QDate& E_DATE,
                              const std::vector<std::pair<QString, QString>>& kinds, bool hideEmpty);
    static ClientDataSet* salesLedgerDataSet(QObject* owner, const char* name);
    // --- end of the sales ledger
    // ===================================================================================================
    // Invoices and receipts: records, amount rules, allocation, instruments
    // ===================================================================================================

    // --- shared (DMdb_uriage.cpp)
    // The number a failed reservation answers.
    static const QString& noId();  // "0000000000"
    // The reserved project and contract of deleted projects ("-4" typed as code).
    static const QString& deletedId();  // "-000000001"
    sql::Query SQLQ_TMP;
    // The pause before the one retry of a failed reservation; one second, tests shorten it.
    std::function<void()> reservationWait;
    // The program setting CalcNetSeikyuFlg; unset reads as its default, true.
    std::function<bool()> calcNetSeikyu;
    // The recalculation switch of the invoice subtotals and of the allocation table.
    bool SYOKEI_CALC_FLG() const { return syokeiCalcFlg_; }
    void SetSYOKEI_CALC_FLG(bool on) { syokeiCalcFlg_ = on; }
    bool DEKIDAKA_CALC_FLG() const { return dekidakaCalcFlg_; }
    bool INSERT_LOCK_FLG() const { return insertLockFlg_; }
    // Date entry of every date field of the module: empty clears, a text that is no date is refused.
    void CHK_STRTODATE(Field& field, const QString& text);
    // A header or receipt number without its leading zeros; empty for empty or non-numeric.
    static QString idText(const QVariant& id);

    // Marks the writes made while it lives as the user's own (typed, picked): only those copy a
    // contract's rate into the invoice header.
    class UserChange {
    public:
        explicit UserChange(TDM_db_uriage& m) : m_(m), was_(m.userChange_) { m.userChange_ = true; }
        ~UserChange() { m_.userChange_ = was_; }
        UserChange(const UserChange&) = delete;
        UserChange& operator=(const UserChange&) = delete;

    private:
        TDM_db_uriage& m_;
        bool was_;
    };

    // --- invoice records (DMdb_uriage_seikyu.cpp)
    ClientDataSet* CDS_S_MIDASHI;  // one invoice header
    ClientDataSet* CDS_SEIKYU;     // its lines, MEISAI_ID order; SUM_KEI, SUM_SYOKEI
    // Reserves the next invoice number with a bare header row; noId() when it failed.
    QString INSERT_T_S_MIDASHI();
    // The reservation as every caller makes it: once more after reservationWait; empty when both failed
    // (the caller then shows seikyuReserveFailure()).
    QString RESERVE_SEIKYU_ID();
    static const QString& seikyuReserveFailure();
    // Lines, then header, in one transaction (20), only while every row of the invoice is stored as it
    // was read: otherwise ApplyConflict after the rollback.
    bool SEIKYU_COMMIT();
    // Lines and header of the invoice in one transaction (25); a linked receipt stays. With seen (header
    // columns as a list showed them) only while the stored header still holds them: otherwise
    // ApplyConflict, and nothing is deleted.
    bool SEIKYU_DELETE(const QString& seikyuId, const QVariantMap& seen = {});
    // The header columns a delete may compare, and the values of those a list row holds.
    static const QStringList& invoiceHeaderColumns();
    static QVariantMap seenOf(const ClientDataSet& row, const QStringList& columns);
    // The same where the row names them its own way: {row column, header column}.
    using SeenNames = QList<std::pair<QString, QString>>;
    static QVariantMap seenOf(const ClientDataSet& row, const SeenNames& columns);
    // Opens the header and, for the general invoice, its lines.
    void SEIKYU_OPEN(const QString& seikyuId, bool withLines);
    // The billing period of a closing day: the purchase module's closing periods.
    static QDate CALC_START_DATE(int year, int month, const QString& closingDay);
    static QDate CALC_END_DATE(int year, int month, const QString& closingDay);
    // Code display and entry of the header's customer, project and contract (the receipt header's
    // customer too). Entry throws CodePickRequest when the picker decides.
    QString CUST_IDGetText(const Field& field) const;
    void CUST_IDSetText(Field& field, const QString& text);
    QString KOJI_IDGetText(const Field& field) const;
    void KOJI_IDSetText(Field& field, const QString& text);
    QString K_IDGetText(const Field& field) const;
    void K_IDSetText(Field& field, const QString& text);
    void CDS_SEIKYUBeforePost(ClientDataSet& ds);

    // --- invoice amount rules (DMdb_uriage_amounts.cpp)
    // The header's rule applied to x: empty counts as 四捨五入.
    Money roundBySeikyuRule(long double x) const;
    void CUST_IDChange(Field& field);
    void KOJI_IDChange(Field& field);
    void K_IDChange(Field& field);
    void S_SYOKEIChange(Field& field);
    void S_TAXChange(Field& field);
    void TAX_KUBUNChange(Field& field);  // also TAX_RITSU
    void G_S_SYOKEIChange(Field& field);
    void G_S_TAXChange(Field& field);
    void DEKIDAKAChange(Field& field);          // also DEKIDAKA_PER
    void DEKIDAKA_PER_KINChange(Field& field);  // also KISYU_KIN
    void CDS_S_MIDASHICalcFields(ClientDataSet& ds);
    void SU_TANKAChange(Field& field);
    // Throws std::overflow_error when the lines of CDS_SEIKYU, the line in edit as typed, would give
    // subtotals or header amounts beyond the money range.
    void checkInvoiceTotals();
    void CDS_SEIKYUAfterPost(ClientDataSet& ds);  // also after delete
    void CALC_SEIKYU_SYOKEI();
    // Drop-down items of the header's free texts, one per line ("\r\n" after each).
    QString MAKE_CB_ITEMS_S_MIDASHI_S_SAKI1(const QString& custId);
    QString MAKE_CB_ITEMS_S_MIDASHI_S_SAKI2(const QString& custId);
    QString MAKE_CB_ITEMS_S_MIDASHI_KOJIMEI(const QString& kojiId, const QString& seikyuId);
    QString MAKE_CB_ITEMS_S_MIDASHI_LINE1(const QString& kId);
    QString MAKE_CB_ITEMS_S_MIDASHI_LINE2(const QString& kId);
    // Called after the handlers changed what the lists of an open entry form show.
    std::function<void(const QString& which)> listsChanged;

    // --- receipt records (DMdb_uriage_nyukin.cpp)
    ClientDataSet* CDS_N_MIDASHI;   // one receipt header
    ClientDataSet* CDS_NYUKIN_SYU;  // its kind lines, N_SYU_ID order
    ClientDataSet* CDS_NYUKIN;      // its allocation rows, NYUKIN_ID order
    QString INSERT_T_N_MIDASHI();
    QString RESERVE_N_GROUP_ID();
    static const QString& nyukinReserveFailure();
    // Allocation rows, kind lines, header in one transaction (23), only while every row of the receipt
    // is stored as it was read: otherwise ApplyConflict after the rollback.
    bool NYUKIN_COMMIT();
    // Unlinks the invoices and deletes the receipt in one transaction (24); with seen only while the
    // stored header holds those values (ApplyConflict otherwise), as SEIKYU_DELETE.
    bool NYUKIN_DELETE(const QString& nGroupId, const QVariantMap& seen = {});
    static const QStringList& receiptHeaderColumns();
    // The header's NYUKIN, TAX and NYUKIN_KOMI: the sums of the allocation rows (at Register, after
    // CDS_NYUKIIN_MAKE_DATA).
    void NYUKIN_SUMS_SET();
    // Opens header, kind lines and allocation rows of the receipt; a new receipt takes the customer's
    // rounding rule when it gets its customer.
    void NYUKIN_OPEN(const QString& nGroupId);
    // The current kind line's check: throws ValidationError when the line cannot be posted (no kind,
    // an electronic receivable without due date); a note without due date warns and passes.
    bool CDS_NYUKIN_SYU_ERROR_CHK();
    void CDS_NYUKIN_SYUBeforePost(ClientDataSet& ds);
    // Amount or kind of a kind line changed: throws std::overflow_error when the totals by kind (and
    // their difference to the allocation) would leave the money range.
    void CDS_NYUKIN_SYUNYUKIN_KOMIChange(Field& field);
    QString N_KUBUN_IDGetText(const Field& field) const;
    void N_KUBUN_IDSetText(Field& field, const QString& text);
    // Kind ids of the instruments the system relies on.
    static const QString& kindNote();     // "0000000004" 手形
    static const QString& kindFactoring();  // "0000000005" ファクタリング
    static const QString& kindDensai();   // "0000000010" でんさい

    // --- allocation table (DMdb_uriage_allocation.cpp)
    ClientDataSet* CDS_N_TMP;  // one row per project and contract, three total rows after them
    // Row kinds in SORT_ID: project rows 0, then the totals 00, 01, 02.
    enum class TmpRow { Project = 0, ByProject = 1, ByKind = 2, Difference = 3 };
    // The kinds the open table has fields for, in code order (ids).
    const QStringList& tmpKinds() const { return tmpKinds_; }
    // Opens the table with the fields of every kind and its three total rows, loads the receipt's
    // allocation, recomputes the totals and fills the names. False when the load failed (its message
    // through UiHooks::warn); the slip then disables Register.
    bool N_TMP_OPEN();
    bool CDS_N_TMP_MAKE_DATE();
    void CDS_N_TMPKChange(Field& field);
    void CDS_N_TMPTChange(Field& field);
    void CDS_N_TMPMINYUChange(Field& field);
    // Throws std::overflow_error when the total rows would leave the money range with the current row
    // of the table as it stands in the edit.
    void checkAllocationTotals(ClientDataSet& ds);
    // Uncollected amount of a contract at the receipt date, this receipt left out.
    Money CDS_N_TMP_MINYU_CALC(const QString& kId);
    QHash<QString, Money> MINYU_OF(const QStringList& kIds);
    void CDS_N_MIDASHINYUKIN_DATEChange(Field& field);
    // Appends a project row for a contract of the receipt (the slip's project tab), names filled.
    void N_TMP_ADD_CONTRACT(const QString& kojiId, const QString& kId);
    // The same for several contracts (project, contract) at once, with one read of their names and
    // uncollected amounts; ends on the first row.
    void N_TMP_ADD_CONTRACTS(const QList<QPair<QString, QString>>& contracts);
    // Tax split of an amount with tax by the receipt's rule (empty 四捨五入) at a rate (empty 0).
    Money taxInKomi(Money komi, const QVariant& rate) const;

    // --- allocation totals and checks (DMdb_uriage_allocation.cpp)
    void CDS_N_TMPAfterPost();
    void CDS_NYUKIN_SYUAfterPost();
    bool NYUKIN_SAI_CHK();
    bool CDS_NYUKIN_SYU_DELETE_CHK();
    bool CDS_NYUKIIN_MAKE_DATA();

    // --- receivable instruments (DMdb_uriage_ukete.cpp)
    // One line of T_NYUKIN_SYU as a receivables table shows it.
    struct ReceivableRow {
        QString nSyuId;
        QString nGroupId;
        QString nKubunId;
        QString nKubun;       // the kind's name
        QString densaiFlg;    // the kind's DENSAI_FLG
        QDate tegataKijitsu;
        QString tegataNo;
        QVariant tegataSumiFlg;  // null while held
        Money nyukinKomi;
        QString bikou2;
    };
    // The row of a receivables dataset's current line (fields of those names).
    static ReceivableRow receivableRow(const ClientDataSet& ds);
    // A line still held: outcome null or ''. Every reader of "未決済" asks this.
    static bool isHeld(const QVariant& tegataSumiFlg);
    static QString heldCondition(const QString& column);  // the same in SQL
    // Which outcome dialog the line's kind takes, by the kind's name (手形, でんさい, ファクタリング).
    enum class Instrument { None, Note, Densai, Factoring };
    static Instrument instrumentOf(const ReceivableRow& row);
    // The refusal of the outcome command for the row, empty when the dialog may open.
    static QString outcomeRefusal(const ReceivableRow& row);
    // The outcome dialog's checked choice for the row's stored outcome: "満期", "割引", "回し手形"/"譲渡"
    // (notes / でんさい only) or "" (未決済).
    static QString outcomeChoice(const ReceivableRow& row);
    // The split's refusal for the row, empty when the dialog may open.
    static QString splitRefusal(const ReceivableRow& row);
    // The split dialog's check: empty, or the warning and which field ("E_NEW_TEGATA_NO", "E_NEW_KINGAKU").
    struct SplitCheck {
        QString message;
        QString field;
    };
    static SplitCheck checkSplit(const QString& newNo, Money oldAmount, Money newAmount);
    // Writes the outcome ("" = 未決済, stored null) of the row's line, in transaction 27, only while the
    // stored line is as the row was read (outcome null, '', 満期 or 割引 and unchanged; amount unchanged):
    // otherwise ApplyConflict, nothing written.
    bool UKETE_COMMIT(const QString& outcome, const ReceivableRow& row);
    // Splits the row's line: the parent keeps oldAmount, a new line takes newAmount, in transaction 20,
    // only while the stored line is held and its amount unchanged: otherwise ApplyConflict.
    bool DENSAI_BUNKATSU(const ReceivableRow& row, const QString& newNo, Money oldAmount, Money newAmount);
    // The message of the last failed instrument write (for the log; the command shows its own).
    const QString& lastError() const { return lastError_; }
    // --- receipt schedule and balances (DMdb_uriage_schedule.cpp)
    // 入金予定表: one row per customer due in the period, receivables due on other days, the total row.
    ClientDataSet* CDS_NYUKIN_YOTEI = nullptr;
    // 工事別未収入金一覧表: one row per contract not settled at the date, the total row.
    ClientDataSet* CDS_MISYU = nullptr;
    // The schedule's rows for s..e (at most a month): customers whose collection day falls in the
    // period with their billing month's figures, receivables due in the period, rows without amounts
    // dropped when dropEmpty, the total row last. Empty when progress was cancelled (*cancelled set).
    std::vector<yotei::Row> NYUKIN_YOTEI_ROWS(const QDate& s, const QDate& e, bool dropEmpty,
                                              RunProgress* progress = nullptr, bool* cancelled = nullptr) const;
    // The schedule into CDS_NYUKIN_YOTEI; false (and the dataset closed) when cancelled.
    bool NYUKIN_YOTEI_CALC(const QDate& s, const QDate& e, bool dropEmpty, RunProgress* progress = nullptr);
    // Contract balances at a date, per customer or for all (the balance list, the uncollected list),
    // in project and contract code order; settled contracts dropped unless asked for.
    std::vector<yotei::Balance> BALANCE_FIGURES(const yotei::BalanceConditions& c) const;
    // The uncollected list into CDS_MISYU (its total row last).
    void MISYU_CALC(const yotei::BalanceConditions& c);
    static void fillScheduleRows(ClientDataSet& ds, const std::vector<yotei::Row>& rows);
    static void fillBalanceRows(ClientDataSet& ds, const std::vector<yotei::Balance>& rows);
    // The two datasets' fields; run once by the constructor.
    void createScheduleDataSets();

private:
    // --- shared
    // Runs body in a read-committed transaction numbered txNo (SaveBatch::runSteps), refused while one
    // is open; any failure (database, dataset, rule) rolls back and answers false. A conflict (rows
    // another user holds, ApplyConflict from body) is thrown as ApplyConflict after the rollback with
    // Conflicts::Throw, and answers false with Conflicts::Fail.
    enum class Conflicts { Fail, Throw };
    bool inTransaction(int txNo, const std::function<bool(sql::Transaction&)>& body, const char* what,
                       Conflicts conflicts = Conflicts::Fail);
    // Saves the record's datasets in that order as a SaveBatch (transaction txNo): a record another
    // user changed or deleted since it was read throws ApplyConflict; any other failure, a line that
    // cannot be posted among them, answers false with lastError().
    bool saveRecord(int txNo, std::initializer_list<ClientDataSet*> sets, const char* what);
    // Holds the row of table whose keyColumn is id, only while it still holds the seen values (columns
    // from code), until tx ends; throws ApplyConflict when it is gone or changed.
    void holdAsSeen(sql::Transaction& tx, const char* table, const char* keyColumn, const QString& id,
                    const QVariantMap& seen);
    QString reserve(const char* procedure, const char* table, const char* column, int txNo, const char* what);
    QString reserveWithRetry(const std::function<QString()>& once);
    QString nextSyuId(sql::Transaction* tx = nullptr);
    QVariant readValue(const QString& sqlText, const QVariantMap& params);

    // --- invoice records and rules
    void createInvoiceDataSets();
    void attachHeaderHandlers(ClientDataSet& ds);
    QString cbItems(const QString& sqlText, const QVariantMap& params);
    bool net() const { return calcNetSeikyu ? calcNetSeikyu() : true; }

    // --- receipts, allocation
    void createReceiptDataSets();
    void createAllocationDataSet();
    // The project rows of the contracts appended to the allocation table (the cursor on the last one);
    // false when there was nothing to append to.
    bool appendContracts(const QList<QPair<QString, QString>>& contracts);
    struct CalcScope;
    struct ContractNames {
        QString kojiCd, kojiName, kCd, kName, kKubunCd, kKubun;
        QVariant taxRitsu;
    };
    QHash<QString, ContractNames> contractNames(const QStringList& kIds);
    QString nTmpField(char letter, const QString& kindId) const;
    void sumRow(ClientDataSet& ds, bool withZandaka);
    // The by-project sums of the table's project rows (row 00): per kind K and T, the uncollected
    // amounts but the bucket's, the bucket's K_KEI; with current, its row counted as it stands there.
    struct TmpTotals {
        QHash<QString, Money> k, t;
        Money minyu;
        Money bucket = Money::zero();
        bool any = false;
    };
    TmpTotals projectTotals(ClientDataSet& walk, ClientDataSet* current = nullptr);
    void recomputeDifference(ClientDataSet& walk);

    sql::Connection* conn_;
    bool syokeiCalcFlg_ = true;
    bool dekidakaCalcFlg_ = false;
    bool insertLockFlg_ = false;
    bool userChange_ = false;
    QStringList tmpKinds_;
    QString lastError_;
    // What CDS_URIAGETYO was last built for (URIAGETYO_SEEN).
    QString uriagetyoCustId_;
    bool uriagetyoTaxRows_ = false;

public:
    // --- progress invoice calculations (DMdb_uriage_progress.cpp)
    // 既収金: the amounts without tax of the receipt rows booked to the contract, dated up to the day.
    Money KISYU_KIN_OF(const QString& kId, const QDate& seikyuDate);
    // 実質請求額 of an invoice: ① the printed amount of the previous invoice of the same contract (the
    // latest before it in date and id order; K_ID empty: of the invoices without contract), ② the
    // receipts of the contract after that invoice's day up to this one's, ③ = ① − ②, ④ this invoice's
    // printed amount, net = ④ − ③; without a previous invoice ① ② ③ are 0.
    struct NetSeikyu {
        QString previousId;  // empty: no previous invoice
        QDate previousDate;
        Money zenkai = Money::zero();
        Money nyukin = Money::zero();
        Money kurikoshi = Money::zero();
        Money konkai = Money::zero();
        Money net = Money::zero();
    };
    NetSeikyu NET_SEIKYU_OF(const QString& seikyuId, const QDate& seikyuDate, const QString& kId, Money gSSyokei);
    // The same for the current row of CDS_S_MIDASHI.
    NetSeikyu CALC_NET_SEIKYU();
    // 請求履歴: the stored invoices of a contract (without contract: the project's invoices without one;
    // without either: none), in date and id order.
    struct SeikyuRireki {
        QString seikyuId;
        QDate seikyuDate;
        Money dekidaka, dekidakaRitsu, dekidakaPerKin, kisyuKin, sashihikiKin, gSSyokei, sSyokei;
        QString bikou2;
    };
    std::vector<SeikyuRireki> SEIKYU_RIREKI(const QString& kId, const QString& kojiId);
    // The phrase printed for an undetermined contract amount (T_KAISYA.SEIKYU_SYUTYU), in its own
    // transaction; false when it was not stored.
    bool SEIKYU_SYUTYU_SAVE(const QString& text);

private:
    GlobalInstance<TDM_db_uriage> global_{DM_db_uriage, this, InstanceClaim::ByOwner};
};
