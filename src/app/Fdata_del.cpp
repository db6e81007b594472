/*
 * Collects a cut-off date and up to three groups of data, and hands them to
 * DM_db_delete->DATA_DELETE. The constructor makes the actions first, because createControls
 * connects the buttons to them, and then fills in a default date. A_COMMITExecute checks the
 * ticks, then the date, then asks, and only after a yes starts the run under a progress dialog.
 * Done calls Master_Refresh on the lookup module and closes the dialog; the other results leave it
 * open with its entries.
 */
#include "Fdata_del.h"

#include <controls/Fcalender.h>
#include <controls/MessageBox.h>
#include <controls/ProgressRun.h>
#include <controls/ScreenContext.h>
#include <controls/ShellServices.h>
#include <data/DMdb_delete.h>
#include <data/DMdb_lookup.h>

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TF_data_del* F_data_del = nullptr;

namespace {

const QString kDateFormat = u"yyyy/MM/dd"_s;

// The fiscal end of the company record, five years back: a cut-off that keeps the recent years.
QDate defaultCutOff()
{
    // The record counts only if the module exists and the dataset is open, has a row and holds a
    // KIMATSU; otherwise today's date is the base. A KIMATSU of 2015/03/31 gives 2010/03/31, and
    // 2024/02/29 gives 2019/02/28, because addYears falls back to the last day of February.
    ClientDataSet* kaisya = DM_db_lookup ? DM_db_lookup->CDS_T_KAISYA : nullptr;
    QDate end = QDate::currentDate();
    if (kaisya && kaisya->isActive() && !kaisya->isEmpty() && !kaisya->fieldByName(u"KIMATSU"_s).isNull())
        end = kaisya->fieldByName(u"KIMATSU"_s).asDate();
    return end.addYears(-5);
}

}  // namespace

TF_data_del::TF_data_del(QWidget* parent) : QDialog(parent), ScreenBase(this, u"Fdata_del"_s)
{
    setObjectName(u"F_data_del"_s);
    setWindowTitle(u"データ削除"_s);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    A_COMMIT = addAction(u"A_COMMIT"_s, u"実行(&E)"_s, QKeySequence(), &TF_data_del::A_COMMITExecute);
    A_E_DATE = addAction(u"A_E_DATE"_s, QString(), QKeySequence(), &TF_data_del::A_E_DATEExecute);
    A_LIST = addAction(u"A_LIST"_s, QString(), Qt::Key_F4, &TF_data_del::A_LISTExecute);
    createControls();
    layoutControls();
    useFocusColour();
    useEnterNavigation();
    E_E_DATE->setText(defaultCutOff().toString(kDateFormat));
    // Must follow createControls and layoutControls, as findChildren reaches only widgets that
    // already exist.
    if (!ScreenContext::settings().ShowHint) {
        for (QWidget* w : findChildren<QWidget*>())
            w->setToolTip(QString());
    }
}

TF_data_del::~TF_data_del() = default;

void TF_data_del::createControls()
{
    GroupBox1 = new QGroupBox(u"削除する期間"_s, this);
    GroupBox1->setObjectName(u"GroupBox1"_s);
    E_E_DATE = new QLineEdit(GroupBox1);
    E_E_DATE->setObjectName(u"E_E_DATE"_s);
    E_E_DATE->setToolTip(u"日付を入力します。"_s);
    E_E_DATE->setMaxLength(10);
    E_E_DATE->setFixedWidth(110);
    ShellServices::setImeMode(E_E_DATE, imClose);
    B_E_DATE = new QToolButton(GroupBox1);
    B_E_DATE->setObjectName(u"B_E_DATE"_s);
    B_E_DATE->setText(u"…"_s);
    // Without focus of its own, the button leaves the focus in the date field when it is clicked.
    B_E_DATE->setFocusPolicy(Qt::NoFocus);
    connect(B_E_DATE, &QToolButton::clicked, A_E_DATE, &QAction::trigger);

    GroupBox2 = new QGroupBox(u"削除するデータ"_s, this);
    GroupBox2->setObjectName(u"GroupBox2"_s);
    CB_GENKA = new QCheckBox(u"仕入・日報・決済データ(&K)"_s, GroupBox2);
    CB_GENKA->setObjectName(u"CB_GENKA"_s);
    CB_URIAGE = new QCheckBox(u"請求・入金データ(&S)"_s, GroupBox2);
    CB_URIAGE->setObjectName(u"CB_URIAGE"_s);
    CB_KOJI = new QCheckBox(u"完成工事データ(&M)"_s, GroupBox2);
    CB_KOJI->setObjectName(u"CB_KOJI"_s);

    // The caption is read from A_COMMIT and the click goes through its trigger, so the action must
    // exist by now.
    BitBtn2 = new QPushButton(style()->standardIcon(QStyle::SP_DialogApplyButton), A_COMMIT->text(), this);
    BitBtn2->setObjectName(u"BitBtn2"_s);
    connect(BitBtn2, &QPushButton::clicked, A_COMMIT, &QAction::trigger);
    BitBtn1 = new QPushButton(style()->standardIcon(QStyle::SP_DialogCancelButton), u"キャンセル"_s, this);
    BitBtn1->setObjectName(u"BitBtn1"_s);
    BitBtn1->setToolTip(u"キャンセルして画面を閉じます。"_s);
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::reject);
    // Keeps Enter in the date field or on a check box from pressing a button, which matters here
    // because one of them starts the deletion.
    for (QPushButton* b : {BitBtn1, BitBtn2}) {
        b->setAutoDefault(false);
        b->setMinimumWidth(100);
    }
}

void TF_data_del::layoutControls()
{
    auto* notes = new QVBoxLayout;
    notes->setSpacing(2);
    const char* lines[] = {"過去のデータを削除します。",
                           "※　データ削除を実行する前に必ずバックアップを取ってください。",
                           "一度削除すると元には戻せません。",
                           "※　請求・入金データを削除する場合、工事の請求済み金額や入",
                           "金済み金額が変わるため、工事別未収入金一覧表に未請求",
                           "金額や未入金額が発生する場合があります。",
                           "※　削除日以前に仕入れた在庫データは削除されず、自社データ",
                           "に変換されます。出庫データは原価以外に振り替えられます。"};
    // The labels are named Label1 to Label8 in line order. Lines five, six and eight start with
    // one of the two characters tested below and get the indent, so a reworded continuation line
    // has to start with one of them to keep it, and a new note must not.
    int n = 1;
    for (const char* line : lines) {
        auto* l = new QLabel(QString::fromUtf8(line), this);
        l->setObjectName(u"Label%1"_s.arg(n++));
        // The indented lines continue the note above them.
        if (QString::fromUtf8(line).startsWith(u"金"_s) || QString::fromUtf8(line).startsWith(u"に"_s))
            l->setIndent(24);
        notes->addWidget(l);
    }

    auto* period = new QHBoxLayout(GroupBox1);
    period->addWidget(E_E_DATE);
    period->addWidget(B_E_DATE);
    period->addWidget(new QLabel(u"以前"_s, GroupBox1));
    period->addStretch();

    auto* kinds = new QVBoxLayout(GroupBox2);
    kinds->addWidget(CB_GENKA);
    kinds->addWidget(CB_URIAGE);
    kinds->addWidget(CB_KOJI);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtn2);
    buttons->addWidget(BitBtn1);

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(16, 16, 16, 12);
    root->setSpacing(10);
    root->addLayout(notes);
    root->addWidget(GroupBox1);
    root->addWidget(GroupBox2);
    root->addLayout(buttons);
    root->setSizeConstraint(QLayout::SetFixedSize);

    // B_E_DATE is left out of the chain because it takes no focus.
    setTabOrder(E_E_DATE, CB_GENKA);
    setTabOrder(CB_GENKA, CB_URIAGE);
    setTabOrder(CB_URIAGE, CB_KOJI);
    setTabOrder(CB_KOJI, BitBtn2);
    setTabOrder(BitBtn2, BitBtn1);
}

void TF_data_del::A_E_DATEExecute()
{
    // Text that does not parse as yyyy/MM/dd gives an invalid QDate, which is passed to the
    // calendar as it is. An empty result from pick leaves the field as the user typed it.
    const QDate typed = QDate::fromString(ShellServices::GetDateStr(E_E_DATE->text()), kDateFormat);
    if (const std::optional<QDate> d = TF_calendar::pick(u"終了日"_s, typed, this)) {
        E_E_DATE->setText(d->toString(kDateFormat));
        E_E_DATE->setCursorPosition(int(E_E_DATE->text().size()));
    }
}

void TF_data_del::A_LISTExecute()
{
    // F4 belongs to the whole dialog, so the focus decides whether it opens the calendar; on the
    // other controls it does nothing.
    if (focusWidget() == E_E_DATE)
        A_E_DATEExecute();
}

void TF_data_del::A_COMMITExecute()
{
    if (!CB_GENKA->isChecked() && !CB_URIAGE->isChecked() && !CB_KOJI->isChecked()) {
        Msg::warn(u"削除するデータを選択して下さい。"_s, nullptr, this);
        return;
    }
    // The text is parsed again here, since it may have been typed without the calendar. A date
    // that does not exist, such as 2015/02/30, is invalid and stops the run with the focus target
    // E_E_DATE.
    const QDate cut = QDate::fromString(ShellServices::GetDateStr(E_E_DATE->text()), kDateFormat);
    if (!cut.isValid()) {
        Msg::warn(u"日付として認識できません。"_s, E_E_DATE, this);
        return;
    }
    // Written back before the question, so the user confirms with the date on screen that will
    // really be used.
    E_E_DATE->setText(cut.toString(kDateFormat));
    if (!Msg::ask(u"データを削除します。よろしいですか？"_s, QMessageBox::Yes, this))
        return;

    // Kept outside the block so that progress, off and busy are destroyed, in that order, before a
    // message box opens on this dialog.
    TDM_db_delete::Result r;
    {
        Screen::BusyCursor busy;
        Screen::DisabledWhile off({this});
        ProgressRun progress(this, u"データ削除中..."_s);
        // The ticks are passed by position after the date, so their order here has to match the
        // members of the request.
        r = DM_db_delete->DATA_DELETE({cut, CB_GENKA->isChecked(), CB_URIAGE->isChecked(), CB_KOJI->isChecked()}, &progress);
    }
    switch (r.status) {
    case TDM_db_delete::Result::Status::Done:
        DM_db_lookup->Master_Refresh();
        Msg::info(u"データの削除が完了しました。"_s, this);
        accept();
        break;
    case TDM_db_delete::Result::Status::Failed:
        // The specific reason comes first, then the general statement that nothing was deleted.
        Msg::plain(r.message, this);
        Msg::error(u"削除エラーが発生しました。データは削除できませんでした。"_s, this);
        break;
    case TDM_db_delete::Result::Status::Cancelled:
    case TDM_db_delete::Result::Status::Busy:
        break;  // rolled back, or nothing started: the dialog stays as it was
    }
}
