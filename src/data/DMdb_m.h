#pragma once
// Main data module: the business and postal-code connections, the edit and list datasets of the
// company, account, master and project tables, and the routines that reserve ids, save and delete
// inside explicit transactions. It shows no messages; routines answer with their result.
#include "Rounding.h"

#include <dataset/ClientDataSet.h>
#include <sql/Connection.h>
#include <sql/Query.h>

#include <QObject>
#include <functional>
#include <memory>
#include <vector>

class TDM_db_m : public QObject {
    Q_OBJECT
public:
    explicit TDM_db_m(QObject* parent = nullptr);
    ~TDM_db_m() override;

    // --- connections (the main window sets Database and connects)
    sql::Connection SQLC_DB;
    sql::Connection SQLC_ZIP;
    // Connection parameters other than the database: administrator account, SJIS_0208, waiting on locks.
    static sql::ConnectionParams connectionParams(const QString& database);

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
    bool KAISYA_COMMIT();
    bool SHIME_UPDATE(const QString& kind);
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
    bool GYOSYA_COMMIT();
    bool GYOSYA_DELETE(const QString& GYOSYA_ID);
    bool CUST_COMMIT();
    bool CUST_DELETE(const QString& CUST_ID);
    bool SAIMOKU_DELETE(const QString& SAIMOKU_ID);
    bool HIN_DELETE(const QString& HIN_ID);
    bool NOHINSAKI_DELETE(const QString& NOHINSAKI_ID);

    // --- database information for the main window (and the restore)
    void GET_FIREBIRD_VERSION();
    QString ServerVersion;
    QString DbVersion;

    // The shared patterns every save, delete and reservation routine follows.
    struct FollowUp {
        QString sql;
        QVariantMap params;
    };
    bool saveRoutine(int transactionId, const std::vector<ClientDataSet*>& dataSets,
                     const std::vector<FollowUp>& followUps = {});
    bool deleteRoutine(int transactionId, const QStringList& statements, const QString& keyName, const QString& id);
    QString reserveRoutine(int transactionId, const QString& procedure, sql::Query& insert, const QString& keyName,
                           const QString& codeName);

    // Formats a record id: ten digits, zero-padded.
    static QString formatId(qint64 n);

signals:
    void versionRead(const QString& serverVersion, const QString& dbVersion);

private:
    ClientDataSet* makeDataSet(const QString& sqlText, ClientDataSet::UpdateMode mode = ClientDataSet::UpdateMode::WhereAll);
    bool accActionInsertOk_ = false;
    bool lookupSuspended_ = false;
    bool hinNameMaskOn_ = false;
};

extern TDM_db_m* DM_db_m;
