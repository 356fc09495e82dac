#pragma once
// The floor programs' board: connected as Ostrel2 connects (open, identify,
// then the lowest channel), through the same link code, with what goes wrong
// said on the terminal as Ostrel2 says it.
class CSerialLink;

bool ConnectFloorBoard(CSerialLink& link, int port, int baud);
