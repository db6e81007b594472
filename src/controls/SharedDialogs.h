#pragma once
// The main window's shared dialogs as one set of calls: the save and open file dialogs (SaveDialog1,
// OpenDialog1), the folder browser and the colour dialog (ColorDialog1, whose custom colours are the
// "PColor" settings). Screens ask through these functions; tests put their answers in place of the
// dialogs. Nothing throws.
#include <QColor>
#include <QString>
#include <functional>
#include <optional>

class QWidget;

namespace SharedDialogs {

struct FileRequest {
    QString title;
    QString filter;         // "バックアップファイル(*.GBK)"
    QString defaultSuffix;  // added when the typed name has none
    QString folder;         // where the dialog opens
    QString fileName;       // proposed name (save)
};

// The chosen path; empty when the user cancelled.
QString saveFile(QWidget* parent, const FileRequest& request);
QString openFile(QWidget* parent, const FileRequest& request);
QString folder(QWidget* parent, const QString& title, const QString& start);
// The chosen colour, nullopt when cancelled. The dialog opens with the colour it returned last.
std::optional<QColor> colour(QWidget* parent);
// The same dialog opened on a given colour (a colour panel's own).
std::optional<QColor> colour(QWidget* parent, const QColor& initial);

// What tests answer instead of the dialogs; an unset answer leaves the real dialog.
struct Answers {
    std::function<QString(const FileRequest&)> saveFile;
    std::function<QString(const FileRequest&)> openFile;
    std::function<QString(const QString& title, const QString& start)> folder;
    std::function<std::optional<QColor>()> colour;
    // Answers the dialog opened on a colour (before colour above); it sees that colour.
    std::function<std::optional<QColor>(const QColor& initial)> colourFrom;
};
Answers& answers();

}  // namespace SharedDialogs
