#include "ui/forms/program_block.h"

#include <QApplication>
#include <QMainWindow>

#include "base/forms/explain_form.h"
#include "base/forms/qt_prompt_ui.h"
#include "base/forms/translations.h"
#include "base/prompt_ui.h"
#include "dbase/engine_error.h"
#include "dbase/forms/tzmsg.h"
#include "dbase/progress.h"
#include "report/forms/change_forms.h"
#include "report/forms/documents_form.h"
#include "report/forms/qt_report_delivery.h"
#include "report/report_delivery.h"
#include "ui/forms/main_window.h"
#include "ui/forms/online_form.h"
#include "ui/forms/program_application.h"
#include "ui/menu_flow.h"

int RunMainWindow(const std::vector<std::string>& params) {
  // After a halt's box the changed project is offered for saving, as on Beenden.
  tz::SetHaltFollowUp(OfferProjectAtHalt);
  QMainWindow window;
  auto* hh = new Thh(&window);
  StartUpOutcome outcome;
  tz::RunEngineCommand([&] { outcome = hh->FormCreate(params); });
  int status = 0;
  if (!outcome.GoOn) {
    status = outcome.ExitCode;
  } else if (tz::HaltRequested()) {
    status = 1;
  } else {
    // Whatever the start-up drew is in the display list; the first paint shows it.
    window.show();
    hh->setFocus();
    status = QApplication::exec();
  }
  tz::RunEngineCommand([&] { hh->FormDestroy(); });
  tz::SetHaltFollowUp(nullptr);
  return tz::HaltRequested() ? 1 : status;
}

int RunWindowProgram(int argc, char** argv, const std::vector<std::string>& params) {
  ProgramApplication app(argc, argv);
  QApplication::setApplicationName("VYR1/VYR1+");
  InstallGermanTranslations(app);
  QtPromptUi dialogs;
  SetPromptUi(&dialogs);
  QtReportDelivery delivery;
  SetReportDelivery(&delivery);
  InstallExplanationForm();
  InstallChangeForms();
  InstallDocumentForms();
  InstallOnlineForm();
  tz::InstallProgressWindows();

  const int status = RunMainWindow(params);

  // Nothing may reach a window once the toolkit is gone.
  tz::SetProgressDisplayFactory({});
  SetReportDelivery(nullptr);
  SetPromptUi(nullptr);
  return status;
}
