/*
 * Edits one customer and lists that customer's projects beside the form, with commands to add,
 * change, delete and find them. The constructor builds the partner fields, the checks and the
 * project side; once a record is open, KOJI_OPEN loads the projects. The filters, the project
 * editor and a deletion go through KOJI_OPEN again, so rows and command states are renewed
 * together. The project dataset belongs to the shared data module and outlives the dialog, which
 * therefore closes it at the end. Error_Chk adds its own questions to the base checks before a
 * customer is registered.
 */
#include "Fcustmor_sub.h"

#include "PartnerCommon.h"

#include <controls/DBEdit.h>
#include <controls/Fcalender.h>
#include <controls/FindPopup.h>
#include <controls/MessageBox.h>
#include <controls/MultiTitleRxDBGrid.h>
#include <controls/ScreenContext.h>
#include <data/DMdb_lookup.h>
#include <data/DMdb_m.h>
#include <data/MasterTable.h>
#include <data/PartnerLists.h>
#include <dataset/ClientDataSet.h>
#include <dataset/DisplaySuspender.h>

#include <QComboBox>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSettings>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TF_custmor_sub* F_custmor_sub = nullptr;

namespace {

// An in-memory column of row numbers, filled by projectTitleClicked to turn a sort order round;
// the query does not deliver it.
const QString kSortColumn = u"SORT_COLUMN"_s;

// The find pop-up over the projects' names.
class ProjectFind : public FindPopup {
public:
    explicit ProjectFind(QWidget* owner) : FindPopup(u"工事名："_s, sharedKey(u"工事名："_s), owner, ScreenContext::shell()) {}
};

// Text that GetDateStr cannot turn into a yyyy/MM/dd date gives an invalid QDate, so callers that
// need a real day test isValid.
QDate readDate(const QLineEdit* e)
{
    return QDate::fromString(ShellServices::GetDateStr(e->text().trimmed()), u"yyyy/MM/dd"_s);
}

}  // namespace

TF_custmor_sub::TF_custmor_sub(QWidget* parent) : PartnerDialog(parent, Partner::Customer)
{
    ClientDataSet* koji = DM_db_m->CDS_CUST_KOJI;
    // The dataset keeps its fields after the dialog is gone, so they are added at the first
    // opening only. The lookup field stands for both: when it is there, the sort column is too.
    if (!koji->field(u"JYUTYU_KUBUN_NAME"_s)) {
        koji->close();
        koji->addField(FieldDef::lookup(u"JYUTYU_KUBUN_NAME"_s, u"JYUTYU_KUBUN_ID"_s, DM_db_lookup->CDS_T_JYUTYU_KUBUN,
                                        u"JYUTYU_KUBUN_ID"_s, u"JYUTYU_KUBUN"_s));
        koji->addField(FieldDef::inMemory(kSortColumn, FieldType::Int32));
    }
    // This dialog's cancel button reads with plain brackets, unlike the other edit dialogs.
    BB_CANCEL->setText(u"中止 [F12]"_s);
    addCodeAndNames(u"顧客名"_s, u"各画面での表示に利用する顧客名を入力します。"_s);
    addFormalName(u"顧客の正式名称を入力します。"_s, 280, u"DBC_KEISYO"_s);
    addCategory(u"顧客区分"_s, u"DBE_SYOZOKU"_s, 186, u"顧客区分のコード番号を入力します。　[F4]キーでリストを表示します。"_s);
    addRegistrationNo();
    addContact();
    addAddress();
    addDays({.closingLabel = u"締め日"_s, .closingHint = u"締め日を選択します。"_s, .payLabel = u"入金日"_s,
             .monthHint = u"入金月を選択します。"_s, .dayHint = u"入金日を選択します。"_s,
             .monthField = u"NYUKIN_TSUKI"_s, .dayField = u"NYUKINBI"_s,
             .closingName = u"DBC_SHIMEBI"_s, .monthName = u"DBC_NYUKIN_TSUKI"_s, .dayName = u"DBC_NYUKINBI"_s});
    DBE_ZANDAKA = addOpeningBalance(u"DBE_ZANDAKA"_s, u"開始売掛残高"_s, u"システム導入時の売掛金残高を入力します。"_s);
    DBC_TAX_HASU = addRounding(u"DBC_TAX_HASU"_s);
    addRemark(u"DBM_BIKOU"_s);
    // The builders above keep their widgets under the general partner names. These members are
    // second pointers to the same widgets and can be set only after the builders have run.
    DBC_KEISYO = DBCB_KEISYO;
    DBE_SYOZOKU = DBE_SYOZOKU_ID;
    DBC_SHIMEBI = DBCB_SHIMEBI;
    DBC_NYUKIN_TSUKI = DBCB_KESSAI_TSUKI;
    DBC_NYUKINBI = DBB_KESSAIBI;
    DBM_BIKOU = DBMemo1;

    require(DBE_CD, u"CodeNoを入力して下さい。"_s);
    require(DBE_NAME, u"顧客名を入力してください。"_s);
    // The short name is tested as entered: blanks pass.
    check(DBE_NAME_S, [this] { return filled(u"CUST_NAME_S"_s); }, u"略称を入力してください。"_s);
    // KEY_CD is read when the check runs, because no record is open yet while the constructor
    // declares it.
    unique(DBE_CD, [](const QString& code) { return u"No： "_s + code + u" はすでに登録されています。"_s; }, u"CUST_CD"_s,
           [this] { return KEY_CD; });
    presets({{u"KEISYO"_s, u"御中"_s}, {u"TAX_HASU"_s, u"四捨五入"_s}});

    addSide(createProjects());
    setMinimumSize(1024, 740);
    auto s = settings();
    // Width and height are judged separately: a stored 1200 with no height gives 1200 by 740. A
    // stored width of 900 still ends at 1024, because the minimum size set above limits resize.
    const int w = s->value(u"Width"_s, 0).toInt();
    const int h = s->value(u"Height"_s, 0).toInt();
    resize(w > 0 ? w : 1024, h > 0 ? h : 740);
}

TF_custmor_sub::~TF_custmor_sub()
{
    // The grid still exists here, since Qt deletes child widgets only after this destructor body.
    // Its layout is kept only when GridSave is on, the window size in either case.
    if (ScreenContext::settings().GridSave)
        RxDBGrid1->storeLayout(ScreenContext::settings(), u"F_custmor_sub"_s);
    auto s = settings();
    s->setValue(u"Width"_s, width());
    s->setValue(u"Height"_s, height());
    DM_db_m->CDS_CUST_KOJI->close();
}

// Builds the side from top to bottom: tool bar, heading, filters, grid. The actions are created
// first because tool bar and menu share them. The returned widget has no parent, and the
// constructor passes it to addSide.
QWidget* TF_custmor_sub::createProjects()
{
    auto* side = new QWidget;
    side->setObjectName(u"P_KOJI"_s);
    auto* v = new QVBoxLayout(side);
    v->setContentsMargins(0, 0, 0, 0);

    A_INSERT = addCommand({.name = u"A_INSERT"_s, .caption = u"新規"_s, .key = Qt::Key_F1, .hint = u"工事を新規登録します。"_s}, [this] { A_INSERTExecute(); });
    A_LOAD = addCommand({.name = u"A_LOAD"_s, .caption = u"編集"_s, .key = Qt::Key_F2, .hint = u"選択している工事を編集します。"_s}, [this] { A_LOADExecute(); });
    A_DELETE = addCommand({.name = u"A_DELETE"_s, .caption = u"削除"_s, .key = Qt::Key_F3, .hint = u"選択している工事を削除します。"_s}, [this] { A_DELETEExecute(); });
    addMailCommand();
    addLabelCommand();
    A_SEARCH = addCommand({.name = u"A_SEARCH"_s, .caption = u"検索"_s, .key = QKeySequence(u"Ctrl+F"_s), .hint = u"工事名で検索します。"_s}, [this] { A_SEARCHExecute(); });
    v->addWidget(toolBar(side,
                         {{A_INSERT, u"新規 ［F1］"_s},
                          {A_LOAD, u"編集 ［F2］"_s},
                          {A_DELETE, u" 削除 ［F3］ "_s},
                          {A_MAIL, u"メール ［F5］"_s},
                          {A_P_LABEL, u" ラベル ［F9］ "_s}},
                         QSize(73, 30)));

    auto* heading = new GradientPanel(u"【受注工事】"_s, side);
    heading->setObjectName(u"LMDSimplePanel_KOJI"_s);
    heading->setFixedHeight(24);
    v->addWidget(heading);

    auto* filters = new QHBoxLayout;
    auto* l1 = new GradientPanel(u"進捗状況"_s, side);
    l1->setFixedSize(70, 24);
    CB_KANSEI = new QComboBox(side);
    CB_KANSEI->setObjectName(u"CB_KANSEI"_s);
    CB_KANSEI->addItems({u"<すべて>"_s, u"未成"_s, u"完成"_s});
    CB_KANSEI->setFixedWidth(100);
    auto* l2 = new GradientPanel(u"完成日"_s, side);
    l2->setFixedSize(60, 24);
    E_S_DATE = new QLineEdit(side);
    E_S_DATE->setObjectName(u"E_S_DATE"_s);
    E_E_DATE = new QLineEdit(side);
    E_E_DATE->setObjectName(u"E_E_DATE"_s);
    for (QLineEdit* e : {E_S_DATE, E_E_DATE}) {
        e->setFixedWidth(100);
        e->setToolTip(u"完成期間を入力します。"_s);
        // The dates count only for completed projects, entry 2 of CB_KANSEI; the box starts at
        // entry 0, so they start disabled.
        e->setEnabled(false);
        ShellServices::setImeMode(e, imClose);
        // Without a chosen day the text stays as it is. A chosen one goes in through setText,
        // whose change signal reloads the list as typing would.
        aid(e, [this, e] {
            if (const auto day = TF_calendar::pick(u"完成日"_s, readDate(e), this))
                e->setText(day->toString(u"yyyy/MM/dd"_s));
        });
        // A text that is momentarily no date (while typed) leaves the list as it is.
        connect(e, &QLineEdit::textChanged, this, [this] {
            if (CB_KANSEI->currentIndex() == 2 && readDate(E_S_DATE).isValid() && readDate(E_E_DATE).isValid())
                guard([this] { KOJI_OPEN(); });
        });
    }
    filters->addWidget(l1);
    filters->addWidget(CB_KANSEI);
    filters->addSpacing(10);
    filters->addWidget(l2);
    filters->addWidget(E_S_DATE);
    filters->addWidget(new QLabel(u"～"_s, side));
    filters->addWidget(E_E_DATE);
    filters->addStretch();
    v->addLayout(filters);
    // Connected after the entries were added: the first entry moves the index from -1 to 0, and a
    // handler already in place would call KOJI_OPEN before the grid exists.
    connect(CB_KANSEI, &QComboBox::currentIndexChanged, this, [this](int index) {
        for (QLineEdit* e : {E_S_DATE, E_E_DATE})
            e->setEnabled(index == 2);
        guard([this] { KOJI_OPEN(); });
    });
    // Proposes the period from the first company row; without one both dates stay empty. The
    // blockers keep the two setText calls from reaching the reload handler.
    if (ClientDataSet* company = DM_db_lookup->CDS_T_KAISYA; company->isActive() && !company->isEmpty()) {
        company->first();
        const QSignalBlocker b1(E_S_DATE), b2(E_E_DATE);
        E_S_DATE->setText(company->fieldByName(u"KISYU"_s).asDate().toString(u"yyyy/MM/dd"_s));
        E_E_DATE->setText(company->fieldByName(u"KIMATSU"_s).asDate().toString(u"yyyy/MM/dd"_s));
    }

    ClientDataSet* koji = DM_db_m->CDS_CUST_KOJI;
    RxDBGrid1 = new TMultiTitleRxDBGrid(side);
    RxDBGrid1->setObjectName(u"RxDBGrid1"_s);
    RxDBGrid1->setColumns({
        {.fieldName = u"KOJI_CD"_s, .caption = u"CodeNo"_s, .titleAlignment = Qt::AlignHCenter, .width = 60, .alignment = Qt::AlignHCenter},
        {.fieldName = u"KOJI_NAME_S"_s, .caption = u"工事名"_s, .titleAlignment = Qt::AlignHCenter, .width = 130},
        {.fieldName = u"JYUTYU_KUBUN_NAME"_s, .caption = u"区分"_s, .titleAlignment = Qt::AlignHCenter, .width = 60},
        {.fieldName = u"KANSEI"_s, .caption = u"進捗"_s, .titleAlignment = Qt::AlignHCenter, .width = 40, .alignment = Qt::AlignHCenter},
        {.fieldName = u"KOKI_S"_s, .caption = u"着工日"_s, .titleAlignment = Qt::AlignHCenter, .width = 80, .alignment = Qt::AlignHCenter},
        {.fieldName = u"KOKI_E"_s, .caption = u"完成日"_s, .titleAlignment = Qt::AlignHCenter, .width = 80, .alignment = Qt::AlignHCenter},
        {.fieldName = u"K_MONEY"_s, .caption = u"税抜請負金額"_s, .titleAlignment = Qt::AlignHCenter, .width = 100, .alignment = Qt::AlignRight},
        {.fieldName = u"KOJI_BIKOU"_s, .caption = u"備考"_s, .titleAlignment = Qt::AlignHCenter, .width = 100},
    });
    RxDBGrid1->setDataSet(koji);
    RxDBGrid1->setRowSelect(true);
    RxDBGrid1->setListPainting(true);
    // Cells are never edited in place; a double click opens the project through A_LOAD instead.
    RxDBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    RxDBGrid1->restoreLayout(ScreenContext::settings(), u"F_custmor_sub"_s);
    connect(RxDBGrid1, &TMultiTitleRxDBGrid::titleBtnClick, this,
            [this](int, const QString& field) { guard([&] { projectTitleClicked(field); }); });
    auto* menu = new QMenu(this);
    menu->addAction(A_INSERT);
    menu->addAction(A_LOAD);
    menu->addAction(A_DELETE);
    menu->addSeparator();
    menu->addAction(A_SEARCH);
    RxDBGrid1->PopupMenu = menu;
    RxDBGrid1->installEventFilter(this);
    connect(RxDBGrid1, &QAbstractItemView::doubleClicked, this, [this] {
        if (A_LOAD->isEnabled())
            A_LOAD->trigger();
    });
    v->addWidget(RxDBGrid1, 1);
    return side;
}

// The record's own id counts as soon as the dataset is open; before that, KEY_ID stands in for it.
QString TF_custmor_sub::custId() const
{
    return dataSet().isActive() ? dataSet().fieldByName(u"CUST_ID"_s).asString() : KEY_ID;
}

void TF_custmor_sub::afterOpen()
{
    PartnerDialog::afterOpen();
    ClientDataSet& koji = *DM_db_m->CDS_CUST_KOJI;
    koji.close();
    // A title click may have left a sort order on the shared dataset, so it is dropped before the
    // first load.
    koji.setIndexFieldNames(QString());
    RxDBGrid1->fitColumnWithoutLayout(u"KOJI_BIKOU"_s);
    KOJI_OPEN();
}

// Reloads the projects for the present customer and filters. The three commands are switched off
// first and come back only through KOJI_CommandCheck at the end, so they stay off if the query
// fails. The current row is lost by the reload; callers that need it locate it again.
void TF_custmor_sub::KOJI_OPEN()
{
    for (QAction* a : {A_INSERT, A_LOAD, A_DELETE})
        a->setEnabled(false);
    ClientDataSet& koji = *DM_db_m->CDS_CUST_KOJI;
    koji.close();
    const ListStatement s = PartnerLists::customerProjects(custId(), CB_KANSEI->currentIndex(), readDate(E_S_DATE),
                                                           readDate(E_E_DATE));
    // The parameters depend on the chosen filter, so those of the previous statement are removed
    // before the new ones are set.
    koji.clearParams();
    koji.setCommandText(s.text);
    for (auto it = s.params.begin(); it != s.params.end(); ++it)
        koji.setParam(it.key(), it.value());
    // Before the query is open the field may not exist yet, hence the test for null. After
    // opening, the format is set for all three amounts without it, so the query has to deliver
    // them.
    if (Field* f = koji.field(u"K_MONEY"_s))
        f->setDisplayFormat(u",0.##"_s);
    koji.open();
    for (const char* money : {"K_MONEY", "TAX", "K_MONEY_KOMI"})
        koji.fieldByName(QString::fromLatin1(money)).setDisplayFormat(u",0.##"_s);
    for (const char* date : {"KOKI_S", "KOKI_E"})
        koji.fieldByName(QString::fromLatin1(date)).setDisplayFormat(u"yyyy/mm/dd"_s);
    RxDBGrid1->setVerticalScrollBarPolicy(koji.recordCount() > 1 ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    KOJI_CommandCheck();
}

// A new customer cannot have projects yet, so insert, edit and delete stay off. Insert and edit
// also need a registered project editor, while delete does not. For an existing customer without
// projects, only insert is on when an editor is available.
void TF_custmor_sub::KOJI_CommandCheck()
{
    const ClientDataSet& koji = *DM_db_m->CDS_CUST_KOJI;
    const bool existing = !isNewRecord() && ScreenContext::hasProjectEdit();
    const bool rows = koji.isActive() && koji.recordCount() > 0;
    A_INSERT->setEnabled(existing);
    A_LOAD->setEnabled(existing && rows);
    A_DELETE->setEnabled(!isNewRecord() && rows);
    A_SEARCH->setEnabled(rows);
}

void TF_custmor_sub::projectTitleClicked(const QString& field)
{
    ClientDataSet& koji = *DM_db_m->CDS_CUST_KOJI;
    if (!koji.isActive() || field.isEmpty())
        return;
    // Holds the display while the loop below walks through the rows, until the function is left.
    DisplaySuspender hold(koji);
    // The id as second key gives rows with equal values a fixed order.
    koji.setIndexFieldNames(field + u";KOJI_ID"_s);
    // One alternation for all columns, descending first.
    if (SORT_KUBUN != u"昇順"_s) {
        // The rows are in ascending order here and are numbered downwards: A, B, C receive 3, 2,
        // 1. Sorting by that number then gives C, B, A. Writing the numbers does not move rows
        // during the loop, because the index in force is on other fields.
        int n = koji.recordCount();
        for (koji.first(); !koji.eof(); koji.next())
            koji.fieldByName(kSortColumn).setValue(n--);
        koji.setIndexFieldNames(kSortColumn + u";KOJI_ID"_s);
        // The flag tells the next click what to do: this value makes it keep the plain ascending
        // order, the other one makes it reverse. It is shared by all columns, so a click on a
        // different title continues the alternation.
        SORT_KUBUN = u"昇順"_s;
    } else {
        SORT_KUBUN = u"降順"_s;
    }
    koji.first();
}

// The base checks come first and cannot be overruled. The questions after them can: yes goes on to
// the next one, any other answer puts the focus on the field concerned and stops the registration.
bool TF_custmor_sub::Error_Chk()
{
    if (!EditDialog::Error_Chk())
        return false;
    ClientDataSet& ds = dataSet();
    const QString name = ds.fieldByName(u"CUST_NAME"_s).asString().trimmed();
    const MasterTable table{.table = u"T_CUSTMOR"_s, .idField = u"CUST_ID"_s, .codeField = u"CUST_CD"_s};
    // An equal formal name is allowed after a question, unlike an equal code. The customer's own
    // record is left out of the count by its code.
    if (table.countOthers(u"CUST_NAME"_s, name, u"CUST_CD"_s, KEY_CD) > 0 &&
        !Msg::ask(name + u" はすでに登録されています。\r\nこのまま登録しますか？"_s, QMessageBox::Yes, this)) {
        DBE_NAME->setFocus();
        return false;
    }
    if (DBC_SHIMEBI->currentText().isEmpty() &&
        !Msg::ask(u"締め日が選択されていません。\r\nこのまま登録しますか？\r\n\r\n※未入力の場合、入金予定表では末日として扱われます。"_s,
                  QMessageBox::Yes, this)) {
        DBC_SHIMEBI->setFocus();
        return false;
    }
    // One missing half is enough to ask, since month and day together make the payment date. The
    // focus goes to the month in either case.
    if ((DBC_NYUKIN_TSUKI->currentText().isEmpty() || DBC_NYUKINBI->currentText().isEmpty()) &&
        !Msg::ask(u"入金日が選択されていません。\r\nこのまま登録しますか？\r\n\r\n※未入力の場合、入金予定表で集計することができません。"_s,
                  QMessageBox::Yes, this)) {
        DBC_NYUKIN_TSUKI->setFocus();
        return false;
    }
    // Reached only when each question that came up was answered with yes; its result decides the
    // whole check.
    return clearMissingCategory();
}

// Opens the project editor for a new project or for the current row. The tests for an open editor
// and for the right come before anything is written, because a new project gets its row in the
// database before the editor appears.
void TF_custmor_sub::openProject(bool isNew)
{
    if (ScreenContext::projectEditOpen()) {
        Msg::warn(u"すでに工事登録画面が開かれています。"_s, nullptr, this);
        return;
    }
    if (!hasRight(u"A_M_KOJI"_s))
        return;
    ClientDataSet& koji = *DM_db_m->CDS_CUST_KOJI;
    ScreenContext::ProjectEditRequest r;
    r.isNew = isNew;
    r.custId = custId();
    if (isNew) {
        // Lives only to the end of this block, so the busy cursor is gone before the editor opens.
        Screen::BusyCursor busy;
        r.kojiId = DM_db_m->INSERT_T_KOJI();
        // An id equal to formatId(0) means that no row was obtained. One more attempt follows
        // after a second, and if that fails too the user is told and nothing opens.
        if (r.kojiId == TDM_db_m::formatId(0)) {
            QEventLoop wait;
            QTimer::singleShot(1000, &wait, &QEventLoop::quit);
            // The local loop keeps timers and painting going during the wait but holds back keys
            // and clicks, so the command cannot be started a second time meanwhile.
            wait.exec(QEventLoop::ExcludeUserInputEvents);
            r.kojiId = DM_db_m->INSERT_T_KOJI();
        }
        if (r.kojiId == TDM_db_m::formatId(0)) {
            Msg::error(u"工事No取得に失敗しました。再度実行してください。"_s, this);
            return;
        }
    } else {
        if (!koji.isActive() || koji.isEmpty())
            return;
        r.kojiId = koji.fieldByName(u"KOJI_ID"_s).asString();
        r.kojiCd = koji.fieldByName(u"KOJI_CD"_s).asString();
    }
    // Only an accepted edit leads to a reload. The lookup is refreshed as well, because it holds a
    // separate copy of the projects.
    if (ScreenContext::projectEdit(this, r)) {
        DM_db_lookup->refreshLookup(u"CDS_T_KOJI"_s);
        KOJI_OPEN();
        // The reload has lost the current row, so it is found again by id. A project that the
        // present filter leaves out is not among the rows.
        koji.locate(u"KOJI_ID"_s, {r.kojiId});
    }
    KOJI_CommandCheck();
    update();
}

void TF_custmor_sub::A_INSERTExecute()
{
    if (dataSet().isActive())
        openProject(true);
}

void TF_custmor_sub::A_LOADExecute()
{
    openProject(false);
}

// Deletes the current project if the user has the right and no slip, bill, deposit or discount
// refers to it. The question comes after these tests, so nobody confirms a deletion that is then
// refused.
void TF_custmor_sub::A_DELETEExecute()
{
    ClientDataSet& koji = *DM_db_m->CDS_CUST_KOJI;
    if (!koji.isActive() || koji.isEmpty())
        return;
    RxDBGrid1->setFocus();
    if (!hasRight(u"A_M_KOJI"_s))
        return;
    // The id is taken as a copy before any message appears, so later steps work on this project
    // even if the current row changes.
    const QString id = koji.fieldByName(u"KOJI_ID"_s).asString();
    const struct {
        const char* table;
        const char* message;
    } uses[] = {
        {"T_S_MIDASHI", "請求が発生しているので削除できません。"},
        {"T_NYUKIN", "入金が発生しているので削除できません。"},
        {"T_DENPYO", "仕入・日報が発生しているので削除できません。"},
        {"T_KES_NEBIKI", "支払値引が発生しているので削除できません。"},
    };
    // The first table with a hit ends the command: a project with rows in both T_NYUKIN and
    // T_DENPYO shows only the deposit message. A new table that refers to KOJI_ID needs an entry
    // in the list above.
    for (const auto& u : uses) {
        if (MasterTable::countUses(QString::fromLatin1(u.table), u"KOJI_ID"_s, id) > 0) {
            // The messages are narrow literals with Japanese text and need decoding as UTF-8; the
            // table names are plain ASCII, so Latin-1 is enough for them.
            Msg::warn(QString::fromUtf8(u.message), nullptr, this);
            return;
        }
    }
    if (!Msg::ask(u"選択している工事を削除してよろしいですか？"_s, QMessageBox::Yes, this))
        return;
    // Set only after the question, so the cursor stays normal while the user decides.
    Screen::BusyCursor busy;
    if (!DM_db_m->KOJI_DELETE(id)) {
        Msg::error(u"工事削除に失敗しました。"_s, this);
        return;
    }
    DM_db_lookup->refreshLookup(u"CDS_T_KOJI"_s);
    KOJI_OPEN();
}

// The pop-up works on the grid's own dataset, so a row it finds becomes the current one in the
// list. With no rows it does not open.
void TF_custmor_sub::A_SEARCHExecute()
{
    ClientDataSet* koji = DM_db_m->CDS_CUST_KOJI;
    if (!koji->isActive() || koji->isEmpty())
        return;
    RxDBGrid1->setFocus();
    ProjectFind dlg(this);
    dlg.DataSet = koji;
    dlg.KeyField = u"KOJI_ID"_s;
    dlg.NameField = u"KOJI_NAME_S"_s;
    dlg.exec();
}
