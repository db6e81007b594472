#pragma once
// The basis picker of the allocation (配賦計算科目の選択): accounts, sub-accounts and line items of the
// month's grid as a tri-state tree; the ticked line items are the basis of F2. Built once per opening
// of the allocation screen, so its ticks last between uses.
#include <controls/ScreenBase.h>

#include <data/HaifuGrid.h>

#include <QDialog>
#include <QSet>
#include <memory>

namespace Ui {
class TF_haifu_ritsu;
}
class QTreeWidget;

class TF_haifu_ritsu : public QDialog, public ScreenBase {
    Q_OBJECT
public:
    TF_haifu_ritsu(const QList<THaifuGrid::BasisNode>& nodes, QWidget* parent = nullptr);
    ~TF_haifu_ritsu() override;

    bool COMMIT_FLG = false;
    QTreeWidget* VST;

    void setCurrentName(const QString& saimokuName);
    // The ticked line items (level 2, fully checked).
    QSet<QString> tickedItems() const;
    // Every node's text and level in display order (the walk of F2).
    QStringList nodeTexts() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    std::unique_ptr<Ui::TF_haifu_ritsu> ui;
};
