/*
 * Draws bar and line series over rows of categories, or a single pie, with Qt Charts, on screen
 * and into a QPicture for printing. Each series keeps its declaration, points and states in
 * series_; changed() marks the chart dirty and queues one refresh(), whose build() discards the Qt
 * series and axes and makes them anew. Bar widths and value marks depend on the plot area, so
 * fitBars() and placeMarks() come after the layout and also run alone on scrolling and resizing.
 * window() gives the rows in view and toAxis() turns rows into axis units. picture() borrows the
 * same chart for a page and leaves it dirty for the screen.
 */
#include "ReportChart.h"

#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QCoreApplication>
#include <QGraphicsLayout>
#include <QGraphicsSimpleTextItem>
#include <QGraphicsItem>
#include <QHBoxLayout>
#include <QHorizontalStackedBarSeries>
#include <QLegendMarker>
#include <QLineSeries>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>
#include <QPieLegendMarker>
#include <QPieSeries>
#include <QPieSlice>
#include <QPixmap>
#include <QScatterSeries>
#include <QScrollBar>
#include <QStackedBarSeries>
#include <QBarSet>
#include <QTimer>
#include <QValueAxis>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// buildPie() and picture() compare this text together with the last place, so a point that happens
// to carry the same label further up keeps its own colour and legend entry.
const QString kOther = u"その他"_s;

// The pie as it is drawn: tilted back with a rim below (the look of a three-dimensional pie), each
// slice in a diagonal gradient from its colour on; its marks beside it. Qt's flat pie under it stays
// for the legend and the clicks, filled with nothing; the tilted one lies within the flat one's circle,
// so a click on a drawn slice reaches the series.
class TiltedPie : public QGraphicsItem {
public:
    // A value below zero counts as zero when drawn; mark is the finished text printed beside the
    // slice.
    struct Slice {
        double value = 0;
        QColor colour;
        QString mark;
    };
    // startDegrees counts counterclockwise from three o'clock; pieSize is the share of the plot
    // area's shorter side that the pie's diameter takes.
    TiltedPie(QChart* chart, QList<Slice> slices, QList<QColor> gradient, double startDegrees, double pieSize,
              std::optional<QFont> markFont, bool marks)
        : QGraphicsItem(chart), chart_(chart), slices_(std::move(slices)), gradient_(std::move(gradient)),
          start_(startDegrees), size_(pieSize), font_(std::move(markFont)), marks_(marks)
    {
        // Taking no buttons lets the clicks through to the flat pie underneath, whose clicked
        // signal switches the marks.
        setAcceptedMouseButtons(Qt::NoButton);
        setZValue(10);
        follow_ = QObject::connect(chart, &QChart::plotAreaChanged, chart, [this] {
            prepareGeometryChange();
            update();
        });
    }
    // The connection's context is the chart, which outlives this item when build() replaces the
    // pie; without the disconnect the lambda would run on a deleted item.
    ~TiltedPie() override { QObject::disconnect(follow_); }
    // The whole chart rather than the disc, because the marks may be moved anywhere within it.
    QRectF boundingRect() const override { return chart_->rect(); }
    void paint(QPainter* p, const QStyleOptionGraphicsItem*, QWidget*) override
    {
        const QRectF area = chart_->plotArea();
        // A plot area of 400 by 300 with size 0.7 gives a radius of 105.
        const double r = std::min(area.width(), area.height()) * size_ / 2;
        if (r <= 0)
            return;
        double total = 0;
        for (const Slice& s : slices_)
            total += std::max(0.0, s.value);
        // With nothing above zero there are no shares to draw, and the sweeps below would divide
        // by zero.
        if (total <= 0)
            return;
        // Elevation 45°: the disc is seen at a slant, its rim a fifth of the radius deep.
        const double rx = r, ry = r * 0.62, depth = r * 0.2;
        // The upper disc is raised by half the depth, so that disc and rim together sit in the
        // middle of the plot area.
        const QRectF top(area.center().x() - rx, area.center().y() - ry - depth / 2, 2 * rx, 2 * ry);
        const QRectF low = top.translated(0, depth);
        // A point on the ellipse at an angle; the sine is subtracted because y grows downwards on
        // the painter while angles grow counterclockwise.
        const auto at = [](const QRectF& e, double deg) {
            const double t = qDegreesToRadians(deg);
            return QPointF(e.center().x() + e.width() / 2 * std::cos(t), e.center().y() - e.height() / 2 * std::sin(t));
        };
        struct Span {
            double from, sweep;  // degrees counterclockwise from three o'clock
        };
        QList<Span> spans;
        // Values 3 and 1 with start 0 sweep 270 and 90 degrees: the first span runs from -270 to
        // 0, the second from -360 to -270.
        double angle = start_;
        for (const Slice& s : slices_) {
            const double sweep = std::max(0.0, s.value) * 360.0 / total;
            // Clockwise from the start, as the flat pie runs.
            spans << Span{angle - sweep, sweep};
            angle -= sweep;
        }
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        // The rim: the part of each slice's edge on the near half (180° to 360°).
        for (int i = 0; i < slices_.size(); ++i) {
            const QColor side = slices_.at(i).colour.darker(150);
            // fmod keeps the sign, so a negative start is lifted into 0 to 360: -270 becomes 90.
            double from = std::fmod(spans.at(i).from, 360.0);
            if (from < 0)
                from += 360;
            // A slice can reach past 360 and meet the near half twice: from 300 with a sweep of
            // 270 it ends at 570 and gets two pieces of rim, 300 to 360 and 540 to 570.
            for (const double base : {180.0, 540.0, -180.0}) {
                const double a = std::max(from, base), b = std::min(from + spans.at(i).sweep, base + 180);
                if (b - a <= 0.01)
                    continue;
                QPainterPath rim;
                // The outline follows the upper edge from a to b, drops to the lower ellipse and
                // returns there from b to a, hence the negative sweep.
                rim.arcMoveTo(top, a);
                rim.arcTo(top, a, b - a);
                rim.lineTo(at(low, b));
                rim.arcTo(low, b, a - b);
                rim.closeSubpath();
                p->setPen(QPen(side.darker(130), 0.5));
                p->setBrush(side);
                p->drawPath(rim);
            }
        }
        // The tops come in a loop of their own after all the rims, so no rim is painted over a
        // neighbouring slice's top.
        for (int i = 0; i < slices_.size(); ++i) {
            QPainterPath sector(top.center());
            sector.arcTo(top, spans.at(i).from, spans.at(i).sweep);
            sector.closeSubpath();
            // Corner to corner of the disc, its last colour reached well inside it.
            QLinearGradient fill(top.topLeft() + QPointF(rx, ry) * 0.3, top.bottomRight() - QPointF(rx, ry) * 0.3);
            fill.setColorAt(0, slices_.at(i).colour);
            // The slice's own colour is stop 0 and the gradient's colours share the rest evenly:
            // two colours stand at 0.5 and 1.
            for (int k = 0; k < gradient_.size(); ++k)
                fill.setColorAt(double(k + 1) / gradient_.size(), gradient_.at(k));
            p->setPen(QPen(slices_.at(i).colour.darker(160), 0.5));
            p->setBrush(fill);
            p->drawPath(sector);
        }
        // The boxes are collected anew by each painting, and stay empty when the marks are
        // switched off.
        markBoxes_.clear();
        if (marks_) {
            if (font_)
                p->setFont(*font_);
            const QFontMetricsF m(p->font());
            p->setPen(Qt::black);
            struct Mark {
                QPointF edge, out;
                QRectF box;
                bool right;
                QString text;
            };
            QList<Mark> marks;
            for (int i = 0; i < slices_.size(); ++i) {
                const double mid = spans.at(i).from + spans.at(i).sweep / 2;
                const QPointF edge = at(top, mid);
                const bool right = std::cos(qDegreesToRadians(mid)) >= 0;
                // The mark is anchored 14 pixels outside the disc; in the lower half it also goes
                // down by the rim's depth, or it would lie on the rim.
                const QPointF out = at(top.adjusted(-14, -14, 14, 14), mid) + QPointF(0, std::sin(qDegreesToRadians(mid)) < 0 ? depth : 0);
                const double w = m.horizontalAdvance(slices_.at(i).mark);
                marks << Mark{edge, out, QRectF(right ? out.x() + 2 : out.x() - 2 - w, out.y() - m.height() / 2, w, m.height()), right,
                              slices_.at(i).mark};
            }
            // Small slices side by side would print their marks over each other: on each side the marks
            // keep their order from top to bottom and move apart, within the chart.
            const QRectF room = chart_->rect();
            for (const bool right : {true, false}) {
                // The list points into marks, so marks must not grow or be reordered while the
                // boxes are moved.
                QList<Mark*> side;
                for (Mark& k : marks)
                    if (k.right == right)
                        side << &k;
                std::stable_sort(side.begin(), side.end(), [](const Mark* a, const Mark* b) { return a->box.top() < b->box.top(); });
                // First pass, downwards: boxes 12 high with tops at 10, 15 and 18 move to 10, 22
                // and 34.
                for (int k = 1; k < side.size(); ++k)
                    if (const double over = side.at(k - 1)->box.bottom() - side.at(k)->box.top(); over > 0)
                        side.at(k)->box.translate(0, over);
                // Second pass, upwards from the chart's lower edge: if that edge is at 40, the
                // tops 10, 22 and 34 become 4, 16 and 28.
                for (int k = int(side.size()) - 1; k >= 0; --k) {
                    const double limit = k + 1 < side.size() ? side.at(k + 1)->box.top() : room.bottom();
                    if (const double over = side.at(k)->box.bottom() - limit; over > 0)
                        side.at(k)->box.translate(0, -over);
                }
            }
            for (const Mark& k : marks) {
                // The line ends at the height of the moved box, so a shifted mark still points to
                // its own slice.
                const QPointF end(k.out.x(), k.box.center().y());
                p->drawLine(k.edge, end);
                p->drawText(k.box, Qt::AlignCenter, k.text);
                markBoxes_ << k.box;
            }
        }
        p->restore();
    }

    // The marks' boxes as last drawn, in the chart's coordinates.
    const QList<QRectF>& markBoxes() const { return markBoxes_; }

private:
    QChart* chart_;
    QMetaObject::Connection follow_;
    QList<Slice> slices_;
    QList<QColor> gradient_;
    double start_, size_;
    std::optional<QFont> font_;
    bool marks_;
    QList<QRectF> markBoxes_;
};

// A slice's colour by its place; "その他" grey.
QColor sliceColour(int index, bool other)
{
    // Steps of 47 degrees set neighbouring slices well apart: places 0, 1 and 2 get the hues 20,
    // 67 and 114, and place 8 wraps round to 36.
    return other ? QColor(200, 200, 200) : QColor::fromHsv((index * 47 + 20) % 360, 150, 240);
}

bool isGap(const QVariant& v)
{
    // A typed null, such as an empty database field can give, counts as a gap just like an invalid
    // variant.
    return !v.isValid() || v.isNull();
}

QIcon swatch(const QColor& colour)
{
    QPixmap p(12, 12);
    // A series declared without a colour gets a grey box, as a pixmap filled with an invalid
    // colour would show nothing useful.
    p.fill(colour.isValid() ? colour : QColor(Qt::gray));
    QPainter painter(&p);
    painter.setPen(Qt::darkGray);
    painter.drawRect(0, 0, 11, 11);
    return QIcon(p);
}

// A value with grouped digits and the decimals a format asks for.
QString grouped(double value, int decimals)
{
    QLocale c(QLocale::C);
    // The C locale leaves out group separators unless its number options are reset; with the
    // defaults 1234567 becomes 1,234,567.
    c.setNumberOptions(QLocale::DefaultNumberOptions);
    QString s = c.toString(value, 'f', decimals);
    return s;
}

}  // namespace

// --- formatting

QString ReportChart::formatValue(double value, const QString& format)
{
    // The value is taken as a percentage already and is not multiplied: 12 gives "12.0 %" with the
    // format "0.0 %" and "12 %" with "##0.# %".
    if (format.endsWith(u'%')) {
        // "0.0 %": one decimal; "##0.# %": one decimal, dropped when zero.
        const bool optional = format.contains(u"#."_s) || format.contains(u".#"_s);
        QString s = QString::number(value, 'f', 1);
        if (optional && s.endsWith(u".0"_s))
            s.chop(2);
        return s + u" %"_s;
    }
    // Every character after the dot counts as one decimal: "#,##0.00" asks for two and turns
    // 1234.5 into 1,234.50.
    const int dot = format.indexOf(u'.');
    const int decimals = dot < 0 ? 0 : int(format.size() - dot - 1);
    if (format.contains(u','))
        return grouped(value, decimals);
    return QString::number(value, 'f', decimals);
}

// --- construction

ReportChart::ReportChart(QWidget* parent, Qt::Orientation bars) : QWidget(parent), bars_(bars)
{
    // The chart is handed to the view below, which owns it from then on; chart() reads it back
    // from there.
    auto* chart = new QChart;
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->legend()->hide();
    chart->setBackgroundRoundness(0);
    chart->setMargins(QMargins(4, 4, 4, 4));
    // Amounts with grouped digits on the axes.
    chart->setLocale(QLocale(QLocale::Japanese, QLocale::Japan));
    chart->setLocalizeNumbers(true);
    view_ = new QChartView(chart, this);
    view_->setObjectName(u"Chart"_s);
    view_->setRenderHint(QPainter::Antialiasing);
    view_->setRubberBand(QChartView::NoRubberBand);
    view_->setFocusPolicy(Qt::StrongFocus);
    // Mouse, wheel and context menu events arrive at the viewport, keys at the view itself;
    // eventFilter() tells the two apart.
    view_->viewport()->installEventFilter(this);
    view_->installEventFilter(this);

    scroll_ = new QScrollBar(bars_ == Qt::Horizontal ? Qt::Vertical : Qt::Horizontal, this);
    scroll_->setObjectName(u"ScrollBar1"_s);
    scroll_->setSingleStep(1);
    scroll_->setPageStep(4);
    scroll_->setRange(0, 0);
    scroll_->hide();
    scroll_->setEnabled(false);
    // moving_ is up while syncScrollBar() adjusts the bar in the middle of a build; reacting then
    // would place a window on axes still being made.
    connect(scroll_, &QScrollBar::valueChanged, this, [this](int) {
        if (moving_)
            return;
        placeWindow();
        emit positionChanged(position());
    });

    legend_ = new QWidget(this);
    legend_->setObjectName(u"Legend"_s);
    legendColumn_ = new QVBoxLayout(legend_);
    legendColumn_->setContentsMargins(4, 15, 20, 4);
    legendColumn_->setSpacing(2);
    // The stretch stays the last item of the column, and addSeries() inserts each check box just
    // before it.
    legendColumn_->addStretch(1);
    legend_->hide();

    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    auto* main = new QVBoxLayout(this);
    main->setContentsMargins(0, 0, 0, 0);
    main->setSpacing(0);
    row->addWidget(view_, 1);
    if (bars_ == Qt::Horizontal) {
        row->addWidget(legend_);
        row->addWidget(scroll_);
        main->addLayout(row, 1);
    } else {
        row->addWidget(legend_);
        main->addLayout(row, 1);
        main->addWidget(scroll_);
    }
    // Titles, labels and size can change the plot area without a rebuild. While the chart is dirty
    // nothing is done here, since refresh() fits bars and marks at its end anyway.
    connect(chart, &QChart::plotAreaChanged, this, [this](const QRectF&) {
        if (dirty_)
            return;
        fitBars();
        placeMarks();
    });
}

ReportChart::~ReportChart() = default;

QChart* ReportChart::chart() const
{
    return view_->chart();
}

// --- declaration

void ReportChart::addSeries(const Series& series)
{
    Data d;
    d.decl = series;
    // A pie gets no check box, because its legend is the one Qt Charts draws, with an entry per
    // slice.
    if (series.kind != Kind::Pie) {
        auto* box = new QCheckBox(series.title, legend_);
        box->setObjectName(u"CB_"_s + series.name);
        box->setChecked(true);
        box->setIcon(swatch(series.colour));
        // Without focus on the box a click leaves the keyboard with the chart, so the paging keys
        // go on working.
        box->setFocusPolicy(Qt::NoFocus);
        legendColumn_->insertWidget(legendColumn_->count() - 1, box);
        // The connection keeps the name and looks the series up again, because a pointer into
        // series_ would not survive the list growing.
        const QString name = series.name;
        connect(box, &QCheckBox::toggled, this, [this, name](bool on) { setActive(name, on); });
        d.box = box;
        legend_->show();
    }
    series_ << d;
    changed();
}

QStringList ReportChart::seriesNames() const
{
    QStringList out;
    for (const Data& d : series_)
        out << d.decl.name;
    return out;
}

// The pointer leads into series_ and must not be kept across a later addSeries(); it is null for
// an unknown name.
const ReportChart::Series* ReportChart::series(const QString& name) const
{
    const Data* d = find(name);
    return d ? &d->decl : nullptr;
}

void ReportChart::setAxisTitles(const QString& values, const QString& second)
{
    valuesTitle_ = values;
    secondTitle_ = second;
    changed();
}

void ReportChart::setTitle(const QString& title)
{
    title_ = title;
    changed();
}

void ReportChart::setValueAxisMinimum(std::optional<double> minimum)
{
    valueMin_ = minimum;
    changed();
}

void ReportChart::setSecondAxisMinimum(std::optional<double> minimum)
{
    secondMin_ = minimum;
    changed();
}

// A new thickness needs no rebuild: only the bar width is fitted again, and a dirty chart gets
// that from its pending refresh.
void ReportChart::setBarThickness(int pixels)
{
    thickness_ = std::max(1, pixels);
    if (!dirty_)
        fitBars();
}

void ReportChart::setRowsPerPage(int rows)
{
    // Zero, which negative numbers become too, switches paging off, so that all rows are shown at
    // once.
    perPage_ = std::max(0, rows);
    changed();
}

void ReportChart::setPieThreshold(double percent)
{
    pieThreshold_ = percent;
    changed();
}

// The first series of that name wins. An unknown name gives null, on which the methods for points
// and states do nothing.
ReportChart::Data* ReportChart::find(const QString& name)
{
    for (Data& d : series_)
        if (d.decl.name == name)
            return &d;
    return nullptr;
}

const ReportChart::Data* ReportChart::find(const QString& name) const
{
    for (const Data& d : series_)
        if (d.decl.name == name)
            return &d;
    return nullptr;
}

// --- points

void ReportChart::clearPoints(const QString& series)
{
    if (Data* d = find(series)) {
        d->points.clear();
        changed();
    }
}

// Nulls of every kind are stored as an invalid variant. Labels travel with the points, and the
// category axis takes its texts from them.
void ReportChart::addPoint(const QString& series, const QVariant& value, const QString& label)
{
    if (Data* d = find(series)) {
        d->points << Point{isGap(value) ? QVariant() : value, label};
        changed();
    }
}

void ReportChart::setPoints(const QString& series, const QList<Point>& points)
{
    if (Data* d = find(series)) {
        // The list is taken as it stands, typed nulls included; the drawing code tests for gaps
        // with isGap() and so treats both forms alike.
        d->points = points;
        changed();
    }
}

QList<ReportChart::Point> ReportChart::points(const QString& series) const
{
    const Data* d = find(series);
    return d ? d->points : QList<Point>{};
}

// The counterpart of seriesData(): together they carry points, switch and marks from the screen's
// chart to a print host's, where a series of the same name must have been added before.
void ReportChart::loadSeries(const QString& series, const PrintRequest::ChartSeries& from)
{
    setPoints(series, from.points);
    setActive(series, from.active);
    setMarksVisible(series, from.marks);
}

PrintRequest::ChartSeries ReportChart::seriesData(const QString& series) const
{
    PrintRequest::ChartSeries out;
    if (const Data* d = find(series)) {
        out.points = d->points;
        out.active = d->active;
        out.marks = d->marks;
    }
    return out;
}

// The longest bar or line series sets the number of rows; shorter ones simply have no value in the
// rows beyond their end.
int ReportChart::rowCount() const
{
    qsizetype n = 0;
    for (const Data& d : series_)
        if (d.decl.kind != Kind::Pie)
            n = std::max(n, d.points.size());
    return int(n);
}

// The label comes from the first bar or line series that reaches this row, so labels given to
// later series for the same row are not shown.
QString ReportChart::categoryLabel(int row) const
{
    for (const Data& d : series_)
        if (d.decl.kind != Kind::Pie && row >= 0 && row < d.points.size())
            return d.points.at(row).label;
    return {};
}

// --- states

bool ReportChart::isActive(const QString& series) const
{
    const Data* d = find(series);
    return d && d->active;
}

void ReportChart::setActive(const QString& series, bool active)
{
    Data* d = find(series);
    // The early return for an unchanged state also ends the circle between the check box and this
    // method.
    if (!d || d->active == active)
        return;
    d->active = active;
    // When the call comes from code the box has to follow; its signal is blocked, or it would call
    // back into this method.
    if (d->box && d->box->isChecked() != active) {
        const QSignalBlocker block(d->box);
        d->box->setChecked(active);
    }
    changed();
    emit activeChanged(series, active);
}

bool ReportChart::marksVisible(const QString& series) const
{
    const Data* d = find(series);
    return d && d->marks;
}

void ReportChart::setMarksVisible(const QString& series, bool visible)
{
    Data* d = find(series);
    if (!d || d->marks == visible)
        return;
    d->marks = visible;
    // A pie's marks are handed to the TiltedPie when it is made, so it has to be rebuilt; marks of
    // bars and lines are separate items and can be placed alone.
    if (d->decl.kind == Kind::Pie)
        changed();
    else if (!dirty_)
        placeMarks();
    emit marksChanged(series, visible);
}

void ReportChart::toggleMarks(const QString& series)
{
    setMarksVisible(series, !marksVisible(series));
}

void ReportChart::setRotation(int degrees)
{
    // The remainder keeps its sign, so the rotation lies between -359 and 359; the angles derived
    // from it work with negative values as well.
    rotation_ = degrees % 360;
    changed();
}

void ReportChart::rotate()
{
    // Angles count counterclockwise, so minus 30 turns the pie clockwise by one hour of a clock
    // face; after -330 comes 0 again.
    setRotation((rotation_ - 30) % 360);
}

// The result is what the pie really shows, in drawing order. buildPie() and picture() both use it,
// so their shares, colours and legend entries agree.
QList<ReportChart::Point> ReportChart::slices() const
{
    const Data* pie = nullptr;
    for (const Data& d : series_)
        if (d.decl.kind == Kind::Pie) {
            pie = &d;
            break;
        }
    if (!pie)
        return {};
    // A pie shows shares: what is neither empty nor above zero has none.
    QList<Point> parts;
    double total = 0;
    for (const Point& p : pie->points)
        if (!isGap(p.value) && p.value.toDouble() > 0) {
            parts << p;
            total += p.value.toDouble();
        }
    // Largest first; the stable sort leaves equal values in the order in which they were added.
    std::stable_sort(parts.begin(), parts.end(),
                     [](const Point& a, const Point& b) { return a.value.toDouble() > b.value.toDouble(); });
    QList<Point> out;
    double other = 0;
    bool hasOther = false;
    for (const Point& p : parts) {
        // With a threshold of 5, the values 60, 34, 4 and 2 become 60, 34 and a gathered slice of
        // 6. That slice goes last even when it is larger than others.
        if (p.value.toDouble() * 100.0 < total * pieThreshold_) {
            other += p.value.toDouble();
            hasOther = true;
        } else {
            out << p;
        }
    }
    if (hasOther)
        out << Point{other, kOther};
    return out;
}

// --- the window

int ReportChart::slotsPerRow() const
{
    // One slot per stack group; ungrouped bars each take their own.
    QList<int> groups;
    int loose = 0;
    // Switched-off series are counted as well, so the remaining bars keep their places when one is
    // hidden.
    for (const Data& d : series_) {
        if (d.decl.kind != Kind::Bar)
            continue;
        if (d.decl.stackGroup < 0)
            ++loose;
        else if (!groups.contains(d.decl.stackGroup))
            groups << d.decl.stackGroup;
    }
    // At least one, so a chart of lines alone still has a width for each category.
    return std::max(1, int(groups.size()) + loose);
}

double ReportChart::toAxis(double row) const
{
    // Gives the middle of a row's slots: with three slots row 0 lies at 1 and row 1 at 4. The
    // half-row edge -0.5 stays at -0.5 for any number of slots.
    const int s = slotsPerRow();
    return s * row + (s - 1) / 2.0;
}

bool ReportChart::paged() const
{
    return perPage_ > 0 && rowCount() > perPage_;
}

int ReportChart::position() const
{
    return paged() ? scroll_->value() : 0;
}

void ReportChart::setPosition(int position)
{
    // Past this test there are more rows than fit on a page, so the clamp's upper bound is above
    // zero.
    if (!paged())
        return;
    scroll_->setValue(std::clamp(position, 0, rowCount() - perPage_));
}

// The first and last row in view, widened by half a row on both sides. A fixed window takes
// precedence over the scroll bar.
std::pair<double, double> ReportChart::window() const
{
    if (fixedWindow_)
        return *fixedWindow_;
    const int n = rowCount();
    if (!paged())
        return {-0.5, n - 0.5};
    const int p = scroll_->value(), k = perPage_;
    // With horizontal bars row 0 is at the bottom, so position 0 means the highest rows: 10 rows
    // and 4 per page give 5.5 to 9.5, which are rows 6 to 9. Upright bars start with -0.5 to 3.5.
    if (bars_ == Qt::Horizontal)
        return {n - 1 - p - k + 0.5, n - 1 - p + 0.5};
    return {p - 0.5, p + k - 0.5};
}

// The answer says whether the key was used up; eventFilter() passes an unused key on.
bool ReportChart::pageKey(int key)
{
    if (!paged() || !isVisible())
        return false;
    const int last = rowCount() - perPage_;
    const int p = scroll_->value();
    switch (key) {
    case Qt::Key_Up:
        // Up and Page Up may ask for a position below zero; setPosition() clamps it, and the key
        // still counts as used.
        setPosition(p - 1);
        return true;
    case Qt::Key_Down:
        if (p + 1 > last)
            return false;  // at the last window the key goes on
        setPosition(p + 1);
        return true;
    case Qt::Key_PageUp:
        setPosition(p - perPage_);
        return true;
    case Qt::Key_PageDown:
        setPosition(std::min(p + perPage_, last));
        return true;
    default:
        return false;
    }
}

void ReportChart::placeWindow()
{
    if (!categories_)
        return;
    const auto [lo, hi] = window();
    // Row r spans the slots s·r … s·r + s − 1 of the axis (s slots a row): toAxis maps the window's
    // half-row edges onto the slots' outer edges.
    if (rowCount() == 0 && !fixedWindow_)
        categories_->setRange(-0.5, 0.5);  // nothing to show: an empty axis, not a collapsed one
    else
        categories_->setRange(toAxis(lo), toAxis(hi));
    // Only after the range is set: the pixels per slot, and so the bar width and the places of the
    // marks, follow from it.
    fitBars();
    placeMarks();
}

// --- drawing

void ReportChart::changed()
{
    // Several changes in a row cost one rebuild: the first queues a timer for the next turn of the
    // event loop and the others only find it queued.
    dirty_ = true;
    if (scheduled_)
        return;
    scheduled_ = true;
    QTimer::singleShot(0, this, [this] {
        // If pointPosition(), marksShown(), a show event or picture() refreshed in the meantime,
        // scheduled_ is down and the timer has nothing left to do.
        if (scheduled_)
            refresh();
    });
}

void ReportChart::refresh()
{
    scheduled_ = false;
    // dirty_ stays up during the build, so changes of the plot area do not fit bars into a chart
    // that is only half made.
    build();
    dirty_ = false;
    // The layout is activated at once, because bars and marks need the new plot area now and not
    // at the next layout event.
    if (QGraphicsLayout* l = chart()->layout())
        l->activate();
    fitBars();
    placeMarks();
}

void ReportChart::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A pending rebuild is done before the first painting, so the chart does not appear empty or
    // outdated for a moment.
    if (dirty_)
        refresh();
}

void ReportChart::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Put off to the next turn of the event loop, when the chart inside the view has been laid out
    // for the new size.
    if (!dirty_)
        QTimer::singleShot(0, this, [this] {
            fitBars();
            placeMarks();
        });
}

bool ReportChart::hasBars() const
{
    for (const Data& d : series_)
        if (d.decl.kind != Kind::Pie)
            return true;
    return false;
}

void ReportChart::build()
{
    QChart* c = chart();
    // The marks and the tilted pie are graphics items on the chart, not series, so
    // removeAllSeries() does not take them away.
    qDeleteAll(marks_);
    marks_.clear();
    c->removeAllSeries();
    for (QAbstractAxis* a : c->axes()) {
        c->removeAxis(a);
        // removeAxis() hands the axis back to the caller, who has to delete it.
        delete a;
    }
    // The axes are gone, so their pointers must go too. A null categories_ also tells
    // placeWindow(), fitBars() and placeMarks() that a pie is shown.
    categories_ = nullptr;
    values_ = nullptr;
    second_ = nullptr;
    delete tiltedPie_;
    tiltedPie_ = nullptr;
    // The Qt series listed here were deleted with removeAllSeries(); the build fills the lists
    // again.
    for (Data& d : series_)
        d.drawn.clear();
    c->setTitle(title_);
    if (textFont_) {
        QFont f = *textFont_;
        f.setBold(true);
        c->setTitleFont(f);
    }
    // One bar or line series is enough to choose this branch; a pie series declared beside it is
    // then not drawn.
    if (hasBars())
        buildBars();
    else
        buildPie();
}

void ReportChart::buildBars()
{
    // The order matters: the scroll bar settles the window, the axes must exist before series are
    // attached to them, the value axis takes its range from the bars' sums, and the window is
    // placed once everything is on the chart.
    syncScrollBar();
    addCategoryAxis();
    addValueAxis();
    rangeValueAxis(addBarSeries());
    addLineSeries();
    placeWindow();
}

void ReportChart::syncScrollBar()
{
    // The scroll bar over the positions of the first categories.
    const int n = rowCount();
    moving_ = true;
    if (paged()) {
        // The position survives a rebuild and is pulled back only when fewer rows are left than it
        // needs.
        const int keep = scroll_->value();
        scroll_->setRange(0, n - perPage_);
        scroll_->setPageStep(perPage_);
        scroll_->setValue(std::clamp(keep, 0, n - perPage_));
        scroll_->setEnabled(true);
        scroll_->show();
    } else {
        scroll_->setRange(0, 0);
        scroll_->setValue(0);
        scroll_->setEnabled(false);
        scroll_->hide();
    }
    moving_ = false;
}

void ReportChart::addCategoryAxis()
{
    const int n = rowCount();
    const int s = slotsPerRow();
    categories_ = new QCategoryAxis;
    categories_->setLabelsPosition(QCategoryAxis::AxisLabelsPositionCenter);
    categories_->setGridLineVisible(false);
    // A fixed window has the categories of its places only, empty ones past the rows: the axis gives
    // a label its room up to the next category, which would be none for the top one with more above.
    int first = 0, last = n - 1;
    // Rounds the half-row edges to whole rows: a window of 3.5 to 7.5 labels the rows 4 to 7.
    if (fixedWindow_) {
        first = int(std::floor(fixedWindow_->first + 0.5));
        last = int(std::ceil(fixedWindow_->second - 0.5));
    }
    // Each category reaches from half a slot before its first slot to half a slot after its last:
    // with two slots row 0 covers -0.5 to 1.5 and row 1 covers 1.5 to 3.5.
    categories_->setStartValue(s * first - 0.5);
    for (int r = first; r <= last; ++r) {
        // The axis keys its categories by their text: a zero-width tail keeps equal labels apart.
        QString text;
        if (r >= 0 && r < n) {
            // The axis shows its labels as rich text, so the signs of a name are escaped first and
            // line breaks turned into tags afterwards.
            text = categoryLabel(r).toHtmlEscaped();
            text.replace(u"\r\n"_s, u"<br>"_s).replace(u'\n', u"<br>"_s);
            // The tail writes the row number in two invisible characters: row 70 gets six of the
            // first and one of the second.
            text += QString(r % 64, QChar(0x200B)) + QString(r / 64, QChar(0x200C));
        } else {
            // The distance from the nearest row: with 10 rows both -1 and 10 give 1, and the
            // character added for the places above the rows tells these two apart.
            const int k = r < 0 ? -r : r - n + 1;
            text = QString(k % 64 + 1, QChar(0x2060)) + QString(k / 64, QChar(r < 0 ? 0x200D : 0xFEFF));
            if (r >= n)
                text += QChar(0x200D);
        }
        categories_->append(text, s * r + s - 0.5);
    }
    chart()->addAxis(categories_, bars_ == Qt::Horizontal ? Qt::AlignLeft : Qt::AlignBottom);
    applyTextFont(categories_);
}

void ReportChart::addValueAxis()
{
    values_ = new QValueAxis;
    values_->setLabelFormat(u"%.0f"_s);
    values_->setGridLineVisible(gridLines_);
    values_->setTitleText(valuesTitle_);
    values_->setTitleVisible(!valuesTitle_.isEmpty());
    chart()->addAxis(values_, bars_ == Qt::Horizontal ? Qt::AlignTop : Qt::AlignLeft);
    applyTextFont(values_);
}

void ReportChart::applyTextFont(QAbstractAxis* axis) const
{
    if (!textFont_)
        return;
    axis->setLabelsFont(*textFont_);
    axis->setTitleFont(*textFont_);
}

std::pair<double, double> ReportChart::addBarSeries()
{
    // One stacked series: every bar series has its values in its group's slot of each category and
    // zeros elsewhere, so groups stand beside each other and the members of one group end to end.
    const int n = rowCount();
    const int s = slotsPerRow();
    const bool horizontal = bars_ == Qt::Horizontal;
    const QList<int> groupOf = slotOffsets();
    QAbstractBarSeries* barSeries = nullptr;
    // The sums per slot, positive and negative apart just as Qt stacks them; the value axis has to
    // reach the ends of the stacks, not the single values.
    QList<double> plus(n * s, 0.0), minus(n * s, 0.0);
    for (int i = 0; i < series_.size(); ++i) {
        Data& d = series_[i];
        if (d.decl.kind != Kind::Bar)
            continue;
        if (!barSeries) {
            barSeries = horizontal ? static_cast<QAbstractBarSeries*>(new QHorizontalStackedBarSeries)
                                   : static_cast<QAbstractBarSeries*>(new QStackedBarSeries);
            // A provisional width; fitBars() sets the real one when the plot area is known.
            barSeries->setBarWidth(0.9);
        }
        auto* set = new QBarSet(d.decl.title);
        QLinearGradient fill(horizontal ? QPointF(1, 0) : QPointF(0, 0), horizontal ? QPointF(0, 0) : QPointF(1, 0));
        fill.setCoordinateMode(QGradient::ObjectBoundingMode);
        fill.setColorAt(0, d.decl.colour);
        fill.setColorAt(1, d.decl.colour.lighter(135));
        set->setBrush(fill);
        set->setPen(QPen(d.decl.colour.darker(140), 1));
        // Each set has a value for every slot of every row. With two upright groups and three
        // rows, the first group's set fills the slots 0, 2 and 4 and has zeros in 1, 3 and 5.
        for (int slot = 0; slot < n * s; ++slot) {
            const int r = slot / s;
            double v = 0;
            // A switched-off series stays in the stack with zeros only, so the order of the sets
            // and the slots of the others do not change.
            if (d.active && slot % s == groupOf.at(i) && r < d.points.size() && !isGap(d.points.at(r).value))
                v = d.points.at(r).value.toDouble();
            set->append(v);
            (v >= 0 ? plus : minus)[slot] += v;
        }
        const QString name = d.decl.name;
        // The clicked signal does not say which button was used; eventFilter() has noted it, and
        // the right one is left to the context menu.
        connect(set, &QBarSet::clicked, this, [this, name](int) {
            if (lastButton_ != Qt::RightButton)
                toggleMarks(name);
        });
        barSeries->append(set);
    }
    // Starting both at zero keeps the base line of the bars within the range.
    double low = 0, high = 0;
    for (int slot = 0; slot < n * s; ++slot) {
        high = std::max(high, plus.at(slot));
        low = std::min(low, minus.at(slot));
    }
    if (barSeries) {
        chart()->addSeries(barSeries);
        barSeries->attachAxis(categories_);
        barSeries->attachAxis(values_);
        // The bar series all share this one Qt series; placeMarks() needs it to turn axis values
        // into positions.
        for (Data& d : series_)
            if (d.decl.kind == Kind::Bar)
                d.drawn << barSeries;
    }
    return {low, high};
}

void ReportChart::rangeValueAxis(std::pair<double, double> bars)
{
    auto [low, high] = bars;
    if (valueMin_)
        low = *valueMin_;
    // An axis needs a range above zero: without values it runs from the minimum to one above it,
    // before the headroom.
    if (high <= low)
        high = low + 1;
    // Five per cent of headroom: bars up to 200 ask for 210, which the next call rounds to
    // friendly numbers.
    values_->setRange(low, high + (high - low) * 0.05);
    values_->applyNiceNumbers();
    // The rounding may have moved the lower end, so a fixed minimum is set again after it.
    if (valueMin_)
        values_->setMin(*valueMin_);
}

void ReportChart::addLineSeries()
{
    // The second axis: drawn when it is titled or a line stands on it, also with no line (an axis the
    // chart declares is shown with its scale).
    bool lines = false;
    for (const Data& d : series_)
        lines = lines || (d.decl.kind == Kind::Line && d.decl.secondAxis);
    if (lines || !secondTitle_.isEmpty()) {
        second_ = new QValueAxis;
        second_->setGridLineVisible(false);
        second_->setMinorTickCount(0);
        second_->setTitleText(secondTitle_);
        second_->setTitleVisible(!secondTitle_.isEmpty());
        chart()->addAxis(second_, bars_ == Qt::Horizontal ? Qt::AlignBottom : Qt::AlignRight);
        applyTextFont(second_);
    }
    // Lowest and highest value on the second axis, empty while none was found. Switched-off lines
    // count too, so the scale stays still when a line is hidden.
    std::optional<std::pair<double, double>> onSecond;
    for (Data& d : series_) {
        if (d.decl.kind != Kind::Line)
            continue;
        QValueAxis* axis = d.decl.secondAxis && second_ ? second_ : values_;
        addLine(d, axis);
        if (axis != second_)
            continue;
        for (const Point& p : d.points) {
            if (isGap(p.value))
                continue;
            const double v = p.value.toDouble();
            onSecond = onSecond ? std::pair{std::min(onSecond->first, v), std::max(onSecond->second, v)} : std::pair{v, v};
        }
    }
    if (second_)
        rangeSecondAxis(onSecond);
}

void ReportChart::addLine(Data& d, QValueAxis* axis)
{
    // Broken where a value is missing; a printed page shows its window's rows only, so no line comes
    // in from a row of the page before.
    const bool horizontal = bars_ == Qt::Horizontal;
    const QColor colour = d.decl.colour.isValid() ? d.decl.colour : QColor(Qt::darkBlue);
    const QString name = d.decl.name;
    QLineSeries* part = nullptr;
    QScatterSeries* points = nullptr;
    // A click on the line or its points shows or hides the series' marks.
    const auto place = [&](QXYSeries* drawn) {
        drawn->setVisible(d.active);
        connect(drawn, &QXYSeries::clicked, this, [this, name](const QPointF&) {
            if (lastButton_ != Qt::RightButton)
                toggleMarks(name);
        });
        // The series must be on the chart before axes can be attached to it. The line is placed
        // before its points, so the points are drawn over it.
        chart()->addSeries(drawn);
        drawn->attachAxis(categories_);
        drawn->attachAxis(axis);
        d.drawn << drawn;
    };
    for (int r = 0; r < d.points.size(); ++r) {
        const Point& p = d.points.at(r);
        // The window's edges lie on half rows, so 3.5 to 7.5 leaves in exactly the rows 4 to 7.
        const bool outside = fixedWindow_ && (r < fixedWindow_->first || r > fixedWindow_->second);
        if (isGap(p.value) || outside) {
            // Dropping the pointers ends the segment and the next value opens a new one: 5, 6,
            // gap, 8 gives two line series, the second with a single point that shows only as its
            // square.
            part = nullptr;
            points = nullptr;
            continue;
        }
        if (!part) {
            part = new QLineSeries;
            part->setName(d.decl.title);
            part->setPen(QPen(d.decl.lineColour.isValid() ? d.decl.lineColour : colour, d.decl.lineWidth));
            place(part);
            // The points are small squares without a border, drawn over the line.
            if (d.decl.pointSize > 0) {
                points = new QScatterSeries;
                points->setName(d.decl.title);
                points->setMarkerShape(QScatterSeries::MarkerShapeRectangle);
                points->setMarkerSize(d.decl.pointSize);
                points->setColor(colour);
                points->setBorderColor(Qt::transparent);
                points->setPen(Qt::NoPen);
                place(points);
            }
        }
        const double v = p.value.toDouble();
        // The middle of the category, between its groups of bars, so lines and bars of the same
        // row line up.
        const double y = toAxis(r);
        part->append(horizontal ? QPointF(v, y) : QPointF(y, v));
        if (points)
            points->append(horizontal ? QPointF(v, y) : QPointF(y, v));
    }
}

void ReportChart::rangeSecondAxis(std::optional<std::pair<double, double>> values)
{
    // From the fixed minimum (or the lowest value) to the highest value with headroom, in whole steps
    // of 1, 2 or 5 times a power of ten; an axis without values spans 0 to 100.
    const double lo = secondMin_ ? *secondMin_ : values ? std::min(0.0, values->first) : 0.0;
    double hi = values ? values->second : lo + 100;
    if (hi <= lo)
        hi = lo + 1;
    // Example without a fixed minimum and values from 3 to 42: the axis starts at 0, the headroom
    // brings the top to 46.2, a fifth of that is 9.24, so the step is 10 and the axis ends at 50.
    hi += values ? (hi - lo) * 0.1 : 0;
    const double rough = (hi - lo) / 5;
    const double power = std::pow(10.0, std::floor(std::log10(rough)));
    double step = power;
    for (const double f : {1.0, 2.0, 5.0, 10.0})
        if (rough <= f * power) {
            step = f * power;
            break;
        }
    // The labels show no decimals, so steps below 1 would repeat the same number.
    step = std::max(1.0, step);
    const double from = std::floor(lo / step) * step;
    // A fixed minimum is kept exactly, while a free one is rounded down to a whole step.
    second_->setRange(secondMin_ ? lo : from, std::ceil(hi / step) * step);
    second_->setTickType(QValueAxis::TicksDynamic);
    // The ticks are anchored at zero, so they stand on multiples of the step even when the axis
    // begins between two of them.
    second_->setTickAnchor(0);
    second_->setTickInterval(step);
    second_->setLabelFormat(u"%.0f"_s);
}

void ReportChart::buildPie()
{
    QChart* c = chart();
    Data* pie = nullptr;
    for (Data& d : series_)
        if (d.decl.kind == Kind::Pie) {
            pie = &d;
            break;
        }
    scroll_->hide();
    if (!pie)
        return;
    auto* series = new QPieSeries;
    series->setName(pie->decl.title);
    series->setPieSize(0.7);
    // Qt counts from twelve o'clock clockwise; the chart's angle from three o'clock counterclockwise.
    const double start = 90 - rotation_;
    // The start is 90 minus the rotation: -30 gives 120 clockwise from twelve, which is four
    // o'clock, the same place that TiltedPie reaches with -30 from three o'clock.
    series->setPieStartAngle(start);
    series->setPieEndAngle(start + 360);
    const QList<Point> parts = slices();
    double total = 0;
    for (const Point& p : parts)
        total += p.value.toDouble();
    QList<TiltedPie::Slice> drawn;
    int i = 0;
    for (const Point& p : parts) {
        const double share = total > 0 ? p.value.toDouble() * 100.0 / total : 0;
        auto* slice = series->append(p.label + u"  "_s + formatValue(share, pie->decl.format), p.value.toDouble());
        // The reference points into parts, so comparing addresses tests for the last slice and not
        // merely for an equal value.
        const QColor colour = sliceColour(i, p.label == kOther && &p == &parts.last());
        // Drawn by the tilted pie; the flat one keeps the label texts and the legend's colours.
        slice->setBrush(Qt::transparent);
        slice->setPen(Qt::NoPen);
        slice->setLabelVisible(false);
        drawn << TiltedPie::Slice{p.value.toDouble(), colour, slice->label()};
        ++i;
    }
    // Made after the slices, as it takes finished texts and colours; without a declared gradient
    // each slice runs from its own colour to the series' colour.
    tiltedPie_ = new TiltedPie(c, drawn, pie->decl.gradient.isEmpty() ? QList<QColor>{pie->decl.colour} : pie->decl.gradient,
                               rotation_, series->pieSize(), textFont_, pie->marks);
    const QString name = pie->decl.name;
    connect(series, &QPieSeries::clicked, this, [this, name](QPieSlice*) {
        if (lastButton_ != Qt::RightButton)
            toggleMarks(name);
    });
    c->addSeries(series);
    pie->drawn << series;
    // The legend lists the customers with their shares, the last first; "その他" has no entry.
    // A print draws a legend of its own.
    c->legend()->setVisible(!printing_);
    c->legend()->setAlignment(pieLegendSide_);
    if (textFont_)
        c->legend()->setFont(*textFont_);
    c->legend()->setReverseMarkers(true);
    // The markers exist only once the series is on the chart. They come in slice order, so marker
    // m belongs to part m.
    const QList<QLegendMarker*> markers = c->legend()->markers(series);
    for (int m = 0; m < markers.size() && m < parts.size(); ++m) {
        // The slices are transparent and would leave their markers without colour, so each marker
        // gets the colour of the drawn slice.
        markers.at(m)->setBrush(drawn.at(m).colour);
        if (parts.at(m).label == kOther && m == parts.size() - 1)
            markers.at(m)->setVisible(false);
    }
}

void ReportChart::fitBars()
{
    if (!categories_)
        return;
    const QRectF area = chart()->plotArea();
    const double span = categories_->max() - categories_->min();
    const double pixels = bars_ == Qt::Horizontal ? area.height() : area.width();
    if (span <= 0 || pixels <= 0)
        return;
    // Bar width is a share of a slot: 400 pixels over 10 slots give 40 per slot, so a thickness of
    // 20 becomes 0.5. The limits keep bars visible when slots are wide and apart when they are
    // narrow.
    const double perSlot = pixels / span;
    const double width = std::clamp(thickness_ / perSlot, 0.05, 0.9);
    for (QAbstractSeries* s : chart()->series())
        if (auto* b = qobject_cast<QAbstractBarSeries*>(s))
            if (!qFuzzyCompare(b->barWidth(), width))
                b->setBarWidth(width);
}

QList<int> ReportChart::slotOffsets() const
{
    // Per series: its group's slot in a category, the first group on top (horizontal) or on the left;
    // −1 for what is not a bar.
    const int s = slotsPerRow();
    QList<int> groups, out;
    for (int i = 0; i < series_.size(); ++i) {
        const Data& d = series_.at(i);
        if (d.decl.kind != Kind::Bar) {
            out << -1;
            continue;
        }
        // An ungrouped bar gets a negative key of its own from its place in the list, so it never
        // shares a slot. Series in the groups 0, 0 and none take the slots 0, 0 and 1 upright, or
        // 1, 1 and 0 horizontally.
        const int key = d.decl.stackGroup < 0 ? -1000 - i : d.decl.stackGroup;
        int g = int(groups.indexOf(key));
        if (g < 0) {
            g = int(groups.size());
            groups << key;
        }
        out << (bars_ == Qt::Horizontal ? s - 1 - g : g);
    }
    return out;
}

// The result is in axis units, not pixels. The index must lie within the points and its value must
// not be a gap, and d must be the element of series_ itself, because it is recognised by its
// address.
QPointF ReportChart::valuePosition(const Data& d, int index, bool middle) const
{
    // Bars: the segment's middle (or end) in its group's slot; lines: the point.
    const bool horizontal = bars_ == Qt::Horizontal;
    if (d.decl.kind == Kind::Line) {
        const double v = d.points.at(index).value.toDouble();
        const double y = toAxis(index);
        return horizontal ? QPointF(v, y) : QPointF(y, v);
    }
    const QList<int> offsets = slotOffsets();
    const double value = d.points.at(index).value.toDouble();
    // The length of the segments below this one: for 30, -5 and 20 in one group the third starts
    // at 30, as -5 lies on the other side of zero; its middle is 40 and its end 50.
    double before = 0;
    int slot = 0;
    for (int i = 0; i < series_.size(); ++i) {
        const Data& o = series_.at(i);
        if (&o == &d) {
            slot = offsets.at(i);
            break;
        }
        // Qt stacks the positive and the negative values of a slot apart.
        if (o.decl.kind == Kind::Bar && o.decl.stackGroup >= 0 && o.decl.stackGroup == d.decl.stackGroup &&
            o.active && index < o.points.size() && !isGap(o.points.at(index).value)) {
            const double v = o.points.at(index).value.toDouble();
            if ((v >= 0) == (value >= 0))
                before += v;
        }
    }
    const double at = before + (middle ? value / 2 : value);
    // Slots have their centres on whole numbers, so no half slot has to be added.
    const double y = slotsPerRow() * index + slot;
    return horizontal ? QPointF(at, y) : QPointF(y, at);
}

void ReportChart::placeMarks()
{
    // Marks are never moved: each call deletes them all and makes those of the rows now in view.
    qDeleteAll(marks_);
    marks_.clear();
    if (!categories_)
        return;
    QChart* c = chart();
    const QRectF area = c->plotArea();
    const auto [lo, hi] = window();
    for (const Data& d : series_) {
        if (d.decl.kind == Kind::Pie || !d.active || !d.marks || d.drawn.isEmpty())
            continue;
        for (int r = 0; r < d.points.size(); ++r) {
            if (isGap(d.points.at(r).value) || r < lo || r > hi)
                continue;
            // Works only with a series that is on the chart; this is why series with an empty
            // drawn list are skipped above.
            const QPointF at = c->mapToPosition(valuePosition(d, r, false), d.drawn.first());
            auto* item = new QGraphicsSimpleTextItem(formatValue(d.points.at(r).value.toDouble(), d.decl.format), c);
            QFont f = item->font();
            f.setPointSizeF(8);
            item->setFont(textFont_.value_or(f));
            item->setBrush(Qt::black);
            const QRectF b = item->boundingRect();
            QPointF top = bars_ == Qt::Horizontal ? QPointF(at.x() + 3, at.y() - b.height() / 2)
                                                  : QPointF(at.x() - b.width() / 2, at.y() - b.height() - 2);
            if (d.decl.kind == Kind::Line)
                top = QPointF(at.x() - b.width() / 2, at.y() - b.height() - 3);
            // Inside the plot area, so a long bar's mark stays readable.
            top.setX(std::clamp(top.x(), area.left(), std::max(area.left(), area.right() - b.width())));
            item->setPos(top);
            item->setZValue(20);
            // The background is a child of the text, so it moves and is deleted with it; the flag
            // below puts it behind the letters.
            auto* back = new QGraphicsRectItem(b.adjusted(-1, 0, 1, 0), item);
            back->setBrush(QColor(255, 255, 225));
            back->setPen(QPen(Qt::gray, 0.5));
            back->setFlag(QGraphicsItem::ItemStacksBehindParent);
            marks_ << item;
        }
    }
}

// The answer is in the view's coordinates and is a null point when nothing is drawn for the index.
// For a pie the index counts the slices as drawn, sorted and gathered, not the points as added.
QPoint ReportChart::pointPosition(const QString& series, int index)
{
    // A queued rebuild is done first, or the position would belong to the old drawing.
    if (dirty_)
        refresh();
    const Data* d = find(series);
    if (!d || index < 0 || d->drawn.isEmpty())
        return {};
    QChart* c = chart();
    if (d->decl.kind == Kind::Pie) {
        auto* pie = qobject_cast<QPieSeries*>(d->drawn.first());
        if (!pie || index >= pie->count())
            return {};
        // The slice's middle, halfway out from the centre.
        const QRectF area = c->plotArea();
        const double radius = std::min(area.width(), area.height()) * pie->pieSize() / 2;
        double angle = pie->pieStartAngle();
        for (int i = 0; i < index; ++i)
            angle += pie->slices().at(i)->angleSpan();
        angle += pie->slices().at(index)->angleSpan() / 2;
        // The flat pie counts clockwise from twelve, so x takes the sine and y the negative
        // cosine.
        const double rad = qDegreesToRadians(angle);
        const QPointF centre = area.center();
        const QPointF at(centre.x() + std::sin(rad) * radius * 0.6, centre.y() - std::cos(rad) * radius * 0.6);
        return view_->mapFromScene(c->mapToScene(at));
    }
    if (index >= d->points.size() || isGap(d->points.at(index).value) || !d->active)
        return {};
    const auto [lo, hi] = window();
    if (index < lo || index > hi)
        return {};
    // The middle of the segment rather than its end, so the point lies on the bar itself and not
    // on its edge.
    const QPointF at = c->mapToPosition(valuePosition(*d, index, true), d->drawn.first());
    return view_->mapFromScene(c->mapToScene(at));
}

QStringList ReportChart::marksShown()
{
    if (dirty_)
        refresh();
    QStringList out;
    // For bars and lines these are the marks of the rows in view only; a pie's texts are read from
    // its slices, where they are kept though the labels are invisible.
    for (QGraphicsSimpleTextItem* m : std::as_const(marks_))
        out << m->text();
    for (const Data& d : series_)
        if (d.decl.kind == Kind::Pie && d.marks && !d.drawn.isEmpty())
            if (auto* pie = qobject_cast<QPieSeries*>(d.drawn.first()))
                for (QPieSlice* s : pie->slices())
                    out << s->label();
    return out;
}

QList<QRectF> ReportChart::pieMarkBoxes() const
{
    // The boxes are filled in by painting, so they are empty before the pie was first painted, and
    // also when bars are shown.
    const auto* pie = dynamic_cast<const TiltedPie*>(tiltedPie_);
    return pie ? pie->markBoxes() : QList<QRectF>();
}

QCheckBox* ReportChart::legendBox(const QString& series) const
{
    const Data* d = find(series);
    return d ? d->box.data() : nullptr;
}

bool ReportChart::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == view_->viewport()) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            // Noted before the event goes on to the chart, so the click handlers of the series
            // find the right button.
            lastButton_ = static_cast<QMouseEvent*>(event)->button();
            break;
        case QEvent::Wheel: {
            // Over a chart that fits, the wheel does nothing; else one category per notch.
            auto* w = static_cast<QWheelEvent*>(event);
            if (paged()) {
                // One notch is 120 units: 240 moves two categories, and a single event below 120
                // moves none. Turning the wheel up goes back towards the first position.
                const int steps = w->angleDelta().y() / 120;
                if (steps != 0)
                    setPosition(position() - steps);
            }
            return true;
        }
        case QEvent::ContextMenu:
            emit contextMenuRequested(static_cast<QContextMenuEvent*>(event)->globalPos());
            return true;
        default:
            break;
        }
    }
    if (watched == view_ && event->type() == QEvent::KeyPress) {
        if (pageKey(static_cast<QKeyEvent*>(event)->key()))
            return true;
    }
    return QWidget::eventFilter(watched, event);
}

// --- filling

ChartFill::ChartFill(ReportChart& chart, const QString& series) : chart_(&chart), name_(series)
{
}

ChartFill::ChartFill(PrintRequest& request, const QString& series) : request_(&request), name_(series)
{
}

void ChartFill::clear()
{
    // Each constructor sets one of the two targets, so without a chart there is a request.
    if (chart_)
        chart_->clearPoints(name_);
    else
        request_->series[name_].points.clear();
}

void ChartFill::add(const QVariant& value, const QString& label)
{
    const QVariant v = !value.isValid() || value.isNull() ? QVariant() : value;
    if (chart_)
        chart_->addPoint(name_, v, label);
    else
        request_->series[name_].points << PrintRequest::ChartPoint{v, label};
}

// --- printing

void ReportChart::setFixedWindow(std::optional<std::pair<double, double>> rows)
{
    // The edges are half rows, as window() gives them: 3.5 to 7.5 shows the rows 4 to 7. An empty
    // value gives the window back to the scroll bar.
    fixedWindow_ = rows;
    changed();
}

void ReportChart::setGridLines(bool on)
{
    gridLines_ = on;
    changed();
}

void ReportChart::setTextFont(const std::optional<QFont>& font)
{
    textFont_ = font;
    changed();
}

void ReportChart::setPieLegend(Qt::Alignment side, const QString& title)
{
    pieLegendSide_ = side;
    pieLegendTitle_ = title;
    changed();
}

QPicture ReportChart::picture(const QSize& pixels)
{
    const QFont font = textFont_.value_or(this->font());
    const QFontMetricsF metrics(font);
    // The legend is the column of check boxes on screen (bars) or Qt's own (pies): printed, one entry
    // per series shown, on the right 20 pixels from the plot and 15 % down, or one per slice but
    // "その他", the last first, with the pie's heading, 15 pixels beside the plot and 7 % down.
    struct Entry {
        QColor colour;
        QString text;
        int line = 0;  // a line series' width; 0 a filled box
    };
    QList<Entry> entries;
    double margin = 20, top = 0.15;
    bool left = false;
    QString heading;
    if (hasBars()) {
        for (const Data& d : series_)
            if (d.decl.kind != Kind::Pie && d.active)
                entries << Entry{d.decl.colour.isValid() ? d.decl.colour : QColor(Qt::darkBlue), d.decl.title,
                                 d.decl.kind == Kind::Line ? d.decl.lineWidth : 0};
    } else {
        const Data* pie = nullptr;
        for (const Data& d : series_)
            if (d.decl.kind == Kind::Pie)
                pie = &d;
        const QList<Point> parts = slices();
        double total = 0;
        for (const Point& p : parts)
            total += p.value.toDouble();
        // Counts down so the last slice comes first, as in the reversed legend on screen; the
        // colour is still taken by the slice's own place.
        for (int i = int(parts.size()) - 1; pie && i >= 0; --i) {
            const Point& p = parts.at(i);
            if (p.label == kOther && i == parts.size() - 1)
                continue;
            const double share = total > 0 ? p.value.toDouble() * 100.0 / total : 0;
            entries << Entry{sliceColour(i, false), p.label + u"  "_s + formatValue(share, pie->decl.format)};
        }
        margin = 15;
        top = 0.07;
        left = pieLegendSide_.testFlag(Qt::AlignLeft);
        heading = pieLegendTitle_;
    }
    constexpr double swatchSize = 10, gap = 4;
    // The widest entry decides: a text of 80 pixels needs 94 with swatch and gap, and 134 with
    // margins of 20. Without entries or heading the plot takes the full width.
    double legendWidth = heading.isEmpty() ? 0 : metrics.horizontalAdvance(heading);
    for (const Entry& e : entries)
        legendWidth = std::max(legendWidth, swatchSize + gap + metrics.horizontalAdvance(e.text));
    if (legendWidth > 0)
        legendWidth += 2 * margin;

    QChart* c = chart();
    const QSizeF plot(std::max(1.0, pixels.width() - legendWidth), pixels.height());
    // With the legend on the left the plot moves over by the legend's width; otherwise it starts
    // at the left edge.
    const double plotLeft = left ? pixels.width() - plot.width() : 0;
    // Must be up before refresh(), because buildPie() reads it to leave Qt's own legend out of the
    // page.
    printing_ = true;
    c->setPos(0, 0);
    c->resize(plot);
    // Called directly, as the queued refresh would come only after the picture is finished.
    refresh();
    // Qt Charts lets the items of the axes it replaced go later: gone before the scene is drawn, or a
    // second page shows the first one's labels too.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    if (QGraphicsLayout* l = c->layout()) {
        l->invalidate();
        l->activate();
    }
    // The layout just activated may have changed the plot area, so bar widths and marks are fitted
    // once more before drawing.
    fitBars();
    placeMarks();
    const QRectF source = c->mapRectToScene(QRectF(QPointF(0, 0), plot));

    QPicture out;
    out.setBoundingRect(QRect(QPoint(0, 0), pixels));
    QPainter p(&out);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.fillRect(QRectF(QPointF(0, 0), QSizeF(pixels)), Qt::white);
    // Source and target have the same size, so ignoring the aspect ratio distorts nothing; only
    // the scene rectangle of the chart is drawn.
    c->scene()->render(&p, QRectF(QPointF(plotLeft, 0), plot), source, Qt::IgnoreAspectRatio);
    p.setFont(font);
    const double line = std::max(metrics.height(), swatchSize) + 4;
    const double x = left ? margin : plot.width() + margin;
    // On a page 600 pixels high the legend starts at 90 for bars and at 42 for a pie.
    double y = pixels.height() * top;
    if (!heading.isEmpty()) {
        p.setPen(Qt::black);
        p.drawText(QRectF(x, y, legendWidth, line), Qt::AlignLeft | Qt::AlignVCenter, heading);
        y += line;
    }
    for (const Entry& e : entries) {
        const QRectF swatch(x, y + (line - swatchSize) / 2, swatchSize, swatchSize);
        // A line series is shown as a short stroke in its own width with a small square on it,
        // like the points in the chart.
        if (e.line > 0) {
            p.setPen(QPen(e.colour, e.line));
            p.drawLine(QPointF(swatch.left(), swatch.center().y()), QPointF(swatch.right(), swatch.center().y()));
            p.fillRect(QRectF(swatch.center() - QPointF(2.5, 2.5), QSizeF(5, 5)), e.colour);
        } else {
            p.setPen(QPen(e.colour.darker(140), 1));
            p.setBrush(e.colour);
            p.drawRect(swatch);
            p.setBrush(Qt::NoBrush);
        }
        p.setPen(Qt::black);
        p.drawText(QRectF(swatch.right() + gap, y, legendWidth, line), Qt::AlignLeft | Qt::AlignVCenter, e.text);
        y += line;
    }
    // The painter has to finish before the picture is returned, since the recording is completed
    // only then.
    p.end();
    // On screen again the chart is laid out for its widget.
    printing_ = false;
    changed();
    return out;
}
