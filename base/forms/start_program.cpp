#include "base/forms/start_program.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

namespace {

// Program names and arguments are bytes; the file system takes them as they are.
QString FromBytes(const std::string& s) {
  return QString::fromLocal8Bit(s.data(), static_cast<qsizetype>(s.size()));
}

}  // namespace

int StartDetachedProgram(const std::string& program, const std::vector<std::string>& args) {
  QString path = FromBytes(program);
  if (!path.contains('/')) path = QStandardPaths::findExecutable(path);
  const QFileInfo info(path);
  if (path.isEmpty() || !info.isFile() || !info.isExecutable()) return 2;
  QStringList list;
  for (const auto& a : args) list << FromBytes(a);
  QProcess process;
  process.setProgram(info.absoluteFilePath());
  process.setArguments(list);
  // Nobody waits for the program.
  if (process.startDetached()) return 0;
  return 4 + static_cast<int>(process.error());
}
