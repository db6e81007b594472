/*
 * Runs a small modal month calendar that hands back one date. The constructor builds the widgets
 * and positions the window, and each show resets the result flag and selects the current DATE in
 * the calendar. OK copies the selected day into DATE and raises OK_FLG, while other ways of
 * closing leave the flag down. The static pick wraps the whole sequence, so DATE must be set
 * before the dialog is run and is taken only when OK_FLG is set.
 */
#include "Fcalender.h"

#include "ScreenSupport.h"
#include "ShellServices.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QScreen>
#include <QTableView>
#include <QVBoxLayout>
#include <platform/Settings.h>

TF_calendar* F_calendar = nullptr;

namespace {

const QString kKey = QStringLiteral("Fcalender");

}  // namespace

TF_calendar::TF_calendar(QWidget* owner)
    : QDialog(owner, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("F_calendar"));
    setWindowTitle(QStringLiteral("カレンダー"));
    createControls();
    layoutControls();
    DATE = QDateTime(QDate::currentDate(), QTime(0, 0));

    // The size must be settled before the placing below, since the centring takes its width and
    // height from the frame.
    adjustSize();
    const auto s = Settings::open();
    if (const std::optional<QRect> place = Screen::readPlace(*s, kKey)) {
        Screen::placeWindow(this, *place, false);
    } else {
        // Without a stored place: centred on the window it serves.
        QWidget* anchor = owner ? owner->window() : QApplication::activeWindow();
        QRect area = anchor && anchor->isVisible() ? anchor->frameGeometry() : QRect();
        // No owner or active window, or a hidden one, leaves the area empty, so the primary
        // screen's is taken.
        if (!area.isValid() && QGuiApplication::primaryScreen())
            area = QGuiApplication::primaryScreen()->availableGeometry();
        QRect r(QPoint(), frameGeometry().size());
        // A 300 wide dialog over a window at x 100 that is 800 wide gets x 350.
        r.moveCenter(area.center());
        move(r.topLeft());
    }
    F_calendar = this;
}

TF_calendar::~TF_calendar()
{
    // Runs while the widget still exists, so its position can be read; it is stored after a cancel
    // too.
    const auto s = Settings::open();
    Screen::writePlace(*s, kKey, this, false);
}

void TF_calendar::createControls()
{
    MonthCalendar1 = new QCalendarWidget(this);
    MonthCalendar1->setObjectName(QStringLiteral("MonthCalendar1"));
    MonthCalendar1->setLocale(QLocale(QLocale::Japanese, QLocale::Japan));
    MonthCalendar1->setFirstDayOfWeek(Qt::Sunday);
    MonthCalendar1->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    MonthCalendar1->setHorizontalHeaderFormat(QCalendarWidget::ShortDayNames);
    QPalette pal = MonthCalendar1->palette();
    pal.setColor(QPalette::Base, pal.color(QPalette::Button));
    MonthCalendar1->setPalette(pal);
    // Enter in the calendar presses the default button, as in any dialog.
    if (auto* view = MonthCalendar1->findChild<QTableView*>())
        view->installEventFilter(this);

    B_OK = new QPushButton(QStringLiteral("OK"), this);
    B_OK->setObjectName(QStringLiteral("B_OK"));
    B_OK->setDefault(true);
    B_CANCEL = new QPushButton(QStringLiteral("キャンセル"), this);
    B_CANCEL->setObjectName(QStringLiteral("B_CANCEL"));
    // Keeps OK the default button even while this one has the focus.
    B_CANCEL->setAutoDefault(false);

    connect(B_OK, &QPushButton::clicked, this, &TF_calendar::B_OKClick);
    connect(B_CANCEL, &QPushButton::clicked, this, &TF_calendar::B_CANCELClick);
}

void TF_calendar::layoutControls()
{
    // The buttons stand to the right of the calendar, at the top.
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(B_OK);
    buttons->addWidget(B_CANCEL);
    buttons->addStretch(1);

    auto* row = new QHBoxLayout(this);
    row->addWidget(MonthCalendar1);
    row->addLayout(buttons);
    row->setSizeConstraint(QLayout::SetFixedSize);
}

void TF_calendar::showEvent(QShowEvent* event)
{
    // Esc and the close box don't go through B_CANCELClick, so without this reset a dialog shown
    // again could still report an earlier OK.
    OK_FLG = false;
    const QDate d = DATE.date().isValid() ? DATE.date() : QDate::currentDate();
    MonthCalendar1->setSelectedDate(d);
    MonthCalendar1->setCurrentPage(d.year(), d.month());
    MonthCalendar1->setFocus(Qt::OtherFocusReason);
    QDialog::showEvent(event);
    ShellServices::FORM_POSITION_CHK(this);
}

bool TF_calendar::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            B_OK->click();
            // Consumed, so the calendar's view doesn't act on the key as well.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TF_calendar::B_OKClick()
{
    // The time is always midnight, as in the constructor and SetDATE(QDate).
    DATE = QDateTime(MonthCalendar1->selectedDate(), QTime(0, 0));
    OK_FLG = true;
    accept();
}

void TF_calendar::B_CANCELClick()
{
    OK_FLG = false;
    reject();
}

std::optional<QDate> TF_calendar::pick(const QString& caption, const QDate& preset, QWidget* owner)
{
    TF_calendar dlg(owner);
    if (!caption.isEmpty())
        dlg.setWindowTitle(caption);
    // Has to come before exec, because showEvent selects the day from DATE.
    dlg.SetDATE(preset.isValid() ? preset : QDate::currentDate());
    dlg.exec();
    if (!dlg.OK_FLG)
        return std::nullopt;
    return dlg.DATE.date();
}
