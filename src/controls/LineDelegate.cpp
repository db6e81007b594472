#include "LineDelegate.h"

#include "CodeEntry.h"
#include "EditDialog.h"
#include "LineGrid.h"
#include "LineNavigation.h"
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

LineDelegate::LineDelegate(TMultiTitleRxDBGrid* grid, LineGrid& lines) : MultiTitleDelegate(grid), l_(lines)
{
    QAbstractItemDelegate* cells = grid->itemDelegate();
    grid->setItemDelegate(this);
    if (cells && cells != this)
        cells->deleteLater();
    grid->OnDrawColumnCell = [this](int row, const GridColumn& col, GridCellStyle& st) { paintCell(row, col, st); };
}

bool LineDelegate::eventFilter(QObject* editor, QEvent* event)
{
    // The lines' keys come before the editor's own (Enter moves on, Up and Down copy).
    if (event->type() == QEvent::KeyPress && l_.navigation().key(grid(), static_cast<QKeyEvent*>(event)))
        return true;
    return MultiTitleDelegate::eventFilter(editor, event);
}

// ---- painting ----------------------------------------------------------------------------------------

void LineDelegate::paintCell(int row, const GridColumn& col, GridCellStyle& st)
{
    const ClientDataSet& lines = l_.lines();
    if (!lines.isActive())
        return;
    TMultiTitleRxDBGrid* g = grid();
    const LineGrid::Declaration& d = l_.declaration();
    const ProgramSettings& s = ScreenContext::settings();
    const QPalette& pal = g->palette();
    const bool subtotal = l_.isSubtotal(row);
    const bool checked = l_.isChecked(row);
    const bool isNew = l_.isNewLine(row);
    const bool current = row == lines.currentRow() && col.fieldName == LineGrid::fieldAt(g);
    QColor bg;
    if (subtotal)
        bg = Colors::toQColor(checked ? s.RecSumChkColor : s.RecSumColor, pal);
    else if (checked)
        bg = Colors::toQColor(isNew ? s.InsRecChkColor : s.RecChkColor, pal);
    else
        bg = isNew ? Colors::toQColor(s.InsRecColor, pal) : pal.color(QPalette::Base);
    const LineNavigation& keys = l_.navigation();
    if (keys.copyDepth() >= 1 && row == keys.copySource() - 1 && col.fieldName == l_.currentField()) {
        bg = Colors::toQColor(g->SelectGridColor, pal);
        st.frame = Colors::toQColor(g->SelectGridBorderColor, pal);
    } else if (current && g->hasFocus() && col.fieldName != d.checkColumn) {
        bg = Colors::toQColor(g->EnterColor, pal);
    }
    st.background = bg;
    st.text = pal.color(QPalette::Text);
    const QVariant v = l_.cellValue(row, col.fieldName);
    const bool money = v.metaType() == QMetaType::fromType<Money>();
    if ((v.typeId() == QMetaType::Double && v.toDouble() < 0) || (money && v.value<Money>().orZero() < Money::zero()))
        st.text = Qt::red;
    if (col.fieldName == d.checkColumn) {
        st.content = checked ? u"✔"_s : QString();
        st.alignment = Qt::AlignHCenter;
    }
    for (const LineGrid::Column& c : l_.columns())
        if (c.field == col.fieldName && c.draw)
            c.draw(row, st);
    if (d.drawCell)
        d.drawCell(g, row, col, st);
}

// ---- editors -------------------------------------------------------------------------------------------

QLineEdit* LineDelegate::openEditor() const
{
    TMultiTitleRxDBGrid* g = grid();
    if (!g->isEditing())
        return nullptr;
    QWidget* w = g->indexWidget(g->currentIndex());
    if (auto* box = qobject_cast<QComboBox*>(w))
        return box->lineEdit();
    return qobject_cast<QLineEdit*>(w);
}

void LineDelegate::drop()
{
    TMultiTitleRxDBGrid* g = grid();
    if (!g->isEditing())
        return;
    if (QWidget* e = g->indexWidget(g->currentIndex()))
        emit closeEditor(e, QAbstractItemDelegate::NoHint);
}

bool LineDelegate::commit()
{
    TMultiTitleRxDBGrid* g = grid();
    if (!g->isEditing())
        return true;
    const QModelIndex at = g->currentIndex();
    QWidget* editor = g->indexWidget(at);
    Field* f = at.isValid() ? g->fieldOf(g->columnOfField(g->fieldNameOfLogical(at.column()))) : nullptr;
    if (!editor || !f || !(g->model()->flags(at) & Qt::ItemIsEditable)) {
        drop();
        return true;
    }
    const QMetaProperty user = editor->metaObject()->userProperty();
    const QString text = user.isValid() ? user.read(editor).toString() : QString();
    // Closed first: the message box of a refusal would take the focus and so hand the text over again.
    drop();
    if (text == g->model()->data(at, Qt::EditRole).toString())
        return true;
    ClientDataSet& lines = l_.lines();
    const bool ok = l_.owner()->guard([&] {
        if (lines.currentRow() != at.row())
            lines.setCurrentRow(at.row());
        lines.edit();
        CodeEntry::setText(*f, text);
    });
    if (!ok && g->currentIndex() == at)
        reopen(at, text);
    return ok;
}

void LineDelegate::reopen(const QModelIndex& at, const QString& text)
{
    TMultiTitleRxDBGrid* g = grid();
    g->setFocus(Qt::OtherFocusReason);
    g->edit(at);
    if (QLineEdit* line = openEditor()) {
        line->setText(text);
        line->selectAll();
    }
}
