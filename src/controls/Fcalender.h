#pragma once
// The date pop-up behind every date field's button and F4: a modal month calendar with OK and
// Cancel. Callers create it, set the caption and DATE, run it, and take DATE when OK_FLG is set.
// Its position is kept under "Fcalender" (Top, Left) for every screen. At most one exists, F_calendar.
#include <platform/GlobalInstance.h>

#include <QDateTime>
#include <QDialog>
#include <optional>

class QCalendarWidget;
class QPushButton;

class TF_calendar;
extern TF_calendar* F_calendar;

class TF_calendar : public QDialog {
    Q_OBJECT

public:
    // owner: the window it is shown over; it is placed at its stored position, else centred on it.
    explicit TF_calendar(QWidget* owner = nullptr);
    ~TF_calendar() override;  // writes Top and Left

    QDateTime DATE;       // today when created; the picked date after OK
    bool OK_FLG = false;  // False when shown, True only after OK

    void SetDATE(const QDateTime& date) { DATE = date; }
    void SetDATE(const QDate& date) { DATE = QDateTime(date, QTime(0, 0)); }

    QCalendarWidget* MonthCalendar1 = nullptr;
    QPushButton* B_OK = nullptr;
    QPushButton* B_CANCEL = nullptr;

    // The whole protocol for one field: caption, preset (today when not a date), modal run. The
    // picked date, or nullopt when the user cancelled.
    static std::optional<QDate> pick(const QString& caption, const QDate& preset, QWidget* owner = nullptr);

public slots:
    void B_OKClick();
    void B_CANCELClick();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createControls();
    void layoutControls();

    GlobalInstance<TF_calendar> global_{F_calendar, this, InstanceClaim::ByOwner};
};
