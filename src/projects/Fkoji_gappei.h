#pragma once
// The project merge dialog (工事の合併): collects the source projects (合併元), the one target (合併先),
// all of one customer, and whether the sources are deleted; the merge itself is DM_db_m's
// KOJI_GAPPEI, run by runMerge() once the dialog closed with a valid OK. The lists are DM_db_m's
// CDS_MOTO_KOJI and CDS_SAKI_KOJI, opened empty on show and closed when the dialog goes. Owned by its
// caller; F_koji_gappei points at it while it exists. Projects are chosen through the installed
// project picker (setProjectPicker); nothing here throws out of a command.
#include <controls/GlobalInstance.h>
#include <controls/ScreenBase.h>

#include <QDialog>
#include <functional>
#include <optional>

class ClientDataSet;
class QCheckBox;
class QMenu;
class QPushButton;
class TMultiTitleRxDBGrid;
class TF_koji_gappei;
extern TF_koji_gappei* F_koji_gappei;

class TF_koji_gappei : public QDialog, public ScreenBase {
    Q_OBJECT
public:
    using ScreenBase::addAction;
    // What the dialog asks of the project picker: the customer every chosen project must share (empty
    // until the first choice), the three reserved projects never offered, and the progress filter
    // preset to completed projects with the completion-date fields switched on; the user may change
    // the filters in the picker.
    struct PickRequest {
        QString custId;
        QString progress = QStringLiteral("完成");
        bool completionDates = true;
    };
    struct PickedProject {
        QString kojiId;
        QString custId;  // the picked project's customer (SEL_CUST_ID)
    };
    // Shows the picker modally; nothing when no project was picked. The entry
    // "TF_koji_gappei::projectPicker" of Openers; unset, the dialog says picking is not available.
    using ProjectPicker = std::function<std::optional<PickedProject>(QWidget* parent, const PickRequest& request)>;
    static void setProjectPicker(ProjectPicker picker);

    // Both lists open empty: the user picks every project, the sources as the target.
    explicit TF_koji_gappei(QWidget* parent = nullptr);
    ~TF_koji_gappei() override;

    // The project list's merge command: the dialog modally, then, after a valid OK, KOJI_GAPPEI with
    // the delete option and "合併に成功しました。" or "合併に失敗しました。". True when merged.
    static bool runMerge(QWidget* owner);

    QString CUST_ID;
    bool GAPPEI_FLG = false;

    TMultiTitleRxDBGrid* RxDBGrid1 = nullptr;  // sources
    TMultiTitleRxDBGrid* RxDBGrid2 = nullptr;  // target
    QCheckBox* CB_DELETE = nullptr;
    QPushButton* BB_MOTO_INSERT = nullptr;
    QPushButton* BB_MOTO_DELETE = nullptr;
    QPushButton* BB_SAKI_INSERT = nullptr;
    QPushButton* BB_SAKI_DELETE = nullptr;
    QPushButton* BB_OK = nullptr;
    QPushButton* BB_CANCEL = nullptr;
    QAction* A_MOTO_INSERT = nullptr;
    QAction* A_MOTO_DELETE = nullptr;
    QAction* A_SAKI_INSERT = nullptr;
    QAction* A_SAKI_DELETE = nullptr;
    QAction* A_OK = nullptr;
    QAction* A_CANCEL = nullptr;

    void A_MOTO_INSERTExecute();
    void A_MOTO_DELETEExecute();
    void A_SAKI_INSERTExecute();
    void A_SAKI_DELETEExecute();
    void A_OKExecute();
    void A_CANCELExecute();

protected:
    void showEvent(QShowEvent* event) override;

private:
    TMultiTitleRxDBGrid* makeGrid(const char* name, const QString& hint, QAction* insert, QAction* remove);
    // Appends the picked project to the list unless it is already there; false when nothing was added.
    bool pickInto(ClientDataSet& list);
    bool append(ClientDataSet& list, const QString& kojiId, const QString& custId);
    void removeCurrent(ClientDataSet& list);
    void updateCommands();

    bool shown_ = false;
    GlobalInstance<TF_koji_gappei> global_{F_koji_gappei, this};
};
