#pragma once
// The coloured panels of the shell's dialogs: label panels and title panels in the title colours of
// the settings (gradient from TitleFromColor to TitleColor, border PanelBorderColor, text
// TitleFontColor), and the mode panel of edit dialogs ("新規" green, "修正" red).
#include <QLabel>

class ProgramSettings;
class QLineEdit;
class QPushButton;

namespace FormPanels {

QLabel* labelPanel(const QString& text, const ProgramSettings& settings, QWidget* parent);
// The same look given to a label of a .ui form.
void styleLabelPanel(QLabel* label, const ProgramSettings& settings);
QLabel* titlePanel(const QString& text, const ProgramSettings& settings, QWidget* parent);
// The mode panel's text and colour.
void setMode(QLabel* panel, bool isNew);

// The password field (hidden, input method off) and the OK / キャンセル pair of the log-on dialogs.
// Enter presses only the focused button: the field navigation handles it.
struct PasswordPrompt {
    QLineEdit* password;
    QPushButton* ok;
    QPushButton* cancel;
};
PasswordPrompt passwordPrompt(QWidget* parent);

}  // namespace FormPanels
