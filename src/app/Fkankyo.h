#pragma once
// The settings dialog "環境設定": display options, the six interface colours, the paper sizes of the
// printed reports and the chart sizes, the automatic backup and the database server, on five tabs.
// Created by the main window's A_KANKYO with the main window as owner, shown modally and freed. Its
// controls are filled from and read into KankyoValues; OK validates, applies to the main window's
// members and writes the settings store (KankyoSettings); Cancel changes nothing. The two buttons that
// forget grid layouts and window positions act at once. Nothing throws out of a slot.
#include "KankyoSettings.h"

#include <controls/ScreenBase.h>

#include <QDialog>
#include <QList>
#include <array>
#include <utility>

class ColourSwatch;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class QToolButton;
class TF_main;

class TF_kankyo : public QDialog, public ScreenBase {
    Q_OBJECT
public:
    explicit TF_kankyo(TF_main* owner);
    ~TF_kankyo() override;

public:
    // The declared commands of ScreenBase (QWidget::addAction stays reachable qualified).
    using ScreenBase::addAction;

    bool OK_FLG = false;

    QTabWidget* PageControl1 = nullptr;
    QPushButton* Button1 = nullptr;  // OK
    QPushButton* Button2 = nullptr;  // キャンセル

    // "表示(&V)"
    QCheckBox* CB_HINT = nullptr;
    QCheckBox* CB_REFRESH = nullptr;
    QCheckBox* CB_EKDATA = nullptr;
    QCheckBox* CB_MENU = nullptr;
    QCheckBox* CB_USESEIKYUSYO = nullptr;
    QCheckBox* CB_GRID = nullptr;
    QCheckBox* CB_ENTER_COPY = nullptr;
    QCheckBox* CB_GRAPH_FIRST_FLG = nullptr;
    QCheckBox* CB_NIPPO_TANKA_FLG = nullptr;
    QCheckBox* CB_TAX_RITSU_FLG = nullptr;
    QCheckBox* CB_EXCELFORMATCURRFLG = nullptr;
    QCheckBox* CB_CALC_NET_SEIKYU_FLG = nullptr;
    QCheckBox* CB_SUB_FOLDER_UNION_FLG = nullptr;
    QSpinBox* VNE_GRAPH_SU = nullptr;
    QSpinBox* VNE_GRAPH_HEIGHT = nullptr;
    QComboBox* CB_HAIFU = nullptr;
    QPushButton* Button4 = nullptr;  // グリッドの初期化
    QPushButton* Button5 = nullptr;  // フォームの初期化

    // "色(&I)": in the order of KankyoValues::colours
    ColourSwatch* P_C_TITLE_FROM = nullptr;
    ColourSwatch* P_C_TITLE = nullptr;
    ColourSwatch* P_C_READONLY = nullptr;
    ColourSwatch* P_C_TITLE_FONT = nullptr;
    ColourSwatch* P_C_119 = nullptr;
    ColourSwatch* P_C_201 = nullptr;
    QPushButton* Button3 = nullptr;  // 色の初期化

    // "帳票(&D)": one A4/B4 pair per row of KankyoSettings::paperSizeRows()
    QList<QRadioButton*> paperA4;
    QList<QRadioButton*> paperB4;
    QComboBox* CBE_COLOR = nullptr;
    QSpinBox* E_A4_YOKO = nullptr;
    QSpinBox* E_A4_TATE = nullptr;
    QSpinBox* E_B4_YOKO = nullptr;
    QSpinBox* E_B4_TATE = nullptr;

    // "バックアップ(&B)"
    QCheckBox* CB_BACKUP = nullptr;
    QLineEdit* VNE_MAX_SU = nullptr;
    QLineEdit* E_BACKUP_PASS = nullptr;
    QToolButton* BT_BACKUP_PASS = nullptr;  // the folder browser
    QComboBox* CB_AUTOBACKUPDISPLAY = nullptr;

    // "サーバ(&S)"
    QComboBox* CB_CONNECT = nullptr;
    QComboBox* CB_SV_NAME = nullptr;
    std::array<QLineEdit*, 4> VNE_IP{};
    QComboBox* CB_OS = nullptr;
    QLabel* L_SETSUZOKU = nullptr;
    QComboBox* CB_SERVER = nullptr;
    QLabel* L_PROTOCOL = nullptr;
    QComboBox* CB_PROTOCOL = nullptr;

    // The controls as values, and back.
    KankyoValues values() const;
    void setValues(const KankyoValues& v);

public slots:
    void Button1Click();
    void Button2Click();
    void Button3Click();
    void Button4Click();
    void Button5Click();
    void BT_BACKUP_PASSClick();
    // F1 on the server tab: the connection kind and protocol become visible for this dialog.
    void showConnectionFields();

private:
    void createControls();
    QWidget* createDisplayTab();
    QWidget* createColourTab();
    QWidget* createPrintTab();
    QWidget* createBackupTab();
    QWidget* createServerTab();
    void applyToolBarForm(bool menuTab);
    std::array<ColourSwatch*, 6> swatches() const;
    // The display tab's check boxes and the value each shows.
    std::array<std::pair<QCheckBox*, bool KankyoValues::*>, 13> flags() const;

    TF_main* main_;
};
