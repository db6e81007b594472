// The purchase slip dialog's reads: the display names of a loaded slip, the existence tests of its
// checks and the copy of another slip's lines. Every id is bound.
#include "DMdb_shiire.h"

#include <dataset/DisplaySuspender.h>

#include <QSet>

namespace {

using namespace Qt::StringLiterals;

// Codes and names shown in the grid, joined to each line of a slip (DENPYO_ID order).
const QString kDisplayRead =
    u"SELECT D.DENPYO_ID, K.KOJI_CD, K.KOJI_NAME_S, KS.KOSYU_CD, KS.KOSYU_NAME, N.NOHINSAKI_CD, "
    "N.NOHINSAKI_NAME, S.SAIMOKU_CD, S.SAIMOKU_NAME, Z.ZAI_CD, Z.ZAI_NAME, H.HIN_CD, H.HIN_NAME "
    "FROM T_DENPYO D "
    "LEFT OUTER JOIN T_KOJI K ON D.KOJI_ID = K.KOJI_ID "
    "LEFT OUTER JOIN T_KOSYU KS ON D.KOSYU_ID = KS.KOSYU_ID "
    "LEFT OUTER JOIN T_NOHINSAKI N ON D.NOHINSAKI_ID = N.NOHINSAKI_ID "
    "LEFT OUTER JOIN T_SAIMOKU S ON D.SAIMOKU_ID = S.SAIMOKU_ID "
    "LEFT OUTER JOIN T_ZAISHITSU Z ON D.ZAI_ID = Z.ZAI_ID "
    "LEFT OUTER JOIN T_HINMEI H ON D.HIN_ID = H.HIN_ID "
    "WHERE D.DENPYO_GROUP_ID = :DENPYO_GROUP_ID ORDER BY D.DENPYO_ID"_s;

// The material grade's and the part's too: the grid shows them from these fields, not from the ids.
const char* const kDisplayFields[] = {"SAIMOKU_CD", "SAIMOKU_NAME", "KOJI_CD", "KOJI_NAME_S", "KOSYU_CD", "KOSYU_NAME",
                                      "NOHINSAKI_CD", "NOHINSAKI_NAME", "ZAI_CD", "ZAI_NAME", "HIN_CD", "HIN_NAME"};

// A receipt's link to the issues drawing on it belongs to that receipt alone.
const QSet<QString> kNotCopied = {u"DENPYO_ID"_s, u"DENPYO_GROUP_ID"_s, u"SYUKKO_DENPYO_GROUP_ID"_s,
                                  u"SYUKKO_SU"_s, u"SYUKKO_JYURYO"_s, u"SYUKKO_KINGAKU"_s};

struct Switches {
    TDM_db_shiire* m;
    bool calcStop;
    bool fieldFlg;
    explicit Switches(TDM_db_shiire* module) : m(module), calcStop(module->CALC_STOP()), fieldFlg(module->CALC_FIELD_FLG())
    {
        m->SetCALC_STOP(true);
        m->SetCALC_FIELD_FLG(true);
    }
    ~Switches()
    {
        m->SetCALC_STOP(calcStop);
        m->SetCALC_FIELD_FLG(fieldFlg);
    }
};

}  // namespace

void TDM_db_shiire::A_CALC_FIELD_SET()
{
    ClientDataSet& ds = *CDS_DENPYO;
    if (!ds.isActive() || ds.isEmpty())
        return;
    SQLQ_TMP.close();
    SQLQ_TMP.setSql(kDisplayRead);
    SQLQ_TMP.clearParams();
    SQLQ_TMP.setParam(u"DENPYO_GROUP_ID"_s, denpyoGroupId_);
    SQLQ_TMP.open(conn_->transaction());
    {
        Switches off(this);
        DisplaySuspender quiet(ds);
        // Both are in DENPYO_ID order; a line the read lacks (or the reverse) is matched by its id.
        ds.first();
        while (SQLQ_TMP.next() && !ds.eof()) {
            const QString id = SQLQ_TMP.value(u"DENPYO_ID"_s).toString();
            while (!ds.eof() && ds.fieldByName(u"DENPYO_ID"_s).asString() < id)
                ds.next();
            if (ds.eof() || ds.fieldByName(u"DENPYO_ID"_s).asString() != id)
                continue;
            ds.edit();
            for (const char* f : kDisplayFields)
                ds.fieldByName(QString::fromLatin1(f)).setValue(SQLQ_TMP.value(QString::fromLatin1(f)));
            ds.post();
            ds.next();
        }
        ds.first();
    }
    SQLQ_TMP.close();
}

bool TDM_db_shiire::slipRowExists(SlipMaster master, const QVariant& id)
{
    static const QHash<int, QString> reads = {
        {int(SlipMaster::Saimoku), u"SELECT COUNT(*) AS SU FROM T_SAIMOKU WHERE SAIMOKU_ID = :ID"_s},
        {int(SlipMaster::Koji), u"SELECT COUNT(*) AS SU FROM T_KOJI WHERE KOJI_ID = :ID"_s},
        {int(SlipMaster::Kosyu), u"SELECT COUNT(*) AS SU FROM T_KOSYU WHERE KOSYU_ID = :ID"_s},
        {int(SlipMaster::Nohinsaki), u"SELECT COUNT(*) AS SU FROM T_NOHINSAKI WHERE NOHINSAKI_ID = :ID"_s},
        {int(SlipMaster::Gyosya), u"SELECT COUNT(*) AS SU FROM T_GYOSYA WHERE GYOSYA_ID = :ID"_s},
    };
    SQLQ_TMP.close();
    SQLQ_TMP.setSql(reads.value(int(master)));
    SQLQ_TMP.clearParams();
    SQLQ_TMP.setParam(u"ID"_s, id.isNull() ? QVariant(u""_s) : id);
    SQLQ_TMP.open(conn_->transaction());
    const bool found = SQLQ_TMP.next() && SQLQ_TMP.value(u"SU"_s).toLongLong() > 0;
    SQLQ_TMP.close();
    return found;
}

int TDM_db_shiire::copySlipLines(const QString& sourceGroupId)
{
    ClientDataSet& ds = *CDS_DENPYO;
    CDS_TMP->close();
    CDS_TMP->clearFieldDefs();
    CDS_TMP->setCommandText(u"SELECT * FROM T_DENPYO WHERE DENPYO_GROUP_ID = :DENPYO_GROUP_ID ORDER BY DENPYO_ID"_s);
    CDS_TMP->clearParams();
    CDS_TMP->setParam(u"DENPYO_GROUP_ID"_s, sourceGroupId);
    CDS_TMP->open();
    // The names come with the source's lines, read once and matched by position (same order).
    SQLQ_TMP.close();
    SQLQ_TMP.setSql(kDisplayRead);
    SQLQ_TMP.clearParams();
    SQLQ_TMP.setParam(u"DENPYO_GROUP_ID"_s, sourceGroupId);
    SQLQ_TMP.open(conn_->transaction());
    QList<QVariantList> names;
    while (SQLQ_TMP.next()) {
        QVariantList row;
        for (const char* f : kDisplayFields)
            row << SQLQ_TMP.value(QString::fromLatin1(f));
        names << row;
    }
    SQLQ_TMP.close();

    int copied = 0;
    {
        // The copy is taken as it stands: its dates are checked when the new slip is registered.
        Switches off(this);
        DisplaySuspender quiet(ds);
        DisplaySuspender quietSource(*CDS_TMP);
        for (CDS_TMP->first(); !CDS_TMP->eof(); CDS_TMP->next()) {
            ds.append();
            for (const Field* src : CDS_TMP->fields()) {
                if (kNotCopied.contains(src->name()))
                    continue;
                if (Field* dst = ds.field(src->name()); dst && dst->kind() == FieldKind::Data)
                    dst->setValue(src->value());
            }
            if (copied < names.size())
                for (int i = 0; i < int(std::size(kDisplayFields)); ++i)
                    ds.fieldByName(QString::fromLatin1(kDisplayFields[i])).setValue(names.at(copied).at(i));
            ds.fieldByName(u"DENPYO_ID"_s).setValue(NEW_DENPYO_ID());
            ds.fieldByName(u"DENPYO_GROUP_ID"_s).setValue(denpyoGroupId_);
            ds.fieldByName(u"NIPPO_FLG"_s).setValue(u"0"_s);
            ds.post();
            ++copied;
        }
    }
    CDS_TMP->close();
    CALC_DENPYO_SYOKEI();
    return copied;
}
