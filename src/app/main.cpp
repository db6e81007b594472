// Program entry: one running copy per user, fixed date formats, the splash while the data modules and
// the main window are created, then the event loop until the main window closes.
#include "AppModules.h"
#include "Fmain.h"
#include "Fsplash.h"

#include <controls/MessageBox.h>
#include <platform/DateFormat.h>
#include <platform/SingleInstance.h>

#include <QApplication>
#include <QDebug>
#include <QFont>
#include <QFontDatabase>
#include <exception>

namespace {

// Japanese text in the Japanese forms of the CJK glyphs, whatever the desktop's language.
void useJapaneseFont(QApplication& app)
{
    const QString jp = QStringLiteral("Noto Sans CJK JP");
    if (!QFontDatabase::families().contains(jp))
        return;
    QFont f = app.font();
    f.setFamilies({f.family(), jp});
    app.setFont(f);
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("HOLVEX"));
    QApplication::setApplicationName(QStringLiteral("VELNA"));

    // Before any window: a second copy only asks the running one to come forward.
    SingleInstance guard;
    if (guard.start() == SingleInstance::Role::Second)
        return 0;
    QObject::connect(&guard, &SingleInstance::raiseRequested, [] {
        if (F_main)
            F_main->restoreApplication();
    });

    DateFormat::install();
    useJapaneseFont(app);
    QApplication::setWindowIcon(TF_splash::productIcon());

    auto* splash = new TF_splash;
    splash->MakeSplash();
    try {
        CreateDataModules();
        new TF_main;
    } catch (const std::exception& e) {
        delete splash;
        qCritical() << "start-up failed:" << e.what();
        Msg::error(QString::fromLocal8Bit(e.what()));
        delete F_main;
        FreeDataModules();
        return 1;
    }
    delete splash;

    int rc = 0;
    if (F_main->ShowMainForm) {
        F_main->show();
        rc = QApplication::exec();
    }
    delete F_main;
    FreeDataModules();
    return rc;
}
