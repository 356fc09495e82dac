/*
 * Turns an accelerator table entry into a Qt key sequence: the key code is mapped first, then the
 * entry's flag bits add modifiers to it.
 */
#include "framework/windows/Accelerators_p.h"

namespace {

enum : WORD {
    kVkTab = 0x09,
    kVkReturn = 0x0D,
    kVkEscape = 0x1B,
    kVkSpace = 0x20,
    kVkLeft = 0x25,
    kVkUp = 0x26,
    kVkRight = 0x27,
    kVkDown = 0x28,
    kVkF1 = 0x70,
    kVkF24 = 0x87,
};

// Returns 0 for a code with no mapping, so callers must test for that before using the result as a
// key.
int QtKeyOf(WORD vk)
{
    // Both numberings run consecutively from A to Z, so the offset carries over: 'C' gives Key_A +
    // 2, which is Key_C.
    if (vk >= 'A' && vk <= 'Z')
        return Qt::Key_A + (vk - 'A');
    if (vk >= '0' && vk <= '9')
        return Qt::Key_0 + (vk - '0');
    // For example, 0x74 is 4 past kVkF1 and gives Key_F5.
    if (vk >= kVkF1 && vk <= kVkF24)
        return Qt::Key_F1 + (vk - kVkF1);
    switch (vk) {
    case VK_BACK: return Qt::Key_Backspace;
    case VK_DELETE: return Qt::Key_Delete;
    case VK_INSERT: return Qt::Key_Insert;
    case kVkTab: return Qt::Key_Tab;
    case kVkReturn: return Qt::Key_Return;
    case kVkEscape: return Qt::Key_Escape;
    case kVkSpace: return Qt::Key_Space;
    case kVkLeft: return Qt::Key_Left;
    case kVkUp: return Qt::Key_Up;
    case kVkRight: return Qt::Key_Right;
    case kVkDown: return Qt::Key_Down;
    default: return 0;
    }
}

}  // namespace

QKeySequence AfxAccelKeySequence(const AccelResource& accel)
{
    // Only virtual-key entries are used here; character entries name no key.
    if (!(accel.fVirt & FVIRTKEY))
        return QKeySequence();
    const int key = QtKeyOf(accel.key);
    // An unmapped key drops the whole entry, even if it has modifier flags.
    if (key == 0)
        return QKeySequence();
    Qt::KeyboardModifiers modifiers;
    if (accel.fVirt & FCONTROL)
        modifiers |= Qt::ControlModifier;
    if (accel.fVirt & FSHIFT)
        modifiers |= Qt::ShiftModifier;
    if (accel.fVirt & FALT)
        modifiers |= Qt::AltModifier;
    return QKeySequence(QKeyCombination(modifiers, Qt::Key(key)));
}
