#pragma once
// The data grid of every list, search, report and entry screen: a table view over one client dataset
// through its own column collection, a gradient title row whose captions split into two lines at the
// first ";", a fixed title height, the cell editor's colour and input-method mode, the standard cell
// painting of list screens and the layout file in which each screen keeps its columns. Insert and
// Ctrl+Delete add or remove no row: rows come and go by the screens' commands.
// Owned by its screen; nothing throws (a layout file that cannot be read or written is ignored).
#include "ShellServices.h"

#include <dataset/DataSetModel.h>
#include <platform/Colors.h>

#include <QFont>
#include <vector>
#include <QHeaderView>
#include <QPointer>
#include <QStringList>
#include <QIcon>
#include <QTableView>
#include <functional>
#include <memory>
#include <optional>

class ProgramSettings;
class QCheckBox;
class QMenu;

enum TColumnButtonStyle { cbsAuto, cbsEllipsis, cbsNone };

// One column of the grid's collection, with every property its layout file keeps.
struct GridColumn {
    QString fieldName = {};
    QString caption = {};  // the title; ";" splits it into two lines
    Qt::Alignment titleAlignment = Qt::AlignLeft;
    int width = 64;
    bool visible = true;
    Qt::Alignment alignment = Qt::AlignLeft;
    std::optional<QFont> font = std::nullopt;  // none: the grid's font
    TImeMode imeMode = imDontCare;
    TColumnButtonStyle buttonStyle = cbsAuto;
    bool readOnly = false;
    QStringList pickList = {};
    int dropDownRows = 7;

    bool operator==(const GridColumn&) const = default;

    // A column its list calls "centred" (a code): the cells take the alignment, the title as well.
    static GridColumn centred(QString field, QString caption, int width)
    {
        return {.fieldName = std::move(field), .caption = std::move(caption), .titleAlignment = Qt::AlignHCenter,
                .width = width, .alignment = Qt::AlignHCenter};
    }
};

// What a screen may change before a cell is painted (its rows and cells coloured by kind).
struct GridCellStyle {
    QColor background;
    QColor text;
    QFont font;
    // The cell lies in the current row as the grid shows it (with window rows: only while focused).
    bool selected = false;
    // The grid, or the grid paired with it, has the focus.
    bool focused = false;
    // A text drawn instead of the cell's own (a label of a summary row);
    // entry grids: a second line drawn 13 pixels below the first
    // (in its own colour), a remark wrapped over both lines, an alignment other than the column's.
    std::optional<QString> content = std::nullopt;
    QString secondLine = {};
    QColor firstLineColor = {};
    QColor secondLineColor = {};
    bool wordWrap = false;
    Qt::Alignment alignment = {};
    int indent = 0;  // the text starts this many pixels further right (a row under another)
    // False: the current row's frame is not drawn on this cell (a summary row is never framed).
    bool selectionFrame = true;
    // Drawn over the cell after the text (the copy source's frame).
    QColor frame = {};
    QIcon icon = {};  // set: a 16 by 16 picture before the text (a folder)
    // Set: a line on the cell's right or bottom edge, drawn last (the rules of statement grids).
    QColor rightLine = {};
    QColor bottomLine = {};
};

class TMultiTitleRxDBGrid : public QTableView {
    Q_OBJECT

public:
    explicit TMultiTitleRxDBGrid(QWidget* parent = nullptr);
    ~TMultiTitleRxDBGrid() override;

    // --- dataset and columns
    // The grid shows the dataset through a model of its own; the cursor and the current row follow
    // each other. Rebinding keeps the columns.
    void setDataSet(ClientDataSet* dataSet);
    ClientDataSet* dataSet() const;
    DataSetModel* dataSetModel() const { return model_; }

    // Replaces the collection; display order becomes the list's order.
    void setColumns(const QList<GridColumn>& columns);
    // The collection in display order, with the widths and visibility the user left.
    QList<GridColumn> columns() const;
    int columnCount() const;
    GridColumn column(int displayIndex) const;
    // Display index of the first column showing the field; -1 when none does.
    int columnOfField(const QString& fieldName) const;
    int logicalColumn(int displayIndex) const;
    QString fieldNameOfLogical(int logicalIndex) const;
    // The field of the current column; empty when there is none.
    QString currentFieldName() const { return fieldNameOfLogical(currentIndex().column()); }
    // The dataset's field of a column; nullptr when the column names no field of it.
    Field* fieldOf(int displayIndex) const;
    // Index in the dataset's field list of the current column's field; -1 when none.
    int SelectedIndex() const;

    // --- properties, as the screens' forms give them
    int TitleHeight() const { return titleHeight_; }
    // A negative value stores 0; a change lays the grid out again.
    void setTitleHeight(int height);
    // Draws the grid `extraPoints` larger than `base` (the window's font): the title row grows with the
    // rows and every column with the font from its declared width, or dates and amounts are cut off.
    // keepColumnFonts: the rows and titles grow, the cells keep base and the columns their widths.
    void enlargeFont(const QFont& base, int extraPoints, bool keepColumnFonts = false);
    bool TitleHighlightFlg = false;
    TColor EnterColor = 0x88FCFF;
    TColor TitleActiveColor = 0x9FEBFD;
    TColor TitleActiveColorTo = 0x56B4FE;
    TColor TitleBackColor = Colors::clBtnFace;
    TColor TitleBackColorTo = Colors::clGradientActiveCaption;
    bool BorderLineFlg = false;
    int Old_SelectedIndex = -1;
    int TitleVertMargin = 4;  // kept with the layout of the form; the title painter does not read it
    int TitleHorzMargin = 4;
    TColor TitleActiveFontColor = Colors::clWindowText;
    QFont TitleFont;
    TColor TitleFontColor = Colors::clWindowText;
    bool OnPopUpFlg() const { return onPopUp_; }
    // The menu shown on a right click (or the context-menu key); none: no menu.
    QPointer<QMenu> PopupMenu;

    // Row selection as in list screens (the whole row is selected and framed) or cell selection as
    // in entry grids.
    void setRowSelect(bool on);
    bool rowSelect() const;
    // Cell selection that still paints the current row as selected (list painting): the figures of a
    // report are walked cell by cell while the row stays marked across the grid.
    void setCellsInMarkedRow();
    // True while a cell editor is open.
    bool isEditing() const { return state() == EditingState; }
    // While its cell editor's text is handed to the field (a refusal is said by the grid then).
    bool isCommittingCell() const { return committingCell_; }

    // --- cell painting
    // The standard painting of list screens: even and odd record colours, selected row colour and
    // frame, grid lines, lines after the last column and the last record. Colours from applySettings.
    void setListPainting(bool on);
    bool listPainting() const { return listPainting_; }
    // The rows of list painting: alternating between the window colour and GridColor, the current
    // row on SelectGridColor; or all on the window colour, the current row on SelectGridColor only
    // while the grid (or its partner) has the focus, as the pickers and the screens that colour
    // their rows themselves have it.
    enum class RowColours { Alternating, Window };
    void setRowColours(RowColours rows);
    RowColours rowColours() const { return rowColours_; }
    TColor GridColor = 0xF2F2F2;
    TColor SelectGridColor = 0xFFE8D1;
    TColor SelectGridBorderColor = 0xE8A766;
    TColor PanelBorderColor = Colors::clActiveBorder;
    // Two grids side by side as one table (FrozenGridPair): the current row's frame shows while either
    // has the focus, with its left edge on the left grid only and its right edge on the right grid only.
    void setFramePartner(TMultiTitleRxDBGrid* partner, bool leftEdge, bool rightEdge);
    // The focus is in this grid (its cell editor included) or in its partner.
    bool focusedWithPartner() const;
    // What colours rows and cells over the standard colours (a line's kind, a name centred, a figure
    // red); row is the grid row. The owner of the grid (a line grid, a report window) adds its painting
    // first, a screen its own after it: each style runs in the order added, on what the ones before
    // set, and none takes the painting over.
    using CellStyle = std::function<void(int row, const GridColumn& column, GridCellStyle& style)>;
    void addCellStyle(CellStyle style) { cellStyles_->push_back(std::move(style)); }
    // From now on this grid paints with the other's styles, those added to either later included (the
    // scrolling half of a frozen pair); the styles it had are dropped.
    void shareCellStyles(const TMultiTitleRxDBGrid& other) { cellStyles_ = other.cellStyles_; }
    // The cell's look: the styles in their order; false when nothing styles the grid's cells.
    bool styleCell(int row, const GridColumn& column, GridCellStyle& style) const;

    // --- a check-box column (CB_BOOL): a check box laid over the current cell of the column while
    // shown(row) holds; checked(row) gives its state. Clicking it, or Enter and Space on the cell, emit
    // checkBoxClicked with the new state; the screen acts and the box follows the row again.
    void setCheckBoxColumn(const QString& fieldName, std::function<bool(int row)> shown,
                           std::function<bool(int row)> checked);
    QCheckBox* checkBox() const { return CB_BOOL; }
    // Shows, places and sets the box for the current cell (after the screen changed the row).
    void updateCheckBox();

    // --- summary rows (subtotal, tax, total) of result grids, recognised by their row kind
    // The test runs on the dataset's current row. The default: a SORT_ID above 0, or an "…_ID" field
    // holding one of the summary ids "9999999996" … "9999999999".
    using SummaryRowTest = std::function<bool(const ClientDataSet& dataSet)>;
    void setSummaryRowTest(SummaryRowTest test) { summaryTest_ = std::move(test); }
    bool isSummaryRow() const;
    static bool defaultSummaryRow(const ClientDataSet& dataSet);

    // --- title clicks
    // Title clicks raise titleBtnClick; with title sort on, the grid also orders its dataset by the
    // clicked column's field, after the leading fields and before the trailing ones
    // ("SORT_ID" first on result screens, "ZIPCODE" after the postal columns).
    void setTitleSort(bool on, const QString& leadingFields = {}, const QString& trailingFields = {});
    void sortByColumn(int displayIndex);
    // The arrow in the title of the column the rows are sorted by. It holds for the dataset's order at
    // the call and goes when that order changes: another index, or rows read anew while the order
    // rests on values kept in memory (a descending sort's numbering, which a reload drops).
    void setSortMark(const QString& fieldName, Qt::SortOrder order);
    QString sortMarkField() const;  // empty: no arrow
    Qt::SortOrder sortMarkOrder() const { return sortMarkOrder_; }

    // --- the layout convention of the screens
    // Settings colours: EnterColor, the title gradient and title font colour, the list colours.
    void applySettings(const ProgramSettings& settings);
    // "<folder>/<form name><grid number>.grd"; number 0 adds none.
    static QString layoutFilePath(const QString& folder, const QString& formName, int gridNumber = 0);
    // At creation: the layout file into the collection when it exists (a damaged one is ignored),
    // then the settings colours. True when a layout was loaded. With formerNumber, a layout still kept
    // under that number is taken over (renamed) where the file of gridNumber is missing.
    bool restoreLayout(const ProgramSettings& settings, const QString& formName, int gridNumber = 0,
                       std::optional<int> formerNumber = std::nullopt);
    bool layoutRestored() const { return layoutRestored_; }
    // At show, when no layout file was loaded: the column of the field takes the width the others leave.
    void fitColumnWithoutLayout(const QString& fieldName);
    // The field whose column took that width; empty when no column did.
    const QString& fittedField() const { return fittedField_; }
    // At close, when GridSave is on: the collection into the file, the folder created when missing
    // (one level). Never keeps a screen from closing.
    void storeLayout(const ProgramSettings& settings, const QString& formName, int gridNumber = 0) const;
    bool loadLayoutFile(const QString& path);
    bool saveLayoutFile(const QString& path) const;

    // The title as painted: split at the first ";" into two lines.
    static QString titleText(const QString& caption);

signals:
    void titleBtnClick(int displayIndex, const QString& fieldName);
    void checkBoxClicked(bool checked);
    // The current cell moved, by a click, a key, the dataset's cursor or the program; sent once the
    // dataset's cursor stands on the cell's row. Unlike the selection model's signal it outlives a
    // change of dataset, so a screen connects once.
    void currentCellChanged(const QModelIndex& current, const QModelIndex& previous);

protected:
    bool event(QEvent* e) override;
    bool viewportEvent(QEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void changeEvent(QEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

private:
    std::shared_ptr<std::vector<CellStyle>> cellStyles_ = std::make_shared<std::vector<CellStyle>>();
    friend class MultiTitleHeader;
    friend class MultiTitleDelegate;
    void LayoutChanged();
    void checkSelectedColumn();
    void rebuildModel();
    void applyColumnLayout();
    void onSectionClicked(int logicalIndex);
    void dataSetMoved();

    QList<GridColumn> cols_;  // logical (model) order
    DataSetModel* model_ = nullptr;
    QPointer<ClientDataSet> ds_;
    bool cellPending_ = false;     // a new row's cell waits for the dataset's cursor
    bool committingCell_ = false;  // while the editor's text is handed to the field
    QPersistentModelIndex pendingPrevious_;
    int titleHeight_ = -1;
    std::vector<int> declaredWidths_;  // the widths before the first enlargeFont
    bool onPopUp_ = false;
    bool listPainting_ = false;
    bool markRow_ = false;
    RowColours rowColours_ = RowColours::Alternating;
    bool layoutRestored_ = false;
    QString fittedField_;
    bool titleSort_ = false;
    QString sortLeading_, sortTrailing_;
    QString sortMarkField_, sortMarkIndex_;
    bool sortMarkInMemory_ = false;  // the marked order rests on an in-memory field
    Qt::SortOrder sortMarkOrder_ = Qt::AscendingOrder;
    SummaryRowTest summaryTest_;
    QPointer<TMultiTitleRxDBGrid> framePartner_;
    bool frameLeft_ = true, frameRight_ = true;
    QCheckBox* CB_BOOL = nullptr;
    QString checkField_;
    std::function<bool(int)> checkShown_, checkChecked_;
};
