/*
 * Edits the one company record in a dialog built on EditDialog. The constructor describes the
 * dataset to the base, places the editors, binds them to fields by object name and registers the
 * checks and the save routine. Data then flows through two hooks: afterOpen fills the widgets that
 * have no field of their own (corporate or individual, daily report flag, password), and
 * beforeSave writes them back before the commit. The datasets are shared ones of the main data
 * module, which therefore has to exist from construction until the destructor has closed them.
 * Copying the days to vendors or employees goes its own way through applyDays, outside the normal
 * save.
 */
#include "Fkaisya.h"

#include <controls/FormRows.h>
#include <controls/DBEdit.h>
#include <controls/Fcalender.h>
#include <controls/MessageBox.h>
#include <controls/MultiTitleRxDBGrid.h>
#include <controls/ScreenContext.h>
#include <data/DMdb_m.h>
#include <dataset/ClientDataSet.h>
#include <platform/Colors.h>
#include <platform/PasswordHash.h>
#include <platform/Settings.h>

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Evaluated as an argument of the base constructor, so it may use nothing of the dialog itself; it
// only collects names, sizes and dataset pointers.
EditDialog::Declaration declareFkaisya()
{
    // The exception leaves before any part of the dialog exists. The rest of the code uses DM_db_m
    // without testing it again, so this is the place that guarantees it.
    if (!DM_db_m)
        throw std::logic_error("company screen without the main data module");
    EditDialog::Declaration s;
    s.form = u"F_kaisya"_s;
    s.caption = u"自社情報"_s;
    s.dataset = DM_db_m->CDS_KAISYA;
    // The one record needs no key; the parameter is not in its statement.
    s.keyField = u"KAISYA_NAME"_s;
    s.key = EditDialog::Key::Reserved;
    // These rows feed the permit grid made in createSide, so they are opened along with the
    // company record; the destructor closes both.
    s.alsoOpened = {DM_db_m->CDS_KOJI_KUBUN};
    s.labelWidth = 92;
    s.fieldWidth = 300;
    return s;
}

// Makes an editor for a row that holds several widgets. It ties the editor to its field but does
// not register it with the dialog, so the constructor calls bind for these later; a new editor
// made here needs an entry there too.
DBEdit* dataEdit(QWidget* parent, const QString& name, ClientDataSet* ds, const QString& field, int width, TImeMode ime,
             const QString& hint = {})
{
    auto* e = new DBEdit(parent);
    e->setObjectName(name);
    e->setDataField(ds, field);
    e->setFixedWidth(width);
    e->setToolTip(hint);
    ShellServices::setImeMode(e, ime);
    return e;
}

QLabel* text(QWidget* parent, const QString& t)
{
    return new QLabel(t, parent);
}

// The object name is what bind and check use later to find the list, so it has to match the names
// written in the constructor.
QComboBox* list(QWidget* parent, const QString& name, const QStringList& items, int width)
{
    auto* c = new QComboBox(parent);
    c->setObjectName(name);
    c->addItems(items);
    // QComboBox selects the first entry by itself when entries are added to an empty box. Without
    // this line a day list would show "1" before the record supplied any value.
    c->setCurrentIndex(-1);
    c->setFixedWidth(width);
    return c;
}

// Gives 32 entries: "1" at index 0 up to "31" at index 30, then 末日 (the last day of the month) at
// index 31, for months of differing length.
QStringList days()
{
    QStringList r;
    for (int d = 1; d <= 31; ++d)
        r << QString::number(d);
    return r << u"末日"_s;
}

// The index equals the number of months ahead: 当月 is 0, 翌月 is 1, 6ヶ月後 is 6. A new entry belongs in
// that order.
QStringList months()
{
    return {u"当月"_s, u"翌月"_s, u"翌々月"_s, u"3ヶ月後"_s, u"4ヶ月後"_s, u"5ヶ月後"_s, u"6ヶ月後"_s};
}

// Looks at the field in the dataset, not at the widget, so a choice counts once it has been stored
// in the record. It goes through the global data module, which lets the check lambdas do without a
// capture.
bool filled(const char* field)
{
    return !DM_db_m->CDS_KAISYA->fieldByName(QString::fromLatin1(field)).asString().isEmpty();
}

}  // namespace

// The order of the steps matters. Editors have to be inside the dialog before findChild can reach
// them for bind and check, and createSide has to run before its buttons are connected, because it
// is what sets B_SHIIRE_APPLY and B_SYAIN_APPLY.
TF_kaisya::TF_kaisya(QWidget* parent) : EditDialog(parent, declareFkaisya())
{
    ClientDataSet* ds = &dataSet();
    P_KUBUN->setText(u"編集"_s);

    DBE_KAISYA_NAME = addEdit(u"DBE_KAISYA_NAME"_s, u"会社名"_s, u"KAISYA_NAME"_s, QString(), imOpen);
    auto* kind = new QWidget;
    auto* kindRow = new QHBoxLayout(kind);
    kindRow->setContentsMargins(0, 0, 0, 0);
    // Both radio buttons have the same parent, and Qt makes sibling radio buttons exclude each
    // other, so no button group is needed. They have no data field: afterOpen sets them and
    // beforeSave reads them.
    RB_HOJIN = new QRadioButton(u"法人(&H)"_s, kind);
    RB_HOJIN->setObjectName(u"RB_HOJIN"_s);
    RB_KOJIN = new QRadioButton(u"個人(&K)"_s, kind);
    RB_KOJIN->setObjectName(u"RB_KOJIN"_s);
    kindRow->addWidget(RB_HOJIN);
    kindRow->addWidget(RB_KOJIN);
    kindRow->addStretch();
    addRow(u"区分"_s, kind);
    addEdit(u"DBE_DAIHYOSYA"_s, u"代表者"_s, u"DAIHYOSYA"_s, QString(), imOpen);
    addEdit(u"DBE_YUBIN"_s, u"〒"_s, u"YUBIN"_s, QString(), imClose, 110);
    addEdit(u"DBE_ADDRESS"_s, u"住所"_s, u"ADDRESS"_s, QString(), imOpen);
    addEdit(u"DBE_TEL"_s, u"TEL"_s, u"TEL"_s, QString(), imClose, 160);
    addEdit(u"DBE_FAX"_s, u"FAX"_s, u"FAX"_s, QString(), imClose, 160);

    auto* permit = new QWidget;
    auto* permitRow = new QHBoxLayout(permit);
    permitRow->setContentsMargins(0, 0, 0, 0);
    permitRow->setSpacing(2);
    permitRow->addWidget(dataEdit(permit, u"DBE_KYOKA_KEN"_s, ds, u"KYOKA_KEN"_s, 60, imOpen));
    permitRow->addWidget(text(permit, u"知事　　許可（"_s));
    permitRow->addWidget(list(permit, u"DBCB_KYOKA_KUBUN"_s, {u"特"_s, u"般"_s, u"特・般"_s}, 70));
    permitRow->addWidget(text(permit, u"-"_s));
    permitRow->addWidget(dataEdit(permit, u"DBE_KYOKA_NEN"_s, ds, u"KYOKA_NEN"_s, 40, imClose));
    permitRow->addWidget(text(permit, u"）　第"_s));
    permitRow->addWidget(dataEdit(permit, u"DBE_KYOKA_NO"_s, ds, u"KYOKA_NO"_s, 80, imClose));
    permitRow->addWidget(text(permit, u"号"_s));
    permitRow->addStretch();
    permit->setFixedWidth(permit->sizeHint().width());  // its parts whole, whatever the font
    addRow(u"許可番号"_s, permit);
    addEdit(u"DBE_KYOKA_CHIJI"_s, u"知事名"_s, u"KYOKA_CHIJI"_s, QString(), imOpen, 200);

    auto* period = new QWidget;
    auto* periodRow = new QHBoxLayout(period);
    periodRow->setContentsMargins(0, 0, 0, 0);
    periodRow->setSpacing(2);
    periodRow->addWidget(dataEdit(period, u"DBE_EIGYO_NENDO"_s, ds, u"EIGYO_NENDO"_s, 40, imClose));
    periodRow->addWidget(text(period, u"期"_s));
    DBE_KISYU = dataEdit(period, u"DBE_KISYU"_s, ds, u"KISYU"_s, 100, imClose,
                     u"会計期間の期首を入力します。　[F4]キーでカレンダーを表示します。"_s);
    periodRow->addWidget(DBE_KISYU);
    periodRow->addWidget(text(period, u"～"_s));
    DBE_KIMATSU = dataEdit(period, u"DBE_KIMATSU"_s, ds, u"KIMATSU"_s, 100, imClose);
    // The end of the period takes the read-only look because it follows from the start;
    // A_KISYU_LISTExecute names this editor when it stores a picked start day.
    FormRows::readOnlyLook(DBE_KIMATSU);
    periodRow->addWidget(DBE_KIMATSU);
    periodRow->addStretch();
    period->setFixedWidth(320);
    addRow(u"営業年度"_s, period);
    aid(DBE_KISYU, [this] { A_KISYU_LISTExecute(); });

    auto* tax = new QWidget;
    auto* taxRow = new QHBoxLayout(tax);
    taxRow->setContentsMargins(0, 0, 0, 0);
    DBE_TAX_RITSU = dataEdit(tax, u"DBE_TAX_RITSU"_s, ds, u"TAX_RITSU"_s, 60, imClose);
    DBE_TAX_RITSU->setAlignment(Qt::AlignRight);
    taxRow->addWidget(DBE_TAX_RITSU);
    taxRow->addWidget(text(tax, u"％"_s));
    taxRow->addStretch();
    tax->setFixedWidth(120);
    addRow(u"消費税率"_s, tax);

    // The stored password is never shown; what is typed here replaces it.
    E_PASSWORD = new QLineEdit;
    E_PASSWORD->setObjectName(u"E_PASSWORD"_s);
    // This is a plain line edit without a data field, so what is typed stays out of the record
    // until beforeSave has hashed it.
    E_PASSWORD->setEchoMode(QLineEdit::Password);
    E_PASSWORD->setFixedWidth(160);
    E_PASSWORD->setToolTip(u"システム起動時のパスワードを入力します。変更しないときは空欄のままにします。"_s);
    ShellServices::setImeMode(E_PASSWORD, imClose);
    CB_NO_PASSWORD = new QCheckBox(u"パスワードなし"_s);
    CB_NO_PASSWORD->setObjectName(u"CB_NO_PASSWORD"_s);
    CB_NO_PASSWORD->setToolTip(u"起動時にパスワードを求めないときはチェックします。"_s);
    addRow(u"パスワード"_s, E_PASSWORD, CB_NO_PASSWORD);
    // Ticking the box also empties the field, so a password typed before does not come back when
    // the tick is removed. The signal fires for setChecked as well, which is how afterOpen gets
    // the field disabled for a company without a password.
    connect(CB_NO_PASSWORD, &QCheckBox::toggled, E_PASSWORD, [this](bool on) {
        E_PASSWORD->setEnabled(!on);
        if (on)
            E_PASSWORD->clear();
    });

    auto* manDay = new QWidget;
    auto* manDayRow = new QHBoxLayout(manDay);
    manDayRow->setContentsMargins(0, 0, 0, 0);
    DBE_NINKU_JIKAN = dataEdit(manDay, u"DBE_NINKU_JIKAN"_s, ds, u"NINKU_JIKAN"_s, 60, imClose,
                           u"人工表で１人工とする時間を入力します。"_s);
    DBE_NINKU_JIKAN->setAlignment(Qt::AlignRight);
    manDayRow->addWidget(DBE_NINKU_JIKAN);
    manDayRow->addWidget(text(manDay, u"時間"_s));
    manDayRow->addStretch();
    manDay->setFixedWidth(120);
    addRow(u"１人工"_s, manDay);
    CB_NIPPO_KIN_FLG = new QCheckBox(u"日報で金額を表示する(&N)"_s);
    CB_NIPPO_KIN_FLG->setObjectName(u"CB_NIPPO_KIN_FLG"_s);
    addRow(u"日報"_s, CB_NIPPO_KIN_FLG);

    // The editors made by dataEdit are registered here. The field name is read from the editor, so
    // it is written once, where the editor is made. The result of findChild is used directly: a
    // name in this list must match an existing editor exactly.
    for (const char* name : {"DBE_KYOKA_KEN", "DBE_KYOKA_NEN", "DBE_KYOKA_NO", "DBE_EIGYO_NENDO", "DBE_KISYU",
                             "DBE_KIMATSU", "DBE_TAX_RITSU", "DBE_NINKU_JIKAN"}) {
        auto* e = findChild<DBEdit*>(QString::fromLatin1(name));
        bind(e->objectName(), e->dataField());
    }
    bind(u"DBCB_KYOKA_KUBUN"_s, u"KYOKA_KUBUN"_s);

    // The bind calls below look for widgets that createSide makes, so the side has to be in the
    // dialog first.
    addSide(createSide());
    bind(u"DBCB_SHIMEBI"_s, u"SHIMEBI"_s);
    bind(u"DBCB_KESSAI_TSUKI"_s, u"KESSAI_TSUKI"_s);
    bind(u"DBCB_KESSAIBI"_s, u"KESSAIBI"_s);
    bind(u"DBCB_K_SHIMEBI"_s, u"K_SHIMEBI"_s);
    bind(u"DBCB_K_KESSAI_TSUKI"_s, u"K_KESSAI_TSUKI"_s);
    bind(u"DBCB_K_KESSAIBI"_s, u"K_KESSAIBI"_s);
    bind(u"DBM_SEIKYU_JISYA_DATA"_s, u"SEIKYU_JISYA_DATA"_s);
    bind(u"DBM_SEIKYU_BIKOU"_s, u"SEIKYU_BIKOU"_s);
    bind(u"DBE_MEMBER_ID"_s, u"MEMBER_ID"_s);

    // The buttons trigger these actions instead of calling the methods, so a click and the command
    // take the same path.
    A_SHIIRE_APPLY = addCommand({.name = u"A_SHIIRE_APPLY"_s, .caption = u"全ての仕入先に適用(&G)"_s, .hint = u"登録済みの仕入先の締め日・支払日を一括変更します。"_s},
                                [this] { A_SHIIRE_APPLYExecute(); });
    A_SYAIN_APPLY = addCommand({.name = u"A_SYAIN_APPLY"_s, .caption = u"全ての社員に適用(&S)"_s, .hint = u"登録済みの社員の締め日・支給日を一括変更します。"_s},
                               [this] { A_SYAIN_APPLYExecute(); });
    // This command has no caption and no button; the shortcut is the way to the member number row,
    // which starts hidden.
    A_INPUT_MEMBER_ID = addAction(u"A_INPUT_MEMBER_ID"_s, QString(), QKeySequence(u"Ctrl+M"_s), [this] { A_INPUT_MEMBER_IDExecute(); });
    connect(B_SHIIRE_APPLY, &QPushButton::clicked, A_SHIIRE_APPLY, &QAction::trigger);
    connect(B_SYAIN_APPLY, &QPushButton::clicked, A_SYAIN_APPLY, &QAction::trigger);
    // The clicked signal comes from the user's actions and not from setChecked, so filling the
    // buttons in afterOpen does not mark a freshly opened record as changed.
    connect(RB_HOJIN, &QRadioButton::clicked, this, [this] { markDirty(); });
    connect(RB_KOJIN, &QRadioButton::clicked, this, [this] { markDirty(); });

    // The start day is tested for null, the lists below for an empty string. The month and the day
    // of a payment date are two separate lists, so each has its own check and both give the same
    // message.
    check(DBE_KISYU, [this] { return !dataSet().fieldByName(u"KISYU"_s).isNull(); }, u"期首を入力してください。"_s);
    check(findChild<QWidget*>(u"DBCB_SHIMEBI"_s), [] { return filled("SHIMEBI"); }, u"締め日を入力してください。"_s);
    check(findChild<QWidget*>(u"DBCB_KESSAI_TSUKI"_s), [] { return filled("KESSAI_TSUKI"); }, u"支払日を入力してください。"_s);
    check(findChild<QWidget*>(u"DBCB_KESSAIBI"_s), [] { return filled("KESSAIBI"); }, u"支払日を入力してください。"_s);
    check(findChild<QWidget*>(u"DBCB_K_SHIMEBI"_s), [] { return filled("K_SHIMEBI"); }, u"給与締日を入力してください。"_s);
    check(findChild<QWidget*>(u"DBCB_K_KESSAI_TSUKI"_s), [] { return filled("K_KESSAI_TSUKI"); }, u"支給日を入力してください。"_s);
    check(findChild<QWidget*>(u"DBCB_K_KESSAIBI"_s), [] { return filled("K_KESSAIBI"); }, u"支給日を入力してください。"_s);
    // An empty field counts as 0; a negative value passes.
    check(DBE_NINKU_JIKAN, [this] { return dataSet().fieldByName(u"NINKU_JIKAN"_s).asDouble() != 0; },
          u"1人工とする時間を入力してください。"_s);
    saveRoutine([] { return DM_db_m->KAISYA_COMMIT(); });

    // The layout's own minimum holds: a fixed smaller one let the side cover the permit row.
    resize(sizeHint().expandedTo(QSize(1000, 680)));
}

// The datasets belong to the data module and are merely closed here, so DM_db_m must still exist
// when the dialog is destroyed.
TF_kaisya::~TF_kaisya()
{
    DM_db_m->CDS_KOJI_KUBUN->close();
    DM_db_m->CDS_KAISYA->close();
}

// Builds the right-hand part and returns it without a parent; the constructor hands it to addSide.
// On the way it sets the member pointers of the buttons, the invoice texts, the grid and the
// member row, which are null before this call.
QWidget* TF_kaisya::createSide()
{
    ClientDataSet* ds = &dataSet();
    auto* side = new QWidget;
    side->setObjectName(u"P_SIDE"_s);
    auto* v = new QVBoxLayout(side);
    v->setContentsMargins(0, 0, 0, 0);

    // Builds the closing and payment day box once for vendors and once for employees. The prefix
    // decides the object names: an empty one gives DBCB_SHIMEBI, "K_" gives DBCB_K_SHIMEBI, and
    // the constructor binds and checks by exactly these names. The button is passed as a reference
    // to the pointer, so the member itself is set.
    auto daysGroup = [&](const QString& title, const QString& prefix, const QString& payLabel, QPushButton*& button,
                         const QString& buttonText) {
        auto* g = new QGroupBox(title, side);
        auto* grid = new QGridLayout(g);
        grid->addWidget(new GradientPanel(u"締め日"_s, g), 0, 0);
        grid->addWidget(list(g, u"DBCB_"_s + prefix + u"SHIMEBI"_s, days(), 70), 0, 1);
        grid->addWidget(new GradientPanel(payLabel, g), 1, 0);
        auto* pay = new QHBoxLayout;
        pay->addWidget(list(g, u"DBCB_"_s + prefix + u"KESSAI_TSUKI"_s, months(), 90));
        pay->addWidget(list(g, u"DBCB_"_s + prefix + u"KESSAIBI"_s, days(), 70));
        pay->addStretch();
        grid->addLayout(pay, 1, 1);
        button = new QPushButton(buttonText, g);
        button->setObjectName(prefix.isEmpty() ? u"B_SHIIRE_APPLY"_s : u"B_SYAIN_APPLY"_s);
        // In a dialog a push button is auto-default unless told otherwise, and an Enter pressed
        // elsewhere could then start a change to every vendor or employee.
        button->setAutoDefault(false);
        grid->addWidget(button, 2, 0, 1, 2);
        return g;
    };
    auto* dayRow = new QHBoxLayout;
    dayRow->addWidget(daysGroup(u" 仕入 "_s, QString(), u"支払日"_s, B_SHIIRE_APPLY, u"全ての仕入先に適用(&G)"_s));
    dayRow->addWidget(daysGroup(u" 給与 "_s, u"K_"_s, u"支給日"_s, B_SYAIN_APPLY, u"全ての社員に適用(&S)"_s));
    v->addLayout(dayRow);

    auto* invoice = new QGroupBox(u" 請求書初期設定 "_s, side);
    auto* ig = new QGridLayout(invoice);
    DBM_SEIKYU_JISYA_DATA = new QPlainTextEdit(invoice);
    DBM_SEIKYU_JISYA_DATA->setObjectName(u"DBM_SEIKYU_JISYA_DATA"_s);
    DBM_SEIKYU_BIKOU = new QPlainTextEdit(invoice);
    DBM_SEIKYU_BIKOU->setObjectName(u"DBM_SEIKYU_BIKOU"_s);
    for (QPlainTextEdit* m : {DBM_SEIKYU_JISYA_DATA, DBM_SEIKYU_BIKOU}) {
        m->setFixedHeight(70);
        ShellServices::setImeMode(m, imOpen);
    }
    ig->addWidget(new GradientPanel(u"自社情報"_s, invoice), 0, 0, Qt::AlignTop);
    ig->addWidget(DBM_SEIKYU_JISYA_DATA, 0, 1);
    ig->addWidget(new GradientPanel(u"備考"_s, invoice), 1, 0, Qt::AlignTop);
    ig->addWidget(DBM_SEIKYU_BIKOU, 1, 1);
    v->addWidget(invoice);

    RxDBGrid1 = new TMultiTitleRxDBGrid(side);
    RxDBGrid1->setObjectName(u"RxDBGrid1"_s);
    RxDBGrid1->setToolTip(u"許可業種を選択します。"_s);
    RxDBGrid1->setTitleHeight(22);
    RxDBGrid1->applySettings(ScreenContext::settings());
    RxDBGrid1->setDataSet(DM_db_m->CDS_KOJI_KUBUN);
    RxDBGrid1->setRowSelect(false);
    // The number and the name of the construction kind are for reading; the permit and 経審 columns
    // are the editable ones, and both work through a pick list.
    RxDBGrid1->setColumns({
        {.fieldName = u"KOJI_KUBUN_ID1"_s, .caption = u"No"_s, .titleAlignment = Qt::AlignHCenter, .width = 40, .readOnly = true},
        {.fieldName = u"KOJI_KUBUN_NAME1"_s, .caption = u"工事の区分"_s, .titleAlignment = Qt::AlignHCenter, .width = 145,
         .readOnly = true},
        {.fieldName = u"KYOKA_KUBUN"_s, .caption = u"許可"_s, .titleAlignment = Qt::AlignHCenter, .width = 40,
         .alignment = Qt::AlignHCenter, .pickList = {u"般"_s, u"特"_s}},
        {.fieldName = u"KEISIN_KUBUN"_s, .caption = u"経審"_s, .titleAlignment = Qt::AlignHCenter, .width = 40,
         .alignment = Qt::AlignHCenter, .pickList = {u"*"_s}},
    });
    // The cell being edited in the entry colour, the other lines alternating as in the lists.
    RxDBGrid1->addCellStyle([grid = RxDBGrid1](int row, const GridColumn& col, GridCellStyle& st) {
        // The entry colour needs the focus too, so a selected cell loses it when the user goes to
        // another control. Otherwise lines alternate: row 0 gives 1 and keeps the base colour, row
        // 1 gives 2 and takes GridColor.
        if (st.selected && grid->hasFocus())
            st.background = Colors::toQColor(grid->EnterColor);
        else
            st.background = (row + 1) % 2 == 0 ? Colors::toQColor(grid->GridColor) : grid->palette().color(QPalette::Base);
        // Applied after the background and independent of it, so read-only columns stay blue on a
        // selected cell as well.
        st.text = col.readOnly ? QColor(Qt::blue) : grid->palette().color(QPalette::Text);
    });
    v->addWidget(RxDBGrid1, 1);

    P_MEMBER = new QWidget(side);
    P_MEMBER->setObjectName(u"P_MEMBER"_s);
    auto* m = new QHBoxLayout(P_MEMBER);
    m->setContentsMargins(0, 0, 0, 0);
    m->addWidget(new GradientPanel(u"編集モード"_s, P_MEMBER));
    DBE_MEMBER_ID = dataEdit(P_MEMBER, u"DBE_MEMBER_ID"_s, ds, u"MEMBER_ID"_s, 80, imClose,
                         u"摘要・部材・備考の編集モードを選択します。"_s);
    m->addWidget(DBE_MEMBER_ID);
    m->addWidget(text(P_MEMBER, u"Null：制限なし　0：共通領域　N：各社領域（1～99999）"_s));
    m->addStretch();
    // The row is hidden but complete: its editor is bound like the others, and
    // A_INPUT_MEMBER_IDExecute merely makes it visible.
    P_MEMBER->hide();
    v->addWidget(P_MEMBER);
    return side;
}

// Loads the widgets that are not tied to a field. What is set here is the counterpart of what
// beforeSave writes, so a new unbound widget needs a line in both.
void TF_kaisya::afterOpen()
{
    ClientDataSet& ds = dataSet();
    if (ds.isEmpty())
        ds.append();  // a company file without its record gets one on the first save
    // Anything other than 個人 counts as a corporation. A new record whose field holds nothing
    // therefore opens with 法人 chosen, and beforeSave stores 法人 for it.
    RB_KOJIN->setChecked(ds.fieldByName(u"HOJIN_KUBUN"_s).asString() == u"個人"_s);
    RB_HOJIN->setChecked(!RB_KOJIN->isChecked());
    CB_NIPPO_KIN_FLG->setChecked(ds.fieldByName(u"NIPPO_KIN_FLG"_s).asString() == u"1"_s);
    E_PASSWORD->clear();
    // Without a stored password the box is ticked, which disables the password field through the
    // toggled signal. To set a first password the user has to remove the tick.
    CB_NO_PASSWORD->setChecked(ds.fieldByName(u"L_PASSWORD"_s).asString().isEmpty());
    RxDBGrid1->fitColumnWithoutLayout(u"KOJI_KUBUN_NAME1"_s);
    startFocus(DBE_KAISYA_NAME);
}

// Works on its own copy of the text and cuts from the end, a pair in one step and a lone character
// otherwise. "A\r\nB\r\n\n" loses the "\n", then the "\r\n", and ends as "A\r\nB"; a text of
// nothing but breaks becomes empty.
QString TF_kaisya::trimTrailingBreaks(QString text)
{
    while (text.endsWith(u"\r\n"_s) || text.endsWith(u'\n') || text.endsWith(u'\r'))
        text.chop(text.endsWith(u"\r\n"_s) ? 2 : 1);
    return text;
}

// Moves the unbound widgets into the record so that the save routine finds them there. The flag of
// the daily report is stored as "1" or cleared, matching the comparison with "1" in afterOpen.
void TF_kaisya::beforeSave()
{
    ClientDataSet& ds = dataSet();
    ds.fieldByName(u"HOJIN_KUBUN"_s).setValue(RB_HOJIN->isChecked() ? u"法人"_s : u"個人"_s);
    Field& nippo = ds.fieldByName(u"NIPPO_KIN_FLG"_s);
    if (CB_NIPPO_KIN_FLG->isChecked())
        nippo.setValue(u"1"_s);
    else
        nippo.clear();
    for (const char* name : {"SEIKYU_JISYA_DATA", "SEIKYU_BIKOU"}) {
        Field& f = ds.fieldByName(QString::fromLatin1(name));
        // A null text is left null; writing the trimmed string back would turn it into a stored
        // value.
        if (!f.isNull())
            f.setValue(trimTrailingBreaks(f.asString()));
    }
    // Only a hash is stored: the new password's, or that of a password kept in clear until now.
    Field& password = ds.fieldByName(u"L_PASSWORD"_s);
    // The order of the branches decides. The ticked box wins and removes the password, then typed
    // text replaces it, and with neither the stored value is looked at: one already hashed is left
    // alone, because hashing it again would make the real password fail.
    if (CB_NO_PASSWORD->isChecked())
        password.clear();
    else if (!E_PASSWORD->text().isEmpty())
        password.setValue(PasswordHash::hash(E_PASSWORD->text()));
    else if (!password.asString().isEmpty() && !PasswordHash::isHashed(password.asString()))
        password.setValue(PasswordHash::hash(password.asString()));
}

// The steps depend on each other: nothing happens without the user's consent, and updateRecords
// has to bring the lists' choices into the record before SHIME_UPDATE runs. If that fails, no
// vendor or employee is touched. The kind is handed on unchanged and selects which of the two is
// updated.
void TF_kaisya::applyDays(const QString& question, const QString& kind)
{
    if (!Msg::ask(question, QMessageBox::Yes, this))
        return;
    // The days as the lists show them now, saved or not.
    if (!updateRecords())
        return;
    markDirty();  // the record itself is still unsaved: closing asks as before
    if (!DM_db_m->SHIME_UPDATE(kind))
        Msg::error(u"適用に失敗しました。"_s, this);
}

void TF_kaisya::A_SHIIRE_APPLYExecute()
{
    applyDays(u"締め日・支払日を既に登録されている仕入先に適用します。\r\nよろしいですか？"_s, u"仕入先"_s);
}

void TF_kaisya::A_SYAIN_APPLYExecute()
{
    applyDays(u"締め日・支給日を既に登録されている社員に適用します。\r\nよろしいですか？"_s, u"社員"_s);
}

// Picks the fiscal start from a calendar; closing the calendar without a day leaves the record as
// it was.
void TF_kaisya::A_KISYU_LISTExecute()
{
    ClientDataSet& ds = dataSet();
    // Brings a date typed but not yet stored into the field, so the calendar opens on what the
    // user sees in the box. An empty field opens it on today.
    DBE_KISYU->updateRecord();
    const Field& kisyu = ds.fieldByName(u"KISYU"_s);
    const std::optional<QDate> day = TF_calendar::pick(u"期首"_s, kisyu.isNull() ? QDate::currentDate() : kisyu.asDate(), this);
    if (!day)
        return;
    // The fiscal end follows.
    storePicked(DBE_KISYU, u"KISYU"_s, QDateTime(*day, QTime(0, 0)), {DBE_KIMATSU});
}

// Nothing here hides the row again, so it stays visible until the dialog goes; the next dialog
// starts with it hidden.
void TF_kaisya::A_INPUT_MEMBER_IDExecute()
{
    P_MEMBER->show();
}
