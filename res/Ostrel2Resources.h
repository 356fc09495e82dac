#pragma once
#include "framework/core/Resources.h"

// Every resource table of the application, built once.
const ResourceSet& Ostrel2Resources();

void AddMenuResources(ResourceSet& set);
void AddAcceleratorResources(ResourceSet& set);
void AddStringResources(ResourceSet& set);
void AddVersionResource(ResourceSet& set);
