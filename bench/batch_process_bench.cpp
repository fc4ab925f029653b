// Batch runs as a user starts them: the built program as a process, "vyr1 P.vyr /I" (the
// report) and "vyr1 P.vyr /CADi:j" (one drawing into one CAD file per target), each in a
// fresh directory holding only the project, against the floor of starting `/bin/true` on the
// same machine. Goal: each within 3 times the floor. The machine may be loaded: compare the
// ratios of one run (`--benchmark_repetitions=3`, medians).
//
// The output is flushed to disk before it replaces the old file (a file and a directory
// flush, milliseconds each on a loaded disk). The same runs in a memory file system
// (/dev/shm, where a flush costs nothing) show the share of the flushes.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

// Starts argv in dir with standard input from /dev/null and the outputs discarded, and waits
// for it. False when it could not start or did not exit with 0.
bool RunProcess(const std::vector<std::string>& argv, const fs::path& dir) {
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return false;
  int status = 0;
  while (waitpid(pid, &status, 0) < 0)
    if (errno != EINTR) return false;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A batch run as a user makes it: no display, so nothing could load the window part.
void WithoutDisplay() {
  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");
  unsetenv("QT_QPA_PLATFORM");
}

// A private directory with a copy of the example project, removed at the end.
struct WorkDir {
  fs::path dir;
  explicit WorkDir(const std::string& parent) {
    std::string tmpl = parent + "/vyr1-batch-bench-XXXXXX";
    dir = mkdtemp(tmpl.data());
    fs::copy_file(fs::path(VYR1_DATA_DIR) / "SCHRAEG.vyr", dir / "SCHRAEG.vyr");
  }
  ~WorkDir() {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
};

// The floor, measured once per process: the median of 21 starts of /bin/true.
double TrueSeconds() {
  static const double seconds = [] {
    std::vector<double> times;
    for (int i = 0; i < 21; ++i) {
      const auto t0 = std::chrono::steady_clock::now();
      RunProcess({"/bin/true"}, "/tmp");
      times.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
    std::nth_element(times.begin(), times.begin() + 10, times.end());
    return times[10];
  }();
  return seconds;
}

void TimeRuns(benchmark::State& state, const std::vector<std::string>& argv,
              const std::string& parent = "/tmp") {
  WithoutDisplay();
  if (!fs::is_directory(parent)) {
    state.SkipWithError("no such directory");
    return;
  }
  WorkDir work(parent);
  const double floor = TrueSeconds();
  double total = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    if (!RunProcess(argv, work.dir)) {
      state.SkipWithError("the run failed");
      return;
    }
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    state.SetIterationTime(s);
    total += s;
  }
  state.counters["x_true"] = total / static_cast<double>(state.iterations()) / floor;
}

void BM_BinTrue(benchmark::State& state) { TimeRuns(state, {"/bin/true"}); }
BENCHMARK(BM_BinTrue)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_BatchReport(benchmark::State& state) {
  TimeRuns(state, {VYR1_PROGRAM, "SCHRAEG.vyr", "/I"});
}
BENCHMARK(BM_BatchReport)->UseManualTime()->Unit(benchmark::kMillisecond);

// One drawing per file target: 1 DXF, 2 IGES, 5 text (the plotter hand-over starts the
// plotting program and is left out).
void BM_BatchCad(benchmark::State& state) {
  const std::string sw = "/CAD" + std::to_string(state.range(0)) + ":5";
  TimeRuns(state, {VYR1_PROGRAM, "SCHRAEG.vyr", sw});
}
BENCHMARK(BM_BatchCad)->Arg(1)->Arg(2)->Arg(5)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_BatchReportInMemory(benchmark::State& state) {
  TimeRuns(state, {VYR1_PROGRAM, "SCHRAEG.vyr", "/I"}, "/dev/shm");
}
BENCHMARK(BM_BatchReportInMemory)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_BatchCadInMemory(benchmark::State& state) {
  const std::string sw = "/CAD" + std::to_string(state.range(0)) + ":5";
  TimeRuns(state, {VYR1_PROGRAM, "SCHRAEG.vyr", sw}, "/dev/shm");
}
BENCHMARK(BM_BatchCadInMemory)->Arg(1)->Arg(2)->Arg(5)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
