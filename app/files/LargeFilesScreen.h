#pragma once

#include "core/MenuEntries.h"
#include "files/LargeFilesTable.h"

#include "files/LargeFileItem.h"
#include "files/LargeFileKindGroup.h"
#include "sys/FileSystemCalls.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace dustmere::app {

class AppModel;
class ExclusionStore;
class LargeFilesModel;

// What the Large & Old Files screen shows and does, over the screen's model
// (LargeFilesModel) and the application model: which body shows, the
// header's texts, the filter bar's choices, the table, the action bar, the
// Filters menu, the row menu, the exports, and the operations on listed files
// (into the Collector, to the Trash after a last-moment check of each file,
// excluding a file's folder). The screen's QML only binds to it. While it
// exists the model follows the scan and the filter. Main thread only.
class LargeFilesScreen : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(dustmere::app::LargeFilesModel* large READ large WRITE setLarge NOTIFY largeChanged)
    Q_PROPERTY(dustmere::app::AppModel* appModel READ appModel WRITE setAppModel NOTIFY appModelChanged)
    Q_PROPERTY(dustmere::app::LargeFilesTable* table READ table CONSTANT)
    Q_PROPERTY(dustmere::app::MenuEntries* filterMenu READ filterMenu CONSTANT)
    Q_PROPERTY(dustmere::app::MenuEntries* deleteMenu READ deleteMenu CONSTANT)
    Q_PROPERTY(dustmere::app::MenuEntries* rowMenu READ rowMenu CONSTANT)
    Q_PROPERTY(Content content READ content NOTIFY changed)
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY changed)
    Q_PROPERTY(bool showsRescan READ showsRescan NOTIFY changed)
    Q_PROPERTY(QStringList sizeTitles READ sizeTitles NOTIFY changed)
    Q_PROPERTY(int sizeIndex READ sizeIndex NOTIFY changed) // -1: a size of no preset
    Q_PROPERTY(QStringList basisTitles READ basisTitles NOTIFY changed)
    Q_PROPERTY(int basisIndex READ basisIndex NOTIFY changed)
    Q_PROPERTY(bool basisEnabled READ basisEnabled NOTIFY changed)
    Q_PROPERTY(QStringList ageTitles READ ageTitles NOTIFY changed)
    Q_PROPERTY(int ageIndex READ ageIndex NOTIFY changed) // -1: an age of no preset
    Q_PROPERTY(QStringList kindTitles READ kindTitles NOTIFY changed)
    Q_PROPERTY(QVariantList kindsChosen READ kindsChosen NOTIFY changed)
    Q_PROPERTY(QString kindsLabel READ kindsLabel NOTIFY changed)
    Q_PROPERTY(bool packagesAsItems READ packagesAsItems NOTIFY changed)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(bool showsNoMatch READ showsNoMatch NOTIFY changed)
    Q_PROPERTY(QString countText READ countText NOTIFY changed)
    Q_PROPERTY(bool hasRows READ hasRows NOTIFY changed)
    Q_PROPERTY(bool hasSelection READ hasSelection NOTIFY changed)
    Q_PROPERTY(QString selectionText READ selectionText NOTIFY changed)
    Q_PROPERTY(bool canMoveToTrash READ canMoveToTrash NOTIFY changed)
    Q_PROPERTY(QUrl exportFile READ exportFile NOTIFY exportChanged)
    Q_PROPERTY(QStringList exportFilters READ exportFilters NOTIFY exportChanged)
    Q_PROPERTY(QString exportSuffix READ exportSuffix NOTIFY exportChanged)

public:
    // The body, the first that applies: a scan runs; a scan result; neither.
    enum class Content { Scanning, Results, Empty };
    Q_ENUM(Content)
    enum class ExportFormat { Csv, Text };
    Q_ENUM(ExportFormat)

    // What the screen asks of the desktop and the disk; tests put their own in place.
    struct Services {
        // Shows the file selected in the file manager.
        std::function<void(const std::string& path)> reveal;
        // The alert sound of a failed export.
        std::function<void()> beep;
        // "Now" for stale scores and exports.
        std::function<TimePoint()> clock;
        // The user's exclusions; the shared store when null.
        ExclusionStore* exclusions = nullptr;
        // How the last-moment check reads the disk.
        FileSystemCalls files = FileSystemCalls::real();
        // The user's documents folder, where exports are proposed.
        std::function<QString()> documentsFolder;

        // The desktop's file manager, its bell, the system clock and the real disk.
        static Services system(QObject* context);
    };

    explicit LargeFilesScreen(QObject* parent = nullptr);
    LargeFilesScreen(Services services, QObject* parent = nullptr);
    ~LargeFilesScreen() override;

    // Tests put their own in place; the exclusions stay those of creation.
    void setServices(Services services);

    LargeFilesModel* large() const { return large_; }
    void setLarge(LargeFilesModel* large);
    AppModel* appModel() const { return app_; }
    void setAppModel(AppModel* model);
    LargeFilesTable* table() const { return table_; }
    MenuEntries* filterMenu() const { return filterMenu_; }
    MenuEntries* deleteMenu() const { return deleteMenu_; }
    MenuEntries* rowMenu() const { return rowMenu_; }

    Content content() const { return state_.content; }
    const QString& subtitle() const { return state_.subtitle; }
    bool showsRescan() const { return state_.content == Content::Results; }
    const QStringList& sizeTitles() const { return state_.sizeTitles; }
    int sizeIndex() const { return state_.sizeIndex; }
    const QStringList& basisTitles() const { return state_.basisTitles; }
    int basisIndex() const { return state_.basisIndex; }
    bool basisEnabled() const { return state_.basisEnabled; }
    const QStringList& ageTitles() const { return state_.ageTitles; }
    int ageIndex() const { return state_.ageIndex; }
    const QStringList& kindTitles() const { return state_.kindTitles; }
    QVariantList kindsChosen() const;
    const QString& kindsLabel() const { return state_.kindsLabel; }
    bool packagesAsItems() const { return state_.packagesAsItems; }
    bool loading() const { return state_.loading; }
    bool showsNoMatch() const { return !state_.hasRows && !state_.loading; }
    const QString& countText() const { return state_.countText; }
    bool hasRows() const { return state_.hasRows; }
    bool hasSelection() const { return !state_.selectionText.isEmpty(); }
    const QString& selectionText() const { return state_.selectionText; }
    bool canMoveToTrash() const { return hasSelection() && !state_.trashRunning; }

    // --- The header and the empty state ---
    // "Scan Home Folder": the home folder, staying on this screen.
    Q_INVOKABLE void scanHomeFolder();
    Q_INVOKABLE void chooseFolder();
    Q_INVOKABLE void rescan();

    // --- The filter bar ---
    Q_INVOKABLE void chooseSize(int index);
    Q_INVOKABLE void chooseBasis(int index);
    Q_INVOKABLE void chooseAge(int index);
    Q_INVOKABLE void setPackagesAsItems(bool on);
    // "All Kinds": every kind shown.
    Q_INVOKABLE void showAllKinds();
    Q_INVOKABLE void setKindChosen(int index, bool chosen);

    // --- The action bar ---
    // The shown rows, in place of what was selected.
    Q_INVOKABLE void selectAll();
    Q_INVOKABLE void addSelectionToCollector();
    Q_INVOKABLE void moveSelectionToTrash();

    // --- The Filters menu ---
    // A preset or a saved filter of `filterMenu`.
    Q_INVOKABLE void triggerFilterEntry(int row);
    // The saved filter at that row of `deleteMenu`, without asking.
    Q_INVOKABLE void deleteSavedFilter(int row);
    // The name dialog's Save, with the field's text as typed.
    Q_INVOKABLE void saveCurrentFilter(const QString& name);

    // --- The table's keys and row menu ---
    // Space: a preview of the first selected row shown; false (the key is
    // not taken) when no shown row is selected.
    Q_INVOKABLE bool quickLookSelection();
    // Double-click on a row, or Return on the selection: a preview of the
    // first of those rows in the list's order.
    Q_INVOKABLE void openRow(int row);
    Q_INVOKABLE void openSelection();
    // Works out `rowMenu` for a right-click on `row` (-1: beside the rows):
    // that row, or every selected row shown when it is selected. False when
    // the menu has no entries.
    Q_INVOKABLE bool prepareRowMenu(int row);
    Q_INVOKABLE void triggerRowEntry(int row);

    // --- Exports ---
    // Takes the shown rows as they are now and the name to propose.
    Q_INVOKABLE bool prepareExport(ExportFormat format);
    // Writes what was prepared to a local file; false after the beep.
    Q_INVOKABLE bool saveExport(const QUrl& file);
    Q_INVOKABLE void cancelExport();
    const std::string& exportText() const { return exportText_; }
    QUrl exportFile() const;
    QStringList exportFilters() const;
    QString exportSuffix() const;

    // --- Operations on listed files ---
    // Each into the Collector (refusals are the application model's), then
    // the whole selection emptied.
    void addToCollector(const std::vector<LargeFileItem>& items);
    // One request to the application model, whose confirmation and batch run
    // check each file just before it moves.
    void moveToTrash(const std::vector<LargeFileItem>& items);
    // The file's folder becomes an exclusion rule.
    void excludeFolderOf(const LargeFileItem& item);

    // Texts of the filter bar, for any number.
    static QString ageTitle(std::optional<int64_t> days);
    static QString kindsLabelOf(const std::set<LargeFileKindGroup>& kinds);

signals:
    void largeChanged();
    void appModelChanged();
    void changed();
    void exportChanged();

private:
    struct State {
        Content content = Content::Empty;
        QString subtitle;
        QStringList sizeTitles;
        int sizeIndex = -1;
        QStringList basisTitles;
        int basisIndex = -1;
        bool basisEnabled = false;
        QStringList ageTitles;
        int ageIndex = -1;
        QStringList kindTitles;
        std::vector<bool> kindsChosen;
        QString kindsLabel;
        bool packagesAsItems = true;
        bool loading = false;
        bool hasRows = false;
        QString countText;
        QString selectionText;
        bool trashRunning = false;

        bool operator==(const State&) const = default;
    };
    enum class RowCommand { reveal, quickLook, addToCollector, moveToTrash, excludeFolder };

    State stateNow() const;
    void refresh();
    void refreshFilterMenus();
    ExclusionStore* exclusions() const;
    // The listed items whose paths are given, in list order.
    std::vector<LargeFileItem> listedItems(const std::set<std::string>& paths) const;

    Services services_;
    QPointer<LargeFilesModel> large_;
    QPointer<AppModel> app_;
    LargeFilesTable* table_;       // owned as a child
    MenuEntries* filterMenu_;      // owned as a child
    MenuEntries* deleteMenu_;      // owned as a child
    MenuEntries* rowMenu_;         // owned as a child
    std::vector<LargeFileItem> rowMenuItems_;
    State state_;
    std::string exportText_;
    QString exportName_;
    ExportFormat exportFormat_ = ExportFormat::Csv;
};

} // namespace dustmere::app
