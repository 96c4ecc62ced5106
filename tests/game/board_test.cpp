// The board: its input gate's holds, the turn, the tiles by cell, the tap interface and the
// counters' changes, each asked directly.
#include "game/board/Board.h"

#include "engine/content/BuildList.h"
#include "game/board/ITappable.h"
#include "game/grid/Tile.h"
#include "support/HeroWorld.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using H = InputHold;

// An empty component that serves only as an identity: the gate and the turns tell holders apart by
// their pointer.
class Holder : public engine::Component {
public:
    template <class F>
    void Fields(F&) {}
};

class BoardTest : public HeroWorld {
protected:
    Board& board() { return Board::Current(); }
    InputGate& gate() { return board().Gate(); }
    Holder& MakeHolder(const char* name) { return engine().CreateObject(name).AddComponent<Holder>(); }
};

TEST_F(BoardTest, EachHoldIsGivenBackByItsOwnHolderAndOnlyThatOne) {
    Holder& menu = MakeHolder("menu");
    Holder& dialogue = MakeHolder("dialogue");
    EXPECT_TRUE(gate().IsOpen());
    // Two calls, yet the single release further down opens this hold again. A HoldOnce that
    // counted its calls would leave "menu" behind there.
    gate().HoldOnce(H::Menu, &menu);
    gate().HoldOnce(H::Menu, &menu);   // on or off: once
    gate().Hold(H::Dialogue, &dialogue);
    EXPECT_EQ(gate().Describe(), "menu dialogue");
    EXPECT_TRUE(gate().Drops());

    // A release must match both the kind and the holder. Here the kind is held, but by another;
    // the next call names a kind that nobody holds. Neither changes the gate.
    gate().Release(H::Dialogue, &menu);   // not the menu's to give back
    gate().Release(H::Turn, &dialogue);   // not held at all
    EXPECT_EQ(gate().Describe(), "menu dialogue");
    gate().Release(H::Menu, &menu);
    EXPECT_EQ(gate().Describe(), "dialogue");
    EXPECT_TRUE(gate().HeldOnlyBy(H::Dialogue));
    gate().Release(H::Dialogue, &dialogue);
    EXPECT_TRUE(gate().IsOpen());
    EXPECT_FALSE(gate().HeldOnlyBy(H::Dialogue)) << "an open gate is held by nothing";
}

TEST_F(BoardTest, ADestroyedHolderLeavesTheGateAndAnAnonymousHoldLastsUntilGivenBack) {
    Holder& shot = MakeHolder("shot");
    gate().Hold(H::Shot, &shot);
    // A null holder has no object whose end could lift the hold, so it goes only by a matching
    // release, again with null.
    gate().Hold(H::Turn, nullptr);
    engine::Destroy(&shot.gameObject());
    Step();
    EXPECT_EQ(gate().Describe(), "turn");
    EXPECT_FALSE(gate().Drops()) << "a turn keeps touches waiting";
    gate().Release(H::Turn, nullptr);
    EXPECT_TRUE(gate().IsOpen());
}

TEST_F(BoardTest, OnlyDroppingHoldsCountAsDropsWhenTaken) {
    // The count is a running total, so the checks compare with its value at the start and not with
    // zero.
    const auto before = gate().DropCount();
    gate().Hold(H::Turn, nullptr);
    gate().Hold(H::Step, nullptr);
    EXPECT_EQ(gate().DropCount(), before);
    // Each of these four kinds adds one as it is taken, giving before + 4; the turn and the step
    // above added nothing.
    for (H h : {H::Menu, H::Dialogue, H::Shot, H::Death}) gate().Hold(h, nullptr);
    EXPECT_EQ(gate().DropCount(), before + 4);
    EXPECT_EQ(gate().Describe(), "turn step menu dialogue shot death");
    // Lifts all six holds at once, without naming a kind or a holder.
    gate().Clear();
    EXPECT_TRUE(gate().IsOpen());
}

// Counts the signals for the end of all turns. The observer is bound anew for the removal, so
// Remove has to match it by object and method, not by identity.
class EndsCounter : public engine::Component {
public:
    void OnEnable() override { Board::Current().AllTurnsEnded.Add(Observer::Bind<&EndsCounter::Ended>(this)); }
    void OnDisable() override { Board::Current().AllTurnsEnded.Remove(Observer::Bind<&EndsCounter::Ended>(this)); }
    void Ended() { ++ends; }
    template <class F>
    void Fields(F&) {}
    int ends = 0;

private:
    using Observer = BoardSignal<>::Observer;
};

TEST_F(BoardTest, TheLastOpenTurnToEndTellsTheObserversAndOpensTheTurnHold) {
    auto& counter = engine().CreateObject("ends").AddComponent<EndsCounter>();
    Holder& lever = MakeHolder("lever");
    // Two turns are open for two different holders, but the gate shows a single "turn" hold that
    // lasts until both have ended.
    board().BeginTurn(&lever);
    board().BeginTurn(nullptr);
    EXPECT_EQ(gate().Describe(), "turn");
    board().EndTurn(&lever);
    EXPECT_EQ(counter.ends, 0);
    // The lever's one turn has already ended. Were this call to close the anonymous turn instead,
    // the signal would come too early.
    board().EndTurn(&lever);   // none of its own open: changes nothing
    EXPECT_TRUE(board().HasOpenTurns());
    board().EndTurn(nullptr);
    EXPECT_EQ(counter.ends, 1);
    EXPECT_EQ(log.Count("All Turns Ended"), 1);
    EXPECT_TRUE(gate().IsOpen());

    // The hero's step holds "turn" until the turns it sets off end, and "step" until it ends.
    board().BeginHeroStep(&lever);
    EXPECT_EQ(gate().Describe(), "turn step");
    // Gives back only the step. The turn hold stays and is lifted by the end of the turn opened
    // next, which brings the count of signals to 2.
    gate().Release(H::Step, &lever);
    board().BeginTurn(&lever);
    board().EndTurn(&lever);
    EXPECT_TRUE(gate().IsOpen());
    EXPECT_EQ(counter.ends, 2);
}

TEST_F(BoardTest, CellsHoldTilesHolesOrNothingAndFollowAMovedTile) {
    Tile& floor = AddTile({0, 0, 0});
    Tile& deep = AddTile({0, -3, 0});
    Tile& far = AddTile({3, 0, 0});
    Tile& hole = AddTile({0, 0, 2});
    AddTile({1, 0, 0}).gameObject().SetActive(false);   // fills nothing
    // A destroyed tile leaves its cell marked as NotATile, while the cell of the inactive tile
    // reads as Nothing, the same as one that was never filled.
    engine::Destroy(&hole);
    Step();

    EXPECT_EQ(board().At({0, 0, 0}).tile, &floor);
    EXPECT_EQ(board().At({0, 0, 2}).what, Board::Sighting::NotATile);
    EXPECT_EQ(board().At({1, 0, 0}).what, Board::Sighting::Nothing);
    EXPECT_EQ(board().At({5, 5, 5}).what, Board::Sighting::Nothing);

    EXPECT_EQ(board().Below({0, 0.5f, 0}).tile, &floor) << "on its top";
    EXPECT_EQ(board().Below({0, 3.0f, 0}).tile, &floor) << "high above it";
    // The search starts from the tile's top at 0.5: a point at 0.2 is already below it, so the
    // floor is passed over and the tile at -3 is found.
    EXPECT_EQ(board().Below({0, 0.2f, 0}).tile, &deep) << "inside it: the next one down";
    EXPECT_EQ(board().Below({0, -4.0f, 0}).what, Board::Sighting::Nothing);

    // Lines pass over gaps and inactive tiles, each nearest first, up to the reach.
    EXPECT_EQ(board().TilesInReach({0, 0, 0}, 3), (std::vector<Tile*>{&far}));
    // The far tile is exactly 3 cells away, so a reach of 3 includes it and 2 does not. The deep
    // tile is also 3 away, but straight down, and is not listed: the lines run level. The tile in
    // the starting cell is left out too.
    EXPECT_EQ(board().TilesInReach({0, 0, 0}, 2), std::vector<Tile*>{});

    far.transform().SetPosition({0, 0, -1});
    // The transform was set directly, so the board is told before its cells are asked again. The
    // cell left behind then reads as Nothing, not as a hole.
    board().TilesMoved();
    EXPECT_EQ(board().At({0, 0, -1}).tile, &far);
    EXPECT_EQ(board().At({3, 0, 0}).what, Board::Sighting::Nothing);
    EXPECT_EQ(board().TilesInReach({0, 0, 0}, 1), (std::vector<Tile*>{&far}));
}

// Writes its name down before answering, so the journal shows the ones that were asked and refused
// as well as the one that took the tap. The journal pointer must be set before the first tap.
class Tappable : public engine::Component, public ITappable {
public:
    bool Tap() override {
        journal->push_back(name);
        return takes;
    }
    template <class F>
    void Fields(F&) {}
    std::vector<std::string>* journal = nullptr;
    std::string name;
    bool takes = false;
};

TEST_F(BoardTest, ATapGoesToTheTappablesInComponentOrderUntilOneTakesIt) {
    std::vector<std::string> journal;
    engine::GameObject& object = engine().CreateObject("sign and lever");
    // The third would take the tap too, so its absence from the journal shows that the asking
    // stops at the second.
    for (auto [name, takes] : {std::pair{"first", false}, std::pair{"second", true}, std::pair{"third", true}}) {
        auto& t = object.AddComponent<Tappable>();
        t.journal = &journal;
        t.name = name;
        t.takes = takes;
    }
    EXPECT_TRUE(board().Act(object));
    EXPECT_EQ(journal, (std::vector<std::string>{"first", "second"}));
    EXPECT_FALSE(board().Act(engine().CreateObject("nothing to tap")));
}

TEST_F(BoardTest, CountersKeepWhatTheirChangesLeftShowing) {
    EXPECT_FALSE(board().CounterState(Counter::Arrows).count);
    // The number and the panel change separately. Show sets 2 and opens the panel; Keep then sets
    // 1 and leaves it open. The 0 passed along with Hide is not stored, so the charges still read
    // 3.
    board().ChangeCounter(Counter::Arrows, 2, CounterPanel::Show);
    board().ChangeCounter(Counter::Arrows, 1, CounterPanel::Keep);
    board().ChangeCounter(Counter::Charges, 3, CounterPanel::Show);
    board().ChangeCounter(Counter::Charges, 0, CounterPanel::Hide);
    EXPECT_EQ(board().CounterState(Counter::Arrows).count, 1);
    EXPECT_EQ(board().CounterState(Counter::Arrows).shown, true);
    EXPECT_EQ(board().CounterState(Counter::Charges).count, 3) << "hiding leaves the last count shown";
    EXPECT_EQ(board().CounterState(Counter::Charges).shown, false);
    // Starting a new play clears what the changes above left, even though nothing else has touched
    // the counters.
    board().BeginPlay();
    EXPECT_FALSE(board().CounterState(Counter::Charges).shown) << "a new play starts with none";
}

class ShippedBoardTest : public EngineTest {};

TEST_F(ShippedBoardTest, EveryShippedLevelKeepsItsBuiltGridAndItsTilesStandInTheirCells) {
    ASSERT_TRUE(engine::LoadBuildList(engine()));
    const auto& list = engine().buildList();
    int levels = 0;
    // Starts at 1 to skip the menu, which is no level and is not held to having a grid.
    for (int i = 1; i < static_cast<int>(list.size()); ++i) {   // the main menu first, then levels
        SCOPED_TRACE(list[static_cast<std::size_t>(i)].path);
        ASSERT_TRUE(engine().LoadScene(i));
        Step();
        ++levels;
        const Board& board = Board::Current();
        const LevelGrid* built = board.BuiltGrid();
        ASSERT_NE(built, nullptr);
        // Without this check a level with an empty grid would pass, as the loop below would have
        // nothing to look at.
        ASSERT_FALSE(built->Cells().empty());
        for (const glm::ivec3& cell : built->Cells()) {
            // Checks both directions: the cell must lead to a tile, and that tile must give the
            // same cell back. A tile filed under one cell but standing in another fails the second
            // check.
            const Board::Sighting seen = board.At(cell);
            ASSERT_NE(seen.tile, nullptr) << CellText(cell);
            EXPECT_EQ(board.CellOfTile(*seen.tile), cell);
        }
    }
    // A build list holding only the menu would skip the whole loop, so at least one level must
    // have been visited.
    EXPECT_GT(levels, 0);
}

}  // namespace
