/*
 * Shows a modal list of projects with contract totals, lets the user mark rows and hands them to
 * the print host. The caller's conditions are kept from construction; the first show turns them
 * into one grouped SELECT and opens the shared data set CDS_KEIREKISYO with it. Grid, mark box,
 * mark toggling and printing work on that one data set, so its current row is the row that gets
 * marked. The mark box is a single floating widget that has to be placed anew whenever rows,
 * scrolling or focus change. The destructor closes the data set, so nothing may rely on its rows
 * after the dialog is gone.
 */
#include "Fkeirekisyo.h"

#include <controls/ListWindow.h>
#include <controls/MessageBox.h>
#include <controls/MultiTitleRxDBGrid.h>
#include <controls/ScreenContext.h>
#include <controls/ScreenSupport.h>
#include <data/DMdb_lookup.h>
#include <data/DMdb_m.h>
#include <data/Openers.h>
#include <dataset/ClientDataSet.h>
#include <platform/Settings.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QVBoxLayout>
#include <stdexcept>

using namespace Qt::StringLiterals;

TF_keirekisyo* F_keirekisyo = nullptr;

namespace {

// Serves both as the object name and as the key under which the grid layout is stored and
// restored; a changed value loses the users' saved column layouts.
const QString kForm = u"F_keirekisyo"_s;
// The readiness check and the print request both use this name, so they ask for the same report.
const QString kReportName = u"工事経歴書・2008"_s;

// The rows of a lookup list as maps of the fields named, null kept as an invalid value.
QVariantList lookupRows(ClientDataSet* ds, const QStringList& fields)
{
    QVariantList rows;
    if (!ds || !ds->isActive())
        return rows;
    // Rows are read by number, so the current record of the shared lookup list does not move. A
    // field the list lacks still gets its key, with an invalid value; a null or closed list gives
    // no rows.
    for (int row = 0; row < ds->viewRowCount(); ++row) {
        QVariantMap m;
        for (const QString& f : fields) {
            const Field* field = ds->field(f);
            const QVariant v = field ? ds->cellValue(row, field->index()) : QVariant();
            m.insert(f, v.isNull() ? QVariant() : v);
        }
        rows << m;
    }
    return rows;
}

// The columns in the order the ORDER BY counts them; every column but the id, the mark, the order key
// and the two sums is one value per project.
const char* const kSelect =
    "SELECT "
    " T_KOJI.KOJI_ID, "
    " CAST(NULL AS VARCHAR(2)) AS IKKATSU, "
    " MAX(T_KOJI.KOJI_CD) AS KOJI_CD, "
    " -SUM(T_KEIYAKU.K_MONEY) AS KIN_ORDER, "
    " MAX(T_KOJI.KOJI_KUBUN_ID) AS KOJI_KUBUN_ID, "
    " MAX(T_KOJI_KUBUN.KOJI_KUBUN_NAME1) AS KOJI_KUBUN_NAME1, "
    " MAX(T_KOJI_KUBUN.KOJI_KUBUN_NAME2) AS KOJI_KUBUN_NAME2, "
    " MAX(T_KOJI_KUBUN.KYOKA_KUBUN) AS KYOKA_KUBUN, "
    " MAX(T_KOJI.TYUMONSYA_KUBUN_ID) AS TYUMONSYA_KUBUN_ID, "
    " MAX(T_TYUMONSYA_KUBUN.TYUMONSYA_KUBUN_NAME) AS TYUMONSYA_KUBUN_NAME, "
    " MAX(T_TYUMONSYA_KUBUN.MOTOUKE) AS MOTOUKE, "
    " MAX(T_KOJI.KOJI_NAME_KANA) AS KOJI_NAME_KANA, "
    " MAX(T_KOJI.KOJI_NAME_S) AS KOJI_NAME_S, "
    " MAX(T_KOJI.KOJI_NAME1) AS KOJI_NAME1, "
    " MAX(T_KOJI.KOJI_NAME2) AS KOJI_NAME2, "
    " MAX(T_KOJI.CUST_ID) AS CUST_ID, "
    " MAX(T_CUSTMOR.CUST_NAME) AS CUST_NAME, "
    " MAX(T_CUSTMOR.CUST_NAME_S) AS CUST_NAME_S, "
    " MAX(T_KOJI.JV) AS JV, "
    " MAX(T_KOJI.KOJI_BASYO1) AS KOJI_BASYO1, "
    " MAX(T_KOJI.KOJI_BASYO2) AS KOJI_BASYO2, "
    " MAX(T_KOJI.KANSEI) AS KANSEI, "
    " MAX(T_KOJI.KOKI_S) AS KOKI_S, "
    " MAX(T_KOJI.KOKI_S_Y) AS KOKI_S_Y, "
    " MAX(T_KOJI.KOKI_S_M) AS KOKI_S_M, "
    " MAX(T_KOJI.KOKI_E) AS KOKI_E, "
    " MAX(T_KOJI.KOKI_E_Y) AS KOKI_E_Y, "
    " MAX(T_KOJI.KOKI_E_M) AS KOKI_E_M, "
    " MAX(T_KOJI.JYUTYU_KUBUN_ID) AS JYUTYU_KUBUN_ID, "
    " MAX(T_JYUTYU_KUBUN.JYUTYU_KUBUN) AS JYUTYU_KUBUN, "
    " MAX(T_KOJI.GIJYUTSUSYA_ID) AS GIJYUTSUSYA_ID, "
    " MAX(T_KOJI.GIJYUTSUSYA_FLG) AS GIJYUTSUSYA_FLG, "
    " MAX(T_GYOSYA.GYOSYA_NAME) AS GIJYUTSUSYA_NAME, "
    " SUM(T_KEIYAKU.K_MONEY) AS UKEOI_TOTAL, "
    " SUM(T_KEIYAKU.K_MONEY_KOMI) AS UKEOI_TOTAL_KOMI "
    "FROM T_KOJI "
    " LEFT OUTER JOIN T_CUSTMOR ON T_KOJI.CUST_ID = T_CUSTMOR.CUST_ID "
    " LEFT OUTER JOIN T_KEIYAKU ON T_KOJI.KOJI_ID = T_KEIYAKU.KOJI_ID "
    " LEFT OUTER JOIN T_GYOSYA ON T_KOJI.GIJYUTSUSYA_ID = T_GYOSYA.GYOSYA_ID "
    " LEFT OUTER JOIN T_KOJI_KUBUN ON T_KOJI.KOJI_KUBUN_ID = T_KOJI_KUBUN.KOJI_KUBUN_ID1 "
    " LEFT OUTER JOIN T_TYUMONSYA_KUBUN ON T_KOJI.TYUMONSYA_KUBUN_ID = T_TYUMONSYA_KUBUN.TYUMONSYA_KUBUN_ID "
    " LEFT OUTER JOIN T_JYUTYU_KUBUN ON T_KOJI.JYUTYU_KUBUN_ID = T_JYUTYU_KUBUN.JYUTYU_KUBUN_ID "
    // The reserved projects, and the one that keeps the rows of deleted projects, are no works.
    "WHERE T_KOJI.KOJI_ID <> '0000000000' AND T_KOJI.KOJI_ID <> '0000000001' AND T_KOJI.KOJI_ID <> '0000000002' "
    " AND T_KOJI.KOJI_ID <> '-000000001' ";

// Letters are Unicode letters here, so a parameter name may also contain Japanese characters.
bool isNameChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_' || c == u'$';
}

// The fragment with each "?" renamed to a parameter of its own, and the parameter names in the order
// of their first use (named ones kept as written, upper-cased). Quoted text is left alone.
std::pair<QString, QStringList> nameParameters(const QString& s)
{
    // One pass from left to right in which each branch copies its piece and moves i past it. "A =
    // ? AND B = :x" becomes "A = :KEIREKI_P1 AND B = :x" with the names KEIREKI_P1 and X.
    QString text;
    QStringList names;
    int positional = 0;
    const int n = int(s.size());
    for (int i = 0; i < n;) {
        const QChar c = s.at(i);
        if (c == u'\'' || c == u'"') {
            int j = i + 1;
            // A doubled quote belongs to the quoted text and is skipped as a pair. In 'it''s' the
            // scan steps over the two quotes at 3 and 4 and stops at the closing one at 6, so
            // seven characters are copied unchanged.
            while (j < n && !(s.at(j) == c && !(j + 1 < n && s.at(j + 1) == c)))
                j += (s.at(j) == c) ? 2 : 1;
            // Without a closing quote j has already reached n; the limit keeps it there and the
            // rest of the text is copied.
            j = std::min(j + 1, n);
            text += s.mid(i, j - i);
            i = j;
        } else if (c == u'?') {
            // Each "?" gets a new number, so two of them need two values even when the values are
            // equal.
            const QString name = u"KEIREKI_P%1"_s.arg(++positional);
            names << name;
            text += QLatin1Char(':') + name;
            ++i;
        } else if (c == u':' && i + 1 < n && isNameChar(s.at(i + 1))) {
            int j = i + 1;
            while (j < n && isNameChar(s.at(j)))
                ++j;
            // The list holds the upper-case form while the text keeps its spelling. ":a" followed
            // by ":A" therefore yields the single name A and takes one value.
            const QString name = s.mid(i + 1, j - i - 1).toUpper();
            if (!names.contains(name))
                names << name;
            text += s.mid(i, j - i);
            i = j;
        } else {
            text += c;
            ++i;
        }
    }
    return {text, names};
}

}  // namespace

::PrintRequest TF_keirekisyo::printRequest()
{
    // Throws std::logic_error when the main data module is absent, so the caller needs an open
    // screen with its data.
    ClientDataSet& ds = rows();
    ::PrintRequest request;
    request.REPORT_NAME = kReportName;
    request.takeValues(ds);
    // The options are read from the settings for each request, so a change made in the option
    // dialog counts from the next print on.
    const TF_keirekisyo_print::Options o = TF_keirekisyo_print::load();
    // Flags travel as text: the switches as "True" or "False", the tax choice as "0" or "1".
    const auto flag = [](bool on) { return on ? u"True"_s : u"False"_s; };
    request.flags.insert(u"GIJYUTSUSYA_FLG"_s, flag(o.GIJYUTSUSYA_FLG));
    request.flags.insert(u"ACCOUNT_FLG"_s, flag(o.ACCOUNT_FLG));
    request.flags.insert(u"JISSEKI_FLG"_s, flag(o.JISSEKI_FLG));
    request.flags.insert(u"TAX_FLG"_s, QString::number(o.TAX_FLG));
    // Without the lookup module the request still goes out, just without the fiscal year and the
    // two lists.
    if (DM_db_lookup) {
        const QVariantList company = lookupRows(DM_db_lookup->CDS_T_KAISYA, {u"KISYU"_s, u"KIMATSU"_s});
        // Only the first company row counts. With no row the two keys are left out rather than set
        // to empty values.
        if (!company.isEmpty()) {
            request.record.insert(u"KISYU"_s, company.first().toMap().value(u"KISYU"_s));
            request.record.insert(u"KIMATSU"_s, company.first().toMap().value(u"KIMATSU"_s));
        }
        // Unlike the fiscal year, the two lists are inserted even when they are empty.
        request.record.insert(u"KOJI_KUBUN"_s,
                              lookupRows(DM_db_lookup->CDS_T_KOJI_KUBUN, {u"KOJI_KUBUN_ID1"_s, u"KOJI_KUBUN_NAME1"_s,
                                                                          u"KOJI_KUBUN_NAME2"_s, u"KYOKA_KUBUN"_s}));
        request.record.insert(u"TYUMONSYA_KUBUN"_s,
                              lookupRows(DM_db_lookup->CDS_T_TYUMONSYA_KUBUN, {u"TYUMONSYA_KUBUN_ID"_s, u"NAME_KEI"_s}));
    }
    return request;
}

// This is the value stored in IKKATSU and compared everywhere; the grid draws a different sign for
// it. Code that tests for a mark has to go through this text.
const QString& TF_keirekisyo::markText()
{
    static const QString t = u"○"_s;
    return t;
}

ListStatement TF_keirekisyo::statement(const Conditions& conditions)
{
    // Trimming comes first so that a fragment with leading blanks is still recognised by its "AND
    // " below.
    const auto [where, names] = nameParameters(conditions.where.trimmed());
    // Counts distinct names, not places: "AND T_KOJI.CUST_ID = ? " needs one value, and a ":NAME"
    // used twice also needs one. Checking here keeps the indexed access at the end within the
    // list.
    if (names.size() != conditions.params.size())
        throw std::invalid_argument("track record conditions: placeholders and values do not pair up");
    ListStatement st;
    st.text = QString::fromLatin1(kSelect);
    // An empty fragment adds nothing, so all but the reserved projects are selected. The brackets
    // around a bare condition matter for an OR: without them its second half would escape the
    // exclusion of the reserved projects.
    if (!where.isEmpty()) {
        // The list's fragment starts with "AND "; anything else is taken as one condition.
        if (where.startsWith(u"AND "_s, Qt::CaseInsensitive))
            st.text += where + QLatin1Char(' ');
        else
            st.text += u"AND ("_s + where + u") "_s;
    }
    // The numbers are column positions in kSelect: 4 is KIN_ORDER, 6 KOJI_KUBUN_NAME1, 10
    // TYUMONSYA_KUBUN_NAME, 2 IKKATSU and 5 KOJI_KUBUN_ID. A column inserted among the first ten
    // shifts the sort. KIN_ORDER is the negated total, so ascending order puts 5,000,000 (as
    // -5,000,000) before 3,000,000.
    st.text += u"GROUP BY T_KOJI.KOJI_ID ORDER BY 4, 6, 10, 2, 5"_s;
    for (int i = 0; i < names.size(); ++i)
        st.params.insert(names.at(i), conditions.params.at(i));
    return st;
}

// The data module must exist by now, because binding the grid calls rows(), which throws without
// it. No rows are loaded here; that waits for the first show.
TF_keirekisyo::TF_keirekisyo(QWidget* parent, Conditions conditions)
    : QDialog(parent), ScreenBase(this, u"Fkeirekisyo"_s), conditions_(std::move(conditions))
{
    setObjectName(kForm);
    setWindowTitle(u"工事経歴書印刷"_s);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMaximizeButtonHint);
    setMinimumSize(827, 350);
    resize(980, 560);

    // Has neither caption nor shortcut: it is triggered from showEvent.
    A_DATA_OPEN = addAction(u"A_DATA_OPEN"_s, QString(), QKeySequence(), &TF_keirekisyo::A_DATA_OPENExecute);
    A_PRINT = addCommand({.name = u"A_PRINT"_s, .caption = u"プレビュー(&P)"_s, .hint = u"工事経歴書のプレビュー画面を表示します。"_s},
                         &TF_keirekisyo::A_PRINTExecute);
    A_OPTION = addCommand({.name = u"A_OPTION"_s, .caption = u"オプション(&O)"_s, .hint = u"作成オプションを設定します。"_s},
                          &TF_keirekisyo::A_OPTIONExecute);
    A_CLOSE = addCommand({.name = u"A_CLOSE"_s, .caption = u"閉じる [F12]"_s, .key = Qt::Key_F12, .hint = u"この画面を閉じます。"_s},
                         &TF_keirekisyo::A_CLOSEExecute);

    RxDBGrid1 = new TMultiTitleRxDBGrid(this);
    RxDBGrid1->setObjectName(u"RxDBGrid1"_s);
    RxDBGrid1->setToolTip(u"一括で出力する工事にチェックマークを付けます。"_s);
    RxDBGrid1->setColumns({
        {.fieldName = u"IKKATSU"_s, .caption = u"一括"_s, .titleAlignment = Qt::AlignHCenter, .width = 36,
         .alignment = Qt::AlignHCenter},
        {.fieldName = u"KOJI_KUBUN_NAME2"_s, .caption = u"種類"_s, .width = 50},
        {.fieldName = u"TYUMONSYA_KUBUN_NAME"_s, .caption = u"注文者区分"_s, .width = 90},
        {.fieldName = u"CUST_NAME_S"_s, .caption = u"顧客名"_s, .width = 150},
        {.fieldName = u"KOJI_NAME_S"_s, .caption = u"工事名"_s, .width = 200},
        {.fieldName = u"KANSEI"_s, .caption = u"進捗"_s, .titleAlignment = Qt::AlignHCenter, .width = 44,
         .alignment = Qt::AlignHCenter},
        {.fieldName = u"KOKI_S"_s, .caption = u"着工日"_s, .titleAlignment = Qt::AlignHCenter, .width = 80,
         .alignment = Qt::AlignHCenter},
        {.fieldName = u"KOKI_E"_s, .caption = u"完成日"_s, .titleAlignment = Qt::AlignHCenter, .width = 80,
         .alignment = Qt::AlignHCenter},
        {.fieldName = u"UKEOI_TOTAL"_s, .caption = u"税抜請負金額"_s, .titleAlignment = Qt::AlignHCenter, .width = 100,
         .alignment = Qt::AlignRight},
        {.fieldName = u"JYUTYU_KUBUN"_s, .caption = u"受注区分"_s, .width = 80},
    });
    RxDBGrid1->setDataSet(&rows());
    RxDBGrid1->setRowSelect(true);
    RxDBGrid1->setListPainting(true);
    // Rows on the window colour; the current one marked while the grid or its mark box has the focus.
    RxDBGrid1->setRowColours(TMultiTitleRxDBGrid::RowColours::Window);
    // Cells cannot be edited in place; a mark changes through toggleMark, which accepts just the
    // mark or nothing.
    RxDBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    RxDBGrid1->restoreLayout(ScreenContext::settings(), kForm);
    // The filter sees the grid's Enter key and its resizing before the grid does.
    RxDBGrid1->installEventFilter(this);
    RxDBGrid1->addCellStyle([this](int row, const GridColumn& column, GridCellStyle& style) {
        if (!style.selected)
            style.background = palette().color(QPalette::Base);
        // A marked row returns early, so its blue text takes precedence over the red used for
        // negative totals and unfinished projects.
        if (cell(row, u"IKKATSU"_s).toString() == markText()) {
            // A marked row is written in blue, its 一括 cell shows a check mark.
            style.text = style.selected && RxDBGrid1->hasFocus() ? QColor(Qt::white) : QColor(Qt::blue);
            if (column.fieldName == u"IKKATSU"_s) {
                style.content = u"✔"_s;
                style.text = style.selected ? QColor(Qt::darkBlue) : QColor(0x00, 0x00, 0x80);
            }
            return;
        }
        if (column.fieldName == u"UKEOI_TOTAL"_s && cell(row, u"UKEOI_TOTAL"_s).toDouble() < 0)
            style.text = Qt::red;
        else if (column.fieldName == u"KANSEI"_s && cell(row, u"KANSEI"_s).toString() == u"未成"_s)
            style.text = Qt::red;
    });

    // The mark box floats over the 一括 cell of the current row while the grid has the focus.
    CB_BOOL = new QCheckBox(RxDBGrid1->viewport());
    CB_BOOL->setObjectName(u"CB_BOOL"_s);
    // The box lies over a cell that may itself show a check mark; the filled background keeps that
    // from showing through.
    CB_BOOL->setAutoFillBackground(true);
    CB_BOOL->hide();
    // The clicked signal comes from the user's action and not from setChecked, so placeCheckBox
    // can set the state without toggling the mark again. Focus goes back to the grid so that the
    // keyboard keeps working on the rows.
    connect(CB_BOOL, &QCheckBox::clicked, this, [this] {
        guard([this] { toggleMark(); });
        RxDBGrid1->setFocus();
    });
    // From here on, each event that can move the 一括 cell or change the current row places the box
    // again: reload, row change, scrolling in both directions and focus.
    connect(RxDBGrid1->dataSetModel(), &QAbstractItemModel::modelReset, this, [this] { placeCheckBox(); });
    connect(&rows(), &ClientDataSet::currentChanged, this, [this] { placeCheckBox(); });
    connect(RxDBGrid1->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { placeCheckBox(); });
    connect(RxDBGrid1->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { placeCheckBox(); });
    // This signal covers the whole application, which is why focusChanged sorts out other windows
    // itself.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { focusChanged(now); });

    // Text and hint are copied from the action once, so later changes to the action do not reach
    // the button. The click triggers the action, giving button and shortcut one path.
    auto button = [this](const char* name, QAction* action) {
        auto* b = new QPushButton(action->text(), this);
        b->setObjectName(QString::fromLatin1(name));
        b->setToolTip(action->toolTip());
        // In a dialog an auto-default button is pressed by Enter, which here is meant for marking
        // rows.
        b->setAutoDefault(false);
        b->setMinimumSize(110, 30);
        connect(b, &QPushButton::clicked, action, &QAction::trigger);
        return b;
    };
    BB_PRINT = button("BB_PRINT", A_PRINT);
    BB_OPTION = button("BB_OPTION", A_OPTION);
    BB_CLOSE = button("BB_CLOSE", A_CLOSE);

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(u"StatusBar1"_s);
    StatusBar1->setSizeGripEnabled(true);
    SB_COUNT = new QLabel(this);
    SB_COUNT->setObjectName(u"SB_COUNT"_s);
    SB_COUNT->setMinimumWidth(100);
    SB_COUNT->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto* hint = new QLabel(u"まとめて印刷する工事は「一括」にチェックマークを付けてください。"_s, this);
    hint->setObjectName(u"SB_HINT"_s);
    StatusBar1->addWidget(SB_COUNT);
    StatusBar1->addWidget(hint, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(BB_PRINT);
    buttons->addWidget(BB_OPTION);
    buttons->addStretch();
    buttons->addWidget(BB_CLOSE);
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(6, 6, 6, 0);
    root->addWidget(new GradientPanel(u"【工事経歴書】"_s, this));
    root->addWidget(RxDBGrid1, 1);
    root->addLayout(buttons);
    root->addWidget(StatusBar1);
    useEnterNavigation();
}

// The test is needed because rows() throws without the module, and an exception leaving a
// destructor ends the program.
TF_keirekisyo::~TF_keirekisyo()
{
    // The marks live only as long as the screen.
    if (DM_db_m)
        rows().close();
}

ClientDataSet& TF_keirekisyo::rows() const
{
    if (!DM_db_m)
        throw std::logic_error("track record without its data module");
    return *DM_db_m->CDS_KEIREKISYO;
}

// Goes from field name to display position to model column, since the user may have rearranged the
// columns. A field without a column in the grid gives an invalid value, so only displayed fields
// can be tested this way.
QVariant TF_keirekisyo::cell(int row, const QString& field) const
{
    const int display = RxDBGrid1->columnOfField(field);
    if (display < 0)
        return {};
    return RxDBGrid1->model()->index(row, RxDBGrid1->logicalColumn(display)).data(Qt::EditRole);
}

// The screen lives on the stack and exec returns once it is closed; the destructor then closes the
// data set before control returns to the caller.
void TF_keirekisyo::run(QWidget* owner, const Conditions& conditions)
{
    TF_keirekisyo screen(owner, conditions);
    screen.exec();
}

void TF_keirekisyo::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A window can be shown more than once; loading again would throw away the marks, so all that
    // follows runs for the first show only.
    if (shown_)
        return;
    shown_ = true;
    // The customer column is fitted only when no stored layout exists, which leaves the user's own
    // widths alone.
    if (!RxDBGrid1->layoutRestored())
        RxDBGrid1->fitColumnWithoutLayout(u"CUST_NAME_S"_s);
    Screen::centreOnMainWindow(this);
    A_DATA_OPEN->trigger();
    RxDBGrid1->setFocus();
}

void TF_keirekisyo::closeEvent(QCloseEvent* event)
{
    // A second close event does not store the layout again.
    if (!layoutStored_) {
        layoutStored_ = true;
        RxDBGrid1->storeLayout(ScreenContext::settings(), kForm);
    }
    QDialog::closeEvent(event);
}

// Closes the list and shows a count of zero before anything that can fail. If the conditions do
// not pair up or the query throws, the screen is left with an empty list and a matching count.
void TF_keirekisyo::A_DATA_OPENExecute()
{
    ClientDataSet& ds = rows();
    ds.close();
    // Drops a sort order left on the shared data set, so that the order of the ORDER BY stands.
    ds.setIndexFieldNames(QString());
    SB_COUNT->setText(ListWindow::countText(0, ListWindow::Count::Thousands));
    const ListStatement st = statement(conditions_);
    ds.setCommandText(st.text);
    // Parameters of an earlier statement must not remain beside the new ones.
    ds.clearParams();
    for (auto it = st.params.begin(); it != st.params.end(); ++it)
        ds.setParam(it.key(), it.value());
    Screen::BusyCursor busy;
    ds.open();
    // The formats are set after the open, when the result's fields can be found by name.
    ds.fieldByName(u"UKEOI_TOTAL"_s).setDisplayFormat(u",0"_s);
    ds.fieldByName(u"UKEOI_TOTAL_KOMI"_s).setDisplayFormat(u",0"_s);
    for (const char* date : {"KOKI_S", "KOKI_E"})
        ds.fieldByName(QString::fromLatin1(date)).setDisplayFormat(u"yyyy/mm/dd"_s);
    ds.first();
    SB_COUNT->setText(ListWindow::countText(ds.recordCount(), ListWindow::Count::Thousands));
    placeCheckBox();
}

// Changes the current row of the data set. The SELECT delivers IKKATSU as a constant NULL, so
// marks exist in the loaded rows only and a reload clears them.
void TF_keirekisyo::toggleMark()
{
    ClientDataSet& ds = rows();
    if (!ds.isActive() || ds.isEmpty())
        return;
    Field& mark = ds.fieldByName(u"IKKATSU"_s);
    const bool marked = mark.asString() == markText();
    if (!marked && !mark.isNull() && !mark.asString().isEmpty())
        return;  // neither empty nor a mark: left as it is
    ds.edit();
    if (marked)
        mark.clear();
    else
        mark.setValue(markText());
    ds.post();
    placeCheckBox();
    // The whole row changes its text colour, not just the 一括 cell, so the visible area is
    // repainted.
    RxDBGrid1->viewport()->update();
}

void TF_keirekisyo::A_PRINTExecute()
{
    ClientDataSet& ds = rows();
    if (!ds.isActive())
        return;
    // A change still being edited is posted first, so that the request contains it.
    if (ds.state() == ClientDataSet::State::Edit || ds.state() == ClientDataSet::State::Insert)
        ds.post();
    // Remembers the project by its id, because the current row may move while the rows are
    // printed. An empty list gives an empty key and nothing is looked up afterwards.
    const QString key = ds.isEmpty() ? QString() : ds.fieldByName(u"KOJI_ID"_s).asString();
    // Asked before the request is built; when the host is not ready, rows and display stay
    // untouched.
    if (!PrintHostOpener::ready(this, kReportName))
        return;
    const ::PrintRequest request = printRequest();
    {
        Screen::BusyCursor busy;
        ds.disableControls();
        // The destructor restores row and display even when printing throws. It locates the row
        // before enabling the controls, so the grid comes back on the right one; the busy cursor,
        // declared earlier, goes last.
        struct Restore {
            ClientDataSet& ds;
            const QString& key;
            ~Restore()
            {
                if (!key.isEmpty())
                    ds.locate(u"KOJI_ID"_s, {key});
                ds.enableControls();
            }
        } restore{ds, key};
        PrintHostOpener::instance().print(this, request);
    }
}

// The result of the dialog is not needed: it writes to the settings, and printRequest reads them
// there.
void TF_keirekisyo::A_OPTIONExecute()
{
    TF_keirekisyo_print dialog(this);
    dialog.exec();
}

void TF_keirekisyo::A_CLOSEExecute()
{
    // Goes through closeEvent, which stores the grid layout.
    close();
}

void TF_keirekisyo::placeCheckBox()
{
    // Takes the pointer directly instead of calling rows(), so a missing module hides the box
    // rather than throwing out of a signal handler.
    ClientDataSet* ds = DM_db_m ? DM_db_m->CDS_KEIREKISYO : nullptr;
    const int display = RxDBGrid1->columnOfField(u"IKKATSU"_s);
    const bool focused = RxDBGrid1->hasFocus() || CB_BOOL->hasFocus();
    if (!ds || !ds->isActive() || ds->isEmpty() || display < 0 || !focused) {
        CB_BOOL->hide();
        return;
    }
    // recNo counts from 1 and model rows from 0, so record 3 is model row 2.
    const QModelIndex index = RxDBGrid1->model()->index(ds->recNo() - 1, RxDBGrid1->logicalColumn(display));
    const QRect r = RxDBGrid1->visualRect(index);
    if (!r.isValid()) {
        CB_BOOL->hide();
        return;
    }
    // Shows the state of the row the box now covers, as one box serves all rows.
    CB_BOOL->setChecked(ds->fieldByName(u"IKKATSU"_s).asString() == markText());
    const QSize box = CB_BOOL->sizeHint();
    // Centres the box in the cell, in viewport coordinates because the viewport is its parent. For
    // a cell spanning x 0 to 35 and a box 16 wide, the centre is 17 and the left edge 17 - 8 + 1 =
    // 10. The intersection leaves the cell's first pixel row and column free and clips a box
    // larger than the cell.
    CB_BOOL->setGeometry(QRect(QPoint(r.center().x() - box.width() / 2 + 1, r.center().y() - box.height() / 2), box)
                             .intersected(r.adjusted(1, 1, 0, 0)));
    CB_BOOL->show();
}

// A null widget means that no widget of the application has the focus; the box then stays as it
// is, and so it does for focus in another window. Focus on another control of this dialog hides
// it.
void TF_keirekisyo::focusChanged(QWidget* now)
{
    if (now && now->window() != this)
        return;
    if (now == RxDBGrid1 || now == CB_BOOL)
        placeCheckBox();
    else if (now)
        CB_BOOL->hide();
}

bool TF_keirekisyo::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == RxDBGrid1 && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Enter marks or unmarks the row while the mark box is shown.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && key->modifiers() == Qt::NoModifier) {
            // The key is consumed even when the box is hidden, so Enter on the grid never travels
            // on to the dialog.
            if (CB_BOOL->isVisible())
                guard([this] { toggleMark(); });
            return true;
        }
    }
    // The filter runs before the grid has handled its new size, when cell positions are still the
    // old ones. The queued call places the box after that.
    if (watched == RxDBGrid1 && event->type() == QEvent::Resize)
        QMetaObject::invokeMethod(this, [this] { placeCheckBox(); }, Qt::QueuedConnection);
    return QDialog::eventFilter(watched, event);
}
