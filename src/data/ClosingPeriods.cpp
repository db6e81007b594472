// Closing periods of a purchase month and the payment date of a vendor's purchases.
#include "DMdb_shiire.h"

#include "SlipRules.h"

QDate TDM_db_shiire::CALC_START_DATE(int year, int month, const QString& day)
{
    return slip::CALC_START_DATE(year, month, day);
}

QDate TDM_db_shiire::CALC_END_DATE(int year, int month, const QString& day)
{
    return slip::CALC_END_DATE(year, month, day);
}

QDate TDM_db_shiire::CALC_KESSAI_DATE(const QString& gyosyaId, int year, int month) const
{
    return CALC_KESSAI_DATE(gyosyaId, year, month, QDate::currentDate());
}

QDate TDM_db_shiire::CALC_KESSAI_DATE(const QString& gyosyaId, int year, int month, const QDate& today) const
{
    if (gyosyaId.isEmpty())
        return today;
    bool failed = false;
    // A vendor id without a vendor record has no payment terms: today, as for no vendor.
    if (partnerValue(gyosyaId, QStringLiteral("GYOSYA_ID"), &failed).toString().isEmpty() || failed)
        return today;
    const QString tsuki = partnerValue(gyosyaId, QStringLiteral("KESSAI_TSUKI"), &failed).toString();
    if (failed)
        return today;
    const QString day = partnerValue(gyosyaId, QStringLiteral("KESSAIBI"), &failed).toString();
    const QDate base(year, month, 1);
    if (!base.isValid())
        return today;
    const QDate due = base.addMonths(slip::kessaiMonths(tsuki));
    return slip::CALC_END_DATE(due.year(), due.month(), day);
}
