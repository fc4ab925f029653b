#include "base/forms/translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

QTranslator* InstallGermanTranslations(QCoreApplication& app) {
  // qt_de pulls in qtbase_de and the other modules' files of the folder.
  auto* translator = new QTranslator(&app);
  if (!translator->load(QStringLiteral("qt_de"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
      !QCoreApplication::installTranslator(translator)) {
    delete translator;
    return nullptr;
  }
  return translator;
}
