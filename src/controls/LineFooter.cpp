/*
 * Builds a row of captioned, read-only boxes below a grid of lines and keeps their figures
 * current. The constructor makes one cell per declared sum and connects the change signals of the
 * lines, and of the further datasets the declaration names, to a single refresh. That refresh
 * recalculates every box from scratch, so no running totals are kept that could drift from the
 * data. A box is found again by its object name, which is the sum's field.
 */
#include "LineFooter.h"

#include "FormRows.h"
#include "ScreenSupport.h"

#include <algorithm>

#include <dataset/ClientDataSet.h>
#include <dataset/ValueText.h>
#include <platform/Money.h>

#include <QBoxLayout>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>

using namespace Qt::StringLiterals;

LineFooter::LineFooter(ClientDataSet* lines, const LineDeclarations::Footer& declaration, QWidget* parent)
    : QWidget(parent), lines_(lines), sums_(declaration.sums), formats_(declaration.sumFormats)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    // Panels as wide as the longest caption; a value box narrows, where the footer's room is short (a
    // dialog of a fixed width), down to what an amount of ten figures needs.
    int panelWidth = 0;
    for (const LineDeclarations::Sum& s : std::as_const(sums_))
        panelWidth = std::max(panelWidth, fontMetrics().horizontalAdvance(s.caption) + 16);
    for (const LineDeclarations::Sum& s : std::as_const(sums_)) {
        auto* cell = new QWidget(this);
        cell->setObjectName(u"P_SUM_"_s + s.field);
        QLabel* label = declaration.panelCaptions ? new GradientPanel(s.caption, cell) : new QLabel(s.caption, cell);
        if (declaration.panelCaptions)
            label->setFixedWidth(panelWidth);
        label->setObjectName(u"L_"_s + s.field);
        auto* box = new QLineEdit(cell);
        // The bare field name is the key box() searches by; the cell and the label carry prefixes.
        // Two sums with the same field would both resolve to the first box.
        box->setObjectName(s.field);
        box->setAlignment(Qt::AlignRight);
        // Capped at SumWidth so that a wide font cannot push the minimum above the maximum set
        // next.
        box->setMinimumWidth(std::min(SumWidth, box->fontMetrics().horizontalAdvance(u"99,999,999"_s) + 12));
        box->setMaximumWidth(SumWidth);
        FormRows::readOnlyLook(box);
        auto* l = new QBoxLayout(QBoxLayout::LeftToRight, cell);
        l->setContentsMargins(0, 0, 0, 0);
        l->setSpacing(4);
        l->addWidget(label);
        l->addWidget(box);
        row->addWidget(cell);
        cells_ << cell;
    }
    // Every change of the lines, a posted line included (its sum is new then).
    for (ClientDataSet* ds : QList<ClientDataSet*>{lines_} + declaration.sumsFollow) {
        connect(ds, &ClientDataSet::reset, this, &LineFooter::refresh);
        connect(ds, &ClientDataSet::cellChanged, this, &LineFooter::refresh);
        connect(ds, &ClientDataSet::rowsRemoved, this, &LineFooter::refresh);
        connect(ds, &ClientDataSet::rowsInserted, this, &LineFooter::refresh);
        connect(ds, &ClientDataSet::stateChanged, this, &LineFooter::refresh);
    }
    // Runs a sum's own value function already during construction, so that function must not rely
    // on the finished footer.
    refresh();
}

QHBoxLayout* LineFooter::row() const
{
    return static_cast<QHBoxLayout*>(layout());
}

QLineEdit* LineFooter::box(const QString& field) const
{
    for (QWidget* cell : cells_)
        if (auto* box = cell->findChild<QLineEdit*>(field))
            return box;
    return nullptr;
}

// Adds up the column over the view's rows. The total starts as null, not zero: 1200, null and 300
// give 1500, while a column of nulls, a closed dataset or an unknown column gives an empty result.
QVariant LineFooter::shownSum(const QString& column) const
{
    const Field* f = lines_->isActive() ? lines_->field(column) : nullptr;
    if (!f)
        return {};
    Money total = Money::null();
    for (int r = 0; r < lines_->viewRowCount(); ++r) {
        const QVariant v = lines_->cellValue(r, f->index());
        if (!ValueText::isNull(v))
            total = total.orZero() + Money(v.toDouble());
    }
    return total.isNull() ? QVariant() : QVariant(total.toDouble());
}

void LineFooter::refresh()
{
    for (const LineDeclarations::Sum& s : std::as_const(sums_)) {
        QLineEdit* box = this->box(s.field);
        if (!box)
            continue;
        // The first source that applies wins: the sum's own function, which runs even while the
        // lines are closed, then its column, then the dataset's aggregate named like the field.
        QVariant v;
        if (s.value)
            v = s.value();
        else if (!s.column.isEmpty())
            v = shownSum(s.column);
        else if (lines_->isActive())
            v = lines_->aggregate(s.field);
        if (v.metaType() == QMetaType::fromType<Money>())
            v = v.value<Money>().isNull() ? QVariant() : QVariant(v.value<Money>().toDouble());
        // The figure's own format where it has one (hours ",0.00##", man-days ",0.0"), else whole yen.
        const QString format = formats_.value(s.field);
        // Null leaves the box blank, whereas zero shows as 0; without a format, 1234567 becomes
        // 1,234,567 whatever the system's locale.
        box->setText(ValueText::isNull(v)    ? QString()
                     : format.isEmpty() ? QLocale(QLocale::English).toString(v.toDouble(), 'f', 0)
                                        : ValueText::formatNumber(v.toDouble(), format));
    }
}
