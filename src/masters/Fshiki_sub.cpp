/*
 * Builds the formula dialog in three steps: the declaration names the dataset, table and id
 * procedure, the constructor adds and binds the fields, and the checks are registered last because
 * they refer to those fields. The formula check hands the field's text to formulaError, which
 * tries it on a fresh parser. It does so once for the verdict and again for the message, so no
 * result has to be kept between the two. The main data module must exist first.
 */
#include "Fshiki_sub.h"

#include <data/DMdb_m.h>
#include <data/MathsParser.h>
#include <dataset/ClientDataSet.h>

#include <QComboBox>

using namespace Qt::StringLiterals;

TF_shiki_sub* F_shiki_sub = nullptr;

namespace {

EditDialog::Declaration declareFshiki_sub()
{
    if (!DM_db_m)
        throw std::logic_error("formula dialog without the main data module");
    EditDialog::Declaration s = EditDialog::Declaration::master();
    s.form = u"F_shiki_sub"_s;
    s.caption = u"計算式登録"_s;
    s.dataset = DM_db_m->CDS_SHIKI;
    s.keyField = u"SHIKI_ID"_s;
    s.idProcedure = u"STR_GET_SHIKI_ID"_s;
    s.table = u"T_SHIKI"_s;
    s.codeField = u"SHIKI_CD"_s;
    s.trimmed = {u"SHIKI_CD"_s, u"SHIKI_NAME"_s};
    s.padCode = false;
    s.fieldWidth = 320;
    // A new formula opens without a row: nothing to lose until something is typed.
    s.askCancelWhenNew = false;
    return s;
}

}  // namespace

QString TF_shiki_sub::formulaError(const QString& formula)
{
    // The parser is local to the call, so one test leaves nothing behind for the next and the
    // function needs no dialog.
    TMathsParser parser;
    // Parser variables count from 1 while the letters start at a, hence the minus one: variable 1
    // becomes a and variable 3 becomes c. The names are set before the expression so that it is
    // read against them.
    for (int i = 1; i <= TMathsParser::VariableCount; ++i)
        parser.setVariableName(i, QString(QChar(u'a' + i - 1)));
    parser.setLanguage(1);
    // Only these three exception types become messages; any other exception passes on to the
    // caller.
    try {
        parser.setExpression(formula);
    } catch (const EMissMatchingBracket& e) {
        return e.message();
    } catch (const ESyntaxError& e) {
        return e.message();
    } catch (const EConvertError& e) {
        return e.message();
    }
    // Empty means the formula was read. The check in the constructor tests for exactly this, so
    // success must never return text.
    return {};
}

TF_shiki_sub::TF_shiki_sub(QWidget* parent) : EditDialog(parent, declareFshiki_sub())
{
    DBE_CD = addEdit(u"DBE_CD"_s, u"CodeNo"_s, u"SHIKI_CD"_s, u"この計算式のコード番号を入力します。　[F4]キーで自動採番します。"_s,
                     imClose, 110);
    DBE_NAME = addEdit(u"DBE_NAME"_s, u"名称"_s, u"SHIKI_NAME"_s, QString(), imOpen);
    DBE_SHIKI = addEdit(u"DBE_SHIKI"_s, u"計算式"_s, u"SHIKI"_s, u"単位重量の計算式を入力します。"_s, imClose);
    DBE_SHIKI->setLowerCase(true);
    // Pointers to the members let the loop fill them in order. For i = 2 it sets DBEdit3, labels
    // it with c and binds it to VAL3_NAME, so the letters stay in step with those formulaError
    // gives the parser.
    DBEdit** vars[] = {&DBEdit1, &DBEdit2, &DBEdit3, &DBEdit4, &DBEdit5, &DBEdit6, &DBEdit7, &DBEdit8};
    for (int i = 0; i < 8; ++i)
        *vars[i] = addEdit(u"DBEdit%1"_s.arg(i + 1), u"変数 %1"_s.arg(QChar(u'a' + i)), u"VAL%1_NAME"_s.arg(i + 1),
                           u"変数の意味を入力します。"_s, imClose, 110);
    DBCB_TANJYU_TANI = new QComboBox;
    DBCB_TANJYU_TANI->setObjectName(u"DBCB_TANJYU_TANI"_s);
    DBCB_TANJYU_TANI->addItems({u"kg/m"_s, u"kg/m2"_s, u"kg/pcs"_s});
    // QComboBox selects its first entry when items are added to an empty box; without this reset
    // kg/m would appear chosen before the user had chosen anything.
    DBCB_TANJYU_TANI->setCurrentIndex(-1);
    DBCB_TANJYU_TANI->setFixedWidth(110);
    addRow(u"単重単位"_s, DBCB_TANJYU_TANI);
    bind(u"DBCB_TANJYU_TANI"_s, u"TANJYU_TANI"_s);
    DBE_KETA = addEdit(u"DBE_KETA"_s, u"有効桁数"_s, u"KETA"_s, QString(), imClose, 60);
    DBE_KETA->setAlignment(Qt::AlignRight);
    DBE_BIKOU = addEdit(u"DBE_BIKOU"_s, u"備考"_s, u"SHIKI_BIKOU"_s, QString(), imOpen);
    numbering(DBE_CD);

    require(DBE_CD, u"CodeNoを入力して下さい。"_s);
    require(DBE_NAME, u"計算式の名称を入力してください。"_s);
    // KEY_CD is fetched through a lambda because its value must be the one at the time of the
    // check, not the one during construction.
    unique(DBE_CD, [](const QString& code) { return u"No： "_s + code + u" はすでに登録されています。"_s; },
           u"SHIKI_CD"_s, [this] { return KEY_CD; });
    unique(DBE_NAME, [](const QString& name) { return name + u" はすでに登録されています。"_s; }, u"SHIKI_CD"_s,
           [this] { return KEY_CD; });
    require(DBE_SHIKI, u"計算式を入力してください。"_s);
    // Both a null and a zero are refused, so a field holding 0 counts as not filled in.
    check(DBE_KETA, [this] {
        const Field& keta = dataSet().fieldByName(u"KETA"_s);
        return !keta.isNull() && keta.asInt() != 0;
    }, u"有効桁数を入力してください。"_s);
    // A formula that cannot be read would only fail later, in every part that names it.
    check(DBE_SHIKI, [this] { return formulaError(dataSet().fieldByName(u"SHIKI"_s).asString()).isEmpty(); },
          std::function<QString()>([this] { return formulaError(dataSet().fieldByName(u"SHIKI"_s).asString()); }));
}
