#include "platform/desktop/x11/keymap.h"

#include <xcb/xproto.h>

namespace desktop::x11 {

namespace {

struct Entry {
    int32_t vk;
    uint32_t keysyms[2];  // 0 ends a short list
};

// Keysym values are X's, virtual-key values Win32's.
constexpr Entry kNamedKeys[] = {
    {0x08, {0xff08, 0}},       // VK_BACK: BackSpace
    {0x09, {0xff09, 0}},       // VK_TAB: Tab
    {0x0D, {0xff0d, 0xff8d}},  // VK_RETURN: Return, KP_Enter
    {0x10, {0xffe1, 0xffe2}},  // VK_SHIFT: Shift_L, Shift_R
    {0x11, {0xffe3, 0xffe4}},  // VK_CONTROL: Control_L, Control_R
    {0x12, {0xffe9, 0xffea}},  // VK_MENU: Alt_L, Alt_R
    {0x13, {0xff13, 0}},       // VK_PAUSE: Pause
    {0x14, {0xffe5, 0}},       // VK_CAPITAL: Caps_Lock
    {0x1B, {0xff1b, 0}},       // VK_ESCAPE: Escape
    {0x20, {0x0020, 0}},       // VK_SPACE: space
    {0x21, {0xff55, 0}},       // VK_PRIOR: Prior
    {0x22, {0xff56, 0}},       // VK_NEXT: Next
    {0x23, {0xff57, 0}},       // VK_END: End
    {0x24, {0xff50, 0}},       // VK_HOME: Home
    {0x25, {0xff51, 0}},       // VK_LEFT: Left
    {0x26, {0xff52, 0}},       // VK_UP: Up
    {0x27, {0xff53, 0}},       // VK_RIGHT: Right
    {0x28, {0xff54, 0}},       // VK_DOWN: Down
    {0x2C, {0xff61, 0}},       // VK_SNAPSHOT: Print
    {0x2D, {0xff63, 0}},       // VK_INSERT: Insert
    {0x2E, {0xffff, 0}},       // VK_DELETE: Delete
    {0x5B, {0xffeb, 0}},       // VK_LWIN: Super_L
    {0x5C, {0xffec, 0}},       // VK_RWIN: Super_R
    {0x6A, {0xffaa, 0}},       // VK_MULTIPLY: KP_Multiply
    {0x6B, {0xffab, 0}},       // VK_ADD: KP_Add
    {0x6D, {0xffad, 0}},       // VK_SUBTRACT: KP_Subtract
    {0x6E, {0xffae, 0}},       // VK_DECIMAL: KP_Decimal
    {0x6F, {0xffaf, 0}},       // VK_DIVIDE: KP_Divide
    {0x90, {0xff7f, 0}},       // VK_NUMLOCK: Num_Lock
    {0x91, {0xff14, 0}},       // VK_SCROLL: Scroll_Lock
    {0xA0, {0xffe1, 0}},       // VK_LSHIFT: Shift_L
    {0xA1, {0xffe2, 0}},       // VK_RSHIFT: Shift_R
    {0xA2, {0xffe3, 0}},       // VK_LCONTROL: Control_L
    {0xA3, {0xffe4, 0}},       // VK_RCONTROL: Control_R
    {0xA4, {0xffe9, 0}},       // VK_LMENU: Alt_L
    {0xA5, {0xffea, 0}},       // VK_RMENU: Alt_R
};

}  // namespace

std::vector<uint32_t> keysyms_for_vk(int32_t vk) {
    if (vk >= '0' && vk <= '9') return {uint32_t(vk)};             // XK_0 .. XK_9
    if (vk >= 'A' && vk <= 'Z') return {uint32_t(vk - 'A' + 'a')};  // XK_a .. XK_z
    if (vk >= 0x60 && vk <= 0x69) return {uint32_t(0xffb0 + vk - 0x60)};  // KP_0 .. KP_9
    if (vk >= 0x70 && vk <= 0x87) return {uint32_t(0xffbe + vk - 0x70)};  // F1 .. F24
    for (const Entry& e : kNamedKeys) {
        if (e.vk != vk) continue;
        std::vector<uint32_t> syms;
        for (uint32_t s : e.keysyms)
            if (s) syms.push_back(s);
        return syms;
    }
    return {};
}

uint16_t button_mask_for_vk(int32_t vk) {
    switch (vk) {
        case 0x01: return XCB_KEY_BUT_MASK_BUTTON_1;  // VK_LBUTTON
        case 0x02: return XCB_KEY_BUT_MASK_BUTTON_3;  // VK_RBUTTON
        case 0x04: return XCB_KEY_BUT_MASK_BUTTON_2;  // VK_MBUTTON
        default: return 0;
    }
}

}  // namespace desktop::x11
