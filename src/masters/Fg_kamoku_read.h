#pragma once
// The unit-price reader (単価読込): the user names another vendor (or employee) by code, sees that
// person's unit-price lines, unticks the lines not wanted and confirms; the caller then appends the
// ticked lines it lacks with DM_db_m.G_KAMOKU_COPY before it frees the dialog. A vendor reads only
// vendors, an employee only employees. Modal, owned by its caller; F_g_kamoku_read points at it while
// it exists. Its lines live in DM_db_list.CDS_G_KAMOKU_LIST, closed when it is destroyed.
#include <platform/GlobalInstance.h>
#include <controls/ScreenBase.h>

#include <QDialog>

class DBEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class TMultiTitleRxDBGrid;

class TF_g_kamoku_read;
extern TF_g_kamoku_read* F_g_kamoku_read;

class TF_g_kamoku_read : public QDialog, public ScreenBase {
    Q_OBJECT
public:
    explicit TF_g_kamoku_read(QWidget* parent = nullptr);
    ~TF_g_kamoku_read() override;
    using ScreenBase::addAction;

    QString KUBUN;           // "仕入先" or "社員", set before the show
    QString READ_GYOSYA_ID;  // the person whose lines are shown
    bool OK_FLG = false;

    QLabel* LB_GYOSYA = nullptr;
    DBEdit* E_GYOSYA_CD = nullptr;
    QLineEdit* E_GYOSYA_NAME = nullptr;
    TMultiTitleRxDBGrid* RxDBGrid1 = nullptr;
    QPushButton* BB_OK = nullptr;
    QPushButton* BB_CANCEL = nullptr;
    QAction* A_OK = nullptr;
    QAction* A_CANCEL = nullptr;
    QAction* A_LIST = nullptr;

    // The typed code names the person whose lines are loaded (none for a person of the other kind).
    void E_GYOSYA_CDChange();
    void A_GYOSYA_LISTExecute();
    // Ticks or unticks the current line.
    void toggleCurrent();

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void load();
    bool shown_ = false;
    GlobalInstance<TF_g_kamoku_read> global_{F_g_kamoku_read, this};
};
