// The grid's cell table: every cell kept finds its number and no other cell finds one, the
// first number kept for a cell stays, and the dense box built over a compact level answers the
// same as the table, through inserts inside it and one outside that drops it.
#include "game/grid/CellIndex.h"

#include <gtest/gtest.h>

#include <map>
#include <tuple>
#include <vector>

namespace {

using Kept = std::map<std::tuple<int, int, int>, std::int32_t>;

void ExpectAnswers(const CellIndex& index, const Kept& kept, glm::ivec3 low, glm::ivec3 high) {
    for (int y = low.y; y <= high.y; ++y)
        for (int z = low.z; z <= high.z; ++z)
            for (int x = low.x; x <= high.x; ++x) {
                auto it = kept.find({x, y, z});
                EXPECT_EQ(index.Find({x, y, z}), it == kept.end() ? CellIndex::kNone : it->second)
                    << x << ", " << y << ", " << z;
            }
}

TEST(CellIndexTest, FindsWhatWasKeptAndNothingElse) {
    CellIndex index;
    EXPECT_EQ(index.Find({0, 0, 0}), CellIndex::kNone);
    Kept kept;
    std::int32_t next = 0;
    // Negative coordinates and a checkerboard with holes, enough to grow the table a few times.
    for (int z = -9; z <= 9; ++z)
        for (int x = -9; x <= 9; ++x)
            if ((x + z) % 3 != 0) {
                kept[{x, (x * z) % 2, z}] = next;
                EXPECT_EQ(index.Insert({x, (x * z) % 2, z}, next), next);
                ++next;
            }
    EXPECT_EQ(index.size(), kept.size());
    EXPECT_EQ(index.Insert({1, 1, 1}, 999), kept.at({1, 1, 1})) << "the first number kept for a cell stays";
    EXPECT_EQ(index.size(), kept.size());
    ExpectAnswers(index, kept, {-11, -1, -11}, {11, 2, 11});

    index.Compact();
    ExpectAnswers(index, kept, {-11, -1, -11}, {11, 2, 11});
    index.Insert({0, 1, 0}, next);   // inside the box
    kept[{0, 1, 0}] = next++;
    ExpectAnswers(index, kept, {-11, -1, -11}, {11, 2, 11});
    index.Insert({40, 0, -40}, next);   // outside it
    kept[{40, 0, -40}] = next++;
    ExpectAnswers(index, kept, {-11, -1, -11}, {11, 2, 11});
    EXPECT_EQ(index.Find({40, 0, -40}), kept.at({40, 0, -40}));

    index.Clear();
    EXPECT_EQ(index.size(), 0u);
    EXPECT_EQ(index.Find({1, 1, 1}), CellIndex::kNone);
}

TEST(CellIndexTest, ASparseLevelAnswersTheSameAfterCompact) {
    CellIndex index;
    Kept kept;
    const std::vector<glm::ivec3> cells = {{0, 0, 0}, {500, 0, 0}, {0, 300, 0}, {0, 0, -700}, {1, 0, 0}};
    for (std::size_t i = 0; i < cells.size(); ++i) {
        index.Insert(cells[i], static_cast<std::int32_t>(i));
        kept[{cells[i].x, cells[i].y, cells[i].z}] = static_cast<std::int32_t>(i);
    }
    index.Compact();
    for (const auto& [cell, number] : kept)
        EXPECT_EQ(index.Find({std::get<0>(cell), std::get<1>(cell), std::get<2>(cell)}), number);
    EXPECT_EQ(index.Find({2, 0, 0}), CellIndex::kNone);
    EXPECT_EQ(index.Find({499, 0, 0}), CellIndex::kNone);
}

}  // namespace
