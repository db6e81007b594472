/*
 * Builds the dialog in which the user sets the conditions of the four period totals, one class
 * whose form follows its Kind. The constructor creates only the widgets its kind needs, and later
 * methods test the widget pointers to learn which form they are on. Input is checked through the
 * checks registered at construction. misei(), kansei() and nendo() then copy the widgets into
 * plain condition structs, and setKansei() goes the other way. switchPeriod() keeps the enabled
 * state of the year and month fields in step with the radio buttons, so it has to run after each
 * change of them.
 */
#include "Fperiod_sql.h"

#include <controls/PickerRegistry.h>
#include <controls/ScreenContext.h>
#include <data/DMdb_lookup.h>
#include <dataset/ClientDataSet.h>

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QSpinBox>

using namespace Qt::StringLiterals;

namespace {

struct Form {
    QString form, caption, prompt, group;
};

// Nendo leaves the switch and takes the return after it, so a value outside the enum also gets a
// complete Form and no path ends without one.
Form formOf(TF_period_sql::Kind k)
{
    switch (k) {
    case TF_period_sql::Kind::Misei:
        return {u"F_misei_sql"_s, u"未成工事集計表作成条件"_s, u"未成工事集計表を作成する条件を指定してください。"_s, u"Fmisei"_s};
    case TF_period_sql::Kind::Kansei:
        return {u"F_kansei_sql"_s, u"完成工事集計表作成条件"_s, u"完成工事集計表を作成する条件を指定してください。"_s, u"Fkansei"_s};
    case TF_period_sql::Kind::CustKosei:
        return {u"F_cust_kosei_sql"_s, u"顧客別集計表作成条件"_s, u"顧客別集計表を作成する条件を指定してください。"_s,
                u"Fcust_kosei"_s};
    case TF_period_sql::Kind::Nendo:
        break;
    }
    return {u"F_nendo_syukei_sql"_s, u"年度別集計表作成条件"_s, u"年度別集計表を作成する条件を指定してください。"_s,
            u"Fnendo_syukei"_s};
}

// A free function because its result goes to the base class constructor, before any member of the
// dialog exists.
ConditionDialog::Declaration declarationOf(TF_period_sql::Kind k)
{
    const Form f = formOf(k);
    ConditionDialog::Declaration d;
    d.form = f.form;
    d.caption = f.caption;
    d.runCaption = u"集計実行(&E)"_s;
    d.runHint = u"設定した条件で集計を実行します。"_s;
    d.settingsGroup = f.group;
    return d;
}

QString gyosya(const QString& code, const QString& column)
{
    return ConditionDialog::lookupText(&TDM_db_lookup::CDS_T_GYOSYA, u"GYOSYA_CD"_s, code, column);
}

// An employee by code; a vendor's code comes to nothing, as an unknown one does.
QString employee(const QString& code, const QString& column)
{
    // An empty GYOSYA_ID means no row was found for the code. Only the flag "0" marks a row to
    // refuse; any other value, an empty one included, passes as an employee.
    if (gyosya(code, u"GYOSYA_ID"_s).isEmpty() || gyosya(code, u"SYAIN_FLG"_s) == u"0"_s)
        return {};
    return gyosya(code, column);
}

QSpinBox* spinBox(QWidget* parent, const QString& name, int lo, int hi)
{
    auto* s = new QSpinBox(parent);
    s->setObjectName(name);
    s->setRange(lo, hi);
    s->setAlignment(Qt::AlignRight);
    // The lower bound tells the two uses apart: month fields start at 1 and get the narrower
    // width, year fields start at 2000.
    s->setMinimumWidth(lo == 1 ? 50 : 70);
    ShellServices::setImeMode(s, imClose);
    return s;
}

QRadioButton* radio(QWidget* parent, const QString& name, const QString& caption, const QString& hint)
{
    auto* r = new QRadioButton(caption, parent);
    r->setObjectName(name);
    r->setToolTip(hint);
    return r;
}

// A year and month pair is valid when "year/month/1" is a date.
bool validMonth(const QSpinBox* y, const QSpinBox* m)
{
    // A pair that is not there counts as valid, so it cannot block the run.
    if (!y || !m)
        return true;
    bool okY = false, okM = false;
    // Reads the text as it stands in the field, not value(), so an emptied field fails the
    // conversion instead of passing with the last number. 2015 and 3 become 2015-03-01, which is a
    // date, so the pair is valid.
    const int year = y->cleanText().trimmed().toInt(&okY);
    const int month = m->cleanText().trimmed().toInt(&okM);
    return okY && okM && QDate(year, month, 1).isValid();
}

// Null entries are skipped, which lets a caller list the fields of several forms in one call.
void enable(std::initializer_list<QSpinBox*> spins, bool on)
{
    for (QSpinBox* s : spins)
        if (s)
            s->setEnabled(on);
}

// Gives an invalid date when the lookup module is absent or the company table is closed or empty.
// Callers must test isValid() and bring their own default.
QDate companyDate(const QString& field)
{
    ClientDataSet* k = DM_db_lookup ? DM_db_lookup->CDS_T_KAISYA : nullptr;
    if (!k || !k->isActive() || k->isEmpty())
        return {};
    return k->fieldByName(field).asDate();
}

}  // namespace

// This message and the two below are function-local statics: each is built at its first call and
// lives until the program ends, so the returned reference stays valid.
const QString& TF_period_sql::badMonth()
{
    static const QString t = u"集計年月が不正です。"_s;
    return t;
}

const QString& TF_period_sql::badCompletion()
{
    static const QString t = u"完成時期が不正です。"_s;
    return t;
}

const QString& TF_period_sql::badTotalling()
{
    static const QString t = u"集計期間が不正です。"_s;
    return t;
}

// The period group has to be built before the checks are registered and before switchPeriod()
// runs, as both use its widgets.
TF_period_sql::TF_period_sql(Kind kind, QWidget* parent) : ConditionDialog(parent, declarationOf(kind)), kind_(kind)
{
    auto* prompt = new QLabel(formOf(kind).prompt, this);
    prompt->setObjectName(u"Label1"_s);
    addBox(prompt);

    // The period beside the tax mode; the completion period across the top on the completed-work forms.
    auto* top = new QWidget(this);
    auto* topLine = new QHBoxLayout(top);
    topLine->setContentsMargins(0, 0, 0, 0);
    if (kind == Kind::Misei) {
        auto* box = new QGroupBox(u" 集計期間 "_s, top);
        box->setObjectName(u"GroupBox1"_s);
        periodGroupMisei(box);
        topLine->addWidget(box);
    } else if (kind == Kind::Nendo) {
        auto* box = new QGroupBox(u" 完成時期 "_s, top);
        box->setObjectName(u"GroupBox2"_s);
        periodGroupNendo(box);
        topLine->addWidget(box);
    } else {
        // The completion box is a child of the dialog and is added before the top line, so it gets
        // a row of its own above it. Only the totalling box shares the line with the tax mode.
        auto* completion = new QGroupBox(u" 完成時期 "_s, this);
        completion->setObjectName(u"GroupBox2"_s);
        auto* totalling = new QGroupBox(u" 集計期間 "_s, top);
        totalling->setObjectName(u"GroupBox5"_s);
        periodGroupKansei(completion, totalling);
        addBox(completion);
        topLine->addWidget(totalling);
    }

    auto* tax = new QGroupBox(u" 消費税 "_s, top);
    // The names are swapped by kind to stay unique: on the Misei form the period box is already
    // GroupBox1, on the others the completion box is GroupBox2.
    tax->setObjectName(kind == Kind::Misei ? u"GroupBox2"_s : u"GroupBox1"_s);
    RB_NUKI = radio(tax, u"RB_NUKI"_s, u"税抜き(&N)"_s, u"金額の表示方法を選択します。"_s);
    RB_KOMI = radio(tax, u"RB_KOMI"_s, u"税込み(&K)"_s, u"金額の表示方法を選択します。"_s);
    auto* taxGroup = new QButtonGroup(tax);
    taxGroup->addButton(RB_NUKI);
    taxGroup->addButton(RB_KOMI);
    auto* taxLine = new QVBoxLayout(tax);
    taxLine->addWidget(RB_NUKI);
    taxLine->addWidget(RB_KOMI);
    // The tax mode of the last confirmed run; anything but 税抜き reads as 税込み.
    const QString stored = settings()->value(u"TaxKubun"_s).toString();
    (stored.isEmpty() || stored == u"税抜き"_s ? RB_NUKI : RB_KOMI)->setChecked(true);
    topLine->addWidget(tax);
    addBox(top);

    // The yearly form has no choice about common costs, so code that uses RB_HAIFU or RB_NOT_HAIFU
    // must test the pointer first.
    if (kind != Kind::Nendo) {
        auto* box = new QGroupBox(u" 共通原価 "_s, this);
        box->setObjectName(u"GroupBox3"_s);
        RB_HAIFU = radio(box, u"RB_HAIFU"_s, u"各工事に配賦する(&H)"_s, QString());
        RB_NOT_HAIFU = radio(box, u"RB_NOT_HAIFU"_s, u"配賦せず集計する(&A)"_s, QString());
        auto* group = new QButtonGroup(box);
        group->addButton(RB_HAIFU);
        group->addButton(RB_NOT_HAIFU);
        RB_HAIFU->setChecked(true);
        // Allocation is the default and gets empty words; only the departure from it has a
        // wording.
        nameWords(RB_HAIFU, {});
        nameWords(RB_NOT_HAIFU, u"配賦なし"_s);
        auto* l = new QHBoxLayout(box);
        l->addWidget(RB_HAIFU);
        l->addWidget(RB_NOT_HAIFU);
        l->addStretch();
        addBox(box);
    }

    conditionRows();

    BB_EXEC->setToolTip(u"設定した条件で集計を実行します。"_s);
    BB_CANCEL->setToolTip(u"キャンセルして画面を閉じます。"_s);

    // The checks of 集計実行, in order, each on the year of its pair; the option not chosen is not checked.
    if (kind == Kind::Misei) {
        // The year field is passed by value here, while the lambda reads the widgets when the
        // check runs. That is why the fields must exist by now, though their contents may still
        // change.
        check([this](const ConditionValues&) { return !RB_RUIKEI->isChecked() || validMonth(E_Y_R, E_M_R); }, badMonth(),
              E_Y_R);
        check([this](const ConditionValues&) { return RB_RUIKEI->isChecked() || validMonth(E_Y_T, E_M_T); }, badMonth(),
              E_Y_T);
    } else if (kind == Kind::Nendo) {
        // A yearly period has no month to combine into a date, so it is enough that the text is a
        // whole number.
        auto whole = [](const QSpinBox* s) {
            bool ok = false;
            s->cleanText().trimmed().toInt(&ok);
            return ok;
        };
        check([this, whole](const ConditionValues&) { return whole(E_S_Y); }, badCompletion(), E_S_Y);
        check([this, whole](const ConditionValues&) { return whole(E_E_Y); }, badCompletion(), E_E_Y);
    } else {
        // With the month range chosen, its start and its end are checked separately, so the
        // failing end is the one reported. With the single month chosen both pass at once and the
        // third check looks at E_Y_T and E_M_T.
        check([this](const ConditionValues&) { return !RB_RUIKEI->isChecked() || validMonth(E_Y_R_S, E_M_R_S); },
              badCompletion(), E_Y_R_S);
        check([this](const ConditionValues&) { return !RB_RUIKEI->isChecked() || validMonth(E_Y_R_E, E_M_R_E); },
              badCompletion(), E_Y_R_E);
        check([this](const ConditionValues&) { return RB_RUIKEI->isChecked() || validMonth(E_Y_T, E_M_T); },
              badCompletion(), E_Y_T);
        // The totalling period is independent of the completion period. Its month matters only
        // when RB_S_MADE is chosen.
        check([this](const ConditionValues&) { return !RB_S_MADE->isChecked() || validMonth(E_Y_E, E_M_E); },
              badTotalling(), E_Y_E);
    }
    // The default radio buttons were checked before their toggled signals were connected, so
    // nothing has greyed the unused fields yet. On the yearly form this call does nothing.
    switchPeriod();
    BB_EXEC->setFocus();
    // The height comes from sizeHint(), so this must stay after the last row has been added.
    setFixedSize(560, sizeHint().height());  // a fixed-size dialog, as wide as its rows need
}

void TF_period_sql::showEvent(QShowEvent* event)
{
    ConditionDialog::showEvent(event);
    // Returns to the field where the user left the dialog, after the base class has done its own
    // work on showing. If that field has been disabled since, for example E_Y_T after a switch to
    // the month range, or there is none yet, the run button takes the focus.
    QWidget* at = leftAt_ && leftAt_->isEnabled() && leftAt_->isVisibleTo(this) ? leftAt_.data() : BB_EXEC;
    at->setFocus(Qt::OtherFocusReason);
}

void TF_period_sql::hideEvent(QHideEvent* event)
{
    // The position is noted before the base class handles the hiding. isAncestorOf() is false for
    // the dialog itself, so only a widget inside it is remembered.
    if (QWidget* f = focusWidget(); f && isAncestorOf(f))
        leftAt_ = f;
    ConditionDialog::hideEvent(event);
}

// Each option has its own year and month pair, so switching to and fro loses neither entry.
void TF_period_sql::periodGroupMisei(QWidget* box)
{
    RB_RUIKEI = radio(box, u"RB_RUIKEI"_s, u"累計"_s, u"集計期間を選択します。"_s);
    RB_TANGETSU = radio(box, u"RB_TANGETSU"_s, u"単月"_s, u"集計期間を選択します。"_s);
    E_Y_R = spinBox(box, u"E_Y_R"_s, 2000, 2100);
    E_M_R = spinBox(box, u"E_M_R"_s, 1, 12);
    E_Y_T = spinBox(box, u"E_Y_T"_s, 2000, 2100);
    E_M_T = spinBox(box, u"E_M_T"_s, 1, 12);
    auto* g = new QGridLayout(box);
    g->addWidget(RB_RUIKEI, 0, 0);
    g->addWidget(E_Y_R, 0, 1);
    g->addWidget(new QLabel(u"年"_s, box), 0, 2);
    g->addWidget(E_M_R, 0, 3);
    g->addWidget(new QLabel(u"月まで"_s, box), 0, 4);
    g->addWidget(RB_TANGETSU, 1, 0);
    g->addWidget(E_Y_T, 1, 1);
    g->addWidget(new QLabel(u"年"_s, box), 1, 2);
    g->addWidget(E_M_T, 1, 3);
    g->addWidget(new QLabel(u"月分"_s, box), 1, 4);
    auto* group = new QButtonGroup(box);
    group->addButton(RB_RUIKEI);
    group->addButton(RB_TANGETSU);
    RB_RUIKEI->setChecked(true);

    // Sample data gets the fixed month 2015/3, so the default does not move with the calendar;
    // otherwise the current month is used.
    if (ScreenContext::sampleData()) {
        E_Y_R->setValue(2015);
        E_M_R->setValue(3);
    } else {
        const QDate today = QDate::currentDate();
        E_Y_R->setValue(today.year());
        E_M_R->setValue(today.month());
    }
    // Both options start from the same month, whichever branch set it above.
    E_Y_T->setValue(E_Y_R->value());
    E_M_T->setValue(E_M_R->value());
    // The two buttons exclude each other, so this one signal reports a change in either direction.
    // switchPeriod() comes first because a disabled field cannot take the focus. The isVisible()
    // test keeps changes made by code on a hidden dialog from moving it.
    connect(RB_RUIKEI, &QRadioButton::toggled, this, [this] {
        switchPeriod();
        if (isVisible())
            (RB_RUIKEI->isChecked() ? E_Y_R : E_Y_T)->setFocus(Qt::OtherFocusReason);
    });
}

// Fills two boxes: when a project was completed, and up to when its amounts are totalled. Radio
// buttons without a caption are explained by the fields and labels that follow them on the line.
void TF_period_sql::periodGroupKansei(QWidget* completion, QWidget* totalling)
{
    RB_RUIKEI = radio(completion, u"RB_RUIKEI"_s, QString(), u"完成時期を選択します。"_s);
    RB_TANGETSU = radio(completion, u"RB_TANGETSU"_s, QString(), u"完成時期を選択します。"_s);
    E_Y_R_S = spinBox(completion, u"E_Y_R_S"_s, 2000, 2100);
    E_M_R_S = spinBox(completion, u"E_M_R_S"_s, 1, 12);
    E_Y_R_E = spinBox(completion, u"E_Y_R_E"_s, 2000, 2100);
    E_M_R_E = spinBox(completion, u"E_M_R_E"_s, 1, 12);
    E_Y_T = spinBox(completion, u"E_Y_T"_s, 2000, 2100);
    E_M_T = spinBox(completion, u"E_M_T"_s, 1, 12);
    auto* g = new QGridLayout(completion);
    // Counts the grid columns used: the button takes 0 and the four fields with their labels 1 to
    // 8, so c ends at 9. That empty column later gets the stretch, which keeps the widgets packed
    // to the left.
    int c = 0;
    g->addWidget(RB_RUIKEI, 0, c++);
    for (auto [w, unit] : {std::pair{E_Y_R_S, u"年"_s}, std::pair{E_M_R_S, u"月～"_s}, std::pair{E_Y_R_E, u"年"_s},
                           std::pair{E_M_R_E, u"月完成"_s}}) {
        g->addWidget(w, 0, c++);
        g->addWidget(new QLabel(unit, completion), 0, c++);
    }
    g->addWidget(RB_TANGETSU, 1, 0);
    g->addWidget(E_Y_T, 1, 1);
    g->addWidget(new QLabel(u"年"_s, completion), 1, 2);
    g->addWidget(E_M_T, 1, 3);
    g->addWidget(new QLabel(u"月完成"_s, completion), 1, 4);
    g->setColumnStretch(c, 1);
    auto* group = new QButtonGroup(completion);
    group->addButton(RB_RUIKEI);
    group->addButton(RB_TANGETSU);
    RB_RUIKEI->setChecked(true);

    RB_S_RUIKEI = radio(totalling, u"RB_S_RUIKEI"_s, u"累計"_s, u"金額の集計期間を選択します。"_s);
    RB_S_MADE = radio(totalling, u"RB_S_MADE"_s, QString(), u"金額の集計期間を選択します。"_s);
    E_Y_E = spinBox(totalling, u"E_Y_E"_s, 2000, 2100);
    E_M_E = spinBox(totalling, u"E_M_E"_s, 1, 12);
    auto* t = new QGridLayout(totalling);
    // Spans the five columns of the line below, so the caption does not widen the column of the
    // bare radio button.
    t->addWidget(RB_S_RUIKEI, 0, 0, 1, 5);
    t->addWidget(RB_S_MADE, 1, 0);
    t->addWidget(E_Y_E, 1, 1);
    t->addWidget(new QLabel(u"年"_s, totalling), 1, 2);
    t->addWidget(E_M_E, 1, 3);
    t->addWidget(new QLabel(u"月まで"_s, totalling), 1, 4);
    auto* sGroup = new QButtonGroup(totalling);
    sGroup->addButton(RB_S_RUIKEI);
    sGroup->addButton(RB_S_MADE);
    RB_S_RUIKEI->setChecked(true);

    // The month range starts as the company's fiscal year: dates of 2014-04-01 and 2015-03-31 give
    // 2014/4 to 2015/3. Each end falls back by itself, the start to January and the end to
    // December of the current year.
    const QDate kisyu = companyDate(u"KISYU"_s), kimatsu = companyDate(u"KIMATSU"_s);
    const QDate today = QDate::currentDate();
    E_Y_R_S->setValue(kisyu.isValid() ? kisyu.year() : today.year());
    E_M_R_S->setValue(kisyu.isValid() ? kisyu.month() : 1);
    E_Y_R_E->setValue(kimatsu.isValid() ? kimatsu.year() : today.year());
    E_M_R_E->setValue(kimatsu.isValid() ? kimatsu.month() : 12);
    // Sample mode fixes only the single month and the totalling month; the range above still
    // follows the company record.
    const bool sample = ScreenContext::sampleData();
    E_Y_T->setValue(sample ? 2015 : today.year());
    E_M_T->setValue(sample ? 3 : today.month());
    E_Y_E->setValue(sample ? 2015 : today.year());
    E_M_E->setValue(sample ? 3 : today.month());

    connect(RB_RUIKEI, &QRadioButton::toggled, this, [this] {
        switchPeriod();
        if (isVisible())
            (RB_RUIKEI->isChecked() ? E_Y_R_S : E_Y_T)->setFocus(Qt::OtherFocusReason);
    });
    // The focus moves only when this option is switched on, since the cumulative choice has no
    // field to type in.
    connect(RB_S_MADE, &QRadioButton::toggled, this, [this] {
        switchPeriod();
        if (isVisible() && RB_S_MADE->isChecked())
            E_Y_E->setFocus(Qt::OtherFocusReason);
    });
}

void TF_period_sql::periodGroupNendo(QWidget* box)
{
    E_S_Y = spinBox(box, u"E_S_Y"_s, 2000, 2100);
    E_E_Y = spinBox(box, u"E_E_Y"_s, 2000, 2100);
    for (QSpinBox* s : {E_S_Y, E_E_Y})
        s->setToolTip(u"完成時期を選択します。"_s);
    auto* l = new QHBoxLayout(box);
    l->addWidget(E_S_Y);
    l->addWidget(new QLabel(u"年度～"_s, box));
    l->addWidget(E_E_Y);
    l->addWidget(new QLabel(u"年度完成"_s, box));
    l->addStretch();
    // The current fiscal year and the four before it.
    const QDate kisyu = companyDate(u"KISYU"_s);
    // Without a valid start date in the company record the calendar year stands in. A fiscal year
    // starting in 2014 gives 2010 to 2014, five years with both ends counted.
    const int year = kisyu.isValid() ? kisyu.year() : QDate::currentDate().year();
    E_S_Y->setValue(year - 4);
    E_E_Y->setValue(year);
}

// One table drives all the condition rows. The number n is the key by which rowCheck(), rowCode()
// and the other accessors find the row again.
void TF_period_sql::conditionRows()
{
    const struct {
        int n;
        QString label, code, name, relation, hint;
    } rows[] = {
        {OrderKind, u"受注区分"_s, u"E_JYUTYU_KUBUN_CD"_s, u"E_JYUTYU_KUBUN"_s, u"CB5"_s, u"受注区分のコード番号を入力します。"_s},
        {Customer, u"顧客名"_s, u"E_CUST_CD"_s, u"E_CUST_NAME"_s, u"CB1"_s, u"顧客のコード番号を入力します。"_s},
        {Sales, u"営業担当"_s, u"E_EIGYO_CD"_s, u"E_EIGYO_NAME"_s, u"CB2"_s, u"営業担当者のコード番号を入力します。"_s},
        {Manager, u"工事担当"_s, u"E_TANTO_CD"_s, u"E_TANTO_NAME"_s, u"CB3"_s, u"工事担当者のコード番号を入力します。"_s},
        {Engineer, u"配置技術者"_s, u"E_GIJYUTSUSYA_CD"_s, u"E_GIJYUTSUSYA_NAME"_s, u"CB4"_s,
         u"配置技術者のコード番号を入力します。"_s},
    };
    for (const auto& r : rows) {
        // The customer report goes without a customer row, so code that walks all the rows must
        // test rowCheck(n) first.
        if (r.n == Customer && kind_ == Kind::CustKosei)
            continue;
        Lookup l;
        if (r.n == OrderKind) {
            l = lookupIn(&TDM_db_lookup::CDS_T_JYUTYU_KUBUN, u"JYUTYU_KUBUN_CD"_s, u"JYUTYU_KUBUN"_s,
                         u"JYUTYU_KUBUN_ID"_s, PickerKind::JyutyuKubunList);
        } else if (r.n == Customer) {
            l = lookupIn(&TDM_db_lookup::CDS_T_CUSTMOR, u"CUST_CD"_s, u"CUST_NAME_S"_s, u"CUST_ID"_s, PickerKind::CustList);
        } else {
            // Sales, manager and engineer are all looked up in the same table. Name and ID both
            // pass through employee(), so a code that is not an employee's yields neither, and the
            // picker is limited to employees to match.
            l.name = [](const QString& code) { return employee(code, u"GYOSYA_NAME_S"_s); };
            l.id = [](const QString& code) { return employee(code, u"GYOSYA_ID"_s); };
            l.picker = PickerKind::GyosyaList;
            l.pickerColumn = u"GYOSYA_CD"_s;
            l.pickerPartners = PickerScope::Partners::Employees;
        }
        l.toolTip = r.hint;
        // Creates the row, so it must precede the accessors below, which name and adjust its
        // widgets.
        lookupRow(r.n, r.label, l);
        // The object name is made from the row number, so renumbering the rows renames the check
        // boxes.
        rowCheck(r.n)->setObjectName(u"CheckBox%1"_s.arg(r.n));
        rowCheck(r.n)->setToolTip(u"使用する条件を選択します。"_s);
        rowRelation(r.n)->setObjectName(r.relation);
        rowRelation(r.n)->setToolTip(u"条件の適用方法を選択します。"_s);
        rowCode(r.n)->setObjectName(r.code);
        rowCode(r.n)->setAlignment(Qt::AlignHCenter);
        rowName(r.n)->setObjectName(r.name);
    }
    E_JYUTYU_KUBUN_CD = rowCode(OrderKind);
    E_CUST_CD = rowCode(Customer);
    E_EIGYO_CD = rowCode(Sales);
    E_TANTO_CD = rowCode(Manager);
    E_GIJYUTSUSYA_CD = rowCode(Engineer);
}

void TF_period_sql::switchPeriod()
{
    // The pair of the option not chosen is greyed; its values stay.
    if (RB_RUIKEI) {
        const bool cumulative = RB_RUIKEI->isChecked();
        // Lists the fields of the Misei form and of the completed-work forms together; those the
        // present form lacks are null and skipped. E_Y_T and E_M_T below serve both.
        enable({E_Y_R, E_M_R, E_Y_R_S, E_M_R_S, E_Y_R_E, E_M_R_E}, cumulative);
        enable({E_Y_T, E_M_T}, !cumulative);
    }
    if (RB_S_MADE)
        enable({E_Y_E, E_M_E}, RB_S_MADE->isChecked());
}

// Ignores a row this form does not have, so callers can pass any row number.
void TF_period_sql::JOKEN_ON_SUB(int n)
{
    if (rowCheck(n))
        ConditionDialog::JOKEN_ON_SUB(n);
}

periodrun::ProjectConditions TF_period_sql::projectConditions() const
{
    // A row that is absent yields a default Condition, so the struct is complete for every kind.
    auto one = [this](int n) {
        if (!rowCheck(n))
            return periodrun::Condition{};
        return condition(n);
    };
    periodrun::ProjectConditions p;
    p.orderKind = one(OrderKind);
    p.customer = one(Customer);
    p.sales = one(Sales);
    p.manager = one(Manager);
    p.engineer = one(Engineer);
    return p;
}

// Returns only the pair of the chosen option: a single month of 2015/3 gives cumulative false,
// year 2015 and month 3. E_Y_R and E_M_R are built by periodGroupMisei() alone.
periodrun::MiseiConditions TF_period_sql::misei() const
{
    periodrun::MiseiConditions c;
    c.taxIncluded = RB_KOMI->isChecked();
    if (RB_RUIKEI) {
        c.cumulative = RB_RUIKEI->isChecked();
        c.year = (c.cumulative ? E_Y_R : E_Y_T)->value();
        c.month = (c.cumulative ? E_M_R : E_M_T)->value();
    }
    // Without the common cost box this is true; otherwise it is false only when 配賦せず集計する is
    // chosen.
    c.allocate = !RB_NOT_HAIFU || !RB_NOT_HAIFU->isChecked();
    c.conditions = projectConditions();
    return c;
}

// Unlike misei(), copies the fields of both options, chosen or not. monthRange and totalCumulative
// tell the reader which of them count, and setKansei() can restore the greyed ones too.
periodrun::KanseiConditions TF_period_sql::kansei() const
{
    periodrun::KanseiConditions c;
    c.taxIncluded = RB_KOMI->isChecked();
    // One pointer stands for the whole group, because periodGroupKansei() creates all these fields
    // together.
    if (E_Y_R_S) {
        c.monthRange = RB_RUIKEI->isChecked();
        c.fromYear = E_Y_R_S->value();
        c.fromMonth = E_M_R_S->value();
        c.toYear = E_Y_R_E->value();
        c.toMonth = E_M_R_E->value();
        c.year = E_Y_T->value();
        c.month = E_M_T->value();
        c.totalCumulative = RB_S_RUIKEI->isChecked();
        c.untilYear = E_Y_E->value();
        c.untilMonth = E_M_E->value();
    }
    c.allocate = !RB_NOT_HAIFU || !RB_NOT_HAIFU->isChecked();
    c.conditions = projectConditions();
    return c;
}

periodrun::NendoConditions TF_period_sql::nendo() const
{
    periodrun::NendoConditions c;
    c.taxIncluded = RB_KOMI->isChecked();
    // The two year fields are created together, so testing one is enough; on another form the
    // struct keeps its default years.
    if (E_S_Y) {
        c.fromYear = E_S_Y->value();
        c.toYear = E_E_Y->value();
    }
    c.conditions = projectConditions();
    return c;
}

// The reverse of kansei(): puts a set of conditions into the widgets, so that a run can follow
// without the user filling in the dialog.
void TF_period_sql::setKansei(const periodrun::KanseiConditions& c)
{
    (c.taxIncluded ? RB_KOMI : RB_NUKI)->setChecked(true);
    if (E_Y_R_S) {
        (c.monthRange ? RB_RUIKEI : RB_TANGETSU)->setChecked(true);
        E_Y_R_S->setValue(c.fromYear);
        E_M_R_S->setValue(c.fromMonth);
        E_Y_R_E->setValue(c.toYear);
        E_M_R_E->setValue(c.toMonth);
        E_Y_T->setValue(c.year);
        E_M_T->setValue(c.month);
        (c.totalCumulative ? RB_S_RUIKEI : RB_S_MADE)->setChecked(true);
        E_Y_E->setValue(c.untilYear);
        E_M_E->setValue(c.untilMonth);
    }
    // The button wanted is checked, never the other unchecked: in an exclusive group the checked
    // button cannot be cleared directly, only by choosing its partner.
    if (RB_HAIFU)
        (c.allocate ? RB_HAIFU : RB_NOT_HAIFU)->setChecked(true);
    // Holds pointers into the caller's struct, which is enough as the table does not outlive this
    // call.
    const std::pair<int, const periodrun::Condition*> rows[] = {{OrderKind, &c.conditions.orderKind},
                                                                {Customer, &c.conditions.customer},
                                                                {Sales, &c.conditions.sales},
                                                                {Manager, &c.conditions.manager},
                                                                {Engineer, &c.conditions.engineer}};
    for (const auto& [n, cond] : rows) {
        if (!rowCheck(n))
            continue;
        // Code and relation are written even when the condition is off, so the row shows them if
        // it is switched on later.
        rowCode(n)->setText(cond->text);
        // findData() returns -1 when the row's list does not offer the relation; the first entry
        // is then taken, since index -1 would leave the box blank.
        const int at = rowRelation(n)->findData(int(cond->relation));
        rowRelation(n)->setCurrentIndex(at < 0 ? 0 : at);
        if (cond->on)
            JOKEN_ON_SUB(n);
        else
            rowCheck(n)->setChecked(false);
    }
    // toggled is sent only when a button really changes, so this last call brings the enabled
    // fields into line whatever was set before.
    switchPeriod();
}
