/*
 * Edits one payment slip: a header, the payment lines by kind on the first page and the discount
 * lines on the second, held in three datasets of the purchase data module. Opening loads them
 * under KEY_ID and writes the presets of a new slip. After that, edits travel through the
 * datasets' signals: a changed vendor or month starts a short timer that recalculates the
 * purchases and the payment date, and a changed line decides which payment fields are locked.
 * KESSAI_ERROR_CHK tests the slip as a whole, and saveSlip completes sums and dates before the
 * commit. The datasets outlive the dialog, so the destructor cuts the connections.
 */
#include "Fkessai_sub.h"

#include <controls/ConditionDialog.h>
#include <controls/DBEdit.h>
#include <controls/LineFooter.h>
#include <controls/PickerRegistry.h>
#include <controls/Fcalender.h>
#include <controls/MessageBox.h>
#include <controls/MonthSpins.h>
#include <controls/ScreenContext.h>
#include <controls/ScreenSupport.h>
#include <data/DMdb_lookup.h>
#include <data/DMdb_shiire.h>
#include <data/KessaiChecks.h>
#include <data/ProjectLists.h>
#include <data/RowSums.h>
#include <dataset/ClientDataSet.h>
#include <platform/Money.h>

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QScopedValueRollback>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <stdexcept>

using namespace Qt::StringLiterals;

TF_kessai_sub* F_kessai_sub = nullptr;

namespace {

// Called while the base class is being constructed, so self is only captured for the later save
// and must not be used here.
LineEntryDialog::Lines paymentLines(TF_kessai_sub* self)
{
    LineEntryDialog::Lines l;
    l.shape.name = u"RxDBGrid3"_s;
    l.shape.hint = u"支払の区分ごとの金額を入力します。"_s;
    l.rules.keyField = u"KES_SYU_ID"_s;
    l.rules.headerFields = 0;
    l.size = QSize(757, 631);
    l.minimum = QSize(757, 400);
    l.footer.sums = {{u"合計"_s, u"SUM_KESSAI_KOMI"_s}};
    l.shape.layoutNumber = 3;
    l.rules.commands = LineGrid::GridCommand::Delete | LineGrid::GridCommand::Copy;
    l.rules.deleteQuestion = u"選択している支払を削除してよろしいですか？"_s;
    l.rules.copyAs = {{u"KES_KUBUN"_s, u"KES_KUBUN_ID"_s}};  // the kind list copies the kind itself
    l.save = [self] { return self->saveSlip(); };
    return l;
}

QString wholeYen(const QVariant& v)
{
    // Null and zero both give an empty text, so a line without tax shows a blank and not 0. Other
    // amounts are rounded to whole yen with separators: 12345.6 becomes 12,346.
    return v.isValid() && !v.isNull() && v.toDouble() != 0 ? QLocale(QLocale::English).toString(v.toDouble(), 'f', 0) : QString();
}

}  // namespace

TF_kessai_sub::TF_kessai_sub(QWidget* parent)
    : LineEntryDialog(parent,
                      {.form = u"F_kessai_sub"_s, .caption = u"支払伝票"_s, .dataset = DM_db_shiire->CDS_KES_SYU,
                       .keyField = u"KES_GROUP_ID"_s, .key = Key::Reserved,
                       .alsoOpened = {DM_db_shiire->CDS_KES_MIDASHI, DM_db_shiire->CDS_KES_NEBIKI}, .settingsGroup = u"Fkessai_sub"_s,
                       .imeKey = QKeySequence(u"Ctrl+F1"_s)},
                      paymentLines(this))
{
    setObjectName(u"F_kessai_sub"_s);
    // RxDBGrid3, A_DELETE and A_COPY are further names for objects the base has already made; no
    // second grid or action exists, so a change to one is a change to the base's.
    RxDBGrid3 = DBGrid1;
    // The base's delete and copy, on the focused grid, under the slip's names.
    A_DELETE = A_DEL_LINE;
    A_DELETE->setObjectName(u"A_DELETE"_s);
    A_COPY = A_BUF_WRITE;
    A_COPY->setObjectName(u"A_COPY"_s);
    A_SETTEI->setToolTip(u"設定を行います。"_s);
    A_SETTEI->setStatusTip(A_SETTEI->toolTip());
    PM_GRID->clear();
    PM_GRID->addAction(A_DELETE);
    // The slip number was reserved before the dialog opened, so the base is given the routine that
    // deletes the slip under that key.
    releaseKey([](const QString& key) { return DM_db_shiire->KESSAI_DELETE(key); });
    holdToFiscalStart({.date = fieldDate(DM_db_shiire->CDS_KES_MIDASHI, u"KESSAI_DATE"_s)});

    // Payment grid. Entering the kind of a line without one drops the kinds' list; Enter goes on to
    // every next cell.
    lineGrid()->column({.field = u"KES_KUBUN"_s, .caption = u"支払区分"_s, .width = 100,
                        .pickList = LineGrid::listOf(DM_db_lookup ? DM_db_lookup->CDS_T_KESSAI_KUBUN : nullptr, u"KES_KUBUN_CD"_s, u"KES_KUBUN"_s),
                        .dropDownRows = 20, .listOnEntry = true});
    // Only lines flagged MAWASHI_FLG are drawn in blue; a line with J_DENSAI_FLG alone keeps the
    // normal colour, though followKind locks both.
    auto blueOnNotes = [this](int row, GridCellStyle& st) {
        if (lineGrid()->rows().cellValue(row, u"MAWASHI_FLG"_s).toString() == u"1")
            st.text = Qt::blue;
    };
    // The same button opens one of two lists, depending on the current line's flags. MAWASHI_FLG
    // is tested first and wins if both are set; a line with neither flag opens nothing.
    lineGrid()->column({.field = u"N_SYU_ID"_s, .caption = u"入金No"_s, .width = 70, .alignment = Qt::AlignRight, .picker = [this] {
                            if (lineGrid()->rows().cellValue(lines().currentRow(), u"MAWASHI_FLG"_s).toString() == u"1")
                                A_UKETE_LISTExecute();
                            else if (lineGrid()->rows().cellValue(lines().currentRow(), u"J_DENSAI_FLG"_s).toString() == u"1")
                                A_DENSAI_LISTExecute();
                        }});
    lineGrid()->column({.field = u"TEGATA_NO"_s, .caption = u"記録番号"_s, .width = 150, .draw = blueOnNotes});
    lineGrid()->column({.field = u"TEGATA_KIJITSU"_s, .caption = u"期日"_s, .width = 80, .alignment = Qt::AlignHCenter,
                        .picker = [this] { A_TEGATA_KIJITSUExecute(); }, .draw = blueOnNotes});
    lineGrid()->column({.field = u"KESSAI_KOMI"_s, .caption = u"金額"_s, .width = 80, .alignment = Qt::AlignRight, .draw = blueOnNotes});
    lineGrid()->column({.field = u"BIKOU"_s, .caption = u"備考"_s, .width = 400, .ime = Ime::Open});

    // The payment lines become page 0 and createDiscountPage adds the discounts as page 1.
    // firstShow and KESSAI_ERROR_CHK switch pages by these numbers, so the order must stay.
    PageControl1 = linePages(u"支払内訳(&S)"_s);
    TS_SHIHARAI = PageControl1->widget(0);
    TS_SHIHARAI->setObjectName(u"TS_SHIHARAI"_s);
    createHeader();
    createDiscountPage();

    Timer1 = new QTimer(this);
    Timer1->setObjectName(u"Timer1"_s);
    // Starting a running timer begins its 200 ms again. Three clicks on the month arrow in quick
    // succession therefore lead to one recalculation, after the last one.
    Timer1->setInterval(200);
    Timer1->setSingleShot(true);
    connect(Timer1, &QTimer::timeout, this, [this] { guard([this] { Timer1Timer(); }); });

    // Qt calls directly connected slots in the order of connection, so headerChanged has done its
    // follow-up work before showFigures fills the boxes.
    connect(&header(), &ClientDataSet::cellChanged, this, [this](int, int fieldIndex) { headerChanged(fieldIndex); });
    connect(&header(), &ClientDataSet::cellChanged, this, &TF_kessai_sub::showFigures);
    connect(&header(), &ClientDataSet::reset, this, &TF_kessai_sub::showFigures);
    // A line's flags depend on its payment kind, so the locks are set anew when the kind id
    // changes, and also when another line becomes current.
    connect(&lines(), &ClientDataSet::cellChanged, this, [this](int, int fieldIndex) {
        const Field* f = lines().isActive() ? lines().field(fieldIndex) : nullptr;
        if (f && f->name() == u"KES_KUBUN_ID")
            followKind();
    });
    connect(&lines(), &ClientDataSet::currentChanged, this, [this](int) { followKind(); });
    startFocus(E_GYOSYA_CD);
}

TF_kessai_sub::~TF_kessai_sub()
{
    // Both datasets belong to the data module and can still send signals after this point, for
    // example when they are closed. Without the disconnect these would reach a dialog that is
    // already partly destroyed.
    disconnect(&header(), nullptr, this, nullptr);
    disconnect(&lines(), nullptr, this, nullptr);
    DM_db_shiire->CDS_UKETE_TMP->close();
}

ClientDataSet& TF_kessai_sub::header() const
{
    return *DM_db_shiire->CDS_KES_MIDASHI;
}

ClientDataSet& TF_kessai_sub::discounts() const
{
    return *DM_db_shiire->CDS_KES_NEBIKI;
}

// ---- layout ---------------------------------------------------------------------------------------

void TF_kessai_sub::createHeader()
{
    QGridLayout* g = headerGrid();
    auto label = [this](const QString& t) { return headerLabel(t); };
    ClientDataSet* h = &header();
    E_KES_GROUP_ID = figureBox(u"E_KES_GROUP_ID"_s, 90);
    E_GYOSYA_CD = headerEdit(u"E_GYOSYA_CD"_s, h, u"GYOSYA_ID"_s, 90, false);
    E_GYOSYA_CD->setUpperCase(true);
    ShellServices::setImeMode(E_GYOSYA_CD, imClose);
    aid(E_GYOSYA_CD, [this] { A_GYOSYA_LISTExecute(); });
    E_GYOSYA_NAME = headerEdit(u"E_GYOSYA_NAME"_s, h, u"GYOSYA_NAME_S"_s, 0, true);
    SE_Y = new QSpinBox(P_MIDASHI);
    SE_Y->setObjectName(u"SE_Y"_s);
    SE_Y->setFixedWidth(70);
    SE_M = new QSpinBox(P_MIDASHI);
    SE_M->setObjectName(u"SE_M"_s);
    SE_M->setFixedWidth(50);
    MonthSpins::setUp(SE_Y, SE_M);
    // The spin boxes are not bound to the dataset as the edits are, so this connection carries a
    // value from the box to the header field. The opposite direction is in headerChanged and
    // A_DATA_OPEN.
    auto spinTo = [this](QSpinBox* box, const QString& field) {
        connect(box, &QSpinBox::valueChanged, this, [this, box, field](int) {
            ClientDataSet& hd = header();
            if (loading_ || !hd.isActive() || hd.isEmpty())
                return;
            const Field& now = hd.fieldByName(field);
            // A box that already agrees with its field writes nothing. This ends the round trip
            // between box and field and keeps an unchanged slip from being edited.
            if (MonthSpins::isEmpty(box) ? now.isNull() : (!now.isNull() && now.asInt() == box->value()))
                return;
            guard([&] {
                // An edit is begun only from the browse state; one that is already open is carried
                // on, and the post below closes it.
                if (hd.state() == ClientDataSet::State::Browse)
                    hd.edit();
                if (MonthSpins::isEmpty(box))
                    hd.fieldByName(field).clear();
                else
                    hd.fieldByName(field).setValue(box->value());
                hd.post();
            });
        });
    };
    spinTo(SE_Y, u"DENPYO_Y"_s);
    spinTo(SE_M, u"DENPYO_M"_s);
    E_KESSAI_DATE = headerEdit(u"E_KESSAI_DATE"_s, h, u"KESSAI_DATE"_s, 110, false, Qt::AlignHCenter);
    ShellServices::setImeMode(E_KESSAI_DATE, imClose);
    aid(E_KESSAI_DATE, [this] { A_KESSAI_DATEExecute(); });
    E_KURIKOSHI_KOMI = figureBox(u"E_KURIKOSHI_KOMI"_s, 100);
    E_SHIIRE_KOMI = figureBox(u"E_SHIIRE_KOMI"_s, 100);
    E_MIHARAI_KOMI = figureBox(u"E_MIHARAI_KOMI"_s, 100);

    g->addWidget(label(u"No"_s), 0, 0);
    g->addWidget(E_KES_GROUP_ID, 0, 1);
    g->addWidget(label(u"前月繰越"_s), 0, 4);
    g->addWidget(E_KURIKOSHI_KOMI, 0, 5);
    g->addWidget(label(u"仕入先"_s), 1, 0);
    g->addWidget(E_GYOSYA_CD, 1, 1);
    g->addWidget(E_GYOSYA_NAME, 1, 2, 1, 2);
    g->addWidget(label(u"仕入金額"_s), 1, 4);
    g->addWidget(E_SHIIRE_KOMI, 1, 5);
    auto* month = new QHBoxLayout;
    month->setSpacing(4);
    month->addWidget(SE_Y);
    month->addWidget(new QLabel(u"年"_s, P_MIDASHI));
    month->addWidget(SE_M);
    month->addWidget(new QLabel(u"月分"_s, P_MIDASHI));
    month->addStretch(1);
    g->addWidget(label(u"仕入年月"_s), 2, 0);
    g->addLayout(month, 2, 1, 1, 3);
    g->addWidget(label(u"未払合計"_s), 2, 4);
    g->addWidget(E_MIHARAI_KOMI, 2, 5);
    g->addWidget(label(u"支払日"_s), 3, 0);
    g->addWidget(E_KESSAI_DATE, 3, 1);
    g->setColumnStretch(3, 1);
    // Tab goes from the vendor through year and month to the payment date, the order in which the
    // values depend on each other.
    setTabOrder(E_GYOSYA_CD, SE_Y);
    setTabOrder(SE_Y, SE_M);
    setTabOrder(SE_M, E_KESSAI_DATE);
}

void TF_kessai_sub::createDiscountPage()
{
    LineGrid::Declaration d;
    d.shape.layoutNumber = 1;  // "<form>1.grd", beside the kind lines' "<form>3.grd"
    d.shape.name = u"RxDBGrid1"_s;
    d.shape.hint = u"値引がある場合、値引対象となる科目・工事・金額を入力します。"_s;
    d.shape.rowHeight = 34;
    d.rules.keyField = u"KES_NEBIKI_ID"_s;
    d.rules.headerFields = 0;
    // IME設定 sets the input method of the discount grid's columns.
    d.rules.commands = LineGrid::GridCommand::Delete | LineGrid::GridCommand::Copy | LineGrid::GridCommand::Ime;
    d.rules.deleteQuestion = u"選択している値引を削除してよろしいですか？"_s;
    // ① and ① − ② are the header's, recomputed by the data module as payment and discount lines post.
    auto headerFigure = [this](const char* field) {
        // The outer function returns a reader that the footer calls whenever it needs the figure.
        // It looks the header up afresh each time and gives an empty value while the slip is
        // closed. The captured pointer refers to a string literal, so it stays valid.
        return [this, field] {
            const ClientDataSet& h = header();
            return h.isActive() && !h.isEmpty() ? h.fieldByName(QString::fromLatin1(field)).value() : QVariant();
        };
    };
    // With 10,000 in the first box and 8,000 in the second, the difference is 2,000.
    // KESSAI_ERROR_CHK refuses the slip until it is zero.
    d.footer.sums = {{u"支払内訳　①"_s, u"NEBIKI_KOMI"_s, headerFigure("NEBIKI_KOMI")},
              {u"値引内訳　②"_s, u"SUM_KESSAI_KOMI"_s},
              {u"差異　①－②"_s, u"SAI"_s, headerFigure("SAI")}};
    // Two of the three figures come from the header, so the footer must also refresh when the
    // header changes and not only with the discount lines.
    d.footer.sumsFollow = {&header()};
    // The columns draw in a 12 px font under two-line rows.
    d.shape.cellStyles << [](TMultiTitleRxDBGrid*, int, const GridColumn&, GridCellStyle& st) { st.font.setPixelSize(12); };
    Discounts = addLinePage(u"値引内訳(&K)"_s, &discounts(), d);
    TS_NEBIKI = Discounts->widget()->parentWidget();
    TS_NEBIKI->setObjectName(u"TS_NEBIKI"_s);
    RxDBGrid1 = Discounts->grid();
    Discounts->setPopup(PM_GRID);
    // The cell's field holds an id, but the drawing shows the code in the normal text colour and
    // the name below it in blue. Both are read from the row being painted, which need not be the
    // current one.
    auto twoLines = [this](const char* code, const char* name) {
        return [this, code, name](int row, GridCellStyle& st) {
            st.content = Discounts->rows().cellText(row, QString::fromLatin1(code));
            st.firstLineColor = RxDBGrid1->palette().color(QPalette::Text);
            st.secondLine = Discounts->rows().cellText(row, QString::fromLatin1(name));
            st.secondLineColor = Qt::blue;
        };
    };
    const Qt::Alignment right = Qt::AlignRight;
    Discounts->column({.field = u"HOJO_KAMOKU_ID"_s, .caption = u"補助科目"_s, .width = 89, .picker = [this] { A_HOJO_KAMOKU_LISTExecute(); },
                       .ime = Ime::Configurable, .imeLabel = u"補助科目(&A)"_s, .draw = twoLines("HOJO_KAMOKU_CD", "HOJO_KAMOKU_NAME")});
    Discounts->column({.field = u"KOJI_ID"_s, .caption = u"工事名"_s, .width = 125, .picker = [this] { A_KOJI_LISTExecute(); },
                       .ime = Ime::Configurable, .imeLabel = u"工事名(&B)"_s, .draw = twoLines("KOJI_CD", "KOJI_NAME_S")});
    Discounts->column({.field = u"KOSYU_ID"_s, .caption = u"工種"_s, .width = 95, .picker = [this] { A_KOSYU_LISTExecute(); },
                       .ime = Ime::Configurable, .imeLabel = u"工種(&C)"_s, .draw = twoLines("KOSYU_CD", "KOSYU_NAME")});
    Discounts->column({.field = u"KESSAI_KOMI"_s, .caption = u"値引金額"_s, .width = 80, .alignment = right});
    // The cell edits the tax; it shows the amount without tax (blue) above it.
    Discounts->column({.field = u"TAX"_s, .caption = u"税抜金額"_s, .width = 80, .alignment = right, .draw = [this](int row, GridCellStyle& st) {
                           st.content = wholeYen(Discounts->rows().cellValue(row, u"KESSAI"_s));
                           st.firstLineColor = Qt::blue;
                           st.secondLine = wholeYen(Discounts->rows().cellValue(row, u"TAX"_s));
                           st.secondLineColor = RxDBGrid1->palette().color(QPalette::Text);
                           st.alignment = Qt::AlignRight;
                       }});
    Discounts->column({.field = u"TAX_RITSU"_s, .caption = u"税率"_s, .width = 35, .alignment = right});
    Discounts->column({.field = u"BIKOU"_s, .caption = u"備考"_s, .width = 350, .ime = Ime::Configurable, .imeLabel = u"備考(&D)"_s});

    QHBoxLayout* foot = Discounts->footer()->row();
    foot->setSpacing(6);
    foot->insertWidget(0, new QLabel(u"値引金額"_s, Discounts->footer()));
    foot->insertStretch(1, 1);
    // The boxes are found by the names given in footer.sums above, so a name changed there must be
    // changed here as well.
    E_NEBIKI_KOMI = Discounts->footer()->box(u"NEBIKI_KOMI"_s);
    E_NEBIKI_SUM = Discounts->footer()->box(u"SUM_KESSAI_KOMI"_s);
    E_SAI = Discounts->footer()->box(u"SAI"_s);
}

bool TF_kessai_sub::discountImeOpen(const QString& field) const
{
    return Discounts->imeOpen(field);
}

// ---- loading --------------------------------------------------------------------------------------

void TF_kessai_sub::openLines()
{
    A_DATA_OPEN();
}

void TF_kessai_sub::A_DATA_OPEN()
{
    // While loading_ is set, spin box changes are not written back and headerChanged leaves the
    // tax rule alone. The rollback resets the flag on every way out, including the exception
    // below.
    const QScopedValueRollback<bool> quiet(loading_, true);
    TDM_db_shiire& m = *DM_db_shiire;
    // The dataset is shared and may still carry a sort order from earlier use; it is cleared
    // before the slip is opened.
    lines().setIndexFieldNames(QString());
    m.KESSAI_OPEN(KEY_ID);
    A_CALC_FIELD_SET();
    m.CDS_KES_SYUAfterPost();
    ClientDataSet& h = header();
    // Everything below reads or writes the header row, so a slip without one ends the opening
    // here.
    if (h.isEmpty())
        throw std::runtime_error("payment slip header missing");
    if (isNewRecord()) {
        // All presets go into one edit with a single post. An empty KEY_2 leaves the vendor as
        // KESSAI_OPEN delivered it, and an invalid KESSAI_DATE clears the field.
        h.edit();
        if (!KEY_2.isEmpty())
            h.fieldByName(u"GYOSYA_ID"_s).setValue(KEY_2);
        h.fieldByName(u"DENPYO_Y"_s).setValue(DENPYO_Y);
        h.fieldByName(u"DENPYO_M"_s).setValue(DENPYO_M);
        if (KESSAI_DATE.isValid())
            h.fieldByName(u"KESSAI_DATE"_s).setValue(QDateTime(KESSAI_DATE, QTime()));
        else
            h.fieldByName(u"KESSAI_DATE"_s).clear();
        // The rule is set by hand because headerChanged skips it while loading_ is true. An empty
        // answer is stored as null, not as an empty text.
        const QString rule = Kessai::KESSAI_TAX_KUBUN(m, KEY_2);
        if (rule.isEmpty())
            h.fieldByName(u"TAX_KUBUN"_s).clear();
        else
            h.fieldByName(u"TAX_KUBUN"_s).setValue(rule);
        h.post();
        // The figures and the vendor's payment date follow 200 ms after the show.
        Timer1->start();
    } else {
        // A stored slip gets its purchase figures at once and no timer, since Timer1Timer would
        // replace the stored payment date with a calculated one.
        A_N_SYU_ID_BUF();
        m.CALC_SHIIRE_KOMI();
    }
    {
        // A slip stored without its purchase month opens empty there; registering asks for it.
        const QSignalBlocker y(SE_Y), mo(SE_M);
        MonthSpins::show(SE_Y, SE_M, h.fieldByName(u"DENPYO_Y"_s).value(), h.fieldByName(u"DENPYO_M"_s).value());
    }
    for (DBEdit* e : P_MIDASHI->findChildren<DBEdit*>())
        e->reload();
    showFigures();
    followKind();
}

void TF_kessai_sub::A_CALC_FIELD_SET()
{
    // The data module gives every discount line its project's and work type's code and name as it
    // opens them; the lines start on the first.
    if (discounts().isActive() && !discounts().isEmpty())
        discounts().first();
}

void TF_kessai_sub::A_N_SYU_ID_BUF()
{
    DM_db_shiire->UKETE_TMP_LOAD();
    if (lines().isActive() && !lines().isEmpty())
        lines().first();
}

void TF_kessai_sub::firstShow()
{
    LineEntryDialog::firstShow();
    // A grid without its layout file fits its remark to the width its page gives it.
    const QSignalBlocker quiet(PageControl1);
    // The page has to be the current one for its grid to have its real width, so each page is
    // brought to the front before its grid is fitted. A restored layout is left alone, which keeps
    // the user's widths. Page changes send no signal meanwhile, and the payment page is in front
    // at the end.
    if (!RxDBGrid1->layoutRestored()) {
        PageControl1->setCurrentIndex(1);
        RxDBGrid1->fitColumnWithoutLayout(u"BIKOU"_s);
    }
    if (!RxDBGrid3->layoutRestored()) {
        PageControl1->setCurrentIndex(0);
        RxDBGrid3->fitColumnWithoutLayout(u"BIKOU"_s);
    }
    PageControl1->setCurrentIndex(0);
    E_GYOSYA_CD->setFocus(Qt::OtherFocusReason);
}

// ---- header ---------------------------------------------------------------------------------------

void TF_kessai_sub::headerChanged(int fieldIndex)
{
    ClientDataSet& h = header();
    const Field* f = h.isActive() ? h.field(fieldIndex) : nullptr;
    if (!f)
        return;
    const QString name = f->name();
    // The recalculation at the end of this branch is started during loading too; only the tax rule
    // is held back by loading_.
    if (name == u"GYOSYA_ID") {
        E_GYOSYA_NAME->reload();
        if (!loading_) {
            // Discounts typed from now on round by the vendor on the slip.
            const QString rule = Kessai::KESSAI_TAX_KUBUN(*DM_db_shiire, f->asString());
            // The rule is written only when it differs, for example when the new vendor rounds tax
            // in another way. Choosing a vendor with the same rule causes no further edit.
            if (h.fieldByName(u"TAX_KUBUN"_s).asString() != rule) {
                // This can run in the middle of an edit, as the vendor itself has just been set.
                // In that case the rule joins the open edit and whoever began it posts it; only an
                // edit begun here is posted here.
                const bool browsing = h.state() == ClientDataSet::State::Browse;
                if (browsing)
                    h.edit();
                if (rule.isEmpty())
                    h.fieldByName(u"TAX_KUBUN"_s).clear();
                else
                    h.fieldByName(u"TAX_KUBUN"_s).setValue(rule);
                if (browsing)
                    h.post();
            }
        }
        Timer1->start();
    } else if (name == u"DENPYO_Y" || name == u"DENPYO_M") {
        QSpinBox* box = name == u"DENPYO_Y" ? SE_Y : SE_M;
        // The box is touched only when it disagrees with the field: one is empty and the other is
        // not, or the numbers differ. A change made in the box itself therefore comes back without
        // effect.
        if (f->isNull() != MonthSpins::isEmpty(box) || (!f->isNull() && box->value() != f->asInt())) {
            const QSignalBlocker quiet(box);
            // The lowest value of the box stands for an empty year or month, so a null field is
            // shown by it.
            if (f->isNull())
                box->setValue(box->minimum());
            else
                box->setValue(f->asInt());
        }
        Timer1->start();
    }
}

void TF_kessai_sub::Timer1Timer()
{
    // The slip may have been closed in the 200 ms since the timer was started, so the header is
    // checked before anything is calculated.
    Timer1->stop();
    ClientDataSet& h = header();
    if (!h.isActive() || h.isEmpty())
        return;
    TDM_db_shiire& m = *DM_db_shiire;
    // The purchases are recalculated before the date, so they are up to date even when no valid
    // payment date is found and the function returns early.
    m.CALC_SHIIRE_KOMI();
    const Field& y = h.fieldByName(u"DENPYO_Y"_s);
    const Field& mo = h.fieldByName(u"DENPYO_M"_s);
    const QString vendor = h.fieldByName(u"GYOSYA_ID"_s).asString();
    // Without a complete purchase month the payment date becomes today. With vendor and 2015/3 it
    // is the date the data module calculates for that month. Either one replaces a date typed
    // earlier, so changing the vendor or the month discards a payment date entered by hand.
    const QDate paid = y.isNull() || mo.isNull() ? QDate::currentDate() : m.CALC_KESSAI_DATE(vendor, y.asInt(), mo.asInt());
    if (!paid.isValid())
        return;
    // An edit that is already open is continued, but unlike in headerChanged it is posted here in
    // either case.
    if (h.state() == ClientDataSet::State::Browse)
        h.edit();
    h.fieldByName(u"KESSAI_DATE"_s).setValue(QDateTime(paid, QTime()));
    h.post();
    E_KESSAI_DATE->reload();
    showFigures();
}

void TF_kessai_sub::A_GYOSYA_LISTExecute()
{
    // Text still in the edit is written to the record first, so the picker starts from what was
    // just typed. The field stores the id, and its display text serves as the code to search for.
    E_GYOSYA_CD->updateRecord();
    const QString code = header().fieldByName(u"GYOSYA_ID"_s).displayText().trimmed().toUpper();
    const QString id = PickerRegistry::instance().pickValue(PickerKind::GyosyaList, code, u"GYOSYA_ID"_s, {.partners = PickerScope::Partners::Suppliers});
    // An empty id means nothing was chosen; the vendor on the slip then stays as it is.
    if (!id.isEmpty())
        storePicked(E_GYOSYA_CD, u"GYOSYA_ID"_s, id, {E_GYOSYA_NAME});
}

void TF_kessai_sub::A_KESSAI_DATEExecute()
{
    E_KESSAI_DATE->updateRecord();
    // The calendar opens on the slip's date, or on today while the slip has none. Closing it
    // without a choice stores nothing.
    const QDate preset = header().fieldByName(u"KESSAI_DATE"_s).asDate();
    if (const auto d = TF_calendar::pick(u"支払日"_s, preset.isValid() ? preset : QDate::currentDate(), this))
        storePicked(E_KESSAI_DATE, u"KESSAI_DATE"_s, QDateTime(*d, QTime()));
}

void TF_kessai_sub::showFigures()
{
    // The boxes are plain edits without a binding, so they are filled after each header change.
    // With a closed or empty header they are blanked, and no figures of an earlier slip remain.
    ClientDataSet& h = header();
    const bool open = h.isActive() && !h.isEmpty();
    auto put = [&](QLineEdit* box, const char* field) {
        box->setText(open ? h.fieldByName(QString::fromLatin1(field)).displayText() : QString());
    };
    put(E_KES_GROUP_ID, "KES_GROUP_ID");
    put(E_KURIKOSHI_KOMI, "KURIKOSHI_KOMI");
    put(E_SHIIRE_KOMI, "SHIIRE_KOMI");
    put(E_MIHARAI_KOMI, "MIHARAI_KOMI");
}

// ---- payment lines --------------------------------------------------------------------------------

void TF_kessai_sub::followKind()
{
    ClientDataSet& ds = lines();
    if (!ds.isActive())
        return;
    // Read-only is set on the field and so holds for the whole column, not for one row. It
    // therefore has to follow the current line: moving from a line with a held note to a cash line
    // unlocks number, due date and amount again. An empty list counts as not held.
    const bool held = !ds.isEmpty() && (ds.fieldByName(u"MAWASHI_FLG"_s).asString() == u"1" ||
                                        ds.fieldByName(u"J_DENSAI_FLG"_s).asString() == u"1");
    // A passed-on instrument's number, due date and amount come from its receipt line only.
    for (const char* f : {"TEGATA_NO", "TEGATA_KIJITSU", "KESSAI_KOMI"})
        ds.fieldByName(QString::fromLatin1(f)).setReadOnly(held);
    // The blue text depends on the line's flags, which may just have changed, so the grid is
    // painted again.
    RxDBGrid3->viewport()->update();
}

void TF_kessai_sub::pickNote(bool densai)
{
    ClientDataSet& ds = lines();
    if (!ds.isActive() || ds.isEmpty())
        return;
    if (ds.fieldByName(densai ? u"J_DENSAI_FLG"_s : u"MAWASHI_FLG"_s).asString().isEmpty())
        return;
    const QDate paid = header().fieldByName(u"KESSAI_DATE"_s).asDate();
    // The notes received up to the payment date.
    const QDate upTo = paid.isValid() ? paid : QDate::currentDate();
    std::unique_ptr<Picker> picker =
        PickerRegistry::instance().pick(densai ? PickerKind::DensaiList : PickerKind::UketeList, QString(), {.upTo = upTo});
    // Nothing is written unless a note was chosen, so closing the list leaves the line as it was.
    if (!picker || picker->chosenValue(u"N_SYU_ID"_s).isNull())
        return;
    // The cell editor is closed before the values beneath it change, so the grid does not go on
    // showing an editor with the old content.
    lineGrid()->dropEditor();
    if (ds.state() == ClientDataSet::State::Browse)
        ds.edit();
    // Number, due date and amount are taken over together, so they match the chosen receipt line.
    // The remark is overwritten as well, with the customer's name. The line is not posted here.
    ds.fieldByName(u"N_SYU_ID"_s).setValue(picker->chosenValue(u"N_SYU_ID"_s));
    ds.fieldByName(u"TEGATA_NO"_s).setValue(picker->chosenValue(u"TEGATA_NO"_s));
    ds.fieldByName(u"TEGATA_KIJITSU"_s).setValue(picker->chosenValue(u"TEGATA_KIJITSU"_s));
    ds.fieldByName(u"KESSAI_KOMI"_s).setValue(picker->chosenValue(u"NYUKIN_KOMI"_s));
    ds.fieldByName(u"BIKOU"_s).setValue(picker->chosenValue(u"CUST_NAME_S"_s));
    // The picker is destroyed before the focus is set, so that its closing cannot take the focus
    // away from the grid again.
    picker.reset();
    RxDBGrid3->setFocus(Qt::OtherFocusReason);
    lineGrid()->navigation().moveToNextColumn();
}

void TF_kessai_sub::A_UKETE_LISTExecute()
{
    pickNote(false);
}

void TF_kessai_sub::A_DENSAI_LISTExecute()
{
    pickNote(true);
}

void TF_kessai_sub::A_TEGATA_KIJITSUExecute()
{
    ClientDataSet& ds = lines();
    if (!ds.isActive() || ds.isEmpty())
        return;
    // The due date of a held note comes from its receipt line, so the calendar does not open for
    // it; followKind locks the field for the same lines.
    if (ds.fieldByName(u"MAWASHI_FLG"_s).asString() == u"1" || ds.fieldByName(u"J_DENSAI_FLG"_s).asString() == u"1")
        return;
    const QDate preset = ds.fieldByName(u"TEGATA_KIJITSU"_s).asDate();
    if (const auto d = TF_calendar::pick(u"手形期日"_s, preset.isValid() ? preset : QDate::currentDate(), this))
        lineGrid()->navigation().setPicked(u"TEGATA_KIJITSU"_s, QDateTime(*d, QTime()));
}

// ---- discount lines -------------------------------------------------------------------------------

void TF_kessai_sub::A_HOJO_KAMOKU_LISTExecute()
{
    Discounts->navigation().setPicked(u"HOJO_KAMOKU_ID"_s, PickerRegistry::instance().pickValue(PickerKind::HojoKamokuList,
                                                                                 Discounts->navigation().pickStart(u"HOJO_KAMOKU_CD"_s).toUpper(),
                                                                                 u"HOJO_KAMOKU_ID"_s));
}

void TF_kessai_sub::A_KOJI_LISTExecute()
{
    Discounts->navigation().setPicked(u"KOJI_ID"_s, PickerRegistry::instance().pickValue(PickerKind::KojiList,
                                                                          Discounts->navigation().pickStart(u"KOJI_CD"_s).toUpper(),
                                                                          u"KOJI_ID"_s, PickerScope::slipProjects()));
}

void TF_kessai_sub::A_KOSYU_LISTExecute()
{
    ClientDataSet& ds = discounts();
    // The work types are offered for the project of the current discount line. Without a line the
    // project id is empty.
    const QString koji = ds.isActive() && !ds.isEmpty() ? ds.fieldByName(u"KOJI_ID"_s).asString() : QString();
    Discounts->navigation().setPicked(u"KOSYU_ID"_s, PickerRegistry::instance().pickValue(PickerKind::KosyuList,
                                                                           Discounts->navigation().pickStart(u"KOSYU_CD"_s).toUpper(),
                                                                           u"KOSYU_ID"_s, {.kojiId = koji}));
}

// ---- commands -------------------------------------------------------------------------------------

bool TF_kessai_sub::KESSAI_ERROR_CHK()
{
    // The checks run from the header through the payment lines and the difference to the single
    // discount lines, and stop at the first failure. The question about differing amounts comes
    // last, so it is asked only about a slip that is otherwise complete.
    ClientDataSet& h = header();
    TDM_db_shiire& m = *DM_db_shiire;
    if (!MonthSpins::first(SE_Y, SE_M).isValid()) {
        Msg::warn(u"仕入年月が不正です。"_s, SE_Y, this);
        return false;
    }
    if (h.fieldByName(u"KESSAI_DATE"_s).isNull()) {
        Msg::warn(u"支払日を入力してください。"_s, E_KESSAI_DATE, this);
        return false;
    }
    const QString vendor = h.fieldByName(u"GYOSYA_ID"_s).asString();
    // The vendor's record may no longer exist. Its id is then cleared and both edits are reloaded,
    // so the user sees an empty vendor when the next check asks for one. Clearing the id also
    // starts the timer through headerChanged.
    if (!Kessai::KESSAI_REF_EXISTS(m, Kessai::Ref::Vendor, vendor)) {
        if (h.state() == ClientDataSet::State::Browse)
            h.edit();
        h.fieldByName(u"GYOSYA_ID"_s).clear();
        h.post();
        E_GYOSYA_CD->reload();
        E_GYOSYA_NAME->reload();
    }
    if (h.fieldByName(u"GYOSYA_NAME_S"_s).asString().isEmpty()) {
        Msg::warn(u"仕入先を選択してください。"_s, E_GYOSYA_CD, this);
        return false;
    }
    if (lines().isEmpty()) {
        PageControl1->setCurrentIndex(0);
        Msg::warn(u"「支払内訳」を入力してください。"_s, nullptr, this);
        return false;
    }
    const Field& sai = h.fieldByName(u"SAI"_s);
    // A difference that is still null counts as matching; any other value than zero, above or
    // below, brings the discount page forward.
    if (!sai.isNull() && sai.asMoney() != Money::zero()) {
        PageControl1->setCurrentIndex(1);
        Msg::warn(u"値引金額が一致していません。"_s, nullptr, this);
        return false;
    }
    ClientDataSet& n = discounts();
    // fieldByName reads the current row, so the loop has to move the dataset's cursor. The old row
    // is kept to return to when all lines pass.
    const int here = n.currentRow();
    for (int r = 0; r < n.viewRowCount(); ++r) {
        n.setCurrentRow(r);
        // On a refusal the cursor stays on the faulty line and the discount grid gets the focus,
        // so the user can correct it at once.
        auto refuse = [&](const QString& message) {
            PageControl1->setCurrentIndex(1);
            RxDBGrid1->setFocus(Qt::OtherFocusReason);
            Msg::warn(message, nullptr, this);
            return false;
        };
        if (!Kessai::KESSAI_REF_EXISTS(m, Kessai::Ref::SubAccount, n.fieldByName(u"HOJO_KAMOKU_ID"_s).asString()))
            return refuse(u"補助科目が不正です。入力しなおしてください。"_s);
        if (!Kessai::KESSAI_REF_EXISTS(m, Kessai::Ref::Project, n.fieldByName(u"KOJI_ID"_s).asString()))
            return refuse(u"工事が不正です。入力しなおしてください。"_s);
        // The work type may be left empty and is looked up only when filled in; sub-account and
        // project are looked up for every line.
        const QString kosyu = n.fieldByName(u"KOSYU_ID"_s).asString();
        if (!kosyu.isEmpty() && !Kessai::KESSAI_REF_EXISTS(m, Kessai::Ref::WorkType, kosyu))
            return refuse(u"工種が不正です。入力しなおしてください。"_s);
    }
    if (here >= 0 && here < n.viewRowCount())
        n.setCurrentRow(here);
    // The aggregate can be null or invalid, and a missing sum is taken as zero, as are missing
    // purchases below.
    const QVariant paid = lines().aggregate(u"SUM_KESSAI_KOMI"_s);
    const Money total = paid.isValid() && !paid.isNull() ? Money(paid.toDouble()) : Money::zero();
    const Field& shiire = h.fieldByName(u"SHIIRE_KOMI"_s);
    const Money purchases = shiire.isNull() ? Money::zero() : shiire.asMoney();
    // Paying 100,000 against purchases of 108,000 is allowed, but only after the user confirms it.
    // Equal amounts pass without a question.
    if (purchases != total &&
        !Msg::ask(u"仕入金額と支払金額が異なります。\r\nこのまま登録しますか？"_s, QMessageBox::Yes, this))
        return false;
    return true;
}

bool TF_kessai_sub::saveSlip()
{
    ClientDataSet& h = header();
    // The header keeps its own totals of the payment lines, net, tax and gross. They are written
    // just before the commit, so later line edits would not be in them.
    rowsums::putSums(h, lines(), {{"SUM_KESSAI", "KESSAI"}, {"SUM_TAX", "TAX"}, {"SUM_KESSAI_KOMI", "KESSAI_KOMI"}});
    const QDate day = h.fieldByName(u"KESSAI_DATE"_s).asDate();
    // The discounts are dated to the last day of the payment month: a slip paid on 10 February
    // 2015 gives 28 February 2015. This needs a valid payment date, which is why KESSAI_ERROR_CHK
    // refuses an empty one.
    const QDate monthEnd(day.year(), day.month(), day.daysInMonth());
    ClientDataSet& n = discounts();
    if (!n.isEmpty()) {
        const int here = n.currentRow();
        // Each line is posted by itself, as edit and post work on the current row. The date is set
        // at each save, so it also follows a payment date changed since the last one.
        for (int r = 0; r < n.viewRowCount(); ++r) {
            n.setCurrentRow(r);
            n.edit();
            n.fieldByName(u"SYUKEI_DATE"_s).setValue(QDateTime(monthEnd, QTime()));
            n.post();
        }
        // The clamp puts the cursor on an existing row even if there was no current one before;
        // the list is not empty here, so the upper bound is valid.
        n.setCurrentRow(std::clamp(here, 0, n.viewRowCount() - 1));
    }
    return DM_db_shiire->KESSAI_COMMIT();  // a receipt line taken meanwhile throws ApplyConflict
}

void TF_kessai_sub::done(int result)
{
    // A recalculation still waiting would edit and post the header after the dialog has ended, so
    // the timer is stopped first, whether the slip was registered or cancelled.
    Timer1->stop();
    LineEntryDialog::done(result);
}
