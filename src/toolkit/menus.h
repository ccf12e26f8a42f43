#pragma once

// A window's main menu: the bar above the window's client area with its
// menus, each menu a list of items. An item has a caption, an optional
// shortcut written as the platform's menus show it ("Ctrl+O",
// "Ctrl+Shift+C", "F5") and an OnClick that runs through the dispatch,
// whether the item is chosen from its menu or by its shortcut. The window
// grows by the bar's height, so the client area keeps the size the form
// description gives it. Items come from the form description (form.h).

#include <memory>
#include <string>
#include <string_view>

#include "toolkit/controls.h"

class TForm;

// The platform's menu or menu item behind a TMenuItem; each backend
// defines it.
class TMenuPeer;

class TMenuItem : public TComponent {
 public:
  // A menu on the form's bar when `parent` is null, else an item of that
  // menu.
  TMenuItem(TForm& form, TMenuItem* parent, std::string_view caption, std::string_view shortCut);
  ~TMenuItem() override;
  TMenuItem(const TMenuItem&) = delete;  // the peer is one item on the screen
  TMenuItem& operator=(const TMenuItem&) = delete;

  const std::string& Name() const { return name_; }
  void SetName(std::string_view name) { name_ = name; }
  const std::string& Caption() const { return caption_; }
  const std::string& ShortCut() const { return shortCut_; }

  void SetEnabled(bool enabled);
  bool Enabled() const;

  // As the user's choice of the item: runs OnClick through the dispatch.
  void Click();

  TNotifyEvent OnClick;

  // For the backend and its tests.
  TMenuPeer& Peer() const { return *peer_; }

 private:
  std::unique_ptr<TMenuPeer> peer_;
  std::string name_;
  std::string caption_;
  std::string shortCut_;
};
