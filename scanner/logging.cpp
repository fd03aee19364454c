/*
 * Defines the logging category the scanner's debug messages go to.
 */
#include "logging.h"

Q_LOGGING_CATEGORY(lcScanner, "ostrel.scanner")
