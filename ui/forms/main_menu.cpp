/*
 * Turns one static table into the menu bar in two passes: the first creates the actions with their
 * names, shortcuts and starting state, the second finds them again by name and gives them their
 * text. The second pass only sets texts, so it can be repeated on a finished bar. The recent-file
 * part goes by position instead: it counts back from the exit item, so it has to be initialised
 * after the build, and its update does nothing until that has succeeded.
 */
#include "ui/forms/main_menu.h"

#include <QAction>
#include <QFile>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <string_view>
#include <vector>

#include "base/codepage.h"
#include "base/forms/latin1.h"
#include "base/strutil.h"
#include "ui/recent_list.h"

namespace {

// The kind decides an item's starting state in BuildMainMenu and whether SetMenuCaptions touches
// it. A new kind therefore needs a case in the switch there, and it gets no table caption unless
// the test in SetMenuCaptions admits it too.
enum class Kind {
  Command,
  Check,          // a command with a check mark
  ErrorMessages,  // caption set by the error-message update
  Recent,         // recent-file item, caption from the list
  Separator,
  RecentSeparator  // shown only while a recent file exists
};

// The caption is only a view, kept as long as the static table lives, so its characters must last
// equally long.
struct ItemRow {
  Kind kind;
  const char* name;
  std::string_view caption;  // code page 437
  // Key and modifiers combined in one integer; 0 means that no shortcut is set.
  int key = 0;
};

struct MenuRow {
  const char* name;
  std::string_view caption;
  std::vector<ItemRow> items;
};

// Each use in the table is a copy and becomes an action of its own.
constexpr ItemRow Sep{Kind::Separator, nullptr, {}};

ItemRow Cmd(const char* name, std::string_view caption, QKeyCombination key = {}) {
  // A default QKeyCombination holds Key_unknown, which does not combine to 0, so it is mapped to 0
  // here; otherwise BuildMainMenu would set a shortcut on every plain item. Ctrl+N, for example,
  // is stored as 0x0400004E.
  return {Kind::Command, name, caption, key.key() == Qt::Key_unknown ? 0 : key.toCombined()};
}

// One item a line, in the order the menus show them.
// clang-format off
const std::vector<MenuRow>& Menus() {
  // Built on the first call and shared by both passes. In the File menu the four recent items,
  // their separator and the exit item must stay adjacent and in this order, since
  // TRecentMenu::Init finds them by counting back from the exit item.
  static const std::vector<MenuRow> menus = {
      {"mi_file",
       "&Datei"_cp437,
       {Cmd("mi_fileNew", "&Neu...        "_cp437, Qt::CTRL | Qt::Key_N),
        Cmd("mi_fileOpen", "Ö&ffnen...     "_cp437, Qt::CTRL | Qt::Key_O),
        Cmd("mi_FileSave", "&Speichern...  "_cp437, Qt::CTRL | Qt::Key_S),
        Cmd("mi_FileSaveAs", "Speichern &Unter...  "_cp437),
        Sep,
        // Alt+P: Ctrl+P is never the print key.
        Cmd("mi_fileprint", "&Drucken..."_cp437, Qt::ALT | Qt::Key_P),
        Sep,
        Cmd("mi_fileEdi", "&EDI"_cp437),
        Sep,
        Cmd("mi_fileConfig", "E&instellungen "_cp437),
        Sep,
        {Kind::Recent, "mi_file1", {}, (Qt::SHIFT | Qt::Key_F1).toCombined()},
        {Kind::Recent, "mi_file2", {}, (Qt::SHIFT | Qt::Key_F2).toCombined()},
        {Kind::Recent, "mi_file3", {}, (Qt::SHIFT | Qt::Key_F3).toCombined()},
        {Kind::Recent, "mi_file4", {}, (Qt::SHIFT | Qt::Key_F4).toCombined()},
        {Kind::RecentSeparator, nullptr, {}},
        Cmd("mi_fileexit", "&Beenden       "_cp437)}},
      {"mi_Edit",
       "&Bearbeiten"_cp437,
       {Cmd("mi_EditQuick", "&Quick"_cp437),
        Sep,
        Cmd("mi_EditText", "Te&xt"_cp437),
        Cmd("mi_editVerzahnungswerkzeug", "&Bezugsprofil"_cp437),
        Cmd("mi_editabmessungen", "&Abmessungen"_cp437),
        Cmd("mi_editqualitaet", "Q&ualität"_cp437),
        Cmd("mi_editmessen", "&Messen"_cp437),
        Sep,
        Cmd("mi_editantrieb", "A&ntrieb"_cp437),
        Cmd("mi_EditMaterial", "&Werkstoff"_cp437),
        Cmd("mi_editfestigkeit", "&Festigkeit"_cp437),
        Sep,
        Cmd("mi_editplanetenstufe", "&Planetenstufe"_cp437),
        Sep,
        Cmd("mi_editPreDimensioning", "&Vorauslegung"_cp437),
        Sep,
        Cmd("mi_editlastkollektiv", "Last&kollektiv"_cp437)}},
      {"mi_View",
       "&Ansicht"_cp437,
       {Cmd("mi_ViewGeometrie", "&Geometrie"_cp437),
        Cmd("mi_viewFestigkeit", "Fes&tigkeit"_cp437),
        Cmd("mi_viewgeometriefestigkeit", "Geometrie &und Festigkeit"_cp437),
        Cmd("mi_ViewAuszugGeometrie", "&1.Ausz.Geom."_cp437),
        Cmd("mi_viewAuszugFestigkeit", "&2.Ausz.Fest."_cp437),
        Cmd("mi_viewWerkstattblatt", "&Werkstattblatt"_cp437),
        Sep,
        Cmd("mi_vieweingriff", "Zahn&eingriff"_cp437),
        Cmd("mi_viewzahn1", "&Zahn 1"_cp437),
        Cmd("mi_viewzahn2", "Za&hn 2"_cp437),
        Cmd("mi_viewzahnrad1", "&Rad 1"_cp437),
        Cmd("mi_viewzahnrad2", "Ra&d 2"_cp437),
        Cmd("mi_viewplanetengetriebe", "&Planetengetriebe"_cp437),
        Cmd("mi_viewZeichnungRad1", "Ze&ichnung 1"_cp437),
        Cmd("mi_viewZeichnungRad2", "Zei&chnung 2"_cp437),
        Sep,
        Cmd("mi_viewsicherheit", "&Sicherheit"_cp437),
        Cmd("mi_viewLebensdauer", "&Lebensdauer"_cp437),
        Cmd("mi_viewLastkollektiv", "Last&kollektiv"_cp437),
        Sep,
        Cmd("mi_viewanimation", "&Animation"_cp437),
        Sep,
        {Kind::ErrorMessages, "mi_viewErrorMessages", "Error Messages"},
        Sep,
        {Kind::Check, "mi_viewPolylinieFussausrundung", "Pol&ylinie Fussausrundung"_cp437}}},
      {"mi_CAD",
       "&CAD"_cp437,
       {Cmd("mi_cadFertigungszeichnung", "&Fertigungszeichnung"_cp437),
        Cmd("mi_cadZahnform", "&Zahnform"_cp437),
        Cmd("mi_cadDiagramme", "&Diagramme"_cp437),
        Cmd("mi_cadLastkollektiv", "Last&kollektiv"_cp437),
        Cmd("mi_cadZeichnungRad1", "Zeichnung &1"_cp437),
        Cmd("mi_cadZeichnungRad2", "Zeichnung &2"_cp437),
        Sep,
        Cmd("mi_cadconfig", "Config.."_cp437)}},
      {"mi_database",
       "Datenban&k"_cp437,
       {Cmd("mi_dbfmaterial", "&Werkstoff"_cp437),
        Cmd("mi_dbfwerkstofftypLastkollektiv", "Werkstoff&typ"_cp437),
        Cmd("mi_dbfVerzahnungswerkzeug", "&Bezugsprofil"_cp437)}},
      {"mi_documentation",
       "D&okument"_cp437,
       {Cmd("mi_docdrawinginfo", "&Zeichnungsdaten"_cp437),
        Sep,
        Cmd("mi_docuShowChanges1", "Änderungen - &Info"_cp437),
        Cmd("mi_docuPrintChanges", "Änderungen - &Ausdruck"_cp437),
        Cmd("mi_docuNewChange", "&Neue Änderung"_cp437),
        Cmd("mi_docuModifyChanges", "Letzte Änderung &bearbeiten"_cp437),
        Cmd("mi_docudeleteChange", "Letzte Änderung &löschen"_cp437)}},
      {"mi_Help",
       "&Hilfe"_cp437,
       {Cmd("mi_HelpHilfebild", "&Hilfebild"_cp437),
        Cmd("mi_helpErrorMessages", "&Fehlermeldungen"_cp437),
        Cmd("mi_helphistory", "Hi&story"_cp437),
        Cmd("mi_helpDemo", "&Demo"_cp437),
        Sep,
        Cmd("mi_HelpAbout", "&VYR1"_cp437)}},
  };
  return menus;
}
// clang-format on

QString Caption(std::string_view cp437) { return L1(DosToAnsi(cp437)); }

}  // namespace

void BuildMainMenu(QMenuBar* bar) {
  for (const MenuRow& m : Menus()) {
    QMenu* menu = bar->addMenu(QString());
    menu->setObjectName(m.name);
    // MenuItem searches for QAction objects only, so the name on the QMenu alone would not be
    // found and SetMenuCaptions would leave the menu without a title.
    menu->menuAction()->setObjectName(m.name);
    for (const ItemRow& row : m.items) {
      QAction* item = menu->addAction(QString());
      if (row.name) item->setObjectName(row.name);
      // Qt does not fire the shortcut of a disabled action, so the key has no effect until the
      // item is enabled.
      if (row.key) item->setShortcut(QKeySequence(row.key));
      switch (row.kind) {
        case Kind::Separator:
          item->setSeparator(true);
          break;
        case Kind::RecentSeparator:
          item->setSeparator(true);
          item->setVisible(false);
          break;
        // TRecentMenu::Update later changes only text and visibility, so enabling these items is
        // left to the code that connects their commands.
        case Kind::Recent:
          item->setVisible(false);
          item->setEnabled(false);
          break;
        case Kind::ErrorMessages:
          // Set here because SetMenuCaptions passes over this kind; a repeated caption pass thus
          // keeps whatever text the item has by then.
          item->setText(QString::fromLatin1(row.caption.data(), row.caption.size()));
          item->setEnabled(false);
          break;
        case Kind::Check:
          item->setCheckable(true);
          item->setEnabled(false);
          break;
        case Kind::Command:
          item->setEnabled(false);
          break;
      }
    }
  }
}

void SetMenuCaptions(QMenuBar* bar) {
  for (const MenuRow& m : Menus()) {
    if (QAction* menu = MenuItem(bar, m.name)) menu->setText(Caption(m.caption));
    for (const ItemRow& row : m.items) {
      // This also keeps separators away from the lookup: their name is null, and findChild takes a
      // null name as matching any object, so the text would land on an unrelated action.
      if (row.kind != Kind::Command && row.kind != Kind::Check) continue;
      if (QAction* item = MenuItem(bar, row.name)) item->setText(Caption(row.caption));
    }
  }
}

// The search is recursive, which is how it reaches the items: they are children of their menus,
// and the menus are children of the bar. Upper and lower case count, as in "mi_fileNew" beside
// "mi_FileSave".
QAction* MenuItem(const QMenuBar* bar, const char* name) {
  return bar->findChild<QAction*>(QString::fromLatin1(name));
}

// Old pointers are cleared first, so a call that gives up early leaves a null separator, which
// Update takes as its sign to do nothing. The File menu is reached as the parent of the exit item,
// since QMenu::addAction makes the menu the parent of the action it creates.
void TRecentMenu::Init(QAction* exit_item) {
  items_ = {};
  separator_ = nullptr;
  QMenu* file = exit_item ? qobject_cast<QMenu*>(exit_item->parent()) : nullptr;
  if (!file) return;
  const QList<QAction*> actions = file->actions();
  const qsizetype exit_index = actions.indexOf(exit_item);
  // Five actions must precede the exit item; an index of -1 for "not found" fails here too. With
  // the present table the exit item has index 16, so the separator is 15 and the recent items are
  // 11 to 14.
  if (exit_index < 5) return;
  separator_ = actions[exit_index - 1];
  for (int k = 0; k < 4; ++k) items_[k] = actions[exit_index - 5 + k];
}

void TRecentMenu::Update() const {
  if (!separator_) return;
  separator_->setVisible(RecentSeparatorShown());
  for (int k = 1; k <= 4; ++k) {
    QAction* item = items_[k - 1];
    const std::string caption = RecentItemCaption(k);
    // An empty caption only hides the item; its previous text stays until the entry is filled
    // again.
    item->setVisible(!caption.empty());
    if (caption.empty()) continue;
    // A path keeps the file system's encoding; a '&' in it is no mnemonic.
    QString text = QFile::decodeName(QByteArray::fromStdString(caption));
    const int prefix = 3;  // "&k "
    // Only the part after the prefix is doubled, so the first '&' still marks the digit as
    // mnemonic: "&1 R&D.dat" becomes "&1 R&&D.dat" and is shown as "1 R&D.dat".
    text = text.left(prefix) + text.mid(prefix).replace('&', "&&");
    item->setText(text);
  }
}
