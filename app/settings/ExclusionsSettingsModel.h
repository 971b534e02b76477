#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QWindow>
#include <QUrl>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace dustmere::app {

class ExclusionStore;
class FolderChooser;

// The Exclusions tab: the built-in common exclusions, the user's own folders
// and name patterns, the pattern field and its error. Every change is saved
// at once through the store; the rows follow the store, so a folder excluded
// elsewhere while the tab is open shows up at once.
class ExclusionsSettingsModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // Rows of maps: key (hand it back), value, description, enabled.
    Q_PROPERTY(QVariantList commonRules READ commonRules NOTIFY rulesChanged)
    // Rows of maps: key, value, isFolder, kindText, enabled, toggleHelp,
    // accessibleName, removeName.
    Q_PROPERTY(QVariantList customRules READ customRules NOTIFY rulesChanged)
    Q_PROPERTY(QString newPattern READ newPattern WRITE setNewPattern NOTIFY newPatternChanged)
    // The "Add Pattern" button's state; Return in the field adds regardless.
    Q_PROPERTY(bool canAddPattern READ canAddPattern NOTIFY newPatternChanged)
    // Kept until the next attempt to add a pattern; empty when none.
    Q_PROPERTY(QString patternError READ patternError NOTIFY patternErrorChanged)

public:
    // On the application's store and folder chooser.
    explicit ExclusionsSettingsModel(QObject* parent = nullptr);
    ExclusionsSettingsModel(ExclusionStore& store, FolderChooser& chooser, QObject* parent = nullptr);

    QVariantList commonRules() const;
    QVariantList customRules() const;
    const QString& newPattern() const { return newPattern_; }
    void setNewPattern(const QString& text);
    bool canAddPattern() const { return !newPattern_.trimmed().isEmpty(); }
    const QString& patternError() const { return patternError_; }

    // Adds the field's text as a pattern; the field empties when it was taken,
    // else the error says why not.
    Q_INVOKABLE void addPattern();
    Q_INVOKABLE void setRuleEnabled(const QString& key, bool enabled);
    // The built-in rules stay: they can only be switched off.
    Q_INVOKABLE void removeRule(const QString& key);
    // Adds the dropped folders (file URLs of existing folders; "/" is
    // refused without a word). Answers whether the drop is taken: when a
    // folder was among the items, whether or not anything was added.
    Q_INVOKABLE bool addDroppedFolders(const QList<QUrl>& urls);
    // "Add Folder…", asked from `parent`, which the chooser stays above.
    Q_INVOKABLE void chooseFolders(QWindow* parent = nullptr);

signals:
    void rulesChanged();
    void newPatternChanged();
    void patternErrorChanged();

private:
    ExclusionStore& store_;
    FolderChooser& chooser_;
    QString newPattern_;
    QString patternError_;
};

} // namespace dustmere::app
