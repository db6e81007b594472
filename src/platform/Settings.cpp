/*
 * Reads and writes the program's persistent settings, through small typed helpers and through
 * tables that tie each stored key to a member of ProgramSettings. load() walks the tables to fill
 * the members and then puts defaults in place of empty strings; save() passes a fixed list of
 * names to saveValue(), which finds the row and writes the value in the form load() expects.
 * Functions without a QSettings argument open the store themselves. Window positions, the main
 * window's place and a few single values bypass the tables and go straight to the store.
 */
#include "Settings.h"

#include "SystemInfo.h"

#include <QDir>
#include <QFileInfo>
#include <limits>

namespace Settings {

std::unique_ptr<QSettings> open()
{
    return std::make_unique<QSettings>(QStringLiteral("HOLVEX"), QStringLiteral("VELNA"));
}

// Gives the value as 32 bits, or nothing when the key is missing, the type is neither an integer
// nor usable text, or the number does not fit. Callers can thus tell "not stored" from a stored 0.
std::optional<qint32> readInteger(const QSettings& s, const QString& key)
{
    const QVariant v = s.value(key);
    if (!v.isValid())
        return std::nullopt;
    qlonglong n = 0;
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        n = v.toLongLong();
        break;
    case QMetaType::QString: {
        // The registry keeps types: a string there is not an integer, whatever it says. Text files
        // keep none, so there the text must be a whole number.
#ifdef Q_OS_WIN
        if (s.format() == QSettings::NativeFormat)
            return std::nullopt;
#endif
        bool ok = false;
        // Base 10 is fixed, so "0x10" is refused and "010" reads as 10.
        n = v.toString().toLongLong(&ok, 10);
        if (!ok)
            return std::nullopt;
        break;
    }
    default:
        return std::nullopt;
    }
    // The range spans both signed and unsigned 32-bit numbers, from -2147483648 to 4294967295,
    // because a store may hand back the same 32 bits in either form.
    if (n < std::numeric_limits<qint32>::min() || n > qlonglong(std::numeric_limits<quint32>::max()))
        return std::nullopt;
    // Going through quint32 keeps the low 32 bits: 4294967295 becomes -1, and -1 stays -1.
    return qint32(quint32(n));
}

qint32 readInteger(const QSettings& s, const QString& key, qint32 fallback)
{
    // The fallback also replaces a value that is present but unreadable, not just a missing one.
    return readInteger(s, key).value_or(fallback);
}

// The fallback serves only a missing or empty value. Any other text than exactly "True" reads as
// false, so "true" and "1" are false even where the fallback is true.
bool readFlag(const QSettings& s, const QString& key, bool fallback)
{
    const QString text = s.value(key).toString();
    if (text.isEmpty())
        return fallback;
    return text == QLatin1String("True");
}

void writeFlag(QSettings& s, const QString& key, bool value)
{
    s.setValue(key, flagText(value));
}

// Kept as a number, unlike readFlag(): any integer other than 0 is true, and a text such as "True"
// is no integer and gives the fallback.
bool readBoolean(const QSettings& s, const QString& key, bool fallback)
{
    const std::optional<qint32> v = readInteger(s, key);
    return v ? *v != 0 : fallback;
}

void writeBoolean(QSettings& s, const QString& key, bool value)
{
    s.setValue(key, value ? 1 : 0);
}

bool isA4(const QSettings& s, const QString& key)
{
    return s.value(key).toString() == QLatin1String("A4");
}

// Both coordinates must be readable; half a position counts as none, so the caller never places a
// window by one stored and one invented coordinate.
std::optional<QPoint> readPosition(const QSettings& s, const QString& group)
{
    const std::optional<qint32> top = readInteger(s, group + QLatin1String("/Top"));
    const std::optional<qint32> left = readInteger(s, group + QLatin1String("/Left"));
    if (!top || !left)
        return std::nullopt;
    // QPoint takes x first, so left comes before top, the reverse of the reading order above.
    return QPoint(*left, *top);
}

void writePosition(QSettings& s, const QString& group, const QPoint& topLeft)
{
    s.setValue(group + QLatin1String("/Top"), topLeft.y());
    s.setValue(group + QLatin1String("/Left"), topLeft.x());
}

// These are the group names under which positions are stored. forgetWindowPositions() clears only
// the groups listed here, so a window that stores its position under another name keeps it.
const QStringList& positionedWindowKeys()
{
    static const QStringList keys = {
        QStringLiteral("Fcust_list"),        QStringLiteral("Fcalender"),         QStringLiteral("Fhinmei_list1"),
        QStringLiteral("Fg_syozoku_list"),   QStringLiteral("Fc_syozoku_list"),   QStringLiteral("Fgyosya_list"),
        QStringLiteral("Fzaishitsu_list"),   QStringLiteral("Fkoji_list"),        QStringLiteral("Fkosyu_list"),
        QStringLiteral("Fseikyu_rireki"),    QStringLiteral("Fukeoi_list"),       QStringLiteral("Fnyukin_kubun_list"),
        QStringLiteral("Fminyukin_list"),    QStringLiteral("Fukete_list"),       QStringLiteral("Fhojo_kamoku_list"),
        QStringLiteral("Fsaimoku_list"),     QStringLiteral("Ftani_list"),        QStringLiteral("Fk_kubun_list"),
        QStringLiteral("Fs_hinmei_list"),    QStringLiteral("Fnohinsaki_list"),   QStringLiteral("Fshiki_list"),
        QStringLiteral("Fbikou_list"),       QStringLiteral("F_preview_vb"),      QStringLiteral("F_kosyu_name_list"),
        QStringLiteral("Fdensai_list"),      QStringLiteral("Fjyutyu_kubun_list"), QStringLiteral("F_k_name_list"),
    };
    return keys;
}

void forgetWindowPositions()
{
    const auto s = open();
    for (const QString& key : positionedWindowKeys()) {
        // Only the two coordinates go; other values in the same group remain.
        s->remove(key + QLatin1String("/Top"));
        s->remove(key + QLatin1String("/Left"));
    }
}

}  // namespace Settings

namespace {

using PS = ProgramSettings;

QString nativeJoin(const QString& folder, const QString& relative)
{
    return QDir::toNativeSeparators(QDir(folder).filePath(relative));
}

// One row per stored value: its key, how it is kept, where the member is and what replaces an empty
// or unreadable value.
struct TextEntry {
    // Exactly one of member and server is set in each row. ref() tests only member, so a row with
    // both null would go through a null member pointer.
    const char* key;
    QString PS::*member;              // or, for the server values,
    QString ServerSettings::*server;  // a member of ProgramSettings::server
    QString (*fallback)(const PS&);   // nullptr: empty stays empty
    // When true, load() also stores the default it filled in, so code that reads the key directly
    // finds it too.
    bool writeBackDefault;

    QString& ref(PS& p) const { return member ? p.*member : p.server.*server; }
    const QString& ref(const PS& p) const { return member ? p.*member : p.server.*server; }
};

// A truth value kept as text by readFlag() and writeFlag(). BoolEntry looks alike but is kept as 1
// or 0, and neither reader understands the other's form: a stored 1 read as a flag is false.
// Moving a row between the two tables would therefore lose users' stored choices.
struct FlagEntry {
    const char* key;
    bool PS::*member;
    bool fallback;
};

// Kept as a plain integer; the fallback stands in for a missing, unreadable or out-of-range value,
// while a stored 0 is respected.
struct IntEntry {
    const char* key;
    qint32 PS::*member;
    qint32 fallback;
};

struct BoolEntry {
    const char* key;
    bool PS::*member;
    bool fallback;
};

QString constant(const char* utf8) { return QString::fromUtf8(utf8); }

// In the order of reading: DBPath comes before OS_BIT, whose default looks at it.
const TextEntry kTexts[] = {
    {"Path/DBPath", &PS::DBPath, nullptr, [](const PS&) { return PS::defaultDBPath(); }, true},
    {"Path/ZIPPath", &PS::ZIPPath, nullptr, [](const PS&) { return PS::defaultZIPPath(); }, true},
    {"Path/SAMPLEPath", &PS::SAMPLEPath, nullptr, [](const PS&) { return PS::defaultSAMPLEPath(); }, false},
    {"Path/BACKUPPath", &PS::BACKUPPath, nullptr, [](const PS&) { return PS::defaultBACKUPPath(); }, false},
    {"Path/GRIDPass", &PS::GRIDPass, nullptr, [](const PS&) { return PS::defaultGRIDPass(); }, false},
    {"Path/GBAKPath", &PS::GBAKPath, nullptr, nullptr, false},
    {"Path/SV_IP1", nullptr, &ServerSettings::SV_IP1, [](const PS&) { return constant("127"); }, false},
    {"Path/SV_IP2", nullptr, &ServerSettings::SV_IP2, [](const PS&) { return constant("0"); }, false},
    {"Path/SV_IP3", nullptr, &ServerSettings::SV_IP3, [](const PS&) { return constant("0"); }, false},
    {"Path/SV_IP4", nullptr, &ServerSettings::SV_IP4, [](const PS&) { return constant("1"); }, false},
    {"Path/SV_NAME", nullptr, &ServerSettings::SV_NAME, [](const PS&) { return constant("localhost"); }, false},
    {"Path/SV_CONNECT", nullptr, &ServerSettings::SV_CONNECT, [](const PS&) { return constant("IP"); }, false},
    {"Path/SV_PROTOCOL", nullptr, &ServerSettings::SV_PROTOCOL, [](const PS&) { return constant("TCP"); }, false},
    {"Path/OS_BIT", &PS::OS_BIT, nullptr, [](const PS& p) { return PS::defaultOS_BIT(p.DBPath); }, false},
    {"Kankyo/Server", nullptr, &ServerSettings::Server, [](const PS&) { return constant("False"); }, false},
    {"Kankyo/HaifuTaxFlg", &PS::HaifuTaxFlg, nullptr, [](const PS&) { return constant("税込"); }, false},
    {"Kankyo/AutoBackUpDisplay", &PS::AutoBackUpDisplay, nullptr, [](const PS&) { return constant("最小化"); }, false},
};

const FlagEntry kFlags[] = {
    {"Kankyo/GridSave", &PS::GridSave, true},
    {"Kankyo/ShowHint", &PS::ShowHint, true},
    {"Kankyo/AutoBackUp", &PS::AutoBackUp, true},
    {"Kankyo/AutoRefresh", &PS::AutoRefresh, false},
    {"Kankyo/DataSelectFlg", &PS::DataSelectFlg, true},
    {"Kankyo/MenuTab", &PS::MenuTab, true},
    {"Kankyo/UseSeikyusyo", &PS::UseSeikyusyo, true},
    {"Kankyo/ShiiretyoKaiPage", &PS::ShiiretyoKaiPage, true},
    {"Kankyo/UriagetyoKaiPage", &PS::UriagetyoKaiPage, true},
    {"Kankyo/UriagetyoZeinukiFlg", &PS::UriagetyoZeinukiFlg, false},
    {"Kankyo/EnterKeyCopyFlg", &PS::EnterKeyCopyFlg, true},
    {"Kankyo/SeikyuTaxRitsuOutFlg", &PS::SeikyuTaxRitsuOutFlg, true},
    {"Kankyo/ExcelFormatCurrFlg", &PS::ExcelFormatCurrFlg, false},
    {"Kankyo/CalcNetSeikyuFlg", &PS::CalcNetSeikyuFlg, true},
    {"Kankyo/SUB_FOLDER_UNION_FLG", &PS::SUB_FOLDER_UNION_FLG, true},
};

const IntEntry kInts[] = {
    {"Kankyo/TyohyoTotalColor", &PS::TyohyoTotalColor, 0},
    {"Kankyo/TitleFromColor", &PS::TitleFromColor, 0x808080},
    {"Kankyo/TitleColor", &PS::TitleColor, 0x4D4D4D},
    {"Kankyo/TitleFontColor", &PS::TitleFontColor, 0xFFFFFF},
    {"Kankyo/ReadOnlyColor", &PS::ReadOnlyColor, 0xE8E8E8},
    {"Kankyo/GridColor", &PS::GridColor, 0xF2F2F2},
    {"Kankyo/EnterColor", &PS::EnterColor, 0x88FCFF},
    {"Kankyo/InsRecColor", &PS::InsRecColor, 0xEEEFFF},
    {"Kankyo/InsRecChkColor", &PS::InsRecChkColor, 0xD3F4FE},
    {"Kankyo/RecChkColor", &PS::RecChkColor, 0xDDFFEC},
    {"Kankyo/RecSumColor", &PS::RecSumColor, 0xFFE8F2},
    {"Kankyo/RecSumChkColor", &PS::RecSumChkColor, 0xFFE8F2},
    {"Kankyo/ColKColor", &PS::ColKColor, Colors::clWindow},
    {"Kankyo/ColSColor", &PS::ColSColor, Colors::clWindow},
    {"Kankyo/ColNColor", &PS::ColNColor, Colors::clWindow},
    {"Kankyo/ColGColor", &PS::ColGColor, Colors::clWindow},
    {"Kankyo/SelectGridBorderColor", &PS::SelectGridBorderColor, 0xE8A766},
    {"Kankyo/SelectGridColor", &PS::SelectGridColor, 0xFFE8D1},
    {"Kankyo/BackUpCountMax", &PS::BackUpCountMax, 50},
    {"Kankyo/GraphPerPage", &PS::GraphPerPage, 8},
    {"Kankyo/GraphHeight", &PS::GraphHeight, 18},
    {"Kankyo/GRAPH_A4_YOKO", &PS::GRAPH_A4_YOKO, 270},
    {"Kankyo/GRAPH_A4_TATE", &PS::GRAPH_A4_TATE, 180},
    {"Kankyo/GRAPH_B4_YOKO", &PS::GRAPH_B4_YOKO, 340},
    {"Kankyo/GRAPH_B4_TATE", &PS::GRAPH_B4_TATE, 230},
};

const BoolEntry kBools[] = {
    {"Kankyo/GRAPH_FIRST_FLG", &PS::GRAPH_FIRST_FLG, false},
    {"Kankyo/NIPPO_TANKA_FLG", &PS::NIPPO_TANKA_FLG, true},
};

// What the settings dialog writes on OK (besides the database paths it rewrites for the word size).
const char* const kDialogValues[] = {
    "SV_PROTOCOL", "SV_CONNECT", "OS_BIT", "SV_NAME", "SV_IP1", "SV_IP2", "SV_IP3", "SV_IP4", "BACKUPPath",
    "Server", "AutoRefresh", "DataSelectFlg", "AutoBackUp", "BackUpCountMax", "AutoBackUpDisplay", "ShowHint",
    "TitleFromColor", "TitleColor", "TitleFontColor", "ReadOnlyColor", "GridColor", "EnterColor",
    "TyohyoTotalColor", "MenuTab", "UseSeikyusyo", "GridSave", "EnterKeyCopyFlg", "HaifuTaxFlg",
    "GraphPerPage", "GraphHeight", "GRAPH_A4_YOKO", "GRAPH_A4_TATE", "GRAPH_B4_YOKO", "GRAPH_B4_TATE",
    "GRAPH_FIRST_FLG", "NIPPO_TANKA_FLG", "SeikyuTaxRitsuOutFlg", "ExcelFormatCurrFlg", "CalcNetSeikyuFlg",
    "SUB_FOLDER_UNION_FLG",
};

const QString kWhite = QStringLiteral("FFFFFF");

// Index 0 gives "PColor/ColorA", index 2 "PColor/ColorC". The index must stay within the letters
// for the keys to remain readable.
QString pColorKey(int i)
{
    return QStringLiteral("PColor/Color") + QChar(QLatin1Char('A').unicode() + i);
}

// "UseSeikyusyo" matches "Kankyo/UseSeikyusyo".
bool sameName(const char* key, const QString& name)
{
    // Everything after the first "/" is compared and the group is ignored, so a name must be
    // unique across "Path", "Kankyo" and "PColor". With a duplicate, saveValue() would write only
    // the first row it meets.
    const QString k = QString::fromLatin1(key);
    return k.section(QLatin1Char('/'), 1) == name;
}

}  // namespace

// All custom colours start white, so customColors() gives usable colours even before load().
ProgramSettings::ProgramSettings()
{
    PColor.fill(kWhite);
}

QString ProgramSettings::defaultDBPath()
{
    return nativeJoin(SystemInfo::dataFolder(), QStringLiteral("DATA.FDB"));
}

QString ProgramSettings::defaultZIPPath()
{
    return nativeJoin(SystemInfo::dataFolder(), QStringLiteral("ZIP/ZIP.FDB"));
}

QString ProgramSettings::defaultSAMPLEPath()
{
    return nativeJoin(SystemInfo::dataFolder(), QStringLiteral("SAMPLE.FDB"));
}

QString ProgramSettings::defaultBACKUPPath()
{
    return nativeJoin(SystemInfo::myDocFolderPath(), QStringLiteral("VELNA/backup"));
}

// Tells whether backups can go to the folder, creating it only when it is the default one. A
// missing folder of any other name is reported as not ready and is not created.
bool ProgramSettings::backupFolderReady(const QString& folder)
{
    if (folder.isEmpty())
        return false;
    if (QFileInfo(folder).isDir())
        return true;
    // Both paths are brought to forward slashes and cleaned first, so ".../VELNA/backup/" and
    // ".../VELNA/backup" count as the same folder. Letter case still matters.
    const auto same = [](const QString& a, const QString& b) {
        return QDir::cleanPath(QDir::fromNativeSeparators(a)) == QDir::cleanPath(QDir::fromNativeSeparators(b));
    };
    if (!same(folder, defaultBACKUPPath()))
        return false;
    // mkpath() creates missing parent folders as well; the second test confirms that a folder is
    // really there afterwards.
    return QDir().mkpath(folder) && QFileInfo(folder).isDir();
}

QString ProgramSettings::defaultGRIDPass()
{
    return nativeJoin(SystemInfo::myDocFolderPath(), QStringLiteral("VELNA/grids"));
}

// Guesses the word size from where the database lies: a path containing "Program Files (x86)"
// gives "64bit", everything else, an empty path included, gives "32bit". pathForOsBit() applies
// the same pairing in the other direction.
QString ProgramSettings::defaultOS_BIT(const QString& dbPath)
{
    return dbPath.contains(QLatin1String("Program Files (x86)")) ? QStringLiteral("64bit") : QStringLiteral("32bit");
}

void ProgramSettings::load()
{
    const auto s = Settings::open();
    load(*s);
}

// Fills every member that has a table row, plus the custom colours. It can also write to the
// store, for defaults marked writeBackDefault.
void ProgramSettings::load(QSettings& s)
{
    // Strings first, then integers each on its own, then the defaults of the empty strings.
    for (const TextEntry& e : kTexts)
        e.ref(*this) = s.value(QLatin1String(e.key)).toString();
    for (const FlagEntry& e : kFlags)
        this->*e.member = Settings::readFlag(s, QLatin1String(e.key), e.fallback);
    for (const IntEntry& e : kInts)
        this->*e.member = Settings::readInteger(s, QLatin1String(e.key), e.fallback);
    for (const BoolEntry& e : kBools)
        this->*e.member = Settings::readBoolean(s, QLatin1String(e.key), e.fallback);

    for (const TextEntry& e : kTexts) {
        QString& value = e.ref(*this);
        // A row without a fallback, such as GBAKPath, may stay empty.
        if (!value.isEmpty() || !e.fallback)
            continue;
        // The fallback sees the members as filled so far. With no stored paths, DBPath gets its
        // default in an earlier round, and the default of OS_BIT is then worked out from that path
        // instead of from an empty one.
        value = e.fallback(*this);
        // Only a default is written here; a value read from the store is never written back.
        if (e.writeBackDefault)
            s.setValue(QLatin1String(e.key), value);
    }

    for (int i = 0; i < int(PColor.size()); ++i) {
        const QString v = s.value(pColorKey(i)).toString();
        // An empty entry becomes white, but other text is kept as it stands, even if it is no
        // valid colour; customColors() deals with that.
        PColor[size_t(i)] = v.isEmpty() ? kWhite : v;
    }
}

void ProgramSettings::save() const
{
    const auto s = Settings::open();
    save(*s);
}

// Writes the listed values and the custom colours, not every member: DBPath, ZIPPath, SAMPLEPath,
// GRIDPass and GBAKPath, for instance, are left as stored. A new setting needs its name in
// kDialogValues as well as a table row to be saved here.
void ProgramSettings::save(QSettings& s) const
{
    for (const char* name : kDialogValues)
        saveValue(s, QLatin1String(name));
    // saveValue() expects the name without its group, so "PColor/ColorA" is passed as "ColorA".
    for (int i = 0; i < int(PColor.size()); ++i)
        saveValue(s, pColorKey(i).section(QLatin1Char('/'), 1));
}

bool ProgramSettings::saveValue(const QString& name) const
{
    const auto s = Settings::open();
    return saveValue(*s, name);
}

// Searches the tables in turn, then the custom colours, and writes the matching member in its
// table's form. False means that no row has this name and nothing was written.
bool ProgramSettings::saveValue(QSettings& s, const QString& name) const
{
    for (const TextEntry& e : kTexts) {
        if (sameName(e.key, name)) {
            s.setValue(QLatin1String(e.key), e.ref(*this));
            return true;
        }
    }
    for (const FlagEntry& e : kFlags) {
        if (sameName(e.key, name)) {
            // Flags must go out as text through writeFlag(); a number here would be read back as
            // false.
            Settings::writeFlag(s, QLatin1String(e.key), this->*e.member);
            return true;
        }
    }
    for (const IntEntry& e : kInts) {
        if (sameName(e.key, name)) {
            s.setValue(QLatin1String(e.key), this->*e.member);
            return true;
        }
    }
    for (const BoolEntry& e : kBools) {
        if (sameName(e.key, name)) {
            Settings::writeBoolean(s, QLatin1String(e.key), this->*e.member);
            return true;
        }
    }
    for (int i = 0; i < int(PColor.size()); ++i) {
        const QString key = pColorKey(i);
        if (key.section(QLatin1Char('/'), 1) == name) {
            s.setValue(key, PColor[size_t(i)]);
            return true;
        }
    }
    return false;
}

// Text that is no valid colour is shown as white, while PColor keeps the original text. The list
// thus has one entry for every slot, and positions match the slots.
QList<QColor> ProgramSettings::customColors() const
{
    QList<QColor> colours;
    for (const QString& text : PColor) {
        const QColor c = Colors::fromHexText(text);
        colours.append(c.isValid() ? c : QColor(Qt::white));
    }
    return colours;
}

void ProgramSettings::setCustomColors(const QList<QColor>& colours)
{
    // The shorter side sets the end: slots beyond a short list keep their colours, and surplus
    // colours are ignored.
    for (int i = 0; i < int(PColor.size()) && i < colours.size(); ++i)
        PColor[size_t(i)] = Colors::toHexText(colours.at(i));
}

// Swaps the program folder in a path to match the word size. For "64bit", "C:\Program
// Files\VELNA\DATA.FDB" becomes "C:\Program Files (x86)\VELNA\DATA.FDB", and "32bit" turns it
// back. Any other osBit, or a path outside these folders, comes back unchanged.
QString ProgramSettings::pathForOsBit(const QString& path, const QString& osBit)
{
    QString result = path;
    for (const QChar sep : {QLatin1Char('\\'), QLatin1Char('/')}) {
        // The separator on both sides makes the whole folder name match. "\Program Files\" does
        // not occur in "\Program Files (x86)\", so a second run does not add "(x86)" again.
        const QString narrow = sep + QStringLiteral("Program Files") + sep;
        const QString wide = sep + QStringLiteral("Program Files (x86)") + sep;
        if (osBit == QLatin1String("32bit"))
            result.replace(wide, narrow);
        else if (osBit == QLatin1String("64bit"))
            result.replace(narrow, wide);
    }
    return result;
}

// Uses the current OS_BIT, so the member must hold the new choice before this is called. Repeating
// the call with the same choice changes nothing more.
void ProgramSettings::rewritePathsForOsBit()
{
    const auto s = Settings::open();
    for (const char* key : {"Path/DBPath", "Path/SAMPLEPath", "Path/ZIPPath"}) {
        // The stored text is rewritten, not the member, so a path changed only in memory does not
        // reach the store this way. A missing key becomes an empty entry, which load() treats like
        // a missing one.
        const QString stored = s->value(QLatin1String(key)).toString();
        s->setValue(QLatin1String(key), pathForOsBit(stored, OS_BIT));
    }
    // The members are converted separately, so this object agrees with the new word size without
    // another load().
    DBPath = pathForOsBit(DBPath, OS_BIT);
    SAMPLEPath = pathForOsBit(SAMPLEPath, OS_BIT);
    ZIPPath = pathForOsBit(ZIPPath, OS_BIT);
}

QString ProgramSettings::readZIPURL()
{
    return Settings::open()->value(QStringLiteral("Kankyo/ZIPURL")).toString();
}

void ProgramSettings::writeZIPURL(const QString& url)
{
    Settings::open()->setValue(QStringLiteral("Kankyo/ZIPURL"), url);
}

qint32 ProgramSettings::readBackUpCount()
{
    // The count starts at 1 when nothing readable is stored.
    return Settings::readInteger(*Settings::open(), QStringLiteral("Kankyo/BackUpCount"), 1);
}

void ProgramSettings::writeBackUpCount(qint32 n)
{
    Settings::open()->setValue(QStringLiteral("Kankyo/BackUpCount"), n);
}

QString ProgramSettings::readGBAKPath()
{
    return Settings::open()->value(QStringLiteral("Path/GBAKPath")).toString();
}

void ProgramSettings::writeGBAKPath(const QString& path)
{
    Settings::open()->setValue(QStringLiteral("Path/GBAKPath"), path);
}

QString ProgramSettings::defaultLogonFallbackPassword()
{
    // The hash of the thirty digits the log-on has always accepted for an account without a password.
    return QStringLiteral("pbkdf2$100000$UmXvfcubprSBklTAV9o7HA==$Do6tSGBQrZ9F9pwObkg7zgv/ncFIJvfxiHP8QLwSye4=");
}

QString ProgramSettings::readLogonFallbackPassword()
{
    const QString v = Settings::open()->value(QStringLiteral("Kankyo/LogonFallbackPassword")).toString();
    return v.isEmpty() ? defaultLogonFallbackPassword() : v;
}

void ProgramSettings::writeLogonFallbackPassword(const QString& hashed)
{
    Settings::open()->setValue(QStringLiteral("Kankyo/LogonFallbackPassword"), hashed);
}

// Gives the main window's last normal place, or nothing when the caller must choose one. A first
// start is recognised by an empty or "True" marker and always gives nothing, even if coordinates
// are stored.
std::optional<QRect> ProgramSettings::loadMainWindowRect()
{
    const auto s = Settings::open();
    const QString first = s->value(QStringLiteral("Kankyo/FirstTime")).toString();
    if (first.isEmpty() || first == QLatin1String("True")) {
        // The marker is cleared at once, so the next call, even in the same run, goes on to the
        // stored coordinates.
        s->setValue(QStringLiteral("Kankyo/FirstTime"), QStringLiteral("False"));
        return std::nullopt;
    }
    const auto top = Settings::readInteger(*s, QStringLiteral("Fmain/Top"));
    const auto left = Settings::readInteger(*s, QStringLiteral("Fmain/Left"));
    const auto width = Settings::readInteger(*s, QStringLiteral("Fmain/Width"));
    const auto height = Settings::readInteger(*s, QStringLiteral("Fmain/Height"));
    // All four values are required, as a rectangle with a guessed side could put the window in the
    // wrong place or size.
    if (!top || !left || !width || !height)
        return std::nullopt;
    // QRect takes x, y, width, height, hence left before top.
    return QRect(*left, *top, *width, *height);
}

void ProgramSettings::saveMainWindowState(bool maximised, const QRect& place)
{
    const auto s = Settings::open();
    if (maximised) {
        // Only the state is written for a maximised window. The four coordinates keep the last
        // normal place, which would be lost if the maximised size overwrote them.
        s->setValue(QStringLiteral("Fmain/State"), QStringLiteral("wsMaximized"));
        return;
    }
    s->setValue(QStringLiteral("Fmain/State"), QStringLiteral("wsNormal"));
    s->setValue(QStringLiteral("Fmain/Top"), place.top());
    s->setValue(QStringLiteral("Fmain/Left"), place.left());
    s->setValue(QStringLiteral("Fmain/Width"), place.width());
    s->setValue(QStringLiteral("Fmain/Height"), place.height());
}
