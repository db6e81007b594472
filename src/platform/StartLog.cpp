/*
 * Defines lcStart with a warning threshold, so its info marks start disabled.
 */
#include "StartLog.h"

Q_LOGGING_CATEGORY(lcStart, "velna.start", QtWarningMsg)
