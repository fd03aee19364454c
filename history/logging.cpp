/*
 * Defines the category the match history logs under, filterable at run time through Qt's logging
 * rules.
 */
#include "logging.h"

Q_LOGGING_CATEGORY(lcHistory, "ostrel.history")
