/*
 * Edits the issue lines drawn from one receipt line and shows that receipt with its received,
 * issued and remaining figures. The shared line-entry dialog supplies the grid, the modes and the
 * saving; this code gives it the columns, the rules and the hooks. Receipt and lines are two data
 * sets of the purchase data module, which has to exist before the dialog is built. Changes in
 * either start a timer that redraws the figures. openIssueSlip() runs the dialog modally, and
 * registerIssueSlip() makes it available to other screens by slip kind.
 */
#include "Fsyukko_sub.h"

#include <controls/Fcalender.h>
#include <controls/FormRows.h>
#include <controls/LineNavigation.h>
#include <controls/MessageBox.h>
#include <controls/PickerRegistry.h>
#include <controls/ScreenContext.h>
#include <controls/ShellServices.h>
#include <data/CodeEntry.h>
#include <data/DMdb_shiire.h>
#include <data/ProjectLists.h>
#include <data/SlipRules.h>

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolBar>

#include <optional>

namespace {

using namespace Qt::StringLiterals;

QLineEdit* readOnlyBox(QWidget* parent, const QString& name, int width, Qt::Alignment align = Qt::AlignLeft)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    FormRows::readOnlyLook(e);
    e->setAlignment(align);
    // A width of 0 leaves the size to the layout.
    if (width > 0)
        e->setFixedWidth(width);
    return e;
}

LineEntryDialog::Lines issueLines()
{
    LineEntryDialog::Lines l;
    l.rules.headerFields = 0;
    // An issue slip has no inserted lines, subtotals, check marks or line moves.
    l.rules.commands = LineGrid::GridCommand::Delete | LineGrid::GridCommand::Copy | LineGrid::GridCommand::Ime;
    // Wide enough for the receipt's header row (quantity to amount) and every issue column.
    l.size = QSize(760, 660);
    l.minimum = QSize(760, 444);
    l.rules.calcStop = [](bool on) { DM_db_shiire->SetCALC_STOP(on); };
    // Returns the reason why a line may not be deleted, or empty text to allow it. A line whose
    // INI_DATE lies before the start of the fiscal year is kept: with a start of 2015/04/01,
    // 2015/03/31 is refused and 2015/04/01 passes. The test is skipped when either date is
    // missing.
    l.rules.deleteGuard = [](const ClientDataSet& r) {
        const QDate ini = r.fieldByName(u"INI_DATE"_s).asDate();
        const QDate kisyu = ScreenContext::fiscalStart();
        if (ini.isValid() && kisyu.isValid() && ini < kisyu)
            return ShellServices::kisyuMessage(kisyu);
        // A line with an issue slip number of its own has been issued from in turn, so those
        // issues have to go first.
        if (!r.fieldByName(u"SYUKKO_DENPYO_GROUP_ID"_s).asString().isEmpty())
            return u"この出庫にはさらに出庫データがあるので削除できません。\r\n削除する場合は先に該当する出庫データを削除してください。"_s;
        return QString();
    };
    // Before saving, a work type that fails KOSYU_ID_CHK is cleared on the current line. The
    // edit() and post() around it make the change part of what is saved.
    l.beforeSaveLines = [](ClientDataSet& ds) {
        if (ds.isEmpty() || DM_db_shiire->KOSYU_ID_CHK(ds))
            return;
        ds.edit();
        ds.fieldByName(u"KOSYU_ID"_s).clear();
        ds.post();
    };
    // Reacts to the work type alone. A copied one that fails the same check as before saving is
    // emptied at once, so the user sees it while still on the line.
    l.rules.afterCopy = [](ClientDataSet& ds, const QString& field) {
        if (field == u"KOSYU_ID" && !DM_db_shiire->KOSYU_ID_CHK(ds))
            ds.fieldByName(u"KOSYU_ID"_s).clear();
    };
    l.save = [] { return DM_db_shiire->SYUKKO_COMMIT(); };
    return l;
}

}  // namespace

const QString& TF_syukko_sub::overIssued()
{
    static const QString s = u"出庫金額が仕入金額を超えています。"_s;
    return s;
}

// The base class receives the module's CDS_SYUKKO here, and the destructor still uses the module,
// so it must outlive the dialog.
TF_syukko_sub::TF_syukko_sub(QWidget* parent)
    : LineEntryDialog(parent,
                      {.form = u"F_syukko_sub"_s, .caption = u"出庫伝票"_s, .dataset = DM_db_shiire->CDS_SYUKKO,
                       .settingsGroup = u"Fsyukko_sub"_s, .imeKey = QKeySequence(u"Ctrl+F1"_s)},
                      issueLines())
{
    setObjectName(u"F_syukko_sub"_s);
    A_LIST->setText(u"リスト"_s);

    // Makes the drawing routine for a column that stores an id: the code on the first line, the
    // name in blue below it. The routine keeps the two char pointers, not copies, so pass string
    // literals.
    auto twoLine = [this](const char* code, const char* name) {
        return [this, code, name](int row, GridCellStyle& st) {
            st.content = lineGrid()->rows().cellText(row, QString::fromLatin1(code));
            st.secondLine = lineGrid()->rows().cellText(row, QString::fromLatin1(name));
            st.secondLineColor = Qt::blue;
        };
    };
    lineGrid()->column({.field = u"NOHIN_DATE"_s, .caption = u"出庫日"_s, .width = 84, .alignment = Qt::AlignHCenter,
                        .picker = [this] { pickCalendar(); }});
    lineGrid()->column({.field = u"KOJI_ID"_s, .caption = u"工事名"_s, .width = 150, .picker = [this] { pickCode(u"KOJI_ID"_s, int(PickerKind::KojiList)); },
                        .ime = Ime::Configurable, .imeLabel = u"工事名(&D)"_s, .draw = twoLine("KOJI_CD", "KOJI_NAME_S")});
    lineGrid()->column({.field = u"KOSYU_ID"_s, .caption = u"工種"_s, .width = 110, .picker = [this] { pickCode(u"KOSYU_ID"_s, int(PickerKind::KosyuList)); },
                        .ime = Ime::Configurable, .imeLabel = u"工種(&E)"_s, .draw = twoLine("KOSYU_CD", "KOSYU_NAME")});
    lineGrid()->column({.field = u"NOHINSAKI_ID"_s, .caption = u"納品先"_s, .width = 110,
                        .picker = [this] { pickCode(u"NOHINSAKI_ID"_s, int(PickerKind::NohinsakiList)); }, .ime = Ime::Configurable,
                        .imeLabel = u"納品先(&F)"_s, .draw = twoLine("NOHINSAKI_CD", "NOHINSAKI_NAME")});
    lineGrid()->column({u"SU"_s, u"数量"_s, 60, Qt::AlignRight});
    // Unit, unit price and amount are read-only; the user enters the date, project, work type,
    // place and quantity.
    LineColumn tani{u"TANI"_s, u"単位"_s, 40};
    tani.readOnly = true;
    tani.draw = [](int, GridCellStyle& st) { st.text = Qt::blue; };
    lineGrid()->column(tani);
    LineColumn tanka{u"TANKA"_s, u"単価"_s, 70, Qt::AlignRight};
    tanka.readOnly = true;
    lineGrid()->column(tanka);
    LineColumn kingaku{u"KINGAKU"_s, u"出庫金額"_s, 80, Qt::AlignRight};
    kingaku.readOnly = true;
    // A negative amount is drawn in red; other amounts and empty cells are blue.
    kingaku.draw = [this](int row, GridCellStyle& st) {
        const QVariant v = lineGrid()->rows().cellValue(row, u"KINGAKU"_s);
        st.text = v.isValid() && v.toDouble() < 0 ? QColor(Qt::red) : QColor(Qt::blue);
    };
    lineGrid()->column(kingaku);
    // Reserved projects have no work types.
    lineGrid()->skip({u"KOSYU_ID"_s, u"KOJI_ID"_s, [](const ClientDataSet& r) { return slip::isReservedProject(r.fieldByName(u"KOJI_ID"_s).asString()); }});
    lineGrid()->skip({u"TANKA"_s, u"SU"_s});

    // Creates the boxes that showReceipt() fills. Until this has run, E_SU is null and
    // showReceipt() returns at once.
    createReceiptPanels();
    // Registering is refused while more amount is issued than was received.
    check([] {
        // Reads the receipt's remaining amount. With 10,000 received, issuing 10,000 leaves 0 and
        // passes, while 10,001 leaves -1 and is refused. A null amount passes too.
        const Field& rest = DM_db_shiire->CDS_ZAIKO->fieldByName(u"ZAIKO_KINGAKU"_s);
        if (!rest.isNull() && rest.asMoney() < Money::zero()) {
            Msg::warn(overIssued());
            return false;
        }
        return true;
    });
    // The receipt's totals follow a post only after its hooks ran: the figures are shown once the
    // change has settled.
    auto* refresh = new QTimer(this);
    refresh->setSingleShot(true);
    // With a zero interval the timer fires once control is back in the event loop. Restarting it
    // merges a burst of signals into one refresh.
    refresh->setInterval(0);
    connect(refresh, &QTimer::timeout, this, &TF_syukko_sub::showReceipt);
    auto later = [refresh] { refresh->start(); };
    for (ClientDataSet* ds : {DM_db_shiire->CDS_ZAIKO, DM_db_shiire->CDS_SYUKKO}) {
        connect(ds, &ClientDataSet::cellChanged, refresh, later);
        connect(ds, &ClientDataSet::reset, refresh, later);
        connect(ds, &ClientDataSet::rowsRemoved, refresh, later);
        connect(ds, &ClientDataSet::rowsInserted, refresh, later);
        connect(ds, &ClientDataSet::stateChanged, refresh, later);
    }
}

TF_syukko_sub::~TF_syukko_sub()
{
    // Cuts the connections made to the dialog itself before the data sets close, so closing does
    // not call into an object being destroyed. The signals for the refresh go to the timer
    // instead; starting it there merely waits for the event loop, and the timer is deleted with
    // the dialog before that.
    for (ClientDataSet* ds : {DM_db_shiire->CDS_ZAIKO, DM_db_shiire->CDS_SYUKKO})
        disconnect(ds, nullptr, this, nullptr);
    DM_db_shiire->CLOSE_SYUKKO();
}

void TF_syukko_sub::createReceiptPanels()
{
    // Installs the grid as the panel's layout, so P_MIDASHI must not have one yet.
    auto* head = new QGridLayout(P_MIDASHI);
    head->setContentsMargins(0, 0, 0, 0);
    auto caption = [this](const QString& text) {
        auto* l = new QLabel(text, P_MIDASHI);
        l->setFrameShape(QFrame::Panel);
        l->setAlignment(Qt::AlignCenter);
        l->setMinimumWidth(70);
        return l;
    };
    E_SYUKKO_NO = readOnlyBox(P_MIDASHI, u"E_SYUKKO_NO"_s, 90, Qt::AlignRight);
    E_NOHIN_DATE = readOnlyBox(P_MIDASHI, u"E_NOHIN_DATE"_s, 90, Qt::AlignHCenter);
    E_GYOSYA_NAME = readOnlyBox(P_MIDASHI, u"E_GYOSYA_NAME"_s, 0);
    E_NOHINSAKI_NAME = readOnlyBox(P_MIDASHI, u"E_NOHINSAKI_NAME"_s, 0);
    E_SAIMOKU_NAME = readOnlyBox(P_MIDASHI, u"E_SAIMOKU_NAME"_s, 0);
    E_DENPYO_BIKOU = readOnlyBox(P_MIDASHI, u"E_DENPYO_BIKOU"_s, 0);
    E_SU = readOnlyBox(P_MIDASHI, u"E_SU"_s, 80, Qt::AlignRight);
    E_TANI = readOnlyBox(P_MIDASHI, u"E_TANI"_s, 60);
    E_TANKA = readOnlyBox(P_MIDASHI, u"E_TANKA"_s, 90, Qt::AlignRight);
    E_KINGAKU = readOnlyBox(P_MIDASHI, u"E_KINGAKU"_s, 100, Qt::AlignRight);
    head->addWidget(caption(u"出庫伝票No"_s), 0, 0);
    head->addWidget(E_SYUKKO_NO, 0, 1);
    head->addWidget(caption(u"納品日"_s), 0, 2);
    head->addWidget(E_NOHIN_DATE, 0, 3);
    head->addWidget(caption(u"仕入先"_s), 1, 0);
    head->addWidget(E_GYOSYA_NAME, 1, 1, 1, 3);
    head->addWidget(caption(u"納品先"_s), 1, 4);
    head->addWidget(E_NOHINSAKI_NAME, 1, 5, 1, 3);
    head->addWidget(caption(u"摘要"_s), 2, 0);
    head->addWidget(E_SAIMOKU_NAME, 2, 1, 1, 7);
    head->addWidget(caption(u"備考"_s), 3, 0);
    head->addWidget(E_DENPYO_BIKOU, 3, 1, 1, 7);
    head->addWidget(caption(u"数量"_s), 4, 0);
    head->addWidget(E_SU, 4, 1);
    head->addWidget(caption(u"単位"_s), 4, 2);
    head->addWidget(E_TANI, 4, 3);
    head->addWidget(caption(u"単価"_s), 4, 4);
    head->addWidget(E_TANKA, 4, 5);
    head->addWidget(caption(u"仕入金額"_s), 4, 6);
    head->addWidget(E_KINGAKU, 4, 7);

    auto* foot = new QWidget(P_BOTTOM);
    foot->setObjectName(u"P_FOOTER"_s);
    auto* g = new QGridLayout(foot);
    g->setContentsMargins(0, 0, 0, 0);
    g->setSpacing(2);
    g->addWidget(new QLabel(u"数量"_s, foot), 0, 1, Qt::AlignHCenter);
    g->addWidget(new QLabel(u"金額"_s, foot), 0, 2, Qt::AlignHCenter);
    const QStringList rows{u"仕入　①"_s, u"出庫　②"_s, u"在庫　①－②"_s};
    // Holds the addresses of the member pointers, so the loop can create the boxes and store them
    // in the members. The names below must keep the same order: r = 1, c = 1 creates
    // E_SYUKKO_KINGAKU and places it in grid row 2, column 2.
    QLineEdit** boxes[3][2] = {{&E_SHIIRE_SU, &E_SHIIRE_KINGAKU}, {&E_SYUKKO_SU, &E_SYUKKO_KINGAKU}, {&E_ZAIKO_SU, &E_ZAIKO_KINGAKU}};
    const char* names[3][2] = {{"E_SHIIRE_SU", "E_SHIIRE_KINGAKU"}, {"E_SYUKKO_SU", "E_SYUKKO_KINGAKU"}, {"E_ZAIKO_SU", "E_ZAIKO_KINGAKU"}};
    for (int r = 0; r < 3; ++r) {
        g->addWidget(new QLabel(rows.at(r), foot), r + 1, 0);
        for (int c = 0; c < 2; ++c) {
            *boxes[r][c] = readOnlyBox(foot, QString::fromLatin1(names[r][c]), 100, Qt::AlignRight);
            g->addWidget(*boxes[r][c], r + 1, c + 1);
        }
    }
    // Relies on the base class having given P_BOTTOM a layout.
    P_BOTTOM->layout()->addWidget(foot);
}

void TF_syukko_sub::openLines()
{
    // DenpyoId selects the receipt, so the caller has to set it before the lines are opened.
    DM_db_shiire->OPEN_SYUKKO(DenpyoId);
    // A receipt that already has issue lines opens for change; without lines the mode stays as the
    // caller left it.
    if (!lines().isEmpty())
        P_KUBUN->setChange();
    showReceipt();
}

void TF_syukko_sub::showReceipt()
{
    ClientDataSet* z = DM_db_shiire->CDS_ZAIKO;
    // Without a receipt row or before the panels exist, the boxes keep what they show.
    if (!z->isActive() || z->isEmpty() || !E_SU)
        return;
    auto text = [z](const char* f) { return z->fieldByName(QString::fromLatin1(f)).displayText(); };
    E_SYUKKO_NO->setText(text("SYUKKO_DENPYO_GROUP_ID"));
    E_NOHIN_DATE->setText(z->fieldByName(u"NOHIN_DATE"_s).asDate().toString(u"yyyy/MM/dd"_s));
    // The vendor's name is looked for first because the data set may lack this field; its box is
    // then left as it is.
    if (z->field(u"GYOSYA_NAME_S"_s))
        E_GYOSYA_NAME->setText(text("GYOSYA_NAME_S"));
    E_NOHINSAKI_NAME->setText(text("NOHINSAKI_NAME"));
    E_SAIMOKU_NAME->setText(text("SAIMOKU_NAME"));
    E_DENPYO_BIKOU->setText(text("DENPYO_BIKOU"));
    E_SU->setText(text("SU"));
    E_TANI->setText(text("TANI"));
    E_TANKA->setText(text("TANKA"));
    E_KINGAKU->setText(text("KINGAKU"));
    // The receipt's quantity and amount appear a second time as row ① of the footer, from which
    // the issued sums in row ② are taken.
    E_SHIIRE_SU->setText(text("SU"));
    E_SHIIRE_KINGAKU->setText(text("KINGAKU"));
    ClientDataSet& ds = lines();
    // Sums of the issue lines, quantities with up to four decimals, amounts in whole yen.
    auto sum = [&ds](const QString& name, bool quantity) {
        // With the lines closed or no sum available the box is left empty and does not show 0.
        const QVariant v = ds.isActive() ? ds.aggregate(name) : QVariant();
        if (!v.isValid())
            return QString();
        QString t = Money(v.toDouble()).toGroupedString(quantity ? 4 : 0);
        // Strips the padding of the four decimals: 12.5000 becomes 12.5, and 3.0000 becomes 3. and
        // then 3. The test for a point protects the zeros of a whole number such as 100.
        if (quantity && t.contains(u'.')) {
            while (t.endsWith(u'0'))
                t.chop(1);
            if (t.endsWith(u'.'))
                t.chop(1);
        }
        return t;
    };
    E_SYUKKO_SU->setText(sum(u"SUM_SU"_s, true));
    E_SYUKKO_KINGAKU->setText(sum(u"SUM_KINGAKU"_s, false));
    E_ZAIKO_SU->setText(text("ZAIKO_SU"));
    E_ZAIKO_KINGAKU->setText(text("ZAIKO_KINGAKU"));
    auto red = [](QLineEdit* e, const Field& f) {
        QPalette p = e->palette();
        // Black is set as explicitly as red, so a box that was red returns to black once its
        // figure is no longer negative. A null figure is black.
        p.setColor(QPalette::Text, !f.isNull() && f.asMoney() < Money::zero() ? Qt::red : Qt::black);
        e->setPalette(p);
    };
    red(E_ZAIKO_SU, z->fieldByName(u"ZAIKO_SU"_s));
    red(E_ZAIKO_KINGAKU, z->fieldByName(u"ZAIKO_KINGAKU"_s));
}

void TF_syukko_sub::CANCEL_SUB()
{
    // The base class undoes the lines. The receipt is a second data set that it was not given, so
    // its changes are undone here as well.
    LineEntryDialog::CANCEL_SUB();
    if (DM_db_shiire->CDS_ZAIKO->isActive()) {
        // An edit still open is dropped first; cancelUpdates() then takes back the changes already
        // posted but not saved.
        if (DM_db_shiire->CDS_ZAIKO->state() != ClientDataSet::State::Browse)
            DM_db_shiire->CDS_ZAIKO->cancel();
        DM_db_shiire->CDS_ZAIKO->cancelUpdates();
    }
}

void TF_syukko_sub::pickCalendar()
{
    ClientDataSet& ds = lines();
    const QDate preset = ds.fieldByName(u"NOHIN_DATE"_s).asDate();
    // The calendar opens on the line's date, or on today when the line has none. Closing it
    // without a choice leaves the line unchanged.
    const std::optional<QDate> d = TF_calendar::pick(u"出庫日"_s, preset.isValid() ? preset : QDate::currentDate(), this);
    if (d)
        lineGrid()->navigation().setPicked(u"NOHIN_DATE"_s, *d);
}

void TF_syukko_sub::pickCode(const QString& field, int kind)
{
    ClientDataSet& ds = lines();
    // Anything other than the project or work type field is treated as the delivery place, so a
    // further code column needs its own branch here.
    const QString codeField = field == u"KOJI_ID" ? u"KOJI_CD"_s : field == u"KOSYU_ID" ? u"KOSYU_CD"_s : u"NOHINSAKI_CD"_s;
    const QString code = lineGrid()->navigation().pickStart(codeField).toUpper();
    PickerScope scope;
    if (PickerKind(kind) == PickerKind::KojiList)
        scope = PickerScope::slipProjects();
    // Work types belong to a project, so the list is limited to the project of the current line.
    if (PickerKind(kind) == PickerKind::KosyuList)
        scope.kojiId = ds.fieldByName(u"KOJI_ID"_s).asString();
    // Opened on the rows containing the code, as a typed code opens it.
    const std::unique_ptr<Picker> picker = PickerRegistry::instance().pick(PickerKind(kind), code, scope.narrowed());
    if (!picker)
        return;
    // The field takes the chosen id, not the code; the code and name are what the grid draws for
    // it.
    lineGrid()->navigation().setPicked(field, picker->chosenId());
}

bool openIssueSlip(QWidget* parent, const QString& receiptId, const QString& focusDenpyoId, bool change)
{
    // The busy cursor covers the building of the dialog. It is held in an optional so that it can
    // be ended before exec(), which otherwise would show it for as long as the dialog is open.
    std::optional<Screen::BusyCursor> busy(std::in_place);
    TF_syukko_sub dialog(parent);
    // Set between construction and exec(), since opening the lines reads the receipt id.
    dialog.DenpyoId = receiptId;
    dialog.FocusDenpyoId = focusDenpyoId;
    if (change)
        dialog.P_KUBUN->setChange();
    busy.reset();
    dialog.exec();
    // Tells the caller whether the dialog set COMMIT_FLG; the return value of exec() is not used.
    return dialog.COMMIT_FLG;
}

void registerIssueSlip()
{
    // Screens that name the StockIssue kind, such as the stock-issue search, reach the dialog
    // through this entry. The request's groupId is passed as the receipt id, not as an issue slip
    // number. A kubun other than the change text leaves the dialog in its initial mode until
    // openLines() finds existing lines.
    ScreenContext::setSlipOpener(ScreenContext::SlipKind::StockIssue,
                                 [](QWidget* parent, const ScreenContext::SlipOpenRequest& r) {
                                     return openIssueSlip(parent, r.groupId, r.focusDenpyoId, r.kubun == ModePanel::changeText());
                                 });
}
