// The calculation messages in a report: a section with each message, its cause and its
// remedy, a page of its own, and the main window's message report.
#pragma once

void OutMessagesSection();
void OutMessagesPage();
void PrintMessageReport();
