#include "base/form_geometry.h"

#include <algorithm>
#include <cstdint>

int EffectiveWindowScale(int configured) {
  return configured < 10 || configured > 1000 ? 100 : configured;
}

FormRect ScaleFormRect(FormRect form, int scale) {
  scale = EffectiveWindowScale(scale);
  form.width = static_cast<int>(std::int64_t{form.width} * scale / 100);
  form.height = static_cast<int>(std::int64_t{form.height} * scale / 100);
  return form;
}

FormRect CenterOnMainRect(FormRect form, FormRect main, int scale) {
  form = ScaleFormRect(form, scale);
  form.left = main.left + std::max(0, (main.width - form.width) / 2);
  form.top = main.top + std::max(0, (main.height - form.height) / 2) + 20;
  return form;
}

FormRect KeepOnScreen(FormRect form, FormRect screen) {
  form.width = std::min(form.width, screen.width);
  form.height = std::min(form.height, screen.height);
  form.left = std::clamp(form.left, screen.left, screen.left + screen.width - form.width);
  form.top = std::clamp(form.top, screen.top, screen.top + screen.height - form.height);
  return form;
}
