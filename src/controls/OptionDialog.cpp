#include "OptionDialog.h"

#include <QAction>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QShowEvent>
#include <QStyle>
#include <QVBoxLayout>

OptionDialog::OptionDialog(QWidget* parent, const QString& settingsGroup, const QString& caption, Buttons buttons)
    : QDialog(parent), ScreenBase(this, settingsGroup)
{
    setWindowTitle(caption);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    auto* outer = new QVBoxLayout(this);
    body_ = new QVBoxLayout;
    outer->addLayout(body_);
    A_COMMIT = ScreenBase::addAction(QStringLiteral("A_COMMIT"), buttons.commit, buttons.commitKey, [this] { A_COMMITExecute(); });
    A_CANCEL = ScreenBase::addAction(QStringLiteral("A_CANCEL"), buttons.cancel, buttons.cancelKey, [this] { A_CANCELExecute(); });
    A_COMMIT->setToolTip(buttons.commitHint);
    A_CANCEL->setToolTip(buttons.cancelHint);
    useFocusColour();
    useEnterNavigation();
    if (buttons.none)
        return;
    auto* row = new QHBoxLayout;
    row->addStretch();
    BB_COMMIT = new QPushButton(buttons.commit, this);
    BB_COMMIT->setObjectName(QStringLiteral("BB_COMMIT"));
    BB_COMMIT->setToolTip(buttons.commitHint);
    BB_COMMIT->setAutoDefault(false);
    BB_CANCEL = new QPushButton(buttons.cancel, this);
    BB_CANCEL->setObjectName(QStringLiteral("BB_CANCEL"));
    BB_CANCEL->setToolTip(buttons.cancelHint);
    BB_CANCEL->setAutoDefault(false);
    connect(BB_COMMIT, &QPushButton::clicked, A_COMMIT, &QAction::trigger);
    connect(BB_CANCEL, &QPushButton::clicked, A_CANCEL, &QAction::trigger);
    row->addWidget(BB_COMMIT);
    row->addWidget(BB_CANCEL);
    outer->addLayout(row);
    buttons_ = row;
}

OptionDialog::~OptionDialog() = default;

void OptionDialog::A_COMMITExecute()
{
    if (!commitChecks())
        return;
    if (commitAction && !commitAction())
        return;
    COMMIT_FLG = true;
    QDialog::done(QDialog::Accepted);
}

void OptionDialog::A_CANCELExecute()
{
    COMMIT_FLG = false;
    QDialog::done(QDialog::Rejected);
}

QPushButton* OptionDialog::addButton(const QString& objectName, const QString& caption, std::function<void()> run)
{
    auto* b = new QPushButton(caption, this);
    b->setObjectName(objectName);
    b->setAutoDefault(false);
    buttons_->addWidget(b);
    connect(b, &QPushButton::clicked, this, [this, run] {
        if (run)
            guard(run);
        COMMIT_FLG = false;
        QDialog::done(QDialog::Rejected);
    });
    return b;
}

void OptionDialog::fixSize()
{
    adjustSize();
    setFixedSize(sizeHint());
}

QPushButton* OptionDialog::addChoice(QBoxLayout* row, const QString& objectName, const QString& caption, const QString& hint,
                                     std::function<bool()> chosen)
{
    auto* b = new QPushButton(style()->standardIcon(QStyle::SP_FileIcon), caption, this);
    b->setObjectName(objectName);
    b->setToolTip(hint);
    b->setMinimumSize(110, 60);
    b->setAutoDefault(false);
    row->addWidget(b);
    connect(b, &QPushButton::clicked, this, [this, chosen = std::move(chosen)] {
        if (!chosen())
            return;
        COMMIT_FLG = true;
        QDialog::done(QDialog::Accepted);
    });
    return b;
}

void OptionDialog::showEvent(QShowEvent* event)
{
    if (!event->spontaneous()) {
        COMMIT_FLG = false;
        readValues();
        if (parentWidget()) {
            const QRect p = parentWidget()->window()->frameGeometry();
            move(p.center() - rect().center());
        }
    }
    QDialog::showEvent(event);
}

void OptionDialog::keyPressEvent(QKeyEvent* event)
{
    if (enterOnButton(event))
        return;
    QDialog::keyPressEvent(event);
}

void OptionDialog::reject()
{
    COMMIT_FLG = false;
    QDialog::reject();
}
