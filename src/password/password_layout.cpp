/*
 * Builds the password window's layout as data: the form first, then the launcher's buttons, then
 * the set-up editor's controls. Small helpers fill in what the editor's repeated controls share,
 * above all the parent frame. PasswordWindow looks controls up by the names given here, and the
 * entry buttons by name and index, so a name changed here must change there too.
 */
#include "password/password_layout.h"

namespace quelby {

namespace {

// The terminator that types nothing.
constexpr const char* kNoTerminator = "(None)";
constexpr Color kNoteColor = rgb(192, 0, 0);

// Positions are relative to frmSetup, not to the form: left 240 here lies 2040 + 240 = 2280 twips
// from the form's left edge.
ControlLayout inSetup(const char* name, ControlKind kind, int left, int top, int width, int height,
                    const char* text = "") {
  return makeControl(name, kind, left, top, width, height, text, "frmSetup");
}

// A text box of the editor: 9.75-point "MS Sans Serif".
ControlLayout editBox(const char* name, ControlKind kind, int top) {
  ControlLayout c = inSetup(name, kind, 240, top, 1695, 375);
  c.font.points = 9.75;
  return c;
}

ControlLayout stepButton(const char* name, int left, const char* text) {
  ControlLayout c = inSetup(name, ControlKind::Button, left, 3720, 615, 375, text);
  c.font.points = 12;
  c.font.bold = true;
  return c;
}

}  // namespace

FormLayout passwordWindowLayout() {
  FormLayout layout = makeForm("PasswordWindow", "MoPassword", FrameStyle::Sizable, 1965, 4755);
  layout.backColor = rgb(192, 192, 192);
  layout.icon = "icon.password";

  for (int i = 0; i < kEntriesPerGroup; ++i) {
    // The step of 360 is 15 twips less than the height, so neighbouring buttons overlap by a thin
    // edge. The eighth starts at 120 + 360 * 7 = 2640 and ends at 3015, above the paging buttons
    // at 3120; a ninth would end at 3375 and cover them.
    ControlLayout c = makeControl("cmdNavi", ControlKind::Button, 120, 120 + 360 * i, 1695, 375);
    c.index = i;
    c.backColor = kColorButtonFace;
    layout.controls.push_back(c);
  }
  ControlLayout prev = makeControl("cmdPrev", ControlKind::Button, 120, 3120, 855, 375, "Previous");
  prev.tooltip = "Go to previous group";
  layout.controls.push_back(prev);
  ControlLayout next = makeControl("cmdNext", ControlKind::Button, 960, 3120, 855, 375, "Next");
  next.tooltip = "Go to Next group";
  layout.controls.push_back(next);
  ControlLayout setup = makeControl("cmdSetup", ControlKind::Button, 120, 4320, 1695, 375, "Set Up");
  setup.tooltip = "Setup Login Name, Password";
  layout.controls.push_back(setup);

  // The set-up editor, right of the normal client area, as high as the
  // client area: 60 twips more and the group box's bottom edge is cut off.
  ControlLayout frame = makeControl("frmSetup", ControlKind::Frame, 2040, 0, 2175, 4755, "Set Up");
  frame.border = true;
  layout.controls.push_back(frame);
  layout.controls.push_back(inSetup("Label1", ControlKind::Label, 120, 240, 1335, 255, "Application Name"));
  layout.controls.push_back(editBox("AppName", ControlKind::TextBox, 480));
  layout.controls.push_back(inSetup("Label2", ControlKind::Label, 120, 1080, 1335, 255, "Log In Name"));
  layout.controls.push_back(editBox("LogInName", ControlKind::TextBox, 1320));
  layout.controls.push_back(inSetup("Label4", ControlKind::Label, 120, 1800, 1335, 255, "Terminator"));
  ControlLayout combLog = inSetup("CombLog", ControlKind::ComboBox, 1080, 1800, 855, 315);
  // Only "Tab" and "Enter" are matched by terminatorKey, in exactly this spelling; the third item
  // therefore results in no key.
  combLog.items = {"Tab", "Enter", kNoTerminator};
  layout.controls.push_back(combLog);
  layout.controls.push_back(inSetup("Label3", ControlKind::Label, 120, 2400, 1335, 255, "Password"));
  // Shown in place of Label3 for an entry whose stored password cannot be read.
  ControlLayout note = inSetup("lblUnreadable", ControlKind::Label, 120, 2400, 1935, 255, "Password (unreadable)");
  note.foreColor = kNoteColor;
  // It shares Label3's position, so only one of the two may be visible; showSetupEntry switches
  // them together.
  note.visible = false;
  note.tooltip = "The stored password cannot be read. Type it again and save to replace it; saving with the box "
                 "empty keeps the stored value.";
  layout.controls.push_back(note);
  layout.controls.push_back(editBox("Password", ControlKind::PasswordBox, 2640));
  layout.controls.push_back(inSetup("Label5", ControlKind::Label, 120, 3120, 1335, 255, "Terminator"));
  layout.controls.push_back(inSetup("Frame2", ControlKind::Frame, 960, 3000, 975, 735));
  // Placed inside Frame2, whose offset adds to its own: 960 + 120 = 1080 across, in line with
  // CombLog, and 3000 + 120 = 3120 down, level with Label5.
  ControlLayout combPass = makeControl("CombPass", ControlKind::ComboBox, 120, 120, 855, 315, "", "Frame2");
  combPass.items = {"Enter", "Tab", kNoTerminator};
  layout.controls.push_back(combPass);
  layout.controls.push_back(stepButton("cmdSetPrev", 120, "<"));
  layout.controls.push_back(stepButton("cmdSetNext", 720, ">"));
  layout.controls.push_back(inSetup("cmdSave", ControlKind::Button, 120, 4320, 855, 375, "Save"));
  layout.controls.push_back(inSetup("cmdCancel", ControlKind::Button, 1200, 4320, 855, 375, "Cancel"));
  return layout;
}

}  // namespace quelby
