#pragma once
// The Wayland room's record of its platform, Qt's "wayland": its display,
// the session it claims, the views' surface shared with the compositor, and
// the Qt it is passed over on.
void AfxRegisterWaylandPlatform();
