// Receivable instruments: the outcome of a note, electronic receivable or factoring line and the
// split of an electronic receivable, as functions of one receivable row, with the two writes.
#include "DMdb_uriage.h"

#include <data/DMdb_m.h>
#include <dataset/ApplyResult.h>

using namespace Qt::StringLiterals;

namespace {

const QString& outcomeManki()
{
    static const QString s = u"満期"_s;
    return s;
}
const QString& outcomeWaribiki()
{
    static const QString s = u"割引"_s;
    return s;
}
const QString& outcomeMawashi()
{
    static const QString s = u"回し手形"_s;
    return s;
}
const QString& outcomeJouto()
{
    static const QString s = u"譲渡"_s;
    return s;
}

}  // namespace

TDM_db_uriage::ReceivableRow TDM_db_uriage::receivableRow(const ClientDataSet& ds)
{
    auto v = [&ds](const char* n) {
        const Field* f = ds.field(QString::fromLatin1(n));
        return f ? f->value() : QVariant();
    };
    ReceivableRow r;
    r.nSyuId = v("N_SYU_ID").toString();
    r.nGroupId = v("N_GROUP_ID").toString();
    r.nKubunId = v("N_KUBUN_ID").toString();
    r.nKubun = v("N_KUBUN").toString();
    r.densaiFlg = v("DENSAI_FLG").toString();
    r.tegataKijitsu = v("TEGATA_KIJITSU").toDate();
    r.tegataNo = v("TEGATA_NO").toString();
    r.tegataSumiFlg = v("TEGATA_SUMI_FLG");
    if (const Field* f = ds.field(u"NYUKIN_KOMI"_s); f && !f->isNull())
        r.nyukinKomi = f->asMoney();
    r.bikou2 = v("BIKOU2").toString();
    return r;
}

bool TDM_db_uriage::isHeld(const QVariant& tegataSumiFlg)
{
    return !tegataSumiFlg.isValid() || tegataSumiFlg.isNull() || tegataSumiFlg.toString().isEmpty();
}

QString TDM_db_uriage::heldCondition(const QString& column)
{
    return u"(%1 IS NULL OR %1 = '')"_s.arg(column);
}

TDM_db_uriage::Instrument TDM_db_uriage::instrumentOf(const ReceivableRow& row)
{
    // By the kind's name on the line: a kind named otherwise (renamed, or one of the user's own)
    // takes no outcome dialog.
    if (row.nKubun == u"手形")
        return Instrument::Note;
    if (row.nKubun == u"でんさい")
        return Instrument::Densai;
    if (row.nKubun == u"ファクタリング")
        return Instrument::Factoring;
    return Instrument::None;
}

QString TDM_db_uriage::outcomeRefusal(const ReceivableRow& row)
{
    const QString flag = row.tegataSumiFlg.toString();
    switch (instrumentOf(row)) {
    case Instrument::Note:
        return flag == outcomeMawashi() ? u"回し手形の顛末は変更できません。"_s : QString();
    case Instrument::Densai:
        return flag == outcomeJouto() ? u"譲渡したでんさいの顛末は変更できません。"_s : QString();
    case Instrument::Factoring:
    case Instrument::None:
        break;
    }
    return {};
}

QString TDM_db_uriage::outcomeChoice(const ReceivableRow& row)
{
    const QString flag = row.tegataSumiFlg.toString();
    if (flag == outcomeManki() || flag == outcomeWaribiki())
        return flag;
    const Instrument kind = instrumentOf(row);
    if ((kind == Instrument::Note && flag == outcomeMawashi()) || (kind == Instrument::Densai && flag == outcomeJouto()))
        return flag;
    return {};
}

QString TDM_db_uriage::splitRefusal(const ReceivableRow& row)
{
    if (row.densaiFlg != u"1")
        return u"でんさい以外は分割できません。"_s;
    if (!isHeld(row.tegataSumiFlg))
        return u"このでんさいは分割できません。"_s;
    return {};
}

TDM_db_uriage::SplitCheck TDM_db_uriage::checkSplit(const QString& newNo, Money oldAmount, Money newAmount)
{
    if (newNo.isEmpty())
        return {u"記録番号を入力してください。"_s, u"E_NEW_TEGATA_NO"_s};
    if (newAmount.isNull() || newAmount == Money::zero())
        return {u"金額を入力してください。"_s, u"E_NEW_KINGAKU"_s};
    // A negative split-off amount would leave more on the parent than it held.
    if (newAmount < Money::zero() || oldAmount.isNull() || !(oldAmount > Money::zero()))
        return {u"金額が不正です。"_s, u"E_NEW_KINGAKU"_s};
    return {};
}

namespace {

// The line's amount as the receivables table read it (a currency value): null, or within its rounding.
QString amountAsRead(const Money& read)
{
    return read.isNull() ? u"NYUKIN_KOMI IS NULL"_s : u"ABS(NYUKIN_KOMI - :LOADED) < 0.00005"_s;
}

}  // namespace

bool TDM_db_uriage::UKETE_COMMIT(const QString& outcome, const ReceivableRow& row)
{
    if (!outcome.isEmpty() && outcome != outcomeManki() && outcome != outcomeWaribiki() && outcome != outcomeMawashi() && outcome != outcomeJouto())
        return false;
    return inTransaction(
        27,
        [&](sql::Transaction& tx) {
            // Only while the stored line is as it was read (its outcome and its amount: a split
            // meanwhile moved part of it to another line), and never over an outcome the payment side
            // owns: keyed by the id alone, a note passed on meanwhile would be overwritten.
            QString sqlText = u"UPDATE T_NYUKIN_SYU SET TEGATA_SUMI_FLG = :FLG WHERE N_SYU_ID = :N_SYU_ID AND "_s +
                              amountAsRead(row.nyukinKomi) + u" AND "_s;
            if (isHeld(row.tegataSumiFlg))
                sqlText += heldCondition(u"TEGATA_SUMI_FLG"_s);
            else
                sqlText += u"TEGATA_SUMI_FLG = :OLD_FLG AND TEGATA_SUMI_FLG IN (:MANKI, :WARIBIKI)"_s;
            sql::Query q(*conn_, sqlText);
            q.setParam(u"FLG"_s, outcome.isEmpty() ? QVariant() : QVariant(outcome));
            q.setParam(u"N_SYU_ID"_s, row.nSyuId);
            if (!row.nyukinKomi.isNull())
                q.setParam(u"LOADED"_s, row.nyukinKomi.toDouble());
            if (!isHeld(row.tegataSumiFlg)) {
                q.setParam(u"OLD_FLG"_s, row.tegataSumiFlg.toString());
                q.setParam(u"MANKI"_s, outcomeManki());
                q.setParam(u"WARIBIKI"_s, outcomeWaribiki());
            }
            if (q.exec(&tx) != 1)
                throw ApplyConflict(u"receivable line %1 changed since it was read"_s.arg(row.nSyuId));
            return true;
        },
        "instrument outcome", Conflicts::Throw);
}

bool TDM_db_uriage::DENSAI_BUNKATSU(const ReceivableRow& row, const QString& newNo, Money oldAmount, Money newAmount)
{
    if (!checkSplit(newNo, oldAmount, newAmount).message.isEmpty() || !splitRefusal(row).isEmpty() || row.nyukinKomi.isNull())
        return false;
    return inTransaction(
        20,
        [&](sql::Transaction& tx) {
            // Only while the line is still held with the amount it was read with: an outcome or a split
            // of another user meanwhile is not undone.
            sql::Query parent(*conn_, u"UPDATE T_NYUKIN_SYU SET NYUKIN_KOMI = :NYUKIN_KOMI WHERE N_SYU_ID = :N_SYU_ID AND "_s +
                                          heldCondition(u"TEGATA_SUMI_FLG"_s) + u" AND "_s + amountAsRead(row.nyukinKomi));
            parent.setParam(u"NYUKIN_KOMI"_s, oldAmount.toDouble());
            parent.setParam(u"N_SYU_ID"_s, row.nSyuId);
            parent.setParam(u"LOADED"_s, row.nyukinKomi.toDouble());
            if (parent.exec(&tx) != 1)
                throw ApplyConflict(u"receivable line %1 changed since it was read"_s.arg(row.nSyuId));
            // The new line takes receipt, kind, due date and remark of the stored parent.
            sql::Query child(*conn_, u"INSERT INTO T_NYUKIN_SYU (N_GROUP_ID, N_SYU_ID, N_KUBUN_ID, TEGATA_KIJITSU, TEGATA_NO, "
                                     "TEGATA_SUMI_FLG, NYUKIN, TAX, NYUKIN_KOMI, BIKOU2) "
                                     "SELECT N_GROUP_ID, :NEW_ID, N_KUBUN_ID, TEGATA_KIJITSU, :TEGATA_NO, NULL, 0, 0, :NYUKIN_KOMI, BIKOU2 "
                                     "FROM T_NYUKIN_SYU WHERE N_SYU_ID = :N_SYU_ID"_s);
            child.setParam(u"NEW_ID"_s, nextSyuId(&tx));
            child.setParam(u"TEGATA_NO"_s, newNo);
            child.setParam(u"NYUKIN_KOMI"_s, newAmount.toDouble());
            child.setParam(u"N_SYU_ID"_s, row.nSyuId);
            if (child.exec(&tx) != 1)
                return false;
            return true;
        },
        "electronic receivable split", Conflicts::Throw);
}
