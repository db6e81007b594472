#pragma once
// The account, sub-account and line-item keys of the current row of a grouped table, which the
// subtotal passes (man-day tables, monthly cost statement) compare row by row.
#include <dataset/ClientDataSet.h>

#include <platform/Money.h>

#include <QString>
#include <QVariant>
#include <vector>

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
    // The keys of the first of the rows; none when there are none.
    static SummaryGroupKeys ofFirst(ClientDataSet& ds, const std::vector<ClientDataSet::Bookmark>& rows)
    {
        if (rows.empty())
            return {};
        ds.gotoBookmark(rows.front());
        return of(ds);
    }
};

// The summed number fields of such a table and their running sums per level.
struct SummarySums {
    std::vector<Field*> values;
    std::vector<Money> sub, account, grand;

    explicit SummarySums(std::vector<Field*> fields)
        : values(std::move(fields)), sub(values.size(), Money::zero()), account(sub), grand(sub)
    {
    }
    size_t size() const { return values.size(); }
    // Each value of the current row taken to the ten-thousandth and added at every level.
    void addCurrentRow()
    {
        for (size_t i = 0; i < values.size(); ++i) {
            const Money v = values[i]->isNull() ? Money::zero() : Money(values[i]->asDouble());
            sub[i] += v;
            account[i] += v;
            grand[i] += v;
        }
    }
    // A summary row appended, or inserted before the current row: the group's keys (without a group,
    // noKey in each key field when it is given), sort id, caption and the sums.
    void put(ClientDataSet& ds, bool append, const SummaryGroupKeys* k, int sortId, const QString& caption,
             const std::vector<Money>& sums, const QVariant& noKey = {}) const
    {
        if (append)
            ds.append();
        else
            ds.insert();
        if (k) {
            ds.fieldByName(QStringLiteral("KAMOKU_ID")).setValue(k->KAMOKU_ID);
            ds.fieldByName(QStringLiteral("HOJO_KAMOKU_ID")).setValue(k->HOJO_KAMOKU_ID);
            ds.fieldByName(QStringLiteral("SAIMOKU_ID")).setValue(k->SAIMOKU_ID);
            ds.fieldByName(QStringLiteral("HOJO_KAMOKU_CD")).setValue(k->HOJO_KAMOKU_CD);
            ds.fieldByName(QStringLiteral("SAIMOKU_CD")).setValue(k->SAIMOKU_CD);
        } else if (noKey.isValid()) {
            for (const char* f : {"KAMOKU_ID", "HOJO_KAMOKU_ID", "SAIMOKU_ID", "HOJO_KAMOKU_CD", "SAIMOKU_CD"})
                ds.fieldByName(QString::fromLatin1(f)).setValue(noKey);
        }
        ds.fieldByName(QStringLiteral("SORT_ID")).setValue(sortId);
        ds.fieldByName(QStringLiteral("SAIMOKU_NAME")).setValue(caption);
        for (size_t i = 0; i < values.size(); ++i)
            values[i]->setValue(sums[i].toDouble());
        ds.post();
    }
};
