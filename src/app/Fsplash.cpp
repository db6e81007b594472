/*
 * Draws and shows the start-up window with plain palettes and QPainter calls, so it loads no image
 * file. The constructor builds the controls and places them at fixed pixel positions; the window
 * stays hidden until MakeSplash fills in the version, centres it and paints it. The mark is one
 * vector drawing, shared by the logo on the window and by productIcon, which renders it at several
 * sizes. The controls have to exist before they are laid out, and both steps have to be over
 * before MakeSplash runs.
 */
#include "Fsplash.h"

#include <platform/SystemInfo.h>

#include <QApplication>
#include <QIcon>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>

TF_splash* F_splash = nullptr;

namespace {

// Outer size in pixels, then the heights of the upper panel and of the strip. layoutControls gives
// the lower panel what is left: 223 - 2 - 150 - 5 = 66.
constexpr int kWidth = 272;
constexpr int kHeight = 223;
constexpr int kUpper = 150;
constexpr int kStrip = 5;

const QColor kInk(0x1F, 0x4E, 0x79);
const QColor kAccent(0xD9, 0x82, 0x1E);

// The application's own family comes second, so text the first family cannot show, such as the
// Japanese line, still finds its glyphs.
QFont smallFont(qreal points)
{
    QFont f = QApplication::font();
    f.setFamilies({QStringLiteral("Lucida Sans Unicode"), QApplication::font().family()});
    f.setPointSizeF(points);
    return f;
}

// The product mark: a rounded square with a roof line and a bar under it.
void paintMark(QPainter& p, const QRectF& mark)
{
    // The drawing is laid out on a 48-unit square and u scales it. At 48 pixels a stroke is 4
    // wide, at 16 pixels u is 1/3 and the stroke about 1.3. Give new shapes in the same units or
    // they will not shrink with the icon.
    const qreal u = mark.width() / 48.0;
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(kInk);
    p.drawRoundedRect(mark, 8 * u, 8 * u);
    QPainterPath roof;
    roof.moveTo(mark.left() + 9 * u, mark.top() + 27 * u);
    roof.lineTo(mark.center().x(), mark.top() + 11 * u);
    roof.lineTo(mark.right() - 9 * u, mark.top() + 27 * u);
    p.setPen(QPen(Qt::white, 4 * u, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(roof);
    p.setPen(QPen(kAccent, 4 * u, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(mark.left() + 13 * u, mark.top() + 37 * u), QPointF(mark.right() - 13 * u, mark.top() + 37 * u));
}

// The mark with the name beside it and a line under both.
class Logo : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        // The mark covers y 4 to 52 and the text box y 0 to 56, so both are centred on y 28.
        paintMark(p, QRectF(0, 4, 48, 48));

        QFont name = font();
        // Set in pixels, not points, so the name fits the fixed geometry at whatever font
        // resolution the screen reports.
        name.setPixelSize(34);
        name.setBold(true);
        name.setLetterSpacing(QFont::AbsoluteSpacing, 2);
        p.setFont(name);
        p.setPen(kInk);
        p.drawText(QRectF(60, 0, width() - 60, 56), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("VELNA"));

        p.setPen(QPen(QColor(0xC0, 0xC0, 0xC0), 1));
        // The half pixel centres the one-pixel pen on a pixel row; on a whole number the
        // antialiasing that paintMark switched on would smear it over two rows.
        p.drawLine(QPointF(0, 66.5), QPointF(width(), 66.5));
    }
};

class Strip : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        QLinearGradient g(0, 0, width(), 0);
        g.setColorAt(0, QColor(0xC0, 0xC0, 0xC0));
        g.setColorAt(1, Qt::white);
        p.fillRect(rect(), g);
    }
};

}  // namespace

TF_splash::TF_splash(QWidget* parent) : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    F_splash = this;
    setObjectName(QStringLiteral("F_splash"));
    setWindowTitle(QStringLiteral("VELNA"));
    // The order matters: layoutControls uses the pointers set here and measures labels whose text
    // and font are already set.
    createControls();
    layoutControls();
}

void TF_splash::createControls()
{
    // This grey remains visible only in the one-pixel border that the panels leave free.
    setAutoFillBackground(true);
    QPalette frame = palette();
    frame.setColor(QPalette::Window, QColor(0x80, 0x80, 0x80));
    setPalette(frame);

    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    // A plain child widget paints no background of its own, so without this the grey of the window
    // would show through. The labels inherit the text colour from the panel's palette.
    Panel1->setAutoFillBackground(true);
    QPalette white = Panel1->palette();
    white.setColor(QPalette::Window, Qt::white);
    white.setColor(QPalette::WindowText, QColor(0x40, 0x40, 0x40));
    Panel1->setPalette(white);

    Image1 = new Logo(Panel1);
    Image1->setObjectName(QStringLiteral("Image1"));
    Label1 = new QLabel(QStringLiteral("version."), Panel1);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setFont(smallFont(9));
    L_VERSION = new QLabel(Panel1);
    L_VERSION->setObjectName(QStringLiteral("L_VERSION"));
    L_VERSION->setFont(smallFont(9));

    Panel2 = new Strip(this);
    Panel2->setObjectName(QStringLiteral("Panel2"));

    Panel3 = new QWidget(this);
    Panel3->setObjectName(QStringLiteral("Panel3"));
    Panel3->setAutoFillBackground(true);
    QPalette lower = Panel3->palette();
    lower.setColor(QPalette::Window, QColor(0xF4, 0xF6, 0xF8));
    lower.setColor(QPalette::WindowText, QColor(0x50, 0x50, 0x50));
    Panel3->setPalette(lower);
    Label2 = new QLabel(QStringLiteral("工事台帳・原価管理システム"), Panel3);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setFont(smallFont(8.5));
    Label3 = new QLabel(QStringLiteral("Copyright © HOLVEX"), Panel3);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label3->setFont(smallFont(7.5));
    Label4 = new QLabel(QStringLiteral("All rights reserved."), Panel3);
    Label4->setObjectName(QStringLiteral("Label4"));
    Label4->setFont(smallFont(7.5));
}

void TF_splash::layoutControls()
{
    // Fixed geometry: a one-pixel grey frame around the panels.
    const int inner = kWidth - 2;
    Panel1->setGeometry(1, 1, inner, kUpper);
    Image1->setGeometry(20, 22, inner - 40, 68);
    Label1->setGeometry(20, 104, 60, 20);
    Label1->adjustSize();
    // The version follows the measured width of Label1. It is still empty here; MakeSplash sizes
    // it once it has its text.
    L_VERSION->move(20 + Label1->width() + 4, 104);
    Panel2->setGeometry(1, 1 + kUpper, inner, kStrip);
    Panel3->setGeometry(1, 1 + kUpper + kStrip, inner, kHeight - 2 - kUpper - kStrip);
    int y = 8;
    for (QLabel* l : {Label2, Label3, Label4}) {
        l->move(20, y);
        l->adjustSize();
        y += l->height() + 2;
    }
}

QIcon TF_splash::productIcon()
{
    QIcon icon;
    for (const int size : {16, 24, 32, 48, 64}) {
        QPixmap pm(size, size);
        // A new pixmap holds undefined pixels; clearing it keeps the corners outside the rounded
        // square transparent.
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        paintMark(p, QRectF(0, 0, size, size));
        // Painting has to end before the pixmap is handed on, as the icon takes a copy of it.
        p.end();
        icon.addPixmap(pm);
    }
    return icon;
}

QString TF_splash::GetProductVersion()
{
    return SystemInfo::productVersion();
}

void TF_splash::MakeSplash()
{
    // Changing the flags hides a window, so this comes before show. The fixed size has to be set
    // before the centring below, which uses rect(): on a 1920 × 1080 screen at the origin the
    // window moves to 959 - 135 = 824, 539 - 111 = 428.
    setWindowFlags(Qt::SplashScreen | Qt::FramelessWindowHint);
    setFixedSize(kWidth, kHeight);
    L_VERSION->setText(GetProductVersion());
    L_VERSION->adjustSize();
    if (const QScreen* s = QGuiApplication::primaryScreen())
        move(s->geometry().center() - rect().center());
    show();
    // No event loop runs yet, so the window is painted directly and the pending window-system
    // events are handled by hand; otherwise it could stay blank while start-up goes on.
    repaint();
    QCoreApplication::processEvents();
}
