#pragma once
// Accelerator table entries as Qt key sequences.
#include "framework/core/Resources.h"

#include <QKeySequence>

// The keys of one entry; empty for a key Qt has no name for.
QKeySequence AfxAccelKeySequence(const AccelResource& accel);
