/*
 * Checks how the number of scan errors, their paths and the access already granted turn into
 * advice: nothing, granting full disk access, or turning to an administrator.
 */
#include "scan/FullDiskAccessAdvisor.h"
#include "scan/ScanResult.h"

#include "TestHome.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace dustmere;
using Advice = FullDiskAccessAdvisor::Advice;

TEST(FullDiskAccessAdvisor, AdvisesFromTheCountAndThePlacesOfTheErrors) {
    struct Case {
        int64_t count;
        std::vector<std::string> paths;
        bool hasAccess;
        Advice advice;
    };
    // A count of 0 gives no advice whatever the paths say, and access already granted leaves only
    // the administrator. Otherwise one path in a protected place is enough, even behind /opt/x as
    // in the last row. /Users/annex shows that the home is matched by whole components.
    const std::vector<Case> cases{
        {0, {"/Users/ann/Library/Mail"}, false, Advice::none()},
        {5, {}, false, Advice::needsAdministrator(5)},
        {5, {}, true, Advice::needsAdministrator(5)},
        {1, {"/Users/ann/Pictures/Photos Library.photoslibrary"}, false, Advice::grantFullDiskAccess()},
        {1, {"/Users/ann"}, false, Advice::grantFullDiskAccess()},
        {1, {"/private/var/db/ConfigurationProfiles"}, false, Advice::needsAdministrator(1)},
        {1, {"/Users/bob/Library/Mail"}, false, Advice::grantFullDiskAccess()},
        {1, {"/Volumes/Backup/.Trash"}, false, Advice::grantFullDiskAccess()},
        {1, {"/Users/annex"}, false, Advice::needsAdministrator(1)},
        {1, {"/users/ann/x"}, false, Advice::needsAdministrator(1)}, // exact case
        {300, {"/Users/ann/Documents"}, true, Advice::needsAdministrator(300)},
        {300, {"/opt/x", "/Users/ann/Documents"}, false, Advice::grantFullDiskAccess()},
    };
    for (const Case& c : cases) {
        // A trailing slash on the home must not change the advice.
        for (const char* home : {"/Users/ann", "/Users/ann/"}) {
            EXPECT_EQ(FullDiskAccessAdvisor::advice(c.count, c.paths, c.hasAccess, home), c.advice)
                << c.count << " " << (c.paths.empty() ? "" : c.paths.front()) << " home " << home;
        }
    }
}

TEST(FullDiskAccessAdvisor, OnLinuxTheAdviceIsNothingOrAnAdministrator) {
    const std::string home = test::currentTestHome().home().string();
    // The probe reports access here, so even an error inside the home leads to the administrator.
    const bool access = FullDiskAccessAdvisor::probeProtectedFolders(home);
    EXPECT_TRUE(access);
    EXPECT_EQ(FullDiskAccessAdvisor::advice(2, {home + "/private"}, access, home), Advice::needsAdministrator(2));
    EXPECT_EQ(FullDiskAccessAdvisor::advice(0, {}, access, home), Advice::none());

    // This question goes by the error paths alone, with no access flag, so the home's Library/Mail
    // still counts as protected.
    ScanResult result;
    result.errorCount = 1;
    result.errorPaths = {home + "/Library/Mail"};
    EXPECT_TRUE(result.errorsInProtectedFolders());
    result.errorPaths = {"/var/lib/private"};
    EXPECT_FALSE(result.errorsInProtectedFolders());
}
