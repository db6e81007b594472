#include "ShellServices.h"

#include <platform/DateFormat.h>

#include <data/MemberRange.h>

#include "MessageBox.h"

#include <platform/DesktopApps.h>
#include <platform/InputMethod.h>

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QColorDialog>
#include <QCryptographicHash>
#include <QDebug>
#include <QComboBox>
#include <QDir>
#include <QRegularExpression>
#include <QFocusEvent>
#include <QHash>
#include <QHeaderView>
#include <QInputMethod>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QTableView>
#include <QTextEdit>
#include <QTimer>
#include <algorithm>
#include <stdexcept>

namespace {

const char kImeMode[] = "ImeMode";
const char kColumnImeModes[] = "ColumnImeModes";
const char kFocusColourWindow[] = "velnaFocusColour";
const char kNoEnterColor[] = "noEnterColor";

// The edit control a focus event belongs to: the inner line edit of a combo box or spin box
// counts as that box. nullptr for anything that is not an entry field.
QWidget* entryField(QWidget* w)
{
    if (!w)
        return nullptr;
    if (QWidget* p = w->parentWidget()) {
        if (qobject_cast<QComboBox*>(p) || qobject_cast<QAbstractSpinBox*>(p))
            return p;
    }
    if (qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w) || qobject_cast<QAbstractSpinBox*>(w))
        return w;
    // The text of a memo has the focus through its viewport.
    for (QWidget* m = w; m; m = m->parentWidget()) {
        if (qobject_cast<QTextEdit*>(m) || qobject_cast<QPlainTextEdit*>(m))
            return m;
        if (m->isWindow())
            break;
    }
    return nullptr;
}

bool isReadOnly(QWidget* w)
{
    if (auto* e = qobject_cast<QLineEdit*>(w))
        return e->isReadOnly();
    if (auto* s = qobject_cast<QAbstractSpinBox*>(w))
        return s->isReadOnly();
    if (auto* t = qobject_cast<QTextEdit*>(w))
        return t->isReadOnly();
    if (auto* t = qobject_cast<QPlainTextEdit*>(w))
        return t->isReadOnly();
    return false;
}

// The grid a cell editor belongs to.
QAbstractItemView* owningView(QWidget* w)
{
    for (QWidget* p = w; p && !p->isWindow(); p = p->parentWidget()) {
        if (auto* v = qobject_cast<QAbstractItemView*>(p))
            return v;
    }
    return nullptr;
}

void setHints(QWidget* w, TImeMode mode)
{
    Qt::InputMethodHints hints = w->inputMethodHints();
    if (mode == imClose)
        hints |= Qt::ImhPreferLatin;
    else
        hints &= ~(Qt::ImhPreferLatin | Qt::ImhLatinOnly);
    w->setInputMethodHints(hints);
}

// ---- width conversion -------------------------------------------------------------------------

// Half-width katakana and punctuation U+FF61..U+FF9F and their full-width forms, in code order.
const char16_t kKanaFull[] = {
    u'。', u'「', u'」', u'、', u'・', u'ヲ', u'ァ', u'ィ', u'ゥ', u'ェ', u'ォ', u'ャ', u'ュ', u'ョ', u'ッ', u'ー',
    u'ア', u'イ', u'ウ', u'エ', u'オ', u'カ', u'キ', u'ク', u'ケ', u'コ', u'サ', u'シ', u'ス', u'セ', u'ソ', u'タ',
    u'チ', u'ツ', u'テ', u'ト', u'ナ', u'ニ', u'ヌ', u'ネ', u'ノ', u'ハ', u'ヒ', u'フ', u'ヘ', u'ホ', u'マ', u'ミ',
    u'ム', u'メ', u'モ', u'ヤ', u'ユ', u'ヨ', u'ラ', u'リ', u'ル', u'レ', u'ロ', u'ワ', u'ン', u'゛', u'゜',
};
constexpr char16_t kHalfKanaFirst = 0xFF61;
constexpr char16_t kHalfVoiced = 0xFF9E;      // ﾞ
constexpr char16_t kHalfSemiVoiced = 0xFF9F;  // ﾟ
static_assert(sizeof(kKanaFull) / sizeof(kKanaFull[0]) == 0xFF9F - 0xFF61 + 1);

// Symbols whose full-width form is not in the U+FF01.. block, as the Japanese code page pairs them.
struct SymbolPair {
    char16_t half;
    char16_t full;
};
const SymbolPair kSymbols[] = {
    {u' ', u'\u3000'},
    {u'"', u'\u201D'},   // ”
    {u'\'', u'\u2019'},  // ’
    {u'\\', u'\uFFE5'},  // ￥
    {u'\u00A5', u'\uFFE5'},
    {u'\u00A2', u'\uFFE0'},
    {u'\u00A3', u'\uFFE1'},
    {u'\u00AC', u'\uFFE2'},
    {u'\u00AF', u'\uFFE3'},
    {u'\u00A6', u'\uFFE4'},
};
// Further full-width forms that only map one way, to half-width.
const SymbolPair kToHalfOnly[] = {
    {u'"', u'\u201C'},  // “
    {u'`', u'\u2018'},  // ‘
};

bool voicable(char16_t half)
{
    return (half >= u'ｶ' && half <= u'ﾄ') || (half >= u'ﾊ' && half <= u'ﾎ') || half == u'ｳ';
}

bool semiVoicable(char16_t half)
{
    return half >= u'ﾊ' && half <= u'ﾎ';
}

char16_t kanaFull(char16_t half)
{
    return kKanaFull[half - kHalfKanaFirst];
}

struct Tables {
    QHash<char16_t, QString> toHalf;
    QHash<char16_t, char16_t> toFull;

    Tables()
    {
        for (char16_t c = 0x21; c <= 0x7E; ++c)
            toFull.insert(c, char16_t(c + 0xFEE0));
        for (const SymbolPair& p : kSymbols)
            toFull.insert(p.half, p.full);
        for (char16_t c = 0x21; c <= 0x7E; ++c)
            toHalf.insert(char16_t(c + 0xFEE0), QString(QChar(c)));
        for (const SymbolPair& p : kSymbols) {
            if (p.half != u'\u00A5')  // ￥ goes back to "\", as the code page reads its 0x5C
                toHalf.insert(p.full, QString(QChar(p.half)));
        }
        for (const SymbolPair& p : kToHalfOnly)
            toHalf.insert(p.full, QString(QChar(p.half)));
        for (char16_t h = kHalfKanaFirst; h <= kHalfSemiVoiced; ++h) {
            const char16_t f = kanaFull(h);
            toFull.insert(h, f);
            toHalf.insert(f, QString(QChar(h)));
            if (voicable(h)) {
                const char16_t voiced = h == u'ｳ' ? u'ヴ' : char16_t(f + 1);
                toHalf.insert(voiced, QString(QChar(h)) + QChar(kHalfVoiced));
            }
            if (semiVoicable(h))
                toHalf.insert(char16_t(f + 2), QString(QChar(h)) + QChar(kHalfSemiVoiced));
        }
    }
};

const Tables& tables()
{
    static const Tables t;
    return t;
}

}  // namespace

ShellServices::ShellServices(ProgramSettings& settings, QObject* parent)
    : QObject(parent), settings_(settings)
{
    qApp->installEventFilter(this);
    // A drop-down list rests and is left in the window colour like an edit, not in button face.
    QPalette combo = QApplication::palette("QComboBox");
    for (const QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive})
        combo.setColor(g, QPalette::Button, Colors::toQColor(Colors::clWindow, combo));
    QApplication::setPalette(combo, "QComboBox");
}

ShellServices::~ShellServices()
{
    qApp->removeEventFilter(this);
}

void ShellServices::setImeMode(QWidget* control, TImeMode mode)
{
    if (control)
        control->setProperty(kImeMode, int(mode));
}

void ShellServices::setColumnImeMode(QAbstractItemView* grid, int column, TImeMode mode)
{
    if (!grid || column < 0)
        return;
    QVariantList modes = grid->property(kColumnImeModes).toList();
    while (modes.size() <= column)
        modes.append(int(imDontCare));
    modes[column] = int(mode);
    grid->setProperty(kColumnImeModes, modes);
}

TImeMode ShellServices::GetImeMode(QWidget* control)
{
    if (!control)
        return imDontCare;
    if (QAbstractItemView* grid = qobject_cast<QAbstractItemView*>(control) ? qobject_cast<QAbstractItemView*>(control)
                                                                            : owningView(control)) {
        const int column = grid->currentIndex().column();
        const QVariantList modes = grid->property(kColumnImeModes).toList();
        if (column < 0 || column >= modes.size())
            return imDontCare;
        return TImeMode(modes.at(column).toInt());
    }
    QWidget* field = entryField(control);
    if (!field)
        return imDontCare;
    const QVariant v = field->property(kImeMode);
    return v.isValid() ? TImeMode(v.toInt()) : imDontCare;
}

void ShellServices::Imeset(QWidget* window, TImeMode mode)
{
    if (!window || mode == imDontCare)
        return;
    QWidget* target = window->focusWidget() ? window->focusWidget() : window;
    const InputMethod::Mode im = mode == imOpen ? InputMethod::Mode::On : InputMethod::Mode::Off;
    setHints(target, mode);
    if (QWidget* field = entryField(target); field && field != target) {
        setHints(field, mode);
        InputMethod::apply(field, im);
    }
    // Last, so the input method is switched for the widget that holds the focus.
    InputMethod::apply(target, im);
    if (target->hasFocus())
        QGuiApplication::inputMethod()->update(Qt::ImHints);
}

QString ShellServices::GetDateStr(const QString& text)
{
    return GetDateStr(text, QDate::currentDate());
}

QDate ShellServices::dateIn(const QString& text)
{
    return QDate::fromString(GetDateStr(text.trimmed()), QStringLiteral("yyyy/MM/dd"));
}

QString ShellServices::GetDateStr(const QString& text, const QDate& today)
{
    const std::optional<QDate> d = DateFormat::scan(text, today);
    return d ? d->toString(QStringLiteral("yyyy/MM/dd")) : text;
}

QString ShellServices::kisyuMessage(const QDate& kisyu)
{
    return QStringLiteral("期首より前のデータは登録・変更・削除できません。\r\n\r\n期首：　")
        + kisyu.toString(QStringLiteral("yyyy/MM/dd"));
}

bool ShellServices::KISYU_CHECK(const QDate& date, bool show, const QDate& kisyu)
{
    if (!kisyu.isValid())
        return true;
    if (date.isValid() && date >= kisyu)
        return true;
    if (show)
        Msg::warn(kisyuMessage(kisyu));
    return false;
}

bool ShellServices::CAN_EDIT(const QString& id, std::optional<qint64> memberId)
{
    return MemberRange::allows(id, memberId);
}

std::optional<std::pair<int, int>> ShellServices::fitColumnWidth(const QList<GridColumn>& columns,
                                                                 const QString& fieldName, int gridWidth,
                                                                 int scrollBarWidth, bool borderLineFlg)
{
    const int line = borderLineFlg ? 1 : 0;
    int target = -1;
    for (int i = 0; i < columns.size(); ++i) {
        if (columns.at(i).fieldName == fieldName)
            target = i;
    }
    if (target < 0)
        return std::nullopt;
    int sum = 0;
    for (int i = 0; i < columns.size(); ++i) {
        if (i != target && columns.at(i).visible)
            sum += columns.at(i).width + line;
    }
    const int w = gridWidth - scrollBarWidth - sum - line;
    if (w > 0 && w < columns.at(target).width)
        return std::make_pair(target, w);
    return std::nullopt;
}

void ShellServices::GRID_COLWIDTH_CONTROL(QTableView* grid, const QString& fieldName,
                                          const std::function<QString(int)>& fieldOfColumn, bool borderLineFlg)
{
    if (!grid || !grid->model() || !fieldOfColumn)
        return;
    QHeaderView* header = grid->horizontalHeader();
    QList<GridColumn> columns;
    QList<int> logical;
    for (int visual = 0; visual < header->count(); ++visual) {
        const int c = header->logicalIndex(visual);
        columns.append({fieldOfColumn(c), header->sectionSize(c), !header->isSectionHidden(c)});
        logical.append(c);
    }
    int gridWidth = grid->width();
    // The grids of the program show no row header; a visible one takes its share.
    if (grid->verticalHeader()->isVisible())
        gridWidth -= grid->verticalHeader()->width();
    const int scrollBar = grid->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, grid);
    if (const auto fit = fitColumnWidth(columns, fieldName, gridWidth, scrollBar, borderLineFlg))
        header->resizeSection(logical.at(fit->first), fit->second);
}

QPoint ShellServices::FORM_POSITION_CHK(const QRect& frame, const QSize& desktop)
{
    int left = frame.left();
    int top = frame.top();
    if (left > desktop.width() || left + frame.width() < 0)
        left = 0;
    if (top > desktop.height() || top < 0)
        top = 0;
    return QPoint(left, top);
}

void ShellServices::FORM_POSITION_CHK(QWidget* form)
{
    if (!form)
        return;
    QScreen* screen = form->screen() ? form->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    // The frame's corner: the frame, title bar included, is what must be on the screen.
    const QPoint p = FORM_POSITION_CHK(QRect(form->pos(), form->frameGeometry().size()),
                                       screen->virtualGeometry().size());
    if (p != form->pos())
        form->move(p);
}

QString ShellServices::ZENKAKU_TO_HANKAKU(const QString& text)
{
    const Tables& t = tables();
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        const auto it = t.toHalf.constFind(c.unicode());
        if (it != t.toHalf.cend())
            out += *it;
        else
            out += c;
    }
    return out;
}

QString ShellServices::HANKAKU_TO_ZENKAKU(const QString& text)
{
    const Tables& t = tables();
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        const char16_t next = i + 1 < text.size() ? text.at(i + 1).unicode() : 0;
        if (next == kHalfVoiced && voicable(c)) {
            out += QChar(c == u'ｳ' ? u'ヴ' : char16_t(kanaFull(c) + 1));
            ++i;
            continue;
        }
        if (next == kHalfSemiVoiced && semiVoicable(c)) {
            out += QChar(char16_t(kanaFull(c) + 2));
            ++i;
            continue;
        }
        const auto it = t.toFull.constFind(c);
        out += it != t.toFull.cend() ? QChar(*it) : QChar(c);
    }
    return out;
}

void ShellServices::useFocusColour(QWidget* window)
{
    // Marked on the screen itself: an MDI child is no window of its own.
    if (window)
        window->setProperty(kFocusColourWindow, true);
}

void ShellServices::OnColor(QWidget* field)
{
    if (!field)
        return;
    QPalette p = field->palette();
    p.setColor(QPalette::Base, Colors::toQColor(settings_.EnterColor, QApplication::palette(field)));
    if (auto* combo = qobject_cast<QComboBox*>(field); combo && !combo->isEditable())
        p.setColor(QPalette::Button, p.color(QPalette::Base));
    field->setPalette(p);
}

void ShellServices::OffColor(QWidget* field)
{
    if (!field)
        return;
    const QPalette app = QApplication::palette(field);
    QPalette p = field->palette();
    p.setColor(QPalette::Base, Colors::toQColor(Colors::clWindow, app));
    if (qobject_cast<QComboBox*>(field))
        p.setColor(QPalette::Button, app.color(QPalette::Button));
    field->setPalette(p);
}

bool ShellServices::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::FocusIn && event->type() != QEvent::FocusOut)
        return false;
    auto* w = qobject_cast<QWidget*>(watched);
    if (!w)
        return false;
    QWidget* field = entryField(w);
    // The screen the field belongs to: the nearest that asked for the entry colour, else its window.
    const QWidget* window = w;
    while (!window->isWindow() && !window->property(kFocusColourWindow).toBool())
        window = window->parentWidget();
    if (event->type() == QEvent::FocusIn && window->property(kFocusColourWindow).toBool()) {
        // A focus set while a box was open reaches the window without a focus-out of the field left.
        const QPointer<QWidget> left = entered_.take(window);
        if (left && left != field)
            OffColor(left);
    }
    if (!field || !window->property(kFocusColourWindow).toBool() || field->property(kNoEnterColor).toBool()
        || isReadOnly(field))
        return false;
    const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
    if (event->type() == QEvent::FocusIn) {
        OnColor(field);
        entered_.removeIf([](const auto& it) { return it.value().isNull(); });
        entered_.insert(window, field);
        // The mode is applied after the focus change has completed, as the screens' trigger did.
        QTimer::singleShot(0, field, [field] {
            if (field->hasFocus() || field->isAncestorOf(QApplication::focusWidget()))
                Imeset(field->window(), GetImeMode(field));
        });
    } else if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason) {
        // A drop-down list or another window taking the focus is not leaving the field.
        OffColor(field);
        if (entered_.value(window) == field)
            entered_.remove(window);
    }
    return false;
}

void ShellServices::loadCustomColors()
{
    const QList<QColor> colours = settings_.customColors();
    for (int i = 0; i < colours.size() && i < QColorDialog::customCount(); ++i)
        QColorDialog::setCustomColor(i, colours.at(i));
}

void ShellServices::storeCustomColors()
{
    QList<QColor> colours;
    for (int i = 0; i < QColorDialog::customCount(); ++i)
        colours.append(QColorDialog::customColor(i));
    settings_.setCustomColors(colours);
}

bool ShellServices::openDocument(const QString& path)
{
    return DesktopApps::open(path);
}

bool ShellServices::openFolder(const QString& folder)
{
    return DesktopApps::openFolder(folder);
}

bool ShellServices::canShowFolders()
{
    return DesktopApps::folderHandler(QDir::homePath()).has_value();
}

QString ShellServices::exportFolder()
{
    // A dialog told of a folder that is not there opens in the working folder, the program's own:
    // the documents folder is made when missing, and the home folder stands in where it cannot be.
    const QString documents = GetMyDocFolderPath();
    if (!documents.isEmpty() && QDir().mkpath(documents))
        return documents;
    qWarning().noquote() << "no documents folder at" << documents << "- saving starts in the home folder";
    return QDir::homePath();
}

namespace {

// A date as a name holds it, yyyyMMdd (a month yyyyMM), whatever way the screen writes it.
QString compactDates(QString s)
{
    static const QRegularExpression day(QStringLiteral(
        "(\\d{4})\\s*[/.\\-年]\\s*(\\d{1,2})\\s*[/.\\-月]\\s*(\\d{1,2})(?!\\d)\\s*日?"));
    static const QRegularExpression month(QStringLiteral("(\\d{4})\\s*(?:年\\s*(\\d{1,2})\\s*月分?|/(\\d{1,2})(?![\\d/]))"));
    const auto twoDigits = [](const QString& n) { return n.rightJustified(2, u'0'); };
    QString out;
    qsizetype at = 0;
    for (auto it = day.globalMatch(s); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        out += s.mid(at, m.capturedStart() - at) + m.captured(1) + twoDigits(m.captured(2)) + twoDigits(m.captured(3));
        at = m.capturedEnd();
    }
    s = out + s.mid(at);
    out.clear();
    at = 0;
    for (auto it = month.globalMatch(s); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        out += s.mid(at, m.capturedStart() - at) + m.captured(1) +
               twoDigits(m.captured(2).isEmpty() ? m.captured(3) : m.captured(2));
        at = m.capturedEnd();
    }
    return out + s.mid(at);
}

// What a condition text holds: its values, without the captions that name them ("集計期間：",
// "工種："), brackets and runs of spaces; nothing for a note ("※…").
QString heldValue(QString text)
{
    static const QRegularExpression captions(QStringLiteral("[^\\s\u3000：:]*[^\\s\u3000：:0-9][：:]"));
    static const QRegularExpression brackets(QStringLiteral("[【】\\[\\]「」『』<>＜＞]"));
    static const QRegularExpression spaces(QStringLiteral("[\\s\u3000]+"));
    text = text.trimmed();
    if (text.startsWith(u'※'))
        return {};
    text.remove(captions).remove(brackets).replace(spaces, QStringLiteral(" "));
    return compactDates(text).trimmed();
}

}  // namespace

QString ShellServices::exportFileName(const QString& title, const QStringList& conditions, const QString& suffix)
{
    QStringList parts{title.trimmed().isEmpty() ? QStringLiteral("帳票") : title.trimmed()};
    QStringList held;
    for (const QString& c : conditions) {
        const QString v = heldValue(c);
        // A value shown twice (the period above the list and in its conditions) is named once.
        const bool given = std::any_of(held.cbegin(), held.cend(), [&v](const QString& h) {
            return h == v || h.split(u' ').contains(v);
        });
        if (!v.isEmpty() && !given)
            held << v;
    }
    parts << held;
    // Without conditions the day tells one print from another.
    if (held.isEmpty())
        parts << QDate::currentDate().toString(QStringLiteral("yyyyMMdd"));
    QString name = parts.join(u'_');
    // Characters a file name cannot hold on either system become "_".
    static const QString forbidden = QStringLiteral("\\/:*?\"<>|");
    for (QChar& c : name)
        if (forbidden.contains(c) || c.unicode() < 0x20)
            c = u'_';
    // A file system takes 255 bytes for a name: a longer one is cut, and a digest of the whole keeps
    // names apart that differ only past the cut.
    constexpr int maxBytes = 200;
    if (name.toUtf8().size() > maxBytes) {
        const QString digest = QString::fromLatin1(
            QCryptographicHash::hash(name.toUtf8(), QCryptographicHash::Sha1).toHex().left(8));
        QString cut;
        for (qsizetype i = 0; i < name.size();) {
            const qsizetype len = name.at(i).isHighSurrogate() && i + 1 < name.size() ? 2 : 1;
            if ((cut + name.mid(i, len)).toUtf8().size() > maxBytes - 9)
                break;
            cut += name.mid(i, len);
            i += len;
        }
        name = cut + u'_' + digest;
    }
    return name + u'.' + suffix;
}
