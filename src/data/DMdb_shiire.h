#pragma once
// Purchase data module: the in-memory lines of the slip being edited (purchase lines CDS_DENPYO,
// daily-report lines CDS_NIPPO, stock-issue lines CDS_SYUKKO, all rows of T_DENPYO), the working state
// the entry dialog sets (slip number, partner, input period, calculation switches), the field handlers
// that compute amounts, tax and weights and resolve typed codes, the closing-period dates and the slip
// save, delete and bulk update. One instance (DM_db_shiire), created after DM_db_list on DM_db_m's
// business connection. Shows nothing: posting rules throw ValidationError (or AbortError after a No),
// questions and warnings go through UiHooks, routines answer false after a rollback.
#include "Condition.h"

#include <dataset/ClientDataSet.h>
#include <sql/Connection.h>
#include <sql/Query.h>

#include <QDate>
#include <QHash>
#include <QObject>

namespace monthly {
struct Conditions;
}
namespace trend {
struct Conditions;
}
namespace payables {
struct ScheduleConditions;
struct UnpaidConditions;
}
class RunProgress;
namespace stock {
struct ListConditions;
struct HistoryConditions;
}  // namespace stock

// Which rules a line dataset follows; the handlers serve any dataset by the kind it was declared with.
enum class LineKind {
    Purchase,  // CDS_DENPYO: NIPPO_FLG "0", subtotal rows
    Daily,     // CDS_NIPPO: NIPPO_FLG "1", hours × rate × man-day factor
    Issue,     // CDS_SYUKKO: NIPPO_FLG "2"
    Search,    // line searches that bulk-change lines: purchase formulas, no posting rules
};

class TDM_db_shiire : public QObject {
    Q_OBJECT
public:
    explicit TDM_db_shiire(sql::Connection* conn, QObject* parent = nullptr);
    ~TDM_db_shiire() override;

    sql::Connection& connection() const { return *conn_; }

    // --- datasets
    ClientDataSet* CDS_DENPYO;    // the purchase slip being edited, lines in DENPYO_ID order
    ClientDataSet* CDS_NIPPO;     // the daily report being edited
    ClientDataSet* CDS_SYUKKO;    // the issue slip being edited
    ClientDataSet* CDS_Q_DENPYO;  // the slip list; its screen sets the SQL
    ClientDataSet* CDS_TMP;       // scratch, on the business connection
    sql::Query SQLQ_TMP;
    // The bulk change's statement: the caller sets its SQL (with the parameter DENPYO_ID) and values.
    sql::Query SQLQ_UPDATE;

    // Declares the line fields (in-memory codes and names, lookups, sums) and attaches the handlers of
    // its kind. Done for the three line datasets here; a line search calls it for its own.
    void attachLineDataSet(ClientDataSet* ds, LineKind kind);
    LineKind kindOf(const ClientDataSet& ds) const;

    // --- working state of the entry dialog in use
    const QString& DENPYO_GROUP_ID() const { return denpyoGroupId_; }
    void SetDENPYO_GROUP_ID(const QString& v) { denpyoGroupId_ = v; }
    const QString& GYOSYA_ID() const { return gyosyaId_; }
    void SetGYOSYA_ID(const QString& v) { gyosyaId_ = v; }
    QDate INPUT_S_DATE() const { return inputS_; }
    void SetINPUT_S_DATE(const QDate& v) { inputS_ = v; }
    QDate INPUT_E_DATE() const { return inputE_; }
    void SetINPUT_E_DATE(const QDate& v) { inputE_ = v; }
    bool CALC_STOP() const { return calcStop_; }
    void SetCALC_STOP(bool v) { calcStop_ = v; }
    bool CALC_FIELD_FLG() const { return calcFieldFlg_; }
    void SetCALC_FIELD_FLG(bool v) { calcFieldFlg_ = v; }
    bool SYOKEI_CALC_FLG() const { return syokeiCalcFlg_; }
    void SetSYOKEI_CALC_FLG(bool v) { syokeiCalcFlg_ = v; }
    const QString& KES_GROUP_ID() const { return kesGroupId_; }
    void SetKES_GROUP_ID(const QString& v) { kesGroupId_ = v; }

    // --- ids (Part of the line table's procedures): ten digits
    QString NEW_DENPYO_ID();
    QString NEW_D_GROUP_ID();
    static QString GROUP_IDGetText(const QVariant& id);

    // --- arithmetic (SlipArithmetic.cpp); each works on the current line of the field's dataset
    void SU_CHANGE(Field& field);
    void KINGAKU_CHANGE(Field& field);
    void CALC_KINGAKU(Field& field);
    void CALC_TAX(Field& field);
    void CALC_KINGAKU_KOMI(Field& field);
    void TAX_IDChange(Field& field);
    void CALC_JYURYO(Field& field);
    void CDS_DENPYOTANISetText(Field& field, const QString& text);
    void CDS_DENPYOTANJYU_TANISetText(Field& field, const QString& text);
    static const QString& amountFailureText();

    // --- closing periods (ClosingPeriods.cpp)
    static QDate CALC_START_DATE(int year, int month, const QString& day);
    static QDate CALC_END_DATE(int year, int month, const QString& day);
    // Today when the vendor is empty or unknown to the lookup, or the month is not one.
    QDate CALC_KESSAI_DATE(const QString& gyosyaId, int year, int month) const;
    QDate CALC_KESSAI_DATE(const QString& gyosyaId, int year, int month, const QDate& today) const;

    // --- the purchase-line dataset's events (SlipPosting.cpp)
    void CDS_DENPYOAfterOpen(ClientDataSet& ds);
    void CDS_DENPYONewRecord(ClientDataSet& ds);
    // A purchase or daily line before it is posted (not a subtotal row): its day, line item and
    // project checked, the project-term question asked, its month and ids stamped.
    void costLineBeforePost(ClientDataSet& ds, LineKind kind);
    void CDS_DENPYOAfterPost(ClientDataSet& ds);
    void CDS_DENPYOAfterDelete(ClientDataSet& ds);
    void CALC_DENPYO_SYOKEI();
    void NOHIN_DATESetText(Field& field, const QString& text);

    // --- code entry (SlipCodeEntry.cpp)
    QString NOHINSAKI_IDGetText(const Field& field) const;
    void NOHINSAKI_IDSetText(Field& field, const QString& text);
    void NOHINSAKI_IDChange(Field& field);
    QString ZAI_IDGetText(const Field& field) const;
    void ZAI_IDSetText(Field& field, const QString& text);
    void ZAI_IDChange(Field& field);
    QString KOJI_IDGetText(const Field& field) const;
    void KOJI_IDSetText(Field& field, const QString& text);
    void KOJI_IDChange(Field& field);
    QString KOSYU_IDGetText(const Field& field) const;
    void KOSYU_IDSetText(Field& field, const QString& text);
    void KOSYU_IDChange(Field& field);
    void SAIMOKU_CDSetText(Field& field, const QString& text);
    void SAIMOKU_CDChange(Field& field);
    void HIN_CDSetText(Field& field, const QString& text);
    void HIN_CDChange(Field& field);
    // True when the current line's work type belongs to its project (no work type and no project: true).
    bool KOSYU_ID_CHK(ClientDataSet& ds);
    // Empties the work type of every line whose work type is not of its project, in one query; the
    // number of lines changed. The entry dialogs run it before each save.
    int KOSYU_ID_CHK_ALL(ClientDataSet& ds);

    // --- save, delete, bulk update (SlipSave.cpp); false after a rollback, nothing shown. A save
    // whose lines another user changed, deleted or holds throws ApplyConflict after its rollback.
    bool DENPYO_COMMIT(int year, int month, const QDate& denpyoDate, const QString& shimegoFlg);
    bool DENPYO_DELETE(const QString& denpyoGroupId);
    // skipped: the lines left alone because their month ends before the fiscal start; untouched: the
    // ids of the lines the statement found nothing to rewrite for.
    bool DENPYO_IKKATSU_UPDATE(ClientDataSet& lines, int* skipped = nullptr, QStringList* untouched = nullptr);

    // --- purchase slip dialog (DMdb_shiire_slip.cpp)
    // The code and name display fields of every line of CDS_DENPYO, from one joined read of the slip.
    void A_CALC_FIELD_SET();
    // Whether the master holds a row of that id (the slip checks before a registration).
    enum class SlipMaster { Saimoku, Koji, Kosyu, Nohinsaki, Gyosya };
    bool slipRowExists(SlipMaster master, const QVariant& id);
    // Appends the lines of another slip to CDS_DENPYO as new lines of the current slip number (their
    // names included); a receipt's links to its issues stay with the original. The number of lines.
    int copySlipLines(const QString& sourceGroupId);
    // --- daily reports and the labour-cost difference table (DMdb_shiire_daily.cpp)
    ClientDataSet* CDS_Q_NIPPO = nullptr;       // the daily-report list, one row per report
    ClientDataSet* CDS_ROUMU_SAGAKU = nullptr;  // the twelve months of the fiscal year
    // The codes and names of item, part, project, work type and tax kind of the lines just loaded.
    void A_CALC_FIELD_SET(ClientDataSet& ds);
    bool NIPPO_COMMIT(int year, int month, const QDate& denpyoDate, const QString& shimegoFlg);
    // The list's conditions: each part only when on; the worker's and category's ids empty when the
    // typed code was unknown.
    struct NippoListConditions {
        bool monthOn = false;
        int year = 0, month = 0;
        Condition worker, group;
        QString kanaTab;          // "あ" … "わ"; empty: all
        bool withoutReport = false;  // workers without a report of the month as "なし" rows
    };
    void NIPPO_LIST_OPEN(const NippoListConditions& c);
    static QStringList kanaOfTab(const QString& tab);
    void CDS_ROUMU_SAGAKUBeforeInsert(ClientDataSet& ds);
    void CDS_ROUMU_SAGAKUCalcFields(ClientDataSet& ds);
    // The fiscal year starting with the month of kisyu, each month with the labour cost booked on
    // account 430 in that month: its stored months, or all twelve new when none is stored. Rows come
    // only from here: an append from the grid is refused (a row without its month could not be saved).
    void ROUMU_SAGAKU_OPEN(const QDate& kisyu);
    // The table's months as read (another user's save since throws ApplyConflict).
    bool ROUMU_SAGAKU_COMMIT();

    // --- company and partner values the rules read from the lookups
    QDate KISYU() const;
    QVariant companyValue(const QString& column) const;
    // The partner's column; lookupFailed when the lookup could not be asked (closed, missing).
    QVariant partnerValue(const QString& gyosyaId, const QString& column, bool* lookupFailed) const;

    // --- stock: one receipt line and its issue slip, the stock list, the movement history
    //     (DMdb_shiire_stock.cpp)
    ClientDataSet* CDS_ZAIKO = nullptr;         // the receipt line the issue slip draws from
    ClientDataSet* CDS_Q_ZAIKO = nullptr;       // stock list rows with their summary rows
    ClientDataSet* CDS_ZAIKO_RIREKI = nullptr;  // movement history rows after the opening row
    // Opens the receipt and its issue lines, takes the receipt's vendor as partner, fills the names.
    void OPEN_SYUKKO(const QString& receiptId);
    void CLOSE_SYUKKO();
    void CDS_SYUKKOAfterOpen(ClientDataSet& ds);
    void CDS_SYUKKONewRecord(ClientDataSet& ds);
    void CDS_SYUKKOBeforePost(ClientDataSet& ds);
    void CDS_SYUKKOAfterPost(ClientDataSet& ds);
    void CDS_ZAIKOCalcFields(ClientDataSet& ds);
    void CHK_STRTODATE(Field& field, const QString& text);
    // The issue lines and their receipt, all as read: a receipt or issue another user changed since
    // throws ApplyConflict after the rollback.
    bool SYUKKO_COMMIT();
    // The receipt line an issue slip number belongs to; empty when none.
    QString SYUKKO_RECEIPT_ID(const QString& syukkoGroupId);
    // The stock list at a cut-off date with its subtotal pass; the history with its balances.
    void ZAIKO_EXECSQL(const stock::ListConditions& c);
    void ZAIKO_RIREKI_EXECSQL(const stock::HistoryConditions& c);
    // The id and name of a line item by its code; both empty when the code is unknown.
    std::pair<QString, QString> SAIMOKU_BY_CODE(const QString& code);


    // --- payment slips (DMdb_shiire_kessai.cpp): one slip in memory, its number, save and delete, the
    //     figures of its header and discount lines, and the datasets of the payment lists
    ClientDataSet* CDS_KES_MIDASHI = nullptr;  // header, by KES_GROUP_ID
    ClientDataSet* CDS_KES_SYU = nullptr;      // payment lines
    ClientDataSet* CDS_KES_NEBIKI = nullptr;   // discount lines, in numeric id order
    ClientDataSet* CDS_UKETE_TMP = nullptr;    // the receipt lines the slip handed on when it was opened
    ClientDataSet* CDS_KESSAI_YOTEI = nullptr;  // payment schedule rows, one per vendor
    ClientDataSet* CDS_Q_KESSAI = nullptr;      // result sets of the payment lists; their screens set the SQL
    ClientDataSet* CDS_KESSAI_SYU = nullptr;
    ClientDataSet* CDS_SHITE = nullptr;
    ClientDataSet* CDS_MIHARAI_ICHIRAN = nullptr;
    sql::Query SQLQ_YOTEI_SEIKYU;  // GYOSYA_ID, DENPYO_Y, DENPYO_M → KINGAKU
    sql::Query SQLQ_YOTEI_KESSAI;  // GYOSYA_ID, S_DATE, E_DATE → KINGAKU
    sql::Query SQLQ_YOTEI_TEGATA;  // S_TEGATA_KIJITSU, E_TEGATA_KIJITSU → GYOSYA_ID, TEGATA_KIJITSU, KINGAKU
    sql::Query SQLQ_YOTEI_ZAN_S;   // GYOSYA_ID, S_DATE → KURIKOSHI_S
    sql::Query SQLQ_YOTEI_ZAN_N;   // GYOSYA_ID, S_DATE → KURIKOSHI_N
    // The slip number a failed reservation answers.
    static const QString& noKesGroupId();  // "0000000000"
    // Reserves the next payment slip number with a bare header row (its own transaction, failing at
    // once on a number another user holds); noKesGroupId() when it failed.
    QString INSERT_T_KES_MIDASHI();
    // Opens the slip's three datasets and loads the receipt lines it hands on into CDS_UKETE_TMP.
    void KESSAI_OPEN(const QString& kesGroupId);
    void UKETE_TMP_LOAD();
    // The slip's lines, discount lines and header as they were read (a slip another user changed or
    // deleted since, or a receipt line another slip took, throws ApplyConflict after the rollback).
    bool KESSAI_COMMIT();
    bool KESSAI_DELETE(const QString& kesGroupId);
    // The text of a discount line id, and the order discount lines load in: plain numbers in numeric order.
    static QString KES_NEBIKI_ID_TEXT(qint64 newId);
    static QString kesNebikiOrder();
    // Line checks: a line that cannot be posted throws ValidationError (its message and field); a due-dated
    // kind without its date is a warning through UiHooks and the line posts.
    bool CDS_KES_SYU_ERROR_CHK();
    bool CDS_KES_NEBIKI_ERROR_CHK();
    QString GYOSYA_IDGetText(const Field& field) const;
    void GYOSYA_IDSetText(Field& field, const QString& text);
    void CDS_KES_SYUKES_KUBUN_IDChange(Field& field);
    QString CDS_KES_SYUN_SYU_IDGetText(const Field& field) const;
    void CDS_KES_SYUN_SYU_IDSetText(Field& field, const QString& text);
    void CDS_KES_NEBIKIHOJO_KAMOKU_IDChange(Field& field);
    QString CDS_KES_NEBIKIHOJO_KAMOKU_IDGetText(const Field& field) const;
    void CDS_KES_NEBIKIHOJO_KAMOKU_IDSetText(Field& field, const QString& text);
    void CDS_KES_SYUBeforePost(ClientDataSet& ds);
    void CDS_KES_NEBIKIBeforePost(ClientDataSet& ds);
    // Figures of the header and the discount lines.
    void CALC_SHIIRE_KOMI();
    void CDS_KES_SYUAfterPost();
    void CDS_KES_NEBIKIAfterPost();
    void CDS_KES_NEBIKINewRecord(ClientDataSet& ds);
    void CDS_KES_NEBIKIKESSAI_KOMIChange(Field& field);
    void CDS_KES_NEBIKITAXChange(Field& field);
    // Throws std::overflow_error when the payment and discount lines, the one in edit as typed, could
    // give sums (the header's discount total and its difference) beyond the money range.
    void checkPaymentTotals();
    void CDS_KESSAI_YOTEICalcFields(ClientDataSet& ds);
    // The schedule's vendors (CDS_KESSAI_YOTEI) opened on its base query.
    void KESSAI_YOTEI_OPEN();
    // --- payables reports (DMdb_shiire_payables.cpp); an error or a cancel leaves the dataset closed
    // The payment schedule: a row per vendor due in the period and per note falling due, the total
    // row last (index SORT_ID;KESSAI_DATE;GYOSYA_ID). False when the user cancelled through progress.
    bool KESSAI_YOTEI_EXECSQL(const payables::ScheduleConditions& c, RunProgress* progress = nullptr);
    // The unpaid list: a row per vendor with a column KESSAI1 … per kind of kinds (in that order), the
    // total row last (index SORT_ID;GYOSYA_CD).
    void MIHARAI_ICHIRAN_EXECSQL(const payables::UnpaidConditions& c, const QList<std::pair<QString, QString>>& kinds);
    // Set by that run: the vendors without a payable class (掛け区分) that the condition "である" left
    // out although they have something to show; 0 under any other condition.
    int MIHARAI_UNCLASSED = 0;
    // --- purchase ledger, monthly totals, trend table (DMdb_shiire_ledger.cpp)
    ClientDataSet* CDS_SHIIRETYO = nullptr;    // one vendor's ledger over a period
    ClientDataSet* CDS_TSUKI_SHIIRE = nullptr; // one vendor's months by payment kind
    ClientDataSet* CDS_SHIIRE_SUII = nullptr;  // vendors by month
    // "伝票日付順" or another text (purchase-month order); set before SHIIRETYO_CALC.
    QString SORT_KUBUN;
    // Rebuilds CDS_SHIIRETYO for the vendor and the inclusive period; positioned after its last row.
    // A failure empties the ledger and passes on.
    void SHIIRETYO_CALC(const QString& gyosyaId, const QDate& sDate, const QDate& eDate);
    // The same ledger in a dataset of its own, in the order sortKubun names (the batch print):
    // CDS_SHIIRETYO and SORT_KUBUN stay as they are. Failures pass on.
    std::unique_ptr<ClientDataSet> SHIIRETYO_COPY(const QString& gyosyaId, const QDate& sDate, const QDate& eDate,
                                                  const QString& sortKubun);
    // The payment kinds in code order (id, name), as the monthly totals' columns follow them.
    QList<std::pair<QString, QString>> KESSAI_KUBUN_LIST();
    // Rebuilds CDS_TSUKI_SHIIRE (KESSAI1..n in the order of kinds); first row.
    void TSUKI_SHIIRE_EXECSQL(const monthly::Conditions& c, const QList<std::pair<QString, QString>>& kinds);
    // Rebuilds CDS_SHIIRE_SUII; the month fields G<yyyy><mm>; index GYOSYA_CD with the total row last.
    void SHIIRE_SUII_EXECSQL(const trend::Conditions& c);

private:
    bool roumuFilling_ = false;  // ROUMU_SAGAKU_OPEN is adding the months of a new year
    friend struct LineHandlers;
    ClientDataSet* makeLineDataSet(const QString& sqlText);
    void declareLineFields(ClientDataSet* ds, LineKind kind);
    void attachHandlers(ClientDataSet& ds, LineKind kind);
    QString nextId(const QString& procedure);
    void createStockDataSets();
    void createDailyDataSets();  // DMdb_shiire_daily.cpp
    // A line posted at syukei before its project's start month, or after the month its completion
    // fell in, is kept only when the user says so ("…より前の<what>です。…"); Abort() otherwise. A
    // reserved project or one without those dates asks nothing.
    static void confirmProjectTerm(const QString& kojiId, const QDate& syukei, const QString& what);
    void createPaymentDataSets();  // DMdb_shiire_kessai.cpp: the steps below
    void createPaymentHeader();
    void createPaymentLines();
    void createDiscountLines();
    void createPaymentSchedule();
    void createPaymentLists();
    // Releases the receipt lines the slip handed on when opened and marks those its lines pass on;
    // a line another slip took meanwhile throws ApplyConflict.
    void passReceiptLinesOn(sql::Transaction& tx);
    void createLedgerDataSets(); // DMdb_shiire_ledger.cpp
    ClientDataSet* newLedgerDataSet(QObject* owner);
    void calcLedger(ClientDataSet& ds, bool byDate, const QString& gyosyaId, const QDate& sDate, const QDate& eDate);
    // Writes a slip's lines and stamps the slip header on every line of the group, in one transaction
    // (txNo); what names the slip in the log. A slip changed or deleted by another user since it was
    // read throws ApplyConflict; false when refused otherwise (nothing written).
    bool commitSlipLines(ClientDataSet& lines, int txNo, const QVariant& kesGroupId, int year, int month,
                         const QDate& denpyoDate, const QString& shimegoFlg, const char* what);

    sql::Connection* conn_;
    QHash<const ClientDataSet*, LineKind> kinds_;
    QString denpyoGroupId_;
    QString gyosyaId_;
    QDate inputS_;
    QDate inputE_;
    bool calcStop_ = false;
    bool calcFieldFlg_ = false;
    bool syokeiCalcFlg_ = true;
    QString kesGroupId_;
    bool amountGuard_ = false;  // CALC_KINGAKU entered again through its own assignments
    bool syokeiStale_ = false;  // a tax changed since the last subtotal recomputation
};

extern TDM_db_shiire* DM_db_shiire;
