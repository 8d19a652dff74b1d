#include "platform/win32/win32_ui.h"

#include <commctrl.h>

#include <cmath>
#include <stdexcept>

#include "platform/win32/win32_error.h"
#include "platform/win32/win32_form.h"
#include "platform/win32/win32_ids.h"
#include "platform/win32/win32_text.h"

namespace quelby::win32 {

namespace {

void registerClass(HINSTANCE instance, const wchar_t* name, WNDPROC proc, UINT style, HICON icon = nullptr,
                   HICON smallIcon = nullptr) {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.style = style;
  wc.lpfnWndProc = proc;
  wc.hInstance = instance;
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wc.hIcon = icon;
  wc.hIconSm = smallIcon;
  wc.lpszClassName = name;
  // No class brush: every window paints its own background.
  if (!RegisterClassExW(&wc) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
    throw std::runtime_error(lastErrorText("RegisterClassExW"));
}

int toPixels(int twips, int tpp) {
  return static_cast<int>(std::lround(static_cast<double>(twips) / static_cast<double>(tpp)));
}

}  // namespace

Win32Ui::Win32Ui(HINSTANCE instance, Win32Loop& loop, Win32Screen& screen, Keyboard& keyboard)
    : instance_(instance), loop_(loop), screen_(screen), menuOwner_(instance, keyboard) {
  // The program's icon, large and small, as the form class's icons: a form
  // with this icon needs no icons of its own. Shared icons live as long as
  // the program and are never destroyed.
  const std::wstring iconName = widen(kAppIconName);
  appIcon_ = static_cast<HICON>(
      LoadImageW(instance_, iconName.c_str(), IMAGE_ICON, GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON),
                 LR_SHARED));
  HICON smallIcon = static_cast<HICON>(LoadImageW(instance_, iconName.c_str(), IMAGE_ICON,
                                                  GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), LR_SHARED));
  registerClass(instance_, kFormClassName, formWindowProc, CS_DBLCLKS, appIcon_, smallIcon);
  registerClass(instance_, kContainerClassName, containerWindowProc, CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW);
  registerClass(instance_, kPictureClassName, containerWindowProc, CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW);
  registerClass(instance_, kCanvasClassName, containerWindowProc, CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW | CS_OWNDC);
  registerClass(instance_, kAppWindowClassName, appWindowProc, 0, appIcon_, smallIcon);
  // Message boxes write their text in the windows' own font.
  loop_.messageFont = font(FontLayout{});
  loop_.standaloneOwner = &menuOwner_;

  // The application window: never shown; owner of every form that has no
  // taskbar button of its own.
  appWindow_ = CreateWindowExW(WS_EX_TOOLWINDOW, kAppWindowClassName, L"Quelby", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                               instance_, this);
  if (!appWindow_) throw std::runtime_error(lastErrorText("CreateWindowExW"));

  // Sent to every top-level window when the shell (re)starts; tray icons
  // must be added again then.
  taskbarCreated_ = RegisterWindowMessageW(L"TaskbarCreated");

  // The DLL that the manifest redirects the system's control classes to takes
  // about 10 ms to load and register its classes under Wine. It loads on a
  // thread of its own while this one makes the first form and adds the tray
  // icon. The thread starts only now that this one has made a window, so it
  // never meets the display's first set-up, which both would need.
  // With no thread to spare, the first control's window loads the DLL.
  systemControlsLoad_.start([] { LoadLibraryW(L"comctl32.dll"); });

  loop_.preTranslate = [this](MSG& msg) { return translateDialogKeys(msg); };
}

Win32Ui::~Win32Ui() {
  systemControlsLoaded();
  loop_.standaloneOwner = nullptr;
  loop_.preTranslate = nullptr;
  if (appWindow_) DestroyWindow(appWindow_);
  for (auto& [color, brush] : brushes_) DeleteObject(brush);
  for (auto& [key, font] : fonts_) DeleteObject(font);
}

LRESULT CALLBACK Win32Ui::appWindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_NCCREATE)
    SetWindowLongPtrW(hwnd, GWLP_USERDATA,
                      reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTW*>(lp)->lpCreateParams));
  auto* self = reinterpret_cast<Win32Ui*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  switch (msg) {
    case WM_CLOSE:
      // It has nothing to close: the program ends when its last form is unloaded.
      return 0;
    case WM_DISPLAYCHANGE:
      // Sent to every top-level window, hidden ones too; a sent message is
      // handled before this thread's next timer tick.
      if (self) self->screen_.refresh();
      break;
    case WM_NCDESTROY:
      SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
      break;
    default:
      break;
  }
  return DefWindowProcW(hwnd, msg, wp, lp);
}

void Win32Ui::systemControlsLoaded() { systemControlsLoad_.join(); }

void Win32Ui::useCommonControls() {
  systemControlsLoaded();
  if (commonControls_) return;
  commonControls_ = true;
  INITCOMMONCONTROLSEX icc{};
  icc.dwSize = sizeof icc;
  icc.dwICC = ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES;
  InitCommonControlsEx(&icc);
}

std::unique_ptr<FormPeer> Win32Ui::createPeer(Form& form) { return std::make_unique<Win32FormPeer>(*this, form); }

COLORREF Win32Ui::resolve(Color color) {
  if (color & 0x80000000u) return GetSysColor(static_cast<int>(color & 0xFFu));
  return static_cast<COLORREF>(color & 0x00FFFFFFu);
}

HBRUSH Win32Ui::brush(Color color) {
  const COLORREF rgbValue = resolve(color);
  auto it = brushes_.find(rgbValue);
  if (it != brushes_.end()) return it->second;
  HBRUSH made = CreateSolidBrush(rgbValue);
  brushes_[rgbValue] = made;
  return made;
}

HFONT Win32Ui::font(const FontLayout& layout) {
  const int height = -static_cast<int>(std::lround(layout.points * screen_.dpiY() / 72.0));
  auto key = std::make_tuple(layout.face, height, layout.bold, layout.underline);
  auto it = fonts_.find(key);
  if (it != fonts_.end()) return it->second;
  HFONT made = CreateFontW(height, 0, 0, 0, layout.bold ? FW_BOLD : FW_NORMAL, FALSE, layout.underline ? TRUE : FALSE, FALSE,
                           DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                           DEFAULT_PITCH | FF_SWISS, widen(layout.face).c_str());
  if (!made) made = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
  fonts_[key] = made;
  return made;
}

int Win32Ui::toPixelsX(int twips) const { return toPixels(twips, screen_.twipsPerPixelX()); }
int Win32Ui::toPixelsY(int twips) const { return toPixels(twips, screen_.twipsPerPixelY()); }

POINT Win32Ui::cascade(int width, int height) {
  RECT work{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  const int step = GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYFRAME);
  const int k = cascadeStep_++ % 8;
  // Start well inside the work area, so the tray window in its top-left
  // corner stays visible.
  int x = work.left + 96 + k * step;
  int y = work.top + 64 + k * step;
  if (x + width > work.right) x = std::max<int>(work.left, work.right - width);
  if (y + height > work.bottom) y = std::max<int>(work.top, work.bottom - height);
  return {x, y};
}

void Win32Ui::setDialogStyle(HWND form, bool on) {
  if (on)
    dialogForms_[form] = true;
  else
    dialogForms_.erase(form);
}

bool Win32Ui::translateDialogKeys(MSG& msg) {
  if (dialogForms_.empty() || !msg.hwnd) return false;
  if (msg.message < WM_KEYFIRST || msg.message > WM_KEYLAST) return false;
  HWND root = GetAncestor(msg.hwnd, GA_ROOT);
  if (!root || dialogForms_.count(root) == 0) return false;
  return IsDialogMessageW(root, &msg) != FALSE;
}

}  // namespace quelby::win32
