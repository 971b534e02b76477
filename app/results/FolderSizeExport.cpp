#include "results/FolderSizeExport.h"

#include "core/PathUrl.h"
#include "core/SystemBeep.h"

#include "base/FileIO.h"
#include "files/ScanReport.h"

#include <QDir>
#include <QStandardPaths>

namespace dustmere::app {

FolderSizeExport::FolderSizeExport(QObject* parent) : FolderSizeExport(systemBeep, parent) {}

FolderSizeExport::FolderSizeExport(std::function<void()> beep, QObject* parent)
    : QObject(parent), beep_(std::move(beep)) {}

bool FolderSizeExport::prepare(const NodeRef& folder) {
    const FileNode::Ptr node = folder.node();
    if (!node) {
        cancel();
        return false;
    }
    text_ = ScanReport::treeCSV(*node, maxDepth, minimumBytes);
    // The node's own name, also at the scan root where the window may show another.
    suggestedName_ = tr("%1 sizes.csv").arg(displayString(node->name()));
    emit preparedChanged();
    return true;
}

QUrl FolderSizeExport::suggestedFile() const {
    if (suggestedName_.isEmpty()) {
        return {};
    }
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return QUrl::fromLocalFile(QDir(folder).filePath(suggestedName_));
}

void FolderSizeExport::cancel() {
    if (!text_.empty() || !suggestedName_.isEmpty()) {
        text_.clear();
        suggestedName_.clear();
        emit preparedChanged();
    }
}

std::error_code FolderSizeExport::writeText(const std::string& path, const std::string& text) {
    // Qt's decoder turns every malformed sequence into U+FFFD and keeps the
    // ASCII after it, so the CSV's own commas, quotes and line ends survive.
    const QByteArray utf8 = QString::fromUtf8(text.data(), qsizetype(text.size())).toUtf8();
    return writeUserFileAtomically(path, std::string_view(utf8.constData(), size_t(utf8.size())));
}

bool FolderSizeExport::save(const QUrl& file) {
    const std::optional<std::string> path = localPath(file);
    const bool written = isPrepared() && path && !path->empty() && !writeText(*path, text_);
    if (!written && beep_) {
        beep_();
    }
    cancel();
    return written;
}

} // namespace dustmere::app
