/*
 * Declares the material-grade window with its fixed query, columns and standard commands, then
 * connects the edit dialog, the usage check and the lookup dataset in the constructor. New records
 * pass through prepareNew, which adjusts the request before the dialog gets it.
 */
#include "Fzaishitsu.h"

#include "Fzaishitsu_sub.h"

#include <data/DMdb_m.h>

using namespace Qt::StringLiterals;

TF_zaishitsu* F_zaishitsu = nullptr;

namespace {

ListWindow::Declaration declareFzaishitsu()
{
    // The dataset comes from this module, so its absence ends construction here with a clear
    // error.
    if (!DM_db_m)
        throw std::logic_error("material-grade window without the main data module");
    ListWindow::Declaration s;
    s.form = u"F_zaishitsu"_s;
    s.caption = u"材質"_s;
    s.menuCaption = u"材質(&A)"_s;
    s.dataset = DM_db_m->CDS_Q_ZAISHITSU;
    s.statement = u"SELECT * FROM T_ZAISHITSU ORDER BY ZAI_CD"_s;
    s.keyField = u"ZAI_ID"_s;
    s.codeField = u"ZAI_CD"_s;
    s.nameField = u"ZAI_NAME"_s;
    s.columns = {
        {.fieldName = u"ZAI_CD"_s, .caption = u"CodeNo"_s, .titleAlignment = Qt::AlignHCenter, .width = 80,
         .alignment = Qt::AlignHCenter},
        {.fieldName = u"ZAI_NAME"_s, .caption = u"材質名"_s, .width = 150},
        {.fieldName = u"ZAI_BIKOU"_s, .caption = u"備考"_s, .width = 400},
    };
    s.actions = ListWindow::MasterSet;
    recordHints(s, u"材質"_s);
    s.commands.keepLastRow = true;
    return s;
}

}  // namespace

TF_zaishitsu::TF_zaishitsu(QWidget* parent) : ListWindow(parent, declareFzaishitsu())
{
    editDialog([] { return std::make_unique<TF_zaishitsu_sub>(); });
    memberRange();
    // A grade whose ZAI_ID occurs in T_DENPYO is not deleted; the message tells the user why.
    usage(u"T_DENPYO"_s, u"ZAI_ID"_s, u"仕入伝票で使用されているので削除できません。"_s);
    lookup(u"CDS_T_ZAISHITSU"_s);
}

void TF_zaishitsu::prepareNew(MasterCommands::EditRequest& request)
{
    request.keyId = u"0000000000"_s;
}
