#pragma once

#include "Screenshot.h"

#include <optional>

// Parts of a picture of the screen, in its own pixels, read at any scale:
// what a test sees of the program's window without knowing where the
// compositor put it or how it scaled it.

// [left, right) x [top, bottom)
struct ScreenBox {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool Empty() const { return right <= left || bottom <= top; }
    int width() const { return right - left; }
    int height() const { return bottom - top; }
};

// Where two pictures of the same screen differ; empty where nowhere.
ScreenBox Changed(const CScreenshot& before, const CScreenshot& after, const ScreenBox& within);
ScreenBox Changed(const CScreenshot& before, const CScreenshot& after);

// The colour of a window's own parts, a bar or a menu: no colour of the graph is.
bool Light(Rgb c);
int LightPixels(const CScreenshot& shot, const ScreenBox& box);

// The box round the graph's green (grid and trace), also where the
// compositor's scaling blends it with the black; empty when there is none.
ScreenBox PlotBox(const CScreenshot& shot);

// The program's window as the picture shows it: the light rows above the
// view (the menu bar, and the title bar where Qt draws the window's
// decoration itself, in the same colour) and the status bar's below, and the
// window's box from the top of the one to the bottom of the other. Heights
// are 0 where no bar is found.
struct FrameOnScreen {
    ScreenBox plot;
    int barsAboveHeight = 0;
    int statusBarHeight = 0;
    ScreenBox window;
    ScreenBox statusBar() const { return {window.left, window.bottom - statusBarHeight, window.right, window.bottom}; }
};
std::optional<FrameOnScreen> FindFrame(const CScreenshot& shot);
