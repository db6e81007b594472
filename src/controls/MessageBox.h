#pragma once
// The one message helper of the program: every box a screen shows goes through Msg, with the
// system's exact text, icon and buttons. Texts may use "\r\n" line breaks; they are shown as lines.
// Tests install a Msg::Recorder, which answers instead of the user and keeps what was asked.
#include <QList>
#include <QStringList>
#include <QMessageBox>
#include <QPointer>
#include <QString>
#include <functional>

namespace Msg {

enum class Icon { None, Information, Warning, Critical, Question };

struct Box {
    Icon icon = Icon::None;
    QString title;
    QString text;  // as the caller gave it, line breaks included
    QMessageBox::StandardButtons buttons = QMessageBox::Ok;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
    QPointer<QWidget> parent;
};

// Shows the box (or hands it to the recorder) and returns the button that closed it.
QMessageBox::StandardButton show(const Box& box);

// Validation and rights: warning icon, OK. When a field is given it gets the focus afterwards, and
// the tab page that holds it is brought to the front first.
void warn(const QString& text, QWidget* field = nullptr, QWidget* parent = nullptr);
// Database and reservation errors: error icon, OK.
void error(const QString& text, QWidget* parent = nullptr);
// Information icon, OK.
void info(const QString& text, QWidget* parent = nullptr);
// The program's plain message (no icon, OK, the application's name as title).
void plain(const QString& text, QWidget* parent = nullptr);
// Yes/No question; true for Yes.
bool ask(const QString& text, QMessageBox::StandardButton defaultButton = QMessageBox::Yes,
         QWidget* parent = nullptr, Icon icon = Icon::Question);
// "中止してよろしいですか？" about discarding the changes being edited: warning, Yes/No, No focused.
bool askCancel(QWidget* parent = nullptr);
// "内容を保存しますか？" (or the dialog's own wording): Yes, No or Cancel.
QMessageBox::StandardButton askSave(QWidget* parent = nullptr, const QString& text = {});

extern const QString kCancelText;
extern const QString kSaveText;

// While it exists, boxes are not shown: each is recorded and answered with the next queued answer,
// or, when none is queued, with its default button (OK for a one-button box). Nestable; the
// innermost recorder gets the boxes.
class Recorder {
public:
    Recorder();
    ~Recorder();
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;

    void answer(QMessageBox::StandardButton button) { answers_.append(button); }
    const QList<Box>& boxes() const { return boxes_; }
    QStringList texts() const;
    Box last() const { return boxes_.isEmpty() ? Box() : boxes_.last(); }
    void clear() { boxes_.clear(); }

private:
    friend QMessageBox::StandardButton show(const Box& box);
    QMessageBox::StandardButton take(const Box& box);

    QList<Box> boxes_;
    QList<QMessageBox::StandardButton> answers_;
    Recorder* outer_ = nullptr;
};

}  // namespace Msg
