/*
 * Gives labels and password fields a common look for dialogs. gradientStyle() turns the colours of
 * the settings into one style sheet, which the label and title panels share with different
 * paddings; setMode() uses fixed colours instead. Widgets made here belong to the given parent,
 * while placing and connecting them is left to the caller.
 */
#include "FormPanels.h"

#include <controls/ShellServices.h>
#include <platform/Settings.h>

#include <QLineEdit>
#include <QPushButton>

namespace FormPanels {

namespace {

QString gradientStyle(const ProgramSettings& s, int padding)
{
    // The four colour names are filled in by one call, and the number follows in a second one that
    // takes %5; a padding of 6 ends as "padding: 0 6px".
    return QStringLiteral("QLabel { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 %1, stop:1 %2);"
                          " color: %3; border: 1px solid %4; padding: 0 %5px; }")
        .arg(ProgramSettings::color(s.TitleFromColor).name(), ProgramSettings::color(s.TitleColor).name(),
             ProgramSettings::color(s.TitleFontColor).name(), ProgramSettings::color(s.PanelBorderColor).name())
        .arg(padding);
}

}  // namespace

QLabel* labelPanel(const QString& text, const ProgramSettings& settings, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    styleLabelPanel(l, settings);
    return l;
}

void styleLabelPanel(QLabel* l, const ProgramSettings& settings)
{
    l->setStyleSheet(gradientStyle(settings, 6));
    l->setAlignment(Qt::AlignCenter);
    l->setMinimumWidth(88);
    l->setMinimumHeight(24);
}

QLabel* titlePanel(const QString& text, const ProgramSettings& settings, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    l->setStyleSheet(gradientStyle(settings, 8));
    l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    QFont f = l->font();
    // The style sheet names no font, so the bold, enlarged font set here stays in force.
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.2);
    l->setFont(f);
    l->setMinimumHeight(28);
    return l;
}

// Replaces the panel's whole style sheet, so the panel can be switched back and forth between the
// two modes.
void setMode(QLabel* panel, bool isNew)
{
    panel->setText(isNew ? QStringLiteral("新規") : QStringLiteral("修正"));
    // $008000 green, $0000FF red.
    panel->setStyleSheet(QStringLiteral("QLabel { background: %1; color: white; font-weight: bold; padding: 0 10px; }")
                             .arg(isNew ? QStringLiteral("#008000") : QStringLiteral("#FF0000")));
    panel->setAlignment(Qt::AlignCenter);
}

PasswordPrompt passwordPrompt(QWidget* parent)
{
    PasswordPrompt p{new QLineEdit(parent), new QPushButton(QStringLiteral("OK"), parent),
                     new QPushButton(QStringLiteral("キャンセル"), parent)};
    p.password->setObjectName(QStringLiteral("E_password"));
    p.password->setEchoMode(QLineEdit::Password);
    ShellServices::setImeMode(p.password, imClose);
    p.ok->setObjectName(QStringLiteral("BB_OK"));
    p.cancel->setObjectName(QStringLiteral("BB_CANCEL"));
    for (QPushButton* b : {p.ok, p.cancel}) {
        b->setAutoDefault(false);
        b->setMinimumWidth(88);
    }
    return p;
}

}  // namespace FormPanels
