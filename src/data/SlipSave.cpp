// Slip save, delete and bulk update, each in one read-committed transaction of its own.
#include "DMdb_shiire.h"

#include "SlipRules.h"

#include <data/DMdb_m.h>

#include <dataset/SaveBatch.h>
#include <dataset/ValueText.h>
#include <dataset/DisplaySuspender.h>

#include <QDebug>

#include <set>

namespace {

using namespace Qt::StringLiterals;

}  // namespace

bool TDM_db_shiire::DENPYO_COMMIT(int year, int month, const QDate& denpyoDate, const QString& shimegoFlg)
{
    return commitSlipLines(*CDS_DENPYO, 18, kesGroupId_.isEmpty() ? QVariant() : QVariant(kesGroupId_), year, month,
                           denpyoDate, shimegoFlg, "slip");
}

bool TDM_db_shiire::commitSlipLines(ClientDataSet& lines, int txNo, const QVariant& kesGroupId, int year, int month,
                                    const QDate& denpyoDate, const QString& shimegoFlg, const char* what)
{
    // The slip header stands on every line of the slip. The lines take it before they are written, so
    // that what they hold afterwards is what is stored; written through a clone, no line rule runs.
    const QList<std::pair<QString, QVariant>> header = {
        {u"GYOSYA_ID"_s, gyosyaId_.isNull() ? u""_s : gyosyaId_},
        {u"DENPYO_DATE"_s, denpyoDate.isValid() ? QVariant(QDateTime(denpyoDate, QTime(0, 0))) : QVariant()},
        {u"DENPYO_Y"_s, year},
        {u"DENPYO_M"_s, month},
        {u"KES_GROUP_ID"_s, kesGroupId},
        {u"SHIMEGO_FLG"_s, shimegoFlg == u"1" ? QVariant(u"1"_s) : QVariant()}};
    if (lines.isActive()) {
        auto walk = lines.clone(ClientDataSet::CloneMode::ResetView);
        for (walk->first(); !walk->eof(); walk->next()) {
            bool same = true;
            for (const auto& [name, value] : header)
                same = same && ValueText::same(walk->fieldByName(name).value(), value);
            if (same)
                continue;
            walk->edit();
            for (const auto& [name, value] : header)
                walk->fieldByName(name).setValue(value);
            walk->post();
        }
    }
    // Every line as it was read: a slip another user changed or deleted since is refused, also when
    // only the header was changed here.
    SaveBatch save(*conn_, txNo, QString::fromLatin1(what) + u" save"_s);
    save.add(lines);
    save.after([&](sql::Transaction& tx) {
        // Lines of the slip this save did not read take the header too.
        QStringList sets;
        for (const auto& [name, value] : header)
            sets << name + u" = :"_s + name;
        sql::Query q(*conn_, u"UPDATE T_DENPYO SET %1 WHERE DENPYO_GROUP_ID = :DENPYO_GROUP_ID"_s.arg(sets.join(u", "_s)));
        for (const auto& [name, value] : header)
            q.setParam(name, value);
        q.setParam(u"DENPYO_GROUP_ID"_s, denpyoGroupId_);
        q.exec(&tx);
    });
    return save.run().doneOrThrow();
}

bool TDM_db_shiire::DENPYO_DELETE(const QString& denpyoGroupId)
{
    if (conn_->inTransaction())
        return false;
    try {
        auto tx = conn_->startTransaction(19);
        sql::Query q(*conn_, u"UPDATE T_N_MIDASHI SET DENPYO_GROUP_ID = NULL WHERE DENPYO_GROUP_ID = :DENPYO_GROUP_ID"_s);
        q.setParam(u"DENPYO_GROUP_ID"_s, denpyoGroupId);
        q.exec(tx.get());

        // The issue slips fed by the slip's stock receipts, and those fed by issues that went into
        // stock again, level by level, so that no issue is left drawing on a receipt that is gone.
        std::set<QString> groups{denpyoGroupId};
        QStringList level{denpyoGroupId};
        while (!level.isEmpty()) {
            QStringList names;
            sql::Query fed(*conn_);
            for (int i = 0; i < level.size(); ++i)
                names << u":G%1"_s.arg(i);
            fed.setSql(u"SELECT DISTINCT SYUKKO_DENPYO_GROUP_ID FROM T_DENPYO WHERE DENPYO_GROUP_ID IN (%1) "
                        "AND SYUKKO_DENPYO_GROUP_ID IS NOT NULL"_s.arg(names.join(u", "_s)));
            for (int i = 0; i < level.size(); ++i)
                fed.setParam(u"G%1"_s.arg(i), level.at(i));
            fed.open(tx.get());
            QStringList next;
            while (fed.next()) {
                const QString g = fed.value(0).toString();
                if (!g.isEmpty() && groups.insert(g).second)
                    next << g;
            }
            fed.close();
            level = next;
        }
        sql::Query del(*conn_, u"DELETE FROM T_DENPYO WHERE DENPYO_GROUP_ID = :DENPYO_GROUP_ID"_s);
        for (const QString& g : groups) {
            del.setParam(u"DENPYO_GROUP_ID"_s, g);
            del.exec(tx.get());
        }
        tx->commit();
        return true;
    } catch (const sql::DbError& e) {
        qInfo().noquote() << "slip delete failed:" << e.message();
        return false;
    }
}

bool TDM_db_shiire::DENPYO_IKKATSU_UPDATE(ClientDataSet& lines, int* skipped, QStringList* untouched)
{
    if (skipped)
        *skipped = 0;
    if (untouched)
        untouched->clear();
    if (conn_->inTransaction())
        return false;
    const QDate kisyu = KISYU();
    int left = 0;
    QStringList none;
    try {
        auto tx = conn_->startTransaction(19);
        DisplaySuspender quiet(lines);
        const ClientDataSet::Bookmark here = lines.bookmark();
        for (lines.first(); !lines.eof(); lines.next()) {
            const QDate first(lines.fieldByName(u"DENPYO_Y"_s).asInt(), lines.fieldByName(u"DENPYO_M"_s).asInt(), 1);
            const QDate end = slip::monthEnd(first);
            if (kisyu.isValid() && (!end.isValid() || end < kisyu)) {
                ++left;
                continue;
            }
            const QString id = lines.fieldByName(u"DENPYO_ID"_s).asString();
            SQLQ_UPDATE.setParam(u"DENPYO_ID"_s, id);
            if (SQLQ_UPDATE.exec(tx.get()) == 0)
                none << id;
        }
        tx->commit();
        if (here)
            lines.gotoBookmark(here);
    } catch (const sql::DbError& e) {
        qInfo().noquote() << "bulk line update failed:" << e.message();
        return false;
    }
    if (skipped)
        *skipped = left;
    if (untouched)
        *untouched = none;
    return true;
}
