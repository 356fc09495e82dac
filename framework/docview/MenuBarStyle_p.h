#pragma once
// Readies the application for the frames' menu bars, once, before the first
// is made. The bars belong to their windows, so no global menu is asked of
// the session bus; and the bar's overflow button gets an icon drawn in
// memory, so that no image plugin is loaded to read one from a file.
void AfxPrepareMenuBars();
