#include "calc/viscosity.h"

#include "base/codepage.h"
#include "base/mathx.h"
#include "base/numfmt.h"

long double ConvertViscosity(long double nu1, long double T1, long double T2) {
  const long double W1 = Log10Checked(Log10Checked(nu1 + 0.8L));
  const long double W2 = W1 - 3.726L * (Log10Checked(T2 + 273.15L) - Log10Checked(T1 + 273.15L));
  return Pow10(Pow10(W2)) - 0.8L;
}

void TViscosityDialogState::Recalculate() {
  const long double T = StrToRealOrZero(Temp);
  switch (Given) {
    case kGiven50:
      nu50 = StrToRealOrZero(Visko50);
      Visko40 = FmtReal(ConvertViscosity(nu50, 50, 40));
      ViskoX = FmtReal(ConvertViscosity(nu50, 50, T));
      break;
    case kGiven40:
      nu50 = ConvertViscosity(StrToRealOrZero(Visko40), 40, 50);
      Visko50 = FmtReal(nu50);
      ViskoX = FmtReal(ConvertViscosity(nu50, 50, T));
      break;
    case kGivenAtT:
      nu50 = ConvertViscosity(StrToRealOrZero(ViskoX), T, 50);
      Visko50 = FmtReal(nu50);
      Visko40 = FmtReal(ConvertViscosity(nu50, 50, 40));
      break;
  }
}

std::string TViscosityDialogState::ViskoXCaption() const {
  std::string caption(std::string_view("Schmierstoffviskosität nue "_l1));
  caption += Temp;
  return caption;
}
