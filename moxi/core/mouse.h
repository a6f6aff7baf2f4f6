// The mouse in the document window: a click puts the cursor on the
// character clicked, the wheel scrolls the window three lines.
#pragma once
#include <string>

namespace moxi {

constexpr int kWheelLines = 3;

// Carries out a mouse key text (common::keys::MouseText); false for any
// other key.
bool MouseCommand(const std::string& key);

}  // namespace moxi
