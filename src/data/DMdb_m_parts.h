#pragma once
// Small helpers the area units of the main data module share (company, masters, projects, code
// entry). Internal to src/data.
#include "DMdb_lookup.h"

#include <dataset/ClientDataSet.h>

#include <QDebug>
#include <QLocale>
#include <QString>
#include <QVariant>

#include <initializer_list>
#include <utility>

namespace dmparts {

inline QString name(const char* s)
{
    return QString::fromLatin1(s);
}

inline QString textOf(const ClientDataSet& ds, const char* column)
{
    return ds.fieldByName(name(column)).asString();
}

// The names the entry screens show for fields of ds (UTF-8): a refused value is told by that name.
inline void labelFields(ClientDataSet& ds, std::initializer_list<std::pair<const char*, const char*>> labels)
{
    for (const auto& [fieldName, label] : labels)
        if (Field* f = ds.field(name(fieldName)))
            f->setLabel(QString::fromUtf8(label));
}

// Codes are typed in any case and kept in upper case, full-width letters included.
inline QString upperCode(const QString& text)
{
    return QLocale::system().toUpper(text);
}

// A value of the lookup dataset's row with that key; null when the row, the dataset or the lookup
// module is missing.
inline QVariant lookupValue(ClientDataSet* TDM_db_lookup::*lookup, const char* keyColumn, const QVariant& key, const char* column)
{
    if (!DM_db_lookup || !key.isValid())
        return {};
    try {
        return (DM_db_lookup->*lookup)->lookup(name(keyColumn), {key}, name(column));
    } catch (const std::exception& e) {
        // Shown as "unknown": a closed lookup (data selection in progress) must not stop a grid.
        qWarning() << "lookup of" << column << "failed:" << e.what();
        return {};
    }
}

// A kind (of receipt, of payment) typed into the column of its name: the kind of that name, else the
// kind of that code, as a user types either; null when the lookup knows neither.
inline QVariant kindOfText(ClientDataSet* kinds, const QString& text, const char* nameColumn, const char* codeColumn,
                           const char* idColumn)
{
    const QString t = text.trimmed();
    if (t.isEmpty() || !kinds || !kinds->isActive())
        return {};
    QVariant id = kinds->lookup(name(nameColumn), {t}, name(idColumn));
    if (!id.isValid() || id.isNull())
        id = kinds->lookup(name(codeColumn), {upperCode(t)}, name(idColumn));
    return id.isValid() && !id.isNull() ? id : QVariant();
}

}  // namespace dmparts
