#pragma once
// The X connection Qt's own windows use, so that what is asked of the server
// and heard from it goes in order with Qt's requests and events.
#include <xcb/xcb.h>

// Qt's connection, or nullptr on another platform than X.
xcb_connection_t* ApplicationXcbConnection();
