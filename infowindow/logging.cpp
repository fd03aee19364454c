/*
 * Defines the category under which the info window's messages are logged.
 */
#include "logging.h"

Q_LOGGING_CATEGORY(lcInfoWindow, "ostrel.infowindow")
