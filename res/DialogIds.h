#pragma once
// Identifiers of the dialog templates, their controls and the icons they show.

#define IDD_ABOUTBOX 100
#define IDD_CONNECT 130

// Icon groups: 135 is the first group, so the desktop shows it for the program.
#define IDI_CARDS 135
#define IDI_PENS 137

#define IDC_PORT 1000
#define IDC_BAUD 1001

// Controls the application never addresses.
#ifndef IDC_STATIC
#define IDC_STATIC (-1)
#endif
