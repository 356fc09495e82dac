/*
 * The surface category prints from warnings up, the paint category from info up.
 */
#include "framework/windows/LoggingCategories_p.h"

Q_LOGGING_CATEGORY(lcSurface, "ostrel2.surface", QtWarningMsg)
Q_LOGGING_CATEGORY(lcPaint, "ostrel2.paint", QtInfoMsg)
