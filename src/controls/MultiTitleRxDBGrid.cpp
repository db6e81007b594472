/*
 * Shows a dataset in a table view with its own title row, and keeps the column list cols_ in step
 * with what the header displays. setDataSet and setColumns pass cols_ on to a DataSetModel, and
 * applyColumnLayout then brings order, widths and visibility into the header; user resizes flow
 * back into cols_ through sectionResized. Columns are addressed by display position in the public
 * calls and by logical index inside, with logicalColumn translating. Titles carry the sort mark,
 * which holds only while the dataset keeps the index it was set for. Layouts go to a JSON file and
 * come back whole or not at all, and restoreLayout has to run before fitColumnWithoutLayout, which
 * reads its result.
 */
#include "MultiTitleRxDBGrid.h"

#include <QCheckBox>
#include <QScrollBar>

#include "CodeEntry.h"
#include "MultiTitleDelegate.h"
#include "MessageBox.h"
#include "ScreenSupport.h"

#include <dataset/DataSetError.h>
#include <platform/Cp932.h>
#include <platform/Settings.h>

#include <QApplication>
#include <QComboBox>
#include <QScopedValueRollback>
#include <QDebug>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLinearGradient>
#include <QMenu>
#include <QMetaProperty>
#include <QPainter>
#include <QSaveFile>
#include <QStyledItemDelegate>
#include <QValidator>

namespace {

// The loader compares both constants for equality, so changing either one makes it ignore every
// layout already saved.
const int kLayoutVersion = 1;
const QLatin1String kLayoutKind("VELNA grid layout");

QColor qc(TColor c, const QWidget* w)
{
    return Colors::toQColor(c, w->palette());
}

// Only the range is checked before the number is cast to Qt::Alignment; an odd combination of
// flags within 16 bits still passes.
bool alignmentValid(int a)
{
    return a >= 0 && a <= 0xFFFF;
}

// The keys and value types must match fromJson, which refuses a column with a missing key.
// Enumerations are stored as plain numbers, so renumbering one changes the meaning of saved files.
QJsonObject toJson(const GridColumn& c)
{
    QJsonObject o;
    o[QLatin1String("field")] = c.fieldName;
    o[QLatin1String("caption")] = c.caption;
    o[QLatin1String("titleAlignment")] = int(c.titleAlignment);
    o[QLatin1String("width")] = c.width;
    o[QLatin1String("visible")] = c.visible;
    o[QLatin1String("alignment")] = int(c.alignment);
    // A null font records that the column has none of its own, and fromJson reads it back as an
    // unset font.
    o[QLatin1String("font")] = c.font ? QJsonValue(c.font->toString()) : QJsonValue();
    o[QLatin1String("imeMode")] = int(c.imeMode);
    o[QLatin1String("buttonStyle")] = int(c.buttonStyle);
    o[QLatin1String("readOnly")] = c.readOnly;
    o[QLatin1String("pickList")] = QJsonArray::fromStringList(c.pickList);
    o[QLatin1String("dropDownRows")] = c.dropDownRows;
    return o;
}

// A column as the file holds it; nullopt for anything malformed, so that the whole file is ignored.
std::optional<GridColumn> fromJson(const QJsonValue& v)
{
    if (!v.isObject())
        return std::nullopt;
    const QJsonObject o = v.toObject();
    const auto str = [&](const char* k) { return o.value(QLatin1String(k)); };
    // JSON knows only doubles, so a whole number is recognised by surviving the trip through
    // qint64: 12.0 passes, while 12.5 becomes 12 and fails the comparison.
    const auto isInt = [](const QJsonValue& x) { return x.isDouble() && x.toDouble() == double(qint64(x.toDouble())); };
    if (!str("field").isString() || !str("caption").isString() || !str("visible").isBool() ||
        !str("readOnly").isBool() || !str("pickList").isArray())
        return std::nullopt;
    for (const char* k : {"titleAlignment", "width", "alignment", "imeMode", "buttonStyle", "dropDownRows"}) {
        if (!isInt(str(k)))
            return std::nullopt;
    }
    GridColumn c;
    c.fieldName = str("field").toString();
    c.caption = str("caption").toString();
    const int ta = str("titleAlignment").toInt();
    const int al = str("alignment").toInt();
    const int w = str("width").toInt();
    const int ime = str("imeMode").toInt();
    const int bs = str("buttonStyle").toInt();
    const int rows = str("dropDownRows").toInt();
    // The casts below do not check anything, so each enumeration value has to lie between its
    // first and last member here. A width of 0 is accepted, one above 100000 is not.
    if (!alignmentValid(ta) || !alignmentValid(al) || w < 0 || w > 100000 || ime < imDontCare || ime > imClose ||
        bs < cbsAuto || bs > cbsNone || rows < 0)
        return std::nullopt;
    c.titleAlignment = Qt::Alignment(ta);
    c.alignment = Qt::Alignment(al);
    c.width = w;
    c.visible = str("visible").toBool();
    c.imeMode = TImeMode(ime);
    c.buttonStyle = TColumnButtonStyle(bs);
    c.readOnly = str("readOnly").toBool();
    c.dropDownRows = rows;
    const QJsonValue font = str("font");
    if (font.isString()) {
        QFont f;
        if (!f.fromString(font.toString()))
            return std::nullopt;
        c.font = f;
    } else if (!font.isNull()) {
        // A missing font key reads as Undefined rather than Null, so it lands here as well and the
        // column is refused.
        return std::nullopt;
    }
    for (const QJsonValue& item : str("pickList").toArray()) {
        if (!item.isString())
            return std::nullopt;
        c.pickList << item.toString();
    }
    return c;
}

}  // namespace

// ---- title row ----------------------------------------------------------------------------------

class MultiTitleHeader : public QHeaderView {
public:
    explicit MultiTitleHeader(TMultiTitleRxDBGrid* grid) : QHeaderView(Qt::Horizontal, grid), grid_(grid)
    {
        setSectionsClickable(true);
        setSectionsMovable(true);
        setHighlightSections(false);
        // Without this the style's minimum would widen narrow columns beyond their declared width.
        setMinimumSectionSize(0);
        setDefaultAlignment(Qt::AlignLeft | Qt::AlignTop);
    }

    // The header's height comes from the grid: titleHeight_ once it is set, and the row height
    // while it is still negative.
    QSize sizeHint() const override
    {
        QSize s = QHeaderView::sizeHint();
        s.setHeight(grid_->titleHeight_ >= 0 ? grid_->titleHeight_ : grid_->verticalHeader()->defaultSectionSize());
        return s;
    }

protected:
    void paintSection(QPainter* p, const QRect& rect, int logicalIndex) const override
    {
        // The header can hold sections that cols_ does not have while columns or model are being
        // exchanged; those are left unpainted.
        if (!rect.isValid() || logicalIndex < 0 || logicalIndex >= grid_->cols_.size())
            return;
        const GridColumn& col = grid_->cols_.at(logicalIndex);
        p->save();
        // The silver shows as the line between titles unless the gradient fills the whole cell.
        p->fillRect(rect, QColor(0xC0, 0xC0, 0xC0));
        QRect r = rect;
        // Leaving out the last pixel column and row lets the silver laid down above show through
        // as the dividing line.
        if (!grid_->BorderLineFlg)
            r.adjust(0, 0, -1, -1);
        // The title above the current cell takes the active colours, which is why
        // checkSelectedColumn repaints the header when the cell changes column.
        const bool highlighted = grid_->TitleHighlightFlg && grid_->currentIndex().isValid() &&
                                 grid_->currentIndex().column() == logicalIndex;
        QLinearGradient g(r.topLeft(), r.bottomLeft());
        g.setColorAt(0, qc(highlighted ? grid_->TitleActiveColor : grid_->TitleBackColor, grid_));
        g.setColorAt(1, qc(highlighted ? grid_->TitleActiveColorTo : grid_->TitleBackColorTo, grid_));
        p->fillRect(r, g);
        p->setFont(grid_->TitleFont);
        p->setPen(qc(highlighted ? grid_->TitleActiveFontColor : grid_->TitleFontColor, grid_));
        // Both lines start two pixels below the top, also a title of one line. Lines advance by the
        // font's pixel size, not by the line spacing of the Japanese fallback font, which is far
        // larger: the title heights the screens declare (32 for two lines of 12 pixels) must hold them.
        QRect textRect = r.adjusted(2, 2, -2, 0);
        // The mark is matched by field name, not by position, so the arrow stays with its column
        // when the user drags the column elsewhere.
        if (!col.fieldName.isEmpty() && col.fieldName == grid_->sortMarkField()) {
            // The sort arrow at the right end, the title beside it.
            const int cx = r.right() - 6;
            // The arrow is 8 pixels wide around a centre 6 pixels from the right edge, so it
            // covers right-10 to right-2. The text is cut back to right-12 below and does not
            // touch it.
            const int cy = r.center().y();
            const bool up = grid_->sortMarkOrder() == Qt::AscendingOrder;
            const QPolygon arrow = up ? QPolygon({QPoint(cx - 4, cy + 2), QPoint(cx + 4, cy + 2), QPoint(cx, cy - 2)})
                                      : QPolygon({QPoint(cx - 4, cy - 2), QPoint(cx + 4, cy - 2), QPoint(cx, cy + 2)});
            // Taken before the pen is switched off, so that the arrow has the colour of the title
            // text, highlighted or not.
            const QColor ink = p->pen().color();
            p->save();
            p->setRenderHint(QPainter::Antialiasing);
            p->setPen(Qt::NoPen);
            p->setBrush(ink);
            p->drawPolygon(arrow);
            p->restore();
            textRect.setRight(r.right() - 12);
        }
        const Qt::Alignment h = col.titleAlignment & Qt::AlignHorizontal_Mask;
        // The painter's font: TitleFont resolved against the header's (a grid whose font grew after
        // it was made draws its titles in the larger font).
        const QFontMetrics fm(p->font());
        const int em = QFontInfo(p->font()).pixelSize();
        const int advance = em + 2;
        // Seven eighths of the pixel size, rounded, stands in for an overly tall font ascent. With
        // 12 pixels this gives (84 + 4) / 8 = 11 and an advance of 14, so the baselines lie 13 and
        // 27 pixels below the top and two lines fit a height of 32.
        const int ascent = std::min(fm.ascent(), (em * 7 + 4) / 8);
        // A title wider than its column would otherwise run into the neighbouring one, since
        // drawText at a point does not clip.
        p->setClipRect(r);
        const QStringList lines = TMultiTitleRxDBGrid::titleText(col.caption).split(QLatin1Char('\n'));
        for (int i = 0; i < lines.size(); ++i) {
            const QString& line = lines.at(i);
            const int w = fm.horizontalAdvance(line);
            int x = textRect.left();
            if (h & Qt::AlignRight)
                x = textRect.right() + 1 - w;
            else if (h & Qt::AlignHCenter)
                x = textRect.left() + (textRect.width() - w) / 2;
            p->drawText(QPoint(x, textRect.top() + ascent + i * advance), line);
        }
        p->restore();
    }

private:
    TMultiTitleRxDBGrid* grid_;
};


// ---- the grid ---------------------------------------------------------------------------------

bool TMultiTitleRxDBGrid::styleCell(int row, const GridColumn& column, GridCellStyle& style) const
{
    // The styles run in list order on the same object, so a later one overrides an earlier one.
    // The result tells only whether there are styles at all, not whether one of them changed
    // something.
    for (const CellStyle& s : *cellStyles_)
        s(row, column, style);
    return !cellStyles_->empty();
}

// While a cell is being edited the focus is in the editor, a descendant of the grid, so a focused
// descendant counts as focus too.
bool TMultiTitleRxDBGrid::focusedWithPartner() const
{
    auto focused = [](const TMultiTitleRxDBGrid* g) {
        return g && (g->hasFocus() || (QApplication::focusWidget() && g->isAncestorOf(QApplication::focusWidget())));
    };
    return focused(this) || focused(framePartner_);
}

void TMultiTitleRxDBGrid::setRowColours(RowColours rows)
{
    rowColours_ = rows;
    viewport()->update();
}

// The link is set on this side only. For the two grids to repaint each other on a focus change,
// each needs its own call.
void TMultiTitleRxDBGrid::setFramePartner(TMultiTitleRxDBGrid* partner, bool leftEdge, bool rightEdge)
{
    framePartner_ = partner;
    frameLeft_ = leftEdge;
    frameRight_ = rightEdge;
    viewport()->update();
}

TMultiTitleRxDBGrid::TMultiTitleRxDBGrid(QWidget* parent) : QTableView(parent)
{
    auto* header = new MultiTitleHeader(this);
    setHorizontalHeader(header);
    // A title click is the screen's (sorting), never a column selection.
    disconnect(header, &QHeaderView::sectionPressed, this, nullptr);
    disconnect(header, &QHeaderView::sectionEntered, this, nullptr);
    connect(header, &QHeaderView::sectionClicked, this, &TMultiTitleRxDBGrid::onSectionClicked);
    // Hiding a section reports a resize to 0. Ignoring that, and anything on a hidden section,
    // keeps the last real width in cols_ for the time the column is shown again.
    connect(header, &QHeaderView::sectionResized, this, [this](int logical, int, int size) {
        if (logical >= 0 && logical < cols_.size() && !horizontalHeader()->isSectionHidden(logical) && size > 0)
            cols_[logical].width = size;
    });
    verticalHeader()->hide();
    verticalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    setItemDelegate(new MultiTitleDelegate(this));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setWordWrap(false);
    TitleFont = font();
}

TMultiTitleRxDBGrid::~TMultiTitleRxDBGrid() = default;

// Only the first semicolon breaks the title: "A;B;C" becomes the lines "A" and "B;C".
QString TMultiTitleRxDBGrid::titleText(const QString& caption)
{
    const qsizetype semi = caption.indexOf(QLatin1Char(';'));
    if (semi < 0)
        return caption;
    return caption.left(semi) + QLatin1Char('\n') + caption.mid(semi + 1);
}

void TMultiTitleRxDBGrid::setTitleHeight(int height)
{
    // A negative titleHeight_ means that no height has been set yet, so a caller's negative value
    // must not be stored as it is.
    if (height < 0)
        height = 0;
    if (height == titleHeight_)
        return;
    titleHeight_ = height;
    LayoutChanged();
}

void TMultiTitleRxDBGrid::enlargeFont(const QFont& base, int extraPoints, bool keepColumnFonts)
{
    QFont f = base;
    f.setPointSize(std::max(1, base.pointSize()) + extraPoints);
    if (keepColumnFonts) {
        // Only the rows and titles grow: every cell keeps the window's font, every column its width.
        for (GridColumn& c : cols_)
            if (!c.font)
                c.font = base;
        // The font goes first: setFont runs changeEvent, which sets the new row height that the
        // title height is then compared with.
        setFont(f);
        setTitleHeight(std::max(TitleHeight(), verticalHeader()->defaultSectionSize()));
        viewport()->update();
        return;
    }
    setFont(f);
    // The height taken before the font changed would cut the titles' tops.
    setTitleHeight(std::max(TitleHeight(), verticalHeader()->defaultSectionSize()));
    const int columns = model() ? model()->columnCount() : 0;
    // The widths are recorded at the first enlargement only, and later calls scale from them, so
    // that repeated calls do not multiply. From 9 to 12 points a width of 100 becomes 133; a later
    // call from 9 to 15 gives 166, again reckoned from 100.
    if (declaredWidths_.empty())
        for (int i = 0; i < columns; ++i)
            declaredWidths_.push_back(columnWidth(i));
    const double k = double(f.pointSize()) / double(std::max(1, base.pointSize()));
    for (int i = 0; i < columns && i < int(declaredWidths_.size()); ++i)
        setColumnWidth(i, int(declaredWidths_[size_t(i)] * k));
    viewport()->update();
}

// The header's sizeHint supplies the title height, so a changed titleHeight_ takes effect only
// when the geometries are worked out again here.
void TMultiTitleRxDBGrid::LayoutChanged()
{
    // A grid made without a stored title height takes the row height at its first layout.
    if (titleHeight_ < 0)
        titleHeight_ = verticalHeader()->defaultSectionSize();
    horizontalHeader()->updateGeometry();
    updateGeometries();
    horizontalHeader()->viewport()->update();
}

void TMultiTitleRxDBGrid::setDataSet(ClientDataSet* dataSet)
{
    // The same dataset is passed over only when a model already exists; otherwise the call goes on
    // and builds one.
    if (dataSet == ds_ && model_)
        return;
    if (ds_) {
        disconnect(ds_, &ClientDataSet::currentChanged, this, &TMultiTitleRxDBGrid::dataSetMoved);
        // The slot for this signal is a lambda, which cannot be named for disconnecting, so every
        // connection from the old dataset's reloaded signal to this grid is dropped.
        disconnect(ds_, &ClientDataSet::reloaded, this, nullptr);
    }
    ds_ = dataSet;
    // A held-back cell change belongs to the old dataset and must not be announced when the new
    // one moves.
    cellPending_ = false;
    if (ds_) {
        connect(ds_, &ClientDataSet::currentChanged, this, &TMultiTitleRxDBGrid::dataSetMoved);
        // Rows read anew lose the numbering a descending sort put in memory: their order is no longer
        // the one marked.
        connect(ds_, &ClientDataSet::reloaded, this, [this] {
            // A mark on stored fields outlives the reload; only one that rests on an in-memory
            // field is withdrawn.
            if (sortMarkInMemory_ && !sortMarkField_.isEmpty()) {
                sortMarkField_.clear();
                horizontalHeader()->viewport()->update();
            }
        });
    }
    rebuildModel();
}

ClientDataSet* TMultiTitleRxDBGrid::dataSet() const
{
    return ds_;
}

// Builds the new model before letting go of the old one, so the view never points at a deleted
// model. With no dataset the view is left without a model, while cols_ is kept for the next one.
void TMultiTitleRxDBGrid::rebuildModel()
{
    DataSetModel* old = model_;
    model_ = nullptr;
    if (ds_) {
        QList<DataSetColumn> dc;
        for (const GridColumn& c : std::as_const(cols_))
            dc.append({c.fieldName, c.caption, c.width, c.alignment | Qt::AlignVCenter, c.readOnly});
        model_ = new DataSetModel(ds_, dc, this);
    }
    QItemSelectionModel* oldSelection = selectionModel();
    setModel(model_);
    // The view makes a new selection model in setModel and does not delete the former one. It is
    // deleted here unless it is still in use.
    if (oldSelection != selectionModel())
        delete oldSelection;
    // Must follow setModel, because only then does selectionModel() belong to the new model.
    if (model_)
        model_->bindSelection(selectionModel());
    delete old;
    applyColumnLayout();
    LayoutChanged();
}

void TMultiTitleRxDBGrid::applyColumnLayout()
{
    QHeaderView* header = horizontalHeader();
    if (!model_)
        return;
    // Display order becomes the collection's order.
    for (int l = 0; l < header->count(); ++l) {
        const int v = header->visualIndex(l);
        if (v != l)
            header->moveSection(v, l);
    }
    for (int l = 0; l < cols_.size() && l < header->count(); ++l) {
        // A copy is needed: showing a hidden section reports its former width, and the
        // sectionResized handler writes that into cols_ before the intended width is applied on
        // the next line.
        const GridColumn c = cols_.at(l);
        header->setSectionHidden(l, false);
        header->resizeSection(l, c.width);
        // Hidden only after the resize, so that the header remembers the right width for a column
        // that is not visible.
        header->setSectionHidden(l, !c.visible);
        ShellServices::setColumnImeMode(this, l, c.imeMode);
    }
}

void TMultiTitleRxDBGrid::setColumns(const QList<GridColumn>& columns)
{
    cols_ = columns;
    if (model_) {
        QList<DataSetColumn> dc;
        for (const GridColumn& c : std::as_const(cols_))
            dc.append({c.fieldName, c.caption, c.width, c.alignment | Qt::AlignVCenter, c.readOnly});
        model_->setColumns(dc);
        if (model_)
            model_->bindSelection(selectionModel());
    }
    // Emptied before applyColumnLayout sets the input methods, so that entries of former columns
    // do not linger in the property.
    setProperty("ColumnImeModes", QVariant());
    applyColumnLayout();
    LayoutChanged();
}

// Gives the columns as the user sees them, in display order and with their present visibility.
// This is what a layout file stores, so after loading, the logical order equals the saved display
// order. While header and cols_ do not match in number, cols_ is returned as it stands.
QList<GridColumn> TMultiTitleRxDBGrid::columns() const
{
    QList<GridColumn> r;
    const QHeaderView* header = horizontalHeader();
    if (!model_ || header->count() != cols_.size())
        return cols_;
    for (int v = 0; v < header->count(); ++v) {
        const int l = header->logicalIndex(v);
        GridColumn c = cols_.at(l);
        c.visible = !header->isSectionHidden(l);
        r.append(c);
    }
    return r;
}

int TMultiTitleRxDBGrid::columnCount() const
{
    return int(cols_.size());
}

// While header and cols_ are out of step the index comes back unchanged. A position outside the
// header yields -1, so callers check the range before using the result.
int TMultiTitleRxDBGrid::logicalColumn(int displayIndex) const
{
    const QHeaderView* header = horizontalHeader();
    if (!model_ || header->count() != cols_.size())
        return displayIndex;
    return header->logicalIndex(displayIndex);
}

// An index out of range gives a default column with an empty field name, which sortByColumn takes
// as a reason to do nothing.
GridColumn TMultiTitleRxDBGrid::column(int displayIndex) const
{
    const int l = logicalColumn(displayIndex);
    if (l < 0 || l >= cols_.size())
        return {};
    GridColumn c = cols_.at(l);
    if (model_)
        c.visible = !horizontalHeader()->isSectionHidden(l);
    return c;
}

// Returns a display position, not an index into cols_, and ignores case. If a field appears in
// several columns, the leftmost in display order wins; -1 means none.
int TMultiTitleRxDBGrid::columnOfField(const QString& fieldName) const
{
    for (int v = 0; v < cols_.size(); ++v) {
        if (cols_.at(logicalColumn(v)).fieldName.compare(fieldName, Qt::CaseInsensitive) == 0)
            return v;
    }
    return -1;
}

QString TMultiTitleRxDBGrid::fieldNameOfLogical(int logicalIndex) const
{
    return logicalIndex >= 0 && logicalIndex < cols_.size() ? cols_.at(logicalIndex).fieldName : QString();
}

// Null stands for a closed or absent dataset, an index out of range or a field the dataset does
// not know, so callers have to test the result.
Field* TMultiTitleRxDBGrid::fieldOf(int displayIndex) const
{
    if (!ds_ || !ds_->isActive())
        return nullptr;
    const int l = logicalColumn(displayIndex);
    if (l < 0 || l >= cols_.size())
        return nullptr;
    return ds_->field(cols_.at(l).fieldName);
}

// The number is the field's index within the dataset, not a column position, so dragging columns
// about does not change it. -1 stands for no current cell, no open dataset or no such field.
int TMultiTitleRxDBGrid::SelectedIndex() const
{
    const QModelIndex cur = currentIndex();
    if (!cur.isValid() || !ds_ || !ds_->isActive() || cur.column() >= cols_.size())
        return -1;
    const Field* f = ds_->field(cols_.at(cur.column()).fieldName);
    return f ? f->index() : -1;
}

void TMultiTitleRxDBGrid::setRowSelect(bool on)
{
    setSelectionBehavior(on ? QAbstractItemView::SelectRows : QAbstractItemView::SelectItems);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // A whole line is one stop: Tab goes on to the next control instead of through hidden cells.
    setTabKeyNavigation(!on);
}

void TMultiTitleRxDBGrid::setCellsInMarkedRow()
{
    setRowSelect(false);
    // Tab still leaves the grid: the cells are walked by the arrows.
    setTabKeyNavigation(false);
    markRow_ = true;
    viewport()->update();
}

bool TMultiTitleRxDBGrid::rowSelect() const
{
    return selectionBehavior() == QAbstractItemView::SelectRows;
}

void TMultiTitleRxDBGrid::setListPainting(bool on)
{
    listPainting_ = on;
    // The list painter draws its own lines.
    setShowGrid(!on);
    viewport()->update();
}

// The test looks at the row the dataset's cursor stands on, not at one passed in. A summaryTest_
// replaces the default rule altogether and is not asked when the dataset is empty.
bool TMultiTitleRxDBGrid::isSummaryRow() const
{
    if (!ds_ || !ds_->isActive() || ds_->isEmpty())
        return false;
    return summaryTest_ ? summaryTest_(*ds_) : defaultSummaryRow(*ds_);
}

// Either sign is enough: a SORT_ID above zero, or one of the listed values in a text field whose
// name ends in _ID. A null SORT_ID does not count, and the other fields are still looked at.
bool TMultiTitleRxDBGrid::defaultSummaryRow(const ClientDataSet& dataSet)
{
    if (const Field* sort = dataSet.field(QStringLiteral("SORT_ID")); sort && !sort->isNull() && sort->asDouble() > 0)
        return true;
    static const QStringList kSummaryIds{QStringLiteral("9999999996"), QStringLiteral("9999999997"),
                                         QStringLiteral("9999999998"), QStringLiteral("9999999999")};
    for (const Field* f : dataSet.fields()) {
        if (f->type() == FieldType::Text && f->name().endsWith(QLatin1String("_ID"), Qt::CaseInsensitive) &&
            kSummaryIds.contains(f->asString()))
            return true;
    }
    return false;
}

// Nothing is sorted here; the fields are kept until a title is clicked or sortByColumn is called.
void TMultiTitleRxDBGrid::setTitleSort(bool on, const QString& leadingFields, const QString& trailingFields)
{
    titleSort_ = on;
    sortLeading_ = leadingFields;
    sortTrailing_ = trailingFields;
}

void TMultiTitleRxDBGrid::sortByColumn(int displayIndex)
{
    if (!ds_ || !ds_->isActive())
        return;
    const GridColumn c = column(displayIndex);
    if (c.fieldName.isEmpty() || !ds_->field(c.fieldName))
        return;
    QStringList names;
    // The first mention of a field decides its place and later ones are dropped. With "A;B"
    // leading, a click on B and "C;A" trailing, the index becomes "A;B;C".
    for (const QString& part : {sortLeading_, c.fieldName, sortTrailing_}) {
        for (const QString& n : part.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            if (!names.contains(n.trimmed(), Qt::CaseInsensitive))
                names << n.trimmed();
        }
    }
    try {
        // If the dataset refuses the index, this throws before the mark is touched. The errors are
        // caught here because the call usually comes from a header click, by way of Qt's signal
        // code.
        ds_->setIndexFieldNames(names.join(QLatin1Char(';')));
        // Follows the new index, since setSortMark records the dataset's index fields at this
        // moment.
        setSortMark(c.fieldName, Qt::AscendingOrder);
        // The row that was current stays current, in its new place.
        scrollTo(currentIndex());
    } catch (const DataSetError& e) {
        qWarning() << "title sort refused:" << e.message();
    } catch (const DataSetLogicError& e) {
        qWarning() << "title sort refused:" << e.what();
    }
}

// Remembers the index fields in force along with the mark, so it must be called after the dataset
// has been sorted. One in-memory field among them is enough to make the mark lapse on a reload.
void TMultiTitleRxDBGrid::setSortMark(const QString& fieldName, Qt::SortOrder order)
{
    sortMarkField_ = fieldName;
    sortMarkOrder_ = order;
    sortMarkIndex_ = ds_ ? ds_->indexFieldNames() : QString();
    sortMarkInMemory_ = false;
    // Without a dataset the stored index is empty and the loop does not run, so ds_ is not null
    // inside it.
    for (const QString& name : sortMarkIndex_.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const Field* f = ds_->field(name.trimmed());
        sortMarkInMemory_ = sortMarkInMemory_ || (f && f->kind() == FieldKind::InMemory);
    }
    horizontalHeader()->viewport()->update();
}

// The mark vanishes by itself once the dataset is closed or sorted by another index, because the
// fields recorded in setSortMark no longer match. Whoever changes the index need not clear it.
QString TMultiTitleRxDBGrid::sortMarkField() const
{
    if (sortMarkField_.isEmpty() || !ds_ || !ds_->isActive() || ds_->indexFieldNames() != sortMarkIndex_)
        return {};
    return sortMarkField_;
}

void TMultiTitleRxDBGrid::onSectionClicked(int logicalIndex)
{
    const int display = horizontalHeader()->visualIndex(logicalIndex);
    // The screen hears of the click before the grid sorts, with the display position the column
    // had when it was clicked.
    emit titleBtnClick(display, fieldNameOfLogical(logicalIndex));
    if (titleSort_)
        sortByColumn(display);
}

// ---- events -----------------------------------------------------------------------------------

bool TMultiTitleRxDBGrid::event(QEvent* e)
{
    if (e->type() != QEvent::ContextMenu)
        return QTableView::event(e);
    // contextMenuEvent runs the menu with exec, which returns only when the menu closes, so the
    // flag stays up for as long as the menu is open.
    onPopUp_ = true;
    const bool r = QTableView::event(e);
    onPopUp_ = false;
    return r;
}

bool TMultiTitleRxDBGrid::viewportEvent(QEvent* e)
{
    if (e->type() != QEvent::ContextMenu)
        return QTableView::viewportEvent(e);
    // Events of the viewport come through here rather than through event(), so the flag has to be
    // raised on this path too.
    onPopUp_ = true;
    const bool r = QTableView::viewportEvent(e);
    onPopUp_ = false;
    return r;
}

void TMultiTitleRxDBGrid::contextMenuEvent(QContextMenuEvent* e)
{
    if (PopupMenu) {
        PopupMenu->exec(e->globalPos());
        e->accept();
        return;
    }
    QTableView::contextMenuEvent(e);
}

// The box is made once, at the first call; later calls only exchange the field and the two
// functions. Without a shown function the box appears in every row, and without a checked function
// it stays unticked.
void TMultiTitleRxDBGrid::setCheckBoxColumn(const QString& fieldName, std::function<bool(int row)> shown,
                                            std::function<bool(int row)> checked)
{
    checkField_ = fieldName;
    checkShown_ = std::move(shown);
    checkChecked_ = std::move(checked);
    if (!CB_BOOL) {
        // A child of the viewport, so that the rectangle from visualRect can be used for its
        // position directly.
        CB_BOOL = new QCheckBox(viewport());
        CB_BOOL->setObjectName(QStringLiteral("CB_BOOL"));
        CB_BOOL->setFocusPolicy(Qt::NoFocus);
        CB_BOOL->hide();
        // The clicked signal does not fire on setChecked, so updateCheckBox can set the tick
        // without setting off another click. After the screen has handled the click the tick is
        // read anew, which undoes the box's own toggle if the data did not change.
        connect(CB_BOOL, &QCheckBox::clicked, this, [this](bool on) {
            emit checkBoxClicked(on);
            updateCheckBox();
            setFocus(Qt::OtherFocusReason);
        });
        // The box is a widget and not painted content, so it has to be placed again when the view
        // scrolls.
        connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { updateCheckBox(); });
        connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { updateCheckBox(); });
    }
    updateCheckBox();
}

// A single box serves the whole column by moving to the current cell. It has to run after each
// change of cell, and hides when that cell is in another column or checkShown_ refuses the row.
void TMultiTitleRxDBGrid::updateCheckBox()
{
    if (!CB_BOOL)
        return;
    const QModelIndex cur = currentIndex();
    const bool on = cur.isValid() && ds_ && ds_->isActive() && fieldNameOfLogical(cur.column()) == checkField_ &&
                    (!checkShown_ || checkShown_(cur.row()));
    if (!on) {
        CB_BOOL->hide();
        return;
    }
    const QRect r = visualRect(cur);
    // Two pixels stay free at the left and one each at the right and bottom, so that the cell's
    // lines remain visible: a cell 60 wide gets a box 57 wide. The lower bound of 0 covers very
    // small cells.
    CB_BOOL->setGeometry(r.left() + 2, r.top(), std::max(0, r.width() - 3), std::max(0, r.height() - 1));
    CB_BOOL->setChecked(checkChecked_ && checkChecked_(cur.row()));
    CB_BOOL->show();
}

void TMultiTitleRxDBGrid::keyPressEvent(QKeyEvent* e)
{
    // Rows come and go by the screens' commands, never by the grid's own Insert and Ctrl+Delete.
    if (e->key() == Qt::Key_Insert || (e->key() == Qt::Key_Delete && (e->modifiers() & Qt::ControlModifier))) {
        e->accept();
        return;
    }
    // Enter or Space on a shown check box toggles it, as a click does.
    if (CB_BOOL && CB_BOOL->isVisible() && !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) &&
        (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter || e->key() == Qt::Key_Space)) {
        e->accept();
        CB_BOOL->click();
        return;
    }
    // Enter on an editable cell that is not being edited opens its editor.
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && state() != EditingState &&
        !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) && currentIndex().isValid() &&
        (model()->flags(currentIndex()) & Qt::ItemIsEditable) && editTriggers() != NoEditTriggers) {
        // If no editor opens, the key goes on to the table view like any other.
        if (edit(currentIndex(), EditKeyPressed, e)) {
            e->accept();
            checkSelectedColumn();
            return;
        }
    }
    // The base class moves the current cell first; the two checks after it depend on the new
    // position.
    QTableView::keyPressEvent(e);
    checkSelectedColumn();
    updateCheckBox();
}

void TMultiTitleRxDBGrid::mousePressEvent(QMouseEvent* e)
{
    QTableView::mousePressEvent(e);
    checkSelectedColumn();
    updateCheckBox();
}

void TMultiTitleRxDBGrid::checkSelectedColumn()
{
    if (!ds_ || !ds_->isActive())
        return;
    const int idx = SelectedIndex();
    // A move within the same column changes no title highlight, so the full repaint is saved for a
    // change of field.
    if (idx == Old_SelectedIndex)
        return;
    Old_SelectedIndex = idx;
    viewport()->update();
    horizontalHeader()->viewport()->update();
}

void TMultiTitleRxDBGrid::showEvent(QShowEvent* e)
{
    QTableView::showEvent(e);
    // A grid that was given neither dataset nor title height gets its title height here at the
    // latest.
    LayoutChanged();
}

void TMultiTitleRxDBGrid::changeEvent(QEvent* e)
{
    // The row height follows the font by the same rule as in the constructor, and enlargeFont
    // relies on this when it reads the row height straight after setFont.
    QTableView::changeEvent(e);
    if (e->type() == QEvent::FontChange)
        verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
}

void TMultiTitleRxDBGrid::focusInEvent(QFocusEvent* e)
{
    QTableView::focusInEvent(e);
    viewport()->update();
    // The partner's frame depends on the focus of both grids, so it is redrawn although its own
    // focus did not change.
    if (framePartner_)
        framePartner_->viewport()->update();
}

void TMultiTitleRxDBGrid::focusOutEvent(QFocusEvent* e)
{
    QTableView::focusOutEvent(e);
    viewport()->update();
    if (framePartner_)
        framePartner_->viewport()->update();
}

void TMultiTitleRxDBGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTableView::currentChanged(current, previous);
    // The model moves the dataset's cursor to a new row after this; who follows the cell reads the row.
    if (ds_ && ds_->isActive() && current.isValid() && current.row() != ds_->currentRow()) {
        // If the cell moves several times before the dataset follows, the first starting point is
        // kept, so that listeners get one change from where it really began.
        if (!cellPending_)
            pendingPrevious_ = previous;
        cellPending_ = true;
        return;
    }
    // The dataset already stands on this row, for instance after a move sideways, so the change is
    // announced at once and a held-back one is dropped.
    cellPending_ = false;
    emit currentCellChanged(current, previous);
}

// Completes what currentChanged held back. Cursor moves that no cell change is waiting for are
// passed over.
void TMultiTitleRxDBGrid::dataSetMoved()
{
    if (!cellPending_)
        return;
    cellPending_ = false;
    emit currentCellChanged(currentIndex(), pendingPrevious_);
}

// ---- layout convention ------------------------------------------------------------------------

void TMultiTitleRxDBGrid::applySettings(const ProgramSettings& settings)
{
    // The title gradient runs from TitleFromColor to TitleColor. The active title colours are not
    // part of these settings and keep their values.
    EnterColor = settings.EnterColor;
    TitleBackColor = settings.TitleFromColor;
    TitleBackColorTo = settings.TitleColor;
    TitleFontColor = settings.TitleFontColor;
    GridColor = settings.GridColor;
    SelectGridColor = settings.SelectGridColor;
    SelectGridBorderColor = settings.SelectGridBorderColor;
    PanelBorderColor = settings.PanelBorderColor;
    viewport()->update();
    horizontalHeader()->viewport()->update();
}

// A grid number of 0 or less is left out of the name: form "Order" gives "Order.grd" with 0 and
// "Order2.grd" with 2.
QString TMultiTitleRxDBGrid::layoutFilePath(const QString& folder, const QString& formName, int gridNumber)
{
    const QString name = formName + (gridNumber > 0 ? QString::number(gridNumber) : QString()) + QLatin1String(".grd");
    return QDir(folder).filePath(name);
}

bool TMultiTitleRxDBGrid::restoreLayout(const ProgramSettings& settings, const QString& formName, int gridNumber,
                                        std::optional<int> formerNumber)
{
    QString path = layoutFilePath(settings.GRIDPass, formName, gridNumber);
    // A file under the present number takes precedence, and the former one is looked for only when
    // there is none.
    if (formerNumber && !QFileInfo::exists(path)) {
        const QString former = layoutFilePath(settings.GRIDPass, formName, *formerNumber);
        // Where the folder cannot be written to, the former file is read where it is.
        if (QFileInfo::exists(former) && !QFile::rename(former, path)) {
            qWarning() << "grid layout not renamed:" << former;
            path = former;
        }
    }
    layoutRestored_ = QFileInfo::exists(path) && loadLayoutFile(path);
    // The colours are applied whether or not a layout was found; the return value speaks only of
    // the layout.
    applySettings(settings);
    return layoutRestored_;
}

void TMultiTitleRxDBGrid::fitColumnWithoutLayout(const QString& fieldName)
{
    // Widths from a saved layout are the user's and are not overridden. The flag is set by
    // restoreLayout, so that has to be called first.
    if (layoutRestored_)
        return;
    fittedField_ = fieldName;
    ShellServices::GRID_COLWIDTH_CONTROL(this, fieldName, [this](int l) { return fieldNameOfLogical(l); },
                                         BorderLineFlg);
}

void TMultiTitleRxDBGrid::storeLayout(const ProgramSettings& settings, const QString& formName, int gridNumber) const
{
    // Saving switched off, or no folder given, is not an error and leaves no message. Real
    // failures are logged only, and the caller is not told.
    if (!settings.GridSave || settings.GRIDPass.isEmpty())
        return;
    const QDir folder(settings.GRIDPass);
    if (!folder.exists() && !QDir().mkpath(settings.GRIDPass)) {
        qWarning() << "grid layout not saved: the folder cannot be created:" << settings.GRIDPass;
        return;
    }
    if (!saveLayoutFile(layoutFilePath(settings.GRIDPass, formName, gridNumber)))
        qWarning() << "grid layout not saved:" << formName << gridNumber;
}

bool TMultiTitleRxDBGrid::saveLayoutFile(const QString& path) const
{
    QJsonArray cols;
    for (const GridColumn& c : columns())
        cols.append(toJson(c));
    QJsonObject root;
    root[QLatin1String("kind")] = kLayoutKind;
    root[QLatin1String("version")] = kLayoutVersion;
    root[QLatin1String("columns")] = cols;
    // QSaveFile writes to a temporary file and replaces the target in commit, so a failed save
    // leaves the former layout intact. A failed write also makes commit return false, which is why
    // its result is not looked at separately.
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    f.write(QJsonDocument(root).toJson(QJsonDocument::Indented));
    return f.commit();
}

bool TMultiTitleRxDBGrid::loadLayoutFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    QJsonParseError err;
    // The read is limited to 4 MiB; a longer layout arrives cut off, fails to parse and is
    // ignored.
    const QJsonDocument doc = QJsonDocument::fromJson(f.read(4 * 1024 * 1024), &err);
    if (err.error != QJsonParseError::NoError || !doc.isObject()) {
        qWarning() << "grid layout ignored (unreadable):" << path;
        return false;
    }
    const QJsonObject root = doc.object();
    // A missing or wrongly typed kind or version reads as an empty text or 0 and so fails the
    // comparison as well.
    if (root.value(QLatin1String("kind")).toString() != kLayoutKind ||
        root.value(QLatin1String("version")).toInt() != kLayoutVersion || !root.value(QLatin1String("columns")).isArray()) {
        qWarning() << "grid layout ignored (not a layout):" << path;
        return false;
    }
    // Columns are gathered apart and handed over only when every one is valid, so a damaged file
    // leaves the grid as it was.
    QList<GridColumn> loaded;
    for (const QJsonValue& v : root.value(QLatin1String("columns")).toArray()) {
        const std::optional<GridColumn> c = fromJson(v);
        if (!c) {
            qWarning() << "grid layout ignored (damaged column):" << path;
            return false;
        }
        loaded.append(*c);
    }
    if (loaded.isEmpty()) {
        qWarning() << "grid layout ignored (no columns):" << path;
        return false;
    }
    // Replaces the whole column list, including captions, pick lists and read-only marks, and not
    // just order and widths.
    setColumns(loaded);
    return true;
}
