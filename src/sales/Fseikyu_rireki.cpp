/*
 * Shows stored invoices as a table that is filled once and painted cell by cell. The first show
 * sets the heading and runs A_GRIDExecute, which asks the sales data module for the rows and puts
 * plain texts into the cells. RirekiDelegate then derives colour, alignment and border lines from
 * a cell's position and text alone, so filling and painting must agree on the row numbers. The
 * caller has to set K_ID, KOJI_ID, K_CD and K_NAME before the window is shown, because they are
 * read at that moment.
 */
#include "Fseikyu_rireki.h"

#include <controls/ScreenContext.h>
#include <data/DMdb_uriage.h>
#include <platform/Colors.h>

#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QShowEvent>
#include <QStatusBar>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QTextOption>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The row numbers are shared by the painter and A_GRIDExecute. A row added or moved means changing
// these constants, the titles, the set calls and the literal rows 2, 5 and 7 in paint together.
constexpr int kRirekiRows = 10;
constexpr int kRirekiRemarkRow = 9;
constexpr int kRirekiNetRow = 8;

QColor rirekiColour(TColor c)
{
    return Colors::toQColor(c);
}

// Every cell painted by the rules of the history: titles on the title rirekiColour, the net row and the
// total column read-only, the rows of typed amounts white, the computed ones on the grid rirekiColour.
class RirekiDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Draws the whole cell itself without calling the base class, so a selection has no highlight
    // of its own and the focus frame has to be drawn here.
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const auto& s = ScreenContext::settings();
        const int row = index.row(), col = index.column();
        // The total column has no fixed number, since the column count grows with the invoices; it
        // is taken from the model on each paint.
        const int last = index.model()->columnCount() - 1;
        const QRect r = option.rect;
        const QString text = index.data().toString();
        const bool fixed = row == 0 || col == 0;
        QColor back = Qt::white;
        // The order of the tests decides where the rules overlap: titles come first, and the
        // remark row is tested before the total column, so the remark cell under the total stays
        // white.
        if (fixed)
            back = rirekiColour(s.TitleColor);
        else if (row == kRirekiRemarkRow)
            back = Qt::white;
        else if (col == last || row == kRirekiNetRow)
            back = rirekiColour(s.ReadOnlyColor);
        else if (row == 2 || row == 5)
            back = Qt::white;
        else
            back = rirekiColour(s.GridColor);
        p->save();
        p->fillRect(r, back);
        QColor fore = option.palette.color(QPalette::Text);
        // Red depends on the first character of the text, so a remark that begins with a minus
        // turns red too. Title cells are decided before that and keep the title font colour.
        if (fixed)
            fore = rirekiColour(s.TitleFontColor);
        else if (text.startsWith(u'-') || text.startsWith(u"※"))
            fore = Qt::red;
        p->setPen(fore);
        if (row == 0)
            p->drawText(r.adjusted(0, 3, 0, 0), Qt::AlignHCenter | Qt::AlignTop, text);
        else if (col == 0)
            p->drawText(r.adjusted(2, 3, 0, 0), Qt::AlignLeft | Qt::AlignTop, text);
        else if (row == kRirekiRemarkRow)
            p->drawText(r.adjusted(4, 2, -2, -2), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text);
        else
            p->drawText(r.adjusted(0, 3, -2, 0), Qt::AlignRight | Qt::AlignTop, text);
        // Lines in the panel border rirekiColour.
        p->setPen(rirekiColour(s.PanelBorderColor));
        // Among the invoice cells only rows 7, 8 and 9 get a line below; rows 1 to 6 run together
        // as one block.
        const bool bottom = fixed || row >= 7;
        if (row == 0)
            p->drawLine(r.topLeft(), r.topRight());
        if (bottom)
            p->drawLine(r.bottomLeft(), r.bottomRight());
        // Column 0 counts as fixed, so its right edge separates the titles from the first invoice;
        // between the invoice columns only row 0 has vertical lines.
        if (fixed || col == last)
            p->drawLine(r.topRight(), r.bottomRight());
        if (col == 0)
            p->drawLine(r.topLeft(), r.bottomLeft());
        if (option.state & QStyle::State_HasFocus) {
            p->setPen(QPen(option.palette.color(QPalette::Text), 1, Qt::DotLine));
            p->drawRect(r.adjusted(1, 1, -2, -2));
        }
        p->restore();
    }
};

// A null amount is shown as "0" rather than as an empty cell; the progress rate goes through here
// as well before its "%" is added.
QString rirekiAmount(Money m)
{
    return m.isNull() ? u"0"_s : m.toGroupedString(0);
}

}  // namespace

TF_seikyu_rireki::TF_seikyu_rireki(QWidget* parent) : QDialog(parent), ScreenBase(this, u"Fseikyu_rireki"_s)
{
    setObjectName(u"F_seikyu_rireki"_s);
    setWindowTitle(u"請求履歴"_s);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMaximizeButtonHint);
    setSizeGripEnabled(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 0);
    L_K_NAME = new QLabel(this);
    L_K_NAME->setObjectName(u"L_K_NAME"_s);
    layout->addWidget(L_K_NAME);
    // Two columns, the titles and the total, are the least the table ever has; A_GRIDExecute sets
    // the real number.
    SG_DAITYO = new QTableWidget(kRirekiRows, 2, this);
    SG_DAITYO->setObjectName(u"SG_DAITYO"_s);
    SG_DAITYO->setFrameShape(QFrame::NoFrame);
    SG_DAITYO->horizontalHeader()->hide();
    SG_DAITYO->verticalHeader()->hide();
    SG_DAITYO->setShowGrid(false);
    SG_DAITYO->setEditTriggers(QAbstractItemView::NoEditTriggers);
    SG_DAITYO->setItemDelegate(new RirekiDelegate(SG_DAITYO));
    SG_DAITYO->verticalHeader()->setDefaultSectionSize(18);
    SG_DAITYO->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    layout->addWidget(SG_DAITYO, 1);
    StatusBar1 = new QStatusBar(this);
    layout->addWidget(StatusBar1);

    // The place of the last use; the first use keeps the design size at 120, 120.
    resize(436, 327);
    // Without a stored place the size set just above is passed on, so the resize has to come
    // before this.
    const std::optional<QRect> place = Screen::readPlace(*settings(), QString());
    Screen::placeWindow(this, place ? *place : QRect(QPoint(120, 120), size()));
}

// The place is written on destruction and not on closing, so it is kept however the window was
// left.
TF_seikyu_rireki::~TF_seikyu_rireki()
{
    Screen::writePlace(*settings(), QString(), this);
}

void TF_seikyu_rireki::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A dialog gets a show event every time it is shown again; the flag keeps the invoices from
    // being read a second time.
    if (shown_)
        return;
    shown_ = true;
    L_K_NAME->setText(K_CD + u"　"_s + K_NAME);
    guard([this] { A_GRIDExecute(); });
}

void TF_seikyu_rireki::A_GRIDExecute()
{
    SG_DAITYO->setEnabled(false);
    // Without the data module the list is empty; the table then has the titles and a total of 0.
    const auto rows = DM_db_uriage ? DM_db_uriage->SEIKYU_RIREKI(K_ID, KOJI_ID) : std::vector<TDM_db_uriage::SeikyuRireki>{};
    const int n = int(rows.size());
    SG_DAITYO->clearContents();
    SG_DAITYO->setRowCount(kRirekiRows);
    // One column for the titles and one for the total are added: three invoices give five columns,
    // with the invoices in 1 to 3 and the total in 4.
    SG_DAITYO->setColumnCount(n + 2);
    SG_DAITYO->setColumnWidth(0, 88);
    for (int c = 1; c < n + 2; ++c)
        SG_DAITYO->setColumnWidth(c, 85);
    SG_DAITYO->setRowHeight(kRirekiRemarkRow, 60);
    auto set = [this](int row, int col, const QString& text) { SG_DAITYO->setItem(row, col, new QTableWidgetItem(text)); };
    // One title for each row, in the order of the set calls below; the list must hold kRirekiRows
    // entries, as at(r) does not allow an index beyond the end.
    const QStringList titles{QString(),         u" 請求日"_s,  u" 出来高累計"_s,   u" 出来高（％）"_s, u" 上記の N ％"_s,
                             u" 既収金"_s,      u" 金額差引"_s, u" 今回請求金額"_s, u" 実質請求額"_s,  u" 備考"_s};
    for (int r = 0; r < kRirekiRows; ++r)
        set(r, 0, titles.at(r));
    Money total = Money::zero();
    for (int k = 1; k <= n; ++k) {
        // Invoices count from 0 and their columns from 1, so column k shows rows[k - 1].
        const auto& v = rows[size_t(k - 1)];
        set(0, k, u"第 %1 回"_s.arg(k));
        set(1, k, v.seikyuDate.toString(u"yyyy/MM/dd"_s));
        set(2, k, rirekiAmount(v.dekidaka));
        set(3, k, rirekiAmount(v.dekidakaRitsu) + u"%"_s);
        set(4, k, rirekiAmount(v.dekidakaPerKin));
        set(5, k, rirekiAmount(v.kisyuKin));
        set(6, k, rirekiAmount(v.sashihikiKin));
        set(7, k, rirekiAmount(v.gSSyokei));
        set(8, k, rirekiAmount(v.sSyokei));
        set(9, k, v.bikou2);
        // Only the net amounts are summed, and a null counts as zero: 100, null and 250 give 350.
        total += v.sSyokei.orZero();
    }
    set(0, n + 1, u"累　計"_s);
    set(8, n + 1, rirekiAmount(total));
    // The fixed first row holds the columns' titles; the grid's own (hidden) header names them too,
    // for whatever reads a column by its title.
    for (int c = 0; c < n + 2; ++c)
        SG_DAITYO->setHorizontalHeaderItem(c, new QTableWidgetItem(SG_DAITYO->item(0, c) ? SG_DAITYO->item(0, c)->text() : QString()));
    SG_DAITYO->setEnabled(true);
}
