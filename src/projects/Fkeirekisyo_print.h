#pragma once
// The track record's print options (工事経歴書印刷設定): engineers, accounting period, kinds of work
// without works, and amounts without or with tax. They live in the settings subkey "Fkoji" (the
// project list keeps its own under "F_koji"); OK writes them, キャンセル changes nothing. Owned by the
// track-record screen's command.
#include <controls/OptionDialog.h>

class QCheckBox;
class QComboBox;

class TF_keirekisyo_print : public OptionDialog {
    Q_OBJECT
public:
    // The stored options; a flag is on unless it is stored as another text than "True", a tax choice
    // that cannot be read is 0 (税抜).
    struct Options {
        bool GIJYUTSUSYA_FLG = true;
        bool ACCOUNT_FLG = true;
        bool JISSEKI_FLG = true;
        int TAX_FLG = 0;  // 0 税抜, 1 税込
        bool operator==(const Options&) const = default;
    };
    static Options load();
    static void save(const Options& options);

    explicit TF_keirekisyo_print(QWidget* parent = nullptr);

    QCheckBox* CB_GIJYUTSUSYA = nullptr;
    QCheckBox* CB_ACCOUNT = nullptr;
    QCheckBox* CB_JISSEKI = nullptr;
    QComboBox* CB_TAX = nullptr;

protected:
    void readValues() override;
    bool commitChecks() override;
};
