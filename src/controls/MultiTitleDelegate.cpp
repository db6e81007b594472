/*
 * Paints and edits the cells of the multi-title grid. paint() works out a style from the grid's
 * state, lets the grid's styleCell() change it, and then draws background, content and lines in
 * that order. For editing, createEditor() makes and dresses the editor, setEditorData() fills it,
 * and setModelData() writes back a changed value and reports one that was refused. Columns,
 * colours and flags are read from the grid at each call.
 */
#include "MultiTitleDelegate.h"

#include "ByteLimit.h"
#include "CodeEntry.h"
#include "MessageBox.h"
#include "MultiTitleRxDBGrid.h"
#include "ScreenSupport.h"

#include <platform/Colors.h>
#include <platform/Cp932.h>

#include <QComboBox>
#include <QLineEdit>
#include <QMetaProperty>
#include <QPainter>
#include <QScopedValueRollback>
#include <QValidator>

namespace {

QColor colourOf(TColor c, const QWidget* w)
{
    return Colors::toQColor(c, w->palette());
}

}  // namespace

MultiTitleDelegate::MultiTitleDelegate(TMultiTitleRxDBGrid* grid) : QStyledItemDelegate(grid), grid_(grid) {}

void MultiTitleDelegate::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // A model column without a GridColumn gets Qt's own painting; cols_.at() below relies on this
    // check.
    if (index.column() >= grid_->cols_.size())
        return QStyledItemDelegate::paint(p, option, index);
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const GridColumn& col = grid_->cols_.at(index.column());
    GridCellStyle st;
    // With markRow_ the whole current row counts as selected, even where the selection model holds
    // no cell of it.
    st.selected = (opt.state & QStyle::State_Selected) || (grid_->markRow_ && index.row() == grid_->currentIndex().row());
    st.focused = grid_->focusedWithPartner();
    st.font = col.font.value_or(grid_->font());
    const QPalette& pal = grid_->palette();
    if (grid_->listPainting_) {
        // In Window mode the selection shows only while the grid or its partner has the focus, and
        // the rows are not banded.
        const bool window = grid_->rowColours_ == TMultiTitleRxDBGrid::RowColours::Window;
        if (window && !st.focused)
            st.selected = false;
        if (st.selected) {
            st.background = colourOf(grid_->SelectGridColor, grid_);
            st.text = colourOf(Colors::clWindowText, grid_);
        } else {
            // Record numbers count from 1: the second, fourth … rows take the grid colour.
            st.background = !window && (index.row() + 1) % 2 == 0 ? colourOf(grid_->GridColor, grid_) : pal.color(QPalette::Base);
            st.text = pal.color(QPalette::Text);
        }
    } else if (st.selected) {
        st.background = pal.color(grid_->hasFocus() ? QPalette::Active : QPalette::Inactive, QPalette::Highlight);
        st.text = pal.color(grid_->hasFocus() ? QPalette::Active : QPalette::Inactive, QPalette::HighlightedText);
    } else {
        st.background = pal.color(QPalette::Base);
        st.text = pal.color(QPalette::Text);
    }
    // Called after the defaults are in place and before anything is drawn, so it can replace any
    // of them; a default set after this line would overwrite its choice.
    grid_->styleCell(index.row(), col, st);

    const QRect r = opt.rect;
    p->save();
    p->fillRect(r, st.background);
    p->setFont(st.font);
    p->setPen(st.text);
    QRect textRect = r.adjusted(2 + st.indent, 0, -2, -1);
    if (!st.icon.isNull()) {
        // A picture 2 pixels in from the left and top, the text after it.
        st.icon.paint(p, QRect(r.left() + 4, r.top() + 2, 16, 16));
        // The picture takes the pixels 4 to 19 from the cell's left edge and the text starts at
        // 26, whatever the indent.
        textRect.setLeft(r.left() + 26);
    }
    const Qt::Alignment own = st.alignment & Qt::AlignHorizontal_Mask;
    // The cell's own horizontal alignment wins over the column's; when neither gives one, h is 0
    // and the drawing below falls back to left.
    const Qt::Alignment h = own ? own : col.alignment & Qt::AlignHorizontal_Mask;
    const QString cellText = st.content.value_or(opt.text);
    const QFontMetrics fm(st.font);
    // Word wrap comes first: a wrapped cell draws cellText only, and a second line set for it is
    // not shown.
    if (st.wordWrap) {
        p->drawText(r.adjusted(2, 2, -2, -2), int(h ? h : Qt::AlignLeft) | Qt::AlignTop | Qt::TextWordWrap, cellText);
    } else if (!st.secondLine.isEmpty() || st.firstLineColor.isValid()) {
        // Two-line cells: the first line at the top, the second 13 pixels lower. Lines are placed by
        // their baselines from the font's pixel size: the Japanese fallback font's line box is far
        // taller and put the second line's tails (a comma) below the cell.
        const int em = QFontInfo(st.font).pixelSize();
        const int ascent = std::min(fm.ascent(), (em * 7 + 4) / 8);
        const int descent = std::max(2, (em + 2) / 4);
        const int firstBase = r.top() + 2 + ascent;
        // With a 12 pixel font, ascent is at most 11 and descent 3. In a cell 30 high (top 0,
        // bottom 29) the baselines are 13 and 26; in one 24 high the second moves up to 20 so that
        // its tails stay inside. It is kept at least 1 below the first.
        const int secondBase = std::max(firstBase + 1, std::min(firstBase + 13, r.bottom() - descent));
        const int width = r.width() - 4;
        auto line = [&](const QString& text, int baseline) {
            const QString shown = fm.elidedText(text, Qt::ElideRight, width);
            const int w = fm.horizontalAdvance(shown);
            const Qt::Alignment a = h ? h : Qt::AlignLeft;
            // drawText() at a point knows no alignment, so the start is worked out from the width
            // of the elided text.
            const int x = (a & Qt::AlignRight)     ? r.left() + 2 + width - w
                          : (a & Qt::AlignHCenter) ? r.left() + 2 + (width - w) / 2
                                                   : r.left() + 2;
            p->drawText(QPoint(x, baseline), shown);
        };
        if (st.firstLineColor.isValid())
            p->setPen(st.firstLineColor);
        line(cellText, firstBase);
        // Set again in either case, because the first line may have changed the pen.
        p->setPen(st.secondLineColor.isValid() ? st.secondLineColor : st.text);
        line(st.secondLine, secondBase);
    } else {
        p->drawText(textRect, int(h ? h : Qt::AlignLeft) | Qt::AlignVCenter | Qt::TextSingleLine,
                    fm.elidedText(cellText, Qt::ElideRight, textRect.width()));
    }
    if (st.frame.isValid()) {
        p->setPen(st.frame);
        // drawRect() outlines one pixel beyond the given width and height; the reduced rectangle
        // keeps the right and bottom edges inside the cell.
        p->drawRect(r.adjusted(0, 0, -1, -1));
    }
    if (st.rightLine.isValid()) {
        p->setPen(st.rightLine);
        p->drawLine(r.right(), r.top(), r.right(), r.bottom());
    }
    if (st.bottomLine.isValid()) {
        p->setPen(st.bottomLine);
        p->drawLine(r.left(), r.bottom(), r.right(), r.bottom());
    }
    // Drawn last, so the list's lines lie over the background and the cell's own lines.
    if (grid_->listPainting_)
        paintListLines(p, r, index, st.selectionFrame);
    p->restore();
}

void MultiTitleDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    auto* m = qobject_cast<DataSetModel*>(model);
    // The value is taken through the editor's user property (the text of a line edit, the current
    // text of a combo box), so one path serves both kinds.
    const QByteArray property = editor->metaObject()->userProperty().name();
    if (!m || property.isEmpty())
        return QStyledItemDelegate::setModelData(editor, model, index);
    const QVariant value = editor->property(property.constData());
    // An editor opened and left as it was writes nothing: a new line nobody typed into stays untouched.
    if (value.toString() == index.data(Qt::EditRole).toString())
        return;
    // A value the field refuses (out of range, not a number) is told, naming the field; the cell
    // keeps what it held.
    QString refused;
    // The flag is true for the rest of this method, the warning at its end included, and is put
    // back on every way out.
    const QScopedValueRollback<bool> committing(grid_->committingCell_, true);
    // The model reports a refusal by signal during setData(); the text is only noted here and
    // shown once the write is over.
    const QMetaObject::Connection told =
        connect(m, &DataSetModel::editRefused, grid_, [&refused](const QModelIndex&, const QString& text) { refused = text; });
    Screen::guard(grid_, [&] {
        try {
            m->setData(index, value, Qt::EditRole);
        } catch (const CodePickRequest& request) {
            CodeEntry::pick(request);
        }
    });
    // The lambda writes to a local variable of this call, so the connection must not outlast it.
    disconnect(told);
    if (!refused.isEmpty())
        Msg::warn(refused, nullptr, grid_->window());
}

QWidget* MultiTitleDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // A column without a declaration is edited with the defaults of an empty GridColumn.
    const GridColumn col = index.column() < grid_->cols_.size() ? grid_->cols_.at(index.column()) : GridColumn();
    QWidget* editor = nullptr;
    if (!col.pickList.isEmpty()) {
        auto* box = new QComboBox(parent);
        // Editable, so a value outside the pick list can be typed and an existing one can be
        // shown.
        box->setEditable(true);
        box->addItems(col.pickList);
        box->setMaxVisibleItems(std::max(col.dropDownRows, 1));
        editor = box;
    } else {
        editor = QStyledItemDelegate::createEditor(parent, option, index);
    }
    if (!editor)
        return nullptr;
    // For a combo box the line edit inside it is taken, so the byte limit holds for typing in both
    // kinds of editor.
    QLineEdit* line = qobject_cast<QLineEdit*>(editor);
    if (auto* box = qobject_cast<QComboBox*>(editor))
        line = box->lineEdit();
    // A column that gives no limit yields 0 here and gets no validator.
    const int maxBytes = index.data(DataSetModel::MaxBytesRole).toInt();
    if (line && maxBytes > 0)
        line->setValidator(new ByteLimit(maxBytes, line));
    // The editor shows the entry colour and the column's input-method mode.
    QPalette pal = editor->palette();
    pal.setColor(QPalette::Base, colourOf(grid_->EnterColor, grid_));
    editor->setPalette(pal);
    editor->setAutoFillBackground(true);
    if (col.font)
        editor->setFont(*col.font);
    ShellServices::setImeMode(editor, col.imeMode);
    // imClose asks for Latin input and imOpen removes the hints that would force it; any other
    // mode leaves the editor's hints as they were.
    Qt::InputMethodHints hints = editor->inputMethodHints();
    if (col.imeMode == imClose)
        hints |= Qt::ImhPreferLatin;
    else if (col.imeMode == imOpen)
        hints &= ~(Qt::ImhPreferLatin | Qt::ImhLatinOnly);
    editor->setInputMethodHints(hints);
    return editor;
}

void MultiTitleDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    QStyledItemDelegate::setEditorData(editor, index);
    if (auto* box = qobject_cast<QComboBox*>(editor)) {
        const QString text = index.data(Qt::EditRole).toString();
        // The search is exact and case-sensitive. A hit moves the combo box to that entry, so the
        // arrow keys go on from there; a text not in the list gives -1 and stays as free text.
        const int at = box->findText(text);
        if (at >= 0 && box->currentIndex() != at)
            box->setCurrentIndex(at);
        else if (at < 0 && box->isEditable())
            box->setEditText(text);
        // As a typed cell's editor: the key that opened it replaces what the cell held.
        if (box->lineEdit())
            box->lineEdit()->selectAll();
    }
}

void MultiTitleDelegate::paintListLines(QPainter* p, const QRect& r, const QModelIndex& index, bool frame) const
{
    const QHeaderView* header = grid_->horizontalHeader();
    // The outer columns are looked for in visual order, skipping hidden ones, because columns may
    // stand in another order than their logical indexes.
    int firstVisual = -1, lastVisual = -1;
    for (int v = 0; v < header->count(); ++v) {
        if (header->isSectionHidden(header->logicalIndex(v)))
            continue;
        if (firstVisual < 0)
            firstVisual = v;
        lastVisual = v;
    }
    const int visual = header->visualIndex(index.column());
    const bool lastColumn = visual == lastVisual;
    const bool firstColumn = visual == firstVisual;
    const bool lastRecord = index.row() == grid_->model()->rowCount() - 1;

    const QColor line = colourOf(Colors::clActiveBorder, grid_);
    const QColor panel = colourOf(grid_->PanelBorderColor, grid_);
    // The plain lines come first; the panel colour is then drawn over them at the right edge of
    // the last column and under the last record.
    p->setPen(line);
    p->drawLine(r.left(), r.bottom(), r.right() + 1, r.bottom());
    p->drawLine(r.right(), r.top(), r.right(), r.bottom());
    p->setPen(panel);
    if (lastColumn)
        p->drawLine(r.right(), r.top(), r.right(), r.bottom() + 1);
    if (lastRecord)
        p->drawLine(r.left(), r.bottom(), r.right() + 1, r.bottom());

    // Each cell draws only its part of the frame: top and bottom everywhere, the sides only in the
    // outer columns, so that together they enclose the current row. frameLeft_ or frameRight_
    // being false leaves that side open.
    if (frame && grid_->focusedWithPartner() && index.row() == grid_->currentIndex().row()) {
        p->setPen(colourOf(grid_->SelectGridBorderColor, grid_));
        p->drawLine(r.left(), r.top(), r.right(), r.top());
        // One pixel above the cell's bottom, so the line between the rows drawn before stays
        // visible; the right side keeps the same distance.
        p->drawLine(r.left(), r.bottom() - 1, r.right(), r.bottom() - 1);
        if (firstColumn && grid_->frameLeft_)
            p->drawLine(r.left(), r.top(), r.left(), r.bottom() - 1);
        if (lastColumn && grid_->frameRight_)
            p->drawLine(r.right() - 1, r.top(), r.right() - 1, r.bottom() - 1);
    }
}
