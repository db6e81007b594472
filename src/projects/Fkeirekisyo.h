#pragma once
// The construction track record (工事経歴書印刷): one row per project that the project list's
// conditions select, with its contract totals, largest total first, in DM_db_m's CDS_KEIREKISYO. The
// user marks projects printed together on one line (一括), sets the print options and hands the rows
// to the print host. Modal; created, shown and freed by the
// project list's command (run). Database errors reach the user through the screen's guard.
#include "Fkeirekisyo_print.h"

#include <platform/GlobalInstance.h>
#include <controls/PrintRequest.h>
#include <controls/ScreenBase.h>
#include <data/MasterTable.h>

#include <QDialog>
#include <QVariantList>
#include <functional>

class ClientDataSet;
class QCheckBox;
class QLabel;
class QPushButton;
class QStatusBar;
class TMultiTitleRxDBGrid;
class TF_keirekisyo;
extern TF_keirekisyo* F_keirekisyo;

class TF_keirekisyo : public QDialog, public ScreenBase {
    Q_OBJECT
public:
    using ScreenBase::addAction;
    // The project list's conditions as its MakeSqlStr and MakeParams give them: a WHERE fragment
    // over T_KOJI ("AND T_KOJI.CUST_ID = ? ", empty for none) whose placeholders are "?" (or ":NAME")
    // and the values they take, in the order of the placeholders' first use.
    struct Conditions {
        QString where;
        QVariantList params;
    };
    // The grouped statement under those conditions; every value bound, none pasted into the text.
    // Throws std::invalid_argument when the placeholders and the values do not pair up.
    static ListStatement statement(const Conditions& conditions);

    // What the print host is handed: the rows in their current order with their marks, the stored
    // options, the company's fiscal year, the kinds of work and the orderer kinds' subtotal labels.
    ::PrintRequest printRequest();

    TF_keirekisyo(QWidget* parent, Conditions conditions);
    ~TF_keirekisyo() override;

    // The project list's command: the screen modally over the list's current conditions, then freed.
    static void run(QWidget* owner, const Conditions& conditions);

    static const QString& markText();  // "○"

    TMultiTitleRxDBGrid* RxDBGrid1 = nullptr;
    QCheckBox* CB_BOOL = nullptr;
    QPushButton* BB_PRINT = nullptr;
    QPushButton* BB_OPTION = nullptr;
    QPushButton* BB_CLOSE = nullptr;
    QStatusBar* StatusBar1 = nullptr;
    QLabel* SB_COUNT = nullptr;  // panel 1
    QAction* A_DATA_OPEN = nullptr;
    QAction* A_PRINT = nullptr;
    QAction* A_OPTION = nullptr;
    QAction* A_CLOSE = nullptr;

    void A_DATA_OPENExecute();
    void A_PRINTExecute();
    void A_OPTIONExecute();
    void A_CLOSEExecute();
    // Ticks or unticks the current row's 一括.
    void toggleMark();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    ClientDataSet& rows() const;
    QVariant cell(int row, const QString& field) const;
    void placeCheckBox();
    void focusChanged(QWidget* now);

    Conditions conditions_;
    bool shown_ = false;
    bool layoutStored_ = false;
    GlobalInstance<TF_keirekisyo> global_{F_keirekisyo, this};
};
