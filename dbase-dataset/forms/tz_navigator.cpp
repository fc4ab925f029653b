#include "dbase-dataset/forms/tz_navigator.h"

#include <QAction>
#include <exception>

#include "base/prompt_ui.h"
#include "base/prompts.h"
#include "dbase-dataset/tz_dataset.h"

namespace tzds {

namespace {

// Button faces; the names let scripts and tests find them.
struct Face {
  const char* text;
  const char* name;
};
constexpr Face kFaces[kNavigateButtons] = {
    {"|<", "First"}, {"<", "Prior"}, {">", "Next"},    {">|", "Last"},     {"+", "Insert"},
    {"-", "Delete"}, {"^", "Edit"},  {"OK", "Post"},   {"X", "Cancel"},    {"R", "Refresh"},
};

// Latin-1, as the prompt layer takes its texts.
constexpr const char* kDeleteQuestion = "Datensatz l\xF6schen ?";
constexpr const char* kRestoreQuestion = "Datensatz restaurieren ?";

// Every answer but Cancel counts as yes.
bool Confirmed(bool ask, const char* question) { return !ask || Ui().AskOkCancel("", question); }

}  // namespace

TTzNavigator::TTzNavigator(QWidget* parent) : QToolBar(parent) {
  for (int i = 0; i < kNavigateButtons; ++i) {
    QAction* a = addAction(QString::fromLatin1(kFaces[i].text));
    a->setObjectName(QString::fromLatin1(kFaces[i].name));
    const auto b = static_cast<NavigateBtn>(i);
    connect(a, &QAction::triggered, this, [this, b] { BtnClick(b); });
    actions_[i] = a;
  }
  UpdateButtons();
}

TTzNavigator::~TTzNavigator() { Detach(); }

void TTzNavigator::SetDataSet(TDataSet* ds) {
  Detach();
  ds_ = ds;
  Attach();
  UpdateButtons();
}

void TTzNavigator::SetDataSourceEnabled(bool on) {
  source_enabled_ = on;
  UpdateButtons();
}

void TTzNavigator::Attach() {
  if (ds_ == nullptr) return;
  listener_ = ds_->AddDataListener([this](DataEvent e, std::intptr_t) {
    if (e == DataEvent::UpdateState || e == DataEvent::DataSetChange ||
        e == DataEvent::DataSetScroll || e == DataEvent::RecordChange)
      UpdateButtons();
  });
}

void TTzNavigator::Detach() {
  if (ds_ != nullptr && listener_ != 0) ds_->RemoveDataListener(listener_);
  listener_ = 0;
}

void TTzNavigator::SetVisibleButtons(std::bitset<kNavigateButtons> visible) {
  for (int i = 0; i < kNavigateButtons; ++i) actions_[i]->setVisible(visible[i]);
}

void TTzNavigator::UpdateButtons() {
  const bool active = ds_ != nullptr && source_enabled_ && ds_->Active();
  const bool editing =
      active && (ds_->State() == DataSetState::Edit || ds_->State() == DataSetState::Insert);
  const bool can_modify = active && ds_->CanModify();
  const bool browse = active && !editing;
  actions_[nbFirst]->setEnabled(browse && !ds_->Bof());
  actions_[nbPrior]->setEnabled(browse && !ds_->Bof());
  actions_[nbNext]->setEnabled(browse && !ds_->Eof());
  actions_[nbLast]->setEnabled(browse && !ds_->Eof());
  actions_[nbInsert]->setEnabled(can_modify);
  actions_[nbDelete]->setEnabled(can_modify && !ds_->IsEmpty());
  actions_[nbEdit]->setEnabled(can_modify && !editing);
  actions_[nbPost]->setEnabled(can_modify && editing);
  actions_[nbCancel]->setEnabled(can_modify && editing);
  actions_[nbRefresh]->setEnabled(active);
}

void TTzNavigator::BtnClick(NavigateBtn index) {
  // A failing dataset command is shown once; the bar stays usable and OnClick is not fired.
  try {
    if (index == nbDelete)
      ToggleDeletion();
    else
      ClickInherited(index);
  } catch (const std::exception& e) {
    ShowMessageBox(e.what());
  }
  UpdateButtons();
}

void TTzNavigator::ClickInherited(NavigateBtn index) {
  if (ds_ == nullptr || !source_enabled_) return;
  switch (index) {
    case nbFirst: ds_->First(); break;
    case nbPrior: ds_->Prior(); break;
    case nbNext: ds_->Next(); break;
    case nbLast: ds_->Last(); break;
    case nbInsert: ds_->Insert(); break;
    case nbDelete:
      if (Confirmed(ConfirmDelete, kDeleteQuestion)) ds_->Delete();
      break;
    case nbEdit: ds_->Edit(); break;
    case nbPost: ds_->Post(); break;
    case nbCancel: ds_->Cancel(); break;
    case nbRefresh: ds_->Refresh(); break;
    default: return;
  }
  if (OnClick) OnClick(index);
}

void TTzNavigator::ToggleDeletion() {
  if (ds_ == nullptr || !source_enabled_) return;
  auto* tz = dynamic_cast<TTzDataSet*>(ds_);
  if (tz == nullptr) {
    ClickInherited(nbDelete);
    return;
  }
  if (!tz->CanModify()) return;
  if (tz->Deleted()) {
    if (Confirmed(ConfirmRestore, kRestoreQuestion)) tz->SetDeleted(false);
  } else {
    if (Confirmed(ConfirmDelete, kDeleteQuestion)) tz->SetDeleted(true);
  }
  if (OnClick) OnClick(nbDelete);
}

}  // namespace tzds
