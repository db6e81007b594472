#pragma once
// What the three man-day screens (人工表, 人工推移表, 人工配分表) share: the level combo and the
// sub-account check box above the grid (kept under the screen's settings as LEVEL and
// CB_HOJO_KAMOKU_KEI), the period label, the re-run on a level change once a run was confirmed, the
// filter on the check box, and one cell painting (summary rows and totals shaded, project colours on
// line-item rows, ",0.0" man-days or ",0" amounts, zero left blank, labels of summary rows centred).
#include <controls/ConditionDialog.h>
#include <controls/ReportWindow.h>

#include <QHash>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QToolButton;

class ManDayWindow : public ReportWindow {
    Q_OBJECT
public:
    struct Options {
        QString form, caption;
        ClientDataSet* dataset = nullptr;
        std::function<ConditionDialog*()> conditions;
        bool workTypes = true;     // the work-type combo and the project label
        QString excelCaption = QStringLiteral("Excel出力");
    };
    ManDayWindow(QWidget* parent, const Options& o);
    ~ManDayWindow() override;

    QComboBox* CB_KOSYU_NAME = nullptr;  // nullptr without work types
    // The work type chosen on the screen (empty: all).
    QString KOSYU_ID;
    QComboBox* CB_LEVEL = nullptr;
    QCheckBox* CB_HOJO_KAMOKU_KEI = nullptr;
    QLabel* L_KOJI_NAME = nullptr;
    QLabel* L_KIKAN = nullptr;

    QString level() const;
    // Columns painted on the grid colour besides the name column (the worker-group totals).
    QStringList shadedColumns;
    // Field -> colour of project and work-type columns.
    QHash<QString, QColor> colours;
    // Numbers as the grid shows them.
    static QString numberText(const QVariant& v, bool manDays);

    // Builds the table with the dialog's conditions (no dialog shown).
    virtual void A_EXECSQLRun() = 0;
    virtual void A_GRID_INI() = 0;
    // The figure the dialog chose: man-days (else amounts).
    bool manDays() const;
    // With work types: a run through the dialog re-reads the chosen project's work types first.
    void A_EXECSQLExecute() override;
    // Fills the work-type combo ("<すべて>" and the project's work types) and the project label.
    void A_KOSYU_NAME_READ();

protected:
    struct ChosenProject {
        QString id, code, name;
    };
    // The project the dialog holds (screens with work types).
    virtual ChosenProject chosenProject() const { return {}; }
    void runConditions() override;
    void afterCommandCheck() override;
    // True once a run was confirmed through the dialog: the combos re-run only then.
    virtual bool committed() const;
    static GridColumn nameColumn(const QString& level);
    static GridColumn valueColumn(const QString& field, const QString& caption, int width, Qt::Alignment title);
    void reFilter();
    // 【人工　累計】 or 【金額　from～to】 over the grid.
    void showPeriod(bool all, const QString& from, const QString& to);

    bool ran_ = false;
    QString kojiName_;  // the project's name at the last run, for printing

private:
    bool readKinds_ = false;
    void paint(int row, const GridColumn& column, GridCellStyle& st);
};

// The project entry of the man-day dialogs: code (upper case, ten characters, F4 or the button opens
// the picker) and the short name looked up as it is typed; reserved projects are not taken.
class ManDayProjectEntry : public QObject {
    Q_OBJECT
public:
    explicit ManDayProjectEntry(ConditionDialog* dialog);
    QWidget* widget = nullptr;
    QLineEdit* E_KOJI_CD = nullptr;
    QLineEdit* E_KOJI_NAME = nullptr;
    QToolButton* BT_KOJI = nullptr;
    QString KOJI_ID;
    void A_KOJI_LISTExecute();

private:
    void lookUp();
    ConditionDialog* dialog_;
};

// The period of work dates (累計 or from–to) of a man-day dialog, with its checks on F8.
class ManDayPeriod : public QObject {
    Q_OBJECT
public:
    explicit ManDayPeriod(QWidget* parent);
    QWidget* widget = nullptr;
    QRadioButton* RB_RUIKEI = nullptr;
    QRadioButton* RB_KIKAN = nullptr;
    QLineEdit* E_S_DATE = nullptr;
    QLineEdit* E_E_DATE = nullptr;
    static QDate dateOf(const QString& text);
    void preset(const QDate& from, const QDate& to);
    void switched();
};

// A titled box of two exclusive options of a man-day dialog, the first chosen (else the second),
// spacing between them.
QGroupBox* manDayChoice(QWidget* parent, const QString& title, QRadioButton*& a, const QString& aName, const QString& aText,
                        QRadioButton*& b, const QString& bName, const QString& bText, int spacing = 20,
                        bool secondChosen = false);

// The condition dialog of a man-day screen (form "F_ninku": "F_ninku_sql", "人工表集計条件", settings
// under "Fninku"): what to give on its first line, no 条件クリア, and the rows the screens share —
// the project (required), the period of work dates (checked while chosen) and the figure.
class ManDayDialog : public ConditionDialog {
    Q_OBJECT
public:
    ManDayProjectEntry* project = nullptr;
    QLineEdit* E_KOJI_CD = nullptr;
    QLineEdit* E_KOJI_NAME = nullptr;
    QRadioButton* RB_JIKAN = nullptr;
    QRadioButton* RB_KINGAKU = nullptr;

protected:
    // focusRun: the dialog opens on 集計実行 (its conditions all have values), so Enter runs it at once.
    ManDayDialog(QWidget* parent, const QString& screenForm, const QString& screenCaption, bool focusRun = false);
    // The project on the row 工事名: Enter on an unknown code and F4 open the picker; F8 wants a project.
    void projectRow();
    // A period of work dates: F4 opens the calendar on its dates, and F8 checks both while 期間 is
    // chosen, from not after to.
    void periodChecks(ManDayPeriod* period);
    // 集計項目: 人工 or 金額, on a row of its own (spacing between the two).
    QGroupBox* figureRow(int spacing = 20);
};
