/*
 * Each test gets one program run, held by the fixture's members: SetUp fills scratch_, then app_,
 * then main_, and later steps rely on that order. The waits look only at windows of app_'s
 * process. TearDown closes the program and reports a failure if force was needed.
 */
#include "driver/quelby_app.h"

#include <cstdio>

#include "driver/config.h"
#include "driver/message_box.h"
#include "driver/unix_tools.h"

namespace quelby::e2e {

void QuelbyTest::SetUp() {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  scratch_ = std::make_unique<ScratchDir>(std::string(info->test_suite_name()) + "." + info->name());
  prepare(*scratch_);
  app_ = std::make_unique<AppProcess>(quelbyExe(), scratch_->path());
  main_.emplace(FormMap::wait("frmMain", app_->pid()));
}

void QuelbyTest::TearDown() {
  // app_ is still null when SetUp threw before the program started, for example in prepare().
  if (app_ && !app_->stop()) ADD_FAILURE() << "quelby.exe did not end when its windows were closed; it was killed";
  app_.reset();
}

void QuelbyTest::closeAfterFailure() {
  if (HasFailure()) saveScreenshot(::testing::UnitTest::GetInstance()->current_test_info()->name());
  for (int i = 0; i < 3; ++i) {
    MsgBox box = findMessageBox(app().pid());
    if (!box.window) break;
    box.press(box.hasButton(IDOK) ? IDOK : IDNO);
  }
}

FormMap QuelbyTest::waitForm(const std::string& formName, double seconds) {
  return FormMap::wait(formName, app_->pid(), seconds);
}

void QuelbyTest::waitLauncherGone(HWND tool) {
  // Both conditions are needed: a hidden launcher can still be the foreground window for a moment.
  waitFor("the launcher to hide", [&] {
    return !isVisible(main().window()) && ::GetForegroundWindow() != main().window();
  });
  sendFromHere(tool, WM_NULL, 0, 0);
}

std::string QuelbyTest::saveScreenshot(const std::string& name, HWND window) {
  if (!unixToolsAvailable()) return {};
  const std::string file = joinPath(joinPath(outputDir(), "screens"), name + ".png");
  // The window's picture is cut out of the whole screen, so anything covering it shows too.
  const std::string saved = window ? screenshot(file, windowRect(window)) : screenshot(file);
  std::printf("[ screenshot ] %s\n", saved.c_str());
  std::fflush(stdout);
  return saved;
}

}  // namespace quelby::e2e
