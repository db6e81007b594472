// The allocation table of a receipt (CDS_N_TMP): one row per project and contract with the amounts
// with tax, tax and without tax per receipt kind, the uncollected amount and balance; the three total
// rows (by project, by kind line, difference), the checks built on them, and the allocation rows made
// from the table at save.
#include "DMdb_uriage.h"
#include "EntryRanges.h"
#include "DMdb_uriage_p.h"

#include "Rounding.h"

#include <data/DMdb_lookup.h>
#include <data/DMdb_m.h>
#include <data/UiHooks.h>
#include <dataset/DisplaySuspender.h>

#include <QSet>

using namespace Qt::StringLiterals;

namespace {

const QChar kTotalCodeChar(0x9ED1);  // shown as the code of the total rows only; their order is SORT_ID
// Total rows take their code by length: five characters in the project columns, four plus a
// two-digit suffix in the contract columns, so each total row keeps an id of its own.
QString totalCode(int n)
{
    return QString(n, kTotalCodeChar);
}


// Runs body over the ids in slices of bound parameters (":P0, :P1 …").
void inIdSlices(const QStringList& ids, const std::function<void(const QString& list, const QVariantMap& params)>& body)
{
    // Keeps the number of bound parameters of one statement bounded. 900 ids run as three
    // statements of 400, 400 and 100, each numbered again from :P0. An empty list never calls
    // body, so no statement with an empty IN () is built.
    constexpr int kSlice = 400;
    for (int from = 0; from < ids.size(); from += kSlice) {
        QStringList names;
        QVariantMap params;
        for (int i = from; i < std::min<int>(ids.size(), from + kSlice); ++i) {
            names << u":P%1"_s.arg(i - from);
            params.insert(u"P%1"_s.arg(i - from), ids.at(i));
        }
        body(names.join(u", "_s), params);
    }
}

}  // namespace

// The recalculation switch held for the time of one routine: a routine finding it off does nothing.
struct TDM_db_uriage::CalcScope {
    TDM_db_uriage& m;
    const bool ok;
    // ok takes the switch's value before the body turns it off. A scope opened inside another one
    // therefore gets ok = false, and its destructor leaves the switch off; the outermost scope
    // alone turns it back on.
    explicit CalcScope(TDM_db_uriage& module) : m(module), ok(module.syokeiCalcFlg_) { m.syokeiCalcFlg_ = false; }
    ~CalcScope()
    {
        if (ok)
            m.syokeiCalcFlg_ = true;
    }
};

namespace {

// Appends of the program's own while the grid may add no row.
struct TmpInsertUnlock {
    // The destructor sets the lock to true whatever it was before, so these must not be nested:
    // the end of an inner one would lock out the appends still to come in the outer one.
    bool& lock;
    explicit TmpInsertUnlock(bool& l) : lock(l) { lock = false; }
    ~TmpInsertUnlock() { lock = true; }
};

}  // namespace

// The column name is the letter followed by the kind id, such as K0000000004: K with tax, T the
// tax, N without tax. The change handlers cut the first character off again to get back to the
// kind.
QString TDM_db_uriage::nTmpField(char letter, const QString& kindId) const
{
    return QString(QLatin1Char(letter)) + kindId;
}

// Sets up the event handlers; the fields are made by N_TMP_OPEN, because they depend on the kinds.
// An insert is aborted while insertLockFlg_ is set, and a delete recomputes the totals just as a
// post does, since both change the sums by project.
void TDM_db_uriage::createAllocationDataSet()
{
    CDS_N_TMP = new ClientDataSet(conn_, this);
    CDS_N_TMP->setObjectName(u"CDS_N_TMP"_s);
    CDS_N_TMP->beforeInsert = [this](ClientDataSet&) {
        if (insertLockFlg_)
            Abort();
    };
    CDS_N_TMP->afterPost = [this](ClientDataSet&) { CDS_N_TMPAfterPost(); };
    CDS_N_TMP->afterDelete = [this](ClientDataSet&) { CDS_N_TMPAfterPost(); };
}

// The rounding rule comes from the open receipt header; without a header row an empty rule is
// passed on. A null rate counts as zero, so a contract without a rate still gets a result instead
// of an error.
Money TDM_db_uriage::taxInKomi(Money komi, const QVariant& rate) const
{
    const QString rule = CDS_N_MIDASHI->isActive() && !CDS_N_MIDASHI->isEmpty()
                             ? CDS_N_MIDASHI->fieldByName(u"TAX_KUBUN"_s).asString()
                             : QString();
    const Money r = rate.isValid() && !rate.isNull() ? Money(rate.toDouble()) : Money::zero();
    return rounding::taxInPrice(komi, r, rounding::salesRoundingOf(rule));
}

// Works in a fixed order: fields, total rows, the receipt's rows, totals, names, sort order. The
// total rows must exist before the recalculations, which look them up and return without effect
// when they are not there.
bool TDM_db_uriage::N_TMP_OPEN()
{
    ClientDataSet& ds = *CDS_N_TMP;
    ds.close();
    // The sort order left by an earlier open names columns that are about to be removed, so it
    // goes before the field definitions do.
    ds.setIndexFieldNames({});
    ds.clearFieldDefs();
    // The kinds as the master holds them now, in code order: a kind added meanwhile gets its columns.
    tmpKinds_.clear();
    QHash<QString, QString> kindNames;
    if (DM_db_lookup) {
        // Walked on a clone, so that the shared kind list keeps its own cursor and order.
        // tmpKinds_ takes this order, and the loops over kinds and the money columns follow it.
        auto kinds = DM_db_lookup->CDS_T_NYUKIN_KUBUN->clone(ClientDataSet::CloneMode::ResetView);
        kinds->setIndexFieldNames(u"N_KUBUN_CD"_s);
        for (kinds->first(); !kinds->eof(); kinds->next()) {
            tmpKinds_ << kinds->fieldByName(u"N_KUBUN_ID"_s).asString();
            kindNames.insert(tmpKinds_.last(), kinds->fieldByName(u"N_KUBUN"_s).asString());
        }
    }
    auto text = [&ds](const char* n) { ds.addField(FieldDef::data(QString::fromLatin1(n), FieldType::Text)); };
    auto money = [&ds](const QString& n) -> Field& {
        Field& f = ds.addField(FieldDef::data(n, FieldType::Money));
        f.setDisplayFormat(u",0"_s);
        f.setEditFormat(u"0"_s);
        return f;
    };
    // KOJI_ID and K_ID are required, which is why the total rows below are given made-up codes in
    // both.
    ds.addField(FieldDef::data(u"KOJI_ID"_s, FieldType::Text)).setRequired(true);
    ds.addField(FieldDef::data(u"K_ID"_s, FieldType::Text)).setRequired(true);
    ds.addField(FieldDef::data(u"TAX_RITSU"_s, FieldType::Double));
    money(u"N_KEI"_s);
    money(u"T_KEI"_s);
    money(u"K_KEI"_s).setLabel(u"入金合計"_s);
    for (const char* n : {"KOJI_CD", "KOJI_NAME_S", "K_CD", "K_NAME", "K_KUBUN_CD", "K_KUBUN"})
        text(n);
    money(u"MINYU"_s).setLabel(u"未入金額"_s);
    money(u"ZANDAKA"_s).setLabel(u"繰越残高"_s);
    ds.addField(FieldDef::data(u"SORT_ID"_s, FieldType::Int32)).setVisible(false);
    ds.fieldByName(u"MINYU"_s).onChange = [this](Field& f) { CDS_N_TMPMINYUChange(f); };
    for (const QString& id : std::as_const(tmpKinds_)) {
        // Named as the project tab heads them: the kind, its tax and its amount without tax.
        const QString kind = kindNames.value(id);
        money(nTmpField('N', id)).setLabel(kind + u"（税抜）"_s);
        Field& t = money(nTmpField('T', id));
        t.setLabel(kind + u"（消費税）"_s);
        // The handlers form a chain: an amount entered in K sets T, and the change of T derives N.
        // T can also be corrected by itself, which moves N and leaves K alone.
        t.onChange = [this](Field& f) { CDS_N_TMPTChange(f); };
        Field& k = money(nTmpField('K', id));
        k.setLabel(kind);
        k.onChange = [this](Field& f) { CDS_N_TMPKChange(f); };
    }
    ds.createDataSet();
    entryranges::declare(ds);
    // From here on an append passes only inside a TmpInsertUnlock; the grid cannot add rows.
    insertLockFlg_ = true;
    {
        TmpInsertUnlock unlock(insertLockFlg_);
        // Holds back CDS_N_TMPAfterPost while the three total rows are being posted one by one.
        // The scope has to end with this block, because CDS_N_TMP_MAKE_DATE and the recalculations
        // after it do nothing when they find the switch off.
        CalcScope calc(*this);
        const struct {
            TmpRow row;
            const char* code;
            const char* name;
        } totals[] = {{TmpRow::ByProject, "00", "工事別合計"}, {TmpRow::ByKind, "01", "区分別合計"}, {TmpRow::Difference, "02", "差異"}};
        for (const auto& t : totals) {
            ds.append();
            ds.fieldByName(u"KOJI_ID"_s).setValue(totalCode(5));
            ds.fieldByName(u"KOJI_CD"_s).setValue(totalCode(5));
            // The by-kind row, for example, gets four total characters followed by 01. The same
            // code goes into K_ID, K_CD and K_KUBUN_CD, so a search by K_ID can tell the total
            // rows apart.
            const QString code = totalCode(4) + QLatin1StringView(t.code);
            for (const char* n : {"K_ID", "K_CD", "K_KUBUN_CD"})
                ds.fieldByName(QString::fromLatin1(n)).setValue(code);
            ds.fieldByName(u"K_NAME"_s).setValue(QString::fromUtf8(t.name));
            ds.fieldByName(u"SORT_ID"_s).setValue(int(t.row));
            ds.post();
        }
    }
    // The result is kept and returned at the end: after a failed load the totals, names and order
    // are still set, and the caller learns of the failure from the return value.
    const bool loaded = CDS_N_TMP_MAKE_DATE();
    CDS_N_TMPAfterPost();
    // Fills the by-kind row from the kind lines and then the difference again, which the call
    // before could only work out against a by-kind row not yet filled.
    if (CDS_NYUKIN_SYU->isActive())
        CDS_NYUKIN_SYUAfterPost();
    // The names of every project row, from one read of their contracts.
    {
        DisplaySuspender quiet(ds);
        auto walk = ds.clone(ClientDataSet::CloneMode::ResetView);
        QStringList ids;
        for (walk->first(); !walk->eof(); walk->next())
            if (walk->fieldByName(u"SORT_ID"_s).asInt() == int(TmpRow::Project))
                ids << walk->fieldByName(u"K_ID"_s).asString();
        const QHash<QString, ContractNames> names = contractNames(ids);
        for (walk->first(); !walk->eof(); walk->next()) {
            if (walk->fieldByName(u"SORT_ID"_s).asInt() != int(TmpRow::Project))
                continue;
            // A contract that was not found yields an empty ContractNames, so its row stays in the
            // table with blank names.
            const ContractNames n = names.value(walk->fieldByName(u"K_ID"_s).asString());
            walk->edit();
            walk->fieldByName(u"KOJI_CD"_s).setValue(n.kojiCd);
            walk->fieldByName(u"KOJI_NAME_S"_s).setValue(n.kojiName);
            walk->fieldByName(u"K_CD"_s).setValue(n.kCd);
            walk->fieldByName(u"K_NAME"_s).setValue(n.kName);
            walk->fieldByName(u"K_KUBUN_CD"_s).setValue(n.kKubunCd);
            walk->fieldByName(u"K_KUBUN"_s).setValue(n.kKubun);
            walk->post();
        }
    }
    // SORT_ID leads the order, so the project rows (0) come before the totals (1, 2, 3) whatever
    // their codes are.
    ds.setIndexFieldNames(u"SORT_ID;KOJI_CD;K_KUBUN_CD;K_CD"_s);
    ds.first();
    return loaded;
}

// Result keyed by K_ID. The outer joins keep a contract whose project or contract kind is missing,
// with those texts empty; an id without a contract has no entry at all.
QHash<QString, TDM_db_uriage::ContractNames> TDM_db_uriage::contractNames(const QStringList& kIds)
{
    QHash<QString, ContractNames> out;
    inIdSlices(kIds, [&](const QString& list, const QVariantMap& params) {
        sql::Query q(*conn_, u"SELECT K.K_ID, J.KOJI_CD, J.KOJI_NAME_S, K.K_CD, K.K_NAME, K.TAX_RITSU, B.K_KUBUN_CD, B.K_KUBUN "
                              "FROM T_KEIYAKU K LEFT OUTER JOIN T_KOJI J ON J.KOJI_ID = K.KOJI_ID "
                              "LEFT OUTER JOIN T_KEIYAKU_KUBUN B ON B.K_KUBUN_ID = K.K_KUBUN_ID WHERE K.K_ID IN (%1)"_s.arg(list));
        for (auto it = params.cbegin(); it != params.cend(); ++it)
            q.setParam(it.key(), it.value());
        q.open();
        while (q.next()) {
            ContractNames n;
            n.kojiCd = q.value(1).toString();
            n.kojiName = q.value(2).toString();
            n.kCd = q.value(3).toString();
            n.kName = q.value(4).toString();
            // Kept as the raw value, so that a rate stored as null stays null in TAX_RITSU.
            n.taxRitsu = q.value(5);
            n.kKubunCd = q.value(6).toString();
            n.kKubun = q.value(7).toString();
            out.insert(q.value(0).toString(), n);
        }
        q.close();
    });
    return out;
}

// Folds the stored allocation rows, one per contract and kind, into one table row per project and
// contract. Two rows of one contract over 30,000 in kind 0000000004 and 20,000 in kind 0000000010
// become a single row with both columns filled. Answers false when a recalculation is already
// running.
bool TDM_db_uriage::CDS_N_TMP_MAKE_DATE()
{
    CalcScope calc(*this);
    if (!calc.ok)
        return false;
    TmpInsertUnlock unlock(insertLockFlg_);
    try {
        ClientDataSet& ds = *CDS_N_TMP;
        auto walk = ds.clone(ClientDataSet::CloneMode::ResetView);
        auto rows = CDS_NYUKIN->clone(ClientDataSet::CloneMode::ResetView);
        QStringList ids;
        for (rows->first(); !rows->eof(); rows->next())
            ids << rows->fieldByName(u"K_ID"_s).asString();
        // A contract appears once for each kind it received money in; without the duplicates it is
        // bound and read once.
        ids.removeDuplicates();
        const QHash<QString, ContractNames> names = contractNames(ids);
        const QHash<QString, Money> minyu = MINYU_OF(ids);
        for (rows->first(); !rows->eof(); rows->next()) {
            const QString kindId = rows->fieldByName(u"N_KUBUN_ID"_s).asString();
            const QString kojiId = rows->fieldByName(u"KOJI_ID"_s).asString();
            const QString kId = rows->fieldByName(u"K_ID"_s).asString();
            // Found when an earlier allocation row already opened the table row; its amounts are
            // then added to. Total rows cannot match, as their codes are not ids.
            if (walk->locate(u"KOJI_ID;K_ID"_s, {kojiId, kId})) {
                walk->edit();
            } else {
                walk->append();
                walk->fieldByName(u"KOJI_ID"_s).setValue(kojiId);
                walk->fieldByName(u"K_ID"_s).setValue(kId);
                walk->fieldByName(u"TAX_RITSU"_s).setValue(names.value(kId).taxRitsu);
                walk->fieldByName(u"SORT_ID"_s).setValue(int(TmpRow::Project));
            }
            // The row of deleted projects gets no uncollected amount here, since its money belongs
            // to no contract that could still owe anything.
            if (kojiId != deletedId())
                walk->fieldByName(u"MINYU"_s).setValue(QVariant::fromValue(minyu.value(kId, Money::zero())));
            if (Field* k = walk->field(nTmpField('K', kindId))) {  // a kind deleted from the master has no column
                Field& t = walk->fieldByName(nTmpField('T', kindId));
                Field& n = walk->fieldByName(nTmpField('N', kindId));
                // Adds to what the row already holds: two stored rows of the same contract and
                // kind over 30,000 and 20,000 show 50,000. Tax and net are added from the stored
                // rows too, so a tax corrected by hand is not replaced by a calculated one.
                k->setValue(QVariant::fromValue(uriage::amount(*k).orZero() + uriage::amount(rows->fieldByName(u"NYUKIN_KOMI"_s)).orZero()));
                t.setValue(QVariant::fromValue(uriage::amount(t).orZero() + uriage::amount(rows->fieldByName(u"TAX"_s)).orZero()));
                n.setValue(QVariant::fromValue(uriage::amount(n).orZero() + uriage::amount(rows->fieldByName(u"NYUKIN"_s)).orZero()));
            }
            walk->post();
        }
        // A second pass, because a row's sums are complete only after all of its allocation rows
        // have been folded in. The total rows are left to the AfterPost routines.
        for (walk->first(); !walk->eof(); walk->next()) {
            if (walk->fieldByName(u"SORT_ID"_s).asInt() != int(TmpRow::Project))
                continue;
            walk->edit();
            sumRow(*walk, true);
            walk->post();
        }
        return true;
    } catch (const std::exception& e) {
        UiHooks::warn(QString::fromUtf8(e.what()));
    }
    return false;
}

// K_KEI, T_KEI, N_KEI of the current row of ds (in edit), and with withZandaka its balance.
void TDM_db_uriage::sumRow(ClientDataSet& ds, bool withZandaka)
{
    Money k = Money::zero(), t = Money::zero(), n = Money::zero();
    for (const QString& id : std::as_const(tmpKinds_)) {
        k += uriage::amount(ds.fieldByName(nTmpField('K', id))).orZero();
        t += uriage::amount(ds.fieldByName(nTmpField('T', id))).orZero();
        n += uriage::amount(ds.fieldByName(nTmpField('N', id))).orZero();
    }
    ds.fieldByName(u"K_KEI"_s).setValue(QVariant::fromValue(k));
    ds.fieldByName(u"T_KEI"_s).setValue(QVariant::fromValue(t));
    ds.fieldByName(u"N_KEI"_s).setValue(QVariant::fromValue(n));
    // The balance is what stays open after this receipt: 100,000 uncollected and 30,000 received
    // leave 70,000. It is empty for the row of deleted projects.
    if (withZandaka) {
        if (ds.fieldByName(u"KOJI_ID"_s).asString() == deletedId())
            ds.fieldByName(u"ZANDAKA"_s).clear();
        else
            ds.fieldByName(u"ZANDAKA"_s).setValue(QVariant::fromValue(uriage::amount(ds.fieldByName(u"MINYU"_s)).orZero() - k));
    }
}

// Runs when an amount with tax is entered. It sets the kind's tax and the row's K_KEI and balance
// itself; N, T_KEI and N_KEI follow from the change handler of T.
void TDM_db_uriage::CDS_N_TMPKChange(Field& field)
{
    ClientDataSet& ds = field.dataSet();
    const QString id = field.name().mid(1);
    Field& t = ds.fieldByName(nTmpField('T', id));
    Field& n = ds.fieldByName(nTmpField('N', id));
    try {
        const Money k = uriage::amount(field);
        // An emptied amount empties the tax as well, instead of setting it to 0.
        t.setValue(uriage::value(k.isNull() ? Money() : taxInKomi(k, ds.fieldByName(u"TAX_RITSU"_s).value())));
    } catch (const std::overflow_error&) {
        // This handler has to stand before the general one: std::overflow_error is a
        // std::exception too and would otherwise end in clearing the fields.
        throw;  // beyond the money range: the amount is refused, the row stays as it was
    } catch (const std::exception&) {
        // An amount that cannot be read empties the kind's three fields of the row.
        field.clear();
        t.clear();
        n.clear();
    }
    // Added up afresh from all kinds rather than adjusted by the difference, so K_KEI is right
    // whatever it held before.
    Money sum = Money::zero();
    for (const QString& kind : std::as_const(tmpKinds_))
        sum += uriage::amount(ds.fieldByName(nTmpField('K', kind))).orZero();
    ds.fieldByName(u"K_KEI"_s).setValue(QVariant::fromValue(sum));
    if (ds.fieldByName(u"KOJI_ID"_s).asString() == deletedId())
        ds.fieldByName(u"ZANDAKA"_s).clear();
    else
        ds.fieldByName(u"ZANDAKA"_s).setValue(QVariant::fromValue(uriage::amount(ds.fieldByName(u"MINYU"_s)).orZero() - sum));
    // Comes last, because the check reads the row as it stands in the edit, with the new amount
    // and tax already in it.
    checkAllocationTotals(ds);
}

// Keeps the amount with tax and lets the net amount absorb the change: with K at 110,000, a tax of
// 10,000 gives N 100,000, and correcting the tax to 9,999 gives 100,001. Empty amounts count as 0.
void TDM_db_uriage::CDS_N_TMPTChange(Field& field)
{
    ClientDataSet& ds = field.dataSet();
    const QString id = field.name().mid(1);
    ds.fieldByName(nTmpField('N', id))
        .setValue(QVariant::fromValue(uriage::amount(ds.fieldByName(nTmpField('K', id))).orZero() - uriage::amount(field).orZero()));
    Money t = Money::zero(), n = Money::zero();
    for (const QString& kind : std::as_const(tmpKinds_)) {
        t += uriage::amount(ds.fieldByName(nTmpField('T', kind))).orZero();
        n += uriage::amount(ds.fieldByName(nTmpField('N', kind))).orZero();
    }
    ds.fieldByName(u"T_KEI"_s).setValue(QVariant::fromValue(t));
    ds.fieldByName(u"N_KEI"_s).setValue(QVariant::fromValue(n));
    checkAllocationTotals(ds);
}

// Keeps the balance in step when the uncollected amount is written, as after a change of the
// receipt date. Total rows and the row of deleted projects have their balance cleared, so code
// that wants a balance in a total row must write it after MINYU.
void TDM_db_uriage::CDS_N_TMPMINYUChange(Field& field)
{
    ClientDataSet& ds = field.dataSet();
    if (ds.fieldByName(u"SORT_ID"_s).asInt() != int(TmpRow::Project) || ds.fieldByName(u"KOJI_ID"_s).asString() == deletedId())
        ds.fieldByName(u"ZANDAKA"_s).clear();
    else
        ds.fieldByName(u"ZANDAKA"_s)
            .setValue(QVariant::fromValue(uriage::amount(field).orZero() - uriage::amount(ds.fieldByName(u"K_KEI"_s)).orZero()));
}

// Invoiced minus received, both up to and including the receipt date. With 300,000 invoiced and
// 120,000 received through other receipts the result is 180,000. This receipt is left out because
// the table subtracts its amounts itself in ZANDAKA; counting it here would deduct it twice.
QHash<QString, Money> TDM_db_uriage::MINYU_OF(const QStringList& kIds)
{
    QHash<QString, Money> out;
    // Every id starts at zero, so contracts without invoices or receipts have an entry, and so do
    // all of them when there is no receipt header or no valid date.
    for (const QString& k : kIds)
        out.insert(k, Money::zero());
    if (!CDS_N_MIDASHI->isActive() || CDS_N_MIDASHI->isEmpty())
        return out;
    const QDate date = CDS_N_MIDASHI->fieldByName(u"NYUKIN_DATE"_s).asDate();
    const QString group = CDS_N_MIDASHI->fieldByName(u"N_GROUP_ID"_s).asString();
    if (!date.isValid())
        return out;
    // Up to the receipt date itself, whatever time of day a date was stored with.
    const QDateTime before(date.addDays(1), QTime(0, 0));
    inIdSlices(kIds, [&](const QString& list, const QVariantMap& params) {
        auto run = [&](const QString& text, int sign) {
            sql::Query q(*conn_, text);
            for (auto it = params.cbegin(); it != params.cend(); ++it)
                q.setParam(it.key(), it.value());
            // :D occurs in both statements, but :G only in the one for receipts, so the group is
            // bound for the negative sign alone.
            q.setParam(u"D"_s, before);
            if (sign < 0)
                q.setParam(u"G"_s, group);
            q.open();
            while (q.next()) {
                // SUM answers null when it had nothing but nulls to add; that counts as zero.
                const Money m = q.isNull(1) ? Money::zero() : Money(q.value(1).toDouble());
                Money& o = out[q.value(0).toString()];
                o = sign > 0 ? o + m : o - m;
            }
            q.close();
        };
        run(u"SELECT K_ID, SUM(S_GOKEI) FROM T_S_MIDASHI WHERE SEIKYU_DATE < :D AND K_ID IN (%1) GROUP BY K_ID"_s.arg(list), 1);
        run(u"SELECT N.K_ID, SUM(N.NYUKIN_KOMI) FROM T_NYUKIN N INNER JOIN T_N_MIDASHI M ON M.N_GROUP_ID = N.N_GROUP_ID "
            "WHERE M.NYUKIN_DATE < :D AND N.K_ID IN (%1) AND M.N_GROUP_ID <> :G GROUP BY N.K_ID"_s.arg(list),
            -1);
    });
    return out;
}

Money TDM_db_uriage::CDS_N_TMP_MINYU_CALC(const QString& kId)
{
    return MINYU_OF({kId}).value(kId, Money::zero());
}

// Rereads the uncollected amounts for the new date. The rows are changed through the dataset
// itself, so the change handler of MINYU renews each balance and each post renews the total rows.
void TDM_db_uriage::CDS_N_MIDASHINYUKIN_DATEChange(Field&)
{
    ClientDataSet& ds = *CDS_N_TMP;
    if (!ds.isActive())
        return;
    // A row still in edit is posted first: the walk below moves the cursor, and the entered
    // amounts have to be in the table before its rows are read.
    if (ds.state() != ClientDataSet::State::Browse)
        ds.post();
    DisplaySuspender quiet(ds);
    // The contract the cursor stood on, to return to it after the walk; when it cannot be found
    // again, the cursor goes to the first row.
    const QString here = ds.isEmpty() ? QString() : ds.fieldByName(u"K_ID"_s).asString();
    QStringList ids;
    {
        auto walk = ds.clone(ClientDataSet::CloneMode::ResetView);
        for (walk->first(); !walk->eof(); walk->next())
            if (walk->fieldByName(u"SORT_ID"_s).asInt() == int(TmpRow::Project))
                ids << walk->fieldByName(u"K_ID"_s).asString();
    }
    const QHash<QString, Money> minyu = MINYU_OF(ids);
    // MINYU and the balance are not part of the sort order, so posting them does not move a row
    // while the loop walks over it.
    for (ds.first(); !ds.eof(); ds.next()) {
        if (ds.fieldByName(u"SORT_ID"_s).asInt() != int(TmpRow::Project))
            continue;
        ds.edit();
        ds.fieldByName(u"MINYU"_s).setValue(QVariant::fromValue(minyu.value(ds.fieldByName(u"K_ID"_s).asString(), Money::zero())));
        ds.post();
    }
    if (here.isEmpty() || !ds.locate(u"K_ID"_s, {here}))
        ds.first();
}

void TDM_db_uriage::N_TMP_ADD_CONTRACT(const QString& kojiId, const QString& kId)
{
    appendContracts({{kojiId, kId}});
}

void TDM_db_uriage::N_TMP_ADD_CONTRACTS(const QList<QPair<QString, QString>>& contracts)
{
    if (appendContracts(contracts))
        CDS_N_TMP->first();
}

// Reads names and uncollected amounts once for all contracts, then appends row by row. Nothing is
// appended for an empty list or a closed table, and false tells the caller to leave the cursor
// alone.
bool TDM_db_uriage::appendContracts(const QList<QPair<QString, QString>>& contracts)
{
    ClientDataSet& ds = *CDS_N_TMP;
    if (contracts.isEmpty() || !ds.isActive())
        return false;
    QStringList ids;
    for (const auto& c : contracts)
        ids << c.second;
    const QHash<QString, ContractNames> names = contractNames(ids);
    const QHash<QString, Money> minyu = MINYU_OF(ids);
    DisplaySuspender quiet(ds);
    for (const auto& [kojiId, kId] : contracts) {
        const ContractNames n = names.value(kId);
        {
            // The insert check runs at the append, so the lock is lifted for that one call and is
            // back in force before the fields are filled.
            TmpInsertUnlock unlock(insertLockFlg_);
            ds.append();
        }
        ds.fieldByName(u"KOJI_ID"_s).setValue(kojiId);
        ds.fieldByName(u"K_ID"_s).setValue(kId);
        // KOJI_ID and SORT_ID are set before MINYU, because the change handler of MINYU reads both
        // to decide whether the row has a balance.
        ds.fieldByName(u"SORT_ID"_s).setValue(int(TmpRow::Project));
        ds.fieldByName(u"TAX_RITSU"_s).setValue(n.taxRitsu);
        ds.fieldByName(u"KOJI_CD"_s).setValue(n.kojiCd);
        ds.fieldByName(u"KOJI_NAME_S"_s).setValue(n.kojiName);
        ds.fieldByName(u"K_CD"_s).setValue(n.kCd);
        ds.fieldByName(u"K_NAME"_s).setValue(n.kName);
        ds.fieldByName(u"K_KUBUN_CD"_s).setValue(n.kKubunCd);
        ds.fieldByName(u"K_KUBUN"_s).setValue(n.kKubun);
        if (kojiId != deletedId())
            ds.fieldByName(u"MINYU"_s).setValue(QVariant::fromValue(minyu.value(kId, Money::zero())));
        // Each post recomputes the by-project total and the difference, so the totals are current
        // after the last contract without a further call.
        ds.post();
    }
    return true;
}

namespace {

// Meant for the three total rows, whose SORT_ID occurs once each. It moves the cursor of walk, so
// callers read what they need from one row before looking for the next.
bool findTmpRow(ClientDataSet& walk, TDM_db_uriage::TmpRow row)
{
    return walk.locate(u"SORT_ID"_s, {int(row)});
}

}  // namespace

// By project minus by kind line, per kind: 80,000 allocated against a kind line of 100,000 shows
// -20,000, still to be allocated. Both rows are copied into hashes first, as walk has a single
// cursor. Expects rows 00 and 01 to be up to date.
void TDM_db_uriage::recomputeDifference(ClientDataSet& walk)
{
    if (!findTmpRow(walk, TmpRow::ByProject))
        return;
    QHash<QString, Money> byProject;
    for (const QString& id : std::as_const(tmpKinds_))
        byProject.insert(id, uriage::amount(walk.fieldByName(nTmpField('K', id))).orZero());
    if (!findTmpRow(walk, TmpRow::ByKind))
        return;
    QHash<QString, Money> byKind;
    for (const QString& id : std::as_const(tmpKinds_))
        byKind.insert(id, uriage::amount(walk.fieldByName(nTmpField('K', id))).orZero());
    if (!findTmpRow(walk, TmpRow::Difference))
        return;
    walk.edit();
    Money sum = Money::zero();
    for (const QString& id : std::as_const(tmpKinds_)) {
        const Money d = byProject.value(id) - byKind.value(id);
        walk.fieldByName(nTmpField('K', id)).setValue(QVariant::fromValue(d));
        sum += d;
    }
    walk.fieldByName(u"K_KEI"_s).setValue(QVariant::fromValue(sum));
    walk.post();
}

// Without current it adds up the rows as they are in walk. With current, a project row in edit is
// counted with its entered values, so a check can see the totals before the row is posted. It
// leaves walk at the end, so callers must position it again.
TDM_db_uriage::TmpTotals TDM_db_uriage::projectTotals(ClientDataSet& walk, ClientDataSet* current)
{
    TmpTotals sums;
    auto add = [&](ClientDataSet& row) {
        sums.any = true;
        const bool isBucket = row.fieldByName(u"KOJI_ID"_s).asString() == deletedId();
        Money kRow = Money::zero();
        for (const QString& id : std::as_const(tmpKinds_)) {
            const Money k = uriage::amount(row.fieldByName(nTmpField('K', id))).orZero();
            sums.k[id] = sums.k.value(id, Money::zero()) + k;
            sums.t[id] = sums.t.value(id, Money::zero()) + uriage::amount(row.fieldByName(nTmpField('T', id))).orZero();
            kRow += k;
        }
        // The money on deleted projects is in the sums per kind as well; bucket holds it a second
        // time so that the balance can take it out again.
        if (isBucket)
            sums.bucket += kRow;
        // The bucket row of deleted projects has no uncollected amount of its own.
        else
            sums.minyu = sums.minyu.orZero() + uriage::amount(row.fieldByName(u"MINYU"_s)).orZero();
    };
    const bool editing = current && current->state() == ClientDataSet::State::Edit &&
                         current->fieldByName(u"SORT_ID"_s).asInt() == int(TmpRow::Project);
    // The clone still shows this row as it was before the edit. Its bookmark lets the loop skip
    // it; otherwise the row would count twice, once as entered and once as stored.
    const ClientDataSet::Bookmark self = editing ? current->bookmark() : 0;
    if (editing)
        add(*current);
    for (walk.first(); !walk.eof(); walk.next())
        if (walk.fieldByName(u"SORT_ID"_s).asInt() == int(TmpRow::Project) && (!self || walk.bookmark() != self))
            add(walk);
    return sums;
}

// Calculates the totals for the sake of the exception alone and writes nothing: money arithmetic
// beyond its range throws, which refuses the entry before it is posted. Total rows and rows not in
// edit return at once.
void TDM_db_uriage::checkAllocationTotals(ClientDataSet& ds)
{
    if (ds.state() != ClientDataSet::State::Edit || ds.fieldByName(u"SORT_ID"_s).asInt() != int(TmpRow::Project))
        return;
    auto walk = ds.clone(ClientDataSet::CloneMode::ResetView);
    const TmpTotals sums = projectTotals(*walk, &ds);
    // Row 00's sums and balance, and row 02's differences to the kind lines (row 01), as they would be.
    Money kSum = Money::zero(), tSum = Money::zero(), difference = Money::zero();
    // Searched after projectTotals, which moves the cursor; walk then stays on the by-kind row for
    // the whole loop.
    const bool byKind = findTmpRow(*walk, TmpRow::ByKind);
    for (const QString& id : std::as_const(tmpKinds_)) {
        kSum += sums.k.value(id, Money::zero());
        tSum += sums.t.value(id, Money::zero());
        if (byKind)
            difference += sums.k.value(id, Money::zero()) - uriage::amount(walk->fieldByName(nTmpField('K', id))).orZero();
    }
    // The value is not used; working it out is the check of the balance.
    [[maybe_unused]] const Money zandaka = sums.minyu.orZero() - kSum + sums.bucket;
}

// Rewrites the by-project row from the project rows, then the difference. The scope keeps the
// posts made in here from starting the routine again, and makes it do nothing while another
// routine is filling the table.
void TDM_db_uriage::CDS_N_TMPAfterPost()
{
    CalcScope calc(*this);
    if (!calc.ok || !CDS_N_TMP->isActive())
        return;
    auto walk = CDS_N_TMP->clone(ClientDataSet::CloneMode::ResetView);
    const TmpTotals sums = projectTotals(*walk);
    if (!findTmpRow(*walk, TmpRow::ByProject))
        return;
    walk->edit();
    Money kSum = Money::zero(), tSum = Money::zero();
    for (const QString& id : std::as_const(tmpKinds_)) {
        // Without any project row the fields are emptied, so an unused table shows blanks there
        // instead of zeros.
        walk->fieldByName(nTmpField('K', id)).setValue(sums.any ? uriage::value(sums.k.value(id)) : QVariant());
        walk->fieldByName(nTmpField('T', id)).setValue(sums.any ? uriage::value(sums.t.value(id)) : QVariant());
        kSum += sums.k.value(id, Money::zero());
        tSum += sums.t.value(id, Money::zero());
    }
    walk->fieldByName(u"MINYU"_s).setValue(uriage::value(sums.minyu));
    walk->fieldByName(u"K_KEI"_s).setValue(QVariant::fromValue(kSum));
    walk->fieldByName(u"T_KEI"_s).setValue(QVariant::fromValue(tSum));
    // kSum includes the money on deleted projects, which has no uncollected amount to set against
    // it, so bucket is added back. With 100,000 uncollected, 30,000 on contracts and 5,000 on
    // deleted projects: 100,000 - 35,000 + 5,000 = 70,000.
    walk->fieldByName(u"ZANDAKA"_s).setValue(QVariant::fromValue(sums.minyu.orZero() - kSum + sums.bucket));
    walk->post();
    recomputeDifference(*walk);
}

// Rewrites the by-kind row from the receipt's kind lines, then the difference. The lines are read
// through a clone, so the cursor of the kind grid stays where the user left it.
void TDM_db_uriage::CDS_NYUKIN_SYUAfterPost()
{
    CalcScope calc(*this);
    if (!calc.ok || !CDS_N_TMP->isActive() || !CDS_NYUKIN_SYU->isActive())
        return;
    auto walk = CDS_N_TMP->clone(ClientDataSet::CloneMode::ResetView);
    if (!findTmpRow(*walk, TmpRow::ByKind))
        return;
    QHash<QString, Money> byKind;
    auto lines = CDS_NYUKIN_SYU->clone(ClientDataSet::CloneMode::ResetView);
    for (lines->first(); !lines->eof(); lines->next()) {
        const QString id = lines->fieldByName(u"N_KUBUN_ID"_s).asString();
        // A kind may have several lines: two notes over 50,000 and 30,000 make 80,000 in one
        // column.
        byKind[id] = byKind.value(id, Money::zero()) + uriage::amount(lines->fieldByName(u"NYUKIN_KOMI"_s)).orZero();
    }
    walk->edit();
    Money sum = Money::zero();
    for (const QString& id : std::as_const(tmpKinds_)) {
        // A kind without a line is left empty, while a kind whose lines add up to 0 shows 0.
        walk->fieldByName(nTmpField('K', id)).setValue(byKind.contains(id) ? QVariant::fromValue(byKind.value(id)) : QVariant());
        sum += byKind.value(id, Money::zero());
    }
    walk->fieldByName(u"K_KEI"_s).setValue(QVariant::fromValue(sum));
    walk->post();
    recomputeDifference(*walk);
}

// True when the allocation matches the kind lines. It relies on the difference row, so the last
// changes must have been posted. A closed table, a running recalculation or an error answers
// false, as a mismatch does.
bool TDM_db_uriage::NYUKIN_SAI_CHK()
{
    CalcScope calc(*this);
    if (!calc.ok || !CDS_N_TMP->isActive())
        return false;
    try {
        auto walk = CDS_N_TMP->clone(ClientDataSet::CloneMode::ResetView);
        if (!findTmpRow(*walk, TmpRow::Difference))
            return false;
        // Each kind is tested, not the sum in K_KEI: 20,000 too much in one kind and 20,000 too
        // little in another would add up to 0 there.
        for (const QString& id : std::as_const(tmpKinds_))
            if (uriage::amount(walk->fieldByName(nTmpField('K', id))).orZero() != Money::zero())
                return false;
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// Tells whether the current kind line may be deleted: not while the table still allocates money of
// its kind. With 50,000 in that kind's by-project total the answer is false until the allocation
// is taken back. When there is nothing to compare, or the kind has no column, the line may go.
bool TDM_db_uriage::CDS_NYUKIN_SYU_DELETE_CHK()
{
    CalcScope calc(*this);
    if (!calc.ok || !CDS_N_TMP->isActive() || !CDS_NYUKIN_SYU->isActive() || CDS_NYUKIN_SYU->isEmpty())
        return true;
    auto walk = CDS_N_TMP->clone(ClientDataSet::CloneMode::ResetView);
    if (!findTmpRow(*walk, TmpRow::ByProject))
        return true;
    const Field* k = walk->field(nTmpField('K', CDS_NYUKIN_SYU->fieldByName(u"N_KUBUN_ID"_s).asString()));
    return !k || uriage::amount(*k).orZero() == Money::zero();
}

// Works in three steps: check the contracts, collect the wanted rows, then bring CDS_NYUKIN in
// line with them. It changes the dataset only; NYUKIN_COMMIT does the saving.
bool TDM_db_uriage::CDS_NYUKIIN_MAKE_DATA()
{
    CalcScope calc(*this);
    if (!calc.ok || !CDS_N_TMP->isActive())
        return false;
    try {
        // KeepView takes over the sort order of the table, so the numbers given below follow the
        // order of the rows on screen.
        auto walk = CDS_N_TMP->clone(ClientDataSet::CloneMode::KeepView);
        // Looks at whichever row walk stands on, so it serves both walks below.
        auto allocated = [&](const QString& id) {
            return uriage::amount(walk->fieldByName(nTmpField('K', id))).orZero() != Money::zero();
        };
        // Every contract money goes to must still exist; checked before anything is replaced, so a
        // refusal leaves the receipt's rows as they were.
        QStringList ids;
        for (walk->first(); !walk->eof(); walk->next()) {
            if (walk->fieldByName(u"SORT_ID"_s).asInt() != int(TmpRow::Project) ||
                walk->fieldByName(u"KOJI_ID"_s).asString() == deletedId())
                continue;
            if (std::any_of(tmpKinds_.cbegin(), tmpKinds_.cend(), allocated))
                ids << walk->fieldByName(u"K_ID"_s).asString();
        }
        QSet<QString> existing;
        // When no contract has money the list is empty, no statement runs and the check passes.
        inIdSlices(ids, [&](const QString& list, const QVariantMap& params) {
            sql::Query q(*conn_, u"SELECT K_ID FROM T_KEIYAKU WHERE K_ID IN (%1)"_s.arg(list));
            for (auto it = params.cbegin(); it != params.cend(); ++it)
                q.setParam(it.key(), it.value());
            q.open();
            while (q.next())
                existing.insert(q.value(0).toString());
            q.close();
        });
        for (const QString& id : std::as_const(ids))
            if (!existing.contains(id)) {
                UiHooks::warn(u"工事が不正です。入力しなおしてください。"_s);
                return false;
            }
        // The rows the table stands for, numbered in its order from "0000000000"; written as changes
        // against the rows as they were read (kept where equal, updated, deleted, appended), so that a
        // save over rows another user changed meanwhile fails instead of writing them back.
        struct Wanted {
            QString kindId;
            QVariant kojiId, kId, nyukin, tax, komi;
        };
        std::vector<Wanted> wanted;
        for (walk->first(); !walk->eof(); walk->next()) {
            if (walk->fieldByName(u"SORT_ID"_s).asInt() != int(TmpRow::Project))
                continue;
            // One wanted row for each contract and kind with an amount: 30,000 in one kind and 0
            // in another gives a single row. Here the row of deleted projects takes part as well,
            // so money booked there is kept.
            for (const QString& id : std::as_const(tmpKinds_))
                if (allocated(id))
                    wanted.push_back({id, walk->fieldByName(u"KOJI_ID"_s).value(), walk->fieldByName(u"K_ID"_s).value(),
                                      walk->fieldByName(nTmpField('N', id)).value(), walk->fieldByName(nTmpField('T', id)).value(),
                                      walk->fieldByName(nTmpField('K', id)).value()});
        }
        ClientDataSet& rows = *CDS_NYUKIN;
        DisplaySuspender quiet(rows);
        if (rows.state() != ClientDataSet::State::Browse)
            rows.cancel();
        // Goes back to the rows as they were read. A second attempt after a failed save then
        // starts from those rows again and not from the changes of the first one.
        rows.cancelUpdates();
        const QString group = CDS_N_MIDASHI->fieldByName(u"N_GROUP_ID"_s).asString();
        QSet<QString> kept;
        for (size_t n = 0; n < wanted.size(); ++n) {
            const Wanted& w = wanted[n];
            const QString nyukinId = TDM_db_m::formatId(qint64(n));
            kept.insert(nyukinId);
            // Rows are matched by number, not by contract: when the first wanted row disappears,
            // the later ones move up by one and are stored as updates of the rows that held those
            // numbers.
            if (rows.locate(u"NYUKIN_ID"_s, {nyukinId})) {
                rows.edit();
            } else {
                rows.append();
                rows.fieldByName(u"N_GROUP_ID"_s).setValue(group);
                rows.fieldByName(u"NYUKIN_ID"_s).setValue(nyukinId);
            }
            // Equal values leave the row as read: no statement is written for it.
            rows.fieldByName(u"N_KUBUN_ID"_s).setValue(w.kindId);
            rows.fieldByName(u"KOJI_ID"_s).setValue(w.kojiId);
            rows.fieldByName(u"K_ID"_s).setValue(w.kId);
            rows.fieldByName(u"NYUKIN"_s).setValue(w.nyukin);
            rows.fieldByName(u"TAX"_s).setValue(w.tax);
            rows.fieldByName(u"NYUKIN_KOMI"_s).setValue(w.komi);
            rows.post();
        }
        // Removes what is left over: with three rows read and two wanted, 0000000000 and
        // 0000000001 are kept or updated and 0000000002 is deleted.
        for (rows.first(); !rows.eof();) {
            if (kept.contains(rows.fieldByName(u"NYUKIN_ID"_s).asString()))
                rows.next();
            else
                rows.deleteRecord();  // the cursor is on the following row
        }
        return true;
    } catch (const std::exception& e) {
        // Unlike the missing contract above, this failure goes to the log without a message to the
        // user; the caller sees false.
        qInfo().noquote() << "receipt allocation rows failed:" << e.what();
    }
    return false;
}
