#pragma once
// Questions the program asks about its machine: the program and documents folders, the temporary
// folder, its own version, the system version and the process word size. Plain functions, no state.
#include <QString>

namespace SystemInfo {

// The folder of the program file, without a trailing separator.
QString programFolder();

// The folder of the databases, without a trailing separator: "data" beside the program (the build,
// or a copy kept together); for an installed program ("bin" beside "share/velna/data") the user's own
// data folder, which prepareDataFolder() fills.
QString dataFolder();
// For an installed program: copies each shipped database missing from the user's data folder there,
// writable by the user; an existing file is never touched. False when a copy failed.
bool prepareDataFolder();

// The user's documents folder, without a trailing separator.
QString myDocFolderPath();

// The temporary folder with a trailing "/", so a file name can be appended to it directly.
QString tmpFolderPath();

// The product version the program was built as ("1.0.0"); the manual backup names its file with it.
QString productVersion();

struct Version {
    int major = 0;
    int minor = 0;
    int build = 0;
};

// The running system's version: Windows' own numbers there, the kernel's elsewhere. Parts that cannot
// be read stay 0.
Version winVer();
// Parses "6.1.0-18-amd64" style text: up to three leading numbers separated by dots.
Version parseVersion(const QString& text);

// A 32-bit build running on a 64-bit system of the same family.
bool isWow64();

// With TZ unset, the GNU C library looks at /etc/localtime again on every local-time conversion (a
// file system call for each date a list reads); naming that same file in TZ lets it read the zone
// once. Changes nothing where TZ is set or on other C libraries. The sql library calls it as it loads.
void holdLocalTimeZone();

}  // namespace SystemInfo
