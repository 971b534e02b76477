#include "platform/QuickLookPreview.h"

#include "core/PathUrl.h"
#include "map/MapTexts.h"

#include <QDesktopServices>
#include <QFile>
#include <QImageReader>
#include <QLocale>
#include <QMimeDatabase>
#include <QStringDecoder>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace dustmere::app {

namespace {

// A regular file's first bytes, read from a descriptor that is checked to be
// a regular file after it is opened (nothing can swap in a pipe between the
// check and the read). Nothing for anything else.
std::optional<QByteArray> readRegularFileStart(const std::string& path, qint64 limit, bool& cut) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        return std::nullopt;
    }
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        return std::nullopt;
    }
    QByteArray bytes(static_cast<qsizetype>(limit + 1), Qt::Uninitialized);
    qsizetype filled = 0;
    while (filled < bytes.size()) {
        const ssize_t count = ::read(fd, bytes.data() + filled, static_cast<size_t>(bytes.size() - filled));
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count <= 0) {
            break;
        }
        filled += count;
    }
    ::close(fd);
    cut = filled > limit;
    bytes.truncate(std::min<qsizetype>(filled, limit));
    return bytes;
}

// Text is what decodes as UTF-8 and holds no NUL; a cut in the middle of a
// character at the limit is not a reason to call it binary.
std::optional<QString> decodeText(const QByteArray& bytes, bool cut) {
    if (bytes.contains('\0')) {
        return std::nullopt;
    }
    QByteArray whole = bytes;
    if (cut) {
        int tail = 0;
        while (tail < 3 && tail < whole.size() && (static_cast<unsigned char>(whole[whole.size() - 1 - tail]) & 0xC0) == 0x80) {
            ++tail;
        }
        if (tail < whole.size() && (static_cast<unsigned char>(whole[whole.size() - 1 - tail]) & 0xC0) == 0xC0) {
            whole.chop(tail + 1);
        }
    }
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(whole);
    if (decoder.hasError()) {
        return std::nullopt;
    }
    return text;
}

} // namespace

QuickLookPreview::QuickLookPreview(QObject* parent) : QObject(parent) {}

void QuickLookPreview::setUrl(const QUrl& url) {
    if (url == url_) {
        return;
    }
    url_ = url;
    kind_ = Kind::none;
    name_ = text_ = kindText_ = sizeText_ = modifiedText_ = pathText_ = QString();
    textCut_ = false;
    isFolder_ = false;
    if (const std::optional<std::string> path = localPath(url)) {
        load(*path);
    }
    emit changed();
}

void QuickLookPreview::load(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    name_ = displayString(slash == std::string::npos || path.size() == 1 ? path : path.substr(slash + 1));
    pathText_ = displayString(path);
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0) {
        kind_ = Kind::missing;
        return;
    }
    const bool isLink = S_ISLNK(status.st_mode);
    struct stat target = status;
    if (isLink && ::stat(path.c_str(), &target) != 0) {
        target = status;
    }
    const QMimeDatabase mimes;
    isFolder_ = S_ISDIR(target.st_mode);
    if (isFolder_) {
        kindText_ = tr("Folder");
    } else if (S_ISREG(target.st_mode)) {
        kindText_ = mimes.mimeTypeForFile(pathText_, QMimeDatabase::MatchExtension).comment();
    } else if (isLink) {
        kindText_ = tr("Link");
    } else {
        kindText_ = tr("Special file");
    }
    if (S_ISREG(target.st_mode)) {
        sizeText_ = MapTexts::size(target.st_size);
    }
    modifiedText_ = QLocale().toString(
        QDateTime::fromSecsSinceEpoch(target.st_mtim.tv_sec), QLocale::ShortFormat);
    kind_ = Kind::facts;
    if (!S_ISREG(target.st_mode)) {
        return;
    }
    bool cut = false;
    const std::optional<QByteArray> start = readRegularFileStart(path, textLimit, cut);
    if (!start) {
        return;
    }
    // The picture is loaded by its URL, which reaches the file only when its
    // path is text (a name that is not UTF-8 shows its facts).
    const bool pathIsText = QFile::encodeName(pathText_).toStdString() == path;
    if (const QMimeType mime = mimes.mimeTypeForFileNameAndData(pathText_, *start);
        pathIsText && mime.name().startsWith(QLatin1String("image/")) &&
        QImageReader::supportedMimeTypes().contains(mime.name().toLatin1())) {
        kind_ = Kind::image;
        return;
    }
    if (const std::optional<QString> text = decodeText(*start, cut)) {
        kind_ = Kind::text;
        text_ = *text;
        textCut_ = cut;
    }
}

void QuickLookPreview::open() const {
    if (!url_.isEmpty()) {
        QDesktopServices::openUrl(url_);
    }
}

} // namespace dustmere::app
