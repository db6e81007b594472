#pragma once
// What the files of ClientDataSet share and no user of the class needs.
#include "ClientDataSet.h"
#include "ValueText.h"

#include <QStringList>
#include <QVariantList>

// Points field reads and writes at one row: a row being calculated or drawn.
struct ClientDataSet::ActiveRowScope {
    ActiveRowScope(const ClientDataSet* d, const RowRef& ref, bool writable)
        : ds(const_cast<ClientDataSet*>(d)), saved(ds->override_), savedWritable(ds->overrideWritable_)
    {
        ds->override_ = ref;
        ds->overrideWritable_ = writable;
    }
    ~ActiveRowScope()
    {
        ds->override_ = saved;
        ds->overrideWritable_ = savedWritable;
    }
    ClientDataSet* ds;
    RowRef saved;
    bool savedWritable;
};

namespace clientdataset {

inline bool sameName(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

inline QStringList splitNames(const QString& names)
{
    QStringList r;
    for (const QString& n : names.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString t = n.trimmed();
        if (!t.isEmpty())
            r << t;
    }
    return r;
}

inline QString keyText(const QVariantList& values)
{
    QString k;
    for (const QVariant& v : values) {
        k += ValueText::isNull(v) ? QStringLiteral("\x01") : ValueText::plain(v, FieldType::Unknown);
        k += QChar(0x1f);
    }
    return k;
}

}  // namespace clientdataset
