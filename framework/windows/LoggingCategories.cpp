#include "framework/windows/LoggingCategories_p.h"

Q_LOGGING_CATEGORY(lcSurface, "ostrel2.surface", QtWarningMsg)
