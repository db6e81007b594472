/*
 * Builds the sub-account window from one declaration: dataset, statement, columns, hints and
 * commands are filled in first and handed to the ListWindow base. The constructor body then adds
 * the sub-account rules to the finished command set, as the picker does too.
 */
#include "Fhojo_kamoku.h"

#include "SaimokuCommon.h"

#include <data/DMdb_lookup.h>
#include <data/DMdb_m.h>
#include <dataset/ClientDataSet.h>

using namespace Qt::StringLiterals;

TF_hojo_kamoku* F_hojo_kamoku = nullptr;

namespace {

ListWindow::Declaration declareFhojo_kamoku()
{
    // The declaration is evaluated as the base class argument, so a throw here comes before any
    // part of the window is built.
    if (!DM_db_m || !DM_db_lookup)
        throw std::logic_error("sub-account window without its data modules");
    ClientDataSet* ds = DM_db_m->CDS_Q_HOJO_KAMOKU;
    // Done before the columns are declared, because two of them show account names where the table
    // is keyed by account ids.
    saimoku::lookUpAccountNames(ds, true);
    ListWindow::Declaration s;
    s.form = u"F_hojo_kamoku"_s;
    s.caption = u"補助科目"_s;
    s.menuCaption = u"補助科目(&A)"_s;
    s.dataset = ds;
    s.statement = u"SELECT * FROM T_HOJO_KAMOKU ORDER BY KAMOKU_ID, HOJO_KAMOKU_CD"_s;
    s.keyField = u"HOJO_KAMOKU_ID"_s;
    s.codeField = u"HOJO_KAMOKU_CD"_s;
    s.nameField = u"HOJO_KAMOKU_NAME"_s;
    s.columns = {
        {.fieldName = u"HOJO_KAMOKU_CD"_s, .caption = u"CodeNo"_s, .width = 81},
        {.fieldName = u"KAMOKU_NAME"_s, .caption = u"科目"_s, .titleAlignment = Qt::AlignHCenter, .width = 80,
         .alignment = Qt::AlignHCenter},
        {.fieldName = u"HOJO_KAMOKU_NAME"_s, .caption = u"補助科目"_s, .width = 160},
        {.fieldName = u"ANBUN_KAMOKU_NAME"_s, .caption = u"配賦計算科目"_s, .titleAlignment = Qt::AlignHCenter,
         .width = 80, .alignment = Qt::AlignHCenter},
        {.fieldName = u"HOJO_KAMOKU_BIKOU"_s, .caption = u"備考"_s, .width = 400},
    };
    // Pairs each shown account name with the id field of the same account.
    s.sort.fields = {{u"KAMOKU_NAME"_s, u"KAMOKU_ID"_s}, {u"ANBUN_KAMOKU_NAME"_s, u"ANBUN_KAMOKU_ID"_s}};
    recordHints(s, u"補助科目"_s);
    s.commands.keepLastRow = true;
    s.commands.codeUpdate = {u"HOJO_KAMOKU_ID"_s, u"HOJO_KAMOKU_CD"_s, u"T_HOJO_KAMOKU"_s};
    return s;
}

}  // namespace

TF_hojo_kamoku::TF_hojo_kamoku(QWidget* parent) : ListWindow(parent, declareFhojo_kamoku())
{
    saimoku::declareSubAccounts(commands());
}
