/*
 * Turns a drag's data into local paths and hands them to a window as a message. DragAcceptFiles
 * records a window's consent both in Qt's accept flag and in per-window state that
 * AcceptsDroppedFiles looks up.
 */
#include "platform/win/input/DropFiles.h"

#include "platform/win/handles/Messages.h"
#include "platform/win/handles/PerWindow.h"
#include "platform/win/handles/WindowTable.h"

#include <QMimeData>
#include <QUrl>
#include <QWidget>

namespace vantaro {

namespace {

// Empty because the presence of an entry is the whole answer.
struct AcceptsFiles {};

PerWindow<AcceptsFiles>& Accepting() {
    // Never deleted, so the reference stays usable during static destruction.
    static PerWindow<AcceptsFiles>& all = *new PerWindow<AcceptsFiles>;
    return all;
}

void AddLocalFile(const QUrl& url, std::vector<std::string>& files) {
    if (url.isLocalFile() && !url.toLocalFile().isEmpty()) files.push_back(url.toLocalFile().toStdString());
}

}  // namespace

void DragAcceptFiles(HWND hwnd, BOOL accept) {
    WindowRecord* record = FindWindowRecord(hwnd);
    if (!record || !record->widget) return;
    record->widget->setAcceptDrops(accept != FALSE);
    if (accept)
        Accepting().Get(hwnd);
    else
        Accepting().Drop(hwnd);
}

bool AcceptsDroppedFiles(HWND hwnd) { return Accepting().Find(hwnd) != nullptr; }

std::vector<std::string> DragQueryFiles(HDROP drop) { return drop ? drop->files : std::vector<std::string>{}; }

std::vector<std::string> DroppedFiles(const QMimeData& data) {
    std::vector<std::string> files;
    if (data.hasUrls()) {
        for (const QUrl& url : data.urls()) AddLocalFile(url, files);
        // A URL list settles the matter even when none of it is local; the text is then not tried.
        return files;
    }
    if (!data.hasText()) return files;
    const QString text = data.text().trimmed();
    // Trimming comes first, so one path with a trailing newline passes, while two lines are
    // refused.
    if (text.isEmpty() || text.contains(QLatin1Char('\n'))) return files;
    if (text.startsWith(QLatin1Char('/')))
        files.push_back(text.toStdString());
    else
        AddLocalFile(QUrl(text, QUrl::StrictMode), files);
    return files;
}

LRESULT SendDroppedFiles(HWND hwnd, std::vector<std::string> files) {
    // The list lives on this stack frame, so a procedure that needs the paths later must copy
    // them.
    const DropList drop{std::move(files)};
    return SendMessage(hwnd, WM_DROPFILES, reinterpret_cast<WPARAM>(&drop), 0);
}

}  // namespace vantaro
