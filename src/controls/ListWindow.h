#pragma once
// The MDI window of a master (TF_c_syozoku, TF_nohinsaki …): the whole master in a grid, with new,
// edit and delete through the master's edit dialog, Excel and text export, the code-width change,
// title-click sorting that alternates descending and ascending, the count "1234 件" and the command
// states by row count. The first activation loads the list; later activations do not re-query.
// Its commands act only while the window is the active MDI child. A concrete window declares its
// dataset, columns, edit dialog, usage checks and texts in its constructor and clears its global
// pointer in its destructor. Owned by the MDI area (deleted when closed).
#include "MasterCommands.h"
#include "MultiTitleRxDBGrid.h"
#include "ScreenContext.h"

#include <QHash>
#include <QVariantMap>
#include <QWidget>

class KanaTabBar;
class QLabel;
class QMenu;
class QMenuBar;
class QStatusBar;
class QToolBar;

class ListWindow : public QWidget {
    Q_OBJECT
public:
    struct Declaration {
        QString form;          // form name, also the layout file ("F_c_syozoku")
        QString caption;       // "顧客区分": window caption, title strip "【顧客区分】"
        QString menuCaption;   // "顧客区分(&A)"
        ClientDataSet* dataset = nullptr;
        QString statement;     // the full list; empty: the dataset's own text
        QString keyField;      // sort ties and locating
        QString codeField;
        QString nameField;
        QList<GridColumn> columns;
        QString fitField;      // the remark column that takes the free width without a layout file
        QHash<QString, QString> sortFields;  // column field -> field it sorts by
        QString insertHint, loadHint, deleteHint;
        int kanaTabWidth = 0;  // > 0: kana tabs above the grid
        ScreenContext::CodeUpdateRequest codeUpdate;
        QSize size = QSize(944, 602);
    };

    ListWindow(QWidget* parent, Declaration declaration);
    ~ListWindow() override;

    // Shows the window in the main window's MDI area (maximised when it is the first child), or as a
    // window of its own without one, and brings it to the front.
    void showInMdi();

    // Runs the first load when the window has just been shown; later calls do nothing.
    void FormActivate();

    QString SORT_ORDER;  // "昇順" or "降順": what the next title click applies
    bool SHOW_FLG = false;
    bool REPAINT_FLG = true;

    QMenuBar* MainMenu1 = nullptr;
    QToolBar* ToolBar1 = nullptr;
    QLabel* TitleLabel = nullptr;
    KanaTabBar* TC_KANA = nullptr;
    TMultiTitleRxDBGrid* RxDBGrid1 = nullptr;
    QStatusBar* SB_SHITA = nullptr;
    QLabel* SB_PANEL0 = nullptr;
    QLabel* SB_COUNT = nullptr;  // panel 1
    QMenu* PM_EDIT = nullptr;
    QAction* A_INSERT = nullptr;
    QAction* A_LOAD = nullptr;
    QAction* A_DELETE = nullptr;
    QAction* A_ALL = nullptr;
    QAction* A_EXCEL = nullptr;
    QAction* A_CLOSE = nullptr;
    QAction* A_CSV_OUT = nullptr;
    QAction* A_CD_FORMAT = nullptr;

    const Declaration& declaration() const { return decl_; }
    ClientDataSet& list() const { return *decl_.dataset; }
    MasterCommands& commands() { return commands_; }

    // The first load and every full reload: the dataset's own statement, cursor on the last row.
    virtual void A_ALLExecute();
    virtual void A_INSERTExecute();
    virtual void A_LOADExecute();
    virtual void A_DELETEExecute();
    void A_EXCELExecute();
    void A_CSV_OUTExecute();
    void A_CD_FORMATExecute();
    void A_CLOSEExecute();

    void Record_Count();
    void CommandCheck();
    void titleClicked(int displayIndex, const QString& fieldName);

    // "1234 件"
    static QString countText(int n);

protected:
    void editDialog(std::function<std::unique_ptr<EditDialog>()> factory) { commands_.editDialog = std::move(factory); }
    void usage(const QString& table, const QString& column, const QString& message)
    {
        commands_.usages << MasterCommands::Usage{table, column, message};
    }
    void lookup(const QString& name) { commands_.lookup = name; }
    void deleteQuestion(std::function<QString(ClientDataSet&)> question) { commands_.deleteQuestion = std::move(question); }
    void deleteRoutine(std::function<bool(const QString&)> routine, const QString& failure)
    {
        commands_.deleteRoutine = std::move(routine);
        commands_.deleteFailure = failure;
    }
    // The first load; A_ALL unless the window loads through its own statement (kana tabs).
    virtual void firstLoad() { A_ALLExecute(); }
    // Loads rows into the list: index cleared, opened, last row, count and commands.
    void load(const QString& statement = {}, const QVariantMap& params = {});

    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createControls();
    void layoutControls();
    void openEdit(bool isNew);

    Declaration decl_;
    MasterCommands commands_;
    bool activated_ = false;
};

// The main window's command: opens the window held in global, or brings the open one to the front.
template <class Window>
Window* openOrRaise(Window*& global)
{
    if (!global)
        global = new Window(nullptr);
    global->showInMdi();
    return global;
}
