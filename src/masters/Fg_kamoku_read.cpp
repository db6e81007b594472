/*
 * Lets the user choose one person by code and tick which of that person's unit-price lines to
 * take. A change of the code text, typed or set by the picker, runs E_GYOSYA_CDChange, which
 * resolves it to an id in READ_GYOSYA_ID and has load reopen the shared line dataset for that id.
 * Ticks are written to CHK_FLG in that dataset, so they last only until the next load or the
 * destructor's close. KUBUN must be set between construction and the first show, because showEvent
 * and the lookups branch on it.
 */
#include "Fg_kamoku_read.h"

#include <controls/FormRows.h>
#include <controls/DBEdit.h>
#include <controls/MessageBox.h>
#include <controls/MultiTitleRxDBGrid.h>
#include <controls/ScreenContext.h>
#include <controls/ShellServices.h>
#include <data/DMdb_list.h>
#include <data/DMdb_lookup.h>
#include <controls/PickerRegistry.h>
#include <dataset/ClientDataSet.h>
#include <platform/Colors.h>
#include <platform/Settings.h>

#include <QAction>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TF_g_kamoku_read* F_g_kamoku_read = nullptr;

namespace {

// The constructor already calls this to bind the grid, so without the data module the dialog fails
// at creation rather than at the first load.
ClientDataSet& lines()
{
    if (!DM_db_list)
        throw std::logic_error("unit-price reader without the list data module");
    return *DM_db_list->CDS_G_KAMOKU_LIST;
}

}  // namespace

TF_g_kamoku_read::TF_g_kamoku_read(QWidget* parent)
    : QDialog(parent), ScreenBase(this, u"Fg_kamoku_read"_s)
{
    setObjectName(u"F_g_kamoku_read"_s);
    setWindowTitle(u"単価読込"_s);
    LB_GYOSYA = new QLabel(u"仕入先名"_s, this);
    E_GYOSYA_CD = new DBEdit(this);
    E_GYOSYA_CD->setObjectName(u"E_GYOSYA_CD"_s);
    E_GYOSYA_CD->setUpperCase(true);
    E_GYOSYA_CD->setMaxLength(10);
    E_GYOSYA_CD->setFixedWidth(110);
    E_GYOSYA_CD->setToolTip(u"読み込む仕入先のコード番号を入力します。"_s);
    ShellServices::setImeMode(E_GYOSYA_CD, imClose);
    E_GYOSYA_CD->setButton([this] { guard([this] { A_GYOSYA_LISTExecute(); }); });
    E_GYOSYA_NAME = new QLineEdit(this);
    E_GYOSYA_NAME->setObjectName(u"E_GYOSYA_NAME"_s);
    FormRows::readOnlyLook(E_GYOSYA_NAME);

    RxDBGrid1 = new TMultiTitleRxDBGrid(this);
    RxDBGrid1->setObjectName(u"RxDBGrid1"_s);
    RxDBGrid1->setToolTip(u"読み込む品目にチャックマークを付けます。"_s);
    RxDBGrid1->setColumns({
        {.fieldName = u"CHK_FLG"_s, .caption = u"選択"_s, .titleAlignment = Qt::AlignHCenter, .width = 30,
         .alignment = Qt::AlignHCenter},
        {.fieldName = u"KAMOKU_NAME"_s, .caption = u"科目"_s, .titleAlignment = Qt::AlignHCenter, .width = 60,
         .alignment = Qt::AlignHCenter},
        {.fieldName = u"HOJO_KAMOKU_NAME"_s, .caption = u"補助科目"_s, .width = 100},
        {.fieldName = u"SAIMOKU_NAME"_s, .caption = u"摘要"_s, .width = 120},
        {.fieldName = u"JIKYU"_s, .caption = u"単価"_s, .width = 70, .alignment = Qt::AlignRight},
    });
    RxDBGrid1->setDataSet(&lines());
    RxDBGrid1->setRowSelect(true);
    RxDBGrid1->setListPainting(true);
    RxDBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    RxDBGrid1->applySettings(ScreenContext::settings());
    // Keys arrive at the grid but mouse events at its viewport, so eventFilter has to be installed
    // on both.
    RxDBGrid1->installEventFilter(this);
    RxDBGrid1->viewport()->installEventFilter(this);
    // Lines left out are written in red.
    RxDBGrid1->addCellStyle([this](int row, const GridColumn&, GridCellStyle& style) {
        // The tick column is found by field name, so the test does not depend on where the column
        // stands.
        const int chk = RxDBGrid1->logicalColumn(RxDBGrid1->columnOfField(u"CHK_FLG"_s));
        if (RxDBGrid1->model()->index(row, chk).data(Qt::EditRole).toString() != u"✓"_s)
            style.text = Qt::red;
    });

    BB_OK = new QPushButton(u"OK"_s, this);
    BB_OK->setObjectName(u"BB_OK"_s);
    BB_OK->setToolTip(u"チェックした品目を読み込みます。"_s);
    BB_CANCEL = new QPushButton(u"キャンセル"_s, this);
    BB_CANCEL->setObjectName(u"BB_CANCEL"_s);
    BB_CANCEL->setToolTip(u"読込みを中止します。"_s);
    for (QPushButton* b : {BB_OK, BB_CANCEL}) {
        // Push buttons in a QDialog are auto-default, and Enter in the code field would press one
        // of them; here Enter must open the picker or move on.
        b->setAutoDefault(false);
        b->setMinimumSize(90, 30);
    }
    A_OK = addCommand({.name = u"A_OK"_s, .caption = u"OK"_s, .hint = BB_OK->toolTip()}, [this] {
        // Set before accept() so that the flag already holds when a modal exec() returns to the
        // caller.
        OK_FLG = true;
        accept();
    });
    A_CANCEL = addCommand({.name = u"A_CANCEL"_s, .caption = u"キャンセル"_s, .hint = BB_CANCEL->toolTip()}, [this] { reject(); });
    addImeModeCommand();
    A_LIST = addAction(u"A_LIST"_s, QString(), Qt::Key_F4, [this] {
        // F4 works for the whole dialog, but the picker fills only the code field, so the key is
        // ignored while the focus is elsewhere.
        if (E_GYOSYA_CD->hasFocus())
            A_GYOSYA_LISTExecute();
    });
    connect(BB_OK, &QPushButton::clicked, A_OK, &QAction::trigger);
    connect(BB_CANCEL, &QPushButton::clicked, A_CANCEL, &QAction::trigger);
    // textChanged also fires for setText, unlike textEdited; the picker relies on this to get its
    // choice loaded.
    connect(E_GYOSYA_CD, &QLineEdit::textChanged, this, [this] { guard([this] { E_GYOSYA_CDChange(); }); });
    // A code that names nobody opens the picker on Enter; otherwise Enter moves on.
    enterOpens(
        E_GYOSYA_CD, [this] { return !E_GYOSYA_CD->text().isEmpty() && READ_GYOSYA_ID.isEmpty(); },
        [this] { A_GYOSYA_LISTExecute(); });

    auto* head = new QHBoxLayout;
    head->addWidget(LB_GYOSYA);
    head->addWidget(E_GYOSYA_CD);
    head->addWidget(E_GYOSYA_NAME, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BB_OK);
    buttons->addWidget(BB_CANCEL);
    auto* root = new QVBoxLayout(this);
    root->addLayout(head);
    root->addWidget(RxDBGrid1, 1);
    root->addLayout(buttons);
    setFixedWidth(420);
    setMinimumHeight(300);
    resize(420, 360);
    useFocusColour();
}

// lines() throws when the data module is gone, and an exception leaving a destructor would end the
// program, so the module is tested first.
TF_g_kamoku_read::~TF_g_kamoku_read()
{
    if (DM_db_list)
        lines().close();
}

// The setup that depends on KUBUN waits for the first show, as the caller sets it after
// construction. Later show events return early and keep the chosen person and the ticks.
void TF_g_kamoku_read::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (shown_)
        return;
    shown_ = true;
    LB_GYOSYA->setText(KUBUN == u"仕入先"_s ? u"仕入先名"_s : u"氏名"_s);
    if (!ScreenContext::settings().ShowHint)
        for (QWidget* w : findChildren<QWidget*>())
            w->setToolTip(QString());
    RxDBGrid1->fitColumnWithoutLayout(u"SAIMOKU_NAME"_s);
    READ_GYOSYA_ID.clear();
    OK_FLG = false;
    Screen::centreOnMainWindow(this);
    guard([this] { load(); });
    E_GYOSYA_CD->setFocus();
}

// Runs for each edit of the text, so a half-typed code is looked up too and usually finds nobody
// until the last character.
void TF_g_kamoku_read::E_GYOSYA_CDChange()
{
    const QString code = E_GYOSYA_CD->text();
    QString id, name;
    if (DM_db_lookup && !code.isEmpty()) {
        ClientDataSet& people = *DM_db_lookup->CDS_T_GYOSYA;
        // A closed lookup gives an empty list and an unknown code an invalid id; the test below
        // treats both as nobody found.
        const QVariantList row = people.isActive()
                                     ? QVariantList{people.lookup(u"GYOSYA_CD"_s, {code}, u"GYOSYA_ID"_s),
                                                    people.lookup(u"GYOSYA_CD"_s, {code}, u"SYAIN_FLG"_s),
                                                    people.lookup(u"GYOSYA_CD"_s, {code}, u"GYOSYA_NAME_S"_s)}
                                     : QVariantList{};
        if (!row.isEmpty() && row.at(0).isValid()) {
            const QString syain = row.at(1).toString();
            // A vendor reads vendors only, an employee employees only.
            const bool wrongKind = KUBUN == u"仕入先"_s ? syain == u"1"_s : syain == u"0"_s;
            if (!wrongKind) {
                id = row.at(0).toString();
                name = row.at(2).toString();
            }
        }
    }
    // Id and name are still empty for an unknown code or the wrong kind. With KUBUN 社員, a vendor's
    // code (SYAIN_FLG 0) is found but dropped. Loading even then replaces the previous person's
    // lines, which would otherwise stay under a code that is not theirs.
    READ_GYOSYA_ID = id;
    E_GYOSYA_NAME->setText(name);
    load();
}

// Reopens the lines for READ_GYOSYA_ID. The dataset is closed first so that the new parameter
// takes effect at open; ticks changed for the previous person are not carried over.
void TF_g_kamoku_read::load()
{
    ClientDataSet& ds = lines();
    ds.close();
    ds.clearParams();
    ds.setParam(u"GYOSYA_ID"_s, READ_GYOSYA_ID);
    ds.open();
    ds.setIndexFieldNames(u"KAMOKU_ID;HOJO_KAMOKU_CD;SAIMOKU_CD"_s);
    if (Field* f = ds.field(u"JIKYU"_s))
        f->setDisplayFormat(u",0.##"_s);
    // Only the displayed text changes: 1 shows as ✓ and anything else as blank, while
    // toggleCurrent goes on reading the stored 1 or 0.
    if (Field* f = ds.field(u"CHK_FLG"_s))
        f->onGetText = [](const Field& field, bool) { return field.asString() == u"1"_s ? u"✓"_s : QString(); };
    // Comes after the sort order is set, so the cursor stands on the first line in that order.
    ds.first();
    RxDBGrid1->setVerticalScrollBarPolicy(ds.recordCount() > 1 ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
}

// The grid has no edit triggers, so ticks change through here. A stored 1 becomes 0 and any other
// value, blank included, becomes 1; with no open line nothing happens.
void TF_g_kamoku_read::toggleCurrent()
{
    ClientDataSet& ds = lines();
    if (!ds.isActive() || ds.isEmpty())
        return;
    ds.edit();
    Field& f = ds.fieldByName(u"CHK_FLG"_s);
    f.setValue(f.asString() == u"1"_s ? u"0"_s : u"1"_s);
    ds.post();
}

void TF_g_kamoku_read::A_GYOSYA_LISTExecute()
{
    PickerRegistry& pickers = PickerRegistry::instance();
    // One picker of this kind may exist at a time, wherever it was opened.
    if (pickers.exists(PickerKind::GyosyaList)) {
        Msg::warn(u"すでにリストを表示しているので表示できません。"_s, nullptr, this);
        return;
    }
    const PickerScope scope{.partners = KUBUN == u"仕入先"_s ? PickerScope::Partners::Suppliers : PickerScope::Partners::Employees, .narrowToCode = true};
    const std::unique_ptr<Picker> picker = pickers.pick(PickerKind::GyosyaList, E_GYOSYA_CD->text(), scope);
    if (!picker)
        return;
    QString picked;
    if (DM_db_lookup && DM_db_lookup->CDS_T_GYOSYA->isActive())
        picked = DM_db_lookup->CDS_T_GYOSYA->lookup(u"GYOSYA_ID"_s, {picker->chosenId()}, u"GYOSYA_CD"_s).toString();
    // No load is needed here, since the changed text triggers it. If the lookup is closed or lacks
    // the id, picked is empty and the field is cleared.
    E_GYOSYA_CD->setText(picked);
    E_GYOSYA_CD->setFocus();
    E_GYOSYA_CD->setCursorPosition(int(picked.size()));
}

void TF_g_kamoku_read::keyPressEvent(QKeyEvent* event)
{
    // Esc does not close the reader: OK or キャンセル decide.
    if (event->key() == Qt::Key_Escape) {
        // QDialog would reject on Esc; accepting the event also keeps it from travelling on to a
        // parent widget.
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool TF_g_kamoku_read::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == RxDBGrid1 && event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter || k->key() == Qt::Key_Space) {
            guard([this] { toggleCurrent(); });
            // Consumed, so that the key neither moves the grid's selection nor reaches the dialog.
            return true;
        }
    }
    if (watched == RxDBGrid1->viewport() && event->type() == QEvent::MouseButtonRelease) {
        auto* m = static_cast<QMouseEvent*>(event);
        const QModelIndex at = RxDBGrid1->indexAt(m->position().toPoint());
        // Only a release over the tick column toggles; the event still goes on to the grid for its
        // normal handling.
        if (at.isValid() && at.column() == RxDBGrid1->logicalColumn(RxDBGrid1->columnOfField(u"CHK_FLG"_s)))
            guard([this] { toggleCurrent(); });
    }
    return QDialog::eventFilter(watched, event);
}
