/*
 * Lets a year and a month spin box stand empty by keeping one extra value below each range, shown
 * as a blank. setUp() must come first, since the other functions recognise "empty" by the box's
 * minimum.
 */
#include "MonthSpins.h"

#include <QSpinBox>

namespace MonthSpins {

namespace {

void setUpOne(QSpinBox* box, int from, int to)
{
    // A blank, not an empty text: Qt takes an empty special text for none.
    box->setRange(from - 1, to);
    box->setSpecialValueText(QStringLiteral(" "));
}

void showOne(QSpinBox* box, const QVariant& v)
{
    bool ok = false;
    const int n = v.isNull() ? 0 : v.toInt(&ok);
    // The month box runs from 0 to 12: 5 shows as 5, while 0, 13 and null all end at 0, the blank.
    box->setValue(ok && n > box->minimum() && n <= box->maximum() ? n : box->minimum());
}

}  // namespace

void setUp(QSpinBox* year, QSpinBox* month, int fromYear, int toYear)
{
    setUpOne(year, fromYear, toYear);
    setUpOne(month, 1, 12);
}

void show(QSpinBox* year, QSpinBox* month, const QVariant& y, const QVariant& m)
{
    showOne(year, y);
    showOne(month, m);
}

bool isEmpty(const QSpinBox* box)
{
    return box->value() == box->minimum();
}

QDate first(const QSpinBox* year, const QSpinBox* month)
{
    if (isEmpty(year) || isEmpty(month))
        return {};
    return QDate(year->value(), month->value(), 1);
}

}  // namespace MonthSpins
