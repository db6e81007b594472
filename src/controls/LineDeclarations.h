#pragma once
// What a line grid is declared with: its columns, the Enter path's skips, the footer's figures, the
// line commands it takes. The declaration holds four parts — its shape, the rules of its rows, its keys
// and its footer — and each piece of the grid is handed only the part it reads: the commands on the
// dataset (LineCommands) the rules, the footer (LineFooter) its figures, the keys (LineNavigation) the
// keys, the cells (LineDelegate) the shape and the columns' own painting.
#include <QFlags>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

class ClientDataSet;
class TMultiTitleRxDBGrid;
struct GridColumn;
struct GridCellStyle;

struct LineDeclarations {
    // Unchanged: entering the column leaves the input method as the user had it.
    enum class Ime { Closed, Configurable, Open, Unchanged };

    // One column. draw is the column's part of the line's painting, after the line's colours (two-line
    // cells, colours); picker runs on F4.
    struct Column {
        QString field;
        QString caption;
        int width = 64;
        Qt::Alignment alignment = Qt::AlignLeft;
        std::function<void()> picker = {};
        Ime ime = Ime::Closed;
        QString imeLabel = {};  // the check box of the input-method dialog ("摘要(&A)")
        bool readOnly = false;
        std::function<void(int row, GridCellStyle& style)> draw = {};
        QStringList pickList = {};  // a drop-down list of these texts in the cell
        int dropDownRows = 7;
        // Entering the cell of a line where it is still empty drops its list by itself (a kind column).
        bool listOnEntry = false;
        // The line cannot do without it: Enter on the empty cell opens its editor instead of passing it.
        bool required = false;
        // Off: the column is left out of the standard layout (a stored layout may show it).
        bool visible = true;
    };

    // A column that Enter passes over when it was reached from after (and when holds, if given).
    struct EnterSkip {
        QString column;
        QString after;
        std::function<bool(const ClientDataSet& row)> holds = {};
    };

    // A figure of the footer: its caption and the aggregate of the lines it shows, or any value.
    struct Sum {
        QString caption;
        QString field;                        // the aggregate; also the value box's object name
        std::function<QVariant()> value = {};  // set: shown instead of the aggregate (a header figure)
        // Set: this field of the lines summed as they are shown, the line being typed included (the
        // dataset's aggregates count posted lines only).
        QString column = {};
    };

    // The line commands a grid takes (the dialog shows those one of its grids takes).
    enum class GridCommand { Insert = 0x1, Delete = 0x2, Subtotal = 0x4, Checks = 0x8, Copy = 0x10, Move = 0x20, Ime = 0x40 };
    Q_DECLARE_FLAGS(GridCommands, GridCommand)
    static constexpr GridCommands allCommands() { return GridCommands(0x7f); }

    // The lines a check mark command marks: the current one, its subtotal group, every line.
    enum class CheckScope { Line, Group, All };

    // How the grid looks: its widgets' names, rows, the check column, a pair, the layout file.
    struct Shape {
        QString name = QStringLiteral("DBGrid1");         // the grid's object name (the keyboard hook's too)
        QString hint = QStringLiteral("入力時「↑」キーで項目をコピーできます。");
        int rowHeight = 30;
        // Every second line on the grid colour (a master's lines read as a list).
        bool alternateRows = false;
        // Lines not yet saved on InsRecColor (a slip); false: every line on the window colour.
        bool marksNewLines = true;
        QString checkColumn = QStringLiteral("DISP_CHK_FLG");  // drawn as the check mark
        // A fixed grid (name) and a scrolling grid side by side over the lines, in a FrozenGridPair.
        bool frozenPair = false;
        QString scrollName = QStringLiteral("DBGrid2");
        QString pairName = QStringLiteral("GridPair");
        // The number of the layout file of a dialog with several grids ("<form>1.grd", "<form>3.grd");
        // 0: the one grid of its dialog ("<form>.grd"); -1: no layout file.
        int layoutNumber = 0;
    };

    // What a row is and what the line commands do to the lines.
    struct Rules {
        QString keyField = QStringLiteral("DENPYO_ID");  // line order is this field's order
        int headerFields = 7;                            // the first fields of a row belong to the slip
        QString subtotalFlag = QStringLiteral("SYOKEI_FLG");
        QString newFlag = QStringLiteral("INS_FLG");
        QString checkFlag = QStringLiteral("CHK_FLG");
        std::function<void(bool)> calcStop;   // the data module's CALC_STOP
        std::function<void()> subtotals;      // recompute the subtotal rows
        // A refusal before a line is deleted (stock issues drawing on it): the message, else empty.
        std::function<QString(const ClientDataSet&)> deleteGuard;
        QString deleteQuestion = QStringLiteral("この行を削除してよろしいですか？");
        // A row that takes no typing, copy or delete (a total row); the arrows, Tab and Enter pass it.
        std::function<bool(int row)> fixedRow;
        // Further silent conditions of a delete (an allocation keeps its total rows).
        std::function<bool(const ClientDataSet&)> deletable;
        // After a value was copied from a line above (a work type of another project emptied).
        std::function<void(ClientDataSet&, const QString& field)> afterCopy;
        // Fields copied together with another by the Up/Down copy (the unit with the line item).
        QHash<QString, QStringList> copyAlso;
        // A lookup column whose copy takes this field (a kind chosen by name copies the kind's id).
        QHash<QString, QString> copyAs;
        // The Up copy that reaches the first line keeps the depth of the steps taken (daily reports).
        bool copyStopsAtFirst = false;
        GridCommands commands = allCommands();
        // A grid whose dialog has commands of its own on the function keys: the grid keeps Ctrl+Delete
        // and Insert swallowed and leaves every other key to itself.
        bool ownCommands = false;
        bool takes(GridCommand c) const { return !ownCommands && commands.testFlag(c); }
    };

    // How the keys run through the lines.
    struct Keys {
        // False: lines come from commands only (an allocation): no first line, none added past the last.
        bool addsLines = true;
        // The line is posted as each cell is left, so that what follows from it (total rows) shows at once.
        bool postsEachCell = false;
        // Where the cursor stands on a new line: the first column from here on that takes typing.
        int firstColumn = 0;
    };

    // The figures below the grid.
    struct Footer {
        QList<Sum> sums;
        QHash<QString, QString> sumFormats;   // field -> display format; none: whole numbers
        // Datasets whose changes the footer follows besides the lines (a header holding figures).
        QList<ClientDataSet*> sumsFollow;
        // The captions on gradient panels of one width, as a record dialog's figures are.
        bool panelCaptions = false;
    };

    struct Declaration {
        Shape shape = {};
        Rules rules = {};
        Keys keys = {};
        Footer footer = {};
        bool takes(GridCommand c) const { return rules.takes(c); }
    };
};

Q_DECLARE_OPERATORS_FOR_FLAGS(LineDeclarations::GridCommands)
