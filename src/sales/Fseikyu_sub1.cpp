/*
 * Edits one progress invoice in the data module's CDS_S_MIDASHI and computes, prints and registers
 * it. The constructor builds form, commands, rules and checks in that order; afterOpen then
 * presets a new record and fills the suggestion lists. Values written into the dataset come back
 * through cellChanged, which refreshes the edits, combos and memos that do not have the focus.
 * Commands that use the record first call updateRecords, so that typed text counts. Registering
 * runs the header check, then the comparison of the net amount, then the save, and closing with
 * unsaved changes takes the same path.
 */
#include "Fseikyu_sub1.h"

#include "Fcalc_kisyu_kin.h"
#include "Fcalc_net_seikyu.h"
#include "Fminyukin_list.h"
#include "Fseikyu_rireki.h"
#include "Fseikyu_sub1_print.h"
#include "InvoiceForms.h"
#include "SalesSlips.h"

#include <controls/Fcalender.h>
#include <controls/FormRows.h>
#include <controls/MessageBox.h>
#include <controls/PrintRequest.h>
#include <controls/ScreenContext.h>
#include <platform/Settings.h>
#include <controls/ScreenSupport.h>
#include <data/DMdb_lookup.h>
#include <dataset/ClientDataSet.h>

#include <QAction>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>

using namespace Qt::StringLiterals;

TF_seikyu_sub1* F_seikyu_sub1 = nullptr;

namespace {

// The S_KUBUN of a progress invoice, given to new records and set again before each save; one
// constant keeps the two alike.
const QString kSub1Dekidaka = u"出来高"_s;

// Evaluated before the constructor's body to supply the base class's argument, so the exception
// comes before anything reads the missing module's dataset.
EditDialog::Declaration declareFseikyu_sub1()
{
    if (!DM_db_uriage)
        throw std::logic_error("progress invoice without the sales data module");
    EditDialog::Declaration s;
    s.form = u"F_seikyu_sub1"_s;
    s.caption = u"請求書 【出来高】"_s;
    s.dataset = DM_db_uriage->CDS_S_MIDASHI;
    s.keyField = u"SEIKYU_ID"_s;
    s.table = u"T_S_MIDASHI"_s;
    s.key = EditDialog::Key::Reserved;
    s.askCancelWhenNew = true;
    s.labelWidth = 100;
    return s;
}

// The combos' fields: the dialog shows what the data module writes into them.
struct Sub1ComboField {
    // A pointer to member, so that one static table serves whichever dialog instance is asked.
    QComboBox* TF_seikyu_sub1::*combo;
    const char* field;
};
// syncBound finds the combo of a changed field here. A combo missing from the table would not show
// what the data module writes into its field while the form is open.
const Sub1ComboField kSub1Combos[] = {{&TF_seikyu_sub1::DBCB_HASU, "TAX_KUBUN"},       {&TF_seikyu_sub1::DBCB_S_SAKI1, "S_SAKI1"},
                              {&TF_seikyu_sub1::DBCB_KEISYO, "KEISYO"},        {&TF_seikyu_sub1::DBCB_S_SAKI2, "S_SAKI2"},
                              {&TF_seikyu_sub1::DBCB_KOJIMEI, "KOJIMEI"},      {&TF_seikyu_sub1::DBCB_LINE1, "LINE1"},
                              {&TF_seikyu_sub1::DBCB_LINE2, "LINE2"}};

// Replaces the suggestions but keeps the text: clear() also empties the edit line, so the text is
// saved before and put back after. Empty parts are dropped, so "A\r\n\r\nB" gives two items. Meant
// for editable combos, as setEditText has no effect on the others.
void sub1SetItems(QComboBox* c, const QString& lines)
{
    const QString current = c->currentText();
    c->clear();
    for (const QString& item : lines.split(u"\r\n"_s, Qt::SkipEmptyParts))
        c->addItem(item);
    c->setEditText(current);
}

}  // namespace

TF_seikyu_sub1::TF_seikyu_sub1(QWidget* parent) : EditDialog(parent, declareFseikyu_sub1())
{
    // The order is binding: the commands, rules and checks take the edits and combos as pointers,
    // which are null until createForm has run.
    createForm();
    createCommands();
    declareRules();
    declareChecks();
    // A cancelled new invoice gives its reserved row back.
    releaseKey([](const QString& id) { return DM_db_uriage->SEIKYU_DELETE(id); });
}

// ---- the form ------------------------------------------------------------------------------------

void TF_seikyu_sub1::createForm()
{
    // The body and its column layout must exist before the columns are built, because form()
    // creates the widgets inside them.
    body_ = new QWidget;
    useForm(body_, QSize(900, 600));
    columns_ = new QHBoxLayout(body_);
    columns_->setContentsMargins(0, 0, 0, 0);
    columns_->setSpacing(16);
    createPartiesColumn();
    createAmountsColumn();
    startFocus(DBE_CUST_ID);
    holdToFiscalStart({.date = fieldDate(&header(), u"SEIKYU_DATE"_s)});
}

// Left: the invoice, its parties and its printed texts.
void TF_seikyu_sub1::createPartiesColumn()
{
    // From here on entry() and place() work in the new column, since both go through grid_ and
    // row_.
    startColumn();
    auto code = [this](const QString& name, const QString& field, const QString& hint) {
        return entry({.name = name, .field = field, .width = 90, .hint = hint, .ime = imClose, .upperCase = true});
    };
    DBE_SEIKYU_ID = entry({.name = u"DBE_SEIKYU_ID"_s, .field = u"SEIKYU_ID"_s, .width = 100, .readOnly = true});
    place(u"No"_s, {DBE_SEIKYU_ID});
    DBE_SEIKYU_DATE = entry({.name = u"DBE_SEIKYU_DATE"_s, .field = u"SEIKYU_DATE"_s, .width = 110,
                             .hint = u"請求日を入力します。　[F4]キーでカレンダーを表示します。"_s, .ime = imClose});
    place(u"請求日"_s, {DBE_SEIKYU_DATE});
    DBE_KAISYA_NAME = entry({.name = u"DBE_KAISYA_NAME"_s, .field = u"KAISYA_NAME"_s, .width = 300, .ime = imOpen});
    place(u"自社情報"_s, {DBE_KAISYA_NAME});
    DBM_JISYA_DATA = memo(u"DBM_JISYA_DATA"_s, u"JISYA_DATA"_s, 300, 64);
    place(QString(), {DBM_JISYA_DATA});
    DBCB_HASU = combo(u"DBCB_HASU"_s, u"TAX_KUBUN"_s, 110, false);
    // The combo is not editable, and the chosen text itself is stored in TAX_KUBUN; changing a
    // text here would leave existing invoices without a matching item.
    DBCB_HASU->addItems({u"四捨五入"_s, u"切捨て"_s, u"切上げ"_s});
    place(u"端数処理"_s, {DBCB_HASU});
    DBE_TAX_RITSU = entry(figures(u"DBE_TAX_RITSU"_s, u"TAX_RITSU"_s, 60));
    place(u"消費税率"_s, {DBE_TAX_RITSU, new QLabel(u"％"_s, body_)});
    DBE_CUST_ID = code(u"DBE_CUST_ID"_s, u"CUST_ID"_s, u"顧客のコードを入力します。　[F4]キーで顧客リストを表示します。"_s);
    DBE_CUST_NAME_S = entry({.name = u"DBE_CUST_NAME_S"_s, .field = u"CUST_NAME_S"_s, .width = 206, .readOnly = true});
    namedBy({DBE_SEIKYU_ID, DBE_CUST_NAME_S});
    place(u"顧客名"_s, {DBE_CUST_ID, DBE_CUST_NAME_S});
    DBE_KOJI_ID = code(u"DBE_KOJI_ID"_s, u"KOJI_ID"_s, u"工事のコードを入力します。　[F4]キーで工事リストを表示します。"_s);
    DBE_KOJI_NAME_S = entry({.name = u"DBE_KOJI_NAME_S"_s, .field = u"KOJI_NAME_S"_s, .width = 206, .readOnly = true});
    place(u"工事名"_s, {DBE_KOJI_ID, DBE_KOJI_NAME_S});
    DBE_K_ID = code(u"DBE_K_ID"_s, u"K_ID"_s, u"請負のコードを入力します。　[F4]キーで請負リストを表示します。"_s);
    DBE_K_NAME = entry({.name = u"DBE_K_NAME"_s, .field = u"K_NAME"_s, .width = 206, .readOnly = true});
    place(u"請負名"_s, {DBE_K_ID, DBE_K_NAME});
    DBCB_S_SAKI1 = combo(u"DBCB_S_SAKI1"_s, u"S_SAKI1"_s, 230, true);
    DBCB_KEISYO = combo(u"DBCB_KEISYO"_s, u"KEISYO"_s, 66, true);
    DBCB_KEISYO->addItems({u"御中"_s, u"様"_s});
    place(u"請求先"_s, {DBCB_S_SAKI1, DBCB_KEISYO});
    DBCB_S_SAKI2 = combo(u"DBCB_S_SAKI2"_s, u"S_SAKI2"_s, 300, true);
    place(QString(), {DBCB_S_SAKI2});
    DBCB_KOJIMEI = combo(u"DBCB_KOJIMEI"_s, u"KOJIMEI"_s, 300, true);
    place(u"工事名"_s, {DBCB_KOJIMEI});
    DBCB_LINE1 = combo(u"DBCB_LINE1"_s, u"LINE1"_s, 300, true);
    place(u"内訳"_s, {DBCB_LINE1});
    DBCB_LINE2 = combo(u"DBCB_LINE2"_s, u"LINE2"_s, 300, true);
    place(QString(), {DBCB_LINE2});
    // row_ is now the first free row; letting it take the spare height keeps the rows above
    // together at the top.
    grid_->setRowStretch(row_, 1);
}

// Right: the progress, what was received, and the printed and booked amounts.
void TF_seikyu_sub1::createAmountsColumn()
{
    startColumn();
    // Two kinds of figures share the right column: amount makes an edit that is typed into and
    // bound, total makes a read-only one for a value that comes from elsewhere. Both start from
    // figures(), so alignment and number display stay the same.
    auto amount = [this](const QString& name, const QString& field, const QString& hint = {}) {
        FormRows::Field f = figures(name, field, 130);
        f.hint = hint;
        return entry(f);
    };
    auto total = [this](const QString& name, const QString& field, int width = 130) {
        FormRows::Field f = figures(name, field, width);
        f.readOnly = true;
        f.ime = imDontCare;
        return entry(f);
    };
    DBE_TORIKIME_KIN = total(u"DBE_TORIKIME_KIN"_s, u"TORIKIME_KIN"_s);
    place(u"請負金額"_s, {DBE_TORIKIME_KIN});
    DBE_DEKIDAKA = amount(u"DBE_DEKIDAKA"_s, u"DEKIDAKA"_s);
    DBE_DEKIDAKA_RITSU = total(u"DBE_DEKIDAKA_RITSU"_s, u"DEKIDAKA_RITSU"_s, 60);
    place(u"出来高累計"_s, {DBE_DEKIDAKA, new QLabel(u"（"_s, body_), DBE_DEKIDAKA_RITSU, new QLabel(u"％）"_s, body_)});
    DBE_DEKIDAKA_PER = entry(figures(u"DBE_DEKIDAKA_PER"_s, u"DEKIDAKA_PER"_s, 50));
    DBE_DEKIDAKA_PER_KIN = amount(u"DBE_DEKIDAKA_PER_KIN"_s, u"DEKIDAKA_PER_KIN"_s);
    place(u"上記の"_s, {DBE_DEKIDAKA_PER, new QLabel(u"％"_s, body_), DBE_DEKIDAKA_PER_KIN});
    DBE_KISYU_KIN = amount(u"DBE_KISYU_KIN"_s, u"KISYU_KIN"_s, u"既収金を入力します。　[F6]キーで入金伝票から集計します。"_s);
    place(u"既収金"_s, {DBE_KISYU_KIN});
    DBE_SASHIHIKI_KIN = total(u"DBE_SASHIHIKI_KIN"_s, u"SASHIHIKI_KIN"_s);
    place(u"金額差引"_s, {DBE_SASHIHIKI_KIN});
    DBE_G_S_SYOKEI = amount(u"DBE_G_S_SYOKEI"_s, u"G_S_SYOKEI"_s);
    place(u"今回請求金額"_s, {DBE_G_S_SYOKEI});
    DBE_G_S_TAX = amount(u"DBE_G_S_TAX"_s, u"G_S_TAX"_s);
    place(u"消費税"_s, {DBE_G_S_TAX});
    DBE_G_S_GOKEI = total(u"DBE_G_S_GOKEI"_s, u"G_S_GOKEI"_s);
    place(u"税込合計"_s, {DBE_G_S_GOKEI});
    DBM_BIKOU1 = memo(u"DBM_BIKOU1"_s, u"BIKOU1"_s, 300, 48);
    place(u"備考（印刷）"_s, {DBM_BIKOU1});
    DBE_BIKOU2 = entry({.name = u"DBE_BIKOU2"_s, .field = u"BIKOU2"_s, .width = 300, .ime = imOpen});
    place(u"備考"_s, {DBE_BIKOU2});
    DBE_S_SYOKEI = amount(u"DBE_S_SYOKEI"_s, u"S_SYOKEI"_s, u"工事台帳に計上する実質請求額です。　[F7]キーで自動計算します。"_s);
    place(u"実質請求額"_s, {DBE_S_SYOKEI});
    DBE_S_TAX = amount(u"DBE_S_TAX"_s, u"S_TAX"_s);
    place(u"消費税"_s, {DBE_S_TAX});
    DBE_S_GOKEI = total(u"DBE_S_GOKEI"_s, u"S_GOKEI"_s);
    place(u"税込合計"_s, {DBE_S_GOKEI});
    grid_->setRowStretch(row_, 1);
}

void TF_seikyu_sub1::startColumn()
{
    // The previous grid belongs to columns_ once it has been added there, so overwriting the
    // pointer loses nothing.
    grid_ = new QGridLayout;
    grid_->setHorizontalSpacing(4);
    grid_->setVerticalSpacing(4);
    columns_->addLayout(grid_);
    row_ = 0;
}

// Made anew on each call because grid_ changes between the columns; a stored helper would go on
// placing widgets in the first one.
FormRows TF_seikyu_sub1::form() const
{
    return FormRows(body_, grid_, &header());
}

FormRows::Field TF_seikyu_sub1::figures(const QString& name, const QString& field, int width)
{
    return {.name = name, .field = field, .width = width, .ime = imClose, .alignment = Qt::AlignRight, .idleFigures = true};
}

// Puts a caption and its widgets on the next free row. panel_ counts on through both columns while
// row_ starts again in each, so the caption names stay unique.
void TF_seikyu_sub1::place(const QString& label, const QList<QWidget*>& widgets)
{
    form().caption(label, u"LMDSimplePanel%1"_s.arg(++panel_), 110, row_, 0, 1, Qt::AlignTop);
    form().line(row_, 1, widgets, 4);
    ++row_;
}

// A field of the invoice; one typed into is bound, a shown one follows its field.
DBEdit* TF_seikyu_sub1::entry(const FormRows::Field& f)
{
    DBEdit* e = form().edit(f);
    if (!f.readOnly)
        bind(f.name, f.field);
    return e;
}

QComboBox* TF_seikyu_sub1::combo(const QString& name, const QString& field, int width, bool editable)
{
    QComboBox* c = form().combo(name, editable, width, {}, imDontCare, true);
    bind(name, field);
    return c;
}

QPlainTextEdit* TF_seikyu_sub1::memo(const QString& name, const QString& field, int width, int height)
{
    QPlainTextEdit* m = form().memo(name, {}, width, height);
    bind(name, field);
    return m;
}

// ---- commands, rules and checks ------------------------------------------------------------------

// The commands on the tool bar beside the mode panel, as on the general invoice; F4 runs the picker or calendar of the field.
void TF_seikyu_sub1::createCommands()
{
    // Hidden until afterOpen finds a receipt group on the invoice or A_NYUKINExecute reports a
    // saved receipt.
    L_KESSAI = new QLabel(u"【同時入金】"_s, this);
    L_KESSAI->setObjectName(u"L_KESSAI"_s);
    L_KESSAI->setStyleSheet(u"color: red; font-weight: bold;"_s);
    L_KESSAI->hide();
    headerLayout()->insertWidget(1, L_KESSAI);
    A_CALC_KISYU_KIN = addCommand({.name = u"A_CALC_KISYU_KIN"_s, .caption = u"既収金"_s, .key = Qt::Key_F6,
                                   .place = Command::Tool, .label = u"既収金 ［F6］"_s},
                                  &TF_seikyu_sub1::A_CALC_KISYU_KINExecute);
    // With true the dialog opens even when the stored amount already equals the computed one, as
    // the user has asked for it; registering passes false.
    A_CALC_NET_SEIKYU = addCommand({.name = u"A_CALC_NET_SEIKYU"_s, .caption = u"請求額"_s, .key = Qt::Key_F7,
                                    .place = Command::Tool, .label = u"請求額 ［F7］"_s},
                                   [this] { CALC_NET_SEIKYU_SUB(true); });
    A_S_RIREKI = addCommand({.name = u"A_S_RIREKI"_s, .caption = u"請求履歴(&R)"_s, .place = Command::Tool},
                            &TF_seikyu_sub1::A_S_RIREKIExecute);
    A_ZANDAKA_LIST = addCommand({.name = u"A_ZANDAKA_LIST"_s, .caption = u"残高リスト(&M)"_s, .place = Command::Tool},
                                &TF_seikyu_sub1::A_ZANDAKA_LISTExecute);
    A_PRINT_OPTION = addCommand({.name = u"A_PRINT_OPTION"_s, .caption = u"印刷設定(&P)"_s, .place = Command::Tool},
                                &TF_seikyu_sub1::A_PRINT_OPTIONExecute);
    A_PRINT = addCommand({.name = u"A_PRINT"_s, .caption = u"印刷"_s, .key = Qt::Key_F9, .place = Command::Tool,
                          .label = u"印刷 ［F9］"_s},
                         &TF_seikyu_sub1::A_PRINTExecute);
    A_NYUKIN = addCommand({.name = u"A_NYUKIN"_s, .caption = u"入金伝票(&N)"_s, .place = Command::Tool},
                          &TF_seikyu_sub1::A_NYUKINExecute);

    aid(DBE_CUST_ID, [this] { A_CUST_LISTExecute(); });
    aid(DBE_KOJI_ID, [this] { A_KOJI_LISTExecute(); });
    aid(DBE_K_ID, [this] { A_UKEOI_LISTExecute(); });
    aid(DBE_SEIKYU_DATE, [this] { A_SEIKYU_DATEExecute(); });
}

// What the data module's field rules write shows at once; the rounding rule applies when chosen.
void TF_seikyu_sub1::declareRules()
{
    // activated is sent for a choice by the user and not when syncBound sets the index, so writing
    // the field here does not start a loop.
    connect(DBCB_HASU, &QComboBox::activated, this, [this] {
        guard([this] {
            editRow();
            header().fieldByName(u"TAX_KUBUN"_s).setValue(DBCB_HASU->currentText());
        });
    });
    // Fields written by the data module need no call from the code that caused them. A change of
    // DEKIDAKA, for instance, reloads the read-only rate beside it. An index outside the field
    // list is ignored.
    connect(&header(), &ClientDataSet::cellChanged, this, [this](int, int fieldIndex) {
        const auto& fields = header().fields();
        if (fieldIndex < 0 || size_t(fieldIndex) >= fields.size())
            return;
        const QString name = fields[size_t(fieldIndex)]->name();
        if (name == u"CUST_ID" || name == u"KOJI_ID" || name == u"K_ID" || name == u"DEKIDAKA" || name == u"TORIKIME_KIN")
            reloadNames();
        syncBound(name);
    });
    // The callback captures this dialog, so the destructor has to remove it again.
    DM_db_uriage->listsChanged = [this](const QString& which) { fillItems(which); };
}

// The header check of every invoice form, in its order, within the checks of Register.
void TF_seikyu_sub1::declareChecks()
{
    // Added to the dialog's checks instead of overriding them; EditDialog::Error_Chk is then the
    // one way in for registering and closing alike.
    check([this] {
        return InvoiceForms::headerCheck(this, header(), {DBE_SEIKYU_DATE, DBE_CUST_ID, DBE_KOJI_ID, DBE_K_ID},
                                         [this] { reloadNames(); });
    });
}

TF_seikyu_sub1::~TF_seikyu_sub1()
{
    // The data module can outlive the dialog, and a callback left behind would reach a destroyed
    // object. The module itself may already be gone, hence the test.
    if (DM_db_uriage)
        DM_db_uriage->listsChanged = nullptr;
}

// A closed dataset and an unknown field both give an empty text, so callers can compare without
// testing first. Where null matters, as with the invoice date, the code asks the field itself.
QString TF_seikyu_sub1::text(const char* field) const
{
    const Field* f = header().isActive() ? header().field(QString::fromLatin1(field)) : nullptr;
    return f ? f->asString() : QString();
}

// When this setting is off, CALC_NET_SEIKYU_SUB does nothing and lets registering go on.
bool TF_seikyu_sub1::net() const
{
    return ScreenContext::settings().CalcNetSeikyuFlg;
}

// To be called before each setValue of a command: a posted record is in Browse and has to be
// opened for editing, while one already being edited or inserted is left as it is.
void TF_seikyu_sub1::editRow()
{
    if (header().state() == ClientDataSet::State::Browse)
        header().edit();
}

// The code edits are among these, so the one with the focus is passed over to spare what is being
// typed.
void TF_seikyu_sub1::reloadNames()
{
    for (DBEdit* e : {DBE_CUST_NAME_S, DBE_KOJI_NAME_S, DBE_K_NAME, DBE_DEKIDAKA_RITSU, DBE_TORIKIME_KIN, DBE_CUST_ID,
                      DBE_KOJI_ID, DBE_K_ID})
        if (!e->hasFocus())
            e->reload();
}

// Brings one field's value into the combo or memo that shows it, unless the user is in it.
void TF_seikyu_sub1::syncBound(const QString& field)
{
    const Field* f = header().field(field);
    if (!f)
        return;
    for (const Sub1ComboField& c : kSub1Combos) {
        QComboBox* box = this->*(c.combo);
        if (field == QLatin1StringView(c.field) && !box->hasFocus()) {
            // An editable combo takes any text. The fixed one can only select an item: findText
            // gives -1 for an unknown text, which leaves nothing selected.
            if (box->isEditable())
                box->setEditText(f->asString());
            else
                box->setCurrentIndex(box->findText(f->asString()));
        }
    }
    // The texts are compared first because setPlainText resets the cursor and the undo history
    // even when nothing changes.
    for (QPlainTextEdit* m : {DBM_JISYA_DATA, DBM_BIKOU1})
        if (m->property("dataField").toString() == field && !m->hasFocus() && m->toPlainText() != f->asString())
            m->setPlainText(f->asString());
}

// Refills one group of suggestions or, for an empty name, all of them. Each group hangs on its own
// key: the billing names on the customer, the printed project name on the project, the two detail
// lines on the contract. "LINE" thus refills just DBCB_LINE1 and DBCB_LINE2.
void TF_seikyu_sub1::fillItems(const QString& which)
{
    if (!header().isActive() || header().isEmpty())
        return;
    const QString cust = text("CUST_ID"), koji = text("KOJI_ID"), k = text("K_ID");
    if (which.isEmpty() || which == u"S_SAKI") {
        sub1SetItems(DBCB_S_SAKI1, DM_db_uriage->MAKE_CB_ITEMS_S_MIDASHI_S_SAKI1(cust));
        sub1SetItems(DBCB_S_SAKI2, DM_db_uriage->MAKE_CB_ITEMS_S_MIDASHI_S_SAKI2(cust));
    }
    if (which.isEmpty() || which == u"KOJIMEI")
        sub1SetItems(DBCB_KOJIMEI, DM_db_uriage->MAKE_CB_ITEMS_S_MIDASHI_KOJIMEI(koji, text("SEIKYU_ID")));
    if (which.isEmpty() || which == u"LINE") {
        sub1SetItems(DBCB_LINE1, DM_db_uriage->MAKE_CB_ITEMS_S_MIDASHI_LINE1(k));
        sub1SetItems(DBCB_LINE2, DM_db_uriage->MAKE_CB_ITEMS_S_MIDASHI_LINE2(k));
    }
}

void TF_seikyu_sub1::afterOpen()
{
    ClientDataSet& ds = header();
    // The form cannot work without its record, so a missing one ends the opening with an exception
    // instead of showing empty fields.
    if (!ds.isActive() || ds.isEmpty())
        throw std::runtime_error("progress invoice: no such invoice");
    if (isNewRecord())
        InvoiceForms::startNew(ds, CUST_ID, KOJI_ID, K_ID, kSub1Dekidaka);
    ds.fieldByName(u"G_S_SYOKEI"_s).setLabel(u"今回請求金額"_s);
    L_KESSAI->setVisible(!text("N_GROUP_ID").isEmpty());
    // Comes after startNew, because the lists are looked up with the customer, project and
    // contract codes it may just have preset.
    fillItems();
}

// Runs the checks and the net amount before the base class registers, and stops at the first that
// fails, leaving the dialog open.
void TF_seikyu_sub1::A_COMMITExecute()
{
    if (!A_COMMIT->isEnabled())
        return;
    Screen::KeysBack keysBack(this, BB_COMMIT);
    // Moving the focus to the button ends the typing in the current edit before updateRecords
    // collects the values.
    BB_COMMIT->setFocus();
    if (!updateRecords() || !Error_Chk())
        return;
    // An invoice whose project code equals deletedId() is registered without comparing the net
    // amount.
    if (text("KOJI_ID") != TDM_db_uriage::deletedId() && !CALC_NET_SEIKYU_SUB(false))
        return;
    // The base class checks again while registering; the flag makes Error_Chk answer true there,
    // so no question is put twice. The scope guard clears it on each way out, including an
    // exception, so that the next attempt is checked in full.
    checked_ = true;
    const auto reset = qScopeGuard([this] { checked_ = false; });
    EditDialog::A_COMMITExecute();
}

bool TF_seikyu_sub1::Error_Chk()
{
    return checked_ || EditDialog::Error_Chk();
}

void TF_seikyu_sub1::beforeSave()
{
    // Whatever it was entered as, an invoice saved here is a progress invoice.
    header().fieldByName(u"S_KUBUN"_s).setValue(kSub1Dekidaka);
}

bool TF_seikyu_sub1::save()
{
    // Only while the header is as it was read: a conflict is thrown for the boundary to say.
    return DM_db_uriage->SEIKYU_COMMIT();
}

void TF_seikyu_sub1::reject()
{
    // With nothing changed, or with registering disabled, there is nothing to ask about and the
    // base class closes the dialog.
    if (!EDIT_FLG || !A_COMMIT->isEnabled()) {
        EditDialog::reject();
        return;
    }
    switch (Msg::askSave(this)) {
    case QMessageBox::Yes:
        // The checks and the net amount first; Register then asks again when the amount still differs.
        // A failed check or save keeps the dialog open with what was typed.
        guard([this] {
            // Evaluated from left to right: registering is reached only when the values were taken
            // over, the checks passed and the net amount was not broken off.
            if (updateRecords() && Error_Chk() && CALC_NET_SEIKYU_SUB(false))
                registerRecord();
        });
        break;
    case QMessageBox::No:
        if (Cancel_Chk())
            CANCEL_SUB();
        break;
    // Any other answer, including closing the question, returns to the dialog with everything as
    // it was.
    default:
        break;
    }
}

// Computes the amount already received for the contract and offers it in a dialog; KISYU_KIN
// changes only when the user takes it over. A general invoice is left alone, and without a
// contract name there is nothing to add up.
void TF_seikyu_sub1::A_CALC_KISYU_KINExecute()
{
    if (text("S_KUBUN") == u"一般")
        return;
    if (!updateRecords())
        return;
    if (header().fieldByName(u"K_NAME"_s).asString().isEmpty()) {
        Msg::warn(u"既収金の計算対象となる請負伝票（請負名）を選択してください。"_s, DBE_K_ID, this);
        return;
    }
    if (header().state() != ClientDataSet::State::Browse)
        header().post();
    const Field& date = header().fieldByName(u"SEIKYU_DATE"_s);
    // Without an invoice date an invalid QDate is passed on, so the date is not required here as
    // it is for the balance list.
    const Money amount = DM_db_uriage->KISYU_KIN_OF(text("K_ID"), date.isNull() ? QDate() : date.asDate());
    TF_calc_kisyu_kin dialog(this);
    dialog.setAmount(amount);
    dialog.exec();
    update();
    if (!dialog.TENKI_FLG)
        return;
    // The record was posted above, so it has to be opened again before the amount can be written.
    editRow();
    header().fieldByName(u"KISYU_KIN"_s).setValue(QVariant::fromValue(amount));
    markDirty();
}

// Compares S_SYOKEI with the computed net amount and answers whether the caller may go on. False
// means that the typed values could not be taken over or that the user broke off in the dialog.
bool TF_seikyu_sub1::CALC_NET_SEIKYU_SUB(bool manual)
{
    if (!net() || text("S_KUBUN") == u"一般")
        return true;
    if (!updateRecords())
        return false;
    // CALC_NET_SEIKYU takes no arguments and works on the data module's own state, so pending
    // edits are posted before it is called.
    if (header().state() != ClientDataSet::State::Browse)
        header().post();
    const TDM_db_uriage::NetSeikyu n = DM_db_uriage->CALC_NET_SEIKYU();
    const Field& syokei = header().fieldByName(u"S_SYOKEI"_s);
    // When registering, equal amounts pass silently: 500,000 stored and 500,000 computed open no
    // dialog, 480,000 stored does. An amount not yet entered counts as different.
    if (!manual && !syokei.isNull() && syokei.asMoney() == n.net)
        return true;
    TF_calc_net_seikyu dialog(this);
    dialog.setAmounts(n);
    dialog.exec();
    update();
    if (dialog.TENKI_FLG) {
        editRow();
        header().fieldByName(u"S_SYOKEI"_s).setValue(QVariant::fromValue(n.net));
        markDirty();
    }
    // Leaving the dialog with neither flag set keeps the old amount and still lets registering
    // continue.
    return !dialog.CHUSHI_FLG;
}

void TF_seikyu_sub1::A_S_RIREKIExecute()
{
    if (!updateRecords())
        return;
    TF_seikyu_rireki history(this);
    // The window reads these on its first show, so they have to be set before exec.
    history.K_ID = text("K_ID");
    history.KOJI_ID = text("KOJI_ID");
    history.K_CD = text("K_CD");
    history.K_NAME = text("K_NAME");
    history.exec();
    update();
}

// Lets the user choose a project and contract from the customer's open balances. Customer and
// invoice date are the arguments of the search, so both are required first, and each warning names
// the edit to fill in.
void TF_seikyu_sub1::A_ZANDAKA_LISTExecute()
{
    if (!updateRecords())
        return;
    if (header().fieldByName(u"SEIKYU_DATE"_s).isNull()) {
        Msg::warn(u"請求日を指定してください。"_s, DBE_SEIKYU_DATE, this);
        return;
    }
    if (text("CUST_ID").isEmpty()) {
        Msg::warn(u"顧客名を指定してください。"_s, DBE_CUST_ID, this);
        return;
    }
    const auto picked = TF_minyukin_list::pick(text("CUST_ID"), header().fieldByName(u"SEIKYU_DATE"_s).asDate());
    update();
    if (!picked)
        return;
    DBE_KOJI_ID->setFocus();
    // The question comes only when a project or contract is already entered; with both empty the
    // choice is taken over at once.
    if ((!text("KOJI_ID").isEmpty() || !text("K_ID").isEmpty())
        && !Msg::ask(u"工事名・請負名を上書きしてよろしいですか？"_s, QMessageBox::Yes, this))
        return;
    editRow();
    header().fieldByName(u"KOJI_ID"_s).setValue(picked->kojiId);
    header().fieldByName(u"K_ID"_s).setValue(picked->kId);
    reloadNames();
}

void TF_seikyu_sub1::A_PRINT_OPTIONExecute()
{
    TF_seikyu_sub1_print dialog(this);
    dialog.exec();
    update();
}

void TF_seikyu_sub1::A_PRINTExecute()
{
    if (!updateRecords())
        return;
    ClientDataSet& ds = header();
    // Posting ends the edit in the dataset, so the loops below read the values just typed.
    if (ds.state() != ClientDataSet::State::Browse)
        ds.post();
    Screen::BusyCursor busy;
    // The host prints from the invoice's values as the dialog holds them, saved or not.
    PrintRequest request;
    request.REPORT_NAME = u"請求書"_s;
    request.COMMAND = u"A_SEIKYUSYO_DEKIDAKA"_s;
    PrintRequest::Sheet sheet;
    QStringList row;
    // Name and value are appended in the same pass, so the n-th column always belongs to the n-th
    // value of the single row. These are the texts as displayed; the record further down carries
    // the raw values of the same fields.
    for (const auto& f : ds.fields()) {
        sheet.columns << GridColumn{.fieldName = f->name(), .caption = f->name()};
        row << f->displayText();
    }
    sheet.rows << row;
    request.grids.insert(u"CDS_S_MIDASHI"_s, sheet);
    // The slip reads the values as stored, not as shown.
    for (const auto& f : ds.fields())
        request.record.insert(f->name(), f->value());
    // The company setting is optional: without an open, filled company table, PARAM_1 and its flag
    // are simply not set.
    if (DM_db_lookup && DM_db_lookup->CDS_T_KAISYA->isActive() && !DM_db_lookup->CDS_T_KAISYA->isEmpty()) {
        DM_db_lookup->CDS_T_KAISYA->first();
        request.PARAM_1 = DM_db_lookup->CDS_T_KAISYA->fieldByName(u"SEIKYU_SYUTYU"_s).asString();
        request.flags.insert(u"SEIKYU_SYUTYU"_s, request.PARAM_1);
    }
    // Flags travel as text, so the switch is written out as "True" or "False".
    request.flags.insert(u"SeikyuTaxRitsuOutFlg"_s, ScreenContext::settings().SeikyuTaxRitsuOutFlg ? u"True"_s : u"False"_s);
    PrintHostOpener::instance().print(this, request);
}

void TF_seikyu_sub1::A_NYUKINExecute()
{
    if (!updateRecords())
        return;
    // The receipt form reports whether it saved; only then is the invoice marked as changed and
    // the label shown.
    const bool saved = InvoiceForms::receipt(this, header());
    update();
    if (!saved)
        return;
    markDirty();
    L_KESSAI->show();
}

void TF_seikyu_sub1::A_CUST_LISTExecute()
{
    pick(InvoiceForms::Party::Customer, DBE_CUST_ID);
}

void TF_seikyu_sub1::A_KOJI_LISTExecute()
{
    pick(InvoiceForms::Party::Project, DBE_KOJI_ID);
}

void TF_seikyu_sub1::A_UKEOI_LISTExecute()
{
    pick(InvoiceForms::Party::Contract, DBE_K_ID);
}

// pickParty writes the choice into the dataset, and the edits are reloaded from there. Breaking
// off changes no field, though text typed into the target is already gone by then.
void TF_seikyu_sub1::pick(InvoiceForms::Party party, DBEdit* target)
{
    // The choice replaces whatever code was typed.
    target->reload();
    const bool chosen = InvoiceForms::pickParty(header(), party);
    update();
    if (!chosen)
        return;
    picked(target);
    reloadNames();
}

void TF_seikyu_sub1::A_SEIKYU_DATEExecute()
{
    const Field& f = header().fieldByName(u"SEIKYU_DATE"_s);
    // The calendar opens on the invoice's date, or on today when there is none; the time is set to
    // midnight, so that the field holds a plain date.
    if (const auto d = TF_calendar::pick(u"請求日"_s, f.isNull() ? QDate::currentDate() : f.asDate(), this))
        storePicked(DBE_SEIKYU_DATE, u"SEIKYU_DATE"_s, QDateTime(*d, QTime(0, 0)));
}

// Creates the dialog, hands it the request, runs it modally and answers whether the invoice was
// registered. The key and the mode have to be set before exec, since opening depends on them.
bool TF_seikyu_sub1::open(QWidget* parent, SalesSlips::Request& request)
{
    std::unique_ptr<TF_seikyu_sub1> dialog;
    {
        // The inner block ends the busy cursor before exec; otherwise it would stay for as long as
        // the dialog is open.
        Screen::BusyCursor busy;
        dialog = std::make_unique<TF_seikyu_sub1>(parent);
        dialog->KEY_ID = request.KEY_ID;
        // The presets matter for a new invoice alone, as afterOpen passes them to startNew only
        // then.
        if (request.isNew) {
            dialog->CUST_ID = request.CUST_ID;
            dialog->KOJI_ID = request.KOJI_ID;
            dialog->K_ID = request.K_ID;
            dialog->P_KUBUN->setNew();
        } else {
            dialog->P_KUBUN->setChange();
        }
    }
    dialog->exec();
    if (parent)
        parent->update();
    // savedId is written only after a commit; a cancelled dialog leaves the caller's value
    // untouched.
    if (dialog->COMMIT_FLG)
        request.savedId = request.KEY_ID;
    return dialog->COMMIT_FLG;
}
