// The toolkit's own texts (buttons of the standard boxes, file dialogs) in German, as the
// rest of the program speaks.
#pragma once

class QCoreApplication;
class QTranslator;

// Installs Qt's German translations from the toolkit's translation folder; the translator
// (owned by app), or nullptr when the files are not there (the standard dialogs then stay
// in English).
QTranslator* InstallGermanTranslations(QCoreApplication& app);
