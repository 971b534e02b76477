/*
 * Holds a download in a hidden partial file, checks it and renames it to its final name. create
 * opens the folder and the file, append fills the file and counts its bytes, verify maps them for
 * the signature check, and keepAs renames through the same folder descriptor. keepAs does not ask
 * whether verify succeeded, so the caller has to call verify first and heed its answer. Until
 * keepAs succeeds, destroying the object or assigning over it unlinks the partial file.
 */
#include "UpdateDownloadFile.h"

#include "UpdateSignature.h"

#include "sys/TrashSystemCalls.h"
#include "trash/TrashFolders.h"

#include <QCoreApplication>
#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <cerrno>
#include <fcntl.h>
#include <span>
#include <stdio.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace korvel {
namespace {

QString downloadText(const char* text) { return QCoreApplication::translate("UpdateDownloadFile", text); }

QString errorText(int error) { return QString::fromStdString(dustmere::systemErrorText(-error)); }

constexpr int nameBytesLimit = 255;
constexpr int numberedNamesLimit = 99;

// The limit counts UTF-8 bytes, not characters, so the size is taken again after each cut: 100 "€"
// signs make 300 bytes and are cut to 85, which make 255. A surrogate pair goes as a whole, since
// half of one is not valid text.
QString limitedToNameBytes(QString name) {
    while (name.toUtf8().size() > nameBytesLimit) {
        name.chop(name.size() > 1 && name.back().isLowSurrogate() ? 2 : 1);
    }
    return name;
}

// The last part of `text` after any "/", without control or format
// characters, leading dots or spaces, cut to a file name's length.
QString reducedName(const QString& text) {
    QString kept;
    // With no "/" lastIndexOf gives -1, so the text is taken from 0, whole. Text ending in "/"
    // leaves nothing.
    for (QChar c : text.mid(text.lastIndexOf(QLatin1Char('/')) + 1)) {
        const QChar::Category category = c.category();
        if (category == QChar::Other_Control || category == QChar::Other_Format ||
            category == QChar::Separator_Line || category == QChar::Separator_Paragraph || c == QChar::ReplacementCharacter) {
            continue;
        }
        kept += c;
    }
    // Dots and spaces go in one loop, so a mix of them is stripped too: ". .x" becomes "x" and
    // ".." becomes empty, which callers treat as no name.
    while (!kept.isEmpty() && (kept.front() == QLatin1Char('.') || kept.front().isSpace())) {
        kept.remove(0, 1);
    }
    // Trimmed after the cut, because cutting can leave a space at the end. Trimming only shortens,
    // so the limit still holds.
    return limitedToNameBytes(kept).trimmed();
}

} // namespace

std::variant<UpdateDownloadFile, QString> UpdateDownloadFile::create(const std::filesystem::path& folder) {
    const QString shown = QFile::decodeName(folder.c_str());
    // EEXIST also comes back when a plain file has that name; O_DIRECTORY then makes the open
    // below fail. Only the last folder of the path is made, so a missing parent is an error.
    if (::mkdir(folder.c_str(), 0755) != 0 && errno != EEXIST) {
        return downloadText("The Downloads folder %1 could not be made: %2").arg(shown, errorText(errno));
    }
    UpdateDownloadFile file;
    file.folder_ = folder;
    file.folderFd_.reset(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!file.folderFd_) {
        return downloadText("The Downloads folder %1 could not be opened: %2").arg(shown, errorText(errno));
    }
    // A name already taken gives EEXIST, and another random one is tried, 16 at most. Other errors
    // would not go away with a new name and end the loop at once.
    for (int attempt = 0; attempt < 16 && !file.fd_; ++attempt) {
        file.partialName_ = ".korvel-update-" + QByteArray::number(QRandomGenerator::system()->generate64(), 16)
                                                     .toStdString() + ".part";
        // O_EXCL makes sure the file is new. Reading is asked for as well as writing because
        // verify maps the file through this same descriptor.
        file.fd_.reset(::openat(file.folderFd_.get(), file.partialName_.c_str(),
                                O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (!file.fd_ && errno != EEXIST) {
            return downloadText("The update could not be saved in %1: %2").arg(shown, errorText(errno));
        }
    }
    if (!file.fd_) {
        return downloadText("The update could not be saved in %1.").arg(shown);
    }
    return file;
}

UpdateDownloadFile& UpdateDownloadFile::operator=(UpdateDownloadFile&& other) noexcept {
    if (this != &other) {
        // The file held so far goes first, or it would stay in the folder with no owner left to
        // remove it. The self-assignment test above keeps an object from deleting its own file
        // here.
        removePartial();
        folder_ = std::move(other.folder_);
        folderFd_ = std::move(other.folderFd_);
        fd_ = std::move(other.fd_);
        partialName_ = std::move(other.partialName_);
        size_ = other.size_;
        kept_ = other.kept_;
    }
    return *this;
}

UpdateDownloadFile::~UpdateDownloadFile() { removePartial(); }

void UpdateDownloadFile::removePartial() {
    // Both descriptors must be open, so an object that never got its file, or was moved from, has
    // nothing to unlink.
    if (folderFd_ && fd_ && !kept_) {
        ::unlinkat(folderFd_.get(), partialName_.c_str(), 0);
    }
    fd_.reset();
}

std::optional<QString> UpdateDownloadFile::append(const char* data, qint64 size) {
    while (size > 0) {
        // write may take fewer bytes than asked: of 10 it may take 6, and the next round offers
        // the other 4. size_ grows with each part, so it counts what was written even if a later
        // part fails.
        const ssize_t written = ::write(fd_.get(), data, size_t(size));
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return downloadText("The update could not be saved: %1").arg(errorText(errno));
        }
        data += written;
        size -= written;
        size_ += written;
    }
    return std::nullopt;
}

bool UpdateDownloadFile::verify(const QByteArray& publicKey, const QString& signatureBase64) const {
    // An empty file is turned down here; mmap would refuse a length of zero anyway.
    if (!fd_ || size_ <= 0) {
        return false;
    }
    // What is checked is what the descriptor holds, not what was counted.
    struct stat status {};
    // The sizes must agree: touching mapped pages beyond the file's end raises SIGBUS, and bytes
    // beyond size_ would go unchecked.
    if (::fstat(fd_.get(), &status) != 0 || status.st_size != size_) {
        return false;
    }
    void* mapped = ::mmap(nullptr, size_t(size_), PROT_READ, MAP_PRIVATE, fd_.get(), 0);
    if (mapped == MAP_FAILED) {
        return false;
    }
    const bool valid = UpdateSignature::verify(
        publicKey, signatureBase64, std::span(static_cast<const std::byte*>(mapped), size_t(size_)));
    ::munmap(mapped, size_t(size_));
    return valid;
}

std::variant<std::filesystem::path, QString> UpdateDownloadFile::keepAs(const QString& name) {
    // A successful call closes the descriptor and sets kept_, so a second call ends here.
    if (!fd_ || kept_) {
        return downloadText("The update is no longer there to keep.");
    }
    // A name, never a path: whatever it is made of stays in this folder.
    if (name != reducedName(name) || name.isEmpty()) {
        return downloadText("The update cannot be given the name %1.").arg(name);
    }
    // The data reaches the disk before the rename, so a crash does not leave the final name on
    // contents never written out.
    if (::fdatasync(fd_.get()) != 0) {
        return downloadText("The update could not be saved: %1").arg(errorText(errno));
    }
    // The first try uses the plain name, later ones "a (2).zip" up to "a (99).zip".
    for (int number = 1; number <= numberedNamesLimit; ++number) {
        const QByteArray finalName = QFile::encodeName(number == 1 ? name : numberedName(name, number));
        // RENAME_NOREPLACE makes the test for an existing file and the rename one step, so a file
        // appearing in between is not overwritten.
        int moved = ::renameat2(folderFd_.get(), partialName_.c_str(), folderFd_.get(), finalName.constData(),
                                RENAME_NOREPLACE) == 0 ? 0 : -errno;
        // EINVAL comes from file systems without this flag, ENOSYS from kernels without the call.
        // The fallback's result is read the same way, as 0 or a negative errno.
        if (moved == -EINVAL || moved == -ENOSYS) {
            moved = dustmere::trashfolders::moveWithoutReplacing(dustmere::TrashSystemCalls::real(), folderFd_.get(),
                                                               partialName_.c_str(), folderFd_.get(),
                                                               finalName.constData());
        }
        if (moved == 0) {
            // Set so that removePartial no longer unlinks.
            kept_ = true;
            fd_.reset();
            return folder_ / finalName.toStdString();
        }
        if (moved != -EEXIST) {
            return downloadText("The update could not be named %1: %2").arg(name, errorText(-moved));
        }
    }
    return downloadText("Downloads already holds %1 and too many copies of it.").arg(name);
}

QString UpdateDownloadFile::safeFileName(const QUrl& url, const QString& fallback) {
    // The path is decoded before it is reduced, so an encoded slash cuts like a real one:
    // "/dl/a%2Fb.zip" gives "b.zip".
    for (const QString& candidate : {url.path(QUrl::FullyDecoded), fallback}) {
        if (const QString name = reducedName(candidate); !name.isEmpty()) {
            return name;
        }
    }
    return QStringLiteral("update");
}

QString UpdateDownloadFile::numberedName(const QString& name, int number) {
    // For "app.tar.xz" the match starts at ".tar.xz", giving "app (2).tar.xz". A match at position
    // 0, as in ".zip", does not count as an extension, since no base would be left.
    static const QRegularExpression extension(QStringLiteral("(\\.tar)?\\.[A-Za-z0-9]{1,8}$"));
    const QRegularExpressionMatch match = extension.match(name);
    const qsizetype cut = match.hasMatch() && match.capturedStart() > 0 ? match.capturedStart() : name.size();
    const QString suffix = QStringLiteral(" (%1)").arg(number) + name.mid(cut);
    QString base = name.left(cut);
    // Only the base is shortened, so number and extension survive: 251 letters plus ".zip" fill
    // 255 bytes, and with " (2).zip" the base is cut to 247.
    while (!base.isEmpty() && (base + suffix).toUtf8().size() > nameBytesLimit) {
        base.chop(base.size() > 1 && base.back().isLowSurrogate() ? 2 : 1);
    }
    return base + suffix;
}

} // namespace korvel
