#pragma once
// The window of a search over slip lines (仕入検索, 出庫検索, 日報検索 …): the lines its condition dialog asks
// for, by date, slip and line, with sums below the grid. A row opens its slip (with the search's right)
// and a saved slip reads the list again; a search with a bulk change rewrites the found lines (F7),
// reads the list again and says what it rewrote. The list is printed under the caption and exported.
// A search is a declaration of this: its data (SlipSearch::LineSearchDecl), columns, sums, the two
// dialogs (LineSearchDialogs.h) and the slip a row opens. Its dialogs live with it.
#include "LineSearchDialogs.h"
#include "ListWindow.h"

class LineSearchWindow : public ListWindow {
    Q_OBJECT
public:
    struct Declaration {
        QString form, caption;  // "F_denpyo_serch", "仕入検索": also the printed list's name
        const SlipSearch::LineSearchDecl* search = nullptr;
        QList<GridColumn> columns;
        QList<ListWindow::Declaration::Total> totals;
        std::function<LineConditionDialog*()> conditions;
        QString loadCaption, loadHint;  // A_LOAD (F2): "仕入伝票", its hint
        QString right;                  // the main window's command that grants opening and the bulk change
        // The slip a row opens: its kind, the row's field that names it, "修正" to open it for a change,
        // what is said when the row names none; whether the purchase data module is told the slip.
        ScreenContext::SlipKind slipKind = ScreenContext::SlipKind::Purchase;
        QString slipField = QStringLiteral("DENPYO_GROUP_ID");
        QString kubun;
        QString noSlip;
        bool currentSlip = false;
        // The bulk change (F7; none without a dialog): its hint, its failure and the word for the lines.
        std::function<LineChangeDialog*(QWidget* parent)> change;
        QString changeHint, changeFailure, lineWord;
        QStringList ticks;  // flag columns shown as "✓" where "1"
        QString sameField;  // a column shown as "同" where it has a value
    };

    LineSearchWindow(QWidget* parent, Declaration declaration);

    // A grid column as declarations write it: its field, title, width and how title and cell align.
    enum Align { Left, Right, Centre, TitleCentre /* cell left */, TitleCentreRight };
    struct Column {
        QString field, caption;
        int width = 64;
        Align align = Left;
    };
    static QList<GridColumn> columns(std::initializer_list<Column> table);

    QAction* A_UPDATE = nullptr;  // with a bulk change
    LineChangeDialog* lineChangeDialog() const { return change_; }
    LineConditionDialog* lineConditions() const;

    // The search of the dialog's conditions; a value it cannot read leaves the result closed.
    void SERCH_EXECSQL();
    void A_LOADExecute() override;
    void A_UPDATEExecute();
    void A_PRINTExecute() override;

protected:
    void runConditions() override { SERCH_EXECSQL(); }
    void afterCommandCheck() override;

private:
    void paintCell(int row, const GridColumn& column, GridCellStyle& style);
    Declaration search_;
    LineChangeDialog* change_ = nullptr;
};
