/*
 * Lets the user choose a year and a month and gives the choice back as a date and as a label. The
 * constructor presets both fields, and the two buttons record the answer in COMMIT_FLG and close
 * the dialog. Key presses on the fields and buttons pass through eventFilter first, which turns
 * some of them into focus moves.
 */
#include "Fhaifu_sql.h"

#include "ui_Fhaifu_sql.h"

#include <controls/ScreenContext.h>
#include <controls/ShellServices.h>

#include <QKeyEvent>
#include <QLayout>

TF_haifu_sql::TF_haifu_sql(QWidget* parent)
    : QDialog(parent), ScreenBase(this, QStringLiteral("Fhaifu_sql")), ui(std::make_unique<Ui::TF_haifu_sql>())
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("F_haifu_sql"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowTitle(QStringLiteral("設定年月の選択"));
    VNE_Y = ui->VNE_Y;
    VNE_M = ui->VNE_M;
    Button1 = ui->Button1;
    Button2 = ui->Button2;
    useFocusColour();
    ShellServices::setImeMode(VNE_Y, imClose);
    ShellServices::setImeMode(VNE_M, imClose);
    addImeModeCommand();
    // A dialog's border: its layout's size, fixed.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    // The sample company's allocations are of its first month; else this month.
    const QDate start = ScreenContext::workingDay(QDate(2015, 1, 1));
    VNE_Y->setValue(start.year());
    VNE_M->setValue(start.month());
    for (QWidget* w : {static_cast<QWidget*>(VNE_Y), static_cast<QWidget*>(VNE_M), static_cast<QWidget*>(Button1),
                       static_cast<QWidget*>(Button2)})
        w->installEventFilter(this);
    connect(Button1, &QPushButton::clicked, this, [this] {
        COMMIT_FLG = true;
        accept();
    });
    connect(Button2, &QPushButton::clicked, this, [this] {
        COMMIT_FLG = false;
        reject();
    });
}

TF_haifu_sql::~TF_haifu_sql() = default;

// Goes through the first of the month, a day any month has, to ask for its length: 2015 and 2 give
// 2015-02-28, 2016 and 2 give 2016-02-29.
QDate TF_haifu_sql::syukeiDate() const
{
    const QDate first(VNE_Y->value(), VNE_M->value(), 1);
    return QDate(first.year(), first.month(), first.daysInMonth());
}

QString TF_haifu_sql::monthLabel() const
{
    return QStringLiteral("【%1年%2月】").arg(VNE_Y->text(), VNE_M->text());
}

// Clearing the flag on showing keeps an earlier OK from surviving when the dialog is shown again
// and closed by its title bar.
void TF_haifu_sql::showEvent(QShowEvent* event)
{
    COMMIT_FLG = false;
    QDialog::showEvent(event);
    Button1->setFocus(Qt::OtherFocusReason);
}

bool TF_haifu_sql::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        // Enter on a button is let through so that it can press the button; Down moves on even
        // from there.
        const bool onButton = watched == Button1 || watched == Button2;
        if ((enter && !onButton) || key->key() == Qt::Key_Down) {
            focusNextChild();
            return true;
        }
        if (key->key() == Qt::Key_Up) {
            focusPreviousChild();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
