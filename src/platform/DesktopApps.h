#pragma once
// The desktop's program for a file type, found in the desktop's own tables (the freedesktop.org
// rules): the defaults of the mimeapps.list files (the desktop's own before the general one, the
// user's before the system's), then their added associations and the programs whose desktop entry
// declares the type, less the removed associations. Found here rather than by asking xdg-mime, which
// answers nothing when no default is set or no cache of the entries was built although a program
// declares the type. The program is started with the file as its own argument, never through a shell.
#include <QString>
#include <QStringList>

#include <optional>

namespace DesktopApps {

// Where the tables are read: the XDG folders by the environment (XDG_CONFIG_HOME, XDG_CONFIG_DIRS,
// XDG_DATA_HOME, XDG_DATA_DIRS, XDG_CURRENT_DESKTOP) unless a test gives its own.
struct Places {
    QStringList configDirs;  // in precedence order
    QStringList dataDirs;    // in precedence order; their "applications" folders hold the entries
    QStringList desktops;    // lower case, "xfce", "gnome"
    static Places fromEnvironment();
};

struct Launch {
    QString desktopId;  // "libreoffice-calc.desktop"
    QString program;
    QStringList arguments;
};

// The program for the type with the file in its command line; nullopt when the desktop names none.
std::optional<Launch> handlerFor(const QString& mimeType, const QString& path, const Places& places);
// The same for a file by its name's type (the file's content is not read: a workbook is a zip).
std::optional<Launch> handlerFor(const QString& path, const Places& places = Places::fromEnvironment());
// Starts the desktop's program for the file, detached; false when there is none or it did not start.
bool open(const QString& path, const Places& places = Places::fromEnvironment());
// The desktop's program that shows a folder (its file manager, by the type inode/directory); nullopt
// when it names none.
std::optional<Launch> folderHandler(const QString& folder, const Places& places = Places::fromEnvironment());
// Shows the folder in it, detached; false when there is none or it did not start.
bool openFolder(const QString& folder, const Places& places = Places::fromEnvironment());

}  // namespace DesktopApps
