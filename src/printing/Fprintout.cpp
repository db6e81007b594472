/*
 * Asks which pages to print and how many copies, and hands the answer back in public fields. The
 * caller runs setPreview before each showing, so that the page count, the shown page and the
 * purpose are known and COMMIT_FLG is down. rangeChosen keeps the page fields enabled only while a
 * typed range is selected. B_OKClick turns the selection into START_PAGE, END_PAGE and BUSU and
 * raises COMMIT_FLG last; those numbers count only when the flag is up, because a refused field
 * can leave new page numbers behind.
 */
#include "Fprintout.h"

#include <controls/MessageBox.h>
#include <controls/ScreenContext.h>
#include <controls/ScreenSupport.h>
#include <controls/ShellServices.h>

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <optional>
#include <tuple>

namespace {

// These bounds hold for the arrow buttons; a typed number goes through wholeNumber and is judged
// in B_OKClick.
constexpr int UpDownMin = 1;
constexpr int UpDownMax = 10000;

QLineEdit* numberField(QWidget* parent, const QString& name, const QString& hint)
{
    auto* e = new QLineEdit(QStringLiteral("1"), parent);
    e->setObjectName(name);
    e->setToolTip(hint);
    e->setAlignment(Qt::AlignRight);
    e->setMaxLength(10);
    e->setFixedWidth(70);
    ShellServices::setImeMode(e, imClose);
    return e;
}

// The up-down button of a field: one step up or down within 1..10000; text that is no number starts at 1.
std::pair<QToolButton*, QToolButton*> upDown(QWidget* parent, QLineEdit* field, const QString& name, QBoxLayout* row)
{
    auto* box = new QVBoxLayout;
    box->setSpacing(0);
    auto* up = new QToolButton(parent);
    auto* down = new QToolButton(parent);
    up->setObjectName(name + QStringLiteral("_UP"));
    down->setObjectName(name + QStringLiteral("_DOWN"));
    up->setArrowType(Qt::UpArrow);
    down->setArrowType(Qt::DownArrow);
    for (QToolButton* b : {up, down}) {
        b->setFixedSize(16, 11);
        // The arrows take no focus, so the cursor stays in the field while they are clicked.
        b->setFocusPolicy(Qt::NoFocus);
        b->setAutoRepeat(true);
        box->addWidget(b);
    }
    // The result is clamped after the step: 10000 stays at 10000 on the way up, and a typed 0
    // becomes 1 on the way down.
    const auto step = [field](int by) {
        bool ok = false;
        const int v = field->text().trimmed().toInt(&ok);
        field->setText(QString::number(std::clamp(ok ? v + by : UpDownMin, UpDownMin, UpDownMax)));
    };
    // The field is the context object, so the connection ends with the field whose pointer step
    // holds.
    QObject::connect(up, &QToolButton::clicked, field, [step] { step(1); });
    QObject::connect(down, &QToolButton::clicked, field, [step] { step(-1); });
    row->addLayout(box);
    return {up, down};
}

// A whole number as the field holds it; nullopt for anything else.
std::optional<int> wholeNumber(const QLineEdit* field)
{
    bool ok = false;
    // toInt also fails on numbers beyond int: 9999999999 fits the field's 10 characters but yields
    // nullopt, as do an empty field and 1.5.
    const int v = field->text().trimmed().toInt(&ok);
    return ok ? std::optional<int>(v) : std::nullopt;
}

}  // namespace

TF_printout::TF_printout(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("F_printout"));
    setWindowTitle(QStringLiteral("印刷"));

    GB_RANGE = new QGroupBox(QStringLiteral(" 印刷範囲 "), this);
    RB_ALL = new QRadioButton(QStringLiteral("すべて(&A)"), GB_RANGE);
    RB_THIS = new QRadioButton(QStringLiteral("表示しているページ(&V)"), GB_RANGE);
    RB_SHITEI = new QRadioButton(QStringLiteral("ページ指定(&G)"), GB_RANGE);
    RB_ALL->setObjectName(QStringLiteral("RB_ALL"));
    RB_THIS->setObjectName(QStringLiteral("RB_THIS"));
    RB_SHITEI->setObjectName(QStringLiteral("RB_SHITEI"));
    RB_ALL->setChecked(true);
    E_START = numberField(GB_RANGE, QStringLiteral("E_START"), QStringLiteral("印刷開始ページを入力します。"));
    E_END = numberField(GB_RANGE, QStringLiteral("E_END"), QStringLiteral("印刷終了ページを入力します。"));
    auto* pages = new QHBoxLayout;
    pages->addSpacing(20);
    pages->addWidget(E_START);
    std::tie(UD_START_UP, UD_START_DOWN) = upDown(GB_RANGE, E_START, QStringLiteral("UD_START"), pages);
    // Each page label trails its field and names it ("1 ページから").
    auto* fromLabel = new QLabel(QStringLiteral("ページから"), GB_RANGE);
    fromLabel->setBuddy(E_START);
    pages->addWidget(fromLabel);
    pages->addSpacing(8);
    pages->addWidget(E_END);
    std::tie(UD_END_UP, UD_END_DOWN) = upDown(GB_RANGE, E_END, QStringLiteral("UD_END"), pages);
    auto* toLabel = new QLabel(QStringLiteral("ページまで"), GB_RANGE);
    toLabel->setBuddy(E_END);
    pages->addWidget(toLabel);
    pages->addStretch();
    auto* range = new QVBoxLayout(GB_RANGE);
    range->addWidget(RB_ALL);
    range->addWidget(RB_THIS);
    range->addWidget(RB_SHITEI);
    range->addLayout(pages);

    GB_COPIES = new QGroupBox(QStringLiteral(" 印刷部数 "), this);
    QGroupBox* copiesBox = GB_COPIES;
    E_BUSU = numberField(copiesBox, QStringLiteral("E_BUSU"), QStringLiteral("印刷部数を入力します。"));
    auto* copiesLabel = new QLabel(QStringLiteral("部数(&C)"), copiesBox);
    copiesLabel->setBuddy(E_BUSU);
    auto* copies = new QHBoxLayout(copiesBox);
    copies->addWidget(copiesLabel);
    copies->addWidget(E_BUSU);
    std::tie(UD_BUSU_UP, UD_BUSU_DOWN) = upDown(copiesBox, E_BUSU, QStringLiteral("UD_BUSU"), copies);
    copies->addStretch();

    B_OK = new QPushButton(QStringLiteral("OK"), this);
    B_OK->setObjectName(QStringLiteral("B_OK"));
    B_OK->setDefault(true);
    B_CANCEL = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), this);
    B_CANCEL->setObjectName(QStringLiteral("B_CANCEL"));
    B_CANCEL->setAutoDefault(false);
    connect(B_OK, &QPushButton::clicked, this, &TF_printout::B_OKClick);
    connect(B_CANCEL, &QPushButton::clicked, this, &TF_printout::B_CANCELClick);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(B_OK);
    buttons->addWidget(B_CANCEL);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(GB_RANGE);
    layout->addWidget(copiesBox);
    layout->addLayout(buttons);
    // The dialog is held to its size hint, so it shrinks when setPreview hides the copies box.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // toggled fires for the button switched off as well as for the one switched on; taking only
    // the latter runs rangeChosen once per choice.
    for (QRadioButton* b : {RB_ALL, RB_THIS, RB_SHITEI})
        connect(b, &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                rangeChosen();
        });
    // RB_ALL was checked before the signals were connected, so the first state is set by hand.
    rangeChosen();
    // Runs after the fields exist, because it clears the tooltips that numberField has set.
    if (!ScreenContext::settings().ShowHint)
        for (QWidget* w : findChildren<QWidget*>())
            w->setToolTip(QString());
}

void TF_printout::setPreview(int pageCount, int shownPage, Purpose purpose)
{
    pageCount_ = pageCount;
    // Closing by the frame or Esc does not pass through B_CANCELClick, so a flag left up by an
    // earlier OK has to be lowered here.
    COMMIT_FLG = false;
    shownPage_ = shownPage;
    // A file is written once: no copies to ask for.
    GB_COPIES->setVisible(purpose == Purpose::Print);
    setWindowTitle(purpose == Purpose::Print ? QStringLiteral("印刷") : QStringLiteral("PDF保存"));
}

void TF_printout::rangeChosen()
{
    const bool on = RB_SHITEI->isChecked();
    for (QLineEdit* e : {E_START, E_END}) {
        e->setEnabled(on);
        // setColor without a colour group sets all states at once, so the disabled look is chosen
        // here too: the button colour while the range is off.
        QPalette p = e->palette();
        p.setColor(QPalette::Base, on ? palette().color(QPalette::Base) : palette().color(QPalette::Button));
        e->setPalette(p);
    }
    for (QToolButton* b : {UD_START_UP, UD_START_DOWN, UD_END_UP, UD_END_DOWN})
        b->setEnabled(on);
}

void TF_printout::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Done at each show, as one dialog serves several showings.
    Screen::centreOnMainWindow(this);
}

void TF_printout::B_OKClick()
{
    if (RB_ALL->isChecked()) {
        SetSTART_PAGE(1);
        SetEND_PAGE(pageCount_);
    } else if (RB_THIS->isChecked()) {
        SetSTART_PAGE(shownPage_);
        SetEND_PAGE(START_PAGE);
    } else {
        const auto start = wholeNumber(E_START);
        if (!start) {
            Msg::warn(QStringLiteral("開始ページが正しくありません。"), E_START, this);
            return;
        }
        // There is no page 0: a number below 1 means the first page.
        SetSTART_PAGE(std::max(1, *start));
        const auto end = wholeNumber(E_END);
        if (!end) {
            Msg::warn(QStringLiteral("終了ページが正しくありません。"), E_END, this);
            return;
        }
        SetEND_PAGE(std::max(1, *end));
        // Brings the range into the report and into order, start first. With 10 pages, 5 to 20
        // becomes 5 to 10, 5 to 3 becomes 3 to 3, and 12 to 3 becomes 10 to 10, because the end is
        // then compared with the corrected start.
        if (START_PAGE > pageCount_)
            SetSTART_PAGE(pageCount_);
        else if (START_PAGE > END_PAGE)
            SetSTART_PAGE(END_PAGE);
        if (END_PAGE > pageCount_)
            SetEND_PAGE(pageCount_);
        else if (END_PAGE < START_PAGE)
            SetEND_PAGE(START_PAGE);
    }
    // isHidden reports what setPreview chose, whereas isVisible would also be false whenever the
    // dialog itself is not shown. The copies field is not read in this case, so its text cannot
    // hold up a PDF.
    if (GB_COPIES->isHidden()) {
        SetBUSU(1);
        SetCOMMIT_FLG(true);
        accept();
        return;
    }
    // Copies are counted, so a number below 1 would print nothing while saying it printed.
    const auto copies = wholeNumber(E_BUSU);
    if (!copies || *copies < 1) {
        Msg::warn(QStringLiteral("部数が正しくありません。"), E_BUSU, this);
        return;
    }
    SetBUSU(*copies);
    SetCOMMIT_FLG(true);
    accept();
}

void TF_printout::B_CANCELClick()
{
    SetCOMMIT_FLG(false);
    reject();
}
