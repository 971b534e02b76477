#pragma once

#include "core/Defaults.h"

#include "scan/ExclusionList.h"

#include <QObject>
#include <QString>
#include <QWindow>
#include <QtQml/qqmlregistration.h>

#include <optional>
#include <string>
#include <vector>

class QQmlEngine;
class QJSEngine;

namespace dustmere::app {

class FolderChooser;

// The message shown under the exclusion field for a pattern or folder that
// cannot be a rule.
QString exclusionMessage(ExclusionValidationError::Reason reason);

// The user's exclusion list: the folders and name patterns that every scan
// and search skips. Read once at creation; written only when a caller asks
// (save), never at quit. Main thread only.
class ExclusionStore : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString summaryText READ summaryTextValue NOTIFY listChanged)

public:
    static inline const QString key = QStringLiteral("dustmere.exclusions");

    // Without settings the store keeps its changes in memory and writes nothing.
    explicit ExclusionStore(std::optional<Defaults> defaults, QObject* parent = nullptr);

    // On the application's settings, created on first use.
    static ExclusionStore& shared();
    static ExclusionStore* create(QQmlEngine*, QJSEngine*);

    const ExclusionList& list() const { return list_; }
    // Callers that change the list directly call save() afterwards.
    void setList(ExclusionList list);
    void save();

    // Adds an enabled folder rule for each acceptable folder (one that is
    // absolute and not "/"; others are skipped without a message) and saves
    // once when anything changed.
    void addFolders(const std::vector<std::string>& paths);
    // Adds an enabled name pattern; answers nothing on success, else the
    // message to show under the field.
    std::optional<QString> addPattern(const QString& text);
    Q_INVOKABLE QString addPatternText(const QString& text) { return addPattern(text).value_or(QString()); }
    // Asks for folders with the desktop's folder chooser and adds them.
    // `parent`: the window that asks, which the chooser stays above.
    Q_INVOKABLE void chooseFolders(QWindow* parent = nullptr);
    void chooseFolders(FolderChooser& chooser, QWindow* parent = nullptr);

    // The built-in suggestions ("node_modules", ".git"), and the user's own rules.
    std::vector<ExclusionRule> commonRules() const;
    std::vector<ExclusionRule> customRules() const;
    // One line of what is excluded, or nothing when nothing is.
    std::optional<QString> summaryText() const;
    QString summaryTextValue() const { return summaryText().value_or(QString()); }

signals:
    void listChanged();

private:
    std::optional<Defaults> defaults_;
    ExclusionList list_;
};

} // namespace dustmere::app
