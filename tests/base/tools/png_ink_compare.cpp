// Compares where two renderings of one picture put ink, on a coarse grid over the whole
// image, so that line widths, anti-aliasing and image sizes do not matter but a missing,
// moved or mirrored element does.
//
//   png_ink_compare A.png B.png [COLUMNS ROWS]
//
// A cell holds ink when any of its pixels differs clearly from white. Every ink cell of
// one image needs ink in the same or a neighbouring cell of the other. Exit 0 when they
// agree and both hold ink, 1 otherwise (with the cells that differ).
#include <QGuiApplication>
#include <QImage>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

using Grid = std::vector<std::vector<bool>>;

Grid InkGrid(const QImage& image, int columns, int rows) {
  Grid grid(rows, std::vector<bool>(columns, false));
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QRgb p = image.pixel(x, y);
      if (qMin(qRed(p), qMin(qGreen(p), qBlue(p))) >= 160) continue;  // white or near it
      grid[y * rows / image.height()][x * columns / image.width()] = true;
    }
  return grid;
}

int Unmatched(const Grid& a, const Grid& b, const char* name) {
  int count = 0;
  const int rows = static_cast<int>(a.size()), columns = static_cast<int>(a[0].size());
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < columns; ++c) {
      if (!a[r][c]) continue;
      bool near = false;
      for (int dr = -1; dr <= 1; ++dr)
        for (int dc = -1; dc <= 1; ++dc) {
          const int rr = r + dr, cc = c + dc;
          if (rr >= 0 && rr < rows && cc >= 0 && cc < columns && b[rr][cc]) near = true;
        }
      if (!near) {
        if (count++ < 10) std::fprintf(stderr, "ink only in %s at cell %d,%d\n", name, c, r);
      }
    }
  return count;
}

int Count(const Grid& g) {
  int n = 0;
  for (const auto& row : g)
    for (bool b : row) n += b;
  return n;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 && argc != 5) return 2;
  QGuiApplication app(argc, argv);
  const int columns = argc == 5 ? std::atoi(argv[3]) : 64;
  const int rows = argc == 5 ? std::atoi(argv[4]) : 48;
  if (columns < 1 || rows < 1) return 2;
  const QImage a = QImage(argv[1]).convertToFormat(QImage::Format_RGB32);
  const QImage b = QImage(argv[2]).convertToFormat(QImage::Format_RGB32);
  if (a.isNull() || b.isNull()) {
    std::fprintf(stderr, "image missing\n");
    return 1;
  }
  const Grid ga = InkGrid(a, columns, rows), gb = InkGrid(b, columns, rows);
  const int only_a = Unmatched(ga, gb, argv[1]), only_b = Unmatched(gb, ga, argv[2]);
  std::fprintf(stderr, "ink cells %d / %d, unmatched %d / %d\n", Count(ga), Count(gb), only_a,
               only_b);
  return Count(ga) > 0 && Count(gb) > 0 && only_a == 0 && only_b == 0 ? 0 : 1;
}
