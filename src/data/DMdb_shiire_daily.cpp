// Daily reports: the save of one report's lines, the report list, and the
// labour-cost difference table of the fiscal year.
#include "DMdb_shiire.h"

#include "SlipRules.h"
#include "WhereClause.h"

#include <dataset/SaveBatch.h>
#include <dataset/DataSetError.h>
#include <dataset/DisplaySuspender.h>

#include <QDebug>

#include <map>

namespace {

using namespace Qt::StringLiterals;

// ROUMU_SAGAKU_OPEN binds this to KAMOKU_ID and writes the sums it finds over NYURYOKU, so another
// value here would also change the figures of years already stored, once they are opened and saved
// again.
const QString kLabourAccount = u"430"_s;

}  // namespace

// Expects CDS_NIPPO to exist already and only adds totals and formats to it; the report list and
// the difference table are created here, owned by this object. Column formats are set after each
// open, and a column that the result lacks is skipped.
void TDM_db_shiire::createDailyDataSets()
{
    CDS_NIPPO->addField(FieldDef::aggregate(u"SUM_SU"_s, u"SUM(SU)"_s)).setDisplayFormat(u",0.00##"_s);
    CDS_NIPPO->addField(FieldDef::aggregate(u"SUM_NINKU"_s, u"SUM(NINKU)"_s)).setDisplayFormat(u",0.0"_s);
    CDS_NIPPO->afterOpen.add([](ClientDataSet& ds) {
        if (Field* f = ds.field(u"SU"_s)) {
            // Grouped with two to four decimals on display, without grouping while typing: 1234.5
            // shows as 1,234.50 and is edited as 1234.5.
            f->setDisplayFormat(u",0.00##"_s);
            f->setEditFormat(u"0.####"_s);
        }
        if (Field* f = ds.field(u"NINKU"_s))
            f->setDisplayFormat(u",0.0"_s);
    });

    CDS_Q_NIPPO = new ClientDataSet(conn_, this);
    CDS_Q_NIPPO->addField(FieldDef::inMemory(u"SORT_COLUMN"_s, FieldType::Int32));
    CDS_Q_NIPPO->addField(FieldDef::aggregate(u"SUM_SU"_s, u"SUM(SU)"_s)).setDisplayFormat(u",0.00##"_s);
    // Skipping the four characters of "SUM_" leaves the column name, so "SUM_TAX" becomes the
    // expression SUM(TAX). A name added here must keep that prefix.
    for (const char* sum : {"SUM_KINGAKU", "SUM_TAX", "SUM_KINGAKU_KOMI"})
        CDS_Q_NIPPO->addField(FieldDef::aggregate(QString::fromLatin1(sum), u"SUM(%1)"_s.arg(QString::fromLatin1(sum + 4))))
            .setDisplayFormat(u",0.##"_s);
    CDS_Q_NIPPO->afterOpen.add([](ClientDataSet& ds) {
        if (Field* f = ds.field(u"DENPYO_GROUP_ID"_s))
            f->onGetText = [](const Field& x, bool) {
                // "なし" rows (workers without a report) keep their word; numbers lose their zeros.
                const QString g = GROUP_IDGetText(x.value());
                return g.isEmpty() ? x.asString() : g;
            };
        if (Field* f = ds.field(u"SU"_s))
            f->setDisplayFormat(u",0.00##"_s);
        for (const char* m : {"KINGAKU", "TAX", "KINGAKU_KOMI"})
            if (Field* f = ds.field(QString::fromLatin1(m)))
                f->setDisplayFormat(u",0.##"_s);
    });

    CDS_ROUMU_SAGAKU = new ClientDataSet(conn_, this);
    CDS_ROUMU_SAGAKU->setUpdateTable(u"T_ROUMU_SAGAKU"_s);
    CDS_ROUMU_SAGAKU->setKeyFields(u"NEN;TSUKI"_s);
    // With WhereAll the update looks for the row by the values as read, not just by NEN and TSUKI.
    // A month that another user saved in between then matches no row and is not overwritten.
    CDS_ROUMU_SAGAKU->setUpdateMode(ClientDataSet::UpdateMode::WhereAll);
    CDS_ROUMU_SAGAKU->addField(FieldDef::calculated(u"SAGAKU"_s, FieldType::Money)).setDisplayFormat(u",0"_s);
    // A total skips empty amounts and is itself empty (on the screen and on paper) where its column is
    // empty in every month; the difference's total from the stored amounts, as each row's difference is,
    // empty only where all three are.
    auto total = [this](const QString& name, const QString& expression) {
        FieldDef d = FieldDef::aggregate(name, expression);
        d.blankWithoutValues = true;
        CDS_ROUMU_SAGAKU->addField(d).setDisplayFormat(u",0"_s);
    };
    for (const char* sum : {"SUM_NYURYOKU", "SUM_SHIHARAI", "SUM_SYOYO"})
        total(QString::fromLatin1(sum), u"SUM(%1)"_s.arg(QString::fromLatin1(sum + 4)));
    total(u"SUM_SAGAKU"_s, u"SUM(NYURYOKU) - SUM(SHIHARAI) - SUM(SYOYO)"_s);
    CDS_ROUMU_SAGAKU->afterOpen.add([](ClientDataSet& ds) {
        for (const char* m : {"NYURYOKU", "SHIHARAI", "SYOYO"})
            if (Field* f = ds.field(QString::fromLatin1(m))) {
                f->setDisplayFormat(u",0"_s);
                f->setEditFormat(u"0"_s);
            }
    });
    CDS_ROUMU_SAGAKU->beforeInsert.add([this](ClientDataSet& d) { CDS_ROUMU_SAGAKUBeforeInsert(d); });
    CDS_ROUMU_SAGAKU->onCalcFields.add([this](ClientDataSet& d) { CDS_ROUMU_SAGAKUCalcFields(d); });
}

// ------------------------------------------------------------------------------------------------
// One report's lines

bool TDM_db_shiire::NIPPO_COMMIT(int year, int month, const QDate& denpyoDate, const QString& shimegoFlg)
{
    // A daily report is never linked to a payment.
    return commitSlipLines(*CDS_NIPPO, 28, QVariant(), year, month, denpyoDate, shimegoFlg, "daily report");
}

// Reads the slip's codes and names in one query and copies them to the lines by DENPYO_ID. The
// slip number must be set and the lines loaded beforehand. The names belong to the ids stored in
// T_DENPYO, not to ids changed in memory since; a line not yet stored finds no match and stays as
// it is. The outer joins keep lines that lack, say, a work type, whose code and name then come
// back empty.
void TDM_db_shiire::A_CALC_FIELD_SET(ClientDataSet& ds)
{
    sql::Query q(*conn_, u"SELECT D.DENPYO_ID, H.HIN_CD, H.HIN_NAME, K.KOJI_CD, K.KOJI_NAME_S, KS.KOSYU_CD, KS.KOSYU_NAME, "
                         "T.TAX_NAME, S.SAIMOKU_CD, S.SAIMOKU_NAME FROM T_DENPYO D "
                         "LEFT OUTER JOIN T_HINMEI H ON D.HIN_ID = H.HIN_ID LEFT OUTER JOIN T_KOJI K ON D.KOJI_ID = K.KOJI_ID "
                         "LEFT OUTER JOIN T_KOSYU KS ON D.KOSYU_ID = KS.KOSYU_ID LEFT OUTER JOIN T_TAX T ON D.TAX_ID = T.TAX_ID "
                         "LEFT OUTER JOIN T_SAIMOKU S ON D.SAIMOKU_ID = S.SAIMOKU_ID "
                         "WHERE D.DENPYO_GROUP_ID = :DENPYO_GROUP_ID ORDER BY D.DENPYO_ID"_s);
    q.setParam(u"DENPYO_GROUP_ID"_s, denpyoGroupId_);
    q.open();
    // The order must follow the SELECT list: column 0 is DENPYO_ID, so names[0], HIN_CD, takes
    // column 1 and names[8], SAIMOKU_NAME, takes column 9. A new column needs its place in both
    // lists and a higher bound in both loops.
    static const char* const names[] = {"HIN_CD", "HIN_NAME", "KOJI_CD", "KOJI_NAME_S", "KOSYU_CD", "KOSYU_NAME", "TAX_NAME",
                                        "SAIMOKU_CD", "SAIMOKU_NAME"};
    QHash<QString, QVariantList> byId;
    while (q.next()) {
        QVariantList v;
        for (int i = 1; i <= 9; ++i)
            v << q.value(i);
        byId.insert(q.value(0).toString(), v);
    }
    q.close();
    DisplaySuspender quiet(ds);
    for (ds.first(); !ds.eof(); ds.next()) {
        const auto it = byId.constFind(ds.fieldByName(u"DENPYO_ID"_s).asString());
        if (it == byId.cend())
            continue;
        ds.edit();
        // A field the dataset does not have is passed over, and so is a lookup field, which draws
        // its value from its lookup source rather than from an assignment.
        for (int i = 0; i < 9; ++i)
            if (Field* f = ds.field(QString::fromLatin1(names[i])); f && f->kind() != FieldKind::Lookup)
                f->setValue(it->at(i));
        ds.post();
    }
    // The loop has moved the cursor, so the dataset is left on its first line, not on the line it
    // had before the call.
    ds.first();
}

// ------------------------------------------------------------------------------------------------
// The report list

QStringList TDM_db_shiire::kanaOfTab(const QString& tab)
{
    // Voiced and half-voiced kana are listed with their plain row because LIKE compares the first
    // character as written: a name starting with が would be missed under か otherwise.
    static const std::map<QString, QString> kana = {
        {u"あ"_s, u"あいうえお"_s},           {u"か"_s, u"かきくけこがぎぐげご"_s},
        {u"さ"_s, u"さしすせそざじずぜぞ"_s}, {u"た"_s, u"たちつてとだぢづでど"_s},
        {u"な"_s, u"なにぬねの"_s},           {u"は"_s, u"はひふへほばびぶべぼぱぴぷぺぽ"_s},
        {u"ま"_s, u"まみむめも"_s},           {u"や"_s, u"やゆよ"_s},
        {u"ら"_s, u"らりるれろ"_s},           {u"わ"_s, u"わをん"_s},
    };
    // An unknown tab gives an empty list just as an empty one does, and NIPPO_LIST_OPEN then sets
    // no condition on the name.
    const auto it = kana.find(tab);
    QStringList out;
    if (it != kana.end())
        for (const QChar c : it->second)
            out << QString(c);
    return out;
}

// Builds one statement, text and parameters together in s, and opens CDS_Q_NIPPO on it. The
// WhereClause appends to the end of the text as it stands, so the order of the steps matters: the
// conditions on reports must come before GROUP BY, those on workers without a report after the
// second SELECT.
void TDM_db_shiire::NIPPO_LIST_OPEN(const NippoListConditions& c)
{
    const QStringList kana = kanaOfTab(c.kanaTab);
    auto kanaCondition = [&](const QString& column) {
        QStringList parts;
        QVariantMap values;
        for (int i = 0; i < kana.size(); ++i) {
            // One test for each kana: や gives three, KANA0 to KANA2, with the values や%, ゆ% and
            // よ%.
            parts << u"%1 LIKE :KANA%2"_s.arg(column).arg(i);
            values.insert(u"KANA%1"_s.arg(i), kana.at(i) + u"%"_s);
        }
        // The parentheses keep the OR chain together when it is joined to the other conditions
        // with AND.
        return std::pair{u"("_s + parts.join(u" OR "_s) + u")"_s, values};
    };

    ListStatement s;
    // Grouping is by slip number alone, so header columns go through MAX; the save stamps the same
    // header on every line of a slip, which makes MAX return that common value. The inner join
    // leaves out lines whose GYOSYA_ID has no row in T_GYOSYA.
    s.text = u"SELECT D.DENPYO_GROUP_ID, MAX(D.SHIMEGO_FLG) AS SHIMEGO_FLG, MAX(D.GYOSYA_ID) AS GYOSYA_ID, "
             "MAX(G.GYOSYA_CD) AS GYOSYA_CD, MAX(G.GYOSYA_NAME_S) AS GYOSYA_NAME_S, MAX(D.DENPYO_DATE) AS DENPYO_DATE, "
             "MAX(D.DENPYO_Y) AS DENPYO_Y, MAX(D.DENPYO_M) AS DENPYO_M, CAST(COUNT(D.DENPYO_ID) AS INTEGER) AS REC_COUNT, "
             "SUM(D.SU) AS SU, SUM(D.KINGAKU) AS KINGAKU, SUM(D.TAX) AS TAX, SUM(D.KINGAKU_KOMI) AS KINGAKU_KOMI "
             "FROM T_DENPYO D JOIN T_GYOSYA G ON D.GYOSYA_ID = G.GYOSYA_ID WHERE D.NIPPO_FLG = '1' "_s;
    // Worker and category conditions: an unknown code selects the rows without one (or with any one).
    WhereClause where(s);
    where.id(u"D.GYOSYA_ID"_s, u"GYOSYA_ID"_s, c.worker);
    where.id(u"G.SYOZOKU_ID"_s, u"SYOZOKU_ID"_s, c.group);
    if (c.monthOn)
        where.add(u"D.DENPYO_Y = :DENPYO_Y AND D.DENPYO_M = :DENPYO_M"_s, {{u"DENPYO_Y"_s, c.year}, {u"DENPYO_M"_s, c.month}});
    if (!kana.isEmpty()) {
        const auto [test, values] = kanaCondition(u"G.GYOSYA_NAME_KANA"_s);
        where.add(test, values);
    }
    s.text += u"GROUP BY D.DENPYO_GROUP_ID "_s;
    if (c.withoutReport) {
        // Active daily-report workers with no daily-report line (of the month); a purchase line of the
        // same person as a vendor does not count as a report.
        s.text += u"UNION ALL SELECT CAST('なし' AS VARCHAR(5)) AS DENPYO_GROUP_ID, CAST(NULL AS VARCHAR(1)) AS SHIMEGO_FLG, "
                  "W.GYOSYA_ID, W.GYOSYA_CD, W.GYOSYA_NAME_S, CAST(NULL AS TIMESTAMP) AS DENPYO_DATE, "
                  "CAST(:NASHI_Y AS SMALLINT) AS DENPYO_Y, CAST(:NASHI_M AS SMALLINT) AS DENPYO_M, "
                  "CAST(0 AS INTEGER) AS REC_COUNT, CAST(0 AS DOUBLE PRECISION) AS SU, CAST(0 AS DOUBLE PRECISION) AS KINGAKU, "
                  "CAST(0 AS DOUBLE PRECISION) AS TAX, CAST(0 AS DOUBLE PRECISION) AS KINGAKU_KOMI "
                  "FROM T_GYOSYA W WHERE W.NIPPO_FLG = '●' AND W.TAISYOKU IS NULL "
                  "AND NOT EXISTS (SELECT 1 FROM T_DENPYO N WHERE N.GYOSYA_ID = W.GYOSYA_ID AND N.NIPPO_FLG = '1' "_s;
        // These two fill the year and month columns of the "なし" rows and filter nothing; they are
        // bound even when the month condition is off.
        s.params.insert(u"NASHI_Y"_s, c.year);
        s.params.insert(u"NASHI_M"_s, c.month);
        // Without the month condition the NOT EXISTS test spans all months, so a worker with a
        // daily-report line in any month drops out of the "なし" rows.
        if (c.monthOn) {
            s.text += u"AND N.DENPYO_Y = :NOT_Y AND N.DENPYO_M = :NOT_M"_s;
            s.params.insert(u"NOT_Y"_s, c.year);
            s.params.insert(u"NOT_M"_s, c.month);
        }
        // Closes the NOT EXISTS subquery; the conditions that follow must apply to W outside it.
        // They reuse the parameter names of the first half, which works because both halves bind
        // the same values.
        s.text += u") "_s;
        where.id(u"W.GYOSYA_ID"_s, u"GYOSYA_ID"_s, c.worker);
        where.id(u"W.SYOZOKU_ID"_s, u"SYOZOKU_ID"_s, c.group);
        if (!kana.isEmpty()) {
            const auto [test, values] = kanaCondition(u"W.GYOSYA_NAME_KANA"_s);
            where.add(test, values);
        }
    }
    // Report numbers first ("なし" sorts after every number), then the worker code.
    s.text += u"ORDER BY 1, 4"_s;

    ClientDataSet* ds = CDS_Q_NIPPO;
    ds->close();
    // A client-side index left from an earlier sort would take precedence over the statement's
    // ORDER BY.
    ds->setIndexFieldNames({});
    ds->setCommandText(s.text);
    // The set of parameters changes with the conditions: after か, which uses KANA0 to KANA9, a
    // list for や has no place for KANA3 and above.
    ds->clearParams();
    for (auto it = s.params.begin(); it != s.params.end(); ++it)
        ds->setParam(it.key(), it.value());
    ds->open();
}

// ------------------------------------------------------------------------------------------------
// The labour-cost difference table

void TDM_db_shiire::CDS_ROUMU_SAGAKUBeforeInsert(ClientDataSet& ds)
{
    // Both tests are needed: the flag turns away appends from outside ROUMU_SAGAKU_OPEN, the count
    // stops a thirteenth month. Abort() cancels the insert without a message.
    if (!roumuFilling_ || ds.recordCount() >= 12)
        Abort();
}

void TDM_db_shiire::CDS_ROUMU_SAGAKUCalcFields(ClientDataSet& ds)
{
    const Field& n = ds.fieldByName(u"NYURYOKU"_s);
    const Field& p = ds.fieldByName(u"SHIHARAI"_s);
    const Field& b = ds.fieldByName(u"SYOYO"_s);
    Field& sagaku = ds.fieldByName(u"SAGAKU"_s);
    // A month with no amount at all shows an empty difference instead of 0, which would read as a
    // balanced month.
    if (n.isNull() && p.isNull() && b.isNull()) {
        sagaku.clear();
        return;
    }
    // Once one amount is present, the empty ones count as zero: 500,000 entered, 450,000 paid and
    // no bonus give 50,000.
    auto m = [](const Field& f) { return f.isNull() ? Money::zero() : f.asMoney(); };
    sagaku.setValue(QVariant::fromValue(m(n) - m(p) - m(b)));
}

// Loads the stored months, adds twelve if there are none, then brings NYURYOKU up to date with the
// booked sums. The changes stay in the dataset until ROUMU_SAGAKU_COMMIT writes them.
void TDM_db_shiire::ROUMU_SAGAKU_OPEN(const QDate& kisyu)
{
    const int y = kisyu.year();
    const int mo = kisyu.month();
    ClientDataSet* ds = CDS_ROUMU_SAGAKU;
    ds->close();
    ds->setCommandText(u"SELECT * FROM T_ROUMU_SAGAKU WHERE (NEN = :Y AND TSUKI BETWEEN :M AND 12) "
                       "OR (NEN = :Y1 AND TSUKI BETWEEN 1 AND :M1) ORDER BY NEN, TSUKI"_s);
    ds->clearParams();
    ds->setParam(u"Y"_s, y);
    ds->setParam(u"M"_s, mo);
    ds->setParam(u"Y1"_s, y + 1);
    // For a start in April 2024 the ranges are months 4 to 12 of 2024 and 1 to 3 of 2025. For a
    // January start M1 is 0, BETWEEN 1 AND 0 matches nothing, and the year ends with December.
    ds->setParam(u"M1"_s, mo - 1);
    ds->open();
    ds->setIndexFieldNames(u"NEN;TSUKI"_s);

    // The booked labour cost of every month of the fiscal year, read at once.
    QHash<int, QVariant> booked;
    {
        // There is no test on NIPPO_FLG, so purchase lines booked on the account count as well as
        // daily-report lines.
        sql::Query q(*conn_, u"SELECT DENPYO_Y, DENPYO_M, SUM(KINGAKU) FROM T_DENPYO WHERE KAMOKU_ID = :KAMOKU "
                             "AND ((DENPYO_Y = :Y AND DENPYO_M >= :M) OR (DENPYO_Y = :Y1 AND DENPYO_M < :M)) "
                             "GROUP BY DENPYO_Y, DENPYO_M"_s);
        q.setParam(u"KAMOKU"_s, kLabourAccount);
        q.setParam(u"Y"_s, y);
        q.setParam(u"M"_s, mo);
        q.setParam(u"Y1"_s, y + 1);
        q.open();
        // Year and month form one key, 202404 for April 2024, which the loop below rebuilds from
        // NEN and TSUKI.
        while (q.next())
            booked.insert(q.value(0).toInt() * 100 + q.value(1).toInt(), q.value(2));
        q.close();
    }

    DisplaySuspender quiet(*ds);
    // A year of which nothing is stored gets its twelve months; a stored year shows its stored
    // months alone (after a change of the fiscal start some may be missing), none is added.
    if (ds->isEmpty()) {
        roumuFilling_ = true;
        // Resets the flag when the block is left, also through an exception; otherwise a failed
        // fill would leave the table open to appends from the grid.
        struct Done {
            bool& flag;
            ~Done() { flag = false; }
        } done{roumuFilling_};
        for (int i = 0; i < 12; ++i) {
            // Counting from the first of the month carries over the year end: from April 2024, i =
            // 9 gives January 2025.
            const QDate month = QDate(y, mo, 1).addMonths(i);
            ds->append();
            ds->fieldByName(u"NEN"_s).setValue(month.year());
            ds->fieldByName(u"TSUKI"_s).setValue(month.month());
            ds->post();
        }
    }
    for (ds->first(); !ds->eof(); ds->next()) {
        const QVariant sum = booked.value(ds->fieldByName(u"NEN"_s).asInt() * 100 + ds->fieldByName(u"TSUKI"_s).asInt());
        Field& f = ds->fieldByName(u"NYURYOKU"_s);
        // Unchanged months are skipped so that merely opening the year does not mark them as
        // modified. A stored amount whose month has no booked line counts as different, because
        // the hash then answers an invalid value.
        const bool same = (f.isNull() && !sum.isValid()) || (!f.isNull() && sum.isValid() && f.asDouble() == sum.toDouble());
        if (same)
            continue;
        ds->edit();
        f.setValue(sum);
        ds->post();
    }
    ds->last();
}

bool TDM_db_shiire::ROUMU_SAGAKU_COMMIT()
{
    ClientDataSet* ds = CDS_ROUMU_SAGAKU;
    // A month still being edited is posted first, so that the figure just typed goes into the
    // batch.
    if (ds->state() != ClientDataSet::State::Browse)
        ds->post();
    return SaveBatch(*conn_, 0, u"labour table save"_s).add(*ds).run().doneOrThrow();
}
