// A help drawing device that writes every call as a line of text ("line 0 0 100 0"),
// reals rounded to six decimals, and installs itself for its lifetime.
#pragma once

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "base/help_device.h"

class RecordingHelpDevice : public HelpDrawingDevice {
 public:
  RecordingHelpDevice() { SetHelpDevice(this); }
  ~RecordingHelpDevice() override { SetHelpDevice(nullptr); }

  static std::string Num(long double v) {
    if (std::fabs(v) < 5e-7L) v = 0;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.6Lf", v);
    std::string s = buf;
    while (s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
    return s;
  }
  void Add(std::string what, std::initializer_list<long double> v) {
    for (long double x : v) what += " " + Num(x);
    calls.push_back(what);
  }
  // The calls without colours, styles and the cursor.
  std::vector<std::string> Drawn() const {
    std::vector<std::string> out;
    for (const auto& c : calls)
      if (c.rfind("line", 0) == 0 || c.rfind("circle", 0) == 0 || c.rfind("arc", 0) == 0 ||
          c.rfind("text", 0) == 0)
        out.push_back(c);
    return out;
  }

  void ClearDevice() override { calls.push_back("clear"); }
  void Header(long double a, long double b, long double c, long double d) override {
    Add("header", {a, b, c, d});
  }
  void SetColor(std::int32_t colour) override { Add("colour", {static_cast<long double>(colour)}); }
  void Line(long double a, long double b, long double c, long double d) override {
    Add("line", {a, b, c, d});
  }
  void Circle(long double x, long double y, long double r) override { Add("circle", {x, y, r}); }
  void Arc(long double x, long double y, long double s, long double e, long double r) override {
    Add("arc", {x, y, s, e, r});
  }
  void SetTextStyle(std::int32_t font, long double angle, long double h, long double w) override {
    Add("style", {static_cast<long double>(font), angle, h, w});
  }
  void SetTextJustify(std::int32_t h, std::int32_t v) override {
    Add("justify", {static_cast<long double>(h), static_cast<long double>(v)});
  }
  void OutTextXY(std::string_view text, long double x, long double y) override {
    Add("text", {x, y});
    calls.back() += " " + std::string(text);
  }
  void SetWaitCursor() override { calls.push_back("wait"); }
  void CheckFile(const std::string& name) override {
    calls.push_back("check");
    HelpDrawingDevice::CheckFile(name);
  }

  std::vector<std::string> calls;
};
