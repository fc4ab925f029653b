#include "base/fileops.h"

#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>

#include "base/atomic_file.h"
#include "base/codepage.h"
#include "base/file_io.h"
#include "base/shared_state.h"
#include "base/strutil.h"
#include "base/textfile.h"
#include "temp_dir.h"

namespace {

TEST(PathTest, AddSlashAndFriends) {
  struct Case {
    std::string got, want;
  } cases[] = {
      {AddSlash("  /home/user  "), "/home/user/"},
      {AddSlash("/tmp/"), "/tmp/"},
      {AddSlash("c:"), "c:"},
      {AddSlash("d\\"), "d\\"},
      {AddSlash("   "), ""},
      {AddSlash("data."), "data./"},  // any character but '/', '\' and ':'
      {AddSlash("x-"), "x-/"},
      {AddSlashEx("c:"), "c:/"},
      {AddSlashEx("/tmp/"), "/tmp/"},
      {RemoveTrailingSlash("/tmp/"), "/tmp"},
      {RemoveTrailingSlash("/tmp"), "/tmp"},
      {ExtractPath("gear1.vyr"), ""},
      {ExtractPath("/x/y/z.txt"), "/x/y/"},
      {ExtractPath("c:gear.vyr"), "c:"},
      {FileBaseName("/data/proj/gear1.vyr"), "gear1"},
      {FileBaseName("a.b/c.d"), "c"},  // a dot in a directory name is no extension
      {FileBaseName("/x.y/z"), "z"},
      {FileBaseName("c:gear.vyr"), "gear"},
      // The extension follows the last dot of the last component; a backslash is part of
      // the name.
      {FileBaseName("gear.tar.gz"), "gear.tar"},
      {FileBaseName("/d/gear.v2.vyr"), "gear.v2"},
      {FileBaseName("Getriebe 1.5.vyr"), "Getriebe 1.5"},
      {FileBaseName("a\\b.vyr"), "a\\b"},
      {FileBaseName("/d/.vyr"), ".vyr"},  // a leading dot starts no extension
      {ExtractPath("a\\b.vyr"), ""},
      {ExtractPath("/d/a\\b.vyr"), "/d/"},
      {FileExtension("gear.vyr"), "vyr"},
      {FileExtension("gear.v2.vyr"), "vyr"},
      {FileExtension("a.b/c"), ""},
      {FileExtension("noext"), ""},
      {FileExtension(".vyr"), ""},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.want);
  const std::string s = TrimBlanks("  a  ");
  EXPECT_EQ(s, "a");
}

TEST(PathTest, Masks) {
  EXPECT_TRUE(MatchesMask("x.txt", "*.*"));
  EXPECT_TRUE(MatchesMask(".", "*.*"));
  EXPECT_TRUE(MatchesMask("..", "*.*"));
  EXPECT_FALSE(MatchesMask("README", "*.*"));
  EXPECT_TRUE(MatchesMask("$abc.dx$", "$*.dx$"));
  EXPECT_TRUE(MatchesMask("a1.plt", "a?.plt"));
  EXPECT_FALSE(MatchesMask("a12.plt", "a?.plt"));
  EXPECT_FALSE(MatchesMask("A.PLT", "*.plt"));
  EXPECT_TRUE(MatchesMask("abcabd", "*ab?"));
}

class FileOpsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitSharedState();
    ASSERT_FALSE(dir.path().empty());
  }
  TempDir dir;
};

TEST_F(FileOpsTest, DirectoryTests) {
  EXPECT_TRUE(DirExists(dir.path()));
  EXPECT_TRUE(DirExists(dir.path() + "/"));
  EXPECT_FALSE(DirExists(dir / "missing"));
  EXPECT_TRUE(DirWritable(dir.path()));
  EXPECT_FALSE(DirWritable(dir / "missing"));
  EXPECT_EQ(dir.EntryCount(), 0);  // the probe file is gone
  EXPECT_TRUE(DirListable(dir.path()));
  EXPECT_FALSE(DirListable(dir / "missing"));
  TempDir::Write(dir / "f", "x");
  EXPECT_FALSE(DirExists(dir / "f"));
  EXPECT_FALSE(DirListable(dir / "f"));
  EXPECT_TRUE(FileCanOpen(dir / "f"));
  EXPECT_FALSE(FileCanOpen(dir.path()));
}

// The check of a directory leaves nothing in it, not even for a moment: a run killed during
// the check must not leave a probe file behind.
TEST_F(FileOpsTest, TheWriteCheckOfADirectoryNeverNamesAFileInIt) {
  TempDir dir;
  const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  ASSERT_GE(watch, 0);
  ASSERT_GE(::inotify_add_watch(watch, dir.path().c_str(), IN_CREATE | IN_MOVED_TO), 0);
  EXPECT_TRUE(DirWritable(dir.path()));
  EXPECT_TRUE(DirWritable(dir.path() + "/"));
  char events[4096];
  EXPECT_LT(::read(watch, events, sizeof events), 0);  // no event: nothing was created
  ::close(watch);
  EXPECT_EQ(dir.EntryCount(), 0);
  const std::string file = dir / "datei";
  TempDir::Write(file, "x");
  EXPECT_FALSE(DirWritable(file));
  if (::geteuid() != 0) {
    ASSERT_EQ(::chmod(dir.path().c_str(), 0500), 0);
    EXPECT_FALSE(DirWritable(dir.path()));
    ::chmod(dir.path().c_str(), 0700);
  }
}

TEST_F(FileOpsTest, CountDeleteAndErase) {
  for (const char* n : {"a.plt", "b.plt", "c.txt", "noext"}) TempDir::Write(dir / n, "x");
  std::filesystem::create_directory(dir / "sub.plt");
  EXPECT_EQ(CountFiles(dir / "*.plt"), 3);  // directories count
  EXPECT_EQ(CountFiles(dir / "*.*"), 6);    // "." and ".." included
  EXPECT_EQ(CountFiles(dir / "missing/*.*"), 0);
  EXPECT_TRUE(DeleteFiles(dir.path() + "/", "*.plt"));
  EXPECT_FALSE(TempDir::Exists(dir / "a.plt"));
  EXPECT_TRUE(TempDir::Exists(dir / "sub.plt"));
  EXPECT_TRUE(TempDir::Exists(dir / "c.txt"));
  EXPECT_TRUE(EraseFileIfExists(dir / "c.txt"));
  EXPECT_FALSE(TempDir::Exists(dir / "c.txt"));
  EXPECT_TRUE(EraseFileIfExists(dir / "c.txt"));
}

TEST_F(FileOpsTest, CopyFileCopiesBytesAndReportsFailure) {
  std::string big;
  for (int i = 0; i < 5000; ++i) big += static_cast<char>(i * 7);  // spans several blocks
  TempDir::Write(dir / "src", big);
  EXPECT_TRUE(CopyFile(dir / "src", dir / "dst"));
  EXPECT_EQ(TempDir::Read(dir / "dst"), big);
  EXPECT_EQ(RunFlags.AbortFlag, 0);

  TempDir::Write(dir / "keep", "old");
  EXPECT_FALSE(CopyFile(dir / "missing", dir / "keep"));
  EXPECT_EQ(RunFlags.AbortFlag, 1);
  EXPECT_EQ(TempDir::Read(dir / "keep"), "old");
  RunFlags.AbortFlag = 0;
  EXPECT_FALSE(CopyFile(dir / "src", dir / "nodir/x"));
  EXPECT_EQ(RunFlags.AbortFlag, 1);
}

TEST_F(FileOpsTest, CopyFilesReportsNothingMatchedAndPartialFailure) {
  const std::string src = dir / "src", dst = dir / "dst";
  std::filesystem::create_directories(src);
  std::filesystem::create_directories(dst);
  TempDir::Write(src + "/a.dx$", "A");
  TempDir::Write(src + "/b.dx$", "B");
  TempDir::Write(src + "/c.txt", "C");
  EXPECT_TRUE(CopyFiles("*.dx$", src, dst));
  EXPECT_EQ(RunFlags.AbortFlag, 0);
  EXPECT_EQ(TempDir::Read(dst + "/b.dx$"), "B");
  EXPECT_FALSE(TempDir::Exists(dst + "/c.txt"));

  EXPECT_FALSE(CopyFiles("*.none", src, dst));
  EXPECT_EQ(RunFlags.AbortFlag, 1);

  // One target cannot be written (a directory stands in its place): failure, although a
  // later copy succeeds.
  std::filesystem::remove(dst + "/a.dx$");
  std::filesystem::create_directory(dst + "/a.dx$");
  EXPECT_FALSE(CopyFiles("*.dx$", src, dst));
  EXPECT_EQ(RunFlags.AbortFlag, 1);
}

TEST_F(FileOpsTest, ConvertDosFile) {
  TempDir::Write(dir / "dos.txt", std::string("Prüfmaß ±0.02\n│ a │\n"_cp437));
  EXPECT_TRUE(ConvertDosFile(dir / "dos.txt", dir / "win.txt"));
  EXPECT_EQ(TempDir::Read(dir / "win.txt"), std::string("Prüfmaß ±0.02\n¦ a ¦\n"_l1));

  TempDir::Write(dir / "empty.txt", "");
  EXPECT_TRUE(ConvertDosFile(dir / "empty.txt", dir / "win.txt"));
  EXPECT_EQ(TempDir::Read(dir / "win.txt"), "\n");

  EXPECT_FALSE(ConvertDosFile(dir / "missing.txt", dir / "win.txt"));
  EXPECT_EQ(RunFlags.AbortFlag, 1);
  EXPECT_EQ(TempDir::Read(dir / "win.txt"), "\n");
}

// A failed conversion names the file that failed and the system's reason, and leaves the
// target as it was.
TEST_F(FileOpsTest, ConvertDosFileSaysWhichFileFailedAndWhy) {
  TempDir::Write(dir / "dos.txt", "Zeile\n");
  std::filesystem::create_directory(dir / "ordner.txt");
  struct Case {
    std::string source, target, why;
  };
  const Case cases[] = {
      {dir / "fehlt.txt", dir / "win.txt", dir / "fehlt.txt" + ": No such file or directory"},
      {dir / "dos.txt", dir / "ordner.txt", dir / "ordner.txt" + ": Is a directory"},
      {dir / "dos.txt", dir / "kein/win.txt", dir / "kein/win.txt" + ": No such file or directory"},
  };
  for (const Case& c : cases) {
    RunFlags.AbortFlag = 0;
    std::string why;
    EXPECT_FALSE(ConvertDosFile(c.source, c.target, &why)) << c.target;
    EXPECT_EQ(why, c.why);
    EXPECT_EQ(RunFlags.AbortFlag, 1);
  }
  EXPECT_TRUE(std::filesystem::is_directory(dir / "ordner.txt"));
  EXPECT_EQ(dir.EntryCount(), 2);  // no temporary file left beside the targets
}

TEST_F(FileOpsTest, AtomicWriteReplacesWholeAndKeepsMode) {
  const std::string f = dir / "cfg";
  TempDir::Write(f, "old");
  ::chmod(f.c_str(), 0640);
  EXPECT_EQ(WriteFileAtomically(f, "new content"), 0);
  EXPECT_EQ(TempDir::Read(f), "new content");
  struct stat st;
  ASSERT_EQ(::stat(f.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  EXPECT_EQ(dir.EntryCount(), 1);

  // Through a symbolic link the linked file is replaced, the link stays.
  const std::string link = dir / "link";
  std::filesystem::create_symlink(f, link);
  EXPECT_EQ(WriteFileAtomically(link, "via link"), 0);
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_EQ(TempDir::Read(f), "via link");
}

TEST_F(FileOpsTest, InterruptedWriteLeavesTheOldFile) {
  const std::string f = dir / "data.vyr";
  TempDir::Write(f, "old");
  {
    AtomicFileWriter w;
    ASSERT_TRUE(w.Open(f));
    ASSERT_TRUE(w.Write("half of the new"));
    ASSERT_TRUE(w.Flush());
    EXPECT_EQ(TempDir::Read(f), "old");
  }  // destroyed without Commit
  EXPECT_EQ(TempDir::Read(f), "old");
  EXPECT_EQ(dir.EntryCount(), 1);
}

TEST_F(FileOpsTest, WriteFailureLeavesTheOldFile) {
  // The file-size limit makes the write fail in the kernel, like a full disk.
  const std::string f = dir / "data.vyr";
  TempDir::Write(f, "old");
  auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit saved;
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  rlimit small = saved;
  small.rlim_cur = 1000;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  const int err = WriteFileAtomically(f, std::string(200000, 'x'));
  ::setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, old_handler);
  EXPECT_NE(err, 0);
  EXPECT_EQ(TempDir::Read(f), "old");
  EXPECT_EQ(dir.EntryCount(), 1);
}

// A killed writer leaves its temporary file; the next write of the same target removes it,
// but never the file of a writer that is still at work.
TEST_F(FileOpsTest, NextWriteRemovesWhatAKilledWriterLeft) {
  const std::string f = dir / "report.txt";
  const std::string dead = NewFilePrefix(f) + "Qx81zz";
  TempDir::Write(dead, "half a report");
  AtomicFileWriter live;
  ASSERT_TRUE(live.Open(f));
  ASSERT_NE(live.TempPath(), dead);

  EXPECT_EQ(WriteFileAtomically(f, "whole"), 0);
  EXPECT_FALSE(std::filesystem::exists(dead));
  EXPECT_TRUE(std::filesystem::exists(live.TempPath()));
  EXPECT_EQ(TempDir::Read(f), "whole");
  live.Discard();
  EXPECT_EQ(dir.EntryCount(), 1);
}

// Another writer of the same target that starts just while this one delivers (two batch
// runs of one project) must not take its new file for a leftover: the file keeps its
// writer's lock until it carries the target's name.
TEST_F(FileOpsTest, WriterStartingDuringADeliveryLeavesItsFileAlone) {
  const std::string f = dir / "report.txt";
  struct OtherWriterAtRename : FileIo {
    std::string target;
    bool other_opened = false;
    OtherWriterAtRename() { SetFileIo(this); }
    ~OtherWriterAtRename() override { SetFileIo(nullptr); }
    int Rename(const std::string& from, const std::string& to) override {
      if (!other_opened) {
        other_opened = true;
        AtomicFileWriter other;  // its Open clears what no live writer holds
        other.Open(target);
      }
      return FileIo::Rename(from, to);
    }
  } io;
  io.target = f;
  EXPECT_EQ(WriteFileAtomically(f, "whole"), 0);
  EXPECT_TRUE(io.other_opened);
  EXPECT_EQ(TempDir::Read(f), "whole");
  EXPECT_EQ(dir.EntryCount(), 1);
}

// A target that is no regular file is never opened: a FIFO without a reader would make the
// open wait for ever, a device would take the bytes. The FIFO has a reader here, so that a
// writer that opened it would return and write instead of hanging the test.
TEST_F(FileOpsTest, TargetsThatAreNoRegularFileAreRefusedUnopened) {
  TempDir dir;
  const std::string fifo = dir / "P.txt";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  const std::string sub = dir / "P.dxf";
  std::filesystem::create_directory(sub);
  const std::string link_to_device = dir / "P.igs";
  std::filesystem::create_symlink("/dev/null", link_to_device);
  struct Case {
    std::string target;
    int err;
    std::string reason;
  } cases[] = {
      {fifo, EINVAL, std::string("ist keine gewöhnliche Datei"_cp437)},
      {"/dev/null", EINVAL, std::string("ist keine gewöhnliche Datei"_cp437)},
      {link_to_device, EINVAL, std::string("ist keine gewöhnliche Datei"_cp437)},
      {sub, EISDIR, ""},  // a directory: the writers' messages say it themselves
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WriteFileAtomically(c.target, "x"), c.err) << c.target;
    EXPECT_EQ(RefusedTargetReason(c.target), c.reason) << c.target;
    TSharedTextFile f;
    f.Assign(c.target);
    EXPECT_EQ(f.Rewrite(), c.err) << c.target;
    EXPECT_FALSE(f.IsOpen()) << c.target;
  }
  char byte;
  EXPECT_EQ(::read(reader, &byte, 1), 0);  // no writer ever opened it
  ::close(reader);
  EXPECT_TRUE(std::filesystem::is_fifo(fifo));
  EXPECT_TRUE(std::filesystem::is_character_file("/dev/null"));
  EXPECT_EQ(RefusedTargetReason(dir / "neu.txt"), "");
  // Only the printer port is written in place, through its own open.
  TSharedTextFile printer;
  printer.Assign("/dev/null");
  EXPECT_EQ(printer.RewriteDevice(), 0);
  printer.Put("x");
  EXPECT_EQ(printer.Close(), 0);
  printer.Assign(dir / "kein-drucker");
  EXPECT_EQ(printer.RewriteDevice(), ENODEV);
}

// A link planted by another user in /tmp or the like must not make us overwrite the file it
// names (think of an export run by root); a link of our own there, or another's in a
// directory of our own, is followed as before.
TEST_F(FileOpsTest, AnotherUsersLinkInAWorldWritableStickyDirectoryIsRefused) {
  if (::geteuid() != 0) GTEST_SKIP() << "a link owned by another user needs the superuser";
  TempDir dir;
  const std::string victim = dir / "victim.cfg";
  TempDir::Write(victim, "alt");
  const std::string shared = dir / "shared";
  const std::string own = dir / "own";
  std::filesystem::create_directory(shared);
  std::filesystem::create_directory(own);
  ASSERT_EQ(::chmod(shared.c_str(), 01777), 0);
  constexpr uid_t kOther = 65534;
  struct Case {
    std::string link;
    uid_t owner;
    int err;
  } cases[] = {
      {shared + "/P.txt", kOther, EPERM},
      {shared + "/mine.txt", 0, 0},
      {own + "/P.txt", kOther, 0},
  };
  for (const Case& c : cases) {
    TempDir::Write(victim, "alt");
    std::filesystem::create_symlink(victim, c.link);
    ASSERT_EQ(::lchown(c.link.c_str(), c.owner, c.owner), 0);
    EXPECT_EQ(WriteFileAtomically(c.link, "neu"), c.err) << c.link;
    EXPECT_EQ(TempDir::Read(victim), c.err == 0 ? "neu" : "alt") << c.link;
    EXPECT_EQ(RefusedTargetReason(c.link).empty(), c.err == 0) << c.link;
  }
  EXPECT_EQ(RefusedTargetReason(shared + "/P.txt"),
            std::string("ist ein Verweis eines anderen Benutzers in einem für alle "
                        "beschreibbaren Verzeichnis"_cp437));
}

}  // namespace
