/*
 * Gathers the resource tables into one set, built on the first call and shared by reference
 * afterwards; C++ runs the initialiser once even if threads race to it.
 */
#include "res/Ostrel2Resources.h"

#include "res/DialogResources.h"

const ResourceSet& Ostrel2Resources()
{
    static const ResourceSet resources = [] {
        ResourceSet set;
        AddMenuResources(set);
        AddAcceleratorResources(set);
        AddStringResources(set);
        AddDialogResources(set);
        AddIconResources(set);
        AddVersionResource(set);
        return set;
    }();
    return resources;
}
