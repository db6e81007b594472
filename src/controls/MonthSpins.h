#pragma once
// A year and a month in two spin boxes that can also show nothing: a slip read without its purchase
// month (older or imported data) opens with both empty, and the slip's own check asks for them. One
// step below each box's range stands for "empty"; the arrows and typing leave it as usual.
#include <QDate>
#include <QVariant>

class QSpinBox;

namespace MonthSpins {

// Gives the boxes their ranges (years from..to, months 1..12) and the empty state below them.
void setUp(QSpinBox* year, QSpinBox* month, int fromYear = 2000, int toYear = 2100);
// Shows the values; a null or out-of-range value shows empty.
void show(QSpinBox* year, QSpinBox* month, const QVariant& y, const QVariant& m);
bool isEmpty(const QSpinBox* box);
// The first day of the month shown; null while either box is empty.
QDate first(const QSpinBox* year, const QSpinBox* month);

}  // namespace MonthSpins
