#pragma once
// The framework's logging categories, declared in this one place as Qt
// declares its own. Each is off below the level its definition gives, unless
// QT_LOGGING_RULES asks for more; what they say reaches standard error
// through the message handler that the start-up installs.
#include <QLoggingCategory>

// Which form the windows' surfaces take and why, as with
// QT_LOGGING_RULES="ostrel2.surface.info=true".
Q_DECLARE_LOGGING_CATEGORY(lcSurface)
// A line for each paint of a view, as with
// QT_LOGGING_RULES="ostrel2.paint.debug=true": what a benchmark counts.
Q_DECLARE_LOGGING_CATEGORY(lcPaint)
