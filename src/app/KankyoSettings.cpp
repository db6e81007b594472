/*
 * Carries the program's settings to an editable copy and back. load fills a KankyoValues, in which
 * choices are list positions and numbers are text; validate reports the first entry that cannot be
 * accepted; apply converts the values back into ProgramSettings; save writes them to the store.
 * They are meant to run in that order, because apply does no checking and save takes most values
 * from the ProgramSettings that apply filled. The paper sizes are the exception: they pass between
 * the store and KankyoValues directly. The item lists are used in both directions, so a position
 * means the same in load and in apply.
 */
#include "KankyoSettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// Which position a member's text takes in a list; a text in none of them takes fallback.
int indexOf(const QStringList& items, const QString& text, int fallback)
{
    // The match is exact, case included. The fallbacks load passes are the last positions of their
    // lists, and apply falls back to the last item too, so an unknown text is replaced by that
    // item once the values are applied.
    const qsizetype i = items.indexOf(text);
    return i < 0 ? fallback : int(i);
}

// Empty text, a fraction and a number too large for an int all fail; a sign is accepted.
bool isInteger(const QString& text)
{
    bool ok = false;
    text.toInt(&ok);
    return ok;
}

QString itemOr(const QStringList& items, int index, const QString& fallback)
{
    // Covers a position of -1, as well as one past the end.
    return index >= 0 && index < items.size() ? items.at(index) : fallback;
}

QString paperKey(const KankyoSettings::PaperSizeRow& row)
{
    // Gives the settings path, for example Fnyukin/PrintSize.
    return row.key + QLatin1Char('/') + row.value;
}

}  // namespace

const QStringList& KankyoSettings::haifuItems()
{
    // The position is what KankyoValues holds, but the text itself is what ProgramSettings keeps.
    // Changing a text here makes values stored earlier unknown to load. The same goes for the
    // display, word size and protocol lists below.
    static const QStringList items{QStringLiteral("税込"), QStringLiteral("税抜")};
    return items;
}

const QStringList& KankyoSettings::autoBackUpDisplayItems()
{
    static const QStringList items{QStringLiteral("表示"), QStringLiteral("最小化"), QStringLiteral("非表示")};
    return items;
}

const QStringList& KankyoSettings::connectItems()
{
    // These positions are fixed in code: 0 is the name and 1 the address in load, validate and
    // apply, which use NAME and IP as the setting, not these texts.
    static const QStringList items{QStringLiteral("コンピュータ名"), QStringLiteral("IPアドレス")};
    return items;
}

const QStringList& KankyoSettings::osItems()
{
    static const QStringList items{QStringLiteral("32bit"), QStringLiteral("64bit")};
    return items;
}

const QStringList& KankyoSettings::serverItems()
{
    // Here too the position counts and not the text: 0 corresponds to the setting True, 1 to
    // False.
    static const QStringList items{QStringLiteral("ローカル接続"), QStringLiteral("ネットワーク接続")};
    return items;
}

const QStringList& KankyoSettings::protocolItems()
{
    static const QStringList items{QStringLiteral("TCP"), QStringLiteral("NamedPipe")};
    return items;
}

const QList<KankyoSettings::TotalColour>& KankyoSettings::totalColours()
{
    // The number is stored and the position is shown, so entries may be reordered without changing
    // a saved choice.
    static const QList<TotalColour> items{
        {QStringLiteral("なし"), 0},           {QStringLiteral("２５％灰色"), 22}, {QStringLiteral("５０％灰色"), 23},
        {QStringLiteral("アイボリー"), 26},    {QStringLiteral("アイスブルー"), 31}, {QStringLiteral("薄い水色"), 41},
        {QStringLiteral("薄い緑"), 42},
    };
    return items;
}

const QList<KankyoSettings::PaperSizeRow>& KankyoSettings::paperSizeRows()
{
    const QString p = QStringLiteral("PrintSize");
    // One row for each report whose paper size can be chosen. The four 工事台帳 rows share a settings
    // group and differ in the value name, so each view keeps its own size. KankyoValues::paperA4
    // runs parallel to this list.
    static const QList<PaperSizeRow> rows{
        {QStringLiteral("入金一覧表"), {}, QStringLiteral("Fnyukin"), p},
        {QStringLiteral("売掛金一覧表"), {}, QStringLiteral("Furikake_ichiran"), p},
        {QStringLiteral("支払一覧表"), {}, QStringLiteral("Fkessai"), p},
        {QStringLiteral("仕入推移表"), {}, QStringLiteral("Fshiire_suii"), p},
        {QStringLiteral("月別仕入集計表"), {}, QStringLiteral("Ftsukibetsu_shiire"), p},
        {QStringLiteral("未払金一覧表"), {}, QStringLiteral("Fmiharai_ichiran"), p},
        {QStringLiteral("入出庫履歴"), {}, QStringLiteral("Fzaiko_rireki"), p},
        {QStringLiteral("人工表"), {}, QStringLiteral("Fninku"), p},
        {QStringLiteral("人工配分表"), {}, QStringLiteral("Fninku_haibun"), p},
        {QStringLiteral("人工推移表"), {}, QStringLiteral("Fninku_suii"), p},
        {QStringLiteral("年度別集計表"), {}, QStringLiteral("Fnendo_syukei"), p},
        {QStringLiteral("顧客別集計表"), {}, QStringLiteral("Fcust_kosei"), p},
        {QStringLiteral("完成工事集計表"), {}, QStringLiteral("Fkansei"), p},
        {QStringLiteral("未成工事集計表"), {}, QStringLiteral("Fmisei"), p},
        {QStringLiteral("月別工事原価内訳書"), {}, QStringLiteral("Ftsukibetsu_genka"), p},
        {QStringLiteral("原価配分内訳書"), {}, QStringLiteral("Fgenka_haibun"), p},
        {QStringLiteral("工事台帳"), QStringLiteral("科目別原価推移"), QStringLiteral("Fkoji_daityo"), QStringLiteral("PrintSize_daityo_k")},
        {QStringLiteral("工事台帳"), QStringLiteral("仕入先別原価推移"), QStringLiteral("Fkoji_daityo"), QStringLiteral("PrintSize_daityo_g")},
        {QStringLiteral("工事台帳"), QStringLiteral("材料集計"), QStringLiteral("Fkoji_daityo"), QStringLiteral("PrintSize_daityo_z")},
        {QStringLiteral("工事台帳"), QStringLiteral("請求・入金明細"), QStringLiteral("Fkoji_daityo"), QStringLiteral("PrintSize_daityo_n")},
    };
    return rows;
}

std::array<TColor, 6> KankyoSettings::resetColours()
{
    return {0x808080, 0x4D4D4D, 0xE8E8E8, 0xFFFFFF, 0xF2F2F2, 0x88FCFF};
}

KankyoValues KankyoSettings::load(const ProgramSettings& s, const QSettings& store)
{
    // Reads from two sources: the members of s, and the store for the paper sizes, which s does
    // not supply here.
    KankyoValues v;
    v.ShowHint = s.ShowHint;
    v.AutoRefresh = s.AutoRefresh;
    v.DataSelectFlg = s.DataSelectFlg;
    v.MenuTab = s.MenuTab;
    v.UseSeikyusyo = s.UseSeikyusyo;
    v.GridSave = s.GridSave;
    v.EnterKeyCopyFlg = s.EnterKeyCopyFlg;
    v.GRAPH_FIRST_FLG = s.GRAPH_FIRST_FLG;
    v.NIPPO_TANKA_FLG = s.NIPPO_TANKA_FLG;
    v.SeikyuTaxRitsuOutFlg = s.SeikyuTaxRitsuOutFlg;
    v.ExcelFormatCurrFlg = s.ExcelFormatCurrFlg;
    v.CalcNetSeikyuFlg = s.CalcNetSeikyuFlg;
    v.SUB_FOLDER_UNION_FLG = s.SUB_FOLDER_UNION_FLG;
    // Numbers become text so that validate can still see an entry that is empty or not a number.
    v.GraphPerPage = QString::number(s.GraphPerPage);
    v.GraphHeight = QString::number(s.GraphHeight);
    v.haifu = indexOf(haifuItems(), s.HaifuTaxFlg, 1);

    // The order is a contract with apply, which reads these six by position.
    v.colours = {s.TitleFromColor, s.TitleColor, s.ReadOnlyColor, s.TitleFontColor, s.GridColor, s.EnterColor};

    for (const PaperSizeRow& row : paperSizeRows())
        v.paperA4 << Settings::isA4(store, paperKey(row));
    // Stays -1 when the stored number is not in the list. With the number 26 the loop ends with
    // position 3, and apply turns 3 back into 26.
    v.totalColour = -1;
    for (int i = 0; i < totalColours().size(); ++i)
        if (totalColours().at(i).number == s.TyohyoTotalColor)
            v.totalColour = i;
    v.GRAPH_A4_YOKO = QString::number(s.GRAPH_A4_YOKO);
    v.GRAPH_A4_TATE = QString::number(s.GRAPH_A4_TATE);
    v.GRAPH_B4_YOKO = QString::number(s.GRAPH_B4_YOKO);
    v.GRAPH_B4_TATE = QString::number(s.GRAPH_B4_TATE);

    v.AutoBackUp = s.AutoBackUp;
    v.BackUpCountMax = QString::number(s.BackUpCountMax);
    v.BACKUPPath = s.BACKUPPath;
    v.autoBackUpDisplay = indexOf(autoBackUpDisplayItems(), s.AutoBackUpDisplay, 2);

    // Only the exact text NAME selects the computer name; anything else, an empty setting
    // included, counts as an IP address.
    v.connect = s.server.SV_CONNECT == QLatin1String("NAME") ? 0 : 1;
    v.SV_NAME = s.server.SV_NAME;
    v.SV_IP = {s.server.SV_IP1, s.server.SV_IP2, s.server.SV_IP3, s.server.SV_IP4};
    v.os = indexOf(osItems(), s.OS_BIT, 1);
    v.server = s.server.Server == QLatin1String("True") ? 0 : 1;
    v.protocol = indexOf(protocolItems(), s.server.SV_PROTOCOL, 1);
    return v;
}

// Stops at the first problem and returns its tab, the name of the control and the message; an
// empty result means the values can be applied. The control name is left empty where the message
// concerns a group of boxes. Not a pure test: checking the backup folder may create the default
// one.
std::optional<KankyoSettings::Problem> KankyoSettings::validate(const KankyoValues& v)
{
    // Comes before the folder check so that an empty box gets its own message.
    if (v.BACKUPPath.isEmpty())
        return Problem{TabBackup, QStringLiteral("E_BACKUP_PASS"),
                       QStringLiteral("自動バックアップファイルの保存先フォルダを入力してください。")};
    // Checked also with the automatic backup switched off: the manual backup starts there too. The
    // default folder is made here; a folder the user chose must exist.
    if (!ProgramSettings::backupFolderReady(v.BACKUPPath))
        return Problem{TabBackup, QStringLiteral("E_BACKUP_PASS"),
                       QStringLiteral("自動バックアップファイルの保存先フォルダが存在しません。")};
    if (!isInteger(v.BackUpCountMax) || v.BackUpCountMax.toInt() == 0)
        return Problem{TabBackup, QStringLiteral("VNE_MAX_SU"), QStringLiteral("自動バックアップファイルの作成数を入力してください。")};
    // Only the connection kind in use is checked. With connect 0 the address parts may be empty,
    // with 1 the name may be; apply stores both in either case.
    if (v.connect == 0 && v.SV_NAME.isEmpty())
        return Problem{TabServer, QStringLiteral("CB_SV_NAME"), QStringLiteral("コンピュータ名を入力してください。")};
    if (v.connect == 1) {
        for (const QString& part : v.SV_IP)
            if (!isInteger(part))
                return Problem{TabServer, QString(), QStringLiteral("IPアドレスが不正です。")};
    }
    // toInt gives 0 for empty or unreadable text, so this one comparison refuses those as well as
    // a typed 0.
    if (v.GraphPerPage.toInt() == 0)
        return Problem{TabDisplay, QStringLiteral("VNE_GRAPH_SU"), QStringLiteral("グラフの表示数を入力してください。")};
    for (const QString* size : {&v.GRAPH_A4_YOKO, &v.GRAPH_A4_TATE, &v.GRAPH_B4_YOKO, &v.GRAPH_B4_TATE})
        if (!isInteger(*size))
            return Problem{TabPrint, QString(), QStringLiteral("グラフサイズが不正です。")};
    return std::nullopt;
}

// Expects values that validate has accepted, since toInt would turn unreadable text into 0 without
// a word. Changes only the members of s; nothing reaches the store before save.
void KankyoSettings::apply(const KankyoValues& v, ProgramSettings& s)
{
    // With no colour chosen the number in s stays as it was, so a stored number the list does not
    // know survives. The other lists replace an unknown choice with their last item.
    if (v.totalColour >= 0 && v.totalColour < totalColours().size())
        s.TyohyoTotalColor = totalColours().at(v.totalColour).number;

    s.server.Server = v.server == 0 ? QStringLiteral("True") : QStringLiteral("False");
    s.server.SV_PROTOCOL = itemOr(protocolItems(), v.protocol, protocolItems().constLast());
    s.server.SV_CONNECT = v.connect == 0 ? QStringLiteral("NAME") : QStringLiteral("IP");
    s.server.SV_NAME = v.SV_NAME;
    s.server.SV_IP1 = v.SV_IP[0];
    s.server.SV_IP2 = v.SV_IP[1];
    s.server.SV_IP3 = v.SV_IP[2];
    s.server.SV_IP4 = v.SV_IP[3];
    s.OS_BIT = itemOr(osItems(), v.os, osItems().constLast());

    s.AutoBackUp = v.AutoBackUp;
    s.BACKUPPath = v.BACKUPPath;
    s.BackUpCountMax = v.BackUpCountMax.toInt();
    s.AutoBackUpDisplay = itemOr(autoBackUpDisplayItems(), v.autoBackUpDisplay, autoBackUpDisplayItems().constLast());

    s.ShowHint = v.ShowHint;
    s.AutoRefresh = v.AutoRefresh;
    s.DataSelectFlg = v.DataSelectFlg;
    s.MenuTab = v.MenuTab;
    s.UseSeikyusyo = v.UseSeikyusyo;
    s.GridSave = v.GridSave;
    s.EnterKeyCopyFlg = v.EnterKeyCopyFlg;
    s.HaifuTaxFlg = itemOr(haifuItems(), v.haifu, haifuItems().constLast());
    s.GRAPH_FIRST_FLG = v.GRAPH_FIRST_FLG;
    s.NIPPO_TANKA_FLG = v.NIPPO_TANKA_FLG;
    s.SeikyuTaxRitsuOutFlg = v.SeikyuTaxRitsuOutFlg;
    s.ExcelFormatCurrFlg = v.ExcelFormatCurrFlg;
    s.CalcNetSeikyuFlg = v.CalcNetSeikyuFlg;
    s.SUB_FOLDER_UNION_FLG = v.SUB_FOLDER_UNION_FLG;

    // Same order as in load; swapping two lines on one side alone would exchange the colours at
    // every save.
    s.TitleFromColor = v.colours[0];
    s.TitleColor = v.colours[1];
    s.ReadOnlyColor = v.colours[2];
    s.TitleFontColor = v.colours[3];
    s.GridColor = v.colours[4];
    s.EnterColor = v.colours[5];

    s.GraphPerPage = v.GraphPerPage.toInt();
    s.GraphHeight = v.GraphHeight.toInt();
    s.GRAPH_A4_YOKO = v.GRAPH_A4_YOKO.toInt();
    s.GRAPH_A4_TATE = v.GRAPH_A4_TATE.toInt();
    s.GRAPH_B4_YOKO = v.GRAPH_B4_YOKO.toInt();
    s.GRAPH_B4_TATE = v.GRAPH_B4_TATE.toInt();
}

// Call it after apply with the same values: the paper sizes come from v, everything else from s.
void KankyoSettings::save(const ProgramSettings& s, const KankyoValues& v, QSettings& store)
{
    const QList<PaperSizeRow>& rows = paperSizeRows();
    // A list shorter than the rows does no harm: value(i) gives false for a missing entry, which
    // is stored as B4.
    for (int i = 0; i < rows.size(); ++i)
        store.setValue(paperKey(rows.at(i)), v.paperA4.value(i) ? QStringLiteral("A4") : QStringLiteral("B4"));

    s.save(store);

    // The database paths follow the word size from the next start; the members keep this run's.
    for (const char* key : {"Path/DBPath", "Path/SAMPLEPath", "Path/ZIPPath"}) {
        // Starts from the path in the store, not from a member of s, and runs after s.save so that
        // nothing written there can undo the change. A missing key is read as an empty string.
        const QString stored = store.value(QLatin1String(key)).toString();
        store.setValue(QLatin1String(key), ProgramSettings::pathForOsBit(stored, s.OS_BIT));
    }
    // Writes the pending changes out now instead of leaving them to a later moment chosen by
    // QSettings.
    store.sync();
}

// Returns how many files were really deleted; one that cannot be removed is skipped and not
// counted. A folder that does not exist gives 0. The folder must not be empty text, which QDir
// takes as the current directory.
int KankyoSettings::deleteGridLayouts(const QString& gridFolder)
{
    const QDir dir(gridFolder);
    int deleted = 0;
    // Only the layouts: a user may keep other files in the same folder.
    const QStringList names = dir.entryList({QStringLiteral("*.grd")}, QDir::Files | QDir::Hidden);
    // The names were collected beforehand, so deleting does not disturb the loop. Subfolders are
    // not searched, while hidden files are included.
    for (const QString& name : names)
        if (QFile::remove(dir.filePath(name)))
            ++deleted;
    return deleted;
}

// Drops only Top and Left for each listed window; other values under the same key, such as a size
// if one is kept there, stay. Removing a key that is absent has no effect. There is no sync here,
// so QSettings writes the change in its own time.
void KankyoSettings::forgetWindowPositions(QSettings& store)
{
    for (const QString& key : Settings::positionedWindowKeys()) {
        store.remove(key + QLatin1String("/Top"));
        store.remove(key + QLatin1String("/Left"));
    }
}
