#include "base/demo_text.h"

#include "base/fileops.h"
#include "base/numfmt.h"
#include "base/prompt_ui.h"
#include "base/shared_state.h"
#include "base/strutil.h"
#include "base/textfile.h"

std::string DemoText;
char DemoControl1 = '0', DemoControl2 = '0';

std::string DemoTextFileName() {
  return AddSlash(Directories.PltDir) + ProgramIdentity.FileStem.str() + ".dem";
}

void ReadDemoText(std::uint16_t n, char& c1, char& c2, std::string& text) {
  const std::string file = DemoTextFileName();
  SharedTextFile.Assign(file);
  if (SharedTextFile.Reset() != 0) {
    text = "Demosteuerdatei " + file + " nicht gefunden !";
  } else {
    std::string line;
    const long skip = 2 + 4L * (n < 1 ? 0 : n - 1);
    for (long i = 0; i < skip && !SharedTextFile.Eof(); ++i) ReadLine(line);
    if (n < 1 || SharedTextFile.Eof()) {
      c1 = c2 = '0';
      text = "Demotext Nr." + IntStr(n) + " nicht vorhanden !";
    } else {
      ReadLine(line);  // title
      ReadLine(line);
      c1 = line.size() > 0 ? line[0] : ' ';
      c2 = line.size() > 1 ? line[1] : ' ';
      ReadLine(text);
    }
    SharedTextFile.Close();
  }
  DemoText = text;
  DemoControl1 = c1;
  DemoControl2 = c2;
}

void ShowDosMessage(std::string_view text) {
  Ui().Message(DosToAnsi(ProgramIdentity.ProgramName.str()), DosToAnsi(text));
}
