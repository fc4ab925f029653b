// The main window's menu bar, built from one table of its German menus and items. Every
// menu and item is reached by its name (QObject::objectName, "mi_..."); separators have
// none. Items are created disabled, except "&Beenden       "; the window enables an item
// when it connects its command.
#pragma once

#include <array>

class QAction;
class QMenuBar;

// Builds every menu and item into bar; captions come with SetMenuCaptions. The
// error-message item starts as "Error Messages" (the error-message update sets it) and the
// recent-file items start hidden.
void BuildMainMenu(QMenuBar* bar);
// Sets the captions of the table on every menu and item but the error-message item and
// the recent-file items, which keep theirs.
void SetMenuCaptions(QMenuBar* bar);

// The item of that name, nullptr when there is none.
QAction* MenuItem(const QMenuBar* bar, const char* name);

// The four recent-file items of the File menu and the separator between them and the
// exit item, found once from the exit item's place.
class TRecentMenu {
 public:
  // The four items and the separator in front of exit_item; nothing when the File menu is
  // not laid out that way.
  void Init(QAction* exit_item);
  // Captions and visibility from RecentFiles: item k shows while entry k holds a file, the
  // separator while entry 1 does.
  void Update() const;

  const std::array<QAction*, 4>& Items() const { return items_; }
  QAction* Separator() const { return separator_; }

 private:
  std::array<QAction*, 4> items_{};
  QAction* separator_ = nullptr;
};
