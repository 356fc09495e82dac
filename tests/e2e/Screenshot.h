#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct Rgb {
    std::uint8_t r = 0, g = 0, b = 0;
    bool operator==(const Rgb&) const = default;
};

// One picture of the screen, as 8-bit RGB.
class CScreenshot {
public:
    CScreenshot() = default;

    // Reads a binary PPM (P6, maximum value 255). False on anything else.
    bool ParsePpm(const std::string& bytes);
    bool WritePpm(const std::string& path) const;

    int width() const { return m_width; }
    int height() const { return m_height; }
    bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < m_width && y < m_height; }
    // Black outside the picture, so a probe off the edge never matches a colour of the graph.
    Rgb Pixel(int x, int y) const;
    // Paints the part of a rectangle that lies on the picture.
    void Fill(int left, int top, int width, int height, Rgb colour);

private:
    int m_width = 0;
    int m_height = 0;
    std::vector<std::uint8_t> m_rgb;
};
