// Main data module, company and accounts: the company record with its work kinds, the fiscal start,
// the closing days copied to the partners, user accounts with their rights and the stored passwords.
#include "DMdb_m.h"
#include "EntryRanges.h"

#include "DMdb_lookup.h"
#include "ValidationError.h"

#include <platform/DateFormat.h>

#include <QDate>
#include <QDebug>

void TDM_db_m::initCompanyDataSets()
{
    // The company record: the fiscal end and the date parts follow the fiscal start. Its fields come
    // from the table, so the handlers are attached each time it opens.
    CDS_KAISYA->afterOpen.add(&entryranges::declare);
    CDS_KAISYA->afterOpen = [this](ClientDataSet& ds) {
        Field& kisyu = ds.fieldByName(QStringLiteral("KISYU"));
        kisyu.onChange = [this](Field& f) { CDS_KAISYAKISYUChange(f); };
        kisyu.onSetText = [this](Field& f, const QString& text) { CHK_STRTODATE(f, text); };
    };
    // Work kinds can be renamed on the company screen, never added.
    CDS_KOJI_KUBUN->beforeInsert = [](ClientDataSet&) { Abort(); };
    // The rights grid adds rows only while the account screen builds it.
    CDS_ACC_ACTION->afterOpen = [this](ClientDataSet&) { accActionInsertOk_ = false; };
    // The command of each rights row comes from the action master; the account screen orders the rows
    // by SORT_ID. The master is a lookup of DM_db_lookup, created after this module.
    CDS_ACC_ACTION->beforeOpen = [](ClientDataSet& ds) {
        if (DM_db_lookup) {
            for (const char* name : {"KUBUN", "KINOU", "ACTION_NAME", "BIKOU"})
                ds.addField(FieldDef::lookup(QString::fromLatin1(name), QStringLiteral("ACTION_ID"), DM_db_lookup->CDS_T_ACTION,
                                             QStringLiteral("ACTION_ID"), QString::fromLatin1(name)));
        }
        ds.addField(FieldDef::inMemory(QStringLiteral("SORT_ID"), FieldType::Int16));
        ds.addField(FieldDef::inMemory(QStringLiteral("KYOKA_FLG"), FieldType::Int32));
    };
    CDS_ACC_ACTION->beforeInsert = [this](ClientDataSet&) {
        if (!accActionInsertOk_)
            Abort();
    };
}

void TDM_db_m::CDS_KAISYAKISYUChange(Field& f)
{
    const QDate d = f.asDate();
    ClientDataSet& ds = *CDS_KAISYA;
    if (!d.isValid()) {
        for (const char* name : {"KISYU_YEAR", "KISYU_MONTH", "KISYU_DAY", "KIMATSU"})
            ds.fieldByName(QString::fromLatin1(name)).clear();
        return;
    }
    ds.fieldByName(QStringLiteral("KISYU_YEAR")).setValue(d.year());
    ds.fieldByName(QStringLiteral("KISYU_MONTH")).setValue(d.month());
    ds.fieldByName(QStringLiteral("KISYU_DAY")).setValue(d.day());
    // QDate::addYears clamps 29 February to the 28th, as the fiscal end expects.
    ds.fieldByName(QStringLiteral("KIMATSU")).setValue(QDateTime(d.addYears(1).addDays(-1), QTime(0, 0)));
}

void TDM_db_m::CHK_STRTODATE(Field& field, const QString& text)
{
    if (text.trimmed().isEmpty()) {
        field.clear();
        return;
    }
    // Read as every date field of the program reads typing: short years, one-digit parts, month/day.
    const std::optional<QDate> d = DateFormat::scan(text, QDate::currentDate());
    if (!d)
        throw ValidationError(DateFormat::refusal(), field.name(),
                              ValidationError::Severity::Error);
    field.setValue(QDateTime(*d, QTime(0, 0)));
}

// ------------------------------------------------------------------------------------------------
// Company record

bool TDM_db_m::KAISYA_COMMIT()
{
    if (!saveRoutine(1, {CDS_KAISYA, CDS_KOJI_KUBUN}, {}))
        return false;
    // Refreshed only after the commit: a refresh error cannot undo a good save.
    try {
        if (DM_db_lookup) {
            DM_db_lookup->refreshLookup(QStringLiteral("CDS_T_KAISYA"));
            DM_db_lookup->refreshLookup(QStringLiteral("CDS_T_KOJI_KUBUN"));
        }
    } catch (const std::exception& e) {
        qWarning() << "lookup refresh after the company save failed:" << e.what();
    }
    return true;
}

bool TDM_db_m::SHIME_UPDATE(const QString& kind)
{
    if (SQLC_DB.inTransaction())
        return false;
    QString shime, tsuki, bi, flag;
    if (kind == QStringLiteral("仕入先")) {
        shime = QStringLiteral("SHIMEBI");
        tsuki = QStringLiteral("KESSAI_TSUKI");
        bi = QStringLiteral("KESSAIBI");
        flag = QStringLiteral("0");
    } else if (kind == QStringLiteral("社員")) {
        shime = QStringLiteral("K_SHIMEBI");
        tsuki = QStringLiteral("K_KESSAI_TSUKI");
        bi = QStringLiteral("K_KESSAIBI");
        flag = QStringLiteral("1");
    } else {
        return false;
    }
    try {
        // The values as cached in the company dataset, unsaved edits included.
        const QVariant vShime = CDS_KAISYA->fieldByName(shime).value();
        const QVariant vTsuki = CDS_KAISYA->fieldByName(tsuki).value();
        const QVariant vBi = CDS_KAISYA->fieldByName(bi).value();
        auto tx = SQLC_DB.startTransaction(2);
        SQLQ_SHIME_UPDATE.setSql(QStringLiteral("UPDATE T_GYOSYA SET SHIMEBI = :SHIMEBI, KESSAI_TSUKI = :KESSAI_TSUKI, "
                                                "KESSAIBI = :KESSAIBI WHERE  SYAIN_FLG = :SYAIN_FLG "));
        SQLQ_SHIME_UPDATE.clearParams();
        SQLQ_SHIME_UPDATE.setParam(QStringLiteral("SHIMEBI"), vShime);
        SQLQ_SHIME_UPDATE.setParam(QStringLiteral("KESSAI_TSUKI"), vTsuki);
        SQLQ_SHIME_UPDATE.setParam(QStringLiteral("KESSAIBI"), vBi);
        SQLQ_SHIME_UPDATE.setParam(QStringLiteral("SYAIN_FLG"), flag);
        SQLQ_SHIME_UPDATE.exec(tx.get());
        tx->commit();
    } catch (const std::exception& e) {
        qInfo() << "closing-day copy failed:" << e.what();
        return false;
    }
    try {
        if (DM_db_lookup)
            DM_db_lookup->refreshLookup(QStringLiteral("CDS_T_GYOSYA"));
    } catch (const std::exception& e) {
        qWarning() << "lookup refresh after the closing-day copy failed:" << e.what();
    }
    return true;
}

bool TDM_db_m::FIRST_FISCAL_YEAR(const QDate& today)
{
    const QDate start(today.month() >= 4 ? today.year() : today.year() - 1, 4, 1);
    return execRoutine(1, QStringLiteral("UPDATE T_KAISYA SET KISYU = :KISYU, KISYU_YEAR = :Y, KISYU_MONTH = :M, "
                                         "KISYU_DAY = :D, KIMATSU = :KIMATSU WHERE KISYU IS NULL AND KIMATSU IS NULL"),
                       {{QStringLiteral("KISYU"), QDateTime(start, QTime(0, 0))},
                        {QStringLiteral("Y"), start.year()},
                        {QStringLiteral("M"), start.month()},
                        {QStringLiteral("D"), start.day()},
                        {QStringLiteral("KIMATSU"), QDateTime(start.addYears(1).addDays(-1), QTime(0, 0))}});
}

// ------------------------------------------------------------------------------------------------
// Accounts

QString TDM_db_m::INSERT_T_ACCOUNT()
{
    return reserveRoutine(3, QStringLiteral("STR_GET_ACCOUNT_ID"), SQLQ_ACCOUNT_INSERT, QStringLiteral("ACCOUNT_ID"), QStringLiteral("ACCOUNT_CD"));
}

bool TDM_db_m::ACCOUNT_COMMIT()
{
    return saveRoutine(4, {CDS_ACC_ACTION, CDS_ACCOUNT});
}

bool TDM_db_m::ACCOUNT_DELETE(const QString& ACCOUNT_ID)
{
    return deleteRoutine(5, {QStringLiteral("DELETE FROM T_ACC_ACTION WHERE ACCOUNT_ID = :ACCOUNT_ID"),
                             QStringLiteral("DELETE FROM T_ACCOUNT WHERE ACCOUNT_ID = :ACCOUNT_ID")},
                         QStringLiteral("ACCOUNT_ID"), ACCOUNT_ID);
}

bool TDM_db_m::ACCOUNT_PASSWORD_UPDATE(const QString& ACCOUNT_ID, const QString& PASS_WORD)
{
    return execRoutine(4, QStringLiteral("UPDATE T_ACCOUNT SET PASS_WORD = :PASS_WORD WHERE ACCOUNT_ID = :ACCOUNT_ID"),
                       {{QStringLiteral("PASS_WORD"), PASS_WORD}, {QStringLiteral("ACCOUNT_ID"), ACCOUNT_ID}});
}

bool TDM_db_m::KAISYA_PASSWORD_UPDATE(const QString& L_PASSWORD)
{
    return execRoutine(1, QStringLiteral("UPDATE T_KAISYA SET L_PASSWORD = :L_PASSWORD"),
                       {{QStringLiteral("L_PASSWORD"), L_PASSWORD}});
}
