#pragma once
// Where no session bus is named, none runs for the user and no dbus-launch
// can be run to start one, the D-Bus library still forks the whole process
// to try the launcher (several milliseconds at this program's size) when the
// accessibility bridge first asks for the bus. The library reads the address
// once: told before any thread runs that there is none to be had, it answers
// at once with the same outcome, no bus; the environment is left as it was.
void AfxSettleSessionBusAddress();
