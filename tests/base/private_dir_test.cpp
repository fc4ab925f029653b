#include "base/private_dir.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <vector>

#include "base/atomic_file.h"
#include "base/file_io.h"
#include "base/shared_state.h"
#include "temp_dir.h"

namespace {

namespace fs = std::filesystem;

TEST(PrivateDirTest, MadeOwnerOnlyAndRemovedWithItsEntriesButNotWhatLinksName) {
  TempDir root;
  TempDir::Write(root / "fremd.txt", "bleibt");
  std::string path;
  {
    PrivateDir dir;
    ASSERT_TRUE(dir.Make({root.path()}, "vyr1-"));
    path = dir.Path();
    EXPECT_EQ(path.rfind(root.path() + "/vyr1-", 0), 0u);
    EXPECT_EQ(path.back(), '/');
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    TempDir::Write(path + "$$$1.txt", "scratch");
    fs::create_directory(path + "sub");
    TempDir::Write(path + "sub/x", "x");
    fs::create_symlink(root / "fremd.txt", path + "link");
    fs::create_directory_symlink(root.path(), path + "dirlink");
  }  // the owner ends
  EXPECT_FALSE(fs::exists(path));
  EXPECT_EQ(TempDir::Read(root / "fremd.txt"), "bleibt");
  EXPECT_EQ(root.EntryCount(), 1);
}

TEST(PrivateDirTest, EachMakeIsItsOwnDirectory) {
  TempDir root;
  PrivateDir a, b;
  ASSERT_TRUE(a.Make({root.path()}, "x-"));
  ASSERT_TRUE(b.Make({root.path()}, "x-"));
  EXPECT_NE(a.Path(), b.Path());
  EXPECT_TRUE(a.Remove());
  EXPECT_TRUE(a.Path().empty());
  EXPECT_TRUE(fs::is_directory(b.Path()));
}

// Parents that cannot hold it are passed over; when none can, the reason names each.
TEST(PrivateDirTest, UnusableParentsArePassedOverAndNamed) {
  TempDir root;
  TempDir::Write(root / "datei", "");
  const std::string missing = root / "fehlt";
  const std::string file = root / "datei";
  const std::string long_parent = root.path() + "/" + std::string(60, 'l');
  fs::create_directory(long_parent);
  // Room for a directory in root, not in long_parent, wherever the temporary directory lies.
  const std::size_t limit = root.path().size() + 40;

  PrivateDir dir;
  ASSERT_TRUE(dir.Make({missing, file, long_parent, root.path()}, "vyr1-", limit));
  EXPECT_EQ(dir.Path().rfind(root.path() + "/vyr1-", 0), 0u);
  EXPECT_LE(dir.Path().size(), limit);

  PrivateDir none;
  EXPECT_FALSE(none.Make({missing, file, long_parent}, "vyr1-", limit));
  EXPECT_TRUE(none.Path().empty());
  EXPECT_EQ(none.Reason(), missing + ": No such file or directory, " + file +
                               ": Not a directory, " + long_parent + ": File name too long");
}

TEST(PrivateDirTest, ParentsAreTmpdirThenTheSystemsThenTheConfiguredOne) {
  InitSharedState();
  Directories.TempDir = "/konfiguriert/";
  const char* old = std::getenv("TMPDIR");
  const std::string saved = old ? old : "";
  ::setenv("TMPDIR", "/umgebung", 1);
  EXPECT_EQ(PrivateDirParents(), (std::vector<std::string>{"/umgebung", "/tmp", "/konfiguriert/"}));
  ::unsetenv("TMPDIR");
  EXPECT_EQ(PrivateDirParents(), (std::vector<std::string>{"/tmp", "/konfiguriert/"}));
  if (old) ::setenv("TMPDIR", saved.c_str(), 1);
}

// A live run holds its directory: a lock on the directory itself, or in directories of
// older runs on their file "lock". The next Make removes directories of the prefix that
// nobody holds; those of live runs, other names and links stay.
TEST(PrivateDirTest, DirectoriesOfKilledRunsAreRemovedByTheNextRun) {
  TempDir root;
  auto made = [&root](const std::string& name, bool with_lock) {
    fs::create_directory(root / name);
    TempDir::Write(root / name + "/$$$1.txt", "scratch");
    if (with_lock) TempDir::Write(root / name + "/lock", "");
  };
  made("vyr1-k1lled", true);
  made("vyr1-Killed", true);
  made("vyr1-runs00", true);
  made("vyr1-making", false);
  made("vyr1-toolong1", true);
  made("andere-abc123", true);
  fs::create_directory_symlink(root / "vyr1-runs00", root / "vyr1-linked");
  const int held = ::open((root / "vyr1-runs00/lock").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(held, 0);
  ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);
  // A run that has made its directory and locked it.
  const int making = ::open((root / "vyr1-making").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(making, 0);
  ASSERT_EQ(::flock(making, LOCK_EX | LOCK_NB), 0);

  PrivateDir dir;
  ASSERT_TRUE(dir.Make({root.path()}, "vyr1-"));
  EXPECT_FALSE(fs::exists(root / "vyr1-k1lled"));
  EXPECT_FALSE(fs::exists(root / "vyr1-Killed"));
  for (const char* kept : {"vyr1-runs00/$$$1.txt", "vyr1-making/$$$1.txt",
                           "vyr1-toolong1/$$$1.txt", "andere-abc123/$$$1.txt", "vyr1-linked"})
    EXPECT_TRUE(fs::exists(root / kept)) << kept;
  ::close(held);
  ::close(making);

  // A live PrivateDir of this very process is not taken for a killed one either.
  PrivateDir second;
  ASSERT_TRUE(second.Make({root.path()}, "vyr1-"));
  EXPECT_TRUE(fs::is_directory(dir.Path()));
  const int probe = ::open(dir.Path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(probe, 0);
  EXPECT_NE(::flock(probe, LOCK_EX | LOCK_NB), 0);  // its owner holds it
  ::close(probe);
  EXPECT_FALSE(fs::exists(root / "vyr1-runs00"));  // its lock is free now
  EXPECT_FALSE(fs::exists(root / "vyr1-making"));
}

// What a run leaves wherever it is killed: right after mkdtemp (an empty directory), during
// its clean-up (some entries gone, no lock file anywhere), or anywhere in between (a real
// run, killed). Once its owner is gone, the next Make removes each of them.
TEST(PrivateDirTest, WhatARunKilledAtAnyPointLeavesGoesWithTheNextRun) {
  TempDir root;
  struct Left {
    const char* name;
    std::vector<const char*> files;
  };
  const Left left[] = {
      {"vyr1-m4de00", {}},                                // killed after mkdtemp
      {"vyr1-clean1", {"$$$1.txt", "sub/"}},              // killed in its clean-up
      {"vyr1-clean2", {"sub/", "sub/x"}},                 // the same, a little later
      {"vyr1-half00", {PrivateDir::kNewLockName, "$$1.txt"}},  // an older run's half lock
  };
  for (const Left& l : left) {
    fs::create_directory(root / l.name);
    for (const std::string f : l.files) {
      if (f.back() == '/')
        fs::create_directory(root / l.name + "/" + f);
      else
        TempDir::Write(root / l.name + "/" + f, "x");
    }
  }
  // A run killed while it works in its directory.
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t run = ::fork();
  ASSERT_GE(run, 0);
  if (run == 0) {
    PrivateDir own;
    const bool made = own.Make({root.path()}, "vyr1-");
    if (made) TempDir::Write(own.Path() + "$$$1.txt", "scratch");
    const char c = made ? '1' : '0';
    (void)!::write(ready[1], &c, 1);
    ::pause();
    ::_exit(0);
  }
  ::close(ready[1]);
  char c = 0;
  ASSERT_EQ(::read(ready[0], &c, 1), 1);
  ::close(ready[0]);
  ASSERT_EQ(c, '1');
  // While it lives, its directory stays.
  {
    PrivateDir other;
    ASSERT_TRUE(other.Make({root.path()}, "vyr1-"));
    EXPECT_EQ(root.EntryCount(), 2);  // the living run's and this one
  }
  ::kill(run, SIGKILL);
  int status = 0;
  ::waitpid(run, &status, 0);
  ASSERT_EQ(root.EntryCount(), 1);

  PrivateDir next;
  ASSERT_TRUE(next.Make({root.path()}, "vyr1-"));
  EXPECT_EQ(root.EntryCount(), 1);  // its own
  for (const Left& l : left) EXPECT_FALSE(fs::exists(root / l.name)) << l.name;
}

// A run killed while it placed its lock leaves "lock.new" and no "lock": once nobody holds
// it, the next Make removes that directory too; one whose "lock.new" is held is being made.
TEST(PrivateDirTest, ALockLeftHalfPlacedIsRemovedOnceNobodyHoldsIt) {
  TempDir root;
  for (const char* name : {"vyr1-halfdn", "vyr1-placin"}) {
    fs::create_directory(root / name);
    TempDir::Write(root / name + "/$$$1.txt", "scratch");
    TempDir::Write(root / name + "/" + PrivateDir::kNewLockName, "");
  }
  const int held = ::open((root / "vyr1-placin/lock.new").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(held, 0);
  ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);
  PrivateDir dir;
  ASSERT_TRUE(dir.Make({root.path()}, "vyr1-"));
  EXPECT_FALSE(fs::exists(root / "vyr1-halfdn"));
  EXPECT_TRUE(fs::exists(root / "vyr1-placin/$$$1.txt"));
  ::close(held);
  EXPECT_FALSE(fs::exists(dir.Path() + PrivateDir::kNewLockName));
}

// Counts the flushes to disk, files and directories alike.
class CountingIo : public FileIo {
 public:
  int FSync(int fd) override {
    ++syncs;
    return FileIo::FSync(fd);
  }
  int syncs = 0;
};

// The run's scratch files need no flush to disk (each costs milliseconds); everything else
// written whole still gets it, also beside a private directory and after it is gone.
TEST(PrivateDirTest, ItsFilesAreReplacedWholeWithoutAFlushToDisk) {
  TempDir root;
  CountingIo io;
  SetFileIo(&io);
  std::string path;
  {
    PrivateDir dir;
    ASSERT_TRUE(dir.Make({root.path()}, "vyr1-"));
    path = dir.Path();
    TempDir::Write(path + "$$$1.txt", "alt");
    ASSERT_EQ(WriteFileAtomically(path + "$$$1.txt", "neu"), 0);
    EXPECT_EQ(TempDir::Read(path + "$$$1.txt"), "neu");
    EXPECT_EQ(io.syncs, 0);
    ASSERT_EQ(WriteFileAtomically(root.path() + "/P.txt", "bericht"), 0);
    EXPECT_EQ(io.syncs, 2);  // the file and its directory
  }
  fs::create_directory(path);
  ASSERT_EQ(WriteFileAtomically(path + "x.txt", "danach"), 0);
  EXPECT_EQ(io.syncs, 4);
  SetFileIo(nullptr);
  fs::remove_all(path);
}

}  // namespace
