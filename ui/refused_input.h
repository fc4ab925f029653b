// A value no gear pair can have is said where the user acts: a box naming it with its
// range ("Ölviskosität bei 50 °C nu50 = 0.5 ist unmöglich. Gültiger Wertebereich: 1 ..
// 10000 !"), before any list of the calculation's messages. The project file's load says
// it on its own (calc/project_file.h); the input commands say it after their OK.
#pragma once

// While an input command runs, its refused value is said once, however often the command
// recalculates and lists. Scopes nest.
class RefusedInputOnce {
 public:
  RefusedInputOnce();
  ~RefusedInputOnce();
  RefusedInputOnce(const RefusedInputOnce&) = delete;
  RefusedInputOnce& operator=(const RefusedInputOnce&) = delete;
  // Inside an input command.
  static bool Active();
};

// When the last calculation failed and an input lies outside its range, the error box
// naming the first one (or the input the rating refused); inside a RefusedInputOnce scope
// not again for the same text.
void SayRefusedInput();

// After a project's load and first calculation: the load names a value outside its range
// itself; an input only the rating can refuse (a Kv below 1 at the resonance) is named here.
void SayInputRefusedByRating();
