#include "ConditionRows.h"

#include "ConditionDialog.h"
#include "ShellServices.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>

namespace ConditionRows {

SlipSearch::Condition condition(const ConditionDialog& d, int n)
{
    SlipSearch::Condition c;
    c.on = d.rowCheck(n)->isChecked();
    if (const QLineEdit* from = d.rowFrom(n)) {
        c.from = ShellServices::dateIn(from->text());
        c.to = ShellServices::dateIn(d.rowTo(n)->text());
        return c;
    }
    if (const QSpinBox* year = d.rowYear(n)) {
        c.year = year->value();
        c.month = d.rowMonth(n)->value();
        return c;
    }
    c.relation = d.rowRelation(n)->currentText();
    if (const QComboBox* choice = d.rowChoice(n)) {
        c.text = choice->currentText();
        c.id = choice->currentData().toString();
        return c;
    }
    const QString text = d.rowCode(n)->text();
    c.text = d.rowName(n) ? text.trimmed() : text;
    c.id = d.rowId(n);
    return c;
}

SlipSearch::Conditions conditions(const ConditionDialog& d, std::initializer_list<int> rows)
{
    SlipSearch::Conditions all;
    for (const int n : rows)
        all.insert(n, condition(d, n));
    return all;
}

}  // namespace ConditionRows
