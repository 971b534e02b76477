#pragma once

#include "core/Defaults.h"
#include "core/NodeRef.h"
#include "map/MapFocusKey.h"
#include "core/StoredSettingsValue.h"

#include "map/ExpandedFolders.h"
#include "map/MapHistory.h"
#include "scan/FileNode.h"

#include <QObject>
#include <QPointF>
#include <QRectF>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

class QQmlEngine;
class QJSEngine;

namespace dustmere::app {

class AppModel;


// Everything about moving around the disk map that is not the scan itself:
// the back and forward places, the folder whose smaller items are open, the
// keyboard focus and the item under the pointer, the item list's filter, the
// folders whose smaller items are always open, and the info panel. The folder
// shown belongs to AppModel (`current`); the navigator reads and moves it.
//
// One instance for the application (shared()): the window's views and the
// menu commands act on the same state. Every node it holds is held weakly: a
// folder swept to the Trash or a replaced scan simply reads as gone, and the
// places holding it are passed over. Main thread only.
class MapNavigator : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool canGoBack READ canGoBack NOTIFY historyChanged)
    Q_PROPERTY(bool canGoForward READ canGoForward NOTIFY historyChanged)
    // 0 while no smaller items are open.
    Q_PROPERTY(int smallerCount READ smallerCountValue NOTIFY smallerChanged)
    Q_PROPERTY(dustmere::app::NodeRef smallerFolder READ smallerFolderRef NOTIFY smallerChanged)
    Q_PROPERTY(bool hasFocus READ hasFocus NOTIFY focusChanged)
    Q_PROPERTY(dustmere::app::MapFocusKey focus READ focusValue NOTIFY focusChanged)
    Q_PROPERTY(bool hasListFilter READ hasListFilter NOTIFY listFilterChanged)
    Q_PROPERTY(dustmere::app::NodeRef listFilterFolder READ listFilterFolder NOTIFY listFilterChanged)
    Q_PROPERTY(QVariantList listFilterItems READ listFilterItems NOTIFY listFilterChanged)
    Q_PROPERTY(bool showsInfo READ showsInfo WRITE setShowsInfo NOTIFY showsInfoChanged)
    Q_PROPERTY(QRectF canvasFrame READ canvasFrame WRITE setCanvasFrame)

public:
    using FocusKey = MapFocusKey;

    // What the item list shows instead of the folder's children: the items
    // folded into a smaller-items aggregate of `folder`.
    struct ListFilter {
        FileNode::Weak folder;
        std::vector<FileNode::Weak> items;
    };

    struct Services {
        Defaults defaults;
        // The user's home folder, against which protected locations are judged.
        std::string home;
        std::function<void()> beep;

        // The application's settings, the user's home and the desktop's bell.
        static Services system();
    };

    static inline const QString alwaysExpandKey = QStringLiteral("dustmere.map.alwaysExpandSmallerItems");
    static constexpr int historyLimit = 100;

    explicit MapNavigator(Services services, QObject* parent = nullptr);

    // The application's navigator, made on first use.
    static MapNavigator& shared();
    static MapNavigator* create(QQmlEngine*, QJSEngine*);

    // --- State ---

    const MapHistory& history() const { return history_; }
    bool canGoBack() const { return history_.canGoBack(); }
    bool canGoForward() const { return history_.canGoForward(); }
    const std::optional<int>& smallerCount() const { return smallerCount_; }
    int smallerCountValue() const { return smallerCount_.value_or(0); }
    FileNode::Ptr smallerFolder() const { return smallerFolder_.lock(); }
    NodeRef smallerFolderRef() const { return smallerFolder(); }
    const std::optional<FocusKey>& focus() const { return focus_; }
    void setFocus(std::optional<FocusKey> focus);
    bool hasFocus() const { return focus_.has_value(); }
    FocusKey focusValue() const { return focus_.value_or(FocusKey()); }
    const std::optional<ListFilter>& listFilter() const { return listFilter_; }
    void setListFilter(std::optional<ListFilter> filter);
    // The item list's "Show All".
    Q_INVOKABLE void clearListFilter() { setListFilter(std::nullopt); }
    bool hasListFilter() const { return listFilter_.has_value(); }
    NodeRef listFilterFolder() const;
    // The filter's items that are still there, as NodeRefs.
    QVariantList listFilterItems() const;
    const ExpandedFolders& expanded() const { return expanded_; }
    bool showsInfo() const { return showsInfo_; }
    void setShowsInfo(bool shows);

    // Written by the map as the pointer and the keyboard focus move.
    FileNode::Ptr pointerNode() const { return pointerNode_.lock(); }
    void setPointerNode(const FileNode::Ptr& node) { pointerNode_ = node; }
    bool pointerIsOverMap() const { return pointerIsOverMap_; }
    void setPointerIsOverMap(bool over) { pointerIsOverMap_ = over; }
    FileNode::Ptr focusedNode() const { return focusedNode_.lock(); }
    void setFocusedNode(const FileNode::Ptr& node) { focusedNode_ = node; }
    // The folder being left upwards, to be focused in its parent.
    FileNode::Ptr focusAfterNavigation() const { return focusAfterNavigation_.lock(); }
    void setFocusAfterNavigation(const FileNode::Ptr& node) { focusAfterNavigation_ = node; }
    // The map's frame in the window's root coordinates; null until measured.
    QRectF canvasFrame() const { return canvasFrame_; }
    void setCanvasFrame(const QRectF& frame) { canvasFrame_ = frame; }
    // The point inside the map of the item under the pointer or focus.
    const std::optional<QPointF>& targetPoint() const { return targetPoint_; }
    void setTargetPoint(std::optional<QPointF> point) { targetPoint_ = point; }

    // --- Moving ---

    // Called whenever the folder shown changes, and when the results screen
    // is shown. A root other than the last one seen starts afresh.
    void folderChanged(const FileNode::Ptr& folder, const FileNode::Ptr& root);
    // The same with the model's folder and scan root.
    Q_INVOKABLE void folderShown(dustmere::app::AppModel* model);
    // The folder shown and how many of its smaller items are open.
    std::optional<MapPlace> currentPlace(const AppModel& model) const;
    // Shows a place: its folder, with its smaller items open or not.
    void apply(const MapPlace& place, AppModel& model);
    // The commands that QML calls take the model by pointer (the AppModel
    // singleton); without one they do nothing.
    Q_INVOKABLE void goBack(dustmere::app::AppModel* model);
    Q_INVOKABLE void goForward(dustmere::app::AppModel* model);
    // Opening and closing a folder's smaller items are places of their own:
    // Back closes what was opened.
    void openSmallerItems(const FileNode::Ptr& folder, int count, AppModel& model);
    Q_INVOKABLE void closeSmallerItems(dustmere::app::AppModel* model);

    // --- Always-expanded folders (kept in the settings) ---

    void setAlwaysExpand(const FileNode::Ptr& folder, bool on);
    bool isAlwaysExpanded(const FileNode::Ptr& folder) const;
    Q_INVOKABLE void setAlwaysExpand(const dustmere::app::NodeRef& folder, bool on);
    Q_INVOKABLE bool isAlwaysExpanded(const dustmere::app::NodeRef& folder) const;

    // --- Commands on the pointed or selected item ---

    // Under the pointer while it is over the map, else the keyboard focus;
    // each falls back on the other when its node is gone.
    FileNode::Ptr pointedItem() const;
    // Written by the results screen: the item list's selected row, and
    // whether the list has the keys (it was focused after the map and is
    // shown).
    void setListSelection(const FileNode::Ptr& node, bool listHasKeys);
    bool listHasKeys() const { return listHasKeys_; }
    // What Move to Trash… acts on: the list's selected row while the list has
    // the keys, else the pointed item. Never the map's item while the user
    // looks at a row of the list.
    FileNode::Ptr selectedItem() const;
    // Both beep when nothing is pointed at or selected; the map's refusals
    // become the model's alert.
    Q_INVOKABLE void collectPointedItem(dustmere::app::AppModel* model);
    Q_INVOKABLE void trashSelectedItem(dustmere::app::AppModel* model);

signals:
    void historyChanged();
    void smallerChanged();
    void focusChanged();
    void listFilterChanged();
    void expandedChanged();
    void showsInfoChanged();

private:
    enum class Step { back, forward };

    void step(AppModel& model, Step direction);
    void visit(const MapPlace& from, const MapPlace& to);
    void setSmaller(const FileNode::Ptr& folder, std::optional<int> count);
    // Clears the focus and the focused item together.
    void clearFocus();
    // Keeps the list filter only while it belongs to `folder`.
    void keepListFilterOf(const FileNode::Ptr& folder);
    // The item when the map lets it be collected or trashed; else nothing,
    // after the beep (no item) or the refusal's alert.
    FileNode::Ptr accepted(FileNode::Ptr item, AppModel& model);

    Services services_;
    StoredSettingsValue expandedSetting_;

    MapHistory history_;
    std::optional<int> smallerCount_;
    FileNode::Weak smallerFolder_;
    std::optional<FocusKey> focus_;
    std::optional<ListFilter> listFilter_;
    ExpandedFolders expanded_;
    bool showsInfo_ = false;
    FileNode::Weak pointerNode_;
    bool pointerIsOverMap_ = false;
    FileNode::Weak focusAfterNavigation_;
    FileNode::Weak focusedNode_;
    FileNode::Weak listSelection_;
    bool listHasKeys_ = false;
    QRectF canvasFrame_;
    std::optional<QPointF> targetPoint_;
    // The folder the navigator last settled on, and its smaller count then.
    FileNode::Weak lastFolder_;
    std::optional<int> lastSmaller_;
    FileNode::Weak lastRoot_;
    // The folder a history step is moving the model to: its change of
    // folder is the step itself, not a new visit.
    FileNode::Weak arriving_;
};

} // namespace dustmere::app
