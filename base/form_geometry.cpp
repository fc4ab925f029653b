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

FormRect BesideRect(FormRect form, FormRect area, FormRect screen, int gap) {
  form = KeepOnScreen(form, screen);
  const int w = form.width, h = form.height;
  const int screen_right = screen.left + screen.width, screen_bottom = screen.top + screen.height;
  const int area_right = area.left + area.width, area_bottom = area.top + area.height;
  const int middle_x = area.left + (area.width - w) / 2, middle_y = area.top + (area.height - h) / 2;
  struct Side {
    FormRect place;
    long long covered;  // pixels of the area under the form at that side's screen edge
  };
  const auto room = [](int r) { return static_cast<long long>(std::max(r, 0)); };
  // Right, left, below, above: the place gap pixels off the area, and what the form covers
  // when that side has too little room and the form stops at the screen's edge.
  const Side sides[] = {
      {{area_right + gap, middle_y, w, h}, (w - room(screen_right - area_right)) * h},
      {{area.left - gap - w, middle_y, w, h}, (w - room(area.left - screen.left)) * h},
      {{middle_x, area_bottom + gap, w, h}, (h - room(screen_bottom - area_bottom)) * w},
      {{middle_x, area.top - gap - h, w, h}, (h - room(area.top - screen.top)) * w},
  };
  for (const Side& s : sides) {
    // Moved onto the screen along its side, the form may still keep clear of the area.
    const FormRect kept = KeepOnScreen(s.place, screen);
    const bool clear = kept.left >= area_right || kept.left + w <= area.left ||
                       kept.top >= area_bottom || kept.top + h <= area.top;
    if (clear) return kept;
  }
  const Side* best = &sides[0];
  for (const Side& s : sides)
    if (s.covered < best->covered) best = &s;
  return KeepOnScreen(best->place, screen);
}

FormRect KeepOnScreen(FormRect form, FormRect screen) {
  form.width = std::min(form.width, screen.width);
  form.height = std::min(form.height, screen.height);
  form.left = std::clamp(form.left, screen.left, screen.left + screen.width - form.width);
  form.top = std::clamp(form.top, screen.top, screen.top + screen.height - form.height);
  return form;
}
