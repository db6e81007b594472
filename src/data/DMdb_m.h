#pragma once
// Main data module: the business and postal-code connections, the edit and list datasets of the
// company, account, master and project tables, and the routines that reserve ids, save and delete
// inside explicit transactions. It shows no messages; routines answer with their result.
// One class for the callers, its routines in one unit per area: company and accounts, masters,
// projects, code entry (DMdb_m_company/_masters/_projects/_codes.cpp).
#include "CodeEntry.h"
#include "Rounding.h"

#include <dataset/ClientDataSet.h>
#include <sql/Connection.h>
#include <sql/Query.h>

#include <QObject>
#include <functional>
#include <memory>
#include <vector>

class PendingAttach;
struct ServerSettings;

class TDM_db_m : public QObject {
    Q_OBJECT
public:
    explicit TDM_db_m(QObject* parent = nullptr);
    ~TDM_db_m() override;

    // --- connections (the main window sets Database and connects)
    sql::Connection SQLC_DB;
    sql::Connection SQLC_ZIP;
    // The postal-code database is attached at its first use, not at the start: attachZip (set by the
    // main window) connects it; without it SQLC_ZIP is connected with the parameters it holds.
    std::function<void(sql::Connection&)> attachZip;
    // SQLC_ZIP, attached now when it is not yet. Throws sql::DbError when that fails.
    sql::Connection& zipConnection();
    // Connection parameters other than the database: administrator account, SJIS_0208, waiting on locks.
    static sql::ConnectionParams connectionParams(const QString& database);
    // Connects conn to the database file at path as the server settings say. When they point to this
    // PC and no server answers there, the file is opened with the embedded engine instead (a PC
    // without a Firebird server). True when that happened. Throws sql::DbError.
    static bool connectDatabase(sql::Connection& conn, const QString& path, const ServerSettings& server);
    // The database the start-up's data selection offers first, attached on a thread of its own while
    // the program shows itself (a pending one is closed first).
    void attachAhead(const QString& path, const ServerSettings& server);
    // Connects SQLC_DB to the database at path: the attachment made ahead is taken over when it is to
    // path and went through; otherwise it is closed and SQLC_DB connects as connectDatabase does.
    // Throws sql::DbError.
    void connectBusiness(const QString& path, const ServerSettings& server);
    // Waits for an attachment made ahead that nobody took and closes it.
    void dropAttachAhead();

    // --- edit datasets
    ClientDataSet* CDS_KAISYA;
    ClientDataSet* CDS_KOJI_KUBUN;
    ClientDataSet* CDS_ACCOUNT;
    ClientDataSet* CDS_ACC_ACTION;
    ClientDataSet* CDS_C_SYOZOKU;
    ClientDataSet* CDS_G_SYOZOKU;
    ClientDataSet* CDS_HOJO_KAMOKU;
    ClientDataSet* CDS_SAIMOKU;
    ClientDataSet* CDS_ZAISHITSU;
    ClientDataSet* CDS_HINMEI;
    ClientDataSet* CDS_GYOSYA;
    ClientDataSet* CDS_G_KAMOKU;
    ClientDataSet* CDS_CUSTMOR;
    ClientDataSet* CDS_KOJI;
    ClientDataSet* CDS_KOSYU;
    ClientDataSet* CDS_KOSYU_YOSAN;
    ClientDataSet* CDS_UKEOI;
    ClientDataSet* CDS_NYUKIN_KUBUN;
    ClientDataSet* CDS_TANI;
    ClientDataSet* CDS_K_KUBUN;
    ClientDataSet* CDS_S_HINMEI;
    ClientDataSet* CDS_NOHINSAKI;
    ClientDataSet* CDS_SHIKI;
    ClientDataSet* CDS_BIKOU;
    ClientDataSet* CDS_KOSYU_NAME;
    ClientDataSet* CDS_JYUTYU_KUBUN;
    ClientDataSet* CDS_K_NAME;
    ClientDataSet* CDS_K_FOLDER;
    ClientDataSet* CDS_LABEL;

    // --- list and work datasets
    ClientDataSet* CDS_Q_ZIP;
    ClientDataSet* CDS_Q_ACCOUNT;
    ClientDataSet* CDS_Q_C_SYOZOKU;
    ClientDataSet* CDS_Q_G_SYOZOKU;
    ClientDataSet* CDS_Q_HOJO_KAMOKU;
    ClientDataSet* CDS_Q_SAIMOKU;
    ClientDataSet* CDS_Q_ZAISHITSU;
    ClientDataSet* CDS_Q_HINMEI;
    ClientDataSet* CDS_Q_GYOSYA;
    ClientDataSet* CDS_Q_SYAIN;
    ClientDataSet* CDS_Q_CUSTMOR;
    ClientDataSet* CDS_Q_KOJI;
    ClientDataSet* CDS_Q_K_KUBUN;
    ClientDataSet* CDS_Q_NOHINSAKI;
    ClientDataSet* CDS_Q_UKEOI;
    ClientDataSet* CDS_CUST_KOJI;
    ClientDataSet* CDS_KEIREKISYO;
    ClientDataSet* CDS_MOTO_KOJI;
    ClientDataSet* CDS_SAKI_KOJI;
    ClientDataSet* CDS_KOJI_SEIKYU;
    ClientDataSet* CDS_KOJI_KOSYU;
    ClientDataSet* CDS_TMP;

    // --- direct statements
    sql::Query SQLQ_TMP;
    sql::Query SQLQ_TMP2;
    sql::Query SQLQ_DELETE;
    sql::Query SQLQ_ACCOUNT_INSERT;
    sql::Query SQLQ_GYOSYA_INSERT;
    sql::Query SQLQ_CUST_INSERT;
    sql::Query SQLQ_SHIME_UPDATE;
    sql::Query SQLQ_HIN_SERCH;
    sql::Query SQLQ_SAIMOKU_SERCH;
    sql::Query SQLQ_ZIP_DELETE;
    sql::Query SQLQ_ZIP_INSERT;

    // --- public flags
    void SetAccActionInsertOk(bool on) { accActionInsertOk_ = on; }
    bool AccActionInsertOk() const { return accActionInsertOk_; }
    void SetLookupSuspended(bool on) { lookupSuspended_ = on; }
    bool LookupSuspended() const { return lookupSuspended_; }
    void SetHinNameMaskOn(bool on) { hinNameMaskOn_ = on; }
    bool HinNameMaskOn() const { return hinNameMaskOn_; }

    // --- rounding
    Money Roundoff(long double x) const { return rounding::Roundoff(x); }
    Money CeilEx(long double x) const { return rounding::CeilEx(x); }

    // --- company record
    // The company record and its work kinds.
    bool KAISYA_COMMIT();
    // The company's closing and payment days as the dataset holds them, saved or not, copied to every
    // vendor ("仕入先") or employee ("社員").
    bool SHIME_UPDATE(const QString& kind);
    // A company opened for the first time has no fiscal year: it gets the one from April that contains
    // today (the company screen changes it where the business differs). False when the record could
    // not be written; a company with a fiscal start or end is left as it is.
    bool FIRST_FISCAL_YEAR(const QDate& today);
    void CDS_KAISYAKISYUChange(Field& field);
    // Entry of a date text into a date field: empty clears, "yyyy/mm/dd" stores; anything else shows
    // the date message and leaves the field as it was.
    void CHK_STRTODATE(Field& field, const QString& text);

    // --- reservations: the new id, or "0000000000" when none could be reserved
    QString INSERT_T_ACCOUNT();
    QString INSERT_T_GYOSYA();
    QString INSERT_T_CUSTMOR();

    // --- saves and deletes of accounts and partners
    bool ACCOUNT_COMMIT();
    bool ACCOUNT_DELETE(const QString& ACCOUNT_ID);
    // Store the hash that replaces a password an older system kept in clear (log-on, start-up password).
    bool ACCOUNT_PASSWORD_UPDATE(const QString& ACCOUNT_ID, const QString& PASS_WORD);
    bool KAISYA_PASSWORD_UPDATE(const QString& L_PASSWORD);
    bool GYOSYA_COMMIT();
    bool GYOSYA_DELETE(const QString& GYOSYA_ID);
    bool CUST_COMMIT();
    bool CUST_DELETE(const QString& CUST_ID);
    bool SAIMOKU_DELETE(const QString& SAIMOKU_ID);
    bool HIN_DELETE(const QString& HIN_ID);
    bool NOHINSAKI_DELETE(const QString& NOHINSAKI_ID);

    // --- master records: master routines, unit weight (DMdb_m_masters.cpp)
    // Unit-weight formula evaluator: variables a to h, Japanese messages.
    class TMathsParser* MP_TANJYU = nullptr;

    // Code columns of the edit datasets: the typed text upper-cased; empty clears.
    void AnsiUpperCase_CD(Field& field, const QString& text);

    // --- code entry (DMdb_m_codes.cpp)
    // A typed code of a kind of record: empty, found (the first row of the master's picker list for
    // it has exactly that code) or left to the picker. scope narrows the list as it narrows the
    // picker's (the vendor mode, the cost-item caller, the project of contracts and work types, the
    // reserved projects offered); a typed project code is not narrowed to the projects in progress.
    // Database errors are thrown; a text the database cannot store throws ValidationError.
    CodeResolution resolveCode(PickerKind kind, const QString& text, const PickerScope& scope = {});
    // Entry of a typed code into a field of any dataset. enterReference stores the resolved record's
    // id; enterCode stores its code (in-memory code fields; the picker's codeColumn of the chosen row,
    // a code typed while that picker is open being dropped). Empty text clears; a code left to the
    // picker throws CodePickRequest, scope passed on.
    void enterReference(Field& field, const QString& text, PickerKind kind, const PickerScope& scope = {});
    void enterCode(Field& field, const QString& text, PickerKind kind, const QString& codeColumn, const PickerScope& scope = {});
private:
    CodeResolution resolveProjectCode(CodeResolution r, const PickerScope& scope);
public:

    // Reference fields hold a record id and show the record's code. Display (referenceText): empty for
    // an empty id, an unknown id, a closed lookup or a kind without one. Entry (enterReference): the
    // text upper-cased; empty clears; a resolved code stores its id; otherwise a CodePickRequest is
    // thrown for the widget to show the picker (the field keeps its value until the choice is stored).
    // The reference fields of the masters are declared with their kind (DMdb_m_masters.cpp).
    QString referenceText(const Field& field, PickerKind kind) const;
    // Employees for the three person fields of CDS_KOJI, vendors for the budget line's GYOSYA_ID.
    QString GYOSYA_IDGetText(const Field& field) const;
    void GYOSYA_IDSetText(Field& field, const QString& text);
    // The contract of a work type, shown by the work type's in-memory K_CD; picked among its project's.
    QString CDS_KOSYUK_IDGetText(const Field& field) const;
    void CDS_KOSYUK_IDSetText(Field& field, const QString& text);

    // In-memory code fields (SAIMOKU_CD of CDS_HINMEI, CDS_G_KAMOKU, CDS_BIKOU; HIN_CD of CDS_BIKOU):
    // entry stores the code resolved as above or asks for the picker (dropped by the widget while a
    // picker of the kind is open); the change handler reads the record by code and fills id and name,
    // unless lookups are suspended.
    void SAIMOKU_CDSetText(Field& field, const QString& text);
    void SAIMOKU_CDChange(Field& field);
    void HIN_CDSetText(Field& field, const QString& text);
    void HIN_CDChange(Field& field);
    // The cost item takes its sub-account's account ("0000000000" when the sub-account is unknown).
    void CDS_SAIMOKUHOJO_KAMOKU_IDChange(Field& field);
    // The part takes its formula's unit and its unit weight is computed again.
    void CDS_HINMEISHIKI_IDChange(Field& field);

    // Saves whose follow-up updates keep slip lines, payment discounts, default line items and cost
    // items on the master just saved, in the same transaction. False after a rollback.
    bool HIN_COMMIT();
    bool SAIMOKU_COMMIT();
    bool HOJO_KAMOKU_COMMIT();
    // Appends the ticked rows of DM_db_list.CDS_G_KAMOKU_LIST whose cost item the person lacks to
    // CDS_G_KAMOKU (saved later by GYOSYA_COMMIT), then returns to the row that was current.
    void G_KAMOKU_COPY();
    // The cost-item code and name of every loaded line of CDS_G_KAMOKU (they are not columns of the
    // lines), read for the person in one statement; the lookups stay suspended meanwhile.
    void G_KAMOKU_SAIMOKU_SET(const QString& GYOSYA_ID);
    // A changed postal code fills ADDRESS1..3 from the first row of T_ZIP with that code; an unknown
    // code leaves the address. Errors of the postal-code database reach the caller.
    void ZIP_SERCH(Field& yubin);

    // Dataset handlers of the master records.
    void CDS_G_KAMOKUNewRecord(ClientDataSet& ds);
    void CDS_G_KAMOKUBeforeOpen(ClientDataSet& ds);
    // Warns and aborts the post silently on a line without cost item or with one already listed.
    void CDS_G_KAMOKUBeforePost(ClientDataSet& ds);
    void CDS_Q_GYOSYACalcFields(ClientDataSet& ds);  // also CDS_Q_SYAIN
    void CDS_Q_CUSTMORCalcFields(ClientDataSet& ds);
    void CDS_CUST_KOJICalcFields(ClientDataSet& ds);
    void CDS_SHIKINewRecord(ClientDataSet& ds);

    // Unit weight of the part in CDS_HINMEI from its formula, stored in the column of the formula's
    // unit. An invalid formula throws DataSetError with the evaluator's message.
    void CACALC_TANJYU();
    // A cost item's unit: every spelling of kilogram is stored as "kg".
    void CDS_SAIMOKUTANISetText(Field& field, const QString& text);
    // The edit mask of CDS_HINMEI.HIN_NAME, kept as that field's edit format ("mask;1;_"; empty: none).
    void HIN_NAME_SET_MASK();
    // The cost-item code of a part that already has a name switched the name mask off: the part
    // dialog unticks its mask check box.
    Q_SIGNAL void hinNameMaskSwitchedOff();

private:
    void initCompanyDataSets();  // DMdb_m_company.cpp
    void initMasterDataSets();

public:

    // --- projects, work types, contracts, summaries, merge (DMdb_m_projects.cpp)
    sql::Query SQLQ_KOJI_INSERT{SQLC_DB, QStringLiteral("INSERT INTO T_KOJI (KOJI_ID, KOJI_CD) VALUES (:KOJI_ID, :KOJI_CD)")};
    sql::Query SQLQ_KOSYU_INSERT{SQLC_DB, QStringLiteral("INSERT INTO T_KOSYU (KOJI_ID, KOSYU_ID, KOSYU_CD) "
                                                         "VALUES (:KOJI_ID, :KOSYU_ID, :KOSYU_CD)")};
    sql::Query SQLSP_K_FOLDER_ID{SQLC_DB, QStringLiteral("EXECUTE PROCEDURE STR_GET_K_FOLDER_ID")};

    // Projects and their folders. A reservation gives the new id, or "0000000000".
    QString INSERT_T_KOJI();
    bool KOJI_COMMIT();  // the current record of CDS_KOJI; its invoice headers follow its customer
    bool KOJI_DELETE(const QString& KOJI_ID);  // with its contracts, work types, budgets and allocation ratios
    bool KOJI_K_FOLDER_UPDATE(const QString& KOJI_ID, const QString& K_FOLDER_ID);
    bool K_FOLDER_DELETE(const QString& K_FOLDER_ID);  // this folder only
    bool K_FOLDER_P_LINK_UPDATE(const QString& K_FOLDER_ID, const QString& P_LINK_ID, int NODE_LEVEL);
    void CDS_K_FOLDERNewRecord(ClientDataSet& ds);

    // Work types and their budget lines.
    QString INSERT_T_KOSYU(const QString& KOJI_ID);
    bool KOSYU_COMMIT();
    bool KOSYU_DELETE(const QString& KOSYU_ID);
    void CDS_KOSYUAfterOpen(ClientDataSet& ds);
    void CDS_KOSYUK_IDChange(Field& field);
    void CDS_KOSYU_YOSANNewRecord(ClientDataSet& ds);
    void CDS_KOSYU_YOSANBeforePost(ClientDataSet& ds);  // warns, then aborts the post silently
    void CDS_KOSYU_YOSANAfterPost(ClientDataSet& ds);   // also after a delete
    void CDS_KOSYU_YOSANYOSANChange(Field& field);      // YOSAN and TAX_RITSU
    void CDS_KOSYU_YOSANTAXChange(Field& field);

    // Contract lines (the contract dialog applies CDS_UKEOI itself).
    void CDS_UKEOINewRecord(ClientDataSet& ds);
    void CDS_UKEOIK_MONEYChange(Field& field);  // K_MONEY and TAX_RITSU
    void CDS_UKEOITAXChange(Field& field);
    bool UKEOI_DELETE(const QString& K_ID);
    // The project a contract belongs to, as the contract rules read it: the project form's CDS_KOJI
    // while it holds that project (its values as typed), else the stored row of T_KOJI.
    struct UkeoiProject {
        bool found = false;
        QString custId;
        QString kansei;
        QDate kokiE;
    };
    UkeoiProject UKEOI_PROJECT(const QString& kojiId);

    // Summary rows of the project form's two tables, added in memory to the loaded data rows.
    void CALC_UKEOI_KANRI(bool taxExcluded);
    void CALC_KOSYU_KANRI(bool taxExcluded);
    // The row of CDS_KOJI_SEIKYU the project form returns to after rebuilding it.
    void SetSEL_SORT_ID(int v) { selSortId_ = v; }
    int SEL_SORT_ID() const { return selSortId_; }
    void SetSEL_SEIKYU_ID(const QString& v) { selSeikyuId_ = v; }
    const QString& SEL_SEIKYU_ID() const { return selSeikyuId_; }
    void SetSEL_K_ID(const QString& v) { selKId_ = v; }
    const QString& SEL_K_ID() const { return selKId_; }

    // Merges every project of CDS_MOTO_KOJI into the current one of CDS_SAKI_KOJI in one transaction;
    // False leaves every table as it was (a renamed duplicate code that no longer fits, for one).
    bool KOJI_GAPPEI(bool deleteSource);

private:
    void initProjectDataSets();
    QString reserveKosyu(const QString& KOJI_ID);
    bool execRoutine(int transactionId, const QString& sqlText, const QVariantMap& params);
    bool clearingAmounts_ = false;  // a tax handler is clearing its line's amounts
    int selSortId_ = 0;
    QString selSeikyuId_;
    QString selKId_;

public:

    // --- database information for the main window (and the restore)
    void GET_FIREBIRD_VERSION();
    QString ServerVersion;
    QString DbVersion;

    // The shared patterns every save, delete and reservation routine follows. A save is a SaveBatch
    // of the record's datasets: a record another user changed or deleted since it was read throws
    // ApplyConflict after the rollback; any other failure answers false.
    struct FollowUp {
        QString sql;
        QVariantMap params;
    };
    bool saveRoutine(int transactionId, const std::vector<ClientDataSet*>& dataSets,
                     const std::vector<FollowUp>& followUps = {});
    // Why the last save routine failed (a row changed elsewhere, a duplicate key, anything else), so
    // that the screen can choose its sentence; None after a save that went through.
    ApplyResult::Kind lastSaveFailure() const { return lastSaveFailure_; }
    bool deleteRoutine(int transactionId, const QStringList& statements, const QString& keyName, const QString& id);
    QString reserveRoutine(int transactionId, const QString& procedure, sql::Query& insert, const QString& keyName,
                           const QString& codeName);

    // Formats a record id: ten digits, zero-padded.
    static QString formatId(qint64 n);

signals:
    void versionRead(const QString& serverVersion, const QString& dbVersion);

private:
    ClientDataSet* makeDataSet(const QString& sqlText);
    bool accActionInsertOk_ = false;
    bool lookupSuspended_ = false;
    bool hinNameMaskOn_ = false;
    ApplyResult::Kind lastSaveFailure_ = ApplyResult::Kind::None;
    std::unique_ptr<PendingAttach> ahead_;
};

extern TDM_db_m* DM_db_m;
