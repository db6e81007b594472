/*
 * Edits a general invoice: one header row in CDS_S_MIDASHI and its item lines in CDS_SEIKYU, both
 * reached through the sales data module. Combos and memos write to the header row through
 * setHeader, and the row's change signal comes back through headerChanged to refresh the widgets,
 * with loading_ breaking that loop. The base class handles the lines by the rules and the save
 * callback given in declareLines. Opening takes change counts as its last step, and Cancel_Chk
 * compares against them. Cancelling undoes both datasets and deletes the reserved row of a new
 * invoice.
 */
#include "Fseikyu_sub2.h"

#include "Fseikyu_sub2_print.h"
#include "InvoiceForms.h"
#include "SalesSlips.h"

#include <controls/Fcalender.h>
#include <controls/FormRows.h>
#include <controls/MessageBox.h>
#include <controls/ScreenContext.h>
#include <platform/Settings.h>
#include <controls/ScreenSupport.h>
#include <controls/ShellServices.h>
#include <data/DMdb_lookup.h>
#include <data/DMdb_uriage.h>
#include <dataset/ApplyResult.h>
#include <controls/PickerRegistry.h>
#include <platform/Colors.h>
#include <platform/Money.h>

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QToolBar>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TF_seikyu_sub2* F_seikyu_sub2 = nullptr;

namespace {

// Painted into the item cell of a subtotal row by paintLine; it is display text and is not written
// to the line.
const QString kSubtotalText = u"【小　　　計】　"_s;
// The width is fixed, as the constructor uses it for minimum and maximum alike, while the height
// is a lower limit.
constexpr int kWidth = 726;
constexpr int kHeight = 724;

// Turns a CRLF-separated text into sorted, distinct combo items. Blank entries are emptied and
// then removed, so "B, blank, A, B" becomes "A, B". Trimming serves the blank test alone: an item
// keeps its own outer spaces, and two items differing just in those both stay.
QStringList itemsOf(const QString& lines)
{
    QStringList items = lines.split(u"\r\n"_s, Qt::SkipEmptyParts);
    for (QString& i : items)
        i = i.trimmed().isEmpty() ? QString() : i;
    items.removeAll(QString());
    items.removeDuplicates();
    items.sort();
    return items;
}

}  // namespace

// DM_db_uriage must exist beforehand, since the base arguments and header_ dereference it.
// declareLines receives this before the object is built, so it may capture the pointer for later
// but must not read members through it.
TF_seikyu_sub2::TF_seikyu_sub2(QWidget* parent)
    : LineEntryDialog(parent,
                      {.form = u"F_seikyu_sub2"_s,
                       .caption = u"請求書 【一般】"_s,
                       .dataset = DM_db_uriage->CDS_SEIKYU,
                       .keyField = u"SEIKYU_ID"_s,
                       .key = EditDialog::Key::Reserved,
                       .settingsGroup = u"Fseikyu_sub2"_s,
                       .askCancelWhenNew = true,
                       .imeKey = QKeySequence(u"Ctrl+F1"_s)},
                      declareLines(this)),
      header_(DM_db_uriage->CDS_S_MIDASHI)
{
    setObjectName(u"F_seikyu_sub2"_s);
    createHeader();
    createFooter();
    declareColumns();
    createCommands();
    // Resized vertically only; the height is kept in the settings.
    setMinimumSize(kWidth, kHeight);
    setMaximumWidth(kWidth);
    // A stored height below the minimum is raised: 600 gives 724, while 900 stays 900.
    resize(kWidth, std::max(kHeight, settings()->value(u"Height"_s, kHeight).toInt()));
    holdToFiscalStart({.date = fieldDate(header_, u"SEIKYU_DATE"_s)});

    // The signal carries a field position, while headerChanged works by name. A position outside
    // the field list is ignored before the list is indexed.
    connect(header_, &ClientDataSet::cellChanged, this, [this](int, int fieldIndex) {
        const auto& fields = header_->fields();
        if (fieldIndex >= 0 && size_t(fieldIndex) < fields.size())
            headerChanged(fields[size_t(fieldIndex)]->name());
    });
    // listsChanged holds a single callback, so this dialog takes the place of the earlier one and
    // must put it back when destroyed. The new callback captures this and must not outlive the
    // dialog.
    previousListsChanged_ = DM_db_uriage->listsChanged;
    DM_db_uriage->listsChanged = [this](const QString& which) {
        // Notices that arrive during loading are dropped, because A_DATA_OPENExecute fills all the
        // lists itself.
        if (!loading_)
            fillLists(which);
    };
    startFocus(DBE_CUST_ID);
}

// The callback is put back before the datasets close, so that a list notice raised by closing
// cannot reach a dialog that is being destroyed. Nothing is done when the data module is already
// gone.
TF_seikyu_sub2::~TF_seikyu_sub2()
{
    if (DM_db_uriage) {
        DM_db_uriage->listsChanged = previousListsChanged_;
        DM_db_uriage->CDS_SEIKYU->close();
        DM_db_uriage->CDS_S_MIDASHI->close();
    }
}

// Collects the line rules for the base class. It is static because it runs before the dialog is
// constructed; self is used later, inside the save callback.
LineEntryDialog::Lines TF_seikyu_sub2::declareLines(TF_seikyu_sub2* self)
{
    Lines l;
    l.rules.keyField = u"MEISAI_ID"_s;
    l.rules.headerFields = 2;  // SEIKYU_ID, MEISAI_ID
    l.size = QSize(kWidth, kHeight);
    l.minimum = QSize(kWidth, kHeight);
    // Moving values between lines recomputes no subtotal until the move is done.
    l.rules.calcStop = [](bool on) { DM_db_uriage->SetSYOKEI_CALC_FLG(!on); };
    // The calculation flag is switched on again first, because calcStop(true) has set it to false
    // for the time of a move.
    l.rules.subtotals = [] {
        DM_db_uriage->SetSYOKEI_CALC_FLG(true);
        DM_db_uriage->CALC_SEIKYU_SYOKEI();
    };
    // The header is opened for editing if necessary, stamped with its kind and posted before
    // SEIKYU_COMMIT runs, so the commit finds the values in the row and not in an open edit. What
    // SEIKYU_COMMIT returns is the result of the save.
    l.save = [self] {
        ClientDataSet& h = *self->header_;
        self->headerEdit();
        h.fieldByName(u"S_KUBUN"_s).setValue(u"一般"_s);
        if (h.state() != ClientDataSet::State::Browse)
            h.post();
        return DM_db_uriage->SEIKYU_COMMIT();
    };
    l.rules.deleteQuestion = u"選択している行を削除します。よろしいですか？"_s;
    l.rules.copyStopsAtFirst = true;
    return l;
}

// ---- the form ------------------------------------------------------------------------------------

void TF_seikyu_sub2::createHeader()
{
    FormRows form(P_MIDASHI, FormRows::gridOn(P_MIDASHI, {}, 3, 3), header_, 24);
    // Captions are named by order of call: the first becomes LMDSimplePanel1, the next
    // LMDSimplePanel2. A caption inserted between them shifts the names of all that follow.
    int panelNo = 0;
    auto label = [&](const QString& text, int row, int column, int rowSpan = 1) {
        form.caption(text, u"LMDSimplePanel%1"_s.arg(++panelNo), 66, row, column, rowSpan);
    };
    // Read-only edits bound to header fields; those showing names are read again by showNames when
    // a code changes.
    auto shown = [&](const QString& name, const QString& field, int width) {
        return form.edit({.name = name, .field = field, .width = width, .ime = imClose, .readOnly = true});
    };
    auto line = [&](int row, int column, const QList<QWidget*>& widgets) { form.line(row, column, widgets, 3); };

    // Left: number, date, customer, project, contract, addressee, project text.
    label(u"No"_s, 0, 0);
    DBE_SEIKYU_ID = shown(u"DBE_SEIKYU_ID"_s, u"SEIKYU_ID"_s, 90);
    L_NYUKIN = new QLabel(u"【同時入金】"_s, P_MIDASHI);
    L_NYUKIN->setObjectName(u"L_NYUKIN"_s);
    L_NYUKIN->setStyleSheet(u"color: red; font-weight: bold;"_s);
    // Hidden until the header's N_GROUP_ID has a value or the receipt command reports success.
    L_NYUKIN->hide();
    line(0, 1, {DBE_SEIKYU_ID, L_NYUKIN});
    label(u"請求日"_s, 1, 0);
    DBE_SEIKYU_DATE = form.edit({.name = u"DBE_SEIKYU_DATE"_s, .field = u"SEIKYU_DATE"_s, .width = 110,
                                 .hint = u"請求日を入力します。　[F4]キーでカレンダーを表示します。"_s, .ime = imClose});
    aid(DBE_SEIKYU_DATE, [this] { A_SEIKYU_DATEExecute(); });
    line(1, 1, {DBE_SEIKYU_DATE});
    // A party's code (upper case, F4 its picker) with its name beside it.
    auto party = [&](int row, const QString& caption, const QString& name, const QString& field, const QString& hint,
                     std::function<void()> pick) {
        label(caption, row, 0);
        DBEdit* e = form.edit({.name = name, .field = field, .width = 70, .hint = hint + u"　[F4]キーでリストを表示します。"_s,
                               .ime = imClose, .upperCase = true});
        aid(e, std::move(pick));
        return e;
    };
    DBE_CUST_ID = party(2, u"顧客名"_s, u"DBE_CUST_ID"_s, u"CUST_ID"_s, u"顧客のコード番号を入力します。"_s, [this] { A_CUST_LISTExecute(); });
    DBE_CUST_NAME = shown(u"DBE_CUST_NAME"_s, u"CUST_NAME_S"_s, 240);
    namedBy({DBE_SEIKYU_ID, DBE_CUST_NAME});
    line(2, 1, {DBE_CUST_ID, DBE_CUST_NAME});
    DBE_KOJI_ID = party(3, u"工事名"_s, u"DBE_KOJI_ID"_s, u"KOJI_ID"_s, u"工事のコード番号を入力します。"_s, [this] { A_KOJI_LISTExecute(); });
    DBE_KOJI_NAME = shown(u"DBE_KOJI_NAME"_s, u"KOJI_NAME_S"_s, 240);
    line(3, 1, {DBE_KOJI_ID, DBE_KOJI_NAME});
    DBE_K_ID = party(4, u"請負名"_s, u"DBE_K_ID"_s, u"K_ID"_s, u"請負伝票のコード番号を入力します。"_s, [this] { A_UKEOI_LISTExecute(); });
    DBE_K_NAME = shown(u"DBE_K_NAME"_s, u"K_NAME"_s, 150);
    DBE_TORIKIME_KIN = shown(u"DBE_TORIKIME_KIN"_s, u"TORIKIME_KIN"_s, 87);
    DBE_TORIKIME_KIN->setAlignment(Qt::AlignRight);
    line(4, 1, {DBE_K_ID, DBE_K_NAME, DBE_TORIKIME_KIN});
    // One caption spans rows 5 and 6, which hold the two addressee combos.
    label(u"請求先"_s, 5, 0, 2);
    DBCB_S_SAKI1 = form.combo(u"DBCB_S_SAKI1"_s, true, 250, u"請求先（顧客名）を入力します。"_s, imOpen);
    DBCB_KEISYO = form.combo(u"DBCB_KEISYO"_s, true, 60, u"敬称を入力します。"_s, imOpen);
    DBCB_KEISYO->addItems({u"御中"_s, u"様"_s});
    line(5, 1, {DBCB_S_SAKI1, DBCB_KEISYO});
    DBCB_S_SAKI2 = form.combo(u"DBCB_S_SAKI2"_s, true, 250, u"請求先（部署・担当者等）を入力します。"_s, imOpen);
    line(6, 1, {DBCB_S_SAKI2});
    label(u"工事名"_s, 7, 0);
    DBCB_KOJIMEI = form.combo(u"DBCB_KOJIMEI"_s, true, 313, u"工事名を入力します。"_s, imOpen);
    line(7, 1, {DBCB_KOJIMEI});

    // Right: own company, rounding rule, rate.
    label(u"自社情報"_s, 0, 2, 5);
    DBE_KAISYA_NAME = form.edit({.name = u"DBE_KAISYA_NAME"_s, .field = u"KAISYA_NAME"_s, .width = 250,
                                 .hint = u"自社の会社名を入力します。"_s, .ime = imOpen});
    DBM_JISYA_DATA = form.memo(u"DBM_JISYA_DATA"_s, u"自社の住所・電話番号等を入力します。"_s, 250);
    auto* own = new QVBoxLayout;
    own->setSpacing(3);
    own->addWidget(DBE_KAISYA_NAME);
    own->addWidget(DBM_JISYA_DATA, 1);
    // Name and address share one cell beside their caption, five rows high, and the memo takes the
    // height left over.
    form.grid()->addLayout(own, 0, 3, 5, 1);
    label(u"端数処理"_s, 5, 2);
    DBCB_TAX_KUBUN = form.combo(u"DBCB_TAX_KUBUN"_s, false, 100, u"端数処理の方法を選択します。"_s, imClose);
    // These texts are themselves the values stored in TAX_KUBUN. The combo is not editable, so
    // headerChanged finds the entry by its text; rewording one here would leave rows stored with
    // the old wording without a selection.
    DBCB_TAX_KUBUN->addItems({u"四捨五入"_s, u"切捨て"_s, u"切上げ"_s});
    line(5, 3, {DBCB_TAX_KUBUN});
    label(u"消費税率"_s, 6, 2);
    DBE_TAX_RITSU = form.edit({.name = u"DBE_TAX_RITSU"_s, .field = u"TAX_RITSU"_s, .width = 50, .hint = u"消費税率を入力します。"_s,
                               .ime = imClose, .alignment = Qt::AlignRight});
    line(6, 3, {DBE_TAX_RITSU, new QLabel(u"％"_s, P_MIDASHI)});
    form.grid()->setColumnStretch(1, 1);
    form.grid()->setColumnStretch(3, 1);

    // Binding comes after the fixed items are added. Adding items to an empty combo selects the
    // first one and signals a text change, which a bound combo could write to the header.
    bindCombo(DBCB_TAX_KUBUN, u"TAX_KUBUN"_s);
    bindCombo(DBCB_S_SAKI1, u"S_SAKI1"_s);
    bindCombo(DBCB_KEISYO, u"KEISYO"_s);
    bindCombo(DBCB_S_SAKI2, u"S_SAKI2"_s);
    bindCombo(DBCB_KOJIMEI, u"KOJIMEI"_s);
    bindMemo(DBM_JISYA_DATA, u"JISYA_DATA"_s);
}

void TF_seikyu_sub2::createFooter()
{
    auto* footer = new QWidget(this);
    footer->setObjectName(u"P_FOOTER"_s);
    FormRows form(footer, FormRows::gridOn(footer, {}, 3, 3), header_, 24);
    // The six amount captions become LMDSimplePanel31 to 36, clear of the ten header captions and
    // of the two remarks captions, which are named directly.
    int panelNo = 30;
    // An amount with its caption left of it, at row and column of the footer's grid.
    auto amount = [&](int row, int column, const QString& caption, const QString& name, const QString& field, bool readOnly,
                      const QString& hint) {
        form.caption(caption, u"LMDSimplePanel%1"_s.arg(++panelNo), 70, row, column);
        DBEdit* e = form.edit({.name = name, .field = field, .width = 88, .hint = hint, .ime = imClose,
                               .alignment = Qt::AlignRight, .readOnly = readOnly, .idleFigures = true});
        // An amount takes two grid columns, its caption and its edit, which is why the calls below
        // use columns 1, 3 and 5.
        form.grid()->addWidget(e, row, column + 1);
        return e;
    };
    // The remarks on a grid of their own, left of the amounts.
    auto* remarksGrid = new QGridLayout;
    remarksGrid->setSpacing(3);
    FormRows remarks(footer, remarksGrid, header_);
    DBM_BIKOU1 = remarks.memo(u"DBM_BIKOU1"_s, u"印刷する備考欄です。"_s, 0, 51);
    DBE_BIKOU2 = remarks.edit({.name = u"DBE_BIKOU2"_s, .field = u"BIKOU2"_s, .hint = u"請求書には印刷しない備考欄です。"_s,
                               .ime = imOpen});
    DBE_BIKOU2->setFixedHeight(24);
    remarks.caption(u"備考（印刷）"_s, u"LMDSimplePanel21"_s, 80, 0, 0);
    remarksGrid->addWidget(DBM_BIKOU1, 0, 1);
    remarks.caption(u"備考"_s, u"LMDSimplePanel22"_s, 80, 1, 0)->setFixedHeight(24);
    remarksGrid->addWidget(DBE_BIKOU2, 1, 1);
    // The remarks fill column 0 over both amount rows, and that column takes the spare width.
    form.grid()->addLayout(remarksGrid, 0, 0, 2, 1);
    form.grid()->setColumnStretch(0, 1);
    // The upper row holds the billed amount, the lower row the amount booked for the construction
    // ledger. Both taxes and the booked net amount can be typed; the billed net amount and both
    // totals are read-only.
    DBE_G_S_SYOKEI = amount(0, 1, u"請求金額"_s, u"DBE_G_S_SYOKEI"_s, u"G_S_SYOKEI"_s, true, u"請求金額です。"_s);
    DBE_G_S_TAX = amount(0, 3, u"消費税"_s, u"DBE_G_S_TAX"_s, u"G_S_TAX"_s, false, u"請求金額の消費税です。"_s);
    DBE_G_S_GOKEI = amount(0, 5, u"税込合計"_s, u"DBE_G_S_GOKEI"_s, u"G_S_GOKEI"_s, true, u"税込請求金額です。"_s);
    DBE_S_SYOKEI = amount(1, 1, u"実質請求額"_s, u"DBE_S_SYOKEI"_s, u"S_SYOKEI"_s, false, u"工事台帳に計上する請求金額です。"_s);
    DBE_S_TAX = amount(1, 3, u"消費税"_s, u"DBE_S_TAX"_s, u"S_TAX"_s, false, u"工事台帳に計上する請求金額の消費税です。"_s);
    DBE_S_GOKEI = amount(1, 5, u"税込合計"_s, u"DBE_S_GOKEI"_s, u"S_GOKEI"_s, true, u"工事台帳に計上する税込請求金額です。"_s);
    bindMemo(DBM_BIKOU1, u"BIKOU1"_s);

    // The base class must have set up a vertical layout with at least one item by now. Inserting
    // at count minus one keeps its last item at the bottom: with three items the footer goes in at
    // index 2, before the third.
    auto* root = qobject_cast<QVBoxLayout*>(layout());
    root->insertWidget(root->count() - 1, footer);
}

void TF_seikyu_sub2::declareColumns()
{
    // Makes the drawing callback of one column. The field name is captured by value because the
    // callback is used long after this method has returned.
    auto draw = [this](const QString& field) {
        return [this, field](int row, GridCellStyle& st) { paintLine(row, field, st); };
    };
    LineColumn date{.field = u"MEISAI_DATE"_s, .caption = u"日付"_s, .width = 88, .alignment = Qt::AlignHCenter};
    // Date, item and unit have a picker; quantity, price and amount are declared without one.
    date.picker = [this] { pickMeisaiDate(); };
    date.draw = draw(date.field);
    lineGrid()->column(date);
    LineColumn item{.field = u"HINMEI"_s, .caption = u"品目"_s, .width = 350, .ime = Ime::Unchanged};
    item.picker = [this] { pickHinmei(); };
    item.draw = draw(item.field);
    lineGrid()->column(item);
    lineGrid()->column({.field = u"SU"_s, .caption = u"数量"_s, .width = 60, .alignment = Qt::AlignRight, .draw = draw(u"SU"_s)});
    LineColumn unit{.field = u"TANI"_s, .caption = u"単位"_s, .width = 40, .ime = Ime::Unchanged};
    unit.picker = [this] { pickTani(); };
    unit.draw = draw(unit.field);
    lineGrid()->column(unit);
    lineGrid()->column({.field = u"TANKA"_s, .caption = u"単価"_s, .width = 70, .alignment = Qt::AlignRight, .draw = draw(u"TANKA"_s)});
    lineGrid()->column({.field = u"KEI"_s, .caption = u"金額"_s, .width = 88, .alignment = Qt::AlignRight, .draw = draw(u"KEI"_s)});
}

void TF_seikyu_sub2::createCommands()
{
    // The invoice has no check marks, line moves or column input-method settings.
    for (QAction* a : {A_CHK_POPUP, A_UP, A_DOWN, A_SETTEI, A_IME_KANKYO, A_ON_1, A_OFF_1, A_ON_SUM, A_OFF_SUM, A_ON_ALL, A_OFF_ALL}) {
        // Disabling matters besides hiding, because it keeps the action's shortcut from firing.
        a->setEnabled(false);
        a->setVisible(false);
    }
    // The bar is emptied and refilled before the invoice's own commands are added below, so the
    // line commands come first.
    ToolBar1->clear();
    ToolBar1->addActions({A_INSERT, A_DEL_LINE, A_SYOKEI, A_BUF_WRITE});
    A_ZANDAKA_LIST = addCommand({.name = u"A_ZANDAKA_LIST"_s, .caption = u"残高リスト(&M)"_s,
                                 .hint = u"請求・入金残高のある工事を読み込みます。"_s, .place = Command::Tool, .separatorBefore = true},
                                &TF_seikyu_sub2::A_ZANDAKA_LISTExecute);
    A_PRINT_OPTION = addCommand({.name = u"A_PRINT_OPTION"_s, .caption = u"印刷設定(&P)"_s, .hint = u"印刷の設定をします。"_s,
                                 .place = Command::Tool, .separatorBefore = true},
                                &TF_seikyu_sub2::A_PRINT_OPTIONExecute);
    A_PRINT = addCommand({.name = u"A_PRINT"_s, .caption = u" 印刷 ［F9］ "_s, .key = Qt::Key_F9, .hint = u"請求書を印刷します。"_s,
                          .place = Command::Tool},
                         &TF_seikyu_sub2::A_PRINTExecute);
    A_NYUKIN = addCommand({.name = u"A_NYUKIN"_s, .caption = u"入金伝票(&N)"_s, .hint = u"入金伝票を同時に入力します。"_s,
                           .place = Command::Tool, .separatorBefore = true},
                          &TF_seikyu_sub2::A_NYUKINExecute);
    // The entries are new actions that trigger the shared commands, so the menu can have its own
    // captions while the work stays in one place.
    PM_GRID->clear();
    PM_GRID->addAction(u"行挿入"_s, A_INSERT, &QAction::trigger);
    PM_GRID->addAction(u"行削除"_s, A_DEL_LINE, &QAction::trigger);
    PM_GRID->addAction(u"小計追加"_s, A_SYOKEI, &QAction::trigger);
    PM_GRID->addSeparator();
    PM_GRID->addAction(u"複写"_s, A_BUF_WRITE, &QAction::trigger);
}

// Couples a combo with a header field in both directions: the pair in combos_ lets headerChanged
// update the combo, and the connection writes typed or chosen text to the field. Changes made
// while loading, or without an open header, are not written.
void TF_seikyu_sub2::bindCombo(QComboBox* combo, const QString& field)
{
    combos_.append({combo, field});
    connect(combo, &QComboBox::currentTextChanged, this, [this, field](const QString& text) {
        if (loading_ || !header_->isActive())
            return;
        // The text already equals the field when the change came from the header. Writing it again
        // would open an edit on the row for nothing.
        if (header_->fieldByName(field).asString() == text)
            return;
        // A cleared combo stores null and not an empty string.
        guard([&] { setHeader(field, text.isEmpty() ? QVariant() : QVariant(text)); });
    });
}

// The same coupling as bindCombo. This signal carries no text, so the memo is read here, and the
// field follows with each change instead of waiting for the focus to leave.
void TF_seikyu_sub2::bindMemo(QPlainTextEdit* memo, const QString& field)
{
    memos_.append({memo, field});
    connect(memo, &QPlainTextEdit::textChanged, this, [this, memo, field] {
        if (loading_ || !header_->isActive())
            return;
        const QString text = memo->toPlainText();
        if (header_->fieldByName(field).asString() == text)
            return;
        guard([&] { setHeader(field, text.isEmpty() ? QVariant() : QVariant(text)); });
    });
}

// An edit or insert already under way is left alone, so a new row stays an insert and values set
// earlier in the same edit are kept.
void TF_seikyu_sub2::headerEdit()
{
    if (header_->state() == ClientDataSet::State::Browse)
        header_->edit();
}

// Leaves the row in its editing state. Posting comes later, in the save callback or before
// printing, so several fields can be set within one edit.
void TF_seikyu_sub2::setHeader(const QString& field, const QVariant& value)
{
    headerEdit();
    header_->fieldByName(field).setValue(value);
}

// The combos and memos follow their fields; the names follow their codes at once.
void TF_seikyu_sub2::headerChanged(const QString& field)
{
    // The previous value is restored at the end, not simply false, because A_DATA_OPENExecute
    // calls this method while its own loading is still going on.
    const bool wasLoading = loading_;
    loading_ = true;
    for (const auto& [combo, f] : combos_) {
        if (f != field)
            continue;
        const QString text = header_->fieldByName(f).asString();
        // While the user types, the field already matches the combo. Skipping it here leaves the
        // text cursor where it is.
        if (combo->currentText() == text)
            continue;
        // A fixed list can be set by index alone. A text that is not in it gives -1, and the combo
        // shows no selection.
        if (combo->isEditable())
            combo->setEditText(text);
        else
            combo->setCurrentIndex(combo->findText(text));
    }
    // As with the combos, a memo is set again only on a real difference, because setPlainText
    // resets the cursor and the undo history.
    for (const auto& [memo, f] : memos_)
        if (f == field && memo->toPlainText() != header_->fieldByName(f).asString())
            memo->setPlainText(header_->fieldByName(f).asString());
    loading_ = wasLoading;
    // Compared by field name, so the names beside the codes follow whether the code was typed,
    // picked or taken from the balance list.
    if (field == u"CUST_ID" || field == u"KOJI_ID" || field == u"K_ID")
        showNames();
    if (field == u"N_GROUP_ID")
        L_NYUKIN->setVisible(!header_->fieldByName(field).asString().isEmpty());
}

// Re-reads the edits that show what belongs to the three codes; the contract amount is among them
// because it goes with the contract.
void TF_seikyu_sub2::showNames()
{
    for (DBEdit* e : {DBE_CUST_NAME, DBE_KOJI_NAME, DBE_K_NAME, DBE_TORIKIME_KIN})
        e->reload();
}

// Refills the drop-down lists. An empty name means all of them, "S_SAKI" the two addressee lists,
// "KOJIMEI" the project text; another name changes nothing. Without a header row there is no
// customer or project to look up.
void TF_seikyu_sub2::fillLists(const QString& which)
{
    if (!header_->isActive() || header_->isEmpty())
        return;
    const bool wasLoading = loading_;
    // Clearing and filling a combo changes its text. The flag keeps those passing texts from being
    // written to the header by bindCombo.
    loading_ = true;
    auto fill = [this](QComboBox* combo, const QString& field, const QString& items) {
        combo->clear();
        combo->addItems(itemsOf(items));
        // Filling selects the first item, so the header's own text is put back, even when it is
        // not in the list.
        combo->setEditText(header_->fieldByName(field).asString());
    };
    const QString cust = header_->fieldByName(u"CUST_ID"_s).asString();
    if (which.isEmpty() || which == u"S_SAKI") {
        fill(DBCB_S_SAKI1, u"S_SAKI1"_s, DM_db_uriage->MAKE_CB_ITEMS_S_MIDASHI_S_SAKI1(cust));
        fill(DBCB_S_SAKI2, u"S_SAKI2"_s, DM_db_uriage->MAKE_CB_ITEMS_S_MIDASHI_S_SAKI2(cust));
    }
    if (which.isEmpty() || which == u"KOJIMEI")
        fill(DBCB_KOJIMEI, u"KOJIMEI"_s,
             DM_db_uriage->MAKE_CB_ITEMS_S_MIDASHI_KOJIMEI(header_->fieldByName(u"KOJI_ID"_s).asString(),
                                                            header_->fieldByName(u"SEIKYU_ID"_s).asString()));
    loading_ = wasLoading;
}

// ---- opening -------------------------------------------------------------------------------------

void TF_seikyu_sub2::openLines()
{
    A_DATA_OPENExecute();
}

// Opens the invoice and brings the widgets in line with it. The order matters: the datasets first,
// then the defaults of a new header, then lists and widgets that read them, and the change counts
// last.
void TF_seikyu_sub2::A_DATA_OPENExecute()
{
    loading_ = true;
    // Clears the flag however the method is left, also by an exception. Otherwise later typing in
    // combos and memos would be ignored.
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{loading_};
    DM_db_uriage->SEIKYU_OPEN(KEY_ID, true);
    ClientDataSet& h = *header_;
    // The defaults are written before the lists are filled, since the lists depend on the header's
    // customer and project.
    if (isNewRecord())
        InvoiceForms::startNew(h, CUST_ID, KOJI_ID, K_ID, u"一般"_s);
    // Set directly, because the headerChanged calls below run for the combo and memo fields, not
    // for N_GROUP_ID.
    L_NYUKIN->setVisible(h.isActive() && !h.isEmpty() && !h.fieldByName(u"N_GROUP_ID"_s).asString().isEmpty());
    fillLists({});
    // Edits without a dataset are skipped, as they have no field to read.
    for (DBEdit* e : findChildren<DBEdit*>())
        if (e->dataSet())
            e->reload();
    // headerChanged is reused to load the widgets; it saves and restores loading_, so the flag
    // stays set throughout.
    for (const auto& [combo, f] : combos_)
        headerChanged(f);
    for (const auto& [memo, f] : memos_)
        headerChanged(f);
    // The baseline for Cancel_Chk, taken after the defaults are in so that they do not count as
    // user changes. If the count is 3 here and 4 at cancelling, the header has changed.
    headerChanges_ = h.changeCount();
    lineChanges_ = lines().changeCount();
}

void TF_seikyu_sub2::firstShow()
{
    LineEntryDialog::firstShow();
    // The header in its order, the lines, the remarks and amounts, then the buttons.
    QList<QWidget*> order{DBE_SEIKYU_DATE, DBE_KAISYA_NAME, DBM_JISYA_DATA, DBCB_TAX_KUBUN, DBE_TAX_RITSU, DBE_CUST_ID,
                          DBE_KOJI_ID, DBE_K_ID, DBCB_S_SAKI1, DBCB_KEISYO, DBCB_S_SAKI2, DBCB_KOJIMEI, DBGrid1,
                          DBM_BIKOU1, DBE_BIKOU2, DBE_G_S_TAX, DBE_S_SYOKEI, DBE_S_TAX, BB_COMMIT, BB_CANCEL};
    // Links each widget to the one before it, so the list above is the complete order; its 20
    // widgets give 19 links. Read-only edits are left out of it.
    for (int i = 1; i < order.size(); ++i)
        setTabOrder(order.at(i - 1), order.at(i));
    // Without a layout file the item column takes the free width.
    if (!DBGrid1->layoutRestored())
        DBGrid1->fitColumnWithoutLayout(u"HINMEI"_s);
    // Entry starts at the customer code, although the tab order begins with the date.
    DBE_CUST_ID->setFocus(Qt::OtherFocusReason);
}

// ---- the grid's drawing --------------------------------------------------------------------------

void TF_seikyu_sub2::paintLine(int row, const QString& field, GridCellStyle& st)
{
    const QPalette& pal = DBGrid1->palette();
    // Without a current cell the column is -1 and the name stays empty, so no cell counts as
    // current.
    const int c = DBGrid1->currentIndex().column();
    const QString current = c < 0 ? QString() : DBGrid1->fieldNameOfLogical(c);
    const bool subtotal = lineGrid()->rows().isSubtotal(row);
    st.frame = QColor();
    // The backgrounds are tried by precedence: copy source, focused current cell, subtotal row,
    // plain cell. copySource is one above the row index, so a source of 5 marks row 4.
    if (lineGrid()->navigation().copyDepth() >= 1 && row == lineGrid()->navigation().copySource() - 1 && field == current) {
        st.background = Colors::toQColor(DBGrid1->SelectGridColor, pal);
        st.frame = Colors::toQColor(DBGrid1->SelectGridBorderColor, pal);
    } else if (row == lines().currentRow() && field == current && DBGrid1->hasFocus()) {
        st.background = Colors::toQColor(DBGrid1->EnterColor, pal);
    } else if (subtotal) {
        st.background = Colors::toQColor(DBGrid1->GridColor, pal);
    } else {
        st.background = pal.color(QPalette::Base);
    }
    const QVariant v = lineGrid()->rows().cellValue(row, field);
    // Red is for negative values of type double, such as -1500.0; an empty cell or a text keeps
    // the normal colour.
    st.text = v.typeId() == QMetaType::Double && v.toDouble() < 0 ? QColor(Qt::red) : pal.color(QPalette::Text);
    if (field == u"MEISAI_DATE") {
        // The field holds a date with a time; the date alone is shown, and an empty one as blank.
        const QDate d = v.toDate();
        st.content = d.isValid() ? d.toString(u"yyyy/MM/dd"_s) : QString();
    }
    if (!subtotal)
        return;
    if (field == u"HINMEI") {
        st.content = kSubtotalText;
        st.text = Qt::blue;
        st.alignment = Qt::AlignRight | Qt::AlignVCenter;
    } else if (field == u"KEI") {
        // A subtotal row shows its SYOKEI value in the amount column in place of KEI. A null
        // subtotal is left blank and not drawn as zero.
        const QVariant s = lineGrid()->rows().cellValue(row, u"SYOKEI"_s);
        st.content = s.isValid() && !s.isNull() ? Money(s.toDouble()).toGroupedString(0) : QString();
        st.text = Qt::blue;
        st.alignment = Qt::AlignRight | Qt::AlignVCenter;
    }
}

// ---- cell pickers --------------------------------------------------------------------------------

void TF_seikyu_sub2::pickMeisaiDate()
{
    const QDate current = lineGrid()->rows().cellValue(lines().currentRow(), u"MEISAI_DATE"_s).toDate();
    const auto d = TF_calendar::pick(u"明細　日付"_s, current.isValid() ? current : QDate::currentDate(), this);
    if (d)
        lineGrid()->navigation().setPicked(u"MEISAI_DATE"_s, QDateTime(*d, QTime(0, 0)));
}

void TF_seikyu_sub2::pickHinmei()
{
    // The names beginning with the line's name.
    const auto picker = PickerRegistry::instance().pick(PickerKind::SHinmeiList, lineGrid()->navigation().pickStart(u"HINMEI"_s), PickerScope().narrowed());
    if (!picker)
        return;
    const QString name = picker->chosenValue(u"HINMEI"_s).toString();
    const QString unit = picker->chosenValue(u"TANI"_s).toString();
    // The open cell editor is dropped before the line is written, so that its old text cannot
    // replace the picked name.
    lineGrid()->dropEditor();
    if (lines().state() == ClientDataSet::State::Browse)
        lines().edit();
    lines().fieldByName(u"HINMEI"_s).setValue(name);
    // The unit comes with the item: an item without one clears the unit the line had.
    lines().fieldByName(u"TANI"_s).setValue(unit.isEmpty() ? QVariant() : QVariant(unit));
}

// The picker's id is itself the text stored as the unit. After a choice the cursor moves on to the
// next column; without one, line and cursor stay as they were.
void TF_seikyu_sub2::pickTani()
{
    const auto picker = PickerRegistry::instance().pick(PickerKind::TaniList, QString());
    if (!picker)
        return;
    lineGrid()->dropEditor();
    if (lines().state() == ClientDataSet::State::Browse)
        lines().edit();
    lines().fieldByName(u"TANI"_s).setValue(picker->chosenId());
    lineGrid()->navigation().moveToNextColumn();
}

// ---- header pickers ------------------------------------------------------------------------------

void TF_seikyu_sub2::A_CUST_LISTExecute()
{
    pick(InvoiceForms::Party::Customer, DBE_CUST_ID);
}

void TF_seikyu_sub2::A_KOJI_LISTExecute()
{
    pick(InvoiceForms::Party::Project, DBE_KOJI_ID);
}

void TF_seikyu_sub2::A_UKEOI_LISTExecute()
{
    pick(InvoiceForms::Party::Contract, DBE_K_ID);
}

void TF_seikyu_sub2::pick(InvoiceForms::Party party, DBEdit* target)
{
    // The choice replaces whatever code was typed.
    target->reload();
    // A choice can touch more than its own field, so all three codes and the tax rate are passed
    // on with the target.
    if (InvoiceForms::pickParty(*header_, party))
        picked(target, {DBE_CUST_ID, DBE_KOJI_ID, DBE_K_ID, DBE_TAX_RITSU});
}

void TF_seikyu_sub2::A_SEIKYU_DATEExecute()
{
    const Field& f = header_->fieldByName(u"SEIKYU_DATE"_s);
    // The typed date goes into the row first. f refers to the field itself, so the calendar then
    // opens at the date just typed, or at today when the field is empty.
    DBE_SEIKYU_DATE->updateRecord();
    const auto d = TF_calendar::pick(u"請求日"_s, f.isNull() ? QDate::currentDate() : f.asDate(), this);
    if (!d)
        return;
    setHeader(u"SEIKYU_DATE"_s, QDateTime(*d, QTime(0, 0)));
    DBE_SEIKYU_DATE->reload();
    DBE_SEIKYU_DATE->setFocus();
    DBE_SEIKYU_DATE->setCursorPosition(int(DBE_SEIKYU_DATE->text().size()));
}

// ---- balance list, receipt, print ----------------------------------------------------------------

void TF_seikyu_sub2::A_ZANDAKA_LISTExecute()
{
    // The request below is read from the header row, so text still being typed must get there
    // first. If it is refused, the command stops.
    for (DBEdit* e : {DBE_SEIKYU_DATE, DBE_CUST_ID})
        if (e->hasFocus() && !e->updateRecord())
            return;
    const ClientDataSet& h = *header_;
    if (h.fieldByName(u"SEIKYU_DATE"_s).isNull()) {
        Msg::warn(u"請求日を指定してください。"_s, nullptr, this);
        return;
    }
    if (h.fieldByName(u"CUST_ID"_s).isNull()) {
        Msg::warn(u"顧客名を指定してください。"_s, nullptr, this);
        return;
    }
    // The customer is passed both as the code for the lookup and as a caption, the visible code
    // and name joined by a full-width space.
    SalesSlips::BalanceRequest request{h.fieldByName(u"SEIKYU_DATE"_s).asDate(), h.fieldByName(u"CUST_ID"_s).asString(),
                                       h.fieldByName(u"CUST_CD"_s).asString() + u"　"_s + h.fieldByName(u"CUST_NAME_S"_s).asString()};
    const std::optional<SalesSlips::BalancePick> pick = SalesSlips::balanceList()(this, request);
    if (!pick)
        return;
    DBE_KOJI_ID->setFocus();
    // The question is asked when a project or a contract is already set; with both empty the
    // choice is taken over at once.
    if ((!h.fieldByName(u"KOJI_ID"_s).isNull() || !h.fieldByName(u"K_ID"_s).isNull()) &&
        !Msg::ask(u"工事名・請負名を上書きしてよろしいですか？"_s, QMessageBox::Yes, this))
        return;
    {
        // The object covers the two assignments and ends with the block, before the edits are read
        // again. An empty id is stored as null, which clears the field.
        TDM_db_uriage::UserChange user(*DM_db_uriage);
        setHeader(u"KOJI_ID"_s, pick->KOJI_ID.isEmpty() ? QVariant() : QVariant(pick->KOJI_ID));
        setHeader(u"K_ID"_s, pick->K_ID.isEmpty() ? QVariant() : QVariant(pick->K_ID));
    }
    for (DBEdit* e : {DBE_KOJI_ID, DBE_K_ID, DBE_TAX_RITSU})
        e->reload();
}

void TF_seikyu_sub2::A_NYUKINExecute()
{
    // The receipt is made from the header row, so a customer or date still being typed is handed
    // over first.
    DBE_CUST_ID->updateRecord();
    DBE_SEIKYU_DATE->updateRecord();
    if (InvoiceForms::receipt(this, *header_))
        L_NYUKIN->show();
}

// Copies the invoice into a self-contained request: header fields by name, company settings, and
// the lines as texts. It reads posted and unposted header values alike, so the caller settles open
// edits beforehand.
PrintRequest TF_seikyu_sub2::printRequest() const
{
    PrintRequest r = PrintRequest::fromGrid(u"請求書"_s, *DBGrid1);
    r.REPORT_NAME = u"請求書"_s;
    r.COMMAND = u"A_SEIKYUSYO_IPPAN"_s;
    const ClientDataSet& h = *header_;
    if (h.isActive() && !h.isEmpty())
        for (const auto& f : h.fields())
            r.record.insert(f->name(), f->value());
    if (DM_db_lookup && DM_db_lookup->CDS_T_KAISYA->isActive() && !DM_db_lookup->CDS_T_KAISYA->isEmpty()) {
        // Passed twice, as a value in the record and as text among the flags.
        r.record.insert(u"SEIKYU_SYOKEI"_s, DM_db_lookup->CDS_T_KAISYA->fieldByName(u"SEIKYU_SYOKEI"_s).value());
        r.flags.insert(u"SEIKYU_SYOKEI"_s, DM_db_lookup->CDS_T_KAISYA->fieldByName(u"SEIKYU_SYOKEI"_s).asString());
    }
    r.flags.insert(u"SeikyuTaxRitsuOutFlg"_s, ScreenContext::settings().SeikyuTaxRitsuOutFlg ? u"True"_s : u"False"_s);
    PrintRequest::Sheet sheet;
    // The lines are listed by field and not taken from the visible columns, because MEISAI_ID,
    // TEKIYO, SYOKEI_FLG and SYOKEI have no grid column. The order here is also the order of the
    // texts in each row.
    const QStringList fields{u"MEISAI_ID"_s, u"MEISAI_DATE"_s, u"HINMEI"_s, u"SU"_s, u"TANI"_s, u"TANKA"_s,
                             u"KEI"_s, u"TEKIYO"_s, u"SYOKEI_FLG"_s, u"SYOKEI"_s};
    for (const QString& f : fields) {
        GridColumn c;
        c.fieldName = f;
        c.caption = f;
        sheet.columns << c;
    }
    const ClientDataSet& l = lines();
    // Follows the view's row order. A closed dataset ends the loop before its row count is asked
    // for, leaving a sheet with columns and no rows.
    for (int row = 0; l.isActive() && row < l.viewRowCount(); ++row) {
        QStringList texts;
        for (const QString& f : fields)
            texts << l.cellText(row, l.fieldByName(f).index(), true);
        sheet.rows << texts;
    }
    r.grids.insert(u"CDS_SEIKYU"_s, sheet);
    return r;
}

void TF_seikyu_sub2::A_PRINTExecute()
{
    ClientDataSet& l = lines();
    if (!l.isActive())
        return;
    // Open edits are settled from the inside out: cell editor, focused header edit, line, then
    // header. The request would otherwise miss what is still being typed.
    lineGrid()->dropEditor();
    for (DBEdit* e : findChildren<DBEdit*>())
        if (e->hasFocus())
            e->updateRecord();
    l.checkBrowseMode();
    if (header_->state() != ClientDataSet::State::Browse)
        header_->post();
    // The line is remembered by its key, not by its row number, so it can be found again if the
    // cursor has moved. With no lines the value is invalid and nothing is restored.
    const QVariant kept = l.isEmpty() ? QVariant() : l.fieldByName(u"MEISAI_ID"_s).value();
    // This is -1 when the grid has no current cell; the restoring step raises it to column 0.
    const int column = DBGrid1->currentIndex().column();
    {
        Screen::BusyCursor busy;
        PrintHostOpener::instance().print(this, printRequest());
    }
    // Printing saves nothing; the cursor goes back to its line.
    if (kept.isValid() && l.locate(u"MEISAI_ID"_s, {kept}) && DBGrid1->model())
        DBGrid1->setCurrentIndex(DBGrid1->model()->index(l.currentRow(), std::max(column, 0)));
}

void TF_seikyu_sub2::A_PRINT_OPTIONExecute()
{
    TF_seikyu_sub2_print dialog(this);
    dialog.exec();
}

// ---- register, cancel ----------------------------------------------------------------------------

bool TF_seikyu_sub2::headerCheck()
{
    // The shared check gets the four edits and a callback that shows the header again, so codes
    // and names on screen match the row if the check has altered it.
    return InvoiceForms::headerCheck(this, *header_, {DBE_SEIKYU_DATE, DBE_CUST_ID, DBE_KOJI_ID, DBE_K_ID}, [this] {
        for (DBEdit* e : {DBE_CUST_ID, DBE_KOJI_ID, DBE_K_ID})
            e->reload();
        showNames();
    });
}

bool TF_seikyu_sub2::Error_Chk()
{
    return headerCheck();
}

void TF_seikyu_sub2::A_COMMITExecute()
{
    // Also covers calls that do not come from the button: without a header row there is nothing to
    // register.
    if (!A_COMMIT->isEnabled() || !header_->isActive() || header_->isEmpty())
        return;
    // The field being typed is handed over; an empty date is asked for before the lines are checked.
    BB_COMMIT->setFocus();
    // All writable edits are asked, not just the one that had the focus. The first refusal ends
    // the registration before anything is saved.
    for (DBEdit* e : findChildren<DBEdit*>())
        if (!e->isReadOnly() && !e->updateRecord())
            return;
    if (header_->fieldByName(u"SEIKYU_DATE"_s).isNull()) {
        Msg::warn(u"請求日を入力してください。"_s, DBE_SEIKYU_DATE, this);
        return;
    }
    // The base class continues from here and reaches the save callback of declareLines.
    LineEntryDialog::A_COMMITExecute();
}

bool TF_seikyu_sub2::Cancel_Chk()
{
    // A new invoice asks even when untouched, because cancelling deletes its reserved row.
    if (isNewRecord())
        return Msg::askCancel(this);
    const ClientDataSet& l = lines();
    const bool lineEdited = l.isActive() && l.hasPendingEdit();
    const bool headerEdited = header_->isActive() && header_->state() != ClientDataSet::State::Browse;
    // The counts cover posted changes, while the two flags above cover edits still open; either is
    // enough to ask. Without changes the dialog closes with no question.
    const bool changed = (header_->isActive() && header_->changeCount() != headerChanges_) ||
                         (l.isActive() && l.changeCount() != lineChanges_);
    if (!lineEdited && !headerEdited && !changed)
        return true;
    return Msg::askCancel(this);
}

void TF_seikyu_sub2::CANCEL_SUB()
{
    {
        Screen::BusyCursor busy;
        ClientDataSet& l = lines();
        if (l.isActive()) {
            // cancel drops the edit still open, then cancelUpdates takes back the changes posted
            // but not yet applied. The header below is handled the same way.
            if (l.state() != ClientDataSet::State::Browse)
                l.cancel();
            l.cancelUpdates();
        }
        ClientDataSet& h = *header_;
        if (h.isActive()) {
            if (h.state() != ClientDataSet::State::Browse)
                h.cancel();
            h.cancelUpdates();
            // A new invoice gives its reserved row back.
            if (isNewRecord() && !h.isEmpty()) {
                // Stays false whether the deletion throws or applyUpdates reports a failure, so
                // both end in the same message.
                bool ok = false;
                try {
                    // The deletion is local until applyUpdates sends it. It runs after
                    // cancelUpdates, so no unsaved header changes are sent along with it.
                    h.deleteRecord();
                    ok = h.applyUpdates().ok();
                } catch (const std::exception& e) {
                    qWarning() << "invoice cancel:" << e.what();
                }
                if (!ok)
                    Msg::error(u"削除エラーが発生しました。"_s, this);
            }
        }
    }
    // The dialog closes as rejected even when the reserved row could not be deleted; the user has
    // seen the message by then.
    EDIT_FLG = false;
    COMMIT_FLG = false;
    done(Rejected);
}
