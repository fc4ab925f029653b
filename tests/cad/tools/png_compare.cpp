// Compares two PNG images pixel by pixel outside the given rectangles.
//   png_compare A.png B.png [x,y,w,h ...]
// Exit 0 when they agree, 1 with the first differing pixel otherwise.
#include <QGuiApplication>
#include <QImage>
#include <QRect>
#include <cstdio>
#include <vector>

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  QGuiApplication app(argc, argv);
  const QImage a = QImage(argv[1]).convertToFormat(QImage::Format_RGB32);
  const QImage b = QImage(argv[2]).convertToFormat(QImage::Format_RGB32);
  if (a.isNull() || b.isNull() || a.size() != b.size()) {
    std::fprintf(stderr, "images missing or of different size\n");
    return 1;
  }
  std::vector<QRect> skip;
  for (int i = 3; i < argc; ++i) {
    int x, y, w, h;
    if (std::sscanf(argv[i], "%d,%d,%d,%d", &x, &y, &w, &h) != 4) return 2;
    skip.emplace_back(x, y, w, h);
  }
  int differ = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) {
      bool skipped = false;
      for (const auto& r : skip) skipped = skipped || r.contains(x, y);
      if (skipped || a.pixel(x, y) == b.pixel(x, y)) continue;
      if (differ++ == 0)
        std::fprintf(stderr, "first difference at %d,%d: %08x %08x\n", x, y, a.pixel(x, y),
                     b.pixel(x, y));
    }
  if (differ) std::fprintf(stderr, "%d pixels differ\n", differ);
  return differ ? 1 : 0;
}
