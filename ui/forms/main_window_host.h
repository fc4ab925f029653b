// What the commands and forms the main window installs use of it: its menu items, its
// window and drawing surface, its placement. The main window implements this, so those
// modules stand below it and never include it.
#pragma once

#include <functional>

class QAction;
class QMainWindow;
class TFtalvgra;

class TMainWindowHost {
 public:
  // The menu item of that object name, or null.
  virtual QAction* Item(const char* name) const = 0;
  // Connects an item to its command and enables it; the command runs as the menu runs it.
  virtual void SetCommand(QAction* item, std::function<void()> command) = 0;
  // The top-level window.
  virtual QMainWindow* Window() const = 0;
  // The drawing surface, the window's central widget.
  virtual TFtalvgra* Surface() = 0;
  // Sizes and places the window as the configuration says.
  virtual void PlaceMainWindow() = 0;

 protected:
  ~TMainWindowHost() = default;
};
