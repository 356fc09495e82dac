#pragma once
// The platform rooms' records (PlatformRoom_p.h), registered once at
// start-up, before Qt starts and before the first view is made.
void AfxRegisterPlatformRooms();
