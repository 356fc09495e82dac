#pragma once
// The X room's record of its platform, Qt's "xcb": its display, the views'
// surface shared with the server, the pointer's moves heard anywhere.
void AfxRegisterXcbPlatform();
