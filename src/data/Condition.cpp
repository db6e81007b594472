#include "Condition.h"

QString relationCaption(Relation relation)
{
    // No default: a new relation without its caption here is a compiler warning.
    switch (relation) {
    case Relation::Is: return QStringLiteral("である");
    case Relation::IsNot: return QStringLiteral("でない");
    case Relation::AtLeast: return QStringLiteral("以上");
    case Relation::AtMost: return QStringLiteral("以下");
    case Relation::Contains: return QStringLiteral("を含む");
    }
    return {};
}
