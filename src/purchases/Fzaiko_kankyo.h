#pragma once
// TF_zaiko_kankyo (在庫設定): whether the stock list shows the subtotal of each line item.
#include <QDialog>

class QCheckBox;

class TF_zaiko_kankyo : public QDialog {
    Q_OBJECT
public:
    explicit TF_zaiko_kankyo(bool keiVisible, QWidget* parent = nullptr);
    QCheckBox* CB_KEI = nullptr;
};
