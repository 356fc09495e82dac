/*
 * Turns arbitrary bytes into text that shows as a single line. EscapedText walks the input once:
 * plain ASCII and well-formed UTF-8 are copied, while controls, backslashes and malformed bytes
 * become escapes. SequenceLength decides what counts as well formed, and IsC1Control singles out
 * the valid sequences that must be escaped all the same.
 */
#include "base/EscapedText.h"

#include <cstdio>

namespace {

void AppendHexEscape(std::string& out, unsigned char byte)
{
    // Holds a backslash, an x, two hex digits and the closing NUL.
    char escape[5];
    std::snprintf(escape, sizeof escape, "\\x%02x", byte);
    out += escape;
}

const char* NamedEscape(unsigned char byte)
{
    switch (byte) {
    case '\a': return "\\a";
    case '\b': return "\\b";
    case '\f': return "\\f";
    case '\n': return "\\n";
    case '\r': return "\\r";
    case '\t': return "\\t";
    case '\v': return "\\v";
    case '\\': return "\\\\";
    default: return nullptr;
    }
}

// The length of the well-formed UTF-8 sequence of two or more bytes that
// starts at text[at], or 0. Overlong forms and surrogates are not well formed.
size_t SequenceLength(std::string_view text, size_t at)
{
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[at + i]); };
    const unsigned char lead = byte(0);
    size_t length = 0;
    // The range allowed for the second byte. Only this byte needs limits that depend on the lead;
    // the later ones are always 80 to bf.
    unsigned char low = 0x80;
    unsigned char high = 0xbf;
    // The leads c0 and c1 are left out because they could only start overlong forms of ASCII.
    if (lead >= 0xc2 && lead <= 0xdf) {
        length = 2;
    } else if (lead >= 0xe0 && lead <= 0xef) {
        length = 3;
        // After e0, a second byte below a0 would be an overlong form, as the value would fit in
        // two bytes.
        low = lead == 0xe0 ? 0xa0 : 0x80;
        // After ed, second bytes from a0 up would encode the surrogates, U+D800 to U+DFFF.
        high = lead == 0xed ? 0x9f : 0xbf;
    } else if (lead >= 0xf0 && lead <= 0xf4) {
        length = 4;
        // After f0, a second byte below 90 is overlong; after f4, one above 8f would pass
        // U+10FFFF, the last code point.
        low = lead == 0xf0 ? 0x90 : 0x80;
        high = lead == 0xf4 ? 0x8f : 0xbf;
    } else {
        return 0;
    }
    // The length test must stay first: it keeps byte(1) and the loop below from reading past the
    // end of a cut-off sequence.
    if (at + length > text.size() || byte(1) < low || byte(1) > high)
        return 0;
    for (size_t i = 2; i < length; ++i) {
        if (byte(i) < 0x80 || byte(i) > 0xbf)
            return 0;
    }
    return length;
}

// U+0080 to U+009F: terminals take them as controls (U+009B is CSI).
bool IsC1Control(std::string_view sequence)
{
    return sequence.size() == 2 && static_cast<unsigned char>(sequence[0]) == 0xc2 &&
           static_cast<unsigned char>(sequence[1]) <= 0x9f;
}

}  // namespace

std::string EscapedText(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t at = 0; at < text.size();) {
        const auto byte = static_cast<unsigned char>(text[at]);
        if (byte >= 0x80) {
            const size_t length = SequenceLength(text, at);
            const std::string_view sequence = text.substr(at, length);
            if (length == 0 || IsC1Control(sequence)) {
                // A malformed start costs one byte only, and the scan resumes at the next: c3 41
                // gives \xc3 and then A. A C1 control is escaped whole: c2 9b gives \xc2\x9b.
                for (size_t i = 0; i < (length == 0 ? 1 : length); ++i)
                    AppendHexEscape(out, static_cast<unsigned char>(text[at + i]));
                at += length == 0 ? 1 : length;
            } else {
                out += sequence;
                at += length;
            }
        } else if (const char* named = NamedEscape(byte)) {
            // Tested before the general control range, so a line break becomes \n and not \x0a.
            out += named;
            ++at;
        } else if (byte < 0x20 || byte == 0x7f) {
            AppendHexEscape(out, byte);
            ++at;
        } else {
            out += static_cast<char>(byte);
            ++at;
        }
    }
    return out;
}
