// The demonstration tour: a self-running walk through the program's commands.
#pragma once

// The two introduction texts, each in its own message box. A cancelled box ends the tour
// (RunFlags.DemoTourRunning cleared).
void DemoTourIntro();
