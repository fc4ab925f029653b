/*
 * Binds the two Help items to their handlers and lets the tour start other menu items through
 * their own actions, so a tour step goes the same way as a user's click.
 */
#include "ui/forms/help_commands.h"

#include <string>

#include <QAction>
#include <QMainWindow>

#include "dbase/engine_error.h"
#include "ui/demo_tour.h"
#include "ui/forms/about_box.h"
#include "ui/forms/main_window_host.h"

void InstallHelpCommands(TMainWindowHost* hh) {
  hh->SetCommand(hh->Item("mi_helpDemo"), [hh] { mi_HelpDemoClick(hh); });
  hh->SetCommand(hh->Item("mi_HelpAbout"), [hh] { mi_HelpAboutClick(hh); });
}

bool RunTourCommand(TMainWindowHost* hh, std::string_view item) {
  QAction* action = hh->Item(std::string(item).c_str());
  if (action && action->isEnabled()) action->trigger();
  // Read after the trigger, because the command just run may itself have requested the halt.
  return !tz::HaltRequested();
}

void mi_HelpDemoClick(TMainWindowHost* hh) {
  RunDemoTour([hh](std::string_view item) { return RunTourCommand(hh, item); });
}

void mi_HelpAboutClick(TMainWindowHost* hh) { ShowAboutBox(hh->Window()); }
