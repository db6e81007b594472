#pragma once
// The data selection at start-up: the sample database or the company's own data for this run. OK
// points SQLC_DB at the choice, connects, upgrades and opens the lookups, and sets SampleFlg and
// DbErrorFlg of the main window; a failure is shown here and leaves DbErrorFlg set. The main window
// creates it with SQLC_DB disconnected (at the start, before any database was opened) and runs it
// modally (A_DATE_SELECT_UTIL).
#include <QDialog>
#include <QString>

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class TF_main;

class TF_data_change : public QDialog {
    Q_OBJECT

public:
    // Reads SAMPLEPath, writing its default when it is empty.
    explicit TF_data_change(TF_main* owner);
    ~TF_data_change() override;

    // The sample database file of the settings (SAMPLEPath), its default written when it is empty.
    static QString samplePath();

    QString SAMPLE_PATH;           // the sample database file
    QString SampleConnectString;   // its Database parameter by the connection rule

    QGroupBox* GroupBox1 = nullptr;
    QRadioButton* RB_SAMPLE = nullptr;
    QRadioButton* RB_DATA = nullptr;
    QLabel* Label2 = nullptr;   // what the sample is for
    QLabel* Label16 = nullptr;
    QLabel* Label17 = nullptr;  // the period the sample data covers
    QLabel* Label1 = nullptr;
    QLabel* Label3 = nullptr;   // what the own data is for
    QCheckBox* CB_NOT = nullptr;
    QPushButton* Button1 = nullptr;

public slots:
    void Button1Click();

protected:
    void showEvent(QShowEvent* event) override;
    // Enter chooses the focused option and presses OK.
    void keyPressEvent(QKeyEvent* event) override;

private:
    void createControls();
    void layoutControls();

    TF_main* main_;
};
