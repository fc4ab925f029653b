// The main window: the drawing surface the whole program draws on (a graphics window)
// inside a top-level window that carries the menu bar and the caption. Its creation runs
// the start-up; it lives until the program ends.
//
//   QMainWindow window;
//   auto* hh = new Thh(&window);           // owned by window
//   if (hh->FormCreate(params).GoOn) { window.show(); app.exec(); }
//   hh->FormDestroy();
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "cad/forms/talvgraf_form.h"
#include "ui/forms/main_menu.h"
#include "ui/forms/main_window_host.h"
#include "ui/startup.h"

class QAction;
class QMainWindow;
class QMenuBar;
class TGraphDevice;

class Thh : public TFtalvgra, public TMainWindowHost {
  Q_OBJECT

 public:
  // Becomes the central widget of window, gives it the menu bar and the design caption
  // "VYR1/VYR1+"; dialogs centre over window, and every drawing goes to this surface.
  explicit Thh(QMainWindow* window);
  ~Thh() override;

  // The start: menu captions, drawing device and help, program identity, configuration
  // (against the primary screen's size) and recent files, the recent-file items, the
  // browse window (BrowseWindow), the start-up itself, placement and caption. When the
  // outcome ends the program, nothing is placed and the window stays hidden.
  StartUpOutcome FormCreate(const std::vector<std::string>& params);
  // The end, once: writes the recent-files file (only after a start that went on), frees
  // the browse window and the drawing device. The destructor runs it when nobody did.
  void FormDestroy();
  // Asked before every close of the window (Beenden and the title-bar button): the
  // question about unsaved changes; false keeps the program running. When it closes, the
  // temporary block files go.
  bool FormCloseQuery();

  // Window caption (program title, and "  -  " + the project file) and recent-file items.
  void UpdateCaption();
  // The German captions again (after the recent list dropped a file).
  void SetMenuCaptions();
  // Surface of "Auflösung horizontal" + 1 by "Auflösung vertikal" + 1 pixels below the
  // menu bar, window at the screen's top left corner, configured background colour.
  void PlaceMainWindow() override;
  // Once the window manager has framed the placed window: its frame is moved onto the
  // screen where it lies above or left of it.
  void KeepFrameOnScreen();

  QMainWindow* Window() const override { return window_; }
  TFtalvgra* Surface() override { return this; }
  QAction* Item(const char* name) const override;
  const TRecentMenu& RecentMenu() const { return recent_; }

  // Connects an item to its command and enables it; an input form, once its MenuForms
  // entry is installed, gets its item connected this way to its routine of
  // ui/menu_flow.h. Items without a command stay disabled. After a command during which the
  // dBASE engine halted, the event loop ends with status 1.
  void SetCommand(QAction* item, std::function<void()> command) override;
  // Runs a command as the menu does.
  void RunCommand(const std::function<void()>& command);

  QMenuBar* MainMenu1;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void mi_fileexitClick();
  // The project file, report, view, diagram, message, document and history commands;
  // MenuWindow.
  void ConnectCommands();

  QMainWindow* window_;     // owns this surface
  QObject* window_object_;  // the same, for comparisons while it is destroyed
  TRecentMenu recent_;
  std::unique_ptr<TGraphDevice> device_;
  bool started_ = false;
  bool destroyed_ = false;
  bool frame_unchecked_ = false;  // placed, not yet seen framed
};
