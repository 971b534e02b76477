#pragma once

#include "cleanup/CleanupRecord.h"

#include <QColor>
#include <QMetaType>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <memory>

// What the cleanup log shows of a record and of each of its items. The texts
// are decided here; the views only lay them out.
namespace dustmere::app {

// "Moved to the Trash", "Deleted", "Skipped", "Failed", "Put Back"
QString statusText(CleanupRecord::Status status);
QString statusSymbol(CleanupRecord::Status status);
// The second line of a logged item: why it was skipped or failed, the note of
// a snapshot thinning, else what became of it and the folder it was in.
QString detailText(const CleanupRecord::Entry& entry);
// What a record freed or moved: the measured (or deleted) bytes of a
// cleanup that deletes for good, else the bytes moved, put back ones included.
int64_t freedFigure(const CleanupRecord& record);
// "Measured on disk: 1.2 GB freed" for an emptied Trash that was measured.
QString measuredLine(const CleanupRecord& record);

// One logged item.
class CleanupLogEntryView {
    Q_GADGET
    QML_VALUE_TYPE(cleanupLogEntry)
    QML_UNCREATABLE("Made by the cleanup history")
    Q_PROPERTY(QString name READ name CONSTANT)
    Q_PROPERTY(QString path READ path CONSTANT)
    Q_PROPERTY(QString detail READ detail CONSTANT)
    Q_PROPERTY(QString statusSymbol READ symbol CONSTANT)
    Q_PROPERTY(QString statusText READ status CONSTANT)
    Q_PROPERTY(bool failed READ failed CONSTANT)
    Q_PROPERTY(bool secondaryTone READ secondaryTone CONSTANT)
    Q_PROPERTY(QString tone READ tone CONSTANT)
    Q_PROPERTY(QString sizeText READ sizeText CONSTANT)
    Q_PROPERTY(QString accessibleLabel READ accessibleLabel CONSTANT)
    Q_PROPERTY(QString revealLabel READ revealLabel CONSTANT)

public:
    CleanupLogEntryView() = default;
    explicit CleanupLogEntryView(CleanupRecord::Entry entry) : entry_(std::move(entry)) {}

    const CleanupRecord::Entry& entry() const { return entry_; }

    // The item's name, or its whole path when that has none.
    QString name() const;
    QString path() const;
    QString detail() const { return detailText(entry_); }
    QString symbol() const { return statusSymbol(entry_.status); }
    QString status() const { return statusText(entry_.status); }
    bool failed() const { return entry_.status == CleanupRecord::Status::failed; }
    // "orange" (skipped), "red" (failed) or "secondary".
    QString tone() const;
    bool secondaryTone() const { return tone() == QStringLiteral("secondary"); }
    // Empty for an item of 0 bytes.
    QString sizeText() const;
    QString accessibleLabel() const;
    QString revealLabel() const;

    bool operator==(const CleanupLogEntryView&) const = default;

private:
    CleanupRecord::Entry entry_;
};

// One logged cleanup, as the log sheet and the history rows show it.
class CleanupLogView {
    Q_GADGET
    QML_VALUE_TYPE(cleanupLog)
    QML_UNCREATABLE("Made by the cleanup history")
    Q_PROPERTY(QString id READ idText CONSTANT)
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString symbol READ symbol CONSTANT)
    Q_PROPERTY(QString dateText READ dateText CONSTANT)
    Q_PROPERTY(QString summary READ summary CONSTANT)
    Q_PROPERTY(QString measuredLine READ measured CONSTANT)
    Q_PROPERTY(bool hasRestorableEntries READ hasRestorableEntries CONSTANT)
    Q_PROPERTY(QVariantList entries READ entries CONSTANT)
    Q_PROPERTY(int entryCount READ entryCount CONSTANT)

public:
    CleanupLogView() = default;
    CleanupLogView(CleanupRecord record, std::string timeZone);

    const CleanupRecord& record() const { return *record_; }
    bool isValid() const { return record_ != nullptr; }

    QString idText() const;
    QString title() const;
    QString symbol() const;
    QString dateText() const;
    QString summary() const;
    QString measured() const;
    bool hasRestorableEntries() const;
    QVariantList entries() const;
    int entryCount() const { return record_ ? static_cast<int>(record_->entries.size()) : 0; }

    bool operator==(const CleanupLogView& other) const {
        return record_ == other.record_ || (record_ && other.record_ && *record_ == *other.record_);
    }

private:
    std::shared_ptr<const CleanupRecord> record_;
    std::string timeZone_;
};

} // namespace dustmere::app
