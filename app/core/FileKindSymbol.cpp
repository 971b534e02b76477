/*
 * Maps each kind of file to a fixed symbol name through one switch, without any state.
 */
#include "core/FileKindSymbol.h"

namespace dustmere::app {

QString symbolName(FileKind kind) {
    switch (kind) {
    case FileKind::folder: return QStringLiteral("folder.fill");
    case FileKind::application: return QStringLiteral("app.fill");
    case FileKind::image: return QStringLiteral("photo.fill");
    case FileKind::video: return QStringLiteral("film.fill");
    case FileKind::audio: return QStringLiteral("music.note");
    case FileKind::document: return QStringLiteral("doc.text.fill");
    case FileKind::archive: return QStringLiteral("archivebox.fill");
    case FileKind::diskImage: return QStringLiteral("opticaldiscdrive.fill");
    case FileKind::code: return QStringLiteral("chevron.left.forwardslash.chevron.right");
    case FileKind::system: return QStringLiteral("gearshape.fill");
    case FileKind::other: return QStringLiteral("doc.fill");
    }
    // Reached only by a value outside the enum, which gets the same plain document as
    // FileKind::other, so a caller has a symbol name to draw in that case too.
    return QStringLiteral("doc.fill");
}

} // namespace dustmere::app
