#pragma once

#include <cstdint>
#include <string>
#include <xkbcommon/xkbcommon.h>

struct zwp_virtual_keyboard_v1;

// One virtual keyboard with a standard US layout, typing chords as xdotool
// names them ("alt+c", "Return", "shift+a"). Modifiers go to the compositor
// as modifier state around the key, as a real keyboard's would.
class CVirtualKeyboard {
public:
    explicit CVirtualKeyboard(zwp_virtual_keyboard_v1* device);
    ~CVirtualKeyboard();
    CVirtualKeyboard(const CVirtualKeyboard&) = delete;
    CVirtualKeyboard& operator=(const CVirtualKeyboard&) = delete;

    // False when the keymap could not be made or handed over.
    bool Ready() const { return m_keymap != nullptr; }
    // Presses and releases the chord's key with its modifiers held; false
    // (and nothing sent) for a name the keymap has no key for.
    bool Press(const std::string& chord, uint32_t& time);

private:
    bool SendKeymap();
    // The key that types the symbol, and whether it needs Shift.
    bool FindKey(xkb_keysym_t symbol, xkb_keycode_t& key, bool& shifted) const;
    uint32_t ModifierMask(const std::string& name) const;

    zwp_virtual_keyboard_v1* m_device;
    xkb_context* m_context = nullptr;
    xkb_keymap* m_keymap = nullptr;
};
