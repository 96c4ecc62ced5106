/*
 * Supplies the fixture and sample types for tests that read, write and compare content.
 * Serialisable types have a Fields template that hands names and members to the visitor it is
 * given, so the visitor decides which way data flows. ContentTest registers the types, points
 * QUENVALE_CONTENT_DIR at its own folder and undoes that afterwards. Its engine member is built
 * before the constructor body runs, so registration and the folder come only after the engine
 * exists.
 */
#pragma once
// A headless engine over a content folder of its own (a fresh temporary folder that the test
// writes files into), with the engine's types and a few probe types registered.
#include "engine/content/ContentPath.h"
#include "engine/content/EngineTypes.h"
#include "engine/content/Fields.h"
#include "engine/content/TypeRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace content_test {

enum class Colour : std::int32_t { Red = 0, Green = 1, Blue = 5 };
enum class Plain : std::uint8_t { A, B, C };

}  // namespace content_test

// A specialisation has to sit outside content_test, in a scope that encloses engine, and before
// anything uses EnumNames for Colour. That is why the namespace is closed and reopened around it.
template <>
struct engine::EnumNames<content_test::Colour> {
    static constexpr std::pair<content_test::Colour, std::string_view> values[] = {
        {content_test::Colour::Red, "Red"}, {content_test::Colour::Green, "Green"}, {content_test::Colour::Blue, "Blue"}};
};

namespace content_test {

struct Inner {
    int count = 0;
    std::string label;
    std::vector<float> weights;
    template <class F>
    void Fields(F& f) {
        f("count", count);
        f("label", label);
        f("weights", weights);
    }
    friend bool operator==(const Inner&, const Inner&) = default;
};

// Every value field type (no references).
struct Values {
    bool b = false;
    std::int8_t i8 = 0;
    std::uint16_t u16 = 0;
    int i = 0;
    std::int64_t i64 = 0;
    std::uint64_t u64 = 0;
    float x = 0;
    double d = 0;
    std::string s;
    Colour colour = Colour::Red;
    Plain plain = Plain::A;
    glm::vec2 v2{0.0f};
    glm::vec3 v3{0.0f};
    glm::vec4 v4{0.0f};
    glm::ivec3 iv3{0};
    // GLM takes w first here, so this is the identity rotation rather than an all-zero quaternion.
    glm::quat q{1.0f, 0.0f, 0.0f, 0.0f};
    engine::LayerMask mask;
    std::vector<int> ints;
    std::vector<bool> flags;
    std::vector<std::string> names;
    std::vector<Inner> inners;
    std::map<std::string, float> table;
    Inner inner;

    template <class F>
    void Fields(F& f) {
        f("b", b);
        f("i8", i8);
        f("u16", u16);
        f("i", i);
        f("i64", i64);
        f("u64", u64);
        f("x", x);
        f("d", d);
        f("s", s);
        f("colour", colour);
        f("plain", plain);
        f("v2", v2);
        f("v3", v3);
        f("v4", v4);
        f("iv3", iv3);
        f("q", q);
        f("mask", mask);
        f("ints", ints);
        f("flags", flags);
        f("names", names);
        f("inners", inners);
        f("table", table);
        f("inner", inner);
    }
    // Written by hand, so a new member must be added here as well as to Fields, or a lost value
    // would go unnoticed. Floats are compared exactly, and a NaN makes even a copy unequal.
    friend bool operator==(const Values& a, const Values& b) {
        return a.b == b.b && a.i8 == b.i8 && a.u16 == b.u16 && a.i == b.i && a.i64 == b.i64 && a.u64 == b.u64 &&
               a.x == b.x && a.d == b.d && a.s == b.s && a.colour == b.colour && a.plain == b.plain && a.v2 == b.v2 &&
               a.v3 == b.v3 && a.v4 == b.v4 && a.iv3 == b.iv3 && a.q == b.q && a.mask.value == b.mask.value &&
               a.ints == b.ints && a.flags == b.flags && a.names == b.names && a.inners == b.inners &&
               a.table == b.table && a.inner == b.inner;
    }
};

// An interface that a component implements (references to it find the component).
class IPing {
public:
    virtual ~IPing() = default;
    virtual int Ping() const = 0;
};

class Pinger : public engine::Component, public IPing {
public:
    int Ping() const override { return m_Answer; }
    int m_Answer = 7;
    template <class F>
    void Fields(F& f) {
        f("m_Answer", m_Answer);
    }
};

// A data asset: its current value starts at the authored one when it is loaded.
class Counter : public engine::Object {
public:
    int m_Start = 0;
    // Starts at -1 so that an asset whose OnLoaded has not run differs from one loaded with
    // m_Start at 0. Neither value nor loads is in Fields.
    int value = -1;
    int loads = 0;
    template <class F>
    void Fields(F& f) {
        f("m_Start", m_Start);
    }
    void OnLoaded() {
        value = m_Start;
        ++loads;
    }
};

// A data asset that refers to another.
class Pair : public engine::Object {
public:
    engine::Ref<Counter> m_First;
    engine::Ref<Pair> m_Other;
    template <class F>
    void Fields(F& f) {
        f("m_First", m_First);
        f("m_Other", m_Other);
    }
};

// Values plus every kind of reference; records what it saw when it woke.
class Probe : public engine::Component {
public:
    Values m_Values;
    int m_Number = 0;
    engine::Ref<engine::GameObject> m_Object;
    engine::Ref<engine::Transform> m_Transform;
    engine::Ref<Probe> m_Probe;
    engine::Ref<IPing> m_Ping;
    engine::Ref<Counter> m_Counter;
    engine::Ref<engine::GameObject> m_Template;
    std::vector<engine::Ref<engine::GameObject>> m_Objects;

    template <class F>
    void Fields(F& f) {
        f("m_Values", m_Values);
        f("m_Number", m_Number);
        f("m_Object", m_Object);
        f("m_Transform", m_Transform);
        f("m_Probe", m_Probe);
        f("m_Ping", m_Ping);
        f("m_Counter", m_Counter);
        f("m_Template", m_Template);
        f("m_Objects", m_Objects);
    }

    // What Awake found: the referenced probe's number (-1 when there was none).
    int seenAtAwake = -2;
    // Shared by all probes in the process; the ContentTest constructor sets it back to 0 so counts
    // don't carry over between tests.
    static inline int awakeCount = 0;

protected:
    // Reads through m_Probe, so the referenced probe needs its fields filled by now: if its
    // m_Number is 5, seenAtAwake becomes 5. The initial -2 stands for an Awake that never ran.
    void Awake() override {
        ++awakeCount;
        seenAtAwake = m_Probe ? m_Probe->m_Number : -1;
    }
};

// A component type no content file can name.
class Unregistered : public engine::Component {};

inline void RegisterTestTypes() {
    engine::RegisterEngineTypes();
    engine::RegisterComponent<Probe>("Probe");
    engine::RegisterComponent<Pinger>("Pinger");
    engine::RegisterAsset<Counter>("Counter");
    engine::RegisterAsset<Pair>("Pair");
}

// References by plain text, for reading values outside a document.
class PlainContext final : public engine::ReadContext, public engine::WriteContext {
public:
    using engine::ReadContext::ReadContext;
    // There is no return statement, so this depends on Fail not returning.
    engine::Object* ResolveReference(const std::string& text) override { Fail("no references here: " + text); }
    engine::Json NameReference(const engine::Object&) override { return nullptr; }
};

class ContentTest : public ::testing::Test {
protected:
    ContentTest() {
        engine::Log::SetConsoleEnabled(false);
        RegisterTestTypes();
        Probe::awakeCount = 0;
        static int serial = 0;
        // Process id plus a counter keeps parallel runs and successive tests apart: the third
        // fixture in process 4321 gets quenvale-content-4321-3.
        m_root = std::filesystem::temp_directory_path() /
                 ("quenvale-content-" + std::to_string(::getpid()) + "-" + std::to_string(++serial));
        std::filesystem::create_directories(m_root);
        // Copied into a string before setenv, which may invalidate the pointer from getenv. The
        // optional stays empty when the variable was unset, so the destructor can tell that from
        // an empty value.
        if (const char* old = std::getenv("QUENVALE_CONTENT_DIR")) m_previousRoot = old;
        ::setenv("QUENVALE_CONTENT_DIR", m_root.c_str(), 1);
    }
    ~ContentTest() override {
        if (m_previousRoot) ::setenv("QUENVALE_CONTENT_DIR", m_previousRoot->c_str(), 1);
        else ::unsetenv("QUENVALE_CONTENT_DIR");
        std::error_code ec;
        std::filesystem::remove_all(m_root, ec);
    }

    // Writes a file below the content folder (parents made as needed).
    void Write(const std::string& path, const std::string& text) {
        // path must be relative: joining an absolute one would replace m_root and write outside
        // the folder.
        auto file = m_root / path;
        std::filesystem::create_directories(file.parent_path());
        // The temporary stream closes at the end of the statement, so the text can be read as soon
        // as Write returns. An existing file is overwritten.
        std::ofstream(file) << text;
    }
    const std::filesystem::path& root() const { return m_root; }

    std::filesystem::path m_root;
    std::optional<std::string> m_previousRoot;
    // Declared before engine, so it is constructed first and outlives it.
    engine::LogCapture log;
    engine::Engine engine;
};

}  // namespace content_test
