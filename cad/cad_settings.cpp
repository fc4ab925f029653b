#include "cad/cad_settings.h"

#include <numbers>

#include "base/config.h"

TCadSettings CadSettings;
TViewSettings ViewSettings;
TCadOutputState CadOutputState;
TDrawingExtents DrawingExtents;

namespace {

constexpr long double Radians(long double deg) {
  return deg * std::numbers::pi_v<long double> / 180;
}

}  // namespace

void InitCadSettings() {
  CadSettings = TCadSettings{};
  static constexpr std::int32_t kColours[6] = {1, 2, 2, 2, 3, 1};
  static constexpr std::int32_t kWidths[6] = {3, 1, 1, 1, 2, 3};
  for (int i = 0; i <= 5; ++i) {
    CadSettings.LayerName[i] = std::string(1, static_cast<char>('0' + i));
    CadSettings.LayerColour[i] = kColours[i];
    CadSettings.LayerWidth[i] = kWidths[i];
  }
  for (int n = 16; n <= 31; ++n) {
    CadSettings.HighLayerColour[n] = n - 15;
    CadSettings.HighLayerWidth[n] = 1;
  }
  CadSettings.TextStyleName = "TXT8";
  for (int i = 1; i <= TCadSettings::kPlotCommandSlots; ++i)
    CadSettings.PlotCommandLines[i] = kDefaultPlotCommand;

  ViewSettings = TViewSettings{};
  ViewSettings.DefaultViewAngles = {Radians(-15), Radians(90), Radians(210)};

  CadOutputState = TCadOutputState{};
  DrawingExtents = TDrawingExtents{};

  BindCadConfig({CadSettings.LayerName.data(), CadSettings.LayerColour.data(),
                 CadSettings.LayerWidth.data(), CadSettings.HighLayerColour.data(),
                 CadSettings.HighLayerWidth.data(), &CadSettings.TextStyleName,
                 &CadSettings.TextWidthFactor, &CadSettings.ObliqueAngle,
                 &CadSettings.PlotCommandCount, CadSettings.PlotCommandLines.data(),
                 &CadSettings.MonochromeLayers, &CadSettings.Row4Label, &CadSettings.Decimals,
                 ViewSettings.DefaultViewAngles.data(), &ViewSettings.Edit3DAngles});
}
