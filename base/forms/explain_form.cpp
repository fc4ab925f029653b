#include "base/forms/explain_form.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "base/explain.h"
#include "base/forms/form_controls.h"
#include "base/forms/placement.h"

namespace {

constexpr std::uint16_t kHelpNumber = 1970;
void (*help_handler)(std::uint16_t, int) = nullptr;

}  // namespace

Thelperr::Thelperr(QWidget* parent, const QByteArray& message, const QByteArray& cause,
                   const QByteArray& remedy)
    : QDialog(parent) {
  setWindowTitle(QStringLiteral("Fehlermeldung"));
  setFixedSize(500, 268);
  FormLabelBefore(this, "Fehlermeldung", 110, 16);
  Edit_meldung = new QLineEdit(QString::fromLatin1(message), this);
  Edit_meldung->setGeometry(118, 16, 361, 21);
  Edit_meldung->setReadOnly(true);
  FormLabelBefore(this, "Ursache", 110, 72);
  Memo_ursache = new QPlainTextEdit(QString::fromLatin1(cause), this);
  Memo_ursache->setGeometry(118, 56, 361, 61);
  FormLabelBefore(this, "Abhilfe", 110, 144);
  Memo_abhilfe = new QPlainTextEdit(QString::fromLatin1(remedy), this);
  Memo_abhilfe->setGeometry(118, 132, 361, 61);
  Button_ok = FormButton(this, "OK", 318, 208, 75);
  Button_ok->setDefault(true);
  Button_help = FormButton(this, "&Hilfe", 406, 208, 75);

  // Changes count only once the fields hold their texts.
  for (QPlainTextEdit* memo : {Memo_ursache, Memo_abhilfe})
    connect(memo, &QPlainTextEdit::textChanged, this, [this] { modified_ = true; });
  connect(Button_ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(Button_help, &QPushButton::clicked, this, [] {
    if (help_handler) help_handler(kHelpNumber, 1);
  });
  CenterOnMainForm(this);
}

QByteArray Thelperr::Cause() const { return Memo_ursache->toPlainText().toLatin1(); }
QByteArray Thelperr::Remedy() const { return Memo_abhilfe->toPlainText().toLatin1(); }

void SetExplanationHelpHandler(void (*handler)(std::uint16_t, int)) { help_handler = handler; }

void InstallExplanationForm() {
  SetExplanationForm([](std::string_view m, std::string_view c, std::string_view r) {
    auto bytes = [](std::string_view s) {
      return QByteArray(s.data(), static_cast<int>(s.size()));
    };
    Thelperr form(MainForm(), bytes(m), bytes(c), bytes(r));
    TExplanationEdit edit;
    edit.ok = form.exec() == QDialog::Accepted;
    edit.modified = form.Modified();
    edit.cause = form.Cause().toStdString();
    edit.remedy = form.Remedy().toStdString();
    return edit;
  });
}
