/*
 * Asks FullDiskAccessAdvisor about the errors, passing the count too because errorPaths holds only
 * the first 200.
 */
#include "scan/ScanResult.h"

#include "base/UserDirectories.h"
#include "scan/FullDiskAccessAdvisor.h"

namespace dustmere {

bool ScanResult::errorsInProtectedFolders() const {
    return FullDiskAccessAdvisor::errorsInProtectedFolders(errorCount, errorPaths, homeDirectory());
}

} // namespace dustmere
