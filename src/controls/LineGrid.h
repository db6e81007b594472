#pragma once
// One grid of lines in a slip dialog, as many times as the slip has grids (the purchase slip one, the
// receipt and payment slips two, the work-type budget one): the grid over its dataset with declared
// columns, the layout file of its number and the input method per column. Its parts: the keys, the
// Enter path and the pickers (LineNavigation), the cells' painting and editors (LineDelegate, one per
// grid of a pair), the line commands on the dataset (LineCommands), which the grid runs around the
// cursor, the focus and the questions, and the footer of figures (LineFooter), which follows every
// change of the lines.
// Owned by its dialog (an EditDialog), which places the grid and the footer and runs the line
// commands through it; every handler runs inside the dialog's error boundary.
#include "LineCommands.h"
#include "LineDeclarations.h"
#include "LineDelegate.h"
#include "LineNavigation.h"
#include "MultiTitleRxDBGrid.h"

#include <QObject>
#include <QList>
#include <QVariant>
#include <utility>

class EditDialog;
class FrozenGridPair;
class LineFooter;
class QLineEdit;
class QMenu;
class QWidget;

class LineGrid : public QObject, public LineDeclarations, public LineNavigation::Host, public LineDelegate::Host {
    Q_OBJECT
public:
    LineGrid(EditDialog* owner, ClientDataSet* lines, Declaration declaration, QWidget* parent);
    ~LineGrid() override;

    ClientDataSet& lines() const { return *lines_; }
    const Declaration& declaration() const { return decl_; }
    EditDialog* owner() const { return owner_; }
    TMultiTitleRxDBGrid* grid() const { return grid_; }
    TMultiTitleRxDBGrid* scrollGrid() const { return scroll_; }  // frozenPair only
    FrozenGridPair* pair() const { return pair_; }               // frozenPair only
    // The grid of the two that takes typing: the scrolling one of a pair whose fixed columns take none.
    TMultiTitleRxDBGrid* entryGrid() const override;
    // The grid of the pair that keys and the cursor go to (the scrolling one while it has the focus).
    TMultiTitleRxDBGrid* activeGrid() const override;
    // The widget the dialog lays out: the grid, or the pair.
    QWidget* widget() const;
    // The grid or its pair holds the focus.
    bool hasFocus() const override;
    bool takes(GridCommand c) const { return decl_.takes(c); }

    // --- its parts
    // The keys, the Enter path, the first line and the pickers' way in and out.
    LineNavigation& navigation() const { return *keys_; }
    LineCommands& commands() { return commands_; }
    const LineCommands& commands() const { return commands_; }
    // What a row is (subtotal, checked, new, fixed) and its values.
    const LineRows& rows() const { return commands_; }
    // The footer of the declared figures (made on the first call, with the dialog as its parent); none
    // without figures.
    LineFooter* footer();

    // --- declarations
    void column(Column c);
    void skip(EnterSkip s) { skips_ << std::move(s); }
    const QList<EnterSkip>& skips() const { return skips_; }
    // The fixed and scrolling columns of a pair (the scrolling ones may change at run time).
    void setPairColumns(const QList<GridColumn>& fixed, const QList<GridColumn>& scrolling);
    const QList<Column>& columns() const { return columns_; }
    // The menu of a right click on the grid, while no cell is being edited.
    void setPopup(QMenu* menu);

    // --- opening and closing (run by the dialog)
    // The declared columns and the layout file, once, before the lines are loaded.
    void prepare();
    // The dataset, the input method and the footer, once the lines are loaded.
    void open();
    void storeLayout() const;

    // --- the state of the lines
    // A line being typed that is more than the untouched new line an empty grid offers.
    bool pendingEdit() const;
    // Hands the open cell editors' text to the line; false after its refusal was said.
    bool commitEditors();
    bool commitEditor(TMultiTitleRxDBGrid* g) override;
    // Posts the line being typed (an untouched new line is dropped); false after its refusal was said.
    bool postLine() override;
    // The texts of a lookup's field in the order of orderBy (a drop-down column's list).
    static QStringList listOf(ClientDataSet* lookup, const QString& orderBy, const QString& textField);
    QString currentField() const;
    // The input method of a configurable column: "ON" or "OFF" in the dialog's settings group.
    bool imeOpen(const QString& field) const;
    // The input-method mode a column's cells take, by its declaration and the user's settings.
    TImeMode imeModeOf(const Column& column) const;

    // Closes the open cell editor without handing its text to the line.
    void dropEditor() override;
    QLineEdit* openEditor() const override;

    // --- line commands, on the cursor of the grid
    void insertLine();
    void deleteLine();
    void addSubtotal();
    void copyFromAbove() override;
    void moveLine(int step);
    void setChecks(CheckScope scope, bool on) override;
    // The dialog of the configurable columns' input method ("IME設定").
    void chooseIme();

    // --- what the keys and the cells ask of the grid
    bool isActiveWindow() const override;
    bool guard(const std::function<void()>& run) override;
    bool lineKey(TMultiTitleRxDBGrid* g, QKeyEvent* key) override;
    bool isCopySource(int row, const QString& field) const override;

private:
    void applyIme();
    void createGrid(QWidget* parent);
    void buildColumns();
    LineDelegate* delegateOf(const TMultiTitleRxDBGrid* g) const;
    bool below(const QObject* o) const;

    EditDialog* owner_;
    ClientDataSet* lines_;
    Declaration decl_;
    LineCommands commands_;
    QList<Column> columns_;
    QList<EnterSkip> skips_;
    TMultiTitleRxDBGrid* grid_ = nullptr;
    TMultiTitleRxDBGrid* scroll_ = nullptr;
    FrozenGridPair* pair_ = nullptr;
    QList<LineDelegate*> cells_;  // the grid's, then the scrolling grid's
    bool prepared_ = false;
    LineNavigation* keys_ = nullptr;
    LineFooter* footer_ = nullptr;
};
