#include "Fdata_change.h"

#include "Fmain.h"

#include <controls/MessageBox.h>
#include <controls/ScreenSupport.h>
#include <data/DMdb_m.h>
#include <platform/Settings.h>
#include <sql/SqlError.h>

#include <QApplication>
#include <QCheckBox>
#include <QDebug>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLoggingCategory>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>
#include <platform/StartLog.h>

namespace {

QLabel* note(const QString& text, const char* name, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    return l;
}

}  // namespace

TF_data_change::TF_data_change(TF_main* owner) : QDialog(owner), main_(owner)
{
    setObjectName(QStringLiteral("F_data_change"));
    setWindowTitle(QStringLiteral("データの選択"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    createControls();
    layoutControls();

    SAMPLE_PATH = samplePath();
    main_->SAMPLEPath = SAMPLE_PATH;
    SampleConnectString = connectionString(SAMPLE_PATH, main_->server);
}

TF_data_change::~TF_data_change() = default;

QString TF_data_change::samplePath()
{
    const auto s = Settings::open();
    QString path = s->value(QStringLiteral("Path/SAMPLEPath")).toString();
    if (path.isEmpty()) {
        path = ProgramSettings::defaultSAMPLEPath();
        s->setValue(QStringLiteral("Path/SAMPLEPath"), path);
    }
    return path;
}

void TF_data_change::createControls()
{
    GroupBox1 = new QGroupBox(QStringLiteral(" 起動するデータを選択してください "), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    RB_SAMPLE = new QRadioButton(QStringLiteral("サンプルデータ(&A)"), GroupBox1);
    RB_SAMPLE->setObjectName(QStringLiteral("RB_SAMPLE"));
    RB_SAMPLE->setChecked(true);
    RB_DATA = new QRadioButton(QStringLiteral("入力用データ(&B)"), GroupBox1);
    RB_DATA->setObjectName(QStringLiteral("RB_DATA"));

    Label2 = note(QStringLiteral("入力済みのデータで、プログラムの機能をお試しいただけます。"), "Label2", GroupBox1);
    Label16 = note(QStringLiteral("入力済サンプルデータの日付："), "Label16", GroupBox1);
    Label17 = note(QStringLiteral("2015/1/1～2015/3/31"), "Label17", GroupBox1);
    Label1 = note(QStringLiteral("※各画面の集計日はサンプル用に設定されています。"), "Label1", GroupBox1);
    Label3 = note(QStringLiteral("サンプルデータでお試しいただいた後、実際の業務のデータを入力します。"), "Label3", GroupBox1);

    CB_NOT = new QCheckBox(QStringLiteral("次回から起動時にこのダイアログを表示しない(&S)"), this);
    CB_NOT->setObjectName(QStringLiteral("CB_NOT"));

    Button1 = new QPushButton(QStringLiteral("OK"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setDefault(true);
    Button1->setMinimumWidth(88);
    connect(Button1, &QPushButton::clicked, this, &TF_data_change::Button1Click);

    setTabOrder(RB_SAMPLE, RB_DATA);
    setTabOrder(RB_DATA, CB_NOT);
    setTabOrder(CB_NOT, Button1);
}

void TF_data_change::layoutControls()
{
    const int indent = 24;
    auto* group = new QVBoxLayout(GroupBox1);
    group->setSpacing(4);
    group->addWidget(RB_SAMPLE);
    auto* sample = new QVBoxLayout;
    sample->setContentsMargins(indent, 0, 0, 8);
    sample->setSpacing(4);
    sample->addWidget(Label2);
    auto* period = new QHBoxLayout;
    period->addWidget(Label16);
    period->addWidget(Label17);
    period->addStretch();
    sample->addLayout(period);
    sample->addWidget(Label1);
    group->addLayout(sample);
    group->addWidget(RB_DATA);
    auto* own = new QVBoxLayout;
    own->setContentsMargins(indent, 0, 0, 4);
    own->addWidget(Label3);
    group->addLayout(own);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 12);
    layout->setSpacing(12);
    layout->addWidget(GroupBox1);
    layout->addWidget(CB_NOT);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void TF_data_change::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    qCInfo(lcStart) << "data selection shown";
    (RB_SAMPLE->isChecked() ? RB_SAMPLE : RB_DATA)->setFocus(Qt::OtherFocusReason);
}

void TF_data_change::keyPressEvent(QKeyEvent* event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && event->modifiers() == Qt::NoModifier) {
        // Enter on an option chooses it and goes ahead at once; anywhere else it presses OK.
        if (auto* option = qobject_cast<QRadioButton*>(focusWidget()))
            option->setChecked(true);
        Button1->click();
        return;
    }
    // The choice is made by OK or left by the close box; Esc leaves the dialog where it is.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier)
        return;
    QDialog::keyPressEvent(event);
}

void TF_data_change::Button1Click()
{
    qCInfo(lcStart) << "data selection chosen";
    Screen::BusyCursor wait;
    const bool show = !CB_NOT->isChecked();
    {
        const auto s = Settings::open();
        Settings::writeFlag(*s, QStringLiteral("Kankyo/DataSelectFlg"), show);
    }
    main_->SampleFlg = RB_SAMPLE->isChecked();

    try {
        // The sample, offered first, was attached while this window was being shown.
        const QString path = main_->SampleFlg ? SAMPLE_PATH : main_->DBPath;
        DM_db_m->connectBusiness(path, main_->server);
        qCInfo(lcStart) << "database attached";
    } catch (const sql::DbError& e) {
        // Shown here, and the database marked unusable, rather than leaving a closed connection
        // behind a program that looks ready.
        qWarning().noquote() << e.operation() << e.message();
        main_->DbErrorFlg = true;
        main_->DataSelectFlg = show;
        if (e.fileInUseElsewhere()) {
            // Held by another running copy: the program ends instead of waiting without data.
            Msg::error(TF_main::inUseText(), this);
            accept();
            QTimer::singleShot(0, main_, &QWidget::close);
            return;
        }
        if (main_->SampleFlg) {
            Msg::plain(e.message(), this);
            accept();
            return;
        }
        accept();
        // The company's own database fails as it does at a start without this dialog; a Yes to the
        // service check ends the program.
        main_->connectionFailed(e.message());
        if (!main_->ShowMainForm)
            QTimer::singleShot(0, main_, &QWidget::close);
        return;
    }

    // The same opening as a start without this dialog: a new company gets its first fiscal year here too.
    main_->openDatabase();
    main_->DataSelectFlg = show;
    accept();
}
