#pragma once

#include <QAccessibleObject>
#include <QPointer>
#include <QString>
#include <QStringList>

namespace dustmere::app {

class DiskMapCanvasItem;

// The disk map as assistive technology sees it: a graphic named after the
// folder it shows, whose value is the focused item and whose description adds
// how to move. Its actions are the standard ones (press opens the focused or
// hovered item, increase and decrease step to the next and previous one) and
// three named ones, offered with their keys: "Add to Collector" (the pointed
// item), "Enclosing Folder" and "Back". While a scan is live the map is
// inert and offers none.
class MapAccessible : public QAccessibleObject, public QAccessibleActionInterface {
public:
    static inline const QString addToCollectorAction = QStringLiteral("Add to Collector");
    static inline const QString enclosingFolderAction = QStringLiteral("Enclosing Folder");
    static inline const QString backAction = QStringLiteral("Back");

    explicit MapAccessible(DiskMapCanvasItem* item);

    // The factory QAccessible asks: this interface for a DiskMapCanvasItem.
    static QAccessibleInterface* create(const QString& className, QObject* object);

    // --- QAccessibleInterface ---
    QWindow* window() const override;
    QAccessibleInterface* parent() const override;
    QAccessibleInterface* child(int index) const override;
    int childCount() const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QString text(QAccessible::Text kind) const override;
    QAccessible::Role role() const override;
    QAccessible::State state() const override;
    QRect rect() const override;
    void* interface_cast(QAccessible::InterfaceType type) override;

    // --- QAccessibleActionInterface ---
    QStringList actionNames() const override;
    QString localizedActionName(const QString& name) const override;
    QString localizedActionDescription(const QString& name) const override;
    void doAction(const QString& name) override;
    QStringList keyBindingsForAction(const QString& name) const override;

private:
    DiskMapCanvasItem* item() const;
    bool isLive() const;

    QPointer<DiskMapCanvasItem> item_;
};

} // namespace dustmere::app
