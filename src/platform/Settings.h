#pragma once
// The settings store (QSettings "HOLVEX"/"VELNA", subkeys as groups such as "Kankyo/EnterColor") and the
// program-wide settings read from it. Nothing here throws; a value of the wrong kind reads as its default.
#include <platform/Colors.h>
#include <platform/ConnectionString.h>

#include <QRect>
#include <QSettings>
#include <QString>
#include <QStringList>
#include <array>
#include <memory>
#include <optional>

namespace Settings {

// A handle on the store; every screen opens its own and uses its subkey as a group.
std::unique_ptr<QSettings> open();

// An integer value as the store holds it; missing, or not an integer (text on a store that keeps
// types, text that is not a whole number elsewhere), gives nullopt. 32-bit values wrap as in the
// registry ("4278190085" is $FF000005).
std::optional<qint32> readInteger(const QSettings& s, const QString& key);
qint32 readInteger(const QSettings& s, const QString& key, qint32 fallback);

// A flag string: missing or empty gives the fallback; otherwise set only when exactly "True".
bool readFlag(const QSettings& s, const QString& key, bool fallback);
void writeFlag(QSettings& s, const QString& key, bool value);
inline QString flagText(bool value) { return value ? QStringLiteral("True") : QStringLiteral("False"); }

// A Boolean kept as an integer (0 false, anything else true); missing or not an integer: fallback.
bool readBoolean(const QSettings& s, const QString& key, bool fallback);
void writeBoolean(QSettings& s, const QString& key, bool value);

// A report's paper size: exactly "A4" is A4; any other text, or none, is B4.
bool isA4(const QSettings& s, const QString& key);

// A window position kept as "Top" and "Left" of a screen's subkey; nullopt unless both read as integers.
std::optional<QPoint> readPosition(const QSettings& s, const QString& group);
void writePosition(QSettings& s, const QString& group, const QPoint& topLeft);

// The list and picker windows whose saved positions the settings dialog can forget, in its order.
const QStringList& positionedWindowKeys();

// Deletes "Top" and "Left" of those windows; their sizes and other values stay.
void forgetWindowPositions();

}  // namespace Settings

// The program-wide settings: "Path", "Kankyo" and "PColor". The main window owns one instance, loads it
// at start-up and exposes the members under their names; the settings dialog changes members and then
// saves; screens that own a value write it back with saveValue(name).
class ProgramSettings {
public:
    // "Path"
    QString DBPath;      // default: program folder + data/DATA.FDB, written back by load()
    QString ZIPPath;     // default: program folder + data/ZIP/ZIP.FDB, written back by load()
    QString SAMPLEPath;  // default: program folder + data/SAMPLE.FDB, written back by its owner
    QString BACKUPPath;  // default: documents + VELNA/backup, not written back
    QString GRIDPass;    // default: documents + VELNA/grids, not written back
    QString GBAKPath;    // no default: empty means "look for the tool"
    QString OS_BIT;      // default "64bit" when DBPath contains "Program Files (x86)", else "32bit"

    // SV_IP1..SV_IP4, SV_NAME, SV_CONNECT, SV_PROTOCOL from "Path"; Server from "Kankyo".
    ServerSettings server;

    // "Kankyo" flags
    bool GridSave = true;
    bool ShowHint = true;
    bool AutoBackUp = true;
    bool AutoRefresh = false;
    bool DataSelectFlg = true;
    bool MenuTab = true;
    bool UseSeikyusyo = true;
    bool ShiiretyoKaiPage = true;
    bool UriagetyoKaiPage = true;
    bool UriagetyoZeinukiFlg = false;
    bool EnterKeyCopyFlg = true;
    bool SeikyuTaxRitsuOutFlg = true;
    bool ExcelFormatCurrFlg = false;
    bool CalcNetSeikyuFlg = true;
    bool SUB_FOLDER_UNION_FLG = true;

    // "Kankyo" choices
    QString HaifuTaxFlg = QStringLiteral("税込");         // "税込" or "税抜"
    QString AutoBackUpDisplay = QStringLiteral("最小化");  // "表示", "最小化" or "非表示"

    // "Kankyo" integers
    qint32 TyohyoTotalColor = 0;  // palette number of printed total rows, not a TColor
    TColor TitleFromColor = 0x808080;
    TColor TitleColor = 0x4D4D4D;
    TColor TitleFontColor = 0xFFFFFF;
    TColor ReadOnlyColor = 0xE8E8E8;
    TColor GridColor = 0xF2F2F2;
    TColor EnterColor = 0x88FCFF;
    TColor InsRecColor = 0xEEEFFF;
    TColor InsRecChkColor = 0xD3F4FE;
    TColor RecChkColor = 0xDDFFEC;
    TColor RecSumColor = 0xFFE8F2;
    TColor RecSumChkColor = 0xFFE8F2;
    TColor ColKColor = Colors::clWindow;
    TColor ColSColor = Colors::clWindow;
    TColor ColNColor = Colors::clWindow;
    TColor ColGColor = Colors::clWindow;
    TColor SelectGridBorderColor = 0xE8A766;
    TColor SelectGridColor = 0xFFE8D1;
    qint32 BackUpCountMax = 50;
    qint32 GraphPerPage = 8;
    qint32 GraphHeight = 18;
    qint32 GRAPH_A4_YOKO = 270;
    qint32 GRAPH_A4_TATE = 180;
    qint32 GRAPH_B4_YOKO = 340;
    qint32 GRAPH_B4_TATE = 230;
    bool GRAPH_FIRST_FLG = false;  // kept as an integer
    bool NIPPO_TANKA_FLG = true;   // kept as an integer

    // "PColor": ColorA..ColorP, six hexadecimal digits BBGGRR each, "FFFFFF" when empty.
    std::array<QString, 16> PColor;

    // Not stored: the border of gradient panels follows the desktop's active border colour.
    TColor PanelBorderColor = Colors::clActiveBorder;

    ProgramSettings();

    // Reads "Path", "Kankyo" and "PColor"; empty strings and unreadable integers take their defaults.
    // DBPath and ZIPPath defaults are written to the store; no other default is.
    void load();
    void load(QSettings& s);

    // Writes what the settings dialog edits: the server and backup values of "Path", the options,
    // the six interface colours, chart sizes and backup values of "Kankyo", and "PColor".
    void save() const;
    void save(QSettings& s) const;

    // Writes one value by its name ("SAMPLEPath", "UseSeikyusyo", "ColKColor", "ColorA" …); false for
    // an unknown name.
    bool saveValue(const QString& name) const;
    bool saveValue(QSettings& s, const QString& name) const;

    // The custom colours of the colour dialog, in the order ColorA..ColorP (white for unreadable text).
    QList<QColor> customColors() const;
    void setCustomColors(const QList<QColor>& colours);  // the first sixteen; members only

    // Convenience for painting.
    static QColor color(TColor c) { return Colors::toQColor(c); }

    // The defaults a fresh store gives.
    static QString defaultDBPath();
    static QString defaultZIPPath();
    static QString defaultSAMPLEPath();
    static QString defaultBACKUPPath();
    // Whether folder can take backups now. The default folder is made when it is missing (a fresh
    // install has none); a folder the user chose must exist already.
    static bool backupFolderReady(const QString& folder);
    static QString defaultGRIDPass();
    static QString defaultOS_BIT(const QString& dbPath);

    // "32bit" turns every "\Program Files (x86)\" into "\Program Files\", "64bit" the reverse
    // (case-sensitive; "/" separators likewise); any other word changes nothing.
    static QString pathForOsBit(const QString& path, const QString& osBit);
    // Rewrites the stored DBPath, SAMPLEPath and ZIPPath for OS_BIT and the members with them.
    void rewritePathsForOsBit();

    // Values read when needed rather than at start-up.
    static QString readZIPURL();               // empty: use the built-in address
    static void writeZIPURL(const QString& url);
    static qint32 readBackUpCount();           // 1 when missing or not an integer
    static void writeBackUpCount(qint32 n);
    static QString readGBAKPath();
    static void writeGBAKPath(const QString& path);
    // "Kankyo/LogonFallbackPassword": the password the log-on accepts for an account that has none,
    // kept as a hash (see PasswordHash); missing or empty gives the hash of the built-in default.
    static QString readLogonFallbackPassword();
    static void writeLogonFallbackPassword(const QString& hashed);
    static QString defaultLogonFallbackPassword();

    // Main window placement. nullopt: place it on the work area (first start, "FirstTime" not yet
    // "False", or a value of "Fmain" unreadable). A first start writes "FirstTime" = "False".
    static std::optional<QRect> loadMainWindowRect();
    // At shutdown: a maximised window only writes State "wsMaximized"; otherwise "wsNormal" and its
    // Top, Left, Width and Height (the window's own area, without the frame).
    static void saveMainWindowState(bool maximised, const QRect& place);
};
