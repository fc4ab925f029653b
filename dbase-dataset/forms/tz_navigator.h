// The record navigator bar of the browse window: ten buttons over a dataset (first,
// prior, next, last, insert, delete, edit, post, cancel, refresh), each a drawn glyph with
// a German hint; the bar's size hint holds every shown button. On an engine dataset
// the delete button toggles the deletion mark: it deletes a record that is not deleted
// and restores a deleted one. Questions go through the prompt layer (OK/Cancel); a
// failure of the dataset is shown once and leaves the bar usable.
#pragma once

#include <QToolBar>
#include <array>
#include <bitset>
#include <functional>

#include "dbase-dataset/data_set.h"

class QAction;

namespace tzds {

enum NavigateBtn {
  nbFirst,
  nbPrior,
  nbNext,
  nbLast,
  nbInsert,
  nbDelete,
  nbEdit,
  nbPost,
  nbCancel,
  nbRefresh,
  kNavigateButtons
};

class TTzNavigator : public QToolBar {
  Q_OBJECT

 public:
  explicit TTzNavigator(QWidget* parent = nullptr);
  ~TTzNavigator() override;

  // The data source: its dataset (not owned) and whether it is enabled.
  void SetDataSet(TDataSet* ds);
  TDataSet* DataSet() const { return ds_; }
  void SetDataSourceEnabled(bool on);

  bool ConfirmDelete = true;
  bool ConfirmRestore = false;
  // Fired after a button's action with its index.
  std::function<void(NavigateBtn)> OnClick;

  // Shows the buttons of the set (index = NavigateBtn); the four moves or all ten.
  void SetVisibleButtons(std::bitset<kNavigateButtons> visible);
  static std::bitset<kNavigateButtons> MoveButtons() { return 0b1111; }
  static std::bitset<kNavigateButtons> AllButtons() { return 0b1111111111; }
  QAction* Button(NavigateBtn b) const { return actions_[b]; }

  // The click handler of every button.
  void BtnClick(NavigateBtn index);

 private:
  void ClickInherited(NavigateBtn index);
  void ToggleDeletion();
  void UpdateButtons();
  void Attach();
  void Detach();

  TDataSet* ds_ = nullptr;
  bool source_enabled_ = true;
  int listener_ = 0;
  std::array<QAction*, kNavigateButtons> actions_{};
};

}  // namespace tzds
