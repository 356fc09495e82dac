/*
 * Turns binary PPM bytes into a flat array of RGB bytes and back, and reads or paints pixels in
 * it. Parsing empties the old picture first and sets the size only after the pixels are copied, so
 * a failed parse leaves a picture of 0 by 0. Reading and painting both check the bounds first and
 * rely on the array holding width x height x 3 bytes.
 */
#include "Screenshot.h"

#include <cctype>
#include <fstream>

namespace {

// The next header field of a PPM, skipping white space and comments.
bool ReadHeaderNumber(const std::string& bytes, std::size_t& at, int& value)
{
    while (at < bytes.size()) {
        if (bytes[at] == '#') {
            while (at < bytes.size() && bytes[at] != '\n')
                ++at;
        } else if (std::isspace(static_cast<unsigned char>(bytes[at]))) {
            ++at;
        } else {
            break;
        }
    }
    long number = 0;
    const std::size_t start = at;
    // Stopping once the number reaches 100000 keeps it from overflowing: 1234567 stops at 123456
    // and is refused below, as is a field without digits.
    while (at < bytes.size() && std::isdigit(static_cast<unsigned char>(bytes[at])) && number < 100000)
        number = number * 10 + (bytes[at++] - '0');
    value = static_cast<int>(number);
    return at > start && number < 100000;
}

}  // namespace

bool CScreenshot::ParsePpm(const std::string& bytes)
{
    m_width = m_height = 0;
    m_rgb.clear();
    if (bytes.size() < 2 || bytes[0] != 'P' || bytes[1] != '6')
        return false;
    std::size_t at = 2;
    int width = 0, height = 0, maximum = 0;
    if (!ReadHeaderNumber(bytes, at, width) || !ReadHeaderNumber(bytes, at, height) ||
        !ReadHeaderNumber(bytes, at, maximum) || maximum != 255 || width <= 0 || height <= 0)
        return false;
    ++at;  // the single white-space byte before the pixels
    // The factors are widened before multiplying, since a large width times height would overflow
    // an int.
    const std::size_t size = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3;
    // Too few pixel bytes are refused; bytes after the last pixel are ignored.
    if (bytes.size() < at + size)
        return false;
    m_rgb.assign(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                 bytes.begin() + static_cast<std::ptrdiff_t>(at + size));
    m_width = width;
    m_height = height;
    return true;
}

Rgb CScreenshot::Pixel(int x, int y) const
{
    if (!Contains(x, y))
        return {};
    // Rows follow each other from the top without padding: in a picture 10 wide, pixel (2, 1)
    // starts at byte (1 * 10 + 2) * 3 = 36.
    const std::size_t at = (static_cast<std::size_t>(y) * static_cast<std::size_t>(m_width) + static_cast<std::size_t>(x)) * 3;
    return {m_rgb[at], m_rgb[at + 1], m_rgb[at + 2]};
}

void CScreenshot::Fill(int left, int top, int width, int height, Rgb colour)
{
    for (int y = top; y < top + height; ++y) {
        for (int x = left; x < left + width; ++x) {
            if (!Contains(x, y))
                continue;
            const std::size_t at = (static_cast<std::size_t>(y) * static_cast<std::size_t>(m_width) + static_cast<std::size_t>(x)) * 3;
            m_rgb[at] = colour.r;
            m_rgb[at + 1] = colour.g;
            m_rgb[at + 2] = colour.b;
        }
    }
}

bool CScreenshot::WritePpm(const std::string& path) const
{
    std::ofstream file(path, std::ios::binary);
    file << "P6\n" << m_width << ' ' << m_height << "\n255\n";
    file.write(reinterpret_cast<const char*>(m_rgb.data()), static_cast<std::streamsize>(m_rgb.size()));
    return static_cast<bool>(file);
}
