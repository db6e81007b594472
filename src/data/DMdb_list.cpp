/*
 * Builds the datasets that the picker lists read, with their starting SQL, on the one connection
 * held by SQLQ_TMP. The constructor only sets texts, parameters and handlers; nothing is opened
 * here. Two lists take their statement and parameters from HeldNotes, whose open functions later
 * replace both. The unreceived list adds in-memory amounts that a calc handler works out row by
 * row from the contract amount and two totals. The module owns the datasets and deletes them
 * itself.
 */
#include "DMdb_list.h"

#include "DMdb_list_notes.h"

#include <platform/Money.h>

#include <QDateTime>

TDM_db_list* DM_db_list = nullptr;

namespace {

}  // namespace

// Both modes share one prefix search and one sort order, and differ only in the table and columns.
// History mode needs DISTINCT because the same name recurs on many invoice lines; a name used with
// two units still gives two rows, as TANI is part of the compared columns.
ListStatement TDM_db_list::S_HINMEI_LIST_STATEMENT(bool history, const QString& text)
{
    const ListSearch search{.terms = {{.columns = {QStringLiteral("HINMEI")}, .text = text, .match = ListSearch::Match::Prefix}}};
    const QString order = QStringLiteral("HINMEI, TANI");
    if (history)
        return MasterTable{.table = QStringLiteral("T_SEIKYU"), .idField = QStringLiteral("HINMEI"), .orderBy = order,
                           .columns = QStringLiteral("DISTINCT CAST('0000000000' AS VARCHAR(5)) AS S_HINMEI_ID, HINMEI, TANI")}
            .searchStatement(search);
    return MasterTable{.table = QStringLiteral("T_S_HINMEI"), .idField = QStringLiteral("S_HINMEI_ID"), .orderBy = order,
                       .columns = QStringLiteral("S_HINMEI_ID, HINMEI, TANI")}
        .searchStatement(search);
}

// Takes the connection from SQLQ_TMP, so that query has to be built before the first call; the
// constructor's initializer list sees to it. The dataset becomes a child of this module, which is
// how the destructor finds it.
ClientDataSet* TDM_db_list::make(const QString& name, const QString& sqlText)
{
    auto* ds = new ClientDataSet(&SQLQ_TMP.connection(), this);
    ds->setObjectName(name);
    ds->setCommandText(sqlText);
    return ds;
}

// conn is dereferenced at once, so it must not be null, and it has to outlive this module because
// every dataset keeps working on it.
TDM_db_list::TDM_db_list(sql::Connection* conn, QObject* parent) : QObject(parent), SQLQ_TMP(*conn)
{
    // The outer join keeps items whose SAIMOKU_ID matches no row; their SAIMOKU_CD and
    // SAIMOKU_NAME are then null.
    CDS_HINMEI_LIST = make(QStringLiteral("CDS_HINMEI_LIST"), QStringLiteral(
        "SELECT H.*, S.SAIMOKU_CD, S.SAIMOKU_NAME FROM T_HINMEI H LEFT OUTER JOIN T_SAIMOKU S ON S.SAIMOKU_ID = H.SAIMOKU_ID "
        "ORDER BY S.SAIMOKU_CD, H.HIN_CD"));
    CDS_HINMEI_LIST->setPacketRecords(100);
    CDS_G_SYOZOKU_LIST = make(QStringLiteral("CDS_G_SYOZOKU_LIST"), QStringLiteral("SELECT * FROM T_G_SYOZOKU ORDER BY SYOZOKU_CD"));
    CDS_C_SYOZOKU_LIST = make(QStringLiteral("CDS_C_SYOZOKU_LIST"), QStringLiteral("SELECT * FROM T_C_SYOZOKU ORDER BY SYOZOKU_CD"));
    CDS_GYOSYA_LIST = make(QStringLiteral("CDS_GYOSYA_LIST"), QStringLiteral("SELECT * FROM T_GYOSYA ORDER BY GYOSYA_ID"));
    CDS_ZAISHITSU_LIST = make(QStringLiteral("CDS_ZAISHITSU_LIST"), QStringLiteral("SELECT * FROM T_ZAISHITSU ORDER BY ZAI_ID"));
    // This starting text is held to a single KOJI_ID, so the picker must put its own statement in
    // place before opening to list projects. SORT_ID is the same 1 on every row it returns.
    CDS_KOJI_LIST = make(QStringLiteral("CDS_KOJI_LIST"), QStringLiteral(
        "SELECT K.*, C.CUST_CD, C.CUST_NAME_S, C.CUST_NAME_KANA, 1 AS SORT_ID FROM T_KOJI K "
        "LEFT OUTER JOIN T_CUSTMOR C ON C.CUST_ID = K.CUST_ID WHERE K.KOJI_ID = '0000000001'"));
    CDS_KOSYU_LIST = make(QStringLiteral("CDS_KOSYU_LIST"), QStringLiteral(
        "SELECT S.*, K.KOJI_NAME_S FROM T_KOSYU S LEFT OUTER JOIN T_KOJI K ON K.KOJI_ID = S.KOJI_ID ORDER BY S.KOSYU_CD"));
    CDS_CUST_LIST = make(QStringLiteral("CDS_CUST_LIST"), QStringLiteral("SELECT * FROM T_CUSTMOR ORDER BY CUST_ID"));
    // Inner joins: a contract whose project or contract kind is not found drops out of the list,
    // unlike the outer joins used above.
    CDS_UKEOI_LIST = make(QStringLiteral("CDS_UKEOI_LIST"), QStringLiteral(
        "SELECT U.*, K.KOJI_CD, K.KOJI_NAME_S, B.K_KUBUN_CD, B.K_KUBUN FROM T_KEIYAKU U "
        "INNER JOIN T_KOJI K ON K.KOJI_ID = U.KOJI_ID INNER JOIN T_KEIYAKU_KUBUN B ON B.K_KUBUN_ID = U.K_KUBUN_ID "
        "ORDER BY B.K_KUBUN_CD, U.K_CD"));
    CDS_NYUKIN_KUBUN_LIST = make(QStringLiteral("CDS_NYUKIN_KUBUN_LIST"), QStringLiteral("SELECT * FROM T_NYUKIN_KUBUN ORDER BY N_KUBUN_CD"));
    CDS_MINYUKIN_LIST = make(QStringLiteral("CDS_MINYUKIN_LIST"), QStringLiteral(
        "SELECT K.KOJI_ID, K.KOJI_CD, K.KOJI_NAME_S, U.K_ID, U.K_CD, U.K_NAME, U.K_KUBUN_ID, U.K_MONEY, U.TAX, U.K_MONEY_KOMI, "
        "B.K_KUBUN_CD, B.K_KUBUN FROM T_KEIYAKU U INNER JOIN T_KOJI K ON K.KOJI_ID = U.KOJI_ID "
        "INNER JOIN T_KEIYAKU_KUBUN B ON B.K_KUBUN_ID = U.K_KUBUN_ID ORDER BY K.KOJI_CD, B.K_KUBUN_CD, U.K_CD"));
    // The statement selects none of these four amounts. S_GOKEI and NYUKIN_KOMI are inputs of the
    // calc handler and count as 0 until they are given a value; MISEIKYU and MINYU are its
    // results.
    CDS_MINYUKIN_LIST->addField(FieldDef::inMemory(QStringLiteral("S_GOKEI"), FieldType::Double));
    CDS_MINYUKIN_LIST->addField(FieldDef::inMemory(QStringLiteral("NYUKIN_KOMI"), FieldType::Double));
    CDS_MINYUKIN_LIST->addField(FieldDef::inMemory(QStringLiteral("MISEIKYU"), FieldType::Double));
    CDS_MINYUKIN_LIST->addField(FieldDef::inMemory(QStringLiteral("MINYU"), FieldType::Double));
    CDS_MINYUKIN_LIST->onCalcFields = [this](ClientDataSet& ds) { CDS_MINYUKIN_LISTCalcFields(ds); };
    // Only the text is used here. It contains the parameter :NEXT_DAY, which the loop below has to
    // supply.
    CDS_UKETE_LIST = make(QStringLiteral("CDS_UKETE_LIST"), HeldNotes::NOTES_LIST_STATEMENT(false, QDate::currentDate(), {}).text);
    CDS_DENSAI_LIST = make(QStringLiteral("CDS_DENSAI_LIST"), HeldNotes::NOTES_LIST_STATEMENT(true, QDate::currentDate(), {}).text);
    // The display settings are applied after opening because the fields come from the statement,
    // and notesOpen sets that text anew before it opens the dataset.
    for (ClientDataSet* ds : {CDS_UKETE_LIST, CDS_DENSAI_LIST}) {
        // Every column of the statement is a field; the line id shows without zeros, amounts in yen.
        ds->afterOpen.add([](ClientDataSet& d) {
            if (Field* f = d.field(QStringLiteral("N_SYU_ID")))
                f->onGetText = [](const Field& fld, bool) { return CDS_UKETE_LISTN_SYU_IDGetText(fld.value()); };
            if (Field* f = d.field(QStringLiteral("NYUKIN_KOMI")))
                f->setDisplayFormat(QStringLiteral(",0"));
        });
        // The date lives in the parameters alone, so this second call yields the same text as the
        // first. With an empty search text the only parameter is NEXT_DAY: built on 10 March, it
        // is 11 March 0:00.
        const ListStatement s = HeldNotes::NOTES_LIST_STATEMENT(ds == CDS_DENSAI_LIST, QDate::currentDate(), {});
        for (auto it = s.params.begin(); it != s.params.end(); ++it)
            ds->setParam(it.key(), it.value());
    }
    CDS_HOJO_KAMOKU_LIST = make(QStringLiteral("CDS_HOJO_KAMOKU_LIST"), QStringLiteral("SELECT * FROM T_HOJO_KAMOKU ORDER BY HOJO_KAMOKU_CD"));
    CDS_SAIMOKU_LIST = make(QStringLiteral("CDS_SAIMOKU_LIST"), QStringLiteral("SELECT * FROM T_SAIMOKU ORDER BY KAMOKU_ID, HOJO_KAMOKU_ID, SAIMOKU_CD"));
    CDS_SAIMOKU_LIST->setPacketRecords(100);
    CDS_TANI_LIST = make(QStringLiteral("CDS_TANI_LIST"), QStringLiteral("SELECT * FROM T_TANI ORDER BY TANI"));
    CDS_K_KUBUN_LIST = make(QStringLiteral("CDS_K_KUBUN_LIST"), QStringLiteral("SELECT * FROM T_KEIYAKU_KUBUN ORDER BY K_KUBUN_CD"));
    CDS_S_HINMEI_LIST = make(QStringLiteral("CDS_S_HINMEI_LIST"), QStringLiteral("SELECT * FROM T_S_HINMEI ORDER BY HINMEI"));
    // Needs the parameter GYOSYA_ID before opening. CHK_FLG is no stored column of the joined
    // tables: the statement hands out '1' on every row.
    CDS_G_KAMOKU_LIST = make(QStringLiteral("CDS_G_KAMOKU_LIST"), QStringLiteral(
        "SELECT G.*, K.KAMOKU_NAME, H.HOJO_KAMOKU_CD, H.HOJO_KAMOKU_NAME, S.SAIMOKU_CD, S.SAIMOKU_NAME, CAST('1' AS VARCHAR(1)) AS CHK_FLG "
        "FROM T_GYOSYA_KAMOKU G LEFT OUTER JOIN T_KAMOKU K ON K.KAMOKU_ID = G.KAMOKU_ID "
        "LEFT OUTER JOIN T_HOJO_KAMOKU H ON H.HOJO_KAMOKU_ID = G.HOJO_KAMOKU_ID "
        "LEFT OUTER JOIN T_SAIMOKU S ON S.SAIMOKU_ID = G.SAIMOKU_ID WHERE G.GYOSYA_ID = :GYOSYA_ID"));
    CDS_NOHINSAKI_LIST = make(QStringLiteral("CDS_NOHINSAKI_LIST"), QStringLiteral("SELECT * FROM T_NOHINSAKI ORDER BY NOHINSAKI_ID"));
    CDS_SHIKI_LIST = make(QStringLiteral("CDS_SHIKI_LIST"), QStringLiteral("SELECT * FROM T_SHIKI ORDER BY SHIKI_CD"));
    CDS_BIKOU_LIST = make(QStringLiteral("CDS_BIKOU_LIST"), QStringLiteral("SELECT * FROM T_BIKOU ORDER BY BIKOU_ID"));
    CDS_KOSYU_NAME_LIST = make(QStringLiteral("CDS_KOSYU_NAME_LIST"), QStringLiteral("SELECT * FROM T_KOSYU_NAME ORDER BY SORT_ID"));
    CDS_JYUTYU_KUBUN_LIST = make(QStringLiteral("CDS_JYUTYU_KUBUN_LIST"), QStringLiteral("SELECT * FROM T_JYUTYU_KUBUN ORDER BY JYUTYU_KUBUN_CD"));
    CDS_K_NAME_LIST = make(QStringLiteral("CDS_K_NAME_LIST"), QStringLiteral("SELECT * FROM T_K_NAME ORDER BY SORT_ID"));
}

TDM_db_list::~TDM_db_list()
{
    // Left to QObject, the children would go only after the members of this class. Taking direct
    // children alone keeps a nested dataset, which its own parent deletes, from being deleted
    // twice.
    qDeleteAll(findChildren<ClientDataSet*>(QString(), Qt::FindDirectChildrenOnly));
}

// With a contract of 1,100,000, invoices of 700,000 and receipts of 500,000, MISEIKYU becomes
// 400,000 and MINYU 200,000. Nothing is clamped: invoices above the contract amount give a
// negative MISEIKYU.
void TDM_db_list::CDS_MINYUKIN_LISTCalcFields(ClientDataSet& ds)
{
    // Leaving before the assignments keeps whatever amounts such a row was given.
    if (ds.fieldByName(QStringLiteral("KOJI_ID")).asString() == QLatin1String("9999999999"))
        return;
    auto money = [&](const char* name) {
        const QVariant v = ds.fieldByName(QString::fromLatin1(name)).value();
        return Money(v.isValid() ? v.toDouble() : 0.0);
    };
    ds.fieldByName(QStringLiteral("MISEIKYU")).setValue((money("K_MONEY_KOMI") - money("S_GOKEI")).toDouble());
    ds.fieldByName(QStringLiteral("MINYU")).setValue((money("S_GOKEI") - money("NYUKIN_KOMI")).toDouble());
}

// "0000000123" shows as "123" and "0000000000" as "0", while "12A" or a number too large for 64
// bits shows as nothing. Being static, it can be called from the display lambda without a module
// pointer.
QString TDM_db_list::CDS_UKETE_LISTN_SYU_IDGetText(const QVariant& value)
{
    const QString s = value.toString();
    if (s.isEmpty())
        return {};
    bool ok = false;
    const qlonglong n = s.toLongLong(&ok);
    return ok ? QString::number(n) : QString();
}
