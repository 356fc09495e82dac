#pragma once
// The platform rooms that make views' surfaces of their own, registered once
// at start-up, before the first view is made.
void AfxRegisterPlatformRooms();
