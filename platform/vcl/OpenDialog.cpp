/*
 * Runs a file choice either through the Answerer hook or through Qt's native-style picker,
 * converting the stored strings to Qt's forms on the way. The stored file name changes only when a
 * file is chosen; a cancel leaves the earlier one.
 */
#include "OpenDialog.h"

#include "platform/win/loop/Gui.h"

#include <QFileDialog>
#include <QStringList>

namespace vantaro {

std::function<std::optional<std::string>(TOpenDialog& Dialog)> TOpenDialog::Answerer;

namespace {

// "Text|*.a;*.b|All|*.*" -> "Text (*.a *.b);;All (*.*)"
QString QtFilter(const std::string& filter) {
    QStringList parts = QString::fromStdString(filter).split('|');
    QStringList out;
    // Parts are taken in pairs, so a last description without a pattern is dropped: "Text|*.a|All"
    // gives "Text (*.a)".
    for (int i = 0; i + 1 < parts.size(); i += 2)
        out << parts[i] + " (" + QString(parts[i + 1]).replace(';', ' ') + ")";
    return out.join(";;");
}

}  // namespace

TOpenDialog::TOpenDialog(TComponent* AOwner) : TComponent(AOwner) {}

bool TOpenDialog::Execute() {
    if (Answerer) {
        std::optional<std::string> answer = Answerer(*this);
        if (!answer) return false;
        FFileName = *answer;
        return true;
    }
    EnsureGui();
    // Without an initial directory the dialog starts from the current file name.
    QString dir = QString::fromStdString(FInitialDir.empty() ? FFileName : FInitialDir);
    QString chosen = QFileDialog::getOpenFileName(nullptr, QString::fromStdString(FTitle), dir, QtFilter(FFilter));
    if (chosen.isEmpty()) return false;
    FFileName = chosen.toStdString();
    return true;
}

}  // namespace vantaro
