#pragma once
// The sql layer's logging category ("velna.sql"): database errors and connection choices, shown
// only when asked for (QT_LOGGING_RULES="velna.sql.info=true").
#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcSql)
