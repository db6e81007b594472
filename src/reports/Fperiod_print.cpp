/*
 * Asks which part of a period report to print and keeps the answer per report. The static ask()
 * runs the dialog modally and turns its outcome into one word, while stored() reads the last kept
 * word without building a dialog. Both work on the settings group given by the caller.
 */
#include "Fperiod_print.h"

#include <platform/Settings.h>

#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {
// "Fmisei" → "F_misei_print", the object name each report's dialog goes by.
QString dialogName(const QString& group)
{
    return u"F_"_s + group.mid(1) + u"_print"_s;
}
}  // namespace

TF_period_print::TF_period_print(QWidget* parent, const QString& group)
    : OptionDialog(parent, group, u"印刷設定"_s, {.escapeCancels = false})
{
    setObjectName(dialogName(group));
    auto* box = new QGroupBox(u" 印刷する帳票 "_s, this);
    auto* column = new QVBoxLayout(box);
    RB_ALL = new QRadioButton(u"すべて(&A)"_s, box);
    RB_ALL->setObjectName(u"RB_ALL"_s);
    RB_SHEET = new QRadioButton(u"集計表(&S)"_s, box);
    RB_SHEET->setObjectName(u"RB_SHEET"_s);
    RB_GRAPH = new QRadioButton(u"グラフ(&G)"_s, box);
    RB_GRAPH->setObjectName(u"RB_GRAPH"_s);
    bindChoice(u"PRINT_KUBUN"_s, {{RB_ALL, u"ALL"_s}, {RB_SHEET, u"SHEET"_s}, {RB_GRAPH, u"GRAPH"_s}});
    column->addWidget(RB_ALL);
    column->addWidget(RB_SHEET);
    column->addWidget(RB_GRAPH);
    body()->addWidget(box);
    commitOnEnter();
    setMinimumSize(224, 164);
    fixSize();
}

QString TF_period_print::choice() const
{
    // GRAPH is the remaining case, so it is also the answer if no button is checked.
    if (RB_ALL->isChecked())
        return u"ALL"_s;
    return RB_SHEET->isChecked() ? u"SHEET"_s : u"GRAPH"_s;
}

QString TF_period_print::stored(const QString& group)
{
    auto s = Settings::open();
    s->beginGroup(group);
    // A missing key yields a null QVariant, whose text is empty.
    return s->value(u"PRINT_KUBUN"_s).toString();
}

void TF_period_print::readValues()
{
    if (BB_COMMIT)
        BB_COMMIT->setFocus();
}

QString TF_period_print::ask(QWidget* parent, const QString& group)
{
    TF_period_print dialog(parent, group);
    dialog.exec();
    // An empty text is free to mean cancelled, because choice() returns one of three non-empty
    // words.
    return dialog.COMMIT_FLG ? dialog.choice() : QString();
}
