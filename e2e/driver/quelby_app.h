// The fixture of every end-to-end test of quelby.exe: a fresh scratch
// folder as its working directory, the program started there, its main
// window found, and the program stopped again after the test.
//
//   class ZoomE2E : public quelby::e2e::QuelbyTest {};
//   TEST_F(ZoomE2E, MenuOpensTheZoomWindow) {
//     main().menu("menuZoom");
//     auto zoom = waitForm("SpotZoom");
//     ...
//   }
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "driver/files.h"
#include "driver/form_map.h"
#include "driver/message_box.h"
#include "driver/process.h"
#include "driver/wait.h"
#include "driver/window_finder.h"

namespace quelby::e2e {

class QuelbyTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Runs before the program starts: put files into the scratch folder here.
  virtual void prepare(ScratchDir& /*scratch*/) {}

  AppProcess& app() { return *app_; }
  ScratchDir& scratch() { return *scratch_; }
  // The main window, found when the program had started.
  const FormMap& main() { return *main_; }
  // Waits for another window of the program, by form name.
  FormMap waitForm(const std::string& formName, double seconds = kDefaultTimeout);
  // For a tool opened from the launcher that does not take the activation
  // (the notes window, the zoom): waits until the launcher has hidden and
  // handed its activation on, and the program has handled the click in full
  // (it answers a message sent to `tool`). A user's next click comes after
  // that; under Wine, a window activated while the program still handed its
  // own activation to the X display lost it to the desktop a few
  // milliseconds later.
  void waitLauncherGone(HWND tool);
  // Saves a PNG of the window (or of the whole screen for nullptr) under the
  // output folder's "screens", prints its path and returns it (Unix path
  // under Wine). Does nothing and returns "" where screenshots cannot be taken.
  std::string saveScreenshot(const std::string& name, HWND window = nullptr);
  // For a TearDown that must end a test left inside a question: saves a
  // screenshot named after the test when it failed, then answers up to three
  // open message boxes of the program (OK, or else No) so it can end.
  void closeAfterFailure();

 private:
  std::unique_ptr<ScratchDir> scratch_;
  std::unique_ptr<AppProcess> app_;
  std::optional<FormMap> main_;
};

}  // namespace quelby::e2e
