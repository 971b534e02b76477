#include "base/PropertyList.h"

#include "PlistFixtures.h"

#include <gtest/gtest.h>

using namespace dustmere;

namespace {

const std::string infoXml = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<!-- <array><array><array> in a comment is no nesting -->
<dict>
  <key>CFBundleName</key><string>Code</string>
  <key>Count</key><integer>-3</integer>
  <key>Ratio</key><real>0.5</real>
  <key>Enabled</key><true/>
  <key>Built</key><date>2024-01-12T21:44:35Z</date>
  <key>Icon</key><data>AAEC</data>
  <key>Names</key><array><string>a</string><array/><dict/></array>
</dict>
</plist>
)";

} // namespace

TEST(PropertyList, XmlAndBinaryGiveTheSameValues) {
    const std::optional<PropertyList> xml = PropertyList::parse(infoXml);
    ASSERT_TRUE(xml);
    const std::optional<PropertyList> binary = PropertyList::parse(test::binaryPlist(infoXml));
    ASSERT_TRUE(binary);
    EXPECT_EQ(*xml, *binary);
    ASSERT_TRUE(xml->dictionary());
    EXPECT_EQ(*xml->find("CFBundleName")->string(), "Code");
    EXPECT_EQ(*xml->find("Count"), PropertyList(int64_t{-3}));
    EXPECT_EQ(*xml->find("Ratio"), PropertyList(0.5));
    EXPECT_EQ(*xml->find("Enabled"), PropertyList(true));
    EXPECT_EQ(*xml->find("Built"), PropertyList()); // dates and data are other values
    EXPECT_EQ(xml->find("Names")->array()->size(), 3u);
    EXPECT_EQ(xml->find("Missing"), nullptr);
    EXPECT_EQ(xml->find("Names")->find("a"), nullptr); // not a dictionary
}

TEST(PropertyList, DamagedInputIsRefused) {
    for (const std::string bytes :
         {std::string(), std::string("not a plist"), std::string("bplist00"), std::string("bplist00") + std::string(40, '\xFF'),
          infoXml.substr(0, infoXml.size() / 2), test::binaryPlist(infoXml).substr(0, 30)}) {
        EXPECT_FALSE(PropertyList::parse(bytes)) << bytes.size();
    }
}

TEST(PropertyList, DeepOrExplodingInputIsRefusedWithoutCrashing) {
    auto nestedXml = [](int depth) {
        std::string text = "<?xml version=\"1.0\"?><plist version=\"1.0\">";
        for (int i = 0; i < depth; ++i) {
            text += "<array>";
        }
        for (int i = 0; i < depth; ++i) {
            text += "</array>";
        }
        return text + "</plist>";
    };
    EXPECT_TRUE(PropertyList::parse(nestedXml(100)));
    EXPECT_FALSE(PropertyList::parse(nestedXml(PropertyList::maximumDepth + 1)));
    EXPECT_FALSE(PropertyList::parse(nestedXml(300'000))); // the library alone runs out of stack here

    // Binary: a chain of arrays, each holding the next; and a ladder of
    // arrays that each hold the next one twice (2^60 values when followed).
    EXPECT_TRUE(PropertyList::parse(test::binaryArrayChain(100, 1)));
    EXPECT_FALSE(PropertyList::parse(test::binaryArrayChain(300'000, 1)));
    EXPECT_FALSE(PropertyList::parse(test::binaryArrayChain(60, 2)));
}
