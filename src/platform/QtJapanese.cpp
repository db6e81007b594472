/*
 * Looks for Qt's Japanese catalogue in two folders in turn and installs the first one that loads.
 */
#include "QtJapanese.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLoggingCategory>
#include <QTranslator>

Q_LOGGING_CATEGORY(lcQtJapanese, "velna.translations", QtWarningMsg)

namespace QtJapanese {

bool install(QCoreApplication& app)
{
    // Set only on success, so a failed call can be repeated later, while a repeated successful one
    // adds no second translator.
    static QTranslator* installed = nullptr;
    if (installed)
        return true;
    // Beside the program first (an installation that brings its own), then Qt's own folder.
    const QStringList folders{QCoreApplication::applicationDirPath() + QStringLiteral("/translations"),
                              QLibraryInfo::path(QLibraryInfo::TranslationsPath)};
    auto* t = new QTranslator(&app);
    for (const QString& folder : folders) {
        if (t->load(QStringLiteral("qtbase_ja"), folder) && QCoreApplication::installTranslator(t)) {
            installed = t;
            return true;
        }
    }
    // Nothing was installed, so the translator need not wait for the application to free it.
    delete t;
    qCInfo(lcQtJapanese) << "Qt's Japanese texts not found in" << folders;
    return false;
}

}  // namespace QtJapanese
