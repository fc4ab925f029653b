/*
 * Holds the one table that callers and the window share, and runs the window one modal pass at a
 * time. A caller brackets its loop with BeginOnlineInput and EndOnlineInput; each RunOnlineInput
 * between them uses up the key left by the previous run, calls the installed runner and works out
 * which field was edited.
 */
#include "ui/online_input.h"

#include <algorithm>
#include <utility>

#include "base/shared_state.h"

TOnlineInputState OnlineInputState;

namespace {

OnlineRunner g_runner;

int Clamp(int v, int lo, int hi) { return std::max(lo, std::min(v, hi)); }

}  // namespace

void InitOnlineModule() { OnlineInputState = TOnlineInputState{}; }

void BeginOnlineInput(std::string_view title, int fieldCount, int outputCount) {
  TOnlineInputState& s = OnlineInputState;
  s.Title = title;
  s.FieldCount = static_cast<std::uint16_t>(Clamp(fieldCount, 1, kOnlineMaxFields));
  s.OutputCount = static_cast<std::uint16_t>(Clamp(outputCount, 0, kOnlineMaxFields));
  ClearCalcMessages();
  RunFlags.ErrorBoxesEnabled = 0;
}

void EndOnlineInput() {
  RunFlags.ErrorBoxesEnabled = 1;
  RunFlags.AbortFlag = 0;
}

void ResetOnlineErrors() { ClearCalcMessages(); }

int OnlineOpenField(int field, std::int32_t& lastKey, int count) {
  if (lastKey == kOnlineKeyUp && field > 1) --field;
  if (lastKey == kOnlineKeyDown && field < count) ++field;
  lastKey = 0;
  return Clamp(field, 1, count);
}

// Takes back the step made by OnlineArrowKey: Down in field 3 leaves the current field at 4 with
// the key pending, so this gives 3, and the next OnlineOpenField moves to 4 again and clears the
// key.
int OnlineEditedField(int closeField, std::int32_t lastKey, int count) {
  if (lastKey == kOnlineKeyDown && closeField > 1) --closeField;
  if (lastKey == kOnlineKeyUp && closeField < count) ++closeField;
  return Clamp(closeField, 1, count);
}

std::int32_t OnlineArrowKey(int key, int& current, int count) {
  const int next = key == kOnlineKeyUp ? current - 1 : current + 1;
  current = Clamp(next, 1, count);
  // Up in field 1 gives next = 0: current stays 1 and no key is pending, so OnlineEditedField has
  // no step to take back.
  return next >= 1 && next <= count ? key : 0;
}

std::uint16_t OnlineInputHint(std::uint16_t base, int i) {
  return static_cast<std::uint16_t>(base + 5 * (i - 1));
}

std::uint16_t OnlineOutputHint(std::uint16_t base, int i) {
  // Base 5900 puts output 1 at 5970 and output 12 at 5992, beyond the last input hint 5955.
  const int first = base % 100 == 0 ? 70 : 75;
  return static_cast<std::uint16_t>(base + first + 2 * (i - 1));
}

void SetOnlineRunner(OnlineRunner runner) { g_runner = std::move(runner); }

void RunOnlineInput(int& field, std::uint16_t helpBase, bool& changed) {
  TOnlineInputState& s = OnlineInputState;
  const int count = Clamp(s.FieldCount, 1, kOnlineMaxFields);
  field = OnlineOpenField(field, s.LastKey, count);
  if (g_runner) {
    field = g_runner(field, helpBase);
  } else {
    RunFlags.AbortFlag = 1;  // no window: the input ends as with Esc
  }
  field = OnlineEditedField(field, s.LastKey, count);
  changed = true;
}
