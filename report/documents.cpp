#include "report/documents.h"

#include "base/prompts.h"
#include "base/shared_state.h"
#include "base/strutil.h"
#include "calc/project_records.h"
#include "report/report_delivery.h"

TDocumentForms DocumentForms;

namespace {

bool ValidDocument(int n) { return n >= 1 && n <= TDocumentList::kDocuments; }

}  // namespace

std::string DocumentCommandLine(int n) {
  if (!ValidDocument(n)) return {};
  const TDocumentRecord& d = DocumentList.Documents[n];
  return d.Program.str() + " " + d.File.str();
}

void OpenDocument(int n) {
  if (!ValidDocument(n)) return;
  const TDocumentRecord& d = DocumentList.Documents[n];
  SetBusyCursor();
  // The file is one argument, so blanks in its path need no quoting; no file, no argument.
  std::vector<std::string> args;
  if (!d.File.empty()) args.push_back(d.File.str());
  const bool started = !d.Program.empty() && Delivery().StartProgram(d.Program.str(), args);
  SetNormalCursor();
  if (!started) {
    RunFlags.AbortFlag = 1;
    // The texts are as typed (window text); the message box expects code page 437.
    ShowErrorBox(AnsiToDos("Programm kann nicht gestartet werden: " + DocumentCommandLine(n)));
  }
}

void ShowDocumentSetup() {
  if (!DocumentForms.SetupForm) {
    RunFlags.AbortFlag = 1;
    return;
  }
  DocumentForms.SetupForm();
}

void ResetProjectTexts() {
  for (int i = 1; i <= 3; ++i) ProjectTexts.TextLine[i] = "";
}

TDocumentSetupFields DocumentSetupFields() {
  TDocumentSetupFields f;
  for (int n = 1; n <= TDocumentList::kDocuments; ++n) {
    f.Program[n] = DocumentList.Documents[n].Program.str();
    f.File[n] = DocumentList.Documents[n].File.str();
  }
  return f;
}

void StoreDocumentSetup(const TDocumentSetupFields& f) {
  RunFlags.AbortFlag = 0;
  for (int n = 1; n <= TDocumentList::kDocuments; ++n) {
    DocumentList.Documents[n].Program = f.Program[n];
    DocumentList.Documents[n].File = f.File[n];
  }
}
