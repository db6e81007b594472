#pragma once
// What the settings dialog edits, without its window: the contents of its controls filled from the
// program settings, the validation table in its order, and what OK applies to the members and writes
// to the store; also its two immediate actions (grid layouts, window positions). The dialog binds its
// controls to KankyoValues; tests drive this class directly. Nothing here throws.
#include <platform/Settings.h>

#include <QList>
#include <QSettings>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>

// The dialog's controls as values: texts where the user types (so a bad entry can be refused), list
// positions where the user picks.
struct KankyoValues {
    // "表示(&V)"
    bool ShowHint = true;
    bool AutoRefresh = false;
    bool DataSelectFlg = true;
    bool MenuTab = true;
    bool UseSeikyusyo = true;
    bool GridSave = true;
    bool EnterKeyCopyFlg = true;
    bool GRAPH_FIRST_FLG = false;
    bool NIPPO_TANKA_FLG = true;
    bool SeikyuTaxRitsuOutFlg = true;
    bool ExcelFormatCurrFlg = false;
    bool CalcNetSeikyuFlg = true;
    bool SUB_FOLDER_UNION_FLG = true;
    QString GraphPerPage;  // VNE_GRAPH_SU
    QString GraphHeight;   // VNE_GRAPH_HEIGHT
    int haifu = 0;         // CB_HAIFU

    // "色(&I)": TitleFromColor, TitleColor, ReadOnlyColor, TitleFontColor, GridColor, EnterColor
    std::array<TColor, 6> colours{};

    // "帳票(&D)"
    QList<bool> paperA4;  // one per paper-size row; false is B4
    int totalColour = -1; // CBE_COLOR, -1: nothing selected
    QString GRAPH_A4_YOKO, GRAPH_A4_TATE, GRAPH_B4_YOKO, GRAPH_B4_TATE;

    // "バックアップ(&B)"
    bool AutoBackUp = true;
    QString BackUpCountMax;  // VNE_MAX_SU
    QString BACKUPPath;      // E_BACKUP_PASS
    int autoBackUpDisplay = 2;

    // "サーバ(&S)"
    int connect = 1;  // CB_CONNECT
    QString SV_NAME;
    std::array<QString, 4> SV_IP;
    int os = 0;
    int server = 1;   // CB_SERVER (hidden until F1)
    int protocol = 0; // CB_PROTOCOL (hidden until F1)
};

class KankyoSettings {
public:
    enum Tab { TabDisplay, TabColour, TabPrint, TabBackup, TabServer };

    // A failed check: the tab to bring forward, the control to focus (its object name; empty for
    // none) and the message.
    struct Problem {
        Tab tab;
        QString field;
        QString message;
    };

    struct TotalColour {
        QString text;
        qint32 number;
    };
    struct PaperSizeRow {
        QString label;     // "入金一覧表"; the project ledger's four rows share "工事台帳"
        QString subLabel;  // "科目別原価推移" … for those four, else empty
        QString key;       // the report's subkey
        QString value;     // "PrintSize" or "PrintSize_daityo_k" …
    };

    // The lists' items, in order.
    static const QStringList& haifuItems();              // 税込, 税抜
    static const QStringList& autoBackUpDisplayItems();  // 表示, 最小化, 非表示
    static const QStringList& connectItems();            // コンピュータ名, IPアドレス
    static const QStringList& osItems();                 // 32bit, 64bit
    static const QStringList& serverItems();             // ローカル接続, ネットワーク接続
    static const QStringList& protocolItems();           // TCP, NamedPipe
    static const QList<TotalColour>& totalColours();
    static const QList<PaperSizeRow>& paperSizeRows();
    // What "色の初期化(&I)" puts back, in the order of KankyoValues::colours.
    static std::array<TColor, 6> resetColours();

    // The controls as the dialog shows them; paper sizes read from the store.
    static KankyoValues load(const ProgramSettings& s, const QSettings& store);

    // The validation table, in its order: the first failure, or nothing.
    static std::optional<Problem> validate(const KankyoValues& v);

    // OK after a validation that passed: the members, then the store (the paper sizes, the values of
    // the dialog, the database paths rewritten for the word size).
    static void apply(const KankyoValues& v, ProgramSettings& s);
    static void save(const ProgramSettings& s, const KankyoValues& v, QSettings& store);

    // "グリッドの初期化(&V)": deletes the grid layout files (".grd") of the folder, nothing else;
    // returns how many went. Files that cannot be deleted stay.
    static int deleteGridLayouts(const QString& gridFolder);
    // "フォームの初期化(&L)": forgets Top and Left of the positioned list and picker windows.
    static void forgetWindowPositions(QSettings& store);
};
