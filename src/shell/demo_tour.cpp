// The demo tour: Help > Demo opens the notes window as a comment window at
// the bottom-right corner and, five seconds apart, explains each tool while
// it opens and closes the zoom and password windows in turn. The tour's
// state (demoStep) and its timer (Timer1, 5000 ms) belong to the main window;
// unloading the main window stops the tour where it is.
#include "notes/notes_window.h"
#include "password/password_window.h"
#include "shell/app.h"
#include "shell/main_window.h"
#include "zoom/spot_zoom.h"

namespace quelby {

// Writing into the notes window reaches its single instance: a window the
// user closed during the tour is loaded again (without being shown).

void MainWindow::menuDemo_Click() {
  demoStep_ = 1;
  // Enabling the timer, also one that runs from an earlier tour, starts a
  // fresh 5000 ms period: every run gets its full five seconds a step.
  form().timer("Timer1").setEnabled(true);
  app_.notesWindow().show();
  app_.notesWindow().showNoteView();
  app_.notesWindow().setRemoveCheckVisible(false);
  app_.notesWindow().showComment("This is Demo how to use Quelby.");
}

void MainWindow::Timer1_Timer() {
  switch (demoStep_) {
    case 1:
      app_.notesWindow().showComment("This Comment Window is Demo for Navigation.");
      demoStep_ = 2;
      break;
    case 2:
      app_.spotZoom().show();
      app_.notesWindow().showComment("This is Demo for Zoom");
      demoStep_ = 3;
      break;
    case 3:
      app_.spotZoom().unload();
      app_.passwordWindow().show();
      app_.notesWindow().showComment("This is Demo for Password");
      demoStep_ = 4;
      break;
    case 4:
      app_.passwordWindow().unload();
      app_.notesWindow().setRemoveCheckVisible(true);
      app_.notesWindow().showComment("");
      app_.notesWindow().unload();
      if (isLoaded()) form().timer("Timer1").setEnabled(false);
      break;
    default:
      break;
  }
}

}  // namespace quelby
