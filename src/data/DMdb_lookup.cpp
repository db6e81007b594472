#include "DMdb_lookup.h"

#include "Rounding.h"
#include "UiHooks.h"

#include <platform/DbCredentials.h>
#include <sql/Sjis0208.h>
#include <sql/SqlScript.h>

#include <QCoreApplication>
#include <QDebug>
#include <QLoggingCategory>
#include <QThread>

#include <QMap>

#include <functional>
#include <optional>

TDM_db_lookup* DM_db_lookup = nullptr;

Q_LOGGING_CATEGORY(lcUpgrade, "velna.upgrade", QtInfoMsg)

namespace {

const QString kNotice = QStringLiteral("データベース更新中．．．");

QString withoutTerminator(QString s)
{
    s = s.trimmed();
    while (s.endsWith(QLatin1Char(';')))
        s.chop(1);
    return s;
}

// Import column map rows: id, column, caption, kind, import length (0 = none), import allowed.
struct ColumnRow {
    int id;
    const char* name;
    const char* caption;
    const char* kind;
    int length;
    bool in;
};

const ColumnRow kColumns[] = {
    {1010, "CUST_CD", "CodeNo", "文字列", 10, true},
    {1020, "CUST_NAME", "顧客名", "文字列", 400, true},
    {1025, "KEISYO", "敬称", "文字列", 20, true},
    {1030, "CUST_NAME_S", "顧客名（略称）", "文字列", 40, false},
    {1040, "CUST_NAME_KANA", "顧客名（ふりがな）", "文字列", 400, true},
    {1050, "SYOZOKU_ID", "顧客区分", "文字列", 10, true},
    {1060, "YUBIN", "郵便番号", "文字列", 16, true},
    {1070, "ADDRESS1", "都道府県", "文字列", 16, true},
    {1080, "ADDRESS2", "市区町村", "文字列", 60, true},
    {1090, "ADDRESS3", "町域", "文字列", 80, true},
    {1100, "ADDRESS4", "番地", "文字列", 120, true},
    {1110, "ADDRESS5", "ビル名等", "文字列", 120, true},
    {1120, "TEL", "TEL", "文字列", 26, true},
    {1130, "FAX", "FAX", "文字列", 26, true},
    {1140, "MAIL", "E-mail", "文字列", 100, true},
    {1150, "SHIMEBI", "締め日", "文字列", 8, true},
    {1160, "NYUKIN_TSUKI", "入金月", "文字列", 20, true},
    {1170, "NYUKINBI", "入金日", "文字列", 8, true},
    {1180, "NYUKIN_HOU", "入金方法", "文字列", 40, true},
    {1190, "TAX_HASU", "消費税端数処理", "文字列", 16, true},
    {1200, "KAISHI_ZANDAKA", "開始残高", "数値", 0, true},
    {1210, "CUST_BIKOU", "備考", "文字列", 4000, true},
    {2010, "GYOSYA_CD", "CodeNo", "文字列", 10, true},
    {2020, "GYOSYA_NAME", "仕入先名", "文字列", 200, true},
    {2030, "KEISYO", "敬称", "文字列", 20, true},
    {2040, "GYOSYA_NAME_S", "仕入先名（略称）", "文字列", 40, false},
    {2050, "GYOSYA_NAME_KANA", "仕入先名（ふりがな）", "文字列", 200, true},
    {2060, "SYOZOKU_ID", "仕入先区分", "文字列", 10, true},
    {2070, "YUBIN", "郵便番号", "文字列", 16, true},
    {2080, "ADDRESS1", "都道府県", "文字列", 16, true},
    {2090, "ADDRESS2", "市区町村", "文字列", 60, true},
    {2100, "ADDRESS3", "町域", "文字列", 80, true},
    {2110, "ADDRESS4", "番地", "文字列", 120, true},
    {2120, "ADDRESS5", "ビル名等", "文字列", 120, true},
    {2130, "TEL", "TEL", "文字列", 26, true},
    {2140, "FAX", "FAX", "文字列", 26, true},
    {2150, "MAIL", "E-mail", "文字列", 100, true},
    {2160, "KUBUN", "掛け区分", "文字列", 20, true},
    {2170, "KAISHI_ZANDAKA", "開始残高", "数値", 0, true},
    {2180, "SHIMEBI", "締め日", "文字列", 8, true},
    {2190, "KESSAI_TSUKI", "支払月", "文字列", 20, true},
    {2200, "KESSAIBI", "支払日", "文字列", 8, true},
    {2210, "TANKA_TAX_KUBUN", "消費税区分", "文字列", 8, true},
    {2220, "TAX_HASU", "端数処理", "文字列", 16, true},
    {2230, "GYOSYA_BIKOU", "備考", "文字列", 4000, true},
    {2240, "NIPPO_FLG", "日報で原価を入力するか", "文字列", 4, true},
    {2250, "NIPPO_TANKA1", "基本単価", "数値", 0, true},
    {3010, "GYOSYA_CD", "CodeNo", "文字列", 10, true},
    {3020, "GYOSYA_NAME", "氏名", "文字列", 200, true},
    {3030, "GYOSYA_NAME_KANA", "氏名（ふりがな）", "文字列", 200, true},
    {3040, "SYOZOKU_ID", "区分", "文字列", 10, true},
    {3060, "YUBIN", "郵便番号", "文字列", 16, true},
    {3070, "ADDRESS1", "都道府県", "文字列", 16, true},
    {3080, "ADDRESS2", "市区町村", "文字列", 60, true},
    {3090, "ADDRESS3", "町域", "文字列", 80, true},
    {3100, "ADDRESS4", "番地", "文字列", 120, true},
    {3110, "ADDRESS5", "ビル名等", "文字列", 120, true},
    {3120, "TEL", "TEL", "文字列", 26, true},
    {3130, "FAX", "FAX", "文字列", 26, true},
    {3140, "MAIL", "E-mail", "文字列", 100, true},
    {3160, "SHIMEBI", "給与締め日", "文字列", 8, true},
    {3170, "KESSAI_TSUKI", "支給月", "文字列", 20, true},
    {3180, "KESSAIBI", "支給日", "文字列", 8, true},
    {3190, "GYOSYA_BIKOU", "備考", "文字列", 4000, true},
    {3200, "NIPPO_TANKA1", "基本単価", "数値", 0, true},
    {3050, "BIRTH", "生年月日", "日付", 0, true},
};
const ColumnRow kColumn1220{1220, "JIGYOSYA_NO", "登録番号", "文字列", 28, true};
const ColumnRow kColumn2260{2260, "JIGYOSYA_NO", "登録番号", "文字列", 28, true};

QString tableOfColumn(int id)
{
    return id < 2000 ? QStringLiteral("顧客") : id < 3000 ? QStringLiteral("仕入先") : QStringLiteral("社員");
}

// The row as one INSERT; every value is a constant of this file.
QString columnInsert(const ColumnRow& r)
{
    return QStringLiteral("INSERT INTO T_COLUMN (COL_ID, COL_NAME, COL_CAPTION, COL_KUBUN, IN_FLG, OUT_FLG, TABLE_NAME, "
                          "CSV_IMPORT_LENGTH, ZENKAI) VALUES (%1, '%2', '%3', '%4', %5, '●', '%6', %7, NULL);")
        .arg(r.id)
        .arg(QString::fromUtf8(r.name), QString::fromUtf8(r.caption), QString::fromUtf8(r.kind),
             r.in ? QStringLiteral("'●'") : QStringLiteral("NULL"), tableOfColumn(r.id),
             r.length ? QString::number(r.length) : QStringLiteral("NULL"));
}

// A procedure created empty and then given its body, as the upgrade scripts have always done.
QStringList procedureScript(const QString& name, const QString& header, const QString& body)
{
    return {QStringLiteral("COMMIT WORK;"),
            QStringLiteral("SET AUTODDL OFF;"),
            QStringLiteral("SET TERM ^ ;"),
            QStringLiteral("/* Stored procedures */"),
            QStringLiteral("CREATE PROCEDURE %1 %2 AS BEGIN EXIT; END ^").arg(name, header),
            QStringLiteral("ALTER PROCEDURE %1 %2 AS %3 ^").arg(name, header, body),
            QStringLiteral("SET TERM ; ^"),
            QStringLiteral("COMMIT WORK;"),
            QStringLiteral("SET AUTODDL ON;")};
}

struct TaxTable {
    const char* table;
    const char* amount;
    const char* tax;
    QStringList keys;
};

}  // namespace

TDM_db_lookup::TDM_db_lookup(QObject* parent) : QObject(parent)
{
    const struct {
        ClientDataSet** member;
        const char* name;
        const char* sql;
    } defs[] = {
        {&CDS_T_KAISYA, "CDS_T_KAISYA", "SELECT * FROM T_KAISYA"},
        {&CDS_T_NYUKIN_KUBUN, "CDS_T_NYUKIN_KUBUN", "SELECT * FROM T_NYUKIN_KUBUN ORDER BY N_KUBUN_CD"},
        {&CDS_T_TAX, "CDS_T_TAX", "SELECT * FROM T_TAX ORDER BY TAX_ID"},
        {&CDS_T_KAMOKU, "CDS_T_KAMOKU", "SELECT * FROM T_KAMOKU ORDER BY KAMOKU_ID"},
        {&CDS_T_HOJO_KAMOKU, "CDS_T_HOJO_KAMOKU", "SELECT * FROM T_HOJO_KAMOKU ORDER BY HOJO_KAMOKU_ID"},
        {&CDS_T_ZAISHITSU, "CDS_T_ZAISHITSU", "SELECT * FROM T_ZAISHITSU ORDER BY ZAI_ID"},
        {&CDS_T_SHIKI, "CDS_T_SHIKI", "SELECT * FROM T_SHIKI ORDER BY SHIKI_ID"},
        {&CDS_T_ACCOUNT, "CDS_T_ACCOUNT", "SELECT * FROM T_ACCOUNT ORDER BY ACCOUNT_ID"},
        {&CDS_T_ACTION, "CDS_T_ACTION", "SELECT * FROM T_ACTION ORDER BY SORT_ID"},
        {&CDS_T_TYUMONSYA_KUBUN, "CDS_T_TYUMONSYA_KUBUN", "SELECT * FROM T_TYUMONSYA_KUBUN"},
        {&CDS_T_KOJI_KUBUN, "CDS_T_KOJI_KUBUN", "SELECT * FROM T_KOJI_KUBUN ORDER BY KOJI_KUBUN_ID1"},
        {&CDS_T_G_SYOZOKU, "CDS_T_G_SYOZOKU", "SELECT * FROM T_G_SYOZOKU ORDER BY SYOZOKU_ID"},
        {&CDS_T_C_SYOZOKU, "CDS_T_C_SYOZOKU", "SELECT * FROM T_C_SYOZOKU ORDER BY SYOZOKU_ID"},
        {&CDS_T_GYOSYA, "CDS_T_GYOSYA", "SELECT * FROM T_GYOSYA ORDER BY GYOSYA_ID"},
        {&CDS_T_NOHINSAKI, "CDS_T_NOHINSAKI", "SELECT * FROM T_NOHINSAKI ORDER BY NOHINSAKI_ID"},
        {&CDS_T_CUSTMOR, "CDS_T_CUSTMOR", "SELECT * FROM T_CUSTMOR ORDER BY CUST_ID"},
        {&CDS_T_KOJI, "CDS_T_KOJI", "SELECT * FROM T_KOJI ORDER BY KOJI_ID"},
        {&CDS_T_KOSYU, "CDS_T_KOSYU", "SELECT * FROM T_KOSYU ORDER BY KOSYU_ID"},
        {&CDS_T_KEIYAKU_KUBUN, "CDS_T_KEIYAKU_KUBUN", "SELECT * FROM T_KEIYAKU_KUBUN ORDER BY K_KUBUN_CD"},
        {&CDS_T_KESSAI_KUBUN, "CDS_T_KESSAI_KUBUN", "SELECT * FROM T_KESSAI_KUBUN ORDER BY KES_KUBUN_CD"},
        {&CDS_T_JYUTYU_KUBUN, "CDS_T_JYUTYU_KUBUN", "SELECT * FROM T_JYUTYU_KUBUN"},
        {&CDS_T_K_FOLDER, "CDS_T_K_FOLDER", "SELECT * FROM T_K_FOLDER ORDER BY K_FOLDER_ID"},
    };
    for (const auto& d : defs) {
        auto* ds = new ClientDataSet(nullptr, this);
        ds->setObjectName(QString::fromLatin1(d.name));
        ds->setCommandText(QString::fromLatin1(d.sql));
        *d.member = ds;
        lookups_.push_back(ds);
    }
}

TDM_db_lookup::~TDM_db_lookup() = default;

void TDM_db_lookup::setConnection(sql::Connection* conn)
{
    Master_Close();
    SQLQ_TMP.reset();
    conn_ = conn;
    for (ClientDataSet* ds : lookups_)
        ds->setConnection(conn);
    if (conn_)
        SQLQ_TMP = std::make_unique<sql::Query>(*conn_);
}

bool TDM_db_lookup::Master_Open()
{
    Master_Close();
    for (ClientDataSet* ds : lookups_) {
        try {
            ds->open();
        } catch (const std::exception& e) {
            qWarning().noquote() << "lookup" << ds->objectName() << "did not open:" << e.what();
            return false;
        }
    }
    return true;
}

void TDM_db_lookup::Master_Close()
{
    for (ClientDataSet* ds : lookups_)
        ds->close();
}

void TDM_db_lookup::Master_Refresh()
{
    for (ClientDataSet* ds : lookups_)
        if (ds->isActive())
            ds->refresh();
}

void TDM_db_lookup::refreshLookup(const QString& name)
{
    for (ClientDataSet* ds : lookups_)
        if (ds->objectName() == name && ds->isActive())
            ds->refresh();
}

bool TDM_db_lookup::SQL_CHECK(const QString& sqlText)
{
    try {
        SQLQ_TMP->close();
        SQLQ_TMP->setSql(sqlText);
        SQLQ_TMP->open();
        SQLQ_TMP->close();
        return true;
    } catch (const sql::DbError&) {
        SQLQ_TMP->close();
        return false;
    }
}

bool TDM_db_lookup::SQL_EXISTS(const QString& sqlText)
{
    SQLQ_TMP->close();
    SQLQ_TMP->setSql(sqlText);
    SQLQ_TMP->open();
    const bool found = SQLQ_TMP->next();
    SQLQ_TMP->close();
    return found;
}

int TDM_db_lookup::FIELD_SIZE(const QString& sqlText)
{
    SQLQ_TMP->close();
    SQLQ_TMP->setSql(sqlText);
    SQLQ_TMP->open();
    const int size = SQLQ_TMP->columnCount() > 0 ? SQLQ_TMP->column(0).byteLength : -1;
    SQLQ_TMP->close();
    return size;
}

bool TDM_db_lookup::SQL_EXEC(const QString& sqlText)
{
    if (conn_->inTransaction())
        return false;
    UiHooks::NoticeGuard notice(kNotice);
    log_ << sqlText;
    try {
        auto tx = conn_->startTransaction(4);
        SQLQ_TMP->close();
        SQLQ_TMP->setSql(withoutTerminator(sqlText));
        SQLQ_TMP->exec(tx.get());
        tx->commit();
        return true;
    } catch (const sql::DbError& e) {
        qWarning().noquote() << "schema upgrade statement failed:" << e.message();
        return false;
    }
}

bool TDM_db_lookup::SQL_SCRIPT(const QStringList& lines)
{
    if (conn_->inTransaction())
        return false;
    UiHooks::NoticeGuard notice(kNotice);
    // The head lines keep the script's traditional shape; in process they select nothing new, and
    // the password is not written anywhere.
    QStringList script{QStringLiteral("SET NAMES SJIS_0208;"),
                       QStringLiteral("CONNECT \"%1\" USER \"%2\";").arg(conn_->params().database, DbCredentials::user())};
    script << lines << QStringLiteral("COMMIT;") << QStringLiteral("EXIT;");
    log_ << lines;
    try {
        sql::ScriptRunner runner(*conn_, 4);
        runner.run(script.join(QLatin1Char('\n')));
        return true;
    } catch (const sql::DbError& e) {
        qWarning().noquote() << "schema upgrade script failed at" << e.operation() << ":" << e.message();
        return false;
    }
}

bool TDM_db_lookup::SQL_BATCH(const QList<BatchStatement>& statements)
{
    if (conn_->inTransaction())
        return false;
    UiHooks::NoticeGuard notice(kNotice);
    try {
        auto tx = conn_->startTransaction(4);
        sql::Query q(*conn_);
        for (const BatchStatement& s : statements) {
            log_ << s.sql;
            q.setSql(s.sql);
            q.clearParams();
            for (auto it = s.params.begin(); it != s.params.end(); ++it)
                q.setParam(it.key(), it.value());
            q.exec(tx.get());
        }
        tx->commit();
        return true;
    } catch (const sql::DbError& e) {
        qWarning().noquote() << "schema upgrade batch failed:" << e.message();
        return false;
    }
}

bool TDM_db_lookup::fail(const QString& message)
{
    qWarning().noquote() << "schema upgrade stopped:" << message;
    upgradeError_ = message;
    return false;
}

bool TDM_db_lookup::DB_UPDATE()
{
    log_.clear();
    upgradeError_.clear();
    if (!conn_ || !conn_->isConnected())
        return false;
    return runSteps();
}

bool TDM_db_lookup::runSteps()
{
    // A probe that fails (not "absent": the query itself errs) is reported like its step's failure.
    auto probeExists = [&](const QString& sqlText, const QString& /*step message*/) -> int {
        try {
            return SQL_EXISTS(sqlText) ? 1 : 0;
        } catch (const sql::DbError& e) {
            qWarning().noquote() << "schema upgrade probe failed:" << e.message();
            return -1;
        }
    };
    auto probeSize = [&](const QString& sqlText, const QString& /*step message*/) -> int {
        try {
            return FIELD_SIZE(sqlText);
        } catch (const sql::DbError& e) {
            qWarning().noquote() << "schema upgrade probe failed:" << e.message();
            return -1;
        }
    };
    auto exec = [&](const QString& s, const QString& message) { return SQL_EXEC(s) || fail(message); };
    auto script = [&](const QStringList& lines, const QString& message) { return SQL_SCRIPT(lines) || fail(message); };
    auto batch = [&](const QList<BatchStatement>& b, const QString& message) {
        return b.isEmpty() || SQL_BATCH(b) || fail(message);
    };

    // ---- ver.1.1.0: a tax rate on every taxed line
    const TaxTable taxTables[] = {
        {"T_KOSYU_YOSAN", "YOSAN", "TAX", {"KOSYU_ID", "GYOSYA_ID", "KAMOKU_ID"}},
        {"T_KEIYAKU", "K_MONEY", "TAX", {"K_ID"}},
        {"T_S_MIDASHI", "S_SYOKEI", "S_TAX", {"SEIKYU_ID"}},
        {"T_DENPYO", "KINGAKU", "TAX", {"DENPYO_ID"}},
        {"T_KES_NEBIKI", "KESSAI", "TAX", {"KES_NEBIKI_ID"}},
    };
    for (const TaxTable& t : taxTables) {
        const QString table = QString::fromLatin1(t.table);
        const QString amount = QString::fromLatin1(t.amount);
        const QString tax = QString::fromLatin1(t.tax);
        if (SQL_CHECK(QStringLiteral("SELECT TAX_RITSU FROM ") + table))
            continue;
        const QString msg = QStringLiteral("ver.1.1.0 %1 更新エラー").arg(table);
        if (!exec(QStringLiteral("ALTER TABLE %1 ADD TAX_RITSU DOUBLE PRECISION;").arg(table), msg))
            return false;
        // Back-fill: the rate each stored line evidently used, to the whole percent.
        QList<BatchStatement> fills;
        try {
            SQLQ_TMP->close();
            SQLQ_TMP->setSql(QStringLiteral("SELECT %1, %2, %3 FROM %4 WHERE TAX_RITSU IS NULL AND %2 IS NOT NULL AND %2 <> 0")
                                 .arg(t.keys.join(QStringLiteral(", ")), amount, tax, table));
            SQLQ_TMP->open();
            QStringList where;
            for (const QString& k : t.keys)
                where << QStringLiteral("%1 = :%1").arg(k);
            const QString update = QStringLiteral("UPDATE %1 SET TAX_RITSU = :TAX_RITSU WHERE %2").arg(table, where.join(QStringLiteral(" AND ")));
            const int nk = int(t.keys.size());
            while (SQLQ_TMP->next()) {
                const Money a(SQLQ_TMP->value(nk).toDouble());
                const QVariant tv = SQLQ_TMP->value(nk + 1);
                const Money x(tv.isValid() ? tv.toDouble() : 0.0);
                const Money rate = rounding::Roundoff(x.toLongDouble() / a.toLongDouble() * 100);
                BatchStatement b{update, {{QStringLiteral("TAX_RITSU"), rate.toDouble()}}};
                for (int i = 0; i < nk; ++i)
                    b.params.insert(t.keys.at(i), SQLQ_TMP->value(i));
                fills << b;
            }
            SQLQ_TMP->close();
        } catch (const sql::DbError& e) {
            qWarning().noquote() << "schema upgrade back-fill read failed:" << e.message();
            SQLQ_TMP->close();
            return fail(msg + QStringLiteral(" (2)"));
        }
        if (!batch(fills, msg + QStringLiteral(" (2)")))
            return false;
    }
    if (SQL_CHECK(QStringLiteral("SELECT TAX_RITSU FROM T_TAX")) &&
        !exec(QStringLiteral("ALTER TABLE T_TAX DROP TAX_RITSU;"), QStringLiteral("ver.1.1.0 T_TAX 更新エラー")))
        return false;

    // ---- ver.1.2.0 / 1.3.0: longer names and remarks
    const struct {
        const char* probe;
        int size;
        const char* alter;
        const char* message;
    } widen[] = {
        {"SELECT KOJI_NAME_S FROM T_KOJI WHERE KOJI_ID IS NULL", 400, "ALTER TABLE T_KOJI ALTER KOJI_NAME_S TYPE VARCHAR(200);", "ver.1.2.0 T_KOJI 更新エラー"},
        {"SELECT KOJI_BIKOU FROM T_KOJI WHERE KOJI_ID IS NULL", 4000, "ALTER TABLE T_KOJI ALTER KOJI_BIKOU TYPE VARCHAR(2000);", "ver.1.3.0 T_KOJI 更新エラー"},
        {"SELECT CUST_BIKOU FROM T_CUSTMOR WHERE CUST_ID IS NULL", 4000, "ALTER TABLE T_CUSTMOR ALTER CUST_BIKOU TYPE VARCHAR(2000);", "ver.1.3.0 T_CUSTMOR 更新エラー"},
        {"SELECT GYOSYA_BIKOU FROM T_GYOSYA WHERE GYOSYA_ID IS NULL", 4000, "ALTER TABLE T_GYOSYA ALTER GYOSYA_BIKOU TYPE VARCHAR(2000);", "ver.1.3.0 T_GYOSYA 更新エラー"},
    };
    for (const auto& w : widen) {
        const QString msg = QString::fromUtf8(w.message);
        const int size = probeSize(QString::fromLatin1(w.probe), msg);
        if (size < 0)
            return fail(msg);
        if (size != w.size && !exec(QString::fromLatin1(w.alter), msg))
            return false;
    }

    // ---- ver.1.4.0: electronic receivables
    if (!SQL_CHECK(QStringLiteral("SELECT H_DENSAI_FLG FROM T_KESSAI_KUBUN"))) {
        if (!exec(QStringLiteral("ALTER TABLE T_KESSAI_KUBUN ADD H_DENSAI_FLG VARCHAR(1), ADD J_DENSAI_FLG VARCHAR(1), "
                                 "ALTER H_DENSAI_FLG POSITION 7, ALTER J_DENSAI_FLG POSITION 8;"),
                  QStringLiteral("ver.1.4.0 T_KESSAI_KUBUN 更新エラー")))
            return false;
        const QString cols = QStringLiteral("(KES_KUBUN_ID, KES_KUBUN_CD, KES_KUBUN, NEBIKI_FLG, SHITE_FLG, MAWASHI_FLG, H_DENSAI_FLG, J_DENSAI_FLG, BIKOU)");
        if (!script({QStringLiteral("INSERT INTO T_KESSAI_KUBUN %1 VALUES ('0000000010', '051', 'でんさい', NULL, NULL, NULL, '1', NULL, NULL);").arg(cols),
                     QStringLiteral("INSERT INTO T_KESSAI_KUBUN %1 VALUES ('0000000011', '052', 'でんさい・譲渡', NULL, NULL, NULL, NULL, '1', NULL);").arg(cols)},
                    QStringLiteral("ver.1.4.0 T_KESSAI_KUBUN 更新エラー (2)")))
            return false;
    }
    if (!SQL_CHECK(QStringLiteral("SELECT DENSAI_FLG FROM T_NYUKIN_KUBUN"))) {
        if (!exec(QStringLiteral("ALTER TABLE T_NYUKIN_KUBUN ADD DENSAI_FLG VARCHAR(1), ALTER DENSAI_FLG POSITION 6;"),
                  QStringLiteral("ver.1.4.0 T_NYUKIN_KUBUN 更新エラー")))
            return false;
        if (!script({QStringLiteral("INSERT INTO T_NYUKIN_KUBUN (N_KUBUN_ID, N_KUBUN_CD, N_KUBUN, NEBIKI_FLG, UKETE_FLG, DENSAI_FLG, BIKOU) "
                                    "VALUES ('0000000010', '051', 'でんさい', NULL, NULL, '1', NULL);")},
                    QStringLiteral("ver.1.4.0 T_NYUKIN_KUBUN 更新エラー (2)")))
            return false;
    }
    const struct {
        const char* kinou;
        const char* update;
    } actionTitles[] = {
        {"債権管理表", "UPDATE T_ACTION SET KINOU = '債権管理表', BIKOU = '債権の顛末を入力します。' WHERE ACTION_ID = '010';"},
        {"債務管理表", "UPDATE T_ACTION SET KINOU = '債務管理表', BIKOU = '債務の一覧表を表示します。' WHERE ACTION_ID = '017';"},
    };
    for (const auto& a : actionTitles) {
        const QString msg = QStringLiteral("ver.1.4.0 T_ACTION 更新エラー");
        const int found = probeExists(QStringLiteral("SELECT * FROM T_ACTION WHERE KINOU = '%1'").arg(QString::fromUtf8(a.kinou)), msg);
        if (found < 0)
            return fail(msg);
        if (!found && !exec(QString::fromUtf8(a.update), msg))
            return false;
    }

    // ---- ver.1.5.0: demolition work kind, own company, order kinds, contract names
    {
        const QString msg = QStringLiteral("ver.1.5.0 T_KOJI_KUBUN 更新エラー");
        const int found = probeExists(QStringLiteral("SELECT * FROM T_KOJI_KUBUN WHERE KOJI_KUBUN_ID1 = '290'"), msg);
        if (found < 0)
            return fail(msg);
        if (!found && !exec(QStringLiteral("INSERT INTO T_KOJI_KUBUN (KOJI_KUBUN_ID1, KOJI_KUBUN_ID2, KOJI_KUBUN_NAME1, KOJI_KUBUN_NAME2) "
                                           "VALUES ('290', '29', '解体', '解');"), msg))
            return false;
    }
    {
        const QString msg = QStringLiteral("ver.1.5.0 T_GYOSYA 更新エラー");
        const int found = probeExists(QStringLiteral("SELECT * FROM T_GYOSYA WHERE GYOSYA_ID = '0000000000' AND SYAIN_FLG = '0'"), msg);
        if (found < 0)
            return fail(msg);
        if (!found && !exec(QStringLiteral("UPDATE T_GYOSYA SET SYAIN_FLG = '0' WHERE GYOSYA_ID = '0000000000';"), msg))
            return false;
    }
    {
        // The step is keyed on its table; each later action is also re-run when its own change is
        // missing, so an interrupted run completes next time.
        const bool tableMissing = !SQL_CHECK(QStringLiteral("SELECT * FROM T_JYUTYU_KUBUN"));
        if (tableMissing) {
            if (!exec(QStringLiteral("CREATE TABLE T_JYUTYU_KUBUN (JYUTYU_KUBUN_ID VARCHAR(5) NOT NULL, JYUTYU_KUBUN_CD VARCHAR(5) NOT NULL, "
                                     "JYUTYU_KUBUN VARCHAR(40), CONSTRAINT PK_T_JYUTYU_KUBUN PRIMARY KEY (JYUTYU_KUBUN_ID), "
                                     "CONSTRAINT UQ_T_JYUTYU_KUBUN_CD UNIQUE (JYUTYU_KUBUN_CD));"),
                      QStringLiteral("ver.1.5.0 T_JYUTYU_KUBUN 更新エラー")))
                return false;
            if (!script({QStringLiteral("INSERT INTO T_JYUTYU_KUBUN (JYUTYU_KUBUN_ID, JYUTYU_KUBUN_CD, JYUTYU_KUBUN) VALUES ('0000000001', '1', '工事');"),
                         QStringLiteral("INSERT INTO T_JYUTYU_KUBUN (JYUTYU_KUBUN_ID, JYUTYU_KUBUN_CD, JYUTYU_KUBUN) VALUES ('0000000002', '2', 'メンテ');"),
                         QStringLiteral("INSERT INTO T_JYUTYU_KUBUN (JYUTYU_KUBUN_ID, JYUTYU_KUBUN_CD, JYUTYU_KUBUN) VALUES ('0000000003', '3', 'その他');")},
                        QStringLiteral("ver.1.5.0 T_JYUTYU_KUBUN 更新エラー (2)")))
                return false;
        }
        if (!SQL_CHECK(QStringLiteral("SELECT JYUTYU_KUBUN_ID FROM T_KOJI")) &&
            !exec(QStringLiteral("ALTER TABLE T_KOJI  ADD JYUTYU_KUBUN_ID VARCHAR(5);"), QStringLiteral("ver.1.5.0 T_KOJI 更新エラー")))
            return false;
        if (SQL_CHECK(QStringLiteral("SELECT KOJI_FLG FROM T_KOJI"))) {
            if (!exec(QStringLiteral("UPDATE T_KOJI SET JYUTYU_KUBUN_ID = '0000000001' WHERE KOJI_FLG = '工事';"), QStringLiteral("ver.1.5.0 T_KOJI 更新エラー (2)")) ||
                !exec(QStringLiteral("UPDATE T_KOJI SET JYUTYU_KUBUN_ID = '0000000002' WHERE KOJI_FLG = 'メンテ';"), QStringLiteral("ver.1.5.0 T_KOJI 更新エラー (3)")) ||
                !exec(QStringLiteral("UPDATE T_KOJI SET JYUTYU_KUBUN_ID = '0000000003' WHERE KOJI_FLG = 'その他';"), QStringLiteral("ver.1.5.0 T_KOJI 更新エラー (4)")) ||
                !exec(QStringLiteral("ALTER TABLE T_KOJI  DROP KOJI_FLG;"), QStringLiteral("ver.1.5.0 T_KOJI 更新エラー (5)")))
                return false;
        }
        const QString msg = QStringLiteral("ver.1.5.0 STR_GET_JYUTYU_KUBUN_ID 更新エラー");
        const int found = probeExists(QStringLiteral("SELECT * FROM RDB$PROCEDURES WHERE RDB$PROCEDURE_NAME = 'STR_GET_JYUTYU_KUBUN_ID'"), msg);
        if (found < 0)
            return fail(msg);
        if (!found && !script(procedureScript(QStringLiteral("STR_GET_JYUTYU_KUBUN_ID"), QStringLiteral("RETURNS (MAXID INTEGER)"),
                                              QStringLiteral("BEGIN SELECT MAX(JYUTYU_KUBUN_ID) FROM T_JYUTYU_KUBUN INTO :MAXID; SUSPEND; END")),
                              msg))
            return false;
    }
    if (!SQL_CHECK(QStringLiteral("SELECT * FROM T_K_NAME")) &&
        !exec(QStringLiteral("CREATE TABLE T_K_NAME (K_NAME VARCHAR(100) NOT NULL, SORT_ID DOUBLE PRECISION, "
                             "CONSTRAINT PK_T_K_NAME PRIMARY KEY (K_NAME));"),
              QStringLiteral("ver.1.5.0 T_K_NAME 更新エラー")))
        return false;

    // ---- ver.1.6.0, 1.8.0, 1.10.0: new commands, "not allowed" for every account, all allowed for the hidden one
    auto newAction = [&](const QString& id, const QString& name, int sortId, const QString& kubun, const QString& kinou,
                         const QString& bikou, const QString& ver, const std::function<bool()>& andThen = {}) -> bool {
        const QString msg = QStringLiteral("%1 T_ACTION 更新エラー").arg(ver);
        const int found = probeExists(QStringLiteral("SELECT * FROM T_ACTION WHERE ACTION_ID = '%1'").arg(id), msg);
        if (found < 0)
            return fail(msg);
        if (found)
            return true;
        QList<BatchStatement> b;
        b << BatchStatement{QStringLiteral("INSERT INTO T_ACTION (ACTION_ID, ACTION_NAME, SORT_ID, KUBUN, KINOU, BIKOU) "
                                           "VALUES (:ACTION_ID, :ACTION_NAME, :SORT_ID, :KUBUN, :KINOU, :BIKOU)"),
                            {{QStringLiteral("ACTION_ID"), id}, {QStringLiteral("ACTION_NAME"), name},
                             {QStringLiteral("SORT_ID"), sortId}, {QStringLiteral("KUBUN"), kubun},
                             {QStringLiteral("KINOU"), kinou}, {QStringLiteral("BIKOU"), bikou}}};
        try {
            SQLQ_TMP->close();
            SQLQ_TMP->setSql(QStringLiteral("SELECT * FROM T_ACCOUNT"));
            SQLQ_TMP->open();
            while (SQLQ_TMP->next())
                b << BatchStatement{QStringLiteral("INSERT INTO T_ACC_ACTION (ACCOUNT_ID, ACTION_ID, KYOKA) VALUES (:ACCOUNT_ID, :ACTION_ID, '不許可')"),
                                    {{QStringLiteral("ACCOUNT_ID"), SQLQ_TMP->value(QStringLiteral("ACCOUNT_ID"))},
                                     {QStringLiteral("ACTION_ID"), id}}};
            SQLQ_TMP->close();
        } catch (const sql::DbError&) {
            SQLQ_TMP->close();
            return fail(msg);
        }
        return batch(b, msg) &&
               exec(QStringLiteral("UPDATE T_ACC_ACTION SET KYOKA = '許可' WHERE ACCOUNT_ID = '0000000000';"), msg + QStringLiteral("(2)")) &&
               (!andThen || andThen());
    };
    // Stock issues take their delivery date as slip date, once, together with the new command.
    if (!newAction(QStringLiteral("058"), QStringLiteral("A_DELETE"), 7045, QStringLiteral("保守・環境"), QStringLiteral("データの削除"),
                   QStringLiteral("過去のデータを削除します。"), QStringLiteral("ver.1.6.0"), [&] {
                       return exec(QStringLiteral("UPDATE T_DENPYO SET DENPYO_DATE = NOHIN_DATE WHERE NIPPO_FLG = '2';"),
                                   QStringLiteral("ver.1.6.0 T_DENPYO 更新エラー"));
                   }))
        return false;

    // ---- ver.1.7.0: import column map and scratch table
    if (!SQL_CHECK(QStringLiteral("SELECT * FROM T_COLUMN"))) {
        if (!exec(QStringLiteral("CREATE TABLE T_COLUMN (COL_ID SMALLINT NOT NULL, COL_NAME VARCHAR(30), COL_CAPTION VARCHAR(30), "
                                 "COL_KUBUN VARCHAR(10), IN_FLG VARCHAR(2), OUT_FLG VARCHAR(2), TABLE_NAME VARCHAR(10), "
                                 "CSV_IMPORT_LENGTH SMALLINT, ZENKAI VARCHAR(100), CONSTRAINT PK_T_COLUMN PRIMARY KEY (COL_ID));"),
                  QStringLiteral("ver.1.7.0 T_COLUMN 更新エラー")))
            return false;
        QStringList rows;
        for (const ColumnRow& r : kColumns)
            rows << columnInsert(r);
        if (!script(rows, QStringLiteral("ver.1.7.0 T_COLUMN 更新エラー (2)")))
            return false;
    }
    if (!SQL_CHECK(QStringLiteral("SELECT * FROM T_TMP")) &&
        !exec(QStringLiteral("CREATE TABLE T_TMP (TMP_ID SMALLINT NOT NULL, CONSTRAINT PK_T_TMP PRIMARY KEY (TMP_ID));"),
              QStringLiteral("ver.1.7.0 T_TMP 更新エラー")))
        return false;

    // ---- ver.1.8.0
    if (!newAction(QStringLiteral("059"), QStringLiteral("A_SHIIRE_SUII"), 2060, QStringLiteral("仕入"), QStringLiteral("仕入推移表"),
                   QStringLiteral("仕入先別の仕入推移表を表示します。"), QStringLiteral("ver.1.8.0")))
        return false;

    // ---- ver.1.9.0: the project that receives deleted projects' rows
    {
        const QString msg = QStringLiteral("ver.1.9.0 T_KOJI 更新エラー");
        const int found = probeExists(QStringLiteral("SELECT * FROM T_KOJI WHERE KOJI_ID = '-000000001'"), msg);
        if (found < 0)
            return fail(msg);
        if (!found && !exec(QStringLiteral("INSERT INTO T_KOJI (KOJI_ID, KOJI_CD, KOJI_NAME1, KOJI_NAME_S, KOKI_E, KOKI_E_Y, KOKI_E_M, KANSEI, HAIFU_FLG) "
                                           "VALUES ('-000000001', '-4', '削除', '削除', '1950-12-31', 1950, 12, '完成', '配賦');"), msg))
            return false;
    }
    {
        const QString msg = QStringLiteral("ver.1.9.0 T_KEIYAKU 更新エラー");
        const int found = probeExists(QStringLiteral("SELECT * FROM T_KEIYAKU WHERE K_ID = '-000000001'"), msg);
        if (found < 0)
            return fail(msg);
        if (!found && !script({QStringLiteral("INSERT INTO T_KEIYAKU (K_ID, K_CD, KOJI_ID, K_NAME) VALUES ('-000000001', '-4', '-000000001', '削除');")}, msg))
            return false;
    }

    // ---- ver.1.10.0
    if (!newAction(QStringLiteral("060"), QStringLiteral("A_M_UKEOI"), 1100, QStringLiteral("売上"), QStringLiteral("請負一覧表"),
                   QStringLiteral("請負一覧表を表示します。"), QStringLiteral("ver.1.10.0")))
        return false;

    // ---- ver.1.11.0: registration numbers and project folders
    if (!SQL_CHECK(QStringLiteral("SELECT JIGYOSYA_NO FROM T_GYOSYA")) &&
        !exec(QStringLiteral("ALTER TABLE T_GYOSYA ADD JIGYOSYA_NO VARCHAR(14);"), QStringLiteral("ver.1.11.0 T_GYOSYA 更新エラー")))
        return false;
    if (!SQL_CHECK(QStringLiteral("SELECT JIGYOSYA_NO FROM T_CUSTMOR")) &&
        !exec(QStringLiteral("ALTER TABLE T_CUSTMOR ADD JIGYOSYA_NO VARCHAR(14);"), QStringLiteral("ver.1.11.0 T_CUSTMOR 更新エラー")))
        return false;
    for (const ColumnRow* r : {&kColumn1220, &kColumn2260}) {
        const QString msg = QStringLiteral("ver.1.11.0 T_COLUMN 更新エラー");
        const int found = probeExists(QStringLiteral("SELECT * FROM T_COLUMN WHERE COL_ID = %1").arg(r->id), msg);
        if (found < 0)
            return fail(msg);
        if (!found && !exec(columnInsert(*r), msg))
            return false;
    }
    if (!SQL_CHECK(QStringLiteral("SELECT * FROM T_K_FOLDER"))) {
        if (!exec(QStringLiteral("CREATE TABLE T_K_FOLDER (K_FOLDER_ID VARCHAR(5) NOT NULL, K_FOLDER_CD VARCHAR(5) NOT NULL, "
                                 "LINK_ID VARCHAR(5), P_LINK_ID VARCHAR(5), NODE_LEVEL INTEGER, K_FOLDER_NAME VARCHAR(100), IMG INTEGER, "
                                 "CONSTRAINT PK_T_K_FOLDER PRIMARY KEY (K_FOLDER_ID));"),
                  QStringLiteral("ver.1.11.0 T_K_FOLDER 更新エラー")))
            return false;
        QStringList lines{QStringLiteral("CREATE GENERATOR GEN_K_FOLDER_ID;")};
        lines << procedureScript(QStringLiteral("STR_GET_K_FOLDER_ID"), QStringLiteral("RETURNS (NEW_ID INTEGER)"),
                                 QStringLiteral("BEGIN NEW_ID = GEN_ID(GEN_K_FOLDER_ID, 1); SUSPEND; END"));
        if (!script(lines, QStringLiteral("ver.1.11.0 STR_GET_K_FOLDER_ID 更新エラー")))
            return false;
    }
    {
        const QString msg = QStringLiteral("ver.1.11.0 T_K_FOLDER 更新エラー");
        const int found = probeExists(QStringLiteral("SELECT * FROM T_K_FOLDER WHERE K_FOLDER_ID = '0000000000'"), msg);
        if (found < 0)
            return fail(msg);
        if (!found && !exec(QStringLiteral("INSERT INTO T_K_FOLDER (K_FOLDER_ID, K_FOLDER_CD, LINK_ID, P_LINK_ID, NODE_LEVEL, K_FOLDER_NAME, IMG) "
                                           "VALUES ('0000000000', '0000000000', '0000000000', NULL, 0, '<すべて>', 5);"), msg))
            return false;
    }
    if (!SQL_CHECK(QStringLiteral("SELECT K_FOLDER_ID FROM T_KOJI"))) {
        if (!exec(QStringLiteral("ALTER TABLE T_KOJI ADD K_FOLDER_ID VARCHAR(5);"), QStringLiteral("ver.1.11.0 T_KOJI 更新エラー")) ||
            !exec(QStringLiteral("UPDATE T_KOJI SET K_FOLDER_ID = '0000000000';"), QStringLiteral("ver.1.11.0 T_KOJI 更新エラー(2)")))
            return false;
    }

    // ---- ver.1.12.0: room for password hashes (a salted hash replaces the password kept in clear)
    const struct {
        const char* probe;
        const char* alter;
        const char* message;
    } passwords[] = {
        {"SELECT PASS_WORD FROM T_ACCOUNT WHERE ACCOUNT_ID IS NULL", "ALTER TABLE T_ACCOUNT ALTER PASS_WORD TYPE VARCHAR(100);",
         "ver.1.12.0 T_ACCOUNT 更新エラー"},
        {"SELECT L_PASSWORD FROM T_KAISYA WHERE 1 = 0", "ALTER TABLE T_KAISYA ALTER L_PASSWORD TYPE VARCHAR(100);",
         "ver.1.12.0 T_KAISYA 更新エラー"},
    };
    for (const auto& p : passwords) {
        const QString msg = QString::fromUtf8(p.message);
        const int size = probeSize(QString::fromLatin1(p.probe), msg);
        if (size < 0)
            return fail(msg);
        // Only ever widened: a column someone made wider stays as it is.
        if (size < 200 && !exec(QString::fromLatin1(p.alter), msg))
            return false;
    }

    // ---- ver.1.13.0: text in codes the engine can compare. Older versions wrote IBM extension
    // codes (髙 as 0xFBFC), which make every LIKE on their column fail; the marker keeps it to once.
    {
        const QString msg = QStringLiteral("ver.1.13.0 文字コード 更新エラー");
        const int found = probeExists(QStringLiteral("SELECT * FROM RDB$GENERATORS WHERE RDB$GENERATOR_NAME = 'GEN_TEXT_CODES'"), msg);
        if (found < 0)
            return fail(msg);
        if (!found) {
            if (!REPAIR_TEXT_CODES())
                return fail(msg);
            if (!exec(QStringLiteral("CREATE GENERATOR GEN_TEXT_CODES;"), msg))
                return false;
        }
    }
    return true;
}

bool TDM_db_lookup::REPAIR_TEXT_CODES()
{
    if (conn_->inTransaction())
        return false;
    // Text columns of the user tables, from the system tables, so that later tables are covered too.
    // VARCHAR only: the tables have no CHAR columns, and the engine pads a CHAR cast to bytes.
    struct TextColumn {
        QString name;
        int bytes;
    };
    QMap<QString, QList<TextColumn>> tables;
    try {
        sql::Query q(*conn_, QStringLiteral(
            "SELECT TRIM(RF.RDB$RELATION_NAME), TRIM(RF.RDB$FIELD_NAME), F.RDB$FIELD_LENGTH "
            "FROM RDB$RELATION_FIELDS RF "
            "JOIN RDB$RELATIONS R ON R.RDB$RELATION_NAME = RF.RDB$RELATION_NAME "
            "JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE "
            "JOIN RDB$CHARACTER_SETS CS ON CS.RDB$CHARACTER_SET_ID = F.RDB$CHARACTER_SET_ID "
            "WHERE COALESCE(R.RDB$SYSTEM_FLAG, 0) = 0 AND R.RDB$VIEW_BLR IS NULL AND F.RDB$COMPUTED_BLR IS NULL "
            "AND F.RDB$FIELD_TYPE = 37 AND CS.RDB$CHARACTER_SET_NAME = 'SJIS_0208' "
            "ORDER BY 1, RF.RDB$FIELD_POSITION"));
        q.open();
        while (q.next())
            tables[q.value(0).toString()] << TextColumn{q.value(1).toString(), q.value(2).toInt()};
    } catch (const sql::DbError& e) {
        qWarning().noquote() << "text code repair: reading the columns failed:" << e.message();
        return false;
    }

    std::optional<UiHooks::NoticeGuard> notice;
    for (auto t = tables.cbegin(); t != tables.cend(); ++t) {
        for (const TextColumn& c : t.value()) {
            // The candidates hold a byte 0xF0-0xFC somewhere (as a lead byte it is refused; as a trail
            // byte it is harmless, which the exact check below tells apart). Read as bytes, untouched.
            const QString raw = QStringLiteral("CAST(%1 AS VARCHAR(%2) CHARACTER SET OCTETS)").arg(c.name).arg(c.bytes);
            QStringList any;
            for (int b = 0xF0; b <= 0xFC; ++b)
                any << QStringLiteral("POSITION(X'%1' IN %2) > 0").arg(b, 2, 16).arg(raw);
            const QString select = QStringLiteral("SELECT RDB$DB_KEY, %1 FROM %2 WHERE %3").arg(raw, t.key(), any.join(QStringLiteral(" OR ")));
            const QString update = QStringLiteral("UPDATE %1 SET %2 = CAST(:V AS VARCHAR(%3) CHARACTER SET OCTETS) WHERE RDB$DB_KEY = :K")
                                       .arg(t.key(), c.name).arg(c.bytes);
            try {
                auto tx = conn_->startTransaction(4);
                sql::Query read(*conn_, select);
                read.open(tx.get());
                QList<std::pair<QByteArray, QByteArray>> rows;
                int substituted = 0;
                while (read.next()) {
                    const QByteArray stored = read.value(1).toByteArray();
                    if (!sql::sjis0208::holdsRefusedCodes(stored))
                        continue;
                    int subs = 0;
                    rows << std::pair{read.value(0).toByteArray(), sql::sjis0208::repair(stored, &subs)};
                    substituted += subs;
                }
                read.close();
                if (rows.isEmpty())
                    continue;
                if (!notice)
                    notice.emplace(kNotice);
                log_ << update;
                sql::Query write(*conn_, update);
                int rewritten = 0;
                for (const auto& [key, bytes] : rows) {
                    write.setParam(QStringLiteral("K"), key);
                    write.setParam(QStringLiteral("V"), bytes);
                    try {
                        rewritten += int(write.exec(tx.get()));
                    } catch (const sql::DbError& e) {
                        // The rewritten text equals a key that exists already: that row stays as it was.
                        if (e.kind() != sql::DbError::Kind::KeyViolation)
                            throw;
                        qCWarning(lcUpgrade).noquote() << "text code repair:" << t.key() << c.name << "row kept, its new value is taken:" << e.message();
                    }
                }
                tx->commit();
                qCInfo(lcUpgrade).noquote() << "text code repair:" << t.key() << c.name << rewritten << "value(s) rewritten,"
                                            << substituted << "character(s) without a code replaced by 〓";
            } catch (const sql::DbError& e) {
                qWarning().noquote() << "text code repair failed on" << t.key() << c.name << ":" << e.message();
                return false;
            }
        }
    }
    return true;
}
