#include "Fclose.h"

#include <QApplication>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QScreen>
#include <QVBoxLayout>
#include <QWindow>

TF_close* F_close = nullptr;

namespace {

// Colours of the form are kept as $BBGGRR values.
QColor delphiColor(quint32 bbggrr)
{
    return QColor(int(bbggrr & 0xFF), int((bbggrr >> 8) & 0xFF), int((bbggrr >> 16) & 0xFF));
}

const QColor kMedGray(0xA0, 0xA0, 0xA4);
const QColor kSilver(0xC0, 0xC0, 0xC0);
const quint32 kBottomColor = 0xB9F0CE;

// The 5-pixel strip under the text panel.
class GradientStrip : public QWidget {
public:
    explicit GradientStrip(QWidget* parent) : QWidget(parent) { setFixedHeight(5); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        QLinearGradient g(0, 0, width(), 0);
        g.setColorAt(0, kSilver);
        g.setColorAt(1, Qt::white);
        p.fillRect(rect(), g);
    }
};

QWidget* plainPanel(QWidget* parent, const QColor& colour, const QString& name)
{
    auto* w = new QWidget(parent);
    w->setObjectName(name);
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, colour);
    w->setPalette(pal);
    w->setAutoFillBackground(true);
    return w;
}

// The shutdown disables the main window that owns the notice; the text must not turn grey then.
void keepTextColour(QLabel* label)
{
    QPalette pal = label->palette();
    pal.setColor(QPalette::Disabled, QPalette::WindowText, pal.color(QPalette::Active, QPalette::WindowText));
    label->setPalette(pal);
}

}  // namespace

TF_close::TF_close(QWidget* owner)
    : QWidget(owner, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("F_close"));
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_ShowWithoutActivating);
    createControls();
    layoutControls();
    F_close = this;
}

void TF_close::createControls()
{
    Label1 = new QLabel(QStringLiteral("データベースバックアップ中．．．"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    QFont f1 = Label1->font();
    f1.setBold(true);
    f1.setPointSizeF(f1.pointSizeF() * 1.25);
    Label1->setFont(f1);

    Label2 = new QLabel(QStringLiteral("しはらくお待ちください"), this);
    Label2->setObjectName(QStringLiteral("Label2"));

    for (QLabel* l : {Label1, Label2}) {
        l->setAlignment(Qt::AlignCenter);
        keepTextColour(l);
    }
}

void TF_close::layoutControls()
{
    // The outer panel's grey shows only through the margins: left, right and bottom.
    QPalette pal = palette();
    pal.setColor(QPalette::Window, kMedGray);
    setPalette(pal);
    setAutoFillBackground(true);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(1, 0, 1, 1);
    outer->setSpacing(0);
    outer->setSizeConstraint(QLayout::SetNoConstraint);  // fitAndCentre() sizes the window

    QWidget* textPanel = plainPanel(this, Qt::white, QStringLiteral("P_TEXT"));
    auto* text = new QVBoxLayout(textPanel);
    text->setContentsMargins(24, 16, 24, 12);
    text->setSpacing(8);
    Label1->setParent(textPanel);
    Label2->setParent(textPanel);
    text->addWidget(Label1);
    text->addWidget(Label2);

    auto* strip = new GradientStrip(this);
    strip->setObjectName(QStringLiteral("P_GRADIENT"));

    QWidget* bottom = plainPanel(this, delphiColor(kBottomColor), QStringLiteral("P_BOTTOM"));
    bottom->setFixedHeight(14);

    outer->addWidget(textPanel, 1);
    outer->addWidget(strip);
    outer->addWidget(bottom);

    textPanel->setMinimumWidth(318);
}

void TF_close::setText(const QString& text)
{
    Label1->setText(text);
    // A longer text widens the window; it stays centred.
    if (isVisible())
        fitAndCentre();
}

QString TF_close::text() const
{
    return Label1->text();
}

void TF_close::fitAndCentre()
{
    // Sized to its text; adjustSize() would stop at two thirds of the screen. A changed text has
    // only requested a relayout so far: run it first, or the old size comes back.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QSize s = sizeHint().expandedTo(minimumSizeHint());
    if (const QScreen* scr = screen())
        s = s.boundedTo(scr->availableGeometry().size());
    resize(s);
    centre();
}

void TF_close::centre()
{
    QWidget* anchor = parentWidget() ? parentWidget()->window() : QApplication::activeWindow();
    if (anchor == this)
        anchor = nullptr;
    QRect area;
    if (anchor && anchor->isVisible())
        area = anchor->frameGeometry();
    else if (QScreen* s = anchor ? anchor->screen() : QGuiApplication::primaryScreen())
        area = s->availableGeometry();
    if (!area.isValid())
        return;
    QRect r(QPoint(), size());
    r.moveCenter(area.center());
    move(r.topLeft());
}

void TF_close::showAndPaint(const QString& text)
{
    Label1->setText(text);
    showAndPaint();
}

void TF_close::showAndPaint()
{
    fitAndCentre();
    show();
    paintNow();
}

void TF_close::paintNow()
{
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    // A new window is mapped asynchronously by the window system; give it a moment so the
    // notice is really on screen before the caller blocks.
    if (QWindow* w = windowHandle(); w && isVisible() && !w->isExposed()) {
        QElapsedTimer t;
        t.start();
        while (!w->isExposed() && t.elapsed() < 500)
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 20);
    }
    repaint();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TF_close::closeEvent(QCloseEvent* event)
{
    QWidget::closeEvent(event);
    // Freed by WA_DeleteOnClose once control returns to the event loop; from now on it is gone
    // for everybody else.
    if (event->isAccepted())
        global_.release();
}

TF_close* showNotice(const QString& text, QWidget* owner)
{
    TF_close* n = F_close ? F_close : new TF_close(owner);
    n->showAndPaint(text);
    return n;
}

void closeNotice()
{
    if (F_close)
        F_close->close();
}

NoticeScope::NoticeScope(const QString& text, QWidget* owner)
{
    owned_ = F_close == nullptr;
    if (!owned_)
        previousText_ = F_close->text();
    notice_ = showNotice(text, owner);
}

NoticeScope::~NoticeScope()
{
    // Someone may have closed the notice meanwhile; it is then on its way out.
    if (!notice_ || notice_ != F_close)
        return;
    if (owned_)
        notice_->close();
    else
        notice_->showAndPaint(previousText_);
}

void NoticeScope::setText(const QString& text)
{
    if (notice_ && notice_ == F_close) {
        notice_->setText(text);
        notice_->paintNow();
    }
}
