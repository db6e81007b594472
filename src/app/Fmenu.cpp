/*
 * Builds the launcher window from one static table of command names and indentation steps.
 * groups() supplies the table, layoutControls() turns its entries into FlowGroup boxes, and a box
 * asks the main window for the action behind a name, makes the button and paints the joining lines
 * from the finished button positions. createControls() has to run before layoutControls(), which
 * places the labels and the status bar made there. Later, showEvent() handles the sample mark and
 * the date, while FormActivate() reads the company and account lookups.
 */
#include "Fmenu.h"

#include "Fmain.h"

#include <data/DMdb_lookup.h>
#include <platform/DateFormat.h>

#include <QAction>
#include <QDate>
#include <QLoggingCategory>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QShowEvent>
#include <QStatusBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <platform/StartLog.h>

TF_menu* F_menu = nullptr;

namespace {

constexpr int kButtonWidth = 153;
constexpr int kButtonHeight = 25;
constexpr int kPitch = 30;      // button height and the gap below it
constexpr int kIndent = 18;     // one step of the flow
constexpr int kLeft = 12;
constexpr int kTop = 26;        // below the group's title

// The background: a soft vertical gradient of the desktop's light colours.
class GradientBackground : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        QLinearGradient g(0, 0, 0, height());
        g.setColorAt(0.0, palette().color(QPalette::Light));
        g.setColorAt(1.0, palette().color(QPalette::Midlight));
        p.fillRect(rect(), g);
    }
};

// One group: its buttons step to the right along the flow of the work, each joined by a line to the
// button it follows from (the nearest one above on the step before).
class FlowGroup : public QGroupBox {
public:
    // Entry i of the commands and entry i of the levels describe the same button, so both lists
    // need the same length. The box is named after its first command, which means a group must
    // hold at least one; the first group becomes GB_A_M_CUSTMOR.
    FlowGroup(const TF_menu::Group& group, TF_main* main, int buttonWidth, QWidget* parent)
        : QGroupBox(group.caption, parent), levels_(group.levels)
    {
        setObjectName(QStringLiteral("GB_") + group.commands.first());
        int maxLevel = 0;
        for (int i = 0; i < group.commands.size(); ++i) {
            QAction* a = main->action(group.commands.at(i));
            auto* b = new QToolButton(this);
            b->setObjectName(QStringLiteral("BTN_") + group.commands.at(i));
            b->setDefaultAction(a);
            b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
            b->setIconSize(QSize(16, 16));
            b->setAutoRaise(false);
            b->setFocusPolicy(Qt::StrongFocus);
            // The row sets y and the level sets x. A_SEIKYU, at index 2 with level 2, lands at x =
            // 12 + 2 * 18 = 48 and y = 26 + 2 * 30 = 86.
            b->setGeometry(kLeft + levels_.at(i) * kIndent, kTop + i * kPitch, buttonWidth, kButtonHeight);
            buttons_ << b;
            maxLevel = qMax(maxLevel, levels_.at(i));
        }
        // Buttons placed by hand do not count in the box's size hint, so the size is worked out
        // here. Twelve buttons with a deepest level of 3 and a width of 153 need 12 + 54 + 153 +
        // 12 = 231 by 26 + 360 + 6 = 392 pixels.
        setFixedSize(kLeft + maxLevel * kIndent + buttonWidth + kLeft, kTop + int(buttons_.size()) * kPitch + 6);
    }

protected:
    void paintEvent(QPaintEvent* e) override
    {
        QGroupBox::paintEvent(e);
        QPainter p(this);
        p.setPen(QPen(QColor(0x7F, 0x93, 0xB5), 1.5));
        for (int i = 1; i < buttons_.size(); ++i) {
            // Walks upwards to the nearest button on a smaller level. In the first group A_M_UKEOI
            // (index 11, level 2) passes over the buttons on levels 3 and 2 and stops at A_M_KOJI
            // (index 1, level 1).
            int from = -1;
            for (int j = i - 1; j >= 0; --j) {
                if (levels_.at(j) < levels_.at(i)) {
                    from = j;
                    break;
                }
            }
            // A level-0 button finds no parent and starts a flow of its own without a line.
            if (from < 0)
                continue;
            const QRect src = buttons_.at(from)->geometry();
            const QRect dst = buttons_.at(i)->geometry();
            // Half an indent in from the parent's left edge puts the upright at 9 pixels, clear of
            // a child that starts 18 pixels in. Buttons with the same parent share this x, so
            // their uprights overlap into one trunk.
            const int x = src.left() + kIndent / 2;
            const int y = dst.top() + dst.height() / 2;
            p.drawLine(x, src.bottom() + 1, x, y);
            p.drawLine(x, y, dst.left() - 1, y);
        }
    }

private:
    QList<int> levels_;
    QList<QToolButton*> buttons_;
};

QLabel* label(const QString& text, const char* name, const QColor& colour, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, colour);
    l->setPalette(pal);
    return l;
}

const QColor kNavy(0x00, 0x00, 0x80);
const QColor kRed(0xFF, 0x00, 0x00);

}  // namespace

// The list is built at the first call and shared from then on, so the returned reference stays
// valid. layoutControls() picks groups by position, 0 to 7: inserting or moving one here means
// changing the columns there. The command strings also form the BTN_ names that button() searches
// for.
const QList<TF_menu::Group>& TF_menu::groups()
{
    static const QList<Group> g{
        {QStringLiteral(" 売上 "),
         {QStringLiteral("A_M_CUSTMOR"), QStringLiteral("A_M_KOJI"), QStringLiteral("A_SEIKYU"), QStringLiteral("A_NYUKIN"),
          QStringLiteral("A_NYUKIN_SYU"), QStringLiteral("A_NYUKIN_KOJI"), QStringLiteral("A_UKETE"), QStringLiteral("A_NYUKIN_YOTEI"),
          QStringLiteral("A_URIKAKE_ICHIRAN"), QStringLiteral("A_URIKAKETYO"), QStringLiteral("A_MISYU_ICHIRAN"), QStringLiteral("A_M_UKEOI")},
         {0, 1, 2, 2, 3, 3, 3, 3, 3, 3, 3, 2}},
        {QStringLiteral(" 仕入 "),
         {QStringLiteral("A_M_GYOSYA"), QStringLiteral("A_DENPYO_ICHIRAN1"), QStringLiteral("A_SHIHARAI_ICHIRAN"), QStringLiteral("A_SHIHARAI_SYU"),
          QStringLiteral("A_SHITE"), QStringLiteral("A_SHIHARAI_YOTEI"), QStringLiteral("A_SHIIRE_SUII"), QStringLiteral("A_TSUKIBETSU_SHIIRE"),
          QStringLiteral("A_KAIKAKE"), QStringLiteral("A_SHIIRETYO"), QStringLiteral("A_KAMOKU_SHIIRE")},
         {0, 1, 2, 3, 3, 3, 2, 2, 2, 2, 2}},
        {QStringLiteral(" 日報 "),
         {QStringLiteral("A_M_SYAIN"), QStringLiteral("A_NIPPO_ICHIRAN"), QStringLiteral("A_NINKU"), QStringLiteral("A_N_HAIBUN"),
          QStringLiteral("A_NINKU_SUII"), QStringLiteral("A_NIPPO_SERCH"), QStringLiteral("A_ROUMU_SAGAKU")},
         {0, 1, 2, 2, 2, 2, 2}},
        {QStringLiteral(" 在庫 "),
         {QStringLiteral("A_ZAIKO_ICHIRAN"), QStringLiteral("A_SYUKKO_RIREKI"), QStringLiteral("A_SYUKKO_SERCH")},
         {0, 1, 1}},
        {QStringLiteral(" 集計 "),
         {QStringLiteral("A_NENDO_SYUKEI"), QStringLiteral("A_CUST_KOSEI"), QStringLiteral("A_KANSEI"), QStringLiteral("A_MISEI"),
          QStringLiteral("A_DAITYO"), QStringLiteral("A_TSUKIBETSU"), QStringLiteral("A_HAIBUN"), QStringLiteral("A_HAIFU")},
         {0, 0, 0, 0, 0, 1, 1, 1}},
        {QStringLiteral(" 仕入設定 "),
         {QStringLiteral("A_M_H_KAMOKU"), QStringLiteral("A_M_SAIMOKU"), QStringLiteral("A_M_NOHINSAKI")},
         {0, 1, 0}},
        {QStringLiteral(" 基本設定 "),
         {QStringLiteral("A_M_C_SYOZOKU"), QStringLiteral("A_M_G_SYOZOKU"), QStringLiteral("A_M_K_KUBUN"), QStringLiteral("A_M_ACCOUNT"),
          QStringLiteral("A_M_KAISYA")},
         {0, 0, 0, 0, 0}},
        {QStringLiteral(" 保守・環境 "),
         {QStringLiteral("A_M_REFRESH"), QStringLiteral("A_KANKYO"), QStringLiteral("A_BACKUP"), QStringLiteral("A_RESTORE"),
          QStringLiteral("A_YUBIN_UTIL")},
         {0, 0, 0, 0, 0}},
    };
    return g;
}

TF_menu::TF_menu(TF_main* owner) : QWidget(owner), main_(owner)
{
    setObjectName(QStringLiteral("F_menu"));
    setWindowTitle(QStringLiteral("メインメニュー"));
    // The owner's actions must exist before the menu is made: the icon is taken from A_MENU here
    // and layoutControls() binds the others.
    setWindowIcon(main_->A_MENU->icon());
    createControls();
    layoutControls();
    F_menu = this;
}

void TF_menu::createControls()
{
    P_BACKGROUND = new GradientBackground(this);
    P_BACKGROUND->setObjectName(QStringLiteral("P_BACKGROUND"));

    L_DATE = label(QString(), "L_DATE", kNavy, P_BACKGROUND);
    L_KI = label(QStringLiteral("自社情報の期首日付を更新してください。"), "L_KI", kRed, P_BACKGROUND);
    L_KI->hide();
    L_USER = label(QString(), "L_USER", kNavy, P_BACKGROUND);
    QFont userFont = L_USER->font();
    userFont.setBold(true);
    userFont.setPointSizeF(userFont.pointSizeF() * 1.15);
    L_USER->setFont(userFont);
    L_SAMPLE = label(QStringLiteral("【サンプルデータ】"), "L_SAMPLE", kRed, P_BACKGROUND);
    QFont sampleFont = L_SAMPLE->font();
    sampleFont.setPixelSize(19);
    sampleFont.setBold(true);
    L_SAMPLE->setFont(sampleFont);
    L_SAMPLE->hide();

    SB_SHITA = new QStatusBar(this);
    SB_SHITA->setObjectName(QStringLiteral("SB_SHITA"));
    SB_SHITA->setSizeGripEnabled(false);
    SB_PANEL1 = new QLabel(SB_SHITA);
    SB_PANEL1->setFixedWidth(50);
    SB_PANEL1->setAlignment(Qt::AlignCenter);
    SB_PANEL2 = new QLabel(SB_SHITA);
    SB_PANEL2->setFixedWidth(150);
    SB_PANEL2->setAlignment(Qt::AlignCenter);
    SB_PANEL3 = new QLabel(SB_SHITA);
    SB_PANEL3->setObjectName(QStringLiteral("SB_PANEL3"));
    SB_PANEL3->setMinimumWidth(120);
    SB_SHITA->addWidget(SB_PANEL1);
    SB_SHITA->addWidget(SB_PANEL2);
    SB_SHITA->addWidget(SB_PANEL3, 1);
}

void TF_menu::layoutControls()
{
    // Every button as wide as the widest caption needs, and never narrower than the design.
    int buttonWidth = kButtonWidth;
    {
        // A button that is never shown measures the captions. It needs the same style and icon
        // size as the real ones, or its size hints would not match them.
        QToolButton probe;
        probe.setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        probe.setIconSize(QSize(16, 16));
        for (const Group& g : groups())
            for (const QString& name : g.commands) {
                probe.setDefaultAction(main_->action(name));
                // Eight pixels are added to the hint: 160 gives 168, while 140 gives 148 and the
                // design width of 153 stays.
                buttonWidth = qMax(buttonWidth, probe.sizeHint().width() + 8);
            }
    }
    const auto group = [&](int i) { return new FlowGroup(groups().at(i), main_, buttonWidth, P_BACKGROUND); };
    const auto column = [](std::initializer_list<QWidget*> widgets) {
        auto* c = new QVBoxLayout;
        c->setSpacing(14);
        for (QWidget* w : widgets)
            c->addWidget(w);
        c->addStretch(1);
        return c;
    };

    auto* today = label(QStringLiteral("今日："), "L_TODAY", kNavy, P_BACKGROUND);
    auto* head = new QHBoxLayout;
    head->setSpacing(6);
    head->addWidget(today);
    head->addWidget(L_DATE);
    head->addSpacing(24);
    head->addWidget(L_SAMPLE);
    head->addSpacing(12);
    head->addWidget(L_KI);
    head->addStretch(1);
    head->addWidget(L_USER);

    auto* flow = new QHBoxLayout;
    flow->setSpacing(14);
    // Equal stretches here and after the last column keep the flow centred.
    flow->addStretch(1);
    flow->addLayout(column({group(0)}));
    flow->addLayout(column({group(1)}));
    flow->addLayout(column({group(2), group(3)}));
    flow->addLayout(column({group(4), group(5)}));
    flow->addLayout(column({group(6), group(7)}));
    flow->addStretch(1);

    auto* foot = new QHBoxLayout;
    foot->addStretch(1);
    for (QAction* a : {main_->A_LOGON, main_->A_CLOSE}) {
        auto* b = new QToolButton(P_BACKGROUND);
        b->setObjectName(QStringLiteral("BTN_") + a->objectName());
        b->setDefaultAction(a);
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        b->setIconSize(QSize(16, 16));
        b->setFixedSize(buttonWidth, kButtonHeight);
        foot->addWidget(b);
    }

    auto* inner = new QVBoxLayout(P_BACKGROUND);
    inner->setContentsMargins(16, 12, 16, 12);
    inner->setSpacing(12);
    inner->addLayout(head);
    inner->addStretch(1);
    inner->addLayout(flow);
    // Spare height is shared one part above the flow to two parts below it: of 90 pixels, 30 go
    // above and 60 below.
    inner->addStretch(2);
    inner->addLayout(foot);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(P_BACKGROUND, 1);
    outer->addWidget(SB_SHITA);
    resize(1006, 616 + SB_SHITA->sizeHint().height());
}

QToolButton* TF_menu::button(const QString& actionName) const
{
    // The search goes through all descendants, which it must, since the group buttons are children
    // of their FlowGroup and not of this window.
    return findChild<QToolButton*>(QStringLiteral("BTN_") + actionName);
}

void TF_menu::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Show events sent by the window system, such as after minimising, are left out; only shows
    // made by the program go on.
    if (event->spontaneous())
        return;
    L_SAMPLE->setVisible(main_->SampleFlg);
    if (!justShown_) {
        justShown_ = true;
        writeDate();
        qCInfo(lcStart) << "main menu shown";
    }
}

void TF_menu::writeDate()
{
    L_DATE->setText(DateFormat::toText(QDate::currentDate()));
}

void TF_menu::FormActivate()
{
    // Disabled while the lookups are read, and repaint() draws that state at once instead of
    // waiting for the event loop. The matching setEnabled(true) is the last step, so a return
    // added in between would leave the launcher disabled.
    setEnabled(false);
    repaint();
    updateFiscalReminder();
    ClientDataSet* kaisya = DM_db_lookup ? DM_db_lookup->CDS_T_KAISYA : nullptr;
    // A closed lookup leaves the old name standing, whereas an open one without a record clears
    // it.
    if (kaisya && kaisya->isActive())
        SB_PANEL3->setText(kaisya->isEmpty() ? QString() : kaisya->fieldByName(QStringLiteral("KAISYA_NAME")).asString());
    // With one account nobody logs on ("-999"), so no name is shown.
    ClientDataSet* accounts = DM_db_lookup ? DM_db_lookup->CDS_T_ACCOUNT : nullptr;
    if (accounts && accounts->isActive())
        L_USER->setText(TF_main::accountName(main_->ACCOUNT_ID));
    setEnabled(true);
}

void TF_menu::updateFiscalReminder()
{
    // Hidden first, so each early way out below leaves no reminder from an earlier state.
    L_KI->hide();
    ClientDataSet* kaisya = DM_db_lookup ? DM_db_lookup->CDS_T_KAISYA : nullptr;
    if (!kaisya || !kaisya->isActive() || kaisya->isEmpty())
        return;
    const Field& kimatsu = kaisya->fieldByName(QStringLiteral("KIMATSU"));
    // The last day itself does not count: with KIMATSU on 31 March the reminder stays hidden that
    // day and appears from 1 April. A null date gives no reminder.
    if (!kimatsu.isNull() && QDate::currentDate() > kimatsu.asDate())
        L_KI->show();
}
