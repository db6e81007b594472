#pragma once
// The start-up's time marks ("velna.start", off unless asked for: QT_LOGGING_RULES="velna.start.info=true"):
// when each first window shows, the attach is through, a run's progress shows, a stop arrives. The
// start-up benchmark and the stop tests wait for them.
#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcStart)
