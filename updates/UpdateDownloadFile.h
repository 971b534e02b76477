#pragma once

#include "sys/FileDescriptor.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <filesystem>
#include <optional>
#include <string>
#include <variant>

namespace korvel {

// The file an update is downloaded into: a new hidden file of the user's own
// (0600, never an existing one) in the Downloads folder, worked on through
// the folder opened once, so that the folder swapped meanwhile changes
// nothing. It is removed when it goes away, unless it was kept under its
// final name, which is only ever done after the signature checked out.
class UpdateDownloadFile {
public:
    // A new partial file in `folder` (made when missing), or why not.
    static std::variant<UpdateDownloadFile, QString> create(const std::filesystem::path& folder);

    UpdateDownloadFile(UpdateDownloadFile&&) noexcept = default;
    UpdateDownloadFile& operator=(UpdateDownloadFile&&) noexcept;
    UpdateDownloadFile(const UpdateDownloadFile&) = delete;
    UpdateDownloadFile& operator=(const UpdateDownloadFile&) = delete;
    ~UpdateDownloadFile();

    // Appends bytes; why not when the disk refuses them.
    std::optional<QString> append(const char* data, qint64 size);
    qint64 size() const { return size_; }

    // Whether the bytes written are exactly what `signatureBase64` signs with
    // the 32-byte Ed25519 key.
    bool verify(const QByteArray& publicKey, const QString& signatureBase64) const;

    // Gives the file `name` in the folder, or "name (2)", "name (3)" … when
    // that is taken; never replaces anything. A name that is not a safe
    // base name (see safeFileName) is refused. The path kept, or why not (the
    // partial file then stays to be removed).
    std::variant<std::filesystem::path, QString> keepAs(const QString& name);

    // The partial file's path, while it is one.
    std::filesystem::path partialPath() const { return folder_ / partialName_; }

    // The last part of the address's path as a safe file name: no "/", no
    // leading "." or space, no control characters, at most 255 bytes; else
    // `fallback` reduced by the same rules; else "update".
    static QString safeFileName(const QUrl& url, const QString& fallback);
    // "name (n).ext", the extension kept whole for ".tar.xz" and the like.
    static QString numberedName(const QString& name, int number);

private:
    UpdateDownloadFile() = default;
    void removePartial();

    std::filesystem::path folder_;
    dustmere::FileDescriptor folderFd_;
    dustmere::FileDescriptor fd_;
    std::string partialName_;
    qint64 size_ = 0;
    bool kept_ = false;
};

} // namespace korvel
