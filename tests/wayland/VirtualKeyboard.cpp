/*
 * Types key chords through a virtual keyboard device whose keymap it builds itself. The
 * constructor compiles a US layout and hands it to the compositor, which must have a keymap before
 * it accepts any key. Press then splits a chord, turns the leading names into a modifier mask,
 * looks the last name up in that same keymap, and sends the modifiers, the key and the cleared
 * modifiers. Requests are only queued here; the caller's roundtrip delivers them.
 */
#include "VirtualKeyboard.h"

#include "virtual-keyboard-unstable-v1-client-protocol.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>
#include <wayland-client.h>

namespace {

// The evdev code of an xkb key: xkb counts from 8, as X did.
constexpr uint32_t kEvdevOffset = 8;

// A write may take only part of the data or be interrupted by a signal, so the loop goes on from
// where the last one stopped.
bool WriteAll(int fd, const char* data, std::size_t size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

// The last part is the key and those before it are modifiers: "alt+c" gives "alt" and "c". A chord
// without a plus gives one part, so the result is never empty and Press may call back() on it.
std::vector<std::string> Split(const std::string& chord)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (std::size_t plus; (plus = chord.find('+', start)) != std::string::npos; start = plus + 1)
        parts.push_back(chord.substr(start, plus - start));
    parts.push_back(chord.substr(start));
    return parts;
}

}  // namespace

CVirtualKeyboard::CVirtualKeyboard(zwp_virtual_keyboard_v1* device) : m_device(device)
{
    // XKB_DEFAULT_* variables are ignored, so the layout does not depend on the environment of the
    // test run.
    m_context = xkb_context_new(XKB_CONTEXT_NO_ENVIRONMENT_NAMES);
    const xkb_rule_names names{"evdev", "pc105", "us", "", ""};
    if (m_context)
        m_keymap = xkb_keymap_new_from_names(m_context, &names, XKB_KEYMAP_COMPILE_NO_FLAGS);
    // A keymap the compositor never received is dropped, because Ready() judges by this pointer
    // alone.
    if (m_keymap && !SendKeymap()) {
        xkb_keymap_unref(m_keymap);
        m_keymap = nullptr;
    }
}

CVirtualKeyboard::~CVirtualKeyboard()
{
    // Both unref calls accept null, so a half-finished constructor needs no special case. The
    // device itself is not destroyed here.
    xkb_keymap_unref(m_keymap);
    xkb_context_unref(m_context);
}

// The compositor maps the keymap from a file of its own; a sealed memfd
// holds the text, with the terminating zero it asks for.
bool CVirtualKeyboard::SendKeymap()
{
    char* text = xkb_keymap_get_as_string(m_keymap, XKB_KEYMAP_FORMAT_TEXT_V1);
    if (!text)
        return false;
    const std::size_t size = std::strlen(text) + 1;
    const int fd = ::memfd_create("keymap", MFD_CLOEXEC);
    const bool written = fd >= 0 && WriteAll(fd, text, size);
    std::free(text);
    if (written)
        zwp_virtual_keyboard_v1_keymap(m_device, WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1, fd, static_cast<uint32_t>(size));
    // libwayland duplicates the descriptor when it queues the request, so ours can be closed at
    // once.
    if (fd >= 0)
        ::close(fd);
    return written;
}

// Searches the first layout only, levels 0 (plain) and 1 (Shift), and the lowest keycode wins.
// With this layout "a" is found at keycode 38, level 0, and "A" at the same key, level 1.
bool CVirtualKeyboard::FindKey(xkb_keysym_t symbol, xkb_keycode_t& key, bool& shifted) const
{
    for (xkb_keycode_t code = xkb_keymap_min_keycode(m_keymap); code <= xkb_keymap_max_keycode(m_keymap); ++code) {
        for (xkb_level_index_t level = 0; level < 2; ++level) {
            const xkb_keysym_t* symbols = nullptr;
            const int count = xkb_keymap_key_get_syms_by_level(m_keymap, code, 0, level, &symbols);
            for (int i = 0; i < count; ++i) {
                if (symbols[i] == symbol) {
                    key = code;
                    shifted = level == 1;
                    return true;
                }
            }
        }
    }
    return false;
}

// The bit is the modifier's index in this keymap: alt at index 3 gives 8. Zero means an unknown
// name, which Press takes as failure.
uint32_t CVirtualKeyboard::ModifierMask(const std::string& name) const
{
    const char* modifier = name == "alt" ? XKB_MOD_NAME_ALT
                         : name == "ctrl" ? XKB_MOD_NAME_CTRL
                         : name == "shift" ? XKB_MOD_NAME_SHIFT
                         : name == "super" ? XKB_MOD_NAME_LOGO : nullptr;
    if (!modifier)
        return 0;
    const xkb_mod_index_t index = xkb_keymap_mod_get_index(m_keymap, modifier);
    return index == XKB_MOD_INVALID ? 0 : 1u << index;
}

bool CVirtualKeyboard::Press(const std::string& chord, uint32_t& time)
{
    const std::vector<std::string> parts = Split(chord);
    uint32_t mods = 0;
    for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
        const uint32_t mask = ModifierMask(parts[i]);
        if (mask == 0)
            return false;
        mods |= mask;
    }
    // The exact name goes first so that "a" and "A" stay different; only then does "return" match
    // Return.
    xkb_keysym_t symbol = xkb_keysym_from_name(parts.back().c_str(), XKB_KEYSYM_NO_FLAGS);
    if (symbol == XKB_KEY_NoSymbol)
        symbol = xkb_keysym_from_name(parts.back().c_str(), XKB_KEYSYM_CASE_INSENSITIVE);
    xkb_keycode_t key = 0;
    bool shifted = false;
    if (symbol == XKB_KEY_NoSymbol || !FindKey(symbol, key, shifted))
        return false;
    if (shifted)
        mods |= ModifierMask("shift");
    zwp_virtual_keyboard_v1_modifiers(m_device, mods, 0, 0, 0);
    // The protocol wants evdev codes: xkb keycode 38 goes out as 30. The caller's time grows by
    // one for press and release each.
    zwp_virtual_keyboard_v1_key(m_device, ++time, key - kEvdevOffset, WL_KEYBOARD_KEY_STATE_PRESSED);
    zwp_virtual_keyboard_v1_key(m_device, ++time, key - kEvdevOffset, WL_KEYBOARD_KEY_STATE_RELEASED);
    zwp_virtual_keyboard_v1_modifiers(m_device, 0, 0, 0, 0);
    return true;
}
