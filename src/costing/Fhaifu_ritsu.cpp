/*
 * Shows a three-level tree of check boxes and reports which third-level items the user ticked. The
 * constructor builds the tree from a flat node list; the caller then shows the dialog, tests
 * COMMIT_FLG and reads tickedItems(). The window size is restored on construction and saved on
 * destruction.
 */
#include "Fhaifu_ritsu.h"

#include "ui_Fhaifu_ritsu.h"

#include <controls/ScreenContext.h>

#include <QAction>
#include <QHash>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace {
constexpr int kIdRole = Qt::UserRole;
constexpr int kLevelRole = Qt::UserRole + 1;
}  // namespace

TF_haifu_ritsu::TF_haifu_ritsu(const QList<THaifuGrid::BasisNode>& nodes, QWidget* parent)
    : QDialog(parent), ScreenBase(this, QStringLiteral("Fhaifu_ritsu")), ui(std::make_unique<Ui::TF_haifu_ritsu>())
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("F_haifu_ritsu"));
    setMinimumSize(230, 120);
    VST = ui->VST;
    VST->setRootIsDecorated(true);
    auto* expand = new QAction(QStringLiteral("ツリーをすべて展開"), VST);
    expand->setObjectName(QStringLiteral("A_FULLEXPAND"));
    connect(expand, &QAction::triggered, VST, &QTreeWidget::expandAll);
    auto* collapse = new QAction(QStringLiteral("ツリーを折りたたむ"), VST);
    collapse->setObjectName(QStringLiteral("A_FULLCOLLAPSE"));
    connect(collapse, &QAction::triggered, VST, &QTreeWidget::collapseAll);
    VST->addActions({expand, collapse});
    // Double click toggles a node.
    connect(VST, &QTreeWidget::itemDoubleClicked, this, [](QTreeWidgetItem* item) {
        // A partly checked node becomes checked, and the tristate flag passes the new state on to
        // its children.
        item->setCheckState(0, item->checkState(0) == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    });

    VST->clear();
    // These map ids to the items already built at levels 0 and 1, so a parent must come before its
    // children in nodes. A node whose parent is not found is left out, and so are its own
    // children.
    QHash<QString, QTreeWidgetItem*> kamoku, hojo;
    for (const THaifuGrid::BasisNode& n : nodes) {
        QTreeWidgetItem* item = nullptr;
        if (n.level == 0) {
            item = new QTreeWidgetItem(VST);
            kamoku.insert(n.id, item);
        } else if (QTreeWidgetItem* parentItem = (n.level == 1 ? kamoku : hojo).value(n.parentId)) {
            item = new QTreeWidgetItem(parentItem);
            if (n.level == 1)
                hojo.insert(n.id, item);
        }
        if (!item)
            continue;
        item->setText(0, n.name);
        item->setData(0, kIdRole, n.id);
        item->setData(0, kLevelRole, n.level);
        // With ItemIsAutoTristate a parent follows its children: one of two ticked shows it partly
        // checked, both ticked show it checked.
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable | Qt::ItemIsAutoTristate);
        item->setCheckState(0, Qt::Unchecked);
    }
    VST->collapseAll();
    if (VST->topLevelItemCount() > 0)
        VST->setCurrentItem(VST->topLevelItem(0));

    connect(ui->Button1, &QPushButton::clicked, this, [this] {
        COMMIT_FLG = true;
        accept();
    });
    connect(ui->Button2, &QPushButton::clicked, this, [this] {
        COMMIT_FLG = false;
        reject();
    });
    const auto s = settings();
    resize(s->value(QStringLiteral("Width"), 268).toInt(), s->value(QStringLiteral("Height"), 298).toInt());
}

TF_haifu_ritsu::~TF_haifu_ritsu()
{
    const auto s = settings();
    s->setValue(QStringLiteral("Width"), width());
    s->setValue(QStringLiteral("Height"), height());
}

void TF_haifu_ritsu::setCurrentName(const QString& saimokuName)
{
    ui->L_SAIMOKU->setText(saimokuName);
}

void TF_haifu_ritsu::showEvent(QShowEvent* event)
{
    // Cleared on show, so a dialog shown again does not keep an earlier commit, and closing it
    // without Button1 leaves the flag false.
    COMMIT_FLG = false;
    QDialog::showEvent(event);
    VST->setFocus(Qt::OtherFocusReason);
}

// Counts level 2 alone. Ticking a higher node still works, because its tick reaches the items
// below it; a higher node without such items adds nothing. An id found under several parents is
// returned once.
QSet<QString> TF_haifu_ritsu::tickedItems() const
{
    QSet<QString> out;
    for (QTreeWidgetItemIterator it(VST); *it; ++it)
        if ((*it)->data(0, kLevelRole).toInt() == 2 && (*it)->checkState(0) == Qt::Checked)
            out.insert((*it)->data(0, kIdRole).toString());
    return out;
}

// Lists the nodes from the top down, parents before children, as level and text: a level 1 node
// named X gives "1:X".
QStringList TF_haifu_ritsu::nodeTexts() const
{
    QStringList out;
    for (QTreeWidgetItemIterator it(VST); *it; ++it)
        out << QStringLiteral("%1:%2").arg((*it)->data(0, kLevelRole).toInt()).arg((*it)->text(0));
    return out;
}
