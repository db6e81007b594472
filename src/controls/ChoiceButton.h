#pragma once
// A chooser's large button: its glyph above the caption, or beside it as a push button has it. A
// QPushButton still (focus, Enter, Alt and letter keys, click), only drawn otherwise.
#include <QPushButton>

class ChoiceButton : public QPushButton {
    Q_OBJECT
public:
    enum class Glyph { Above, Beside };
    ChoiceButton(const QIcon& icon, const QString& caption, Glyph glyph, QWidget* parent);

    Glyph glyph() const { return glyph_; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Glyph glyph_;
};
