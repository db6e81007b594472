#include "DBEdit.h"

#include "ByteLimit.h"
#include "CodeEntry.h"

#include "MessageBox.h"
#include "ScreenSupport.h"

#include <data/ValidationError.h>
#include <dataset/ClientDataSet.h>
#include <dataset/ValueText.h>
#include <platform/Cp932.h>

#include <QAction>
#include <QFocusEvent>
#include <QLocale>
#include <QPainter>
#include <QTimer>
#include <QValidator>

#include <stdexcept>

namespace {

// Marks the edit's own writes, so that the dataset's echo of them does not reload the text.
class Writing {
public:
    explicit Writing(bool& flag) : flag_(flag) { flag_ = true; }
    ~Writing() { flag_ = false; }
    Writing(const Writing&) = delete;
    Writing& operator=(const Writing&) = delete;

private:
    bool& flag_;
};

QIcon ellipsisIcon()
{
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(Qt::black);
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 3; ++i)
        p.drawEllipse(QPointF(3.5 + i * 4.5, 11.0), 1.4, 1.4);
    return QIcon(pm);
}

}  // namespace

QAction* addFieldButton(QLineEdit* edit, const QString& toolTip)
{
    QAction* a = edit->addAction(ellipsisIcon(), QLineEdit::TrailingPosition);
    a->setObjectName(edit->objectName() + QStringLiteral("_BUTTON"));
    a->setToolTip(toolTip);
    return a;
}

DBEdit::DBEdit(QWidget* parent) : QLineEdit(parent)
{
    setValidator(new ByteLimit([this] { return maxBytes(); }, this));
    connect(this, &QLineEdit::textEdited, this, &DBEdit::onTextEdited);
}

void DBEdit::setDataField(ClientDataSet* dataSet, const QString& fieldName)
{
    if (ds_)
        disconnect(ds_, nullptr, this, nullptr);
    ds_ = dataSet;
    fieldName_ = fieldName;
    if (ds_) {
        connect(ds_, &ClientDataSet::reset, this, &DBEdit::reload);
        connect(ds_, &ClientDataSet::currentChanged, this, &DBEdit::reload);
        connect(ds_, &ClientDataSet::cellChanged, this, &DBEdit::onCellChanged);
        connect(ds_, &ClientDataSet::stateChanged, this, [this](ClientDataSet::State s) {
            // A cancel or a post outside this edit shows the field as it is now.
            if (!writing_ && s == ClientDataSet::State::Browse)
                reload();
        });
    }
    reload();
}

Field* DBEdit::field() const
{
    return ds_ && ds_->isActive() ? ds_->field(fieldName_) : nullptr;
}

int DBEdit::maxBytes() const
{
    const Field* f = ds_ ? ds_->field(fieldName_) : nullptr;
    return f && f->type() == FieldType::Text ? f->size() : 0;
}

void DBEdit::setButton(std::function<void()> onClick, const QString& toolTip)
{
    onButton_ = std::move(onClick);
    QAction* a = addFieldButton(this, toolTip);
    connect(a, &QAction::triggered, this, &DBEdit::clickButton);
}

void DBEdit::clickButton()
{
    if (onButton_)
        onButton_();
}

void DBEdit::onTextEdited(const QString& text)
{
    if (lowerCase_) {
        const QString lower = QLocale::system().toLower(text);
        if (lower != text) {
            const int pos = cursorPosition();
            setText(lower);
            setCursorPosition(pos);
        }
    }
    if (upperCase_) {
        const QString upper = QLocale::system().toUpper(text);
        if (upper != text) {
            const int pos = cursorPosition();
            setText(upper);
            setCursorPosition(pos);
        }
    }
    if (ds_ && ds_->isActive() && ds_->state() == ClientDataSet::State::Browse) {
        Writing w(writing_);
        // The first keystroke puts the record in edit state; a refusal is shown, not thrown into Qt.
        Screen::guard(this, [this] { ds_->edit(); });
    }
    typed_ = true;
}

bool DBEdit::updateRecord()
{
    if (!typed_)
        return true;
    Field* f = field();
    if (!f) {
        typed_ = false;
        return true;
    }
    const QVariant before = f->value();
    try {
        Writing w(writing_);
        if (ds_->state() == ClientDataSet::State::Browse)
            ds_->edit();
        CodeEntry::setText(*f, text());
    } catch (const ValidationError& e) {
        if (e.severity() == ValidationError::Severity::Error)
            Msg::error(e.message(), this);
        else
            Msg::warn(e.message(), this);
        return false;
    } catch (const DataSetError& e) {
        Msg::warn(e.message(), this);
        return false;
    } catch (const std::overflow_error&) {
        // An amount the field took whose results leave the money range: refused by the field's name,
        // the field given back what it held (the typed text stays here to be corrected).
        try {
            Writing w(writing_);
            f->setValue(before);
        } catch (...) {
        }
        Msg::warn(ValueText::rangeRefusal(f->label()), this);
        return false;
    } catch (...) {
        // Whatever else the field's handling threw is said, and the typed text stays.
        Screen::showError(window(), std::current_exception());
        return false;
    }
    // What the field made of the text is shown: a reference field its record's code (the one picked
    // where the typed text named none at once), a code its upper case.
    reload();
    return true;
}

void DBEdit::reload()
{
    if (writing_)
        return;
    typed_ = false;
    // A field of n bytes takes at most n characters: the edit's length says so as the bytes refuse more.
    if (const int bytes = maxBytes(); bytes > 0 && bytes < maxLength())
        setMaxLength(bytes);
    const Field* f = field();
    // A read-only edit only shows, and an idle one may: the field's display text (amounts grouped).
    const QString t = !f ? QString() : isReadOnly() || (displayIdle_ && !hasFocus()) ? f->displayText() : f->text();
    if (t != text()) {
        setText(t);
        setCursorPosition(int(t.size()));
    }
}

QString DBEdit::inputMaskOf(const QString& editMask)
{
    if (editMask.isEmpty())
        return {};
    const QStringList parts = editMask.split(QLatin1Char(';'));
    const QString blank = parts.size() >= 3 && !parts.at(2).isEmpty() ? parts.at(2).left(1) : QStringLiteral("_");
    // The stored masks name character classes as the old edit did; the line edit's letters differ.
    QString mask;
    const QString& m = parts.at(0);
    for (qsizetype i = 0; i < m.size(); ++i) {
        const QChar c = m.at(i);
        if (c == QLatin1Char('\\') && i + 1 < m.size()) {
            mask += c;
            mask += m.at(++i);
            continue;
        }
        switch (c.unicode()) {
        case 'L': mask += QLatin1Char('A'); break;  // letter, required
        case 'l': mask += QLatin1Char('a'); break;
        case 'A': mask += QLatin1Char('N'); break;  // letter or digit, required
        case 'a': mask += QLatin1Char('n'); break;
        case 'C': mask += QLatin1Char('X'); break;  // any character, required
        case 'c': mask += QLatin1Char('x'); break;
        case '0': case '9': case '#': case '>': case '<': mask += c; break;
        case '!': break;  // leading-blanks switch: the line edit has none
        case '_': mask += QLatin1Char(' '); break;  // a blank written into the text
        default:
            // Characters the line edit reads as classes are written as literals.
            if (QStringLiteral("NnXxDdHhBb[]{}").contains(c))
                mask += QLatin1Char('\\');
            mask += c;
            break;
        }
    }
    return mask + QLatin1Char(';') + blank;
}

void DBEdit::applyEditMask()
{
    const Field* f = field();
    const QString mask = f ? inputMaskOf(f->editFormat()) : QString();
    if (mask == inputMask())
        return;
    const QString t = f ? f->text() : text();
    setInputMask(mask);
    setText(t);
}

void DBEdit::onCellChanged(int pos, int fieldIndex)
{
    const Field* f = field();
    if (!f || f->index() != fieldIndex || (pos != ds_->currentRow() && !ds_->isPendingRow(pos)))
        return;
    reload();
}

void DBEdit::focusInEvent(QFocusEvent* event)
{
    // The edit text is shown before the line edit's own focus handling, which selects it when the
    // field is reached by Tab; shown after, it would drop that selection.
    if (displayIdle_ && !typed_)
        reload();
    QLineEdit::focusInEvent(event);
    // Reached by the keyboard (Tab, Enter, a screen's own move on), what the field holds is selected
    // so that typing replaces it.
    if (event->reason() == Qt::OtherFocusReason && !isReadOnly())
        selectAll();
}

void DBEdit::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    if (event->reason() == Qt::PopupFocusReason || event->reason() == Qt::ActiveWindowFocusReason)
        return;
    if (updateRecord()) {
        if (displayIdle_)
            reload();
        return;
    }
    // A refused text (a date that is no date) stays in the edit, and so does the focus: back once the
    // box has closed and the focus went on where the user sent it.
    QTimer::singleShot(0, this, [this] {
        if (!isVisible() || !isEnabled())
            return;
        setFocus(Qt::OtherFocusReason);
        selectAll();
    });
}
