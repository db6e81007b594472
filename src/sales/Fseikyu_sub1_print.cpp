/*
 * A small options dialog that edits one text field of the company record. readValues fills the
 * edit from a lookup row reloaded just before, and commitChecks hands the text to the sales data
 * module, then reloads the lookup so that later readers get the stored phrase.
 */
#include "Fseikyu_sub1_print.h"

#include <controls/MessageBox.h>
#include <controls/ShellServices.h>
#include <data/DMdb_lookup.h>
#include <data/DMdb_uriage.h>
#include <dataset/ClientDataSet.h>

#include <QFormLayout>
#include <QLineEdit>

using namespace Qt::StringLiterals;

TF_seikyu_sub1_print::TF_seikyu_sub1_print(QWidget* parent) : OptionDialog(parent, u"Fseikyu_sub1_print"_s, u"印刷設定"_s)
{
    setObjectName(u"F_seikyu_sub1_print"_s);
    DBE_SEIKYU_SYUTYU = new QLineEdit(this);
    DBE_SEIKYU_SYUTYU->setObjectName(u"DBE_SEIKYU_SYUTYU"_s);
    DBE_SEIKYU_SYUTYU->setMaxLength(20);
    DBE_SEIKYU_SYUTYU->setMinimumWidth(260);
    ShellServices::setImeMode(DBE_SEIKYU_SYUTYU, imOpen);
    auto* form = new QFormLayout;
    form->addRow(u"請負金額未定時の印刷語句(&L)"_s, DBE_SEIKYU_SYUTYU);
    body()->addLayout(form);
    fixSize();
}

void TF_seikyu_sub1_print::readValues()
{
    // The record as stored now, whatever an earlier use left behind.
    if (DM_db_lookup) {
        DM_db_lookup->refreshLookup(u"CDS_T_KAISYA"_s);
        ClientDataSet* k = DM_db_lookup->CDS_T_KAISYA;
        // With a closed or empty company table the edit keeps its present text and just gets the
        // focus.
        if (k->isActive() && !k->isEmpty()) {
            k->first();
            DBE_SEIKYU_SYUTYU->setText(k->fieldByName(u"SEIKYU_SYUTYU"_s).asString());
        }
    }
    DBE_SEIKYU_SYUTYU->setFocus();
}

bool TF_seikyu_sub1_print::commitChecks()
{
    // A missing data module makes this false without a call, so it is reported like a failed save.
    const bool saved = DM_db_uriage && DM_db_uriage->SEIKYU_SYUTYU_SAVE(DBE_SEIKYU_SYUTYU->text());
    if (!saved)
        Msg::error(u"登録エラーが発生しました。"_s, this);
    if (DM_db_lookup)
        DM_db_lookup->refreshLookup(u"CDS_T_KAISYA"_s);
    // The dialog closes either way; a failed value is not kept anywhere.
    return true;
}
