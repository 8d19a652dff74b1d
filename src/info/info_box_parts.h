// Pieces the About and Help boxes share: the dialog frame, the icon, the
// etched separator, the link label and the one button.
#pragma once

#include <string>

#include "platform/form_layout.h"

namespace quelby {

inline constexpr Color kLinkColor = 0x00FF0000;  // blue
inline constexpr Color kSeparatorLight = 0x00FFFFFF;
inline constexpr Color kSeparatorShadow = 0x00808080;

// A fixed dialog frame without minimize or maximize buttons, not in the
// taskbar, its 4455 x 2670 client area at 2340, 1935 on the screen.
FormLayout infoBoxLayout(const std::string& name, const std::string& caption);

ControlLayout iconPicture(const std::string& name, int left, int top);
ControlLayout plainLabel(const std::string& name, int index, int left, int top, int width, int height);
// A blue, underlined 8.25-point label that opens an address.
ControlLayout linkLabel(const std::string& name, int index, int left, int top, int width, int height);
// The box's one button, pressed by both Enter and Esc.
ControlLayout closeButton(const std::string& name, const std::string& caption);
// Appends the two lines at height 1440 that form the etched separator.
void addSeparator(FormLayout& layout);

}  // namespace quelby
