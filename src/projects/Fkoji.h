#pragma once
// The project list (工事): the office's starting point. Beside the folder tree, the free-word box over
// fourteen columns (as typed, full and half width, with a history of twenty words) and the list's
// conditions narrow the projects; new, edit and delete go through the project dialog with the usage
// checks; folders are kept in the tree; the listed projects can be moved in bulk, merged, printed and
// compiled into the track record. Opened by the main window's project command; F_koji points at it
// while it exists; its condition dialog lives and goes with it.
#include <platform/GlobalInstance.h>
#include <controls/ListWindow.h>
#include <data/ProjectLists.h>

class FolderCommands;
class KojiFolderTree;
class QComboBox;
class QTimer;
class TF_koji_sql;
class TF_koji;
extern TF_koji* F_koji;

class TF_koji : public ListWindow {
    Q_OBJECT
public:
    explicit TF_koji(QWidget* parent = nullptr);
    ~TF_koji() override;

    KojiFolderTree* VST = nullptr;
    FolderCommands* folders = nullptr;
    QComboBox* CB_WORD = nullptr;
    QTimer* Timer1 = nullptr;
    QAction* A_FOLDER_CHANGE = nullptr;
    QAction* A_GAPPEI = nullptr;
    QAction* A_P_KEIREKI = nullptr;
    QAction* A_CB_WORD_SETFOCUS = nullptr;
    TF_koji_sql* F_koji_sql() const;

    // The query (A_EXECSQL of the list): folder, free word and conditions, back to the project that
    // was current, else the last row.
    void KOJI_EXECSQL();
    // The free word as the query reads it: trimmed of blanks and control characters.
    QString word() const;
    // Word history: the box's text first, no repeats, twenty at most; written to WORD1.. .
    void addWordHistory();
    QStringList wordHistory() const;

    void A_FOLDER_CHANGEExecute();
    void A_GAPPEIExecute();
    void A_P_KEIREKIExecute();
    void A_SERCHExecute() override;

protected:
    void firstLoad() override;
    void runConditions() override { KOJI_EXECSQL(); }
    void afterCommandCheck() override;
    void prepareNew(MasterCommands::EditRequest& request) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void paintCell(int row, const struct GridColumn& column, struct GridCellStyle& style);
    void storeSettings();
    bool firstLoaded_ = false;
    bool stored_ = false;
    GlobalInstance<TF_koji> global_{F_koji, this};
};
