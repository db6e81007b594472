/*
 * Builds the ledger of one project in client datasets: a one-row header, a contract grid, a
 * work-type grid, the cost detail, and separately the invoice and receipt lines. TDaityoData::run
 * drives the build, opening the header first because the later steps read its flag and post their
 * totals into it. A post of the header derives the open amounts, profits and ratios again, so a
 * step has to store just its own figures. Allocated common costs come from a CostRun that the
 * work-type grid and the cost detail share through costRun. The invoice and receipt lines are not
 * part of run and are built by their own call, KOJI_SEIKYU_MEISAI_OPEN.
 */
#include "DaityoData.h"

#include "AllocationRule.h"
#include "CostRun.h"
#include "DMdb_syukei.h"

#include <dataset/DisplaySuspender.h>
#include <sql/Connection.h>
#include <sql/Query.h>

#include <QDateTime>
#include <QSet>

using namespace costing;
using namespace daityo;

namespace daityo {

// The last day that postings may have to be counted. A cumulative ledger takes a far-off date
// instead of dropping the bound, so the statements keep one form. Otherwise it is the last day of
// the end month: 2024 and 2 give 2024-02-29. A month outside 1 to 12 gives a null date.
QDate Conditions::endDate() const
{
    if (cumulative)
        return QDate(2100, 12, 31);
    const QDate first(endYear, endMonth, 1);
    return first.isValid() ? QDate(endYear, endMonth, first.daysInMonth()) : QDate();
}

// Both end months count, hence the + 1: the same month as start and end gives 1. An end before the
// start gives 0 and not a negative count.
int monthCount(int sY, int sM, int eY, int eM)
{
    const int n = monthKey(eY, eM) - monthKey(sY, sM) + 1;
    return n < 0 ? 0 : n;
}

// Turns a text into a quoted literal by doubling the quotes inside it: O'Neil becomes 'O''Neil'.
// An empty text becomes a pair of quotes.
QString quoted(const QString& text)
{
    QString t = text;
    t.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + t + QLatin1Char('\'');
}

}  // namespace daityo

namespace {

// Captions of the summary rows. The wide gaps belong to the text that is shown.
const QString kSubtotal = QStringLiteral("小　　　　 計");
const QString kTax = QStringLiteral("消　 費　 税");
const QString kTotal = QStringLiteral("税　込　合　計");
// First entry of the name lists that NOHINSAKI_READ and KOSYU_GENKA_OPEN return.
const QString kAll = QStringLiteral("<すべて>");
// Suffix of the tax-included twin of an amount column. Much of the code loops over an empty suffix
// and this one to treat both columns alike, so new amounts should be named in such pairs.
const QString kKomi = QStringLiteral("_KOMI");
const QString kDiscountName = QStringLiteral("支払値引");

// Reads an amount for arithmetic, with a null taken as zero, so that sums need no test for blank
// columns.
Money money(const ClientDataSet& ds, const QString& f)
{
    return ds.fieldByName(f).asMoney().orZero();
}

// Amounts are calculated as Money and stored as double. A zero is stored as 0 here; use setOrClear
// where it should leave a blank.
void setMoney(ClientDataSet& ds, const QString& f, Money v)
{
    ds.fieldByName(f).setValue(v.toDouble());
}

// Blank when zero: a derived figure that comes to 0 shows nothing.
void setOrClear(ClientDataSet& ds, const QString& f, Money v)
{
    if (v == Money::zero())
        ds.fieldByName(f).clear();
    else
        setMoney(ds, f, v);
}

// Builds select columns that are null but typed as double, so that the opened dataset has amount
// fields to fill and doubleFields finds them. The names A and B give two CAST columns parted by a
// comma. An empty list gives an empty string, so the caller must not leave a comma dangling beside
// it.
QString nulls(const QStringList& names)
{
    QStringList out;
    for (const QString& n : names)
        out << QStringLiteral("CAST(NULL AS DOUBLE PRECISION) AS ") + n;
    return out.join(QStringLiteral(", "));
}

// The amount columns are recognised by type, fetched and computed ones alike. Keys and SORT_ID
// stay out because they are not doubles, which is why the statements cast SORT_ID to INTEGER. The
// dataset must be open for its fetched columns to be found.
QStringList doubleFields(const ClientDataSet& ds)
{
    QStringList out;
    for (Field* f : ds.fields())
        if (f->type() == FieldType::Double || f->type() == FieldType::Money)
            out << f->name();
    return out;
}

// Call it before giving single columns a format of their own, since it overwrites the format of
// the double and money fields.
void formatAmounts(ClientDataSet& ds, const QString& format = QStringLiteral(",0"))
{
    for (const QString& n : doubleFields(ds))
        ds.fieldByName(n).setDisplayFormat(format);
}

bool isKomi(const QString& f)
{
    return f.endsWith(kKomi);
}

// The three summary rows' amounts from the totals: subtotal (the totals), tax (twin less own),
// total with tax (the twin's total in both).
Money summaryValue(int kind, const QString& f, const QHash<QString, Money>& total)
{
    // With own totals of 1000 and a twin of 1100, kinds 0, 1 and 2 give 1000, 100 and 1100.
    const Money own = total.value(f, Money::zero());
    // A tax-included column shows its total whatever the kind, so in the tax row too it holds the
    // full total and not the tax.
    if (isKomi(f))
        return own;
    const Money twin = total.value(f + kKomi, Money::zero());
    switch (kind) {
    case 0:
        return own;
    case 1:
        return twin - own;
    default:
        return twin;
    }
}

// Dates are bound to the statements as midnight timestamps.
QDateTime dayStart(const QDate& d)
{
    return QDateTime(d, QTime(0, 0));
}

}  // namespace

// SORT_ID stands behind the three account levels, so discounts (1) follow the lines (0) that share
// the same account, sub-account and item codes. Within that the delivery date decides, then
// material and product.
const QString TDaityoData::GenkaMeisaiOrder =
    QStringLiteral("KAMOKU_ID;HOJO_KAMOKU_CD;SAIMOKU_CD;SORT_ID;NOHIN_DATE;ZAI_CD;HIN_CD");

// The object is a Qt child of syukei, which therefore deletes it and lets of() find it again. The
// datasets are created here but stay closed until their open methods run.
TDaityoData::TDaityoData(sql::Connection* conn, TDM_db_syukei* syukei)
    : QObject(syukei), conn_(conn), syukei_(syukei)
{
    CDS_DAITYO = make(QStringLiteral("CDS_DAITYO"));
    CDS_KOJI_SEIKYU = make(QStringLiteral("CDS_KOJI_SEIKYU"));
    CDS_KOSYU_GENKA = make(QStringLiteral("CDS_KOSYU_GENKA"));
    CDS_GENKA_MEISAI = make(QStringLiteral("CDS_GENKA_MEISAI"));
    CDS_KOJI_SEIKYU_MEISAI = make(QStringLiteral("CDS_KOJI_SEIKYU_MEISAI"));

    // Left joins keep the project's row when its customer, kind or staff entry is missing.
    // T_GYOSYA is joined three times because three roles point into the same table. The result is
    // one row, or none for an unknown id.
    CDS_DAITYO->setCommandText(QStringLiteral(
        "SELECT K.*, C.CUST_CD, C.CUST_NAME, C.CUST_NAME_S, TK.TYUMONSYA_KUBUN_NAME, KK.KOJI_KUBUN_NAME1,"
        " GE.GYOSYA_NAME AS EIGYO_NAME, GT.GYOSYA_NAME AS TANTO_NAME, GG.GYOSYA_NAME AS GIJYUTSUSYA_NAME,"
        " GE.GYOSYA_NAME_S AS EIGYO_CD, GT.GYOSYA_NAME_S AS TANTO_CD, GG.GYOSYA_NAME_S AS GIJYUTSUSYA_CD,"
        " JK.JYUTYU_KUBUN_CD, JK.JYUTYU_KUBUN"
        " FROM T_KOJI K"
        " LEFT JOIN T_CUSTMOR C ON C.CUST_ID = K.CUST_ID"
        " LEFT JOIN T_TYUMONSYA_KUBUN TK ON TK.TYUMONSYA_KUBUN_ID = K.TYUMONSYA_KUBUN_ID"
        " LEFT JOIN T_KOJI_KUBUN KK ON KK.KOJI_KUBUN_ID1 = K.KOJI_KUBUN_ID"
        " LEFT JOIN T_GYOSYA GE ON GE.GYOSYA_ID = K.EIGYO_ID"
        " LEFT JOIN T_GYOSYA GT ON GT.GYOSYA_ID = K.TANTO_ID"
        " LEFT JOIN T_GYOSYA GG ON GG.GYOSYA_ID = K.GIJYUTSUSYA_ID"
        " LEFT JOIN T_JYUTYU_KUBUN JK ON JK.JYUTYU_KUBUN_ID = K.JYUTYU_KUBUN_ID"
        " WHERE K.KOJI_ID = :KOJI_ID"));
    // These fields have no column in the statement. DAITYO_OPEN fills TAX_FLG, while deriveHeader
    // fills the two joined texts.
    CDS_DAITYO->addField(FieldDef::inMemory(QStringLiteral("KOJI_NAME_STR"), FieldType::Text, 400));
    CDS_DAITYO->addField(FieldDef::inMemory(QStringLiteral("KOJI_BASYO_STR"), FieldType::Text, 136));
    CDS_DAITYO->addField(FieldDef::inMemory(QStringLiteral("TAX_FLG"), FieldType::Text, 20));
    // Each base name yields two fields, for example KEIYAKU and KEIYAKU_KOMI. The input amounts
    // are stored by the grids and the rest by deriveHeader. The ratios hold values already
    // multiplied by 100, so 28 stands for 28 percent.
    for (const char* base : {"KEIYAKU", "SEIKYU", "NYUKIN", "NEBIKI", "YOSAN", "GENKA", "MISEIKYU", "MISYU", "K_RIEKI",
                             "K_RIEKI_RITSU", "S_RIEKI", "S_RIEKI_RITSU"}) {
        for (const QString& name : {QString::fromLatin1(base), QString::fromLatin1(base) + kKomi}) {
            Field& f = CDS_DAITYO->addField(FieldDef::inMemory(name, FieldType::Double));
            f.setDisplayFormat(name.contains(QStringLiteral("RITSU")) ? QStringLiteral(",0.0%") : QStringLiteral(",0"));
        }
    }
    // Totals of the cost detail under its current filter, written by GENKA_MEISAI_TOTAL_CALC.
    for (const char* name : {"MEISAI_KINGAKU", "MEISAI_TAX", "MEISAI_KINGAKU_KOMI"})
        CDS_DAITYO->addField(FieldDef::inMemory(QString::fromLatin1(name), FieldType::Double))
            .setDisplayFormat(QStringLiteral(",0"));
    // The hook ties the derived figures to the post itself. Whoever changes an input amount must
    // go through edit and post, and then needs no call to deriveHeader.
    CDS_DAITYO->beforePost = [this](ClientDataSet& ds) { deriveHeader(ds); };

    CDS_GENKA_MEISAI->addField(FieldDef::inMemory(QStringLiteral("SORT_COLUMN"), FieldType::Int32));
}

TDaityoData::~TDaityoData() = default;

// Finds the object belonging to syukei or creates it on the first call, using the connection of
// CDS_TMP. The new object has syukei as its parent, so the caller must not delete what it gets.
// The search covers direct children, which is where the constructor puts it.
TDaityoData& TDaityoData::of(TDM_db_syukei& syukei)
{
    if (auto* d = syukei.findChild<TDaityoData*>(QString(), Qt::FindDirectChildrenOnly))
        return *d;
    return *new TDaityoData(syukei.CDS_TMP->connection(), &syukei);
}

// The dataset becomes a child of this object and is freed with it, so the CDS_ pointers need no
// delete.
ClientDataSet* TDaityoData::make(const QString& name)
{
    auto* ds = new ClientDataSet(conn_, this);
    ds->setObjectName(name);
    return ds;
}

// --- header

void TDaityoData::deriveHeader(ClientDataSet& ds)
{
    // Called from beforePost, when the row is already being edited, so it sets fields without an
    // edit or post of its own. A post from here would start the hook again.
    auto text = [&](const char* f) { return ds.fieldByName(QString::fromLatin1(f)).asString(); };
    ds.fieldByName(QStringLiteral("KOJI_NAME_STR")).setValue(text("KOJI_NAME1") + text("KOJI_NAME2"));
    ds.fieldByName(QStringLiteral("KOJI_BASYO_STR")).setValue(text("KOJI_BASYO1") + text("KOJI_BASYO2"));
    // Runs once for the net figures and once for the tax-included ones. Example: KEIYAKU 1000,
    // SEIKYU 600, NYUKIN 500, GENKA 700 and NEBIKI 20 give MISEIKYU 400, MISYU 480, K_RIEKI 280
    // and S_RIEKI -120. Inputs not stored yet count as zero, so the figures are provisional until
    // the grids have posted their totals.
    for (const QString& s : {QString(), kKomi}) {
        auto m = [&](const char* f) { return money(ds, QString::fromLatin1(f) + s); };
        const Money keiyaku = m("KEIYAKU"), seikyu = m("SEIKYU"), genka = m("GENKA"), nebiki = m("NEBIKI");
        setOrClear(ds, QStringLiteral("MISEIKYU") + s, keiyaku - seikyu);
        setOrClear(ds, QStringLiteral("MISYU") + s, keiyaku - m("NYUKIN") - nebiki);
        const Money kRieki = keiyaku - genka - nebiki;
        const Money sRieki = seikyu - genka - nebiki;
        setOrClear(ds, QStringLiteral("K_RIEKI") + s, kRieki);
        setOrClear(ds, QStringLiteral("S_RIEKI") + s, sRieki);
        // With a zero base there is no ratio, and the field is cleared instead of dividing. In the
        // example above K_RIEKI_RITSU is 280 / 1000 * 100 = 28 and S_RIEKI_RITSU is -120 / 600 *
        // 100 = -20.
        auto ratio = [&](const QString& f, Money num, Money den) {
            if (den == Money::zero())
                ds.fieldByName(f).clear();
            else
                setMoney(ds, f, Money(num.toLongDouble() / den.toLongDouble() * 100.0L));
        };
        ratio(QStringLiteral("K_RIEKI_RITSU") + s, kRieki, keiyaku);
        ratio(QStringLiteral("S_RIEKI_RITSU") + s, sRieki, seikyu);
    }
}

// Called by run before a build and again when a build fails. It also closes the invoice and
// receipt lines, which run does not reopen; they have to be built again by their own method.
void TDaityoData::DATASET_CLOSE()
{
    // Closed first: clearing the filter of an open dataset rebuilds its view.
    for (ClientDataSet* ds : {CDS_GENKA_MEISAI, CDS_KOJI_SEIKYU_MEISAI, CDS_KOSYU_GENKA, CDS_KOJI_SEIKYU, CDS_DAITYO}) {
        ds->close();
        ds->setFilter(QString());
        ds->setFiltered(false);
    }
}

void TDaityoData::DAITYO_OPEN(const Conditions& c)
{
    CDS_DAITYO->close();
    CDS_DAITYO->setParam(QStringLiteral("KOJI_ID"), c.kojiId);
    CDS_DAITYO->open();
    // An unknown project leaves the header open but empty. The later steps test for that before
    // they write their totals into it.
    if (CDS_DAITYO->isEmpty())
        return;
    // The post also runs deriveHeader, which fills the joined name and place texts before a single
    // amount is known.
    CDS_DAITYO->edit();
    CDS_DAITYO->fieldByName(QStringLiteral("TAX_FLG"))
        .setValue(c.taxIncluded ? QStringLiteral("【税込み】") : QStringLiteral("【税抜き】"));
    CDS_DAITYO->post();
}

// Works out the first and last month of the ledger. The start comes from the postings in both
// modes. The end is that of the postings or ratios when cumulative, and otherwise the month asked
// for. Example: postings from 2023-04 to 2024-02 and ratios up to 2024-05 give 2023/4 to 2024/5
// when cumulative; with an end month of 2024/1 they give 2023/4 to 2024/1.
Period TDaityoData::CALC_DENPYO_KIKAN(const Conditions& c)
{
    // Lines and discounts give the months; hand-set ratios only widen months that exist (costStart).
    std::optional<QDate> s, e, ratioS, ratioE;
    // The table name is put into the text because a table cannot be a bound parameter. The names
    // come from this fixed list.
    for (const char* table : {"T_DENPYO", "T_KES_NEBIKI", "T_HAIFU"}) {
        const bool ratios = qstrcmp(table, "T_HAIFU") == 0;
        sql::Query q(*conn_, QStringLiteral("SELECT MIN(SYUKEI_DATE) AS S_DATE, MAX(SYUKEI_DATE) AS E_DATE FROM %1"
                                            " WHERE KOJI_ID = :KOJI_ID")
                                 .arg(QString::fromLatin1(table)));
        q.setReadOnly(true);
        q.setParam(QStringLiteral("KOJI_ID"), c.kojiId);
        q.open();
        if (!q.next())
            continue;
        // MIN and MAX over no rows still return one row, with nulls in it. The null tests below,
        // not next(), are what detect a table without postings of the project.
        const QVariant sv = q.value(0), ev = q.value(1);
        // The references pick the pair of dates this table may widen, so the ratio dates stay
        // apart from those of the lines and discounts.
        std::optional<QDate>& first = ratios ? ratioS : s;
        std::optional<QDate>& last = ratios ? ratioE : e;
        if (sv.isValid() && !sv.isNull()) {
            const QDate d = sv.toDateTime().date();
            if (!first || d < *first)
                first = d;
        }
        if (ev.isValid() && !ev.isNull()) {
            const QDate d = ev.toDateTime().date();
            if (!last || d > *last)
                last = d;
        }
    }
    Period p;
    s = costing::costStart(s, ratioS);
    if (!s)
        return p;  // nothing posted: 1899, no months
    // Hand-set ratios may push the end out but do not pull it in.
    if (ratioE && (!e || *ratioE > *e))
        e = ratioE;
    p.sY = s->year();
    p.sM = s->month();
    // Reading e relies on a start having been found: MIN and MAX of a table are null together, so
    // postings that set s also set e.
    if (c.cumulative) {
        p.eY = e->year();
        p.eM = e->month();
    } else {
        p.eY = c.endYear;
        p.eM = c.endMonth;
    }
    // An end month asked for before the first posting gives a count of 0, and the callers then
    // skip the cost steps.
    p.count = monthCount(p.sY, p.sM, p.eY, p.eM);
    return p;
}

// Lists the delivery places on the project's own lines up to the end date. EXISTS yields a place
// once however many lines name it, where a join would repeat it. The result holds at least the
// entry for all places.
QStringList TDaityoData::NOHINSAKI_READ(const Conditions& c)
{
    sql::Query q(*conn_, QStringLiteral("SELECT N.NOHINSAKI_NAME FROM T_NOHINSAKI N WHERE EXISTS (SELECT 1 FROM T_DENPYO D"
                                        " WHERE D.NOHINSAKI_ID = N.NOHINSAKI_ID AND D.KOJI_ID = :KOJI_ID"
                                        " AND D.SYUKEI_DATE <= :E_DATE)"));
    q.setReadOnly(true);
    q.setParam(QStringLiteral("KOJI_ID"), c.kojiId);
    q.setParam(QStringLiteral("E_DATE"), dayStart(c.endDate()));
    q.open();
    QStringList out{kAll};
    while (q.next())
        out << q.value(0).toString();
    return out;
}

// --- contract grid

void TDaityoData::KOJI_SEIKYU_OPEN(const Conditions& c)
{
    // Loads the contracts with empty amount columns, adds invoices and receipts to their rows,
    // then works out the open amounts and totals. Money without a listed contract gets a row too,
    // so the totals cover the project's invoices and the receipts the statement finds.
    ClientDataSet& ds = *CDS_KOJI_SEIKYU;
    ds.close();
    // The old index is dropped before the command changes, and the wanted one is set once the new
    // columns are there.
    ds.setIndexFieldNames(QString());
    // Columns the statement returns as nulls, to be filled by the steps below.
    static const QStringList computed{QStringLiteral("SEIKYU"),         QStringLiteral("SEIKYU_KOMI"),
                                      QStringLiteral("NYUKIN"),         QStringLiteral("NYUKIN_KOMI"),
                                      QStringLiteral("NEBIKI"),         QStringLiteral("NEBIKI_KOMI"),
                                      QStringLiteral("MI_SEIKYU"),      QStringLiteral("MI_SEIKYU_KOMI"),
                                      QStringLiteral("MI_NYUKIN"),      QStringLiteral("MI_NYUKIN_KOMI")};
    // The numbers in ORDER BY are column positions: K_KUBUN_ID, K_DATE and K_CD. They match the
    // index set after opening, so a column inserted near the front means renumbering them.
    ds.setCommandText(QStringLiteral("SELECT K.K_ID, K.K_CD, K.K_NAME, K.K_DATE, K.K_KUBUN_ID, KK.K_KUBUN_CD, KK.K_KUBUN,"
                                     " K.K_BIKOU, CAST(0 AS INTEGER) AS SORT_ID, K.K_MONEY AS KEIYAKU,"
                                     " K.K_MONEY_KOMI AS KEIYAKU_KOMI, ")
                      + nulls(computed)
                      + QStringLiteral(" FROM T_KEIYAKU K, T_KEIYAKU_KUBUN KK WHERE K.K_KUBUN_ID = KK.K_KUBUN_ID"
                                       " AND K.KOJI_ID = :KOJI_ID AND K.K_DATE <= :E_DATE ORDER BY 5, 4, 2"));
    ds.clearParams();
    ds.setParam(QStringLiteral("KOJI_ID"), c.kojiId);
    ds.setParam(QStringLiteral("E_DATE"), dayStart(c.endDate()));
    ds.open();
    ds.setIndexFieldNames(QStringLiteral("K_KUBUN_ID;K_DATE;K_CD"));
    formatAmounts(ds);
    // Holds back the display while rows are edited and appended, until the method returns.
    DisplaySuspender hold(ds);

    // The contract row of an invoice or receipt; a contract outside the list (dated after the period,
    // deleted, without a kind) gets a row of its own.
    auto contractRow = [&](const QVariant& kId) {
        // Both ways out leave the wanted row current, found or newly posted. The ds.edit() after
        // each call of contractRow depends on that.
        if (ds.locate(QStringLiteral("K_ID"), {kId}))
            return;
        sql::Query k(*conn_, QStringLiteral("SELECT K.K_ID, K.K_CD, K.K_NAME, K.K_DATE, K.K_KUBUN_ID, KK.K_KUBUN_CD,"
                                            " KK.K_KUBUN, K.K_BIKOU FROM T_KEIYAKU K, T_KEIYAKU_KUBUN KK"
                                            " WHERE K.K_ID = :K_ID AND K.K_KUBUN_ID = KK.K_KUBUN_ID"));
        k.setReadOnly(true);
        k.setParam(QStringLiteral("K_ID"), kId);
        k.open();
        ds.append();
        // Columns are copied by name, so the names in this select must exist as fields of the
        // grid. If the contract no longer exists nothing is copied, and the row carries the
        // amounts without a contract's name or code.
        if (k.next())
            for (int i = 0; i < k.columnCount(); ++i)
                ds.fieldByName(k.column(i).name).setValue(k.value(i));
        // 0 marks an ordinary row; the summary rows get 1.
        ds.fieldByName(QStringLiteral("SORT_ID")).setValue(0);
        ds.post();
    };
    // Adds to what the row already holds. Receipts need this because one contract returns a record
    // for each receipt kind, and several kinds can end in the same column.
    auto add = [&](const QString& f, const QVariant& v) {
        setMoney(ds, f, money(ds, f) + Money(v.toDouble()));
    };

    // Grouped by contract, so a contract comes once and its sums can be set without adding. Note
    // the order: column 1 is the tax-included sum, column 2 the net one.
    sql::Query inv(*conn_, QStringLiteral("SELECT K_ID, SUM(S_GOKEI) AS SEIKYU_KOMI, SUM(S_SYOKEI) AS SEIKYU FROM T_S_MIDASHI"
                                          " WHERE KOJI_ID = :KOJI_ID AND SEIKYU_DATE <= :E_DATE GROUP BY K_ID ORDER BY 1"));
    inv.setReadOnly(true);
    inv.setParam(QStringLiteral("KOJI_ID"), c.kojiId);
    inv.setParam(QStringLiteral("E_DATE"), dayStart(c.endDate()));
    inv.open();
    while (inv.next()) {
        contractRow(inv.value(0));
        ds.edit();
        ds.fieldByName(QStringLiteral("SEIKYU")).setValue(inv.value(2));
        ds.fieldByName(QStringLiteral("SEIKYU_KOMI")).setValue(inv.value(1));
        ds.post();
    }
    inv.close();

    // MAX carries the flag of the receipt kind through the GROUP BY; the kind is itself a grouping
    // column.
    sql::Query rec(*conn_, QStringLiteral("SELECT N.K_ID, N.N_KUBUN_ID, SUM(N.NYUKIN) AS NYUKIN, SUM(N.NYUKIN_KOMI) AS NYUKIN_KOMI,"
                                          " MAX(NK.NEBIKI_FLG) AS NEBIKI_FLG FROM T_NYUKIN N, T_N_MIDASHI NM, T_NYUKIN_KUBUN NK"
                                          " WHERE N.N_GROUP_ID = NM.N_GROUP_ID AND N.N_KUBUN_ID = NK.N_KUBUN_ID"
                                          " AND N.KOJI_ID = :KOJI_ID AND NM.NYUKIN_DATE <= :E_DATE"
                                          " GROUP BY N.K_ID, N.N_KUBUN_ID ORDER BY 1, 2"));
    rec.setReadOnly(true);
    rec.setParam(QStringLiteral("KOJI_ID"), c.kojiId);
    rec.setParam(QStringLiteral("E_DATE"), dayStart(c.endDate()));
    rec.open();
    while (rec.next()) {
        contractRow(rec.value(0));
        // A kind flagged 1 is a discount and not money received. It goes to NEBIKI, so that NYUKIN
        // holds receipts alone while both reduce the open amount.
        const bool nebiki = rec.value(4).toString() == QStringLiteral("1");
        ds.edit();
        add(nebiki ? QStringLiteral("NEBIKI") : QStringLiteral("NYUKIN"), rec.value(2));
        add(nebiki ? QStringLiteral("NEBIKI_KOMI") : QStringLiteral("NYUKIN_KOMI"), rec.value(3));
        ds.post();
    }
    rec.close();

    const QStringList amounts = doubleFields(ds);
    QHash<QString, Money> total;
    // Derives the open amounts and then sums the row, so the MI_ columns are totalled as well.
    // Example: KEIYAKU 5000, SEIKYU 3000, NYUKIN 2500 and NEBIKI 100 give MI_SEIKYU 2000 and
    // MI_NYUKIN 2400. A row without a contract amount gets negative open amounts. The fields
    // written here are not part of the index, so posting does not move the row during the walk.
    for (ds.first(); !ds.eof(); ds.next()) {
        ds.edit();
        for (const QString& s : {QString(), kKomi}) {
            const Money k = money(ds, QStringLiteral("KEIYAKU") + s);
            setMoney(ds, QStringLiteral("MI_SEIKYU") + s, k - money(ds, QStringLiteral("SEIKYU") + s));
            setMoney(ds, QStringLiteral("MI_NYUKIN") + s,
                     k - money(ds, QStringLiteral("NYUKIN") + s) - money(ds, QStringLiteral("NEBIKI") + s));
        }
        ds.post();
        for (const QString& f : amounts)
            total[f] = total.value(f, Money::zero()) + money(ds, f);
    }

    // High ids ending in 7, 8 and 9 place the rows behind the contracts in the order subtotal,
    // tax, total, since K_KUBUN_ID leads the index.
    const QList<std::pair<QString, QString>> rows = {{QStringLiteral("9999999997"), kSubtotal},
                                                     {QStringLiteral("9999999998"), kTax},
                                                     {QStringLiteral("9999999999"), kTotal}};
    // With tax included, the loop starts at the total, as a subtotal and a tax row would have
    // nothing to add. The rows are appended after the summing walk, so they do not enter the
    // totals themselves.
    for (int kind = c.taxIncluded ? 2 : 0; kind < 3; ++kind) {
        ds.append();
        ds.fieldByName(QStringLiteral("K_ID")).setValue(rows[kind].first);
        ds.fieldByName(QStringLiteral("K_KUBUN_ID")).setValue(rows[kind].first);
        ds.fieldByName(QStringLiteral("K_CD")).setValue(highCode());
        ds.fieldByName(QStringLiteral("K_KUBUN_CD")).setValue(highCode());
        ds.fieldByName(QStringLiteral("K_NAME")).setValue(rows[kind].second);
        ds.fieldByName(QStringLiteral("SORT_ID")).setValue(1);
        for (const QString& f : amounts)
            setMoney(ds, f, summaryValue(kind, f, total));
        ds.post();
    }

    // Hands the totals to the header, where the post derives the open amounts again. A zero total
    // is not written and the field keeps what it had, which is blank after DAITYO_OPEN; the header
    // should therefore be opened afresh before this grid.
    if (CDS_DAITYO->isActive() && !CDS_DAITYO->isEmpty()) {
        CDS_DAITYO->edit();
        for (const char* f : {"KEIYAKU", "KEIYAKU_KOMI", "SEIKYU", "SEIKYU_KOMI", "NYUKIN", "NYUKIN_KOMI", "NEBIKI",
                              "NEBIKI_KOMI"}) {
            const Money t = total.value(QString::fromLatin1(f), Money::zero());
            if (t != Money::zero())
                setMoney(*CDS_DAITYO, QString::fromLatin1(f), t);
        }
        CDS_DAITYO->post();
    }
    ds.first();
}

// --- work-type grid

QStringList TDaityoData::KOSYU_GENKA_OPEN(const Conditions& c, const Period& p)
{
    // Loads the work types with their budgets, has the cost spread over them, and adds balances,
    // ratios and totals. It reads HAIFU_FLG from the header, so DAITYO_OPEN has to come first. The
    // returned names begin with the entry for all and follow the grid's order.
    ClientDataSet& ds = *CDS_KOSYU_GENKA;
    ds.close();
    ds.setIndexFieldNames(QString());
    static const QStringList computed{
        QStringLiteral("G410"),      QStringLiteral("G410_KOMI"),      QStringLiteral("G420"),     QStringLiteral("G420_KOMI"),
        QStringLiteral("G430"),      QStringLiteral("G430_KOMI"),      QStringLiteral("G450"),     QStringLiteral("G450_KOMI"),
        QStringLiteral("GENKA"),     QStringLiteral("GENKA_KOMI"),     QStringLiteral("YOSAN_ZAN"),
        QStringLiteral("YOSAN_ZAN_KOMI"), QStringLiteral("YOSAN_HI"), QStringLiteral("YOSAN_HI_KOMI")};
    // The outer join keeps work types that belong to no contract. ORDER BY 1, 6, 3 means SORT_ID,
    // K_CD and KOSYU_CD, the same order as the index set below.
    ds.setCommandText(QStringLiteral("SELECT CAST(0 AS INTEGER) AS SORT_ID, K.KOSYU_ID, K.KOSYU_CD, K.KOSYU_NAME, K.K_ID,"
                                     " U.K_CD, U.K_NAME, K.KOSYU_BIKOU, K.YOSAN, K.YOSAN_KOMI, ")
                      + nulls(computed)
                      + QStringLiteral(" FROM T_KOSYU K LEFT OUTER JOIN T_KEIYAKU U ON K.K_ID = U.K_ID"
                                       " WHERE K.KOJI_ID = :KOJI_ID ORDER BY 1, 6, 3"));
    ds.clearParams();
    ds.setParam(QStringLiteral("KOJI_ID"), c.kojiId);
    ds.open();
    ds.setIndexFieldNames(QStringLiteral("SORT_ID;K_CD;KOSYU_CD"));
    formatAmounts(ds);
    // Set after formatAmounts, which has just given these two columns the whole-number format.
    ds.fieldByName(QStringLiteral("YOSAN_HI")).setDisplayFormat(QStringLiteral(",0.0 %"));
    ds.fieldByName(QStringLiteral("YOSAN_HI_KOMI")).setDisplayFormat(QStringLiteral(",0.0 %"));
    DisplaySuspender hold(ds);

    // With the header closed the flag is empty. The row for allocated cost is then left out.
    const QString haifuFlg = CDS_DAITYO->isActive() ? CDS_DAITYO->fieldByName(QStringLiteral("HAIFU_FLG")).asString()
                                                    : QString();
    // Allocation needs both the wish of this run and the flag of the project. The extra row is in
    // the grid before spreadWorkTypes is handed the dataset. SORT_ID 1 keeps it between the work
    // types (0) and the summary rows (2).
    if (syukei_->HAIFU_EXEC_FLG && haifuFlg == AllocationFlag) {
        ds.append();
        ds.fieldByName(QStringLiteral("SORT_ID")).setValue(1);
        ds.fieldByName(QStringLiteral("KOSYU_ID")).setValue(TDM_db_syukei::AllocatedRowId);
        ds.fieldByName(QStringLiteral("KOSYU_CD")).setValue(highCode().left(4) + QStringLiteral("01"));
        ds.fieldByName(QStringLiteral("K_ID")).setValue(TDM_db_syukei::AllocatedRowId);
        ds.fieldByName(QStringLiteral("K_CD")).setValue(highCode().left(4) + QStringLiteral("01"));
        ds.fieldByName(QStringLiteral("KOSYU_NAME")).setValue(QStringLiteral("配賦共通原価"));
        ds.post();
    }
    syukei_->GENKA_SQL_SET(QStringLiteral("工事台帳・工種別原価"));
    // Without months there is nothing to load. The cost columns stay null and count as zero below,
    // so the budgets still get their balances and totals.
    if (!p.empty()) {
        const MonthRange range = MonthRange::of(p.sY, p.sM, p.eY, p.eM);
        // The same condition as for the extra row above. The two must stay in step, so that shares
        // are asked for exactly when there is a row for them.
        const bool withShares = haifuFlg == AllocationFlag && syukei_->HAIFU_EXEC_FLG;
        syukei_->spreadWorkTypes(costRun(c.kojiId, range, withShares), c.kojiId, range, withShares, ds);
    }

    QStringList names{kAll};
    QHash<QString, Money> total;
    const QStringList amounts = doubleFields(ds);
    // Cost as a percentage of the budget of the current row: YOSAN 2000 and GENKA 1500 give 75.
    // Without a budget the field is cleared. GENKA must have been stored in the row before.
    auto ratios = [&](const QString& s) {
        const Money yosan = money(ds, QStringLiteral("YOSAN") + s);
        if (yosan != Money::zero())
            ds.fieldByName(QStringLiteral("YOSAN_HI") + s)
                .setValue(money(ds, QStringLiteral("GENKA") + s).toDouble() / yosan.toDouble() * 100.0);
        else
            ds.fieldByName(QStringLiteral("YOSAN_HI") + s).clear();
    };
    // GENKA is the sum of the four cost columns, and YOSAN_ZAN is what remains of the budget,
    // negative once it is overrun. The order matters: ratios reads the GENKA just stored, and the
    // totals are taken after both.
    for (ds.first(); !ds.eof(); ds.next()) {
        ds.edit();
        for (const QString& s : {QString(), kKomi}) {
            Money genka = Money::zero();
            for (const char* g : {"G410", "G420", "G430", "G450"})
                genka += money(ds, QString::fromLatin1(g) + s);
            setMoney(ds, QStringLiteral("GENKA") + s, genka);
            setMoney(ds, QStringLiteral("YOSAN_ZAN") + s, money(ds, QStringLiteral("YOSAN") + s) - genka);
            ratios(s);
        }
        ds.post();
        // Percentages cannot be added up, so the YOSAN_HI columns stay out of the totals.
        for (const QString& f : amounts)
            if (!f.startsWith(QStringLiteral("YOSAN_HI")))
                total[f] = total.value(f, Money::zero()) + money(ds, f);
        // Includes the row for allocated cost when there is one. The summary rows are appended
        // later and do not get into the list.
        names << ds.fieldByName(QStringLiteral("KOSYU_NAME")).asString();
    }

    const QList<std::pair<QString, QString>> rows = {{QStringLiteral("9999999997"), kSubtotal},
                                                     {QStringLiteral("9999999998"), kTax},
                                                     {QStringLiteral("9999999999"), kTotal}};
    for (int kind = c.taxIncluded ? 2 : 0; kind < 3; ++kind) {
        ds.append();
        ds.fieldByName(QStringLiteral("SORT_ID")).setValue(2);
        ds.fieldByName(QStringLiteral("KOSYU_ID")).setValue(rows[kind].first);
        ds.fieldByName(QStringLiteral("K_ID")).setValue(rows[kind].first);
        ds.fieldByName(QStringLiteral("KOSYU_CD")).setValue(highCode());
        ds.fieldByName(QStringLiteral("K_CD")).setValue(highCode());
        ds.fieldByName(QStringLiteral("KOSYU_NAME")).setValue(rows[kind].second);
        for (const QString& f : amounts)
            if (!f.startsWith(QStringLiteral("YOSAN_HI")))
                setMoney(ds, f, summaryValue(kind, f, total));
        // The ratio of a summary row is worked out from its own totals: budgets of 1000 and 3000
        // with costs of 900 and 1500 give 2400 / 4000 = 60, not the mean of 90 and 50. The tax row
        // gets none.
        if (kind != 1) {
            ratios(QString());
            ratios(kKomi);
        }
        ds.post();
    }

    // The contract grid has already stored its amounts in the header, so with GENKA added this
    // post brings the profits and their ratios to their final values. Zero totals are left
    // unwritten, as in the contract grid.
    if (CDS_DAITYO->isActive() && !CDS_DAITYO->isEmpty()) {
        CDS_DAITYO->edit();
        for (const char* f : {"GENKA", "GENKA_KOMI", "YOSAN", "YOSAN_KOMI"}) {
            const Money t = total.value(QString::fromLatin1(f), Money::zero());
            if (t != Money::zero())
                setMoney(*CDS_DAITYO, QString::fromLatin1(f), t);
        }
        CDS_DAITYO->post();
    }
    return names;
}

// --- cost detail

namespace {

// The column list of the cost lines, shared by the project's own lines and the common ones, so
// that the names agree when DetailColumns copies the latter into the former's dataset. The
// argument is the SQL expression to use for HAIFU_FLG.
QString lineColumns(const QString& haifu)
{
    return QStringLiteral(
               "D.DENPYO_GROUP_ID, D.DENPYO_ID, D.SYUKEI_DATE, D.NOHIN_DATE, D.GYOSYA_ID, G.GYOSYA_CD, G.GYOSYA_NAME_S,"
               " D.KOSYU_ID, KS.KOSYU_CD, KS.KOSYU_NAME, D.NOHINSAKI_ID, N.NOHINSAKI_CD, N.NOHINSAKI_NAME,"
               " D.KAMOKU_ID, KM.KAMOKU_NAME, D.HOJO_KAMOKU_ID, HK.HOJO_KAMOKU_CD, HK.HOJO_KAMOKU_NAME,"
               " D.SAIMOKU_ID, S.SAIMOKU_CD, S.SAIMOKU_NAME, D.ZAI_ID, Z.ZAI_CD, Z.ZAI_NAME, D.HIN_ID, H.HIN_CD, H.HIN_NAME,"
               " D.TAX_ID, D.TANJYU, D.TANJYU_TANI, D.NAGASA, D.HABA, D.SU, D.JYURYO, D.TANI, D.TANKA, D.KG_TANKA,"
               " D.KINGAKU, D.TAX, D.KINGAKU_KOMI, D.KAKO_SU, D.KAKO_TANI, D.NIPPO_FLG, D.CHK_FLG, %1 AS HAIFU_FLG,"
               " D.DENPYO_BIKOU")
        .arg(haifu);
}

// Left joins throughout, so a line whose vendor, work type or item is not on file still counts
// with its amounts.
const QString kLineJoins = QStringLiteral(
    " FROM T_DENPYO D LEFT JOIN T_GYOSYA G ON G.GYOSYA_ID = D.GYOSYA_ID"
    " LEFT JOIN T_KOSYU KS ON KS.KOSYU_ID = D.KOSYU_ID LEFT JOIN T_NOHINSAKI N ON N.NOHINSAKI_ID = D.NOHINSAKI_ID"
    " LEFT JOIN T_KAMOKU KM ON KM.KAMOKU_ID = D.KAMOKU_ID LEFT JOIN T_HOJO_KAMOKU HK ON HK.HOJO_KAMOKU_ID = D.HOJO_KAMOKU_ID"
    " LEFT JOIN T_SAIMOKU S ON S.SAIMOKU_ID = D.SAIMOKU_ID LEFT JOIN T_ZAISHITSU Z ON Z.ZAI_ID = D.ZAI_ID"
    " LEFT JOIN T_HINMEI H ON H.HIN_ID = D.HIN_ID");

// A discount counts whatever of its payment header, vendor or sub-account is missing.
const QString kDiscountSelect = QStringLiteral(
    "SELECT K.KES_GROUP_ID AS DENPYO_GROUP_ID, K.KES_NEBIKI_ID AS DENPYO_ID, K.SYUKEI_DATE, KM.KESSAI_DATE AS NOHIN_DATE,"
    " KM.GYOSYA_ID, G.GYOSYA_CD, G.GYOSYA_NAME_S, K.KAMOKU_ID, KA.KAMOKU_NAME, K.HOJO_KAMOKU_ID, HK.HOJO_KAMOKU_CD,"
    " HK.HOJO_KAMOKU_NAME, K.TAX_ID, -K.KESSAI AS KINGAKU, -K.TAX AS TAX, -K.KESSAI_KOMI AS KINGAKU_KOMI,"
    " HK.ANBUN_KAMOKU_ID, K.BIKOU"
    " FROM T_KES_NEBIKI K LEFT JOIN T_KES_MIDASHI KM ON KM.KES_GROUP_ID = K.KES_GROUP_ID"
    " LEFT JOIN T_GYOSYA G ON G.GYOSYA_ID = KM.GYOSYA_ID LEFT JOIN T_KAMOKU KA ON KA.KAMOKU_ID = K.KAMOKU_ID"
    " LEFT JOIN T_HOJO_KAMOKU HK ON HK.HOJO_KAMOKU_ID = K.HOJO_KAMOKU_ID");

// Gives a discount row a fixed item and name, as the discount statement has no item columns. The
// row must already be in append or edit state.
void markDiscount(ClientDataSet& ds)
{
    ds.fieldByName(QStringLiteral("SAIMOKU_ID")).setValue(DiscountItem);
    ds.fieldByName(QStringLiteral("SAIMOKU_CD")).setValue(highCode());
    ds.fieldByName(QStringLiteral("SAIMOKU_NAME")).setValue(kDiscountName);
    ds.fieldByName(QStringLiteral("HIN_NAME")).setValue(kDiscountName);
}

// The fields of the cost detail that a statement's columns fill, matched by name once per statement.
class DetailColumns {
public:
    // Resolves the names once so that copying a row needs no lookups. A column without a field of
    // the same name is passed over, and skip names those the caller handles itself. The object
    // keeps pointers to the dataset's fields, so it must not be used after that dataset is closed
    // or rebuilt.
    DetailColumns(const sql::Query& q, const ClientDataSet& ds, const QSet<QString>& skip = {})
    {
        for (int i = 0; i < q.columnCount(); ++i) {
            const QString& name = q.column(i).name;
            if (skip.contains(name))
                continue;
            if (Field* f = ds.field(name))
                fields_.emplace_back(i, f);
        }
    }
    // Into the row being appended, whose fields are all null to begin with.
    void copy(const sql::Query& q) const
    {
        // Nulls are not written, which relies on a freshly appended row. On a row with old values
        // they would remain.
        for (const auto& [column, field] : fields_) {
            const QVariant v = q.value(column);
            if (v.isValid() && !v.isNull())
                field->setValue(v);
        }
    }

private:
    // Column number in the statement and the field it fills; the fields belong to the dataset.
    std::vector<std::pair<int, Field*>> fields_;
};

// " AND (…)" keeping the common lines (or discounts) that can give the project a share: those on a
// sub-account whose proration account gives it one, and those of a line item with hand-set ratios of
// it. Empty (no filter) when the lists would be so long that they cost more than they save; none
// when nothing can give a share. Values are bound to the statement after preparing.
class ShareFilter {
public:
    ShareFilter(const QStringList& subAccounts, const QSet<QString>& items, const QString& alias, bool discounts)
    {
        // The limit covers both lists together: 60 sub-accounts and 41 items make 101, and the
        // filter is dropped. More rows are read then, but the result is the same because the ratio
        // of each row still decides.
        constexpr int kMaxListed = 100;
        if (subAccounts.size() + items.size() > kMaxListed)
            return;
        // Every discount is of the discount item: its hand-set ratios can take them all.
        if (discounts && !items.isEmpty())
            return;
        // Conditions are gathered here and joined by OR, since a line qualifies by its sub-account
        // or by its item.
        QStringList any;
        list(subAccounts, alias + QStringLiteral(".HOJO_KAMOKU_ID"), QStringLiteral("H"), any);
        if (!discounts)
            list(QStringList(items.begin(), items.end()), alias + QStringLiteral(".SAIMOKU_ID"), QStringLiteral("I"), any);
        // With no condition the text would be an empty pair of brackets, which is not valid SQL.
        // Ask none() before using sql(). Two sub-accounts and one item on alias D give: AND
        // (D.HOJO_KAMOKU_ID IN (:H0, :H1) OR D.SAIMOKU_ID IN (:I2)).
        none_ = any.isEmpty();
        sql_ = QStringLiteral(" AND (%1)").arg(any.join(QStringLiteral(" OR ")));
    }
    bool none() const { return none_; }
    const QString& sql() const { return sql_; }
    // Must be called on the statement built with sql(), before it is opened. Without a filter
    // there are no values and nothing is bound.
    void bind(sql::Query& q) const
    {
        for (const auto& [name, value] : values_)
            q.setParam(name, value);
    }

private:
    // An empty value stands for the column's NULL or empty text.
    void list(const QStringList& values, const QString& column, const QString& prefix, QStringList& any)
    {
        QStringList in;
        for (const QString& v : values) {
            // IN does not match a NULL column, so an empty value needs a condition of its own. The
            // bare OR is fine because the constructor puts brackets around the whole.
            if (v.isEmpty()) {
                any << QStringLiteral("%1 IS NULL OR %1 = ''").arg(column);
                continue;
            }
            // Numbered by the count of values so far over both lists, so the parameter names do
            // not collide.
            const QString name = prefix + QString::number(values_.size());
            in << QLatin1Char(':') + name;
            values_.emplace_back(name, v);
        }
        if (!in.isEmpty())
            any << QStringLiteral("%1 IN (%2)").arg(column, in.join(QStringLiteral(", ")));
    }

    QString sql_;
    // False is also the state after the early returns of the constructor: no filter means read
    // everything, not read nothing.
    bool none_ = false;
    std::vector<std::pair<QString, QString>> values_;
};

}  // namespace

// Fills the cost detail in steps: the project's own lines, its discounts, then its shares of the
// common project's costs, and finally the totals in the header. The header must be open for the
// allocation flag to be known.
void TDaityoData::GENKA_MEISAI_OPEN(const Conditions& c, const Period& p)
{
    ClientDataSet& ds = *CDS_GENKA_MEISAI;
    ds.close();
    // The filter is reset while the dataset is closed, so rows of the new project are not hidden
    // by a filter set for an earlier one.
    ds.setFilter(QString());
    ds.setFiltered(false);
    ds.setIndexFieldNames(QString());
    // The project index finds the lines; "+ 0" keeps the date index (a range of all the years) out of it.
    // The order is the dataset's index: sorting wide rows in the database costs more.
    ds.setCommandText(QStringLiteral("SELECT CAST(0 AS INTEGER) AS SORT_ID, ") + lineColumns(QStringLiteral("CAST(NULL AS VARCHAR(4))"))
                      + kLineJoins
                      + QStringLiteral(" WHERE D.SYOKEI_FLG IS NULL AND D.KOJI_ID = :KOJI_ID AND D.SYUKEI_DATE + 0 <= :E_DATE"));
    ds.clearParams();
    ds.setParam(QStringLiteral("KOJI_ID"), c.kojiId);
    ds.setParam(QStringLiteral("E_DATE"), dayStart(c.endDate()));
    ds.open();
    {
        // The inner block ends the hold on the display before the totals are taken and the cursor
        // goes to the first row.
        DisplaySuspender hold(ds);
        // The project's discounts follow the lines. Read apart and appended: as a second branch of the
        // lines' statement (UNION ALL) they made the database copy every line once more.
        sql::Query discounts(*conn_, kDiscountSelect + QStringLiteral(" WHERE K.KOJI_ID = :KOJI_ID AND K.SYUKEI_DATE <= :E_DATE"));
        discounts.setReadOnly(true);
        discounts.setParam(QStringLiteral("KOJI_ID"), c.kojiId);
        discounts.setParam(QStringLiteral("E_DATE"), dayStart(c.endDate()));
        discounts.open();
        // Neither skipped column is for the grid row: one serves to find a ratio, the other is the
        // discount's remark.
        const DetailColumns columns(discounts, ds, {QStringLiteral("ANBUN_KAMOKU_ID"), QStringLiteral("BIKOU")});
        while (discounts.next()) {
            ds.append();
            columns.copy(discounts);
            // Places the discount behind the lines; markDiscount then supplies the item columns.
            ds.fieldByName(QStringLiteral("SORT_ID")).setValue(1);
            markDiscount(ds);
            ds.post();
        }
        discounts.close();
        ds.setIndexFieldNames(GenkaMeisaiOrder);
        for (const char* f : {"NAGASA", "HABA", "SU", "JYURYO", "KAKO_SU"})
            ds.fieldByName(QString::fromLatin1(f)).setDisplayFormat(QStringLiteral(",0.####"));
        for (const char* f : {"TANKA", "KG_TANKA"})
            ds.fieldByName(QString::fromLatin1(f)).setDisplayFormat(QStringLiteral(",0.##"));
        for (const char* f : {"KINGAKU", "TAX", "KINGAKU_KOMI"})
            ds.fieldByName(QString::fromLatin1(f)).setDisplayFormat(QStringLiteral(",0"));
        ds.fieldByName(QStringLiteral("NOHIN_DATE")).setDisplayFormat(QStringLiteral("yyyy/mm/dd"));
        // A project without months has no period to share costs over, so the own lines and
        // discounts are the whole detail.
        if (!p.empty()) {
            const QString haifuFlg = CDS_DAITYO->isActive()
                                         ? CDS_DAITYO->fieldByName(QStringLiteral("HAIFU_FLG")).asString()
                                         : QString();
            CDS_GENKA_MEISAI_SYUKEI(quint16(p.sY), quint16(p.sM), quint16(p.eY), quint16(p.eM), c.kojiId, haifuFlg);
        }
    }
    // Comes last because the totals have to include the appended discounts and shares.
    GENKA_MEISAI_TOTAL_CALC();
    ds.first();
}

// Appends the project's shares of the common costs to the cost detail as rows of their own. The
// dataset must be open and already hold the project's own lines. Without allocation it resets the
// amounts of syukei_ and leaves the rows alone.
void TDaityoData::CDS_GENKA_MEISAI_SYUKEI(quint16 S_Y, quint16 S_M, quint16 E_Y, quint16 E_M, const QString& KOJI_ID,
                                          const QString& HAIFU_FLG)
{
    syukei_->setG(Amounts());
    if (HAIFU_FLG != AllocationFlag || !syukei_->HAIFU_EXEC_FLG)
        return;
    ClientDataSet& ds = *CDS_GENKA_MEISAI;
    const MonthRange range = MonthRange::of(S_Y, S_M, E_Y, E_M);
    // The engine's rule decides every share, so the rows add up to the figures of the other pages.
    const CostRun& run = costRun(KOJI_ID, range, true);
    const AllocationBasis& basis = run.basis();

    // Columns that are not copied as they stand. The amounts and quantities are first multiplied
    // by the ratio, and where a share comes to zero the field may stay null; a plain copy would
    // have left the full quantity there.
    static const QSet<QString> scaled{QStringLiteral("KINGAKU"), QStringLiteral("TAX"), QStringLiteral("KINGAKU_KOMI"),
                                      QStringLiteral("SU"),      QStringLiteral("JYURYO"), QStringLiteral("KAKO_SU"),
                                      QStringLiteral("ANBUN_KAMOKU_ID"), QStringLiteral("BIKOU")};
    Field& fKingaku = ds.fieldByName(QStringLiteral("KINGAKU"));
    Field& fTax = ds.fieldByName(QStringLiteral("TAX"));
    Field& fKomi = ds.fieldByName(QStringLiteral("KINGAKU_KOMI"));
    Field& fSu = ds.fieldByName(QStringLiteral("SU"));
    Field& fJyuryo = ds.fieldByName(QStringLiteral("JYURYO"));
    Field& fKakoSu = ds.fieldByName(QStringLiteral("KAKO_SU"));
    Field& fSortId = ds.fieldByName(QStringLiteral("SORT_ID"));
    Field& fHaifuFlg = ds.fieldByName(QStringLiteral("HAIFU_FLG"));
    Field& fBikou = ds.fieldByName(QStringLiteral("DENPYO_BIKOU"));
    // The share goes through AllocationBasis::share rather than a multiplication here, so amounts
    // are treated by the one rule.
    auto setShare = [](Field& f, const QVariant& v, const Ratio& r) {
        f.setValue(AllocationBasis::share(Money(v.toDouble()).orZero(), r).toDouble());
    };
    // Serves lines and discounts alike. The discount statement has no item or quantity columns, so
    // their indexes are used in the branch for lines and nowhere else.
    auto appendShares = [&](sql::Query& q, bool discount) {
        const int cDate = q.columnIndex(QStringLiteral("SYUKEI_DATE"));
        const int cItem = q.columnIndex(QStringLiteral("SAIMOKU_ID"));
        const int cAnbun = q.columnIndex(QStringLiteral("ANBUN_KAMOKU_ID"));
        const int cKingaku = q.columnIndex(QStringLiteral("KINGAKU"));
        const int cTax = q.columnIndex(QStringLiteral("TAX"));
        const int cKomi = q.columnIndex(QStringLiteral("KINGAKU_KOMI"));
        const int cSu = q.columnIndex(QStringLiteral("SU"));
        const int cJyuryo = q.columnIndex(QStringLiteral("JYURYO"));
        const int cKakoSu = q.columnIndex(QStringLiteral("KAKO_SU"));
        const int cBikou = q.columnIndex(QStringLiteral("BIKOU"));
        const DetailColumns columns(q, ds, scaled);
        while (q.next()) {
            const QDate month = q.value(cDate).toDateTime().date();
            // The ratio depends on month, item, proration account and project. A discount has no
            // item of its own in the table and is looked up under DiscountItem.
            const QString item = discount ? DiscountItem : q.value(cItem).toString();
            const int anbun = prorationAccount(q.value(cAnbun).toString());
            const Ratio r = basis.ratio(monthKey(month), item, anbun, KOJI_ID);
            // Rows that give the project nothing are dropped here. This also covers rows let
            // through because the filter was dropped or is wider than the month's ratios.
            if (!r.givesShare())
                continue;
            ds.append();
            columns.copy(q);
            fSortId.setValue(discount ? 1 : 0);
            // Marks the row as allocated. The project's own lines have null in this column.
            fHaifuFlg.setValue(AllocationFlag);
            setShare(fKingaku, q.value(cKingaku), r);
            setShare(fTax, q.value(cTax), r);
            setShare(fKomi, q.value(cKomi), r);
            if (discount) {
                markDiscount(ds);
                // A discount has no quantity in its table and is shown as one unit. It is not
                // scaled by the ratio.
                fSu.setValue(1.0);
                fBikou.setValue(q.value(cBikou));
            } else {
                // A missing quantity reads as 0, and a zero share is left null, so the column
                // stays blank instead of showing 0.
                for (const auto& [field, column] : {std::pair<Field*, int>{&fSu, cSu}, {&fJyuryo, cJyuryo}}) {
                    const Money v = AllocationBasis::share(Money(q.value(column).toDouble()), r);
                    if (v != Money::zero())
                        field->setValue(v.toDouble());
                }
                // Unlike the two quantities above, a value present in the line is written even
                // when its share is zero; a null stays null.
                const QVariant kako = q.value(cKakoSu);
                if (kako.isValid() && !kako.isNull())
                    fKakoSu.setValue(AllocationBasis::share(Money(kako.toDouble()), r).toDouble());
            }
            ds.post();
        }
    };

    // Only the common lines and discounts that can give the project a share are read.
    QStringList subAccounts;
    {
        // When no account gives the project an automatic share, the sub-account table is not read
        // and the list stays empty. The lines can then qualify by hand-set items alone.
        const QSet<int> accounts = basis.automaticAccounts(KOJI_ID);
        if (!accounts.isEmpty()) {
            sql::Query h(*conn_, QStringLiteral("SELECT HOJO_KAMOKU_ID, ANBUN_KAMOKU_ID FROM T_HOJO_KAMOKU"));
            h.setReadOnly(true);
            h.open();
            while (h.next())
                if (accounts.contains(prorationAccount(h.value(1).toString())))
                    subAccounts << h.value(0).toString();
        }
    }
    // Items with ratios set by hand for this project. They count even when the line's sub-account
    // gives no share.
    const QSet<QString> items = basis.handSetItems(KOJI_ID);
    const QDateTime s = dayStart(range.firstDay()), e = dayStart(range.lastDay());
    // The common project's lines or discounts of the period that pass the filter, each with its share.
    auto readShares = [&](const QString& sql, const ShareFilter& filter, bool discount) {
        // The filter text goes in front of ORDER BY, extending the WHERE clause that the passed
        // statement must end with. That statement must also use the parameters KOJI_ID, S_DATE and
        // E_DATE, as they are bound below.
        sql::Query q(*conn_, sql + filter.sql() + (discount ? QStringLiteral(" ORDER BY K.SYUKEI_DATE")
                                                            : QStringLiteral(" ORDER BY D.SYUKEI_DATE")));
        q.setReadOnly(true);
        q.setParam(QStringLiteral("KOJI_ID"), CommonProject);
        q.setParam(QStringLiteral("S_DATE"), s);
        q.setParam(QStringLiteral("E_DATE"), e);
        filter.bind(q);
        q.open();
        appendShares(q, discount);
    };
    const ShareFilter lineFilter(subAccounts, items, QStringLiteral("D"), false);
    if (!lineFilter.none())
        readShares(QStringLiteral("SELECT ") + lineColumns(QStringLiteral("CAST(NULL AS VARCHAR(4))"))
                       + QStringLiteral(", HK.ANBUN_KAMOKU_ID") + kLineJoins
                       + QStringLiteral(" WHERE D.SYOKEI_FLG IS NULL AND D.KOJI_ID = :KOJI_ID"
                                        " AND D.SYUKEI_DATE BETWEEN :S_DATE AND :E_DATE"),
                   lineFilter, false);
    // Of the hand-set items only DiscountItem matters to discounts. If it is there, the filter is
    // dropped and the discounts of the period are all read; if not, the sub-accounts decide.
    const ShareFilter discountFilter(subAccounts, items.contains(DiscountItem) ? QSet<QString>{DiscountItem} : QSet<QString>(),
                                     QStringLiteral("K"), true);
    if (!discountFilter.none())
        readShares(kDiscountSelect + QStringLiteral(" WHERE K.KOJI_ID = :KOJI_ID AND K.SYUKEI_DATE BETWEEN :S_DATE AND :E_DATE"),
                   discountFilter, true);
}

// An empty text switches filtering off. The totals are taken afterwards because they follow the
// rows that pass the filter.
void TDaityoData::GENKA_MEISAI_FILTER_ON(const QString& filter)
{
    CDS_GENKA_MEISAI->setFilter(filter);
    CDS_GENKA_MEISAI->setFiltered(!filter.isEmpty());
    GENKA_MEISAI_TOTAL_CALC();
}

void TDaityoData::GENKA_MEISAI_FILTER_OFF()
{
    CDS_GENKA_MEISAI->setFilter(QString());
    CDS_GENKA_MEISAI->setFiltered(false);
    GENKA_MEISAI_TOTAL_CALC();
}

// Sums the visible rows and stores the result in the header. It has to be called after any change
// to the rows or the filter, as nothing else refreshes these three fields.
void TDaityoData::GENKA_MEISAI_TOTAL_CALC()
{
    Money k = Money::zero(), t = Money::zero(), komi = Money::zero();
    if (CDS_GENKA_MEISAI->isActive()) {
        // The walk runs on a clone that keeps filter and order, so the user's place in the grid
        // does not move.
        auto walk = CDS_GENKA_MEISAI->clone(ClientDataSet::CloneMode::KeepView);
        const Field& fk = walk->fieldByName(QStringLiteral("KINGAKU"));
        const Field& ft = walk->fieldByName(QStringLiteral("TAX"));
        const Field& fkomi = walk->fieldByName(QStringLiteral("KINGAKU_KOMI"));
        for (walk->first(); !walk->eof(); walk->next()) {
            k += fk.asMoney().orZero();
            t += ft.asMoney().orZero();
            komi += fkomi.asMoney().orZero();
        }
    }
    if (!CDS_DAITYO->isActive() || CDS_DAITYO->isEmpty())
        return;
    // Zeros are written too, unlike the totals of the grids: a filter that matches no row must
    // replace the sums of the filter before it.
    CDS_DAITYO->edit();
    setMoney(*CDS_DAITYO, QStringLiteral("MEISAI_KINGAKU"), k);
    setMoney(*CDS_DAITYO, QStringLiteral("MEISAI_TAX"), t);
    setMoney(*CDS_DAITYO, QStringLiteral("MEISAI_KINGAKU_KOMI"), komi);
    CDS_DAITYO->post();
}

// --- invoice and receipt lines

void TDaityoData::readKinds()
{
    // Fills both lists in code order. The ids become parts of field names in the invoice and
    // receipt lines, and the order of the lists is the order of those columns.
    contractKinds.clear();
    receiptKinds.clear();
    sql::Query k(*conn_, QStringLiteral("SELECT K_KUBUN_ID, K_KUBUN_CD, K_KUBUN FROM T_KEIYAKU_KUBUN ORDER BY K_KUBUN_CD"));
    k.setReadOnly(true);
    k.open();
    while (k.next())
        contractKinds << Kind{k.value(0).toString(), k.value(1).toString(), k.value(2).toString()};
    sql::Query n(*conn_, QStringLiteral("SELECT N_KUBUN_ID, N_KUBUN_CD, N_KUBUN FROM T_NYUKIN_KUBUN ORDER BY N_KUBUN_CD"));
    n.setReadOnly(true);
    n.open();
    while (n.next())
        receiptKinds << Kind{n.value(0).toString(), n.value(1).toString(), n.value(2).toString()};
}

// Lists contracts (SORT_ID 0), invoices (1) and receipts (2) as rows of one dataset, then has
// CALC_KOJI_SEIKYU_MEISAI add the totals. Beside the plain amounts there is a pair of columns for
// each contract and receipt kind, named by its id.
void TDaityoData::KOJI_SEIKYU_MEISAI_OPEN(const Conditions& c)
{
    // Read afresh at each build: a kind added since the start has its field.
    readKinds();
    ClientDataSet& ds = *CDS_KOJI_SEIKYU_MEISAI;
    ds.close();
    ds.setIndexFieldNames(QString());
    QStringList kindFields;
    for (const Kind& k : contractKinds)
        kindFields << QStringLiteral("KEIYAKU") + k.id << QStringLiteral("KEIYAKU") + k.id + kKomi;
    for (const Kind& k : receiptKinds)
        kindFields << QStringLiteral("NYUKIN") + k.id << QStringLiteral("NYUKIN") + k.id + kKomi;
    // The comma belongs to the optional part: without kinds the select must end at the fixed
    // columns.
    const QString kinds = kindFields.isEmpty() ? QString() : QStringLiteral(", ") + nulls(kindFields);
    // These and the kind columns go into both halves of the UNION ALL, which pairs columns by
    // position. A column added to one half has to be added at the same place in the other.
    const QStringList rest{QStringLiteral("NYUKIN"), QStringLiteral("NYUKIN_KOMI"), QStringLiteral("NEBIKI"),
                           QStringLiteral("NEBIKI_KOMI")};
    // Invoices whose contract was deleted are kept, as the contract grid keeps them.
    ds.setCommandText(
        QStringLiteral("SELECT K.K_ID, K.K_CD, K.K_ID AS SEIKYU_ID, K.K_DATE AS SEIKYU_DATE, K.K_NAME, K.K_DATE, K.K_KUBUN_ID,"
                       " KK.K_KUBUN_CD, KK.K_KUBUN, K.K_BIKOU, CAST(0 AS INTEGER) AS SORT_ID, CAST(0 AS INTEGER) AS SYOKEI_ID,"
                       " K.K_MONEY AS KEIYAKU, K.K_MONEY_KOMI AS KEIYAKU_KOMI, CAST(NULL AS DOUBLE PRECISION) AS SEIKYU,"
                       " CAST(NULL AS DOUBLE PRECISION) AS SEIKYU_KOMI, ")
        + nulls(rest) + kinds
        + QStringLiteral(" FROM T_KEIYAKU K, T_KEIYAKU_KUBUN KK WHERE K.K_KUBUN_ID = KK.K_KUBUN_ID AND K.KOJI_ID = :KOJI_ID1"
                         " AND K.K_DATE <= :E_DATE1"
                         " UNION ALL SELECT S.K_ID, K.K_CD, S.SEIKYU_ID, S.SEIKYU_DATE, K.K_NAME, K.K_DATE, K.K_KUBUN_ID,"
                         " KK.K_KUBUN_CD, KK.K_KUBUN, S.BIKOU2, CAST(1 AS INTEGER), CAST(0 AS INTEGER),"
                         " CAST(NULL AS DOUBLE PRECISION), CAST(NULL AS DOUBLE PRECISION), S.S_SYOKEI, S.S_GOKEI, ")
        + nulls(rest) + kinds
        + QStringLiteral(" FROM T_S_MIDASHI S LEFT JOIN T_KEIYAKU K ON K.K_ID = S.K_ID"
                         " LEFT JOIN T_KEIYAKU_KUBUN KK ON KK.K_KUBUN_ID = K.K_KUBUN_ID"
                         " WHERE S.KOJI_ID = :KOJI_ID2 AND S.SEIKYU_DATE <= :E_DATE2 ORDER BY 8, 2, 12, 4, 11, 3"));
    // The two halves of the statement have their own parameter names, so project and end date are
    // set twice.
    ds.clearParams();
    ds.setParam(QStringLiteral("KOJI_ID1"), c.kojiId);
    ds.setParam(QStringLiteral("KOJI_ID2"), c.kojiId);
    ds.setParam(QStringLiteral("E_DATE1"), dayStart(c.endDate()));
    ds.setParam(QStringLiteral("E_DATE2"), dayStart(c.endDate()));
    ds.open();
    formatAmounts(ds);
    ds.fieldByName(QStringLiteral("SEIKYU_DATE")).setDisplayFormat(QStringLiteral("yyyy/mm/dd"));
    DisplaySuspender hold(ds);

    // Repeats the amount of a contract in the column of its kind. Invoices are passed over, and so
    // is a kind that has no field. It is done before the index is set.
    for (ds.first(); !ds.eof(); ds.next()) {
        if (ds.fieldByName(QStringLiteral("SORT_ID")).asInt() != 0)
            continue;
        const QString k = ds.fieldByName(QStringLiteral("K_KUBUN_ID")).asString();
        if (!ds.field(QStringLiteral("KEIYAKU") + k))
            continue;
        ds.edit();
        ds.fieldByName(QStringLiteral("KEIYAKU") + k).setValue(ds.fieldByName(QStringLiteral("KEIYAKU")).value());
        ds.fieldByName(QStringLiteral("KEIYAKU") + k + kKomi).setValue(ds.fieldByName(QStringLiteral("KEIYAKU_KOMI")).value());
        ds.post();
    }
    // The same order as the ORDER BY of the statement. SYOKEI_ID stands before the date, so the
    // total rows (1 to 3) follow the entries (0) of their contract whatever their dates.
    ds.setIndexFieldNames(QStringLiteral("K_KUBUN_CD;K_CD;SYOKEI_ID;SEIKYU_DATE;SORT_ID;SEIKYU_ID"));

    // The left joins keep receipts whose contract is gone; their contract columns are then null.
    sql::Query rec(*conn_, QStringLiteral("SELECT N.N_GROUP_ID, N.K_ID, N.N_KUBUN_ID, N.NYUKIN, N.NYUKIN_KOMI, NM.NYUKIN_DATE,"
                                          " K.K_CD, K.K_NAME, K.K_KUBUN_ID, KK.K_KUBUN_CD, KK.K_KUBUN"
                                          " FROM T_NYUKIN N JOIN T_N_MIDASHI NM ON NM.N_GROUP_ID = N.N_GROUP_ID"
                                          " LEFT JOIN T_KEIYAKU K ON K.K_ID = N.K_ID"
                                          " LEFT JOIN T_KEIYAKU_KUBUN KK ON KK.K_KUBUN_ID = K.K_KUBUN_ID"
                                          " WHERE N.KOJI_ID = :KOJI_ID AND NM.NYUKIN_DATE <= :E_DATE"
                                          " ORDER BY N.K_ID, NM.NYUKIN_DATE, N.N_GROUP_ID"));
    rec.setReadOnly(true);
    rec.setParam(QStringLiteral("KOJI_ID"), c.kojiId);
    rec.setParam(QStringLiteral("E_DATE"), dayStart(c.endDate()));
    rec.open();
    while (rec.next()) {
        const QString r = rec.value(2).toString();
        const Money n = Money(rec.value(3).toDouble()), nk = Money(rec.value(4).toDouble());
        // One receipt can consist of several records, one for each kind. Those with the same group
        // and contract are merged into one row: 900 by one kind and 100 by another show as NYUKIN
        // 1000, with 900 and 100 in the kind columns. For receipts SEIKYU_ID holds the N_GROUP_ID.
        if (ds.locate(QStringLiteral("SORT_ID;SYOKEI_ID;SEIKYU_ID;K_ID"), {2, 0, rec.value(0), rec.value(1)})) {
            ds.edit();
        } else {
            ds.append();
            ds.fieldByName(QStringLiteral("K_ID")).setValue(rec.value(1));
            ds.fieldByName(QStringLiteral("K_CD")).setValue(rec.value(6));
            ds.fieldByName(QStringLiteral("SEIKYU_ID")).setValue(rec.value(0));
            ds.fieldByName(QStringLiteral("SEIKYU_DATE")).setValue(rec.value(5));
            ds.fieldByName(QStringLiteral("K_NAME")).setValue(rec.value(7));
            ds.fieldByName(QStringLiteral("K_KUBUN_ID")).setValue(rec.value(8));
            ds.fieldByName(QStringLiteral("K_KUBUN_CD")).setValue(rec.value(9));
            ds.fieldByName(QStringLiteral("K_KUBUN")).setValue(rec.value(10));
            ds.fieldByName(QStringLiteral("SORT_ID")).setValue(2);
            ds.fieldByName(QStringLiteral("SYOKEI_ID")).setValue(0);
        }
        // A kind without a column is left out of the breakdown, but its money still counts in
        // NYUKIN below.
        if (ds.field(QStringLiteral("NYUKIN") + r)) {
            setMoney(ds, QStringLiteral("NYUKIN") + r, money(ds, QStringLiteral("NYUKIN") + r) + n);
            setMoney(ds, QStringLiteral("NYUKIN") + r + kKomi, money(ds, QStringLiteral("NYUKIN") + r + kKomi) + nk);
        }
        setMoney(ds, QStringLiteral("NYUKIN"), money(ds, QStringLiteral("NYUKIN")) + n);
        setMoney(ds, QStringLiteral("NYUKIN_KOMI"), money(ds, QStringLiteral("NYUKIN_KOMI")) + nk);
        ds.post();
    }
    rec.close();
    // Runs after the receipts are in, because it sums the rows as they stand.
    CALC_KOJI_SEIKYU_MEISAI(!c.taxIncluded);
    ds.first();
}

// Adds total rows for the contracts and for the project. With nuki set there are three rows:
// subtotal, tax and total; without it just the total.
void TDaityoData::CALC_KOJI_SEIKYU_MEISAI(bool nuki)
{
    ClientDataSet& ds = *CDS_KOJI_SEIKYU_MEISAI;
    const QStringList amounts = doubleFields(ds);
    struct Group {
        QVariant kId, kCd, kKubunId, kKubunCd;
        QHash<QString, Money> total;
    };
    // A new group begins when K_ID changes from one row to the next, so this relies on the index
    // keeping a contract's rows together. The rows are appended after the walk; otherwise it would
    // meet its own totals and count them again.
    QList<Group> groups;
    QHash<QString, Money> project;
    for (ds.first(); !ds.eof(); ds.next()) {
        const QVariant kId = ds.fieldByName(QStringLiteral("K_ID")).value();
        if (groups.isEmpty() || groups.last().kId != kId)
            groups << Group{kId, ds.fieldByName(QStringLiteral("K_CD")).value(),
                            ds.fieldByName(QStringLiteral("K_KUBUN_ID")).value(),
                            ds.fieldByName(QStringLiteral("K_KUBUN_CD")).value(), {}};
        for (const QString& f : amounts) {
            const Money v = money(ds, f);
            groups.last().total[f] = groups.last().total.value(f, Money::zero()) + v;
            project[f] = project.value(f, Money::zero()) + v;
        }
    }
    // Contracts use a sortBase of 3 and the project 6, giving SORT_ID 3 to 5 and 6 to 8. The base
    // also picks the caption of the last row. A contract's rows carry its own codes, so the index
    // places them with its entries.
    auto totals = [&](const QVariant& kId, const QVariant& kCd, const QVariant& kubunId, const QVariant& kubunCd,
                      const QHash<QString, Money>& t, int sortBase, const QString& firstName) {
        static const QString ids[] = {QStringLiteral("9999999997"), QStringLiteral("9999999998"),
                                      QStringLiteral("9999999999")};
        const QString names[] = {firstName, kTax, sortBase == 3 ? QStringLiteral("合　　　　 計") : kTotal};
        for (int kind = nuki ? 0 : 2; kind < 3; ++kind) {
            ds.append();
            ds.fieldByName(QStringLiteral("K_ID")).setValue(kId);
            ds.fieldByName(QStringLiteral("K_CD")).setValue(kCd);
            ds.fieldByName(QStringLiteral("K_KUBUN_ID")).setValue(kubunId);
            ds.fieldByName(QStringLiteral("K_KUBUN_CD")).setValue(kubunCd);
            ds.fieldByName(QStringLiteral("SEIKYU_ID")).setValue(ids[kind]);
            ds.fieldByName(QStringLiteral("K_NAME")).setValue(names[kind]);
            ds.fieldByName(QStringLiteral("SORT_ID")).setValue(sortBase + kind);
            ds.fieldByName(QStringLiteral("SYOKEI_ID")).setValue(kind + 1);
            for (const QString& f : amounts)
                setMoney(ds, f, summaryValue(kind, f, t));
            ds.post();
        }
    };
    for (const Group& g : groups)
        totals(g.kId, g.kCd, g.kKubunId, g.kKubunCd, g.total, 3, kSubtotal);
    // The high codes put the project's totals behind those of the contracts.
    totals(QStringLiteral("9999999999"), highCode(), QStringLiteral("9999999999"), highCode(), project, 6,
           QStringLiteral("工　 事　 計"));
    ds.first();
}

// --- the run

const CostRun& TDaityoData::costRun(const QString& kojiId, MonthRange range, bool withCommon)
{
    if (run_ && run_->range().first == range.first && run_->range().last == range.last && runProject_ == kojiId &&
        runTaxBasis_ == syukei_->HaifuTaxFlg && (runWithCommon_ || !withCommon))
        return *run_;
    RunOptions o;
    o.taxIncludedBasis = RunOptions::taxIncluded(syukei_->HaifuTaxFlg);
    o.allocate = true;
    o.byWorkType = true;
    o.withCommon = withCommon;
    o.onlyProject = kojiId;
    o.narrowBasis = true;
    // The old run is let go before loading. If the load throws, there is no run left that could be
    // taken for the new one.
    run_.reset();
    run_ = CostRun::load(*conn_, range, o);
    // Remembered after a successful load, together with the project and the tax basis, for the
    // comparison at the top.
    runWithCommon_ = withCommon;
    runProject_ = kojiId;
    runTaxBasis_ = syukei_->HaifuTaxFlg;
    return *run_;
}

TDaityoData::RunResult TDaityoData::run(const Conditions& c)
{
    // Drops the run of the last build, so that the cost figures are read again even when project
    // and range are the same.
    run_.reset();
    // Set before the datasets are opened, since the work-type grid and the cost detail both read
    // this flag from syukei_.
    syukei_->HAIFU_EXEC_FLG = c.allocate;
    DATASET_CLOSE();
    RunResult r;
    try {
        // The order is fixed: the header takes the totals of the later steps, and the period is
        // needed by the work types and the cost detail.
        DAITYO_OPEN(c);
        r.deliveryPlaces = NOHINSAKI_READ(c);
        r.period = CALC_DENPYO_KIKAN(c);
        KOJI_SEIKYU_OPEN(c);
        r.workTypes = KOSYU_GENKA_OPEN(c, r.period);
        GENKA_MEISAI_OPEN(c, r.period);
    } catch (...) {
        // A run given up (a failure, the program's stop) shows no half of a ledger.
        DATASET_CLOSE();
        run_.reset();
        throw;
    }
    return r;
}

// Looks a project up by its code and returns its id and name; the short name is preferred, and
// KOJI_NAME1 stands in when it is null or empty. An unknown code gives an empty Project.
TDaityoData::Project TDaityoData::findProject(const QString& code)
{
    sql::Query q(*conn_, QStringLiteral("SELECT KOJI_ID, COALESCE(NULLIF(KOJI_NAME_S, ''), KOJI_NAME1) FROM T_KOJI"
                                        " WHERE KOJI_CD = :CD"));
    q.setReadOnly(true);
    q.setParam(QStringLiteral("CD"), code);
    q.open();
    if (!q.next())
        return {};
    const QString id = q.value(0).toString();
    // These three ids are answered like an unknown code, so they cannot be chosen as the project
    // of a ledger.
    if (id == QStringLiteral("0000000000") || id == QStringLiteral("0000000001") || id == QStringLiteral("0000000002"))
        return {};
    return {id, q.value(1).toString()};
}

// The way back from an id to its code; an unknown id gives an empty string.
QString TDaityoData::projectCode(const QString& kojiId)
{
    sql::Query q(*conn_, QStringLiteral("SELECT KOJI_CD FROM T_KOJI WHERE KOJI_ID = :ID"));
    q.setReadOnly(true);
    q.setParam(QStringLiteral("ID"), kojiId);
    q.open();
    return q.next() ? q.value(0).toString() : QString();
}
