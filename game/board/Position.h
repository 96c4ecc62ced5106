#pragma once
// A settled position of a level as one compact value: the state of play that the turn rules
// read, written word by word by the components that own it (each contributes its own part, in
// scene order), with equality and a hash so that undo, the hint and the solver can keep and
// compare positions. Not a model of the rules: a position is only ever put back into the real
// level, which then plays on by its own rules.
//
// A capture is refused unless the level is settled: no turn open, input ready and unblocked,
// nothing buffered or queued on the bus, no scene change under way and no part busy (a fiend in
// flight, a platform travelling, a killed enemy not yet gone, an ending tile about to speak).
#include "engine/core/Result.h"

#include <glm/vec3.hpp>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class Engine;
class Component;
}

class Position {
public:
    const std::vector<std::int32_t>& words() const { return m_words; }
    std::vector<std::int32_t>& words() { return m_words; }
    // What is put back with the position but is not part of its value: when a check under way
    // comes due, how far a dialogue that reads itself out has got. Positions that differ only
    // there are the same position; play from either goes on as it went on from its own.
    const std::vector<std::int32_t>& aside() const { return m_aside; }
    std::vector<std::int32_t>& aside() { return m_aside; }
    std::size_t Hash() const;
    // How far the engine's random sequence had been drawn. Only presentation draws from it (a
    // sound's variation), so it is put back with the position but is not part of its value:
    // positions that differ only there are the same position.
    std::uint64_t randomDraws() const { return m_randomDraws; }
    void SetRandomDraws(std::uint64_t draws) { m_randomDraws = draws; }
    friend bool operator==(const Position& a, const Position& b) { return a.m_words == b.m_words; }

private:
    std::vector<std::int32_t> m_words;
    std::vector<std::int32_t> m_aside;
    std::uint64_t m_randomDraws = 0;
};

struct PositionHash {
    std::size_t operator()(const Position& p) const { return p.Hash(); }
};

class PositionWriter {
public:
    explicit PositionWriter(Position& into) : m_words(into.words()), m_aside(&into.aside()) {}
    void Int(std::int32_t value) { m_words.push_back(value); }
    void Bool(bool value) { m_words.push_back(value ? 1 : 0); }
    // A grid place: each axis rounded to the nearest whole tile.
    void Cell(glm::vec3 place);
    // Every bit of it (a time).
    void Double(double value);
    void Float(float value);
    // Writes what goes aside (Position::aside), in the same order as the words.
    PositionWriter Aside() const { return PositionWriter(m_aside ? *m_aside : m_words); }

private:
    explicit PositionWriter(std::vector<std::int32_t>& words) : m_words(words) {}
    std::vector<std::int32_t>& m_words;
    std::vector<std::int32_t>* m_aside = nullptr;
};

class PositionReader {
public:
    explicit PositionReader(const Position& from)
        : m_words(from.words()), m_aside(std::make_unique<PositionReader>(from.aside())) {}
    explicit PositionReader(const std::vector<std::int32_t>& words) : m_words(words) {}
    // Past the end reads 0 and marks the reader failed.
    std::int32_t Int();
    bool Bool() { return Int() != 0; }
    glm::vec3 Cell();
    double Double();
    float Float();
    // Reads what PositionWriter::Aside wrote.
    PositionReader& Aside() { return m_aside ? *m_aside : *this; }
    bool failed() const { return m_failed || (m_aside && m_aside->failed()); }
    bool atEnd() const { return m_next == m_words.size() && (!m_aside || m_aside->atEnd()); }

private:
    const std::vector<std::int32_t>& m_words;
    std::unique_ptr<PositionReader> m_aside;
    std::size_t m_next = 0;
    bool m_failed = false;
};

// What a component with turn state implements.
class IPositionPart {
public:
    virtual ~IPositionPart() = default;
    // Whether this component has state of its own to keep (an ordinary tile has none).
    virtual bool TakesPart() const { return true; }
    // Why no settled position can be taken now, or nullptr.
    virtual const char* BusyReason() const { return nullptr; }
    virtual void CapturePart(PositionWriter& out) const = 0;
    // Reads exactly what CapturePart wrote. Returns false and may leave the level half put back
    // when the level has gone past the position in a way that cannot be undone in place (a
    // broken floor whole again, a killed enemy alive): the caller loads the level afresh and
    // restores again.
    virtual bool RestorePart(PositionReader& in) = 0;
    // After every part has been read: what depends on where the others now are (a body finding
    // its tile, the camera catching up, the reach marks).
    virtual void FinishRestore() {}
    // Parts finish in rising order, scene order within one: the camera last, behind the hero.
    virtual int FinishOrder() const { return 0; }
};

// The components of the active scene and of the persistent one (where a level's dialogues
// outlive its reloads) that take part, in scene order. They are listed the first time the scene
// is seen (so ask once right after a load, before anything is destroyed); a part destroyed since
// reads as gone.
void NotePositionParts(engine::Engine& engine);

// The error's reason says why ("a turn is open"), in one line.
engine::Result<Position> CapturePosition(engine::Engine& engine);
// Why the level is not settled, or an empty string.
inline constexpr const char* kMessageShown = "a message is shown";
std::string UnsettledReason(engine::Engine& engine);
// Puts the position back into the level loaded now, outside any event delivery, also over a move
// that did not settle (the hero killed) while no scene has begun to load: the scene change it
// began is called off and the hero is back in play. Fails with a reason when
// the position is not of this level, or when this level cannot go back to it in place (then
// load it afresh and restore again): in that case the level is left half restored.
engine::Status RestorePosition(engine::Engine& engine, const Position& position);
