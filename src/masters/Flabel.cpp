/*
 * Edits the measures of a label sheet held in CDS_LABEL and passes them on to a print request. The
 * constructor opens the dataset and binds the fields to it, and readValues selects the font size,
 * which is not bound. On commit, commitChecks moves typed text into the record, posts it, tests
 * that the labels fit the page and saves; any other ending goes through revert. A posted record is
 * still unsaved, so it can be undone until the save succeeds.
 */
#include "Flabel.h"

#include <controls/DBEdit.h>
#include <controls/FormRows.h>
#include <controls/MessageBox.h>
#include <controls/PrintRequest.h>
#include <controls/ScreenContext.h>
#include <controls/ScreenSupport.h>
#include <controls/ShellServices.h>
#include <data/DMdb_m.h>
#include <dataset/ClientDataSet.h>
#include <dataset/SaveBatch.h>
#include <platform/Money.h>

#include <QComboBox>
#include <QDebug>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TF_label* F_label = nullptr;

namespace {

const QString kWidthError = u"横幅設定が正しくありません。"_s;
const QString kHeightError = u"縦幅設定が正しくありません。"_s;
const QString kInsideError = u"印刷開始位置設定が正しくありません。"_s;
const QString kFontError = u"フォントサイズが正しくありません。"_s;

// The fields completeRequest copies into the print request, under these same names.
const QStringList kFields = {u"LABEL_SIZE"_s, u"LABEL_COL"_s, u"LABEL_ROW"_s, u"LABEL_WIDTH"_s,
                             u"LABEL_HEIGHT"_s, u"TOP_MARGIN"_s, u"LEFT_MARGIN"_s, u"MIDDLE_MARGIN"_s,
                             u"WRITE_LEFT"_s, u"WRITE_TOP"_s, u"FONT_SIZE"_s};

// The drawing of a sheet of labels or of one label, with its measures named; narrow enough that
// both drawings with their captions and fields fit the dialog's 626 pixels.
class SheetPicture : public QWidget {
public:
    SheetPicture(bool whole, QWidget* parent) : QWidget(parent), whole_(whole) { setFixedSize(140, 200); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // Drawing units are pixels, not millimetres: the picture is a fixed sketch and does not
        // follow the values entered.
        const QRectF paper = whole_ ? QRectF(10, 10, 120, 170) : QRectF(5, 40, 130, 100);
        p.setPen(QPen(Qt::darkGray, 1));
        p.setBrush(Qt::white);
        p.drawRect(paper);
        p.setBrush(QColor(0xE8, 0xF0, 0xFF));
        if (whole_) {
            // Ten labels in two columns. The last one starts at x 10+12+50=72 and y 10+18+4*28=140
            // and ends at 118 and 166, inside the paper's edges at 130 and 180.
            for (int r = 0; r < 5; ++r)
                for (int c = 0; c < 2; ++c)
                    p.drawRect(QRectF(paper.left() + 12 + c * 50, paper.top() + 18 + r * 28, 46, 26));
        } else {
            p.setPen(QPen(Qt::gray, 1, Qt::DashLine));
            // The dashed frame marks the inner margins, and the sample address is drawn just
            // inside it.
            p.drawRect(paper.adjusted(14, 12, -14, -12));
            p.setPen(Qt::black);
            p.drawText(paper.adjusted(18, 14, -16, -12), Qt::AlignLeft | Qt::AlignTop, u"〒000-0000\n住所\n\n氏名　様"_s);
        }
    }

private:
    bool whole_;
};

// A NULL measure counts as zero, so an unfilled margin or gap takes no room in the page sums.
Money moneyOf(const Field& f)
{
    return f.isNull() ? Money::zero() : Money(f.asDouble());
}

}  // namespace

// The one list behind the box's entries, the value stored on a choice and the lookup in
// readValues; an index means the same size in all three.
const QStringList& TF_label::fontSizes()
{
    static const QStringList sizes = {u"6"_s, u"8"_s, u"9"_s, u"10"_s, u"11"_s, u"12"_s,
                                      u"14"_s, u"16"_s, u"18"_s, u"20"_s};
    return sizes;
}

TF_label::TF_label(QWidget* parent) : OptionDialog(parent, u"Flabel"_s, u"ラベル用紙設定"_s)
{
    setObjectName(u"F_label"_s);
    addImeModeCommand();
    ClientDataSet* ds = &sheet();
    // The destructor closes the dataset, so a later dialog opens it again here and reads the
    // stored sheet afresh.
    if (!ds->isActive())
        ds->open();

    const auto edit = [&](const char* name, const QString& field, const QString& hint) {
        auto* e = new DBEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        e->setDataField(ds, field);
        e->setToolTip(hint);
        e->setAlignment(Qt::AlignRight);
        e->setFixedWidth(70);
        // Numbers only: the input method stays closed, set on the field itself.
        ShellServices::setImeMode(e, imClose);
        return e;
    };
    // Created in the tab order.
    DBE_COL = edit("DBE_COL", u"LABEL_COL"_s, u"ラベルの列数を入力します。"_s);
    DBE_Width = edit("DBE_Width", u"LABEL_WIDTH"_s, u"ラベルの幅を入力します。"_s);
    DBE_TopMargin = edit("DBE_TopMargin", u"TOP_MARGIN"_s, u"ラベル用紙の上余白を入力します。"_s);
    DBE_Height = edit("DBE_Height", u"LABEL_HEIGHT"_s, u"ラベルの高さを入力します。"_s);
    DBE_ROW = edit("DBE_ROW", u"LABEL_ROW"_s, u"ラベルの行数を入力します。"_s);
    DBE_LeftMargin = edit("DBE_LeftMargin", u"LEFT_MARGIN"_s, u"ラベルの左余白を入力します。"_s);
    DBE_ColumnSpace = edit("DBE_ColumnSpace", u"MIDDLE_MARGIN"_s, u"ラベルとラベルの間の長さを入力します。"_s);
    DBCB_FONT_SIZE = new QComboBox(this);
    DBCB_FONT_SIZE->setObjectName(u"DBCB_FONT_SIZE"_s);
    DBCB_FONT_SIZE->setEditable(false);
    DBCB_FONT_SIZE->addItems(fontSizes());
    DBCB_FONT_SIZE->setToolTip(u"フォントサイズを選択します。"_s);
    DBCB_FONT_SIZE->setFixedWidth(70);
    ShellServices::setImeMode(DBCB_FONT_SIZE, imClose);
    DBCB_FONT_SIZE->installEventFilter(this);
    // activated is emitted only for a choice by the user, so readValues can set the index without
    // writing to the record.
    connect(DBCB_FONT_SIZE, &QComboBox::activated, this, [this](int index) {
        guard([this, index] {
            ClientDataSet& ds = sheet();
            if (ds.isEmpty())
                return;
            // Only a record at rest has to be put into edit; one already being edited keeps its
            // other pending changes.
            if (ds.state() == ClientDataSet::State::Browse)
                ds.edit();
            // Row 3 of the list, for example, is "10" and is stored as the number 10.
            ds.fieldByName(u"FONT_SIZE"_s).setValue(fontSizes().value(index).toInt());
        });
    });
    DBE_writeleft = edit("DBE_writeleft", u"WRITE_LEFT"_s, u"ラベル内の左右余白を入力します。"_s);
    DBE_writetop = edit("DBE_writetop", u"WRITE_TOP"_s, u"ラベル内の上下余白を入力します。"_s);
    DBE_SIZE = new DBEdit(this);
    DBE_SIZE->setObjectName(u"DBE_SIZE"_s);
    DBE_SIZE->setDataField(ds, u"LABEL_SIZE"_s);
    // The paper size is shown only; commitChecks passes over read-only fields when it collects the
    // typed text.
    FormRows::readOnlyLook(DBE_SIZE);
    DBE_SIZE->setFixedWidth(70);

    const auto caption = [this](const QString& text, QWidget* buddy) {
        auto* l = new QLabel(text, this);
        // Makes the caption's mnemonic and label association point at its field.
        l->setBuddy(buddy);
        // The dialog's fixed size must not squeeze a caption ("フォントサイズ") short.
        l->setMinimumWidth(l->sizeHint().width());
        return l;
    };
    auto* pictures = new QHBoxLayout;
    // 【用紙設定】: the sheet and its margins.
    auto* paper = new QVBoxLayout;
    paper->addWidget(new GradientPanel(u"【用紙設定】"_s, this));
    auto* paperRow = new QHBoxLayout;
    paperRow->addWidget(new SheetPicture(true, this));
    auto* paperGrid = new QGridLayout;
    int row = 0;
    // Listed in the order shown, which differs from the order of creation; the tab order is set
    // separately below.
    for (const auto& [text, w] : std::initializer_list<std::pair<QString, QWidget*>>{
             {u"用紙サイズ"_s, DBE_SIZE},
             {u"ラベル列数"_s, DBE_COL},
             {u"ラベル行数"_s, DBE_ROW},
             {u"上余白"_s, DBE_TopMargin},
             {u"左余白"_s, DBE_LeftMargin},
             {u"ラベル間隔"_s, DBE_ColumnSpace}}) {
        paperGrid->addWidget(caption(text, w), row, 0);
        paperGrid->addWidget(w, row++, 1);
    }
    // The stretch on the row after the last takes the spare height, so the fields stay together at
    // the top.
    paperGrid->setRowStretch(row, 1);
    paperRow->addLayout(paperGrid);
    paper->addLayout(paperRow);
    pictures->addLayout(paper);
    // 【ラベル設定】: one label, its size, inner margins and type size.
    auto* label = new QVBoxLayout;
    label->addWidget(new GradientPanel(u"【ラベル設定】"_s, this));
    auto* labelRow = new QHBoxLayout;
    labelRow->addWidget(new SheetPicture(false, this));
    auto* labelGrid = new QGridLayout;
    row = 0;
    for (const auto& [text, w] : std::initializer_list<std::pair<QString, QWidget*>>{
             {u"幅"_s, DBE_Width},
             {u"高さ"_s, DBE_Height},
             {u"左右余白"_s, DBE_writeleft},
             {u"上下余白"_s, DBE_writetop},
             {u"フォントサイズ"_s, DBCB_FONT_SIZE}}) {
        labelGrid->addWidget(caption(text, w), row, 0);
        labelGrid->addWidget(w, row++, 1);
    }
    labelGrid->addWidget(new QLabel(u"単位：mm"_s, this), row++, 0, 1, 2);
    labelGrid->setRowStretch(row, 1);
    labelRow->addLayout(labelGrid);
    label->addLayout(labelRow);
    pictures->addLayout(label);
    body()->addLayout(pictures);

    auto* range = new QGroupBox(u" 印刷範囲 "_s, this);
    range->setObjectName(u"GB_RANGE"_s);
    auto* rangeRow = new QHBoxLayout(range);
    RB_ONE = new QRadioButton(u"選択している１件(&S)"_s, range);
    RB_ONE->setObjectName(u"RB_ONE"_s);
    RB_ALL = new QRadioButton(u"すべて(&A)"_s, range);
    RB_ALL->setObjectName(u"RB_ALL"_s);
    RB_ONE->setChecked(true);
    rangeRow->addWidget(RB_ONE);
    rangeRow->addWidget(RB_ALL);
    rangeRow->addStretch();
    body()->addWidget(range);

    QWidget* order[] = {DBE_COL, DBE_Width, DBE_TopMargin, DBE_Height, DBE_ROW, DBE_LeftMargin,
                        DBE_ColumnSpace, DBCB_FONT_SIZE, DBE_writeleft, DBE_writetop, RB_ONE, RB_ALL};
    // Links each widget to the one before it. The sequence changes between the two panels, so it
    // cannot be left to the layout.
    for (size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);
    setTabOrder(RB_ALL, BB_COMMIT);
    setTabOrder(BB_COMMIT, BB_CANCEL);

    // キャンセル, Esc and the close box drop every change.
    connect(this, &QDialog::finished, this, [this](int result) {
        // Everything but an accepted result is undone, including changes that were posted by a
        // commit whose checks then failed.
        if (result != QDialog::Accepted && DM_db_m)
            revert();
    });
    // At least the size the captions and fields need side by side: a smaller fixed size lays the
    // font-size box over its caption.
    setFixedSize(sizeHint().expandedTo(QSize(626, 496)));
}

TF_label::~TF_label()
{
    // Changes never written go with the dataset.
    if (DM_db_m && sheet().isActive()) {
        // A record still being edited is cancelled first, so that closing the dataset has no open
        // edit to deal with.
        if (sheet().state() != ClientDataSet::State::Browse)
            sheet().cancel();
        sheet().close();
    }
}

// Dereferences the data module without a test, so code that can run after the module is gone
// checks DM_db_m first, as the destructor and the finished handler do.
ClientDataSet& TF_label::sheet() const
{
    return *DM_db_m->CDS_LABEL;
}

void TF_label::readValues()
{
    ClientDataSet& ds = sheet();
    // With hints switched off in the settings, the texts set during construction are removed from
    // all child widgets.
    if (ScreenContext::settings().ShowHint == false)
        for (QWidget* w : findChildren<QWidget*>())
            w->setToolTip({});
    // A stored size that is not in the list, such as 7, gives -1: the box stays blank and the
    // record keeps its 7 until a size is chosen.
    const int i = ds.isEmpty() ? -1 : fontSizes().indexOf(ds.fieldByName(u"FONT_SIZE"_s).asString());
    DBCB_FONT_SIZE->setCurrentIndex(i);
    DBE_COL->setFocus();
}

// Always returns false, so a check can show its message and fail in a single return statement.
bool TF_label::refuse(const QString& text, QWidget* field)
{
    Msg::warn(text, field, this);
    return false;
}

bool TF_label::commitChecks()
{
    ClientDataSet& ds = sheet();
    // Text still sitting in a field must reach the record before anything is read from it; a field
    // that rejects its text ends the commit.
    for (DBEdit* e : findChildren<DBEdit*>())
        if (!e->isReadOnly() && !e->updateRecord())
            return false;
    if (ds.isEmpty())
        return refuse(kWidthError);
    // Posting ends the edit but does not save. If a check below refuses, the values stay in the
    // dataset for correction or for revert.
    if (ds.state() != ClientDataSet::State::Browse)
        ds.post();
    const auto money = [&](const char* f) { return moneyOf(ds.fieldByName(QString::fromLatin1(f))); };
    const auto integer = [&](const char* f) { return ds.fieldByName(QString::fromLatin1(f)).asInt(); };
    // Only A4 sheets exist.
    const Money paperWidth(qint64(210)), paperHeight(qint64(297));
    const int cols = integer("LABEL_COL"), rows = integer("LABEL_ROW");
    const Money width = money("LABEL_WIDTH"), height = money("LABEL_HEIGHT");
    // Three columns of 66 with a left margin of 5 and gaps of 2.5 leave 210-5-198-5=2 and pass;
    // with gaps of 4 the rest is -1 and they are refused. There is one gap fewer than there are
    // columns.
    const Money left = money("LEFT_MARGIN"), top = money("TOP_MARGIN"), gap = money("MIDDLE_MARGIN");
    // No column, a negative margin or gap would make no sheet; the gaps between the columns take
    // room on the sheet as the labels do.
    if (cols < 1 || left < Money::zero() || gap < Money::zero() ||
        paperWidth - left - width * cols - gap * (cols - 1) < Money::zero())
        return refuse(kWidthError);
    // Rows have no gap between them: 7 rows of 40 under a top margin of 17 leave exactly 0 and
    // pass, an eighth is refused.
    if (rows < 1 || top < Money::zero() || paperHeight - top - height * rows < Money::zero())
        return refuse(kHeightError);
    // Turned into Money so that they compare directly with the label's width and height. These two
    // checks name their field, so the warning is tied to it.
    const Money writeLeft(qint64(integer("WRITE_LEFT"))), writeTop(qint64(integer("WRITE_TOP")));
    if (writeLeft > width || writeLeft < Money::zero())
        return refuse(kInsideError, DBE_writeleft);
    if (writeTop > height || writeTop < Money::zero())
        return refuse(kInsideError, DBE_writetop);
    if (integer("FONT_SIZE") < 1)
        return refuse(kFontError);
    // Saved as every record is: another user's change since the sheet was read is thrown as a
    // conflict for the boundary to say; any other refusal is said here. The dialog stays either way.
    if (!SaveBatch(*ds.connection(), 0, u"label sheet"_s).add(ds).run().doneOrThrow()) {
        Msg::error(Screen::registerErrorText(), this);
        return false;
    }
    return true;
}

void TF_label::revert()
{
    // Back to the sheet as it was when the dialog opened.
    ClientDataSet& ds = sheet();
    if (ds.isActive()) {
        // Two steps are needed: cancel drops the edit in progress, cancelUpdates the changes
        // already posted but not saved.
        if (ds.state() != ClientDataSet::State::Browse)
            ds.cancel();
        ds.cancelUpdates();
    }
}

bool TF_label::eventFilter(QObject* watched, QEvent* event)
{
    // Up and Down move on from the closed font-size list as from the edits; Alt+Down opens it.
    if (watched == DBCB_FONT_SIZE && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // A step of 0 means the key does not move between fields, and it goes on to the base class
        // like any other event.
        const int step = Screen::navigationStep(key, DBCB_FONT_SIZE);
        if (step != 0) {
            focusNextPrevChild(step > 0);
            // Reporting the key as handled keeps the list from also changing its selection, which
            // would alter the font size in passing.
            return true;
        }
    }
    return OptionDialog::eventFilter(watched, event);
}

void TF_label::completeRequest(PrintRequest& request, int currentRow) const
{
    ClientDataSet& ds = sheet();
    // Values come from the dataset, not from the fields, so text not yet moved into the record is
    // not included. With no record, each name is still present, with an empty value.
    for (const QString& f : kFields)
        request.record.insert(f, ds.isEmpty() ? QVariant() : ds.fieldByName(f).value());
    // Disabled by the caller, not merely while the caller's window is (during the print).
    const bool all = RB_ALL->isChecked() && !RB_ALL->testAttribute(Qt::WA_ForceDisabled);
    // Flags travel as text: the range as "True" or "False", the row as decimal digits.
    request.flags.insert(u"RB_ALL"_s, all ? u"True"_s : u"False"_s);
    request.flags.insert(u"CURRENT_ROW"_s, QString::number(currentRow));
}
