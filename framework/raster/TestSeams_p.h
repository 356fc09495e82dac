#pragma once
// What tests may change in the pixel loops, and nothing else calls: which of
// the row stores they use, so that the narrow ones run in the tests on a
// processor that would be given the wide ones.
#include "framework/raster/RowStores_p.h"

enum class RowStoreWidth { Narrow, Wide };

// The table of that width; nullptr for the wide one where the processor cannot run it.
const RowStores* RowStoresForTesting(RowStoreWidth width);
// Makes the loops use the stores of that width from now on (where the
// processor can run them; false where it cannot). Called before anything is
// drawn, as the stores are not expected to change under a drawing.
bool UseRowStoresForTesting(RowStoreWidth width);
