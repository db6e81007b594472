/*
 * Edits one work type together with its budget lines. The header row and the lines are two
 * datasets of the main data module, and the constructor binds fields, grid, checks and save
 * routine to them. afterOpen prepares the header and the account column before it opens the grid;
 * on saving, beforeSave settles the line being typed and copies the contract into the lines. The
 * pickers write into the datasets first and then reload the edits. Because the datasets are
 * shared, F_kosyu_sub is used elsewhere to refuse a second dialog.
 */
#include "Fkosyu_sub.h"

#include "ProjectScreens.h"

#include <controls/ConditionDialog.h>
#include <controls/FormRows.h>
#include <controls/LineFooter.h>
#include <controls/LineGrid.h>
#include <controls/MessageBox.h>
#include <controls/ScreenContext.h>
#include <data/DMdb_list.h>
#include <data/DMdb_lookup.h>
#include <data/DMdb_m.h>
#include <data/MasterTable.h>
#include <controls/PickerRegistry.h>
#include <data/ProjectRecords.h>
#include <dataset/ClientDataSet.h>
#include <dataset/ValueText.h>
#include <platform/Settings.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QToolBar>
#include <QVBoxLayout>
#include <utility>

using namespace Qt::StringLiterals;

TF_kosyu_sub* F_kosyu_sub = nullptr;

namespace {

EditDialog::Declaration declareFkosyu_sub()
{
    if (!DM_db_m)
        throw std::logic_error("work-type dialog without the main data module");
    EditDialog::Declaration s;
    s.form = u"F_kosyu_sub"_s;
    s.caption = u"工種登録"_s;
    s.dataset = DM_db_m->CDS_KOSYU;
    s.keyField = u"KOSYU_ID"_s;
    s.table = u"T_KOSYU"_s;
    s.codeField = u"KOSYU_CD"_s;
    s.trimmed = {u"KOSYU_CD"_s, u"KOSYU_NAME"_s};
    // The record exists before the dialog opens, reserved by the caller, so this dialog never
    // creates the key itself; releaseKey below is its counterpart.
    s.key = EditDialog::Key::Reserved;
    s.alsoOpened = {DM_db_m->CDS_KOSYU_YOSAN};
    s.fieldWidth = 340;
    s.escape = EditDialog::Escape::Close;
    s.imeKey = QKeySequence(u"Ctrl+F1"_s);
    return s;
}

// The one budget dataset of the data module, used by grid, footer and save alike. It belongs to
// the module and not to this dialog, and it needs DM_db_m, which the declaration has checked
// before the constructor body runs.
ClientDataSet& lines()
{
    return *DM_db_m->CDS_KOSYU_YOSAN;
}

}  // namespace

TF_kosyu_sub::TF_kosyu_sub(QWidget* parent) : EditDialog(parent, declareFkosyu_sub())
{
    DBE_CD = addEdit(u"DBE_CD"_s, u"CodeNo"_s, u"KOSYU_CD"_s, u"この工種のコード番号を入力します。　[F4]キーで自動採番します。"_s,
                     imClose, 110);
    DBE_KOSYU_NAME = addEdit(u"DBE_KOSYU_NAME"_s, u"工種名"_s, u"KOSYU_NAME"_s, u"[F4]キーで工種名リストを表示します。"_s, imOpen);
    DBE_KOSYU_NAME->setUpperCase(true);
    DBE_K_ID = new DBEdit(this);
    DBE_K_ID->setObjectName(u"DBE_K_ID"_s);
    DBE_K_ID->setFixedWidth(90);
    DBE_K_ID->setUpperCase(true);
    ShellServices::setImeMode(DBE_K_ID, imClose);
    DBE_K_NAME = new DBEdit(this);
    DBE_K_NAME->setObjectName(u"DBE_K_NAME"_s);
    DBE_K_NAME->setFixedWidth(246);
    FormRows::readOnlyLook(DBE_K_NAME);
    addRow(u"請負名"_s, DBE_K_ID, DBE_K_NAME);
    bind(u"DBE_K_ID"_s, u"K_ID"_s);
    bind(u"DBE_K_NAME"_s, u"K_NAME"_s);
    DBE_KOSYU_BIKOU = addEdit(u"DBE_KOSYU_BIKOU"_s, u"備考"_s, u"KOSYU_BIKOU"_s, QString(), imOpen);

    // The budget lines and their totals below the fields.
    auto* body = new QWidget(this);
    auto* v = new QVBoxLayout(body);
    v->setContentsMargins(0, 0, 0, 0);
    auto* bar = new QToolBar(body);
    bar->setObjectName(u"ToolBar1"_s);
    A_DELETE = addCommand({.name = u"A_DELETE"_s, .caption = u" 削除 ［F3］ "_s, .key = Qt::Key_F3, .hint = u"選択している発注先を削除します。"_s},
                          [this] { A_DELETEExecute(); });
    bar->addAction(A_DELETE);
    topRow()->insertWidget(1, bar);
    LineGrid::Declaration d;
    d.shape.name = u"RxDBGrid1"_s;
    d.shape.hint = u"発注先と実行予算を入力します。"_s;
    d.rules.keyField = u"KOSYU_YOSAN_ID"_s;
    d.rules.headerFields = 0;
    d.rules.commands = LineGrid::GridCommand::Delete;
    d.rules.deleteQuestion = u"選択している発注先を削除してよろしいですか？"_s;
    d.shape.layoutNumber = -1;  // the dialog keeps no layout file
    // The lines as shown, the one being typed included.
    d.footer.sums = {{.caption = u"実行予算"_s, .field = u"E_SUM_YOSAN"_s, .column = u"YOSAN"_s},
              {.caption = u"消費税"_s, .field = u"E_SUM_TAX"_s, .column = u"TAX"_s},
              {.caption = u"税込合計"_s, .field = u"E_SUM_YOSAN_KOMI"_s, .column = u"YOSAN_KOMI"_s}};
    d.footer.panelCaptions = true;
    // Only built here; the lines are opened in afterOpen, when the header record is there.
    Budget = new LineGrid(this, &lines(), d, body);
    RxDBGrid1 = Budget->grid();
    RxDBGrid1->setTitleHeight(22);
    RxDBGrid1->applySettings(ScreenContext::settings());
    declareColumns();
    v->addWidget(RxDBGrid1, 1);
    LineFooter* totals = Budget->footer();
    totals->setParent(body);
    totals->row()->addStretch(1);
    // The boxes are found by the names given as field in the footer's sums above, so both places
    // must be changed together.
    E_SUM_YOSAN = totals->box(u"E_SUM_YOSAN"_s);
    E_SUM_TAX = totals->box(u"E_SUM_TAX"_s);
    E_SUM_YOSAN_KOMI = totals->box(u"E_SUM_YOSAN_KOMI"_s);
    v->addWidget(totals);
    // As wide as its fields and five budget columns; only the height is the user's, kept at closing.
    useForm(body, QSize(497, 400), EditDialog::FormWidth::Fixed);
    resize(497, settings()->value(u"Height"_s, 561).toInt());
    keepGivenSize();

    numbering(DBE_CD);
    // Work-type codes are numbered within the project and not padded.
    numberingSource([this] { return ProjectRecords::KOSYU_MAX_CODE(dataSet().fieldByName(u"KOSYU_ID"_s).asString(), kojiId()); },
                    [] { return 0; });
    aid(DBE_KOSYU_NAME, [this] { A_KOSYU_NAME_LISTExecute(); });
    aid(DBE_K_ID, [this] { A_UKEOI_LISTExecute(); });
    // The buttons tell what their commands do, in the commands' own words.
    for (auto [a, hint] : {std::pair{A_COMMIT, u"登録して画面を閉じます。"_s}, std::pair{A_CANCEL, u"編集を中止して画面を閉じます。"_s}}) {
        a->setToolTip(hint);
        a->setStatusTip(hint);
    }
    BB_COMMIT->setToolTip(A_COMMIT->toolTip());
    BB_CANCEL->setToolTip(A_CANCEL->toolTip());
    // Gives a reserved record back through KOSYU_DELETE, the routine with which the list deletes a
    // work type.
    releaseKey([](const QString& key) { return DM_db_m->KOSYU_DELETE(key); });
    saveRoutine([] { return DM_db_m->KOSYU_COMMIT(); }, [] { return ApplyResult::Kind::Conflict; });

    require(DBE_CD, u"CodeNoを入力して下さい。"_s);
    require(DBE_KOSYU_NAME, u"工種名を入力してください。"_s);
    // A contract deleted meanwhile leaves the work type without one.
    check([this] {
        // This check repairs and never refuses: it returns true in each case. If T_KEIYAKU has no
        // row with the K_ID, the id is cleared and both edits are reloaded. It stands before the
        // contract check, so that one judges the repaired record.
        Field& k = dataSet().fieldByName(u"K_ID"_s);
        if (!k.asString().isEmpty() && MasterTable::countUses(u"T_KEIYAKU"_s, u"K_ID"_s, k.asString()) == 0) {
            if (dataSet().state() == ClientDataSet::State::Browse)
                dataSet().edit();
            k.clear();
            DBE_K_ID->reload();
            DBE_K_NAME->reload();
        }
        return true;
    });
    // Tests the name and not the id, so an id that brings no contract name is refused just like an
    // empty one.
    check(DBE_K_ID, [this] { return !dataSet().fieldByName(u"K_NAME"_s).asString().isEmpty(); }, u"請負伝票を選択してください。"_s);
    check(
        DBE_CD,
        [this] {
            // Counts the rows of this project with the same code, leaving out the one stored under
            // KEY_CD. With KEY_CD "5", saving "5" again counts 0 and passes, while "7" held by
            // another work type counts 1 and is refused. The same code in another project does not
            // matter.
            return MasterTable{.table = u"T_KOSYU"_s}.countOthers(u"KOSYU_CD"_s, dataSet().fieldByName(u"KOSYU_CD"_s).asString().trimmed(),
                                                                  u"KOSYU_CD"_s, KEY_CD, u"KOJI_ID"_s, kojiId()) == 0;
        },
        [this] { return u"No： "_s + dataSet().fieldByName(u"KOSYU_CD"_s).asString().trimmed() + u" はすでに登録されています。"_s; });
    check(
        DBE_KOSYU_NAME,
        [this] {
            // The record itself is left out by its code here too, not by its name, so an unchanged
            // name does not collide with itself.
            return MasterTable{.table = u"T_KOSYU"_s}.countOthers(u"KOSYU_NAME"_s,
                                                                  dataSet().fieldByName(u"KOSYU_NAME"_s).asString().trimmed(),
                                                                  u"KOSYU_CD"_s, KEY_CD, u"KOJI_ID"_s, kojiId()) == 0;
        },
        [this] { return dataSet().fieldByName(u"KOSYU_NAME"_s).asString().trimmed() + u" はすでに登録されています。"_s; });

    // Typing in the grid does not touch the header dataset, so the dialog learns of it here: as
    // soon as the lines leave Browse, for an edit or a new line, it counts as changed.
    connect(&lines(), &ClientDataSet::stateChanged, this, [this] {
        if (lines().state() != ClientDataSet::State::Browse)
            markDirty();
    });
}

TF_kosyu_sub::~TF_kosyu_sub()
{
    // The dataset lives on in the data module. Cutting the connection first keeps later state
    // changes from calling markDirty on a dialog being destroyed.
    disconnect(&lines(), nullptr, this, nullptr);
    auto s = settings();
    s->setValue(u"Width"_s, width());
    s->setValue(u"Height"_s, height());
}

QString TF_kosyu_sub::kojiId() const
{
    // Empty while no record is open. The numbering, both duplicate checks and the contract picker
    // take their project from here.
    return dataSet().isActive() && !dataSet().isEmpty() ? dataSet().fieldByName(u"KOJI_ID"_s).asString() : QString();
}

void TF_kosyu_sub::afterOpen()
{
    ClientDataSet& ds = dataSet();
    // A new work type starts without a code: the reserved row carries its id as a placeholder.
    if (isNewRecord() && !ds.isEmpty()) {
        // With the code cleared, the required check on DBE_CD makes the user type a code or number
        // it with F4 before saving.
        ds.edit();
        ds.fieldByName(u"KOSYU_CD"_s).clear();
    }
    // Accounts are chosen by name: the line keeps the account's id.
    Field& kamoku = lines().fieldByName(u"KAMOKU_ID"_s);
    // Shows the account's name for the stored id; an empty id, or one the lookup does not find,
    // shows as an empty cell.
    kamoku.onGetText = [](const Field& f, bool) -> QString {
        if (f.asString().isEmpty() || !DM_db_lookup)
            return {};
        const QVariant name = DM_db_lookup->CDS_T_KAMOKU->lookup(u"KAMOKU_ID"_s, {f.asString()}, u"KAMOKU_NAME"_s);
        return ValueText::isNull(name) ? QString() : name.toString();
    };
    // The way back from name to id. A name the lookup does not find clears the field, so no typed
    // text ends up where an id belongs.
    kamoku.onSetText = [](Field& f, const QString& text) {
        if (text.isEmpty() || !DM_db_lookup) {
            f.clear();
            return;
        }
        const QVariant id = DM_db_lookup->CDS_T_KAMOKU->lookup(u"KAMOKU_NAME"_s, {text}, u"KAMOKU_ID"_s);
        if (ValueText::isNull(id))
            f.clear();
        else
            f.setValue(id);
    };
    // Opened after both handlers are set, so the grid works with account names from the start.
    Budget->open();
}

void TF_kosyu_sub::firstShow()
{
    // The vendor column takes the room the grid has once the dialog stands at its width.
    RxDBGrid1->fitColumnWithoutLayout(u"GYOSYA_ID"_s);
}

void TF_kosyu_sub::declareColumns()
{
    QStringList accounts;
    if (DM_db_lookup) {
        // The clone has its own cursor, so this walk does not move the current row of the shared
        // lookup.
        auto all = DM_db_lookup->CDS_T_KAMOKU->clone(ClientDataSet::CloneMode::ResetView);
        for (all->first(); !all->eof(); all->next()) {
            const QString name = all->fieldByName(u"KAMOKU_NAME"_s).asString();
            // Accounts without a name and the one with the all-zero id are not offered. The list
            // is filled once in the constructor, so an account added later appears only when the
            // dialog is opened anew.
            if (!name.isEmpty() && all->fieldByName(u"KAMOKU_ID"_s).asString() != u"0000000000"_s)
                accounts << name;
        }
    }
    const Qt::Alignment right = Qt::AlignRight;
    Budget->column({.field = u"KAMOKU_ID"_s, .caption = u"科目"_s, .width = 90, .pickList = accounts});
    // The vendor of a budget line: its code, its short name below it in blue.
    Budget->column({.field = u"GYOSYA_ID"_s, .caption = u"発注先"_s, .width = 160, .picker = [this] { A_GYOSYA_LISTExecute(); },
                    .draw = [this](int row, GridCellStyle& st) {
                        st.secondLine = Budget->rows().cellText(row, u"GYOSYA_NAME_S"_s);
                        st.secondLineColor = Qt::blue;
                        st.firstLineColor = st.text;
                    }});
    Budget->column({.field = u"YOSAN"_s, .caption = u"実行予算"_s, .width = 90, .alignment = right});
    // The cell edits the line's tax: the amount with tax above it in blue, the tax below, each shown
    // only when it is not 0.
    Budget->column({.field = u"TAX"_s, .caption = u"税込金額"_s, .width = 90, .alignment = right,
                    .draw = [this](int row, GridCellStyle& st) {
                        // A null or 0 gives an empty text. With YOSAN_KOMI 11000 and TAX 1000 both
                        // lines are filled; with TAX 0 only the upper one is.
                        auto shown = [this, row](const QString& field) {
                            const QVariant v = Budget->rows().cellValue(row, field);
                            return ValueText::isNull(v) || v.toDouble() == 0 ? QString() : Budget->rows().cellText(row, field);
                        };
                        const QVariant komi = Budget->rows().cellValue(row, u"YOSAN_KOMI"_s);
                        st.content = shown(u"YOSAN_KOMI"_s);
                        // Only the amount with tax turns red below 0, as at -1100; the tax below
                        // it keeps the cell's text colour.
                        st.firstLineColor = !ValueText::isNull(komi) && komi.toDouble() < 0 ? QColor(Qt::red) : QColor(Qt::blue);
                        st.secondLine = shown(u"TAX"_s);
                        st.secondLineColor = st.text;
                    }});
    Budget->column({.field = u"TAX_RITSU"_s, .caption = u"税率"_s, .width = 40, .alignment = right});
}

void TF_kosyu_sub::beforeSave()
{
    // The open line has to be settled before the loop, which moves through the rows and edits them
    // itself.
    ClientDataSet& ds = lines();
    // A new line nobody typed in (the one the grid offers) is no budget line.
    ds.checkBrowseMode();
    // Every line carries the work type's contract.
    const QVariant k = dataSet().fieldByName(u"K_ID"_s).value();
    // The loop ends behind the last row; the bookmark brings the user's line back. With no
    // bookmark to return to, the position is left alone.
    const auto mark = ds.bookmark();
    for (ds.first(); !ds.eof(); ds.next()) {
        // Lines that already carry the contract are skipped, so they are not marked as modified
        // for nothing.
        if (ds.fieldByName(u"K_ID"_s).value() == k)
            continue;
        ds.edit();
        ds.fieldByName(u"K_ID"_s).setValue(k);
        ds.post();
    }
    if (mark)
        ds.gotoBookmark(mark);
    // When only budget lines were changed the header is still in Browse; it goes into the save in
    // edit state in either case.
    if (dataSet().state() == ClientDataSet::State::Browse)
        dataSet().edit();
}

void TF_kosyu_sub::A_DELETEExecute()
{
    if (!lines().isActive() || lines().isEmpty())
        return;
    // F3 can be pressed while a header field has the focus, so the grid gets it before its current
    // line is deleted. The question to the user comes from the grid's declaration.
    RxDBGrid1->setFocus();
    Budget->deleteLine();
}

void TF_kosyu_sub::A_GYOSYA_LISTExecute()
{
    // The search starts from the cell's text in capitals. Unlike the two pickers below, the result
    // is not tested here but passed to setPicked as it is.
    const QString id = PickerRegistry::instance().pickValue(PickerKind::GyosyaList, Budget->navigation().pickStart(u"GYOSYA_ID"_s).toUpper(),
                                                 u"GYOSYA_ID"_s, {.partners = PickerScope::Partners::OrderVendors});
    Budget->navigation().setPicked(u"GYOSYA_ID"_s, id);
}

void TF_kosyu_sub::A_UKEOI_LISTExecute()
{
    ClientDataSet& ds = dataSet();
    // Offers only contracts of this work type's project. Without a choice the method returns
    // before edit(), so the record stays unchanged.
    const std::unique_ptr<Picker> picker =
        PickerRegistry::instance().pick(PickerKind::UkeoiList, ds.fieldByName(u"K_ID"_s).text(), {.kojiId = kojiId()});
    if (!picker)
        return;
    if (ds.state() == ClientDataSet::State::Browse)
        ds.edit();
    // Only the id is written; the budget lines get it in beforeSave. Both edits are reloaded
    // because the value was set in the dataset and not typed, and the dialog is marked changed by
    // hand for the same reason.
    ds.fieldByName(u"K_ID"_s).setValue(picker->chosenValue(u"K_ID"_s));
    DBE_K_ID->reload();
    DBE_K_NAME->reload();
    markDirty();
    DBE_K_ID->setFocus();
    DBE_K_ID->setCursorPosition(int(DBE_K_ID->text().size()));
}

void TF_kosyu_sub::A_KOSYU_NAME_LISTExecute()
{
    const std::unique_ptr<Picker> picker = PickerRegistry::instance().pick(PickerKind::KosyuNameList, QString());
    if (!picker)
        return;
    ClientDataSet& ds = dataSet();
    if (ds.state() == ClientDataSet::State::Browse)
        ds.edit();
    // In this picker the chosen id is the name itself, so it goes straight into KOSYU_NAME.
    ds.fieldByName(u"KOSYU_NAME"_s).setValue(picker->chosenId());
    DBE_KOSYU_NAME->reload();
    markDirty();
    // The cursor goes behind the text, so the user can add to the chosen name.
    DBE_KOSYU_NAME->setCursorPosition(int(DBE_KOSYU_NAME->text().size()));
}
