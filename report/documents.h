// Documents list: five related documents of the project (a program and the file it opens),
// their setup form's logic, starting a document, and the clearing of the project text
// lines for a new project. The data (DocumentList) is project data
// (calc/project_records.h).
#pragma once

#include <array>
#include <string>
#include <vector>

struct TDocumentForms {
  void (*SetupForm)() = nullptr;  // TForm_confDoku, modal; installed by the forms target
};
extern TDocumentForms DocumentForms;

// Program + " " + File of document n (1..5): what the document command starts.
std::string DocumentCommandLine(int n);
// Starts the program of document n on its file, as an argument list (never through a
// shell). A program that does not start is reported with a message and AbortFlag.
void OpenDocument(int n);
// Edits the list in its form; Cancel (or no form, in batch runs) sets AbortFlag and keeps
// the records.
void ShowDocumentSetup();
// File/New: the three project text lines become empty; the documents stay.
void ResetProjectTexts();

// The setup form's edits, 1..5, as typed (no code-page conversion).
struct TDocumentSetupFields {
  std::array<std::string, 6> Program, File;
};
TDocumentSetupFields DocumentSetupFields();
// OK: clears AbortFlag and stores every record as typed, paths whole.
void StoreDocumentSetup(const TDocumentSetupFields& fields);
