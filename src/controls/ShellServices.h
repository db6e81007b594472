#pragma once
// The small routines every screen calls on the main window: input-method modes, date normalising,
// the fiscal-start and member-range checks, grid and window fitting, width conversion of Japanese
// text, system folders and versions, and the focus colour of entry fields. TF_main owns one instance
// and exposes the routines under their names; the instance reads the settings it is given.
// Nothing throws except CAN_EDIT, for an id that is not a whole number (std::invalid_argument).
#include <platform/Settings.h>
#include <platform/SystemInfo.h>

#include <QDate>
#include <QHash>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QString>
#include <functional>
#include <optional>

class QAbstractItemView;
class QTableView;
class QWidget;

// The modes the screens give their fields and grid columns: on for Japanese text, off for codes,
// numbers and dates, or no change.
enum TImeMode { imDontCare, imOpen, imClose };

class ShellServices : public QObject {
    Q_OBJECT

public:
    explicit ShellServices(ProgramSettings& settings, QObject* parent = nullptr);
    ~ShellServices() override;

    ProgramSettings& settings() { return settings_; }

    // Input method. A field's mode is kept on the field; a grid keeps one per column.
    static void setImeMode(QWidget* control, TImeMode mode);
    static void setColumnImeMode(QAbstractItemView* grid, int column, TImeMode mode);
    // The grid's mode of its current column (also for its cell editor), an edit control's own mode,
    // imDontCare for anything else.
    static TImeMode GetImeMode(QWidget* control);
    // Applies the mode to the focused field of the window (or the window itself): imClose makes the
    // field answer that it takes no input-method text and asks for Latin input; imOpen withdraws
    // both; with fcitx5 the input method is also switched on or off (InputMethod). imDontCare
    // changes nothing. The focus handling calls it after each focus-in, window activation included.
    static void Imeset(QWidget* window, TImeMode mode);

    // "yyyy/mm/dd" for text that is a date ("2024/1/5", "24/1/5", "1/5" of this year); any other text
    // comes back unchanged.
    static QString GetDateStr(const QString& text);
    static QString GetDateStr(const QString& text, const QDate& today);
    // The date typed into a field (through GetDateStr); null when it is none.
    static QDate dateIn(const QString& text);

    // False (after a warning when show is set) for a date before the fiscal start. A null fiscal
    // start lets every date pass; a null date counts as the earliest date.
    static bool KISYU_CHECK(const QDate& date, bool show, const QDate& kisyu);
    static QString kisyuMessage(const QDate& kisyu);

    // The member-range rule: with member number M, ids in (M × 100000, (M + 1) × 100000] are
    // editable; without a member number everything is. Throws std::invalid_argument for an id that
    // is not a whole number.
    static bool CAN_EDIT(const QString& id, std::optional<qint64> memberId);

    // Narrows the column of the field so that the grid needs no horizontal scroll bar; never widens.
    // fieldOfColumn gives the field name of a logical column. Columns are walked in display order.
    static void GRID_COLWIDTH_CONTROL(QTableView* grid, const QString& fieldName,
                                      const std::function<QString(int)>& fieldOfColumn, bool borderLineFlg = false);
    struct GridColumn {
        QString fieldName;
        int width = 0;
        bool visible = true;
    };
    // The index of the column to narrow and its new width; nullopt when nothing changes.
    static std::optional<std::pair<int, int>> fitColumnWidth(const QList<GridColumn>& columns, const QString& fieldName,
                                                             int gridWidth, int scrollBarWidth, bool borderLineFlg);

    // Puts a window whose stored position lies off the virtual desktop back at left 0 / top 0.
    static void FORM_POSITION_CHK(QWidget* form);
    static QPoint FORM_POSITION_CHK(const QRect& frame, const QSize& desktop);

    // Full-width letters, digits, symbols, space and katakana to half-width, and back. Voiced
    // katakana become two half-width characters (ガ ⇔ ｶﾞ); hiragana and kanji stay as they are.
    static QString ZENKAKU_TO_HANKAKU(const QString& text);
    static QString HANKAKU_TO_ZENKAKU(const QString& text);

    static QString GetMyDocFolderPath() { return SystemInfo::myDocFolderPath(); }
    static QString GetTmpFolderPath() { return SystemInfo::tmpFolderPath(); }
    // Hands a file to the desktop's program for its type; false when the desktop names none for the
    // type (DesktopApps) or it could not be started.
    static bool openDocument(const QString& path);
    // Shows a folder in the desktop's file manager; false when the desktop names none or it could not
    // be started. canShowFolders: whether the desktop names one.
    static bool openFolder(const QString& folder);
    static bool canShowFolders();
    // Where every save dialog of an export or a print starts: the user's documents folder, made when
    // missing (the home folder where it cannot be made), never the program's folder.
    static QString exportFolder();
    // The name an export proposes: the report's title and the conditions it was run under (its
    // heading texts, brackets left out), or today's date without any; characters a file name cannot
    // hold become "_". suffix without its dot.
    static QString exportFileName(const QString& title, const QStringList& conditions, const QString& suffix);
    static QString GetProductVersion() { return SystemInfo::productVersion(); }
    static SystemInfo::Version GetWinVer() { return SystemInfo::winVer(); }
    static bool IsWOW64() { return SystemInfo::isWow64(); }

    // Focus colour: entry fields of the windows given here turn EnterColor while they have the focus
    // and back to the window colour when they lose it; the field's input-method mode is applied once
    // the focus has settled. Read-only fields and fields with the property "noEnterColor" are left alone.
    // A field keeps its colour while a box or list over its window has the focus, and loses it as soon
    // as anything else of its window takes the focus, also where a box moved the focus meanwhile.
    void useFocusColour(QWidget* window);
    void OnColor(QWidget* field);
    static void OffColor(QWidget* field);

    // The colour dialog's sixteen custom colours from and to the settings' "PColor" values.
    void loadCustomColors();
    void storeCustomColors();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    ProgramSettings& settings_;
    // Per window, the field painted in EnterColor.
    QHash<const QWidget*, QPointer<QWidget>> entered_;
};
