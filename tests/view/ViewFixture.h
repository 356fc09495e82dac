#pragma once
// A view in a top-level window of the frame's client size, with the
// application's resources, and helpers to draw it into a memory surface.
#include "framework/gdi/DC.h"
#include "framework/windows/TestSeams_p.h"
#include "framework/windows/Wnd.h"
#include "res/Ostrel2Resources.h"
#include "view/Ostrel2View.h"

#include <gtest/gtest.h>

#include <memory>

inline constexpr int kViewWidth = plot::kColumns;
inline constexpr int kViewHeight = 330;

inline constexpr COLORREF kBlack = ColourRef(plot::kBackground);
inline constexpr COLORREF kGrid = ColourRef(plot::kGrid);
inline constexpr COLORREF kTrace = ColourRef(plot::kTrace);
inline constexpr COLORREF kCursor = ColourRef(plot::kCrosshair);
inline constexpr COLORREF kText = ColourRef(plot::kText);

class ViewFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        AfxSetResources(&Ostrel2Resources());
        view = std::make_unique<COstrel2View>();
        ASSERT_TRUE(view->Create(nullptr, CRect(0, 0, kViewWidth, kViewHeight)));
    }

    void TearDown() override
    {
        AfxSetCursorPosForTesting(std::nullopt);
        if (view && view->HasPeer())
            view->DestroyWindow();
        view.reset();
    }

    // Puts the mouse cursor over the given client point of the view.
    void PutCursorAt(int x, int y)
    {
        POINT p{x, y};
        view->ClientToScreen(&p);
        AfxSetCursorPosForTesting(p);
    }

    // Draws the view into a fresh memory surface the size of its client area.
    void Draw()
    {
        surface = std::make_unique<CDC>();
        surface->CreateCompatibleDC(nullptr);
        target = std::make_unique<CBitmap>();
        target->CreateCompatibleBitmap(surface.get(), kViewWidth, kViewHeight);
        surface->SelectObject(target.get());
        view->OnDraw(surface.get());
    }

    COLORREF Pixel(int x, int y) const { return target->GetPixel(x, y); }

    std::unique_ptr<COstrel2View> view;
    std::unique_ptr<CDC> surface;
    std::unique_ptr<CBitmap> target;
};
