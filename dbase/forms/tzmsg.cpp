#include "dbase/forms/tzmsg.h"

#include <QApplication>
#include <QFontMetrics>
#include <QScreen>
#include <algorithm>

#include "base/forms/latin1.h"

namespace tz {

TTzMsg::TTzMsg(QWidget* owner)
    : QWidget(owner, Qt::Window | Qt::FramelessWindowHint),
      FramePanel(new QFrame(this)),
      TextPanel(new QLabel(this)),
      OwnerForm(QApplication::activeWindow()) {
  FramePanel->setFrameShape(QFrame::Panel);
  FramePanel->setFrameShadow(QFrame::Raised);
  TextPanel->setAlignment(Qt::AlignCenter);
  resize(0, 0);
  FramePanel->setGeometry(rect());
  TextPanel->setGeometry(rect());
}

TTzMsg::~TTzMsg() {
  delete TextPanel;
  delete FramePanel;
}

void TTzMsg::ShowText(std::optional<std::string_view> text) {
  if (text) MessageText = std::string(*text);
  const QString shown = L1(MessageText);
  const QFontMetrics fm(font());
  int w = fm.horizontalAdvance(shown) + MsgMargin;
  const int h = fm.height() + MsgMargin;

  const bool wantBorder = !windowTitle().isEmpty();
  const bool borderChanged = wantBorder != hasBorder_;
  if (borderChanged) {
    const bool wasVisible = isVisible();
    setWindowFlags(wantBorder ? (Qt::Dialog | Qt::WindowTitleHint)
                              : (Qt::Window | Qt::FramelessWindowHint));
    hasBorder_ = wantBorder;
    if (wasVisible) show();
  }
  if (wantBorder) {
    w = std::max(w, QFontMetrics(QFont("System")).horizontalAdvance(windowTitle()));
    FramePanel->hide();
  } else {
    FramePanel->show();
  }

  if (w > width() || h > height() || borderChanged) {
    resize(w, h);
    QRect area;
    if (OwnerForm) {
      area = OwnerForm->frameGeometry();
    } else if (QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen()) {
      area = s->geometry();
    }
    move(area.left() + (area.width() - w) / 2, area.top() + (area.height() - h) / 2);
    FramePanel->setGeometry(rect());
    TextPanel->setGeometry(rect());
    show();
  }

  TextPanel->setText(shown);
  TextPanel->repaint();
  QCoreApplication::processEvents();
}

TTzProgress100::TTzProgress100(QWidget* owner, std::string_view caption)
    : TTzMsg(owner), Bar(BarLength, '|') {
  setWindowTitle(L1(caption));
  ShowText(Bar);
}

void TTzProgress100::StepProgress() {
  if (Bar.empty())
    Bar.assign(BarLength, '|');
  else
    Bar.erase(0, 1);
  ShowText(Bar);
}

void InstallProgressWindows() {
  SetProgressDisplayFactory([](std::string_view caption) -> std::unique_ptr<ProgressDisplay> {
    // No parent: the engine owns the display; it still centres over the active window.
    return std::make_unique<TTzProgress100>(nullptr, caption);
  });
}

}  // namespace tz
