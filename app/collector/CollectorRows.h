#pragma once

#include "collector/CollectorBin.h"

#include <QAbstractListModel>
#include <QPointer>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace dustmere::app {

class AppModel;

// The Collector's entries, all of them or those of one origin, in the
// Collector's order, as a list whose rows are made only when a view asks for
// them: a Collector of 10,000 entries costs a view the rows it shows, and a
// change of the Collector only the rows it added or took out.
//
// Each row is one value (a map or a gadget), the role "modelData", so a
// delegate reads it as it would an item of a plain list.
class CollectorRows : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the Collector's models")

public:
    // What a view shows of an entry.
    using MakeRow = std::function<QVariant(const CollectorBin::Entry&)>;

    CollectorRows(std::optional<std::string> origin, MakeRow makeRow, QObject* parent = nullptr);

    // Follows this model's Collector; none empties the list.
    void setApp(AppModel* app);
    // What the rows show changed though the entries did not: views read
    // the rows they show again.
    void rowsChanged();

    size_t size() const { return rows_.size(); }
    const CollectorBin::Entry& entry(size_t row) const { return shown_->entries()[rows_.at(row)]; }
    QVariant row(size_t index) const { return makeRow_(entry(index)); }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    // Brings the list to the Collector with the fewest changes a view can
    // follow: entries taken out, entries added at the end, or all anew.
    void sync();
    std::vector<uint32_t> rowsOf(const CollectorBin& collector) const;

    std::optional<std::string> origin_;
    MakeRow makeRow_;
    QPointer<AppModel> app_;
    // The Collector the rows show, and where each row's entry is in it.
    std::shared_ptr<const CollectorBin> shown_ = std::make_shared<const CollectorBin>();
    std::vector<uint32_t> rows_;
};

} // namespace dustmere::app
