#pragma once

namespace pelvaro {

inline constexpr int kListingView = 1;
inline constexpr int kHomeView = 2;

// Hides both views' controls and the loading picture, then shows view 1 (listing) or
// 2 (home); any other number leaves them all hidden.
void switch_view(int view);

// The toolbar's button event: shows view `button` and selects that button alone.
void toolbar_button_click(int button);

// The toolbar's other event; it does nothing.
void toolbar_other_event(int value);

}  // namespace pelvaro
