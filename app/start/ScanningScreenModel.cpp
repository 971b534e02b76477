/*
 * Hands the scanning screen the partial tree and title held by the application model. Values are
 * read through on request and not kept; the model's two signals are relayed under this object's
 * own. Without a model the tree is an empty NodeRef.
 */
#include "start/ScanningScreenModel.h"

#include "core/AppModel.h"
#include "core/Follow.h"
#include "core/TextTables.h"

namespace dustmere::app {

void ScanningScreenModel::setModel(AppModel* model) {
    if (!follow(model_, model, this, [this] {
            connect(model_, &AppModel::liveTreeChanged, this, &ScanningScreenModel::liveTreeChanged);
            connect(model_, &AppModel::scanRootNameChanged, this, &ScanningScreenModel::titleChanged);
        })) {
        return;
    }
    emit modelChanged();
    emit liveTreeChanged();
    emit titleChanged();
}

NodeRef ScanningScreenModel::liveTree() const { return model_ ? NodeRef(model_->liveTree()) : NodeRef(); }

bool ScanningScreenModel::hasLiveTree() const { return model_ && model_->hasLiveTree(); }

// Without a model the name is empty and the quotes of the title enclose nothing.
QString ScanningScreenModel::title() const {
    return localizedText("Scanning “%@”", {model_ ? model_->scanRootName().toStdString() : std::string()});
}

} // namespace dustmere::app
