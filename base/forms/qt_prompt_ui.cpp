#include "base/forms/qt_prompt_ui.h"

#include <QApplication>
#include <QColorDialog>
#include <QFont>
#include <QFontDialog>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

#include "base/forms/latin1.h"
#include "base/forms/placement.h"
#include "base/forms/prompt_dialogs.h"

namespace {

QString FsName(std::string_view s) { return QFile::decodeName(QByteArray(s.data(), s.size())); }
std::string FsBytes(const QString& s) { return QFile::encodeName(s).toStdString(); }

QWidget* Parent() {
  if (QWidget* m = MainForm()) return m;
  return QApplication::activeWindow();
}

// A modal dialog always gets the arrow, even when a busy cursor is up around it.
class ArrowWhileShown {
 public:
  ArrowWhileShown() { QApplication::setOverrideCursor(Qt::ArrowCursor); }
  ~ArrowWhileShown() { QApplication::restoreOverrideCursor(); }
};

}  // namespace

std::string ToolkitFilter(std::string_view filter) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (;;) {
    const std::size_t bar = filter.find('|', start);
    parts.emplace_back(filter.substr(start, bar - start));
    if (bar == std::string_view::npos) break;
    start = bar + 1;
  }
  std::string out;
  for (std::size_t i = 0; i + 1 < parts.size(); i += 2) {
    if (!out.empty()) out += ";;";
    out += parts[i] + " (" + parts[i + 1] + ")";
  }
  if (parts.size() % 2 == 1 && !parts.back().empty()) {
    if (!out.empty()) out += ";;";
    out += parts.back() + " (" + parts.back() + ")";
  }
  return out;
}

QtPromptUi::~QtPromptUi() {
  if (busy_) QApplication::restoreOverrideCursor();
}

std::optional<int> QtPromptUi::Choose(std::string_view prompt,
                                      const std::vector<std::string>& options, int preselected) {
  ArrowWhileShown arrow;
  const int n = static_cast<int>(options.size());
  if (n <= 7) {
    Tin_radiodialog d(Parent());
    d.Setup(prompt, options, preselected + 1);
    if (d.exec() != QDialog::Accepted || d.Result() < 1) return std::nullopt;
    return d.Result() - 1;
  }
  Tin_codedialog d(Parent());
  d.Setup(prompt, options, preselected + 1);
  if (d.exec() != QDialog::Accepted || d.Result() < 1) return std::nullopt;
  return d.Result() - 1;
}

std::optional<bool> QtPromptUi::AskJaNein(std::string_view prompt, bool ja_preselected) {
  ArrowWhileShown arrow;
  Tin_janeindialog d(Parent());
  d.Setup(prompt, ja_preselected ? 'J' : 'N');
  if (d.exec() != QDialog::Accepted) return std::nullopt;
  return d.Result() == 'J';
}

YesNoCancel QtPromptUi::AskYesNoCancel(std::string_view caption, std::string_view question,
                                       YesNoCancel preselected) {
  ArrowWhileShown arrow;
  QMessageBox box(QMessageBox::Question, L1(caption), L1(question),
                  QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, Parent());
  box.setEscapeButton(QMessageBox::Cancel);
  box.setDefaultButton(preselected == YesNoCancel::No       ? QMessageBox::No
                       : preselected == YesNoCancel::Cancel ? QMessageBox::Cancel
                                                            : QMessageBox::Yes);
  switch (box.exec()) {
    case QMessageBox::Yes:
      return YesNoCancel::Yes;
    case QMessageBox::No:
      return YesNoCancel::No;
    default:
      return YesNoCancel::Cancel;
  }
}

void QtPromptUi::Message(std::string_view caption, std::string_view text) {
  ArrowWhileShown arrow;
  QMessageBox box(QMessageBox::NoIcon, L1(caption), L1(text), QMessageBox::Ok, Parent());
  box.exec();
}

bool QtPromptUi::AskRetryCancel(std::string_view caption, std::string_view text) {
  ArrowWhileShown arrow;
  QMessageBox box(QMessageBox::Warning, L1(caption), L1(text),
                  QMessageBox::Retry | QMessageBox::Cancel, Parent());
  box.setEscapeButton(QMessageBox::Cancel);
  return box.exec() == QMessageBox::Retry;
}

bool QtPromptUi::AskOkCancel(std::string_view caption, std::string_view question) {
  ArrowWhileShown arrow;
  QMessageBox box(QMessageBox::Question, L1(caption), L1(question),
                  QMessageBox::Ok | QMessageBox::Cancel, Parent());
  box.setEscapeButton(QMessageBox::Cancel);
  box.setDefaultButton(QMessageBox::Ok);
  return box.exec() == QMessageBox::Ok;
}

std::optional<std::string> QtPromptUi::InputText(std::string_view prompt, int max_length,
                                                 std::string_view initial) {
  ArrowWhileShown arrow;
  Tin_textdialog d(Parent());
  d.Setup(prompt, initial, max_length);
  if (d.exec() != QDialog::Accepted) return std::nullopt;
  return d.Result();
}

void QtPromptUi::Beep() { QApplication::beep(); }

std::optional<std::string> QtPromptUi::FileDialog(std::string_view directory,
                                                  std::string_view filter, bool save) {
  ArrowWhileShown arrow;
  QFileDialog d(Parent(), QString(), FsName(directory), L1(ToolkitFilter(filter)));
  d.setOption(QFileDialog::DontUseNativeDialog);
  d.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  d.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  // The overwrite question is the program's own (with its help number).
  d.setOption(QFileDialog::DontConfirmOverwrite);
  if (d.exec() != QDialog::Accepted || d.selectedFiles().isEmpty()) return std::nullopt;
  return FsBytes(d.selectedFiles().first());
}

std::optional<std::string> QtPromptUi::SaveFileName(std::string_view directory,
                                                    std::string_view filter) {
  return FileDialog(directory, filter, true);
}

std::optional<std::string> QtPromptUi::OpenFileName(std::string_view directory,
                                                    std::string_view filter) {
  return FileDialog(directory, filter, false);
}

std::optional<std::string> QtPromptUi::ChooseDirectory(std::string_view start) {
  TForm_selectDir d(Parent());
  d.SetDirectory(FsName(start));
  ArrowWhileShown arrow;
  // Nothing shown, nothing chosen.
  if (d.exec() != QDialog::Accepted || d.Directory().isEmpty()) return std::nullopt;
  return FsBytes(d.Directory());
}

std::optional<std::uint32_t> QtPromptUi::ChooseColour(std::uint32_t colour) {
  ArrowWhileShown arrow;
  QColorDialog d(QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF), Parent());
  d.setOption(QColorDialog::DontUseNativeDialog);
  if (d.exec() != QDialog::Accepted) return std::nullopt;
  const QColor c = d.selectedColor();
  return static_cast<std::uint32_t>(c.red()) | static_cast<std::uint32_t>(c.green()) << 8 |
         static_cast<std::uint32_t>(c.blue()) << 16;
}

std::optional<FontChoice> QtPromptUi::ChooseFont(const FontChoice& font) {
  ArrowWhileShown arrow;
  QFont start(L1(font.Name), font.Size > 0 ? font.Size : 10);
  start.setBold(font.Style & 1);
  start.setItalic(font.Style & 2);
  start.setUnderline(font.Style & 4);
  start.setStrikeOut(font.Style & 8);
  QFontDialog d(start, Parent());
  d.setOption(QFontDialog::DontUseNativeDialog);
  if (d.exec() != QDialog::Accepted) return std::nullopt;
  const QFont f = d.selectedFont();
  FontChoice out;
  out.Name = L1Bytes(f.family());
  out.Size = f.pointSize() > 0 ? f.pointSize() : font.Size;
  out.Style = (f.bold() ? 1 : 0) | (f.italic() ? 2 : 0) | (f.underline() ? 4 : 0) |
              (f.strikeOut() ? 8 : 0);
  return out;
}

void QtPromptUi::SetBusyCursor(bool busy) {
  if (busy == busy_) return;
  busy_ = busy;
  if (busy)
    QApplication::setOverrideCursor(Qt::WaitCursor);
  else
    QApplication::restoreOverrideCursor();
}

void QtPromptUi::SetTitle(std::string_view title) {
  title_ = std::string(title);
  if (QWidget* m = MainForm()) m->setWindowTitle(Utf8(title));
}

void QtPromptUi::BesidePicture(bool on) { PlaceBesidePicture(on); }
