#pragma once
// Virtual-key codes (the Win32 numbering the system asks with) to what X reports.
#include <cstdint>
#include <vector>

namespace desktop::x11 {

// The keysyms whose keys stand for `vk` (either Shift for VK_SHIFT); empty for codes with no
// key of their own here.
std::vector<uint32_t> keysyms_for_vk(int32_t vk);

// The QueryPointer button mask bit for the mouse-button codes VK_LBUTTON, VK_RBUTTON and
// VK_MBUTTON; 0 for every other code.
uint16_t button_mask_for_vk(int32_t vk);

}  // namespace desktop::x11
