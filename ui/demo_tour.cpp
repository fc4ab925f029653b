#include "ui/demo_tour.h"

#include <string>

#include "base/codepage.h"
#include "base/demo_text.h"
#include "base/shared_state.h"

void DemoTourIntro() {
  ShowDosMessage(
      "VYR1DEMO  ist  ein selbstablaufendes Demoprogramm, das Sie mit den Möglichkeiten des "
      "VYR1-Softwarepakets zur Zahnradberechnung mit integrierter CAD-Schnittstelle vertraut "
      "machen soll."_cp437);
  ShowDosMessage(
      "Mit <ENTER> oder einem Mausklick auf das OK-Feld (bei Online-Eingabe auf "
      "\"Schließen/ESC\") wird weitergeschaltet."_cp437);
  if (RunFlags.AbortFlag) RunFlags.DemoTourRunning = 0;
}
