#pragma once
// What the parts of the sales data module share: a field's amount (null when empty) and an amount as
// a field value (null stays null).
#include <dataset/Field.h>
#include <platform/Money.h>

#include <QVariant>

namespace uriage {

inline Money amount(const Field& f)
{
    return f.isNull() ? Money() : f.asMoney();
}

inline QVariant value(Money m)
{
    return m.isNull() ? QVariant() : QVariant::fromValue(m);
}

}  // namespace uriage
