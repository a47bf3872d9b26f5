#pragma once

namespace quor::gui {

// Where a line of text sits across its rectangle.
enum CHoriTxtAlign { kLeftText, kCenterText, kRightText };

} // namespace quor::gui
