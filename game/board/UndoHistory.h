#pragma once
// Undo: the settled positions of the level being played, from its start, one a move. Taking
// back the last move puts the position before it back into the level (in place, or into a
// fresh load of the level when the level has gone past it: a killed enemy, a broken floor).
// A death can be taken back: while it plays out, and after the reload at the checkpoint, the
// first undo returns to the position before the fatal move. Leaving or finishing the level
// (another scene coming in) clears the history; a restart or a death's reload keeps it.
//
// A per-engine service that looks once a frame, after the components' late update: it records
// a new settled position, and carries out an undo asked for since (by the display's button, a
// key, a two-finger tap or a script), once nothing is under way.
#include "engine/core/Engine.h"
#include "game/board/Position.h"

#include <cstddef>
#include <optional>
#include <vector>

class UndoHistory : public engine::Service {
public:
    explicit UndoHistory(engine::Engine& engine);
    ~UndoHistory() override;

    // Every engine gets one after its first scene load (a process-wide hook, set once).
    static void Install();
    static UndoHistory& Of(engine::Engine& engine) { return engine.GetService<UndoHistory>(); }

    // Off: nothing is recorded and nothing undone (the solver's engines play without it).
    void SetEnabled(bool enabled);
    bool enabled() const { return m_enabled; }

    // Takes back the last move at the next look; several requests before it count as one.
    void RequestUndo() { m_undoRequested = m_enabled; }
    bool undoPending() const { return m_undoRequested || m_pendingRestore.has_value(); }

    // Moves made since the level was chosen (Board::MoveTaken: every step and every tap taken,
    // the last one onto the ending tile too; through deaths and restarts), less those taken
    // back: an undo goes back to the count at the position it puts back.
    std::size_t Moves() const { return m_moves; }
    // The settled position the hero stands in, or the last one before what is under way.
    const Position* Latest() const { return m_history.empty() ? nullptr : &m_history.back().position; }

    // Notices a scene come in (another level or the end of this one: the history and the count
    // start afresh) before anything of the frame asks; the frame's look does it too.
    void FollowScene();
    // The look of a frame (public for tests that step by hand).
    void Look();

private:
    struct Entry {
        Position position;
        std::size_t moves;   // made when it was reached
    };
    void Undo();
    void OnTurnsEnded() { m_dirty = true; }
    void OnMoveTaken() { ++m_moves; }
    void OnLevelEnded() { m_finished = true; }
    void PutBack(const Entry& entry);
    void Reload();

    engine::Engine& m_engine;
    bool m_enabled = true;
    std::vector<Entry> m_history;
    std::size_t m_moves = 0;
    bool m_finished = false;   // the level has ended: nothing more is recorded or undone
    bool m_fresh = false;      // a scene has come in and not been looked at yet
    const engine::Scene* m_scene = nullptr;   // compared only, never followed
    int m_buildIndex = -1;
    // Something may have changed since the last capture (turns ended, a touch): a settled frame
    // after that is captured once; the frames after it cost nothing.
    bool m_dirty = true;
    bool m_undoRequested = false;
    std::optional<Entry> m_pendingRestore;   // for the next load of this level
};
