#pragma once
#include "framework/core/Resources.h"

// Dialog templates 100 and 130 with the list data of 130.
void AddDialogResources(ResourceSet& set);
// Icon groups 135 and 137.
void AddIconResources(ResourceSet& set);
