// Lubricant viscosity at another temperature, and the state of the conversion dialog.
//
// The load capacity takes the kinematic viscosity at 50 °C; oil data sheets often give it
// at 40 °C or at some other temperature. The conversion follows a straight line in the
// double-logarithmic viscosity-temperature chart (Ubbelohde-Walther).
#pragma once

#include <cstdint>
#include <string>

// Viscosity (mm²/s) at T2 of an oil that has nu1 at T1 (temperatures in °C). A viscosity
// at or below 0.2 mm²/s has no point on the chart: the checked logarithm reports it and
// the substitute goes on.
long double ConvertViscosity(long double nu1, long double T1, long double T2);

// The values of the conversion dialog, without any window: three viscosity texts, the
// temperature of the third, and which of the three the user gives.
struct TViscosityDialogState {
  enum Item : std::uint16_t { kGiven50 = 0, kGiven40 = 1, kGivenAtT = 2 };

  Item Given = kGiven50;
  std::string Visko50 = "100";
  std::string Visko40;
  std::string ViskoX;
  std::string Temp = "0";
  long double nu50 = 0;  // the 50 °C value the dialog hands back

  // From the given text, the 50 °C value and the two other texts.
  void Recalculate();
  // Caption of the third viscosity's label for the current temperature text (Latin-1,
  // a window text).
  std::string ViskoXCaption() const;
};
