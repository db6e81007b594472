/*
 * Paints the cells of the lines and carries an editor's text into its field. Painting is a cell
 * style registered with the grid, which asks LineRows what the row is. Text arrives from commit,
 * when the keys close the editor, or from setModelData, when the view does; both end in write,
 * which changes the dataset inside the host's guard. Only commit asks for a refused cell to be
 * opened again.
 */
#include "LineDelegate.h"

#include "CodeEntry.h"
#include "MultiTitleRxDBGrid.h"
#include "ScreenContext.h"

#include <dataset/ClientDataSet.h>
#include <platform/Colors.h>
#include <platform/Money.h>
#include <platform/Settings.h>

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMetaProperty>

using namespace Qt::StringLiterals;

LineDelegate::LineDelegate(TMultiTitleRxDBGrid* grid, Host& host, const LineRows& rows, const LineDeclarations::Shape& shape,
                           const QList<LineDeclarations::Column>& columns)
    : MultiTitleDelegate(grid), host_(host), rows_(rows), shape_(shape), columns_(columns)
{
    // A Qt view does not own its delegate, so the replaced one is fetched before the exchange and
    // deleted here. The host, rows, shape and columns are held by reference and must outlive this
    // object.
    QAbstractItemDelegate* cells = grid->itemDelegate();
    grid->setItemDelegate(this);
    if (cells && cells != this)
        cells->deleteLater();
    // The line's painting comes first; what a screen adds to the grid comes after it.
    grid->addCellStyle([this](int row, const GridColumn& col, GridCellStyle& st) { paintCell(row, col, st); });
}

bool LineDelegate::eventFilter(QObject* editor, QEvent* event)
{
    // The lines' keys come before the editor's own (Enter moves on, Up and Down copy).
    if (event->type() == QEvent::KeyPress && host_.lineKey(grid(), static_cast<QKeyEvent*>(event)))
        return true;
    return MultiTitleDelegate::eventFilter(editor, event);
}

// ---- painting ----------------------------------------------------------------------------------------

void LineDelegate::paintCell(int row, const GridColumn& col, GridCellStyle& st)
{
    const ClientDataSet& lines = rows_.lines();
    if (!lines.isActive())
        return;
    TMultiTitleRxDBGrid* g = grid();
    const LineDeclarations::Shape& d = shape_;
    const ProgramSettings& s = ScreenContext::settings();
    const QPalette& pal = g->palette();
    const bool subtotal = rows_.isSubtotal(row);
    const bool checked = rows_.isChecked(row);
    const bool isNew = d.marksNewLines && rows_.isNewLine(row);
    const bool current = row == lines.currentRow() && col.fieldName == g->currentFieldName();
    QColor bg;
    // The first match wins: subtotal, then checked, then new. A checked new line takes
    // InsRecChkColor, but a checked subtotal takes RecSumChkColor whether new or not. With
    // alternateRows, rows 1, 3 and 5 get the grid colour, counted from 0.
    if (subtotal)
        bg = Colors::toQColor(checked ? s.RecSumChkColor : s.RecSumColor, pal);
    else if (checked)
        bg = Colors::toQColor(isNew ? s.InsRecChkColor : s.RecChkColor, pal);
    else if (isNew)
        bg = Colors::toQColor(s.InsRecColor, pal);
    else
        bg = d.alternateRows && (row + 1) % 2 == 0 ? Colors::toQColor(g->GridColor, pal) : pal.color(QPalette::Base);
    // Overrides the row's colour and also the entry colour, so the source stays visible even when
    // it is the current cell.
    if (host_.isCopySource(row, col.fieldName)) {
        bg = Colors::toQColor(g->SelectGridColor, pal);
        st.frame = Colors::toQColor(g->SelectGridBorderColor, pal);
    } else if (current && g->hasFocus() && col.fieldName != d.checkColumn) {
        bg = Colors::toQColor(g->EnterColor, pal);
    }
    st.background = bg;
    st.text = pal.color(QPalette::Text);
    const QVariant v = rows_.cellValue(row, col.fieldName);
    const bool money = v.metaType() == QMetaType::fromType<Money>();
    // Only Double and Money values are tested; an empty Money counts as zero and keeps the normal
    // text colour.
    if ((v.typeId() == QMetaType::Double && v.toDouble() < 0) || (money && v.value<Money>().orZero() < Money::zero()))
        st.text = Qt::red;
    if (col.fieldName == d.checkColumn) {
        st.content = checked ? u"✔"_s : QString();
        st.alignment = Qt::AlignHCenter;
    }
    // Runs last, so a column's draw can replace the colours, text and alignment set above.
    for (const LineDeclarations::Column& c : columns_)
        if (c.field == col.fieldName && c.draw)
            c.draw(row, st);
}

// ---- editors -------------------------------------------------------------------------------------------

QLineEdit* LineDelegate::openEditor() const
{
    TMultiTitleRxDBGrid* g = grid();
    if (!g->isEditing())
        return nullptr;
    QWidget* w = g->indexWidget(g->currentIndex());
    // A drop-down list that is not editable has no line edit, so the answer can be null although
    // an editor is open.
    if (auto* box = qobject_cast<QComboBox*>(w))
        return box->lineEdit();
    return qobject_cast<QLineEdit*>(w);
}

void LineDelegate::drop()
{
    TMultiTitleRxDBGrid* g = grid();
    if (!g->isEditing())
        return;
    // closeEditor is sent without commitData, so the view closes the editor and the text is lost
    // unless the caller has read it before.
    if (QWidget* e = g->indexWidget(g->currentIndex()))
        emit closeEditor(e, QAbstractItemDelegate::NoHint);
}

QString LineDelegate::textOf(const QWidget* editor)
{
    // Qt's user property is the text of a line edit and the current text of a combo box, so both
    // are read alike. An editor without one yields an empty string.
    const QMetaProperty user = editor->metaObject()->userProperty();
    return user.isValid() ? user.read(editor).toString() : QString();
}

bool LineDelegate::commit()
{
    TMultiTitleRxDBGrid* g = grid();
    if (!g->isEditing())
        return true;
    // Cell and text are taken while the editor still exists; after drop neither could be read from
    // it.
    const QModelIndex at = g->currentIndex();
    QWidget* editor = g->indexWidget(at);
    const QString text = editor ? textOf(editor) : QString();
    // Closed first: the message box of a refusal would take the focus and so hand the text over again.
    drop();
    return !editor || write(at, text, true);
}

// The view's own hand-over (the editor losing the focus to another widget) takes the same way; the
// focus has gone on, so a refused cell is said without opening again.
void LineDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    (void)model;
    write(index, textOf(editor), false);
}

bool LineDelegate::write(const QModelIndex& at, const QString& text, bool reopenRefused) const
{
    TMultiTitleRxDBGrid* g = grid();
    Field* f = at.isValid() ? g->fieldOf(g->columnOfField(g->fieldNameOfLogical(at.column()))) : nullptr;
    // A cell without a field, or one that takes no typing, has nothing to hand over and counts as
    // done, so the caller can go on.
    if (!f || !(g->model()->flags(at) & Qt::ItemIsEditable))
        return true;
    // Leaving a cell unchanged must not put the line into edit, or it would count as typed into.
    if (text == g->model()->data(at, Qt::EditRole).toString())
        return true;
    ClientDataSet& lines = rows_.lines();
    // The cursor move and the edit are inside the guard too, so a refusal from either is reported
    // like one from the field.
    const bool ok = host_.guard([&] {
        if (lines.currentRow() != at.row())
            lines.setCurrentRow(at.row());
        lines.edit();
        CodeEntry::setText(*f, text);
    });
    // If the current cell has changed meanwhile, it is left alone rather than pulled back to the
    // refused one.
    if (!ok && reopenRefused && g->currentIndex() == at)
        reopen(at, text);
    return ok;
}

void LineDelegate::reopen(const QModelIndex& at, const QString& text) const
{
    TMultiTitleRxDBGrid* g = grid();
    g->setFocus(Qt::OtherFocusReason);
    g->edit(at);
    // Opening the cell loads the field's stored value, so the refused text is put in afterwards.
    // It is selected whole, so the next typing replaces it.
    if (QLineEdit* line = openEditor()) {
        line->setText(text);
        line->selectAll();
    }
}
