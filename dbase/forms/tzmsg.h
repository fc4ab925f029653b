// Small windows the engine shows while it works: a one-line message window and a progress
// bar of 100 characters that shrinks by one per step. Both are modeless, built in code, and
// grow to fit their text but never shrink. Texts are Latin-1 bytes.
#pragma once

#include <QFrame>
#include <QLabel>
#include <QPointer>
#include <QWidget>
#include <optional>
#include <string>
#include <string_view>

#include "dbase/progress.h"

namespace tz {

class TTzMsg : public QWidget {
  Q_OBJECT

 public:
  static constexpr int MsgMargin = 30;  // pixels added to the text's width and height

  explicit TTzMsg(QWidget* owner = nullptr);
  ~TTzMsg() override;

  // Shows text (or, without one, the current text again) and lets the window paint at
  // once, so that it is seen while the caller goes on working.
  void ShowText(std::optional<std::string_view> text = std::nullopt);

  QFrame* FramePanel;
  QLabel* TextPanel;
  std::string MessageText;
  QPointer<QWidget> OwnerForm;  // active window at creation; the window centres over it

 private:
  bool hasBorder_ = false;
};

class TTzProgress100 : public TTzMsg, public ProgressDisplay {
  Q_OBJECT

 public:
  static constexpr int BarLength = 100;

  explicit TTzProgress100(QWidget* owner, std::string_view caption = "Progress");

  // One character less; an empty bar starts full again.
  void StepProgress() override;

  std::string Bar;
};

// Makes the engine's long operations show a TTzProgress100 over the active window.
void InstallProgressWindows();

}  // namespace tz
