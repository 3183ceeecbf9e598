// The table of CDU keys that the web server, the key datarefs, the gauge and the bezel image read:
// every road names one key once, and every key does one thing.
#include "cdu/CduKeys.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

using VorlundQ8::CduKey;
using VorlundQ8::cduKeys;

TEST(CduKeyTable, EachPathNameAndLabelIsOneKeyAndEachKeyDoesOneThing) {
    std::set<std::string> paths, names, labels;
    std::set<std::size_t> pollPositions;
    for (const CduKey& key : cduKeys()) {
        EXPECT_TRUE(paths.insert(key.webPath).second) << key.webPath;
        EXPECT_TRUE(names.insert(key.datarefName).second) << key.datarefName;
        EXPECT_TRUE(labels.insert(key.bezelLabel).second) << key.bezelLabel;
        EXPECT_LT(key.pollPosition, cduKeys().size()) << key.datarefName;
        EXPECT_TRUE(pollPositions.insert(key.pollPosition).second) << key.datarefName;
        EXPECT_NE(key.operation == nullptr, std::string(key.typed).empty()) << key.datarefName;
        EXPECT_LT(key.box.left, key.box.right) << key.bezelLabel;
        EXPECT_LT(key.box.bottom, key.box.top) << key.bezelLabel;
    }
    for (const CduKey& key : cduKeys())
        for (const CduKey& other : cduKeys())
            if (&key != &other) {
                EXPECT_FALSE(key.box.left < other.box.right && other.box.left < key.box.right &&
                             key.box.bottom < other.box.top && other.box.bottom < key.box.top)
                    << key.bezelLabel << " overlaps " << other.bezelLabel;
            }
}
