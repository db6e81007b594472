/*
 * Each call first looks into the one Answers object shared through answers(): a function set there
 * gives the result and no dialog opens. Otherwise the Qt dialog runs modally, and the call returns
 * only when the user has closed it. Saving and opening share one helper that differs by accept
 * mode.
 */
#include "SharedDialogs.h"

#include <QColorDialog>
#include <QFileDialog>

namespace SharedDialogs {

namespace {

QString runFileDialog(QWidget* parent, const FileRequest& request, QFileDialog::AcceptMode mode)
{
    QFileDialog dialog(parent, request.title);
    dialog.setAcceptMode(mode);
    // Saving must accept a name that does not exist yet; opening takes only a file that is there.
    dialog.setFileMode(mode == QFileDialog::AcceptSave ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    if (!request.filter.isEmpty())
        dialog.setNameFilter(request.filter);
    dialog.setDefaultSuffix(request.defaultSuffix);
    if (!request.folder.isEmpty())
        dialog.setDirectory(request.folder);
    if (!request.fileName.isEmpty())
        dialog.selectFile(request.fileName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

}  // namespace

Answers& answers()
{
    // Built at the first call and handed out by reference, so an answer stays in force until it is
    // replaced or cleared.
    static Answers a;
    return a;
}

QString saveFile(QWidget* parent, const FileRequest& request)
{
    if (answers().saveFile)
        return answers().saveFile(request);
    return runFileDialog(parent, request, QFileDialog::AcceptSave);
}

QString openFile(QWidget* parent, const FileRequest& request)
{
    if (answers().openFile)
        return answers().openFile(request);
    return runFileDialog(parent, request, QFileDialog::AcceptOpen);
}

QString folder(QWidget* parent, const QString& title, const QString& start)
{
    if (answers().folder)
        return answers().folder(title, start);
    return QFileDialog::getExistingDirectory(parent, title, start);
}

std::optional<QColor> colour(QWidget* parent)
{
    if (answers().colour)
        return answers().colour();
    static QColor last = Qt::white;
    const QColor chosen = QColorDialog::getColor(last, parent);
    // Cancelling gives an invalid colour; returning here keeps it out of last.
    if (!chosen.isValid())
        return std::nullopt;
    last = chosen;
    return chosen;
}

std::optional<QColor> colour(QWidget* parent, const QColor& initial)
{
    if (answers().colourFrom)
        return answers().colourFrom(initial);
    // This fallback ignores initial. The path below leaves the other overload's remembered colour
    // unchanged.
    if (answers().colour)
        return answers().colour();
    const QColor chosen = QColorDialog::getColor(initial, parent);
    if (!chosen.isValid())
        return std::nullopt;
    return chosen;
}

}  // namespace SharedDialogs
