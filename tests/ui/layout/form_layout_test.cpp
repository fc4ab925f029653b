// Every form and dialog of the program over the main window after a login, on a 1024x768
// screen at the default font: each lies on the screen and centred on the main window (or
// at its remembered place), and shows its captions and values whole; Enter presses its
// default button wherever the focus stands.
#include <unistd.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScreen>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/forms/explain_form.h"
#include "base/forms/help_picture_form.h"
#include "base/forms/prompt_dialogs.h"
#include "base/forms/text_viewer.h"
#include "base/settings.h"
#include "base/shared_state.h"
#include "cad/forms/anistep.h"
#include "cad/forms/drawing_names_form.h"
#include "cad/forms/vyr1conf_form.h"
#include "calc/forms/viscosity_form.h"
#include "calc/geometry_chain.h"
#include "dbase-dataset/forms/dbf4_form.h"
#include "tables/forms/printconf_form.h"
#include "tables/forms/vyrwst_form.h"
#include "report/forms/change_forms.h"
#include "report/forms/documents_form.h"
#include "tests/base/forms/forms_test_support.h"
#include "tests/base/temp_dir.h"
#include "tests/support/scripted_prompt.h"
#include "tests/ui/layout/login_start_fixture.h"
#include "ui/forms/about_box.h"
#include "ui/forms/drive_form.h"
#include "ui/forms/geometry_form.h"
#include "ui/forms/main_window.h"
#include "ui/forms/measurement_form.h"
#include "ui/forms/online_form.h"
#include "ui/forms/plot_program_form.h"
#include "ui/forms/profile_forms.h"
#include "ui/forms/quality_form.h"
#include "ui/forms/settings_form.h"
#include "ui/forms/strength_forms.h"
#include "ui/online_geometry.h"
#include "ui/online_input.h"
#include "ui/program_init.h"

namespace fs = std::filesystem;

namespace {

struct FormCase;
void PrintTo(const FormCase&, std::ostream*);

struct FormCase {
  const char* name;
  std::function<std::unique_ptr<QWidget>(QWidget* main)> make;
  bool remembered_place = false;  // keeps a place of its own instead of being centred
  // The default button, which Enter presses; "" for a form without one, which takes Enter
  // itself and closes as accepted.
  const char* enter = "OK";
};

void PrintTo(const FormCase& c, std::ostream* os) { *os << c.name; }

std::unique_ptr<QWidget> TextPrompt(QWidget* main) {
  auto d = std::make_unique<Tin_textdialog>(main);
  d->Setup("Zeichnungsname Rad 1", "Zahnrad 1 mit sehr langem Namen", 40);
  return d;
}

std::unique_ptr<QWidget> ListPrompt(QWidget* main) {
  auto d = std::make_unique<Tin_codedialog>(main);
  std::vector<std::string> options;
  for (int i = 1; i <= 9; ++i) options.push_back("Auswahl Nummer " + std::to_string(i));
  d->Setup("Bitte eine Auswahl treffen", options, 2);
  return d;
}

std::unique_ptr<QWidget> RadioPrompt(QWidget* main) {
  auto d = std::make_unique<Tin_radiodialog>(main);
  d->Setup("Ausgabe auf", {"Bildschirm", "Drucker", "Datei"}, 1);
  return d;
}

std::unique_ptr<QWidget> YesNoPrompt(QWidget* main) {
  auto d = std::make_unique<Tin_janeindialog>(main);
  d->Setup("Daten speichern ?", 'J');
  return d;
}

std::unique_ptr<QWidget> Explanation(QWidget* main) {
  return std::make_unique<Thelperr>(main, "Fatal  : Achsabstand !",
                                    "Der Achsabstand ist mit den Profilverschiebungen nicht erreichbar.",
                                    "Achsabstand oder Profilverschiebungen \xE4ndern.");
}

// The geometry input's window after one pass on the pair, its message list full.
std::unique_ptr<QWidget> OnlineGeometry(QWidget* main) {
  SetOnlineRunner(nullptr);  // the pass runs without a window and ends at once
  InputGeometryOnline();
  // A full list of the longest messages.
  for (int i = 0; i < TCalcMessageList::kMaxEntries; ++i)
    AddCalcMessage("Fatal  : Profilverschiebung Rad 1 zu gro\xE1 !!!!!!!!!");
  return std::make_unique<TForm_online>(main, kGeometryOnlineHelp, 3);
}

// The browse window on the shipped material table, choosing a record.
std::unique_ptr<QWidget> MaterialTable(QWidget* main) {
  auto browse = std::make_unique<Tdbf4>(main);
  EXPECT_TRUE(browse->OpenTable(VYR1_DATA_BUILD_DIR "/vyrwst.dbf"));
  browse->SetTitles("", "Zahnrad - Werkstoffdatenbank Rad 1");
  browse->PrepareTable(1);
  return browse;
}

// The settings form over the directories of the login start, which lie in the working
// directory under TMPDIR: shown as under a home directory instead, so that what the edits
// must hold does not depend on how deep TMPDIR lies.
std::unique_ptr<QWidget> Settings(QWidget* main) {
  const std::string root = std::filesystem::current_path().string();
  const auto at_home = [&root](const std::string& dir) {
    return dir.rfind(root, 0) == 0 ? "/home/benutzer" + dir.substr(root.size()) : dir;
  };
  for (PathText* d : {&Directories.CadDir, &Directories.DbfDir, &Directories.EdiDir,
                      &Directories.PltDir, &Directories.TempDir, &Directories.StartDir,
                      &Directories.ProgramDir})
    *d = at_home(d->str());
  for (std::string* d : {&Directories.WorkingDir, &Directories.DefaultDataDir}) *d = at_home(*d);
  return std::make_unique<Tconfig>(main, nullptr);
}

template <class Form>
std::unique_ptr<QWidget> Over(QWidget* main) {
  return std::make_unique<Form>(main);
}

const std::vector<FormCase>& Forms() {
  static const std::vector<FormCase> forms = {
      {"geometry", Over<TForm_vyr1geo>},
      {"drive", Over<TForm_fest3>},
      {"strength", Over<TForm_vyr1fest1>},
      {"shaft", Over<TForm_vyr1fest2>},
      {"tool_profile", Over<TForm_vyr1prof>},
      {"complement", Over<TForm_komplement>},
      {"quality", Over<TForm_qual>},
      {"measurement", Over<TForm_messen>},
      {"material", Over<TForm_vyrwst>},
      {"drawing_names", Over<TForm_wneingabetext>},
      {"drawing_settings", Over<TForm_vyr1conf>},
      {"einstellungen", Settings},
      {"colour_picker", Over<TForm_selectcolor>},
      {"ausdruck", Over<TForm_printconf>},
      {"plot_program", Over<TForm_confkarveno>},
      {"documents", Over<TForm_confDoku>},
      {"drawing_info", Over<TForm_zeichInfo>},
      {"change", [](QWidget* main) { return std::make_unique<TForm_EinAend>(1, main); }},
      {"viscosity", Over<TForm_viskot>},
      {"about", Over<TAboutBox>},
      {"text_prompt", TextPrompt},
      {"list_prompt", ListPrompt},
      {"radio_prompt", RadioPrompt},
      {"yes_no_prompt", YesNoPrompt, false, ""},
      {"text_screen", Over<TShowScreen>},
      {"directory_choice", Over<TForm_selectDir>},
      {"explanation", Explanation},
      {"text_viewer", Over<TForm_showtextfile>, true},
      {"help_pictures", Over<TForm_hilfebild>, true},
      {"online_geometry", OnlineGeometry, true},
      {"material_table", MaterialTable},
      {"animation_step", Over<TForm_anistep>, false, "+"},
  };
  return forms;
}

// A login start in a fresh directory holding the user directory, the main window shown,
// and the pair calculated.
class FormLayoutTest : public LoginStartTest<::testing::TestWithParam<FormCase>> {
 protected:
  void SetUp() override {
    LoginStartTest::SetUp();
    if (HasFatalFailure()) return;
    SetPromptUi(&ui_);
    CalculateAll();
  }

  ScriptedPromptUi ui_;
};

QRect Global(const QWidget* w) { return QRect(w->mapToGlobal(QPoint(0, 0)), w->size()); }

// Shown at the moment: the widget and every parent up to the form (other tabs are not).
bool Seen(const QWidget* w) { return w->isVisible() && w->width() > 0 && w->height() > 0; }

QString Caption(QString text) {
  text.remove(QRegularExpression("&(?=[^&])"));
  return text;
}

int TextWidth(const QWidget* w, const QString& text) {
  return w->fontMetrics().horizontalAdvance(text);
}

// The width an edit needs to show its whole text, as the edit computes its own size.
int EditNeeds(const QLineEdit* e) {
  const QMargins m = e->textMargins();
  const int content = TextWidth(e, e->text()) + 2 * 2 + m.left() + m.right() + 1;
  QStyleOptionFrame opt;
  opt.initFrom(e);
  opt.lineWidth = e->hasFrame() ? e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, e) : 0;
  return e->style()->sizeFromContents(QStyle::CT_LineEdit, &opt, QSize(content, e->height()), e).width();
}

int ComboNeeds(const QComboBox* c) {
  // Measured as the box measures its entries for its own size.
  int widest = 0;
  for (int i = 0; i < c->count(); ++i)
    widest = std::max(widest, c->fontMetrics().boundingRect(c->itemText(i)).width());
  QStyleOptionComboBox opt;
  opt.initFrom(c);
  opt.editable = c->isEditable();
  opt.frame = c->hasFrame();
  return c->style()->sizeFromContents(QStyle::CT_ComboBox, &opt, QSize(widest, c->height()), c).width();
}

// The part of w its parents leave visible, in global coordinates.
QRect VisiblePart(const QWidget* w, const QWidget* form) {
  QRect r = Global(w);
  for (const QWidget* p = w->parentWidget(); p && p != form->parentWidget(); p = p->parentWidget())
    r &= Global(p).marginsRemoved(p == form ? QMargins() : QMargins());
  return r;
}

void ExpectWholeContents(const QWidget* form) {
  std::vector<const QWidget*> fields;  // edits, combo boxes and buttons: labels must keep off
  for (const QWidget* w : form->findChildren<QWidget*>()) {
    if (!Seen(w)) continue;
    if (qobject_cast<const QLineEdit*>(w) && qobject_cast<const QComboBox*>(w->parentWidget()))
      continue;  // a combo box's own edit
    if (qobject_cast<const QLineEdit*>(w) || qobject_cast<const QComboBox*>(w) ||
        qobject_cast<const QAbstractButton*>(w))
      fields.push_back(w);
    SCOPED_TRACE((w->metaObject()->className() + QString(" ") + w->objectName()).toStdString());
    // Nothing lies partly outside the form or the group around it.
    if (!qobject_cast<const QMenu*>(w)) {
      EXPECT_EQ(VisiblePart(w, form), Global(w)) << "cut by its parent";
    }
    if (auto* e = qobject_cast<const QLineEdit*>(w)) {
      EXPECT_GE(e->width(), EditNeeds(e)) << e->text().toStdString();
    } else if (auto* c = qobject_cast<const QComboBox*>(w)) {
      EXPECT_GE(c->width(), ComboNeeds(c)) << c->currentText().toStdString();
    } else if (auto* l = qobject_cast<const QLabel*>(w)) {
      if (!l->wordWrap() && !l->text().isEmpty() && l->pixmap().isNull() &&
          l->textFormat() != Qt::RichText) {
        const QRect need = l->fontMetrics().boundingRect(QRect(0, 0, 10000, 10000), 0,
                                                         Caption(l->text()));
        EXPECT_GE(l->contentsRect().width(), need.width()) << l->text().toStdString();
        EXPECT_GE(l->contentsRect().height(), need.height()) << l->text().toStdString();
      }
    } else if (qobject_cast<const QCheckBox*>(w) || qobject_cast<const QRadioButton*>(w)) {
      EXPECT_GE(w->width(), w->sizeHint().width())
          << static_cast<const QAbstractButton*>(w)->text().toStdString();
    } else if (auto* bar = qobject_cast<const QTabBar*>(w)) {
      for (int i = 0; i < bar->count(); ++i)
        EXPECT_TRUE(bar->rect().contains(bar->tabRect(i))) << bar->tabText(i).toStdString();
    } else if (auto* g = qobject_cast<const QGroupBox*>(w)) {
      EXPECT_GE(g->width(), TextWidth(g, Caption(g->title())) + 8) << g->title().toStdString();
    }
  }
  // No label runs under an edit, a combo box or a button.
  for (const QLabel* l : form->findChildren<QLabel*>()) {
    if (!Seen(l) || l->text().isEmpty()) continue;
    const QRect text = QRect(l->mapToGlobal(l->contentsRect().topLeft()),
                             QSize(std::min(l->contentsRect().width(),
                                            TextWidth(l, Caption(l->text()))),
                                   l->contentsRect().height()));
    for (const QWidget* f : fields) {
      if (f->isAncestorOf(l)) continue;
      EXPECT_FALSE(text.intersects(Global(f)))
          << l->text().toStdString() << " runs under " << f->objectName().toStdString();
    }
  }
}

TEST_P(FormLayoutTest, LiesOnTheScreenCentredOnTheMainWindowAndShowsItsTextsWhole) {
  const FormCase& c = GetParam();
  QWidget* main = window_.get();
  std::unique_ptr<QWidget> form = c.make(main);
  const QPoint asked = form->pos();
  form->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
  QApplication::processEvents();

  const QRect screen = main->screen()->availableGeometry();
  const QRect frame = form->frameGeometry();
  EXPECT_TRUE(screen.contains(frame)) << "screen " << ::testing::PrintToString(screen)
                                      << ", form " << ::testing::PrintToString(frame);
  if (c.remembered_place) {
    EXPECT_EQ(form->pos(), asked);
  } else {
    const QRect m = main->frameGeometry();
    // Centred, a little low; one that would run past the screen is only moved onto it.
    if (frame.width() < m.width() && frame.right() < screen.right()) {
      EXPECT_NEAR(frame.center().x(), m.center().x(), 3);
    }
    if (frame.height() < m.height() && frame.bottom() < screen.bottom()) {
      EXPECT_NEAR(frame.center().y(), m.center().y() + 20, 3);
    }
  }
  if (auto* tabs = form->findChild<QTabWidget*>()) {
    for (int i = 0; i < tabs->count(); ++i) {
      SCOPED_TRACE(tabs->tabText(i).toStdString());
      tabs->setCurrentIndex(i);
      QApplication::processEvents();
      ExpectWholeContents(form.get());
    }
  } else {
    ExpectWholeContents(form.get());
  }
}

QString Plain(QString caption) { return caption.remove('&'); }

// Presses Enter where the focus stands and returns the captions of the buttons it clicked;
// accepted tells whether the form closed without being rejected.
std::vector<QString> PressEnter(QDialog* form, bool& accepted) {
  std::vector<std::pair<QString, std::unique_ptr<QSignalSpy>>> spies;
  for (QPushButton* b : form->findChildren<QPushButton*>())
    spies.emplace_back(Plain(b->text()), std::make_unique<QSignalSpy>(b, &QPushButton::clicked));
  form->setResult(-1);
  QWidget* focus = QApplication::focusWidget();
  QTest::keyClick(focus ? focus : form, Qt::Key_Return);
  QApplication::processEvents();
  accepted = !form->isVisible() && form->result() != QDialog::Rejected;
  std::vector<QString> clicked;
  for (const auto& [caption, spy] : spies)
    if (!spy->isEmpty()) clicked.push_back(caption);
  return clicked;
}

// Every button is one of the shared controls, which never take Enter for themselves, so
// Enter presses the form's default button even when another button has the focus (the
// cancel button above all).
TEST_P(FormLayoutTest, EnterPressesTheDefaultButtonWhereverTheFocusStands) {
  const FormCase& c = GetParam();
  std::unique_ptr<QWidget> widget = c.make(window_.get());
  auto* form = qobject_cast<QDialog*>(widget.get());
  ASSERT_NE(form, nullptr);
  const QList<QPushButton*> buttons = form->findChildren<QPushButton*>();
  if (buttons.isEmpty()) return;  // the text viewer: nothing for Enter to press

  const QString expected = QString::fromLatin1(c.enter);
  for (const QPushButton* b : buttons) {
    SCOPED_TRACE(Plain(b->text()).toStdString());
    EXPECT_FALSE(b->autoDefault()) << "a button that takes Enter when it has the focus";
    EXPECT_EQ(b->isDefault(), !expected.isEmpty() && Plain(b->text()) == expected);
  }

  // Where the form puts the focus, then on the cancel button (or else the last button that
  // is not the default one).
  QPushButton* other = nullptr;
  for (QPushButton* b : buttons)
    if (!b->isDefault() && (!other || Plain(other->text()) != "Abbrechen")) other = b;
  for (QPushButton* focus : {static_cast<QPushButton*>(nullptr), other}) {
    SCOPED_TRACE(focus ? "focus on " + Plain(focus->text()).toStdString() : "first focus");
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
    form->activateWindow();
    if (focus) {
      if (!focus->isVisible()) continue;  // on a tab not shown
      focus->setFocus();
    }
    QApplication::processEvents();
    bool accepted = false;
    const std::vector<QString> clicked = PressEnter(form, accepted);
    // A form that watches its keys closes on Enter as its default button would.
    if (clicked.empty()) {
      EXPECT_TRUE(accepted) << "Enter did nothing";
    } else {
      EXPECT_EQ(clicked, std::vector<QString>{expected});
    }
    form->hide();
  }
}

// Alt and a letter reach one control of what the form shows: buttons, check boxes, labels
// of edits, group boxes and tabs each have their own letter.
void ExpectOwnLetters(const QWidget* form) {
  std::map<QChar, QString> letters;
  const auto take = [&letters](const QString& text) {
    const QChar m = Mnemonic(text);
    if (m.isNull()) return;
    EXPECT_TRUE(letters.emplace(m, text).second)
        << text.toStdString() << " and " << letters[m].toStdString();
  };
  for (const QWidget* w : form->findChildren<QWidget*>()) {
    if (!Seen(w)) continue;
    if (auto* b = qobject_cast<const QAbstractButton*>(w)) {
      take(b->text());
    } else if (auto* l = qobject_cast<const QLabel*>(w)) {
      if (l->buddy()) take(l->text());
    } else if (auto* g = qobject_cast<const QGroupBox*>(w)) {
      if (g->isCheckable()) take(g->title());
    } else if (auto* bar = qobject_cast<const QTabBar*>(w)) {
      for (int i = 0; i < bar->count(); ++i) take(bar->tabText(i));
    }
  }
}

TEST_P(FormLayoutTest, GivesEachOfItsControlsALetterOfItsOwn) {
  const FormCase& c = GetParam();
  std::unique_ptr<QWidget> form = c.make(window_.get());
  form->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
  QApplication::processEvents();
  if (auto* tabs = form->findChild<QTabWidget*>()) {
    for (int i = 0; i < tabs->count(); ++i) {
      SCOPED_TRACE(tabs->tabText(i).toStdString());
      tabs->setCurrentIndex(i);
      QApplication::processEvents();
      ExpectOwnLetters(form.get());
    }
  } else {
    ExpectOwnLetters(form.get());
  }
}

INSTANTIATE_TEST_SUITE_P(EveryForm, FormLayoutTest, ::testing::ValuesIn(Forms()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

// The forms are measured on a 1024x768 screen of the headless platform.
int main(int argc, char** argv) {
  if (qgetenv("QT_QPA_PLATFORM") == "offscreen")
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" VYR1_TEST_DIR "/layout/screen_1024x768.json");
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
