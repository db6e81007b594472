// Stock: the receipt line (CDS_ZAIKO) and the issue lines drawn from it (CDS_SYUKKO), their posting
// rules and save, and the stock list and movement history with their figures. Every value a user
// typed or chose reaches SQL as a bound parameter.
#include "DMdb_shiire.h"

#include "SlipRules.h"
#include "StockConditions.h"
#include "StockFigures.h"

#include <platform/DateFormat.h>
#include <data/DMdb_lookup.h>
#include <data/DMdb_m.h>
#include <data/UiHooks.h>
#include <data/ValidationError.h>
#include <dataset/SaveBatch.h>
#include <dataset/DisplaySuspender.h>

#include <QDebug>

#include <array>

namespace {

using namespace Qt::StringLiterals;

// Turns a plain literal into a QString, so that field names can sit in const char* tables and be
// looped over. The conversion is Latin-1, which is enough for the ASCII column names used here.
QString n_DMdb_shiire_stock(const char* s)
{
    return QString::fromLatin1(s);
}

// A null amount is stored as a null value, not as 0, so a column without a figure stays empty in
// the grid.
QVariant moneyValue_DMdb_shiire_stock(Money m)
{
    return m.isNull() ? QVariant() : QVariant::fromValue(m);
}

// Counterpart for reading: a NULL column gives a null amount, which the subtotal code can still
// tell from a real zero.
Money moneyOf_DMdb_shiire_stock(const Field& f)
{
    return f.isNull() ? Money() : f.asMoney();
}

// Builds the text alone; CDS_SYUKKOBeforePost throws it as a ValidationError on the date field.
QString kisyuRefusal(const QDate& kisyu)
{
    return u"期首より前のデータは登録・変更・削除できません。\r\n\r\n期首：　"_s + kisyu.toString(u"yyyy/MM/dd"_s);
}

// Receipts: lines of the stock project that are not daily-report lines (purchase lines and issues
// into stock). Every posting writes the kind; a line without one (older or imported data) is no
// receipt, as the purchase ledger leaves it out too.
const QString kReceipt = u" D.NIPPO_FLG <> '1' AND D.KOJI_ID = '0000000002' "_s;
// Purchase receipts alone: the receipts less the issues into stock, which the history's opening
// balance counts as issues only.
const QString kPurchaseReceipt = u" D.NIPPO_FLG = '0' AND D.KOJI_ID = '0000000002' "_s;

// Local order of the stock list. It names the same columns, in the same order, as the positions in
// the ORDER BY of ZAIKO_EXECSQL (29 is SORT_ID, 4 is KAMOKU_ID and so on to 1, DENPYO_ID), so the
// two must be changed together.
const QString kListOrder =
    u"SORT_ID;KAMOKU_ID;HOJO_KAMOKU_CD;SAIMOKU_CD;HIN_CD;ZAI_CD;TANI;SORT_ID2;NOHIN_DATE;DENPYO_GROUP_ID;DENPYO_ID"_s;

// The receipt's issued totals follow its issue lines; the issue-slip number goes with the last line.
void followIssueTotals(ClientDataSet& receipt, ClientDataSet& ds, bool changesOnly)
{
    // No issue line is left, as after the last one was deleted; the receipt must then give up its
    // issue-slip number too.
    const bool none = ds.recordCount() == 0;
    struct Total {
        const char* total;
        const char* sum;
    };
    // Each stored total of the receipt is paired with the aggregate of the issue lines that feeds
    // it.
    const std::array<Total, 3> totals{Total{"SYUKKO_SU", "SUM_SU"}, Total{"SYUKKO_JYURYO", "SUM_JYURYO"},
                                      Total{"SYUKKO_KINGAKU", "SUM_KINGAKU"}};
    // On opening only a change is written, so that a slip opened and left leaves the receipt as read.
    bool same = changesOnly && !(none && !receipt.fieldByName(u"SYUKKO_DENPYO_GROUP_ID"_s).isNull());
    // One differing total is enough to write all three. Null equals null alone: a stored 5 against
    // a sum of 5 is no change, but a stored null against a sum of 0 is one.
    for (const Total& t : totals) {
        const Field& f = receipt.fieldByName(n_DMdb_shiire_stock(t.total));
        const Money sum = ds.aggregateMoney(n_DMdb_shiire_stock(t.sum));
        same = same && (f.isNull() ? sum.isNull() : (!sum.isNull() && f.asMoney() == sum));
    }
    if (same)
        return;
    receipt.edit();
    for (const Total& t : totals)
        receipt.fieldByName(n_DMdb_shiire_stock(t.total)).setValue(ds.aggregate(n_DMdb_shiire_stock(t.sum)));
    // With the number cleared, CDS_SYUKKOBeforePost finds it empty at the next posted line and
    // draws a new one.
    if (none)
        receipt.fieldByName(u"SYUKKO_DENPYO_GROUP_ID"_s).clear();
    receipt.post();
}

// Looks at the calculated remainders and warns without refusing anything. With 10 received and 12
// issued, ZAIKO_SU is -2 and the warning appears.
void warnOverIssue(const ClientDataSet& receipt)
{
    for (const char* z : {"ZAIKO_SU", "ZAIKO_JYURYO", "ZAIKO_KINGAKU"}) {
        const Field& f = receipt.fieldByName(n_DMdb_shiire_stock(z));
        if (!f.isNull() && f.asMoney() < Money::zero()) {
            UiHooks::warn(u"出庫超過です。"_s);
            // Leaving at the first negative remainder gives one warning, even when quantity,
            // weight and amount are all over-issued.
            return;
        }
    }
}

}  // namespace

// CDS_SYUKKO must exist before this runs, as it is given only extra fields and handlers here; the
// other three datasets are created here with this module as their parent.
void TDM_db_shiire::createStockDataSets()
{
    // Holds the delivery date as read from the database. CDS_SYUKKOAfterOpen fills it and
    // CDS_SYUKKOBeforePost compares it with the fiscal start, so it must not follow later edits of
    // NOHIN_DATE.
    CDS_SYUKKO->addField(FieldDef::inMemory(u"INI_DATE"_s, FieldType::Timestamp));
    // Adding 4 to the pointer skips the prefix "SUM_": "SUM_SU" leaves "SU", which makes the
    // expression SUM(SU). A name added here needs that same prefix.
    for (const char* q : {"SUM_SU", "SUM_JYURYO"})
        CDS_SYUKKO->addField(FieldDef::aggregate(n_DMdb_shiire_stock(q), u"SUM(%1)"_s.arg(n_DMdb_shiire_stock(q + 4)))).setDisplayFormat(u",0.####"_s);
    CDS_SYUKKO->afterOpen.add([this](ClientDataSet& d) { CDS_SYUKKOAfterOpen(d); });
    CDS_SYUKKO->onNewRecord.add([this](ClientDataSet& d) { CDS_SYUKKONewRecord(d); });
    CDS_SYUKKO->beforePost.add([this](ClientDataSet& d) { CDS_SYUKKOBeforePost(d); });
    CDS_SYUKKO->afterPost.add([this](ClientDataSet& d) { CDS_SYUKKOAfterPost(d); });
    // A deletion changes the totals just as a posting does, so it runs the same handler.
    CDS_SYUKKO->afterDelete.add([this](ClientDataSet& d) { CDS_SYUKKOAfterPost(d); });

    CDS_ZAIKO = new ClientDataSet(conn_, this);
    CDS_ZAIKO->setCommandText(u"SELECT * FROM T_DENPYO WHERE DENPYO_ID = :DENPYO_ID"_s);
    CDS_ZAIKO->setUpdateTable(u"T_DENPYO"_s);
    CDS_ZAIKO->setKeyFields(u"DENPYO_ID"_s);
    // The update's condition compares the columns as they were read, not the key alone. If another
    // user changed the receipt in the meantime, no row matches and the save does not overwrite
    // that change.
    CDS_ZAIKO->setUpdateMode(ClientDataSet::UpdateMode::WhereAll);
    struct Mem {
        const char* name;
        int size;
    };
    // Display texts of the receipt's ids, kept in memory and not saved with the row. OPEN_SYUKKO
    // fills these eight from its join, so a name added here has to be added to that query and its
    // loop as well.
    for (const Mem& m : {Mem{"SAIMOKU_NAME", 200}, Mem{"ZAI_CD", 10}, Mem{"ZAI_NAME", 200}, Mem{"HIN_CD", 40},
                         Mem{"HIN_NAME", 200}, Mem{"TAX_NAME", 40}, Mem{"NOHINSAKI_CD", 10}, Mem{"NOHINSAKI_NAME", 40}})
        CDS_ZAIKO->addField(FieldDef::inMemory(n_DMdb_shiire_stock(m.name), FieldType::Text, m.size));
    // Received less issued, worked out in CDS_ZAIKOCalcFields; warnOverIssue reads these three.
    for (const char* z : {"ZAIKO_SU", "ZAIKO_JYURYO", "ZAIKO_KINGAKU"})
        CDS_ZAIKO->addField(FieldDef::calculated(n_DMdb_shiire_stock(z), FieldType::Money));
    // The supplier name exists as a field only when the lookup module does; code that reads
    // GYOSYA_NAME_S depends on that.
    if (DM_db_lookup) {
        FieldDef d = FieldDef::lookup(u"GYOSYA_NAME_S"_s, u"GYOSYA_ID"_s, DM_db_lookup->CDS_T_GYOSYA, u"GYOSYA_ID"_s,
                                      u"GYOSYA_NAME_S"_s);
        d.size = 40;
        CDS_ZAIKO->addField(d);
    }
    CDS_ZAIKO->onCalcFields = [this](ClientDataSet& d) { CDS_ZAIKOCalcFields(d); };
    // The formats are set after opening because the columns of a SELECT * are known only once the
    // query has run.
    CDS_ZAIKO->afterOpen.add([](ClientDataSet& d) {
        for (const char* q : {"SU", "JYURYO", "SYUKKO_SU", "SYUKKO_JYURYO", "NAGASA", "HABA", "ZAIKO_SU", "ZAIKO_JYURYO"})
            d.fieldByName(n_DMdb_shiire_stock(q)).setDisplayFormat(u",0.####"_s);
        for (const char* m : {"TANKA", "KG_TANKA", "KINGAKU", "SYUKKO_KINGAKU", "ZAIKO_KINGAKU"})
            d.fieldByName(n_DMdb_shiire_stock(m)).setDisplayFormat(u",0.##"_s);
        // The grid shows the number as GROUP_IDGetText writes it, while an editor gets the stored
        // text.
        d.fieldByName(u"SYUKKO_DENPYO_GROUP_ID"_s).onGetText = [](const Field& x, bool display) {
            return display ? GROUP_IDGetText(x.value()) : x.asString();
        };
    });

    // Gets no command text here: ZAIKO_EXECSQL composes it anew from the conditions at each call.
    CDS_Q_ZAIKO = new ClientDataSet(conn_, this);
    // Filled by the subtotal pass with the remainders (the pass writes through a second cursor).
    CDS_Q_ZAIKO->addField(FieldDef::inMemory(u"ZAIKO_TANKA"_s, FieldType::Money)).setDisplayFormat(u",0"_s);
    CDS_Q_ZAIKO->afterOpen.add([](ClientDataSet& d) {
        for (const char* q : {"SU", "SYUKKO_SU", "ZAIKO_SU", "JYURYO", "SYUKKO_JYURYO", "ZAIKO_JYURYO"})
            d.fieldByName(n_DMdb_shiire_stock(q)).setDisplayFormat(u",0.####"_s);
        for (const char* m : {"KINGAKU", "SYUKKO_KINGAKU", "ZAIKO_KINGAKU"})
            d.fieldByName(n_DMdb_shiire_stock(m)).setDisplayFormat(u",0.##"_s);
        d.fieldByName(u"TANKA"_s).setDisplayFormat(u",0"_s);
    });

    // Likewise filled by ZAIKO_RIREKI_EXECSQL, which sets its text, parameters and local order.
    CDS_ZAIKO_RIREKI = new ClientDataSet(conn_, this);
    CDS_ZAIKO_RIREKI->afterOpen.add([](ClientDataSet& d) {
        for (const char* q : {"SU", "JYURYO", "SYUKKO_SU", "SYUKKO_JYURYO", "ZAIKO_SU", "ZAIKO_JYURYO"})
            d.fieldByName(n_DMdb_shiire_stock(q)).setDisplayFormat(u",0.####"_s);
        for (const char* m : {"TANKA", "SYUKKO_TANKA"})
            d.fieldByName(n_DMdb_shiire_stock(m)).setDisplayFormat(u",0.##"_s);
        // Running balances and amounts are shown in whole units, whereas the two unit prices above
        // keep up to two decimals. This affects the display, not the stored values.
        for (const char* m : {"KINGAKU", "SYUKKO_KINGAKU", "ZAIKO_TANKA", "ZAIKO_KINGAKU"})
            d.fieldByName(n_DMdb_shiire_stock(m)).setDisplayFormat(u",0"_s);
    });
}

// ------------------------------------------------------------------------------------------------
// One issue slip

void TDM_db_shiire::OPEN_SYUKKO(const QString& receiptId)
{
    // The receipt is opened before its issue lines for two reasons: its slip number is the
    // parameter of their query, and CDS_SYUKKOAfterOpen compares their totals with the receipt. In
    // the other order it would meet the previous receipt or none.
    CDS_ZAIKO->close();
    CDS_ZAIKO->setParam(u"DENPYO_ID"_s, receiptId);
    CDS_ZAIKO->open();
    CDS_SYUKKO->close();
    CDS_SYUKKO->setParam(u"DENPYO_GROUP_ID"_s, CDS_ZAIKO->fieldByName(u"SYUKKO_DENPYO_GROUP_ID"_s).asString());
    CDS_SYUKKO->open();
    SetGYOSYA_ID(CDS_ZAIKO->fieldByName(u"GYOSYA_ID"_s).asString());

    // With this switch on, CDS_SYUKKOBeforePost returns at once and CDS_SYUKKOAfterPost does not
    // warn. Writing display names below would otherwise run the date and project checks on lines
    // that were merely opened.
    calcFieldFlg_ = true;
    calcStop_ = true;
    // Turns both switches off on every way out, an exception from a query included. It sets them
    // to false whatever they were before the call.
    struct Clear {
        TDM_db_shiire* m;
        ~Clear() { m->calcFieldFlg_ = m->calcStop_ = false; }
    } clear{this};
    // Declared after the guard, so the suspenders are destroyed before it: the display resumes
    // while the switches are still on.
    DisplaySuspender quietZ(*CDS_ZAIKO);
    DisplaySuspender quietS(*CDS_SYUKKO);

    // The dataset row carries ids only, so the codes and names are read by a join. The outer joins
    // keep the receipt's row even when an id is null or has no master row; its names are then
    // null.
    sql::Query q(*conn_, u"SELECT H.HIN_CD, H.HIN_NAME, Z.ZAI_CD, Z.ZAI_NAME, T.TAX_NAME, S.SAIMOKU_NAME, "
                         "N.NOHINSAKI_CD, N.NOHINSAKI_NAME FROM T_DENPYO D "
                         "LEFT OUTER JOIN T_HINMEI H ON D.HIN_ID = H.HIN_ID "
                         "LEFT OUTER JOIN T_ZAISHITSU Z ON D.ZAI_ID = Z.ZAI_ID "
                         "LEFT OUTER JOIN T_TAX T ON D.TAX_ID = T.TAX_ID "
                         "LEFT OUTER JOIN T_SAIMOKU S ON D.SAIMOKU_ID = S.SAIMOKU_ID "
                         "LEFT OUTER JOIN T_NOHINSAKI N ON D.NOHINSAKI_ID = N.NOHINSAKI_ID "
                         "WHERE D.DENPYO_ID = :DENPYO_ID"_s);
    q.setParam(u"DENPYO_ID"_s, receiptId);
    q.open();
    if (q.next() && !CDS_ZAIKO->isEmpty()) {
        // Written through a second cursor with its own view, so the position of the receipt's own
        // cursor is left alone.
        auto walk = CDS_ZAIKO->clone(ClientDataSet::CloneMode::ResetView);
        walk->first();
        walk->edit();
        for (const char* f : {"HIN_CD", "HIN_NAME", "ZAI_CD", "ZAI_NAME", "TAX_NAME", "SAIMOKU_NAME", "NOHINSAKI_CD", "NOHINSAKI_NAME"})
            walk->fieldByName(n_DMdb_shiire_stock(f)).setValue(q.value(n_DMdb_shiire_stock(f)));
        walk->post();
    }
    q.close();

    // The same for the issue lines, whose project and work type differ from line to line.
    sql::Query lines(*conn_, u"SELECT D.DENPYO_ID, K.KOJI_CD, K.KOJI_NAME_S, KS.KOSYU_CD, KS.KOSYU_NAME, "
                             "N.NOHINSAKI_CD, N.NOHINSAKI_NAME FROM T_DENPYO D "
                             "LEFT OUTER JOIN T_KOJI K ON D.KOJI_ID = K.KOJI_ID "
                             "LEFT OUTER JOIN T_KOSYU KS ON D.KOSYU_ID = KS.KOSYU_ID "
                             "LEFT OUTER JOIN T_NOHINSAKI N ON D.NOHINSAKI_ID = N.NOHINSAKI_ID "
                             "WHERE D.DENPYO_GROUP_ID = :G ORDER BY D.DENPYO_ID"_s);
    lines.setParam(u"G"_s, CDS_ZAIKO->fieldByName(u"SYUKKO_DENPYO_GROUP_ID"_s).asString());
    lines.open();
    auto walk = CDS_SYUKKO->clone(ClientDataSet::CloneMode::ResetView);
    walk->first();
    while (lines.next()) {
        const QString id = lines.value(u"DENPYO_ID"_s).toString();
        while (!walk->eof() && walk->fieldByName(u"DENPYO_ID"_s).asString() < id)
            walk->next();
        // The remaining read ids are higher than the last line's, so none of them can match.
        if (walk->eof())
            break;
        // The cursor stays where it is and the next read id is tried against the same line.
        if (walk->fieldByName(u"DENPYO_ID"_s).asString() != id)
            continue;
        walk->edit();
        for (const char* f : {"KOJI_CD", "KOJI_NAME_S", "KOSYU_CD", "KOSYU_NAME", "NOHINSAKI_CD", "NOHINSAKI_NAME"})
            walk->fieldByName(n_DMdb_shiire_stock(f)).setValue(lines.value(n_DMdb_shiire_stock(f)));
        walk->post();
    }
    lines.close();
    CDS_SYUKKO->last();
}

// Closes the lines before the receipt, since their handlers read it, and takes back the supplier
// that OPEN_SYUKKO had set.
void TDM_db_shiire::CLOSE_SYUKKO()
{
    CDS_SYUKKO->close();
    CDS_ZAIKO->close();
    SetGYOSYA_ID(QString());
}

// The way back from an issue slip to the receipt it draws on, whose id OPEN_SYUKKO expects. The
// result is empty when no receipt carries the number; the first row is taken if several do.
QString TDM_db_shiire::SYUKKO_RECEIPT_ID(const QString& syukkoGroupId)
{
    if (syukkoGroupId.isEmpty())
        return {};
    sql::Query q(*conn_, u"SELECT DENPYO_ID FROM T_DENPYO WHERE SYUKKO_DENPYO_GROUP_ID = :G"_s);
    q.setParam(u"G"_s, syukkoGroupId);
    q.open();
    const QString id = q.next() ? q.value(0).toString() : QString();
    q.close();
    return id;
}

// Returns id and name, in that order. Both are empty for an empty or unknown code, so callers test
// the id before using it.
std::pair<QString, QString> TDM_db_shiire::SAIMOKU_BY_CODE(const QString& code)
{
    if (code.isEmpty())
        return {};
    sql::Query q(*conn_, u"SELECT SAIMOKU_ID, SAIMOKU_NAME FROM T_SAIMOKU WHERE SAIMOKU_CD = :CD"_s);
    q.setParam(u"CD"_s, code);
    q.open();
    std::pair<QString, QString> out;
    if (q.next())
        out = {q.value(0).toString(), q.value(1).toString()};
    q.close();
    return out;
}

void TDM_db_shiire::CDS_SYUKKOAfterOpen(ClientDataSet& ds)
{
    // Text typed into the date goes through CHK_STRTODATE, which accepts the program's date forms
    // or refuses it.
    if (Field* f = ds.field(u"NOHIN_DATE"_s))
        f->onSetText = [this](Field& x, const QString& t) { CHK_STRTODATE(x, t); };
    // Shown with thousands separators but edited without them: 1234.5 appears as 1,234.5 and opens
    // for editing as 1234.5.
    for (const char* q : {"SU", "JYURYO", "SYUKKO_SU", "SYUKKO_JYURYO", "NAGASA", "HABA"}) {
        ds.fieldByName(n_DMdb_shiire_stock(q)).setDisplayFormat(u",0.####"_s);
        ds.fieldByName(n_DMdb_shiire_stock(q)).setEditFormat(u"0.####"_s);
    }
    // The date each line was read with: the fiscal start is checked against it at every posting.
    DisplaySuspender quiet(ds);
    // The lines can also be opened without a receipt; their read dates are still noted, but there
    // are no totals to follow.
    const bool receipt = CDS_ZAIKO->isActive() && !CDS_ZAIKO->isEmpty();
    auto walk = ds.clone(ClientDataSet::CloneMode::ResetView);
    for (walk->first(); !walk->eof(); walk->next()) {
        walk->edit();
        walk->fieldByName(u"INI_DATE"_s).setValue(walk->fieldByName(u"NOHIN_DATE"_s).value());
        walk->post();
        // Each line read is posted as any line is: the receipt follows the lines (older data may hold
        // totals out of line with them), and a slip saved with more than received warns, line by line.
        if (receipt) {
            // The sums cover the whole slip, so the first line brings a differing receipt into
            // step and the later ones find nothing to write. A slip without lines skips the loop
            // and leaves the receipt untouched.
            followIssueTotals(*CDS_ZAIKO, ds, true);
            warnOverIssue(*CDS_ZAIKO);
        }
    }
    ds.first();
}

// Prepares a new issue line from the receipt it draws on. Quantity, weight, date and project are
// not copied; the date and project are demanded when the line is posted.
void TDM_db_shiire::CDS_SYUKKONewRecord(ClientDataSet& ds)
{
    // Together with NIPPO_FLG '2' this id marks an issue: the movement history and its opening
    // balance select issues by both values, so a line with another supplier id would drop out of
    // them.
    ds.fieldByName(u"GYOSYA_ID"_s).setValue(u"0000000000"_s);
    if (!CDS_ZAIKO->isActive() || CDS_ZAIKO->isEmpty())
        return;
    // In this order: the tax rate after the tax kind keeps the receipt's rate.
    for (const char* f : {"KAMOKU_ID", "HOJO_KAMOKU_ID", "SAIMOKU_ID", "ZAI_ID", "HIN_ID", "TAX_ID", "TANJYU", "TANJYU_TANI",
                          "NAGASA", "HABA", "TANI", "TANKA", "DENPYO_BIKOU", "TAX_RITSU"})
        ds.fieldByName(n_DMdb_shiire_stock(f)).setValue(CDS_ZAIKO->fieldByName(n_DMdb_shiire_stock(f)).value());
}

// Works in two steps: first the checks, which throw and so stop the posting, then the ids and
// derived columns. A refused line therefore uses up no line or slip number.
void TDM_db_shiire::CDS_SYUKKOBeforePost(ClientDataSet& ds)
{
    // OPEN_SYUKKO is filling in names; the lines were complete when read and need neither checks
    // nor new values.
    if (calcFieldFlg_)
        return;
    auto text = [&ds](const char* f) { return ds.fieldByName(n_DMdb_shiire_stock(f)).asString(); };
    // A line with SYOKEI_FLG set skips the checks but still gets its ids and derived columns
    // below.
    if (text("SYOKEI_FLG").isEmpty()) {
        const QDate nohin = ds.fieldByName(u"NOHIN_DATE"_s).asDate();
        if (!nohin.isValid())
            throw ValidationError(u"出庫日を指定してください。"_s, u"NOHIN_DATE"_s);
        // An invalid date, from a closed receipt or one without a delivery date, switches the
        // comparison off. An issue on the day of receipt passes: for a receipt of 10 May, 9 May is
        // refused and 10 May is not.
        const QDate received = CDS_ZAIKO->isActive() ? CDS_ZAIKO->fieldByName(u"NOHIN_DATE"_s).asDate() : QDate();
        if (received.isValid() && nohin < received)
            throw ValidationError(u"納品日より前の出庫はできません。"_s, u"NOHIN_DATE"_s);
        // The test is on the display name, not the id, so code that sets KOJI_ID on a line has to
        // fill in KOJI_NAME_S too. The error still points to the id's field.
        if (text("KOJI_NAME_S").isEmpty())
            throw ValidationError(u"工事を指定してください。"_s, u"KOJI_ID"_s);
        // Derived ahead of the project check, which is given this date and not the delivery date
        // itself.
        const QDate syukei = slip::monthEnd(nohin);
        ds.fieldByName(u"SYUKEI_DATE"_s).setValue(syukei);

        confirmProjectTerm(text("KOJI_ID"), syukei, u"出庫"_s);
        // A line read before the fiscal start stays as it is; a date before it is refused on any line.
        const QDate kisyu = KISYU();
        // With a fiscal start of 1 April, a line read as 20 March is refused even if it is moved
        // to 5 April, because INI_DATE still holds 20 March. A new line has no INI_DATE, so its
        // delivery date alone decides. Without a valid fiscal start nothing is refused.
        const QDate ini = ds.fieldByName(u"INI_DATE"_s).asDate();
        if (kisyu.isValid() && ((ini.isValid() && ini < kisyu) || nohin < kisyu))
            throw ValidationError(kisyuRefusal(kisyu), u"NOHIN_DATE"_s);
    }
    // Drawn once: a line posted again keeps its id, and with it its place in the DENPYO_ID order.
    if (text("DENPYO_ID").isEmpty())
        ds.fieldByName(u"DENPYO_ID"_s).setValue(NEW_DENPYO_ID());
    // The first posted line draws the issue-slip number and leaves it on the receipt; later lines
    // find it there and share it. The receipt must be open at this point.
    if (CDS_ZAIKO->fieldByName(u"SYUKKO_DENPYO_GROUP_ID"_s).asString().isEmpty()) {
        const QString group = NEW_D_GROUP_ID();
        CDS_ZAIKO->edit();
        CDS_ZAIKO->fieldByName(u"SYUKKO_DENPYO_GROUP_ID"_s).setValue(group);
        CDS_ZAIKO->post();
    }
    const QDate nohin = ds.fieldByName(u"NOHIN_DATE"_s).asDate();
    // This shared number is the link between issue and receipt on which the stock list and the
    // history join.
    ds.fieldByName(u"DENPYO_GROUP_ID"_s).setValue(CDS_ZAIKO->fieldByName(u"SYUKKO_DENPYO_GROUP_ID"_s).value());
    // The kind of an issue. An issue booked to the stock project thereby still meets kReceipt,
    // which excludes only '1', but not kPurchaseReceipt, which wants '0'.
    ds.fieldByName(u"NIPPO_FLG"_s).setValue(u"2"_s);
    ds.fieldByName(u"DENPYO_DATE"_s).setValue(nohin);
    // The date can be invalid here only for a line that skipped the checks above; year and month
    // are then stored as null.
    ds.fieldByName(u"DENPYO_Y"_s).setValue(nohin.isValid() ? QVariant(nohin.year()) : QVariant());
    ds.fieldByName(u"DENPYO_M"_s).setValue(nohin.isValid() ? QVariant(nohin.month()) : QVariant());
}

// Runs after a posting and after a deletion, so the receipt held in memory matches the lines
// before SYUKKO_COMMIT saves both.
void TDM_db_shiire::CDS_SYUKKOAfterPost(ClientDataSet& ds)
{
    if (!CDS_ZAIKO->isActive() || CDS_ZAIKO->isEmpty() || !ds.isActive())
        return;
    // Unlike on opening, the totals are written without a comparison, since the lines have just
    // changed.
    followIssueTotals(*CDS_ZAIKO, ds, false);
    if (!calcFieldFlg_)
        warnOverIssue(*CDS_ZAIKO);
}

// Null counts as zero on both sides: 10 received and nothing issued yet gives 10. The three
// remainders are therefore never null, and a negative one means over-issue.
void TDM_db_shiire::CDS_ZAIKOCalcFields(ClientDataSet& ds)
{
    auto rest = [&ds](const char* all, const char* issued) {
        const Field& a = ds.fieldByName(n_DMdb_shiire_stock(all));
        const Field& i = ds.fieldByName(n_DMdb_shiire_stock(issued));
        return (a.isNull() ? Money::zero() : a.asMoney()) - (i.isNull() ? Money::zero() : i.asMoney());
    };
    ds.fieldByName(u"ZAIKO_SU"_s).setValue(QVariant::fromValue(rest("SU", "SYUKKO_SU")));
    ds.fieldByName(u"ZAIKO_JYURYO"_s).setValue(QVariant::fromValue(rest("JYURYO", "SYUKKO_JYURYO")));
    ds.fieldByName(u"ZAIKO_KINGAKU"_s).setValue(QVariant::fromValue(rest("KINGAKU", "SYUKKO_KINGAKU")));
}

void TDM_db_shiire::CHK_STRTODATE(Field& field, const QString& text)
{
    // One reading for every date field of the program: the same forms the refusal names.
    if (text.trimmed().isEmpty()) {
        // Emptied text clears the date; whether a date is required is decided later, when the line
        // is posted.
        field.clear();
        return;
    }
    const std::optional<QDate> d = DateFormat::scan(text, QDate::currentDate());
    // The exception leaves before the value is set, so the field keeps its former date.
    if (!d)
        throw ValidationError(DateFormat::refusal(), field.name(), ValidationError::Severity::Error);
    field.setValue(*d);
}

// The receipt has to go along with the lines: posting them changed its totals, and perhaps its
// slip number, in memory only.
bool TDM_db_shiire::SYUKKO_COMMIT()
{
    // The issue lines first, then the receipt with its slip number and totals; both as read, so that
    // two users issuing from one receipt never write over each other.
    return SaveBatch(*conn_, 32, u"issue slip save"_s).add(*CDS_SYUKKO).add(*CDS_ZAIKO).run().doneOrThrow();
}

// ------------------------------------------------------------------------------------------------
// Stock list

void TDM_db_shiire::ZAIKO_EXECSQL(const stock::ListConditions& c)
{
    ClientDataSet& ds = *CDS_Q_ZAIKO;
    ds.close();
    // An order or filter left from the previous list would otherwise apply to the new rows, and
    // the passes below count on the query's own order.
    ds.setIndexFieldNames(QString());
    ds.setFiltered(false);
    ds.setFilter(QString());
    // One row per receipt. The join on S repeats a receipt for each of its issue lines, so its own
    // columns are taken with MAX and the issued ones with SUM: a receipt of 10 with issues of 3
    // and 4 gives 10 and 7. The date limit on S stands in the join, not in WHERE, so receipts
    // without issues by then stay in. The NULL casts provide columns for the pass below. ORDER BY
    // goes by position, so a column inserted in the middle shifts it.
    QString s = u"SELECT D.DENPYO_ID, MAX(D.NOHIN_DATE) AS NOHIN_DATE, MAX(D.DENPYO_GROUP_ID) AS DENPYO_GROUP_ID, "
                "MAX(D.KAMOKU_ID) AS KAMOKU_ID, MAX(KM.KAMOKU_NAME) AS KAMOKU_NAME, "
                "MAX(D.HOJO_KAMOKU_ID) AS HOJO_KAMOKU_ID, MAX(HK.HOJO_KAMOKU_CD) AS HOJO_KAMOKU_CD, "
                "MAX(HK.HOJO_KAMOKU_NAME) AS HOJO_KAMOKU_NAME, MAX(D.SAIMOKU_ID) AS SAIMOKU_ID, "
                "MAX(SM.SAIMOKU_CD) AS SAIMOKU_CD, MAX(SM.SAIMOKU_NAME) AS SAIMOKU_NAME, MAX(D.ZAI_ID) AS ZAI_ID, "
                "MAX(Z.ZAI_CD) AS ZAI_CD, MAX(Z.ZAI_NAME) AS ZAI_NAME, MAX(D.HIN_ID) AS HIN_ID, MAX(H.HIN_CD) AS HIN_CD, "
                "MAX(H.HIN_NAME) AS HIN_NAME, MAX(D.SU) AS SU, MAX(D.TANI) AS TANI, MAX(D.TANKA) AS TANKA, "
                "MAX(D.KINGAKU) AS KINGAKU, SUM(S.SU) AS SYUKKO_SU, SUM(S.KINGAKU) AS SYUKKO_KINGAKU, "
                "CAST(NULL AS DOUBLE PRECISION) AS ZAIKO_SU, CAST(NULL AS DOUBLE PRECISION) AS ZAIKO_KINGAKU, "
                "MAX(D.NOHINSAKI_ID) AS NOHINSAKI_ID, MAX(N.NOHINSAKI_CD) AS NOHINSAKI_CD, "
                "MAX(N.NOHINSAKI_NAME) AS NOHINSAKI_NAME, CAST(0 AS INTEGER) AS SORT_ID, CAST(0 AS INTEGER) AS SORT_ID2, "
                "MAX(D.JYURYO) AS JYURYO, SUM(S.JYURYO) AS SYUKKO_JYURYO, CAST(NULL AS DOUBLE PRECISION) AS ZAIKO_JYURYO, "
                "MAX(D.DENPYO_BIKOU) AS DENPYO_BIKOU FROM T_DENPYO D "
                "LEFT OUTER JOIN T_KAMOKU KM ON D.KAMOKU_ID = KM.KAMOKU_ID "
                "LEFT OUTER JOIN T_HOJO_KAMOKU HK ON D.HOJO_KAMOKU_ID = HK.HOJO_KAMOKU_ID "
                "LEFT OUTER JOIN T_SAIMOKU SM ON D.SAIMOKU_ID = SM.SAIMOKU_ID "
                "LEFT OUTER JOIN T_ZAISHITSU Z ON D.ZAI_ID = Z.ZAI_ID "
                "LEFT OUTER JOIN T_HINMEI H ON D.HIN_ID = H.HIN_ID "
                "LEFT OUTER JOIN T_NOHINSAKI N ON D.NOHINSAKI_ID = N.NOHINSAKI_ID "
                "LEFT OUTER JOIN T_DENPYO S ON D.SYUKKO_DENPYO_GROUP_ID = S.DENPYO_GROUP_ID AND S.NOHIN_DATE < :NEXT_DAY "
                "WHERE"_s +
                kReceipt + u"AND D.NOHIN_DATE < :NEXT_DAY "_s;
    ds.clearParams();
    // The day after, at midnight, with "<" in the query: a cut-off of 31 March takes in rows with
    // any time on that day and leaves out 1 April.
    const QDateTime nextDay = c.cutOff.addDays(1).startOfDay();
    // orNull marks a column whose "not equal" must also let NULL through, as SQL's <> drops such
    // rows by itself.
    struct Cond {
        const Condition& c;
        const char* column;
        bool orNull;
    };
    // Only the column names from this table enter the SQL text; the chosen ids are bound further
    // down.
    for (const Cond& k : {Cond{c.hojoKamoku, "HOJO_KAMOKU_ID", false}, Cond{c.saimoku, "SAIMOKU_ID", false},
                          Cond{c.nohinsaki, "NOHINSAKI_ID", true}}) {
        if (!k.c.on)
            continue;
        const QString col = n_DMdb_shiire_stock(k.column);
        // A condition that is on but has no id asks for rows without a value, or with one when
        // negated. It needs no parameter.
        if (k.c.id.isEmpty()) {
            s += u"AND D.%1 IS %2NULL "_s.arg(col, k.c.negated() ? u"NOT "_s : QString());
            continue;
        }
        // arg() replaces every %1, so the column name also becomes the parameter's name, the one
        // set after the text is complete.
        if (!k.c.negated())
            s += u"AND D.%1 = :%1 "_s.arg(col);
        else if (k.orNull)
            s += u"AND (D.%1 <> :%1 OR D.%1 IS NULL) "_s.arg(col);
        else
            s += u"AND D.%1 <> :%1 "_s.arg(col);
    }
    // A receipt stays while nothing was issued from it by the cut-off, or while its issued amount
    // differs from its amount (over-issued lines included); the quantity does not decide, so a receipt
    // whose amount is wholly issued while a rounding rest of quantity remains is gone.
    s += u"GROUP BY D.DENPYO_ID HAVING SUM(S.KINGAKU) IS NULL "
         "OR ABS(COALESCE(MAX(D.KINGAKU), 0) - SUM(S.KINGAKU)) >= 0.00005 "
         "ORDER BY 29, 4, 7, 10, 16, 13, 19, 30, 2, 3, 1"_s;
    ds.setCommandText(s);
    ds.setParam(u"NEXT_DAY"_s, nextDay);
    // The same test as in the loop that built the text, so a parameter is set exactly when its
    // placeholder is there.
    if (c.hojoKamoku.on && !c.hojoKamoku.id.isEmpty())
        ds.setParam(u"HOJO_KAMOKU_ID"_s, c.hojoKamoku.id);
    if (c.saimoku.on && !c.saimoku.id.isEmpty())
        ds.setParam(u"SAIMOKU_ID"_s, c.saimoku.id);
    if (c.nohinsaki.on && !c.nohinsaki.id.isEmpty())
        ds.setParam(u"NOHINSAKI_ID"_s, c.nohinsaki.id);
    ds.open();

    // The subtotal pass on a second cursor, rows read once into plain values.
    DisplaySuspender quiet(ds);
    auto walk = ds.clone(ClientDataSet::CloneMode::ResetView);
    std::vector<stock::ListRow> rows;
    rows.reserve(size_t(walk->recordCount()));
    // The reference stays with the column while the cursor moves, so the field is looked up once
    // and not per row.
    const Field& fId = walk->fieldByName(u"DENPYO_ID"_s);
    auto str = [&walk](const char* f) { return walk->fieldByName(n_DMdb_shiire_stock(f)).asString(); };
    auto mon = [&walk](const char* f) { return moneyOf_DMdb_shiire_stock(walk->fieldByName(n_DMdb_shiire_stock(f))); };
    // The rows are collected in cursor order; their index in the vector is the sole link back to
    // the dataset.
    for (walk->first(); !walk->eof(); walk->next()) {
        stock::ListRow r;
        r.denpyoId = fId.asString();
        r.kamokuId = str("KAMOKU_ID");
        r.hojoKamokuId = str("HOJO_KAMOKU_ID");
        r.hojoKamokuCd = str("HOJO_KAMOKU_CD");
        r.saimokuId = str("SAIMOKU_ID");
        r.saimokuCd = str("SAIMOKU_CD");
        r.saimokuName = str("SAIMOKU_NAME");
        r.zaiId = str("ZAI_ID");
        r.zaiCd = str("ZAI_CD");
        r.zaiName = str("ZAI_NAME");
        r.hinId = str("HIN_ID");
        r.hinCd = str("HIN_CD");
        r.hinName = str("HIN_NAME");
        r.tani = str("TANI");
        r.su = mon("SU");
        r.jyuryo = mon("JYURYO");
        r.kingaku = mon("KINGAKU");
        r.syukkoSu = mon("SYUKKO_SU");
        r.syukkoJyuryo = mon("SYUKKO_JYURYO");
        r.syukkoKingaku = mon("SYUKKO_KINGAKU");
        rows.push_back(std::move(r));
    }
    // Does two things: returns the summary rows and leaves each receipt's remainders in rows, from
    // where the next loop writes them.
    const std::vector<stock::ListRow> summary = stock::listSubtotals(rows, c.perReceipt);
    size_t i = 0;
    Field& zSu = walk->fieldByName(u"ZAIKO_SU"_s);
    Field& zJy = walk->fieldByName(u"ZAIKO_JYURYO"_s);
    Field& zKin = walk->fieldByName(u"ZAIKO_KINGAKU"_s);
    Field& zTanka = walk->fieldByName(u"ZAIKO_TANKA"_s);
    // Walks again in the order of the first pass, matching by index. It has to finish before the
    // summary rows are appended and the local order is set, either of which would break the match.
    for (walk->first(); !walk->eof() && i < rows.size(); walk->next(), ++i) {
        walk->edit();
        zSu.setValue(moneyValue_DMdb_shiire_stock(rows[i].zaikoSu));
        zJy.setValue(moneyValue_DMdb_shiire_stock(rows[i].zaikoJyuryo));
        zKin.setValue(moneyValue_DMdb_shiire_stock(rows[i].zaikoKingaku));
        // The price is taken from what remains, quantity and amount, not from the receipt's
        // purchase price in TANKA.
        zTanka.setValue(moneyValue_DMdb_shiire_stock(stock::remainingPrice(rows[i].zaikoSu, rows[i].zaikoKingaku)));
        walk->post();
    }
    // Empty texts are left out, so the column stays NULL in a summary row instead of holding an
    // empty string.
    auto put = [&walk](const char* f, const QString& v) {
        if (!v.isEmpty())
            walk->fieldByName(n_DMdb_shiire_stock(f)).setValue(v);
    };
    for (const stock::ListRow& r : summary) {
        walk->append();
        put("DENPYO_ID", r.denpyoId);
        put("DENPYO_GROUP_ID", r.groupId);
        put("KAMOKU_ID", r.kamokuId);
        put("HOJO_KAMOKU_ID", r.hojoKamokuId);
        put("HOJO_KAMOKU_CD", r.hojoKamokuCd);
        put("SAIMOKU_ID", r.saimokuId);
        put("SAIMOKU_CD", r.saimokuCd);
        put("SAIMOKU_NAME", r.saimokuName);
        put("ZAI_ID", r.zaiId);
        put("ZAI_CD", r.zaiCd);
        put("ZAI_NAME", r.zaiName);
        put("HIN_ID", r.hinId);
        put("HIN_CD", r.hinCd);
        put("HIN_NAME", r.hinName);
        put("TANI", r.tani);
        put("DENPYO_BIKOU", r.bikou);
        // Query rows have 0 in both sort columns; the values set here place a summary row among
        // them through kListOrder.
        walk->fieldByName(u"SORT_ID"_s).setValue(r.sortId);
        walk->fieldByName(u"SORT_ID2"_s).setValue(r.sortId2);
        zSu.setValue(moneyValue_DMdb_shiire_stock(r.zaikoSu));
        zJy.setValue(moneyValue_DMdb_shiire_stock(r.zaikoJyuryo));
        zKin.setValue(moneyValue_DMdb_shiire_stock(r.zaikoKingaku));
        zTanka.setValue(moneyValue_DMdb_shiire_stock(stock::remainingPrice(r.zaikoSu, r.zaikoKingaku)));
        walk->post();
    }
    // The second cursor is given up before the dataset is put into its final order.
    walk.reset();
    // Summary rows fall below their group in the query's order.
    ds.setIndexFieldNames(kListOrder);
    ds.first();
}

// ------------------------------------------------------------------------------------------------
// Movement history

void TDM_db_shiire::ZAIKO_RIREKI_EXECSQL(const stock::HistoryConditions& c)
{
    ClientDataSet& ds = *CDS_ZAIKO_RIREKI;
    ds.close();
    // The balances are written back by position, so the order of the previous list must not be in
    // force.
    ds.setIndexFieldNames(QString());
    // An empty unit counts as no condition. The one flag decides both the SQL text and the
    // parameter, so they cannot disagree.
    const bool unit = c.unitOn && !c.unit.isEmpty();
    const QString u = unit ? u"AND D.TANI = :TANI "_s : QString();
    // The first half lists receipts, the second issues; each leaves the other's columns NULL so
    // that both fit one UNION. DN finds the receipt behind an issue and gives its date and id. An
    // issue into stock can meet both conditions: it then appears once as received and once as
    // issued. The column order of the halves must stay equal.
    const QString s =
        u"SELECT D.DENPYO_ID, D.DENPYO_GROUP_ID, D.NOHIN_DATE, D.NIPPO_FLG, D.GYOSYA_ID, G.GYOSYA_CD, G.GYOSYA_NAME_S, "
        "CAST(NULL AS VARCHAR(5)) AS KOJI_ID, CAST(NULL AS VARCHAR(5)) AS KOJI_CD, CAST(NULL AS VARCHAR(200)) AS KOJI_NAME_S, "
        "CAST(NULL AS VARCHAR(5)) AS KOSYU_ID, CAST(NULL AS VARCHAR(5)) AS KOSYU_CD, CAST(NULL AS VARCHAR(100)) AS KOSYU_NAME, "
        "D.NOHINSAKI_ID, N.NOHINSAKI_CD, N.NOHINSAKI_NAME, D.ZAI_ID, Z.ZAI_CD, Z.ZAI_NAME, D.SU, D.JYURYO, D.TANI, D.TANKA, "
        "D.KINGAKU, CAST(NULL AS DOUBLE PRECISION) AS SYUKKO_SU, CAST(NULL AS DOUBLE PRECISION) AS SYUKKO_JYURYO, "
        "CAST(NULL AS VARCHAR(10)) AS SYUKKO_TANI, CAST(NULL AS DOUBLE PRECISION) AS SYUKKO_TANKA, "
        "CAST(NULL AS DOUBLE PRECISION) AS SYUKKO_KINGAKU, CAST(NULL AS DOUBLE PRECISION) AS ZAIKO_SU, "
        "CAST(NULL AS DOUBLE PRECISION) AS ZAIKO_JYURYO, CAST(NULL AS VARCHAR(10)) AS ZAIKO_TANI, "
        "CAST(NULL AS DOUBLE PRECISION) AS ZAIKO_TANKA, CAST(NULL AS DOUBLE PRECISION) AS ZAIKO_KINGAKU, "
        "D.SYUKKO_SU AS SUM_SYUKKO_SU, D.SYUKKO_KINGAKU AS SUM_SYUKKO_KINGAKU, D.SYUKKO_DENPYO_GROUP_ID, "
        "D.NOHIN_DATE AS SHIIRE_DATE, D.DENPYO_ID AS SHIIRE_DENPYO_ID FROM T_DENPYO D "
        "LEFT OUTER JOIN T_GYOSYA G ON D.GYOSYA_ID = G.GYOSYA_ID "
        "LEFT OUTER JOIN T_ZAISHITSU Z ON D.ZAI_ID = Z.ZAI_ID "
        "LEFT OUTER JOIN T_NOHINSAKI N ON D.NOHINSAKI_ID = N.NOHINSAKI_ID "
        "WHERE"_s +
        kReceipt + u"AND D.SAIMOKU_ID = :SAIMOKU_ID "_s + u +
        u"AND D.NOHIN_DATE >= :S AND D.NOHIN_DATE < :E "
        "UNION ALL "
        "SELECT D.DENPYO_ID, D.DENPYO_GROUP_ID, D.NOHIN_DATE, D.NIPPO_FLG, CAST(NULL AS VARCHAR(5)) AS GYOSYA_ID, "
        "CAST(NULL AS VARCHAR(5)) AS GYOSYA_CD, CAST(NULL AS VARCHAR(20)) AS GYOSYA_NAME_S, D.KOJI_ID, K.KOJI_CD, "
        "K.KOJI_NAME_S, D.KOSYU_ID, KS.KOSYU_CD, KS.KOSYU_NAME, D.NOHINSAKI_ID, N.NOHINSAKI_CD, N.NOHINSAKI_NAME, "
        "D.ZAI_ID, Z.ZAI_CD, Z.ZAI_NAME, CAST(NULL AS DOUBLE PRECISION) AS SU, CAST(NULL AS DOUBLE PRECISION) AS JYURYO, "
        "CAST(NULL AS VARCHAR(10)) AS TANI, CAST(NULL AS DOUBLE PRECISION) AS TANKA, "
        "CAST(NULL AS DOUBLE PRECISION) AS KINGAKU, D.SU AS SYUKKO_SU, D.JYURYO AS SYUKKO_JYURYO, "
        "D.TANI AS SYUKKO_TANI, D.TANKA AS SYUKKO_TANKA, D.KINGAKU AS SYUKKO_KINGAKU, "
        "CAST(NULL AS DOUBLE PRECISION) AS ZAIKO_SU, CAST(NULL AS DOUBLE PRECISION) AS ZAIKO_JYURYO, "
        "CAST(NULL AS VARCHAR(10)) AS ZAIKO_TANI, CAST(NULL AS DOUBLE PRECISION) AS ZAIKO_TANKA, "
        "CAST(NULL AS DOUBLE PRECISION) AS ZAIKO_KINGAKU, D.SYUKKO_SU AS SUM_SYUKKO_SU, "
        "D.SYUKKO_KINGAKU AS SUM_SYUKKO_KINGAKU, D.DENPYO_GROUP_ID AS SYUKKO_DENPYO_GROUP_ID, "
        "DN.NOHIN_DATE AS SHIIRE_DATE, DN.DENPYO_ID AS SHIIRE_DENPYO_ID FROM T_DENPYO D "
        "LEFT OUTER JOIN T_DENPYO DN ON D.DENPYO_GROUP_ID = DN.SYUKKO_DENPYO_GROUP_ID "
        "LEFT OUTER JOIN T_NOHINSAKI N ON D.NOHINSAKI_ID = N.NOHINSAKI_ID "
        "LEFT OUTER JOIN T_ZAISHITSU Z ON D.ZAI_ID = Z.ZAI_ID "
        "LEFT OUTER JOIN T_KOJI K ON D.KOJI_ID = K.KOJI_ID "
        "LEFT OUTER JOIN T_KOSYU KS ON D.KOSYU_ID = KS.KOSYU_ID "
        "WHERE D.NIPPO_FLG = '2' AND D.GYOSYA_ID = '0000000000' AND D.SAIMOKU_ID = :SAIMOKU_ID "_s +
        u + u"AND D.NOHIN_DATE >= :S AND D.NOHIN_DATE < :E ORDER BY "_s +
        (c.byDate ? u"3, 4, 2, 1"_s : u"37, 38, 3, 4, 2, 1"_s);
    const QDateTime from = c.from.startOfDay();
    // The period is half open: 1 to 30 April becomes from 1 April 00:00 up to, but not including,
    // 1 May 00:00. The opening balance ends at the same start, so no movement is counted twice or
    // left out between them.
    const QDateTime toNext = c.to.addDays(1).startOfDay();
    ds.clearParams();
    // The ORDER BY positions match the local orders set at the end: 37 is SYUKKO_DENPYO_GROUP_ID
    // and 38 SHIIRE_DATE, which keeps a receipt together with its issues.
    ds.setCommandText(s);
    ds.setParam(u"SAIMOKU_ID"_s, c.saimokuId);
    ds.setParam(u"S"_s, from);
    ds.setParam(u"E"_s, toNext);
    if (unit)
        ds.setParam(u"TANI"_s, c.unit);
    ds.open();

    // Before the period: the purchases less every issue (an issue into stock included), of every unit:
    // the unit condition narrows the listed movements only.
    auto sums = [&](const QString& where) {
        sql::Query q(*conn_, u"SELECT SUM(D.SU), SUM(D.JYURYO), SUM(D.KINGAKU) FROM T_DENPYO D WHERE"_s + where +
                                 u"AND D.SAIMOKU_ID = :SAIMOKU_ID AND D.NOHIN_DATE < :S"_s);
        q.setParam(u"SAIMOKU_ID"_s, c.saimokuId);
        q.setParam(u"S"_s, from);
        q.open();
        // SUM over no rows still returns a row, but with NULLs; these stay null amounts and are
        // passed on as such.
        std::array<Money, 3> out{};
        if (q.next())
            for (int k = 0; k < 3; ++k)
                out[size_t(k)] = q.value(k).isNull() ? Money() : Money(q.value(k).toDouble());
        q.close();
        return out;
    };
    const auto in = sums(kPurchaseReceipt);
    // The same two marks by which the second half of the list selects issues, so both sides agree
    // on what an issue is.
    const auto out = sums(u" D.NIPPO_FLG = '2' AND D.GYOSYA_ID = '0000000000' "_s);
    const stock::Balance opening = stock::openingBalance(in[0], in[1], in[2], out[0], out[1], out[2]);

    DisplaySuspender quiet(ds);
    auto walk = ds.clone(ClientDataSet::CloneMode::ResetView);
    std::vector<stock::Movement> moves;
    auto mon = [&walk](const char* f) { return moneyOf_DMdb_shiire_stock(walk->fieldByName(n_DMdb_shiire_stock(f))); };
    // The braces fill a Movement by position: received quantity, weight and amount, then the
    // issued three.
    for (walk->first(); !walk->eof(); walk->next())
        moves.push_back({mon("SU"), mon("JYURYO"), mon("KINGAKU"), mon("SYUKKO_SU"), mon("SYUKKO_JYURYO"), mon("SYUKKO_KINGAKU")});
    // Balances follow the order of the listed rows, so the figure beside a movement depends on
    // whether the list goes by date or by receipt.
    const std::vector<stock::Balance> running = stock::runningBalance(opening, moves);
    auto write = [&walk](const stock::Balance& b) {
        walk->fieldByName(u"ZAIKO_SU"_s).setValue(QVariant::fromValue(b.su));
        // A weight of zero is left blank, while a quantity or amount of zero is written as 0.
        walk->fieldByName(u"ZAIKO_JYURYO"_s).setValue(b.jyuryo == Money::zero() ? QVariant() : QVariant::fromValue(b.jyuryo));
        walk->fieldByName(u"ZAIKO_TANKA"_s).setValue(QVariant::fromValue(b.tanka));
        walk->fieldByName(u"ZAIKO_KINGAKU"_s).setValue(QVariant::fromValue(b.kingaku));
    };
    size_t i = 0;
    // Done before the opening row is appended, as that row has no entry in running.
    for (walk->first(); !walk->eof() && i < running.size(); walk->next(), ++i) {
        walk->edit();
        write(running[i]);
        walk->post();
    }
    walk->append();
    // The opening row stands for no slip, so its ids get a fixed "0" in place of a real number.
    for (const char* id : {"DENPYO_ID", "DENPYO_GROUP_ID", "SHIIRE_DENPYO_ID"})
        walk->fieldByName(n_DMdb_shiire_stock(id)).setValue(u"0"_s);
    walk->fieldByName(u"GYOSYA_NAME_S"_s).setValue(u"【繰越残高】"_s);
    write(opening);
    walk->post();
    walk.reset();
    // The opening row, without date, slip or receipt date, stands first in either order.
    ds.setIndexFieldNames(c.byDate ? u"NOHIN_DATE;NIPPO_FLG;DENPYO_GROUP_ID;DENPYO_ID"_s
                                   : u"SYUKKO_DENPYO_GROUP_ID;SHIIRE_DATE;NOHIN_DATE;NIPPO_FLG;DENPYO_GROUP_ID;DENPYO_ID"_s);
    // Leaves the cursor on the opening row, where the reading of the balances begins.
    ds.first();
}
