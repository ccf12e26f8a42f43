// Menus on Qt 6 Widgets: a menu on the bar is a QMenu, an item a QAction
// in it whose shortcut works wherever the window has the focus.

#include <QAction>
#include <QKeySequence>
#include <QMenu>

#include "toolkit/form.h"
#include "toolkit/menus.h"
#include "toolkit/qt/native.h"

TMenuItem::TMenuItem(TForm& form, TMenuItem* parent, std::string_view caption,
                     std::string_view shortCut)
    : peer_(std::make_unique<TMenuPeer>()), caption_(caption), shortCut_(shortCut) {
  if (parent == nullptr) {
    peer_->Menu = static_cast<TFormPeer&>(form.Peer()).MenuBar()->addMenu(ToQString(caption));
    peer_->Action = peer_->Menu->menuAction();
    // A menu opens as a window of its own, which takes no font from the
    // window it belongs to unless given one.
    peer_->Menu->setFont(Native(form)->font());
  } else {
    QMenu* menu = parent->Peer().Menu.data();
    if (menu == nullptr) {
      throw Exception("Пункт «" + std::string(caption) + "» стоит в пункте «" + parent->Caption() +
                      "», а не в меню");
    }
    peer_->Action = menu->addAction(ToQString(caption));
    if (!shortCut.empty()) {
      const QKeySequence keys(ToQString(shortCut), QKeySequence::PortableText);
      if (keys.isEmpty()) {
        throw Exception("Сочетание клавиш «" + std::string(shortCut) + "» не распознано");
      }
      peer_->Action->setShortcut(keys);
      peer_->Action->setShortcutContext(Qt::WindowShortcut);
    }
    QObject::connect(peer_->Action.data(), &QAction::triggered, [this] { Click(); });
  }
}

TMenuItem::~TMenuItem() {
  if (peer_->Menu) {
    delete peer_->Menu.data();
  } else {
    delete peer_->Action.data();
  }
}

void TMenuItem::SetEnabled(bool enabled) { peer_->Action->setEnabled(enabled); }

bool TMenuItem::Enabled() const { return peer_->Action->isEnabled(); }
