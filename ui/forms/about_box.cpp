/*
 * Builds a small modal dialog from the program's identity data and redraws the logo as a side
 * effect. The constructor creates the controls and layouts, then calls FormCreate, which fills in
 * the texts and fixes size and position. Texts are kept in the DOS code page and pass through
 * DosToAnsi and L1 on their way into a label.
 */
#include "ui/forms/about_box.h"

#include <QFont>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "base/codepage.h"
#include "base/forms/form_controls.h"
#include "base/forms/latin1.h"
#include "base/forms/placement.h"
#include "base/shared_state.h"
#include "base/strutil.h"
#include "cad/graph_device.h"

// The fixed parts take 18 characters, so a version text of up to 5 fits; with 6 the final X of
// LINUX is cut off.
std::string AboutVersionLine() {
  std::string line =
      "Version " + ProgramIdentity.VersionText.str() + " " + std::string("für"_cp437) + " LINUX";
  if (line.size() > 23) line.resize(23);
  return line;
}

namespace {

// The size is given in pixels, not points, so it does not change with the font resolution of the
// screen.
QFont LabelFont(const char* family, int pixels) {
  QFont font(family);
  font.setPixelSize(pixels);
  font.setBold(true);
  font.setItalic(true);
  return font;
}

QLabel* CentredLabel(QWidget* parent, const QFont& font) {
  auto* label = new QLabel(parent);
  label->setFont(font);
  label->setAlignment(Qt::AlignHCenter);
  return label;
}

}  // namespace

TAboutBox::TAboutBox(QWidget* owner) : QDialog(owner) {
  setObjectName("AboutBox");
  setWindowTitle("Info");
  Panel1 = new QFrame(this);
  Panel1->setObjectName("Panel1");
  Panel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
  Panel1->setLineWidth(2);
  Label_extended = new QLabel(Panel1);
  Label_extended->setObjectName("Label_extended");
  Label_extended->setFont(LabelFont("DejaVu Sans", 15));
  const QFont fixed = LabelFont("DejaVu Sans Mono", 13);
  ProductName = CentredLabel(Panel1, fixed);
  ProductName->setObjectName("ProductName");
  NoticeLabel = CentredLabel(Panel1, fixed);
  NoticeLabel->setObjectName("NoticeLabel");
  NoticeLabel->setText(L1(DosToAnsi("Berechnung von Stirnradpaaren")));
  CommentLabel = CentredLabel(Panel1, fixed);
  CommentLabel->setObjectName("CommentLabel");
  CommentLabel->setText(L1(DosToAnsi("Alle Rechte vorbehalten.")));
  auto* panel_layout = new QVBoxLayout(Panel1);
  panel_layout->setContentsMargins(16, 12, 16, 12);
  panel_layout->setSpacing(8);
  panel_layout->addWidget(Label_extended);
  panel_layout->addWidget(ProductName);
  panel_layout->addWidget(NoticeLabel);
  panel_layout->addWidget(CommentLabel);

  OKButton = FormButton(this, "OK");
  OKButton->setObjectName("OKButton");
  OKButton->setDefault(true);
  // 1 is the value of QDialog::Accepted.
  connect(OKButton, &QPushButton::clicked, this, [this] { done(1); });
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(OKButton);
  buttons->addStretch();
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Panel1);
  layout->addLayout(buttons);
  // Comes last, because FormCreate writes into the labels and measures the finished layout.
  FormCreate();
}

void TAboutBox::FormCreate() {
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
  Label_extended->setText(L1(DosToAnsi(ProgramIdentity.ProgramTitle.str())));
  ProductName->setText(L1(DosToAnsi(AboutVersionLine())));
  // The labels must have their texts by now, as the layout takes its size from them. The size is
  // frozen only after this, so a longer title widens the box instead of being clipped.
  adjustSize();
  CenterOnMainForm(this);
  setFixedSize(size());
  setWindowTitle(L1(DosToAnsi(ProgramIdentity.ProgramName.str())));
  // GraphDevice may be null, and then the box opens without touching the picture.
  if (GraphDevice) {
    GraphDevice->ClearDevice();
    GraphDevice->DrawLogo();
  }
}

void ShowAboutBox(QWidget* owner) {
  // exec blocks until the box is closed, so the local object outlives its use.
  TAboutBox box(owner);
  box.exec();
}
