#include "res/DialogIds.h"
#include "res/DialogResources.h"

// Drawn by icons/draw_icons.py; the pictures are committed, not generated at build time.
#include "icons/cards32.xpm"
#include "icons/cards48.xpm"
#include "icons/pens16.xpm"
#include "icons/pens32.xpm"

void AddIconResources(ResourceSet& set)
{
    // A hand holding a fan of cards, 256 colours, shown by the connect dialog.
    set.icons[IDI_CARDS] = IconResource{{{32, 32, 8, cards_32_xpm}, {48, 48, 8, cards_48_xpm}}};
    // A red pen beside a green marker, 16 colours, shown by the About box.
    set.icons[IDI_PENS] = IconResource{{{32, 32, 4, pens_32_xpm}, {16, 16, 4, pens_16_xpm}}};
}
