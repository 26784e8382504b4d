// The callsign index of the aircraft database, held against an ordered map
// through inserts and erases that make long probe runs wrap around the table
// and grow it.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <random>
#include <string>

#include "model/PYMAircraft.h"
#include "model/TargetIndex.h"

namespace {

struct Entry {
    PYMAircraft* target = nullptr;
    int value = 0;
};

TEST(TargetIndexTest, FindsWhatAMapFinds)
{
    TargetIndex<Entry> index;
    std::map<std::string, std::unique_ptr<PYMAircraft>> targets;
    std::map<std::string, int> expected;
    std::mt19937 random(7);
    // Few names, so that most steps find or erase one that is there, and
    // runs of neighbouring slots form and break up again.
    for (int step = 0; step < 40000; ++step) {
        const std::string callsign = "C" + std::to_string(random() % 300);
        if (random() % 3 == 0) {
            index.Erase(callsign);
            expected.erase(callsign);
            targets.erase(callsign);
        } else if (Entry* found = index.Find(callsign)) {
            found->value = step;
            expected[callsign] = step;
        } else {
            auto& target = targets[callsign];
            target = std::make_unique<PYMAircraft>(callsign);
            index.Insert(callsign, Entry{target.get(), step});
            expected[callsign] = step;
        }
        if (step % 97 != 0)
            continue;
        ASSERT_EQ(index.Size(), expected.size()) << "at step " << step;
        for (int name = 0; name < 300; ++name) {
            const std::string other = "C" + std::to_string(name);
            const Entry* found = index.Find(other);
            auto wanted = expected.find(other);
            ASSERT_EQ(found != nullptr, wanted != expected.end()) << other << " at step " << step;
            if (found != nullptr) {
                EXPECT_EQ(found->value, wanted->second) << other << " at step " << step;
                EXPECT_EQ(found->target->GetCallsign(), other);
            }
        }
    }
    index.Clear();
    EXPECT_EQ(index.Find("C1"), nullptr);
    EXPECT_EQ(index.Size(), 0U);
}

}  // namespace
