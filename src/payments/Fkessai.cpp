/*
 * Shows the payment slips that match the condition dialog and runs the new, change and delete
 * commands on them; the first half holds the slip steps that other payment lists can call as well.
 * A new slip first gets a reserved number, then a request preset from the conditions, then the
 * slip dialog; when that reports a registration, the list is queried again and placed on the slip.
 * The grid's columns depend on the payment kinds and one stored setting, so both are read before
 * the columns are built. The list dataset belongs to the purchase data module, not to the window.
 */
#include "Fkessai.h"

#include "Fkessai_kankyo.h"
#include "Fkessai_sql.h"

#include <controls/MessageBox.h>
#include <controls/ScreenSupport.h>
#include <data/DMdb_lookup.h>
#include <data/DMdb_shiire.h>
#include <data/PaymentLists.h>
#include <platform/Settings.h>

#include <QCheckBox>
#include <QComboBox>
#include <QSettings>
#include <QSpinBox>
#include <QThread>

using namespace Qt::StringLiterals;

TF_kessai* F_kessai = nullptr;

namespace PaymentListSlips {

// Returns a reference to one static function object, so assigning to the result replaces the
// reservation for every later call. While it is empty, reserve() uses the data module.
std::function<QString()>& reserver()
{
    static std::function<QString()> f;
    return f;
}

QString reserve(QWidget* parent)
{
    auto once = [] { return reserver() ? reserver()() : DM_db_shiire->INSERT_T_KES_MIDASHI(); };
    QString id = once();
    // An empty id and the data module's "no number" id both count as a failure. The pause blocks
    // the calling thread for a second, and there is no third try.
    if (id.isEmpty() || id == TDM_db_shiire::noKesGroupId()) {
        QThread::msleep(1000);
        id = once();
    }
    if (id.isEmpty() || id == TDM_db_shiire::noKesGroupId()) {
        Msg::error(u"支払No取得に失敗しました。再度実行してください。"_s, parent);
        return {};
    }
    return id;
}

ScreenContext::SlipOpenRequest newSlip(const ConditionDialog& d, int vendorRow, int monthRow, const QString& groupId)
{
    ScreenContext::SlipOpenRequest r;
    r.groupId = groupId;
    r.kubun = ModePanel::newText();
    // Only conditions the list was made with; the vendor whichever relation it stands in.
    if (!d.COMMIT_FLG && d.JOKEN_CHANGE_FLG)
        return r;
    const Condition vendor = d.condition(vendorRow);
    const Condition month = d.condition(monthRow);
    const bool withVendor = vendor.on && !vendor.id.isEmpty();
    const QDate today = QDate::currentDate();
    // Without a month the payment date is worked out for the current one: on 12 March 2015 the
    // vendor is asked for 2015/3. With the month condition set to 2015/2 the date is worked out
    // again for 2015/2 and replaces the first, and presetDate becomes 1 February 2015. A month
    // without a vendor sets presetDate only.
    if (withVendor) {
        r.presetId = vendor.id;
        r.presetCode = vendor.text;
        r.paymentDate = DM_db_shiire->CALC_KESSAI_DATE(vendor.id, today.year(), today.month());
    }
    if (month.on) {
        r.presetDate = QDate(month.year, month.month, 1);
        if (withVendor)
            r.paymentDate = DM_db_shiire->CALC_KESSAI_DATE(vendor.id, month.year, month.month);
    }
    return r;
}

bool open(QWidget* parent, const ScreenContext::SlipOpenRequest& request)
{
    Screen::BusyCursor busy;
    return ScreenContext::openSlip(ScreenContext::SlipKind::Payment, parent, request);
}

const QString& deleteFailure()
{
    static const QString t = u"支払伝票削除に失敗しました。"_s;
    return t;
}

ScreenBase::SlipDeletion deletion(const QString& kesGroupId, const QDate& date, QString question,
                                  std::function<void()> reread)
{
    // The id is captured by value, so the deletion keeps its slip even if the list moves to
    // another row or is closed meanwhile. The reread callback takes no account of the SlipDeleted
    // value it is given.
    return {.date = date,
            .question = std::move(question),
            .remove = [kesGroupId] { return DM_db_shiire->KESSAI_DELETE(kesGroupId); },
            .reread = [reread = std::move(reread)](ScreenBase::SlipDeleted) { reread(); },
            .failure = deleteFailure()};
}

void paintNegatives(ReportWindow& window)
{
    window.RxDBGrid1->addCellStyle([&window](int row, const GridColumn& column, GridCellStyle& st) {
        ClientDataSet& ds = window.list();
        // A paint can come while the list is closed or has fewer rows than the grid asks for; such
        // cells, and columns without a field, keep their normal look.
        const Field* f = ds.isActive() && row >= 0 && row < ds.viewRowCount() ? ds.field(column.fieldName) : nullptr;
        if (!f || (f->type() != FieldType::Double && f->type() != FieldType::Money))
            return;
        const QVariant v = ds.cellValue(row, f->index());
        // Money is compared by its raw value and needs no conversion to double; for other values
        // null is tested first, so an empty cell is not taken for a number.
        const bool negative =
            v.metaType() == QMetaType::fromType<Money>() ? v.value<Money>().raw() < 0 : !v.isNull() && v.toDouble() < 0;
        if (negative)
            st.text = Qt::red;
    });
}

}  // namespace PaymentListSlips

namespace {

ListWindow::Declaration declareFkessai(TF_kessai* self)
{
    // Runs while the base class is being initialised, before the constructor body, so this is the
    // first point at which a missing data module can be reported instead of dereferenced below.
    if (!DM_db_shiire)
        throw std::logic_error("payment list without the purchase data module");
    ListWindow::Declaration d;
    d.form = u"F_kessai"_s;
    d.caption = u"支払"_s;
    d.print.report = u"支払一覧表"_s;
    d.menuCaption = u"支払(&A)"_s;
    d.dataset = DM_db_shiire->CDS_Q_KESSAI;
    d.keyField = u"KES_GROUP_ID"_s;
    d.nameField = u"GYOSYA_NAME_S"_s;
    d.sort.summaryField = u"SORT_ID"_s;
    d.findLabel = u"仕入先名："_s;
    d.actions = ListWindow::Records | ListWindow::Conditions | ListWindow::Settings | ListWindow::Excel | ListWindow::Print |
                ListWindow::Search | ListWindow::Text;
    // The window is still under construction here, so self is only captured; the lambda must not
    // run before the constructor has finished with it.
    d.conditions = [self] { return new TF_kessai_sql(self); };
    d.refresh.mode = ListWindow::Refresh::ExecSql;
    d.refresh.loadOnce = false;
    d.hints.status = u"行ダブルクリックで支払伝票編集"_s;
    recordHints(d, u"支払伝票"_s);
    d.hints.conditions = u"表示する支払伝票を絞り込みます。"_s;
    d.hints.settings = u"表示設定を行います。"_s;
    return d;
}

}  // namespace

const QString& TF_kessai::deleteQuestion()
{
    static const QString t = u"選択している支払伝票を削除してよろしいですか？"_s;
    return t;
}

TF_kessai::TF_kessai(QWidget* parent) : ReportWindow(parent, declareFkessai(this))
{
    // The flag is kept as text, "True" or "False", and a missing setting counts as true. It has to
    // be read before A_GRID_INIExecute, which decides on the kind columns by it.
    UchiwakeVisible = Settings::flagText(Settings::readFlag(*settings(), u"UchiwakeVisible"_s, true));
    paintTotals({.tinted = {}});
    // The slip number centred, the total row's name centred.
    RxDBGrid1->addCellStyle([this](int row, const GridColumn& c, GridCellStyle& st) {
        ClientDataSet& ds = list();
        if (!ds.isActive() || row < 0 || row >= ds.viewRowCount())
            return;
        // SORT_ID 1 marks the total row, the same test that onTotal() makes for the current row.
        if (c.fieldName == u"GYOSYA_NAME_S"_s && ds.cellValue(row, ds.fieldByName(u"SORT_ID"_s).index()).toInt() == 1)
            st.alignment = Qt::AlignHCenter | Qt::AlignVCenter;
    });
    PM_EDIT->addAction(A_SERCH);
    A_GRID_INI = addAction(u"A_GRID_INI"_s, QString(), QKeySequence(), &TF_kessai::A_GRID_INIExecute);
    // The kinds are read once and serve both the columns and the query, so the amount fields the
    // grid names are those the query is asked for. They must be loaded before the columns are
    // built on the next line.
    kinds_ = DM_db_shiire->KESSAI_KUBUN_LIST();
    A_GRID_INIExecute();
    CommandCheck();
}

TF_kessai::~TF_kessai()
{
    // The dataset outlives the window because the data module owns it; closing it keeps this run's
    // rows from staying behind.
    list().close();
}

TF_kessai_sql* TF_kessai::conditions() const
{
    // The cast holds because the factory in declareFkessai makes no other kind of dialog.
    return static_cast<TF_kessai_sql*>(conditionDialog());
}

void TF_kessai::FormActivate()
{
    if (state() != State::Shown && !list().isActive())
        return;
    ReportWindow::FormActivate();
}

void TF_kessai::A_GRID_INIExecute()
{
    // The columns are rebuilt from scratch at each call. With two payment kinds shown there are 5
    // + 2 + 1 = 8 columns, with the kinds hidden 6; the total amount stays last either way.
    QList<GridColumn> columns =
        keepWidths({column(u"KES_GROUP_ID"_s, u"No"_s, 70, Qt::AlignHCenter), column(u"KESSAI_DATE"_s, u"支払日"_s, 80, Qt::AlignHCenter),
                    column(u"DENPYO_Y"_s, u"年"_s, 45, Qt::AlignRight), column(u"DENPYO_M"_s, u"月"_s, 30, Qt::AlignRight),
                    column(u"GYOSYA_NAME_S"_s, u"仕入先"_s, 120)});
    if (UchiwakeVisible == u"True"_s)
        for (const auto& k : std::as_const(kinds_))
            columns << column(PaymentLists::kindField(k.first), k.second, 80, Qt::AlignRight);
    columns << column(u"KESSAI_KOMI"_s, u"合計"_s, 80, Qt::AlignRight);
    RxDBGrid1->setColumns(columns);
}

void TF_kessai::KESSAI_EXECSQL()
{
    // A failed query may leave the list closed or empty, so the count and the commands are brought
    // up to date before the error goes on to the caller.
    try {
        PaymentLists::slipList(*DM_db_shiire, conditions()->conditions(), kinds_);
    } catch (...) {
        Record_Count();
        CommandCheck();
        throw;
    }
    list().first();
}

bool TF_kessai::onTotal() const
{
    const ClientDataSet& ds = list();
    // The tests run in this order because SORT_ID can be read only from an open list with a
    // current row. A closed or empty list answers true, so the row commands stop there too.
    return !ds.isActive() || ds.isEmpty() || ds.fieldByName(u"SORT_ID"_s).asInt() == 1;
}

void TF_kessai::afterCommandCheck()
{
    const ClientDataSet& ds = list();
    const bool open = ds.isActive();
    const int n = open ? ds.recordCount() : 0;
    // A run always leaves its total row, so a run's list has rows: the row commands and printing follow the
    // run; on the total row the row commands do nothing.
    const bool rows = n > 0;
    A_INSERT->setEnabled(open);
    A_LOAD->setEnabled(rows);
    A_DELETE->setEnabled(rows);
    A_SERCH->setEnabled(rows);
    A_PRINT->setEnabled(open && printAllowed());
    A_EXCEL->setEnabled(open);
    // With the total row alone there is nothing to scroll; one slip plus the total makes two rows
    // and allows the bar.
    RxDBGrid1->setVerticalScrollBarPolicy(n > 1 ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
}

void TF_kessai::A_INSERTExecute()
{
    if (!list().isActive())
        return;
    // The number is taken before the dialog opens, since the slip is edited under it. An empty id
    // means the error box has already been shown, so nothing more is said here.
    const QString id = PaymentListSlips::reserve(this);
    if (id.isEmpty())
        return;
    const ScreenContext::SlipOpenRequest r =
        PaymentListSlips::newSlip(*conditions(), PaymentLists::SlipVendor, PaymentLists::SlipMonth, id);
    if (PaymentListSlips::open(this, r))
        rerunOn(u"KES_GROUP_ID"_s, id);
    Record_Count();
    CommandCheck();
}

void TF_kessai::A_LOADExecute()
{
    if (onTotal())
        return;
    // Only the number and the mode are filled in; the vendor and date presets belong to a new slip
    // and stay empty for a stored one.
    ScreenContext::SlipOpenRequest r;
    r.groupId = list().fieldByName(u"KES_GROUP_ID"_s).asString();
    r.kubun = ModePanel::changeText();
    if (PaymentListSlips::open(this, r))
        rerunOn(u"KES_GROUP_ID"_s, r.groupId);
}

void TF_kessai::A_DELETEExecute()
{
    if (onTotal())
        return;
    ClientDataSet& ds = list();
    // The id and date are read from the current row now, before the deletion starts. The list is
    // reread with an empty key, as the deleted slip can no longer be found.
    deleteSlip(PaymentListSlips::deletion(ds.fieldByName(u"KES_GROUP_ID"_s).asString(),
                                          ds.fieldByName(u"KESSAI_DATE"_s).asDate(), deleteQuestion(),
                                          [this] { rerunOn(u"KES_GROUP_ID"_s, {}); }));
}

void TF_kessai::A_KANKYOExecute()
{
    TF_kessai_kankyo dialog(this);
    dialog.exec();
    // After OK the flag is read back from the settings and only the columns are rebuilt. No new
    // query is needed, because KESSAI_EXECSQL passes the kinds whether they are shown or not.
    if (!dialog.COMMIT_FLG)
        return;
    UchiwakeVisible = Settings::flagText(Settings::readFlag(*settings(), u"UchiwakeVisible"_s, true));
    A_GRID_INIExecute();
}

PrintRequest TF_kessai::printRequest()
{
    // The request is made from the grid, so it starts from the columns A_GRID_INIExecute has set.
    PrintRequest r = PrintRequest::fromGrid(reportName(), *RxDBGrid1);
    r.COMMAND = u"A_KESSAI"_s;
    return r;
}
