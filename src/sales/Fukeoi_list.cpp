/*
 * Lets the user pick a contract. CUST_ID, KOJI_ID and KYOTSU_FLG, together with the search text,
 * kana tab and completion filter, form the conditions of each query, and takeSelection leaves the
 * chosen row in the SEL_ fields. KOJI_ID serves both ways: it narrows the list and names the
 * project of a new contract, but is overwritten by the selection. It has to be set before the
 * window is shown, since showEvent reads the project's completion state that decides whether 新規 is
 * allowed.
 */
#include "Fukeoi_list.h"

#include "Fukeoi_sub.h"

#include <controls/Fcalender.h>
#include <controls/ScreenSupport.h>
#include <controls/ShellServices.h>
#include <controls/KanaTabs.h>
#include <data/DMdb_list.h>
#include <data/DMdb_lookup.h>
#include <data/DMdb_m.h>
#include <data/MasterTable.h>
#include <dataset/ClientDataSet.h>

#include <QComboBox>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TF_ukeoi_list* F_ukeoi_list = nullptr;

namespace {

const QString kAllList = u"<すべて>"_s;
const QString kMiseiList = u"未成"_s;
// Used as a combo item, as a query condition and in the comparison with KANSEI of T_KOJI, so the
// text must stay equal to the database value.
const QString kKanseiList = u"完成"_s;

// An empty ID counts as reserved because it stands for no particular project. The comparison is on
// the full ten characters: "0000000002" is reserved, "0000000003" is not.
bool reservedProject(const QString& kojiId)
{
    return kojiId.isEmpty() || kojiId == u"0000000000"_s || kojiId == u"0000000001"_s || kojiId == u"0000000002"_s;
}

PickerDialog::Declaration declareFukeoi_list()
{
    // Checked before the data module is dereferenced below; this runs while the base class
    // argument is built, so the exception leaves no half-built picker.
    if (!DM_db_list)
        throw std::logic_error("contract picker without the list data module");
    PickerDialog::Declaration s;
    s.form = u"F_ukeoi_list"_s;
    s.settingsKey = u"Fukeoi_list"_s;
    s.caption = u"請負リスト"_s;
    s.dataset = DM_db_list->CDS_UKEOI_LIST;
    s.keyField = u"K_ID"_s;
    s.codeField = u"K_CD"_s;
    s.columns = {
        {.fieldName = u"K_CD"_s, .caption = u"CodeNo"_s, .titleAlignment = Qt::AlignHCenter, .width = 70, .alignment = Qt::AlignHCenter},
        {.fieldName = u"KOJI_NAME_S"_s, .caption = u"工事名"_s, .titleAlignment = Qt::AlignHCenter, .width = 180},
        {.fieldName = u"K_NAME"_s, .caption = u"請負名"_s, .titleAlignment = Qt::AlignHCenter, .width = 160},
        {.fieldName = u"K_KUBUN"_s, .caption = u"請負区分"_s, .titleAlignment = Qt::AlignHCenter, .width = 70,
         .alignment = Qt::AlignHCenter},
        {.fieldName = u"K_MONEY_KOMI"_s, .caption = u"税込請負金額"_s, .titleAlignment = Qt::AlignHCenter, .width = 100,
         .alignment = Qt::AlignRight},
    };
    s.layout.fit = u"KOJI_NAME_S"_s;
    s.search.mode = PickerDialog::Search::Timer;
    s.search.hint = u"コード番号・請負名・工事名を入力してリストを絞り込みます。"_s;
    s.search.clearHint = u"検索文字列をクリアします。"_s;
    s.commands.when = PickerDialog::RecordCommands::GridFocused;
    s.layout.kanaTabWidth = 24;
    recordHints(s, u"請負伝票"_s);
    s.commands.rights = u"A_M_KOJI"_s;
    s.commands.deleteRight = PickerDialog::DeleteRight::First;
    s.commands.alreadyOpenNew = TF_ukeoi_sub::alreadyOpen();
    s.commands.alreadyOpenChange = TF_ukeoi_sub::alreadyOpen();
    // A function rather than a value, so the pointer is looked at when asked and not once at
    // declaration.
    s.commands.editDialogExists = [] { return F_ukeoi_sub != nullptr; };
    s.layout.size = QSize(640, 400);
    s.layout.minimumSize = QSize(453, 100);
    return s;
}

}  // namespace

TF_ukeoi_list::TF_ukeoi_list(QWidget* parent) : PickerDialog(parent, declareFukeoi_list())
{
    editDialog([] { return std::make_unique<TF_ukeoi_sub>(); });
    // Invoices, receipts and work types refer to a contract by K_ID; each of these calls pairs
    // such a table with the message that refuses the deletion.
    usage(u"T_S_MIDASHI"_s, u"K_ID"_s, u"請求が発生しているので削除できません。"_s);
    usage(u"T_NYUKIN"_s, u"K_ID"_s, u"入金が発生しているので削除できません。"_s);
    usage(u"T_KOSYU"_s, u"K_ID"_s, u"工種が登録されているので削除できません。"_s);
    deleteQuestion([](ClientDataSet&) { return u"選択している請負伝票を削除してよろしいですか？"_s; });
    deleteRoutine([](const QString& id) { return DM_db_m->UKEOI_DELETE(id); }, u"削除エラーが発生しました。"_s);

    // The completion filter: <すべて>, 未成, or 完成 within a completion period (the fiscal year at first).
    P_KANSEI = new QWidget(this);
    P_KANSEI->setObjectName(u"P_KANSEI"_s);
    auto* row = new QHBoxLayout(P_KANSEI);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    CB_KANSEI = new QComboBox(P_KANSEI);
    CB_KANSEI->setObjectName(u"CB_KANSEI"_s);
    CB_KANSEI->addItems({kAllList, kMiseiList, kKanseiList});
    CB_KANSEI->setCurrentIndex(0);
    E_S_DATE = new QLineEdit(P_KANSEI);
    E_S_DATE->setObjectName(u"E_S_DATE"_s);
    E_E_DATE = new QLineEdit(P_KANSEI);
    E_E_DATE->setObjectName(u"E_E_DATE"_s);
    auto* label = new QLabel(u"完成日(&K)"_s, P_KANSEI);
    label->setBuddy(E_S_DATE);
    row->addWidget(CB_KANSEI);
    row->addWidget(label);
    for (QLineEdit* e : {E_S_DATE, E_E_DATE}) {
        e->setFixedWidth(90);
        ShellServices::setImeMode(e, imClose);
        auto* button = new QToolButton(P_KANSEI);
        button->setText(u"…"_s);
        button->setFocusPolicy(Qt::NoFocus);
        // The pointer e is captured by value, so each button keeps its own field after the loop
        // has moved on.
        connect(button, &QToolButton::clicked, this, [this, e] { Screen::guard(this, [this, e] { pickDate(e); }); });
        row->addWidget(e);
        row->addWidget(button);
        if (e == E_S_DATE)
            row->addWidget(new QLabel(u"～"_s, P_KANSEI));
        // A period field re-queries once typing pauses, and only when it holds a date.
        connect(e, &QLineEdit::textChanged, this, [this, e] {
            // Emptying a field or leaving half a date does not start the timer, so the list keeps
            // its rows until something else queries.
            if (ShellServices::dateIn(e->text()).isValid())
                Timer1->start();
        });
    }
    row->addStretch();
    bodyLayout()->insertWidget(1, P_KANSEI);
    // Hidden unless something shows it. conditions() reads the combo even then, and gets <すべて> as
    // long as the choice is untouched.
    P_KANSEI->hide();
    if (DM_db_lookup && DM_db_lookup->CDS_T_KAISYA->isActive() && !DM_db_lookup->CDS_T_KAISYA->isEmpty()) {
        ClientDataSet& company = *DM_db_lookup->CDS_T_KAISYA;
        for (const auto& [edit, field] : {std::pair{E_S_DATE, "KISYU"}, std::pair{E_E_DATE, "KIMATSU"}}) {
            const Field& f = company.fieldByName(QString::fromLatin1(field));
            // Without the blocker, setText would emit textChanged and start the query timer during
            // construction. A date of 1 April 2024 is written as "2024/04/01"; a null one leaves
            // the field empty.
            const QSignalBlocker quiet(edit);
            edit->setText(f.isNull() ? QString() : f.asDate().toString(u"yyyy/MM/dd"_s));
        }
    }
    E_S_DATE->setEnabled(false);
    E_E_DATE->setEnabled(false);
    // Connected after the items and the first index are set, so filling the combo causes neither
    // the wait nor a query.
    connect(CB_KANSEI, &QComboBox::currentIndexChanged, this, [this] { Screen::guard(this, [this] { kanseiChanged(); }); });
    A_INSERT->setEnabled(false);
}

void TF_ukeoi_list::kanseiChanged()
{
    const bool period = CB_KANSEI->currentText() == kKanseiList;
    if (!period) {
        // The greying waits a moment, so that the choice is seen before the fields switch off.
        QEventLoop wait;
        QTimer::singleShot(200, &wait, &QEventLoop::quit);
        // Timers and painting go on during these 200 ms, but user input is held back, so the user
        // cannot change the combo while period still holds the earlier reading.
        wait.exec(QEventLoop::ExcludeUserInputEvents);
    }
    E_S_DATE->setEnabled(period);
    E_E_DATE->setEnabled(period);
    // A change made while the window is not active only switches the fields and runs no query.
    if (isActiveWindow())
        LIST_OPEN(E_ID->text());
}

// Text that is not a date opens the calendar on today. Cancelling leaves the field alone; a picked
// date that differs from the text fires textChanged and so re-queries through the timer.
void TF_ukeoi_list::pickDate(QLineEdit* edit)
{
    const QDate preset = ShellServices::dateIn(edit->text());
    if (const auto d = TF_calendar::pick(u"完成日"_s, preset.isValid() ? preset : QDate::currentDate(), this))
        edit->setText(d->toString(u"yyyy/MM/dd"_s));
}

ContractLists::UkeoiConditions TF_ukeoi_list::conditions(const QString& text) const
{
    ContractLists::UkeoiConditions c;
    c.custId = CUST_ID;
    c.kojiId = KOJI_ID;
    c.text = text;
    c.kansei = CB_KANSEI->currentText();
    // The dates are passed on even when their fields are disabled, so kansei has to be considered
    // along with them.
    c.from = ShellServices::dateIn(E_S_DATE->text());
    c.to = ShellServices::dateIn(E_E_DATE->text());
    // Without kana tabs the index is 0, the same as the first tab.
    c.kanaTab = TC_KANA ? TC_KANA->currentIndex() : 0;
    c.kyotsu = KYOTSU_FLG;
    return c;
}

QString TF_ukeoi_list::listStatement(const QString& text, QVariantMap& params) const
{
    const ListStatement s = ContractLists::UKEOI_LIST_STATEMENT(conditions(text));
    // Merges into the caller's map: entries already there stay, unless the statement has a
    // parameter of the same name.
    params.insert(s.params);
    return s.text;
}

// The formats are set again after each load, and field() is tested for null so that a statement
// lacking one of the amounts is accepted. insertCheck runs even when the list did not open.
void TF_ukeoi_list::LIST_OPEN(const QString& text)
{
    PickerDialog::LIST_OPEN(text);
    // The amounts with thousands separators, whatever statement loaded them.
    if (list().isActive())
        for (const char* name : {"K_MONEY", "TAX", "K_MONEY_KOMI"})
            if (Field* f = list().field(QString::fromLatin1(name)))
                f->setDisplayFormat(u",0"_s);
    insertCheck();
}

// Uses the KANSEI last read by A_INSERT_CHK. For project "0000000015", 未成 enables the command and
// 完成 disables it; an empty KOJI_ID disables it whatever KANSEI holds.
void TF_ukeoi_list::insertCheck()
{
    A_INSERT->setEnabled(!reservedProject(KOJI_ID) && KANSEI != kKanseiList);
}

// A missing KANSEI value becomes an empty string, which counts as not completed.
void TF_ukeoi_list::A_INSERT_CHK()
{
    KANSEI = MasterTable::rowOf(u"T_KOJI"_s, u"KOJI_ID"_s, KOJI_ID, {u"KANSEI"_s}).value(u"KANSEI"_s).toString();
    insertCheck();
}

void TF_ukeoi_list::showEvent(QShowEvent* event)
{
    // Done ahead of the base class, so KANSEI already belongs to the current KOJI_ID when the base
    // handles the show.
    Screen::guard(this, [this] { A_INSERT_CHK(); });
    PickerDialog::showEvent(event);
}

// An empty list clears all four values, KOJI_ID included, so a caller using the picker again must
// set its project anew.
void TF_ukeoi_list::takeSelection()
{
    const ClientDataSet& ds = list();
    const bool rows = !ds.isEmpty();
    SEL_K_ID = rows ? ds.fieldByName(u"K_ID"_s).asString() : QString();
    SEL_CUST_ID = rows ? ds.fieldByName(u"CUST_ID"_s).asString() : QString();
    KOJI_ID = rows ? ds.fieldByName(u"KOJI_ID"_s).asString() : QString();
    SEL_KEY = SEL_K_ID;
}

MasterCommands::EditRequest TF_ukeoi_list::newRequest()
{
    MasterCommands::EditRequest r = PickerDialog::newRequest();
    const QString project = KOJI_ID;
    // The project is copied so that the dialog gets the one current at the request, even if
    // KOJI_ID changes before prepare runs. The static_cast relies on the factory given to
    // editDialog creating a TF_ukeoi_sub.
    r.prepare = [project](EditDialog& d) { static_cast<TF_ukeoi_sub&>(d).KOJI_ID = project; };
    return r;
}

void TF_ukeoi_list::A_INSERTExecute()
{
    // The reserved projects and "all projects" take no contract.
    if (reservedProject(KOJI_ID))
        return;
    PickerDialog::A_INSERTExecute();
}

// The project of the current row decides here, not the KOJI_ID the list was narrowed by. An empty
// list skips the test and goes to the base class.
void TF_ukeoi_list::A_LOADExecute()
{
    // The common contract is not edited here.
    if (listHasRows() && list().fieldByName(u"KOJI_ID"_s).asString() == u"0000000000"_s)
        return;
    PickerDialog::A_LOADExecute();
}
