#pragma once
// The account, sub-account and line-item keys of the current row of a grouped table, which the
// subtotal passes (man-day tables, monthly cost statement) compare row by row.
#include <dataset/ClientDataSet.h>

#include <QString>
#include <QVariant>

struct SummaryGroupKeys {
    QVariant KAMOKU_ID, HOJO_KAMOKU_ID, SAIMOKU_ID, HOJO_KAMOKU_CD, SAIMOKU_CD;
    QString KAMOKU_NAME, HOJO_KAMOKU_NAME;

    static SummaryGroupKeys of(ClientDataSet& ds)
    {
        SummaryGroupKeys k;
        k.KAMOKU_ID = ds.fieldByName(QStringLiteral("KAMOKU_ID")).value();
        k.HOJO_KAMOKU_ID = ds.fieldByName(QStringLiteral("HOJO_KAMOKU_ID")).value();
        k.SAIMOKU_ID = ds.fieldByName(QStringLiteral("SAIMOKU_ID")).value();
        k.HOJO_KAMOKU_CD = ds.fieldByName(QStringLiteral("HOJO_KAMOKU_CD")).value();
        k.SAIMOKU_CD = ds.fieldByName(QStringLiteral("SAIMOKU_CD")).value();
        k.KAMOKU_NAME = ds.fieldByName(QStringLiteral("KAMOKU_NAME")).asString();
        k.HOJO_KAMOKU_NAME = ds.fieldByName(QStringLiteral("HOJO_KAMOKU_NAME")).asString();
        return k;
    }
};
