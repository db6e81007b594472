/*
 * Edits one setting through a combo box: readValues selects the stored text when the values are
 * read, and commitChecks saves the text then selected. The visible item texts are themselves the
 * stored values.
 */
#include "Fseikyu_sub2_print.h"

#include <controls/MessageBox.h>
#include <controls/ScreenSupport.h>
#include <data/InvoiceEntry.h>

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TF_seikyu_sub2_print::TF_seikyu_sub2_print(QWidget* parent)
    : OptionDialog(parent, u"Fseikyu_sub2_print"_s, u"印刷設定"_s)
{
    setObjectName(u"F_seikyu_sub2_print"_s);
    auto* group = new QGroupBox(u" 明細 "_s, this);
    group->setObjectName(u"GroupBox1"_s);
    auto* row = new QHBoxLayout(group);
    auto* label = new QLabel(u"小計行の強調(&L)"_s, group);
    DBCB_SEIKYU_SYOKEI = new QComboBox(group);
    DBCB_SEIKYU_SYOKEI->setObjectName(u"DBCB_SEIKYU_SYOKEI"_s);
    // Each text is both saved and searched for as it stands, so rewording an item leaves an
    // already stored value without a match.
    DBCB_SEIKYU_SYOKEI->addItems({u"しない"_s, u"改行"_s, u"網掛け"_s});
    DBCB_SEIKYU_SYOKEI->setToolTip(u"小計行の強調方法を選択します。"_s);
    DBCB_SEIKYU_SYOKEI->setMinimumWidth(120);
    label->setBuddy(DBCB_SEIKYU_SYOKEI);
    row->addWidget(label);
    row->addWidget(DBCB_SEIKYU_SYOKEI);
    body()->addWidget(group);
    fixSize();
}

// findText returns -1 for a stored text outside the three items, and the combo then shows no
// choice.
void TF_seikyu_sub2_print::readValues()
{
    // The stored value, read again from the database.
    DBCB_SEIKYU_SYOKEI->setCurrentIndex(DBCB_SEIKYU_SYOKEI->findText(InvoiceEntry::subtotalEmphasis()));
    DBCB_SEIKYU_SYOKEI->setFocus();
}

bool TF_seikyu_sub2_print::commitChecks()
{
    if (!InvoiceEntry::saveSubtotalEmphasis(DBCB_SEIKYU_SYOKEI->currentText()))
        Msg::error(u"登録エラーが発生しました。"_s, this);
    return true;  // closes in either case
}
