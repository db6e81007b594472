#pragma once
// 印刷設定 of the period reports: what to print (table, chart or both). The choice is kept as
// PRINT_KUBUN under the report's own settings group and offered again next time; the print host reads
// it from the request. One dialog serves the four reports; they differ only in their settings group.
#include <controls/OptionDialog.h>

class QRadioButton;

class TF_period_print : public OptionDialog {
    Q_OBJECT
public:
    // group: "Fmisei", "Fkansei", "Fcust_kosei" or "Fnendo_syukei".
    TF_period_print(QWidget* parent, const QString& group);

    QRadioButton* RB_ALL = nullptr;
    QRadioButton* RB_SHEET = nullptr;
    QRadioButton* RB_GRAPH = nullptr;

    // "ALL", "SHEET" or "GRAPH" as the buttons stand.
    QString choice() const;
    // The stored choice of a report ("" when none); what its print request carries.
    static QString stored(const QString& group);

    // Shows the dialog for the report's group; the committed choice, or "" when cancelled.
    static QString ask(QWidget* parent, const QString& group);

protected:
    void readValues() override;
};
