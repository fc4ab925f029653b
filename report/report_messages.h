// The calculation messages in a report: a section with each message, its cause and its
// remedy, a page of its own, and the main window's message report.
#pragma once

#include <string>

// Where causes, remedies and the interactive message list come from: the message
// explanation module installs its routines here. Until it does, causes and remedies are
// empty (as without an explanation file) and the list shows nothing.
struct TMessageExplanationHooks {
  std::string (*Cause)(int message_no) = nullptr;
  std::string (*Remedy)(int message_no) = nullptr;
  void (*ShowList)() = nullptr;
};
extern TMessageExplanationHooks MessageExplanationHooks;

void OutMessagesSection();
void OutMessagesPage();
void PrintMessageReport();
