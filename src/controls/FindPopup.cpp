/*
 * Searches the calling screen's own dataset by moving its cursor to a row whose name field
 * contains the typed text. The caller sets DataSet, KeyField and NameField before the dialog runs;
 * both search buttons then end in find(), which scans forward and either stays on the match or
 * goes back by key. The text is read from the settings in the constructor and written back in the
 * destructor. A key filter on the child widgets turns Enter and the arrow keys into focus moves.
 */
#include "FindPopup.h"

#include "MessageBox.h"
#include "ShellServices.h"

#include <data/SearchText.h>
#include <dataset/ClientDataSet.h>
#include <dataset/DataSetError.h>
#include <dataset/DisplaySuspender.h>
#include <platform/Settings.h>

#include <QApplication>
#include <QDebug>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

FindPopup::FindPopup(const QString& label, const QString& settingsKey, QWidget* owner, ShellServices* shell)
    : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      settingsKey_(settingsKey)
{
    setWindowTitle(QStringLiteral("検索"));

    Label1 = new QLabel(label, this);
    Label1->setObjectName(QStringLiteral("Label1"));
    E_NAME = new QLineEdit(this);
    E_NAME->setObjectName(QStringLiteral("E_NAME"));
    Label1->setBuddy(E_NAME);
    ShellServices::setImeMode(E_NAME, imOpen);
    B_SERCH = new QPushButton(QStringLiteral("先頭から検索(&F)"), this);
    B_SERCH->setObjectName(QStringLiteral("B_SERCH"));
    B_NEXT = new QPushButton(QStringLiteral("次を検索(&N)"), this);
    B_NEXT->setObjectName(QStringLiteral("B_NEXT"));
    B_CLOSE = new QPushButton(QStringLiteral("閉じる(&C)"), this);
    B_CLOSE->setObjectName(QStringLiteral("B_CLOSE"));
    // Auto-default lets Enter press the focused button, unless eventFilter() takes the key first
    // because enterMovesOn_ is set.
    for (QPushButton* b : {B_SERCH, B_NEXT, B_CLOSE}) {
        b->setAutoDefault(true);
        b->setDefault(false);
    }

    auto* entry = new QHBoxLayout;
    entry->addWidget(Label1);
    entry->addWidget(E_NAME, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(B_SERCH);
    buttons->addWidget(B_NEXT);
    buttons->addWidget(B_CLOSE);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(entry);
    layout->addStretch(1);
    layout->addLayout(buttons);

    // Only wider, never taller.
    setMinimumSize(300, 139);
    setMaximumHeight(139);
    resize(std::max(sizeHint().width(), 360), 139);

    connect(B_SERCH, &QPushButton::clicked, this, &FindPopup::B_SERCHClick);
    connect(B_NEXT, &QPushButton::clicked, this, &FindPopup::B_NEXTClick);
    connect(B_CLOSE, &QPushButton::clicked, this, &FindPopup::B_CLOSEClick);
    // Key presses go to the focused child first, so the filter has to sit on the children; on the
    // dialog it would see just the keys they let through.
    for (QWidget* w : {static_cast<QWidget*>(E_NAME), static_cast<QWidget*>(B_SERCH), static_cast<QWidget*>(B_NEXT),
                       static_cast<QWidget*>(B_CLOSE)})
        w->installEventFilter(this);

    if (shell)
        shell->useFocusColour(this);
    const auto s = Settings::open();
    E_NAME->setText(s->value(settingsKey_ + QLatin1String("/text")).toString());
}

QString FindPopup::sharedKey(const QString& label)
{
    static const std::pair<QString, QString> keys[] = {{QStringLiteral("仕入先名："), QStringLiteral("Fsearch_gyosya")},
                                                       {QStringLiteral("顧客名："), QStringLiteral("Fsearch_custmor")},
                                                       {QStringLiteral("氏名："), QStringLiteral("Fsearch_syain")},
                                                       {QStringLiteral("工事名："), QStringLiteral("Fsearch_koji")}};
    for (const auto& [l, key] : keys)
        if (l == label)
            return key;
    return {};
}

// Runs however the dialog was left, so a text typed but not searched for is kept too. E_NAME is
// still alive here, as Qt deletes child widgets in the base class destructor.
FindPopup::~FindPopup()
{
    const auto s = Settings::open();
    s->setValue(settingsKey_ + QLatin1String("/text"), E_NAME->text());
}

void FindPopup::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Centred on the calling screen.
    if (QWidget* owner = parentWidget()) {
        QRect r = frameGeometry();
        r.moveCenter(owner->window()->frameGeometry().center());
        move(r.topLeft());
    }
    E_NAME->setFocus(Qt::OtherFocusReason);
    E_NAME->selectAll();
}

bool FindPopup::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        // The keypad modifier is not in this mask, so Enter on the numeric keypad counts as plain
        // too.
        const bool plain = !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier));
        const bool onButton = watched == B_SERCH || watched == B_NEXT || watched == B_CLOSE;
        // Returning true keeps the key from QDialog, which would otherwise answer Enter in the
        // text field by clicking the default button.
        if (plain && (watched == E_NAME || (enterMovesOn_ && onButton)) && (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter)) {
            focusNextChild();
            return true;
        }
        if (plain && k->key() == Qt::Key_Down) {
            focusNextChild();
            return true;
        }
        if (plain && k->key() == Qt::Key_Up) {
            focusPreviousChild();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void FindPopup::B_SERCHClick()
{
    find(true);
}

void FindPopup::B_NEXTClick()
{
    find(false);
}

void FindPopup::B_CLOSEClick()
{
    reject();
}

// Tests row by row from the first row or from the one after the current. With rows 1 to 5 and the
// cursor on 3, a search from the current row tests 4 and 5: a match on 5 leaves the cursor there,
// no match takes it back to 3.
void FindPopup::find(bool fromTop)
{
    const QString text = E_NAME->text();
    if (text.isEmpty()) {
        Msg::warn(QStringLiteral("検索文字列を入力して下さい。"), E_NAME, this);
        return;
    }
    // The same boundary as the database searches: such a character cannot be in any row.
    if (const std::optional<QString> refused = SearchText::refusal(text)) {
        Msg::warn(*refused, E_NAME, this);
        return;
    }
    // DataSet is a QPointer and turns null if the dataset is destroyed; the search then ends
    // without a message.
    if (!DataSet || !DataSet->isActive())
        return;
    ClientDataSet& ds = *DataSet;
    bool found = false;
    {
        DisplaySuspender suspend(ds);
        try {
            const Field& key = ds.fieldByName(KeyField);
            const Field& name = ds.fieldByName(NameField);
            // Copied before the cursor moves, as it is the way back when nothing matches.
            const QVariant start = key.value();
            if (fromTop)
                ds.first();
            else
                ds.next();
            while (!ds.eof()) {
                // Case counts: "abc" does not find "ABC". An empty text would match the first row
                // tested, hence the check for it above.
                if (name.asString().contains(text, Qt::CaseSensitive)) {
                    found = true;
                    break;
                }
                ds.next();
            }
            if (!found)
                ds.locate(KeyField, {start});
        } catch (const DataSetError& e) {
            qWarning() << "find:" << e.message();
        } catch (const DataSetLogicError& e) {
            qWarning() << "find:" << e.what();
        } catch (const AbortError&) {
            // a hook kept the cursor where it was
        }
    }
    if (!found)
        Msg::info(fromTop ? notFound_ : end_, this);
}
