/*
 * Builds the sub-account picker and its edit commands from one declaration evaluated before the
 * PickerDialog base exists. While listing, listCondition puts the caller's account in front of the
 * base's text condition; on picking, takeSelection copies the current row's ids into the members
 * the caller reads. KAMOKU_ID therefore has to be set before the list is opened.
 */
#include "Fhojo_kamoku_list.h"

#include "Fhojo_kamoku_sub.h"
#include "SaimokuCommon.h"

#include <controls/MessageBox.h>
#include <data/DMdb_list.h>
#include <data/DMdb_lookup.h>
#include <dataset/ClientDataSet.h>

#include <QLineEdit>
#include <QTimer>

using namespace Qt::StringLiterals;

TF_hojo_kamoku_list* F_hojo_kamoku_list = nullptr;

namespace {

PickerDialog::Declaration declareFhojo_kamoku_list()
{
    if (!DM_db_list || !DM_db_lookup)
        throw std::logic_error("sub-account list without its data modules");
    ClientDataSet* ds = DM_db_list->CDS_HOJO_KAMOKU_LIST;
    saimoku::lookUpAccountNames(ds, false);
    PickerDialog::Declaration s;
    s.form = u"F_hojo_kamoku_list"_s;
    s.settingsKey = u"Fhojo_kamoku_list"_s;
    s.caption = u"補助科目リスト"_s;
    s.dataset = ds;
    s.keyField = u"HOJO_KAMOKU_ID"_s;
    s.codeField = u"HOJO_KAMOKU_CD"_s;
    s.columns = {
        {.fieldName = u"HOJO_KAMOKU_CD"_s, .caption = u"CodeNo"_s, .titleAlignment = Qt::AlignHCenter, .width = 80,
         .alignment = Qt::AlignHCenter},
        {.fieldName = u"KAMOKU_NAME"_s, .caption = u"科目"_s, .titleAlignment = Qt::AlignHCenter, .width = 60,
         .alignment = Qt::AlignHCenter},
        {.fieldName = u"HOJO_KAMOKU_NAME"_s, .caption = u"補助科目"_s, .width = 150},
    };
    s.layout.fit = u"HOJO_KAMOKU_NAME"_s;
    // The WHERE clause is already opened here, so each further condition can simply be appended
    // with AND; the trailing space keeps it apart from what follows.
    s.query.select = u"SELECT * FROM T_HOJO_KAMOKU WHERE HOJO_KAMOKU_ID IS NOT NULL "_s;
    s.query.searchColumns = {u"HOJO_KAMOKU_CD"_s, u"HOJO_KAMOKU_NAME"_s};
    s.query.orderBy = u"KAMOKU_ID, HOJO_KAMOKU_CD"_s;
    s.search.mode = PickerDialog::Search::Timer;
    s.search.upperCase = true;
    s.sort.rule = PickerDialog::TitleSort::FieldThenKey;
    s.sort.fields = {{u"KAMOKU_NAME"_s, u"KAMOKU_ID"_s}};
    s.commands.when = PickerDialog::RecordCommands::GridFocusedStrict;
    recordHints(s, u"補助科目"_s);
    s.commands.rights = u"A_M_H_KAMOKU"_s;
    s.commands.deleteRight = PickerDialog::DeleteRight::First;
    s.commands.alreadyOpenNew = u"すでに補助科目登録画面が開かれています。"_s;
    s.commands.alreadyOpenChange = s.commands.alreadyOpenNew;
    // Tests the global pointer each time it is called, so a dialog opened from the sub-account
    // window counts as well.
    s.commands.editDialogExists = [] { return F_hojo_kamoku_sub != nullptr; };
    s.commands.locateNew = true;
    s.layout.size = QSize(340, 380);
    s.layout.minimumSize = QSize(322, 100);
    return s;
}

}  // namespace

TF_hojo_kamoku_list::TF_hojo_kamoku_list(QWidget* parent) : PickerDialog(parent, declareFhojo_kamoku_list())
{
    saimoku::declareSubAccounts(commands());
    // Names the record by code and name, so code 101 is asked about as "101", a space, its name
    // and the question.
    deleteQuestion([](ClientDataSet& ds) {
        return ds.fieldByName(u"HOJO_KAMOKU_CD"_s).asString() + u' ' + ds.fieldByName(u"HOJO_KAMOKU_NAME"_s).asString() +
               u" を削除してよろしいですか？"_s;
    });
}

QString TF_hojo_kamoku_list::listCondition(const QString& text, QVariantMap& params) const
{
    // With KAMOKU_ID set, the result is "AND KAMOKU_ID = :KAMOKU_ID " followed by the base's
    // condition; with it empty, the base's condition alone. The id travels as a parameter and is
    // never pasted into the statement.
    QString where;
    if (!KAMOKU_ID.isEmpty()) {
        where = u"AND KAMOKU_ID = :KAMOKU_ID "_s;
        params.insert(u"KAMOKU_ID"_s, KAMOKU_ID);
    }
    return where + PickerDialog::listCondition(text, params);
}

void TF_hojo_kamoku_list::takeSelection()
{
    ClientDataSet& ds = list();
    // An empty list clears both results, so nothing is left over from an earlier pick.
    // SEL_HOJO_KAMOKU_ID refers to SEL_KEY and follows it.
    const bool rows = !ds.isEmpty();
    SEL_KEY = rows ? ds.fieldByName(u"HOJO_KAMOKU_ID"_s).asString() : QString();
    SEL_KAMOKU_ID = rows ? ds.fieldByName(u"KAMOKU_ID"_s).asString() : QString();
}
