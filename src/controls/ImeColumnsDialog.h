#pragma once
// IME設定: which columns of a slip's lines open the input method. One box per configurable column;
// はい stores "ON" or "OFF" per column's field in the slip's settings group, いいえ stores nothing.
#include "OptionDialog.h"

#include <QHash>

class QSettings;

class ImeColumnsDialog : public OptionDialog {
    Q_OBJECT
public:
    struct Column {
        QString field;
        QString caption;  // the box's caption with its Alt letter ("摘要(&A)")
    };

    ImeColumnsDialog(QWidget* parent, const QString& settingsGroup, const QList<Column>& columns);

    QCheckBox* box(const QString& field) const { return boxes_.value(field); }
    // The column's input method opens (its field stored "ON").
    static bool isOpen(const QSettings& settings, const QString& field);

private:
    QHash<QString, QCheckBox*> boxes_;
};
