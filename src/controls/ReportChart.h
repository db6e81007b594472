#pragma once
// A report's chart on Qt Charts: categories (one per row) with bars of value series beside each other
// or end to end by stack group, lines on a second value axis, or one pie. A null value leaves a gap: no
// bar, the line broken there, no slice. The legend is a column of check boxes that switch series on and
// off; a click on a series shows or hides its value marks. A long chart shows a window of rowsPerPage
// categories chosen by its scroll bar, the wheel and the page keys, and keeps the bar thickness instead
// of shrinking the bars. Pies merge the slices under a threshold into one "その他" and turn by steps.
//
// The chart keeps its own points, states and window; the Qt Charts objects are rebuilt from them. A
// report's drawing routine fills series through ChartFill, either those of a chart on screen or those of
// a print request, so the printed chart gets exactly the points the screen shows.
#include "PrintRequest.h"

#include <QColor>
#include <QFont>
#include <QPicture>
#include <QPointer>
#include <QRectF>
#include <QWidget>
#include <optional>

class QCheckBox;
class QScrollBar;
class QVBoxLayout;
class QChart;
class QChartView;
class QAbstractSeries;
class QAbstractAxis;
class QCategoryAxis;
class QValueAxis;
class QGraphicsItem;
class QGraphicsSimpleTextItem;

class ReportChart : public QWidget {
    Q_OBJECT
public:
    enum class Kind { Bar, Line, Pie };
    struct Series {
        QString name;   // S_KANKODAKA …
        QString title;  // the legend's text
        Kind kind = Kind::Bar;
        QColor colour;
        // Bars: those of one group (0, 1, …) stand end to end in one bar, the groups beside each other
        // in the category; -1 for every bar series: all side by side in one group.
        int stackGroup = -1;
        // Lines: on the second value axis (bottom with horizontal bars, right with vertical ones).
        bool secondAxis = true;
        // The value marks' format: "#,##0", "0.0 %" (value is the percentage), "##0.# %".
        QString format = QStringLiteral("#,##0");
        int lineWidth = 2;
        QColor lineColour;  // lines: the line's own colour where it differs from the series' (its points, legend)
        int pointSize = 5;  // lines: the points' size, 0 none
        // Pies: the colours each slice's diagonal gradient runs to after its own (navy).
        QList<QColor> gradient = {};
    };
    using Point = PrintRequest::ChartPoint;

    // bars: Qt::Horizontal draws bars from the left (categories on the left axis, the first row on top,
    // amounts on the top axis, the second axis at the bottom); Qt::Vertical draws columns (categories
    // along the bottom from the left, amounts on the left, the second axis on the right).
    explicit ReportChart(QWidget* parent = nullptr, Qt::Orientation bars = Qt::Horizontal);
    ~ReportChart() override;

    // --- declaration
    void addSeries(const Series& series);
    QStringList seriesNames() const;
    // The declared series of that name; null when unknown.
    const Series* series(const QString& name) const;
    // The chart's title above the plot (an empty title shows none).
    void setTitle(const QString& title);
    // The amount axis' and the second axis' titles (an empty title shows none). The second axis is
    // drawn when a line stands on it or it has a title; its labels step by whole numbers, and without
    // a value on it it spans 0 to 100.
    void setAxisTitles(const QString& values, const QString& second);
    // Fixed lower ends of the axes; unset: from the data, never above 0.
    void setValueAxisMinimum(std::optional<double> minimum);
    void setSecondAxisMinimum(std::optional<double> minimum);
    // The bars' thickness in pixels (GraphHeight); the bars are never thicker than their category.
    void setBarThickness(int pixels);
    int barThickness() const { return thickness_; }
    // Categories shown at a time (GraphPerPage); 0 shows all.
    void setRowsPerPage(int rows);
    int rowsPerPage() const { return perPage_; }
    // Pies: slices under this share (percent) make one "その他".
    void setPieThreshold(double percent);

    // --- points, in drawing order: category i of the bars is point i of every series
    void clearPoints(const QString& series);
    // A null or invalid value: a gap (a pie takes no slice).
    void addPoint(const QString& series, const QVariant& value, const QString& label);
    void setPoints(const QString& series, const QList<Point>& points);
    QList<Point> points(const QString& series) const;
    // Takes a handed-over series (points, on/off, marks), e.g. from a print request.
    void loadSeries(const QString& series, const PrintRequest::ChartSeries& from);
    PrintRequest::ChartSeries seriesData(const QString& series) const;
    // The categories (the longest series' point count).
    int rowCount() const;
    // A category's text: the first bar or line series' label there.
    QString categoryLabel(int row) const;

    // --- states that survive a redraw
    bool isActive(const QString& series) const;
    void setActive(const QString& series, bool active);
    bool marksVisible(const QString& series) const;
    void setMarksVisible(const QString& series, bool visible);
    void toggleMarks(const QString& series);
    // The pie's starting angle in degrees (90 at first).
    int rotation() const { return rotation_; }
    void setRotation(int degrees);
    // Turns the pie by 30 degrees backwards, modulo 360 keeping the sign: 90, 60, … 0, −30 … −330, 0.
    void rotate();
    // The pie's slices as drawn: labels and values, largest first, "その他" last when there is one.
    QList<Point> slices() const;

    // --- the window of a long chart
    bool paged() const;
    int position() const;
    // Moves the window (held within 0 .. rowCount − rowsPerPage).
    void setPosition(int position);
    // The category axis' range in rows (row i centred on i): the window shown.
    std::pair<double, double> window() const;
    // The chart-page keys: Up, Down, Page Up, Page Down page a long chart; true when the key was used
    // (Down at the last window is not).
    bool pageKey(int key);
    QScrollBar* scrollBar() const { return scroll_; }

    // --- widgets, for the screens and tests
    QChartView* view() const { return view_; }
    QChart* chart() const;
    QCheckBox* legendBox(const QString& series) const;
    QWidget* legend() const { return legend_; }
    // Where a point of a series is drawn (the bar's middle, the line point, the slice's middle), in the
    // view's viewport coordinates; invalid when not shown.
    QPoint pointPosition(const QString& series, int index);
    // The value marks shown now: the texts, in drawing order.
    QStringList marksShown();
    // Where a pie's marks were drawn last, in the chart's coordinates.
    QList<QRectF> pieMarkBoxes() const;
    // Formats a value as a series' marks do.
    static QString formatValue(double value, const QString& format);
    // Rebuilds the drawing at once (it otherwise follows on the next turn of the event loop).
    void refresh();

    // --- printing
    // A window of the category axis fixed in rows (row i centred on i) that may reach past the rows, so
    // that a printed chart's last page keeps the bar spacing of the others; unset: as above.
    void setFixedWindow(std::optional<std::pair<double, double>> rows);
    // The amount axis' grid lines (on at first).
    void setGridLines(bool on);
    // The font of every text of the drawing (axes, labels, marks, legend); unset: the widget's.
    void setTextFont(const std::optional<QFont>& font);
    // Pies: the side of the legend (right at first) and the heading printed above it.
    void setPieLegend(Qt::Alignment side, const QString& title);
    // The chart as it prints at `pixels`: the plot with a legend of the series switched on (bars and
    // lines; the pie's own legend lists its slices), recorded as vector drawing commands.
    QPicture picture(const QSize& pixels);

signals:
    void activeChanged(const QString& series, bool active);
    void marksChanged(const QString& series, bool visible);
    void positionChanged(int position);
    // A right click on the chart (the screens' pop-up menus), in global coordinates.
    void contextMenuRequested(const QPoint& globalPos);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Data {
        Series decl;
        QList<Point> points;
        bool active = true;
        bool marks = false;
        QPointer<QCheckBox> box;
        QList<QAbstractSeries*> drawn;  // this series' Qt objects (a broken line has several)
    };
    Data* find(const QString& name);
    const Data* find(const QString& name) const;
    void changed();
    void build();
    void buildPie();
    void buildBars();
    // The steps of buildBars.
    void syncScrollBar();
    void addCategoryAxis();
    void addValueAxis();
    void applyTextFont(QAbstractAxis* axis) const;
    std::pair<double, double> addBarSeries();  // the lowest and highest stacked values
    void rangeValueAxis(std::pair<double, double> bars);
    void addLineSeries();
    void addLine(Data& d, QValueAxis* axis);
    void rangeSecondAxis(std::optional<std::pair<double, double>> values);
    void placeWindow();
    void fitBars();
    void placeMarks();
    int slotsPerRow() const;
    QList<int> slotOffsets() const;
    double toAxis(double row) const;
    bool hasBars() const;
    QPointF valuePosition(const Data& d, int index, bool middle) const;

    Qt::Orientation bars_;
    QList<Data> series_;
    QChartView* view_ = nullptr;
    QScrollBar* scroll_ = nullptr;
    QWidget* legend_ = nullptr;
    QVBoxLayout* legendColumn_ = nullptr;
    QCategoryAxis* categories_ = nullptr;
    QValueAxis* values_ = nullptr;
    QValueAxis* second_ = nullptr;
    QList<QGraphicsSimpleTextItem*> marks_;
    QGraphicsItem* tiltedPie_ = nullptr;  // the pie as drawn, over Qt's flat one
    QString title_, valuesTitle_, secondTitle_;
    std::optional<double> valueMin_, secondMin_;
    std::optional<std::pair<double, double>> fixedWindow_;
    std::optional<QFont> textFont_;
    Qt::Alignment pieLegendSide_ = Qt::AlignRight;
    QString pieLegendTitle_;
    bool printing_ = false;
    bool gridLines_ = true;
    int thickness_ = 18;
    int perPage_ = 0;
    double pieThreshold_ = 3.0;
    int rotation_ = 90;
    bool dirty_ = true;
    bool scheduled_ = false;
    bool moving_ = false;
    Qt::MouseButton lastButton_ = Qt::NoButton;
};

// Where a report's drawing routine puts one series' points: the series of that name in a chart on
// screen, or in a print request (its points; on/off and marks are the caller's to copy).
class ChartFill {
public:
    ChartFill(ReportChart& chart, const QString& series);
    ChartFill(PrintRequest& request, const QString& series);

    void clear();
    // A null or invalid value: a gap.
    void add(const QVariant& value, const QString& label);
    const QString& name() const { return name_; }

private:
    ReportChart* chart_ = nullptr;
    PrintRequest* request_ = nullptr;
    QString name_;
};
