/*
 * Builds the widgets of a form in one style: each method creates a widget on the form's parent,
 * names it and applies the form's common height where one is set. Captions go into the grid at
 * once, while edits, figures, combo boxes and memos are just returned, for the caller to place,
 * for example several in one cell through line(). Read-only fields get their look from one shared
 * template.
 */
#include "FormRows.h"

#include "DBEdit.h"
#include "ScreenContext.h"
#include "ScreenSupport.h"

#include <platform/Colors.h>

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>

FormRows::FormRows(QWidget* parent, QGridLayout* grid, ClientDataSet* dataset, int height)
    : parent_(parent), grid_(grid), dataset_(dataset), height_(height)
{
}

// The new grid becomes the layout of parent. A widget holds one layout, so call this once per
// widget.
QGridLayout* FormRows::gridOn(QWidget* parent, const QMargins& margins, int horizontal, int vertical)
{
    auto* g = new QGridLayout(parent);
    g->setContentsMargins(margins);
    g->setHorizontalSpacing(horizontal);
    g->setVerticalSpacing(vertical);
    return g;
}

namespace {

// A template because QLineEdit and QPlainTextEdit share no base class that has setReadOnly().
template <class Edit>
void showOnly(Edit* edit)
{
    edit->setReadOnly(true);
    edit->setFocusPolicy(Qt::NoFocus);
    edit->setProperty("noEnterColor", true);
    QPalette p = edit->palette();
    p.setColor(QPalette::Base, Colors::toQColor(ScreenContext::settings().ReadOnlyColor, p));
    edit->setPalette(p);
}

}  // namespace

void FormRows::readOnlyLook(QLineEdit* edit)
{
    showOnly(edit);
}

void FormRows::readOnlyLook(QPlainTextEdit* memo)
{
    showOnly(memo);
}

GradientPanel* FormRows::caption(const QString& text, const QString& panelName, int width, int row, int column, int rowSpan,
                                 Qt::Alignment alignment)
{
    auto* p = new GradientPanel(text, parent_);
    p->setObjectName(panelName);
    p->setFixedWidth(width);
    p->setMinimumHeight(24);
    // A fixed height replaces the minimum above: with height_ 20 the panel is 20 high, not 24. A
    // caption over several rows is left free to grow, or it would stay one row high beside them.
    if (height_ > 0 && rowSpan == 1)
        p->setFixedHeight(height_);
    grid_->addWidget(p, row, column, rowSpan, 1, alignment);
    return p;
}

DBEdit* FormRows::edit(const Field& f)
{
    auto* e = new DBEdit(parent_);
    e->setObjectName(f.name);
    // Both a dataset and a field name are needed to bind; otherwise the edit stays a plain one
    // that the caller fills.
    if (dataset_ && !f.field.isEmpty())
        e->setDataField(dataset_, f.field);
    e->setAlignment(f.alignment);
    if (f.width > 0)
        e->setFixedWidth(f.width);
    if (height_ > 0)
        e->setFixedHeight(height_);
    if (!f.hint.isEmpty())
        e->setToolTip(f.hint);
    if (f.ime != imDontCare)
        ShellServices::setImeMode(e, f.ime);
    e->setUpperCase(f.upperCase);
    e->setDisplayWhenIdle(f.idleFigures);
    if (f.readOnly)
        readOnlyLook(e);
    return e;
}

QLineEdit* FormRows::figure(const QString& name, int width)
{
    auto* e = new QLineEdit(parent_);
    e->setObjectName(name);
    e->setAlignment(Qt::AlignRight);
    e->setFixedWidth(width);
    if (height_ > 0)
        e->setFixedHeight(height_);
    readOnlyLook(e);
    return e;
}

QComboBox* FormRows::combo(const QString& name, bool editable, int width, const QString& hint, TImeMode ime, bool completes)
{
    auto* c = new QComboBox(parent_);
    c->setObjectName(name);
    c->setEditable(editable);
    c->setFixedWidth(width);
    if (height_ > 0)
        c->setFixedHeight(height_);
    // Text typed into an editable box is not added to its items on Enter.
    c->setInsertPolicy(QComboBox::NoInsert);
    // Qt gives an editable combo box a completer by itself, so it has to be taken away unless
    // completion is wanted.
    if (editable && !completes)
        c->setCompleter(nullptr);
    if (!hint.isEmpty())
        c->setToolTip(hint);
    if (ime != imDontCare)
        ShellServices::setImeMode(c, ime);
    return c;
}

QPlainTextEdit* FormRows::memo(const QString& name, const QString& hint, int width, int height, TImeMode ime)
{
    auto* m = new QPlainTextEdit(parent_);
    m->setObjectName(name);
    if (!hint.isEmpty())
        m->setToolTip(hint);
    if (width > 0)
        m->setFixedWidth(width);
    if (height > 0)
        m->setFixedHeight(height);
    ShellServices::setImeMode(m, ime);
    return m;
}

QHBoxLayout* FormRows::line(int row, int column, const QList<QWidget*>& widgets, int spacing)
{
    auto* h = new QHBoxLayout;
    h->setSpacing(spacing);
    for (QWidget* w : widgets)
        h->addWidget(w);
    // The stretch takes up the spare width, so the widgets stay together at the left.
    h->addStretch();
    grid_->addLayout(h, row, column);
    return h;
}
