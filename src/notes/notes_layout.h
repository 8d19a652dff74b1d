// The notes window's layout: its three views as frames on top of each
// other, the hidden list of note texts and the finder's timer (the controls
// are described in notes/notes_window.h).
#pragma once

#include "platform/form_layout.h"

namespace quelby {

// The window's caption whenever no note is shown.
inline constexpr const char* kNotesWindowCaption = "Navigation Notes";

FormLayout notesWindowLayout();

}  // namespace quelby
