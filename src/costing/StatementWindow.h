#pragma once
// The window of a cost statement (月別工事原価内訳書, 原価配分内訳書 …): a name column, a column per
// project of the run titled with its code and short name on two lines and the total, under the
// conditions dialog (kept for the program's life), run by 集計, exported and printed with the period
// (L_KIKAN) and the tax mode (L_TAX) above the grid. Cells take the project colours, summary rows the
// grid or read-only colour, negative amounts red, amounts as whole yen or to the ten-thousandth. A
// statement declares its dataset, rows, painting and run; the window does the rest.
#include <controls/ReportWindow.h>
#include <data/StatementConditions.h>

#include <QHash>

class QLabel;

class StatementWindow : public ReportWindow {
    Q_OBJECT
public:
    using RowTest = std::function<bool(const ClientDataSet&, int row)>;
    struct Painting {
        // A row drawn on the read-only colour all through, and whether its name is centred.
        RowTest totalRow;
        RowTest centredName;
        // Light rows (sub-account subtotals) on the grid colour.
        RowTest subtotalRow = {};
        // Whole yen with zero left empty, else up to four decimals with an empty cell left empty.
        bool wholeYen = true;
        // Bottom line in the panel-border colour (besides the last row).
        RowTest ruledRow = {};
    };
    struct Statement {
        QString form, caption;
        ClientDataSet* dataset = nullptr;
        // The first column: line items, vendors.
        GridColumn name;
        std::function<ConditionDialog*()> conditions;
        // The summary rows (no drill-down).
        std::function<bool(const ClientDataSet&)> summaryRow;
        Painting painting;
        // Fills the dataset on the dialog's conditions: the project columns.
        std::function<QList<costing::StatementProject>(ConditionDialog&)> run;
        // The period of the run as the header shows it.
        std::function<QString(ConditionDialog&)> period;
        // The hint of 集計 (F5).
        QString hint = {};
        // 印刷 in the window's menu (F9 and the tool button print either way).
        bool printInMenu = true;
    };
    StatementWindow(QWidget* parent, Statement statement);
    ~StatementWindow() override;

    QLabel* L_KIKAN = nullptr;
    QLabel* L_TAX = nullptr;
    // The project columns of the last run.
    const QList<costing::StatementProject>& projects() const { return projects_; }
    void A_GRID_INI();

    static QList<GridColumn> columns(const GridColumn& name, const QList<costing::StatementProject>& projects,
                                     bool taxIncluded);
    // KOJI_ID → colour, from the projects of a run (an entry that is no whole number is skipped).
    static QHash<QString, QColor> colours(const QList<costing::StatementProject>& projects);
    // The amount text as the grid shows it.
    static QString amountText(const QVariant& v, bool wholeYen);

protected:
    void runConditions() override;
    void afterCommandCheck() override;
    PrintRequest printRequest() override;

private:
    void paint(int row, const GridColumn& column, GridCellStyle& st);
    bool taxIncluded() const;

    Statement statement_;
    QList<costing::StatementProject> projects_;
    QHash<QString, QColor> colours_;
    bool ran_ = false;
};
