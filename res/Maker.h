#pragma once
// The maker's own lines, shown in the connect dialog, the About box and the
// version block.

inline constexpr const char* kMakerWebAddress = "www.ostrel2.example";
inline constexpr const char* kMakerCopyright = "Copyright (C) 2026 The Ostrel2 developers";
