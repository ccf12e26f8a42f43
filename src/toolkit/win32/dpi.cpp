// Dots per inch. The program declares itself aware of each monitor's dots
// per inch (in its manifest, and again at start for a system that reads no
// manifest setting), so that Windows does not stretch its window as a
// bitmap; the backend scales the form's pixels itself. The functions that
// tell a monitor's dots per inch came with Windows 10 and are looked up at
// run time: on an older system every window takes the system's.

#include "toolkit/win32/dpi.h"

namespace {

template <class TFunction>
TFunction* User32Function(const char* name) {
  return reinterpret_cast<TFunction*>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), name)));
}

int SystemDpi() {
  const HDC screen = GetDC(nullptr);
  const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  return dpi > 0 ? dpi : USER_DEFAULT_SCREEN_DPI;
}

}  // namespace

void DeclareDpiAwareness() {
  using TSetContext = BOOL WINAPI(DPI_AWARENESS_CONTEXT);
  if (auto* set = User32Function<TSetContext>("SetProcessDpiAwarenessContext")) {
    // Fails harmlessly when the manifest has already said so.
    if (set(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2) ||
        set(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE)) {
      return;
    }
  }
  if (auto* set = User32Function<BOOL WINAPI()>("SetProcessDPIAware")) set();
}

int DpiOf(HWND window) {
  using TGetDpi = UINT WINAPI(HWND);
  static auto* const get = User32Function<TGetDpi>("GetDpiForWindow");
  if (get != nullptr && window != nullptr) {
    if (const UINT dpi = get(window); dpi > 0) return static_cast<int>(dpi);
  }
  return SystemDpi();
}

int DpiAt(POINT point) {
  // A monitor's dots per inch come from shcore, which Windows 8.1 brought.
  using TGetForMonitor = HRESULT WINAPI(HMONITOR, int, UINT*, UINT*);
  static auto* const forMonitor = [] {
    const HMODULE shcore = LoadLibraryW(L"shcore.dll");
    return shcore == nullptr ? nullptr
                             : reinterpret_cast<TGetForMonitor*>(reinterpret_cast<void*>(
                                   GetProcAddress(shcore, "GetDpiForMonitor")));
  }();
  UINT x = 0;
  UINT y = 0;
  const HMONITOR monitor = MonitorFromPoint(point, MONITOR_DEFAULTTOPRIMARY);
  // 0: the effective dots per inch, as the user's scaling setting makes them.
  if (forMonitor != nullptr && SUCCEEDED(forMonitor(monitor, 0, &x, &y)) && y > 0) {
    return static_cast<int>(y);
  }
  return SystemDpi();
}

RECT FrameAround(SIZE inside, DWORD style, DWORD exStyle, bool menu, int dpi) {
  RECT frame{0, 0, inside.cx, inside.cy};
  using TAdjust = BOOL WINAPI(RECT*, DWORD, BOOL, DWORD, UINT);
  static auto* const adjust = User32Function<TAdjust>("AdjustWindowRectExForDpi");
  if (adjust == nullptr || !adjust(&frame, style, menu, exStyle, static_cast<UINT>(dpi))) {
    AdjustWindowRectEx(&frame, style, menu, exStyle);
  }
  return frame;
}
